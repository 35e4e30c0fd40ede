/*
 * Shows one customer order, header and items, and lets the user change its status. The constructor
 * builds the widgets and then loads the order whose number is in the global NumeroDocumento;
 * stepping to a neighbouring order and finishing a status change load through the same LerPedido.
 * That method keeps pedido_ and status_ in step with what is on screen, and btnalterarClick works
 * from those two. A status change passes through rights, the choice of status, a plan and the
 * questions that plan calls for, before one record is handed to AplicarAlteracaoStatus. Globals
 * such as EmpresaAtual, ClienteAtual and TituloTelaAtiva carry context between this screen and its
 * dialogs.
 */
#include "sales/ucons_historico_cliente_pedido_venda.h"
#include "platform/ui/screen.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/historico_documento.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "sales/dialogos_pedido_venda.h"
#include "sales/faturamento_manual_pedido.h"
#include "sales/umov_altera_status_pedido_venda.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <optional>

namespace {

// Header fields, in reading order, 12 grid columns a row.
const CampoHistorico kCamposHistoricoPedido[] = {
    {"Cliente", "CLIENTE", "0", 1},
    {"Razão Social / Nome do Cliente", "NOME_CLIENTE", nullptr, 5},
    {"CNPJ / CPF", "CNPJ_CPF_CLIENTE", nullptr, 2},
    {"Insc.Estadual / RG", "IE_RG_CLIENTE", nullptr, 2},
    {"Fone", "FONE_CLIENTE", nullptr, 2},
    {"Endereço", "ENDERECO_CLIENTE", nullptr, 6},
    {"Data Emissão", "EMISSAO", nullptr, 1},
    {"Contato", "CONTATO", nullptr, 2},
    {"Ordem de Compra", "NUMERO_PEDIDO", nullptr, 2},
    {"Prev. Entrega", "PREVISAO_ENTREGA", nullptr, 1},
    {"Representante", "REPRESENTANTE", "0", 1},
    {"Nome do Representante", "NOME_REPRESENTANTE", nullptr, 4},
    {"% Comissão", "COMISSAO", "0.00", 1},
    {"Transportadora", "TRANSPORTADORA", "0", 1},
    {"Nome da Transportadora", "NOME_TRANSPORTADORA", nullptr, 5},
    {"Redespacho", "REDESPACHO", "0", 1},
    {"Nome do Redespacho", "NOME_REDESPACHO", nullptr, 4},
    {"Tipo", "TIPO_REDESPACHO", nullptr, 1},
    {"Modalidade Frete", "MODALIDADE_FRETE", "0", 1},
    {"Descrição da Modalidade do Frete", "DESCRICAO_MODALIDADE_FRETE", nullptr, 5},
    {"Banco", "BANCO", "0", 1},
    {"Nome do Banco", "NOME_BANCO", nullptr, 5},
    {"Instrução", "INSTRUCAO_COBRANCA", "0", 1},
    {"Descrição da Instrução de Cobrança", "DESCRICAO_INSTRUCAO_COBRANCA", nullptr, 5},
    {"Natureza", "NATUREZA_OPERACAO", nullptr, 1},
    {"Descrição da Natureza de Operação", "DESCRICAO_NATUREZA_OPERACAO", nullptr, 4},
    {"%  ICMS", "ALIQUOTA_ICMS", "0.00", 1},
    {"Frete", "VALOR_FRETE", "0.00", 1},
    {"Seguro", "VALOR_SEGURO", "0.00", 1},
    {"Despesas", "VALOR_DESPESA", "0.00", 1},
    {"Base ICMS", "BASE_ICMS", ",0.00", 1},
    {"Valor ICMS", "VALOR_ICMS", ",0.00", 1},
    {"Base IPI", "BASE_IPI", ",0.00", 1},
    {"Valor IPI", "VALOR_IPI", ",0.00", 1},
    {"Base S.T", "BASE_SUBSTITUICAO_TRIBUTARIA", ",0.00", 1},
    {"Valor S.T", "VALOR_SUBSTITUICAO_TRIBUTARIA", ",0.00", 1},
    {"Desc. ICMS", "DESCONTO_ICMS", ",0.00", 1},
    {"R$ Produtos", "TOTAL_PRODUTO", ",0.00", 1},
    {"R$ Total", "TOTAL", ",0.00", 1},
    {"Peso Bruto", "PESO_BRUTO", ",0.000", 1},
    {"Peso Líquido", "PESO_LIQUIDO", ",0.000", 1},
    {"Volume", "VOLUME", ",0.000", 1},
    {"Cubagem", "CUBAGEM", ",0.000", 1},
    {"Observações", "OBSERVACAO_01", nullptr, 4},
    {"", "OBSERVACAO_02", nullptr, 4},
    {"", "OBSERVACAO_03", nullptr, 4},
};

// The aliases must match the column names in kCamposHistoricoPedido, which is how a header field
// finds its value. Outer joins keep the order visible when a customer, carrier or bank is missing.
// TRANSPORTADORA is joined twice, as T for the carrier and RD for the redespacho. The address
// parts are wrapped in COALESCE because a single null joined with || would make the whole address
// null.
const char* const kSqlHistoricoPedido =
    "SELECT P.*, CL.NOME AS NOME_CLIENTE, "
    "COALESCE(CL.ENDERECO, '') || ' - ' || COALESCE(CL.BAIRRO, '') || ' - ' || COALESCE(CL.CIDADE, '') || ' - ' || "
    "COALESCE(CL.ESTADO, '') AS ENDERECO_CLIENTE, CL.CNPJ_CPF AS CNPJ_CPF_CLIENTE, CL.IE_RG AS IE_RG_CLIENTE, "
    "CL.FONE AS FONE_CLIENTE, R.NOME AS NOME_REPRESENTANTE, T.NOME AS NOME_TRANSPORTADORA, "
    "RD.NOME AS NOME_REDESPACHO, MF.DESCRICAO AS DESCRICAO_MODALIDADE_FRETE, B.NOME AS NOME_BANCO, "
    "IC.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA, N.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO "
    "FROM PEDIDO_VENDA P "
    "LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE "
    "LEFT OUTER JOIN REPRESENTANTE_VENDA R ON R.EMPRESA = P.EMPRESA AND R.CADASTRO = P.REPRESENTANTE "
    "LEFT OUTER JOIN TRANSPORTADORA T ON T.EMPRESA = P.EMPRESA AND T.CADASTRO = P.TRANSPORTADORA "
    "LEFT OUTER JOIN TRANSPORTADORA RD ON RD.EMPRESA = P.EMPRESA AND RD.CADASTRO = P.REDESPACHO "
    "LEFT OUTER JOIN MODALIDADE_FRETE MF ON MF.CADASTRO = P.MODALIDADE_FRETE "
    "LEFT OUTER JOIN BANCO B ON B.CADASTRO = P.BANCO "
    "LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON IC.EMPRESA = P.EMPRESA AND IC.CADASTRO = P.INSTRUCAO_COBRANCA "
    "LEFT OUTER JOIN NATUREZA_OPERACAO N ON N.EMPRESA = P.EMPRESA AND N.CADASTRO = P.NATUREZA_OPERACAO "
    "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO";

} // namespace

