// The expense sheet of the fixed hub: the expense with its supplier,
// document and every description it names, to the destination asked.
#include "printing/uimprimir_dos.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

#include <QPushButton>

using relatoriosteste::RelatorioTeste;

class FichaDespesaTeste : public RelatorioTeste {
protected:
    void despesa()
    {
        const QString e = QString::number(EmpresaAtual);
        sql("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 40, 'LUZ E FORCA SA')");
        sql("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e + ", 1, 'EM CARTEIRA')");
        sql("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e + ", 5, 'ADMINISTRATIVO')");
        sql("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (" + e +
            ", '30.10.20.00.001', 'ENERGIA ELETRICA')");
        sql("INSERT INTO DESPESA (EMPRESA, NUMERO, EMISSAO, DATA_LANCAMENTO, FORNECEDOR, DESCRICAO, PLANO_CONTAS, "
            "CENTRO_CUSTO, VALOR, SITUACAO_TITULO, OBSERVACAO, DOCUMENTO, TIPO_DOCUMENTO, SERIE) VALUES (" +
            e + ", 7, '2024-03-10', '2024-03-11', 40, 'CONTA DE LUZ', '30.10.20.00.001', 5, 1250, 1, 'REF. MARCO', "
            "'4711', 'NF', '2')");
    }
};

TEST_P(FichaDespesaTeste, HubPreviewsTheExpenseInNumeroDocumento)
{
    despesa();
    testsupport::ScriptedDialogs dialogos;
    NumeroDocumento = 7;
    QStringList textos;
    relatoriosteste::aoVisualizar(textos);
    dialogos.onDialog(relatoriosteste::destinoVideo());
    {
        Tfrmimprimir_dos hub;
        hub.btndespesa->click();
    }
    const QString todos = textos.join(QLatin1Char('|'));
    for (const char* esperado : {"Despesa Nº", "CONTA DE LUZ", "40 LUZ E FORCA SA", "10/03/2024", "4711", "NF", "1250,00",
                                 "REF. MARCO"})
        EXPECT_TRUE(todos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << todos.toStdString();
}

KELMARIS_ON_BOTH_ENGINES(FichaDespesaTeste);
