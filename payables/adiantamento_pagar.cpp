/*
 * Keeps advances to suppliers, made of an amount, received cheques and issued cheques, from the
 * open record to execution and deletion. An open advance can be changed and given cheques; the
 * execution posts the values on the accounts, hands over the received cheques and registers the
 * issued ones, and the deletions take those steps back. Changes to an existing advance first lock
 * its row through adiantamentoTravado. The code here works in the caller's transaction and does
 * not commit it, so after an ErroPagar thrown halfway the caller has to roll back to undo the
 * earlier steps.
 */
#include "payables/adiantamento_pagar.h"
#include "services/numeracao.h"

#include "treasury/baixa_pagar.h"
#include "payables/lista_pagar.h"
#include "treasury/regras_pagar.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_emitidos.h"
#include "treasury/cheques_recebidos.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/cheques_comum.h"

#include <QVariantMap>

namespace {

// Shared by the plain read and the locked read, so both fill the same fields and
// GravarAdiantamentoPagar can compare one with the other.
const QString SelectAdiantamentoPagar =
    QStringLiteral("SELECT * FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");

AdiantamentoPagar adiantamentoPagarDaLinha(db::Query& q)
{
    AdiantamentoPagar a;
    a.numero = q.field("NUMERO").asInt();
    a.data = q.field("DATA").asDate();
    a.fornecedor = q.field("FORNECEDOR").asInt();
    a.nomeFornecedor = q.field("NOME_FORNECEDOR").asString();
    a.contaAdiantamento = q.field("CONTA_ADIANTAMENTO").asInt();
    a.contaDeposito = q.field("CONTA_DEPOSITO").asInt();
    a.historico = q.field("HISTORICO").asString();
    a.valor = q.field("VALOR").asDouble();
    a.status = q.field("STATUS").asString();
    return a;
}

QString mensagemStatus(const QString& status)
{
    return QStringLiteral("Impossível alterar Adiantamentos com status %1. Verifique...").arg(status);
}

// The advance's row under this transaction's lock; none when it is gone.
std::optional<AdiantamentoPagar> adiantamentoTravado(db::Transaction& tr, int numero)
{
    // The lock lasts until the caller's transaction ends, so the status tested after it cannot be
    // changed by another user before the writes that depend on it.
    auto q = repeticao::abrirComTrava(
        tr, SelectAdiantamentoPagar,
        [&](db::Query& p) {
            p.setInt("EMPRESA", EmpresaAtual);
            p.setInt("NUMERO", numero);
        },
        QStringLiteral("Adiantamento Nº %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    return adiantamentoPagarDaLinha(*q);
}

// The gate for every step that needs an open advance: changing it, adding a cheque and executing
// it. It throws when the row is gone or has another status. The values returned are those of the
// locked row, not those of the caller's copy.
AdiantamentoPagar adiantamentoAberto(db::Transaction& tr, int numero)
{
    const auto lido = adiantamentoTravado(tr, numero);
    if (!lido)
        throw ErroPagar(QStringLiteral("Adiantamento Nº %1 inexistente. Verifique...").arg(numero));
    const AdiantamentoPagar a = *lido;
    if (a.status != AdiantamentoPagarAberto)
        throw ErroPagar(mensagemStatus(a.status));
    return a;
}

// Gives 1 for an advance with no lines and otherwise one more than the highest: with 1, 2 and 4
// stored, the next is 5. Call it with the advance's row locked, as both callers do, or two users
// could get the same number. The table name goes into the SQL text, so pass only a constant.
int proximoSeq(db::Transaction& tr, const QString& tabela, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM %1 WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO")
                        .arg(tabela));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return q.field(0).asInt();
}

// Stores the advance as open whatever a.status holds. The history goes to upper case and then to
// 100 characters, the name to 70, and the value is rounded.
void inserirAdiantamentoPagar(db::Transaction& tr, const AdiantamentoPagar& a)
{
    db::Query ins(tr, QStringLiteral("INSERT INTO ADIANTAMENTO_PAGAMENTO (EMPRESA, NUMERO, DATA, FORNECEDOR, "
                                     "NOME_FORNECEDOR, CONTA_ADIANTAMENTO, CONTA_DEPOSITO, HISTORICO, VALOR, STATUS) "
                                     "VALUES (:EMPRESA, :NUMERO, :DATA, :FORNECEDOR, :NOME_FORNECEDOR, "
                                     ":CONTA_ADIANTAMENTO, :CONTA_DEPOSITO, :HISTORICO, :VALOR, :STATUS)"));
    ins.setInt("EMPRESA", EmpresaAtual);
    ins.setInt("NUMERO", a.numero);
    ins.setDate("DATA", a.data);
    ins.setInt("FORNECEDOR", a.fornecedor);
    ins.setString("NOME_FORNECEDOR", a.nomeFornecedor.left(70));
    ins.setInt("CONTA_ADIANTAMENTO", a.contaAdiantamento);
    ins.setOptionalInt("CONTA_DEPOSITO", a.contaDeposito);
    ins.setString("HISTORICO", a.historico.toUpper().left(100));
    ins.setDouble("VALOR", os::roundMoney(a.valor));
    ins.setString("STATUS", AdiantamentoPagarAberto);
    ins.execute();
}

// prefixo: "Estorno " on the lines that give back.
void lancar(db::Transaction& tr, const AdiantamentoPagar& a, int conta, const QString& tipo, double valor,
            const QString& prefixo = QString())
{
    // Advance 12 with the history FRETE gives "Adiantamento: 12- FRETE", and a reversal gives
    // "Estorno Adiantamento: 12- FRETE". The reference is the supplier's name followed by the
    // code, as in "NOME ( 7 )".
    const QString historico =
        prefixo + QStringLiteral("Adiantamento: ") + QString::number(a.numero) + QStringLiteral("- ") + a.historico;
    const QString referencia = QStringLiteral("%1 ( %2 )").arg(a.nomeFornecedor).arg(a.fornecedor);
    try {
        // The entry carries the advance's date, also when it is a reversal made on a later day. A
        // refusal is turned into ErroPagar, so callers have one type of error to handle.
        LancarContaCorrente(tr, conta, historico, referencia, tipo, QStringLiteral(" "),
                            a.data.toString(QStringLiteral("dd/MM/yyyy")), os::roundMoney(valor), 0);
    } catch (const ErroLancamentoConta& e) {
        throw ErroPagar(e.mensagem());
    }
}

} // namespace

// Stops at the first problem and returns its text with the name of the field it concerns; an empty
// result means none was found. It reads no database, so an account of another supplier passes here
// and is refused at execution.
ConferenciaAdiantamentoPagar ConferirAdiantamentoPagar(const AdiantamentoPagar& a, bool depositoEmUso)
{
    const auto obrigatorio = [](const QString& rotulo, const char* campo) {
        return ConferenciaAdiantamentoPagar{MensagemCampoObrigatorio(rotulo), QString::fromLatin1(campo)};
    };
    if (a.fornecedor <= 0)
        return obrigatorio(QStringLiteral("Fornecedor"), "edtfornecedor");
    if (!a.data.isValid())
        return {QStringLiteral("Data do Adiantamento não Informada ou Inválida. Verifique..."), QStringLiteral("edtdata")};
    if (a.contaAdiantamento <= 0)
        return obrigatorio(QStringLiteral("Conta de Adiantamento"), "edtconta_adiantamento");
    // The deposit account is needed only when there is an amount to take from it and the screen
    // has that account in use. A value that rounds to zero asks for none.
    if (os::roundMoney(a.valor) > 0 && depositoEmUso && a.contaDeposito <= 0)
        return obrigatorio(QStringLiteral("Conta de Depósito"), "edtconta_deposito");
    if (a.historico.trimmed().isEmpty())
        return obrigatorio(QStringLiteral("Histórico do Adiantamento"), "edthistorico");
    // Zero is accepted because an advance may consist of cheques alone. ExecutarAdiantamentoPagar
    // refuses one that has neither a value nor cheques.
    if (os::roundMoney(a.valor) < 0)
        return {QStringLiteral("Valor do Adiantamento Inválido. Verifique..."), QStringLiteral("edtvalor")};
    return {};
}

bool ContaAdiantamentoDoFornecedor(db::Transaction& tr, int conta, int fornecedor)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT PESSOA, TIPO_CONTA FROM CONTA WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", conta);
    q.open();
    // An account that does not exist, or one with no person, belongs to no supplier. The null test
    // comes first so that an empty PESSOA is not compared as a number.
    return !q.isEmpty() && !q.field("PESSOA").isNull() && q.field("PESSOA").asInt() == fornecedor
           && q.field("TIPO_CONTA").asString() == TipoContaAdiantamentoFornecedor;
}

