/*
 * Compares budgeted and actual expenses of one quarter per cost centre and account, and prints
 * them in landscape with a block of hours under each centre. The constructor builds the filters
 * and the printed layout; gerarTabela reads actuals, shares and budgets, has
 * MontarDespesasTrimestrais combine them and stores the rows in tbtemp. antesDoDestino then
 * derives somasCentro from those rows and loads horas. The layout's functions read nomesMeses_,
 * somasCentro and horas while printing, so these must be filled by then. Amounts go in pairs,
 * budget first and actual second, and the cell positions and sum indexes rely on that order.
 */
#include "reports/management/urel_mapa_despesas_centro_custo_trimestral.h"

#include "frames/relatorio_filtros.h"
#include "reports/management/regras_balancete.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/relogio.h"

#include <QComboBox>
#include <QDateTime>
#include <QTableView>

namespace despesastrimestrais {

// These are column name prefixes, hence the missing accents: gerarTabela turns JANEIRO into
// SUM(O.JANEIRO_PREVISTO). Their order fixes the month index, 0 for January to 11 for December.
const char* const Meses[12] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                               "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// The hours block: caption, budget column, actual column, decimals; an
// empty budget column is the hourly cost computed from the month's sums.
struct LinhaHoras {
    // Holds accented text, so it is read as UTF-8, while the column names below are plain ASCII
    // and read as Latin-1.
    const char* rotulo;
    // Must name a column of HORAS_TRABALHADAS_CENTRO_CUSTO or be empty, because antesDoDestino
    // reads the field by this name.
    const char* orcado;
    const char* real;
    // Decimals of the printed figure: 0 for counts of days and staff, 2 for the others.
    int casas;
};
// The order here is the printing order, and the number of entries sets the height of the footer. A
// new entry with column names is both loaded by antesDoDestino and printed without further
// changes.
const LinhaHoras Horas[] = {
    {"Dias Úteis", "DIAS_UTEIS_ORC", "DIAS_UTEIS_REAL", 0},
    {"Horas Úteis", "HORAS_UTEIS_ORC", "HORAS_UTEIS_REAL", 2},
    {"Número de Funcionários", "NUMERO_FUNCIONARIOS_ORC", "NUMERO_FUNCIONARIOS_REAL", 0},
    {"Horas Máquina Instalada", "HORA_MAQUINA_INSTALADA_ORC", "HORA_MAQUINA_INSTALADA_REAL", 2},
    {"Horas Homem Instalada", "HORA_HOMEM_INSTALADA_ORC", "HORA_HOMEM_INSTALADA_REAL", 2},
    {"Horas Extras", "HORA_EXTRA_ORC", "HORA_EXTRA_REAL", 2},
    {"Horas Recebidas de Banco de Horas", "HORA_RECEBIDA_BANCO_HORAS_ORC", "HORA_RECEBIDA_BANCO_HORAS_REAL", 2},
    {"Horas Paradas Banco de Horas", "HORA_PARADA_BANCO_HORAS_ORC", "HORA_PARADA_BANCO_HORAS_REAL", 2},
    {"Horas Faltas", "HORA_FALTA_ORC", "HORA_FALTA_REAL", 2},
    {"Horas Disponíveis para Produção", "HORA_DISPONIVEL_PRODUCAO_ORC", "HORA_DISPONIVEL_PRODUCAO_REAL", 2},
    {"Horas Trabalhadas", "HORAS_TRABALHADAS_ORC", "HORAS_TRABALHADAS_REAL", 2},
    {"Nível de Ocupação %", "PERCENTUAL_NIVEL_OCUPACAO_ORC", "PERCENTUAL_NIVEL_OCUPACAO_REAL", 2},
    {"Custo Hora", "", "", 2},
    {"Custo Hora Aprovado", "CUSTO_HORA_APROVADO", "CUSTO_HORA_REALIZADO", 2},
    {"Custo Fixo Aprovado", "CUSTO_FIXO_APROVADO", "CUSTO_FIXO_REALIZADO", 2},
};

} // namespace despesastrimestrais

