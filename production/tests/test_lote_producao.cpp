// The production lot lookup: the lots of the product's reference, answered
// by number.
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "production/telas_production.h"
#include "production/ucons_lote_producao.h"
#include "production/umov_programacao_lote.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the base fixture. It gives these TEST_P cases a suite name of their own, which
// the macro at the end of the file needs to instantiate them.
class LoteProducao : public TesteComModulo {};

TEST_P(LoteProducao, LookupListsTheLotsOfTheReferenceGiven)
{
    // Lot 13 has another reference and lies between 12 and 14, so a lookup that ignored the filter
    // would list three lots instead of two.
    for (auto [numero, referencia] : {std::pair{12, "REF-A"}, std::pair{13, "REF-B"}, std::pair{14, "REF-A"}})
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA) VALUES (:E, :N, :R, 100, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"R", referencia}});
    testsupport::ScriptedDialogs d;
    // The form's constructor takes no arguments: the search is left in these globals, and that has
    // to happen before the form is built.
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
    // Row 1 is the second lot listed, 14. CodigoSelecionado started at 0, so the 14 read below can
    // only come from the choice.
    j.setCurrentRow(1);
    c.escolher();
    EXPECT_EQ(CodigoSelecionado, 14);
    // The filter is a global. Cleared here, its condition on REF-A does not reach whatever runs
    // next in the same process.
    FiltroPesquisa.limpar();
    RegistrarTelasProduction();
    EXPECT_TRUE(FormularioRegistrado(QStringLiteral("Tfrmcons_lote_producao")));
}

TEST_P(LoteProducao, ProgrammingStoresALotOfAProductWithItsReference)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
             "GERA_PROGRAMACAO_LOTE) VALUES (:E, 30, 'ESTANTE', 'REF-30', '2', '1', '2')",
             e);
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO) "
             "VALUES (:E, 31, 'PARAFUSO', 'REF-31', '1', '1')",
             e);
    concederAcesso({QStringLiteral("frmmov_programacao_lote")});
    testsupport::ScriptedDialogs d;
    Tfrmmov_programacao_lote t;
    t.show();
    QApplication::processEvents();
    t.limpar();
    // Kept now because the stored lot is read back by this number at the end.
    const int numero = t.codigoDigitado();
    ASSERT_GT(numero, 0);
    // A material is refused with its message, and the product field emptied.
    d.answerOk();
    // Setting the field from code does not leave the input, so the test emits the signal itself to
    // start the product's check. Product 31 was stored with type '1', product 30 with '2'.
    t.query1->field(QStringLiteral("PRODUTO")).setValue(31);
    emit t.edtproduto->left();
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("está configurado somente como Material")));
    EXPECT_TRUE(t.query1->field(QStringLiteral("PRODUTO")).isNull());
    t.query1->field(QStringLiteral("PRODUTO")).setValue(30);
    emit t.edtproduto->left();
    EXPECT_EQ(t.query1->field(QStringLiteral("REFERENCIA")).asString(), QStringLiteral("REF-30"));
    t.query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(QDate(2024, 3, 1), QTime()));
    t.query1->field(QStringLiteral("QUANTIDADE")).setValue(40);
    // Without the delivery forecast nothing is stored.
    d.answerOk();
    // The refused save keeps the form as it was: only the forecast is added below before the same
    // form saves the lot.
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("Previsão da Entrega não Informada ou Inválida. Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOTE WHERE EMPRESA = :E", e), QStringLiteral("0"));
    t.query1->field(QStringLiteral("PREVISAO_ENTREGA")).setValue(QDateTime(QDate(2024, 3, 20), QTime()));
    t.gravar(ui::Trigger::Button);
    // Joining with || gives null as soon as one part is null, so this one comparison also proves
    // that none of the five columns was left empty. The last three were never set by the test:
    // they come from the save.
    EXPECT_EQ(ler("SELECT REFERENCIA || '/' || QUANTIDADE || '/' || EMPENHADA || '/' || FATURADO || '/' || ENCERRADO "
                  "FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("REF-30/40/0/0/1"));
    RegistrarTelasProduction();
    EXPECT_TRUE(FormularioRegistrado(QStringLiteral("Tfrmmov_programacao_lote")));
}

KELMARIS_ON_BOTH_ENGINES(LoteProducao);

} // namespace
