/*
 * Computes commission amounts for two flows: a commitment, where row commissions add up in a
 * supplier total that bears income tax once, and a payment spread over internal control documents.
 * Apart from the history writer, which reads the current user and screen from globals, the
 * functions work only on their arguments. Row commissions stay unrounded; rounding waits for
 * supplier amounts, balances and payments.
 */
#include "commercial/regras_comissao.h"

#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/sistema.h"
#include "platform/os/numbers.h"

std::optional<PeriodoEmpenho> CalcularPeriodoEmpenho(const QDate& inicial, const QDate& final, int diaVencimento)
{
    if (!inicial.isValid() || !final.isValid() || diaVencimento < 1)
        return std::nullopt;
    PeriodoEmpenho p;
    p.numeroTitulo = final.month() * 10000 + final.year();
    p.emissao = final;
    // Starting from day 1 keeps the month step independent of the initial day. For 15/01/2024 to
    // 31/01/2024 with due day 31, the title falls due on 29/02/2024 and dias is 29.
    const QDate mesVencimento = QDate(inicial.year(), inicial.month(), 1).addMonths(1);
    p.vencimento = QDate(mesVencimento.year(), mesVencimento.month(), qMin(diaVencimento, mesVencimento.daysInMonth()));
    p.dias = static_cast<int>(p.emissao.daysTo(p.vencimento));
    p.nomeMes = ObterNomeMesExtenso(final.month());
    p.referencia = PrefixoReferenciaEmpenho + p.nomeMes;
    return p;
}

double ComissaoLinhaEmpenho(double valor, double comissaoReal, double percDescontoIc, double comissaoArmazenada)
{
    if (percDescontoIc > 0)
        return comissaoReal / 100.0 * (valor - valor * percDescontoIc / 100.0);
    return comissaoArmazenada;
}

double RetencaoIrpfEmpenho(double totalNotas, double percentualIrpf, double valorMinimoIrpf)
{
    const double retencao = percentualIrpf / 100.0 * totalNotas;
    // The comparison is strict: a withholding equal to the minimum is dropped. At 1.5 % with a
    // minimum of 10, 1000 withholds 15 and 600 (9) withholds nothing.
    return valorMinimoIrpf < retencao ? retencao : 0.0;
}

void TotaisFornecedorEmpenho::somar(const QString& documento, double comissao)
{
    if (documento == QLatin1String("NF"))
        notas += comissao;
    else
        outros += comissao;
}

double TotaisFornecedorEmpenho::valor(double percentualIrpf, double valorMinimoIrpf) const
{
    // The minimum is tested against the accumulated total, so every row must have gone through
    // somar first.
    return os::roundHalfAway(notas - RetencaoIrpfEmpenho(notas, percentualIrpf, valorMinimoIrpf) + outros, 2);
}

bool LiquidacaoIntegral(double liquidado, double valorTitulo)
{
    return os::roundHalfAway(liquidado, 3) >= os::roundHalfAway(valorTitulo, 3);
}

double ComissaoControleInterno(const QList<ItemComissaoControle>& itens, double valorDesconto, double totalProduto)
{
    double comissao = 0;
    for (const ItemComissaoControle& i : itens) {
        double base = i.total;
        // The discount is spread in proportion: with 20 off a product total of 200, an item of 60
        // has base 54.
        if (valorDesconto > 0)
            base = totalProduto != 0 ? i.total - i.total * (valorDesconto / totalProduto) : 0.0;
        if (i.percentual > 0 && base > 0)
            comissao += i.percentual / 100.0 * base;
    }
    return comissao;
}

double LinhaPagamentoComissao::saldo() const
{
    return os::roundHalfAway(comissao - pago, 2);
}

DistribuicaoComissao DistribuirPagamentoComissao(const QList<LinhaPagamentoComissao>& linhas, double valor)
{
    DistribuicaoComissao d;
    d.linhas.resize(linhas.size());
    double restante = os::roundHalfAway(valor, 2);
    // Balances 30 and 50 with an amount of 60 receive 30 and 30; only the first is credited. Rows
    // skipped or never reached keep value 0 and stay uncredited.
    for (qsizetype i = 0; i < linhas.size() && restante > 0; ++i) {
        const LinhaPagamentoComissao& l = linhas[i];
        if (!l.marcada)
            continue;
        double pagamento = 0;
        if (l.saldo() > 0)
            pagamento = restante <= l.saldo() ? restante : l.saldo();
        d.linhas[i].valor = pagamento;
        d.linhas[i].creditado = os::roundHalfAway(l.pago + pagamento, 2) >= os::roundHalfAway(l.comissao, 2);
        restante = os::roundHalfAway(restante - pagamento, 2);
    }
    d.sobra = restante;
    return d;
}

void GravarHistoricosComissao(const QList<HistoricoComissao>& historicos)
{
    for (const HistoricoComissao& h : historicos)
        GravarLogSistema(UsuarioAtual, TelaAtual, h.referencia, h.status, h.observacao);
}
