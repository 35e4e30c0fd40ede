/*
 * Reads the invoices of a list with their items and lays them out as a printed report that ends in
 * a summary per product reference. LerAvisoEmbarque queries the numbers in batches, puts all the
 * rows in one order and sums the quantities. RelatorioAvisoEmbarque copies those rows into its own
 * in-memory source and builds the bands that read them by field name. The two halves depend on the
 * sort, which keeps the rows of a carrier and of an invoice together for the report's groups.
 */
#include "invoice_flow/aviso_embarque.h"

#include "frames/relatorio_base.h"
#include "invoice_flow/expedicao_nota.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QMap>

#include <algorithm>
#include <tuple>

namespace {

// Numbers per statement: one bound parameter each, well below the engine's
// limit on an IN list.
constexpr int NumerosPorConsultaAviso = 500;

// Used for volumes, item quantities and summary alike. It only formats: the sums are made on the
// full values, so printed lines need not add up exactly to the printed summary.
QString inteiroArredondadoAviso(double valor)
{
    return os::formatNumber(valor, 0);
}

// The order must match the values passed to addRow in the constructor, which go in by position,
// while the bands and groups look the fields up by these names.
const QStringList CamposAviso{
    QStringLiteral("TRANSPORTADORA"), QStringLiteral("NOME_TRANSPORTADORA"), QStringLiteral("SERIE"),
    QStringLiteral("NUMERO"),         QStringLiteral("NUMERO_PEDIDO"),       QStringLiteral("EMISSAO"),
    QStringLiteral("CLIENTE"),        QStringLiteral("NOME_CLIENTE"),        QStringLiteral("VOLUME"),
    QStringLiteral("TEM_ITEM"),       QStringLiteral("PRODUTO"),             QStringLiteral("SEQ"),
    QStringLiteral("REFERENCIA"),     QStringLiteral("DESCRICAO"),           QStringLiteral("QUANTIDADE"),
    QStringLiteral("OBSERVACAO_PRODUCAO")};

} // namespace

