/*
 * Computes the figures of the management reports from values handed in, and returns them.
 * CaminharSintetico and CaminharAnalitico rewrite the caller's vector, while
 * CaminharPrevisaoPosicao sorts and walks a copy of its own; the other two expect their input
 * already in date order, because each carries a running balance from one entry to the next.
 * CalcularPrazosMedios sends each group through FaixaPrazo and SomarCentavos and ends with
 * PrazoMedio. Where a figure is rounded is part of its result: some sums are rounded at every
 * addition, others are carried exact and rounded when shown, so moving a rounding shifts cents.
 */
#include "reports/management/regras_gerenciais.h"

#include "platform/os/numbers.h"

#include <algorithm>

double SomarCentavos(double a, double b)
{
    return os::roundMoney(a + b);
}

// With days {30, 0, 60}, Positivos gives two halves at 30 and 60 days, while AtePrimeiroVazio
// stops at the 0 and gives the whole amount at 30 days.
std::vector<ParcelaPedido> ParcelasPedido(double total, const QDate& base, const std::vector<int>& dias,
                                          PrazoPedido modo)
{
    std::vector<int> prazos;
    for (const int d : dias) {
        if (d > 0)
            prazos.push_back(d);
        else if (modo == PrazoPedido::AtePrimeiroVazio)
            break;
    }
    std::vector<ParcelaPedido> parcelas;
    // Besides choosing the result for no days, this return keeps the division below from a count
    // of zero.
    if (prazos.empty()) {
        if (modo == PrazoPedido::Positivos)
            parcelas.push_back({base, total});
        return parcelas;
    }
    // Left unrounded, so the instalments add up to the total: 100 over three days is 33.333...
    // each, not 33.33.
    const double valor = total / double(prazos.size());
    for (const int d : prazos)
        parcelas.push_back({base.addDays(d), valor});
    return parcelas;
}

QString RotuloMesPosicao(int mes, int ano)
{
    return QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
}

// The result is the first day of the month, whatever day came in: 31 March 2024 moved by -1 gives
// 1 February 2024.
QDate MesDeslocado(const QDate& data, int deslocamento)
{
    return QDate(data.year(), data.month(), 1).addMonths(deslocamento);
}

ResultadoPrevisaoPosicao CaminharPrevisaoPosicao(double disponivel, std::vector<DiaPrevisao> dias, const QDate& hoje)
{
    // The balance of a day depends on the days before it, so the date order must be settled before
    // the walk.
    std::sort(dias.begin(), dias.end(),
              [](const DiaPrevisao& a, const DiaPrevisao& b) { return a.vencimento < b.vencimento; });
    ResultadoPrevisaoPosicao r;
    double b = disponivel;
    for (DiaPrevisao& d : dias) {
        // The rounded balance is what the next day starts from, unlike the two screen walks below,
        // which carry the exact sum.
        d.saldo = os::roundMoney(d.receber - d.pagar + b);
        b = d.saldo;
        r.dias.push_back(d);
        if (d.saldo < 0)
            break;
    }
    // Of each month only its last day, carrying that day's balance.
    std::vector<DiaPrevisao> mantidos;
    // Read backwards, the first day met of a month is its last one. Comparing with the latest day
    // kept is enough because the days are in date order.
    for (auto it = r.dias.rbegin(); it != r.dias.rend(); ++it) {
        if (!mantidos.empty() && mantidos.back().vencimento.year() == it->vencimento.year() &&
            mantidos.back().vencimento.month() == it->vencimento.month())
            continue;
        mantidos.push_back(*it);
    }
    std::reverse(mantidos.begin(), mantidos.end());
    r.dias = std::move(mantidos);
    if (!r.dias.empty()) {
        // Chosen after the months were thinned, so the entry before the last belongs to an earlier
        // month.
        const DiaPrevisao* alvo = &r.dias.back();
        if (alvo->saldo <= 0 && r.dias.size() > 1)
            alvo = &r.dias[r.dias.size() - 2];
        r.diasPositivos = int(hoje.daysTo(alvo->vencimento));
    }
    return r;
}

