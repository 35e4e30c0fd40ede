#include "platform/db/fb_internal.h"

#include "platform/db/client_config.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace db::detail {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = [] {
        prepareClientEnvironment();
        return Firebird::fb_get_master_interface();
    }();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

void PreparedStatement::free()
{
    if (in)
        in->release();
    if (out)
        out->release();
    if (handle) {
        Status st;
        handle->free(&st);
        if (st.failed())
            handle->release();
    }
    *this = {};
}

void Connection::checkSchemaCommitsLocked()
{
    const unsigned commits = schemaCommits_.load();
    if (commits != schemaCommitsSeen_) {
        schemaCommitsSeen_ = commits;
        dropStatementsLocked();
    }
}

PreparedStatement Connection::takeStatement(const QByteArray& text, unsigned* generation)
{
    std::lock_guard lock(mutex_);
    checkSchemaCommitsLocked();
    *generation = generation_;
    auto it = idle_.find(text);
    if (it == idle_.end())
        return {};
    PreparedStatement s = it->statement;
    idle_.erase(it);
    return s;
}

void Connection::keepStatement(const QByteArray& text, PreparedStatement statement, unsigned generation,
                               Firebird::IAttachment* preparedOn)
{
    std::lock_guard lock(mutex_);
    if (generation != generation_ || preparedOn != attachment || !attachment) {
        statement.free();
        return;
    }
    if (idle_.size() >= kMaxIdle) {
        auto oldest = idle_.begin();
        for (auto it = idle_.begin(); it != idle_.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        oldest->statement.free();
        idle_.erase(oldest);
    }
    idle_.insert(text, Idle{statement, ++uses_});
}

void Connection::dropStatements()
{
    std::lock_guard lock(mutex_);
    dropStatementsLocked();
}

bool Connection::keptIndexes(const QString& table, std::vector<IndexInfo>* indexes)
{
    std::lock_guard lock(mutex_);
    checkSchemaCommitsLocked();
    if (schemaChangePending_)
        return false;
    auto it = indexes_.constFind(table);
    if (it == indexes_.cend())
        return false;
    *indexes = *it;
    return true;
}

unsigned Connection::currentGeneration()
{
    std::lock_guard lock(mutex_);
    checkSchemaCommitsLocked();
    return generation_;
}

void Connection::keepIndexes(const QString& table, const std::vector<IndexInfo>& indexes, unsigned generation)
{
    std::lock_guard lock(mutex_);
    // Read before a schema change that has happened since: not kept.
    if (generation == generation_ && !schemaChangePending_)
        indexes_.insert(table, indexes);
}

void Connection::dropStatementsLocked()
{
    ++generation_;
    indexes_.clear();
    for (Idle& i : idle_)
        i.statement.free();
    idle_.clear();
}

void Connection::schemaChanged()
{
    std::lock_guard lock(mutex_);
    schemaChangePending_ = true;
    dropStatementsLocked();
}

void Connection::transactionEnded()
{
    std::lock_guard lock(mutex_);
    if (!schemaChangePending_)
        return;
    schemaChangePending_ = false;
    schemaCommittedLocked();
}

void Connection::schemaCommitted()
{
    std::lock_guard lock(mutex_);
    schemaCommittedLocked();
}

void Connection::schemaCommittedLocked()
{
    dropStatementsLocked();
    schemaCommitsSeen_ = ++schemaCommits_;
}

std::atomic<unsigned> Connection::schemaCommits_{0};

Connection::~Connection()
{
    if (!attachment)
        return;
    dropStatements();
    Status st;
    attachment->detach(&st);
    if (st.failed())
        attachment->release(); // a lost connection: nothing left to detach
}

Status::Status() : wrapper_(master()->getStatus()) {}

Status::~Status()
{
    wrapper_.dispose();
}

bool Status::failed() const
{
    return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check(const QString& statement)
{
    if (!failed())
        return;
    Error e = toError();
    if (!statement.isEmpty())
        e.setStatement(statement);
    throw e;
}

Error Status::toError() const
{
    std::vector<long> codes;
    QStringList arguments;
    QString sqlState;
    const intptr_t* v = wrapper_.getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        switch (kind) {
        case isc_arg_gds:
            codes.push_back(static_cast<long>(*v++));
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
            arguments << QString::fromUtf8(reinterpret_cast<const char*>(*v++));
            break;
        case isc_arg_sql_state:
            sqlState = QString::fromLatin1(reinterpret_cast<const char*>(*v++));
            break;
        case isc_arg_cstring: {
            const auto len = static_cast<qsizetype>(*v++);
            arguments << QString::fromUtf8(reinterpret_cast<const char*>(*v++), len);
            break;
        }
        default: // numbers, warnings, OS errors: one value each
            ++v;
            break;
        }
    }
    char buffer[4096];
    // formatStatus takes a non-const status; the wrapper is not changed by it.
    auto* self = const_cast<Firebird::CheckStatusWrapper*>(&wrapper_);
    const unsigned n = util()->formatStatus(buffer, sizeof buffer - 1, self);
    buffer[std::min<unsigned>(n, sizeof buffer - 1)] = 0;
    QString text = QString::fromUtf8(buffer).trimmed();
    return Error(text, std::move(codes), sqlState, arguments);
}

void keepEngineFilesFromChildren()
{
    DIR* pasta = ::opendir("/proc/self/fd");
    if (!pasta)
        return;
    const int propria = ::dirfd(pasta);
    while (const dirent* e = ::readdir(pasta)) {
        char* fim = nullptr;
        const long fd = std::strtol(e->d_name, &fim, 10);
        if (fim == e->d_name || *fim != '\0' || fd <= 2 || fd == propria)
            continue;
        const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    }
    ::closedir(pasta);
}

} // namespace db::detail

