#pragma once
// Rules of the garment sales order that need no screen: the header ICMS rate
// when the customer is chosen, the item taxes (ICMS at 7, 12 and 17 with the
// product's reduction, IPI by gross-weight share, SUFRAMA relief), the item
// save and deletion with sizes, colour and production lot, each one
// transaction with the order totals and the lots, and the deletion of an
// order together with its receivable titles, payments and cheques.
#include "taxes/impostos_item.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

inline constexpr int TamanhosGrade = 15;
using QuantidadesTamanho = std::array<double, TamanhosGrade>;

// The size-grid dialog's confirmation: the quantities of the positions the
// grid has (the others count 0) and their sum; nothing when the sum is not
// above 0.
struct GradeConfirmada {
    QuantidadesTamanho quantidades{};
    double total = 0;
};
std::optional<GradeConfirmada> ConfirmarGradeTamanhos(const QuantidadesTamanho& digitadas,
                                                      const std::array<bool, TamanhosGrade>& posicaoExiste);
inline const QString MensagemGradeSemTamanho =
    QStringLiteral("Nenhum Tamanho da Grade Informado. Informe uma Tamanho para Prosseguir...");

// The garment item's taxes and the header's ICMS rate: taxes/impostos_item.h.

// One garment order item (IT_PEDIDO_VENDA).
struct ItemPedidoFaccao {
    int empresa = 0, numero = 0, seq = 0;
    bool novo = true;
    int produto = 0, gradeProduto = 0, cor = 0, lote = 0;
    QString descricaoProduto, unidadeProduto, referencia, naturezaOperacao, tributo, tamanho;
    QuantidadesTamanho tamanhos{};
    double quantidade = 0, valor = 0, total = 0, comissao = 0, aFaturar = 0;
    double quantidadeFaturada = 0, quantidadeProduzida = 0;
    int legislacao = 0;
    // The order's rate, or the interstate rate of imported goods (the
    // general order's and the invoice's rule), which the invoice bills.
    double aliquotaIcms = 0;
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, baseIpi = 0, valorIpi = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0, ultimoCusto = 0, margemContribuicao = 0;
    // The sizes were confirmed for the product now on the item (the dialog's
    // step): a stored item's product may change only so.
    bool gradeConfirmada = false;
    // The stored row as this station last read or wrote it (nothing for a new
    // item): the item is written whole, and only over that row.
    std::shared_ptr<const ItemPedidoFaccao> lido;
};

struct ParametrosItemFaccao {
    bool utilizaGrade = false;       // UTILIZA_GRADE_PRODUTO
    bool loteProducao = false;       // TIPO_LOTE "Lote Producao"
    bool pesoBrutoPelaCubagem = false; // FORMULA_CALCULO_PESO_BRUTO_PV
    bool alteraFaturado = false;     // PERMITE_ALTERAR_PEDIDO_FATURADO
};
ParametrosItemFaccao ParametrosItemFaccaoAtual();

struct ResultadoItemFaccao {
    bool gravado = false;    // stored or deleted
    bool descartado = false; // a new row refused: dropped, nothing stored
    QString mensagem;        // to show (may be empty on a silent refusal)
    bool alterado = false;   // another station changed or deleted the stored item since it was read
};

inline const QString MensagemQuantidadeItemFaccao = QStringLiteral("Quantidade do Pedido não informado. Verifique...");
inline const QString MensagemValorItemFaccao = QStringLiteral("Valor do Produto não informado. Verifique...");
inline const QString MensagemTotalItemFaccao = QStringLiteral("Total do Produto não informado. Verifique...");
inline const QString MensagemGradeProdutoAlterado =
    QStringLiteral("Para alterar um Produto no Pedido é Necessário Informar a Grade. Verifique...");
inline const QString MensagemLegislacoesFaccao =
    QStringLiteral("Somente é permitido lançar no máximo 3 Legislações no Pedido. Verifique...");

// The item save: checks, lot reservation, taxes, weights, the row and the
// order's totals, all in one transaction. A refused new row leaves nothing; a
// refused stored item keeps what is stored (and `item` returns to it).
// A stored item is written only while its row, read locked, is still
// `item.lido` (the invoiced and produced quantities and what is left to
// invoice are others' and not compared); one changed or deleted since is
// refused (alterado) and never stored again as a new one.
ResultadoItemFaccao GravarItemPedidoFaccao(const db::Database& banco, ItemPedidoFaccao& item,
                                           const ParametrosItemFaccao& p);
