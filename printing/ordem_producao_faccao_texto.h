#pragma once
// The garment production order on the text printer: the template
// "docs/ordem_producao_faccao.kvp" filled from the order and its items in
// grid blocks (per item the template's first, third and fifth item lines).
#include <QList>
#include <QVariantMap>

// The order's rows (one per item, one without items), named as
// ValoresOrdemProducaoFaccao reads them.
QList<QVariantMap> LinhasOrdemProducaoFaccao(int empresa, int numero);

// "Confirma a Impressão da Ordem de Produção ?" with the copies, then each
// copy printed on the first printer port. False when nothing was printed.
bool ImprimirOrdemProducaoFaccaoTexto(int empresa, int numero);
// The company's orders are of the garment line (TIPO_ORDEM_PRODUCAO "Facção").
bool EmpresaOrdemProducaoFaccao();
