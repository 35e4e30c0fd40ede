#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "costing/telas_costing.h"
#include "costing/ucons_gasto_fixo_mensal.h"
#include "tests/support/scripted_dialogs.h"

namespace {

class ConsultasCosting : public TesteComModulo {
protected:
};

TEST_P(ConsultasCosting, EachLookupListsItsRowsAndAnswersTheCode)
{
    testsupport::ScriptedDialogs dialogos; // no message expected
    RegistrarTelasCosting();
    consultasteste::verificarConsultas(banco, EmpresaAtual, EmpresaAtual + 500, {
        {cadastros::gastoFixoMensal()},
    });
}

// The expense lookup says what it lists, in its title and its column.
TEST_P(ConsultasCosting, MonthlyExpenseLookupNamesWhatItLists)
{
    testsupport::ScriptedDialogs dialogos;
    consultasteste::inserir(banco, cadastros::gastoFixoMensal(), EmpresaAtual, 1, QStringLiteral("ALUGUEL"));
    Tfrmcons_gasto_fixo_mensal tela(banco);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Consulta dos Gastos Fixos Mensais..."));
    QStringList titulos;
    for (int c = 0; c < tela.DBGrid1->model()->columnCount(); ++c)
        titulos << tela.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Cadastro"), QStringLiteral("Descrição do Gasto Fixo Mensal")}));
    tela.close();
}

KELMARIS_ON_BOTH_ENGINES(ConsultasCosting);

} // namespace
