#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "costing/telas_costing.h"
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

KELMARIS_ON_BOTH_ENGINES(ConsultasCosting);

} // namespace
