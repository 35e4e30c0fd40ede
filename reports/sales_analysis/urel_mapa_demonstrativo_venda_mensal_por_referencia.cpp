#include "reports/sales_analysis/urel_mapa_demonstrativo_venda_mensal_por_referencia.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "reports/sales_analysis/analise_vendas.h"
#include "reports/sales_analysis/grade_grupos_venda.h"
#include "reports/sales_analysis/regras_faturamento.h"
#include "reports/sales_analysis/relatorio_notas.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <map>

namespace demonstrativo_referencia {

const QStringList NomesMeses{"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                             "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

} // namespace demonstrativo_referencia

Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia::Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_demonstrativo_venda_mensal_por_referencia"),
                          QStringLiteral("Mapa do Demostrativo das Vendas Mensais por Referência..."), pai)
{
    periodo = adicionarPeriodoDosMapas();
    dbgrupo = new GradeGruposVenda(this, teclas(), *trgeral, true, false);
    dbgrupo->acima = periodo.final->edit;
    dbgrupo->aposUltimo = btngerar;
    dbgrupo->mensagemRepetido = QStringLiteral("Grupo do Produto já Informado. Verifique...");
    dbgrupo->setMaximumHeight(130);
    rgexibir = adicionarOpcoes(QStringLiteral("rgexibir"), QStringLiteral("Exibir Somente: "),
                               {QStringLiteral("Todos"), QStringLiteral("NF"), QStringLiteral("CI")}, 1);
    adicionarPadrao([this] { dbgrupo->limpar(); });

    const QString m = QStringLiteral(",0.00");
    QList<ui::ColumnSpec> grade{{QStringLiteral("DESCRICAO_REFERENCIA"), QStringLiteral("Referência"), 250}};
    for (int i = 0; i < 12; ++i)
        grade << ui::ColumnSpec{QString::fromLatin1(CamposMeses()[size_t(i)]), demonstrativo_referencia::NomesMeses[i], 70,
                                {}, m};
    grade << ui::ColumnSpec{QStringLiteral("TOTAL"), QStringLiteral("Total"), 80, {}, m}
          << ui::ColumnSpec{QStringLiteral("MEDIA_MENSAL"), QStringLiteral("Média Mensal"), 80, {}, m};
    definirColunasGrade(grade);
    dbgrid->setObjectName(QStringLiteral("dbreferencia"));
    dbgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    definirCampoAoSubir(periodo.final->edit);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    ListagemNotas d;
    d.paisagem = true;
    d.endereco = true;
    d.fonte = 6.5;
    d.colunas << ColunaNotas{QStringLiteral("Referência"), {}, QStringLiteral("DESCRICAO_REFERENCIA"), 0, 200};
    const QStringList curtos = demonstrativo_referencia::NomesMeses;
    for (int i = 0; i < 12; ++i)
        d.colunas << ColunaNotas{curtos[i], {}, QString::fromLatin1(CamposMeses()[size_t(i)]), 204.0 + i * 58, 56,
                                 Qt::AlignRight, m};
    d.colunas << ColunaNotas{QStringLiteral("Total"), {}, QStringLiteral("TOTAL"), 904, 66, Qt::AlignRight, m}
              << ColunaNotas{QStringLiteral("Média"), {}, QStringLiteral("MEDIA_MENSAL"), 974, 60, Qt::AlignRight, m};
    MontarListagemNotas(lr, d);
    report::Band& b = lr.relatorio.layout().detail;
    // Total rows (groups and grand total) print bold but for their average:
    // each printed cell gets a bold twin, one of the two printing per row.
    const auto linhaTotal = [](const report::Context& c) { return c.value(QStringLiteral("SEQ")).toInt() >= 3; };
    const size_t celulas = b.elements.size();
    for (size_t i = 0; i < celulas; ++i) {
        report::Element& e = b.elements[i];
        if (e.kind != report::ElementKind::Field || e.field == QLatin1String("MEDIA_MENSAL"))
            continue;
        report::Element negrito = e;
        negrito.setBold().setPrintWhen(linhaTotal);
        e.setPrintWhen([linhaTotal](const report::Context& c) { return !linhaTotal(c); });
        b.elements.push_back(std::move(negrito));
    }
    // A rule under each value row.
    b.addLine(report::px(12)).printWhen = [](const report::Context& c) {
        const int s = c.value(QStringLiteral("SEQ")).toInt();
        return s == 2 || s == 4 || s == 6;
    };
    b.height = report::px(14);
    concluirGerar();
    // The groups grid and the choice above the result grid.
    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->insertWidget(principal->indexOf(dbgrid), dbgrupo);
    setTabOrder(periodo.final->edit, dbgrupo);
}

