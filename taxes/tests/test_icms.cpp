// ICMS rules: the pure rules as tables of cases, and the database-backed
// functions the screens call, on both engines.
#include "tests/support/modulo_teste.h"
#include "services/globais.h"
#include "taxes/leitura_icms.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using icms::AliquotaEstado;
using icms::Cliente;
using icms::Empresa;
using icms::Natureza;
using testsupport::DatabaseTest;
using testsupport::ScriptedDialogs;

namespace {

const QString NaoContribuinte = QStringLiteral("NÃO CONTRIBUINTE");

// A state row whose rates are all different, so a wrong column shows.
AliquotaEstado linhaEstado()
{
    AliquotaEstado a;
    a.icmsOrigemEstado = 17;
    a.icmsDestinoEstado = 12;
    a.icmsOrigemEstadoConsFinal = 17.5;
    a.icmsDestinoEstadoConsFinal = 7;
    a.aliquotaDiferenciada = 0;
    a.icmsOrigConsFinalConv5291 = 0;
    a.aliquotaFcp = 2;
    return a;
}

Natureza natureza(bool partilha = true, bool devolucao = false)
{
    Natureza n;
    n.cadastro = QStringLiteral("6.102.01");
    n.geraPartilhaIcms = partilha;
    n.devolucao = devolucao;
    n.incideIcms = true;
    return n;
}

// ---- item rate --------------------------------------------------------------

struct CasoAliquota {
    const char* nome;
    QString estadoEmpresa;
    bool simplesNacional;
    QString estadoCliente;
    QString enquadramento;
    QString tipoIe;
    bool excecao12;
    QString codigoNatureza;
    bool consumidorFinal;
    bool diferenciada;
    int tratamento;
    AliquotaEstado estado;
    bool temLinhaEstado;
    double esperado;
};

AliquotaEstado com(double origem, double destino, double diferenciada = 0)
{
    AliquotaEstado a = linhaEstado();
    a.icmsOrigemEstado = origem;
    a.icmsDestinoEstado = destino;
    a.aliquotaDiferenciada = diferenciada;
    return a;
}

class AliquotaIcms : public ::testing::TestWithParam<CasoAliquota> {};

TEST_P(AliquotaIcms, Caso)
{
    const CasoAliquota& c = GetParam();
    Empresa empresa{c.estadoEmpresa, c.simplesNacional, 0};
    Cliente cliente{c.estadoCliente, c.enquadramento, c.tipoIe};
    Natureza n = natureza();
    n.excecaoAliquota12Sc = c.excecao12;
    const auto linha = c.temLinhaEstado ? std::optional<AliquotaEstado>(c.estado) : std::nullopt;
    const auto r = icms::aliquotaIcms(empresa, cliente, n, linha, c.codigoNatureza, c.consumidorFinal, c.diferenciada,
                                      c.tratamento);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(*r, c.esperado);
}

const QString SC = QStringLiteral("SC");
const QString SP = QStringLiteral("SP");
const QString PR = QStringLiteral("PR");
const QString EX = QStringLiteral("EX");
const QString Contrib = QStringLiteral("CONTRIBUINTE");
const QString Venda = QStringLiteral("5.102.01");

INSTANTIATE_TEST_SUITE_P(
    Regras, AliquotaIcms,
    ::testing::Values(
        CasoAliquota{"ContribuinteEmSCCai17Para12", SC, false, SC, "", Contrib, false, Venda, false, false, 0,
                     com(17, 12), true, 12},
        // A rate read back as 16.9999999 is still the 17 % rate.
        CasoAliquota{"DezessetePorArredondamentoTambemCai", SC, false, SC, "", Contrib, false, Venda, false, false, 0,
                     com(16.99999999, 12), true, 12},
        CasoAliquota{"NaturezaDeExcecaoMantem17", SC, false, SC, "", Contrib, true, Venda, false, false, 0,
                     com(17, 12), true, 17},
        CasoAliquota{"ConsumidorFinalNaoCai", SC, false, SC, "", Contrib, false, Venda, true, false, 0,
                     [] { auto a = com(17, 12); a.icmsOrigemEstadoConsFinal = 17; return a; }(), true, 17},
        CasoAliquota{"NaoContribuinteNaoCai", SC, false, SC, "", "NÃO CONTRIBUINTE", false, Venda, false, false, 0,
                     com(17, 12), true, 17},
        CasoAliquota{"EmpresaForaDeSCNaoCai", PR, false, PR, "", Contrib, false, Venda, false, false, 0,
                     com(17, 12), true, 17},
        CasoAliquota{"ExteriorComNatureza3Cai", SC, false, EX, "", Contrib, false, "3.102.01", false, false, 0,
                     com(0, 17), true, 12},
        CasoAliquota{"ExteriorComNatureza7Mantem", SC, false, EX, "", Contrib, false, "7.102.01", false, false, 0,
                     com(0, 17), true, 17},
        CasoAliquota{"InterestadualUsaDestino", SC, false, SP, "", Contrib, false, Venda, false, false, 0,
                     com(18, 12), true, 12},
        CasoAliquota{"InterestadualConsumidorFinalUsaDestinoConsFinal", SC, false, SP, "", "NÃO CONTRIBUINTE",
                     false, Venda, true, false, 0, com(18, 12), true, 7},
        CasoAliquota{"MesmoEstadoConsumidorFinalUsaOrigemConsFinal", SP, false, SP, "", Contrib, false, Venda, true,
                     false, 0, com(18, 12), true, 17.5},
        CasoAliquota{"SimplesNacionalParaSimplesFederalDaZero", SC, true, SP, "Simples Federal", Contrib, false, Venda,
                     false, false, 0, com(18, 12), true, 0},
        CasoAliquota{"SimplesFederalSoValeParaEmpresaDoSimples", SC, false, SP, "Simples Federal", Contrib, false,
                     Venda, false, false, 0, com(18, 12), true, 12},
        CasoAliquota{"AliquotaDiferenciadaDoProduto", SC, false, SP, "", Contrib, false, Venda, false, true, 0,
                     com(18, 12, 4), true, 4},
        CasoAliquota{"DiferenciadaZeroSegueARegraNormal", SC, false, SP, "", Contrib, false, Venda, false, true, 0,
                     com(18, 12, 0), true, 12},
        CasoAliquota{"SemLinhaDoEstadoDaZero", SC, false, "GO", "", Contrib, false, Venda, false, false, 0, {}, false,
                     0},
        CasoAliquota{"TratamentoEspecifico1DaDoze", SC, false, SP, "", Contrib, false, Venda, false, false, 1,
                     com(18, 4), true, 12}),
    [](const ::testing::TestParamInfo<CasoAliquota>& i) { return std::string(i.param.nome); });

TEST(AliquotaIcmsSemCliente, NaoViraZero)
{
    // Even with the specific treatment that would force 12: no customer, no rate.
    const auto r = icms::aliquotaIcms(Empresa{SC, false, 0}, std::nullopt, natureza(), linhaEstado(), Venda, false,
                                      false, 1);
    EXPECT_FALSE(r.has_value());
}

// ---- interstate rate ---------------------------------------------------------

struct CasoInterestadual {
    const char* nome;
    QString cst;
    QString origem;
    QString destino;
    bool partilha;
    bool devolucao;
    bool importadoSemSimilar;
    double esperado;
};

class AliquotaInterestadual : public ::testing::TestWithParam<CasoInterestadual> {};

TEST_P(AliquotaInterestadual, Caso)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadual(c.cst, c.origem, c.destino, natureza(c.partilha, c.devolucao),
                                                 c.importadoSemSimilar),
                     c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Regras, AliquotaInterestadual,
    ::testing::Values(CasoInterestadual{"NacionalSPParaBA", "000", "SP", "BA", true, false, false, 7},
                      CasoInterestadual{"NacionalSPParaMG", "000", "SP", "MG", true, false, false, 12},
                      CasoInterestadual{"NacionalBAParaSP", "000", "BA", "SP", true, false, false, 12},
                      CasoInterestadual{"Origem1Da4", "100", "SP", "BA", true, false, false, 4},
                      CasoInterestadual{"Origem8Da4", "800", "SP", "MG", true, false, false, 4},
                      CasoInterestadual{"Origem3Da4", "300", "SP", "MG", true, false, false, 4},
                      CasoInterestadual{"Origem4SegueSeteOuDoze", "400", "SP", "BA", true, false, false, 7},
                      CasoInterestadual{"Origem6SegueSeteOuDoze", "600", "SP", "MG", true, false, false, 12},
                      CasoInterestadual{"Origem7SegueSeteOuDoze", "700", "SP", "BA", true, false, false, 7},
                      CasoInterestadual{"Origem5SegueSeteOuDoze", "500", "SP", "BA", true, false, false, 7},
                      CasoInterestadual{"ImportadoSemSimilarSegueSeteOuDoze", "100", "SP", "BA", true, false, true, 7},
                      CasoInterestadual{"DevolucaoDeBAParaSPVale7", "000", "BA", "SP", true, true, false, 7},
                      CasoInterestadual{"Situacao40DaZero", "040", "SP", "BA", true, false, false, 0},
                      CasoInterestadual{"Situacao41DaZero", "041", "SP", "BA", true, false, false, 0},
                      CasoInterestadual{"MesmoEstadoDaZero", "000", "SP", "SP", true, false, false, 0},
                      CasoInterestadual{"ExteriorDaZero", "000", "SP", "EX", true, false, false, 0},
                      CasoInterestadual{"NaturezaSemPartilhaDaZero", "000", "SP", "BA", false, false, false, 0}),
    [](const ::testing::TestParamInfo<CasoInterestadual>& i) { return std::string(i.param.nome); });

