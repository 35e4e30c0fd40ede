// The services' passwords at rest: sealed with the installation's key kept
// outside the database, opened only in memory, and the clear values of older
// databases sealed once.
#include "services/funcoes_arquivo.h"
#include "services/segredos.h"
#include "platform/os/secret_box.h"
#include "tests/support/modulo_teste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A key file of the test's own for the time of one test.
class ChaveDoTeste {
public:
    ChaveDoTeste() : anterior_(qgetenv("KELMARIS_CHAVE_SEGREDOS"))
    {
        caminho = pasta_.filePath(QStringLiteral("kelmaris-segredos.key"));
        qputenv("KELMARIS_CHAVE_SEGREDOS", QFile::encodeName(caminho));
    }
    ~ChaveDoTeste() { qputenv("KELMARIS_CHAVE_SEGREDOS", anterior_); }
    QString caminho;

private:
    QTemporaryDir pasta_;
    QByteArray anterior_;
};

QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroSegredo& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nenhum erro>");
}

} // namespace

TEST(Segredos, SealedWithAKeyFileOnlyItsOwnerReads)
{
    ChaveDoTeste chave;
    ASSERT_FALSE(QFileInfo::exists(chave.caminho));

    const QString selada = CifrarSegredo(QStringLiteral("Senha#Certificado1"));

    // The first password sealed makes the key, closed to others.
    ASSERT_TRUE(QFileInfo::exists(chave.caminho));
    EXPECT_EQ(QFileInfo(chave.caminho).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(os::isSealedText(selada));
    EXPECT_FALSE(selada.contains(QStringLiteral("Senha")));
    EXPECT_LE(selada.size(), os::sealedLength(18));
    EXPECT_EQ(DecifrarSegredo(selada), QStringLiteral("Senha#Certificado1"));
    // Never the same text twice; sealed values and empty ones are kept.
    EXPECT_NE(CifrarSegredo(QStringLiteral("Senha#Certificado1")), selada);
    EXPECT_EQ(CifrarSegredo(selada), selada);
    EXPECT_EQ(CifrarSegredo(QString()), QString());
    // A value stored before the conversion is the password itself.
    EXPECT_EQ(DecifrarSegredo(QStringLiteral("antiga")), QStringLiteral("antiga"));
    EXPECT_EQ(DecifrarSegredoBase64(CodificarBase64(QStringLiteral("ftp#1"))), QStringLiteral("ftp#1"));
    EXPECT_EQ(DecifrarSegredoBase64(CifrarSegredo(QStringLiteral("ftp#1"))), QStringLiteral("ftp#1"));

    // A key others may read is not used, and the user is told how to close it.
    QFile f(chave.caminho);
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    EXPECT_EQ(mensagem([&] { DecifrarSegredo(selada); }),
              QStringLiteral("O arquivo %1 pode ser lido ou alterado por outros usuários deste computador; as senhas "
                             "guardadas no banco de dados não serão abertas assim.\n\nDeixe-o legível somente pelo "
                             "seu dono com o comando:\nchmod 600 \"%1\"")
                  .arg(chave.caminho));
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // Another installation's key opens nothing; a changed value neither.
    {
        ChaveDoTeste outra;
        CifrarSegredo(QStringLiteral("x"));
        EXPECT_TRUE(mensagem([&] { DecifrarSegredo(selada); }).startsWith(QStringLiteral("Uma senha guardada")));
    }
    QString alterada = selada;
    alterada[10] = alterada[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_TRUE(mensagem([&] { DecifrarSegredo(alterada); }).startsWith(QStringLiteral("Uma senha guardada")));

    // A station without the key says where it goes.
    QFile::remove(chave.caminho);
    EXPECT_TRUE(mensagem([&] { DecifrarSegredo(selada); })
                    .startsWith(QStringLiteral("A chave das senhas guardadas no banco de dados não foi encontrada")));
}

class ConversaoSegredos : public TesteComModulo {};

TEST_P(ConversaoSegredos, ADatabaseWithClearPasswordsHoldsNoneAfterwards)
{
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CERTIFICADO_SENHA, EMAIL_SENHA, NFE_FTP_SENHA) "
             "VALUES (:E, 'CONVERSAO', 'cert#1', 'smtp#1', 'ftp#1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, EMAIL_SENHA, INATIVO) "
             "VALUES (:E, 3, 'ANA', 'smtp#ana', '1')",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_FTP) VALUES (1, :S) MATCHING (CADASTRO)",
             {{"S", CodificarBase64(QStringLiteral("atualiza#1"))}});
    struct Coluna {
        const char* sql;
        const char* claro;
    };
    const Coluna colunas[] = {
        {"SELECT CERTIFICADO_SENHA FROM PARSIS WHERE EMPRESA = :E", "cert#1"},
        {"SELECT EMAIL_SENHA FROM PARSIS WHERE EMPRESA = :E", "smtp#1"},
        {"SELECT NFE_FTP_SENHA FROM PARSIS WHERE EMPRESA = :E", "ftp#1"},
        {"SELECT EMAIL_SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 3", "smtp#ana"},
        {"SELECT SENHA_FTP FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1 AND CAST(:E AS INTEGER) IS NOT NULL",
         "atualiza#1"},
    };

    for (int vez = 1; vez <= 2; ++vez) {
        db::Transaction tr(banco);
        const int selados = CifrarSegredosArmazenados(tr);
        tr.commit();
        // Every clear value once; nothing the second time.
        if (vez == 1)
            EXPECT_GE(selados, 5);
        else
            EXPECT_EQ(selados, 0);
        for (const Coluna& c : colunas) {
            SCOPED_TRACE(c.sql);
            const QString armazenado = ler(QString::fromLatin1(c.sql), {{"E", EmpresaAtual}});
            EXPECT_TRUE(os::isSealedText(armazenado)) << armazenado.toStdString();
            EXPECT_EQ(DecifrarSegredo(armazenado), QString::fromLatin1(c.claro));
        }
    }
    // No clear value is left in any row of any company.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PARSIS WHERE (CERTIFICADO_SENHA <> '' AND CERTIFICADO_SENHA NOT LIKE 'ks1:%') "
                  "OR (EMAIL_SENHA <> '' AND EMAIL_SENHA NOT LIKE 'ks1:%') "
                  "OR (NFE_FTP_SENHA <> '' AND NFE_FTP_SENHA NOT LIKE 'ks1:%')"),
              QString("0"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM USUARIO_SISTEMA WHERE EMAIL_SENHA <> '' AND EMAIL_SENHA NOT LIKE 'ks1:%'"),
              QString("0"));
}

KELMARIS_ON_BOTH_ENGINES(ConversaoSegredos);
