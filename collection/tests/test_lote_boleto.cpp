// Boletos issued for an invoice's titles, sent in remittance batches: the
// file each bank reads, its copy, the titles marked with it, and nothing
// marked or left when a step fails.
#include "collection/tests/fixtura_boletos.h"
#include "services/numeracao.h"

#include "collection_engine/arquivo_banco.h"
#include "collection_engine/layouts_remessa.h"
#include "frames/dialogos.h"
#include "platform/mail/desktop_mail.h"
#include "tests/support/estacoes_paralelas.h"
#include "services/repeticao.h"
#include "treasury/movimentos_conta.h"

#include <QFile>
#include <QRadioButton>
#include <QPushButton>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

testsupport::ScriptedDialogs::DialogHandler destino(int escolha)
{
    return [escolha](QDialog& d) {
        auto& dialogo = dynamic_cast<TfrmDestino&>(d);
        d.show();
        if (escolha == 4)
            dialogo.rbemail->click();
        else
            dialogo.rbImpressora->click();
        if (escolha == 0)
            d.reject();
        else
            dialogo.btnOk->click();
        return d.result();
    };
}

QString lerTudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

class LoteBoletos : public BoletosTeste {
protected:
    QString status(int numero, int seq)
    {
        return ler("SELECT BOLETO_STATUS || '|' || COALESCE(BOLETO_LOTE, 0) || '|' || BOLETO_NUMERO FROM RECEBER "
                   "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                   {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}});
    }
};

// The e-mail's subject names the document the boletos belong to.
TEST(AssuntoBoleto, NamesTheKindOfDocument)
{
    const struct {
        const char* documento;
        int numero;
        const char* assunto;
    } casos[] = {
        {"NF", 500, "Comunicado da Emissão do Boleto Bancário (NF Nº 500)"},
        {"CI", 321, "Comunicado da Emissão do Boleto Bancário (Controle Interno Nº 321)"},
        {"DP", 77, "Comunicado da Emissão do Boleto Bancário (DP Nº 77)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AssuntoEmailBoleto(QString::fromLatin1(c.documento), c.numero), QString::fromUtf8(c.assunto))
            << c.documento;
}

TEST_P(LoteBoletos, EveryBankFromTheInvoiceToTheFileTheBankReads)
{
    struct Caso {
        int banco;
        TLayoutArquivo layout;
        QString copia;
    };
    // 5 October 2025: the copies' names of each bank (account 60000 + bank).
    const Caso casos[] = {
        {1, laCNAB240, "Banco 001   Agencia 1234-5   Numero Conta 60001-1   Lote 000001.txt"},
        {85, laCNAB240, "Lote0001.txt"},
        {104, laCNAB240, "Banco 104   Agencia 1234-5   Numero Conta 60104-1   Lote 000001.txt"},
        {237, laCNAB400, "CB051001.REM"},
        {341, laCNAB400, "Lote0001.txt"},
        {399, laCNAB240, "Lote0001.txt"},
        {748, laCNAB400, "60748O05.txt"},
    };
    int numeroNota = 500;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        const int codigo = c.banco + 1000;
        const QString diretorio = pasta.filePath(QStringLiteral("banco%1").arg(c.banco));
        conta(codigo, c.banco, diretorio, 1234, 60000 + c.banco);
        ++numeroNota;
        nota(numeroNota);

        // Issued as PDF files and mailed to the customer and the bank.
        {
            testsupport::ScriptedDialogs dialogos;
            dialogos.onDialog(destino(4));
            const ResultadoEmissaoBoleto r = emitir(numeroNota, codigo);
            ASSERT_EQ(r.emitidos, 2);
            ASSERT_EQ(r.arquivos.size(), 2);
            const QStringList argumentos = email();
            EXPECT_TRUE(argumentos.contains("financeiro@alfa.com"));
            EXPECT_TRUE(argumentos.contains("cobranca@banco.com"));
            EXPECT_EQ(argumentos.count("--attach"), 2);
            for (const QString& a : r.arquivos) {
                EXPECT_TRUE(QFile::exists(a));
                EXPECT_TRUE(argumentos.contains(a));
            }
            EXPECT_TRUE(argumentos.contains(QStringLiteral("Comunicado da Emissão do Boleto Bancário (NF Nº %1)")
                                                .arg(numeroNota)));
        }
        EXPECT_EQ(status(numeroNota, 1), "Pendente|0|1");
        EXPECT_EQ(status(numeroNota, 2), "Pendente|0|2");

        const QList<ChaveTituloBoleto> chaves = pendentes(codigo);
        ASSERT_EQ(chaves.size(), 2);
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        ResultadoLoteBoleto r;
        try {
            r = GerarLoteBoletos(tr, codigo, chaves);
        } catch (const ErroLoteBoleto& e) {
            FAIL() << e.mensagem().toStdString();
        }
        EXPECT_EQ(r.lote, 1);
        EXPECT_EQ(r.aviso, "Arquivo gerado com sucesso.");
        EXPECT_EQ(QFileInfo(r.copia).fileName(), c.copia);
        EXPECT_EQ(QFileInfo(r.copia).absolutePath(), QFileInfo(diretorio).absoluteFilePath());
        EXPECT_EQ(lerTudo(r.copia), lerTudo(r.arquivo));
        // The file as the bank's published layout tables read it.
        const QStringList linhas = LerArquivoBanco(r.arquivo);
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_EQ(linhas.first().size(), c.layout == laCNAB240 ? 240 : 400);
        const layout_cnab::Layout* tabela = TabelaRemessa(QString::number(c.banco).rightJustified(3, '0'), c.layout);
        ASSERT_NE(tabela, nullptr);
        for (const layout_cnab::Falha& f : layout_cnab::ValidarArquivo(*tabela, linhas))
            ADD_FAILURE() << f.Mensagem().toStdString();
        EXPECT_EQ(status(numeroNota, 1), "Enviado|1|1");
        EXPECT_EQ(status(numeroNota, 2), "Enviado|1|2");
        EXPECT_TRUE(pendentes(codigo).isEmpty());
    }
}

// One invoice number holding titles of two customers (one typed by hand):
// each customer is mailed his own boletos, greeted by his own name.
TEST_P(LoteBoletos, EachCustomerOfADocumentIsMailedHisOwnBoletos)
{
    conta(2001, 1, pasta.filePath(QStringLiteral("banco")), 1234, 60001);
    nota(700);
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
             "CNPJ_CPF, EMAIL, EMAIL_DEPTO_FINANCEIRO) VALUES (:E, 41, 'COMERCIO BETA', 'RUA B', '1', 'CENTRO', "
             "'88300-000', 'ITAJAI', 'SC', '22.333.444/0001-05', 'beta@x.com', 'financeiro@beta.com')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, "
             "INSTRUCAO_COBRANCA) VALUES (:E, 'NF', 41, 700, 1, 1, '2025-10-01', '2025-11-01', 80, 80, 1)",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog(destino(4));
    const ResultadoEmissaoBoleto r = emitir(700, 2001);
    ASSERT_EQ(r.emitidos, 3);
    EXPECT_FALSE(r.semEmail);
    // The mail program's calls, one per customer.
    QList<QStringList> envios;
    for (const QString& a : email()) {
        if (a == QStringLiteral("--utf8") || envios.isEmpty())
            envios.append(QStringList());
        envios.last() << a;
    }
    ASSERT_EQ(envios.size(), 2);
    for (const QStringList& e : envios) {
        const bool beta = e.contains(QStringLiteral("financeiro@beta.com"));
        EXPECT_NE(beta, e.contains(QStringLiteral("financeiro@alfa.com")));
        EXPECT_EQ(e.count(QStringLiteral("--attach")), beta ? 1 : 2);
        const QString corpo = e.join(QLatin1Char('|'));
        EXPECT_TRUE(corpo.contains(beta ? QStringLiteral("COMERCIO BETA") : QStringLiteral("CONSTRUTORA ALFA")));
        EXPECT_FALSE(corpo.contains(beta ? QStringLiteral("CONSTRUTORA ALFA") : QStringLiteral("COMERCIO BETA")));
    }
}

TEST_P(LoteBoletos, SiblingAccountsShareNumbersAndBatches)
{
    DefinirRelogioEstacao([] { return QDateTime(QDate(2025, 10, 6), QTime(10, 30)); });
    const QString diretorio = pasta.filePath("bradesco");
    conta(7, 237, diretorio);
    conta(8, 237, diretorio);
    // Sequences at 10 and 12: the next boleto is 13 and both advance.
    ProximoNumeroBoletoContas(dm->Interbase, EmpresaAtual, 7);
    banco.setGenerator(NomeSequenciaBoleto(EmpresaAtual, 7), 10);
    banco.setGenerator(NomeSequenciaBoleto(EmpresaAtual, 8), 12);
    nota(601, 1);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(0));
        // Cancelled: nothing numbered.
        EXPECT_FALSE(emitir(601, 7).executou);
    }
    EXPECT_EQ(status(601, 1), "<null>");
    EXPECT_EQ(banco.generatorValue(NomeSequenciaBoleto(EmpresaAtual, 8)), 12);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        emitir(601, 7);
        EXPECT_EQ(status(601, 1), "Pendente|0|13");
        EXPECT_EQ(banco.generatorValue(NomeSequenciaBoleto(EmpresaAtual, 7)), 11);
        EXPECT_EQ(banco.generatorValue(NomeSequenciaBoleto(EmpresaAtual, 8)), 13);
        // Issued again: the stored number, no sequence moves.
        dialogos.onDialog(destino(4));
        emitir(601, 7);
    }
    EXPECT_EQ(status(601, 1), "Pendente|0|13");
    EXPECT_EQ(banco.generatorValue(NomeSequenciaBoleto(EmpresaAtual, 8)), 13);

    // Batch 7 on one account: the other's next batch is 8; the day's second
    // Bradesco batch is copied as ...02.REM.
    executar("UPDATE RECEBER SET BOLETO_LOTE = 7, BOLETO_STATUS = 'Enviado', BOLETO_DATA_LOTE = '2025-10-06' "
             "WHERE EMPRESA = :E AND NUMERO = 601",
             {{"E", EmpresaAtual}});
    nota(602, 1);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        emitir(602, 8);
    }
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    const ResultadoLoteBoleto r = GerarLoteBoletos(tr, 8, pendentes(8));
    EXPECT_EQ(r.lote, 8);
    EXPECT_EQ(QFileInfo(r.copia).fileName(), "CB061002.REM");
    EXPECT_EQ(status(602, 1), "Enviado|8|14");
}

