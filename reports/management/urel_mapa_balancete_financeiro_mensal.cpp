#include "reports/management/urel_mapa_balancete_financeiro_mensal.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "reports/management/plano_contas_empresas.h"
#include "reports/management/regras_balancete.h"
#include "reports/titles/layout_titulos.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/relogio.h"

#include <QComboBox>
#include <QDateTime>
#include <QTableView>

#include <map>

namespace {

QString campoMes(int coluna)
{
    return QStringLiteral("TOTAL_%1").arg(coluna, 2, 10, QLatin1Char('0'));
}

QStringList nomesMeses()
{
    QStringList r;
    for (int m = 1; m <= 12; ++m)
        r << ObterNomeMesExtenso(m);
    return r;
}

} // namespace

Tfrmrel_mapa_balancete_financeiro_mensal::Tfrmrel_mapa_balancete_financeiro_mensal(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_balancete_financeiro_mensal"),
                          QStringLiteral("Mapa do Balancete Financeiro Mensal..."), pai)
{
    edtempresa = adicionarEmpresa(QStringLiteral("TODAS EMPRESAS..."));
    const QDate hoje = HojeEstacao();
    const QStringList anos = AnosBalancete(hoje.year());
    cbano = adicionarCombo(QStringLiteral("cbano"), QStringLiteral("Ano"), anos,
                           int(anos.indexOf(QString::number(hoje.year()))));
    cbmes = adicionarCombo(QStringLiteral("cbmes"), QStringLiteral("Mês"), nomesMeses(), hoje.month() - 1);
    cbfiltro = adicionarCombo(QStringLiteral("cbfiltro"), QString(), {QStringLiteral("Emissão"), QStringLiteral("Pagamento")},
                              0);
    adicionarPadrao([this] {
        titulosMeses = QStringList(12, QString());
        colunasGrade();
    });
    definirCampoAoSubir(cbmes);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    lr.papelDoDialogo = false;
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(6);
    MontarCabecalhoPadrao(l);
    const QString d = QStringLiteral(",0.00");
    // Landscape: about 1040 pixels across.
    std::vector<ColunaTitulo> colunas{
        {QStringLiteral("Plano de Contas"), CampoTitulo(QStringLiteral("PLANO_CONTAS")), {}, 0, 70},
        {QStringLiteral("Descrição do Plano de Contas"), CampoTitulo(QStringLiteral("DESCRICAO_PLANO_CONTAS")), {}, 72,
         210}};
    for (int c = 1; c <= 12; ++c)
        colunas.push_back({QStringLiteral("@%1").arg(c), CampoTitulo(campoMes(c)), d, 286 + (c - 1) * 56.0, 54, true});
    // The line's total only when it is not 0.
    colunas.push_back({QStringLiteral("Total"),
                       [](const report::Context& c) -> QVariant {
                           const double t = c.number(QStringLiteral("TOTAL"));
                           return t == 0 ? QVariant() : QVariant(t);
                       },
                       d, 960, 78, true});
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    // The month captions are those of the last generation.
    for (report::Element& e : l.columnHeader.elements)
        if (e.kind == report::ElementKind::Label && e.text.startsWith(QLatin1Char('@'))) {
            const int coluna = e.text.mid(1).toInt();
            e.kind = report::ElementKind::Computed;
            e.value = [this, coluna](const report::Context&) { return titulosMeses.value(coluna - 1); };
        }
    cols.detalhe(l.detail);
    MontarRodapePadrao(l);

    definirTextoNoDestino(false);
    concluirGerar();
    // Tab: the period, the buttons, the grid, then the date kind.
    QWidget* ordem[] = {cbmes, btngerar, btnImprimir, btnlimpar, btnSair, dbgrid, cbfiltro};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    dbgrid->setMinimumWidth(1100);
    adjustSize();
}

