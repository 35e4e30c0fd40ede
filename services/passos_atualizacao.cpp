/*
 * Keeps the upgrade steps in registration order and offers the building blocks their structure
 * work shares. The rebuilding functions keep no progress record of their own: they look at which
 * tables, columns and constraints exist and carry on from there, so a second run finishes what an
 * interrupted one began. That depends on the order of their statements, each committed separately
 * by OperacoesEsquema, with the old data dropped only after its copy is made. The functions that
 * take a Transaction work inside it and leave the commit to the caller.
 */
#include "services/passos_atualizacao.h"

#include "platform/db/query.h"

namespace {

std::vector<PassoAtualizacao>& registrados()
{
    static std::vector<PassoAtualizacao> passos;
    return passos;
}

bool restricaoChaveExisteReconstrucao(const db::Database& banco, const QString& tabela, const QString& restricao)
{
    // A short transaction of its own sees what the engine has committed so far, including a key
    // added by an earlier run. The names are compared as the catalogue stores them, so they must
    // come in the same case.
    db::Transaction tr(banco, db::readCommittedReadOnly());
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = :T "
                                   "AND RDB$CONSTRAINT_NAME = :R"));
    q.setString(QStringLiteral("T"), tabela);
    q.setString(QStringLiteral("R"), restricao);
    q.open();
    return !q.eof();
}

} // namespace

void RegistrarPassoAtualizacao(PassoAtualizacao passo)
{
    // The first registration of an id wins, and its place in the order stays.
    for (const PassoAtualizacao& p : registrados())
        if (p.id == passo.id)
            return;
    registrados().push_back(std::move(passo));
}

const std::vector<PassoAtualizacao>& PassosRegistrados()
{
    return registrados();
}

int TamanhoColunaCatalogo(db::Transaction& tr, const QString& tabela, const QString& campo)
{
    // The length in characters comes first because the field length counts bytes: in a four-byte
    // character set a VARCHAR(50) has 200. Columns that are not text have no character length and
    // fall back to bytes.
    db::Query q(tr, QStringLiteral("SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) TAMANHO "
                                   "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :CAMPO"));
    q.setString("TABELA", tabela);
    q.setString("CAMPO", campo);
    q.open();
    return q.eof() ? 0 : q.field("TAMANHO").asInt();
}

void RemoverLinhasSemDocumento(db::Transaction& tr, const QString& tabela, const QString& coluna,
                               const QString& documentos)
{
    // A line whose document number is NULL matches no document, so it is deleted as well.
    db::Query q(tr, QStringLiteral("DELETE FROM %1 L WHERE NOT EXISTS (SELECT 1 FROM %3 D WHERE "
                                   "D.EMPRESA = L.EMPRESA AND D.NUMERO = L.%2)")
                        .arg(tabela, coluna, documentos));
    q.execute();
}

void AlargarColunaTexto(OperacoesEsquema& a, const QString& tabela, const QString& campo, int tamanho)
{
    // The column only ever grows: asking for 60 where it already holds 100 sends nothing.
    if (a.TabelaExiste(tabela) && a.CampoExiste(tabela, campo) && a.TamanhoCampo(tabela, campo) < tamanho)
        a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)").arg(tabela, campo).arg(tamanho));
}

