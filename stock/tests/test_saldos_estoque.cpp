// Reading the stock: the size-and-colour grid of a product, and the check
// that brings the ledger of each item back to its balance.
#include "stock/regras_estoque.h"
#include "stock/saldos_estoque.h"
#include "stock/tests/estoque_teste.h"

namespace {

std::array<QString, TamanhosGrade> grade(std::initializer_list<const char*> nomes)
{
    std::array<QString, TamanhosGrade> g;
    size_t i = 0;
    for (const char* n : nomes)
        g[i++] = QString::fromLatin1(n);
    return g;
}

class SaldosEstoque : public TesteEstoque {
protected:
    // Moves the item's balance as a station that writes no ledger row would.
    void acertarSaldo(int produto, double saldo)
    {
        executar("UPDATE PRODUTO SET SALDO = :S WHERE EMPRESA = :E AND CADASTRO = :P",
                 {{"S", saldo}, {"E", EmpresaAtual}, {"P", produto}});
    }
    std::vector<InconsistenciaEstoque> filtrar()
    {
        db::Transaction tr(banco);
        auto r = FiltrarInconsistenciasEstoque(tr, EmpresaAtual);
        tr.commit();
        return r;
    }
};

} // namespace

TEST(GradeEstoque, SizeAndColourCells)
{
    const auto tamanhos = grade({"P", "M", "G", "GG"});
    const QList<QPair<int, QString>> cores{{2, QStringLiteral("PRETO")}, {1, QStringLiteral("AZUL")}};
    const std::vector<SaldoTamanhoCor> saldos{
        {1, "P", 3}, {1, "M", 4}, {1, "G", 2.6},
        {2, "M", 1}, {2, "M", 2},  // two bar codes of one size add up
        {2, "XG", 9},              // a size the grid does not have shows nowhere
        {2, "GG", -1.4},
    };
    const GradeEstoque g = MontarGradeEstoque(tamanhos, cores, saldos, 23.6);
    ASSERT_EQ(g.linhas.size(), 2u);
    EXPECT_EQ(g.linhas[0].descricaoCor, QStringLiteral("AZUL")); // by colour description
    EXPECT_EQ(g.linhas[0].tamanhos[0], "3");
    EXPECT_EQ(g.linhas[0].tamanhos[1], "4");
    EXPECT_EQ(g.linhas[0].tamanhos[2], "3"); // whole numbers
    EXPECT_EQ(g.linhas[0].tamanhos[3], "");
    EXPECT_EQ(g.linhas[0].saldoCor, 10);
    EXPECT_EQ(g.linhas[1].tamanhos[1], "3");
    EXPECT_EQ(g.linhas[1].tamanhos[3], "-1");
    EXPECT_EQ(g.linhas[1].saldoCor, 2);
    EXPECT_EQ(g.saldoTotal, 24);
    EXPECT_EQ(g.titulos[3], "GG");
    // No bar code: one empty row, still with the product's total.
    const GradeEstoque vazia = MontarGradeEstoque(tamanhos, {}, {}, 5);
    ASSERT_EQ(vazia.linhas.size(), 1u);
    EXPECT_EQ(vazia.linhas[0].saldoCor, 0);
    EXPECT_EQ(vazia.saldoTotal, 5);
}

TEST_P(SaldosEstoque, GridReadFromTheBarCodes)
{
    executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
             "VALUES (:E, 1, 'ADULTO', 'P', 'M', 'G')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 7, 'VERDE')", {{"E", EmpresaAtual}});
    item(1, QStringLiteral("CAMISA"), "P", 6, {{"GRADE_PRODUTO", 1}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO, SALDO) "
             "VALUES (:E, 1, 1, '1', 7, 'M', 4)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO, SALDO) "
             "VALUES (:E, 1, 2, '2', 7, 'G', 2)",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    const GradeEstoque g = LerGradeEstoque(tr, EmpresaAtual, 1);
    tr.commit();
    EXPECT_EQ(g.titulos[1], "M");
    ASSERT_EQ(g.linhas.size(), 1u);
    EXPECT_EQ(g.linhas[0].descricaoCor, "VERDE");
    EXPECT_EQ(g.linhas[0].tamanhos[1], "4");
    EXPECT_EQ(g.linhas[0].tamanhos[2], "2");
    EXPECT_EQ(g.linhas[0].saldoCor, 6);
    EXPECT_EQ(g.saldoTotal, 6);
}

TEST_P(SaldosEstoque, LedgerCheckBringsEachLedgerToItsBalance)
{
    item(1, QStringLiteral("DEZ"), "M", 7);
    item(2, QStringLiteral("CINCO"), "M", 8);
    item(3, QStringLiteral("CERTO"), "M", 4);
    item(4, QStringLiteral("SEM MOVIMENTO"), "M", 0);
    item(5, QStringLiteral("QUASE"), "M", 2);
    acertarSaldo(1, 10);
    acertarSaldo(2, 5);
    acertarSaldo(4, 9);         // no ledger row: never listed
    acertarSaldo(5, 2.0004);    // differs beyond the third decimal only
    const auto lista = filtrar();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].produto, 1);
    EXPECT_EQ(lista[0].saldoProduto, 10);
    EXPECT_EQ(lista[0].saldoMovimentacao, 7);
    EXPECT_EQ(lista[1].produto, 2);
    // A posting from another station between the filter and the save.
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        LancarEntradaEstoque(tr, 1, 1, QStringLiteral("Outra"), 2, 0, AgoraTeste);
        tr.commit();
    }
    EXPECT_EQ(CorrigirMovimentacaoEstoque(banco, EmpresaAtual, lista, QDate(2024, 3, 15)), 2);
    EXPECT_TRUE(filtrar().empty());
    EXPECT_EQ(saldo(1), 12);
    EXPECT_EQ(saldo(2), 5);
    const auto r1 = razao(1);
    EXPECT_EQ(r1.back().historico, HistoricoAcertoConferencia);
    EXPECT_EQ(r1.back().entrada, 3);
    EXPECT_EQ(razao(2).back().saida, 3);
    for (int p : {1, 2, 3})
        EXPECT_TRUE(razaoFecha(p)) << p;
    // Saved again: every item is in step, nothing is written.
    EXPECT_EQ(CorrigirMovimentacaoEstoque(banco, EmpresaAtual, lista, QDate(2024, 3, 15)), 0);
}

KELMARIS_ON_BOTH_ENGINES(SaldosEstoque);
