#include "platform/db/statement_kind.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fb_internal.h"
#include "platform/db/sql_text.h"
#include "platform/db/transaction.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace db {

StatementKind statementKind(Transaction& transaction, const QString& sql)
{
    if (detail::isBlankSql(sql))
        throw Error(QStringLiteral("Comando SQL vazio."));
    transaction.ensureActive();
    const QByteArray text = sql.toUtf8();
    detail::Status st;
    Firebird::IStatement* s = transaction.database().attachment()->prepare(
        &st, transaction.handle(), static_cast<unsigned>(text.size()), text.constData(), 3, 0);
    st.check(sql);
    const unsigned tipo = s->getType(&st);
    detail::Status liberar;
    s->free(&liberar);
    st.check(sql);
    if (tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd)
        return StatementKind::Query;
    if (tipo == isc_info_sql_stmt_ddl)
        return StatementKind::Definition;
    return StatementKind::Other;
}

} // namespace db
