/*
 * Compares, machine by machine, the time programmed for a month with the hours recorded in the
 * daily controls, and shows productive time, kinds of stoppage, idle time and its percentage. The
 * table colunasResumo drives the SELECT list, the minute counters, the tbtemp fields and the
 * captions, so its order matters throughout. gerarTabela works in whole minutes and turns them
 * into text only when it writes the rows, closing with a total row.
 */
#include "reports/stock_production/urel_mapa_producao_horas_mensais_por_maquina_resumido.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/horas_producao.h"
#include "services/globais.h"

#include <QTableView>

#include <array>

namespace {

// The record's columns in the order they are added up: productive hours,
// the nine kindsResumo of occurrence, then the occurrence total (not shown).
struct ColunaResumo {
    // Column of CONTROLE_PRODUCAO_DIARIA the hours are read from; campo is the tbtemp field they
    // end up in.
    const char* registro;
    const char* campo;
    // Captions for the grid and for paper. Both are null in the last entry, so loops that use
    // captions must stop at ocorrenciasResumo.
    const char* grade;
    const char* relatorio;
};
// Index 0 is productive time, 1 to 9 are the kinds of occurrence and 10 is their recorded total;
// gerarTabela counts on the first and last positions.
constexpr int kindsResumo = 11;
const ColunaResumo colunasResumo[kindsResumo] = {
    {"TOTAL_HORAS_PRODUTIVAS", "TOTAL_HORAS_PRODUTIVAS", "Horas Prod.", "Hor. Prod."},
    {"QUANTIDADE_HORAS_PROGRAMACAO", "TOTAL_HORAS_PROGRAMA", "Programa", "Programa"},
    {"QUANTIDADE_HORAS_DISPOSITIVO", "TOTAL_HORAS_DISPOSITIVO", "Dispositivo", "Dispositivo"},
    {"QUANTIDADE_HORAS_FERRAMENTA", "TOTAL_HORAS_FERRAMENTA", "Ferramenta", "Ferramenta"},
    {"QUANTIDADE_HORAS_LIMPEZA", "TOTAL_HORAS_LIMPEZA", "Limpeza", "Limpeza"},
    {"QUANTIDADE_HORAS_MANUTENCAO", "TOTAL_HORAS_MANUTENCAO", "Manutenção", "Manutenção"},
    {"QUANTIDADE_HORAS_REPROCESSO", "TOTAL_HORAS_REPROCESSO", "Reprocesso", "Reprocesso"},
    {"QUANTIDADE_HORAS_CONSERTO", "TOTAL_HORAS_CONSERTO", "Conserto", "Conserto"},
    {"QUANTIDADE_HORAS_TROCA_PRODUCAO", "TOTAL_HORAS_TROCA_PRODUCAO", "Troca Prod.", "Tro. Prod."},
    {"QUANTIDADE_HORAS_REPOSICAO", "TOTAL_HORAS_REPOSICAO", "Rep. Estoque", "Reposição"},
    {"TOTAL_HORAS_OCORRENCIAS", "TOTAL_HORAS_OCORRENCIAS", nullptr, nullptr},
};
// Number of leading entries that are shown: productive time plus the nine kinds, without the
// occurrence total.
constexpr int ocorrenciasResumo = 10;

// Minutes of one machine. The code below adds to minutos alone; descricao and disponivel have to
// arrive filled from linhasMaquinas.
struct LinhaResumo {
    QString descricao;
    std::array<int, 7> disponivel{};
    std::array<int, kindsResumo> minutos{};
};

// The captions contain accented letters, as in "Manutenção", so they are decoded as UTF-8 and not
// as Latin-1.
QString textoResumo(const char* t)
{
    return QString::fromUtf8(t);
}

} // namespace

Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido::Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido(
    QWidget* pai)
    : TRelatorioHorasProducao(
          QStringLiteral("frmrel_mapa_producao_horas_mensais_por_maquina_resumido"),
          QStringLiteral("Mapa do Controle de Produção das Horas Mensais Trabalhadas das Máquinas Resumido..."), false,
          pai)
{
    QList<ui::ColumnSpec> grade{
        {QStringLiteral("TOTAL_HORAS_CARGA_HORARIA"), QStringLiteral("Carga Hor."), 70, Qt::AlignRight}};
    for (int k = 0; k < ocorrenciasResumo; ++k)
        grade.append({textoResumo(colunasResumo[k].campo), textoResumo(colunasResumo[k].grade), 78, Qt::AlignRight});
    grade.append({QStringLiteral("TOTAL_HORAS_TRABALHADAS"), QStringLiteral("Horas Trab."), 70, Qt::AlignRight});
    grade.append({QStringLiteral("TOTAL_HORAS_OCIOSAS"), QStringLiteral("Horas Ocios."), 70, Qt::AlignRight});
    grade.append({QStringLiteral("PERCENTUAL_SOBRE_OCIOSIDADE"), QStringLiteral("% Ociosidade"), 80, Qt::AlignRight,
                  QStringLiteral(",0.000")});
    colunasGrade(grade);

    using report::px;
    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    report::Layout& l = montarPagina(lr);
    l.font = report::defaultFont(7);
    // Captions and fields in the printed order: the fixtures come before
    // the programming on paper.
    struct Impressa {
        QString titulo, campo, mascara;
    };
    QList<Impressa> impressas{{QStringLiteral("Car. Hor."), QStringLiteral("TOTAL_HORAS_CARGA_HORARIA"), {}}};
    for (const int k : {0, 2, 1, 3, 4, 5, 6, 7, 8, 9})
        impressas.append({textoResumo(colunasResumo[k].relatorio), textoResumo(colunasResumo[k].campo), {}});
    impressas.append({QStringLiteral("Hor. Trab."), QStringLiteral("TOTAL_HORAS_TRABALHADAS"), {}});
    impressas.append({QStringLiteral("Hor. Ocio."), QStringLiteral("TOTAL_HORAS_OCIOSAS"), {}});
    impressas.append({QStringLiteral("% Perc."), QStringLiteral("PERCENTUAL_SOBRE_OCIOSIDADE"), QStringLiteral(",0.000")});
    const double linha = px(12);
    const double xInicio = px(190);
    const double largura = px(60);
    l.columnHeader.height = linha + px(3);
    l.columnHeader.addLabel({0, 0, xInicio, linha}, QStringLiteral("Máquina")).setBold();
    l.detail.height = linha;
    l.detail.addField({0, 0, xInicio - px(2), linha}, QStringLiteral("DESCRICAO_MAQUINA"));
    // Column i starts at 190 + 60i pixels. With the 14 columns listed above, the last one runs
    // from 970 to 1030.
    for (int i = 0; i < impressas.size(); ++i) {
        const QRectF r(xInicio + i * largura, 0, largura, linha);
        l.columnHeader.addLabel(r, impressas[i].titulo, Qt::AlignRight).setBold();
        l.detail.addField(r, impressas[i].campo, impressas[i].mascara, Qt::AlignRight);
    }
    l.columnHeader.addLine(linha + px(1));
    concluirGerar();
    dbgrid->setMinimumWidth(1000);
}

