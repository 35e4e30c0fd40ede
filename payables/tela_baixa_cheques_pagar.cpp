/*
 * Runs the screen that settles a supplier's titles with cheques, shared by company cheques and
 * customers' cheques passed on; tipo_ selects the differences. Showing the screen loads and sorts
 * the titles, and the cheques typed are then kept in step with the grid rows. The save validates,
 * fills a request, has the planner replayed until each excess has an answer, and only then opens
 * the database operation. The account, advance and log steps also rely on global state such as the
 * current supplier and the current screen code.
 */
#include "payables/tela_baixa_cheques_pagar.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "payables/globais_pagar.h"
#include "payables/operacao_pagar.h"
#include "payables/umov_adiantamento_pagamento.h"
#include "receivables/campos_receber.h"
#include "receivables/uselecao_cheque_recebido_valor_maior_saldo.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/data_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

QString dinheiroTela(double v) { return os::formatNumber(v, 2); }

// An empty masked date still holds its slashes, so whether something was typed is judged by its
// digits.
bool temDigito(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Rounds what was typed to cents, so the checks and the request work on the same amount.
double ValorCampoPagar(QLineEdit* e)
{
    return os::roundMoney(ui::typedNumber(e));
}

// Sets only the name, title and kind. The widgets come from montar, which must run before the
// screen is shown, because screenShown already fills them.
TelaBaixaChequesPagar::TelaBaixaChequesPagar(const QString& nome, const QString& titulo, TipoChequePagar tipo,
                                             QWidget* parent)
    : ui::Screen(nome, parent), tipo_(tipo)
{
    setObjectName(nome);
    setWindowTitle(titulo);
}

// montarLinha must put at least one field in camposLinha_, since the first and last of them are
// used right after it.
void TelaBaixaChequesPagar::montar(const QStringList& colunas)
{
    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout();
    montarLinha(linha);
    raiz->addLayout(linha);
    for (QLineEdit* e : camposLinha_)
        e->installEventFilter(this);
    // Enter in the row's last field posts the row (the screen's keys see it first).
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              if (aceitarLinha())
                                  camposLinha_.first()->setFocus();
                          },
                          false, camposLinha_.last()});
    DBGrid1 = new QTableWidget(0, static_cast<int>(colunas.size()), this);
    // The object name matters: the settlement check answers a field by name, and baixar finds the
    // widget to focus through it. Renaming one side alone loses the focus.
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(colunas);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);

    auto* grade = new QGridLayout();
    CabecalhoReceber cab(this, grade, 4);
    const bool recebido = tipo_ == TipoChequePagar::Recebido;
    // The account fields exist only for customers' cheques, so code shared by both kinds tests
    // edtconta before using it.
    if (recebido) {
        edtconta = cab.campo(QStringLiteral("Conta"), QStringLiteral("edtconta"), 1, false);
        edtdescricao_conta =
            cab.campo(QStringLiteral("Descrição da Conta / Caixa"), QStringLiteral("edtdescricao_conta"), 3);
        edtconta->installEventFilter(this);
        connect(edtconta, &QLineEdit::editingFinished, this, &TelaBaixaChequesPagar::saiuConta);
    }
    edtsaldo = cab.campo(QStringLiteral("Saldo"), QStringLiteral("edtsaldo"));
    edttotal = cab.campo(QStringLiteral("Total"), QStringLiteral("edttotal"));
    edtdesconto = cab.campo(QStringLiteral("Desconto"), QStringLiteral("edtdesconto"), 1, false);
    edtdata_baixa = cab.campo(QStringLiteral("Data Baixa"), QStringLiteral("edtdata_baixa"), 1, false);
    edtdata_baixa->setInputMask(QStringLiteral("99/99/9999;_"));
    for (QLineEdit* e : {edtsaldo, edttotal, edtdesconto})
        e->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtdesconto, QStringLiteral("Desconto"));
    for (QLineEdit* e : {edtdesconto, edtdata_baixa})
        e->installEventFilter(this);
    raiz->addLayout(grade);
    if (recebido)
        raiz->addWidget(new QLabel(QStringLiteral("(F4) Chama tela de consulta dos cheques recebidos."), this));

    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Baixar"), QStringLiteral("btnbaixar")},
                                      {QStringLiteral("Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    // The positions follow the list above; a button added or moved there must be matched here.
    btnbaixar = lista[0];
    btnlimpar = lista[1];
    btnsair = lista[2];
    raiz->addLayout(botoes);
    // The save leaves the field being typed in first: what it refuses stops the save.
    declareAction(QStringLiteral("baixar"), {[this](ui::Trigger) { baixar(); }, btnbaixar, 0, false, true});
    connect(btnlimpar, &QPushButton::clicked, this, &TelaBaixaChequesPagar::limpar);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    resize(1000, 520);
}

// Starts each showing afresh: the account and option globals and the remembered answer are cleared
// before the titles are chosen. limpar comes last because the balance it shows may be summed from
// those titles.
void TelaBaixaChequesPagar::screenShown()
{
    ContaAtual = 0;
    QuantidadeCopias = 0;
    escolhaTela_.reset();
    titulos_ = TitulosBaixaChequesPagar;
    // The caller's list wins. Only when it is empty, and a supplier is set, are that supplier's
    // pending titles read, in a transaction closed before the user starts typing.
    if (titulos_.isEmpty() && FornecedorAtual > 0) {
        db::Transaction tr(dm->Interbase);
        titulos_ = ListarTitulosFornecedorPagar(tr, FornecedorAtual, SituacaoListaPagar::Pendentes, QStringLiteral(""));
        if (tr.isActive())
            tr.commit();
    }
    // Paid in due-date order, whatever order the caller listed them in.
    std::stable_sort(titulos_.begin(), titulos_.end(), [](const TituloPagar& a, const TituloPagar& b) {
        // Titles due on the same day are ordered by the fields of their key, so the same cheques
        // spread the same way each time.
        return std::tie(a.vencimento, a.chave.documento, a.chave.fornecedor, a.chave.numero, a.chave.serie,
                        a.chave.seq)
               < std::tie(b.vencimento, b.chave.documento, b.chave.fornecedor, b.chave.numero, b.chave.serie,
                          b.chave.seq);
    });
    limpar();
}

// Clears the cheques, the grid, the row being typed and the discount, but keeps the titles loaded
// and the answer already given for an excess.
void TelaBaixaChequesPagar::limpar()
{
    limparCheques();
    DBGrid1->setRowCount(0);
    limparLinha();
    edtdesconto->clear();
    // The first balance above zero wins: the selected titles, then the titles' total, then the sum
    // of the titles loaded here.
    const double saldo = SaldoSelecionado > 0   ? SaldoSelecionado
                         : SaldoTitulos > 0     ? SaldoTitulos
                                                : SaldoTitulosChequesPagar(titulos_);
    edtsaldo->setText(dinheiroTela(saldo));
    edttotal->setText(dinheiroTela(0));
    // Customers' cheques start with today's date. Company cheques get none filled in, since an
    // empty date stands for today when saving.
    if (tipo_ == TipoChequePagar::Recebido)
        edtdata_baixa->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    if (!camposLinha_.isEmpty())
        camposLinha_.first()->setFocus();
}

// Rounds after each addition so that a long list of cheques does not gather binary error.
double TelaBaixaChequesPagar::total() const
{
    double t = 0;
    for (double v : valoresCheques())
        t = os::roundMoney(t + v);
    return t;
}

// The total is taken from valoresCheques, not from the grid, so the cheque must be stored before
// its row is added. Texts beyond the last column are ignored.
void TelaBaixaChequesPagar::adicionarLinhaGrade(const QStringList& textos)
{
    const int r = DBGrid1->rowCount();
    DBGrid1->insertRow(r);
    for (int c = 0; c < textos.size() && c < DBGrid1->columnCount(); ++c)
        DBGrid1->setItem(r, c, new QTableWidgetItem(textos[c]));
    edttotal->setText(dinheiroTela(total()));
}

// The grid row is also the cheque's position in the list, so removerCheque and removeRow must stay
// together with the same index; otherwise the next deletion would hit another cheque.
void TelaBaixaChequesPagar::excluirLinha()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= DBGrid1->rowCount())
        return;
    if (!Confirmar(tipo_ == TipoChequePagar::Emitido ? QStringLiteral("Confirma a exclusão do cheque emitido ?")
                                                     : QStringLiteral("Confirma a exclusão do Cheque Recebido ?")))
        return;
    removerCheque(r);
    DBGrid1->removeRow(r);
    edttotal->setText(dinheiroTela(total()));
}

