#pragma once
// Writing a new open payable title: the one insert every creator of payable
// titles shares, so an open title always starts with its balances equal to
// its value and nothing paid.
#include "treasury/estorno_pagamento_pagar.h"

#include <QDate>
#include <QString>

namespace db {
class Transaction;
}

struct TituloPagarNovo {
    int empresa = 0;
    ChaveTituloPagar chave;
    QDate emissao;
    QString hora;        // "hh:mm"
    QDate vencimento;
    int dias = 0;
    double valor = 0;
    QString referencia;
    QString observacao;
    QString planoContas;
    int situacaoTitulo = 0; // 0 or less is stored as 1
    int centroCusto = 0;    // 0: none
    QString origemDocumento; // empty: none
    int origemNumero = 0;    // 0: none
    // CONFIRMACAO_RECEBIMENTO_FATURA "2": the supplier's invoice was already
    // checked (a purchase entry conferred before it was closed).
    bool recebimentoFaturaConfirmado = false;
};

// Inserts the title in the caller's transaction: SALDO and SALDO_LIQUIDO
// equal VALOR, nothing paid, no payment date, account or cheque values,
// the invoice-receipt confirmation "1" unless the title says it was given.
void InserirTituloPagar(db::Transaction& tr, const TituloPagarNovo& titulo);
