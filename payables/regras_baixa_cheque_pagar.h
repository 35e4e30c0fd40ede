#pragma once
// Paying one supplier's titles with cheques, without database or screen:
// the checks of "Baixar" and how the cheques, in the order typed, spread
// over the titles the caller handed over (in due-date order), with the
// discount, the part of a cheque above the balance (interest, change or the
// supplier's advance) and a cheque left after the titles ran out.
#include "treasury/regras_baixa_pagar.h"

#include <QList>
#include <QString>

#include <optional>

// Company cheques (the excess measured cheque by cheque against what is
// left of the balance) or customers' cheques passed on (the excess of all
// the cheques measured once).
enum class TipoChequePagar { Emitido, Recebido };

struct ConferenciaChequesPagar {
    QString erro;
    QString campo; // where the focus goes
};
// The checks of "Baixar", in order. `dataValida`: "Data Baixa" empty
// (company cheques: today) or a valid date; `contaExiste`: the account
// holding the customers' cheques (true for company cheques). A discount is
// refused whenever the cheques reach the balance.
ConferenciaChequesPagar ConferirBaixaChequesPagar(TipoChequePagar tipo, int quantidadeCheques, bool contaExiste,
                                                  bool dataValida, double saldo, double totalCheques,
                                                  double desconto);

// One title as the run starts: its balance.
struct TituloChequePagar {
    double saldo = 0;
};

// What the user chose for an excess, with the account for change.
struct EscolhaExcedentePagar {
    OpcaoValorMaior opcao = OpcaoValorMaior::Nenhuma;
    int contaTroco = 0;
};

// One item: cheque `cheque` on title `titulo` (positions in the lists given).
struct ParteChequePagar {
    int cheque = 0;
    int titulo = 0;
    double valor = 0;
    double juro = 0;
    double desconto = 0;
};
// An excess treated as change or as an advance (interest stays in the item).
struct ExcedenteChequePagar {
    int cheque = 0;
    int titulo = 0;
    OpcaoValorMaior opcao = OpcaoValorMaior::Nenhuma;
    double valor = 0;
    int contaTroco = 0;
};
struct PlanoChequesPagar {
    QList<ParteChequePagar> partes;
    QList<ExcedenteChequePagar> excedentes;
    // The run needs one more choice than `escolhas` gave: the cheque and the
    // excess to ask about. The plan stops there.
    std::optional<ExcedenteChequePagar> pedido;
};

// The walk of the cheques over the titles. `escolhas` answer the excesses
// met, in order (the company-cheque screen repeats its one answer). A part
// of a cheque left once every title is paid is an excess on the last title
// settled, never left unapplied; nothing settles when no title is given.
// Under change or advance the item carries no interest.
PlanoChequesPagar PlanejarChequesPagar(TipoChequePagar tipo, const QList<TituloChequePagar>& titulos,
                                       const QList<double>& cheques, double saldoBase, double desconto,
                                       const QList<EscolhaExcedentePagar>& escolhas);
