/*
 * Turns a sales order into an export document and lays out the papers printed from it. Order items
 * become calculated lines, which are stored and summed, and the sums are written to the document's
 * header row. That header must exist before the lines are generated, because generation only
 * updates it. Printing goes the other way: the stored header and lines are read into one flat row
 * per line, and a layout is built whose functions pick fields from those rows. Database work runs
 * in the caller's transaction and is limited to EmpresaAtual, except when the next document number
 * is chosen. The layout helpers share no state beyond the report they fill.
 */
#include "transport/documento_exportacao.h"

#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

namespace {

} // namespace

// Works out one document line from an order item and its product data, without touching the
// database. For quantity 10, volumeProduto 25, cubagemProduto 1.2 and numeroPallets 4, the line
// has 250 pieces, a cubagem of 12 and 2.5 bundles. If the item's own cubagem is 12 and its valor
// 300, total is 3600. Values are rounded here, so what is stored, printed and summed later is the
// same figure.
LinhaExportacao CalcularLinhaExportacao(const ItemPedidoExportacao& i)
{
    LinhaExportacao l;
    l.seq = i.seq;
    l.produto = i.produto;
    // Pieces are rounded to a whole number because the header stores their sum as an int and the
    // papers print them without decimals.
    l.quantidade = os::roundHalfAway(i.quantidade * i.volumeProduto, 0);
    l.cubagem = os::roundQuantity(i.quantidade * i.cubagemProduto);
    // Total and weight use the cubagem recorded on the order item, while l.cubagem above is
    // recalculated from the product. A change to one does not carry over to the other.
    l.total = os::roundMoney(i.cubagem * i.valor);
    l.peso = os::roundMoney(i.cubagem * i.pesoMetroCubico);
    // A product without its pallet count has no bundles (never a division by 0).
    l.bundles = i.numeroPallets > 0 ? os::roundMoney(i.quantidade / i.numeroPallets) : 0.0;
    l.valor = os::roundMoney(i.valor);
    l.descricao = i.descricaoExportacao;
    return l;
}

// Adds up lines that are already rounded, so the header agrees with the lines printed above it. An
// empty list gives the initial totals. Weight is not summed here: the document's gross and net
// weights come from the order.
TotaisExportacao SomarLinhasExportacao(const QList<LinhaExportacao>& linhas)
{
    TotaisExportacao t;
    for (const LinhaExportacao& l : linhas) {
        t.cubagem += l.cubagem;
        t.quantidade += l.quantidade;
        t.pallets += l.bundles;
        t.totalFob += l.total;
    }
    t.cubagem = os::roundQuantity(t.cubagem);
    // Bundles are rounded once, after the sum. Three lines of 2.4 give 7.2 and so 7 pallets,
    // whereas rounding each line first would give 6.
    t.pallets = os::roundHalfAway(t.pallets, 0);
    t.totalFob = os::roundMoney(t.totalFob);
    return t;
}

// Adds the fumigation charge, containers times unit price, only when both are above zero. Lines of
// 3600 with 2 containers at 150 give 3900, and with no containers the total stays 3600. The UPDATE
// in GerarItensDocumentoExportacao applies the same condition in SQL, so a change of rule has to
// be made in both places.
double TotalFobExportacao(double totalLinhas, double containers, double fumigation)
{
    double t = totalLinhas;
    if (containers > 0 && fumigation > 0)
        t += containers * fumigation;
    return os::roundMoney(t);
}

