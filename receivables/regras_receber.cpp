/*
 * Computes what happens to a receivable title when payment lines are proposed, checked, applied,
 * changed or removed, and which account entries and commissions follow. A line is proposed from
 * the current interest, checked, then applied to a copy of the title, while separate functions
 * list the entries to post or reverse. Lump-sum receipts are first divided among titles and each
 * part is then applied on its own. Results come back as values, so the caller has to store them.
 * Amounts are rounded at each step, and saldo is kept at zero or above while saldoLiquido may go
 * negative. The last functions build search conditions, sort orders and log texts.
 */
#include "receivables/regras_receber.h"

#include "platform/os/numbers.h"
#include "services/funcoes_negocio.h"

#include <algorithm>
#include <functional>

namespace {

// These are references to the shared constants, so the comparisons below use the same texts as the
// rest of the program.
const QString& TipoLiquidacao = TipoComissaoLiquidacao;
const QString& TipoLiquidacaoIntegral = TipoComissaoLiquidacaoIntegral;
const QString& TipoLiquidacaoPrimeira = TipoComissaoPrimeiraParcela;
const QString& TipoFatura = TipoComissaoFatura;
const QString& StatusCreditado = StatusComissaoCreditado;
const QString StatusEmpenhado = QStringLiteral("Empenhado");

// The first-instalment type is left out because it credits the invoice commission instead of
// earning one on each line.
bool comissaoNaLiquidacao(const QString& tipo) { return tipo == TipoLiquidacao || tipo == TipoLiquidacaoIntegral; }

QString historicoCobranca(const Titulo& t)
{
    return QStringLiteral("Cobrança %1 Parc. %2").arg(t.referencia).arg(t.seq);
}

QString historicoEstorno(const Titulo& t) { return QStringLiteral("Estorno %1 Parc. %2").arg(t.referencia).arg(t.seq); }

bool mesmosCentavos(double a, double b) { return os::roundMoney(a) == os::roundMoney(b); }

QDate lerDataFiltro(const QString& texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate();
}

// Without a valid first date no condition is added, even when the last date is filled in.
void condicaoDatas(FiltroPesquisaEstruturado& f, const QString& coluna, const QString& inicial, const QString& final_)
{
    const QDate a = lerDataFiltro(inicial);
    if (!a.isValid())
        return;
    // Only the first date: that day.
    const QDate b = lerDataFiltro(final_);
    AcrescentarPeriodoPesquisa(f, coluna, a, b.isValid() ? b : a);
}

} // namespace

QString FormatarValorReceber(double valor) { return os::formatNumber(valor, 2); }

// An open title counts its days up to today, a settled one up to its payment. Any balance other
// than zero takes the open path, so a negative balance is carried through but earns no interest.
JurosTitulo CalcularJurosAtual(const Titulo& t, const QDate& hoje, int graceDias, bool pagoMostraJurosRecebidos)
{
    JurosTitulo r;
    if (t.saldo != 0) {
        QDate referencia = t.vencimento;
        // A payment on or after the due date restarts the count, so days already covered by that
        // payment are not charged again. An earlier payment leaves the due date as the start.
        if (t.dataRecebimento.isValid() && t.dataRecebimento >= t.vencimento)
            referencia = t.dataRecebimento;
        r.diasAtraso = referencia.isValid() ? static_cast<int>(referencia.daysTo(hoje)) : 0;
        // Grace only decides whether interest is due; it is not taken off the days. With 5 grace
        // days, 5 days late costs nothing and 6 days late is charged for all 6. A grace of 0 turns
        // interest off altogether.
        if (graceDias > 0 && r.diasAtraso > graceDias && t.saldo > 0)
            r.juros = JurosAtraso(t.taxaJurosMensal, t.saldo, r.diasAtraso);
        r.saldoAtual = os::roundMoney(t.saldo + r.juros);
    } else {
        r.diasAtraso = t.dataRecebimento.isValid() && t.vencimento.isValid()
                           ? static_cast<int>(t.vencimento.daysTo(t.dataRecebimento))
                           : 0;
        r.juros = pagoMostraJurosRecebidos ? t.jurosRecebido : 0;
        r.saldoAtual = 0;
    }
    return r;
}

bool PerguntaDebitoJuros(double jurosAtual, const LinhaPagamento& linha)
{
    // Interest that is either paid or forgiven by discount counts as dealt with: for 10.00 due,
    // 4.00 of interest plus 6.00 of discount raises no question.
    return jurosAtual > 0 && os::roundMoney(linha.juros + linha.desconto) < os::roundMoney(jurosAtual);
}

// Only the interest the line pays is taken off. The discount matters for whether
// PerguntaDebitoJuros asks, not for the amount given here.
double DebitoJuros(double jurosAtual, const LinhaPagamento& linha) { return os::roundMoney(jurosAtual - linha.juros); }

QString TextoPerguntaDebitoJuros(double debito)
{
    return QStringLiteral("Existe um Débito de Juros no Valor de %1 reais. Desejas cobrar os Juros do Cliente ?")
        .arg(FormatarValorReceber(debito));
}