TEST(AliquotaInterestadualSemNatureza, DaZero)
{
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadual("000", "SP", "BA", std::nullopt, false), 0);
}

TEST(OrigemImportada, DigitosDeImportacao)
{
    for (const char* cst : {"100", "200", "300", "400", "500", "800"})
        EXPECT_TRUE(icms::origemImportada(QString::fromLatin1(cst))) << cst;
    for (const char* cst : {"000", "600", "700", "", "x"})
        EXPECT_FALSE(icms::origemImportada(QString::fromLatin1(cst))) << cst;
}

// ---- destination internal rate for final consumers ---------------------------

TEST(AliquotaConsumidorFinalDestino, RegrasDoConvenioEDaPartilha)
{
    AliquotaEstado destino = linhaEstado();
    destino.icmsOrigemEstadoConsFinal = 18;
    destino.icmsOrigConsFinalConv5291 = 8.8;
    const auto n = natureza();
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "BA", n, destino, false), 18);
    // Goods under 52/91 take the agreement's rate, unless imported.
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "BA", n, destino, true), 8.8);
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("100", "SP", "BA", n, destino, true), 18);
    AliquotaEstado semConvenio = destino;
    semConvenio.icmsOrigConsFinalConv5291 = 0;
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "BA", n, semConvenio, true), 18);
    AliquotaEstado zerada = destino;
    zerada.icmsOrigemEstadoConsFinal = 0;
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "BA", n, zerada, false), 0);

    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("040", "SP", "BA", n, destino, false), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("041", "SP", "BA", n, destino, false), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "SP", n, destino, false), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "EX", n, destino, false), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "BA", natureza(false), destino, false),
                     0);
    EXPECT_DOUBLE_EQ(icms::aliquotaInterestadualConsumidorFinal("000", "SP", "BA", n, std::nullopt, false), 0);
}

