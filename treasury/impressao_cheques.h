#pragma once
// The printed papers of received cheques: the deposit slip and the
// accounting document of a returned cheque.
class QWidget;

// Asks, then prints the deposit with its cheques; false when nothing was printed.
bool ImprimirDepositoCheques(int deposito, QWidget* pai);
// The accounting document of a returned cheque with the titles it had paid.
bool ImprimirDocumentoContabilCheque(int cheque, QWidget* pai);
