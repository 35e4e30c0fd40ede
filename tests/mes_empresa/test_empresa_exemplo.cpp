// The command that gives a new user a populated company: the installer
// prepares a folder as scripts/run does, the month's steps fill its company 1,
// and the administrator logs in with the password the command printed. A
// second run, or a folder that holds no installation, changes nothing.
#include "tests/support/mes_empresa/passos_mes.h"

#include "platform/db/query.h"
#include "services/senhas.h"
#include "services/udm.h"
#include "tests/support/arquivos_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace empresa_exemplo_teste {

QString Programa(const char* relativo)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromUtf8(relativo);
}

struct Execucao {
    int codigo = -1;
    QString saida, erro;
};

Execucao Executar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    Execucao r;
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every row of a query on the folder's database, its columns joined by "|".
QStringList Linhas(const QString& pasta, const QString& sql)
{
    db::Database banco;
    banco.attach(QDir(pasta).filePath(QStringLiteral("dados/DADOS.FDB")), CredenciaisBanco(pasta));
    QStringList r;
    {
        db::Transaction tr(banco);
        db::Query q(tr, sql);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList campos;
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << q.field(i).asString().trimmed();
            r << campos.join(QLatin1Char('|'));
        }
        tr.commit();
    }
    banco.detach();
    return r;
}

QStringList Invariantes(const QString& pasta)
{
    db::Database banco;
    banco.attach(QDir(pasta).filePath(QStringLiteral("dados/DADOS.FDB")), CredenciaisBanco(pasta));
    const QStringList r = mes_empresa::ConferirInvariantes(banco, 1);
    banco.detach();
    return r;
}

} // namespace empresa_exemplo_teste

using namespace empresa_exemplo_teste;

// One installation filled once for the suite: the month is what costs.
class EmpresaExemplo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta = new QTemporaryDir;
        const QString p = pasta->path();
        instalacao = Executar(Programa(PROGRAMA_INSTALADOR), {p});
        // The stand-in beside the program, as scripts/empresa-exemplo puts it there for the month.
        QFile::copy(Programa(COMPANHEIRO_DOCUMENTOS), QDir(p).filePath(QStringLiteral("NFe")));
        primeira = Executar(Programa(PROGRAMA_EMPRESA_EXEMPLO), {p});
    }
    static void TearDownTestSuite()
    {
        delete pasta;
        pasta = nullptr;
    }
    static QString caminho() { return pasta->path(); }
    static QString senhaGuardada()
    {
        return Linhas(caminho(), QStringLiteral("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = 1 AND CADASTRO = 1"))
            .value(0);
    }

    static inline QTemporaryDir* pasta = nullptr;
    static inline Execucao instalacao, primeira;
};

