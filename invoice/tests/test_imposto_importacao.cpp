// The import duty of an item at save: it follows the item's total unless its
// base was typed, and the header's totals follow the item.
#include "invoice/impostos_nota.h"
#include "invoice/itens_nota.h"
#include "platform/db/query.h"
#include "tests/support/modulo_teste.h"

namespace {

// The base follows the total when it is 0, equals the previous total or already equals the new
// one. A base outside those three counts as typed, and then the duty is left alone too: 180 at 10
// % would give 18, yet the 7 stays.
TEST(ImpostoImportacaoNota, BaseSegueOTotalSalvoQuandoDigitada)
{
    struct Caso {
        const char* nome;
        double base, totalAnterior;
        bool importacao;
        double baseEsperada, impostoEsperado;
    };
    // The item's total is now 250 at 10 %.
    const Caso casos[] = {
        {"new item, base never set", 0, 0, true, 250, 25},
        {"base as last stored follows", 100, 100, true, 250, 25},
        {"base already the total", 250, 100, true, 250, 25},
        {"typed base stays", 180, 100, true, 180, 7},
        {"not an import invoice", 100, 100, false, 100, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The duty starts at 7, a figure no recalculation here would give (250 gives 25, 180 gives
        // 18, 100 gives 10), so a 7 afterwards means the column was not touched.
        QVariantMap item{{"TOTAL", 250.0},
                         {"ALIQUOTA_IMPORTACAO", 10.0},
                         {"BASE_CALCULO_IMPORTACAO", c.base},
                         {"VALOR_IMPOSTO_IMPORTACAO", 7.0}};
        impostos_nota::AcompanharImpostoImportacaoNota(item, c.totalAnterior, c.importacao);
        EXPECT_DOUBLE_EQ(item.value("BASE_CALCULO_IMPORTACAO").toDouble(), c.baseEsperada);
        EXPECT_DOUBLE_EQ(item.value("VALOR_IMPOSTO_IMPORTACAO").toDouble(), c.impostoEsperado);
    }
}

class ImpostoImportacaoItem : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE) "
                 "VALUES (:E, '3102', 'IMPORTACAO', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, INATIVO) VALUES (:E, 1, 'EXTERIOR', 'EX', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, SALDO, PRECO_CUSTO) "
                 "VALUES (:E, 10, 'MOTOR', '2', '1', 100, 1)",
                 {{"E", EmpresaAtual}});
        // A '2' switches a flag on, so this is an incoming import invoice. Its totals start at 0,
        // which leaves the item saves as the only source of the header figures checked later.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO, FINALIDADE_EMISSAO_NFE, "
                 "NOTA_ENTRADA, NOTA_FISCAL_IMPORTACAO, TOTAL, TOTAL_PRODUTO) VALUES (:E, 1, 1, 'Pendente', 1, '3102', "
                 "'Normal', '2', '2', 0, 0)",
                 {{"E", EmpresaAtual}});
    }
    // The save writes its results back into the caller's map, and passing that map again updates
    // the same item. The ASSERT leaves only this helper, so after a refused save the calling test
    // still runs its next checks.
    void gravar(QVariantMap& item)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto r = itens_nota::GravarItemNota(tr, EmpresaAtual, 1, 1, item, {}, [](const QString&) { return true; });
        tr.commit();
        ASSERT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
    }
    double cab(const char* coluna)
    {
        // A column name cannot be a bound parameter, so it is pasted into the text; pass column
        // literals only.
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1").arg(coluna),
                   {{"E", EmpresaAtual}})
            .toDouble();
    }
};

TEST_P(ImpostoImportacaoItem, DutyFollowsTheTotalIntoTheHeader)
{
    // Chosen before its quantity: the base taken then was the empty total.
    QVariantMap item{{"PRODUTO", 10},          {"DESCRICAO", "MOTOR"},         {"QUANTIDADE", 4.0},
                     {"VALOR", 25.0},          {"ALIQUOTA_IMPORTACAO", 10.0},  {"BASE_CALCULO_IMPORTACAO", 0.0},
                     {"NUMERO_ADICAO_IMPORTACAO", 1}, {"SEQ_ADICAO_IMPORTACAO", 1}, {"PESO_LIQUIDO_UNITARIO", 1.0}};
    gravar(item);
    EXPECT_DOUBLE_EQ(item.value("BASE_CALCULO_IMPORTACAO").toDouble(), 100);
    EXPECT_DOUBLE_EQ(item.value("VALOR_IMPOSTO_IMPORTACAO").toDouble(), 10);
    EXPECT_DOUBLE_EQ(cab("VALOR_IMPOSTO_IMPORTACAO"), 10);
    EXPECT_DOUBLE_EQ(cab("TOTAL"), 110);

    item.insert("QUANTIDADE", 6.0);
    // 6 × 25 = 150, and the stored base of 100 equals the previous total, so it moves along. The
    // header ends at 150 + 15, with nothing left over from the first save's 110.
    gravar(item);
    EXPECT_DOUBLE_EQ(item.value("BASE_CALCULO_IMPORTACAO").toDouble(), 150);
    EXPECT_DOUBLE_EQ(cab("VALOR_IMPOSTO_IMPORTACAO"), 15);
    EXPECT_DOUBLE_EQ(cab("BASE_CALCULO_IMPORTACAO"), 150);
    EXPECT_DOUBLE_EQ(cab("TOTAL"), 165);

    // A typed base stays when the quantity changes again.
    item.insert("BASE_CALCULO_IMPORTACAO", 120.0);
    // A typed base does not recalculate the duty, so the matching 12 has to be typed with it.
    item.insert("VALOR_IMPOSTO_IMPORTACAO", 12.0);
    gravar(item);
    item.insert("QUANTIDADE", 8.0);
    // The total becomes 200 while base and duty stay at 120 and 12, hence 212 in the header.
    gravar(item);
    EXPECT_DOUBLE_EQ(item.value("BASE_CALCULO_IMPORTACAO").toDouble(), 120);
    EXPECT_DOUBLE_EQ(cab("VALOR_IMPOSTO_IMPORTACAO"), 12);
    EXPECT_DOUBLE_EQ(cab("TOTAL"), 212);
    db::Transaction tr(banco);
    // An empty result means the header's totals agree with its items.
    EXPECT_TRUE(itens_nota::ConferirTotaisNota(tr, EmpresaAtual, 1, 1).isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(ImpostoImportacaoItem);

} // namespace
