#pragma once
// The lookup of the correction letters of the company's CT-e (those of a
// cancelled CT-e left out), by CT-e number or by recipient; a letter chosen
// answers its CT-e in NumeroDocumento and SerieDocumento and its sequence in
// CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_carta_correcao_cte : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_carta_correcao_cte(QWidget* parent = nullptr);
    static DeclaracaoConsulta declaracao();

protected:
    void aoEscolher() override;
    bool aceitaDigitado(const QString& texto) override;
};
