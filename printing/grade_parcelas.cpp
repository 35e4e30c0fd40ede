/*
 * Draws a table of instalments into a report band, slot by slot from left to right. The row count
 * is settled first and drives the box, the loop over the slots and the y handed back, so the three
 * agree. Captions are drawn in empty slots too, values only where an instalment exists.
 */
#include "printing/grade_parcelas.h"

#include "printing/valores_documentos.h"
#include "platform/report/layout.h"

namespace gradeparcelas {

// A caption of 10, a gap of 1 and a value line of 10 take 21 of these 25, which leaves 4 before
// the next row.
constexpr double alturaLinhaGrade = 25;
constexpr double alturaTextoGrade = 10;

} // namespace gradeparcelas

int LinhasGradeParcelas(int parcelas)
{
    // Rounds up: 11 instalments give 15 / 5 = 3 rows; none give 0, which the minimum raises to 2.
    const int linhas = (parcelas + SlotsPorLinhaGradeParcelas - 1) / SlotsPorLinhaGradeParcelas;
    return std::max(2, linhas);
}

QString VencimentoGradeParcelas(const QDate& vencimento)
{
    return vencimento.isValid() ? vencimento.toString(QStringLiteral("dd/MM/yy")) : QString();
}

double MontarGradeParcelas(report::Band& b, double y, double largura, const QList<ParcelaDocumento>& parcelas)
{
    using namespace gradeparcelas;
    const int linhas = LinhasGradeParcelas(static_cast<int>(parcelas.size()));
    const double coluna = largura / SlotsPorLinhaGradeParcelas;
    const double wParcela = 28, wVenc = 48;
    // What the column has left after the other two fields and a margin of 6: a width of 750 gives
    // columns of 150 and 68 for the value.
    const double wValor = coluna - wParcela - wVenc - 6;
    b.addBox({0, y, largura, linhas * alturaLinhaGrade + 2});
    for (int slot = 0; slot < linhas * SlotsPorLinhaGradeParcelas; ++slot) {
        const double x = (slot % SlotsPorLinhaGradeParcelas) * coluna + 2;
        const double topo = y + 2 + (slot / SlotsPorLinhaGradeParcelas) * alturaLinhaGrade;
        b.addLabel({x, topo, wParcela, alturaTextoGrade}, QStringLiteral("PARC.")).setPointSize(6);
        b.addLabel({x + wParcela, topo, wVenc, alturaTextoGrade}, QStringLiteral("VENC.")).setPointSize(6);
        b.addLabel({x + wParcela + wVenc, topo, wValor, alturaTextoGrade}, QStringLiteral("VALOR"), Qt::AlignRight)
            .setPointSize(6);
        if (slot >= parcelas.size())
            continue;
        const ParcelaDocumento& p = parcelas.at(slot);
        const double linhaValor = topo + alturaTextoGrade + 1;
        b.addLabel({x, linhaValor, wParcela, alturaTextoGrade}, QString::number(p.seq));
        b.addLabel({x + wParcela, linhaValor, wVenc, alturaTextoGrade}, VencimentoGradeParcelas(p.vencimento));
        b.addLabel({x + wParcela + wVenc, linhaValor, wValor, alturaTextoGrade}, FormatarValorMilhar(p.valor),
                   Qt::AlignRight);
    }
    return y + linhas * alturaLinhaGrade + 4;
}
