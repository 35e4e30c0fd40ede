#pragma once
// The sales invoiced in a period against their costs and the budgeted fixed
// costs: per product the contribution margin, the current position and the
// break-even point found by stepping the sales volume.
#include "frames/relatorio_base_gerar.h"

#include <memory>

class GradeTrabalho;
class QGroupBox;
class QLineEdit;

class Tfrmrel_mapa_ponto_equilibrio : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_ponto_equilibrio(QWidget* pai = nullptr);
    ~Tfrmrel_mapa_ponto_equilibrio() override;

    PeriodoRelatorio periodo;
    QLineEdit* edtpercentual_frete = nullptr;
    QLineEdit* edtpercentual_pis_cofins = nullptr;
    QLineEdit* edtpercentual_imposto_renda = nullptr;
    QLineEdit* edtpercentual_credito_icms = nullptr;
    QLineEdit* edtpercentual_debito_icms = nullptr;
    QLineEdit* edtpercentual_comissao = nullptr;
    QLineEdit* edttotal_frete = nullptr;
    QLineEdit* edttotal_pis_cofins = nullptr;
    QLineEdit* edttotal_imposto_renda = nullptr;
    QLineEdit* edttotal_credito_icms = nullptr;
    QLineEdit* edttotal_debito_icms = nullptr;
    QLineEdit* edttotal_comissao = nullptr;
    // " Posição Atual " and " Ponto de Equilíbrio ", in the order of their captions.
    QList<QLineEdit*> posicaoAtual;
    QList<QLineEdit*> pontoEquilibrio;
    QGroupBox* gbponto_reposicao = nullptr;
    db::MemoryTable* tbgasto_fixo_mensal = nullptr;
    std::unique_ptr<GradeTrabalho> dbgasto_fixo_mensal;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    bool prepararParaImprimir() override;

private:
    void gerarGastosFixos();
    double taxa(QLineEdit* e) const;
};
