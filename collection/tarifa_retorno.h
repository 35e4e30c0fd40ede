#pragma once
// The bank's fees of a return file booked as one payable title of the
// document kind "TR", created paid on the settlement account, so the account
// ends at what the bank credited.
#include <QDateTime>
#include <QList>
#include <QString>

#include <stdexcept>

namespace db {
class Transaction;
}

// Refused: nothing of it was kept.
class ErroTarifaRetorno : public std::runtime_error {
public:
    explicit ErroTarifaRetorno(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The expense supplier, cost centre and chart-of-accounts code of the first
// account of `contas` (current company, in that order) that names a supplier.
struct DespesaContaRetorno {
    int fornecedor = 0;
    int centroCusto = 0;
    QString planoContas;
};
// Refused with "Fornecedor de Despesas de Boleto não informado na Conta
// Corrente. Verifique..." when no account names one.
DespesaContaRetorno LerDespesaContaRetorno(db::Transaction& tr, const QList<int>& contas);

// Writes the "TR" title of `tarifas` (above 0) for the supplier of `contas`
// under the next number of its "TR" titles, paid at once by one item on
// `contaBaixa` with the company's boleto payment form, in the caller's
// transaction. Answers the title's number.
int GravarTarifasRetorno(db::Transaction& tr, const QList<int>& contas, double tarifas, int contaBaixa,
                         const QDateTime& agora);
