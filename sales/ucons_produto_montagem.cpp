/*
 * Shows the assembly models of one product, with the cut and piece materials of the model under
 * the cursor, and returns the model the user confirms. The product comes in through the global
 * MateriaPrimaAtual and the choice goes out through ProdutoMontagemAtual. mostrarProduto loads the
 * models, and moving in that grid calls mostrarDetalhes, which refills the two tabs. Typing a
 * code, searching with F4 and registering a new model lead back to mostrarProduto, which keeps the
 * global in step with the product shown.
 */
#include "sales/ucons_produto_montagem.h"
#include "platform/ui/screen.h"

#include "products/ucad_produto_montagem.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/globais_vendas.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// "0.,00####": at least two decimals, up to six.
QString numeroMontagemConsulta(double v)
{
    // Starts from six decimals and drops trailing zeros while more than two decimals remain:
    // "1,500000" shrinks to "1,50" and "0,123400" to "0,1234". The stop condition measures from
    // the comma, so the text has to contain one; without it, zeros of the whole part would be cut.
    QString t = os::formatNumber(v, 6);
    while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char(',')) < t.size() - 3)
        t.chop(1);
    return t;
}

// Common setup of the three grids. The column count is taken from the titles, so adding a title is
// enough to add a column, though the code that fills the rows must then supply its text.
QTableWidget* gradeSomenteLeituraMontagem(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// The row must already have been inserted, and textos must follow the column order of the grid.
void preencherLinhaMontagem(QTableWidget* g, int linha, const QStringList& textos)
{
    for (int c = 0; c < textos.size(); ++c)
        g->setItem(linha, c, new QTableWidgetItem(textos[c]));
}

} // namespace

