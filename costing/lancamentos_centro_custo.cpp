/*
 * Finds whether a centre already has a payroll, hours or depreciation entry for a period, deletes
 * a payroll entry together with its payable titles, and works out hour costs. The period searches
 * have a plain form and a locked form, which runs the plain one as a callback once the centre's
 * row is locked. A payroll deletion goes from the entry to its supplier, from there to the title
 * keys, and hands those to the payables code. The hour-cost run stores the employees first and the
 * centres second, because the centres' lines copy what was just stored. The functions work in the
 * transaction they are given and leave the commit to the caller.
 */
#include "costing/lancamentos_centro_custo.h"

#include "hr/custo_hora.h"
#include "payables/exclusao_titulos_pagar.h"
#include "services/parsis.h"
#include "services/procura_travada.h"
#include "treasury/custo_centro_custo.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QHash>

namespace centrocusto {

namespace {

// Both a missing entry and an entry without supplier answer the default supplier, 231, so the
// number alone does not tell them apart. Callers that must know whether the entry exists pass
// `existe`.
int fornecedorFolha(db::Transaction& tr, int empresa, int numero, bool* existe = nullptr)
{
    db::Query q(tr, QStringLiteral("SELECT FORNECEDOR FROM FOLHA_PAGAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numero);
    q.open();
    if (existe)
        *existe = !q.isEmpty();
    return q.isEmpty() || q.field(0).isNull() ? FornecedorFolhaPagamento : q.field(0).asInt();
}

// The title keys of one entry in SEQ order, in the form the payables deletion takes. Series '1'
// stands both in the query and in the key built from it, and the two must stay equal or the keys
// would point at other titles.
QList<ChaveTituloPagar> titulosFolha(db::Transaction& tr, int empresa, int fornecedor, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                   "FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = '1' ORDER BY SEQ"));
    q.setInt("EMPRESA", empresa);
    q.setString("DOCUMENTO", DocumentoFolhaPagamento);
    q.setInt("FORNECEDOR", fornecedor);
    q.setInt("NUMERO", numero);
    q.open();
    QList<ChaveTituloPagar> r;
    for (q.first(); !q.eof(); q.next())
        r << ChaveTituloPagar{DocumentoFolhaPagamento, fornecedor, numero, QStringLiteral("1"), q.field(0).asInt()};
    return r;
}

} // namespace

// The cents are rounded once, after the sum: three lines of 0.004 give 0.01, where rounding each
// line first would give 0. An empty list gives 0.
double TotalSalario(const QList<double>& valores)
{
    double s = 0;
    for (double v : valores)
        s += v;
    return os::roundMoney(s);
}

namespace {

// The first entry of `tabela` for the centre's period other than `exceto`
// (0 when there is none).
int NumeroDoPeriodo(db::Transaction& tr, const QString& tabela, int empresa, int ano, int mes, int centro, int exceto)
{
    tr.ensureActive();
    // The table name goes into the text because a bound parameter cannot stand for a table; the
    // callers pass fixed names, not user input. The order makes the answer repeatable: with
    // entries 12 and 15 in the period and `exceto` 12 it is 15, and with `exceto` 15 it is 12.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM %1 WHERE EMPRESA = :EMPRESA AND ANO = :ANO AND MES = :MES "
                                   "AND CENTRO_CUSTO = :CENTRO AND NUMERO <> :EXCETO ORDER BY NUMERO")
                        .arg(tabela));
    q.setInt("EMPRESA", empresa);
    q.setInt("ANO", ano);
    q.setInt("MES", mes);
    q.setInt("CENTRO", centro);
    q.setInt("EXCETO", exceto);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

} // namespace

int FolhaDoPeriodo(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto)
{
    return NumeroDoPeriodo(tr, QStringLiteral("FOLHA_PAGAMENTO"), empresa, ano, mes, centro, exceto);
}