// Reads the account again into its fields and answers whether the user may go on. Without an
// account field there is nothing to check, so the answer is yes.
bool TelaBaixaChequesPagar::saiuConta()
{
    return !edtconta || LerContaNosCampos(edtconta, edtdescricao_conta, QStringLiteral("Conta"));
}

// Plans again from the start after each answer, with one more choice in p.escolhas, until the
// planner asks for nothing. False means the user gave up, and p is then incomplete and must not be
// settled.
bool TelaBaixaChequesPagar::perguntarExcessos(PedidoChequesPagar& p)
{
    QList<TituloChequePagar> saldos;
    for (const TituloPagar& t : titulos_)
        saldos << TituloChequePagar{t.saldo};
    const QList<double> valores = valoresCheques();
    // The base is the balance of the same titles passed in saldos, so the excess is measured
    // against what the walk can pay.
    const double base = SaldoTitulosChequesPagar(titulos_);
    for (;;) {
        const PlanoChequesPagar plano = PlanejarChequesPagar(tipo_, saldos, valores, base, p.desconto, p.escolhas);
        if (!plano.pedido)
            return true;
        EscolhaExcedentePagar e;
        // With company cheques the first answer serves the later excesses too, and it is kept
        // until the screen is shown again. With customers' cheques nothing is remembered.
        if (escolhaTela_) {
            e = *escolhaTela_;
        } else {
            RestaurarTelaAtiva restaurar{windowTitle()};
            Tfrmselecao_cheque_recebido_valor_maior_saldo dialogo(this);
            dialogo.definirOpcao(1, QStringLiteral("Considerar valor a maior como Juros Pagos"),
                                 {QStringLiteral("O valor a maior será lançado como juros pagos.")});
            dialogo.definirOpcao(2, QStringLiteral("Receber valor a maior como Troco"),
                                 {QStringLiteral("O valor total dos cheques será Debitado na conta e o valor a"),
                                  QStringLiteral("maior será Creditado como troco.")});
            dialogo.definirOpcao(3, QStringLiteral("Considerar valor a maior como Adiantamento ao Fornecedor"),
                                 {QStringLiteral("Será aberto a tela de lançamento de adiantamento ao Fornecedor.")});
            ui::dialogService().execDialog(dialogo);
            QuantidadeCopias = dialogo.opcao();
            // The numbers are those given to definirOpcao above; both places must change together.
            e.opcao = dialogo.opcao() == 1   ? OpcaoValorMaior::Juros
                      : dialogo.opcao() == 2 ? OpcaoValorMaior::Troco
                                             : OpcaoValorMaior::Adiantamento;
            if (e.opcao == OpcaoValorMaior::Troco) {
                // The account for change is chosen in the account lookup: it exists.
                QString descricao;
                e.contaTroco = EscolherContaDaLista(windowTitle(), descricao);
                // Without an account the change cannot be credited. Leaving here, before the
                // answer is remembered, means the next attempt asks again.
                if (e.contaTroco <= 0) {
                    MensagemAtencao(QStringLiteral("Informe a Conta para Creditar o Troco"));
                    return false;
                }
            }
            if (tipo_ == TipoChequePagar::Emitido)
                escolhaTela_ = e;
        }
        // An advance is asked for at each excess, even under a remembered choice, because each has
        // its own amount. Cancelling it stops the settlement before anything is written.
        if (e.opcao == OpcaoValorMaior::Adiantamento) {
            const auto a = PedirAdiantamentoPagarDoExcedente(
                FornecedorAtual,
                QStringLiteral("Adiantamento referente Pagamento com Cheque %1")
                    .arg(tipo_ == TipoChequePagar::Emitido ? QStringLiteral("maior") : QString())
                    .trimmed(),
                plano.pedido->valor);
            if (!a)
                return false;
            p.adiantamentos << *a;
        }
        // Added only once the account or the advance is settled, so the planner never gets a
        // half-answered choice.
        p.escolhas << e;
    }
}

