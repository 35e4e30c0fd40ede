/*
 * Collects the hours one employee worked in a month and lays them out as one row per machine with
 * a column per day. The constructor sets up the employee field, the grid and the printed page.
 * validarFiltros resolves the typed employee and keeps the code in funcionario_, which gerarTabela
 * binds in its query, so it has to run first. gerarTabela sums minutes per machine and day in a
 * map, then writes them as text into tbtemp with a closing total row.
 */
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_funcionario.h"

#include "frames/relatorio_filtros.h"
#include "reports/stock_production/horas_producao.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/query.h"

#include <QLineEdit>
#include <QTableView>

#include <array>
#include <optional>

namespace {

const QString tituloHorasFuncionario =
    QStringLiteral("Mapa do Controle de Produção das Horas Mensais Trabalhadas por Funcionário...");

// One machine's row, held in a map keyed by the machine code. A day without records stays unset,
// which keeps it apart from a day with zero minutes.
struct LinhaFuncionario {
    QString descricao;
    DiasHorasProducao dias;
};

} // namespace

Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario::
    Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario(QWidget* pai)
    : TRelatorioHorasProducao(QStringLiteral("frmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario"),
                              tituloHorasFuncionario, true, pai)
{
    CadastroCodigo funcionario = cadastros::funcionario();
    funcionario.textoPesquisaNome = true;
    edtfuncionario = adicionarCodigo(QStringLiteral("funcionario"), QStringLiteral("nome_funcionario"), funcionario,
                                     QStringLiteral("Funcionário"), QStringLiteral("Nome do Funcionário"));
    colunasGrade({{QStringLiteral("TOTAL"), QStringLiteral("Total"), 60, Qt::AlignRight}});

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    // The page receives a pointer because the name is not known while the layout is built;
    // gerarTabela fills it in for each generation.
    report::Layout& l = montarPagina(lr, &qrlnome_funcionario);
    montarColunasDias(l, {{{QStringLiteral("Total")}, QStringLiteral("TOTAL")}});
    concluirGerar();
    dbgrid->setMinimumWidth(1000);
}

QString Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario::montarTitulo()
{
    return tituloHorasFuncionario;
}

void Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario::validarFiltros()
{
    trgeral->ensureActive();
    const std::optional<LinhaCadastro> f = BuscarCadastro(*trgeral, edtfuncionario->cadastro, edtfuncionario->valor());
    // The call with true must not return here, because f is dereferenced right after the block.
    if (!f || edtfuncionario->valor() <= 0) {
        edtfuncionario->edit->setFocus();
        MensagemAtencao(QStringLiteral("Funcionário não Informado ou Inexistente. Verifique..."), true);
    }
    funcionario_ = f->codigo;
}

void Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario::gerarTabela(EscopoProgresso& progresso)
{
    qrlnome_funcionario = edtfuncionario->nome->text();
    iniciarMes();
    const PeriodoMes mes = PeriodoDoMes(anoEscolhido(), mesEscolhido());

    std::map<int, LinhaFuncionario> linhas;
    // With an invalid month start no query runs, and the table ends up with the total row alone.
    if (mes.inicio.isValid()) {
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT C.NUMERO, C.MAQUINA, M.DESCRICAO, C.TOTAL_HORAS, C.EMISSAO")
            << QStringLiteral("FROM CONTROLE_PRODUCAO_DIARIA C")
            << QStringLiteral("LEFT OUTER JOIN MAQUINA M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MAQUINA")
            << QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.EMISSAO >= :INICIO AND C.EMISSAO < :FIM")
            << QStringLiteral("AND (C.FUNCIONARIO_01 = :FUNCIONARIO_01 OR C.FUNCIONARIO_02 = :FUNCIONARIO_02 "
                              "OR C.FUNCIONARIO_03 = :FUNCIONARIO_03)");
        // The same code is bound to three parameters joined by OR, so a record naming the employee
        // in two columns still counts once.
        for (const char* p : {"FUNCIONARIO_01", "FUNCIONARIO_02", "FUNCIONARIO_03"})
            sql.parametro(QString::fromLatin1(p), funcionario_);
        // The callback reads query1 by position: 1 machine, 2 description, 3 hours, 4 issue date.
        // Changing the SELECT order means changing these indexes.
        percorrerControlesMes(sql, mes, progresso, [&](int numero) {
            LinhaFuncionario& linha = linhas[query1->field(1).asInt()];
            linha.descricao = query1->field(2).asString();
            const int minutos = horasRegistro(query1->field(3).asString(), numero);
            // Day 1 goes to element 0 and day 31 to element 30. Records of 90 and 45 minutes on
            // day 5 leave 135 in element 4.
            std::optional<int>& dia = linha.dias[size_t(query1->field(4).asDate().day() - 1)];
            dia = dia.value_or(0) + minutos;
        });
    }

    adicionarCamposDias();
    // Rows are appended by position, so TOTAL must be added after the day fields, just as the
    // total is the last value of a row.
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::VarChar, 12);
    tbtemp->open();
    std::array<int, 31> porDia{};
    for (const auto& [maquina, linha] : linhas) {
        QVariantList valores{maquina, linha.descricao};
        const int total = ValoresDiasHorasProducao(valores, linha.dias, porDia);
        valores << EscreverHorasProducao(total);
        tbtemp->appendRecord(valores);
    }
    int geral = 0;
    QVariantList totais = TotaisDiasHorasProducao(porDia, geral);
    totais << EscreverHorasProducao(geral);
    tbtemp->appendRecord(totais);
    tbtemp->addIndex(QStringLiteral("IDXMAQUINA"), QStringLiteral("MAQUINA"));
    tbtemp->setIndexName(QStringLiteral("IDXMAQUINA"));
}
