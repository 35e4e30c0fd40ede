#include "products/uimprimir_produto.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/report/format.h"

#include <QPushButton>

namespace {

struct ColunaFicha {
    QString titulo;
    QString campo;
    double largura;  // points
    int caracteres;  // text printer
    QString mascara;
    bool direita = false;
};

// Places a sheet's elements in points or, for the text printer, in cells.
class MontadorFicha {
public:
    MontadorFicha(report::Layout& l, bool texto) : l_(l), texto_(texto) {}

    double linha() const { return texto_ ? 1 : 12; }
    double largura() const { return l_.width(); }
    double w(const ColunaFicha& c) const { return texto_ ? c.caracteres : c.largura; }
    // The x of each column, in order.
    QList<double> posicoes(const QList<ColunaFicha>& colunas) const
    {
        QList<double> x;
        double atual = 0;
        for (const ColunaFicha& c : colunas) {
            x << atual;
            atual += w(c) + (texto_ ? 1 : 4);
        }
        return x;
    }
    void regua(report::Band& b, double y) const
    {
        if (texto_)
            b.addLabel({0, y, largura(), 1}, QString(int(largura()), QLatin1Char('-')));
        else
            b.addLine(y + linha() / 2);
    }
    Qt::Alignment alinhamento(const ColunaFicha& c) const { return c.direita ? Qt::AlignRight : Qt::AlignLeft; }

    // Column titles on one line, a rule below.
    void cabecalhoColunas(const QList<ColunaFicha>& colunas, double y0 = 0) const
    {
        report::Band& b = l_.columnHeader;
        const QList<double> x = posicoes(colunas);
        for (int i = 0; i < colunas.size(); ++i)
            b.addLabel({x[i], y0, w(colunas[i]), linha()}, colunas[i].titulo, alinhamento(colunas[i])).setBold();
        regua(b, y0 + linha());
        b.height = y0 + 2 * linha();
    }
    void detalhe(const QList<ColunaFicha>& colunas) const
    {
        report::Band& b = l_.detail;
        const QList<double> x = posicoes(colunas);
        for (int i = 0; i < colunas.size(); ++i)
            b.addField({x[i], 0, w(colunas[i]), linha()}, colunas[i].campo, colunas[i].mascara, alinhamento(colunas[i]));
        b.height = linha();
    }
    // "rotulo" before the first summed column and the sums under theirs.
    void totais(report::Band& b, double y, const QString& rotulo, const QList<ColunaFicha>& colunas,
                const QStringList& somados) const
    {
        const QList<double> x = posicoes(colunas);
        int primeiro = colunas.size();
        for (int i = 0; i < colunas.size(); ++i)
            if (somados.contains(colunas[i].campo)) {
                primeiro = std::min(primeiro, i);
                b.addTotal({x[i], y, w(colunas[i]), linha()}, report::TotalKind::Sum, colunas[i].campo,
                           colunas[i].mascara)
                    .setBold();
            }
        const double fim = primeiro < colunas.size() ? x[primeiro] : largura();
        b.addLabel({0, y, fim, linha()}, rotulo, Qt::AlignRight).setBold();
        b.height = std::max(b.height, y + linha());
    }