// A boleto already sent to one bank in a remittance batch stays there: issuing
// the document's boletos on an account of another bank issues the others and
// tells which one was left, so that no title goes out in two banks' batches.
TEST_P(LoteBoletos, ABoletoSentToOneBankIsNotIssuedAgainAtAnother)
{
    conta(7, 237, pasta.filePath("bradesco"));
    conta(9, 341, pasta.filePath("itau"), 4321, 12345);
    nota(610, 2);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        ASSERT_EQ(emitir(610, 7).emitidos, 2);
    }
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        GerarLoteBoletos(tr, 7, pendentes(7));
    }
    const QString enviado = status(610, 2);
    ASSERT_TRUE(enviado.startsWith(QStringLiteral("Enviado|1|")));
    // The first instalment's boleto was taken off its account meanwhile.
    executar("UPDATE RECEBER SET BOLETO_CONTA = NULL, BOLETO_NUMERO = NULL, BOLETO_LOTE = NULL, BOLETO_STATUS = NULL "
             "WHERE EMPRESA = :E AND NUMERO = 610 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        dialogos.answerOk();
        EXPECT_EQ(emitir(610, 9).emitidos, 1);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Boleto da Parcela 2 do Cliente CONSTRUTORA ALFA já foi enviado "
                                                      "ao banco no Lote 1 da Conta 7 e não foi emitido na Conta 9."));
    }
    EXPECT_EQ(status(610, 2), enviado);
    EXPECT_EQ(ler("SELECT BOLETO_CONTA FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 610 AND SEQ = 2",
                  {{"E", EmpresaAtual}}),
              "7");
    EXPECT_TRUE(status(610, 1).startsWith(QStringLiteral("Pendente|0|")));
    const QList<ChaveTituloBoleto> chaves = pendentes(9);
    ASSERT_EQ(chaves.size(), 1);
    EXPECT_EQ(chaves.first().seq, 1);
}

