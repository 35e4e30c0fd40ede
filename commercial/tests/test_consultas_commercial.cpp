#include "commercial/telas_commercial.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

namespace {

class ConsultasCommercial : public TesteComModulo {};

TEST_P(ConsultasCommercial, EachLookupListsItsRowsAndAnswersTheCode)
{
    testsupport::ScriptedDialogs dialogos; // no message expected
    RegistrarTelasCommercial();
    consultasteste::verificarConsultas(banco, EmpresaAtual, EmpresaAtual + 500, {
        {cadastros::representanteVenda(), true},
        {cadastros::listaTabelaPreco(), true},
    });
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(ConsultasCommercial);
