// The customer sheet of the print hub, read back from its PDF.
#include "printing/ficha_cliente.h"
#include "tests/support/relatorios_teste.h"

#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

class FichaClienteTeste : public RelatorioTeste {};

TEST_P(FichaClienteTeste, TheSheetReadFromItsPdf)
{
    const QString e = QString::number(EmpresaAtual);
    sql("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 4, 'VENDEDOR DA FICHA')");
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, "
        "ESTADO, CNPJ_CPF, IE_RG, FONE, CONTATO, EMAIL, EMAIL_DEPTO_COMPRAS, VENDEDOR, LIMITE_CREDITO, OBSERVACAO) "
        "VALUES (" + e + ", 250, 'MERCADO CENTRAL LTDA', 'MERCADO', 'RUA DAS PALMEIRAS', '77', 'CENTRO', '89.010-000', "
        "'BLUMENAU', 'SC', '11.222.333/0001-81', '251.040.852', '(047)33333-4444', 'JOANA', 'nfe@mercado.com', "
        "'compras@mercado.com', 4, 1500, 'ENTREGAR PELA DOCA 2')");
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("ficha.pdf"));
    {
        FichaCliente ficha(EmpresaAtual, 250);
        EXPECT_TRUE(ficha.encontrado());
        QString erro;
        ASSERT_TRUE(ficha.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
    }
    const QString texto = relatoriosteste::textoPdf(pdf);
    for (const char* esperado :
         {"FICHA DO CLIENTE", "Nº 250", "MERCADO CENTRAL LTDA", "RUA DAS PALMEIRAS 77", "89.010-000", "BLUMENAU",
          "11.222.333/0001-81", "251.040.852", "JOANA", "nfe@mercado.com", "compras@mercado.com", "VENDEDOR DA FICHA",
          "1.500,00", "ENTREGAR PELA DOCA 2"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    FichaCliente vazia(EmpresaAtual, 999);
    EXPECT_FALSE(vazia.encontrado());
}

KELMARIS_ON_BOTH_ENGINES(FichaClienteTeste);
