#include "reports/sales_orders/urel_mapa_pedido_venda_previsao_faturamento.h"

#include "frames/relatorio_filtros.h"
#include "reports/sales_orders/regras_relatorios_clientes.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/dialogs.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using previsaofaturamento::DistribuirTotal;
using previsaofaturamento::Percentual;

const char* const titulosPrazo[] = {"A Vista", "30 Dias", "60 Dias", "90 Dias", "120 Dias", "150 Dias", "180 Dias",
                                    "Mais 180"};
const char* const rotulosResumo[] = {"A Vista  ==>",  "30 Dias  ==>",  "60 Dias  ==>",  "90 Dias  ==>",
                                     "120 Dias  ==>", "150 Dias  ==>", "180 Dias  ==>", "Mais de 180 Dias  ==>"};

std::array<int, 8> DiasDoPedido(const report::Context& c)
{
    std::array<int, 8> d{};
    for (int i = 0; i < 8; ++i)
        d[i] = c.value(QStringLiteral("P_DIAS_%1").arg(i + 1, 2, 10, QLatin1Char('0'))).toInt();
    return d;
}

double Lucro(double total, double custo)
{
    // No cost known: no profit percentage.
    return custo > 0 ? Percentual(total - custo, total) : 0;
}

} // namespace

Tfrmrel_mapa_pedido_venda_previsao_faturamento::Tfrmrel_mapa_pedido_venda_previsao_faturamento(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_pedido_venda_previsao_faturamento"),
                     QStringLiteral("Mapa dos Pedidos de Venda ( Previsão de Faturamento )..."), pai)
{
    rgfiltro = adicionarOpcoes(QStringLiteral("rgfiltro"), QStringLiteral(" Opções de Filtro "),
                               {QStringLiteral("Lote de Fabricação"), QStringLiteral("Previsão de Entrega")}, 0);
    edtlote_fabricacao = adicionarTexto(QStringLiteral("edtlote_fabricacao"), QStringLiteral("Nº Lote"), 9);
    edtlote_fabricacao->setValidator(new QIntValidator(0, 999999999, edtlote_fabricacao));
    edtlote_fabricacao->setAlignment(Qt::AlignRight);
    periodo = adicionarPeriodo();
    cliente = adicionarFaixaClientes();
    instrucao_cobranca = adicionarFaixaCodigos(
        QStringLiteral("instrucao_cobranca"), QStringLiteral("descricao_instrucao_cobranca"),
        cadastros::instrucaoCobranca(), {QStringLiteral("Inst. Inicial"), QStringLiteral("Inst. Final")},
        {QStringLiteral("Descrição da Instrução de Cobrança Inicial"),
         QStringLiteral("Descrição da Instrução de Cobrança Final")});
    // The lot and the dates take turns in their rows: the screen keeps its size.
    for (QWidget* w : {static_cast<QWidget*>(edtlote_fabricacao), RotuloDe(edtlote_fabricacao),
                       static_cast<QWidget*>(periodo.inicial->edit), static_cast<QWidget*>(periodo.inicial->rotulo),
                       static_cast<QWidget*>(periodo.final->edit), static_cast<QWidget*>(periodo.final->rotulo)}) {
        if (!w)
            continue;
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }
    for (QRadioButton* b : rgfiltro.opcoes)
        connect(b, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                aplicarFiltro();
        });
    adicionarPadrao([this] { aplicarFiltro(); });
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    definirTextoNoDestino(false);
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
}

void Tfrmrel_mapa_pedido_venda_previsao_faturamento::aplicarFiltro()
{
    const bool porLote = rgfiltro.indice() != 1;
    edtlote_fabricacao->setVisible(porLote);
    if (QLabel* r = qobject_cast<QLabel*>(RotuloDe(edtlote_fabricacao)))
        r->setVisible(porLote);
    for (CampoDataRelatorio* d : {periodo.inicial, periodo.final}) {
        d->edit->setVisible(!porLote);
        d->rotulo->setVisible(!porLote);
    }
    if (porLote) {
        edtlote_fabricacao->clear();
        edtlote_fabricacao->setFocus();
    } else {
        periodo.mesAtual();
        periodo.inicial->edit->setFocus();
    }
}

