/*
 * Turns label records into the byte lines of the PPLA printer language, spreads labels over strips
 * and checks EAN-13 codes. MontarTira frames a strip with its header and closing lines and takes
 * the lines between them from MontarRegistro, which picks texto or barras by the type held in the
 * variant. The range checks run before the bytes are joined and throw ErroPpla, so a caller gets a
 * complete strip or an exception, not a partial one. The functions keep no state between calls.
 */
#include "printing/ppla.h"

#include "platform/os/cp1252.h"

namespace ppla {

namespace {

constexpr char STX = '\x02';
const QByteArray FimLinha = QByteArrayLiteral("\r\n");

// Pads with zeros on the left: 7 in 4 digits gives "0007". A longer value is not cut, so 1234 in 3
// digits would stay four characters and shift each field after it. Callers therefore check the
// range first.
QByteArray numero(int valor, int digitos)
{
    return QByteArray::number(valor).rightJustified(digitos, '0');
}

// Multipliers and bar widths are one character: 1 to 9, then A to O.
void verificarCaractere(QChar c, const char* oque)
{
    const bool digito = c >= QLatin1Char('1') && c <= QLatin1Char('9');
    const bool letra = c >= QLatin1Char('A') && c <= QLatin1Char('O');
    if (!digito && !letra)
        throw ErroPpla(QStringLiteral("Valor inválido para %1: \"%2\" (use 1 a 9 ou A a O)")
                           .arg(QString::fromLatin1(oque), QString(c))
                           .toStdString());
}

// The records count rotation from 0, the printer from 1. The message speaks of 1 to 4 because that
// is the written form.
void verificarOrientacao(int orientacao)
{
    if (orientacao < 0 || orientacao > 3)
        throw ErroPpla("Informe um valor entre 1 e 4 para Orientação");
}

void verificarColuna(int coluna)
{
    if (coluna < 0 || coluna >= 1000)
        throw ErroPpla(QStringLiteral("Coluna %1 inválida: informe um valor entre 0 e 999").arg(coluna).toStdString());
}

QByteArray texto(const Texto& t)
{
    verificarOrientacao(t.orientacao);
    if (t.fonte < 0 || t.fonte > 9)
        throw ErroPpla(QStringLiteral("Fonte %1 inválida: informe um valor entre 0 e 9").arg(t.fonte).toStdString());
    // Checked whatever the font is, although a font other than 9 writes "000" in its place.
    if (t.subfonte < 0 || t.subfonte > 7)
        throw ErroPpla(
            QStringLiteral("Sub-fonte %1 inválida: informe um valor entre 0 e 7").arg(t.subfonte).toStdString());
    verificarCaractere(t.multiplicadorH, "o multiplicador horizontal");
    verificarCaractere(t.multiplicadorV, "o multiplicador vertical");
    if (t.linha < 0 || t.linha > 1800)
        throw ErroPpla(QStringLiteral("Linha %1 inválida: informe um valor entre 0 e 1800").arg(t.linha).toStdString());
    verificarColuna(t.coluna);
    if (t.texto.size() > 255)
        throw ErroPpla("Tamanho maximo para o texto 255 caracteres");
    // The control characters are looked for in the converted bytes, since those are what goes out.
    const QByteArray dados = os::toCp1252(t.texto);
    // A line end inside the text would start a record of its own.
    if (dados.contains('\r') || dados.contains('\n') || dados.contains(STX))
        throw ErroPpla("O texto da etiqueta não pode conter quebras de linha nem caracteres de controle");
    // Font 2 with both multipliers 1, row 150, column 30 and text "ABC" gives
    // "121100001500030ABC": rotation, font, two multipliers, three digits of sub-font, four of
    // row, four of column, then the text.
    return numero(t.orientacao + 1, 1) + numero(t.fonte, 1) + QByteArray(1, t.multiplicadorH.toLatin1())
           + QByteArray(1, t.multiplicadorV.toLatin1()) + (t.fonte == 9 ? numero(t.subfonte, 3) : QByteArray("000"))
           + numero(t.linha, 4) + numero(t.coluna, 4) + dados;
}

QByteArray barras(const Barras& b)
{
    verificarOrientacao(b.orientacao);
    // Plain ASCII letters are compared by hand because QChar::isLetter would let accented and
    // non-Latin letters through.
    const bool letra = (b.tipo >= QLatin1Char('A') && b.tipo <= QLatin1Char('Z'))
                       || (b.tipo >= QLatin1Char('a') && b.tipo <= QLatin1Char('z'));
    if (!letra)
        throw ErroPpla(QStringLiteral("Tipo de código de barras inválido: \"%1\"").arg(b.tipo).toStdString());
    verificarCaractere(b.larga, "a barra larga");
    verificarCaractere(b.estreita, "a barra estreita");
    if (b.linha < 0 || b.linha >= 1000)
        throw ErroPpla(QStringLiteral("Linha %1 inválida para o código de barras: informe um valor entre 0 e 999")
                           .arg(b.linha)
                           .toStdString());
    verificarColuna(b.coluna);
    if (b.altura < 0 || b.altura >= 1000)
        throw ErroPpla(QStringLiteral("Altura %1 inválida para o código de barras: informe um valor entre 0 e 999")
                           .arg(b.altura)
                           .toStdString());
    const QByteArray dados = os::toCp1252(b.dados);
    // Empty data is an error here, unlike an empty text, which MontarTira leaves out.
    if (dados.isEmpty() || dados.contains('\r') || dados.contains('\n') || dados.contains(STX))
        throw ErroPpla("Dados do código de barras inválidos");
    // Same 15 position characters as a text record, with the height where the sub-font goes. The
    // defaults give 1F22, 070, 0000, 0000 and then the data, all joined without spaces.
    return numero(b.orientacao + 1, 1) + QByteArray(1, b.tipo.toLatin1()) + QByteArray(1, b.larga.toLatin1())
           + QByteArray(1, b.estreita.toLatin1()) + numero(b.altura, 3) + numero(b.linha, 4) + numero(b.coluna, 4)
           + dados;
}

} // namespace

QByteArray MontarRegistro(const Registro& registro)
{
    return std::visit(
        [](const auto& r) -> QByteArray {
            using T = std::decay_t<decltype(r)>;
            // The decay above strips const and the reference, without which this comparison would
            // be false for both types. A third type added to Registro would land in the else
            // branch and not compile there.
            if constexpr (std::is_same_v<T, Texto>)
                return texto(r);
            else
                return barras(r);
        },
        registro);
}

QByteArray MontarTira(const Tira& tira)
{
    if (tira.copias < 1 || tira.copias > 9999)
        throw ErroPpla(QStringLiteral("Número de cópias %1 inválido: informe um valor entre 1 e 9999")
                           .arg(tira.copias)
                           .toStdString());
    // The limit comes from the closing line, which adds 220 and has room for three digits: 779 +
    // 220 = 999.
    if (tira.avanco < 0 || tira.avanco >= 780)
        throw ErroPpla("O Valor máximo para o Avanço de Etiquetas é 779");
    if (tira.temperatura < 0 || tira.temperatura > 99)
        throw ErroPpla(QStringLiteral("Temperatura %1 inválida").arg(tira.temperatura).toStdString());
    QByteArray r;
    // The QByteArray wrapper is needed: STX + "L" alone would move a char pointer instead of
    // joining bytes.
    r += STX + QByteArray("L") + FimLinha;
    r += STX + QByteArray("m") + FimLinha;
    r += "H" + numero(tira.temperatura, 2) + FimLinha;
    r += "D11" + FimLinha;
    r += "Q" + numero(tira.copias, 4) + FimLinha;
    for (const Registro& registro : tira.registros) {
        // An empty text has nothing to draw; the printer takes no record without data.
        if (const auto* t = std::get_if<Texto>(&registro); t && t->texto.isEmpty()) {
            // Called for its checks alone, with the result dropped: a bad font or row still throws
            // when the text is empty.
            MontarRegistro(registro);
            continue;
        }
        r += MontarRegistro(registro) + FimLinha;
    }
    r += "E" + FimLinha;
    r += STX + QByteArray("f") + numero(tira.avanco + 220, 3) + FimLinha;
    r += STX + QByteArray("Q") + FimLinha;
    return r;
}

// Walks the rows in order and closes a strip whenever it holds n labels, so a row may run on into
// the next strip. Counts {2, 0, 3} with n = 2 give {0, 0}, {2, 2}, {2}. With n below 1 the result
// is empty.
std::vector<std::vector<int>> PreencherTiras(const std::vector<int>& quantidades, int n)
{
    std::vector<std::vector<int>> tiras;
    if (n < 1)
        return tiras;
    std::vector<int> atual;
    for (size_t linha = 0; linha < quantidades.size(); ++linha)
        for (int i = 0; i < quantidades[linha]; ++i) {
            atual.push_back(static_cast<int>(linha));
            if (static_cast<int>(atual.size()) == n) {
                tiras.push_back(std::move(atual));
                // A moved-from vector has no promised content, so it is emptied before it is
                // filled again.
                atual.clear();
            }
        }
    // The last strip may hold fewer than n labels.
    if (!atual.empty())
        tiras.push_back(std::move(atual));
    return tiras;
}

// Weighs the first 12 digits 1, 3, 1, 3 and so on. For 7895550000012 the sum is 78, and 10 - 8
// gives the last digit, 2. The zero code is refused by name because its check digit would pass.
bool CodigoEan13Valido(const QString& codigo)
{
    if (codigo.size() != 13 || codigo == QLatin1String("0000000000000"))
        return false;
    int soma = 0;
    for (qsizetype i = 0; i < 13; ++i) {
        const QChar c = codigo.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        if (i < 12)
            soma += c.digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10 == codigo.at(12).digitValue();
}

} // namespace ppla
