/*
 * Runs SQL on a Firebird transaction and presents the result as a record set. A text is parsed
 * once for its :NAME placeholders, prepared or taken from the connection's idle statements, and
 * given an input message built from the current parameter values. Rows are then either loaded
 * whole into the row store, by open() and execute(), or held one at a time, by openForward() and
 * fetchNext(). The prepared statement outlives close() for the next run, and affected-row counts
 * are asked of the engine only when someone reads them, so each count must be settled before its
 * statement goes.
 */
#include "platform/db/query.h"

#include <atomic>
#include <mutex>

#include "platform/db/fb_internal.h"
#include "platform/db/sql_text.h"

#include <cstring>

using namespace Firebird;

namespace db {

namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetOctets = 1;

// Firebird gives text lengths in bytes; this divisor turns them into declared characters, so a
// UTF-8 column of 40 bytes is one of 10 characters.
unsigned bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8: return 4;
    case 3: return 3; // UNICODE_FSS
    default: return 1;
    }
}

// How a column of the output message is copied into the row store.
struct OutColumn {
    // The SQL type without its lowest bit, which in Firebird marks a nullable column.
    unsigned type;
    unsigned offset;
    unsigned nullOffset;
    unsigned length;
    // Set for Numeric columns, whose raw integer is stored as 64 bits whatever its width in the
    // message.
    bool scaled;
};

// Reads the whole blob into memory in chunks. A failure while reading throws; a failure of the
// final close does not, as the data is complete by then.
QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD* id)
{
    detail::Status st;
    IBlob* blob = att->openBlob(&st, tra, id, 0, nullptr);
    st.check();
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the segment was larger than the chunk and its rest comes with the
        // next call, so both results carry data.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            data.append(chunk, static_cast<qsizetype>(got));
        else
            break;
    }
    // The loop ends the same way at the end of the blob and on an error; the status tells them
    // apart. The release comes first because check() throws.
    if (st.failed()) {
        blob->release();
        st.check();
    }
    // A successful close also gives up the interface; after a failed one it still has to be
    // released.
    blob->close(&st);
    if (st.failed())
        blob->release();
    return data;
}

// Creates a blob in the given transaction and returns its id for the input message. Empty data
// still creates a blob, of length zero, which is not the same as null.
ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& data)
{
    detail::Status st;
    ISC_QUAD id{};
    IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
    st.check();
    // Written in pieces of at most 32768 bytes: 70000 bytes go as 32768, 32768 and 4464. The first
    // failure stops the loop.
    for (qsizetype pos = 0; pos < data.size() && !st.failed(); pos += 32768) {
        const auto n = static_cast<unsigned>(std::min<qsizetype>(32768, data.size() - pos));
        blob->putSegment(&st, n, data.constData() + pos);
    }
    if (!st.failed())
        blob->close(&st);
    if (st.failed()) {
        blob->release();
        st.check();
    }
    return id;
}

} // namespace

namespace query_text {

// What the engine is given for a query's text, worked out once per text: a
// process runs the same few hundred texts again and again, and scanning each
// one for its parameters (twice per query) was a visible share of every
// statement's cost on the client side.
struct Parsed {
    QStringList names; // of the placeholders, in order
    QByteArray engineText; // UTF-8, each :NAME replaced by ?
    bool blank = false;
};

// The texts last parsed, by text; bounded (emptied when full) so texts built
// with changing values cannot grow it without end.
class Cache {
public:
    // Callers share the result, so emptying the cache does not disturb a query that still holds
    // its parse.
    std::shared_ptr<const Parsed> get(const QString& sql)
    {
        {
            std::lock_guard lock(mutex_);
            const auto it = parsed_.constFind(sql);
            if (it != parsed_.constEnd())
                return *it;
        }
        // Parsing happens outside the lock, so a long text does not hold up other threads. Two
        // threads may parse the same new text; the later insert replaces an equal entry.
        auto p = std::make_shared<Parsed>();
        p->blank = detail::isBlankSql(sql);
        if (!p->blank) {
            detail::ParsedSql parsed = detail::parseParameters(sql);
            p->names = std::move(parsed.names);
            p->engineText = parsed.sql.toUtf8();
        }
        std::lock_guard lock(mutex_);
        if (parsed_.size() >= kMaxTexts)
            parsed_.clear();
        parsed_.insert(sql, p);
        return p;
    }

private:
    static constexpr qsizetype kMaxTexts = 4096;
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<const Parsed>> parsed_;
};

std::shared_ptr<const Parsed> parsed(const QString& sql)
{
    static Cache cache;
    return cache.get(sql);
}

} // namespace query_text

