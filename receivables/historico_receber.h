#pragma once
// The receivable history's search: the condition and order of each search
// mode on one side of the search key, the key a row gives for the next
// window, the check of a typed search text, and the listing itself.
#include "frames/historico_titulos.h"
#include "receivables/regras_receber.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {
class Database;
class Transaction;
}

// crescente: titles from the key onwards; otherwise the titles before it.
CondicaoHistorico CondicaoPesquisaHistorico(ModoHistorico modo, const QString& texto, bool crescente);

// The key of a row, as the next window searches from it.
QString ChavePesquisaTituloAtual(ModoHistorico modo, const Titulo& t);

// One window of the history: the titles of the company in the state and
// on the side of the key asked, ordered by the mode ("Decrescente" reads
// the window before the key, answered in ascending order).
// The statement of that window for the condition `c` of its key.
QString SqlHistoricoReceber(const db::Database& banco, SituacaoHistorico situacao, ModoHistorico modo,
                            const CondicaoHistorico& c, bool crescente, int limite = 200);
QList<Titulo> ListarHistoricoReceber(db::Transaction& tr, SituacaoHistorico situacao, ModoHistorico modo,
                                     const QString& texto, bool crescente, int limite = 200);
