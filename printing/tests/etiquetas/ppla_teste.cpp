/*
 * Reads label jobs back strictly and turns their bar codes into images that can be decoded. LerJob
 * splits the bytes into lines and walks the strips in their fixed order, passing record lines to
 * registro; what does not fit goes to recusar, which throws. The resulting TiraLida feeds
 * DecodificarBarras, DesenharTira and TextosNaFaixa. Bars are drawn from zint's modules and read
 * by the external program zbarimg, which has to be installed for decoding to return anything.
 */
#include "printing/tests/etiquetas/ppla_teste.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QXmlStreamReader>

#include <zint.h>

namespace ppla_teste {

namespace {

// Never returns, so the code after a refused check may rely on the check having passed. Lines
// count from 1; 0 stands for the job as a whole.
[[noreturn]] void recusar(int linha, const QString& campo, const QString& motivo)
{
    throw JobInvalido(QStringLiteral("linha %1, %2: %3").arg(linha).arg(campo, motivo).toStdString());
}

// Multipliers and bar widths: 1 to 9, then A to O (10 to 24).
bool multiplicador(QChar c)
{
    return (c >= u'1' && c <= u'9') || (c >= u'A' && c <= u'O');
}

// Reads a field of fixed width. A line that ends early gives a shorter piece and is refused by the
// size test. The pattern is needed because toInt alone would also take a sign or leading spaces.
int numero(const QByteArray& linha, int inicio, int tamanho, int n, const QString& campo)
{
    const QByteArray t = linha.mid(inicio, tamanho);
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (t.size() != tamanho || !digitos.match(QString::fromLatin1(t)).hasMatch())
        recusar(n, campo, QStringLiteral("esperados %1 dígitos, veio \"%2\"").arg(tamanho).arg(QString::fromLatin1(t)));
    return t.toInt();
}

// Needs 13 digits, which the caller's pattern and size test ensure. The sum is worked out here and
// not through ppla::CodigoEan13Valido, so a mistake there would not be repeated in the reader.
bool ean13Valido(const QString& d)
{
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += d.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - soma % 10) % 10 == d.at(12).digitValue();
}

// Takes a line apart by position. "121100001500030ABC" gives rotation 1, font 2, multipliers 1 and
// 1, sub-font 0, row 150, column 30 and data "ABC". The minimum of 16 is the 15 position
// characters plus one of data.
RegistroLido registro(const QByteArray& l, int n)
{
    // a b c d eee ffff gggg data: rotation, font or bar-code type, two
    // multipliers or bar widths, sub-font or bar height, row, column.
    if (l.size() < 16)
        recusar(n, QStringLiteral("registro"), QStringLiteral("mais curto que os 15 caracteres de posição"));
    RegistroLido r;
    r.rotacao = numero(l, 0, 1, n, QStringLiteral("rotação"));
    if (r.rotacao < 1 || r.rotacao > 4)
        recusar(n, QStringLiteral("rotação"), QStringLiteral("fora de 1 a 4"));
    const QChar b = QLatin1Char(l.at(1));
    r.fonteOuTipo = b;
    r.multH = QLatin1Char(l.at(2));
    r.multV = QLatin1Char(l.at(3));
    // isLetter also accepts accented Latin-1 letters; the range test on the type further down
    // turns those away.
    r.barras = b.isLetter();
    if (!r.barras && !b.isDigit())
        recusar(n, QStringLiteral("fonte"), QStringLiteral("nem fonte 0 a 9 nem tipo de código de barras"));
    if (!multiplicador(r.multH) || !multiplicador(r.multV))
        recusar(n, r.barras ? QStringLiteral("largura das barras") : QStringLiteral("multiplicador"),
                QStringLiteral("fora de 1-9, A-O"));
    r.subfonteOuAltura = numero(l, 4, 3, n, r.barras ? QStringLiteral("altura") : QStringLiteral("sub-fonte"));
    if (!r.barras && b != u'9' && r.subfonteOuAltura != 0)
        recusar(n, QStringLiteral("sub-fonte"), QStringLiteral("só a fonte 9 tem sub-fonte; as outras levam 000"));
    r.linha = numero(l, 7, 4, n, QStringLiteral("linha"));
    r.coluna = numero(l, 11, 4, n, QStringLiteral("coluna"));
    // Bytes map one to one to Latin-1, while ppla writes Windows-1252. Characters such as the euro
    // sign, byte 80 hex, therefore read back as control characters.
    r.dados = QString::fromLatin1(l.mid(15));
    if (r.dados.isEmpty())
        recusar(n, QStringLiteral("dados"), QStringLiteral("vazios"));
    if (r.barras) {
        const char t = l.at(1);
        if (!((t >= 'A' && t <= 'T') || (t >= 'a' && t <= 't')))
            recusar(n, QStringLiteral("tipo"), QStringLiteral("código de barras desconhecido"));
        // Twelve digits pass without a check, as the thirteenth is then still to be added; with
        // thirteen, the last must be right.
        if (t == 'F' || t == 'f') {
            static const QRegularExpression doze(QStringLiteral("^[0-9]{12,13}$"));
            if (!doze.match(r.dados).hasMatch())
                recusar(n, QStringLiteral("dados EAN-13"), QStringLiteral("12 ou 13 dígitos"));
            if (r.dados.size() == 13 && !ean13Valido(r.dados))
                recusar(n, QStringLiteral("dados EAN-13"), QStringLiteral("dígito verificador errado"));
        }
    }
    return r;
}

} // namespace

