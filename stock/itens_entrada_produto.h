#pragma once
// Finished products entered into stock: each stored line enters the change
// of its quantity (per bar code where the company keeps stock per bar code)
// and, when the company issues compositions, takes the product's materials
// out of stock. What a line issued is recorded per material
// (IT_ENTRADA_ESTOQUE_PROD_COMPOS): a save issues today's composition times
// the quantity less what is recorded, a product change or a deletion gives
// back exactly what is recorded, whatever the composition is by then.
#include "frames/movimento_base.h"

#include <QDateTime>
#include <QString>

#include <functional>

inline const QString HistoricoEntradaProduto = QStringLiteral("Entrada do Estoque dos Produtos");

struct ParametrosEntradaProduto {
    bool baixaComposicao = false; // BAIXA_ESTOQUE_COMPOSICAO
    std::function<QDateTime()> agora;
};

DeclaracaoMovimento DeclaracaoEntradaProduto();
RegrasItemMovimento RegrasEntradaProduto(const ParametrosEntradaProduto& p);
ParametrosEntradaProduto ParametrosEntradaProdutoAtual();
