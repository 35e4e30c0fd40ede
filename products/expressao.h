#pragma once
// Arithmetic of the consumption formulas, once their placeholders hold
// numbers: + - * /, DIV and MOD (whole quotient and remainder, binding tighter
// than * and /), parentheses and signs. One reader serves both entry points;
// the text is only ever read by it, never handed to any other interpreter.
//
// A text that is not one complete expression is an error, never a partial
// value: callers price products and quotes with the result.
#include <QString>

#include <stdexcept>

class ErroExpressao : public std::runtime_error {
public:
    // posicao: 1-based character of the text as given (blanks counted).
    ErroExpressao(int posicao, const QString& motivo);
    int posicao() const { return posicao_; }
    QString motivo() const { return motivo_; }
    // The motive followed by where it happened, for a message box.
    QString mensagem() const { return QString::fromUtf8(what()); }

private:
    int posicao_;
    QString motivo_;
};

// The value of the text. Blanks are skipped anywhere (also inside a number:
// "1 2" is 12); an empty text is 0. Numbers take "," or "." as decimal
// separator, one at most, with digits on both sides.
double ValorExpressao(const QString& texto);

// The value with exactly `decimais` decimals, "." as decimal point, no
// grouping, "-" in front when negative ("14.000", "-5.000", "0.667").
QString CalcularExpressao(const QString& texto, int decimais);

// The value in the screens' notation: "," as decimal point, up to 15
// significant digits, no grouping, no trailing zeros ("14", "0,25").
QString AvaliarExpressao(const QString& texto);

// A value written for the reader: "." as decimal point, no grouping,
// `decimais` decimals; used where numbers are put into a formula.
QString FormatarNumeroDecimais(double valor, int decimais);