QString ResultadoCaminhada::rotulo() const
{
    return QStringLiteral("Saldo Positivo durante %1 Dias").arg(diasPositivos);
}

// With quantidadeDias of 1 or more the cut is by date; below 1 it is by balance; without corte
// every day is kept. From 100, days of -30, -50 and -40 in the open-ended cut leave balances 70
// and 20, and the third day is dropped because it would give -20.
ResultadoCaminhada CaminharSintetico(std::vector<DiaPrevisao>& dias, const ParametrosCaminhada& p)
{
    ResultadoCaminhada r;
    double q = p.saldoInicial;
    // The limit day itself is still kept, since the cut asks for a later date.
    const QDate limite = p.referencia.addDays(p.quantidadeDias);
    size_t mantidos = 0;
    for (size_t i = 0; i < dias.size(); ++i) {
        DiaPrevisao& d = dias[i];
        if (p.quantidadeDias >= 1 && p.corte && d.vencimento > limite)
            break;
        // Only the balance shown is rounded; q goes on exact, so small fractions do not pile up as
        // rounding differences.
        d.saldo = os::roundMoney(q + d.receber - d.pagar);
        q += d.receber - d.pagar;
        r.totalPagar += d.pagar;
        r.totalReceber += d.receber;
        mantidos = i + 1;
        // Looks one day ahead, so the day that would go negative is left out. The first day is
        // never tested this way and may itself end below 0.
        if (p.quantidadeDias < 1 && p.corte && i + 1 < dias.size() &&
            q + dias[i + 1].receber - dias[i + 1].pagar < 0)
            break;
    }
    dias.resize(mantidos);
    r.saldo = q;
    if (p.quantidadeDias < 1 && p.corte) {
        r.rotuloVisivel = true;
        if (!dias.empty()) {
            const DiaPrevisao* alvo = &dias.back();
            // A balance of exactly 0 does not count as positive, yet the walk does not stop on it,
            // so the last day can be one. The day before is used then, and a lone day leaves the
            // count at 0.
            if (alvo->saldo <= 0)
                alvo = dias.size() > 1 ? &dias[dias.size() - 2] : nullptr;
            if (alvo)
                r.diasPositivos = int(p.referencia.daysTo(alvo->vencimento));
        }
    }
    return r;
}

