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

// "Confirma a Impressão da Ordem de Produção ?" with the copies, then the
// copies printed on the first printer port. False when nothing was printed
// (no order or no item: the hub's message).
bool ImprimirOrdemProducaoMadeiraTexto(int empresa, int numero);

// The rows read (an order missing or without items: the warning, nothing
// asked), the copies question, then every copy in one run of the template
// on the first printer port. True when printed.
bool ImprimirCopiasOrdemProducaoTexto(const QString& modelo, const std::function<QList<QVariantMap>()>& ler,
                                      const std::function<QStringList(const QList<QVariantMap>&)>& valores,
                                      bool blocosGrade);
