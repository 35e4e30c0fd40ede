// The rules of a transport bill without a screen: what each status allows,
// the freight total and its ICMS, the rate from the nature and the states,
// the nature's direction, the interstate sharing, numbering and the DACTE's
// texts; and the widening of the carried NF-e column on an earlier database.
#include "transport/atualizacao_cte.h"
#include "transport/regras_cte.h"

#include "platform/db/query.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

icms::Natureza natureza(bool incide, bool partilha, bool devolucao = false)
{
    icms::Natureza n;
    n.cadastro = QStringLiteral("6.353");
    n.incideIcms = incide;
    n.geraPartilhaIcms = partilha;
    n.devolucao = devolucao;
    return n;
}

icms::AliquotaEstado estado(double interna, double destino, double consFinal)
{
    icms::AliquotaEstado e;
    e.icmsOrigemEstado = interna;
    e.icmsDestinoEstado = destino;
    e.icmsOrigemEstadoConsFinal = consFinal;
    return e;
}

} // namespace

TEST(RegrasCte, WhatEachStatusAllows)
{
    struct Caso {
        QString status;
        bool editar, excluir, gerar, novaGeracao, imprimir;
    };
    const Caso casos[] = {
        {cte::Pendente, true, true, true, false, false},
        {cte::Gerada, true, false, true, true, false},
        {cte::Enviada, false, false, false, false, false},
        {cte::Autorizada, false, false, false, false, true},
        {cte::Cancelada, false, false, false, false, false},
        {cte::Inutilizada, false, false, false, false, false},
        {cte::InutilizacaoPendente, false, false, false, false, false},
        {QStringLiteral("cte pendente"), false, false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.status));
        const cte::Permissoes p = cte::PermissoesDoStatus(c.status);
        EXPECT_EQ(p.editar, c.editar);
        EXPECT_EQ(p.excluir, c.excluir);
        EXPECT_EQ(p.gerar, c.gerar);
        EXPECT_EQ(p.novaGeracao, c.novaGeracao);
        EXPECT_EQ(p.imprimir, c.imprimir);
    }
    EXPECT_EQ(cte::Status().size(), 7);
}

TEST(RegrasCte, TotalsAndComplement)
{
    // Freight by weight is recorded but never added.
    const ComponentesFreteCte c{100.10, 5.005, 2.5, 0, 1.2, 0.3};
    const TotaisCte com = CalcularTotaisConhecimento(c, true, 12);
    EXPECT_DOUBLE_EQ(com.total, 109.11);
    EXPECT_DOUBLE_EQ(com.baseIcms, 109.11);
    EXPECT_DOUBLE_EQ(com.valorIcms, 13.09);
    const TotaisCte sem = CalcularTotaisConhecimento(c, false, 12);
    EXPECT_DOUBLE_EQ(sem.total, 109.11);
    EXPECT_DOUBLE_EQ(sem.baseIcms, 0);
    EXPECT_DOUBLE_EQ(sem.valorIcms, 0);
    // A complement keeps a typed base; an empty one takes the total as it stands.
    EXPECT_DOUBLE_EQ(BaseIcmsComplemento(250.555, 0), 250.555);
    EXPECT_DOUBLE_EQ(BaseIcmsComplemento(250, 100), 100);
    EXPECT_DOUBLE_EQ(ValorIcmsComplemento(7, 250.5), 17.54);
}

