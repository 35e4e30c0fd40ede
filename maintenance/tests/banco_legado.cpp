#include "maintenance/tests/banco_legado.h"

#include "maintenance/atualizacao_esquema.h"
#include "maintenance/catalogo_legado.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "schema/schema_scripts.h"
#include "tests/support/rascunho_esquema.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList nomes(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    QStringList l;
    for (; !q.eof(); q.next())
        l << q.field(0).asString().trimmed();
    return l;
}

// Objects that depend on one another go in as many rounds as it takes.
void excluirTodos(const db::Database& banco, const QString& consulta, const QString& comando)
{
    for (int rodada = 0; rodada < 10; ++rodada) {
        const QStringList restantes = nomes(banco, consulta);
        if (restantes.isEmpty())
            return;
        for (const QString& n : restantes)
            try {
                ExecutarLegado(banco, comando.arg(n));
            } catch (const std::exception&) {
                // Another object still uses it; the next round takes it.
            }
    }
    ADD_FAILURE() << "not removed: " << nomes(banco, consulta).join(QLatin1Char(',')).toStdString();
}

bool existe(const db::Database& banco, const QString& tabela, const QString& campo = {})
{
    return ValorLegado(banco, campo.isEmpty()
                                  ? QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(tabela)
                                  : QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                                   "AND RDB$FIELD_NAME = '%2'")
                                        .arg(tabela, campo))
           != QLatin1String("0");
}

// One row with only the required columns, in a table still empty.
void linhaMinima(const db::Database& banco, const QString& tabela)
{
    if (ValorLegado(banco, QStringLiteral("SELECT COUNT(*) FROM ") + tabela) != QLatin1String("0"))
        return;
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "WHERE RF.RDB$RELATION_NAME = :T AND COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) = 1 "
                                   "AND F.RDB$COMPUTED_BLR IS NULL"));
    q.setString("T", tabela);
    q.open();
    QStringList colunas, valores;
    for (; !q.eof(); q.next()) {
        colunas << q.field(0).asString().trimmed();
        switch (q.field(1).asInt()) {
        case 12: valores << QStringLiteral("DATE '2026-01-02'"); break;
        case 35: valores << QStringLiteral("TIMESTAMP '2026-01-02 08:00'"); break;
        case 14:
        case 37:
        case 261: valores << QStringLiteral("'1'"); break;
        case 23: valores << QStringLiteral("TRUE"); break;
        default: valores << QStringLiteral("1");
        }
    }
    tr.commit();
    if (!colunas.isEmpty())
        ExecutarLegado(banco, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
}

// Tables of the earlier system that stay, with their later columns taken out.
const QSet<QString> TabelasMantidas = {QStringLiteral("REGISTRO_NF_DESTINADA"), QStringLiteral("REGISTRO_ENTRADA"),
                                       QStringLiteral("DOCUMENTO_EXPORTACAO")};

} // namespace

QString ValorLegado(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    if (q.eof())
        return QStringLiteral("<nenhum>");
    return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString().trimmed();
}

void ExecutarLegado(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr);
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
    tr.commit();
}

bool DiferencaEsperadaLegado(const QString& linha)
{
    // The job applications, and the parties of a transport bill the
    // program does not keep yet.
    static const QRegularExpression conhecimento(
        QStringLiteral("CONHECIMENTO_TRANSPORTE\\.\"?(TIPO_TOMADOR_SERVICO|REMETENTE|DESTINATARIO)\\b"));
    return linha.contains(QLatin1String("SOLICITACAO_EMPREGO")) || conhecimento.match(linha).hasMatch();
}

