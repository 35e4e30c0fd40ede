/*
 * Lays out the production and service orders on the report bands, from rows the caller has already
 * read. The constructors hand the rows to LayoutDocumento, which keeps them in memory, and then
 * place texts from the top down with a running y that starts anew for the summary band. The small
 * functions of layoutsordens draw what the orders share, and the company block, logo and support
 * footer come from the financial layouts. Values tied to a row are looked up by column name when
 * the report is drawn, while the issuer's data is read once during construction.
 */
#include "printing/layouts_ordens.h"

#include "printing/emitente_documento.h"
#include "printing/valores_ordens.h"
#include "platform/os/numbers.h"
#include "platform/report/layout.h"
#include "services/globais.h"

namespace layoutsordens {

// Row step and text height for the orders; the difference of 2 is the gap between rows. The
// service order's fixed box is counted in text heights, so a change here moves its later parts
// too.
constexpr double alturaLinhaOrdem = 13;
constexpr double alturaTextoOrdem = 11;

// A label of width wr, a gap of 2, then the field of width wc. Callers therefore pass the room
// left minus wr + 2: with wr 66 from x 0, a wc of w - 68 ends at w. y is not advanced, so two
// pairs can stand side by side.
void parOrdem(report::Band& b, double x, double y, double wr, const QString& rotulo, const QString& campo,
              double wc, const QString& mascara = QString())
{
    b.addLabel({x, y, wr, alturaTextoOrdem}, rotulo);
    b.addField({x + wr + 2, y, wc, alturaTextoOrdem}, campo, mascara);
}

// Like parOrdem, but the value is made by a function. f is taken by value and moved into the
// closure, because it is called while drawing, long after the caller's variables are gone.
void computado(report::Band& b, double x, double y, double wr, const QString& rotulo, double wc,
               std::function<QString(const report::Context&)> f)
{
    b.addLabel({x, y, wr, alturaTextoOrdem}, rotulo);
    b.addComputed({x + wr + 2, y, wc, alturaTextoOrdem}, [f = std::move(f)](const report::Context& c) { return QVariant(f(c)); });
}

// The company block and "Ordem Produção Nº" with the number of campo in
// mask 00000; answers where the next line starts.
double tituloOrdemProducao(report::Band& t, double w, double meio, const QString& campo)
{
    // The y answered is that of the number's own row, not of the one below. Both callers use it to
    // put a date in the right half at y + 3 and then add 20 to get past the text of 16.
    const double y = BlocoEmpresaDocumento(t, w) + 4;
    t.addComputed({0, y, meio, 16},
                  [campo](const report::Context& c) {
                      // The number is padded on the left with zeros to five digits: 42 prints as
                      // 00042, while 123456 keeps its six. A text that is not a number converts to
                      // 0 and prints as 00000.
                      return QVariant(QStringLiteral("Ordem Produção Nº ")
                                      + QStringLiteral("%1").arg(c.text(campo).toInt(), 5, 10, QLatin1Char('0')));
                  })
        .setBold()
        .setPointSize(12);
    return y;
}

} // namespace layoutsordens


