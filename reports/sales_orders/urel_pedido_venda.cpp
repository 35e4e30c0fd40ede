/*
 * Builds the sales order report, either as a plain listing or broken down by region or by city.
 * The constructor creates the filter and option boxes and registers three layouts once; each run
 * then validates the filters, builds one SQL statement and picks the layout that matches the
 * ticked grouping. Query and layout are tied together only by column aliases such as P_TOTAL and
 * by testing the groupings in the same order, region before city, so a change to one side has to
 * be made on the other.
 */
#include "reports/sales_orders/urel_pedido_venda.h"

#include "services/globais.h"

#include <QCheckBox>
#include <QLabel>

Tfrmrel_pedido_venda::Tfrmrel_pedido_venda(QWidget* pai)
    : TRelatorioPedidosBase(QStringLiteral("frmrel_pedido_venda"),
                            QStringLiteral("Relatório dos Pedidos de Venda Detalhado"), pai)
{
    filtros = adicionarFiltrosPedidos(false);
    QLabel* listar = adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar "));
    chklistar_motivo_cancelamento = adicionarCaixaMantida(QStringLiteral("chklistar_motivo_cancelamento"),
                                                          QStringLiteral("Listar Motivo do Cancelamento"));
    QLabel* agrupar = adicionarSecao(QStringLiteral("gbagrupar"), QStringLiteral(" Agrupar por "));
    cbagrupar_nenhum = adicionarCaixa(QStringLiteral("cbagrupar_nenhum"), QStringLiteral("Nenhum"), true);
    cbagrupar_numero_pedido =
        adicionarCaixa(QStringLiteral("cbagrupar_numero_pedido"), QStringLiteral("N° do Pedido"), false);
    cbagrupar_cidade = adicionarCaixa(QStringLiteral("cbagrupar_cidade"), QStringLiteral("Cidade"), false);
    cbagrupar_regiao = adicionarCaixa(QStringLiteral("cbagrupar_regiao"), QStringLiteral("Região"), false);
    // "N° do Pedido" stands apart: the plain listing is already one line per order.
    excluirMutuamente({cbagrupar_nenhum, cbagrupar_cidade, cbagrupar_regiao}, false);
    // The region grouping shows with the region filter; hiding it keeps its tick.
    cbagrupar_regiao->setVisible(false);
    connect(filtros.cbfiltrar_regiao, &QCheckBox::toggled, cbagrupar_regiao, &QWidget::setVisible);
    QLabel* ordenar = adicionarOrdemPedidos(cbordenar_numero_pedido, cbordenar_previsao_entrega);
    // The lambda runs later, when the defaults are applied, and first() needs at least one date
    // filter in the list, so filtros has to be filled before that.
    adicionarPadrao([this] { filtros.datas.first().caixa->setFocus(); });
    formaBotaoFiltrar();
    definirSemDadosEmCaixaSimples(true);
    // The layouts are registered here once, before the form is concluded; choices that can change
    // between runs are therefore read from the boxes inside the print conditions, not at this
    // point.
    montarLayouts();
    concluirMontagem();
    colunaDireita({listar, chklistar_motivo_cancelamento, agrupar, cbagrupar_nenhum, cbagrupar_numero_pedido,
                   cbagrupar_cidade, cbagrupar_regiao, ordenar, cbordenar_numero_pedido, cbordenar_previsao_entrega});
}

QString Tfrmrel_pedido_venda::montarTitulo()
{
    return QStringLiteral("Relatório dos Pedidos de Venda Detalhado");
}

void Tfrmrel_pedido_venda::validarFiltros()
{
    filtros.validar();
}