// The order counts: the row being typed goes in first so that the totals include it, then the
// account and the other checks, then the questions, and the database work last.
void TelaBaixaChequesPagar::baixar()
{
    // A cheque typed in the row and not entered goes in first, as Enter
    // takes it; a refused one stops the settlement with it on screen.
    if (!LancarChequeDigitado(camposDigitados_, [this] { return aceitarLinha(); }, semCadastro_))
        return;
    // Refreshes the account's description, which the test of contaExiste below relies on.
    if (!saiuConta())
        return;
    const bool emitido = tipo_ == TipoChequePagar::Emitido;
    const QString textoData = edtdata_baixa->text();
    const QDate data = QDate::fromString(textoData, QStringLiteral("dd/MM/yyyy"));
    // For company cheques an empty date is accepted and becomes today further down. A half-typed
    // one contains digits and is refused.
    const bool dataValida = data.isValid() || (emitido && !temDigito(textoData));
    // An account counts when its number is above zero and its description was found. The leading
    // zero turns an empty field into 0 and leaves 12 as 12.
    const bool contaExiste = emitido || ((QStringLiteral("0") + edtconta->text().trimmed()).toInt() > 0
                                         && !edtdescricao_conta->text().isEmpty());
    const ConferenciaChequesPagar c =
        ConferirBaixaChequesPagar(tipo_, static_cast<int>(valoresCheques().size()), contaExiste, dataValida,
                                  ValorCampoPagar(edtsaldo), total(), ValorCampoPagar(edtdesconto));
    if (!c.erro.isEmpty()) {
        MensagemAtencao(c.erro);
        if (auto* w = findChild<QWidget*>(c.campo))
            w->setFocus();
        return;
    }
    // The checks above know only the amounts. With no titles the plan would be empty and the
    // cheques would settle nothing.
    if (titulos_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem títulos a pagar para baixar. Verifique..."));
        return;
    }
    PedidoChequesPagar p;
    p.tipo = tipo_;
    p.fornecedor = FornecedorAtual;
    p.lidos = titulos_;
    p.desconto = ValorCampoPagar(edtdesconto);
    p.data = data.isValid() ? data : HojeEstacao();
    p.formaPagamento = ParsisEmpresaAtual().inteiro(emitido ? parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO
                                                            : parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_RECEBIDO);
    p.referencia = ReferenciaContaCorrente;
    // Called with the shared fields already set and before the questions, so a cancelled question
    // leaves only this local request to drop.
    completarPedido(p);
    // All questions are answered before the database operation starts, so no transaction waits on
    // a dialog.
    if (!perguntarExcessos(p))
        return;
    AbrirBarraProgresso(0, QStringLiteral("Baixando os Títulos. Aguarde..."), true);
    ResultadoChequesPagar r;
    // The lambda fills r by reference, and r is used only if the operation succeeded. The error
    // callback closes the progress bar and the line after closes it again, so closing must bear
    // being repeated.
    const bool ok = OperarPagar([&](db::Transaction& tr) { r = BaixarChequesPagar(tr, p); },
                                [](const ErroPagar&) { FecharBarraProgresso(); });
    FecharBarraProgresso();
    if (!ok)
        return;
    // The log is written after the operation has succeeded, so a failed settlement leaves no
    // entries for items or advances.
    RegistrarLogItensPagar(r.itens, titulos_);
    for (const AdiantamentoPagar& a : r.adiantamentos)
        GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogAdiantamentoPagar(a), QStringLiteral("Inclusão"),
                         QString());
    // The result is handed over while the screen is still open; closing comes last.
    depoisDaBaixa(r);
    close();
}

