/*
 * Builds a table of purchase and sales instalments by band of payment term, with totals and
 * average terms on screen and on paper. gerarTabela runs one grouped statement for purchases and
 * one for sales, hands the groups to CalcularPrazosMedios and writes one tbtemp row per band. The
 * totals and averages go into read-only fields under the grid, and the printed averages are read
 * back from those fields, so a generation has to fill them before a layout is printed. The layouts
 * themselves are set up once, in the constructor.
 */
#include "reports/management/urel_mapa_prazo_medio_compra_venda.h"

#include "frames/relatorio_filtros.h"
#include "reports/management/regras_gerenciais.h"
#include "reports/management/tela_gerencial.h"
#include "reports/titles/layout_titulos.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order matters: gerarTabela adds these fields to tbtemp after SEQ and DIAS, and appendRecord
// fills them by position.
const QStringList CamposPrazo{QStringLiteral("TOTAL_COMPRAS"), QStringLiteral("PERCENTUAL_COMPRAS"),
                              QStringLiteral("TOTAL_VENDAS"), QStringLiteral("PERCENTUAL_VENDAS")};

} // namespace

// The layouts are made before the result fields exist. This works because their functions capture
// this and read the fields only when a report is printed.
Tfrmrel_mapa_prazo_medio_compra_venda::Tfrmrel_mapa_prazo_medio_compra_venda(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_prazo_medio_compra_venda"),
                          QStringLiteral("Mapa do Prazo Médio de Compras / Vendas..."), pai)
{
    edtempresa = adicionarEmpresa(QStringLiteral("TODAS EMPRESAS..."));
    periodo = adicionarPeriodoDosMapas();
    definirCampoAoSubir(periodo.final->edit);
    dbgrid->setObjectName(QStringLiteral("dbposicao_global"));
    const QString d = QStringLiteral(",0.00");
    definirColunasGrade({{QStringLiteral("DIAS"), QStringLiteral("Prazo"), 140},
                         {QStringLiteral("TOTAL_COMPRAS"), QStringLiteral("Total Compras"), 130, Qt::AlignRight, d},
                         {QStringLiteral("PERCENTUAL_COMPRAS"), QStringLiteral("% Compras"), 90, Qt::AlignRight, d},
                         {QStringLiteral("TOTAL_VENDAS"), QStringLiteral("Total Vendas"), 130, Qt::AlignRight, d},
                         {QStringLiteral("PERCENTUAL_VENDAS"), QStringLiteral("% Vendas"), 90, Qt::AlignRight, d}});

    // The graphic layout and its text-printer copy.
    for (const bool texto : {false, true}) {
        LayoutRelatorio& lr = adicionarLayout(texto ? QStringLiteral("qr_dos") : QStringLiteral("qr_windows"), texto);
        report::Layout& l = lr.relatorio.layout();
        MontarCabecalhoPadrao(l);
        // Captions double as keys: posicao and totais find a column by its caption, so a renamed
        // caption has to change there too. The trailing space in the second percentage caption
        // keeps the two apart.
        std::vector<ColunaTitulo> colunas{
            {QStringLiteral("Prazo"), CampoTitulo(QStringLiteral("DIAS")), {}, 0, 130},
            {QStringLiteral("Total Compras"), CampoTitulo(QStringLiteral("TOTAL_COMPRAS")), d, 140, 120, true},
            {QStringLiteral("% Perc."), CampoTitulo(QStringLiteral("PERCENTUAL_COMPRAS")), d, 270, 70, true},
            {QStringLiteral("Total Vendas"), CampoTitulo(QStringLiteral("TOTAL_VENDAS")), d, 350, 120, true},
            {QStringLiteral("% Perc. "), CampoTitulo(QStringLiteral("PERCENTUAL_VENDAS")), d, 480, 70, true}};
        if (texto)
            EmpacotarColunasTexto(colunas);
        const ColunasTitulos cols(l, texto, colunas);
        cols.cabecalho(l.columnHeader);
        cols.detalhe(l.detail);
        cols.totais(l.summary, TextoFixo(QStringLiteral("T.O.T.A.I.S..:")),
                    {QStringLiteral("Total Compras"), QStringLiteral("Total Vendas")});
        // The average terms from the screen, each under its total.
        const double y = l.summary.height;
        // totais has already set the height of the summary band, so the old height is the top of
        // the new line and the band grows by one line to hold it.
        l.summary.height = y + cols.linha();
        l.summary.addLabel(QRectF(0, y, cols.posicao(QStringLiteral("Total Compras"), y).left(), cols.linha()),
                           QStringLiteral("P.R.A.Z.O.  M.É.D.I.O..:"), Qt::AlignRight)
            .setBold(!texto);
        l.summary.addComputed(cols.posicao(QStringLiteral("Total Compras"), y),
                              [this](const report::Context&) { return ValorMostrado(edtprazo_medio_compra); }, d,
                              Qt::AlignRight);
        l.summary.addComputed(cols.posicao(QStringLiteral("Total Vendas"), y),
                              [this](const report::Context&) { return ValorMostrado(edtprazo_medio_venda); }, d,
                              Qt::AlignRight);
        MontarRodapePadrao(l);
    }

    definirTextoNoDestino(true);
    concluirGerar();
    edttotal_compras = ValorSomenteLeitura(this, QStringLiteral("edttotal_compras"), 130);
    edttotal_vendas = ValorSomenteLeitura(this, QStringLiteral("edttotal_vendas"), 130);
    edtprazo_medio_compra = ValorSomenteLeitura(this, QStringLiteral("edtprazo_medio_compra"), 130);
    edtprazo_medio_venda = ValorSomenteLeitura(this, QStringLiteral("edtprazo_medio_venda"), 130);
    auto* linhas = new QVBoxLayout;
    for (const auto& [rotulo, compra, venda] :
         {std::tuple{QStringLiteral("Totais ==>"), edttotal_compras, edttotal_vendas},
          std::tuple{QStringLiteral("Prazo Médio ==>"), edtprazo_medio_compra, edtprazo_medio_venda}}) {
        auto* linha = new QHBoxLayout;
        linha->addStretch();
        linha->addWidget(RotuloLinha(this, rotulo, true));
        linha->addWidget(compra);
        linha->addSpacing(80);
        linha->addWidget(venda);
        linha->addSpacing(90);
        linhas->addLayout(linha);
    }
    auto* principal = static_cast<QVBoxLayout*>(layout());
    // Inserting at count() - 1 puts the lines above the last item of the screen's layout instead
    // of after it.
    principal->insertLayout(principal->count() - 1, linhas);
    adicionarPadrao([this] {
        for (QLineEdit* e : {edttotal_compras, edttotal_vendas, edtprazo_medio_compra, edtprazo_medio_venda})
            e->clear();
    });
    dbgrid->setMinimumWidth(600);
}

