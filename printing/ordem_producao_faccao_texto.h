#pragma once
// The garment production order on the text printer: the template
// "docs/ordem_producao_faccao.kvp" filled from the order and its items.
#include <QList>
#include <QStringList>
#include <QVariantMap>

// The values in template order: 5 of the header (the order's own number,
// issue date, fabric, sheets, total pieces), then per item its reference,
// colour, the 15 size labels of its grid, the 15 quantities (blank for a
// size outside the grid) and its quantity.
// Header columns: NUMERO_ORDEM_PRODUCAO, EMISSAO, TIPO_TECIDO,
// QUANTIDADE_FOLHAS, QUANTIDADE; items: REFERENCIA, DESCRICAO_COR,
// TAMANHO_01..15, QUANTIDADE_TAMANHO_GRADE_01..15, QUANTIDADE.
QStringList ValoresOrdemProducaoFaccao(const QVariantMap& cabecalho, const QList<QVariantMap>& itens);

// "Confirma a Impressão da Ordem de Produção ?" with the copies, then the
// order printed on the first printer port. False when nothing was printed
// (no order or no item: the hub's message).
bool ImprimirOrdemProducaoFaccaoTexto(int empresa, int numero);
// The company's orders are of the garment line (TIPO_ORDEM_PRODUCAO "Facção").
bool EmpresaOrdemProducaoFaccao();
