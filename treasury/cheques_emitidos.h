#pragma once
// Issued cheques clearing through the bank: the day the bank paid each one,
// debited on its account; re-dated or undone. Each operation runs in the
// caller's transaction (nothing is committed here); a refusal is
// ErroMovimentoConta and leaves nothing of the operation behind.
#include "treasury/movimentos_conta.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Transaction;
}

inline const QString ChequeEmitidoPendente = QStringLiteral("Pendente");
inline const QString ChequeEmitidoBaixado = QStringLiteral("Baixado");
inline const QString ChequeEmitidoCancelado = QStringLiteral("Cancelado");

struct ChequeEmitido {
    int numero = 0;
    int numeroCheque = 0;
    int conta = 0;
    QString descricaoConta;
    QDate emissao;
    QDate vencimento;
    QDate dataBaixa;
    double valor = 0;
    QString observacao;
    QString status;
};

enum class SituacaoListaEmitidos { Pendentes, Baixados, Todos };

// Filter of the clearing list; a null date pair or supplier 0 filters nothing.
// Date ranges take whole days, both ends included.
struct FiltroChequesEmitidos {
    int fornecedor = 0;
    QDate emissaoInicial, emissaoFinal;
    QDate vencimentoInicial, vencimentoFinal;
};

// The order clause for a clicked column title; empty keeps the current one.
QString OrdemColunaEmitidos(const QString& titulo);
inline const QString OrdemInicialEmitidos = QStringLiteral("ORDER BY CH.EMPRESA, CH.VENCIMENTO, CH.NUMERO_CHEQUE");

QList<ChequeEmitido> ListarChequesEmitidos(db::Transaction& tr, int conta, SituacaoListaEmitidos situacao,
                                           const FiltroChequesEmitidos& filtro, const QString& ordem);

// Clears every cheque given on one date, each with its debit; a cheque that is
// no longer pending (another station) refuses the whole clearing.
void BaixarChequesEmitidos(db::Transaction& tr, const QList<int>& numeros, const QDate& data);
// Undoes a clearing with a credit dated the clearing it undoes.
void EstornarBaixaChequeEmitido(db::Transaction& tr, int numero);
// A new clearing date; the account line keeps the old one.
void AlterarDataBaixaChequeEmitido(db::Transaction& tr, int numero, const QDate& data);

// The advance paid with the cheque; 0 when none.
int AdiantamentoDoChequeEmitido(db::Transaction& tr, int numero);
