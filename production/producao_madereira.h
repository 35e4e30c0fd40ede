#pragma once
// Timber-line production orders: closing an order with the stock exits of
// its items, keeping those exits right while it stays closed, and generating
// an order from the sales orders that still have something to produce.
//
// Every function runs inside the caller's transaction and commits nothing:
// the order rows, their stock postings and the sales orders' status change
// commit together or not at all. Stock follows ESTOQUE_BAIXADO, not STATUS:
// an order made "Fechada" by the write-off has moved no stock and corrects
// none.
#include "frames/movimento_base.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Transaction;
}

inline const QString HistoricoOrdemProducao = QStringLiteral("Ordem de Produção");

enum class ResultadoFechamento { Fechada, JaFechada, Inexistente };

// "Fechar": the header is locked; a stored "Pendente" order becomes "Fechada"
// with ESTOQUE_BAIXADO "2" and every item posts the exit of its quantity.
// Another station closing it first gives JaFechada here.
ResultadoFechamento FecharOrdemProducaoMadeira(db::Transaction& tr, int empresa, int numero, const QDateTime& agora);
QString MensagemFechamento(ResultadoFechamento r);

// One item row as the screen posts it (SEQ 0 for a new row).
struct ItemOrdemMadeira {
    int empresa = 0;
    int numero = 0;
    int seq = 0;
    int produto = 0;
    QString referencia, descricao, unidade, medida;
    double quantidade = 0;
    std::optional<double> peso;
    QString autorizado = QStringLiteral("Sim");
    QString embalado = QStringLiteral("Não");
    std::optional<int> pedidoNumero, pedidoSeq;
};