struct Query::Statement {
    IStatement* handle = nullptr;
    IMessageMetadata* in = nullptr;
    IMessageMetadata* out = nullptr;
    unsigned type = 0;
    // The attachment the statement was prepared on; prepare() compares it with the current one to
    // notice a reconnection.
    IAttachment* attachment = nullptr;
    // Where the statement goes back when the query is done with it.
    std::weak_ptr<detail::Connection> connection;
    QByteArray text;
    unsigned generation = 0;
    // False after a failure that may leave a cursor open on the engine.
    bool reusable = true;
    // The parse of the query's text (with its parameters checked), kept
    // from one statement to the next of the same text.
    std::shared_ptr<const query_text::Parsed> parsed;

    ~Statement() { reset(); }
    // Hands the statement back to its connection for reuse, or frees it when the connection is
    // gone, a cursor may be left open, or it is DDL. The parse is left alone: it belongs to the
    // text, not to the engine's statement, and prepare() needs it right after calling this.
    void reset()
    {
        detail::PreparedStatement prepared{handle, in, out, type};
        const auto c = connection.lock();
        if (handle && c && reusable && type != isc_info_sql_stmt_ddl)
            c->keepStatement(text, prepared, generation, attachment);
        else
            prepared.free();
        handle = nullptr;
        in = out = nullptr;
        type = 0;
        attachment = nullptr;
        connection.reset();
        text.clear();
        reusable = true;
    }
};

// Input message built for the values at hand; the engine converts them to
// the declared parameter types (and reports what does not convert).
class InputMessage {
public:
    // Holds one reference, released by the destructor; buildInput() must therefore store a
    // reference of its own here.
    IMessageMetadata* meta = nullptr;
    // Stays empty for a statement without parameters.
    std::vector<unsigned char> buffer;

    ~InputMessage()
    {
        if (meta)
            meta->release();
    }
};

Query::Query(Transaction& transaction, const QString& sql)
    : tr_(&transaction), stmt_(std::make_unique<Statement>())
{
    if (!sql.isEmpty())
        setSql(sql);
}

Query::Query(const Database& database, Transaction& transaction, const QString& sql)
    : Query(transaction, sql)
{
    // Compares the shared connection, so any copy of the same Database is accepted.
    if (database.connection() != transaction.database().connection())
        throw Error(QStringLiteral("A transação pertence a outro banco de dados."));
}

// The affected-row count of one execution, shared between the query and the RowCount objects it
// returned. It starts either as a known number or as a statement still to be asked.
struct Query::Count {
    qint64 rows = 0;
    IStatement* pending = nullptr; // the statement whose count is still to be asked

    // Asks the engine at most once: pending is cleared afterwards and later calls return at the
    // top. An error while asking gives 0 instead of an exception.
    void resolve()
    {
        if (!pending)
            return;
        detail::Status st;
        const unsigned n = pending->getAffectedRecords(&st);
        rows = st.failed() ? 0 : static_cast<qint64>(n);
        pending = nullptr;
    }
};

// A RowCount may outlive the query, so its number is fetched while the statement still exists.
Query::~Query()
{
    settleCount(true); // the forward cursor closes before the statement
}

// Called before the statement runs again or goes away, either of which would lose the last count.
// If a RowCount shares the count, the number is fetched now. If not, the question is dropped when
// the statement goes, and otherwise left open, so rowsAffected() still works after close().
void Query::settleCount(bool statementGoes)
{
    if (!count_)
        return;
    if (count_.use_count() > 1)
        count_->resolve();
    else if (statementGoes) // only this query could still ask, and its statement goes
        count_->pending = nullptr;
}

// The same text changes nothing, so the prepared statement and any open rows stay. A new text
// closes the cursor and settles the count before the old statement is given back.
void Query::setSql(const QString& sql)
{
    if (sql == sql_)
        return;
    close();
    settleCount(true);
    stmt_->reset();
    sql_ = sql;
    // With parameter checking off there is no parse and there are no names, and the loop below
    // then drops all stored values.
    stmt_->parsed = paramCheck_ && !sql.isEmpty() ? query_text::parsed(sql) : nullptr;
    names_ = stmt_->parsed ? stmt_->parsed->names : QStringList();
    // Values of parameters still present are kept, as when a filter is added.
    for (auto it = params_.begin(); it != params_.end();)
        it = names_.contains(it.key()) ? std::next(it) : params_.erase(it);
}