// NumeroDocumento must be set before construction, since the order is loaded at the end of this
// constructor. The load comes last because LerPedido writes to the status field, the radio
// buttons, the header fields and the grid, which must all exist by then.
Tfrmcons_historico_cliente_pedido_venda::Tfrmcons_historico_cliente_pedido_venda(QWidget* parent)
    : TfrmHistoricoDocumento(QStringLiteral("frmcons_historico_cliente_pedido_venda"),
                             QStringLiteral("Consulta dos Pedidos dos Clientes..."), parent)
{
    edtstatus = new QLineEdit(this);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtstatus->setReadOnly(true);
    QFont negrito = edtstatus->font();
    negrito.setBold(true);
    edtstatus->setFont(negrito);
    edtstatus->setMaximumWidth(130);
    topo_->addWidget(edtstatus);
    auto* tipo = new QGroupBox(QStringLiteral("  Tipo de Venda  "), this);
    auto* tipoLinha = new QHBoxLayout(tipo);
    rbdireta = new QRadioButton(QStringLiteral("Direta"), tipo);
    rbrepresentante = new QRadioButton(QStringLiteral("Representante"), tipo);
    rbtelemarketing = new QRadioButton(QStringLiteral("Tele - Marketing"), tipo);
    // These buttons are disabled because they display the stored sale type; LerPedido sets them
    // and nothing here reads them back into the order.
    for (QRadioButton* r : {rbdireta, rbrepresentante, rbtelemarketing}) {
        r->setEnabled(false);
        tipoLinha->addWidget(r);
    }
    topo_->addWidget(tipo);
    cbconsumidor_final = new QCheckBox(QStringLiteral("Venda a Consumidor Final"), this);
    cbconsumidor_final->setEnabled(false);
    topo_->addWidget(cbconsumidor_final);
    topo_->addStretch();
    raiz_->addLayout(topo_);

    // The payment term: sixteen day fields on one row.
    auto* grade = MontarCamposHistorico(this, kCamposHistoricoPedido, 16, campos_);
    // The spans in the field table decide the rows: the first five entries take 1 + 5 + 2 + 2 + 2
    // = 12 columns and fill one row, and the three observation lines at the end take 4 + 4 + 4 =
    // 12. A new field or a changed width shifts the fields after it.
    raiz_->addLayout(grade);

    // The eight headings follow the order of the columns in the item query and of the masks in
    // LerPedido. Adding or moving a column means changing all three together.
    dbit_pedido_venda = MontarItensHistorico(
        this, QStringLiteral("dbit_pedido_venda"),
        {QStringLiteral("Produto"), QStringLiteral("Descrição do Produto"), QStringLiteral("UN"), QStringLiteral("Lote"),
         QStringLiteral("Quantidade"), QStringLiteral("Valor"), QStringLiteral("Total"), QStringLiteral("Faturada")});
    raiz_->addWidget(dbit_pedido_venda, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return BotoesReceber(this, botoes, {{texto, nome}})[0];
    };
    btnalterar = botao(QStringLiteral("&Alterar Status"), QStringLiteral("btnalterar"));
    btnsair = botao(QStringLiteral("&Sair"), QStringLiteral("btnsair"));
    raiz_->addLayout(botoes);

    connect(btnalterar, &QPushButton::clicked, this, [this] { btnalterarClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    configurarTeclas(dbit_pedido_venda, campo(QStringLiteral("VALOR_DESPESA")));
    resize(1180, 700);

    // Keeps the order the screen was opened with. Stepping to a neighbour changes pedido_ but not
    // this, and a successful status change returns the screen to this order.
    pedidoInicial_ = NumeroDocumento;
    LerPedido(NumeroDocumento);
}

Tfrmcons_historico_cliente_pedido_venda::~Tfrmcons_historico_cliente_pedido_venda() = default;

// Loads an order and returns whether it was found. When there is no such order, pedido_ becomes 0,
// which makes btnalterarClick return at once, so no status can be changed for an order that is not
// displayed.
bool Tfrmcons_historico_cliente_pedido_venda::LerPedido(int numero)
{
    const auto q = abrirDocumento(QString::fromLatin1(kSqlHistoricoPedido), numero);
    // Emptied before the result is tested, so that an order not found doesn't leave the previous
    // order's items in the grid.
    dbit_pedido_venda->setRowCount(0);
    if (q->isEmpty()) {
        pedido_ = 0;
        status_.clear();
        edtnumero->clear();
        edtstatus->clear();
        for (QLineEdit* e : std::as_const(campos_))
            e->clear();
        return false;
    }
    pedido_ = numero;
    status_ = q->field(QStringLiteral("STATUS")).asString();
    edtnumero->setText(QString::number(numero));
    edtstatus->setText(status_);
    // The field table and the count of 16 must be the same ones the constructor used to build
    // campos_.
    MostrarCamposHistorico(*q, kCamposHistoricoPedido, 16, campos_);
    const QString tipoVenda = q->field(QStringLiteral("TIPO_VENDA")).asString();
    // The stored text is compared exactly, including the spaces around the hyphen in "Tele -
    // Marketing".
    rbdireta->setChecked(tipoVenda == QLatin1String("Direta"));
    rbrepresentante->setChecked(tipoVenda == QLatin1String("Representante"));
    rbtelemarketing->setChecked(tipoVenda == QLatin1String("Tele - Marketing"));
    cbconsumidor_final->setChecked(q->field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).asString() == QLatin1String("2"));

    // The description and unit come from the product's own record, and the copies kept on the
    // order item are used when that record is missing or has a null there. SEQ fixes the order of
    // the rows.
    const auto itens = abrirDocumento(QStringLiteral(
                                          "SELECT I.PRODUTO, COALESCE(PR.DESCRICAO, I.DESCRICAO_PRODUTO), "
                                          "COALESCE(PR.UNIDADE, I.UNIDADE_PRODUTO), I.LOTE, I.QUANTIDADE, I.VALOR, I.TOTAL, "
                                          "I.QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA I LEFT OUTER JOIN PRODUTO PR ON "
                                          "PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                                          "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ"),
                                      numero);
    // One mask per selected column, by position: quantities use three decimals, value and total
    // use two, and the description and unit have none because they are text.
    const char* mascaras[] = {"0", nullptr, nullptr, "0", ",0.000", ",0.00", ",0.00", ",0.000"};
    MostrarItensHistorico(dbit_pedido_venda, *itens, mascaras);
    return true;
}

void Tfrmcons_historico_cliente_pedido_venda::passo(bool proximo)
{
    // The search is limited to orders of ClienteAtual. With no neighbour, or a number that isn't
    // positive, the present order stays on screen.
    const auto numero =
        VizinhoHistorico(*tr_, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("CLIENTE"), ClienteAtual, edtnumero, proximo);
    if (numero && *numero > 0)
        LerPedido(*numero);
    // Selected whether or not the order changed, so that typing replaces the number.
    edtnumero->selectAll();
}

// Runs the checks and questions in order, and a return at any of them ends the method before the
// change record reaches AplicarAlteracaoStatus. The record a is filled along the way: first the
// order and both statuses, then the action, and last the reason or the invoice when the action
// needs one.
void Tfrmcons_historico_cliente_pedido_venda::btnalterarClick()
{
    if (pedido_ <= 0)
        return;
    // An order of another company than the login's (a history's row) is
    // changed as the person's own user there, proven by his password, and
    // the change is logged under that user.
    std::optional<UsuarioTemporarioNaEmpresa> naEmpresa;
    if (EmpresaAtual != EmpresaDoLogin()) {
        std::optional<int> usuario;
        bool direito = false;
        {
            db::Transaction tr(dm->Interbase);
            // The right is looked up first, so a person without it isn't asked to prove who he is.
            // In that case usuario stays empty, no message is given here, and the flow goes on to
            // VerificarPrivilegioTela, which decides.
            direito = PrivilegioTelaEmpresa(tr, EmpresaAtual, QStringLiteral("frmmov_pedido_venda"));
            if (direito)
                usuario = UsuarioDaPessoaNaEmpresa(tr, EmpresaAtual, UsoEmpresa::Gravacao);
            tr.commit();
        }
        // Reached after the transaction's block has closed, so no transaction of this check stays
        // open while the message waits for an answer.
        if (direito && !usuario) {
            MensagemAtencao(MensagemPessoaNaoComprovada(EmpresaAtual));
            return;
        }
        // naEmpresa is declared outside this branch so that it lives until the method returns. The
        // privilege check and the writing of the change both run while it exists; moving it into
        // the branch would end it before either.
        if (usuario)
            naEmpresa.emplace(EmpresaAtual, *usuario);
    }
    {
        // The change needs the right to the order screen; the check's screen
        // code is not this screen's.
        const int tela = TelaAtual;
        const bool permitido = VerificarPrivilegioTela(QStringLiteral("frmmov_pedido_venda"), windowTitle());
        // Restored before the result is tested, so the refused path also leaves with this screen's
        // code.
        TelaAtual = tela;
        if (!permitido)
            return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Alterar o Status do Pedido de Venda? ")))
        return;
    const QString escolhido = Tfrmmov_altera_status_pedido_venda::Escolher(this);
    // Set before the test for an empty choice, so that leaving the dialog with Esc also puts this
    // window's title back. The later dialogs are followed by the same assignment.
    TituloTelaAtiva = windowTitle();
    // Esc in the dialog: nothing changes.
    if (escolhido.isEmpty())
        return;

    AlteracaoStatusPedido a;
    a.empresa = EmpresaAtual;
    a.pedido = pedido_;
    // This is the status read by the last LerPedido, the one the user sees; it isn't read again
    // here.
    a.atual = status_;
    a.escolhido = escolhido;
    // The two lookups passed to the plan read through tr_, which an earlier successful change will
    // have committed.
    tr_->ensureActive();
    const PlanoAlteracaoStatus plano =
        PlanejarAlteracaoStatus(pedido_, status_, escolhido, OrdemProducaoDoPedido(*tr_, EmpresaAtual, pedido_),
                                PedidoComNotaAutorizada(*tr_, EmpresaAtual, pedido_));
    if (plano.acao == PlanoAlteracaoStatus::Acao::Recusar) {
        MensagemAtencao(plano.mensagem);
        return;
    }
    if (!Confirmar(QStringLiteral("Deseja realmente alterar o status do Pedido de Venda para ") + escolhido +
                   QStringLiteral("?")))
        return;
    a.acao = plano.acao;
    // What the order screen's "Liberar" and "Cancelar" ask, asked here too.
    if (escolhido == QLatin1String("Liberado") && !SenhaLiberacaoPedidoVenda())
        return;
    // Cancelling and invoicing are recognised by the planned action, while the release password
    // above depends on the chosen text "Liberado". Renaming that status would skip the password.
    if (plano.acao == PlanoAlteracaoStatus::Acao::Cancelar) {
        const std::optional<QString> motivo = MotivoCancelamentoPedidoVenda();
        TituloTelaAtiva = windowTitle();
        // Only a missing value stops the change; a reason that is present but empty goes on.
        if (!motivo)
            return;
        a.motivo = *motivo;
    }
    // Asks one question through the shared search window, using globals for the label, the mode
    // and the answer. TextoPesquisa is cleared first so that an answer from an earlier search
    // can't be taken for this one.
    const auto perguntar = [this](const QString& rotulo, const QString& modo) {
        RotuloPesquisa = rotulo;
        ModoPesquisa = modo;
        TextoPesquisa.clear();
        MostrarConsulta();
        TituloTelaAtiva = windowTitle();
        return TextoPesquisa;
    };
    // Answering no here doesn't stop the change: the order is still invoiced, with a.nota left as
    // it was.
    if (plano.acao == PlanoAlteracaoStatus::Acao::Faturar &&
        Confirmar(QStringLiteral("Desejas informar o Número e a Data da Nota Fiscal de faturamento do Pedido de Venda?"))) {
        FaturamentoManual nota;
        nota.numeroNota = LerNumeroNotaFaturamento(perguntar(QStringLiteral("Informe o Número da Nota Fiscal."),
                                                             QStringLiteral("s")));
        const auto data = LerDataFaturamento(perguntar(QStringLiteral("Informe a Data do Faturamento."),
                                                       QStringLiteral("d")));
        // An invalid date abandons the whole status change, not just the invoice data, and the
        // number already typed is dropped.
        if (!data) {
            MensagemAtencao(MensagemDataFaturamentoInvalida);
            return;
        }
        nota.data = *data;
        // The series isn't asked for; it comes from the parameters of the current company.
        nota.serie = ParsisEmpresaAtual().inteiro(parsis::Coluna::NOTA_SERIE);
        a.nota = nota;
    }
    const ResultadoPedidoManual r = AplicarAlteracaoStatus(dm->Interbase, a);
    if (!r.gravado) {
        MensagemAtencao(r.mensagem);
        // Reloads the same order after a failure, so that the screen and status_ show what is
        // stored before another attempt.
        LerPedido(pedido_);
        return;
    }
    MensagemAtencao(QStringLiteral("Status pedido alterado com sucesso."));
    // Ends the screen's own transaction before rereading. The change was applied through the
    // connection and not through tr_, and a transaction that keeps a snapshot would go on showing
    // the old status.
    if (tr_->isActive())
        tr_->commit();
    LerPedido(pedidoInicial_);
}
