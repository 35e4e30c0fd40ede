// The material lookup on a real database: materials only, a row per bar
// code, the supplier of the last purchase, the blue rows below the minimum
// and what a choice hands back.
#include "frames/protocolo_pesquisa.h"
#include "materials/telas_materials.h"
#include "materials/ucons_materia_prima.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QTableView>
#include <gtest/gtest.h>
#include "frames/menu_principal.h"

namespace {

using testsupport::ScriptedDialogs;

class ConsultaMateriaPrima : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasMaterials();
        concederAcesso({QStringLiteral("frmcons_materia_prima")});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 4, 'ACOS SA', '1')",
                 {{"E", EmpresaAtual}});
        const std::tuple<int, const char*, const char*, const char*, double, double> itens[] = {
            {1, "ARAME", "2", "1", 5, 1},     // material below its minimum
            {2, "BARRA", "2", "1", 1, 9},     // material
            {3, "CANETA", "1", "1", 0, 0},    // product only
            {4, "DISCO", "2", "2", 0, 0},     // inactive material
        };
        for (const auto& [c, d, m, i, minimo, saldo] : itens)
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_MATERIA_PRIMA, TIPO_PRODUTO, INATIVO, "
                     "MINIMA, SALDO, UNIDADE, COMPRA_FORNECEDOR, CLASSIFICACAO_FISCAL) "
                     "VALUES (:E, :C, :D, :M, :P, :I, :MI, :S, 'KG', 4, '7208')",
                     {{"E", EmpresaAtual}, {"C", c}, {"D", QString::fromLatin1(d)}, {"M", QString::fromLatin1(m)},
                      {"P", QString::fromLatin1(m) == "2" ? "1" : "2"}, {"I", QString::fromLatin1(i)},
                      {"MI", minimo}, {"S", saldo}});
        for (int seq : {1, 2})
            executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 2, :S, :C)",
                     {{"E", EmpresaAtual}, {"S", seq}, {"C", QStringLiteral("78900%1").arg(seq)}});
    }
    void TearDown() override
    {
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }
    static QStringList lista(Tfrmcons_materia_prima& t, const char* campo = "DESCRICAO")
    {
        QStringList r;
        JanelaConsulta& j = t.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            r << j.value(i, j.columnIndex(QString::fromLatin1(campo))).toString().trimmed();
        return r;
    }
};

TEST_P(ConsultaMateriaPrima, MaterialsOnlyWithTheirBarCodesSupplierAndColour)
{
    ScriptedDialogs d;
    FiltroPesquisa.tipo = QStringLiteral("Material");
    Tfrmcons_materia_prima t;
    t.show();
    EXPECT_TRUE(t.cblistar_somente_material->isHidden());
    EXPECT_EQ(lista(t), (QStringList{"ARAME", "BARRA", "BARRA"}));
    EXPECT_EQ(lista(t, "CODIGO_BARRA"), (QStringList{"", "789001", "789002"}));
    EXPECT_EQ(lista(t, "NOME_FORNECEDOR"), (QStringList{"ACOS SA", "ACOS SA", "ACOS SA"}));
    EXPECT_EQ(t.modelo().data(t.modelo().index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(t.modelo().data(t.modelo().index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    t.cbinativo->click();
    EXPECT_EQ(lista(t), (QStringList{"ARAME", "BARRA", "BARRA", "DISCO"}));
    t.janela().setCurrentRow(2);
    t.escolher();
    EXPECT_EQ(CodigoSelecionado, 2);
    EXPECT_EQ(TextoPesquisa, "2");
    EXPECT_EQ(FornecedorAtual, 4);
    EXPECT_EQ(CodigoBarraSelecionado, "789002");
    EXPECT_EQ(ClassificacaoFiscalSelecionada, "7208");
    EXPECT_EQ(UnidadeSelecionada, "KG");
    // The caller's filter is for one listing only.
    EXPECT_TRUE(FiltroPesquisa.vazio());
}

// What a purchase left shows: the last cost where no standard cost was set,
// and the day of the latest of the two costs.
TEST_P(ConsultaMateriaPrima, CostAndItsDayFollowTheLastPurchase)
{
    // ARAME bought without a standard cost; BARRA with one set before the
    // purchase.
    executar("UPDATE PRODUTO SET COMPRA_ULTIMO_CUSTO = 4.5, COMPRA_DATA = '2026-03-06' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 3, DATA_ALTERACAO_PRECO_CUSTO = '2026-01-02' WHERE EMPRESA = :E AND "
             "CADASTRO = 2",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    FiltroPesquisa.tipo = QStringLiteral("Material");
    Tfrmcons_materia_prima t;
    t.show();
    EXPECT_EQ(lista(t, "PRECO_CUSTO"), (QStringList{"4.5", "3", "3"}));
    EXPECT_EQ(lista(t, "DATA_ALTERACAO_PRECO_CUSTO"), (QStringList{"2026-03-06", "2026-03-06", "2026-03-06"}));
    // A standard cost changed after the purchase gives its own day.
    executar("UPDATE PRODUTO SET DATA_ALTERACAO_PRECO_CUSTO = '2026-04-01' WHERE EMPRESA = :E AND CADASTRO = 2",
             {{"E", EmpresaAtual}});
    t.cbinativo->click();
    EXPECT_EQ(lista(t, "DATA_ALTERACAO_PRECO_CUSTO").mid(0, 3), (QStringList{"2026-03-06", "2026-04-01", "2026-04-01"}));
}

TEST_P(ConsultaMateriaPrima, WithoutTheMaterialFilterTheProductsCanBeListed)
{
    ScriptedDialogs d;
    Tfrmcons_materia_prima t;
    t.show();
    EXPECT_FALSE(t.cblistar_somente_produto->isHidden());
    EXPECT_EQ(lista(t), (QStringList{"ARAME", "BARRA", "BARRA"}));
    t.cblistar_somente_produto->click();
    EXPECT_EQ(lista(t), QStringList{"CANETA"});
    EXPECT_FALSE(t.cblistar_somente_material->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Engines, ConsultaMateriaPrima,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
