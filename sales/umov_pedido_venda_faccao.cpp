/*
 * Runs the entry screen of a sales order: header, sixteen due days, item grid and totals.
 * ModoRegistro steers it: 0 is a stored order, 1 a new one under a proposed number, 2 a new one
 * whose number is kept. limpar or carregar fills cab_, mostrarCabecalho paints it, and
 * lerCabecalhoTela reads it back for gravar. Items need a stored order, so entering the grid saves
 * the header first. Typed cells go through itemDigitado into itens, are marked in alterada_ and
 * stored by gravarLinha. Both lists share the grid's row index, and carregando_ silences handlers
 * while code fills the widgets.
 */
#include "sales/umov_pedido_venda_faccao.h"
#include "platform/ui/screen.h"
#include "sales/tela_pedido_venda_comum.h"

#include "printing/uimprimir_dos_cliente.h"

#include "frames/campos_dialogo.h"
#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/item_referencia.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uselecao_cadastro_novo.h"
#include "frames/usenha.h"
#include "sales/dialogos_pedido_venda.h"
#include "parties/campos_parte.h"
#include "platform/ui/key_filter.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "sales/acoes_pedido_venda.h"
#include "sales/pedido_venda.h"
#include "frames/grade_detalhe.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/regras_pedido_venda.h"
#include "sales/ucons_produto_cores.h"
#include "sales/umov_pedido_venda_grade_produto.h"
#include "services/funcoes_negocio.h"
#include "services/relogio.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/trabalho_parcial.h"
#include "services/udm.h"
#include "frames/cadastros.h"
#include "platform/ui/data_controls.h"

#include <QDate>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// casas is the number of decimals shown: the callers pass 2 for amounts and percentages, 3 for
// quantities and 5 for weights, volume and cubage.
QString numeroTexto(double v, int casas)
{
    return os::formatNumber(v, casas);
}

// Reads a code or day count that is never negative. The leading zero lets an empty field read as 0
// instead of failing: "" becomes "0" and "12" becomes "012", which is 12. Text such as "12a", a
// signed "-5" (read as "0-5") or a number too large for an int fails the conversion and also gives
// 0.
int inteiroCampo(const QString& texto)
{
    bool ok = false;
    const int v = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? v : 0;
}

// Text that is not a complete dd/MM/yyyy date gives an invalid QDate, not an error. Callers test
// isValid: gravar refuses such an emission date, and eventFilter replaces it with today's.
QDate dataCampo(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// One value read from the tables (an empty variant when there is no row).
QVariant lerValorFaccao(const QString& sql, const QVariantMap& parametros)
{
    // Each lookup runs in a short read-committed transaction of its own, so it sees what other
    // stations have committed by now and leaves nothing open afterwards.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    QVariant v;
    // Three outcomes must stay apart: no row leaves the variant invalid, a NULL column gives a
    // valid empty string, and anything else gives its text. descricao and others test isValid for
    // "the code exists", so a registered code with a NULL name still counts as found.
    if (!q.isEmpty())
        v = q.field(0).isNull() ? QVariant(QString()) : QVariant(q.field(0).asString());
    tr.commit();
    return v;
}

} // namespace