void Query::setParamCheck(bool check)
{
    if (check == paramCheck_)
        return;
    paramCheck_ = check;
    // The text is cleared first because setSql() returns early on an unchanged one.
    const QString sql = sql_;
    sql_.clear();
    setSql(sql);
}

// Each name once, in order of first appearance: placeholders A, B, A give A, B. names_ itself
// keeps the repeats, since buildInput() needs one name per placeholder.
QStringList Query::paramNames() const
{
    QStringList unique;
    for (const QString& n : names_)
        if (!unique.contains(n))
            unique << n;
    return unique;
}

bool Query::hasParam(const QString& name) const
{
    return names_.contains(name.toUpper());
}

void Query::requireParam(const QString& name) const
{
    if (!hasParam(name))
        throw Error(QStringLiteral("Parâmetro %1 não encontrado no comando.").arg(name));
}

// Names are stored in upper case, so callers may write them in any case. The blob flag makes
// buildInput() send the value as a blob even where the engine declared another type.
void Query::setParam(const QString& name, const QVariant& v, bool blob)
{
    requireParam(name);
    params_.insert(name.toUpper(), Param{v, blob});
}

void Query::setBlobText(const QString& name, const QString& v)
{
    setParam(name, v, true);
}

void Query::setBlob(const QString& name, const QByteArray& v)
{
    setParam(name, v, true);
}

// Returns null for a parameter without a value and leaves *blob untouched, so callers set it
// beforehand. The pointer refers into params_ and is valid until the parameters change.
const QVariant* Query::paramFor(const QString& name, bool* blob) const
{
    auto it = params_.constFind(name);
    if (it == params_.constEnd())
        return nullptr;
    *blob = it->blob;
    return &it->value;
}

// A parameter that exists in the text but was given no value yields an invalid QVariant; an
// unknown name throws.
QVariant Query::paramValue(const QString& name) const
{
    requireParam(name);
    return params_.value(name.toUpper()).value;
}

void Query::clearParams()
{
    params_.clear();
}

void Query::checkCanModify() const
{
    throw Error(QStringLiteral("A consulta é somente leitura."));
}

// Makes stmt_ ready to run in the active transaction. A statement already prepared on the current
// attachment is used as it is, which is what makes running again with new values cheap.
void Query::prepare()
{
    tr_->ensureActive();
    IAttachment* att = tr_->database().attachment();
    if (stmt_->handle && stmt_->attachment == att)
        return;
    settleCount(true);
    stmt_->reset();
    const query_text::Parsed* parsed = stmt_->parsed.get();
    if (parsed ? parsed->blank : detail::isBlankSql(sql_))
        throw Error(QStringLiteral("Comando SQL vazio."));
    // Without a parse the text goes as written, so colons in it reach the engine untouched.
    const QByteArray text = parsed ? parsed->engineText : sql_.toUtf8();
    const std::shared_ptr<detail::Connection>& conn = tr_->database().connection();
    // The generation is taken before preparing, so a schema change that happens during the prepare
    // makes the new statement stale rather than current.
    detail::PreparedStatement kept = conn->takeStatement(text, &stmt_->generation);
    stmt_->connection = conn;
    stmt_->text = text;
    stmt_->attachment = att;
    if (kept.handle) {
        stmt_->handle = kept.handle;
        stmt_->type = kept.type;
        stmt_->in = kept.in;
        stmt_->out = kept.out;
        return;
    }
    detail::Status st;
    // The flag brings types and metadata along with the prepare, which spares the calls below
    // their own round trips to a server.
    IStatement* s = att->prepare(&st, tr_->handle(), static_cast<unsigned>(text.size()), text.constData(),
                                 3, IStatement::PREPARE_PREFETCH_METADATA);
    st.check(sql_);
    stmt_->handle = s;
    stmt_->type = s->getType(&st);
    stmt_->in = s->getInputMetadata(&st);
    stmt_->out = s->getOutputMetadata(&st);
    st.check(sql_);
}

