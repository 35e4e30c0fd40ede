#pragma once
// Item rules of the general sales order that need no screen: the typed
// fields (quantity, discounts, packed flag, order value, unit price, lot,
// commission), the item total and commission, the order totals moved by an
// item, the lot reservation, and the item save and deletion, each one
// transaction (item, order totals and lot).
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/item_pedido_venda.h"
#include "taxes/impostos_item.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// What a typed field gives: taken (with its value) or refused (with the
// message to show; the field keeps what it had).
struct RegraCampoItem {
    bool aceito = false;
    double valor = 0;
    QString mensagem;
};

// A number the grid has read from an item's column of a quote or an order
// (0 when nothing was typed), rounded to `casas` decimals. Nothing when it
// is below 0: the column refuses it with its message and keeps what it had,
// never a 0 taken without a word.
std::optional<double> NumeroDigitadoItem(double digitado, int casas);
inline const QString MensagemQuantidadeDigitadaItem =
    QStringLiteral("Quantidade do Produto Inválida. Informe um número igual ou maior que zero. Verifique...");
inline const QString MensagemValorDigitadoItem =
    QStringLiteral("Valor do Produto Inválido. Informe um número igual ou maior que zero. Verifique...");
inline const QString MensagemPercentualDescontoItem = QStringLiteral("Percentual de Desconto Inválido. Verifique...");
inline const QString MensagemQuantidadeItem = QStringLiteral("Quantidade do Produto Inválido. Verifique...");
inline const QString MensagemComissaoInvalida =
    QStringLiteral("Percentual da Comissão do Representante Inválido. Verifique...");

// QUANTIDADE typed: a number above 0, three decimals.
RegraCampoItem LerQuantidadeItem(double digitada);
// PERCENTUAL_DESCONTO_01/02 typed: 0 to 100, two decimals.
RegraCampoItem LerPercentualDescontoItem(double digitado);
// CUBAGEM of the item for a quantity: quantity × the product's cubage.
double CubagemItem(double quantidade, double cubagemProduto, int casasCubagem);
// The item's cubage for its quantity and its product's cubage (0 without a product).
void AtualizarCubagemItem(db::Transaction& tr, ItemPedidoVenda& item, int casasCubagem);
// EMBALADO typed: "Sim" or "Não"; nothing for any other text.
std::optional<QString> LerEmbaladoItem(const QString& texto);

// CalcularTotalItem: price × quantity (or × cubage) less the two cascading
// discounts, two decimals.
void CalcularTotalItem(ItemPedidoVenda& item, bool totalPelaCubagem);

// CalcularComissaoItem.
struct ComissaoItemEntrada {
    bool naturezaGeraComissao = false; // the nature exists with GERA_COMISSAO "2"
    bool produtoExiste = false;
    bool utilizaComissaoProduto = false;
    double comissaoPedido = 0;
    QString tipoRepresentante;         // "VENDEDOR FIXO" or "REPRESENTANTE"
    double percentualComissao = 0, percentualComissaoRepres = 0;
};
double CalcularComissaoItem(const ComissaoItemEntrada& e);

// COMISSAO typed (none: nothing typed). comissaoPedido: the order's;
// alterarComissao: the company lets items differ from it; validar:
// ValidarComissaoRepresentante for the item's nature (false: 0). The two are
// compared as percentages of two decimals, "2,50" being the order's 2,5.
RegraCampoItem LerComissaoItem(std::optional<double> digitada, double comissaoPedido, bool alterarComissao,
                               const std::function<bool(double)>& validar);

// VALOR_PEDIDO typed on a price-list company: the unit price and freight it
// stands for, by comparing with the list's price, freight and packing.
struct DivisaoValorPedido {
    double valor = 0, valorFrete = 0;
    bool diferente = false; // show MensagemValorPedidoDiferente
};
inline const QString MensagemValorPedidoDiferente =
    QStringLiteral("O Valor do Pedido está Diferente dos Valores da Tabela de Preço...");
DivisaoValorPedido DividirValorPedido(double valorPedido, bool embalado, double precoLista, double freteLista,
                                      double embalagemLista);

