/*
 * Builds and fills a read-only document lookup: a field grid driven by a table of columns, a row
 * of payment days, an item grid and the stepping between document numbers. The same column names
 * serve as keys of the field hash and as query fields, so laying out has to come before showing,
 * with the same list. Queries run on the screen's own transaction, started in the constructor,
 * made active again before each use and rolled back on closing.
 */
#include "frames/historico_documento.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/format.h"
#include "platform/ui/screen.h"
#include "services/globais.h"
#include "services/udm.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Two digits, zero filled: 1 gives DIAS_01 and 12 gives DIAS_12. The result is both the hash key
// and the query's column name, so layout and display have to build it here.
QString nomeDias(int i)
{
    return QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
}
} // namespace

// The order of the tests matters: null becomes an empty text before any mask could turn it into a
// number, and a masked value that isn't numeric falls through to the date and plain text cases.
QString TextoCampoHistorico(const QVariant& valor, const char* mascara)
{
    if (valor.isNull())
        return {};
    if (mascara && report::isNumeric(valor))
        return report::formatNumber(valor.toDouble(), QString::fromLatin1(mascara));
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return report::formatValue(valor).trimmed();
}

QGridLayout* MontarCamposHistorico(QWidget* tela, std::span<const CampoHistorico> lista, int dias,
                                   QHash<QString, QLineEdit*>& campos)
{
    auto* grade = new QGridLayout;
    grade->setVerticalSpacing(1);
    int linha = 0, coluna = 0;
    for (const CampoHistorico& c : lista) {
        // A row holds 12 columns and each field takes two grid rows, label over edit. With widths
        // 6, 4 and 3 the third would end at 13, so it starts at row 2, column 0.
        if (coluna + c.colunas > 12) {
            linha += 2;
            coluna = 0;
        }
        auto* e = new QLineEdit(tela);
        const QString nome = QString::fromLatin1(c.coluna);
        e->setObjectName(QStringLiteral("edt") + nome.toLower());
        e->setReadOnly(true);
        if (c.mascara)
            e->setAlignment(Qt::AlignRight);
        grade->addWidget(new QLabel(QString::fromUtf8(c.rotulo), tela), linha, coluna, 1, c.colunas);
        grade->addWidget(e, linha + 1, coluna, 1, c.colunas);
        // The key keeps the column's case as written, unlike the lower-case object name. A column
        // listed twice leaves only its last edit in the hash.
        campos.insert(nome, e);
        coluna += c.colunas;
    }
    // Steps past the label and edit rows of the last fields, so the days don't land on them.
    linha += 2;
    auto* linhaDias = new QHBoxLayout;
    linhaDias->addWidget(new QLabel(QStringLiteral("Vencimentos"), tela));
    for (int i = 1; i <= dias; ++i) {
        auto* e = new QLineEdit(tela);
        const QString nome = nomeDias(i);
        e->setObjectName(QStringLiteral("edt") + nome.toLower());
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(44);
        linhaDias->addWidget(e);
        campos.insert(nome, e);
    }
    linhaDias->addStretch();
    grade->addLayout(linhaDias, linha, 0, 1, 12);
    return grade;
}

// `lista` and `dias` have to be covered by the earlier layout: a name missing from `campos` yields
// a null pointer, which is used without a test.
void MostrarCamposHistorico(const db::Query& q, std::span<const CampoHistorico> lista, int dias,
                            const QHash<QString, QLineEdit*>& campos)
{
    for (const CampoHistorico& c : lista)
        campos.value(QString::fromLatin1(c.coluna))
            ->setText(TextoCampoHistorico(q.field(QString::fromLatin1(c.coluna)).value(), c.mascara));
    for (int i = 1; i <= dias; ++i) {
        const QString nome = nomeDias(i);
        campos.value(nome)->setText(TextoCampoHistorico(q.field(nome).value(), "0"));
    }
}

// Appends below the rows already there, so a caller showing another document empties the grid
// first. Masks, query fields and grid columns match by position; the query needs at least as many
// fields as there are masks.
void MostrarItensHistorico(QTableWidget* grade, db::Query& itens, std::span<const char* const> mascaras)
{
    const int colunas = static_cast<int>(mascaras.size());
    for (itens.first(); !itens.eof(); itens.next()) {
        const int l = grade->rowCount();
        grade->insertRow(l);
        for (int c = 0; c < colunas; ++c) {
            auto* celula = new QTableWidgetItem(TextoCampoHistorico(itens.field(c).value(), mascaras[c]));
            if (mascaras[c])
                celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade->setItem(l, c, celula);
        }
    }
}

NavegacaoHistorico MontarNavegacaoHistorico(QWidget* tela, QBoxLayout* topo)
{
    NavegacaoHistorico n;
    topo->addWidget(new QLabel(QStringLiteral("Número"), tela));
    n.numero = new QLineEdit(tela);
    n.numero->setObjectName(QStringLiteral("edtnumero"));
    n.numero->setReadOnly(true);
    n.numero->setMaximumWidth(90);
    topo->addWidget(n.numero);
    n.anterior = new QPushButton(QStringLiteral("<"), tela);
    n.proximo = new QPushButton(QStringLiteral(">"), tela);
    for (QPushButton* b : {n.anterior, n.proximo}) {
        // Without autoDefault, Enter in a dialog doesn't press a step button; without focus, a
        // click leaves the cursor in the field where it was.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(30);
        topo->addWidget(b);
    }
    return n;
}

