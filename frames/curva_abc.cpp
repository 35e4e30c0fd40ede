/*
 * Ranks rows by a measure, accumulates their percentage shares and classes each row by the running
 * sum, then totals the classes. One threshold function serves the ranking, the letter and the
 * colour, so the three agree on the same sum. Results refer to the input rows by index, so these
 * must keep their order while the result is used.
 */
#include "frames/curva_abc.h"

#include "frames/relatorio_base.h"
#include "platform/os/numbers.h"

#include <algorithm>
#include <numeric>

namespace curva_abc {

// Running sums added from unrounded shares carry the error of the last
// binary digits; a sum that is 80 up to that error is still 80.
constexpr double Folga = 1e-9;

int indiceClasse(double acumulado)
{
    if (acumulado <= 80.0 + Folga)
        return 0;
    if (acumulado <= 95.0 + Folga)
        return 1;
    return 2;
}

} // namespace curva_abc

QChar ClasseCurvaAbc(double acumulado)
{
    return QChar(char16_t(u'A' + curva_abc::indiceClasse(acumulado)));
}

QColor CorClasseCurvaAbc(double acumulado)
{
    switch (curva_abc::indiceClasse(acumulado)) {
    case 0:
        return QColor(Qt::black);
    case 1:
        return QColor(Qt::blue);
    default:
        return QColor(Qt::red);
    }
}

CurvaAbc ClassificarCurvaAbc(const std::vector<LinhaCurvaAbc>& linhas, double denominador, const OpcoesCurvaAbc& opcoes)
{
    std::vector<size_t> ordem(linhas.size());
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
        const LinhaCurvaAbc& x = linhas[a];
        const LinhaCurvaAbc& y = linhas[b];
        // Equal measures are ordered by key, value by value, a shorter key first; full ties keep
        // their input order.
        if (x.medida != y.medida)
            return x.medida > y.medida;
        const qsizetype n = std::min(x.chave.size(), y.chave.size());
        for (qsizetype i = 0; i < n; ++i)
            if (const int c = CompararValoresTabela(x.chave[i], y.chave[i]))
                return c < 0;
        return x.chave.size() < y.chave.size();
    });

    CurvaAbc r;
    r.posicoes.reserve(linhas.size());
    const auto arredondar = [&](double v) { return opcoes.arredondar ? os::roundHalfAway(v, 3) : v; };
    double acumulado = 0;
    int seq = 1;
    for (const size_t i : ordem) {
        const LinhaCurvaAbc& l = linhas[i];
        PosicaoCurvaAbc p;
        p.linha = i;
        p.seq = seq++;
        // A measure of 50 over 200 gives 25; a zero denominator gives 0 for each row, which puts
        // them all in class A.
        p.percentual = denominador == 0 ? 0 : arredondar(l.medida * (100.0 / denominador));
        acumulado += p.percentual;
        // Six equal rows rounded to 16.667 add up to 100.002, which the cap brings back to 100.
        if (opcoes.limitarEm100 && acumulado > 100)
            acumulado = 100;
        acumulado = arredondar(acumulado);
        p.acumulado = acumulado;
        // The sum already includes this row, so a first row holding 85 percent is B, not A.
        const int c = curva_abc::indiceClasse(acumulado);
        p.classe = QChar(char16_t(u'A' + c));
        ResumoClasseAbc& resumo = r.classes[size_t(c)];
        ++resumo.itens;
        resumo.quantidade += l.quantidade;
        resumo.total += l.total;
        r.posicoes.push_back(p);
    }
    for (const ResumoClasseAbc& c : r.classes) {
        r.geral.itens += c.itens;
        r.geral.quantidade += c.quantidade;
        r.geral.total += c.total;
    }
    return r;
}
