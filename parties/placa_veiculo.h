#pragma once
// Vehicles of carriers and drivers: what a typed vehicle type and plate
// become. Plates hold seven letters and digits, in the old form (ABC-1234)
// or the Mercosul one (ABC-1D23), stored with the hyphen after the third.
#include <QString>

#include <optional>

inline const QString TipoVeiculoTracao = QStringLiteral("Tração");
inline const QString TipoVeiculoReboque = QStringLiteral("Reboque");

// "Tração" for "TRAÇÃO", "TRACAO" or "T", "Reboque" for "REBOQUE" or "R",
// in any case; anything else empty.
QString NormalizarTipoVeiculo(const QString& texto);

inline const QString MensagemPlacaInvalida =
    QStringLiteral("Placa inválida. Informe as 7 letras e números da placa.");

// The plate as stored: its letters and digits upper case, "XXX-XXXX". An
// empty text (or one without letters and digits) is no plate: an empty text.
// Any count of letters and digits other than seven is refused (nothing).
std::optional<QString> NormalizarPlaca(const QString& texto);

// The plate field of the vehicle register: three letters, a hyphen, a digit,
// a letter or digit and two digits, upper case, the hyphen stored.
inline const QString MascaraPlacaVeiculo = QStringLiteral(">LLL-0A00;1;_");

namespace db {
class Transaction;
}

// The name of the carrier when another of its vehicles than `codigoInterno`
// (a new row: -1) holds `placa`. With `travar`, read after the carrier's row
// is locked in `tr`, where the row is stored: two stations storing one plate
// on one carrier meet at that lock, and the later one finds the earlier's.
std::optional<QString> PlacaRepetidaTransportadora(db::Transaction& tr, int empresa, int transportadora,
                                                   const QString& placa, int codigoInterno, bool travar);