// VALOR typed: whether the price stands. The questions go to `confirmar`
// ("Sim" = true), the supervisor password to `senha`, messages to `avisar`.
struct PrecoItemEntrada {
    double digitado = 0;
    bool temTabela = false;             // the order has a price list
    std::optional<double> precoTabela;  // the product's list price; nothing: not in the list
    std::optional<double> precoMinimo, precoMaximo, precoVenda; // the product; nothing: not registered
    QString descricaoProduto;
    bool utilizaSenhaPrecoMinimo = false;
    bool maximoZeroPergunta = false;    // a maximum of 0 asks about every price (garment items)
};
struct DialogosPreco {
    std::function<bool(const QString&)> confirmar;
    std::function<bool()> senha;
    std::function<void(const QString&)> avisar;
    // A price below the minimum whose password is refused takes the item away.
    std::function<void()> excluirItem;
};
// The price the field takes; nothing: it keeps its value. senhaLiberada is
// the order's: once a lower price is released it holds until another order.
std::optional<double> DecidirPrecoItem(const PrecoItemEntrada& e, bool& senhaLiberada, const DialogosPreco& d);
// A discount typed on the item: whether the net unit price it leaves
// (e.digitado) may stand, by the guards a price typed there meets: below the
// list price the password, below the minimum the question and, where the
// company asks it, the password. False: the discount keeps its value.
bool DescontoItemAceito(const PrecoItemEntrada& e, bool& senhaLiberada, const DialogosPreco& d);
// The item's unit price less its two discounts.
double PrecoLiquidoItem(const ItemPedidoVenda& item);

// The product chosen for an item: nothing when it may be sold; else the item's
// product fields are cleared, after the message when it is not empty.
std::optional<QString> RecusaProdutoItem(bool existe, const QString& descricao, const QString& tipoProduto,
                                         const QString& inativo);

// LOTE typed: the lot the field takes (0: cleared) and the message, if any.
struct RegraLoteItem {
    int lote = 0;
    QString mensagem;
    bool paraEdicao = false; // the item edit stops
};
RegraLoteItem LerLoteItem(const QString& texto, bool produtoExiste, const QString& descricaoProduto,
                          const QString& referenciaProduto, bool controlaLote, bool loteExiste,
                          const QString& referenciaLote);

// LOTE typed on an item: the item's product and the typed lot read, then LerLoteItem.
RegraLoteItem LerLoteDigitadoItem(db::Transaction& tr, int empresa, int produto, const QString& texto);

// Leaving the lot column of an item: the lot is cleared (the product keeps no
// lots), asked for (the product keeps lots and the lot does not exist), or
// refused (another reference: the item edit is dropped after the message).
struct SaidaLoteItem {
    enum Acao { Segue, LimparLote, PerguntarLote, Recusar } acao = Segue;
    QString mensagem; // the question or the refusal
};
SaidaLoteItem VerificarSaidaLoteItem(db::Transaction& tr, int empresa, int produto, int lote);

// What the product chosen for an item lacks that the company asks for before
// taking it: its cubage (USA_CUBAGEM_PRODUTO_PEDIDO) and a bar code
// (USA_COD_BARRA_PRODUTO_PEDIDO). Nothing for a product that does not exist.
struct FaltasProdutoItem {
    bool cubagem = false, codigoBarra = false;
    QString descricao;
};
FaltasProdutoItem VerificarFaltasProdutoItem(db::Transaction& tr, int empresa, int produto, bool usaCubagemProduto,
                                             bool usaCodigoBarraProduto);
inline const QString PerguntaCubagemProdutoItem =
    QStringLiteral("O Produto selecionado não possui cubagem informada...\rDeseja informar a cubagem do produto?");
inline const QString PerguntaCodigoBarraProdutoItem = QStringLiteral(
    "O Produto selecionado não possui código de barra informado...\rDeseja informar o código de barra do produto?");

// The reference whose lots the item may take: nothing when the product does
// not exist or keeps no lots (CONTROLA_LOTE not "2").
std::optional<QString> ReferenciaLoteProduto(db::Transaction& tr, int empresa, int produto);

// The item's unit price again after its packed flag changed: the order's
// price list with or without its packing amount (the product's price when
// the company uses no lists). The item's price as it is without a product.
double PrecoEmbaladoItem(db::Transaction& tr, const ItemPedidoVenda& item, int tabelaPrecoVenda);

// The unit of the product takes fractional quantities (PERMITE_QUANTIDADE_FRACIONADO "2").
bool PermiteQuantidadeFracionada(db::Transaction& tr, int empresa, int produto);
// A quantity with a fraction where the unit takes whole quantities only: the
// refusal naming the unit and what was read (a quote, an order, an invoice or
// an internal control all refuse it, so what one holds the next can take).
// Empty when the quantity may stand.
QString RecusaQuantidadeFracionada(double quantidade, const QString& unidade, bool permiteFracao);
// The same for an item's unit as its register has it now; a unit with no
// register takes whole quantities, an item with no unit yet is not refused.
QString RecusaQuantidadeFracionadaUnidade(db::Transaction& tr, int empresa, const QString& unidade, double quantidade);