// valorRecebido holds the full amounts paid, interest included, so this can reach zero while a
// balance remains; that balance then counts as pending interest. Example: 100 plus 5 of expense,
// less 60 received and 10 of discount, leaves 35.
double PrincipalAberto(const Titulo& t)
{
    return std::max(0.0, os::roundMoney(t.valor + t.valorDespesa - t.valorRecebido - t.descontoConcedido));
}

// Applies a new line, or the change to an existing one when `anterior` is given. Working with
// differences means an edit from 60 to 70 moves the title by 10 only. The balance is derived from
// the title as it was before this call, so applying the same line twice would count it twice.
Titulo AplicarLinhaTitulo(const Titulo& t, const LinhaPagamento& linha, const LinhaPagamento* anterior,
                          TratamentoJuros tratamento, double jurosAtual)
{
    const double dV = linha.valor - (anterior ? anterior->valor : 0.0);
    const double dD = linha.desconto - (anterior ? anterior->desconto : 0.0);
    const double dJ = linha.juros - (anterior ? anterior->juros : 0.0);
    // Charging the interest adds it to the starting balance. For a balance of 100 with 5 of
    // interest, a line of 60 leaves 45 when charged and 40 when not.
    const double inicio = tratamento == TratamentoJuros::CobrarNoSaldo ? t.saldo + jurosAtual : t.saldoLiquido;
    Titulo n = t;
    // dJ does not enter here because the interest is already part of the line's value.
    n.saldoLiquido = os::roundMoney(inicio - dV - dD);
    n.saldo = std::max(0.0, n.saldoLiquido);
    n.jurosRecebido = os::roundMoney(t.jurosRecebido + dJ);
    n.descontoConcedido = os::roundMoney(t.descontoConcedido + dD);
    n.valorRecebido = os::roundMoney(t.valorRecebido + dV);
    // This must follow the updates of received and discount, since PrincipalAberto reads them from
    // n. In the charged example above, 45 of balance less 40 of principal leaves 5 pending.
    n.jurosPendentes = os::roundMoney(n.saldo - PrincipalAberto(n));
    n.dataRecebimento = linha.data;
    n.conta = linha.conta;
    return n;
}

// Undoes what AplicarLinhaTitulo did. `restantes` must hold the lines left after the removal, in
// payment order, because the last one gives the title its receipt date.
Titulo RemoverLinhaTitulo(const Titulo& t, const LinhaPagamento& removida, const QList<LinhaPagamento>& restantes)
{
    Titulo n = t;
    // The interest the line added to the balance goes with it.
    n.saldoLiquido = os::roundMoney(t.saldoLiquido + removida.valor + removida.desconto - removida.jurosCobrados);
    n.saldo = std::max(0.0, n.saldoLiquido);
    if (removida.juros > 0)
        n.jurosRecebido = os::roundMoney(n.jurosRecebido - removida.juros);
    if (removida.desconto > 0)
        n.descontoConcedido = os::roundMoney(n.descontoConcedido - removida.desconto);
    if (n.valorRecebido > 0)
        n.valorRecebido = os::roundMoney(n.valorRecebido - removida.valor);
    // With no payment left the balance is set straight from value and expense, which drops any
    // interest or rounding left over from earlier lines.
    if (restantes.isEmpty()) {
        n.dataRecebimento = QDate();
        n.saldo = n.saldoLiquido = os::roundMoney(t.valor + t.valorDespesa);
    } else {
        n.dataRecebimento = restantes.last().data;
    }
    // Computed after the branch because the balance may just have been reset.
    n.jurosPendentes = os::roundMoney(n.saldo - PrincipalAberto(n));
    return n;
}

// Proposes settling the whole title on `data`: the value already contains the interest, which is
// also given separately. A settled title yields a value of 0.
LinhaPagamento ProporLinha(const Titulo& t, const QDate& data, int graceDias)
{
    const JurosTitulo j = CalcularJurosAtual(t, data, graceDias, false);
    LinhaPagamento l;
    l.data = data;
    l.valor = j.saldoAtual;
    l.juros = j.juros;
    return l;
}

// Unlike ProporLinha, this has no grace days and counts from the due date even when a later
// payment exists.
LinhaPagamento ProporLinhaDataDigitada(const Titulo& t, const QDate& data)
{
    LinhaPagamento l;
    l.data = data;
    if (t.vencimento.isValid() && data >= t.vencimento)
        l.juros = JurosAtraso(t.taxaJurosMensal, t.saldo, t.vencimento.daysTo(data));
    l.valor = os::roundMoney(l.juros + t.saldo);
    return l;
}

// Whatever a typed value exceeds the open principal by is taken as interest. For a new line the
// limit is the balance; for an edited one it is rebuilt as if that line did not exist.
double JurosDoValorDigitado(const Titulo& t, double valor, const LinhaPagamento* anterior)
{
    if (!anterior)
        return valor > t.saldo ? os::roundMoney(valor - t.saldo) : 0.0;
    // Interest paid by the other lines is added back, since it sits inside valorRecebido without
    // reducing the principal. Title of 100, another line of 35 with 5 of interest, edited line of
    // 70: the principal is 100 - (35 - 5) = 70, so typing 72 gives 2 of interest.
    const double principal =
        t.valorDespesa + t.valor
        - (t.valorRecebido - anterior->valor + t.descontoConcedido - (t.jurosRecebido - anterior->juros));
    return valor > principal ? os::roundMoney(valor - principal) : 0.0;
}

