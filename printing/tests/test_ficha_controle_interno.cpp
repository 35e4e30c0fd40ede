// The internal control document of the print hub, read back from its PDF:
// the customer, the items, the totals and the due dates.
#include "printing/ficha_controle_interno.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

#include <QFile>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

class FichaControleInternoTeste : public RelatorioTeste {};

TEST_P(FichaControleInternoTeste, ODocumentoLidoDoSeuPdfEEnviadoPorEmail)
{
    const QString e = QString::number(EmpresaAtual);
    sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, CIDADE, ESTADO, EMAIL, "
        "EMAIL_DEPTO_COMPRAS) VALUES (" + e +
        ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'ITAJAI', 'SC', 'nfe@alfa.com.br', 'compras@alfa.com.br')");
    sql("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO, TOTAL_PRODUTO, VALOR_FRETE, VALOR_DESCONTO, "
        "TOTAL) VALUES (" + e + ", 31, 40, '2026-03-02', 1300, 25, 5, 1320)");
    sql("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, LOTE, QUANTIDADE, VALOR, "
        "TOTAL) VALUES (" + e + ", 31, 1, 900, 'PORTA DE MADEIRA', 'UN', 7, 2, 600, 1200)");
    sql("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL) "
        "VALUES (" + e + ", 31, 2, 901, 'BATENTE DE MADEIRA', 'UN', 4, 25, 100)");
    sql("INSERT INTO IT_CONTROLE_INTERNO_VENCIMENTO (EMPRESA, NUMERO, SEQ, VENCIMENTO, DIAS, VALOR) VALUES (" + e +
        ", 31, 1, '2026-04-01', 30, 660)");
    sql("INSERT INTO IT_CONTROLE_INTERNO_VENCIMENTO (EMPRESA, NUMERO, SEQ, VENCIMENTO, DIAS, VALOR) VALUES (" + e +
        ", 31, 2, '2026-05-01', 60, 660)");
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("ci.pdf"));
    {
        FichaControleInterno ficha(EmpresaAtual, 31);
        ASSERT_TRUE(ficha.encontrado());
        QString erro;
        ASSERT_TRUE(ficha.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
    }
    const QString texto = relatoriosteste::textoPdf(pdf);
    // The instalments in their grid: number, "dd/mm/yy" and value.
    for (const char* esperado : {"Controle Interno Nº", "CONSTRUTORA ALFA", "RUA DO PORTO", "PORTA DE MADEIRA",
                                 "BATENTE DE MADEIRA", "1.200,00", "1.300,00", "1.320,00", "01/04/26", "01/05/26",
                                 "660,00", "compras@alfa.com.br"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(FichaControleInterno(EmpresaAtual, 32).encontrado());

    QStringList anexos, destinatarios;
    QString assunto;
    DefinirEnvioEmailRelatorio(
        [&](const QString& s, const QString&, const QStringList& d, const QStringList& a) {
            assunto = s;
            destinatarios = d;
            anexos = a;
        });
    NumeroDocumento = 31;
    DestinoImpressao = 4;
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btncontrole_internoClick();
    }
    DefinirEnvioEmailRelatorio({});
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Controle_Interno_31.pdf"))) << anexos.first().toStdString();
    EXPECT_TRUE(QFile::exists(anexos.first()));
    // The purchasing department's address before the invoice one.
    EXPECT_EQ(destinatarios, QStringList{QStringLiteral("compras@alfa.com.br")});
    EXPECT_EQ(assunto, QStringLiteral("Controle Interno Nº 000031"));
}

KELMARIS_ON_BOTH_ENGINES(FichaControleInternoTeste);