// The warning of a quantity that is not a multiple of the sale multiple.
QString AvisoMultiploVenda(const QString& descricao, double quantidade, double quantidadeVenda);

// The order's totals that items move (PEDIDO_VENDA columns).
struct TotaisPedidoItens {
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, descontoPisCofins = 0, descontoIpi = 0;
    double baseSubstituicaoTributaria = 0, valorSubstituicaoTributaria = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
    double baseIpi = 0, valorIpi = 0, total = 0, totalProduto = 0;
    double pesoBruto = 0, pesoMetroCubico = 0, pesoLiquido = 0, volume = 0, cubagem = 0, quantidade = 0;
    double valorFrete = 0;
};
// Moves the totals from what the item added (`antes`, its LAST_ values) to
// what it adds now; the order total is grossed up by the discount in force at
// its last save and the current discount applied again. Removing an item is
// moving it to an empty contribution. The item's save then stores the total
// computed from the stored items (TotalPedido).
void AplicarItemTotais(TotaisPedidoItens& t, const ContribuicaoItem& agora, const ContribuicaoItem& antes,
                       double percentualDescontoAnterior, double percentualDesconto, int casasCubagem);

// Whole units a quantity reserves on a lot: half to even (2.5 → 2, 3.5 → 4).
int UnidadesLote(double quantidade);
// The lot reservations an item's save moves.
struct MovimentoLote {
    int lote = 0;
    int unidades = 0; // added to EMPENHADA (negative: released)
};
std::vector<MovimentoLote> MovimentosLote(int lote, double quantidade, int loteAnterior, double quantidadeAnterior,
                                          bool novo);
QString MensagemLoteExcedido(int lote, int quantidadeLote, int empenhada, int unidades);

// A production lot read and locked for a posting (nothing when there is no
// such lot), and the units an item moves on it: EMPENHADA for what sales
// orders and invoices commit, FATURADO for what invoices bill.
struct LoteProducao {
    QString referencia;
    int quantidade = 0, empenhada = 0, faturado = 0;
};
// The insert (new) or update of an order item row over these columns, keyed
// by EMPRESA, NUMERO and SEQ; the update never writes the invoiced and
// produced quantities.
QString SqlGravarItemPedidoVenda(const QStringList& colunas, bool novo);
// One order item row read over these columns, its row locked first (with the
// shared lock-wait policy) when travar.
std::unique_ptr<db::Query> AbrirItemPedidoVenda(db::Transaction& tr, const QStringList& colunas, int empresa,
                                                int numero, int seq, bool travar);
std::optional<LoteProducao> TravarLoteProducao(db::Transaction& tr, int empresa, int lote);
void MoverLoteProducao(db::Transaction& tr, int empresa, int lote, int empenhada, int faturado);

// PARSIS switches the item save reads.
struct ParametrosItemPedido {
    EmpresaTributoItem empresa;
    bool freteNoTotal = true;         // CALCULO_FRETE_VENDA adds the freight to the products
    bool freteNoTotalPedido = true;   // CALCULO_FRETE_VENDA adds the freight to the order's TOTAL
    bool pesoBrutoPelaCubagem = false; // FORMULA_CALCULO_PESO_BRUTO_PV
    int casasCubagem = 5;
    bool totalPelaCubagem = false;    // USA_CUBAGEM_ITEM_PV_TOTAL
    bool alteraFaturado = false;      // PERMITE_ALTERAR_PEDIDO_FATURADO
    bool alteraProgramado = false;    // PERMITE_ALTERAR_PEDIDO_PROGRAM
};
// The switches of the current company.
ParametrosItemPedido ParametrosItemPedidoAtual();

// The outcome of an item save or deletion.
struct ResultadoItemPedido {
    bool gravado = false;   // stored (or deleted); false: nothing changed
    bool descartado = false; // a new row left without product or quantity: dropped, nothing stored
    bool pedidoFechado = false; // refused by the order's status: its items change no more
    bool limiteCredito = false; // refused: the order's total would pass what its customer's credit covers
    QString mensagem;        // refusal
    QStringList avisos;      // warnings shown, the save went on
    double totalFrete = 0;   // "Total Frete" after the save
};

inline const QString MensagemItemFaturado =
    QStringLiteral("O Item do Pedido já possui quantidade faturada. Verifique...");
// An item already billed keeps its lot: the invoice items that billed it
// counted their units as the item's reservation there. Empty when the lot
// may change.
QString RecusaLoteItemFaturado(bool novo, int lote, int loteAnterior, double quantidadeFaturada);

