#include "platform/mail/desktop_mail.h"
#include "platform/mail/message.h"
#include "platform/mail/smtp_client.h"
#include "platform/mail/tests/smtp_test_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>
#include <QJsonArray>
#include <QTemporaryDir>

using mailtest::SmtpTestServer;

namespace {

QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += static_cast<char>(i);
    return b.repeated(5);
}

mail::Message sampleMessage()
{
    mail::Message m;
    m.from = {QStringLiteral("Vendas Ação"), QStringLiteral("vendas@exemplo.com.br")};
    m.to = mail::parseAddressList(QStringLiteral("cliente@exemplo.com; \"Silva, João\" <joao@exemplo.com>"));
    m.subject = QStringLiteral("Pedido nº 123 – confirmação de entrega com acentuação: çãõéíú, longo o bastante");
    m.body = QStringLiteral("Prezado cliente,\nsegue o pedido.\r\n.\nAtenciosamente");
    m.date = QDateTime(QDate(2024, 3, 5), QTime(14, 30), QTimeZone(-3 * 3600));
    m.attachments << mail::Attachment{QStringLiteral("relatório de vendas.bin"), allBytes()};
    return m;
}

mail::SmtpSettings local(int port)
{
    mail::SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.timeoutMs = 5000;
    return s;
}

} // namespace

TEST(MailAddresses, ListsSplitOnCommasAndSemicolonsOutsideQuotes)
{
    const auto list = mail::parseAddressList(
        QStringLiteral(" a@x.com ;; \"Silva, João\" <joao@y.com>, Maria <maria@z.com.br>;"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].address, QString("a@x.com"));
    EXPECT_TRUE(list[0].name.isEmpty());
    EXPECT_EQ(list[1].name, QString("Silva, João"));
    EXPECT_EQ(list[1].address, QString("joao@y.com"));
    EXPECT_EQ(list[2].name, QString("Maria"));
    EXPECT_EQ(list[2].address, QString("maria@z.com.br"));
    EXPECT_TRUE(mail::parseAddressList(QStringLiteral(" ; , ")).isEmpty());
}

TEST(MailAddresses, RefusesWhatIsNotOneMailbox)
{
    const char* bad[] = {"semarroba.com", "@x.com", "a@", "a@b@c", "a b@x.com", "-oProxy=x@y.com",
                         "a@x.com\r\nBcc: espiao@z.com", "a<b>@x.com"};
    for (const char* b : bad)
        EXPECT_THROW(mail::checkAddress(QString::fromUtf8(b)), mail::Error) << b;
}

TEST(MailMessage, HeadersStayOnTheirLinesAndNonAsciiIsEncoded)
{
    EXPECT_EQ(mail::encodeHeaderText(QStringLiteral("Teste simples")), QByteArray("Teste simples"));
    // A line break in a subject cannot start a header of its own.
    EXPECT_EQ(mail::encodeHeaderText(QStringLiteral("Oi\r\nBcc: x@y.com")), QByteArray("Oi Bcc: x@y.com"));
    const QByteArray encoded = mail::encodeHeaderText(QStringLiteral("Ação"));
    EXPECT_EQ(encoded, "=?UTF-8?B?" + QStringLiteral("Ação").toUtf8().toBase64() + "?=");
    const QByteArray longOne = mail::encodeHeaderText(QString(40, QChar(0x00E7)));
    for (const QByteArray& word : longOne.split('\n'))
        EXPECT_LE(word.trimmed().size(), 75);

    EXPECT_EQ(mail::formatAddress({QStringLiteral("Ana \"A\" Souza"), QStringLiteral("ana@x.com")}),
              QByteArray("\"Ana \\\"A\\\" Souza\" <ana@x.com>"));
    EXPECT_EQ(mail::formatAddress({QString(), QStringLiteral("ana@x.com")}), QByteArray("ana@x.com"));
}

