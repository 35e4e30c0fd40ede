// The timber production order of the fixed hub: its products summed by
// product subgroup with their totals, from the page model and its PDF, and
// the hub's "Produção" run from the per-customer hub.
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
        // The polo shirt comes from two sales orders: one line of 80 on the sheet.
        for (const char* i : {"1, 900, 'CGV-01', 'CAMISETA GOLA V', 120, 77, 'SIM'",
                              "2, 902, 'BJ-10', 'BERMUDA JEANS', 35.5, 77, 'NAO'",
                              "3, 901, 'CPO-02', 'CAMISETA POLO', 50, 78, 'SIM'",
                              "4, 901, 'CPO-02', 'CAMISETA POLO', 30, 79, 'SIM'"})
            sql("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, DESCRICAO_PRODUTO, QUANTIDADE, "
                "PEDIDO_NUMERO, EMBALADO, UNIDADE_PRODUTO) VALUES (" + e + ", 31, " + QString::fromUtf8(i) + ", 'PC')");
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
    for (const char* esperado : {"Malharia Teste", "Data..: ", "Hora..: ", "Página..: 1",
                                 "Emissão da Ordem de Produção Nº 12/03", "Pedido", "UN", "Produto",
                                 "Descrição do Produto", "Embalado", "Observação", "URGENTE"})
        EXPECT_TRUE(textos.filter(QString::fromUtf8(esperado)).size() > 0) << esperado << "\n" << todos.toStdString();
    // Subgroups by description: BERMUDAS first, each with its own items and total.
    const auto pos = [&textos](const char* t) { return textos.indexOf(QString::fromUtf8(t)); };
    ASSERT_GE(pos("BERMUDAS"), 0) << todos.toStdString();
    ASSERT_GE(pos("CAMISETAS"), 0) << todos.toStdString();
    EXPECT_LT(pos("BERMUDAS"), pos("BERMUDA JEANS"));
    EXPECT_LT(pos("BERMUDA JEANS"), pos("CAMISETAS"));
    EXPECT_LT(pos("CAMISETAS"), pos("CAMISETA GOLA V"));
    EXPECT_LT(pos("CAMISETA GOLA V"), pos("CAMISETA POLO"));
    EXPECT_EQ(textos.count(QStringLiteral("CAMISETA POLO")), 1) << todos.toStdString();
    EXPECT_EQ(textos.count(QStringLiteral("80,00")), 1) << "one polo line of both orders\n" << todos.toStdString();
    EXPECT_EQ(textos.count(QStringLiteral("35,50")), 2) << "item and subgroup total\n" << todos.toStdString();
    EXPECT_GE(pos("200,00"), pos("CAMISETA POLO")) << todos.toStdString();
    EXPECT_EQ(textos.count(QStringLiteral("T.O.T.A.L.  S.U.B.G.R.U.P.O. ==>")), 2);
    EXPECT_LT(pos("200,00"), pos("T.O.T.A.L.  G.E.R.A.L. ==>"));
    EXPECT_GE(pos("235,50"), 0) << "order total\n" << todos.toStdString();
    EXPECT_EQ(textos.count(QStringLiteral("NAO")), 1);
    // The company's address and phone at the foot.
    EXPECT_TRUE(todos.contains(QStringLiteral("Rua das Flores, 10 - 89000-000 - Centro - Blumenau - SC          "
                                              "Fone: (47) 3333-1234")))
        << todos.toStdString();

    // The same read back from its PDF.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("ordem.pdf"));
    ASSERT_TRUE(ficha.relatorio().savePdf(pdf));
    const QString texto = relatoriosteste::textoPdf(pdf);
    for (const char* esperado : {"Emissão da Ordem de Produção Nº 12/03", "Descrição do Produto", "BERMUDAS",
                                 "CAMISETA POLO", "S.U.B.G.R.U.P.O.", "G.E.R.A.L.", "235,50", "URGENTE"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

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
