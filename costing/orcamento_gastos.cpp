/*
 * Keeps a company's yearly budget of expenses: a header per year with the billing forecast of each
 * month, and lines with the planned months of each expense. Loading sets the plan beside what the
 * payable titles of the year add up to. Saving checks the lines first, then replaces the stored
 * lines of the chosen type and carries their original plans over by expense. The settling run
 * lowers one month's plan to what was realized and keeps the first plan in the month's original
 * column. Month columns are named from the month number through the Coluna functions, and the
 * header's NUMERO holds the year. The work is done in the caller's transaction, and saving and
 * copying answer a refusal as text, empty when done.
 */
#include "costing/orcamento_gastos.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/sistema.h"

#include <QSet>

namespace orcamento {

namespace {

// Fixed names: month columns are never built from what a user chose.
const std::array<const char*, 12> nomesMeses = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                                "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// The columns of the twelve planned months, joined by ", ".
QString colunasPrevisto(const QString& prefixo = QString())
{
    QStringList c;
    for (int m = 1; m <= 12; ++m)
        c << prefixo + ColunaPrevisto(m);
    return c.join(QStringLiteral(", "));
}

// Goes together with vincularTipo: the :TIPO parameter is in the text only when a type is chosen,
// so a query built with this condition must be bound with the same `tipo`.
QString condicaoTipo(TipoGasto tipo, const QString& alias)
{
    return tipo == TipoGasto::Todos ? QString() : QStringLiteral(" AND %1.TIPO_GASTO_MENSAL = :TIPO").arg(alias);
}

void vincularTipo(db::Query& q, TipoGasto tipo)
{
    if (tipo != TipoGasto::Todos)
        q.setString("TIPO", TextoTipoGasto(tipo));
}

bool existeCabecalho(db::Transaction& tr, int empresa, int ano)
{
    db::Query q(tr, QStringLiteral("SELECT NUMERO FROM ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", ano);
    q.open();
    return !q.isEmpty();
}

// MAX answers one row even for a year without lines, so there is no test for an empty result. The
// number is read again for each line inserted: where lines of another type remain with SEQ 3 and
// 7, the next line gets 8.
int proximoSeq(db::Transaction& tr, int empresa, int ano)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) SEQ FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :EMPRESA "
                                   "AND NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", ano);
    q.open();
    return q.field(0).asInt() + 1;
}

// Inserts one line; originais: the stored original plans to carry over.
void inserirLinha(db::Transaction& tr, int empresa, int ano, int gasto, const Meses& previsto,
                  const std::array<QVariant, 12>& originais)
{
    QStringList colunas{QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("SEQ"),
                        QStringLiteral("GASTO_FIXO_MENSAL"), QStringLiteral("TOTAL_PREVISTO")};
    // Each parameter is named after its column, which lets the values below be set by the same
    // Coluna functions. A column added here needs its value set as well.
    for (int m = 1; m <= 12; ++m)
        colunas << ColunaPrevisto(m) << ColunaPrevistoOriginal(m);
    QStringList parametros;
    for (const QString& c : colunas)
        parametros << QLatin1Char(':') + c;
    db::Query q(tr, QStringLiteral("INSERT INTO IT_ORCAMENTO_GASTO_FIXO_MENSAL (%1) VALUES (%2)")
                        .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", ano);
    q.setInt("SEQ", proximoSeq(tr, empresa, ano));
    q.setInt("GASTO_FIXO_MENSAL", gasto);
    // The total is taken from the rounded months, so it equals the sum of the columns as stored.
    // Twelve months of 10.004 are stored as 10.00 each with a total of 120.00, where the raw sum
    // would give 120.05.
    Meses arredondado{};
    for (int m = 1; m <= 12; ++m) {
        arredondado[m - 1] = os::roundMoney(previsto[m - 1]);
        q.setDouble(ColunaPrevisto(m), arredondado[m - 1]);
        // An empty QVariant marks a month that has no original plan, which AcertarMes treats
        // differently from an original of 0.
        q.setValue(ColunaPrevistoOriginal(m), originais[m - 1]);
    }
    q.setDouble("TOTAL_PREVISTO", SomaMeses(arredondado));
    q.execute();
}

} // namespace

