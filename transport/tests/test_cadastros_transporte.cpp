// Ships and ports: a name typed and stored under the next code of the
// company, and the lookup listing the company's rows by name.
#include "transport/cadastros_transporte.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

namespace {

class CadastrosTransporte : public TesteComModulo {};

TEST_P(CadastrosTransporte, NomeGravadoNoProximoCodigoEListadoNaConsulta)
{
    testsupport::ScriptedDialogs dialogos;
    concederAcesso({QStringLiteral("frmcad_navio"), QStringLiteral("frmcad_porto")});
    executar("INSERT INTO NAVIO (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'ATLANTICO')", {{"E", EmpresaAtual}});
    executar("INSERT INTO NAVIO (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'OUTRA EMPRESA')",
             {{"E", testsupport::novaEmpresa()}});
    {
        Tfrmcad_navio t;
        t.show();
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Cadastro dos Navios..."));
        telasteste::digitar(t.edtdescricao, QStringLiteral("pacifico"));
        t.gravar();
    }
    EXPECT_EQ(ler("SELECT NOME FROM NAVIO WHERE EMPRESA = :E AND CADASTRO = 5", {{"E", EmpresaAtual}}),
              QStringLiteral("PACIFICO"));
    {
        Tfrmcad_porto t;
        t.show();
        telasteste::digitar(t.edtdescricao, QStringLiteral("itajai"));
        t.gravar();
    }
    EXPECT_EQ(ler("SELECT NOME FROM PORTO WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}}),
              QStringLiteral("ITAJAI"));

    Tfrmcons_navio c;
    c.show();
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Consulta dos Navios"));
    ASSERT_EQ(c.janela().rowCount(), 2);
    EXPECT_EQ(c.janela().codigo(0), 4);
    EXPECT_EQ(c.janela().codigo(1), 5);
}

KELMARIS_ON_BOTH_ENGINES(CadastrosTransporte);

} // namespace
