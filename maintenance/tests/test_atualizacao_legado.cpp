// A database of the earlier system brought to the program's layout by the
// legacy steps: the catalogue against the owners' layouts, the upgraded
// fixture against a new database, the first values and conversions on its
// rows, and a run cut in the middle of a step.
#include "maintenance/atualizacao_esquema.h"
#include "maintenance/catalogo_legado.h"
#include "maintenance/tests/banco_legado.h"
#include "platform/db/query.h"
#include "platform/os/cp1252.h"
#include "tests/support/test_database.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::Engine;

struct ExecucaoLegado {
    QTemporaryDir pasta;
    std::shared_ptr<LogAtualizacao> log;
    std::unique_ptr<AtualizacaoEsquema> motor;
    explicit ExecucaoLegado(const db::Database& banco)
    {
        log = std::make_shared<LogAtualizacao>(pasta.path(), QDateTime(QDate(2026, 12, 13), QTime(23, 0)));
        motor = std::make_unique<AtualizacaoEsquema>(banco, log, QStringLiteral("ESTACAO_TESTE"), 1);
    }
};

QString diferencasLegado(const QStringList& obtido, const QStringList& esperado)
{
    const QSet<QString> o(obtido.begin(), obtido.end()), e(esperado.begin(), esperado.end());
    QStringList out;
    for (const QString& l : obtido)
        if (!e.contains(l) && !DiferencaEsperadaLegado(l))
            out << QStringLiteral("- ") + l.left(300);
    for (const QString& l : esperado)
        if (!o.contains(l))
            out << QStringLiteral("+ ") + l.left(300);
    return out.mid(0, 60).join(QLatin1Char('\n'));
}

// Every row of a few tables as text: what a second run must not change.
QString retratoLegado(const db::Database& banco)
{
    QString texto;
    for (const char* t : {"CLIENTE", "NOTA", "IT_NOTA", "CONHECIMENTO_TRANSPORTE", "PARSIS", "NATUREZA_OPERACAO",
                          "ATUALIZACAO_ESQUEMA WHERE PASSO <> 'EXECUCAO'"}) {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("SELECT * FROM ") + QString::fromUtf8(t));
        q.open();
        for (; !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                texto += (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString()) + QLatin1Char('|');
        texto += QLatin1Char('\n');
    }
    return texto;
}

} // namespace

// Every column the steps add to a table of the program is in its owner's
// layout, with a type its older values fit and the width the steps end with.
TEST(AtualizacaoLegadoCatalogo, ColumnsTheStepsAddAreInTheOwnersLayouts)
{
    db::Database banco = testsupport::openDatabase(Engine::Embedded);
    db::Transaction tr(banco);
    auto tipo = [&](const QString& tabela, const QString& campo, int* largura) {
        db::Query q(tr, QStringLiteral("SELECT F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS RF "
                                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                       "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C"));
        q.setString("T", tabela);
        q.setString("C", campo);
        q.open();
        *largura = q.eof() ? 0 : q.field(1).asInt();
        return q.eof() ? -1 : q.field(0).asInt();
    };
    auto tabelaExiste = [&](const QString& tabela) {
        db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"));
        q.setString("T", tabela);
        q.open();
        return !q.eof();
    };
    const QHash<QString, QSet<int>> compativeis = {
        {QStringLiteral("VARCHAR"), {37, 14}},   {QStringLiteral("BLOB"), {261}},
        {QStringLiteral("INTEGER"), {7, 8, 16}}, {QStringLiteral("DOUBLE PRECISION"), {27, 10, 16, 8}},
        // A timestamp the program keeps as a day is converted by its step.
        {QStringLiteral("TIMESTAMP"), {35, 12}}, {QStringLiteral("DATE"), {12, 35}},
    };
    int verificadas = 0;
    QStringList problemas;
    for (const ColunaLegado& c : ColunasLegado()) {
        const QString tabela = QString::fromUtf8(c.tabela), campo = QString::fromUtf8(c.campo);
        const QString nome = tabela + QLatin1Char('.') + campo;
        // Tables of owners not in the program yet, and the conversions' scratch columns.
        if (!tabelaExiste(tabela) || QString::fromUtf8(c.nota).startsWith(QLatin1String("temporary")))
            continue;
        int largura = 0;
        const int t = tipo(tabela, campo, &largura);
        ++verificadas;
        if (t < 0)
            problemas << nome + QStringLiteral(" falta");
        else if (!compativeis.value(QString::fromUtf8(c.tipo)).contains(t))
            problemas << nome + QStringLiteral(" tipo %1 para %2").arg(t).arg(QString::fromUtf8(c.tipo));
        else if (QLatin1String(c.tipo) == QLatin1String("VARCHAR") && largura < LarguraFinalLegado(tabela, campo))
            problemas << nome + QStringLiteral(" largura %1 < %2").arg(largura).arg(LarguraFinalLegado(tabela, campo));
    }
    for (const LarguraLegado& l : LargurasLegado()) {
        int largura = 0;
        if (tipo(QString::fromUtf8(l.tabela), QString::fromUtf8(l.campo), &largura) == 37 && largura < l.tamanho)
            problemas << QStringLiteral("%1.%2 largura %3 < %4").arg(QString::fromUtf8(l.tabela), QString::fromUtf8(l.campo)).arg(largura).arg(l.tamanho);
    }
    // Every table the steps create is one of the program's, so none is left out.
    for (const TabelaLegado& t : TabelasLegado())
        if (!tabelaExiste(QString::fromUtf8(t.nome)))
            problemas << QString::fromUtf8(t.nome) + QStringLiteral(" fora do layout");
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
    // The check reached the program's tables (the fixture tables are there).
    EXPECT_GT(verificadas, 300);
}