QString Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido::montarTitulo()
{
    return QStringLiteral("Mapa do Controle de Produção das Horas Mensais Trabalhadas das Máquinas Resumido");
}

void Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido::gerarTabela(EscopoProgresso& progresso)
{
    iniciarMes();
    const int ano = anoEscolhido();
    const int mes = mesEscolhido();
    const PeriodoMes periodoMes = PeriodoDoMes(ano, mes);

    // A machine can have a row without any record in the month. A record of a machine absent from
    // this map creates a row with no description and no available time.
    std::map<int, LinhaResumo> linhas = linhasMaquinas<LinhaResumo>();
    // With an invalid period no record is read, yet the table is still created and gets its
    // machine and total rows.
    if (periodoMes.inicio.isValid()) {
        QStringList campos{QStringLiteral("C.NUMERO"), QStringLiteral("C.MAQUINA")};
        for (const ColunaResumo& c : colunasResumo)
            campos << QStringLiteral("C.") + textoResumo(c.registro);
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
            << QStringLiteral("FROM CONTROLE_PRODUCAO_DIARIA C")
            << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND C.EMISSAO < :FIM");
        percorrerControlesMes(sql, periodoMes, progresso, [&](int numero) {
            LinhaResumo& linha = linhas[query1->field(1).asInt()];
            // Hours start at field 2, after the record number and the machine, in the order of
            // colunasResumo. The record number goes along to horasRegistro with the text.
            for (int k = 0; k < kindsResumo; ++k)
                linha.minutos[size_t(k)] += horasRegistro(query1->field(2 + k).asString(), numero);
        });
    }

    // Rows are appended by position, so these fields must keep the order of the values pushed
    // below.
    tbtemp->addField(QStringLiteral("MAQUINA"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_MAQUINA"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("TOTAL_HORAS_CARGA_HORARIA"), db::FieldType::VarChar, 12);
    for (const ColunaResumo& c : colunasResumo)
        tbtemp->addField(textoResumo(c.campo), db::FieldType::VarChar, 12);
    tbtemp->addField(QStringLiteral("TOTAL_HORAS_TRABALHADAS"), db::FieldType::VarChar, 12);
    tbtemp->addField(QStringLiteral("TOTAL_HORAS_OCIOSAS"), db::FieldType::VarChar, 12);
    tbtemp->addField(QStringLiteral("PERCENTUAL_SOBRE_OCIOSIDADE"), db::FieldType::Double);
    tbtemp->open();
    std::array<int, ocorrenciasResumo> totais{};
    int trabalhadoGeral = 0;
    for (const auto& [maquina, linha] : linhas) {
        const int programado = MinutosProgramadosMes(ano, mes, linha.disponivel);
        QVariantList valores{maquina, linha.descricao, EscreverHorasProducao(programado)};
        for (int k = 0; k < kindsResumo; ++k) {
            const int m = linha.minutos[size_t(k)];
            valores << (m > 0 ? QVariant(EscreverHorasProducao(m)) : QVariant());
            // The occurrence total stays out of the column totals, which cover the shown kinds.
            if (k < ocorrenciasResumo)
                totais[size_t(k)] += m;
        }
        // Worked time is productive time plus the recorded occurrence total, not a new sum of the
        // nine kinds. With 6000 and 900 minutes it is 6900, and 9600 programmed minutes leave 2700
        // idle. The difference is negative when a machine worked longer than programmed.
        const int trabalhado = linha.minutos[0] + linha.minutos[kindsResumo - 1];
        trabalhadoGeral += trabalhado;
        valores << EscreverHorasProducao(trabalhado) << EscreverHorasOciosas(programado - trabalhado)
                << PercentualOciosidade(programado, trabalhado);
        tbtemp->appendRecord(valores);
    }
    // The total row carries a special code in MAQUINA, the field the table is sorted by, so that
    // code decides where the row falls.
    QVariantList total{LinhaTotalHorasProducao, QStringLiteral("T.O.T.A.L ==> "), QVariant()};
    for (const int m : totais)
        total << EscreverHorasProducao(m);
    // The nulls keep the positions of columns without a grand total: the occurrence total, the
    // idle hours and the percentage.
    total << QVariant() << EscreverHorasProducao(trabalhadoGeral) << QVariant() << QVariant();
    tbtemp->appendRecord(total);
    tbtemp->addIndex(QStringLiteral("IDXMAQUINA"), QStringLiteral("MAQUINA"));
    tbtemp->setIndexName(QStringLiteral("IDXMAQUINA"));
}