void Tfrmrel_mapa_balancete_financeiro_mensal::colunasGrade()
{
    QList<ui::ColumnSpec> colunas{{QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"), 100},
                                  {QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"),
                                   220}};
    // Months outside the window (and every month before "Gerar") keep a
    // blank header rather than the field's name.
    for (int c = 1; c <= 12; ++c) {
        const QString titulo = titulosMeses.value(c - 1);
        colunas.append({campoMes(c), titulo.isEmpty() ? QStringLiteral(" ") : titulo, 80, Qt::AlignRight,
                        QStringLiteral(",0.00")});
    }
    colunas.append({QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, Qt::AlignRight, QStringLiteral(",0.00")});
    definirColunasGrade(colunas);
}

QString Tfrmrel_mapa_balancete_financeiro_mensal::montarTitulo()
{
    return QStringLiteral("Mapa do Balancete Financeiro Mensal do Ano de ") +
           QString::number((QStringLiteral("0") + cbano->currentText()).toInt());
}

void Tfrmrel_mapa_balancete_financeiro_mensal::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    const int ano = (QStringLiteral("0") + cbano->currentText()).toInt();
    const int mes = cbmes->currentIndex() + 1;
    const int empresa = edtempresa->valor();
    const bool pagamento = cbfiltro->currentIndex() == 1;
    titulosMeses = TitulosBalanceteMensal(mes);

    // Payables and receivables of one company's account and month are added together.
    std::map<std::pair<int, QString>, std::array<double, 12>> somas;
    const QDate inicio = ano > 0 ? QDate(ano, 1, 1) : QDate();
    const QDate fim = ano > 0 ? QDate(ano, mes, 1).addMonths(1) : QDate();
    if (inicio.isValid()) {
        for (const bool receber : {false, true}) {
            const QString t = receber ? QStringLiteral("R") : QStringLiteral("P");
            const QString tabela = receber ? QStringLiteral("RECEBER") : QStringLiteral("PAGAR");
            const QString parte = receber ? QStringLiteral("CLIENTE") : QStringLiteral("FORNECEDOR");
            const QString data = pagamento ? QStringLiteral("I.DATA") : t + QStringLiteral(".EMISSAO");
            const QString valor = pagamento ? QStringLiteral("I.VALOR") : t + QStringLiteral(".VALOR");
            SqlRelatorio sql;
            sql << QStringLiteral("SELECT %1.EMPRESA EMPRESA, %1.PLANO_CONTAS PLANO_CONTAS, EXTRACT(MONTH FROM %2) MES, "
                                  "SUM(%3) VALOR")
                       .arg(t, data, valor)
                << QStringLiteral("FROM %1 %2").arg(tabela, t);
            if (pagamento)
                sql << QStringLiteral("JOIN IT_%1 I ON (I.EMPRESA = %2.EMPRESA AND I.DOCUMENTO = %2.DOCUMENTO AND "
                                      "I.%3 = %2.%3 AND I.NUMERO = %2.NUMERO AND I.SERIE = %2.SERIE AND I.SEQ = %2.SEQ)")
                           .arg(tabela, t, parte);
            // A receivable without a situation, or with the flag empty, is listed.
            if (receber)
                sql << QStringLiteral("LEFT OUTER JOIN SITUACAO_TITULO ST ON (ST.EMPRESA = R.EMPRESA AND ST.CADASTRO = "
                                      "R.SITUACAO_TITULO)");
            sql << QStringLiteral("WHERE %1 >= :INICIO AND %1 < :FIM").arg(data);
            if (receber)
                sql << QStringLiteral("AND COALESCE(ST.NAO_LISTAR_REL_FINANCEIROS, '') <> '2'");
            if (empresa != 0) {
                sql << QStringLiteral("AND %1.EMPRESA = :EMPRESA").arg(t);
                sql.parametro(QStringLiteral("EMPRESA"), empresa);
            }
            sql << QStringLiteral("GROUP BY %1.EMPRESA, %1.PLANO_CONTAS, EXTRACT(MONTH FROM %2)").arg(t, data);
            sql.parametro(QStringLiteral("INICIO"), QDateTime(inicio, QTime(0, 0)));
            sql.parametro(QStringLiteral("FIM"), QDateTime(fim, QTime(0, 0)));
            sql.aplicar(*query1);
            query1->open();
            for (query1->first(); !query1->eof(); query1->next()) {
                const int coluna = ColunaBalanceteMensal(query1->field(QStringLiteral("MES")).asInt(), mes);
                if (coluna < 1)
                    continue;
                somas[{query1->field(QStringLiteral("EMPRESA")).asInt(),
                       ChavePlanoContas(query1->field(QStringLiteral("PLANO_CONTAS")).asString())}][coluna - 1] +=
                    query1->field(QStringLiteral("VALOR")).asDouble();
            }
            query1->close();
        }
    }

    tbtemp->addField(QStringLiteral("PLANO_CONTAS"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("DESCRICAO_PLANO_CONTAS"), db::FieldType::VarChar, 150);
    tbtemp->addField(QStringLiteral("TIPO"), db::FieldType::VarChar, 10);
    for (int c = 1; c <= 12; ++c)
        tbtemp->addField(campoMes(c), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->open();
    // The chart is the filtered company's; with every company, every company's
    // accounts, one line where the companies share one.
    const std::vector<ContaPlanoEmpresas> plano = PlanoContasEmpresas(*trgeral, empresa);
    progresso.contar(int(plano.size()));
    for (const ContaPlanoEmpresas& conta : plano) {
        progresso.avancar();
        const QString codigo = conta.codigo;
        const QString tipo = conta.tipo;
        QVariantList linha{codigo, conta.descricao, tipo};
        std::array<double, 12> meses{};
        bool algum = false;
        for (const int e : conta.empresas)
            if (const auto it = somas.find({e, ChavePlanoContas(codigo)}); it != somas.end()) {
                algum = true;
                for (int c = 0; c < 12; ++c)
                    meses[size_t(c)] += it->second[size_t(c)];
            }
        double total = 0;
        for (int c = 0; c < 12; ++c) {
            if (!algum || c >= mes || meses[size_t(c)] == 0) {
                linha << QVariant();
                continue;
            }
            const double v = os::roundHalfAway(meses[size_t(c)], 2);
            linha << v;
            total += v;
        }
        total = os::roundHalfAway(total, 2);
        // An analytic account without a positive year leaves the balance.
        if (tipo == QStringLiteral("Analítico") && total <= 0)
            continue;
        linha << total;
        tbtemp->appendRecord(linha);
    }
    colunasGrade();
}
