// The treasury's lookups: the chart of accounts held to a subtree or a kind,
// its typed searches, the cost centres of a kind, the payment forms from the
// first description, the banks from the code handed over.
#include "frames/uconsulta.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "treasury/tests/telas_treasury_teste.h"
#include "treasury/ucons_banco.h"
#include "treasury/ucons_centro_custo.h"
#include "treasury/ucons_descricao_receita_despesa.h"
#include "treasury/ucons_forma_pagamento.h"
#include "treasury/ucons_plano_contas.h"

#include <QBrush>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using consultasteste::digitarNoPrompt;
using testsupport::ScriptedDialogs;

namespace {

// The codes (or keys) the lookup lists, in order.
QStringList listados(TfrmConsultaBase& tela)
{
    QStringList r;
    JanelaConsulta& j = tela.janela();
    for (int i = 0; i < j.rowCount(); ++i)
        r << (j.declaracao().chaveTexto ? j.chaveTexto(i).trimmed() : QString::number(j.codigo(i)));
    return r;
}


} // namespace

class ConsultasTreasury : public TelasTreasury {
protected:
    void planoDeContas()
    {
        conta("01.  .  .  .   ", "ATIVO", "Sintético");
        conta("01.02.  .  .   ", "BANCOS", "Sintético");
        conta("01.02.01.  .   ", "CONTAS MOVIMENTO", "Sintético");
        conta("01.02.01.01.001", "BANCO DO POVO", "Analítico", "Receita");
        conta("01.02.01.01.002", "Banco miúdo", "Analítico", "Despesa");
        conta("01.03.  .  .   ", "ESTOQUES", "Sintético");
        conta("02.01.01.01.001", "RECEITA DE VENDAS", "Analítico", "Receita");
        conta("03.01.01.01.001", "PATRIMONIO", "Analítico", "Patrimônio");
    }
};

TEST_P(ConsultasTreasury, AccountLookupHeldToASubtreeOrAKindForOneCallOnly)
{
    ScriptedDialogs d;
    planoDeContas();
    QStringList vistos;
    const auto registrar = [&vistos] {
        Tfrmcons_plano_contas tela;
        tela.show();
        vistos = listados(tela);
        tela.btnSair->click();
    };
    // The subtree of 01.02: the account and the accounts below it.
    PedidoPlanoContas pedido;
    pedido.subarvore = "01.02";
    PesquisarPlanoContas(pedido, registrar);
    EXPECT_EQ(vistos, (QStringList{"01.02.  .  .", "01.02.01.  .", "01.02.01.01.001", "01.02.01.01.002"}));
    EXPECT_TRUE(PlanoContasSelecionado.isEmpty());

    // The next lookup, without one, lists every account.
    PesquisarPlanoContas({}, registrar);
    EXPECT_EQ(vistos.size(), 8);

    // A revenue field: revenue accounts and the accounts of no kind.
    pedido = {};
    pedido.tipoLancamento = "Receita";
    PesquisarPlanoContas(pedido, registrar);
    EXPECT_EQ(vistos, (QStringList{"01.  .  .  .", "01.02.  .  .", "01.02.01.  .", "01.02.01.01.001", "01.03.  .  .",
                                   "02.01.01.01.001"}));
    EXPECT_TRUE(FiltroPesquisa.vazio());

    // Both together, and the answer: the code chosen.
    pedido.subarvore = "01.02.01";
    const RespostaPesquisa r = PesquisarPlanoContas(pedido, [] {
        Tfrmcons_plano_contas tela;
        tela.show();
        EXPECT_EQ(listados(tela), (QStringList{"01.02.01.  .", "01.02.01.01.001"}));
        tela.grade->setCurrentIndex(tela.modelo().index(1, 0));
        tela.btnVoltar->click();
    });
    EXPECT_EQ(r.texto.trimmed(), "01.02.01.01.001");
}

