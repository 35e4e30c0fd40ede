// The purge of a period's internal control documents: the final day taken
// whole, the titles with their settlements and cheque links, other series and
// kinds untouched, the lots given back, and a stopped run leaving whole documents.
#include "internal_control/exclusao_controle_interno.h"
#include "internal_control/umov_controle_interno_rotina_exclusao.h"

#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <QPushButton>

// Exercises the purge of internal control documents in a period, first through
// ExcluirControlesInternosPeriodo and then through its screen. The fixture stores documents and
// their titles, a test runs the purge, and the rows left in each table show what went. The purge
// reports to a progress callback, which can stop it or, in one test, change the data between
// documents. The screen tests fix the station's clock and script the dialogs before each click,
// and put the clock back at the end.
class ExclusaoControleInterno : public TesteComModulo {
protected:
    // Each document gets exactly one instalment row, so the number of instalments left has to
    // equal the number of documents left. The issue date is text because some tests need a time of
    // day.
    void documento(int numero, const char* emissao, int cliente)
    {
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (:E, :N, :C, :D)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", cliente}, {"D", QString::fromLatin1(emissao)}});
        executar("INSERT INTO IT_CONTROLE_INTERNO_VENCIMENTO (EMPRESA, NUMERO, SEQ, VALOR) VALUES (:E, :N, 1, 10)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    void titulo(const char* documento, int cliente, int numero, int serie, int seq, bool liquidado)
    {
        // These six values identify a title. The same map is bound to the title and to its
        // dependent rows, so they cannot drift apart.
        const QVariantMap k{{"E", EmpresaAtual}, {"D", QString::fromLatin1(documento)}, {"C", cliente},
                            {"N", numero}, {"S", serie}, {"Q", seq}};
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
                 "VALUES (:E, :D, :C, :N, :S, :Q, 1234.5)",
                 k);
        // A settled title differs only by having a settlement, which also carries a cheque link.
        // The RECEBER row is the same in both cases.
        if (liquidado) {
            executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR) "
                     "VALUES (:E, :D, :C, :N, :S, :Q, 1, 100)",
                     k);
            executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                     "CHEQUE_RECEBIDO) VALUES (:E, :D, :C, :N, :S, :Q, 1, 77)",
                     k);
        }
        // An occurrence on every title: a new document reusing the number
        // would take it over with its value.
        executar("INSERT INTO IT_RECEBER_OCORRENCIA_TITULO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                 "VALOR) VALUES (:E, :D, :C, :N, :S, :Q, 1, 15)",
                 k);
    }
    // Counts the rows of the current company and returns the number as text, hence comparisons
    // with "0" or "2". The table name is put into the statement because a name cannot be bound; a
    // condition, if given, must start with AND.
    QString contar(const QString& tabela, const QString& condicao = QString())
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E %2").arg(tabela, condicao),
                   {{"E", EmpresaAtual}});
    }
};

