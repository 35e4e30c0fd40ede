/*
 * Prints the bank and cash statement in one of four layouts: by reference, summed per day,
 * detailed, or detailed with cheques. The constructor builds the filters and all four layouts
 * once, so the layouts hold functions that look values up while printing instead of the values
 * themselves. For a run, montarConsulta writes the main query, then carregarDados reads it from
 * query1 and fills the maps and totals those functions use. Title, query, data and layout all take
 * their case from layoutAtual, so the options must not change between these steps.
 */
#include "reports/titles/urel_mapa_extrato_bancario.h"

#include "reports/titles/layout_titulos.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "platform/report/format.h"
#include "treasury/campos_tesouraria.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QLayout>
#include <QToolButton>
#include <QBoxLayout>

namespace {

// The values are the positions of the options given to adicionarOpcoes in the constructor, and
// rgtipo_conta.indice() is compared with them. Reordering one list means reordering the other.
enum TipoConta { ContaEspecifica = 0, AdiantamentoCliente = 1, AdiantamentoFornecedor = 2 };

// Shared by the amount columns and the composed sentences, so that an amount looks the same in
// both.
const QString Mascara = QStringLiteral(",0.00");

// For amounts placed inside a longer text, where the mask of a column cannot be applied.
QString valorTexto(double v)
{
    return report::formatValue(v, Mascara);
}

} // namespace

// The order of the calls matters here: the options are created first, then connected to each
// other, and the layouts are built last from members that are still empty of data.
Tfrmrel_mapa_extrato_bancario::Tfrmrel_mapa_extrato_bancario(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_extrato_bancario"), QStringLiteral("Mapa do Extrato Bancário / Caixa..."),
                     pai)
{
    periodo = adicionarPeriodo();
    rgtipo_conta = adicionarOpcoes(QStringLiteral("rgtipo_conta"), QStringLiteral(" Tipo de Conta(s) "),
                                   {QStringLiteral("Exibir informações de uma conta Específica."),
                                    QStringLiteral("Exibir informações de Conta de Adiantamento a Clientes."),
                                    QStringLiteral("Exibir informações de Conta de Adiantamento a Fornecedores.")},
                                   ContaEspecifica);
    // Stacks the three long captions one under the other. The cast is unchecked, so it relies on
    // adicionarOpcoes giving the group a horizontal box layout.
    static_cast<QHBoxLayout*>(rgtipo_conta.grupo->layout())->setDirection(QBoxLayout::TopToBottom);
    conta = adicionarFaixaCodigos(QStringLiteral("conta"), QStringLiteral("descricao_conta"), CadastroContaCorrente(),
                                  {QStringLiteral("Conta. Inicial"), QStringLiteral("Conta Final")},
                                  {QStringLiteral("Descrição da Conta Inicial"), QStringLiteral("Descrição da Conta Final")});
    // The two options below keep their state through "&Cancelar".
    adicionarPadrao([this] {
        // Registered before the two boxes are created, so that it can note their state before
        // their own defaults clear them. This relies on defaults running in the order they were
        // added. The pointer tests cover a run before the boxes exist, which notes false for both.
        mantidas_ = {cbnao_listar_contas_sem_movimentacao && cbnao_listar_contas_sem_movimentacao->isChecked(),
                     cbreferencia && cbreferencia->isChecked()};
    });
    cbnao_listar_contas_sem_movimentacao = adicionarCaixa(QStringLiteral("cbnao_listar_contas_sem_movimentacao"),
                                                          QStringLiteral("Não Listar as Contas Sem Movimentação"), false);
    cbreferencia = adicionarCaixa(QStringLiteral("cbreferencia"), QStringLiteral("Agrupar por Referência"), false);
    cbresumido = adicionarCaixa(QStringLiteral("cbresumido"), QStringLiteral("Listar Relatório Resumido"), false);
    cblistar_cheque_cliente =
        adicionarCaixa(QStringLiteral("cblistar_cheque_cliente"), QStringLiteral("Listar os Cheques dos Clientes"), false);
    // The second half of the pair: registered after the boxes, it writes the noted state back once
    // their defaults have run. Moving either block across the adicionarCaixa calls would lose the
    // state. It has no pointer tests, as both boxes exist by now.
    adicionarPadrao([this] {
        cbnao_listar_contas_sem_movimentacao->setChecked(mantidas_.first);
        cbreferencia->setChecked(mantidas_.second);
    });

    for (QRadioButton* r : rgtipo_conta.opcoes)
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            // A change of option sends toggled twice, from the button going off and from the one
            // going on. Reacting to the second alone runs the update once, with the new index in
            // place.
            if (marcado)
                tipoContaAlterado();
        });
    // The reference layout always runs on an explicit account range.
    connect(cbreferencia, &QCheckBox::toggled, this, [this](bool marcada) {
        // Unticking needs no action; returning here also ends the exchange when one of the other
        // controls has just cleared this box.
        if (!marcada)
            return;
        // These calls send their own toggled signals, but with false, which the handler of those
        // two boxes ignores, so the boxes do not switch each other in a loop.
        cbresumido->setChecked(false);
        cblistar_cheque_cliente->setChecked(false);
        // If another account type was chosen, this also runs tipoContaAlterado, which enables the
        // range and fills it.
        rgtipo_conta.escolher(ContaEspecifica);
    });
    // The reverse of the rule above. The summary and cheque boxes exclude the reference box but
    // not each other: both ticked gives the summed layout with the cheque block at its end.
    for (QCheckBox* c : {cbresumido, cblistar_cheque_cliente})
        connect(c, &QCheckBox::toggled, this, [this](bool marcada) {
            if (marcada)
                cbreferencia->setChecked(false);
        });

    // The layout named qr_fornecedor is the one by reference. escolherLayout finds the layouts by
    // these same names, so a renamed one has to change in both places.
    montarLayout(adicionarLayout(QStringLiteral("qr_fornecedor")), LayoutExtrato::Referencia);
    montarLayout(adicionarLayout(QStringLiteral("qr_resumido")), LayoutExtrato::Resumido);
    montarLayout(adicionarLayout(QStringLiteral("qr_detalhado_cheques")), LayoutExtrato::DetalhadoCheques);
    montarLayout(adicionarLayout(QStringLiteral("qr_detalhado")), LayoutExtrato::Detalhado);
    // The statements by reference and of every account print on A4.
    layoutRelatorio(QStringLiteral("qr_fornecedor"))->papelDoDialogo = false;
    layoutRelatorio(QStringLiteral("qr_detalhado"))->papelDoDialogo = false;
    btnlimpar->setText(QStringLiteral("&Cancelar"));
    btnlimpar->setObjectName(QStringLiteral("btnCancelar"));
    definirTextoNoDestino(false);
    concluirMontagem();
    adjustSize();
}