// The layout is built once here, before any data exists. Whatever depends on the chosen quarter is
// therefore given as a function that looks at the members when the report prints.
Tfrmrel_mapa_despesas_centro_custo_trimestral::Tfrmrel_mapa_despesas_centro_custo_trimestral(QWidget* pai)
    : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_despesas_centro_custo_trimestral"),
                          QStringLiteral("Mapa das Despesas Emitidas por Centro de Custo Trimestral..."), pai)
{
    edtempresa = adicionarEmpresa(QStringLiteral("TODAS EMPRESAS..."));
    edtempresa->nome->setObjectName(QStringLiteral("edtinstituicao"));
    cbano = adicionarCombo(QStringLiteral("cbano"), QStringLiteral("Ano"), AnosBalancete(HojeEstacao().year()), 0);
    cbmes = adicionarCombo(QStringLiteral("cbmes"), QStringLiteral("Trimestre"),
                           {QStringLiteral("1º Trimestre - Janeiro \\ Fevereiro \\ Março"),
                            QStringLiteral("2º Trimestre - Abril \\ Maio \\ Junho"),
                            QStringLiteral("3º Trimestre - Julho \\ Agosto \\ Setembro"),
                            QStringLiteral("4º Trimestre - Outubro \\ Novembro \\ Dezembro")},
                           0);
    adicionarPadrao([this] {
        const QDate hoje = HojeEstacao();
        cbano->setCurrentIndex(cbano->findText(QString::number(hoje.year())));
        // Integer division gives the quarter's index: May is (5 - 1) / 3 = 1, the second quarter,
        // and December is 11 / 3 = 3, the fourth.
        cbmes->setCurrentIndex((hoje.month() - 1) / 3);
        // Blank captions stand until gerarTabela knows the names of the months.
        colunasGrade({QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")});
    });
    definirCampoAoSubir(cbmes);
    dbgrid->setObjectName(QStringLiteral("dbplano_contas"));
    colunasGrade({QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")});
    definirTextoNoDestino(false);

    LayoutRelatorio& lr = adicionarLayout(QStringLiteral("qr_windows"));
    report::Layout& l = lr.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    using report::px;
    const double linha = px(12);
    // Columns: account, description, then ten amounts.
    const double x0 = 330, w = 70;
    // Left edge of amount column i, each 70 wide with a gap of 2: column 0 starts at 330, column 1
    // at 402 and column 9 at 978, ending at 1048.
    const auto xValor = [&](int i) { return px(x0 + i * (w + 2)); };
    // Position in this list is the column index for both the detail and the totals. Even positions
    // are budgets and odd ones actuals, so month k takes positions 2k and 2k + 1.
    const QStringList campos{QStringLiteral("ORCADO_01"), QStringLiteral("REALIZADO_01"), QStringLiteral("ORCADO_02"),
                             QStringLiteral("REALIZADO_02"), QStringLiteral("ORCADO_03"), QStringLiteral("REALIZADO_03"),
                             QStringLiteral("TOTAL_TRIMESTRE_ORCADO"), QStringLiteral("TOTAL_TRIMESTRE_REALIZADO"),
                             QStringLiteral("TOTAL_ANO_ORCADO"), QStringLiteral("TOTAL_ANO_REALIZADO")};
    // Two lines of captions: the month or total on top, spanning a pair of columns, and budget or
    // actual below it.
    l.columnHeader.height = linha * 2 + px(3);
    l.columnHeader.addLabel(QRectF(0, linha, px(90), linha), QStringLiteral("Plano de Contas")).setBold();
    l.columnHeader.addLabel(QRectF(px(94), linha, px(230), linha), QStringLiteral("Descrição do Plano de Contas")).setBold();
    // Each month caption covers two columns and their gap, 2 * 70 + 2 = 142. It is computed
    // because the quarter is chosen later; value(k) gives an empty text while the list has no
    // names.
    for (int k = 0; k < 3; ++k)
        l.columnHeader
            .addComputed(QRectF(xValor(2 * k), 0, px(2 * w + 2), linha),
                         [this, k](const report::Context&) { return nomesMeses_.value(k); }, QString(), Qt::AlignCenter)
            .setBold();
    l.columnHeader.addLabel(QRectF(xValor(6), 0, px(2 * w + 2), linha), QStringLiteral("Total Trimestre"), Qt::AlignCenter)
        .setBold();
    l.columnHeader.addLabel(QRectF(xValor(8), 0, px(2 * w + 2), linha), QStringLiteral("Total Ano"), Qt::AlignCenter).setBold();
    for (int i = 0; i < 10; ++i)
        l.columnHeader
            .addLabel(QRectF(xValor(i), linha, px(w), linha),
                      i % 2 == 0 ? QStringLiteral("Orçado") : (i == 9 ? QStringLiteral("Realizado") : QStringLiteral("Real")),
                      Qt::AlignRight)
            .setBold();
    l.columnHeader.addLine(linha * 2 + px(1));
    l.detail.height = linha;
    l.detail.addField(QRectF(0, 0, px(90), linha), QStringLiteral("PLANO_CONTAS"));
    l.detail.addField(QRectF(px(94), 0, px(230), linha), QStringLiteral("DESCRICAO_PLANO_CONTAS"));
    for (int i = 0; i < 10; ++i)
        l.detail.addField(QRectF(xValor(i), 0, px(w), linha), campos[i], QStringLiteral(",0.00"), Qt::AlignRight);
    // Shared by the centre's footer and the summary, so both sum the same fields under the same
    // columns as the detail.
    const auto totais = [&](report::Band& banda, const QString& rotulo) {
        banda.height = linha + px(4);
        banda.addLine(px(1));
        banda.addLabel(QRectF(0, px(3), px(320), linha), rotulo).setBold();
        for (int i = 0; i < 10; ++i)
            banda.addTotal(QRectF(xValor(i), px(3), px(w), linha), report::TotalKind::Sum, campos[i], QStringLiteral(",0.00"),
                           Qt::AlignRight)
                .setBold();
    };
    // The hours block after the centre's totals: an outer group on the same
    // centre whose footer prints only when the centre has hours.
    const auto chave = [](const report::Context& c) {
        // Company and centre together identify a centre, since the same centre code can exist in
        // two companies. The slash keeps 1/23 and 12/3 apart.
        return QStringLiteral("%1/%2").arg(c.value(QStringLiteral("EMPRESA")).toInt()).arg(c.value(QStringLiteral("CENTRO_CUSTO")).toInt());
    };
    // Added before centro so that it is the outer group: on a change of centre the inner footer
    // with the totals prints first and the hours follow. Swapping the two calls would put the
    // hours above the totals.
    report::Group& blocoHoras = l.addGroup(QStringLiteral("horas"), chave);
    report::Group& centro = l.addGroup(QStringLiteral("centro_custo"), chave);
    centro.header.height = linha + px(3);
    centro.header.addLine(0);
    centro.header
        .addComputed(QRectF(0, px(2), px(600), linha),
                     [](const report::Context& c) {
                         return c.text(QStringLiteral("CENTRO_CUSTO")) + QStringLiteral(" - ")
                                + c.text(QStringLiteral("DESCRICAO_CENTRO")) + QStringLiteral("   ")
                                + c.text(QStringLiteral("TIPO_CENTRO_CUSTO"));
                     })
        .setBold();
    totais(centro.footer, QStringLiteral("T.O.T.A.L    D.O    C.E.N.T.R.O   D.E   C.U.S.T.O....:"));
    // Gives null both when the centre has no hours at all and when just month k has none. It uses
    // find because operator[] would insert an empty entry, and printWhen below would then count
    // that centre as having hours. The pointer is good only until horas changes.
    const auto horasDe = [this](const report::Context& c, int k) -> const HorasMes* {
        const auto it = horas.find({c.value(QStringLiteral("EMPRESA")).toInt(), c.value(QStringLiteral("CENTRO_CUSTO")).toInt()});
        if (it == horas.end() || !it->second[k])
            return nullptr;
        return &*it->second[k];
    };
    // One month with hours is enough to print the block; the cells of the other months stay blank.
    blocoHoras.footer.printWhen = [this](const report::Context& c) {
        return horas.count({c.value(QStringLiteral("EMPRESA")).toInt(), c.value(QStringLiteral("CENTRO_CUSTO")).toInt()}) > 0;
    };
    // One text line per entry plus a spare one: 15 entries give 16 lines of 12, and 4 more.
    blocoHoras.footer.height = linha * (std::size(despesastrimestrais::Horas) + 1) + px(4);
    int n = 0;
    for (const auto& h : despesastrimestrais::Horas) {
        // n advances once per entry, so the six cells of an entry share the same y as its label.
        const double y = px(2) + linha * n++;
        blocoHoras.footer.addLabel(QRectF(px(94), y, px(230), linha), QString::fromUtf8(h.rotulo));
        for (int k = 0; k < 3; ++k)
            for (const bool real : {false, true}) {
                // Copied into the function below, along with the decimals, k and horasDe, because
                // these are locals of the constructor and the function runs at printing.
                const QString coluna = QString::fromLatin1(real ? h.real : h.orcado);
                const int casas = h.casas;
                blocoHoras.footer.addComputed(
                    QRectF(xValor(2 * k + (real ? 1 : 0)), y, px(w), linha),
                    [this, horasDe, k, real, coluna, casas](const report::Context& c) -> QVariant {
                        const HorasMes* m = horasDe(c, k);
                        // An empty value leaves the cell blank, which tells a month without a row
                        // from a month whose figure is zero.
                        if (!m)
                            return QVariant();
                        double v = 0;
                        // The hourly cost is not read from the table. It takes the centre's month
                        // sum and the hours worked of the same kind, budget with budget and actual
                        // with actual. For the second month's actual, k = 1 gives index 2 * 1 + 1
                        // = 3 of the sums. A missing sum or missing hours go to CustoHora as 0.
                        if (coluna.isEmpty()) {
                            const auto horasTrabalhadas = m->valores.find(real ? QStringLiteral("HORAS_TRABALHADAS_REAL")
                                                                               : QStringLiteral("HORAS_TRABALHADAS_ORC"));
                            const auto soma = somasCentro.find(
                                {c.value(QStringLiteral("EMPRESA")).toInt(), c.value(QStringLiteral("CENTRO_CUSTO")).toInt()});
                            v = CustoHora(soma == somasCentro.end() ? 0 : soma->second[2 * k + (real ? 1 : 0)],
                                          horasTrabalhadas == m->valores.end() ? 0 : horasTrabalhadas->second);
                        } else {
                            const auto it = m->valores.find(coluna);
                            v = it == m->valores.end() ? 0 : it->second;
                        }
                        // Returned as finished text with a decimal comma and no thousands
                        // separator: 1234.5 with 2 decimals prints as 1234,50. That is why the
                        // cell gets no format of its own.
                        return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
                    },
                    QString(), Qt::AlignRight);
            }
    }
    totais(l.summary, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    MontarRodapePadrao(l);
    concluirGerar();
}

// Called with blanks before a generation and with the month names after it. Both columns of a
// month get the same caption, the budget one first. The grid leaves out the year's totals, which
// are on the printed report.
void Tfrmrel_mapa_despesas_centro_custo_trimestral::colunasGrade(const QStringList& meses)
{
    const QString d = QStringLiteral(",0.00");
    QList<ui::ColumnSpec> c{{QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"), 100},
                            {QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"), 220}};
    // The suffixes 01 to 03 are positions within the quarter, not calendar months: for the second
    // quarter ORCADO_01 is April.
    for (int k = 0; k < 3; ++k) {
        c.append({QStringLiteral("ORCADO_0%1").arg(k + 1), meses.value(k), 90, Qt::AlignRight, d});
        c.append({QStringLiteral("REALIZADO_0%1").arg(k + 1), meses.value(k), 90, Qt::AlignRight, d});
    }
    c.append({QStringLiteral("TOTAL_TRIMESTRE_ORCADO"), QStringLiteral("Total Orçado"), 100, Qt::AlignRight, d});
    c.append({QStringLiteral("TOTAL_TRIMESTRE_REALIZADO"), QStringLiteral("Total Realizado"), 100, Qt::AlignRight, d});
    definirColunasGrade(c);
}

QString Tfrmrel_mapa_despesas_centro_custo_trimestral::montarTitulo()
{
    // Takes the year from the combo at the moment of the call, not from ano_.
    return QStringLiteral("Mapa das Despesas por Centro de Custo Trimestral do Ano de ") + cbano->currentText();
}

// Reads three sources with one statement each into memory and leaves the combining to
// MontarDespesasTrimestrais, so no query runs per centre or account. The fields of tbtemp must
// exist before it is opened and filled.
void Tfrmrel_mapa_despesas_centro_custo_trimestral::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    consultas = 0;
    ano_ = cbano->currentText().toInt();
    primeiroMes_ = PrimeiroMesTrimestre(cbmes->currentIndex());
    // Last month of the quarter, inclusive: a quarter starting in July gives 7 + 2 = 9, September.
    const int ultimoMes = primeiroMes_ + 2;
    // The order of these fields is the order of the values in appendRecord below: three budgets
    // and then three actuals, unlike the alternating pairs of the printed columns. Change both
    // places together.
    tbtemp->addField(QStringLiteral("EMPRESA"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("CENTRO_CUSTO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("PLANO_CONTAS"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("DESCRICAO_CENTRO"), db::FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("DESCRICAO_PLANO_CONTAS"), db::FieldType::VarChar, 150);
    tbtemp->addField(QStringLiteral("TIPO_CENTRO_CUSTO"), db::FieldType::VarChar, 15);
    for (const char* c : {"ORCADO_01", "ORCADO_02", "ORCADO_03", "REALIZADO_01", "REALIZADO_02", "REALIZADO_03",
                          "TOTAL_TRIMESTRE_ORCADO", "TOTAL_TRIMESTRE_REALIZADO", "TOTAL_ANO_ORCADO", "TOTAL_ANO_REALIZADO"})
        tbtemp->addField(QString::fromLatin1(c), db::FieldType::Double);
    tbtemp->open();
    // A value of 0 or less means all companies, and the three statements then get no company
    // condition.
    const int empresa = edtempresa->valor();
    // The payables of the direct and indirect centres from January to the
    // quarter's end, per company, centre, account and month: one statement.
    std::vector<RealizadoMesCentro> realizados;
    {
        SqlRelatorio sql;
        // The inner join leaves out payables without a registered centre, and the type condition
        // needs one. The outer join keeps payables whose account is not in the chart, with an
        // empty description.
        sql << QStringLiteral("SELECT P.EMPRESA, P.CENTRO_CUSTO, C.DESCRICAO, C.TIPO, P.PLANO_CONTAS, PC.DESCRICAO,")
            << QStringLiteral("EXTRACT(MONTH FROM P.EMISSAO) MES, SUM(P.VALOR) VALOR FROM PAGAR P")
            << QStringLiteral("JOIN CENTRO_CUSTO C ON (C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CENTRO_CUSTO)")
            << QStringLiteral("LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = P.EMPRESA AND PC.CADASTRO = P.PLANO_CONTAS)")
            << QStringLiteral("WHERE P.EMISSAO >= :INICIO AND P.EMISSAO < :FIM AND C.TIPO IN ('Direto', 'Indireto')");
        sql.parametro(QStringLiteral("INICIO"), QDateTime(QDate(ano_, 1, 1), QTime(0, 0)));
        // The end is exclusive, the first day after the quarter, so postings at any hour of the
        // last day count. For the fourth quarter of 2023, December 1 plus one month gives January
        // 1, 2024.
        sql.parametro(QStringLiteral("FIM"), QDateTime(QDate(ano_, ultimoMes, 1).addMonths(1), QTime(0, 0)));
        if (empresa > 0) {
            sql << QStringLiteral("AND P.EMPRESA = :EMPRESA");
            sql.parametro(QStringLiteral("EMPRESA"), empresa);
        }
        // The numbers are positions in the select list: all columns but the sum. A column added
        // before the sum must be added here, and the field indexes below shift with it.
        sql << QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7");
        db::Query q(*trgeral);
        sql.aplicar(q);
        q.open();
        ++consultas;
        for (q.first(); !q.eof(); q.next())
            realizados.push_back({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asString(), q.field(3).asString(),
                                  q.field(4).asString(), q.field(5).asString(), q.field(6).asInt(), q.field(7).asDouble()});
    }
    // Each company's shares of its accounts in its centres.
    std::map<ChaveAlocacao, double> alocacoes;
    {
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT EMPRESA, CENTRO_CUSTO, PLANO_CONTAS, PERCENTUAL_PLANO_CONTAS FROM IT_CENTRO_CUSTO_PLANO_CONTAS");
        if (empresa > 0) {
            sql << QStringLiteral("WHERE EMPRESA = :EMPRESA");
            sql.parametro(QStringLiteral("EMPRESA"), empresa);
        }
        db::Query q(*trgeral);
        sql.aplicar(q);
        q.open();
        ++consultas;
        // One share per company, centre and account; the key must match the codes of the payables
        // exactly to be found.
        for (q.first(); !q.eof(); q.next())
            alocacoes[{q.field(0).asInt(), q.field(1).asInt(), q.field(2).asString()}] = q.field(3).asDouble();
    }
    // Each company's planned months of the year, per account of its chart.
    std::map<ChaveOrcamento, std::array<double, 12>> orcamentos;
    {
        QStringList meses;
        for (const char* m : despesastrimestrais::Meses)
            meses << QStringLiteral("SUM(O.%1_PREVISTO)").arg(QString::fromLatin1(m));
        SqlRelatorio sql;
        // The plan is kept per GASTO_FIXO_MENSAL, and an account reaches it through its own code
        // for it. NUMERO of the budget is matched with the year. Accounts without a plan get no
        // entry in the map.
        sql << QStringLiteral("SELECT PC.EMPRESA, PC.CADASTRO, ") + meses.join(QStringLiteral(", "))
            << QStringLiteral("FROM PLANO_CONTAS PC JOIN IT_ORCAMENTO_GASTO_FIXO_MENSAL O ON (O.EMPRESA = PC.EMPRESA AND "
                              "O.GASTO_FIXO_MENSAL = PC.GASTO_FIXO_MENSAL)")
            << QStringLiteral("WHERE O.NUMERO = :ANO");
        sql.parametro(QStringLiteral("ANO"), ano_);
        if (empresa > 0) {
            sql << QStringLiteral("AND PC.EMPRESA = :EMPRESA");
            sql.parametro(QStringLiteral("EMPRESA"), empresa);
        }
        sql << QStringLiteral("GROUP BY PC.EMPRESA, PC.CADASTRO");
        db::Query q(*trgeral);
        sql.aplicar(q);
        q.open();
        ++consultas;
        for (q.first(); !q.eof(); q.next()) {
            std::array<double, 12> a{};
            // Fields 0 and 1 are the key, so the months start at field 2: January is field 2 and
            // December field 13.
            for (int m = 0; m < 12; ++m)
                a[m] = q.field(2 + m).asDouble();
            orcamentos[{q.field(0).asInt(), q.field(1).asString()}] = a;
        }
    }
    for (const LinhaTrimestral& l : MontarDespesasTrimestrais(realizados, primeiroMes_, alocacoes, orcamentos))
        tbtemp->appendRecord({l.empresa, l.centro, l.conta, l.descricaoCentro, l.descricaoConta, l.tipoCentro, l.orcado[0],
                              l.orcado[1], l.orcado[2], l.realizado[0], l.realizado[1], l.realizado[2], l.trimestreOrcado,
                              l.trimestreRealizado, l.anoOrcado, l.anoRealizado});
    // Emptied first, or a second generation would append after the old names and the captions
    // would go on showing the earlier quarter.
    nomesMeses_.clear();
    for (int k = 0; k < 3; ++k)
        nomesMeses_ << ObterNomeMesExtenso(primeiroMes_ + k);
    colunasGrade(nomesMeses_);
}

// Prepares what the hours block prints: the sums come from the rows already in tbtemp, the hours
// from the database. Both maps are cleared first, so that printing twice neither doubles the sums
// nor keeps centres of an earlier choice.
void Tfrmrel_mapa_despesas_centro_custo_trimestral::antesDoDestino()
{
    // The centres' month sums, for the hourly cost.
    somasCentro.clear();
    for (tbtemp->first(); !tbtemp->eof(); tbtemp->next()) {
        // The first access to a centre creates its six sums as zeros, so the additions below need
        // no separate start.
        auto& s = somasCentro[{tbtemp->field("EMPRESA").asInt(), tbtemp->field("CENTRO_CUSTO").asInt()}];
        for (int k = 0; k < 3; ++k) {
            // Layout of the six sums: month k has its budget at 2k and its actual at 2k + 1, so
            // the third month uses 4 and 5. The hourly cost cell reads them by the same formula.
            s[2 * k] += tbtemp->field(QStringLiteral("ORCADO_0%1").arg(k + 1)).asDouble();
            s[2 * k + 1] += tbtemp->field(QStringLiteral("REALIZADO_0%1").arg(k + 1)).asDouble();
        }
    }
    // The loop above left the table at its end; put it back on the first row for whoever reads it
    // next.
    tbtemp->first();
    // The hours of the quarter chosen now, per company and centre.
    horas.clear();
    const int ano = cbano->currentText().toInt();
    const int primeiro = PrimeiroMesTrimestre(cbmes->currentIndex());
    SqlRelatorio sql;
    // All columns are selected because the ones needed are listed in Horas and read by name.
    sql << QStringLiteral("SELECT * FROM HORAS_TRABALHADAS_CENTRO_CUSTO WHERE ANO = :ANO AND MES BETWEEN :PRIMEIRO AND :ULTIMO");
    sql.parametro(QStringLiteral("ANO"), ano);
    sql.parametro(QStringLiteral("PRIMEIRO"), primeiro);
    sql.parametro(QStringLiteral("ULTIMO"), primeiro + 2);
    if (edtempresa->valor() > 0) {
        sql << QStringLiteral("AND EMPRESA = :EMPRESA");
        sql.parametro(QStringLiteral("EMPRESA"), edtempresa->valor());
    }
    sql << QStringLiteral("ORDER BY ANO, MES");
    db::Query q(*trgeral);
    sql.aplicar(q);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        HorasMes m;
        for (const auto& h : despesastrimestrais::Horas)
            for (const char* c : {h.orcado, h.real})
                if (*c)
                    m.valores[QString::fromLatin1(c)] = q.field(QString::fromLatin1(c)).asDouble();
        // Turns the calendar month into a position in the quarter: May in a quarter starting in
        // April is 5 - 4 = 1. The BETWEEN in the statement keeps it from 0 to 2, the bounds of the
        // array.
        horas[{q.field(QStringLiteral("EMPRESA")).asInt(), q.field(QStringLiteral("CENTRO_CUSTO")).asInt()}]
             [q.field(QStringLiteral("MES")).asInt() - primeiro] = m;
    }
}
