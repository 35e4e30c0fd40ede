#pragma once
// Settling a customer's titles with received cheques: how the cheques, in
// list order, spread over the titles, and the checks of "Baixar". Pure
// functions: no database, no screen.
#include "receivables/regras_receber.h"

#include <QList>
#include <QString>

// One payment line: cheque `cheque` on title `titulo` (positions in the lists given).
struct ParteCheque {
    int cheque = 0;
    int titulo = 0;
    double valor = 0;
    double juros = 0;
    double desconto = 0;
};
struct DistribuicaoCheques {
    QList<ParteCheque> partes;
    // Where the excess went: the cheque that carried it and its amount in
    // one of the three (the cheque's VALOR_JUROS, VALOR_TROCO, VALOR_ADIANTAMENTO).
    int chequeExcedente = -1;
    double excedenteJuros = 0;
    double excedenteTroco = 0;
    double excedenteAdiantamento = 0;
};

// By how much the cheques exceed the current balance of the titles.
double ExcedenteCheques(const QList<TituloDistribuicao>& titulos, const QList<double>& cheques);

// Walks the titles (already in settlement order and limited to the marked
// ones) with each cheque in turn, the next cheque going on from the title
// where the last one stopped. The discount is spent title by title; the
// excess, at the first title smaller than what is left of a cheque, is
// treated by `opcao`.
DistribuicaoCheques DistribuirCheques(const QList<TituloDistribuicao>& titulos, const QList<double>& cheques,
                                      double desconto, OpcaoExcedente opcao);

// The checks of "Baixar", in order; empty erro: go on. campo: where the focus goes.
struct ConferenciaCheques {
    QString erro;
    QString campo;
};
ConferenciaCheques ConferirBaixaCheques(int quantidadeCheques, bool contaExiste, const QDate& data, double saldo,
                                        double totalCheques, double desconto);
