#pragma once
// The stock of the finished products of a range of groups (or of subgroups
// of one group) per colour and size of each product's grid, with the totals
// per colour, product, subgroup, group and overall and their value at the
// sale price.
#include "frames/relatorio_base.h"

class QCheckBox;

// The balance of one product, colour and size label.
struct SaldoTamanho {
    int produto = 0;
    int cor = 0;
    bool semCor = true;
    QString tamanho;
    double saldo = 0;
};

// The fifteen size balances of a product and colour from its stock rows: a
// label counts only at the first position of the grid with exactly that
// text, rounded to whole units; a position without a row stays empty (null).
QVariantList SaldosPorPosicaoGrade(const QStringList& tamanhosGrade, const QList<QPair<QString, double>>& saldos);

class Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo(QWidget* pai = nullptr);

    GrupoOpcoesRelatorio rgfiltrar;
    FaixaCodigosRelatorio grupo;
    CampoCodigoRelatorio* edtsubgrupo_inicial = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_final = nullptr;
    QCheckBox* cbordenar = nullptr;
    QCheckBox* cbnegativo = nullptr;
    QCheckBox* cbpositivo = nullptr;
    QCheckBox* cbzerado = nullptr;
    QCheckBox* cbinativos = nullptr;

    // Every size balance of the listed products, by product, colour and
    // size label, in one grouped query.
    SqlRelatorio ConsultaSaldos();

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;

private:
    QStringList ordens_;
    bool porSubgrupo() const;
    // FROM PRODUTO PR and the product conditions, shared by both queries.
    void condicoesProduto(SqlRelatorio& sql);
    void modoFiltro();
    void faixaSubgrupos();
    void montarLayout(LayoutRelatorio& lr);
};
