#include "reports/stock_production/necessidade_lotes.h"

#include "platform/os/numbers.h"

#include <algorithm>
#include <tuple>

void NecessidadeLotes::adicionar(const LinhaNecessidadeLote& linha)
{
    if (linha.materiaPrima <= 0)
        return;
    auto it = std::find_if(itens_.begin(), itens_.end(),
                           [&](const NecessidadeMaterial& n) { return n.material.materiaPrima == linha.materiaPrima; });
    if (it == itens_.end()) {
        NecessidadeMaterial n;
        n.material = linha;
        n.estoque = os::roundHalfAway(linha.saldo, 3);
        n.valor = os::roundHalfAway(linha.precoCusto, 3);
        itens_.push_back(n);
        it = itens_.end() - 1;
    }
    NecessidadeMaterial& n = *it;
    n.quantidade = os::roundHalfAway(n.quantidade + linha.quantidade, 3);
    const double conversao = linha.conversao;
    const double compra = conversao > 0 ? n.quantidade / conversao : n.quantidade;
    double sugestao = compra;
    if (linha.controlaEstoque == QLatin1String("2"))
        sugestao = linha.saldo >= compra ? 0 : compra - linha.saldo;
    n.sugestao = os::roundHalfAway(sugestao, 3);
    n.total = os::roundHalfAway(conversao > 0 ? conversao * sugestao * linha.precoCusto : linha.precoCusto * sugestao,
                                2);
}

std::vector<NecessidadeMaterial> NecessidadeLotes::ordenadas() const
{
    std::vector<NecessidadeMaterial> r = itens_;
    std::stable_sort(r.begin(), r.end(), [](const NecessidadeMaterial& a, const NecessidadeMaterial& b) {
        return std::tie(a.material.descricaoEstrutura, a.material.estrutura, a.material.descricao,
                        a.material.materiaPrima)
               < std::tie(b.material.descricaoEstrutura, b.material.estrutura, b.material.descricao,
                          b.material.materiaPrima);
    });
    return r;
}
