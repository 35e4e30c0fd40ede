/*
 * Lists the sales orders still to be billed, one line per order and product group, and closes each
 * forecast month by setting what is pending against what was billed in that month. The constructor
 * builds the filters and a single layout; a run then writes the query from the ticked filters, and
 * carregarDados walks its rows to learn which months are needed. lerFaturados fills faturados_
 * with the billed amounts, keyed by year * 100 + month, and the month footer reads them while
 * printing. The billed amounts must therefore be loaded after the main query has run and before
 * the layout is printed.
 */
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente.h"

#include "invoice/nota_faturada.h"
#include "platform/os/numbers.h"
#include "sales/pendencia_item_pedido.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

Tfrmrel_mapa_pedido_venda_pendente::Tfrmrel_mapa_pedido_venda_pendente(QWidget* pai)
    : TRelatorioPedidosBase(QStringLiteral("frmrel_mapa_pedido_venda_pendente"),
                            QStringLiteral("Mapa dos Pedidos de Venda Pendentes..."), pai)
{
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro:  "));
    cbfiltrar_empresa = adicionarCaixa(QStringLiteral("cbfiltrar_empresa"), QStringLiteral("Empresa"), true);
    // A company that is not registered empties the field.
    edtempresa = adicionarEmpresa(QString());
    // The function given here puts the current company's code in the field and then looks it up,
    // so the name shown belongs to that code.
    filtroDaCaixa(cbfiltrar_empresa, ControlesCampoPedidos(edtempresa), [this] {
        edtempresa->definir(QString::number(EmpresaAtual), edtempresa->nome->text());
        edtempresa->buscar(EmpresaAtual);
    });
    // Unticking empties both code and name, so the screen does not show a company that the report
    // no longer filters by.
    connect(cbfiltrar_empresa, &QCheckBox::toggled, this, [this](bool marcada) {
        if (!marcada)
            edtempresa->definir(QString(), QString());
    });

    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data"), false);
    // The position in this list is what the query tests: index 1 filters by forecast date and any
    // other by issue date. Reordering the entries changes the filter.
    cbfiltro_data = adicionarCombo(QStringLiteral("cbfiltro_data"), QStringLiteral("Data"),
                                   {QStringLiteral("Emissão"), QStringLiteral("Previsão")}, 0);
    periodo = adicionarPeriodoDosMapas();
    filtroDaCaixa(cbfiltrar_data, {cbfiltro_data, RotuloDoCampoPedidos(cbfiltro_data), periodo.inicial->edit,
                                   periodo.inicial->rotulo, periodo.final->edit, periodo.final->rotulo});
    // Either way the combo returns to "Emissão" and the dates are emptied.
    const auto limparDatas = [this] {
        cbfiltro_data->setCurrentIndex(0);
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    };
    connect(cbfiltrar_data, &QCheckBox::toggled, this, limparDatas);
    adicionarPadrao(limparDatas);

    cbfiltrar_status = adicionarCaixa(QStringLiteral("cbfiltrar_status"), QStringLiteral("Status"), true);
    // The texts are compared with P.STATUS as they are written here, so rewording an entry also
    // changes what the query looks for.
    cbfiltro_status = adicionarCombo(QStringLiteral("cbfiltro_status"), QStringLiteral("Status"),
                                     {QStringLiteral("Pendente"), QStringLiteral("Liberado"),
                                      QStringLiteral("Programado"), QStringLiteral("Vendido"),
                                      QStringLiteral("Cancelado")},
                                     0);
    filtroDaCaixa(cbfiltrar_status, {cbfiltro_status, RotuloDoCampoPedidos(cbfiltro_status)});
    // Ticking and unticking both return the combo to its first entry, so a status chosen earlier
    // does not come back when the filter is switched on again.
    connect(cbfiltrar_status, &QCheckBox::toggled, this, [this] { cbfiltro_status->setCurrentIndex(0); });

    adicionarSecao(QStringLiteral("gblistar"), QStringLiteral(" Listar:  "));
    cbvalores = adicionarCaixa(QStringLiteral("cbvalores"), QStringLiteral("Mostrar Valores"), true);
    adicionarSecao(QStringLiteral("gbordem"), QStringLiteral(" Ordem:  "));
    // "Limpar" keeps the order as the user left it.
    cbordem_previsao_entrega =
        adicionarCaixaMantida(QStringLiteral("cbordem_previsao_entrega"), QStringLiteral("Previsão de Entrega"));
    adicionarPadrao([this] {
        edtempresa->edit->setFocus();
        edtempresa->edit->selectAll();
    });

    definirTextoNoDestino(false);
    // Only a graphic layout is added, and montarLayout places everything in pixels, with no
    // positions in characters for a text one.
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    definirAposSaida(AposSaida::FecharVisualizacoes);
    // The defaults decide which fields show: applied now, the screen has its
    // final size before it is shown.
    definirPadroesNaCriacao(true);
    concluirMontagem();
    adjustSize();
}

