#pragma once
// The company lookup: every company of the installation (also before a
// login), by name or code, inactive companies hidden until F3. It slides its
// window past either end, so the companies before a typed value are one
// arrow key away. The chosen company comes back in CodigoSelecionado.
#include "frames/consulta_base.h"
#include "frames/formularios.h"  // FormularioPermitidoEmpresa narrows the list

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
