/*
 * Builds the printable layouts of the money documents and offers the company block, logo and
 * support footer that other layouts reuse. A layout first completes a copy of its rows with the
 * computed columns (interest, amounts in words, joined addresses), and its base class
 * LayoutDocumento loads them into dados_ and ties relatorio_ to them. The derived constructor then
 * places labels, fields and totals on the bands, naming those columns. A column name used on a
 * band must therefore match one in the rows or one inserted by the preparing function. Company
 * data comes from the parameters of the current company, the services' globals and the database,
 * so these must be ready before a layout is constructed.
 */
#include "printing/layouts_financeiros.h"

#include "frames/relatorio_base.h"
#include "printing/documentos_financeiros.h"
#include "printing/valores_documentos.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/report/layout.h"
#include "platform/os/numbers.h"

#include <QSet>

namespace {

// The step from one text row to the next. With texts 11 high it leaves a gap of 2 between rows;
// the y sums below count on the text height staying under this step.
constexpr double alturaLinhaDoc = 13;
constexpr double alturaTextoDoc = 11;

// Reads one parameter of the current company as text; an absent value comes out as an empty
// string, so labels joined from it keep their fixed parts. The column name goes through Latin-1
// and should stay plain ASCII.
QString parsisTexto(const char* coluna)
{
    return ParsisEmpresaAtual().valor(QString::fromLatin1(coluna)).toString();
}

// E-mail from the open user query. The tests run from left to right, so the query is touched only
// once dm and the query object are known to exist; a closed or empty query gives an empty text
// instead of a read without a current row.
QString emailUsuario()
{
    if (!dm || !dm->qrusuario || !dm->qrusuario->isOpen() || dm->qrusuario->isEmpty())
        return QString();
    return dm->qrusuario->field(QStringLiteral("EMAIL")).asString();
}

// The day, month name and year of a date: "5 de Março de 2024".
QString dataExtenso(const QDate& d)
{
    return QString::number(d.day()) + QStringLiteral(" de ") + ObterNomeMesExtenso(d.month())
           + QStringLiteral(" de ") + QString::number(d.year());
}

// The words wrapped at a blank into lines of at most largura characters.
QStringList quebrarTexto(const QString& t, int largura)
{
    // Blanks in a row count as one, because empty parts are skipped, and an empty text gives an
    // empty list. Callers read the first line with value(0), which answers an empty string in that
    // case.
    QStringList linhas;
    QString atual;
    for (const QString& palavra : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank that would join the word to the line. With largura 10, "cento e vinte
        // reais" gives "cento e" (7), then "vinte", since 7 + 1 + 5 = 13, then "reais", since 5 +
        // 1 + 5 = 11. A single word longer than largura is not cut: it takes a line of its own and
        // goes over the limit.
        if (!atual.isEmpty() && atual.size() + 1 + palavra.size() > largura) {
            linhas << atual;
            atual.clear();
        }
        atual += (atual.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
    }
    // The last line is still pending when the words run out, so it is added here; without this the
    // end of the text would be lost.
    if (!atual.isEmpty())
        linhas << atual;
    return linhas;
}

// The company block of the title band: logo, name, address, contacts.
double blocoEmpresa(report::Band& b, double largura)
{
    // The logo decides the left edge of the texts: with one they start at 96, which is 6 past its
    // width of 90, and without one at 0. The width w shrinks by the same x, so the right edge
    // stays at largura.
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    double x = 0;
    if (!logo.isNull()) {
        b.addImage({0, 0, 90, 60}, logo);
        x = 96;
    }
    const double w = largura - x;
    double y = 0;
    b.addLabel({x, y, w, 14}, parsisTexto("INSTITUICAO")).setBold().setPointSize(11);
    y += 16;
    b.addLabel({x, y, w, alturaTextoDoc}, QStringLiteral("Endereço.: ") + parsisTexto("ENDERECO") + QStringLiteral(" - ")
                                     + parsisTexto("BAIRRO"));
    y += alturaLinhaDoc;
    b.addLabel({x, y, w, alturaTextoDoc}, QStringLiteral("Cidade...: ") + parsisTexto("CEP") + QLatin1Char(' ')
                                     + parsisTexto("CIDADE") + QStringLiteral(" - ") + parsisTexto("ESTADO"));
    y += alturaLinhaDoc;
    b.addLabel({x, y, w, alturaTextoDoc}, QStringLiteral("Email....: ") + emailUsuario());
    y += alturaLinhaDoc;
    b.addLabel({x, y, w, alturaTextoDoc}, QStringLiteral("CNPJ.....: ") + parsisTexto("CNPJ") + QStringLiteral("   Insc. Estadual: ")
                                     + parsisTexto("IE") + QStringLiteral("   Fone / Fax....: ") + parsisTexto("FONE")
                                     + QStringLiteral(" / ") + parsisTexto("FAX"));
    // The name takes 16 and the four rows 13 each, so the block ends at 16 + 4 * 13 = 68, already
    // under the logo of 60. The max keeps the following content below the logo should rows be
    // taken out.
    return std::max(y + alturaLinhaDoc, logo.isNull() ? 0.0 : 62.0);
}

// Rows into the in-memory source: the union of the columns, in first-seen order.
void carregar(report::MemoryDataSource& dados, const QList<QVariantMap>& linhas)
{
    // The list keeps the order of the columns and the set makes the test for a repeated one quick.
    // QVariantMap runs through its keys in sorted order, so the first row gives its columns
    // alphabetically and later rows append just their new ones.
    QStringList nomes;
    QSet<QString> vistos;
    for (const QVariantMap& l : linhas)
        for (auto it = l.begin(); it != l.end(); ++it)
            if (!vistos.contains(it.key())) {
                vistos.insert(it.key());
                nomes << it.key();
            }
    // The names are set before the rows because the values carry no names: each row is a plain
    // vector whose positions follow nomes.
    dados.setFieldNames(nomes);
    // A second pass is needed since the union of columns is known only after the first. A row
    // without one of the columns gets an invalid QVariant in that position, which keeps the
    // vectors equal in length.
    for (const QVariantMap& l : linhas) {
        QVector<QVariant> v;
        v.reserve(nomes.size());
        for (const QString& n : nomes)
            v << l.value(n);
        dados.addRow(v);
    }
}

// Places a label of width wr and, 2 further right, a field of width wc. To end at a right edge the
// caller passes the room left minus wr and 2: from x 0 with wr 50, a wc of w - 52 ends at w. It
// does not advance y, so several pairs can share a row.
void parDoc(report::Band& b, double x, double y, double wr, const QString& rotulo, const QString& campo, double wc,
         const QString& mascara = QString())
{
    b.addLabel({x, y, wr, alturaTextoDoc}, rotulo);
    b.addField({x + wr + 2, y, wc, alturaTextoDoc}, campo, mascara);
}

} // namespace

// Opens the file-local blocoEmpresa to the layouts of other files, so that the company block looks
// the same on their documents. It adds elements to the band but leaves the band's height to the
// caller.
double BlocoEmpresaDocumento(report::Band& banda, double largura)
{
    return blocoEmpresa(banda, largura);
}

// Takes the contact from the row with CADASTRO = 1. A missing row gives the empty text that
// MontarRodapeSuporte tests for; the name and the phone are trimmed so that padding from the
// database does not spread the line.
QString TextoRodapeSuporte()
{
    const QList<QVariantMap> s =
        LerLinhasDocumento(QStringLiteral("SELECT NOME, FONE_01 FROM SOFTWARE_HOUSE WHERE CADASTRO = 1"), {});
    if (s.isEmpty())
        return QString();
    return QStringLiteral("Desenvolvido por ") + s.first().value(QStringLiteral("NOME")).toString().trimmed()
           + QStringLiteral(" - ") + s.first().value(QStringLiteral("FONE_01")).toString().trimmed();
}

// The company goes in as a bound parameter. QImage::fromData works out the picture format from the
// bytes and answers a null image when they are empty or cannot be decoded, so callers test
// isNull() once for a missing row, a missing logo and an unreadable one.
QImage LogomarcaEmpresa(int empresa)
{
    const QList<QVariantMap> p = LerLinhasDocumento(
        QStringLiteral("SELECT LOGOMARCA FROM PARSIS WHERE EMPRESA = :EMPRESA"), {{QStringLiteral("EMPRESA"), empresa}});
    if (p.isEmpty())
        return QImage();
    return QImage::fromData(p.first().value(QStringLiteral("LOGOMARCA")).toByteArray());
}

// Sets up the page footer of a layout; the layouts that want the contact line call it themselves,
// since the base class does not.
void MontarRodapeSuporte(report::Layout& l)
{
    const QString rodape = TextoRodapeSuporte();
    // Leaving before the height is set means that no footer room is requested for a line that
    // would be blank.
    if (rodape.isEmpty())
        return;
    l.pageFooter.height = 16;
    l.pageFooter.addLine(1);
    l.pageFooter.addLabel({0, 3, l.width(), 10}, rodape, Qt::AlignHCenter).setPointSize(7);
}

// Loads the rows before handing their source to the report, which keeps a pointer to dados_ and no
// copy of its own here. The derived constructors run after this body, so they find the default
// font of 8 points in place and change single elements from there.
LayoutDocumento::LayoutDocumento(const QList<QVariantMap>& linhas, const QString& titulo)
{
    carregar(dados_, linhas);
    relatorio_.setDataSource(&dados_);
    relatorio_.setTitle(titulo);
    relatorio_.layout().font = report::defaultFont(8);
}

// Detaches the source while both members still exist. dados_ is declared before relatorio_ and is
// therefore destroyed after it, so the report does not outlive the rows it was given.
LayoutDocumento::~LayoutDocumento()
{
    relatorio_.setDataSource(nullptr);
}

namespace {

// Works on its own copy of the rows, taken by value, and adds JUROS and SALDO_JUROS to each. The
// interest is fixed here for the given hoje, so the lines and the sum over SALDO_JUROS use the
// same figures.
QList<QVariantMap> comJuros(QList<QVariantMap> titulos, int carencia, const QDate& hoje)
{
    for (QVariantMap& t : titulos) {
        // The interest arrives as text. The "0" in front turns an empty text into a readable zero
        // and does not change the value of a positive one. With R_SALDO 100 and interest 2.5,
        // SALDO_JUROS becomes 102.5.
        const double juros = os::parseNumber(QStringLiteral("0") + CalcularJurosTitulo(t, carencia, hoje));
        t.insert(QStringLiteral("JUROS"), juros);
        t.insert(QStringLiteral("SALDO_JUROS"), t.value(QStringLiteral("R_SALDO")).toDouble() + juros);
    }
    return titulos;
}

} // namespace

// The rows get their interest in the base initializer, before the bands are built. The customer is
// printed once, in the title, and the detail has no customer column, so the rows passed in should
// belong to one customer.
LayoutTitulosAbertos::LayoutTitulosAbertos(QList<QVariantMap> titulos, int jurosDiasAtrazo, const QDate& hoje)
    : LayoutDocumento(comJuros(std::move(titulos), jurosDiasAtrazo, hoje), QStringLiteral("Títulos em Aberto"))
{
    report::Layout& l = relatorio_.layout();
    const double w = l.width();
    report::Band& t = l.title;
    double y = blocoEmpresa(t, w) + 6;
    t.addLabel({0, y, w, 16}, QStringLiteral("T  Í  T  U  L  O  S    E  M    A  B  E  R  T  O"), Qt::AlignHCenter)
        .setBold()
        .setPointSize(12);
    y += 22;
    // Adds one label and value and moves y down a row, so the order of the calls below is the
    // order on paper. The outer lambda captures by reference because it runs at once; the inner
    // one keeps its own copy of f because it runs when the report is drawn, after this constructor
    // has returned.
    const auto computado = [&](const QString& rotulo, const std::function<QString(const report::Context&)>& f) {
        t.addLabel({0, y, 70, alturaTextoDoc}, rotulo);
        t.addComputed({72, y, w - 72, alturaTextoDoc}, [f](const report::Context& c) { return QVariant(f(c)); });
        y += alturaLinhaDoc;
    };
    computado(QStringLiteral("Razão Social.:"),
              [](const report::Context& c) { return c.text("R_CLIENTE") + QStringLiteral(" - ") + c.text("CL_NOME"); });
    computado(QStringLiteral("Endereço.....:"), [](const report::Context& c) {
        return c.text("CL_ENDERECO") + QStringLiteral(", ") + c.text("CL_NUMERO_ENDERECO");
    });
    computado(QStringLiteral("Bairro......:"), [](const report::Context& c) { return c.text("CL_BAIRRO"); });
    computado(QStringLiteral("Cidade.......:"), [](const report::Context& c) {
        return c.text("CL_CEP") + QLatin1Char(' ') + c.text("CL_CIDADE") + QStringLiteral(" - ") + c.text("CL_ESTADO");
    });
    computado(QStringLiteral("Cnpj / Cpf...:"), [](const report::Context& c) { return c.text("CL_CNPJ_CPF"); });
    computado(QStringLiteral("IE/RG.......:"), [](const report::Context& c) { return c.text("CL_IE_RG"); });
    computado(QStringLiteral("Fone........:"), [](const report::Context& c) { return c.text("CL_FONE"); });
    y += 4;
    // Left edges of the eleven columns. This array, cabecalhos and campos are read with the same
    // index, so a column added or moved in one has to change in all three, together with the loop
    // bound and the index tests below.
    const double x[] = {0, 30, 80, 110, 135, 190, 250, 310, 370, 420, 470};
    const char* cabecalhos[] = {"Doc.",  "Número",     "Série", "Seq",    "Vencimento", "Data Pagamento",
                                "Valor", "Valor Pago", "Tarifas", "Juros", "Saldo"};
    const char* campos[] = {"R_DOCUMENTO", "R_NUMERO",        "R_SERIE",          "R_SEQ",
                            "R_VENCIMENTO", "R_DATA_RECEBIMENTO", "R_VALOR",        "R_VALOR_RECEBIDO",
                            "R_VALOR_DESPESA", "JUROS",        "SALDO_JUROS"};
    // A column reaches to the next left edge less a gap of 2: the first is 30 - 0 - 2 = 28 wide,
    // and the last runs to w. From index 6 on the columns are amounts, right-aligned with a money
    // mask; 4 and 5 are dates. The heading goes to the title band and the field to the detail band
    // with the same x and width, which keeps them in line.
    for (int i = 0; i < 11; ++i) {
        const double largura = (i < 10 ? x[i + 1] : w) - x[i] - 2;
        const Qt::Alignment a = i >= 6 ? Qt::AlignRight : Qt::AlignLeft;
        t.addLabel({x[i], y, largura, alturaTextoDoc}, QString::fromUtf8(cabecalhos[i]), a).setBold();
        const QString mascara = i >= 6 ? QStringLiteral(",0.00") : (i == 4 || i == 5) ? QStringLiteral("dd/mm/yyyy")
                                                                                       : QString();
        l.detail.addField({x[i], 0, largura, alturaTextoDoc}, QString::fromLatin1(campos[i]), mascara, a);
    }
    t.addLine(y + alturaLinhaDoc);
    // The height is set once y is final, to take in the heading row, the line under it and a gap
    // of 3.
    t.height = y + alturaLinhaDoc + 3;
    l.detail.height = alturaLinhaDoc;

    report::Band& s = l.summary;
    s.addLine(1);
    s.addLabel({0, 4, 200, alturaTextoDoc}, QStringLiteral("T.O.T.A.L. G.E.R.A.L....:")).setBold();
    // The totals take the x and width of columns 6 and 10, so they stand under Valor and Saldo.
    // The second sums SALDO_JUROS, so it includes the interest, while the first is the face value
    // alone.
    s.addTotal({x[6], 4, x[7] - x[6] - 2, alturaTextoDoc}, report::TotalKind::Sum, QStringLiteral("R_VALOR"),
               QStringLiteral(",0.00"))
        .setBold();
    s.addTotal({x[10], 4, w - x[10] - 2, alturaTextoDoc}, report::TotalKind::Sum, QStringLiteral("SALDO_JUROS"),
               QStringLiteral(",0.00"))
        .setBold();
    s.height = 4 + alturaLinhaDoc;
    MontarRodapeSuporte(l);
}

namespace {

// Completes each instalment with the texts the bill needs, so that copiaDuplicata just places
// fields and both copies on the page read the same values.
QList<QVariantMap> prepararDuplicatas(QList<QVariantMap> parcelas, double juro, const QDate& hoje)
{
    for (QVariantMap& p : parcelas) {
        // A filled billing address, blanks not counting, switches street, district, CEP, city and
        // state together, so the two addresses are not mixed. Without one the text is built from
        // the customer's columns, such as "Rua A, 10 - Centro".
        const bool cobranca = !p.value(QStringLiteral("ENDERECO_COBRANCA")).toString().trimmed().isEmpty();
        const auto v = [&p](const char* c) { return p.value(QString::fromLatin1(c)).toString(); };
        p.insert(QStringLiteral("INSTITUICAO"), parsisTexto("INSTITUICAO"));
        // This heading date is the hoje passed in. The row's own EMISSAO is a separate column,
        // printed under "Dia" in the lower box.
        p.insert(QStringLiteral("EMISSAO_TEXTO"), QStringLiteral("Emissão: ") + dataExtenso(hoje));
        // The amount in words is wrapped at 90 characters. The first line goes to EXTENSO_1 and
        // whatever follows is joined again into EXTENSO_2, so a third line would make the second
        // field longer rather than be dropped. A short amount leaves EXTENSO_2 empty.
        const QStringList extenso = quebrarTexto(EscreverValorExtenso(p.value(QStringLiteral("VALOR")).toDouble()), 90);
        p.insert(QStringLiteral("EXTENSO_1"), extenso.value(0));
        p.insert(QStringLiteral("EXTENSO_2"), extenso.mid(1).join(QLatin1Char(' ')));
        // The daily surcharge depends on the value of this instalment, so it is worked out per
        // row. Its field has no mask and shows the result as it is delivered here.
        p.insert(QStringLiteral("ACRESCIMO"), AcrescimoDiarioDuplicata(juro, p.value(QStringLiteral("VALOR")).toDouble()));
        p.insert(QStringLiteral("ENDERECO_TEXTO"),
                 cobranca ? v("ENDERECO_COBRANCA") + QStringLiteral(" - ") + v("BAIRRO_COBRANCA")
                          : v("ENDERECO_CLIENTE") + QStringLiteral(", ") + v("NUMERO_ENDERECO_CLIENTE")
                                + QStringLiteral(" - ") + v("BAIRRO_CLIENTE"));
        p.insert(QStringLiteral("CEP_TEXTO"), cobranca ? v("CEP_COBRANCA") : v("CEP"));
        p.insert(QStringLiteral("CIDADE_TEXTO"), cobranca ? v("CIDADE_COBRANCA") : v("CIDADE_CLIENTE"));
        p.insert(QStringLiteral("ESTADO_TEXTO"), cobranca ? v("ESTADO_COBRANCA") : v("ESTADO_CLIENTE"));
    }
    return parcelas;
}

// Draws one bill into the band from y0 down. Its parts end 237 below y0, at the foot of the lower
// box (207 + 30), and the half page it is given has to be taller than that.
void copiaDuplicata(report::Band& b, double y0, double w)
{
    const QFont fonte(QStringLiteral("Times New Roman"), 9, QFont::Bold);
    double y = y0;
    b.addField({0, y, w, 16}, QStringLiteral("INSTITUICAO")).setBold().setPointSize(12);
    y += 18;
    b.addField({0, y, w, alturaTextoDoc}, QStringLiteral("EMISSAO_TEXTO")).setBold();
    y += alturaLinhaDoc + 6;
    // The box holds three rows at 2, 15 and 28 from its top, and its height is 3 * 13 + 4 = 43.
    // The later step of 3 * 13 + 10 = 49 leaves 6 between the box and the next row.
    b.addBox({0, y, w, 3 * alturaLinhaDoc + 4});
    b.addLabel({4, y + 2, 60, alturaTextoDoc}, QStringLiteral("Fatura")).setBold();
    parDoc(b, 4, y + 2 + alturaLinhaDoc, 40, QStringLiteral("Número:"), QStringLiteral("NUMERO"), 60);
    parDoc(b, 4, y + 2 + 2 * alturaLinhaDoc, 40, QStringLiteral("Valor:"), QStringLiteral("VALOR"), 80, QStringLiteral(",0.00"));
    b.addLabel({140, y + 2, 60, alturaTextoDoc}, QStringLiteral("Duplicata")).setBold();
    b.addLabel({140, y + 2 + alturaLinhaDoc, 40, alturaTextoDoc}, QStringLiteral("Número:"));
    // The bill's number is the invoice number and the instalment's sequence, such as "1234-2"; the
    // invoice number alone stands in the box's left part.
    b.addComputed({182, y + 2 + alturaLinhaDoc, 80, alturaTextoDoc}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("NUMERO")) + QStringLiteral("-") + c.text(QStringLiteral("SEQ")));
    });
    parDoc(b, 140, y + 2 + 2 * alturaLinhaDoc, 40, QStringLiteral("Valor:"), QStringLiteral("VALOR"), 80, QStringLiteral(",0.00"));
    parDoc(b, 290, y + 2, 60, QStringLiteral("Vencimento"), QStringLiteral("VENCIMENTO"), 80, QStringLiteral("dd/mm/yyyy"));
    b.addLabel({290, y + 2 + 2 * alturaLinhaDoc, 120, alturaTextoDoc}, QStringLiteral("Inst. Financeira"));
    y += 3 * alturaLinhaDoc + 10;
    parDoc(b, 0, y, 150, QStringLiteral("Acréscimo por dia de Atraso: R$"), QStringLiteral("ACRESCIMO"), 80);
    parDoc(b, 260, y, 50, QStringLiteral("Vendedor:"), QStringLiteral("NOME_VENDEDOR"), w - 312);
    y += alturaLinhaDoc;
    b.addLabel({0, y, 50, alturaTextoDoc}, QStringLiteral("Sacado:"));
    b.addComputed({52, y, w - 52, alturaTextoDoc}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("CLIENTE")) + QLatin1Char(' ') + c.text(QStringLiteral("NOME_CLIENTE")));
    });
    y += alturaLinhaDoc;
    parDoc(b, 0, y, 50, QStringLiteral("Endereço"), QStringLiteral("ENDERECO_TEXTO"), w - 52);
    y += alturaLinhaDoc;
    // The CEP field runs from 52 to 112, so the city starts at 116 on the same row and the state's
    // label at 330.
    parDoc(b, 0, y, 50, QStringLiteral("Município:"), QStringLiteral("CEP_TEXTO"), 60);
    b.addField({116, y, 200, alturaTextoDoc}, QStringLiteral("CIDADE_TEXTO"));
    parDoc(b, 330, y, 25, QStringLiteral("Est."), QStringLiteral("ESTADO_TEXTO"), 30);
    y += alturaLinhaDoc;
    parDoc(b, 0, y, 80, QStringLiteral("Pça. Pagamento:"), QStringLiteral("PROXIMIDADE"), w - 82);
    y += alturaLinhaDoc;
    parDoc(b, 0, y, 80, QStringLiteral("CPF / CNPJ No:"), QStringLiteral("CNPJ_CPF"), 120);
    parDoc(b, 220, y, 50, QStringLiteral("Insc. Est."), QStringLiteral("IE_RG"), 120);
    y += alturaLinhaDoc;
    b.addLabel({0, y, 50, alturaTextoDoc}, QStringLiteral("Valor Por"));
    b.addField({52, y, w - 52, alturaTextoDoc}, QStringLiteral("EXTENSO_1"));
    y += alturaLinhaDoc;
    b.addLabel({0, y, 50, alturaTextoDoc}, QStringLiteral("Extenso"));
    b.addField({52, y, w - 52, alturaTextoDoc}, QStringLiteral("EXTENSO_2"));
    y += alturaLinhaDoc;
    b.addLabel({0, y, 140, alturaTextoDoc}, QStringLiteral("Duplicata será apresentada:"));
    b.addComputed({142, y, w - 142, alturaTextoDoc}, [](const report::Context& c) {
        return QVariant(c.text(QStringLiteral("INSTRUCAO_COBRANCA")) + QLatin1Char(' ')
                        + c.text(QStringLiteral("DESCRICAO_TIPO_COBRANCA")));
    });
    y += alturaLinhaDoc + 4;
    b.addBox({0, y, w, 2 * alturaLinhaDoc + 4});
    // Left edges shared by the headings and the values one row below them. The values pick their
    // edge by index, so a change in the order of rotulos has to be followed in those calls.
    const double cx[] = {4, 90, 170, 230, 350};
    const char* rotulos[] = {"Dia", "No. Nota", "Serie", "Import. Trib. R$", "Import. Total R$"};
    for (int i = 0; i < 5; ++i)
        b.addLabel({cx[i], y + 2, 110, alturaTextoDoc}, QString::fromUtf8(rotulos[i]));
    b.addField({cx[0], y + 2 + alturaLinhaDoc, 80, alturaTextoDoc}, QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"));
    b.addField({cx[1], y + 2 + alturaLinhaDoc, 70, alturaTextoDoc}, QStringLiteral("NUMERO"));
    b.addField({cx[2], y + 2 + alturaLinhaDoc, 50, alturaTextoDoc}, QStringLiteral("SERIE"));
    b.addField({cx[4], y + 2 + alturaLinhaDoc, w - cx[4] - 4, alturaTextoDoc}, QStringLiteral("TOTAL"), QStringLiteral(",0.00"));
    // The bill has one font for its elements. It is set in a last pass, which replaces the fonts
    // given while placing them. The test on y0 limits the second call to its own half, as the
    // first copy and the dividing line lie above it.
    for (report::Element& e : b.elements)
        if (e.rect.top() >= y0)
            e.font = fonte;
}

} // namespace

