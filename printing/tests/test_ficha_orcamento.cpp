// The sales quote of the fixed hub: the NCM detailing, the issuer's e-mail
// and the information band with or without the equipment, in the page model.
#include "printing/ficha_orcamento.h"
#include "tests/support/relatorios_teste.h"

using relatoriosteste::RelatorioTeste;

class FichaOrcamentoTeste : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        const int e = EmpresaAtual;
        inserir("ORCAMENTO", {{"EMPRESA", e}, {"NUMERO", 31}, {"CLIENTE", 7}, {"NOME_CLIENTE", "LOJA DO QUOTE"},
                              {"EMISSAO", "2024-02-01"}, {"EQUIPAMENTO", "PRENSA 40T"}, {"TOTAL", 150},
                              {"OBSERVACAO", "VALIDO POR 10 DIAS"}});
        inserir("IT_ORCAMENTO", {{"EMPRESA", e}, {"NUMERO", 31}, {"SEQ", 1}, {"PRODUTO", 1}, {"DESCRICAO", "CADEIRA"},
                                 {"QUANTIDADE", 1}, {"VALOR", 100}, {"TOTAL", 100}, {"CLASSIFICACAO_FISCAL", "94017900"}});
        inserir("IT_ORCAMENTO", {{"EMPRESA", e}, {"NUMERO", 31}, {"SEQ", 2}, {"PRODUTO", 2}, {"DESCRICAO", "ALMOFADA"},
                                 {"QUANTIDADE", 2}, {"VALOR", 25}, {"TOTAL", 50}});
        inserir("IT_ORCAMENTO", {{"EMPRESA", e}, {"NUMERO", 31}, {"SEQ", 3}, {"PRODUTO", 3}, {"DESCRICAO", "MESA"},
                                 {"QUANTIDADE", 1}, {"VALOR", 0}, {"TOTAL", 0}, {"CLASSIFICACAO_FISCAL", "94036000"},
                                 {"DETALHAMENTO", "TAMPO DE VIDRO"}});
        sql(QStringLiteral("UPDATE PARSIS SET EMAIL = 'empresa@teste.com' WHERE EMPRESA = %1").arg(e));
        sql(QStringLiteral("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, EMAIL) "
                           "VALUES (%1, %2, 'VENDEDORA', 'ANA VENDEDORA', NULL) MATCHING (EMPRESA, CADASTRO)")
                .arg(e)
                .arg(UsuarioAtual));
        CarregarUsuario();
    }

    void parametros(const char* ncm, const char* equipamento)
    {
        sql(QStringLiteral("UPDATE PARSIS SET USA_NCM_ITEM_PEDIDO_VENDA = '%1', USA_EQUIPAMENTO_ORCAMENTO = '%2' "
                           "WHERE EMPRESA = %3")
                .arg(QLatin1String(ncm), QLatin1String(equipamento))
                .arg(EmpresaAtual));
        dm->AbrirParametrosEmpresa();
    }

    std::vector<report::Item> itens()
    {
        FichaOrcamento ficha(EmpresaAtual, 31);
        EXPECT_TRUE(ficha.encontrado());
        const auto doc = ficha.relatorio().generate();
        EXPECT_EQ(doc->pageCount(), 1);
        return doc->pages.at(0).items;
    }

    static double yDe(const std::vector<report::Item>& itens, const QString& texto)
    {
        for (const auto& i : itens)
            if (i.text == texto)
                return i.y;
        ADD_FAILURE() << "sem " << texto.toStdString();
        return 0;
    }

    static QStringList textos(const std::vector<report::Item>& itens)
    {
        QStringList r;
        for (const auto& i : itens)
            r << i.text;
        return r;
    }
};

TEST_P(FichaOrcamentoTeste, NcmDetailingAndTheIssuerEmail)
{
    parametros("2", "1");
    std::vector<report::Item> i = itens();
    QStringList t = textos(i);
    EXPECT_TRUE(t.contains(QStringLiteral("NCM: 94017900"))) << t.join('|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("NCM: 94036000\r\nTAMPO DE VIDRO")) ||
                (t.contains(QStringLiteral("NCM: 94036000")) && t.contains(QStringLiteral("TAMPO DE VIDRO"))))
        << t.join('|').toStdString();
    // The item without NCM nor detailing has no detail band: the next item
    // follows one line below it.
    EXPECT_NEAR(yDe(i, QStringLiteral("MESA")) - yDe(i, QStringLiteral("ALMOFADA")), 11, 0.5);
    // A detailing line pushes the next item down instead of running into it.
    EXPECT_GE(yDe(i, QStringLiteral("ALMOFADA")) - yDe(i, QStringLiteral("NCM: 94017900")), 8);
    // A user without an e-mail: the company's.
    EXPECT_TRUE(t.contains(QStringLiteral("empresa@teste.com")));
    EXPECT_TRUE(t.contains(QStringLiteral("ANA VENDEDORA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Orçamento Nº")));
    EXPECT_TRUE(t.contains(QStringLiteral("7 - LOJA DO QUOTE")));
    EXPECT_TRUE(t.contains(QStringLiteral("VALIDO POR 10 DIAS")));

    sql(QStringLiteral("UPDATE USUARIO_SISTEMA SET EMAIL = 'ana@teste.com' WHERE EMPRESA = %1 AND CADASTRO = %2")
            .arg(EmpresaAtual)
            .arg(UsuarioAtual));
    CarregarUsuario();
    parametros("1", "1");
    i = itens();
    t = textos(i);
    EXPECT_TRUE(t.contains(QStringLiteral("ana@teste.com")));
    EXPECT_FALSE(t.contains(QStringLiteral("empresa@teste.com")));
    EXPECT_FALSE(t.join('|').contains(QStringLiteral("NCM:"))) << t.join('|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("TAMPO DE VIDRO")));
}

TEST_P(FichaOrcamentoTeste, TheInformationBandGrowsWithTheEquipment)
{
    struct Caso {
        const char* equipamento;
        int altura;
    };
    for (const Caso c : {Caso{"1", 102}, Caso{"2", 124}}) {
        parametros("1", c.equipamento);
        const std::vector<report::Item> i = itens();
        const QStringList t = textos(i);
        EXPECT_EQ(t.contains(QStringLiteral("PRENSA 40T")), c.altura == 124) << c.equipamento;
        EXPECT_EQ(t.contains(QStringLiteral("EQUIPAMENTO")), c.altura == 124);
        EXPECT_NEAR(yDe(i, QStringLiteral("PRODUTOS/SERVIÇOS")) - yDe(i, QStringLiteral("INFORMAÇÕES DO ORÇAMENTO")),
                    report::px(c.altura), 0.5)
            << c.equipamento;
    }
}

KELMARIS_ON_BOTH_ENGINES(FichaOrcamentoTeste);
