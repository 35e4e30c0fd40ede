/*
 * Loads the warranty terms of the current company into a grid and hands the chosen one back
 * through shared globals. The constructor starts the transaction, builds the widgets and loads the
 * rows; a change of mode stores the mode and loads them again in its ordering, so grid row r is
 * linhas_[r]. A character typed on the grid or elsewhere on the screen goes through a prompt to
 * pesquisar, which looks only in the rows already loaded. Leaving by button, double click or Enter
 * fills the globals before the close, and closing commits the transaction.
 */
#include "sales/ucons_termo_garantia.h"
#include "platform/ui/screen.h"

#include "frames/campos_dialogo.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "sales/termo_garantia.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexed by modo_, as is kRotulosTermo. Both arrays, the check box lists and the modes mapped
// from the grid header must keep the same order. The text is joined right after the WHERE clause.
const char* const kOrdensTermo[] = {"ORDER BY T.REFERENCIA, T.NUMERO_SERIE", "ORDER BY CL.NOME, T.NOME_CONSUMIDOR",
                                    "ORDER BY T.NOME_CONSUMIDOR"};
const char* const kRotulosTermo[] = {"Referência / Nr. Série", "Razão Social / Nome da Revendedora",
                                     "Nome do Consumidor"};

} // namespace

Tfrmcons_termo_garantia::Tfrmcons_termo_garantia(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_termo_garantia"), parent)
{
    setWindowTitle(QStringLiteral("Consulta do Termo de Garantia..."));
    trgeral = std::make_unique<db::Transaction>(dm->Interbase);
    trgeral->start();
    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Referência"), QStringLiteral("Nr. Série"),
                                        QStringLiteral("Nota Fiscal"),
                                        QStringLiteral("Razão Social / Nome da Revendedora"),
                                        QStringLiteral("Nome do Consumidor")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    DBGrid1->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    auto* linha = new QHBoxLayout;
    cbserie = new QCheckBox(QStringLiteral("Consultar pelo Nr Série ( F2 )"), this);
    cbcliente = new QCheckBox(QStringLiteral("Consultar pelo Cliente  ( F3 )"), this);
    cbconsumidor = new QCheckBox(QStringLiteral("Consultar pelo Consumidor  ( F4 )"), this);
    const QList<QCheckBox*> caixas{cbserie, cbcliente, cbconsumidor};
    for (int i = 0; i < caixas.size(); ++i) {
        linha->addWidget(caixas[i]);
        // Qt emits clicked for the user's action and not for setChecked, so escolherModo can set
        // the three boxes without calling itself again.
        connect(caixas[i], &QCheckBox::clicked, this, [this, i](bool marcado) {
            // Clearing a box by clicking it changes nothing else.
            if (marcado)
                escolherModo(i);
        });
    }
    // Matches the initial modo_ of 0 and loads nothing by itself; the first load is the last step
    // of the constructor.
    cbserie->setChecked(true);
    linha->addStretch();
    const auto botao = [this, linha](const QString& texto, const QString& nome) {
        return BotoesReceber(this, linha, {{texto, nome}})[0];
    };
    btnNovo = botao(QStringLiteral("Novo"), QString());
    btnVoltar = botao(QStringLiteral("Voltar"), QString());
    btnSair = botao(QStringLiteral("Sair"), QString());
    raiz->addLayout(linha);
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnVoltarClick(); });
    // Header sections map to modes: 0 and 1 both give the reference and serial ordering, 3 the
    // reseller, 4 the consumer. The array needs one entry for each grid column, since the clicked
    // section indexes it.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        // The invoice column orders nothing.
        const int modos[] = {0, 0, -1, 1, 2};
        if (modos[secao] >= 0)
            escolherModo(modos[secao]);
    });
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] { escolherModo(0); }, false, {}});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { escolherModo(1); }, false, {}});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { escolherModo(2); }, false, {}});
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { btnVoltarClick(); }, false, DBGrid1});
    // Qt reports the keypad's Enter with KeypadModifier, so it needs an entry apart from Return.
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { btnVoltarClick(); }, false, DBGrid1});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, DBGrid1});
    resize(900, 520);
    MontarConsultaTermos();
}

// Defined here because the header only forward-declares db::Transaction, and unique_ptr needs the
// complete type to delete it.
Tfrmcons_termo_garantia::~Tfrmcons_termo_garantia() = default;

