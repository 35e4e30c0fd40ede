#include "reports/sales_analysis/urel_mapa_compra_venda_por_natureza_operacao.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/report/format.h"
#include "reports/sales_analysis/analise_vendas.h"
#include "reports/sales_analysis/relatorio_notas.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace compra_venda_natureza {

const QString ValorNatureza = QStringLiteral(",0.00");

QString valor(double v)
{
    return report::formatNumber(v, ValorNatureza);
}

QList<ui::ColumnSpec> colunas(bool compra)
{
    const Qt::Alignment d = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("NATUREZA"), QStringLiteral("Natureza"), 70},
            {QStringLiteral("DESCRICAO_NATUREZA"), QStringLiteral("Descrição da Natureza de Operação"), 380},
            {QStringLiteral("TOTAL"), QStringLiteral("Total"), 110, d, ValorNatureza},
            {QStringLiteral("PERCENTUAL"), QStringLiteral("% Perc."), 70, d, ValorNatureza},
            {compra ? QStringLiteral("CREDITO_ICMS") : QStringLiteral("DEBITO_ICMS"),
             compra ? QStringLiteral("Crédito Icms") : QStringLiteral("Débito Icms"), 100, d, ValorNatureza},
            {compra ? QStringLiteral("CREDITO_IPI") : QStringLiteral("DEBITO_IPI"),
             compra ? QStringLiteral("Crédito IPI") : QStringLiteral("Débito IPI"), 100, d, ValorNatureza}};
}

} // namespace compra_venda_natureza


