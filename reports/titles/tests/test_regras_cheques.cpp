// Rules of the cheque and bank statement reports.
#include "reports/titles/regras_relatorios_cheques.h"

#include <gtest/gtest.h>

TEST(RegrasRelatoriosCheques, AgeingBucketsAgainstTheDay)
{
    const QDate hoje(2024, 3, 15);
    const struct {
        int dias, faixa;
    } casos[] = {{-400, 0}, {-1, 0}, {0, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}, {60, 3}, {61, 4}, {90, 4},
                 {91, 5},   {120, 5}, {121, 6}, {150, 6}, {151, 7}, {180, 7}, {181, 8}, {2000, 8}};
    for (const auto& c : casos)
        EXPECT_EQ(FaixaIdadeCheque(hoje.addDays(c.dias), hoje), c.faixa) << c.dias;
    EXPECT_EQ(RotulosFaixasIdadeCheque().at(1), QStringLiteral("Total dos Cheques Pré 01 à 15 Dias ==>"));
    EXPECT_EQ(RotulosFaixasIdadeCheque().at(8), QStringLiteral("Total dos Cheques Pré Mais de 180 Dias ==>"));
}

TEST(RegrasRelatoriosCheques, StatementLayoutByItsOptions)
{
    EXPECT_EQ(EscolherLayoutExtrato(true, true, true), LayoutExtrato::Referencia);
    EXPECT_EQ(EscolherLayoutExtrato(false, true, true), LayoutExtrato::Resumido);
    EXPECT_EQ(EscolherLayoutExtrato(false, false, true), LayoutExtrato::DetalhadoCheques);
    EXPECT_EQ(EscolherLayoutExtrato(false, false, false), LayoutExtrato::Detalhado);
}

TEST(RegrasRelatoriosCheques, IssuedChequeOrdersKeepEachAccountTogether)
{
    using A = AgrupamentoChequeEmitido;
    const struct {
        A agrupamento;
        bool numerica;
        int data;
        const char* ordem;
    } casos[] = {
        {A::Fornecedor, true, DataEmissaoCheque,
         "CH.CONTA,C.DESCRICAO,CH.FORNECEDOR,FO.NOME,CH.EMISSAO,CH.NUMERO_CHEQUE,CH.NUMERO,CH.DATA_BAIXA"},
        {A::Fornecedor, true, DataBaixaCheque,
         "CH.CONTA,C.DESCRICAO,CH.FORNECEDOR,FO.NOME,CH.DATA_BAIXA,CH.NUMERO_CHEQUE,CH.NUMERO,CH.VENCIMENTO"},
        {A::Fornecedor, false, DataVencimentoCheque,
         "C.DESCRICAO,CH.CONTA,FO.NOME,CH.FORNECEDOR,CH.VENCIMENTO,CH.NUMERO_CHEQUE,CH.NUMERO,CH.DATA_BAIXA"},
        // The date grouping orders by account before the date.
        {A::Data, true, DataVencimentoCheque,
         "CH.CONTA,C.DESCRICAO,CH.VENCIMENTO,CH.NUMERO_CHEQUE,CH.NUMERO,CH.DATA_BAIXA"},
        {A::Data, true, DataBaixaCheque, "CH.CONTA,C.DESCRICAO,CH.DATA_BAIXA,CH.NUMERO_CHEQUE,CH.NUMERO,CH.VENCIMENTO"},
        {A::Data, false, DataEmissaoCheque, "C.DESCRICAO,CH.CONTA,CH.EMISSAO,CH.NUMERO_CHEQUE,CH.NUMERO,CH.DATA_BAIXA"},
        {A::Nenhum, true, DataEmissaoCheque,
         "CH.CONTA,C.DESCRICAO,CH.EMISSAO,CH.FORNECEDOR,FO.NOME,CH.NUMERO_CHEQUE,CH.NUMERO,CH.DATA_BAIXA"},
        {A::Nenhum, false, DataBaixaCheque,
         "C.DESCRICAO,CH.CONTA,CH.DATA_BAIXA,FO.NOME,CH.FORNECEDOR,CH.NUMERO_CHEQUE,CH.NUMERO,CH.VENCIMENTO"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(OrdemChequesEmitidos(c.agrupamento, c.numerica, c.data).join(QLatin1Char(',')),
                  QString::fromLatin1(c.ordem));
    EXPECT_EQ(TituloChequesEmitidos(DataVencimentoCheque, ListarChequeEmitido::Abertos),
              QStringLiteral("Mapa dos Cheques Emitidos dos Vencimentos ( Abertos ) de "));
    EXPECT_EQ(TituloChequesEmitidos(DataEmissaoCheque, ListarChequeEmitido::Baixados),
              QStringLiteral("Mapa dos Cheques Emitidos das Emissões ( Baixados ) de "));
    EXPECT_EQ(TituloChequesEmitidos(DataBaixaCheque, ListarChequeEmitido::Todos),
              QStringLiteral("Mapa dos Cheques Emitidos Baixados de "));
}

TEST(RegrasRelatoriosCheques, ReceivedChequeTitlesAndStatuses)
{
    EXPECT_EQ(TituloChequesRecebidos(0, 0), QStringLiteral("Mapa dos Cheques Recebidos das Emissões ( Todos )"));
    EXPECT_EQ(TituloChequesRecebidos(1, 4), QStringLiteral("Mapa dos Cheques Recebidos dos Vencimentos ( Repassados )"));
    EXPECT_EQ(TituloChequesRecebidos(3, 1), QStringLiteral("Mapa dos Cheques Recebidos Baixados"));
    EXPECT_EQ(StatusChequeRecebido(0), QString());
    EXPECT_EQ(StatusChequeRecebido(2), QStringLiteral("Depósito"));
    EXPECT_EQ(DescricaoStatusChequeRecebido(0), QStringLiteral("Todos os Cheques"));
    EXPECT_EQ(DescricaoStatusChequeRecebido(5), QStringLiteral("Devolvido"));
}
