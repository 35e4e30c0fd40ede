/*
 * Lists a representative's internal controls with their commissions and credits an amount against
 * the marked ones. Filtering reads them into lista_ and copies them to the memory table tbtemp,
 * which feeds the grid and holds the marks; both must keep the same order, because rows are
 * matched by position. Saving builds a request from the two, simulates it to announce any excess
 * and, once confirmed, pays, stores the histories and opens the payables screen. Other screens
 * receive document, supplier and customer through globals, which must be set before they open.
 */
#include "commercial/umov_pagamento_comissao_representante.h"
#include "platform/ui/screen.h"

#include "commercial/campos_comissao.h"
#include "commercial/ucons_venda_posicao_global.h"
#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"
#include "frames/uprogresso.h"
#include "parties/campos_parte.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Filtrando = QStringLiteral("Filtrando os Dados. Aguarde...");
const QString MensagemRepresentante = QStringLiteral("Representante não Informado ou Inexistente. Verifique...");
const QString MensagemFornecedor =
    QStringLiteral("O Representante não possuí nenhum Fornecedor Cadastrado. Verifique...");

} // namespace

// The transaction and the memory table come before the widgets, because the representative field
// keeps a pointer to the first and the grid is bound to the second. Actions are connected last,
// when the widgets they use exist.
Tfrmmov_pagamento_comissao_representante::Tfrmmov_pagamento_comissao_representante(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_pagamento_comissao_representante"), parent)
{
    setWindowTitle(QStringLiteral("Rotina do Pagamento da Comissão dos Representantes..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    trgeral_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tbtemp = std::make_unique<db::MemoryTable>();
    // btnfiltrarClick fills the fields by position, so these thirteen and its list of values must
    // keep the same order. MARCA is the tick the user sees; REGISTRO_SELECIONADO, "2" when marked,
    // is what the payment reads. That field, CLIENTE and ORDEM_COMPRA have no grid column.
    tbtemp->addField(QStringLiteral("MARCA"), db::FieldType::VarChar, 1);
    tbtemp->addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("NUMERO_PEDIDO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    tbtemp->addField(QStringLiteral("CLIENTE"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("NOME_CLIENTE"), db::FieldType::VarChar, 70);
    tbtemp->addField(QStringLiteral("ORDEM_COMPRA"), db::FieldType::VarChar, 15);
    tbtemp->addField(QStringLiteral("QUANTIDADE"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("VALOR_COMISSAO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("VALOR_PAGO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("SALDO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("REGISTRO_SELECIONADO"), db::FieldType::VarChar, 1);
    tbtemp->open();

    auto* raiz = new QVBoxLayout(this);
    representante = new CampoCodigoRelatorio(cadastros::representanteVenda(), this);
    // A borrowed pointer: trgeral_ remains the owner and must exist for as long as the field makes
    // queries.
    representante->transacao = trgeral_.get();
    representante->tituloTela = windowTitle();
    representante->criarControles(this, QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                  QStringLiteral("Representante"), QStringLiteral("Razão Social / Nome do Representante"));
    representante->edit->setMaximumWidth(90);
    auto* linha = new QHBoxLayout;
    linha->addWidget(representante->rotulo);
    linha->addWidget(representante->edit);
    linha->addWidget(representante->botao);
    linha->addWidget(representante->rotuloNome);
    linha->addWidget(representante->nome, 1);
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    linha->addWidget(btnfiltrar);
    raiz->addLayout(linha);

    raiz->addWidget(new QLabel(QStringLiteral("Lista dos Controles Internos Faturados"), this));
    const QString v2 = QStringLiteral(",0.00");
    dbcontrole_interno = CriarGradeConsultaCommercial(
        this, QStringLiteral("dbcontrole_interno"), *tbtemp,
        {{QStringLiteral("MARCA"), QStringLiteral(" "), QStringLiteral("24")},
         {QStringLiteral("NUMERO"), QStringLiteral("Número"), QStringLiteral("70")},
         {QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Nº Pedido"), QStringLiteral("70")},
         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), QStringLiteral("85")},
         {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Nome do Cliente"), QStringLiteral("330")},
         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), QStringLiteral("80"), QStringLiteral(",0")},
         {QStringLiteral("TOTAL"), QStringLiteral("Total"), QStringLiteral("100"), v2},
         {QStringLiteral("VALOR_COMISSAO"), QStringLiteral("Comissão"), QStringLiteral("100"), v2},
         {QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), QStringLiteral("100"), v2},
         {QStringLiteral("SALDO"), QStringLiteral("Saldo"), QStringLiteral("100"), v2}});
    dbcontrole_interno->installEventFilter(this);
    raiz->addWidget(dbcontrole_interno, 1);

    auto* totais = new QGridLayout;
    edttotal = comissao::ValorLeitura(this, QStringLiteral("edttotal"));
    edttotal_comissao = comissao::ValorLeitura(this, QStringLiteral("edttotal_comissao"));
    edtsaldo = comissao::ValorLeitura(this, QStringLiteral("edtsaldo"));
    totais->addWidget(new QLabel(QStringLiteral("Total das Vendas ==>"), this), 0, 0);
    totais->addWidget(edttotal, 0, 1);
    totais->addWidget(new QLabel(QStringLiteral("Total da Comissão ==>"), this), 0, 2);
    totais->addWidget(edttotal_comissao, 0, 3);
    totais->addWidget(new QLabel(QStringLiteral("Saldo ==>"), this), 0, 4);
    totais->addWidget(edtsaldo, 0, 5);
    edtvalor_a_pagar = new QLineEdit(this);
    edtvalor_a_pagar->setObjectName(QStringLiteral("edtvalor_a_pagar"));
    edtvalor_a_pagar->setAlignment(Qt::AlignRight);
    edtvalor_a_pagar->setMaximumWidth(130);
    ui::takesTypedNumber(edtvalor_a_pagar, QStringLiteral("Valor a Pagar"));
    edtobservacao = new QLineEdit(this);
    edtobservacao->setObjectName(QStringLiteral("edtobservacao"));
    edtobservacao->setMaxLength(50);
    // Turns the remark into capitals while it is typed. setText sends the cursor to the end, so
    // its position is saved and restored: a "b" typed between the letters of "AC" gives "ABC" with
    // the cursor still after the B. setText does not emit textEdited, so the handler does not call
    // itself.
    connect(edtobservacao, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int p = edtobservacao->cursorPosition();
        edtobservacao->setText(t.toUpper());
        edtobservacao->setCursorPosition(p);
    });
    // Rewrites the amount with two decimals when editing ends. This is for display; btnGravarClick
    // reads and rounds the number again.
    connect(edtvalor_a_pagar, &QLineEdit::editingFinished, this, [this] {
        edtvalor_a_pagar->setText(os::formatNumber(ui::typedNumber(edtvalor_a_pagar), 2));
    });
    totais->addWidget(new QLabel(QStringLiteral("Observação"), this), 1, 0);
    totais->addWidget(edtobservacao, 1, 1, 1, 3);
    totais->addWidget(new QLabel(QStringLiteral("Valor a Pagar"), this), 1, 4);
    totais->addWidget(edtvalor_a_pagar, 1, 5);
    raiz->addLayout(totais);

    const auto botoes =
        BarraBotoesCommercial(this, raiz, {{"Gravar", "btnGravar"}, {"&Limpar", "btnlimpar"}, {"&Sair", "btnSair"}});
    // The indexes follow the order of the buttons in the list just above.
    btnGravar = botoes[0];
    btnlimpar = botoes[1];
    btnSair = botoes[2];
    // The remark, then the amount, then "Gravar".
    setTabOrder(dbcontrole_interno, edtobservacao);
    setTabOrder(edtobservacao, edtvalor_a_pagar);
    setTabOrder(edtvalor_a_pagar, btnGravar);

    connect(representante->botao, &QToolButton::clicked, this, [this] { representante->pesquisar(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { representante->pesquisar(); }, false, representante->edit});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { representante->abrirCadastro(); }, false, representante->edit});
    // Both read the representative and the fields typed: the field being typed
    // in is left first, and a code its rule refuses stops them there.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { btnfiltrarClick(); }, btnfiltrar, 0, false, true, {}});
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, 0, false, true, {}});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(dbcontrole_interno, &QTableView::clicked, this, [this] { marcarLinha(); });
    connect(dbcontrole_interno, &QTableView::doubleClicked, this, [this] { abrirHistorico(); });
    AoEnterNoCampo(this, dbcontrole_interno, [this] { abrirHistorico(); });
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1100, 620);
}

