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

// A table whose integer key column becomes text, made anew: its rows wait
// in a copy while the table is dropped and created again from the schema
// files, and come back as new rows. (Changing the column in place leaves
// back versions of the rows, kept for the run's own lock, that the new key
// would find empty.) Each stage is skipped when a run cut short did it.
void reconstruirComChaveTexto(AtualizacaoEsquema& a, const QString& tabela, const QString& coluna,
                              const QString& colunasAntigas, const QString& definicaoCopia,
                              const QString& restricao, const QString& colunasChave)
{
    const QString copia = tabela + QStringLiteral("_ANTIGO");
    if (a.TabelaExiste(tabela) && a.CampoExiste(tabela, coluna) && a.TipoCampo(tabela, coluna) != QLatin1String("String")) {
        if (!a.TabelaExiste(copia))
            a.ExecutarDDL(QStringLiteral("CREATE TABLE %1 (%2)").arg(copia, definicaoCopia));
        a.ExecutarDDL(QStringLiteral("DELETE FROM %1").arg(copia));
        a.ExecutarDDL(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(copia, colunasAntigas, tabela));
        a.ExecutarDDL(QStringLiteral("DROP TABLE %1").arg(tabela));
    }
    if (!a.TabelaExiste(copia))
        return;
    if (!a.TabelaExiste(tabela))
        a.CompletarTabela(tabela);
    if (!restricaoExiste(a.banco(), tabela, restricao))
        a.ExecutarDDL(
            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)").arg(tabela, restricao, colunasChave));
    QStringList iguais;
    for (const QString& c : colunasChave.split(QLatin1Char(',')))
        iguais << QStringLiteral("T.%1 = C.%1").arg(c.trimmed());
    a.ExecutarDDL(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 C WHERE NOT EXISTS "
                                 "(SELECT 1 FROM %1 T WHERE %4)")
                      .arg(tabela, colunasAntigas, copia, iguais.join(QStringLiteral(" AND "))));
    a.ExecutarDDL(QStringLiteral("DROP TABLE %1").arg(copia));
}

} // namespace

PassoAtualizacao PassoDesenhoCodigoTexto()
{
    return {QStringLiteral("desenho_codigo_texto"), QStringLiteral("Códigos dos desenhos de produção em texto"),
            [](AtualizacaoEsquema& a) {
                reconstruirComChaveTexto(
                    a, QStringLiteral("DESENHO"), QStringLiteral("CADASTRO"),
                    QStringLiteral("EMPRESA, CADASTRO, DESCRICAO, REVISAO, DATA_REVISAO, SETOR"),
                    QStringLiteral("EMPRESA INTEGER, CADASTRO VARCHAR(11), DESCRICAO VARCHAR(50), REVISAO INTEGER, "
                                   "DATA_REVISAO DATE, SETOR VARCHAR(2)"),
                    QStringLiteral("PK_DESENHO"), QStringLiteral("EMPRESA, CADASTRO"));
                reconstruirComChaveTexto(a, QStringLiteral("PRODUTO_DESENHO"), QStringLiteral("DESENHO"),
                                         QStringLiteral("EMPRESA, PRODUTO, DESENHO"),
                                         QStringLiteral("EMPRESA INTEGER, PRODUTO INTEGER, DESENHO VARCHAR(11)"),
                                         QStringLiteral("PK_PRODUTO_DESENHO"),
                                         QStringLiteral("EMPRESA, PRODUTO, DESENHO"));
            },
            {}};
}

void RegistrarAtualizacaoProduction()
{
    RegistrarPassoAtualizacao(PassoDesenhoCodigoTexto());
}