namespace {

std::vector<db::Script> esquemaPrograma()
{
    std::vector<db::Script> scripts;
    for (const kelmaris::SchemaScript& e : kelmaris::schemaScripts())
        scripts.push_back({QString::fromStdString(e.file), QString::fromStdString(e.sql)});
    return scripts;
}

QString nomeBanco()
{
    static int contador = 0;
    return QStringLiteral("legado_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid());
}

void fazerBancoLegado(db::Database& banco);

} // namespace

db::Database CriarBancoScripts(testsupport::Engine engine, const std::vector<db::Script>& scripts)
{
    return testsupport::modeloDosScripts(engine, scripts);
}

db::Database CriarBancoPrograma(testsupport::Engine engine)
{
    return CriarBancoScripts(engine, esquemaPrograma());
}

db::Database CriarBancoLegado(testsupport::Engine engine)
{
    const std::vector<db::Script> scripts = esquemaPrograma();
    return testsupport::modelCopy(engine, QStringLiteral("legado_") + testsupport::scriptsFingerprint(scripts), nomeBanco(),
                                  [&](const QString& caminho) {
                                      db::Database banco = CriarBancoPrograma(testsupport::Engine::Embedded);
                                      fazerBancoLegado(banco);
                                      const QString arquivo = banco.connectionString();
                                      banco.detach();
                                      if (!QFile::rename(arquivo, caminho))
                                          throw std::runtime_error("cannot move " + arquivo.toStdString());
                                  });
}

namespace {

void fazerBancoLegado(db::Database& banco)
{
    // What the layout completion makes again.
    excluirTodos(banco, QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                 QStringLiteral("DROP TRIGGER %1"));
    excluirTodos(banco, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL "
                                       "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                 QStringLiteral("DROP VIEW %1"));
    excluirTodos(banco, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                       "AND RDB$PACKAGE_NAME IS NULL"),
                 QStringLiteral("DROP PROCEDURE %1"));
    excluirTodos(banco, QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                       "AND RDB$PACKAGE_NAME IS NULL"),
                 QStringLiteral("DROP FUNCTION %1"));
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("SELECT RDB$RELATION_NAME, RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS "
                                       "WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"));
        q.open();
        QList<QPair<QString, QString>> fks;
        for (; !q.eof(); q.next())
            fks << qMakePair(q.field(0).asString().trimmed(), q.field(1).asString().trimmed());
        tr.commit();
        for (const auto& [tabela, fk] : fks)
            ExecutarLegado(banco, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(tabela, fk));
    }
    excluirTodos(banco, QStringLiteral("SELECT I.RDB$INDEX_NAME FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                                       "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"),
                 QStringLiteral("DROP INDEX %1"));

    // The catalogue's tables and columns out.
    for (const TabelaLegado& t : TabelasLegado()) {
        const QString nome = QString::fromUtf8(t.nome);
        if (!TabelasMantidas.contains(nome) && existe(banco, nome))
            ExecutarLegado(banco, QStringLiteral("DROP TABLE ") + nome);
    }
    // One statement per table: a table takes a limited number of layout changes.
    QSet<QString> tabelas(TabelasMantidas.begin(), TabelasMantidas.end());
    QMap<QString, QStringList> colunas;
    for (const ColunaLegado& c : ColunasLegado()) {
        const QString tabela = QString::fromUtf8(c.tabela), campo = QString::fromUtf8(c.campo);
        if (!existe(banco, tabela))
            continue;
        tabelas.insert(tabela);
        if (existe(banco, tabela, campo) && !colunas[tabela].contains(QStringLiteral("DROP ") + campo))
            colunas[tabela] << QStringLiteral("DROP ") + campo;
    }
    for (auto c = colunas.cbegin(); c != colunas.cend(); ++c)
        if (!c.value().isEmpty())
            ExecutarLegado(banco, QStringLiteral("ALTER TABLE %1 %2").arg(c.key(), c.value().join(QStringLiteral(", "))));
    for (const LarguraLegado& l : LargurasLegado())
        if (existe(banco, QString::fromUtf8(l.tabela)))
            tabelas.insert(QString::fromUtf8(l.tabela));

    // The older names, types and widths.
    for (const auto& [tabela, campo] : {std::pair{"CLIENTE", "OBSERVACAO"}, std::pair{"PEDIDO_VENDA", "DATA_FATURAMENTO"},
                                        std::pair{"PEDIDO_VENDA", "OBSERVACAO_PRODUCAO"},
                                        std::pair{"CONHECIMENTO_TRANSPORTE", "TIPO_TOMADOR_SERVICO"}})
        if (existe(banco, QString::fromUtf8(tabela), QString::fromUtf8(campo)))
            ExecutarLegado(banco, QStringLiteral("ALTER TABLE %1 DROP %2").arg(QString::fromUtf8(tabela), QString::fromUtf8(campo)));
    // Job applications as the old base kept them, in place of the program's table.
    if (existe(banco, QStringLiteral("SOLICITACAO_EMPREGO")))
        ExecutarLegado(banco, QStringLiteral("DROP TABLE SOLICITACAO_EMPREGO"));
    for (const char* sql : {
             "ALTER TABLE NOTA ADD VALOR_IMPOSTO DOUBLE PRECISION",
             "ALTER TABLE IT_NOTA ADD ALIQUOTA_IMPOSTO DOUBLE PRECISION",
             "ALTER TABLE IT_NOTA ADD VALOR_IMPOSTO DOUBLE PRECISION",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD TOMADOR_SERVICO VARCHAR(20)",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD REMETENTE INTEGER",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD DESTINATARIO INTEGER",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD IDENTIFICACAO_XML_CTE_SUBSTIT VARCHAR(44)",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD CNPJ_EMITENTE_DOC_ANULACAO VARCHAR(18)",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD MODELO_DOCUMENTO_ANULACAO VARCHAR(2)",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD SERIE_DOCUMENTO_ANULACAO INTEGER",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD NUMERO_DOCUMENTO_ANULACAO INTEGER",
             "ALTER TABLE CONHECIMENTO_TRANSPORTE ADD VALOR_DOCUMENTO_ANULACAO DOUBLE PRECISION",
             "ALTER TABLE CLIENTE ADD OBSERVACAO VARCHAR(240)",
             "ALTER TABLE PEDIDO_VENDA ADD DATA_FATURAMENTO DATE",
             "ALTER TABLE PEDIDO_VENDA ADD OBSERVACAO_PRODUCAO VARCHAR(500)",
             "ALTER TABLE DOCUMENTO_EXPORTACAO ADD VESSEL VARCHAR(100)",
             "ALTER TABLE ORCAMENTO ADD DATA_APROVACAO TIMESTAMP",
             // A group's first column there without the rest of its group.
             "ALTER TABLE CLASSIFICACAO_FISCAL ADD REDUCAO_BASE_PIS_COFINS DOUBLE PRECISION",
             "CREATE TABLE SOLICITACAO_EMPREGO (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, NOME VARCHAR(50), "
             "CARGO_PRETENDIDO INTEGER, CONSTRAINT PK_SOLICITACAO_EMPREGO PRIMARY KEY (EMPRESA, CADASTRO))",
             "CREATE TABLE PRODUTO_TEMPO_SETOR (EMPRESA INTEGER NOT NULL, PRODUTO INTEGER NOT NULL, SETOR VARCHAR(2) NOT NULL, "
             "TEMPO DOUBLE PRECISION, CONSTRAINT PK_PRODUTO_TEMPO_SETOR PRIMARY KEY (EMPRESA, PRODUTO, SETOR))",
         }) {
        // A column the program's layout has come to keep is there already.
        static const QRegularExpression adicao(QStringLiteral("^ALTER TABLE (\\w+) ADD (\\w+) "));
        const QRegularExpressionMatch m = adicao.match(QString::fromUtf8(sql));
        if (m.hasMatch() && existe(banco, m.captured(1), m.captured(2)))
            continue;
        ExecutarLegado(banco, QString::fromUtf8(sql));
    }
    tabelas.insert(QStringLiteral("SOLICITACAO_EMPREGO"));
    tabelas.insert(QStringLiteral("PRODUTO_TEMPO_SETOR"));

    // The rows the conversions are seen on.
    for (const char* sql : {
             "INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA, IMPRESSAO_DOS, FORMA_PAGAMENTO_DINHEIRO, "
             "CERTIFICADO_DIGITAL_CTE) VALUES (1, 'EMPRESA 1', '1', '1', '2', 3, 'SERIE-CTE-77')",
             // The older MDF-e column kept the certificate's name, longer than a serial number.
             "INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA, CERTIFICADO_DIGITAL_MDFE) VALUES "
             "(2, 'EMPRESA 2', '1', '1', 'CN=EMPRESA DOIS INDUSTRIA E COMERCIO LTDA:11222333000181')",
             "INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA, CNPJ_CPF, IE_RG, CONSUMIDOR_FINAL, OBSERVACAO) VALUES "
             "(1, 1, 'ANA PECAS LTDA', 'ANA', '11.222.333/0001-81', 'ISENTA', '1', 'Entregar pela manhã, portão lateral')",
             "INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, CONSUMIDOR_FINAL) VALUES (1, 2, 'BRUNO FERRAGENS', "
             "'123.456.789-09', '1')",
             "INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, IE_RG) VALUES (1, 3, 'CARLA MOVEIS', '22.333.444/0001-90', "
             "'123456789')",
             "INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (1, 4, 'SEM DOCUMENTO')",
             "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, VALOR_IMPOSTO, ARQUIVO_XML) VALUES "
             "(1, 1, 100, 1, 'Cancelada', 12.5, '<nfe/>')",
             "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, PESO_BRUTO, PESO_LIQUIDO, ALIQUOTA_IMPOSTO, "
             "VALOR_IMPOSTO) VALUES (1, 1, 100, 1, 0, 10, 8, 4.5, 2.25)",
             "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, PESO_BRUTO, PESO_LIQUIDO) VALUES (1, 1, 100, 2, 4, 10, 8)",
             "INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, REMETENTE, DESTINATARIO, TOMADOR_SERVICO, "
             "IDENTIFICACAO_XML_CTE_SUBSTIT, CNPJ_EMITENTE_DOC_ANULACAO, MODELO_DOCUMENTO_ANULACAO, SERIE_DOCUMENTO_ANULACAO, "
             "NUMERO_DOCUMENTO_ANULACAO, VALOR_DOCUMENTO_ANULACAO) VALUES (1, 1, 55, 2, 1, 'Remetente', "
             "'42260112345678000195570010000000551000000551', '11.222.333/0001-81', '55', 3, 9001, 150.75)",
             "INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, REMETENTE) VALUES (1, 1, 56, 1)",
             "INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, DATA_FATURAMENTO, OBSERVACAO_PRODUCAO) VALUES "
             "(1, 10, 2, DATE '2026-03-04', 'CORTAR A 45 GRAUS')",
             "INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, LEGISLACAO, TRIBUTO_IPI, INATIVO) VALUES "
             "(1, '140501', 'COMPRA COM ST', 0, '', '1')",
             "INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (1, '140502', 'COMPRA ST 2', '1')",
             "INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (1, '140302', 'JÁ EXISTE', '1')",
             "INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INATIVO, TRIBUTO_IPI) VALUES "
             "(2, '140501', 'COMPRA ST EMPRESA 2', '1', '50')",
             "INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO) VALUES "
             "(1, 1, '42261212345678000195550010000004561000004561')",
             "INSERT INTO ENTRADA (EMPRESA, NUMERO, IDENTIFICACAO_XML) VALUES (1, 1, '4226 1212 3456 7800 0195 5500 1000 0004 "
             "5610 0000 4561')",
             // An identification with the XML's prefix, and a plate longer than the plate list holds.
             "INSERT INTO ENTRADA (EMPRESA, NUMERO, IDENTIFICACAO_XML) VALUES (1, 2, "
             "'NFe42261212345678000195550010000004571000004572')",
             "INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME, PLACA) VALUES (1, 1, 'JOAO', 'MKT-4321')",
             "INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME, PLACA) VALUES (1, 2, 'PEDRO', 'ABC - 1234')",
             "INSERT INTO DOCUMENTO_EXPORTACAO (EMPRESA, NUMERO, VESSEL) VALUES (1, 1, 'MSC ALINA')",
             "INSERT INTO SOLICITACAO_EMPREGO (EMPRESA, CADASTRO, NOME, CARGO_PRETENDIDO) VALUES (1, 1, 'JOAO', 7)",
             "INSERT INTO TRIBUTO_PIS (EMPRESA, CADASTRO, DESCRICAO) VALUES (2, '01', 'TRIBUTAVEL')",
             "INSERT INTO TRIBUTO_PIS (EMPRESA, CADASTRO, DESCRICAO) VALUES (2, '99', 'OUTRAS')",
             "INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SETOR, TEMPO) VALUES (1, 5, '02', 2.0)",
             "INSERT INTO PRODUTO_TEMPO_SETOR (EMPRESA, PRODUTO, SETOR, TEMPO) VALUES (1, 5, '01', 1.5)",
             "UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (4314548, 'PINTO BANDEIRA (EDITADA)', 'RS')",
             // An installation's own update folder, set before the update server's columns.
             "INSERT INTO PARAMETRO_SISTEMA (CADASTRO, DIRETORIO_FTP) VALUES (2, '/atualizacoes/minha')",
             // Titles of each commission kind, before they had a settlement base.
             "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, TIPO_COMISSAO, COMISSAO_REAL) "
             "VALUES (1, 'NF', 1, 100, 1, 1, 250, 'Liquidação', 5)",
             "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, TIPO_COMISSAO, COMISSAO_REAL) "
             "VALUES (1, 'NF', 1, 101, 1, 1, 300, 'Liquidação Integral', 3)",
             "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, TIPO_COMISSAO, COMISSAO_REAL) "
             "VALUES (1, 'NF', 1, 102, 1, 1, 400, 'Fatura', 5)",
             "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, TIPO_COMISSAO, COMISSAO_REAL) "
             "VALUES (1, 'NF', 1, 103, 1, 1, 500, 'Liquidação', 0)",
         })
        ExecutarLegado(banco, QString::fromUtf8(sql));
    for (const QString& t : tabelas)
        linhaMinima(banco, t);
    ExecutarLegado(banco, QStringLiteral("UPDATE ORCAMENTO SET DATA_APROVACAO = TIMESTAMP '2026-05-06 14:30'"));
    // The caller opens a copy through a new attachment: the statements this
    // one prepared would hold the tables the upgrade replaces.
}

} // namespace
