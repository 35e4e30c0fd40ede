/*
 * Lists material requisitions with their quantities and costs, either line by line under each
 * requisition or summed under cost centres and, if asked, material structures. The constructor
 * creates the filters and builds three page layouts once. For a report, montarConsulta and
 * escolherLayout read the same grouping choices, one to write the SQL and the other to pick the
 * page that fits it. The two sides meet in the column aliases and the row order: a layout finds
 * its fields by alias and starts a new group when a key changes, so the ORDER BY must keep the
 * rows of a group together.
 */
#include "reports/stock_production/urel_mapa_requisicao_centro_custo.h"

#include "frames/relatorio_filtros.h"
#include "platform/ui/key_filter.h"
#include "reports/stock_production/custo_requisicao.h"

#include <QCheckBox>

#include <memory>

namespace requisicao_centro_custo {

// The cost per unit of a line, empty where its quantity is zero.
report::ValueFunction custoUnitario(const char* total)
{
    // The column name is copied into a string that the returned function owns, since the function
    // is called long after this one has ended. A total of 30.00 for a quantity of 4 gives 7.50.
    const QString campo = QString::fromLatin1(total);
    return [campo](const report::Context& c) {
        return CustoUnitarioRequisicao(c.number(campo), c.number(QStringLiteral("I_QUANTIDADE")));
    };
}

} // namespace requisicao_centro_custo

namespace rcc = requisicao_centro_custo;

Tfrmrel_mapa_requisicao_centro_custo::Tfrmrel_mapa_requisicao_centro_custo(QWidget* pai)
    : TRelatorioRequisicaoMaterial(QStringLiteral("frmrel_mapa_requisicao_centro_custo"),
                                   QStringLiteral("Mapa das Requisições por Centro de Custo..."), pai)
{
    adicionarFaixaMaterial();
    centro_custo = adicionarFaixaCodigos(
        QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"), cadastros::centroCusto(),
        {QStringLiteral("Centro Custo Inicial"), QStringLiteral("Centro Custo Final")},
        {QStringLiteral("Descrição do Centro de Custo Inicial"), QStringLiteral("Descrição do Centro de Custo Final")});
    // Not reset by "&Limpar": its state is kept across the box's own default.
    auto agrupar = std::make_shared<bool>(false);
    // The defaults are registered around the box on purpose: the first saves the state, the box's
    // own default then clears it, and the last puts it back. The null test covers a run before the
    // box exists, and the shared pointer keeps the saved state alive for both functions after the
    // constructor ends.
    adicionarPadrao([this, agrupar] { *agrupar = cbagrupar_centro && cbagrupar_centro->isChecked(); });
    cbagrupar_centro = adicionarCaixa(QStringLiteral("cbagrupar_centro"), QStringLiteral("Agrupar pelo Centro de Custo"),
                                      false);
    adicionarPadrao([this, agrupar] { cbagrupar_centro->setChecked(*agrupar); });
    cbordenar_descricao =
        adicionarCaixa(QStringLiteral("cbordenar_descricao"), QStringLiteral("Ordenar pela Descrição"), true);
    definirTextoNoDestino(false);
    // The three names given to the layouts here are the ones escolherLayout looks up, so a renamed
    // layout has to be changed in both places.
    montarDetalhado(adicionarLayout(QStringLiteral("qr_windows_material")));
    montarAgrupado(adicionarLayout(QStringLiteral("qr_windows_agrupado_centro")), false);
    montarAgrupado(adicionarLayout(QStringLiteral("qr_windows")), true);
    definirLayoutsDeFiltro(true);
    concluirMontagem();
    teclas()->removeActions(Qt::Key_F10);
}

QString Tfrmrel_mapa_requisicao_centro_custo::montarTitulo()
{
    return QStringLiteral("Mapa das Requisições de Materiais pelo Centro de Custo de ") + periodo.inicial->texto()
           + QStringLiteral(" à ") + periodo.final->texto();
}

// Picks the page whose fields match the columns montarConsulta selects. Without grouping by cost
// centre the structure choice has no effect; with it, that choice decides between the page with
// structure groups and the one without.
LayoutRelatorio* Tfrmrel_mapa_requisicao_centro_custo::escolherLayout()
{
    if (!cbagrupar_centro->isChecked())
        return layoutRelatorio(QStringLiteral("qr_windows_material"));
    return layoutRelatorio(porEstrutura() ? QStringLiteral("qr_windows") : QStringLiteral("qr_windows_agrupado_centro"));
}