// The item's lot released and its stored amounts taken out of the order, one
// transaction. An item with invoiced quantity is not deleted, nor one whose
// stored row is no longer `lido` (when given).
ResultadoItemFaccao ExcluirItemPedidoFaccao(const db::Database& banco, int empresa, int numero, int seq,
                                            const ParametrosItemFaccao& p, const ItemPedidoFaccao* lido = nullptr);
std::optional<ItemPedidoFaccao> LerItemPedidoFaccao(db::Transaction& tr, int empresa, int numero, int seq);

// The header's write rule: the order's ICMS value (or SUFRAMA relief) from
// its base and rate, the total and base moved by freight, insurance,
// expenses and discount since `anteriores` (the LAST_ values).
struct AcessoriosPedidoFaccao {
    double frete = 0, seguro = 0, despesa = 0, desconto = 0;
};
void GravarCabecalhoFaccao(db::Transaction& tr, int empresa, int numero, const AcessoriosPedidoFaccao& anteriores);

// The order's deletion with its receivables.
struct DialogosExclusaoFaccao {
    // The question; with payments, the one for them (ConfirmarExclusaoDocumento).
    std::function<bool(bool comPagamentos, const QString&)> confirmar;
};
struct ResultadoExclusaoFaccao {
    bool excluido = false;
    bool perguntado = false; // the question was asked (and answered "Não" when not deleted)
    QString mensagem;
    int cliente = 0;
    QString nomeCliente;
    int titulos = 0; // RECEBER rows removed
};
// Guard of the general order ("Programado"; "Faturado" and "Cancelado"
// unless permiteAlterarFaturado), refusal while a cheque is no longer
// "Pendente", the question (the longer one when titles were paid), then the
// items with their lots, the titles with their payments undone as the
// receivables undo them, the cheques and the order, all in one transaction.
// A refusal of the receivables comes back in `mensagem`, nothing deleted.
ResultadoExclusaoFaccao ExcluirPedidoFaccao(const db::Database& banco, int empresa, int numero,
                                            bool permiteAlterarFaturado, const ParametrosItemFaccao& p,
                                            const DialogosExclusaoFaccao& d);

// The header rate for the order's customer and nature read from the tables
// (nothing: the customer or its state's rate row is missing; the rate stays).
// The save (naGravacao) takes the state's plain origin or destination rate,
// whatever the nature and the final consumer; Simples Nacional still gives 0.
std::optional<double> AliquotaIcmsPedidoFaccao(db::Transaction& tr, int empresa, int cliente, const QString& natureza,
                                               bool consumidorFinal, bool naGravacao = false);

// The order header as the garment screen writes it.
struct CabecalhoPedidoFaccao {
    int empresa = 0, numero = 0;
    QString numeroPedido, contato, naturezaOperacao, status = QStringLiteral("Pendente"), numeroLoteFabricacao;
    QString tipoRedespacho, tipoVenda = QStringLiteral("Direta"), observacao, motivoCancelamento;
    QString observacao01, observacao02, observacao03;
    int cliente = 0, representante = 0, transportadora = 0, redespacho = 0, banco = 0, instrucaoCobranca = 0,
        tabelaPrecoVenda = 0;
    std::optional<int> modalidadeFrete; // 0 is a modality
    QDate emissao, previsaoEntrega, dataLancamento;
    double comissao = 0, aliquotaIcms = 0;
    double valorDesconto = 0, valorFrete = 0, valorSeguro = 0, valorDespesa = 0;
    bool consumidorFinal = false;
    std::array<int, 16> dias{};
    bool operator==(const CabecalhoPedidoFaccao&) const = default;
};
// Reads a stored header (nothing when there is none).
std::optional<CabecalhoPedidoFaccao> LerCabecalhoPedidoFaccao(db::Transaction& tr, int empresa, int numero);

struct ResultadoCabecalhoFaccao {
    bool gravado = false;
    int numero = 0;
    QString mensagem;
    bool alterado = false; // another station changed the stored header since it was loaded
};
// Writes the header: a new order (novo) under its number, or under the next
// free one (numeroLivre, and also when another station took the typed
// number, once); a stored one is updated with its totals and the
// write rule moving the total and the ICMS base by the accessory amounts.
// The status guard of the save refuses "Cancelado" always and "Faturado"
// unless permiteAlterarFaturado.
// A stored one is refused (alterado) once its header, read locked, is no
// longer `lido`, the one the screen loaded.
ResultadoCabecalhoFaccao GravarPedidoFaccao(const db::Database& banco, const CabecalhoPedidoFaccao& c, bool novo,
                                            bool numeroLivre, bool sequencialUnico, bool permiteAlterarFaturado,
                                            const std::optional<CabecalhoPedidoFaccao>& lido = std::nullopt);
