#pragma once
// The raw materials below their minimum stock, with what is to be bought to
// reach it and what that costs, by material structure; what is still to come
// on pending purchase orders may count as stock.
#include "frames/relatorio_base.h"

class QCheckBox;
class QPushButton;

class Tfrmrel_mapa_materia_prima_ponto_reposicao : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_materia_prima_ponto_reposicao(QWidget* pai = nullptr);

    FaixaCodigosRelatorio estrutura;
    QCheckBox* cblistar_inativos = nullptr;
    QCheckBox* cbpedidos = nullptr;
    QCheckBox* cbpedidos_todas_empresas = nullptr;
    QPushButton* btngerar_arquivo_csv = nullptr;
    // "Gerar arquivo CSV": the listed materials with the printed columns, their structure first.
    void GerarArquivoCsv();

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
