/*
 * Computes an account's balance panel and due-date bands, keeps transfers, adjustments and
 * deposits in step with their current account postings, and holds rules for account registration
 * and boleto numbers. Transfers and deposits are written alike: check the request, then, inside a
 * repeatable step, read or lock the rows, change them and post through LancarContaCorrente. These
 * functions work in the caller's transaction and do not commit it, so a thrown ErroMovimentoConta
 * leaves the caller to undo the work. Deletes and balance changes repeat in their WHERE clause the
 * values they read, and exigirUmaLinha refuses the change if these no longer match. The boleto
 * sequence opens its own transactions.
 */
#include "treasury/movimentos_conta.h"

#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/cheques_comum.h"

#include <algorithm>
#include <cmath>

// what() carries the message as UTF-8. campo names the input the error belongs to, such as
// edtvalor, and is empty when no single input is to blame.
ErroMovimentoConta::ErroMovimentoConta(const QString& mensagem, const QString& campo)
    : std::runtime_error(mensagem.toStdString()), campo_(campo)
{
}

QString MensagemAlteradoPorOutroUsuario(const QString& documento)
{
    return QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. Verifique...\r") + documento;
}

ErroMovimentoConta AlteradoPorOutroUsuario(const QString& documento)
{
    return ErroMovimentoConta(MensagemAlteradoPorOutroUsuario(documento));
}

QString MensagemChequeDeAdiantamento(int adiantamento)
{
    return QStringLiteral("O Cheque selecionado foi lançado no Adiantamento Nº %1. Para excluir o mesmo é necessário "
                          "excluir o adiantamento.")
        .arg(adiantamento);
}

namespace {

// The posting takes its date as text in this format; an invalid date becomes an empty string.
QString dataLancamento(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Builds the error without throwing it, so that callers write the throw themselves and the end of
// the path stays visible there.
ErroMovimentoConta naoInformado(const QString& rotulo, const QString& campo)
{
    return ErroMovimentoConta(rotulo + QStringLiteral(" não informado. Preencha o campo para poder salvar o registro..."),
                              campo);
}

// The account row of the current company, locked until the caller's
// transaction ends; its description, none when the account does not exist.
std::optional<QString> travarContaMovimento(db::Transaction& tr, int conta)
{
    const auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
        [&](db::Query& c) {
            c.setInt("EMPRESA", EmpresaAtual);
            c.setInt("CADASTRO", conta);
        },
        QStringLiteral("Conta Corrente %1").arg(conta));
    if (q->isEmpty())
        return std::nullopt;
    return q->field("DESCRICAO").asString();
}

// Both accounts of a transfer, always the lower code first, so two transfers
// in opposite directions wait for each other instead of deadlocking.
std::pair<QString, QString> travarContasTransferencia(db::Transaction& tr, int origem, int destino)
{
    // With origin 7 and destination 3, account 3 is locked first, then 7; a holds the description
    // of 3 and b that of 7, and the return puts them back as origin (b) and destination (a). Equal
    // codes are locked once.
    const int primeira = std::min(origem, destino);
    const int segunda = std::max(origem, destino);
    const auto a = travarContaMovimento(tr, primeira);
    const auto b = primeira == segunda ? a : travarContaMovimento(tr, segunda);
    // The origin is tested first, so when neither account exists the error names the origin's
    // field.
    if (!(origem == primeira ? a : b))
        throw naoInformado(QStringLiteral("Conta Corrente Origem"), QStringLiteral("edtconta_origem"));
    if (!(destino == primeira ? a : b))
        throw naoInformado(QStringLiteral("Conta Corrente Destino"), QStringLiteral("edtconta_destino"));
    return {*(origem == primeira ? a : b), *(destino == primeira ? a : b)};
}

double somaPainel(db::Query& q, const char* campo)
{
    // SUM over no rows gives NULL, and so does the balance of an account that does not exist; both
    // count as 0.
    return q.field(campo).isNull() ? 0.0 : os::roundMoney(q.field(campo).asDouble());
}

QString documentoTransferencia(int numero) { return QStringLiteral("Transferência Nº %1").arg(numero); }
QString documentoDeposito(int numero) { return QStringLiteral("Depósito Nº %1").arg(numero); }

Transferencia transferenciaDaLinha(db::Query& q)
{
    Transferencia t;
    t.empresa = q.field("EMPRESA").asInt();
    t.numero = q.field("NUMERO").asInt();
    t.data = q.field("DATA").asDate();
    t.contaOrigem = q.field("CONTA_ORIGEM").asInt();
    t.contaDestino = q.field("CONTA_DESTINO").asInt();
    t.valor = q.field("VALOR").asDouble();
    t.observacao = q.field("OBSERVACAO").asString();
    t.descricaoOrigem = q.field("DESCRICAO_CONTA_ORIGEM").asString();
    t.descricaoDestino = q.field("DESCRICAO_CONTA_DESTINO").asString();
    return t;
}

// comDescricao is true only when the query joined the account: the locking query of travarDeposito
// has no such column, so deposits read through it carry no account description.
Deposito depositoDaLinha(db::Query& q, bool comDescricao = false)
{
    Deposito d;
    d.numero = q.field("NUMERO").asInt();
    d.conta = q.field("CONTA").asInt();
    d.data = q.field("DATA").asDate();
    d.valor = q.field("VALOR").asDouble();
    d.saldo = q.field("SALDO").asDouble();
    d.status = q.field("STATUS").asString();
    if (comDescricao)
        d.descricaoConta = q.field("DESCRICAO_CONTA_CORRENTE").asString();
    return d;
}

// The deposit row locked for a change; none when it no longer exists.
std::unique_ptr<db::Query> travarDeposito(db::Transaction& tr, int numero)
{
    // The row is read under its lock, so the balance and status tested by the callers are those
    // their guarded DELETE or UPDATE will meet.
    return repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT NUMERO, CONTA, DATA, VALOR, SALDO, STATUS FROM DEPOSITO "
                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
        [&](db::Query& c) {
            c.setInt("EMPRESA", EmpresaAtual);
            c.setInt("NUMERO", numero);
        },
        documentoDeposito(numero));
}