namespace {

// Works in two passes over the placeholders. The first picks a wire type for each value from its
// QVariant type and builds the metadata; the second writes the values at the offsets that metadata
// gives. Both passes must see the same values, because the types chosen in the first decide how
// the second writes.
void buildInput(InputMessage& msg, IMessageMetadata* declared, const QStringList& names,
                const std::function<const QVariant*(const QString&, bool*)>& lookup,
                IAttachment* att, ITransaction* tra, const QString& sql)
{
    detail::Status st;
    const unsigned count = declared->getCount(&st);
    if (count == 0) {
        // InputMessage releases its metadata, so the borrowed object needs a reference of its own.
        declared->addRef();
        msg.meta = declared;
        return;
    }
    // Names are matched to placeholders by position. A text with ? marks and parameter checking
    // off has no names and is refused here.
    if (count != static_cast<unsigned>(names.size()))
        throw Error(QStringLiteral("O comando tem %1 parâmetros e %2 nomes.").arg(count).arg(names.size()));
    IMetadataBuilder* b = declared->getBuilder(&st);
    st.check(sql);
    // Converted text is kept from the first pass, where its length is needed, to the second, where
    // it is copied.
    std::vector<QByteArray> bytes(count);
    for (unsigned i = 0; i < count; ++i) {
        bool blob = false;
        const QVariant* v = lookup(names[static_cast<int>(i)], &blob);
        const unsigned declaredType = declared->getType(&st, i) & ~1u;
        if (!v || v->isNull() || !v->isValid())
            continue; // declared type, null flag set below
        const int id = v->metaType().id();
        auto set = [&](unsigned type, unsigned len, int scale = 0) {
            b->setType(&st, i, type);
            b->setLength(&st, i, len);
            b->setScale(&st, i, scale);
        };
        if (blob || declaredType == SQL_BLOB) {
            set(SQL_BLOB, sizeof(ISC_QUAD));
            // A blob sent to a parameter declared otherwise needs a subtype: 0 for binary data, 1
            // for text.
            if (declaredType != SQL_BLOB)
                b->setSubType(&st, i, id == QMetaType::QByteArray ? 0 : 1);
            continue;
        }
        switch (id) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
            set(SQL_INT64, 8);
            break;
        case QMetaType::Bool:
            // Where the parameter is not declared boolean, the value is sent as an integer, which
            // suits flags kept in numeric columns.
            if (declaredType == SQL_BOOLEAN)
                set(SQL_BOOLEAN, 1);
            else
                set(SQL_INT64, 8);
            break;
        case QMetaType::Double: case QMetaType::Float:
            set(SQL_DOUBLE, 8);
            break;
        case QMetaType::QDate:
            set(SQL_TYPE_DATE, 4);
            break;
        case QMetaType::QTime:
            set(SQL_TYPE_TIME, 4);
            break;
        case QMetaType::QDateTime:
            set(SQL_TIMESTAMP, 8);
            break;
        case QMetaType::QByteArray:
            // The declared length is at least 1: an empty array is declared as 1 byte and written
            // with length 0. The octets character set keeps the engine from treating the bytes as
            // text.
            bytes[i] = v->toByteArray();
            set(SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(1, bytes[i].size())));
            b->setCharSet(&st, i, kCharsetOctets);
            break;
        default:
            // Strings and any type not listed travel as UTF-8 text, which the engine converts to
            // the declared type.
            bytes[i] = detail::variantToString(*v).toUtf8();
            set(SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(1, bytes[i].size())));
            b->setCharSet(&st, i, kCharsetUtf8);
            break;
        }
    }
    msg.meta = b->getMetadata(&st);
    b->release();
    st.check(sql);
    // The zero fill gives null values and alignment gaps defined contents.
    msg.buffer.assign(msg.meta->getMessageLength(&st), 0);
    unsigned char* buf = msg.buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        bool blob = false;
        const QVariant* v = lookup(names[static_cast<int>(i)], &blob);
        const unsigned off = msg.meta->getOffset(&st, i);
        const auto nullFlag = reinterpret_cast<short*>(buf + msg.meta->getNullOffset(&st, i));
        if (!v || v->isNull() || !v->isValid()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        unsigned char* p = buf + off;
        switch (msg.meta->getType(&st, i) & ~1u) {
        case SQL_INT64: {
            const ISC_INT64 x = detail::variantToInt64(*v);
            std::memcpy(p, &x, 8);
            break;
        }
        case SQL_BOOLEAN:
            *p = v->toBool() ? 1 : 0;
            break;
        case SQL_DOUBLE: {
            const double x = v->toDouble();
            std::memcpy(p, &x, 8);
            break;
        }
        case SQL_TYPE_DATE: {
            // Firebird counts days from 17 November 1858, while Qt gives a Julian day number; the
            // offset bridges the two.
            const ISC_DATE d = static_cast<ISC_DATE>(v->toDate().toJulianDay() - detail::kJulianOffset);
            std::memcpy(p, &d, 4);
            break;
        }
        case SQL_TYPE_TIME: {
            // Firebird times are in units of 0.1 ms: 00:00:01 is 1000 ms and becomes 10000.
            const ISC_TIME t = static_cast<ISC_TIME>(v->toTime().msecsSinceStartOfDay()) * 10;
            std::memcpy(p, &t, 4);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v->toDateTime();
            const ISC_DATE d = static_cast<ISC_DATE>(dt.date().toJulianDay() - detail::kJulianOffset);
            const ISC_TIME t = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay()) * 10;
            std::memcpy(p, &d, 4);
            std::memcpy(p + 4, &t, 4);
            break;
        }
        case SQL_VARYING: {
            const auto len = static_cast<unsigned short>(bytes[i].size());
            std::memcpy(p, &len, 2);
            std::memcpy(p + 2, bytes[i].constData(), len);
            break;
        }
        case SQL_BLOB: {
            // Blobs skipped the conversion of the first pass, so it is done here. The blob is
            // written in the statement's own transaction, since its id has no meaning in another
            // until it is stored.
            const QByteArray data = v->metaType().id() == QMetaType::QByteArray
                ? v->toByteArray() : detail::variantToString(*v).toUtf8();
            ISC_QUAD id = writeBlob(att, tra, data);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default:
            throw Error(QStringLiteral("Tipo de parâmetro não suportado."));
        }
    }
    st.check(sql);
}

} // namespace