TEST_P(ExclusaoControleInterno, PeriodoComTitulosLiquidadosEDiaFinalInteiro)
{
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 11, 'LOJA AZUL')", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, CONTROLA_LOTE) "
             "VALUES (:E, 5, 'CAMISA', 'R1', '2')",
             {{"E", EmpresaAtual}});
    // The lot starts with nothing in EMPENHADA or FATURADO, so the 6/6 at the end can be traced to
    // the item of 6 pieces.
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
             "VALUES (:E, 10, 'R1', 100, 0, 0)",
             {{"E", EmpresaAtual}});
    documento(1, "2026-02-28 23:59:00", 11); // before the period
    documento(2, "2026-03-01 00:00:00", 11);
    documento(3, "2026-03-31 18:30:00", 11); // the final day, late
    documento(4, "2026-04-01 00:00:00", 11); // the next day
    ParametrosItemControleInterno p;
    p.loteProducao = true;
    ItemControleInterno item;
    item.empresa = EmpresaAtual;
    item.numero = 3;
    item.produto = 5;
    item.quantidade = 6;
    item.lote = 10;
    item.valor = 1;
    // The item is saved by the module's own routine and not by a plain insert, so that the lot's
    // quantities move with it. The test stops if this fails, since finding no items after the
    // purge would then prove nothing.
    ASSERT_TRUE(GravarItemControleInterno(banco, item, p).gravado);
    titulo("CI", 11, 2, 1, 1, false);
    titulo("CI", 11, 3, 1, 1, true);
    titulo("CI", 11, 3, 1, 2, false);
    titulo("CI", 11, 3, 2, 1, false); // another series
    titulo("NF", 11, 3, 1, 1, false); // another kind

    {
        // The count has its own transaction, closed with this block before the purge starts.
        db::Transaction tr(banco);
        const auto c = ContarExclusaoControleInterno(tr, EmpresaAtual, QDate(2026, 3, 1), QDate(2026, 3, 31));
        EXPECT_EQ(c.documentos, 2);
        // One title of document 2 and two of document 3. The title of series 2 and the NF one
        // carry number 3 too, but do not belong to the internal control and are left out.
        EXPECT_EQ(c.titulos, 3);
        EXPECT_EQ(c.titulosLiquidados, 1);
    }
    QStringList logs;
    QList<int> passos;
    const auto r = ExcluirControlesInternosPeriodo(
        banco, EmpresaAtual, QDate(2026, 3, 1), QDate(2026, 3, 31),
        [&](int feitos, int total) {
            // Done and total are stored as flat pairs: 0 of 2, 1 of 2, 2 of 2. The callback is
            // thus called before each document and once more at the end; returning true lets the
            // run go on.
            passos << feitos << total;
            return true;
        },
        [&](const LogExclusaoCI& l) { logs << l.referencia + " | " + l.observacao; });
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.excluidos, 2);
    EXPECT_EQ(passos, QList<int>({0, 2, 1, 2, 2, 2}));
    // Documents go in number order, and the lines of a document's titles come before its own line.
    // The stored 1234.5 is written as 1.234,50.
    EXPECT_EQ(logs, QStringList({"CI  Numero  2  Parcela  1  Valor  1.234,50 | 11 - LOJA AZUL",
                                 "Nº do Controle Interno  2 | LOJA AZUL ( 11 )",
                                 "CI  Numero  3  Parcela  1  Valor  1.234,50 | 11 - LOJA AZUL",
                                 "CI  Numero  3  Parcela  2  Valor  1.234,50 | 11 - LOJA AZUL",
                                 "Nº do Controle Interno  3 | LOJA AZUL ( 11 )"}));
    // The inner query sorts the numbers before LIST joins them, which keeps the text comparable.
    // Documents 1 and 4 lie just outside the period on either side.
    EXPECT_EQ(ler("SELECT LIST(NUMERO) FROM (SELECT NUMERO FROM CONTROLE_INTERNO WHERE EMPRESA = :E ORDER BY NUMERO)",
                  {{"E", EmpresaAtual}}),
              "1,4");
    EXPECT_EQ(contar("IT_CONTROLE_INTERNO"), "0");
    EXPECT_EQ(contar("IT_CONTROLE_INTERNO_VENCIMENTO"), "2");
    EXPECT_EQ(contar("RECEBER"), "2") << "another series and another kind stay";
    EXPECT_EQ(contar("IT_RECEBER"), "0");
    EXPECT_EQ(contar("IT_RECEBER_CHEQUE_RECEBIDO"), "0");
    // Five titles were stored with an occurrence each; three went with documents 2 and 3.
    EXPECT_EQ(contar("IT_RECEBER_OCORRENCIA_TITULO"), "2") << "only those of the titles that stay";
    // A purge of delivered documents gives nothing back to the lot.
    EXPECT_EQ(ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "6/6");
}

TEST_P(ExclusaoControleInterno, ExecucaoInterrompidaDeixaDocumentosInteiros)
{
    for (int n = 1; n <= 3; ++n) {
        documento(n, "2026-03-10 10:00:00", 11);
        titulo("CI", 11, n, 1, 1, true);
    }
    // The callback allows the first document, when 0 are done, and refuses at 1. Document 1 is
    // gone by then, while 2 and 3 must keep their instalments, titles, settlements and cheque
    // links, which is why every count below is 2.
    const auto r = ExcluirControlesInternosPeriodo(
        banco, EmpresaAtual, QDate(2026, 3, 1), QDate(2026, 3, 31), [](int feitos, int) { return feitos < 1; },
        {});
    EXPECT_EQ(r.excluidos, 1);
    EXPECT_EQ(contar("CONTROLE_INTERNO"), "2");
    EXPECT_EQ(contar("IT_CONTROLE_INTERNO_VENCIMENTO"), "2");
    EXPECT_EQ(contar("RECEBER"), "2");
    EXPECT_EQ(contar("IT_RECEBER"), "2");
    EXPECT_EQ(contar("IT_RECEBER_CHEQUE_RECEBIDO"), "2");
}