TEST_F(EmpresaExemplo, FillsTheNewInstallationWithTheMonthAndPrintsTheAdministratorsPassword)
{
    ASSERT_EQ(instalacao.codigo, 0) << instalacao.erro.toStdString();
    ASSERT_EQ(primeira.codigo, 0) << primeira.erro.toStdString();
    EXPECT_TRUE(Invariantes(caminho()).isEmpty()) << Invariantes(caminho()).join('\n').toStdString();

    // The month as the test of the whole month leaves it: the purchase closed,
    // the stock made and sold, the invoice authorised by the companion, both
    // titles settled by the bank's return, the supplier paid by a cleared cheque.
    EXPECT_EQ(Linhas(caminho(),
                     QStringLiteral(
                         "SELECT (SELECT LIST(STATUS || ':' || NOTA) FROM ENTRADA WHERE EMPRESA = 1) || '|' || (SELECT "
                         "LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM (SELECT CADASTRO, SALDO FROM "
                         "PRODUTO WHERE EMPRESA = 1 ORDER BY CADASTRO)) || '|' || (SELECT LIST(STATUS || ':' || "
                         "CAST(TOTAL AS NUMERIC(15,2))) FROM NOTA WHERE EMPRESA = 1) FROM RDB$DATABASE")),
              QStringList{QStringLiteral("Lançada:4321|100:50.000 200:1.000|NFE Autorizada:1350.00")});
    EXPECT_EQ(Linhas(caminho(), QStringLiteral("SELECT CAST(SALDO AS NUMERIC(15,2)), CAST(VALOR_RECEBIDO AS "
                                               "NUMERIC(15,2)), BOLETO_STATUS FROM RECEBER WHERE EMPRESA = 1 ORDER BY SEQ")),
              (QStringList{QStringLiteral("0|675|Enviado"), QStringLiteral("0|675|Enviado")}));
    EXPECT_EQ(Linhas(caminho(), QStringLiteral("SELECT CADASTRO, CAST(SALDO AS NUMERIC(15,2)) FROM CONTA WHERE EMPRESA "
                                               "= 1 ORDER BY CADASTRO")),
              (QStringList{QStringLiteral("1|-500"), QStringLiteral("2|1347")}));
    EXPECT_EQ(Linhas(caminho(), QStringLiteral("SELECT STATUS FROM CHEQUE_EMITIDO WHERE EMPRESA = 1")),
              QStringList{QStringLiteral("Baixado")});
    // The sales order billed whole once the companion authorised the invoice.
    EXPECT_EQ(Linhas(caminho(), QStringLiteral("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = 1")),
              QStringList{QStringLiteral("Faturado")});

    // What the user finds in the data folder: the boletos sent and the remittance batch.
    QStringList boletos;
    for (QDirIterator it(QDir(caminho()).filePath(QStringLiteral("dados")), {QStringLiteral("*.pdf")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        boletos << it.next();
    EXPECT_EQ(boletos.size(), 2) << boletos.join(' ').toStdString();
    const QRegularExpressionMatch remessa =
        QRegularExpression(QStringLiteral("^  remessa: (.+)$"), QRegularExpression::MultilineOption).match(primeira.saida);
    ASSERT_TRUE(remessa.hasMatch()) << primeira.saida.toStdString();
    EXPECT_TRUE(remessa.captured(1).startsWith(caminho())) << remessa.captured(1).toStdString();
    EXPECT_TRUE(QFileInfo(remessa.captured(1)).isFile()) << remessa.captured(1).toStdString();

    // The printed password opens the administrator's login; only its hash is kept.
    const QRegularExpressionMatch senha =
        QRegularExpression(QStringLiteral("^Senha: (\\S+)$"), QRegularExpression::MultilineOption).match(primeira.saida);
    ASSERT_TRUE(senha.hasMatch()) << primeira.saida.toStdString();
    EXPECT_GE(senha.captured(1).size(), 8);
    EXPECT_TRUE(primeira.saida.contains(QStringLiteral("Usuário: ADMINISTRADOR"))) << primeira.saida.toStdString();
    const QString guardada = senhaGuardada();
    EXPECT_FALSE(guardada.contains(senha.captured(1)));
    EXPECT_EQ(ConferirSenha(senha.captured(1), guardada), ConferenciaSenha::Aceita);
    EXPECT_EQ(ConferirSenha(senha.captured(1) + QStringLiteral("X"), guardada), ConferenciaSenha::Recusada);
}

// Run again on the populated folder it refuses before writing anything: the
// registrations would collide halfway and the password would change.
TEST_F(EmpresaExemplo, ASecondRunOnThePopulatedCompanyChangesNothing)
{
    ASSERT_EQ(primeira.codigo, 0) << primeira.erro.toStdString();
    const QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM PRODUTO) || '|' || (SELECT COUNT(*) FROM NOTA) || "
                                       "'|' || (SELECT COUNT(*) FROM RECEBER) || '|' || (SELECT COUNT(*) FROM PAGAR) "
                                       "FROM RDB$DATABASE");
    const QStringList antes = Linhas(caminho(), sql);
    const QString senha = senhaGuardada();
    const Execucao segunda = Executar(Programa(PROGRAMA_EMPRESA_EXEMPLO), {caminho()});
    EXPECT_EQ(segunda.codigo, 1);
    EXPECT_TRUE(segunda.erro.contains(QStringLiteral("já tem cadastros ou documentos"))) << segunda.erro.toStdString();
    EXPECT_FALSE(segunda.erro.contains(QStringLiteral("parte do mês"))) << segunda.erro.toStdString();
    EXPECT_TRUE(segunda.saida.isEmpty()) << segunda.saida.toStdString();
    EXPECT_EQ(Linhas(caminho(), sql), antes);
    EXPECT_EQ(senhaGuardada(), senha);
}

// A folder without an installation, or no folder at all: refused with the
// reason, and nothing is created in it.
TEST(EmpresaExemploRecusa, AFolderWithoutAnInstallationOrNoFolderIsRefused)
{
    QTemporaryDir vazia;
    const struct {
        QStringList argumentos;
        int codigo;
        QString motivo;
    } casos[] = {
        {{vazia.path()}, 1, QStringLiteral("prepare-a com kelmaris-instalar")},
        {{}, 2, QStringLiteral("uso: empresa_exemplo <pasta>")},
        {{vazia.path(), vazia.path()}, 2, QStringLiteral("uso: empresa_exemplo <pasta>")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao r = Executar(Programa(PROGRAMA_EMPRESA_EXEMPLO), c.argumentos);
        EXPECT_EQ(r.codigo, c.codigo);
        EXPECT_TRUE(r.erro.contains(c.motivo)) << r.erro.toStdString();
        EXPECT_TRUE(QDir(vazia.path()).isEmpty());
    }
}
