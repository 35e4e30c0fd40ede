// The refusals that point at an account's boleto setup name the fields it is
// made in.
#include "collection/recusas_boleto.h"

#include <gtest/gtest.h>

TEST(RecusasBoleto, AnEngineRefusalNamesTheAccountFieldsOfItsData)
{
    const QString conta = QStringLiteral("da tela \"Cadastro da Conta Corrente...\"");
    const struct {
        int banco;
        UsoBoleto uso;
        QList<TvqDado> dados;
        QString onde; // empty: the engine's text alone
    } casos[] = {
        {237, UsoBoleto::Impressao, {TvqDado::Agencia},
         "o campo \"Agência\" na aba \"Informações do Boleto (Geral)\" " + conta},
        // Bank 001's remittance code is made of four of the account's fields.
        {1, UsoBoleto::Remessa, {TvqDado::CodigoCedente},
         "os campos \"Convênio\", \"Cód. Produto\", \"Carteira\" e \"Variação\" na aba \"Informações do Boleto "
         "(Geral)\" " + conta},
        {1, UsoBoleto::Impressao, {TvqDado::CodigoCedente},
         "o campo \"Conta\" na aba \"Informações do Boleto (Geral)\" " + conta},
        {748, UsoBoleto::Impressao, {TvqDado::Carteira, TvqDado::DigitoAgencia},
         "os campos \"Carteira\" e \"Dígito\" ao lado de \"Agência\" na aba \"Informações do Boleto (Geral)\" " + conta},
        // A nosso número that is the title's own sequence comes from no field.
        {341, UsoBoleto::Remessa, {TvqDado::NossoNumero}, {}},
        {1, UsoBoleto::Remessa, {TvqDado::NossoNumero},
         "o campo \"Convênio\" na aba \"Informações do Boleto (Geral)\" " + conta},
        {237, UsoBoleto::Impressao, {}, {}},
    };
    for (const auto& c : casos) {
        const EvqCobranca e(QStringLiteral("Recusado"), c.dados);
        EXPECT_EQ(RecusaCobranca(e, c.banco, c.uso),
                  c.onde.isEmpty() ? QStringLiteral("Recusado") : "Recusado\r\rCorrija " + c.onde + ".");
    }
}

TEST(RecusasBoleto, AnUnservedBankIsNamedWithTheBanksTheBoletosServe)
{
    const QString onde = QStringLiteral("Escolha no campo \"Banco\" na aba \"Informações da Conta\" da tela \"Cadastro "
                                        "da Conta Corrente...\" um destes bancos: 1, 85, 104, 237, 341, 399 ou 748.");
    EXPECT_EQ(RecusaBancoBoleto(756),
              "Banco não configurado. Verifique!\r\rO banco 756 da conta não emite boletos neste sistema. " + onde);
    EXPECT_EQ(RecusaBancoBoleto(0), "Banco não configurado. Verifique!\r\rA conta não tem banco informado. " + onde);
}
