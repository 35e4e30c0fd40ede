#include "reports/sales_analysis/urel_mapa_venda_por_estado.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/report/format.h"
#include "platform/ui/dialogs.h"
#include "reports/sales_analysis/analise_vendas.h"
#include "reports/sales_analysis/grade_grupos_venda.h"
#include "reports/sales_analysis/relatorio_notas.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace venda_por_estado {

QString campo(const char* prefixo, int k)
{
    return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

QString tituloGrupo(int codigo)
{
    return QStringLiteral("Grupo ") + QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0'));
}

} // namespace venda_por_estado

Tfrmrel_mapa_venda_por_estado::Tfrmrel_mapa_venda_por_estado(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_venda_por_estado"), QStringLiteral("Mapa das Vendas por Estado..."),
                          pai)
{
    using venda_por_estado::campo;
    periodo = adicionarPeriodoDosMapas();
    dbgrupo = new GradeGruposVenda(this, teclas(), *trgeral, false, true);
    dbgrupo->ctrlDeleteIgnorado = true;
    dbgrupo->acima = periodo.final->edit;
    dbgrupo->aposUltimo = btngerar;
    dbgrupo->setMaximumHeight(130);
    const auto edit = [this](const char* nome) { return CampoResultadoAnalise(this, nome, false); };
    edttotal_outros = edit("edttotal_outros");
    edtpercentual_outros = edit("edtpercentual_outros");
    edttotal_geral = edit("edttotal_geral");
    edtpercentual_geral = edit("edtpercentual_geral");
    adicionarPadrao([this] {
        dbgrupo->limpar();
        titulosGrupos.clear();
        for (QLineEdit* e : {edttotal_outros, edtpercentual_outros, edttotal_geral, edtpercentual_geral})
            e->clear();
        colunasGrade();
    });
    dbgrid->setObjectName(QStringLiteral("dbestado"));
    dbgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    definirCampoAoSubir(periodo.final->edit);
    colunasGrade();

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    ListagemNotas d;
    d.paisagem = true;
    d.endereco = true;
    d.fonte = 5.5;
    // The groups listed now, five a column.
    d.linhasBloco = 6;
    d.blocoColunas = [this](const report::Context&) {
        const auto grupos = dbgrupo->grupos();
        QStringList linhas{QStringLiteral("Grupo  Descrição do Grupo do Produto                     Grupo  Descrição do "
                                          "Grupo do Produto")};
        for (int i = 0; i < 5; ++i) {
            QString l;
            for (int k : {i, i + 5})
                if (k < grupos.size()) {
                    dbgrupo->tbgrupo.locate(QStringLiteral("GRUPO"), grupos[k].first);
                    l += (QStringLiteral("%1").arg(grupos[k].first, 2, 10, QLatin1Char('0')) + QStringLiteral("     ") +
                          dbgrupo->tbgrupo.field(QStringLiteral("DESCRICAO_GRUPO")).asString())
                             .leftJustified(56);
                }
            linhas << l;
        }
        return linhas.join(QLatin1Char('\n'));
    };
    const QString m = QStringLiteral(",0.00");
    const Qt::Alignment dir = Qt::AlignRight;
    d.colunas << ColunaNotas{QStringLiteral("UF"), {}, QStringLiteral("ESTADO"), 0, 18};
    QStringList somas;
    for (int k = 1; k <= 12; ++k) {
        const double x = 20 + (k - 1) * 84.0;
        const QString total = k <= 10 ? campo("TOTAL_GRUPO_", k) : (k == 11 ? QStringLiteral("TOTAL_OUTROS")
                                                                             : QStringLiteral("TOTAL_ESTADO"));
        const QString perc = k <= 10 ? campo("PERCENTUAL_GRUPO_", k)
                                     : (k == 11 ? QStringLiteral("PERCENTUAL_OUTROS") : QStringLiteral("PERCENTUAL_ESTADO"));
        ColunaNotas t{QStringLiteral("Total"), {}, total, x, 50, dir, m};
        if (k <= 10)
            t.tituloCalculado = [this, k](const report::Context&) { return titulosGrupos.value(k - 1); };
        else
            t.titulo = k == 11 ? QStringLiteral("Outros") : QStringLiteral("Total do Estado");
        t.titulo2 = QStringLiteral("Total");
        d.colunas << t << ColunaNotas{QString(), QStringLiteral("%"), perc, x + 52, 30, dir, m};
        somas << total << perc;
    }
    d.rotuloTotal = QStringLiteral(" ");
    d.somas = somas;
    MontarListagemNotas(lr, d);
    concluirGerar();

    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->insertWidget(principal->indexOf(dbgrid), dbgrupo);
    auto* totais = new QGridLayout;
    const std::pair<const char*, QLineEdit*> campos[] = {{"Outros ==>", edttotal_outros},
                                                         {" % ", edtpercentual_outros},
                                                         {"Total ==>", edttotal_geral},
                                                         {" % ", edtpercentual_geral}};
    int n = 0;
    for (const auto& [rotulo, e] : campos) {
        totais->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, n++);
        totais->addWidget(e, 0, n++);
    }
    principal->insertLayout(principal->indexOf(dbgrid) + 1, totais);
    setTabOrder(periodo.final->edit, dbgrupo);
}