// A guarded change of one row: anything but one row means another station
// got there first.
void exigirUmaLinha(qint64 linhas, const QString& documento)
{
    if (linhas != 1)
        throw AlteradoPorOutroUsuario(documento);
}

// The reversal of a stored value not above 0 cannot be told from what the
// row holds: an earlier version may have posted it either way, or not at all.
bool estornoCalculavel(double valor) { return std::isfinite(valor) && os::roundMoney(valor) > 0; }

// `gravado`: "A Transferência Nº 12 foi gravada" and the like.
ErroEstornoIndeterminado estornoIndeterminado(const QString& gravado, double valor)
{
    return ErroEstornoIndeterminado(
        QStringLiteral("%1 com o Valor R$ %2: sem um valor maior que zero não é possível calcular o estorno dos seus "
                       "lançamentos. Nada foi excluído.")
            .arg(gravado, os::formatNumber(valor, 2)));
}

void conferirValorPositivo(double valor, const QString& rotulo, const QString& campo)
{
    // isfinite is tested apart because NaN compares false with 0 and would pass. Rounding comes
    // first, so an amount that vanishes when rounded, such as 0.001, is refused too.
    if (!std::isfinite(valor) || os::roundMoney(valor) <= 0)
        throw naoInformado(rotulo, campo);
}

} // namespace

// ---------------------------------------------------------------- panel