// ---- FCP ------------------------------------------------------------------------

TEST(AliquotaFcp, SoParaNaoContribuinteEmOutroEstado)
{
    AliquotaEstado destino = linhaEstado();
    destino.aliquotaFcp = 2;
    Natureza n = natureza();
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "RJ", 12, n, true, NaoContribuinte, destino), 2);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "RJ", 12, n, false, NaoContribuinte, destino), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "RJ", 12, n, true, QStringLiteral("CONTRIBUINTE"), destino), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "SP", 12, n, true, NaoContribuinte, destino), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "EX", 12, n, true, NaoContribuinte, destino), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "RJ", 12, std::nullopt, true, NaoContribuinte, destino), 0);
    // Taxed item needs a rate; 40/41/60 are not taxed this way.
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "RJ", 0, n, true, NaoContribuinte, destino), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("040", "SP", "RJ", 12, n, true, NaoContribuinte, destino), 0);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("060", "SP", "RJ", 12, n, true, NaoContribuinte, destino), 0);
    // Situation 60 counts when the nature levies tax substitution.
    Natureza st = natureza();
    st.incideIcms = false;
    st.incideSubstituicaoTributaria = true;
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("060", "SP", "RJ", 0, st, true, NaoContribuinte, destino), 2);
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "RJ", 12, st, true, NaoContribuinte, destino), 0);
    destino.aliquotaFcp = 0;
    EXPECT_DOUBLE_EQ(icms::aliquotaFcp("000", "SP", "RJ", 12, n, true, NaoContribuinte, destino), 0);
}

