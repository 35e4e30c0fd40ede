// The production lot lookup: the lots of the product's reference, answered
// by number.
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "production/telas_production.h"
#include "production/ucons_lote_producao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

class LoteProducao : public TesteComModulo {};

TEST_P(LoteProducao, LookupListsTheLotsOfTheReferenceGiven)
{
    for (auto [numero, referencia] : {std::pair{12, "REF-A"}, std::pair{13, "REF-B"}, std::pair{14, "REF-A"}})
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA) VALUES (:E, :N, :R, 100, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"R", referencia}});
    testsupport::ScriptedDialogs d;
    IndicePesquisaNome = "IDXREFERENCIA_LOTE";
    ModoPesquisa = "n";
    TextoPesquisa = "REF-A";
    CodigoSelecionado = 0;
    FiltroPesquisa.condicoes = {{QStringLiteral("REFERENCIA"), QStringLiteral("="), QStringLiteral("REF-A")}};
    Tfrmcons_lote_producao c;
    c.show();
    JanelaConsulta& j = c.janela();
    QStringList lotes;
    for (int i = 0; i < j.rowCount(); ++i)
        lotes << j.value(i, j.columnIndex("NUMERO")).toString();
    EXPECT_EQ(lotes, (QStringList{"12", "14"}));
    j.setCurrentRow(1);
    c.escolher();
    EXPECT_EQ(CodigoSelecionado, 14);
    FiltroPesquisa.limpar();
    RegistrarTelasProduction();
    EXPECT_TRUE(FormularioRegistrado(QStringLiteral("Tfrmcons_lote_producao")));
}

KELMARIS_ON_BOTH_ENGINES(LoteProducao);

} // namespace