TEST_P(ConsultasTreasury, AccountLookupTypedSearches)
{
    ScriptedDialogs d;
    planoDeContas();
    TextoPesquisa = "03"; // what a caller hands is no search
    Tfrmcons_plano_contas tela;
    tela.show();
    EXPECT_FALSE(tela.cbordem->isChecked());
    EXPECT_EQ(tela.cbcodigo_reduzido, nullptr); // the company uses no reduced codes
    EXPECT_EQ(listados(tela).value(0), "01.  .  .  .");
    EXPECT_TRUE(TextoPesquisa.isEmpty());

    // A digit with the description order ticked: the code prompt, with its
    // dots put in as the digits are typed.
    tela.cbordem->click();
    ASSERT_TRUE(tela.cbordem->isChecked());
    QString rotulo;
    d.onDialog(digitarNoPrompt("102", &rotulo));
    tela.pesquisaDigitada('0');
    EXPECT_EQ(rotulo, "Plano de Contas");
    EXPECT_FALSE(tela.cbordem->isChecked());
    EXPECT_EQ(listados(tela).value(0), "01.02.  .  .");

    // "*" and a word: the descriptions that hold the word as typed (letter
    // case counts); leaving then answers nothing.
    d.onDialog(digitarNoPrompt("BANCO"));
    tela.pesquisaDigitada('*');
    EXPECT_TRUE(tela.cbordem->isChecked());
    EXPECT_EQ(listados(tela), (QStringList{"01.02.01.01.001", "01.02.  .  ."}));
    tela.btnSair->click();
    EXPECT_TRUE(TextoPesquisa.isEmpty());

    // The group order: a digit searches it; with nothing typed it lists from
    // the first group.
    executar("UPDATE PLANO_CONTAS SET CODIGO_GRUPO = 7 WHERE EMPRESA = :E AND CADASTRO STARTING WITH '02'",
             {{"E", EmpresaAtual}});
    executar("UPDATE PLANO_CONTAS SET CODIGO_GRUPO = 3 WHERE EMPRESA = :E AND CADASTRO STARTING WITH '03'",
             {{"E", EmpresaAtual}});
    Tfrmcons_plano_contas outra;
    outra.show();
    outra.cbcodigo_grupo->click();
    EXPECT_EQ(listados(outra), (QStringList{"03.01.01.01.001", "02.01.01.01.001"}));
    d.onDialog(digitarNoPrompt("", &rotulo));
    outra.pesquisaDigitada('5');
    EXPECT_EQ(rotulo, "Cód. Grupo");
    EXPECT_TRUE(outra.cbcodigo_grupo->isChecked());
    EXPECT_EQ(listados(outra), QStringList{"02.01.01.01.001"});
}