// Builds the field definitions from the output metadata, one per column and in the same order,
// which loadRows() and openForward() rely on when they pair them with their OutColumn lists.
std::vector<FieldDef> Query::describeOutput()
{
    detail::Status st;
    IMessageMetadata* m = stmt_->out;
    const unsigned count = m->getCount(&st);
    std::vector<FieldDef> defs(count);
    for (unsigned i = 0; i < count; ++i) {
        FieldDef& d = defs[i];
        const char* alias = m->getAlias(&st, i);
        // The alias is what the query calls the column; the underlying field name serves when
        // there is none.
        d.name = QString::fromUtf8(alias && *alias ? alias : m->getField(&st, i));
        const unsigned type = m->getType(&st, i) & ~1u;
        const int scale = m->getScale(&st, i);
        const unsigned len = m->getLength(&st, i);
        d.scale = scale;
        switch (type) {
        case SQL_TEXT: d.type = FieldType::Char; d.size = static_cast<int>(len / bytesPerChar(m->getCharSet(&st, i))); break;
        case SQL_VARYING: d.type = FieldType::VarChar; d.size = static_cast<int>(len / bytesPerChar(m->getCharSet(&st, i))); break;
        // Firebird stores NUMERIC as an integer with a negative scale: 12.34 with scale -2 is
        // 1234. The scale alone tells it from a plain integer.
        case SQL_SHORT: d.type = scale < 0 ? FieldType::Numeric : FieldType::SmallInt; break;
        case SQL_LONG: d.type = scale < 0 ? FieldType::Numeric : FieldType::Integer; break;
        case SQL_INT64: d.type = scale < 0 ? FieldType::Numeric : FieldType::BigInt; break;
        case SQL_FLOAT: d.type = FieldType::Float; break;
        case SQL_DOUBLE: case SQL_D_FLOAT: d.type = FieldType::Double; break;
        case SQL_TYPE_DATE: d.type = FieldType::Date; break;
        case SQL_TYPE_TIME: d.type = FieldType::Time; break;
        case SQL_TIMESTAMP: d.type = FieldType::DateTime; break;
        case SQL_BLOB: d.type = m->getSubType(&st, i) == 1 ? FieldType::BlobText : FieldType::Blob; break;
        case SQL_BOOLEAN: d.type = FieldType::Boolean; break;
        // A type not listed here has no case in storeOutputRow() either, so its values read as
        // null.
        default: d.type = FieldType::Unknown; break;
        }
    }
    st.check(sql_);
    return defs;
}

