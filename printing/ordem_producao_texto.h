#pragma once
// The timber production order on the text printer: the template
// "docs/ordem_producao_madereira.kvp" filled from the order and its items.
#include <QList>
#include <QStringList>
#include <QVariantMap>

// The values in template order: 12 of the header (number, issue date, the
// order's own number, load, shipping forecast, destination, region code and
// name, carrier name, driver, loading responsible, remarks), 9 per item
// (sequence, product, reference, description, unit, quantity, measure,
// sales order, packed) and the total quantity.
// Header columns: NUMERO, EMISSAO, NUMERO_ORDEM_PRODUCAO, NUMERO_CARGA,
// PREVISAO_EMBARQUE, DESTINO, REGIAO, NOME_REGIAO, NOME_TRANSPORTADORA,
// MOTORISTA, RESPONSAVEL, OBSERVACAO; items: SEQ, PRODUTO, REFERENCIA,
// DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, MEDIDA, PEDIDO_NUMERO,
// EMBALADO.
QStringList ValoresOrdemProducaoMadeira(const QVariantMap& cabecalho, const QList<QVariantMap>& itens);

// "Confirma a Impressão da Ordem de Produção ?" with the copies, then the
// order of the company printed on the first printer port. False when
// nothing was printed (no order: the hub's message).
bool ImprimirOrdemProducaoMadeiraTexto(int empresa, int numero);
