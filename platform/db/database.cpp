#include "platform/db/database.h"

#include "platform/db/fb_internal.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

using namespace Firebird;

namespace db {

Database::Database() : c_(std::make_shared<detail::Connection>()) {}

Database::~Database() = default;

bool Database::isRemoteConnectionString(const QString& s)
{
    // "host:path" or "host/port:path"; a one-letter prefix is a drive letter.
    const int colon = static_cast<int>(s.indexOf(QLatin1Char(':')));
    if (colon <= 0)
        return false;
    const QString host = s.left(colon);
    if (host.size() == 1 || host.contains(QLatin1Char('\\')))
        return false;
    return !host.startsWith(QLatin1Char('/'));
}

void Database::attach(const QString& connectionString, const Credentials& credentials)
{
    open(connectionString, credentials, false, {});
}

void Database::create(const QString& connectionString, const Credentials& credentials,
                      const CreateOptions& options)
{
    open(connectionString, credentials, true, options);
}

void Database::attachSettingForcedWrites(const QString& connectionString, const Credentials& credentials, bool on)
{
    open(connectionString, credentials, false, {}, on ? 1 : 0);
}

void Database::open(const QString& connectionString, const Credentials& credentials, bool create,
                    const CreateOptions& options, int forcedWrites)
{
    if (isAttached())
        throw Error(QStringLiteral("O banco de dados já está conectado."));
    detail::Status st;
    IXpbBuilder* dpb = detail::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    const QByteArray user = credentials.user.toUtf8(), password = credentials.password.toUtf8(),
                     role = credentials.role.toUtf8();
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.constData());
    if (!role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, role.constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    if (create)
        forcedWrites = 0;
    if (forcedWrites >= 0)
        dpb->insertInt(&st, isc_dpb_force_write, forcedWrites);
    if (create) {
        dpb->insertInt(&st, isc_dpb_page_size, options.pageSize);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        if (options.pageBuffers > 0)
            dpb->insertInt(&st, isc_dpb_set_page_buffers, options.pageBuffers);
        if (!options.defaultCharacterSet.isEmpty())
            dpb->insertString(&st, isc_dpb_set_db_charset, options.defaultCharacterSet.toLatin1().constData());
    }
    if (st.failed()) {
        dpb->dispose();
        st.check();
    }
    IProvider* provider = detail::master()->getDispatcher();
    const QByteArray path = connectionString.toUtf8();
    const unsigned len = dpb->getBufferLength(&st);
    const unsigned char* buf = dpb->getBuffer(&st);
    IAttachment* att = create ? provider->createDatabase(&st, path.constData(), len, buf)
                              : provider->attachDatabase(&st, path.constData(), len, buf);
    dpb->dispose();
    provider->release();
    if (st.failed()) {
        if (att)
            att->release();
        st.check();
    }
    detail::keepEngineFilesFromChildren();
    c_->dropStatements();
    c_->attachment = att;
    c_->connectionString = connectionString;
    c_->remote = isRemoteConnectionString(connectionString);
}

void Database::detach()
{
    if (!isAttached())
        return;
    for (Transaction* t : std::vector<Transaction*>(c_->transactions)) {
        if (t->isActive()) {
            try {
                t->rollback();
            } catch (const Error&) {
                t->release();
            }
        }
    }
    c_->dropStatements();
    detail::Status st;
    c_->attachment->detach(&st);
    if (st.failed()) {
        Error e = st.toError();
        c_->attachment->release();
        c_->attachment = nullptr;
        if (!e.isNetworkFailure())
            throw e;
        return;
    }
    c_->attachment = nullptr;
}

void Database::drop()
{
    if (!isAttached())
        throw Error(QStringLiteral("Banco de dados não conectado."));
    for (Transaction* t : std::vector<Transaction*>(c_->transactions))
        if (t->isActive())
            t->rollback();
    c_->dropStatements();
    detail::Status st;
    c_->attachment->dropDatabase(&st);
    st.check();
    c_->attachment = nullptr;
}

bool Database::isAttached() const
{
    return c_->attachment != nullptr;
}

QString Database::connectionString() const
{
    return c_->connectionString;
}

bool Database::isRemote() const
{
    return c_->remote;
}

IAttachment* Database::attachment() const
{
    if (!c_->attachment)
        throw Error(QStringLiteral("Banco de dados não conectado."));
    return c_->attachment;
}

QString Database::quoteIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name.toUpper();
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---- catalogue ---------------------------------------------------------------

namespace {

// A catalogue query opened in a short read-only transaction; :P is the table.
struct CatalogueRead {
    CatalogueRead(const Database& d, const QString& sql, const QString& table)
        : tr(d, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("read")}),
          q(tr, sql)
    {
        if (!table.isNull())
            q.setString(QStringLiteral("P"), table.toUpper());
        q.open();
        tr.commit();
    }
    QString text(const char* name) const { return q.field(QLatin1String(name)).asString().trimmed(); }
    int number(const char* name) const { return q.field(QLatin1String(name)).asInt(); }

