#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_maquina.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/horas_producao.h"
#include "services/globais.h"

#include <QTableView>

#include <array>
#include <optional>

namespace {

struct LinhaMaquina {
    QString descricao;
    std::array<int, 7> disponivel{};
    std::array<std::optional<int>, 31> dias;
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
    std::map<int, LinhaMaquina> linhas;
    for (const auto& [codigo, m] : lerMaquinas()) {
        LinhaMaquina& l = linhas[codigo];
        l.descricao = m.descricao;
        l.disponivel = m.minutos;
    }
    if (periodoMes.inicio.isValid()) {
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT C.NUMERO, C.MAQUINA, C.TOTAL_HORAS_PRODUTIVAS, C.TOTAL_HORAS_OCORRENCIAS, "
                              "C.EMISSAO")
            << QStringLiteral("FROM CONTROLE_PRODUCAO_DIARIA C")
            << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND C.EMISSAO < :FIM");
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        sql.parametro(QStringLiteral("INICIO"), periodoMes.inicio);
        sql.parametro(QStringLiteral("FIM"), periodoMes.fim);
        sql.aplicar(*query1);
        query1->open();
        progresso.contar(query1->recordCount());
        for (query1->first(); !query1->eof(); query1->next()) {
            progresso.avancar();
            const int numero = query1->field(0).asInt();
            LinhaMaquina& linha = linhas[query1->field(1).asInt()];
            const int minutos = horasRegistro(query1->field(2).asString(), numero) +
                                horasRegistro(query1->field(3).asString(), numero);
            std::optional<int>& dia = linha.dias[size_t(query1->field(4).asDate().day() - 1)];
            dia = dia.value_or(0) + minutos;
        }
        query1->close();
        progresso.concluir();
    }

    tbtemp->addField(QStringLiteral("MAQUINA"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_MAQUINA"), db::FieldType::VarChar, 50);
    for (int d = 1; d <= 31; ++d)
        tbtemp->addField(CampoDia(d), db::FieldType::VarChar, 10);
    for (const char* c : {"TOTAL_HORAS_CARGA_HORARIA", "TOTAL_HORAS_TRABALHADAS", "TOTAL_HORAS_OCIOSAS"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::VarChar, 12);
    tbtemp->open();
    std::array<int, 31> porDia{};
    for (const auto& [maquina, linha] : linhas) {
        QVariantList valores{maquina, linha.descricao};
        int trabalhado = 0;
        for (int d = 0; d < 31; ++d) {
            if (!linha.dias[size_t(d)]) {
                valores << QVariant();
                continue;
            }
            const int m = *linha.dias[size_t(d)];
            trabalhado += m;
            porDia[size_t(d)] += m;
            valores << EscreverHorasProducao(m);
        }
        const int programado = MinutosProgramadosMes(ano, mes, linha.disponivel);
        valores << EscreverHorasProducao(programado) << EscreverHorasProducao(trabalhado)
                << EscreverHorasOciosas(programado - trabalhado);
        tbtemp->appendRecord(valores);
    }
    QVariantList totais{LinhaTotalHorasProducao, QStringLiteral("T.O.T.A.L ==> ")};
    int geral = 0;
    for (const int m : porDia) {
        totais << (m > 0 ? QVariant(EscreverHorasProducao(m)) : QVariant());
        geral += m;
    }
    totais << QVariant() << EscreverHorasProducao(geral) << QVariant();
    tbtemp->appendRecord(totais);
    tbtemp->addIndex(QStringLiteral("IDXMAQUINA"), QStringLiteral("MAQUINA"));
    tbtemp->setIndexName(QStringLiteral("IDXMAQUINA"));
}
