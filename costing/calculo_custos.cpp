#include "costing/calculo_custos.h"

#include "platform/os/numbers.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace custos {

namespace {

QString nomeMaterial(int codigo, const QString& descricao)
{
    return descricao.isEmpty() ? QString::number(codigo) : descricao + QStringLiteral(" ( ") + QString::number(codigo) +
                                                               QStringLiteral(" )");
}

} // namespace

QString MensagemPercentuais100()
{
    return QStringLiteral("A soma dos percentuais atinge 100%. Preço de Venda não calculado.");
}

ResultadoMateriais ConstruirLinhasMateriais(const DadosProduto& dados, BaseCusto base, bool simplesNacional)
{
    ResultadoMateriais res;
    // Materials merge by code; services stay lines of their own.
    QMap<int, LinhaMaterial> porMaterial;
    QList<int> ordemMateriais;
    QStringList avisados;
    const auto avisar = [&](const QString& msg) {
        if (!avisados.contains(msg)) {
            avisados << msg;
            res.problemas << msg;
        }
    };
    const auto preco = [&](int codigo, const QString& descricao) -> double {
        const auto it = dados.materiais.constFind(codigo);
        if (it == dados.materiais.constEnd()) {
            avisar(QStringLiteral("Material %1 não cadastrado: custo 0.").arg(nomeMaterial(codigo, descricao)));
            return 0;
        }
        std::optional<double> valor = it->precoCusto;
        if (base == BaseCusto::UltimaCompra && it->compraPreco && *it->compraPreco > 0)
            valor = it->compraPreco;
        if (!valor || *valor <= 0)
            avisar(QStringLiteral("Material %1 sem preço de custo: custo 0.").arg(nomeMaterial(codigo, it->descricao)));
        return valor.value_or(0);
    };
    const auto somar = [&](const ItemComposicao& item, double vezes) {
        LinhaMaterial& l = porMaterial[item.materiaPrima];
        if (l.materiaPrima == 0) {
            l.materiaPrima = item.materiaPrima;
            const auto it = dados.materiais.constFind(item.materiaPrima);
            l.descricao = it != dados.materiais.constEnd() ? it->descricao : item.descricao;
            l.unidade = it != dados.materiais.constEnd() ? it->unidade : QString();
            l.aliquotaIcms = it != dados.materiais.constEnd() ? os::roundMoney(it->icms) : 0;
            l.aliquotaIpi = it != dados.materiais.constEnd() ? os::roundMoney(it->ipi) : 0;
            ordemMateriais << item.materiaPrima;
        }
        l.quantidade = os::roundQuantity(l.quantidade + item.quantidade * vezes);
        l.valor = os::roundQuantity(preco(item.materiaPrima, item.descricao));
    };
    for (const ItemComposicao& item : dados.composicao)
        somar(item, 1);
    for (const ItemSubconjunto& sub : dados.subconjuntos) {
        const auto it = dados.composicaoSubconjunto.constFind(sub.subconjunto);
        if (it == dados.composicaoSubconjunto.constEnd() || it->empty()) {
            const auto m = dados.materiais.constFind(sub.subconjunto);
            avisar(QStringLiteral("Subconjunto %1 sem composição: custo 0.")
                       .arg(nomeMaterial(sub.subconjunto, m != dados.materiais.constEnd() ? m->descricao : QString())));
            continue;
        }
        for (const ItemComposicao& item : *it)
            somar(item, sub.quantidade);
    }
    for (int codigo : ordemMateriais)
        res.linhas.push_back(porMaterial.value(codigo));
    for (const ItemServico& s : dados.servicos) {
        LinhaMaterial l;
        l.servico = true;
        l.materiaPrima = s.materiaPrima;
        l.descricao = s.descricao;
        const auto it = dados.materiais.constFind(s.materiaPrima);
        l.unidade = it != dados.materiais.constEnd() ? it->unidade : QString();
        l.quantidade = os::roundMoney(s.quantidade);
        l.valor = os::roundQuantity(s.precoCusto);
        if (l.valor <= 0)
            avisar(QStringLiteral("Serviço %1 sem preço de custo: custo 0.").arg(nomeMaterial(s.materiaPrima, s.descricao)));
        res.linhas.push_back(l);
    }
    if (res.linhas.empty())
        res.linhas.push_back(LinhaMaterial{});

    double soma = 0, credito = 0, ipi = 0;
    for (LinhaMaterial& l : res.linhas) {
        l.total = os::roundQuantity(l.quantidade * l.valor);
        if (!l.servico) {
            l.valorIcms = os::roundMoney(l.aliquotaIcms / 100 * l.total);
            l.valorIpi = os::roundMoney(l.aliquotaIpi / 100 * l.total);
        }
        soma += l.total;
        credito += l.valorIcms;
        ipi += l.valorIpi;
    }
    // Each line's share of the lines built; the total is the rounded sum of
    // the stored line totals.
    for (LinhaMaterial& l : res.linhas)
        l.percentualCusto = soma > 0 ? os::roundMoney(l.total / soma * 100) : 0;
    res.totalMateriaPrima = os::roundMoney(soma);
    res.totalCreditoIcms = simplesNacional ? 0 : os::roundMoney(credito);
    res.totalIpi = os::roundMoney(ipi);
    // The order the database gives the stored lines (by the text's characters).
    std::stable_sort(res.linhas.begin(), res.linhas.end(),
                     [](const LinhaMaterial& a, const LinhaMaterial& b) { return a.descricao < b.descricao; });
    return res;
}

