#include "production/ordem_producao.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"

int ProximoNumeroOrdemProducao(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(NUMERO) NUMERO FROM ORDEM_PRODUCAO WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return (q.eof() || q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1;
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
    return os::roundHalfAway(somaBaixada.value_or(0), 3) != os::roundHalfAway(somaQuantidade.value_or(0), 3);
}

