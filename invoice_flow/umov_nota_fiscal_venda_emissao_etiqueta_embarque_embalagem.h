#pragma once
// "Emissão do Recibo de Embarque / Etiqueta de Embalagem...": shipping labels
// or delivery receipts, and packing labels, for a list of issued invoices.
// Two company settings decide what the screen offers: EMITE_ETIQUETA_EMBARQUE
// (shipping labels and receipts) and ETIQUETA_EMBALAGEM_VOLUMES (packing
// labels numbered over a range of volumes typed on the list, instead of one
// plain label per volume).
#include "invoice_flow/selecao_notas_expedicao.h"

#include <functional>

class QGroupBox;
class QRadioButton;

class Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem : public TfrmSelecaoNotasExpedicao {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem(QWidget* parent = nullptr);

    QGroupBox* rgetiqueta = nullptr;
    QRadioButton* rbembarque = nullptr;
    QRadioButton* rbembalagem = nullptr;

    // The mode the company's settings give.
    bool ModoFaixaVolumes() const { return faixaVolumes_; }
    bool EmiteEtiquetaEmbarque() const { return emiteEmbarque_; }

    void btnImprimirClick();
    void btnLimparClick() override;
    void ImprimeReciboEmbarque();
    void ImprimeEtiquetasEmbalagem();
    void ImprimeEtiquetasVolumes();

    // The destination dialog; tests put their own answer in its place.
    std::function<int()> escolherDestino;

protected:
    void aoMostrar() override;

private:
    void configurarGrade();
    void aoEditarVolume();
    bool faixaVolumes_ = false;
    bool emiteEmbarque_ = false;
    bool conferindo_ = false;
};
