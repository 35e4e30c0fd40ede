#pragma once
// The material requisition of the print hub: its header (employee, sales
// order with its customer, supplier, remarks) and its items with their
// remarks, the quantities summed; on a half page (A5) when the items carry
// no remarks and are at most 20, on a full page otherwise.
#include "printing/ficha_cadastro.h"

// The half page: item remarks off and at most 20 items.
bool RequisicaoMaterialMeiaPagina(bool detalhamento, int itens);

class FichaRequisicaoMaterial : public FichaCadastro {
public:
    // Reads at once; a requisition without items counts as not found.
    // detalhamento: the company shows item remarks (USA_DETALHAMENTO_REQUISICAO).
    FichaRequisicaoMaterial(int empresa, int numero, bool detalhamento);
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
