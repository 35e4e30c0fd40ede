#pragma once
// What the customers of each state bought in a period of up to ten product
// groups listed and of all other groups, invoices and internal control
// documents together, with each figure's share of the grand total.
#include "frames/relatorio_base_gerar.h"

class GradeGruposVenda;
class QLineEdit;

class Tfrmrel_mapa_venda_por_estado : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_venda_por_estado(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    GradeGruposVenda* dbgrupo = nullptr;
    QLineEdit *edttotal_outros = nullptr, *edtpercentual_outros = nullptr, *edttotal_geral = nullptr,
              *edtpercentual_geral = nullptr;
    // "Grupo 07" over the columns of the groups of the last generation.
    QStringList titulosGrupos;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;

private:
    void colunasGrade();
};