// Copies of one day in one exchange folder: each account's batch under a
// name of its own, a file still waiting there never replaced, and a folder
// that is the remittance's own keeps the file.
TEST_P(LoteBoletos, CopiesOfADayNeverReplaceAFileWaitingInTheExchangeFolder)
{
    const QString envio = pasta.filePath("envio");
    conta(21, 237, envio, 1234, 1111);
    conta(22, 237, envio, 4321, 2222);
    conta(31, 748, envio, 1234, 1234);
    conta(41, 1, QDir(PastaServidor).filePath("Boleto"), 1234, 5555);
    int numeroNota = 700;
    const auto lote = [&](int codigo) {
        ++numeroNota;
        nota(numeroNota, 1);
        executar("UPDATE RECEBER SET BOLETO_CONTA = :C, BOLETO_STATUS = 'Pendente', BOLETO_NUMERO = :N "
                 "WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", numeroNota}});
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        return GerarLoteBoletos(tr, codigo, pendentes(codigo));
    };
    struct Caso {
        int conta;
        QString copia;
    };
    // Two accounts' first Bradesco batches; one Sicredi account's two.
    const Caso casos[] = {{21, "CB051001.REM"}, {22, "CB051002.REM"}, {31, "01234O05.txt"}, {31, "01234O05.RM2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.copia.toStdString());
        try {
            const ResultadoLoteBoleto r = lote(c.conta);
            EXPECT_EQ(QFileInfo(r.copia).fileName(), c.copia);
            EXPECT_EQ(lerTudo(r.copia), lerTudo(r.arquivo));
        } catch (const ErroLoteBoleto& e) {
            ADD_FAILURE() << e.mensagem().toStdString();
        }
    }
    EXPECT_EQ(QDir(envio).entryList(QDir::Files).size(), 4);

    // The next Bradesco name of the day is taken by a file not yet sent
    // (another company's batch): the file is kept and the batch takes the
    // day's next name.
    const QString esperando = QDir(envio).filePath("CB051003.REM");
    {
        QFile f(esperando);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("AINDA NAO ENVIADO");
    }
    try {
        EXPECT_EQ(QFileInfo(lote(21).copia).fileName(), "CB051004.REM");
    } catch (const ErroLoteBoleto& e) {
        ADD_FAILURE() << e.mensagem().toStdString();
    }
    EXPECT_EQ(lerTudo(esperando), "AINDA NAO ENVIADO");
    EXPECT_TRUE(pendentes(21).isEmpty());

    // A name that does not follow the day's place, taken by a file not yet
    // sent: refused, the file kept, the titles still pending.
    conta(51, 85, envio, 1234, 8585);
    const QString alheio = QDir(envio).filePath("Lote0001.txt");
    {
        QFile f(alheio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("AINDA NAO ENVIADO");
    }
    try {
        lote(51);
        ADD_FAILURE() << "copy replaced a waiting file";
    } catch (const ErroLoteBoleto& e) {
        EXPECT_TRUE(e.mensagem().contains(QDir::toNativeSeparators(alheio))) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains("Lote 000001.txt")) << e.mensagem().toStdString();
    }
    EXPECT_EQ(lerTudo(alheio), "AINDA NAO ENVIADO");
    EXPECT_EQ(pendentes(51).size(), 1);

    // Bank 001 copied onto the remittance itself: the file stays.
    const ResultadoLoteBoleto r = lote(41);
    EXPECT_EQ(QFileInfo(r.copia).canonicalFilePath(), QFileInfo(r.arquivo).canonicalFilePath());
    EXPECT_FALSE(lerTudo(r.arquivo).isEmpty());
}

