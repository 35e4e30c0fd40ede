#pragma once
// The EFD ICMS/IPI layout versions the writer holds, as data: the code
// written in record 0000 and the periods it serves.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct LeiauteSpedFiscal {
    QString codigo;
    QDate inicio;
    QDate fim;
};

const std::vector<LeiauteSpedFiscal>& LeiautesSpedFiscal();
// The layout whose period holds the date (the period's end); none when the
// writer holds no layout for it.
std::optional<LeiauteSpedFiscal> LeiauteSpedFiscalData(const QDate& data);
