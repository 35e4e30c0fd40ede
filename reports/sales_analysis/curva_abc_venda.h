#pragma once
// What the ABC curves of sales share: "&Gerar" reads the lines of the
// period, ranks and classifies them (frames/curva_abc.h) into tbtemp, shown
// in a grid coloured by class with the class summary below it; "&Imprimir"
// prints the ranking as it stands. A curve declares its key columns, its
// filters and the reading of its lines.
#include "frames/curva_abc.h"
#include "frames/relatorio_base_gerar.h"

#include <array>
#include <vector>

class QLabel;

// A column of the ranked line (key or name): its field in tbtemp, its grid
// column (none without a title) and its printed column.
struct ColunaCurvaAbc {
    QString campo;
    db::FieldType tipo = db::FieldType::Integer;
    int tamanho = 0;
    bool chave = false;          // ranks ties, ascending
    QString tituloGrade;
    int larguraGrade = 0;
    QString tituloImpresso;      // empty: not printed
    double x = 0, largura = 0;   // printed place, screen pixels
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

struct DefinicaoCurvaAbc {
    QString tituloMapa;          // "Mapa da Curva ABC das Vendas por Cliente de "
    QList<ColunaCurvaAbc> colunas;
    QString campoPercentual;     // PERCENTUAL_SOBRE_FATURAMENTO ...
    QString tituloPercentual = QStringLiteral("% Perc.");
    QString tituloPosicao = QStringLiteral("Posição");
    bool medidaQuantidade = false; // ranks by QUANTIDADE instead of TOTAL
    OpcoesCurvaAbc opcoes;
    bool precoMedio = false;     // PRECO_MEDIO = TOTAL / QUANTIDADE
    bool totalNaGrade = true;
    bool caixaGeral = true;      // the "Total das Regiões" box
    bool linhaRamo = true;       // "Ramo de Atividade ==>" printed
    bool layoutTexto = true;     // qr_dos beside qr_windows
    QString nomeGrade;           // the grid's name (dbcliente or dbproduto when empty)
    QString mascaraTotalResumo = QStringLiteral(",0.00");
    QString quantidadeInicial = QStringLiteral("0,00");
    QStringList titulosCaixas;   // A, B, C, all
    // The dates are the first filter; false: the screen adds them where
    // they stand (adicionarPeriodoCurva).
    bool periodoPrimeiro = true;
};

// A line read for the ranking: the values of the key and name columns, in
// their order, then its quantity and value.
struct LinhaCurvaAbcVenda {
    QVariantList valores;
    double quantidade = 0;
    double total = 0;
};

class TCurvaAbcVendaBase : public TRelatorioGerarBase {
    Q_OBJECT
public:
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtempresa = nullptr;
    CampoCodigoRelatorio* edtramo_atividade = nullptr;
    CampoCodigoRelatorio* edtgrupo_produto = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_produto = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    CampoCodigoRelatorio* edtrepresentante_final = nullptr;
    // Lines, quantity and value of the classes A, B, C and of all three.
    std::array<QLabel*, 4> lblitem{};
    std::array<QLabel*, 4> lblquantidade{};
    std::array<QLabel*, 4> lbltotal{};

protected:
    TCurvaAbcVendaBase(const QString& nomeFormulario, const QString& titulo, DefinicaoCurvaAbc definicao,
                       QWidget* pai);

    // The filters, in screen order after the period.
    void adicionarEmpresaCurva();
    void adicionarPeriodoCurva();
    void adicionarRamoAtividade();
    void adicionarGrupoSubgrupo();
    void adicionarRepresentantes();
    // The grid, the class boxes, the layouts; the end of a curve's constructor.
    void concluirCurva();

    // The lines of the period and the denominator of their shares.
    virtual void lerLinhas(std::vector<LinhaCurvaAbcVenda>& linhas, double& denominador) = 0;
    // The lines ranked and classified: by the definition's measure and options.
    virtual CurvaAbc classificar(const std::vector<LinhaCurvaAbcVenda>& linhas, double denominador);
    // The page header's line under the title (the line of business by default).
    virtual QString linhaCabecalho();
    // The conditions of the filters that are filled (line of business,
    // group, subgroup, and the representatives when both ends are), with
    // `produto` the alias of the product and `nota` that of the invoice.
    void condicoesFiltros(SqlRelatorio& sql, const QString& produto = QStringLiteral("PR"));
    // query1 opened on the statement, every row fetched.
    void abrir(const SqlRelatorio& sql);
    // The companies read: the one typed, or every company registered (the
    // queries then run once per company, each on the company's indexes).
    QList<int> empresasLidas();

    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    void aposMostrarTabela() override;

    const DefinicaoCurvaAbc definicao_;

private:
    void zerarResumo();
    void escreverResumo(const CurvaAbc& curva);
    void montarLayout(LayoutRelatorio& lr);
};
