/*
 * Lists the billed invoices of a period and a range of representatives, one row per invoice,
 * either in date order or broken by representative with a percentage in each group footer. The
 * constructor builds both layouts; cbagrupar then picks the title, the ORDER BY and the layout of
 * a run, and these must agree. montarConsulta() binds the filters, and carregarDados() reuses the
 * bound values to work out totalGeral_, the divisor the grouped footer reads while printing, so
 * the base has to be loaded before the report prints.
 */
#include "reports/sales_analysis/urel_mapa_faturamento_vendedor.h"

#include "frames/cadastros.h"
#include "platform/report/format.h"
#include "reports/sales_orders/regras_vendas_representantes.h"
#include "reports/sales_orders/relatorio_representantes.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrmrel_mapa_faturamento_vendedor::Tfrmrel_mapa_faturamento_vendedor(QWidget* pai)
    : TRelatorioNotasBase(QStringLiteral("frmrel_mapa_faturamento_vendedor"),
                          QStringLiteral("Mapa do Faturamento por Representante..."), pai)
{
    edtempresa_b = adicionarEmpresa(QStringLiteral("TODAS EMPRESAS..."));
    periodo = adicionarPeriodoDosMapas();
    representantes = adicionarFaixaRepresentantes(QStringLiteral("cadastro"), QStringLiteral("nome_cadastro"));
    cbagrupar = adicionarCaixa(QStringLiteral("cbagrupar"), QStringLiteral("Agrupar por Representante"), false);
    manterNoLimpar({cbagrupar});
    definirTextoNoDestino(false);
    definirAposSaida(AposSaida::FecharTela);
    // Both layouts are built before any data is loaded, so whatever depends on a run is read later
    // through callbacks. Their names are the keys escolherLayout() looks them up by.
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")), false);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows_agrupado")), true);
    concluirMontagem();
}

void Tfrmrel_mapa_faturamento_vendedor::validarFiltros()
{
    ExigirFaixaRepresentantes(representantes);
}

QString Tfrmrel_mapa_faturamento_vendedor::montarTitulo()
{
    return (cbagrupar->isChecked() ? QStringLiteral("Mapa do Faturamento de ") : QStringLiteral("Mapa dos Faturamento de ")) +
           periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_faturamento_vendedor::montarConsulta(SqlRelatorio& sql)
{
    // The item join multiplies the rows and the GROUP BY folds them back to one per invoice, so a
    // selected column outside SUM must also appear there. The outer joins keep an invoice without
    // items, client or order, and COALESCE makes its sums 0. An item of 100.00 with a
    // DESCONTO_ICMS of 7.00 adds 93.00. When grouped, the order starts with representative and
    // company because the layout breaks on that pair: scattered rows would print one group in
    // pieces.
    sql << QStringLiteral("SELECT N.EMPRESA, N.SERIE, N.NUMERO, N.EMISSAO, N.NUMERO_PEDIDO PEDIDO_VENDA, "
                          "PV.NUMERO_PEDIDO ORDEM_COMPRA,")
        << QStringLiteral("N.CLIENTE, CL.FANTASIA NOME_CLIENTE, SUM(COALESCE(I.QUANTIDADE, 0)) QUANTIDADE,")
        << QStringLiteral("SUM(COALESCE(I.TOTAL, 0) - COALESCE(I.DESCONTO_ICMS, 0)) TOTAL,")
        << QStringLiteral("N.REPRESENTANTE, RV.NOME NOME_REPRESENTANTE")
        << QStringLiteral("FROM NOTA N")
        << QStringLiteral("LEFT OUTER JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = N.EMPRESA "
                          "AND RV.CADASTRO = N.REPRESENTANTE")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = N.EMPRESA AND CL.CADASTRO = N.CLIENTE")
        << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = N.EMPRESA "
                          "AND NA.CADASTRO = N.NATUREZA_OPERACAO")
        << QStringLiteral("LEFT OUTER JOIN PEDIDO_VENDA PV ON PV.EMPRESA = N.EMPRESA AND PV.NUMERO = N.NUMERO_PEDIDO")
        << QStringLiteral("WHERE (N.EMPRESA = :EMPRESA OR :EMPRESA = 0) AND ") +
               CondicaoPeriodoNotas(QStringLiteral("N.EMISSAO"))
        << QStringLiteral("  AND N.REPRESENTANTE BETWEEN :VENDEDOR_INICIAL AND :VENDEDOR_FINAL")
        << QStringLiteral("  AND ") + CondicaoSqlFaturamentoVenda()
        << QStringLiteral("GROUP BY N.REPRESENTANTE, RV.NOME, N.EMPRESA, N.SERIE, N.NUMERO, N.CLIENTE, CL.FANTASIA,")
        << QStringLiteral("N.EMISSAO, N.NUMERO_PEDIDO, PV.NUMERO_PEDIDO")
        << (cbagrupar->isChecked()
                ? QStringLiteral("ORDER BY N.REPRESENTANTE, N.EMPRESA, N.EMISSAO, N.NUMERO, N.SERIE")
                : QStringLiteral("ORDER BY N.EMISSAO, N.NUMERO, N.SERIE, N.EMPRESA"));
    // With 0 the second half of the company condition is true for each row, so all companies are
    // listed.
    sql.parametro(QStringLiteral("EMPRESA"), edtempresa_b->valor());
    BindPeriodoNotas(sql, periodo.inicial->dataValida(), periodo.final->dataValida());
    sql.parametro(QStringLiteral("VENDEDOR_INICIAL"), representantes.inicial->valor());
    sql.parametro(QStringLiteral("VENDEDOR_FINAL"), representantes.final->valor());
}

