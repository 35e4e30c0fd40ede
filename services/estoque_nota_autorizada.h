#pragma once
// A company that moves stock only once its sales invoices are authorised
// (PARSIS.MOVIMENTAR_EST_AUTORIZA_NOTA "2") saves their items without
// stock; whoever learns of the authorisation posts it here, in its own
// transaction. Each item whose nature controls stock and which moved
// nothing yet posts its quantity (an exit, or an entry for an own entry
// invoice) and records what it moved in ESTOQUE_PRODUTO and
// ESTOQUE_QUANTIDADE, as the item save does: a second call, or the same
// invoice authorised again, moves nothing more, and deleting the item later
// reverses exactly that.
//
// Nothing happens unless the invoice is "NFE Autorizada" and the current
// company's flag is on. The postings are those of services/lancamento_estoque
// for the current company (EmpresaAtual), which must be the invoice's.
// Answers how many items moved.
namespace db {
class Transaction;
}

int LancarEstoqueNotaAutorizada(db::Transaction& tr, int serie, int numero);
