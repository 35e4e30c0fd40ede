// The bulk change of the customers' sales representative.
#include "frames/relatorio_base.h"
#include "parties/tests/telas_parties_teste.h"
#include "parties/umov_alteracao_representante_cliente.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

// Drives the screen that moves customers from one sales representative to another, then reads the
// customer table and the log to see what changed. SetUp stores four customers in two regions, one
// of them inactive and one of a representative outside the pair being swapped. A test fills the
// fields with preencher, clicks, and compares what vendedores reads back. Dialog answers have to
// be queued before the click, because the click runs through the question and the closing message
// in one go.
class AlteracaoRepresentante : public TelasParties {
protected:
    void SetUp() override
    {
        TelasParties::SetUp();
        concederAcesso({QStringLiteral("frmmov_alteracao_representante_cliente")});
        for (const auto& [codigo, nome] : {std::pair{1, "ANTIGO"}, std::pair{2, "NOVO"}})
            executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}});
        for (const auto& [codigo, nome] : {std::pair{10, "NORTE"}, std::pair{20, "SUL"}})
            executar("INSERT INTO REGIAO (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}});
        // Customer, representative, region, inactive.
        const int clientes[][4] = {{1, 1, 10, 1}, {2, 1, 20, 1}, {3, 1, 10, 2}, {4, 5, 10, 1}};
        // Customer 4 has representative 5, whom no test picks, so its row must still read "4|5" at
        // the end; anything else means the update ignored the current representative.
        for (const auto& c : clientes)
            executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, VENDEDOR, REGIAO, INATIVO) "
                     "VALUES (:E, :C, 'CLIENTE', :V, :R, :I)",
                     {{"E", EmpresaAtual}, {"C", c[0]}, {"V", c[1]}, {"R", c[2]}, {"I", QString::number(c[3])}});
    }
    QStringList vendedores()
    {
        return linhas("SELECT CADASTRO, VENDEDOR FROM CLIENTE WHERE EMPRESA = :E ORDER BY CADASTRO",
                      {{"E", EmpresaAtual}});
    }
    // The region goes in as text, so a test can leave it empty or type a code not on file. Fill
    // again before each click: a finished or declined change empties fields.
    static void preencher(Tfrmmov_alteracao_representante_cliente& t, int atual, const QString& regiao, int novo)
    {
        t.representanteAtual->buscar(atual);
        t.regiao->edit->setText(regiao);
        t.representanteNovo->buscar(novo);
    }
};

TEST_P(AlteracaoRepresentante, RegionRestrictsAndInactiveCustomersMove)
{
    Tfrmmov_alteracao_representante_cliente t;
    t.show();
    ScriptedDialogs d;
    d.answer(ui::Button::Yes).answerOk();
    preencher(t, 1, QStringLiteral("10"), 2);
    EXPECT_EQ(t.representanteAtual->nome->text(), QStringLiteral("ANTIGO"));
    t.btnalterarClick();
    // ASSERT, because both entries are indexed below.
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[0].text,
              QStringLiteral("Desejas Realmente alterar o Representante dos Clientes Atual ANTIGO\rpara o Novo "
                             "Representante NOVO"));
    EXPECT_EQ(d.shown()[1].text,
              QStringLiteral("Representante dos Cliente Alterado com Sucesso\n2 cliente(s) alterado(s)."));
    // The inactive customer 3 moved too; customer 2 is of another region.
    EXPECT_EQ(vendedores(), QStringList({"1|2", "2|1", "3|2", "4|5"}));
    EXPECT_EQ(historico().value(0), QStringLiteral("Alteração|Representante 1 para 2"));
    EXPECT_EQ(ler("SELECT OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC ROWS 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Região: 10 - 2 cliente(s)"));
    EXPECT_TRUE(t.representanteAtual->edit->text().isEmpty());

    // Without a region every region moves.
    d.clear();
    d.answer(ui::Button::Yes).answerOk();
    // The first change left customers 1 and 3 with representative 2, so going back from 2 to 1
    // moves just those two.
    preencher(t, 2, QString(), 1);
    t.btnalterarClick();
    EXPECT_EQ(vendedores(), QStringList({"1|1", "2|1", "3|1", "4|5"}));
    t.close();
}

TEST_P(AlteracaoRepresentante, UnknownRegionNoCustomerAndNoChangeNothing)
{
    Tfrmmov_alteracao_representante_cliente t;
    t.show();
    // Compared again at the end: none of the five attempts may add a log entry.
    const int linhasLog = historico().size();
    {
        ScriptedDialogs d;
        // Just an Ok is queued: an unknown region is refused before the confirmation is asked, and
        // the typing stays.
        d.answerOk();
        preencher(t, 1, QStringLiteral("99"), 2);
        t.btnalterarClick();
        EXPECT_EQ(d.lastText(), QStringLiteral("Região 99 não cadastrada. Verifique..."));
        EXPECT_EQ(t.regiao->edit->text(), QStringLiteral("99"));
    }
    {
        ScriptedDialogs d;
        d.answer(ui::Button::No);
        preencher(t, 1, QString(), 2);
        t.btnalterarClick();
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(t.representanteNovo->edit->text().isEmpty());
    }
    {
        ScriptedDialogs d;
        d.answer(ui::Button::Yes).answerOk();
        // No customer has representative 2, which is found out after the Yes, hence two answers.
        preencher(t, 2, QString(), 1);
        t.btnalterarClick();
        EXPECT_EQ(d.lastText(), QStringLiteral("Nenhum cliente com o representante atual. Verifique..."));
    }
    {
        // The representative has customers, none in the region typed.
        executar("INSERT INTO REGIAO (EMPRESA, CADASTRO, NOME) VALUES (:E, 30, 'LESTE')", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        // Region 30 exists, so the question comes first and the empty result is told after it.
        d.answer(ui::Button::Yes).answerOk();
        preencher(t, 1, QStringLiteral("30"), 2);
        t.btnalterarClick();
        EXPECT_EQ(d.lastText(), QStringLiteral("Nenhum cliente do representante atual na região 30. Verifique..."));
    }
    {
        ScriptedDialogs d;
        d.answerOk();
        // Zero counts as no representative and is refused without a question.
        preencher(t, 0, QString(), 2);
        t.btnalterarClick();
        EXPECT_EQ(d.lastText(),
                  QStringLiteral("Representante Atual não informado. Preencha o campo para poder salvar o registro..."));
    }
    EXPECT_EQ(vendedores(), QStringList({"1|1", "2|1", "3|1", "4|5"}));
    EXPECT_EQ(historico().size(), linhasLog);
    t.close();
}

KELMARIS_ON_BOTH_ENGINES(AlteracaoRepresentante);
