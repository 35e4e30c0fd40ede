#include "reports/sales_orders/urel_mapa_controle_interno_diario.h"

#include "frames/relatorio_filtros.h"
#include "platform/db/memory_table.h"
#include "platform/report/format.h"
#include "reports/sales_orders/regras_vendas_representantes.h"
#include "reports/sales_orders/relatorio_representantes.h"
#include "services/globais.h"

#include <QHash>

Tfrmrel_mapa_controle_interno_diario::Tfrmrel_mapa_controle_interno_diario(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_controle_interno_diario"), QStringLiteral("Mapa do Controle Interno Diário..."),
                     pai)
{
    periodo = adicionarPeriodoDosMapas();
    representante = adicionarFaixaRepresentantes(QStringLiteral("representante"), QStringLiteral("nome_representante"));
    imprimirDeTbtemp(true);
    definirTextoNoDestino(false);
    definirAposSaida(AposSaida::FecharTela);

    using report::px;
    auto& l = adicionarLayout(QStringLiteral("qr")).relatorio.layout();
    const GradeListagem g = NovaGradeListagem(l, false);
    l.font = report::defaultFont(8);
    const double h = g.linha + px(2);
    MontarCabecalhoPadrao(l);
    const QString m = QStringLiteral(",0.00");
    const QList<ColunaListagem> colunas{
        {QStringLiteral("Código"), QStringLiteral("C_INSTRUCAO_COBRANCA"), 0, 50, Qt::AlignRight},
        {QStringLiteral("Descrição da Instrução de Cobrança"), QStringLiteral("IC_DESCRICAO"), 60, 330},
        {QStringLiteral("Total"), QStringLiteral("C_TOTAL"), 400, 110, Qt::AlignRight, m},
        {QStringLiteral("% Perc."), QStringLiteral("PERCENTUAL"), 520, 80, Qt::AlignRight, m}};
    g.cabecalho(l, l.columnHeader, colunas);
    g.campos(l.detail, colunas);
    l.detail.height = h;
    auto& dia = l.addGroup(QStringLiteral("dia"), {QStringLiteral("C_EMISSAO")});
    dia.footer.addLine(px(1));
    dia.footer.addComputed({px(60), px(3), px(330), h}, [](const report::Context& c) {
        return QStringLiteral("Total do Dia ") + c.value(QStringLiteral("C_EMISSAO")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
               QStringLiteral("  ==>");
    }, QString(), Qt::AlignRight).setBold();
    dia.footer.addTotal({px(400), px(3), px(110), h}, report::TotalKind::Sum, QStringLiteral("C_TOTAL"), m).setBold();
    dia.footer.height = h + px(6);

    // The period by collection instruction: every line, the band grows.
    report::Band& s = l.summary;
    s.addLabel({0, px(6), px(740), px(18)}, QStringLiteral("Resumo das Vendas"), Qt::AlignHCenter)
        .setBold()
        .setPointSize(12);
    const double y = px(30);
    // The last line of the columns is the period's total.
    const auto coluna = [this](int qual) {
        return [this, qual](const report::Context&) {
            QStringList linhas;
            for (const LinhaResumo& r : resumo_)
                linhas << (qual == 0   ? r.descricao
                           : qual == 1 ? report::formatNumber(r.total, QStringLiteral(",0.00"))
                                       : report::formatNumber(r.percentual, QStringLiteral(",0.00")) + QStringLiteral(" %"));
            linhas << (qual == 0   ? QStringLiteral("T.O.T.A.L. ==>")
                       : qual == 1 ? report::formatNumber(totalPeriodo_, QStringLiteral(",0.00"))
                                   : QString());
            return linhas.join(QLatin1Char('\n'));
        };
    };
    s.addComputed({px(70), y, px(330), h}, coluna(0)).setWordWrap();
    s.addComputed({px(400), y, px(110), h}, coluna(1), QString(), Qt::AlignRight).setWordWrap();
    s.addComputed({px(520), y, px(80), h}, coluna(2), QString(), Qt::AlignRight).setWordWrap();
    s.height = y + h + px(4);
    MontarRodapePadrao(l);
    concluirMontagem();
    adjustSize();
}

QString Tfrmrel_mapa_controle_interno_diario::montarTitulo()
{
    return QStringLiteral("Mapa do Controle Interno Diário de ") + periodo.inicial->texto() + QStringLiteral(" à ") +
           periodo.final->texto();
}

void Tfrmrel_mapa_controle_interno_diario::validarFiltros()
{
    ExigirFaixaRepresentantes(representante);
}

void Tfrmrel_mapa_controle_interno_diario::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT CAST(C.EMISSAO AS DATE) C_EMISSAO, C.INSTRUCAO_COBRANCA C_INSTRUCAO_COBRANCA, IC.DESCRICAO "
                          "IC_DESCRICAO, SUM(C.TOTAL) C_TOTAL")
        << QStringLiteral("FROM CONTROLE_INTERNO C")
        << QStringLiteral("LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = C.EMPRESA AND IC.CADASTRO = "
                          "C.INSTRUCAO_COBRANCA)")
        << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :DATA_INICIAL AND C.EMISSAO < :DATA_SEGUINTE")
        << QStringLiteral("AND C.REPRESENTANTE BETWEEN :REPRESENTANTE_INICIAL AND :REPRESENTANTE_FINAL")
        << QStringLiteral("GROUP BY CAST(C.EMISSAO AS DATE), C.INSTRUCAO_COBRANCA, IC.DESCRICAO")
        << QStringLiteral("ORDER BY 1, IC.DESCRICAO, C.INSTRUCAO_COBRANCA");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    sql.parametro(QStringLiteral("DATA_INICIAL"), periodo.inicial->dataValida());
    sql.parametro(QStringLiteral("DATA_SEGUINTE"), (periodo.final->dataValida()).addDays(1));
    sql.parametro(QStringLiteral("REPRESENTANTE_INICIAL"), representante.inicial->valor());
    sql.parametro(QStringLiteral("REPRESENTANTE_FINAL"), representante.final->valor());
}

