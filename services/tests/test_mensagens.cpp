#include "services/mensagens.h"
#include "platform/ui/dialogs.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

TEST(Mensagens, AtencaoShowsCaptionAndAbortsOnlyWhenAsked)
{
    ScriptedDialogs d;
    d.answerOk().answerOk();
    EXPECT_NO_THROW(MensagemAtencao("Sem abortar"));
    bool continued = false;
    EXPECT_THROW(
        {
            MensagemAtencao("Abortando", true);
            continued = true;
        },
        ui::SilentAbort);
    EXPECT_FALSE(continued);
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[0].caption, QString(" A T E N Ç Ã O    ! ! !"));
    EXPECT_EQ(d.shown()[1].text, QString("Abortando"));
    EXPECT_EQ(d.shown()[1].icon, ui::Icon::None);
}

TEST(Mensagens, ConfirmarAnswersYesOnlyForSim)
{
    ScriptedDialogs d;
    d.answer(ui::Button::Yes).answer(ui::Button::No).answer(ui::Button::None);
    EXPECT_TRUE(Confirmar("Continuar?"));
    EXPECT_FALSE(Confirmar("Continuar?"));
    EXPECT_FALSE(Confirmar("Continuar?")); // Esc or the close box
    EXPECT_EQ(d.shown()[0].caption, QString(" C O N F I R M A Ç Ã O    ! ! !"));
    EXPECT_EQ(d.shown()[0].buttonCaptions, (std::vector<QString>{"&Sim", "&Não"}));
}

TEST(Mensagens, RequiredFieldChecks)
{
    ScriptedDialogs d;
    EXPECT_FALSE(CampoTextoObrigatorio(" x ", "Nome"));
    EXPECT_FALSE(CampoValorObrigatorio("Valor", -1));
    EXPECT_FALSE(VerificarCampoInformado("1", "Fornecedor Inicial"));
    EXPECT_TRUE(d.shown().empty());

    d.answerOk().answerOk().answerOk();
    EXPECT_TRUE(CampoTextoObrigatorio("   ", "Nome"));
    EXPECT_EQ(d.lastText(), QString("Nome não informado. Preencha o campo para poder salvar o registro..."));
    EXPECT_TRUE(CampoValorObrigatorio("Valor", 0.0));
    EXPECT_EQ(d.lastText(), QString("Valor não informado. Preencha o campo para poder salvar o registro..."));
    EXPECT_TRUE(VerificarCampoInformado("", "SubGrupo Final"));
    EXPECT_EQ(d.lastText(), QString("SubGrupo Final não informado. Verifique..."));
}
