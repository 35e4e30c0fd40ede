/*
 * Turns product, size-grid and envelope data into printer records grouped in strips, and for some
 * models into plain text or sheet lines. A model description picks a layout from a table built
 * once; for printer layouts its record function is then called for each label with the label's
 * position on the strip. ppla::PreencherTiras decides which labels share a strip and answers
 * indexes into the caller's lists, so quantities and rows must stand in the same order. The
 * two-column grid labels go through a small job object that gathers records until it is printed
 * out.
 */
#include "printing/layouts_etiqueta.h"

#include "platform/os/cp1252.h"
#include "services/funcoes_texto.h"

#include <array>

using ppla::Barras;
using ppla::Registro;
using ppla::Texto;

// The 1-based start lets a line continue where the last one ended: (1, 20) followed by (21, 25)
// covers characters 1 to 45. A piece that runs past the end is cut short, and a start past the end
// gives an empty text.
QString TrechoTexto(const QString& texto, int primeiro, int tamanho)
{
    if (primeiro < 1 || tamanho <= 0 || primeiro > texto.size())
        return QString();
    return texto.mid(primeiro - 1, tamanho);
}

// Compares the whole wording, accents and case included; a text that differs in any way gets the
// "Produzido p/ " wording.
QString TextoOrigemProduto(const QString& tipoProduto)
{
    if (tipoProduto == QStringLiteral("Produto Importado e Distribuído"))
        return QStringLiteral("Prod. Imp. e Distrib. p/ ");
    if (tipoProduto == QStringLiteral("Produto Nacional e Distribuído"))
        return QStringLiteral("Prod. Nac. e Distrib. p/ ");
    return QStringLiteral("Produzido p/ ");
}

