/*
 * Builds the shared parts of the order reports: the filter controls of the screen, the conditions
 * and heading lines they yield, and the printed layout with its columns, group breaks and totals.
 * adicionarFiltrosPedidos creates the controls and returns their pointers in a FiltrosPedidos;
 * validar then stops a run whose ticked code filters are incomplete, and opcoes turns the same
 * controls into SQL conditions and heading texts. Those conditions use the table aliases set in
 * JuncoesItensPedidos. On the print side, MontarLayoutPedidos places columns and breaks, and the
 * LayoutPedidos it returns adds the closing totals by the same column positions.
 */
#include "reports/sales_orders/relatorio_pedidos.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

QList<QWidget*> ControlesCampoPedidos(CampoCodigoRelatorio* c)
{
    // The code first: ticking a filter focuses its first control.
    QList<QWidget*> r{c->edit, c->rotulo, c->botao, c->nome};
    // Not every code field has a label over its name, so the pointer is tested before it joins the
    // list.
    if (c->rotuloNome)
        r << c->rotuloNome;
    return r;
}

void MostrarCampoPedidos(CampoCodigoRelatorio* c, bool sim)
{
    for (QWidget* w : ControlesCampoPedidos(c))
        w->setVisible(sim);
}

bool CodigoInformadoPedidos(const CampoCodigoRelatorio* c)
{
    // A code counts as given only with its name beside it; a positive number whose name field is
    // empty is treated as missing by the validation and the subgroup lookups.
    return c->valor() > 0 && !c->nome->text().isEmpty();
}

double UnidadePedidos(bool texto, double pixels)
{
    // The text measure is a whole number, the other a page measure: 100 pixels give round(18.87) =
    // 19 in the first case and report::px(100) in the second.
    return texto ? std::round(pixels / 5.3) : report::px(pixels);
}

QLabel* RotuloDoCampoPedidos(QWidget* campo)
{
    // The label is found through its buddy link, among all the labels below the field's parent.
    // The field must therefore already sit in a parent widget, and the result is null when no
    // label names it as buddy.
    for (QLabel* r : campo->parentWidget()->findChildren<QLabel*>())
        if (r->buddy() == campo)
            return r;
    return nullptr;
}

LinhaFiltroRelatorio LinhaCodigoPedidos(const QString& rotulo, const CampoCodigoRelatorio* c)
{
    // The three parts are the label, the code as typed and the name after a dash, read at the
    // moment of the call.
    return {rotulo, c->edit->text(), QStringLiteral(" - ") + c->nome->text()};
}

// ---------------------------------------------------------------------------

void LayoutPedidos::somaSob(report::Band& banda, const SomaPedidos& soma, double y) const
{
    // The sum finds its place by field name: the first column that shows the same field lends its
    // position, width and alignment. When no column shows the field, nothing is printed, so a
    // misspelt field drops the total without an error.
    for (const ColunaPedidos& c : colunas)
        if (c.campo == soma.campo) {
            // The mask is that of the sum, not of the column, so a total can be formatted
            // differently from the values above it.
            banda.addTotal({report::px(c.x), y, report::px(c.largura), altura}, report::TotalKind::Sum, soma.campo,
                           soma.mascara, c.alinhamento)
                .setBold();
            return;
        }
}

void LayoutPedidos::registros(report::Band& banda, double y) const
{
    // The label ends at 60 and the count starts at 62 on the same row, counting the records rather
    // than summing a field.
    banda.addLabel({0, y, report::px(60), altura}, QStringLiteral("Registros:")).setBold();
    banda.addTotal({report::px(62), y, report::px(60), altura}, report::TotalKind::Count, QString(), QStringLiteral("0"),
                   Qt::AlignLeft)
        .setBold();
}

void LayoutPedidos::totalGeral(const QList<SomaPedidos>& somas) const
{
    using report::px;
    report::Band& s = layout->summary;
    // Two text rows and a margin: the record count in the first, the grand total with its sums in
    // the second, which starts at px(2) + altura.
    s.height = 2 * altura + px(4);
    registros(s, px(2));
    // Looks for the leftmost column that carries a sum, so that the right-aligned caption ends
    // just before it. With sums at 552 and 631 the caption ends at px(552) - px(6); with no
    // matching column it runs almost to the page width.
    double x = layout->width();
    for (const SomaPedidos& soma : somas)
        for (const ColunaPedidos& c : colunas)
            if (c.campo == soma.campo)
                x = std::min(x, px(c.x));
    s.addLabel({0, px(2) + altura, x - px(6), altura}, QStringLiteral("T.O.T.A.L G.E.R.A.L ==>"), Qt::AlignRight)
        .setBold()
        .setPointSize(8);
    for (const SomaPedidos& soma : somas)
        somaSob(s, soma, px(2) + altura);
}

