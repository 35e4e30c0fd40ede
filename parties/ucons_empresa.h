#pragma once
// The company lookup: every company of the installation (also before a
// login), by name or code, inactive companies hidden until F3. It slides its
// window past either end, so the companies before a typed value are one
// arrow key away. The chosen company comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

// While set, the lookup lists only the companies where the logged user may
// open that form (its name, e.g. "frmmov_nota_fiscal_venda").
inline QString FormularioPermitidoEmpresa;

class Tfrmcons_empresa : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_empresa(QWidget* parent = nullptr);

protected:
    // Always the first company by name, whatever the caller handed.
    void screenShown() override;
};

// The login's F4: the company chosen (0 for none).
int ConsultarEmpresaLogin();
