#pragma once
// The graphic layouts of the shop-floor documents, from the rows their
// queries read (one per item, the header repeated on each).
#include "printing/layouts_financeiros.h"

// rl_ordem_montagem: the company, the customer, one line per product
// without prices, the quantity total, the assembly instructions, carrier,
// volumes and weights, and the issuer's signature.
class LayoutOrdemMontagem : public LayoutDocumento {
public:
    explicit LayoutOrdemMontagem(const QList<QVariantMap>& linhas);
};

// rl_ordem_servico: the order's header twice on the sheet, one copy for the
// workshop and one kept.
class LayoutOrdemServico : public LayoutDocumento {
public:
    explicit LayoutOrdemServico(const QList<QVariantMap>& linhas);
};

// The garment production order on paper: the order, fabric and layers, per
// item its reference, colour, the sizes of its grid with their quantities,
// the total and the remark.
class LayoutOrdemProducaoFaccao : public LayoutDocumento {
public:
    explicit LayoutOrdemProducaoFaccao(const QList<QVariantMap>& linhas);
};
