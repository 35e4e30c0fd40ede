#include "costing/relatorios_custos.h"

#include "frames/relatorio_base.h"
#include "services/parsis.h"
#include "platform/os/numbers.h"

namespace {

struct Coluna {
    const char* titulo;
    const char* campo;
    double x, largura;
    const char* mascara;
};

void colunas(report::Layout& l, std::initializer_list<Coluna> lista)
{
    l.columnHeader.height = 12;
    l.detail.height = 11;
    for (const Coluna& c : lista) {
        const Qt::Alignment a = c.mascara ? Qt::AlignRight : Qt::AlignLeft;
        l.columnHeader.addLabel({c.x, 0, c.largura, 11}, QString::fromUtf8(c.titulo), a);
        l.detail.addField({c.x, 0, c.largura, 10}, QString::fromLatin1(c.campo),
                          c.mascara ? QString::fromLatin1(c.mascara) : QString(), a);
    }
}

// A label padded with dots and "==>", its percentage and its value.
QString rotuloPontilhado(const QString& rotulo)
{
    return rotulo.leftJustified(40, QLatin1Char('.')) + QStringLiteral(" ==>");
}

double linhaValor(report::Band& b, double y, const QString& rotulo, std::optional<double> percentual,
                  std::optional<double> valor, int casasPercentual = 2)
{
    b.addLabel({0, y, 260, 11}, rotuloPontilhado(rotulo));
    if (percentual)
        b.addLabel({270, y, 80, 11}, os::formatNumber(*percentual, casasPercentual), Qt::AlignRight);
    if (valor)
        b.addLabel({360, y, 100, 11}, os::formatNumber(*valor, 2), Qt::AlignRight);
    return y + 12;
}

void cabecalhoPlanilha(report::Layout& l, const PlanilhaCustoProduto& p)
{
    TituloRelatorio = QStringLiteral("Mapa da Planilha de Custo do Produto");
    MontarCabecalhoPadrao(l);
    l.title.height = 14;
    l.title.addLabel({0, 0, l.width(), 12}, QStringLiteral("Produto..: ") + QString::number(p.produto) +
                                                QStringLiteral(" - ") + p.descricaoProduto);
    MontarRodapePadrao(l);
}

} // namespace

void MontarRelatorioComparativo(RelatorioCustos& r, const std::vector<LinhaComparativo>& linhas, bool texto)
{
    r.dados.setFieldNames({QStringLiteral("NUMERO"), QStringLiteral("EMISSAO"), QStringLiteral("PRODUTO"),
                           QStringLiteral("REFERENCIA"), QStringLiteral("DESCRICAO"), QStringLiteral("PLANILHA"),
                           QStringLiteral("MATERIAIS"), QStringLiteral("VARIACAO")});
    r.dados.clear();
    for (const LinhaComparativo& c : linhas)
        r.dados.addRow({c.numero, c.emissao.toString(QStringLiteral("dd/MM/yyyy")), c.produto, c.referencia,
                        c.descricao, c.precoCustoPlanilha, c.precoCustoMateriais, c.percentualVariacao});
    auto& l = r.relatorio.layout();
    if (texto) {
        // The text printer's layout: 136 columns (20 characters per inch on A4), rules of dashes.
        l.page.columns = 136;
        l.page.lines = 66;
    }
    TituloRelatorio = QStringLiteral("Comparativo do Custo da Planilha dos Produtos x Custo Padrão dos Materiais...");
    MontarCabecalhoPadrao(l);
    if (texto) {
        l.columnHeader.height = 2;
        l.detail.height = 1;
        const Coluna lista[] = {{"Planilha", "NUMERO", 0, 8, ",0"},        {"Emissão", "EMISSAO", 9, 10, nullptr},
                                {"Código", "PRODUTO", 20, 8, ",0"},        {"Referência", "REFERENCIA", 29, 20, nullptr},
                                {"Descrição do Produto", "DESCRICAO", 50, 45, nullptr},
                                {"Planilha", "PLANILHA", 96, 12, ",0.00"}, {"Materiais", "MATERIAIS", 109, 12, ",0.00"},
                                {"% Var.", "VARIACAO", 122, 10, ",0.000"}};
        for (const Coluna& c : lista) {
            const Qt::Alignment a = c.mascara ? Qt::AlignRight : Qt::AlignLeft;
            l.columnHeader.addLabel({c.x, 0, c.largura, 1}, QString::fromUtf8(c.titulo), a);
            l.detail.addField({c.x, 0, c.largura, 1}, QString::fromLatin1(c.campo),
                              c.mascara ? QString::fromLatin1(c.mascara) : QString(), a);
        }
        l.columnHeader.addLabel({0, 1, l.width(), 1}, QString(int(l.width()), QLatin1Char('-')));
    } else {
        colunas(l, {{"Planilha", "NUMERO", 0, 40, ",0"},
                    {"Emissão", "EMISSAO", 44, 50, nullptr},
                    {"Código", "PRODUTO", 96, 40, ",0"},
                    {"Referência", "REFERENCIA", 140, 70, nullptr},
                    {"Descrição do Produto", "DESCRICAO", 212, 170, nullptr},
                    {"Planilha", "PLANILHA", 384, 50, ",0.00"},
                    {"Materiais", "MATERIAIS", 436, 50, ",0.00"},
                    {"% Var.", "VARIACAO", 488, 45, ",0.000"}});
    }
    MontarRodapePadrao(l);
    r.relatorio.setDataSource(&r.dados);
}