PainelConta CalcularPainelConta(db::Transaction& tr, int conta, DinheiroPainel dinheiro)
{
    tr.ensureActive();
    // RDB$DATABASE holds a single row, so the five independent subqueries come back as one row
    // even for an account without movements. Cheques and schedules count only while Pendente;
    // linked cheques count while their status is Depósito.
    db::Query q(tr, QStringLiteral(
        "SELECT "
        " (SELECT SALDO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA) SALDO_ATUAL, "
        " (SELECT SUM(VALOR) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND CONTA_CORRENTE = :CONTA "
        "   AND STATUS = 'Pendente') CHEQUES_PRE, "
        " (SELECT SUM(CH.VALOR) FROM DEPOSITO_CHEQUE_RECEBIDO D "
        "   JOIN IT_DEPOSITO_CHEQUE_RECEBIDO I ON I.EMPRESA = D.EMPRESA AND I.NUMERO = D.NUMERO "
        "   JOIN CHEQUE_RECEBIDO CH ON CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO "
        "   WHERE D.EMPRESA = :EMPRESA AND D.CONTA = :CONTA AND CH.STATUS = 'Depósito') VINCULADOS, "
        " (SELECT SUM(VALOR) FROM CHEQUE_EMITIDO WHERE EMPRESA = :EMPRESA AND CONTA = :CONTA "
        "   AND STATUS = 'Pendente') NAO_COMPENSADOS, "
        " (SELECT SUM(P.SALDO) FROM PAGAR P "
        "   JOIN PROGRAMACAO_PAGAMENTO_PAGAR PR ON PR.EMPRESA = P.EMPRESA "
        "    AND PR.NUMERO = P.NUMERO_PROGRAMACAO_PAGAMENTO "
        "   WHERE P.EMPRESA = :EMPRESA AND PR.CONTA = :CONTA AND PR.STATUS = 'Pendente') PROGRAMACAO "
        "FROM RDB$DATABASE"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    q.open();
    PainelConta p;
    p.saldoAtual = somaPainel(q, "SALDO_ATUAL");
    p.chequesPre = somaPainel(q, "CHEQUES_PRE");
    p.chequesVinculados = somaPainel(q, "VINCULADOS");
    p.chequesNaoCompensados = somaPainel(q, "NAO_COMPENSADOS");
    p.programacaoPagamentos = somaPainel(q, "PROGRAMACAO");
    // With a balance of 1000 and pre-dated cheques of 200, the cash total is 1000 in Saldo mode
    // and 800 otherwise.
    p.totalDinheiro =
        dinheiro == DinheiroPainel::Saldo ? p.saldoAtual : os::roundMoney(p.saldoAtual - p.chequesPre);
    // Issued cheques not yet cleared and scheduled payments are taken off what can be spent: 1000
    // - 300 - 150 gives 550. Linked cheques are reported in the panel but enter neither total.
    p.saldoDisponivel = os::roundMoney(p.saldoAtual - p.chequesNaoCompensados - p.programacaoPagamentos);
    return p;
}

// Shows what the panel would become without writing anything. With a balance of 1000 and a debit
// of 100, standard mode gives 900 and accounting mode 1100. The mode has to be the one
// LancarAcertoSaldo will read from the parameters, or the preview and the posting would move in
// opposite directions.
PreviaAcerto PreverAcertoSaldo(const PainelConta& painel, double debito, double credito, bool contabil)
{
    // Standard mode reads like a bank statement (a debit lowers the balance),
    // accounting mode like the asset account (a debit raises it).
    const double movimento = contabil ? debito - credito : credito - debito;
    PreviaAcerto r;
    r.saldoAtual = os::roundMoney(painel.saldoAtual + movimento);
    r.totalDinheiro = os::roundMoney(painel.saldoAtual - painel.chequesPre + movimento);
    r.saldoDisponivel = os::roundMoney(r.saldoAtual - painel.chequesNaoCompensados - painel.programacaoPagamentos);
    return r;
}

// ---------------------------------------------------------------- bands

namespace {
// Last day of each band, ascending. Position i stands for the enum value Faixa01a15 + i, and both
// functions below rely on that, so a limit added here needs its enum value in the same place.
constexpr std::array<int, 7> LimitesSuperioresFaixas = {15, 30, 60, 90, 120, 150, 180};
}

FaixaVencimento FaixaDoVencimento(const QDate& vencimento, const QDate& hoje)
{
    // Due today is not overdue: it gives 0 days and falls in the first band.
    if (vencimento < hoje)
        return FaixaVencidos;
    const qint64 dias = hoje.daysTo(vencimento);
    // The first limit not below the number of days wins: 30 days stops at index 1 (limit 30), 31
    // days goes on to index 2 (limit 60), and 181 passes every limit.
    for (std::size_t i = 0; i < LimitesSuperioresFaixas.size(); ++i)
        if (dias <= LimitesSuperioresFaixas[i])
            return static_cast<FaixaVencimento>(Faixa01a15 + static_cast<int>(i));
    return FaixaMais180;
}

// The inverse of FaixaDoVencimento, with both ends included. An invalid QDate marks an open end:
// overdue has no start and the band above 180 days has no end.
LimitesFaixa LimitesDaFaixa(FaixaVencimento faixa, const QDate& hoje)
{
    if (faixa == FaixaVencidos)
        return {QDate(), hoje.addDays(-1)};
    if (faixa == FaixaMais180)
        return {hoje.addDays(LimitesSuperioresFaixas.back() + 1), QDate()};
    const int i = faixa - Faixa01a15;
    // A band starts the day after the previous one ends: index 1 covers 16 to 30 days ahead. The
    // first starts at 0 so that today belongs to it, and the last, open band starts at 181.
    const int inicio = i == 0 ? 0 : LimitesSuperioresFaixas[i - 1] + 1;
    return {hoje.addDays(inicio), hoje.addDays(LimitesSuperioresFaixas[i])};
}

// ---------------------------------------------------------------- transfers

std::optional<Transferencia> LerTransferencia(db::Transaction& tr, int numero)
{
    // The accounts are left joins, so a transfer whose account row is gone is still found, just
    // without that description.
    return LerLinhaEmpresa(
        tr,
        QStringLiteral("SELECT T.EMPRESA, T.NUMERO, T.DATA, T.CONTA_ORIGEM, T.CONTA_DESTINO, T.VALOR, T.OBSERVACAO, "
                       " O.DESCRICAO DESCRICAO_CONTA_ORIGEM, D.DESCRICAO DESCRICAO_CONTA_DESTINO "
                       "FROM TRANSFERENCIA_ENTRE_CONTAS T "
                       "LEFT JOIN CONTA O ON O.EMPRESA = T.EMPRESA AND O.CADASTRO = T.CONTA_ORIGEM "
                       "LEFT JOIN CONTA D ON D.EMPRESA = T.EMPRESA AND D.CADASTRO = T.CONTA_DESTINO "
                       "WHERE T.EMPRESA = :EMPRESA AND T.NUMERO = :NUMERO"),
        numero, transferenciaDaLinha);
}

Transferencia GravarTransferencia(db::Transaction& tr, const Transferencia& pedido)
{
    // Missing codes and bad amounts are refused before a lock is taken; whether the accounts exist
    // is known only later, when travarContasTransferencia reads them.
    if (pedido.contaOrigem <= 0)
        throw naoInformado(QStringLiteral("Conta Corrente Origem"), QStringLiteral("edtconta_origem"));
    if (pedido.contaDestino <= 0)
        throw naoInformado(QStringLiteral("Conta Corrente Destino"), QStringLiteral("edtconta_destino"));
    conferirValorPositivo(pedido.valor, QStringLiteral("Valor da Transferência"), QStringLiteral("edtvalor"));
    if (!pedido.data.isValid())
        throw ErroMovimentoConta(QStringLiteral("Data não Informada ou Inválida. Verifique..."), QStringLiteral("edtdata"));
    tr.ensureActive();
    Transferencia t = pedido;
    t.empresa = EmpresaAtual;
    t.valor = os::roundMoney(pedido.valor);
    // The step may run again after a conflict, so whatever it needs is set anew inside it:
    // descriptions, number, row and both postings. Moving the number query out would repeat the
    // same taken number.
    repeticao::repetirNaTransacao(tr, QStringLiteral("TRANSFERENCIA_CONTAS"), QStringLiteral("Transferência entre contas"),
                                  [&] {
        const auto [origem, destino] = travarContasTransferencia(tr, t.contaOrigem, t.contaDestino);
        t.descricaoOrigem = origem;
        t.descricaoDestino = destino;
        // Numbers run over every company; the unique index turns a number
        // drawn by two stations at once into a repeat of this step.
        db::Query n(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM TRANSFERENCIA_ENTRE_CONTAS"));
        n.open();
        t.numero = n.field(0).asInt();
        db::Query ins(tr, QStringLiteral(
            "INSERT INTO TRANSFERENCIA_ENTRE_CONTAS (EMPRESA, NUMERO, DATA, CONTA_ORIGEM, CONTA_DESTINO, VALOR, "
            "OBSERVACAO) VALUES (:EMPRESA, :NUMERO, :DATA, :CONTA_ORIGEM, :CONTA_DESTINO, :VALOR, :OBSERVACAO)"));
        ins.setInt("EMPRESA", t.empresa);
        ins.setInt("NUMERO", t.numero);
        ins.setDateTime("DATA", QDateTime(t.data, QTime(0, 0)));
        ins.setInt("CONTA_ORIGEM", t.contaOrigem);
        ins.setInt("CONTA_DESTINO", t.contaDestino);
        ins.setDouble("VALOR", t.valor);
        // The row keeps the first 60 characters of the remark, while the postings below receive it
        // whole.
        ins.setString("OBSERVACAO", t.observacao.left(60));
        ins.execute();
        // The two postings mirror each other: the amount leaves the origin as despesa and enters
        // the destination as receita, each text naming the other account. Both share the step with
        // the insert, so row and balances change together.
        LancarContaCorrente(tr, t.contaOrigem, QStringLiteral("Transferência para a conta: ") + t.descricaoDestino,
                            t.observacao, QStringLiteral("despesa"), {}, dataLancamento(t.data), t.valor, 0);
        LancarContaCorrente(tr, t.contaDestino, QStringLiteral("Transferência da conta: ") + t.descricaoOrigem,
                            t.observacao, QStringLiteral("receita"), {}, dataLancamento(t.data), t.valor, 0);
    });
    return t;
}

Transferencia ExcluirTransferencia(db::Transaction& tr, int numero, EstornoExclusao estorno)
{
    tr.ensureActive();
    Transferencia t;
    repeticao::repetirNaTransacao(tr, QStringLiteral("EXCLUSAO_TRANSFERENCIA"), documentoTransferencia(numero), [&] {
        // Read again on each run of the step, so that a repeat works on the row as it is now.
        const auto lida = LerTransferencia(tr, numero);
        if (!lida)
            throw AlteradoPorOutroUsuario(documentoTransferencia(numero));
        t = *lida;
        const bool calculavel = estornoCalculavel(t.valor);
        // Without SemEstorno, a stored value that cannot be reversed stops the deletion before
        // anything changes. SemEstorno matters only for such values: a transfer above zero is
        // reversed with either option.
        if (!calculavel && estorno != EstornoExclusao::SemEstorno)
            throw estornoIndeterminado(QStringLiteral("A %1 foi gravada").arg(documentoTransferencia(numero)), t.valor);
        // The accounts are locked in the same order as when recording, lower code first. This also
        // throws when one of them no longer exists, before the row is deleted.
        const auto [origem, destino] = travarContasTransferencia(tr, t.contaOrigem, t.contaDestino);
        t.descricaoOrigem = origem;
        t.descricaoDestino = destino;
        // Accounts and amount are compared with what was read, so a transfer changed or deleted in
        // between matches no row, and exigirUmaLinha stops the step before the reversals are
        // posted.
        db::Query del(tr, QStringLiteral("DELETE FROM TRANSFERENCIA_ENTRE_CONTAS WHERE EMPRESA = :EMPRESA "
                                         "AND NUMERO = :NUMERO AND CONTA_ORIGEM = :CONTA_ORIGEM "
                                         "AND CONTA_DESTINO = :CONTA_DESTINO AND VALOR = :VALOR"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.setInt("CONTA_ORIGEM", t.contaOrigem);
        del.setInt("CONTA_DESTINO", t.contaDestino);
        del.setDouble("VALOR", t.valor);
        exigirUmaLinha(del.execute(), documentoTransferencia(numero));
        // The reversals undo what was stored: its date, amount and remark.
        const double valor = os::roundMoney(t.valor);
        if (calculavel) {
            LancarContaCorrente(tr, t.contaOrigem,
                                QStringLiteral("Estorno Transferência para a conta: ") + t.descricaoDestino,
                                t.observacao, QStringLiteral("estorno despesa"), {}, dataLancamento(t.data), valor, 0);
            LancarContaCorrente(tr, t.contaDestino, QStringLiteral("Estorno Transferência da conta: ") + t.descricaoOrigem,
                                t.observacao, QStringLiteral("estorno receita"), {}, dataLancamento(t.data), valor, 0);
        }
    });
    return t;
}

// Text for the log, with code and description of both accounts; the descriptions have to be filled
// in already, as the recording and deleting functions leave them.
QString ReferenciaLogTransferencia(const Transferencia& t)
{
    return QStringLiteral("Conta Origem: %1(%2)Conta Destino: %3(%4)")
        .arg(t.contaOrigem)
        .arg(t.descricaoOrigem)
        .arg(t.contaDestino)
        .arg(t.descricaoDestino);
}

// ---------------------------------------------------------------- adjustment

void ConferirAcertoSaldo(db::Transaction& tr, const AcertoSaldo& a)
{
    // Accounting mode does not ask for a date, because LancarAcertoSaldo then posts with an empty
    // one.
    const bool contabil = ParametroAtivo(parsis::Coluna::UTILIZA_FINANCEIRO_CONTABIL);
    if (!contabil && !a.data.isValid())
        throw ErroMovimentoConta(QStringLiteral("Data do Acerto não Informada ou Inválida. Verifique..."),
                                 QStringLiteral("edtdata_acerto"));
    if (a.motivo.trimmed().isEmpty())
        throw ErroMovimentoConta(
            QStringLiteral("Motivo do Acerto não informado. Preencha o campo para poder salvar o registro..."),
            QStringLiteral("edtmotivo"));
    // Amounts are judged after rounding, so one that rounds to zero counts as not given. Exactly
    // one side has to remain.
    const bool debito = os::roundMoney(a.debito) > 0;
    const bool credito = os::roundMoney(a.credito) > 0;
    if (!debito && !credito)
        throw ErroMovimentoConta(QStringLiteral("Valor do Débito / Crédito não Informado. Verifique..."),
                                 QStringLiteral("edtdebito"));
    if (debito && credito)
        throw ErroMovimentoConta(QStringLiteral("Impossível lançar o Valor do Débito e Crédito Juntos. Verifique..."),
                                 QStringLiteral("edtdebito"));
    // Catches what the tests above let through: a credit of 10 with a debit of -5 looks like a
    // plain credit there, since -5 is not above 0.
    if (!std::isfinite(a.debito) || !std::isfinite(a.credito) || a.debito < 0 || a.credito < 0)
        throw ErroMovimentoConta(QStringLiteral("Valor do Débito / Crédito não Informado. Verifique..."),
                                 QStringLiteral("edtdebito"));
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", a.conta);
    q.open();
    if (q.isEmpty())
        throw ErroMovimentoConta(QStringLiteral("Conta Bancária / Caixa não Informado ou Inválido. Verifique..."),
                                 QStringLiteral("edtcadastro"));
    // Refused with an error that names no field, since the cause is a company parameter and not
    // something typed.
    if (ParametroAtivo(parsis::Coluna::NAO_CONTROLA_CONTA_CORRENTE))
        throw ErroMovimentoConta(QStringLiteral("A Empresa não controla Conta Corrente. Nada foi lançado."));
}

void LancarAcertoSaldo(db::Transaction& tr, const AcertoSaldo& a)
{
    // The check runs again here even if the screen already ran it, so a posting cannot skip it,
    // and the code below can take for granted that exactly one side is filled.
    ConferirAcertoSaldo(tr, a);
    const bool contabil = ParametroAtivo(parsis::Coluna::UTILIZA_FINANCEIRO_CONTABIL);
    const bool debito = os::roundMoney(a.debito) > 0;
    // The amount typed as a debit always lands in DEBITO: a "despesa" in
    // standard mode, a "receita" in accounting mode, where sides are swapped.
    QString tipo;
    if (contabil)
        tipo = debito ? QStringLiteral("receita") : QStringLiteral("despesa");
    else
        tipo = debito ? QStringLiteral("despesa") : QStringLiteral("receita");
    // An empty date goes to the posting in accounting mode, even if the caller filled a.data.
    const QString data = contabil ? QString() : dataLancamento(a.data);
    LancarContaCorrente(tr, a.conta, QStringLiteral("Acerto do Saldo"), a.motivo, tipo, {}, data,
                        debito ? a.debito : a.credito, 0);
}

// ---------------------------------------------------------------- deposits

std::optional<Deposito> LerDeposito(db::Transaction& tr, int numero)
{
    // Reads without locking, so the result suits showing a deposit; code that changes one goes
    // through travarDeposito.
    return LerLinhaEmpresa<Deposito>(
        tr,
        QStringLiteral("SELECT D.NUMERO, D.CONTA, D.DATA, D.VALOR, D.SALDO, D.STATUS, "
                       " C.DESCRICAO DESCRICAO_CONTA_CORRENTE FROM DEPOSITO D "
                       "LEFT JOIN CONTA C ON C.EMPRESA = D.EMPRESA AND C.CADASTRO = D.CONTA "
                       "WHERE D.EMPRESA = :EMPRESA AND D.NUMERO = :NUMERO"),
        numero, [](db::Query& l) { return depositoDaLinha(l, true); });
}

Deposito InserirDeposito(db::Transaction& tr, const Deposito& pedido, int numeroDigitado)
{
    if (pedido.conta <= 0)
        throw naoInformado(QStringLiteral("Conta Corrente"), QStringLiteral("edtconta"));
    if (!pedido.data.isValid())
        throw ErroMovimentoConta(QStringLiteral("Data não Informada ou Inválida. Verifique..."), QStringLiteral("edtdata"));
    conferirValorPositivo(pedido.valor, QStringLiteral("Valor do Depósito"), QStringLiteral("edtvalor"));
    tr.ensureActive();
    Deposito d = pedido;
    d.valor = os::roundMoney(pedido.valor);
    // A new deposit is wholly unused: balance equal to value and status pending. ExcluirDeposito
    // and moverSaldoDeposito build on this, keeping the balance between 0 and the value. Whatever
    // balance and status the caller passed in are replaced.
    d.saldo = d.valor;
    d.status = StatusDepositoPendente;
    // Kept outside the step so that it survives a repeat. With 50 typed and already taken, the
    // first run tries 50 and the second asks for the next free number; with nothing typed, the
    // first run already asks for it. The caller has to use the number in the returned deposit, not
    // the typed one.
    int tentativa = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("INCLUSAO_DEPOSITO"), QStringLiteral("Depósito"), [&] {
        // Locks the account before the number is chosen and the row inserted, and supplies the
        // description returned with the deposit.
        const auto descricao = travarContaMovimento(tr, d.conta);
        if (!descricao)
            throw naoInformado(QStringLiteral("Conta Corrente"), QStringLiteral("edtconta"));
        d.descricaoConta = *descricao;
        // A typed number is tried once; taken meanwhile, the next free one serves.
        if (tentativa++ == 0 && numeroDigitado > 0) {
            d.numero = numeroDigitado;
        } else {
            d.numero = ProximoNumeroEmpresa(tr, QStringLiteral("DEPOSITO"));
        }
        db::Query ins(tr, QStringLiteral("INSERT INTO DEPOSITO (EMPRESA, NUMERO, CONTA, DATA, VALOR, SALDO, STATUS) "
                                         "VALUES (:EMPRESA, :NUMERO, :CONTA, :DATA, :VALOR, :SALDO, :STATUS)"));
        ins.setInt("EMPRESA", EmpresaAtual);
        ins.setInt("NUMERO", d.numero);
        ins.setInt("CONTA", d.conta);
        ins.setDateTime("DATA", QDateTime(d.data, QTime(0, 0)));
        ins.setDouble("VALOR", d.valor);
        ins.setDouble("SALDO", d.saldo);
        ins.setString("STATUS", d.status);
        ins.execute();
        LancarContaCorrente(tr, d.conta, QStringLiteral("Depósito em Conta Corrente: Nº %1").arg(d.numero), {},
                            QStringLiteral("receita"), {}, dataLancamento(d.data), d.valor, 0);
    });
    return d;
}

Deposito ExcluirDeposito(db::Transaction& tr, int numero, EstornoExclusao estorno)
{
    tr.ensureActive();
    Deposito d;
    repeticao::repetirNaTransacao(tr, QStringLiteral("EXCLUSAO_DEPOSITO"), documentoDeposito(numero), [&] {
        const auto linha = travarDeposito(tr, numero);
        // A deposit that is no longer there is treated as changed by another station.
        if (linha->isEmpty())
            throw AlteradoPorOutroUsuario(documentoDeposito(numero));
        d = depositoDaLinha(*linha);
        const bool calculavel = estornoCalculavel(d.valor);
        if (!calculavel && estorno != EstornoExclusao::SemEstorno)
            throw estornoIndeterminado(QStringLiteral("O %1 foi gravado").arg(documentoDeposito(numero)), d.valor);
        // Only an untouched deposit can be deleted: with a value of 500 and a balance of 300, 200
        // has already settled titles. Both sides are rounded so that a tiny difference in the
        // stored doubles does not look like use.
        if (d.status == StatusDepositoBaixado || os::roundMoney(d.saldo) < os::roundMoney(d.valor))
            throw ErroMovimentoConta(
                QStringLiteral("O Depósito já foi utilizado em baixas de títulos. Impossível excluir. Verifique..."));
        // Status and balance are matched against the values just read, so a deposit used in the
        // meantime is not deleted.
        db::Query del(tr, QStringLiteral("DELETE FROM DEPOSITO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                         "AND STATUS = :STATUS AND SALDO = :SALDO"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.setString("STATUS", d.status);
        del.setDouble("SALDO", d.saldo);
        exigirUmaLinha(del.execute(), documentoDeposito(numero));
        // Reached without a calculable value only under SemEstorno; the row is then gone and no
        // posting is made.
        if (calculavel)
            LancarContaCorrente(tr, d.conta, QStringLiteral("Estorno Depósito em Conta Corrente: Nº %1").arg(numero), {},
                                QStringLiteral("estorno receita"), {}, dataLancamento(d.data), os::roundMoney(d.valor),
                                0);
    });
    return d;
}

namespace {

// The deposit's balance moved by `variacao` (negative: used), under its lock.
void moverSaldoDeposito(db::Transaction& tr, int numero, double variacao, const QString& savepoint)
{
    repeticao::repetirNaTransacao(tr, savepoint, documentoDeposito(numero), [&] {
        const auto linha = travarDeposito(tr, numero);
        if (linha->isEmpty())
            throw AlteradoPorOutroUsuario(documentoDeposito(numero));
        const Deposito d = depositoDaLinha(*linha);
        // A settled deposit refuses further use but accepts a return, which reopens it.
        if (variacao < 0 && d.status == StatusDepositoBaixado)
            throw ErroMovimentoConta(
                QStringLiteral("O Depósito Nº %1 já foi baixado. Verifique...").arg(numero));
        const double saldo = os::roundMoney(d.saldo + variacao);
        // The check uses the rounded result, so using exactly what is left is allowed: 300 less
        // 300 gives 0. Using 301 is refused, with the current balance in the message.
        if (saldo < 0)
            throw ErroMovimentoConta(QStringLiteral("Valor do pagamento maior que o saldo do Depósito Nº %1 (R$ %2). "
                                                    "Verifique...")
                                         .arg(numero)
                                         .arg(os::formatNumber(d.saldo, 2)));
        // Returning more than was used would lift the balance above the value; with a value of 500
        // and a balance of 450, at most 50 can come back.
        if (saldo > os::roundMoney(d.valor))
            throw ErroMovimentoConta(QStringLiteral("O saldo do Depósito Nº %1 passaria do seu valor (R$ %2). "
                                                    "Verifique...")
                                         .arg(numero)
                                         .arg(os::formatNumber(d.valor, 2)));
        db::Query upd(tr, QStringLiteral("UPDATE DEPOSITO SET SALDO = :NOVO_SALDO, STATUS = :NOVO_STATUS "
                                         "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SALDO = :SALDO "
                                         "AND STATUS = :STATUS"));
        upd.setDouble("NOVO_SALDO", saldo);
        // The status follows the balance: 0 marks the deposit as settled and a positive balance as
        // pending. A return of 100 to a settled deposit thus makes it pending again.
        upd.setString("NOVO_STATUS", saldo <= 0 ? StatusDepositoBaixado : StatusDepositoPendente);
        upd.setInt("EMPRESA", EmpresaAtual);
        upd.setInt("NUMERO", numero);
        // The old balance and status are part of the condition; had they changed since the read,
        // no row would match and the change would be refused instead of overwriting the other one.
        upd.setDouble("SALDO", d.saldo);
        upd.setString("STATUS", d.status);
        exigirUmaLinha(upd.execute(), documentoDeposito(numero));
    });
}

} // namespace

void ConsumirDeposito(db::Transaction& tr, int numero, double valor)
{
    conferirValorPositivo(valor, QStringLiteral("Valor do Pagamento"), {});
    tr.ensureActive();
    // Use is passed as a negative change, so the caller gives a positive amount both here and in
    // DevolverDeposito. The account gets no posting in either case: its balance moved when the
    // deposit was entered.
    moverSaldoDeposito(tr, numero, -os::roundMoney(valor), QStringLiteral("CONSUMO_DEPOSITO"));
}

void DevolverDeposito(db::Transaction& tr, int numero, double valor)
{
    conferirValorPositivo(valor, QStringLiteral("Valor do Pagamento"), {});
    tr.ensureActive();
    moverSaldoDeposito(tr, numero, os::roundMoney(valor), QStringLiteral("DEVOLUCAO_DEPOSITO"));
}

QString ReferenciaLogDeposito(int numero)
{
    return QStringLiteral("Depósito em Conta Corrente:  ( %1 )").arg(numero);
}

// ---------------------------------------------------------------- register

OpcoesBanco OpcoesDoBanco(int banco)
{
    // Options depend on the bank code alone. Day interest is open to all banks; 104 adds the month
    // and two layouts, while 399 adds the month but leaves the layout list empty.
    OpcoesBanco o;
    o.periodosJuros << QStringLiteral("Dia");
    if (banco == 1 || banco == 85 || banco == 104 || banco == 399)
        o.periodosJuros << QStringLiteral("Mês");
    if (banco == 85)
        o.layouts = {QStringLiteral("VIACREDI"), QStringLiteral("CECRED"), QStringLiteral("CRED CREA")};
    else if (banco == 104)
        o.layouts = {QStringLiteral("SICOB"), QStringLiteral("SIGCB")};
    o.negativar = banco == 85;
    return o;
}

QList<CampoExigidoConta> CamposExigidosConta(const QString& tipoConta, bool pagamentoEletronico)
{
    QList<CampoExigidoConta> r;
    const bool adiantamento = tipoConta == QLatin1String("Adiantamento Cliente") ||
                              tipoConta == QLatin1String("Adiantamento Fornecedor");
    // Types are compared as exact text, so an empty or unknown type counts as a bank account and
    // requires branch, number and bank.
    const bool semBanco = adiantamento || tipoConta == QLatin1String("Caixa") || tipoConta == QLatin1String("Cofre");
    if (!semBanco) {
        r.append({QStringLiteral("AGENCIA"), QStringLiteral("Agência")});
        r.append({QStringLiteral("NUMERO_CONTA"), QStringLiteral("Nº Conta")});
        r.append({QStringLiteral("BANCO_BOLETO"), QStringLiteral("Banco")});
    } else {
        r.append({QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Conta Corrente")});
        // The two advance types need a person besides the description; Caixa and Cofre need the
        // description alone.
        if (adiantamento)
            r.append({QStringLiteral("PESSOA"), QStringLiteral("Cliente / Fornecedor")});
    }
    if (pagamentoEletronico)
        r.append({QStringLiteral("INTERMEDIADOR_PAGTO_ELETRONICO"),
                  QStringLiteral("Intermediador da Forma de Pagamento Eletrônica")});
    return r;
}

DocumentoBeneficiario ConferirCnpjCpfBoleto(const QString& digitado)
{
    // Punctuation is dropped before counting, so a number typed with or without dots and dashes is
    // treated alike.
    QString digitos;
    for (const QChar c : digitado)
        if (c.isDigit())
            digitos += c;
    // A blank field gives an empty result with no message: the number is optional as far as this
    // check goes.
    if (digitos.isEmpty())
        return {};
    if (digitos.size() == 11) {
        // A wrong check digit still returns the formatted number, together with the message and
        // the flag set to true.
        const bool valido = ValidarDigitoCpf(digitos);
        return {FormatarCpf(digitos), valido ? QString() : QStringLiteral("C.P.F.  inválido.  Verifique..."), !valido};
    }
    if (digitos.size() == 14) {
        const bool valido = ValidarDigitoCnpj(digitos);
        return {FormatarCnpj(digitos), valido ? QString() : QStringLiteral("C.N.P.J.  inválido.  Verifique..."),
                !valido};
    }
    // Neither 11 nor 14 digits: the text goes back as typed, since no format fits it, and the flag
    // keeps its default.
    return {digitado, QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique...")};
}

QString NomeSequenciaBoleto(int empresa, int conta)
{
    // Three digits is a minimum width: company 2 and account 15 give CONTA_002_015, while a code
    // of 1000 is written in full. Creating and drawing both take the name from here, so they
    // cannot drift apart.
    return QStringLiteral("CONTA_%1_%2").arg(empresa, 3, 10, QLatin1Char('0')).arg(conta, 3, 10, QLatin1Char('0'));
}

void CriarSequenciaBoleto(const db::Database& banco, int empresa, int conta)
{
    const QString nome = NomeSequenciaBoleto(empresa, conta);
    // The usual case once an account has issued a boleto: nothing is created, and the hook at the
    // end is not called.
    if (banco.generators().contains(nome))
        return;
    qint64 inicio = 0;
    {
        // A short transaction of its own, closed before the sequence is created in another one.
        db::Transaction tr(banco, db::readCommitted());
        db::Query q(tr, QStringLiteral("SELECT MAX(BOLETO_NUMERO) FROM RECEBER WHERE EMPRESA = :EMPRESA "
                                       "AND BOLETO_CONTA = :CONTA"));
        q.setInt("EMPRESA", empresa);
        q.setInt("CONTA", conta);
        q.open();
        // MAX gives NULL when the account has no boletos yet, and the start stays 0.
        if (!q.field(0).isNull())
            inicio = q.field(0).asInt();
        tr.commit();
    }
    // Accounts used to share one sequence per code across companies; its
    // numbers were issued too.
    const QString antiga = QStringLiteral("CONTA_%1").arg(conta, 3, 10, QLatin1Char('0'));
    // The higher of the two sources wins: with 120 as the highest number on file and the old
    // sequence at 135, the new one starts from 135, so numbers drawn but not found in RECEBER are
    // not issued again.
    if (banco.generators().contains(antiga))
        inicio = std::max(inicio, banco.generatorValue(antiga));
    try {
        db::Transaction tr(banco);
        // Created with its start in one statement: no station can draw from
        // it before it stands after the numbers on file. The name and the
        // start come from the program (codes and a number read from the
        // database), never from typed text.
        db::Query c(tr, QStringLiteral("CREATE SEQUENCE %1 START WITH %2")
                            .arg(db::Database::quoteIdentifier(nome))
                            .arg(inicio));
        // The statement has no parameters to bind; the name and start are already written into its
        // text.
        c.setParamCheck(false);
        c.execute();
        tr.commit();
    } catch (const db::Error&) {
        // Another station created it at the same moment, with its start.
        if (banco.generators().contains(nome))
            return;
        // If the sequence still does not exist, the failure had another cause, and the caller has
        // to see it.
        throw;
    }
    // Runs only when this call created the sequence, and only if the hook is set.
    if (AposCriarSequenciaBoleto)
        AposCriarSequenciaBoleto();
}

// Safe to call for an account without a sequence, which is created first. Firebird sequences stand
// outside transaction control, so a number drawn here stays used even if the caller later rolls
// back, leaving a gap rather than a duplicate.
qint64 ProximoNumeroBoleto(const db::Database& banco, int empresa, int conta)
{
    CriarSequenciaBoleto(banco, empresa, conta);
    return banco.nextValue(NomeSequenciaBoleto(empresa, conta));
}
