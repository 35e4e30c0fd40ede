// Invoices handed to the electronic-document stand-in as the invoice screen
// hands them: the keys and statuses it writes back reach the month's file,
// which the layout validator accepts. The stand-in attaches on its own
// beside the test's connection, so this runs on the server engine.
#include "fiscal_books/tests/fixture_sped.h"
#include "services/inicializacao.h"
#include "services/programas_companheiros.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace {

class SpedCompanheiro : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        ASSERT_TRUE(companheiro.isValid());
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" COMPANHEIRO_DOCUMENTOS),
                                companheiro.filePath(QStringLiteral("NFe"))));
        escrever(ArquivoIni, QStringLiteral("[%1]\nCliente=Sim\nServidor=\nServidor_Linux=%2\nEmpresa=1\n")
                                 .arg(SecaoIni, testsupport::connectionString(engine())));
        const db::Credentials c = testsupport::credentials(engine());
        escrever(ArquivoCredenciaisBanco,
                 QStringLiteral("[%1]\nUsuario=%2\nSenha=%3\n").arg(SecaoCredenciaisBanco, c.user, c.password));
        UsuarioAtual = 5;
    }
    void escrever(const QString& nome, const QString& texto)
    {
        QFile f(companheiro.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        f.write(texto.toUtf8());
    }
    int gerarXml(int numero)
    {
        QProcess p;
        p.setProgram(companheiro.filePath(QStringLiteral("NFe")));
        p.setArguments(ArgumentosProgramaCompanheiro(QStringLiteral("Gerar_XML"), QStringLiteral("1"),
                                                     QString::number(numero), QString()));
        p.start();
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QTemporaryDir companheiro;
};

TEST_P(SpedCompanheiro, ChavesEStatusDoCompanheiroNoArquivo)
{
    Item a;
    for (int numero : {11, 12, 13})
        nota(numero, QDate(2024, 3, 10), QStringLiteral("NFE Pendente"), 0, QStringLiteral("55"), 1, {a});
    executar(QStringLiteral("UPDATE NOTA SET IDENTIFICACAO_XML = NULL, CODIGO_NUMERICO = 4321, FORMA_EMISSAO_NFE = 'Normal' "
                            "WHERE EMPRESA = :E"),
             {{"E", EmpresaAtual}});
    escrever(QStringLiteral("NFe.autorizar"), QString());
    ASSERT_EQ(gerarXml(11), 0);
    ASSERT_EQ(gerarXml(12), 0);
    QFile::remove(companheiro.filePath(QStringLiteral("NFe.autorizar")));
    ASSERT_EQ(gerarXml(13), 0); // generated, not authorised: not in the file
    // The companion's cancellation, as it leaves the row.
    executar(QStringLiteral("UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E AND NUMERO = 12"), {{"E", EmpresaAtual}});

    ASSERT_TRUE(VerificarDadosSpedFiscal(banco, marco()).problemas.isEmpty());
    const ResultadoSpedFiscal r = GerarArquivoSpedFiscal(banco, marco());
    QFile f(r.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const auto achados = validador::ValidarEfdIcmsIpi(b);
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
    const QString chave11 = ler(QStringLiteral("SELECT IDENTIFICACAO_XML FROM NOTA WHERE EMPRESA = :E AND NUMERO = 11"),
                                {{"E", EmpresaAtual}}).left(44);
    const QString chave12 = ler(QStringLiteral("SELECT IDENTIFICACAO_XML FROM NOTA WHERE EMPRESA = :E AND NUMERO = 12"),
                                {{"E", EmpresaAtual}}).left(44);
    EXPECT_TRUE(b.contains(("|C100|1|0|1001|55|00|1|11|" + chave11 + "|10032024|").toLatin1())) << b.toStdString();
    EXPECT_TRUE(b.contains(("|C100|1|0||55|02|1|12|" + chave12 + "|").toLatin1()));
    EXPECT_FALSE(b.contains("|1|13|"));
}

INSTANTIATE_TEST_SUITE_P(Servidor, SpedCompanheiro, ::testing::Values(testsupport::Engine::Server), testsupport::engineName);

} // namespace
