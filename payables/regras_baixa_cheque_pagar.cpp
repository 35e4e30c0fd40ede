/*
 * Decides whether a settlement by cheque may go ahead and works out which cheque pays how much of
 * which title. The check comes first and answers a message with the field to focus; the planner
 * then walks cheques and titles side by side. Amounts are rounded to cents after each step, so
 * comparisons do not trip over binary fractions. Nothing is kept between calls: when the planner
 * lacks a choice it stops with a request, and the caller runs it again from the start with a
 * longer list of choices.
 */
#include "payables/regras_baixa_cheque_pagar.h"

#include "platform/os/numbers.h"

#include <algorithm>

namespace {

QString dinheiro(double v)
{
    return os::formatNumber(os::roundMoney(v), 2, true);
}

// What one pass books on a title. The interest is already inside valor, while the discount stands
// beside it.
struct Valores {
    double valor = 0;
    double juro = 0;
    double desconto = 0;
};

} // namespace

// Answers the first check that fails; an empty erro means all passed. The account is tested for
// customers' cheques only.
ConferenciaChequesPagar ConferirBaixaChequesPagar(TipoChequePagar tipo, int quantidadeCheques, bool contaExiste,
                                                  bool dataValida, double saldo, double totalCheques,
                                                  double desconto)
{
    saldo = os::roundMoney(saldo);
    totalCheques = os::roundMoney(totalCheques);
    desconto = os::roundMoney(desconto);
    if (quantidadeCheques <= 0)
        return {QStringLiteral("Não existem cheques lançados para baixar os títulos do fornecedor. Verifique..."),
                QStringLiteral("DBGrid1")};
    if (tipo == TipoChequePagar::Emitido) {
        if (!dataValida)
            return {QStringLiteral("Data da Baixa Inválida. Verifique..."), QStringLiteral("edtdata_baixa")};
    } else {
        if (!contaExiste)
            return {QStringLiteral("Conta Corrente / Caixa não Informado ou Inexistente. Verifique..."),
                    QStringLiteral("edtconta")};
        if (!dataValida)
            return {QStringLiteral("Data da Baixa não Informada ou Inválida. Verifique..."),
                    QStringLiteral("edtdata_baixa")};
    }
    if (desconto > 0 && totalCheques >= saldo)
        // Cheques that reach the balance leave nothing a discount could lower.
        return {QStringLiteral("Impossível Lançar Juros e Desconto na Baixa dos Títulos com Cheques.\r"
                               "Total dos Títulos     ==> %1\rTotal dos Cheques ==> %2\r"
                               "Total dos Juros      ==> %3\rTotal do Desconto ==> %4")
                    .arg(dinheiro(saldo).rightJustified(10), dinheiro(totalCheques).rightJustified(10),
                         dinheiro(totalCheques - saldo).rightJustified(12), dinheiro(desconto).rightJustified(12)),
                QStringLiteral("edtdesconto")};
    // With a balance of 100 and cheques of 90, a discount of 10 passes and 10.01 is refused, the
    // message naming 10.00 as the limit.
    if (totalCheques < saldo && os::roundMoney(totalCheques + desconto) > saldo)
        return {QStringLiteral("O Valor do Desconto não pode ser maior que R$ %1")
                    .arg(dinheiro(saldo - totalCheques).rightJustified(5)),
                QStringLiteral("edtdesconto")};
    return {};
}

