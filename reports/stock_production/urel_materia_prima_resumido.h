#pragma once
// The catalogue of the raw materials with code, description, unit, reference
// and cost price, grouped by structure, by group and subgroup or by family
// and subfamily, filtered by the ticked " Opções de Filtro ".
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"

class QCheckBox;

class Tfrmrel_materia_prima_resumido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_materia_prima_resumido(QWidget* pai = nullptr);

    QCheckBox* cbempresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbgrupo = nullptr;
    FaixaCodigosRelatorio grupo;
    QCheckBox* cbsubgrupo = nullptr;
    FaixaCodigosRelatorio subgrupo;
    QCheckBox* cbfamilia = nullptr;
    FaixaCodigosRelatorio familia;
    QCheckBox* cbsubfamilia = nullptr;
    FaixaCodigosRelatorio subfamilia;
    QCheckBox* cbestrutura = nullptr;
    CampoCodigoRelatorio* edtestrutura = nullptr;
    QCheckBox* cblistar_inativos = nullptr;
    QCheckBox* cbagrupar_estrutura = nullptr;
    QCheckBox* cbagrupar_grupo = nullptr;
    QCheckBox* cbagrupar_familia = nullptr;
    QCheckBox* cbdescricao = nullptr;

    // The filter options in the order they apply.
    QList<OpcaoFiltroRelatorio> opcoesFiltro() const;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    QStringList ordens_;
    // A parent box with its child: the child's range lies inside the parent's
    // initial code, so the parent's final code hides while the child is ticked.
    void interligar(QCheckBox* pai, FaixaCodigosRelatorio faixaPai, QCheckBox* filho,
                    FaixaCodigosRelatorio faixaFilho, const QString& tabelaFilho, const QString& colunaPai);
    void faixaFilhos(FaixaCodigosRelatorio faixaFilho, const QString& tabela, const QString& colunaPai, int pai);
    void montarLayout(LayoutRelatorio& lr, const QString& campoGrupo, const QString& campoNome,
                      const QStringList& grupoInterno);
};