// Months run from 1 to 12. at() throws for anything else, so a wrong month never ends up in a
// statement's text.
QString ColunaMes(int mes)
{
    return QString::fromLatin1(nomesMeses.at(mes - 1));
}
QString ColunaPrevisto(int mes)
{
    return ColunaMes(mes) + QStringLiteral("_PREVISTO");
}
QString ColunaPrevistoOriginal(int mes)
{
    return ColunaMes(mes) + QStringLiteral("_PREVISTO_ORIGINAL");
}
QString ColunaFaturamento(int mes)
{
    return QStringLiteral("FATURAMENTO_") + ColunaMes(mes);
}

// Rounded once, after the sum. For a total that must match stored columns, the caller passes
// months already rounded.
double SomaMeses(const Meses& meses)
{
    double s = 0;
    for (double v : meses)
        s += v;
    return os::roundMoney(s);
}

QString TextoTipoGasto(TipoGasto tipo)
{
    switch (tipo) {
    case TipoGasto::Fixos:
        return CustoFixo;
    case TipoGasto::Variaveis:
        return CustoVariavel;
    case TipoGasto::Todos:
        break;
    }
    return {};
}

// Both conditions are needed: a fixed expense is not planned from the billing even with a
// percentage, nor is a variable one whose percentage is 0.
bool PrevistoPeloFaturamento(const QString& tipoGasto, double percentual)
{
    return tipoGasto == CustoVariavel && percentual > 0;
}

// The percentage is on a scale of 100 and each month is rounded by itself: a billing of 50000 at
// 2.5 gives 1250.00.
Meses PrevistoDoFaturamento(const Meses& faturamento, double percentual)
{
    Meses r{};
    for (int i = 0; i < 12; ++i)
        r[i] = os::roundMoney(faturamento[i] / 100 * percentual);
    return r;
}

// Only ever lowers a plan. A plan of 1000 with 800 realized becomes 800 with 1000 as its original;
// if the realized then falls to 700, the plan becomes 700 and the original stays 1000. A plan of 0
// or less, or one that was reached or exceeded, comes back with `altera` unset, and the caller
// then stores nothing.
AcertoMes AcertarMes(double previsto, double realizado, std::optional<double> originalGuardado)
{
    AcertoMes a;
    a.previsto = previsto;
    a.original = originalGuardado.value_or(0);
    if (previsto <= 0 || realizado >= previsto)
        return a;
    a.altera = true;
    a.previsto = os::roundMoney(realizado);
    // A second run (a payable removed since) keeps the plan made by hand.
    a.original = originalGuardado ? *originalGuardado : previsto;
    return a;
}

// Moves the totals by the difference of one line instead of adding up all the lines again. Null
// `antes` means a line added, null `depois` a line removed, and both given a line changed: a month
// total of 500 with a line going from 120 to 150 becomes 530. The caller must pass the line as it
// was last counted, or the totals drift from the lines.
void TotaisOrcamento::aplicar(const LinhaOrcamento* antes, const LinhaOrcamento* depois)
{
    const LinhaOrcamento vazia;
    const LinhaOrcamento& a = antes ? *antes : vazia;
    const LinhaOrcamento& d = depois ? *depois : vazia;
    for (int i = 0; i < 12; ++i) {
        // Rounding at each step keeps fractions of a cent from piling up over many edits.
        previsto[i] = os::roundMoney(previsto[i] + d.previsto[i] - a.previsto[i]);
        realizado[i] = os::roundMoney(realizado[i] + d.realizado[i] - a.realizado[i]);
    }
    totalPrevisto = os::roundMoney(totalPrevisto + d.totalPrevisto() - a.totalPrevisto());
    totalRealizado = os::roundMoney(totalRealizado + d.totalRealizado() - a.totalRealizado());
}

// Answers nothing when the company has no such expense, which GravarOrcamento turns into a
// refusal.
std::optional<GastoFixoMensal> LerGastoFixoMensal(db::Transaction& tr, int empresa, int codigo)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO_GASTO_MENSAL, PERCENTUAL_FATURAMENTO_MENSAL FROM "
                                   "GASTO_FIXO_MENSAL WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CADASTRO", codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return GastoFixoMensal{q.field("CADASTRO").asInt(), q.field("DESCRICAO").asString(),
                           q.field("TIPO_GASTO_MENSAL").asString(), q.field("PERCENTUAL_FATURAMENTO_MENSAL").asDouble()};
}

