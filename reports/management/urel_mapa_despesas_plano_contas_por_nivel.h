#pragma once
// The expense postings under optional filters (company, issue dates,
// supplier, cost centre, one segment of the account code at a chosen
// level), in detail or summed, by account or by cost centre and account.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_despesas_plano_contas_por_nivel : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_despesas_plano_contas_por_nivel(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_fornecedor = nullptr;
    QCheckBox* cbfiltrar_centro_custo = nullptr;
    QCheckBox* cbfiltrar_plano_contas = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtfornecedor = nullptr;
    CampoCodigoRelatorio* edtcentro_custo = nullptr;
    QComboBox* cbnivel_plano_contas = nullptr;
    CampoCodigoRelatorio* edtplano_contas = nullptr;
    QCheckBox* cblistar_resumido = nullptr;
    QCheckBox* cbagrupar_centro_custo = nullptr;
    QCheckBox* cbagrupar_plano_contas = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

    // Grouped by cost centre: the box ticked and the company's postings carry cost centres.
    bool porCentroCusto() const;
    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void aposPadroes() override;

private:
    void montarLayout(const QString& nome, bool resumido, bool centro);
};

// The account code's segment a level compares ("Nível 2" to "Nível 5"):
// its first position (1-based) and length; {0, 0} for any other text.
std::pair<int, int> SegmentoNivelPlanoContas(const QString& nivel);