// One order with its items: the P_, CL_ and TR_ columns are read in the title and summary, the
// item columns in the detail. The rows should therefore be of a single order and repeat its data.
LayoutOrdemMontagem::LayoutOrdemMontagem(const QList<QVariantMap>& linhas)
    : LayoutDocumento(linhas, QStringLiteral("Ordem de Produção"))
{
    using namespace layoutsordens;
    report::Layout& l = relatorio_.layout();
    const double w = l.width();
    // Start of the right half, 10 past the centre. Pairs on the left end 2 short of it, since r +
    // 2 + (meio - r - 4) = meio - 2.
    const double meio = w / 2 + 10;
    report::Band& t = l.title;
    double y = tituloOrdemProducao(t, w, meio, QStringLiteral("P_NUMERO"));
    t.addLabel({meio, y + 3, 70, alturaTextoOrdem}, QStringLiteral("Data Entrega: ")).setBold();
    t.addField({meio + 72, y + 3, 80, alturaTextoOrdem}, QStringLiteral("P_PREVISAO_ENTREGA"), QStringLiteral("dd/mm/yyyy")).setBold();
    y += 20;
    t.addLine(y);
    y += 3;
    const double r = 66;
    parOrdem(t, 0, y, r, QStringLiteral("Cliente......:"), QStringLiteral("CL_FANTASIA"), w - r - 2);
    y += alturaLinhaOrdem;
    computado(t, 0, y, r, QStringLiteral("Razão Social.:"), w - r - 2, [](const report::Context& c) {
        return c.text(QStringLiteral("P_CLIENTE")) + QStringLiteral(" - ") + c.text(QStringLiteral("CL_NOME"));
    });
    y += alturaLinhaOrdem;
    computado(t, 0, y, r, QStringLiteral("Endereço.....:"), meio - r - 4, [](const report::Context& c) {
        return c.text(QStringLiteral("CL_ENDERECO")) + QStringLiteral(", ") + c.text(QStringLiteral("CL_NUMERO_ENDERECO"));
    });
    parOrdem(t, meio, y, 60, QStringLiteral("Bairro......:"), QStringLiteral("CL_BAIRRO"), w - meio - 62);
    y += alturaLinhaOrdem;
    computado(t, 0, y, r, QStringLiteral("Cidade.......:"), meio - r - 4, [](const report::Context& c) {
        return c.text(QStringLiteral("CL_CIDADE")) + QStringLiteral(" - ") + c.text(QStringLiteral("CL_ESTADO"));
    });
    parOrdem(t, meio, y, 60, QStringLiteral("Cnpj / Cpf...:"), QStringLiteral("CL_CNPJ_CPF"), w - meio - 62);
    y += alturaLinhaOrdem;
    parOrdem(t, 0, y, r, QStringLiteral("IE/RG.......:"), QStringLiteral("CL_IE_RG"), meio - r - 4);
    parOrdem(t, meio, y, 60, QStringLiteral("Fone........:"), QStringLiteral("CL_FONE"), w - meio - 62);
    y += alturaLinhaOrdem;
    parOrdem(t, 0, y, r, QStringLiteral("Contato.....:"), QStringLiteral("P_CONTATO"), meio - r - 4);
    // The payment terms sit in eight columns, P_DIAS_01 to P_DIAS_08; the padding to two digits
    // builds those names, so 3 gives P_DIAS_03. They are gathered into a map because
    // CondicaoPagamentoOrdemMontagem takes a row and the drawing context hands out single values.
    computado(t, meio, y, 60, QStringLiteral("Cond. Pagto..:"), w - meio - 62,
              [](const report::Context& c) {
                  QVariantMap p;
                  for (int n = 1; n <= 8; ++n) {
                      const QString coluna = QStringLiteral("P_DIAS_%1").arg(n, 2, 10, QLatin1Char('0'));
                      p.insert(coluna, c.value(coluna));
                  }
                  return CondicaoPagamentoOrdemMontagem(p);
              });
    y += alturaLinhaOrdem;
    parOrdem(t, 0, y, r, QStringLiteral("Ord. Compra.:"), QStringLiteral("P_NUMERO_PEDIDO"), meio - r - 4);
    parOrdem(t, meio, y, 60, QStringLiteral("Reg. Suframa.:"), QStringLiteral("CL_SUFRAMA"), w - meio - 62);
    y += alturaLinhaOrdem + 4;
    // Left edges of the five item columns, read by the same index as the two lists below. A column
    // ends 2 before the next, so the description is 330 - 60 - 2 = 268 wide, and the last one
    // reaches w. The quantity, index 4, is the one right-aligned with three decimals.
    const double x[] = {0, 60, 330, 440, 470};
    const char* cabecalhos[] = {"Cadastro", "Descrição do Produto", "Referencia", "UN", "Quantidade"};
    const char* campos[] = {"I_PRODUTO", "PR_DESCRICAO", "PR_REFERENCIA", "PR_UNIDADE", "I_QUANTIDADE"};
    for (int i = 0; i < 5; ++i) {
        const double largura = (i < 4 ? x[i + 1] : w) - x[i] - 2;
        const Qt::Alignment a = i == 4 ? Qt::AlignRight : Qt::AlignLeft;
        t.addLabel({x[i], y, largura, alturaTextoOrdem}, QString::fromUtf8(cabecalhos[i]), a).setBold();
        l.detail.addField({x[i], 0, largura, alturaTextoOrdem}, QString::fromLatin1(campos[i]),
                          i == 4 ? QStringLiteral(",0.000") : QString(), a);
    }
    t.addLine(y + alturaLinhaOrdem);
    // Set after the last use of y in this band, so that the heading and its line are inside the
    // band and the first item starts below them.
    t.height = y + alturaLinhaOrdem + 3;
    l.detail.height = alturaLinhaOrdem;

    report::Band& s = l.summary;
    // y starts over because positions count from the top of the band, and the summary is a new
    // one.
    y = 2;
    s.addLine(0);
    s.addLabel({x[2], y, 120, alturaTextoOrdem}, QStringLiteral("T.O.T.A.L.")).setBold();
    // Takes the x and width of the quantity column, so the sum stands under the quantities it adds
    // up.
    s.addTotal({x[4], y, w - x[4] - 2, alturaTextoOrdem}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
               QStringLiteral(",0.000"))
        .setBold();
    y += alturaLinhaOrdem + 4;
    s.addLabel({0, y, 80, alturaTextoOrdem}, QStringLiteral("Inst. Montagem")).setBold();
    y += alturaLinhaOrdem;
    // The assembly instructions are a memo field over the full width, whereas the three remark
    // lines further down are separate columns, each with a row of its own; just the first has a
    // label.
    s.addMemo({0, y, w, alturaTextoOrdem}, QStringLiteral("P_OBSERVACAO"));
    y += alturaLinhaOrdem + 4;
    const double r2 = 76;
    computado(s, 0, y, r2, QStringLiteral("Transportadora.:"), meio - r2 - 4, [](const report::Context& c) {
        return c.text(QStringLiteral("P_TRANSPORTADORA")) + QStringLiteral(" - ") + c.text(QStringLiteral("TR_NOME"));
    });
    parOrdem(s, meio, y, 50, QStringLiteral("Fone........:"), QStringLiteral("TR_FONE"), w - meio - 52);
    y += alturaLinhaOrdem;
    parOrdem(s, 0, y, r2, QStringLiteral("Frete..........:"), QStringLiteral("MF_DESCRICAO"), w - r2 - 2);
    y += alturaLinhaOrdem;
    parOrdem(s, 0, y, r2, QStringLiteral("Observações....:"), QStringLiteral("P_OBSERVACAO_01"), w - r2 - 2);
    y += alturaLinhaOrdem;
    s.addField({r2 + 2, y, w - r2 - 2, alturaTextoOrdem}, QStringLiteral("P_OBSERVACAO_02"));
    y += alturaLinhaOrdem;
    s.addField({r2 + 2, y, w - r2 - 2, alturaTextoOrdem}, QStringLiteral("P_OBSERVACAO_03"));
    y += alturaLinhaOrdem + 4;
    // Four equal cells share the row. The widths are chosen so that a cell ends 2 before the next:
    // 70 + 2 + (q - 74) = q - 2 for the volume, 60 + 2 + (q - 64) = q - 2 for the weights.
    const double q = w / 4;
    parOrdem(s, 0, y, 70, QStringLiteral("Volume.........:"), QStringLiteral("P_VOLUME"), q - 74,
             QStringLiteral(",0.00000"));
    parOrdem(s, q, y, 60, QStringLiteral("Peso Bruto.....:"), QStringLiteral("P_PESO_BRUTO"), q - 64,
             QStringLiteral(",0.000"));
    parOrdem(s, 2 * q, y, 60, QStringLiteral("Peso Liquido:"), QStringLiteral("P_PESO_LIQUIDO"), q - 64,
             QStringLiteral(",0.000"));
    parOrdem(s, 3 * q, y, 55, QStringLiteral("Cubagem.....:"), QStringLiteral("P_CUBAGEM"), q - 59,
             QStringLiteral(",0.000"));
    y += alturaLinhaOrdem + 24;
    // Read while the layout is built, so the name and department under the line are those found at
    // that moment and do not change when a preview is drawn again. The 24 added above leaves room
    // for the signature.
    const EmitenteDocumento emitente = LerEmitenteDocumento();
    s.addLine(y, w / 2 - 120, w / 2 + 120);
    s.addLabel({0, y + 2, w, alturaTextoOrdem}, emitente.nomeUsuario, Qt::AlignHCenter);
    s.addLabel({0, y + 2 + alturaLinhaOrdem, w, alturaTextoOrdem}, emitente.departamentoUsuario, Qt::AlignHCenter);
    // Covers the two centred rows under the signature line, which start 2 below it.
    s.height = y + 2 + 2 * alturaLinhaOrdem;
    MontarRodapeSuporte(l);
}

