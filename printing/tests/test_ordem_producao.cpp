// The production order of the fixed hub: its items grouped by product
// subgroup with their totals, from the page model, and the hub's "Produção"
// run from the per-customer hub.
#include "printing/ficha_ordem_producao.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

using relatoriosteste::RelatorioTeste;

class OrdemProducaoTeste : public RelatorioTeste {
protected:
    void ordem()
    {
        const QString e = QString::number(EmpresaAtual);
        sql("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e + ", 1, 'CONFECCAO')");
        sql("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (" + e + ", 1, 1, 'CAMISETAS')");
        sql("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (" + e + ", 1, 2, 'BERMUDAS')");
        for (const char* p : {"900, 'CAMISETA GOLA V', 1, 1", "901, 'CAMISETA POLO', 1, 1", "902, 'BERMUDA JEANS', 1, 2"})
            sql("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, GRUPO, SUBGRUPO) VALUES (" + e +
                ", " + QString::fromUtf8(p).replace(", 1, ", ", 'PC', '2', 1, ") + ")");
        sql("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, EMISSAO, NUMERO_ORDEM_PRODUCAO, STATUS, TIPO_TECIDO, "
            "QUANTIDADE_FOLHAS, OBSERVACAO) VALUES (" + e + ", 31, '2024-03-12', '12/03', 'Pendente', 'MALHA PV', 40, "
            "'URGENTE')");
        // seq, product, reference, description, quantity, sales order
        for (const char* i : {"1, 900, 'CGV-01', 'CAMISETA GOLA V', 120, 77", "2, 902, 'BJ-10', 'BERMUDA JEANS', 35.5, 77",
                              "3, 901, 'CPO-02', 'CAMISETA POLO', 80, 78"})
            sql("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, DESCRICAO_PRODUTO, QUANTIDADE, "
                "PEDIDO_NUMERO, UNIDADE_PRODUTO) VALUES (" + e + ", 31, " + QString::fromUtf8(i) + ", 'PC')");
    }
};

TEST_P(OrdemProducaoTeste, ItemsGroupedBySubgroupWithTheirTotals)
{
    ordem();
    FichaOrdemProducao ficha(EmpresaAtual, 31);
    ASSERT_TRUE(ficha.encontrado());
    const auto documento = ficha.relatorio().generate();
    ASSERT_EQ(documento->pages.size(), 1u);
    QStringList textos;
    for (const auto& item : documento->pages.at(0).items)
        if (!item.text.trimmed().isEmpty())
            textos << item.text.trimmed();
    const QString todos = textos.join(QLatin1Char('|'));
    for (const char* esperado : {"ORDEM DE PRODUÇÃO", "Nº 31", "12/03/2024", "12/03", "Pendente", "MALHA PV", "URGENTE"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << todos.toStdString();
    // Subgroups by description: BERMUDAS first, each with its own items and total.
    const auto pos = [&textos](const char* t) { return textos.indexOf(QString::fromUtf8(t)); };
    ASSERT_GE(pos("BERMUDAS"), 0) << todos.toStdString();
    ASSERT_GE(pos("CAMISETAS"), 0) << todos.toStdString();
    EXPECT_LT(pos("BERMUDAS"), pos("BERMUDA JEANS"));
    EXPECT_LT(pos("BERMUDA JEANS"), pos("CAMISETAS"));
    EXPECT_LT(pos("CAMISETAS"), pos("CAMISETA GOLA V"));
    EXPECT_LT(pos("CAMISETA GOLA V"), pos("CAMISETA POLO"));
    EXPECT_EQ(textos.count(QStringLiteral("35,500")), 2) << "item and subgroup total\n" << todos.toStdString();
    EXPECT_GE(pos("200,000"), pos("CAMISETA POLO")) << todos.toStdString();
    EXPECT_GE(pos("235,500"), 0) << "order total\n" << todos.toStdString();

    // An order without items, or another company's order, is not printed.
    sql("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO) VALUES (" + QString::number(EmpresaAtual) + ", 32)");
    EXPECT_FALSE(FichaOrdemProducao(EmpresaAtual, 32).encontrado());
    EXPECT_FALSE(FichaOrdemProducao(testsupport::novaEmpresa(), 31).encontrado());
}

TEST_P(OrdemProducaoTeste, ProductionButtonPrintsTheOrderOrSaysItIsMissing)
{
    ordem();
    testsupport::ScriptedDialogs dialogos;
    QStringList textos;
    relatoriosteste::aoVisualizar(textos);
    NumeroDocumento = 31;
    DestinoImpressao = 1;
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnordem_producao->click();
    }
    EXPECT_TRUE(textos.contains(QStringLiteral("CAMISETA POLO"))) << textos.join('|').toStdString();

    NumeroDocumento = 99;
    dialogos.answerOk();
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnordem_producao->click();
    }
    EXPECT_EQ(dialogos.lastText(),
              QString::fromUtf8("Não existem dados a serem exibidos no relatório. Verifique a sua seleção..."));
}

KELMARIS_ON_BOTH_ENGINES(OrdemProducaoTeste);