// Here r is what is left of the cheque, d the discount left, e the excess left and atual the first
// open title. Titles of 100 and 50 with a company cheque of 120 give 100 on the first and 20 on
// the second, which stays open with 30.
PlanoChequesPagar PlanejarChequesPagar(TipoChequePagar tipo, const QList<TituloChequePagar>& titulos,
                                       const QList<double>& cheques, double saldoBase, double desconto,
                                       const QList<EscolhaExcedentePagar>& escolhas)
{
    PlanoChequesPagar plano;
    const int n = static_cast<int>(titulos.size());
    if (n == 0)
        return plano;
    QList<double> saldos;
    // A negative balance counts as zero, so that title is passed over without an item.
    for (const TituloChequePagar& t : titulos)
        saldos << std::max(0.0, os::roundMoney(t.saldo));
    double total = 0;
    for (double c : cheques)
        total = os::roundMoney(total + c);
    double d = std::max(0.0, os::roundMoney(desconto));
    double t = os::roundMoney(saldoBase); // the balance not yet paid
    // Customers' cheques: the excess of all of them, once for the run.
    double e = tipo == TipoChequePagar::Recebido ? std::max(0.0, os::roundMoney(total - saldoBase)) : 0.0;
    int atual = 0;
    int ultimo = -1;
    int proximaEscolha = 0;
    for (int c = 0; c < cheques.size(); ++c) {
        const double valorCheque = os::roundMoney(cheques[c]);
        double r = valorCheque;
        if (tipo == TipoChequePagar::Emitido) {
            // Interest is taken off t as well, so t can fall below zero: 150 less a cheque of 170
            // is -20. Without the floor, the next cheque's excess would come out 20 too high.
            t = std::max(0.0, t);
            e = valorCheque > t ? os::roundMoney(valorCheque - t) : 0.0;
        }
        // Each pass either closes a title or spends the cheque; the bound
        // only guards against a fault in that reasoning.
        for (int passo = 0; r > 0 && passo < 4 * (n + 2); ++passo) {
            int i = atual;
            if (atual >= n) {
                if (ultimo < 0)
                    break;
                // Every title is paid: what is left of the cheque is an
                // excess on the title paid last.
                i = ultimo;
                d = 0;
                // The title has no balance left, so the whole remainder must count as excess: with
                // 40 left, s is 0 and e becomes 40, which leads to the choice below.
                e = std::max(e, r);
            }
            const double s = saldos[i];
            Valores v;
            bool excedente = false;
            // The cheque fits in the title. With a discount of 10 on a balance of 100, a cheque of
            // 95 pays 90 and keeps 5 for the next title, while one of 60 leaves 30 open.
            if (s >= r) {
                if (d > 0) {
                    if (s < d)
                        v = {0, 0, s};
                    else if (s < os::roundMoney(r + d))
                        v = {s + e - d, e, d};
                    else
                        v = {r + e, e, d};
                } else if (tipo == TipoChequePagar::Emitido && e > 0) {
                    v = {s + e, e, 0};
                } else {
                    v = {r, 0, 0};
                }
            } else if (s < d) {
                // The discount alone closes the title: balance 5 and discount 8 leave 3 of
                // discount, with the cheque untouched.
                v = {0, 0, s};
            } else if (e > 0) {
                excedente = true;
            } else {
                v = {s - d, 0, d};
            }
            if (excedente) {
                // Choices are used in the order the excesses are met. When they run out, the parts
                // gathered so far are incomplete, so the caller must look at pedido before using
                // them.
                if (proximaEscolha >= escolhas.size()) {
                    plano.pedido = ExcedenteChequePagar{c, i, OpcaoValorMaior::Nenhuma, e, 0};
                    return plano;
                }
                const EscolhaExcedentePagar& escolha = escolhas[proximaEscolha++];
                if (escolha.opcao == OpcaoValorMaior::Juros) {
                    // Interest goes into the item: balance 100 and excess 20 book 120, of which 20
                    // is interest.
                    v = {s + e - d, e, d};
                } else {
                    // Change or advance: the excess leaves the item, which
                    // pays the balance only.
                    const OpcaoValorMaior opcao =
                        escolha.opcao == OpcaoValorMaior::Troco ? OpcaoValorMaior::Troco : OpcaoValorMaior::Adiantamento;
                    plano.excedentes << ExcedenteChequePagar{c, i, opcao, e,
                                                             opcao == OpcaoValorMaior::Troco ? escolha.contaTroco : 0};
                    v = {s - d, 0, d};
                    // The excess leaves the cheque here, and e is cleared so that it is not booked
                    // a second time on the next title.
                    r = os::roundMoney(r - e);
                    e = 0;
                }
            }
            v.valor = os::roundMoney(v.valor);
            v.juro = os::roundMoney(v.juro);
            v.desconto = os::roundMoney(v.desconto);
            // A pass that books nothing adds no item, yet the steps below still move past an empty
            // title.
            if (v.valor != 0 || v.juro != 0 || v.desconto != 0)
                plano.partes << ParteChequePagar{c, i, v.valor, v.juro, v.desconto};
            ultimo = i;
            saldos[i] = std::max(0.0, os::roundMoney(s - v.valor - v.desconto));
            r = os::roundMoney(r - v.valor);
            t = os::roundMoney(t - v.valor);
            d = std::max(0.0, os::roundMoney(d - v.desconto));
            e = std::max(0.0, os::roundMoney(e - v.juro));
            // When an excess reuses the last title paid, atual is already past the end and must
            // not move again.
            if (saldos[i] <= 0 && i == atual)
                ++atual;
        }
    }
    return plano;
}
