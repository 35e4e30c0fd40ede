// The open titles of a customer and the receipt of the marked ones, read
// back from their PDF.
#include "printing/ficha_titulos_abertos.h"
#include "tests/support/relatorios_teste.h"

#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

class TitulosAbertosTeste : public RelatorioTeste {};

TEST_P(TitulosAbertosTeste, OpenTitlesAndTheReceiptOfTheMarkedOnes)
{
    const QString e = QString::number(EmpresaAtual);
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, CIDADE, ESTADO) VALUES (" + e +
        ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'ITAJAI', 'SC')");
    // number, instalment, due, value, balance, mark
    for (const char* linha : {"701, 1, '2024-02-10', 1000, 1000, '2'", "701, 2, '2024-03-10', 1000, 250.5, NULL",
                              "702, 1, '2024-01-10', 80, 0, '2'", "703, 1, '2024-04-10', 30, 30, '2'"})
        sql("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SEQ, SERIE, VENCIMENTO, VALOR, SALDO, "
            "SELECIONA_REGISTRO) VALUES (" + e + ", 'NF', 40, " +
            QString(linha).replace(", 1, '", ", 1, 1, '").replace(", 2, '", ", 2, 1, '") + ")");
    QTemporaryDir pasta;
    // This station marked 701/1 and 703/1; the other marks are another station's.
    const QList<TituloRecibo> marcados{{"NF", 701, 1, 1}, {"NF", 703, 1, 1}};
    const auto texto = [&](bool recibo, const QList<TituloRecibo>& chaves) {
        FichaTitulosAbertos ficha(EmpresaAtual, 40, recibo, chaves);
        EXPECT_TRUE(ficha.encontrado());
        const QString pdf = pasta.filePath(recibo ? QStringLiteral("recibo.pdf") : QStringLiteral("lista.pdf"));
        QString erro;
        EXPECT_TRUE(ficha.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
        return relatoriosteste::textoPdf(pdf);
    };
    const QString lista = texto(false, {});
    for (const char* esperado : {"TÍTULOS EM ABERTO", "CONSTRUTORA ALFA", "10/02/2024", "10/03/2024", "10/04/2024",
                                 "250,50", "1.280,50"})
        EXPECT_TRUE(lista.contains(QString::fromUtf8(esperado))) << esperado << "\n" << lista.toStdString();
    EXPECT_FALSE(lista.contains(QStringLiteral("702"))) << "a paid title is not open";

    // The receipt: the open titles this station marked only.
    sql("UPDATE RECEBER SET SELECIONA_REGISTRO = '2' WHERE EMPRESA = " + e + " AND NUMERO = 701 AND SEQ = 2");
    sql("UPDATE RECEBER SET SELECIONA_REGISTRO = NULL WHERE EMPRESA = " + e + " AND NUMERO = 703");
    const QString recibo = texto(true, marcados);
    for (const char* esperado : {"RECIBO DE TÍTULOS", "CONSTRUTORA ALFA", "701", "703", "1.030,00"})
        EXPECT_TRUE(recibo.contains(QString::fromUtf8(esperado))) << esperado << "\n" << recibo.toStdString();
    EXPECT_FALSE(recibo.contains(QStringLiteral("250,50"))) << recibo.toStdString();
    EXPECT_FALSE(recibo.contains(QStringLiteral("702"))) << recibo.toStdString();
    // Nothing marked here: a receipt of no title, whatever other stations marked.
    const QString vazio = texto(true, {});
    EXPECT_FALSE(vazio.contains(QStringLiteral("701"))) << vazio.toStdString();
    EXPECT_TRUE(vazio.contains(QStringLiteral("CONSTRUTORA ALFA"))) << vazio.toStdString();
}

KELMARIS_ON_BOTH_ENGINES(TitulosAbertosTeste);
