/*
 * Prints one page per lot, listing the sales orders that have items in it, on either a graphic or
 * a text layout. The constructor creates the lot range and builds both layouts once through the
 * same montarLayout; a run then checks the range, binds it to the query and lets the chosen layout
 * read the rows. The two disabled description fields are only a help on screen: they follow the
 * lot typed, and neither the query nor the layouts use them. The column aliases in montarConsulta
 * are the names the layout looks up, so the two change together.
 */
#include "reports/sales_orders/urel_mapa_pedido_venda_lote.h"

#include "frames/relatorio_filtros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// The lot range has to exist before descricaoReferencia is called, because that method connects to
// the fields of the range. Both layouts go through montarLayout, which tells them apart by the
// layout's texto flag.
Tfrmrel_mapa_pedido_venda_lote::Tfrmrel_mapa_pedido_venda_lote(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_pedido_venda_lote"),
                     QStringLiteral("Mapa dos Pedidos de Venda por Lotes..."), pai)
{
    lote = adicionarFaixaCodigos(QStringLiteral("lote"), QStringLiteral("referencia"), cadastros::loteProducao(),
                                 {QStringLiteral("Lote Inicial"), QStringLiteral("Lote Final")},
                                 {QStringLiteral("Referência"), QStringLiteral("Referência")});
    edtdescricao_referencia_inicial = descricaoReferencia(lote.inicial, QStringLiteral("edtdescricao_referencia_inicial"),
                                                          QStringLiteral("Descrição da Referência Inicial"));
    edtdescricao_referencia_final = descricaoReferencia(lote.final, QStringLiteral("edtdescricao_referencia_final"),
                                                        QStringLiteral("Descrição da Referência Final"));
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

// Creates a display field tied to one end of the range and returns it for the caller to keep. The
// lookup runs on the field's change signal and takes the reference from the name part of the lot
// field, not from the lot number.
QLineEdit* Tfrmrel_mapa_pedido_venda_lote::descricaoReferencia(CampoCodigoRelatorio* campo, const QString& nome,
                                                               const QString& rotulo)
{
    QLineEdit* d = adicionarTexto(nome, rotulo);
    d->setEnabled(false);
    // The text field empties itself with the defaults: show the lot's again.
    adicionarPadrao([campo] { campo->definir(campo->edit->text(), campo->nome->text()); });
    // The description of the lot's reference follows the lot shown.
    connect(campo, &CampoCodigoRelatorio::alterado, this, [this, campo, d] {
        // Clearing first means that a lot without a reference, or a reference with no record,
        // leaves the field blank instead of showing the previous lot's description.
        d->clear();
        const QString referencia = campo->nome->text();
        if (referencia.isEmpty() || !trgeral)
            return;
        trgeral->ensureActive();
        db::Query q(*trgeral, QStringLiteral("SELECT DESCRICAO FROM REFERENCIA WHERE EMPRESA = :EMPRESA AND "
                                             "REFERENCIA = :REFERENCIA"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("REFERENCIA"), referencia);
        q.open();
        if (!q.isEmpty())
            d->setText(q.field(0).asString());
    });
    return d;
}

QString Tfrmrel_mapa_pedido_venda_lote::montarTitulo()
{
    return QStringLiteral("Mapa dos Pedidos de Venda por Lote...");
}

// The base class picks the layout; the title is then replaced only for the text one. The pointer
// is tested because the base may give no layout, and that result is passed on unchanged.
LayoutRelatorio* Tfrmrel_mapa_pedido_venda_lote::escolherLayout()
{
    LayoutRelatorio* l = TRelatorioBase::escolherLayout();
    // The text layout names the report in the plural.
    if (l && l->texto)
        TituloRelatorio = QStringLiteral("Mapa dos Pedidos de Venda por Lotes...");
    return l;
}

// Tests the initial lot, then the final one, and stops at the first that fails, so the focus lands
// on the field to be filled in. The exception ends the run before both ends are bound to the
// query.
void Tfrmrel_mapa_pedido_venda_lote::validarFiltros()
{
    for (CampoCodigoRelatorio* c : {lote.inicial, lote.final})
        if (VerificarCampoInformado(c->edit->text(), c->rotulo->text())) {
            c->edit->setFocus();
            throw ui::SilentAbort();
        }
}

// Gives one row per lot and order: two items of an order in the same lot, 100 and 50, become one
// row of 150. The outer joins keep a lot without orders, as a single row with empty order columns.
// COALESCE matters where no item was billed: for 100 ordered the balance is 100 - 0 = 100, whereas
// a sum of nulls would make it null. Sorting by lot first keeps the rows of a lot together for the
// layout's group.
void Tfrmrel_mapa_pedido_venda_lote::montarConsulta(SqlRelatorio& sql)
{
    // An item never billed counts as nothing billed.
    sql << QStringLiteral("SELECT L.REFERENCIA L_REFERENCIA, L.NUMERO L_NUMERO, L.QUANTIDADE L_QUANTIDADE, "
                          "L.EMPENHADA L_EMPENHADA, L.PREVISAO_ENTREGA L_PREVISAO_ENTREGA, P.NUMERO P_NUMERO, "
                          "P.EMISSAO P_EMISSAO, P.CLIENTE P_CLIENTE, C.NOME C_NOME, SUM(I.QUANTIDADE) I_QUANTIDADE, "
                          "SUM(I.QUANTIDADE) - SUM(COALESCE(I.QUANTIDADE_FATURADA, 0)) I_SALDO, "
                          "SUM(COALESCE(I.QUANTIDADE_FATURADA, 0)) I_QUANTIDADE_FATURADA")
        << QStringLiteral("FROM LOTE L")
        << QStringLiteral("LEFT OUTER JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = L.EMPRESA AND I.LOTE = L.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PEDIDO_VENDA P ON P.EMPRESA = I.EMPRESA AND P.NUMERO = I.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE")
        << QStringLiteral("WHERE L.EMPRESA = :EMPRESA AND L.NUMERO BETWEEN :LOTE_INICIAL AND :LOTE_FINAL")
        << QStringLiteral("GROUP BY L.NUMERO, L.REFERENCIA, L.QUANTIDADE, L.EMPENHADA, L.PREVISAO_ENTREGA, P.NUMERO, "
                          "P.EMISSAO, P.CLIENTE, C.NOME")
        << QStringLiteral("ORDER BY L.NUMERO, P.NUMERO");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("LOTE_INICIAL"), lote.inicial->valor());
    sql.parametro(QStringLiteral("LOTE_FINAL"), lote.final->valor());
}

// Describes both layouts with one set of calls. Heights and vertical positions are chosen by the
// text flag at each call: whole rows on the text layout, pixels on the graphic one.
void Tfrmrel_mapa_pedido_venda_lote::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    if (!t)
        l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double h = t ? 1 : px(13);
    // x and width: pixels on the graphic layout, characters on the text one.
    const auto r = [&](double x, double w, double xt, double wt, double y = 0) {
        // For "Emissão", r(56, 65, 9, 10) gives pixel 56 with width 65, or character column 9 with
        // width 10. The y argument is used as it comes, so callers pass it already in the unit of
        // the layout.
        return t ? QRectF(xt, y, wt, 1) : QRectF(px(x), y, px(w), h);
    };
    const QString q = QStringLiteral(",0.000");
    // The order of the entries matters: somas totals the columns by index, 4 to 6, so a column
    // added or moved before them shifts what is summed.
    const struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w, xt, wt;
        Qt::Alignment a;
        const char* mascara;
    } colunas[] = {{"Pedido", "P_NUMERO", 0, 50, 0, 8, Qt::AlignRight, ""},
                   {"Emissão", "P_EMISSAO", 56, 65, 9, 10, Qt::AlignLeft, "dd/mm/yyyy"},
                   {"Cliente", "P_CLIENTE", 124, 45, 20, 7, Qt::AlignRight, ""},
                   {"Razão Social / Nome do Cliente", "C_NOME", 175, 270, 28, 50, Qt::AlignLeft, ""},
                   {"Quantidade", "I_QUANTIDADE", 450, 85, 79, 14, Qt::AlignRight, ",0.000"},
                   {"Faturado", "I_QUANTIDADE_FATURADA", 540, 85, 94, 14, Qt::AlignRight, ",0.000"},
                   {"Saldo", "I_SALDO", 630, 85, 109, 14, Qt::AlignRight, ",0.000"}};

    auto& g = l.addGroup(QStringLiteral("lote"), QStringList{QStringLiteral("L_NUMERO")});
    g.newPageBefore = true;
    // The four text rows are the lot's data at 0, a rule at 1, the column titles at 2 and a rule
    // at 3.
    g.header.height = t ? 4 : 3 * h + px(6);
    const double y0 = 0;
    g.header.addLabel(r(0, 30, 0, 5, y0), QStringLiteral("Lote")).setBold();
    g.header.addField(r(32, 50, 5, 8, y0), QStringLiteral("L_NUMERO")).setBold();
    g.header.addLabel(r(90, 25, 14, 5, y0), QStringLiteral("Ref.")).setBold();
    g.header.addField(r(116, 110, 19, 18, y0), QStringLiteral("L_REFERENCIA")).setBold();
    g.header.addLabel(r(230, 70, 38, 13, y0), QStringLiteral("Qtde Fabricar")).setBold();
    // The lot's quantities repeat on each of its rows, so they are shown once in the header;
    // summing them over the detail would count them once per order.
    g.header.addField(r(300, 65, 51, 10, y0), QStringLiteral("L_QUANTIDADE"), q, Qt::AlignRight);
    g.header.addLabel(r(372, 60, 62, 10, y0), QStringLiteral("Empenhado")).setBold();
    g.header.addField(r(430, 65, 72, 10, y0), QStringLiteral("L_EMPENHADA"), q, Qt::AlignRight);
    g.header.addLabel(r(500, 55, 83, 11, y0), QStringLiteral("Disponível")).setBold();
    // Worked out while printing, not in the query: 500 to make with 120 committed shows 380.
    g.header.addComputed(r(555, 65, 94, 10, y0),
                         [](const report::Context& c) -> QVariant {
                             return c.number(QStringLiteral("L_QUANTIDADE")) - c.number(QStringLiteral("L_EMPENHADA"));
                         },
                         q, Qt::AlignRight);
    g.header.addLabel(r(625, 45, 105, 8, y0), QStringLiteral("Entrega")).setBold();
    g.header.addField(r(670, 65, 113, 10, y0), QStringLiteral("L_PREVISAO_ENTREGA"), QStringLiteral("dd/mm/yyyy"));
    MontarRegraRelatorio(l, g.header, t ? 1 : h + px(2), t);
    // Title and field take the same x and width, which keeps them aligned. The titles sit in the
    // group header, so they are printed again for each lot.
    for (const Coluna& c : colunas) {
        g.header.addLabel(r(c.x, c.w, c.xt, c.wt, t ? 2 : h + px(4)), QString::fromUtf8(c.titulo), c.a).setBold();
        l.detail.addField(r(c.x, c.w, c.xt, c.wt), QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.a);
    }
    MontarRegraRelatorio(l, g.header, t ? 3 : 2 * h + px(5), t);
    l.detail.height = h;

    // The same three sums serve the lot and the whole report; the band they are added to decides
    // the scope. They reuse the column positions, so each total stands under its column.
    const auto somas = [&](report::Band& b, const QString& rotulo, double y) {
        b.addLabel(r(175, 270, 28, 50, y), rotulo, Qt::AlignRight).setBold();
        for (int i = 4; i < 7; ++i)
            b.addTotal(r(colunas[i].x, colunas[i].w, colunas[i].xt, colunas[i].wt, y), report::TotalKind::Sum,
                       QString::fromLatin1(colunas[i].campo), q)
                .setBold();
    };
    g.footer.height = t ? 2 : h + px(4);
    MontarRegraRelatorio(l, g.footer, 0, t);
    somas(g.footer, QStringLiteral("T.O.T.A.L    L.O.T.E..:"), t ? 1 : px(3));
    l.summary.height = t ? 2 : h + px(4);
    MontarRegraRelatorio(l, l.summary, 0, t);
    somas(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), t ? 1 : px(3));
    MontarRodapePadrao(l);
}
