#include "treasury/regras_pagar.h"

#include "platform/os/numbers.h"

#include <algorithm>

void AbrirTituloPagar(TituloPagar& t)
{
    t.valor = os::roundMoney(t.valor);
    t.saldo = t.valor;
    t.saldoLiquido = t.valor;
    t.valorPago = 0;
    t.juro = 0;
    t.desconto = 0;
    t.dataPagamento = {};
    t.conta = 0;
}

namespace {

void aplicar(TituloPagar& t, double valor, double juro, double desconto)
{
    t.saldoLiquido = os::roundMoney(t.saldoLiquido - valor - desconto);
    t.saldo = std::max(0.0, t.saldoLiquido);
    t.juro = os::roundMoney(t.juro + juro);
    t.desconto = os::roundMoney(t.desconto + desconto);
    t.valorPago = os::roundMoney(t.valorPago + valor);
}

} // namespace

void AplicarItemPagar(TituloPagar& t, const ItemPagar& i)
{
    aplicar(t, i.valor, i.juro, i.desconto);
    t.dataPagamento = i.data;
    t.conta = i.conta;
}

void AlterarItemPagar(TituloPagar& t, const ItemPagar& antes, const ItemPagar& depois)
{
    aplicar(t, depois.valor - antes.valor, depois.juro - antes.juro, depois.desconto - antes.desconto);
    t.dataPagamento = depois.data;
    t.conta = depois.conta;
}

void RetirarItemPagar(TituloPagar& t, const ItemPagar& i, int restantes)
{
    aplicar(t, -i.valor, -i.juro, -i.desconto);
    if (restantes <= 0) {
        t.dataPagamento = {};
        t.conta = 0;
        t.saldo = os::roundMoney(t.valor);
        t.saldoLiquido = t.saldo;
        t.valorPago = 0;
        t.juro = 0;
        t.desconto = 0;
    }
}

LancamentoItemPagar LancamentoDoItemPagar(const ItemPagar& i, const QString& tipoBaixa, bool estorno)
{
    LancamentoItemPagar l;
    if (i.chequeRecebido > 0)
        l.lanca = true;
    else if (i.chequeEmitido > 0)
        l.lanca = false;
    else
        l.lanca = tipoBaixa == FormaBaixaFinanceiro;
    l.lanca = l.lanca && i.conta > 0 && os::roundMoney(i.valor) > 0;
    l.tipo = estorno ? LancamentoEstornoDespesa : LancamentoDespesa;
    l.conta = i.conta;
    l.data = i.data;
    l.valor = os::roundMoney(i.valor);
    return l;
}

QString MensagemTituloPagarAlterado(const ChaveTituloPagar& c)
{
    return QStringLiteral("O Título %1 Parc. %2 foi alterado por outro usuário. Nada foi gravado. Verifique...")
        .arg(c.numero)
        .arg(c.seq);
}