QString JuncoesItensPedidos()
{
    // The result has one row per order item, so order fields repeat on each item's row. The left
    // joins keep an order without items as a single row with empty item and product columns, which
    // a condition on PR then drops. The subgroup is joined by group and code together, because its
    // code is numbered within the group. The aliases P, PR and CL are used by name in the filter
    // conditions of this unit; renaming one breaks them.
    return QStringLiteral(
        "FROM PEDIDO_VENDA P\n"
        "LEFT OUTER JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO\n"
        "LEFT OUTER JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO\n"
        "LEFT OUTER JOIN GRUPO_PRODUTO GP ON GP.EMPRESA = PR.EMPRESA AND GP.CADASTRO = PR.GRUPO\n"
        "LEFT OUTER JOIN SUBGRUPO_PRODUTO SP ON SP.EMPRESA = PR.EMPRESA AND SP.GRUPO = PR.GRUPO "
        "AND SP.CADASTRO = PR.SUBGRUPO\n"
        "LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE");
}

QList<ColunaPedidos> ColunasPedidosRegiao(bool comCidade, const QString& campoTotal)
{
    // The numbers are left edge and width in pixels, with a few pixels between columns: the client
    // name runs from 174 to 404 and the next column starts at 408. An empty second title leaves
    // the column with a one-line heading.
    QList<ColunaPedidos> c{
        {QStringLiteral("Número"), QStringLiteral("Pedido"), QStringLiteral("P_NUMERO"), 0, 45, Qt::AlignRight, {}},
        {QStringLiteral("Data"), QStringLiteral("Emissão"), QStringLiteral("P_EMISSAO"), 50, 58, Qt::AlignLeft,
         QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Previsão"), QStringLiteral("Entrega"), QStringLiteral("P_PREVISAO_ENTREGA"), 112, 58,
         Qt::AlignLeft, QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Nome do Cliente"), {}, QStringLiteral("CL_NOME"), 174, 230, Qt::AlignLeft, {}}};
    // The other columns do not move when the city is left out; the stretch from 408 to 548 just
    // stays blank.
    if (comCidade)
        c.append({QStringLiteral("Cidade"), {}, QStringLiteral("CIDADE"), 408, 140, Qt::AlignLeft, {}});
    // Quantity ends at 627 and the total starts at 631 and ends at 716. The total's field comes
    // from the caller, and a sum must name that same field to be printed under it.
    c.append({QStringLiteral("Quantidade"), {}, QStringLiteral("QUANTIDADE"), 552, 75, Qt::AlignRight, {}});
    c.append({QStringLiteral("Total"), {}, campoTotal, 631, 85, Qt::AlignRight, QStringLiteral(",0.00")});
    return c;
}

QList<QuebraPedidos> QuebrasRegiaoCidadePedidos(bool porCidade, bool linhaPedido)
{
    const auto regiao = [](const report::Context& c) { return QStringLiteral("Região:  ") + c.text(QStringLiteral("NOME_REGIAO")); };
    // Without cities the break is on the region's name, not its code. linhaPedido acts just in
    // this branch, where it adds the order total row above the region total.
    if (!porCidade)
        return {{QStringLiteral("regiao"), {QStringLiteral("NOME_REGIAO")}, regiao,
                 [](const report::Context&) { return QStringLiteral("T.O.T.A.L R.E.G.I.Ã.O ==>"); }, false,
                 linhaPedido ? QStringLiteral("T.O.T.A.L P.E.D.I.D.O ==>") : QString()}};
    // The region comes before its cities. The city's key repeats REGIAO so that a city of the same
    // name in the next region starts a new group. The heading still prints NOME_REGIAO, so the
    // query has to supply both the code and the name.
    return {{QStringLiteral("regiao"), {QStringLiteral("REGIAO")}, regiao,
             [](const report::Context&) { return QStringLiteral("T.O.T.A.L R.E.G.I.Ã.O. ==>"); }, false},
            {QStringLiteral("cidade"), {QStringLiteral("REGIAO"), QStringLiteral("CIDADE")},
             [](const report::Context& c) { return QStringLiteral("Cidade:  ") + c.text(QStringLiteral("CIDADE")); },
             [](const report::Context&) { return QStringLiteral("T.O.T.A.L C.I.D.A.D.E. ==>"); }, false}};
}

LayoutPedidos MontarLayoutPedidos(LayoutRelatorio& lr, bool paisagem, const QList<ColunaPedidos>& colunas,
                                  const QList<QuebraPedidos>& quebras, const QList<SomaPedidos>& somasGrupo)
{
    using report::px;
    LayoutPedidos r;
    // The result keeps a pointer into lr, not a copy of the layout, so lr must outlive it. The
    // columns and the row height are filled in here because somaSob, called further down, reads
    // them.
    r.layout = &lr.relatorio.layout();
    r.colunas = colunas;
    r.altura = px(12);
    report::Layout& l = *r.layout;
    if (paisagem)
        l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double h = r.altura;
    // One column with a second title is enough to make the whole heading two rows high.
    bool duasLinhas = false;
    for (const ColunaPedidos& c : colunas)
        duasLinhas = duasLinhas || !c.titulo2.isEmpty();
    l.columnHeader.height = (duasLinhas ? 2 : 1) * h + px(3);
    l.detail.height = h;
    for (const ColunaPedidos& c : colunas) {
        // Heading, second heading and detail field share one rectangle, so that a value stands
        // exactly under its title; the second title is just moved down one row.
        const QRectF rect{px(c.x), 0, px(c.largura), h};
        l.columnHeader.addLabel(rect, c.titulo, c.alinhamento).setBold();
        if (!c.titulo2.isEmpty())
            l.columnHeader.addLabel(rect.translated(0, h), c.titulo2, c.alinhamento).setBold();
        l.detail.addField(rect, c.campo, c.mascara, c.alinhamento);
    }
    l.columnHeader.addLine(l.columnHeader.height - px(2));
    // Groups are added in the order of the list, so the outer break has to come first, as region
    // before city.
    for (const QuebraPedidos& q : quebras) {
        auto& g = l.addGroup(q.nome, q.chaves);
        g.header.height = h + px(2);
        g.header.addComputed({0, px(2), l.width(), h}, q.cabecalho).setBold().setPointSize(8);
        // With a caption in rodapeAcima the footer gets an extra row on top and the group's own
        // total moves down one row height. At a row of px(12) the second row starts at px(12) and
        // the footer is px(12) + px(12) + px(3) high, or + px(5) with a closing line.
        const double y = q.rodapeAcima.isEmpty() ? 0 : h;
        g.footer.height = y + h + px(q.linhaNoRodape ? 5 : 3);
        // As in the grand total, the captions end before the leftmost summed column, so that they
        // do not run into the figures.
        double xSomas = l.width();
        for (const SomaPedidos& s : somasGrupo)
            for (const ColunaPedidos& c : colunas)
                if (c.campo == s.campo)
                    xSomas = std::min(xSomas, px(c.x));
        if (!q.rodapeAcima.isEmpty()) {
            g.footer.addLabel({0, 0, xSomas - px(6), h}, q.rodapeAcima, Qt::AlignRight).setBold();
            // The upper row repeats the same sums over the same group; it differs from the row
            // below in its caption.
            for (const SomaPedidos& s : somasGrupo)
                r.somaSob(g.footer, s, 0);
        }
        g.footer.addComputed({0, y, xSomas - px(6), h}, q.rodape, QString(), Qt::AlignRight).setBold();
        for (const SomaPedidos& s : somasGrupo)
            r.somaSob(g.footer, s, y);
        if (q.linhaNoRodape)
            g.footer.addLine(y + h + px(2));
    }
    MontarRodapePadrao(l, false);
    return r;
}

// Pairs each filter box with two functions, one for its conditions and one for its heading lines.
// They read the controls when called, not when the list is built, so the list can be made once.
// They hold copies of the widget pointers and none of this object, so the list may outlive the
// FiltrosPedidos but not the widgets.
QList<OpcaoFiltroRelatorio> FiltrosPedidos::opcoes() const
{
    using C = CondicaoRelatorio;
    using L = LinhaFiltroRelatorio;
    QList<OpcaoFiltroRelatorio> o;
    for (const FiltroDatasPedidos& d : datas)
        o.append({d.caixa,
                  [d] {
                      // A date that is missing or cannot be read goes on as an invalid QDate.
                      return CondicoesDias(d.coluna, d.periodo.inicial->data().value_or(QDate()),
                                           d.periodo.final->data().value_or(QDate()));
                  },
                  [d] {
                      return QList<L>{{d.rotulo, QStringLiteral(" "),
                                       QStringLiteral(" ") + d.periodo.inicial->texto() + QStringLiteral(" à ")
                                           + d.periodo.final->texto()}};
                  },
                  {}});
    const auto codigo = [&o](QCheckBox* caixa, CampoCodigoRelatorio* campo, const QString& coluna,
                             const QString& rotulo) {
        // A null box means that the filter was not created, as happens to group and subgroup when
        // the screen is built without the product filters.
        if (!caixa)
            return;
        o.append({caixa, [campo, coluna] { return QList<C>{C::igual(coluna, campo->valor())}; },
                  [campo, rotulo] { return QList<L>{LinhaCodigoPedidos(rotulo, campo)}; }, {}});
    };
    codigo(cbfiltrar_cliente, edtcliente, QStringLiteral("P.CLIENTE"), QStringLiteral("Cliente ==>"));
    codigo(cbfiltrar_representante, edtrepresentante, QStringLiteral("P.REPRESENTANTE"),
           QStringLiteral("Representante ==>"));
    codigo(cbfiltrar_cidade, edtcidade, QStringLiteral("CL.CODIGO_CIDADE"), QStringLiteral("Cidade ==>"));
    codigo(cbfiltrar_grupo_produto, edtgrupo_produto, QStringLiteral("PR.GRUPO"), QStringLiteral("Grupo Produto ==>"));
    if (cbfiltrar_subgrupo_produto) {
        // A subgroup code is numbered within its group: the group of the group field goes with it.
        const CampoCodigoRelatorio* grupo = edtgrupo_produto;
        const CampoCodigoRelatorio* subgrupo = edtsubgrupo_produto;
        // Two conditions from one box. When the group filter is ticked too, PR.GRUPO is tested
        // twice against the same field's value, which does not change the result.
        o.append({cbfiltrar_subgrupo_produto,
                  [grupo, subgrupo] {
                      return QList<C>{C::igual(QStringLiteral("PR.GRUPO"), grupo->valor()),
                                      C::igual(QStringLiteral("PR.SUBGRUPO"), subgrupo->valor())};
                  },
                  [subgrupo] { return QList<L>{LinhaCodigoPedidos(QStringLiteral("SubGrupo Produto ==>"), subgrupo)}; },
                  {}});
    }
    // A data member cannot be captured by itself; the local copy keeps the functions from holding
    // this.
    const FaixaCodigosRelatorio r = regiao;
    o.append({cbfiltrar_regiao,
              [r] { return QList<C>{C::entre(QStringLiteral("CL.REGIAO"), r.inicial->valor(), r.final->valor())}; },
              [r] {
                  return QList<L>{LinhaCodigoPedidos(QStringLiteral("Região ==>"), r.inicial),
                                  LinhaCodigoPedidos(QStringLiteral("Região Final ==>"), r.final)};
              },
              {}});
    QComboBox* status = cbstatus_pedido;
    // The text shown in the combo is what P.STATUS is compared with, so changing or translating a
    // status name there changes the filter.
    o.append({cbfiltrar_status, [status] { return QList<C>{C::igual(QStringLiteral("P.STATUS"), status->currentText())}; },
              [status] { return QList<L>{{QStringLiteral("Status ==>"), QString(), status->currentText()}}; }, {}});
    return o;
}

// Checks the code filters in turn and stops at the first that is ticked but has no complete code.
// Dates are not tested here; their fields carry their own messages.
void FiltrosPedidos::validar() const
{
    const auto exigir = [](QCheckBox* caixa, CampoCodigoRelatorio* campo, const QString& mensagem) {
        if (!caixa || !caixa->isChecked() || CodigoInformadoPedidos(campo))
            return;
        MensagemAtencao(mensagem);
        campo->edit->setFocus();
        // The user has already been told and the focus is on the field, so the exception unwinds
        // the run without a further message. Returning instead would let the report go on with an
        // incomplete filter.
        throw ui::SilentAbort();
    };
    exigir(cbfiltrar_cliente, edtcliente, QStringLiteral("Cliente não Informado. Preencha o Campo para Continuar..."));
    exigir(cbfiltrar_representante, edtrepresentante,
           QStringLiteral("Representante não Informado. Preencha o Campo para Continuar..."));
    exigir(cbfiltrar_cidade, edtcidade, QStringLiteral("Cidade não Informada. Preencha o Campo para Continuar..."));
    exigir(cbfiltrar_grupo_produto, edtgrupo_produto,
           QStringLiteral("Grupo do Produto não Informado. Preencha o Campo para Continuar..."));
    exigir(cbfiltrar_subgrupo_produto, edtsubgrupo_produto,
           QStringLiteral("SubGrupo do Produto não Informado. Preencha o Campo para Continuar..."));
    exigir(cbfiltrar_regiao, regiao.inicial,
           QStringLiteral("Região Inicial não Informada. Preencha o Campo para Continuar..."));
    // Both ends of the region range are required, since the condition is built from the two codes.
    exigir(cbfiltrar_regiao, regiao.final,
           QStringLiteral("Região Final não Informada. Preencha o Campo para Continuar..."));
}

// ---------------------------------------------------------------------------

void TRelatorioPedidosBase::formaBotaoFiltrar()
{
    btnImprimir->setText(QStringLiteral("Filtrar"));
    // The object name changes along with the text, so a lookup by name has to use btnfiltrar from
    // here on.
    btnImprimir->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar->setText(QStringLiteral("Limpar"));
    btnSair->setText(QStringLiteral("Sair"));
    // Removes the actions already tied to F5 and F10; any tied to these keys after this call would
    // stay.
    teclas()->removeActions(Qt::Key_F5);
    teclas()->removeActions(Qt::Key_F10);
}

TRelatorioPedidosBase::GrupoSubgrupo TRelatorioPedidosBase::adicionarGrupoSubgrupo(
    const QStringList& rotulosGrupo, const QString& rotuloDescricaoSubgrupo)
{
    GrupoSubgrupo g;
    // Four texts are expected, in the order initial code, initial description, final code, final
    // description. A shorter list gives empty labels instead of failing, because value() returns
    // an empty text past the end.
    g.rotulosGrupo = rotulosGrupo;
    g.rotuloDescricaoSubgrupo = rotuloDescricaoSubgrupo;
    g.grupo = adicionarFaixaCodigos(QStringLiteral("grupo"), QStringLiteral("descricao_grupo"), cadastros::grupoProduto(),
                                    {rotulosGrupo.value(0), rotulosGrupo.value(2)},
                                    {rotulosGrupo.value(1), rotulosGrupo.value(3)});
    g.rgexibir = adicionarOpcoes(QStringLiteral("rgexibir"), QStringLiteral("Filtrar por: "),
                                 {QStringLiteral("Grupo"), QStringLiteral("SubGrupo")}, 0);
    g.subgrupo = adicionarFaixaCodigos(QStringLiteral("subgrupo"), QStringLiteral("descricao_subgrupo"),
                                       cadastros::subgrupoProduto(), {QStringLiteral("SubGrupo"), QStringLiteral("SubGrupo")},
                                       {QStringLiteral("Descrição do SubGrupo Inicial"),
                                        QStringLiteral("Descrição do SubGrupo Final")});
    // Subgroups are read within the group of the final field; with none
    // there, the lookup of every group's subgroups answers the group too.
    const FaixaCodigosRelatorio grupo = g.grupo;
    for (CampoCodigoRelatorio* c : {g.subgrupo.inicial, g.subgrupo.final}) {
        c->colunaPai = QStringLiteral("GRUPO");
        c->pai = [grupo] { return CodigoInformadoPedidos(grupo.final) ? grupo.final->valor() : 0; };
        c->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
        c->aoEscolherPai = [grupo](int p) { grupo.final->buscar(p); };
    }
    // One connection is enough: with two options the second button toggles at each change of mode.
    // Connecting both buttons would run the change twice. The focus goes to the final group field
    // in subgroup mode because the initial one is then hidden.
    connect(g.rgexibir.opcoes[1], &QRadioButton::toggled, this, [this, g](bool) {
        executarAcao([this, g] {
            aplicarModoGrupoSubgrupo(g);
            if (g.modoSubgrupo()) {
                g.grupo.final->edit->setFocus();
            } else {
                g.grupo.inicial->edit->setFocus();
            }
        });
    });
    // Leaving the group in "SubGrupo" mode: the range becomes that group's subgroups.
    connect(g.grupo.final, &CampoCodigoRelatorio::alterado, this, [this, g] {
        if (g.modoSubgrupo())
            faixaSubgrupos(g);
    });
    // Restoring the defaults goes through the same routine as a change of mode, so labels, enabled
    // controls and proposed codes agree with the selected option.
    adicionarPadrao([this, g] { aplicarModoGrupoSubgrupo(g); });
    return g;
}

// Switches between a range of groups and one group with a range of subgroups. In subgroup mode the
// initial group field is hidden and the final one serves as the single group; in group mode the
// subgroup fields stay visible but disabled and empty.
void TRelatorioPedidosBase::aplicarModoGrupoSubgrupo(const GrupoSubgrupo& g)
{
    const bool sub = g.modoSubgrupo();
    for (QWidget* w : ControlesCampoPedidos(g.grupo.inicial))
        w->setVisible(!sub);
    for (CampoCodigoRelatorio* c : {g.subgrupo.inicial, g.subgrupo.final}) {
        c->edit->setEnabled(sub);
        c->botao->setEnabled(sub);
        c->rotulo->setEnabled(sub);
        if (c->rotuloNome)
            c->rotuloNome->setEnabled(sub);
        // Keeps the field quiet while it is cleared, so that nothing listening to it reacts to a
        // half-made change of mode. The block ends with each turn of the loop.
        QSignalBlocker bloqueio(c);
        c->definir(QString(), QString());
    }
    if (sub) {
        g.grupo.final->rotulo->setText(QStringLiteral("Grupo"));
        if (g.grupo.final->rotuloNome)
            g.grupo.final->rotuloNome->setText(g.rotuloDescricaoSubgrupo);
        // The company's first group, with the whole of its subgroups.
        const auto faixa = FaixaCadastro(*trgeral, g.grupo.final->cadastro);
        // The first element of the pair is the lowest end of the proposed range; with no group
        // registered the field is emptied, and the subgroup range then stays empty too.
        if (faixa)
            g.grupo.final->definir(QString::number(faixa->first.codigo), faixa->first.nome);
        else
            g.grupo.final->definir(QString(), QString());
        // Called directly, so the range is filled whether or not setting the group raises its
        // change signal.
        faixaSubgrupos(g);
        return;
    }
    // The final field served as the single group in the other mode, so its own labels have to be
    // put back before the range is proposed.
    g.grupo.inicial->rotulo->setText(g.rotulosGrupo.value(0));
    g.grupo.final->rotulo->setText(g.rotulosGrupo.value(2));
    if (g.grupo.inicial->rotuloNome)
        g.grupo.inicial->rotuloNome->setText(g.rotulosGrupo.value(1));
    if (g.grupo.final->rotuloNome)
        g.grupo.final->rotuloNome->setText(g.rotulosGrupo.value(3));
    const auto faixa = FaixaCadastro(*trgeral, g.grupo.inicial->cadastro);
    if (faixa) {
        g.grupo.inicial->definir(QString::number(faixa->first.codigo), faixa->first.nome);
        g.grupo.final->definir(QString::number(faixa->second.codigo), faixa->second.nome);
    } else {
        g.grupo.inicial->definir(QString(), QString());
        g.grupo.final->definir(QString(), QString());
    }
}

void TRelatorioPedidosBase::faixaSubgrupos(const GrupoSubgrupo& g)
{
    // Cleared before the tests below, so that an incomplete group or one without subgroups leaves
    // an empty range instead of the previous group's codes.
    g.subgrupo.inicial->definir(QString(), QString());
    g.subgrupo.final->definir(QString(), QString());
    if (!CodigoInformadoPedidos(g.grupo.final))
        return;
    trgeral->ensureActive();
    // The order by code makes the first and last rows the ends of the range: subgroups 3, 7 and 12
    // propose 3 to 12. A code of 0 or a null one is left out by the BETWEEN.
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :EMPRESA "
                                         "AND GRUPO = :GRUPO AND CADASTRO BETWEEN 1 AND 99999999 ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("GRUPO"), g.grupo.final->valor());
    q.open();
    if (q.isEmpty())
        return;
    q.first();
    g.subgrupo.inicial->definir(q.field(0).asString(), q.field(1).asString());
    q.last();
    g.subgrupo.final->definir(q.field(0).asString(), q.field(1).asString());
}

QList<CondicaoRelatorio> TRelatorioPedidosBase::condicoesGrupoSubgrupo(const GrupoSubgrupo& g) const
{
    using C = CondicaoRelatorio;
    // The initial group is ignored here, as its field is hidden. The group condition must go with
    // the subgroup range, since the same subgroup code can exist in several groups.
    if (g.modoSubgrupo())
        return {C::igual(QStringLiteral("PR.GRUPO"), g.grupo.final->valor()),
                C::entre(QStringLiteral("PR.SUBGRUPO"), g.subgrupo.inicial->valor(), g.subgrupo.final->valor())};
    return {C::entre(QStringLiteral("PR.GRUPO"), g.grupo.inicial->valor(), g.grupo.final->valor())};
}

QCheckBox* TRelatorioPedidosBase::adicionarCaixaMantida(const QString& nome, const QString& texto)
{
    // Makes a box that keeps its tick when the defaults are restored. One step is registered
    // before the box is created and one after it, around the box's own default of unticked: a
    // ticked box is saved as true, unticked, then ticked again. This depends on the steps running
    // in the order they were registered. The state and the pointer are shared because both steps
    // need them after this function has returned, and the first step is built before the box
    // exists.
    auto estado = std::make_shared<bool>(false);
    auto caixa = std::make_shared<QCheckBox*>(nullptr);
    adicionarPadrao([estado, caixa] { *estado = *caixa && (*caixa)->isChecked(); });
    *caixa = adicionarCaixa(nome, texto, false);
    adicionarPadrao([estado, caixa] { (*caixa)->setChecked(*estado); });
    return *caixa;
}

QLabel* TRelatorioPedidosBase::adicionarOrdemPedidos(QCheckBox*& numero, QCheckBox*& previsao)
{
    QLabel* secao = adicionarSecao(QStringLiteral("gbordenar"), QStringLiteral(" Ordenar por "));
    // The two references hand the new boxes back to the caller; the order by number starts ticked,
    // and the pair is then made mutually exclusive.
    numero = adicionarCaixa(QStringLiteral("cbordenar_numero_pedido"), QStringLiteral("Nº do Pedido"), true);
    previsao = adicionarCaixa(QStringLiteral("cbordenar_previsao_entrega"), QStringLiteral("Previsão de Entrega"), false);
    excluirMutuamente({numero, previsao}, false);
    return secao;
}

FiltrosPedidos TRelatorioPedidosBase::adicionarFiltrosPedidos(bool comProduto)
{
    FiltrosPedidos f;
    adicionarSecao(QStringLiteral("gbfiltro"), QStringLiteral(" Opções de Filtro "));
    // One row per date filter. The texts shown to the user contain accents and are read with
    // fromUtf8; names, suffixes and columns are read with fromLatin1 and have to stay plain ASCII.
    // The suffix ends the field names, as in edtdata_inicial_emissao.
    const struct {
        const char* nome;
        const char* caixa;
        const char* sufixo;
        const char* coluna;
        const char* rotulo;
        const char* mensagem; // "Data Inicial" / "Data Final" + this + " não Informado ou Inválido. Verifique..."
    } datas[] = {{"cbfiltrar_data_emissao", "Data da Emissão", "emissao", "P.EMISSAO", "Emissão ==>", " da Emissão"},
                 {"cbfiltrar_data_lancamento", "Data do Lançamento", "lancamento", "P.DATA_LANCAMENTO",
                  "Lançamento ==>", " do Lançamento"},
                 {"cbfiltrar_data_faturamento", "Data do Faturamento", "faturamento", "P.DATA_FATURAMENTO",
                  "Faturamento ==>", " do Faturamento"},
                 {"cbfiltrar_data_previsao_entrega", "Data da Previsão de Entrega", "previsao_entrega",
                  "P.PREVISAO_ENTREGA", "Prev. Entrega ==>", " da Previsão da Entrega"}};
    for (const auto& d : datas) {
        FiltroDatasPedidos filtro;
        filtro.caixa = adicionarCaixa(QString::fromLatin1(d.nome), QString::fromUtf8(d.caixa), false);
        const QString sufixo = QString::fromLatin1(d.sufixo);
        filtro.periodo = adicionarPeriodo(QStringLiteral("Data Inicial"), QStringLiteral("Data Final"),
                                          QStringLiteral("edtdata_inicial_") + sufixo,
                                          QStringLiteral("edtdata_final_") + sufixo);
        const QString mensagem = QString::fromUtf8(d.mensagem) + QStringLiteral(" não Informado ou Inválido. Verifique...");
        filtro.periodo.inicial->mensagemInvalida = QStringLiteral("Data Inicial") + mensagem;
        filtro.periodo.final->mensagemInvalida = QStringLiteral("Data Final") + mensagem;
        filtro.coluna = QString::fromLatin1(d.coluna);
        filtro.rotulo = QString::fromUtf8(d.rotulo);
        const PeriodoRelatorio p = filtro.periodo;
        filtroDaCaixa(filtro.caixa, {p.inicial->edit, p.inicial->rotulo, p.final->edit, p.final->rotulo});
        // No period is proposed.
        adicionarPadrao([p] {
            p.inicial->edit->clear();
            p.final->edit->clear();
        });
        f.datas << filtro;
    }
    // Creates a box with its code field and ties the field's controls to the box. The field is the
    // return value, while the box comes back through cb, directly into the member of f.
    const auto codigo = [this](const QString& caixa, const QString& textoCaixa, const QString& nome,
                               const QString& nomeDescricao, const CadastroCodigo& cadastro, const QString& rotulo,
                               QCheckBox*& cb) {
        cb = adicionarCaixa(caixa, textoCaixa, false);
        CampoCodigoRelatorio* c = adicionarCodigo(nome, nomeDescricao, cadastro, rotulo);
        filtroDaCaixa(cb, ControlesCampoPedidos(c));
        return c;
    };
    f.edtcliente = codigo(QStringLiteral("cbfiltrar_cliente"), QStringLiteral("Cliente"), QStringLiteral("cliente"),
                          QStringLiteral("nome_cliente"), cadastros::cliente(), QStringLiteral("Cliente"),
                          f.cbfiltrar_cliente);
    f.edtrepresentante = codigo(QStringLiteral("cbfiltrar_representante"), QStringLiteral("Representante"),
                                QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                cadastros::representanteVenda(), QStringLiteral("Representante"),
                                f.cbfiltrar_representante);
    f.edtcidade = codigo(QStringLiteral("cbfiltrar_cidade"), QStringLiteral("Cidade"), QStringLiteral("cidade"),
                         QStringLiteral("nome_cidade"), cadastros::cidade(), QStringLiteral("Cidade"), f.cbfiltrar_cidade);
    // Without the product filters these members are not assigned; opcoes and validar test the box
    // before touching its field.
    if (comProduto) {
        f.edtgrupo_produto = codigo(QStringLiteral("cbfiltrar_grupo_produto"), QStringLiteral("Grupo do Produto"),
                                    QStringLiteral("grupo_produto"), QStringLiteral("descricao_grupo_produto"),
                                    cadastros::grupoProduto(), QStringLiteral("Grupo"), f.cbfiltrar_grupo_produto);
        f.edtsubgrupo_produto = codigo(QStringLiteral("cbfiltrar_subgrupo_produto"),
                                       QStringLiteral("SubGrupo do Produto"), QStringLiteral("subgrupo_produto"),
                                       QStringLiteral("descricao_subgrupo_produto"), cadastros::subgrupoProduto(),
                                       QStringLiteral("SubGrupo"), f.cbfiltrar_subgrupo_produto);
        // f is a local returned by value, so the functions below take copies of the pointers; a
        // reference to f would dangle once this method ends.
        CampoCodigoRelatorio* grupo = f.edtgrupo_produto;
        QCheckBox* cbgrupo = f.cbfiltrar_grupo_produto;
        CampoCodigoRelatorio* subgrupo = f.edtsubgrupo_produto;
        subgrupo->colunaPai = QStringLiteral("GRUPO");
        // The group limits the subgroup only while its own filter is ticked and filled; otherwise
        // 0 stands for no group.
        subgrupo->pai = [grupo, cbgrupo] {
            return cbgrupo->isChecked() && CodigoInformadoPedidos(grupo) ? grupo->valor() : 0;
        };
        // The subgroup is looked up within the group filter's group only.
        subgrupo->antesDePesquisar = [grupo, cbgrupo] {
            if (cbgrupo->isChecked() && CodigoInformadoPedidos(grupo))
                return true;
            MensagemAtencao(
                QStringLiteral("Para Consultar o SubGrupo do Produto é Necessário Informar o Grupo do Produto..."));
            // Leads the user to the next step: the group's code when its box is already ticked,
            // otherwise the box, because the code field is governed by it.
            if (cbgrupo->isChecked())
                grupo->edit->setFocus();
            else
                cbgrupo->setFocus();
            return false;
        };
    }
    f.cbfiltrar_regiao = adicionarCaixa(QStringLiteral("cbfiltrar_regiao"), QStringLiteral("Região"), false);
    f.regiao = adicionarFaixaCodigos(QStringLiteral("regiao"), QStringLiteral("nome_regiao"), cadastros::regiao(),
                                     {QStringLiteral("Região Inicial"), QStringLiteral("Região Final")});
    // Replaces the names given by the range, so that the initial field is found as edtregiao and
    // its description as edtnome_regiao.
    f.regiao.inicial->edit->setObjectName(QStringLiteral("edtregiao"));
    f.regiao.inicial->nome->setObjectName(QStringLiteral("edtnome_regiao"));
    filtroDaCaixa(f.cbfiltrar_regiao, ControlesCampoPedidos(f.regiao.inicial) + ControlesCampoPedidos(f.regiao.final));
    const FaixaCodigosRelatorio regiao = f.regiao;
    // Empties both ends when the defaults are restored, so a ticked region filter has to be filled
    // by hand before validar lets it through.
    adicionarPadrao([regiao] {
        regiao.inicial->definir(QString(), QString());
        regiao.final->definir(QString(), QString());
    });
    f.cbfiltrar_status = adicionarCaixa(QStringLiteral("cbfiltrar_status"), QStringLiteral("Status do Pedido"), false);
    // The last argument, 3, is the position of "Pendente" counting from 0; a status inserted
    // before it calls for a new number.
    f.cbstatus_pedido = adicionarCombo(QStringLiteral("cbstatus_pedido"), QStringLiteral("Status"),
                                       {QStringLiteral("Cancelado"), QStringLiteral("Faturado"),
                                        QStringLiteral("Liberado"), QStringLiteral("Pendente"),
                                        QStringLiteral("Programado")},
                                       3);
    // The combo comes back without its label, so the label is looked up by its buddy link to
    // follow the box together with the combo.
    filtroDaCaixa(f.cbfiltrar_status, {f.cbstatus_pedido, RotuloDoCampoPedidos(f.cbstatus_pedido)});
    return f;
}