namespace {

// Builds a text record in font 2, which Prn_Text then overrides. The column comes before the row
// in the parameters, and the multipliers are digit characters, not numbers: '2' doubles.
Texto texto(int orientacao, int coluna, int linha, const QString& t, char h = '1', char v = '1')
{
    Texto r;
    r.orientacao = orientacao;
    r.fonte = 2;
    r.multiplicadorH = QLatin1Char(h);
    r.multiplicadorV = QLatin1Char(v);
    r.linha = linha;
    r.coluna = coluna;
    r.texto = t;
    return r;
}

// A bar code only for a valid code: a label without one prints its texts.
void barras(std::vector<Registro>& r, int orientacao, int coluna, int linha, const QString& codigo, char largura,
            int altura)
{
    if (codigo.isEmpty())
        return;
    Barras b;
    b.orientacao = orientacao;
    // One digit serves both the wide and the narrow bars.
    b.larga = b.estreita = QLatin1Char(largura);
    b.linha = linha;
    b.coluna = coluna;
    b.dados = codigo;
    b.altura = altura;
    r.push_back(b);
}

// The reference is never cut; only the description is limited. A caller's next line must start at
// tamanho + 1, as 20 here goes with 21 there, or characters are lost or printed twice.
QString refDescricao(const DadosEtiquetaProduto& d, int tamanho)
{
    return d.referencia + QLatin1Char(' ') + TrechoTexto(d.descricao, 1, tamanho);
}

// Default layout, two labels side by side. The first text line has the highest row number, 210,
// and the last one 20.
std::vector<Registro> padraoDuas(const DadosEtiquetaProduto& d, int p)
{
    const int dx = p == 2 ? 425 : 0;
    // The second label's bar code shifts 5 more than its texts: it starts at 70 + 430 = 500, the
    // texts at 15 + 425 = 440.
    const int dxb = p == 2 ? 430 : 0;
    std::vector<Registro> r;
    r.push_back(texto(0, 15 + dx, 210, refDescricao(d, 20)));
    r.push_back(texto(0, 15 + dx, 180, TrechoTexto(d.descricao, 21, 25)));
    barras(r, 0, 70 + dxb, 85, d.codigo, '2', 70);
    // "Produzido por " is 14 characters, so 11 of the company name fill a line of 25; the next
    // line goes on from character 12.
    r.push_back(texto(0, 15 + dx, 50, QStringLiteral("Produzido por ") + TrechoTexto(d.instituicao, 1, 11)));
    r.push_back(texto(0, 15 + dx, 20, TrechoTexto(d.instituicao, 12, 25)));
    return r;
}

// Like the default layout with longer lines: 26 characters of the description beside the
// reference, then the 31 from character 27 on.
std::vector<Registro> trevanilDuas(const DadosEtiquetaProduto& d, int p)
{
    const int dx = p == 2 ? 530 : 0;
    std::vector<Registro> r;
    r.push_back(texto(0, 45 + dx, 260, refDescricao(d, 26)));
    r.push_back(texto(0, 45 + dx, 230, TrechoTexto(d.descricao, 27, 31)));
    barras(r, 0, 125 + dx, 85, d.codigo, '2', 100);
    r.push_back(texto(0, 45 + dx, 50, TextoOrigemProduto(d.tipoProduto)));
    r.push_back(texto(0, 45 + dx, 20, d.linhaEmpresa));
    return r;
}

// First text column of each rotated label, indexed by position - 1, so the position must be 1 to
// 4. The three-label layout uses the first three.
constexpr std::array<int, 4> ColunasGiradas{65, 315, 565, 813};

// With orientation 3 the lines of a label follow one another by column, 30 apart, while the row
// stays at 5.
std::vector<Registro> trevanilQuatro(const DadosEtiquetaProduto& d, int p)
{
    const int c = ColunasGiradas[p - 1];
    std::vector<Registro> r;
    r.push_back(texto(3, c, 5, refDescricao(d, 20)));
    r.push_back(texto(3, c + 30, 5, TrechoTexto(d.descricao, 21, 25)));
    barras(r, 3, c + 130, 5, d.codigo, '3', 70);
    r.push_back(texto(3, c + 160, 5, TextoOrigemProduto(d.tipoProduto)));
    // The fourth label's company line stands at 999: 1003 is past the printer's last column.
    r.push_back(texto(3, p == 4 ? 999 : c + 190, 5, d.linhaEmpresa));
    return r;
}

// Same columns as the four-label layout, but the bar code starts at row 60 with narrower bars, and
// the last two lines carry the company name.
std::vector<Registro> empresaTres(const DadosEtiquetaProduto& d, int p)
{
    const int c = ColunasGiradas[p - 1];
    std::vector<Registro> r;
    r.push_back(texto(3, c, 5, refDescricao(d, 20)));
    r.push_back(texto(3, c + 30, 5, TrechoTexto(d.descricao, 21, 25)));
    barras(r, 3, c + 130, 60, d.codigo, '2', 70);
    r.push_back(texto(3, c + 160, 5, QStringLiteral("Produzido por ") + TrechoTexto(d.instituicao, 1, 11)));
    r.push_back(texto(3, c + 190, 5, TrechoTexto(d.instituicao, 12, 25)));
    return r;
}

// Makes the record function of a two-label brand layout. The brand and its column are captured by
// value because the function stays in the layout table after this call has returned. An empty
// brand leaves its line out and moves nothing else.
std::function<std::vector<Registro>(const DadosEtiquetaProduto&, int)> marcaDuas(const QString& marca, int coluna)
{
    return [marca, coluna](const DadosEtiquetaProduto& d, int p) {
        const int dx = p == 2 ? 550 : 0;
        std::vector<Registro> r;
        if (!marca.isEmpty())
            r.push_back(texto(0, coluna + dx, 240, marca, '2', '2'));
        r.push_back(texto(0, 60 + dx, 205, QStringLiteral("REF: ") + TrechoTexto(d.referencia, 1, 20)));
        r.push_back(texto(0, 60 + dx, 145, TrechoTexto(d.descricao, 1, 25), '1', '2'));
        barras(r, 0, 70 + dx, 25, d.codigo, '3', 70);
        return r;
    };
}

// Two rows of two labels: positions 2 and 4 shift right by 550, positions 3 and 4 to lower row
// numbers. The brand and reference drop by 340, the description and bar code by 335: on label 4
// the brand stands at column 630, row 310, and the bar code at column 600, row 95.
std::vector<Registro> marcaQuatro(const DadosEtiquetaProduto& d, int p)
{
    const int dx = (p == 2 || p == 4) ? 550 : 0;
    const int dy = p >= 3 ? -335 : 0;
    std::vector<Registro> r;
    r.push_back(texto(0, 80 + dx, 650 + (p >= 3 ? -340 : 0), QStringLiteral("LE VORANDEL"), '2', '2'));
    r.push_back(texto(0, 40 + dx, 615 + (p >= 3 ? -340 : 0), QStringLiteral("REF: ") + TrechoTexto(d.referencia, 1, 20)));
    r.push_back(texto(0, 40 + dx, 550 + dy, TrechoTexto(d.descricao, 1, 25), '1', '2'));
    barras(r, 0, 50 + dx, 430 + dy, d.codigo, '3', 70);
    return r;
}

// Builds the table in comparison order. The unnamed entry must stay last, since the lookup falls
// back on the last element; new models go before it. Text and sheet layouts get no record
// function.
std::vector<LayoutEtiquetaLista> montarLayouts()
{
    using T = TipoLayoutEtiqueta;
    std::vector<LayoutEtiquetaLista> l;
    l.push_back({QStringLiteral("ETIQUETA 4 COLUNAS QUISTOR"), T::Texto, 4, {}, {}});
    l.push_back({QStringLiteral("ETIQUETA 4 COLUNAS TREVANIL"), T::Impressora, 4, {}, trevanilQuatro});
    l.push_back({QStringLiteral("ETIQUETA 2 COLUNAS TREVANIL"), T::Impressora, 2, {}, trevanilDuas});
    l.push_back({QStringLiteral("ETIQUETA 3 COLUNAS TESQUENA"), T::Impressora, 3, {}, empresaTres});
    l.push_back({QStringLiteral("ETIQUETA 3 COLUNAS GASMOUR"), T::Folha, 3, QStringLiteral("gasmour_3"), {}});
    l.push_back({QStringLiteral("ETIQUETA 4 COLUNAS GASMOUR"), T::Folha, 4, QStringLiteral("gasmour_4"), {}});
    const auto marca = [&l](const QString& nome, const QString& texto, int coluna) {
        l.push_back({nome, TipoLayoutEtiqueta::Impressora, 2, {}, marcaDuas(texto, coluna)});
    };
    // The spaces around a brand are part of the printed text and shift it within the label.
    marca(QStringLiteral("ETIQUETA 2 COLUNAS DALMERO"), QStringLiteral("  DALMERO  "), 100);
    marca(QStringLiteral("ETIQUETA 2 COLUNAS DALMERO SIMPLES"), QString(), 100);
    marca(QStringLiteral("ETIQUETA 2 COLUNAS PELMORA"), QStringLiteral("  PELMORA  "), 100);
    marca(QStringLiteral("ETIQUETA 2 COLUNAS LE VORANDEL"), QStringLiteral("  LE VORANDEL  "), 100);
    l.push_back({QStringLiteral("ETIQUETA 4 COLUNAS LE VORANDEL"), T::Impressora, 4, {}, marcaQuatro});
    marca(QStringLiteral("ETIQUETA 2 COLUNAS SINVARTE"), QStringLiteral("  SINVARTE  "), 95);
    marca(QStringLiteral("ETIQUETA 2 COLUNAS VANDREL"), QStringLiteral("  VANDREL  "), 50);
    marca(QStringLiteral("ETIQUETA 2 COLUNAS ZEMIRA LOT"), QStringLiteral("  ZEMIRA LOT  "), 100);
    marca(QStringLiteral("ETIQUETA 2 COLUNAS MELVADI"), QStringLiteral("  MELVADI  "), 100);
    l.push_back({QStringLiteral("ETIQUETA 2 COLUNAS FARVELLO"), T::Folha, 2, QStringLiteral("farvello_2"), {}});
    l.push_back({QString(), T::Impressora, 2, {}, padraoDuas});
    return l;
}

} // namespace

