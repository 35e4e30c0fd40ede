#pragma once
// The values of the shop-floor and trade documents on the text printer, in
// the order their templates take them (value 1 first). Rows come as column
// -> value maps named as the documents' queries name them, so the rules are
// tested without a database.
#include "printing/emitente_documento.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// "ordem_montagem.kvp": 19 header values, 5 per row of the order (an order
// without items has one empty row), the carrier, remarks, volumes and
// weights, then up to five lines of the production remark.
QStringList ValoresOrdemMontagem(const EmitenteDocumento& emitente, const QList<QVariantMap>& linhas);

// The payment terms of the assembly order's layout: the day terms above 0
// joined by " / " (DIAS_01 at 0 leaves the first place empty), then " Dias".
QString CondicaoPagamentoOrdemMontagem(const QVariantMap& pedido);

// "controle_interno.kvp": 12 header values, 8 per item row, the totals and
// three remark lines, 5 per title (five empty values without titles), then
// the two signature runs.
QStringList ValoresControleInterno(const EmitenteDocumento& emitente, const QDate& hoje,
                                   const QList<QVariantMap>& linhas, const QList<QVariantMap>& titulos);
// The discount as a percentage of the price before it, ",0.00" padded to 5;
// empty when there is neither discount nor total.
QString PercentualDescontoControleInterno(double desconto, double total);

// "pedido_compra.kvp": 314 positions; items from 21 in blocks of 11, or 22
// when the material has a technical thickness (at the block's sixteenth
// position), the totals block from 296 on.
inline constexpr int PrimeiraPosicaoItemPedidoCompra = 21;
inline constexpr int UltimaPosicaoItemPedidoCompra = 295;
QStringList ValoresPedidoCompra(const EmitenteDocumento& emitente, const QDateTime& agora,
                                const QList<QVariantMap>& linhas);
// How many of the items fit the form's item positions, in order; equal to
// the count of item rows when they all fit.
int ItensCabemPedidoCompra(const QList<QVariantMap>& linhas);
// The order's item rows (a row of an order without items has no SEQ).
QList<QVariantMap> ItensPedidoCompra(const QList<QVariantMap>& linhas);

// The purchase order layout's payment terms: the day terms above 0 joined
// by "/" and ended by " Dias", then " - " and CONDICAO_PAGAMENTO when it is
// given ("30/60 Dias - BOLETO", or only the condition). Columns DIAS_01 to
// DIAS_08, CONDICAO_PAGAMENTO.
QString CondicaoPagamentoPedidoCompra(const QVariantMap& pedido);

// "ordem_servico.kvp": 17 header values, 34 per item (the grid's 15 size
// names, reference, colour, 15 quantities, price, quantity), the totals
// and up to four remark lines.
QStringList ValoresOrdemServico(const EmitenteDocumento& emitente, const QList<QVariantMap>& linhas);

// "ordem_producao_madereira.kvp": 8 header values, 4 per item, the total.
QStringList ValoresOrdemProducaoMadeira(const EmitenteDocumento& emitente, const QList<QVariantMap>& linhas);

// "ordem_producao_faccao.kvp": 11 header values, 33 per item, the
// quantity and up to four remark lines.
QStringList ValoresOrdemProducaoFaccao(const EmitenteDocumento& emitente, const QList<QVariantMap>& linhas);
