#pragma once
// The production follow-up by load: what the pending production orders of
// the first six loads take from each product's stock, and the shortfall per
// group and subgroup with the days of production to cover it. Pure: the
// screen reads the products and the pending quantities and hands them here.
#include <QString>

#include <array>
#include <map>
#include <vector>

inline constexpr int SlotsCarga = 6;

struct ProdutoAcompanhamento {
    int produto = 0;
    QString descricao;
    int grupo = 0;
    QString descricaoGrupo;
    int subgrupo = 0;
    QString descricaoSubgrupo;
    double saldo = 0;
    double cubagem = 0;
    double producaoDiaria = 0;
    QString tipoProducaoDiaria;
};

// One pending row: a product's quantity in one load and region.
struct PendenteCarga {
    int carga = 0;
    QString sigla;  // the region's abbreviation
    int produto = 0;
    double quantidade = 0;
};

struct LinhaAcompanhamentoCarga {
    ProdutoAcompanhamento produto;
    std::array<double, SlotsCarga> quantidade{};
    std::array<double, SlotsCarga> estoque{};
    std::array<double, SlotsCarga> cubagem{};
    double estoqueFinal = 0;
    // The slot's fields print only when the load took something.
    bool slotUsado(int n) const { return quantidade[static_cast<size_t>(n)] > 0; }
};

struct AcompanhamentoCarga {
    std::vector<LinhaAcompanhamentoCarga> linhas;  // in product order
    std::array<QString, SlotsCarga> rotulos;  // region abbreviation per slot
};

// The loads of `pendentes` (in ascending load order) fill the slots 1 to 6;
// later loads are left out and lower nothing. Every region of one load adds
// its quantity to the load's slot, whose label is the last region's.
AcompanhamentoCarga AplicarCargas(const std::vector<ProdutoAcompanhamento>& produtos,
                                  const std::vector<PendenteCarga>& pendentes);
// All pending quantities together in slot 1 (the summary mode).
AcompanhamentoCarga AplicarPendentesJuntos(const std::vector<ProdutoAcompanhamento>& produtos,
                                           const std::map<int, double>& pendentes);

// What a slot adds to the subgroup sums: its balance and cubage when the load
// took something and left the balance below zero.
struct SomaSlot {
    double saldo = 0;
    double cubagem = 0;
};
SomaSlot SomaNegativaSlot(const LinhaAcompanhamentoCarga& linha, int slot);

// The summary line a subgroup falls in: "CHAPA" or "PORTA" by their first
// five letters, "COMPENSADOS" for "COMPE...", otherwise the description.
QString ChaveResumoSubgrupo(const QString& descricaoSubgrupo);

struct LinhaResumoAcompanhamento {
    int grupo = 0;
    QString descricaoGrupo;
    QString descricaoSubgrupo;  // the summary key
    double saldo = 0;
    double cubagem = 0;
    double producaoDiaria = 0;
    QString tipoProducaoDiaria;
};
// Every summary key of the products' subgroups, by group and key, with the
// shortfall (a negative balance) of the products driven below zero.
std::vector<LinhaResumoAcompanhamento> ResumirAcompanhamento(const AcompanhamentoCarga& a);

// The days of production a summary line needs: by quantity or by volume
// over the daily capacity; nothing without a capacity ("0.00" is shown).
struct DiasProducao {
    double dias = 0;
    bool semCapacidade = false;
};
DiasProducao DiasProducaoResumo(const LinhaResumoAcompanhamento& l);