class AtualizacaoLegado : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoLegado, EarlierSystemDatabaseReachesTheLayoutWithItsValuesConverted)
{
    db::Database banco = CriarBancoLegado(engine());
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    const QString formatos = QStringLiteral("SELECT RDB$FORMAT FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PARSIS'");
    const int formatosAntes = ValorLegado(banco, formatos).toInt();
    QString log;
    {
        ExecucaoLegado e(banco);
        e.motor->Executar();
        e.log->fechar();
        QFile arquivo(e.log->caminho());
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        log = os::fromCp1252(arquivo.readAll());
    }
    // The blocks the support looks for in the log, each with its own lines:
    // the payables' trigger, a table made and one the database had.
    const QString traco(1, QLatin1Char('-'));
    for (const QString& bloco : {
             QStringLiteral(" Alteração trigger PAGAR_01 <concluido> \r\n ") + traco.repeated(38) + QStringLiteral(" \r\n"),
             QStringLiteral(" Tabela IT_ORDEM_PRODUCAO_SETOR <concluido> \r\n ") + traco.repeated(42) + QStringLiteral(" \r\n"),
             QStringLiteral("A Tabela PRODUTO_TEMPO_SETOR <ja existe>   \r\n"),
             QStringLiteral("\r\n") + traco.repeated(40) + QStringLiteral("   \r\n"),
         })
        EXPECT_TRUE(log.contains(bloco)) << bloco.toStdString();
    // The engine keeps at most 255 formats of a table: the steps give the
    // parameters' table over a hundred columns, in a few dozen statements
    // (one a column took 165 formats of it).
    EXPECT_LE(ValorLegado(banco, formatos).toInt() - formatosAntes, 50);
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    EXPECT_EQ(diferencasLegado(obtido, esperado), QString());
    // The earlier system's own table stays with its rows.
    EXPECT_TRUE(std::any_of(obtido.begin(), obtido.end(), [](const QString& l) { return DiferencaEsperadaLegado(l); }));
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    auto v = [&](const QString& sql) { return ValorLegado(banco, sql).toStdString(); };

    // First values, one of each catalogue.
    struct Primeiro {
        const char* sql;
        const char* valor;
    };
    for (const Primeiro& p : {
             Primeiro{"SELECT UTILIZA_SITUACAO_TITULO_PAGAR FROM PARSIS WHERE EMPRESA = 2", "2"},
             Primeiro{"SELECT TIMEOUT_NFE FROM PARSIS WHERE EMPRESA = 1", "5000"},
             Primeiro{"SELECT COND_PAGTO_PADRAO_VENCIMENTO FROM PARSIS WHERE EMPRESA = 1", "A Vista"},
             Primeiro{"SELECT FIRST 1 DSR FROM HORARIO_TRABALHO", "07:33"},
             Primeiro{"SELECT FIRST 1 DOCUMENTO FROM IT_ENTRADA_VENCIMENTO", "NF"},
             Primeiro{"SELECT FIRST 1 CENQ FROM PRODUTO", "999"},
             Primeiro{"SELECT CALCULA_DIFA_ST FROM NATUREZA_OPERACAO WHERE EMPRESA = 1 AND CADASTRO = '140502'", "1"},
             // from the older certificate columns; the print mode corrected once
             Primeiro{"SELECT CERTIFICADO_NUMERO_SERIE || '/' || IMPRESSAO_DOS FROM PARSIS WHERE EMPRESA = 1", "SERIE-CTE-77/1"},
             Primeiro{"SELECT FORMA_PAGAMENTO_BOLETO FROM PARSIS WHERE EMPRESA = 1", "3"},
         }) {
        SCOPED_TRACE(p.sql);
        EXPECT_EQ(v(QString::fromUtf8(p.sql)), p.valor);
    }

