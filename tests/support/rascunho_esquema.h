#pragma once
// An upgrade run reads the layout it completes to from a scratch database made
// from the schema files (AtualizacaoEsquema::catalogoEsquema): in a test
// process that is the whole schema run again, once per process, seconds of
// processor time. Test executables that run upgrades include this header: the
// scratch database is then a copy of the run's model of the same files, made
// once per ctest run and shared with every other executable that asks for it.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/modelo_banco.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testsupport {

// A copy of the model made from these schema files, on the engine given.
inline db::Database modeloDosScripts(Engine engine, const std::vector<db::Script>& scripts)
{
    static std::atomic<int> contador{0};
    db::CreateOptions opcoes;
    opcoes.forcedWrites = false;
    return modelCopy(engine, QStringLiteral("scripts_") + scriptsFingerprint(scripts),
                     QStringLiteral("esquema_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()),
                     [&](const QString& caminho) {
                         db::createDatabase(caminho, embeddedCredentials(), scripts, opcoes).detach();
                     });
}

inline const bool rascunhoEsquemaDoModelo = [] {
    AtualizacaoEsquema::abrirRascunhoEsquema = [](const std::vector<std::pair<QString, QString>>& arquivos) {
        std::vector<db::Script> scripts;
        for (const auto& [nome, texto] : arquivos)
            scripts.push_back({nome, texto});
        return modeloDosScripts(Engine::Embedded, scripts);
    };
    return true;
}();

// The database as a program that had run every step it knows but
// `pendentes` left it: those steps recorded as done.
inline void concluirPassos(const db::Database& database, const QStringList& pendentes = {})
{
    db::Transaction tr(database);
    for (const PassoAtualizacao& p : PassosAtualizacao()) {
        if (pendentes.contains(p.id))
            continue;
        db::Query q(tr, QStringLiteral("INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, DESCRICAO, SITUACAO) VALUES (:P, :D, :S)"));
        q.setString(QStringLiteral("P"), p.id);
        q.setString(QStringLiteral("D"), p.descricao);
        q.setString(QStringLiteral("S"), SituacaoConcluido);
        q.execute();
    }
    tr.commit();
}

// The same, every step but `pendente` done.
inline void concluirPassosMenos(const db::Database& database, const QString& pendente)
{
    concluirPassos(database, QStringList{pendente});
}

// One upgrade run of the steps this process registered; the statements sent.
inline int executarAtualizacao(const db::Database& database)
{
    QTemporaryDir log;
    AtualizacaoEsquema run(database, std::make_shared<LogAtualizacao>(log.path(), QDateTime(QDate(2026, 3, 5), QTime(9, 7))),
                           QStringLiteral("ESTACAO_TESTE"), 1);
    return run.Executar();
}

// Whether the earlier released layout's schema files name this object (a
// table, column or index name, as a whole word): what a database of that
// layout holds before an upgrade.
inline bool earlierLayoutNames(const QString& name)
{
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const db::Script& s : earlierLayoutScripts())
        if (word.match(s.sql).hasMatch())
            return true;
    return false;
}

// A database of the earlier released layout, with these statements run on
// it, brought to the program's layout by one upgrade run (the steps this
// process registered) on the engine given, then copied to the test's own
// file on that engine. The upgraded model is made once per ctest run for
// each engine, set of steps and rows: for tests that check what the upgrade
// leaves, not the run itself.
inline db::Database upgradedEarlierLayoutCopy(Engine engine, const QString& fileName, const QStringList& rowsBefore = {})
{
    const std::vector<db::Script> earlier = earlierLayoutScripts();
    if (earlier.empty())
        throw std::runtime_error("the earlier layout's schema files were not found (KELMARIS_SOURCE_DIR)");
    QStringList steps;
    for (const PassoAtualizacao& p : PassosAtualizacao())
        steps << p.id;
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(scriptsFingerprint(earlier).toUtf8());
    h.addData(ImpressaoDigitalEsquema().toUtf8());
    h.addData(steps.join(QLatin1Char('\n')).toUtf8());
    h.addData(QByteArrayView("\0", 1));
    h.addData(rowsBefore.join(QStringLiteral("\n;\n")).toUtf8());
    const QString key = QStringLiteral("atualizado_%1_").arg(engine == Engine::Embedded ? QStringLiteral("E") : QStringLiteral("S"))
                        + QString::fromLatin1(h.result().toHex().left(20));
    return modelCopy(engine, key, fileName, [&](const QString& path) {
        static std::atomic<int> counter{0};
        const QString work = QStringLiteral("atualizando_%1_%2.fdb").arg(++counter).arg(QCoreApplication::applicationPid());
        db::Database before = earlierLayoutCopy(work);
        for (const QString& sql : rowsBefore)
            runSql(before, sql);
        const QString file = before.connectionString();
        before.detach();
        {
            db::Database database;
            database.attach(scratchDatabase(engine, work), credentials(engine));
            QTemporaryDir log;
            AtualizacaoEsquema run(database, std::make_shared<LogAtualizacao>(log.path(), QDateTime::currentDateTime()),
                                   QStringLiteral("ESTACAO_TESTE"), 1);
            run.Executar();
            database.detach();
        }
        QFile::remove(path);
        if (!QFile::rename(file, path) && !(QFile::copy(file, path) && QFile::remove(file)))
            throw std::runtime_error("cannot move " + file.toStdString() + " to " + path.toStdString());
    });
}

} // namespace testsupport
