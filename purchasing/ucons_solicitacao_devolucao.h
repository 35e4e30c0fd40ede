#pragma once
// The purchase return request lookup: the company's requests by supplier
// name ("*" searches names containing the text), CNPJ/CPF, number or issue
// date. The chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class QCheckBox;

class Tfrmcons_solicitacao_devolucao : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_solicitacao_devolucao(QWidget* parent = nullptr);

    QCheckBox* cbnome_fornecedor = nullptr;
    QCheckBox* cbcnpj_cpf_fornecedor = nullptr;
    QCheckBox* cbnumero = nullptr;
    QCheckBox* cbdata_emissao = nullptr;

protected:
    void screenShown() override;
    bool aceitaDigitado(const QString& texto) override;
};