bool Tfrmrel_mapa_controle_interno_diario::carregarDados()
{
    using T = db::FieldType;
    tbtemp->close();
    tbtemp->clearFields();
    tbtemp->addField(QStringLiteral("C_EMISSAO"), T::Date);
    tbtemp->addField(QStringLiteral("C_INSTRUCAO_COBRANCA"), T::Integer);
    tbtemp->addField(QStringLiteral("IC_DESCRICAO"), T::VarChar, 60);
    tbtemp->addField(QStringLiteral("C_TOTAL"), T::Double);
    tbtemp->addField(QStringLiteral("PERCENTUAL"), T::Double);
    tbtemp->open();
    // The day totals and the period's instructions come from the same rows.
    QHash<QDate, double> totalDia;
    struct Instrucao {
        QVariant codigo;
        QString descricao;
        double total = 0;
    };
    QList<Instrucao> instrucoes;
    totalPeriodo_ = 0;
    for (query1->first(); !query1->eof(); query1->next()) {
        const double total = query1->field(QStringLiteral("C_TOTAL")).asDouble();
        totalDia[query1->field(QStringLiteral("C_EMISSAO")).asDate()] += total;
        totalPeriodo_ += total;
        const QVariant codigo = query1->field(QStringLiteral("C_INSTRUCAO_COBRANCA")).value();
        const QString descricao = query1->field(QStringLiteral("IC_DESCRICAO")).asString();
        auto it = std::find_if(instrucoes.begin(), instrucoes.end(),
                               [&](const Instrucao& i) { return i.codigo == codigo && i.descricao == descricao; });
        if (it == instrucoes.end())
            instrucoes.append({codigo, descricao, total});
        else
            it->total += total;
    }
    for (query1->first(); !query1->eof(); query1->next()) {
        const QDate dia = query1->field(QStringLiteral("C_EMISSAO")).asDate();
        const double total = query1->field(QStringLiteral("C_TOTAL")).asDouble();
        tbtemp->appendRecord({dia, query1->field(QStringLiteral("C_INSTRUCAO_COBRANCA")).value(),
                              query1->field(QStringLiteral("IC_DESCRICAO")).value(), total,
                              ParticipacaoPercentual(total, totalDia.value(dia))});
    }
    std::stable_sort(instrucoes.begin(), instrucoes.end(), [](const Instrucao& a, const Instrucao& b) {
        if (a.descricao != b.descricao)
            return a.descricao < b.descricao;
        return a.codigo.toInt() < b.codigo.toInt();
    });
    resumo_.clear();
    for (const Instrucao& i : instrucoes)
        resumo_.append({i.descricao, i.total, ParticipacaoPercentual(i.total, totalPeriodo_)});
    tbtemp->first();
    return tbtemp->recordCount() > 0;
}
