#pragma once
// The cut control: per reference, colour and size grid, the sales-order
// balance, the stock, the production-order balance, each process's
// service-order balance and what is still to cut, size by size. Pure: the
// screen reads the sums with a fixed number of queries and hands them here.
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

inline constexpr int TamanhosCorte = 15;
using ValoresCorte = std::array<double, TamanhosCorte>;

// One reference and colour under one size grid.
struct ChaveCorte {
    QString referencia;
    int cor = 0;
    int grade = 0;
    bool operator==(const ChaveCorte& o) const
    {
        return referencia == o.referencia && cor == o.cor && grade == o.grade;
    }
    bool operator<(const ChaveCorte& o) const
    {
        return std::tie(referencia, cor, grade) < std::tie(o.referencia, o.cor, o.grade);
    }
};

// A reference and colour sold in the period: its grid's labels and the
// sales-order balance (ordered less still to invoice) per size.
struct VendaCorte {
    ChaveCorte chave;
    QString descricaoCor;
    std::array<QString, TamanhosCorte> rotulos;
    ValoresCorte saldo{};
};

// Production orders of the period, per size: quantity and balance.
struct ProducaoCorte {
    ValoresCorte quantidade{};
    ValoresCorte saldo{};
};

struct ProcessoCorte {
    int codigo = 0;
    QString descricao;
};

struct DadosCorte {
    std::vector<VendaCorte> vendas;
    // Stock by reference, colour and size label (exact text).
    std::map<std::tuple<QString, int, QString>, double> estoque;
    std::map<ChaveCorte, ProducaoCorte> producao;
    std::vector<ProcessoCorte> processos;  // in code order
    // Service-order balance per size, by process code and group.
    std::map<std::pair<int, ChaveCorte>, ValoresCorte> servico;
};

// The kinds of rows of a group; process rows follow the cut row.
inline constexpr int SeqRotuloCorte = 1;
inline constexpr int SeqPedidosCorte = 2;
inline constexpr int SeqEstoqueCorte = 3;
inline constexpr int SeqCorteCorte = 4;
inline constexpr int SeqPrimeiroProcessoCorte = 5;

struct LinhaCorte {
    ChaveCorte chave;
    int seq = 0;
    QString descricao;
    // What the grid shows per size: the labels on the label row, the
    // positive values on the others (blank where not above zero).
    std::array<QString, TamanhosCorte> tamanho;
    ValoresCorte saldo{};       // the row's values, 0 where cleared
    ValoresCorte quantidade{};  // production-order quantity (cut row only)
    std::optional<double> total;  // none on the label and separator rows
};

// A value row as it is kept: values not above zero cleared, the shown text
// of each size, and the total of what is left.
void AplicarRegraValoresCorte(LinhaCorte& linha);

// Every row of every group, in order of reference, colour, grid and kind.
// Per size the shortfall is the positive order balance less the positive
// stock (whole units) less the production-order quantity of the period,
// shown only when positive.
std::vector<LinhaCorte> MontarControleCorte(const DadosCorte& dados);

// Text of a quantity as the map shows it: whole numbers without decimals.
QString TextoQuantidadeCorte(double valor);