// Defined here, where the types held by the owning pointers are complete, as deleting them
// requires.
Tfrmmov_pagamento_comissao_representante::~Tfrmmov_pagamento_comissao_representante() = default;

void Tfrmmov_pagamento_comissao_representante::screenShown()
{
    // Showing the screen starts it like "Limpar": no rows, a zero amount and the cursor on the
    // representative.
    btnlimparClick();
}

bool Tfrmmov_pagamento_comissao_representante::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbcontrole_interno && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        // Ctrl+Delete is consumed here and does not reach the grid; a row removed from tbtemp
        // alone would break its match with lista_.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        // Space marks or unmarks as a click does, and returning true keeps the grid from handling
        // the key as well.
        if (k->key() == Qt::Key_Space) {
            marcarLinha();
            return true;
        }
        // Going up from the first row, or with no current row (index -1), returns to the
        // representative; from lower rows the key moves within the grid as usual.
        if (k->key() == Qt::Key_Up && dbcontrole_interno->currentIndex().row() <= 0) {
            representante->edit->setFocus();
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// tbtemp and lista_ are emptied together because they must match row by row. It is also the last
// step of a payment: with lista_ empty, btnGravarClick refuses to run again until a new filter.
void Tfrmmov_pagamento_comissao_representante::btnlimparClick()
{
    tbtemp->emptyTable();
    lista_.clear();
    representante->limpar();
    for (QLineEdit* e : {edtobservacao, edttotal, edttotal_comissao, edtsaldo})
        e->clear();
    // A formatted zero rather than an empty field; btnGravarClick refuses it until an amount is
    // typed.
    edtvalor_a_pagar->setText(os::formatNumber(0, 2));
    representante->edit->setFocus();
}

// Reads the typed representative for filtering and for saving. If it is not found, or its supplier
// does not exist, the user is told, the cursor returns to the code and the result is empty, so
// callers only have to return.
std::optional<RepresentantePagamentoComissao> Tfrmmov_pagamento_comissao_representante::representanteValido()
{
    trgeral_->ensureActive();
    const auto r = LerRepresentanteComissao(*trgeral_, EmpresaAtual, representante->valor());
    if (!r) {
        MensagemAtencao(MensagemRepresentante);
        representante->edit->setFocus();
        return std::nullopt;
    }
    // The commission is credited to the supplier tied to the representative, so without one not
    // even the list is shown.
    if (!r->fornecedorExiste) {
        MensagemAtencao(MensagemFornecedor);
        representante->edit->setFocus();
        return std::nullopt;
    }
    return r;
}

void Tfrmmov_pagamento_comissao_representante::btnfiltrarClick()
{
    TituloTelaAtiva = windowTitle();
    const auto r = representanteValido();
    if (!r)
        return;
    // Created after the validation, so the wait notice does not overlap its messages; it lasts
    // until the method returns.
    EscopoProgresso progresso(Filtrando);
    TipoDocumento = QStringLiteral("CR");
    FornecedorAtual = r->fornecedor;
    SerieDocumento = QStringLiteral("1");
    trgeral_->ensureActive();
    lista_ = ListarControlesComissao(*trgeral_, EmpresaAtual, r->codigo, r->fornecedor);
    // The rows are already copied into lista_, so the transaction can end here; the grid works
    // from memory.
    trgeral_->commit();
    tbtemp->emptyTable();
    // Rows start out marked, with the tick and the "2". They are appended in the order of lista_,
    // which makes grid row n the element n of the list.
    for (const ControleComissao& c : lista_)
        tbtemp->appendRecord({QStringLiteral("✔"), c.numero, c.numeroPedido, c.emissao, c.cliente, c.nomeCliente,
                              c.ordemCompra, c.quantidade, c.total, c.comissao, c.pago, c.saldo(), QStringLiteral("2")});
    tbtemp->first();
    atualizarTotais();
    edtobservacao->setFocus();
}

// Adds up lista_, not the marks: balances of 100 and 50 show 150 even after one of them is
// unmarked. That is why marcarLinha does not call it.
void Tfrmmov_pagamento_comissao_representante::atualizarTotais()
{
    double total = 0, comissao = 0, saldo = 0;
    for (const ControleComissao& c : lista_) {
        total += c.total;
        comissao += c.comissao;
        saldo += c.saldo();
    }
    edttotal->setText(os::formatNumber(total, 2));
    edttotal_comissao->setText(os::formatNumber(comissao, 2));
    edtsaldo->setText(os::formatNumber(saldo, 2));
}

// Switches the mark of the current row. Marks exist only in tbtemp, so a new filter, which refills
// the table, sets them all again.
void Tfrmmov_pagamento_comissao_representante::marcarLinha()
{
    const int linha = dbcontrole_interno->currentIndex().row();
    // currentIndex() gives row -1 when nothing is selected. Rows without a positive number are not
    // documents that can be marked.
    if (linha < 0 || linha >= lista_.size() || lista_[linha].numero <= 0)
        return;
    // Brings the table to the grid's row by counting: row 2 takes first() and two calls of next().
    tbtemp->first();
    for (int i = 0; i < linha; ++i)
        tbtemp->next();
    const bool marcado = tbtemp->field(QStringLiteral("REGISTRO_SELECIONADO")).asString() == QLatin1String("2");
    // Both fields change in a single edit, so the tick shown and the value the payment reads stay
    // in agreement.
    tbtemp->edit();
    tbtemp->field(QStringLiteral("REGISTRO_SELECIONADO")).setString(marcado ? QString() : QStringLiteral("2"));
    tbtemp->field(QStringLiteral("MARCA")).setString(marcado ? QString() : QStringLiteral("✔"));
    tbtemp->post();
}

void Tfrmmov_pagamento_comissao_representante::abrirHistorico()
{
    const int linha = dbcontrole_interno->currentIndex().row();
    if (lista_.isEmpty() || linha < 0 || linha >= lista_.size()) {
        MensagemAtencao(QStringLiteral("Não Existem dados a serem exibidos. Verifique..."));
        return;
    }
    // The history screen opens without arguments, so the document and its customer are left in the
    // globals beforehand.
    NumeroDocumento = lista_[linha].numero;
    ClienteAtual = lista_[linha].cliente;
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente_controle_interno"), nullptr, true);
}

// Checks first, then request, simulation, question and payment. Any return before
// PagarComissaoControles leaves the form filled and nothing paid, so the user can correct and try
// again.
void Tfrmmov_pagamento_comissao_representante::btnGravarClick()
{
    TituloTelaAtiva = windowTitle();
    if (lista_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem Controles Internos do Representante a serem Creditados. Verifique..."));
        return;
    }
    const auto r = representanteValido();
    if (!r)
        return;
    // Rounded before the test, so 0.004 becomes 0 and is refused, while 10.126 is paid as 10.13.
    const double valor = os::roundHalfAway(ui::typedNumber(edtvalor_a_pagar), 2);
    if (!(valor > 0)) {
        MensagemAtencao(QStringLiteral("Informe o Valor que será Pago ao Representante"));
        edtvalor_a_pagar->setFocus();
        return;
    }
    PedidoPagamentoComissao p;
    p.empresa = EmpresaAtual;
    p.representante = r->codigo;
    p.fornecedor = r->fornecedor;
    p.nomeFornecedor = r->nomeFornecedor;
    p.planoContas = ParsisEmpresaAtual().texto(parsis::Coluna::PLANO_CONTAS_REPRESENTANTE);
    p.valor = valor;
    p.observacao = edtobservacao->text();
    p.hoje = HojeEstacao();
    // Keeps hours and minutes only: 09:05:40 becomes "09:05".
    p.hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
    tbtemp->first();
    // Walks lista_ and tbtemp in step: the mark belongs to the document only because both have the
    // same order, so next() must run once for each element. Unmarked documents are sent too, with
    // the flag false.
    for (const ControleComissao& c : lista_) {
        p.documentos << PedidoPagamentoComissao::Documento{
            c.numero, c.numeroPedido, tbtemp->field(QStringLiteral("REGISTRO_SELECIONADO")).asString() == QLatin1String("2")};
        tbtemp->next();
    }
    // What would find no balance is told before anything is written.
    const DistribuicaoComissao simulada = SimularPagamentoComissao(lista_, p.documentos, valor);
    // A warning, not a refusal: with marked balances of 100 and 50 and an amount of 180, it
    // announces 30, and the user may still confirm below.
    if (simulada.sobra > 0)
        MensagemAtencao(QStringLiteral("O Valor de R$ ") + os::formatNumber(simulada.sobra, 2) +
                        QStringLiteral(" não será utilizado: ultrapassa o Saldo dos Controles Internos marcados."));
    if (!Confirmar(QStringLiteral("Desejas Realmente Creditar a Comissão do Representante ") + r->nome + QStringLiteral(" ?")))
        return;
    ResultadoPagamentoComissao resultado;
    {
        // The inner block removes the wait notice before the histories are stored and the payables
        // screen opens.
        EscopoProgresso progresso(Filtrando);
        TipoDocumento = QStringLiteral("CR");
        FornecedorAtual = r->fornecedor;
        SerieDocumento = QStringLiteral("1");
        // If this throws, no history is stored, the payables screen does not open and the form
        // keeps its data, because clearing comes last.
        resultado = PagarComissaoControles(dm->Interbase, p);
    }
    GravarHistoricosComissao(resultado.historicos);
    // Set again right before the payables screen opens, so that it finds this supplier whatever
    // the calls in between left in the global.
    FornecedorAtual = r->fornecedor;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_contas_pagar"), nullptr, true);
    }
    btnlimparClick();
}
