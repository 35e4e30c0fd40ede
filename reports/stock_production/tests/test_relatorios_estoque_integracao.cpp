// The size-grid stock map from end to end: products and bar-code balances
// stored as the product screen stores them, the report opened from its menu
// entry, printed to the preview and saved as PDF; and the bar-code index by
// product and colour brought to a database of the earlier layout by the
// recorded schema upgrade.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_estoque_produto_grade_por_grupo_subgrupo.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/script.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/edit_mask.h"
#include "products/grades_item.h"
#include "products/saldo_produto.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/relatorios_teste.h"
#include "reports/stock_production/tests/integracao_mapas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <functional>

using relatoriosteste::RelatorioTeste;

namespace {

// Prepares the one screen these tests open. The permission must be in place before the menu entry
// is triggered, since the screen is opened the way a user would open it.
class EstoqueGradeIntegracao : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_estoque_produto_grade_por_grupo_subgrupo"), 38103);
    }
};

// Returns the first field of the first row as trimmed text. No row and a null both give an empty
// string, so a caller cannot tell them apart. It reads in a transaction of its own and therefore
// depends on the data having been committed.
QString valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
}

} // namespace

TEST_P(EstoqueGradeIntegracao, OpenedFromTheMenuPrintsItsPdf)
{
    sql(QStringLiteral("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'MALHAS')").arg(EmpresaAtual));
    sql(QStringLiteral("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, 1, 1, 'CAMISAS')")
            .arg(EmpresaAtual));
    sql(QStringLiteral("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
                       "VALUES (%1, 1, 'LETRAS', 'P', 'M', 'G')")
            .arg(EmpresaAtual));
    sql(QStringLiteral("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'AZUL')").arg(EmpresaAtual));
    sql(QStringLiteral("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 2, 'BRANCO')").arg(EmpresaAtual));
    // The code fills both places marked %2, so product 11 gets reference R11. SALDO is not given
    // here; the stock comes from the bar-code movements below.
    for (const auto& [codigo, descricao, preco] :
         {std::tuple{11, "CAMISA POLO", "50"}, std::tuple{12, "CAMISA LISA", "40"}})
        sql(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, GRUPO, SUBGRUPO, "
                           "GRADE_PRODUTO, CLASSIFICACAO_PRODUTO, INATIVO, PRECO_VENDA, UNIDADE) VALUES "
                           "(%1, %2, '%3', 'R%2', 1, 1, 1, 'Acabado', '1', %4, 'PC')")
                .arg(EmpresaAtual)
                .arg(codigo)
                .arg(QString::fromLatin1(descricao), QString::fromLatin1(preco)));
    // The bar-code rows with their balances, each moving its product's stock.
    const struct {
        int produto, cor;
        const char* tamanho;
        double saldo;
    } barras[] = {{11, 1, "P", 2.6}, {11, 1, "M", 4}, {11, 2, "G", 5}, {12, 1, "P", 1}, {12, 1, "XG", 8}};
    {
        // One transaction covers the movements and the rows; without the commit at the end,
        // neither would reach the report.
        db::Transaction tr(banco);
        int seq = 0;
        for (const auto& b : barras) {
            // Moves the product's stock by this balance, and ++seq fixes the number that the
            // insert reuses. Product 11 ends with 2.6 + 4 + 5 = 11.6, unrounded, which the last
            // check reads as 116 after multiplying by ten.
            MoverSaldoCodigoBarraGravado(tr, b.produto, ++seq, b.saldo);
            db::Query q(tr, QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, "
                                           "TAMANHO, SALDO) VALUES (:EMPRESA, :PRODUTO, :SEQ, :BARRA, :COR, :TAMANHO, "
                                           ":SALDO)"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("PRODUTO", b.produto);
            q.setInt("SEQ", seq);
            // The sequence is padded to four digits: company 3 and row 2 would give 7830002.
            q.setString("BARRA", QStringLiteral("78%1%2").arg(EmpresaAtual).arg(seq, 4, 10, QLatin1Char('0')));
            q.setInt("COR", b.cor);
            q.setString("TAMANHO", QString::fromLatin1(b.tamanho));
            q.setDouble("SALDO", b.saldo);
            q.execute();
        }
        tr.commit();
    }
    // The figures the page should show, from the rows above: sizes of the
    // grid only, each rounded to whole units.
    QHash<int, double> quantidade;
    for (const auto& b : barras)
        if (QString::fromLatin1(b.tamanho) != QLatin1String("XG"))
            quantidade[b.produto] += os::roundHalfAway(b.saldo, 0);
    // Product 11 counts 3 + 4 + 5 = 12 and product 12 counts 1, so the page should show 12 * 50 +
    // 1 * 40 = 640 for 13 pieces.
    const double valorTotal = quantidade[11] * 50 + quantidade[12] * 40;
    const double qtdTotal = quantidade[11] + quantidade[12];

    QMainWindow janela;
    MontarMenuPrincipal(
        &janela, nullptr, nullptr,
        [](const EntradaMenu& e, QObject* remetente) { AbrirFormulario(ClasseFormularioEntrada(e), remetente, false); },
        {});
    // The entry is found by its exact caption, so renumbering or rewording the menu makes the
    // ASSERT below fail.
    QAction* item = nullptr;
    for (QAction* a : janela.findChildren<QAction*>())
        if (a->text() == QStringLiteral("3.4.6.2 - Estoque dos Produtos (Grade) por Grupo / Subgrupo..."))
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    // A QPointer becomes null when the screen is deleted, which is how the test later sees that
    // the screen has gone.
    QPointer<Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo> tela;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo*>(w); t && t->isVisible())
            tela = t;
    ASSERT_FALSE(tela.isNull());
    EXPECT_EQ(tela->grupo.inicial->valor(), 1);
    EXPECT_EQ(tela->grupo.final->valor(), 1);

    // "&Imprimir" to the preview; the preview saves its PDF and is closed.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("estoque_grade.pdf"));
    bool salvo = false;
    // Looks for the preview every 5 ms and rearms itself until it appears or the tries run out. It
    // captures itself and the locals by reference, so they must outlive the pending timer;
    // tentativas is copied because each round has its own count.
    std::function<void(int)> aoVisualizar = [&](int tentativas) {
        QTimer::singleShot(5, [&, tentativas] {
            auto* previa = qobject_cast<report::PreviewDialog*>(QApplication::activeModalWidget());
            if (!previa) {
                if (tentativas > 0)
                    aoVisualizar(tentativas - 1);
                else
                    ADD_FAILURE() << "no preview appeared";
                return;
            }
            QString erro;
            salvo = report::saveDocument(previa->document(), pdf, {}, &erro);
            // An EXPECT, not an ASSERT: an ASSERT would return before close(), leave the preview
            // open and keep click() from returning.
            EXPECT_TRUE(salvo) << erro.toStdString();
            previa->close();
        });
    };
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog(relatoriosteste::destinoVideo());
    // Armed before the click, because click() does not return while the modal preview is open.
    // 2000 tries of 5 ms allow at least ten seconds.
    aoVisualizar(2000);
    tela->btnImprimir->click();
    ASSERT_TRUE(salvo);
    // The screen closes after its output (a queued close, then its deletion).
    QCoreApplication::processEvents();
    // processEvents() alone does not carry out a deletion requested with deleteLater(), so those
    // events are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    if (tela)
        tela->close();

    // The text is read back from the saved file. The patterns below allow any blanks between
    // cells, and escape() keeps the separators of the formatted numbers from acting as pattern
    // characters.
    const QString texto = pdfteste::textoPdf(pdf);
    const ui::NumberFormat qtd(QStringLiteral(",0.000")), dinheiro(QStringLiteral(",0.00"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Mapa do Estoque dos Produtos (Grade) por Grupo / SubGrupo...")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Tela: 3.4.6.2")));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("1 - MALHAS"))));
    // The polo shirt's blue line: P 3 (2.6 rounded), M 4, total 7.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("AZUL\\s+3\\s+4\\s+7,000"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(
        QRegularExpression::escape(dinheiro.format(quantidade[11] * 50)) + QStringLiteral("\\s+CAMISA POLO\\s+==>\\s+")
        + QRegularExpression::escape(qtd.format(quantidade[11])))));
    // The "XG" balance is outside the grid: the plain shirt counts its "P" only.
    EXPECT_TRUE(texto.contains(QRegularExpression(
        QRegularExpression::escape(dinheiro.format(quantidade[12] * 40)) + QStringLiteral("\\s+CAMISA LISA\\s+==>\\s+")
        + QRegularExpression::escape(qtd.format(quantidade[12])))));
    // The grand total line must hold value, caption and quantity in this order, so the two figures
    // are tied to the same line.
    EXPECT_TRUE(texto.contains(QRegularExpression(QRegularExpression::escape(dinheiro.format(valorTotal))
                                                  + QStringLiteral("\\s+T\\.O\\.T\\.A\\.L\\s+G\\.E\\.R\\.A\\.L\\. ==>\\s+")
                                                  + QRegularExpression::escape(qtd.format(qtdTotal)))));
    // The product's stock moved with its bar-code balances.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT CAST(SALDO * 10 AS INTEGER) FROM PRODUTO WHERE EMPRESA = %1 AND "
                                          "CADASTRO = 11")
                               .arg(EmpresaAtual)),
              "116");
}