DadosAvisoEmbarque LerAvisoEmbarque(db::Transaction& tr, int empresa, int serie, const QList<int>& numeros)
{
    DadosAvisoEmbarque dados;
    // A list of 1200 numbers runs as batches of 500, 500 and 200; an empty list runs no query and
    // gives empty data. The numbers should be unique, as rows are added batch after batch without
    // a check for repeats.
    for (int inicio = 0; inicio < numeros.size(); inicio += NumerosPorConsultaAviso) {
        const QList<int> parte = numeros.mid(inicio, NumerosPorConsultaAviso);
        QStringList marcadores;
        // Three numbers give ":N0,:N1,:N2". The names start again at N0 in each batch and must
        // match those bound below.
        for (int i = 0; i < parte.size(); ++i)
            marcadores << QStringLiteral(":N%1").arg(i);
        // The outer joins keep an invoice whose carrier, customer, product or sales order is not
        // found. One without items still comes back as a single row, with the item columns null.
        db::Query q(tr, QStringLiteral(
                            "SELECT N.TRANSPORTADORA, T.NOME AS NOME_TRANSPORTADORA, N.SERIE, N.NUMERO, "
                            "N.NUMERO_PEDIDO, N.EMISSAO, N.CLIENTE, C.NOME AS NOME_CLIENTE, N.VOLUME, "
                            "I.SEQ, I.PRODUTO, I.DESCRICAO, I.QUANTIDADE, P.REFERENCIA, "
                            "PV.OBSERVACAO_PRODUCAO "
                            "FROM NOTA N "
                            "LEFT OUTER JOIN TRANSPORTADORA T ON (T.EMPRESA = N.EMPRESA AND T.CADASTRO = N.TRANSPORTADORA) "
                            "LEFT OUTER JOIN CLIENTE C ON (C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE) "
                            "LEFT OUTER JOIN IT_NOTA I ON (I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO) "
                            "LEFT OUTER JOIN PRODUTO P ON (P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO) "
                            "LEFT OUTER JOIN PEDIDO_VENDA PV ON (PV.EMPRESA = N.EMPRESA AND PV.NUMERO = N.NUMERO_PEDIDO) "
                            "WHERE N.EMPRESA = :EMPRESA AND N.SERIE = :SERIE AND N.NUMERO IN (%1)")
                            .arg(marcadores.join(QLatin1Char(','))));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("SERIE"), serie);
        for (int i = 0; i < parte.size(); ++i)
            q.setInt(QStringLiteral("N%1").arg(i), parte.at(i));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            ItemAvisoEmbarque it;
            it.transportadora = q.field("TRANSPORTADORA").asInt();
            it.nomeTransportadora = q.field("NOME_TRANSPORTADORA").asString();
            it.serie = q.field("SERIE").asInt();
            it.numero = q.field("NUMERO").asInt();
            it.numeroPedido = q.field("NUMERO_PEDIDO").asInt();
            // A null date stays an invalid QDate, which the report prints as an empty text.
            it.emissao = q.field(QStringLiteral("EMISSAO")).isNull() ? QDate()
                                                                     : q.field(QStringLiteral("EMISSAO")).asDate();
            it.cliente = q.field("CLIENTE").asInt();
            it.nomeCliente = q.field("NOME_CLIENTE").asString();
            it.volume = q.field(QStringLiteral("VOLUME")).asDouble();
            // A null SEQ is the mark of an invoice without items, left by the outer join.
            it.temItem = !q.field(QStringLiteral("SEQ")).isNull();
            it.seq = q.field("SEQ").asInt();
            it.produto = q.field("PRODUTO").asInt();
            it.descricao = q.field("DESCRICAO").asString();
            it.quantidade = q.field(QStringLiteral("QUANTIDADE")).isNull()
                                ? 0
                                : q.field(QStringLiteral("QUANTIDADE")).asDouble();
            it.referencia = q.field("REFERENCIA").asString();
            it.observacaoProducao = q.field("OBSERVACAO_PRODUCAO").asString();
            dados.itens << it;
        }
    }
    // The query has no ORDER BY, and batches are simply appended, so the order is made here over
    // all rows. Carrier 3 with invoice 20 comes before carrier 5 with invoice 10. The series is
    // not compared because one call reads a single series.
    std::stable_sort(dados.itens.begin(), dados.itens.end(), [](const ItemAvisoEmbarque& a, const ItemAvisoEmbarque& b) {
        return std::tie(a.transportadora, a.numero, a.produto, a.seq)
            < std::tie(b.transportadora, b.numero, b.produto, b.seq);
    });
    // QMap keeps its keys sorted, which gives the summary its order by reference. Items of 4 and 6
    // with the same reference become one line of 10. Rows without an item are skipped, or they
    // would add a line with an empty reference; items that have no reference are still summed
    // together under the empty one.
    QMap<QString, double> porReferencia;
    for (const ItemAvisoEmbarque& it : std::as_const(dados.itens))
        if (it.temItem)
            porReferencia[it.referencia] += it.quantidade;
    for (auto i = porReferencia.cbegin(); i != porReferencia.cend(); ++i)
        dados.resumo << ResumoReferencia{i.key(), i.value()};
    return dados;
}

