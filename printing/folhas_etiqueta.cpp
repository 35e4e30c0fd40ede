#include "printing/folhas_etiqueta.h"

#include "printing/layouts_etiqueta.h"
#include "services/mensagens.h"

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

} // namespace

std::unique_ptr<FolhaEtiquetas> MontarFolhaEtiquetas(const QString& folha,
                                                     const std::vector<EntradaFolhaEtiqueta>& entradas)
{
    auto f = std::make_unique<FolhaEtiquetas>();
    const Medidas m = medidas(folha);
    const QString cod = QStringLiteral("CODIGO_MATERIAL");
    const QString desc = QStringLiteral("DESCRICAO_MATERIAL");
    f->dados.setFieldNames({cod, desc});
    for (const EntradaFolhaEtiqueta& e : entradas)
        f->dados.addRow({e.codigo, e.descricao});
    report::Layout& l = f->relatorio.layout();
    l.page.paper = QPageSize::A4;
    l.page.orientation = m.orientacao;
    l.page.margins = QMarginsF(mm(m.esquerda), mm(m.topo), mm(m.direita), mm(m.base));
    // One label per band, across the sheet's columns, then down.
    l.detailColumns = {m.colunas, mm(m.largura), mm(m.espaco)};
    l.detail.height = mm(m.altura);
    if (folha == QLatin1String("farvello_2")) {
        l.detail.addField(QRectF(mm(1.59), mm(4.23), mm(95.25), mm(3.6)), cod).setFont(report::defaultFont(10)).setBold();
        l.detail.addLine(mm(7.94) + mm(1.19), mm(1.59), mm(1.59 + 95.25));
        l.detail.addField(QRectF(mm(1.59), mm(9.79), mm(95.25), mm(11.64)), desc)
            .setFont(report::defaultFont(10))
            .setWordWrap()
            .setStretch(false);
        l.detail.addLine(mm(21.43) + mm(1.19), mm(1.59), mm(1.59 + 95.25));
    } else {
        const bool tres = folha == QLatin1String("gasmour_3");
        l.detail.addBox(tres ? QRectF(mm(6.35), mm(1.85), mm(70.1), mm(20.1))
                             : QRectF(mm(4.23), mm(2.91), mm(50.3), mm(10.3)));
        const double px = tres ? 7.94 : 5.03, w = tres ? 67.2 : 48.4, h = tres ? 5.3 : 4.2;
        const double y1 = tres ? 5.56 : 3.44, y2 = tres ? 14.02 : 8.47;
        const QFont fonte = report::defaultFont(tres ? 13 : 9);
        l.detail
            .addComputed(QRectF(mm(px), mm(y1), mm(w), mm(h)),
                         [cod, desc](const report::Context& ctx) {
                             return QVariant(LinhaFolhaEtiqueta1(ctx.value(cod).toInt(), ctx.text(desc)));
                         })
            .setFont(fonte);
        l.detail
            .addComputed(QRectF(mm(px), mm(y2), mm(w), mm(h)),
                         [cod, desc](const report::Context& ctx) {
                             return QVariant(LinhaFolhaEtiqueta2(ctx.value(cod).toInt(), ctx.text(desc)));
                         })
            .setFont(fonte);
    }
    f->relatorio.setTitle(QStringLiteral("Emissão da Etiqueta de Materiais..."));
    f->relatorio.setDataSource(&f->dados);
    return f;
}

std::unique_ptr<FolhaEtiquetas> MontarEnvelopePadrao(const std::vector<DadosEnvelope>& etiquetas)
{
    auto f = std::make_unique<FolhaEtiquetas>();
    f->dados.setFieldNames({QStringLiteral("NOME"), QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"),
                            QStringLiteral("CIDADE"), QStringLiteral("CEP")});
    for (const DadosEnvelope& e : etiquetas)
        f->dados.addRow({e.nome, e.endereco, QStringLiteral("BAIRRO..: ") + e.bairro,
                         e.cidade + QStringLiteral(" - ") + e.estado, QStringLiteral("CEP..........: ") + e.cep});
    report::Layout& l = f->relatorio.layout();
    l.page.customSize = QSizeF(mm(110.1), mm(125.1));
    l.page.margins = QMarginsF(mm(10), mm(10), mm(10), mm(10));
    l.detail.height = mm(38.1);
    const double w = mm(88.1);
    using report::px;
    l.detail.addField(QRectF(0, px(4), w, px(14)), QStringLiteral("NOME")).setPointSize(px(9));
    l.detail.addField(QRectF(0, px(22), w, px(14)), QStringLiteral("ENDERECO")).setPointSize(px(9));
    l.detail.addField(QRectF(0, px(40), w, px(18)), QStringLiteral("BAIRRO")).setPointSize(px(13));
    l.detail.addField(QRectF(0, px(62), w, px(18)), QStringLiteral("CIDADE")).setPointSize(px(13));
    l.detail.addField(QRectF(0, px(84), w, px(18)), QStringLiteral("CEP")).setPointSize(px(13));
    f->relatorio.setTitle(QStringLiteral("Emissão de Etiquetas de Envelope..."));
    f->relatorio.setDataSource(&f->dados);
    return f;
}

std::unique_ptr<FolhaEtiquetas> MontarEnvelopePorPagina(const std::vector<DadosEnvelope>& etiquetas)
{
    using report::px;
    auto f = std::make_unique<FolhaEtiquetas>();
    const QStringList campos{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4"),
                             QStringLiteral("L5")};
    f->dados.setFieldNames(campos);
    for (const DadosEnvelope& e : etiquetas)
        f->dados.addRow({e.nome.left(40), e.endereco,
                         QStringLiteral("CEP: ") + e.cep + QStringLiteral(" - Bairro ") + e.bairro,
                         e.cidade + QStringLiteral(" - ") + e.estado, e.contato});
    report::Layout& l = f->relatorio.layout();
    l.page.paper = QPageSize::A4;
    l.page.margins = QMarginsF(0, mm(5), 0, 0);
    // A band taller than half the page: each envelope takes a page of its own.
    l.detail.height = px(1011);
    const double esquerda[] = {532, 508, 484, 460, 436};
    for (int i = 0; i < 5; ++i)
        l.detail.addField(QRectF(px(esquerda[i]), px(560), px(24), px(1011 - 560)), campos[i])
            .setFont(report::defaultFont(12))
            .setRotation(270);
    f->relatorio.setTitle(QStringLiteral("Emissão de Etiquetas de Envelope..."));
    f->relatorio.setDataSource(&f->dados);
    return f;
}

bool EmitirFolhaEtiquetas(FolhaEtiquetas& folha, int destino, const QString& impressora, QWidget* pai)
{
    QString erro;
    folha.relatorio.setPrinterName(impressora);
    if (destino == 1) {
        folha.relatorio.preview(pai);
        return true;
    }
    if (destino != 2 && destino != 3)
        return false;
    const bool ok = destino == 3 ? folha.relatorio.printWithSetup(pai, &erro) : folha.relatorio.print(1, &erro);
    if (!ok && !erro.isEmpty())
        MensagemAtencao(erro);
    return ok;
}
