#pragma once
// "Consulta de Registros de Entrada": the company's entry registers by
// supplier name ("*" finds names containing the text) or by number. The
// chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class QCheckBox;

class Tfrmcons_registro_entrada : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_registro_entrada(QWidget* parent = nullptr);

    QCheckBox* cbfornecedor = nullptr; // "Consultar pelo Fornecedor ( F2 )"

protected:
    void screenShown() override;
};
