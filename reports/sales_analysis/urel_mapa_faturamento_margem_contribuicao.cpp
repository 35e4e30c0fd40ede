/*
 * Builds a screen that sums invoiced products and services per code, shows them in a grid that can
 * be reordered, and prints the same rows. The constructor lays out filters, grid, result fields
 * and printout. When a report is generated, validarFiltros refuses incomplete filters and writes
 * the filter lines, gerarTabela reads the invoices into tbtemp and fills the result fields, and
 * aposMostrarTabela marks the title of the current order. The printout takes some totals from the
 * rows and others from the text of the result fields, so those fields must be filled before
 * printing. The current order is held in indice_, which gerarTabela and OrdenarPelaColuna set and
 * aposMostrarTabela reads.
 */
#include "reports/sales_analysis/urel_mapa_faturamento_margem_contribuicao.h"

#include "frames/cadastros.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_filtros.h"
#include "frames/uconsulta.h"
#include "platform/os/numbers.h"
#include "platform/report/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "reports/sales_analysis/analise_vendas.h"
#include "reports/sales_analysis/relatorio_notas.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace margem_contribuicao {

// Three decimals for quantities, two for money; the printout and the result fields share these
// masks, while the grid takes its own from Colunas.
const QString Quantidade = QStringLiteral(",0.000");
const QString Dinheiro = QStringLiteral(",0.00");

// Grid columns and the index a title click orders by (none: the click does nothing).
struct ColunaMargem {
    // The field's name in tbtemp; gerarTabela also builds the column's index on it, so it must
    // match a name added there.
    const char* campo;
    const char* titulo;
    int largura;
    const char* mascara;
    // Must be "IDX" plus campo, or aposMostrarTabela will not find the title to colour; DESCRICAO
    // is the one exception and is tested there by name.
    const char* indice;
};
// The position in this array is the grid's column number: the constructor creates the columns in
// this order and OrdenarPelaColuna uses the clicked section as an index here. A column added to
// the grid any other way would shift that match.
const ColunaMargem Colunas[] = {
    {"PRODUTO", "Produto", 60, "", nullptr},
    {"DESCRICAO", "Descrição do Produto", 250, "", "IDXDESCRICAO_PRODUTO"},
    {"QUANTIDADE", "Quantidade", 80, ",0.000", "IDXQUANTIDADE"},
    {"UNIDADE", "UN", 35, "", nullptr},
    {"PRECO_VENDA", "R$ Venda", 75, ",0.00", nullptr},
    {"TOTAL", "Total", 90, ",0.00", "IDXTOTAL"},
    {"CUSTO", "R$ Custo", 75, ",0.00", nullptr},
    {"TOTAL_CUSTO", "Total Custo", 90, ",0.00", "IDXTOTAL_CUSTO"},
    {"TOTAL_LUCRO", "Total Lucro", 90, ",0.00", "IDXTOTAL_LUCRO"},
    {"MEDIA_LUCRO", "Média Lucro", 75, ",0.000", "IDXMEDIA_LUCRO"},
    {"PERCENTUAL_LUCRO", "% Lucro", 70, ",0.000", "IDXPERCENTUAL_LUCRO"},
};

} // namespace margem_contribuicao