void Tfrmrel_mapa_venda_por_estado::colunasGrade()
{
    using venda_por_estado::campo;
    const QString m = QStringLiteral(",0.00");
    QList<ui::ColumnSpec> grade{{QStringLiteral("ESTADO"), QStringLiteral("Estado"), 45}};
    for (int k = 1; k <= 10; ++k)
        grade << ui::ColumnSpec{campo("TOTAL_GRUPO_", k), titulosGrupos.value(k - 1, QStringLiteral(" ")), 80, {}, m}
              << ui::ColumnSpec{campo("PERCENTUAL_GRUPO_", k), QStringLiteral("% Perc."), 55, {}, m};
    grade << ui::ColumnSpec{QStringLiteral("TOTAL_OUTROS"), QStringLiteral("Outros"), 80, {}, m}
          << ui::ColumnSpec{QStringLiteral("PERCENTUAL_OUTROS"), QStringLiteral("% Perc."), 55, {}, m}
          << ui::ColumnSpec{QStringLiteral("TOTAL_ESTADO"), QStringLiteral("Total Estado"), 90, {}, m}
          << ui::ColumnSpec{QStringLiteral("PERCENTUAL_ESTADO"), QStringLiteral("% Perc."), 55, {}, m};
    definirColunasGrade(grade);
}

QString Tfrmrel_mapa_venda_por_estado::montarTitulo()
{
    return QStringLiteral("Mapa das Vendas por Estado de ") + periodo.inicial->texto() + QStringLiteral(" à ") +
           periodo.final->texto();
}

void Tfrmrel_mapa_venda_por_estado::validarFiltros()
{
    const auto grupos = dbgrupo->grupos();
    const QString texto = grupos.isEmpty() ? QStringLiteral("Grupo dos Produtos não Informado. Verifique...")
                          : grupos.size() > 10
                              ? QStringLiteral("Somente é permitido informar no Máximo 10 Grupos de Produtos. Verifique...")
                              : QString();
    if (!texto.isEmpty()) {
        MensagemAtencao(texto);
        dbgrupo->setFocus();
        throw ui::SilentAbort();
    }
}

