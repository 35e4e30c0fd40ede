/*
 * Prints the drawings attached to one production lot, separated by sector. The constructor builds
 * the lot filter and passes two layouts through the same builder, one graphic and one for text
 * printers, while the overridden methods supply the title, the check of the lot code and the
 * query. Each row of the query carries a drawing together with the lot's own data, so the title
 * band and the detail lines are fed by the same result. Besides the lot, the rows are limited to
 * the current company.
 */
#include "reports/stock_production/urel_mapa_desenho_por_lote.h"

#include "frames/relatorio_filtros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include <QLineEdit>

Tfrmrel_mapa_desenho_por_lote::Tfrmrel_mapa_desenho_por_lote(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_desenho_por_lote"), QStringLiteral("Mapa dos Desenhos por Lote..."),
                     pai)
{
    // The name box of this lookup holds the lot's reference, not a description; the handler below
    // uses that text as the key into REFERENCIA.
    lote = adicionarCodigo(QStringLiteral("lote"), QStringLiteral("referencia"), cadastros::loteProducao(),
                           QStringLiteral("Lote Produção"), QStringLiteral("Referência"));
    edtdescricao_referencia = adicionarTexto(QStringLiteral("edtdescricao_referencia"),
                                             QStringLiteral("Descrição da Referência"));
    // Display only: its text comes from the handler below and no query reads it.
    edtdescricao_referencia->setEnabled(false);
    connect(lote, &CampoCodigoRelatorio::alterado, this, [this] {
        QString descricao;
        // With no reference, or no transaction yet, the query is skipped and descricao stays
        // empty, so the box is blanked instead of keeping the description of the lot chosen
        // before.
        if (!lote->nome->text().isEmpty() && trgeral) {
            trgeral->ensureActive();
            db::Query q(*trgeral, QStringLiteral("SELECT DESCRICAO FROM REFERENCIA WHERE EMPRESA = :E AND REFERENCIA = :R"));
            q.setInt(QStringLiteral("E"), EmpresaAtual);
            q.setString(QStringLiteral("R"), lote->nome->text());
            q.open();
            // A reference that is not on file ends in the same way as no reference, with an empty
            // box.
            if (!q.isEmpty())
                descricao = q.field(0).asString();
        }
        edtdescricao_referencia->setText(descricao);
    });
    // Both layouts come from one builder, which branches on lr.texto, so a change to the content
    // has to be made for both sets of coordinates.
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

QString Tfrmrel_mapa_desenho_por_lote::montarTitulo()
{
    return QStringLiteral("Mapa dos Desenhos por Lote...");
}

void Tfrmrel_mapa_desenho_por_lote::validarFiltros()
{
    // True means that the code was left blank: the cursor goes back to the field and the exception
    // ends the run before any query is built.
    if (VerificarCampoInformado(lote->edit->text(), QStringLiteral("Lote de Produção"))) {
        lote->edit->setFocus();
        throw ui::SilentAbort();
    }
}

void Tfrmrel_mapa_desenho_por_lote::montarConsulta(SqlRelatorio& sql)
{
    // The left joins keep the lot's row even when it has no drawings, so the title can still show
    // the lot; the drawing columns are then null. There is no aggregate: the GROUP BY lists every
    // selected column and serves to fold identical rows into one.
    sql << QStringLiteral("SELECT L.REFERENCIA L_REFERENCIA, P.DESCRICAO P_DESCRICAO, L.QUANTIDADE L_QUANTIDADE, "
                          "L.NUMERO L_NUMERO, L.NUMERO_INICIAL L_NUMERO_INICIAL, L.NUMERO_FINAL L_NUMERO_FINAL, "
                          "I.DESENHO I_DESENHO, D.DESCRICAO D_DESCRICAO, I.REVISAO I_REVISAO, "
                          "I.DATA_REVISAO I_DATA_REVISAO, D.SETOR D_SETOR, S.DESCRICAO S_DESCRICAO")
        << QStringLiteral("FROM LOTE L")
        << QStringLiteral("LEFT JOIN PRODUTO P ON P.EMPRESA = L.EMPRESA AND P.CADASTRO = L.PRODUTO")
        << QStringLiteral("LEFT JOIN IT_LOTE_DESENHO I ON I.EMPRESA = L.EMPRESA AND I.NUMERO = L.NUMERO")
        << QStringLiteral("LEFT JOIN DESENHO D ON D.EMPRESA = L.EMPRESA AND D.CADASTRO = I.DESENHO")
        << QStringLiteral("LEFT JOIN SETOR S ON S.EMPRESA = L.EMPRESA AND S.CADASTRO = D.SETOR")
        << QStringLiteral("WHERE L.EMPRESA = :EMPRESA AND L.NUMERO = :NUMERO")
        << QStringLiteral("GROUP BY D.SETOR, S.DESCRICAO, I.DESENHO, D.DESCRICAO, I.REVISAO, I.DATA_REVISAO, "
                          "L.REFERENCIA, P.DESCRICAO, L.NUMERO, L.QUANTIDADE, L.NUMERO_INICIAL, L.NUMERO_FINAL");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("NUMERO"), lote->valor());
}

