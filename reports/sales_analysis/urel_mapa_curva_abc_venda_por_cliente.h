#pragma once
// ABC curves of the invoiced sales of a period by customer and by the
// customers' state, ranked by net value.
#include "reports/sales_analysis/curva_abc_venda.h"

class Tfrmrel_mapa_curva_abc_venda_por_cliente : public TCurvaAbcVendaBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_curva_abc_venda_por_cliente(QWidget* pai = nullptr);

protected:
    void lerLinhas(std::vector<LinhaCurvaAbcVenda>& linhas, double& denominador) override;
};

class Tfrmrel_mapa_curva_abc_venda_por_estado : public TCurvaAbcVendaBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_curva_abc_venda_por_estado(QWidget* pai = nullptr);

protected:
    void lerLinhas(std::vector<LinhaCurvaAbcVenda>& linhas, double& denominador) override;
};

// The billed invoice items of one company in a period, as the value curves
// read them: FROM NOTA N with its items I, customer CL, nature NA and
// product PR (and the joins given), the period, the operational natures and
// the billed statuses.
void ConsultaItensFaturadosCurva(SqlRelatorio& sql, int empresa, const QDate& inicial, const QDate& final,
                                 const QStringList& outrasJuncoes = {});