TEST(NomesRemessa, CopiesUnderTheBanksNames)
{
    const QVariantMap conta{{"BANCO_BOLETO", 85},           {"CODIGO_AGENCIA_BOLETO", 1234},
                            {"DIGITO_AGENCIA_BOLETO", 5},   {"NUMERO_CONTA_BOLETO", 1234},
                            {"DIGITO_CONTA_BOLETO", "1"}};
    EXPECT_EQ(NomeCopiaRemessa(conta, 12, QDate(2025, 10, 5), 1), "Lote0012.txt");
    EXPECT_EQ(NomeCopiaRemessa(conta, 12345, QDate(2025, 10, 5), 1), "Lote12345.txt");
    QVariantMap sicredi = conta;
    sicredi["BANCO_BOLETO"] = 748;
    EXPECT_EQ(NomeCopiaRemessa(sicredi, 3, QDate(2025, 10, 5), 1), "01234O05.txt");
    EXPECT_EQ(NomeCopiaRemessa(sicredi, 3, QDate(2025, 12, 25), 1), "01234D25.txt");
    EXPECT_EQ(NomeCopiaRemessa(sicredi, 3, QDate(2025, 3, 9), 1), "0123430" "9.txt");
    EXPECT_EQ(NomeCopiaRemessa(sicredi, 4, QDate(2025, 3, 9), 3), "0123430" "9.RM3");
    QVariantMap bradesco = conta;
    bradesco["BANCO_BOLETO"] = 237;
    EXPECT_EQ(NomeCopiaRemessa(bradesco, 3, QDate(2025, 10, 5), 1), "CB051001.REM");
    EXPECT_EQ(NomeCopiaRemessa(bradesco, 4, QDate(2025, 10, 5), 2), "CB051002.REM");
    EXPECT_EQ(NomeArquivoRemessa("/srv", conta, 12),
              "/srv/Boleto/Banco 085   Agencia 1234-5   Numero Conta 1234-1   Lote 000012.txt");
    // A typed digit that is not a name character never reaches the path.
    QVariantMap estranha = conta;
    estranha["DIGITO_CONTA_BOLETO"] = "../x";
    EXPECT_EQ(QFileInfo(NomeArquivoRemessa("/srv", estranha, 1)).absolutePath(), "/srv/Boleto");
}

