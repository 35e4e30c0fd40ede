/*
 * Prints the employees of a range of cost centres, grouped by centre, with the company's general
 * rates in the page header. The base class supplies the range and the layouts, and this class adds
 * the query and the bands. The query's column aliases tie the parts together: the detail columns,
 * the group key and the group footer look their values up by those names.
 */
#include "reports/stock_production/urel_mapa_funcionario_por_centro_custo.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/colunas_producao.h"
#include "services/globais.h"
#include "services/parsis.h"

Tfrmrel_mapa_funcionario_por_centro_custo::Tfrmrel_mapa_funcionario_por_centro_custo(QWidget* pai)
    : TRelatorioCentroCusto(QStringLiteral("frmrel_mapa_funcionario_por_centro_custo"),
                            QStringLiteral("Mapa dos Funcionários por Centro de Custo..."), pai)
{
    // One routine builds the layouts handed to it and picks character or graphic measures by
    // lr.texto, so a change of column has to be made in both sets of positions.
    montarLayouts([this](LayoutRelatorio& lr) { montarLayout(lr); });
}

QString Tfrmrel_mapa_funcionario_por_centro_custo::montarTitulo()
{
    return QStringLiteral("Mapa dos Funcionários por Centro de Custo");
}

void Tfrmrel_mapa_funcionario_por_centro_custo::montarConsulta(SqlRelatorio& sql)
{
    // The left joins keep a cost centre without employees in the report, as one row with empty
    // employee columns. The GROUP BY has no sums to serve: it merges identical rows, and I.SEQ in
    // it keeps two entries of the same employee apart when their SEQ differs.
    sql << QStringLiteral("SELECT C.CADASTRO C_CADASTRO, C.DESCRICAO C_DESCRICAO, C.CUSTO_MEDIO_MAO_OBRA "
                          "C_CUSTO_MEDIO_MAO_OBRA, I.FUNCIONARIO I_FUNCIONARIO, I.CUSTO_HORA_MENSAL I_CUSTO_HORA_MENSAL, "
                          "I.PERCENTUAL_CUSTO_HORA_MENSAL I_PERCENTUAL_CUSTO_HORA_MENSAL, I.SEQ, F.NOME F_NOME, "
                          "F.SALARIO F_SALARIO, F.GRAU_INSALUBRIDADE F_GRAU_INSALUBRIDADE, "
                          "CASE F.ADICIONAL_NOTURNO WHEN '2' THEN 'Sim' ELSE 'Não' END F_ADICIONAL_NOTURNO, "
                          "CASE F.ADICIONAL_INSALUBRIDADE WHEN '2' THEN 'Sim' ELSE 'Não' END F_ADICIONAL_INSALUBRIDADE")
        << QStringLiteral("FROM CENTRO_CUSTO C")
        << QStringLiteral("LEFT OUTER JOIN IT_CENTRO_CUSTO I ON I.EMPRESA = C.EMPRESA AND I.CENTRO_CUSTO = C.CADASTRO")
        << QStringLiteral("LEFT OUTER JOIN FUNCIONARIO F ON F.EMPRESA = C.EMPRESA AND F.CADASTRO = I.FUNCIONARIO")
        << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.CADASTRO BETWEEN :CENTRO_CUSTO_INICIAL AND "
                          ":CENTRO_CUSTO_FINAL")
        << QStringLiteral("GROUP BY C.CADASTRO, C.DESCRICAO, C.CUSTO_MEDIO_MAO_OBRA, I.SEQ, I.FUNCIONARIO, F.NOME, "
                          "I.CUSTO_HORA_MENSAL, I.PERCENTUAL_CUSTO_HORA_MENSAL, F.ADICIONAL_NOTURNO, "
                          "F.ADICIONAL_INSALUBRIDADE, F.GRAU_INSALUBRIDADE, F.SALARIO")
        << QStringLiteral("ORDER BY C.DESCRICAO, C.CADASTRO, C.CUSTO_MEDIO_MAO_OBRA, F.NOME, I.FUNCIONARIO, I.SEQ, "
                          "I.CUSTO_HORA_MENSAL, I.PERCENTUAL_CUSTO_HORA_MENSAL, F.ADICIONAL_NOTURNO, "
                          "F.ADICIONAL_INSALUBRIDADE, F.GRAU_INSALUBRIDADE, F.SALARIO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    parametrosFaixa(sql);
}

