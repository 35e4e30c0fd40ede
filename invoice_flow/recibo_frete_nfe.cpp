/*
 * Draws the freight receipt twice on one page, from a single detail band as tall as the printable
 * area. The constructor binds the record set and the page settings first, then calls the same
 * drawing helper for the top half and the bottom half. Names, the invoice number and the amount in
 * figures are read from the row through functions that receive the report context, while the
 * amount in words, the city and the date come from the header and are fixed when the layout is
 * built.
 */
#include "invoice_flow/recibo_frete_nfe.h"

#include "frames/relatorio_base.h"
#include "platform/os/numbers.h"

namespace {

// The sentence, the service value and the net value all go through here, so the three figures on a
// copy always agree.
QString valorReciboFrete(const report::Context& c)
{
    return os::formatNumber(c.number(QStringLiteral("valor_frete")), 2);
}

// One copy of the receipt, its top at y0.
void montarViaReciboFrete(report::Band& b, double y0, double w, const CabecalhoReciboFrete& cab)
{
    // Height of one text line. The steps inside a block derive from it, but the tops of the blocks
    // (32, 72, 110, 160, 290) are fixed, so a larger value can make neighbouring blocks collide.
    constexpr double A = 14;
    // Both helpers shift by y0, so their callers give positions relative to the top of the copy.
    // Whatever is added to the band directly must add y0 itself.
    const auto negrito = [&](const QRectF& r, report::ValueFunction f, Qt::Alignment al = Qt::AlignLeft) {
        b.addComputed(r.translated(0, y0), std::move(f), QString(), al).setBold();
    };
    const auto texto = [&](const QRectF& r, const QString& t, Qt::Alignment al = Qt::AlignLeft) -> report::Element& {
        return b.addLabel(r.translated(0, y0), t, al);
    };
    // The frame must stay shorter than half the band, or the first copy runs into the second.
    b.addBox({0, y0, w, 370});
    texto({0, 6, w, A + 4}, QStringLiteral("Recibo de Pagamento de Frete"), Qt::AlignHCenter).setBold().setPointSize(13);
    // The right column is 170 wide: 162 of text and 8 of margin before the frame.
    const double direita = w - 170;
    texto({8, 32, direita - 16, A}, QStringLiteral("Nome ou Razão Social da Empresa"));
    texto({direita, 32, 162, A}, QStringLiteral("Matrícula (CNPJ ou INSS)"));
    negrito({8, 32 + A, direita - 16, A}, [](const report::Context& c) { return c.value(QStringLiteral("nome_cliente")); });
    negrito({direita, 32 + A, 162, A},
            [](const report::Context& c) { return c.value(QStringLiteral("cnpj_cpf_cliente")); });
    texto({8, 72, w - 16, A}, QStringLiteral("Recebi da empresa acima identificada, pela prestação dos Serviços de"));
    texto({8, 72 + A + 2, 60, A}, QStringLiteral("Frete / NF "));
    // A missing or zero invoice number leaves the space blank instead of printing 0.
    negrito({68, 72 + A + 2, 70, A}, [](const report::Context& c) {
        const int n = c.value(QStringLiteral("numero_nota")).toInt();
        return n > 0 ? QString::number(n) : QString();
    });
    texto({140, 72 + A + 2, 120, A}, QStringLiteral(", à importância de R$ "));
    negrito({260, 72 + A + 2, 120, A}, valorReciboFrete);
    // Copied because the functions below keep them by value and do not depend on the header once
    // this call has returned.
    const QString linha1 = cab.extenso.linha1;
    const QString linha2 = cab.extenso.linha2;
    // The " *" filling runs to the end of the space and no further.
    b.addComputed(QRectF(8, 110, w - 16, A).translated(0, y0), [linha1](const report::Context&) { return linha1; })
        .setBold()
        .setWordWrap()
        .setStretch(false);
    // Narrower than the first line: it ends at w - 172, just before the label that starts at w -
    // 170 and finishes the sentence.
    b.addComputed(QRectF(8, 110 + A + 2, w - 180, A).translated(0, y0),
                  [linha2](const report::Context&) { return linha2; })
        .setBold()
        .setWordWrap()
        .setStretch(false);
    texto({w - 170, 110 + A + 2, 162, A}, QStringLiteral(", conforme discriminado abaixo:"));

    texto({8, 160, 200, A}, QStringLiteral("Especificação")).setBold();
    texto({8, 160 + A + 4, 170, A}, QStringLiteral("Valor do Serviço Prestado: "));
    texto({180, 160 + A + 4, 20, A}, QStringLiteral("R$"));
    negrito({200, 160 + A + 4, 100, A}, valorReciboFrete, Qt::AlignRight);
    texto({8, 160 + 2 * (A + 4), 170, A}, QStringLiteral("Valor Líquido:"));
    texto({180, 160 + 2 * (A + 4), 20, A}, QStringLiteral("R$"));
    negrito({200, 160 + 2 * (A + 4), 100, A}, valorReciboFrete, Qt::AlignRight);
    // The signature line falls at 160 + 36 + 14 + 14 = 224 below the top of the copy, and its
    // caption 2 lower, at 226.
    b.addLine(y0 + 160 + 2 * (A + 4) + A + 14, w / 2, w - 10);
    texto({w / 2, 160 + 2 * (A + 4) + A + 16, w / 2 - 10, A}, QStringLiteral("Assinatura"), Qt::AlignHCenter);

    const double yl = 290;
    texto({8, yl, 200, A}, QStringLiteral("Localidade"));
    texto({220, yl, 100, A}, QStringLiteral("Data"));
    texto({330, yl, w - 338, A}, QStringLiteral("Nome Completo"));
    const QString cidade = cab.cidade;
    const QString data = cab.data.toString(QStringLiteral("dd/MM/yyyy"));
    negrito({8, yl + A + 2, 200, A}, [cidade](const report::Context&) { return cidade; });
    negrito({220, yl + A + 2, 100, A}, [data](const report::Context&) { return data; });
    negrito({330, yl + A + 2, w - 338, A},
            [](const report::Context& c) { return c.value(QStringLiteral("nome_motorista")); });
}

} // namespace

RelatorioReciboFrete::RelatorioReciboFrete(db::RecordSet& recibo, const CabecalhoReciboFrete& cabecalho)
    : fonte_(std::make_unique<FonteRegistros>(&recibo))
{
    // The report goes on reading from this source while it prints. The class declares fonte_
    // before relatorio_, so the source is destroyed after the report.
    relatorio_.setDataSource(fonte_.get());
    relatorio_.setTitle(QStringLiteral("Recibo à Clientes..."));
    // The paper is chosen before the width and height are read, since both copies are sized from
    // them.
    relatorio_.setPaperCode(9);
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(9);
    const double w = l.width();
    const double altura = l.page.contentRect().height();
    // One row takes the whole printable height, which leaves room for both copies in the same
    // band.
    l.detail.height = altura;
    montarViaReciboFrete(l.detail, 0, w, cabecalho);
    montarViaReciboFrete(l.detail, altura / 2, w, cabecalho);
}

RelatorioReciboFrete::~RelatorioReciboFrete() = default;
