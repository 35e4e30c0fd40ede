/*
 * Builds read-only views whose controls are filled from one database row. The building methods
 * create a control, place it in a grid and note it with its column name in vinculos_; mostrarLinha
 * then walks that list and writes the values according to the type of control. A control therefore
 * has to exist before the row is shown. Queries from novaConsulta run on the view's own
 * transaction, which the constructor starts and the closing rolls back.
 */
#include "parties/visao_historico.h"
#include "platform/ui/screen.h"

#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QVBoxLayout>

ui::ColumnSpec ColunaHistorico(const char* campo, const char* titulo, int largura, const char* formato)
{
    ui::ColumnSpec c;
    c.field = QString::fromLatin1(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.displayFormat = QString::fromLatin1(formato);
    c.readOnly = true;
    return c;
}

TfrmVisaoHistorico::TfrmVisaoHistorico(const QString& nomeFormulario, const QString& titulo, QWidget* parent)
    : ui::Screen(nomeFormulario, parent)
{
    setWindowTitle(titulo);
    TituloTelaAtiva = titulo;
    // Started here so that novaConsulta has a transaction to work on. Read committed lets later
    // queries see what others commit while the view is open, and no-wait gives an error instead of
    // waiting on a lock.
    trvisao = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    trvisao->start();
}

// Defined in this file because the header only forward-declares db::Transaction, and the
// unique_ptr needs the full type to delete it.
TfrmVisaoHistorico::~TfrmVisaoHistorico() = default;

std::unique_ptr<db::Query> TfrmVisaoHistorico::novaConsulta()
{
    return std::make_unique<db::Query>(*trvisao);
}

namespace {
// Puts the caption and the control in one box, so the pair takes a single grid cell or span. The
// box becomes the control's parent; an empty caption adds no label.
void rotuloVisao(QGridLayout* g, int linha, int coluna, const QString& rotulo, QWidget* controle, int colunas)
{
    auto* caixa = new QWidget(controle->parentWidget());
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    if (!rotulo.isEmpty())
        v->addWidget(new QLabel(rotulo, caixa));
    controle->setParent(caixa);
    v->addWidget(controle);
    g->addWidget(caixa, linha, coluna, 1, colunas);
}
} // namespace

// With casas at 0 or more the value is written as a number with that many decimals, aligned right;
// with -1 it is written as a date or as text. The object name comes from the column, so VALOR
// gives "edtvalor".
QLineEdit* TfrmVisaoHistorico::campo(QGridLayout* g, int linha, int coluna, const QString& rotulo,
                                     const QString& campoDados, int casas, int colunas)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edt") + campoDados.toLower());
    e->setReadOnly(true);
    if (casas >= 0)
        e->setAlignment(Qt::AlignRight);
    rotuloVisao(g, linha, coluna, rotulo, e, colunas);
    vinculos_.append({e, campoDados, casas});
    return e;
}

QComboBox* TfrmVisaoHistorico::lista(QGridLayout* g, int linha, int coluna, const QString& rotulo,
                                     const QString& campoDados, const QStringList& entradas)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QStringLiteral("cb") + campoDados.toLower());
    // Adding entries to an empty combo box selects the first one, which says nothing about the row
    // until mostrarLinha sets the index.
    c->addItems(entradas);
    c->setEnabled(false);
    rotuloVisao(g, linha, coluna, rotulo, c, 1);
    vinculos_.append({c, campoDados, -1});
    return c;
}

QCheckBox* TfrmVisaoHistorico::marcador(QGridLayout* g, int linha, int coluna, const QString& texto,
                                        const QString& campoDados, int colunas)
{
    auto* c = new QCheckBox(texto, this);
    c->setObjectName(QStringLiteral("ck") + campoDados.toLower());
    c->setEnabled(false);
    g->addWidget(c, linha, coluna, 1, colunas);
    vinculos_.append({c, campoDados, -1});
    return c;
}

QPlainTextEdit* TfrmVisaoHistorico::memo(QGridLayout* g, int linha, int coluna, const QString& rotulo,
                                         const QString& campoDados, int colunas)
{
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(QStringLiteral("me") + campoDados.toLower());
    m->setReadOnly(true);
    m->setMaximumHeight(60);
    rotuloVisao(g, linha, coluna, rotulo, m, colunas);
    vinculos_.append({m, campoDados, -1});
    return m;
}

