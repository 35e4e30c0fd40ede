#pragma once
// The printed papers of received cheques: the deposit slip and the
// accounting document of a returned cheque.
class QWidget;
struct ChequeEmitido;
namespace report {
class MemoryDataSource;
class Report;
} // namespace report

// Asks, then prints the deposit with its cheques; false when nothing was printed.
bool ImprimirDepositoCheques(int deposito, QWidget* pai);
// The accounting document of a returned cheque with the titles it had paid.
bool ImprimirDocumentoContabilCheque(int cheque, QWidget* pai);
// The A4 copy of an issued cheque, drawn as a cheque face: the report and
// its one row (the company's city, name and CNPJ from its parameters).
void MontarCopiaChequeEmitido(report::Report& relatorio, report::MemoryDataSource& dados, const ChequeEmitido& c);
// Asks the destination and prints the copy; false when nothing was printed.
bool ImprimirCopiaChequeEmitido(const ChequeEmitido& c, QWidget* pai);