namespace {

// Shared by the manual and the retorno calculation, which differ only in the base. The base comes
// as a function so that it is worked out only when a settlement commission is really due.
ComissaoLinha comissaoLinha(const Titulo& t, bool geraComissao, const std::function<double()>& base)
{
    ComissaoLinha c;
    if (t.comissaoReal > 0 && comissaoNaLiquidacao(t.tipoComissao) && geraComissao) {
        c.base = base();
        // A rate of 2.5 on a base of 200 gives 5.000; commissions keep three decimals where title
        // amounts keep two.
        c.valor = os::roundHalfAway(t.comissaoReal / 100 * c.base, 3);
        c.status = StatusCreditado;
    } else if (t.comissaoReal > 0 && t.tipoComissao == TipoLiquidacaoPrimeira && t.valorComissaoFatura > 0) {
        // No amount is computed here; the flag only says that the commission already held in
        // valorComissaoFatura is to be credited. geraComissao has no say in this case.
        c.creditaFatura = true;
    }
    return c;
}

} // namespace

ComissaoLinha CalcularComissaoLiquidacao(const Titulo& t, double valorLinha, double jurosLinha, bool geraComissao,
                                         double baseCreditada)
{
    return comissaoLinha(t, geraComissao, [&] {
        return BaseComissaoLiquidacao(valorLinha, jurosLinha, t.baseComissaoLiquidacao, baseCreditada);
    });
}

// There is no payment-method switch on this path, so a settlement type with a rate above zero
// earns its commission here.
ComissaoLinha CalcularComissaoRetorno(const Titulo& t, double valorLinha, double jurosNoValor)
{
    // The title had no payment before: nothing of its base was credited yet.
    return comissaoLinha(t, true, [&] {
        return BaseComissaoLiquidacao(valorLinha, jurosNoValor, t.baseComissaoLiquidacao, 0);
    });
}

// Lists the account entries a line causes. A line settled by a received cheque, or by a form that
// is not financeiro, posts nothing.
QList<LancamentoReceber> LancamentosLinha(const Titulo& t, const LinhaPagamento& linha, const FormaPagamentoInfo& forma,
                                          const ContaInfo& conta, bool informaTarifa)
{
    QList<LancamentoReceber> r;
    if (!forma.financeiro() || linha.chequeRecebido > 0)
        return r;
    const QString historico = historicoCobranca(t);
    // On an advance account the receipt uses up money already held, so it is posted as an expense,
    // without payment form and without fee.
    if (conta.adiantamento()) {
        if (linha.valor > 0)
            r.append({linha.conta, QStringLiteral("despesa"), os::roundMoney(linha.valor), 0, historico, linha.data});
        return r;
    }
    if (linha.valor > 0)
        r.append({linha.conta, QStringLiteral("receita"), os::roundMoney(linha.valor), linha.formaPagamento, historico,
                  linha.data});
    // The fee is a separate expense: 100.00 with a fee of 2.50 gives two entries, and the account
    // gains 97.50.
    if (informaTarifa && linha.tarifa > 0)
        r.append({linha.conta, QStringLiteral("despesa"), os::roundMoney(linha.tarifa), 0,
                  QStringLiteral("Tarifa Bancaria Referente: ") + historico, linha.data});
    return r;
}

// Mirrors LancamentosLinha with reversing entries. It does not look at chequeRecebido; refusing
// changes to cheque lines is the job of RecusaLinhaBloqueada.
QList<LancamentoReceber> EstornosLinha(const Titulo& t, const LinhaPagamento& linha, const FormaPagamentoInfo& forma,
                                       const ContaInfo& conta, const QDate& dataEstorno)
{
    QList<LancamentoReceber> r;
    if (!forma.financeiro())
        return r;
    // Without a valid reversal date the entries fall on the line's own date.
    const QDate data = dataEstorno.isValid() ? dataEstorno : linha.data;
    const QString historico = historicoEstorno(t);
    if (conta.adiantamento()) {
        if (linha.valor > 0)
            r.append({linha.conta, QStringLiteral("estorno despesa"), os::roundMoney(linha.valor), 0, historico,
                      data});
        return r;
    }
    if (linha.valor > 0)
        r.append({linha.conta, QStringLiteral("estorno receita"), os::roundMoney(linha.valor), linha.formaPagamento,
                  historico, data});
    // A stored fee was posted: fees are stored only while the company informs them.
    if (linha.tarifa > 0)
        r.append({linha.conta, QStringLiteral("estorno despesa"), os::roundMoney(linha.tarifa), 0,
                  QStringLiteral("Estorno Tarifa Bancaria Referente: ") + historicoCobranca(t), data});
    return r;
}