// Unordered by description, the rows come by the codes of their groups, so
// that each group prints once with one total.
void Tfrmrel_mapa_requisicao_centro_custo::montarConsulta(SqlRelatorio& sql)
{
    // These choices must be read as escolherLayout reads them, or the page would ask for columns
    // the query does not return. The total cost is I_TOTAL_ULTIMO_CUSTO in detail and
    // I_TOTAL_CUSTO when grouped, and the structure columns are selected only when grouping by
    // structure.
    const bool agrupar = cbagrupar_centro->isChecked();
    const bool estrutura = porEstrutura();
    const bool ordenar = cbordenar_descricao->isChecked();
    if (!agrupar)
        sql << QStringLiteral("SELECT I.CENTRO_CUSTO I_CENTRO_CUSTO, C.DESCRICAO C_DESCRICAO, R.NUMERO R_NUMERO, "
                              "I.MATERIA_PRIMA I_MATERIA_PRIMA, M.DESCRICAO M_DESCRICAO, I.QUANTIDADE I_QUANTIDADE, "
                              "I.TOTAL_ULTIMO_CUSTO I_TOTAL_ULTIMO_CUSTO, R.EMISSAO R_EMISSAO, "
                              "R.FUNCIONARIO R_FUNCIONARIO, F.NOME F_NOME, I.ULTIMO_CUSTO I_ULTIMO_CUSTO, I.SEQ I_SEQ");
    else
        sql << QStringLiteral("SELECT I.CENTRO_CUSTO I_CENTRO_CUSTO, C.DESCRICAO C_DESCRICAO, ")
                   + (estrutura ? QStringLiteral("M.ESTRUTURA M_ESTRUTURA, E.DESCRICAO E_DESCRICAO, ") : QString())
                   + QStringLiteral("R.NUMERO R_NUMERO, I.MATERIA_PRIMA I_MATERIA_PRIMA, M.DESCRICAO M_DESCRICAO, "
                                    "M.UNIDADE M_UNIDADE, SUM(I.QUANTIDADE) I_QUANTIDADE, "
                                    "SUM(I.TOTAL_ULTIMO_CUSTO) I_TOTAL_CUSTO");
    // The items are joined with LEFT JOIN, but the cost centre condition added below is not met by
    // a null, so a requisition without items drops out. A missing product, cost centre, structure
    // or employee leaves its description empty and keeps the line.
    sql << QStringLiteral("FROM REQUISICAO_MATERIAL R")
        << QStringLiteral("LEFT JOIN IT_REQUISICAO_MATERIAL I ON I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO")
        << QStringLiteral("LEFT JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA")
        << QStringLiteral("LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO")
        << QStringLiteral("LEFT JOIN ESTRUTURA_MATERIA_PRIMA E ON E.EMPRESA = M.EMPRESA AND E.CADASTRO = M.ESTRUTURA")
        << QStringLiteral("LEFT JOIN FUNCIONARIO F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FUNCIONARIO");
    condicoesRequisicao(sql);
    // The text goes on with AND, so condicoesRequisicao must already have opened the WHERE clause.
    // BETWEEN includes both ends of the range.
    sql << QStringLiteral("AND I.CENTRO_CUSTO BETWEEN :CENTRO_INICIAL AND :CENTRO_FINAL");
    sql.parametro(QStringLiteral("CENTRO_INICIAL"), centro_custo.inicial->valor());
    sql.parametro(QStringLiteral("CENTRO_FINAL"), centro_custo.final->valor());
    if (!agrupar) {
        // The page groups on R_NUMERO. The employee's name comes from the requisition's own row,
        // so sorting by it first still keeps the lines of one requisition together. Without the
        // description order, the items follow their sequence in the requisition.
        sql << (ordenar ? QStringLiteral("ORDER BY F.NOME, R.NUMERO, R.EMISSAO, M.DESCRICAO, I.MATERIA_PRIMA")
                        : QStringLiteral("ORDER BY R.NUMERO, I.SEQ"));
    } else if (!estrutura) {
        // A material that appears twice in a requisition under the same cost centre becomes one
        // line: quantities 2 and 3 print as 5. The cost centre's code follows its description in
        // the ORDER BY, so two centres with the same description do not mix and break each other's
        // groups.
        sql << QStringLiteral("GROUP BY I.CENTRO_CUSTO, C.DESCRICAO, R.NUMERO, I.MATERIA_PRIMA, M.DESCRICAO, M.UNIDADE")
            << (ordenar ? QStringLiteral("ORDER BY C.DESCRICAO, I.CENTRO_CUSTO, R.NUMERO, M.DESCRICAO, I.MATERIA_PRIMA, "
                                         "M.UNIDADE")
                        : QStringLiteral("ORDER BY I.CENTRO_CUSTO, R.NUMERO, I.MATERIA_PRIMA"));
    } else {
        // As above with the structure as a second level; its code is again sorted next to its
        // description, so that each structure stays whole inside its cost centre.
        sql << QStringLiteral("GROUP BY I.CENTRO_CUSTO, C.DESCRICAO, M.ESTRUTURA, E.DESCRICAO, R.NUMERO, "
                              "I.MATERIA_PRIMA, M.DESCRICAO, M.UNIDADE")
            << (ordenar ? QStringLiteral("ORDER BY C.DESCRICAO, I.CENTRO_CUSTO, E.DESCRICAO, M.ESTRUTURA, R.NUMERO, "
                                         "M.DESCRICAO, I.MATERIA_PRIMA, M.UNIDADE")
                        : QStringLiteral("ORDER BY I.CENTRO_CUSTO, M.ESTRUTURA, R.NUMERO, I.MATERIA_PRIMA"));
    }
}