    // The update folder where the installation had none.
    EXPECT_EQ(v("SELECT LIST(CADASTRO || '=' || COALESCE(DIRETORIO_FTP, '-'), ' ') FROM "
                "(SELECT * FROM PARAMETRO_SISTEMA ORDER BY CADASTRO)"),
              "1=/ftp/Duzadora/Upgrade/Firebird/Industria/Projeto 2=/atualizacoes/minha");
    // The settlement commission base: the title's value where commission is
    // paid on settlement, none on the others.
    EXPECT_EQ(v("SELECT LIST(NUMERO || '=' || COALESCE(CAST(CAST(BASE_COMISSAO_LIQUIDACAO AS NUMERIC(9,2)) AS VARCHAR(20)), '-'), ' ') "
                "FROM (SELECT * FROM RECEBER ORDER BY NUMERO)"),
              "100=250.00 101=300.00 102=- 103=-");
    // A group whose first column was there: the rest came with the layout, empty.
    EXPECT_EQ(v("SELECT COUNT(*) || '/' || COUNT(ALIQUOTA_DIFERENCIADA_PIS) || '/' || COUNT(REDUCAO_BASE_PIS_COFINS) "
                "FROM CLASSIFICACAO_FISCAL"),
              "1/0/0");
    // The tax burden split: the value moved, the others 0, the old columns gone.
    EXPECT_EQ(v("SELECT CAST(VALOR_IMPOSTO_NACIONAL AS NUMERIC(9,2)) || '/' || CAST(VALOR_IMPOSTO_IMPORTACAO AS NUMERIC(9,2)) "
                "|| '/' || CAST(VALOR_IMPOSTO_ESTADUAL AS NUMERIC(9,2)) || '/' || CAST(VALOR_IMPOSTO_MUNICIPAL AS NUMERIC(9,2)) "
                "FROM NOTA WHERE NUMERO = 100"),
              "12.50/0.00/0.00/0.00");
    EXPECT_EQ(v("SELECT CAST(ALIQUOTA_IMPOSTO_NACIONAL AS NUMERIC(9,2)) || '/' || CAST(VALOR_IMPOSTO_NACIONAL AS NUMERIC(9,2)) "
                "|| '/' || CAST(ALIQUOTA_IMPOSTO_MUNICIPAL AS NUMERIC(9,2)) FROM IT_NOTA WHERE NUMERO = 100 AND SEQ = 1"),
              "4.50/2.25/0.00");
    EXPECT_EQ(v("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME IN ('NOTA', 'IT_NOTA') "
                "AND RDB$FIELD_NAME IN ('VALOR_IMPOSTO', 'ALIQUOTA_IMPOSTO')"),
              "0");
    // Widened, retyped and renamed columns keep their values.
    EXPECT_EQ(v("SELECT OBSERVACAO FROM CLIENTE WHERE CADASTRO = 1"), "Entregar pela manhã, portão lateral");
    EXPECT_EQ(v("SELECT RDB$CHARACTER_LENGTH FROM RDB$FIELDS F JOIN RDB$RELATION_FIELDS R ON R.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME "
                "WHERE R.RDB$RELATION_NAME = 'CLIENTE' AND R.RDB$FIELD_NAME = 'OBSERVACAO'"),
              "1000");
    EXPECT_EQ(v("SELECT CAST(DATA_FATURAMENTO AS VARCHAR(30)) || ' ' || OBSERVACAO_PRODUCAO FROM PEDIDO_VENDA WHERE NUMERO = 10"),
              "2026-03-04 00:00:00.0000 CORTAR A 45 GRAUS");
    EXPECT_EQ(v("SELECT LIST(DATA_APROVACAO) FROM ORCAMENTO"), "2026-05-06");
    EXPECT_EQ(v("SELECT VESSEL_NAME || '/' || COALESCE(VESSEL, 0) FROM DOCUMENTO_EXPORTACAO"), "MSC ALINA/0");
    // The old position code is no job title: the new free-text column starts empty.
    EXPECT_EQ(v("SELECT COALESCE(CARGO_PRETENDIDO, '(vazio)') || '/' || CARGO_PRETENDIDO_OLD FROM SOLICITACAO_EMPREGO"), "(vazio)/7");
    // State-registration types, and people who are final consumers.
    EXPECT_EQ(v("SELECT LIST(CADASTRO || '=' || TIPO_IE || '/' || COALESCE(CONSUMIDOR_FINAL, '-'), ', ') FROM "
                "(SELECT CADASTRO, TIPO_IE, CONSUMIDOR_FINAL FROM CLIENTE WHERE EMPRESA = 1 ORDER BY CADASTRO)"),
              "1=ISENTO/1, 2=NÃO CONTRIBUINTE/2, 3=CONTRIBUINTE/-, 4=NÃO CONTRIBUINTE/-");
    EXPECT_EQ(v("SELECT TIPO_IE FROM NOTA WHERE NUMERO = 100"), "ISENTO");
    EXPECT_EQ(v("SELECT CONSUMIDOR_FINAL || '/' || TIPO_IE_REMETENTE || '/' || TIPO_IE_DESTINATARIO || '/' || "
                "FANTASIA_DESTINATARIO FROM CONHECIMENTO_TRANSPORTE WHERE NUMERO = 55"),
              "2/NÃO CONTRIBUINTE/ISENTO/ANA");
    // The CT-e annulment taken over in its three stages.
    EXPECT_EQ(v("SELECT CHAVE_ACESSO_CTE_ORIGINAL || '|' || CNPJ_CPF_NF_ANULACAO || '|' || MODELO_NF_ANULACAO || '|' || "
                "SERIE_NF_ANULACAO || '|' || NUMERO_NF_ANULACAO || '|' || CAST(VALOR_NF_ANULACAO AS NUMERIC(9,2)) || '|' || TIPO_TOMADOR_SERVICO "
                "FROM CONHECIMENTO_TRANSPORTE WHERE NUMERO = 55"),
              "42260112345678000195570010000000551000000551|11.222.333/0001-81|55|3|9001|150.75|Remetente");
    EXPECT_EQ(v("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CONHECIMENTO_TRANSPORTE' "
                "AND RDB$FIELD_NAME LIKE '%DOCUMENTO_ANULACAO'"),
              "0");
    // CFOP 1405 copied to 1403 only where no company has the code.
    EXPECT_EQ(v("SELECT LIST(EMPRESA || ':' || CADASTRO || '=' || INATIVO || '/' || COALESCE(DESCRICAO, '') || '/' || "
                "COALESCE(LEGISLACAO, -1), ', ') FROM (SELECT * FROM NATUREZA_OPERACAO WHERE CADASTRO STARTING WITH '140' "
                "ORDER BY EMPRESA, CADASTRO)"),
              "1:140301=1/COMPRA COM ST/-1, 1:140302=1/JÁ EXISTE/-1, 1:140501=2/COMPRA COM ST/0, 1:140502=1/COMPRA ST 2/-1, "
              "2:140501=1/COMPRA ST EMPRESA 2/-1");
    // Unit weights (0 without a quantity), numeric codes, keys.
    EXPECT_EQ(v("SELECT LIST(CAST(PESO_BRUTO_UNITARIO AS NUMERIC(9,2)) || '/' || CAST(PESO_LIQUIDO_UNITARIO AS NUMERIC(9,2)), ' ') "
                "FROM (SELECT * FROM IT_NOTA WHERE NUMERO = 100 ORDER BY SEQ)"),
              "0.00/0.00 2.50/2.00");
    EXPECT_EQ(v("SELECT CODIGO_NUMERICO FROM NOTA WHERE NUMERO = 100"), "100");
    EXPECT_EQ(v("SELECT CODIGO_NUMERICO FROM CONHECIMENTO_TRANSPORTE WHERE NUMERO = 56"), "56");
    EXPECT_EQ(v("SELECT NUMERO_NOTA_FISCAL || '/' || SERIE_NOTA_FISCAL || '/' || EXCLUIDA || '/' || TIPO_XML "
                "FROM REGISTRO_NF_DESTINADA WHERE NUMERO = 1"),
              "000000456/001/Sim/Sem XML");
    EXPECT_EQ(v("SELECT CHAVE_ACESSO FROM ENTRADA WHERE NUMERO = 1"), "42261212345678000195550010000004561000004561");
    EXPECT_EQ(v("SELECT COALESCE(CHAVE_ACESSO, '-') FROM ENTRADA WHERE NUMERO = 2"), "-");
    // The older certificate name kept whole; a plate past the plate list stays the driver's own.
    EXPECT_EQ(v("SELECT CERTIFICADO_NUMERO_SERIE FROM PARSIS WHERE EMPRESA = 2"),
              "CN=EMPRESA DOIS INDUSTRIA E COMERCIO LTDA:11222333000181");
    EXPECT_EQ(v("SELECT LIST(CADASTRO || '=' || PLACA, ' ') FROM (SELECT * FROM IT_MOTORISTA_PLACA ORDER BY CADASTRO)"),
              "1=MKT-4321");
    EXPECT_EQ(v("SELECT PLACA FROM MOTORISTA WHERE CADASTRO = 2"), "ABC - 1234");
    EXPECT_EQ(v("SELECT LIST(CADASTRO || '=' || INCIDE, ' ') FROM (SELECT * FROM TRIBUTO_PIS WHERE EMPRESA = 2 ORDER BY CADASTRO)"), "01=2 99=1");
    // Sector times in their second form, numbered.
    EXPECT_EQ(v("SELECT LIST(SEQ || ':' || SETOR || '=' || CAST(TEMPO AS NUMERIC(9,2)), ' ') FROM (SELECT * FROM PRODUTO_TEMPO_SETOR ORDER BY SEQ)"),
              "1:01=1.50 2:02=2.00");
    // Reference rows only where their key is missing: an edited city stays.
    EXPECT_EQ(v("SELECT LIST(NOME, ',') FROM (SELECT NOME FROM CIDADE WHERE CADASTRO IN (4314548, 2206720) ORDER BY CADASTRO)"),
              "NAZARIA,PINTO BANDEIRA (EDITADA)");
    EXPECT_EQ(v("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM IT_MOTIVO_DESONERACAO_ICMS) FROM MOTIVO_DESONERACAO_ICMS"), "11/42");
    EXPECT_EQ(v("SELECT COUNT(*) FROM MODALIDADE_FRETE WHERE CADASTRO IN (0, 1, 2, 3, 4, 9)"), "6");

