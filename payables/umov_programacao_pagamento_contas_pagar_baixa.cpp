/*
 * Lists the payment schedules of one account and settles them, changes their settlement date or
 * reverses the settlement. An account has to be chosen before anything is listed; filtrar then
 * loads lista_ with the current filter and order and draws one grid row for each entry, so row and
 * index match. The three operations take their schedule from atual(), check its settlement date,
 * ask what they need and run the change through OperarPagar. After a success, terminar logs it and
 * lists again, which replaces lista_ and ends the life of pointers into it.
 */
#include "payables/umov_programacao_pagamento_contas_pagar_baixa.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/usenha.h"
#include "frames/uprogresso.h"
#include "payables/operacao_pagar.h"
#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// These titles do two jobs: they label the grid, and the clicked one is passed to
// OrdemColunaProgramacaoPagar to find the sort order. A title changed here must be changed there
// too, and the positions must match the texts built in filtrar.
const QStringList ColunasLista{QStringLiteral("Número"), QStringLiteral("Emissão"), QStringLiteral("Agendamento"),
                               QStringLiteral("Descrição da Forma de Pagamento"), QStringLiteral("Total"),
                               QStringLiteral("Baixa")};

QString diaBaixaProgramacao(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

// Turns a column title into the ORDER BY clause for the list query. A title with no order, such as
// "Agendamento", gives an empty text, which the header click takes as nothing to do.
QString OrdemColunaProgramacaoPagar(const QString& titulo)
{
    if (titulo == QStringLiteral("Número"))
        return QStringLiteral("ORDER BY P.NUMERO");
    if (titulo == QStringLiteral("Emissão"))
        return QStringLiteral("ORDER BY P.EMISSAO");
    if (titulo == QStringLiteral("Descrição da Forma de Pagamento"))
        return QStringLiteral("ORDER BY FP.DESCRICAO");
    // TOTAL is not a column of the list query, so this text works only as a mark:
    // ListarProgramacoesPagar sees the word and sorts by the sum of SALDO over the schedule's
    // titles instead.
    if (titulo == QStringLiteral("Total"))
        return QStringLiteral("ORDER BY TOTAL");
    if (titulo == QStringLiteral("Baixa"))
        return QStringLiteral("ORDER BY P.DATA_BAIXA");
    return {};
}

// Lists an account's schedules in two steps: a query that picks and sorts only the numbers, then
// LerProgramacaoPagar for each one to get the full record. An empty ordem adds no ORDER BY, so the
// database is then free to return any order.
QList<ProgramacaoPagar> ListarProgramacoesPagar(db::Transaction& tr, int conta, SituacaoProgramacaoPagar situacao,
                                               const QString& ordem)
{
    tr.ensureActive();
    QString sql = QStringLiteral("SELECT P.NUMERO FROM PROGRAMACAO_PAGAMENTO_PAGAR P LEFT JOIN FORMA_PAGAMENTO FP ON "
                                 "FP.EMPRESA = P.EMPRESA AND FP.CADASTRO = P.FORMA_PAGAMENTO WHERE P.EMPRESA = "
                                 ":EMPRESA AND P.CONTA = :CONTA");
    // The STATUS condition is left out for Todas. The parameter is bound further down under the
    // same test, and the two must stay in step, or a value would be set for a parameter the SQL
    // lacks.
    if (situacao != SituacaoProgramacaoPagar::Todas)
        sql += QStringLiteral(" AND P.STATUS = :STATUS");
    // The order comes only from OrdemColunaProgramacaoPagar's own texts.
    const QString ordemSegura = ordem.contains(QLatin1String("TOTAL"))
                                    ? QStringLiteral("ORDER BY (SELECT SUM(CP.SALDO) FROM PAGAR CP WHERE CP.EMPRESA = "
                                                     "P.EMPRESA AND CP.NUMERO_PROGRAMACAO_PAGAMENTO = P.NUMERO)")
                                    : ordem;
    db::Query q(tr, sql + QStringLiteral(" ") + ordemSegura);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    if (situacao != SituacaoProgramacaoPagar::Todas)
        q.setString("STATUS", situacao == SituacaoProgramacaoPagar::Pendentes ? ProgramacaoPendente : ProgramacaoBaixada);
    // The numbers are all collected before the first schedule is read, so the forward-only query
    // is finished by then. The result keeps their order, and a number that yields no record is
    // skipped.
    QList<int> numeros;
    for (q.openForward(); !q.eof(); q.fetchNext())
        numeros << q.field(0).asInt();
    QList<ProgramacaoPagar> r;
    for (int n : numeros)
        if (auto p = LerProgramacaoPagar(tr, n))
            r << *p;
    return r;
}

// Builds the filters, grid, buttons and shortcuts. It loads no data: that waits for screenShown,
// where the account is chosen.
Tfrmmov_programacao_pagamento_contas_pagar_baixa::Tfrmmov_programacao_pagamento_contas_pagar_baixa(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_programacao_pagamento_contas_pagar_baixa"), parent)
{
    setObjectName(QStringLiteral("frmmov_programacao_pagamento_contas_pagar_baixa"));
    setWindowTitle(QStringLiteral("Baixa da Programação de Pagamento das Contas a Pagar..."));
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout();
    rbpendente = new QRadioButton(QStringLiteral("( F7 ) Exibir Somente os Pendentes"), this);
    rbbaixado = new QRadioButton(QStringLiteral("( F8 ) Exibir Somente os Baixados"), this);
    rbtodos = new QRadioButton(QStringLiteral("( F9 ) Exibir Todos"), this);
    for (QRadioButton* r : {rbpendente, rbbaixado, rbtodos}) {
        filtros->addWidget(r);
        r->setFocusPolicy(Qt::NoFocus);
        // A change of filter makes two buttons toggle, one off and one on; testing ligado makes
        // the list load once. The account test covers the setChecked further down, which fires
        // this signal while the screen is still being built.
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (ligado && conta_ > 0)
                filtrar();
        });
    }
    rbpendente->setObjectName(QStringLiteral("rbpendente"));
    rbbaixado->setObjectName(QStringLiteral("rbbaixado"));
    rbtodos->setObjectName(QStringLiteral("rbtodos"));
    rbpendente->setChecked(true);
    raiz->addLayout(filtros);
    DBGrid1 = new QTableWidget(0, static_cast<int>(ColunasLista.size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(ColunasLista);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(3, 280);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { baixar(); });
    // Sorts by the clicked column. A click on "Agendamento", column 2, gets an empty order and
    // returns early, so the earlier order and its blue heading both stay.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        const QString o = OrdemColunaProgramacaoPagar(ColunasLista.value(c));
        if (o.isEmpty())
            return;
        ordem_ = o;
        // Goes through every heading so that the one that was blue before turns black again.
        for (int i = 0; i < DBGrid1->columnCount(); ++i)
            DBGrid1->horizontalHeaderItem(i)->setForeground(i == c ? Qt::blue : Qt::black);
        filtrar();
    });
    auto* botoes = new QHBoxLayout();
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("&Baixar"), QStringLiteral("btnbaixar")},
                                      {QStringLiteral("&Alterar"), QStringLiteral("btnalterar")},
                                      {QStringLiteral("&Excluir"), QStringLiteral("btnexcluir")},
                                      {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("&Sair"), QStringLiteral("btnsair")}});
    // The buttons are taken by position, so these indexes must follow the order of the list given
    // to BotoesReceber.
    btnbaixar = lista[0];
    btnalterar = lista[1];
    btnexcluir = lista[2];
    btnlimpar = lista[3];
    btnsair = lista[4];
    raiz->addLayout(botoes);
    connect(btnbaixar, &QPushButton::clicked, this, [this] { baixar(); });
    connect(btnalterar, &QPushButton::clicked, this, [this] { alterar(); });
    connect(btnexcluir, &QPushButton::clicked, this, [this] { estornar(); });
    // Only the filter is set here; when another one was on, the toggled signal does the reloading.
    // F5 works the same way.
    connect(btnlimpar, &QPushButton::clicked, this, [this] { rbpendente->setChecked(true); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    // Keys that work all over the screen. F7, F8 and F9 match the captions of the filters, and F11
    // lists again only when an account was really chosen.
    const struct {
        int tecla;
        std::function<void()> f;
    } teclas[] = {{Qt::Key_F2, [this] {
                       RestaurarTelaAtiva restaurar{windowTitle()};
                       AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                   }},
                  {Qt::Key_F5, [this] { rbpendente->setChecked(true); }},
                  {Qt::Key_F7, [this] { rbpendente->setChecked(true); }},
                  {Qt::Key_F8, [this] { rbbaixado->setChecked(true); }},
                  {Qt::Key_F9, [this] { rbtodos->setChecked(true); }},
                  {Qt::Key_F11, [this] {
                       if (escolherConta())
                           filtrar();
                   }}};
    for (const auto& t : teclas)
        keys().addAction({t.tecla, Qt::NoModifier, t.f});
    // Enter settles the current schedule only while the grid has the focus, so Enter on a button
    // does not start a settlement. Main and keypad Enter are separate key codes in Qt.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { baixar(); }, false, DBGrid1});
    resize(900, 500);
}

// Asks for the account and shows it in the window title. The members change only after a code
// above zero comes back, so giving up on F11 keeps the account and list that were there. The
// description is kept for the log and for the reversal question.
bool Tfrmmov_programacao_pagamento_contas_pagar_baixa::escolherConta()
{
    QString descricao;
    const int conta = EscolherContaDaLista(windowTitle(), descricao);
    if (conta <= 0)
        return false;
    conta_ = conta;
    descricaoConta_ = descricao;
    setWindowTitle(QStringLiteral("Baixa da Programação de Pagamento das Contas a Pagar... %1 ( %2 )")
                       .arg(descricaoConta_)
                       .arg(conta_));
    return true;
}

// The first listing happens here, once an account is known; without one the screen closes.
void Tfrmmov_programacao_pagamento_contas_pagar_baixa::screenShown()
{
    if (!escolherConta()) {
        // Closed once the opening is over: a screen shown modally would
        // otherwise wait for a close that came before its loop.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    AbrirParametrosEmpresa();
    DBGrid1->horizontalHeaderItem(1)->setForeground(Qt::blue);
    filtrar();
    DBGrid1->setFocus();
}

// Reads the schedules again for the chosen account, filter and order, then redraws the grid. The
// records in lista_ are replaced, so a pointer obtained from atual() earlier must not be used
// afterwards.
void Tfrmmov_programacao_pagamento_contas_pagar_baixa::filtrar()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."), true);
    {
        db::Transaction tr(dm->Interbase);
        // Pending is the fallback: it applies whenever neither of the other two buttons is on.
        lista_ = ListarProgramacoesPagar(tr, conta_,
                                         rbbaixado->isChecked() ? SituacaoProgramacaoPagar::Baixadas
                                         : rbtodos->isChecked() ? SituacaoProgramacaoPagar::Todas
                                                                : SituacaoProgramacaoPagar::Pendentes,
                                         ordem_);
        if (tr.isActive())
            tr.commit();
    }
    FecharBarraProgresso();
    DBGrid1->setRowCount(static_cast<int>(lista_.size()));
    for (int r = 0; r < lista_.size(); ++r) {
        const ProgramacaoPagar& p = lista_[r];
        const QStringList textos{QString::number(p.numero), diaBaixaProgramacao(p.emissao), diaBaixaProgramacao(p.agendamento), p.descricaoForma,
                                 os::formatNumber(p.total, 2), diaBaixaProgramacao(p.dataBaixa)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // Blue marks a settled schedule. The test is the settlement date, the same one the
            // three operations use to accept or refuse a row.
            if (p.dataBaixa.isValid())
                item->setForeground(Qt::blue);
            // Column 4 is "Total"; amounts are set to the right so that their digits line up.
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, item);
        }
    }
    // Makes the first row current so that a key or button has a schedule to act on straight after
    // listing.
    if (!lista_.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
}

// Gives the schedule under the cursor, or nullptr when no row is current or the list is empty. The
// pointer leads into lista_ and lasts only until the next filtrar.
const ProgramacaoPagar* Tfrmmov_programacao_pagamento_contas_pagar_baixa::atual() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < lista_.size() ? &lista_[r] : nullptr;
}

