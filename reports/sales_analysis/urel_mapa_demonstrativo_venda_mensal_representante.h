#pragma once
// The invoiced sales of one calendar year month by month, as quantities or
// values: per representative with his share of the year (summary), or per
// customer of one representative (detailed). Generated into a grid first,
// printed from it.
#include "frames/relatorio_base_gerar.h"

#include <functional>

class QComboBox;

class TDemonstrativoVendaMensalBase : public TRelatorioGerarBase {
    Q_OBJECT
public:
    QComboBox* cbano = nullptr;
    CampoCodigoRelatorio* edtramo_atividade = nullptr;
    GrupoOpcoesRelatorio rglistar;

protected:
    TDemonstrativoVendaMensalBase(const QString& nomeFormulario, const QString& titulo, bool detalhado, QWidget* pai);
    // The line of business, the screen's own filters, the listing choice, the
    // year list's default, the grid and the layout.
    void montarComum(const std::function<void()>& filtrosProprios = {});
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;

    // The query of the year's rows: code, name, city, state, month, quantity and net value.
    virtual void consultaAno(SqlRelatorio& sql) = 0;
    // Lines printed above the column captions.
    virtual QString linhasCabecalho() const = 0;
    int ano() const;
    QString ramoAtividade() const;

    const bool detalhado_;
};

class Tfrmrel_mapa_demonstrativo_venda_mensal_representante_resumido : public TDemonstrativoVendaMensalBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_demonstrativo_venda_mensal_representante_resumido(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa_b = nullptr;
    CampoCodigoRelatorio* edtsubgrupo = nullptr;
    // The group of the subgroup chosen in the lookup: the filter is that pair.

protected:
    void consultaAno(SqlRelatorio& sql) override;
    QString linhasCabecalho() const override;
};

class Tfrmrel_mapa_demonstrativo_venda_mensal_representante_detalhado : public TDemonstrativoVendaMensalBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_demonstrativo_venda_mensal_representante_detalhado(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtrepresentante = nullptr;

protected:
    void validarFiltros() override;
    void consultaAno(SqlRelatorio& sql) override;
    QString linhasCabecalho() const override;

private:
    QString fone_, email_, cidade_;
};