    // A second run: no step, no row changed.
    const QString antes = retratoLegado(banco);
    ExecucaoLegado segunda(banco);
    EXPECT_EQ(segunda.motor->Executar(), 0);
    EXPECT_EQ(retratoLegado(banco), antes);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoLegado);

// A run stopped in the middle of the largest step: the next one adds the
// rest and writes the first values of what either run added, once.
TEST(AtualizacaoLegadoRetomada, RunCutInsideAStepCompletesItNext)
{
    db::Database banco = CriarBancoLegado(Engine::Embedded);
    int comandos = 0;
    {
        ExecucaoLegado e(banco);
        e.motor->aposComando = [&](const QString& passo) {
            if (passo == QLatin1String("legado-05") && ++comandos == 20)
                throw ErroAtualizacao(passo, QStringLiteral("interrompido"));
        };
        EXPECT_THROW(e.motor->Executar(), ErroAtualizacao);
    }
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT SITUACAO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = 'legado-05'")),
              SituacaoPendente);
    // Columns added before the cut, still without their values.
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PARSIS' "
                                                "AND RDB$FIELD_NAME = 'USA_USUARIO_CADASTRO_FUNC'")),
              "1");
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT USA_USUARIO_CADASTRO_FUNC FROM PARSIS WHERE EMPRESA = 1")), "<null>");
    {
        ExecucaoLegado e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT SITUACAO || '/' || COALESCE(PENDENCIA, '') FROM ATUALIZACAO_ESQUEMA "
                                                "WHERE PASSO = 'legado-05'")),
              SituacaoConcluido + QStringLiteral("/"));
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT USA_USUARIO_CADASTRO_FUNC || '/' || MODO_ATUALIZACAO || '/' || AMBIENTE_NFE "
                                                "FROM PARSIS WHERE EMPRESA = 1")),
              QStringLiteral("1/1/Produção"));
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT FIRST 1 DSR FROM HORARIO_TRABALHO")), "07:33");
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT LIST(CADASTRO || '=' || TIPO_IE, ' ') FROM (SELECT * FROM CLIENTE "
                                                "WHERE EMPRESA = 1 AND CADASTRO < 3 ORDER BY CADASTRO)")),
              QStringLiteral("1=ISENTO 2=NÃO CONTRIBUINTE"));
    // A person made a final consumer once, not flipped back by a repeat.
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT CONSUMIDOR_FINAL FROM CLIENTE WHERE EMPRESA = 1 AND CADASTRO = 2")), "2");
    banco.drop();
}