// Compares the stored line `s` with the new line `n` and returns the question to ask and the
// entries to post. The first matching case wins, so a change of both value and date is handled as
// a value change. When no case matches, there is neither question nor entry.
DecisaoAlteracaoLinha DecidirAlteracaoLinha(const Titulo& t, const LinhaPagamento& s, const FormaPagamentoInfo& formaS,
                                            const ContaInfo& contaS, const LinhaPagamento& n,
                                            const FormaPagamentoInfo& formaN, const ContaInfo& contaN,
                                            bool informaTarifa)
{
    DecisaoAlteracaoLinha d;
    const QString vs = FormatarValorReceber(s.valor);
    const QString vn = FormatarValorReceber(n.valor);
    if (formaS.financeiro() && !formaN.financeiro()) {
        d.regra = RegraAlteracaoLinha::FinanceiroParaContabil;
        d.pergunta = QStringLiteral("Alterando a Forma de Pagamento do Título do Cliente de Financeiro para Contábil, "
                                    "o sistema irá estornar\rna conta corrente %1 no valor de %2 reais.\r"
                                    "Desejas realmente alterar a Forma de Pagamento de %3 para %4 ?")
                         .arg(contaS.descricao, vs, formaS.descricao, formaN.descricao);
        // The correction is booked on the new line's date.
        d.lancamentos = EstornosLinha(t, s, formaS, contaS, n.data);
    } else if (!formaS.financeiro() && formaN.financeiro()) {
        d.regra = RegraAlteracaoLinha::ContabilParaFinanceiro;
        d.pergunta = QStringLiteral("Alterando a Forma de Pagamento do Título do Cliente de Contábil para Financeiro, "
                                    "o sistema irá debitar\rna conta corrente %1 no valor de %2 reais.\r"
                                    "Desejas realmente alterar a Forma de Pagamento de %3 para %4 ?")
                         .arg(contaN.descricao, vn, formaS.descricao, formaN.descricao);
        // Nothing is reversed because the old form had posted nothing to an account.
        d.lancamentos = LancamentosLinha(t, n, formaN, contaN, informaTarifa);
    } else if (formaN.financeiro() && (s.conta != n.conta || !mesmosCentavos(s.valor, n.valor))) {
        d.regra = RegraAlteracaoLinha::ContaOuValor;
        if (s.conta == n.conta)
            d.pergunta = QStringLiteral("Alterando o Valor do Título do Cliente, o sistema irá estornar\rna conta corrente "
                                        "%1 no valor de %2 reais\re debitar na conta corrente %3 no valor de %4\r"
                                        "Desejas realmente alterar o valor do Título de %2 para %4 ?")
                             .arg(contaS.descricao, vs, contaN.descricao, vn);
        else
            d.pergunta = QStringLiteral("Alterando a Conta Corrente no Título do Cliente, o sistema irá estornar\rna "
                                        "conta corrente %1 no valor de %2 reais\re debitar na conta corrente %3 no "
                                        "valor de %4\rDesejas realmente alterar a Conta Corrente de %1 para %3 ?")
                             .arg(contaS.descricao, vs, contaN.descricao, vn);
        // A value changed from 100 to 120 is reversed in full and posted again, rather than
        // posting the difference of 20. Both entries carry the new line's date.
        d.lancamentos = EstornosLinha(t, s, formaS, contaS, n.data) + LancamentosLinha(t, n, formaN, contaN, informaTarifa);
    } else if (formaN.financeiro() && s.data != n.data) {
        d.regra = RegraAlteracaoLinha::Data;
        // Account and value are known to be equal at this point, so vn serves for both the
        // reversed and the new amount.
        d.pergunta = QStringLiteral("Alterando a Data de Baixa do Título do Cliente, o sistema irá estornar\rna conta "
                                    "corrente %1 no valor de %2 reais\re debitar na conta corrente %3 no valor de %2\r"
                                    "Desejas realmente alterar a data de baixa do Título de %4 para %5 ?")
                         .arg(contaS.descricao, vn, contaN.descricao, s.data.toString(QStringLiteral("dd/MM/yyyy")),
                              n.data.toString(QStringLiteral("dd/MM/yyyy")));
        // No reversal date is passed here, whereas the cases above hand over the new line's date.
        d.lancamentos = EstornosLinha(t, s, formaS, contaS) + LancamentosLinha(t, n, formaN, contaN, informaTarifa);
    } else if (formaN.financeiro() && !mesmosCentavos(s.tarifa, n.tarifa) && !contaN.adiantamento()) {
        // Only the fee changed: the old fee goes back, the new one is posted.
        d.regra = RegraAlteracaoLinha::Tarifa;
        // The receipt itself stays untouched and no question is set. A fee going from 2.00 to 3.00
        // gives a reversal of 2.00 and an expense of 3.00.
        if (s.tarifa > 0)
            d.lancamentos.append({s.conta, QStringLiteral("estorno despesa"), os::roundMoney(s.tarifa), 0,
                                  QStringLiteral("Estorno Tarifa Bancaria Referente: ") + historicoCobranca(t), s.data});
        if (informaTarifa && n.tarifa > 0)
            d.lancamentos.append({n.conta, QStringLiteral("despesa"), os::roundMoney(n.tarifa), 0,
                                  QStringLiteral("Tarifa Bancaria Referente: ") + historicoCobranca(t), n.data});
    }
    return d;
}

