// The public tables a Brazilian company needs before its first sale: a new
// database holds them, and the upgrade gives an earlier database the codes
// it lacks without touching the rows the company changed.
#include "tests/support/rascunho_esquema.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

using testsupport::firstValue;

class TabelasPublicas : public testsupport::DatabaseTest {};

struct Consulta {
    const char* sql;
    const char* esperado;
};

// What a company reaches for on its first invoice, looked up by code.
const Consulta CodigosConhecidos[] = {
    // The official municipalities (other tests of the run add cities of their own, without the IBGE state).
    {"SELECT COUNT(*) FROM CIDADE WHERE CODIGO_ESTADO_IBGE IS NOT NULL", "5570"},
    {"SELECT COUNT(DISTINCT ESTADO) FROM CIDADE", "27"},
    {"SELECT NOME || '/' || ESTADO || '/' || CODIGO_ESTADO_IBGE || '/' || PAIS FROM CIDADE WHERE CADASTRO = 3550308",
     "SAO PAULO/SP/35/1058"},
    {"SELECT NOME || '/' || ESTADO || '/' || CODIGO_ESTADO_IBGE FROM CIDADE WHERE CADASTRO = 5300108", "BRASILIA/DF/53"},
    {"SELECT NOME FROM CIDADE WHERE CADASTRO = 1100015", "ALTA FLORESTA D'OESTE"},
    // A city's first two digits are its state's IBGE code, and every state
    // of a city has its company-1 row.
    {"SELECT COUNT(*) FROM CIDADE WHERE CODIGO_ESTADO_IBGE <> CADASTRO / 100000 OR PAIS <> 1058", "0"},
    {"SELECT COUNT(*) FROM CIDADE C WHERE NOT EXISTS (SELECT 1 FROM ALIQUOTA_ESTADO E WHERE E.EMPRESA = 1 "
     "AND E.ESTADO = C.ESTADO)",
     "0"},
    {"SELECT NOME FROM ALIQUOTA_ESTADO WHERE EMPRESA = 1 AND ESTADO = 'EX'", "EXTERIOR"},
    {"SELECT NOME FROM PAIS WHERE CADASTRO = 1058", "BRASIL"},
    {"SELECT NOME FROM PAIS WHERE CADASTRO = 2496", "ESTADOS UNIDOS"},
    {"SELECT NOME FROM PAIS WHERE CADASTRO = 639", "ARGENTINA"},
    // Each origin digit with each situation of the ICMS table.
    {"SELECT COUNT(*) FROM TRIBUTO WHERE EMPRESA = 1 AND CHAR_LENGTH(CADASTRO) = 3", "135"},
    {"SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = 1 AND CADASTRO = '000'", "TRIBUTADA INTEGRALMENTE"},
    {"SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = 1 AND CADASTRO = '860'",
     "ICMS COBRADO ANTERIORMENTE POR SUBST. TRIBUTÁRIA"},
    // The imported-goods codes keep their own texts.
    {"SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = 1 AND CADASTRO = '600'", "PROD. IMP. SEM SIMILAR NAC. TRIBUTADO."},
    {"SELECT LIST(CADASTRO, ',') FROM (SELECT CADASTRO FROM TRIBUTO_SIMPLES_NACIONAL WHERE EMPRESA = 1 ORDER BY 1)",
     "101,102,103,201,202,203,300,400,500,900"},
    {"SELECT LIST(CADASTRO, ',') FROM (SELECT CADASTRO FROM TRIBUTO_IPI WHERE EMPRESA = 1 ORDER BY 1)",
     "00,01,02,03,04,05,49,50,51,52,53,54,55,99"},
    {"SELECT DESCRICAO FROM TRIBUTO_IPI WHERE EMPRESA = 1 AND CADASTRO = '50'", "SAÍDA TRIBUTADA"},
    {"SELECT COUNT(*) FROM TRIBUTO_PIS WHERE EMPRESA = 1", "33"},
    {"SELECT COUNT(*) FROM TRIBUTO_COFINS WHERE EMPRESA = 1", "33"},
    {"SELECT DESCRICAO || '/' || INATIVO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = '55'", "NOTA FISCAL ELETRÔNICA/1"},
    {"SELECT DESCRICAO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = '1B'", "NOTA FISCAL AVULSA"},
    {"SELECT LIST(CADASTRO || '=' || INDICADOR_TIPO_PAGAMENTO, ',') FROM (SELECT * FROM INDICADOR_FORMA_PAGAMENTO "
     "ORDER BY CADASTRO)",
     "0=0,1=1,2=2"},
    {"SELECT DESCRICAO FROM INDICADOR_TIPO_PAGAMENTO WHERE CADASTRO = 1", "A PRAZO"},
    {"SELECT LIST(CADASTRO || '=' || INDICADOR_TIPO_FRETE, ',') FROM (SELECT * FROM MODALIDADE_FRETE ORDER BY CADASTRO)",
     "0=0,1=1,2=2,3=3,4=4,9=9"},
    {"SELECT COUNT(*) FROM MODALIDADE_FRETE M JOIN INDICADOR_TIPO_FRETE I ON I.CADASTRO = M.INDICADOR_TIPO_FRETE", "6"},
    {"SELECT DESCRICAO || '/' || PERMITE_QUANTIDADE_FRACIONADO FROM UNIDADE_MEDIDA WHERE EMPRESA = 1 AND CADASTRO = 'KG'",
     "QUILOGRAMA/2"},
    {"SELECT DESCRICAO || '/' || PERMITE_QUANTIDADE_FRACIONADO FROM UNIDADE_MEDIDA WHERE EMPRESA = 1 AND CADASTRO = 'UN'",
     "UNIDADE/1"},
};

