#pragma once

// Check digits recomputed in a different way from the engine, so a test can
// confirm a barcode without trusting the code it tests.

#include <QString>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace verificacao {

// General digit of a 44-digit barcode: the 43 other digits against the
// printed FEBRABAN weight row 4 3 2 9 8 ... 2.
inline int digitoGeral(const QString& codigo)
{
    const QString sem = codigo.left(4) + codigo.mid(5);
    static const char pesos[] = "4329876543298765432987654329876543298765432";
    int soma = 0;
    for (int i = 0; i < 43; ++i)
        soma += (sem.at(i).unicode() - '0') * (pesos[i] - '0');
    const int dv = 11 - soma % 11;
    return (dv == 0 || dv == 10 || dv == 11) ? 1 : dv;
}

// Field digit of the digitable line by the doubling table of the Luhn check.
inline int digitoCampo(const QString& campo)
{
    static const int dobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    int soma = 0;
    bool dobrar = true;
    for (qsizetype i = campo.size() - 1; i >= 0; --i, dobrar = !dobrar) {
        const int d = campo.at(i).unicode() - '0';
        soma += dobrar ? dobro[d] : d;
    }
    return (10 - soma % 10) % 10;
}

} // namespace verificacao
