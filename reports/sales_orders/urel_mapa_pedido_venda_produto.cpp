/*
 * Sets each product's pending order quantity beside its six-month sales, its monthly average and
 * its stock. The constructor builds the filter controls and the columns once. For a print, the
 * date check box shapes the SQL, and once the rows are in, the number of months for the average is
 * worked out. That number is the state shared between loading and printing: carregarDados() stores
 * it and the average column reads it. The check box has to keep the same state from building the
 * query to loading its result, or sum and divisor would cover different spans.
 */
#include "reports/sales_orders/urel_mapa_pedido_venda_produto.h"

#include "services/globais.h"
#include "services/relogio.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

Tfrmrel_mapa_pedido_venda_produto::Tfrmrel_mapa_pedido_venda_produto(QWidget* pai)
    : TRelatorioPedidosBase(QStringLiteral("frmrel_mapa_pedido_venda_produto"),
                            QStringLiteral("Relatório dos Pedidos de Venda (Produto)"), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_data_emissao =
        adicionarCaixa(QStringLiteral("cbfiltrar_data_emissao"), QStringLiteral("Data da Emissão"), false);
    periodo = adicionarPeriodo(QStringLiteral("Data Inicial"), QStringLiteral("Data Final"),
                               QStringLiteral("edtdata_inicial_emissao"), QStringLiteral("edtdata_final_emissao"));
    periodo.inicial->mensagemInvalida =
        QStringLiteral("Data Inicial da Emissão não Informado ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data Final da Emissão não Informado ou Inválido. Verifique...");
    filtroDaCaixa(cbfiltrar_data_emissao,
                  {periodo.inicial->edit, periodo.inicial->rotulo, periodo.final->edit, periodo.final->rotulo});
    // The callback empties both dates and returns the focus to the check box, but does not itself
    // change whether the box is checked.
    adicionarPadrao([this] {
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
        cbfiltrar_data_emissao->setFocus();
    });
    formaBotaoFiltrar();
    montarLayout(adicionarLayout(QStringLiteral("qr")));
    concluirMontagem();
}

// The result is the first day included, since the query compares it with >=. 15 September 2024
// gives 15 March 2024, and 31 August 2024 gives 29 February 2024.
QDate Tfrmrel_mapa_pedido_venda_produto::InicioSemestre(const QDate& referencia)
{
    // QDate keeps the day, or takes the month's last day when it has fewer.
    return referencia.addMonths(-6);
}

// Turns each date into a running month number, so a change of year needs no special case and the
// days are ignored. 15 November 2023 to 3 February 2024 gives 24290 - 24287 + 1 = 4. A final month
// before the initial one gives zero or less, which the average column checks for.
int Tfrmrel_mapa_pedido_venda_produto::MesesPeriodo(const QDate& inicial, const QDate& final)
{
    return (final.year() * 12 + final.month()) - (inicial.year() * 12 + inicial.month()) + 1;
}

QString Tfrmrel_mapa_pedido_venda_produto::montarTitulo()
{
    return QStringLiteral("Relatório dos Pedidos de Venda Detalhado");
}

