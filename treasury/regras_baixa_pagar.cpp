#include "treasury/regras_baixa_pagar.h"

#include "platform/os/numbers.h"

#include <algorithm>

namespace {

QString valor(double v) { return os::formatNumber(v, 2); }
QString dia(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

bool financeiro(const QString& tipoBaixa) { return tipoBaixa == FormaBaixaFinanceiro; }

QString linhaFormas(const LadoItemPagar& gravado, const LadoItemPagar& novo)
{
    return QStringLiteral("Desejas realmente alterar a Forma de Pagamento de %1 para %2 ?")
        .arg(gravado.descricaoForma, novo.descricaoForma);
}

QString linhasValor(const LadoItemPagar& gravado, const LadoItemPagar& novo)
{
    return QStringLiteral("na conta corrente %1 no valor de %2 reais no dia %3\r"
                          "e creditar na conta corrente %4 no valor de %5 no dia %6\r"
                          "Desejas continuar com a alteração?")
        .arg(gravado.descricaoConta, valor(gravado.item.valor), dia(gravado.item.data), novo.descricaoConta,
             valor(novo.item.valor), dia(novo.item.data));
}

} // namespace

DecisaoItemPagar DecidirItemPagar(const std::optional<LadoItemPagar>& gravado, const LadoItemPagar& novo)
{
    DecisaoItemPagar d;
    const bool novoFinanceiro = financeiro(novo.tipoBaixa);
    if (!gravado) {
        d.lanca = novoFinanceiro;
        return d;
    }
    const bool gravadoFinanceiro = financeiro(gravado->tipoBaixa);
    if (gravadoFinanceiro && !novoFinanceiro) {
        d.pergunta = QStringLiteral("Alterando a Forma de Pagamento do Título do Fornecedor de Financeiro para "
                                    "Contábil, o sistema irá estornar\rna conta corrente %1 no valor de %2 reais.\r")
                         .arg(gravado->descricaoConta, valor(gravado->item.valor))
                     + linhaFormas(*gravado, novo);
        d.estorna = true;
        return d;
    }
    if (!gravadoFinanceiro && novoFinanceiro) {
        d.pergunta = QStringLiteral("Alterando a Forma de Pagamento do Título do Fornecedor de Contábil para "
                                    "Financeiro, o sistema irá creditar\rna conta corrente %1 no valor de %2 reais.\r")
                         .arg(novo.descricaoConta, valor(novo.item.valor))
                     + linhaFormas(*gravado, novo);
        d.lanca = true;
        return d;
    }
    const bool mudou = gravado->item.conta != novo.item.conta
                       || os::roundMoney(gravado->item.valor) != os::roundMoney(novo.item.valor)
                       || gravado->item.data != novo.item.data;
    if (!mudou || !novoFinanceiro)
        return d;
    d.pergunta = (gravado->item.conta == novo.item.conta
                      ? QStringLiteral("Alterando o Valor do Título do Fornecedor, o sistema irá estornar\r")
                      : QStringLiteral("Alterando a Conta Corrente no Título do Fornecedor, o sistema irá estornar\r"))
                 + linhasValor(*gravado, novo);
    d.estorna = true;
    d.lanca = true;
    return d;
}

const QString MensagemContaItemPagar = QStringLiteral("Conta não Informado ou Inexistente. Verifique...");
const QString MensagemFormaItemPagar = QStringLiteral("Forma de Pagamento não Informado ou Inexistente. Verifique...");

ConferenciaItemPagar ConferirItemPagar(const ItemPagar& item, const QDate& dataLida, const QDate& emissao,
                                       const QDate& hoje, bool verificaDataEmissao, bool contaExiste,
                                       bool formaExiste, bool adiantamento)
{
    ConferenciaItemPagar c;
    if (!item.data.isValid())
        c.erro = QStringLiteral("Data do Título não Informado. Verifique...");
    else if (item.data > hoje)
        c.erro = QStringLiteral("A data de Pagamento não pode ser Maior que a data Atual. Verifique.");
    else if (verificaDataEmissao && emissao.isValid() && emissao > item.data)
        c.erro = QStringLiteral("A data de Pagamento não pode ser Menor que a data de Emissão. Verifique.");
    else if (dataLida.isValid() && item.data != dataLida)
        c.erro = QStringLiteral("O Sistema detectou que a Data do Pagamento do Título foi Alterada.\r"
                                "Para Alterar a Data é Necessário Efetuar o Estorno da Baixa e Lançar Novamente.");
    else if (os::roundMoney(item.valor) <= 0 && os::roundMoney(item.desconto) <= 0 && !adiantamento)
        c.erro = QStringLiteral("Valor do Título não Informado. Verifique...");
    else if (!contaExiste)
        c.erro = MensagemContaItemPagar;
    else if (!formaExiste)
        c.erro = MensagemFormaItemPagar;
    else if (item.data.daysTo(hoje) >= 30)
        c.pergunta = QStringLiteral("A data de Pagamento esta igual ou maior de 30 dias.\r"
                                    "Desejas realmente baixar o titulo com esta data?");
    return c;
}

QString RecusaChequeItemPagar(const ChaveTituloPagar& chave, const ItemPagar& item, bool alterar,
                              const QString& dadosCheque)
{
    const QString titulo = QStringLiteral("O Título  %1  Parc.  %2  ").arg(chave.numero).arg(chave.seq);
    if (item.chequeEmitido > 0)
        return titulo
               + (alterar ? QStringLiteral("foi pago com Cheque. Impossível alterar o registro. Verifique...")
                          : QStringLiteral("foi pago com Cheque. Impossível excluir o registro. Verifique..."))
               + QStringLiteral("\r") + dadosCheque;
    if (item.chequeRecebido > 0)
        return titulo
               + (alterar ? QStringLiteral("foi pago com Cheque de Terceiros. Impossível alterar o registro. "
                                           "Verifique...")
                          : QStringLiteral("foi pago com Cheque de Terceiros. Impossível estornar o Pagamento. "
                                           "Verifique..."));
    return {};
}

double BaseExcedentePagar(const TituloPagar& t, const ItemPagar* gravado)
{
    const double antes = t.saldoLiquido + (gravado ? gravado->valor + gravado->desconto : 0.0);
    return std::max(0.0, os::roundMoney(antes));
}

ValorMaiorPagar AplicarValorMaiorPagar(double digitado, double base, OpcaoValorMaior opcao, const QString& motivo)
{
    ValorMaiorPagar r;
    digitado = os::roundMoney(digitado);
    base = os::roundMoney(base);
    r.valor = digitado;
    if (digitado <= base)
        return r;
    const double excesso = os::roundMoney(digitado - base);
    switch (opcao) {
    case OpcaoValorMaior::Juros:
        r.juro = excesso;
        break;
    case OpcaoValorMaior::Troco:
        r.valor = base;
        if (base <= 0)
            r.recusa = QStringLiteral("O Título já se encontra pago: como troco, todo o valor informado seria "
                                      "devolvido e nada seria pago. Verifique...");
        break;
    case OpcaoValorMaior::Adiantamento:
        r.valor = base;
        r.adiantamento = excesso;
        break;
    default:
        r.motivo = motivo.trimmed().toUpper().left(50);
        break;
    }
    return r;
}

ConferenciaDinheiroPagar ConferirBaixaDinheiroPagar(double saldo, double pago, double desconto, bool contaExiste,
                                                    bool formaExiste, const QDate& data, const QDate& hoje)
{
    ConferenciaDinheiroPagar c;
    saldo = os::roundMoney(saldo);
    pago = os::roundMoney(pago);
    desconto = os::roundMoney(desconto);
    c.troco = os::roundMoney(pago + desconto - saldo);
    c.excedente = std::max(0.0, c.troco);
    if (!contaExiste) {
        c.erro = QStringLiteral("Conta Corrente / Caixa não Informado ou Inexistente. Verifique...");
        c.campo = QStringLiteral("edtconta");
    } else if (!formaExiste) {
        c.erro = QStringLiteral("Forma de Pagamento não Informada ou Inexistente. Verifique...");
        c.campo = QStringLiteral("edtforma_pagamento");
    } else if (!data.isValid()) {
        c.erro = QStringLiteral("Data de Baixa não Informada ou Inválida. Verifique...");
        c.campo = QStringLiteral("edtdata_baixa");
    } else if (pago <= 0) {
        c.erro = QStringLiteral("Valor Pago não informado. Preencha o campo para poder salvar o registro...");
        c.campo = QStringLiteral("edtvalor_pago");
    } else if (pago >= saldo && desconto > 0) {
        // Paying the whole balance leaves nothing a discount could lower.
        c.erro = QStringLiteral("Impossível Lançar Juros e Desconto na Baixa dos Títulos com Dinheiro\r"
                                "Total dos Títulos     ==> %1\rTotal a Pagar          ==> %2\r"
                                "Total dos Juros      ==> %3\rTotal do Desconto ==> %4")
                     .arg(valor(saldo).rightJustified(10), valor(pago).rightJustified(10),
                          valor(pago - saldo).rightJustified(12), valor(desconto).rightJustified(12));
        c.campo = QStringLiteral("edtdesconto");
    } else if (pago < saldo && os::roundMoney(pago + desconto) > saldo) {
        c.erro = QStringLiteral("O Valor do Desconto não pode ser maior que R$ %1")
                     .arg(valor(saldo - pago).rightJustified(5));
        c.campo = QStringLiteral("edtdesconto");
    } else if (data.daysTo(hoje) > 30) {
        c.pergunta = QStringLiteral("A data de pagamento esta igual ou menor de 30 dias.\r"
                                    "Desejas realmente baixar os titulos com esta data?");
    } else if (hoje.daysTo(data) >= 30) {
        c.pergunta = QStringLiteral("A data de pagamento esta igual ou maior de 30 dias.\r"
                                    "Desejas realmente baixar os titulos com esta data?");
    }
    if (!c.erro.isEmpty())
        c.excedente = 0;
    return c;
}

QList<ParteBaixaPagar> DistribuirBaixaPagar(const QList<double>& saldos, double valorPago, double desconto,
                                            double excedente)
{
    QList<ParteBaixaPagar> r;
    double a = os::roundMoney(valorPago);
    double d = std::max(0.0, os::roundMoney(desconto));
    double e = std::max(0.0, os::roundMoney(excedente));
    for (int i = 0; i < saldos.size() && a > 0; ++i) {
        const double s = os::roundMoney(saldos[i]);
        if (s <= 0)
            continue;
        ParteBaixaPagar p;
        p.indice = i;
        if (s < d) {
            p.desconto = s; // the discount alone closes it
        } else if (s >= a && d > 0) {
            // What is left is paid as the balance less the discount, or whole
            // when even with the discount it does not reach the balance.
            p.valor = s < os::roundMoney(a + d) ? s + e - d : a + e;
            p.juro = e;
            p.desconto = d;
        } else if (s >= a) {
            p.valor = e > 0 ? s + e : a;
            p.juro = e;
        } else {
            p.valor = s + e - d;
            p.juro = e;
            p.desconto = d;
        }
        p.valor = os::roundMoney(p.valor);
        p.juro = os::roundMoney(p.juro);
        p.desconto = os::roundMoney(p.desconto);
        r.append(p);
        a = os::roundMoney(a - p.valor);
        d = std::max(0.0, os::roundMoney(d - p.desconto));
        e = std::max(0.0, os::roundMoney(e - p.juro));
    }
    return r;
}

ConferenciaAlteracaoPagar ConferirAlteracaoTituloPagar(const AlteracaoTituloPagar& a,
                                                       const QString& textoRecebimentoFatura,
                                                       bool exigeCentroCusto)
{
    ConferenciaAlteracaoPagar c;
    auto recusa = [&](const QString& erro, const QString& campo) {
        if (c.erro.isEmpty()) {
            c.erro = erro;
            c.campo = campo;
        }
    };
    if (!a.emissao.isValid())
        recusa(QStringLiteral("Data de Emissão do título não informado ou inválido. Verifique..."),
               QStringLiteral("edtemissao"));
    if (!a.vencimento.isValid())
        recusa(QStringLiteral("Data de Vencimento do título não informado ou inválido. Verifique..."),
               QStringLiteral("edtvencimento"));
    if (!textoRecebimentoFatura.trimmed().isEmpty() && !a.dataRecebimentoFatura.isValid())
        recusa(QStringLiteral("Data de Recebimento da Fatura não informada ou inválida. Verifique..."),
               QStringLiteral("edtdata_recto_fatura"));
    if (os::roundMoney(a.valor) == 0)
        recusa(QStringLiteral("Valor do Título não informado. Preencha o campo para poder salvar o registro..."),
               QStringLiteral("edtvalor"));
    else if (a.valor < 0)
        recusa(QStringLiteral("Informe um Valor maior que Zero. Verifique..."), QStringLiteral("edtvalor"));
    if (exigeCentroCusto && a.centroCusto <= 0)
        recusa(QStringLiteral("Centro de Custo não informado. Preencha o campo para poder salvar o registro..."),
               QStringLiteral("edtcentro_custo"));
    if (a.planoContas.trimmed().isEmpty())
        recusa(QStringLiteral("Plano de Contas não informado. Preencha o campo para poder salvar o registro..."),
               QStringLiteral("edtplano_contas"));
    return c;
}

TituloPagar AplicarAlteracaoTituloPagar(const TituloPagar& t, const AlteracaoTituloPagar& a, int itens)
{
    TituloPagar n = t;
    n.emissao = a.emissao;
    n.vencimento = a.vencimento;
    n.centroCusto = a.centroCusto;
    n.planoContas = a.planoContas;
    n.referencia = a.referencia;
    n.observacao = a.observacao.toUpper();
    if (itens <= 0 && !t.dataPagamento.isValid()) {
        n.valor = os::roundMoney(a.valor);
        n.saldo = n.valor;
        n.saldoLiquido = n.valor;
    }
    return n;
}