// The refusal of an item or order that cannot be stored; nothing was written.
class ErroOrdemMadeira : public std::runtime_error {
public:
    explicit ErroOrdemMadeira(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// Stores the row (numbering a new one) through the order screen's item rules
// (RegrasItemOrdemMadeira) and, while the order's stock is out, moves only
// the difference from what the stored row had posted: a changed quantity its
// difference, a changed product the old one back and the new one out.
// Answers the row's SEQ.
int GravarItemOrdemMadeira(db::Transaction& tr, ItemOrdemMadeira& item, const QDateTime& agora);

// Deletes the row, giving its exit back while the order's stock is out. Its
// sales order goes back to "Liberado" only from "Programado" and only when no
// other production item of the company names it.
void ExcluirItemOrdemMadeira(db::Transaction& tr, int empresa, int numero, int seq, const QDateTime& agora);

// Deletes the order: its items as above, its sales-order links and the header.
void ExcluirOrdemMadeira(db::Transaction& tr, int empresa, int numero, const QDateTime& agora);

// ---- the order screen ----

// The item rows of the order on the movement frame, for the screen and for
// GravarItemOrdemMadeira and ExcluirItemOrdemMadeira alike (the quantity
// refused when not positive, the exits corrected while the order's stock is
// out, the sales order back to "Liberado" when its last item goes).
DeclaracaoMovimento DeclaracaoItensOrdemMadeira();
// The row's PRODUTO names a product of the company (the production rows
// without one are dropped quietly).
bool ProdutoDoItemExiste(db::Transaction& tr, const ItemMovimento& item);
RegrasItemMovimento RegrasItemOrdemMadeira(std::function<QDateTime()> agora);

enum class ModoImportacao { Pedido, Carga };

// One sales-order item the import brings into the order.
struct LinhaImportacao {
    int pedido = 0, seqPedido = 0;
    QDate previsaoEntrega;
    QString observacaoProducao;
    int produto = 0;
    QString referencia, descricao, complemento, unidade, embalado;
    double saldo = 0, quantidade = 0, volume = 0, pallets = 0, peso = 0;
};
// Every item of the sales order (or of the sales orders of the load, those
// cancelled left out), whatever its status, ordered by product.
std::vector<LinhaImportacao> ListarImportacaoOrdemMadeira(db::Transaction& tr, int empresa, ModoImportacao modo,
                                                          int numero);
QString MensagemImportacaoVazia(ModoImportacao modo);

// The sector tab: one row per item product and production sector.
struct LinhaSetorOrdem {
    int produto = 0;
    QString descricaoProduto, setor, descricaoSetor;
    double quantidadeProduto = 0, quantidadeSetor = 0;
    QString tempo = QStringLiteral("00:00"), tempoEstimado = QStringLiteral("00:00");
    bool concluido() const { return quantidadeSetor >= quantidadeProduto && quantidadeProduto > 0; }
};
// Minutes between two "hh:mm" texts (hours from characters 1-2, minutes from 4-5).
int MinutosEntre(const QString& inicio, const QString& fim);
// "hh:mm" of a count of minutes.
QString TextoMinutos(int minutos);
// Sector codes in the tab's order: digit codes by number, then the others.
bool SetorAntes(const QString& a, const QString& b);
// The rows of the tab; with tempos, the estimated and recorded times filled in.
std::vector<LinhaSetorOrdem> CalcularTemposSetor(db::Transaction& tr, int empresa, int numero, bool tempos);

// ---- generation from pending sales orders ----

// The generation lists and produces the current company's sales orders
// alone: the order, its links to the sales orders and their "Programado"
// status are stored under the current company, which another company's
// order numbers would name wrongly. Its company filter says so for another.
inline const QString MensagemGeracaoOutraEmpresa =
    QStringLiteral("Somente os Pedidos de Venda da Empresa Atual Geram Ordem de Produção nesta Tela. Verifique...");

// The filters of the generation, each off when empty; values are bound.
struct FiltroGeracao {
    std::optional<int> regiao, grupo, subgrupo;
    QString estado;
    bool somenteLiberados = false; // PARSIS.GERAR_OP_SOMENTE_PV_LIBERADOS = "2"
    int pedido = 0;                // that sales order alone (one typed in the order view)
};

// Order view: the current company's sales orders, not cancelled, with an
// item neither wholly invoiced nor wholly produced.
struct PedidoPendente {
    int pedido = 0;
    QDateTime emissao;
    int cliente = 0;
    QString nomeCliente;
    double total = 0, cubagem = 0;
};
std::vector<PedidoPendente> ListarPedidosPendentes(db::Transaction& tr, int empresa, const FiltroGeracao& f);

// Product view: one row per sales-order item, with the ordered quantity less
// every production item that names it (listed while above zero).
struct ItemPendente {
    int pedido = 0, seqPedido = 0;
    QDateTime emissao;
    int cliente = 0;
    QString nomeCliente;
    int produto = 0;
    std::optional<int> grupo, subgrupo;
    QString descricao, referencia, unidade;
    double quantidade = 0;         // to produce; the user may lower it
    double quantidadeOriginal = 0; // its upper limit
    double pesoProducao = 0;
};
std::vector<ItemPendente> ListarItensPendentes(db::Transaction& tr, int empresa, const FiltroGeracao& f);

// The check of a typed quantity in the product view: empty when accepted.
QString VerificarQuantidadeGeracao(double digitada, double original);

// Totals of the selected rows.
double PesoSelecionado(const std::vector<ItemPendente>& selecionados);
double CubagemSelecionada(const std::vector<PedidoPendente>& selecionados);

struct CabecalhoGeracao {
    QString destino;
    std::optional<int> regiao;
    // A garment company: the order view copies each sales-order item's
    // colour, size grid and per-size quantities, nothing written off yet.
    bool faccao = false;
};

// "&Gerar" of the order view: a "Pendente" order with one item per pending
// item of the chosen sales orders (ordered less produced), in product order,
// a link per sales order, and those orders "Programado" (never over
// "Cancelado" or "Faturado"). Answers the new order's number.
int GerarOrdemProducaoPedidos(db::Transaction& tr, int empresa, const std::vector<int>& pedidos,
                              const CabecalhoGeracao& cab, const QDateTime& agora);
// The same from chosen sales-order items with their quantities.
int GerarOrdemProducaoItens(db::Transaction& tr, int empresa, const std::vector<ItemPendente>& itens,
                            const CabecalhoGeracao& cab, const QDateTime& agora);

// ---- write-off per sales order ----

inline const QString HistoricoBaixaOrdemProducao = QStringLiteral("Baixa das Ordens de Produção");

enum class FiltroBaixa { Pendentes, Baixados, Todos };

// One row per production order and sales order (none: items without one).
struct LinhaBaixa {
    int ordemProducao = 0;
    QString numeroOrdemProducao;
    std::optional<int> pedido;
    QDateTime emissao;
    int cliente = 0;
    QString nomeCliente;
    double quantidade = 0, quantidadeBaixada = 0;
    bool movimentaEstoque = false;
};
std::vector<LinhaBaixa> ListarBaixasMadeira(db::Transaction& tr, int empresa, FiltroBaixa filtro);

enum class ResultadoBaixa { Baixada, JaBaixada, SemOrdem };

// "&Baixar": the order's items of that sales order (without one: the items
// without one) are written off by what is still open of each, that much is
// added to the produced quantity of their sales-order item (by PEDIDO_SEQ,
// by product when it is empty) and, with "Movimenta Estoque", entered into
// stock; the order becomes "Fechada". The header is locked first, so two
// stations write a row off once.
ResultadoBaixa BaixarOrdemMadeira(db::Transaction& tr, int empresa, int ordem, std::optional<int> pedido,
                                  const QDateTime& agora);
QString MensagemBaixa(ResultadoBaixa r, std::optional<int> pedido);

// A cancelled sales order takes its items out of the production orders: the
// items of orders whose stock is out give their exits back first.
void EstornarSaidasPedidoCancelado(db::Transaction& tr, int empresa, int pedido, const QDateTime& agora);