QString Tfrmrel_mapa_pedido_venda_pendente::montarTitulo()
{
    return QStringLiteral("Mapa dos Pedidos de Venda (Pendentes)...");
}

// Rows are grouped down to the product group's description, so an order with items of two groups
// gives two lines. ROW_NUMBER restarts for each company and order and numbers its lines by that
// description: with a freight of 50, the first line carries 50 and the second null, and the sum
// stays 50. The company stays in the grouping because, without the company filter, two companies
// may have orders of the same number.
void Tfrmrel_mapa_pedido_venda_pendente::montarConsulta(SqlRelatorio& sql)
{
    using namespace sql_pendencia_item;
    // The freight belongs to the order: it goes on the order's first line only,
    // so that the month and general sums count it once.
    sql << QStringLiteral("SELECT EXTRACT(YEAR FROM P.PREVISAO_ENTREGA) ANO, EXTRACT(MONTH FROM P.PREVISAO_ENTREGA) MES, "
                          "EXTRACT(YEAR FROM P.EMISSAO) ANO_EMISSAO, EXTRACT(MONTH FROM P.EMISSAO) MES_EMISSAO, "
                          "P.EMPRESA P_EMPRESA, P.NUMERO P_NUMERO, P.EMISSAO P_EMISSAO, P.CLIENTE P_CLIENTE, "
                          "C.NOME C_NOME, P.NUMERO_PEDIDO P_NUMERO_PEDIDO,")
        << QStringLiteral("SUM(%1) I_QUANTIDADE, SUM(%2) I_TOTAL,").arg(QuantidadePendente, ValorPendente)
        << QStringLiteral("P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, G.DESCRICAO G_DESCRICAO, "
                          "IIF(ROW_NUMBER() OVER (PARTITION BY P.EMPRESA, P.NUMERO ORDER BY G.DESCRICAO) = 1, "
                          "P.VALOR_FRETE, NULL) P_VALOR_FRETE")
        << QStringLiteral("FROM PEDIDO_VENDA P")
        << QStringLiteral("LEFT OUTER JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO")
        << QStringLiteral("LEFT OUTER JOIN GRUPO_PRODUTO G ON G.EMPRESA = PR.EMPRESA AND G.CADASTRO = PR.GRUPO")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE")
        << QStringLiteral("WHERE ") + NaoFaturado;
    using C = CondicaoRelatorio;
    // Each option pairs a checkbox with a function that builds its conditions, so the fields are
    // read when the function is called and not when the list is made.
    QList<OpcaoFiltroRelatorio> o;
    o.append({cbfiltrar_empresa, [this] { return QList<C>{C::igual(QStringLiteral("P.EMPRESA"), edtempresa->valor())}; },
              {}, {}});
    o.append({cbfiltrar_status,
              [this] { return QList<C>{C::igual(QStringLiteral("P.STATUS"), cbfiltro_status->currentText())}; }, {}, {}});
    o.append({cbfiltrar_data,
              [this] {
                  // An empty end of the period is handed over as a null date.
                  return CondicoesDias(cbfiltro_data->currentIndex() == 1 ? QStringLiteral("P.PREVISAO_ENTREGA")
                                                                           : QStringLiteral("P.EMISSAO"),
                                       periodo.inicial->data().value_or(QDate()), periodo.final->data().value_or(QDate()));
              },
              {}, {}});
    AplicarOpcoesFiltro(o, sql, true);
    // P.QUANTIDADE is not selected, but both sort orders use it, so it has to be in the grouping.
    // The numbers 1 to 4 are the year and month columns at the head of the SELECT; a column
    // inserted before them would shift the grouping and the sorting.
    sql << QStringLiteral("GROUP BY 1, 2, 3, 4, P.EMPRESA, P.NUMERO, P.EMISSAO, P.CLIENTE, C.NOME, P.QUANTIDADE, "
                          "P.PREVISAO_ENTREGA, P.VALOR_FRETE, P.NUMERO_PEDIDO, G.DESCRICAO");
    // Either order keeps the rows of a forecast month together, as the month group of the layout
    // requires. They differ inside the month: take order A, issued in January for 20 March, and
    // order B, issued in February for 10 March. With the box ticked B comes first, by forecast
    // day; otherwise A does, by month of issue.
    if (cbordem_previsao_entrega->isChecked())
        sql << QStringLiteral("ORDER BY P.PREVISAO_ENTREGA, 1, 2, 3, 4, C.NOME, P.CLIENTE, P.EMPRESA, P.NUMERO, "
                              "P.EMISSAO, P.QUANTIDADE, P.VALOR_FRETE, P.NUMERO_PEDIDO, G.DESCRICAO");
    else
        sql << QStringLiteral("ORDER BY 1, 2, 3, 4, P.PREVISAO_ENTREGA, C.NOME, P.CLIENTE, P.EMPRESA, P.NUMERO, "
                              "P.EMISSAO, P.QUANTIDADE, P.VALOR_FRETE, P.NUMERO_PEDIDO, G.DESCRICAO");
}

