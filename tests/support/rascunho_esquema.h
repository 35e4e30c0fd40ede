#pragma once
// An upgrade run reads the layout it completes to from a scratch database made
// from the schema files (AtualizacaoEsquema::catalogoEsquema): in a test
// process that is the whole schema run again, once per process, seconds of
// processor time. Test executables that run upgrades include this header: the
// scratch database is then a copy of the run's model of the same files, made
// once per ctest run and shared with every other executable that asks for it.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/script.h"
#include "tests/support/modelo_banco.h"

#include <QCoreApplication>

#include <atomic>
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

} // namespace testsupport
