#pragma once
// The instalment grid of the printed documents: every instalment in a slot
// of "PARC.", "VENC." and "VALOR", five slots to a row, the rows as many as
// the instalments need (never fewer than two), so no instalment is left
// off however many there are.
#include <QDate>
#include <QList>
#include <QString>

namespace report {
class Band;
}

struct ParcelaDocumento {
    int seq = 0;
    QDate vencimento;
    double valor = 0;
};

inline constexpr int SlotsPorLinhaGradeParcelas = 5;

// The rows the grid takes for that many instalments.
int LinhasGradeParcelas(int parcelas);
// The due date as the grid prints it: "dd/mm/yy".
QString VencimentoGradeParcelas(const QDate& vencimento);
// Lays the grid into the band from y on, over the width; answers the y
// below it.
double MontarGradeParcelas(report::Band& banda, double y, double largura, const QList<ParcelaDocumento>& parcelas);
