/*
 * Declares the filter screen of this report. Its boxes and code fields are public pointers that
 * start null, while the overrides give TRelatorioBase the title, the filter checks, the SQL and
 * the layout to print.
 */
#pragma once
// The advance payments made to suppliers as stored, in one list or per supplier.
#include "frames/relatorio_filtros.h"

class QCheckBox;

class Tfrmrel_mapa_adiantamento_fornecedores : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_adiantamento_fornecedores(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_fornecedor = nullptr;
    QCheckBox* cbfiltrar_conta_adiantamento = nullptr;
    QCheckBox* cbfiltrar_conta_deposito = nullptr;
    QCheckBox* cbagrupar = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtempresa = nullptr;
    CampoCodigoRelatorio* edtfornecedor = nullptr;
    CampoCodigoRelatorio* edtfornecedor_final = nullptr;
    CampoCodigoRelatorio* edtconta_adiantamento = nullptr;
    CampoCodigoRelatorio* edtconta_deposito = nullptr;

    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    // Returns true without loading anything itself; the class's own part in getting the rows is
    // the SQL written by montarConsulta().
    bool carregarDados() override { return true; }

private:
    void montarLayout(LayoutRelatorio& lr, bool porFornecedor);
    QList<OpcaoFiltroRelatorio> opcoes() const;
};
