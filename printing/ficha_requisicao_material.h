#pragma once
// The material requisition of the print hub: the company, the employee, the
// sales order with its customer, the supplier where the company uses it, the
// materials with their quantities and total, the remark and the signatures;
// on a full page, or as two copies on one sheet when the items carry no
// detailing and are at most 20.
#include "printing/ficha_cadastro.h"

// The two copies: item detailing off and at most 20 items.
bool RequisicaoMaterialMeiaPagina(bool detalhamento, int itens);

class FichaRequisicaoMaterial : public FichaCadastro {
public:
    // Reads at once; a requisition without items counts as not found.
    // detalhamento: the company details items (USA_DETALHAMENTO_REQUISICAO);
    // fornecedor: it prints the supplier line (USA_FORNECEDOR_REQUISICAO).
    FichaRequisicaoMaterial(int empresa, int numero, bool detalhamento, bool fornecedor = false);
    int itens() const { return itens_; }
    bool meiaPagina() const { return meiaPagina_; }

private:
    int itens_ = 0;
    bool meiaPagina_ = false;
};

class QWidget;
// Requisition `numero` of the company: the message when it has no items,
// else the destination asked (no text mode) and the document output.
// False when nothing was output.
bool ImprimirRequisicaoMaterial(int empresa, int numero, QWidget* dono);
