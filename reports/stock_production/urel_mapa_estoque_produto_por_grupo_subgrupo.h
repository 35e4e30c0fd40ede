#pragma once
// Product stock on a day, by product group and subgroup or by product
// structure: pieces, volume, unit cubage and value at cost or sale price,
// with totals per subgroup, group or structure and overall. A past day is
// today's balance with what the documents issued after it moved in stock
// undone.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo(QWidget* pai = nullptr);

    QCheckBox* cbdata = nullptr;
    CampoDataRelatorio* edtdata = nullptr;
    QCheckBox* cbgrupo = nullptr;
    CampoCodigoRelatorio* edtgrupo_inicial = nullptr;
    CampoCodigoRelatorio* edtgrupo_final = nullptr;
    QCheckBox* cbsubgrupo = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_inicial = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_final = nullptr;
    QCheckBox* cbempresa = nullptr;
    CampoCodigoRelatorio* empresa = nullptr;
    QCheckBox* cbclassificacao_fiscal = nullptr;
    CampoCodigoRelatorio* edtclassificacao_fiscal = nullptr;
    QCheckBox* cbestrutura = nullptr;
    CampoCodigoRelatorio* edtestrutura = nullptr;

    QCheckBox* cbnegativo = nullptr;
    QCheckBox* cbpositivo = nullptr;
    QCheckBox* cbzerado = nullptr;
    QCheckBox* cbinativos = nullptr;
    QCheckBox* cbacabados = nullptr;
    QCheckBox* cbcomponentes = nullptr;
    QCheckBox* cbpreco_custo = nullptr;
    QCheckBox* cbpreco_venda = nullptr;
    QCheckBox* cbagrupar_estrutura = nullptr;
    QCheckBox* cbagrupar_grupo = nullptr;
    QCheckBox* cbordenar_descricao = nullptr;

    // How many document statements the last run read (0 on today's date).
    int consultasDocumentos() const { return consultasDocumentos_; }
    // The statements of the document passes for the filters now.
    QList<SqlRelatorio> ConsultasDocumentos();

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    // The conditions every pass shares (company on `colunaEmpresa`, groups,
    // NCM, structure, inactive products).
    void condicoesComuns(SqlRelatorio& sql, const QString& colunaEmpresa) const;
    void montarFiltros() const;
    void faixaSubgrupos();
    void mostrarGrupos();
    void montarLayout(LayoutRelatorio& lr, bool porEstrutura);

    int consultasDocumentos_ = 0;
};