// Keeps the account range in step with the chosen type: an explicit range can be edited, while for
// the two advance types the fields are locked and just describe the choice.
void Tfrmrel_mapa_extrato_bancario::tipoContaAlterado()
{
    const int tipo = rgtipo_conta.indice();
    const bool especifica = tipo == ContaEspecifica;
    conta.inicial->edit->setEnabled(especifica);
    conta.final->edit->setEnabled(especifica);
    conta.inicial->botao->setEnabled(especifica);
    conta.final->botao->setEnabled(especifica);
    if (especifica) {
        // The first and the last account of the company.
        const auto faixa = FaixaCadastro(*trgeral, conta.inicial->cadastro);
        // Without any account to offer, the range is emptied so that no codes from an earlier
        // choice remain.
        if (faixa) {
            conta.inicial->definir(QString::number(faixa->first.codigo), faixa->first.nome);
            conta.final->definir(QString::number(faixa->second.codigo), faixa->second.nome);
        } else {
            conta.inicial->limpar();
            conta.final->limpar();
        }
        return;
    }
    // The layout by reference needs an explicit range, so an advance type switches it off. The
    // box's handler returns at once on false and does not set the type back.
    cbreferencia->setChecked(false);
    const QString texto = tipo == AdiantamentoCliente ? QStringLiteral("Conta de Adiantamento a Clientes")
                                                      : QStringLiteral("Conta de Adiantamento a Fornecedores");
    // The zero is for display: for the advance types condicaoConta filters on TIPO_CONTA and never
    // reads the two codes.
    conta.inicial->definir(QStringLiteral("0"), texto);
    conta.final->definir(QStringLiteral("0"), texto);
}

// The one place where the three boxes become a layout case. Deciding it anywhere else could pair a
// query with a layout that expects other columns.
LayoutExtrato Tfrmrel_mapa_extrato_bancario::layoutAtual() const
{
    return EscolherLayoutExtrato(cbreferencia->isChecked(), cbresumido->isChecked(),
                                 cblistar_cheque_cliente->isChecked());
}

// Detalhado leaves the switch and takes the final return, so that a layout is returned on every
// path.
LayoutRelatorio* Tfrmrel_mapa_extrato_bancario::escolherLayout()
{
    switch (layoutAtual()) {
    case LayoutExtrato::Referencia:
        return layoutRelatorio(QStringLiteral("qr_fornecedor"));
    case LayoutExtrato::Resumido:
        return layoutRelatorio(QStringLiteral("qr_resumido"));
    case LayoutExtrato::DetalhadoCheques:
        return layoutRelatorio(QStringLiteral("qr_detalhado_cheques"));
    case LayoutExtrato::Detalhado:
        break;
    }
    return layoutRelatorio(QStringLiteral("qr_detalhado"));
}

// Only the summed layout is titled as such; the one by reference shares the detailed title with
// the other two.
QString Tfrmrel_mapa_extrato_bancario::montarTitulo()
{
    return (layoutAtual() == LayoutExtrato::Resumido ? QStringLiteral("Mapa do Extrato Bancário / Caixa ( Resumido ) de ")
                                                     : QStringLiteral("Mapa do Extrato Bancário / Caixa ( Detalhado ) de ")) +
           periodo.inicial->texto() + QStringLiteral(" até ") + periodo.final->texto();
}

