#pragma once
// What the earlier system's databases lack of this program's layout, as the
// forty-two legacy upgrade steps bring it: the tables they create, the
// columns they add with the value each existing row receives, and the
// widths, renames and drops of older columns.
#include <QString>

#include <vector>

struct TabelaLegado {
    const char* nome;
    int passo;
};

// What decides whether a column gets its first value (and, for a group,
// whether it is added at all).
enum class Gatilho {
    QuandoAdicionada, // the column itself was added by the step
    PrimeiraDoGrupo,  // added (and filled) only when the group's first column was
    TabelaCriada,     // added only when the step created the table named in grupo
    Regra,            // the step's own rule decides (a conversion of older columns)
};

struct ColunaLegado {
    const char* tabela;
    const char* campo;
    const char* tipo;     // VARCHAR, BLOB, INTEGER, DOUBLE PRECISION, TIMESTAMP, DATE
    int tamanho;          // characters of a VARCHAR, segment of a BLOB
    const char* primeiroValor; // UTF-8; empty: none; "?..." a value the step computes
    int passo;
    Gatilho gatilho;
    const char* grupo;    // TABELA.CAMPO of the group's first column, or the created table
    const char* nota;     // the rule of a computed first value
    // The rows that take the first value (a condition on the table's own
    // columns); empty: every row.
    const char* condicao = "";
};

// A column widened by a step (never narrowed).
struct LarguraLegado {
    int passo;
    const char* tabela;
    const char* campo;
    int tamanho;
    int somenteDe; // only when the column is this long (0: any shorter width)
};

const std::vector<TabelaLegado>& TabelasLegado();
const std::vector<ColunaLegado>& ColunasLegado();
const std::vector<LarguraLegado>& LargurasLegado();

// The width a column ends with after every step (its catalogue width, or the
// largest a step widens it to); 0 for a column the steps neither add nor widen.
int LarguraFinalLegado(const QString& tabela, const QString& campo);
