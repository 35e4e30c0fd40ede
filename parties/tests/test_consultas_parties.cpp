#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "parties/telas_parties.h"
#include "tests/support/scripted_dialogs.h"

namespace {

class ConsultasParties : public TesteComModulo {
protected:
};

TEST_P(ConsultasParties, EachLookupListsItsRowsAndAnswersTheCode)
{
    testsupport::ScriptedDialogs dialogos; // no message expected
    RegistrarTelasParties();
    consultasteste::verificarConsultas(banco, EmpresaAtual, EmpresaAtual + 500, {
        {cadastros::cidade()},
        {cadastros::cliente(), true},
    });
}

KELMARIS_ON_BOTH_ENGINES(ConsultasParties);

} // namespace
