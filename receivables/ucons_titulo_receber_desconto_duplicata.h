#pragma once
// The company's open titles whose collection instruction allows discounting
// at the bank, by number or by customer. A choice answers the title's key in
// TipoDocumento, SerieDocumento, NumeroDocumento, SequenciaDocumento and
// ClienteAtual; leaving answers nothing.
#include "frames/consulta_base.h"

class QCheckBox;

class Tfrmcons_titulo_receber_desconto_duplicata : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_titulo_receber_desconto_duplicata(QWidget* parent = nullptr);

    QCheckBox* cbnumero = nullptr;
    QCheckBox* cbcliente = nullptr;

protected:
    void aoEscolher() override;
};