// The model is a child of the grid and is deleted with it. The grid is not added to vinculos_, so
// mostrarLinha does not touch it: its rows come from dados.
QTableView* TfrmVisaoHistorico::grade(const QString& nome, db::Query& dados, const QList<ui::ColumnSpec>& colunas)
{
    auto* g = new QTableView(this);
    g->setObjectName(nome);
    auto* modelo = new ui::DataTableModel(dados, g);
    modelo->setColumns(colunas);
    modelo->setupView(g);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

void TfrmVisaoHistorico::subirParaCampo(QTableView* lista, QWidget* destino, int coluna)
{
    keys().addAction({Qt::Key_Up, Qt::NoModifier,
                      [lista, destino, coluna] {
                          // From row 2 the selection goes to row 1 in the same column. On row 0
                          // with coluna 0, column 0 moves the focus and column 3 does nothing. An
                          // empty list has row and column -1, so it moves the focus only when
                          // coluna is -1.
                          const QModelIndex atual = lista->currentIndex();
                          if (atual.row() > 0)
                              lista->setCurrentIndex(atual.sibling(atual.row() - 1, atual.column()));
                          else if (coluna < 0 || atual.column() == coluna)
                              destino->setFocus(Qt::BacktabFocusReason);
                      },
                      false, lista});
}

// The grid is built over the query before the query has its SQL; the statement, its parameters and
// the opening follow. The key globals must be set before the call.
QTableView* TfrmVisaoHistorico::gradeParcelasReceber(db::Query& receber)
{
    QTableView* lista = grade(QStringLiteral("dbreceber"), receber,
                              {ColunaHistorico("SEQ", "Parc.", 45), ColunaHistorico("EMISSAO", "Emissão", 85),
                               ColunaHistorico("DIAS", "Dias", 50), ColunaHistorico("VENCIMENTO", "Vencimento", 85),
                               ColunaHistorico("VALOR", "Valor", 100, ",0.00")});
    receber.setSql(QStringLiteral("SELECT SEQ, CAST(EMISSAO AS DATE) AS EMISSAO, DIAS, CAST(VENCIMENTO AS DATE) AS "
                                  "VENCIMENTO, VALOR, DATA_RECEBIMENTO FROM RECEBER "
                                  "WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE "
                                  "AND NUMERO = :NUMERO AND SERIE = :SERIE ORDER BY SEQ"));
    receber.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    receber.setString(QStringLiteral("DOCUMENTO"), TipoDocumento);
    receber.setInt(QStringLiteral("CLIENTE"), ClienteAtual);
    receber.setInt(QStringLiteral("NUMERO"), NumeroDocumento);
    // The leading zero makes an empty series read as 0 and "1" as 1. A series with letters fails
    // to convert and also gives 0.
    receber.setInt(QStringLiteral("SERIE"), (QStringLiteral("0") + SerieDocumento.trimmed()).toInt());
    receber.open();
    // A received instalment is drawn in grey.
    auto* modelo = qobject_cast<ui::DataTableModel*>(lista->model());
    // DATA_RECEBIMENTO is not a column of the grid but has to stay in the SELECT for this test.
    // The function is kept by the model whose pointer it holds, so that pointer stays valid as
    // long as the function does.
    modelo->setRowForeground([modelo](int linha) {
        return modelo->value(linha, QStringLiteral("DATA_RECEBIMENTO")).isNull() ? QColor() : QColor(128, 128, 128);
    });
    return lista;
}

// Returns the layout without a parent, so the caller has to add it to one, and hands back both
// buttons unconnected for the caller to wire.
QHBoxLayout* TfrmVisaoHistorico::setasPasso(QToolButton*& anterior, QToolButton*& proximo)
{
    anterior = new QToolButton(this);
    anterior->setArrowType(Qt::LeftArrow);
    anterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    proximo = new QToolButton(this);
    proximo->setArrowType(Qt::RightArrow);
    proximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    auto* setas = new QHBoxLayout;
    setas->addWidget(anterior);
    setas->addWidget(proximo);
    return setas;
}

QPushButton* TfrmVisaoHistorico::botaoSair(const QString& texto)
{
    auto* sair = new QPushButton(texto, this);
    sair->setObjectName(QStringLiteral("btnsair"));
    // Keeps Enter in a dialog from pressing this button, since Enter is used to move between the
    // controls.
    sair->setAutoDefault(false);
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, sair});
    ui::Screen::declareButtonRole(sair, ui::Screen::ButtonRole::ClosesWindow);
    return sair;
}

void TfrmVisaoHistorico::mostrarLinha(const db::RecordSet& linha)
{
    // A query that is closed or has no rows clears the controls, so nothing of an earlier row
    // stays on the screen.
    const bool temLinha = linha.isActive() && !linha.isEmpty();
    for (const Vinculo& v : vinculos_) {
        db::Field f;
        if (temLinha)
            f = linha.field(v.campo);
        const bool vazio = !temLinha || f.isNull();
        if (auto* e = qobject_cast<QLineEdit*>(v.controle)) {
            QString texto;
            if (!vazio) {
                // The number of decimals is tested before the field's type, so a field bound with
                // casas 2 shows 5 as a number with two decimals, whatever its type in the
                // database.
                if (v.casas >= 0)
                    texto = os::formatNumber(f.asDouble(), v.casas);
                else if (f.type() == db::FieldType::Date || f.type() == db::FieldType::DateTime)
                    texto = f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
                else
                    texto = f.asString().trimmed();
            }
            e->setText(texto);
            // A text longer than the field shows its beginning instead of its end.
            e->setCursorPosition(0);
        } else if (auto* c = qobject_cast<QComboBox*>(v.controle)) {
            // A stored value that is not among the entries gives -1 from findText, and the box
            // shows no choice.
            c->setCurrentIndex(vazio ? -1 : c->findText(f.asString().trimmed()));
        } else if (auto* k = qobject_cast<QCheckBox*>(v.controle)) {
            k->setChecked(!vazio && f.asString() == QStringLiteral("2"));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(v.controle)) {
            m->setPlainText(vazio ? QString() : f.asString());
        }
    }
}

void TfrmVisaoHistorico::screenClosing()
{
    // The views only read, so nothing is lost by the rollback; the test covers a transaction that
    // has already ended.
    if (trvisao->isActive())
        trvisao->rollback();
}