// The order of the steps matters: the filters come first, then the grid, then the result fields,
// because the printout copies their pointers, and last the strip of totals, whose place is counted
// from the end of the finished window layout.
Tfrmrel_mapa_faturamento_margem_contribuicao::Tfrmrel_mapa_faturamento_margem_contribuicao(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_faturamento_margem_contribuicao"),
                          QStringLiteral("Relatório da Venda dos Produtos (Margem de Contribuição)"), pai)
{
    using namespace margem_contribuicao;
    btngerar->setText(QStringLiteral("Filtrar"));
    btngerar->setObjectName(QStringLiteral("btnfiltrar"));
    adicionarSecao(QStringLiteral("lblopcoes_filtro"), QStringLiteral(" Opções de Filtro "));
    cbfiltrar_data = adicionarCaixa(QStringLiteral("cbfiltrar_data"), QStringLiteral("Data Venda"), false);
    periodo = adicionarPeriodoDosMapas(QStringLiteral("Informado"));
    // Leaves both dates blank as this screen's default. The function reads periodo when it runs,
    // so it acts on the fields created just above.
    adicionarPadrao([this] {
        periodo.inicial->edit->clear();
        periodo.final->edit->clear();
    });
    cbfiltrar_grupo = adicionarCaixa(QStringLiteral("cbfiltrar_grupo"), QStringLiteral("Grupo do Produto"), false);
    edtgrupo = adicionarCodigo(QStringLiteral("grupo"), QStringLiteral("descricao_grupo"), cadastros::grupoProduto(),
                               QStringLiteral("Grupo"), QStringLiteral("Descrição do Grupo do Produto"));
    cbfiltrar_subgrupo = adicionarCaixa(QStringLiteral("cbfiltrar_subgrupo"), QStringLiteral("SubGrupo do Produto"), false);
    edtsubgrupo = adicionarCodigo(QStringLiteral("subgrupo"), QStringLiteral("descricao_subgrupo"),
                                  cadastros::subgrupoProduto(), QStringLiteral("SubGrupo"),
                                  QStringLiteral("Descrição do SubGrupo do Produto"));
    // The filter compares the subgroup code alone.
    SubgrupoDeQualquerGrupo(edtsubgrupo);
    filtroDaCaixa(cbfiltrar_data, {periodo.inicial->rotulo, periodo.inicial->edit, periodo.final->rotulo,
                                   periodo.final->edit});
    filtroDaCaixa(cbfiltrar_grupo, {edtgrupo->rotulo, edtgrupo->edit, edtgrupo->botao, edtgrupo->rotuloNome,
                                    edtgrupo->nome});
    filtroDaCaixa(cbfiltrar_subgrupo, {edtsubgrupo->rotulo, edtsubgrupo->edit, edtsubgrupo->botao,
                                       edtsubgrupo->rotuloNome, edtsubgrupo->nome});
    // Later code does not lean on this exclusion: validarFiltros and gerarTabela test each box by
    // itself, and with both ticked the query would require group and subgroup together.
    excluirMutuamente({cbfiltrar_grupo, cbfiltrar_subgrupo}, false);

    QList<ui::ColumnSpec> grade;
    // Titles are decoded as UTF-8 because they carry accents; field names and masks are plain
    // ASCII.
    for (const ColunaMargem& c : Colunas)
        grade << ui::ColumnSpec{QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura, {},
                                QString::fromLatin1(c.mascara)};
    definirColunasGrade(grade);
    dbgrid->setObjectName(QStringLiteral("dbtemp"));
    dbgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The section number passed on is the logical one, so it still points at the right entry of
    // Colunas if a column is dragged elsewhere.
    connect(dbgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenarPelaColuna(c); });
    teclas()->addAction({Qt::Key_F12, Qt::NoModifier,
                         [this] {
                             // The search text, label and mode are shared with the search window,
                             // so they are set anew on each F12; otherwise the text of an earlier
                             // search would still be there.
                             TextoPesquisa.clear();
                             RotuloPesquisa = QStringLiteral("Descrição do Produto");
                             ModoPesquisa = QStringLiteral("n");
                             if (MostrarConsulta())
                                 PesquisarDescricao(TextoPesquisa);
                         },
                         false, nullptr});

    // These fields must exist before the layout below is built: tela copies each pointer into a
    // print function, and a field created later would be copied as null.
    const auto edit = [this](const char* nome) { return CampoResultadoAnalise(this, nome, true); };
    edtquantidade = edit("edtquantidade");
    edttotal_venda_bruta = edit("edttotal_venda_bruta");
    edttotal_venda_liquida = edit("edttotal_venda_liquida");
    edttotal_frete = edit("edttotal_frete");
    edttotal_custo = edit("edttotal_custo");
    edttotal_lucro = edit("edttotal_lucro");
    edtpercentual_lucro = edit("edtpercentual_lucro");
    // Empties the results together with the filters, so that totals of an earlier generation do
    // not stand beside default filters.
    adicionarPadrao([this] {
        for (QLineEdit* e : {edtquantidade, edttotal_venda_bruta, edttotal_venda_liquida, edttotal_frete, edttotal_custo,
                             edttotal_lucro, edtpercentual_lucro})
            e->clear();
    });

    // The printout, in the grid's order.
    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr"));
    // The two numbers of each column are its left edge and its width. Each edge is the previous
    // edge plus width plus a small gap, for example 310 + 70 + 4 = 384 for the unit. The last
    // column ends at 876 + 60 = 936, inside the 940 of the totals box, so widening one column
    // means moving all those after it.
    ListagemNotas d;
    d.paisagem = true;
    d.faixaFiltros = true;
    d.endereco = true;
    const Qt::Alignment dir = Qt::AlignRight;
    d.colunas << ColunaNotas{QStringLiteral("Produto"), {}, QStringLiteral("PRODUTO"), 0, 50, dir}
              << ColunaNotas{QStringLiteral("Descrição do Produto"), {}, QStringLiteral("DESCRICAO"), 56, 250}
              << ColunaNotas{QStringLiteral("Quantidade"), {}, QStringLiteral("QUANTIDADE"), 310, 70, dir, Quantidade}
              << ColunaNotas{QStringLiteral("UN"), {}, QStringLiteral("UNIDADE"), 384, 26}
              << ColunaNotas{QStringLiteral("Preço Médio"), QStringLiteral("Venda"), QStringLiteral("PRECO_VENDA"), 414, 66,
                             dir, Dinheiro}
              << ColunaNotas{QStringLiteral("Total"), {}, QStringLiteral("TOTAL"), 484, 80, dir, Dinheiro}
              << ColunaNotas{QStringLiteral("Preço Médio"), QStringLiteral("Custo"), QStringLiteral("CUSTO"), 568, 66, dir,
                             Dinheiro}
              << ColunaNotas{QStringLiteral("Total Custo"), {}, QStringLiteral("TOTAL_CUSTO"), 638, 80, dir, Dinheiro}
              << ColunaNotas{QStringLiteral("Total Lucro"), {}, QStringLiteral("TOTAL_LUCRO"), 722, 80, dir, Dinheiro}
              << ColunaNotas{QStringLiteral("Méd. Lucro"), {}, QStringLiteral("MEDIA_LUCRO"), 806, 66, dir, Dinheiro}
              << ColunaNotas{QStringLiteral("% Lucro"), {}, QStringLiteral("PERCENTUAL_LUCRO"), 876, 60, dir, Dinheiro};
    MontarListagemNotas(lr, d);
    report::Band& s = lr.relatorio.layout().summary;
    const double h = report::px(12);
    // The totals block starts below whatever height the summary band already has, so nothing
    // placed there by the listing is covered.
    const double y0 = s.height;
    s.addBox({0, y0, report::px(940), 2 * h + report::px(8)});
    // Gives a function that reads the field when the report is printed, not when the layout is
    // built, at which point the field is still empty. The text is parsed and formatted again with
    // two decimals. The pointer is captured by value because the function outlives this scope.
    const auto tela = [](QLineEdit* e) {
        return [e](const report::Context&) { return report::formatNumber(os::parseNumber(e->text()), Dinheiro); };
    };
    struct Item {
        const char* rotulo;
        // Left empty where the total is summed from the printed rows; the matching entry in somas1
        // or somas2 then names the field.
        report::ValueFunction valor;
    };
    // Freight, net sale, profit and percentage come from the screen because the rows cannot give
    // them: freight is never stored in tbtemp, so summing TOTAL_LUCRO would leave it out, and a
    // percentage cannot be added up.
    const Item linha1[] = {{"Quantidade........:", {}},
                           {"Total da Venda Bruta......:", {}},
                           {"Total do Frete...:", tela(edttotal_frete)},
                           {"Percentual de Lucro..:", tela(edtpercentual_lucro)}};
    const Item linha2[] = {{"Total do Custo...:", {}},
                           {"Total da Venda Líquida...:", tela(edttotal_venda_liquida)},
                           {"Total do Lucro..:", tela(edttotal_lucro)}};
    // Runs parallel to linha1, as somas2 does to linha2. A null entry means the value comes from
    // the item's function, so a null here needs a filled valor in the same position, and the loop
    // limits 4 and 3 must follow the array lengths.
    const char* somas1[] = {"QUANTIDADE", "TOTAL", nullptr, nullptr};
    const char* somas2[] = {"TOTAL_CUSTO", nullptr, nullptr};
    for (int i = 0; i < 4; ++i) {
        // Four blocks of 235, each a label of 130 and a value of 95 side by side. The fourth
        // starts at 4 + 3 * 235 = 709 and its value ends at 934, just inside the box of 940.
        const double x = report::px(4 + i * 235);
        s.addLabel({x, y0 + report::px(3), report::px(130), h}, QString::fromUtf8(linha1[i].rotulo)).setBold();
        const QRectF r{x + report::px(130), y0 + report::px(3), report::px(95), h};
        // The first entry is the quantity and takes three decimals; the other sums are money.
        if (somas1[i])
            s.addTotal(r, report::TotalKind::Sum, QString::fromLatin1(somas1[i]), i == 0 ? Quantidade : Dinheiro,
                       Qt::AlignRight);
        else
            s.addComputed(r, linha1[i].valor, QString(), Qt::AlignRight);
    }
    // The second line repeats the positions of the first, one text height lower, so the two lines
    // align in columns.
    for (int i = 0; i < 3; ++i) {
        const double x = report::px(4 + i * 235);
        s.addLabel({x, y0 + report::px(3) + h, report::px(130), h}, QString::fromUtf8(linha2[i].rotulo)).setBold();
        const QRectF r{x + report::px(130), y0 + report::px(3) + h, report::px(95), h};
        if (somas2[i])
            s.addTotal(r, report::TotalKind::Sum, QString::fromLatin1(somas2[i]), Dinheiro, Qt::AlignRight);
        else
            s.addComputed(r, linha2[i].valor, QString(), Qt::AlignRight);
    }
    // The band must grow with the block: the box takes two lines plus 8 and the band two lines
    // plus 12, which leaves 4 free below the frame.
    s.height = y0 + 2 * h + report::px(12);
    concluirGerar();

    auto* totais = new QGridLayout;
    const std::pair<const char*, QLineEdit*> campos[] = {
        {"Quantidade: ", edtquantidade},   {"Total Venda Bruta: ", edttotal_venda_bruta},
        {"Total Frete: ", edttotal_frete}, {"Total Venda Líquida: ", edttotal_venda_liquida},
        {"Total Custo: ", edttotal_custo}, {"Total Lucro: ", edttotal_lucro},
        {"% Lucro: ", edtpercentual_lucro}};
    int n = 0;
    // Four label and field pairs to a row. For n = 5, the profit, the row is 5 / 4 = 1 and the
    // columns are (5 % 4) * 2 = 2 for the label and 3 for the field.
    for (const auto& [rotulo, e] : campos) {
        auto* l = new QLabel(QString::fromUtf8(rotulo), this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        totais->addWidget(l, n / 4, (n % 4) * 2);
        totais->addWidget(e, n / 4, (n % 4) * 2 + 1);
        ++n;
    }
    auto* dica = new QLabel(QStringLiteral("( F12 ) Pesquisar pela Descrição do Produto"), this);
    QFont f = dica->font();
    f.setBold(true);
    dica->setFont(f);
    // Fills the free eighth place, row 1, columns 6 and 7. An eighth total would land on the same
    // cells, so the hint would have to move.
    totais->addWidget(dica, 1, 6, 1, 2);
    // The cast is not checked at run time: the window's main layout has to be a QVBoxLayout.
    auto* principal = static_cast<QVBoxLayout*>(layout());
    // Inserting at count - 1 puts the strip just before the item that is last in the layout at
    // this moment.
    principal->insertLayout(principal->count() - 1, totais);
}

