/*
 * Builds the item-level sales order report in seven variants chosen by mutually exclusive grouping
 * boxes. The constructor creates the boxes and registers one layout per variant; a run validates
 * the filters, has montarConsulta write the SQL of the ticked variant and escolherLayout return
 * the layout with the matching name. The two sides share only field aliases: the layouts print and
 * sum whatever the SELECT calls I_QUANTIDADE, TOTAL_FATURADO and so on. The ORDER BY of each
 * variant also has to keep the rows of a group together, because the group breaks depend on it.
 */
#include "reports/sales_orders/urel_pedido_venda_detalhado.h"

#include "sales/pendencia_item_pedido.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// Select list shared by the variants that print one row per item. The amounts still to bill and
// the billed value are SQL expressions taken from sql_pendencia_item and given aliases here; the
// product variant sums the same expressions, so both kinds of row follow one rule. The text ends
// without a FROM, which lets a caller add another column before the joins.
QString selecaoItens()
{
    using namespace sql_pendencia_item;
    return QStringLiteral("SELECT P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, "
                          "P.CLIENTE P_CLIENTE, CL.NOME CL_NOME, PR.GRUPO PR_GRUPO, GP.DESCRICAO GP_DESCRICAO, "
                          "PR.SUBGRUPO PR_SUBGRUPO, SP.DESCRICAO SP_DESCRICAO, I.SEQ I_SEQ, I.PRODUTO I_PRODUTO, "
                          "PR.DESCRICAO PR_DESCRICAO, PR.UNIDADE PR_UNIDADE, I.QUANTIDADE I_QUANTIDADE, I.VALOR I_VALOR, "
                          "I.TOTAL I_TOTAL, I.QUANTIDADE_FATURADA I_QUANTIDADE_FATURADA, ")
           + QuantidadeAFaturar + QStringLiteral(" I_QUANTIDADE_A_FATURAR, ") + ValorFaturado
           + QStringLiteral(" TOTAL_FATURADO, ") + ValorAFaturar + QStringLiteral(" I_TOTAL_A_FATURAR");
}

// Tail of the ORDER BY for the item variants that group rows. It starts without a comma, so the
// text placed before it has to end with one.
const QString restoOrdemItens = QStringLiteral(
    "P.EMISSAO, P.CLIENTE, CL.NOME, I.SEQ, I.PRODUTO, PR.DESCRICAO, PR.UNIDADE, I.QUANTIDADE, I.VALOR, I.TOTAL, "
    "I.QUANTIDADE_FATURADA");

QString descricaoComSeta(const report::Context& c, const QString& campo)
{
    return c.text(campo) + QStringLiteral(" ==>");
}

} // namespace

Tfrmrel_pedido_venda_detalhado::Tfrmrel_pedido_venda_detalhado(QWidget* pai)
    : TRelatorioPedidosBase(QStringLiteral("frmrel_pedido_venda_detalhado"),
                            QStringLiteral("Relatório dos Pedidos de Venda Detalhado"), pai)
{
    filtros = adicionarFiltrosPedidos(true);
    QLabel* agrupar = adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_nenhum = adicionarCaixa(QStringLiteral("cbagrupar_nenhum"), QStringLiteral("Nenhum"), true);
    cbagrupar_numero_pedido =
        adicionarCaixa(QStringLiteral("cbagrupar_numero_pedido"), QStringLiteral("N° do Pedido"), false);
    cbagrupar_grupo_subgrupo_produto = adicionarCaixa(QStringLiteral("cbagrupar_grupo_subgrupo_produto"),
                                                      QStringLiteral("Grupo / Subgrupo / Produto"), false);
    cbagrupar_grupo_subgrupo_pedido = adicionarCaixa(QStringLiteral("cbagrupar_grupo_subgrupo_pedido"),
                                                     QStringLiteral("Grupo / Subgrupo / Nº Pedido"), false);
    cbagrupar_regiao = adicionarCaixa(QStringLiteral("cbagrupar_regiao"), QStringLiteral("Região"), false);
    cbagrupar_cidade = adicionarCaixa(QStringLiteral("cbagrupar_cidade"), QStringLiteral("Cidade"), false);
    cbagrupar_embalado = adicionarCaixa(QStringLiteral("cbagrupar_embalado"), QStringLiteral("Embalado"), false);
    // montarConsulta and escolherLayout test these boxes in different orders, which gives matching
    // results only while at most one of them is ticked. A new grouping box therefore belongs in
    // this list too.
    excluirMutuamente({cbagrupar_nenhum, cbagrupar_numero_pedido, cbagrupar_grupo_subgrupo_produto,
                       cbagrupar_grupo_subgrupo_pedido, cbagrupar_regiao, cbagrupar_cidade, cbagrupar_embalado},
                      false);
    QLabel* ordenar = adicionarOrdemPedidos(cbordenar_numero_pedido, cbordenar_previsao_entrega);
    adicionarPadrao([this] { filtros.datas.first().caixa->setFocus(); });
    formaBotaoFiltrar();
    // Registers the layouts under the names that escolherLayout looks up later; both lists of
    // names have to stay equal.
    montarLayouts();
    concluirMontagem();
    colunaDireita({agrupar, cbagrupar_nenhum, cbagrupar_numero_pedido, cbagrupar_grupo_subgrupo_produto,
                   cbagrupar_grupo_subgrupo_pedido, cbagrupar_regiao, cbagrupar_cidade, cbagrupar_embalado, ordenar,
                   cbordenar_numero_pedido, cbordenar_previsao_entrega});
}

