#pragma once
// What the stock screens share around their item grids: an identified item
// put into the row, and the product and material lookups of the code column.
#include "frames/movimento_base.h"
#include "stock/regras_estoque.h"

// The row's fields an identified item fills (empty names are not filled).
struct CamposItemGrade {
    QString produto;     // the item's code
    QString codigo;      // what the code column keeps, when it is not `produto`
    QString descricao;   // description, or complement with complementoNaDescricao
    QString unidade;
    QString referencia;
    QString preco;       // the sale price ("0.000")
    QString ultimoCusto; // the last purchase cost ("0.000")
    bool complementoNaDescricao = false;
};

// Fills (or, for an item not accepted, empties) the row; the refusal is told.
void PreencherItemGrade(db::RecordSet& linha, const ItemIdentificado& item, const CamposItemGrade& campos);

// The lookups of the code column: the chosen item's code as text (empty when
// none). The product lookup answers the bar code when asked.
QString PesquisarProdutoGrade(const QString& tituloTela, bool codigoBarra);
QString PesquisarMaterialGrade(const QString& tituloTela);
// The product lookup started from a description shown (mode "s").
QString PesquisarProdutoPelaDescricao(const QString& tituloTela, const QString& descricao);
// The lookup of a column that takes products and materials alike.
QString PesquisarItemGrade(const QString& tituloTela);
