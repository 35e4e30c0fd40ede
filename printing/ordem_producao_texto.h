#pragma once
// The timber production order on the text printer: the template
// "docs/ordem_producao_madereira.kvp" filled from the order and its items,
// in item order.
#include <QList>
#include <QStringList>
#include <functional>
#include <QVariantMap>

// The order's rows (one per item, one without items), named as
// ValoresOrdemProducaoMadeira reads them.
QList<QVariantMap> LinhasOrdemProducaoMadeira(int empresa, int numero);

// "Confirma a Impressão da Ordem de Produção ?" with the copies, then each
// copy printed on the first printer port. False when nothing was printed
// (no order: the hub's message, once per copy).
bool ImprimirOrdemProducaoMadeiraTexto(int empresa, int numero);

// The copies question, then per copy: the rows read (none: the warning, on
// to the next copy), the values, the template run on the first printer
// port; a missing template drops the copies left. True when a copy printed.
bool ImprimirCopiasOrdemProducaoTexto(const QString& modelo, const std::function<QList<QVariantMap>()>& ler,
                                      const std::function<QStringList(const QList<QVariantMap>&)>& valores,
                                      bool blocosGrade);