// Values the earlier system kept writing are corrected by every run, also
// one with no step pending.
TEST(AtualizacaoLegadoPrograma, EveryRunCorrectsWhatTheEarlierSystemKeptWriting)
{
    db::Database banco = CriarBancoPrograma(Engine::Embedded);
    RegistrarEsquemaCriado(banco);
    ExecutarLegado(banco, QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, TIPO_IE) VALUES (1, 5, 'CLIENTE 5', 'ISENTO')"));
    ExecutarLegado(banco, QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, TIPO_IE) VALUES (1, 1, 7, 5, '')"));
    ExecutarLegado(banco, QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, TIPO_IE) VALUES (1, 1, 8, 5, 'CONTRIBUINTE')"));
    ExecutarLegado(banco, QStringLiteral("INSERT INTO IT_NOTA_CARTA_CORRECAO (EMPRESA, SERIE, NUMERO, SEQ, STATUS) "
                                         "VALUES (1, 1, 7, 1, 'CCE Autorizado')"));
    ExecutarLegado(banco, QStringLiteral("DELETE FROM IT_MOTIVO_DESONERACAO_ICMS"));
    ExecutarLegado(banco, QStringLiteral("DELETE FROM MOTIVO_DESONERACAO_ICMS"));
    ASSERT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT (SELECT COUNT(*) FROM MOTIVO_DESONERACAO_ICMS) || '/' || "
                                                    "(SELECT COUNT(*) FROM IT_MOTIVO_DESONERACAO_ICMS) FROM RDB$DATABASE")),
                  vez == 0 ? "0/0" : "11/42");
        ExecucaoLegado e(banco);
        e.motor->Executar();
        EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT LIST(NUMERO || '=' || TIPO_IE, ' ') FROM (SELECT * FROM NOTA ORDER BY NUMERO)")),
                  "7=ISENTO 8=CONTRIBUINTE");
        EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT STATUS FROM IT_NOTA_CARTA_CORRECAO")), "CCE Autorizada");
        EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT (SELECT COUNT(*) FROM MOTIVO_DESONERACAO_ICMS) || '/' || "
                                                    "(SELECT COUNT(*) FROM IT_MOTIVO_DESONERACAO_ICMS) FROM RDB$DATABASE")),
                  "11/42");
    }
    banco.drop();
}

// A database this program made before the earlier system's steps existed:
// they are recorded as done and leave its rows alone.
TEST(AtualizacaoLegadoPrograma, DatabaseOfTheProgramGetsNoneOfTheEarlierSystemsCorrections)
{
    db::Database banco = CriarBancoPrograma(Engine::Embedded);
    RegistrarEsquemaCriado(banco);
    ExecutarLegado(banco, QStringLiteral("DELETE FROM ATUALIZACAO_ESQUEMA WHERE PASSO STARTING WITH 'legado-'"));
    ExecutarLegado(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA, IMPRESSAO_DOS) "
                                         "VALUES (1, 'EMPRESA 1', '1', '1', '2')"));
    ExecutarLegado(banco, QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INATIVO) "
                                         "VALUES (1, '140501', 'COMPRA COM ST', '1')"));
    EXPECT_EQ(VerificarEstadoEsquema(banco).pendentes.size(), 42);
    {
        ExecucaoLegado e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT LIST(CADASTRO || '=' || INATIVO) FROM NATUREZA_OPERACAO")), "140501=1");
    EXPECT_EQ(ValorLegado(banco, QStringLiteral("SELECT IMPRESSAO_DOS FROM PARSIS")), "2");
    banco.drop();
}