// Adds the account filter and its parameters to a query under construction. The advance types
// ignore coluna and test C.TIPO_CONTA, so a query passed here must have CONTA joined under the
// alias C. The callers in this class all pass false for primeira, because their company condition
// has already opened the WHERE.
void Tfrmrel_mapa_extrato_bancario::condicaoConta(SqlRelatorio& sql, const QString& coluna, bool primeira) const
{
    const QString e = primeira ? QStringLiteral("WHERE ") : QStringLiteral("AND ");
    switch (rgtipo_conta.indice()) {
    case AdiantamentoCliente:
    case AdiantamentoFornecedor:
        sql << e + QStringLiteral("C.TIPO_CONTA = :TIPO_CONTA");
        sql.parametro(QStringLiteral("TIPO_CONTA"), rgtipo_conta.indice() == AdiantamentoCliente
                                                        ? QStringLiteral("Adiantamento Cliente")
                                                        : QStringLiteral("Adiantamento Fornecedor"));
        return;
    default:
        // Both ends are included: a range of 3 to 7 lists accounts 3 and 7 too. The same code at
        // both ends gives a single account.
        sql << e + coluna + QStringLiteral(" BETWEEN :CONTA_INICIAL AND :CONTA_FINAL");
        sql.parametro(QStringLiteral("CONTA_INICIAL"), conta.inicial->valor());
        sql.parametro(QStringLiteral("CONTA_FINAL"), conta.final->valor());
    }
}

