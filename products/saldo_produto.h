#pragma once
// The stock balance the product screen moves: a balance typed in "Estoque"
// and the balances of the bar-code rows. Each moves the item's SALDO by a
// difference, on the item's row locked in the caller's transaction and with
// its ledger row, so what other stations posted meanwhile is kept. A row
// still locked by another station at the deadline is reported and the
// caller's action ends (silent abort), nothing of it written.
#include <QString>

namespace db {
class Transaction;
}

// The history of the ledger rows these write, after "Entrada - " or "Saida - ".
inline constexpr const char* HistoricoSaldoCadastroProduto = "Cadastro de Produtos";

// Moves SALDO by diferenca (rounded to three decimals; 0 moves nothing); the
// ledger row's history is "Entrada - " or "Saida - " + historico.
void MoverSaldoCadastroProduto(db::Transaction& tr, int produto, double diferenca,
                               const QString& historico = QString::fromLatin1(HistoricoSaldoCadastroProduto));

// A bar-code row about to be stored with novoSaldo: the item moves by the
// difference from the balance stored under that row (locked; 0 for a row not
// yet stored), so storing the same row again moves nothing more.
void MoverSaldoCodigoBarraGravado(db::Transaction& tr, int produto, int seq, double novoSaldo,
                                  const QString& historico = QString::fromLatin1(HistoricoSaldoCadastroProduto));
// A bar-code row about to be deleted: its stored balance leaves the item.
void MoverSaldoCodigoBarraExcluido(db::Transaction& tr, int produto, int seq,
                                   const QString& historico = QString::fromLatin1(HistoricoSaldoCadastroProduto));

// The item's SALDO as stored (0 when the item or the balance is missing).
double SaldoArmazenadoProduto(db::Transaction& tr, int produto);
