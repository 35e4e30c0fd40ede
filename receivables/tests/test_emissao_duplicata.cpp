// Portfolio trade bills of internal control documents: the list and its
// addresses, every marked bill in one output, and the titles moved only once
// the output was written.
#include "receivables/umov_emissao_duplicata.h"

#include "services/globais.h"
#include "services/impressao_texto.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using testsupport::ScriptedDialogs;

namespace {

// Values 1 to 16 of a bill, each in a run of its own: day, month, year,
// invoice number, value, instalment, plain value, due date; code and name,
// address, city, postal code, state; CNPJ/CPF, IE/RG, city - state.
const char* const ModeloDuplicataTeste =
    "__|__________|____|______|__________|__|______|________|\r\n"
    "______________________|__________|______|_________|__|\r\n"
    "__________________|__________|______|\r\n";

} // namespace

// Seeds a company with trade-bill titles, then drives the listing query and the emission screen
// against that data on a real database. SetUp fills the tables and points the print settings at a
// temporary folder. A test that needs output writes the template there, marks rows, prints, and
// compares both the captured preview text and the status codes left in RECEBER. The print template
// is deliberately not created by SetUp, so one test can show that a missing template leaves the
// titles untouched. Dialog answers are queued before the click that opens the dialog.
class EmissaoDuplicata : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // Status 3 is what a printed title must receive. It differs from the 1 and 2 seeded below,
        // so a 3 found later can only come from printing.
        executar("INSERT INTO PARSIS (EMPRESA, SITUACAO_TITULO_DUPLICATA) VALUES (:E, 3)", {{"E", EmpresaAtual}});
        // 40: main address; 41: a billing district without a billing street.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, "
                 "ESTADO, CNPJ_CPF, IE_RG) VALUES (:E, 40, 'CONSTRUTORA ALFA', 'RUA DO PORTO', '12', 'CENTRO', "
                 "'88300-000', 'ITAJAI', 'SC', '11.222.333/0001-81', '250.000.000')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, BAIRRO_COBRANCA, "
                 "CIDADE_COBRANCA, CNPJ_CPF_COBRANCA) VALUES (:E, 41, 'BETA', 'RUA PRINCIPAL', '9', 'VILA', "
                 "'FATIMA', 'BLUMENAU', '123.456.789-09')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, NUMERO_NOTA) VALUES (:E, 501, 40, '9001')",
                 {{"E", EmpresaAtual}});
        // Three titles belong in the list: 501/1, 501/2 and 502/1. The other three each break one
        // condition: 503 has balance 0, 504 has status 2, and 505 is an NF document.
        const struct {
            const char* doc;
            int cliente, numero, seq, situacao;
            double valor, saldo;
        } titulos[] = {{"CI", 40, 501, 1, 1, 1234.5, 1234.5}, {"CI", 40, 501, 2, 1, 99, 99},
                       {"CI", 41, 502, 1, 1, 50, 50},        {"CI", 41, 503, 1, 1, 70, 0},
                       {"CI", 41, 504, 1, 2, 80, 80},        {"NF", 40, 505, 1, 1, 90, 90}};
        // Due dates follow the instalment: 2024-01-10 plus 30 days gives 2024-02-09 for instalment
        // 1, and plus 60 days gives 2024-03-10 for instalment 2.
        for (const auto& t : titulos)
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, DIAS, "
                     "VALOR, SALDO, SITUACAO_TITULO) VALUES (:E, :D, :C, :N, 1, :S, '2024-01-10', :V, :DIAS, :VALOR, "
                     ":SALDO, :SIT)",
                     {{"E", EmpresaAtual}, {"D", t.doc}, {"C", t.cliente}, {"N", t.numero}, {"S", t.seq},
                      {"V", QDate(2024, 1, 10).addDays(30 * t.seq)}, {"DIAS", 30 * t.seq}, {"VALOR", t.valor},
                      {"SALDO", t.saldo}, {"SIT", t.situacao}});
        ASSERT_TRUE(pasta.isValid());
        PastaServidor = pasta.path();
        PortaImpressora1 = QStringLiteral("duplicatas.TXT");
        QDir().mkpath(pasta.filePath(QStringLiteral("docs_cliente")));
    }
    // Called only by the test that expects output. The file is closed when f goes out of scope, so
    // the template is on disk before the screen reads it.
    void modelo()
    {
        QFile f(pasta.filePath(QStringLiteral("docs_cliente/duplicata.kvp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ModeloDuplicataTeste);
    }
    // Joins all CI titles into one string such as "501/1=1 501/2=1", so a single comparison also
    // catches a title that moved by mistake. The inner SELECT sorts the rows before LIST joins
    // them; 505 is left out as an NF.
    QString situacoes()
    {
        return ler("SELECT LIST(NUMERO || '/' || SEQ || '=' || SITUACAO_TITULO, ' ') FROM (SELECT NUMERO, SEQ, "
                   "SITUACAO_TITULO FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'CI' ORDER BY NUMERO, SEQ)",
                   {{"E", EmpresaAtual}});
    }
    // A fixture member, so the folder that PastaServidor names lasts through the whole test body
    // and is deleted with the fixture.
    QTemporaryDir pasta;
    testsupport::PreviasMostradas previas;
};

TEST_P(EmissaoDuplicata, ListaDaCarteiraComEnderecoDeCobranca)
{
    db::Transaction tr(banco);
    const QList<DuplicataCarteira> lista = ListarDuplicatasCarteira(tr, EmpresaAtual);
    // The list holds plain values by now, so the checks below read it after the transaction has
    // ended.
    tr.commit();
    // Balance 0, another status and another kind stay out.
    QStringList chaves;
    for (const DuplicataCarteira& d : lista)
        chaves << QStringLiteral("%1/%2").arg(d.numero).arg(d.parcela);
    EXPECT_EQ(chaves, QStringList({"501/1", "501/2", "502/1"}));
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[0].numeroNota, QStringLiteral("9001"));
    EXPECT_EQ(EnderecoDuplicata(lista[0]), QStringLiteral("RUA DO PORTO, 12"));
    EXPECT_EQ(lista[0].cnpjCpf, QStringLiteral("11.222.333/0001-81"));
    // A billing district alone takes the whole billing address: no street.
    EXPECT_EQ(EnderecoDuplicata(lista[2]), QStringLiteral(", "));
    EXPECT_EQ(lista[2].bairro, QStringLiteral("FATIMA"));
    EXPECT_EQ(lista[2].cidade, QStringLiteral("BLUMENAU"));
    EXPECT_EQ(lista[2].cnpjCpf, QStringLiteral("123.456.789-09"));
    // Only document 501 has a row in CONTROLE_INTERNO. Title 502 must still be listed, with an
    // empty invoice number.
    EXPECT_TRUE(lista[2].numeroNota.isEmpty());
}

TEST_P(EmissaoDuplicata, MarcadasNumaSaidaETitulosMovidosDepois)
{
    modelo();
    ScriptedDialogs d;
    concederAcesso({"frmmov_emissao_duplicata"});
    Tfrmmov_emissao_duplicata tela;
    tela.show();
    ASSERT_TRUE(tela.accessGranted());
    ASSERT_EQ(tela.dbreceber->rowCount(), 3);
    // Sum of the three listed balances: 1234.50 + 99.00 + 50.00 = 1383.50. Nothing is marked yet,
    // so the total covers the list and not the marks.
    EXPECT_EQ(tela.edttotal->text(), QStringLiteral("1.383,50"));

    // Nothing marked: told, nothing written.
    d.answerOk();
    tela.btnimprimirClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Não Existem Duplicatas a serem Impressos. Verifique..."));
    EXPECT_TRUE(previas.abertos.isEmpty());

    // The first and third rows marked; the invoice number retyped on the third.
    for (int linha : {0, 2}) {
        // The handler is called directly instead of through a mouse event, so the row has to be
        // made current and selected first.
        tela.dbreceber->setCurrentCell(linha, 0);
        tela.dbreceber->item(linha, 0)->setSelected(true);
        tela.dbreceberDblClick();
    }
    // Column 8 shows the mark through its text colour: red for a marked row, black for the
    // unmarked row between the two.
    EXPECT_EQ(tela.dbreceber->item(0, 8)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(tela.dbreceber->item(1, 8)->foreground().color(), QColor(Qt::black));
    // The retyped number must reach the paper: the second bill below prints NF77, although its
    // title had no invoice number.
    tela.dbreceber->item(2, 2)->setText(QStringLiteral("NF77"));

    // Refused: nothing happens.
    d.answer(ui::Button::No);
    tela.btnimprimirClick();
    EXPECT_TRUE(previas.abertos.isEmpty());

    // The rows are not marked again after the refusal, so this also proves that answering No keeps
    // the marks.
    d.answer(ui::Button::Yes);
    tela.btnimprimirClick();
    // Every value is padded or cut to the width of its run. "RUA DO PORTO, 12" ends as "RUA DO
    // POR" in ten characters. Client 41 has no billing street or number, so its address starts
    // with a bare comma and goes on with the district: ",  - FATIM". The extra line break after
    // each bill separates it from the next one in the same output.
    EXPECT_EQ(testsupport::TextoImpresso().toStdString(),
              std::string("10|Janeiro   |2024|9001  |1.234,50  |1 |1234,5|09/02/24|\r\n"
                          "40 - CONSTRUTORA ALFA |RUA DO POR|ITAJAI|88300-000|SC|\r\n"
                          "11.222.333/0001-81|250.000.00|ITAJAI|\r\n\r\n"
                          "10|Janeiro   |2024|NF77  |50,00     |1 |50    |09/02/24|\r\n"
                          "41 - BETA             |,  - FATIM|BLUMEN|         |  |\r\n"
                          "123.456.789-09    |          |BLUMEN|\r\n\r\n"));
    // The printed titles left the portfolio; the typed number was never stored.
    EXPECT_EQ(situacoes(), QStringLiteral("501/1=3 501/2=1 502/1=3 503/1=1 504/1=2"));
    EXPECT_EQ(ler("SELECT NUMERO_NOTA FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = 501",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("9001"));
    // The grid is reloaded after printing. 501/1 and 502/1 now have status 3, so only 501/2
    // remains.
    EXPECT_EQ(tela.dbreceber->rowCount(), 1);
    tela.close();
}

TEST_P(EmissaoDuplicata, SemModeloNadaMuda)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_emissao_duplicata"});
    Tfrmmov_emissao_duplicata tela;
    tela.show();
    // Here modelo() was not called, so docs_cliente exists but holds no template.
    tela.dbreceber->setCurrentCell(1, 0);
    tela.dbreceberDblClick();
    // Yes accepts the print question; the two OKs close the messages that follow it. The last of
    // them is the one checked below.
    d.answer(ui::Button::Yes).answerOk().answerOk();
    tela.btnimprimirClick();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema não conseguiu localizar o arquivo de impressão")))
        << d.lastText().toStdString();
    EXPECT_TRUE(previas.abertos.isEmpty());
    // Same statuses as seeded. Moving the titles before the output succeeded would show 501/2=3
    // here and drop a bill that was never printed from the portfolio.
    EXPECT_EQ(situacoes(), QStringLiteral("501/1=1 501/2=1 502/1=1 503/1=1 504/1=2"));
    EXPECT_EQ(tela.lista().size(), 3);
    tela.close();
}

// TEST_P bodies run only once their suite is instantiated, so a new test in this fixture needs no
// registration of its own.
KELMARIS_ON_BOTH_ENGINES(EmissaoDuplicata);