// Creates the widgets first and wires them afterwards, because the key actions and lambdas receive
// the field pointers when they are registered: a field must exist before its F3, F4 or Enter
// action is added. No order is read here; the first fill comes from screenShown.
Tfrmmov_pedido_venda_faccao::Tfrmmov_pedido_venda_faccao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_pedido_venda"), parent)
{
    setWindowTitle(QStringLiteral("Pedido de Clientes..."));
    auto* raiz = new QVBoxLayout(this);
    raiz->setSpacing(3);
    auto* cabecalho = new QGridLayout;
    cabecalho->setVerticalSpacing(1);
    raiz->addLayout(cabecalho);
    // Each logical row takes two rows of the layout, the caption on linha * 2 and the field right
    // under it. Row 3, for example, has its captions on layout row 6 and its fields on row 7. A
    // disabled field is read-only and skipped by the focus, and is filled by code alone.
    const auto campo = [&](const QString& rotulo, const char* nome, int linha, int coluna, int largura = 1,
                           bool habilitado = true) {
        auto* legenda = new QLabel(rotulo, this);
        // The "lbl" prefix plus the field's name is how screenShown finds the caption again when
        // it hides the price list fields. Renaming one without the other would leave a caption
        // standing alone.
        legenda->setObjectName(QStringLiteral("lbl") + QLatin1String(nome));
        cabecalho->addWidget(legenda, linha * 2, coluna, 1, largura);
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        legenda->setBuddy(e); // names the field where what is typed is refused
        if (!habilitado) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        cabecalho->addWidget(e, linha * 2 + 1, coluna, 1, largura);
        return e;
    };
    // Row 0: number, dates, purchase order, lot number, status.
    edtnumero = campo(QStringLiteral("Número"), "edtnumero", 0, 0);
    // Eight digits at most, so the largest number that can be typed, 99999999, still fits the int
    // that inteiroCampo returns.
    edtnumero->setMaxLength(8);
    auto* navegacao = new QHBoxLayout;
    btnAnterior = new QToolButton(this);
    btnAnterior->setText(QStringLiteral("<"));
    btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    btnProcurar = new QToolButton(this);
    btnProcurar->setText(QStringLiteral("?"));
    btnProcurar->setToolTip(QStringLiteral("Abre tela de consulta"));
    btnProximo = new QToolButton(this);
    btnProximo->setText(QStringLiteral(">"));
    btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    // Without a focus policy a click leaves the focus where it was. The number field therefore
    // does not lose it, and neither numeroFocado nor saiuNumero runs before the navigation itself.
    for (QToolButton* b : {btnAnterior, btnProcurar, btnProximo}) {
        b->setFocusPolicy(Qt::NoFocus);
        navegacao->addWidget(b);
    }
    cabecalho->addLayout(navegacao, 1, 1);
    edtdata_emissao = campo(QStringLiteral("Data Emissão"), "edtdata_emissao", 0, 2);
    edtprevisao_entrega = campo(QStringLiteral("Prev. Entrega"), "edtprevisao_entrega", 0, 3);
    edtordem_compra = campo(QStringLiteral("Ordem de Compra"), "edtordem_compra", 0, 4);
    edtnumero_lote_fabricacao = campo(QStringLiteral("N° Lote Fabricação"), "edtnumero_lote_fabricacao", 0, 5);
    // The lot number travels as text in cab_.numeroLoteFabricacao. The validator only holds the
    // typing to whole numbers from 0 to 999999999.
    edtnumero_lote_fabricacao->setValidator(new QIntValidator(0, 999999999, edtnumero_lote_fabricacao));
    cbvenda_consumidor = new QCheckBox(QStringLiteral("Venda a Consumidor Final"), this);
    cbvenda_consumidor->setObjectName(QStringLiteral("cbvenda_consumidor"));
    cabecalho->addWidget(cbvenda_consumidor, 1, 6, 1, 2);
    edtstatus = new QLabel(this);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    QFont fonte = edtstatus->font();
    fonte.setBold(true);
    fonte.setItalic(true);
    fonte.setUnderline(true);
    edtstatus->setFont(fonte);
    edtstatus->setAlignment(Qt::AlignRight);
    cabecalho->addWidget(edtstatus, 0, 6, 1, 2);
    // Row 1: customer.
    edtcliente = campo(QStringLiteral("Cliente"), "edtcliente", 1, 0);
    edtnome_cliente = campo(QStringLiteral("Razão Social / Nome do Cliente"), "edtnome_cliente", 1, 1, 3, false);
    edtcnpj_cpf = campo(QStringLiteral("CNPJ / CPF"), "edtcnpj_cpf", 1, 4, 1, false);
    edtie_rg = campo(QStringLiteral("Insc.Estadual / RG"), "edtie_rg", 1, 5, 1, false);
    edtfone_01 = campo(QStringLiteral("Fone"), "edtfone_01", 1, 6, 1, false);
    edtcontato = campo(QStringLiteral("Contato"), "edtcontato", 1, 7);
    // Row 2: address, representative.
    edtendereco = campo(QStringLiteral("Endereço"), "edtendereco", 2, 0, 4, false);
    edtrepresentante = campo(QStringLiteral("Representante"), "edtrepresentante", 2, 4);
    edtnome_representante =
        campo(QStringLiteral("Razão Social / Nome do Representante"), "edtnome_representante", 2, 5, 2, false);
    edtcomissao = campo(QStringLiteral("% Comissão"), "edtcomissao", 2, 7);
    // Row 3: carrier, freight modality, price list.
    edttransportadora = campo(QStringLiteral("Transportadora"), "edttransportadora", 3, 0);
    edtnome_transportadora =
        campo(QStringLiteral("Razão Social / Nome da Transportadora"), "edtnome_transportadora", 3, 1, 3, false);
    edtmodalidade_frete = campo(QStringLiteral("Modalidade Frete"), "edtmodalidade_frete", 3, 4);
    edtdescricao_modalidade_frete = campo(QStringLiteral("Descrição da Modalidade do Frete"),
                                          "edtdescricao_modalidade_frete", 3, 5, 1, false);
    edttabela_preco_venda = campo(QStringLiteral("Tabela Preço"), "edttabela_preco_venda", 3, 6);
    edtdescricao_tabela_preco_venda = campo(QStringLiteral("Descrição da Lista da Tabela de Preço"),
                                            "edtdescricao_tabela_preco_venda", 3, 7, 1, false);
    // Row 4: bank, instruction, nature.
    edtbanco = campo(QStringLiteral("Banco"), "edtbanco", 4, 0);
    edtnome_banco = campo(QStringLiteral("Nome do Banco"), "edtnome_banco", 4, 1, 1, false);
    edtinstrucao_cobranca = campo(QStringLiteral("Instrução"), "edtinstrucao_cobranca", 4, 2);
    edtdescricao_instrucao_cobranca = campo(QStringLiteral("Descrição da Instrução de Cobrança"),
                                            "edtdescricao_instrucao_cobranca", 4, 3, 1, false);
    edtnatureza = campo(QStringLiteral("Natureza"), "edtnatureza", 4, 4);
    edtdescricao_natureza =
        campo(QStringLiteral("Descrição da Natureza de Operação"), "edtdescricao_natureza", 4, 5, 2, false);
    edtaliquota_icms = campo(QStringLiteral("%  ICMS"), "edtaliquota_icms", 4, 7, 1, false);
    // Row 5: discount, accessory amounts, remarks.
    edtpercentual_desconto = campo(QStringLiteral("Perc. Desc."), "edtpercentual_desconto", 5, 0);
    edtvalor_desconto = campo(QStringLiteral("Desconto"), "edtvalor_desconto", 5, 1);
    edtfrete = campo(QStringLiteral("Frete"), "edtfrete", 5, 2);
    edtseguro = campo(QStringLiteral("Seguro"), "edtseguro", 5, 3);
    edtdespesa = campo(QStringLiteral("Despesas"), "edtdespesa", 5, 4);
    for (QLineEdit* e : {edtpercentual_desconto, edtvalor_desconto, edtfrete, edtseguro, edtdespesa})
        ui::takesTypedNumber(e);
    cabecalho->addWidget(new QLabel(QStringLiteral("Observações"), this), 10, 5);
    meobservacao = new QPlainTextEdit(this);
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setMaximumHeight(44);
    cabecalho->addWidget(meobservacao, 11, 5, 1, 3);
    for (QLineEdit* e : {edtcliente, edtrepresentante, edttransportadora, edtmodalidade_frete, edttabela_preco_venda,
                         edtbanco, edtinstrucao_cobranca})
        e->setMaximumWidth(90);
    // The texts the order stores as typed stop at what their columns hold.
    LimitarAoTamanhoColuna(edtordem_compra, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("NUMERO_PEDIDO"));
    LimitarAoTamanhoColuna(edtcontato, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("CONTATO"));
    LimitarAoTamanhoColuna(edtnatureza, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("NATUREZA_OPERACAO"));
    // Due day counts.
    auto* vencimentos = new QGroupBox(QStringLiteral("Vencimentos"), this);
    auto* dias = new QGridLayout(vencimentos);
    dias->setContentsMargins(4, 2, 4, 2);
    for (int n = 0; n < 16; ++n) {
        edtdias[n] = new QLineEdit(vencimentos);
        edtdias[n]->setObjectName(QStringLiteral("edtdias_%1").arg(n + 1, 2, 10, QLatin1Char('0')));
        edtdias[n]->setMaximumWidth(60);
        edtdias[n]->setAlignment(Qt::AlignRight);
        dias->addWidget(edtdias[n], n / 8, n % 8);
    }
    raiz->addWidget(vencimentos);
    pnlmotivo_cancelamento = new QLabel(this);
    pnlmotivo_cancelamento->setObjectName(QStringLiteral("pnlmotivo_cancelamento"));
    pnlmotivo_cancelamento->setStyleSheet(QStringLiteral("color: red; font-weight: bold; text-decoration: underline;"));
    pnlmotivo_cancelamento->hide();
    raiz->addWidget(pnlmotivo_cancelamento);

    // Items.
    RxDBGrid1 = new QTableWidget(0, NumColunas, this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Descrição do Produto"),
                                          QStringLiteral("UN"), QStringLiteral("Código"),
                                          QStringLiteral("Descrição da Cor"), QStringLiteral("Lote"),
                                          QStringLiteral("Qtde"), QStringLiteral("Valor"), QStringLiteral("Comissão"),
                                          QStringLiteral("Total"), QStringLiteral("Faturada")});
    RxDBGrid1->setStyleSheet(QStringLiteral("QHeaderView::section { background: black; color: white; }"));
    RxDBGrid1->horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
    RxDBGrid1->verticalHeader()->hide();
    RxDBGrid1->setMinimumHeight(150);
    raiz->addWidget(RxDBGrid1, 1);
    RxDBGrid1->installEventFilter(this);
    // From the lot on, a "." typed is the decimal comma.
    auto* virgula = new ui::DecimalCommaDelegate(RxDBGrid1);
    virgula->setColumns({ColLote, ColQuantidade, ColValor, ColComissao, ColTotal, ColFaturada});
    RxDBGrid1->setItemDelegate(virgula);

    // Totals.
    auto* totais = new QGridLayout;
    totais->setVerticalSpacing(1);
    int coluna = 0;
    // coluna is captured by reference and advances on each call, so the order of the calls below
    // is the order of the totals from left to right.
    const auto total = [&](const QString& rotulo, const char* nome, bool habilitado) {
        totais->addWidget(new QLabel(rotulo, this), 0, coluna);
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        e->setReadOnly(!habilitado);
        if (!habilitado)
            e->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(e, 1, coluna++);
        return e;
    };
    edtbase_icms = total(QStringLiteral("Base ICMS"), "edtbase_icms", false);
    edtvalor_icms = total(QStringLiteral("Valor ICMS"), "edtvalor_icms", false);
    edtdesconto_icms = total(QStringLiteral("Desc. ICMS"), "edtdesconto_icms", false);
    edtbase_ipi = total(QStringLiteral("Base IPI"), "edtbase_ipi", false);
    edtvalor_ipi = total(QStringLiteral("Valor IPI"), "edtvalor_ipi", false);
    edtpeso_bruto = total(QStringLiteral("Peso Bruto"), "edtpeso_bruto", true);
    edtpeso_liquido = total(QStringLiteral("Peso Líquido"), "edtpeso_liquido", true);
    edtvolume = total(QStringLiteral("Volume"), "edtvolume", true);
    edtcubagem = total(QStringLiteral("Cubagem"), "edtcubagem", true);
    edtquantidade = total(QStringLiteral("Quantidade"), "edtquantidade", false);
    edttotal_produto = total(QStringLiteral("R$ Produtos"), "edttotal_produto", false);
    edttotal = total(QStringLiteral("R$ Total"), "edttotal", false);
    QFont negrito = edttotal->font();
    negrito.setBold(true);
    edttotal->setFont(negrito);
    raiz->addLayout(totais);

    // Buttons.
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btninstrucao_montagem = new QPushButton(QStringLiteral("Instrução"), this);
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btnimprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnlimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    for (QPushButton* b : {btninstrucao_montagem, btnGravar, btnExcluir, btnimprimir, btnCancelar, btnlimpar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    // The button and F10 both run gravar(true), which goes on to print and clear the screen.
    // Entering the grid, the assembly instruction and retributarItensAoSair use gravar(false),
    // which leaves the stored order on the screen.
    declareAction(QStringLiteral("gravar"),
                  {[this](ui::Trigger) { gravar(true); }, btnGravar, Qt::Key_F10, true, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluir(); }, btnExcluir, Qt::Key_F6, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnlimpar, Qt::Key_F5, true});
    connect(btnimprimir, &QPushButton::clicked, this, &Tfrmmov_pedido_venda_faccao::imprimir);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrmmov_pedido_venda_faccao::cancelar);
    connect(btninstrucao_montagem, &QPushButton::clicked, this, &Tfrmmov_pedido_venda_faccao::instrucaoMontagem);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnAnterior, &QToolButton::clicked, this, &Tfrmmov_pedido_venda_faccao::anterior);
    connect(btnProximo, &QToolButton::clicked, this, &Tfrmmov_pedido_venda_faccao::proximo);
    connect(btnProcurar, &QToolButton::clicked, this, &Tfrmmov_pedido_venda_faccao::procurar);
    // F7, F8 and F9 repeat the three navigation buttons. They are registered for the number field
    // alone because keys such as F4 have another meaning in the other fields.
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { anterior(); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { proximo(); }, false, edtnumero});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { procurar(); }, false, edtnumero});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarPedido(); }, false, edtnumero});
    TeclasAjudaHistoricoCliente(*this);

    // Number field.
    connect(edtnumero, &QLineEdit::textEdited, this, [this] {
        ModoRegistro = 0;
        numeroSemDigitar_ = false;
    });
    edtnumero->installEventFilter(this);
    // When the focus leaves, the event filter installed above sees the event before the field
    // does. numeroFocado(false) has therefore settled the number and ModoRegistro by the time
    // editingFinished calls saiuNumero.
    connect(edtnumero, &QLineEdit::editingFinished, this, &Tfrmmov_pedido_venda_faccao::saiuNumero);

    // Header lookups (F4) and leave rules.
    const auto f4 = [this](QLineEdit* e, std::function<void()> f) {
        keys().addAction({Qt::Key_F4, Qt::NoModifier, std::move(f), false, e});
    };
    // The second argument tells clienteDigitado that the code came from the search. It matters
    // when the customer is refused: the price list is then cleared together with the rest.
    f4(edtcliente, [this] {
        int codigo = 0;
        if (pesquisar(QStringLiteral("Tfrmcons_cliente"), QStringLiteral("IDXNOME_CLIENTE"),
                      QStringLiteral("IDXFANTASIA_CLIENTE"), QStringLiteral("n"), edtnome_cliente->text(), 0, codigo))
            clienteDigitado(codigo, true);
    });
    // editingFinished also comes when the field is left unchanged, hence the isModified test:
    // without it, merely passing through the field would overwrite carrier, bank, nature and the
    // other terms with the customer's defaults. The mark is cleared before the call, so a dialog
    // that takes the focus in the middle does not start the same work again.
    connect(edtcliente, &QLineEdit::editingFinished, this, [this] {
        if (!carregando_ && edtcliente->isModified()) {
            edtcliente->setModified(false);
            clienteDigitado(inteiroCampo(edtcliente->text()));
        }
    });
    // A nature is keyed by text, so the answer is taken from the returned text and the numeric
    // code is ignored. Text longer than ten characters is not taken as a nature code.
    f4(edtnatureza, [this] {
        int codigo = 0;
        QString texto;
        if (pesquisar(QStringLiteral("Tfrmcons_natureza_operacao"), QStringLiteral("IDXDESCRICAO_NATUREZA"), QString(),
                      QStringLiteral("n"), edtdescricao_natureza->text(), 0, codigo, &texto) ||
            !texto.trimmed().isEmpty()) {
            if (!texto.trimmed().isEmpty() && texto.trimmed().size() <= 10)
                naturezaDigitada(texto.trimmed());
        }
    });
    connect(edtnatureza, &QLineEdit::editingFinished, this, [this] {
        if (!carregando_ && edtnatureza->isModified()) {
            edtnatureza->setModified(false);
            naturezaDigitada(edtnatureza->text(), true);
        }
    });
    f4(edtrepresentante, [this] {
        int codigo = 0;
        if (pesquisar(QStringLiteral("Tfrmcons_representante_venda"), QStringLiteral("IDXNOME_REPRESENTANTE_VENDA"),
                      QStringLiteral("IDXFANTASIA_REPRES_VENDA"), QStringLiteral("n"), edtnome_representante->text(), 0,
                      codigo))
            representanteDigitado(codigo);
    });
    connect(edtrepresentante, &QLineEdit::editingFinished, this, [this] {
        if (!carregando_ && edtrepresentante->isModified()) {
            edtrepresentante->setModified(false);
            representanteDigitado(inteiroCampo(edtrepresentante->text()), true);
        }
    });
    connect(edtcomissao, &QLineEdit::editingFinished, this, [this] {
        if (!carregando_ && edtcomissao->isModified()) {
            edtcomissao->setModified(false);
            comissaoDigitada();
        }
    });
    f4(edtmodalidade_frete, [this] {
        // Starts at -1 and not at 0, and passes -1 as the answer for no choice, because 0 is a
        // valid freight modality.
        int codigo = -1;
        if (pesquisar(QStringLiteral("Tfrmcons_modalidade_frete"), QStringLiteral("IDXDESCRICAO_MODALIDADE_FRETE"),
                      QString(), QStringLiteral("n"), QString(), -1, codigo))
            modalidadeDigitada(QString::number(codigo));
    });
    connect(edtmodalidade_frete, &QLineEdit::editingFinished, this, [this] {
        if (!carregando_ && edtmodalidade_frete->isModified()) {
            edtmodalidade_frete->setModified(false);
            modalidadeDigitada(edtmodalidade_frete->text(), true);
        }
    });
    // Describes a code field whose whole rule is to show the description of its code. The query
    // must use :C for the code, and must name :E exactly when porEmpresa is true, because
    // descricao binds the company only in that case.
    struct CodigoDescricao {
        QLineEdit* codigo;
        QLineEdit* descricao;
        const char* sql;
        bool porEmpresa;
        const char* classe;
        const char* indice;
        const char* alternativo;
        const char* modo;
    };
    const CodigoDescricao pares[] = {
        {edttransportadora, edtnome_transportadora, "SELECT NOME FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = :C",
         true, "Tfrmcons_transportadora", "IDXNOME_TRANSPORTADORA", "IDXFANTASIA_TRANSPORTADORA", "n"},
        {edtbanco, edtnome_banco, "SELECT NOME FROM BANCO WHERE CADASTRO = :C", false, "Tfrmcons_banco", "IDXNOME_BANCO",
         "", "n"},
        {edtinstrucao_cobranca, edtdescricao_instrucao_cobranca,
         "SELECT DESCRICAO FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :E AND CADASTRO = :C", true,
         "Tfrmcons_instrucao_cobranca", "IDXDESCRICAO_INSTRUCAO_COBRANCA", "", "n"},
        {edttabela_preco_venda, edtdescricao_tabela_preco_venda,
         "SELECT DESCRICAO_LISTA FROM LISTA_TABELA_PRECO WHERE EMPRESA = :E AND NUMERO = :C", true,
         "Tfrmcons_lista_tabela_preco", "IDXDESCRICAO_LISTA_TABELA_PRECO", "IDXNUMERO_LISTA_TABELA_PRECO", "s"},
    };
    for (const CodigoDescricao& p : pares) {
        const QString sql = QLatin1String(p.sql);
        // p and sql are captured by value because pares ends with the constructor, while the
        // literals p points to live as long as the program. There is no isModified test here:
        // running again on an unchanged code just repeats the lookup of its description.
        connect(p.codigo, &QLineEdit::editingFinished, this, [this, p, sql] {
            if (!carregando_)
                descricao(p.codigo, p.descricao, sql, p.porEmpresa, true);
        });
        // A code chosen in the search is looked up without the typed flag, so one that has no row
        // in the table is cleared instead of being reported as a typing error.
        f4(p.codigo, [this, p, sql] {
            int codigo = 0;
            if (pesquisar(QLatin1String(p.classe), QLatin1String(p.indice), QLatin1String(p.alternativo),
                          QLatin1String(p.modo), p.descricao->text(), 0, codigo)) {
                p.codigo->setText(QString::number(codigo));
                descricao(p.codigo, p.descricao, sql, p.porEmpresa);
            }
        });
    }
    // F3: the register of the field's data; the screen's code is ours again after it.
    const std::pair<QLineEdit*, const char*> registros[] = {
        {edtcliente, "Tfrmcad_cliente"},
        {edtnatureza, "Tfrmcad_natureza_operacao"},
        {edtrepresentante, "Tfrmcad_representante_venda"},
        {edtmodalidade_frete, "Tfrmcad_modalidade_frete"},
        {edttransportadora, "Tfrmcad_transportadora"},
        {edtbanco, "Tfrmcad_banco"},
        {edtinstrucao_cobranca, "Tfrmcad_instrucao_cobranca"},
        {edttabela_preco_venda, "Tfrmmov_lista_tabela_preco"},
    };
    // The class name is copied into a QString of the handler's own; the table of pairs itself is
    // gone once the constructor returns.
    for (const auto& [campoCodigo, classe] : registros) {
        const QString nome = QLatin1String(classe);
        keys().addAction({Qt::Key_F3, Qt::NoModifier, [this, nome] { abrirRegistro(nome); }, false, campoCodigo});
    }
    connect(edtpercentual_desconto, &QLineEdit::editingFinished, this,
            &Tfrmmov_pedido_venda_faccao::percentualDescontoDigitado);
    for (QLineEdit* data : {edtdata_emissao, edtprevisao_entrega})
        data->installEventFilter(this);
    meobservacao->installEventFilter(this);
    // Enter on an empty due day (from the second on) goes to the items.
    for (int n = 1; n < 16; ++n)
        AoEnterNoCampo(this, edtdias[n], [this, n] {
            // inteiroCampo gives 0 for an empty, zero or unreadable day, so any of these ends the
            // list of due days. A day with a number passes the focus on to the next field.
            if (inteiroCampo(edtdias[n]->text()) == 0)
                RxDBGrid1->setFocus();
            else
                keys().moveFocus(true);
        });
    AoEnterNaGrade(this, RxDBGrid1, [this] { enterNaGrade(); });

    // Item grid.
    connect(RxDBGrid1, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        // mostrarLinha replaces cells, and each replacement emits this signal again. Without the
        // carregando_ test a single typed cell would call itemDigitado, which repaints the row,
        // which would call itemDigitado again without end.
        if (carregando_ || linha < 0 || linha >= static_cast<int>(itens.size()))
            return;
        const QString texto = RxDBGrid1->item(linha, coluna) ? RxDBGrid1->item(linha, coluna)->text() : QString();
        itemDigitado(linha, coluna, texto);
    });
    connect(RxDBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna, int anterior, int colunaAnterior) {
        if (carregando_)
            return;
        // Comes before the row is stored: when the user agrees to inform a lot, the cursor goes
        // back to it and the row stays pending. The move waits for the event loop, since changing
        // the current cell inside its own change signal would nest a second change in the first.
        if (colunaAnterior == ColLote && anterior >= 0 && anterior < static_cast<int>(itens.size()) &&
            loteAoSairPendente(anterior)) {
            QTimer::singleShot(0, this, [this, anterior] { RxDBGrid1->setCurrentCell(anterior, ColLote); });
            return;
        }
        // A row is stored when the cursor changes rows, not when it changes columns. The bounds
        // are tested because a reload or a removed row may have made the lists shorter than the
        // index the signal still carries.
        if (anterior >= 0 && anterior != linha && anterior < static_cast<int>(alterada_.size()) && alterada_[anterior])
            gravarLinha(anterior);
        linhaAtual_ = linha;
        // The cursor does not stop on the read-only columns, by mouse either:
        // it moves on, and past the last editable one to the next row.
        if (linha >= 0 && (colunaPassada(coluna) || coluna >= ColTotal))
            QTimer::singleShot(0, this, [this, linha, coluna] {
                // The cursor may have moved on before the timer fires. Acting on the old cell
                // would then pull it back from where the user put it.
                if (RxDBGrid1->currentRow() != linha || RxDBGrid1->currentColumn() != coluna)
                    return;
                // One column is skipped at a time. From the description the cursor lands on the
                // unit, which emits the signal again and moves it on to the color.
                if (colunaPassada(coluna))
                    RxDBGrid1->setCurrentCell(linha, coluna + 1);
                else
                    irProximaLinha(linha);
            });
    });
    resize(1340, 700);
}

