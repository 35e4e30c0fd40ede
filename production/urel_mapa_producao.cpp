/*
 * Prints the quantities of the items of production orders issued in a period, totalled by order or
 * by product. The constructor creates the filters and builds both layouts once; title, query and
 * layout choice then read the filters as they stand. The box cbagrupar_produto steers both
 * montarConsulta and escolherLayout, and the two must agree: each layout breaks its groups on the
 * column its query sorts by first, so a mismatch would scatter a group over several headers and
 * partial totals.
 */
#include "production/urel_mapa_producao.h"

#include "frames/colunas_relatorio.h"
#include "services/globais.h"

#include <QCheckBox>

namespace {

// The position matters, not only the text: montarTitulo and montarConsulta both test index 0 for
// pending and 1 for closed orders. A change of order here has to be made in both.
const char* const ExibirMapa[] = {"Pendente", "Fechado", "Todos"};

// The columns both layouts print: the order, its region and the item summed.
const char* const ColunasMapa =
    "SELECT O.NUMERO O_NUMERO, O.EMISSAO O_EMISSAO, O.NUMERO_ORDEM_PRODUCAO O_NUMERO_ORDEM_PRODUCAO, "
    "O.NUMERO_CARGA O_NUMERO_CARGA, O.REGIAO O_REGIAO, R.NOME NOME_REGIAO, O.PREVISAO_EMBARQUE O_PREVISAO_EMBARQUE, "
    "I.PRODUTO I_PRODUTO, PR.DESCRICAO PR_DESCRICAO, PR.UNIDADE PR_UNIDADE, SUM(I.QUANTIDADE) I_QUANTIDADE";

} // namespace

