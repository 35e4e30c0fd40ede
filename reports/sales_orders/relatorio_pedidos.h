#pragma once
// What the sales order report screens share beyond the report frame: the
// product group range that becomes one group's subgroup range ("Filtrar
// por: " Grupo / SubGrupo), the order filters of the detailed and summary
// reports (dates, customer, representative, city, product group and
// subgroup, region range, status) as bound conditions with their lines of
// the filter description, and the filter-button shape.
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

// The controls of a code field, to show or hide them together.
QList<QWidget*> ControlesCampoPedidos(CampoCodigoRelatorio* c);
void MostrarCampoPedidos(CampoCodigoRelatorio* c, bool sim);
// The code names a registered row (its name was found when it was read).
bool CodigoInformadoPedidos(const CampoCodigoRelatorio* c);
// The label whose buddy is the field (combo boxes, free text), or none.
QLabel* RotuloDoCampoPedidos(QWidget* campo);
// A filter description line "<rotulo>", code, " - " name.
LinhaFiltroRelatorio LinhaCodigoPedidos(const QString& rotulo, const CampoCodigoRelatorio* c);

// A position or width given in screen pixels, in the layout's unit: points
// on a graphic layout, character cells (about 5.3 pixels) on a text one.
double UnidadePedidos(bool texto, double pixels);

// One filter of dates: its box and its two fields.
struct FiltroDatasPedidos {
    QCheckBox* caixa = nullptr;
    PeriodoRelatorio periodo;
    QString coluna;   // P.EMISSAO
    QString rotulo;   // "Emissão ==>"
};

// The order filters of the detailed and summary reports.
struct FiltrosPedidos {
    QList<FiltroDatasPedidos> datas; // emission, entry, billing, delivery forecast
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    QCheckBox* cbfiltrar_cidade = nullptr;
    CampoCodigoRelatorio* edtcidade = nullptr;
    QCheckBox* cbfiltrar_grupo_produto = nullptr;       // only with the product filters
    CampoCodigoRelatorio* edtgrupo_produto = nullptr;
    QCheckBox* cbfiltrar_subgrupo_produto = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_produto = nullptr;
    QCheckBox* cbfiltrar_regiao = nullptr;
    FaixaCodigosRelatorio regiao;                      // edtregiao / edtregiao_final
    QCheckBox* cbfiltrar_status = nullptr;
    QComboBox* cbstatus_pedido = nullptr;

    // The ticked filters in screen order: conditions and description lines.
    QList<OpcaoFiltroRelatorio> opcoes() const;
    // Each ticked code filter must name a registered code.
    void validar() const;
};

// Layouts of the order listings (FortesReport style: header, filter band,
// columns, group breaks with their sums, summary, a rule at the foot).
struct ColunaPedidos {
    QString titulo, titulo2; // two heading lines ("Quantidade" over "Produto")
    QString campo;
    double x, largura;       // screen pixels
    Qt::Alignment alinhamento = Qt::AlignLeft;
    QString mascara;
};
struct QuebraPedidos {
    QString nome;
    QStringList chaves;
    // The header's text ("Região: " and the name) and the footer's label.
    std::function<QString(const report::Context&)> cabecalho;
    std::function<QString(const report::Context&)> rodape;
    bool linhaNoRodape = false;
    // A label printed on a line of its own above the footer's, with the same sums.
    QString rodapeAcima;
};
struct SomaPedidos {
    QString campo;   // a column of the listing
    QString mascara;
};
struct LayoutPedidos {
    report::Layout* layout = nullptr;
    double altura = 0; // of a line
    QList<ColunaPedidos> colunas;
    // Adds the sum of a listed column under that column, at y in the band.
    void somaSob(report::Band& banda, const SomaPedidos& soma, double y) const;
    // "Registros:" and the count of detail rows at y.
    void registros(report::Band& banda, double y) const;
    // The summary: "Registros:", then "T.O.T.A.L G.E.R.A.L ==>" with the sums.
    void totalGeral(const QList<SomaPedidos>& somas) const;
};
LayoutPedidos MontarLayoutPedidos(LayoutRelatorio& lr, bool paisagem, const QList<ColunaPedidos>& colunas,
                                  const QList<QuebraPedidos>& quebras, const QList<SomaPedidos>& somasGrupo);

// The orders with their items, each item's product, its group (GP) and
// subgroup (SP) and the order's customer (CL): the FROM part of the item
// listings.
QString JuncoesItensPedidos();

// The columns of the order listings by region or city: number, dates,
// customer, city (by region only), the order's quantity and its total.
QList<ColunaPedidos> ColunasPedidosRegiao(bool comCidade, const QString& campoTotal);

// The breaks of the order listings by the customer's region ("Região:"),
// or by region and, inside it, city ("Cidade:"), each closing with its total.
// linhaPedido: the region footer repeats its sums on a "T.O.T.A.L P.E.D.I.D.O ==>" line above.
QList<QuebraPedidos> QuebrasRegiaoCidadePedidos(bool porCidade, bool linhaPedido = false);

class TRelatorioPedidosBase : public TRelatorioBase {
    Q_OBJECT
public:
    using TRelatorioBase::TRelatorioBase;

protected:
    // "Filtrar", "Limpar", "Sair"; F2 only (no F5 or F10).
    void formaBotaoFiltrar();

    // The group range ("edtgrupo_inicial" / "edtgrupo_final") and the
    // subgroup range of one group ("edtsubgrupo_inicial" / "_final"),
    // switched by rgexibir: "Grupo" lists a range of groups, "SubGrupo" the
    // group in the final field and a range of its subgroups.
    struct GrupoSubgrupo {
        FaixaCodigosRelatorio grupo;
        FaixaCodigosRelatorio subgrupo;
        GrupoOpcoesRelatorio rgexibir;
        QStringList rotulosGrupo;        // initial, initial description, final, final description
        QString rotuloDescricaoSubgrupo; // label of the final group's description in "SubGrupo" mode
        bool modoSubgrupo() const { return rgexibir.indice() == 1; }
    };
    GrupoSubgrupo adicionarGrupoSubgrupo(const QStringList& rotulosGrupo, const QString& rotuloDescricaoSubgrupo);
    // The mode's labels, visible and enabled fields and ranges.
    void aplicarModoGrupoSubgrupo(const GrupoSubgrupo& g);
    // The first and last subgroup of the final group (both empty when it has none).
    void faixaSubgrupos(const GrupoSubgrupo& g);
    QList<CondicaoRelatorio> condicoesGrupoSubgrupo(const GrupoSubgrupo& g) const;

    // A box whose state "Limpar" keeps (unticked when the screen opens).
    QCheckBox* adicionarCaixaMantida(const QString& nome, const QString& texto);

    // " Ordenar por ": "Nº do Pedido" (ticked by default) or "Previsão de Entrega".
    // Returns the heading.
    QLabel* adicionarOrdemPedidos(QCheckBox*& numero, QCheckBox*& previsao);
    // The order filters, every box unticked and every field empty by default.
    FiltrosPedidos adicionarFiltrosPedidos(bool comProduto);
};
