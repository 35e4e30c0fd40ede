#pragma once
// The customers of the company grouped by state, representative or line of
// business, within ranges of the three, with the count of each group and of
// the whole list; a landscape graphic layout and a text-printer one.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_cliente : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_cliente(QWidget* pai = nullptr);

    FaixaCodigosRelatorio representante;
    FaixaCodigosRelatorio estado;
    FaixaCodigosRelatorio atividade;
    GrupoOpcoesRelatorio rgagrupar; // Estado, Representante, Ramo Atividade
    GrupoOpcoesRelatorio rglistar;  // Pessoas Físicas, Pessoas Jurídicas, Todos
    QCheckBox* cbemail = nullptr;
    QCheckBox* cbinativo = nullptr;
    QCheckBox* cbdetalhado = nullptr;
    QCheckBox* cbordem = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarGrafico(LayoutRelatorio& lr);
    void montarTexto(LayoutRelatorio& lr);
};
