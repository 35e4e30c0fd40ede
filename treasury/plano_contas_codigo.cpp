#include "treasury/plano_contas_codigo.h"

namespace {

// Start and length of each segment in the 15 characters.
struct SegmentoPlanoContas {
    int inicio;
    int tamanho;
};
constexpr SegmentoPlanoContas segmentosPlanoContas[] = {{0, 2}, {3, 2}, {6, 2}, {9, 2}, {12, 3}};

bool segmentoEmBranco(const QString& codigo, int inicio, int tamanho)
{
    return codigo.mid(inicio, tamanho).trimmed().isEmpty();
}

} // namespace

QString CompletarCodigoPlanoContas(const QString& codigo)
{
    // What is missing comes from the mask: its dots and blank positions.
    static const QString vazio = QStringLiteral("  .  .  .  .   ");
    if (codigo.size() >= TamanhoCodigoPlanoContas)
        return codigo;
    return codigo + vazio.mid(codigo.size());
}

int NivelPlanoContas(const QString& codigo)
{
    const QString c = CompletarCodigoPlanoContas(codigo);
    // Characters 4-5, 7-8, 10-11 and 13-14, in that order.
    for (int nivel = 1; nivel <= 4; ++nivel)
        if (segmentoEmBranco(c, 3 * nivel, 2))
            return nivel;
    return 5;
}

QString LimiteSubarvorePlanoContas(const QString& codigo)
{
    const QString c = CompletarCodigoPlanoContas(codigo);
    switch (NivelPlanoContas(c)) {
    case 1:
        return c.left(3) + QStringLiteral("99.99.99.999");
    case 2:
        return c.left(6) + QStringLiteral("99.99.999");
    case 3:
        return c.left(9) + QStringLiteral("99.999");
    case 4:
        return c.left(12) + QStringLiteral("999");
    default:
        return c;
    }
}

bool CodigoPlanoContasValido(const QString& codigo)
{
    if (codigo.size() > TamanhoCodigoPlanoContas)
        return false;
    const QString c = CompletarCodigoPlanoContas(codigo);
    for (int ponto : {2, 5, 8, 11})
        if (c.at(ponto) != QLatin1Char('.'))
            return false;
    bool anteriorEmBranco = false;
    for (const SegmentoPlanoContas& s : segmentosPlanoContas) {
        const QString parte = c.mid(s.inicio, s.tamanho);
        if (parte.trimmed().isEmpty()) {
            anteriorEmBranco = true;
            continue;
        }
        if (anteriorEmBranco)
            return false;
        for (QChar ch : parte)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
    }
    // The first segment holds digits.
    return !segmentoEmBranco(c, 0, 2);
}