TEST(RegrasCte, RateFromNatureStatesAndLoadingPlace)
{
    const auto sc = estado(17, 12, 17);
    struct Caso {
        const char* nome;
        std::optional<icms::Natureza> natureza;
        const char* tributo;
        const char* carregamento;
        const char* remetente;
        const char* destinatario;
        double aliquota;
        bool aviso;
    };
    const Caso casos[] = {
        {"no ICMS on the nature", natureza(false, true), "000", "", "SP", "BA", 0, false},
        {"no nature", std::nullopt, "000", "", "SP", "BA", 0, false},
        {"south to north-east", natureza(true, true), "000", "", "SP", "BA", 7, false},
        {"between southern states", natureza(true, true), "000", "", "SP", "SC", 12, false},
        {"imported goods' code", natureza(true, true), "100", "", "SP", "BA", 4, false},
        {"exempt code", natureza(true, true), "040", "", "SP", "BA", 0, true},
        {"abroad", natureza(true, true), "000", "", "SP", "EX", 0, true},
        {"nature without sharing", natureza(true, false), "000", "", "SP", "BA", 0, true},
        {"return travels back", natureza(true, true, true), "000", "", "BA", "SP", 7, false},
        {"same state: the state's rate", natureza(true, true), "000", "", "SC", "SC", 17, false},
        {"loaded in the consignee's state", natureza(true, true), "000", "SC", "SP", "SC", 17, false},
        {"loaded elsewhere", natureza(true, true), "000", "SP", "SC", "SC", 12, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString origem =
            OrigemConhecimento(QString::fromLatin1(c.carregamento), QString::fromLatin1(c.remetente));
        const AliquotaCte a = AliquotaIcmsConhecimento(c.natureza, QString::fromLatin1(c.tributo), origem,
                                                       QString::fromLatin1(c.destinatario), sc);
        EXPECT_DOUBLE_EQ(a.aliquota, c.aliquota);
        EXPECT_EQ(a.icmsDevidoSemAliquota, c.aviso);
    }
}

TEST(RegrasCte, NatureDirection)
{
    const QString fora = QStringLiteral("O Cliente ACME está cadastrado fora do estado \rImpossível utilizar a "
                                        "Natureza de Operação 5.353");
    EXPECT_EQ(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("5.353"), QStringLiteral("ACME"), "BA", "SP"), fora);
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("6.353"), QStringLiteral("ACME"), "BA", "SP").isEmpty());
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("5.353"), QStringLiteral("ACME"), "SP", "SP").isEmpty());
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("6.353"), QStringLiteral("ACME"), "SP", "SP")
                    .contains("cadastrado dentro do estado"));
    // The loading state is the origin: loaded in the consignee's state, the transport stays inside it.
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Normal, QStringLiteral("5.353"), QStringLiteral("ACME"), "BA",
                                           OrigemConhecimento("BA", "SP"))
                    .isEmpty());
    // An annulment takes either direction.
    EXPECT_TRUE(ConferirDirecaoNaturezaCte(cte::Anulacao, QStringLiteral("5.353"), QStringLiteral("ACME"), "BA", "SP").isEmpty());
}

TEST(RegrasCte, InterstateSharing)
{
    const auto ba = estado(18, 12, 18);
    const auto n = natureza(true, true);
    const QString nc = icms::NaoContribuinte;
    // A non-contributor payer in another state, 2018: 80 % to the destination.
    PartilhaCte p = CalcularPartilhaConhecimento("SP", "BA", nc, n, 2018, 1000, 7, ba);
    EXPECT_DOUBLE_EQ(p.percentual, 80);
    EXPECT_DOUBLE_EQ(p.baseDestino, 1000);
    EXPECT_DOUBLE_EQ(p.aliquotaFcp, 0);
    EXPECT_DOUBLE_EQ(p.valorFcp, 0);
    EXPECT_DOUBLE_EQ(p.aliquotaDestino, 18);
    EXPECT_DOUBLE_EQ(p.aliquotaInterestadual, 7);
    EXPECT_DOUBLE_EQ(p.valorOrigem, 22);   // (18 - 7) × 1000 / 100 × 20 %
    EXPECT_DOUBLE_EQ(p.valorDestino, 88);  // ... × 80 %
    // Every year from 2019 on gives it all to the destination.
    EXPECT_DOUBLE_EQ(CalcularPartilhaConhecimento("SP", "BA", nc, n, 2024, 1000, 7, ba).valorDestino, 110);
    // A destination without a final-consumer rate: its rate stays 0.
    const auto semConsumidor = estado(18, 12, 0);
    p = CalcularPartilhaConhecimento("SP", "SC", nc, n, 2024, 500, 12, semConsumidor);
    EXPECT_DOUBLE_EQ(p.aliquotaDestino, 0);
    EXPECT_DOUBLE_EQ(p.aliquotaInterestadual, 12);
    // Negative shares are kept as computed.
    EXPECT_DOUBLE_EQ(p.valorDestino, -60);
    // No sharing: a contributor or exempt payer, the same state (loaded
    // there), abroad, a nature that does not share.
    for (const auto& [o, d, ie, nat] :
         {std::tuple{"SP", "BA", icms::Contribuinte, n}, std::tuple{"SP", "BA", icms::Isento, n},
          std::tuple{"BA", "BA", nc, n}, std::tuple{"SP", "EX", nc, n}, std::tuple{"SP", "BA", nc, natureza(true, false)}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(o, d, ie).toStdString());
        const PartilhaCte z = CalcularPartilhaConhecimento(o, d, ie, nat, 2024, 1000, 7, ba);
        for (double v : {z.percentual, z.aliquotaDestino, z.aliquotaFcp, z.aliquotaInterestadual, z.baseDestino,
                         z.valorFcp, z.valorOrigem, z.valorDestino})
            EXPECT_DOUBLE_EQ(v, 0);
    }
}

