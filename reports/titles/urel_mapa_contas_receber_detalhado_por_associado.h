#pragma once
// The receivable titles, or their receipts, of every customer linked to one
// associate, with the interest due today and its total.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_receber_detalhado_por_associado : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_detalhado_por_associado(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbfiltro = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    GrupoOpcoesRelatorio rgexibir;
    QCheckBox* cblistar_observacao = nullptr;

    enum Exibir { Todos = 0, Abertos = 1, Recebidos = 2 };

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarTitulos(LayoutRelatorio& lr);
    void montarPagamentos(LayoutRelatorio& lr);
};
