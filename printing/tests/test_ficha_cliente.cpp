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

TEST_P(FichaClienteTeste, TheFilledSheetListsTheOpenTitles)
{
    const QString e = QString::number(EmpresaAtual);
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (" + e + ", 251, 'CLIENTE COM TITULOS')");
    const QString titulo = "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VENCIMENTO, SALDO) "
                           "VALUES (" + e + ", 'NF', 251, %1, 1, %2, '%3', %4)";
    sql(titulo.arg(700).arg(2).arg("2026-05-20").arg("1234.5"));
    sql(titulo.arg(700).arg(1).arg("2026-04-20").arg("10"));
    sql(titulo.arg(650).arg(1).arg("2026-01-20").arg("0"));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("preenchida.pdf"));
    {
        FichaCliente ficha(EmpresaAtual, 251, true);
        QString erro;
        ASSERT_TRUE(ficha.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
    }
    const QString texto = relatoriosteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("TÍTULOS EM ABERTO"))) << texto.toStdString();
    const qsizetype abril = texto.indexOf(QStringLiteral("NF 700-1 Vecto: 20/04/2026 Saldo: 10,00"));
    const qsizetype maio = texto.indexOf(QStringLiteral("NF 700-2 Vecto: 20/05/2026 Saldo: 1234,50"));
    EXPECT_GE(abril, 0) << texto.toStdString();
    EXPECT_GT(maio, abril);
    EXPECT_FALSE(texto.contains(QStringLiteral("NF 650")));
}

KELMARIS_ON_BOTH_ENGINES(FichaClienteTeste);