QString Tfrmrel_mapa_pedido_venda_previsao_faturamento::montarTitulo()
{
    if (rgfiltro.indice() == 1)
        return QStringLiteral("Mapa dos Pedidos de Venda (Previsão de Faturamento) de ") + periodo.inicial->texto()
               + QStringLiteral(" à ") + periodo.final->texto();
    return QStringLiteral("Mapa dos Pedidos de Venda (Previsão de Faturamento) do Lote de Fabricação Nº ")
           + edtlote_fabricacao->text().trimmed();
}

void Tfrmrel_mapa_pedido_venda_previsao_faturamento::validarFiltros()
{
    const auto exigir = [](QWidget* campo, const QString& texto, const QString& rotulo) {
        if (VerificarCampoInformado(texto, rotulo)) {
            campo->setFocus();
            throw ui::SilentAbort();
        }
    };
    if (rgfiltro.indice() != 1)
        exigir(edtlote_fabricacao, edtlote_fabricacao->text(), QStringLiteral("Lote de Fabricação"));
    exigir(cliente.inicial->edit, cliente.inicial->edit->text(), QStringLiteral("Cliente Inicial"));
    exigir(cliente.final->edit, cliente.final->edit->text(), QStringLiteral("Cliente Final"));
    exigir(instrucao_cobranca.inicial->edit, instrucao_cobranca.inicial->edit->text(),
           QStringLiteral("Instrução de Cobrança Inicial"));
    exigir(instrucao_cobranca.final->edit, instrucao_cobranca.final->edit->text(),
           QStringLiteral("Instrução de Cobrança Final"));
}

