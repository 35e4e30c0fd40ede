/*
 * Builds the small widgets and the work-table grid that the report screens share, and reads the
 * fixed-expense budget still to be paid. GradeTrabalho keeps its table by reference and swaps its
 * model on every mostrar, so the table must outlive it and a pointer taken from modelo() does not
 * survive a reload. OrcamentoNaoRealizado first gathers the payables in a map, then reads the
 * budget lines and hands each, with its own payables, to LinhasOrcamento.
 */
#include "reports/management/tela_gerencial.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "reports/titles/regras_relatorios_pagar.h"

#include <QDateTime>
#include <map>
#include <tuple>

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

// The parent owns the edit. Without focus it is also skipped by Tab.
QLineEdit* ValorSomenteLeitura(QWidget* pai, const QString& nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(largura);
    return e;
}

void MostrarValor(QLineEdit* edit, double valor, int casas)
{
    edit->setText(os::formatNumber(valor, casas));
}

// Reads the text back, so decimals cut off by MostrarValor are gone from the result.
double ValorMostrado(const QLineEdit* edit)
{
    return os::parseNumber(edit->text());
}

// Makes the label alone; placing it in a layout is left to the caller.
QLabel* RotuloLinha(QWidget* pai, const QString& texto, bool negrito)
{
    auto* r = new QLabel(texto, pai);
    if (negrito) {
        QFont f = r->font();
        f.setBold(true);
        r->setFont(f);
    }
    return r;
}

GradeTrabalho::GradeTrabalho(QWidget* pai, const QString& nome, db::MemoryTable& tabela, QList<ui::ColumnSpec> colunas)
    : tabela_(tabela), colunas_(std::move(colunas))
{
    grade = new QTableView(pai);
    grade->setObjectName(nome);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setTabKeyNavigation(false);
    grade->verticalHeader()->hide();
    // Needs grade, tabela_ and colunas_ already set, so it comes last.
    mostrar();
}

void GradeTrabalho::colunas(const QList<ui::ColumnSpec>& colunas)
{
    colunas_ = colunas;
    // After soltar there is no model; the new columns are kept and take effect at the next
    // mostrar.
    if (modelo_) {
        modelo_->setColumns(colunas_);
        modelo_->setupView(grade);
    }
}

void GradeTrabalho::soltar()
{
    // The view lets go of the model before it is deleted. The grid then stays empty until mostrar.
    grade->setModel(nullptr);
    delete modelo_;
    modelo_ = nullptr;
}

void GradeTrabalho::mostrar()
{
    auto* anterior = modelo_;
    modelo_ = new ui::DataTableModel(tabela_, grade);
    modelo_->setEditable(false);
    modelo_->setColumns(colunas_);
    modelo_->setupView(grade);
    // Deleted last, once setupView has run on the grid with the new model.
    delete anterior;
}

// Adds its two statements to the caller's consultas and does not reset it.
std::vector<GastoOrcadoPrevisto> OrcamentoNaoRealizado(db::Transaction& tr, int empresa, const QDate& referencia,
                                                       int& consultas)
{
    static const char* const meses[] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    // For company 0 the condition is absent and so is its parameter, which is why each setInt of
    // EMPRESA has the same test.
    const auto filtro = [empresa](const QString& alias) {
        return empresa != 0 ? QStringLiteral(" AND %1.EMPRESA = :EMPRESA").arg(alias) : QString();
    };
    // Realized: the payables of a budgeted expense's accounts, by company,
    // expense, year and month.
    std::map<std::tuple<int, int, int>, std::map<int, double>> realizado;
    db::Query r(tr, QStringLiteral("SELECT P.EMPRESA, PC.GASTO_FIXO_MENSAL, EXTRACT(YEAR FROM P.VENCIMENTO) ANO, "
                                   "EXTRACT(MONTH FROM P.VENCIMENTO) MES, SUM(P.VALOR) VALOR_REALIZADO FROM PAGAR P "
                                   "JOIN PLANO_CONTAS PC ON (PC.EMPRESA = P.EMPRESA AND PC.CADASTRO = P.PLANO_CONTAS) "
                                   "WHERE P.VENCIMENTO >= :INICIO AND PC.GASTO_FIXO_MENSAL IS NOT NULL%1 "
                                   "GROUP BY 1, 2, 3, 4")
                        .arg(filtro(QStringLiteral("P"))));
    // From the first day of the reference month, so payables due earlier in that month still
    // reduce its budget.
    r.setDateTime("INICIO", QDateTime(QDate(referencia.year(), referencia.month(), 1), QTime(0, 0)));
    if (empresa != 0)
        r.setInt("EMPRESA", empresa);
    r.open();
    ++consultas;
    for (r.first(); !r.eof(); r.next())
        realizado[{r.field(0).asInt(), r.field(1).asInt(), r.field(2).asInt()}][r.field(3).asInt()] +=
            r.field(4).asDouble();
    r.close();

    QStringList colunas;
    for (const char* m : meses)
        colunas << QStringLiteral("I.%1_PREVISTO").arg(QString::fromLatin1(m));
    // Positions the loop reads by number: 0 to 3 are company, expense, due day and year, 4 to 15
    // the twelve months, 16 the description. A column added before the months shifts them all.
    db::Query q(tr, QStringLiteral("SELECT I.EMPRESA, I.GASTO_FIXO_MENSAL, G.DIA_VENCIMENTO, I.NUMERO, %1, G.DESCRICAO "
                                   "FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL I LEFT OUTER JOIN GASTO_FIXO_MENSAL G ON "
                                   "(G.EMPRESA = I.EMPRESA AND G.CADASTRO = I.GASTO_FIXO_MENSAL) WHERE I.NUMERO >= "
                                   ":NUMERO%2 ORDER BY I.NUMERO, I.GASTO_FIXO_MENSAL")
                        .arg(colunas.join(QStringLiteral(", ")), filtro(QStringLiteral("I"))));
    q.setInt("NUMERO", referencia.year());
    if (empresa != 0)
        q.setInt("EMPRESA", empresa);
    q.open();
    ++consultas;
    std::vector<GastoOrcadoPrevisto> r2;
    for (q.first(); !q.eof(); q.next()) {
        const int ano = q.field(3).asInt();
        std::array<double, 12> previsto{};
        for (int m = 0; m < 12; ++m)
            previsto[size_t(m)] = q.field(4 + m).asDouble();
        // The reference year starts at the reference month, later years at January: from May 2024,
        // 2024 gives months 5 to 12 and 2025 gives 1 to 12.
        const FaixaOrcamento faixa{ano == referencia.year() ? referencia.month() : 1, 12, {}, {}};
        // The same company, expense and year as the map's key; an expense without payables gets an
        // empty map and keeps its whole budget.
        const auto it = realizado.find({q.field(0).asInt(), q.field(1).asInt(), ano});
        for (const LinhaOrcamento& o : LinhasOrcamento(ano, q.field(2).asInt(), previsto, faixa,
                                                       it == realizado.end() ? std::map<int, double>{} : it->second,
                                                       true))
            r2.push_back({o.vencimento, o.valor, q.field(16).asString()});
    }
    q.close();
    return r2;
}