// Common ending of the three operations, called only after one succeeded: writes the log entry,
// then lists again so that dates, colours and filter follow the change. A schedule just settled
// drops out of the pending list, for example.
void Tfrmmov_programacao_pagamento_contas_pagar_baixa::terminar(const QString& observacao, int numero)
{
    GravarLogSistema(UsuarioAtual, TelaAtual,
                     QStringLiteral("Numero..: %1 Conta..: %2").arg(numero).arg(descricaoConta_),
                     QStringLiteral("Alteração"), observacao);
    filtrar();
    DBGrid1->setFocus();
}

// Asks for the settlement date and has it checked against the schedule's issue date. A refused
// date is reported here and comes back as an invalid QDate, so callers need only test isValid and
// show no message of their own.
QDate Tfrmmov_programacao_pagamento_contas_pagar_baixa::perguntarData(const ProgramacaoPagar& p)
{
    const QDate data = PerguntarDataTesouraria(QStringLiteral("Data Baixa"));
    const QString erro = ConferirDataBaixaProgramacaoPagar(data, p.emissao);
    if (erro.isEmpty())
        return data;
    MensagemAtencao(erro);
    DBGrid1->setFocus();
    return {};
}

// Settles the current schedule. The order is: refuse one already settled, ask for the password,
// ask for the date, then write. Giving up at any step leaves the data as it was.
void Tfrmmov_programacao_pagamento_contas_pagar_baixa::baixar()
{
    const ProgramacaoPagar* p = atual();
    if (!p)
        return;
    if (p->dataBaixa.isValid()) {
        MensagemAtencao(QStringLiteral("Esta Programação já se encontra Baixado. Verifique..."));
        return;
    }
    // The number is copied out because terminar needs it after the operation, and the record p
    // points to goes away when the list is loaded again.
    const int numero = p->numero;
    // It pays every title of the schedule: the company's settlement
    // password, as any other settlement of a title asks it.
    if (!SenhaBaixaTitulo()) {
        DBGrid1->setFocus();
        return;
    }
    const QDate data = perguntarData(*p);
    // The && keeps the order: without a valid date no operation starts, and without a true result
    // from OperarPagar nothing is logged or listed again.
    if (data.isValid() && OperarPagar([&](db::Transaction& tr) { BaixarProgramacaoPagar(tr, numero, data); }))
        terminar(QStringLiteral("Baixa da Programação"), numero);
}

