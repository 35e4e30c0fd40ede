#include "frames/colunas_relatorio.h"

#include "frames/relatorio_base.h"

void MontarColunasRelatorio(report::Layout& l, std::initializer_list<ColunaRelatorio> colunas, double linha)
{
    using report::px;
    l.columnHeader.height = px(18);
    l.detail.height = linha;
    for (const ColunaRelatorio& c : colunas) {
        const Qt::Alignment a = c.alinhamento ? c.alinhamento : c.valor ? Qt::AlignRight : Qt::AlignLeft;
        const QString mascara = c.mascara ? QString::fromLatin1(c.mascara) : c.valor ? QStringLiteral(",0.00") : QString();
        l.columnHeader.addLabel({px(c.x), 0, px(c.largura), linha}, QString::fromUtf8(c.titulo), a).setBold();
        l.detail.addField({px(c.x), 0, px(c.largura), linha}, QString::fromLatin1(c.campo), mascara, a);
    }
    l.columnHeader.addLine(px(16));
}

void MontarFaixaFiltrosRelatorio(report::Layout& l, double linha, int linhas)
{
    using report::px;
    const double altura = linha * linhas;
    l.title.height = altura + px(4);
    l.title.addLabel({0, 0, px(120), linha}, QStringLiteral("Opções de Filtro ==>")).setBold();
    const QString* colunas[] = {&FiltroRelatorio1, &FiltroRelatorio2, &FiltroRelatorio3};
    const double x[] = {125, 235, 300}, largura[] = {105, 60, 600};
    for (int i = 0; i < 3; ++i) {
        const QString* texto = colunas[i];
        l.title.addComputed({px(x[i]), 0, px(largura[i]), altura},
                            [texto](const report::Context&) { return texto->trimmed(); }, QString(),
                            Qt::AlignLeft | Qt::AlignTop)
            .setWordWrap();
    }
}
