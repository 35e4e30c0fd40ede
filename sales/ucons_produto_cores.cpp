/*
 * Lists one product's colours as soon as it is constructed and hands the chosen one back through
 * codigo and descricao. The rows are copied into the grid as text, so voltar reads the choice from
 * the grid and needs no database access. Voltar, double click and Enter accept the dialog; Sair
 * rejects it and leaves the two results as they were.
 */
#include "sales/ucons_produto_cores.h"
#include "platform/ui/screen.h"

#include "platform/db/query.h"
#include "services/globais.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

Tfrmcons_produto_cores::Tfrmcons_produto_cores(int produto, QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_produto_cores"), parent)
{
    setWindowTitle(QStringLiteral("Consulta das Cores do Produto..."));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    auto* raiz = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cadastro"), QStringLiteral("Descrição da Cor")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setStyleSheet(QStringLiteral("QHeaderView::section { background: black; color: white; }"));
    raiz->addWidget(DBGrid1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    botoes->addWidget(btnVoltar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnVoltar, &QPushButton::clicked, this, &Tfrmcons_produto_cores::voltar);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &Tfrmcons_produto_cores::voltar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_Return, Qt::NoModifier, [this] { voltar(); }, false, DBGrid1});
    keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this] { voltar(); }, false, DBGrid1});

    // The product's colours of the current company only.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The transaction lives just for this load. It is committed once the rows are in the grid, so
    // none stays open while the user chooses.
    tr.start();
    // The inner join leaves out a product colour whose code has no record in CORES for the same
    // company.
    db::Query q(tr, QStringLiteral("SELECT CO.CADASTRO, CO.DESCRICAO FROM PRODUTO_CORES PC JOIN CORES CO "
                                   "ON CO.EMPRESA = PC.EMPRESA AND CO.CADASTRO = PC.COR "
                                   "WHERE PC.EMPRESA = :E AND PC.PRODUTO = :P ORDER BY CO.CADASTRO, CO.DESCRICAO"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int linha = DBGrid1->rowCount();
        DBGrid1->insertRow(linha);
        DBGrid1->setItem(linha, 0, new QTableWidgetItem(q.field(0).asString()));
        DBGrid1->setItem(linha, 1, new QTableWidgetItem(q.field(1).asString()));
    }
    tr.commit();
    // Preselecting the first row lets Enter return a colour immediately. With no rows,
    // currentRow() stays -1.
    if (DBGrid1->rowCount() > 0)
        DBGrid1->selectRow(0);
    resize(520, 360);
}

// The code goes back from cell text to a number, so a row showing "7" gives codigo 7. With no
// current row the dialog is still accepted, with code 0 and an empty description, so a caller must
// test codigo and not just the dialog result.
void Tfrmcons_produto_cores::voltar()
{
    const int linha = DBGrid1->currentRow();
    codigo = linha >= 0 ? DBGrid1->item(linha, 0)->text().toInt() : 0;
    descricao = linha >= 0 ? DBGrid1->item(linha, 1)->text() : QString();
    accept();
}
