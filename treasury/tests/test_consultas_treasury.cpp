#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "treasury/telas_treasury.h"
#include "tests/support/scripted_dialogs.h"
#include "treasury/ucons_forma_pagamento.h"
#include "treasury/ucons_plano_contas.h"

#include <QPushButton>
#include <QTableView>

namespace {

class ConsultasTreasury : public TesteComModulo {
protected:
};

TEST_P(ConsultasTreasury, EachLookupListsItsRowsAndAnswersTheCode)
{
    testsupport::ScriptedDialogs dialogos; // no message expected
    RegistrarTelasTreasury();
    consultasteste::verificarConsultas(banco, EmpresaAtual, EmpresaAtual + 500, {
        {cadastros::planoContas()},
        {cadastros::centroCusto()},
        {cadastros::formaPagamento(), true},
        {cadastros::situacaoTitulo()},
        {cadastros::instrucaoCobranca()},
    });
}

TEST_P(ConsultasTreasury, ChartOfAccountsPositionsOnTheTypedCodeAndAnswersItAsText)
{
    testsupport::ScriptedDialogs dialogos;
    // Each account is described by its own code, so the order is the same both ways.
    for (const char* codigo : {"01.01", "02.01", "02.02", "03.01"})
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, :C, :C, 'Analítico')",
                 {{"E", EmpresaAtual}, {"C", QString(codigo)}});
    ReiniciarProtocoloPesquisa();
    ModoPesquisa = "s";
    TextoPesquisa = "02";
    {
        Tfrmcons_plano_contas tela(banco);
        tela.show();
        ASSERT_EQ(tela.janela().rowCount(), 3);
        EXPECT_EQ(tela.janela().chaveTexto(0), QString("02.01"));
        tela.grade->setCurrentIndex(tela.modelo().index(1, 0));
        tela.btnVoltar->click();
        EXPECT_EQ(TextoPesquisa, QString("02.02"));
    }
    // Left without a choice: what was typed is no answer.
    TextoPesquisa = "02";
    {
        Tfrmcons_plano_contas tela(banco);
        tela.show();
        tela.btnSair->click();
        EXPECT_TRUE(TextoPesquisa.isEmpty());
    }
    ReiniciarProtocoloPesquisa();

    // A code field reads the account's name by its text code.
    db::Transaction tr(banco);
    EXPECT_EQ(BuscarCadastroTexto(tr, cadastros::planoContas(), "02.02"), std::optional<QString>("02.02"));
    EXPECT_EQ(BuscarCadastroTexto(tr, cadastros::planoContas(), "09.99"), std::nullopt);
}

TEST_P(ConsultasTreasury, PaymentFormsFollowTheCallersFilter)
{
    testsupport::ScriptedDialogs dialogos;
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES "
             "(:E, 1, 'DINHEIRO', 'Financeiro')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES "
             "(:E, 2, 'COMPENSACAO', 'Contábil')",
             {{"E", EmpresaAtual}});
    ReiniciarProtocoloPesquisa();
    FiltroPesquisa.condicoes = {{"TIPO_BAIXA", "=", QString("Contábil")}};
    ModoPesquisa = "n";
    Tfrmcons_forma_pagamento tela(banco);
    tela.show();
    ASSERT_EQ(tela.janela().rowCount(), 1);
    EXPECT_EQ(tela.janela().codigo(0), 2);
    ReiniciarProtocoloPesquisa();
}

KELMARIS_ON_BOTH_ENGINES(ConsultasTreasury);

} // namespace