QTableWidget* MontarItensHistorico(QWidget* tela, const QString& nome, const QStringList& cabecalhos)
{
    auto* itens = new QTableWidget(0, static_cast<int>(cabecalhos.size()), tela);
    itens->setObjectName(nome);
    itens->setHorizontalHeaderLabels(cabecalhos);
    itens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itens->setSelectionBehavior(QAbstractItemView::SelectRows);
    itens->verticalHeader()->hide();
    // Column 1 has to exist, so `cabecalhos` needs at least two entries.
    itens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    itens->setMinimumHeight(120);
    return itens;
}

// The lambdas hold their own copies of `passo`, which may therefore be a temporary. The screen is
// the context of the clicks, so they stop when it is destroyed.
void ConfigurarTeclasHistorico(ui::Screen* tela, const NavegacaoHistorico& n, QTableWidget* itens, QLineEdit* acima,
                               const std::function<void(bool proximo)>& passo)
{
    QObject::connect(n.anterior, &QPushButton::clicked, tela, [passo] { passo(false); });
    QObject::connect(n.proximo, &QPushButton::clicked, tela, [passo] { passo(true); });
    tela->keys().addAction({Qt::Key_Up, Qt::NoModifier,
                            [itens, acima] {
                                const int linha = itens->currentRow();
                                // currentRow() is -1 when no cell is current, so an empty grid
                                // also hands the focus back.
                                if (linha <= 0)
                                    acima->setFocus(Qt::OtherFocusReason);
                                else
                                    itens->setCurrentCell(linha - 1, itens->currentColumn());
                            },
                            false, itens});
    tela->keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, itens});
    tela->keys().addAction({Qt::Key_F7, Qt::NoModifier, [passo] { passo(false); }, false, n.numero});
    tela->keys().addAction({Qt::Key_F8, Qt::NoModifier, [passo] { passo(true); }, false, n.numero});
}

// With documents 3, 7 and 9 and 7 on screen, MIN over the greater ones gives 9 and MAX over the
// smaller ones gives 3.
std::optional<int> VizinhoHistorico(db::Transaction& tr, const QString& tabela, const QString& colunaDono, int dono,
                                    const QLineEdit* numero, bool proximo)
{
    // The leading zero makes an empty field read as 0, so stepping on from no document finds the
    // lowest positive number.
    const int atual = (QStringLiteral("0") + numero->text().trimmed()).toInt();
    tr.ensureActive();
    // Table and column names can't be bound as parameters, so they go into the text; the values
    // are bound.
    db::Query q(tr, QStringLiteral("SELECT %1(NUMERO) FROM %2 WHERE EMPRESA = :EMPRESA AND %3 = :DONO AND NUMERO %4 :NUMERO")
                        .arg(proximo ? QStringLiteral("MIN") : QStringLiteral("MAX"), tabela, colunaDono,
                             proximo ? QStringLiteral(">") : QStringLiteral("<")));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("DONO"), dono);
    q.setInt(QStringLiteral("NUMERO"), atual);
    q.open();
    // An aggregate without GROUP BY returns a row even when nothing matches, so the null is what
    // marks the end of the list.
    if (q.isEmpty() || q.field(0).isNull())
        return std::nullopt;
    return q.field(0).asInt();
}

TfrmHistoricoDocumento::TfrmHistoricoDocumento(const QString& nome, const QString& titulo, QWidget* parent)
    : ui::Screen(nome, parent)
{
    setWindowTitle(titulo);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Read committed lets each new query see what others have committed since the screen opened.
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr_->start();

    raiz_ = new QVBoxLayout(this);
    topo_ = new QHBoxLayout;
    navegacao_ = MontarNavegacaoHistorico(this, topo_);
    // These are second pointers to the widgets in `navegacao_`, which the screen owns as their
    // parent. `topo_` isn't in `raiz_` yet; the derived class has to add it.
    edtnumero = navegacao_.numero;
    btnAnterior = navegacao_.anterior;
    btnProximo = navegacao_.proximo;
}

// Defined here because the header only forward-declares db::Transaction, and unique_ptr needs the
// full type to delete it.
TfrmHistoricoDocumento::~TfrmHistoricoDocumento() = default;

void TfrmHistoricoDocumento::screenClosing()
{
    if (tr_->isActive())
        tr_->rollback();
}

// The query works on `tr_`, so it must not outlive the screen. An unknown number still returns a
// query, without rows, which the caller has to test for.
std::unique_ptr<db::Query> TfrmHistoricoDocumento::abrirDocumento(const QString& sql, int numero)
{
    tr_->ensureActive();
    auto q = std::make_unique<db::Query>(*tr_, sql);
    q->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q->setInt(QStringLiteral("NUMERO"), numero);
    q->open();
    return q;
}

void TfrmHistoricoDocumento::configurarTeclas(QTableWidget* itens, QLineEdit* acima)
{
    // `passo` is called through `this` at the key or click, so it reaches the derived override
    // even when this is set up in a constructor.
    ConfigurarTeclasHistorico(this, navegacao_, itens, acima, [this](bool proximo) { passo(proximo); });
}
