#pragma once
// The requisitioned materials totalled by cost centre and account (first by
// the requesting employee when asked), valued at a chosen cost basis,
// printed in landscape or written to a CSV file. Without the company filter
// every company's requisitions are listed.
#include "frames/relatorio_base.h"
#include "reports/stock_production/custo_requisicao.h"

class Tfrmrel_mapa_requisicao_centro_custo_plano_contas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_requisicao_centro_custo_plano_contas(QWidget* pai = nullptr);

    QCheckBox* cbempresa = nullptr;
    QCheckBox* cbemissao = nullptr;
    QCheckBox* cbcentro_custo = nullptr;
    QCheckBox* cbplano_contas = nullptr;
    QCheckBox* cbequipamento = nullptr;
    QCheckBox* cbpedido_venda = nullptr;
    QCheckBox* cbfuncionario = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtcentro_custo = nullptr;
    CampoCodigoRelatorio* edtplano_contas = nullptr;
    CampoCodigoRelatorio* edtequipamento = nullptr;
    CampoCodigoRelatorio* edtpedido_venda = nullptr;
    CampoCodigoRelatorio* edtfuncionario = nullptr;
    QCheckBox* cbcusto_atual = nullptr;
    QCheckBox* cbultimo_custo = nullptr;
    QCheckBox* cbultima_compra = nullptr;
    QCheckBox* cbagrupar_nenhum = nullptr;
    QCheckBox* cbagrupar_funcionario = nullptr;
    QCheckBox* cbordem_crescente = nullptr;
    QCheckBox* cbordem_decrescente = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;
    QPushButton* btngerar_arquivo_csv = nullptr;

    BaseCustoRequisicao baseCusto() const;
    // Checks, builds and runs the query and writes its rows to the file
    // chosen (its extension made ".csv"); the path written, empty when
    // nothing was written (no rows, a refused filter or a failed write).
    QString GerarArquivoCsv(const QString& escolhido);
    // Writes the rows of query1 to the file; false with the reason in *erro.
    bool GravarArquivoCsv(const QString& caminho, QString* erro);
    // The header and the lines of the file for the rows of query1.
    QList<QVariantList> LinhasCsv();

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool porFuncionario);
    QPair<QString, QString> faixaConta_;
    bool usaEquipamento_ = false;  // read at each run
};