const QString MensagemContaLinha = QStringLiteral("Conta não Informado ou Inexistente. Verifique...");
const QString MensagemFormaLinha = QStringLiteral("Forma de Pagamento não Informado ou Inexistente. Verifique...");

// Checks a line before it is stored. Date errors return at once, but after that a question and an
// error can both be set, so the caller has to look at the error first.
ConferenciaLinha ConferirLinha(const Titulo& t, const LinhaPagamento& linha, const QDate& hoje,
                               bool verificaDataEmissao, bool contaExiste, bool formaExiste)
{
    ConferenciaLinha c;
    if (!linha.data.isValid())
        c.erro = QStringLiteral("Data do Título não Informado. Verifique...");
    else if (linha.data > hoje)
        c.erro = QStringLiteral("A data de Recebimento não pode ser Maior que a data Atual. Verifique.");
    else if (verificaDataEmissao && t.emissao.isValid() && t.emissao > linha.data)
        c.erro = QStringLiteral("A data de Recebimento não pode ser Menor que a data de Emissão. Verifique.");
    if (!c.erro.isEmpty())
        return c;
    // Day 30 already asks, day 29 does not.
    if (linha.data.daysTo(hoje) >= 30)
        c.pergunta = QStringLiteral("A data de Recebimento esta igual ou maior de 30 dias.\r"
                                    "Desejas realmente baixar o titulo com esta data?");
    // A discount alone is enough: a line may settle a title without any money.
    if (linha.valor <= 0 && linha.desconto <= 0)
        c.erro = QStringLiteral("Valor do Título não Informado. Verifique...");
    else if (!contaExiste)
        c.erro = MensagemContaLinha;
    else if (!formaExiste)
        c.erro = MensagemFormaLinha;
    return c;
}

// Returns the reason a stored line may not be changed or removed, or an empty text when it may.
// The cheque is tested first, so its message wins when the commission is committed as well.
QString RecusaLinhaBloqueada(const Titulo& t, const LinhaPagamento& linha, bool alterar, const QString& dadosCheque)
{
    const QString acao = alterar ? QStringLiteral("alterar") : QStringLiteral("excluir");
    if (linha.chequeRecebido > 0)
        return QStringLiteral("O Título  %1  Parc.  %2  foi pago com Cheque. Impossível %3 o registro. Verifique...\r%4")
            .arg(t.numero)
            .arg(t.seq)
            .arg(acao, dadosCheque);
    // A committed commission blocks the removal too, whatever the company
    // switch: the representative's payable holds it.
    const QString& st = linha.statusComissao;
    const bool bloqueada = st == QStringLiteral("Liquidado") || st == QStringLiteral("Cancelado") || st == StatusEmpenhado;
    if (bloqueada)
        return QStringLiteral("O Título  %1  Parc.  %2 possuí Comissão do Representante e está em Situação de %3\r"
                              "Impossível %4 a Baixa do Título. Verifique...")
            .arg(t.numero)
            .arg(t.seq)
            .arg(st, acao);
    return {};
}

// Hands a lump sum to the titles in list order. saldoAtual already includes the interest, `a` is
// the money left and `d` the discount left. Money drives the loop, so a discount without money
// gives an empty result. Example: 140 with a discount of 10 over titles of 100 and 50 gives 90
// plus 10 to the first and 50 to the second.
QList<ParteDistribuida> DistribuirBaixa(const QList<TituloDistribuicao>& titulos, double valor, double desconto)
{
    QList<ParteDistribuida> r;
    double a = os::roundMoney(valor);
    double d = os::roundMoney(desconto);
    for (int i = 0; i < titulos.size(); ++i) {
        if (a <= 0)
            break;
        const double s = os::roundMoney(titulos[i].saldoAtual);
        const double j = os::roundMoney(titulos[i].jurosAtual);
        if (s <= 0)
            continue;
        ParteDistribuida p;
        p.indice = i;
        // The money left does not exceed this title's balance.
        if (s >= a) {
            if (d > 0) {
                if (s >= d) {
                    // Money and discount together more than cover the title, so it takes only what
                    // closes it. With a balance of 100, 95 of money and 10 of discount, it takes
                    // 90 plus 10 and leaves 5 for the next title.
                    if (s < os::roundMoney(a + d)) {
                        p.valor = s - d;
                        p.juros = j;
                        p.desconto = d;
                    } else {
                        p.valor = a;
                        p.desconto = d;
                    }
                } else {
                    // The discount alone covers the title, so no money is used and the rest of the
                    // discount moves on.
                    p.desconto = s;
                }
            } else {
                p.valor = a;
            }
        } else if (d < 0) {
            // A negative discount is a surcharge: with -5 and a balance of 100, the title takes
            // 105 and the extra 5 counts as interest.
            p.valor = s - d;
            p.juros = j - d;
        } else if (s >= d) {
            p.valor = s - d;
            p.juros = j;
            p.desconto = d;
        } else {
            p.desconto = s;
        }
        p.valor = os::roundMoney(p.valor);
        p.juros = os::roundMoney(p.juros);
        p.desconto = os::roundMoney(p.desconto);
        r.append(p);
        // Both remainders shrink by the rounded parts, so the parts cannot drift from the sum
        // handed in. The floor at 0 also ends a surcharge after the first title that takes a part.
        a = os::roundMoney(a - p.valor);
        d = std::max(0.0, os::roundMoney(d - p.desconto));
    }
    return r;
}

