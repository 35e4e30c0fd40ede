#pragma once
// What the current company owed its suppliers on a past date: every
// instalment issued by then and still open then, the payments dated later undone.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_contas_pagar_detalhado_retroativo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_detalhado_retroativo(QWidget* pai = nullptr);

    CampoDataRelatorio* edtdata_referencia = nullptr;
    FaixaCodigosRelatorio tipo_fornecedor;
    FaixaCodigosRelatorio fornecedor;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