// ---- destination share -----------------------------------------------------------

TEST(PartilhaDestino, TabelaPorAno)
{
    EXPECT_DOUBLE_EQ(icms::partilhaDestinoNoAno(2014), 100);
    EXPECT_DOUBLE_EQ(icms::partilhaDestinoNoAno(2015), 20);
    EXPECT_DOUBLE_EQ(icms::partilhaDestinoNoAno(2016), 40);
    EXPECT_DOUBLE_EQ(icms::partilhaDestinoNoAno(2017), 60);
    EXPECT_DOUBLE_EQ(icms::partilhaDestinoNoAno(2018), 80);
    EXPECT_DOUBLE_EQ(icms::partilhaDestinoNoAno(2019), 100);
}

TEST(PartilhaDestino, CondicoesDoItemEDoConhecimento)
{
    const auto n = natureza();
    EXPECT_DOUBLE_EQ(icms::partilhaIcmsAno("000", "SP", "BA", n, true, NaoContribuinte, 2016), 40);
    EXPECT_DOUBLE_EQ(icms::partilhaIcmsAno("000", "SP", "BA", n, false, NaoContribuinte, 2016), 0);
    EXPECT_DOUBLE_EQ(icms::partilhaIcmsAno("041", "SP", "BA", n, true, NaoContribuinte, 2016), 0);
    EXPECT_DOUBLE_EQ(icms::partilhaIcmsAno("000", "SP", "BA", n, true, QStringLiteral("ISENTO"), 2016), 0);
    EXPECT_DOUBLE_EQ(icms::partilhaIcmsAno("000", "SP", "EX", n, true, NaoContribuinte, 2016), 0);
    EXPECT_DOUBLE_EQ(icms::partilhaIcmsAno("000", "SP", "BA", natureza(false), true, NaoContribuinte, 2016), 0);
    // The transport document has no final-consumer nor CST condition.
    EXPECT_DOUBLE_EQ(icms::percentualPartilhaDestino("SP", "BA", NaoContribuinte, n, 2017), 60);
    EXPECT_DOUBLE_EQ(icms::percentualPartilhaDestino("SP", "SP", NaoContribuinte, n, 2017), 0);
    EXPECT_DOUBLE_EQ(icms::percentualPartilhaDestino("SP", "BA", NaoContribuinte, std::nullopt, 2017), 0);
}

// ---- DIFAL base, percentages, shares --------------------------------------------------

struct CasoBase {
    const char* nome;
    QString cst;
    double baseIcms;
    double bruto;
    double aliquotaDestino;
    double reduzidaProduto;
    double reduzidaEmpresa;
    double esperado;
};

class BaseReduzidaDifal : public ::testing::TestWithParam<CasoBase> {};

TEST_P(BaseReduzidaDifal, Caso)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(icms::baseReduzidaDifal(c.cst, c.baseIcms, c.bruto, c.aliquotaDestino, c.reduzidaProduto,
                                             c.reduzidaEmpresa),
                     c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Regras, BaseReduzidaDifal,
    ::testing::Values(CasoBase{"ReduzidaDoProduto", "020", 0, 1000, 18, 12, 8.8, 666.67},
                      CasoBase{"ReduzidaDaEmpresa", "070", 0, 1000, 18, 0, 9, 500},
                      // Neither rate: the base falls back to the item's ICMS base.
                      CasoBase{"SemReduzidaUsaBaseIcms", "020", 800, 1000, 18, 0, 0, 800},
                      CasoBase{"SemReduzidaNemBaseUsaBruto", "020", 0, 1000, 18, 0, 0, 1000},
                      CasoBase{"DestinoZeroMantemBruto", "020", 700, 1000, 0, 12, 0, 1000},
                      CasoBase{"TributadaUsaBaseIcms", "000", 950.5, 1000, 18, 12, 0, 950.5},
                      CasoBase{"TributadaSemBaseUsaBruto", "000", 0, 1234.565, 18, 12, 0, 1234.57},
                      CasoBase{"Suspensa50FicaZero", "050", 0, 1000, 18, 0, 0, 0},
                      CasoBase{"Diferida51FicaZero", "051", 0, 1000, 18, 0, 0, 0}),
    [](const ::testing::TestParamInfo<CasoBase>& i) { return std::string(i.param.nome); });

