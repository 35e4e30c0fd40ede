#pragma once
// The range of material structure codes a structure filter covers. Codes are
// the twelve-character texts of the mask "##.##.##.###" as stored, blanks in
// the levels left empty; blanks sort before digits, so a structure comes
// right before the structures below it.
#include <QPair>
#include <QString>

namespace db {
class Transaction;
}

inline const QString MascaraEstruturaMateriaPrima = QStringLiteral("##.##.##.###;1;_");
inline constexpr int TamanhoChaveEstruturaMateriaPrima = 15;

// The code in its twelve characters: what is missing at the end taken from
// the empty mask ("01" -> "01.  .  .   ").
QString CompletarCodigoEstruturaMateriaPrima(const QString& codigo);
// A final code widened at its first blank level: "01" -> "01.99.99.999",
// "01.02" -> "01.02.99.999", "01.02.03" -> "01.02.03.999"; a full code is itself.
QString LimiteEstruturaMateriaPrima(const QString& codigo);
// From the code to itself for an analytic structure (TIPO "Analítico"); to
// the widened code for any other.
QPair<QString, QString> FaixaEstruturaMateriaPrima(const QString& codigo, const QString& tipo);
// The same with TIPO read from the company's register (a structure not on
// file counts as synthetic).
QPair<QString, QString> FaixaEstruturaMateriaPrimaCadastrada(db::Transaction& tr, int empresa, const QString& codigo);
