#pragma once
// The confirmation that a supplier's invoice was received, title by title.
#include "treasury/estorno_pagamento_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

enum class FiltroConfirmacaoFatura { Pendentes, Confirmados, Todos };

struct TituloConfirmacaoFatura {
    ChaveTituloPagar chave;
    QString nomeFornecedor;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    double saldo = 0;
    bool confirmado = false;
};

// The ORDER BY of a clicked column title (empty: the column orders nothing).
QString OrdemConfirmacaoFatura(const QString& coluna);
inline const QString OrdemInicialConfirmacaoFatura =
    QStringLiteral("ORDER BY P.EMPRESA, F.NOME, P.FORNECEDOR, P.DOCUMENTO, P.NUMERO, P.SERIE, P.SEQ");

// The company's pending titles (SALDO > 0) under the filter, in the order.
QList<TituloConfirmacaoFatura> ListarConfirmacaoFatura(db::Transaction& tr, FiltroConfirmacaoFatura filtro,
                                                       const QString& ordem);
// Confirms (with the date) or withdraws the confirmation of a pending title;
// a title paid or changed meanwhile is refused (ErroPagar).
void ConfirmarRecebimentoFatura(db::Transaction& tr, const ChaveTituloPagar& chave, bool confirmar,
                                const QDate& data);
// The listed row "number/instalment" points at (-1: none; no "/": none).
int ProcurarNumeroConfirmacaoFatura(const QList<TituloConfirmacaoFatura>& titulos, const QString& texto);