const std::vector<LayoutEtiquetaLista>& LayoutsEtiquetaLista()
{
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid.
    static const std::vector<LayoutEtiquetaLista> layouts = montarLayouts();
    return layouts;
}

// Case and spaces count in the comparison. The unnamed entry is skipped in the loop, so an empty
// or unknown model reaches the default at the end.
const LayoutEtiquetaLista& LayoutEtiquetaListaPorModelo(const QString& modelo)
{
    const auto& layouts = LayoutsEtiquetaLista();
    for (const LayoutEtiquetaLista& l : layouts)
        if (!l.nome.isEmpty() && l.nome == modelo)
            return l;
    return layouts.back();
}

// Only for layouts of the Impressora type: the others hold an empty record function, and calling
// one throws. Each index found in a strip picks a row of linhas, and its place in the strip plus 1
// is the position the layout expects.
std::vector<ppla::Tira> TirasEtiquetaLista(const LayoutEtiquetaLista& layout,
                                          const std::vector<DadosEtiquetaProduto>& linhas,
                                          const std::vector<int>& quantidades)
{
    std::vector<ppla::Tira> tiras;
    for (const std::vector<int>& etiquetas : ppla::PreencherTiras(quantidades, layout.posicoes)) {
        ppla::Tira t;
        for (size_t i = 0; i < etiquetas.size(); ++i)
            for (Registro& r : layout.registros(linhas[etiquetas[i]], static_cast<int>(i) + 1))
                t.registros.push_back(std::move(r));
        tiras.push_back(std::move(t));
    }
    return tiras;
}