// The title is fixed; the chosen filters appear in the filter lines written by validarFiltros.
QString Tfrmrel_mapa_faturamento_margem_contribuicao::montarTitulo()
{
    return QStringLiteral("Relatório da Venda dos Produtos (Margem de Contribuição)");
}

// Refuses a ticked filter without a usable code, then writes the lines that describe the filters.
// Each refusal shows its message, moves the focus to the field and throws, so the filter lines of
// the previous run stay untouched until all checks have passed.
void Tfrmrel_mapa_faturamento_margem_contribuicao::validarFiltros()
{
    const auto exigir = [](QCheckBox* caixa, CampoCodigoRelatorio* campo, const QString& mensagem) {
        // An unticked filter is not examined, so a leftover or wrong code in it does not stop the
        // report.
        if (!caixa->isChecked())
            return;
        // Read again as the choices stand now: a code no longer found is
        // refused where it was typed.
        campo->conferirDigitado();
        if (campo->nome->text().isEmpty() || campo->valor() <= 0) {
            MensagemAtencao(mensagem);
            campo->edit->setFocus();
            // The user has already seen the message, so the exception carries none and just ends
            // the generation.
            throw ui::SilentAbort();
        }
    };
    exigir(cbfiltrar_grupo, edtgrupo, QStringLiteral("Grupo do Produto não Informado. Preencha o Campo para Continuar..."));
    if (cbfiltrar_subgrupo->isChecked()) {
        // The subgroup is looked up by its code alone.
        db::Query q(*trgeral, QStringLiteral("SELECT FIRST 1 S.CADASTRO, S.DESCRICAO FROM SUBGRUPO_PRODUTO S "
                                             "WHERE S.EMPRESA = :EMPRESA AND S.CADASTRO = :CADASTRO "
                                             "ORDER BY S.GRUPO"));
        // The transaction has to be active before the query is opened.
        trgeral->ensureActive();
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), edtsubgrupo->valor());
        q.open();
        // The same subgroup code may exist in several groups, so finding one is enough. The query
        // takes the one with the lowest group, and just its description is used.
        if (q.isEmpty()) {
            MensagemAtencao(QStringLiteral("SubGrupo do Produto não Informado. Preencha o Campo para Continuar..."));
            edtsubgrupo->edit->setFocus();
            throw ui::SilentAbort();
        }
        // A name already on the screen is kept; the description found fills an empty one.
        if (edtsubgrupo->nome->text().isEmpty())
            edtsubgrupo->nome->setText(q.field(QStringLiteral("DESCRICAO")).asString());
    }
    // These three texts are shared and outlive the screen's run, so they are emptied first or the
    // lines would pile up with each generation.
    FiltroRelatorio1.clear();
    FiltroRelatorio2.clear();
    FiltroRelatorio3.clear();
    // The texts are three columns printed side by side: label, code and description. Each call
    // ends one line in all three, which keeps the columns level; adding to just one would shift
    // every line after it. The period has no code and passes a blank.
    const auto linha = [](const QString& a, const QString& b, const QString& c) {
        FiltroRelatorio1 += a + QLatin1Char('\r');
        FiltroRelatorio2 += b + QLatin1Char('\r');
        FiltroRelatorio3 += c + QLatin1Char('\r');
    };
    if (cbfiltrar_data->isChecked())
        linha(QStringLiteral("Emissão ==>"), QStringLiteral(" "),
              QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto());
    if (cbfiltrar_grupo->isChecked())
        linha(QStringLiteral("Grupo Produto ==>"), edtgrupo->edit->text(), QStringLiteral(" - ") + edtgrupo->nome->text());
    if (cbfiltrar_subgrupo->isChecked())
        linha(QStringLiteral("SubGrupo Produto ==>"), edtsubgrupo->edit->text(),
              QStringLiteral(" - ") + edtsubgrupo->nome->text());
}