TEST(MailMessage, BuiltWithFixedBoundaryHasTheExpectedStructure)
{
    mail::Message m;
    m.from = {QString(), QStringLiteral("a@x.com")};
    m.to = {{QString(), QStringLiteral("b@y.com")}};
    m.subject = QStringLiteral("Oi");
    m.body = QStringLiteral("linha 1\nlinha 2");
    m.date = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone(0));
    m.attachments << mail::Attachment{QStringLiteral("a.txt"), QByteArray("abc")};
    const QByteArray built = mail::buildMessage(m, "LIMITE", "id@x.com");
    const QByteArray expected = "Date: Tue, 02 Jan 2024 03:04:05 +0000\r\n"
                                "From: a@x.com\r\n"
                                "To: b@y.com\r\n"
                                "Subject: Oi\r\n"
                                "Message-ID: <id@x.com>\r\n"
                                "MIME-Version: 1.0\r\n"
                                "Content-Type: multipart/mixed; boundary=\"LIMITE\"\r\n"
                                "\r\n"
                                "--LIMITE\r\n"
                                "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n"
                                "\r\n" +
                                QByteArray("linha 1\r\nlinha 2").toBase64() +
                                "\r\n"
                                "--LIMITE\r\n"
                                "Content-Type: application/octet-stream\r\n"
                                "Content-Transfer-Encoding: base64\r\n"
                                "Content-Disposition: attachment; filename=\"a.txt\"\r\n"
                                "\r\n"
                                "YWJj\r\n"
                                "--LIMITE--\r\n";
    EXPECT_EQ(built, expected);
    m.to.clear();
    EXPECT_THROW(mail::buildMessage(m), mail::Error);
}

TEST(SmtpClient, SendsMessageThatArrivesIntact)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.ready());
    mail::SmtpClient client;
    client.setSettings(local(server.port()));
    client.connect();
    EXPECT_TRUE(client.isConnected());
    const mail::Message m = sampleMessage();
    client.send(m);
    // The same connection carries a second message.
    mail::Message second = m;
    second.attachments.clear();
    second.subject = QStringLiteral("Segundo");
    client.send(second);
    client.disconnect();

    const auto received = server.received();
    ASSERT_EQ(received.size(), 2);
    const QJsonObject env = received[0].envelope;
    EXPECT_EQ(env["from"].toString(), QString("vendas@exemplo.com.br"));
    EXPECT_EQ(env["to"].toArray().toVariantList(),
              QVariantList({QString("cliente@exemplo.com"), QString("joao@exemplo.com")}));
    const QJsonObject parsed = env["parsed"].toObject();
    EXPECT_EQ(parsed["defects"].toInt(), 0);
    EXPECT_EQ(parsed["subject"].toString(), m.subject);
    EXPECT_EQ(parsed["from"].toString(), QString("Vendas Ação <vendas@exemplo.com.br>"));
    EXPECT_EQ(parsed["to"].toString(), QString("cliente@exemplo.com, \"Silva, João\" <joao@exemplo.com>"));
    EXPECT_EQ(parsed["date"].toString(), QString("Tue, 05 Mar 2024 14:30:00 -0300"));
    EXPECT_EQ(parsed["body"].toString(), QString("Prezado cliente,\r\nsegue o pedido.\r\n.\r\nAtenciosamente"));
    const QJsonArray attachments = parsed["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].toObject()["name"].toString(), QString("relatório de vendas.bin"));
    EXPECT_EQ(QByteArray::fromBase64(attachments[0].toObject()["data"].toString().toLatin1()), allBytes());
    EXPECT_EQ(received[1].envelope["parsed"].toObject()["subject"].toString(), QString("Segundo"));
}

// An address with letters beyond ASCII goes in UTF-8, in the envelope (with
// SMTPUTF8) and in the headers, and arrives as typed.
TEST(SmtpClient, AddressWithAccentsArrivesAsTyped)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.ready());
    mail::SmtpClient client;
    client.setSettings(local(server.port()));
    mail::Message m;
    m.from = {QStringLiteral("Expedição"), QStringLiteral("expedição@exemplo.com.br")};
    m.to = mail::parseAddressList(QStringLiteral("João <joão@empresa.com.br>; compras@exemplo.com"));
    m.subject = QStringLiteral("Pedido");
    m.body = QStringLiteral("Segue.");
    client.send(m);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject env = received[0].envelope;
    EXPECT_EQ(env["from"].toString(), QStringLiteral("expedição@exemplo.com.br"));
    EXPECT_EQ(env["to"].toArray().toVariantList(),
              QVariantList({QStringLiteral("joão@empresa.com.br"), QStringLiteral("compras@exemplo.com")}));
    EXPECT_TRUE(env["smtputf8"].toBool());
    const QJsonObject parsed = env["parsed"].toObject();
    EXPECT_EQ(parsed["defects"].toInt(), 0);
    EXPECT_EQ(parsed["from"].toString(), QStringLiteral("Expedição <expedição@exemplo.com.br>"));
    EXPECT_EQ(parsed["to"].toString(), QStringLiteral("João <joão@empresa.com.br>, compras@exemplo.com"));
}

