#include "fiscal_books/leiautes_sped.h"

const std::vector<LeiauteSpedFiscal>& LeiautesSpedFiscal()
{
    static const std::vector<LeiauteSpedFiscal> leiautes = {
        {QStringLiteral("017"), QDate(2023, 1, 1), QDate(2023, 12, 31)},
        {QStringLiteral("018"), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {QStringLiteral("019"), QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {QStringLiteral("020"), QDate(2026, 1, 1), QDate(2026, 12, 31)},
    };
    return leiautes;
}

std::optional<LeiauteSpedFiscal> LeiauteSpedFiscalData(const QDate& data)
{
    for (const LeiauteSpedFiscal& l : LeiautesSpedFiscal())
        if (data >= l.inicio && data <= l.fim)
            return l;
    return std::nullopt;
}