void ReconstruirTabela(OperacoesEsquema& a, const QString& tabela, bool refazer, const QString& colunasAntigas,
                       const QString& definicaoCopia, const QString& restricao, const QString& colunasChave,
                       const QString& condicaoLinhas)
{
    // Names of the engine hold 31 characters.
    const QString copia = tabela.left(31 - 7) + QStringLiteral("_ANTIGO");
    // While the original table exists it is the full source, so a copy left by an interrupted run
    // is emptied and filled again. A table of 30 characters gives its first 24 plus the 7 of
    // "_ANTIGO", 31 in all.
    if (a.TabelaExiste(tabela) && refazer) {
        if (!a.TabelaExiste(copia))
            a.ExecutarDDL(QStringLiteral("CREATE TABLE %1 (%2)").arg(copia, definicaoCopia));
        a.ExecutarDDL(QStringLiteral("DELETE FROM %1").arg(copia));
        // The condition is written against the alias T. Rows that fail it are not copied and
        // vanish with the DROP below.
        a.ExecutarDDL(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 T%4")
                          .arg(copia, colunasAntigas, tabela,
                               condicaoLinhas.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicaoLinhas));
        a.ExecutarDDL(QStringLiteral("DROP TABLE %1").arg(tabela));
    }
    // From here on the copy decides, not refazer. No copy means there is nothing to bring back; a
    // copy with refazer false means an earlier run stopped partway, and the stages below finish
    // it.
    if (!a.TabelaExiste(copia))
        return;
    if (!a.TabelaExiste(tabela))
        a.CompletarTabela(tabela);
    if (!restricaoChaveExisteReconstrucao(a.banco(), tabela, restricao))
        a.ExecutarDDL(
            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)").arg(tabela, restricao, colunasChave));
    // Matches a returned row by its whole key: "A, B" becomes "T.A = C.A AND T.B = C.B". A run
    // stopped after the insert but before the final DROP then does not insert the same rows again.
    QStringList iguais;
    for (const QString& c : colunasChave.split(QLatin1Char(',')))
        iguais << QStringLiteral("T.%1 = C.%1").arg(c.trimmed());
    a.ExecutarDDL(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 C WHERE NOT EXISTS "
                                 "(SELECT 1 FROM %1 T WHERE %4)")
                      .arg(tabela, colunasAntigas, copia, iguais.join(QStringLiteral(" AND "))));
    // The copy goes last, since its presence is what marks the work as unfinished.
    a.ExecutarDDL(QStringLiteral("DROP TABLE %1").arg(copia));
}

void SubstituirColuna(OperacoesEsquema& a, const QString& tabela, const QString& campo, bool substituir,
                      const QString& copia)
{
    const QString antiga = campo + QStringLiteral("_OLD");
    // Renaming is skipped once the _OLD column exists, so a repeated run does not set aside the
    // new column in place of the old one.
    if (substituir && a.CampoExiste(tabela, campo) && !a.CampoExiste(tabela, antiga))
        a.RenomearCampo(campo, antiga, tabela);
    // Without an _OLD column there is nothing to take over. Without a definition in the schema
    // files no new column can be made, so the values stay where they are.
    if (!a.CampoExiste(tabela, antiga) || a.DefinicaoColunaEsquema(tabela, campo).isEmpty())
        return;
    if (!a.CampoExiste(tabela, campo))
        a.ExecutarDDL(QStringLiteral("ALTER TABLE ") + tabela + QStringLiteral(" ADD ") + a.DefinicaoColunaEsquema(tabela, campo)
                      + QStringLiteral("\r\n"));
    // With copia "CAST(%1 AS INTEGER)" and campo X, the value set is CAST(X_OLD AS INTEGER).
    // Running it again gives the same result while the old column exists, which is why that one is
    // dropped only afterwards.
    a.ExecutarDDL(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 IS NOT NULL\r\n").arg(tabela, campo, copia.arg(antiga), antiga));
    a.ExcluirCampo(antiga, tabela);
}

void TornarCampoObrigatorio(OperacoesEsquema& a, const QString& tabela, const QString& campo, bool excluirSemValor)
{
    if (!a.CampoExiste(tabela, campo) || a.CampoObrigatorio(tabela, campo))
        return;
    // The count runs in a block of its own so that its query and transaction are gone before the
    // table is altered.
    int semValor = 0;
    {
        db::Transaction tr(a.banco());
        db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL").arg(tabela, campo));
        q.open();
        semValor = q.field(0).asInt();
    }
    if (semValor > 0 && !excluirSemValor) {
        a.RegistrarLinhaLog(QStringLiteral("%1.%2 continua opcional: %3 registro(s) sem valor.")
                                   .arg(tabela, campo)
                                   .arg(semValor));
        return;
    }
    if (semValor > 0)
        a.ExecutarDDL(QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL\r\n").arg(tabela, campo));
    a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 ALTER %2 SET NOT NULL\r\n").arg(tabela, campo));
}

void ReconstruirComChaveTexto(OperacoesEsquema& a, const QString& tabela, const QString& coluna,
                              const QString& colunasAntigas, const QString& definicaoCopia,
                              const QString& restricao, const QString& colunasChave)
{
    // Once the column is text, refazer is false and only a leftover copy is worked on. A table
    // dropped by an interrupted run also gives false here, and ReconstruirTabela then restores it
    // from the copy.
    ReconstruirTabela(a, tabela,
                      a.TabelaExiste(tabela) && a.CampoExiste(tabela, coluna)
                          && a.TipoCampo(tabela, coluna) != QLatin1String("String"),
                      colunasAntigas, definicaoCopia, restricao, colunasChave);
}