QHash<int, Meses> LerRealizadoGastos(db::Transaction& tr, int empresa, int ano, TipoGasto tipo)
{
    tr.ensureActive();
    // The year as a range of due dates, so the index on them limits the read;
    // the titles are summed by account and month first, so the engine reads
    // each of the year's titles once instead of once per linked account.
    db::Query q(tr, QStringLiteral("SELECT PC.GASTO_FIXO_MENSAL, P.MES, SUM(P.VALOR) VALOR_REALIZADO FROM (SELECT "
                                   "P.EMPRESA, P.PLANO_CONTAS, EXTRACT(MONTH FROM P.VENCIMENTO) MES, SUM(P.VALOR) VALOR "
                                   "FROM PAGAR P WHERE P.EMPRESA = :EMPRESA AND P.VENCIMENTO >= :INICIO AND "
                                   "P.VENCIMENTO < :FIM GROUP BY P.EMPRESA, P.PLANO_CONTAS, EXTRACT(MONTH FROM "
                                   "P.VENCIMENTO)) P JOIN PLANO_CONTAS PC ON PC.EMPRESA = P.EMPRESA AND PC.CADASTRO = "
                                   "P.PLANO_CONTAS JOIN GASTO_FIXO_MENSAL G ON G.EMPRESA = PC.EMPRESA AND G.CADASTRO = "
                                   "PC.GASTO_FIXO_MENSAL")
                        + condicaoTipo(tipo, QStringLiteral("G"))
                        + QStringLiteral(" GROUP BY PC.GASTO_FIXO_MENSAL, P.MES"));
    q.setInt("EMPRESA", empresa);
    q.setDate("INICIO", QDate(ano, 1, 1));
    // The end is the first day of the next year and is excluded, so the whole of 31 December
    // counts.
    q.setDate("FIM", QDate(ano + 1, 1, 1));
    vincularTipo(q, tipo);
    q.open();
    QHash<int, Meses> r;
    for (q.first(); !q.eof(); q.next()) {
        // The first row of an expense creates its twelve months at zero, so months without titles
        // stay 0. Several accounts can share an expense and the query has already joined them: 300
        // and 200 due in March on two accounts of expense 7 arrive as one row and are stored as
        // 500 at index 2. Titles on an account without expense do not appear.
        Meses& m = r[q.field(0).asInt()];
        m[q.field(1).asInt() - 1] = os::roundMoney(q.field(2).asDouble());
    }
    return r;
}

// The billing counts by issue date, unlike the expenses, which count by due date. Months without
// titles stay 0.
Meses LerFaturamentoRealizado(db::Transaction& tr, int empresa, int ano)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT EXTRACT(MONTH FROM R.EMISSAO) MES, SUM(R.VALOR) VALOR_REALIZADO FROM "
                                   "RECEBER R WHERE R.EMPRESA = :EMPRESA AND R.EMISSAO >= :INICIO AND R.EMISSAO < :FIM "
                                   "GROUP BY EXTRACT(MONTH FROM R.EMISSAO)"));
    q.setInt("EMPRESA", empresa);
    q.setDate("INICIO", QDate(ano, 1, 1));
    q.setDate("FIM", QDate(ano + 1, 1, 1));
    q.open();
    Meses r{};
    for (q.first(); !q.eof(); q.next())
        r[q.field(0).asInt() - 1] = os::roundMoney(q.field(1).asDouble());
    return r;
}

int ProximoNumeroOrcamento(db::Transaction& tr, int empresa)
{
    tr.ensureActive();
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("ORCAMENTO_GASTO_FIXO_MENSAL"), empresa);
}

QList<int> AnosOrcamento(db::Transaction& tr, int empresa)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT DISTINCT NUMERO ANO FROM ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = "
                                   ":EMPRESA ORDER BY NUMERO DESC"));
    q.setInt("EMPRESA", empresa);
    q.open();
    QList<int> r;
    for (q.first(); !q.eof(); q.next())
        r << q.field(0).asInt();
    return r;
}