ResultadoPlanilha CalcularPlanilha(const ValoresPlanilha& entrada, const std::vector<LinhaVariavel>& variaveis,
                                   const std::vector<CustoFixoRegistro>& registro)
{
    ResultadoPlanilha res;
    ValoresPlanilha& v = res.valores;
    v = entrada;
    double somaFixa = 0;
    for (const CustoFixoRegistro& c : registro) {
        LinhaFixa f{c.cadastro, c.descricao, os::roundMoney(c.valor), 0, os::roundMoney(c.custoUnitario)};
        somaFixa += f.valorUnitario;
        res.fixos.push_back(f);
    }
    v.totalDespesaFixa = os::roundMoney(somaFixa);
    v.totalFrete = os::roundMoney(v.percentualFrete / 100 * v.totalMateriaPrima);
    v.percentualCreditoIcms = v.totalMateriaPrima != 0 ? os::roundMoney(100 / v.totalMateriaPrima * v.totalCreditoIcms) : 0;
    v.totalComposicao = os::roundMoney(v.totalMateriaPrima + v.totalFrete - v.totalCreditoIcms);
    double p = 0, valoresFixos = 0;
    for (const LinhaVariavel& l : variaveis) {
        if (l.percentual > 0)
            p += l.percentual;
        else
            valoresFixos += l.valor;
    }
    v.totalComposicaoDespesaFixa = os::roundMoney(v.totalComposicao + v.totalDespesaFixa);
    v.percentualDespesaVariavel = os::roundHalfAway((100 - p) / 100, 4);
    const double divisor = (100 - os::roundHalfAway(p + v.percentualLucro, 4)) / 100;
    v.precoVenda.reset();
    v.valorLucro = 0;
    v.markup = 0;
    if (divisor <= 0) {
        res.problemas << MensagemPercentuais100();
    } else {
        v.precoVenda = os::roundMoney((valoresFixos + v.totalComposicaoDespesaFixa) / divisor);
        v.valorLucro = os::roundMoney(v.percentualLucro / 100 * *v.precoVenda);
        v.markup = v.totalMateriaPrima != 0 ? os::roundMoney(*v.precoVenda / v.totalMateriaPrima) : 0;
    }
    const double preco = v.precoVenda.value_or(0);
    double somaPercentuais = 0;
    for (LinhaFixa& f : res.fixos) {
        if (f.valorUnitario > 0)
            f.percentual = preco > 0 ? os::roundMoney(f.valorUnitario / preco * 100) : 0;
        somaPercentuais += f.percentual;
    }
    v.percentualDespesaFixa = os::roundMoney(somaPercentuais);
    double somaVariavel = 0;
    for (LinhaVariavel l : variaveis) {
        if (l.percentual > 0)
            l.valor = os::roundMoney(l.percentual / 100 * preco);
        l.percentual = os::roundMoney(l.percentual);
        l.valor = os::roundMoney(l.valor);
        somaVariavel += l.valor;
        res.variaveis.push_back(l);
    }
    v.totalDespesaVariavel = os::roundMoney(somaVariavel);
    return res;
}

const std::array<QString, PapeisRateio>& PapeisCustoFixo()
{
    static const std::array<QString, PapeisRateio> papeis{
        QStringLiteral("M. O. Indireta"),   QStringLiteral("Custos Fixos"),     QStringLiteral("Material Consumo"),
        QStringLiteral("Depreciação"),      QStringLiteral("Custos Eventuais"), QStringLiteral("% Mão de Obra Direta")};
    return papeis;
}

double ValorVendaMensal(double total, double quantidade)
{
    return quantidade != 0 ? os::roundMoney(total / quantidade) : 0;
}

QString ProblemaLinhaRateio(const LinhaRateio& l)
{
    if (l.quantidadeVendaMensal <= 0)
        return QStringLiteral("Quantidade da Venda Mensal não informado. Verifique...");
    if (l.totalVendaMensal <= 0)
        return QStringLiteral("Total da Venda Mensal não informado. Verifique...");
    if (l.horasMaoObraDireta <= 0)
        return QStringLiteral("Quantidade de Horas da Mão de Obra Direta não informado. Verifique...");
    if (l.valorMaoObraDireta <= 0)
        return QStringLiteral("Valor da Mão de Obra Direta não informado. Verifique...");
    return {};
}