// qrit_pedido_vendaBeforePost and AfterPost as one transaction: the item is
// checked and computed, stored (a new one under the next SEQ), the order
// totals moved by its difference and its lots reserved, all or nothing. The
// LAST_ values are read from the stored row, not taken from `item`. On
// success `item` holds what was stored (its LAST_ values the new ones); on a
// refusal a stored item holds its stored values again.
//
// limite, when given, is asked before the commit with the order's customer
// and the total the item takes it to, when the item raises it: a message
// (the customer's credit does not cover it) refuses the item, nothing stored.
// conferirLida runs for a stored item in the transaction that writes it,
// after the header is locked: it throws when the stored item is no longer the
// one the caller read.
using LimiteCreditoPedido = std::function<QString(int cliente, double total)>;
ResultadoItemPedido GravarItemPedidoVenda(const db::Database& banco, ItemPedidoVenda& item,
                                          const ParametrosItemPedido& p, const LimiteCreditoPedido& limite = {},
                                          const std::function<void(db::Transaction&)>& conferirLida = {});
// The item's columns the order's invoices and production keep: never
// written from an item as read.
const QStringList& ColunasItemPedidoMantidasPorOutros();
// The refusal of a stored total its customer's credit does not cover, asked
// in the transaction that raised it from antes: empty when covered.
QString RecusaLimiteCreditoPedido(db::Transaction& tr, int empresa, int numero, double antes,
                                  const LimiteCreditoPedido& limite);
// The order's stored TOTAL in the transaction (0 when there is no order).
double TotalPedidoGuardado(db::Transaction& tr, int empresa, int numero);

// The same item save inside the caller's transaction (an order built in one
// transaction with all its items): the refusal message, empty when stored.
// The caller rolls back on a refusal.
QString GravarItemPedidoNaTransacao(db::Transaction& tr, ItemPedidoVenda& item, const ParametrosItemPedido& p);

// qrit_pedido_vendaBeforeDelete: the item's lot released and its stored
// amounts taken out of the order totals, one transaction.
// conferirLida as for GravarItemPedidoVenda, before the item is read.
ResultadoItemPedido ExcluirItemPedidoVenda(const db::Database& banco, int empresa, int numero, int seq,
                                           const ParametrosItemPedido& p, const std::function<void(db::Transaction&)>& conferirLida = {});

// The item's stored columns by name (a row of a grid): read into the item,
// and written from it.
void LerColunasItem(ItemPedidoVenda& item, const std::function<QVariant(const QString&)>& valor);
void EscreverColunasItem(const ItemPedidoVenda& item, const std::function<void(const QString&, const QVariant&)>& definir);

// Reads a stored item (nothing when there is none).
std::optional<ItemPedidoVenda> LerItemPedidoVenda(db::Transaction& tr, int empresa, int numero, int seq);

// Whether the stored order item's save reserved its units in its lot: "2"
// yes, "1" no, empty for an item stored before that was recorded (the general
// order reserved always, the garment order by the company's lot kind).
QString LoteLancadoItemPedido(db::Transaction& tr, int empresa, int numero, int seq);
void MarcarLoteLancadoItemPedido(db::Transaction& tr, int empresa, int numero, int seq, bool lancado);

// Releases what a stored item reserves on its lot, inside the caller's
// transaction (the order's deletion and cancellation use it). Nothing for an
// order already cancelled: its cancellation released them. The units that
// invoice items billing the item hold in that lot stay committed: from now
// on they count as those items' own, which give them back when deleted or
// cancelled. comFaturadas: those too, for an item stored again whole under
// its key at once (company 2's copy), which holds them again for the items.
// Nothing for an item whose save reserved nothing.
void LiberarLoteItemPedido(db::Transaction& tr, int empresa, int numero, int seq, bool comFaturadas = false);
// The whole units the items of invoices not cancelled that bill an order
// item hold of it in its lot (counted by the item's reservation there);
// 0 when the company's invoices move no production lots.
int UnidadesFaturadasNoLote(db::Transaction& tr, int empresa, int numero, int seq, int lote);

// A lot without room for what a copied order reserves.
class ErroLoteSemSaldo : public std::runtime_error {
public:
    explicit ErroLoteSemSaldo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};
// Reserves on their lots what the items of a stored order ask, inside the
// caller's transaction; a lot of a product that controls lots without room
// throws ErroLoteSemSaldo with the lot message. comFaturadas: the items'
// whole quantities (a copied order, released with them); without, what
// LiberarLoteItemPedido released (an order whose cancellation is undone).
// An item whose save reserved nothing is left alone; the others are marked
// as reserving.
void ReservarLotesPedido(db::Transaction& tr, int empresa, int numero, bool comFaturadas = true);

