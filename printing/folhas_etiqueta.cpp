#include "printing/folhas_etiqueta.h"

#include "printing/layouts_etiqueta.h"
#include "services/mensagens.h"

#include <QPrinter>
#include <QPrinterInfo>

using report::mm;

namespace {

struct Medidas {
    QPageLayout::Orientation orientacao;
    double topo, base, esquerda, direita;
    int colunas;
    double espaco, largura, altura;
};

Medidas medidas(const QString& folha)
{
    if (folha == QLatin1String("gasmour_3"))
        return {QPageLayout::Landscape, 5.0, 4.0, 8.0, 8.0, 3, 15.0, 83.6, 23.5};
    if (folha == QLatin1String("gasmour_4"))
        return {QPageLayout::Landscape, 6.0, 5.0, 8.0, 8.0, 4, 15.0, 59.0, 15.9};
    return {QPageLayout::Portrait, 6.0, 5.0, 5.0, 5.0, 2, 5.0, 97.4, 25.7};
}

QString campo(int celula, const char* nome)
{
    return QStringLiteral("C%1_%2").arg(celula).arg(QLatin1String(nome));
}

} // namespace

std::unique_ptr<FolhaEtiquetas> MontarFolhaEtiquetas(const QString& folha,
                                                     const std::vector<EntradaFolhaEtiqueta>& entradas)
{
    auto f = std::make_unique<FolhaEtiquetas>();
    const Medidas m = medidas(folha);
    QStringList nomes;
    for (int c = 0; c < m.colunas; ++c)
        nomes << campo(c, "CODIGO") << campo(c, "DESCRICAO");
    f->dados.setFieldNames(nomes);
    // One row of the data per row of labels: across, then down.
    for (size_t i = 0; i < entradas.size(); i += static_cast<size_t>(m.colunas)) {
        QVector<QVariant> linha(nomes.size());
        for (int c = 0; c < m.colunas && i + c < entradas.size(); ++c) {
            linha[2 * c] = entradas[i + c].codigo;
            linha[2 * c + 1] = entradas[i + c].descricao;
        }
        f->dados.addRow(linha);
    }
    report::Layout& l = f->relatorio.layout();
    l.page.paper = QPageSize::A4;
    l.page.orientation = m.orientacao;
    l.page.margins = QMarginsF(mm(m.esquerda), mm(m.topo), mm(m.direita), mm(m.base));
    l.detail.height = mm(m.altura);
    for (int c = 0; c < m.colunas; ++c) {
        const double x = mm(c * (m.largura + m.espaco));
        const QString cod = campo(c, "CODIGO");
        const QString desc = campo(c, "DESCRICAO");
        const auto vazia = [cod](const report::Context& ctx) { return !ctx.value(cod).isNull(); };
        if (folha == QLatin1String("farvello_2")) {
            l.detail.addField(QRectF(x + mm(1.59), mm(4.23), mm(95.25), mm(3.6)), cod)
                .setFont(report::defaultFont(10))
                .setBold()
                .setPrintWhen(vazia);
            l.detail.addLine(mm(7.94) + mm(1.19), x + mm(1.59), x + mm(1.59 + 95.25)).setPrintWhen(vazia);
            l.detail.addField(QRectF(x + mm(1.59), mm(9.79), mm(95.25), mm(11.64)), desc)
                .setFont(report::defaultFont(10))
                .setWordWrap()
                .setStretch(false)
                .setPrintWhen(vazia);
            l.detail.addLine(mm(21.43) + mm(1.19), x + mm(1.59), x + mm(1.59 + 95.25)).setPrintWhen(vazia);
            continue;
        }
        const bool tres = folha == QLatin1String("gasmour_3");
        const QRectF moldura = tres ? QRectF(x + mm(6.35), mm(1.85), mm(70.1), mm(20.1))
                                    : QRectF(x + mm(4.23), mm(2.91), mm(50.3), mm(10.3));
        l.detail.addBox(moldura).setPrintWhen(vazia);
        const double px = tres ? 7.94 : 5.03, w = tres ? 67.2 : 48.4, h = tres ? 5.3 : 4.2;
        const double y1 = tres ? 5.56 : 3.44, y2 = tres ? 14.02 : 8.47;
        const double pontos = tres ? 13 : 9;
        l.detail
            .addComputed(QRectF(x + mm(px), mm(y1), mm(w), mm(h)),
                         [cod, desc](const report::Context& ctx) {
                             return QVariant(LinhaFolhaEtiqueta1(ctx.value(cod).toInt(), ctx.text(desc)));
                         })
            .setFont(report::defaultFont(pontos))
            .setPrintWhen(vazia);
        l.detail
            .addComputed(QRectF(x + mm(px), mm(y2), mm(w), mm(h)),
                         [cod, desc](const report::Context& ctx) {
                             return QVariant(LinhaFolhaEtiqueta2(ctx.value(cod).toInt(), ctx.text(desc)));
                         })
            .setFont(report::defaultFont(pontos))
            .setPrintWhen(vazia);
    }
    f->relatorio.setTitle(QStringLiteral("Emissão da Etiqueta de Materiais..."));
    f->relatorio.setDataSource(&f->dados);
    return f;
}

bool EmitirFolhaEtiquetas(FolhaEtiquetas& folha, int destino, const QString& impressora, QWidget* pai)
{
    QString erro;
    if (destino == 1) {
        folha.relatorio.preview(pai);
        return true;
    }
    if (destino != 2 && destino != 3)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    const QPrinterInfo info = QPrinterInfo::printerInfo(impressora.trimmed());
    printer.setPrinterName(info.isNull() ? QPrinterInfo::defaultPrinterName() : info.printerName());
    const bool ok = destino == 3 ? folha.relatorio.printWithSetup(pai, &erro) : folha.relatorio.print(printer, 1, &erro);
    if (!ok && !erro.isEmpty())
        MensagemAtencao(erro);
    return ok;
}