Tfrmcons_produto_montagem::Tfrmcons_produto_montagem(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_produto_montagem"), parent)
{
    setWindowTitle(QStringLiteral("Consulta de Montagem de produtos"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Produto"), this));
    edtcodigo = new QLineEdit(this);
    edtcodigo->setObjectName(QStringLiteral("edtcodigo"));
    edtcodigo->setMaximumWidth(90);
    // Digits in any number, or none, are accepted; eventFilter deals with an empty or oversized
    // code.
    edtcodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtcodigo));
    edtcodigo->installEventFilter(this);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setEnabled(false);
    topo->addWidget(edtcodigo);
    topo->addWidget(edtdescricao, 1);
    raiz->addLayout(topo);

    auto* grupo = new QGroupBox(QStringLiteral(" SELECIONE O TIPO DE MONTAGEM "), this);
    auto* lgrupo = new QVBoxLayout(grupo);
    dbmontagem = gradeSomenteLeituraMontagem(grupo, "dbmontagem",
                                             {QStringLiteral("Montagem"), QStringLiteral("Descrição da Montagem")});
    dbmontagem->setColumnWidth(1, 520);
    lgrupo->addWidget(dbmontagem);
    raiz->addWidget(grupo, 1);

    pgmontagem = new QTabWidget(this);
    pgmontagem->setObjectName(QStringLiteral("pgmontagem"));
    // Builds one tab and stores its label and grid in the members passed by reference, which
    // mostrarDetalhes uses later. The wide column 1 assumes that the description is second in both
    // grids.
    const auto aba = [this](const QString& titulo, QLabel*& rotulo, QTableWidget*& grade, const char* nome,
                            const QStringList& titulos) {
        auto* pagina = new QWidget(pgmontagem);
        auto* l = new QVBoxLayout(pagina);
        rotulo = new QLabel(pagina);
        grade = gradeSomenteLeituraMontagem(pagina, nome, titulos);
        grade->setColumnWidth(1, 320);
        l->addWidget(rotulo);
        l->addWidget(grade);
        pgmontagem->addTab(pagina, titulo);
    };
    aba(QStringLiteral("Corte"), lbldescricao_corte, dbcorte, "dbcorte",
        {QStringLiteral("Cadastro"), QStringLiteral("Descrição da Matéria-Prima"), QStringLiteral("U.M."),
         QStringLiteral("Quantidade"), QStringLiteral("Medida 1"), QStringLiteral("Medida 2"), QStringLiteral("Quebra")});
    aba(QStringLiteral("Peças"), lbldescricao_pecas, dbpecas, "dbpecas",
        {QStringLiteral("Cadastro"), QStringLiteral("Descrição da Matéria-Prima"), QStringLiteral("U.M."),
         QStringLiteral("Quantidade")});
    raiz->addWidget(pgmontagem, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnvoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnvoltar->setObjectName(QStringLiteral("btnvoltar"));
    btnnovo = new QPushButton(QStringLiteral("Novo"), this);
    btnnovo->setObjectName(QStringLiteral("btnnovo"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnvoltar, btnnovo, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(btnvoltar, &QPushButton::clicked, this, &Tfrmcons_produto_montagem::confirmar);
    connect(dbmontagem, &QTableWidget::cellDoubleClicked, this, [this](int, int) { confirmar(); });
    // Details follow the current cell, whether moved by mouse, by keyboard or by setCurrentCell in
    // mostrarProduto.
    connect(dbmontagem, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { mostrarDetalhes(); });
    connect(btnnovo, &QPushButton::clicked, this, [this] {
        {
            // The inner braces end the life of restaurar before the list is reloaded. The callback
            // disables the register's product field so that a new model stays with this product;
            // the cast gives null, and nothing is disabled, if the screen is of another type.
            RestaurarTelaAtiva restaurar{windowTitle()};
            // The register works on this lookup's product.
            AbrirFormulario(QStringLiteral("Tfrmcad_produto_montagem"), this, true, [](QWidget* tela) {
                if (auto* cadastro = qobject_cast<Tfrmcad_produto_montagem*>(tela))
                    cadastro->edtproduto->setEnabled(false);
            });
        }
        // Reads the models again so that one just registered appears in the list.
        mostrarProduto(MateriaPrimaAtual);
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // Enter on a model confirms it; in an empty list it moves on.
    AoEnterNaGrade(this, dbmontagem, [this] {
        if (modeloAtual() > 0)
            confirmar();
        else
            keys().moveFocus(true);
    });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          PedidoPesquisa pedido;
                          pedido.modo = QStringLiteral("n");
                          pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
                          pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
                          // The search starts from the description now shown. The title is
                          // restored whether or not something was chosen, and a cancelled search
                          // leaves the current product in place.
                          pedido.texto = edtdescricao->text();
                          const RespostaPesquisa r = Pesquisar(pedido, [] {
                              AbrirFormulario(QStringLiteral("Tfrmcons_produto"), nullptr, true);
                          });
                          TituloTelaAtiva = windowTitle();
                          if (r.escolheu())
                              mostrarProduto(r.codigo);
                      },
                      false, edtcodigo});
    resize(860, 600);
}

void Tfrmcons_produto_montagem::screenShown()
{
    mostrarProduto(MateriaPrimaAtual);
    dbmontagem->setFocus();
}

// Loads a product and its models for the current company. If the product does not exist, the list,
// description and details are emptied and MateriaPrimaAtual becomes 0, so no earlier product
// lingers in the global; the typed code stays in its field.
void Tfrmcons_produto_montagem::mostrarProduto(int produto)
{
    dbmontagem->setRowCount(0);
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query p(tr, QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    p.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    p.setInt(QStringLiteral("CADASTRO"), produto);
    p.open();
    if (p.isEmpty()) {
        MateriaPrimaAtual = 0;
        edtdescricao->clear();
        mostrarDetalhes();
        return;
    }
    edtcodigo->setText(QString::number(produto));
    edtdescricao->setText(p.field(0).asString());
    // Remembers the code as it was rewritten, not as typed: "007" becomes "7" in both places, so
    // leaving the field again does not trigger another load.
    textoEntrada_ = edtcodigo->text();
    MateriaPrimaAtual = produto;
    // Models with INATIVO '2' are hidden. COALESCE matters here: comparing NULL with '2' is
    // neither true nor false in SQL, so without it models that have no value in that column would
    // vanish too.
    db::Query m(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM PRODUTO_MONTAGEM WHERE EMPRESA = :EMPRESA AND "
                                   "PRODUTO = :PRODUTO AND COALESCE(INATIVO, '') <> '2' ORDER BY CADASTRO"));
    m.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    m.setInt(QStringLiteral("PRODUTO"), produto);
    m.open();
    for (m.first(); !m.eof(); m.next()) {
        const int r = dbmontagem->rowCount();
        dbmontagem->insertRow(r);
        preencherLinhaMontagem(dbmontagem, r, {QString::number(m.field(0).asInt()), m.field(1).asString()});
    }
    if (dbmontagem->rowCount() > 0)
        dbmontagem->setCurrentCell(0, 0);
    // Called explicitly as well as through the grid's signal, so that a product without models
    // also gets its labels and tabs blanked.
    mostrarDetalhes();
}

// Returns 0 when there is no current row or its first cell has no item yet. Callers treat 0 as "no
// model".
int Tfrmcons_produto_montagem::modeloAtual() const
{
    const int r = dbmontagem->currentRow();
    return r >= 0 && dbmontagem->item(r, 0) ? dbmontagem->item(r, 0)->text().toInt() : 0;
}

// Clears both tabs before anything else, so the early return for "no model" leaves them empty
// instead of showing the previous model's materials.
void Tfrmcons_produto_montagem::mostrarDetalhes()
{
    dbcorte->setRowCount(0);
    dbpecas->setRowCount(0);
    const int r = dbmontagem->currentRow();
    const QString descricao = r >= 0 && dbmontagem->item(r, 1) ? dbmontagem->item(r, 1)->text() : QString();
    lbldescricao_corte->setText(descricao);
    lbldescricao_pecas->setText(descricao);
    const int modelo = modeloAtual();
    if (modelo <= 0)
        return;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    // The left join keeps a cut line even if its material has no PRODUTO record; the line then
    // appears with its code but without description and unit. SEQ sets the order of the lines.
    db::Query c(tr, QStringLiteral("SELECT C.MATERIA_PRIMA, M.DESCRICAO, M.UNIDADE, C.QUANTIDADE, C.COMPRIMENTO, "
                                   "C.COMPRIMENTO_2, C.QUEBRA FROM PRODUTO_MONTAGEM_CORTE C LEFT JOIN PRODUTO M ON "
                                   "M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA WHERE C.EMPRESA = :EMPRESA "
                                   "AND C.PRODUTO_MONTAGEM = :MODELO ORDER BY C.SEQ"));
    c.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    c.setInt(QStringLiteral("MODELO"), modelo);
    c.open();
    for (c.first(); !c.eof(); c.next()) {
        const int n = dbcorte->rowCount();
        dbcorte->insertRow(n);
        // Values follow the column order of the "Corte" tab. QUEBRA shows a tick for "2", after
        // trimming padding, and a cross for anything else, including blank.
        preencherLinhaMontagem(dbcorte, n,
                               {QString::number(c.field(0).asInt()), c.field(1).asString(), c.field(2).asString(),
                                numeroMontagemConsulta(c.field(3).asDouble()),
                                numeroMontagemConsulta(c.field(4).asDouble()),
                                numeroMontagemConsulta(c.field(5).asDouble()),
                                c.field(6).asString().trimmed() == QLatin1String("2") ? QStringLiteral("✔")
                                                                                      : QStringLiteral("✘")});
    }
    // Pieces are read like the cuts, under the same transaction, but have no measures or QUEBRA
    // column.
    db::Query p(tr, QStringLiteral("SELECT C.MATERIA_PRIMA, M.DESCRICAO, M.UNIDADE, C.QUANTIDADE FROM "
                                   "PRODUTO_MONTAGEM_PECAS C LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND "
                                   "M.CADASTRO = C.MATERIA_PRIMA WHERE C.EMPRESA = :EMPRESA AND "
                                   "C.PRODUTO_MONTAGEM = :MODELO ORDER BY C.SEQ"));
    p.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    p.setInt(QStringLiteral("MODELO"), modelo);
    p.open();
    for (p.first(); !p.eof(); p.next()) {
        const int n = dbpecas->rowCount();
        dbpecas->insertRow(n);
        preencherLinhaMontagem(dbpecas, n,
                               {QString::number(p.field(0).asInt()), p.field(1).asString(), p.field(2).asString(),
                                numeroMontagemConsulta(p.field(3).asDouble())});
    }
}

// Hands back the current model after the user agrees. With no model it warns and stays open; if
// the user declines, ProdutoMontagemAtual keeps its former value.
void Tfrmcons_produto_montagem::confirmar()
{
    const int modelo = modeloAtual();
    if (modelo <= 0) {
        MensagemAtencao(QStringLiteral("Nenhuma montagem cadastrada para o produto \r\n") + edtdescricao->text());
        return;
    }
    // A model above 0 implies a current row with a first cell, and mostrarProduto fills both cells
    // together, so item(r, 1) can be read without a check.
    const int r = dbmontagem->currentRow();
    if (!Confirmar(QStringLiteral("Deseja realmente confirmar o tipo de montagem \r\n\"") +
                   dbmontagem->item(r, 1)->text() + QLatin1Char('"')))
        return;
    ProdutoMontagemAtual = modelo;
    accept();
}

// Reloads when the code field loses focus with a text different from the one last loaded, so
// merely tabbing through does not query. The leading zero turns an empty field into product 0, and
// a number too large for an int also converts to 0; both are then looked up like any other code.
// The event is still passed to the base class.
bool Tfrmcons_produto_montagem::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtcodigo && evento->type() == QEvent::FocusOut && edtcodigo->text() != textoEntrada_)
        mostrarProduto((QStringLiteral("0") + edtcodigo->text()).toInt());
    return ui::Screen::eventFilter(objeto, evento);
}