// Writes a date as month name, ordinal day and four-digit year, ending in a full stop. An invalid
// date gives an empty string, so the name helpers are not called with month or day zero.
QString DataPorExtensoExportacao(const QDate& data)
{
    if (!data.isValid())
        return QString();
    // The two-string arg fills %1 and %2 in one pass and leaves %3 for the year, which is padded
    // with zeros to four digits.
    return QStringLiteral("%1, %2 %3.").arg(ObterNomeMes(data.month(), QStringLiteral("T")), OrdinalDia(data.day()))
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

// Splits a semicolon-separated text into trimmed entries and drops the blank ones, so a trailing
// or doubled separator adds no empty line to the packing list. For example " A1 ; ;B2;" gives "A1"
// and "B2", in the order typed.
QStringList ListaConteineresExportacao(const QString& texto)
{
    QStringList r;
    for (const QString& parte : texto.split(QLatin1Char(';'))) {
        const QString t = parte.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

// Takes one more than the highest number in the whole table. There is no company filter here,
// unlike the other queries on this table, so the companies share one number sequence.
int ProximoNumeroDocumentoExportacao(db::Transaction& tr)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT MAX(NUMERO) FROM DOCUMENTO_EXPORTACAO"));
    q.open();
    return q.field(0).asInt() + 1;
}

// Finds the highest-numbered document of an order in the current company, so the latest number
// wins when an order has several. An aggregate without GROUP BY returns exactly one row even when
// nothing matches, which is why the field is read without checking for an empty result.
int DocumentoDoPedidoExportacao(db::Transaction& tr, int pedido)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT MAX(NUMERO) FROM DOCUMENTO_EXPORTACAO WHERE EMPRESA = :EMPRESA AND "
                                   "PEDIDO_VENDA = :PEDIDO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("PEDIDO", pedido);
    q.open();
    return q.field(0).asInt();
}

// Loads the order's items in sequence order, together with the product data the line calculation
// needs. The left join keeps an item whose product row is missing; its product columns then come
// back null.
QList<ItemPedidoExportacao> ItensPedidoExportacao(db::Transaction& tr, int pedido)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT I.SEQ, I.PRODUTO, I.QUANTIDADE, I.VALOR, I.CUBAGEM, P.DESCRICAO_EXPORTACAO, "
                                   "P.VOLUME, P.CUBAGEM, P.PESO_METRO_CUBICO, P.NUMERO_PALLETS FROM IT_PEDIDO_VENDA I "
                                   "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO WHERE "
                                   "I.EMPRESA = :EMPRESA AND I.NUMERO = :PEDIDO ORDER BY I.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("PEDIDO", pedido);
    q.open();
    QList<ItemPedidoExportacao> r;
    for (q.first(); !q.eof(); q.next()) {
        ItemPedidoExportacao i;
        // Fields are read by position because the select has two columns named CUBAGEM: index 4 is
        // the item's and index 7 the product's. Adding or moving a column in the SELECT means
        // renumbering these reads.
        i.seq = q.field(0).asInt();
        i.produto = q.field(1).asInt();
        i.quantidade = q.field(2).asDouble();
        i.valor = q.field(3).asDouble();
        i.cubagem = q.field(4).asDouble();
        i.descricaoExportacao = q.field(5).asString();
        i.volumeProduto = q.field(6).asDouble();
        i.cubagemProduto = q.field(7).asDouble();
        i.pesoMetroCubico = q.field(8).asDouble();
        i.numeroPallets = q.field(9).asDouble();
        r << i;
    }
    return r;
}