// Region wins over city, and with neither ticked the plain listing is queried. Only the plain
// SELECT brings status and cancellation reason, and only the grouped one brings quantity, region
// and city, so each layout can print just the fields of its own branch.
void Tfrmrel_pedido_venda::montarConsulta(SqlRelatorio& sql)
{
    const bool previsao = cbordenar_previsao_entrega->isChecked();
    const bool regiao = cbagrupar_regiao->isChecked();
    const bool cidade = !regiao && cbagrupar_cidade->isChecked();
    if (regiao || cidade)
        sql << QStringLiteral("SELECT P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, "
                              "P.CLIENTE P_CLIENTE, CL.NOME CL_NOME, P.QUANTIDADE QUANTIDADE, P.TOTAL P_TOTAL, "
                              "CL.REGIAO REGIAO, R.NOME NOME_REGIAO, CL.CODIGO_CIDADE CODIGO_CIDADE, CL.CIDADE CIDADE")
            << QStringLiteral("FROM PEDIDO_VENDA P")
            << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE")
            << QStringLiteral("LEFT OUTER JOIN REGIAO R ON R.EMPRESA = CL.EMPRESA AND R.CADASTRO = CL.REGIAO");
    else
        sql << QStringLiteral("SELECT P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, "
                              "P.CLIENTE P_CLIENTE, CL.NOME CL_NOME, P.TOTAL P_TOTAL, P.STATUS P_STATUS, "
                              "P.MOTIVO_CANCELAMENTO P_MOTIVO_CANCELAMENTO")
            << QStringLiteral("FROM PEDIDO_VENDA P")
            << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE");
    sql << QStringLiteral("WHERE P.EMPRESA = :EMPRESA");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    AplicarOpcoesFiltro(filtros.opcoes(), sql, true);
    // The second key settles ties of the first: two orders forecast for the same day come out by
    // number.
    const QString ordem = previsao ? QStringLiteral("P.PREVISAO_ENTREGA, P.NUMERO") : QStringLiteral("P.NUMERO, P.PREVISAO_ENTREGA");
    if (regiao)
        sql << QStringLiteral("ORDER BY R.NOME, ") + ordem + QStringLiteral(", P.EMISSAO, P.CLIENTE, CL.NOME");
    else if (cidade)
        sql << QStringLiteral("ORDER BY R.NOME, CL.REGIAO, CL.CIDADE, ") + ordem
                   + QStringLiteral(", P.EMISSAO, P.CLIENTE, CL.NOME");
    else
        sql << (previsao ? QStringLiteral("ORDER BY P.PREVISAO_ENTREGA, P.NUMERO") : QStringLiteral("ORDER BY P.NUMERO"));
}

// The tests follow the precedence used in montarConsulta; a different order here could pair a
// layout with a query that lacks its fields.
LayoutRelatorio* Tfrmrel_pedido_venda::escolherLayout()
{
    if (cbagrupar_regiao->isChecked())
        return layoutRelatorio(QStringLiteral("qr_regiao"));
    if (cbagrupar_cidade->isChecked())
        return layoutRelatorio(QStringLiteral("qr_cidade"));
    return layoutRelatorio(QStringLiteral("qr"));
}

void Tfrmrel_pedido_venda::montarLayouts()
{
    using report::px;
    // Takes the first three columns of the region listing and adds its own from x 174 on.
    // Positions are worked out by hand: the name starts at 224 and is 300 wide, so it ends at 524
    // and the status starts at 528.
    const QList<ColunaPedidos> colunas =
        ColunasPedidosRegiao(false, QString()).mid(0, 3)
        + QList<ColunaPedidos>{
            {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("P_CLIENTE"), 174, 45, Qt::AlignRight, {}},
            {QStringLiteral("Nome do Cliente"), {}, QStringLiteral("CL_NOME"), 224, 300, Qt::AlignLeft, {}},
            {QStringLiteral("Status"), {}, QStringLiteral("P_STATUS"), 528, 90, Qt::AlignLeft, {}},
            {QStringLiteral("Total"), {}, QStringLiteral("P_TOTAL"), 622, 95, Qt::AlignRight, QStringLiteral(",0.00")}};
    const QList<SomaPedidos> total{{QStringLiteral("P_TOTAL"), QStringLiteral(",0.00")}};
    LayoutPedidos lp = MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr")), false, colunas, {}, {});
    // The cancellation reason on a second line, under the issue date, for a
    // cancelled order that has one, when it is asked for.
    lp.layout->detail.height = lp.altura + px(2);
    // The field has no height of its own, so the band height set before covers only the order's
    // line. The condition is evaluated for each row and reads the box at that moment; a reason
    // made only of spaces counts as none.
    lp.layout->detail
        .addField({px(50), lp.altura, px(560), 0}, QStringLiteral("P_MOTIVO_CANCELAMENTO"))
        .setWordWrap()
        .setPrintWhen([this](const report::Context& c) {
            return chklistar_motivo_cancelamento->isChecked()
                   && c.text(QStringLiteral("P_STATUS")) == QLatin1String("Cancelado")
                   && !c.text(QStringLiteral("P_MOTIVO_CANCELAMENTO")).trimmed().isEmpty();
        });
    lp.totalGeral(total);

    // The same sums serve the breaks and the grand total of both grouped layouts; their field
    // names are aliases of the grouped SELECT.
    const QList<SomaPedidos> somas{{QStringLiteral("QUANTIDADE"), {}}, {QStringLiteral("P_TOTAL"), QStringLiteral(",0.00")}};
    MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr_regiao")), false,
                        ColunasPedidosRegiao(true, QStringLiteral("P_TOTAL")), QuebrasRegiaoCidadePedidos(false, true),
                        somas)
        .totalGeral(somas);
    MontarLayoutPedidos(adicionarLayout(QStringLiteral("qr_cidade")), false,
                        ColunasPedidosRegiao(false, QStringLiteral("P_TOTAL")), QuebrasRegiaoCidadePedidos(true), somas)
        .totalGeral(somas);
}