double JurosCobradosBulk(const ParteDistribuida& parte, double jurosAtual)
{
    // A partial payment that records no interest is still charged what is due, and a surcharge
    // raises the figure: 5 due with 0 paid gives 5, with 10 paid gives 10.
    return os::roundMoney(std::max(jurosAtual, parte.juros));
}

// Applies one part from DistribuirBaixa. saldoAtual and jurosAtual must be the figures that part
// was computed from.
Titulo AplicarLinhaBulk(const Titulo& t, const ParteDistribuida& parte, double saldoAtual, double jurosAtual,
                        const QDate& data, int conta)
{
    Titulo n = t;
    // saldoAtual already contains the current interest, so only the excess is added. With 105
    // including 5 of interest and a part of 110 including 10, the result is 105 + 5 - 110 = 0.
    const double jurosAlem = os::roundMoney(JurosCobradosBulk(parte, jurosAtual) - jurosAtual);
    n.saldoLiquido = os::roundMoney(saldoAtual + jurosAlem - parte.valor - parte.desconto);
    n.saldo = std::max(0.0, n.saldoLiquido);
    n.jurosRecebido = os::roundMoney(t.jurosRecebido + parte.juros);
    n.descontoConcedido = os::roundMoney(t.descontoConcedido + parte.desconto);
    n.valorRecebido = os::roundMoney(t.valorRecebido + parte.valor);
    n.dataRecebimento = data;
    n.conta = conta;
    // While the receipts do not exceed value plus expense, the pending interest is the current
    // interest. Beyond that the principal is paid, so the whole remaining balance is interest: a
    // title of 100 with 102 received and 3 open has 3 pending.
    if (n.saldo <= 0)
        n.jurosPendentes = 0;
    else if (os::roundMoney(n.valor + n.valorDespesa) >= n.valorRecebido)
        n.jurosPendentes = os::roundMoney(jurosAtual);
    else
        n.jurosPendentes = n.saldo;
    return n;
}

// A blank addition returns the current text as it is; otherwise the joined text is cut to 100
// characters, which drops the end of the new remark first.
QString AcrescentarObservacao(const QString& atual, const QString& nova)
{
    if (nova.trimmed().isEmpty())
        return atual;
    const QString r = atual.trimmed().isEmpty() ? nova : atual + QStringLiteral("   ") + nova;
    return r.left(100);
}

QString MensagemJurosEDescontoBaixa(const QString& meio, double saldo, double pago, double desconto)
{
    return QStringLiteral("Impossível Lançar Juros e Desconto na Baixa dos Títulos com %1\r"
                          "Total dos Títulos     ==> %2\rTotal a Pagar          ==> %3\r"
                          "Total dos Juros      ==> %4\rTotal do Desconto ==> %5")
        .arg(meio, FormatarValorReceber(saldo).rightJustified(10), FormatarValorReceber(pago).rightJustified(10),
             FormatarValorReceber(pago - saldo).rightJustified(12), FormatarValorReceber(desconto).rightJustified(12));
}

// Checks a cash receipt over several titles. The tests run in order and only the first hit is
// reported, together with the name of the field concerned. The change is filled in even when the
// receipt is refused, and is negative when less than the balance is covered.
ConferenciaDinheiro ConferirBaixaDinheiro(double saldo, double pago, double desconto, bool contaExiste,
                                          const QDate& data, const QDate& hoje)
{
    ConferenciaDinheiro c;
    saldo = os::roundMoney(saldo);
    pago = os::roundMoney(pago);
    desconto = os::roundMoney(desconto);
    // Paying 120 on a balance of 100 gives 20.
    c.troco = os::roundMoney(pago + desconto - saldo);
    if (!contaExiste) {
        c.erro = QStringLiteral("Conta Corrente / Caixa não Informado ou Inexistente. Verifique...");
        c.campo = QStringLiteral("edtconta");
    } else if (pago == 0) {
        c.erro = QStringLiteral("Valor Pago não informado. Preencha o campo para poder salvar o registro...");
        c.campo = QStringLiteral("edtvalor_pago");
    } else if (pago > saldo && desconto > 0) {
        c.erro = MensagemJurosEDescontoBaixa(QStringLiteral("Dinheiro"), saldo, pago, desconto);
        c.campo = QStringLiteral("edtdesconto");
    } else if (pago <= saldo && os::roundMoney(pago + desconto) > saldo) {
        // The discount may at most close the gap: with a balance of 100 and 80 paid, the limit is
        // 20.
        c.erro = QStringLiteral("O Valor do Desconto não pode ser maior que R$ %1")
                     .arg(FormatarValorReceber(saldo - pago).rightJustified(5));
        c.campo = QStringLiteral("edtdesconto");
    } else if (data.daysTo(hoje) > 30) {
        c.pergunta = QStringLiteral("A data de Recebimento esta igual ou menor de 30 dias.\r"
                                    "Desejas realmente baixar os titulos com esta data?");
    } else if (hoje.daysTo(data) >= 30) {
        c.pergunta = QStringLiteral("A data de Recebimento esta igual ou maior de 30 dias.\r"
                                    "Desejas realmente baixar os titulos com esta data?");
    }
    return c;
}

