/*
 * Checks the sales lookup screens against stored rows: first both registered lookups through the
 * shared checker, then the representative lookup column by column. The second test passes its
 * search through global variables, which have to be set before the form is built and shown.
 */
#include "commercial/telas_commercial.h"
#include "commercial/ucons_representante_venda.h"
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

// The representative's phone and city are listed beside the names, under
// their own titles.
TEST_P(ConsultasCommercial, RepresentativeLookupShowsPhoneAndCity)
{
    testsupport::ScriptedDialogs dialogos;
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, FANTASIA, FONE, CIDADE, INATIVO) "
             "VALUES (:E, 1, 'ALFA', 'AL', '(047)3333-4444', 'BLUMENAU', '1')",
             {{"E", EmpresaAtual}});
    IndicePesquisaNome = QStringLiteral("IDXNOME_REPRESENTANTE_VENDA");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_REPRES_VENDA");
    // Emptied so that no search text left by an earlier test can narrow the list.
    TextoPesquisa.clear();
    Tfrmcons_representante_venda c;
    c.show();
    auto& m = c.modelo();
    ASSERT_EQ(m.rowCount(), 1);
    QStringList grade;
    // Joining title and value pins the number, order and headings of the columns in one
    // comparison; trimming drops any padding of fixed-width fields.
    for (int coluna = 0; coluna < m.columnCount(); ++coluna)
        grade << m.headerData(coluna, Qt::Horizontal).toString() + "=" +
                     m.data(m.index(0, coluna)).toString().trimmed();
    EXPECT_EQ(grade, (QStringList{"Cadastro=1", "Razão Social / Nome do Representante=ALFA",
                                  "Fantasia / Sobrenome=AL", "Fone=(047)3333-4444", "Cidade=BLUMENAU"}));
}

} // namespace

// GoogleTest runs TEST_P cases only for an instantiated suite.
KELMARIS_ON_BOTH_ENGINES(ConsultasCommercial);