namespace {

// Runs `procurar` after locking the centre's row in `tr`.
void procurarComCentroTravado(db::Transaction& tr, const QString& savepoint, int empresa, int centro,
                              const std::function<void()>& procurar)
{
    // The centre's row is locked rather than an entry of the period, since the period may have no
    // entry yet and so no row of its own to lock. Entries of other centres lock other rows.
    repeticao::procurarSobTrava(
        tr, savepoint, QStringLiteral("Centro de Custo %1").arg(centro),
        QStringLiteral("SELECT CADASTRO FROM CENTRO_CUSTO WHERE EMPRESA = :E AND CADASTRO = :C"),
        [&](db::Query& q) {
            q.setInt(QStringLiteral("E"), empresa);
            q.setInt(QStringLiteral("C"), centro);
        },
        procurar);
}

} // namespace

int HorasDoPeriodo(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto)
{
    return NumeroDoPeriodo(tr, QStringLiteral("HORAS_TRABALHADAS_CENTRO_CUSTO"), empresa, ano, mes, centro, exceto);
}

int HorasDoPeriodoTravado(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto)
{
    int achado = 0;
    // The callback writes into `achado`, and its search uses the same `tr` that holds the lock.
    // The savepoint name differs for each kind of entry.
    procurarComCentroTravado(tr, QStringLiteral("HORAS_CENTRO_CUSTO"), empresa, centro,
                             [&] { achado = HorasDoPeriodo(tr, empresa, ano, mes, centro, exceto); });
    return achado;
}

int FolhaDoPeriodoTravada(db::Transaction& tr, int empresa, int ano, int mes, int centro, int exceto)
{
    int achado = 0;
    procurarComCentroTravado(tr, QStringLiteral("FOLHA_CENTRO_CUSTO"), empresa, centro,
                             [&] { achado = FolhaDoPeriodo(tr, empresa, ano, mes, centro, exceto); });
    return achado;
}

