#pragma once
// Deleting payable titles with everything that hangs on them: their
// payments (postings reversed as the stored payment decides), the company
// cheque that paid them (a cleared one reversed as the treasury reverses a
// clearing, an uncleared one simply deleted). Titles paid with customers'
// cheques, with more than one company cheque, or with a cheque that also
// paid other titles are refused. Runs in the caller's transaction.
#include "treasury/baixa_pagar.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

struct RegistroLogPagar {
    QString referencia;
    QString status;
    QString observacao;
};

// How a title is named in the history: its document, supplier, number,
// series and instalment.
QString ReferenciaLogTituloPagar(const ChaveTituloPagar& c);

// What a deletion would find, for the questions asked before it.
struct SituacaoExclusaoPagar {
    QString recusa;  // empty: may go
    int itens = 0;   // payments on the titles
    // What the refusal stands on, for callers that word it themselves.
    int chequesEmitidos = 0;            // distinct company cheques
    bool chequeEmDiversosTitulos = false; // the one cheque also paid other titles
    bool chequesRecebidos = false;      // customers' cheques passed on
};
// despesa: the refusals name the expense ("Essa Despesa ...") instead of
// the title ("Esse Título ..."). aceitaChequesRecebidos: payments made with
// received cheques do not stop the deletion (the cheques' own records stay).
SituacaoExclusaoPagar SituacaoExclusaoTitulosPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves,
                                                   bool despesa, bool aceitaChequesRecebidos = false);

// Locks the titles as ExcluirTitulosPagar does (key order; a title gone is
// refused with ErroPagar) and counts their payments: a count that holds until
// the caller's transaction ends, to compare with the one its question or
// password was decided on.
int PagamentosTitulosPagarTravados(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves);
// The same, refused with ErroPagar when the count is not pagamentosLidos:
// MensagemTituloPagarAlterado of the first title now paid (else the first).
void ConferirPagamentosTitulosPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves, int pagamentosLidos);

// Deletes the titles (refused with ErroPagar as above). pagamentosLidos: the
// payments the caller's question was decided on; the titles, locked, holding
// another count were paid or had a payment undone meanwhile, and nothing is
// deleted (ConferirPagamentosTitulosPagar). Answers the history rows for the caller to write after its commit.
QList<RegistroLogPagar> ExcluirTitulosPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves,
                                            bool despesa = false, bool aceitaChequesRecebidos = false,
                                            std::optional<int> pagamentosLidos = std::nullopt);
