/*
 * Pure rules over plain values, beside a number taken from the per-company sequence.
 */
#include "production/ordem_producao.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/sistema.h"

int ProximoNumeroOrdemProducao(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("ORDEM_PRODUCAO"), empresa);
}

bool ItemPendenteMadeira(double quantidade, std::optional<double> baixada)
{
    return !baixada || *baixada < quantidade;
}

bool ItemPendenteFaccao(double quantidade, std::optional<double> baixada)
{
    return baixada && *baixada < quantidade;
}

bool OrdemPendente(std::optional<double> somaQuantidade, std::optional<double> somaBaixada)
{
    // Both sums are rounded to 3 decimals first, so 0.1 + 0.2 against 0.3 is no difference; two
    // empty sums compare equal.
    return os::roundHalfAway(somaBaixada.value_or(0), 3) != os::roundHalfAway(somaQuantidade.value_or(0), 3);
}