int DepreciacaoDoPeriodo(db::Transaction& tr, int empresa, std::optional<int> ano, int mes, int centro,
                         const QString& planoContas, int exceto)
{
    // IS NOT DISTINCT FROM lets a row without year match a search without year. With a plain "=" a
    // NULL year would match nothing, and a second entry without year would go unnoticed.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM DEPRECIACAO WHERE EMPRESA = :EMPRESA AND ANO IS NOT "
                                   "DISTINCT FROM :ANO AND MES = :MES AND CENTRO_CUSTO = :CENTRO AND PLANO_CONTAS = "
                                   ":PLANO AND NUMERO <> :EXCETO ORDER BY NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setValue("ANO", ano ? QVariant(*ano) : QVariant());
    q.setInt("MES", mes);
    q.setInt("CENTRO", centro);
    q.setString("PLANO", planoContas);
    q.setInt("EXCETO", exceto);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

int DepreciacaoDoPeriodoTravada(db::Transaction& tr, int empresa, std::optional<int> ano, int mes, int centro,
                                const QString& planoContas, int exceto)
{
    int achado = 0;
    procurarComCentroTravado(tr, QStringLiteral("DEPRECIACAO_CENTRO_CUSTO"), empresa, centro,
                             [&] { achado = DepreciacaoDoPeriodo(tr, empresa, ano, mes, centro, planoContas, exceto); });
    return achado;
}

double TotalPagoFolha(db::Transaction& tr, int empresa, int fornecedor, int numero)
{
    tr.ensureActive();
    // The same document, supplier, number and series as in titulosFolha, without SEQ, so the
    // payments of all the entry's titles are added together.
    db::Query q(tr, QStringLiteral("SELECT SUM(VALOR) FROM IT_PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO "
                                   "AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = '1'"));
    q.setInt("EMPRESA", empresa);
    q.setString("DOCUMENTO", DocumentoFolhaPagamento);
    q.setInt("FORNECEDOR", fornecedor);
    q.setInt("NUMERO", numero);
    q.open();
    // A SUM without GROUP BY answers one row even when there is no payment, so the field is read
    // without testing for an empty result.
    return q.field(0).asDouble();
}

// Both salaries are compared to the cent, so noise in the last decimals is no change. With 500
// paid on a stored 2000.00, a new 2000.001 passes and 2100.00 does not; with nothing paid, or a
// stored salary of 0, any new value passes.
bool PodeAlterarSalarioLiquido(double pago, double liquidoGuardado, double liquidoNovo)
{
    return !(pago > 0 && liquidoGuardado > 0 && os::roundMoney(liquidoNovo) != os::roundMoney(liquidoGuardado));
}

// Only reads, so it can run before the user is asked. It finds the titles the same way as
// ExcluirTitulosFolha, so the payments counted here belong to the titles that one deletes.
SituacaoExclusaoFolha VerificarExclusaoFolha(db::Transaction& tr, int empresa, int numero)
{
    tr.ensureActive();
    bool existe = false;
    const int fornecedor = fornecedorFolha(tr, empresa, numero, &existe);
    if (!existe)
        return {QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"), 0};
    const SituacaoExclusaoPagar s = SituacaoExclusaoTitulosPagar(tr, titulosFolha(tr, empresa, fornecedor, numero), true);
    return {s.recusa, s.itens};
}

// The entry's row must still be stored when this runs, because the supplier that keys the titles
// is read from it. A caller that deletes the entry itself does so afterwards.
QList<RegistroLogPagar> ExcluirTitulosFolha(db::Transaction& tr, int empresa, int numero,
                                            std::optional<int> pagamentosLidos)
{
    tr.ensureActive();
    bool existe = false;
    const int fornecedor = fornecedorFolha(tr, empresa, numero, &existe);
    if (!existe)
        throw ErroPagar(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    return ExcluirTitulosPagar(tr, titulosFolha(tr, empresa, fornecedor, numero), true, false, pagamentosLidos);
}

// No payment count is passed on to ExcluirTitulosFolha, so a caller that asked the user about a
// certain number of payments and wants it checked calls that function with the count instead.
QList<RegistroLogPagar> ExcluirFolhaPagamento(db::Transaction& tr, int empresa, int numero)
{
    // The titles first: a refusal leaves the entry as it was.
    QList<RegistroLogPagar> logs = ExcluirTitulosFolha(tr, empresa, numero);
    // The lines go before the entry they belong to, so no line is left without its entry at any
    // step.
    for (const char* sql : {"DELETE FROM IT_FOLHA_PAGAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO",
                            "DELETE FROM FOLHA_PAGAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"}) {
        db::Query d(tr, QString::fromLatin1(sql));
        d.setInt("EMPRESA", empresa);
        d.setInt("NUMERO", numero);
        d.execute();
    }
    return logs;
}

// The result is not held at zero: absences and parked hours larger than the rest give a negative
// number. With 160 machine, 320 man, 10 extra and 5 received hours, less 8 parked and 12 absent,
// it is 475.
double HorasDisponiveis(const HorasVariante& h)
{
    return os::roundMoney(h.maquinaInstalada + h.homemInstalada + h.extra + h.recebidaBanco - h.paradaBanco - h.falta);
}

// The occupation is a percentage, not a fraction: 80 over 475 available hours gives 380.
double HorasTrabalhadas(double percentualOcupacao, double horasDisponiveis)
{
    return os::roundMoney(percentualOcupacao / 100 * horasDisponiveis);
}

std::optional<double> CustoHoraRealizado(const QList<ContaCustoCentro>& contas, double horasTrabalhadas)
{
    // Written as a negation so that a NaN is turned away along with zero and negative hours,
    // before the division below.
    if (!(horasTrabalhadas > 0))
        return std::nullopt;
    double total = 0;
    // Each share is rounded to the cent before it is added. An account of 1000 at 30 percent gives
    // 300, one of 450 without percentage counts whole, and the 750 over 150 hours make 5.00 an
    // hour. A percentage of 0 is not the same as none: it takes nothing from the account.
    for (const ContaCustoCentro& c : contas)
        total += c.percentual ? os::roundMoney(*c.percentual * (c.soma / 100)) : c.soma;
    return os::roundMoney(total / horasTrabalhadas);
}

std::optional<double> CalcularCustoHoraRealizado(db::Transaction& tr, int empresa, int centro, int ano, int mes,
                                                 double horasTrabalhadas)
{
    // The month is tested before the date is built from it, since a month outside 1 to 12 would
    // give an invalid range. Nothing is read in these cases.
    if (!(horasTrabalhadas > 0) || mes < 1 || mes > 12)
        return std::nullopt;
    tr.ensureActive();
    // The count tells an account that is not linked to the centre from one linked with a NULL
    // percentage; the percentage alone would be NULL in both cases. Where an account is linked
    // twice, the lowest SEQ gives the percentage. EMPRESA is in the GROUP BY because the inner
    // selects refer to it.
    db::Query q(tr, QStringLiteral("SELECT P.PLANO_CONTAS, SUM(P.VALOR), (SELECT FIRST 1 C.PERCENTUAL_PLANO_CONTAS FROM "
                                   "IT_CENTRO_CUSTO_PLANO_CONTAS C WHERE C.EMPRESA = P.EMPRESA AND C.CENTRO_CUSTO = "
                                   ":CENTRO AND C.PLANO_CONTAS = P.PLANO_CONTAS ORDER BY C.SEQ), (SELECT COUNT(*) FROM "
                                   "IT_CENTRO_CUSTO_PLANO_CONTAS C WHERE C.EMPRESA = P.EMPRESA AND C.CENTRO_CUSTO = "
                                   ":CENTRO AND C.PLANO_CONTAS = P.PLANO_CONTAS) FROM PAGAR P WHERE P.EMPRESA = :EMPRESA "
                                   "AND P.CENTRO_CUSTO = :CENTRO AND P.EMISSAO >= :INICIO AND P.EMISSAO < :FIM GROUP BY "
                                   "P.EMPRESA, P.PLANO_CONTAS"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CENTRO", centro);
    const QDate inicio(ano, mes, 1);
    q.setDate("INICIO", inicio);
    // The end is the first day of the next month and is excluded, which fits months of any length
    // and the turn of the year: December 2023 ends before 1 January 2024.
    q.setDate("FIM", inicio.addMonths(1));
    q.open();
    QList<ContaCustoCentro> contas;
    for (q.first(); !q.eof(); q.next()) {
        ContaCustoCentro c{q.field(0).asString(), q.field(1).asDouble(), std::nullopt};
        // Set only for a linked account; left empty, CustoHoraRealizado takes the whole sum.
        if (q.field(3).asInt() > 0)
            c.percentual = q.field(2).asDouble();
        contas << c;
    }
    return CustoHoraRealizado(contas, horasTrabalhadas);
}

ResultadoCustoHora AtualizarCustoHoraFuncionarios(db::Transaction& tr, int empresa,
                                                  const std::function<void(int, int)>& progresso)
{
    tr.ensureActive();
    const Parsis& p = ParsisEmpresaAtual();
    TaxasEmpresaRH taxas;
    taxas.salarioMinimo = p.duplo(parsis::Coluna::SALARIO_MINIMO);
    taxas.percentualAdicionalNoturno = p.duplo(parsis::Coluna::PERCENTUAL_ADICIONAL_NOTURNO);
    taxas.percentualEncargosSociais = p.duplo(parsis::Coluna::PERCENTUAL_ENCARGOS_SOCIAIS);

    ResultadoCustoHora r;
    db::Query f(tr, QStringLiteral("SELECT CADASTRO, NOME, TIPO_SALARIO, SALARIO, ADICIONAL_NOTURNO, "
                                   "ADICIONAL_INSALUBRIDADE, GRAU_INSALUBRIDADE, QUANTIDADE_HORAS_MENSAIS, "
                                   "CUSTO_HORA_MENSAL FROM FUNCIONARIO WHERE EMPRESA = :EMPRESA ORDER BY CADASTRO"));
    f.setInt("EMPRESA", empresa);
    f.open();
    db::Query c(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM CENTRO_CUSTO WHERE EMPRESA = :EMPRESA ORDER BY "
                                   "CADASTRO"));
    c.setInt("EMPRESA", empresa);
    c.open();
    // Both lists are opened before the first update so that the progress has its full total from
    // the start: 40 employees and 5 centres count to 45.
    const int total = f.recordCount() + c.recordCount();
    int feitos = 0;

    db::Query grava(tr, QStringLiteral("UPDATE FUNCIONARIO SET CUSTO_HORA_MENSAL = :CUSTO WHERE EMPRESA = :EMPRESA AND "
                                       "CADASTRO = :CADASTRO"));
    for (f.first(); !f.eof(); f.next()) {
        SalarioFuncionario s;
        s.tipoSalario = f.field("TIPO_SALARIO").asString();
        s.salario = f.field("SALARIO").asDouble();
        s.horasMensais = f.field("QUANTIDADE_HORAS_MENSAIS").asDouble();
        s.adicionalNoturno = f.field("ADICIONAL_NOTURNO").asString() == QLatin1String("2");
        s.adicionalInsalubridade = f.field("ADICIONAL_INSALUBRIDADE").asString() == QLatin1String("2");
        s.grauInsalubridade = f.field("GRAU_INSALUBRIDADE").asDouble();
        const db::Field atual = f.field("CUSTO_HORA_MENSAL");
        // The cost stored so far goes into the calculation as well, next to the salary data and
        // the company's rates.
        const double custo = CalcularCustoHoraMensal(s, taxas, atual.asDouble());
        const int cadastro = f.field("CADASTRO").asInt();
        grava.setInt("EMPRESA", empresa);
        grava.setInt("CADASTRO", cadastro);
        // An employee of another salary type who has no stored cost keeps NULL; storing the
        // calculated number would turn "no cost" into a figure.
        if (atual.isNull() && s.tipoSalario != QLatin1String("Mensal") && s.tipoSalario != QLatin1String("Por Hora"))
            grava.setNull("CUSTO");
        else
            grava.setDouble("CUSTO", custo);
        grava.execute();
        const QString nome = f.field("NOME").asString();
        const QString referencia = QStringLiteral("%1 ( %2 )").arg(nome).arg(cadastro);
        r.funcionarios << RegistroLogCusto{referencia};
        // Listed only for the two salary types named here, and the employee's cost has been stored
        // all the same.
        if (s.adicionalInsalubridade && s.horasMensais == 0
            && (s.tipoSalario == QLatin1String("Mensal") || s.tipoSalario == QLatin1String("Por Hora")))
            r.semHorasInsalubridade << referencia;
        if (progresso)
            progresso(++feitos, total);
    }

    // The lines take the employee's new cost; a line of an employee gone takes 0.
    db::Query linhas(tr, QStringLiteral("UPDATE IT_CENTRO_CUSTO I SET I.CUSTO_HORA_MENSAL = COALESCE((SELECT "
                                        "F.CUSTO_HORA_MENSAL FROM FUNCIONARIO F WHERE F.EMPRESA = I.EMPRESA AND "
                                        "F.CADASTRO = I.FUNCIONARIO), 0) WHERE I.EMPRESA = :EMPRESA AND I.CENTRO_CUSTO "
                                        "= :CENTRO"));
    // Runs after the employees' loop, since the update reads their new cost from FUNCIONARIO in
    // the same transaction. An employee whose cost stayed NULL also gives 0 in the lines, through
    // the COALESCE.
    for (c.first(); !c.eof(); c.next()) {
        const int centro = c.field(0).asInt();
        linhas.setInt("EMPRESA", empresa);
        linhas.setInt("CENTRO", centro);
        linhas.execute();
        // Called after this centre's lines are updated, so that the average can rest on the new
        // costs.
        AtualizarCustoMedioMaoObra(tr, empresa, centro);
        r.centros << RegistroLogCusto{QStringLiteral("%1 ( %2 )").arg(c.field(1).asString()).arg(centro)};
        if (progresso)
            progresso(++feitos, total);
    }
    return r;
}

} // namespace centrocusto
