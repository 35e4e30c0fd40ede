/*
 * Takes the parent row's lock and runs the lookup as one repeatable action, so a repeated attempt
 * looks again under its own lock instead of keeping an earlier answer.
 */
#include "services/procura_travada.h"

#include "services/repeticao.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace repeticao {

void procurarSobTrava(db::Transaction& tr, const QString& savepoint, const QString& registro, const QString& sqlPai,
                      const std::function<void(db::Query&)>& parametrosPai, const std::function<void()>& procurar)
{
    repetirNaTransacao(tr, savepoint, registro, [&] {
        abrirComTrava(tr, sqlPai, parametrosPai, registro);
        procurar();
    });
}

} // namespace repeticao