// Handles the keys of the grid and of the watched fields; returning true keeps a key from going
// further. Delete on the grid removes a cheque, but Ctrl+Delete goes on to the base class.
bool TelaBaixaChequesPagar::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == DBGrid1) {
            if (k->key() == Qt::Key_Delete && !(k->modifiers() & Qt::ControlModifier)) {
                excluirLinha();
                return true;
            }
            // Other grid keys skip the field navigation below, so the arrows still move through
            // the rows.
            return ui::Screen::eventFilter(objeto, evento);
        }
        if (edtconta && objeto == edtconta && (k->key() == Qt::Key_F4 || k->key() == Qt::Key_F3)) {
            if (k->key() == Qt::Key_F4) {
                // The lookup may have put another account in the field, so it is read again to
                // refresh the description.
                if (PesquisarNoCampo(CadastroContaCorrente(), edtconta, edtdescricao_conta, windowTitle()))
                    saiuConta();
            } else {
                {
                    // The inner block ends this object before TelaAtual is set, so the code
                    // assigned afterwards is the one that stands.
                    RestaurarTelaAtiva restaurar{windowTitle()};
                    AbrirFormulario(QStringLiteral("Tfrmcad_conta_corrente"), nullptr, true);
                }
                TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_contas_pagar"));
            }
            return true;
        }
        if (NavegarCamposReceber(this, k))
            return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}
