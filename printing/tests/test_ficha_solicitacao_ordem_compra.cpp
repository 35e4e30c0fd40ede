// The purchase-order request of the fixed hub: the last three purchases of
// each material, newest first, and the supplier block only when the request
// names a supplier.
#include "printing/ficha_solicitacao_ordem_compra.h"
#include "tests/support/relatorios_teste.h"

using relatoriosteste::RelatorioTeste;

class FichaSolicitacaoOrdemCompraTeste : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        const int e = EmpresaAtual;
        inserir("FORNECEDOR", {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", "ACO NORTE"}});
        inserir("FORNECEDOR", {{"EMPRESA", e}, {"CADASTRO", 2}, {"NOME", "ACO SUL"}});
        // Material 10 bought four times, 11 once, 12 never.
        const struct {
            int numero, fornecedor, material;
            const char* recebimento;
            double valor;
        } compras[] = {{1, 1, 10, "2024-01-05", 1.1}, {2, 2, 10, "2024-02-05", 2.2}, {3, 1, 10, "2024-03-05", 3.3},
                       {4, 2, 10, "2024-03-05", 4.4}, {5, 2, 11, "2023-12-01", 9.9}};
        for (const auto& c : compras) {
            inserir("ENTRADA", {{"EMPRESA", e}, {"NUMERO", c.numero}, {"FORNECEDOR", c.fornecedor},
                                {"RECEBIMENTO", c.recebimento}});
            inserir("IT_ENTRADA", {{"EMPRESA", e}, {"NUMERO", c.numero}, {"SEQ", 1}, {"MATERIA_PRIMA", c.material},
                                   {"VALOR", c.valor}});
        }
        for (int n : {1, 2})
            inserir("SOLICITACAO_ORDEM_COMPRA", {{"EMPRESA", e}, {"NUMERO", n}, {"EMISSAO", "2024-03-10"},
                                                 {"FORNECEDOR", n == 1 ? 2 : 0},
                                                 {"NOME_FORNECEDOR", n == 1 ? "ACO SUL" : ""}});
        const char* descricoes[] = {"A BARRA", "B CHAPA", "C PERFIL"};
        for (int i = 0; i < 3; ++i)
            inserir("IT_SOLICITACAO_ORDEM_COMPRA", {{"EMPRESA", e}, {"NUMERO", 1}, {"SEQ", i + 1},
                                                    {"MATERIA_PRIMA", 10 + i}, {"DESCRICAO_MATERIA_PRIMA", descricoes[i]},
                                                    {"QUANTIDADE", 5}, {"STATUS_ORDEM_COMPRA", i == 2 ? "Atendido" : "Pendente"}});
        inserir("IT_SOLICITACAO_ORDEM_COMPRA", {{"EMPRESA", e}, {"NUMERO", 2}, {"SEQ", 1}, {"MATERIA_PRIMA", 12},
                                                {"DESCRICAO_MATERIA_PRIMA", "C PERFIL"}, {"QUANTIDADE", 1},
                                                {"STATUS_ORDEM_COMPRA", "Pendente"}});
    }

    // The texts of each detail row after its status (empty cells print
    // nothing), by the material's description.
    static QMap<QString, QStringList> linhas(FichaSolicitacaoOrdemCompra& f, QStringList* todos = nullptr)
    {
        QMap<float, QStringList> porY;
        const auto doc = f.relatorio().generate();
        for (const auto& p : doc->pages)
            for (const auto& i : p.items) {
                porY[i.y] << i.text;
                if (todos)
                    *todos << i.text;
            }
        QMap<QString, QStringList> r;
        for (const QStringList& l : porY)
            for (const QString& t : l)
                if (t.endsWith(QStringLiteral("BARRA")) || t.endsWith(QStringLiteral("CHAPA")) ||
                    t.endsWith(QStringLiteral("PERFIL")))
                    for (const QString& status : {QStringLiteral("Pendente"), QStringLiteral("Atendido")})
                        if (l.contains(status))
                            r[t] = l.mid(l.indexOf(status) + 1);
        return r;
    }
};

TEST_P(FichaSolicitacaoOrdemCompraTeste, TheLastThreePurchasesNewestFirst)
{
    FichaSolicitacaoOrdemCompra todas(EmpresaAtual, 1, false);
    QStringList textos;
    const auto l = linhas(todas, &textos);
    ASSERT_EQ(l.size(), 3) << textos.join('|').toStdString();
    // Two on one day: the higher invoice number first.
    EXPECT_EQ(l["A BARRA"], (QStringList{"4,4000", "ACO SUL", "3,3000", "ACO NORTE", "2,2000", "ACO SUL"}));
    EXPECT_EQ(l["B CHAPA"], (QStringList{"9,9000", "ACO SUL"}));
    EXPECT_EQ(l["C PERFIL"], QStringList());
    EXPECT_TRUE(textos.contains(QStringLiteral("FORNECEDOR")));

    // Only the pending materials.
    FichaSolicitacaoOrdemCompra pendentes(EmpresaAtual, 1, true);
    EXPECT_EQ(linhas(pendentes).keys(), (QStringList{"A BARRA", "B CHAPA"}));
}

TEST_P(FichaSolicitacaoOrdemCompraTeste, NoSupplierBlockForARequestWithoutSupplier)
{
    struct Caso {
        int numero;
        bool bloco;
    };
    for (const Caso c : {Caso{1, true}, Caso{2, false}}) {
        FichaSolicitacaoOrdemCompra f(EmpresaAtual, c.numero, false);
        ASSERT_TRUE(f.encontrado());
        const auto doc = f.relatorio().generate();
        double yLista = -1;
        bool bloco = false;
        for (const auto& i : doc->pages.at(0).items) {
            if (i.text == QStringLiteral("LISTA DOS MATERIAIS"))
                yLista = i.y;
            bloco = bloco || i.text == QStringLiteral("CONTATO");
        }
        EXPECT_EQ(bloco, c.bloco) << c.numero;
        // The list starts under a head of 270 or 190 pixels.
        EXPECT_NEAR(yLista - doc->margins.top(), report::px(c.bloco ? 270 : 190), 1) << c.numero;
    }
}

KELMARIS_ON_BOTH_ENGINES(FichaSolicitacaoOrdemCompraTeste);