TEST(JanelaBoletos, TwoMonthsBackADayTheMonthLacksIsItsLast)
{
    const auto inicio = [](const QDate& hoje, bool f8) {
        const FiltroPesquisaEstruturado f = JanelaSessentaDias(hoje, f8);
        EXPECT_EQ(f.condicoes.size(), 2);
        // Today whole: a title of today stamped with a time is in.
        EXPECT_EQ(f.condicoes.value(1).operador, "<");
        EXPECT_EQ(f.condicoes.value(1).valor.toDateTime(), QDateTime(hoje.addDays(1), QTime(0, 0)));
        return f.condicoes.value(0).valor.toDate();
    };
    EXPECT_EQ(inicio(QDate(2025, 10, 5), true), QDate(2025, 8, 5));
    EXPECT_EQ(inicio(QDate(2025, 1, 15), false), QDate(2024, 11, 15));
    EXPECT_EQ(inicio(QDate(2025, 12, 31), true), QDate(2025, 10, 28));
    EXPECT_EQ(inicio(QDate(2025, 12, 31), false), QDate(2025, 10, 31));
    EXPECT_EQ(inicio(QDate(2025, 7, 31), false), QDate(2025, 5, 31));
    EXPECT_EQ(inicio(QDate(2025, 5, 31), false), QDate(2025, 3, 31));
    EXPECT_EQ(inicio(QDate(2025, 4, 30), false), QDate(2025, 2, 28));
    EXPECT_EQ(inicio(QDate(2024, 4, 30), true), QDate(2024, 2, 29));
    EXPECT_EQ(inicio(QDate(2025, 8, 31), false), QDate(2025, 6, 30));
}