// The outer query picks the products that have a pending item, so one sold in the six months but
// with nothing pending is not listed. The two subqueries sum the same product again, tied by
// IP.PRODUTO and free of the status condition. SEQ IS NOT NULL removes the rows that the outer
// joins leave for orders without items.
void Tfrmrel_mapa_pedido_venda_produto::montarConsulta(SqlRelatorio& sql)
{
    const bool datas = cbfiltrar_data_emissao->isChecked();
    // The period's final date is dereferenced only when the box is checked; otherwise the six
    // months end on the date from HojeEstacao().
    const QDate referencia = datas ? *periodo.final->data() : HojeEstacao();
    const QDate inicioSemestre = InicioSemestre(referencia);
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("SEMESTRE_INICIO"), QDateTime(inicioSemestre, QTime(0, 0)));
    // The upper bound is midnight of the next day, compared with <, so an order issued at 17:30 on
    // the reference date still counts.
    sql.parametro(QStringLiteral("SEMESTRE_FIM"), QDateTime(referencia.addDays(1), QTime(0, 0)));
    // The six months and the period count orders of every status; the
    // pending column, pending orders only.
    sql << QStringLiteral("SELECT IP.PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PR.SALDO ESTOQUE, "
                          "SUM(IP.QUANTIDADE) QUANTIDADE_PEDIDO,")
        << QStringLiteral("(SELECT SUM(IPS.QUANTIDADE) FROM PEDIDO_VENDA PS LEFT OUTER JOIN IT_PEDIDO_VENDA IPS "
                          "ON IPS.EMPRESA = PS.EMPRESA AND IPS.NUMERO = PS.NUMERO WHERE PS.EMPRESA = :EMPRESA "
                          "AND IPS.PRODUTO = IP.PRODUTO AND IPS.SEQ IS NOT NULL AND PS.EMISSAO >= :SEMESTRE_INICIO "
                          "AND PS.EMISSAO < :SEMESTRE_FIM) QUANTIDADE_SEMESTRE,")
        << QStringLiteral("(SELECT SUM(IPM.QUANTIDADE) FROM PEDIDO_VENDA PM LEFT OUTER JOIN IT_PEDIDO_VENDA IPM "
                          "ON IPM.EMPRESA = PM.EMPRESA AND IPM.NUMERO = PM.NUMERO WHERE PM.EMPRESA = :EMPRESA "
                          "AND IPM.PRODUTO = IP.PRODUTO AND IPM.SEQ IS NOT NULL")
               + (datas ? QStringLiteral(" AND PM.EMISSAO >= :PERIODO_INICIO AND PM.EMISSAO < :PERIODO_FIM") : QString())
               + QStringLiteral(") QUANTIDADE_MENSAL")
        << QStringLiteral("FROM PEDIDO_VENDA P")
        << QStringLiteral("LEFT OUTER JOIN IT_PEDIDO_VENDA IP ON IP.EMPRESA = P.EMPRESA AND IP.NUMERO = P.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = IP.EMPRESA AND PR.CADASTRO = IP.PRODUTO")
        << QStringLiteral("WHERE P.EMPRESA = :EMPRESA AND IP.SEQ IS NOT NULL AND P.STATUS = 'Pendente'");
    // The period parameters are bound only when the SQL names them. They limit both the monthly
    // subquery and the pending orders: 1 to 31 March runs from 1 March 00:00 up to, but not
    // including, 1 April 00:00.
    if (datas) {
        sql.parametro(QStringLiteral("PERIODO_INICIO"), QDateTime(*periodo.inicial->data(), QTime(0, 0)));
        sql.parametro(QStringLiteral("PERIODO_FIM"), QDateTime(periodo.final->data()->addDays(1), QTime(0, 0)));
        sql << QStringLiteral("  AND P.EMISSAO >= :PERIODO_INICIO AND P.EMISSAO < :PERIODO_FIM");
    }
    // The filter description only: the conditions are above.
    AplicarOpcoesFiltro({{cbfiltrar_data_emissao, {},
                          [this] {
                              return QList<LinhaFiltroRelatorio>{
                                  {QStringLiteral("Emissão ==>"), QStringLiteral(" "),
                                   QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ")
                                       + periodo.final->texto()}};
                          },
                          {}}},
                        sql, true);
    // These are positions in the SELECT list: 5 is QUANTIDADE_SEMESTRE, and 2, the description,
    // breaks ties. A column inserted ahead of them shifts both clauses.
    sql << QStringLiteral("GROUP BY 1, 2, 3") << QStringLiteral("ORDER BY 5 DESC, 2");
}

