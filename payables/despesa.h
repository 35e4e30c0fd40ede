#pragma once
// Expenses (DESPESA) with their split over cost centres and their payable
// titles. Each operation runs in the caller's transaction and commits
// nothing (see baixa_pagar.h).
#include "payables/exclusao_titulos_pagar.h"
#include "payables/regras_despesa.h"

#include <optional>

namespace db {
class Transaction;
}

int ProximoNumeroDespesa(db::Transaction& tr);
std::optional<Despesa> LerDespesa(db::Transaction& tr, int numero);

// The titles under the key, with the origin narrowing.
QList<ChaveTituloPagar> TitulosDespesa(db::Transaction& tr, const DocumentoTitulosPagar& doc);

struct PedidoDespesa {
    Despesa despesa;
    bool novo = true;
    bool numeroAutomatico = true; // a new one takes the next free number
    // As stored (lastFornecedor 0: none): the supplier, value and title key
    // fields the titles were written under.
    std::optional<Despesa> armazenada;
    // A save from the button: the titles take the expense's data.
    bool botao = true;
};
struct ResultadoDespesa {
    int numero = 0;
    DocumentoTitulosPagar documento; // the hand-over to the payment condition
};
// Stores the row, moves the titles to a new supplier and, on a button
// save, writes the expense's date, texts, account, cost centre and
// situation on them. A supplier or value changed while titles are paid, or
// a kind, number or series changed while titles exist, refuses the whole
// save.
// A changed stored row (another station's save since the screen loaded
// `armazenada`) refuses the save with MensagemDespesaAlterada.
ResultadoDespesa GravarDespesa(db::Transaction& tr, const PedidoDespesa& p, const ParametrosDespesa& par);
QString MensagemDespesaAlterada(int numero);

// The deletion's look before the question: the refusal and the payments.
SituacaoExclusaoPagar SituacaoExclusaoDespesa(db::Transaction& tr, int numero, const ParametrosDespesa& par);
// Deletes the titles with their payments (postings reversed), the split
// and the row. Answers the history rows (titles, then the expense).
QList<RegistroLogPagar> ExcluirDespesa(db::Transaction& tr, int numero, const ParametrosDespesa& par);

// ---- The split ----
QList<ParteDespesa> LerRateioDespesa(db::Transaction& tr, int numero);
// A new share (seq 0: the next one) or a change. Answers the share stored.
ParteDespesa GravarParteDespesa(db::Transaction& tr, int numero, ParteDespesa parte);
void ExcluirParteDespesa(db::Transaction& tr, int numero, int seq);
// The check of a button save: the shares read again; out of tolerance
// refused (ErroPagar with MensagemRateioDespesa), else the last share
// absorbs the difference.
void ConferirRateioDespesa(db::Transaction& tr, int numero, double valor);
