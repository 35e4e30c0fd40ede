#pragma once
// The summarized stock balance of a period: per stock-controlled item the
// opening stock, the entries and exits of the period, the final stock and
// its value, by structure or in one list selected by item code.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_balancete_estoque_materia_prima_resumido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_balancete_estoque_materia_prima_resumido(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    GrupoOpcoesRelatorio rgfiltro;  // 0 structure, 1 item code
    FaixaCodigosRelatorio estrutura;
    FaixaCodigosRelatorio materia_prima;
    QCheckBox* cblistar_inativos = nullptr;
    QCheckBox* cbordenar_descricao = nullptr;
    QCheckBox* cbpositivo = nullptr;
    QCheckBox* cbzerado = nullptr;
    QCheckBox* cbnegativo = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    // The item condition after a WHERE, every value bound.
    void condicoesItem(SqlRelatorio& sql);
    void montarLayout(LayoutRelatorio& lr, bool agrupado);
    void mostrarFaixa();
};