// The company parameters are opened first because everything below depends on them, including
// limpar, whose next order number follows the numbering parameter. limpar comes last and leaves
// the screen ready for a new order.
void Tfrmmov_pedido_venda_faccao::screenShown()
{
    AbrirParametrosEmpresa();
    const Parsis& s = ParsisEmpresaAtual();
    if (s.UTILIZA_REFERENCIA())
        RxDBGrid1->setHorizontalHeaderItem(ColProduto, new QTableWidgetItem(QStringLiteral("Referência")));
    const bool tabela = s.UTILIZA_TABELA_PRECO_VENDA();
    // Without price lists in use, the two fields and their captions disappear. The code itself
    // stays in the field and is still read by lerCabecalhoTela and by the price lookup of the
    // items.
    for (QLineEdit* e : {edttabela_preco_venda, edtdescricao_tabela_preco_venda}) {
        e->setVisible(tabela);
        if (auto* legenda = findChild<QLabel*>(QStringLiteral("lbl") + e->objectName()))
            legenda->setVisible(tabela);
    }
    limpar();
}

// An empty or unreadable number gives 0, which gravar and excluir treat as no order at all.
int Tfrmmov_pedido_venda_faccao::numeroCampo() const
{
    return inteiroCampo(edtnumero->text());
}

// Starts a new order. The discount percentage is cleared by hand because it is not part of cab_
// and mostrarCabecalho never touches it, and lido_ is dropped because no stored order stands
// behind the screen any more. ModoRegistro must be 1 before carregarItens runs, since mode 0 would
// make it read the rows stored under this number.
void Tfrmmov_pedido_venda_faccao::limpar()
{
    edtpercentual_desconto->clear();
    cab_ = {};
    lido_.reset();
    cab_.empresa = EmpresaAtual;
    cab_.emissao = HojeEstacao();
    cab_.dataLancamento = cab_.emissao;
    tipoRepresentante_.clear();
    cab_.numero = proximoNumero();
    ModoRegistro = 1;
    mostrarCabecalho();
    carregarItens();
    // When the focus arrives from another field, this runs numeroFocado(true), which turns mode 1
    // into mode 2 as long as the number shown is still the next free one.
    edtnumero->setFocus();
    edtnumero->selectAll();
}

// Brings a stored order to the screen, replacing header, items and totals. When the number does
// not exist it returns false before changing anything, so the caller decides whether the old
// contents stay or are cleared.
bool Tfrmmov_pedido_venda_faccao::carregar(int numero)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    auto lido = LerCabecalhoPedidoFaccao(tr, EmpresaAtual, numero);
    tr.commit();
    if (!lido)
        return false;
    cab_ = *lido;
    // cab_ is overwritten with what the user types, while lido_ keeps the order exactly as read.
    // gravar hands lido_ over with an update, and the result tells whether another station has
    // changed the order in the meantime.
    lido_ = lido;
    tipoRepresentante_ = lerValorFaccao(QStringLiteral("SELECT TIPO_REPRESENTANTE FROM REPRESENTANTE_VENDA "
                                                       "WHERE EMPRESA = :E AND CADASTRO = :C"),
                                        {{"E", EmpresaAtual}, {"C", cab_.representante}})
                             .toString();
    // Must be set before carregarItens, which reads stored rows in mode 0 only.
    ModoRegistro = 0;
    mostrarCabecalho();
    // Taken after mostrarCabecalho because it is built from the fields. It records the customer,
    // consumer flag and nature the stored items were taxed by, for retributarItensAoSair to
    // compare with later.
    compradorItens_ = compradorNaTela();
    carregarItens();
    return true;
}

// Joins what decides the tax of the items into one comparable text. Customer 12, sold to a final
// consumer under nature 5102, gives "12|2|5102"; without the consumer mark the middle part is 1.
// The nature is put in upper case, as lerCabecalhoTela does, so a difference in case alone is not
// a change.
QString Tfrmmov_pedido_venda_faccao::compradorNaTela() const
{
    return QStringList{QString::number(inteiroCampo(edtcliente->text())),
                       cbvenda_consumidor->isChecked() ? QStringLiteral("2") : QStringLiteral("1"),
                       edtnatureza->text().trimmed().toUpper()}
        .join(QLatin1Char('|'));
}

// Called after a customer or a nature has been accepted. It acts only on a stored order with at
// least one stored item, with both customer and nature filled in and different from those in
// compradorItens_. A successful save reloads the order and renews that key, so the same change is
// not processed twice.
void Tfrmmov_pedido_venda_faccao::retributarItensAoSair()
{
    if (ModoRegistro != 0 || carregando_ || inteiroCampo(edtcliente->text()) <= 0 ||
        edtnatureza->text().trimmed().isEmpty() || compradorNaTela() == compradorItens_ ||
        std::none_of(itens.begin(), itens.end(), [](const ItemPedidoFaccao& i) { return !i.novo; }))
        return;
    // The items are stored rows taxed at the stored order's rate: the order
    // is stored as the way into the item grid stores it, and that save writes
    // every item again at the new customer's or nature's rate. Refused (told),
    // the items keep their figures until the order is stored.
    gravar(false);
}

