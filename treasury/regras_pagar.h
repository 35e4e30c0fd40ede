#pragma once
// What ties a payable title's amounts to its payments, and which payments
// move a current account. Pure functions: no database, no screen.
#include "treasury/estorno_pagamento_pagar.h"
#include "platform/os/numbers.h"

#include <QDate>
#include <QString>

// Flags of PAGAR and IT_PAGAR.
inline const QString FormaBaixaFinanceiro = QStringLiteral("Financeiro");
inline const QString LancamentoDespesa = QStringLiteral("despesa");
inline const QString LancamentoEstornoDespesa = QStringLiteral("estorno despesa");

struct TituloPagar {
    int empresa = 0;
    ChaveTituloPagar chave;
    QDate emissao;
    QString hora;
    QDate vencimento;
    int dias = 0;
    double valor = 0;
    QDate dataPagamento; // null while nothing was paid
    double valorPago = 0;
    double juro = 0;
    double desconto = 0;
    double saldo = 0;
    double saldoLiquido = 0;
    int conta = 0; // 0: none
    QString referencia;
    QString observacao;
    QString planoContas;
    int centroCusto = 0; // 0: none
    int situacaoTitulo = 0;
    QString confirmacaoRecebimentoFatura = QStringLiteral("1");
    QDate dataConfirmacaoFatura; // DATA_CONFIRMACAO_RECTO_FATURA
    QString origemDocumento; // empty: none
    int origemNumero = 0;    // 0: none
    bool marcado = false;    // SELECIONA_REGISTRO "2", by any screen or station
    // Read only by the list of every supplier's titles.
    QString nomeFornecedor;
    QString descricaoSituacao;
};

// One payment of a title. chequeRecebido: the received cheque passed on by
// it (its IT_PAGAR_CHEQUE_RECEBIDO link), 0 for none.
struct ItemPagar {
    int item = 0;
    QDate data;
    QString hora;
    double valor = 0; // interest included, discount excluded
    double juro = 0;
    double desconto = 0;
    int conta = 0;
    int formaPagamento = 0;
    int chequeEmitido = 0;
    int chequeRecebido = 0;
    QString motivoValorMaior; // why more than the balance was kept in the title
    int programacao = 0;      // the payment schedule that paid it; 0: none
};

// A title that nothing has paid yet: both balances its value.
void AbrirTituloPagar(TituloPagar& t);
// A payment added: the net balance drops by its value and discount, the
// balance follows it floored at 0, the paid sums grow, the title takes the
// payment's date and account.
void AplicarItemPagar(TituloPagar& t, const ItemPagar& i);
// A stored payment changed: the differences applied.
void AlterarItemPagar(TituloPagar& t, const ItemPagar& antes, const ItemPagar& depois);
// A payment removed; `restantes` the payments left on the title. With none
// left the title is whole again: no payment date, no account, both balances
// its value.
void RetirarItemPagar(TituloPagar& t, const ItemPagar& i, int restantes);

// What a payment moves on a current account. A cash item posts when its
// payment form settles through the account ("Financeiro"); a company cheque
// never does here (its clearing debits the account); a received cheque
// passed on always posts its value on the account that holds it.
struct LancamentoItemPagar {
    bool lanca = false;
    QString tipo; // "despesa" or "estorno despesa"
    int conta = 0;
    QDate data;
    double valor = 0;
};
LancamentoItemPagar LancamentoDoItemPagar(const ItemPagar& i, const QString& tipoBaixa, bool estorno);

// "O Título N Parc. S foi alterado por outro usuário. Nada foi gravado. Verifique..."
QString MensagemTituloPagarAlterado(const ChaveTituloPagar& c);