// Moves the title by the difference between the new and old expense, so 5 changed to 8 adds 3. An
// old amount of 0 adds an expense and a new amount of 0 removes one.
Titulo AplicarOcorrencia(const Titulo& t, double novo, double antigo)
{
    Titulo n = t;
    const double d = novo - antigo;
    n.valorDespesa = os::roundMoney(t.valorDespesa + d);
    n.saldoLiquido = os::roundMoney(t.saldoLiquido + d);
    // Taken from saldoLiquido so that an overpayment absorbs the expense first: -10 plus 3 is -7,
    // and the balance stays 0.
    n.saldo = std::max(0.0, n.saldoLiquido);
    return n;
}

// Adjusts an edited title and its commission items before they are stored. The order matters: the
// commission base and the balance are settled first because the invoice commission reads both.
ResultadoAlteracao RegrasAntesGravarAlteracao(const TituloAlterado& a, bool temLinhas, double somaDocumento,
                                              const QList<ItemComissaoAlteracao>& itens)
{
    ResultadoAlteracao r;
    r.titulo = a.titulo;
    Titulo& t = r.titulo;
    const bool valorMudou = !mesmosCentavos(t.valor, a.lastValor);
    // A base that was the old value follows the new one.
    if (valorMudou && os::roundHalfAway(t.baseComissaoLiquidacao, 3) == os::roundHalfAway(a.lastValor, 3))
        t.baseComissaoLiquidacao = os::roundHalfAway(t.valor, 3);
    // With payment lines or a renegotiation the balance has a history of its own and must not be
    // reset.
    if (!temLinhas && t.numeroRenegociacao <= 0 && !mesmosCentavos(t.valor + t.valorDespesa, t.saldo))
        t.saldo = t.saldoLiquido = os::roundMoney(t.valor + t.valorDespesa);
    const bool comissaoMudou = os::roundHalfAway(t.comissaoReal, 3) != os::roundHalfAway(a.lastComissao, 3)
                               || t.tipoComissao != a.lastTipoComissao || valorMudou;
    if (comissaoMudou) {
        if (t.tipoComissao == TipoFatura && t.comissaoReal > 0) {
            // The invoice type is credited at once, on this title's own base.
            t.valorComissaoFatura = os::roundHalfAway(t.comissaoReal / 100 * t.baseComissaoLiquidacao, 3);
            t.statusComissaoFatura = StatusCreditado;
        } else if (t.tipoComissao == TipoLiquidacaoPrimeira && t.comissaoReal > 0 && t.seq == 1) {
            // Only instalment 1 carries this commission, calculated on the whole document: 2% of
            // three instalments of 100 is 6.000. It stays uncredited while the instalment has a
            // balance.
            t.valorComissaoFatura = os::roundHalfAway(t.comissaoReal / 100 * somaDocumento, 3);
            t.statusComissaoFatura = t.saldo > 0 ? QString() : StatusCreditado;
        } else {
            t.valorComissaoFatura = 0;
            t.statusComissaoFatura.clear();
        }
    }
    // Items are checked on every call, even when the title's commission has not changed. The loop
    // works on copies, so the caller's list stays as it was.
    for (ItemComissaoAlteracao i : itens) {
        if (comissaoNaLiquidacao(t.tipoComissao)) {
            if (t.comissaoReal > 0 && i.geraComissao) {
                // A committed item keeps its status, but its value still follows the new rate.
                if (i.status != StatusEmpenhado)
                    i.status = StatusCreditado;
                i.valor = os::roundHalfAway(t.comissaoReal / 100 * i.base, 3);
            } else {
                i.status.clear();
                i.base = i.valor = 0;
            }
        } else if (t.tipoComissao == TipoFatura || t.tipoComissao == TipoLiquidacaoPrimeira) {
            // These types earn their commission on the invoice, so nothing may remain on the
            // payment lines. Types outside the known ones leave the item's values alone.
            i.status.clear();
            i.base = i.valor = 0;
        }
        // Only a committed item may carry a commitment date; one that lacks it is reported by item
        // number for the caller to deal with.
        if (i.status != StatusEmpenhado)
            i.dataEmpenho = QDate();
        else if (!i.dataEmpenho.isValid())
            r.semDataEmpenho.append(i.item);
        r.itens.append(i);
    }
    return r;
}

