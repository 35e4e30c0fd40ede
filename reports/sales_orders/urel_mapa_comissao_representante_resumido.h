#pragma once
// One line per representative of the current company with the commission
// base, gross commission, income tax and net commission of a period, for the
// commissions of one status, with his bank account.
#include "frames/relatorio_base_gerar.h"

class QComboBox;
class QLineEdit;

class Tfrmrel_mapa_comissao_representante_resumido : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_comissao_representante_resumido(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    QComboBox* cbstatus = nullptr;
    GrupoOpcoesRelatorio rgexibir;
    QLineEdit* edtbase_calculo = nullptr;
    QLineEdit* edtvalor_bruto = nullptr;
    QLineEdit* edtvalor_liquido = nullptr;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