Tfrmrel_mapa_producao::Tfrmrel_mapa_producao(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_producao"), QStringLiteral("Emissão das Ordens de Produção"), pai)
{
    periodo = adicionarPeriodo();
    periodo.inicial->mensagemInvalida = QStringLiteral("Data Inicial não Informada ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data Final não Informada ou Inválido. Verifique...");
    rgexibir = adicionarOpcoes(QStringLiteral("rgexibir"), QStringLiteral("Exibir Somente: "),
                               {QString::fromUtf8(ExibirMapa[0]), QString::fromUtf8(ExibirMapa[1]),
                                QString::fromUtf8(ExibirMapa[2])},
                               0);
    cbagrupar_produto = adicionarCaixa(QStringLiteral("cbagrupar_produto"), QStringLiteral("Agrupar por Produto"), false);
    montarPorOrdem(adicionarLayout(QStringLiteral("qr")));
    montarPorProduto(adicionarLayout(QStringLiteral("qrproduto")));
    definirTextoNoDestino(false);
    concluirMontagem();
}

// Shows the dates as typed, not the limits the query uses: for March it reads 01/03 to 31/03,
// while DATA_FINAL is 01/04. An index other than 0 or 1 gives the title without a status.
QString Tfrmrel_mapa_producao::montarTitulo()
{
    const QString intervalo = periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto();
    switch (rgexibir.indice()) {
    case 0:
        return QStringLiteral("Mapa das Ordens de Produção (Pendente) de ") + intervalo;
    case 1:
        return QStringLiteral("Mapa das Ordens de Produção (Fechada) de ") + intervalo;
    default:
        return QStringLiteral("Mapa das Ordens de Produção de ") + intervalo;
    }
}

// The LEFT JOINs keep an order whose region is missing, and also one without items, which comes as
// a single row with null product and quantity.
void Tfrmrel_mapa_producao::montarConsulta(SqlRelatorio& sql)
{
    sql << QString::fromLatin1(ColunasMapa) << QStringLiteral("FROM ORDEM_PRODUCAO O")
        << QStringLiteral("LEFT JOIN REGIAO R ON R.EMPRESA = O.EMPRESA AND R.CADASTRO = O.REGIAO")
        << QStringLiteral("LEFT JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO")
        << QStringLiteral("WHERE O.EMPRESA = :EMPRESA AND O.EMISSAO >= :DATA_INICIAL AND O.EMISSAO < :DATA_FINAL");
    // With the third option no condition is added, so orders come whatever their STATUS.
    if (rgexibir.indice() == 0)
        sql << QStringLiteral("AND O.STATUS = 'Pendente'");
    else if (rgexibir.indice() == 1)
        sql << QStringLiteral("AND O.STATUS = 'Fechada'");
    // Both branches group by the same ten columns and so give the same rows; only the sort
    // differs. A product entered twice in one order, with 5 and 7, comes as one row of 12. A
    // column added to ColunasMapa without a sum must go into both GROUP BY lists, or the database
    // rejects the query.
    if (cbagrupar_produto->isChecked())
        sql << QStringLiteral("GROUP BY I.PRODUTO, PR.DESCRICAO, O.NUMERO, O.NUMERO_ORDEM_PRODUCAO, O.EMISSAO, "
                              "O.NUMERO_CARGA, O.REGIAO, R.NOME, O.PREVISAO_EMBARQUE, PR.UNIDADE")
            << QStringLiteral("ORDER BY I.PRODUTO, PR.DESCRICAO, O.NUMERO, O.NUMERO_ORDEM_PRODUCAO, O.EMISSAO, "
                              "O.NUMERO_CARGA, O.REGIAO, R.NOME, O.PREVISAO_EMBARQUE, PR.UNIDADE");
    else
        sql << QStringLiteral("GROUP BY O.NUMERO_ORDEM_PRODUCAO, I.PRODUTO, PR.DESCRICAO, PR.UNIDADE, O.NUMERO, "
                              "O.EMISSAO, O.NUMERO_CARGA, O.REGIAO, R.NOME, O.PREVISAO_EMBARQUE")
            << QStringLiteral("ORDER BY O.NUMERO_ORDEM_PRODUCAO, I.PRODUTO, PR.DESCRICAO, PR.UNIDADE, O.NUMERO, "
                              "O.EMISSAO, O.NUMERO_CARGA, O.REGIAO, R.NOME, O.PREVISAO_EMBARQUE");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    // Both days whole: the issue may carry a time.
    sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
    // The upper limit is the midnight after the last day, compared with "<". For a period ending
    // 31/03, an order issued on 31/03 at 17:30 is in and one of 01/04 at 00:00 is out.
    sql.parametro(QStringLiteral("DATA_FINAL"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
}

LayoutRelatorio* Tfrmrel_mapa_producao::escolherLayout()
{
    // These names must be the ones given to adicionarLayout in the constructor.
    return layoutRelatorio(cbagrupar_produto->isChecked() ? QStringLiteral("qrproduto") : QStringLiteral("qr"));
}

// One group for each order, with its items as rows and a total below them.
void Tfrmrel_mapa_producao::montarPorOrdem(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    const double linha = px(14);
    MontarColunasRelatorio(l,
                           {{"Produto", "I_PRODUTO", 0, 60, true, "", Qt::AlignRight},
                            {"Descrição do Produto", "PR_DESCRICAO", 70, 360, false},
                            {"Pedido", "I_QUANTIDADE", 440, 80, true, ",0.000"},
                            {"UN", "PR_UNIDADE", 530, 30, false}},
                           linha);
    // Breaks on O_NUMERO_ORDEM_PRODUCAO, not on O_NUMERO, so orders that share that value come
    // under one header and one total. It is the first column of the ORDER BY used when the box is
    // not ticked.
    auto& g = l.addGroup(QStringLiteral("ordem"), QStringList{QStringLiteral("O_NUMERO_ORDEM_PRODUCAO")});
    g.header.height = linha + px(2);
    g.header.addField(QRectF(0, px(1), px(300), linha), QStringLiteral("O_NUMERO_ORDEM_PRODUCAO")).setBold();
    g.footer.height = linha + px(4);
    // The line ends at 520, the right edge of the quantity column, which starts at 440 and is 80
    // wide.
    g.footer.addLine(px(1), px(300), px(520));
    g.footer.addLabel(QRectF(px(230), px(3), px(200), linha), QStringLiteral("T.O.T.A.L    P.E.D.I.D.O..:"),
                      Qt::AlignRight);
    // Position, width and number format repeat those of the I_QUANTIDADE column, so that the total
    // stands right under the figures it adds. Moving the column means moving this total and the
    // one in the summary.
    g.footer.addTotal(QRectF(px(440), px(3), px(80), linha), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
                      QStringLiteral(",0.000"));
    l.summary.height = linha + px(4);
    l.summary.addLine(px(1));
    l.summary.addLabel(QRectF(px(230), px(3), px(200), linha), QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"),
                       Qt::AlignRight)
        .setBold();
    l.summary.addTotal(QRectF(px(440), px(3), px(80), linha), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
                       QStringLiteral(",0.000"))
        .setBold();
    MontarRodapePadrao(l);
}

// The reverse of the layout by order: the product goes into the group header and the rows are the
// orders that contain it, with their dates, load and region.
void Tfrmrel_mapa_producao::montarPorProduto(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    const double linha = px(14);
    MontarColunasRelatorio(l,
                           {{"Numero", "O_NUMERO", 0, 50, true, ""},
                            {"Quantidade", "I_QUANTIDADE", 55, 75, true, ",0.000"},
                            {"Emissao", "O_EMISSAO", 140, 60, false, "dd/mm/yyyy", Qt::AlignHCenter},
                            {"Nº Ordem", "O_NUMERO_ORDEM_PRODUCAO", 205, 80, false},
                            {"Nº Carga", "O_NUMERO_CARGA", 290, 50, true, ""},
                            {"Prev. Emb.", "O_PREVISAO_EMBARQUE", 345, 60, false, "dd/mm/yyyy", Qt::AlignHCenter},
                            {"Descrição da Região", "NOME_REGIAO", 410, 180, false},
                            {"Região", "O_REGIAO", 595, 40, true, ""}},
                           linha);
    // Breaks on the product code, the first column of the ORDER BY used when the box is ticked.
    auto& g = l.addGroup(QStringLiteral("produto"), QStringList{QStringLiteral("I_PRODUTO")});
    g.header.height = linha + px(2);
    g.header.addField(QRectF(0, px(1), px(50), linha), QStringLiteral("I_PRODUTO"), QString(), Qt::AlignRight).setBold();
    g.header.addField(QRectF(px(60), px(1), px(400), linha), QStringLiteral("PR_DESCRICAO")).setBold();
    g.header.addField(QRectF(px(470), px(1), px(40), linha), QStringLiteral("PR_UNIDADE")).setBold();
    g.footer.height = linha + px(4);
    // The line ends at 130, where the quantity column ends (55 + 75).
    g.footer.addLine(px(1), 0, px(130));
    // Quantity is near the left edge here, so the label stands to the right of the total and not
    // before it.
    g.footer.addLabel(QRectF(px(140), px(3), px(200), linha), QStringLiteral("T.O.T.A.L    P.R.O.D.U.T.O..:"));
    g.footer.addTotal(QRectF(px(55), px(3), px(75), linha), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
                      QStringLiteral(",0.000"));
    l.summary.height = linha + px(4);
    l.summary.addLine(px(1));
    l.summary.addLabel(QRectF(px(140), px(3), px(200), linha), QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")).setBold();
    // The same sum as in the group footer, but placed in the summary band it covers the whole
    // report. It keeps the 55 and 75 of the quantity column, to line up with the totals above.
    l.summary.addTotal(QRectF(px(55), px(3), px(75), linha), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
                       QStringLiteral(",0.000"))
        .setBold();
    MontarRodapePadrao(l);
}