void MontarMapaPlanilha(RelatorioCustos& resumo, RelatorioCustos& materiais, const PlanilhaCustoProduto& p)
{
    const custos::ValoresPlanilha& v = p.valores;
    const double preco = v.precoVenda.value_or(0);
    // A sheet without price prints 0 % where a share of the price is asked.
    const auto parte = [preco](double valor) { return preco > 0 ? os::roundHalfAway(valor / preco * 100, 2) : 0.0; };

    auto& l = resumo.relatorio.layout();
    cabecalhoPlanilha(l, p);
    report::Band& t = l.title;
    double y = 16;
    t.addLabel({270, y, 80, 11}, QStringLiteral("% Perc."), Qt::AlignRight);
    t.addLabel({360, y, 100, 11}, QStringLiteral("Valor"), Qt::AlignRight);
    y += 12;
    y = linhaValor(t, y, QStringLiteral("Total Matéria - Prima"), std::nullopt, v.totalMateriaPrima);
    y = linhaValor(t, y, QStringLiteral("( + ) Valor Frete"), v.percentualFrete, v.totalFrete);
    y = linhaValor(t, y, QStringLiteral("( -  ) Valor Crédito Icms"), v.percentualCreditoIcms, v.totalCreditoIcms);
    y = linhaValor(t, y, QStringLiteral("( = ) SubTotal"), parte(v.totalComposicao), v.totalComposicao);
    y = linhaValor(t, y, QStringLiteral("( + ) Despesas Fixas"), std::nullopt, std::nullopt);
    for (const custos::LinhaFixa& f : p.fixos) {
        t.addLabel({10, y, 250, 11}, f.descricao + QStringLiteral("      ==>"));
        t.addLabel({270, y, 80, 11}, os::formatNumber(f.percentual, 2), Qt::AlignRight);
        t.addLabel({360, y, 100, 11}, os::formatNumber(f.valorUnitario, 2), Qt::AlignRight);
        y += 12;
    }
    y = linhaValor(t, y, QStringLiteral("( = ) SubTotal"), v.percentualDespesaFixa, v.totalDespesaFixa);
    t.addLabel({0, y, 260, 11}, QStringLiteral("( + ) Custos sobre as Vendas"));
    y += 12;
    t.height = y;

    resumo.dados.setFieldNames({QStringLiteral("DESCRICAO"), QStringLiteral("PERCENTUAL"), QStringLiteral("VALOR")});
    resumo.dados.clear();
    for (const custos::LinhaVariavel& c : p.variaveis)
        resumo.dados.addRow({c.descricao, c.percentual, c.valor});
    l.detail.height = 12;
    l.detail.addField({10, 0, 250, 11}, QStringLiteral("DESCRICAO"));
    l.detail.addField({270, 0, 80, 11}, QStringLiteral("PERCENTUAL"), QStringLiteral(",0.00"), Qt::AlignRight);
    l.detail.addField({360, 0, 100, 11}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);

    report::Band& s = l.summary;
    y = 2;
    y = linhaValor(s, y, QStringLiteral("( = ) SubTotal"), parte(v.totalDespesaVariavel), v.totalDespesaVariavel);
    y = linhaValor(s, y, QStringLiteral("( = ) CDV"), v.percentualDespesaVariavel, std::nullopt, 4);
    y = linhaValor(s, y, QStringLiteral("Lucro"), v.percentualLucro, v.valorLucro);
    y = linhaValor(s, y, QStringLiteral("Preço Venda"), std::nullopt, preco);
    y = linhaValor(s, y, QStringLiteral("Markup"), std::nullopt, v.markup);
    s.height = y;
    l.printIfEmpty = true;
    resumo.relatorio.setDataSource(&resumo.dados);

    auto& m = materiais.relatorio.layout();
    cabecalhoPlanilha(m, p);
    materiais.dados.setFieldNames({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"),
                                   QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"), QStringLiteral("TOTAL"),
                                   QStringLiteral("PERCENTUAL")});
    materiais.dados.clear();
    for (const custos::LinhaMaterial& c : p.materiais)
        materiais.dados.addRow({db::codeOrNull(c.materiaPrima), c.descricao, c.unidade,
                                c.quantidade, c.valor, c.total, c.percentualCusto});
    colunas(m, {{"Código", "CODIGO", 0, 45, ",0"},
                {"Descrição da Matéria - Prima", "DESCRICAO", 48, 220, nullptr},
                {"UN", "UNIDADE", 270, 25, nullptr},
                {"Quantidade", "QUANTIDADE", 297, 60, ",0.000"},
                {"Valor", "VALOR", 359, 55, ",0.000"},
                {"Total", "TOTAL", 416, 60, ",0.000"},
                {"% Perc.", "PERCENTUAL", 478, 50, ",0.000"}});
    m.summary.height = 14;
    m.summary.addLabel({150, 2, 140, 11}, QStringLiteral("T.O.T.A.L...:"));
    m.summary.addTotal({297, 2, 60, 11}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"));
    m.summary.addTotal({416, 2, 60, 11}, report::TotalKind::Sum, QStringLiteral("TOTAL"), QStringLiteral(",0.000"));
    materiais.relatorio.setDataSource(&materiais.dados);
}
