// The cut list procedure: weights per cut from the material's production
// weight and length, totals for the quantity to produce, its order, and the
// rows of a product without cuts or of no product.
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Stores products and their cuts for two companies, then checks the rows PRO_PRODUTO_CORTE returns
// for one of them. The fixture's helpers turn product and cut data into inserts that share one
// routine for binding values. The test fills the tables, reads the procedure through a lambda that
// returns each row as a list of values, and compares those values by column position. Helpers,
// lambda and checks work in one transaction, so the procedure reads rows not yet committed and the
// closing rollback discards them.
class ProcedimentoProdutoCorte : public testsupport::DatabaseTest {
protected:
    void executarCorte(db::Transaction& tr, const QString& sql, const QVariantMap& valores)
    {
        db::Query q(tr, sql);
        // Values are bound by name, so each key of the map must match a parameter of the SQL,
        // written without its colon.
        for (auto it = valores.begin(); it != valores.end(); ++it)
            q.setValue(it.key(), it.value());
        q.execute();
    }

    void item(db::Transaction& tr, int empresa, int codigo, const char* descricao, QVariant comprimento = {},
              QVariant peso = {}, QVariant custo = {})
    {
        // A measure left out is still bound, as an empty QVariant, so one statement serves
        // products with and without length, weight or cost.
        executarCorte(tr,
                      "INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, COMPRIMENTO, PESO_PRODUCAO, "
                      "PRECO_CUSTO) VALUES (:E, :C, :D, 'KG', :COMP, :PESO, :CUSTO)",
                      {{"E", empresa}, {"C", codigo}, {"D", QString::fromUtf8(descricao)}, {"COMP", comprimento},
                       {"PESO", peso}, {"CUSTO", custo}});
    }

    void corte(db::Transaction& tr, int empresa, int seq, int material, double quantidade, QVariant comprimento,
               QVariant comprimento2, int processo)
    {
        // Every cut goes to product 1, fixed in the SQL. The material is itself a row of PRODUTO,
        // from which the procedure takes length, weight and cost.
        executarCorte(tr,
                      "INSERT INTO PRODUTO_CORTE (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE, COMPRIMENTO, "
                      "COMPRIMENTO_2, PROCESSO_CORTE) VALUES (:E, 1, :S, :M, :Q, :C1, :C2, :P)",
                      {{"E", empresa}, {"S", seq}, {"M", material}, {"Q", quantidade}, {"C1", comprimento},
                       {"C2", comprimento2}, {"P", processo}});
    }
};

