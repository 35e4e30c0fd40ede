// Trade bills of the per-customer print hub, through the text template:
// one bill per title of the document, its values in the template's order.
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "frames/menu_principal.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

class DuplicataTeste : public RelatorioTeste {};

TEST_P(DuplicataTeste, OneBillPerTitleOfTheDocumentFromTheTemplate)
{
    testsupport::ScriptedDialogs dialogos;
    const QString e = QString::number(EmpresaAtual);
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
        "CNPJ_CPF, IE_RG) VALUES (" + e + ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'CENTRO', '88300-000', "
        "'ITAJAI', 'SC', '11.222.333/0001-81', '250.000.000')");
    for (const char* linha : {"'NF', 40, 501, 1, 1, '2024-01-10', '2024-02-10', 1234.5",
                              "'NF', 40, 501, 1, 2, '2024-01-10', '2024-03-10', 99",
                              "'NF', 40, 502, 1, 1, '2024-01-10', '2024-02-10', 7"})
        sql("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR) VALUES (" +
            e + ", " + QString::fromLatin1(linha) + ")");
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    QDir().mkpath(pasta.filePath(QStringLiteral("docs_cliente")));
    {
        QFile modelo(pasta.filePath(QStringLiteral("docs_cliente/duplicata.kvp")));
        ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
        modelo.write("__________ __________ ______ __ ______ ____ ____________________\r\n"
                     "______________________________ __________ _________ __________ __ __________________\r\n"
                     "__________________ ____________ ___________.__\r\n");
    }
    PortaImpressora1 = pasta.filePath(QStringLiteral("duplicata.prn"));
    TipoDocumento = QStringLiteral("NF");
    ClienteAtual = 40;
    NumeroDocumento = 501;
    SerieDocumento = QStringLiteral("1");
    QStringList saidas;
    {
        Tfrmimprimir_dos_cliente hub;
        // Each bill is one document on the port; keep each as it is written.
        const auto guardar = [&] {
            QFile f(PortaImpressora1);
            if (f.open(QIODevice::ReadOnly))
                saidas << QString::fromLatin1(f.readAll());
        };
        ASSERT_TRUE(hub.ImprimirDuplicata("10/01/2024", "10/02/2024", "501", "1", "501", "40", "CONSTRUTORA ALFA",
                                          "RUA DO PORTO, 12", "CENTRO", "88300-000", "ITAJAI", "SC",
                                          "11.222.333/0001-81", "250.000.000", 1234.5));
        guardar();
        hub.btnduplicataClick();
        guardar();
    }
    ASSERT_EQ(saidas.size(), 2);
    for (const char* esperado : {"10/01/2024", "10/02/2024", "501", "CONSTRUTORA ALFA", "RUA DO PORTO, 12", "88300-000",
                                 "ITAJAI", "11.222.333/0001-81", "250.000.000", "1.234,50"})
        EXPECT_TRUE(saidas[0].contains(QString::fromUtf8(esperado))) << esperado << "\n" << saidas[0].toStdString();
    // The hub's run leaves the last title of document 501 on the port: its
    // second instalment, not the other document's.
    EXPECT_TRUE(saidas[1].contains(QStringLiteral("10/03/2024"))) << saidas[1].toStdString();
    EXPECT_TRUE(saidas[1].contains(QStringLiteral("99,00"))) << saidas[1].toStdString();
    EXPECT_FALSE(saidas[1].contains(QStringLiteral("7,00"))) << saidas[1].toStdString();

    // Without the template the bill is not printed, and the user is told.
    QFile::remove(pasta.filePath(QStringLiteral("docs_cliente/duplicata.kvp")));
    dialogos.answerOk().answerOk();
    Tfrmimprimir_dos_cliente hub;
    EXPECT_FALSE(hub.ImprimirDuplicata("", "", "", "", "", "", "", "", "", "", "", "", "", "", 0));
    EXPECT_FALSE(dialogos.shown().empty());
}

TEST_P(DuplicataTeste, BoletoIsHandedOn)
{
    QStringList chamadas;
    AoImprimirDocumentoCliente = [&chamadas](const QString& botao) {
        chamadas << botao;
        return true;
    };
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnboleto->click();
        hub.btnduplicata->click();
    }
    AoImprimirDocumentoCliente = {};
    EXPECT_EQ(chamadas, (QStringList{"btnboleto", "btnduplicata"}));
}

KELMARIS_ON_BOTH_ENGINES(DuplicataTeste);