TEST_P(ConsultasTreasury, AccountLookupFollowsTheCompanysSwitches)
{
    parametro("USA_COD_REDUZIDO_PLANO_CONTAS", "2");
    parametro("USA_CENTRO_CUSTO_FINANCEIRO", "2");
    centro(4, "OFICINA");
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, CODIGO_REDUZIDO, CENTRO_CUSTO, INATIVO) "
             "VALUES (:E, '05.  .  .  .   ', 'OFICINAS', 'Sintético', 'R9', 4, '2')",
             {{"E", EmpresaAtual}});
    Tfrmcons_plano_contas tela;
    tela.show();
    ASSERT_NE(tela.cbcodigo_reduzido, nullptr);
    QStringList titulos;
    for (int i = 0; i < tela.modelo().columnCount(); ++i)
        titulos << tela.modelo().headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Plano de Contas", "Descrição do Plano de Contas", "Nível", "Lancto Financeiro",
                                    "Centro de Custo", "Cód. Reduzido", "Cód. Grupo"}));
    // Inactive accounts only after F7, drawn in red.
    EXPECT_EQ(listados(tela), QStringList{});
    tela.cbinativo->click();
    ASSERT_EQ(listados(tela), QStringList{"05.  .  .  ."});
    EXPECT_EQ(tela.modelo().data(tela.modelo().index(0, 4)).toString(), "OFICINA");
    EXPECT_EQ(tela.modelo().data(tela.modelo().index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
}

TEST_P(ConsultasTreasury, CostCentreLookupOfAKind)
{
    ScriptedDialogs d;
    centro(1, "PRODUCAO", "Direto");
    centro(2, "MANUTENCAO", "Auxiliar");
    centro(3, "ALMOXARIFADO", "Auxiliar");
    executar("UPDATE CENTRO_CUSTO SET INATIVO = '2' WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}});
    PedidoPesquisa pedido;
    pedido.filtro.tipo = "Auxiliar";
    pedido.texto = "M";
    const RespostaPesquisa r = Pesquisar(pedido, [] {
        Tfrmcons_centro_custo tela;
        tela.show();
        EXPECT_TRUE(tela.cbordem->isChecked());
        EXPECT_TRUE(TextoPesquisa.isEmpty());
        EXPECT_EQ(listados(tela), QStringList{"2"});
        tela.cbinativo->click();
        EXPECT_EQ(listados(tela), (QStringList{"3", "2"}));
        // The code order from an empty search lists from the first centre.
        tela.cbordem->click();
        EXPECT_EQ(listados(tela), (QStringList{"2", "3"}));
        tela.btnVoltar->click();
    });
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(FiltroPesquisa.vazio());
}

TEST_P(ConsultasTreasury, PaymentFormsFromTheFirstDescriptionWithTheCallersFilter)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, INATIVO) VALUES "
             "(:E, 1, 'DINHEIRO', 'Financeiro', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, INATIVO) VALUES "
             "(:E, 2, 'COMPENSACAO', 'Contábil', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, INATIVO) VALUES "
             "(:E, 3, 'BOLETO', 'Financeiro', '2')",
             {{"E", EmpresaAtual}});
    TextoPesquisa = "DI";
    ModoPesquisa = "n";
    {
        Tfrmcons_forma_pagamento tela;
        tela.show();
        EXPECT_EQ(listados(tela), (QStringList{"2", "1"}));
        tela.cbinativo->click();
        EXPECT_EQ(listados(tela), (QStringList{"3", "2", "1"}));
    }
    // A "*" search stays in force when the inactive box changes.
    {
        Tfrmcons_forma_pagamento tela;
        tela.show();
        d.onDialog(digitarNoPrompt("ET"));
        tela.pesquisaDigitada('*');
        EXPECT_TRUE(listados(tela).isEmpty());
        tela.cbinativo->click();
        EXPECT_EQ(listados(tela), QStringList{"3"});
        QTest::keyClick(tela.grade, Qt::Key_F7);
        EXPECT_TRUE(listados(tela).isEmpty());
        EXPECT_EQ(TextoPesquisa, "%ET%");
    }
    FiltroPesquisa.condicoes = {{"TIPO_BAIXA", "=", QString("Contábil")}};
    Tfrmcons_forma_pagamento tela;
    tela.show();
    EXPECT_EQ(listados(tela), QStringList{"2"});
}

TEST_P(ConsultasTreasury, SharedTablesFromTheCodeHandedOver)
{
    ScriptedDialogs d;
    for (int codigo : {99000104, 99000237, 99000341})
        executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (:C, 'ZZ BANCO') MATCHING (CADASTRO)",
                 {{"C", codigo}});
    executar("UPDATE OR INSERT INTO DESCRICAO_RECEITA_DESPESA (CADASTRO, DESCRICAO) VALUES (99000300, 'ZZ') "
             "MATCHING (CADASTRO)");
    ModoPesquisa = "s";
    CodigoSelecionado = 99000300;
    PermiteNovoCadastro = false;
    {
        Tfrmcons_banco tela;
        tela.show();
        EXPECT_EQ(listados(tela).value(0), "99000341"); // the nearest code at or after the one handed
        EXPECT_FALSE(tela.btnnovo->isVisible());
    }
    NovoCadastroSolicitado = true;
    PermiteNovoCadastro = true;
    CodigoSelecionado = 99000300;
    Tfrmcons_descricao_receita_despesa tela;
    tela.show();
    EXPECT_EQ(listados(tela).value(0), "99000300");
    EXPECT_TRUE(tela.btnnovo->isVisible());
    EXPECT_FALSE(NovoCadastroSolicitado);
}

KELMARIS_ON_BOTH_ENGINES(ConsultasTreasury);