// CalcularFreteUnitarioTotal: the items' freight (per unit × quantity).
double CalcularFreteUnitarioTotal(db::Transaction& tr, int empresa, int numero);

// The order header as the item field rules read it.
struct PedidoCamposItem {
    int cliente = 0;
    bool consumidorFinal = false;  // VENDA_A_CONSUMIDOR_FINAL "2"
    int tabelaPrecoVenda = 0;
    double comissao = 0;
    QString tipoRepresentante;
    QString estadoEntrega;
};
// PARSIS switches of the field rules.
struct ParametrosCamposItem {
    ParametrosItemPedido item;
    bool usaObsFaturamentoProduto = false; // USA_OBS_FATURAMENTO_PRODUTO
    bool usaComplementoProduto = false;    // USA_COMPLEMENTO_PRODUTO
    bool utilizaComissaoProduto = false;   // UTILIZA_COMISSAO_PRODUTO
    bool utilizaTabelaPrecoVenda = false;  // UTILIZA_TABELA_PRECO_VENDA
    bool utilizaSenhaPrecoMinimo = false;  // UTILIZA_SENHA_PRECO_MINIMO
    bool usaSetorComposicaoProduto = false; // USA_SETOR_COMPOSICAO_PRODUTO
};
ParametrosCamposItem ParametrosCamposItemAtual();

// Empties the product fields of an item whose product was refused.
void LimparProdutoItem(ItemPedidoVenda& item);

// The interstate rate for imported goods an order item takes by the rule of
// its product's choice and of the invoice (ImportadoEmVendaInterestadual: the
// origin of its situation, the order's customer and final-consumer flag, the
// product's "imported without national similar"), with the situation that
// rate gives (the origin kept, the state's CST for imported goods). Nothing
// when the rule does not apply or the customer's state has no rates.
struct ImportadoItemPedido {
    double aliquotaIcms = 0;
    QString tributo;
};
std::optional<ImportadoItemPedido> AliquotaImportadoItemPedido(db::Transaction& tr, int empresa, int produto,
                                                               const QString& tributo, int cliente,
                                                               bool consumidorFinal, const QString& estadoEmpresa);

// The product typed or chosen for an item, read on the screen's transaction:
// why it cannot be sold (RecusaProdutoItem), after the cubage and bar-code
// questions of the screen. Nothing when the product may be sold.
std::optional<QString> VerificarProdutoItem(db::Transaction& tr, int empresa, int produto);

// Fills the item from an accepted product: description, unit, reference,
// price and freight of the order's price list, tax situation and ICMS rate
// of the item's nature, imported goods, reduction, remarks, total,
// commission and ST percentages. `confirmar` asks the repeated-product
// question ("Não" empties the product again). Returns the warnings to show.
QStringList PreencherProdutoItem(db::Transaction& tr, ItemPedidoVenda& item, const PedidoCamposItem& pedido,
                                 const ParametrosCamposItem& p, const std::function<bool(const QString&)>& confirmar);

// An item taken to its order's customer and its own nature again (the
// customer or the nature of the order changed): its situation, ICMS rate,
// imported-goods rate and ST percentages as its product's choice gives them
// (PreencherProdutoItem); what was typed for it (quantity, price, discounts)
// stays. False when its product is gone (the item is left as it was).
bool RecalcularTributosItemPedido(db::Transaction& tr, ItemPedidoVenda& item, const PedidoCamposItem& pedido,
                                  const ParametrosCamposItem& p);

// NATUREZA_OPERACAO typed: the item's nature, tax situation, ICMS rate and
// ST percentages. A nature that does not exist is emptied silently; one that
// does not fit the customer is emptied after the message returned.
struct RegraNaturezaItem {
    QString mensagem;
    std::optional<double> aliquotaCabecalho; // the header's ALIQUOTA_ICMS takes it
};
RegraNaturezaItem AplicarNaturezaItem(db::Transaction& tr, ItemPedidoVenda& item, const QString& texto,
                                      const PedidoCamposItem& pedido, const ParametrosCamposItem& p);

// VALOR typed: the inputs of DecidirPrecoItem for the item's product and the
// order's price list.
PrecoItemEntrada EntradaPrecoItem(db::Transaction& tr, int empresa, int produto, int tabelaPrecoVenda,
                                  double digitado, const ParametrosCamposItem& p);

// VALOR_PEDIDO typed: nothing (the value is dropped) when the company does
// not use price lists or the list has no row for the product.
std::optional<DivisaoValorPedido> DividirValorPedidoItem(int produto, int tabelaPrecoVenda, double valorPedido,
                                                         bool embalado, const ParametrosCamposItem& p);