namespace layoutsordens {

// One copy of the service order's header from y on; answers its height.
double copiaOrdemServico(report::Band& b, double y0, double w, const EmitenteDocumento& e, const QImage& logo)
{
    // Works from y0, but answers a height, not a position. From the top it comes to 179, and that
    // has to fit into half a page, because LayoutOrdemServico stacks two copies.
    double y = y0;
    double x = 0;
    if (!logo.isNull()) {
        b.addImage({0, y, 80, 50}, logo);
        x = 86;
    }
    // The title stops at w - 150, where the block with number and date begins. That block has
    // labels of 90, a gap of 2 and fields of 58, which end at w.
    b.addLabel({x, y, w - x - 150, 16}, QStringLiteral("Ordem de Serviço")).setBold().setPointSize(12);
    b.addLabel({w - 150, y, 90, alturaTextoOrdem}, QStringLiteral("ORDEM DE SERVIÇO Nº:")).setBold();
    b.addField({w - 58, y, 58, alturaTextoOrdem}, QStringLiteral("O_NUMERO"), QString(), Qt::AlignRight).setBold();
    b.addLabel({w - 150, y + alturaLinhaOrdem, 90, alturaTextoOrdem}, QStringLiteral("DATA DE CRIAÇÃO"));
    b.addField({w - 58, y + alturaLinhaOrdem, 58, alturaTextoOrdem}, QStringLiteral("O_EMISSAO"), QStringLiteral("dd/mm/yyyy"), Qt::AlignRight);
    y += 18;
    b.addLabel({x, y, 60, alturaTextoOrdem}, QStringLiteral("EMITENTE")).setBold();
    // The width leaves the right block free: it starts at x + 62 and ends at w - 152. The rows
    // after it can use the full width, as they lie below the date.
    b.addLabel({x + 62, y, w - x - 214, alturaTextoOrdem}, e.instituicao);
    y += alturaLinhaOrdem;
    b.addLabel({x, y, w - x, alturaTextoOrdem}, QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("   INSC. ESTADUAL: ") + e.ie);
    y += alturaLinhaOrdem;
    b.addLabel({x, y, w - x, alturaTextoOrdem}, e.endereco + QStringLiteral(", ") + e.numero + QStringLiteral(" - ") + e.bairro
                                         + QStringLiteral(" - ") + e.cep + QStringLiteral(" - ") + e.cidade
                                         + QStringLiteral(" - ") + e.estado + QStringLiteral("   FONE: ")
                                         + e.foneFax(QStringLiteral(" / ")));
    // Whichever is lower wins, the text rows or the logo with its margin. At present the texts end
    // at 18 + 3 * 13 = 57, just past 56; the max matters if a row is removed.
    y = std::max(y + alturaLinhaOrdem, y0 + 56);
    b.addLine(y);
    y += 3;
    b.addLabel({0, y, 60, alturaTextoOrdem}, QStringLiteral("CLIENTE")).setBold();
    b.addField({62, y, w - 62, alturaTextoOrdem}, QStringLiteral("C_NOME"));
    y += alturaLinhaOrdem;
    parOrdem(b, 0, y, 60, QStringLiteral("CNPJ / CPF"), QStringLiteral("C_CNPJ_CPF"), 120);
    parOrdem(b, 190, y, 60, QStringLiteral("I.E. / R.G."), QStringLiteral("C_IE_RG"), 110);
    parOrdem(b, 370, y, 30, QStringLiteral("FONE"), QStringLiteral("C_FONE"), w - 402);
    y += alturaLinhaOrdem;
    parOrdem(b, 0, y, 60, QStringLiteral("ENDEREÇO"), QStringLiteral("C_ENDERECO"), 230);
    parOrdem(b, 300, y, 40, QStringLiteral("NÚMERO"), QStringLiteral("C_NUMERO_ENDERECO"), 40);
    parOrdem(b, 390, y, 30, QStringLiteral("FAX"), QStringLiteral("C_FAX"), w - 422);
    y += alturaLinhaOrdem;
    // Four pairs on one row, each ending before the next begins: the district ends at 192 and the
    // CEP starts at 200, the CEP ends at 287 and the city starts at 300. The last field takes what
    // is left up to w.
    parOrdem(b, 0, y, 60, QStringLiteral("BAIRRO"), QStringLiteral("C_BAIRRO"), 130);
    parOrdem(b, 200, y, 25, QStringLiteral("CEP"), QStringLiteral("C_CEP"), 60);
    parOrdem(b, 300, y, 40, QStringLiteral("CIDADE"), QStringLiteral("C_CIDADE"), 130);
    parOrdem(b, 480, y, 15, QStringLiteral("UF"), QStringLiteral("C_ESTADO"), w - 497);
    y += alturaLinhaOrdem + 2;
    b.addLabel({0, y, 100, alturaTextoOrdem}, QStringLiteral("OBSERVAÇÕES")).setBold();
    y += alturaLinhaOrdem;
    // Kept to its box: the second copy starts at a fixed place.
    b.addField({0, y, w, 3 * alturaTextoOrdem}, QStringLiteral("O_OBSERVACAO")).setWordWrap().setStretch(false);
    y += 3 * alturaTextoOrdem + 2;
    parOrdem(b, 0, y, 110, QStringLiteral("PROCESSO DE PRODUÇÃO"),
             QStringLiteral("DESCRICAO_PROCESSO_PRODUCAO"), w - 112);
    y += alturaLinhaOrdem;
    b.addLine(y + 2);
    // Subtracting y0 makes the result independent of where the copy was drawn, so it can be used
    // directly as a band height. The 4 takes in the closing line, which lies 2 below y.
    return y + 4 - y0;
}

} // namespace layoutsordens