    report::Layout& l_;
    bool texto_;
};

QString textoFicha(const char* t)
{
    return QString::fromUtf8(t);
}

// The product line under the standard header; with the composition maps, the
// sub-assembly list below it.
void cabecalhoProdutoFicha(MontadorFicha& m, const QString& rotulo, const DadosFichaProduto& d, bool subconjuntos,
                           const QString& rotuloSubconjuntos)
{
    report::Band& b = m.l_.pageHeader;
    double y = b.height;
    const double col = m.texto_ ? 22 : 100;
    b.addLabel({0, y, col, m.linha()}, rotulo).setBold();
    b.addLabel({col, y, m.largura() - col - (m.texto_ ? 14 : 80), m.linha()},
               QString::number(d.produto) + QStringLiteral("  ") + d.descricaoProduto);
    if (subconjuntos)
        b.addLabel({m.largura() - (m.texto_ ? 14 : 80), y, m.texto_ ? 14 : 80, m.linha()}, textoFicha("Preço Custo"),
                   Qt::AlignRight)
            .setBold();
    y += m.linha();
    if (subconjuntos && !d.subconjuntos.isEmpty()) {
        b.addLabel({0, y, col, m.linha()}, rotuloSubconjuntos).setBold();
        for (const SubconjuntoFicha& s : d.subconjuntos) {
            b.addLabel({col, y, m.texto_ ? 8 : 40, m.linha()}, QString::number(s.codigo));
            b.addLabel({col + (m.texto_ ? 9 : 44), y, m.largura() - col - (m.texto_ ? 24 : 130), m.linha()}, s.descricao);
            b.addLabel({m.largura() - (m.texto_ ? 14 : 80), y, m.texto_ ? 14 : 80, m.linha()},
                       report::formatNumber(s.precoCusto, QStringLiteral(",0.000")), Qt::AlignRight);
            y += m.linha();
        }
    }
    m.regua(b, y);
    b.height = y + m.linha();
}

QList<ColunaFicha> colunasComposicaoFicha(bool formula, bool texto, const QString& campoCodigo,
                                          const QString& campoDescricao)
{
    QList<ColunaFicha> c{{textoFicha("Código"), campoCodigo, 45, 8, QStringLiteral("0"), true},
                         {textoFicha("Descrição da Matéria - Prima"), campoDescricao, formula ? 200 : 240,
                          formula ? 52 : 60, QString()}};
    if (formula)
        c << ColunaFicha{textoFicha("Fórmula"), QStringLiteral("FORMULA_CONSUMO"), 36, 7, QStringLiteral(",0"), true};
    c << ColunaFicha{QStringLiteral("UN"), QStringLiteral("UNIDADE"), 20, 3, QString()}
      << ColunaFicha{QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 60, 14, QStringLiteral(",0.000"), true}
      << ColunaFicha{QStringLiteral("Valor"), QStringLiteral("VALOR"), 60, 14, QStringLiteral(",0.000"), true}
      << ColunaFicha{QStringLiteral("Total"), QStringLiteral("TOTAL"), 60, 14, QStringLiteral(",0.000"), true};
    Q_UNUSED(texto);
    return c;
}

void montarComposicaoSubconjuntoFicha(MontadorFicha& m, const DadosFichaProduto& d, bool formula)
{
    cabecalhoProdutoFicha(m, QStringLiteral("Produto.:"), d, false, QString());
    const QList<ColunaFicha> colunas =
        colunasComposicaoFicha(formula, false, QStringLiteral("MATERIAL"), QStringLiteral("DESCRICAO_MATERIAL"));
    m.l_.columnHeader.addLabel({0, 0, m.largura(), m.linha()}, textoFicha("Descrição do Tipo de Composição")).setBold();
    m.cabecalhoColunas(colunas, m.linha());
    // Each sub-assembly is a group of its own.
    report::Group& g = m.l_.addGroup(QStringLiteral("tipo"), {QStringLiteral("TIPO"), QStringLiteral("SEQUENCIAL")});
    g.header.addField({0, 0, 120, m.linha()}, QStringLiteral("TIPO")).setBold();
    g.header.addField({124, 0, m.largura() - 124, m.linha()}, QStringLiteral("DESCRICAO_TIPO")).setBold();
    g.header.height = m.linha();
    m.detalhe(colunas);
    m.totais(g.footer, 0, QStringLiteral("T.O.T.A.L.:"), colunas, {QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL")});
    m.regua(m.l_.summary, 0);
    m.totais(m.l_.summary, m.linha(), QStringLiteral("T.O.T.A.L   G.E.R.A.L.:"), colunas,
             {QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL")});
}

void montarComposicaoFicha(MontadorFicha& m, const DadosFichaProduto& d, bool servicos)
{
    const bool texto = m.texto_;
    cabecalhoProdutoFicha(m, texto && !servicos ? QStringLiteral("Produto..........:") : QStringLiteral("Produto.............:"),
                          d, true,
                          texto && !servicos ? QStringLiteral("SubConjuntos.:") : QStringLiteral("SubConjuntos..:"));
    const QList<ColunaFicha> colunas =
        colunasComposicaoFicha(true, texto, QStringLiteral("MATERIA_PRIMA"), QStringLiteral("DESCRICAO"));
    m.cabecalhoColunas(colunas);
    m.detalhe(colunas);
    const QStringList somados{QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL")};
    m.regua(m.l_.summary, 0);
    if (servicos) {
        report::Group& g = m.l_.addGroup(QStringLiteral("tipo"), {QStringLiteral("TIPO")});
        g.header.addField({0, 0, m.largura(), m.linha()}, QStringLiteral("TIPO")).setBold();
        g.header.height = m.linha();
        m.totais(g.footer, 0, QStringLiteral("T.O.T.A.L    T.I.P.O...:"), colunas, somados);
        m.totais(m.l_.summary, m.linha(), QStringLiteral("T.O.T.A.L...:"), colunas, somados);
        return;
    }
    m.totais(m.l_.summary, m.linha(), QStringLiteral("T.O.T.A.L...:"), colunas, somados);
    const QList<double> x = m.posicoes(colunas);
    const double xTotal = x.last();
    const double geral = d.totalGeral;
    m.l_.summary.addLabel({0, 2 * m.linha(), xTotal, m.linha()}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"),
                          Qt::AlignRight)
        .setBold();
    m.l_.summary.addLabel({xTotal, 2 * m.linha(), m.w(colunas.last()), m.linha()},
                          report::formatNumber(geral, QStringLiteral(",0.000")), Qt::AlignRight)
        .setBold();
    m.l_.summary.height = 3 * m.linha();
}

void montarDesenhosFicha(MontadorFicha& m, const DadosFichaProduto& d)
{
    cabecalhoProdutoFicha(m, QStringLiteral("Produto.:"), d, false, QString());
    const QList<ColunaFicha> colunas{
        {textoFicha("Código"), QStringLiteral("DESENHO"), 45, 10, QString()},
        {textoFicha("Descrição do Desenho"), QStringLiteral("DESCRICAO"), 170, 40, QString()},
        {textoFicha("Nº Revisão"), QStringLiteral("REVISAO"), 50, 10, QStringLiteral("0"), true},
        {textoFicha("Revisão"), QStringLiteral("DATA_REVISAO"), 55, 10, QString()},
        {QStringLiteral("Setor"), QStringLiteral("SETOR"), 30, 5, QString()},
        {textoFicha("Descrição do Setor"), QStringLiteral("DESCRICAO_SETOR"), 150, 40, QString()}};
    m.cabecalhoColunas(colunas);
    m.detalhe(colunas);
}

void montarProcessosFicha(MontadorFicha& m, const DadosFichaProduto& d)
{
    cabecalhoProdutoFicha(m, QStringLiteral("Produto.:"), d, false, QString());
    const QList<ColunaFicha> colunas{
        {textoFicha("Código"), QStringLiteral("PROCESSO"), 45, 8, QStringLiteral("0"), true},
        {textoFicha("Descrição do Processo de Produção"), QStringLiteral("DESCRICAO_PROCESSO"), 230, 50, QString()},
        {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 60, 14, QStringLiteral(",0.000"), true},
        {QStringLiteral("Valor Unit."), QStringLiteral("VALOR_UNITARIO"), 60, 14, QStringLiteral(",0.000"), true},
        {QStringLiteral("Total"), QStringLiteral("TOTAL"), 70, 14, QStringLiteral(",0.00"), true}};
    m.cabecalhoColunas(colunas);
    m.detalhe(colunas);
    m.regua(m.l_.summary, 0);
    m.totais(m.l_.summary, m.linha(), QStringLiteral("T.O.T.A.L.:"), colunas, {QStringLiteral("TOTAL")});
}

void montarCortesFicha(MontadorFicha& m, const DadosFichaProduto& d)
{
    report::Band& b = m.l_.pageHeader;
    double y = b.height;
    b.addLabel({0, y, 60, m.linha()}, QStringLiteral("PRODUTO:")).setBold();
    b.addLabel({62, y, m.largura() - 200, m.linha()}, QString::number(d.produto) + QStringLiteral(" - ") + d.descricaoProduto);
    b.addLabel({m.largura() - 130, y, 90, m.linha()}, QStringLiteral("QTDE. PRODUZIR:"), Qt::AlignRight).setBold();
    b.addLabel({m.largura() - 38, y, 38, m.linha()},
               report::formatNumber(d.linhas.isEmpty() ? 1.0 : d.valor(0, QStringLiteral("QUANTIDADE")).toDouble(),
                                    QStringLiteral(",0.###")),
               Qt::AlignRight);
    y += m.linha();
    m.regua(b, y);
    b.height = y + m.linha();

    const QList<ColunaFicha> colunas{
        {textoFicha("Cód. M.P."), QStringLiteral("MATERIA_PRIMA"), 45, 0, QStringLiteral("0"), true},
        {textoFicha("Cód.Terc."), QString(), 45, 0, QString()},
        {textoFicha("Cód. Pç."), QString(), 45, 0, QString()},
        {QStringLiteral("Esp."), QString(), 30, 0, QString()},
        {QStringLiteral("Qtde."), QStringLiteral("QUANTIDADE_CORTE"), 40, 0, QStringLiteral(",0.###"), true},
        {QStringLiteral("Qtde. Total"), QStringLiteral("TOTAL"), 50, 0, QStringLiteral(",0.###"), true},
        {textoFicha("Descrição"), QStringLiteral("MATERIA_PRIMA_DESCRICAO"), 220, 0, QString()},
        {QStringLiteral("U.M."), QStringLiteral("MATERIA_PRIMA_UNIDADE"), 28, 0, QString()},
        {textoFicha("Dimensões (mm)"), QStringLiteral("COMPRIMENTO"), 45, 0, QStringLiteral(",0.###"), true},
        {QString(), QStringLiteral("COMPRIMENTO_2"), 45, 0, QStringLiteral(",0.###"), true},
        {QStringLiteral("Peso"), QStringLiteral("PESO"), 55, 0, QStringLiteral(",0.000"), true},
        {QStringLiteral("Peso Total"), QStringLiteral("PESO_TOTAL"), 60, 0, QStringLiteral(",0.000"), true}};
    const QList<double> x = m.posicoes(colunas);
    report::Group& g = m.l_.addGroup(QStringLiteral("processo"), {QStringLiteral("PROCESSO_CORTE")});
    g.header.addLabel({0, 2, 60, m.linha()}, QStringLiteral("PROCESSO:")).setBold();
    g.header.addField({62, 2, 400, m.linha()}, QStringLiteral("PROCESSO_CORTE_DESCRICAO")).setBold();
    const double yTitulos = 2 + m.linha() + 2;
    for (int i = 0; i < colunas.size(); ++i) {
        const double largura = m.w(colunas[i]) + 4;
        // The two measures share one head.
        if (i != 9) {
            const double cabeca = i == 8 ? largura + m.w(colunas[9]) + 4 : largura;
            g.header.addBox({x[i] - 2, yTitulos, cabeca, m.linha() + 2});
            g.header.addLabel({x[i], yTitulos + 1, cabeca - 4, m.linha()}, colunas[i].titulo, Qt::AlignCenter).setBold();
        }
        m.l_.detail.addBox({x[i] - 2, 0, largura, m.linha() + 2});
        if (!colunas[i].campo.isEmpty())
            m.l_.detail.addField({x[i], 1, m.w(colunas[i]), m.linha()}, colunas[i].campo, colunas[i].mascara,
                                 m.alinhamento(colunas[i]));
    }
    g.header.height = yTitulos + m.linha() + 2;
    m.l_.detail.height = m.linha() + 2;
}

} // namespace

bool FichaProdutoTemTexto(DocumentoFichaProduto documento, bool baseTecnica)
{
    switch (documento) {
    case DocumentoFichaProduto::ComposicaoTecnica:
        return !baseTecnica;
    case DocumentoFichaProduto::ComposicaoServico:
    case DocumentoFichaProduto::ListaDesenhos:
        return true;
    case DocumentoFichaProduto::ProcessosProducao:
    case DocumentoFichaProduto::Cortes:
        break;
    }
    return false;
}

void MontarLayoutFichaProduto(report::Layout& l, DocumentoFichaProduto documento, const DadosFichaProduto& dados,
                              bool baseTecnica, bool texto, bool formula)
{
    l = report::Layout();
    if (texto) {
        l.page.columns = 136;
        l.page.lines = 66;
    } else if (documento == DocumentoFichaProduto::Cortes) {
        l.page.orientation = QPageLayout::Landscape;
    }
    l.font = texto ? report::monospaceFont(8) : report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontadorFicha m(l, texto);
    switch (documento) {
    case DocumentoFichaProduto::ComposicaoTecnica:
        if (baseTecnica)
            montarComposicaoSubconjuntoFicha(m, dados, formula);
        else
            montarComposicaoFicha(m, dados, false);
        break;
    case DocumentoFichaProduto::ComposicaoServico:
        montarComposicaoFicha(m, dados, dados.mapaServicos);
        break;
    case DocumentoFichaProduto::ListaDesenhos:
        montarDesenhosFicha(m, dados);
        break;
    case DocumentoFichaProduto::ProcessosProducao:
        montarProcessosFicha(m, dados);
        break;
    case DocumentoFichaProduto::Cortes:
        montarCortesFicha(m, dados);
        break;
    }
    MontarRodapePadrao(l);
}

// ---- The dialog ------------------------------------------------------------------------------

Tfrmimprimir_produto::Tfrmimprimir_produto(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmimprimir_produto"), textoFicha("Selecione a Impressão..."), pai)
{
    AbrirParametrosEmpresa();
    rgdocumento = adicionarOpcoes(QStringLiteral("rgdocumento"), QStringLiteral(" Documento "),
                                  {textoFicha("Composição Técnica"), textoFicha("Composição Técnica e Serviço"),
                                   QStringLiteral("Lista de Desenhos"), textoFicha("Processos de Produção"),
                                   QStringLiteral("Cortes")},
                                  0);
    adicionarLayout(QStringLiteral("qr_windows"));
    adicionarLayout(QStringLiteral("qr_dos"), true);
    definirEmailNoDestino(true);
    btnlimpar->hide();
    concluirMontagem();
}

DocumentoFichaProduto Tfrmimprimir_produto::documento() const
{
    return static_cast<DocumentoFichaProduto>(qBound(0, rgdocumento.indice(), 4));
}

bool Tfrmimprimir_produto::baseTecnica() const
{
    return BaseComposicaoTecnica(ParsisEmpresaAtual().valor(QStringLiteral("TIPO_BASE_COMPOSICAO_PRODUTO")).toString());
}

QString Tfrmimprimir_produto::montarTitulo()
{
    switch (documento()) {
    case DocumentoFichaProduto::ComposicaoTecnica:
        return textoFicha("Mapa da Composição Técnica do Produto");
    case DocumentoFichaProduto::ComposicaoServico:
        return textoFicha("Mapa da Composição Técnica do Produto e Serviços");
    case DocumentoFichaProduto::ListaDesenhos:
        return QStringLiteral("Mapa dos Desenhos do Produto");
    case DocumentoFichaProduto::ProcessosProducao:
        return textoFicha("Processos de Produção");
    case DocumentoFichaProduto::Cortes:
        break;
    }
    return QStringLiteral("CORTE - LISTA DE MATERIAIS");
}

void Tfrmimprimir_produto::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT CADASTRO, DESCRICAO FROM PRODUTO")
        << QStringLiteral("WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("CADASTRO"), NumeroDocumento);
}

bool Tfrmimprimir_produto::carregarDados()
{
    db::Transaction& tr = *trgeral;
    const int produto = NumeroDocumento;
    const bool tecnica = baseTecnica();
    switch (documento()) {
    case DocumentoFichaProduto::ComposicaoTecnica:
        dados_ = tecnica ? FichaComposicaoSubconjunto(tr, EmpresaAtual, produto) : FichaComposicao(tr, EmpresaAtual, produto);
        break;
    case DocumentoFichaProduto::ComposicaoServico:
        dados_ = FichaComposicaoServico(tr, EmpresaAtual, produto, tecnica);
        break;
    case DocumentoFichaProduto::ListaDesenhos:
        dados_ = FichaDesenhos(tr, EmpresaAtual, produto);
        break;
    case DocumentoFichaProduto::ProcessosProducao:
        dados_ = FichaProcessos(tr, EmpresaAtual, produto);
        break;
    case DocumentoFichaProduto::Cortes:
        dados_ = FichaCortes(tr, EmpresaAtual, produto);
        break;
    }
    if (dados_.vazio())
        return false;
    fonte_ = report::MemoryDataSource(dados_.campos, dados_.linhas);
    const bool formula = ParametroAtivo(QStringLiteral("USA_FORMULA_CALCULO_CONSUMO_MAT"));
    for (const char* nome : {"qr_windows", "qr_dos"}) {
        LayoutRelatorio* l = layoutRelatorio(QString::fromLatin1(nome));
        MontarLayoutFichaProduto(l->relatorio.layout(), documento(), dados_, tecnica, l->texto, formula);
        CarimbarCodigoTelaRelatorio(l->relatorio.layout(), this);
        l->relatorio.setDataSource(&fonte_);
        // The cut list keeps its landscape paper.
        l->papelDoDialogo = documento() != DocumentoFichaProduto::Cortes;
    }
    return true;
}

void Tfrmimprimir_produto::antesDoDestino()
{
    definirTextoNoDestino(FichaProdutoTemTexto(documento(), baseTecnica()));
}

LayoutRelatorio* Tfrmimprimir_produto::escolherLayout()
{
    if (!FichaProdutoTemTexto(documento(), baseTecnica()))
        return layoutRelatorio(QStringLiteral("qr_windows"));
    return TRelatorioBase::escolherLayout();
}
