/*
 * Works out the labour cost of one production lot by adding up, machine by machine, the hours in
 * its daily control records, and divides the result by the lot quantity. Picking a lot fills the
 * screen through mostrarLote; validarFiltros reads the lot again into lote_, and gerarTabela
 * relies on that copy. The generation also leaves the header texts, the unit cost and the total
 * boxes behind, which both page layouts read while printing, so what is printed belongs to the
 * last generation.
 */
#include "reports/stock_production/urel_mapa_producao_custo_mao_obra_lote.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/colunas_producao.h"
#include "reports/stock_production/horas_producao.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <map>

namespace {

const QString tituloCustoLote = QStringLiteral("Mapa do Controle de Produção do Custo da Mão de Obra do Lote...");

// The hours that count in the labour cost.
const char* const horasMaoObra[] = {"TOTAL_HORAS_PRODUTIVAS", "QUANTIDADE_HORAS_PROGRAMACAO",
                                    "QUANTIDADE_HORAS_DISPOSITIVO", "QUANTIDADE_HORAS_FERRAMENTA",
                                    "QUANTIDADE_HORAS_LIMPEZA"};

// Builds a box for a computed figure: it can't be edited and is skipped by the Tab key and the
// mouse, so focus stays on the real inputs.
QLineEdit* somenteLeitura(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

// What one machine accumulates over the records of the lot: its description and the minutes with
// their cost.
struct LinhaLote {
    QString descricao;
    MaoObraMaquina mao;
};

} // namespace

Tfrmrel_mapa_producao_custo_mao_obra_lote::Tfrmrel_mapa_producao_custo_mao_obra_lote(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_producao_custo_mao_obra_lote"), tituloCustoLote, pai)
{
    edtlote = adicionarCodigo(QStringLiteral("lote"), QStringLiteral("referencia"), cadastros::loteProducao(),
                              QStringLiteral("Lote Produção"), QStringLiteral("Referência"));
    edtdescricao_referencia = adicionarTexto(QStringLiteral("edtdescricao_referencia"),
                                             QStringLiteral("Descrição da Referência"));
    edtdescricao_referencia->setEnabled(false);
    edtquantidade = adicionarTexto(QStringLiteral("edtquantidade"), QStringLiteral("Quantidade"));
    edtquantidade->setEnabled(false);
    edtquantidade->setAlignment(Qt::AlignRight);
    edtquantidade->setMaximumWidth(120);
    edtquantidade->setText(os::formatNumber(0, 2));
    // Description and quantity are disabled boxes, filled here from the lot whenever its field
    // changes.
    connect(edtlote, &CampoCodigoRelatorio::alterado, this, [this] { mostrarLote(); });

    edttotal_horas = somenteLeitura(this, QStringLiteral("edttotal_horas"));
    edttotal_mao_obra = somenteLeitura(this, QStringLiteral("edttotal_mao_obra"));
    edtcusto_unitario = somenteLeitura(this, QStringLiteral("edtcusto_unitario"));
    // "&Limpar" empties the lot but leaves the quantity it showed.
    adicionarPadrao([this] {
        // mostrarLote blanks the quantity when the lot is empty, but first keeps the old text in
        // quantidadeAnterior_, and that text is put back here.
        edtquantidade->setText(quantidadeAnterior_);
        edttotal_horas->clear();
        edttotal_mao_obra->setText(os::formatNumber(0, 2));
        edtcusto_unitario->setText(os::formatNumber(0, 2));
    });
    definirCampoAoSubir(edtlote->edit);
    definirColunasGrade({{QStringLiteral("MAQUINA"), QStringLiteral("Código"), 70},
                         {QStringLiteral("DESCRICAO_MAQUINA"), QStringLiteral("Descrição da Máquina"), 300},
                         {QStringLiteral("HORA_UNITARIA"), QStringLiteral("Horas Unit."), 90, Qt::AlignRight},
                         {QStringLiteral("TOTAL_HORAS"), QStringLiteral("Total Horas"), 90, Qt::AlignRight},
                         {QStringLiteral("VALOR"), QStringLiteral("Custo M.O."), 100, Qt::AlignRight,
                          QStringLiteral(",0.00")}});

    // Both pages come from the same montarLayout, which chooses between pixels and character cells
    // by lr.texto.
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirTextoNoDestino(true);
    concluirGerar();

    // The lot's totals beside the grid.
    auto* totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(new QLabel(QStringLiteral("Totais ==>"), this));
    totais->addWidget(edttotal_horas);
    totais->addWidget(edttotal_mao_obra);
    totais->addSpacing(20);
    totais->addWidget(new QLabel(QStringLiteral("Custo Unitário M.O. ==>"), this));
    totais->addWidget(edtcusto_unitario);
    // The cast relies on the window's layout being a QVBoxLayout. The grid must already be in it:
    // indexOf gives -1 for a widget it doesn't find, and the totals would then land at the top
    // instead of just below the grid.
    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->insertLayout(principal->indexOf(dbgrid) + 1, totais);
}

// Returns an empty optional when the company has no lot with that number. The outer join keeps a
// lot whose reference isn't registered, which then comes without a description.
std::optional<Tfrmrel_mapa_producao_custo_mao_obra_lote::Lote> Tfrmrel_mapa_producao_custo_mao_obra_lote::lerLote(
    int numero)
{
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT L.NUMERO, L.REFERENCIA, R.DESCRICAO, L.QUANTIDADE FROM LOTE L "
                                         "LEFT OUTER JOIN REFERENCIA R ON R.EMPRESA = L.EMPRESA AND R.REFERENCIA = "
                                         "L.REFERENCIA WHERE L.EMPRESA = :EMPRESA AND L.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Lote{q.field(0).asInt(), q.field(1).asString(), q.field(2).asString(), q.field(3).asInt()};
}

void Tfrmrel_mapa_producao_custo_mao_obra_lote::mostrarLote()
{
    // A code of zero or less counts as no lot and spares the query.
    const std::optional<Lote> l = edtlote->valor() > 0 ? lerLote(edtlote->valor()) : std::nullopt;
    // Must come before the setText below, which overwrites the text being saved. With a lot of 500
    // on screen and the field then emptied, the saved text is still that of 500.
    quantidadeAnterior_ = edtquantidade->text();
    edtdescricao_referencia->setText(l ? l->descricao : QString());
    edtquantidade->setText(l ? os::formatNumber(l->quantidade, 2) : QString());
}

QString Tfrmrel_mapa_producao_custo_mao_obra_lote::montarTitulo()
{
    return tituloCustoLote;
}

void Tfrmrel_mapa_producao_custo_mao_obra_lote::validarFiltros()
{
    // Reads the lot from the database again instead of relying on the boxes, so the generation
    // uses its present quantity and reference.
    const std::optional<Lote> l = edtlote->valor() > 0 ? lerLote(edtlote->valor()) : std::nullopt;
    if (!l) {
        // Focus is moved before the message because nothing after the message is meant to run. The
        // call with true is relied on not to return: the assignment below dereferences l, which is
        // empty in this case.
        edtlote->edit->setFocus();
        MensagemAtencao(QStringLiteral("Lote da Produção não Informado ou Inexistente. Verifique..."), true);
    }
    lote_ = *l;
}

void Tfrmrel_mapa_producao_custo_mao_obra_lote::gerarTabela(EscopoProgresso& progresso)
{
    // The number is filled in first, then reference and description in a single arg call, so a
    // "%3" inside the reference text isn't taken for a placeholder.
    cabecalhoLote_ = QStringLiteral("%1 - %2 - %3").arg(lote_.numero).arg(lote_.referencia, lote_.descricao);
    cabecalhoQuantidade_ = os::formatNumber(lote_.quantidade, 2, false);

    // The fields are read by position further down: 0 record number, 1 machine, 2 description, 3
    // labour rate, and the hours from 4 on. A new field in front of the hours shifts all of them.
    QStringList campos{QStringLiteral("C.NUMERO"), QStringLiteral("C.MAQUINA"), QStringLiteral("M.DESCRICAO"),
                       QStringLiteral("C.VALOR_MAO_OBRA")};
    for (const char* c : horasMaoObra)
        campos << QStringLiteral("C.") + QString::fromLatin1(c);
    SqlRelatorio sql;
    sql << QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
        << QStringLiteral("FROM CONTROLE_PRODUCAO_DIARIA C")
        << QStringLiteral("LEFT OUTER JOIN MAQUINA M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MAQUINA")
        << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.LOTE = :LOTE");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("LOTE"), lote_.numero);
    sql.aplicar(*query1);
    query1->open();
    progresso.contar(query1->recordCount());
    // A machine gets its entry at its first record, and later records of the same machine add to
    // it.
    std::map<int, LinhaLote> linhas;
    for (query1->first(); !query1->eof(); query1->next()) {
        progresso.avancar();
        const int numero = query1->field(0).asInt();
        LinhaLote& linha = linhas[query1->field(1).asInt()];
        linha.descricao = query1->field(2).asString();
        // The limit of 5 is the number of entries in horasMaoObra and has to change with it.
        for (int k = 0; k < 5; ++k) {
            const QString texto = query1->field(4 + k).asString();
            // Hours are stored as text. One that can't be read stops the generation with a message
            // naming the text and the record, before m is dereferenced.
            const std::optional<int> m = LerHorasProducao(texto);
            if (!m)
                MensagemAtencao(MensagemHorarioInvalidoControle(texto, numero), true);
            // The rate is passed with the minutes of its own record, because records of the same
            // machine can carry different rates.
            linha.mao.adicionar(*m, query1->field(3).asDouble());
        }
    }
    query1->close();
    progresso.concluir();

    tbtemp->addField(QStringLiteral("MAQUINA"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_MAQUINA"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("HORA_UNITARIA"), db::FieldType::VarChar, 12);
    tbtemp->addField(QStringLiteral("TOTAL_HORAS"), db::FieldType::VarChar, 12);
    tbtemp->addField(QStringLiteral("VALOR"), db::FieldType::Double);
    tbtemp->open();
    int minutosLote = 0;
    double custoLote = 0;
    for (const auto& [maquina, linha] : linhas) {
        const int t = linha.mao.minutos;
        const double valor = linha.mao.valor();
        // A machine without minutes shows a blank total, while its cost is still written as a
        // number.
        tbtemp->appendRecord({maquina, linha.descricao, HoraUnitariaLote(t, lote_.quantidade),
                              t > 0 ? QVariant(EscreverHorasProducao(t)) : QVariant(), valor});
        minutosLote += t;
        custoLote += valor;
    }
    // The total is rounded to cents before the division, so the unit cost follows from the total
    // on screen: 250.004 for 100 units is divided as 250.00.
    custoLote = os::roundHalfAway(custoLote, 2);
    custoUnitario_ = CustoUnitarioLote(custoLote, lote_.quantidade);
    edttotal_horas->setText(minutosLote > 0 ? EscreverHorasProducao(minutosLote) : QString());
    edttotal_mao_obra->setText(os::formatNumber(custoLote, 2));
    edtcusto_unitario->setText(os::formatNumber(custoUnitario_, 2));
    // The map delivers the machines by code; this index puts the rows in order of description for
    // the grid and the pages.
    tbtemp->addIndex(QStringLiteral("IDXDESCRICAO_MAQUINA"), QStringLiteral("DESCRICAO_MAQUINA"));
    tbtemp->setIndexName(QStringLiteral("IDXDESCRICAO_MAQUINA"));
}

void Tfrmrel_mapa_producao_custo_mao_obra_lote::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    const bool t = lr.texto;
    report::Band& h = l.pageHeader;
    // The standard header must be in place already, since the two lot lines start at its height
    // and the band is then enlarged to hold them.
    const double y0 = h.height;
    const double linha = t ? 1 : px(14);
    // The layouts are built in the constructor, before a lot is known, so the label takes a
    // pointer to the member string and reads it while printing. Passing the text itself would
    // freeze it empty.
    const auto rotulo = [&](double y, const QString& texto, const QString* valor) {
        auto& r = h.addLabel(t ? QRectF(0, y, 16, 1) : QRectF(0, y, px(110), linha), texto);
        if (!t)
            r.setBold();
        h.addComputed(t ? QRectF(17, y, 100, 1) : QRectF(px(112), y, px(500), linha),
                      [valor](const report::Context&) { return *valor; });
    };
    rotulo(y0, QStringLiteral("Lote ==>"), &cabecalhoLote_);
    rotulo(y0 + linha, QStringLiteral("Quantidade ==>"), &cabecalhoQuantidade_);
    h.height = y0 + 2 * linha + (t ? 0 : px(2));

    // Each entry gives position and width twice, first in pixels and then in characters for the
    // text page.
    const QList<ColunaProducao> colunas{
        {"Código", "MAQUINA", 0, 60, 0, 8, Qt::AlignRight, ""},
        {"Descrição da Máquina", "DESCRICAO_MAQUINA", 70, 300, 10, 50, Qt::AlignLeft, ""},
        {"Hora Unitária", "HORA_UNITARIA", 380, 90, 62, 14, Qt::AlignRight, ""},
        {"Total Horas", "TOTAL_HORAS", 480, 90, 78, 14, Qt::AlignRight, ""},
        {"Custo M. O.", "VALOR", 580, 100, 94, 16, Qt::AlignRight, ",0.00"}};
    if (!t)
        l.font = report::defaultFont(8);
    MontarColunasProducao(l, t, linha, colunas);
    MontarRegraColunasProducao(l, t, linha);

    // The lot's totals: hours as the screen shows them, the costs summed.
    report::Band& s = l.summary;
    s.height = t ? 3 : 2 * linha + px(6);
    MontarRegraRelatorio(l, s, 0, t);
    const double y1 = t ? 1 : px(4);
    // These two rectangles repeat the positions of the "Total Horas" and "Custo M. O." columns
    // above (480 and 580 pixels, 78 and 94 characters), so moving a column means moving its total
    // too.
    const QRectF horas = t ? QRectF(78, y1, 14, 1) : QRectF(px(480), y1, px(90), linha);
    const QRectF valor = t ? QRectF(94, y1, 16, 1) : QRectF(px(580), y1, px(100), linha);
    s.addLabel(t ? QRectF(10, y1, 40, 1) : QRectF(px(70), y1, px(300), linha), QStringLiteral("T.O.T.A.I.S. ==>"));
    // Hours are text in tbtemp and can't be summed by the report, so their total comes from the
    // box the generation filled.
    s.addComputed(horas, [this](const report::Context&) { return edttotal_horas->text(); }, {}, Qt::AlignRight);
    s.addTotal(valor, report::TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    const double y2 = y1 + linha;
    s.addLabel(t ? QRectF(10, y2, 40, 1) : QRectF(px(70), y2, px(300), linha), QStringLiteral("Custo Unitário M.O. ==>"));
    // Placed one line below the cost total, in the same column, and read from custoUnitario_ at
    // print time.
    s.addComputed(valor.translated(0, linha), [this](const report::Context&) { return custoUnitario_; },
                  QStringLiteral(",0.00"), Qt::AlignRight);
    MontarRodapePadrao(l);
}