// Copies the row of the output message into the store.
static void storeOutputRow(detail::RowStore& rows, const std::vector<OutColumn>& cols, const unsigned char* buf,
                           IAttachment* att, ITransaction* tra)
{
    const unsigned count = static_cast<unsigned>(cols.size());
    rows.begin();
    for (unsigned i = 0; i < count; ++i) {
        const OutColumn& c = cols[i];
        // A nonzero flag means null; the column is left as begin() started it.
        if (*reinterpret_cast<const short*>(buf + c.nullOffset))
            continue;
        const int col = static_cast<int>(i);
        const unsigned char* p = buf + c.offset;
        switch (c.type) {
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, 2);
            rows.setBytes(col, reinterpret_cast<const char*>(p + 2), len);
            break;
        }
        case SQL_TEXT: {
            // Padding is dropped here and restored to the declared size on read.
            unsigned len = c.length;
            // With a length of 0 the loop stops before reading p[-1], so a value of blanks becomes
            // an empty string, not null.
            while (len > 0 && p[len - 1] == ' ')
                --len;
            rows.setBytes(col, reinterpret_cast<const char*>(p), len);
            break;
        }
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, p, 2);
            // A Numeric keeps its raw integer, always as 64 bits; the decimal point comes from the
            // scale in its field definition.
            c.scaled ? rows.setInt64(col, x) : rows.setInt32(col, x);
            break;
        }
        case SQL_LONG: {
            int32_t x;
            std::memcpy(&x, p, 4);
            c.scaled ? rows.setInt64(col, x) : rows.setInt32(col, x);
            break;
        }
        case SQL_INT64: {
            int64_t x;
            std::memcpy(&x, p, 8);
            rows.setInt64(col, x);
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, 4);
            rows.setDouble(col, x);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, 8);
            rows.setDouble(col, x);
            break;
        }
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME: {
            int32_t x;
            std::memcpy(&x, p, 4);
            rows.setInt32(col, x);
            break;
        }
        case SQL_TIMESTAMP: {
            int32_t d;
            uint32_t t;
            std::memcpy(&d, p, 4);
            std::memcpy(&t, p + 4, 4);
            // Days go in the upper half and the time in the lower, so the integers order as the
            // moments do. Day 1 at one second is 4294967296 + 10000. The time is unsigned, so it
            // cannot spill into the days.
            rows.setInt64(col, (static_cast<int64_t>(d) << 32) | t);
            break;
        }
        case SQL_BOOLEAN:
            rows.setBool(col, *p != 0);
            break;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            // The contents are fetched at once, because the id is useful only while the
            // transaction lives and the stored rows may outlast it.
            const QByteArray data = readBlob(att, tra, &id);
            rows.setBytes(col, data.constData(), static_cast<size_t>(data.size()));
            break;
        }
        default:
            break; // arrays and the like read as null
        }
    }
    rows.append();
}

// Runs the prepared statement and stores its whole result. With cursor set, rows are fetched until
// the end; without it, the statement is executed once and gives a single output row, as a
// procedure or a RETURNING clause does.
void Query::loadRows(bool cursor)
{
    detail::Status st;
    IAttachment* att = stmt_->attachment;
    ITransaction* tra = tr_->handle();
    InputMessage in;
    buildInput(in, stmt_->in, names_,
               [this](const QString& n, bool* blob) { return paramFor(n, blob); },
               att, tra, sql_);

    std::vector<FieldDef> defs = describeOutput();
    IMessageMetadata* m = stmt_->out;
    const unsigned count = m->getCount(&st);
    std::vector<OutColumn> cols(count);
    for (unsigned i = 0; i < count; ++i)
        cols[i] = {m->getType(&st, i) & ~1u, m->getOffset(&st, i), m->getNullOffset(&st, i),
                   m->getLength(&st, i), defs[i].type == FieldType::Numeric};
    std::vector<unsigned char> buffer(m->getMessageLength(&st));
    st.check(sql_);

    defineFields(std::move(defs));
    detail::RowStore& rows = store();
    const unsigned char* buf = buffer.data();
    auto storeRow = [&]() { storeOutputRow(rows, cols, buf, att, tra); };

    if (cursor) {
        IResultSet* rs = stmt_->handle->openCursor(&st, tra, in.meta, in.buffer.data(), m, 0);
        st.check(sql_);
        int r;
        while ((r = rs->fetchNext(&st, buffer.data())) == IStatus::RESULT_OK)
            storeRow();
        if (st.failed()) {
            // Cleanup precedes check(), which throws. The statement is marked as not reusable
            // because its cursor may still be open on the engine, and deactivate() keeps a partly
            // read result from passing for a complete one.
            rs->release();
            stmt_->reusable = false;
            deactivate();
            st.check(sql_);
        }
        rs->close(&st);
        if (st.failed()) {
            // All rows have been read, so a failed close costs the statement its reuse but not the
            // caller the result.
            rs->release();
            stmt_->reusable = false;
        }
        setRowsAffected(0);
    } else {
        stmt_->handle->execute(&st, tra, in.meta, in.buffer.data(), m, buffer.data());
        st.check(sql_);
        storeRow();
        countPending();
    }
    activate();
}