// The detail band is the whole bill page: one instalment is one row, and one row fills a page with
// two equal copies.
LayoutDuplicata::LayoutDuplicata(QList<QVariantMap> parcelas, double juroAtrasoMensal, const QDate& hoje)
    : LayoutDocumento(prepararDuplicatas(std::move(parcelas), juroAtrasoMensal, hoje), QStringLiteral("Duplicata"))
{
    report::Layout& l = relatorio_.layout();
    const double w = l.width();
    const double metade = l.page.contentRect().height() / 2;
    copiaDuplicata(l.detail, 0, w);
    l.detail.addLine(metade - 6, 0, -1, 0.5);
    copiaDuplicata(l.detail, metade, w);
    // Nearly the full page height, so a second row cannot fit on the same page and the next
    // instalment starts a new one. A title or footer band added here would compete for the same
    // height.
    l.detail.height = l.page.contentRect().height() - 2;
}

namespace {

// Gives each row the same total, words and dated place, since the title of the receipt reads them
// as ordinary columns. Two passes are needed: the total must be complete before it can be written
// to the first row.
QList<QVariantMap> comTotalRecibo(QList<QVariantMap> titulos, const QDate& hoje)
{
    double total = 0;
    for (const QVariantMap& t : titulos)
        total += t.value(QStringLiteral("SALDO")).toDouble();
    // The words are made from the sum, not from single titles: balances of 100.50 and 49.50 are
    // written out as 150. The first letter becomes a capital and up to 100 characters follow it;
    // the test leaves an empty text alone.
    QString extenso = EscreverValorExtenso(total);
    if (!extenso.isEmpty())
        extenso = extenso.left(1).toUpper() + extenso.mid(1, 100);
    // Same split as on the trade bill, but at 95 characters: the first line, then the rest joined.
    const QStringList linhas = quebrarTexto(extenso, 95);
    for (QVariantMap& t : titulos) {
        t.insert(QStringLiteral("TOTAL_SALDO"), total);
        t.insert(QStringLiteral("EXTENSO_1"), linhas.value(0));
        t.insert(QStringLiteral("EXTENSO_2"), linhas.mid(1).join(QLatin1Char(' ')));
        t.insert(QStringLiteral("DATA_EXTENSO"), parsisTexto("CIDADE") + QLatin1Char('/') + parsisTexto("ESTADO")
                                                     + QStringLiteral(", ") + dataExtenso(hoje) + QLatin1Char('.'));
    }
    return titulos;
}

} // namespace

