/*
 * Shows the payable titles in a grid and turns the invoice receipt of the current one on or off.
 * ler() is the centre: it reads titulos_ under the chosen filter and order, then copies it row by
 * row into qrpagar, which feeds the grid. A grid row number is therefore an index into titulos_,
 * and the colours, the confirmation and both searches depend on that. A new filter, a new order,
 * "Limpar" and a confirmation each end in ler(). Digits and letters typed in the grid are caught
 * by the event filter and open a search.
 */
#include "payables/umov_contas_pagar_confirmacao_recebimento_fatura.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "payables/operacao_pagar.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Must keep the order of setColumns in the constructor: a header click gives a column index, and
// ordenarPorColuna looks up the field name here. Column 6, for instance, is VENCIMENTO in both
// lists.
const QStringList ColunasConfirmacaoFatura = {QStringLiteral("DOCUMENTO"),  QStringLiteral("NUMERO"),
                                              QStringLiteral("SEQ"),        QStringLiteral("FORNECEDOR"),
                                              QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("EMISSAO"),
                                              QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR"),
                                              QStringLiteral("SALDO")};

} // namespace

Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::Tfrmmov_contas_pagar_confirmacao_recebimento_fatura(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_pagar_confirmacao_recebimento_fatura"), parent)
{
    setObjectName(QStringLiteral("frmmov_contas_pagar_confirmacao_recebimento_fatura"));
    setWindowTitle(QStringLiteral("Confirmação do Recebimento da Fatura..."));
    // The fields are declared in the order in which ler() hands its values to appendRecord, so a
    // field added here needs its value at the same place there.
    qrpagar.addField(QStringLiteral("DOCUMENTO"), db::FieldType::VarChar, 2);
    qrpagar.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
    qrpagar.addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    qrpagar.addField(QStringLiteral("FORNECEDOR"), db::FieldType::Integer);
    qrpagar.addField(QStringLiteral("NOME_FORNECEDOR"), db::FieldType::VarChar, 70);
    qrpagar.addField(QStringLiteral("EMISSAO"), db::FieldType::Date);
    qrpagar.addField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    qrpagar.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    qrpagar.addField(QStringLiteral("SALDO"), db::FieldType::Double);
    // Filled with 1 or 0 but given no grid column; the row colour reads the flag from titulos_
    // instead.
    qrpagar.addField(QStringLiteral("CONFIRMADO"), db::FieldType::Integer);
    qrpagar.open();

    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    modelo_ = new ui::DataTableModel(qrpagar, DBGrid1);
    const QString valor = QStringLiteral(",0.00");
    modelo_->setColumns({{QStringLiteral("DOCUMENTO"), QStringLiteral("Doc."), 40},
                         {QStringLiteral("NUMERO"), QStringLiteral("Número"), 80},
                         {QStringLiteral("SEQ"), QStringLiteral("Parc."), 45},
                         {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 70},
                         {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Razão Social / Nome do Fornecedor"), 330},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
                         {QStringLiteral("VENCIMENTO"), QStringLiteral("Vecto"), 85},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, valor},
                         {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 110, {}, valor}});
    // Confirmed in blue; unconfirmed and overdue in red.
    modelo_->setRowForeground([this](int linha) {
        // The model can ask for a row while the table and titulos_ differ in length, because ler()
        // replaces the list before it empties the table. Such a row gets an invalid colour instead
        // of an index out of range.
        if (linha < 0 || linha >= titulos_.size())
            return QColor();
        const TituloConfirmacaoFatura& t = titulos_[linha];
        // Tested before the due date, so a confirmed title stays blue even when it is overdue.
        if (t.confirmado)
            return QColor(Qt::blue);
        // Strictly earlier than today: a title due on the 10th has no colour on the 10th and turns
        // red on the 11th. A title without a valid due date is not taken as overdue.
        if (t.vencimento.isValid() && t.vencimento < HojeEstacao())
            return QColor(Qt::red);
        return QColor();
    });
    modelo_->setupView(DBGrid1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see the keys before the view does, as the view would otherwise use typed
    // characters for its own keyboard search.
    DBGrid1->installEventFilter(this);
    // Column 4 is the supplier's name. It starts with the blue that ordenarPorColuna later gives
    // to the header of the sorted column.
    modelo_->setHeaderForeground(4, QColor(Qt::blue));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarPorColuna(c); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { btnconfirmarClick(); });
    raiz->addWidget(DBGrid1);

    auto* filtros = new QHBoxLayout();
    rbpendente = new QRadioButton(QStringLiteral("( F7 ) Exibir Somente os Pendentes"), this);
    rbpendente->setObjectName(QStringLiteral("rbpendente"));
    rbconfirmado = new QRadioButton(QStringLiteral("( F8 ) Exibir Somente os Confirmados"), this);
    rbconfirmado->setObjectName(QStringLiteral("rbconfirmado"));
    rbtodos = new QRadioButton(QStringLiteral("( F9 ) Exibir todos os Títulos"), this);
    rbtodos->setObjectName(QStringLiteral("rbtodos"));
    // Checked from code, which does not emit clicked, so nothing is read while the screen is being
    // built; the first read comes from screenShown.
    rbpendente->setChecked(true);
    for (QRadioButton* r : {rbpendente, rbconfirmado, rbtodos}) {
        filtros->addWidget(r);
        // With toggled in place of clicked, one change of choice would read the list twice, once
        // for the button going off and once for the one going on.
        connect(r, &QRadioButton::clicked, this, [this] { ler(); });
    }
    filtros->addStretch(1);
    const auto botao = [&](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // An auto-default button in a dialog can be pressed by Enter, and here Enter is wanted for
        // confirming in the grid.
        b->setAutoDefault(false);
        filtros->addWidget(b);
        return b;
    };
    btnconfirmar = botao(QStringLiteral("Confirmar"), QStringLiteral("btnconfirmar"));
    btnlimpar = botao(QStringLiteral("Limpar"), QStringLiteral("btnlimpar"));
    btnSair = botao(QStringLiteral("Sair"), QStringLiteral("btnSair"));
    raiz->addLayout(filtros);
    connect(btnconfirmar, &QPushButton::clicked, this, [this] { btnconfirmarClick(); });
    // "Limpar" runs through its declared action below.
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    for (const auto& [tecla, radio] : {std::pair{Qt::Key_F7, rbpendente}, std::pair{Qt::Key_F8, rbconfirmado},
                                       std::pair{Qt::Key_F9, rbtodos}}) {
        // A structured binding cannot be captured by a lambda before C++20, so the pointer is
        // first copied to an ordinary variable.
        QRadioButton* r = radio;
        declareAction(r->objectName(), {[this, r](ui::Trigger) {
                                            // setChecked does not emit clicked, hence the explicit
                                            // ler() after it.
                                            r->setChecked(true);
                                            ler();
                                        },
                                        nullptr, tecla});
    }
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    declareAction(QStringLiteral("historico_cliente"), {[this](ui::Trigger) {
                                                             RestaurarTelaAtiva restaurar{windowTitle()};
                                                             AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"),
                                                                             nullptr, true);
                                                         },
                                                         nullptr, Qt::Key_F2});
    // Enter in the grid confirms (elsewhere it moves to the next field).
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        declareAction(QStringLiteral("confirmar%1").arg(tecla),
                      {[this](ui::Trigger) { btnconfirmarClick(); }, nullptr, tecla, false, false, DBGrid1});
    resize(1100, 560);
}

void Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::screenShown()
{
    // The access check has run already: only then is the list read.
    AbrirParametrosEmpresa();
    ler();
}

FiltroConfirmacaoFatura Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::filtro() const
{
    // Pending is the fallback: it is the answer whenever neither of the other two buttons is
    // checked.
    return rbconfirmado->isChecked() ? FiltroConfirmacaoFatura::Confirmados
           : rbtodos->isChecked()    ? FiltroConfirmacaoFatura::Todos
                                     : FiltroConfirmacaoFatura::Pendentes;
}

// Rereads the titles and rebuilds the grid from them. The selection goes to the first row each
// time, so after a confirmation the cursor does not stay on the title that was changed.
void Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::ler()
{
    db::Transaction tr(dm->Interbase);
    titulos_ = ListarConfirmacaoFatura(tr, filtro(), ordem_);
    // The transaction ends before the grid is refilled; the rows below come from the list in
    // memory.
    tr.commit();
    qrpagar.emptyTable();
    for (const TituloConfirmacaoFatura& t : titulos_)
        qrpagar.appendRecord({t.chave.documento, t.chave.numero, t.chave.seq, t.chave.fornecedor, t.nomeFornecedor,
                              t.emissao, t.vencimento, t.valor, t.saldo, t.confirmado ? 1 : 0});
    if (!titulos_.isEmpty())
        DBGrid1->selectRow(0);
    // The focus returns to the grid so that Enter and the typed searches work at once after a
    // filter button or a header was clicked.
    DBGrid1->setFocus();
}

void Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::btnlimparClick()
{
    // Only the filter goes back to its start; the order chosen by a header click is kept in
    // ordem_.
    rbpendente->setChecked(true);
    ler();
}

// Sorting is done by reading again: the clicked column gives an order text, which is kept in
// ordem_ and used by this and later reads.
void Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::ordenarPorColuna(int coluna)
{
    if (coluna < 0 || coluna >= ColunasConfirmacaoFatura.size())
        return;
    // An empty order means that the list cannot be sorted by this column; the headers and the
    // current order then stay as they are.
    const QString ordem = OrdemConfirmacaoFatura(ColunasConfirmacaoFatura[coluna]);
    if (ordem.isEmpty())
        return;
    // Goes through the whole list so that the column sorted before loses its blue and one header
    // at a time is marked.
    for (int i = 0; i < ColunasConfirmacaoFatura.size(); ++i)
        modelo_->setHeaderForeground(i, i == coluna ? QColor(Qt::blue) : QColor(Qt::white));
    ordem_ = ordem;
    ler();
}