// Changes the date of a settlement already made, so it takes only schedules that have one, the
// reverse of baixar. The new date goes through the same check against the issue date.
void Tfrmmov_programacao_pagamento_contas_pagar_baixa::alterar()
{
    const ProgramacaoPagar* p = atual();
    if (!p)
        return;
    if (!p->dataBaixa.isValid()) {
        MensagemAtencao(QStringLiteral("Somente é Possível Alterar Programações que estejam Baixados. Verifique..."));
        return;
    }
    const int numero = p->numero;
    const QDate data = perguntarData(*p);
    if (data.isValid() && OperarPagar([&](db::Transaction& tr) { AlterarDataBaixaProgramacaoPagar(tr, numero, data); }))
        terminar(QStringLiteral("Alteração da Data da Baixa"), numero);
}

// Reverses a settlement; the schedule itself is not deleted here, although the button and the
// messages speak of excluding. The cheap test on the date comes first, then the password, and the
// question naming the account is the last stop before the data changes.
void Tfrmmov_programacao_pagamento_contas_pagar_baixa::estornar()
{
    const ProgramacaoPagar* p = atual();
    if (!p)
        return;
    if (!p->dataBaixa.isValid()) {
        MensagemAtencao(QStringLiteral("Somente é possível excluir Programações Baixadas. Verifique..."));
        return;
    }
    // It takes back the payment of every title of the schedule: the password
    // that reversing a payment on the title's settlement screen asks.
    if (!SenhaBaixaTitulo()) {
        DBGrid1->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Excluindo a Baixa da Programação, o sistema irá estornar na conta corrente %1\r"
                                  "Desejas realmente excluir a Baixa da Programação ?")
                       .arg(descricaoConta_)))
        return;
    const int numero = p->numero;
    // The lambda captures by reference, which is sound as long as OperarPagar runs it before
    // returning; numero is a local copy and does not depend on lista_.
    if (OperarPagar([&](db::Transaction& tr) { EstornarProgramacaoPagar(tr, numero); }))
        terminar(QStringLiteral("Estorno da Baixa da Programação"), numero);
}

// Delete on the grid does the same as the "Excluir" button. Returning true ends the key press
// here, so the table does not see it; the rest goes on to the base screen.
bool Tfrmmov_programacao_pagamento_contas_pagar_baixa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Delete) {
            estornar();
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