// Runs on the rows already fetched. With none it reports that there is nothing to print and skips
// the billed amounts, which depend on the months found in those rows.
bool Tfrmrel_mapa_pedido_venda_pendente::carregarDados()
{
    if (query1->isEmpty())
        return false;
    lerFaturados();
    return true;
}

// What was billed in the months the report shows: one grouped query for the
// invoices and one for the internal control documents, over the months from
// the first to the last forecast month of the rows.
void Tfrmrel_mapa_pedido_venda_pendente::lerFaturados()
{
    // The map belongs to the form and outlives a run, so the months of the previous one are
    // dropped first.
    faturados_.clear();
    int primeiro = 0, ultimo = 0;
    for (query1->first(); !query1->eof(); query1->next()) {
        // An order without a forecast date has no month and must not widen the range.
        if (query1->field(QStringLiteral("ANO")).isNull())
            continue;
        // March 2024 becomes 202403. Such numbers sort in calendar order, so the smallest and the
        // largest give the first and last month; 0 in primeiro means that none was found yet.
        const int mes = query1->field(QStringLiteral("ANO")).asInt() * 100 + query1->field(QStringLiteral("MES")).asInt();
        primeiro = primeiro == 0 ? mes : std::min(primeiro, mes);
        ultimo = std::max(ultimo, mes);
    }
    // The scan above leaves the cursor at the end, so it goes back to the first row for the
    // printing that follows. This comes before the early return so that it also happens when no
    // row has a forecast.
    query1->first();
    if (primeiro == 0)
        return;
    const QDateTime inicio(QDate(primeiro / 100, primeiro % 100, 1), QTime(0, 0));
    // The end is the first day of the following month and is excluded: for 202412 it is 1 January
    // 2025, so documents issued at any time on 31 December still count. Whole months are read even
    // if the date filter covers only some days of them.
    const QDateTime fim(QDate(ultimo / 100, ultimo % 100, 1).addMonths(1), QTime(0, 0));
    const bool porEmpresa = cbfiltrar_empresa->isChecked();
    // Both queries take the company condition only when the filter is ticked, and the parameter is
    // bound under the same test, since it does not exist in the text otherwise. The status filter
    // has no part in the billed amounts.
    const QString empresa = porEmpresa ? QStringLiteral(" AND N.EMPRESA = :EMPRESA") : QString();
    db::Query notas(*trgeral, QStringLiteral("SELECT EXTRACT(YEAR FROM N.EMISSAO), EXTRACT(MONTH FROM N.EMISSAO), "
                                             "SUM(N.QUANTIDADE), SUM(N.TOTAL) FROM NOTA N "
                                             "LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = N.EMPRESA "
                                             "AND NA.CADASTRO = N.NATUREZA_OPERACAO "
                                             "WHERE N.EMISSAO >= :INICIO AND N.EMISSAO < :FIM AND ")
                                  + CondicaoSqlNotaFaturada(true) + empresa + QStringLiteral(" GROUP BY 1, 2"));
    notas.setDateTime(QStringLiteral("INICIO"), inicio);
    notas.setDateTime(QStringLiteral("FIM"), fim);
    if (porEmpresa)
        notas.setInt(QStringLiteral("EMPRESA"), edtempresa->valor());
    notas.open();
    for (notas.first(); !notas.eof(); notas.next()) {
        // Indexing the map creates the month's entry, under the same year * 100 + month key as
        // above. A month whose sum is negative is kept as zero, so it does not reduce the month's
        // total in the footer.
        FaturadoMes& f = faturados_[notas.field(0).asInt() * 100 + notas.field(1).asInt()];
        f.quantidade = std::max(0.0, notas.field(2).asDouble());
        f.totalNota = std::max(0.0, notas.field(3).asDouble());
    }
    db::Query controles(*trgeral,
                        QStringLiteral("SELECT EXTRACT(YEAR FROM CI.EMISSAO), EXTRACT(MONTH FROM CI.EMISSAO), "
                                       "SUM(CI.TOTAL) FROM CONTROLE_INTERNO CI "
                                       "WHERE CI.EMISSAO >= :INICIO AND CI.EMISSAO < :FIM")
                            + (porEmpresa ? QStringLiteral(" AND CI.EMPRESA = :EMPRESA") : QString())
                            + QStringLiteral(" GROUP BY 1, 2"));
    controles.setDateTime(QStringLiteral("INICIO"), inicio);
    controles.setDateTime(QStringLiteral("FIM"), fim);
    if (porEmpresa)
        controles.setInt(QStringLiteral("EMPRESA"), edtempresa->valor());
    controles.open();
    // Adds to the entry the invoices may have made for the month, or creates one if there were
    // only control documents. Only a value is read here; the quantity billed comes from the
    // invoices alone.
    for (controles.first(); !controles.eof(); controles.next())
        faturados_[controles.field(0).asInt() * 100 + controles.field(1).asInt()].totalControleInterno =
            std::max(0.0, controles.field(2).asDouble());
}

