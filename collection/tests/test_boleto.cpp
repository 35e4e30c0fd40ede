// The boletos of a document from the print hub: the collection title filled
// from the receivable, its account and its number, per bank; and one boleto
// drawn by the collection engine into a PDF file, numbered and written back.
#include "collection/emissao_boleto.h"
#include "collection/telas_collection.h"
#include "collection_engine/boleto/preparar_boleto.h"
#include "printing/uimprimir_dos_cliente.h"
#include "frames/menu_principal.h"
#include "platform/mail/desktop_mail.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using relatoriosteste::RelatorioTeste;

class BoletoTeste : public RelatorioTeste {
protected:
    void documento()
    {
        const QString e = QString::number(EmpresaAtual);
        sql("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
            "CNPJ_CPF) VALUES (" + e + ", 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'CENTRO', '88300-000', "
            "'ITAJAI', 'SC', '11.222.333/0001-81')");
        sql("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) VALUES (" + e +
            ", 1, 'BANCO', '2')");
        sql("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) VALUES (" + e +
            ", 2, 'CARTEIRA', '1')");
        sql("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO, BANCO_BOLETO, CODIGO_AGENCIA_BOLETO, "
            "DIGITO_AGENCIA_BOLETO, NUMERO_CONTA_BOLETO, DIGITO_CONTA_BOLETO, CARTEIRA_BOLETO, CONVENIO_BOLETO, "
            "CEDENTE_BOLETO, CNPJ_CPF_BOLETO, LOCAL_BOLETO, TIPO_DOCUMENTO_BOLETO, PROTESTAR_DIAS_BOLETO) VALUES (" + e +
            ", 7, 'BRADESCO', '2', 237, 1234, 5, 67890, '1', 9, 445566, 'MALHARIA TESTE LTDA', '12.345.678/0001-99', "
            "'PAGÁVEL EM QUALQUER BANCO', 'DUPLICATA MERCANTIL', 5)");
        // seq, due, value, balance, instruction: one boleto title, one in
        // portfolio, one settled.
        for (const char* linha : {"1, '2025-04-10', 1234.56, 1234.56, 1", "2, '2025-05-10', 100, 100, 2",
                                  "3, '2025-06-10', 100, 0, 1"})
            sql("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, "
                "INSTRUCAO_COBRANCA) VALUES (" + e + ", 'NF', 40, 501, 1, " +
                QString::fromLatin1(linha).replace(", '2025", ", '2025-03-01', '2025") + ")");
    }
};

TEST_P(BoletoTeste, TheDocumentsBoletoDrawnIntoAPdfAndNumberedOnItsAccount)
{
    documento();
    db::Transaction tr(banco);
    tr.start();
    const QList<TituloBoletoDocumento> titulos = TitulosBoletoDocumento(tr, EmpresaAtual, "NF", 1, 501);
    ASSERT_EQ(titulos.size(), 1);
    const TvqTitulo t = TituloBoleto(UsoBoleto::Impressao, titulos[0], ContaBoleto(tr, EmpresaAtual, 7), "", 1, true);
    tr.rollback();
    // Bradesco: bank, currency, check digit, due factor (from 22/02/2025 at
    // 1000), value, then agency, carteira, nosso número (11), account (7), 0.
    const QString barras = t.CodigoBarrasTitulo().CodigoBarras;
    ASSERT_EQ(barras.size(), 44) << barras.toStdString();
    EXPECT_EQ(barras.left(4), "2379");
    EXPECT_EQ(barras.mid(5), "1047" "0000123456" "1234" "09" "00000000001" "0067890" "0") << barras.toStdString();
    const QString linha = t.CodigoBarrasTitulo().LinhaDigitavel();

    testsupport::ScriptedDialogs dialogos;
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    TipoDocumento = QStringLiteral("NF");
    SerieDocumento = QStringLiteral("1");
    NumeroDocumento = 501;
    ClienteAtual = 40;
    const auto paraArquivo = relatoriosteste::destinoEmail();
    dialogos.onDialog(paraArquivo);
    // The customer's address and a mail program that takes the boletos: the
    // run's files stay for it to read.
    sql("UPDATE CLIENTE SET EMAIL = 'alfa@x.com' WHERE CADASTRO = 40 AND EMPRESA = " + QString::number(EmpresaAtual));
    mail::setDesktopMailProgram(QStringLiteral("/bin/true"));
    struct SemPrograma {
        ~SemPrograma() { mail::setDesktopMailProgram({}); }
    } semPrograma;
    EmitirBoletosDocumento(nullptr);
    // The run's files are in a folder of their own under the boleto folder.
    const QStringList runs = QDir(QDir(pasta.path()).filePath(QStringLiteral("Boleto"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1);
    const QDir run(QDir(pasta.path()).filePath(QStringLiteral("Boleto/") + runs.first()));
    EXPECT_EQ(run.entryList(QDir::Files), QStringList{QStringLiteral("Boleto_01.pdf")});
    const QString pdf = run.filePath(QStringLiteral("Boleto_01.pdf"));
    const QString texto = relatoriosteste::textoPdf(pdf);
    for (const QString& esperado : {linha, QStringLiteral("CONSTRUTORA ALFA"), QStringLiteral("MALHARIA TESTE LTDA"),
                                    QStringLiteral("1.234,56"), QStringLiteral("10/04/2025")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    const QString chave = "SELECT BOLETO_NUMERO || '|' || BOLETO_CONTA || '|' || BOLETO_STATUS || '|' || PROTESTAR "
                          "FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 501 AND SEQ = :S";
    EXPECT_EQ(ler(chave, {{"E", EmpresaAtual}, {"S", 1}}), "1|7|Pendente|2");
    EXPECT_EQ(ler(chave, {{"E", EmpresaAtual}, {"S", 2}}), "<null>");

    // Printed again: the stored number is used, the sequence does not move.
    dialogos.onDialog(paraArquivo);
    EmitirBoletosDocumento(nullptr);
    EXPECT_EQ(ler(chave, {{"E", EmpresaAtual}, {"S", 1}}), "1|7|Pendente|2");

    // A document without boleto titles: told, nothing drawn.
    NumeroDocumento = 502;
    dialogos.answerOk();
    EmitirBoletosDocumento(nullptr);
    EXPECT_TRUE(dialogos.lastText().startsWith(QString::fromUtf8("Nenhum Título do Cliente")));

    // With the graphic boletos, "Boleto" opens the issue screen: the title's
    // stored account starts the run at once, and the screen closes after it.
    sql("UPDATE PARSIS SET OPCAO_BOLETO_BANCARIO = 'WINDOWS' WHERE EMPRESA = " + QString::number(EmpresaAtual));
    NumeroDocumento = 501;
    QString tela;
    dialogos.onDialog([&tela](QDialog& d) {
        tela = d.windowTitle();
        d.show();
        for (int i = 0; i < 300 && d.isVisible(); ++i)
            QTest::qWait(10);
        return d.result();
    });
    dialogos.onDialog(paraArquivo);
    RegistrarTelasCollection();
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnboleto->click();
    }
    EXPECT_EQ(tela, QString::fromUtf8("Impressão do Boleto Bancário"));
    EXPECT_EQ(ler(chave, {{"E", EmpresaAtual}, {"S", 1}}), "1|7|Pendente|2");
    EXPECT_EQ(QDir(QDir(pasta.path()).filePath(QStringLiteral("Boleto"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
}

KELMARIS_ON_BOTH_ENGINES(BoletoTeste);
