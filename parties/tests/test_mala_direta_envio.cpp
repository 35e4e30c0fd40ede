// The direct-mail sender against a local SMTP server: batches and pauses,
// the marks of what the server took, a second send, failures and a stop.
#include "parties/tests/mala_direta_teste.h"
#include "parties/uthread_mov_mala_direta.h"
#include "platform/mail/tests/smtp_test_server.h"
#include "tests/support/scripted_dialogs.h"

#include <QJsonArray>
#include <QJsonObject>

using mailtest::SmtpTestServer;
using testsupport::ScriptedDialogs;

namespace {

const QString SenhaConta = QStringLiteral("Senha#Secreta9");

// The recipients of each message the server took, in order.
QStringList destinatarios(const SmtpTestServer& s)
{
    QStringList r;
    for (const auto& m : s.received())
        r << m.envelope["to"].toArray().toVariantList().first().toString();
    return r;
}

} // namespace

class EnvioMalaDiretaTeste : public TesteMalaDireta {
protected:
    void TearDown() override
    {
        MalaDiretaEmExecucao = false;
        TesteMalaDireta::TearDown();
    }
    // The sender of the mailing with the session as it stands, on its own
    // attachment of the test's engine, the gaps recorded instead of waited.
    std::unique_ptr<TWMinhaThread> iniciar(int numero)
    {
        DadosEnvioMalaDireta d = LerDadosEnvioMalaDireta(numero);
        d.abrirBanco = [this] { return open(); };
        d.dormir = [this](int ms) { intervalos << ms; };
        return std::make_unique<TWMinhaThread>(d);
    }
    // Runs the pass to its end on this thread's events, resuming each pause
    // at once; answers the rows passed at each pause.
    QList<int> concluir(TWMinhaThread& t)
    {
        QList<int> pausas;
        QElapsedTimer relogio;
        relogio.start();
        while (t.EmExecucao() && relogio.elapsed() < 60000) {
            QCoreApplication::processEvents();
            if (t.Suspenso()) {
                pausas << t.Enviados();
                t.Retomar();
                while (t.Suspenso())
                    QThread::msleep(1);
            }
            QThread::msleep(2);
        }
        EXPECT_FALSE(t.EmExecucao());
        t.wait();
        return pausas;
    }
    QList<int> intervalos;
};

