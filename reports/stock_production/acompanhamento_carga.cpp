#include "reports/stock_production/acompanhamento_carga.h"

#include "platform/os/numbers.h"

#include <algorithm>

namespace {

AcompanhamentoCarga linhasIniciais(const std::vector<ProdutoAcompanhamento>& produtos,
                                   std::map<int, size_t>& porProduto)
{
    AcompanhamentoCarga a;
    a.linhas.reserve(produtos.size());
    for (const ProdutoAcompanhamento& p : produtos) {
        LinhaAcompanhamentoCarga l;
        l.produto = p;
        l.estoqueFinal = os::roundHalfAway(p.saldo, 3);
        porProduto.emplace(p.produto, a.linhas.size());
        a.linhas.push_back(l);
    }
    return a;
}

void aplicar(LinhaAcompanhamentoCarga& l, int slot, double quantidade)
{
    const auto k = static_cast<size_t>(slot);
    l.quantidade[k] = os::roundHalfAway(l.quantidade[k] + quantidade, 3);
    l.estoqueFinal = os::roundHalfAway(l.estoqueFinal - quantidade, 3);
    l.estoque[k] = l.estoqueFinal;
    l.cubagem[k] = os::roundHalfAway(l.produto.cubagem * l.estoqueFinal, 3);
}

} // namespace

AcompanhamentoCarga AplicarCargas(const std::vector<ProdutoAcompanhamento>& produtos,
                                  const std::vector<PendenteCarga>& pendentes)
{
    std::map<int, size_t> porProduto;
    AcompanhamentoCarga a = linhasIniciais(produtos, porProduto);
    std::vector<int> cargas;
    for (const PendenteCarga& p : pendentes)
        cargas.push_back(p.carga);
    std::sort(cargas.begin(), cargas.end());
    cargas.erase(std::unique(cargas.begin(), cargas.end()), cargas.end());
    for (const PendenteCarga& p : pendentes) {
        const auto slot = std::lower_bound(cargas.begin(), cargas.end(), p.carga) - cargas.begin();
        if (slot >= SlotsCarga)
            continue;
        const auto linha = porProduto.find(p.produto);
        if (linha == porProduto.end())
            continue;
        aplicar(a.linhas[linha->second], static_cast<int>(slot), p.quantidade);
        a.rotulos[static_cast<size_t>(slot)] = p.sigla;
    }
    return a;
}

AcompanhamentoCarga AplicarPendentesJuntos(const std::vector<ProdutoAcompanhamento>& produtos,
                                           const std::map<int, double>& pendentes)
{
    std::map<int, size_t> porProduto;
    AcompanhamentoCarga a = linhasIniciais(produtos, porProduto);
    for (const auto& [produto, quantidade] : pendentes)
        if (const auto linha = porProduto.find(produto); linha != porProduto.end())
            aplicar(a.linhas[linha->second], 0, quantidade);
    return a;
}

SomaSlot SomaNegativaSlot(const LinhaAcompanhamentoCarga& linha, int slot)
{
    const auto k = static_cast<size_t>(slot);
    if (linha.quantidade[k] > 0 && linha.estoque[k] < 0)
        return {linha.estoque[k], linha.cubagem[k]};
    return {};
}

QString ChaveResumoSubgrupo(const QString& descricaoSubgrupo)
{
    const QString inicio = descricaoSubgrupo.left(5);
    if (inicio == QLatin1String("CHAPA") || inicio == QLatin1String("PORTA"))
        return inicio;
    if (inicio == QLatin1String("COMPE"))
        return QStringLiteral("COMPENSADOS");
    return descricaoSubgrupo;
}

std::vector<LinhaResumoAcompanhamento> ResumirAcompanhamento(const AcompanhamentoCarga& a)
{
    std::map<std::pair<int, QString>, LinhaResumoAcompanhamento> resumo;
    for (const LinhaAcompanhamentoCarga& l : a.linhas) {
        const QString chave = ChaveResumoSubgrupo(l.produto.descricaoSubgrupo);
        auto it = resumo.find({l.produto.grupo, chave});
        if (it == resumo.end()) {
            LinhaResumoAcompanhamento r;
            r.grupo = l.produto.grupo;
            r.descricaoGrupo = l.produto.descricaoGrupo;
            r.descricaoSubgrupo = chave;
            r.producaoDiaria = l.produto.producaoDiaria;
            r.tipoProducaoDiaria = l.produto.tipoProducaoDiaria;
            it = resumo.emplace(std::make_pair(l.produto.grupo, chave), r).first;
        }
        const SomaSlot s = SomaNegativaSlot(l, 0);
        it->second.saldo = os::roundHalfAway(it->second.saldo + s.saldo, 3);
        it->second.cubagem = os::roundHalfAway(it->second.cubagem + s.cubagem, 3);
    }
    std::vector<LinhaResumoAcompanhamento> r;
    r.reserve(resumo.size());
    for (auto& [chave, linha] : resumo)
        r.push_back(linha);
    return r;
}

DiasProducao DiasProducaoResumo(const LinhaResumoAcompanhamento& l)
{
    if (!(l.producaoDiaria > 0))
        return {0, true};
    if (l.tipoProducaoDiaria == QLatin1String("Quantidade"))
        return {l.saldo / l.producaoDiaria, false};
    if (l.tipoProducaoDiaria == QLatin1String("Volume"))
        return {l.cubagem / l.producaoDiaria, false};
    return {0, false};
}
