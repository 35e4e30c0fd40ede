#pragma once
// Giving products EAN-13 codes from the company's range: one per size of the
// product's grid in one colour, or one more for the product alone. Each run
// works in the caller's transaction, which commits or discards it whole.
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Transaction;
}

// The next EAN-13 code of the company's range inside the caller's
// transaction: the company's PARSIS row is locked first, so two stations
// drawing codes take turns, and the codes the transaction has written but
// not committed count. Only 13-digit codes with the prefix are read.
// Exhausted range: a RecusaDoPasso with the warning, told by GerarNaTransacao.
QString GerarCodigoBarraEan13(db::Transaction& transacao);

// Runs a generation on the screen's transaction and commits it; any failure
// discards the whole run, and the company's range is let go before the user
// reads why (an exhausted range: its warning, then a silent abort).
void GerarNaTransacao(db::Transaction& tr, const std::function<void()>& gerar);

// Whether the company generates bar codes and has its EAN-13 prefix; the
// reason told otherwise.
bool GeracaoCodigoBarraConfigurada();

// Transaction parameters of a generation run: it waits for the station that
// holds the company's range instead of failing at once.
QStringList ParametrosTransacaoGeracao();

// The product's highest SEQ among its codes (0 when none), rows of the
// transaction included.
int UltimoSeqCodigoBarra(db::Transaction& tr, int produto);

// Adds one code row (the next code of the range, SEQ after the product's
// highest); the unique index refusing the code (a station writing codes
// without the range's lock) draws again. Answers the code.
QString InserirCodigoBarraGerado(db::Transaction& tr, int produto, const QString& descricao, int cor,
                                 const QString& tamanho, bool comCorTamanho);

// One code for every size named in the product's grid that has none yet for
// that colour, in the order of the sizes. Answers the codes created.
QStringList GerarCodigosGrade(db::Transaction& tr, int produto, int cor);
