// The expense sheet of the fixed hub: the expense with its supplier,
// document and every description it names, to the destination asked.
#include "printing/ficha_despesa.h"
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

TEST_P(FichaDespesaTeste, ExpenseWithItsDescriptions)
{
    despesa();
    FichaDespesa ficha(EmpresaAtual, 7);
    ASSERT_TRUE(ficha.encontrado());
    const auto documento = ficha.relatorio().generate();
    ASSERT_EQ(documento->pages.size(), 1u);
    QStringList textos;
    for (const auto& item : documento->pages.at(0).items)
        if (!item.text.trimmed().isEmpty())
            textos << item.text.trimmed();
    const QString todos = textos.join(QLatin1Char('|'));
    for (const char* esperado :
         {"DESPESA", "Nº 7", "10/03/2024", "11/03/2024", "CONTA DE LUZ", "1.250,00", "4711", "NF", "2",
          "LUZ E FORCA SA", "EM CARTEIRA", "ADMINISTRATIVO", "30.10.20.00.001", "ENERGIA ELETRICA", "REF. MARCO"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << "\n" << todos.toStdString();
    EXPECT_FALSE(FichaDespesa(EmpresaAtual, 8).encontrado());
    EXPECT_FALSE(FichaDespesa(testsupport::novaEmpresa(), 7).encontrado());
}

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
    EXPECT_TRUE(textos.contains(QStringLiteral("CONTA DE LUZ"))) << textos.join('|').toStdString();
}

KELMARIS_ON_BOTH_ENGINES(FichaDespesaTeste);