// Another station deletes a listed document, or gives another one a new
// customer, while the routine runs: the deleted one is not counted, and the
// other goes with its new customer's titles.
TEST_P(ExclusaoControleInterno, DocumentoMudadoPorOutraEstacaoDuranteARotina)
{
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 12, 'LOJA VERDE')", {{"E", EmpresaAtual}});
    for (int n = 1; n <= 3; ++n)
        documento(n, "2026-03-10 10:00:00", 11);
    // Document 3 has a title under each customer with the same number, series and sequence. Only
    // the customer tells which one belongs to the document.
    titulo("CI", 11, 3, 1, 1, false);
    titulo("CI", 12, 3, 1, 1, false);
    QStringList logs;
    const auto r = ExcluirControlesInternosPeriodo(
        banco, EmpresaAtual, QDate(2026, 3, 1), QDate(2026, 3, 31),
        [&](int feitos, int) {
            // At this call document 1 is already deleted, while 2 and 3 are still ahead. The
            // change therefore falls between the choice of the documents and their deletion.
            if (feitos == 1) {
                executar("DELETE FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}});
                executar("UPDATE CONTROLE_INTERNO SET CLIENTE = 12 WHERE EMPRESA = :E AND NUMERO = 3",
                         {{"E", EmpresaAtual}});
            }
            return true;
        },
        [&](const LogExclusaoCI& l) { logs << l.referencia + " | " + l.observacao; });
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    // Documents 1 and 3 are counted. Document 2 was in the period at the start, but was no longer
    // there to delete when its turn came.
    EXPECT_EQ(r.excluidos, 2);
    EXPECT_EQ(contar("CONTROLE_INTERNO"), "0");
    // The title left is customer 11's, so the purge has to use the customer the document has when
    // it is deleted and not the one it had when the run began.
    EXPECT_EQ(ler("SELECT LIST(CLIENTE) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "11")
        << "the former customer's title was never the document's any more";
    EXPECT_TRUE(logs.contains(QStringLiteral("Nº do Controle Interno  3 | LOJA VERDE ( 12 )"))) << logs.join('\n').toStdString();
    EXPECT_FALSE(logs.contains(QStringLiteral("Nº do Controle Interno  2 | LOJA AZUL ( 11 )")));
}

// The screen: the month offered, dates refused before anything goes, and the
// question's counts; settled titles go only under the supervisor's password.
TEST_P(ExclusaoControleInterno, TelaRecusaDatasEPedeSenhaParaTitulosRecebidos)
{
    // The screen offers the month of the station's date, so a fixed clock of 15 March 2026 makes
    // the expected 01/03 to 31/03 independent of the day the test runs.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); });
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'MALHARIA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 11, 'LOJA AZUL')", {{"E", EmpresaAtual}});
    documento(1, "2026-03-10 10:00:00", 11);
    titulo("CI", 11, 1, 1, 1, true);
    titulo("CI", 11, 1, 1, 2, false);
    Tfrmmov_controle_interno_rotina_exclusao t;
    int senhas = 0;
    bool senhaCerta = false;
    // Stands in for the password prompt: it counts how often the screen asks and answers with
    // whatever senhaCerta holds at that moment.
    t.senhaPrevencao = [&] {
        ++senhas;
        return senhaCerta;
    };
    t.btnlimparClick();
    EXPECT_EQ(t.edtdata_inicial->text() + " " + t.edtdata_final->text(), "01/03/2026 31/03/2026");

    testsupport::ScriptedDialogs dialogos;
    // An empty start, a day that does not exist (31 February) and a start later than the end. Each
    // has its own message.
    const struct {
        const char *inicial, *final_, *mensagem;
    } recusas[] = {
        {"", "31/03/2026", "Data Inicial não Informado ou Inválido. Verifique..."},
        {"01/03/2026", "31/02/2026", "Data Final não Informado ou Inválido. Verifique..."},
        {"31/03/2026", "01/03/2026", "A Data Inicial não pode ser Maior que a Data Final. Verifique..."},
    };
    for (const auto& r : recusas) {
        t.edtdata_inicial->setText(QString::fromLatin1(r.inicial));
        t.edtdata_final->setText(QString::fromLatin1(r.final_));
        dialogos.clear();
        dialogos.answerOk();
        t.btnexcluir->click();
        // Exactly one dialog means that the refusal came before the question. The checks after the
        // loop confirm that no password was asked and that the document is still there.
        ASSERT_EQ(dialogos.shown().size(), 1u) << r.mensagem;
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(r.mensagem));
    }
    EXPECT_EQ(senhas, 0);
    EXPECT_EQ(contar("CONTROLE_INTERNO"), "1");

    // Offers the whole month again, since the last refusal left the dates reversed.
    t.btnlimparClick();
    // The wrong password comes first because the right one deletes the document and would leave
    // nothing for a second round.
    for (bool certa : {false, true}) {
        SCOPED_TRACE(certa ? "senha certa" : "senha errada");
        senhaCerta = certa;
        dialogos.clear();
        // The screen shows a message to be acknowledged, then the question. The third answer is
        // for the success message, which is expected only with the right password.
        dialogos.answerOk().answer(ui::Button::Yes);
        if (certa)
            dialogos.answerOk();
        t.btnexcluir->click();
        // The question is read at index 1 below, so the test has to stop here if fewer than two
        // dialogs appeared.
        ASSERT_GE(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.shown()[1].text,
                  QStringLiteral("Desejas Realmente Excluir os Controles Internos Emitidos pela \rMALHARIA  do Período "
                                 "de 01/03/2026 à 31/03/2026 ?\r\rControles Internos: 1\rTítulos a Receber: 2\r"
                                 "Títulos já Recebidos: 1"));
        EXPECT_EQ(contar("CONTROLE_INTERNO"), certa ? "0" : "1");
        EXPECT_EQ(contar("RECEBER"), certa ? "0" : "2");
    }
    // One request in each round and none during the refusals.
    EXPECT_EQ(senhas, 2);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Controle Interno do Periodo de 01/03/2026 à 31/03/2026 Excluído com Sucesso..."));
    // An empty function removes the fixed clock, which would otherwise stay set after this test.
    DefinirRelogioEstacao({});
}

// A title another station holds stops the run on its document: the message
// says how many went and up to which number, where it stopped and why, and
// running it again deletes the rest.
TEST_P(ExclusaoControleInterno, TelaDizOQueFoiExcluidoQuandoParaNoMeio)
{
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); });
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'MALHARIA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 11, 'LOJA AZUL')", {{"E", EmpresaAtual}});
    // All the titles are unsettled, so this test sets no password callback.
    for (int n = 1; n <= 3; ++n) {
        documento(n, "2026-03-10 10:00:00", 11);
        titulo("CI", 11, n, 1, 1, false);
    }
    Tfrmmov_controle_interno_rotina_exclusao t;
    t.show();
    t.btnlimparClick();
    testsupport::ScriptedDialogs dialogos;
    {
        // A second connection plays the other station. Setting VALOR to itself changes no value
        // but holds the title of document 2 until this transaction ends, and the click below
        // happens while it is open.
        db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
        db::Query u(segura, "UPDATE RECEBER SET VALOR = VALOR WHERE EMPRESA = :E AND NUMERO = 2");
        u.setInt("E", EmpresaAtual);
        u.execute();
        dialogos.answerOk().answer(ui::Button::Yes).answerOk();
        t.btnexcluir->click();
        // Gives the title back. Without this the second run would stop on document 2 again.
        segura.rollback();
    }
    // Only the beginning and the end of the message are compared, because the reason between them
    // comes from the failure itself. Document 1 is done and stays deleted; the stop at document 2
    // does not undo it.
    EXPECT_TRUE(dialogos.lastText().startsWith("Foram excluídos 1 Controle(s) Interno(s) e seus títulos (até o Nº 1); "
                                               "a exclusão parou no Nº 2: "))
        << dialogos.lastText().toStdString();
    EXPECT_TRUE(dialogos.lastText().endsWith("O Nº 2 e os seguintes do período não foram excluídos. Execute novamente "
                                             "para excluir os restantes."))
        << dialogos.lastText().toStdString();
    // Document 2 still has its title, so the failed deletion left nothing half done, and document
    // 3 was not reached.
    EXPECT_EQ(contar("CONTROLE_INTERNO"), "2");
    EXPECT_EQ(contar("RECEBER"), "2");
    // The second run finds only documents 2 and 3 and needs the same three answers. It ends with
    // the ordinary success message for the whole period.
    dialogos.answerOk().answer(ui::Button::Yes).answerOk();
    t.btnexcluir->click();
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Controle Interno do Periodo de 01/03/2026 à 31/03/2026 Excluído com Sucesso..."));
    EXPECT_EQ(contar("CONTROLE_INTERNO"), "0");
    EXPECT_EQ(contar("RECEBER"), "0");
    DefinirRelogioEstacao({});
}

// TEST_P only defines the cases; gtest runs them once their fixture is instantiated with
// parameters, so the fixture has to be named here.
KELMARIS_ON_BOTH_ENGINES(ExclusaoControleInterno);