TEST_P(TabelasPublicas, ANewDatabaseHoldsThemWithTheirOfficialCodes)
{
    const db::Database banco = open();
    for (const Consulta& c : CodigosConhecidos)
        EXPECT_EQ(firstValue(banco, QString::fromUtf8(c.sql)).toStdString(), c.esperado) << c.sql;
    // No text was padded by the statements that write them.
    EXPECT_EQ(firstValue(banco, QStringLiteral("SELECT COUNT(*) FROM CIDADE WHERE NOME <> TRIM(NOME) OR CHAR_LENGTH(ESTADO) <> 2"))
                  .toStdString(),
              "0");
}

TEST_P(TabelasPublicas, AnUpgradeAddsWhatAnEarlierDatabaseLacksAndKeepsTheCompanysRows)
{
    // Rows the company had typed or changed before the upgrade.
    const QStringList antes = {
        QStringLiteral("INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE, PAIS) "
                       "VALUES (3550308, 'SAO PAULO - CAPITAL', 'SP', 35, 1058)"),
        QStringLiteral("INSERT INTO PAIS (CADASTRO, NOME) VALUES (1058, 'BRAZIL')"),
        QStringLiteral("INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, '000', 'TRIBUTADA')"),
        QStringLiteral("INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME, ICMS_ORIGEM_ESTADO) VALUES (1, 'SP', 'S. PAULO', 18)"),
        QStringLiteral("UPDATE MODALIDADE_FRETE SET DESCRICAO = 'FOB' WHERE CADASTRO = 1"),
        QStringLiteral("DELETE FROM MODALIDADE_FRETE WHERE CADASTRO = 9"),
        // A second company, duplicated before these tables were filled.
        QStringLiteral("INSERT INTO PARSIS (EMPRESA) VALUES (2)"),
        QStringLiteral("INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (2, '041', 'NAO TRIB.')"),
    };
    const db::Database banco = testsupport::upgradedEarlierLayoutCopy(engine(), QStringLiteral("publicas.fdb"), antes);
    const Consulta esperado[] = {
        {"SELECT NOME FROM CIDADE WHERE CADASTRO = 3550308", "SAO PAULO - CAPITAL"},
        {"SELECT COUNT(*) FROM CIDADE", "5570"},
        {"SELECT NOME FROM CIDADE WHERE CADASTRO = 5300108", "BRASILIA"},
        {"SELECT NOME FROM PAIS WHERE CADASTRO = 1058", "BRAZIL"},
        {"SELECT NOME FROM PAIS WHERE CADASTRO = 639", "ARGENTINA"},
        {"SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = 1 AND CADASTRO = '000'", "TRIBUTADA"},
        {"SELECT COUNT(*) FROM TRIBUTO WHERE EMPRESA = 1 AND CHAR_LENGTH(CADASTRO) = 3", "135"},
        {"SELECT COUNT(*) FROM TRIBUTO WHERE EMPRESA = 2 AND CHAR_LENGTH(CADASTRO) = 3", "135"},
        {"SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = 2 AND CADASTRO = '041'", "NAO TRIB."},
        {"SELECT COUNT(*) FROM TRIBUTO_IPI WHERE EMPRESA = 2", "14"},
        {"SELECT COUNT(*) FROM TRIBUTO_SIMPLES_NACIONAL WHERE EMPRESA = 2", "10"},
        {"SELECT DESCRICAO FROM UNIDADE_MEDIDA WHERE EMPRESA = 2 AND CADASTRO = 'UN'", "UNIDADE"},
        // A table that layout lacked is made and filled.
        {"SELECT DESCRICAO FROM UNIDADE_MEDIDA WHERE EMPRESA = 1 AND CADASTRO = 'M2'", "METRO QUADRADO"},
        {"SELECT NOME || '/' || CAST(ICMS_ORIGEM_ESTADO AS INTEGER) FROM ALIQUOTA_ESTADO WHERE EMPRESA = 1 AND ESTADO = 'SP'",
         "S. PAULO/18"},
        {"SELECT NOME FROM ALIQUOTA_ESTADO WHERE EMPRESA = 1 AND ESTADO = 'RJ'", "RIO DE JANEIRO"},
        {"SELECT DESCRICAO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = '55'", "NOTA FISCAL ELETRÔNICA"},
        {"SELECT COUNT(*) FROM INDICADOR_FORMA_PAGAMENTO", "3"},
        {"SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = 1", "FOB"},
        // A modality the company removed comes back: the NF-e needs code 9.
        {"SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = 9", "SEM OCORRÊNCIA DE TRANSPORTE"},
    };
    for (const Consulta& c : esperado)
        EXPECT_EQ(firstValue(banco, QString::fromUtf8(c.sql)).toStdString(), c.esperado) << c.sql;
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
}

KELMARIS_ON_BOTH_ENGINES(TabelasPublicas);

} // namespace