// Rebuilds a document from an order: deletes its stored lines, calculates and inserts new ones,
// then writes totals and weights to the header. Nothing is committed here, so the steps stand or
// fall with the caller's transaction. An order without items still clears the old lines and sets
// the line totals to zero. Returns the lines as stored.
QList<LinhaExportacao> GerarItensDocumentoExportacao(db::Transaction& tr, int numero, int pedido)
{
    tr.ensureActive();
    // Generating again replaces the lines (the items keep their sequences).
    db::Query del(tr, QStringLiteral("DELETE FROM IT_DOCUMENTO_EXPORTACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    del.setInt("EMPRESA", EmpresaAtual);
    del.setInt("NUMERO", numero);
    del.execute();
    QList<LinhaExportacao> linhas;
    // The item list is read completely before the first insert, so no read cursor is open while
    // lines are written. Each line keeps the item's SEQ as its own.
    for (const ItemPedidoExportacao& item : ItensPedidoExportacao(tr, pedido)) {
        const LinhaExportacao l = CalcularLinhaExportacao(item);
        db::Query ins(tr, QStringLiteral("INSERT INTO IT_DOCUMENTO_EXPORTACAO (EMPRESA, NUMERO, SEQ, PEDIDO_VENDA, "
                                         "PRODUTO, QUANTIDADE, PESO, DESCRICAO, CUBAGEM, BUNDLES, VALOR, TOTAL) VALUES "
                                         "(:EMPRESA, :NUMERO, :SEQ, :PEDIDO, :PRODUTO, :QUANTIDADE, :PESO, :DESCRICAO, "
                                         ":CUBAGEM, :BUNDLES, :VALOR, :TOTAL)"));
        ins.setInt("EMPRESA", EmpresaAtual);
        ins.setInt("NUMERO", numero);
        ins.setInt("SEQ", l.seq);
        ins.setInt("PEDIDO", pedido);
        ins.setInt("PRODUTO", l.produto);
        ins.setDouble("QUANTIDADE", l.quantidade);
        ins.setDouble("PESO", l.peso);
        ins.setString("DESCRICAO", l.descricao);
        ins.setDouble("CUBAGEM", l.cubagem);
        ins.setDouble("BUNDLES", l.bundles);
        ins.setDouble("VALOR", l.valor);
        ins.setDouble("TOTAL", l.total);
        ins.execute();
        linhas << l;
    }
    // Totals come from the calculated lines, not from a second query, so they reflect exactly the
    // values just inserted.
    const TotaisExportacao t = SomarLinhasExportacao(linhas);
    db::Query pesos(tr, QStringLiteral("SELECT PESO_BRUTO, PESO_LIQUIDO FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO = :PEDIDO"));
    pesos.setInt("EMPRESA", EmpresaAtual);
    pesos.setInt("PEDIDO", pedido);
    pesos.open();
    // Gross and net weight are copied from the order header and are independent of the per-line
    // weights. If the order row is not found, both are stored as zero.
    const double bruto = pesos.isEmpty() ? 0.0 : pesos.field(0).asDouble();
    const double liquido = pesos.isEmpty() ? 0.0 : pesos.field(1).asDouble();
    // CONTAINER_QUANTIDADE and FUMIGATION are taken from the row being updated, so they must be
    // saved before generating for the charge to enter TOTAL_FOB. COALESCE makes a null count as
    // zero, which leaves the charge out instead of turning the whole sum null. If the header row
    // does not exist, the update changes nothing.
    db::Query cab(tr, QStringLiteral("UPDATE DOCUMENTO_EXPORTACAO SET PEDIDO_VENDA = :PEDIDO, CUBAGEM = :CUBAGEM, "
                                     "QUANTIDADE = :QUANTIDADE, PALLETS = :PALLETS, TOTAL_FOB = :TOTAL_FOB + CASE WHEN "
                                     "COALESCE(CONTAINER_QUANTIDADE, 0) > 0 AND COALESCE(FUMIGATION, 0) > 0 THEN "
                                     "CONTAINER_QUANTIDADE * FUMIGATION ELSE 0 END, PESO_BRUTO = :BRUTO, PESO_LIQUIDO = "
                                     ":LIQUIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    cab.setInt("PEDIDO", pedido);
    cab.setDouble("CUBAGEM", t.cubagem);
    // Both casts drop no fraction: quantidade is a sum of whole numbers and pallets was rounded to
    // zero decimals.
    cab.setInt("QUANTIDADE", static_cast<int>(t.quantidade));
    cab.setInt("PALLETS", static_cast<int>(t.pallets));
    cab.setDouble("TOTAL_FOB", t.totalFob);
    cab.setDouble("BRUTO", bruto);
    cab.setDouble("LIQUIDO", liquido);
    cab.setInt("EMPRESA", EmpresaAtual);
    cab.setInt("NUMERO", numero);
    cab.execute();
    return linhas;
}

// Deletes the lines and then the header, so no line is left without its document between the two
// statements. Committing is left to the caller.
void ExcluirDocumentoExportacao(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    for (const char* tabela : {"IT_DOCUMENTO_EXPORTACAO", "DOCUMENTO_EXPORTACAO"}) {
        // A table name cannot be a bound parameter, so it is put into the text. It comes only from
        // the fixed list above, while the values are still bound.
        db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                              .arg(QLatin1String(tabela)));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.execute();
    }
}

// Fills the data source with one row per document line, repeating the header, client and country
// columns on each. The left join on the lines means a document without lines still gives one row
// with null item columns, so a result of 0 means no such document. The item columns that share a
// name with a header column are given an _ITEM alias, and the final client's get _FINAL, so the
// layouts can address each by a distinct name.
int LerLinhasImpressaoExportacao(db::Transaction& tr, int numero, report::MemoryDataSource& linhas)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral(
        "SELECT D.NUMERO, D.EMISSAO, D.NUMERO_INVOICE, D.NOME_CLIENTE, D.NOME_CLIENTE_FINAL, D.NOME_PORTO_ORIGEM, "
        "D.NOME_PORTO_DESTINO, D.VESSEL_NAME, D.YOUR_ORDEM, D.MARKS_NUMBERS, D.CUBAGEM, D.QUANTIDADE, D.PALLETS, "
        "D.PESO_BRUTO, D.PESO_LIQUIDO, D.TOTAL_FOB, D.PLEASE_CREDIT, D.FINAL_CREDIT, D.CONTAINER, D.CONTAINER_NUMBER, "
        "D.PAYMENT, D.PRODUCT_DESCRIPTION, D.CONTAINER_QUANTIDADE, D.FUMIGATION, "
        "COALESCE(D.CONTAINER_QUANTIDADE, 0) * COALESCE(D.FUMIGATION, 0) TOTAL_FUMIGATION, "
        "I.PRODUTO, I.DESCRICAO, I.QUANTIDADE QUANTIDADE_ITEM, I.CUBAGEM CUBAGEM_ITEM, I.VALOR, I.TOTAL TOTAL_ITEM, "
        "I.PESO PESO_ITEM, C.ENDERECO, C.NUMERO_ENDERECO, C.COMPLEMENTO, C.BAIRRO, C.CIDADE, C.FONE, C.FAX, "
        "F.ENDERECO END_FINAL, F.NUMERO_ENDERECO NUM_FINAL, F.COMPLEMENTO COMP_FINAL, F.BAIRRO BAIRRO_FINAL, "
        "F.CIDADE CID_FINAL, F.FONE FONE_FINAL, F.FAX FAX_FINAL, F.CONTATO, P.NOME PAIS_FINAL "
        "FROM DOCUMENTO_EXPORTACAO D "
        "LEFT JOIN IT_DOCUMENTO_EXPORTACAO I ON I.EMPRESA = D.EMPRESA AND I.NUMERO = D.NUMERO "
        "LEFT JOIN CLIENTE C ON C.EMPRESA = D.EMPRESA AND C.CADASTRO = D.CLIENTE "
        "LEFT JOIN CLIENTE F ON F.EMPRESA = D.EMPRESA AND F.CADASTRO = D.CLIENTE_FINAL "
        "LEFT JOIN PAIS P ON P.CADASTRO = F.PAIS "
        "WHERE D.EMPRESA = :EMPRESA AND D.NUMERO = :NUMERO ORDER BY I.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    // Old rows are cleared first, so the same data source can be filled again. The field names
    // then come from the query itself, which ties the names used in the layouts to the aliases in
    // the SELECT.
    linhas.clear();
    linhas.setFieldNames(q.fieldNames());
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        QVector<QVariant> linha;
        // A database null is stored as an invalid QVariant, which keeps it distinct from a zero or
        // an empty text.
        for (int c = 0; c < q.fieldCount(); ++c)
            linha << (q.field(c).isNull() ? QVariant() : q.field(c).value());
        linhas.addRow(linha);
        ++n;
    }
    return n;
}

namespace {

QFont fonteTitulo()
{
    QFont f = report::defaultFont(14);
    f.setBold(true);
    f.setUnderline(true);
    return f;
}

// Letterhead of the three papers: logo, company lines and the title.
void cabecalhoEmpresa(report::Layout& l, const EmpresaExportacao& e, const QString& titulo,
                      const report::ValueFunction& tituloCalculado = {})
{
    report::Band& b = l.pageHeader;
    b.height = 96;
    // Without a logo the space stays blank; the company lines keep their position from x = 120 and
    // do not move left.
    if (!e.logomarca.isNull())
        b.addImage({0, 0, 110, 60}, e.logomarca);
    b.addLabel({120, 0, 419, 12}, e.instituicao).setBold().setPointSize(10);
    b.addLabel({120, 13, 419, 10}, QStringLiteral("Rua: %1, %2 %3").arg(e.endereco, e.bairro, e.numero));
    b.addLabel({120, 24, 419, 10},
               QStringLiteral("CEP %1 - %2 - %3 - Brasil").arg(e.cep, e.cidade, e.estado));
    b.addLabel({120, 35, 419, 10}, QStringLiteral("CNPJ: %1   Insc. Est.: %2").arg(e.cnpj, e.ie));
    b.addLabel({120, 46, 419, 10}, QStringLiteral("Fone: %1   %2   Email: %3").arg(e.fone, e.fax, e.email));
    // The computed title wins over the fixed one. The invoice needs it because its number is in
    // the printed row and is unknown while the layout is being built.
    if (tituloCalculado)
        b.addComputed({0, 66, 539, 20}, tituloCalculado, QString(), Qt::AlignHCenter).setFont(fonteTitulo());
    else
        b.addLabel({0, 66, 539, 20}, titulo, Qt::AlignHCenter).setFont(fonteTitulo());
    b.addLine(92);
}

// Wraps a field name as a function that reads the field's text when called. The name is captured
// by value because the function outlives this call.
report::ValueFunction texto(const QString& campo)
{
    return [campo](const report::Context& c) -> QVariant { return c.text(campo); };
}

// Puts each container of a semicolon-separated field on its own line: "A1;B2" becomes two lines.
QString linhasConteineres(const report::Context& c, const QString& campo)
{
    return ListaConteineresExportacao(c.text(campo)).join(QLatin1Char('\n'));
}

// Draws the signature rule at y with the company name and role beneath it, taking 23 units of
// height. The invoice calls it at 215 and the packing list at 35, so their ORIGINAL or COPY marks
// at 238 and 58 begin right where it ends. Moving one means moving the other.
void assinatura(report::Band& b, double y, const EmpresaExportacao& e)
{
    b.addLine(y, 300, 539);
    b.addLabel({300, y + 2, 239, 10}, e.instituicao, Qt::AlignHCenter).setBold();
    b.addLabel({300, y + 13, 239, 10}, QStringLiteral("Export Maneger"), Qt::AlignHCenter);
}

// Prints the company's city and the issue date in words. The city is fixed when the layout is
// built, while EMISSAO is read from the row at print time. Only the city string is captured, so
// the function does not depend on the company object staying alive.
void lugarEData(report::Band& b, double y, const EmpresaExportacao& e, bool maiusculas)
{
    const QString lugar = maiusculas ? e.cidade.toUpper() : e.cidade;
    b.addComputed({0, y, 539, 10}, [lugar](const report::Context& c) -> QVariant {
        return QStringLiteral("%1, %2").arg(lugar, DataPorExtensoExportacao(c.value(QStringLiteral("EMISSAO")).toDate()));
    });
}

// Lays out the invoice: parties, ports and references in the title band, one detail row per line,
// and charges, totals, bank texts and signature in the summary. marcador is the ORIGINAL or COPY
// mark at the foot.
void invoice(report::Layout& l, const EmpresaExportacao& e, const QString& marcador)
{
    cabecalhoEmpresa(l, e, QString(), [](const report::Context& c) -> QVariant {
        return QStringLiteral("COMERCIAL INVOICE Nr.") + c.text(QStringLiteral("NUMERO_INVOICE"));
    });
    report::Band& t = l.title;
    t.height = 150;
    t.addLabel({0, 0, 260, 10}, QStringLiteral("SOLD TO")).setBold();
    t.addField({0, 11, 260, 10}, QStringLiteral("NOME_CLIENTE"));
    t.addField({0, 22, 260, 10}, QStringLiteral("ENDERECO"));
    t.addField({0, 33, 260, 10}, QStringLiteral("CIDADE"));
    t.addField({0, 44, 130, 10}, QStringLiteral("FONE"));
    t.addField({130, 44, 130, 10}, QStringLiteral("FAX"));
    t.addLabel({280, 0, 259, 10}, QStringLiteral("NOTIFY")).setBold();
    t.addField({280, 11, 259, 10}, QStringLiteral("NOME_CLIENTE_FINAL"));
    t.addField({280, 22, 259, 10}, QStringLiteral("END_FINAL"));
    t.addComputed({280, 33, 259, 10}, [](const report::Context& c) -> QVariant {
        return QStringLiteral("%1 - %2").arg(c.text(QStringLiteral("CID_FINAL")), c.text(QStringLiteral("PAIS_FINAL")));
    });
    t.addField({280, 44, 259, 10}, QStringLiteral("CONTATO"));
    t.addField({280, 55, 130, 10}, QStringLiteral("FONE_FINAL"));
    t.addField({410, 55, 129, 10}, QStringLiteral("FAX_FINAL"));
    t.addLabel({0, 70, 260, 10}, QStringLiteral("CITY / COUTRY OF ORIGIN")).setBold();
    t.addLabel({0, 81, 260, 10}, QStringLiteral("%1 - %2 - BRASIL").arg(e.cidade, e.estado));
    t.addLabel({280, 70, 259, 10}, QStringLiteral("YOUR ORDEN Nr.")).setBold();
    t.addField({280, 81, 259, 10}, QStringLiteral("YOUR_ORDEM"));
    t.addLabel({0, 95, 260, 10}, QStringLiteral("PORT OF ORIGIN")).setBold();
    t.addField({0, 106, 260, 10}, QStringLiteral("NOME_PORTO_ORIGEM"));
    t.addLabel({280, 95, 259, 10}, QStringLiteral("PORT OF DESTINATION")).setBold();
    t.addField({280, 106, 259, 10}, QStringLiteral("NOME_PORTO_DESTINO"));
    t.addLabel({0, 120, 260, 10}, QStringLiteral("MARKS & NUMBERS")).setBold();
    t.addField({0, 131, 260, 10}, QStringLiteral("MARKS_NUMBERS"));
    t.addLabel({280, 120, 259, 10}, QStringLiteral("NAME OF VESSEL")).setBold();
    t.addField({280, 131, 259, 10}, QStringLiteral("VESSEL_NAME"));

    l.columnHeader.height = 24;
    // Each entry gives a column's position, width, two heading lines and alignment. The detail
    // fields below repeat these positions and widths by hand, so a column has to be moved in both
    // places.
    const struct {
        double x, w;
        const char *a, *b;
        Qt::Alignment al;
    } cols[] = {{0, 50, "Pieces", "", Qt::AlignRight}, {55, 60, "Weight", "", Qt::AlignRight},
                {120, 220, "Description", "", Qt::AlignLeft}, {345, 60, "m³", "", Qt::AlignRight},
                {410, 60, "Price", "US$/m³", Qt::AlignRight}, {475, 64, "Total", "Value US$", Qt::AlignRight}};
    for (const auto& c : cols) {
        // The headings are decoded as UTF-8 because "m³" is not plain ASCII.
        l.columnHeader.addLabel({c.x, 0, c.w, 10}, QString::fromUtf8(c.a), c.al).setBold();
        l.columnHeader.addLabel({c.x, 11, c.w, 10}, QString::fromUtf8(c.b), c.al).setBold();
    }
    report::Band& d = l.detail;
    d.height = 11;
    d.addField({0, 0, 50, 10}, QStringLiteral("QUANTIDADE_ITEM"), QStringLiteral("0"), Qt::AlignRight);
    d.addField({55, 0, 60, 10}, QStringLiteral("PESO_ITEM"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({120, 0, 220, 10}, QStringLiteral("DESCRICAO"));
    d.addField({345, 0, 60, 10}, QStringLiteral("CUBAGEM_ITEM"), QStringLiteral(",0.000"), Qt::AlignRight);
    d.addField({410, 0, 60, 10}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({475, 0, 64, 10}, QStringLiteral("TOTAL_ITEM"), QStringLiteral(",0.00"), Qt::AlignRight);

    // The totals here are document columns, repeated on every row, so they are read from the
    // current row and not added up again over the lines.
    report::Band& s = l.summary;
    s.height = 250;
    s.addLabel({120, 2, 200, 10}, QStringLiteral("FUMIGATION")).setBold();
    // The fumigation charge is set out like one more line: container count under m³, unit price
    // under Price and their product under Total, at the same x positions as the detail.
    s.addComputed({345, 2, 60, 10}, [](const report::Context& c) -> QVariant {
        return c.value(QStringLiteral("CONTAINER_QUANTIDADE"));
    }, QStringLiteral(",0.000"), Qt::AlignRight);
    s.addComputed({410, 2, 60, 10}, [](const report::Context& c) -> QVariant {
        return c.value(QStringLiteral("FUMIGATION"));
    }, QStringLiteral(",0.00"), Qt::AlignRight);
    s.addComputed({475, 2, 64, 10}, [](const report::Context& c) -> QVariant {
        return c.value(QStringLiteral("TOTAL_FUMIGATION"));
    }, QStringLiteral(",0.00"), Qt::AlignRight);
    s.addLine(15);
    s.addLabel({0, 18, 60, 10}, QStringLiteral("PAYMENT")).setBold();
    s.addComputed({65, 18, 474, 10}, texto(QStringLiteral("PAYMENT")));
    s.addLabel({0, 30, 100, 10}, QStringLiteral("Wooden package:")).setBold();
    s.addLabel({100, 30, 100, 10}, QStringLiteral("Processed"));
    const struct {
        const char* rotulo;
        const char* campo;
        const char* mascara;
    } totais[] = {{"Cubic", "CUBAGEM", ",0.000"},       {"Pieces", "QUANTIDADE", "0"},
                  {"Bundles", "PALLETS", "0"},          {"Net Weight - Kg", "PESO_LIQUIDO", ",0.00"},
                  {"Gross Weight - Kg", "PESO_BRUTO", ",0.00"}, {"Total FOB", "TOTAL_FOB", ",0.00"}};
    // Six totals at 11 units each run from 44 to 109, just above the payment heading at 112. A
    // seventh would overlap it, so adding one means moving the blocks below.
    double y = 44;
    for (const auto& t2 : totais) {
        const QString campo = QString::fromUtf8(t2.campo);
        s.addLabel({300, y, 120, 10}, QString::fromUtf8(t2.rotulo)).setBold(campo == QLatin1String("TOTAL_FOB"));
        s.addComputed({420, y, 119, 10}, [campo](const report::Context& c) -> QVariant { return c.value(campo); },
                      QString::fromUtf8(t2.mascara), Qt::AlignRight)
            .setBold(campo == QLatin1String("TOTAL_FOB"));
        y += 11;
    }
    s.addLabel({0, 112, 200, 10}, QStringLiteral("PAYMENT INSTRUCTION")).setBold();
    s.addLabel({0, 124, 260, 10}, QStringLiteral("Please Credit:")).setBold();
    s.addLabel({280, 124, 259, 10}, QStringLiteral("Final Credit to:")).setBold();
    s.addComputed({0, 135, 260, 10}, texto(QStringLiteral("PLEASE_CREDIT"))).setWordWrap();
    s.addComputed({280, 135, 259, 10}, texto(QStringLiteral("FINAL_CREDIT"))).setWordWrap();
    lugarEData(s, 190, e, false);
    assinatura(s, 215, e);
    s.addLabel({0, 238, 200, 10}, marcador).setBold();
}

// Lays out the packing list. It carries no prices: each line shows pieces, description and weight,
// and the containers and document totals stand above the lines.
void packingList(report::Layout& l, const EmpresaExportacao& e, const QString& marcador)
{
    cabecalhoEmpresa(l, e, QStringLiteral("PACKING LIST"));
    report::Band& t = l.title;
    t.height = 96;
    t.addLabel({0, 0, 260, 10}, QStringLiteral("SOLD TO")).setBold();
    t.addField({0, 11, 260, 10}, QStringLiteral("NOME_CLIENTE"));
    t.addField({0, 22, 260, 10}, QStringLiteral("ENDERECO"));
    t.addField({0, 33, 260, 10}, QStringLiteral("CIDADE"));
    t.addField({0, 44, 130, 10}, QStringLiteral("FONE"));
    t.addField({130, 44, 130, 10}, QStringLiteral("FAX"));
    const QString lugar = e.cidade;
    t.addComputed({280, 0, 259, 10}, [lugar](const report::Context& c) -> QVariant {
        return QStringLiteral("%1, %2").arg(lugar, c.value(QStringLiteral("EMISSAO")).toDate().toString(
                                                      QStringLiteral("dd/MM/yyyy")));
    });
    t.addComputed({280, 11, 259, 10}, [](const report::Context& c) -> QVariant {
        return QStringLiteral("COMMERCIAL INVOICE Nr. ") + c.text(QStringLiteral("NUMERO_INVOICE"));
    });
    t.addComputed({280, 22, 259, 10}, [](const report::Context& c) -> QVariant {
        return QStringLiteral("YOUR ORDEN Nr. ") + c.text(QStringLiteral("YOUR_ORDEM"));
    });
    t.addLabel({0, 60, 170, 10}, QStringLiteral("NAME OF VESSEL")).setBold();
    t.addField({0, 71, 170, 10}, QStringLiteral("VESSEL_NAME"));
    t.addLabel({180, 60, 170, 10}, QStringLiteral("PORT OF ORIGIN")).setBold();
    t.addField({180, 71, 170, 10}, QStringLiteral("NOME_PORTO_ORIGEM"));
    t.addLabel({360, 60, 179, 10}, QStringLiteral("PORT OF DESTINATION")).setBold();
    t.addField({360, 71, 179, 10}, QStringLiteral("NOME_PORTO_DESTINO"));

    // Containers, then their numbers 16 points below, one per line.
    report::Group& g = l.addGroup(QStringLiteral("documento"), {QStringLiteral("NUMERO")});
    report::Band& c = g.header;
    c.height = 0;
    c.addLabel({0, 0, 200, 10}, QStringLiteral("CONTAINER")).setBold();
    c.addComputed({0, 11, 260, 10}, [](const report::Context& x) -> QVariant {
        return linhasConteineres(x, QStringLiteral("CONTAINER"));
    }).setWordWrap();
    c.addLabel({280, 0, 200, 10}, QStringLiteral("CONTAINER NUMBER")).setBold();
    c.addComputed({280, 11, 259, 10}, [](const report::Context& x) -> QVariant {
        return linhasConteineres(x, QStringLiteral("CONTAINER_NUMBER"));
    }).setWordWrap();
    const struct {
        const char* rotulo;
        const char* campo;
        const char* mascara;
    } totais[] = {{"CUBIC", "CUBAGEM", ",0.000"},
                  {"PIECES", "QUANTIDADE", "0"},
                  {"BUNDLES", "PALLETS", "0"},
                  {"NET WEIGHT - Kg", "PESO_LIQUIDO", ",0.00"},
                  {"GROSS WEIGHT - Kg", "PESO_BRUTO", ",0.00"}};
    // The five totals sit side by side at steps of 108. The last starts at 432 and its label ends
    // at 537, inside the 539 width used across the page.
    double x = 0;
    for (const auto& t2 : totais) {
        const QString campo = QString::fromUtf8(t2.campo);
        c.addLabel({x, 30, 105, 10}, QString::fromUtf8(t2.rotulo)).setBold();
        c.addComputed({x, 41, 100, 10}, [campo](const report::Context& k) -> QVariant { return k.value(campo); },
                      QString::fromUtf8(t2.mascara), Qt::AlignLeft);
        x += 108;
    }
    c.addLabel({0, 56, 50, 10}, QStringLiteral("Pieces")).setBold();
    c.addLabel({55, 56, 260, 10}, QStringLiteral("Description")).setBold();
    c.addLabel({320, 56, 70, 10}, QStringLiteral("Weight"), Qt::AlignRight).setBold();
    c.addLabel({400, 56, 139, 10}, QStringLiteral("Marks and Numbers")).setBold();
    // The height covers the column headings at 56 plus their 10 units, so the first detail row
    // starts just below them.
    c.height = 68;
    report::Band& d = l.detail;
    d.height = 11;
    d.addField({0, 0, 50, 10}, QStringLiteral("QUANTIDADE_ITEM"), QStringLiteral("0"), Qt::AlignRight);
    d.addField({55, 0, 260, 10}, QStringLiteral("DESCRICAO"));
    d.addField({320, 0, 70, 10}, QStringLiteral("PESO_ITEM"), QStringLiteral(",0.00"), Qt::AlignRight);
    report::Band& s = l.summary;
    s.height = 70;
    // The marks belong to the document and not to a line, so they are printed once after the
    // lines, at the x of their heading in the group header.
    s.addComputed({400, 0, 139, 10}, texto(QStringLiteral("MARKS_NUMBERS")));
    assinatura(s, 35, e);
    s.addLabel({0, 58, 200, 10}, marcador).setBold();
}

// Lays out the packaging declaration entirely in the summary band, since its text speaks of the
// whole document and must not repeat for each line. The vertical position is carried down in y, so
// a row added to a list moves everything after it.
void declaracao(report::Layout& l, const EmpresaExportacao& e)
{
    cabecalhoEmpresa(l, e, QStringLiteral("DECLARATION OF EXEMPTED PACKAGING"));
    report::Band& s = l.summary;
    s.height = 260;
    const QString seller = e.instituicao;
    s.addLabel({0, 0, 90, 10}, QStringLiteral("SELLER:")).setBold();
    s.addLabel({95, 0, 444, 10}, seller);
    const struct {
        const char* rotulo;
        const char* campo;
    } campos[] = {{"VESSEL:", "VESSEL_NAME"},
                  {"LOADING PORT:", "NOME_PORTO_ORIGEM"},
                  {"DISCHARGING PORT:", "NOME_PORTO_DESTINO"},
                  {"IMPORTER:", "NOME_CLIENTE"}};
    double y = 12;
    for (const auto& c : campos) {
        s.addLabel({0, y, 90, 10}, QString::fromUtf8(c.rotulo)).setBold();
        s.addComputed({95, y, 444, 10}, texto(QString::fromUtf8(c.campo)));
        y += 12;
    }
    y += 10;
    // The paragraph is broken by hand into three printed lines, with "sche-" continuing as "duled"
    // on the next. Changing the wording or the font size means choosing the breaks again.
    for (const char* linha :
         {"We here below assigned declare that solid wood packaging material (SKIDS) IS NOT USED in this shipment "
          "and plywood skids used, ",
          "only PLYWOOD SKIDS used and it had been treated under heat in our plants in accordance with a specific "
          "time-temperature sche-",
          "duled a higher thermal tolerance wood temperature for a minimum of 30 minutes, in accordance and under NPPO "
          "and NIMF15 rules."}) {
        s.addLabel({0, y, 539, 10}, QString::fromUtf8(linha)).setPointSize(7);
        y += 11;
    }
    y += 8;
    // This field and the two after it form one running sentence over three lines, so their texts
    // have to be edited together.
    s.addComputed({0, y, 539, 10}, [](const report::Context& c) -> QVariant {
        return QStringLiteral("The plywood packagin - skids hereby used ate for cargo of %1, mark:")
            .arg(c.text(QStringLiteral("PRODUCT_DESCRIPTION")));
    });
    // The first arg call fills the three texts, then the bundle count and the volume take %4 and
    // %5. The volume is written the Brazilian way with three decimals, so 1234.5 prints as
    // 1.234,500.
    s.addComputed({0, y + 11, 539, 10}, [](const report::Context& c) -> QVariant {
        return QStringLiteral("%1 on the vessel %2, to %3, being %4 bundles with %5 m³ and")
            .arg(c.text(QStringLiteral("MARKS_NUMBERS")), c.text(QStringLiteral("VESSEL_NAME")),
                 c.text(QStringLiteral("NOME_PORTO_DESTINO")))
            .arg(c.value(QStringLiteral("PALLETS")).toInt())
            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                     .toString(c.value(QStringLiteral("CUBAGEM")).toDouble(), 'f', 3));
    });
    s.addComputed({0, y + 22, 539, 10}, [](const report::Context& c) -> QVariant {
        return QStringLiteral("%1 sheets covering Invoice %2")
            .arg(c.value(QStringLiteral("QUANTIDADE")).toInt())
            .arg(c.text(QStringLiteral("NUMERO_INVOICE")));
    });
    lugarEData(s, y + 45, e, true);
    assinatura(s, y + 90, e);
}

} // namespace

// Builds the layout of one paper into the given report. copia chooses the mark on the invoice and
// the packing list; the declaration carries none.
void MontarPapelExportacao(report::Report& relatorio, PapelExportacao papel, const EmpresaExportacao& empresa,
                           bool copia)
{
    report::Layout& l = relatorio.layout();
    // The layout is replaced by a fresh one before anything is added, so a report can be reused
    // for another paper without keeping the earlier bands. Page settings must come after this
    // line, or they would be lost.
    l = report::Layout();
    l.page.paper = QPageSize::A4;
    l.page.orientation = QPageLayout::Portrait;
    const QString marcador = copia ? QStringLiteral("COPY") : QStringLiteral("ORIGINAL");
    switch (papel) {
    case PapelExportacao::CommercialInvoice:
        relatorio.setTitle(QStringLiteral("Commercial Invoice"));
        invoice(l, empresa, marcador);
        break;
    case PapelExportacao::PackingList:
        relatorio.setTitle(QStringLiteral("Packing List"));
        packingList(l, empresa, marcador);
        break;
    case PapelExportacao::DeclaracaoPackaging:
        relatorio.setTitle(QStringLiteral("Declaration of Exempted Packaging"));
        // One declaration per document, whatever its lines.
        l.detail.height = 0;
        declaracao(l, empresa);
        break;
    }
}
