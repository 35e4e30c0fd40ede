#pragma once
// The billed invoice items of a period summed per product, broken down by
// representative, product group and subgroup (each level can be switched
// off), with quantity, volume, IPI, ICMS and total; printed or written to a
// CSV file.
#include "frames/arquivo_csv.h"
#include "reports/sales_analysis/relatorio_faturamento.h"

class Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_representante = nullptr;
    FaixaCodigosRelatorio representantes;
    QCheckBox* cbfiltrar_grupo = nullptr;
    FaixaCodigosRelatorio grupos;
    QCheckBox* cbfiltrar_subgrupo = nullptr;
    FaixaCodigosRelatorio subgrupos;
    QCheckBox* cbfiltrar_produto = nullptr;
    FaixaCodigosRelatorio produtos;
    QCheckBox* cbagrupar_representante = nullptr;
    QCheckBox* cbagrupar_grupo = nullptr;
    QCheckBox* cbagrupar_subgrupo = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;
    QPushButton* btngerar_arquivo_csv = nullptr;

    // "Gerar arquivo CSV": the rows of the filters written to the file chosen
    // (its extension made ".csv"); the full name written, empty when nothing was.
    QString GerarArquivoCsv(const QString& escolhido);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void mostrarFiltros();
};