Tfrmrel_mapa_compra_venda_por_natureza_operacao::Tfrmrel_mapa_compra_venda_por_natureza_operacao(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_compra_venda_por_natureza_operacao"),
                          QStringLiteral("Mapa das Compras / Vendas por Natureza de Operação..."), pai)
{
    periodo = adicionarPeriodoDosMapas();
    tbcompra = adicionarTabelaTrabalho(QStringLiteral("tbcompra"));
    tbvenda = adicionarTabelaTrabalho(QStringLiteral("tbvenda"));

    dbcompra = GradeLeituraAnalise(this, teclas(), QStringLiteral("dbcompra"), periodo.final->edit);
    dbvenda = GradeLeituraAnalise(this, teclas(), QStringLiteral("dbvenda"), periodo.final->edit);
    const auto edit = [this](const char* nome) { return CampoResultadoAnalise(this, nome, true); };
    edttotal_compras = edit("edttotal_compras");
    edttotal_percentual_compras = edit("edttotal_percentual_compras");
    edttotal_credito_icms = edit("edttotal_credito_icms");
    edttotal_credito_ipi = edit("edttotal_credito_ipi");
    edttotal_vendas = edit("edttotal_vendas");
    edttotal_percentual_vendas = edit("edttotal_percentual_vendas");
    edttotal_debito_icms = edit("edttotal_debito_icms");
    edttotal_debito_ipi = edit("edttotal_debito_ipi");
    edtsaldo_icms = edit("edtsaldo_icms");
    edtpercentual_credito_icms = edit("edtpercentual_credito_icms");
    edtpercentual_debito_icms = edit("edtpercentual_debito_icms");
    edtsaldo_ipi = edit("edtsaldo_ipi");
    edtpercentual_credito_ipi = edit("edtpercentual_credito_ipi");
    edtpercentual_debito_ipi = edit("edtpercentual_debito_ipi");

    // Printed from tbtemp: the purchases, then the sales, each a group.
    LayoutRelatorio* layouts[] = {&adicionarLayout(QStringLiteral("qr_windows")),
                                  &adicionarLayout(QStringLiteral("qr_dos"), true)};
    for (LayoutRelatorio* lr : layouts) {
        const bool texto = lr->texto;
        ListagemNotas d;
        d.endereco = true;
        const Qt::Alignment dir = Qt::AlignRight;
        d.colunas << ColunaNotas{QString(), {}, QStringLiteral("NATUREZA"), 0, 60}
                  << ColunaNotas{QString(), {}, QStringLiteral("DESCRICAO_NATUREZA"), 64, 270}
                  << ColunaNotas{QString(), {}, QStringLiteral("TOTAL"), 338, 90, dir, compra_venda_natureza::ValorNatureza}
                  << ColunaNotas{QString(), {}, QStringLiteral("PERCENTUAL"), 432, 60, dir, compra_venda_natureza::ValorNatureza}
                  << ColunaNotas{QString(), {}, QStringLiteral("ICMS"), 496, 100, dir, compra_venda_natureza::ValorNatureza}
                  << ColunaNotas{QString(), {}, QStringLiteral("IPI"), 600, 100, dir, compra_venda_natureza::ValorNatureza};
        QuebraNotas q;
        q.nome = QStringLiteral("tipo");
        q.chaves = {QStringLiteral("TIPO")};
        const auto compra = [](const report::Context& c) { return c.text(QStringLiteral("TIPO")) == QLatin1String("Compras"); };
        q.camposCabecalho
            << ColunaNotas{QString(), {}, QStringLiteral("TIPO"), 0, 60}
            << ColunaNotas{QString(), {}, QStringLiteral("C_CODIGO"), 64, 60, Qt::AlignLeft, {},
                           [](const report::Context&) { return QStringLiteral("Código"); }}
            << ColunaNotas{QString(), {}, QStringLiteral("C_DESCRICAO"), 128, 200, Qt::AlignLeft, {},
                           [](const report::Context&) { return QStringLiteral("Descrição da Natureza de Operação"); }}
            << ColunaNotas{QString(), {}, QStringLiteral("C_TOTAL"), 338, 90, dir, {},
                           [](const report::Context&) { return QStringLiteral("Total"); }}
            << ColunaNotas{QString(), {}, QStringLiteral("C_PERC"), 432, 60, dir, {},
                           [](const report::Context&) { return QStringLiteral("% Perc."); }}
            << ColunaNotas{QString(), {}, QStringLiteral("C_ICMS"), 496, 100, dir, {},
                           [compra](const report::Context& c) {
                               return compra(c) ? QStringLiteral("Crédito Icms") : QStringLiteral("Débito Icms");
                           }}
            << ColunaNotas{QString(), {}, QStringLiteral("C_IPI"), 600, 100, dir, {},
                           [compra](const report::Context& c) {
                               return compra(c) ? QStringLiteral("Crédito IPI") : QStringLiteral("Débito IPI");
                           }};
        q.rodape = [](const report::Context&) { return QStringLiteral("T.O.T.A.L ==>"); };
        q.somas = {QStringLiteral("TOTAL"), QStringLiteral("PERCENTUAL"), QStringLiteral("ICMS"), QStringLiteral("IPI")};
        d.quebras << q;
        MontarListagemNotas(*lr, d);
        // The balances as the screen shows them.
        report::Band& s = lr->relatorio.layout().summary;
        const double h = texto ? 1 : report::px(12);
        const double y0 = s.height;
        const std::pair<const char*, QLineEdit*> esquerda[] = {{"Saldo Icms ==>", edtsaldo_icms},
                                                               {"% Crédito Icms S/ Compras ==>", edtpercentual_credito_icms},
                                                               {"% Débito Icms S/ Vendas ==>", edtpercentual_debito_icms}};
        const std::pair<const char*, QLineEdit*> direita[] = {{"Saldo IPI ==>", edtsaldo_ipi},
                                                              {"% Crédito IPI S/ Compras ==>", edtpercentual_credito_ipi},
                                                              {"% Débito IPI S/ Vendas ==>", edtpercentual_debito_ipi}};
        const auto unid = [texto](double px) { return texto ? std::round(px / 5.3) : report::px(px); };
        for (int lado = 0; lado < 2; ++lado)
            for (int i = 0; i < 3; ++i) {
                const auto& [rotulo, campo] = lado == 0 ? esquerda[i] : direita[i];
                const double x = lado == 0 ? 0 : 360;
                s.addLabel({unid(x), y0 + i * h, unid(200), h}, QString::fromUtf8(rotulo), Qt::AlignRight).setBold();
                QLineEdit* e = campo;
                s.addComputed({unid(x + 204), y0 + i * h, unid(120), h},
                              [e](const report::Context&) {
                                  return report::formatNumber(os::parseNumber(e->text()), compra_venda_natureza::ValorNatureza);
                              },
                              QString(), Qt::AlignRight);
            }
        s.height = y0 + 3 * h + (texto ? 0 : report::px(4));
    }
    definirTextoNoDestino(true);
    adicionarPadrao([this] { zerar(); });
    concluirGerar();

    // The two grids with their totals in place of the frame's grid.
    dbgrid->hide();
    auto* principal = static_cast<QVBoxLayout*>(layout());
    auto* area = new QGridLayout;
    const auto rotulo = [this](const char* t) {
        auto* l = new QLabel(QString::fromUtf8(t), this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    area->addWidget(dbcompra, 0, 0, 1, 5);
    area->addWidget(rotulo("Totais da Compra ==>"), 1, 0);
    area->addWidget(edttotal_compras, 1, 1);
    area->addWidget(edttotal_percentual_compras, 1, 2);
    area->addWidget(edttotal_credito_icms, 1, 3);
    area->addWidget(edttotal_credito_ipi, 1, 4);
    area->addWidget(dbvenda, 2, 0, 1, 5);
    area->addWidget(rotulo("Totais da Venda ==>"), 3, 0);
    area->addWidget(edttotal_vendas, 3, 1);
    area->addWidget(edttotal_percentual_vendas, 3, 2);
    area->addWidget(edttotal_debito_icms, 3, 3);
    area->addWidget(edttotal_debito_ipi, 3, 4);
    area->addWidget(rotulo("Saldo Icms ==>"), 4, 0);
    area->addWidget(edtsaldo_icms, 4, 1);
    area->addWidget(rotulo("% Crédito Icms S/ Compras ==>"), 4, 2);
    area->addWidget(edtpercentual_credito_icms, 4, 3);
    area->addWidget(rotulo("% Débito Icms S/ Vendas ==>"), 5, 2);
    area->addWidget(edtpercentual_debito_icms, 5, 3);
    area->addWidget(rotulo("Saldo IPI ==>"), 6, 0);
    area->addWidget(edtsaldo_ipi, 6, 1);
    area->addWidget(rotulo("% Crédito IPI S/ Compras ==>"), 6, 2);
    area->addWidget(edtpercentual_credito_ipi, 6, 3);
    area->addWidget(rotulo("% Débito IPI S/ Vendas ==>"), 7, 2);
    area->addWidget(edtpercentual_debito_ipi, 7, 3);
    dbcompra->setMinimumHeight(140);
    dbvenda->setMinimumHeight(140);
    principal->insertLayout(principal->count() - 1, area, 1);
    setTabOrder(periodo.final->edit, dbcompra);
    setTabOrder(dbcompra, dbvenda);
    setTabOrder(dbvenda, btngerar);
    zerar();
}

QList<QLineEdit*> Tfrmrel_mapa_compra_venda_por_natureza_operacao::resultados() const
{
    return {edttotal_compras,     edttotal_percentual_compras, edttotal_credito_icms,     edttotal_credito_ipi,
            edttotal_vendas,      edttotal_percentual_vendas,  edttotal_debito_icms,      edttotal_debito_ipi,
            edtsaldo_icms,        edtpercentual_credito_icms,  edtpercentual_debito_icms, edtsaldo_ipi,
            edtpercentual_credito_ipi, edtpercentual_debito_ipi};
}

void Tfrmrel_mapa_compra_venda_por_natureza_operacao::zerar()
{
    for (db::MemoryTable* t : {tbcompra, tbvenda}) {
        t->close();
        t->clearFields();
    }
    for (QLineEdit* e : resultados())
        e->setText(compra_venda_natureza::valor(0));
    MostrarTabelaAnalise(dbcompra, *tbcompra, compra_venda_natureza::colunas(true));
    MostrarTabelaAnalise(dbvenda, *tbvenda, compra_venda_natureza::colunas(false));
}

QString Tfrmrel_mapa_compra_venda_por_natureza_operacao::montarTitulo()
{
    return QStringLiteral("Mapa das Compras / Vendas por Natureza de Operação de ") + periodo.inicial->texto() +
           QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_compra_venda_por_natureza_operacao::lerLado(LadoCompraVenda& lado, const QString& texto,
                                                               const QDate& inicial, const QDate& final)
{
    SqlRelatorio sql;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        sql << l;
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    BindPeriodoNotas(sql, inicial, final);
    trgeral->ensureActive();
    sql.aplicar(*query1);
    query1->open();
    for (query1->first(); !query1->eof(); query1->next())
        lado.somar(query1->field(QStringLiteral("NATUREZA")).asString(), query1->field(QStringLiteral("DESCRICAO")).asString(),
                   query1->field(QStringLiteral("TOTAL")).asDouble(), query1->field(QStringLiteral("ICMS")).asDouble(),
                   query1->field(QStringLiteral("IPI")).asDouble());
}

void Tfrmrel_mapa_compra_venda_por_natureza_operacao::encherTabela(db::MemoryTable& t, const LadoCompraVenda& lado,
                                                                    const QString& icms, const QString& ipi)
{
    t.close();
    t.clearFields();
    t.addField(QStringLiteral("NATUREZA"), db::FieldType::VarChar, 10);
    t.addField(QStringLiteral("DESCRICAO_NATUREZA"), db::FieldType::VarChar, 70);
    t.addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    t.addField(QStringLiteral("PERCENTUAL"), db::FieldType::Double);
    t.addField(icms, db::FieldType::Double);
    t.addField(ipi, db::FieldType::Double);
    t.open();
    for (const NaturezaCompraVenda& n : lado.naturezas)
        t.appendRecord({n.natureza, n.descricao, n.total, n.percentual, n.icms, n.ipi});
    t.first();
}

void Tfrmrel_mapa_compra_venda_por_natureza_operacao::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    const QDate inicial = periodo.inicial->dataValida();
    const QDate final = periodo.final->dataValida();
    const QString notas = QStringLiteral(
        "SELECT N.NATUREZA_OPERACAO NATUREZA, NA.DESCRICAO DESCRICAO, SUM(N.TOTAL) TOTAL, SUM(N.VALOR_ICMS) ICMS,\n"
        "SUM(N.VALOR_IPI) IPI\n"
        "FROM NOTA N\n"
        "LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = N.EMPRESA AND NA.CADASTRO = N.NATUREZA_OPERACAO)\n"
        "WHERE N.EMPRESA = :EMPRESA\n"
        "  AND N.EMISSAO >= :DATA_INICIAL AND N.EMISSAO < :DATA_FINAL\n"
        "  AND ((N.STATUS = 'Faturada') OR (N.STATUS = 'NFE Autorizada'))\n"
        "  AND N.NOTA_ENTRADA = '%1'\n"
        "GROUP BY 1, 2\n"
        "ORDER BY 1, 2");
    // Purchase invoices of any state, then the company's own entry invoices.
    LadoCompraVenda compras;
    lerLado(compras,
            QStringLiteral("SELECT E.NATUREZA NATUREZA, NA.DESCRICAO DESCRICAO, SUM(E.TOTAL) TOTAL, SUM(E.VALOR_ICMS) ICMS,\n"
                           "SUM(E.VALOR_IPI) IPI\n"
                           "FROM ENTRADA E\n"
                           "LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = E.EMPRESA AND NA.CADASTRO = E.NATUREZA)\n"
                           "WHERE E.EMPRESA = :EMPRESA\n"
                           "  AND E.RECEBIMENTO >= :DATA_INICIAL AND E.RECEBIMENTO < :DATA_FINAL\n"
                           "GROUP BY 1, 2\n"
                           "ORDER BY 1, 2"),
            inicial, final);
    lerLado(compras, notas.arg(QLatin1Char('2')), inicial, final);
    std::stable_sort(compras.naturezas.begin(), compras.naturezas.end(),
                     [](const NaturezaCompraVenda& a, const NaturezaCompraVenda& b) { return a.natureza < b.natureza; });
    compras.percentuais();
    LadoCompraVenda vendas;
    lerLado(vendas, notas.arg(QLatin1Char('1')), inicial, final);
    vendas.percentuais();

    encherTabela(*tbcompra, compras, QStringLiteral("CREDITO_ICMS"), QStringLiteral("CREDITO_IPI"));
    encherTabela(*tbvenda, vendas, QStringLiteral("DEBITO_ICMS"), QStringLiteral("DEBITO_IPI"));
    edttotal_compras->setText(compra_venda_natureza::valor(compras.total));
    edttotal_percentual_compras->setText(compra_venda_natureza::valor(compras.percentual));
    edttotal_credito_icms->setText(compra_venda_natureza::valor(compras.icms));
    edttotal_credito_ipi->setText(compra_venda_natureza::valor(compras.ipi));
    edttotal_vendas->setText(compra_venda_natureza::valor(vendas.total));
    edttotal_percentual_vendas->setText(compra_venda_natureza::valor(vendas.percentual));
    edttotal_debito_icms->setText(compra_venda_natureza::valor(vendas.icms));
    edttotal_debito_ipi->setText(compra_venda_natureza::valor(vendas.ipi));
    const SaldoCompraVenda s = SaldosCompraVenda(compras, vendas);
    edtsaldo_icms->setText(compra_venda_natureza::valor(s.saldoIcms));
    edtsaldo_ipi->setText(compra_venda_natureza::valor(s.saldoIpi));
    edtpercentual_credito_icms->setText(compra_venda_natureza::valor(s.creditoIcms));
    edtpercentual_debito_icms->setText(compra_venda_natureza::valor(s.debitoIcms));
    edtpercentual_credito_ipi->setText(compra_venda_natureza::valor(s.creditoIpi));
    edtpercentual_debito_ipi->setText(compra_venda_natureza::valor(s.debitoIpi));

    // The print rows: purchases first, then sales.
    tbtemp->addField(QStringLiteral("TIPO"), db::FieldType::VarChar, 10);
    tbtemp->addField(QStringLiteral("NATUREZA"), db::FieldType::VarChar, 10);
    tbtemp->addField(QStringLiteral("DESCRICAO_NATUREZA"), db::FieldType::VarChar, 70);
    for (const char* c : {"TOTAL", "PERCENTUAL", "ICMS", "IPI"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbtemp->open();
    for (const auto& [tipo, lado] : {std::pair<QString, const LadoCompraVenda*>{QStringLiteral("Compras"), &compras},
                                     {QStringLiteral("Vendas"), &vendas}})
        for (const NaturezaCompraVenda& n : lado->naturezas)
            tbtemp->appendRecord({tipo, n.natureza, n.descricao, n.total, n.percentual, n.icms, n.ipi});
}

void Tfrmrel_mapa_compra_venda_por_natureza_operacao::aposMostrarTabela()
{
    if (!dbcompra)
        return;
    MostrarTabelaAnalise(dbcompra, *tbcompra, compra_venda_natureza::colunas(true));
    MostrarTabelaAnalise(dbvenda, *tbvenda, compra_venda_natureza::colunas(false));
    if (dbcompra->model()->rowCount() > 0)
        dbcompra->selectRow(0);
    if (dbvenda->model()->rowCount() > 0)
        dbvenda->selectRow(0);
}
