#pragma once
// The received cheques of one document (a payment condition's "Cheques"
// instalments, or an advance paid with cheques) and the work of their due-date
// grid: each stored cheque keeps its title and link in step, and closing
// settles every cheque's title with its cheque, once. Each operation runs in
// the caller's transaction and commits nothing.
#include "receivables/baixa_receber.h"
#include "receivables/regras_condicao_pagamento.h"
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_cheque.h"

#include <QDate>
#include <QList>
#include <QString>

struct ChequeVencimento {
    int numero = 0; // 0: a new cheque
    int banco = 0;
    QString nomeBanco;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    QString titular;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    QString observacao;
    QString status;
    QDate dataBaixa;
    int seq = 0; // the cheque's title
};

QList<ChequeVencimento> LerChequesDocumento(db::Transaction& tr, const DocumentoTitulos& doc,
                                            ModoVencimentosCheque modo);
// The checks of a cheque, in order (empty: it may be stored).
QString ConferirChequeVencimento(db::Transaction& tr, const ChequeVencimento& c);
// Stores a cheque (a new one under a number drawn now) and, in title mode,
// its title and link; in advance mode it is stored already carrying "AR",
// the advance's number and its account. Refused with ErroReceber.
ChequeVencimento GravarChequeVencimento(db::Transaction& tr, const DocumentoTitulos& doc, ModoVencimentosCheque modo,
                                        const ChequeVencimento& cheque);
// The closing work: in title mode every cheque's open title is settled with
// one line and one posting on `conta` (a title its cheque settled already is
// passed over); in advance mode every cheque is tied to the advance and the
// account. Answers the history rows to write after the commit.
ResultadoReceber FecharVencimentosCheque(db::Transaction& tr, const DocumentoTitulos& doc, ModoVencimentosCheque modo,
                                         int conta, const QDate& hoje);
