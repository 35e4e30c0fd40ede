#pragma once
// The statements of the commission on internal control sales: the detailed
// one (pending documents and the payments of a period, per representative)
// and the summary (one line per representative).
#include "frames/relatorio_base.h"
#include "frames/relatorio_base_gerar.h"

class QLineEdit;

class Tfrmrel_mapa_extrato_comissao_representante_detalhado : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_extrato_comissao_representante_detalhado(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio representante;
    CampoCodigoRelatorio* edtempresa = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
};

class Tfrmrel_mapa_extrato_comissao_representante_resumido : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_extrato_comissao_representante_resumido(QWidget* pai = nullptr);

    QLineEdit* edttotal = nullptr;
    QLineEdit* edttotal_comissao = nullptr;
    QLineEdit* edtsaldo = nullptr;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