QString Tfrmrel_pedido_venda_detalhado::montarTitulo()
{
    return QStringLiteral("Relatório dos Pedidos de Venda Detalhado");
}

void Tfrmrel_pedido_venda_detalhado::validarFiltros()
{
    filtros.validar();
}

// Each branch writes SELECT and joins, then calls filtro, then adds GROUP BY or ORDER BY. That
// order is what makes the pieces a valid statement, since sql just collects text as it goes.
void Tfrmrel_pedido_venda_detalhado::montarConsulta(SqlRelatorio& sql)
{
    using namespace sql_pendencia_item;
    const bool previsao = cbordenar_previsao_entrega->isChecked();
    // Writes the WHERE clause shared by the five branches and binds the company. It has to be
    // called after the joins, which provide the aliases P and I, and before any GROUP BY. The test
    // on I.SEQ leaves out rows that carry no item, so an order without items is not listed.
    const auto filtro = [this, &sql] {
        sql << QStringLiteral("WHERE P.EMPRESA = :EMPRESA AND I.SEQ IS NOT NULL");
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        AplicarOpcoesFiltro(filtros.opcoes(), sql, true);
    };
    // Group and subgroup descriptions lead the sort, each followed by its code, so two groups with
    // the same description still stay apart instead of mixing their rows.
    if (cbagrupar_grupo_subgrupo_pedido->isChecked()) {
        sql << selecaoItens() << JuncoesItensPedidos();
        filtro();
        sql << QStringLiteral("ORDER BY GP.DESCRICAO, PR.GRUPO, SP.DESCRICAO, PR.SUBGRUPO, ")
                   + (previsao ? QStringLiteral("P.PREVISAO_ENTREGA, P.NUMERO, ") : QStringLiteral("P.NUMERO, P.PREVISAO_ENTREGA, "))
                   + restoOrdemItens;
    } else if (cbagrupar_grupo_subgrupo_produto->isChecked()) {
        // One row per product, with sums under the same aliases the item rows use, so the shared
        // sums and the RESUMO work unchanged. A null billed quantity counts as 0. The
        // three-argument arg() fills %1 with the billed value, %2 with the quantity to bill and %3
        // with the value to bill in one pass, so text already inserted is not searched for markers
        // again.
        sql << QStringLiteral("SELECT PR.GRUPO PR_GRUPO, GP.DESCRICAO GP_DESCRICAO, PR.SUBGRUPO PR_SUBGRUPO, "
                              "SP.DESCRICAO SP_DESCRICAO, I.PRODUTO I_PRODUTO, PR.DESCRICAO PR_DESCRICAO, "
                              "PR.UNIDADE PR_UNIDADE, SUM(I.QUANTIDADE) I_QUANTIDADE, SUM(I.TOTAL) I_TOTAL, "
                              "SUM(COALESCE(I.QUANTIDADE_FATURADA, 0)) I_QUANTIDADE_FATURADA, ")
                   + QStringLiteral("SUM(%1) TOTAL_FATURADO, SUM(%2) I_QUANTIDADE_A_FATURAR, SUM(%3) I_TOTAL_A_FATURAR")
                         .arg(ValorFaturado, QuantidadeAFaturar, ValorAFaturar)
            << JuncoesItensPedidos();
        filtro();
        // The selected columns that are not summed have to be repeated in GROUP BY. The code after
        // the description in the sort keeps products with equal descriptions in a fixed order.
        sql << QStringLiteral("GROUP BY PR.GRUPO, GP.DESCRICAO, PR.SUBGRUPO, SP.DESCRICAO, I.PRODUTO, PR.DESCRICAO, "
                              "PR.UNIDADE")
            << QStringLiteral("ORDER BY GP.DESCRICAO, PR.GRUPO, SP.DESCRICAO, PR.SUBGRUPO, PR.DESCRICAO, I.PRODUTO, "
                              "PR.UNIDADE");
    } else if (cbagrupar_numero_pedido->isChecked() || cbagrupar_embalado->isChecked()) {
        // Both variants list items by order and differ in one column: the packed variant also
        // selects I.EMBALADO and sorts by it first, as its group break needs the equal values side
        // by side.
        const bool embalado = cbagrupar_embalado->isChecked();
        // The + binds tighter than <<, so the extra column joins the select list as one string
        // before the joins are written.
        sql << selecaoItens() + (embalado ? QStringLiteral(", I.EMBALADO EMBALADO") : QString()) << JuncoesItensPedidos();
        filtro();
        // With the forecast order the order number follows it, so that an order is never split.
        sql << QStringLiteral("ORDER BY ") + (embalado ? QStringLiteral("I.EMBALADO, ") : QString())
                   + (previsao ? QStringLiteral("P.PREVISAO_ENTREGA, P.NUMERO, GP.DESCRICAO, PR.GRUPO, SP.DESCRICAO, "
                                                "PR.SUBGRUPO, ")
                               : QStringLiteral("P.NUMERO, GP.DESCRICAO, PR.GRUPO, SP.DESCRICAO, PR.SUBGRUPO, "
                                                "P.PREVISAO_ENTREGA, "))
                   + restoOrdemItens;
    } else if (cbagrupar_regiao->isChecked() || cbagrupar_cidade->isChecked()) {
        // One row per order; the product joins serve the product filters.
        sql << QStringLiteral("SELECT P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, "
                              "P.CLIENTE P_CLIENTE, CL.NOME CL_NOME, P.QUANTIDADE QUANTIDADE, P.TOTAL TOTAL, "
                              "CL.REGIAO REGIAO, R.NOME NOME_REGIAO, CL.CODIGO_CIDADE CODIGO_CIDADE, CL.CIDADE CIDADE")
            << JuncoesItensPedidos()
            << QStringLiteral("LEFT OUTER JOIN REGIAO R ON R.EMPRESA = CL.EMPRESA AND R.CADASTRO = CL.REGIAO");
        // The product filters can refer to item and product columns, so the joins stay although
        // none of those columns is selected.
        filtro();
        // Folds the item rows of an order back into one. An order of total 500 with three items
        // comes out of the joins three times; grouping by its own columns leaves one row, so the
        // totals count 500 and not 1500.
        sql << QStringLiteral("GROUP BY R.NOME, CL.REGIAO, P.NUMERO, CL.CODIGO_CIDADE, CL.CIDADE, P.EMISSAO, "
                              "P.PREVISAO_ENTREGA, P.CLIENTE, CL.NOME, P.QUANTIDADE, P.TOTAL");
        // For the city variant, region code and city go right after the region name, so that the
        // cities of a region follow each other; the region variant sorts its orders directly under
        // the region name.
        const QString cidade = cbagrupar_cidade->isChecked() ? QStringLiteral("CL.REGIAO, CL.CIDADE, ") : QString();
        sql << QStringLiteral("ORDER BY R.NOME, ") + cidade
                   + (previsao ? QStringLiteral("P.PREVISAO_ENTREGA, P.NUMERO, ") : QStringLiteral("P.NUMERO, P.PREVISAO_ENTREGA, "))
                   + QStringLiteral("P.EMISSAO, P.CLIENTE, CL.NOME");
    } else {
        sql << selecaoItens() << JuncoesItensPedidos();
        filtro();
        // I.SEQ comes last, so the items of an order print in their sequence, and P.NUMERO keeps
        // orders with the same forecast date from mixing.
        sql << (previsao ? QStringLiteral("ORDER BY P.PREVISAO_ENTREGA, P.NUMERO, I.SEQ")
                         : QStringLiteral("ORDER BY P.NUMERO, I.SEQ"));
    }
}

