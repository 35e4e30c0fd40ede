#include "tests/support/modelo_banco.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <stdexcept>

namespace testsupport {

QString scriptsFingerprint(const std::vector<db::Script>& scripts)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const db::Script& s : scripts) {
        h.addData(s.name.toUtf8());
        h.addData(QByteArrayView("\0", 1));
        h.addData(s.sql.toUtf8());
        h.addData(QByteArrayView("\0", 1));
    }
    return QString::fromLatin1(h.result().toHex().left(20));
}

db::Database modelCopy(Engine engine, const QString& key, const QString& fileName,
                       const std::function<void(const QString& path)>& make)
{
    QString models = qEnvironmentVariable("KELMARIS_TEST_MODELS");
    if (models.isEmpty())
        models = scratchFolder() + QStringLiteral("/modelos");
    if (!QDir().mkpath(models))
        throw std::runtime_error("cannot create the models folder " + models.toStdString());
    const QString model = models + QLatin1Char('/') + key + QStringLiteral(".fdb");
    {
        // Shards of one run may ask at once: one makes it, the others wait.
        // A model is published by a rename, so a file there is whole.
        QLockFile lock(model + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock())
            throw std::runtime_error("cannot lock the model " + model.toStdString());
        if (!QFile::exists(model)) {
            const QString partial = model + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
            QFile::remove(partial);
            try {
                make(partial);
                // The copies are thrown away: no synchronous writes, whatever
                // the maker asked for. An upgrade run commits each of its
                // several hundred statements, and with them every commit
                // waits for the disk.
                db::Database d;
                d.attachSettingForcedWrites(partial, embeddedCredentials(), false);
                d.detach();
            } catch (...) {
                QFile::remove(partial);
                throw;
            }
            if (!QFile::rename(partial, model))
                throw std::runtime_error("cannot publish the model " + model.toStdString());
        }
    }
    const QString target = scratchFolder() + QLatin1Char('/') + fileName;
    QFile::remove(target);
    if (!QFile::copy(model, target))
        throw std::runtime_error("cannot copy the model " + model.toStdString() + " to " + target.toStdString());
    db::Database d;
    d.attach(scratchDatabase(engine, fileName), credentials(engine));
    return d;
}

std::vector<db::Script> earlierLayoutScripts()
{
    const QDir folder(qEnvironmentVariable("KELMARIS_SOURCE_DIR") + QStringLiteral("/maintenance/tests/dados/esquema_anterior"));
    std::vector<db::Script> scripts;
    for (const QString& name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            scripts.push_back({name, QString::fromUtf8(f.readAll())});
    }
    return scripts;
}

db::Database earlierLayoutCopy(const QString& fileName)
{
    const std::vector<db::Script> scripts = earlierLayoutScripts();
    if (scripts.empty())
        throw std::runtime_error("the earlier layout's schema files were not found (KELMARIS_SOURCE_DIR)");
    return modelCopy(Engine::Embedded, QStringLiteral("scripts_") + scriptsFingerprint(scripts), fileName,
                     [&](const QString& path) { db::createDatabase(path, embeddedCredentials(), scripts).detach(); });
}

void runSql(const db::Database& database, const QString& sql)
{
    db::Transaction tr(database);
    db::Query q(tr, sql);
    q.execute();
    tr.commit();
}

QString firstValue(const db::Database& database, const QString& sql)
{
    db::Transaction tr(database);
    db::Query q(tr, sql);
    q.open();
    const QString v = q.isEmpty() || q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString().trimmed();
    tr.commit();
    return v;
}

QString firstValueOrNone(const db::Database& database, const QString& sql)
{
    db::Transaction tr(database);
    db::Query q(tr, sql);
    q.open();
    const QString v = q.eof() ? QStringLiteral("<nenhum>") : q.field(0).asString();
    tr.commit();
    return v;
}

} // namespace testsupport