TEST(SmtpClient, LogsInAndRefusedLoginFailsWithoutShowingThePassword)
{
    SmtpTestServer server(QStringLiteral("conta@exemplo.com"), QStringLiteral("s3nh@Certa"));
    ASSERT_TRUE(server.ready());
    mail::SmtpSettings s = local(server.port());
    s.authenticate = true;
    s.userName = QStringLiteral("conta@exemplo.com");
    s.password = QStringLiteral("Errada#Secreta");

    mail::SmtpClient client;
    client.setSettings(s);
    try {
        client.connect();
        FAIL() << "login accepted with a wrong password";
    } catch (const mail::Error& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("Errada#Secreta")));
    }
    EXPECT_FALSE(client.isConnected());
    EXPECT_THROW(client.send(sampleMessage()), mail::Error);
    EXPECT_TRUE(server.received().isEmpty());

    s.password = QStringLiteral("s3nh@Certa");
    client.setSettings(s);
    client.connect();
    client.send(sampleMessage());
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].envelope["login"].toString(), QString("conta@exemplo.com"));
}

TEST(SmtpClient, UnreachableServerAndRefusedEncryptionFail)
{
    mail::SmtpClient client;
    client.setSettings(local(mailtest::freePort()));
    EXPECT_THROW(client.connect(), mail::Error);
    EXPECT_FALSE(client.isConnected());

    // A server without STARTTLS is not used in clear when encryption is asked for.
    SmtpTestServer server;
    ASSERT_TRUE(server.ready());
    mail::SmtpSettings s = local(server.port());
    s.tls = true;
    client.setSettings(s);
    EXPECT_THROW(client.connect(), mail::Error);
    EXPECT_THROW(client.send(sampleMessage()), mail::Error);
    EXPECT_TRUE(server.received().isEmpty());

    s.host = QStringLiteral("127.0.0.1/caminho?x");
    client.setSettings(s);
    EXPECT_THROW(client.connect(), mail::Error);
}

class DesktopMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        record = folder.filePath(QStringLiteral("args.txt"));
        stub = folder.filePath(QStringLiteral("mail-stub"));
        writeStub(0);
        mail::setDesktopMailProgram(stub);
    }
    void TearDown() override { mail::setDesktopMailProgram(QString()); }
    void writeStub(int exitCode)
    {
        QFile f(stub);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.toUtf8() + "'; done\nexit " +
                QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList recorded()
    {
        QFile f(record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QTemporaryDir folder;
    QString record;
    QString stub;
};

TEST_F(DesktopMail, HandsTheDraftOverAsSeparateArguments)
{
    mail::DesktopDraft d;
    d.to = {QStringLiteral("a@x.com")};
    d.cc = {QStringLiteral("b@y.com"), QStringLiteral("c@z.com")};
    d.subject = QStringLiteral("Orçamento; $(rm -rf ~)");
    d.body = QStringLiteral("Olá");
    d.attachments = {folder.filePath(QStringLiteral("orçamento 1.pdf"))};
    mail::handOverToMailClient(d);
    EXPECT_EQ(recorded(), QStringList({"--utf8", "--cc", "b@y.com", "--cc", "c@z.com", "--subject",
                                       "Orçamento; $(rm -rf ~)", "--body", "Olá", "--attach",
                                       folder.filePath("orçamento 1.pdf"), "a@x.com"}));

    d.to = {QStringLiteral("--help")};
    EXPECT_THROW(mail::handOverToMailClient(d), mail::Error);
}

TEST_F(DesktopMail, FailureOrMissingProgramIsAnError)
{
    writeStub(4);
    mail::DesktopDraft d;
    d.to = {QStringLiteral("a@x.com")};
    EXPECT_THROW(mail::handOverToMailClient(d), mail::Error);
    mail::setDesktopMailProgram(folder.filePath(QStringLiteral("nao-existe")));
    EXPECT_THROW(mail::handOverToMailClient(d), mail::Error);
}