std::vector<TiraLida> LerJob(const QByteArray& bytes)
{
    if (!bytes.endsWith("\r\n"))
        recusar(0, QStringLiteral("fim"), QStringLiteral("a última linha não termina em CR LF"));
    // The final CR LF is cut first, or split would add an empty line at the end. That also takes
    // the CR of the last line, which is why the loop does not demand one there.
    QList<QByteArray> linhas = bytes.chopped(2).split('\n');
    for (int i = 0; i < linhas.size(); ++i) {
        if (i < linhas.size() - 1 && !linhas[i].endsWith('\r'))
            recusar(i + 1, QStringLiteral("fim de linha"), QStringLiteral("LF sem CR"));
        if (linhas[i].endsWith('\r'))
            linhas[i].chop(1);
        if (linhas[i].contains('\r'))
            recusar(i + 1, QStringLiteral("fim de linha"), QStringLiteral("CR solto"));
    }
    std::vector<TiraLida> tiras;
    int i = 0;
    // Takes the current line only if it equals s exactly and moves on. Past the end it refuses as
    // well, so a job cut short is reported at the line where the next one was due.
    const auto esperar = [&](const QByteArray& s, const QString& campo) {
        if (i >= linhas.size() || linhas[i] != s)
            recusar(i + 1, campo, QStringLiteral("esperado \"%1\"").arg(QString::fromLatin1(s).replace(u'\x02', "<STX>")));
        ++i;
    };
    while (i < linhas.size()) {
        TiraLida t;
        esperar("\x02L", QStringLiteral("início da formatação"));
        esperar("\x02m", QStringLiteral("unidade métrica"));
        if (i >= linhas.size() || !linhas[i].startsWith('H') || linhas[i].size() != 3)
            recusar(i + 1, QStringLiteral("calor"), QStringLiteral("esperado H e dois dígitos"));
        t.calor = numero(linhas[i], 1, 2, i + 1, QStringLiteral("calor"));
        if (t.calor > 20)
            recusar(i + 1, QStringLiteral("calor"), QStringLiteral("acima de 20"));
        ++i;
        static const QRegularExpression ponto(QStringLiteral("^D[123][123]$"));
        if (i >= linhas.size() || !ponto.match(QString::fromLatin1(linhas[i])).hasMatch())
            recusar(i + 1, QStringLiteral("tamanho do ponto"), QStringLiteral("esperado D e dois dígitos de 1 a 3"));
        ++i;
        if (i >= linhas.size() || !linhas[i].startsWith('Q') || linhas[i].size() != 5)
            recusar(i + 1, QStringLiteral("quantidade"), QStringLiteral("esperado Q e quatro dígitos"));
        t.copias = numero(linhas[i], 1, 4, i + 1, QStringLiteral("quantidade"));
        if (t.copias < 1)
            recusar(i + 1, QStringLiteral("quantidade"), QStringLiteral("zero cópias"));
        ++i;
        // A record has at least 16 characters, so a lone "E" cannot be mistaken for one. If the
        // "E" is missing, the closing line is read as a record and refused as too short.
        while (i < linhas.size() && linhas[i] != "E") {
            t.registros.push_back(registro(linhas[i], i + 1));
            ++i;
        }
        esperar("E", QStringLiteral("fim da etiqueta"));
        // The literal is split because a hex escape takes in every hex digit after it: "\x02f"
        // would be one character, not STX and "f".
        if (i >= linhas.size() || !linhas[i].startsWith("\x02" "f") || linhas[i].size() != 5)
            recusar(i + 1, QStringLiteral("avanço"), QStringLiteral("esperado <STX>f e três dígitos"));
        // Kept as written, with the 220 that MontarTira adds: an advance of 600 reads as 820.
        t.avanco = numero(linhas[i], 2, 3, i + 1, QStringLiteral("avanço"));
        ++i;
        esperar("\x02Q", QStringLiteral("fim do trabalho"));
        tiras.push_back(std::move(t));
    }
    return tiras;
}

