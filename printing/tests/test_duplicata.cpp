// Trade bills of the per-customer print hub, through the text template:
// one bill per title of the document, its values in the template's order.
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "frames/menu_principal.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

class DuplicataTeste : public RelatorioTeste {
protected:
    // Document NF 501 of customer 40 with two titles, and another document.
    void documento()
    {
        const QString e = QString::number(EmpresaAtual);
        sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
            "CNPJ_CPF, IE_RG) VALUES (" + e + ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'CENTRO', '88300-000', "
            "'ITAJAI', 'SC', '11.222.333/0001-81', '250.000.000')");
        for (const char* linha : {"'NF', 40, 501, 1, 1, '2024-01-10', '2024-02-10', 1234.5",
                                  "'NF', 40, 501, 1, 2, '2024-01-10', '2024-03-10', 99",
                                  "'NF', 40, 502, 1, 1, '2024-01-10', '2024-02-10', 7"})
            sql("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR) VALUES (" +
                e + ", " + QString::fromLatin1(linha) + ")");
    }
};

TEST_P(DuplicataTeste, TheBillHookFillsTheTemplatesEighteenValues)
{
    testsupport::ScriptedDialogs dialogos;
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    QDir().mkpath(pasta.filePath(QStringLiteral("docs_cliente")));
    {
        QFile modelo(pasta.filePath(QStringLiteral("docs_cliente/duplicata.kvp")));
        ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
        modelo.write("__ ______________ ____ ______ ____________ __ ________ ________\r\n"
                     "______________________________ ________________________ ______ _________ __\r\n"
                     "__________________ ___ ____________ ______________\r\n");
    }
    // The text printer as a preview, read as it is shown.
    PortaImpressora1 = QStringLiteral("duplicata.TXT");
    testsupport::PreviasMostradas previas;
    {
        Tfrmimprimir_dos_cliente hub;
        ASSERT_TRUE(hub.AbrirDuplicatas());
        for (const char* parcela : {"0", "2"})
            ASSERT_TRUE(hub.ImprimirDuplicata("05/03/2024", "10/02/2024", "501", parcela, "NF 501", "40",
                                              "CONSTRUTORA ALFA", "RUA DO PORTO, 12", "CENTRO", "88300-000", "ITAJAI",
                                              "SC", "11.222.333/0001-81", "250.000.000", 1234.5));
        ASSERT_TRUE(hub.FecharDuplicatas());
    }
    const QByteArray linha2 = "40 - CONSTRUTORA ALFA          RUA DO PORTO, 12 - CENTR ITAJAI 88300-000 SC\r\n";
    const auto bill = [&](const char* parcela) {
        return QByteArray("5  Mar\xe7o          2024 NF 501 1.234,50     ") + parcela +
               "  1234,5   10/02/24\r\n" + linha2 + "11.222.333/0001-81 250 ITAJAI - SC  ";
    };
    const QByteArray saida = [&] {
        QFile f(ArquivoImpressora.previa());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Two bills in one output, each from value 1; instalment 0 prints as 1.
    EXPECT_TRUE(saida.startsWith(bill("1"))) << saida.constData();
    EXPECT_EQ(saida.count(linha2), 2) << saida.constData();
    EXPECT_TRUE(saida.contains(bill("2"))) << saida.constData();
    EXPECT_EQ(ValoresDuplicataCliente("05/03/2024", "10/02/2024", "0", "NF 501", "40", "X", "R", "", "", "C", "E", "",
                                      "", 1000)
                  .size(),
              18);

    // Without the template the bill is not printed, and the user is told.
    QFile::remove(pasta.filePath(QStringLiteral("docs_cliente/duplicata.kvp")));
    dialogos.answerOk().answerOk();
    Tfrmimprimir_dos_cliente hub;
    EXPECT_FALSE(hub.ImprimirDuplicata("", "", "", "", "", "", "", "", "", "", "", "", "", "", 0));
    EXPECT_FALSE(dialogos.shown().empty());
}

TEST_P(DuplicataTeste, GraphicModeDrawsOneBillPerTitleOnItsOwnPage)
{
    testsupport::ScriptedDialogs dialogos;
    documento();
    TipoDocumento = QStringLiteral("NF");
    ClienteAtual = 40;
    NumeroDocumento = 501;
    SerieDocumento = QStringLiteral("1");
    std::vector<QStringList> paginas;
    telasteste::aoAbrirModal([&paginas](QWidget* janela) {
        if (auto* p = qobject_cast<report::PreviewDialog*>(janela))
            for (const auto& pagina : p->document().pages) {
                QStringList textos;
                for (const auto& item : pagina.items)
                    textos << item.text.trimmed();
                paginas.push_back(textos);
            }
        janela->close();
    });
    dialogos.onDialog(relatoriosteste::destinoVideo());
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnduplicata->click();
    }
    ASSERT_EQ(paginas.size(), 2u);
    // The bill twice on each instalment's page.
    EXPECT_EQ(paginas[0].count(QStringLiteral("Duplicata")), 2) << paginas[0].join('|').toStdString();
    for (const char* esperado : {"Duplicata", "501", "10/01/2024", "10/02/2024", "1.234,50", "40 CONSTRUTORA ALFA",
                                 "RUA DO PORTO, 12 - CENTRO", "88300-000", "ITAJAI", "11.222.333/0001-81", "250.000.000"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                      << paginas[0].join('|').toStdString();
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Malharia Teste %1 Ltda").arg(EmpresaAtual)));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("10/03/2024"))) << paginas[1].join('|').toStdString();
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("99,00"))) << paginas[1].join('|').toStdString();
    for (const QStringList& p : paginas)
        EXPECT_FALSE(p.contains(QStringLiteral("7,00"))) << "another document's title";

    // A document without titles: nothing drawn.
    NumeroDocumento = 503;
    dialogos.onDialog(relatoriosteste::destinoVideo());
    paginas.clear();
    EXPECT_FALSE(Tfrmimprimir_dos_cliente().btnduplicataClick());
    EXPECT_TRUE(paginas.empty());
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
