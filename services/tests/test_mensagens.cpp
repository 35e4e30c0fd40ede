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

TEST(Mensagens, OndeSeConfiguraNamesEachFieldWithItsTabAndScreen)
{
    const QString conta = QStringLiteral("Cadastro da Conta Corrente...");
    const QStringList geral{QStringLiteral("Informações do Boleto (Geral)")};
    const struct {
        QList<CampoNaTela> campos;
        const char* esperado;
    } casos[] = {
        {{{"Gera Boleto Bancário", {}, {}, {}, "Cadastro da Instrução de Cobrança..."}},
         "\"Gera Boleto Bancário\" da tela \"Cadastro da Instrução de Cobrança...\""},
        {{{"Agência", {}, {}, geral, conta}, {"Conta", {}, {}, geral, conta}, {"Convênio", {}, {}, geral, conta}},
         "\"Agência\", \"Conta\" e \"Convênio\" na aba \"Informações do Boleto (Geral)\" da tela \"Cadastro da Conta "
         "Corrente...\""},
        // A shared caption is told by its neighbour; captions are shown trimmed.
        {{{"Dígito", "Agência", {}, geral, conta}},
         "\"Dígito\" ao lado de \"Agência\" na aba \"Informações do Boleto (Geral)\" da tela \"Cadastro da Conta "
         "Corrente...\""},
        {{{"Fornecedor", {}, " Despesa dos Boletos ", {"Informações do Boleto (Financeiro)"}, conta}},
         "\"Fornecedor\" do quadro \"Despesa dos Boletos\" na aba \"Informações do Boleto (Financeiro)\" da tela "
         "\"Cadastro da Conta Corrente...\""},
        // Nested tabs, innermost first.
        {{{"Forma Pagto", "Descrição da F. P. na Baixa dos Boletos (Retorno)", {},
           {"Financeiro", " Situação Título e Forma Pagto "}, "Configurações do Sistema..."}},
         "\"Forma Pagto\" ao lado de \"Descrição da F. P. na Baixa dos Boletos (Retorno)\" na aba \"Situação Título "
         "e Forma Pagto\" da aba \"Financeiro\" da tela \"Configurações do Sistema...\""},
        // Fields of two tabs of one screen, each with its tab.
        {{{"Banco", {}, {}, {"Informações da Conta"}, conta}, {"Agência", {}, {}, geral, conta},
          {"Conta", {}, {}, geral, conta}},
         "\"Banco\" na aba \"Informações da Conta\", e \"Agência\" e \"Conta\" na aba \"Informações do Boleto "
         "(Geral)\", da tela \"Cadastro da Conta Corrente...\""},
        // Two screens.
        {{{"Forma Pagto", {}, {}, {"Financeiro"}, "Configurações do Sistema..."},
          {"Tipo de Baixa", {}, {}, {}, "Cadastro da Forma de Pagamento..."}},
         "\"Forma Pagto\" na aba \"Financeiro\" da tela \"Configurações do Sistema...\" e \"Tipo de Baixa\" da tela "
         "\"Cadastro da Forma de Pagamento...\""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(OndeSeConfigura(c.campos), QString::fromUtf8(c.esperado));
    EXPECT_EQ(NaTela({"Impressão"}, "Configurações do Sistema..."),
              " na aba \"Impressão\" da tela \"Configurações do Sistema...\"");
}