RelatorioAvisoEmbarque::RelatorioAvisoEmbarque(const DadosAvisoEmbarque& dados) : fonte_(CamposAviso)
{
    // Each row repeats the carrier, invoice and order data beside the item, so the group bands can
    // read them from the same source as the detail.
    for (const ItemAvisoEmbarque& it : dados.itens)
        fonte_.addRow({it.transportadora, it.nomeTransportadora, it.serie, it.numero, it.numeroPedido, it.emissao,
                       it.cliente, it.nomeCliente, it.volume, it.temItem, it.produto, it.seq, it.referencia,
                       it.descricao, it.quantidade, it.observacaoProducao});
    // The report is given the address of fonte_, a member of this same object, so the object must
    // stay in place while the report is in use. Being declared before relatorio_, fonte_ is also
    // destroyed after it.
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Emissão de Aviso de Embarque..."));
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(8);
    const double w = l.width();
    constexpr double A = 11; // line height
    const auto px = [](double v) { return report::px(v); };

    // MontarCabecalhoPadrao receives only the layout, so the title is set before the call.
    TituloRelatorio = QStringLiteral("Emissão de Aviso de Embarque para a Produção");
    MontarCabecalhoPadrao(l);

    // Columns: the invoice line above, the item line below.
    const double cPedido = 0, cNota = px(60), cEmissao = px(130), cCliente = px(210), cNome = px(270),
                 cVolumes = w - px(70);
    // Volumes and quantity are placed back from the right edge, and the name and description
    // columns take the width left between. Headings and data share these positions, so a column
    // moves in both at once.
    const double cCodigo = px(20), cReferencia = px(80), cDescricao = px(200), cQuantidade = w - px(90);
    report::Band& ch = l.columnHeader;
    // Two lines of 11 plus 4 make 26, which leaves room for the rule drawn at 24.
    ch.height = 2 * A + 4;
    ch.addLabel({cPedido, 0, px(55), A}, QStringLiteral("Pedido")).setBold();
    ch.addLabel({cNota, 0, px(65), A}, QStringLiteral("Nota Fiscal")).setBold();
    ch.addLabel({cEmissao, 0, px(75), A}, QStringLiteral("Emissão")).setBold();
    ch.addLabel({cCliente, 0, px(55), A}, QStringLiteral("Cliente")).setBold();
    ch.addLabel({cNome, 0, cVolumes - cNome, A}, QStringLiteral("Razão Social / Nome do Cliente")).setBold();
    ch.addLabel({cVolumes, 0, w - cVolumes, A}, QStringLiteral("Volumes"), Qt::AlignRight).setBold();
    ch.addLabel({cCodigo, A, px(55), A}, QStringLiteral("Código")).setBold();
    ch.addLabel({cReferencia, A, px(115), A}, QStringLiteral("Referência")).setBold();
    ch.addLabel({cDescricao, A, cQuantidade - cDescricao, A}, QStringLiteral("Descrição do Produto")).setBold();
    ch.addLabel({cQuantidade, A, w - cQuantidade, A}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
    ch.addLine(2 * A + 2);

    // The groups follow the sort of LerAvisoEmbarque, carrier first and then invoice. With another
    // order the same carrier could be split into several groups.
    report::Group& transportadora = l.addGroup(QStringLiteral("transportadora"), {QStringLiteral("TRANSPORTADORA")});
    transportadora.header.height = A + 2;
    transportadora.header.addComputed({0, 0, w, A}, [](const report::Context& c) {
        return c.text(QStringLiteral("TRANSPORTADORA")) + QStringLiteral(" - ")
            + c.text(QStringLiteral("NOME_TRANSPORTADORA"));
    }).setBold();
    transportadora.footer.height = A;
    transportadora.footer.addLabel({0, 0, w, A}, QString(150, QLatin1Char('=')));

    report::Group& nota = l.addGroup(QStringLiteral("nota"), {QStringLiteral("SERIE"), QStringLiteral("NUMERO")});
    report::Band& cab = nota.header;
    cab.height = A + 2;
    cab.addField({cPedido, 0, px(55), A}, QStringLiteral("NUMERO_PEDIDO"));
    cab.addField({cNota, 0, px(65), A}, QStringLiteral("NUMERO")).setBold();
    // Computed rather than a plain field so that the date takes a fixed day/month/year format.
    cab.addComputed({cEmissao, 0, px(75), A}, [](const report::Context& c) {
        return c.value(QStringLiteral("EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    });
    cab.addField({cCliente, 0, px(55), A}, QStringLiteral("CLIENTE"));
    cab.addField({cNome, 0, cVolumes - cNome, A}, QStringLiteral("NOME_CLIENTE"));
    // The volume belongs to the invoice but is repeated on each of its item rows, so it is printed
    // in the group header, once, and not in the detail.
    cab.addComputed({cVolumes, 0, w - cVolumes, A},
                    [](const report::Context& c) { return inteiroArredondadoAviso(c.number(QStringLiteral("VOLUME"))); },
                    QString(), Qt::AlignRight);

    // The remark of the sales order, when there is one; a rule otherwise.
    const auto temObservacao = [](const report::Context& c) {
        return !c.text(QStringLiteral("OBSERVACAO_PRODUCAO")).trimmed().isEmpty();
    };
    // The element has no height of its own: the band grows by its lines.
    report::Band& rod = nota.footer;
    // The rule at 1 is drawn for each invoice; the remark starts below it, at 3, and depends on
    // temObservacao.
    rod.height = 4;
    rod.addLine(1);
    // The remark comes from the invoice's sales order and is the same on all its item rows, so it
    // doesn't matter which of them the footer reads.
    rod.addComputed({0, 3, w, 0},
                    [](const report::Context& c) {
                        return QStringLiteral("Observação.:\n") + c.text(QStringLiteral("OBSERVACAO_PRODUCAO")).trimmed();
                    })
        .setWordWrap()
        .setPrintWhen(temObservacao);

    report::Band& d = l.detail;
    d.height = A;
    // An invoice without items still has its row, so its header and footer are printed, but no
    // item line appears between them.
    d.printWhen = [](const report::Context& c) { return c.value(QStringLiteral("TEM_ITEM")).toBool(); };
    d.addField({cCodigo, 0, px(55), A}, QStringLiteral("PRODUTO"));
    d.addField({cReferencia, 0, px(115), A}, QStringLiteral("REFERENCIA"));
    d.addField({cDescricao, 0, cQuantidade - cDescricao, A}, QStringLiteral("DESCRICAO"));
    d.addComputed({cQuantidade, 0, w - cQuantidade, A},
                  [](const report::Context& c) { return inteiroArredondadoAviso(c.number(QStringLiteral("QUANTIDADE"))); },
                  QString(), Qt::AlignRight);

    // The summary: nine references in each of the first two columns, the
    // rest in the third; headings above the first only.
    report::Band& s = l.summary;
    // The summary is made of fixed labels built now from dados.resumo, not of fields read while
    // printing, so each position and the height of the band must be worked out here.
    s.addLabel({0, 4, w, A + 2}, QStringLiteral("Resumo por Referência")).setBold().setPointSize(9);
    // Starts at 4 + 11 + 6 = 21; the headings, left out when there is nothing to sum, move the
    // first line to 32.
    double y = 4 + A + 6;
    const double largura = w / 3;
    if (!dados.resumo.isEmpty()) {
        s.addLabel({0, y, px(110), A}, QStringLiteral("Referência")).setBold();
        s.addLabel({px(110), y, px(80), A}, QStringLiteral("Quantidade"), Qt::AlignRight).setBold();
        y += A;
    }
    // Rows already filled in each column. A label goes below the last one of its own column, so
    // the eleventh reference, second in the middle column, lands at 32 + 11 = 43.
    int linhaColuna[3] = {0, 0, 0};
    int maiorLinha = 0;
    for (int i = 0; i < dados.resumo.size(); ++i) {
        const int coluna = ColunaResumoReferencia(i);
        const double x = coluna * largura;
        const double yl = y + linhaColuna[coluna] * A;
        s.addLabel({x, yl, px(110), A}, dados.resumo.at(i).referencia);
        s.addLabel({x + px(110), yl, px(80), A}, inteiroArredondadoAviso(dados.resumo.at(i).quantidade),
                   Qt::AlignRight);
        // The count is raised before the comparison, so maiorLinha ends as the length of the
        // longest column. Twenty references fill 9, 9 and 2 rows, which gives 9.
        maiorLinha = std::max(maiorLinha, ++linhaColuna[coluna]);
    }
    // The longest column sets the height: 32 + 9 * 11 + 4 = 135 for those twenty references, and
    // 25 when there are none.
    s.height = y + maiorLinha * A + 4;
    MontarRodapePadrao(l);
}