bool Tfrmrel_mapa_faturamento_vendedor::carregarDados()
{
    // Cleared first, so a failed load leaves no base from the previous run.
    totalGeral_ = 0;
    if (!TRelatorioNotasBase::carregarDados())
        return false;
    // The share base takes the values already bound to the listing query, so both cover the same
    // company, period and representatives.
    const SqlRelatorio consulta = ConsultaAtual();
    // The first sum leaves IT_NOTA out because joining the items would count N.TOTAL once per
    // item: an invoice of 300 with three items would add 900. The second adds documents the
    // listing does not show, so the printed percentages need not reach 100.
    const QStringList consultas{
        QStringLiteral("SELECT SUM(N.TOTAL) FROM NOTA N "
                       "LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = N.EMPRESA "
                       "AND NA.CADASTRO = N.NATUREZA_OPERACAO "
                       "WHERE (N.EMPRESA = :EMPRESA OR :EMPRESA = 0) AND ") +
            CondicaoPeriodoNotas(QStringLiteral("N.EMISSAO")) +
            QStringLiteral(" AND N.REPRESENTANTE BETWEEN :VENDEDOR_INICIAL AND :VENDEDOR_FINAL AND ") +
            CondicaoSqlFaturamentoVenda(),
        // Each document once, whatever its items.
        QStringLiteral("SELECT SUM(C.TOTAL) FROM CONTROLE_INTERNO C "
                       "WHERE (C.EMPRESA = :EMPRESA OR :EMPRESA = 0) AND ") +
            CondicaoPeriodoNotas(QStringLiteral("C.EMISSAO")) +
            QStringLiteral(" AND C.REPRESENTANTE BETWEEN :VENDEDOR_INICIAL AND :VENDEDOR_FINAL")};
    // A SUM without GROUP BY returns one row even when nothing matches, so field 0 is read without
    // an end-of-data test. Sums of 900 and 100 give a base of 1000, of which a representative's
    // 250 is 25%.
    for (const QString& texto : consultas) {
        SqlRelatorio soma;
        soma << texto;
        for (const char* p : {"EMPRESA", "DATA_INICIAL", "DATA_FINAL", "VENDEDOR_INICIAL", "VENDEDOR_FINAL"})
            soma.parametro(QString::fromLatin1(p), consulta.valorParametro(QString::fromLatin1(p)));
        db::Query q(*trgeral);
        soma.aplicar(q);
        q.open();
        totalGeral_ += q.field(0).asDouble();
    }
    return true;
}