// The first row is enough, since the sheet shows just the order's header and no item lines. mid(0,
// 1) of an empty list is an empty list, so no row is required here.
LayoutOrdemServico::LayoutOrdemServico(const QList<QVariantMap>& linhas)
    : LayoutDocumento(linhas.mid(0, 1), QStringLiteral("Ordem de Serviço"))
{
    using namespace layoutsordens;
    report::Layout& l = relatorio_.layout();
    const double w = l.width();
    const EmitenteDocumento e = LerEmitenteDocumento();
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    const double metade = l.page.contentRect().height() / 2;
    // Two copies on one sheet: the page header and the column header alike.
    l.pageHeader.height = metade;
    copiaOrdemServico(l.pageHeader, 0, w, e, logo);
    // The copy is drawn first and its answer becomes the band's height. Both calls start at 0
    // because positions are relative to their own band; issuer and logo were read once and serve
    // both.
    l.columnHeader.height = copiaOrdemServico(l.columnHeader, 0, w, e, logo);
}

// One cutting order with its items, where an item carries up to 15 sizes. The O_ columns are
// printed in the title and summary, so the rows should belong to one order.
LayoutOrdemProducaoFaccao::LayoutOrdemProducaoFaccao(const QList<QVariantMap>& linhas)
    : LayoutDocumento(linhas, QStringLiteral("Ordem de Produção"))
{
    using namespace layoutsordens;
    report::Layout& l = relatorio_.layout();
    const double w = l.width();
    const double meio = w / 2 + 10;
    report::Band& t = l.title;
    double y = tituloOrdemProducao(t, w, meio, QStringLiteral("O_NUMERO"));
    parOrdem(t, meio, y + 3, 50, QStringLiteral("Emissão....:"), QStringLiteral("O_EMISSAO"), 80, QStringLiteral("dd/mm/yyyy"));
    y += 20;
    t.addLine(y);
    y += 3;
    // Three equal cells, with widths that end 2 before the next: 60 + 2 + (terco - 64) = terco -
    // 2.
    const double terco = w / 3;
    parOrdem(t, 0, y, 60, QStringLiteral("Tipo Tecido.:"), QStringLiteral("O_TIPO_TECIDO"), terco - 64);
    parOrdem(t, terco, y, 60, QStringLiteral("Qtde Folhas.:"), QStringLiteral("O_QUANTIDADE_FOLHAS"), terco - 64,
             QStringLiteral(",0"));
    parOrdem(t, 2 * terco, y, 60, QStringLiteral("Quantidade..:"), QStringLiteral("O_QUANTIDADE"), terco - 64,
             QStringLiteral(",0.000"));
    y += alturaLinhaOrdem + 4;
    // Per item two lines: the sizes of its grid, then the quantity of each.
    const double xCor = 90, xGrade = 180, xTotal = w - 55;
    // The room between colour and total is shared by the 15 sizes. With w at 535 it is 480 - 180 =
    // 300, so a size gets 20; the third starts at 180 + 2 * 20 = 220 and is 19 wide, leaving 1
    // free.
    const double coluna = (xTotal - xGrade) / 15;
    t.addLabel({0, y, xCor - 2, alturaTextoOrdem}, QStringLiteral("Referência")).setBold();
    t.addLabel({xCor, y, xGrade - xCor - 2, alturaTextoOrdem}, QStringLiteral("Cor")).setBold();
    t.addLabel({xGrade, y, xTotal - xGrade - 2, alturaTextoOrdem}, QStringLiteral("Grade")).setBold();
    t.addLabel({xTotal, y, w - xTotal, alturaTextoOrdem}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    t.addLine(y + alturaLinhaOrdem);
    t.height = y + alturaLinhaOrdem + 3;
    report::Band& d = l.detail;
    d.addField({0, 0, xCor - 2, alturaTextoOrdem}, QStringLiteral("I_REFERENCIA"));
    d.addField({xCor, 0, xGrade - xCor - 2, alturaTextoOrdem}, QStringLiteral("C_DESCRICAO"));
    // The number n ties a size to its quantity through the two names, so 3 pairs G_TAMANHO_03 with
    // I_QUANTIDADE_TAMANHO_GRADE_03. Both use the same x, one row apart, which puts the quantity
    // under its size.
    for (int n = 1; n <= 15; ++n) {
        const QString tamanho = QStringLiteral("G_TAMANHO_%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString quantidade = QStringLiteral("I_QUANTIDADE_TAMANHO_GRADE_%1").arg(n, 2, 10, QLatin1Char('0'));
        const double x = xGrade + (n - 1) * coluna;
        d.addField({x, 0, coluna - 1, alturaTextoOrdem}, tamanho, QString(), Qt::AlignRight).setBold();
        // A blank size means the grid has no such position, and its quantity stays blank instead
        // of showing a 0. A size that exists does show its quantity, zero included, without
        // decimals. The names are captured by value because they end with this turn of the loop.
        d.addComputed({x, alturaLinhaOrdem, coluna - 1, alturaTextoOrdem},
                      [tamanho, quantidade](const report::Context& c) {
                          return c.text(tamanho).trimmed().isEmpty() ? QVariant(QString())
                                                                     : QVariant(os::formatNumber(c.value(quantidade).toDouble(), 0));
                      })
            .setAlignment(Qt::AlignRight);
    }
    d.addField({xTotal, 0, w - xTotal, alturaTextoOrdem}, QStringLiteral("I_QUANTIDADE"), QStringLiteral(",0.000"),
               Qt::AlignRight);
    // Room for both rows, 2 * 13, and 3 more to set the item apart from the next.
    d.height = 2 * alturaLinhaOrdem + 3;

    report::Band& s = l.summary;
    y = 2;
    s.addLine(0);
    s.addLabel({xGrade, y, 120, alturaTextoOrdem}, QStringLiteral("T.O.T.A.L.")).setBold();
    // Adds up the items' own I_QUANTIDADE, not the quantities by size, and stands in the same
    // column as the values it sums.
    s.addTotal({xTotal, y, w - xTotal, alturaTextoOrdem}, report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"),
               QStringLiteral(",0.000"))
        .setBold();
    y += alturaLinhaOrdem + 4;
    s.addLabel({0, y, 80, alturaTextoOrdem}, QStringLiteral("Observação")).setBold();
    y += alturaLinhaOrdem;
    s.addMemo({0, y, w, alturaTextoOrdem}, QStringLiteral("O_OBSERVACAO"));
    // The height counts one row for the remark, which is the last element of the band.
    s.height = y + alturaLinhaOrdem;
    MontarRodapeSuporte(l);
}
