#pragma once
// The customer lookup every screen picks customers through: five orders
// (code, name, trade name, city, CNPJ/CPF), inactive customers hidden until
// asked for, customers blocked for sale in red, a filter for one listing and
// the customer's service calls. The chosen customer comes back in
// CodigoSelecionado, its name in NomeClienteAtual.
#include "frames/consulta_base.h"
#include "parties/ucons_cliente_filtro.h"

#include <memory>

// The name of the customer chosen last in this lookup; the lookup opens there.
inline QString NomeClienteAtual;

class Tfrmcons_cliente : public TfrmConsultaBase {
    Q_OBJECT
public:
    // filtro: the dialog's conditions while one listing runs.
    static DeclaracaoConsulta declaracao(std::shared_ptr<FiltroCliente> filtro = {});

    explicit Tfrmcons_cliente(QWidget* parent = nullptr);

    QCheckBox* cbnome = nullptr;
    QCheckBox* cbfantasia = nullptr;
    QCheckBox* cbcidade = nullptr;
    QCheckBox* cbcnpj_cpf = nullptr;
    QCheckBox* cbinativo = nullptr;
    QPushButton* btnsac = nullptr;
    QPushButton* btnfiltrar = nullptr;

    // "S.A.C.": the service calls of the current customer.
    void sac();
    // "Filtrar": lists once under the dialog's conditions.
    void filtrar();
    // The dialog the filter opens; the tests answer it.
    std::function<FiltroCliente()> abrirFiltro;

protected:
    void screenShown() override;
    void accept() override;

private:
    Tfrmcons_cliente(std::shared_ptr<FiltroCliente> filtro, QWidget* parent);
    std::shared_ptr<FiltroCliente> filtro_;
};