QByteArray TextoEtiquetaQuatroColunas(const std::vector<DadosEtiquetaProduto>& linhas,
                                      const std::vector<int>& quantidades)
{
    // Gaps after each of the four cells. With the margin of 2 and cells of 25, a full row takes 2
    // + 25 + 5 + 25 + 6 + 25 + 6 + 25 = 119 characters.
    static const std::array<QString, 4> separadores{QStringLiteral("     "), QStringLiteral("      "),
                                                    QStringLiteral("      "), QString()};
    QString saida = QStringLiteral("\x0f");
    for (const std::vector<int>& fileira : ppla::PreencherTiras(quantidades, 4)) {
        std::array<QString, 6> linhasTexto;
        for (QString& t : linhasTexto)
            t = QStringLiteral("  ");
        for (size_t celula = 0; celula < fileira.size(); ++celula) {
            const DadosEtiquetaProduto& d = linhas[fileira[celula]];
            // A reference longer than 17 prints whole: its cell grows.
            const QString celulas[5] = {
                QStringLiteral("Codigo: ") + d.referencia.rightJustified(17, QLatin1Char(' ')),
                TrechoTexto(d.descricao, 1, 25).leftJustified(25, QLatin1Char(' ')),
                TrechoTexto(d.descricao, 26, 25).leftJustified(25, QLatin1Char(' ')),
                TrechoTexto(d.descricao, 51, 25).leftJustified(25, QLatin1Char(' ')), QString()};
            // Fills the first five lines: code, three pieces of the description up to character
            // 75, and a cell without text.
            for (int i = 0; i < 5; ++i)
                linhasTexto[i] += celulas[i] + separadores[celula];
        }
        // The sixth line loses its margin and goes out as a bare line end.
        linhasTexto[5].clear();
        for (const QString& t : linhasTexto)
            saida += t + QStringLiteral("\r\n");
    }
    saida += QLatin1Char('\x12');
    return os::toCp1252(saida);
}

