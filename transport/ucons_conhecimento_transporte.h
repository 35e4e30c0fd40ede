#pragma once
// The transport bill lookup: the company's CT-e of every series by number,
// issue date or consignee. Answers the chosen CT-e's number in
// CodigoSelecionado and its series in SerieDocumento; leaving without a
// choice touches neither.
#include "frames/consulta_base.h"

// Set by a caller that may take authorised CT-e only (the cargo manifest);
// the lookup clears it when it closes.
inline bool ConsultaConhecimentoAutorizados = false;

class Tfrmcons_conhecimento_transporte : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_conhecimento_transporte(QWidget* parent = nullptr);
    ~Tfrmcons_conhecimento_transporte() override;

protected:
    void aoEscolher() override;
    bool aceitaDigitado(const QString& texto) override;
};
