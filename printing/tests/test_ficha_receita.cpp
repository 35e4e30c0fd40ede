// The revenue document of the fixed hub: the revenue with every description
// it names (city and state from the postal code), to the destination asked.
#include "printing/ficha_receita.h"
#include "printing/uimprimir_dos.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

#include <QPushButton>

using relatoriosteste::RelatorioTeste;

class FichaReceitaTeste : public RelatorioTeste {
protected:
    // Revenue 7 of a customer whose postal code gives the city; the customer's
    // own city column says otherwise.
    void receita()
    {
        const QString e = QString::number(EmpresaAtual);
        cep = QStringLiteral("9%1").arg(EmpresaAtual, 7, 10, QLatin1Char('0'));
        sql("INSERT INTO CEP (CADASTRO, CIDADE, ESTADO) VALUES ('" + cep + "', 'JOINVILLE', 'SC')");
        sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE) VALUES (" +
            e + ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'CENTRO', '" + cep + "', 'OUTRA')");
        sql("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 3, 'JOAO VENDAS')");
        sql("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e + ", 4, 'CARTEIRA SIMPLES')");
        sql("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e + ", 1, 'EM CARTEIRA')");
        sql("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e + ", 5, 'ADMINISTRATIVO')");
        sql("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e +
            ", '03.01.01.01.001', 'ALUGUEIS RECEBIDOS')");
        sql("INSERT INTO RECEITA (EMPRESA, NUMERO, EMISSAO, DATA_LANCAMENTO, CLIENTE, DESCRICAO, PLANO_CONTAS, "
            "CENTRO_CUSTO, VALOR, REPRESENTANTE, COMISSAO, INSTRUCAO_COBRANCA, SITUACAO_TITULO, OBSERVACAO) VALUES (" +
            e + ", 7, '2024-03-10', '2024-03-11', 40, 'ALUGUEL DO GALPAO', '03.01.01.01.001', 5, 1250, 3, 2.5, 4, 1, "
            "'REF. MARCO')");
    }
    QString cep;
};

TEST_P(FichaReceitaTeste, RevenueWithItsDescriptions)
{
    receita();
    FichaReceita ficha(EmpresaAtual, 7);
    ASSERT_TRUE(ficha.encontrado());
    const auto documento = ficha.relatorio().generate();
    ASSERT_EQ(documento->pages.size(), 1u);
    QStringList textos;
    for (const auto& item : documento->pages.at(0).items)
        if (!item.text.trimmed().isEmpty())
            textos << item.text.trimmed();
    const QString todos = textos.join(QLatin1Char('|'));
    for (const char* esperado :
         {"RECEITA", "Nº 7", "10/03/2024", "11/03/2024", "ALUGUEL DO GALPAO", "1.250,00", "CONSTRUTORA ALFA",
          "RUA DO PORTO 12", "CENTRO", "JOINVILLE", "SC", "JOAO VENDAS", "CARTEIRA SIMPLES", "EM CARTEIRA",
          "ADMINISTRATIVO", "03.01.01.01.001", "ALUGUEIS RECEBIDOS", "2,50", "REF. MARCO"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << todos.toStdString();
    EXPECT_FALSE(textos.contains(QStringLiteral("OUTRA"))) << todos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual))) << todos.toStdString();

    // Another number, or the same number in another company: not found.
    EXPECT_FALSE(FichaReceita(EmpresaAtual, 8).encontrado());
    EXPECT_FALSE(FichaReceita(testsupport::novaEmpresa(), 7).encontrado());
}

TEST_P(FichaReceitaTeste, HubPreviewsTheRevenueInNumeroDocumento)
{
    receita();
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    QStringList textos;
    relatoriosteste::aoVisualizar(textos);
    dialogos.onDialog(relatoriosteste::destinoVideo());
    {
        Tfrmimprimir_dos hub;
        hub.btnreceita->click();
    }
    EXPECT_TRUE(textos.contains(QStringLiteral("ALUGUEL DO GALPAO"))) << textos.join('|').toStdString();

    // A revenue that is not stored: told before any destination, nothing drawn.
    NumeroDocumento = 8;
    dialogos.answerOk();
    EXPECT_FALSE(Tfrmimprimir_dos().btnreceitaClick());
    EXPECT_EQ(dialogos.lastText(), QString::fromUtf8("Não existem dados a serem exibidos. Verifique..."));
}

KELMARIS_ON_BOTH_ENGINES(FichaReceitaTeste);
