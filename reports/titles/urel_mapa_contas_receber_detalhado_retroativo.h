#pragma once
// What the customers of the current company owed on a past date: every title
// issued by then and still open then, with the receipts dated later undone.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_contas_receber_detalhado_retroativo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_detalhado_retroativo(QWidget* pai = nullptr);

    CampoDataRelatorio* edtdata_referencia = nullptr;
    FaixaCodigosRelatorio cliente;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    bool comTitulos_ = false;
};
