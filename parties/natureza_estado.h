#pragma once
// The operation nature of a party must match where the party is: its first
// digit tells an operation within the company's state from one with another
// state. A state the company has no rate row for accepts any nature.
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

// First digits allowed within the company's state and outside it.
struct DigitosNatureza {
    QStringList dentro;
    QStringList fora;
};
// Suppliers buy: "1" within the state, "2" outside.
inline const DigitosNatureza NaturezaFornecedor{{QStringLiteral("1")}, {QStringLiteral("2")}};
// Customers: entries and sales of each side.
inline const DigitosNatureza NaturezaCliente{{QStringLiteral("1"), QStringLiteral("5")},
                                             {QStringLiteral("2"), QStringLiteral("6")}};

enum class VereditoNatureza { Aceita, ForaDoEstado, DentroDoEstado };

// temAliquota: the company has an ALIQUOTA_ESTADO row for the party's state.
VereditoNatureza VerificarNaturezaEstado(const QString& natureza, bool temAliquota, const QString& estadoParte,
                                        const QString& estadoEmpresa, const DigitosNatureza& digitos);

// The refusal: parte is how the sentence starts ("O Fornecedor "), nome the party's name.
QString MensagemNaturezaEstado(VereditoNatureza veredito, const QString& parte, const QString& nome,
                               const QString& natureza);

// Whether the company has a rate row for the state.
bool ExisteAliquotaEstado(db::Transaction& transacao, int empresa, const QString& estado);