// The answer travels through globals: mode, text and label are set before MostrarConsulta, and the
// typed text is read back from TextoPesquisa. Declining the question, leaving the lookup or typing
// a day such as 31/02 all give today, so the caller gets a valid date and cannot tell these cases
// apart.
QDate PerguntarDataRecebimentoFatura(const QString& tituloTela)
{
    QDate data = HojeEstacao();
    if (!Confirmar(QStringLiteral("Desejas informar a data de Recebimento da Fatura?")))
        return data;
    ModoPesquisa = QStringLiteral("d");
    TextoPesquisa.clear();
    RotuloPesquisa = QStringLiteral("Data Recebimento Fatura");
    // A text that is not a date keeps today.
    if (MostrarConsulta()) {
        const QDate digitada = QDate::fromString(TextoPesquisa.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (digitada.isValid())
            data = digitada;
    }
    // Put back after the lookup, whether it was answered or left. The early return above needs no
    // such step because no lookup was opened.
    TituloTelaAtiva = tituloTela;
    return data;
}

void Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::btnconfirmarClick()
{
    const int linha = DBGrid1->currentIndex().row();
    // Enter and double click arrive here too, also with an empty list or no current row.
    if (titulos_.isEmpty() || linha < 0 || linha >= titulos_.size())
        return;
    // Held as a copy so that the title asked about is still the one operated on after the dialogs,
    // whatever happens to titulos_ meanwhile.
    const TituloConfirmacaoFatura t = titulos_[linha];
    bool confirmar = false;
    // Stays null for a withdrawal, where confirmar is false and no day is asked.
    QDate data;
    if (!t.confirmado) {
        if (!Confirmar(QStringLiteral("Confirma o Recebimento da Fatura do Fornecedor %1 ?").arg(t.nomeFornecedor)))
            return;
        confirmar = true;
        data = PerguntarDataRecebimentoFatura(windowTitle());
    } else if (!Confirmar(QStringLiteral("Desejas Cancelar a Confirmação do Recebimento da Fatura do Fornecedor %1 ?")
                              .arg(t.nomeFornecedor))) {
        return;
    }
    // The result is not tested: the list is read again after success and after failure, so the
    // grid shows what is stored in either case.
    OperarPagar([&](db::Transaction& tr) { ConfirmarRecebimentoFatura(tr, t.chave, confirmar, data); });
    ler();
}

// Opens the lookup with the character already typed as its first one, then looks among the loaded
// titles. A title hidden by the current filter is therefore not found.
void Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::pesquisarNumero(const QString& inicio)
{
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = inicio;
    RotuloPesquisa = QStringLiteral("Digite o Número / Parcela do Título");
    const bool confirmou = MostrarConsulta();
    TituloTelaAtiva = windowTitle();
    if (!confirmou)
        return;
    // A negative result means no match; any other is an index into titulos_ and so the grid row to
    // select.
    const int linha = ProcurarNumeroConfirmacaoFatura(titulos_, TextoPesquisa);
    if (linha < 0)
        MensagemAtencao(QStringLiteral("Título a Pagar não Encontrado. Verifique..."));
    else
        DBGrid1->selectRow(linha);
    DBGrid1->setFocus();
}

void Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::pesquisarNome(const QString& inicio)
{
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = inicio;
    RotuloPesquisa = QStringLiteral("Informe o Nome do Fornecedor");
    const bool confirmou = MostrarConsulta();
    TituloTelaAtiva = windowTitle();
    if (!confirmou)
        return;
    int linha = -1;
    // Stops at the first name that begins with the text, in the order shown, and upper and lower
    // case count as different. With ALFA, BETA LTDA and BETA SA listed, "BET" selects row 1. An
    // empty text matches the first title.
    for (int i = 0; i < titulos_.size() && linha < 0; ++i)
        if (titulos_[i].nomeFornecedor.startsWith(TextoPesquisa))
            linha = i;
    if (linha < 0)
        MensagemAtencao(QStringLiteral("Nome do Fornecedor não Encontrado. Verifique..."));
    else
        DBGrid1->selectRow(linha);
    DBGrid1->setFocus();
}

bool Tfrmmov_contas_pagar_confirmacao_recebimento_fatura::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Ctrl+Delete is swallowed, so it does not reach the grid.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        const QString texto = k->text();
        // Arrows and function keys carry no printable text and fall through to the base class. A
        // digit or "/" starts the number search, because a number may be typed with its
        // instalment; the key is consumed, as it is already in the search text.
        if (texto.size() == 1 && (texto[0].isDigit() || texto == QLatin1String("/"))) {
            pesquisarNumero(texto);
            return true;
        }
        if (texto.size() == 1 && (texto[0].isLetter() || texto == QLatin1String("#"))) {
            pesquisarNome(texto);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
