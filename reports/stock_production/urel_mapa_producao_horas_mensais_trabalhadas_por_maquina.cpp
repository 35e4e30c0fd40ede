/*
 * Sets the hours each machine worked in a month against the hours it was scheduled for.
 * gerarTabela starts from a map of the registered machines, adds the minutes of the daily control
 * records to the machine and day they belong to, and then writes one text row per machine into
 * tbtemp, followed by a total row. The constructor ties grid and page columns to the same three
 * total fields that gerarTabela creates, so the names must agree in both places.
 */
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_maquina.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/horas_producao.h"
#include "services/globais.h"

#include <QTableView>

#include <array>
#include <optional>

namespace {

// disponivel holds seven per-weekday values from which the month's scheduled minutes are worked
// out; it stays at zero for a machine that enters the map only through a record.
struct LinhaMaquina {
    QString descricao;
    std::array<int, 7> disponivel{};
    DiasHorasProducao dias;
};

} // namespace

Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina::
    Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina(QWidget* pai)
    : TRelatorioHorasProducao(QStringLiteral("frmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina"),
                              QStringLiteral("Mapa do Controle de Produção das Horas Mensais Trabalhadas das Máquinas..."),
                              true, pai)
{
    colunasGrade({{QStringLiteral("TOTAL_HORAS_CARGA_HORARIA"), QStringLiteral("Carga Hor."), 70, Qt::AlignRight},
                  {QStringLiteral("TOTAL_HORAS_TRABALHADAS"), QStringLiteral("Horas Trab."), 70, Qt::AlignRight},
                  {QStringLiteral("TOTAL_HORAS_OCIOSAS"), QStringLiteral("Horas Ocios."), 70, Qt::AlignRight}});
    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    report::Layout& l = montarPagina(lr);
    montarColunasDias(l, {{{QStringLiteral("Carg."), QStringLiteral("Hor.")}, QStringLiteral("TOTAL_HORAS_CARGA_HORARIA")},
                          {{QStringLiteral("Hor."), QStringLiteral("Trab.")}, QStringLiteral("TOTAL_HORAS_TRABALHADAS")},
                          {{QStringLiteral("Hor."), QStringLiteral("Ocio.")}, QStringLiteral("TOTAL_HORAS_OCIOSAS")}});
    concluirGerar();
    dbgrid->setMinimumWidth(1000);
}

QString Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina::montarTitulo()
{
    return QStringLiteral("Mapa do Controle de Produção das Horas Mensais Trabalhadas das Máquinas");
}

void Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina::gerarTabela(EscopoProgresso& progresso)
{
    iniciarMes();
    const int ano = anoEscolhido();
    const int mes = mesEscolhido();
    const PeriodoMes periodoMes = PeriodoDoMes(ano, mes);

    // Every machine, worked or not; a record of a machine no longer
    // registered adds a line without available hours.
    std::map<int, LinhaMaquina> linhas = linhasMaquinas<LinhaMaquina>();
    // An invalid month start skips the query, so the registered machines are still listed, with no
    // worked days.
    if (periodoMes.inicio.isValid()) {
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT C.NUMERO, C.MAQUINA, C.TOTAL_HORAS_PRODUTIVAS, C.TOTAL_HORAS_OCORRENCIAS, "
                              "C.EMISSAO")
            << QStringLiteral("FROM CONTROLE_PRODUCAO_DIARIA C")
            << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND C.EMISSAO < :FIM");
        // Fields are read by their position in the SELECT: 1 machine, 2 productive hours, 3
        // occurrence hours, 4 issue date.
        percorrerControlesMes(sql, periodoMes, progresso, [&](int numero) {
            LinhaMaquina& linha = linhas[query1->field(1).asInt()];
            // Worked time is the productive plus the occurrence hours: 400 and 50 minutes count as
            // 450 worked.
            const int minutos = horasRegistro(query1->field(2).asString(), numero) +
                                horasRegistro(query1->field(3).asString(), numero);
            // The day of the month less one is the index, and several records of the same day add
            // up.
            std::optional<int>& dia = linha.dias[size_t(query1->field(4).asDate().day() - 1)];
            dia = dia.value_or(0) + minutos;
        });
    }

    adicionarCamposDias();
    // The order here is the order in which the three totals are appended to each row below:
    // scheduled, worked, idle.
    for (const char* c : {"TOTAL_HORAS_CARGA_HORARIA", "TOTAL_HORAS_TRABALHADAS", "TOTAL_HORAS_OCIOSAS"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::VarChar, 12);
    tbtemp->open();
    std::array<int, 31> porDia{};
    for (const auto& [maquina, linha] : linhas) {
        QVariantList valores{maquina, linha.descricao};
        const int trabalhado = ValoresDiasHorasProducao(valores, linha.dias, porDia);
        const int programado = MinutosProgramadosMes(ano, mes, linha.disponivel);
        // The idle figure can be negative: 600 minutes scheduled and 660 worked pass -60 on, which
        // is why it has its own formatting function.
        valores << EscreverHorasProducao(programado) << EscreverHorasProducao(trabalhado)
                << EscreverHorasOciosas(programado - trabalhado);
        tbtemp->appendRecord(valores);
    }
    int geral = 0;
    QVariantList totais = TotaisDiasHorasProducao(porDia, geral);
    // The total row sums worked hours only. The two empty values hold the places of the scheduled
    // and idle columns, so that the sum lands under the worked hours.
    totais << QVariant() << EscreverHorasProducao(geral) << QVariant();
    tbtemp->appendRecord(totais);
    // The index orders the rows by machine code once it is selected, whatever the order in which
    // they were appended.
    tbtemp->addIndex(QStringLiteral("IDXMAQUINA"), QStringLiteral("MAQUINA"));
    tbtemp->setIndexName(QStringLiteral("IDXMAQUINA"));
}