ResultadoRateio RatearCustosFixos(const std::vector<LinhaRateio>& linhas, const std::vector<double>& pools)
{
    ResultadoRateio res;
    for (int k = 0; k < PapeisRateio; ++k)
        res.pools[k] = k < int(pools.size()) ? pools[k] : 0;
    double t = 0;
    for (const LinhaRateio& l : linhas)
        if (ProblemaLinhaRateio(l).isEmpty())
            t += l.totalVendaMensal;
    for (LinhaRateio l : linhas) {
        const QString problema = ProblemaLinhaRateio(l);
        if (!problema.isEmpty()) {
            l.valida = false;
            res.problemas << l.chave + QStringLiteral(": ") + problema;
            res.linhas.push_back(l);
            continue;
        }
        l.valida = true;
        l.valorVendaMensal = ValorVendaMensal(l.totalVendaMensal, l.quantidadeVendaMensal);
        l.percentualVendaMensal = os::roundMoney(l.totalVendaMensal * (100 / t));
        double percentuais = 0, valores = 0;
        for (int k = 0; k < 5; ++k) {
            l.percentualPool[k] = os::roundMoney((l.percentualVendaMensal / 100 * res.pools[k]) / l.totalVendaMensal * 100);
            l.valorPool[k] = os::roundMoney(l.percentualPool[k] / 100 * l.valorVendaMensal);
            percentuais += l.percentualPool[k];
            valores += l.valorPool[k];
        }
        const double mao = l.horasMaoObraDireta * l.valorMaoObraDireta;
        l.totalMaoObraDireta = os::roundMoney(mao + mao / 100 * res.pools[5]);
        l.percentualMaoObraDireta =
            l.valorVendaMensal != 0 ? os::roundMoney(l.totalMaoObraDireta / l.valorVendaMensal * 100) : 0;
        l.percentualTotal = os::roundMoney(l.percentualMaoObraDireta + percentuais);
        l.total = os::roundMoney(l.totalMaoObraDireta + valores);
        res.linhas.push_back(l);
    }
    return res;
}

double CustoUnitarioProduto(double valor, double previsaoVenda)
{
    return previsaoVenda > 0 ? os::roundMoney(valor / previsaoVenda) : 0;
}

PrecosRegime CalcularPrecosRegime(const TaxasRegime& t, double juros, double margem)
{
    PrecosRegime p;
    const std::array<double, 8> taxas{t.imposto,        t.pis,       t.cofins,    t.comissaoInterna,
                                      t.comissaoRepres, t.freteVenda, t.devedores, t.publicidade};
    double soma = 0;
    for (double x : taxas)
        soma += x;
    p.totalCdvAliquota = os::roundHalfEven(soma, 4);
    const double c = t.custo;
    // Percentage sums are rounded first, so a sum of exactly 100 % is no
    // tiny positive divisor.
    const double divSem = 1 - os::roundHalfEven(t.custoFixo + p.totalCdvAliquota + t.margemLucro, 4) / 100;
    const double divCom = 1 - os::roundHalfEven(margem + juros, 4) / 100;
    const double divEquilibrio = 1 - os::roundHalfEven(t.custoFixo + p.totalCdvAliquota, 4) / 100;
    if (divSem <= 0 || divCom <= 0)
        p.problemas << MensagemPercentuais100();
    if (divSem > 0) {
        p.precoSemMargem = os::roundHalfEven(c / divSem, 4);
        if (divCom > 0)
            p.precoComMargem = os::roundHalfEven(*p.precoSemMargem / divCom, 4);
    }
    if (divEquilibrio > 0)
        p.precoEquilibrado = os::roundHalfEven(c / divEquilibrio, 4);
    else if (p.problemas.isEmpty())
        p.problemas << MensagemPercentuais100();
    const double base = p.precoSemMargem.value_or(0);
    double somaValores = 0;
    for (int i = 0; i < 8; ++i) {
        p.valores[i] = os::roundHalfEven(taxas[i] / 100 * base, 4);
        somaValores += p.valores[i];
    }
    p.totalCdvValor = os::roundHalfEven(somaValores, 4);
    p.custoFixoValor = os::roundHalfEven(t.custoFixo / 100 * base, 4);

    // Term prices: the monthly interest grossed up for the sales expenses
    // charged on the financed price, compounded by days on a 30-day month.
    const bool fatorValido = 100 - p.totalCdvAliquota > 0;
    const double fator = fatorValido ? std::pow(1 + juros / (100 - p.totalCdvAliquota), 1.0 / 30) : 0;
    if (p.precoComMargem) {
        p.comMargemAVista = os::roundHalfEven(*p.precoComMargem * (1 - juros / 100), 4);
        p.semMargemAVista = os::roundHalfEven(*p.precoComMargem * (1 - (margem + juros) / 100), 4);
        if (fatorValido) {
            for (int i = 0; i < PrazosPlanilha; ++i) {
                const double dias = 7.0 * (i + 1);
                p.comMargemPrazo[i] = os::roundHalfEven(*p.comMargemAVista * std::pow(fator, dias), 4);
                p.semMargemPrazo[i] = os::roundHalfEven(*p.semMargemAVista * std::pow(fator, dias), 4);
            }
        }
    }
    if (t.precoFechado > 0 && t.prazo > 0) {
        const double g = std::pow(std::pow(1 + juros / 100, 1.0 / 30), t.prazo);
        const double liquido = t.precoFechado * (2 - g);
        if (liquido <= 0) {
            p.problemas << QStringLiteral("O prazo consome todo o Preço fechado. Lucro não calculado.");
        } else {
            p.lucroPrecoFechado =
                os::roundHalfEven(liquido - t.precoFechado * (t.custoFixo + p.totalCdvAliquota) / 100 - c, 4);
            p.percentualPrecoFechado = os::roundHalfEven(*p.lucroPrecoFechado / liquido * 100, 4);
        }
    } else {
        p.lucroPrecoFechado = 0;
        p.percentualPrecoFechado = 0;
    }
    return p;
}