// Keeps q as the running balance, dp and dr as the open day's amounts, d as the open day and u as
// the last day closed. Lines gather in saida, and linhas is replaced at the end, since tomar reads
// from it during the walk.
ResultadoCaminhada CaminharAnalitico(std::vector<LinhaAnalitica>& linhas, const ParametrosCaminhada& p)
{
    ResultadoCaminhada r;
    std::vector<LinhaAnalitica> saida;
    saida.reserve(linhas.size() + linhas.size() / 2 + 2);
    double q = p.saldoInicial, dp = 0, dr = 0;
    const QDate limite = p.referencia.addDays(p.quantidadeDias);
    // Starting on the first line's date keeps that line from closing a day that has no lines.
    QDate d = linhas.empty() ? QDate() : linhas.front().vencimento;
    std::optional<QDate> u;
    bool detalhes = false;

    // The day total of d: its amounts and the balance after it.
    const auto totalDia = [&] {
        LinhaAnalitica h;
        h.vencimento = d;
        h.nome = TextoTotalDia;
        h.pagar = os::roundMoney(dp);
        h.receber = os::roundMoney(dr);
        h.saldo = os::roundMoney(q);
        h.tipo = QStringLiteral("H");
        saida.push_back(h);
        r.totalPagar += dp;
        r.totalReceber += dr;
    };
    const auto fecharDia = [&](const QDate& proximo) {
        totalDia();
        LinhaAnalitica branca;
        branca.vencimento = d;
        branca.tipo = QStringLiteral("I");
        saida.push_back(branca);
        // Must come before d moves on: u keeps the day just closed.
        u = d;
        dp = dr = 0;
        d = proximo;
    };
    const auto tomar = [&](const LinhaAnalitica& l) {
        q += l.receber - l.pagar;
        dp += l.pagar;
        dr += l.receber;
        saida.push_back(l);
        detalhes = true;
    };

    for (size_t i = 0; i < linhas.size(); ++i) {
        const LinhaAnalitica& l = linhas[i];
        if (p.quantidadeDias >= 1 && p.corte && l.vencimento > limite)
            break;
        // The sign of the balance matters only in the open-ended walk; with a number of days each
        // line is taken as it comes.
        if (p.quantidadeDias >= 1 || q + l.receber - l.pagar >= 0) {
            if (l.vencimento != d)
                fecharDia(l.vencimento);
            tomar(l);
            continue;
        }
        // The day on which the balance turns negative stays whole.
        if (l.vencimento != d)
            fecharDia(l.vencimento);
        // Takes the rest of the day even if it recovers. With 50 in hand and lines of -30, -40 and
        // +60 on one day, the second would give -20, so it and the third are taken here and the
        // day ends at 40.
        size_t j = i;
        while (j < linhas.size() && linhas[j].vencimento == l.vencimento)
            tomar(linhas[j++]);
        // j is past the day's last line, and the loop's own increment would skip one more without
        // the -1.
        i = j - 1;
        if (p.corte)
            break;
    }
    // The last day is still open here. It gets its total but no blank line and does not become u;
    // with no line taken there is no total at all.
    if (detalhes)
        totalDia();
    linhas = std::move(saida);
    r.saldo = q;
    if (p.quantidadeDias < 1 && p.corte) {
        r.rotuloVisivel = true;
        if (u)
            r.diasPositivos = int(p.referencia.daysTo(*u));
    }
    return r;
}

int FaixaPrazo(int dias)
{
    if (dias < 0 || dias > 120)
        return 9;
    if (dias <= 15)
        return 1;
    // Bands end on multiples of 15: 30 gives 29 / 15 + 1 = 2, and 31 gives 30 / 15 + 1 = 3. The
    // result stays within 1 to 9, which CalcularPrazosMedios relies on for its index.
    return (dias - 1) / 15 + 1;
}

QString LegendaFaixaPrazo(int faixa)
{
    if (faixa >= FaixasPrazo)
        return QStringLiteral("Mais de 120 Dias");
    // Expects a band of 1 or more. Band 2 starts at 16 and ends at 30; both numbers are padded to
    // three places so that the captions line up with 106 and 120.
    const int inicio = (faixa - 1) * 15 + 1;
    const QString de = QStringLiteral("%1").arg(inicio, 2, 10, QLatin1Char('0')).rightJustified(3, QLatin1Char(' '));
    const QString ate = QString::number(inicio + 14).rightJustified(3, QLatin1Char(' '));
    return de + QStringLiteral(" à ") + ate + QStringLiteral(" Dias ");
}

double PrazoMedio(double total, double valor)
{
    return valor == 0 ? 0 : os::roundHalfAway(total / valor, 2);
}

// Amounts of 100 at 10 days (total 1000) and 300 at 40 days (total 12000) fall in bands 1 and 3
// with 25 and 75 percent, and the average is 13000 / 400 = 32.5 days.
PrazosMedios CalcularPrazosMedios(const std::vector<PrazoAgrupado>& linhas)
{
    PrazosMedios r;
    double total = 0;
    for (const PrazoAgrupado& l : linhas) {
        double& faixa = r.totais[size_t(FaixaPrazo(l.dias) - 1)];
        faixa = SomarCentavos(faixa, l.valor);
        r.valor += l.valor;
        total += l.total;
    }
    for (size_t i = 0; i < r.totais.size(); ++i)
        r.percentuais[i] = r.valor == 0 ? 0 : os::roundHalfAway(r.totais[i] * (100 / r.valor), 3);
    r.prazoMedio = PrazoMedio(total, r.valor);
    return r;
}