// Writes the main query for the current layout. Each variant must return the I_ and C_ columns
// that montarLayout and carregarDados read by name, and must sort its rows so that the report's
// groups stay together.
void Tfrmrel_mapa_extrato_bancario::montarConsulta(SqlRelatorio& sql)
{
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    // Whole days, whatever time a posting carries.
    sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
    // The upper bound is the start of the day after the last one and is itself excluded. For 1 to
    // 31 March the limit is 1 April at 00:00, so a posting of 31 March at 18:30 is counted.
    sql.parametro(QStringLiteral("DATA_SEGUINTE"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
    const QString periodoLancamento = QStringLiteral("I.DATA >= :DATA_INICIAL AND I.DATA < :DATA_SEGUINTE");
    // The period is part of the join and not of the WHERE, so an account with no posting in the
    // period still gives one row, with null posting columns. In the WHERE it would drop that
    // account.
    const QString contaComLancamentos =
        QStringLiteral("LEFT OUTER JOIN IT_CONTA I ON (I.EMPRESA = C.EMPRESA AND I.CONTA = C.CADASTRO AND ") +
        periodoLancamento + QLatin1Char(')');
    // Starts from the postings instead, so accounts without movement cannot appear. A posting
    // whose account is not found stays, with a null description, unless the filter is on the
    // account type.
    const QString lancamentosComConta =
        QStringLiteral("LEFT OUTER JOIN CONTA C ON (C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CONTA)");
    // Tells a real posting from the null row of the outer join. It is added just to the two
    // queries that start from CONTA; the other two list moved accounts by construction.
    const QString semMovimento = QStringLiteral("AND I.NUMERO IS NOT NULL");
    const bool naoListarSemMovimento = cbnao_listar_contas_sem_movimentacao->isChecked();
    switch (layoutAtual()) {
    case LayoutExtrato::Referencia:
        // Every posting is a line, so the running balance adds each one.
        sql << QStringLiteral("SELECT TRIM(I.REFERENCIA) I_REFERENCIA, I.DATA I_DATA, C.CADASTRO I_CONTA, C.DESCRICAO "
                              "C_DESCRICAO,")
            << QStringLiteral("I.HISTORICO I_HISTORICO, I.DEBITO I_DEBITO, I.CREDITO I_CREDITO, I.NUMERO I_NUMERO")
            << QStringLiteral("FROM CONTA C") << contaComLancamentos << QStringLiteral("WHERE C.EMPRESA = :EMPRESA");
        if (naoListarSemMovimento)
            sql << semMovimento;
        condicaoConta(sql, QStringLiteral("C.CADASTRO"), false);
        // The reference comes first because carregarDados restarts its balance whenever the
        // reference changes, so rows of one reference must be adjacent. The remaining columns fix
        // the order in which the balance accumulates, down to the posting number.
        sql << QStringLiteral("ORDER BY I.REFERENCIA, I.DATA, C.DESCRICAO, C.CADASTRO, I.HISTORICO, I.DEBITO, I.CREDITO, "
                              "I.NUMERO");
        return;
    case LayoutExtrato::Resumido:
        // Reversals enter the day's sums: the day's balance includes them.
        sql << QStringLiteral("SELECT I.CONTA I_CONTA, C.DESCRICAO C_DESCRICAO, I.DATA I_DATA, SUM(I.DEBITO) I_DEBITO, "
                              "SUM(I.CREDITO) I_CREDITO")
            << QStringLiteral("FROM IT_CONTA I") << lancamentosComConta << QStringLiteral("WHERE I.EMPRESA = :EMPRESA")
            << QStringLiteral("AND ") + periodoLancamento;
        condicaoConta(sql, QStringLiteral("I.CONTA"), false);
        // One row per account and I.DATA value. A balance cannot be summed, so it is not selected
        // here: the column takes it from saldosDia, filled by carregarDados.
        sql << QStringLiteral("GROUP BY I.CONTA, C.DESCRICAO, I.DATA") << QStringLiteral("ORDER BY C.DESCRICAO, I.CONTA, I.DATA");
        return;
    case LayoutExtrato::DetalhadoCheques:
        sql << QStringLiteral("SELECT I.CONTA I_CONTA, C.DESCRICAO C_DESCRICAO, C.SALDO C_SALDO, I.NUMERO I_NUMERO, "
                              "I.DATA I_DATA,")
            << QStringLiteral("I.HISTORICO I_HISTORICO, I.REFERENCIA I_REFERENCIA, I.DEBITO I_DEBITO, I.CREDITO I_CREDITO, "
                              "I.SALDO I_SALDO")
            << QStringLiteral("FROM IT_CONTA I") << lancamentosComConta << QStringLiteral("WHERE I.EMPRESA = :EMPRESA")
            << QStringLiteral("AND ") + periodoLancamento;
        condicaoConta(sql, QStringLiteral("I.CONTA"), false);
        // The description sorts accounts by name, and the account code after it keeps two accounts
        // with equal names apart. The posting number puts the postings of a date in order, so the
        // last row carries the closing balance.
        sql << QStringLiteral("ORDER BY C.DESCRICAO, I.CONTA, I.DATA, I.NUMERO");
        return;
    case LayoutExtrato::Detalhado:
        break;
    }
    // The same columns as the cheque variant, but starting from CONTA. I_CONTA is therefore
    // C.CADASTRO: I.CONTA would be null for an account without postings, and the account group
    // would lose its key.
    sql << QStringLiteral("SELECT C.CADASTRO I_CONTA, C.DESCRICAO C_DESCRICAO, C.SALDO C_SALDO, I.NUMERO I_NUMERO, "
                          "I.DATA I_DATA,")
        << QStringLiteral("I.HISTORICO I_HISTORICO, I.REFERENCIA I_REFERENCIA, I.DEBITO I_DEBITO, I.CREDITO I_CREDITO, "
                          "I.SALDO I_SALDO")
        << QStringLiteral("FROM CONTA C") << contaComLancamentos << QStringLiteral("WHERE C.EMPRESA = :EMPRESA");
    if (naoListarSemMovimento)
        sql << semMovimento;
    condicaoConta(sql, QStringLiteral("C.CADASTRO"), false);
    sql << QStringLiteral("ORDER BY C.DESCRICAO, C.CADASTRO, I.DATA, I.NUMERO");
}

// Prepares what the main query cannot give: earlier balances, closing balances per day, running
// balances per reference and the cheque summary. It needs query1 already open, and returns false
// when it has no rows, before any further query is run.
bool Tfrmrel_mapa_extrato_bancario::carregarDados()
{
    // The members outlive a run, so results of the previous one are cleared first. The totals and
    // cheque ages are added to below and would otherwise grow with each run.
    saldosAnteriores.clear();
    saldosDia.clear();
    saldosReferencia.clear();
    contasResumo.clear();
    totalDinheiro = totalCheque = 0;
    idadeCheques.fill(0);
    if (query1->isEmpty())
        return false;
    const LayoutExtrato caso = layoutAtual();
    // Text and parameters have to be in the query before it is opened.
    const auto abrir = [this](db::Query& q, const SqlRelatorio& sql) {
        sql.aplicar(q);
        q.open();
    };

    if (caso == LayoutExtrato::Referencia) {
        // The running balance of each reference, posting by posting.
        QString referencia;
        double saldo = 0;
        bool primeira = true;
        for (query1->first(); !query1->eof(); query1->next()) {
            const QString r = query1->field(QStringLiteral("I_REFERENCIA")).asString();
            // Each reference starts from zero. Credits of 100 and then a debit of 30 store 100 and
            // 70; the next reference does not carry the 70 on.
            if (primeira || r != referencia)
                saldo = 0;
            primeira = false;
            referencia = r;
            saldo += ValorCampoCentavos(query1->field(QStringLiteral("I_CREDITO"))) -
                     ValorCampoCentavos(query1->field(QStringLiteral("I_DEBITO")));
            const db::Field numero = query1->field(QStringLiteral("I_NUMERO"));
            // Stored under account and posting number, so that the layout can find the balance
            // from the row it prints. A null number is an account without postings, which has
            // nothing to store.
            if (!numero.isNull())
                saldosReferencia[{query1->field(QStringLiteral("I_CONTA")).asInt(), numero.asInt()}] = saldo;
        }
        // The loop left the cursor past the last row; it goes back to the start for the report.
        // This layout uses none of the data below, so it ends here.
        query1->first();
        return true;
    }

    // The balance before the period of every account: its last posting
    // before the first day.
    {
        db::Query q(*trgeral);
        SqlRelatorio sql;
        // Both subqueries have the same filter and order, so date and balance come from the same
        // posting: the latest before the period, with the highest number when dates tie. Accounts
        // outside the filter are read as well, which is harmless since the header looks them up by
        // code.
        sql << QStringLiteral("SELECT C.CADASTRO,")
            << QStringLiteral("(SELECT FIRST 1 I.DATA FROM IT_CONTA I WHERE I.EMPRESA = C.EMPRESA AND I.CONTA = C.CADASTRO")
            << QStringLiteral(" AND I.DATA < :DATA_INICIAL ORDER BY I.EMPRESA DESC, I.CONTA DESC, I.DATA DESC, I.NUMERO "
                              "DESC) DATA_ANTERIOR,")
            << QStringLiteral("(SELECT FIRST 1 I.SALDO FROM IT_CONTA I WHERE I.EMPRESA = C.EMPRESA AND I.CONTA = C.CADASTRO")
            << QStringLiteral(" AND I.DATA < :DATA_INICIAL ORDER BY I.EMPRESA DESC, I.CONTA DESC, I.DATA DESC, I.NUMERO "
                              "DESC) SALDO_ANTERIOR")
            << QStringLiteral("FROM CONTA C WHERE C.EMPRESA = :EMPRESA");
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
        abrir(q, sql);
        for (q.first(); !q.eof(); q.next()) {
            const db::Field data = q.field(QStringLiteral("DATA_ANTERIOR"));
            // No posting before the period: the account gets no entry, and the group header then
            // shows a zero balance without a date.
            if (data.isNull())
                continue;
            saldosAnteriores[q.field(QStringLiteral("CADASTRO")).asInt()] = {
                data.asDateTime().date(), ValorCampoCentavos(q.field(QStringLiteral("SALDO_ANTERIOR")))};
        }
    }

    if (caso == LayoutExtrato::Resumido) {
        // The balance after each day's last posting.
        db::Query q(*trgeral);
        SqlRelatorio sql;
        // CONTA is joined although no column of it is selected, because condicaoConta may filter
        // on C.TIPO_CONTA.
        sql << QStringLiteral("SELECT I.CONTA, I.DATA, I.SALDO FROM IT_CONTA I")
            << QStringLiteral("LEFT OUTER JOIN CONTA C ON (C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CONTA)")
            << QStringLiteral("WHERE I.EMPRESA = :EMPRESA AND I.DATA >= :DATA_INICIAL AND I.DATA < :DATA_SEGUINTE");
        condicaoConta(sql, QStringLiteral("I.CONTA"), false);
        sql << QStringLiteral("ORDER BY I.CONTA, I.DATA, I.NUMERO");
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        sql.parametro(QStringLiteral("DATA_INICIAL"), QDateTime(periodo.inicial->dataValida(), QTime(0, 0)));
        sql.parametro(QStringLiteral("DATA_SEGUINTE"), QDateTime(periodo.final->dataValida().addDays(1), QTime(0, 0)));
        abrir(q, sql);
        // Rows arrive in posting order and each overwrites the entry of its account and day, so
        // the last one stays. Balances of 50, 80 and 65 on one day leave 65. Without the ORDER BY
        // any of them could remain.
        for (q.first(); !q.eof(); q.next())
            saldosDia[{q.field(QStringLiteral("CONTA")).asInt(), q.field(QStringLiteral("DATA")).asDateTime().date()}] =
                ValorCampoCentavos(q.field(QStringLiteral("SALDO")));
    }

    // The summed layout reads this data only when its cheque block will print; the printWhen
    // condition in montarLayout tests the same box.
    if (caso == LayoutExtrato::DetalhadoCheques ||
        (caso == LayoutExtrato::Resumido && cblistar_cheque_cliente->isChecked())) {
        // The pending cheques held in each account.
        std::map<int, double> chequesConta;
        {
            db::Query q(*trgeral);
            SqlRelatorio sql;
            // Grouped for the whole company in one query; the accounts covered by the filter pick
            // their sum out of the map below.
            sql << QStringLiteral("SELECT CONTA_CORRENTE, SUM(VALOR) TOTAL FROM CHEQUE_RECEBIDO")
                << QStringLiteral("WHERE EMPRESA = :EMPRESA AND STATUS = :STATUS GROUP BY CONTA_CORRENTE");
            sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
            sql.parametro(QStringLiteral("STATUS"), QStringLiteral("Pendente"));
            abrir(q, sql);
            for (q.first(); !q.eof(); q.next())
                chequesConta[q.field(QStringLiteral("CONTA_CORRENTE")).asInt()] =
                    ValorCampoCentavos(q.field(QStringLiteral("TOTAL")));
        }
        // The accounts the statement covers, their balance split into cash and cheques.
        {
            db::Query q(*trgeral);
            SqlRelatorio sql;
            // Reads the accounts directly, so those without postings in the period are included.
            // C.SALDO is the balance stored in the account and does not depend on the chosen
            // period.
            sql << QStringLiteral("SELECT C.CADASTRO, C.DESCRICAO, C.SALDO FROM CONTA C WHERE C.EMPRESA = :EMPRESA");
            condicaoConta(sql, QStringLiteral("C.CADASTRO"), false);
            sql << QStringLiteral("ORDER BY C.CADASTRO");
            sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
            abrir(q, sql);
            for (q.first(); !q.eof(); q.next()) {
                ContaResumo c;
                c.conta = q.field(QStringLiteral("CADASTRO")).asInt();
                c.descricao = q.field(QStringLiteral("DESCRICAO")).asString();
                c.total = ValorCampoCentavos(q.field(QStringLiteral("SALDO")));
                const auto it = chequesConta.find(c.conta);
                // An account without pending cheques has no row in the grouped query and counts as
                // zero.
                c.cheque = it == chequesConta.end() ? 0 : it->second;
                // Cash is what remains of the balance: 1000 with 300 in cheques gives 700. When
                // the cheques exceed the balance, the cash is negative: 200 with 300 gives -100.
                c.dinheiro = c.total - c.cheque;
                totalDinheiro += c.dinheiro;
                totalCheque += c.cheque;
                contasResumo.push_back(c);
            }
        }
        // Every pending cheque of the company by its good-for date, against the station's day.
        {
            db::Query q(*trgeral);
            SqlRelatorio sql;
            // There is no account filter here, so the age bands can add up to a different amount
            // than totalCheque. Cheques without a due date cannot be placed in a band and are left
            // out, though they do count in the sums per account.
            sql << QStringLiteral("SELECT CAST(VENCIMENTO AS DATE) DIA, SUM(VALOR) TOTAL FROM CHEQUE_RECEBIDO")
                << QStringLiteral("WHERE EMPRESA = :EMPRESA AND STATUS = :STATUS AND VENCIMENTO IS NOT NULL")
                << QStringLiteral("GROUP BY CAST(VENCIMENTO AS DATE)");
            sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
            sql.parametro(QStringLiteral("STATUS"), QStringLiteral("Pendente"));
            abrir(q, sql);
            // Read once, so that all the cheques are aged against the same day.
            const QDate hoje = HojeEstacao();
            for (q.first(); !q.eof(); q.next())
                idadeCheques[FaixaIdadeCheque(q.field(QStringLiteral("DIA")).asDate(), hoje)] +=
                    ValorCampoCentavos(q.field(QStringLiteral("TOTAL")));
        }
    }
    query1->first();
    return true;
}

// Runs once per case from the constructor, before any data exists. Whatever depends on a run is
// therefore a function that captures this and reads the members at printing, after carregarDados
// has filled them.
void Tfrmrel_mapa_extrato_bancario::montarLayout(LayoutRelatorio& lr, LayoutExtrato caso)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const QString d = Mascara;
    std::vector<ColunaTitulo> colunas;
    // The amount columns keep the same places in all layouts: debit from 460 to 540, credit from
    // 545 to 625, balance from 630 to 716. The footer by reference repeats the last pair to stand
    // under its column.
    const ColunaTitulo debito{QStringLiteral("Débito"), CampoTitulo(QStringLiteral("I_DEBITO")), d, 460, 80, true};
    const ColunaTitulo credito{QStringLiteral("Crédito"), CampoTitulo(QStringLiteral("I_CREDITO")), d, 545, 80, true};
    const report::ValueFunction saldoLancamento = CampoTitulo(QStringLiteral("I_SALDO"));
    switch (caso) {
    case LayoutExtrato::Referencia:
        colunas = {{QStringLiteral("Histórico"), CampoTitulo(QStringLiteral("I_HISTORICO")), {}, 0, 230},
                   {QStringLiteral("Conta"), CampoTitulo(QStringLiteral("C_DESCRICAO")), {}, 234, 150},
                   {QStringLiteral("Data"), CampoData(QStringLiteral("I_DATA")), {}, 390, 60},
                   debito,
                   credito,
                   {QStringLiteral("Saldo"),
                    [this](const report::Context& c) -> QVariant {
                        // A row without a posting number is an account without movement, and its
                        // balance stays blank.
                        if (c.value(QStringLiteral("I_NUMERO")).isNull())
                            return {};
                        const auto it = saldosReferencia.find(
                            {c.value(QStringLiteral("I_CONTA")).toInt(), c.value(QStringLiteral("I_NUMERO")).toInt()});
                        return it == saldosReferencia.end() ? QVariant() : QVariant(it->second);
                    },
                    d, 630, 86, true}};
        break;
    case LayoutExtrato::Resumido:
        colunas = {{QStringLiteral("Data"), CampoData(QStringLiteral("I_DATA")), {}, 0, 70},
                   debito,
                   credito,
                   {QStringLiteral("Saldo"),
                    [this](const report::Context& c) -> QVariant {
                        // The key must match the one built in carregarDados, account code and
                        // plain date, or the balance prints blank.
                        const auto it = saldosDia.find({c.value(QStringLiteral("I_CONTA")).toInt(),
                                                        DataTitulo(c, QStringLiteral("I_DATA"))});
                        return it == saldosDia.end() ? QVariant() : QVariant(it->second);
                    },
                    d, 630, 86, true}};
        break;
    // Both detailed layouts share these columns and print the balance stored with each posting;
    // they differ in the query and in the closing block.
    default:
        colunas = {{QStringLiteral("Histórico"), CampoTitulo(QStringLiteral("I_HISTORICO")), {}, 0, 280},
                   {QStringLiteral("Referência"), CampoTitulo(QStringLiteral("I_REFERENCIA")), {}, 284, 170},
                   debito,
                   credito,
                   {QStringLiteral("Saldo"), saldoLancamento, d, 630, 86, true}};
    }
    const ColunasTitulos cols(l, false, colunas);
    cols.cabecalho(l.columnHeader);
    cols.detalhe(l.detail);
    const double linha = cols.linha();
    if (caso == LayoutExtrato::Referencia) {
        report::Group& g = l.addGroup(QStringLiteral("referencia"), QStringList{QStringLiteral("I_REFERENCIA")});
        cols.texto(g.header, px(2), [](const report::Context& c) { return c.text(QStringLiteral("I_REFERENCIA")); })
            .setBold();
        g.footer.height = linha + px(4);
        g.footer.addLine(0);
        g.footer.addLabel(QRectF(px(460), px(2), px(165), linha), QStringLiteral("Saldo ==>"), Qt::AlignRight).setBold();
        // Takes the balance of the row at hand, which is the reference's closing balance when that
        // row is its last. With no stored balance it shows zero, where the column above stays
        // blank.
        g.footer
            .addComputed(QRectF(px(630), px(2), px(86), linha),
                         [this](const report::Context& c) -> QVariant {
                             const auto it = saldosReferencia.find({c.value(QStringLiteral("I_CONTA")).toInt(),
                                                                    c.value(QStringLiteral("I_NUMERO")).toInt()});
                             return it == saldosReferencia.end() ? 0.0 : it->second;
                         },
                         d, Qt::AlignRight)
            .setBold();
    } else {
        // Grouped by code and not by description, so two accounts with equal names get separate
        // headers.
        report::Group& g = l.addGroup(QStringLiteral("conta"), QStringList{QStringLiteral("I_CONTA")});
        g.header.height = linha + px(4);
        g.header.addComputed(QRectF(0, px(2), px(380), linha), [](const report::Context& c) {
                return c.text(QStringLiteral("I_CONTA")) + QStringLiteral(" - ") + c.text(QStringLiteral("C_DESCRICAO"));
            })
            .setBold();
        g.header
            .addComputed(QRectF(px(384), px(2), l.width() - px(384), linha),
                         [this](const report::Context& c) {
                             // The date shown is that of the last earlier posting, not the eve of
                             // the period: for a period from 10 March and a last posting on 4
                             // March, the header says 04/03.
                             const auto it = saldosAnteriores.find(c.value(QStringLiteral("I_CONTA")).toInt());
                             const bool tem = it != saldosAnteriores.end();
                             return QStringLiteral("Saldo Anterior do Dia ") +
                                    (tem ? it->second.data.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                                    QStringLiteral(" ==> ") + valorTexto(tem ? it->second.saldo : 0);
                         },
                         QString(), Qt::AlignRight)
            .setBold();
        // The summed layout already has a line per day with its balance, so a footer per day would
        // repeat it.
        if (caso != LayoutExtrato::Resumido) {
            report::Group& dia = l.addGroup(QStringLiteral("dia"), QStringList{QStringLiteral("I_DATA")});
            dia.footer.height = linha + px(2);
            dia.footer
                .addComputed(QRectF(px(300), 0, l.width() - px(300), linha),
                             [](const report::Context& c) {
                                 const QDate data = DataTitulo(c, QStringLiteral("I_DATA"));
                                 // The balance of the row at hand, which closes the day because
                                 // the query sorts a day's postings by number. For an account
                                 // without movement both date and balance are null, and their
                                 // places in the text stay empty.
                                 const QVariant saldo = c.value(QStringLiteral("I_SALDO"));
                                 return QStringLiteral("Saldo do Dia ") +
                                        (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                                        QStringLiteral(" ==> ") +
                                        (saldo.isNull() ? QString() : valorTexto(saldo.toDouble()));
                             },
                             QString(), Qt::AlignRight)
                .setBold();
        }
    }
    if (caso == LayoutExtrato::Resumido || caso == LayoutExtrato::DetalhadoCheques) {
        montarResumo(l, l.summary);
        // The layout exists before the user ticks anything, so the box is tested at printing. With
        // it clear the whole band is left out, including the signature lines that montarResumo
        // places in it.
        if (caso == LayoutExtrato::Resumido)
            l.summary.printWhen = [this](const report::Context&) { return cblistar_cheque_cliente->isChecked(); };
    } else {
        // The closing block of the other layouts: two signature lines, each as wide as the caption
        // centred below it, with blank space above for signing.
        l.summary.height = px(50);
        l.summary.addLine(px(40), px(60), px(260));
        l.summary.addLabel(QRectF(px(60), px(42), px(200), linha), QStringLiteral("Financeiro"), Qt::AlignHCenter);
        l.summary.addLine(px(40), px(440), px(640));
        l.summary.addLabel(QRectF(px(440), px(42), px(200), linha), QStringLiteral("Diretor"), Qt::AlignHCenter);
    }
    MontarRodapePadrao(l);
}

// Builds the closing block with the accounts, the cheque ages and the signatures. The number of
// accounts is unknown while the layout is built, so each column is one computed text whose lines
// are put together at printing.
void Tfrmrel_mapa_extrato_bancario::montarResumo(report::Layout& l, report::Band& b)
{
    using report::px;
    (void)l;
    const double linha = px(13);
    double y = px(4);
    b.addLine(0);
    b.addLabel(QRectF(0, y, px(300), linha), QStringLiteral("Resumo da Movimentação Financeira do Dia")).setBold();
    b.addComputed(QRectF(px(304), y, px(80), linha),
                  [](const report::Context&) { return HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")); })
        .setBold();
    y += linha + px(2);
    b.addLabel(QRectF(px(330), y, px(120), linha), QStringLiteral("Total Dinheiro"), Qt::AlignRight).setBold();
    b.addLabel(QRectF(px(460), y, px(120), linha), QStringLiteral("Total Cheque"), Qt::AlignRight).setBold();
    b.addLabel(QRectF(px(590), y, px(120), linha), QStringLiteral("Total"), Qt::AlignRight).setBold();
    y += linha;
    // Every line below is one text per column, so that the lines of the
    // accounts, however many, push the ageing block and the signatures down
    // together: each column starts with as many empty lines as stand above it.
    const auto texto = [&b, y, linha](double x, double w, Qt::Alignment a,
                                      std::function<QStringList()> linhas) {
        // The line builder is copied into the function because it runs long after this method has
        // returned. The height y was copied when texto was defined, after its last change, so all
        // the columns start level.
        b.addComputed(QRectF(px(x), y, px(w), linha),
                      [linhas](const report::Context&) { return linhas().join(QLatin1Char('\n')); }, QString(), a)
            .setWordWrap();
    };
    const auto contas = [this](const std::function<QString(const ContaResumo&)>& f, const QString& total) {
        // One line per account and one for the total. The four columns use this same list, which
        // keeps their lines side by side.
        QStringList r;
        for (const ContaResumo& c : contasResumo)
            r << f(c);
        r << total;
        return r;
    };
    // The empty lines above the ageing block: the accounts, their total, a blank.
    const auto vazias = [this](int mais) { return QStringList(int(contasResumo.size()) + mais, QString()); };
    texto(0, 320, Qt::AlignLeft, [=, this] {
        return contas([](const ContaResumo& c) { return c.descricao; },
                      QStringLiteral("T.O.T.A.L.   D.A.S.   C.O.N.T.A.S. ==>"));
    });
    texto(330, 120, Qt::AlignRight, [=, this] {
        return contas([](const ContaResumo& c) { return valorTexto(c.dinheiro); }, valorTexto(totalDinheiro));
    });
    texto(460, 120, Qt::AlignRight, [=, this] {
        return contas([](const ContaResumo& c) { return valorTexto(c.cheque); }, valorTexto(totalCheque));
    });
    texto(590, 120, Qt::AlignRight, [=, this] {
        // Cash and cheques together equal the sum of the account balances, since each cash figure
        // was obtained by subtracting the cheques from the balance.
        return contas([](const ContaResumo& c) { return valorTexto(c.total); },
                      valorTexto(totalDinheiro + totalCheque));
    });
    // The label columns keep a reference to this list and read it at printing, so it has to
    // outlive this call.
    const auto& rotulos = RotulosFaixasIdadeCheque();
    // Left: overdue and up to 90 days; right: up to 180 days, beyond, and the
    // cheques of the accounts listed.
    texto(0, 250, Qt::AlignLeft, [=, &rotulos] {
        // With three accounts the columns above take four lines, their total included. Five empty
        // lines then leave one blank before the first age band, on line six.
        QStringList r = vazias(2);
        for (int i = 0; i < 5; ++i)
            r << rotulos.at(i);
        r << QString() << QString() << QStringLiteral("_______________________________");
        r << QStringLiteral("Financeiro");
        return r;
    });
    texto(250, 90, Qt::AlignRight, [=, this] {
        // The same empty lines and the same five bands as the label column, so each amount stands
        // beside its label. Changing the split at five means changing all four loops.
        QStringList r = vazias(2);
        for (int i = 0; i < 5; ++i)
            r << valorTexto(idadeCheques.at(i));
        return r;
    });
    texto(380, 240, Qt::AlignLeft, [=, &rotulos] {
        QStringList r = vazias(2);
        for (int i = 5; i < FaixasIdadeCheque; ++i)
            r << rotulos.at(i);
        // The signatures on the left and right stand level when the lines above them are equal in
        // number: the bands from five on, plus this total, must make five, which is the case with
        // nine bands.
        r << QStringLiteral("Total dos Cheques Pré ==>");
        r << QString() << QString() << QStringLiteral("_______________________________");
        r << QStringLiteral("Diretor");
        return r;
    });
    texto(620, 96, Qt::AlignRight, [=, this] {
        QStringList r = vazias(2);
        for (int i = 5; i < FaixasIdadeCheque; ++i)
            r << valorTexto(idadeCheques.at(i));
        // The pending cheques of the accounts listed, not the sum of the ageing.
        r << valorTexto(totalCheque);
        return r;
    });
    // Allows for a single line of the texts; how many more there are depends on the accounts and
    // is known only at printing.
    b.height = y + linha;
}