CreditoCliente CalcularCreditoCliente(double precoFechado, double icms, double pis, double cofins)
{
    CreditoCliente c;
    c.icms = os::roundHalfEven(icms / 100 * precoFechado, 4);
    c.pis = os::roundHalfEven(pis / 100 * precoFechado, 4);
    c.cofins = os::roundHalfEven(cofins / 100 * precoFechado, 4);
    c.precoLiquido = os::roundHalfEven(precoFechado - c.icms - c.pis - c.cofins, 4);
    return c;
}

double NovoCustoPorPercentual(double anterior, double percentual)
{
    return os::roundQuantity(percentual / 100 * anterior + anterior);
}

double PercentualPorNovoCusto(double anterior, double novo)
{
    return anterior != 0 ? os::roundQuantity((novo - anterior) / anterior * 100) : 0;
}

CustoComposicao CalcularCustoComposicao(const DadosProduto& dados, bool usaCustoMedio)
{
    CustoComposicao res;
    const auto falta = [&](const QString& msg) {
        res.incompleto = true;
        if (!res.problemas.contains(msg))
            res.problemas << msg;
    };
    const auto preco = [&](const ItemComposicao& item, bool medio) -> double {
        const auto it = dados.materiais.constFind(item.materiaPrima);
        if (it == dados.materiais.constEnd()) {
            falta(QStringLiteral("Material %1 não cadastrado.").arg(nomeMaterial(item.materiaPrima, item.descricao)));
            return 0;
        }
        std::optional<double> v = it->precoCusto;
        if (medio && it->custoMedio && *it->custoMedio > 0)
            v = it->custoMedio;
        if (!v || *v <= 0)
            falta(QStringLiteral("Material %1 sem custo.").arg(nomeMaterial(item.materiaPrima, it->descricao)));
        return v.value_or(0);
    };
    double soma = 0;
    for (const ItemComposicao& item : dados.composicao)
        soma += item.quantidade * preco(item, usaCustoMedio);
    for (const ItemSubconjunto& sub : dados.subconjuntos) {
        const auto it = dados.composicaoSubconjunto.constFind(sub.subconjunto);
        if (it == dados.composicaoSubconjunto.constEnd() || it->empty()) {
            falta(QStringLiteral("Subconjunto %1 sem composição.").arg(sub.subconjunto));
            continue;
        }
        double custoSub = 0;
        for (const ItemComposicao& item : *it)
            custoSub += item.quantidade * preco(item, false);
        soma += sub.quantidade * custoSub;
    }
    res.custo = os::roundQuantity(soma);
    return res;
}

PrecosProduto NovoPrecoVenda(double preco, double intervalo)
{
    PrecosProduto p;
    p.precoVenda = os::roundMoney(preco);
    if (intervalo > 0) {
        p.precoMinimo = os::roundMoney(p.precoVenda - p.precoVenda * intervalo / 100);
        p.precoMaximo = os::roundMoney(p.precoVenda + p.precoVenda * intervalo / 100);
    }
    return p;
}

double LucroProduto(double precoVenda, double precoCusto)
{
    return precoCusto != 0 ? os::roundQuantity(precoVenda / precoCusto) : 0;
}

double PercentualVariacao(double atual, double novo)
{
    return atual != 0 ? os::roundQuantity((novo - atual) / atual * 100) : 0;
}

} // namespace custos