void Tfrmrel_mapa_desenho_por_lote::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    // The header goes on the first page only, the lot's data under it.
    MontarCabecalhoPadrao(l);
    // The standard header is built in the page header band, so the band is copied to the title and
    // then reset. Without the reset it would also print as the page header.
    l.title = l.pageHeader;
    l.pageHeader = report::Band();
    if (!t)
        l.font = report::defaultFont(8);
    // Text positions count character cells, so a line is 1 high; graphic positions go through px,
    // with 14 to a line.
    const double linha = t ? 1 : px(14);
    const double y0 = l.title.height;
    // Takes both sets of coordinates and picks one: x and w are graphic, xt and wt are text
    // columns, and y is a line number in either case. Everything is shifted by y0 to fall under
    // the copied header. For example r(62, 0, 110, 11, 18) starts at column 11 with 18 characters
    // in text, and at px(62) with width px(110) in graphics.
    const auto r = [&](double x, double y, double w, double xt, double wt) {
        return t ? QRectF(xt, y0 + y, wt, 1) : QRectF(px(x), y0 + y * linha, px(w), linha);
    };
    l.title.addLabel(r(0, 0, 60, 0, 11), QStringLiteral("Produto..:"));
    l.title.addField(r(62, 0, 110, 11, 18), QStringLiteral("L_REFERENCIA"));
    l.title.addField(r(175, 0, 330, 30, 50), QStringLiteral("P_DESCRICAO"));
    l.title.addLabel(r(520, 0, 70, 82, 13), QStringLiteral("Quantidade..:"));
    l.title.addField(r(592, 0, 80, 96, 10), QStringLiteral("L_QUANTIDADE"), QStringLiteral("0"), Qt::AlignRight);
    l.title.addLabel(r(0, 1, 110, 0, 20), QStringLiteral("Lote de Produção Nº"));
    l.title.addField(r(112, 1, 70, 20, 8), QStringLiteral("L_NUMERO"), {}, Qt::AlignRight);
    l.title.addLabel(r(200, 1, 70, 30, 12), QStringLiteral("Maq. Inicial"));
    l.title.addField(r(272, 1, 70, 43, 8), QStringLiteral("L_NUMERO_INICIAL"), {}, Qt::AlignRight);
    l.title.addLabel(r(360, 1, 70, 54, 10), QStringLiteral("Maq. Final"));
    l.title.addField(r(432, 1, 70, 65, 8), QStringLiteral("L_NUMERO_FINAL"), {}, Qt::AlignRight);
    // Two data lines plus room for the rule. In text that is 3 rows: data on y0 and y0 + 1, and
    // the rule on y0 + 2, which is the height less 1.
    l.title.height = y0 + (t ? 3 : 2 * linha + px(6));
    MontarRegraRelatorio(l, l.title, l.title.height - (t ? 1 : px(4)), t);

    // One sector after another, each on a page of its own.
    const struct Coluna {
        // One table drives the column titles and the detail fields in both modes: x and w are the
        // graphic position and width, xt and wt the text ones.
        const char* titulo;
        const char* campo;
        double x, w, xt, wt;
        Qt::Alignment a;
        const char* mascara;
    } colunas[] = {{"Código", "I_DESENHO", 0, 60, 0, 8, Qt::AlignRight, ""},
                   {"Nº Revisão", "I_REVISAO", 65, 70, 9, 10, Qt::AlignRight, ""},
                   {"Descrição do Desenho", "D_DESCRICAO", 145, 420, 21, 70, Qt::AlignLeft, ""},
                   {"Revisão", "I_DATA_REVISAO", 575, 80, 93, 10, Qt::AlignHCenter, "dd/mm/yyyy"}};
    auto& g = l.addGroup(QStringLiteral("setor"), QStringList{QStringLiteral("D_SETOR")});
    g.newPageBefore = true;
    // The three text rows are the sector on row 0, the column titles on row 1 and the rule on row
    // 2.
    g.header.height = t ? 3 : 2 * linha + px(4);
    auto& setor = g.header.addComputed(t ? QRectF(0, 0, 80, 1) : QRectF(0, 0, px(600), linha),
                                       [](const report::Context& c) {
                                           return c.text(QStringLiteral("D_SETOR")) + QStringLiteral(" - ") +
                                                  c.text(QStringLiteral("S_DESCRICAO"));
                                       });
    setor.setBold();
    // Title and field take the same x and width, so they stay aligned when a column is moved.
    // Titles are decoded as UTF-8 because they hold accents; field names and masks are plain
    // ASCII.
    for (const Coluna& c : colunas) {
        const QRectF cab = t ? QRectF(c.xt, 1, c.wt, 1) : QRectF(px(c.x), linha, px(c.w), linha);
        auto& e = g.header.addLabel(cab, QString::fromUtf8(c.titulo), c.a);
        if (!t)
            e.setBold();
        l.detail.addField(t ? QRectF(c.xt, 0, c.wt, 1) : QRectF(px(c.x), 0, px(c.w), linha),
                          QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.a);
    }
    MontarRegraRelatorio(l, g.header, t ? 2 : 2 * linha, t);
    l.detail.height = linha;
    g.footer.height = t ? 2 : linha + px(6);
    MontarRegraRelatorio(l, g.footer, 0, t);
    const double yf = t ? 1 : px(4);
    // The count beside this label adds 1 for each row with a drawing, so three drawings in the
    // sector show 3.
    g.footer.addLabel(t ? QRectF(0, yf, 40, 1) : QRectF(0, yf, px(250), linha),
                      QStringLiteral("T.O.T.A.L    D.E.S.E.N.H.O.S...:"));
    // Drawing lines only: a lot without drawings counts 0.
    g.footer.addTotal(t ? QRectF(40, yf, 8, 1) : QRectF(px(255), yf, px(60), linha), report::TotalKind::Sum,
                      [](const report::Context& c) { return c.value(QStringLiteral("I_DESENHO")).isNull() ? 0 : 1; },
                      QStringLiteral("0"));
    MontarRodapePadrao(l);
}