TEST_P(ProcedimentoProdutoCorte, WeightsTotalsOrderAndProductsWithoutCuts)
{
    const int empresa = testsupport::novaEmpresa();
    const int outra = testsupport::novaEmpresa();
    db::Database banco = open();
    db::Transaction tr(banco);
    item(tr, empresa, 1, "MESA");
    item(tr, empresa, 2, "BANCO SEM CORTES");
    item(tr, empresa, 10, "TUBO 20X20", 6.0, 12.0, 2.5);
    item(tr, empresa, 11, "CHAPA 2MM", 2.0, 40.0, 1.333);
    item(tr, empresa, 12, "PARAFUSO", 0.0, 1.0, 0.1);
    // Each reference carries its own product's code, so a returned row shows whose it is: for
    // material 11 it must be REF-11, where the product's own would read REF-1.
    executarCorte(tr, "UPDATE PRODUTO SET REFERENCIA = 'REF-' || CADASTRO WHERE EMPRESA = :E", {{"E", empresa}});
    for (auto [codigo, descricao] : {std::pair{1, "GUILHOTINA"}, std::pair{2, "SERRA"}})
        executarCorte(tr, "INSERT INTO PRODUTO_PROCESSO_CORTE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                      {{"E", empresa}, {"C", codigo}, {"D", QString::fromLatin1(descricao)}});
    // The sequences 1, 2, 3 must come back as 2, 3, 1: by process, then PARAFUSO before TUBO.
    // Neither the sequence nor the material code would give that order.
    corte(tr, empresa, 1, 10, 4, 750.0, QVariant(), 2);
    corte(tr, empresa, 2, 11, 1, 500.0, 400.0, 1);
    corte(tr, empresa, 3, 12, 8, QVariant(), QVariant(), 2);
    // The same product code in another company stays out.
    item(tr, outra, 1, "MESA DE OUTRA");
    item(tr, outra, 10, "TUBO DE OUTRA", 6.0, 12.0, 2.5);
    corte(tr, outra, 1, 10, 99, 750.0, QVariant(), 2);

    auto ler = [&](int produto, double quantidade) {
        db::Query q(tr, "SELECT DESCRICAO_PRODUTO, DESCRICAO_PROCESSO_CORTE, MATERIA_PRIMA, DESCRICAO, "
                        "QUANTIDADE_CORTE, QUANTIDADE_PRODUTO, PESO_UNITARIO, PESO_TOTAL_MATERIA_PRIMA, "
                        "QUANTIDADE_TOTAL, PESO_TOTAL, VALOR_TOTAL, REFERENCIA FROM PRO_PRODUTO_CORTE(:E, :P, :Q)");
        q.setValue("E", empresa);
        q.setValue("P", produto);
        q.setValue("Q", quantidade);
        q.open();
        QList<QVariantList> linhas;
        for (q.first(); !q.eof(); q.next()) {
            QVariantList l;
            // A null becomes an invalid QVariant, which lets the checks below tell a missing
            // material from a material 0.
            for (int i = 0; i < q.fieldCount(); ++i)
                l << (q.field(i).isNull() ? QVariant() : q.field(i).value());
            linhas << l;
        }
        return linhas;
    };

    const QList<QVariantList> mesa = ler(1, 3);
    // A wrong count ends the test here, because the loop below reads three rows by index.
    ASSERT_EQ(mesa.size(), 3);
    // The figures build on each other. For the tube, 1.5 × 4 cuts = 6 per product, 6 × 3 products
    // = 18, and 2.5 × 18 = 45.00. For the sheet, 1.333 × 12 = 15.996, which is expected as 16.00.
    struct Esperado {
        const char* processo;
        int material;
        double pesoUnitario, pesoMaterial, quantidadeTotal, pesoTotal, valor;
    };
    // 12 kg / 6 × 0,75 m = 1,5 kg a cut; 40 / 2 × 0,5 × 0,4 = 4 kg; a material
    // without length weighs nothing. Value: cost × total weight, in cents.
    const Esperado esperados[] = {
        {"GUILHOTINA", 11, 4.0, 4.0, 3.0, 12.0, 16.00},
        {"SERRA", 12, 0.0, 0.0, 24.0, 0.0, 0.00},
        {"SERRA", 10, 1.5, 6.0, 12.0, 18.0, 45.00},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QVariantList& l = mesa.at(i);
        EXPECT_EQ(l.at(0).toString(), "MESA");
        EXPECT_EQ(l.at(1).toString(), esperados[i].processo);
        EXPECT_EQ(l.at(2).toInt(), esperados[i].material);
        EXPECT_DOUBLE_EQ(l.at(5).toDouble(), 3.0);
        EXPECT_DOUBLE_EQ(l.at(6).toDouble(), esperados[i].pesoUnitario);
        EXPECT_DOUBLE_EQ(l.at(7).toDouble(), esperados[i].pesoMaterial);
        EXPECT_DOUBLE_EQ(l.at(8).toDouble(), esperados[i].quantidadeTotal);
        EXPECT_DOUBLE_EQ(l.at(9).toDouble(), esperados[i].pesoTotal);
        EXPECT_NEAR(l.at(10).toDouble(), esperados[i].valor, 1e-9);
        // The material's reference, not the product's.
        EXPECT_EQ(l.at(11).toString(), QStringLiteral("REF-%1").arg(esperados[i].material));
    }

    // A product without cuts still gives one row, with its description and the quantity asked for
    // but a null material and cut quantity. An unknown product, as 99 below, gives no row.
    const QList<QVariantList> banco2 = ler(2, 5);
    ASSERT_EQ(banco2.size(), 1);
    EXPECT_EQ(banco2.at(0).at(0).toString(), "BANCO SEM CORTES");
    EXPECT_FALSE(banco2.at(0).at(2).isValid());
    EXPECT_FALSE(banco2.at(0).at(4).isValid());
    EXPECT_DOUBLE_EQ(banco2.at(0).at(5).toDouble(), 5.0);

    EXPECT_TRUE(ler(99, 1).isEmpty());
    // The outputs in the order the callers declare them.
    db::Query saidas(tr, "SELECT LIST(TRIM(RDB$PARAMETER_NAME), ',') FROM (SELECT RDB$PARAMETER_NAME FROM RDB$PROCEDURE_PARAMETERS "
                         "WHERE RDB$PROCEDURE_NAME = 'PRO_PRODUTO_CORTE' AND RDB$PARAMETER_TYPE = 1 ORDER BY RDB$PARAMETER_NUMBER)");
    saidas.open();
    EXPECT_EQ(saidas.field(0).asString(),
              "EMPRESA,PRODUTO,DESCRICAO_PRODUTO,PROCESSO_CORTE,DESCRICAO_PROCESSO_CORTE,MATERIA_PRIMA,DESCRICAO,UNIDADE,"
              "REFERENCIA,CONTROLA_ESTOQUE,QUANTIDADE_PRODUTO,QUANTIDADE_CORTE,QUANTIDADE_TOTAL,COMPRIMENTO,COMPRIMENTO_2,"
              "COMPRIMENTO_MATERIA_PRIMA,PESO_MATERIA_PRIMA,PESO_UNITARIO,PESO_TOTAL_MATERIA_PRIMA,PESO_TOTAL,PRECO_CUSTO,"
              "VALOR_TOTAL,SALDO");
    tr.rollback();
}

KELMARIS_ON_BOTH_ENGINES(ProcedimentoProdutoCorte);

} // namespace
