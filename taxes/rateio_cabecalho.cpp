#include "taxes/rateio_cabecalho.h"

#include "platform/os/numbers.h"

#include <algorithm>

QVector<double> RatearValorCabecalho(const QVector<double>& totaisItens, double totalProduto, double valor)
{
    QVector<double> r(totaisItens.size());
    double soma = 0;
    for (int i = 0; i < totaisItens.size(); ++i) {
        double parcela = totalProduto != 0 ? os::roundMoney(valor / totalProduto * totaisItens[i]) : 0.0;
        soma = os::roundMoney(soma + parcela);
        if (soma > valor) {
            parcela = os::roundMoney(parcela - (soma - valor));
            soma = valor;
        }
        r[i] = parcela;
    }
    if (!r.isEmpty() && soma < valor)
        r.last() = os::roundMoney(r.last() + (valor - soma));
    return r;
}

QVector<RateioItem> RatearValoresCabecalho(const QVector<double>& totaisItens, double totalProduto,
                                           const ValoresRateio& cabecalho, double valorProdutor)
{
    QVector<RateioItem> r(totaisItens.size());
    for (size_t h = 0; h < cabecalho.size(); ++h) {
        const QVector<double> parcelas = RatearValorCabecalho(totaisItens, totalProduto, cabecalho[h]);
        for (int i = 0; i < r.size(); ++i)
            r[i].parcelas[h] = parcelas[i];
    }
    for (int i = 0; i < totaisItens.size(); ++i)
        r[i].produtor = totalProduto != 0 ? os::roundQuantity(valorProdutor / totalProduto * totaisItens[i]) : 0.0;
    return r;
}

double ParteValorPedido(double valor, double total, double antes, double agora)
{
    if (!(total > 0))
        return 0;
    const auto alcancado = [&](double faturado) {
        return os::roundMoney(valor * std::clamp(faturado / total, 0.0, 1.0));
    };
    return os::roundMoney(alcancado(antes + agora) - alcancado(antes));
}