// With 200 due and 150 received the result is 100 - 150 × 0.5 = 25. Receiving more than was due
// gives a negative percentage.
double PercentualInadimplencia(double devido, double recebido)
{
    if (devido == 0)
        return 0;
    return os::roundMoney(100 - recebido * (100 / devido));
}

// Sales of 1000, material 400, variable 200 and fixed 300 leave a profit of 100. Each step down
// takes 4 off the contribution, so step 25 reaches a profit of 0 with sales of 750 and a
// contribution of 40 percent.
PontoEquilibrio CalcularPontoEquilibrio(double faturamento, double materiaPrima, double custoVariavel,
                                        double custoFixo)
{
    PontoEquilibrio p;
    p.custoFixo = custoFixo;
    const double contribuicao = faturamento - materiaPrima - custoVariavel;
    // Scales the figures passed in, not those of the step before, so rounding does not build up
    // over many steps.
    const auto passo = [&](int n) {
        // n percent of the panel's figures away from them, rounded as shown.
        p.faturamento = os::roundMoney(faturamento * (100.0 + n) / 100);
        p.materiaPrima = os::roundMoney(materiaPrima * (100.0 + n) / 100);
        p.custoVariavel = os::roundMoney(custoVariavel * (100.0 + n) / 100);
        p.contribuicao = os::roundMoney(p.faturamento - p.materiaPrima - p.custoVariavel);
        p.lucro = os::roundMoney(p.contribuicao - custoFixo);
        p.passos = n < 0 ? -n : n;
    };
    // Compared in cents, so a profit under half a cent is no profit.
    if (os::roundMoney(contribuicao - custoFixo) > 0) {
        int n = 0;
        // At n = -100 the volume is 0 and can fall no further, hence the bound.
        do {
            passo(--n);
        } while (p.lucro > 0 && n > -100);
        p.existe = p.lucro <= 0;
    } else if (faturamento > 0) {
        // Raising the volume of a contribution of 0 or less never covers a fixed cost, so no
        // search is tried and the amounts stay 0.
        if (contribuicao <= 0) {
            p = PontoEquilibrio{};
            p.existe = false;
            p.custoFixo = custoFixo;
            return p;
        }
        int n = 0;
        do {
            passo(++n);
        } while (p.lucro < 0 && n < PassosMaximosEquilibrio);
        p.existe = p.lucro >= 0;
    } else {
        p.faturamento = faturamento;
        p.materiaPrima = materiaPrima;
        p.custoVariavel = custoVariavel;
        p.contribuicao = contribuicao;
        p.lucro = 0;
    }
    if (!p.existe)
        return p;
    // Sales are 0 after a full fall of 100 steps, which the test for 0 allows for.
    p.percentualContribuicao = p.faturamento == 0 ? 0 : os::roundMoney(p.contribuicao * 100 / p.faturamento);
    p.percentualLucro = p.faturamento == 0 ? 0 : os::roundMoney(100 / p.faturamento * p.lucro);
    return p;
}

// The months are clamped to 1 to 12, and an inverted period adds nothing. A spread total of 1000
// over January to March gives 83.33, 166.66 and then 249.99, not 250, because of the rounding at
// each step.
double OrcamentoPeriodo(const std::array<double, 12>& previsto, double totalPrevisto, bool rateia, int mesInicial,
                        int mesFinal)
{
    double soma = 0;
    for (int mes = std::max(1, mesInicial); mes <= std::min(12, mesFinal); ++mes) {
        const double valor = rateia ? totalPrevisto / 12 : previsto[size_t(mes - 1)];
        if (valor > 0)
            soma = SomarCentavos(soma, valor);
    }
    return soma;
}