LayoutRelatorio* Tfrmrel_mapa_faturamento_vendedor::escolherLayout()
{
    return layoutRelatorio(cbagrupar->isChecked() ? QStringLiteral("qr_windows_agrupado") : QStringLiteral("qr_windows"));
}

void Tfrmrel_mapa_faturamento_vendedor::montarLayout(LayoutRelatorio& lr, bool agrupado)
{
    ListagemNotas d;
    d.endereco = true;
    // The two numbers are left position and width: the first column ends at 55 and the next starts
    // at 60. The client heading belongs to the code column, and the name beside it has no title of
    // its own.
    d.colunas << ColunaNotas{QStringLiteral("Nota Fiscal"), {}, QStringLiteral("NUMERO"), 0, 55, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Emissão"), {}, QStringLiteral("EMISSAO"), 60, 56, Qt::AlignLeft,
                             QStringLiteral("dd/mm/yyyy")}
              << ColunaNotas{QStringLiteral("Pedido Venda"), {}, QStringLiteral("PEDIDO_VENDA"), 120, 60, Qt::AlignRight}
              << ColunaNotas{QStringLiteral("Ordem Compra"), {}, QStringLiteral("ORDEM_COMPRA"), 186, 66}
              << ColunaNotas{QStringLiteral("Razão Social / Nome do Cliente"), {}, QStringLiteral("CLIENTE"), 256, 40,
                             Qt::AlignRight}
              << ColunaNotas{QString(), {}, QStringLiteral("NOME_CLIENTE"), 300, 200}
              << ColunaNotas{QStringLiteral("Quantidade"), {}, QStringLiteral("QUANTIDADE"), 506, 90, Qt::AlignRight,
                             QStringLiteral(",0.000")}
              << ColunaNotas{QStringLiteral("Total"), {}, QStringLiteral("TOTAL"), 602, 100, Qt::AlignRight,
                             QStringLiteral(",0.00")};
    const QStringList somas{QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL")};
    if (agrupado) {
        QuebraNotas q;
        q.nome = QStringLiteral("representante");
        // A representative is a company's: with every company two of one code stay apart.
        q.chaves = {QStringLiteral("EMPRESA"), QStringLiteral("REPRESENTANTE")};
        q.cabecalho = [](const report::Context& c) {
            return c.text(QStringLiteral("REPRESENTANTE")) + QStringLiteral(" - ") +
                   c.text(QStringLiteral("NOME_REPRESENTANTE"));
        };
        // The representative's share of the base, after the label.
        q.rodape = [this](const report::Context& c) {
            return QStringLiteral("T.O.T.A.L    R.E.P.R.E.S.E.N.T.A.N.T.E....:   ") +
                   report::formatNumber(
                       ParticipacaoPercentual(c.total(QStringLiteral("TOTAL_REPRESENTANTE")).toDouble(), totalGeral_),
                       QStringLiteral(",0.00")) +
                   QStringLiteral("%");
        };
        q.somas = somas;
        d.quebras << q;
    }
    d.rotuloTotal = QStringLiteral("T.O.T.A.L    G.E.R.A.L...:");
    d.somas = somas;
    MontarListagemNotas(lr, d);
    // The ungrouped listing adds no break, and groups.back() needs a group to exist.
    if (!agrupado)
        return;
    // The footer text asks for its total by the name TOTAL_REPRESENTANTE, so the element must be
    // renamed, and only after MontarListagemNotas() has created it. Its field stays TOTAL, so the
    // summed column does not change.
    for (report::Element& e : lr.relatorio.layout().groups.back().footer.elements)
        if (e.kind == report::ElementKind::Total && e.field == QLatin1String("TOTAL"))
            e.setName(QStringLiteral("TOTAL_REPRESENTANTE"));
}