TEST_P(EstoqueGradeIntegracao, BarCodeIndexReachesAnEarlierLayoutThroughTheUpgrade)
{
    // The earlier layout has no such index; its bar-code balances stay.
    ASSERT_FALSE(testsupport::earlierLayoutNames(QStringLiteral("IDXCOR_PRODUTO_CODIGO_BARRA")));
    // Both ASSERTs fix the starting point: the table is in the earlier layout and the index is
    // not. Otherwise finding the index afterwards would say nothing about the upgrade.
    ASSERT_TRUE(testsupport::earlierLayoutNames(QStringLiteral("PRODUTO_CODIGO_BARRA")));
    // The test runs once per engine in the same process, so the counter separates those files and
    // the process id separates parallel runs.
    static int contador = 0;
    db::Database anterior = integracaomapas::anteriorAtualizado(
        GetParam(), QStringLiteral("estoque_anterior_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()));
    // The inner query sorts the segments by position before LIST joins them, so the text gives the
    // columns in index order.
    const QString indice = QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                          "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IDXCOR_PRODUTO_CODIGO_BARRA' "
                                          "ORDER BY RDB$FIELD_POSITION)");
    // The order matters as much as the names: an index serves searches from its leading columns,
    // here company, product and then colour.
    EXPECT_EQ(valor(anterior, indice), "EMPRESA,PRODUTO,COR");
    // A balance of 3.5 multiplied by ten compares as "35", which avoids any question of how
    // decimals are written.
    EXPECT_EQ(valor(anterior, QStringLiteral("SELECT CAST(SALDO * 10 AS INTEGER) FROM PRODUTO_CODIGO_BARRA WHERE PRODUTO = 7")), "35");
    // Removes the database created for this run.
    anterior.drop();
}

KELMARIS_ON_BOTH_ENGINES(EstoqueGradeIntegracao);
