#include "sales/montagem_orcamento.h"

#include "platform/os/numbers.h"

#include <cmath>

namespace {

// The binary error of products such as 0.1 × 3 must not add or lose a piece.
double seisCasas(double v)
{
    return os::roundHalfAway(v, 6);
}

double arredondarAcima(double v)
{
    return std::ceil(seisCasas(v));
}

double truncar(double v)
{
    return std::trunc(seisCasas(v));
}

} // namespace

ValoresCorteMontagem CalcularLinhaCorte(const LinhaCorteMontagem& l)
{
    ValoresCorteMontagem v;
    if (l.comprimentoPadrao2 > 0) {
        v.quantidadePadrao = l.comprimentoPadrao * l.comprimentoPadrao2;
        v.unidadePadrao = QStringLiteral("M2");
    } else {
        v.quantidadePadrao = l.comprimentoPadrao;
        v.unidadePadrao = QStringLiteral("MT");
    }
    const bool chapa = l.comprimento2 > 0;
    v.unidade = chapa ? QStringLiteral("M2") : QStringLiteral("MT");
    v.quantidade = (chapa ? l.comprimento * l.comprimento2 : l.comprimento) * l.quantidade;
    if (v.unidadePadrao == QLatin1String("MT") && l.comprimento > 0) {
        const double porBarra = truncar(v.quantidadePadrao / l.comprimento);
        if (porBarra > 0)
            v.quantidadeQuebra = arredondarAcima(l.quantidade / porBarra);
    } else if (v.unidadePadrao == QLatin1String("M2") && v.quantidadePadrao > 0) {
        v.quantidadeQuebra = arredondarAcima(v.quantidade / v.quantidadePadrao);
    }
    if (v.quantidadePadrao > 0) {
        v.custoPorMedida = l.custo / v.quantidadePadrao;
        v.pesoUtilizado = l.pesoPadrao / v.quantidadePadrao * v.quantidade;
    }
    v.pesoUtilizadoQuebra = v.quantidadeQuebra * l.pesoPadrao;
    v.total = l.quebra == QLatin1String("2") ? v.quantidadeQuebra * l.custo : v.quantidade * v.custoPorMedida;
    return v;
}

double TotalLinhaMontagem(double quantidade, double custo)
{
    return quantidade * custo;
}

void TotalizarMontagem(TotaisMontagem& t)
{
    t.subTotalMateriais = os::roundMoney(t.corte + t.pecas);
    t.subTotalMarkup = os::roundMoney(t.markup > 0 ? t.subTotalMateriais * t.markup : t.subTotalMateriais);
    t.desconto = os::roundMoney(t.subTotalMarkup * t.percentualDesconto / 100.0);
    t.total = os::roundMoney(t.subTotalMarkup + t.servico + t.acrescimo - t.desconto);
}

double PercentualDescontoMontagem(double valorDesconto, double subTotalMarkup)
{
    return subTotalMarkup > 0 ? valorDesconto / subTotalMarkup * 100.0 : 0.0;
}

void AplicarTotaisMontagemItem(ItemOrcamento& item, const TotaisMontagem& t, int produtoMontagem)
{
    item.totalCorte = os::roundMoney(t.corte);
    item.totalPecas = os::roundMoney(t.pecas);
    item.totalServico = os::roundMoney(t.servico);
    item.totalDescontoMontagem = os::roundMoney(t.desconto);
    item.totalAcrescimoMontagem = os::roundMoney(t.acrescimo);
    // The markup is a factor: kept at the four decimals its field shows, so
    // the assembly opened again prices as it priced (1.125 is not 1.13).
    item.markupMontagem = os::roundHalfAway(t.markup, 4);
    item.valor = os::roundMoney(t.total);
    item.produtoMontagem = produtoMontagem;
}

namespace {

struct MensagensMontagem {
    const char* invalido;
    const char* maior;
};

MensagensMontagem mensagensMontagem(bool corte, ColunaValorMontagem coluna)
{
    MensagensMontagem m{};
    switch (coluna) {
    case ColunaValorMontagem::Quantidade:
        m.invalido = corte ? "Quantidade inválido. Verifique..." : "Quantidade inválida. Verifique...";
        break;
    case ColunaValorMontagem::Medida:
        m = {"Medida inválido. Verifique...", "A medida não pode ser maior que a medida padrão. Verifique..."};
        break;
    case ColunaValorMontagem::Medida2:
        m = {"Medida 2 inválida. Verifique...", "A medida 2 não pode ser maior que a medida padrão 2. Verifique..."};
        break;
    case ColunaValorMontagem::Custo:
        m.invalido = corte ? "Custo inválido. Verifique..." : "Custo inválida. Verifique...";
        break;
    }
    return m;
}

} // namespace

QString MensagemInvalidaMontagem(bool corte, ColunaValorMontagem coluna)
{
    return QString::fromUtf8(mensagensMontagem(corte, coluna).invalido);
}

ValorGradeMontagem LerValorGradeMontagem(bool corte, ColunaValorMontagem coluna, double digitado, double padrao)
{
    const MensagensMontagem m = mensagensMontagem(corte, coluna);
    ValorGradeMontagem r;
    // A sign typed in front is no number here, as a text that does not read.
    if (!std::isfinite(digitado) || digitado < 0) {
        r.mensagem = QString::fromUtf8(m.invalido);
        return r;
    }
    const double valor = os::roundHalfAway(digitado, 3);
    if (m.maior) {
        if (valor > padrao) {
            r.mensagem = QString::fromUtf8(m.maior);
            return r;
        }
        if (valor > 0)
            r.valor = valor;
        return r;
    }
    if (!(valor > 0)) {
        r.mensagem = QString::fromUtf8(m.invalido);
        return r;
    }
    r.valor = valor;
    return r;
}