// State of a sequential read, from openForward() to close(). A null cursor with the object still
// present means the end was reached.
struct Query::Forward {
    IResultSet* cursor = nullptr;
    // Points into the query's Statement, so this object must be destroyed before that one.
    bool* reusable = nullptr;
    std::vector<OutColumn> cols;
    std::vector<unsigned char> buffer;
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
    // One status for every fetch of the cursor: a row costs no allocation.
    detail::Status status;

    // Closes a cursor abandoned before its end; otherwise the statement would go back to the idle
    // ones with the cursor open.
    ~Forward()
    {
        if (cursor) {
            detail::Status st;
            cursor->close(&st);
            if (st.failed()) {
                cursor->release();
                *reusable = false;
            }
        }
    }
};

namespace {
// Shared by all queries of the process, hence atomic. It counts runs begun, after a successful
// prepare, including those that then fail; plan() does not count.
std::atomic<qint64> statementsRun{0};
} // namespace

qint64 Query::executedStatements()
{
    return statementsRun.load();
}

// Prepares the statement without running it. A statement for which the engine reports no plan
// gives an empty string.
QString Query::plan()
{
    prepare();
    detail::Status st;
    const char* text = stmt_->handle->getPlan(&st, false);
    st.check(sql_);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

// Opens a cursor and shows its first row, holding one row at a time instead of the whole result.
// Unlike open(), it refuses statements that return values without being a SELECT.
void Query::openForward()
{
    close();
    prepare();
    ++statementsRun;
    if (stmt_->type != isc_info_sql_stmt_select && stmt_->type != isc_info_sql_stmt_select_for_upd)
        throw Error(QStringLiteral("O comando não retorna registros."), {});
    detail::Status st;
    auto f = std::make_unique<Forward>();
    f->attachment = stmt_->attachment;
    f->transaction = tr_->handle();
    f->reusable = &stmt_->reusable;
    InputMessage in;
    buildInput(in, stmt_->in, names_,
               [this](const QString& n, bool* blob) { return paramFor(n, blob); },
               f->attachment, f->transaction, sql_);
    std::vector<FieldDef> defs = describeOutput();
    IMessageMetadata* m = stmt_->out;
    const unsigned count = m->getCount(&st);
    f->cols.resize(count);
    for (unsigned i = 0; i < count; ++i)
        f->cols[i] = {m->getType(&st, i) & ~1u, m->getOffset(&st, i), m->getNullOffset(&st, i),
                      m->getLength(&st, i), defs[i].type == FieldType::Numeric};
    f->buffer.resize(m->getMessageLength(&st));
    st.check(sql_);
    defineFields(std::move(defs));
    f->cursor = stmt_->handle->openCursor(&st, f->transaction, in.meta, in.buffer.data(), m, 0);
    st.check(sql_);
    // Taken over only once the cursor is open, so a failure above leaves no half-built sequential
    // read behind.
    forward_ = std::move(f);
    setRowsAffected(0);
    fetchNext();
}

// Replaces the stored row with the next one. Past the last row the store is empty, and further
// calls leave it so without an error.
void Query::fetchNext()
{
    if (!forward_)
        throw Error(QStringLiteral("A consulta não foi aberta para leitura sequencial."), {});
    detail::RowStore& rows = store();
    // Drops the previous row but keeps its memory for the next, so a long read does not allocate
    // for each row.
    rows.clearKeepingMemory();
    if (forward_->cursor) {
        detail::Status& st = forward_->status;
        st.reset();
        const int r = forward_->cursor->fetchNext(&st, forward_->buffer.data());
        if (r == IStatus::RESULT_OK) {
            storeOutputRow(rows, forward_->cols, forward_->buffer.data(), forward_->attachment, forward_->transaction);
        } else {
            if (st.failed()) {
                // The status belongs to the Forward, which the handler destroys. The error is
                // therefore thrown first, while the status still exists, and passed on after the
                // cleanup.
                try {
                    st.check(sql_);
                } catch (const Error&) {
                    stmt_->reusable = false;
                    forward_.reset();
                    deactivate();
                    throw;
                }
            }
            // The cursor is closed as soon as the end is reached, without waiting for close().
            forward_->cursor->close(&st);
            if (st.failed()) {
                forward_->cursor->release();
                stmt_->reusable = false;
            }
            forward_->cursor = nullptr;
        }
    }
    showStoredRows();
}

// Loads the whole result. A SELECT is read through a cursor; another statement is accepted if it
// has output columns, such as a procedure with return values, and gives one row.
void Query::open()
{
    close();
    prepare();
    ++statementsRun;
    if (stmt_->type != isc_info_sql_stmt_select && stmt_->type != isc_info_sql_stmt_select_for_upd) {
        detail::Status st;
        if (stmt_->out->getCount(&st) == 0)
            throw Error(QStringLiteral("O comando não retorna registros."), {});
    }
    if (stmt_->type == isc_info_sql_stmt_select || stmt_->type == isc_info_sql_stmt_select_for_upd)
        loadRows(true);
    else
        loadRows(false);
}

// The statement stays prepared, so the next run with other values skips the prepare. A count held
// by a RowCount is fetched first, before another run can replace it.
void Query::close()
{
    settleCount(false);
    forward_.reset();
    deactivate();
}

// Accepts any statement. A SELECT is loaded whole and its count is the number of rows read; a
// statement with output columns stores its row; any other just runs. The last two leave their
// count to be asked later.
Query::RowCount Query::execute()
{
    close();
    prepare();
    ++statementsRun;
    if (stmt_->type == isc_info_sql_stmt_select || stmt_->type == isc_info_sql_stmt_select_for_upd) {
        loadRows(true);
        setRowsAffected(recordCount());
        return RowCount(count_);
    }
    detail::Status st;
    if (stmt_->out->getCount(&st) > 0) {
        loadRows(false);
        return RowCount(count_);
    }
    InputMessage in;
    buildInput(in, stmt_->in, names_,
               [this](const QString& n, bool* blob) { return paramFor(n, blob); },
               stmt_->attachment, tr_->handle(), sql_);
    stmt_->handle->execute(&st, tr_->handle(), in.meta, in.buffer.data(), nullptr, nullptr);
    st.check(sql_);
    // The connection must learn of the change, or statements prepared for the old layout would be
    // used again.
    if (stmt_->type == isc_info_sql_stmt_ddl)
        stmt_->connection.lock()->schemaChanged();
    countPending();
    return RowCount(count_);
}

// Starts a fresh Count instead of changing the old one, so a RowCount from an earlier run keeps
// its own number.
void Query::setRowsAffected(qint64 rows)
{
    settleCount(false);
    count_ = std::make_shared<Count>();
    count_->rows = rows;
}

// Puts the question off, since asking can cost a round trip that many callers do not need.
void Query::countPending()
{
    setRowsAffected(0);
    count_->pending = stmt_->handle;
}

// The first call after a run may contact the engine; later ones return the stored number.
qint64 Query::rowsAffected() const
{
    if (!count_)
        return 0;
    count_->resolve();
    return count_->rows;
}

// Works even after the query is gone, because settleCount() fetched the number before the
// statement went.
Query::RowCount::operator qint64() const
{
    count_->resolve();
    return count_->rows;
}

// Returns the query to its state without a text. The cursor closes first, then the statement goes
// back, and the parse is dropped separately because Statement::reset() keeps it.
void Query::clear()
{
    close();
    settleCount(true);
    stmt_->reset();
    stmt_->parsed.reset();
    sql_.clear();
    names_.clear();
    params_.clear();
}

} // namespace db
