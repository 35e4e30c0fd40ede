/*
 * Builds and drives the account statement that concrete screens extend. Leaving the account field,
 * stepping, searching and showing the screen lead to carregarConta, which looks the account up,
 * reopens its lines in the grid, computes the figures and then calls the contaCarregada hook.
 * Stepping and the detail views start from the code typed in the field, while the grid and the
 * figures belong to conta_, the account last loaded. The reads here share the transaction trconta,
 * which is made active before use and committed when the screen closes.
 */
#include "treasury/extrato_conta.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "treasury/campos_tesouraria.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QString FormatarValorExtrato(double valor) { return os::formatNumber(valor, 2); }

namespace {

// Makes one figure of the panel: bold, right-aligned, and filled by the program. It takes no
// focus, so Tab passes over it.
QLineEdit* figuraExtrato(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setMaximumWidth(150);
    return e;
}


} // namespace

// Lays the screen out from top to bottom: account row, the derived screen's own area, figures,
// grid and footer. No account is loaded here; that waits for screenShown, so a derived constructor
// can still add its entries or call mostrarSoDinheiro first.
TfrmExtratoContaBase::TfrmExtratoContaBase(const QString& nomeFormulario, const QString& titulo,
                                           DinheiroPainel dinheiro, const QString& seta, QWidget* parent)
    : ui::Screen(nomeFormulario, parent), dinheiro_(dinheiro)
{
    setWindowTitle(titulo);
    TituloTelaAtiva = titulo;
    AbrirParametrosEmpresa();
    // The query works on this transaction, so the transaction is created first; the member order
    // in the class also destroys the query before it. The query has no SQL until carregarConta
    // sets it.
    trconta = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    qrit_conta = std::make_unique<db::Query>(*trconta, QString());

    auto* raiz = new QVBoxLayout(this);
    auto* linhaConta = new QHBoxLayout;
    edtcadastro = new QLineEdit(this);
    edtcadastro->setObjectName(QStringLiteral("edtcadastro"));
    edtcadastro->setAlignment(Qt::AlignRight);
    edtcadastro->setMaximumWidth(90);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setReadOnly(true);
    edtdescricao->setFocusPolicy(Qt::NoFocus);
    auto* btnConsulta = BotaoPassoTesouraria(this, "btnConsultaConta", QStringLiteral("..."));
    btnAnterior = BotaoPassoTesouraria(this, "btnAnterior", QStringLiteral("<"));
    btnProcurar = BotaoPassoTesouraria(this, "btnProcurar", QStringLiteral("="));
    btnProximo = BotaoPassoTesouraria(this, "btnProximo", QStringLiteral(">"));
    linhaConta->addWidget(new QLabel(QStringLiteral("Conta"), this));
    linhaConta->addWidget(edtcadastro);
    linhaConta->addWidget(btnConsulta);
    linhaConta->addWidget(btnAnterior);
    linhaConta->addWidget(btnProcurar);
    linhaConta->addWidget(btnProximo);
    linhaConta->addWidget(new QLabel(QStringLiteral("Descrição da Conta Corrente / Caixa"), this));
    linhaConta->addWidget(edtdescricao, 1);
    raiz->addLayout(linhaConta);

    // Left empty here; derived screens fill it through areaPropria().
    area_ = new QVBoxLayout;
    raiz->addLayout(area_);

    auto* meio = new QHBoxLayout;
    auto* grade = new QGridLayout;
    edtsaldo_atual = figuraExtrato(this, "edtsaldo_atual");
    edttotal_dinheiro = figuraExtrato(this, "edttotal_dinheiro");
    edttotal_cheque_recebido = figuraExtrato(this, "edttotal_cheque_recebido");
    edtdeposito_vinculado = figuraExtrato(this, "edtdeposito_vinculado");
    edtcheque_nao_compensado = figuraExtrato(this, "edtcheque_nao_compensado");
    edtprogramacao_pagamento = figuraExtrato(this, "edtprogramacao_pagamento");
    edtsaldo_disponivel = figuraExtrato(this, "edtsaldo_disponivel");
    // The class name is copied into a QString that the click handler keeps by value, since the
    // handler runs long after this lambda has returned. With NoFocus a click leaves the focus in
    // the account field, so its leave rule does not run before the view opens.
    const auto botaoVisao = [this](const char* nome, const char* classe) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(30);
        const QString c = QString::fromLatin1(classe);
        connect(b, &QPushButton::clicked, this, [this, c] { abrirVisao(c); });
        return b;
    };
    btncheque_recebido = botaoVisao("btncheque_recebido", "Tfrmcons_extrato_bancario_cheque_recebido");
    btndeposito_vinculado = botaoVisao("btndeposito_vinculado", "Tfrmcons_extrato_bancario_deposito_vinculado");
    btncheque_nao_compensado =
        botaoVisao("btncheque_nao_compensado", "Tfrmcons_extrato_bancario_cheque_nao_compensado");
    btnprogramacao_pagamento = botaoVisao("btnprogramacao_pagamento",
                                          "Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar");
    // The order of these rows matters: the loop below decides by position which of them
    // mostrarSoDinheiro hides. A row without a detail view has a null button.
    const struct {
        QString rotulo;
        QLineEdit* campo;
        QPushButton* botao;
    } linhas[] = {
        {QStringLiteral("Saldo Atual ") + seta, edtsaldo_atual, nullptr},
        {QStringLiteral("Total em Dinheiro ") + seta, edttotal_dinheiro, nullptr},
        {QStringLiteral("Total em Cheques Pré  ") + seta, edttotal_cheque_recebido, btncheque_recebido},
        {QStringLiteral("Cheques Vinculados ") + seta, edtdeposito_vinculado, btndeposito_vinculado},
        {QStringLiteral("Cheques não Compensados ") + seta, edtcheque_nao_compensado, btncheque_nao_compensado},
        {QStringLiteral("Programação de Pagamentos ") + seta, edtprogramacao_pagamento, btnprogramacao_pagamento},
        {QStringLiteral("Saldo Disponível ") + seta, edtsaldo_disponivel, nullptr},
    };
    int r = 0;
    for (const auto& l : linhas) {
        auto* rotulo = new QLabel(l.rotulo, this);
        grade->addWidget(rotulo, r, 0, Qt::AlignRight);
        grade->addWidget(l.campo, r, 1);
        if (l.botao)
            grade->addWidget(l.botao, r, 2);
        // Rows 0 to 2 (balance, cash, cheques held) stay in the reduced panel; rows 3 to 6 are
        // collected for hiding. The last of them adds a null button to the list, which
        // mostrarSoDinheiro has to skip.
        if (r >= 3)
            alemDoDinheiro_ << rotulo << l.campo << l.botao;
        ++r;
    }
    meio->addLayout(grade);
    meio->addStretch();
    raiz->addLayout(meio);

    dbconta = new QTableView(this);
    dbconta->setObjectName(QStringLiteral("dbconta"));
    dbconta->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbconta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(dbconta, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    rodape->addWidget(btnSair);
    raiz->addLayout(rodape);
    resize(1000, 640);

    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // editingFinished comes on Enter as well as on loss of focus, so the account may be read again
    // without its code having changed.
    connect(edtcadastro, &QLineEdit::editingFinished, this, [this] { saiuConta(); });
    connect(btnConsulta, &QToolButton::clicked, this, [this] { pesquisarConta(); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { anterior(); });
    connect(btnProcurar, &QToolButton::clicked, this, [this] { procurar(); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { proximo(); });
    DeclararHistoricoClienteTesouraria(*this);
    // The keys run the same methods as the buttons: F7 steps back, F8 forward, F9 looks up the
    // typed code and F4 opens the search.
    declareAction(QStringLiteral("anterior"), {[this](ui::Trigger) { anterior(); }, nullptr, Qt::Key_F7});
    declareAction(QStringLiteral("proximo"), {[this](ui::Trigger) { proximo(); }, nullptr, Qt::Key_F8});
    declareAction(QStringLiteral("procurar"), {[this](ui::Trigger) { procurar(); }, nullptr, Qt::Key_F9});
    declareAction(QStringLiteral("pesquisar"),
                  {[this](ui::Trigger) { pesquisarConta(); }, nullptr, Qt::Key_F4, false, false, edtcadastro});
    DeclararCadastroContaTesouraria(*this, edtcadastro);
}

TfrmExtratoContaBase::~TfrmExtratoContaBase()
{
    // The account field loses its focus as the children go, after the
    // datasets: its leave rule must not run then.
    edtcadastro->blockSignals(true);
}

// The leading "0" makes an empty field read as 0 and leaves a number as it is: "12" becomes "012",
// which is 12. Text that is no number, or a negative one such as "-5" (read as "0-5"), fails to
// convert and also gives 0.
int TfrmExtratoContaBase::codigoDigitado() const
{
    return (QStringLiteral("0") + edtcadastro->text().trimmed()).toInt();
}

// An unknown code does not keep the previous account: conta_ becomes 0, the code and description
// are emptied, and the lines and figures are read for account 0. The steps build on each other,
// since the lines and the panel both use the conta_ set first.
void TfrmExtratoContaBase::carregarConta(int codigo)
{
    trconta->ensureActive();
    db::Query c(*trconta, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA "
                                         "AND CADASTRO = :CADASTRO"));
    c.setInt("EMPRESA", EmpresaAtual);
    c.setInt("CADASTRO", codigo);
    c.open();
    conta_ = c.isEmpty() ? 0 : codigo;
    edtcadastro->setText(c.isEmpty() ? QString() : QString::number(codigo));
    edtdescricao->setText(c.isEmpty() ? QString() : c.field("DESCRICAO").asString());

    // The query is reused from load to load, so it is closed before it gets its new text and
    // parameters.
    qrit_conta->close();
    qrit_conta->setSql(QStringLiteral("SELECT EMPRESA, CONTA, NUMERO, DATA, HISTORICO, REFERENCIA, DEBITO, CREDITO, "
                                      "SALDO FROM IT_CONTA WHERE EMPRESA = :EMPRESA AND CONTA = :CONTA "
                                      "ORDER BY %1NUMERO DESC")
                          .arg(soDinheiro_ ? QString() : QStringLiteral("DATA DESC, ")));
    qrit_conta->setInt("EMPRESA", EmpresaAtual);
    qrit_conta->setInt("CONTA", conta_);
    qrit_conta->open();
    auto* modelo = new ui::DataTableModel(*qrit_conta, dbconta);
    modelo->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                        {QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 330},
                        {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 200},
                        {QStringLiteral("DEBITO"), QStringLiteral("Débito"), 100, {}, QStringLiteral(",0.00")},
                        {QStringLiteral("CREDITO"), QStringLiteral("Crédito"), 100, {}, QStringLiteral(",0.00")},
                        {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 110, {}, QStringLiteral(",0.00")}});
    // A reversal stands out in red.
    modelo->setRowForeground([modelo](int linha) {
        // Compares the first seven characters, capital included, so "Estorno 4501" turns red and
        // "estorno 4501" does not. An invalid QColor leaves the row in its normal colour.
        return modelo->value(linha, QStringLiteral("HISTORICO")).toString().left(7) == QLatin1String("Estorno")
                   ? QColor(255, 0, 0)
                   : QColor();
    });
    // The view moves to the new model before the old one is deleted. setModel does not delete the
    // model it replaces, so without the delete below old models would pile up as children of the
    // grid until the screen goes.
    dbconta->setModel(modelo);
    modelo->setupView(dbconta);
    delete modelo_;
    modelo_ = modelo;

    // The hook comes last so that an override finds conta_, the lines and painel_ already renewed.
    painel_ = CalcularPainelConta(*trconta, conta_, dinheiro_);
    mostrarPainel();
    contaCarregada();
}