    Transaction tr;
    Query q;
};

} // namespace

QStringList Database::names(const QString& sql, const QString& parameter) const
{
    CatalogueRead r(*this, sql, parameter);
    QStringList out;
    for (; !r.q.eof(); r.q.next())
        out << r.q.field(0).asString().trimmed();
    return out;
}

QStringList Database::tables() const
{
    return names(QStringLiteral("select rdb$relation_name from rdb$relations "
                                "where rdb$view_blr is null and coalesce(rdb$system_flag, 0) = 0 "
                                "order by 1"));
}

QStringList Database::views() const
{
    return names(QStringLiteral("select rdb$relation_name from rdb$relations "
                                "where rdb$view_blr is not null and coalesce(rdb$system_flag, 0) = 0 "
                                "order by 1"));
}

QStringList Database::procedures() const
{
    return names(QStringLiteral("select rdb$procedure_name from rdb$procedures "
                                "where coalesce(rdb$system_flag, 0) = 0 order by 1"));
}

QStringList Database::generators() const
{
    return names(QStringLiteral("select rdb$generator_name from rdb$generators "
                                "where coalesce(rdb$system_flag, 0) = 0 order by 1"));
}

QStringList Database::triggers(const QString& table) const
{
    if (table.isEmpty())
        return names(QStringLiteral("select rdb$trigger_name from rdb$triggers "
                                    "where coalesce(rdb$system_flag, 0) = 0 order by 1"));
    return names(QStringLiteral("select rdb$trigger_name from rdb$triggers "
                                "where coalesce(rdb$system_flag, 0) = 0 and rdb$relation_name = :P "
                                "order by rdb$trigger_sequence, 1"),
                 table.toUpper());
}

QStringList Database::primaryKey(const QString& table) const
{
    return names(QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c "
                                "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                "where c.rdb$relation_name = :P and c.rdb$constraint_type = 'PRIMARY KEY' "
                                "order by s.rdb$field_position"),
                 table.toUpper());
}

