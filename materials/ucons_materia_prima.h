#pragma once
// The material lookup: one row per item and bar code of the current company,
// by description, reference or code, in a window that slides past either end,
// materials only (or, when the caller allows, products or every item), with
// the inactive filter. Rows below their minimum stock are drawn in blue.
#include "frames/consulta_base.h"
#include "frames/protocolo_pesquisa.h"
#include "products/ucons_produto.h"

#include <memory>

class QCheckBox;

class Tfrmcons_materia_prima : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_materia_prima(QWidget* parent = nullptr);

    // Indexes of the mode boxes in caixasOrdem; none ticked: the code.
    enum { OrdemDescricao, OrdemReferencia };

    QCheckBox* cbdescricao = nullptr;
    QCheckBox* cbreferencia = nullptr;
    QCheckBox* cbinativo = nullptr;
    QCheckBox* cblistar_somente_produto = nullptr;
    QCheckBox* cblistar_somente_material = nullptr;

    const EstadoConsultaProduto& estado() const { return *estado_; }

protected:
    void screenShown() override;
    void aoEscolher() override;
    void done(int resultado) override;

private:
    Tfrmcons_materia_prima(std::shared_ptr<EstadoConsultaProduto> estado, QWidget* parent);
    static DeclaracaoConsulta declaracao(const std::shared_ptr<EstadoConsultaProduto>& estado);
    void tipoClicado(QCheckBox* caixa);
    std::shared_ptr<EstadoConsultaProduto> estado_;
};

// The mode of an order index of the material lookup (-1: the code).
ModoConsultaItens ModoDaOrdemConsultaMateriaPrima(int ordem);

// The material lookup opened from a field: every item, or materials only;
// the caption of the caller restored afterwards.
RespostaPesquisa PesquisarMateriaPrima(const QString& tituloChamador, bool somenteMateriais);