// Sets the line order for the next load and does not reload by itself, so it belongs before the
// account is loaded.
void TfrmExtratoContaBase::mostrarSoDinheiro()
{
    soDinheiro_ = true;
    for (QWidget* w : std::as_const(alemDoDinheiro_))
        if (w)
            w->hide();
}

void TfrmExtratoContaBase::mostrarPainel()
{
    edtsaldo_atual->setText(FormatarValorExtrato(painel_.saldoAtual));
    edttotal_dinheiro->setText(FormatarValorExtrato(painel_.totalDinheiro));
    edttotal_cheque_recebido->setText(FormatarValorExtrato(painel_.chequesPre));
    edtdeposito_vinculado->setText(FormatarValorExtrato(painel_.chequesVinculados));
    edtcheque_nao_compensado->setText(FormatarValorExtrato(painel_.chequesNaoCompensados));
    edtprogramacao_pagamento->setText(FormatarValorExtrato(painel_.programacaoPagamentos));
    edtsaldo_disponivel->setText(FormatarValorExtrato(painel_.saldoDisponivel));
}

// Changes the text of three fields and leaves painel_ and the other figures alone. The next
// carregarConta puts the account's own figures back.
void TfrmExtratoContaBase::mostrarFiguras(double saldoAtual, double totalDinheiro, double saldoDisponivel)
{
    edtsaldo_atual->setText(FormatarValorExtrato(saldoAtual));
    edttotal_dinheiro->setText(FormatarValorExtrato(totalDinheiro));
    edtsaldo_disponivel->setText(FormatarValorExtrato(saldoDisponivel));
}