// Runs once, from the constructor, while the functions handed to the bands run later, during
// printing. They must capture by value or through the form, never by reference to a local of this
// method.
void Tfrmrel_mapa_pedido_venda_pendente::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    // Reads the checkbox when the report is printed, so one layout serves with and without values
    // and need not be rebuilt when the user changes it.
    const auto valores = [this](const report::Context&) { return cbvalores->isChecked(); };
    const double h = px(12);
    const struct {
        const char* titulo;
        const char* titulo2;
        const char* campo;
        double x, w;
        Qt::Alignment a;
        const char* mascara;
        bool valor;
    } colunas[] = {{"Pedido", "", "P_NUMERO", 0, 45, Qt::AlignRight, "", false},
                   {"O.Compra", "", "P_NUMERO_PEDIDO", 50, 75, Qt::AlignLeft, "", false},
                   {"Emissão", "", "P_EMISSAO", 128, 58, Qt::AlignLeft, "dd/mm/yyyy", false},
                   {"Prev. Entr.", "", "P_PREVISAO_ENTREGA", 188, 58, Qt::AlignLeft, "dd/mm/yyyy", false},
                   {"Nome do Cliente", "", "C_NOME", 250, 180, Qt::AlignLeft, "", false},
                   {"Grupo", "", "G_DESCRICAO", 434, 100, Qt::AlignLeft, "", false},
                   {"Qtde", "", "I_QUANTIDADE", 536, 70, Qt::AlignRight, ",0.000", false},
                   {"Total", "Produtos", "I_TOTAL", 608, 70, Qt::AlignRight, ",0.00", true},
                   {"Valor", "Frete", "P_VALOR_FRETE", 680, 50, Qt::AlignRight, ",0.00", true}};
    l.columnHeader.height = 2 * h + px(3);
    l.detail.height = h + px(2);
    // A line's pending value in cents, as printed: the month and general sums add up the lines.
    const report::ValueFunction totalLinha = [](const report::Context& c) {
        // Two lines of 10.004 print as 10.00 each and add up to 20.00; summing the raw values
        // would give 20.008 and print 20.01, which does not match the lines above it.
        return QVariant(os::roundMoney(c.number(QStringLiteral("I_TOTAL"))));
    };
    for (const auto& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.w), h};
        auto& t = l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.a).setBold();
        // The line total goes through the rounding function; the other columns print their field
        // directly. The names are compared as text, since campo is a plain character pointer.
        auto& d = QLatin1String(c.campo) == QLatin1String("I_TOTAL")
                      ? l.detail.addComputed(r, totalLinha, QString::fromLatin1(c.mascara), c.a)
                      : l.detail.addField(r, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.a);
        // Value columns have a second title line, and their titles and figures share the same
        // condition, so they appear or disappear together.
        if (c.valor) {
            t.setPrintWhen(valores);
            d.setPrintWhen(valores);
            l.columnHeader.addLabel(r.translated(0, h), QString::fromUtf8(c.titulo2), c.a).setBold().setPrintWhen(valores);
        }
    }
    l.columnHeader.addLine(2 * h + px(1));
    l.detail.addLine(h + px(1), 0, -1, 0.25);

    // One group per forecast month; no header.
    auto& mes = l.addGroup(QStringLiteral("mes"), QStringList{QStringLiteral("ANO"), QStringLiteral("MES")});
    auto& f = mes.footer;
    // Holds three lines of text between two rules: pending, billed and the sum of both.
    f.height = 3 * h + px(8);
    f.addLine(px(1), 0, -1, 1.5);
    const QRectF qtd{px(536), 0, px(70), h}, tot{px(608), 0, px(70), h}, frete{px(680), 0, px(50), h};
    const double y1 = px(4), y2 = y1 + h, y3 = y2 + h;
    // Month 3 of 2024 prints as 03/2024, padded to two digits. Orders without a forecast form a
    // group of their own, whose caption ends without a month.
    f.addComputed({0, y1, px(530), h}, [](const report::Context& c) {
         const QString mesAno = c.value(QStringLiteral("ANO")).isNull()
                                    ? QString()
                                    : QStringLiteral("%1/%2").arg(c.value(QStringLiteral("MES")).toInt(), 2, 10, QLatin1Char('0'))
                                          .arg(c.value(QStringLiteral("ANO")).toInt());
         return QStringLiteral("T.O.T.A.L  P.E.N.D.E.N.T.E   D.O  M.Ê.S ==>  ") + mesAno;
     }).setBold();
    // The name is what the "T.O.T.A.L  D.O  M.Ê.S" line uses to fetch this sum, as it does with
    // total_mes below; renaming one means changing it there too.
    f.addTotal(qtd.translated(0, y1), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"), QStringLiteral(",0.000"))
        .setName(QStringLiteral("qtd_mes")).setBold();
    f.addTotal(tot.translated(0, y1), report::TotalKind::Sum, totalLinha, QStringLiteral(",0.00"))
        .setName(QStringLiteral("total_mes")).setBold().setPrintWhen(valores);
    // The group without a forecast month gets an empty record, because a null year and month would
    // otherwise be looked up as zeros.
    const auto faturado = [this](const report::Context& c) {
        if (c.value(QStringLiteral("ANO")).isNull())
            return FaturadoMes{};
        return faturadoMes(c.value(QStringLiteral("ANO")).toInt(), c.value(QStringLiteral("MES")).toInt());
    };
    f.addLabel({0, y2, px(530), h}, QStringLiteral("F.A.T.U.R.A.D.O  N.O  M.Ê.S ==>")).setBold();
    // The lookup function is copied into each of these fields, since the local one is gone by the
    // time they are printed.
    f.addComputed(qtd.translated(0, y2), [faturado](const report::Context& c) { return faturado(c).quantidade; },
                  QStringLiteral(",0.000"), Qt::AlignRight).setBold();
    f.addComputed(tot.translated(0, y2), [faturado](const report::Context& c) { return faturado(c).valor(); },
                  QStringLiteral(",0.00"), Qt::AlignRight).setBold().setPrintWhen(valores);
    f.addLabel({0, y3, px(530), h}, QStringLiteral("T.O.T.A.L  D.O  M.Ê.S ==>")).setBold();
    // Pending plus billed: 120 still to deliver and 80 billed in the month give 200. The pending
    // part is the named total, so it agrees with the figure printed two lines above.
    f.addComputed(qtd.translated(0, y3),
                  [faturado](const report::Context& c) {
                      return c.total(QStringLiteral("qtd_mes")).toDouble() + faturado(c).quantidade;
                  },
                  QStringLiteral(",0.000"), Qt::AlignRight).setBold();
    f.addComputed(tot.translated(0, y3),
                  [faturado](const report::Context& c) {
                      return c.total(QStringLiteral("total_mes")).toDouble() + faturado(c).valor();
                  },
                  QStringLiteral(",0.00"), Qt::AlignRight).setBold().setPrintWhen(valores);
    // Freight is summed in its own column and is not part of the month's value. The plain sum is
    // right because the query leaves the freight on one line per order.
    f.addTotal(frete.translated(0, y3), report::TotalKind::Sum, QStringLiteral("P_VALOR_FRETE"), QStringLiteral(",0.00"))
        .setBold().setPrintWhen(valores);
    f.addLine(y3 + h + px(2), 0, -1, 1.5);

    auto& s = l.summary;
    s.height = 2 * h + px(4);
    s.addLabel({0, px(2), px(60), h}, QStringLiteral("Registros:")).setBold();
    s.addTotal({px(62), px(2), px(60), h}, report::TotalKind::Count, QString(), QString(), Qt::AlignLeft).setBold();
    const double yg = px(2) + h;
    s.addLabel({0, yg, px(530), h}, QStringLiteral("T.O.T.A.L    P.E.N.D.E.N.T.E     G.E.R.A.L...:")).setBold();
    s.addTotal(qtd.translated(0, yg), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"), QStringLiteral(",0.000"))
        .setBold();
    // Sums the rounded lines again instead of the raw field, so the general total equals the sum
    // of the month totals printed before it.
    s.addTotal(tot.translated(0, yg), report::TotalKind::Sum, totalLinha, QStringLiteral(",0.00"))
        .setBold().setPrintWhen(valores);
    s.addTotal(frete.translated(0, yg), report::TotalKind::Sum, QStringLiteral("P_VALOR_FRETE"), QStringLiteral(",0.00"))
        .setBold().setPrintWhen(valores);
    MontarRodapePadrao(l);
}