// The type's name is not joined from RDB$TYPES: that table has no index on
// its field name, and the join read all of it again for every column (some
// 44,000 record fetches for a table of 160 columns instead of 800), on every
// screen that describes its table.
QString catalogueTypeName(int fieldType)
{
    switch (fieldType) {
    case 7: return QStringLiteral("SHORT");
    case 8: return QStringLiteral("LONG");
    case 9: return QStringLiteral("QUAD");
    case 10: return QStringLiteral("FLOAT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("TEXT");
    case 16: return QStringLiteral("INT64");
    case 23: return QStringLiteral("BOOLEAN");
    case 27: return QStringLiteral("DOUBLE");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARYING");
    case 40: return QStringLiteral("CSTRING");
    case 45: return QStringLiteral("BLOB_ID");
    case 261: return QStringLiteral("BLOB");
    default: return {};
    }
}

std::vector<ColumnInfo> Database::columns(const QString& table) const
{
    CatalogueRead r(*this, QStringLiteral(
        "select rf.rdb$field_name as name, f.rdb$field_type as field_type, f.rdb$field_length as len, "
        "f.rdb$character_length as chars, f.rdb$field_precision as prec, f.rdb$field_scale as scale, "
        "f.rdb$field_sub_type as sub_type, coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) as not_null, "
        "coalesce(rf.rdb$default_source, f.rdb$default_source) as default_source, "
        "rf.rdb$field_source as domain "
        "from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = :P order by rf.rdb$field_position"), table);
    std::vector<ColumnInfo> out;
    for (; !r.q.eof(); r.q.next()) {
        ColumnInfo c;
        c.name = r.text("NAME");
        c.typeName = catalogueTypeName(r.number("FIELD_TYPE"));
        c.length = r.number("LEN");
        c.size = r.q.field(QStringLiteral("CHARS")).isNull() ? c.length : r.number("CHARS");
        c.precision = r.number("PREC");
        c.scale = r.number("SCALE");
        c.subType = r.number("SUB_TYPE");
        c.nullable = r.number("NOT_NULL") == 0;
        c.defaultSource = r.text("DEFAULT_SOURCE");
        c.domain = r.text("DOMAIN");
        out.push_back(c);
    }
    return out;
}

std::vector<IndexInfo> Database::indexes(const QString& table) const
{
    CatalogueRead r(*this, QStringLiteral(
        "select i.rdb$index_name as name, coalesce(i.rdb$unique_flag, 0) as uniq, "
        "coalesce(i.rdb$index_type, 0) as descending, coalesce(i.rdb$index_inactive, 0) as inactive, "
        "c.rdb$constraint_type as constraint_type, s.rdb$field_name as segment "
        "from rdb$indices i "
        "left join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
        "left join rdb$relation_constraints c on c.rdb$index_name = i.rdb$index_name "
        "where i.rdb$relation_name = :P and coalesce(i.rdb$system_flag, 0) = 0 "
        "order by i.rdb$index_name, s.rdb$field_position"), table);
    std::vector<IndexInfo> out;
    for (; !r.q.eof(); r.q.next()) {
        const QString name = r.text("NAME");
        if (out.empty() || out.back().name != name) {
            IndexInfo i;
            i.name = name;
            i.unique = r.number("UNIQ") == 1;
            i.descending = r.number("DESCENDING") == 1;
            i.active = r.number("INACTIVE") == 0;
            i.constraintType = r.text("CONSTRAINT_TYPE");
            out.push_back(i);
        }
        if (!r.q.field(QStringLiteral("SEGMENT")).isNull())
            out.back().segments << r.text("SEGMENT");
    }
    return out;
}

QString Database::orderIndex(const QString& table, const QStringList& columns, bool descending) const
{
    std::vector<IndexInfo> lista;
    if (!c_->keptIndexes(table, &lista)) {
        const unsigned generation = c_->currentGeneration();
        lista = indexes(table);
        c_->keepIndexes(table, lista, generation);
    }
    for (const IndexInfo& i : lista)
        if (i.active && i.descending == descending && i.segments == columns)
            return i.name;
    return {};
}

// ---- generators --------------------------------------------------------------

qint64 Database::nextValue(const QString& generator, qint64 step) const
{
    Transaction tr(*this, {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                           QStringLiteral("nowait")});
    Query q(tr, QStringLiteral("select gen_id(%1, %2) from rdb$database")
                    .arg(quoteIdentifier(generator)).arg(step));
    q.open();
    const qint64 v = q.field(0).asInt64();
    tr.commit();
    return v;
}

qint64 Database::generatorValue(const QString& generator) const
{
    return nextValue(generator, 0);
}

void Database::setGenerator(const QString& generator, qint64 value) const
{
    Transaction tr(*this);
    Query q(tr, QStringLiteral("set generator %1 to %2").arg(quoteIdentifier(generator)).arg(value));
    q.execute();
    tr.commit();
}

} // namespace db