TEST(ValorPartilha, DestinoEOrigem)
{
    EXPECT_DOUBLE_EQ(CalcularValorPartilha(QStringLiteral("Destino"), 1000.00, 18, 120.00, 100), 60.00);
    EXPECT_DOUBLE_EQ(CalcularValorPartilha(QStringLiteral("Origem"), 1000.00, 18, 120.00, 100), 0.00);
    EXPECT_DOUBLE_EQ(CalcularValorPartilha(QStringLiteral("Destino"), 1000.00, 18, 120.00, 40), 24.00);
    EXPECT_DOUBLE_EQ(CalcularValorPartilha(QStringLiteral("Origem"), 1000.00, 18, 120.00, 40), 36.00);
    // ICMS of the operation above the destination's tax: nothing to share.
    EXPECT_DOUBLE_EQ(CalcularValorPartilha(QStringLiteral("Destino"), 1000.00, 18, 200.00, 100), 0);
    EXPECT_DOUBLE_EQ(CalcularValorPartilha(QStringLiteral("Origem"), 1000.00, 18, 200.00, 40), 0);
    // Half a cent rounds away from zero.
    EXPECT_DOUBLE_EQ(CalcularValorPartilha(QStringLiteral("Destino"), 100.05, 10, 0, 100), 10.01);
}

TEST(Percentual, DuasCasasMeioParaCima)
{
    EXPECT_DOUBLE_EQ(CalcularPercentual(666.67, 2), 13.33);
    EXPECT_DOUBLE_EQ(CalcularPercentual(100.5, 1), 1.01);
    EXPECT_DOUBLE_EQ(CalcularPercentual(1000, 0), 0);
}

TEST(TipoInscricaoEstadual, Descricao)
{
    const QString ie = QStringLiteral("255.011.223");
    EXPECT_EQ(DescreverTipoInscricaoEstadual(QStringLiteral("ISENTO"), ie), QStringLiteral("ISENTO"));
    EXPECT_EQ(DescreverTipoInscricaoEstadual(NaoContribuinte, ie), NaoContribuinte);
    EXPECT_EQ(DescreverTipoInscricaoEstadual(QStringLiteral("CONTRIBUINTE"), ie), ie);
    EXPECT_EQ(DescreverTipoInscricaoEstadual(QString(), ie), ie);
}

// ---- the functions over the database -----------------------------------------------------

class IcmsBanco : public TesteComModulo {
protected:
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    void empresa(const QString& estado, int regime, double reduzidaDifal)
    {
        executar(QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, ESTADO, REGIME_TRIBUTARIO, "
                                "ALIQUOTA_REDUZIDA_DIFAL) VALUES (:E, :UF, :R, :D) MATCHING (EMPRESA)"),
                 {{"E", EmpresaAtual}, {"UF", estado}, {"R", regime}, {"D", reduzidaDifal}});
        AbrirParametrosEmpresa();
    }
    void estado(const QString& uf, double origem, double destino, double fcp = 0, double origemConsFinal = 0)
    {
        executar(QStringLiteral("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME, ICMS_ORIGEM_ESTADO, "
                                "ICMS_DESTINO_ESTADO, ICMS_ORIGEM_ESTADO_CONS_FINAL, ALIQUOTA_FCP) "
                                "VALUES (:E, :UF, :UF, :O, :D, :OCF, :FCP)"),
                 {{"E", EmpresaAtual}, {"UF", uf}, {"O", origem}, {"D", destino}, {"OCF", origemConsFinal},
                  {"FCP", fcp}});
    }
    void cliente(int codigo, const QString& uf, const QString& tipoIe, const QString& enquadramento = {})
    {
        executar(QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_IE, "
                                "ENQUADRAMENTO_TRIBUTARIO) VALUES (:E, :C, 'CLIENTE', :UF, :T, :EN)"),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"UF", uf}, {"T", tipoIe}, {"EN", enquadramento}});
    }
    void natureza(const QString& codigo, const QString& excecao12, const QString& partilha,
                  const QString& devolucao = QStringLiteral("1"))
    {
        executar(QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, EXCECAO_ALIQUOTA_12_SC, "
                                "GERA_PARTILHA_ICMS, DEVOLUCAO, INCIDE_ICMS) VALUES (:E, :C, 'VENDA', :X, :P, :DV, '2')"),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"X", excecao12}, {"P", partilha}, {"DV", devolucao}});
    }

};