void Tfrmrel_mapa_funcionario_por_centro_custo::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    const double linha = t ? 1 : px(14);

    // The company's rates under the title.
    report::Band& h = l.pageHeader;
    // The rates start where the header built so far ends, so this must run after the title is in
    // place. The height is extended further down to make room for them.
    const double y = h.height;
    const struct Taxa {
        const char* rotulo;
        parsis::Coluna coluna;
    } taxas[] = {{"Salário Mínimo ==>", parsis::Coluna::SALARIO_MINIMO},
                 {"Perc. Adic. Noturno ==>", parsis::Coluna::PERCENTUAL_ADICIONAL_NOTURNO},
                 {"Perc. Encargos Sociais ==>", parsis::Coluna::PERCENTUAL_ENCARGOS_SOCIAIS}};
    for (int i = 0; i < 3; ++i) {
        // Three blocks side by side: in text they start at 0, 42 and 84 and fill 28 + 12 = 40
        // characters, in graphics at 0, 240 and 480 and fill 150 + 80 = 230.
        const double x = t ? i * 42.0 : px(i * 240.0);
        h.addLabel(t ? QRectF(x, y, 28, 1) : QRectF(x, y, px(150), linha), QString::fromUtf8(taxas[i].rotulo));
        // Copied out of the array because the lambda below runs when the page is printed, after
        // taxas has gone out of scope.
        const parsis::Coluna coluna = taxas[i].coluna;
        h.addComputed(t ? QRectF(x + 28, y, 12, 1) : QRectF(x + px(150), y, px(80), linha),
                      [coluna](const report::Context&) { return ParsisEmpresaAtual().duplo(coluna); },
                      QStringLiteral(",0.00"), Qt::AlignRight);
    }
    h.height = y + linha + (t ? 0 : px(2));

    const QList<ColunaProducao> colunas{
        {"Código", "I_FUNCIONARIO", 0, 50, 0, 8, Qt::AlignRight, ""},
        {"Nome do Funcionário", "F_NOME", 58, 220, 10, 40, Qt::AlignLeft, ""},
        {"Salário", "F_SALARIO", 282, 70, 51, 12, Qt::AlignRight, ",0.00"},
        {"Adic. Noturno", "F_ADICIONAL_NOTURNO", 358, 70, 65, 13, Qt::AlignHCenter, ""},
        {"Adic. Insalub.", "F_ADICIONAL_INSALUBRIDADE", 432, 70, 79, 14, Qt::AlignHCenter, ""},
        {"Grau Insalub.", "F_GRAU_INSALUBRIDADE", 506, 65, 94, 13, Qt::AlignRight, ",0.00"},
        {"Custo p/ Hora", "I_CUSTO_HORA_MENSAL", 575, 70, 108, 13, Qt::AlignRight, ",0.00"},
        {"Perc.", "I_PERCENTUAL_CUSTO_HORA_MENSAL", 650, 55, 122, 10, Qt::AlignRight, ",0.00"}};
    MontarColunasProducao(l, t, linha, colunas);
    MontarRegraColunasProducao(l, t, linha);

    // Grouped by code and not by description: two centres with the same description are sorted
    // next to each other but still get their own footer.
    report::Group& g = grupoCentro(l, t, QStringLiteral("C_CADASTRO"));
    g.footer.height = t ? 2 : linha + px(6);
    g.footer.addLabel(t ? QRectF(51, 0, 40, 1) : QRectF(px(282), px(3), px(220), linha),
                      QStringLiteral("Custo Médio p/ Hora ==>"));
    // The average is the one stored in the cost centre, not worked out from the rows above. It has
    // the position and width of the hourly cost column, so the two can be compared.
    g.footer.addField(t ? QRectF(108, 0, 13, 1) : QRectF(px(575), px(3), px(70), linha),
                      QStringLiteral("C_CUSTO_MEDIO_MAO_OBRA"), QStringLiteral(",0.00"), Qt::AlignRight);
    l.summary.height = t ? 1 : px(4);
    MontarRegraRelatorio(l, l.summary, 0, t);
}
