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
};

// Adds the fields to the screen: the situations, natures, NCM, PIS, COFINS
// and IPI to `primeira`, the rest to `segunda`; the screen's form is the
// destination again afterwards.
CamposFiscaisItem AdicionarCamposFiscaisItem(TfrmCadastroBase& tela, QFormLayout* primeira, QFormLayout* segunda);
