#pragma once
// What the repair tools share: texts, counts, the columns a database has,
// date values and the failure hook.
#include "maintenance/ferramenta_suporte.h"
#include "maintenance/reparos_suporte.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

namespace reparos {

inline QString u(const char* texto)
{
    return QString::fromUtf8(texto);
}

inline void antesDeAlterar()
{
    if (AntesDeAlterarReparo)
        AntesDeAlterarReparo();
}

inline QString concluido(const QString& mensagem, int alterados)
{
    return mensagem + QStringLiteral("\r") + QString::number(alterados) + QStringLiteral(" registro(s) alterado(s).");
}

// The columns of the list the table has in this database (a column added by
// a later layout names nothing yet).
inline QStringList colunasExistentes(db::Transaction& tr, const QString& tabela, const QStringList& colunas)
{
    db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T"));
    q.setString("T", tabela);
    q.open();
    QSet<QString> existentes;
    for (q.first(); !q.eof(); q.next())
        existentes.insert(q.field(0).asString());
    QStringList r;
    for (const QString& c : colunas)
        if (existentes.contains(c))
            r << c;
    return r;
}

inline int contar(db::Transaction& tr, const QString& sql, const QVariantMap& parametros = {})
{
    db::Query q(tr, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    return q.field(0).asInt();
}

inline QDate lerData(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

inline bool dataValida(const QString& texto)
{
    return lerData(texto).isValid();
}

inline ValorFerramenta valorData(const QString& rotulo, const QString& invalido, bool repetir = false)
{
    ValorFerramenta v;
    v.rotulo = rotulo;
    v.modo = QStringLiteral("d");
    v.valido = dataValida;
    v.mensagemInvalido = invalido;
    v.repetir = repetir;
    return v;
}

// " AND <coluna> IN (...)" when the repairs are kept to some companies.
inline QString emEmpresas(const QString& coluna)
{
    if (EmpresasReparo.isEmpty())
        return QString();
    QStringList e;
    for (int empresa : EmpresasReparo)
        e << QString::number(empresa);
    return QStringLiteral(" AND ") + coluna + QStringLiteral(" IN (") + e.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The tools of the documents, by menu name.
void RegistrarReparosDocumentos(const std::function<void(const QString&, FabricaFerramentaSuporte)>& registrar);

} // namespace reparos
