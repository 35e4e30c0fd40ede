#pragma once
// The tax fields of an item that the product and material screens share: the
// ICMS situation and its legislation, the operation natures, the NCM with its
// CEST, the PIS, COFINS and IPI situations, the CENQ, the ICMS relief reason
// and the fiscal benefit. An NCM chosen, or typed and not active, takes the
// CEST with it; a CEST is taken only when related to the NCM.
#include <QString>
#include <QVariant>

class QFormLayout;
class TfrmCadastroBase;
namespace ui {
class DataCodeEdit;
class DataLineEdit;
}

struct CamposFiscaisItem {
    ui::DataCodeEdit* edttributo = nullptr;
    ui::DataCodeEdit* edtlegislacao = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao = nullptr;
    ui::DataCodeEdit* edtnatureza_operacao_entrada = nullptr;
    ui::DataCodeEdit* edtclassificacao_fiscal = nullptr;
    ui::DataCodeEdit* edttributo_pis = nullptr;
    ui::DataCodeEdit* edttributo_cofins = nullptr;
    ui::DataCodeEdit* edttributo_ipi = nullptr;
    ui::DataCodeEdit* edtcenq = nullptr;
    ui::DataCodeEdit* edtmotivo_desoneracao_icms = nullptr;
    ui::DataCodeEdit* edtcest = nullptr;
    ui::DataCodeEdit* edtbeneficio_fiscal = nullptr;
    ui::DataLineEdit* edtobservacao_faturamento_produto = nullptr;
};

// Adds the fields to the screen: the situations, natures, NCM, PIS, COFINS
// and IPI to `primeira`, the CENQ, relief reason, CEST, benefit, rates, base
// reductions and the invoice remark to `segunda`, which stays the destination.
CamposFiscaisItem AdicionarCamposFiscaisItem(TfrmCadastroBase& tela, QFormLayout* primeira, QFormLayout* segunda);

// A unit of measure field (F4 its lookup, F3 its registration): a unit typed
// is taken in capitals when the company has it; otherwise "Unidade de Medida
// do <nomeItem> não Informado ou Inexistente", the column emptied and the
// focus back in the field.
ui::DataCodeEdit* AdicionarUnidadeItem(TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo,
                                       const QString& nomeItem);
