#include "services/inscricao_estadual.h"

#include <QHash>

#include <functional>
#include <initializer_list>
#include <vector>

namespace {

int digito(const QString& n, qsizetype i)
{
    return n.at(i).digitValue();
}

// Sum of the first weights.size() digits of n, each times its weight.
int somaPonderada(const QString& n, std::initializer_list<int> pesos)
{
    int soma = 0;
    qsizetype i = 0;
    for (int peso : pesos)
        soma += digito(n, i++) * peso;
    return soma;
}

// Weights from `maior` down to 2, over the first (maior - 1) digits.
int somaDecrescente(const QString& n, int maior, qsizetype inicio = 0)
{
    int soma = 0;
    for (int peso = maior; peso >= 2; --peso)
        soma += digito(n, inicio++) * peso;
    return soma;
}

// The usual modulo 11: remainders 0 and 1 give 0, the others 11 - remainder.
int modulo11(int soma)
{
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// 11 - remainder, keeping only its last digit (10 -> 0, 11 -> 1).
int modulo11UltimoDigito(int soma)
{
    const int d = 11 - soma % 11;
    return d >= 10 ? d - 10 : d;
}

// (sum x 10) mod 11, 10 -> 0.
int modulo11Vezes10(int soma)
{
    const int d = soma * 10 % 11;
    return d == 10 ? 0 : d;
}

int modulo10(int soma)
{
    const int resto = soma % 10;
    return resto == 0 ? 0 : 10 - resto;
}

bool apenasDigitos(const QString& n)
{
    for (QChar c : n)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

bool confere(const QString& n, qsizetype posicao, int dv)
{
    return digito(n, posicao) == dv;
}

// Two check digits over 11 and 12 digits, weights 4,3,2,9..2 and 5,4,3,2,9..2.
bool validarTrezeDigitosDoisDv(const QString& n)
{
    const int d1 = modulo11(somaPonderada(n, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (!confere(n, 11, d1))
        return false;
    return confere(n, 12, modulo11(somaPonderada(n, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// Nine digits, weights 9..2, plain modulo 11 (the most common rule).
bool validarNoveModulo11(const QString& n)
{
    return n.size() == 9 && confere(n, 8, modulo11(somaDecrescente(n, 9)));
}

bool validarAC(const QString& n)
{
    return n.size() == 13 && n.startsWith(QLatin1String("01")) && validarTrezeDigitosDoisDv(n);
}

bool validarAL(const QString& n)
{
    return n.size() == 9 && n.startsWith(QLatin1String("24")) && confere(n, 8, modulo11Vezes10(somaDecrescente(n, 9)));
}

bool validarAP(const QString& n)
{
    if (n.size() != 9 || !n.startsWith(QLatin1String("03")))
        return false;
    const int base = n.left(8).toInt();
    int p = 0;
    int d = 0;
    if (base >= 3000001 && base <= 3017000) {
        p = 5;
    } else if (base >= 3017001 && base <= 3019022) {
        p = 9;
        d = 1;
    }
    int dv = 11 - (p + somaDecrescente(n, 9)) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = d;
    return confere(n, 8, dv);
}

bool validarAM(const QString& n)
{
    if (n.size() != 9)
        return false;
    const int soma = somaDecrescente(n, 9);
    int dv = soma < 11 ? 11 - soma : modulo11(soma);
    if (dv > 9)
        dv = 0;
    return confere(n, 8, dv);
}

// Eight or nine digits; the check digits are computed last-first, modulo 10
// or 11 chosen by the first digit (eight) or the second digit (nine).
bool validarBA(const QString& n)
{
    if (n.size() != 8 && n.size() != 9)
        return false;
    const qsizetype base = n.size() - 2;
    const int seletor = digito(n, n.size() == 8 ? 0 : 1);
    const bool usaModulo11 = seletor == 6 || seletor == 7 || seletor == 9;
    const auto calcular = [&](int soma) { return usaModulo11 ? modulo11(soma) : modulo10(soma); };

    const int maior = static_cast<int>(base) + 1;
    const int segundo = calcular(somaDecrescente(n, maior));
    if (!confere(n, n.size() - 1, segundo))
        return false;
    QString comSegundo = n.left(base) + QString::number(segundo);
    return confere(n, base, calcular(somaDecrescente(comSegundo, maior + 1)));
}

bool validarDF(const QString& n)
{
    return n.size() == 13 && (n.startsWith(QLatin1String("07")) || n.startsWith(QLatin1String("08")))
        && validarTrezeDigitosDoisDv(n);
}

bool validarGO(const QString& n)
{
    if (n.size() != 9)
        return false;
    const int prefixo = n.left(2).toInt();
    if (prefixo != 10 && prefixo != 11 && prefixo != 15 && (prefixo < 20 || prefixo > 29))
        return false;
    const QString base = n.left(8);
    if (base == QLatin1String("11094402"))
        return digito(n, 8) == 0 || digito(n, 8) == 1;
    const int resto = somaDecrescente(n, 9) % 11;
    int dv;
    if (resto == 0) {
        dv = 0;
    } else if (resto == 1) {
        const int numero = base.toInt();
        dv = numero >= 10103105 && numero <= 10119997 ? 1 : 0;
    } else {
        dv = 11 - resto;
    }
    return confere(n, 8, dv);
}

bool validarMA(const QString& n)
{
    return n.startsWith(QLatin1String("12")) && validarNoveModulo11(n);
}

// Eleven digits; older, shorter numbers are completed with zeros on the left.
bool validarMT(const QString& n)
{
    if (n.size() > 11 || n.size() < 9)
        return false;
    const QString m = n.rightJustified(11, QLatin1Char('0'));
    return confere(m, 10, modulo11(somaPonderada(m, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool validarMS(const QString& n)
{
    return (n.startsWith(QLatin1String("28")) || n.startsWith(QLatin1String("50"))) && validarNoveModulo11(n);
}

bool validarMG(const QString& n)
{
    if (n.size() != 13)
        return false;
    // First digit: a zero goes in after the municipality code, weights 1 and 2
    // alternately, and the digits of the products are added.
    const QString igualado = n.left(3) + QLatin1Char('0') + n.mid(3, 8);
    int soma = 0;
    for (qsizetype i = 0; i < igualado.size(); ++i) {
        const int produto = digito(igualado, i) * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    if (!confere(n, 11, modulo10(soma)))
        return false;
    return confere(n, 12, modulo11(somaPonderada(n, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool validarPA(const QString& n)
{
    return n.startsWith(QLatin1String("15")) && validarNoveModulo11(n);
}

bool validarPR(const QString& n)
{
    if (n.size() != 10)
        return false;
    if (!confere(n, 8, modulo11(somaPonderada(n, {3, 2, 7, 6, 5, 4, 3, 2}))))
        return false;
    return confere(n, 9, modulo11(somaPonderada(n, {4, 3, 2, 7, 6, 5, 4, 3, 2})));
}

// Nine digits (current register) or fourteen (the older one).
bool validarPE(const QString& n)
{
    if (n.size() == 9) {
        if (!confere(n, 7, modulo11(somaDecrescente(n, 8))))
            return false;
        return confere(n, 8, modulo11(somaDecrescente(n, 9)));
    }
    if (n.size() == 14)
        return confere(n, 13, modulo11UltimoDigito(somaPonderada(n, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})));
    return false;
}

bool validarRJ(const QString& n)
{
    return n.size() == 8 && confere(n, 7, modulo11(somaPonderada(n, {2, 7, 6, 5, 4, 3, 2})));
}

bool validarRN(const QString& n)
{
    if (!n.startsWith(QLatin1String("20")))
        return false;
    if (n.size() == 9)
        return confere(n, 8, modulo11Vezes10(somaDecrescente(n, 9)));
    if (n.size() == 10)
        return confere(n, 9, modulo11Vezes10(somaDecrescente(n, 10)));
    return false;
}

bool validarRS(const QString& n)
{
    return n.size() == 10 && confere(n, 9, modulo11(somaPonderada(n, {2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

// Fourteen digits since 2000; before, nine digits whose first three (the
// municipality) stay out of the check.
bool validarRO(const QString& n)
{
    if (n.size() == 14)
        return confere(n, 13, modulo11UltimoDigito(somaPonderada(n, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
    if (n.size() == 9)
        return confere(n, 8, modulo11UltimoDigito(somaDecrescente(n, 6, 3)));
    return false;
}

bool validarRR(const QString& n)
{
    if (n.size() != 9 || !n.startsWith(QLatin1String("24")))
        return false;
    return confere(n, 8, somaPonderada(n, {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

// Twelve digits (industry and trade) or "P" and twelve digits (rural producers).
bool validarSP(const QString& n)
{
    const auto primeiro = [](const QString& m) {
        return somaPonderada(m, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    };
    if (n.startsWith(QLatin1Char('P'))) {
        const QString m = n.mid(1);
        return m.size() == 12 && apenasDigitos(m) && confere(m, 8, primeiro(m));
    }
    if (n.size() != 12 || !apenasDigitos(n))
        return false;
    if (!confere(n, 8, primeiro(n)))
        return false;
    return confere(n, 11, somaPonderada(n, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10);
}

// Eleven digits (digits 3 and 4 the kind, left out of the check) or nine.
bool validarTO(const QString& n)
{
    if (n.size() == 9)
        return validarNoveModulo11(n);
    if (n.size() != 11)
        return false;
    const QString tipo = n.mid(2, 2);
    if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03")
        && tipo != QLatin1String("99"))
        return false;
    return confere(n, 10, modulo11(somaDecrescente(n.left(2) + n.mid(4, 6), 9)));
}

using Regra = std::function<bool(const QString&)>;

const QHash<QString, Regra>& regras()
{
    static const QHash<QString, Regra> tabela = {
        {QStringLiteral("AC"), validarAC},
        {QStringLiteral("AL"), validarAL},
        {QStringLiteral("AP"), validarAP},
        {QStringLiteral("AM"), validarAM},
        {QStringLiteral("BA"), validarBA},
        {QStringLiteral("CE"), validarNoveModulo11},
        {QStringLiteral("DF"), validarDF},
        {QStringLiteral("ES"), validarNoveModulo11},
        {QStringLiteral("GO"), validarGO},
        {QStringLiteral("MA"), validarMA},
        {QStringLiteral("MT"), validarMT},
        {QStringLiteral("MS"), validarMS},
        {QStringLiteral("MG"), validarMG},
        {QStringLiteral("PA"), validarPA},
        {QStringLiteral("PB"), validarNoveModulo11},
        {QStringLiteral("PR"), validarPR},
        {QStringLiteral("PE"), validarPE},
        {QStringLiteral("PI"), validarNoveModulo11},
        {QStringLiteral("RJ"), validarRJ},
        {QStringLiteral("RN"), validarRN},
        {QStringLiteral("RS"), validarRS},
        {QStringLiteral("RO"), validarRO},
        {QStringLiteral("RR"), validarRR},
        {QStringLiteral("SC"), validarNoveModulo11},
        {QStringLiteral("SP"), validarSP},
        {QStringLiteral("SE"), validarNoveModulo11},
        {QStringLiteral("TO"), validarTO},
    };
    return tabela;
}

} // namespace

bool ValidarInscricaoEstadual(const QString& estado, const QString& inscricao)
{
    const auto regra = regras().constFind(estado.trimmed().toUpper());
    if (regra == regras().constEnd())
        return false;
    QString numero;
    for (QChar c : inscricao) {
        if (c.isLetterOrNumber())
            numero += c.toUpper();
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && !c.isSpace())
            return false;
    }
    if (numero.isEmpty())
        return false;
    // Only São Paulo's rural numbers carry a letter.
    if (!apenasDigitos(numero) && !(numero.startsWith(QLatin1Char('P')) && regra.key() == QLatin1String("SP")))
        return false;
    return (*regra)(numero);
}