// The divisor has to cover the same span as QUANTIDADE_MENSAL. With no rows the method returns
// false and leaves meses_ as it was.
bool Tfrmrel_mapa_pedido_venda_produto::carregarDados()
{
    if (query1->isEmpty())
        return false;
    if (cbfiltrar_data_emissao->isChecked()) {
        meses_ = MesesPeriodo(*periodo.inicial->data(), *periodo.final->data());
        return true;
    }
    // The whole history: from the company's first order month to its last.
    db::Query q(*trgeral, QStringLiteral("SELECT MIN(P.EMISSAO), MAX(P.EMISSAO) FROM PEDIDO_VENDA P "
                                         "WHERE P.EMPRESA = :EMPRESA AND EXISTS (SELECT 1 FROM IT_PEDIDO_VENDA IP "
                                         "WHERE IP.EMPRESA = P.EMPRESA AND IP.NUMERO = P.NUMERO)"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    // MIN and MAX without GROUP BY return one row even when no order matches, with nulls in it,
    // hence the fallback to 1. Orders from 10 March 2023 to 2 January 2024 give 11 months.
    meses_ = q.field(0).isNull() ? 1 : MesesPeriodo(q.field(0).asDateTime().date(), q.field(1).asDateTime().date());
    return true;
}

void Tfrmrel_mapa_pedido_venda_produto::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double h = px(12);
    l.columnHeader.height = 2 * h + px(3);
    l.detail.height = h;
    // Adds a heading of one or two lines and returns the rectangle of the first, which the detail
    // fields and the totals reuse, so a column is moved or resized in one place.
    const auto coluna = [&](const QString& t1, const QString& t2, double x, double w, Qt::Alignment a) {
        const QRectF r{px(x), 0, px(w), h};
        l.columnHeader.addLabel(r, t1, a).setBold();
        if (!t2.isEmpty())
            l.columnHeader.addLabel(r.translated(0, h), t2, a).setBold();
        return r;
    };
    const QRectF produto = coluna(QStringLiteral("Produto"), {}, 0, 50, Qt::AlignRight);
    const QRectF descricao = coluna(QStringLiteral("Descrição do Produto"), {}, 56, 330, Qt::AlignLeft);
    const QRectF semestre = coluna(QStringLiteral("M³ Vendas"), QStringLiteral("Semestre"), 390, 80, Qt::AlignRight);
    const QRectF media = coluna(QStringLiteral("Média Mensal"), QStringLiteral("Vendas"), 474, 80, Qt::AlignRight);
    const QRectF pedidos = coluna(QStringLiteral("Pedidos"), {}, 558, 75, Qt::AlignRight);
    const QRectF estoque = coluna(QStringLiteral("Estoque"), {}, 637, 80, Qt::AlignRight);
    l.columnHeader.addLine(2 * h + px(1));
    l.detail.addField(produto, QStringLiteral("PRODUTO"), QString(), Qt::AlignRight);
    l.detail.addField(descricao, QStringLiteral("DESCRICAO_PRODUTO"));
    l.detail.addField(semestre, QStringLiteral("QUANTIDADE_SEMESTRE"), QStringLiteral(",0.00"), Qt::AlignRight);
    // The lambda captures this and reads meses_ when a row is printed, because the layout is built
    // in the constructor, before a period is known. A reversed period leaves the cell empty
    // instead of dividing by zero or a negative count.
    l.detail.addComputed(media,
                         [this](const report::Context& c) -> QVariant {
                             if (meses_ <= 0)
                                 return {};
                             return c.number(QStringLiteral("QUANTIDADE_MENSAL")) / meses_;
                         },
                         QStringLiteral(",0.00"), Qt::AlignRight);
    l.detail.addField(pedidos, QStringLiteral("QUANTIDADE_PEDIDO"), QStringLiteral(",0.00"), Qt::AlignRight);
    l.detail.addField(estoque, QStringLiteral("ESTOQUE"), QStringLiteral(",0.00"), Qt::AlignRight);
    auto& s = l.summary;
    s.height = h + px(4);
    s.addLine(px(1));
    s.addLabel({0, px(3), px(60), h}, QStringLiteral("Registros:")).setBold();
    s.addTotal({px(62), px(3), px(60), h}, report::TotalKind::Count, QString(), QStringLiteral("0"), Qt::AlignLeft)
        .setBold();
    s.addLabel({px(390), px(3), px(160), h}, QStringLiteral("TOTAL ==>"), Qt::AlignRight).setBold();
    // Only the pending quantity and the stock are totalled; both totals reuse their column's
    // rectangle, moved down 3 px to clear the line.
    s.addTotal(pedidos.translated(0, px(3)), report::TotalKind::Sum, QStringLiteral("QUANTIDADE_PEDIDO"),
               QStringLiteral(",0.00")).setBold();
    s.addTotal(estoque.translated(0, px(3)), report::TotalKind::Sum, QStringLiteral("ESTOQUE"), QStringLiteral(",0.00"))
        .setBold();
    MontarRodapePadrao(l, false);
}
