/*
 * Turns a quotation's prices into a data set and a landscape report layout that reads it, both
 * built in the constructor. PartesComparacao cuts the suppliers into parts, and the constructor
 * adds one row per material line for each part, so a line comes back once per part with other
 * suppliers in its slots. Layout and data meet through field names: campo forms the slot names on
 * both sides, and PARTE decides at print time which of two overlaid column arrangements appears.
 * The best supplier per material, worked out once, feeds both the marks in the rows and the
 * closing list.
 */
#include "purchasing/relatorio_precos_cotacao.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "platform/os/numbers.h"
#include "platform/report/layout.h"

#include <algorithm>

namespace cotacao {

namespace {

// The first part has fewer slots because the material's own columns fill the band up to about x
// 590, while later parts keep just the material code and start their slots at 62. With these
// counts the last slot ends at 1089 in the first part and at 1097 in a later one, inside the 1102
// units; one slot more would run off the band.
constexpr int slotsPrimeiraParte = 4;
constexpr int slotsPorParte = 9;
// Positions are laid out on a band 1102 units wide and scaled to the page.
constexpr double larguraBanda = 1102;

// A slot is a place within a part, counted from 0, and not the supplier's index: supplier index 5
// sits in slot 1 of the second part, which begins at index 4, so its price is in PRECO_1.
QString campo(const char* nome, int slot)
{
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(nome)).arg(slot);
}

} // namespace

// With 15 suppliers the result is (0, 4), (4, 9), (13, 2): the first pair is capped at four, then
// the loop steps by nine and the last pair takes what remains. Zero or a negative number gives no
// parts, and the constructor then adds no rows.
std::vector<std::pair<int, int>> PartesComparacao(int fornecedores)
{
    std::vector<std::pair<int, int>> partes;
    if (fornecedores <= 0)
        return partes;
    partes.emplace_back(0, std::min(fornecedores, slotsPrimeiraParte));
    for (int inicio = slotsPrimeiraParte; inicio < fornecedores; inicio += slotsPorParte)
        partes.emplace_back(inicio, std::min(slotsPorParte, fornecedores - inicio));
    return partes;
}

