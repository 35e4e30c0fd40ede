#pragma once
// Internal control documents one line per document, per customer, or per
// product, for any combination of five optional filters.
#include "frames/relatorio_base.h"

class QCheckBox;
class QLineEdit;

class Tfrmrel_mapa_controle_interno_resumido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_controle_interno_resumido(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_numero_carga = nullptr;
    QCheckBox* cbfiltrar_cliente = nullptr;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QLineEdit* edtcarga_inicial = nullptr;
    QLineEdit* edtcarga_final = nullptr;
    CampoCodigoRelatorio* edtcliente_inicial = nullptr;
    CampoCodigoRelatorio* edtcliente_final = nullptr;
    CampoCodigoRelatorio* edtrepresentante_inicial = nullptr;
    CampoCodigoRelatorio* edtrepresentante_final = nullptr;
    QCheckBox* cblistar_produtos = nullptr;
    QCheckBox* cbagrupar_cliente = nullptr;

    // Expenses and discounts of the selected documents (product layout).
    double despesas() const { return despesas_; }
    double descontos() const { return descontos_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    QList<struct OpcaoFiltroRelatorio> opcoes() const;
    double despesas_ = 0, descontos_ = 0;
};
