#pragma once
// A database of the program's layout without the objects one stretch of a
// schema file makes: what a database made before that stretch was written
// holds, for the upgrade cases of the subsystems. Made from the test database
// the build prepared (KELMARIS_TEST_DATABASE) by dropping those objects again,
// last first, instead of running every schema file a second time with the
// stretch left out: a copy and a few statements in place of seconds of
// processor time. Made once per ctest run for each stretch and copied to
// each test that asks (testsupport::modelCopy).
#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "schema/schema_scripts.h"
#include "tests/support/modelo_banco.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testsupport {

// The statements that undo what `trecho` makes, last first: each table,
// column, index, trigger, procedure, view or generator it creates is
// dropped. A statement of another kind at the start of a line (rows written,
// a column altered) has no such undoing: it throws, so a case never runs on a
// layout other than the one it names.
inline QStringList desfazerTrecho(const QString& trecho)
{
    QString texto = trecho;
    texto.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    const QRegularExpression inicio(QStringLiteral("^(CREATE|RECREATE|ALTER|INSERT|UPDATE|DELETE|DROP|GRANT|COMMENT|"
                                                   "EXECUTE|MERGE|DECLARE)\\b[^\n]*"),
                                    QRegularExpression::MultilineOption);
    const QRegularExpression tabela(QStringLiteral("^CREATE TABLE (\\w+)"));
    const QRegularExpression coluna(QStringLiteral("^ALTER TABLE (\\w+) ADD (\\w+) "));
    const QRegularExpression indice(
        QStringLiteral("^CREATE (?:UNIQUE )?(?:(?:ASC|ASCENDING|DESC|DESCENDING) )?INDEX (\\w+) ON "));
    const QRegularExpression objeto(
        QStringLiteral("^CREATE (?:OR ALTER )?(TRIGGER|PROCEDURE|VIEW|GENERATOR|SEQUENCE|EXCEPTION) (\\w+)"));
    QStringList desfazer;
    for (auto it = inicio.globalMatch(texto); it.hasNext();) {
        const QString linha = it.next().captured(0).trimmed();
        QRegularExpressionMatch m;
        if ((m = tabela.match(linha)).hasMatch())
            desfazer.prepend(QStringLiteral("DROP TABLE ") + m.captured(1));
        else if ((m = coluna.match(linha)).hasMatch() && m.captured(2) != QLatin1String("CONSTRAINT"))
            desfazer.prepend(QStringLiteral("ALTER TABLE %1 DROP %2").arg(m.captured(1), m.captured(2)));
        else if ((m = indice.match(linha)).hasMatch())
            desfazer.prepend(QStringLiteral("DROP INDEX ") + m.captured(1));
        else if ((m = objeto.match(linha)).hasMatch())
            desfazer.prepend(QStringLiteral("DROP %1 %2").arg(m.captured(1), m.captured(2)));
        else
            throw std::runtime_error("no undoing for the schema statement: " + linha.toStdString());
    }
    return desfazer;
}

// The stretch of the schema file whose name ends in `arquivo`, from the
// first `de` on to the end of the first `ate` after it (to the file's end
// when `ate` is empty). Throws when the file or either mark is not found.
inline QString trechoEsquema(const QString& arquivo, const QString& de, const QString& ate = {})
{
    for (const kelmaris::SchemaScript& e : kelmaris::schemaScripts()) {
        if (!QString::fromStdString(e.file).endsWith(arquivo))
            continue;
        const QString sql = QString::fromStdString(e.sql);
        const qsizetype a = sql.indexOf(de);
        if (a < 0)
            break;
        if (ate.isEmpty())
            return sql.mid(a);
        const qsizetype b = sql.indexOf(ate, a);
        if (b < 0)
            break;
        return sql.mid(a, b + ate.size() - a);
    }
    throw std::runtime_error("stretch not found in " + arquivo.toStdString());
}

// A copy, on the engine given, of the prepared test database with these
// statements run on it (drops that take the layout back), then the scripts
// `refazer` (a stretch as it stood before, made again).
inline db::Database modeloDesfeito(Engine engine, const QStringList& desfazer, const QStringList& refazer = {})
{
    const QString preparado = preparedDatabase();
    if (preparado.isEmpty())
        throw std::runtime_error("the prepared test database (KELMARIS_TEST_DATABASE) is needed");
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(scriptsFingerprint(fullSchema()).toUtf8());
    h.addData(desfazer.join(QLatin1Char('\n')).toUtf8());
    h.addData(QByteArrayView("\0", 1));
    h.addData(refazer.join(QLatin1Char('\n')).toUtf8());
    static std::atomic<int> contador{0};
    return modelCopy(engine, QStringLiteral("desfeito_") + QString::fromLatin1(h.result().toHex().left(20)),
                     QStringLiteral("desfeito_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()),
                     [&](const QString& caminho) {
                         if (!QFile::copy(preparado, caminho))
                             throw std::runtime_error("cannot copy " + preparado.toStdString());
                         db::Database banco;
                         banco.attach(caminho, embeddedCredentials());
                         for (const QString& sql : desfazer)
                             runSql(banco, sql);
                         for (const QString& script : refazer)
                             db::runScript(banco, script, QStringLiteral("refazer"));
                         banco.detach();
                     });
}

// The same without what `trecho` makes.
inline db::Database modeloSemTrecho(Engine engine, const QString& trecho)
{
    return modeloDesfeito(engine, desfazerTrecho(trecho));
}

// The same with each stretch (first) made as it stood before (second): what
// every stretch makes is dropped, last first, and the earlier texts run.
inline db::Database modeloTrocandoTrechos(Engine engine, const std::vector<std::pair<QString, QString>>& trechos)
{
    QStringList desfazer, refazer;
    for (const auto& [atual, anterior] : trechos) {
        desfazer = desfazerTrecho(atual) + desfazer;
        refazer << anterior;
    }
    return modeloDesfeito(engine, desfazer, refazer);
}

} // namespace testsupport