std::optional<AdiantamentoPagar> LerAdiantamentoPagar(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, SelectAdiantamentoPagar, numero, adiantamentoPagarDaLinha);
}

int ProximoNumeroAdiantamentoPagar(db::Transaction& tr)
{
    // Another user may take this number before the save; GravarAdiantamentoPagar then stores the
    // advance under the next free one.
    return ProximoNumeroEmpresa(tr, QStringLiteral("ADIANTAMENTO_PAGAMENTO"));
}

QList<ChequeRecebidoAdiantamentoPagar> ChequesRecebidosAdiantamentoPagar(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    // The left join keeps a line whose cheque is no longer registered, so it can still be listed
    // and deleted. The value comes from the cheque itself, because the line holds only its number.
    db::Query q(tr, QStringLiteral("SELECT I.SEQ, I.CHEQUE, C.VALOR FROM IT_ADIANT_PAG_CHEQUE_RECEB I "
                                   "LEFT JOIN CHEQUE_RECEBIDO C ON C.EMPRESA = I.EMPRESA AND C.NUMERO = I.CHEQUE "
                                   "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<ChequeRecebidoAdiantamentoPagar> r;
    for (q.first(); !q.eof(); q.next())
        r << ChequeRecebidoAdiantamentoPagar{q.field("SEQ").asInt(),
                                             q.field("CHEQUE").asInt(),
                                             q.field("VALOR").asDouble()};
    return r;
}

// The meaning of numeroCheque depends on the advance's status. While it is open this is the number
// of the leaf; the execution overwrites the column with the NUMERO of the CHEQUE_EMITIDO row it
// creates, and devolverChequeEmitido relies on that.
QList<ChequeEmitidoAdiantamentoPagar> ChequesEmitidosAdiantamentoPagar(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_ADIANT_PAG_CHEQUE_EMIT WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO ORDER BY SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<ChequeEmitidoAdiantamentoPagar> r;
    for (q.first(); !q.eof(); q.next()) {
        ChequeEmitidoAdiantamentoPagar c;
        c.seq = q.field("SEQ").asInt();
        c.conta = q.field("CONTA").asInt();
        c.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
        c.emissao = q.field("EMISSAO").asDate();
        c.vencimento = q.field("VENCIMENTO").asDate();
        c.valor = q.field("VALOR").asDouble();
        r << c;
    }
    return r;
}

QString MensagemAdiantamentoPagarAlterado(int numero)
{
    return MensagemAlteradoPorOutroUsuario(QStringLiteral("Adiantamento Nº %1").arg(numero));
}

// Inserts a new advance or changes an open one, and returns it with the number, history and status
// that were stored. The required fields are tested again here, so the save does not depend on the
// caller having used ConferirAdiantamentoPagar.
AdiantamentoPagar GravarAdiantamentoPagar(db::Transaction& tr, const AdiantamentoPagar& entrada, bool novo,
                                          const std::optional<AdiantamentoPagar>& carregado)
{
    tr.ensureActive();
    AdiantamentoPagar a = entrada;
    if (a.fornecedor <= 0)
        throw ErroPagar(MensagemCampoObrigatorio(QStringLiteral("Fornecedor")));
    if (!a.data.isValid())
        throw ErroPagar(QStringLiteral("Data do Adiantamento não Informada ou Inválida. Verifique..."));
    if (a.contaAdiantamento <= 0)
        throw ErroPagar(MensagemCampoObrigatorio(QStringLiteral("Conta de Adiantamento")));
    if (a.historico.trimmed().isEmpty())
        throw ErroPagar(MensagemCampoObrigatorio(QStringLiteral("Histórico do Adiantamento")));
    if (os::roundMoney(a.valor) < 0)
        throw ErroPagar(QStringLiteral("Valor do Adiantamento Inválido. Verifique..."));
    if (!novo) {
        // carregado is the advance as the caller read it. Comparing it with the locked row finds a
        // change saved by someone else since then, which this save would overwrite. Without
        // carregado that comparison is left out.
        const AdiantamentoPagar lido = adiantamentoAberto(tr, a.numero);
        if (carregado && lido != *carregado)
            throw ErroPagar(MensagemAdiantamentoPagarAlterado(a.numero));
        db::Query upd(tr, QStringLiteral("UPDATE ADIANTAMENTO_PAGAMENTO SET FORNECEDOR = :FORNECEDOR, "
                                         "NOME_FORNECEDOR = :NOME_FORNECEDOR, DATA = :DATA, HISTORICO = :HISTORICO "
                                         "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :ABERTO"));
        upd.setInt("EMPRESA", EmpresaAtual);
        upd.setInt("NUMERO", a.numero);
        upd.setInt("FORNECEDOR", a.fornecedor);
        upd.setString("NOME_FORNECEDOR", a.nomeFornecedor.left(70));
        upd.setDate("DATA", a.data);
        upd.setString("HISTORICO", a.historico.toUpper().left(100));
        upd.setString("ABERTO", AdiantamentoPagarAberto);
        upd.execute();
        // The accounts and the value stay as the first save stored them.
        a.contaAdiantamento = lido.contaAdiantamento;
        a.contaDeposito = lido.contaDeposito;
        a.valor = lido.valor;
        a.historico = a.historico.toUpper().left(100);
        a.status = AdiantamentoPagarAberto;
        return a;
    }
    // Under the number asked while it is free, else the next free one.
    a.numero = GravarComProximoNumeroDaEmpresa(tr, QStringLiteral("ADIANTAMENTO_PAGAMENTO"), EmpresaAtual,
                                               QStringLiteral("Adiantamento"), std::max(entrada.numero, 0),
                                               [&](int numero) {
                                                   // The row takes the number settled by the numbering
                                                   // helper, which may differ from the one the caller
                                                   // asked for.
                                                   a.numero = numero;
                                                   inserirAdiantamentoPagar(tr, a);
                                               });
    a.historico = a.historico.toUpper().left(100);
    a.status = AdiantamentoPagarAberto;
    return a;
}

// Only links the cheque to the advance and returns the SEQ of the line. The cheque stays pending
// and no account moves until the execution.
int IncluirChequeRecebidoAdiantamentoPagar(db::Transaction& tr, int numero, int cheque)
{
    tr.ensureActive();
    // Called for its lock and its refusal of an advance that is not open; the lock also protects
    // the SEQ worked out further down.
    adiantamentoAberto(tr, numero);
    // Locked, so that no other document takes it meanwhile.
    const auto c = TravarChequeRecebido(tr, cheque);
    if (!c)
        throw ErroPagar(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."));
    // The execution moves the cheque from pending to handed over, so one in another state could
    // not be executed.
    if (c->status != ChequePendente)
        throw ErroPagar(DescricaoSituacaoCheque(tr, cheque) + QStringLiteral(". Verifique..."));
    const QString retido = RecusaChequeRetido(tr, EmpresaAtual, cheque);
    if (!retido.isEmpty())
        throw ErroPagar(retido);
    const int seq = proximoSeq(tr, QStringLiteral("IT_ADIANT_PAG_CHEQUE_RECEB"), numero);
    db::Query ins(tr, QStringLiteral("INSERT INTO IT_ADIANT_PAG_CHEQUE_RECEB (EMPRESA, NUMERO, SEQ, CHEQUE) "
                                     "VALUES (:EMPRESA, :NUMERO, :SEQ, :CHEQUE)"));
    ins.setInt("EMPRESA", EmpresaAtual);
    ins.setInt("NUMERO", numero);
    ins.setInt("SEQ", seq);
    ins.setInt("CHEQUE", cheque);
    ins.execute();
    return seq;
}

// Only notes the cheque on the advance; its CHEQUE_EMITIDO row is created at the execution. The
// leaf is looked for both here and there, since another document may register it in between.
int IncluirChequeEmitidoAdiantamentoPagar(db::Transaction& tr, int numero, const ChequeEmitidoAdiantamentoPagar& c)
{
    tr.ensureActive();
    adiantamentoAberto(tr, numero);
    if (c.numeroCheque < 1)
        throw ErroPagar(QStringLiteral("Nº do Cheque não Informado. Verifique..."));
    if (!c.vencimento.isValid())
        throw ErroPagar(QStringLiteral("Vencimento do Cheque não Informado. Verifique..."));
    if (os::roundMoney(c.valor) <= 0)
        throw ErroPagar(QStringLiteral("Valor do Cheque não Informado. Verifique..."));
    // Proves that the account exists and also gives the description used in the message about a
    // leaf already registered.
    db::Query conta(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
    conta.setInt("EMPRESA", EmpresaAtual);
    conta.setInt("CONTA", c.conta);
    conta.open();
    if (conta.isEmpty())
        throw ErroPagar(MensagemCampoObrigatorio(QStringLiteral("Conta")));
    if (ProcurarFolhaChequeEmitido(tr, c.conta, c.numeroCheque) > 0)
        throw ErroPagar(QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema")
                            .arg(c.numeroCheque)
                            .arg(conta.field("DESCRICAO").asString()));
    const int seq = proximoSeq(tr, QStringLiteral("IT_ADIANT_PAG_CHEQUE_EMIT"), numero);
    db::Query ins(tr, QStringLiteral("INSERT INTO IT_ADIANT_PAG_CHEQUE_EMIT (EMPRESA, NUMERO, SEQ, CONTA, "
                                     "NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR) VALUES (:EMPRESA, :NUMERO, :SEQ, "
                                     ":CONTA, :NUMERO_CHEQUE, :EMISSAO, :VENCIMENTO, :VALOR)"));
    ins.setInt("EMPRESA", EmpresaAtual);
    ins.setInt("NUMERO", numero);
    ins.setInt("SEQ", seq);
    ins.setInt("CONTA", c.conta);
    ins.setInt("NUMERO_CHEQUE", c.numeroCheque);
    // A missing issue date becomes today on this station, while a missing due date was refused
    // above.
    ins.setDate("EMISSAO", c.emissao.isValid() ? c.emissao : HojeEstacao());
    ins.setDate("VENCIMENTO", c.vencimento);
    ins.setDouble("VALOR", os::roundMoney(c.valor));
    ins.execute();
    return seq;
}

// Posts and closes an open advance. With a value of 100, a received cheque of 50 held by account 3
// and an issued cheque of 30, the advance account is credited 100, 50 and 30, in all 180. The
// deposit account is debited 100 and account 3 is debited 50. These entries, the cheques' states
// and the final status belong together in one transaction.
AdiantamentoPagar ExecutarAdiantamentoPagar(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    AdiantamentoPagar a = adiantamentoAberto(tr, numero);
    const auto recebidos = ChequesRecebidosAdiantamentoPagar(tr, numero);
    const auto emitidos = ChequesEmitidosAdiantamentoPagar(tr, numero);
    // Tested before the first posting. A zero value is fine as long as the advance has at least
    // one cheque.
    if (os::roundMoney(a.valor) <= 0 && recebidos.isEmpty() && emitidos.isEmpty())
        throw ErroPagar(MensagemCampoObrigatorio(QStringLiteral("Valor do Adiantamento")));
    // The credit goes to the supplier's own advance account.
    if (!ContaAdiantamentoDoFornecedor(tr, a.contaAdiantamento, a.fornecedor))
        throw ErroPagar(QStringLiteral("A Conta de Adiantamento não pertence ao Fornecedor. Verifique..."));

    if (os::roundMoney(a.valor) > 0) {
        lancar(tr, a, a.contaAdiantamento, QStringLiteral("receita"), a.valor);
        // Without a deposit account the value is credited to the advance account and no debit is
        // posted against it.
        if (a.contaDeposito > 0)
            lancar(tr, a, a.contaDeposito, QStringLiteral("despesa"), a.valor);
    }

    double somaRecebidos = 0;
    for (const auto& r : recebidos) {
        // Read again because the line does not carry the account that holds the cheque, which is
        // debited below.
        const auto c = LerChequeRecebido(tr, r.cheque);
        if (!c)
            throw ErroPagar(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."));
        // Refused, naming the cheque's state, when it moved on meanwhile.
        try {
            // The settlement date, the supplier and the addressee are stored with the new state.
            // devolverChequeRecebido clears the same three fields, so a field added here has to be
            // cleared there as well.
            MudarStatusChequeRecebido(tr, c->numero, ChequePendente, ChequeRepassado,
                                      {{"DATA_BAIXA", HojeEstacao()},
                                       {"FORNECEDOR", a.fornecedor},
                                       {"DESTINATARIO", QStringLiteral("O MESMO")}},
                                      {PortadorCheque::Adiantamento, numero});
        } catch (const std::runtime_error& e) {
            throw ErroPagar(QString::fromUtf8(e.what()));
        }
        // The cheque leaves the account that holds it.
        if (c->contaCorrente > 0)
            lancar(tr, a, c->contaCorrente, QStringLiteral("despesa"), c->valor);
        somaRecebidos += c->valor;
    }
    // The advance account gets one credit for all received cheques, though each left its own
    // account separately. The deletion reverses them one by one: a single credit of 80 for cheques
    // of 50 and 30 is taken back as 50 and 30.
    if (os::roundMoney(somaRecebidos) > 0)
        lancar(tr, a, a.contaAdiantamento, QStringLiteral("receita"), somaRecebidos);

    double somaEmitidos = 0;
    for (const auto& e : emitidos) {
        // Looked for under the account's leaves lock where the cheque is stored.
        if (ProcurarFolhaChequeEmitidoTravada(tr, e.conta, e.numeroCheque) > 0)
            throw ErroPagar(QStringLiteral("O Nr. do Cheque %1 já se encontra lançado no sistema").arg(e.numeroCheque));
        // The 0 asks for no particular number, so the cheque gets the next free internal one,
        // which is not the number of its leaf.
        GravarComProximoNumeroDaEmpresa(
            tr, QStringLiteral("CHEQUE_EMITIDO"), EmpresaAtual, QStringLiteral("Cheque Emitido"), 0, [&](int interno) {
                // The cheque starts pending and without a settlement date, the two conditions
                // under which devolverChequeEmitido may delete it. VALOR also fills TOTAL.
                db::Query ins(tr, QStringLiteral("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, "
                                                 "EMISSAO, VENCIMENTO, VALOR, DATA_BAIXA, TOTAL, STATUS, FORNECEDOR, "
                                                 "OBSERVACAO) VALUES (:EMPRESA, :NUMERO, :CONTA, :NUMERO_CHEQUE, "
                                                 ":EMISSAO, :VENCIMENTO, :VALOR, NULL, :VALOR, :STATUS, :FORNECEDOR, "
                                                 ":OBSERVACAO)"));
                ins.setInt("EMPRESA", EmpresaAtual);
                ins.setInt("NUMERO", interno);
                ins.setInt("CONTA", e.conta);
                ins.setInt("NUMERO_CHEQUE", e.numeroCheque);
                ins.setDate("EMISSAO", e.emissao);
                ins.setDate("VENCIMENTO", e.vencimento);
                ins.setDouble("VALOR", os::roundMoney(e.valor));
                ins.setString("STATUS", ChequeEmitidoPendente);
                ins.setInt("FORNECEDOR", a.fornecedor);
                ins.setString("OBSERVACAO",
                              (a.nomeFornecedor + QStringLiteral("(Adiantamento-%1)").arg(a.numero)).left(100));
                ins.execute();
                // From here on the line points to the registered cheque: leaf 850 stored as
                // internal number 41 leaves 41 in NUMERO_CHEQUE. Without this step a deletion
                // would look for the wrong cheque.
                db::Query upd(tr, QStringLiteral("UPDATE IT_ADIANT_PAG_CHEQUE_EMIT SET NUMERO_CHEQUE = :INTERNO WHERE "
                                                 "EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
                upd.setInt("INTERNO", interno);
                upd.setInt("EMPRESA", EmpresaAtual);
                upd.setInt("NUMERO", numero);
                upd.setInt("SEQ", e.seq);
                upd.execute();
            });
        somaEmitidos += e.valor;
    }
    // The issued cheques debit their accounts when they clear.
    if (os::roundMoney(somaEmitidos) > 0)
        lancar(tr, a, a.contaAdiantamento, QStringLiteral("receita"), somaEmitidos);

    db::Query fim(tr, QStringLiteral("UPDATE ADIANTAMENTO_PAGAMENTO SET STATUS = :EXECUTADO WHERE EMPRESA = :EMPRESA "
                                     "AND NUMERO = :NUMERO AND STATUS = :ABERTO"));
    fim.setString("EXECUTADO", AdiantamentoPagarExecutado);
    fim.setString("ABERTO", AdiantamentoPagarAberto);
    fim.setInt("EMPRESA", EmpresaAtual);
    fim.setInt("NUMERO", numero);
    // Any count other than one means the advance was no longer open, and the postings made above
    // must not stand; the error makes the caller undo them.
    if (fim.execute() != 1)
        throw ErroPagar(mensagemStatus(AdiantamentoPagarExecutado));
    a.status = AdiantamentoPagarExecutado;
    return a;
}

namespace {

// Unlike adiantamentoAberto, it accepts an advance in any status, since the deletions handle both
// open and executed ones.
AdiantamentoPagar travarAdiantamento(db::Transaction& tr, int numero)
{
    const auto lido = adiantamentoTravado(tr, numero);
    if (!lido)
        throw ErroPagar(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    return *lido;
}

// What an executed advance gives back must still be on its account: the
// settlements may have used it.
void conferirSaldoDevolvido(db::Transaction& tr, const AdiantamentoPagar& a, double devolver)
{
    // The account's row is locked too, so the balance cannot be spent between this test and the
    // reversals that follow it.
    auto conta = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
        [&](db::Query& p) {
            p.setInt("EMPRESA", EmpresaAtual);
            p.setInt("CADASTRO", a.contaAdiantamento);
        },
        QStringLiteral("Conta Nº %1").arg(a.contaAdiantamento));
    // An account that is missing or has no balance counts as 0, which refuses any amount above
    // zero.
    const double saldo = conta->isEmpty() || conta->field("SALDO").isNull() ? 0.0 : conta->field("SALDO").asDouble();
    // Both sides are rounded first, so a leftover fraction in the sums does not refuse an exact
    // match. To give back 180, a balance of 180 passes and one of 120 is refused.
    if (os::roundMoney(saldo) < os::roundMoney(devolver))
        throw ErroPagar(QStringLiteral("O Adiantamento já foi utilizado em baixas de títulos. Impossível excluir. "
                                       "Verifique..."));
}

void estornar(db::Transaction& tr, const AdiantamentoPagar& a, int conta, const QString& tipo, double valor)
{
    // Skips parts the advance did not have, such as the value of one made of cheques alone, so no
    // entry of zero is posted.
    if (os::roundMoney(valor) > 0)
        lancar(tr, a, conta, tipo, valor, QStringLiteral("Estorno "));
}

// Undoes what the execution did with one received cheque: pending again,
// back on the account holding it, out of the advance account.
void devolverChequeRecebido(db::Transaction& tr, const AdiantamentoPagar& a, int cheque)
{
    const auto c = LerChequeRecebido(tr, cheque);
    if (!c)
        return;
    try {
        // The change is asked from handed over to pending, so a cheque that has moved on since is
        // refused. The empty values clear what the execution stored.
        MudarStatusChequeRecebido(tr, c->numero, ChequeRepassado, ChequePendente,
                                  {{"FORNECEDOR", QVariant()}, {"DATA_BAIXA", QVariant()}, {"DESTINATARIO", QVariant()}});
    } catch (const std::runtime_error& e) {
        throw ErroPagar(QString::fromUtf8(e.what()));
    }
    // Mirrors the execution: the account is given the cheque back only if one held it, while the
    // advance account always loses the value.
    if (c->contaCorrente > 0)
        estornar(tr, a, c->contaCorrente, QStringLiteral("estorno despesa"), c->valor);
    estornar(tr, a, a.contaAdiantamento, QStringLiteral("estorno receita"), c->valor);
}

// Undoes an issued cheque of the execution: only one still pending goes (a
// cleared one already left the bank); it was never posted on its own account.
void devolverChequeEmitido(db::Transaction& tr, const AdiantamentoPagar& a, const ChequeEmitidoAdiantamentoPagar& e)
{
    db::Query del(tr, QStringLiteral("DELETE FROM CHEQUE_EMITIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                     "AND STATUS = :PENDENTE AND DATA_BAIXA IS NULL"));
    del.setInt("EMPRESA", EmpresaAtual);
    // In an executed advance this column holds the cheque's internal number, written there by the
    // execution, so it matches NUMERO and not the leaf.
    del.setInt("NUMERO", e.numeroCheque);
    del.setString("PENDENTE", ChequeEmitidoPendente);
    // The conditions are part of the DELETE itself, so testing and deleting are one step; no row
    // deleted means the cheque is gone or no longer pending.
    if (del.execute() != 1)
        throw ErroPagar(QStringLiteral("O Cheque Emitido Nº %1 do Adiantamento não se encontra Pendente. "
                                       "Impossível excluir. Verifique...")
                            .arg(e.numeroCheque));
    estornar(tr, a, a.contaAdiantamento, QStringLiteral("estorno receita"), e.valor);
}

} // namespace

// Removes the advance in any status and returns it as it was read, so the caller can still
// describe it. An open one has posted nothing and only loses its rows; an executed one is reversed
// first. The cheque lines are read before the deletes because the reversals need them.
AdiantamentoPagar ExcluirAdiantamentoPagar(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    AdiantamentoPagar a = travarAdiantamento(tr, numero);
    const auto recebidos = ChequesRecebidosAdiantamentoPagar(tr, numero);
    const auto emitidos = ChequesEmitidosAdiantamentoPagar(tr, numero);
    if (a.status == AdiantamentoPagarExecutado) {
        double devolver = a.valor;
        for (const auto& r : recebidos)
            devolver += r.valor;
        for (const auto& e : emitidos)
            devolver += e.valor;
        // The whole sum is tested once, before the first reversal, because each reversal changes
        // the balance. For a value of 100 with cheques of 50 and 30, the account must still hold
        // 180.
        conferirSaldoDevolvido(tr, a, devolver);
        for (const auto& r : recebidos)
            devolverChequeRecebido(tr, a, r.cheque);
        for (const auto& e : emitidos)
            devolverChequeEmitido(tr, a, e);
        estornar(tr, a, a.contaAdiantamento, QStringLiteral("estorno receita"), a.valor);
        if (a.contaDeposito > 0)
            estornar(tr, a, a.contaDeposito, QStringLiteral("estorno despesa"), a.valor);
    }
    // The cheque lines go before the advance they belong to, so no line is left without its header
    // at any step.
    for (const QString& tabela : {QStringLiteral("IT_ADIANT_PAG_CHEQUE_RECEB"), QStringLiteral("IT_ADIANT_PAG_CHEQUE_EMIT"),
                                  QStringLiteral("ADIANTAMENTO_PAGAMENTO")}) {
        db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO").arg(tabela));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.execute();
    }
    return a;
}

// Removes one cheque from an advance. In an executed one, the cheque's effect on the accounts is
// undone first and the advance stays executed with the rest of its entries. In an open one the
// line is simply deleted.
void ExcluirChequeAdiantamentoPagar(db::Transaction& tr, int numero, ChequeAdiantamentoPagar tipo, int seq)
{
    tr.ensureActive();
    const AdiantamentoPagar a = travarAdiantamento(tr, numero);
    const bool recebido = tipo == ChequeAdiantamentoPagar::Recebido;
    if (a.status == AdiantamentoPagarExecutado) {
        if (recebido) {
            // Only the line with this SEQ is reversed, and only its own value has to be on the
            // account. A SEQ that is not there reverses nothing, and the delete below then finds
            // no row and reports no error.
            for (const auto& r : ChequesRecebidosAdiantamentoPagar(tr, numero))
                if (r.seq == seq) {
                    conferirSaldoDevolvido(tr, a, r.valor);
                    devolverChequeRecebido(tr, a, r.cheque);
                }
        } else {
            for (const auto& e : ChequesEmitidosAdiantamentoPagar(tr, numero))
                if (e.seq == seq) {
                    conferirSaldoDevolvido(tr, a, e.valor);
                    devolverChequeEmitido(tr, a, e);
                }
        }
    }
    // The table is the program's own constant.
    db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
                          .arg(recebido ? QStringLiteral("IT_ADIANT_PAG_CHEQUE_RECEB")
                                        : QStringLiteral("IT_ADIANT_PAG_CHEQUE_EMIT")));
    del.setInt("EMPRESA", EmpresaAtual);
    del.setInt("NUMERO", numero);
    del.setInt("SEQ", seq);
    del.execute();
}

// Adds the value and both kinds of cheque: 100, 50 and 30 give 180. The sum is rounded once at the
// end, and an advance that does not exist gives 0. The lines are read the same way for an open and
// an executed advance.
double TotalAdiantamentoPagar(db::Transaction& tr, int numero)
{
    const auto a = LerAdiantamentoPagar(tr, numero);
    if (!a)
        return 0;
    double total = a->valor;
    for (const auto& r : ChequesRecebidosAdiantamentoPagar(tr, numero))
        total += r.valor;
    for (const auto& e : ChequesEmitidosAdiantamentoPagar(tr, numero))
        total += e.valor;
    return os::roundMoney(total);
}

QString ReferenciaLogAdiantamentoPagar(const AdiantamentoPagar& a)
{
    // Advance 12 with the history FRETE gives "FRETE ( 12 )".
    return QStringLiteral("%1 ( %2 )").arg(a.historico).arg(a.numero);
}