// The batch number goes into the file the bank checks: it never comes back.
// Batch 1's boletos cancelled (their titles lose the batch), the next batch
// is 2 and batch 1's file stays as the bank got it; a database brought back
// from an older copy passes over the numbers whose files are on the server.
TEST_P(LoteBoletos, ACancelledBatchKeepsItsNumberAndItsFile)
{
    const QString diretorio = pasta.filePath("bradesco");
    conta(3, 237, diretorio);
    const auto emitirEEnviar = [&](int numero) {
        nota(numero, 1);
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        emitir(numero, 3);
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        return GerarLoteBoletos(tr, 3, pendentes(3));
    };
    // What the title alteration stores when its boleto is cancelled.
    const auto cancelar = [&](int numero) {
        executar("UPDATE RECEBER SET BOLETO_STATUS = 'Cancelado', BOLETO_NUMERO = NULL, BOLETO_LOTE = NULL "
                 "WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
    };
    const ResultadoLoteBoleto primeiro = emitirEEnviar(901);
    ASSERT_EQ(primeiro.lote, 1);
    const QString enviado = lerTudo(primeiro.arquivo);
    cancelar(901);

    const ResultadoLoteBoleto segundo = emitirEEnviar(902);
    EXPECT_EQ(segundo.lote, 2);
    EXPECT_NE(segundo.arquivo, primeiro.arquivo);
    EXPECT_EQ(lerTudo(primeiro.arquivo), enviado);
    // The header's file sequence (positions 111-117) is the batch.
    EXPECT_EQ(LerArquivoBanco(segundo.arquivo).first().mid(110, 7), "0000002");
    EXPECT_EQ(ler("SELECT ULTIMO_LOTE_BOLETO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}}),
              "2");

    // The database as an older copy left it: no batch on record, the
    // titles cancelled; the files of batches 1 and 2 are on the server.
    cancelar(902);
    executar("UPDATE CONTA SET ULTIMO_LOTE_BOLETO = NULL WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}});
    EXPECT_EQ(emitirEEnviar(903).lote, 3);
}

// A title's nosso número is stored before its boleto leaves the station:
// another station that numbered the same title on this bank account after
// the list was read keeps its number, which this boleto carries too, and
// what it stored is not written again. Printed again on a record of the same
// bank account it keeps the number; on another bank account, whose sequence
// may hold that number already, it takes that account's next one.
TEST_P(LoteBoletos, ATitlesNumberIsStoredBeforeItsBoletoLeavesAndKeptWhereItBelongs)
{
    conta(7, 237, pasta.filePath("bradesco"));
    conta(8, 237, pasta.filePath("bradesco"));
    conta(9, 341, pasta.filePath("itau"), 4321, 11111);
    nota(920, 2);
    const auto emitirNa = [&](int c) {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        emitir(920, c);
    };
    const auto numeroEConta = [&] {
        return ler("SELECT BOLETO_NUMERO || '/' || BOLETO_CONTA || '/' || PROTESTAR FROM RECEBER "
                   "WHERE EMPRESA = :E AND NUMERO = 920 AND SEQ = 2",
                   {{"E", EmpresaAtual}});
    };
    bool outraNumerou = false;
    // While this station draws the first title's number, another numbers the second.
    AposSortearIrmaBoleto = [&](int) {
        if (outraNumerou)
            return;
        outraNumerou = true;
        executar("UPDATE RECEBER SET BOLETO_NUMERO = 555, BOLETO_CONTA = 7, BOLETO_STATUS = 'Pendente', "
                 "PROTESTAR = '1' WHERE EMPRESA = :E AND NUMERO = 920 AND SEQ = 2",
                 {{"E", EmpresaAtual}});
    };
    struct Gancho {
        ~Gancho() { AposSortearIrmaBoleto = nullptr; }
    } gancho;
    emitirNa(7);
    ASSERT_TRUE(outraNumerou);
    EXPECT_EQ(numeroEConta(), "555/7/1");
    emitirNa(8);
    EXPECT_EQ(numeroEConta(), "555/8/2");
    emitirNa(9);
    EXPECT_EQ(numeroEConta(), "2/9/2");
}

TEST_P(LoteBoletos, AFailedStepMarksNothingAndLeavesNoFile)
{
    const QString diretorio = pasta.filePath("hsbc");
    conta(9, 399, diretorio);
    nota(701);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        emitir(701, 9);
    }
    const QString boletos = QDir(PastaServidor).filePath("Boleto");
    const auto remessas = [&] { return QDir(boletos).entryList({"Banco*"}, QDir::Files); };
    for (const QString passo : {"arquivo", "copia"}) {
        SCOPED_TRACE(passo.toStdString());
        AoPassoLoteBoleto = [passo](const QString& p) {
            if (p == passo)
                throw std::runtime_error("falha provocada");
        };
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        EXPECT_THROW(GerarLoteBoletos(tr, 9, pendentes(9)), ErroLoteBoleto);
        EXPECT_EQ(status(701, 1), "Pendente|0|1");
        EXPECT_TRUE(remessas().isEmpty());
        EXPECT_TRUE(QDir(diretorio).entryList(QDir::Files).isEmpty());
    }
    AoPassoLoteBoleto = {};

    // The bank's folder cannot be made: the copy fails, nothing stays.
    QFile bloqueio(pasta.filePath("bloqueio"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    executar("UPDATE CONTA SET DIRETORIO_BOLETO = :D WHERE EMPRESA = :E AND CADASTRO = 9",
             {{"E", EmpresaAtual}, {"D", pasta.filePath("bloqueio/itau")}});
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        try {
            GerarLoteBoletos(tr, 9, pendentes(9));
            ADD_FAILURE() << "a cópia falhou";
        } catch (const ErroLoteBoleto& e) {
            EXPECT_EQ(e.mensagem(), "Erro ao copiar o arquivo... Verifique.");
        }
    }
    EXPECT_EQ(status(701, 2), "Pendente|0|2");
    EXPECT_TRUE(remessas().isEmpty());

    // The engine refuses a file its bank's layout does not allow: a nosso
    // número longer than the five digits the bank gives it.
    executar("UPDATE CONTA SET DIRETORIO_BOLETO = :D WHERE EMPRESA = :E AND CADASTRO = 9",
             {{"E", EmpresaAtual}, {"D", diretorio}});
    executar("UPDATE RECEBER SET BOLETO_NUMERO = 123456 WHERE EMPRESA = :E AND NUMERO = 701 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        EXPECT_THROW(GerarLoteBoletos(tr, 9, pendentes(9)), ErroLoteBoleto);
    }
    EXPECT_EQ(status(701, 1), "Pendente|0|1");
    EXPECT_TRUE(remessas().isEmpty());

    // No bank folder: refused before a title is marked or a file written,
    // saying where the folder is set.
    const QString semPastaEnvio =
        "Diretório de Envio dos Boletos não configurado... Verifique.\r\rInforme o campo \"Diretório para Envio dos "
        "Boletos\" na aba \"Informações do Boleto (Geral)\" da tela \"Cadastro da Conta Corrente...\" e gere o lote "
        "outra vez. Nenhum título foi marcado como enviado e nenhum arquivo foi gerado.";
    executar("UPDATE RECEBER SET BOLETO_NUMERO = 2 WHERE EMPRESA = :E AND NUMERO = 701 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    for (const char* semPasta : {"UPDATE CONTA SET DIRETORIO_BOLETO = '  ' WHERE EMPRESA = :E AND CADASTRO = 9",
                                 "UPDATE CONTA SET DIRETORIO_BOLETO = NULL WHERE EMPRESA = :E AND CADASTRO = 9"}) {
        executar(semPasta, {{"E", EmpresaAtual}});
        AoPassoLoteBoleto = [](const QString& p) { ADD_FAILURE() << "passo sem a pasta de envio: " << p.toStdString(); };
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        try {
            GerarLoteBoletos(tr, 9, pendentes(9));
            ADD_FAILURE() << "sem a pasta de envio";
        } catch (const ErroLoteBoleto& e) {
            EXPECT_EQ(e.mensagem(), semPastaEnvio);
        }
        AoPassoLoteBoleto = {};
        EXPECT_TRUE(remessas().isEmpty());
        EXPECT_EQ(status(701, 1), "Pendente|0|1");
        EXPECT_EQ(status(701, 2), "Pendente|0|2");
    }

    // An unserved bank, or none: told once with where the bank is chosen,
    // nothing written.
    executar("UPDATE RECEBER SET BOLETO_STATUS = 'Pendente', BOLETO_LOTE = NULL WHERE EMPRESA = :E AND NUMERO = 701",
             {{"E", EmpresaAtual}});
    const QString ondeBanco = "Escolha no campo \"Banco\" na aba \"Informações da Conta\" da tela \"Cadastro da Conta "
                              "Corrente...\" um destes bancos: 1, 85, 104, 237, 341, 399 ou 748.";
    for (const auto& [banco, motivo] : {std::pair{"756", "O banco 756 da conta não emite boletos neste sistema. "},
                                        std::pair{"NULL", "A conta não tem banco informado. "}}) {
        executar(QStringLiteral("UPDATE CONTA SET BANCO_BOLETO = %1 WHERE EMPRESA = :E AND CADASTRO = 9").arg(banco),
                 {{"E", EmpresaAtual}});
        db::Transaction tr2(dm->Interbase, db::readCommittedNoWait());
        try {
            GerarLoteBoletos(tr2, 9, pendentes(9));
            ADD_FAILURE();
        } catch (const ErroLoteBoleto& e) {
            EXPECT_EQ(e.mensagem(), "Banco não configurado. Verifique!\r\r" + QString::fromUtf8(motivo) + ondeBanco);
        }
        EXPECT_EQ(status(701, 1), "Pendente|0|1");
        EXPECT_TRUE(remessas().isEmpty());
    }
}

KELMARIS_ON_BOTH_ENGINES(LoteBoletos);

// Two stations at once on the server. A station that finds the other's rows
// held tries again after a short wait: the conflict and its retry are the
// same, without seconds of waiting.
class LoteBoletosEstacoes : public LoteBoletos {
protected:
    void SetUp() override
    {
        LoteBoletos::SetUp();
        PrimeiraEsperaRegistroMs = 20;
    }
};

TEST_P(LoteBoletosEstacoes, SiblingBatchesAtOnceTakeTwoNumbersAndNoTitleTwice)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "stations meet on the server";
    DefinirRelogioEstacao([] { return QDateTime(QDate(2025, 10, 7), QTime(10, 30)); });
    const QString diretorio = pasta.filePath("bradesco");
    conta(21, 237, diretorio);
    conta(22, 237, diretorio);
    nota(801);
    nota(802);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        emitir(801, 21);
        dialogos.onDialog(destino(4));
        emitir(802, 22);
    }
    const QList<ChaveTituloBoleto> a = pendentes(21), b = pendentes(22);
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 2);
    std::atomic<int> lotes[2] = {0, 0};
    std::atomic<int> recusas{0};
    // Each station: its own account's titles, then the other's (already sent
    // by then, or taken while it waits).
    const auto resultado = testeparalelo::emParalelo(2, [&](int estacao, const db::Database& conexao) {
        db::Transaction tr(conexao, db::readCommittedNoWait());
        const int c = estacao == 0 ? 21 : 22;
        const QList<ChaveTituloBoleto> chaves = estacao == 0 ? a : b;
        lotes[estacao] = GerarLoteBoletos(tr, c, chaves).lote;
    });
    EXPECT_EQ(resultado.falhas, 0);
    EXPECT_NE(lotes[0].load(), lotes[1].load());
    EXPECT_EQ(std::min(lotes[0].load(), lotes[1].load()), 1);
    EXPECT_EQ(std::max(lotes[0].load(), lotes[1].load()), 2);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND BOLETO_LOTE = :L",
                  {{"E", EmpresaAtual}, {"L", lotes[0].load()}}),
              "2");
    EXPECT_EQ(ler("SELECT COUNT(DISTINCT BOLETO_CONTA) FROM RECEBER WHERE EMPRESA = :E AND BOLETO_LOTE = :L",
                  {{"E", EmpresaAtual}, {"L", lotes[1].load()}}),
              "1");

    // The same titles from two stations: one batch takes them, the other is
    // refused and marks nothing.
    nota(803);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destino(4));
        emitir(803, 21);
    }
    const QList<ChaveTituloBoleto> mesmos = pendentes(21);
    ASSERT_EQ(mesmos.size(), 2);
    std::atomic<int> enviados{0};
    testeparalelo::emParalelo(2, [&](int, const db::Database& conexao) {
        db::Transaction tr(conexao, db::readCommittedNoWait());
        try {
            GerarLoteBoletos(tr, 21, mesmos);
            ++enviados;
        } catch (const ErroLoteBoleto&) {
            ++recusas;
        }
    });
    EXPECT_EQ(enviados.load(), 1);
    EXPECT_EQ(recusas.load(), 1);
    EXPECT_EQ(ler("SELECT COUNT(DISTINCT BOLETO_LOTE) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 803",
                  {{"E", EmpresaAtual}}),
              "1");
    EXPECT_EQ(QDir(QDir(PastaServidor).filePath("Boleto")).entryList({"Banco*"}, QDir::Files).size(), 3);
}

