#include "reports/management/regras_despesas_trimestrais.h"

#include "reports/management/regras_gerenciais.h"

#include <algorithm>
#include <set>

int PrimeiroMesTrimestre(int indice)
{
    return indice >= 0 && indice <= 3 ? indice * 3 + 1 : 10;
}

double CustoHora(double soma, double horas)
{
    return horas == 0 ? 0 : os::roundMoney(soma / horas);
}

std::vector<LinhaTrimestral> MontarDespesasTrimestrais(const std::vector<RealizadoMesCentro>& realizados, int primeiroMes,
                                                       const std::map<ChaveAlocacao, double>& alocacoes,
                                                       const std::map<ChaveOrcamento, std::array<double, 12>>& orcamentos)
{
    const int ultimoMes = primeiroMes + 2;
    // The raw sums per line: the quarter's months and the year to date.
    struct Somas {
        LinhaTrimestral linha;
        std::array<double, 3> meses{};
        double ano = 0;
        bool noTrimestre = false;
    };
    std::map<ChaveAlocacao, Somas> porLinha;
    for (const RealizadoMesCentro& r : realizados) {
        if (r.mes < 1 || r.mes > ultimoMes)
            continue;
        Somas& s = porLinha[{r.empresa, r.centro, r.conta}];
        if (s.linha.conta.isEmpty() && s.linha.centro == 0) {
            s.linha.empresa = r.empresa;
            s.linha.centro = r.centro;
            s.linha.descricaoCentro = r.descricaoCentro;
            s.linha.tipoCentro = r.tipoCentro;
            s.linha.conta = r.conta;
            s.linha.descricaoConta = r.descricaoConta;
        }
        s.ano += r.valor;
        if (r.mes >= primeiroMes) {
            s.meses[r.mes - primeiroMes] += r.valor;
            s.noTrimestre = true;
        }
    }
    // The accounts shared out among centres, per company.
    std::set<ChaveOrcamento> alocadas;
    for (const auto& [a, percentual] : alocacoes)
        alocadas.insert({std::get<0>(a), std::get<2>(a)});
    std::vector<LinhaTrimestral> linhas;
    for (auto& [chave, s] : porLinha) {
        if (!s.noTrimestre)
            continue;
        const auto alocada = alocacoes.find(chave);
        const double fator = (alocada == alocacoes.end() ? 100.0 : alocada->second) / 100.0;
        LinhaTrimestral l = s.linha;
        // An account shared out among other centres budgets nothing to a
        // centre that has no share of its own.
        const bool alocadaEmOutros = alocada == alocacoes.end() && alocadas.count({l.empresa, l.conta}) > 0;
        const auto orcado = alocadaEmOutros ? orcamentos.end() : orcamentos.find({l.empresa, l.conta});
        double anoOrcado = 0;
        for (int m = 1; m <= ultimoMes; ++m)
            if (orcado != orcamentos.end())
                anoOrcado += orcado->second[m - 1];
        for (int k = 0; k < 3; ++k) {
            l.realizado[k] = os::roundMoney(s.meses[k] * fator);
            l.orcado[k] = orcado == orcamentos.end() ? 0 : os::roundMoney(orcado->second[primeiroMes - 1 + k] * fator);
            l.trimestreRealizado += l.realizado[k];
            l.trimestreOrcado += l.orcado[k];
        }
        l.trimestreRealizado = os::roundMoney(l.trimestreRealizado);
        l.trimestreOrcado = os::roundMoney(l.trimestreOrcado);
        l.anoRealizado = os::roundMoney(s.ano * fator);
        l.anoOrcado = os::roundMoney(anoOrcado * fator);
        linhas.push_back(l);
    }
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaTrimestral& a, const LinhaTrimestral& b) {
        // A centre's rows stay together per company, as its group breaks on both.
        return std::tie(a.tipoCentro, a.centro, a.empresa, a.conta) < std::tie(b.tipoCentro, b.centro, b.empresa, b.conta);
    });
    return linhas;
}
