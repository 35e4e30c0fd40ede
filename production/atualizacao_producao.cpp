#include "production/atualizacao_producao.h"

#include "platform/db/query.h"

namespace {

bool restricaoExiste(const db::Database& banco, const QString& tabela, const QString& restricao)
{
    db::Transaction tr(banco, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("read")});
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = :T "
                                   "AND RDB$CONSTRAINT_NAME = :R"));
    q.setString(QStringLiteral("T"), tabela);
    q.setString(QStringLiteral("R"), restricao);
    q.open();
    return !q.eof();
}

// An integer key column rebuilt as text: a text twin is added and filled,
// the key dropped, the integer column dropped, the twin renamed and made
// required, the key made again. Each statement commits on its own, and each
// is skipped when a run cut short already did it.
void converterChaveEmTexto(AtualizacaoEsquema& a, const QString& tabela, const QString& coluna,
                           const QString& restricao, const QString& colunasChave)
{
    // A database without the table gets it whole from the layout completion.
    if (!a.TabelaExiste(tabela))
        return;
    const QString twin = coluna + QStringLiteral("_TEXTO");
    const bool inteira = a.CampoExiste(tabela, coluna) && a.TipoCampo(tabela, coluna) != QLatin1String("String");
    if (inteira) {
        if (!a.CampoExiste(tabela, twin))
            a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(10)").arg(tabela, twin));
        a.ExecutarDDL(QStringLiteral("UPDATE %1 SET %2 = TRIM(CAST(%3 AS VARCHAR(11))) WHERE %2 IS NULL")
                          .arg(tabela, twin, coluna));
        if (restricaoExiste(a.banco(), tabela, restricao))
            a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(tabela, restricao));
        a.ExcluirCampo(coluna, tabela);
    }
    if (a.CampoExiste(tabela, twin) && !a.CampoExiste(tabela, coluna)) {
        a.RenomearCampo(twin, coluna, tabela);
        a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL").arg(tabela, coluna));
    }
    if (!restricaoExiste(a.banco(), tabela, restricao))
        a.ExecutarDDL(
            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)").arg(tabela, restricao, colunasChave));
}

} // namespace

PassoAtualizacao PassoDesenhoCodigoTexto()
{
    return {QStringLiteral("desenho_codigo_texto"), QStringLiteral("Códigos dos desenhos de produção em texto"),
            [](AtualizacaoEsquema& a) {
                converterChaveEmTexto(a, QStringLiteral("DESENHO"), QStringLiteral("CADASTRO"),
                                      QStringLiteral("PK_DESENHO"), QStringLiteral("EMPRESA, CADASTRO"));
                converterChaveEmTexto(a, QStringLiteral("PRODUTO_DESENHO"), QStringLiteral("DESENHO"),
                                      QStringLiteral("PK_PRODUTO_DESENHO"),
                                      QStringLiteral("EMPRESA, PRODUTO, DESENHO"));
            },
            {}};
}

void RegistrarAtualizacaoProduction()
{
    RegistrarPassoAtualizacao(PassoDesenhoCodigoTexto());
}