// Zero, blank or unreadable fields add no condition, so an empty form yields an empty filter.
FiltroPesquisaEstruturado CondicoesFiltroReceber(const FiltroReceber& f)
{
    FiltroPesquisaEstruturado r;
    if (f.cliente > 0)
        r.condicoes.append({QStringLiteral("R.CLIENTE"), QStringLiteral("="), f.cliente});
    condicaoDatas(r, QStringLiteral("R.EMISSAO"), f.emissaoInicial, f.emissaoFinal);
    condicaoDatas(r, QStringLiteral("R.VENCIMENTO"), f.vencimentoInicial, f.vencimentoFinal);
    if (f.numero > 0)
        r.condicoes.append({QStringLiteral("R.NUMERO"), QStringLiteral("="), f.numero});
    bool ok = false;
    const double valor = os::parseNumber(f.valorParcela, &ok);
    // Rounded to cents because the comparison is for equality.
    if (ok && valor != 0)
        r.condicoes.append({QStringLiteral("R.VALOR"), QStringLiteral("="), os::roundMoney(valor)});
    if (f.situacao > 0)
        r.condicoes.append({QStringLiteral("R.SITUACAO_TITULO"), QStringLiteral("="), f.situacao});
    return r;
}

// In the mixed orderings the part about open titles decides here, as the list is sorted by due
// date. The remaining columns give titles with the same due date a fixed order.
QString OrdemInicialReceber(const QString& tipoOrdenacao)
{
    const bool desc = tipoOrdenacao == QStringLiteral("Decrescente")
                      || tipoOrdenacao == QStringLiteral("Abertos Decrescente / Pagos Crescente");
    return desc ? QStringLiteral("ORDER BY R.VENCIMENTO DESC, R.DOCUMENTO, R.NUMERO, R.SERIE, R.SEQ")
                : QStringLiteral("ORDER BY R.VENCIMENTO, R.DOCUMENTO, R.NUMERO, R.SERIE, R.SEQ");
}

// Gives the ordering for a clicked column, or nothing when that column cannot be sorted. The
// column name is only compared with known names and does not itself go into the SQL text.
std::optional<QString> OrdemColunaReceber(const QString& coluna, const QString& tipoOrdenacao)
{
    const bool descDatas = tipoOrdenacao == QStringLiteral("Decrescente")
                           || tipoOrdenacao == QStringLiteral("Abertos Decrescente / Pagos Crescente");
    // The mixed orderings turn the receipt date the opposite way to the issue and due dates, which
    // is why there are two flags.
    const bool descPagamento = tipoOrdenacao == QStringLiteral("Decrescente")
                               || tipoOrdenacao == QStringLiteral("Abertos Crescente / Pagos Decrescente");
    const QString resto = QStringLiteral(", R.DOCUMENTO, R.NUMERO, R.SERIE, R.SEQ");
    auto por = [&](const QString& campo, bool desc) {
        return QStringLiteral("ORDER BY R.EMPRESA, ") + campo + (desc ? QStringLiteral(" DESC") : QString()) + resto;
    };
    // These three columns are already among the tie-breakers, so each spells out its own order
    // instead of using `por`, which would name the column twice.
    if (coluna == QLatin1String("DOCUMENTO"))
        return QStringLiteral("ORDER BY R.EMPRESA, R.DOCUMENTO, R.NUMERO, R.SERIE, R.SEQ");
    if (coluna == QLatin1String("NUMERO"))
        return QStringLiteral("ORDER BY R.EMPRESA, R.NUMERO, R.DOCUMENTO, R.SERIE, R.SEQ");
    if (coluna == QLatin1String("SEQ"))
        return QStringLiteral("ORDER BY R.EMPRESA, R.SEQ, R.DOCUMENTO, R.NUMERO, R.SERIE");
    if (coluna == QLatin1String("NOME_CLIENTE"))
        return por(QStringLiteral("CL.NOME"), false);
    if (coluna == QLatin1String("EMISSAO"))
        return por(QStringLiteral("R.EMISSAO"), descDatas);
    if (coluna == QLatin1String("VENCIMENTO"))
        return por(QStringLiteral("R.VENCIMENTO"), descDatas);
    if (coluna == QLatin1String("VALOR"))
        return por(QStringLiteral("R.VALOR"), false);
    if (coluna == QLatin1String("DATA_RECEBIMENTO"))
        return por(QStringLiteral("R.DATA_RECEBIMENTO"), descPagamento);
    if (coluna == QLatin1String("VALOR_RECEBIDO"))
        return por(QStringLiteral("R.VALOR_RECEBIDO"), false);
    return std::nullopt;
}

QString ReferenciaLogLinha(const QString& prefixo, const Titulo& t, int item, double valor)
{
    return QStringLiteral("%1%2 Cliente..: %3 Numero..: %4 Serie..: %5 Parc.: %6 / %7 R$ %8")
        .arg(prefixo, t.documento)
        .arg(t.cliente)
        .arg(t.numero)
        .arg(t.serie)
        .arg(t.seq)
        .arg(item)
        .arg(FormatarValorReceber(valor));
}

// The caller supplies the text between series and instalment, so the same layout serves logs with
// different separators.
QString ReferenciaLogTitulo(const Titulo& t, const QString& separadorParcela)
{
    return QStringLiteral("Doc..: %1 Cliente..: %2 Numero..: %3 Serie..: %4%5%6")
        .arg(t.documento)
        .arg(t.cliente)
        .arg(t.numero)
        .arg(t.serie)
        .arg(separadorParcela)
        .arg(t.seq);
}

QString ReferenciaPostagem(const Titulo& t) { return QStringLiteral("%1 ( %2 )").arg(t.nomeCliente).arg(t.cliente); }