LayoutRelatorio* Tfrmrel_pedido_venda_detalhado::escolherLayout()
{
    // Pairs each grouping box with the name of its layout. The first ticked box decides, and
    // \"qr\" is the answer when none of the six is ticked, which covers \"Nenhum\" as well.
    const QList<QPair<QCheckBox*, const char*>> escolhas{
        {cbagrupar_grupo_subgrupo_pedido, "qr_grupo_subgrupo_pedido"},
        {cbagrupar_grupo_subgrupo_produto, "qr_grupo_subgrupo_produto"},
        {cbagrupar_numero_pedido, "qr_numero_pedido"},
        {cbagrupar_regiao, "qr_regiao"},
        {cbagrupar_cidade, "qr_cidade"},
        {cbagrupar_embalado, "qr_embalado"}};
    for (const auto& e : escolhas)
        if (e.first->isChecked())
            return layoutRelatorio(QString::fromLatin1(e.second));
    return layoutRelatorio(QStringLiteral("qr"));
}

// Builds the seven layouts from shared parts: itens gives the item columns, grupoSubgrupo the
// breaks and resumo the closing summary. Three layouts end with the RESUMO, the other four with a
// grand total line.
void Tfrmrel_pedido_venda_detalhado::montarLayouts()
{
    using report::px;
    const Qt::Alignment d = Qt::AlignRight;
    // Number, issue and forecast, as the order listings print them.
    const QList<ColunaPedidos> cabeca = ColunasPedidosRegiao(false, QString()).mid(0, 3);
    // Item columns on top of the three common ones. Each start is the previous start plus width
    // and a gap of 4: the product text at 398 is 250 wide, ends at 648, and the quantity starts at
    // 652. Widening a column means moving the ones after it.
    const auto itens = [&](const QString& mascaraQtd) {
        return cabeca + QList<ColunaPedidos>{
            {QStringLiteral("Nome do Cliente"), {}, QStringLiteral("CL_NOME"), 174, 220, Qt::AlignLeft, {}},
            {QStringLiteral("Descrição do Produto"), {}, QStringLiteral("PR_DESCRICAO"), 398, 250, Qt::AlignLeft, {}},
            {QStringLiteral("Quantidade"), QStringLiteral("Produto"), QStringLiteral("I_QUANTIDADE"), 652, 70, d, mascaraQtd},
            {QStringLiteral("Valor"), {}, QStringLiteral("I_VALOR"), 726, 70, d, QStringLiteral(",0.00")},
            {QStringLiteral("Total"), QStringLiteral("Produto"), QStringLiteral("I_TOTAL"), 800, 80, d, QStringLiteral(",0.00")},
            {QStringLiteral("Quantidade"), QStringLiteral("Faturada"), QStringLiteral("I_QUANTIDADE_FATURADA"), 884, 70, d, mascaraQtd},
            {QStringLiteral("Quantidade"), QStringLiteral("à Faturar"), QStringLiteral("I_QUANTIDADE_A_FATURAR"), 958, 75, d,
             mascaraQtd}};
    };
    // RESUMO: ordered, billed and to bill, in quantity and value. The billed
    // and to-bill figures are each item's, worked out by the query (an item of
    // quantity 0 divides nothing), and summed with the quantity's mask, so a
    // fraction still to bill is printed, not rounded away.
    const auto resumo = [](const LayoutPedidos& lp, const QString& mascaraQtd) {
        report::Band& s = lp.layout->summary;
        const double h = lp.altura;
        // Room for the record count, the title and six lines, plus margins. The lines start at
        // px(3) + 2h and end at px(3) + 8h, the closing rule sits 1 below that, and about 4 stay
        // free. Another line in the table needs another h here.
        s.height = 8 * h + px(8);
        s.addLine(px(1));
        lp.registros(s, px(3));
        s.addLabel({0, px(3) + h, px(100), h}, QStringLiteral("RESUMO")).setBold().setPointSize(10);
        // back() is the RESUMO label only because nothing was added after it. Its font has to be
        // assigned before the underline can be set through it.
        s.elements.back().font = report::defaultFont(10);
        s.elements.back().font->setUnderline(true);
        // TOTAL_FATURADO and I_TOTAL_A_FATURAR have no printed column, so this table is the only
        // place that uses those two aliases; dropping them from a SELECT would break the summary
        // alone. The flag valor chooses the money mask over the quantity mask.
        const struct {
            const char* rotulo;
            const char* campo;
            bool valor;
        } linhas[] = {{"Quantidade dos Produtos ==>", "I_QUANTIDADE", false},
                      {"Total dos Produtos ==>", "I_TOTAL", true},
                      {"Quantidade dos Produtos Faturados ==>", "I_QUANTIDADE_FATURADA", false},
                      {"Total dos Produtos Faturados ==>", "TOTAL_FATURADO", true},
                      {"Quantidade dos Produtos à Faturar ==>", "I_QUANTIDADE_A_FATURAR", false},
                      {"Total dos Produtos à Faturar ==>", "I_TOTAL_A_FATURAR", true}};
        double y = px(3) + 2 * h;
        for (const auto& linha : linhas) {
            // The captions hold accented letters and are read as UTF-8; the field names are plain
            // ASCII.
            s.addLabel({0, y, px(340), h}, QString::fromUtf8(linha.rotulo), Qt::AlignRight).setBold().setPointSize(10);
            s.addTotal({px(346), y, px(120), h}, report::TotalKind::Sum, QString::fromLatin1(linha.campo),
                       linha.valor ? QStringLiteral(",0.00") : mascaraQtd, Qt::AlignRight)
                .setBold()
                .setPointSize(10);
            y += h;
        }
        s.addLine(y + px(1));
    };
    // Breaks by group and, inside it, by subgroup: header with code and description, footer with
    // the description and an arrow. The subgroup key includes the group, so when group 3 ends with
    // subgroup 1 and group 4 begins with subgroup 1, a new subgroup still starts.
    const auto grupoSubgrupo = [](bool linha) {
        return QList<QuebraPedidos>{
            {QStringLiteral("grupo"), {QStringLiteral("PR_GRUPO")},
             [](const report::Context& c) { return c.text(QStringLiteral("PR_GRUPO")) + QStringLiteral("  ") + c.text(QStringLiteral("GP_DESCRICAO")); },
             [](const report::Context& c) { return descricaoComSeta(c, QStringLiteral("GP_DESCRICAO")); }, linha},
            {QStringLiteral("subgrupo"), {QStringLiteral("PR_GRUPO"), QStringLiteral("PR_SUBGRUPO")},
             [](const report::Context& c) { return c.text(QStringLiteral("PR_SUBGRUPO")) + QStringLiteral("  ") + c.text(QStringLiteral("SP_DESCRICAO")); },
             [](const report::Context& c) { return descricaoComSeta(c, QStringLiteral("SP_DESCRICAO")); }, linha}};
    };
    // Fields summed at the foot of each break. The item's I_VALOR is printed in a column but is
    // not summed.
    const QList<SomaPedidos> somasItens{{QStringLiteral("I_QUANTIDADE"), {}},
                                        {QStringLiteral("I_TOTAL"), QStringLiteral(",0.00")},
                                        {QStringLiteral("I_QUANTIDADE_FATURADA"), {}},
                                        {QStringLiteral("I_QUANTIDADE_A_FATURAR"), {}}};

    // "Nenhum".
    resumo(MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr")), true, itens(QString()), {}, {}), QString());

    // "Grupo / Subgrupo / Nº Pedido".
    resumo(MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr_grupo_subgrupo_pedido")), true, itens(QString()),
                               grupoSubgrupo(true), somasItens),
           QStringLiteral(",0.000"));

    // "Grupo / Subgrupo / Produto": one row per product.
    const QList<ColunaPedidos> produtos{
        {QStringLiteral("Produto"), {}, QStringLiteral("I_PRODUTO"), 0, 50, d, {}},
        {QStringLiteral("Descrição do Produto"), {}, QStringLiteral("PR_DESCRICAO"), 56, 320, Qt::AlignLeft, {}},
        {QStringLiteral("Quantidade"), QStringLiteral("Produto"), QStringLiteral("I_QUANTIDADE"), 380, 80, d, {}},
        {QStringLiteral("Total"), QStringLiteral("Produto"), QStringLiteral("I_TOTAL"), 464, 85, d, QStringLiteral(",0.00")},
        {QStringLiteral("Quantidade"), QStringLiteral("Faturada"), QStringLiteral("I_QUANTIDADE_FATURADA"), 553, 80, d, {}},
        {QStringLiteral("Quantidade"), QStringLiteral("à Faturar"), QStringLiteral("I_QUANTIDADE_A_FATURAR"), 637, 80, d, {}}};
    // Reuses the breaks and sums of the previous variant; this works because the aggregated query
    // keeps their aliases, including the group and subgroup ones.
    resumo(MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr_grupo_subgrupo_produto")), false, produtos,
                               grupoSubgrupo(true), somasItens),
           QStringLiteral(",0.000"));

    // "N° do Pedido".
    {
        // The order number is printed in the group header, so its column, the first one, is
        // dropped. The others keep their positions. The break relies on the query keeping the
        // items of an order together in both sort choices.
        QList<ColunaPedidos> colunas = itens(QString());
        colunas.removeFirst();
        auto lp = MontarLayoutPedidos(
            adicionarLayout(QStringLiteral("qr_numero_pedido")), true, colunas,
            {{QStringLiteral("pedido"), {QStringLiteral("P_NUMERO")},
              [](const report::Context& c) { return QStringLiteral("Pedido:  ") + c.text(QStringLiteral("P_NUMERO")); },
              [](const report::Context&) { return QStringLiteral("T.O.T.A.L P.E.D.I.D.O ==>"); }, false}},
            somasItens);
        lp.totalGeral(somasItens);
    }

    // "Região" and "Cidade": one row per order.
    const QList<SomaPedidos> somasPedidos{{QStringLiteral("QUANTIDADE"), {}}, {QStringLiteral("TOTAL"), QStringLiteral(",0.00")}};
    // The amount is called TOTAL here, as the region and city SELECT names it, and not I_TOTAL as
    // in the item rows. Each row is a whole order, so these sums add orders, not items.
    MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr_regiao")), false, ColunasPedidosRegiao(true, QStringLiteral("TOTAL")),
                        QuebrasRegiaoCidadePedidos(false), somasPedidos)
        .totalGeral(somasPedidos);
    MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr_cidade")), false, ColunasPedidosRegiao(false, QStringLiteral("TOTAL")),
                        QuebrasRegiaoCidadePedidos(true), somasPedidos)
        .totalGeral(somasPedidos);

    // "Embalado".
    {
        // A column set of its own, without dates or billing figures, which leaves more width for
        // customer and product. The EMBALADO field used by the break is not a column and is
        // selected only for this variant.
        const QList<ColunaPedidos> colunas{
            {QStringLiteral("N° Pedido"), {}, QStringLiteral("P_NUMERO"), 0, 50, Qt::AlignLeft, {}},
            {QStringLiteral("Nome do Cliente"), {}, QStringLiteral("CL_NOME"), 54, 260, Qt::AlignLeft, {}},
            {QStringLiteral("Descrição do Produto"), {}, QStringLiteral("PR_DESCRICAO"), 318, 380, Qt::AlignLeft, {}},
            {QStringLiteral("Quantidade"), QStringLiteral("Produto"), QStringLiteral("I_QUANTIDADE"), 702, 80, d, {}},
            {QStringLiteral("Valor"), {}, QStringLiteral("I_VALOR"), 786, 80, d, QStringLiteral(",0.00")},
            {QStringLiteral("Total"), QStringLiteral("Produto"), QStringLiteral("I_TOTAL"), 870, 90, d, QStringLiteral(",0.00")}};
        const QList<SomaPedidos> somas{{QStringLiteral("I_QUANTIDADE"), {}}, {QStringLiteral("I_TOTAL"), QStringLiteral(",0.00")}};
        auto lp = MontarLayoutPedidos(
            adicionarLayout(QStringLiteral("qr_embalado")), true, colunas,
            {{QStringLiteral("embalado"), {QStringLiteral("EMBALADO")},
              [](const report::Context& c) { return QStringLiteral("Embalado:  ") + c.text(QStringLiteral("EMBALADO")); },
              [](const report::Context&) { return QStringLiteral("T.O.T.A.L E.M.B.A.L.A.G.E.N.S ==>"); }, false}},
            somas);
        lp.totalGeral(somas);
    }
}
