#pragma once
// The map of purchase-request items by company, issue date, a branch of the
// material structure and status: a grid coloured by status from which a
// double click opens the request, and the printed list.
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"

class QCheckBox;
class QComboBox;
class QTableView;
namespace ui {
class DataTableModel;
}

class Tfrmrel_mapa_solicitacao_compra_por_estrutura : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_solicitacao_compra_por_estrutura(QWidget* pai = nullptr);
    ~Tfrmrel_mapa_solicitacao_compra_por_estrutura() override;

    QCheckBox* cbempresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbemissao = nullptr;
    PeriodoRelatorio emissao;
    QCheckBox* cbestrutura = nullptr;
    CampoCodigoRelatorio* edtestrutura = nullptr;
    QCheckBox* cbstatus = nullptr;
    QComboBox* cbstatus_solicitacao = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QTableView* dbsolicitacao = nullptr;

    // "Filtrar": validates, runs the query and shows its rows.
    void Filtrar();
    // The double click on the grid's current row.
    void AbrirSolicitacao();
    // The company whose requests are listed.
    int empresaFiltrada() const;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    QList<OpcaoFiltroRelatorio> opcoes();
    void mostrarGrade();
    ui::DataTableModel* modelo_ = nullptr;
};
