#pragma once
// PPLA, the command language of the label printers: one strip (one press of
// the printer) is a header, one line per text or bar-code record and the
// closing lines. Everything here is pure: records in, bytes out, with the
// driver's range checks and their messages.
#include <QByteArray>
#include <QChar>
#include <QString>

#include <stdexcept>
#include <variant>
#include <vector>

namespace ppla {

// A value the printer does not take; what() is the message the user sees.
class ErroPpla : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A line of text. Rows and columns in tenths of a millimetre.
struct Texto {
    int orientacao = 0;   // 0 to 3 (written as 1 to 4)
    int fonte = 2;        // 0 to 9
    QChar multiplicadorH = QLatin1Char('1');
    QChar multiplicadorV = QLatin1Char('1');
    int linha = 0;
    int coluna = 0;
    QString texto;
    int subfonte = 0;     // 0 to 7; written only with font 9
};

// A bar code; the type letter "F" is EAN-13.
struct Barras {
    int orientacao = 0;
    QChar tipo = QLatin1Char('F');
    QChar larga = QLatin1Char('2');
    QChar estreita = QLatin1Char('2');
    int linha = 0;
    int coluna = 0;
    QString dados;
    int altura = 70;
};

using Registro = std::variant<Texto, Barras>;

// One strip: what the printer receives between STX "L" and STX "Q".
struct Tira {
    int temperatura = 10;
    int copias = 1;
    int avanco = 600;
    std::vector<Registro> registros;
};

// The bytes of one strip (lines ended by CR LF, texts in Windows-1252); a
// text record with an empty text is checked and left out.
// Raises ErroPpla on the first value out of the printer's range.
QByteArray MontarTira(const Tira& tira);
// The record line alone (without CR LF); same checks.
QByteArray MontarRegistro(const Registro& registro);

// Which labels go on which strip: the list rows with their label counts,
// filled across strips of n positions; a strip is the row index of each of
// its labels, in position order. Rows with fewer than 1 label add none.
std::vector<std::vector<int>> PreencherTiras(const std::vector<int>& quantidades, int n);

// A 13-digit EAN-13 code with the right check digit, and not the zero code.
bool CodigoEan13Valido(const QString& codigo);

} // namespace ppla