void Tfrmrel_mapa_venda_por_estado::gerarTabela(EscopoProgresso& progresso)
{
    using venda_por_estado::campo;
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    const QDate inicial = periodo.inicial->dataValida();
    const QDate final = periodo.final->dataValida();
    const auto grupos = dbgrupo->grupos();
    titulosGrupos.clear();
    std::map<int, int> coluna; // group code -> 0..9
    for (int k = 0; k < grupos.size(); ++k) {
        titulosGrupos << venda_por_estado::tituloGrupo(grupos[k].first);
        coluna.try_emplace(grupos[k].first, k);
    }
    colunasGrade();

    // Every state with rates registered, with or without sales.
    struct Estado {
        std::array<double, 11> totais{}; // ten groups, then the others
    };
    std::map<QString, Estado> estados;
    trgeral->ensureActive();
    {
        db::Query q(*trgeral, QStringLiteral("SELECT ESTADO FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA ORDER BY ESTADO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.open();
        for (q.first(); !q.eof(); q.next())
            estados[q.field(QStringLiteral("ESTADO")).asString()];
    }
    std::array<double, 11> grupoTotal{};
    double geral = 0;
    // One grouped read per source: the state and group of every item.
    for (const bool nota : {true, false}) {
        SqlRelatorio sql;
        if (nota)
            sql << QStringLiteral("SELECT CL.ESTADO CL_ESTADO, PR.GRUPO PR_GRUPO, SUM(I.TOTAL - COALESCE(I.DESCONTO_ICMS, 0)) I_TOTAL")
                << QStringLiteral("FROM NOTA N")
                << QStringLiteral("JOIN IT_NOTA I ON (I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO)")
                << QStringLiteral("JOIN PRODUTO PR ON (PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO)")
                << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = N.EMPRESA AND CL.CADASTRO = N.CLIENTE)")
                << QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = N.EMPRESA AND NA.CADASTRO = "
                                  "N.NATUREZA_OPERACAO)")
                << QStringLiteral("WHERE N.EMPRESA = :EMPRESA")
                << QStringLiteral("  AND ") + CondicaoPeriodoNotas(QStringLiteral("N.EMISSAO"))
                << QStringLiteral("  AND ((N.STATUS = 'Faturada') OR (N.STATUS = 'NFE Autorizada'))")
                << QStringLiteral("  AND NA.GERA_FATURAMENTO_OPERACIONAL = '2'");
        else
            sql << QStringLiteral("SELECT CL.ESTADO CL_ESTADO, PR.GRUPO PR_GRUPO, SUM(I.TOTAL) I_TOTAL")
                << QStringLiteral("FROM CONTROLE_INTERNO C")
                << QStringLiteral("JOIN IT_CONTROLE_INTERNO I ON (I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO)")
                << QStringLiteral("JOIN PRODUTO PR ON (PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO)")
                << QStringLiteral("LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE)")
                << QStringLiteral("WHERE C.EMPRESA = :EMPRESA")
                << QStringLiteral("  AND ") + CondicaoPeriodoNotas(QStringLiteral("C.EMISSAO"));
        // Items of products without a group count in no column.
        sql << QStringLiteral("  AND PR.GRUPO IS NOT NULL") << QStringLiteral("GROUP BY 1, 2");
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        BindPeriodoNotas(sql, inicial, final);
        sql.aplicar(*query1);
        query1->open();
        for (query1->first(); !query1->eof(); query1->next()) {
            const QString uf = query1->field(QStringLiteral("CL_ESTADO")).asString();
            const auto it = coluna.find(query1->field(QStringLiteral("PR_GRUPO")).asInt());
            const size_t k = it == coluna.end() ? 10 : size_t(it->second);
            const double v = query1->field(QStringLiteral("I_TOTAL")).asDouble();
            double& celula = estados[uf].totais[k];
            celula = os::roundHalfAway(celula + v, 2);
            if (k < 10)
                grupoTotal[k] = os::roundHalfAway(grupoTotal[k] + v, 2);
            geral += v;
        }
    }

    tbtemp->addField(QStringLiteral("ESTADO"), db::FieldType::VarChar, 2);
    for (int k = 1; k <= 10; ++k) {
        tbtemp->addField(campo("TOTAL_GRUPO_", k), db::FieldType::Double);
        tbtemp->addField(campo("PERCENTUAL_GRUPO_", k), db::FieldType::Double);
    }
    for (const char* c : {"TOTAL_OUTROS", "PERCENTUAL_OUTROS", "TOTAL_ESTADO", "PERCENTUAL_ESTADO"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbtemp->open();
    std::array<double, 11> colunaTotal{}, colunaPercentual{};
    for (const auto& [uf, e] : estados) {
        QVariantList v{uf};
        double totalEstado = 0, percEstado = 0;
        for (size_t k = 0; k < 11; ++k) {
            const double t = e.totais[k];
            QVariant total, perc;
            if (t > 0) {
                const double p = PercentualDoTotalGeral(t, geral);
                total = t;
                perc = p;
                colunaTotal[k] += t;
                colunaPercentual[k] += p;
                percEstado += p;
            }
            totalEstado += t;
            if (k < 10 && k >= size_t(grupos.size()))
                total = perc = QVariant();
            v << total << perc;
        }
        v << os::roundHalfAway(totalEstado, 2) << os::roundHalfAway(percEstado, 2);
        tbtemp->appendRecord(v);
    }
    QList<QPair<double, double>> porGrupo;
    for (int k = 0; k < grupos.size(); ++k)
        porGrupo.append({grupoTotal[size_t(k)], os::roundHalfAway(colunaPercentual[size_t(k)], 2)});
    dbgrupo->definirValores(porGrupo);
    double somaTotais = 0, somaPercentuais = 0;
    for (size_t k = 0; k < 11; ++k) {
        somaTotais += colunaTotal[k];
        somaPercentuais += colunaPercentual[k];
    }
    const auto dinheiro = [](double v) { return report::formatNumber(v, QStringLiteral(",0.00")); };
    edttotal_outros->setText(dinheiro(colunaTotal[10]));
    edtpercentual_outros->setText(dinheiro(colunaPercentual[10]));
    edttotal_geral->setText(dinheiro(somaTotais));
    edtpercentual_geral->setText(dinheiro(somaPercentuais));
}