QString Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia::montarTitulo()
{
    static const char* const fontes[] = {"(Todos)", "(NF)", "(CI)"};
    return QStringLiteral("Mapa do Demostrativo das Vendas Mensais %1 por Referência do Ano de ")
               .arg(QString::fromLatin1(fontes[qBound(0, rgexibir.indice(), 2)])) +
           periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto();
}

void Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia::validarFiltros()
{
    const auto parar = [](const QString& texto, QWidget* foco) {
        MensagemAtencao(texto);
        foco->setFocus();
        throw ui::SilentAbort();
    };
    if (dbgrupo->grupos().isEmpty())
        parar(QStringLiteral("Grupo dos Produtos não Informado. Verifique..."), dbgrupo);
    const QDate inicial = periodo.inicial->dataValida();
    const QDate final = periodo.final->dataValida();
    if (inicial.year() != final.year())
        parar(QStringLiteral("Somente é permitido informar um intervalo de datas que pertençam ao mesmo ano. Verifique..."),
              periodo.inicial->edit);
    // An end month before the start month would leave no month to average over.
    if (MesesDoPeriodo(inicial, final) <= 0)
        parar(QStringLiteral("Data Final menor que a Data Inicial. Verifique..."), periodo.final->edit);
}

void Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    const QDate inicial = periodo.inicial->dataValida();
    const QDate final = periodo.final->dataValida();
    const int meses = MesesDoPeriodo(inicial, final);
    const bool notas = rgexibir.indice() != 2;
    const bool controles = rgexibir.indice() != 1;

    tbtemp->addField(QStringLiteral("GRUPO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("REFERENCIA"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_REFERENCIA"), db::FieldType::VarChar, 70);
    for (const char* c : CamposMeses())
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("MEDIA_MENSAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("ORDEM_IMPRESSAO"), db::FieldType::Integer);
    tbtemp->open();
    int ordem = 1;
    const auto linha = [&](int grupo, const QString& referencia, int seq, const QString& descricao, const MesesAno& m) {
        QVariantList v{grupo, referencia, seq, descricao};
        for (const auto& c : m.meses)
            v << (c ? QVariant(*c) : QVariant());
        const double total = m.total();
        v << total << MediaMensal(total, meses) << ordem++;
        tbtemp->appendRecord(v);
    };
    const auto totais = [](const std::array<double, 12>& a) {
        MesesAno m;
        for (int i = 0; i < 12; ++i)
            m.meses[size_t(i)] = os::roundHalfAway(a[size_t(i)], 2);
        return m;
    };
    std::array<double, 12> geralQtd{}, geralValor{};
    for (const auto& linhaGrupo : dbgrupo->grupos()) {
        const int grupo = linhaGrupo.first;
        const QString& totaliza = linhaGrupo.second;
        struct Referencia {
            QString codigo, descricao;
            MesesAno quantidade, valor;
        };
        std::vector<Referencia> referencias;
        std::map<QString, size_t> indice;
        std::array<double, 12> grupoQtd{}, grupoValor{};
        QString descricaoGrupo;
        const auto ler = [&](bool nota) {
            SqlRelatorio sql;
            sql << QStringLiteral("SELECT GR.DESCRICAO GR_DESCRICAO, EXTRACT(MONTH FROM %1.EMISSAO) MES,")
                       .arg(nota ? QStringLiteral("N") : QStringLiteral("C"))
                << QStringLiteral("PR.REFERENCIA PR_REFERENCIA, RE.DESCRICAO RE_DESCRICAO, SUM(I.TOTAL) I_TOTAL,")
                << (nota ? QStringLiteral("SUM(I.QUANTIDADE) I_QUANTIDADE, SUM(I.DESCONTO_ICMS) I_DESCONTO_ICMS")
                         : QStringLiteral("SUM(I.QUANTIDADE) I_QUANTIDADE, 0 I_DESCONTO_ICMS"));
            if (nota)
                sql << QStringLiteral("FROM NOTA N")
                    << QStringLiteral("JOIN IT_NOTA I ON (I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO)");
            else
                sql << QStringLiteral("FROM CONTROLE_INTERNO N")
                    << QStringLiteral("JOIN IT_CONTROLE_INTERNO I ON (I.EMPRESA = N.EMPRESA AND I.NUMERO = N.NUMERO)");
            sql << QStringLiteral("JOIN PRODUTO PR ON (PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO)")
                << QStringLiteral("LEFT OUTER JOIN GRUPO_PRODUTO GR ON (GR.EMPRESA = PR.EMPRESA AND GR.CADASTRO = PR.GRUPO)")
                << QStringLiteral("LEFT OUTER JOIN REFERENCIA RE ON (RE.EMPRESA = PR.EMPRESA AND RE.REFERENCIA = PR.REFERENCIA)");
            if (nota)
                sql << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = N.EMPRESA AND NA.CADASTRO = "
                                      "N.NATUREZA_OPERACAO)");
            sql << QStringLiteral("WHERE N.EMPRESA = :EMPRESA")
                << QStringLiteral("  AND ") + CondicaoPeriodoNotas(QStringLiteral("N.EMISSAO"))
                << QStringLiteral("  AND PR.GRUPO = :GRUPO");
            if (nota)
                sql << QStringLiteral("  AND NA.GERA_FATURAMENTO_OPERACIONAL = '2'")
                    << QStringLiteral("  AND ((N.STATUS = 'Faturada') OR (N.STATUS = 'NFE Autorizada'))");
            sql << QStringLiteral("GROUP BY GR.DESCRICAO, PR.REFERENCIA, RE.DESCRICAO, 2")
                << QStringLiteral("ORDER BY PR.REFERENCIA, 2");
            sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
            sql.parametro(QStringLiteral("GRUPO"), grupo);
            BindPeriodoNotas(sql, inicial, final);
            trgeral->ensureActive();
            sql.aplicar(*query1);
            query1->open();
            for (query1->first(); !query1->eof(); query1->next()) {
                const auto f = [this](const char* c) { return query1->field(QString::fromLatin1(c)); };
                descricaoGrupo = f("GR_DESCRICAO").asString();
                const QString descricao = f("RE_DESCRICAO").asString();
                // References without a registered description share one pair of rows.
                const QString codigo = descricao.trimmed().isEmpty() ? QString() : f("PR_REFERENCIA").asString();
                auto [it, novo] = indice.try_emplace(codigo, referencias.size());
                if (novo)
                    referencias.push_back({codigo, descricao.trimmed().isEmpty() ? QString() : descricao, {}, {}});
                const int mes = f("MES").asInt();
                const double q = f("I_QUANTIDADE").asDouble();
                const double v = f("I_TOTAL").asDouble() - f("I_DESCONTO_ICMS").asDouble();
                referencias[it->second].quantidade.somar(mes, q);
                referencias[it->second].valor.somar(mes, v);
                if (mes >= 1 && mes <= 12) {
                    grupoQtd[size_t(mes - 1)] += q;
                    grupoValor[size_t(mes - 1)] += v;
                }
            }
        };
        if (notas)
            ler(true);
        if (controles)
            ler(false);
        if (descricaoGrupo.isEmpty())
            descricaoGrupo = dbgrupo->tbgrupo.locate(QStringLiteral("GRUPO"), grupo)
                                 ? dbgrupo->tbgrupo.field(QStringLiteral("DESCRICAO_GRUPO")).asString()
                                 : QString();
        for (const Referencia& r : referencias) {
            linha(grupo, r.codigo, 1, r.codigo, r.quantidade);
            linha(grupo, r.codigo, 2, r.descricao, r.valor);
        }
        linha(grupo, QStringLiteral("ZZZZZZZZ"), 3, QStringLiteral("T.O.T.A.L. ") + descricaoGrupo + QStringLiteral(" ==>"),
              totais(grupoQtd));
        linha(grupo, QStringLiteral("ZZZZZZZZ"), 4, QString(), totais(grupoValor));
        const bool soma = totaliza == QLatin1String("Sim");
        for (size_t i = 0; i < 12; ++i) {
            if (soma)
                geralQtd[i] += grupoQtd[i];
            geralValor[i] += grupoValor[i];
        }
    }
    linha(99999999, QStringLiteral("ZZZZZZZZ"), 5, QStringLiteral("T.O.T.A.L. G.E.R.A.L ==>"), totais(geralQtd));
    linha(99999999, QStringLiteral("ZZZZZZZZ"), 6, QString(), totais(geralValor));
}

void Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia::aposMostrarTabela()
{
    ui::DataTableModel* m = modeloGrade();
    m->setRowForeground([m](int linha) {
        switch (m->value(linha, QStringLiteral("SEQ")).toInt()) {
        case 1:
            return QColor(128, 0, 0);
        case 2:
            return QColor(0, 0, 255);
        default:
            return QColor(Qt::black);
        }
    });
}