TEST_P(IcmsBanco, AliquotaDoItemLidaDoBanco)
{
    empresa(QStringLiteral("SC"), 3, 0);
    estado(QStringLiteral("SC"), 17, 17);
    estado(QStringLiteral("SP"), 18, 12);
    cliente(1, QStringLiteral("SC"), QStringLiteral("CONTRIBUINTE"));
    cliente(2, QStringLiteral("SP"), QStringLiteral("CONTRIBUINTE"));
    natureza(QStringLiteral("5.102.01"), QStringLiteral("1"), QStringLiteral("1"));
    natureza(QStringLiteral("5.102.02"), QStringLiteral("2"), QStringLiteral("1"));

    EXPECT_DOUBLE_EQ(BuscarAliquotaIcms(1, "1", "5.102.01", "1", 0), 12);
    EXPECT_DOUBLE_EQ(BuscarAliquotaIcms(1, "1", "5.102.02", "1", 0), 17);
    EXPECT_DOUBLE_EQ(BuscarAliquotaIcms(2, "1", "5.102.01", "1", 0), 12);
    // Another company's rows are not this company's.
    const int minha = EmpresaAtual;
    EmpresaAtual = proximaEmpresa();
    {
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_THROW(BuscarAliquotaIcms(1, "1", "5.102.01", "1", 0), ui::SilentAbort);
    }
    EmpresaAtual = minha;

    // A customer that does not exist is reported, not given rate 0.
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_THROW(BuscarAliquotaIcms(99, "1", "5.102.01", "1", 1), ui::SilentAbort);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("Cliente 99 não cadastrado"))) << dialogos.lastText().toStdString();
}

TEST_P(IcmsBanco, RegimeEPartilhaLidosDoBanco)
{
    empresa(QStringLiteral("SP"), 1, 8.8);
    EXPECT_TRUE(VerificarSimplesNacional());
    EXPECT_FALSE(VerificarRegimeNormal());
    estado(QStringLiteral("BA"), 19, 12, 2, 20.5);
    natureza(QStringLiteral("6.108.01"), QStringLiteral("1"), QStringLiteral("2"));
    natureza(QStringLiteral("1.202.01"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"));
    executar(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, ALIQUOTA_REDUZIDA_DIFAL) "
                            "VALUES (:E, 10, 'PRODUTO', 12)"),
             {{"E", EmpresaAtual}});

    EXPECT_DOUBLE_EQ(CalcularPartilhaIcms("000", "SP", "BA", 0, "6.108.01", "2", "1"), 7);
    EXPECT_DOUBLE_EQ(CalcularPartilhaIcms("000", "BA", "SP", 0, "1.202.01", "2", "1"), 7);
    EXPECT_DOUBLE_EQ(CalcularPartilhaIcms("000", "SP", "BA", 0, "9.999.99", "2", "1"), 0);
    EXPECT_DOUBLE_EQ(BuscarAliquotaInterestadualConsumidorFinal("000", "SP", "BA", 0, "6.108.01", "2", "1"), 20.5);
    EXPECT_DOUBLE_EQ(BuscarAliquotaFcp("000", "SP", "BA", 12, "6.108.01", "2", NaoContribuinte), 2);
    EXPECT_DOUBLE_EQ(CalcularPartilhaIcmsAno("000", "SP", "BA", 0, "6.108.01", "2", NaoContribuinte, 2016), 40);
    DefinirRelogioEstacao([] { return QDateTime(QDate(2017, 6, 1), QTime(10, 0)); });
    EXPECT_DOUBLE_EQ(CalcularPartilhaIcmsAno("000", "SP", "BA", 0, "6.108.01", "2", NaoContribuinte, 0), 60);
    EXPECT_DOUBLE_EQ(CalcularPercentualPartilhaDestino("SP", "BA", NaoContribuinte, "6.108.01"), 60);
    // The product's reduced rate first; a product without one takes the company's.
    EXPECT_DOUBLE_EQ(CalcularBaseReduzidaDifal(10, "020", 0, 1000, 18), 666.67);
    EXPECT_DOUBLE_EQ(CalcularBaseReduzidaDifal(11, "020", 0, 1000, 18), 488.89);
}

KELMARIS_ON_BOTH_ENGINES(IcmsBanco);

} // namespace