void Tfrmrel_mapa_pedido_venda_previsao_faturamento::montarConsulta(SqlRelatorio& sql)
{
    QString dias, grupoDias;
    for (int i = 1; i <= 8; ++i) {
        const QString c = QStringLiteral("P.DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
        dias += QStringLiteral(", %1 P_DIAS_%2").arg(c).arg(i, 2, 10, QLatin1Char('0'));
        grupoDias += QStringLiteral(", ") + c;
    }
    // A product's cost comes from its active sheet of the highest number, so
    // that two active sheets do not count it twice.
    sql << QStringLiteral("SELECT P.NUMERO P_NUMERO, P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, P.NUMERO_PEDIDO "
                          "P_NUMERO_PEDIDO, P.REPRESENTANTE P_REPRESENTANTE, RV.NOME RV_NOME, P.CLIENTE P_CLIENTE, "
                          "CL.NOME CL_NOME, P.INSTRUCAO_COBRANCA P_INSTRUCAO_COBRANCA, IC.DESCRICAO IC_DESCRICAO, "
                          "P.TOTAL P_TOTAL")
               + dias
               + QStringLiteral(", SUM(I.QUANTIDADE) I_QUANTIDADE, SUM((PL.PRECO_VENDA - PL.VALOR_LUCRO) * "
                                "I.QUANTIDADE) PL_TOTAL_CUSTO, P.NUMERO_LOTE_FABRICACAO P_NUMERO_LOTE_FABRICACAO")
        << QStringLiteral("FROM PEDIDO_VENDA P")
        << QStringLiteral("LEFT OUTER JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO")
        << QStringLiteral("LEFT OUTER JOIN PLANILHA_CUSTO_PRODUTO PL ON PL.EMPRESA = I.EMPRESA AND PL.PRODUTO = "
                          "I.PRODUTO AND PL.INATIVO = '1' AND PL.NUMERO = (SELECT MAX(PL2.NUMERO) FROM "
                          "PLANILHA_CUSTO_PRODUTO PL2 WHERE PL2.EMPRESA = I.EMPRESA AND PL2.PRODUTO = I.PRODUTO "
                          "AND PL2.INATIVO = '1')")
        << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE")
        << QStringLiteral("LEFT OUTER JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = P.EMPRESA AND RV.CADASTRO = "
                          "P.REPRESENTANTE")
        << QStringLiteral("LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON IC.EMPRESA = P.EMPRESA AND IC.CADASTRO = "
                          "P.INSTRUCAO_COBRANCA")
        << QStringLiteral("WHERE P.EMPRESA = :EMPRESA AND P.STATUS <> 'Cancelado'");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (rgfiltro.indice() == 1) {
        // Whole days: a forecast with a time of day on the last day counts.
        sql << QStringLiteral("AND P.PREVISAO_ENTREGA >= :DATA_INICIAL AND P.PREVISAO_ENTREGA < :DATA_FINAL");
        sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
        sql.parametro(QStringLiteral("DATA_FINAL"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
    } else {
        sql << QStringLiteral("AND P.NUMERO_LOTE_FABRICACAO = :LOTE_FABRICACAO");
        sql.parametro(QStringLiteral("LOTE_FABRICACAO"), edtlote_fabricacao->text().trimmed().toInt());
    }
    sql << QStringLiteral("AND P.CLIENTE BETWEEN :CLIENTE_INICIAL AND :CLIENTE_FINAL")
        << QStringLiteral("AND P.INSTRUCAO_COBRANCA BETWEEN :INSTRUCAO_INICIAL AND :INSTRUCAO_FINAL");
    sql.parametro(QStringLiteral("CLIENTE_INICIAL"), cliente.inicial->valor());
    sql.parametro(QStringLiteral("CLIENTE_FINAL"), cliente.final->valor());
    sql.parametro(QStringLiteral("INSTRUCAO_INICIAL"), instrucao_cobranca.inicial->valor());
    sql.parametro(QStringLiteral("INSTRUCAO_FINAL"), instrucao_cobranca.final->valor());
    const QString ordem = QStringLiteral("P.NUMERO, P.PREVISAO_ENTREGA, P.NUMERO_PEDIDO, P.CLIENTE, CL.NOME, P.TOTAL")
                          + grupoDias + QStringLiteral(", P.NUMERO_LOTE_FABRICACAO");
    sql << QStringLiteral("GROUP BY P.INSTRUCAO_COBRANCA, IC.DESCRICAO, P.REPRESENTANTE, RV.NOME, ") + ordem;
    sql << QStringLiteral("ORDER BY IC.DESCRICAO, P.INSTRUCAO_COBRANCA, RV.NOME, P.REPRESENTANTE, ") + ordem;
}

bool Tfrmrel_mapa_pedido_venda_previsao_faturamento::carregarDados()
{
    totaisPrazo_ = {};
    quantidadeGeral_ = totalGeral_ = 0;
    if (query1->isEmpty())
        return false;
    for (query1->first(); !query1->eof(); query1->next()) {
        std::array<int, 8> dias{};
        for (int i = 0; i < 8; ++i)
            dias[i] = query1->field(QStringLiteral("P_DIAS_%1").arg(i + 1, 2, 10, QLatin1Char('0'))).asInt();
        const double total = query1->field(QStringLiteral("P_TOTAL")).asDouble();
        const auto colunas = DistribuirTotal(total, dias);
        for (int i = 0; i < 8; ++i)
            totaisPrazo_[i] += colunas[i];
        quantidadeGeral_ += query1->field(QStringLiteral("I_QUANTIDADE")).asDouble();
        totalGeral_ += total;
    }
    query1->first();
    return true;
}

void Tfrmrel_mapa_pedido_venda_previsao_faturamento::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(6);
    MontarCabecalhoPadrao(l);
    const double h = px(12);
    // x and width in pixels of the landscape page.
    const struct Coluna {
        const char* titulo;
        double x, largura;
    } colunas[] = {{"Nr. Pedido", 0, 45},   {"Previsão", 48, 52},  {"Lote", 102, 35},       {"Nome do Cliente", 140, 160},
                   {"Quantidade", 302, 50}, {"Preço Médio", 354, 55}, {"Total", 411, 62},   {"Custos", 475, 60},
                   {"% Lucro", 537, 40},    {"Lucro", 579, 58}};
    const auto r = [&](int i) { return QRectF(px(colunas[i].x), 0, px(colunas[i].largura), h); };
    const auto rPrazo = [&](int i) { return QRectF(px(640 + i * 58), 0, px(56), h); };
    l.columnHeader.height = h + px(3);
    for (int i = 0; i < 10; ++i)
        l.columnHeader.addLabel(r(i), QString::fromUtf8(colunas[i].titulo), i < 4 && i != 0 ? Qt::AlignLeft : Qt::AlignRight)
            .setBold();
    for (int i = 0; i < 8; ++i)
        l.columnHeader.addLabel(rPrazo(i), QString::fromLatin1(titulosPrazo[i]), Qt::AlignRight).setBold();
    l.columnHeader.addLine(h + px(1));

    const auto prazo = [](int i) {
        return [i](const report::Context& c) -> QVariant {
            const double v = DistribuirTotal(c.number(QStringLiteral("P_TOTAL")), DiasDoPedido(c))[i];
            return v;
        };
    };
    const QString m = QStringLiteral(",0.00");
    l.detail.height = h;
    l.detail.addField(r(0), QStringLiteral("P_NUMERO"), QString(), Qt::AlignRight);
    l.detail.addField(r(1), QStringLiteral("P_PREVISAO_ENTREGA"), QStringLiteral("dd/mm/yyyy"));
    l.detail.addField(r(2), QStringLiteral("P_NUMERO_LOTE_FABRICACAO"));
    l.detail.addField(r(3), QStringLiteral("CL_NOME"));
    l.detail.addField(r(4), QStringLiteral("I_QUANTIDADE"), QStringLiteral("0"), Qt::AlignRight);
    l.detail.addComputed(r(5),
                         [](const report::Context& c) -> QVariant {
                             const double q = c.number(QStringLiteral("I_QUANTIDADE"));
                             return q == 0 ? 0.0 : c.number(QStringLiteral("P_TOTAL")) / q;
                         },
                         m, Qt::AlignRight);
    l.detail.addField(r(6), QStringLiteral("P_TOTAL"), m, Qt::AlignRight);
    l.detail.addField(r(7), QStringLiteral("PL_TOTAL_CUSTO"), m, Qt::AlignRight);
    l.detail.addComputed(r(8),
                         [](const report::Context& c) -> QVariant {
                             return Lucro(c.number(QStringLiteral("P_TOTAL")), c.number(QStringLiteral("PL_TOTAL_CUSTO")));
                         },
                         m, Qt::AlignRight);
    l.detail.addComputed(r(9),
                         [](const report::Context& c) -> QVariant {
                             return c.number(QStringLiteral("P_TOTAL")) - c.number(QStringLiteral("PL_TOTAL_CUSTO"));
                         },
                         m, Qt::AlignRight);
    // Empty cells where the order has no instalment of the column.
    for (int i = 0; i < 8; ++i)
        l.detail.addComputed(rPrazo(i),
                             [f = prazo(i)](const report::Context& c) -> QVariant {
                                 const double v = f(c).toDouble();
                                 return v == 0 ? QVariant() : QVariant(v);
                             },
                             m, Qt::AlignRight);

    const auto somas = [&](report::Band& b, const QString& sufixo, double y) {
        b.addTotal(r(4).translated(0, y), report::TotalKind::Sum, QStringLiteral("I_QUANTIDADE"), QStringLiteral("0"))
            .setBold()
            .setName(QStringLiteral("QUANTIDADE") + sufixo);
        b.addTotal(r(6).translated(0, y), report::TotalKind::Sum, QStringLiteral("P_TOTAL"), m)
            .setBold()
            .setName(QStringLiteral("TOTAL") + sufixo);
        b.addTotal(r(7).translated(0, y), report::TotalKind::Sum, QStringLiteral("PL_TOTAL_CUSTO"), m)
            .setBold()
            .setName(QStringLiteral("CUSTO") + sufixo);
        b.addComputed(r(8).translated(0, y),
                      [sufixo](const report::Context& c) -> QVariant {
                          const double t = c.total(QStringLiteral("TOTAL") + sufixo).toDouble();
                          return Percentual(t - c.total(QStringLiteral("CUSTO") + sufixo).toDouble(), t);
                      },
                      m, Qt::AlignRight)
            .setBold();
        b.addComputed(r(9).translated(0, y),
                      [sufixo](const report::Context& c) -> QVariant {
                          return c.total(QStringLiteral("TOTAL") + sufixo).toDouble()
                                 - c.total(QStringLiteral("CUSTO") + sufixo).toDouble();
                      },
                      m, Qt::AlignRight)
            .setBold();
    };

    auto& instrucao = l.addGroup(QStringLiteral("instrucao"), QStringList{QStringLiteral("P_INSTRUCAO_COBRANCA")});
    instrucao.header.height = h + px(4);
    instrucao.header.addLine(px(1), 0, -1, 1.5);
    instrucao.header.addComputed({0, px(3), px(500), h},
                                 [](const report::Context& c) -> QVariant {
                                     return c.text(QStringLiteral("P_INSTRUCAO_COBRANCA")) + QStringLiteral(" - ")
                                            + c.text(QStringLiteral("IC_DESCRICAO"));
                                 })
        .setBold();
    auto& representante = l.addGroup(QStringLiteral("representante"),
                                     QStringList{QStringLiteral("P_INSTRUCAO_COBRANCA"), QStringLiteral("P_REPRESENTANTE")});
    representante.header.height = h + px(4);
    representante.header.addLine(px(1), 0, -1, 1.5);
    representante.header.addComputed({px(20), px(3), px(500), h},
                                     [](const report::Context& c) -> QVariant {
                                         return c.text(QStringLiteral("P_REPRESENTANTE")) + QStringLiteral(" - ")
                                                + c.text(QStringLiteral("RV_NOME"));
                                     })
        .setBold();
    instrucao.footer.height = h + px(4);
    instrucao.footer.addLine(px(1));
    instrucao.footer.addComputed({0, px(3), px(290), h},
                                 [](const report::Context& c) -> QVariant {
                                     return c.text(QStringLiteral("IC_DESCRICAO")) + QStringLiteral(" ==>");
                                 },
                                 QString(), Qt::AlignRight)
        .setBold();
    somas(instrucao.footer, QStringLiteral("_INSTRUCAO"), px(3));
    for (int i = 0; i < 8; ++i)
        instrucao.footer.addTotal(rPrazo(i).translated(0, px(3)), report::TotalKind::Sum, prazo(i), m).setBold();

    // The summary: general sums, the average price of the whole report, and
    // each term column with its share.
    const double y0 = px(3);
    l.summary.height = y0 + 10 * h + px(8);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, y0, px(290), h}, QStringLiteral("T.O.T.A.L    G.E.R.A.L. ==>"), Qt::AlignRight).setBold();
    somas(l.summary, QStringLiteral("_GERAL"), y0);
    l.summary.addComputed(r(5).translated(0, y0),
                          [this](const report::Context&) -> QVariant {
                              return quantidadeGeral_ == 0 ? 0.0 : totalGeral_ / quantidadeGeral_;
                          },
                          m, Qt::AlignRight)
        .setBold();
    const double yq = y0 + h + px(4);
    l.summary.addBox({px(140), yq - px(2), px(330), 9 * h + px(4)});
    for (int i = 0; i < 8; ++i) {
        const double y = yq + i * h;
        l.summary.addLabel({px(150), y, px(120), h}, QString::fromLatin1(rotulosResumo[i]), Qt::AlignRight).setBold();
        l.summary.addComputed({px(275), y, px(90), h}, [this, i](const report::Context&) -> QVariant { return totaisPrazo_[i]; },
                              m, Qt::AlignRight);
        l.summary.addComputed({px(370), y, px(60), h},
                              [this, i](const report::Context&) -> QVariant {
                                  double soma = 0;
                                  for (double v : totaisPrazo_)
                                      soma += v;
                                  return Percentual(totaisPrazo_[i], soma);
                              },
                              m, Qt::AlignRight);
        l.summary.addLabel({px(432), y, px(20), h}, QStringLiteral("%"));
    }
    const double yt = yq + 8 * h;
    l.summary.addComputed({px(275), yt, px(90), h},
                          [this](const report::Context&) -> QVariant {
                              double soma = 0;
                              for (double v : totaisPrazo_)
                                  soma += v;
                              return soma;
                          },
                          m, Qt::AlignRight)
        .setBold();
    l.summary.addLabel({px(370), yt, px(60), h}, QStringLiteral("100,00"), Qt::AlignRight).setBold();
    l.summary.addLabel({px(432), yt, px(20), h}, QStringLiteral("%")).setBold();
    MontarRodapePadrao(l);
}
