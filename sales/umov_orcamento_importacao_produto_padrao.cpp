/*
 * Lets the user mark rows of a product's composition and passes them back through two globals.
 * screenShown clears the result flag, then limpar reads the product and its rows from the database
 * into linhas, which the grid mirrors by row index. A click or Space flips the mark in linhas, and
 * mostrarLinha repaints that row. importar refuses to close while nothing is marked; otherwise it
 * publishes the list and accepts. EmpresaAtual and MateriaPrimaAtual have to be set before the
 * screen is shown.
 */
#include "sales/umov_orcamento_importacao_produto_padrao.h"
#include "platform/ui/screen.h"

#include "frames/menu_principal.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grid positions, with kCiColunas last as their count (7). The header labels, larguras and textos
// are matched by index, so they need the same order and length.
enum ColunaControleInterno { kCiProduto, kCiDescricao, kCiUnidade, kCiQuantidade, kCiEstrutura, kCiDescricaoEstrutura,
                             kCiMarca, kCiColunas };

} // namespace

// A row counts as marked when materialPadrao holds the text "2". The result holds copies in the
// original order, and is empty when nothing is marked.
QList<LinhaBaseComposicaoOrcamento> LinhasMarcadasSelecao(const QList<LinhaBaseComposicaoOrcamento>& tabela)
{
    QList<LinhaBaseComposicaoOrcamento> r;
    for (const LinhaBaseComposicaoOrcamento& l : tabela)
        if (l.materialPadrao == QLatin1String("2"))
            r << l;
    return r;
}

Tfrmmov_orcamento_importacao_produto_padrao::Tfrmmov_orcamento_importacao_produto_padrao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_orcamento_importacao_produto_padrao"), parent)
{
    setWindowTitle(QStringLiteral("Importação dos Controles Internos"));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Produto"), this));
    edtproduto = new QLineEdit(this);
    edtproduto->setObjectName(QStringLiteral("edtproduto"));
    edtproduto->setEnabled(false);
    edtproduto->setMaximumWidth(90);
    edtdescricao_produto = new QLineEdit(this);
    edtdescricao_produto->setObjectName(QStringLiteral("edtdescricao_produto"));
    edtdescricao_produto->setEnabled(false);
    topo->addWidget(edtproduto);
    topo->addWidget(edtdescricao_produto, 1);
    raiz->addLayout(topo);

    dbcontrole_interno = new QTableWidget(0, kCiColunas, this);
    dbcontrole_interno->setObjectName(QStringLiteral("dbcontrole_interno"));
    dbcontrole_interno->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Descrição do Produto"),
                                                   QStringLiteral("UN"), QStringLiteral("Quantidade"),
                                                   QStringLiteral("Estrutura"),
                                                   QStringLiteral("Descrição da Estrutura"), QString()});
    dbcontrole_interno->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbcontrole_interno->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbcontrole_interno->setSelectionMode(QAbstractItemView::SingleSelection);
    dbcontrole_interno->viewport()->setCursor(Qt::PointingHandCursor);
    // One width per column: a column added to the enum without a width here would read past the
    // end of the array.
    const int larguras[] = {70, 300, 40, 90, 100, 260, 30};
    for (int c = 0; c < kCiColunas; ++c)
        dbcontrole_interno->setColumnWidth(c, larguras[c]);
    dbcontrole_interno->verticalHeader()->hide();
    raiz->addWidget(dbcontrole_interno, 1);
    connect(dbcontrole_interno, &QTableWidget::cellClicked, this, [this](int linha, int) { alternarMarca(linha); });
    // With no current row Qt gives -1, which alternarMarca ignores.
    keys().addAction({Qt::Key_Space, Qt::NoModifier, [this] { alternarMarca(dbcontrole_interno->currentRow()); },
                      false, dbcontrole_interno});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbcontrole_interno});

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnselecionar = new QPushButton(QStringLiteral("Importar"), this);
    btnselecionar->setObjectName(QStringLiteral("btnselecionar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnselecionar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("importar"), {[this](ui::Trigger) { importar(); }, btnselecionar, 0, false, false});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    resize(960, 460);
}

void Tfrmmov_orcamento_importacao_produto_padrao::screenShown()
{
    // Reset first, so leaving through "Sair" reads as false even after an earlier import.
    // TabelaSelecao keeps its old rows, so the flag has to be tested before the list is used.
    ImportacaoDocumento = false;
    limpar();
}

void Tfrmmov_orcamento_importacao_produto_padrao::limpar()
{
    // A transaction of its own covers both reads, so the composition has to be read before the
    // commit below.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), MateriaPrimaAtual);
    q.open();
    // A product that is not found blanks both fields; its composition is still looked up.
    edtproduto->setText(q.isEmpty() ? QString() : QString::number(q.field(0).asInt()));
    edtdescricao_produto->setText(q.isEmpty() ? QString() : q.field(1).asString());
    linhas = LerComposicaoProdutoPadrao(tr, EmpresaAtual, MateriaPrimaAtual);
    tr.commit();
    // The rows must exist before mostrarLinha runs, since setItem needs a valid row.
    dbcontrole_interno->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i)
        mostrarLinha(i);
    if (!linhas.isEmpty())
        dbcontrole_interno->setCurrentCell(0, kCiProduto);
    dbcontrole_interno->setFocus();
}

// Serves the first fill and each later repaint: a missing cell is created once, then just gets new
// text. A mark of "2" shows as a check sign, other values as they are.
void Tfrmmov_orcamento_importacao_produto_padrao::mostrarLinha(int linha)
{
    const LinhaBaseComposicaoOrcamento& l = linhas[linha];
    const bool marcada = l.materialPadrao == QLatin1String("2");
    const QStringList textos{QString::number(l.materiaPrima), l.descricao, l.unidade,
                             os::formatNumber(l.quantidade, 3), l.estrutura, l.descricaoEstrutura,
                             marcada ? QStringLiteral("✔") : l.materialPadrao};
    for (int c = 0; c < kCiColunas; ++c) {
        auto* celula = dbcontrole_interno->item(linha, c);
        if (!celula)
            dbcontrole_interno->setItem(linha, c, celula = new QTableWidgetItem);
        celula->setText(textos[c]);
    }
}

void Tfrmmov_orcamento_importacao_produto_padrao::alternarMarca(int linha)
{
    if (linha < 0 || linha >= linhas.size() || linhas[linha].materiaPrima <= 0)
        return;
    // Changed in place through the reference. Unmarking leaves an empty text, not the former
    // value: "1" becomes "2", then empty.
    QString& marca = linhas[linha].materialPadrao;
    marca = marca == QLatin1String("2") ? QString() : QStringLiteral("2");
    mostrarLinha(linha);
}

void Tfrmmov_orcamento_importacao_produto_padrao::importar()
{
    if (LinhasMarcadasSelecao(linhas).isEmpty()) {
        MensagemAtencao(QStringLiteral("Nenhum Produto foi Selecionado. Verifique..."));
        dbcontrole_interno->setFocus();
        return;
    }
    // Both globals are set before accept(), so they are ready when the dialog returns.
    ImportacaoDocumento = true;
    TabelaSelecao = linhas;
    accept();
}
