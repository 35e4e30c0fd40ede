#pragma once
// The stock postings: every document line that moves an item into or out of
// stock changes PRODUTO.SALDO (and, with stock per bar code, the bar code's
// balance) through these services, which also append the movement to the
// ledger MOVIMENTACAO_ESTOQUE with its running balance and average cost.
// Only items whose CONTROLA_ESTOQUE is "2" are moved.
//
// Each service has two forms: the usual one works on the data module's
// product transaction and commits it; the one taking a transaction runs
// inside the caller's (read committed) transaction, so the document line
// and its stock commit together, and commits nothing.
//
// The item row is locked before its balance is read. When another station
// holds it, the posting is undone, waits and is repeated under the shared
// policy of services/repeticao.h; when it is still held at the deadline, the
// warning MensagemRegistroEmUso (naming the item) is shown and the caller's
// action is aborted (ui::SilentAbort), so the document is not stored without
// its stock movement.
//
// Quantities must be finite, not negative (the service gives the direction)
// and within MaiorQuantidadeEstoque, and the date valid; the history is cut
// to its column. Otherwise ErroLancamentoEstoque, before anything is written.
#include "services/repeticao.h"

#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace db {
class Transaction;
}

// The largest quantity a posting moves and the largest balance it leaves:
// 12 digits and the thousandths, all of which a double still holds exactly.
inline constexpr double MaiorQuantidadeEstoque = 999999999999.999;

// A posting that cannot be made (a bar code the item does not have, a
// quantity or date it cannot take). Nothing of it was stored.
class ErroLancamentoEstoque : public std::runtime_error {
public:
    explicit ErroLancamentoEstoque(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// A saved line: the line's product and quantity now, and as they were at its
// last posting (0 for a new line); only the difference is moved.
void LancarSaidaEstoque(int produto, int produtoAnterior, const QString& historico, double quantidade,
                        double quantidadeAnterior, const QDateTime& data);
void LancarEntradaEstoque(int produto, int produtoAnterior, const QString& historico, double quantidade,
                          double quantidadeAnterior, const QDateTime& data);
void LancarSaidaEstoque(db::Transaction& transacao, int produto, int produtoAnterior, const QString& historico,
                        double quantidade, double quantidadeAnterior, const QDateTime& data);
void LancarEntradaEstoque(db::Transaction& transacao, int produto, int produtoAnterior, const QString& historico,
                          double quantidade, double quantidadeAnterior, const QDateTime& data);

// A deleted line: its movement is undone.
void EstornarSaidaEstoque(int produto, const QString& historico, double quantidade, const QDateTime& data);
void EstornarEntradaEstoque(int produto, const QString& historico, double quantidade, const QDateTime& data);
void EstornarSaidaEstoque(db::Transaction& transacao, int produto, const QString& historico, double quantidade,
                          const QDateTime& data);
void EstornarEntradaEstoque(db::Transaction& transacao, int produto, const QString& historico, double quantidade,
                            const QDateTime& data);

// Whether the company keeps stock per bar code (UTILIZA_MULTIPLO_CODIGO_BARRA).
bool EstoquePorCodigoBarra();
// Whether a stored stock line moved its bar code's balance, as its save
// recorded ("2"); a line stored before that was recorded goes by the switch.
bool CodigoBarraLancado(const QString& registro);
// The code a stock line posts (or posted) by: its code when its record says
// it moves the bar code's balance, else none.
QString CodigoBarraDaLinha(const QString& codigo, const QString& registro);

// The same, keeping the bar code's own balance: a line moves the balance of
// the code given, and gives back that of the previous code given; an empty
// code moves none (the line did not, or does not, post by bar code). With
// neither, exactly the services above. A bar code the item does not have is
// reported (ErroLancamentoEstoque).
void LancarSaidaEstoqueCodigoBarra(int produto, int produtoAnterior, const QString& codigoBarra,
                                   const QString& codigoBarraAnterior, double quantidade, double quantidadeAnterior,
                                   const QString& historico, const QDateTime& data);
void LancarEntradaEstoqueCodigoBarra(int produto, int produtoAnterior, const QString& codigoBarra,
                                     const QString& codigoBarraAnterior, double quantidade,
                                     double quantidadeAnterior, const QString& historico, const QDateTime& data);
void LancarSaidaEstoqueCodigoBarra(db::Transaction& transacao, int produto, int produtoAnterior,
                                   const QString& codigoBarra, const QString& codigoBarraAnterior, double quantidade,
                                   double quantidadeAnterior, const QString& historico, const QDateTime& data);
void LancarEntradaEstoqueCodigoBarra(db::Transaction& transacao, int produto, int produtoAnterior,
                                     const QString& codigoBarra, const QString& codigoBarraAnterior,
                                     double quantidade, double quantidadeAnterior, const QString& historico,
                                     const QDateTime& data);
void EstornarSaidaEstoqueCodigoBarra(int produto, const QString& codigoBarra, const QString& historico,
                                     double quantidade, const QDateTime& data);
void EstornarEntradaEstoqueCodigoBarra(int produto, const QString& codigoBarra, const QString& historico,
                                       double quantidade, const QDateTime& data);
void EstornarSaidaEstoqueCodigoBarra(db::Transaction& transacao, int produto, const QString& codigoBarra,
                                     const QString& historico, double quantidade, const QDateTime& data);
void EstornarEntradaEstoqueCodigoBarra(db::Transaction& transacao, int produto, const QString& codigoBarra,
                                       const QString& historico, double quantidade, const QDateTime& data);

// Appends one ledger row for the item (history with its prefix, such as
// "Entrada - "); an exit quantity above 0 makes it an exit row. The item's
// row is locked first whatever its stock control (for a code without an item
// row, the row of TRAVA_MOVIMENTACAO_ESTOQUE that stands for its ledger), so
// its ledger balances follow one another.
void GravarMovimentacaoEstoque(int produto, const QString& historico, double entrada, double saida,
                               const QDateTime& data);
void GravarMovimentacaoEstoque(db::Transaction& transacao, int produto, const QString& historico, double entrada,
                               double saida, const QDateTime& data);

// GEN_ID(gerador, passo); the generator's name comes from the program.
qint64 ProximoValorGerador(const QString& gerador, int passo);
qint64 ProximoValorGerador(db::Transaction& transacao, const QString& gerador, int passo);