// Two stations issue boletos at once on records of one bank account whose
// sequences stand level: station B draws while station A is between the
// records' sequences. Each gets a nosso número of its own.
TEST_P(LoteBoletosEstacoes, RecordsOfOneBankAccountDrawingAtOnceNeverShareANumber)
{
    conta(31, 237, pasta.filePath("bradesco"));
    conta(32, 237, pasta.filePath("bradesco"));
    ProximoNumeroBoletoContas(dm->Interbase, EmpresaAtual, 31);
    banco.setGenerator(NomeSequenciaBoleto(EmpresaAtual, 31), 100);
    banco.setGenerator(NomeSequenciaBoleto(EmpresaAtual, 32), 100);
    const db::Database estacaoB = open();
    std::mutex m;
    std::condition_variable cv;
    bool esperando = false, feito = false;
    qint64 numeroB = 0;
    std::thread b;
    const std::thread::id principal = std::this_thread::get_id();
    struct Ganchos {
        ~Ganchos()
        {
            AposSortearIrmaBoleto = nullptr;
            AoEncontrarNumeracaoTravada = nullptr;
        }
    } ganchos;
    AoEncontrarNumeracaoTravada = [&](const QString&) {
        std::lock_guard<std::mutex> g(m);
        esperando = true;
        cv.notify_all();
    };
    AposSortearIrmaBoleto = [&](int) {
        if (std::this_thread::get_id() != principal || b.joinable())
            return;
        b = std::thread([&, empresa = EmpresaAtual] {
            const qint64 n = ProximoNumeroBoletoContas(estacaoB, empresa, 31);
            std::lock_guard<std::mutex> g(m);
            numeroB = n;
            feito = true;
            cv.notify_all();
        });
        std::unique_lock<std::mutex> g(m);
        ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(60), [&] { return esperando || feito; }));
    };
    const qint64 numeroA = ProximoNumeroBoletoContas(dm->Interbase, EmpresaAtual, 31);
    ASSERT_TRUE(b.joinable());
    b.join();
    EXPECT_NE(numeroA, numeroB);
    EXPECT_EQ(std::min(numeroA, numeroB), 101);
    EXPECT_EQ(std::max(numeroA, numeroB), 102);
}

KELMARIS_ON_BOTH_ENGINES(LoteBoletosEstacoes);