RelatorioPrecosCotacao::RelatorioPrecosCotacao(int numero, const QDate& data, const PrecosCotacao& precos)
{
    // Values are appended to a row in the order of these names: nine fixed columns, then five for
    // each of nine slots, 54 in all. A new slot column needs its value at the same place in the
    // priced, unpriced and unused branches below, or later values land under the wrong names.
    QStringList nomes{QStringLiteral("PARTE"), QStringLiteral("MATERIA_PRIMA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("QUANTIDADE"), QStringLiteral("ULTIMO_VALOR"), QStringLiteral("ULTIMA_DATA"),
                      QStringLiteral("FRETE"), QStringLiteral("ICMS_ULTIMA"), QStringLiteral("FAIXA")};
    for (int s = 0; s < slotsPorParte; ++s)
        nomes << campo("NOME", s) << campo("PRECO", s) << campo("ICMS", s) << campo("LIQUIDO", s)
              << campo("MENOR", s);
    dados_.setFieldNames(nomes);
    // Taken over all lines before the split into parts, so a material's winner holds for the whole
    // quotation. When that supplier sits in the second part, the first part shows no mark for the
    // material.
    const QMap<int, int> menores = MenorPrecoPorMaterial(precos.linhas);
    const auto partes = PartesComparacao(static_cast<int>(precos.fornecedores.size()));
    // Parts form the outer loop so that rows with the same PARTE stay adjacent, as the group on
    // that field needs.
    for (std::size_t p = 0; p < partes.size(); ++p) {
        const auto [inicio, quantidade] = partes[p];
        int faixa = 0;
        for (const LinhaPrecos& l : precos.linhas) {
            QVector<QVariant> linha;
            linha << static_cast<int>(p + 1) << l.materiaPrima << l.descricao << l.quantidade;
            if (l.ultimaCompra)
                linha << l.ultimaCompra->valor << l.ultimaCompra->data << l.ultimaCompra->frete << l.ultimaCompra->icms;
            else
                linha << QVariant() << QVariant() << QVariant() << QVariant();
            // Rows alternate white and silver, each part from white.
            linha << (faixa++ % 2);
            for (int s = 0; s < slotsPorParte; ++s) {
                const int i = inicio + s;
                // An unused slot still gets five values, which keeps the row at full length. The
                // second test covers a line holding fewer prices than there are suppliers.
                if (s >= quantidade || i >= static_cast<int>(l.precos.size())) {
                    linha << QVariant() << QVariant() << QVariant() << QVariant() << false;
                    continue;
                }
                const PrecoFornecedor& pf = l.precos[static_cast<std::size_t>(i)];
                // Prices and suppliers are read with the same index, so a line's prices must stand
                // in the order of the supplier list. The name is stored even without a price,
                // because the slot's heading depends on it being not null.
                linha << precos.fornecedores[static_cast<std::size_t>(i)].nome.toUpper();
                // A price of zero or less counts as no quote: price, rate and net price stay null
                // and the slot is never marked.
                if (pf.preco > 0)
                    linha << pf.preco << pf.icms << PrecoLiquido(pf.preco, pf.icms)
                          << (menores.value(l.materiaPrima, 0) == pf.fornecedor);
                else
                    linha << QVariant() << QVariant() << QVariant() << false;
            }
            dados_.addRow(linha);
        }
    }
    // The report receives the address of a member, so this object has to outlive any printing done
    // through relatorio().
    relatorio_.setDataSource(&dados_);
    relatorio_.setTitle(QStringLiteral("Preços da Cotação Nº %1").arg(numero));
    report::Layout& l = relatorio_.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.page.margins = QMarginsF(report::mm(5), report::mm(8), report::mm(5), report::mm(8));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(7);
    l.font = arial;
    // Only x and width are scaled; y and height pass through unchanged. On a page 551 units wide k
    // is 0.5, and a column at 62 moves to 31.
    const double k = l.width() / larguraBanda;
    const auto r = [k](double x, double y, double w, double h) { return QRectF(x * k, y, w * k, h); };

    report::Band& cab = l.pageHeader;
    cab.height = 40;
    cab.addBox(r(7, 2, 600, 34));
    cab.addLabel(r(12, 4, 200, 12), QStringLiteral("Preços da Cotação Nº")).setBold();
    cab.addLabel(r(12, 16, 580, 18), QString::number(numero)).setBold().setPointSize(14);
    cab.addBox(r(620, 2, 150, 34));
    cab.addLabel(r(625, 4, 140, 12), QStringLiteral("PÁGINA")).setBold();
    cab.addSystemText(r(625, 18, 140, 14), QStringLiteral("{page}")).setPointSize(11);
    cab.addBox(r(790, 2, 305, 34));
    cab.addLabel(r(795, 4, 295, 12), QStringLiteral("DATA DA EMISSÃO")).setBold();
    cab.addLabel(r(795, 18, 295, 14), data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString())
        .setPointSize(11);

    const auto primeira = [](const report::Context& c) { return c.value(QStringLiteral("PARTE")).toInt() == 1; };
    // A slot's left edge and whether the part in force uses it.
    const auto xSlot = [](bool primeiraParte, int s) {
        return primeiraParte ? 600.0 + 122.0 * s : 62.0 + 115.0 * s;
    };

    report::Group g;
    g.name = QStringLiteral("PARTE");
    g.keyFields = {QStringLiteral("PARTE")};
    g.newPageBefore = true;
    g.repeatHeader = true;
    report::Band& h = g.header;
    h.height = 36;
    h.addLabel(r(7, 2, 400, 11), QStringLiteral("LISTA DOS MATERIAIS")).setBold();
    h.addLabel(r(7, 24, 50, 10), QStringLiteral("MATERIAL")).setBold();
    // These positions repeat those of the detail fields further down, so a column has to be moved
    // in both places.
    const struct {
        double x, w;
        const char* titulo;
    } fixas[] = {{62, 228, "DESCRIÇÃO DA MATÉRIA PRIMA"}, {292, 56, "QTDE"}, {350, 58, "ULT. R$"},
                 {410, 58, "Data"},                        {470, 58, "Frete"}, {530, 60, "% ICMS"}};
    for (const auto& f : fixas)
        h.addLabel(r(f.x, 24, f.w, 10), QString::fromUtf8(f.titulo)).setBold().setPrintWhen(primeira);
    for (int s = 0; s < slotsPorParte; ++s) {
        // Both arrangements of a slot are added to the same band, and the print condition lets one
        // of them through according to PARTE. Slots 4 to 8 exist in the later arrangement alone.
        for (const bool p1 : {true, false}) {
            if (p1 && s >= slotsPrimeiraParte)
                continue;
            const double x = xSlot(p1, s);
            const double largura = p1 ? 120 : 113;
            const QString nome = campo("NOME", s);
            // Captures by value, because p1 and nome belong to this pass of the loop while the
            // condition is evaluated against a row's data at print time.
            const auto usado = [p1, nome](const report::Context& c) {
                return (c.value(QStringLiteral("PARTE")).toInt() == 1) == p1 && !c.value(nome).isNull();
            };
            h.addBox(r(x, 12, largura, 12)).setPrintWhen(usado);
            h.addField(r(x + 2, 13, largura - 4, 10), nome, QString(), Qt::AlignHCenter).setBold().setPrintWhen(usado);
            const double w[] = {p1 ? 50.0 : 46.0, p1 ? 30.0 : 28.0, p1 ? 45.0 : 40.0};
            const double o[] = {0, p1 ? 49.0 : 47.0, p1 ? 78.0 : 75.0};
            const char* t[] = {"Valor", "% Icms", "Custo"};
            for (int b = 0; b < 3; ++b) {
                h.addBox(r(x + o[b], 24, w[b], 11)).setPrintWhen(usado);
                h.addLabel(r(x + o[b], 25, w[b], 10), QString::fromLatin1(t[b]), Qt::AlignHCenter).setPrintWhen(usado);
            }
        }
    }
    h.addLine(35);

    report::Band& d = l.detail;
    d.height = 12;
    d.addFilledRect(r(0, 0, larguraBanda, 12))
        .setColor([](const report::Context&) { return QColor(Qt::lightGray); })
        .setPrintWhen([](const report::Context& c) { return c.value(QStringLiteral("FAIXA")).toInt() == 1; });
    // The code has no print condition, unlike the other material columns, since in later parts it
    // is what ties a row of prices to its material.
    d.addField(r(7, 1, 52, 10), QStringLiteral("MATERIA_PRIMA"));
    d.addField(r(62, 1, 228, 10), QStringLiteral("DESCRICAO")).setPrintWhen(primeira);
    d.addField(r(292, 1, 56, 10), QStringLiteral("QUANTIDADE"), QStringLiteral(",0.00"), Qt::AlignRight)
        .setPrintWhen(primeira);
    d.addField(r(350, 1, 58, 10), QStringLiteral("ULTIMO_VALOR"), QStringLiteral(",0.00"), Qt::AlignRight)
        .setPrintWhen(primeira);
    d.addField(r(410, 1, 58, 10), QStringLiteral("ULTIMA_DATA"), QStringLiteral("dd/mm/yyyy"), Qt::AlignHCenter)
        .setPrintWhen(primeira);
    d.addField(r(470, 1, 58, 10), QStringLiteral("FRETE"), QStringLiteral(",0.00"), Qt::AlignRight).setPrintWhen(primeira);
    d.addField(r(530, 1, 58, 10), QStringLiteral("ICMS_ULTIMA"), QStringLiteral(",0.00"), Qt::AlignRight)
        .setPrintWhen(primeira);
    for (int s = 0; s < slotsPorParte; ++s) {
        for (const bool p1 : {true, false}) {
            if (p1 && s >= slotsPrimeiraParte)
                continue;
            const double x = xSlot(p1, s);
            // Same widths and offsets as in the group header; they have to change together or the
            // values drift from under their captions.
            const double w[] = {p1 ? 50.0 : 46.0, p1 ? 30.0 : 28.0, p1 ? 45.0 : 40.0};
            const double o[] = {0, p1 ? 49.0 : 47.0, p1 ? 78.0 : 75.0};
            const QString preco = campo("PRECO", s), icms = campo("ICMS", s), liquido = campo("LIQUIDO", s),
                          menor = campo("MENOR", s);
            const auto daParte = [p1](const report::Context& c) {
                return (c.value(QStringLiteral("PARTE")).toInt() == 1) == p1;
            };
            d.addField(r(x + o[0], 1, w[0] - 2, 10), preco, QStringLiteral("0.0000"), Qt::AlignRight)
                .setPrintWhen(daParte);
            // The rate is shown rounded to a whole percent, so 17.5 prints as 18%; the data set
            // keeps the exact value.
            d.addComputed(r(x + o[1], 1, w[1] - 2, 10),
                          [icms](const report::Context& c) -> QVariant {
                              const QVariant v = c.value(icms);
                              return v.isNull() ? QVariant() : QVariant(QString::number(qRound(v.toDouble())) + QLatin1Char('%'));
                          },
                          QString(), Qt::AlignRight)
                .setPrintWhen(daParte);
            // The lowest net price of the material stands out, on yellow.
            d.addFilledRect(r(x + o[2], 0, w[2], 12))
                .setColor([](const report::Context&) { return QColor(Qt::yellow); })
                .setPrintWhen([daParte, menor](const report::Context& c) { return daParte(c) && c.value(menor).toBool(); });
            d.addBox(r(x + o[2], 0, w[2], 12)).setPrintWhen([daParte, menor](const report::Context& c) {
                return daParte(c) && c.value(menor).toBool();
            });
            // The net price has two fields with opposite conditions: this bold one for the winner
            // and the plain one below for the rest. Without the negated test both would print over
            // each other.
            d.addField(r(x + o[2] + 1, 0, w[2] - 2, 12), liquido, QStringLiteral("0.0000"), Qt::AlignLeft)
                .setBold()
                .setPointSize(9)
                .setPrintWhen([daParte, menor](const report::Context& c) { return daParte(c) && c.value(menor).toBool(); });
            d.addField(r(x + o[2], 1, w[2] - 2, 10), liquido, QStringLiteral("0.0000"), Qt::AlignRight)
                .setPrintWhen([daParte, menor](const report::Context& c) { return daParte(c) && !c.value(menor).toBool(); });
        }
    }
    g.footer.height = 4;
    g.footer.addLine(1);
    // The group is copied into the layout here, so header and footer must be complete by this
    // point.
    l.groups.push_back(g);

    // The winner of each material named at the end.
    QStringList vencedores;
    for (const LinhaPrecos& linha : precos.linhas) {
        const int fornecedor = menores.value(linha.materiaPrima, 0);
        if (fornecedor <= 0)
            continue;
        // The first price of the winning supplier is used, and its index also finds the supplier's
        // name.
        for (std::size_t i = 0; i < linha.precos.size(); ++i)
            if (linha.precos[i].fornecedor == fornecedor) {
                // One arg call fills %2 to %4 in a single pass, so a "%3" inside a description
                // stays plain text.
                vencedores << QStringLiteral("%1 - %2: %3 %4")
                                  .arg(linha.materiaPrima)
                                  .arg(linha.descricao, precos.fornecedores[i].nome.toUpper(),
                                       os::formatNumber(PrecoLiquido(linha.precos[i].preco, linha.precos[i].icms), 4));
                break;
            }
    }
    // A material on several lines with the same description, winner and net price is listed once;
    // a different price keeps its own entry.
    vencedores.removeDuplicates();
    if (!vencedores.isEmpty()) {
        report::Band& s = l.summary;
        // Heading space plus 10 per entry: three winners give 44, and the last label runs from 34
        // to 44.
        s.height = 14 + 10.0 * vencedores.size();
        s.addLabel(r(7, 4, 600, 10), QStringLiteral("MENOR PREÇO POR MATERIAL")).setBold();
        for (int i = 0; i < vencedores.size(); ++i)
            s.addLabel(r(7, 14 + 10.0 * i, 1000, 10), vencedores[i]);
    }
    MontarRodapePadrao(l, false);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace cotacao