// Paints cab_ and looks up the descriptions of its codes. At the end carregando_ goes to false
// whatever it was before, so a caller that needs the handlers silent after this must raise it
// again, as carregarItens does.
void Tfrmmov_pedido_venda_faccao::mostrarCabecalho()
{
    carregando_ = true;
    const CabecalhoPedidoFaccao& c = cab_;
    // A code of 0 means none and is shown as an empty field, which inteiroCampo reads back as 0.
    // The due days further down follow the same rule.
    const auto codigo = [](int v) { return v > 0 ? QString::number(v) : QString(); };
    edtnumero->setText(QString::number(c.numero));
    edtstatus->setText(c.status);
    cbvenda_consumidor->setChecked(c.consumidorFinal);
    edtcliente->setText(codigo(c.cliente));
    edtdata_emissao->setText(c.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    edtprevisao_entrega->setText(c.previsaoEntrega.toString(QStringLiteral("dd/MM/yyyy")));
    edtordem_compra->setText(c.numeroPedido);
    edtnumero_lote_fabricacao->setText(c.numeroLoteFabricacao);
    edtcontato->setText(c.contato);
    edtrepresentante->setText(codigo(c.representante));
    edtcomissao->setText(numeroTexto(c.comissao, 2));
    edttransportadora->setText(codigo(c.transportadora));
    // Held as an optional because 0 is a real modality: an empty optional leaves the field blank,
    // while 0 is shown as "0".
    edtmodalidade_frete->setText(c.modalidadeFrete ? QString::number(*c.modalidadeFrete) : QString());
    edttabela_preco_venda->setText(codigo(c.tabelaPrecoVenda));
    edtbanco->setText(codigo(c.banco));
    edtinstrucao_cobranca->setText(codigo(c.instrucaoCobranca));
    edtnatureza->setText(c.naturezaOperacao);
    edtaliquota_icms->setText(numeroTexto(c.aliquotaIcms, 2));
    edtvalor_desconto->setText(numeroTexto(c.valorDesconto, 2));
    edtfrete->setText(numeroTexto(c.valorFrete, 2));
    edtseguro->setText(numeroTexto(c.valorSeguro, 2));
    edtdespesa->setText(numeroTexto(c.valorDespesa, 2));
    meobservacao->setPlainText(c.observacao);
    for (int n = 0; n < 16; ++n)
        edtdias[n]->setText(c.dias[n] ? QString::number(c.dias[n]) : QString());
    // Descriptions of the codes.
    const QVariantMap cliente{{"E", EmpresaAtual}, {"C", c.cliente}};
    edtnome_cliente->setText(
        lerValorFaccao(QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"), cliente).toString());
    // In SQL, joining text with NULL gives NULL. Without COALESCE a customer with no district on
    // file would lose the whole address line and not just that part.
    edtendereco->setText(lerValorFaccao(QStringLiteral("SELECT COALESCE(ENDERECO, '') || ' - ' || COALESCE(BAIRRO, '') || "
                                                       "' - ' || COALESCE(CIDADE, '') || ' - ' || COALESCE(ESTADO, '') "
                                                       "FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"),
                                        cliente)
                             .toString());
    edtcnpj_cpf->setText(
        lerValorFaccao(QStringLiteral("SELECT CNPJ_CPF FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"), cliente).toString());
    edtie_rg->setText(
        lerValorFaccao(QStringLiteral("SELECT IE_RG FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"), cliente).toString());
    edtfone_01->setText(
        lerValorFaccao(QStringLiteral("SELECT FONE FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"), cliente).toString());
    edtnome_representante->setText(
        lerValorFaccao(QStringLiteral("SELECT NOME FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = :C"),
                       {{"E", EmpresaAtual}, {"C", c.representante}})
            .toString());
    edtdescricao_natureza->setText(
        lerValorFaccao(QStringLiteral("SELECT DESCRICAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"),
                       {{"E", EmpresaAtual}, {"C", c.naturezaOperacao}})
            .toString());
    edtdescricao_modalidade_frete->setText(
        c.modalidadeFrete ? lerValorFaccao(QStringLiteral("SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = :C"),
                                           {{"C", *c.modalidadeFrete}})
                                .toString()
                          : QString());
    descricoesCodigos();
    // The reason is shown only for a cancelled order. The text is emptied as well as hidden, so no
    // reason from the previous order remains behind.
    const bool cancelado = c.status == QLatin1String("Cancelado");
    pnlmotivo_cancelamento->setVisible(cancelado);
    pnlmotivo_cancelamento->setText(cancelado ? QStringLiteral("Motivo do Cancelamento do Pedido: ") + c.motivoCancelamento
                                              : QString());
    carregando_ = false;
}

// Shows the description of a code, with three outcomes. A row found fills the description and
// forgets an earlier refusal. A typed code without a row goes to CodigoDigitadoNoCampo, which
// handles the refusal in the field. A code set by the program without a row clears both fields.
void Tfrmmov_pedido_venda_faccao::descricao(QLineEdit* codigo, QLineEdit* descricao, const QString& sql,
                                            bool porEmpresa, bool digitado)
{
    const int c = inteiroCampo(codigo->text());
    QVariantMap parametros{{"C", c}};
    if (porEmpresa)
        parametros.insert(QStringLiteral("E"), EmpresaAtual);
    // An empty field is not looked up at all. inteiroCampo would read it as 0, and a row
    // registered under 0 would then give a blank field a description.
    const QVariant v = codigo->text().trimmed().isEmpty() ? QVariant() : lerValorFaccao(sql, parametros);
    if (v.isValid()) {
        EsquecerCodigoRecusado(codigo);
        descricao->setText(v.toString());
    } else if (digitado) {
        CodigoDigitadoNoCampo(codigo, descricao, ui::captionOf(codigo, codigo->objectName()), std::nullopt);
    } else {
        codigo->clear();
        descricao->clear();
    }
}

// Repeats for the program's own fills the four lookups the constructor wires for typing. The
// queries stand in both places, so a change to one has to be made in the other.
void Tfrmmov_pedido_venda_faccao::descricoesCodigos()
{
    descricao(edttransportadora, edtnome_transportadora,
              QStringLiteral("SELECT NOME FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = :C"), true);
    descricao(edtbanco, edtnome_banco, QStringLiteral("SELECT NOME FROM BANCO WHERE CADASTRO = :C"), false);
    descricao(edtinstrucao_cobranca, edtdescricao_instrucao_cobranca,
              QStringLiteral("SELECT DESCRICAO FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :E AND CADASTRO = :C"), true);
    descricao(edttabela_preco_venda, edtdescricao_tabela_preco_venda,
              QStringLiteral("SELECT DESCRICAO_LISTA FROM LISTA_TABELA_PRECO WHERE EMPRESA = :E AND NUMERO = :C"), true);
}

// Copies the fields into cab_. What has no line here, such as the number, the status, the ICMS
// rate and the redespacho values, keeps what loading, clienteDigitado or gravar put there. gravar
// sets the number and the rate itself after this call.
void Tfrmmov_pedido_venda_faccao::lerCabecalhoTela()
{
    CabecalhoPedidoFaccao& c = cab_;
    c.empresa = EmpresaAtual;
    c.cliente = inteiroCampo(edtcliente->text());
    c.emissao = dataCampo(edtdata_emissao);
    c.previsaoEntrega = dataCampo(edtprevisao_entrega);
    c.numeroPedido = edtordem_compra->text();
    c.numeroLoteFabricacao = edtnumero_lote_fabricacao->text();
    c.contato = edtcontato->text();
    c.representante = inteiroCampo(edtrepresentante->text());
    c.comissao = ui::typedNumber(edtcomissao);
    c.transportadora = inteiroCampo(edttransportadora->text());
    // Emptied first so that a blank field stays "no modality". Reading it straight through
    // inteiroCampo would turn a blank into modality 0.
    c.modalidadeFrete.reset();
    if (!edtmodalidade_frete->text().trimmed().isEmpty())
        c.modalidadeFrete = inteiroCampo(edtmodalidade_frete->text());
    c.tabelaPrecoVenda = inteiroCampo(edttabela_preco_venda->text());
    c.banco = inteiroCampo(edtbanco->text());
    c.instrucaoCobranca = inteiroCampo(edtinstrucao_cobranca->text());
    c.naturezaOperacao = edtnatureza->text().trimmed().toUpper();
    c.valorDesconto = ui::typedNumber(edtvalor_desconto);
    c.valorFrete = ui::typedNumber(edtfrete);
    c.valorSeguro = ui::typedNumber(edtseguro);
    c.valorDespesa = ui::typedNumber(edtdespesa);
    c.consumidorFinal = cbvenda_consumidor->isChecked();
    c.observacao = meobservacao->toPlainText();
    for (int n = 0; n < 16; ++n)
        c.dias[n] = inteiroCampo(edtdias[n]->text());
}

// Decides what the number in the field means: the new order already on the screen, a stored order
// to load, or a number for a new order. It relies on ModoRegistro being 0 after typing, which the
// textEdited handler sees to.
void Tfrmmov_pedido_venda_faccao::saiuNumero()
{
    if (carregando_)
        return;
    // A new order whose number has not changed is left alone. Going on would find no stored order
    // under it and reach limpar, which would wipe the header already typed.
    if (ModoRegistro == 2 || ModoRegistro == 1) {
        if (numeroCampo() == cab_.numero)
            return;
    }
    const int p = numeroCampo();
    if (carregar(p)) {
        edtnumero->selectAll();
        return;
    }
    const int m = proximoNumero();
    limpar();
    // With 120 as the next free number, typing 150 asks first: a no falls back to 120 in mode 1, a
    // yes keeps 150 in mode 2. A missing number such as 90 is not above 120 and is taken without a
    // question. An empty field reads as 0, enters neither branch and keeps the number limpar
    // proposed.
    if (p > m && !PerguntarCadastroNovo()) {
        cab_.numero = m;
        ModoRegistro = 1;
    } else if (p > 0) {
        cab_.numero = p;
        ModoRegistro = 2;
    }
    edtnumero->setText(QString::number(cab_.numero));
    numeroSemDigitar_ = false;
}

// The answer can change between two calls once another station stores an order. For that reason
// numeroFocado asks again when the field is left, instead of trusting the number shown.
int Tfrmmov_pedido_venda_faccao::proximoNumero() const
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    const int n = ProximoNumeroPedido(tr, EmpresaAtual, ParsisEmpresaAtual().SEQUENCIAL_UNICO_PEDIDO_VENDA());
    tr.commit();
    return n;
}

// Tells a proposed number from one the user typed. Entering the field on the next free number
// marks it as untouched, and leaving it still untouched takes the number that is free at that
// moment and returns to mode 1.
void Tfrmmov_pedido_venda_faccao::numeroFocado(bool entrou)
{
    if (entrou) {
        // The next free number shown: a new order that may keep it.
        if (numeroCampo() == proximoNumero()) {
            // Mode 2 with the same number makes saiuNumero return early, so the header is not
            // cleared. The flag remembers that nobody has typed yet; the textEdited handler takes
            // it down at the first key.
            ModoRegistro = 2;
            numeroSemDigitar_ = true;
        }
        edtnumero->selectAll();
        return;
    }
    if (numeroSemDigitar_ && ModoRegistro == 2) {
        // Left without typing: numbered when saved, with the number free now.
        // What was typed in the header stays.
        cab_.numero = proximoNumero();
        ModoRegistro = 1;
        // The previous value is restored instead of writing false, so that a fill already in
        // progress around this call is not ended too soon.
        const bool antes = carregando_;
        carregando_ = true;
        edtnumero->setText(QString::number(cab_.numero));
        carregando_ = antes;
    }
    numeroSemDigitar_ = false;
}

// Loads the nearest order in one direction. The comparison and the sort order must agree: "<"
// needs DESC, or the lowest number of all would come first. With orders 10, 12 and 15 and 12 on
// the screen, anterior finds 10 and proximo finds 15. procurar uses "<=", so 12 finds itself and a
// typed 13 finds 12.
void Tfrmmov_pedido_venda_faccao::irPara(const QString& comparacao, bool decrescente)
{
    const int inicio = numeroCampo();
    const QString sql = QStringLiteral("SELECT FIRST 1 NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO %1 :N "
                                       "ORDER BY NUMERO %2")
                            .arg(comparacao, decrescente ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    // Past the first or the last order there is no row. The invalid variant then reads as 0, and
    // the order on the screen is not replaced.
    const int numero = lerValorFaccao(sql, {{"E", EmpresaAtual}, {"N", inicio}}).toInt();
    if (numero > 0)
        carregar(numero);
    ModoRegistro = 0;
    edtnumero->selectAll();
}

void Tfrmmov_pedido_venda_faccao::anterior()
{
    irPara(QStringLiteral("<"), true);
}

void Tfrmmov_pedido_venda_faccao::proximo()
{
    irPara(QStringLiteral(">"), false);
}

void Tfrmmov_pedido_venda_faccao::procurar()
{
    irPara(QStringLiteral("<="), true);
}

// Opens a search form and says whether something was chosen. codigo is written in both cases, and
// semEscolha goes in as the starting code, so callers must test the return value before using the
// code. textoRetorno may be null; it serves the nature, whose key is text.
bool Tfrmmov_pedido_venda_faccao::pesquisar(const QString& classe, const QString& indice,
                                            const QString& alternativo, const QString& modo, const QString& texto,
                                            int semEscolha, int& codigo, QString* textoRetorno)
{
    PedidoPesquisa pedido;
    pedido.texto = texto;
    pedido.modo = modo;
    pedido.indiceNome = indice;
    pedido.indiceAlternativo = alternativo;
    pedido.codigoInicial = semEscolha;
    RespostaPesquisa resposta = PesquisarDaTela(windowTitle(), pedido, classe);
    codigo = resposta.codigo;
    if (textoRetorno)
        *textoRetorno = resposta.texto;
    return resposta.escolheu();
}

void Tfrmmov_pedido_venda_faccao::abrirRegistro(const QString& classe)
{
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(classe, nullptr, true);
    }
    // Set after the block above has ended, so that the guard's destructor has already run and
    // cannot overwrite it. TelaAtual goes into the log entries of this screen, which would
    // otherwise carry the code of the register just closed.
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_pedido_venda"));
}

void Tfrmmov_pedido_venda_faccao::pesquisarPedido()
{
    int codigo = 0;
    if (!pesquisar(QStringLiteral("Tfrmcons_pedido_venda"), QStringLiteral("IDXEMISSAO_PEDIDO_VENDA"), QString(),
                   QStringLiteral("s"), QString(), 0, codigo))
        return;
    if (!carregar(codigo))
        limpar();
    ModoRegistro = 0;
}

// ----- Header field rules -----

void Tfrmmov_pedido_venda_faccao::clienteDigitado(int codigo, bool daPesquisa, bool perguntarCadastro)
{
    // Takes a customer's defaults into the order: carrier, freight, bank, instruction, nature,
    // representative and price list. Commission and ICMS rate follow from these, then come the
    // notices, and last the stored items are taxed again if the buyer changed. What was typed in
    // those fields before is overwritten, which is why callers come here only on a real change or
    // choice.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT * FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    const bool existe = !q.isEmpty();
    // Without a row each column reads as an empty text, so the tests below need no separate check
    // for a missing customer.
    const auto s = [&](const char* c) { return existe ? q.field(QLatin1String(c)).asString() : QString(); };
    // Clears everything that comes from the customer. The redespacho values are reset in cab_
    // because they have no field on this screen and would otherwise pass unseen into the next
    // customer's order.
    const auto limparCliente = [&] {
        for (QLineEdit* e : {edtcliente, edtnome_cliente, edtendereco, edtcnpj_cpf, edtie_rg, edtfone_01, edtcontato,
                             edttransportadora, edtnome_transportadora, edtmodalidade_frete,
                             edtdescricao_modalidade_frete, edtbanco, edtnome_banco, edtinstrucao_cobranca,
                             edtdescricao_instrucao_cobranca, edtnatureza, edtdescricao_natureza, edtrepresentante,
                             edtnome_representante})
            e->clear();
        if (daPesquisa) {
            edttabela_preco_venda->clear();
            edtdescricao_tabela_preco_venda->clear();
        }
        cbvenda_consumidor->setChecked(false);
        cab_.redespacho = 0;
        cab_.tipoRedespacho.clear();
        edtcomissao->setText(numeroTexto(0, 2));
    };
    // INATIVO must be exactly "1" for the customer to be accepted. "2" is told to the user as
    // inactive; a missing customer or any other value clears the fields without a message.
    if (!existe || s("INATIVO") != QLatin1String("1")) {
        if (existe && s("INATIVO") == QLatin1String("2"))
            MensagemAtencao(QStringLiteral("O Cliente ") + s("NOME") + QStringLiteral("\rEstá configurado como Inativo. Verifique..."));
        tr.commit();
        limparCliente();
        return;
    }
    // All four must be blank for the register to count as incomplete. A customer with just a
    // carrier on file, for instance, is taken without the question.
    const bool incompleto = s("NATUREZA").trimmed().isEmpty() && s("TRANSPORTADORA").trimmed().isEmpty() &&
                            s("MODALIDADE_FRETE").trimmed().isEmpty() && s("INSTRUCAO_COBRANCA").trimmed().isEmpty();
    // The values taken over are read now, whatever the register does next.
    QHash<QString, QString> v;
    for (const char* c : {"CADASTRO", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CNPJ_CPF", "IE_RG", "FONE",
                          "CONTATO", "CONSUMIDOR_FINAL", "TRANSPORTADORA", "REDESPACHO", "TIPO_REDESPACHO",
                          "MODALIDADE_FRETE", "BANCO", "INSTRUCAO_COBRANCA", "NATUREZA", "VENDEDOR", "TABELA_PRECO_VENDA",
                          "BLOQUEAR_VENDA", "MOTIVO_BLOQUEAR_VENDA"})
        v.insert(QLatin1String(c), s(c));
    // Committed before any question or register opens, so no transaction stays open while the user
    // is answering. From here on the values come from v.
    tr.commit();
    // A yes opens the customer's register and then runs this method again to read the completed
    // data. That second pass has perguntarCadastro false, so a customer still incomplete
    // afterwards does not bring the question back.
    if (incompleto && perguntarCadastro &&
        Confirmar(QStringLiteral("O Cliente informado está com o cadastro incompleto. Deseja alterar o cadastro do mesmo ?"))) {
        ClienteAtual = codigo;
        abrirRegistro(QStringLiteral("Tfrmcad_cliente"));
        // What the register completed is what the order takes.
        clienteDigitado(codigo, daPesquisa, false);
        return;
    }
    // Raised only for the fill itself. It has to be down again before the end of the method,
    // because retributarItensAoSair does nothing while it is up.
    carregando_ = true;
    edtcliente->setText(v.value("CADASTRO"));
    edtnome_cliente->setText(v.value("NOME"));
    edtendereco->setText(v.value("ENDERECO") + " - " + v.value("BAIRRO") + " - " + v.value("CIDADE") + " - " +
                         v.value("ESTADO"));
    edtcnpj_cpf->setText(v.value("CNPJ_CPF"));
    edtie_rg->setText(v.value("IE_RG"));
    edtfone_01->setText(v.value("FONE"));
    edtcontato->setText(v.value("CONTATO"));
    cbvenda_consumidor->setChecked(v.value("CONSUMIDOR_FINAL") == QLatin1String("2"));
    edttransportadora->setText(v.value("TRANSPORTADORA"));
    cab_.redespacho = v.value("REDESPACHO").toInt();
    cab_.tipoRedespacho = v.value("TIPO_REDESPACHO");
    edtmodalidade_frete->setText(v.value("MODALIDADE_FRETE"));
    edtbanco->setText(v.value("BANCO"));
    edtinstrucao_cobranca->setText(v.value("INSTRUCAO_COBRANCA"));
    edtnatureza->setText(v.value("NATUREZA"));
    edtrepresentante->setText(v.value("VENDEDOR"));
    edttabela_preco_venda->setText(v.value("TABELA_PRECO_VENDA"));
    carregando_ = false;
    descricoesCodigos();
    // Handled apart from the other codes because a modality of 0 is valid and its text must be
    // checked as a number first.
    modalidadeDigitada(edtmodalidade_frete->text());
    edtdescricao_natureza->setText(
        lerValorFaccao(QStringLiteral("SELECT DESCRICAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"),
                       {{"E", EmpresaAtual}, {"C", edtnatureza->text()}})
            .toString());
    const int representante = inteiroCampo(edtrepresentante->text());
    edtnome_representante->setText(
        lerValorFaccao(QStringLiteral("SELECT NOME FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = :C"),
                       {{"E", EmpresaAtual}, {"C", representante}})
            .toString());
    // Depends on the representative and the nature already being in their fields, since it reads
    // both from the screen.
    DefinirComissaoPedido();
    db::Transaction ta(dm->Interbase, db::readCommitted());
    ta.start();
    // This only shows the rate, and without an answer the field keeps what it had. The rate that
    // is stored is worked out again in gravar and put in cab_, since lerCabecalhoTela does not
    // read this field.
    if (const auto aliquota = AliquotaIcmsPedidoFaccao(ta, EmpresaAtual, codigo, edtnatureza->text(),
                                                       cbvenda_consumidor->isChecked()))
        edtaliquota_icms->setText(numeroTexto(*aliquota, 2));
    ta.commit();
    // The block is told with its reason, and the method goes on: the customer stays in the fields.
    if (v.value("BLOQUEAR_VENDA") == QLatin1String("2"))
        MensagemAtencao(QStringLiteral("Cliente Bloqueado. Motivo: \r\r") + v.value("MOTIVO_BLOQUEAR_VENDA"));
    if (ParsisEmpresaAtual().CONSULTAR_HISTORICO_CLIENTE()) {
        // The flag is up only while the history form is open, and ClienteAtual names the customer
        // for it. The flag has to come down afterwards, because a history opened later by hand is
        // not an automatic one.
        HistoricoClienteAutomatico = true;
        ClienteAtual = codigo;
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
        HistoricoClienteAutomatico = false;
    }
    // Left for last because it may save the order from the screen: by now the terms, the
    // commission and the consumer mark all belong to the new customer.
    retributarItensAoSair();
}

// Accepts or refuses the nature of operation. An accepted one is written back trimmed and in upper
// case. digitado separates a code typed in the field, whose refusal is handled there, from one
// chosen in the search, which is cleared when it does not exist.
void Tfrmmov_pedido_venda_faccao::naturezaDigitada(const QString& texto, bool digitado)
{
    const QString codigo = texto.trimmed().toUpper();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query n(tr, QStringLiteral("SELECT DESCRICAO, GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("C"), codigo);
    n.open();
    db::Query c(tr, QStringLiteral("SELECT NOME, ESTADO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    c.setInt(QStringLiteral("E"), EmpresaAtual);
    c.setInt(QStringLiteral("C"), inteiroCampo(edtcliente->text()));
    c.open();
    const bool existe = !n.isEmpty();
    const QString descricaoNatureza = existe ? n.field(0).asString() : QString();
    const QString gera = existe ? n.field(1).asString() : QString();
    // The nature is checked against the customer's state and the company's state, so the check
    // needs both rows. With no customer filled in yet the nature is accepted as it is, and gravar
    // repeats the check with the final customer.
    QString mensagem;
    if (existe && !c.isEmpty())
        mensagem = MensagemNaturezaCliente(codigo, c.field(0).asString(), c.field(1).asString(), QString(),
                                           ParsisEmpresaAtual().ESTADO());
    tr.commit();
    if (!existe && digitado && !codigo.isEmpty()) {
        // Refused where it was typed: the items keep the nature they were taxed by.
        CodigoDigitadoNoCampo(edtnatureza, edtdescricao_natureza, ui::captionOf(edtnatureza, edtnatureza->objectName()),
                              std::nullopt);
        return;
    }
    // Reached by a nature that does not exist and was not refused above, or by one that does not
    // suit the customer. The first is cleared quietly; the second is told, cleared and given the
    // focus so that another can be typed.
    if (!existe || !mensagem.isEmpty()) {
        if (!mensagem.isEmpty())
            MensagemAtencao(mensagem);
        edtnatureza->clear();
        edtdescricao_natureza->clear();
        if (!mensagem.isEmpty())
            edtnatureza->setFocus();
        return;
    }
    EsquecerCodigoRecusado(edtnatureza);
    edtnatureza->setText(codigo);
    edtdescricao_natureza->setText(descricaoNatureza);
    // A nature whose GERA_COMISSAO is "1" sets the order's commission to zero. Any other value
    // leaves the percentage as it stands: the representative's own percentage comes back only
    // through DefinirComissaoPedido.
    if (gera == QLatin1String("1"))
        edtcomissao->setText(numeroTexto(0, 2));
    retributarItensAoSair();
}

// Takes a representative into the order and works out the commission again. tipoRepresentante_
// must follow each change made here, because it has no field and DefinirComissaoItem uses it for
// the items.
void Tfrmmov_pedido_venda_faccao::representanteDigitado(int codigo, bool digitado)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT NOME, TIPO_REPRESENTANTE FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    // A typed code without a row returns before DefinirComissaoPedido, so the commission shown is
    // not touched while the code waits to be corrected. An empty field does not come in here: it
    // clears the name and goes on to the commission.
    if (q.isEmpty() && digitado && !edtrepresentante->text().trimmed().isEmpty()) {
        tr.commit();
        tipoRepresentante_.clear();
        CodigoDigitadoNoCampo(edtrepresentante, edtnome_representante, QStringLiteral("Representante"), std::nullopt);
        return;
    }
    if (q.isEmpty()) {
        edtrepresentante->clear();
        edtnome_representante->clear();
        tipoRepresentante_.clear();
    } else {
        EsquecerCodigoRecusado(edtrepresentante);
        edtrepresentante->setText(QString::number(codigo));
        edtnome_representante->setText(q.field(0).asString());
        tipoRepresentante_ = q.field(1).asString();
    }
    tr.commit();
    DefinirComissaoPedido();
}

// Proposes the order's commission from the representative's percentage and the nature's
// GERA_COMISSAO, both looked up from the codes on the screen. It replaces whatever percentage was
// in the field.
void Tfrmmov_pedido_venda_faccao::DefinirComissaoPedido()
{
    const QVariant comissao =
        lerValorFaccao(QStringLiteral("SELECT COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = :C"),
                       {{"E", EmpresaAtual}, {"C", inteiroCampo(edtrepresentante->text())}});
    const QVariant gera =
        lerValorFaccao(QStringLiteral("SELECT GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"),
                       {{"E", EmpresaAtual}, {"C", edtnatureza->text().trimmed()}});
    // lerValorFaccao returns text, so the decimal point is changed to a comma for os::parseNumber:
    // "2.5" is read as "2,5". A missing representative stays nullopt and is not the same as one
    // registered with 0.
    const std::optional<double> doRepresentante =
        comissao.isValid() ? std::optional<double>(os::parseNumber(comissao.toString().replace('.', ','))) : std::nullopt;
    edtcomissao->setText(numeroTexto(ComissaoPedidoRepresentante(doRepresentante, gera.isValid(), gera.toString()), 2));
}

namespace {

// ValidarComissaoRepresentante over the tables.
// `informar`: the user answered that the percentage is to be typed.
bool validarComissaoFaccao(int representante, const QString& natureza, double comissao, bool* informar = nullptr)
{
    // Returns true when the percentage may stand. The representative and the nature are read here
    // and left empty when not registered, so that the rule itself can decide about a missing one.
    // The reading is committed before any message appears.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    std::optional<RepresentanteComissao> rep;
    db::Query r(tr, QStringLiteral("SELECT CADASTRO, NOME, COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :E AND CADASTRO = :C"));
    r.setInt(QStringLiteral("E"), EmpresaAtual);
    r.setInt(QStringLiteral("C"), representante);
    r.open();
    if (!r.isEmpty())
        rep = RepresentanteComissao{r.field(0).asInt(), r.field(1).asString(), r.field(2).asDouble()};
    std::optional<NaturezaComissao> nat;
    db::Query n(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("C"), natureza);
    n.open();
    if (!n.isEmpty())
        nat = NaturezaComissao{n.field(0).asString(), n.field(1).asString(), n.field(2).asString()};
    tr.commit();
    const DecisaoComissao d = ValidarComissaoRepresentante(rep, nat, comissao);
    switch (d.tipo) {
    case DecisaoComissao::Tipo::Aceita:
        return true;
    case DecisaoComissao::Tipo::Recusada:
        MensagemAtencao(d.mensagem);
        return false;
    case DecisaoComissao::Tipo::Perguntar:
        // The question is whether the percentage should be typed again, so a no accepts it as it
        // is and returns true. A yes returns false and raises informar for the callers that passed
        // it; comissaoDigitada does, and the item column does not.
        if (!Confirmar(d.mensagem))
            return true;
        if (informar)
            *informar = true;
        return false;
    }
    return true;
}

} // namespace

void Tfrmmov_pedido_venda_faccao::comissaoDigitada()
{
    bool ok = false;
    // The leading zero makes an empty field read as 0 instead of as an error. The value is rounded
    // to two decimals before it is checked, so 2,456 is validated and shown as 2,46.
    const double v = os::roundHalfAway(os::parseNumber(QStringLiteral("0") + edtcomissao->text().trimmed(), &ok), 2);
    if (!ok) {
        MensagemAtencao(QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique..."));
        edtcomissao->setText(numeroTexto(0, 2));
        return;
    }
    edtcomissao->setText(numeroTexto(v, 2));
    bool informar = false;
    // A refusal and a request to type again both leave zero in the field. They differ in what
    // follows: only the request sets informar and brings the focus back.
    if (!validarComissaoFaccao(inteiroCampo(edtrepresentante->text()), edtnatureza->text().trimmed(), v, &informar))
        edtcomissao->setText(numeroTexto(0, 2));
    if (informar) {
        // The percentage is to be typed: the field keeps the focus.
        ui::noteRefusedInput();
        edtcomissao->setFocus(Qt::OtherFocusReason);
        edtcomissao->selectAll();
    }
}

// Takes a freight modality, typed, searched or from the customer. With a valid one the code is
// rewritten as a plain number, so "01" is shown as "1". An unknown code is refused in the field
// when typed and cleared otherwise; an empty field just clears the description.
void Tfrmmov_pedido_venda_faccao::modalidadeDigitada(const QString& texto, bool digitado)
{
    const QVariant d = descricaoModalidade(texto);
    if (d.isValid()) {
        EsquecerCodigoRecusado(edtmodalidade_frete);
        edtmodalidade_frete->setText(QString::number(texto.trimmed().toInt()));
        edtdescricao_modalidade_frete->setText(d.toString());
    } else if (digitado && !texto.trimmed().isEmpty()) {
        CodigoDigitadoNoCampo(edtmodalidade_frete, edtdescricao_modalidade_frete,
                              ui::captionOf(edtmodalidade_frete, edtmodalidade_frete->objectName()), std::nullopt);
    } else {
        edtmodalidade_frete->clear();
        edtdescricao_modalidade_frete->clear();
    }
}

QVariant Tfrmmov_pedido_venda_faccao::descricaoModalidade(const QString& texto)
{
    // Modality 0 is a modality: a text that is no number is none.
    bool ok = false;
    // inteiroCampo will not do here: it turns a text such as "abc" into 0, which would then be
    // found as modality 0.
    const int codigo = texto.trimmed().toInt(&ok);
    return ok ? lerValorFaccao(QStringLiteral("SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = :C"),
                               {{"C", codigo}})
              : QVariant();
}

// Turns the percentage into an amount; an empty percentage leaves a typed discount alone. With
// freight 10, insurance 5, no expenses, products 180 and IPI 5 the base is 200, so 10 percent
// gives 20,00. Only the amount goes into cab_. The product total and the IPI come from the totals,
// which show what is stored.
void Tfrmmov_pedido_venda_faccao::percentualDescontoDigitado()
{
    if (edtpercentual_desconto->text().trimmed().isEmpty())
        return;
    const double percentual = ui::typedNumber(edtpercentual_desconto);
    // The amounts as typed now, stored or not.
    const double base = ui::typedNumber(edtfrete) + ui::typedNumber(edtseguro) + ui::typedNumber(edtdespesa) +
                        os::parseNumber(edttotal_produto->text()) + os::parseNumber(edtvalor_ipi->text());
    edtvalor_desconto->setText(numeroTexto(os::roundHalfAway(base * (percentual / 100), 2), 2));
}

// ----- Save, delete, cancel, print -----

bool Tfrmmov_pedido_venda_faccao::gravarLinhasDigitadas()
{
    if (ModoRegistro != 0)
        return true; // rows are typed only under a stored order
    // Goes from the last row to the first because gravarLinha may remove the row it stores: the
    // rows still to be visited lie below that index and keep their position.
    for (int linha = static_cast<int>(alterada_.size()) - 1; linha >= 0; --linha) {
        // The length is tested again on each turn, since gravarLinha reloads all items when
        // another station changed one, and the list can then be shorter than linha.
        if (linha >= static_cast<int>(alterada_.size()) || !alterada_[linha] || gravarLinha(linha))
            continue;
        // Refused (told): the order waits for the item to be typed again.
        RxDBGrid1->setCurrentCell(qMin(linha, RxDBGrid1->rowCount() - 1), ColProduto);
        RxDBGrid1->setFocus();
        return false;
    }
    return true;
}

// Stores the order in a fixed sequence: pending rows, header checks, header, then every stored
// item again, and finally a reload. It returns false when the header was not stored, with the
// focus placed for the correction in most cases. True means that the order is stored, even if some
// items were refused.
bool Tfrmmov_pedido_venda_faccao::gravar(bool doBotao)
{
    // The item being typed is stored first, as leaving its row stores it.
    if (!gravarLinhasDigitadas())
        return false;
    const Parsis& parsis = ParsisEmpresaAtual();
    lerCabecalhoTela();
    // Returns true when the field is missing, which is the reverse of a usual check:
    // CampoTextoObrigatorio reports it and the field gets the focus. A true therefore makes gravar
    // stop.
    const auto obrigatorio = [](QLineEdit* e, const QString& nome) {
        if (!CampoTextoObrigatorio(e->text(), nome))
            return false;
        e->setFocus();
        return true;
    };
    if (obrigatorio(edtcliente, QStringLiteral("Cliente do Pedido")))
        return false;
    if (!cab_.emissao.isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        edtdata_emissao->setFocus();
        return false;
    }
    if (obrigatorio(edtrepresentante, QStringLiteral("Representante do Pedido")))
        return false;
    if (!SemCodigoRecusado(*this))
        return false;
    if (parsis.TRANSPORTADORA_OBRIGATORIO_PV() && obrigatorio(edttransportadora, QStringLiteral("Transportadora do Pedido")))
        return false;
    if (obrigatorio(edtmodalidade_frete, QStringLiteral("Modalidade do Frete")) ||
        obrigatorio(edtnatureza, QStringLiteral("Natureza de Operação")))
        return false;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.start();
        db::Query c(tr, QStringLiteral("SELECT NOME, ESTADO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
        c.setInt(QStringLiteral("E"), EmpresaAtual);
        c.setInt(QStringLiteral("C"), cab_.cliente);
        c.open();
        db::Query n(tr, QStringLiteral("SELECT GERA_DUPLICATA FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
        n.setInt(QStringLiteral("E"), EmpresaAtual);
        n.setString(QStringLiteral("C"), cab_.naturezaOperacao);
        n.open();
        const QString mensagem = !c.isEmpty() && !n.isEmpty()
                                     ? MensagemNaturezaCliente(cab_.naturezaOperacao, c.field(0).asString(),
                                                               c.field(1).asString(), QString(), parsis.ESTADO())
                                     : QString();
        // A nature with GERA_DUPLICATA "2" needs at least the first due day. Only dias[0] is
        // tested; the other fifteen may stay empty.
        const bool geraDuplicata = !n.isEmpty() && n.field(0).asString() == QLatin1String("2");
        const auto aliquota = AliquotaIcmsPedidoFaccao(tr, EmpresaAtual, cab_.cliente, cab_.naturezaOperacao,
                                                       cab_.consumidorFinal, true);
        tr.commit();
        // The transaction is already committed here, so none is held while the message waits for
        // the user.
        if (!mensagem.isEmpty()) {
            MensagemAtencao(mensagem);
            edtnatureza->setFocus();
            return false;
        }
        if (geraDuplicata && CampoValorObrigatorio(QStringLiteral("Dia de Vencimento do Pedido"), cab_.dias[0])) {
            edtdias[0]->setFocus();
            return false;
        }
        // Put in cab_ here because lerCabecalhoTela does not read the rate from the screen.
        // Without an answer the previous rate of cab_ is what gets stored.
        if (aliquota)
            cab_.aliquotaIcms = *aliquota;
    }
    if (numeroCampo() <= 0)
        return false;
    // Kept in a variable because ModoRegistro goes to 0 after the save, while the log entry still
    // has to tell an inclusion from a change.
    const bool novo = ModoRegistro != 0;
    const int mostrado = numeroCampo();
    cab_.numero = mostrado;
    // Mode 1 is passed on its own because nobody chose that number, unlike in mode 2. The number
    // actually used comes back in r.numero, and the reload further down goes by it. lido_ goes
    // along only with a change: a new order has no earlier state to compare.
    const ResultadoCabecalhoFaccao r =
        GravarPedidoFaccao(dm->Interbase, cab_, novo, ModoRegistro == 1, parsis.SEQUENCIAL_UNICO_PEDIDO_VENDA(),
                           parsis.PERMITE_ALTERAR_PEDIDO_FATURADO(), novo ? std::nullopt : lido_);
    if (!r.gravado) {
        MensagemAtencao(r.mensagem);
        // Changed by another station since it was shown: the stored order comes back.
        if (r.alterado)
            carregar(mostrado);
        edtnumero->setFocus();
        return false;
    }
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Nr. Pedido ") + QString::number(mostrado),
                     novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"),
                     edtnome_cliente->text() + QStringLiteral(" ( ") + QString::number(cab_.cliente) + QStringLiteral(" )"));
    ModoRegistro = 0;
    // Every item again, with the order's current rate and nature. An item
    // refused keeps what it had: each is told, and the order stays on the
    // screen unprinted.
    const ParametrosItemFaccao p = ParametrosItemFaccaoAtual();
    QStringList recusas;
    // Rows marked novo are skipped because they are not in the table yet. The others are written
    // even if unchanged, since a new customer, nature or rate alters their tax figures too.
    for (ItemPedidoFaccao& item : itens) {
        if (item.novo)
            continue;
        const QString nome = QStringLiteral("Item %1 - Referência %2: ").arg(item.seq).arg(item.referencia.trimmed());
        ResultadoItemFaccao ri;
        const auto gravarItem = [&] { ri = GravarItemPedidoFaccao(dm->Interbase, item, p); };
        // An item can fail in two ways: with a reason returned by RecusaDe, or with a result that
        // says it was not stored. Both are collected and the loop goes on, so one refused item
        // does not keep the rest from being updated.
        if (const std::optional<QString> motivo = RecusaDe(gravarItem))
            recusas << nome + *motivo;
        else if (!ri.gravado)
            recusas << nome +
                           (ri.mensagem.isEmpty() ? QStringLiteral("Produto não Informado ou Inexistente.") : ri.mensagem);
    }
    // Reads back what was stored: the final number, the totals and a fresh lido_ and
    // compradorItens_. Without this the next save would compare against the state from before this
    // one.
    carregar(r.numero);
    if (!recusas.isEmpty()) {
        MensagemAtencao(MensagemItensRecusados(QStringLiteral("O Pedido de Venda Nº %1").arg(r.numero), recusas));
        // Still true, because the header is stored. What the refusal prevents is the printing and
        // clearing below.
        return true;
    }
    if (doBotao) {
        imprimir();
        limpar();
    }
    return true;
}

// Deletes the order on the screen, which must be a stored one: in any other mode, or without a
// number, the screen is cleared and the user is sent to the search.
void Tfrmmov_pedido_venda_faccao::excluir()
{
    const int numero = numeroCampo();
    if (ModoRegistro != 0 || numero <= 0) {
        limpar();
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        return;
    }
    const Parsis& parsis = ParsisEmpresaAtual();
    // The shared variables name the document before the deletion starts, since
    // ConfirmarExclusaoDocumento may be called from inside it.
    TipoDocumento = QStringLiteral("PV");
    ClienteAtual = cab_.cliente;
    NumeroDocumento = numero;
    const ResultadoExclusaoFaccao r =
        ExcluirPedidoFaccao(dm->Interbase, EmpresaAtual, numero, parsis.PERMITE_ALTERAR_PEDIDO_FATURADO(),
                            ParametrosItemFaccaoAtual(), {&ConfirmarExclusaoDocumento});
    // Nothing was deleted, so the order stays on the screen. An empty message ends without a
    // notice.
    if (!r.excluido) {
        if (!r.mensagem.isEmpty()) {
            MensagemAtencao(r.mensagem);
            edtnumero->setFocus();
        }
        return;
    }
    const QString cliente = r.nomeCliente + QStringLiteral(" ( ") + QString::number(r.cliente) + QStringLiteral(" )");
    // Titles removed along with the order get a log entry of their own, and only if there were
    // any. The deletion of the order is logged in either case.
    if (r.titulos > 0)
        GravarLogSistema(UsuarioAtual, TelaAtual,
                         QStringLiteral("Doc..: PV Cliente..: %1 Numero..: %2 Serie..: 1").arg(r.cliente).arg(numero),
                         QStringLiteral("Exclusão"), QStringLiteral("Exclusão dos Títulos"));
    GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Número ") + QString::number(numero),
                     QStringLiteral("Exclusão"), cliente);
    limpar();
}

// Cancels the order whose number is in the field. The rules sit in CancelarPedidoVenda, which asks
// for the confirmation and the reason through the two callbacks. Its answer also decides whether
// the screen is cleared, so a cancellation that does not go through can leave the order in view.
void Tfrmmov_pedido_venda_faccao::cancelar()
{
    NumeroDocumento = numeroCampo();
    DialogosAcaoPedido d;
    d.confirmar = [](const QString& t) { return Confirmar(t); };
    d.motivoCancelamento = &MotivoCancelamentoPedidoVenda;
    const ResultadoAcaoPedido r =
        CancelarPedidoVenda(dm->Interbase, EmpresaAtual, NumeroDocumento, d, {UsuarioAtual, TelaAtual});
    if (!r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    if (r.limparTela)
        limpar();
}

// Loads the order again first, so the screen shows what is stored, and header changes not yet
// saved are lost. A number that does not exist is told and the screen cleared.
void Tfrmmov_pedido_venda_faccao::imprimir()
{
    NumeroDocumento = numeroCampo();
    if (!carregar(NumeroDocumento)) {
        MensagemAtencao(QStringLiteral("Nº do Pedido de Venda não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    // Each document goes through the customer print hub's own operation.
    Tfrmimprimir_dos_cliente hub(this);
    // Runs one print operation of the hub, chosen by a member pointer. A destination of 0 skips
    // just this document, and the next question is still asked. hub is captured by reference,
    // which holds because the lambda never leaves this method.
    const auto imprimirPelaCentral = [this, &hub](bool (Tfrmimprimir_dos_cliente::*operacao)()) {
        if (EscolherDestinoImpressao() == 0)
            return;
        RestaurarTelaAtiva restaurar{windowTitle()};
        (hub.*operacao)();
    };
    if (Confirmar(QStringLiteral("Desejas Imprimir o Pedido do Cliente ? ")))
        imprimirPelaCentral(&Tfrmimprimir_dos_cliente::btnpedido_vendaClick);
    if (ParsisEmpresaAtual().IMPRIME_ORDEM_PRODUCAO_PEDIDO() &&
        Confirmar(QStringLiteral("Desejas Imprimir a Ordem de Produção ? ")))
        imprimirPelaCentral(&Tfrmimprimir_dos_cliente::btnordem_producaoClick);
}

// The assembly instruction belongs to a stored order, hence the save first. The number is read
// after it, because saving may have given the order another number than the one shown before.
void Tfrmmov_pedido_venda_faccao::instrucaoMontagem()
{
    if (!gravar(false))
        return;
    NumeroDocumento = numeroCampo();
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmmov_pedido_venda_instrucao_montagem"), nullptr, true);
}

// ----- Items -----

void Tfrmmov_pedido_venda_faccao::carregarItens()
{
    // Raised before the grid is emptied: removing rows changes the current cell, and the handler
    // would otherwise take that as leaving a row and try to store it.
    carregando_ = true;
    itens.clear();
    alterada_.clear();
    RxDBGrid1->setRowCount(0);
    // A new order has no stored rows. Its number is only proposed and could meanwhile belong to an
    // order of another station, whose items must not appear here.
    if (ModoRegistro == 0) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.start();
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), cab_.numero);
        q.open();
        // A row that can no longer be read is left out. itens holds just the rows read in full,
        // and the grid is sized from it and not from the query.
        for (q.first(); !q.eof(); q.next())
            if (auto item = LerItemPedidoFaccao(tr, EmpresaAtual, cab_.numero, q.field(0).asInt()))
                itens.push_back(*item);
        tr.commit();
    }
    RxDBGrid1->setRowCount(static_cast<int>(itens.size()));
    alterada_.assign(itens.size(), false);
    for (int i = 0; i < static_cast<int>(itens.size()); ++i)
        mostrarLinha(i);
    carregando_ = false;
    mostrarTotais();
}

// Rebuilds all cells of a row from its item. This is also how refused typing disappears, since the
// cell goes back to what the item holds. The previous carregando_ is put back at the end, because
// carregarItens calls this in the middle of its own fill.
void Tfrmmov_pedido_venda_faccao::mostrarLinha(int linha)
{
    const bool antes = carregando_;
    carregando_ = true;
    const ItemPedidoFaccao& i = itens[linha];
    const bool referencia = ParsisEmpresaAtual().UTILIZA_REFERENCIA();
    const QString descricaoCor =
        i.cor > 0 ? lerValorFaccao(QStringLiteral("SELECT DESCRICAO FROM CORES WHERE EMPRESA = :E AND CADASTRO = :C"),
                                   {{"E", EmpresaAtual}, {"C", i.cor}})
                        .toString()
                  : QString();
    // The position in this list is the column number, so the order must match the column constants
    // and the header titles. Zero codes are shown blank, while quantities and amounts are always
    // written out.
    const QStringList textos{referencia ? i.referencia : (i.produto > 0 ? QString::number(i.produto) : QString()),
                             i.descricaoProduto,
                             i.unidadeProduto,
                             i.cor > 0 ? QString::number(i.cor) : QString(),
                             descricaoCor,
                             i.lote > 0 ? QString::number(i.lote) : QString(),
                             numeroTexto(i.quantidade, 3),
                             numeroTexto(i.valor, 2),
                             numeroTexto(i.comissao, 2),
                             numeroTexto(i.total, 2),
                             numeroTexto(i.quantidadeFaturada, 3)};
    for (int c = 0; c < NumColunas; ++c) {
        auto* celula = new QTableWidgetItem(textos[c]);
        // These are looked up, calculated or set elsewhere. Without the editable flag the user
        // cannot start typing in them, even where the cursor rests on one for a moment.
        if (c == ColDescricao || c == ColUnidade || c == ColDescricaoCor || c == ColTotal || c == ColFaturada)
            celula->setFlags(celula->flags() & ~Qt::ItemIsEditable);
        if (c >= ColQuantidade)
            celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        RxDBGrid1->setItem(linha, c, celula);
    }
    carregando_ = antes;
}

// Shows the totals stored with the order and does not add up itens. A row that was typed but not
// stored yet is therefore not in them; gravarLinha calls this after each save.
void Tfrmmov_pedido_venda_faccao::mostrarTotais()
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT BASE_ICMS, VALOR_ICMS, DESCONTO_ICMS, BASE_IPI, VALOR_IPI, PESO_BRUTO, "
                                   "PESO_LIQUIDO, VOLUME, CUBAGEM, QUANTIDADE, TOTAL_PRODUTO, TOTAL FROM PEDIDO_VENDA "
                                   "WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    // For a new order the query asks for number 0, and an empty result shows all totals as zero.
    q.setInt(QStringLiteral("N"), ModoRegistro == 0 ? cab_.numero : 0);
    q.open();
    // Paired with the query by position: entry c takes column c of the SELECT, so both must be
    // changed together. The number beside each field is its count of decimals.
    const QList<std::pair<QLineEdit*, int>> campos{
        {edtbase_icms, 2}, {edtvalor_icms, 2}, {edtdesconto_icms, 2}, {edtbase_ipi, 2}, {edtvalor_ipi, 2},
        {edtpeso_bruto, 5}, {edtpeso_liquido, 5}, {edtvolume, 5},     {edtcubagem, 5},  {edtquantidade, 3},
        {edttotal_produto, 2}, {edttotal, 2}};
    for (int c = 0; c < campos.size(); ++c)
        campos[c].first->setText(numeroTexto(q.isEmpty() ? 0 : q.field(c).asDouble(), campos[c].second));
    tr.commit();
}

// Adds an empty item at the end. The lists grow before the grid does, so each grid row has its
// item when the signals come. Moving the cursor is the last step, as it makes the current-cell
// handler store the row being left if that one is still marked.
void Tfrmmov_pedido_venda_faccao::novaLinha()
{
    ItemPedidoFaccao item;
    item.empresa = EmpresaAtual;
    item.numero = cab_.numero;
    item.naturezaOperacao = cab_.naturezaOperacao;
    itens.push_back(item);
    alterada_.push_back(false);
    RxDBGrid1->setRowCount(static_cast<int>(itens.size()));
    mostrarLinha(static_cast<int>(itens.size()) - 1);
    RxDBGrid1->setCurrentCell(static_cast<int>(itens.size()) - 1, ColProduto);
}

// Covers the read-only columns that lie between editable ones. The total and invoiced quantity end
// the row instead, and callers test them with coluna >= ColTotal.
bool Tfrmmov_pedido_venda_faccao::colunaPassada(int coluna)
{
    return coluna == ColDescricao || coluna == ColUnidade || coluna == ColDescricaoCor;
}

// Moves down a row, or opens a new one after the last. With an empty grid linha is -1: no row
// follows, gravarLinha ignores the index, and the first row is created.
void Tfrmmov_pedido_venda_faccao::irProximaLinha(int linha)
{
    if (linha + 1 < static_cast<int>(itens.size())) {
        RxDBGrid1->setCurrentCell(linha + 1, ColProduto);
        return;
    }
    // An untouched new row at the end is the new row already.
    if (linha >= 0 && itens[linha].novo && !alterada_[linha] && itens[linha].produto == 0 &&
        itens[linha].quantidade == 0) {
        RxDBGrid1->setCurrentCell(linha, ColProduto);
        return;
    }
    // Stored before the new row is added, because gravarLinha may reload the items or remove this
    // one, and the new row has to go at the end of what remains.
    gravarLinha(linha);
    novaLinha();
}

// Gathers what decides an item's commission and leaves the calculation to CalcularComissaoItem.
// The percentage comes from the field on the screen and the nature from cab_. A nature that is not
// registered counts as one without commission, since only "2" generates it.
void Tfrmmov_pedido_venda_faccao::DefinirComissaoItem(ItemPedidoFaccao& item)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query n(tr, QStringLiteral("SELECT GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("C"), cab_.naturezaOperacao);
    n.open();
    db::Query p(tr, QStringLiteral("SELECT PERCENTUAL_COMISSAO, PERCENTUAL_COMISSAO_REPRES FROM PRODUTO "
                                   "WHERE EMPRESA = :E AND CADASTRO = :C"));
    p.setInt(QStringLiteral("E"), EmpresaAtual);
    p.setInt(QStringLiteral("C"), item.produto);
    p.open();
    ComissaoItemEntrada e;
    e.naturezaGeraComissao = !n.isEmpty() && n.field(0).asString() == QLatin1String("2");
    e.produtoExiste = !p.isEmpty();
    e.utilizaComissaoProduto = ParsisEmpresaAtual().UTILIZA_COMISSAO_PRODUTO();
    e.comissaoPedido = ui::typedNumber(edtcomissao);
    e.tipoRepresentante = tipoRepresentante_;
    if (!p.isEmpty()) {
        e.percentualComissao = p.field(0).asDouble();
        e.percentualComissaoRepres = p.field(1).asDouble();
    }
    tr.commit();
    item.comissao = CalcularComissaoItem(e);
}

// Applies one cell to its item, whether typed or chosen in a search. The branch for the column
// checks the value, and the end of the method recalculates the total, marks the row and repaints
// it. A positive produtoEscolhido is a product code already decided, so the text is not searched
// as a reference.
void Tfrmmov_pedido_venda_faccao::itemDigitado(int linha, int coluna, const QString& texto,
                                               int produtoEscolhido)
{
    // A reference into itens, used until the last line. Nothing called from here may add or remove
    // items, or it would point to memory that has moved.
    ItemPedidoFaccao& item = itens[linha];
    const Parsis& parsis = ParsisEmpresaAtual();
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    // The columns are read by position further down: 5 is the type, 6 the inactive mark, 7 the lot
    // control, 8 the sale price, 9 the minimum and 10 the maximum. New columns belong at the end.
    db::Query prod(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, UNIDADE, REFERENCIA, GRADE_PRODUTO, TIPO_PRODUTO, INATIVO, "
                                      "CONTROLA_LOTE, PRECO_VENDA, PRECO_MINIMO, PRECO_MAXIMO FROM PRODUTO "
                                      "WHERE EMPRESA = :E AND CADASTRO = :C"));
    // The same query serves several lookups, so it is closed before new values are bound. After it
    // returns false prod has no row, and its fields must not be read.
    const auto lerProduto = [&](int codigo) {
        prod.close();
        prod.setInt(QStringLiteral("E"), EmpresaAtual);
        prod.setInt(QStringLiteral("C"), codigo);
        prod.open();
        return !prod.isEmpty();
    };
    // Quantity, price, color and lot stay as they are, so correcting a mistyped product does not
    // cost the rest of the row.
    const auto limparProduto = [&] {
        item.produto = item.gradeProduto = 0;
        item.referencia.clear();
        item.descricaoProduto.clear();
        item.unidadeProduto.clear();
        item.comissao = 0;
    };
    const auto tomarProduto = [&] {
        item.produto = prod.field(0).asInt();
        item.descricaoProduto = prod.field(1).asString();
        item.unidadeProduto = prod.field(2).asString();
        item.referencia = prod.field(3).asString();
        item.gradeProduto = prod.field(4).asInt();
        DefinirComissaoItem(item);
        // The table price is proposed only while the item has none. A price already in the row
        // survives a change of product.
        if (item.valor == 0)
            item.valor = os::roundHalfAway(ObterPrecoTabelaVenda(item.produto, item.descricaoProduto,
                                                                 inteiroCampo(edttabela_preco_venda->text()),
                                                                 prod.field(8).asDouble(), QStringLiteral("Não")),
                                           2);
    };
    switch (coluna) {
    case ColProduto: {
        int codigo = produtoEscolhido;
        if (codigo <= 0 && parsis.UTILIZA_REFERENCIA()) {
            // A reference first (the user chooses among the products that
            // share it), then the text as a product code; the code path's
            // type and inactive checks apply to both.
            const ItemDaReferencia r = ItemPelaReferencia(tr, EmpresaAtual, texto);
            codigo = r.referenciaExiste ? r.codigo : inteiroCampo(texto);
        } else if (codigo <= 0) {
            codigo = inteiroCampo(texto);
        }
        if (!lerProduto(codigo)) {
            limparProduto();
            break;
        }
        // No value means the product is accepted, a text is the reason to show, and an empty text
        // refuses it without a message.
        const auto recusa = RecusaProdutoItem(true, prod.field(1).asString(), prod.field(5).asString(),
                                              prod.field(6).asString());
        if (recusa) {
            if (!recusa->isEmpty())
                MensagemAtencao(*recusa);
            limparProduto();
            break;
        }
        tomarProduto();
        break;
    }
    case ColCor: {
        // Where products have their own color table, the color must be linked to this product;
        // otherwise any registered color will do. An unknown one becomes 0, which shows as blank,
        // and a message appears only in the first case.
        const int cor = inteiroCampo(texto);
        const QVariant d =
            parsis.UTILIZA_TABELA_CORES_PRODUTO()
                ? lerValorFaccao(QStringLiteral("SELECT CO.DESCRICAO FROM PRODUTO_CORES PC JOIN CORES CO ON CO.EMPRESA = "
                                                "PC.EMPRESA AND CO.CADASTRO = PC.COR WHERE PC.EMPRESA = :E AND "
                                                "PC.PRODUTO = :P AND PC.COR = :C"),
                                 {{"E", EmpresaAtual}, {"P", item.produto}, {"C", cor}})
                : lerValorFaccao(QStringLiteral("SELECT DESCRICAO FROM CORES WHERE EMPRESA = :E AND CADASTRO = :C"),
                                 {{"E", EmpresaAtual}, {"C", cor}});
        if (!d.isValid() && parsis.UTILIZA_TABELA_CORES_PRODUTO() && cor > 0)
            MensagemAtencao(QStringLiteral("O Produto ") + item.descricaoProduto +
                            QStringLiteral(" não possui esta cor cadastrada em sua grade. \rImpossível utilizar esta Cor. "));
        item.cor = d.isValid() ? cor : 0;
        break;
    }
    case ColLote: {
        const int lote = inteiroCampo(texto);
        // Other kinds of lot are taken as typed. The checks below are for production lots alone.
        if (parsis.TIPO_LOTE() != QLatin1String("Lote Producao")) {
            item.lote = lote;
            break;
        }
        const bool produto = lerProduto(item.produto);
        const QVariant referencia =
            lerValorFaccao(QStringLiteral("SELECT REFERENCIA FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N"),
                           {{"E", EmpresaAtual}, {"N", lote}});
        // A production lot must exist, the product must control lots ("2"), and both must carry
        // the same reference: lot 45 made for reference A10 is refused on a product with reference
        // B20. Each failure sets the lot to 0, which makes loteAoSairPendente ask again on
        // leaving.
        if (!produto || !referencia.isValid()) {
            item.lote = 0;
        } else if (prod.field(7).asString() != QLatin1String("2")) {
            MensagemAtencao(QStringLiteral("O Produto ") + prod.field(1).asString() +
                            QStringLiteral(" não controla Lote. Verifique..."));
            item.lote = 0;
        } else if (referencia.toString() != prod.field(3).asString()) {
            MensagemAtencao(QStringLiteral("O Produto ") + prod.field(1).asString() + QStringLiteral(" possuí a referência ") +
                            prod.field(3).asString() + QStringLiteral("\rO Lote ") + QString::number(lote) +
                            QStringLiteral(" esta utilizando a Referência ") + referencia.toString() +
                            QStringLiteral(". Verifique..."));
        } else {
            item.lote = lote;
        }
        break;
    }
    case ColQuantidade:
    case ColValor: {
        const bool quantidade = coluna == ColQuantidade;
        // What does not read is told as read, with the column's title.
        const std::optional<double> lido =
            NumeroNaoNegativo(texto, RxDBGrid1->model()->headerData(coluna, Qt::Horizontal).toString(),
                              quantidade ? MensagemQuantidadeDigitadaItem : MensagemValorDigitadoItem);
        // Leaves before the common ending, so the item, its total and its mark stay untouched.
        // Repainting puts the earlier value back in the cell.
        if (!lido) {
            tr.commit();
            mostrarLinha(linha);
            return;
        }
        // A quantity keeps three decimals. A price is read with five, so the limits are tested on
        // what was typed, and it is rounded to two only after DecidirPrecoItem has answered.
        const std::optional<double> v = NumeroDigitadoItem(*lido, quantidade ? 3 : 5);
        if (quantidade) {
            item.quantidade = *v;
            break;
        }
        // Without a valid product there are no price limits to test, so the typed price is dropped
        // and the item keeps the one it had.
        if (!lerProduto(item.produto))
            break;
        PrecoItemEntrada e;
        e.digitado = *v;
        e.precoMinimo = prod.field(9).asDouble();
        e.precoMaximo = prod.field(10).asDouble();
        e.precoVenda = prod.field(8).asDouble();
        e.descricaoProduto = prod.field(1).asString();
        e.maximoZeroPergunta = true;
        // A price below the minimum needs the supervisor where the company
        // says so, as on every other sales document.
        e.utilizaSenhaPrecoMinimo = ParsisEmpresaAtual().UTILIZA_SENHA_PRECO_MINIMO();
        bool semSenha = false;
        const DialogosPreco dialogos{[](const QString& t) { return Confirmar(t); },
                                     [] { return SolicitarSenhaPrevencao(); },
                                     [](const QString& t) { MensagemAtencao(t); }};
        // No value means the price was not accepted, and the previous price stays. The questions,
        // the password and the messages reach the rule through dialogos.
        item.valor = DecidirPrecoItem(e, semSenha, dialogos).value_or(item.valor);
        item.valor = os::roundHalfAway(item.valor, 2);
        break;
    }
    case ColComissao: {
        bool ok = false;
        const double v = os::roundHalfAway(os::parseNumber(QStringLiteral("0") + texto.trimmed(), &ok), 2);
        if (!ok) {
            MensagemAtencao(QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique..."));
            item.comissao = 0;
            break;
        }
        // Checked against the representative on the screen and the nature in cab_. A percentage
        // that is refused, or that the user wants to type again, becomes 0 in the row.
        item.comissao = validarComissaoFaccao(inteiroCampo(edtrepresentante->text()), cab_.naturezaOperacao, v) ? v : 0;
        break;
    }
    default:
        break;
    }
    tr.commit();
    // Recalculated on every accepted path, whatever column changed: 1,333 at 2,50 is 3,3325 and
    // gives 3,33. The mark only makes the row pending; writing it is left to gravarLinha.
    item.total = os::roundHalfAway(item.quantidade * item.valor, 2);
    alterada_[linha] = true;
    mostrarLinha(linha);
}

// Asks about a missing lot as the cursor leaves that column. The question comes only for
// production lots, on a row with a product, without a lot, whose product controls lots. True means
// the user wants to type one and the cursor must go back; a no lets it go on.
bool Tfrmmov_pedido_venda_faccao::loteAoSairPendente(int linha)
{
    const ItemPedidoFaccao& item = itens[linha];
    if (ParsisEmpresaAtual().TIPO_LOTE() != QLatin1String("Lote Producao") || item.produto == 0 || item.lote > 0)
        return false;
    const QVariant controla =
        lerValorFaccao(QStringLiteral("SELECT CONTROLA_LOTE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"),
                       {{"E", EmpresaAtual}, {"C", item.produto}});
    if (controla.toString() != QLatin1String("2"))
        return false;
    return Confirmar(QStringLiteral("O Produto ") + item.descricaoProduto +
                     QStringLiteral(" controla Lote.\rDesejas Informar um Lote a este Produto ?"));
}

// Stores a marked row. True also covers having nothing to store: an index out of range, an
// unmarked row or an empty new one. After false the items may have been reloaded, so the caller
// must not go on using linha without checking it.
bool Tfrmmov_pedido_venda_faccao::gravarLinha(int linha)
{
    if (linha < 0 || linha >= static_cast<int>(itens.size()) || !alterada_[linha])
        return true;
    ItemPedidoFaccao& item = itens[linha];
    // Cleared before the save, because the messages, the reload and the row removal below can move
    // the cursor, and a row still marked would then be stored a second time.
    alterada_[linha] = false;
    if (item.novo && item.produto == 0 && item.quantidade == 0) {
        // An untouched new row is dropped.
        return true;
    }
    // The row may have been created under another number than the one the order finally got, so it
    // takes the current one just before it is written.
    item.numero = cab_.numero;
    const ResultadoItemFaccao r = GravarItemPedidoFaccao(dm->Interbase, item, ParametrosItemFaccaoAtual());
    if (!r.gravado && !r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    if (r.alterado) {
        // Changed or deleted by another station since it was shown: the stored order comes back.
        carregar(cab_.numero);
        return false;
    }
    if (r.descartado) {
        // Both lists and the grid lose the row together, or their indexes would no longer match.
        // carregando_ keeps the cursor change caused by removeRow from being handled as a row
        // being left.
        carregando_ = true;
        itens.erase(itens.begin() + linha);
        alterada_.erase(alterada_.begin() + linha);
        RxDBGrid1->removeRow(linha);
        carregando_ = false;
    } else {
        mostrarLinha(linha);
    }
    mostrarTotais();
    return r.gravado;
}

// Deletes a stored item after a confirmation; a row not stored yet is ignored. The state read
// earlier goes along, so that a change by another station is detected, and then the whole order is
// read again.
void Tfrmmov_pedido_venda_faccao::excluirLinha(int linha)
{
    if (linha < 0 || linha >= static_cast<int>(itens.size()) || itens[linha].novo)
        return;
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do Item do Pedido ?")))
        return;
    const ResultadoItemFaccao r = ExcluirItemPedidoFaccao(dm->Interbase, EmpresaAtual, cab_.numero, itens[linha].seq,
                                                         ParametrosItemFaccaoAtual(), itens[linha].lido.get());
    if (!r.gravado) {
        MensagemAtencao(r.mensagem);
        if (r.alterado)
            carregar(cab_.numero);
        return;
    }
    // The items are read back from the tables, which brings in the new totals too. The blank row
    // added next gives the cursor a place to go on typing.
    carregarItens();
    novaLinha();
    RxDBGrid1->setFocus();
}

// Opens the size grid and takes its quantities into the item. The sum of the sizes becomes the
// item's quantity, and the row is only marked: storing it follows the usual path of gravarLinha.
void Tfrmmov_pedido_venda_faccao::informarGrade(int linha)
{
    ItemPedidoFaccao& item = itens[linha];
    Tfrmmov_pedido_venda_grade_produto::Entrada e;
    e.grade = item.gradeProduto;
    e.numero = cab_.numero;
    e.seq = item.seq;
    e.produto = item.produto;
    e.referencia = item.referencia;
    e.descricaoProduto = item.descricaoProduto;
    e.descricaoCor = RxDBGrid1->item(linha, ColDescricaoCor) ? RxDBGrid1->item(linha, ColDescricaoCor)->text() : QString();
    NumeroDocumento = e.numero;
    SequenciaDocumento = e.seq;
    ProdutoAtual = e.produto;
    ReferenciaAtual = e.referencia;
    DescricaoCorAtual = e.descricaoCor;
    // Declared outside the block because the dialog is destroyed at the end of it. The result is
    // copied out first, and the previous screen is active again before the tables are read.
    std::optional<GradeConfirmada> grade;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_pedido_venda_grade_produto dialogo(e, this);
        ui::dialogService().execDialog(dialogo);
        grade = dialogo.resultado;
    }
    std::optional<ItemPedidoFaccao> guardado;
    if (!item.novo) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.start();
        guardado = LerItemPedidoFaccao(tr, EmpresaAtual, cab_.numero, item.seq);
        tr.commit();
    }
    // When the grid is closed without confirming, the item normally stays as it was. If a stored
    // item now has another product, say 12 instead of 10, the old sizes belong to the former
    // product, so sizes and quantity go to zero instead.
    const bool produtoTrocado = guardado && guardado->produto > 0 && guardado->produto != item.produto;
    if (!grade && !produtoTrocado)
        return;
    item.tamanhos = grade ? grade->quantidades : QuantidadesTamanho{};
    item.quantidade = grade ? grade->total : 0;
    // Set in both cases, also when the sizes were just emptied, so the item carries the new
    // quantities as decided.
    item.gradeConfirmada = true;
    item.total = os::roundHalfAway(item.quantidade * item.valor, 2);
    alterada_[linha] = true;
    mostrarLinha(linha);
}

// The F4 search of the grid. Each choice goes through itemDigitado, so it meets the same checks as
// a typed value, and closing a search without choosing changes nothing.
void Tfrmmov_pedido_venda_faccao::pesquisarItem(int linha, int coluna)
{
    ItemPedidoFaccao& item = itens[linha];
    const Parsis& parsis = ParsisEmpresaAtual();
    int codigo = 0;
    if (coluna == ColProduto) {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
        pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
        pedido.filtro.tipo = QStringLiteral("Produto");
        RespostaPesquisa resposta = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_produto"));
        // The product chosen is the one taken, by its code: never another that
        // shares its reference.
        if (resposta.escolheu() && resposta.codigo > 0)
            itemDigitado(linha, ColProduto, QString::number(resposta.codigo), resposta.codigo);
    } else if (coluna == ColCor) {
        // With a color table per product, only the list of this product is offered, matching the
        // check that itemDigitado makes on the color.
        if (parsis.UTILIZA_TABELA_CORES_PRODUTO()) {
            RestaurarTelaAtiva restaurar{windowTitle()};
            Tfrmcons_produto_cores cores(item.produto, this);
            ui::dialogService().execDialog(cores);
            if (cores.codigo != 0)
                itemDigitado(linha, ColCor, QString::number(cores.codigo));
        } else if (pesquisar(QStringLiteral("Tfrmcons_cores"), QStringLiteral("IDXDESCRICAO_COR"),
                             QStringLiteral("IDXDESCRICAO_COR"), QStringLiteral("n"), QString(), 0, codigo)) {
            itemDigitado(linha, ColCor, QString::number(codigo));
        }
    } else if (coluna == ColLote && parsis.TIPO_LOTE() == QLatin1String("Lote Producao")) {
        RespostaPesquisa resposta;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            // Searches by the item's reference, because itemDigitado refuses a lot whose reference
            // differs from the product's.
            resposta = pedidovenda::PesquisarLoteProducao(item.referencia);
        }
        if (resposta.escolheu())
            itemDigitado(linha, ColLote, QString::number(resposta.codigo));
    }
}

// Moves through the row with Enter. From the product it goes to the color, past the description
// and the unit, and from the commission it reaches the total and so continues on the next row.
void Tfrmmov_pedido_venda_faccao::enterNaGrade()
{
    const int linha = RxDBGrid1->currentRow(), coluna = RxDBGrid1->currentColumn();
    if (coluna == ColCor && linha >= 0) {
        // Enter on the color of a row without a product ends the typing of items and goes on to
        // the gross weight.
        if (itens[linha].produto == 0) {
            edtpeso_bruto->setFocus();
            return;
        }
        if (ParsisEmpresaAtual().UTILIZA_GRADE_PRODUTO())
            informarGrade(linha);
    }
    int proxima = coluna + 1;
    while (colunaPassada(proxima))
        ++proxima;
    if (proxima >= ColTotal)
        irProximaLinha(linha);
    else
        RxDBGrid1->setCurrentCell(linha, proxima);
}

// Sees the events of the number, date, remarks and grid fields before they do. Returning true
// keeps the event from the widget; whatever is not decided here goes on to the base class.
bool Tfrmmov_pedido_venda_faccao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtnumero && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut))
        numeroFocado(evento->type() == QEvent::FocusIn);
    if (objeto == meobservacao && evento->type() == QEvent::FocusIn && ui::focusMovedByUser(evento))
        // Entering the remarks goes on after their last character.
        meobservacao->moveCursor(QTextCursor::End);
    if (objeto == RxDBGrid1 && evento->type() == QEvent::FocusIn && ModoRegistro != 0) {
        // The items need a stored order: entering the grid saves it.
        if (!gravar(false))
            return true;
        if (itens.empty())
            novaLinha();
    }
    if (objeto == RxDBGrid1 && evento->type() == QEvent::FocusIn && itens.empty() && ModoRegistro == 0)
        novaLinha();
    if ((objeto == edtdata_emissao || objeto == edtprevisao_entrega) && evento->type() == QEvent::FocusIn &&
        !dataCampo(edtdata_emissao).isValid())
        edtdata_emissao->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (objeto == RxDBGrid1) {
            const int linha = RxDBGrid1->currentRow(), coluna = RxDBGrid1->currentColumn();
            // On the last row the table's own handling would stay where it is. irProximaLinha
            // stores that row and opens a new one instead.
            if (tecla->key() == Qt::Key_Down && tecla->modifiers() == Qt::NoModifier) {
                irProximaLinha(linha);
                return true;
            }
            // Left steps back over the columns the cursor passes by.
            if (tecla->key() == Qt::Key_Left && tecla->modifiers() == Qt::NoModifier &&
                (coluna == ColCor || coluna == ColLote || coluna == ColValor)) {
                RxDBGrid1->setCurrentCell(linha, coluna == ColCor ? ColProduto : coluna == ColLote ? ColCor : ColLote);
                return true;
            }
            // Up from the product of the first row leaves the grid for the expenses field. The
            // test also accepts -1, which is the current row of an empty grid.
            if (tecla->key() == Qt::Key_Up && linha <= 0 && coluna == ColProduto) {
                edtdespesa->setFocus();
                return true;
            }
            // Delete removes the stored item after its question. With Ctrl held nothing is
            // deleted, but the key is still consumed and does not reach the table.
            if (tecla->key() == Qt::Key_Delete) {
                if (!(tecla->modifiers() & Qt::ControlModifier))
                    excluirLinha(linha);
                return true;
            }
            // Opens the register that belongs to the column. In the other columns the key is
            // consumed without effect.
            if (tecla->key() == Qt::Key_F3) {
                if (coluna == ColProduto)
                    abrirRegistro(QStringLiteral("Tfrmcad_produto"));
                else if (coluna == ColCor)
                    abrirRegistro(QStringLiteral("Tfrmcad_cores"));
                else if (coluna == ColLote)
                    abrirRegistro(QStringLiteral("Tfrmmov_programacao_lote"));
                return true;
            }
            if (tecla->key() == Qt::Key_F4 && linha >= 0) {
                pesquisarItem(linha, coluna);
                return true;
            }
        }
        // Remarks are typed in capitals: a lowercase letter is replaced by its capital at the
        // cursor, and the original key is consumed so it is not inserted as well. Digits, signs,
        // control keys and letters already in capitals take the normal path.
        if (objeto == meobservacao && !tecla->text().isEmpty() && tecla->text().at(0).isLetter() &&
            tecla->text() != tecla->text().toUpper()) {
            meobservacao->insertPlainText(tecla->text().toUpper());
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