Orcamento CarregarOrcamento(db::Transaction& tr, int empresa, int ano, TipoGasto tipo)
{
    tr.ensureActive();
    Orcamento o;
    {
        QStringList colunas;
        for (int m = 1; m <= 12; ++m)
            colunas << ColunaFaturamento(m);
        db::Query h(tr, QStringLiteral("SELECT %1 FROM ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO = :NUMERO")
                            .arg(colunas.join(QStringLiteral(", "))));
        h.setInt("EMPRESA", empresa);
        h.setInt("NUMERO", ano);
        h.open();
        o.existe = !h.isEmpty();
        // Without a header the forecast stays at zero and `existe` tells that apart from a
        // forecast of zeros.
        if (o.existe)
            for (int m = 1; m <= 12; ++m)
                o.faturamento[m - 1] = os::roundMoney(h.field(ColunaFaturamento(m)).asDouble());
    }
    db::Query q(tr, QStringLiteral("SELECT I.GASTO_FIXO_MENSAL, G.CADASTRO, G.DESCRICAO DESCRICAO_GASTO_FIXO_MENSAL, %1 "
                                   "FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL I LEFT OUTER JOIN GASTO_FIXO_MENSAL G ON "
                                   "G.EMPRESA = I.EMPRESA AND G.CADASTRO = I.GASTO_FIXO_MENSAL WHERE I.EMPRESA = "
                                   ":EMPRESA AND I.NUMERO = :NUMERO")
                        .arg(colunasPrevisto(QStringLiteral("I.")))
                        + condicaoTipo(tipo, QStringLiteral("G"))
                        + QStringLiteral(" ORDER BY G.DESCRICAO, I.SEQ"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", ano);
    vincularTipo(q, tipo);
    q.open();
    // Read for the whole year and kept as a whole, so expenses that were realized without having a
    // budget line are available too.
    o.realizado = LerRealizadoGastos(tr, empresa, ano, tipo);
    for (q.first(); !q.eof(); q.next()) {
        if (q.field("CADASTRO").isNull()) {
            o.descartadas << q.field(0).asInt();
            continue;
        }
        LinhaOrcamento l;
        l.gasto = q.field("CADASTRO").asInt();
        l.descricao = q.field("DESCRICAO_GASTO_FIXO_MENSAL").asString();
        for (int m = 1; m <= 12; ++m)
            l.previsto[m - 1] = os::roundMoney(q.field(ColunaPrevisto(m)).asDouble());
        // An expense without titles in the year gets twelve zeros.
        l.realizado = o.realizado.value(l.gasto);
        o.linhas << l;
    }
    return o;
}

QString MensagemOrcamentoAlterado(int ano)
{
    return QStringLiteral("O Orçamento do Ano de %1 foi alterado por outro usuário. Verifique...").arg(ano);
}

namespace {

// The planned figures of two readings of a year: the same forecasts and lines.
bool mesmoPlano(const Orcamento& a, const Orcamento& b)
{
    // Compared to the cent, so a value that only went through a calculation or a screen does not
    // count as a change.
    const auto meses = [](const Meses& x, const Meses& y) {
        for (size_t m = 0; m < x.size(); ++m)
            if (os::roundMoney(x[m]) != os::roundMoney(y[m]))
                return false;
        return true;
    };
    // The number of lines is compared first, since the loop below indexes both lists with the same
    // position.
    if (a.existe != b.existe || !meses(a.faturamento, b.faturamento) || a.linhas.size() != b.linhas.size())
        return false;
    // Lines are compared by position, which works because both readings come in the order
    // CarregarOrcamento gives them. Realized figures are left out: a new title is no change of the
    // plan.
    for (int i = 0; i < a.linhas.size(); ++i)
        if (a.linhas[i].gasto != b.linhas[i].gasto || !meses(a.linhas[i].previsto, b.linhas[i].previsto))
            return false;
    return true;
}

} // namespace

// Replaces only the lines of `tipo`; those of the other type stay. Without `faturamento` the
// stored forecast is left as it is, and without `lido` there is no comparison with what the screen
// loaded. The refusals all come before the first insert or delete.
QString GravarOrcamento(db::Transaction& tr, int empresa, int ano, TipoGasto tipo, const QList<LinhaOrcamento>& linhas,
                        const std::optional<Meses>& faturamento, const QDate& hoje, const std::optional<Orcamento>& lido)
{
    tr.ensureActive();
    if (linhas.isEmpty())
        return QStringLiteral("Não Existem Itens Lançados. Verifique...");
    if (lido) {
        // The stored year locked and compared with the one the screen loaded:
        // another station's change is never written over.
        db::Query trava(tr, QStringLiteral("UPDATE ORCAMENTO_GASTO_FIXO_MENSAL SET NUMERO = NUMERO WHERE EMPRESA = "
                                           ":EMPRESA AND NUMERO = :NUMERO"));
        // Setting NUMERO to itself changes no value, but the update holds the header's row until
        // the transaction ends. It therefore comes before the reading it protects.
        trava.setInt("EMPRESA", empresa);
        trava.setInt("NUMERO", ano);
        trava.execute();
        // `lido` must have been loaded with the same `tipo`. A screen loaded with the fixed
        // expenses only would otherwise seem changed by the variable lines it never had.
        if (!mesmoPlano(CarregarOrcamento(tr, empresa, ano, tipo), *lido))
            return MensagemOrcamentoAlterado(ano);
    }
    // One line per expense is a rule the carrying over of originals depends on: they are found by
    // expense, so two lines of one expense would both receive the same originals.
    QSet<int> vistos;
    for (const LinhaOrcamento& l : linhas) {
        if (vistos.contains(l.gasto))
            return QStringLiteral("O Gasto Fixo Mensal %1 foi informado mais de uma vez no Orçamento. Verifique...")
                .arg(l.gasto);
        vistos.insert(l.gasto);
        const auto g = LerGastoFixoMensal(tr, empresa, l.gasto);
        if (!g)
            return QStringLiteral("Gasto Fixo Mensal %1 não cadastrado. Verifique...").arg(l.gasto);
        // A line of the other type would be inserted below but not reached by the delete of the
        // next save, which goes by type, and would then be stored twice.
        if (tipo != TipoGasto::Todos && g->tipo != TextoTipoGasto(tipo))
            return QStringLiteral("O Gasto Fixo Mensal %1 - %2 é do Tipo %3. Verifique...")
                .arg(l.gasto)
                .arg(g->descricao, g->tipo);
    }

    // Header.
    QStringList atribuicoes;
    // Both %1 are replaced by the same name, giving "FATURAMENTO_JANEIRO = :FATURAMENTO_JANEIRO"
    // for month 1, so the parameter can be set by column name.
    if (faturamento)
        for (int m = 1; m <= 12; ++m)
            atribuicoes << QStringLiteral("%1 = :%1").arg(ColunaFaturamento(m));
    // Only a new year gets its issue date here; saving an existing one keeps the date it has.
    if (!existeCabecalho(tr, empresa, ano)) {
        db::Query h(tr, QStringLiteral("INSERT INTO ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO, EMISSAO) VALUES "
                                       "(:EMPRESA, :NUMERO, :EMISSAO)"));
        h.setInt("EMPRESA", empresa);
        h.setInt("NUMERO", ano);
        h.setDate("EMISSAO", hoje);
        h.execute();
    }
    // Runs after the insert above, so a new header and an existing one take the forecast in the
    // same way.
    if (faturamento) {
        db::Query h(tr, QStringLiteral("UPDATE ORCAMENTO_GASTO_FIXO_MENSAL SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                       ":NUMERO")
                            .arg(atribuicoes.join(QStringLiteral(", "))));
        h.setInt("EMPRESA", empresa);
        h.setInt("NUMERO", ano);
        for (int m = 1; m <= 12; ++m)
            h.setDouble(ColunaFaturamento(m), os::roundMoney((*faturamento)[m - 1]));
        h.execute();
    }

    // The stored original plans of the lines replaced, by expense.
    QHash<int, std::array<QVariant, 12>> originais;
    const QString daVez = QStringLiteral(" WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO")
                          + (tipo == TipoGasto::Todos
                                 ? QString()
                                 : QStringLiteral(" AND I.GASTO_FIXO_MENSAL IN (SELECT G.CADASTRO FROM GASTO_FIXO_MENSAL "
                                                  "G WHERE G.EMPRESA = I.EMPRESA AND G.TIPO_GASTO_MENSAL = :TIPO)"));
    {
        QStringList c;
        for (int m = 1; m <= 12; ++m)
            c << ColunaPrevistoOriginal(m);
        // Must come before the delete, after which the originals would be gone from the table.
        db::Query o(tr, QStringLiteral("SELECT I.GASTO_FIXO_MENSAL, %1 FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL I")
                            .arg(c.join(QStringLiteral(", ")))
                        + daVez + QStringLiteral(" ORDER BY I.SEQ"));
        o.setInt("EMPRESA", empresa);
        o.setInt("NUMERO", ano);
        vincularTipo(o, tipo);
        o.open();
        for (o.first(); !o.eof(); o.next()) {
            // Where an expense is stored more than once, the line with the lowest SEQ gives the
            // originals; a line without expense has nothing to be found by.
            if (o.field(0).isNull() || originais.contains(o.field(0).asInt()))
                continue;
            std::array<QVariant, 12> v;
            for (int m = 1; m <= 12; ++m) {
                const db::Field& f = o.field(ColunaPrevistoOriginal(m));
                // NULL stays an empty value instead of 0. Stored as 0 it would count as an
                // original already kept, and the next settling would not record the real plan.
                v[m - 1] = f.isNull() ? QVariant() : QVariant(f.asDouble());
            }
            originais.insert(o.field(0).asInt(), v);
        }
    }
    db::Query apagar(tr, QStringLiteral("DELETE FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL I") + daVez);
    apagar.setInt("EMPRESA", empresa);
    apagar.setInt("NUMERO", ano);
    vincularTipo(apagar, tipo);
    apagar.execute();
    // The order of the list becomes the order of SEQ. An expense that had no line before finds no
    // entry and gets twelve empty originals.
    for (const LinhaOrcamento& l : linhas)
        inserirLinha(tr, empresa, ano, l.gasto, l.previsto, originais.value(l.gasto));
    return {};
}

// Never adds to or replaces an existing year: a header for the next one is enough to refuse. The
// lines are read straight from the table, so those whose expense is no longer registered are
// copied as well, which CarregarOrcamento would leave out.
QString CopiarOrcamentoProximoAno(db::Transaction& tr, int empresa, int ano, bool faturamento, const QDate& hoje)
{
    tr.ensureActive();
    if (existeCabecalho(tr, empresa, ano + 1))
        return QStringLiteral("O Orçamento do Ano de %1 já existe. Verifique...").arg(ano + 1);
    db::Query linhas(tr, QStringLiteral("SELECT GASTO_FIXO_MENSAL, %1 FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE "
                                        "EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ")
                             .arg(colunasPrevisto()));
    linhas.setInt("EMPRESA", empresa);
    linhas.setInt("NUMERO", ano);
    linhas.open();
    // Tested before the header is inserted, so a refusal leaves no empty year behind.
    if (linhas.isEmpty())
        return QStringLiteral("Não Existem Itens Lançados. Verifique...");
    // Loaded for its billing forecast only; the lines come from the query above.
    const Orcamento atual = CarregarOrcamento(tr, empresa, ano, TipoGasto::Todos);
    db::Query h(tr, QStringLiteral("INSERT INTO ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO, EMISSAO) VALUES "
                                   "(:EMPRESA, :NUMERO, :EMISSAO)"));
    h.setInt("EMPRESA", empresa);
    h.setInt("NUMERO", ano + 1);
    h.setDate("EMISSAO", hoje);
    h.execute();
    if (faturamento) {
        QStringList atribuicoes;
        for (int m = 1; m <= 12; ++m)
            atribuicoes << QStringLiteral("%1 = :%1").arg(ColunaFaturamento(m));
        db::Query f(tr, QStringLiteral("UPDATE ORCAMENTO_GASTO_FIXO_MENSAL SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                       ":NUMERO")
                            .arg(atribuicoes.join(QStringLiteral(", "))));
        f.setInt("EMPRESA", empresa);
        f.setInt("NUMERO", ano + 1);
        for (int m = 1; m <= 12; ++m)
            f.setDouble(ColunaFaturamento(m), atual.faturamento[m - 1]);
        f.execute();
    }
    // The current plans are copied, not the originals: a month lowered from 1000 to 800 goes over
    // as 800. The new year starts without originals, so its first settling records its own.
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        Meses previsto{};
        for (int m = 1; m <= 12; ++m)
            previsto[m - 1] = linhas.field(ColunaPrevisto(m)).asDouble();
        inserirLinha(tr, empresa, ano + 1, linhas.field(0).asInt(), previsto, {});
    }
    return {};
}

// Answers false, with nothing deleted, when the year has no header. Otherwise the lines of both
// types go first and their header after them.
bool ExcluirOrcamento(db::Transaction& tr, int empresa, int ano)
{
    tr.ensureActive();
    if (!existeCabecalho(tr, empresa, ano))
        return false;
    db::Query i(tr, QStringLiteral(" DELETE FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO"));
    i.setInt("EMPRESA", empresa);
    i.setInt("NUMERO", ano);
    i.execute();
    db::Query h(tr, QStringLiteral("DELETE FROM ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    h.setInt("EMPRESA", empresa);
    h.setInt("NUMERO", ano);
    return h.execute() == 1;
}

// `mes` must be 1 to 12; the column names are built first, so another value throws before anything
// is read. Running it again for the same month changes only what has fallen further since.
ResultadoAcerto AcertarSaldosOrcamento(db::Transaction& tr, int empresa, int ano, int mes, bool faturamento)
{
    tr.ensureActive();
    ResultadoAcerto r;
    const QString previsto = ColunaPrevisto(mes);
    const QString original = ColunaPrevistoOriginal(mes);
    const QHash<int, Meses> realizado = LerRealizadoGastos(tr, empresa, ano, TipoGasto::Todos);
    // The first four columns are read by position: SEQ, expense, the month's plan and its
    // original. The twelve plans after them are read by name for the new total, so the settled
    // month is in the list twice.
    db::Query q(tr, QStringLiteral("SELECT SEQ, GASTO_FIXO_MENSAL, %1, %2, %3 FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL WHERE "
                                   "EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ")
                        .arg(previsto, original, colunasPrevisto()));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", ano);
    q.open();
    db::Query u(tr, QStringLiteral("UPDATE IT_ORCAMENTO_GASTO_FIXO_MENSAL SET %1 = :PREVISTO, %2 = :ORIGINAL, "
                                   "TOTAL_PREVISTO = :TOTAL WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
                        .arg(previsto, original));
    for (q.first(); !q.eof(); q.next()) {
        const int gasto = q.field(1).asInt();
        const db::Field& guardado = q.field(3);
        // An expense without titles counts as 0 realized, so its plan goes down to 0: a plan of
        // 300 becomes 0 with 300 as original. An empty original must reach AcertarMes as nullopt,
        // since a 0 would be taken as an original already kept.
        const AcertoMes a = AcertarMes(q.field(2).asDouble(), realizado.value(gasto)[mes - 1],
                                       guardado.isNull() ? std::nullopt : std::optional<double>(guardado.asDouble()));
        if (!a.altera)
            continue;
        // The total is worked out again from all twelve months with the settled one replaced:
        // twelve plans of 100, one of them lowered to 60, give 1160. Without this TOTAL_PREVISTO
        // would no longer match its months.
        Meses meses{};
        for (int m = 1; m <= 12; ++m)
            meses[m - 1] = q.field(ColunaPrevisto(m)).asDouble();
        meses[mes - 1] = a.previsto;
        u.setDouble("PREVISTO", a.previsto);
        u.setDouble("ORIGINAL", a.original);
        u.setDouble("TOTAL", SomaMeses(meses));
        u.setInt("EMPRESA", empresa);
        u.setInt("NUMERO", ano);
        u.setInt("SEQ", q.field(0).asInt());
        u.execute();
        ++r.linhasAlteradas;
    }
    if (faturamento) {
        const QString coluna = ColunaFaturamento(mes);
        db::Query h(tr, QStringLiteral("SELECT %1 FROM ORCAMENTO_GASTO_FIXO_MENSAL WHERE EMPRESA = :EMPRESA AND NUMERO "
                                       "= :NUMERO")
                            .arg(coluna));
        h.setInt("EMPRESA", empresa);
        h.setInt("NUMERO", ano);
        h.open();
        // A year without header has no forecast to settle; the realized billing is then not read.
        if (!h.isEmpty()) {
            const double previstoFat = h.field(0).asDouble();
            const double real = LerFaturamentoRealizado(tr, empresa, ano)[mes - 1];
            // As with the plans, the forecast is only lowered: 50000 with 42000 billed becomes
            // 42000, and with 55000 billed it stays. The month's new figure takes the place of the
            // old one in the same column.
            if (real < previstoFat) {
                db::Query f(tr, QStringLiteral("UPDATE ORCAMENTO_GASTO_FIXO_MENSAL SET %1 = :VALOR WHERE EMPRESA = "
                                               ":EMPRESA AND NUMERO = :NUMERO")
                                    .arg(coluna));
                f.setDouble("VALOR", os::roundMoney(real));
                f.setInt("EMPRESA", empresa);
                f.setInt("NUMERO", ano);
                f.execute();
                r.faturamentoAlterado = true;
            }
        }
    }
    return r;
}

} // namespace orcamento
