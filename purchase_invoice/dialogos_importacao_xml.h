#pragma once
// The dialogs of the XML import's product matching: the choice among the
// products a search found, the correction of two bar codes found on
// different products, and the relation of an item to a product (stored for
// the next imports). Each answers the searcher's hook.
#include "purchase_invoice/busca_produto.h"

#include <optional>

class QWidget;

// "Selecione um dos produtos da lista ou clique em cancelar": the row chosen.
std::optional<int> EscolherProdutoDuplicado(BuscaProduto& busca, QWidget* parent = nullptr);
// "Corrigir cadastros duplicados (Código de Barras)": true when confirmed.
bool CorrigirProdutosDuplicados(BuscaProduto& busca, QWidget* parent = nullptr);
// The relate dialog of the current item: true when a relation was stored.
bool RelacionarProdutoXml(BuscaProduto& busca, const QString& titulo, QWidget* parent = nullptr);
