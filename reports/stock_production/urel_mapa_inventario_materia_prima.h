#pragma once
// The conference inventory: raw materials and products with their book
// stock, minimum, shelf and NCM and, unless values are left out, a unit value
// and a stock value by a chosen price basis; the stock now or at the end of a
// reference day. Six groupings, each its own layout.
#include "frames/arquivo_csv.h"
#include "frames/relatorio_base.h"
#include "reports/stock_production/estoque_na_data.h"

class QCheckBox;
class QPushButton;

class Tfrmrel_mapa_inventario_materia_prima : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_inventario_materia_prima(QWidget* pai = nullptr);

    QCheckBox* cbdata = nullptr;
    CampoDataRelatorio* edtdata = nullptr;
    QCheckBox* cbestrutura = nullptr;
    FaixaCodigosRelatorio estrutura;
    QCheckBox* cbplano_contas = nullptr;
    FaixaCodigosRelatorio plano_contas;
    QCheckBox* cbfamilia = nullptr;
    CampoCodigoRelatorio* edtfamilia = nullptr;
    QCheckBox* cbgrupo_material = nullptr;
    CampoCodigoRelatorio* edtgrupo_material = nullptr;
    QCheckBox* cbgrupo_produto = nullptr;
    CampoCodigoRelatorio* edtgrupo_produto = nullptr;

    QCheckBox* cbprodutos = nullptr;
    QCheckBox* cbmateria_prima = nullptr;
    QCheckBox* cbsaldo_positivo = nullptr;
    QCheckBox* cbsaldo_zerado = nullptr;
    QCheckBox* cbsaldo_negativo = nullptr;
    QCheckBox* cblistar_inativos = nullptr;
    QCheckBox* cblistar_nao_controla = nullptr;
    QCheckBox* cbnao_listar_valores = nullptr;
    QCheckBox* cbbloco_k = nullptr;

    QCheckBox* cbnenhum = nullptr;
    QCheckBox* cbagrupar_estrutura = nullptr;
    QCheckBox* cbagrupar_estrutura_resumido = nullptr;
    QCheckBox* cbagrupar_plano_contas = nullptr;
    QCheckBox* cbagrupar_familia = nullptr;
    QCheckBox* cbagrupar_grupo = nullptr;

    QCheckBox* cbnumerica = nullptr;
    QCheckBox* cbalfabetica = nullptr;

    QCheckBox* cbcusto_padrao = nullptr;
    QCheckBox* cbcusto_medio = nullptr;
    QCheckBox* cbultimo_custo = nullptr;
    QCheckBox* cbpreco_venda = nullptr;

    QPushButton* btngerar_arquivo_csv = nullptr;
    // The printed columns of the chosen grouping, its group columns first.
    QList<ColunaCsv> ColunasCsv() const;
    // "Gerar arquivo CSV": the rows of the report, as they would print, in a file for the count.
    void GerarArquivoCsv();

    // The statement of each movement source after the day, for the filters now.
    QList<SqlRelatorio> ConsultasMovimento(const QDate& data) const;
    // How many movement queries the last run read (0 at today's balance).
    int consultasMovimento() const { return consultasMovimento_; }
    // "Não Listar Valores" ticked: the value columns give their span to the
    // description and the columns after it move right; run before the destination.
    void ajustarColunasValores();

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    void antesDoDestino() override;
    LayoutRelatorio* escolherLayout() override;

private:
    // The layouts reading query1 straight: family, material group, structure (summarized).
    bool leConsultaDireto() const;
    BasePrecoEstoque basePreco() const;
    // The item columns and joins of the item and movement queries.
    QString colunasItem() const;
    void juntarDescricoes(SqlRelatorio& sql) const;
    // The item condition's further lines (after a WHERE), every value bound.
    void condicoesItem(SqlRelatorio& sql) const;
    void montarFiltros() const;
    void lerMovimentos(EstoqueNaData& estoque, const QDate& data);

    // A full layout; grupos: the key field, its description field and the total caption, outer first.
    struct GrupoInventario {
        QString campo;
        QString descricao;
        QString legenda;
    };
    void montarLayoutCompleto(LayoutRelatorio& lr, const QList<GrupoInventario>& grupos, bool tresDecimais,
                              const QString& legendaMinimo);
    void montarLayoutResumido(LayoutRelatorio& lr);

    // Elements that move when "Não Listar Valores" is ticked, with their base place.
    struct ElementoMovel {
        report::Element* elemento;
        QRectF base;
        bool alarga;  // the description column: wider instead of moved
    };
    std::vector<ElementoMovel> moveis_;
    int consultasMovimento_ = 0;
    QStringList indices_;
};
