#include "reports/stock_production/estoque_na_data.h"

#include "platform/os/numbers.h"

#include <algorithm>
#include <array>

namespace estoque_na_data {

std::array<double, 4> ordemPrecos(BasePrecoEstoque base, const PrecosItemEstoque& p)
{
    switch (base) {
    case BasePrecoEstoque::CustoPadrao:
        return {p.precoCusto, p.custoMedio, p.ultimoCusto, p.precoVenda};
    case BasePrecoEstoque::CustoMedio:
        return {p.custoMedio, p.precoCusto, p.ultimoCusto, p.precoVenda};
    case BasePrecoEstoque::UltimoCusto:
        return {p.ultimoCusto, p.custoMedio, p.precoCusto, p.precoVenda};
    case BasePrecoEstoque::PrecoVenda:
        break;
    }
    return {p.precoVenda, p.precoCusto, p.custoMedio, p.ultimoCusto};
}

} // namespace estoque_na_data

double CustoItemEstoque(BasePrecoEstoque base, const PrecosItemEstoque& precos, bool produto)
{
    if (produto && precos.precoCusto > 0)
        return os::roundHalfAway(precos.precoCusto, 3);
    const auto ordem = estoque_na_data::ordemPrecos(base, precos);
    const auto positivo = std::find_if(ordem.begin(), ordem.end() - 1, [](double v) { return v > 0; });
    return os::roundHalfAway(*positivo, 3);
}

QDateTime InicioAposDia(const QDate& dia)
{
    return QDateTime(dia.addDays(1), QTime(0, 0));
}

double SaldoDesfazendoMovimento(double saldo, const QString& tipo, double quantidade, double saldoDaLinha)
{
    if (tipo == QStringLiteral("Entrada"))
        return os::roundHalfAway(saldo - quantidade, 3);
    if (tipo == QStringLiteral("Saída"))
        return os::roundHalfAway(saldo + quantidade, 3);
    return os::roundHalfAway(saldoDaLinha, 3);
}

bool SinaisSaldo::listado(double saldo) const
{
    if (!positivo && !zerado && !negativo)
        return true;
    const double s = os::roundHalfAway(saldo, 3);
    return (positivo && s > 0) || (zerado && s == 0) || (negativo && s < 0);
}

void EstoqueNaData::mesclar(const LinhaEstoqueNaData& l)
{
    if (l.cadastro <= 0)
        return;
    const auto achado = posicao_.find(l.cadastro);
    if (achado != posicao_.end()) {
        ItemEstoqueNaData& i = itens_[achado->second];
        i.saldo = SaldoDesfazendoMovimento(i.saldo, l.tipo, l.quantidade, l.saldo);
        i.total = i.saldo * i.precoCusto;
        return;
    }
    ItemEstoqueNaData i;
    i.cadastro = l.cadastro;
    i.descricao = l.descricao;
    i.unidade = l.unidade;
    i.tipoMaterial = l.tipoMaterial;
    i.tipoProduto = l.tipoProduto;
    i.precoCusto = CustoItemEstoque(base_, l.precos, l.tipoProduto == QStringLiteral("2"));
    i.localizacao = l.localizacao;
    i.minima = os::roundHalfAway(l.minima, 2);
    i.grupo = l.grupo;
    i.descricaoGrupo = l.descricaoGrupo;
    i.classificacaoFiscal = l.classificacaoFiscal;
    i.saldo = SaldoDesfazendoMovimento(l.saldo, l.tipo, l.quantidade, l.saldo);
    i.total = i.saldo * i.precoCusto;
    posicao_.emplace(l.cadastro, itens_.size());
    itens_.push_back(std::move(i));
}

void EstoqueNaData::filtrar(const SinaisSaldo& sinais)
{
    std::erase_if(itens_, [&sinais](const ItemEstoqueNaData& i) { return !sinais.listado(i.saldo); });
    posicao_.clear();
    for (std::size_t n = 0; n < itens_.size(); ++n)
        posicao_.emplace(itens_[n].cadastro, n);
}

double SugestaoReposicaoMinimo(double minimo, double saldo, double pedidos)
{
    return os::roundHalfAway(minimo - (std::max(saldo, 0.0) + pedidos), 3);
}

double CustoReposicaoMinimo(double custoMedio, double ultimoCusto)
{
    if (custoMedio > 0)
        return os::roundHalfAway(custoMedio, 3);
    return ultimoCusto > 0 ? os::roundHalfAway(ultimoCusto, 3) : 0.0;
}

double CustoBalanceteEstoque(double ultimoCusto, double custoMedio, double precoCusto)
{
    if (ultimoCusto > 0)
        return ultimoCusto;
    return custoMedio > 0 ? custoMedio : precoCusto;
}
