#pragma once
// The finished products put into stock through the product stock entries:
// one line per product and entry date with the quantity summed, and the
// grand total; filtered by company, entry period, employee and product.
// Without the company filter every company's entries are listed.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_entrada_estoque_produto : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_entrada_estoque_produto(QWidget* pai = nullptr);

    QCheckBox* cbempresa = nullptr;
    QCheckBox* cbemissao = nullptr;
    QCheckBox* cbfuncionario = nullptr;
    QCheckBox* cbproduto = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtfuncionario = nullptr;
    CampoCodigoRelatorio* edtproduto = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