// The parameter of comTotalRecibo is taken by value, so the caller's rows stay without the added
// columns. The payer's name is printed once, in the title, so the titles should be of one
// customer.
LayoutReciboTitulos::LayoutReciboTitulos(const QList<QVariantMap>& titulos, const QDate& hoje)
    : LayoutDocumento(comTotalRecibo(titulos, hoje), QStringLiteral("Recibo dos Títulos em Aberto"))
{
    report::Layout& l = relatorio_.layout();
    const double w = l.width();
    report::Band& t = l.title;
    // The receipt has the logo alone at its head; the company's name and CNPJ appear under the
    // signature line instead of in a company block.
    const QImage logo = LogomarcaEmpresa(EmpresaAtual);
    if (!logo.isNull())
        t.addImage({0, 0, 90, 60}, logo);
    QFont fonteTitulo = report::defaultFont(16);
    fonteTitulo.setBold(true);
    fonteTitulo.setUnderline(true);
    // The heading runs from 100, past the logo, to w - 200, which leaves 10 before the amount that
    // starts at w - 190.
    t.addLabel({100, 10, w - 300, 20}, QStringLiteral("R  E  C  I  B  O"), Qt::AlignHCenter).setFont(fonteTitulo);
    t.addComputed({w - 190, 14, 190, 14},
                  [](const report::Context& c) {
                      return QVariant(QStringLiteral("Valor R$ ")
                                      + FormatarValorMilhar(c.number(QStringLiteral("TOTAL_SALDO"))));
                  },
                  QString(), Qt::AlignRight)
        .setBold();
    // A fixed start that clears the logo's height of 60 with or without a logo, so the text of the
    // receipt does not shift between companies.
    double y = 70;
    t.addComputed({0, y, w, alturaTextoDoc}, [](const report::Context& c) {
        return QVariant(QStringLiteral("Recebi (emos) de ") + c.text(QStringLiteral("NOME_CLIENTE"))
                        + QStringLiteral(" a quantia de "));
    });
    y += alturaLinhaDoc;
    t.addField({0, y, w, alturaTextoDoc}, QStringLiteral("EXTENSO_1"));
    y += alturaLinhaDoc;
    t.addField({0, y, w, alturaTextoDoc}, QStringLiteral("EXTENSO_2"));
    y += alturaLinhaDoc;
    t.addLabel({0, y, w, alturaTextoDoc}, QStringLiteral("Correspondente a saldo de juros e despesas de cartório."));
    y += 2 * alturaLinhaDoc;
    t.addField({0, y, w, alturaTextoDoc}, QStringLiteral("DATA_EXTENSO"), QString(), Qt::AlignRight);
    y += 3 * alturaLinhaDoc;
    // The signature line covers the middle half of the width, and the two centred labels under it
    // share its centre. The three rows skipped before it leave room to sign.
    t.addLine(y, w / 4, 3 * w / 4);
    t.addLabel({0, y + 2, w, alturaTextoDoc}, parsisTexto("INSTITUICAO"), Qt::AlignHCenter);
    t.addLabel({0, y + 2 + alturaLinhaDoc, w, alturaTextoDoc}, parsisTexto("CNPJ"), Qt::AlignHCenter);
    y += 2 * alturaLinhaDoc + 12;
    // Edges, headings and column names again go by one index: from 3 on they are amounts, 2 is a
    // date, and the last column runs to w.
    const double x[] = {0, 60, 160, 260, 380};
    const char* cab[] = {"Doc", "Número", "Vencimento", "Valor", "Saldo"};
    const char* campos[] = {"DOCUMENTO", "NUMERO", "VENCIMENTO", "VALOR", "SALDO"};
    for (int i = 0; i < 5; ++i) {
        const double largura = (i < 4 ? x[i + 1] : w) - x[i] - 2;
        const Qt::Alignment a = i >= 3 ? Qt::AlignRight : Qt::AlignLeft;
        t.addLabel({x[i], y, largura, alturaTextoDoc}, QString::fromUtf8(cab[i]), a).setBold();
        const QString mascara = i >= 3 ? QStringLiteral(",0.00") : i == 2 ? QStringLiteral("dd/mm/yyyy") : QString();
        l.detail.addField({x[i], 0, largura, alturaTextoDoc}, QString::fromLatin1(campos[i]), mascara, a);
    }
    t.addLine(y + alturaLinhaDoc);
    t.height = y + alturaLinhaDoc + 3;
    l.detail.height = alturaLinhaDoc;
    l.summary.addLine(1);
    // The label ends where the Valor column ends, beside the sum. That sum runs over SALDO, the
    // column TOTAL_SALDO was added up from, so the foot agrees with the amount in the title.
    l.summary.addLabel({x[3], 4, x[4] - x[3] - 2, alturaTextoDoc}, QStringLiteral("Total a Pagar"), Qt::AlignRight).setBold();
    l.summary.addTotal({x[4], 4, w - x[4] - 2, alturaTextoDoc}, report::TotalKind::Sum, QStringLiteral("SALDO"),
                       QStringLiteral(",0.00"))
        .setBold();
    l.summary.height = 4 + alturaLinhaDoc;
}