// Builds the detailed page: a band per requisition with number, date and employee, one line per
// item, and totals per requisition and for the report. Positions are given in pixels and converted
// by px, and the x and width of a heading must match those of the detail field under it.
void Tfrmrel_mapa_requisicao_centro_custo::montarDetalhado(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(13);
    const QString mascara = QStringLiteral(",0.00");
    // The headings are a table of their own because the cost centre heading covers two detail
    // fields: it spans 280 to 450, over the code at 280 and the description at 325.
    const struct {
        const char* titulo;
        double x, largura;
        Qt::Alignment alinhamento;
    } titulos[] = {{"Material", 0, 50, Qt::AlignRight},          {"Descrição do Material", 55, 220, Qt::AlignLeft},
                   {"Centro de Custo", 280, 170, Qt::AlignLeft}, {"Quantidade", 455, 85, Qt::AlignRight},
                   {"Custo", 545, 80, Qt::AlignRight},           {"Total", 630, 90, Qt::AlignRight}};
    l.columnHeader.height = linha + px(4);
    for (const auto& t : titulos)
        l.columnHeader.addLabel({px(t.x), 0, px(t.largura), linha}, QString::fromUtf8(t.titulo), t.alinhamento)
            .setBold();
    l.columnHeader.addLine(linha + px(2));
    // A change of R_NUMERO closes the group, prints its footer and opens the next one, so the rows
    // must arrive with equal numbers side by side.
    auto& g = l.addGroup(QStringLiteral("requisicao"), {QStringLiteral("R_NUMERO")});
    g.header.height = linha + px(2);
    g.header.addField({0, px(2), px(60), linha}, QStringLiteral("R_NUMERO")).setBold();
    g.header.addField({px(65), px(2), px(70), linha}, QStringLiteral("R_EMISSAO"), QStringLiteral("dd/mm/yyyy"))
        .setBold();
    g.header.addComputed({px(140), px(2), px(400), linha},
                         [](const report::Context& c) {
                             return c.text(QStringLiteral("R_FUNCIONARIO")) + QStringLiteral(" - ")
                                    + c.text(QStringLiteral("F_NOME"));
                         })
        .setBold();
    l.detail.height = linha;
    l.detail.addField({0, 0, px(50), linha}, QStringLiteral("I_MATERIA_PRIMA"), QString(), Qt::AlignRight);
    l.detail.addField({px(55), 0, px(220), linha}, QStringLiteral("M_DESCRICAO"));
    l.detail.addField({px(280), 0, px(40), linha}, QStringLiteral("I_CENTRO_CUSTO"), QString(), Qt::AlignHCenter);
    l.detail.addField({px(325), 0, px(125), linha}, QStringLiteral("C_DESCRICAO"));
    l.detail.addField({px(455), 0, px(85), linha}, QStringLiteral("I_QUANTIDADE"), mascara, Qt::AlignRight);
    // The unit cost is worked out from the line's total and quantity, so it agrees with the two
    // figures printed beside it.
    l.detail.addComputed({px(545), 0, px(80), linha}, rcc::custoUnitario("I_TOTAL_ULTIMO_CUSTO"), mascara,
                         Qt::AlignRight);
    l.detail.addField({px(630), 0, px(90), linha}, QStringLiteral("I_TOTAL_ULTIMO_CUSTO"), mascara, Qt::AlignRight);
    // Shared by the requisition footer and the summary so that both put their sums under the same
    // columns. The unit cost gets no sum, as adding unit costs would mean nothing.
    const auto totais = [&](report::Band& b, const QString& rotulo) {
        b.height = linha + px(4);
        b.addLine(px(1), px(455));
        b.addLabel({px(140), px(3), px(310), linha}, rotulo, Qt::AlignRight).setBold();
        b.addTotal({px(455), px(3), px(85), linha}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"), mascara)
            .setBold();
        b.addTotal({px(630), px(3), px(90), linha}, report::TotalKind::Sum, QStringLiteral("I_TOTAL_ULTIMO_CUSTO"),
                   mascara)
            .setBold();
    };
    totais(g.footer, QStringLiteral("T.O.T.A.L    R.E.Q.U.I.S.I.Ç.Ã.O...:"));
    totais(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    MontarRodapePadrao(l);
}

// Builds both grouped pages; the flag adds the structure level. The constructor calls it once for
// each value, so the parameter, which hides the method of the same name, describes the page being
// built and not the current choice on the screen.
void Tfrmrel_mapa_requisicao_centro_custo::montarAgrupado(LayoutRelatorio& lr, bool porEstrutura)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(13);
    const QString mascara = QStringLiteral(",0.00");
    // One table drives both heading and detail. A null field marks the column that is computed
    // instead of read from the query.
    const struct {
        const char* titulo;
        const char* campo;
        double x, largura;
        Qt::Alignment alinhamento;
    } colunas[] = {{"Requisição", "R_NUMERO", 0, 55, Qt::AlignRight},
                   {"Código", "I_MATERIA_PRIMA", 60, 50, Qt::AlignRight},
                   {"Descrição do Material", "M_DESCRICAO", 115, 250, Qt::AlignLeft},
                   {"UN", "M_UNIDADE", 370, 30, Qt::AlignLeft},
                   {"Quantidade", "I_QUANTIDADE", 405, 90, Qt::AlignRight},
                   {"Custo", nullptr, 500, 90, Qt::AlignRight},
                   {"Total Custo", "I_TOTAL_CUSTO", 595, 100, Qt::AlignRight}};
    l.columnHeader.height = linha + px(4);
    l.detail.height = linha;
    for (const auto& c : colunas) {
        // Heading and detail share this rectangle, so moving a column in the table moves both.
        const QRectF r{px(c.x), 0, px(c.largura), linha};
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
        // Right alignment alone does not mean an amount: the requisition number at 0 and the
        // material code at 60 are right-aligned too. The position test leaves the number mask to
        // the columns from 405 on, namely quantity, cost and total cost.
        const bool valor = c.alinhamento == Qt::AlignRight && c.x >= 405;
        if (c.campo)
            l.detail.addField(r, QString::fromLatin1(c.campo), valor ? mascara : QString(), c.alinhamento);
        else
            l.detail.addComputed(r, rcc::custoUnitario("I_TOTAL_CUSTO"), mascara, c.alinhamento);
    }
    l.columnHeader.addLine(linha + px(2));
    // Used for the footers of the groups and the summary; the positions 405 and 595 repeat those
    // of the quantity and total cost columns above.
    const auto totais = [&](report::Band& b, const QString& rotulo) {
        b.height = linha + px(4);
        b.addLine(px(1), px(405));
        b.addLabel({px(60), px(3), px(340), linha}, rotulo, Qt::AlignRight).setBold();
        b.addTotal({px(405), px(3), px(90), linha}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"), mascara)
            .setBold();
        b.addTotal({px(595), px(3), px(100), linha}, report::TotalKind::Sum, QStringLiteral("I_TOTAL_CUSTO"), mascara)
            .setBold();
    };
    // Writes the code and description of a group as one heading. The names are copied into strings
    // and captured by value, because the heading is computed while printing, when this method has
    // already returned.
    const auto abertura = [&](report::Group& g, const char* codigo, const char* descricao) {
        g.header.height = linha + px(4);
        const QString cod = QString::fromLatin1(codigo), desc = QString::fromLatin1(descricao);
        g.header.addComputed({0, px(2), px(500), linha},
                             [cod, desc](const report::Context& c) {
                                 return c.text(cod) + QStringLiteral(" - ") + c.text(desc);
                             })
            .setBold();
    };
    // The outer group must be added before the structure group, following the order in which the
    // query sorts the rows.
    auto& centro = l.addGroup(QStringLiteral("centro_custo"), {QStringLiteral("I_CENTRO_CUSTO")});
    abertura(centro, "I_CENTRO_CUSTO", "C_DESCRICAO");
    centro.header.addLine(linha + px(2));
    totais(centro.footer, QStringLiteral("T.O.T.A.L    C.E.N.T.R.O    D.E    C.U.S.T.O...:"));
    if (porEstrutura) {
        // The cost centre is part of the key so that the structure also breaks when the centre
        // changes. If structure 5 ends centre 10 and also begins centre 11, a key of the structure
        // alone would see no change between the two rows.
        auto& e = l.addGroup(QStringLiteral("estrutura"), {QStringLiteral("I_CENTRO_CUSTO"), QStringLiteral("M_ESTRUTURA")});
        abertura(e, "M_ESTRUTURA", "E_DESCRICAO");
        totais(e.footer, QStringLiteral("T.O.T.A.L    E.S.T.R.U.T.U.R.A...:"));
    }
    totais(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    MontarRodapePadrao(l);
}
