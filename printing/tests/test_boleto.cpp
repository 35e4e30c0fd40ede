// The boletos of a document from the print hub: the collection title filled
// from the receivable, its account and its number, per bank; and one boleto
// drawn by the collection engine into a PDF file, numbered and written back.
#include "collection/emissao_boleto.h"
#include "collection_engine/boleto/preparar_boleto.h"
#include "printing/uimprimir_dos_cliente.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;

TEST(PreenchimentoBoleto, NossoNumeroConvenioAndNamesByBank)
{
    TituloBoletoDocumento titulo;
    titulo.documento = "CI";
    titulo.numero = 88;
    titulo.seq = 1;
    titulo.numeroNota = "000123";
    titulo.valor = 1234.56;
    titulo.vencimento = QDate(2025, 4, 10);
    titulo.cnpjCpf = "123.456.789-01";
    titulo.endereco = "RUA A";
    titulo.email = "cliente@x.com";
    struct Caso {
        int banco;
        QString convenio, layout;
        QString nossoNumero, convenioEsperado, layoutEsperado;
        bool emails;
    };
    const Caso casos[] = {
        {1, "1234567", "", "12345670000000042", "1234567", "", true},
        {1, "", "", "00000000042", "000000", "", true},
        {341, "12345678", "", "1234567800042", "12345678", "", true},
        {85, "77", "CRESOL", "00123456000000042", "000077", "CRESOL", true},
        {104, "55", "", "42", "00055", "SICOB", false},
        {237, "445566", "", "0000042", "445566", "", false},
        {399, "9", "", "00042", "00009", "", true},
    };
    for (const Caso& c : casos) {
        const QVariantMap conta{{"BANCO_BOLETO", c.banco},
                                {"CONVENIO_BOLETO", c.convenio},
                                {"LAYOUT_ARQUIVO", c.layout},
                                {"NUMERO_CONTA_BOLETO", 12345},
                                {"DIGITO_CONTA_BOLETO", "6"},
                                {"CEDENTE_BOLETO", "MALHARIA"},
                                {"CNPJ_CPF_BOLETO", "12.345.678/0001-99"},
                                {"ENDERECO_BOLETO", "RUA B"},
                                {"NUMERO_ENDERECO_BOLETO", "7"},
                                {"CIDADE_BOLETO", "BLUMENAU"},
                                {"MULTA_VALOR_BOLETO", 2},
                                {"TIPO_DOCUMENTO_BOLETO", "DUPLICATA MERCANTIL"}};
        TvqTitulo t;
        EXPECT_FALSE(PreencherTituloBoleto(t, titulo, conta, "empresa@x.com", 42, true)) << c.banco;
        EXPECT_EQ(t.NossoNumero, c.nossoNumero) << c.banco;
        EXPECT_EQ(t.Convenio, c.convenioEsperado) << c.banco;
        EXPECT_EQ(t.TipoLayout, c.layoutEsperado) << c.banco;
        EXPECT_EQ(t.Sacado.Endereco.EMail, c.emails ? "cliente@x.com" : "") << c.banco;
        EXPECT_EQ(t.Cedente.Nome, c.banco == 104   ? QString("MALHARIA")
                                  : c.banco == 399 ? QString("MALHARIA  -  12.345.678/0001-99")
                                                   : QString("MALHARIA  -  12.345.678/0001-99  -  RUA B, 7  -  BLUMENAU"))
            << c.banco;
        EXPECT_EQ(t.NumeroDocumento, "CI 000123-1");
        EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
        EXPECT_EQ(t.Sacado.Endereco.Rua, "RUA A,  - ");
        EXPECT_DOUBLE_EQ(t.ValorMulta, 24.6912);
        EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    }
    // Protest only with days on the account and the protest asked for.
    TvqTitulo t;
    const QVariantMap protesto{{"BANCO_BOLETO", 237}, {"PROTESTAR_DIAS_BOLETO", 5}, {"NEGATIVAR_BOLETO", "1"}};
    EXPECT_FALSE(PreencherTituloBoleto(t, titulo, protesto, "", 1, false));
    EXPECT_FALSE(t.DataProtesto.isValid());
    EXPECT_TRUE(PreencherTituloBoleto(t, titulo, protesto, "", 1, true));
    EXPECT_EQ(t.DataProtesto, QDate(2025, 4, 15));
    EXPECT_EQ(EspecieDocumentoBoleto("Duplicata Mercantil"), edOutros);
}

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
    TvqTitulo t;
    PreencherTituloBoleto(t, titulos[0], ContaBoleto(tr, EmpresaAtual, 7), "", 1, true);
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
    const auto paraArquivo = [](QDialog& d) {
        auto& destino = dynamic_cast<TfrmDestino&>(d);
        d.show();
        destino.rbemail->click();
        destino.btnOk->click();
        return d.result();
    };
    dialogos.onDialog(paraArquivo);
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnboleto->click();
    }
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("Boleto/Boleto_01.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("Boleto/Boleto_02.pdf"))));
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
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnboleto->click();
    }
    EXPECT_EQ(ler(chave, {{"E", EmpresaAtual}, {"S", 1}}), "1|7|Pendente|2");

    // A document without boleto titles: told, nothing drawn.
    NumeroDocumento = 502;
    dialogos.answerOk();
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnboleto->click();
    }
    EXPECT_TRUE(dialogos.lastText().startsWith(QString::fromUtf8("Nenhum Título do Cliente")));
}

KELMARIS_ON_BOTH_ENGINES(BoletoTeste);