// The lambda copies the row, adds the joined address and is called on the spot, because the base
// class needs the finished row before this body runs. The outer braces make the one-row list. The
// address is added for both kinds, though just the revenue voucher prints it.
LayoutComprovante::LayoutComprovante(const QVariantMap& linha_, bool despesa)
    : LayoutDocumento({[&] {
                          QVariantMap l = linha_;
                          l.insert(QStringLiteral("ENDERECO_TEXTO"),
                                   l.value(QStringLiteral("ENDERECO")).toString() + QStringLiteral(", ")
                                       + l.value(QStringLiteral("NUMERO_ENDERECO")).toString() + QStringLiteral(" - ")
                                       + l.value(QStringLiteral("BAIRRO")).toString() + QStringLiteral(", ")
                                       + l.value(QStringLiteral("CIDADE")).toString() + QStringLiteral(" - ")
                                       + l.value(QStringLiteral("ESTADO")).toString());
                          return l;
                      }()},
                      despesa ? QStringLiteral("Despesa") : QStringLiteral("Receita"))
{
    report::Layout& l = relatorio_.layout();
    const double w = l.width();
    report::Band& b = l.detail;
    const double r = 80;
    double y = 0;
    b.addLabel({0, y, 120, 20}, despesa ? QStringLiteral("Despesa Nº") : QStringLiteral("Receita Nº"))
        .setBold()
        .setPointSize(14);
    b.addField({125, y, 150, 20}, QStringLiteral("NUMERO")).setBold().setPointSize(14);
    y += 28;
    // Prints a code and its name in one text and moves down a row. The column names are captured
    // by value because the text is put together when the report is drawn, when the parameters are
    // gone.
    const auto codigoNome = [&](const QString& rotulo, const QString& codigo, const QString& nome) {
        b.addLabel({0, y, r, alturaTextoDoc}, rotulo);
        b.addComputed({r + 2, y, w - r - 2, alturaTextoDoc}, [codigo, nome](const report::Context& c) {
            return QVariant(c.text(codigo) + QLatin1Char(' ') + c.text(nome));
        });
        y += alturaLinhaDoc;
    };
    // One pair over the full width, then the next row. The rows with two pairs call parDoc
    // directly instead and advance y once, after the second.
    const auto campo = [&](const QString& rotulo, const QString& coluna, const QString& mascara = QString()) {
        parDoc(b, 0, y, r, rotulo, coluna, w - r - 2, mascara);
        y += alturaLinhaDoc;
    };
    if (despesa) {
        codigoNome(QStringLiteral("Fornecedor.....:"), QStringLiteral("FORNECEDOR"), QStringLiteral("NOME_FORNECEDOR"));
        campo(QStringLiteral("Data de Entrada:"), QStringLiteral("EMISSAO"), QStringLiteral("dd/mm/yyyy"));
        campo(QStringLiteral("Descrição......:"), QStringLiteral("DESCRICAO"));
        campo(QStringLiteral("Nº Documento...:"), QStringLiteral("DOCUMENTO"));
        campo(QStringLiteral("Série..........:"), QStringLiteral("SERIE"));
        campo(QStringLiteral("Tipo Documento.:"), QStringLiteral("TIPO_DOCUMENTO"));
        campo(QStringLiteral("Valor..........:"), QStringLiteral("VALOR"), QStringLiteral("0.00"));
    } else {
        codigoNome(QStringLiteral("Cliente........:"), QStringLiteral("CLIENTE"), QStringLiteral("NOME_CLIENTE"));
        campo(QStringLiteral("Endereço.......:"), QStringLiteral("ENDERECO_TEXTO"));
        campo(QStringLiteral("Descrição......:"), QStringLiteral("DESCRICAO"));
        parDoc(b, 0, y, r, QStringLiteral("Emissão........:"), QStringLiteral("EMISSAO"), 100, QStringLiteral("dd/mm/yyyy"));
        parDoc(b, w - 200, y, 50, QStringLiteral("Valor....:"), QStringLiteral("VALOR"), 140, QStringLiteral(",0.00"));
        y += alturaLinhaDoc;
        b.addLabel({0, y, r, alturaTextoDoc}, QStringLiteral("Representante..:"));
        // The width stops the name at w - 208, which is 82 + w - 290, so it stays clear of the
        // commission label at w - 200.
        b.addComputed({r + 2, y, w - r - 210, alturaTextoDoc}, [](const report::Context& c) {
            return QVariant(c.text(QStringLiteral("REPRESENTANTE")) + QLatin1Char(' ')
                            + c.text(QStringLiteral("NOME_REPRESENTANTE")));
        });
        parDoc(b, w - 200, y, 50, QStringLiteral("Comissão.:"), QStringLiteral("COMISSAO"), 140, QStringLiteral(",0.00"));
        y += alturaLinhaDoc;
        codigoNome(QStringLiteral("Instrução......:"), QStringLiteral("INSTRUCAO_COBRANCA"),
                   QStringLiteral("DESCRICAO_INSTRUCAO"));
        codigoNome(QStringLiteral("Situação.......:"), QStringLiteral("SITUACAO_TITULO"),
                   QStringLiteral("DESCRICAO_SITUACAO_TITULO"));
        codigoNome(QStringLiteral("Centro Custo...:"), QStringLiteral("CENTRO_CUSTO"),
                   QStringLiteral("DESCRICAO_CENTRO_CUSTO"));
        codigoNome(QStringLiteral("Plano Contas...:"), QStringLiteral("PLANO_CONTAS"),
                   QStringLiteral("DESCRICAO_PLANO_CONTAS"));
    }
    b.addLabel({0, y, r, alturaTextoDoc}, QStringLiteral("Observação.....:"));
    // The remark comes last and nothing is placed beneath it. Both branches leave y at the next
    // free row, so this part and the height below serve either voucher.
    b.addMemo({r + 2, y, w - r - 2, alturaTextoDoc}, QStringLiteral("OBSERVACAO"));
    b.height = y + alturaLinhaDoc;
}
