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
    db::Transaction tr(banco, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("read")});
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
    db::Query q(tr, QStringLiteral("SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) TAMANHO "
                                   "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :CAMPO"));
    q.setString("TABELA", tabela);
    q.setString("CAMPO", campo);
    q.open();
    return q.eof() ? 0 : q.field("TAMANHO").asInt();
}

void AlargarColunaTexto(OperacoesEsquema& a, const QString& tabela, const QString& campo, int tamanho)
{
    if (a.TabelaExiste(tabela) && a.CampoExiste(tabela, campo) && a.TamanhoCampo(tabela, campo) < tamanho)
        a.ExecutarDDL(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)").arg(tabela, campo).arg(tamanho));
}

void ReconstruirComChaveTexto(OperacoesEsquema& a, const QString& tabela, const QString& coluna,
                              const QString& colunasAntigas, const QString& definicaoCopia,
                              const QString& restricao, const QString& colunasChave)
{
    // Names of the engine hold 31 characters.
    const QString copia = tabela.left(31 - 7) + QStringLiteral("_ANTIGO");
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
    if (!restricaoChaveExisteReconstrucao(a.banco(), tabela, restricao))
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