QString Tfrmrel_mapa_prazo_medio_compra_venda::montarTitulo()
{
    return QStringLiteral("Mapa do Prazo Médio das Compras / Vendas de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_prazo_medio_compra_venda::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    consultas = 0;
    const int empresa = edtempresa->valor();
    const QDateTime inicio(*periodo.inicial->data(), QTime(0, 0));
    // The end is exclusive and set at midnight after the last day, so a title issued at any time
    // on that day still counts: a period from 1 to 31 March selects from 1 March 00:00 up to, but
    // not including, 1 April 00:00. Both dates are dereferenced, so they must be filled in by now.
    const QDateTime fim(periodo.final->data()->addDays(1), QTime(0, 0));

    // Instalments of "NF" titles grouped by their term in days; a title
    // counts when its invoice's nature is operational billing.
    const auto prazos = [&](bool vendas) {
        const QString t = vendas ? QStringLiteral("R") : QStringLiteral("P");
        SqlRelatorio sql;
        // TOTAL is each group's amount multiplied by its days, which is what an amount-weighted
        // average needs. With 100.00 at 30 days and 300.00 at 60 days the groups give 3000 and
        // 18000, and 21000 / 400 is an average of 52.5 days. Casting to DATE drops the time, so
        // the difference is in whole days.
        sql << QStringLiteral("SELECT CAST(%1.VENCIMENTO AS DATE) - CAST(%1.EMISSAO AS DATE) DIAS, SUM(%1.VALOR) VALOR,")
                   .arg(t)
            << QStringLiteral("SUM((CAST(%1.VENCIMENTO AS DATE) - CAST(%1.EMISSAO AS DATE)) * %1.VALOR) TOTAL").arg(t)
            << (vendas ? QStringLiteral("FROM RECEBER R") : QStringLiteral("FROM PAGAR P"))
            << QStringLiteral("WHERE %1.EMISSAO >= :DATA_INICIAL AND %1.EMISSAO < :DATA_FINAL").arg(t)
            << QStringLiteral("AND %1.DOCUMENTO = 'NF'").arg(t);
        // EXISTS tests the invoice without joining it, so an instalment is summed once however
        // many rows match. A purchase invoice is matched by supplier as well, since two suppliers
        // can use the same series and number.
        if (vendas)
            sql << QStringLiteral("AND EXISTS (SELECT 1 FROM NOTA N JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = N.EMPRESA "
                                  "AND NA.CADASTRO = N.NATUREZA_OPERACAO) WHERE N.EMPRESA = R.EMPRESA AND N.SERIE = "
                                  "R.SERIE AND N.NUMERO = R.NUMERO AND NA.GERA_FATURAMENTO_OPERACIONAL = '2')");
        else
            sql << QStringLiteral("AND EXISTS (SELECT 1 FROM ENTRADA E JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = "
                                  "E.EMPRESA AND NA.CADASTRO = E.NATUREZA) WHERE E.EMPRESA = P.EMPRESA AND "
                                  "E.FORNECEDOR = P.FORNECEDOR AND E.SERIE = P.SERIE AND E.NOTA = P.NUMERO AND "
                                  "NA.GERA_FATURAMENTO_OPERACIONAL = '2')");
        // Code 0 adds no condition, so the statement covers all companies.
        if (empresa != 0) {
            sql << QStringLiteral("AND %1.EMPRESA = :EMPRESA").arg(t);
            sql.parametro(QStringLiteral("EMPRESA"), empresa);
        }
        sql << QStringLiteral("GROUP BY 1");
        sql.parametro(QStringLiteral("DATA_INICIAL"), inicio);
        sql.parametro(QStringLiteral("DATA_FINAL"), fim);
        sql.aplicar(*query1);
        query1->open();
        ++consultas;
        std::vector<PrazoAgrupado> linhas;
        for (query1->first(); !query1->eof(); query1->next())
            linhas.push_back({query1->field(QStringLiteral("DIAS")).asInt(),
                              query1->field(QStringLiteral("VALOR")).asDouble(),
                              query1->field(QStringLiteral("TOTAL")).asDouble()});
        query1->close();
        // Remembers which bands received a group, because a total of zero alone can't tell an
        // empty band from one whose amounts cancel out. FaixaPrazo counts from 1, hence the - 1
        // for the array index.
        std::array<bool, FaixasPrazo> tocadas{};
        for (const PrazoAgrupado& l : linhas)
            tocadas[size_t(FaixaPrazo(l.dias) - 1)] = true;
        return std::pair{CalcularPrazosMedios(linhas), tocadas};
    };
    // Both calls use query1, one after the other; prazos closes it before returning, and consultas
    // ends at 2.
    const auto [compras, comprasTocadas] = prazos(false);
    const auto [vendas, vendasTocadas] = prazos(true);

    tbtemp->addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DIAS"), db::FieldType::VarChar, 20);
    for (const QString& c : CamposPrazo)
        tbtemp->addField(c, db::FieldType::Double);
    tbtemp->open();
    for (int f = 1; f <= FaixasPrazo; ++f) {
        const size_t i = size_t(f - 1);
        // A band no instalment fell in keeps its total empty.
        tbtemp->appendRecord({f, LegendaFaixaPrazo(f), comprasTocadas[i] ? QVariant(compras.totais[i]) : QVariant(),
                              compras.percentuais[i], vendasTocadas[i] ? QVariant(vendas.totais[i]) : QVariant(),
                              vendas.percentuais[i]});
    }
    // Rows are ordered by the band number, since DIAS holds a text legend that need not sort in
    // order of term.
    tbtemp->addIndex(QStringLiteral("IDXSEQ"), QStringLiteral("SEQ"));
    tbtemp->setIndexName(QStringLiteral("IDXSEQ"));
    MostrarValor(edttotal_compras, compras.valor);
    MostrarValor(edttotal_vendas, vendas.valor);
    MostrarValor(edtprazo_medio_compra, compras.prazoMedio);
    MostrarValor(edtprazo_medio_venda, vendas.prazoMedio);
}