// The code's digits are taken from the description's share: code 1234 leaves 24 - 4 = 20
// characters, and the line has 27 with the separator.
QString LinhaFolhaEtiqueta1(int codigo, const QString& descricao)
{
    const QString c = QString::number(codigo);
    return c + QStringLiteral(" - ") + descricao.left(std::max<qsizetype>(0, 24 - c.size()));
}

QString LinhaFolhaEtiqueta2(int codigo, const QString& descricao)
{
    const qsizetype usados = std::max<qsizetype>(0, 24 - QString::number(codigo).size());
    // A first piece shorter than 16 characters gets no second line.
    if (std::min(usados, descricao.size()) < 16)
        return QString();
    return descricao.mid(usados, 27);
}

// ---- Grid labels ----

std::vector<ppla::Tira> TirasGradeTresColunas(const DadosGrade& dados, const std::vector<EntradaEtiquetaGrade>& e)
{
    // The three sets of columns move together: on each label the bar code starts 20 and the brand
    // 115 to the right of the texts.
    static constexpr std::array<int, 3> barra{40, 375, 715};
    static constexpr std::array<int, 3> textoCol{20, 355, 695};
    static constexpr std::array<int, 3> marcaCol{135, 470, 810};
    // Each entry is one label already, so repeated labels come as repeated entries.
    std::vector<int> uns(e.size(), 1);
    std::vector<ppla::Tira> tiras;
    for (const std::vector<int>& tira : ppla::PreencherTiras(uns, 3)) {
        ppla::Tira t;
        t.avanco = 640;
        for (size_t p = 0; p < tira.size(); ++p) {
            const EntradaEtiquetaGrade& entrada = e[tira[p]];
            // The printer completes the check digit of the twelve digits sent.
            barras(t.registros, 0, barra[p], 120, entrada.codigo.left(12), '2', 65);
            t.registros.push_back(texto(0, textoCol[p], 85, QStringLiteral("Ref. ") + RemoverAcentos(dados.referencia)));
            t.registros.push_back(texto(0, textoCol[p], 60, entrada.texto));
            t.registros.push_back(texto(0, marcaCol[p], 35, dados.marca));
            t.registros.push_back(texto(0, textoCol[p], 10, dados.linhaEmpresa));
        }
        tiras.push_back(std::move(t));
    }
    return tiras;
}

void TrabalhoBibliotecaPpla::Prn_Text(int x, int y, int rotacao, int fonte, int tipo, int multH, int multV, int, int,
                                      const QString& t)
{
    // The library counts rotations from 1 and the records from 0; x becomes the column and y the
    // row. The two unnamed numbers are ignored.
    Texto r = texto(rotacao - 1, x, y, t);
    r.fonte = fonte;
    // The type picks the size of the smooth font 9 (1 is 6 points); the
    // bitmap fonts have one size and take none.
    r.subfonte = fonte == 9 ? tipo : 0;
    // Turns the number into its digit character, which holds for 0 to 9 only.
    r.multiplicadorH = QChar(QLatin1Char(static_cast<char>('0' + multH)));
    r.multiplicadorV = QChar(QLatin1Char(static_cast<char>('0' + multV)));
    tira_.registros.push_back(r);
}

void TrabalhoBibliotecaPpla::Prn_Barcode(int x, int y, int rotacao, int tipo, int larga, int estreita, int altura,
                                         int, int, const QString& dados)
{
    // Without data no record is added, so the label keeps just its texts.
    if (dados.isEmpty())
        return;
    Barras b;
    b.orientacao = rotacao - 1;
    b.tipo = QChar(tipo);
    // 0 takes the narrowest bars: the jobs' two labels stand 18 mm apart,
    // less than an EAN-13 of the usual 2-dot bars takes.
    b.larga = QLatin1Char(static_cast<char>('0' + (larga > 0 ? larga : 1)));
    b.estreita = QLatin1Char(static_cast<char>('0' + (estreita > 0 ? estreita : 1)));
    b.linha = y;
    b.coluna = x;
    b.altura = altura;
    b.dados = dados;
    tira_.registros.push_back(b);
}

