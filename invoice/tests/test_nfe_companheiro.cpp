// The access key of an electronic invoice, and the electronic-document
// stand-in handed a sales invoice: started with the program's command line
// beside the program's settings, it writes status and key into the invoice.
#include "invoice/chave_acesso_nfe.h"
#include "platform/db/query.h"
#include "services/inicializacao.h"
#include "services/programas_companheiros.h"
#include "services/udm.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/modulo_teste.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(ChaveAcessoNfe, CamposDoLeiauteEDigitoModulo11)
{
    // The layout manual's own example key.
    DadosChaveAcessoNfe manual;
    manual.codigoUf = 52;
    manual.emissao = QDate(2006, 4, 15);
    manual.cnpj = QStringLiteral("33.009.911/0025-06");
    manual.modelo = QStringLiteral("55");
    manual.serie = 12;
    manual.numero = 780;
    manual.tipoEmissao = 0;
    manual.codigoNumerico = 26730161;
    EXPECT_EQ(ChaveAcessoNfe(manual), QStringLiteral("52060433009911002506550120000007800267301615"));

    struct Caso {
        const char* nome;
        std::function<void(DadosChaveAcessoNfe&)> mudar;
        QString chave; // empty: no key
    };
    const std::vector<Caso> casos = {
        {"remainder 0 or 1 gives 0", [](DadosChaveAcessoNfe&) {},
         QStringLiteral("42261212345678000195550010000012341123456780")},
        {"blank model is 55", [](DadosChaveAcessoNfe& d) { d.modelo.clear(); },
         QStringLiteral("42261212345678000195550010000012341123456780")},
        {"unknown state", [](DadosChaveAcessoNfe& d) { d.codigoUf = 0; }, {}},
        {"number beyond nine digits", [](DadosChaveAcessoNfe& d) { d.numero = 1000000000; }, {}},
        {"negative numeric code", [](DadosChaveAcessoNfe& d) { d.codigoNumerico = -1; }, {}},
        {"no emission date", [](DadosChaveAcessoNfe& d) { d.emissao = QDate(); }, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DadosChaveAcessoNfe d;
        d.codigoUf = CodigoUfIbge(QStringLiteral("sc"));
        d.emissao = QDate(2026, 12, 13);
        d.cnpj = QStringLiteral("12.345.678/0001-95");
        d.modelo = QStringLiteral("55");
        d.serie = 1;
        d.numero = 1234;
        d.tipoEmissao = TipoEmissaoNfe(QStringLiteral("Normal"));
        d.codigoNumerico = 12345678;
        c.mudar(d);
        EXPECT_EQ(ChaveAcessoNfe(d), c.chave);
    }
    EXPECT_TRUE(ChaveAcessoNfeValida(QStringLiteral("52060433009911002506550120000007800267301615")));
    EXPECT_FALSE(ChaveAcessoNfeValida(QStringLiteral("52060433009911002506550120000007800267301614")));
    EXPECT_EQ(TipoEmissaoNfe(QStringLiteral("SCAN")), 3);
    EXPECT_EQ(TipoEmissaoNfe(QStringLiteral("FSDA")), 5);
}

class NfeCompanheiro : public TesteComModulo {
protected:
    std::unique_ptr<CompanheiroTeste> companheiro;

    void SetUp() override
    {
        TesteComModulo::SetUp();
        companheiro = std::make_unique<CompanheiroTeste>(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine());
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, CNPJ) VALUES (:E, 'SC', '12.345.678/0001-95')",
                 {{"E", EmpresaAtual}});
        for (int numero : {1234, 1235})
            executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, MODELO_DOCUMENTO_FISCAL, "
                     "FORMA_EMISSAO_NFE, CODIGO_NUMERICO) VALUES (:E, 1, :N, 'NFE Pendente', '2026-12-13 10:00:00', "
                     "'55', 'Normal', 12345678)",
                     {{"E", EmpresaAtual}, {"N", numero}});
        UsuarioAtual = 5;
    }
    int gerar(int numero) { return companheiro->gerar(numero); }
    void escrever(const QString& nome, const QString& texto) { companheiro->escrever(nome, texto); }
    QString nota(int numero, const char* coluna)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(NfeCompanheiro, GeraChaveEAutorizaEnquantoOMarcadorExiste)
{
    ASSERT_EQ(gerar(1234), 0);
    EXPECT_EQ(nota(1234, "STATUS"), QStringLiteral("NFE Gerada"));
    const QString chave = nota(1234, "IDENTIFICACAO_XML");
    EXPECT_EQ(chave, QStringLiteral("42261212345678000195550010000012341123456780"));
    EXPECT_TRUE(ChaveAcessoNfeValida(chave));
    EXPECT_EQ(nota(1234, "PROTOCOLO_ENVIO_NFE"), QStringLiteral("<null>"));

    // What it was asked is still recorded.
    QFile log(companheiro->pasta.filePath(QStringLiteral("NFe.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linha = QString::fromUtf8(log.readAll()).trimmed();
    EXPECT_TRUE(linha.startsWith(QStringLiteral("[\"Gerar_XML\",\"%1\",\"1\",\"1234\",\"0\",\"5\"").arg(EmpresaAtual)))
        << linha.toStdString();

    escrever(QStringLiteral("NFe.autorizar"), QString());
    ASSERT_EQ(gerar(1235), 0);
    EXPECT_EQ(nota(1235, "STATUS"), QStringLiteral("NFE Autorizada"));
    EXPECT_TRUE(ChaveAcessoNfeValida(nota(1235, "IDENTIFICACAO_XML")));
    EXPECT_EQ(nota(1235, "LOTE_NFE"), QStringLiteral("1"));
    EXPECT_EQ(nota(1235, "PROTOCOLO_ENVIO_NFE"), QStringLiteral("142260000000001"));

    // An authorised invoice is not generated again.
    EXPECT_EQ(gerar(1235), 4);
    EXPECT_EQ(nota(1235, "STATUS"), QStringLiteral("NFE Autorizada"));
    // A missing invoice changes nothing and says so.
    EXPECT_EQ(gerar(9999), 4);
}

// A company that moves stock only at authorisation: generating moves
// nothing, the authorisation moves the item's quantity, once.
TEST_P(NfeCompanheiro, AuthorisationMovesTheStockTheCompanyHeldForIt)
{
    executar("UPDATE PARSIS SET MOVIMENTAR_EST_AUTORIZA_NOTA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, CONTROLA_ESTOQUE) VALUES (:E, '5102', '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, SALDO) "
             "VALUES (:E, 10, 'PRODUTO', '2', 100)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, NATUREZA_OPERACAO) "
             "VALUES (:E, 1, 1234, 1, 10, 4, '5102')",
             {{"E", EmpresaAtual}});
    const auto saldo = [&] {
        return ler("SELECT CAST(SALDO AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10",
                   {{"E", EmpresaAtual}});
    };
    ASSERT_EQ(gerar(1234), 0);
    EXPECT_EQ(nota(1234, "STATUS"), QStringLiteral("NFE Gerada"));
    EXPECT_EQ(saldo(), "100");
    escrever(QStringLiteral("NFe.autorizar"), QString());
    ASSERT_EQ(gerar(1234), 0);
    EXPECT_EQ(nota(1234, "STATUS"), QStringLiteral("NFE Autorizada"));
    EXPECT_EQ(saldo(), "96");
    EXPECT_EQ(ler("SELECT ESTOQUE_PRODUTO || '/' || CAST(ESTOQUE_QUANTIDADE AS INTEGER) FROM IT_NOTA "
                  "WHERE EMPRESA = :E AND NUMERO = 1234",
                  {{"E", EmpresaAtual}}),
              "10/4");
    EXPECT_EQ(gerar(1234), 4);
    EXPECT_EQ(saldo(), "96");
}

INSTANTIATE_TEST_SUITE_P(Servidor, NfeCompanheiro, ::testing::Values(testsupport::Engine::Server),
                         testsupport::engineName);

} // namespace