namespace {

// Tenths of a millimetre to dots at 203 dpi (8 dots per millimetre).
int pontos(int decimos) { return decimos * 8 / 10; }

// Turns a width character into its number: "2" is 2, "A" is 10, "O" is 24. Only characters that
// passed multiplicador make sense here.
int largura(QChar c) { return c.isDigit() ? c.digitValue() : c.toLatin1() - 'A' + 10; }

// One bar code as the printer draws it: modules of the narrow width, its
// height, no human-readable line, rotated as written; null when zint
// refuses the data.
QImage desenharBarras(const RegistroLido& r)
{
    zint_symbol* s = ZBarcode_Create();
    // The symbology is fixed to EAN, so the record's type letter has no effect on the drawing.
    s->symbology = BARCODE_EANX;
    const QByteArray dados = r.dados.toLatin1();
    const int erro = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(dados.constData()),
                                     static_cast<int>(dados.size()));
    // Zint's warnings lie below ZINT_ERROR and still yield a symbol. The symbol must be freed on
    // this way out as well as after the drawing.
    if (erro >= ZINT_ERROR) {
        ZBarcode_Delete(s);
        return {};
    }
    // EAN bars are whole multiples of one module, so the narrow width is enough: 95 modules of
    // width 2 make 190 dots. A height of 70 becomes 56 dots, and the floor of 8 keeps a height of
    // 0 from giving an empty image.
    const int modulo = largura(r.multV);
    const int altura = std::max(8, pontos(r.subfonteOuAltura));
    QImage img(s->width * modulo, altura, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    // Row 0 holds one bit per module, lowest bit first: module 10 is bit 2 of byte 1.
    for (int x = 0; x < s->width; ++x)
        if ((s->encoded_data[0][x >> 3] >> (x & 7)) & 1)
            p.fillRect(x * modulo, 0, modulo, altura, Qt::black);
    p.end();
    ZBarcode_Delete(s);
    // Rotation 1 stays upright and each step adds a quarter turn clockwise, so 2 and 4 swap width
    // and height.
    return img.transformed(QTransform().rotate(90.0 * (r.rotacao - 1)));
}

// Bar-code readers need a blank zone around the bars, which the bare drawing does not have.
QImage comMargem(const QImage& img, int margem)
{
    QImage r(img.width() + 2 * margem, img.height() + 2 * margem, QImage::Format_Grayscale8);
    r.fill(Qt::white);
    QPainter p(&r);
    p.drawImage(margem, margem, img);
    return r;
}

} // namespace