// Hands over the records gathered so far and leaves an empty strip behind, so the object can take
// another job. The darkness goes with the strip and must be set again for the next one.
ppla::Tira TrabalhoBibliotecaPpla::Print_Out(int copias, int, int, int)
{
    tira_.copias = copias;
    tira_.avanco = 0;
    ppla::Tira t = std::move(tira_);
    tira_ = ppla::Tira{};
    return t;
}

std::vector<ppla::Tira> TirasGradeDuasColunas(const DadosGrade& dados, const std::vector<EntradaEtiquetaGrade>& e)
{
    std::vector<int> uns(e.size(), 1);
    std::vector<ppla::Tira> tiras;
    for (const std::vector<int>& trabalho : ppla::PreencherTiras(uns, 2)) {
        // One job for each pair of labels. The calls append records in the order they are made.
        TrabalhoBibliotecaPpla job;
        job.Set_Darkness(12);
        for (size_t p = 0; p < trabalho.size(); ++p) {
            const EntradaEtiquetaGrade& entrada = e[trabalho[p]];
            // The second label starts 180 to the right of the first.
            const int x = p == 0 ? 20 : 200;
            job.Prn_Text(x, 60, 1, 2, 1, 1, 1, 110, 2, QStringLiteral("Ref. ") + dados.referencia + dados.linhaPreco);
            job.Prn_Text(x, 45, 1, 3, 1, 1, 1, 110, 2, entrada.texto);
            // The zero widths become the narrowest bars in Prn_Barcode, and only the first twelve
            // digits are sent.
            job.Prn_Barcode(x, 10, 1, 70, 0, 0, 20, 110, 1, entrada.codigo.left(12));
            job.Prn_Text(x, 1, 1, 9, 1, 1, 1, 110, 2, dados.descricao.left(25));
        }
        tiras.push_back(job.Print_Out(1, 1, 1, 1));
    }
    return tiras;
}

// ---- Envelopes ----

QString LinhaCidadeEnvelope(const DadosEnvelope& e)
{
    // A country of spaces counts as none. Without one the line reads "Recife - PE"; with one,
    // "Recife-PE-Brasil", where the tighter separators and one character less of the city make
    // room.
    if (e.pais.trimmed().isEmpty())
        return e.cidade.left(34) + QStringLiteral(" - ") + e.estado;
    return e.cidade.left(33) + QLatin1Char('-') + e.estado + QLatin1Char('-') + e.pais;
}

std::vector<ppla::Tira> TirasEnvelope(const std::vector<DadosEnvelope>& etiquetas)
{
    std::vector<int> uns(etiquetas.size(), 1);
    std::vector<ppla::Tira> tiras;
    for (const std::vector<int>& tira : ppla::PreencherTiras(uns, 3)) {
        ppla::Tira t;
        for (size_t p = 0; p < tira.size(); ++p) {
            const DadosEnvelope& e = etiquetas[tira[p]];
            const int dx = static_cast<int>(p) * 300;
            // The contact line is optional, so a label has six or seven lines, and those after it
            // move up when it is absent.
            QStringList linhas{e.tipo + QLatin1Char(':')};
            if (!e.contato.trimmed().isEmpty())
                linhas << QStringLiteral("A/C ") + e.contato;
            linhas << e.nome.left(35) << e.endereco.left(35) << QStringLiteral("BAIRRO: ") + e.bairro.left(27)
                   << QStringLiteral("CEP: ") + e.cep.left(31) << LinhaCidadeEnvelope(e);
            for (int i = 0; i < linhas.size(); ++i)
                t.registros.push_back(texto(3, 45 + dx + (i == 0 ? 0 : 45 + (i - 1) * 40), 15, linhas[i]));
        }
        tiras.push_back(std::move(t));
    }
    return tiras;
}
