/*
 * Declares the filter screen and the report made from it. The public controls are themselves the
 * stored choices: the title, checks, SQL and layout overrides read them directly, so setting a
 * control is enough to change the next report.
 */
#pragma once
// The cheques the company issued, by account and then by supplier or by
// date, with totals per group; cancelled cheques are never listed.
#include "frames/relatorio_filtros.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_cheque_emitido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_cheque_emitido(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_fornecedor = nullptr;
    QCheckBox* cbfiltrar_conta = nullptr;
    QComboBox* cbfiltro = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtempresa = nullptr;
    CampoCodigoRelatorio* edtfornecedor_inicial = nullptr;
    CampoCodigoRelatorio* edtfornecedor_final = nullptr;
    CampoCodigoRelatorio* edtconta_inicial = nullptr;
    CampoCodigoRelatorio* edtconta_final = nullptr;
    QCheckBox* cblistar_todos = nullptr;
    QCheckBox* cblistar_abertos = nullptr;
    QCheckBox* cblistar_baixados = nullptr;
    QCheckBox* cbagrupar_fornecedor = nullptr;
    QCheckBox* cbagrupar_data = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    // Conta groups by account alone, while Fornecedor and Data add a second group inside the
    // account. semBaixa removes the settlement date column from the Conta and Data shapes and has
    // no effect on Fornecedor.
    enum class Forma { Conta, Fornecedor, Data };
    void montarLayout(LayoutRelatorio& lr, Forma forma, bool semBaixa);
    QList<OpcaoFiltroRelatorio> opcoes() const;
    void cbfiltroChange();
};