// NovoCadastroSolicitado is reset on each showing, so a request left from an earlier visit is not
// read as a new one.
void Tfrmcons_termo_garantia::screenShown()
{
    btnNovo->setVisible(PermiteNovoCadastro);
    NovoCadastroSolicitado = false;
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void Tfrmcons_termo_garantia::screenClosing()
{
    if (trgeral->isActive())
        trgeral->commit();
}

void Tfrmcons_termo_garantia::MontarConsultaTermos()
{
    // screenClosing commits this transaction, so a reload after a close needs it active again.
    trgeral->ensureActive();
    // The outer join keeps a term whose reseller is not in CLIENTE; its name column is then null.
    db::Query q(*trgeral, QStringLiteral("SELECT T.REFERENCIA, T.NUMERO_SERIE, T.NUMERO_NOTA_FISCAL, CL.NOME AS "
                                         "NOME_CLIENTE, T.NOME_CONSUMIDOR FROM TERMO_GARANTIA T LEFT OUTER JOIN "
                                         "CLIENTE CL ON CL.EMPRESA = T.EMPRESA AND CL.CADASTRO = T.REVENDEDORA "
                                         "WHERE T.EMPRESA = :EMPRESA ") +
                              QString::fromLatin1(kOrdensTermo[modo_]));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    linhas_.clear();
    for (q.first(); !q.eof(); q.next())
        linhas_ << LinhaTermo{q.field(0).asString(), q.field(1).asInt(), q.field(2).asString(), q.field(3).asString(),
                              q.field(4).asString()};
    DBGrid1->setRowCount(0);
    for (const LinhaTermo& l : std::as_const(linhas_)) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        const QStringList textos{l.referencia, QString::number(l.numeroSerie), l.notaFiscal, l.nomeCliente,
                                 l.nomeConsumidor};
        for (int c = 0; c < textos.size(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(textos[c]));
    }
    // Makes row 0 current, so btnVoltarClick has a choice even before the user moves.
    if (!linhas_.isEmpty())
        DBGrid1->selectRow(0);
}

// The mode must be 0, 1 or 2: it indexes the boxes here and the arrays above.
void Tfrmcons_termo_garantia::escolherModo(int modo)
{
    const QList<QCheckBox*> caixas{cbserie, cbcliente, cbconsumidor};
    for (int i = 0; i < caixas.size(); ++i)
        caixas[i]->setChecked(i == modo);
    caixas[modo]->setFocus(Qt::OtherFocusReason);
    // Set before the reload, which takes its ORDER BY from modo_.
    modo_ = modo;
    MontarConsultaTermos();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// TextoPesquisa carries the first character into MostrarConsulta and is read again afterwards for
// the search; the label shown follows the current mode.
void Tfrmcons_termo_garantia::pesquisaDigitada(QChar tecla)
{
    TextoPesquisa = QString(tecla);
    RotuloPesquisa = QString::fromUtf8(kRotulosTermo[modo_]);
    ModoPesquisa = QStringLiteral("n");
    MostrarConsulta();
    TituloTelaAtiva = windowTitle();
    pesquisar(TextoPesquisa);
}

// Mode 0 wants the exact reference and serial number together and tells when there is none. The
// name modes take the first row that starts with the text, case included: with ALFA, BETA, BRAVO,
// "B" selects BETA. A name not found leaves the selection where it was.
void Tfrmcons_termo_garantia::pesquisar(const QString& texto)
{
    int achada = -1;
    if (modo_ == 0) {
        // Text that does not read as reference and serial gives no key: the loop is not entered
        // and the not-found message follows.
        const auto chave = LerReferenciaSerieTermo(texto);
        for (int i = 0; chave && i < linhas_.size(); ++i)
            if (linhas_[i].referencia == chave->first && linhas_[i].numeroSerie == chave->second) {
                achada = i;
                break;
            }
        if (achada < 0)
            MensagemAtencao(QStringLiteral("Referência / Numero de Série não encontrado. Verifique..."));
    } else {
        for (int i = 0; i < linhas_.size(); ++i) {
            const QString& nome = modo_ == 1 ? linhas_[i].nomeCliente : linhas_[i].nomeConsumidor;
            if (nome.startsWith(texto)) {
                achada = i;
                break;
            }
        }
    }
    if (achada >= 0)
        DBGrid1->selectRow(achada);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

namespace {

// The character that starts a typed search: "#", a digit or a letter.
std::optional<QChar> teclaPesquisaTermo(const QKeyEvent* evento)
{
    // Keys without text, such as the arrows, fail the size test. Shift is masked out so capitals
    // and "#" pass, while Ctrl and Alt combinations stay available as shortcuts.
    const QString t = evento->text();
    if (t.size() == 1 && (evento->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier &&
        (t[0] == QLatin1Char('#') || t[0].isLetterOrNumber()))
        return t[0];
    return std::nullopt;
}

} // namespace

void Tfrmcons_termo_garantia::keyPressEvent(QKeyEvent* evento)
{
    // Serves the keys that reach the screen itself, for instance with the focus on a check box;
    // those of the grid are taken in eventFilter.
    if (const auto tecla = teclaPesquisaTermo(evento)) {
        pesquisaDigitada(*tecla);
        return;
    }
    ui::Screen::keyPressEvent(evento);
}

bool Tfrmcons_termo_garantia::eventFilter(QObject* objeto, QEvent* evento)
{
    // The grid would take the letters for a search of its own.
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress)
        if (const auto tecla = teclaPesquisaTermo(static_cast<QKeyEvent*>(evento))) {
            pesquisaDigitada(*tecla);
            return true;
        }
    return ui::Screen::eventFilter(objeto, evento);
}

// With no current row, as in an empty list, the globals keep what they held and the screen just
// closes.
void Tfrmcons_termo_garantia::btnVoltarClick()
{
    const int linha = DBGrid1->currentRow();
    if (linha >= 0 && linha < linhas_.size()) {
        TextoPesquisa = linhas_[linha].referencia;
        CodigoSelecionado = linhas_[linha].numeroSerie;
    }
    close();
}

void Tfrmcons_termo_garantia::btnNovoClick()
{
    NovoCadastroSolicitado = true;
    close();
}
