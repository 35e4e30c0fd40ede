#pragma once
// The ABC classification of a ranking, shared by the sales and purchase
// curves: lines ordered by their measure (largest first, equal measures by
// key), each line's share of a denominator and the running sum of the
// shares, the class of the running sum (A up to 80 %, B up to 95 %, C
// beyond) and, per class, the lines, quantities and values it holds.
#include <QChar>
#include <QColor>
#include <QVariantList>

#include <array>
#include <vector>

struct LinhaCurvaAbc {
    QVariantList chave;     // ties of the measure rank by this, ascending
    double medida = 0;      // what ranks the line (value or quantity)
    double quantidade = 0;  // summed into the class summary
    double total = 0;       // summed into the class summary
};

struct OpcoesCurvaAbc {
    // Shares and running sums kept with three decimals, as the value curves
    // show them; false: unrounded (the quantity curve).
    bool arredondar = true;
    // The running sum never passes 100: lines and denominator read apart
    // may disagree by their rounding.
    bool limitarEm100 = false;
};

struct PosicaoCurvaAbc {
    size_t linha = 0;       // index into the lines given
    int seq = 0;            // 1 for the largest measure
    double percentual = 0;
    double acumulado = 0;
    QChar classe;           // 'A', 'B' or 'C'
};

struct ResumoClasseAbc {
    int itens = 0;
    double quantidade = 0;
    double total = 0;
};

struct CurvaAbc {
    std::vector<PosicaoCurvaAbc> posicoes; // in ranking order
    std::array<ResumoClasseAbc, 3> classes{}; // A, B, C
    ResumoClasseAbc geral;
};

// The class of a running share in percent.
QChar ClasseCurvaAbc(double acumulado);
// The text colour of a line of that running share: black, blue, red.
QColor CorClasseCurvaAbc(double acumulado);

// Ranks and classifies the lines against the denominator. A denominator of
// 0 gives every line the share 0 (so every line is A).
CurvaAbc ClassificarCurvaAbc(const std::vector<LinhaCurvaAbc>& linhas, double denominador,
                             const OpcoesCurvaAbc& opcoes = {});