namespace {

// What zbarimg reads in each image, in their order: one process for all of
// them (each start of the reader costs more than reading a label).
std::vector<QStringList> lerCodigosImagens(const std::vector<QImage>& imagens)
{
    // One list per image at the same index; an image in which nothing is read keeps its empty
    // list.
    std::vector<QStringList> lidos(imagens.size());
    if (imagens.empty())
        return lidos;
    QTemporaryDir pasta;
    QStringList arquivos;
    for (size_t i = 0; i < imagens.size(); ++i) {
        // The path doubles as the key: zbarimg repeats it in its output, and its place in this
        // list gives the image's index.
        arquivos << pasta.filePath(QStringLiteral("tira%1.png").arg(i));
        imagens[i].save(arquivos.back());
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--xml"), QStringLiteral("-q")} + arquivos);
    // The 30 seconds cover the whole batch. If the program is not installed, the output is empty
    // and so are the lists, with no error raised.
    zbar.waitForFinished(30000);
    // <source href='file'> holds the symbols read in that file, each <data>.
    QXmlStreamReader xml(zbar.readAllStandardOutput());
    // Stays -1 until a known file is named, so data that belongs to none of them is dropped.
    qsizetype atual = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            atual = arquivos.indexOf(xml.attributes().value(QLatin1String("href")).toString());
        else if (xml.name() == QLatin1String("data") && atual >= 0)
            lidos[static_cast<size_t>(atual)] << xml.readElementText();
    }
    return lidos;
}

} // namespace

QStringList LerCodigosImagem(const QImage& imagem)
{
    return lerCodigosImagens({imagem}).front();
}

// Keeps one place per bar-code record, including those that could not be drawn. If the second of
// three is refused by zint, two images are read, the third record takes the second reading and the
// result has "" in the middle.
QStringList DecodificarBarras(const TiraLida& tira)
{
    std::vector<QImage> imagens;
    for (const RegistroLido& reg : tira.registros)
        if (reg.barras) {
            const QImage img = desenharBarras(reg);
            imagens.push_back(img.isNull() ? img : comMargem(img, 40));
        }
    std::vector<QImage> desenhadas;
    for (const QImage& img : imagens)
        if (!img.isNull())
            desenhadas.push_back(img);
    const std::vector<QStringList> lidos = lerCodigosImagens(desenhadas);
    QStringList r;
    size_t proxima = 0;
    for (const QImage& img : imagens) {
        const QStringList l = img.isNull() ? QStringList() : lidos[proxima++];
        // Two or more readings from one drawing count as unreadable too.
        r << (l.size() == 1 ? l.front() : QString());
    }
    return r;
}

QImage DesenharTira(const TiraLida& tira)
{
    // The area is 800 by 1440 dots with a border of 100 on each side, so the image is 1000 by
    // 1640.
    QImage img(pontos(1000) + 200, pontos(1800) + 200, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const RegistroLido& reg : tira.registros) {
        if (!reg.barras)
            continue;
        // Drawn before it is placed because its height is needed: image rows grow downwards, so a
        // 56-dot code at row 0 starts at 1484 and ends at the lower border, 1540.
        const QImage barras = desenharBarras(reg);
        // The row counts from the bottom of the label.
        p.drawImage(100 + pontos(reg.coluna), img.height() - 100 - pontos(reg.linha) - barras.height(), barras);
    }
    return img;
}

// The right edge is excluded, so neighbouring label positions do not share a text: with column 0
// and width 350, a text at 350 belongs to the next. Only the start column counts, not how far the
// text reaches.
QStringList TextosNaFaixa(const TiraLida& tira, int coluna, int largura)
{
    QStringList r;
    for (const RegistroLido& reg : tira.registros)
        if (!reg.barras && reg.coluna >= coluna && reg.coluna < coluna + largura)
            r << reg.dados;
    return r;
}

} // namespace ppla_teste
