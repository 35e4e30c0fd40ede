#include "reports/management/regras_fluxo_caixa_operacional.h"

#include "reports/management/regras_gerenciais.h"
#include "treasury/plano_contas_codigo.h"

std::vector<LinhaFluxoCaixa> MontarFluxoCaixa(const std::vector<ContaFluxoCaixa>& contas,
                                              const std::map<QString, TotaisContaFluxo>& totais)
{
    std::map<QString, ContaFluxoCaixa> porCodigo;
    for (const ContaFluxoCaixa& c : contas)
        porCodigo.emplace(CompletarCodigoPlanoContas(c.planoContas), c);
    // Each account's own figure, netted by the kind of its first-level account.
    std::map<QString, double> proprio;
    for (const auto& [codigo, conta] : porCodigo) {
        const auto it = totais.find(codigo);
        if (it == totais.end())
            continue;
        const auto primeiro = porCodigo.find(CompletarCodigoPlanoContas(codigo.left(2)));
        const bool receita = primeiro != porCodigo.end()
                             && primeiro->second.tipoLancamentoFinanceiro.trimmed() == QLatin1String("Receita");
        proprio[codigo] = os::roundMoney(receita ? it->second.receber - it->second.pagar : it->second.pagar - it->second.receber);
    }
    std::vector<LinhaFluxoCaixa> r;
    for (const auto& [codigo, conta] : porCodigo) {
        LinhaFluxoCaixa l{conta, NivelPlanoContas(codigo) - 1, 0};
        if (conta.tipo.trimmed() == QStringLiteral("Sintético")) {
            // Its own titles and those of its subtree, each once.
            const QString limite = LimiteSubarvorePlanoContas(codigo);
            for (auto it = proprio.lower_bound(codigo); it != proprio.end() && it->first <= limite; ++it)
                l.total += it->second;
            l.total = os::roundMoney(l.total);
        } else {
            const auto it = proprio.find(codigo);
            l.total = it == proprio.end() ? 0 : it->second;
            if (l.total == 0)
                continue;
        }
        r.push_back(l);
    }
    return r;
}

ResumoFluxoCaixa ResumirFluxoCaixa(const std::vector<LinhaFluxoCaixa>& linhas, double saldoInicial, double saldoFinal)
{
    ResumoFluxoCaixa s;
    for (const LinhaFluxoCaixa& l : linhas) {
        if (l.nivel != 0)
            continue;
        if (l.conta.tipoLancamentoFinanceiro.trimmed() == QLatin1String("Receita"))
            s.receitas += l.total;
        else
            s.despesas += l.total;
    }
    s.receitas = os::roundMoney(s.receitas);
    s.despesas = os::roundMoney(s.despesas);
    s.saldo = os::roundMoney(s.receitas - s.despesas);
    s.saldoInicial = os::roundMoney(saldoInicial);
    s.saldoFinal = os::roundMoney(saldoFinal);
    s.variacao = os::roundMoney(s.saldoFinal - s.saldoInicial);
    s.diferenca = os::roundMoney(s.saldo - s.variacao);
    return s;
}