// Reads the sums per code, merges rows of the same code, writes one record per code to tbtemp and
// fills the result fields. Rows and totals are accumulated in the same pass from the same values,
// so quantity, sale and cost agree between them.
void Tfrmrel_mapa_faturamento_margem_contribuicao::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando as Vendas. Aguarde..."));
    SqlRelatorio sql;
    // Appends one half of the query, for products or for services. Both halves must return the
    // same columns in the same order, since they are joined by a UNION and read by the names of
    // the first.
    const auto selecao = [&](bool servico) {
        const QString item = servico ? QStringLiteral("I.SERVICO") : QStringLiteral("I.PRODUTO");
        // Products deduct their apportioned discount; services have none deducted. A missing cost
        // counts as 0. Freight is shared by value: an item of 200 on an invoice of 1000 with
        // freight 50 takes 200 / 1000 * 50 = 10. The condition on NA drops invoices without a
        // matching operation despite the outer join, while COALESCE on STATUS_FATURAMENTO keeps
        // those where it is null, which a bare comparison would lose.
        sql << QStringLiteral("SELECT %1 I_PRODUTO, PR.DESCRICAO PR_DESCRICAO, PR.UNIDADE PR_UNIDADE,").arg(item)
            << QStringLiteral("SUM(I.QUANTIDADE) I_QUANTIDADE,")
            << (servico ? QStringLiteral("SUM(I.TOTAL) I_TOTAL,")
                        : QStringLiteral("SUM(I.TOTAL - COALESCE(I.VALOR_DESCONTO_RATEADO, 0)) I_TOTAL,"))
            << QStringLiteral("SUM(I.QUANTIDADE * COALESCE(I.ULTIMO_CUSTO, 0)) TOTAL_PRECO_CUSTO,")
            // An invoice of total 0 apportions no freight.
            << QStringLiteral("SUM(CASE WHEN N.TOTAL = 0 THEN 0 ELSE (I.TOTAL / N.TOTAL) * COALESCE(N.VALOR_FRETE, 0) END) "
                              "VALOR_FRETE")
            << QStringLiteral("FROM NOTA N")
            << QStringLiteral("JOIN %1 I ON (I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO)")
                   .arg(servico ? QStringLiteral("IT_NOTA_SERVICO") : QStringLiteral("IT_NOTA"))
            << QStringLiteral("LEFT OUTER JOIN PRODUTO PR ON (PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = %1)").arg(item)
            << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = N.EMPRESA AND NA.CADASTRO = "
                              "N.NATUREZA_OPERACAO)")
            << QStringLiteral("WHERE N.EMPRESA = :EMPRESA")
            << QStringLiteral("  AND ((N.STATUS = 'Faturada') OR (N.STATUS = 'NFE Autorizada'))")
            << QStringLiteral("  AND NA.GERA_FATURAMENTO_OPERACIONAL = '2'")
            << QStringLiteral("  AND COALESCE(N.STATUS_FATURAMENTO, '') <> 'Devolucao'")
            << QStringLiteral("  AND %1 IS NOT NULL").arg(item);
        // Each optional condition goes into both halves, and its parameter is bound further down
        // under the same checkbox. The two tests must stay paired, or a parameter would lack its
        // condition or a condition its value.
        if (cbfiltrar_data->isChecked())
            sql << QStringLiteral("  AND ") + CondicaoPeriodoNotas(QStringLiteral("N.EMISSAO"));
        if (cbfiltrar_grupo->isChecked())
            sql << QStringLiteral("  AND PR.GRUPO = :GRUPO");
        if (cbfiltrar_subgrupo->isChecked())
            sql << QStringLiteral("  AND PR.SUBGRUPO = :SUBGRUPO");
        // Services are also grouped by the invoice's freight, so one service can come back in
        // several rows; the loop below adds them together again.
        sql << (servico ? QStringLiteral("GROUP BY I.SERVICO, PR.DESCRICAO, PR.UNIDADE, N.VALOR_FRETE")
                        : QStringLiteral("GROUP BY I.PRODUTO, PR.DESCRICAO, PR.UNIDADE"));
    };
    selecao(false);
    // Identical product and service rows both count.
    sql << QStringLiteral("UNION ALL");
    selecao(true);
    // A UNION is ordered by column position: code, description, unit. Rows of one code therefore
    // arrive together.
    sql << QStringLiteral("ORDER BY 1, 2, 3");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (cbfiltrar_data->isChecked())
        BindPeriodoNotas(sql, periodo.inicial->dataValida(), periodo.final->dataValida());
    if (cbfiltrar_grupo->isChecked())
        sql.parametro(QStringLiteral("GRUPO"), edtgrupo->valor());
    if (cbfiltrar_subgrupo->isChecked())
        sql.parametro(QStringLiteral("SUBGRUPO"), edtsubgrupo->valor());
    trgeral->ensureActive();
    sql.aplicar(*query1);
    query1->open();

    struct Linha {
        QString descricao, unidade;
        MargemProduto m;
    };
    // One entry per code. A service is described from the same PRODUTO table as a product, so
    // equal codes from the two halves are the same record and share a line.
    std::map<int, Linha> linhas;
    // Keeps the codes in the order they were first read, which is the order they are appended in.
    std::vector<int> ordem;
    TotaisMargem t;
    for (query1->first(); !query1->eof(); query1->next()) {
        const auto f = [this](const char* c) { return query1->field(QString::fromLatin1(c)); };
        const int produto = f("I_PRODUTO").asInt();
        auto [it, novo] = linhas.try_emplace(produto);
        // Description and unit come from the first row of a code; later rows just add to the sums.
        if (novo) {
            it->second.descricao = f("PR_DESCRICAO").asString();
            it->second.unidade = f("PR_UNIDADE").asString();
            ordem.push_back(produto);
        }
        const double q = f("I_QUANTIDADE").asDouble(), v = f("I_TOTAL").asDouble(), c = f("TOTAL_PRECO_CUSTO").asDouble();
        // The row gets quantity, sale and cost but no freight; freight enters the general totals
        // alone.
        it->second.m.somar(q, v, c);
        t.quantidade += q;
        // Gross here means before freight: for products the apportioned discount is already off.
        t.bruta += v;
        t.custo += c;
        t.frete += f("VALOR_FRETE").asDouble();
    }
    // The order of these fields is the order of the values given to appendRecord below; a field
    // added or moved here has to be added or moved there too.
    tbtemp->addField(QStringLiteral("PRODUTO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("QUANTIDADE"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("UNIDADE"), db::FieldType::VarChar, 5);
    for (const char* c : {"PRECO_VENDA", "TOTAL", "CUSTO", "TOTAL_CUSTO", "TOTAL_LUCRO", "MEDIA_LUCRO", "PERCENTUAL_LUCRO"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbtemp->open();
    for (const int p : ordem) {
        const Linha& l = linhas[p];
        tbtemp->appendRecord({p, l.descricao, l.m.quantidade, l.unidade, l.m.precoVenda, l.m.total, l.m.custo,
                              l.m.totalCusto, l.m.totalLucro, l.m.mediaLucro, l.m.percentualLucro});
    }
    tbtemp->addIndex(QStringLiteral("IDXPRODUTO"), QStringLiteral("PRODUTO"));
    // Creates the indexes under the names that Colunas holds, which is how a title click finds its
    // index. Columns without one are skipped.
    for (const margem_contribuicao::ColunaMargem& c : margem_contribuicao::Colunas)
        if (c.indice)
            tbtemp->addIndex(QString::fromLatin1(c.indice), QString::fromLatin1(c.campo), QString::fromLatin1(c.campo));
    // Each generation returns to the order by profit, whatever title was clicked before. Setting
    // indice_ as well lets aposMostrarTabela colour the right title.
    indice_ = QStringLiteral("IDXTOTAL_LUCRO");
    tbtemp->setIndexName(indice_);

    const auto dinheiro = [](double v) { return report::formatNumber(v, margem_contribuicao::Dinheiro); };
    edtquantidade->setText(report::formatNumber(t.quantidade, margem_contribuicao::Quantidade));
    edttotal_venda_bruta->setText(dinheiro(t.bruta));
    edttotal_frete->setText(dinheiro(t.frete));
    edttotal_venda_liquida->setText(dinheiro(t.liquida()));
    edttotal_custo->setText(dinheiro(t.custo));
    edttotal_lucro->setText(dinheiro(t.lucro()));
    // The percentage is taken on the cost, so with no cost there is nothing to divide by and zero
    // is shown.
    edtpercentual_lucro->setText(t.custo == 0 ? QStringLiteral("0,00") : dinheiro(t.percentualLucro()));
}

// Shows the current order by colouring its title blue. OrdenarPelaColuna calls it again after
// changing indice_.
void Tfrmrel_mapa_faturamento_margem_contribuicao::aposMostrarTabela()
{
    ui::DataTableModel* m = modeloGrade();
    // All titles go back to the default colour first, as an invalid QColor sets none; otherwise
    // the previously ordered column would stay blue.
    for (int i = 0; i < m->columnCount(); ++i)
        m->setHeaderForeground(i, QColor());
    if (!tbtemp->isActive())
        return;
    // Compares whole names, so TOTAL matches IDXTOTAL and not IDXTOTAL_LUCRO. The description is
    // tested apart because its index name does not follow the field name.
    for (int i = 0; i < m->columnCount(); ++i)
        if (QStringLiteral("IDX") + m->column(i).field == indice_ ||
            (m->column(i).field == QLatin1String("DESCRICAO") && indice_ == QLatin1String("IDXDESCRICAO_PRODUTO")))
            m->setHeaderForeground(i, QColor(Qt::blue));
}

void Tfrmrel_mapa_faturamento_margem_contribuicao::OrdenarPelaColuna(int coluna)
{
    // Guards the array access below against a section number outside Colunas.
    if (coluna < 0 || coluna >= int(std::size(margem_contribuicao::Colunas)))
        return;
    const char* indice = margem_contribuicao::Colunas[coluna].indice;
    // Does nothing for a column without an index, or before a table has been generated.
    if (!indice || !tbtemp->isActive())
        return;
    // Must be set before aposMostrarTabela is called, which reads it to choose the title.
    indice_ = QString::fromLatin1(indice);
    tbtemp->setIndexName(indice_);
    tbtemp->first();
    aposMostrarTabela();
    // The records are the same but stand in other rows, so the view is told to read its rows again
    // and is then repainted.
    modeloGrade()->layoutChanged();
    dbgrid->viewport()->update();
}

// Goes through the rows in the order now shown, ignoring case, and stops at the first match, so
// reordering the grid can change which row is found. Without a match the selection stays as it
// was.
void Tfrmrel_mapa_faturamento_margem_contribuicao::PesquisarDescricao(const QString& texto)
{
    ui::DataTableModel* m = modeloGrade();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->value(i, QStringLiteral("DESCRICAO")).toString().startsWith(texto, Qt::CaseInsensitive)) {
            // Makes the row current, which also scrolls it into view; selectRow then highlights
            // the whole row.
            dbgrid->setCurrentIndex(m->index(i, 0));
            dbgrid->selectRow(i);
            return;
        }
}