TEST_P(EnvioMalaDiretaTeste, BatchesPauseBeforeTheNextRowCountingSkippedRows)
{
    SmtpTestServer servidor(QStringLiteral("jose@exemplo.com.br"), SenhaConta);
    ASSERT_TRUE(servidor.ready());
    contaEmail(servidor.port(), SenhaConta, 2, 5);
    malaDireta(1);
    entrada(1, 1, "a@cliente.com.br");
    entrada(1, 2, "sem arroba");          // passed over, counted
    entrada(1, 3, "b@cliente.com.br", "Sim"); // already sent, counted
    entrada(1, 4, "c@cliente.com.br");
    entrada(1, 5, "d@cliente.com.br;  e@cliente.com.br;  ");

    ScriptedDialogs d;
    auto t = iniciar(1);
    EXPECT_TRUE(MalaDiretaEmExecucao);
    EXPECT_EQ(t->PausaMinutos(), 5);
    // Two rows passed, then the pause comes before the row to send next.
    EXPECT_EQ(concluir(*t), (QList<int>{3}));
    EXPECT_FALSE(MalaDiretaEmExecucao);
    EXPECT_EQ(t->Total(), 5);
    EXPECT_EQ(t->Enviados(), 5);
    EXPECT_EQ(t->Falhas(), 0);
    EXPECT_EQ(intervalos, (QList<int>{2000, 2000, 2000}));
    EXPECT_EQ(destinatarios(servidor), (QStringList{"a@cliente.com.br", "c@cliente.com.br", "d@cliente.com.br"}));
    EXPECT_EQ(servidor.received()[2].envelope["to"].toArray().size(), 2);
    EXPECT_EQ(marcas(1), (QStringList{"1|Sim", "2|Não", "3|Sim", "4|Sim", "5|Sim"}));
    EXPECT_EQ(status(1), "Enviado");
    const QJsonObject m = servidor.received()[0].envelope["parsed"].toObject();
    EXPECT_EQ(m["subject"].toString(), QString("Promoção de dezembro"));
    EXPECT_EQ(m["from"].toString(), QString("Metalúrgica Exemplo <jose@exemplo.com.br>"));
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(EnvioMalaDiretaTeste, BatchZeroNeverPausesAndTheAttachmentArrivesIntact)
{
    SmtpTestServer servidor(QStringLiteral("jose@exemplo.com.br"), SenhaConta);
    ASSERT_TRUE(servidor.ready());
    contaEmail(servidor.port(), SenhaConta, 0, 5);
    const QString anexo = pasta.filePath("catálogo.pdf");
    const QByteArray bytes("%PDF-1.4\n\x00\xff\x80\r\n binário", 24);
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    malaDireta(2, "Fornecedor", anexo);
    for (int i = 1; i <= 4; ++i)
        entrada(2, i, QString("f%1@fornecedor.com.br").arg(i));
    // Read once when the pass starts: a later change of the file goes unseen.
    ScriptedDialogs d;
    auto t = iniciar(2);
    EXPECT_EQ(concluir(*t), QList<int>{});
    ASSERT_EQ(servidor.received().size(), 4);
    for (const auto& r : servidor.received()) {
        const QJsonArray anexos = r.envelope["parsed"].toObject()["attachments"].toArray();
        ASSERT_EQ(anexos.size(), 1);
        EXPECT_EQ(anexos[0].toObject()["name"].toString(), QString("catálogo.pdf"));
        EXPECT_EQ(QByteArray::fromBase64(anexos[0].toObject()["data"].toString().toLatin1()), bytes);
    }
    EXPECT_EQ(status(2), "Enviado");
}

TEST_P(EnvioMalaDiretaTeste, ARefusedRecipientStaysUnsentAndASecondSendMailsOnlyIt)
{
    SmtpTestServer servidor(QStringLiteral("jose@exemplo.com.br"), SenhaConta);
    ASSERT_TRUE(servidor.ready());
    contaEmail(servidor.port(), SenhaConta);
    malaDireta(3);
    entrada(3, 1, "a@cliente.com.br");
    entrada(3, 2, "recusado@cliente.com.br");
    entrada(3, 3, "c@cliente.com.br");

    ScriptedDialogs d;
    d.answerOk();
    auto t = iniciar(3);
    concluir(*t);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.shown()[0].text.startsWith("Erro ao enviar e-mail: ")) << d.shown()[0].text.toStdString();
    EXPECT_EQ(t->Falhas(), 1);
    EXPECT_EQ(marcas(3), (QStringList{"1|Sim", "2|Não", "3|Sim"}));
    EXPECT_EQ(status(3), "Pendente");
    EXPECT_EQ(destinatarios(servidor), (QStringList{"a@cliente.com.br", "c@cliente.com.br"}));
    EXPECT_TRUE(logErros().contains("Erro ao enviar o email: "));

    // The address mended, the next send mails that entry alone.
    executar("UPDATE IT_MALA_DIRETA SET EMAIL = 'b@cliente.com.br' WHERE EMPRESA = :E AND NUMERO = 3 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    auto t2 = iniciar(3);
    concluir(*t2);
    EXPECT_EQ(destinatarios(servidor), (QStringList{"a@cliente.com.br", "c@cliente.com.br", "b@cliente.com.br"}));
    EXPECT_EQ(marcas(3), (QStringList{"1|Sim", "2|Sim", "3|Sim"}));
    EXPECT_EQ(status(3), "Enviado");

    // The password appears in no message and no log line.
    for (const auto& s : d.shown())
        EXPECT_FALSE(s.text.contains(SenhaConta));
    EXPECT_FALSE(logErros().contains(SenhaConta));
}

TEST_P(EnvioMalaDiretaTeste, AnUnreachableServerMarksNothing)
{
    contaEmail(mailtest::freePort(), SenhaConta);
    malaDireta(4, "Representante", QString(), "Enviado");
    entrada(4, 1, "a@representante.com.br");

    ScriptedDialogs d;
    d.answerOk().answerOk();
    auto t = iniciar(4);
    concluir(*t);
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_TRUE(d.shown()[0].text.startsWith("Erro ao se conectar no email: \r\n\r\n"));
    EXPECT_EQ(d.shown()[1].text, "Erro na configuração de email.");
    EXPECT_FALSE(d.shown()[0].text.contains(SenhaConta));
    EXPECT_EQ(marcas(4), (QStringList{"1|Não"}));
    EXPECT_EQ(status(4), "Enviado"); // untouched
    EXPECT_EQ(t->Falhas(), 1);
    EXPECT_FALSE(logErros().contains(SenhaConta));
}

// The pass's own attachment fails before anything is read: nothing was sent,
// and the pass does not count as one without failures.
TEST_P(EnvioMalaDiretaTeste, AnErrorBeforeSendingIsNotASendWithoutFailures)
{
    contaEmail(mailtest::freePort(), SenhaConta);
    malaDireta(6);
    entrada(6, 1, "a@cliente.com.br");

    ScriptedDialogs d;
    d.answerOk();
    DadosEnvioMalaDireta dados = LerDadosEnvioMalaDireta(6);
    dados.abrirBanco = []() -> db::Database { throw std::runtime_error("servidor fora do ar"); };
    auto t = std::make_unique<TWMinhaThread>(dados);
    concluir(*t);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith("Erro na execução do envio da mala direta: ")) << d.lastText().toStdString();
    EXPECT_LT(t->Falhas(), 0);
    EXPECT_EQ(marcas(6), (QStringList{"1|Não"}));
}

TEST_P(EnvioMalaDiretaTeste, AStopKeepsTheMarksAndTheSessionIsReadOnlyAtTheStart)
{
    SmtpTestServer servidor(QStringLiteral("jose@exemplo.com.br"), SenhaConta);
    ASSERT_TRUE(servidor.ready());
    contaEmail(servidor.port(), SenhaConta, 2, 0);
    malaDireta(5);
    for (int i = 1; i <= 4; ++i)
        entrada(5, i, QString("c%1@cliente.com.br").arg(i));

    ScriptedDialogs d;
    const int empresa = EmpresaAtual;
    auto t = iniciar(5);
    // Another company chosen while the pass runs changes nothing of it.
    EmpresaAtual = empresa + 100000;
    QElapsedTimer relogio;
    relogio.start();
    while (!t->Suspenso() && t->EmExecucao() && relogio.elapsed() < 30000)
        QThread::msleep(2);
    ASSERT_TRUE(t->Suspenso());
    t->Parar();
    EmpresaAtual = empresa;
    EXPECT_FALSE(t->EmExecucao());
    EXPECT_FALSE(MalaDiretaEmExecucao);
    EXPECT_EQ(marcas(5), (QStringList{"1|Sim", "2|Sim", "3|Não", "4|Não"}));
    EXPECT_EQ(status(5), "Pendente");
    EXPECT_EQ(t->Falhas(), 2);
    EXPECT_EQ(destinatarios(servidor), (QStringList{"c1@cliente.com.br", "c2@cliente.com.br"}));
}

KELMARIS_ON_BOTH_ENGINES(EnvioMalaDiretaTeste);
