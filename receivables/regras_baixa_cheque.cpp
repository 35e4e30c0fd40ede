#include "receivables/regras_baixa_cheque.h"

#include <algorithm>

double ExcedenteCheques(const QList<TituloDistribuicao>& titulos, const QList<double>& cheques)
{
    double saldo = 0;
    for (const TituloDistribuicao& t : titulos)
        saldo += std::max(0.0, t.saldoAtual);
    double total = 0;
    for (double c : cheques)
        total += c;
    return std::max(0.0, os::roundMoney(total - saldo));
}

DistribuicaoCheques DistribuirCheques(const QList<TituloDistribuicao>& titulos, const QList<double>& cheques,
                                      double desconto, OpcaoExcedente opcao)
{
    DistribuicaoCheques r;
    double d = os::roundMoney(desconto);
    double e = opcao == OpcaoExcedente::Nenhuma ? 0 : ExcedenteCheques(titulos, cheques);
    // What is still open on each title; after a line its interest is in
    // the line, so a later cheque meets no more of it.
    QList<TituloDistribuicao> abertos = titulos;
    int t = 0;
    for (int c = 0; c < cheques.size(); ++c) {
        double resto = os::roundMoney(cheques[c]);
        while (resto > 0 && t < abertos.size()) {
            const double s = os::roundMoney(abertos[t].saldoAtual);
            const double j = os::roundMoney(abertos[t].jurosAtual);
            if (s <= 0) {
                ++t;
                continue;
            }
            ParteCheque p;
            p.cheque = c;
            p.titulo = t;
            double consumoExtra = 0;
            if (s >= resto) {
                if (d > 0 && s >= d && s < os::roundMoney(resto + d)) {
                    p.valor = s - d;
                    p.juros = j;
                    p.desconto = d;
                } else if (d > 0 && s >= d) {
                    p.valor = resto;
                    p.desconto = d;
                } else if (d > 0) {
                    p.desconto = s;
                } else {
                    p.valor = resto;
                }
            } else if (s < d) {
                p.desconto = s;
            } else if (e > 0 && opcao == OpcaoExcedente::Juros) {
                // The title's balance already holds its accrued interest: the
                // line's interest is that and the excess taken as interest.
                p.valor = s + e;
                p.juros = j + e;
                p.desconto = d;
                r.chequeExcedente = c;
                r.excedenteJuros = e;
                e = 0;
            } else {
                p.valor = s - d;
                p.juros = j;
                p.desconto = d;
                if (e > 0) {
                    r.chequeExcedente = c;
                    (opcao == OpcaoExcedente::Troco ? r.excedenteTroco : r.excedenteAdiantamento) = e;
                    consumoExtra = e;
                    e = 0;
                }
            }
            p.valor = os::roundMoney(p.valor);
            p.juros = os::roundMoney(p.juros);
            p.desconto = os::roundMoney(p.desconto);
            r.partes.append(p);
            resto = os::roundMoney(resto - p.valor - consumoExtra);
            d = std::max(0.0, os::roundMoney(d - p.desconto));
            const double restoTitulo = std::max(0.0, os::roundMoney(s - p.valor - p.desconto));
            abertos[t] = {restoTitulo, 0};
            if (restoTitulo <= 0)
                ++t;
        }
    }
    return r;
}

ConferenciaCheques ConferirBaixaCheques(int quantidadeCheques, bool contaExiste, const QDate& data, double saldo,
                                        double totalCheques, double desconto)
{
    ConferenciaCheques c;
    saldo = os::roundMoney(saldo);
    totalCheques = os::roundMoney(totalCheques);
    desconto = os::roundMoney(desconto);
    if (quantidadeCheques == 0) {
        c.erro = QStringLiteral("Não existem cheques lançados para baixar os títulos do cliente. Verifique...");
        c.campo = QStringLiteral("dbcheques");
    } else if (!contaExiste) {
        c.erro = QStringLiteral("Conta Corrente / Caixa não Informado ou Inexistente. Verifique...");
        c.campo = QStringLiteral("edtconta");
    } else if (!data.isValid()) {
        c.erro = QStringLiteral("Data da Baixa não Informada ou Inválida. Verifique...");
        c.campo = QStringLiteral("edtdata_baixa");
    } else if (totalCheques > saldo && desconto > 0) {
        c.erro = MensagemJurosEDescontoBaixa(QStringLiteral("Cheques"), saldo, totalCheques, desconto);
        c.campo = QStringLiteral("edtdesconto");
    }
    return c;
}
