#include "reports/stock_production/controle_corte.h"

#include "platform/os/numbers.h"

#include <cmath>

namespace {

LinhaCorte linhaValores(const ChaveCorte& chave, int seq, const QString& descricao, const ValoresCorte& valores)
{
    LinhaCorte l;
    l.chave = chave;
    l.seq = seq;
    l.descricao = descricao.left(40);
    l.saldo = valores;
    AplicarRegraValoresCorte(l);
    return l;
}

} // namespace

QString TextoQuantidadeCorte(double valor)
{
    const double inteiro = os::roundHalfAway(valor, 0);
    if (std::abs(valor - inteiro) < 1e-9)
        return os::formatNumber(inteiro, 0, false);
    return os::formatNumber(valor, 3, false);
}

void AplicarRegraValoresCorte(LinhaCorte& linha)
{
    double total = 0;
    for (int n = 0; n < TamanhosCorte; ++n) {
        const auto k = static_cast<size_t>(n);
        if (!(linha.saldo[k] > 0)) {
            linha.saldo[k] = 0;
            linha.tamanho[k].clear();
            continue;
        }
        linha.tamanho[k] = TextoQuantidadeCorte(linha.saldo[k]);
        total += linha.saldo[k];
    }
    if (linha.descricao.trimmed().isEmpty())
        linha.total.reset();
    else
        linha.total = os::roundHalfAway(total, 3);
}

std::vector<LinhaCorte> MontarControleCorte(const DadosCorte& dados)
{
    // One group per reference, colour and grid, in that order.
    std::map<ChaveCorte, const VendaCorte*> grupos;
    std::map<ChaveCorte, ValoresCorte> pedidos;
    for (const VendaCorte& v : dados.vendas) {
        grupos.emplace(v.chave, &v);
        ValoresCorte& soma = pedidos[v.chave];
        for (int n = 0; n < TamanhosCorte; ++n)
            soma[static_cast<size_t>(n)] += v.saldo[static_cast<size_t>(n)];
    }
    const int n = static_cast<int>(dados.processos.size());
    std::vector<LinhaCorte> linhas;
    linhas.reserve(grupos.size() * static_cast<size_t>(6 + n));
    for (const auto& [chave, venda] : grupos) {
        LinhaCorte rotulo;
        rotulo.chave = chave;
        rotulo.seq = SeqRotuloCorte;
        rotulo.descricao = (chave.referencia + QStringLiteral(" / ") + venda->descricaoCor).left(40);
        rotulo.tamanho = venda->rotulos; // every label, letter sizes included
        linhas.push_back(rotulo);

        linhas.push_back(
            linhaValores(chave, SeqPedidosCorte, QStringLiteral("S.A.L.D.O.  P.E.D.I.D.O.S. ==>"), pedidos[chave]));
        const ValoresCorte saldoPedidos = linhas.back().saldo;

        ValoresCorte estoque{};
        for (int t = 0; t < TamanhosCorte; ++t) {
            const QString& r = venda->rotulos[static_cast<size_t>(t)];
            if (r.isEmpty())
                continue;
            // A label repeated in the grid takes the stock at its first place only.
            bool repetido = false;
            for (int a = 0; a < t && !repetido; ++a)
                repetido = venda->rotulos[static_cast<size_t>(a)] == r;
            if (repetido)
                continue;
            const auto e = dados.estoque.find({chave.referencia, chave.cor, r});
            if (e != dados.estoque.end())
                estoque[static_cast<size_t>(t)] = os::roundHalfAway(e->second, 0);
        }
        linhas.push_back(linhaValores(chave, SeqEstoqueCorte, QStringLiteral("E.S.T.O.Q.U.E. ==>"), estoque));
        const ValoresCorte estoquePositivo = linhas.back().saldo;

        ProducaoCorte producao;
        if (const auto p = dados.producao.find(chave); p != dados.producao.end())
            producao = p->second;
        LinhaCorte corte = linhaValores(chave, SeqCorteCorte, QStringLiteral("S.A.L.D.O.  C.O.R.T.E. ==>"), producao.saldo);
        corte.quantidade = producao.quantidade;
        linhas.push_back(corte);

        int seq = SeqPrimeiroProcessoCorte;
        for (const ProcessoCorte& processo : dados.processos) {
            ValoresCorte servico{};
            if (const auto s = dados.servico.find({processo.codigo, chave}); s != dados.servico.end())
                servico = s->second;
            linhas.push_back(
                linhaValores(chave, seq++, QStringLiteral("S.A.L.D.O. ") + processo.descricao + QStringLiteral(" ==>"),
                             servico));
        }

        ValoresCorte falta{};
        for (int t = 0; t < TamanhosCorte; ++t) {
            const auto k = static_cast<size_t>(t);
            // The value rows hold only positive values by now.
            falta[k] = saldoPedidos[k] - estoquePositivo[k] - producao.quantidade[k];
        }
        linhas.push_back(linhaValores(chave, seq, QStringLiteral("F.A.L.T.A. P/ C.O.R.T.A.R. ==>"), falta));
        LinhaCorte separador;
        separador.chave = chave;
        separador.seq = seq + 1;
        linhas.push_back(separador);
    }
    return linhas;
}
