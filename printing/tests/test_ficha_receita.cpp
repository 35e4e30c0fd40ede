// The revenue document of the fixed hub: the revenue with every description
// it names (city and state from the postal code), to the destination asked.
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
    // Every code with its description, and the city from the postal-code table.
    const QString todos = textos.join(QLatin1Char('|'));
    for (const char* esperado : {"3 JOAO VENDAS", "4 CARTEIRA SIMPLES", "1 EM CARTEIRA", "5 ADMINISTRATIVO", "JOINVILLE"})
        EXPECT_TRUE(todos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << todos.toStdString();

    // A revenue that is not stored: told before any destination, nothing drawn.
    NumeroDocumento = 8;
    dialogos.answerOk();
    EXPECT_FALSE(Tfrmimprimir_dos().btnreceitaClick());
    EXPECT_EQ(dialogos.lastText(), QString::fromUtf8("Não existem dados a serem exibidos. Verifique..."));
}

KELMARIS_ON_BOTH_ENGINES(FichaReceitaTeste);
