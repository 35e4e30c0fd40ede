#pragma once
// Garment-line production orders: items of one product in one colour with
// the pieces of each size of the product's size grid, orders opened for the
// sales orders of a manufacturing batch, and the size-by-size write-off that
// makes finished pieces invoiceable on the sales order.
//
// Functions that write run inside the caller's transaction and commit
// nothing: an opened order with its items, or a write-off with the sales
// item it releases, commit together or not at all.
#include "frames/movimento_base.h"
#include "production/producao_madereira.h"
#include "sales/pedido_venda_faccao.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

// "QUANTIDADE_TAMANHO_GRADE_" + 01..15 (n from 0).
QString ColunaTamanho(const QString& prefixo, int n);

// ---- size grids and the items that hold sizes ----

// A size grid's labels; a size whose label is blank is not part of it.
struct GradeTamanhos {
    QString descricao;
    std::array<QString, TamanhosGrade> rotulos;
    bool existe(int n) const { return !rotulos[static_cast<size_t>(n)].trimmed().isEmpty(); }
    std::array<bool, TamanhosGrade> existentes() const;
};
std::optional<GradeTamanhos> LerGradeTamanhos(db::Transaction& tr, int empresa, int grade);
QString MensagemSemGrade(const QString& referencia, const QString& descricao);

// The two tables whose items hold sizes.
enum class TabelaItemGrade { OrdemProducao, OrdemServico };

// One stored item with its sizes: ordered, written off, and (service orders)
// written off as second quality.
struct ItemGradeLido {
    int produto = 0;
    QString referencia, descricao;
    QuantidadesTamanho ordenada{}, baixada{}, baixadaSegunda{};
};
std::optional<ItemGradeLido> LerItemGrade(db::Transaction& tr, TabelaItemGrade tabela, int empresa, int numero,
                                          int seq);

// The entry of sizes for one item (the order screens' size dialog): the
// sizes shown when it opens are the stored ones only while the stored row
// still has the product now on the screen.
QuantidadesTamanho TamanhosIniciais(const std::optional<ItemGradeLido>& guardado, int produtoAtual);
// The confirmation of typed sizes: a negative size is refused (its index in
// `tamanho`), otherwise the sales orders' rule (sizes outside the grid
// count 0, nothing confirmed when the sum is not above 0).
struct EntradaGradeConferida {
    int tamanhoNegativo = -1;
    std::optional<GradeConfirmada> confirmada;
};
EntradaGradeConferida ConferirEntradaGrade(const QuantidadesTamanho& digitadas,
                                           const std::array<bool, TamanhosGrade>& existe);
inline const QString MensagemTamanhoNegativo =
    QStringLiteral("A Quantidade do Tamanho %1 não pode ser Negativa. Verifique...");

// ---- write-off and reversal of sizes (the four dialogs) ----

enum class MembroBaixaGrade { BaixaProducao, EstornoProducao, BaixaServico, EstornoServico };
TabelaItemGrade TabelaDoMembro(MembroBaixaGrade m);
bool EstornoDoMembro(MembroBaixaGrade m);

// The balance of size n shown with t typed in the first row and t2 in the
// second-quality row (0, 0: the balance at opening).
double SaldoBaixaGrade(MembroBaixaGrade m, const ItemGradeLido& item, int n, double t, double t2);

struct BaixaGradeConferida {
    int tamanhoRecusado = -1; // the first size refused (its input gets the focus)
    QString mensagem;         // empty when accepted
    QuantidadesTamanho quantidades{}, segunda{};
    double total = 0;
    bool aceita() const { return mensagem.isEmpty(); }
};
// The confirmation: sizes 01 to 15 checked in order on their balances, then
// the quantities of the grid's sizes and their total (nothing typed refused).
BaixaGradeConferida ConferirBaixaGrade(MembroBaixaGrade m, const ItemGradeLido& item, const GradeTamanhos& grade,
                                       const QuantidadesTamanho& digitadas, const QuantidadesTamanho& segunda);

// ---- the garment order screen ----