TEST(RegrasCte, NumberingAndDacteTexts)
{
    EXPECT_EQ(ProximoNumeroConhecimento(std::nullopt), 1);
    EXPECT_EQ(ProximoNumeroConhecimento(0), 1);
    EXPECT_EQ(ProximoNumeroConhecimento(41), 42);
    EXPECT_EQ(NumeroDacte(1234), "000.001.234");
    EXPECT_EQ(NumeroDacte(123456789), "123.456.789");
    const QString chave = QStringLiteral("42240312345678000190570010000012341000012345");
    EXPECT_EQ(ChaveAcessoDacte(chave), "4224 0312 3456 7800 0190 5700 1000 0012 3410 0001 2345");
    EXPECT_EQ(ChaveAcessoDacte(ChaveAcessoDacte(chave)), ChaveAcessoDacte(chave));
    EXPECT_TRUE(ChaveAcessoDacte(QString()).isEmpty());
}

// The layout completion is the engine's own work: one engine shows it.
TEST(AtualizacaoCte, CarriedNfeColumnWidenedOnADatabaseThatKeptIt)
{
    const QDir pasta(qEnvironmentVariable("KELMARIS_SOURCE_DIR") + QStringLiteral("/maintenance/tests/dados/esquema_anterior"));
    std::vector<db::Script> scripts;
    for (const QString& arquivo : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(arquivo));
        if (f.open(QIODevice::ReadOnly))
            scripts.push_back({arquivo, QString::fromUtf8(f.readAll())});
    }
    ASSERT_FALSE(scripts.empty());
    db::Database anterior = testsupport::modelCopy(
        testsupport::Engine::Embedded, QStringLiteral("scripts_") + testsupport::scriptsFingerprint(scripts),
        QStringLiteral("cte_anterior_%1.fdb").arg(QCoreApplication::applicationPid()),
        [&](const QString& caminho) { db::createDatabase(caminho, testsupport::embeddedCredentials(), scripts).detach(); });
    const auto sql = [&](const QString& texto) {
        db::Transaction tr(anterior);
        db::Query q(tr, texto);
        q.execute();
        tr.commit();
    };
    const auto valor = [&](const QString& texto) {
        db::Transaction tr(anterior);
        db::Query q(tr, texto);
        q.open();
        const QString v = q.isEmpty() || q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString().trimmed();
        tr.commit();
        return v;
    };
    sql("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (1, 'EMPRESA 1')");
    // The carried documents as the layout before kept them, one key stored.
    sql("CREATE TABLE IT_CONHECIMENTO_TRANSPORTE (EMPRESA INTEGER NOT NULL, SERIE INTEGER NOT NULL, NUMERO INTEGER "
        "NOT NULL, SEQ INTEGER NOT NULL, ARQUIVO_XML_NFE VARCHAR(44), CONSTRAINT PK_IT_CONHECIMENTO_TRANSPORTE "
        "PRIMARY KEY (EMPRESA, SERIE, NUMERO, SEQ))");
    sql("CREATE INDEX IDXARQ_XML_IT_CONHEC_TRANSP ON IT_CONHECIMENTO_TRANSPORTE (ARQUIVO_XML_NFE)");
    sql("INSERT INTO IT_CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, SEQ, ARQUIVO_XML_NFE) VALUES (1, 1, 1, 1, "
        "'42240312345678000190550010000012341000012345')");
    RegistrarAtualizacaoCte();
    {
        QTemporaryDir log;
        AtualizacaoEsquema motor(anterior, std::make_shared<LogAtualizacao>(log.path(), QDateTime::currentDateTime()),
                                 QStringLiteral("ESTACAO_TESTE"), 1);
        motor.Executar();
    }
    const QString largura = "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                            "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
                            "'IT_CONHECIMENTO_TRANSPORTE' AND RF.RDB$FIELD_NAME = 'ARQUIVO_XML_NFE'";
    EXPECT_EQ(valor(largura), "48");
    EXPECT_EQ(valor("SELECT ARQUIVO_XML_NFE FROM IT_CONHECIMENTO_TRANSPORTE"),
              "42240312345678000190550010000012341000012345");
    // An imported invoice's 48-character name now fits, and the new columns came with the layout.
    sql("INSERT INTO IT_CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, SEQ, ARQUIVO_XML_NFE, NUMERO_NOTA_FISCAL) "
        "VALUES (1, 1, 1, 2, '42240312345678000190550010000012341000012345-nfe', 7)");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CONHECIMENTO_TRANSPORTE' "
                    "AND RDB$FIELD_NAME IN ('FRETE_VALOR', 'NOME_DESTINATARIO', 'PROTOCOLO_ENVIO_CTE')"),
              "3");
    anterior.drop();
}
