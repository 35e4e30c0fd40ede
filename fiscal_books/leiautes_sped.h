#pragma once
// The EFD ICMS/IPI layout version of a period: the code written in record
// 0000, one a year since the file began (the period's end year less 2006).
#include <QDate>
#include <QString>

#include <optional>

struct LeiauteSpedFiscal {
    QString codigo;
    QDate inicio;
    QDate fim;
};

// The layout of the year that holds the date (the period's end); none for an
// invalid date or a year before the file existed.
std::optional<LeiauteSpedFiscal> LeiauteSpedFiscalData(const QDate& data);
