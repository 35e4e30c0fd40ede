#include "fiscal_books/leiautes_sped.h"

std::optional<LeiauteSpedFiscal> LeiauteSpedFiscalData(const QDate& data)
{
    if (!data.isValid() || data.year() <= 2006)
        return std::nullopt;
    const int ano = data.year();
    return LeiauteSpedFiscal{QStringLiteral("%1").arg(ano - 2006, 3, 10, QLatin1Char('0')), QDate(ano, 1, 1),
                             QDate(ano, 12, 31)};
}