// Claims the active title for this screen again before loading, as another screen may have set it
// meanwhile.
void TfrmExtratoContaBase::saiuConta()
{
    TituloTelaAtiva = windowTitle();
    carregarConta(codigoDigitado());
}

// Goes to the nearest account on one side of the typed code; the order must match the comparison,
// or FIRST 1 would return the far end. With accounts 1, 3 and 7 and 3 typed, "<" descending gives
// 1 and ">" ascending gives 7. When nothing matches, the screen stays as it is.
void TfrmExtratoContaBase::irPara(const QString& comparacao, bool decrescente)
{
    trconta->ensureActive();
    // The comparison and the order are the program's own texts.
    db::Query q(*trconta, QStringLiteral("SELECT FIRST 1 CADASTRO FROM CONTA WHERE EMPRESA = :EMPRESA "
                                         "AND CADASTRO %1 :CADASTRO ORDER BY CADASTRO %2")
                              .arg(comparacao, decrescente ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigoDigitado());
    q.open();
    if (!q.isEmpty())
        carregarConta(q.field(0).asInt());
}

void TfrmExtratoContaBase::anterior() { irPara(QStringLiteral("<"), true); }
void TfrmExtratoContaBase::proximo() { irPara(QStringLiteral(">"), false); }
// Takes the typed code if it exists, otherwise the next lower one: with accounts 1, 3 and 7,
// typing 5 loads 3.
void TfrmExtratoContaBase::procurar() { irPara(QStringLiteral("<="), true); }

// Starts the search from the description on screen. Closing it without a choice, or with code 0,
// keeps the current account.
void TfrmExtratoContaBase::pesquisarConta()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
    pedido.texto = edtdescricao->text();
    RespostaPesquisa resposta;
    {
        // Scoped to this block, so it is gone before the chosen account is loaded.
        RestaurarTelaAtiva restaurar{windowTitle()};
        resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_conta_corrente"), nullptr, true); });
    }
    if (resposta.escolheu() && resposta.codigo != 0)
        carregarConta(resposta.codigo);
}

// The view gets its account through the shared search variables, so they are set before it opens.
// The index names and text are cleared first, or values left by an earlier search would go along
// with the code.
void TfrmExtratoContaBase::abrirVisao(const QString& classe)
{
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    CodigoSelecionado = codigoDigitado();
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(classe, nullptr, true);
}

// A ContaAtual below 1 means no account was handed over, and account 1 is loaded.
void TfrmExtratoContaBase::screenShown()
{
    carregarConta(ContaAtual < 1 ? 1 : ContaAtual);
    edtcadastro->setFocus();
}

// The lines are closed before the transaction they were read in ends; the check skips the commit
// when none is running.
void TfrmExtratoContaBase::screenClosing()
{
    qrit_conta->close();
    if (trconta->isActive())
        trconta->commit();
}
