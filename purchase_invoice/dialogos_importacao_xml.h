#pragma once
// The dialogs of the XML import's product matching: the choice among the
// products a search found, the correction of two bar codes found on
// different products, and the relation of an item to a product (stored for
// the next imports). Each answers the searcher's hook.
#include "materials/importacao_xml_material.h"
#include "purchase_invoice/busca_produto.h"

#include <optional>

class QWidget;

// "Selecione um dos produtos da lista ou clique em cancelar": the row chosen.
std::optional<int> EscolherProdutoDuplicado(BuscaProduto& busca, QWidget* parent = nullptr);
// "Corrigir cadastros duplicados (Código de Barras)": true when confirmed.
bool CorrigirProdutosDuplicados(BuscaProduto& busca, QWidget* parent = nullptr);
// The relate dialog of the current item: true when a relation was stored.
bool RelacionarProdutoXml(BuscaProduto& busca, const QString& titulo, QWidget* parent = nullptr);

// The material register on a material (MateriaPrimaAtual) opened by the
// matching: to correct its bar codes, or (`edicao`) from the relate dialog.
void AbrirCadastroMaterialXml(int material, bool edicao);
// The material register creating a material from an XML item: the code it
// stored the material under (empty when it stored none); none when the
// register was left without saving, unless the import is mirrored
// (`espelho`), which takes what the register stored in any case.
std::optional<QString> CadastrarMaterialXml(const ValoresXmlMaterial& valores, bool espelho);