// The item rows of the garment order on the movement frame, the order's
// QUANTIDADE kept as the sum of its items.
DeclaracaoMovimento DeclaracaoItensOrdemFaccao(bool porReferencia);
// A row without an existing product is dropped; one whose sizes sum to 0 is
// dropped with the quantity message; the product must be a product and
// active, the colour typed, the grid registered, a batch one of the
// product's reference; the quantity is the sum of the sizes.
RegrasItemMovimento RegrasItemOrdemFaccao();
inline const QString MensagemTrocaProdutoFaccao =
    QStringLiteral("Para alterar um Produto na Ordem de Produção é Necessário Informar a Grade. Verifique...");
// The batch a stored row was read with, for the same product: kept as it is
// (an order opened for a manufacturing batch carries that batch, which need
// not be a registered production batch).
bool LoteGuardadoItemFaccao(int lote, int loteGuardado, int produto, int produtoGuardado);
// A stored row whose product was replaced keeps the old product's sizes
// unless the sizes were typed again for the new one.
bool TrocaProdutoSemGrade(bool novo, int produto, int produtoGuardado, int produtoDaGrade);

// ---- opening an order for a manufacturing batch ----

struct PedidoLote {
    int numero = 0, cliente = 0;
    QString nomeCliente, numeroPedido;
    double quantidade = 0, total = 0;
};
struct ListaPedidosLote {
    std::vector<PedidoLote> pedidos;
    double quantidade = 0, total = 0;
};
// "Lote Fabricacao": the orders whose header names the batch (lote > 0);
// otherwise the orders with items of the item batch lote, or without one
// (lote 0) the orders with something still to invoice. Cancelled orders are
// left out; the totals are those of the rows listed.
ListaPedidosLote ListarPedidosLote(db::Transaction& tr, int empresa, bool fabricacao, int lote);
// A production order already opened for the batch.
bool ExisteOrdemProducaoLote(db::Transaction& tr, int empresa, int lote);
// One "Pendente" order for the listed sales orders: every item of each order
// ("Lote Fabricacao", or no item batch), or the items of the item batch;
// sizes rounded to whole pieces (halves to the even neighbour), an item with
// sizes taking their sum as quantity, each linked to its sales item; the
// header's quantity is the sum of its items. A number taken meanwhile by
// another station is drawn again. Answers the order's number.
int AbrirOrdemProducaoLote(db::Transaction& tr, int empresa, bool fabricacao, int loteItens,
                           std::optional<int> loteOrdem, const std::vector<int>& pedidos, const QDate& hoje);
double ArredondarTamanhoLote(double v);

// ---- size-by-size write-off ----

struct LinhaBaixaFaccao {
    int numero = 0, seq = 0;
    QDateTime emissao;
    QString numeroOrdemProducao;
    int produto = 0;
    QString referencia, descricaoProduto;
    int cor = 0;
    QString descricaoCor;
    std::optional<int> lote;
    double quantidade = 0;
    std::optional<double> quantidadeBaixada;
    int grade = 0;
    std::optional<int> pedidoNumero, pedidoSeq;
    bool pendente() const { return quantidade > quantidadeBaixada.value_or(0); }
};
std::vector<LinhaBaixaFaccao> ListarBaixasFaccao(db::Transaction& tr, int empresa, FiltroBaixa filtro);

inline const QString MensagemEstornoFaturado =
    QStringLiteral("Peças já faturadas no Pedido de Venda. Estorno não permitido. Verifique...");
inline const QString MensagemOrdemProducaoInexistente =
    QStringLiteral("Ordem de Produção não Informado ou Inexistente. Verifique...");

// Adds (or, reversing, takes back) the pieces of each size on the locked
// item, its written-off total the sum of its sizes, and moves the pieces
// still to invoice of its sales item the same way (an item without one
// skips that). The limits are checked again on the locked rows: a refusal
// text is answered and nothing is written.
QString BaixarGradeOrdemProducao(db::Transaction& tr, int empresa, int numero, int seq,
                                 const QuantidadesTamanho& quantidades, bool estorno);
