/*
 * Moves received cheques from the current company to another one by means of a transfer document,
 * a header row with lines that list the cheques. The header is saved and lines are added while the
 * transfer is pending; finalizing then marks the listed cheques as transferred, copies them into
 * the receiving company and posts an expense here and a revenue there. Removing a line or the
 * whole transfer first reverses what finalizing did. Writes run through operacaoTransferencia, and
 * those on an existing transfer lock its header before changing it. EmpresaAtual is the sending
 * company throughout.
 */
#include "treasury/transferencia_cheques.h"

#include "frames/formularios.h"
#include "parties/copia_cliente.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/cheques_comum.h"

namespace {

// Gives the lock, retry and conflict calls one wording for the transfer, such as "Transferência de
// Cheques Nº 12".
QString documentoTransferenciaCheques(int numero)
{
    return QStringLiteral("Transferência de Cheques Nº %1").arg(numero);
}

// Runs passo under the named savepoint of the caller's transaction. passo has to stand being run
// again from its start, so it must set its captured results anew each time, as
// GravarTransferenciaCheques does with its first assignment.
void operacaoTransferencia(db::Transaction& tr, const QString& savepoint, int numero,
                           const std::function<void()>& passo)
{
    tr.ensureActive();
    repeticao::repetirNaTransacao(tr, savepoint, documentoTransferenciaCheques(numero), passo);
}

// The transfer locked until the caller's transaction ends.
std::optional<TransferenciaCheques> travarTransferencia(db::Transaction& tr, int numero)
{
    // Locks with a plain select on the header table and only afterwards reads the full header with
    // its joined names, so the values returned are the ones held under the lock.
    const auto trava = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT NUMERO FROM CHEQUE_RECEBIDO_TRANSFERENCIA WHERE EMPRESA = :EMPRESA AND NUMERO = "
                       ":NUMERO"),
        [&](db::Query& q) {
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("NUMERO", numero);
        },
        documentoTransferenciaCheques(numero));
    // No row is not an error here: each caller decides what a vanished transfer means and which
    // message to give.
    if (trava->isEmpty())
        return std::nullopt;
    return LerTransferenciaCheques(tr, numero);
}

// Entry check for the operations that need an open transfer. The header stays locked after the
// return, so the status tested here cannot be changed by another station before the caller writes.
// Only the finalized status is refused; the UPDATEs that follow test for the pending one
// themselves.
TransferenciaCheques transferenciaPendente(db::Transaction& tr, int numero)
{
    const auto t = travarTransferencia(tr, numero);
    if (!t)
        throw ErroMovimentoConta(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    if (t->status == TransferenciaChequesFinalizada)
        throw ErroMovimentoConta(QStringLiteral("Impossível alterar registros Finalizados. Verifique..."));
    return *t;
}

// Whatever writes in the receiving company (the transfer's save, its
// finalizing, the undoing of its moves by a line's removal or the transfer's
// delete) needs the screen's right there, as the person's own user there.
void exigirDireitoDestino(db::Transaction& tr, int empresaDestino, const QString& campo = {})
{
    // Only the save passes campo, which ties the refusal to the company field on the screen;
    // finalizing and undoing have no field to point at.
    if (!PrivilegioTelaEmpresa(tr, empresaDestino, FormularioTransferenciaCheques, UsoEmpresa::Gravacao))
        throw ErroMovimentoConta(QStringLiteral("Usuário sem Permissão de Acesso à Transferência dos Cheques na "
                                                "Empresa de Destino. Consulte o Administrador do Sistema."),
                                 campo);
}

// Posts one side of a move, or of its reversal, to an account of the given company. The value is
// rounded before the test, so 0.004 becomes 0 and posts nothing. A missing account is passed over
// without an error, so a cheque that has no account here moves without an expense on the sending
// side.
void lancarTransferencia(db::Transaction& tr, int empresa, int conta, const QString& tipo, const QString& historico,
                         const QString& referencia, const QDate& data, double valor)
{
    const double v = os::roundHalfAway(valor, 2);
    if (conta <= 0 || v <= 0)
        return;
    // The receiving company's posting follows that company's parameters.
    EmpresaAtualTemporaria empresaDoLancamento(empresa);
    // The switch of current company must not outlast this function, because callers go on using
    // EmpresaAtual as the sending company right after it.
    LancarContaCorrente(tr, conta, historico, referencia, tipo, {}, data.toString(QStringLiteral("dd/MM/yyyy")), v, 0);
}

// Both sides of the move carry this same text, for example "Transf. Cheque Nº 850 (Transferência
// 12)", and the reversal puts "Estorno " in front of it, so the postings can be matched.
QString historicoTransferencia(const ChequeRecebido& c, int numero)
{
    return QStringLiteral("Transf. Cheque Nº %1 (Transferência %2)").arg(c.numeroCheque).arg(numero);
}

// The holder's name goes in last, so a percent sign followed by a digit inside it is not taken for
// a placeholder.
QString referenciaTransferencia(const ChequeRecebido& c)
{
    return QStringLiteral("( %1 ) Títular..: %2").arg(c.cliente).arg(c.titular);
}

// The receiving company's cheque with this leaf (0 when none), and its status.
std::pair<int, QString> chequeNaEmpresa(db::Transaction& tr, int empresa, const ChequeRecebido& c)
{
    // Each company numbers its cheques apart and the copy keeps no link to its origin, so the
    // leaf's own data is the only way to find it. If several rows match, the lowest NUMERO is
    // taken. Finalizing uses this to refuse a duplicate, undoing to find the copy.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO, STATUS FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                   "BANCO = :BANCO AND AGENCIA = :AGENCIA AND NUMERO_CONTA = :NUMERO_CONTA AND "
                                   "NUMERO_CHEQUE = :NUMERO_CHEQUE ORDER BY NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("BANCO", c.banco);
    q.setString("AGENCIA", c.agencia);
    q.setString("NUMERO_CONTA", c.numeroConta);
    q.setInt("NUMERO_CHEQUE", c.numeroCheque);
    q.open();
    if (q.isEmpty())
        return {0, QString()};
    return {q.field("NUMERO").asInt(), q.field("STATUS").asString()};
}

// The customer of the cheque in the receiving company: the one with the same
// CNPJ/CPF, or a copy made now. An empty CNPJ/CPF never matches.
int clienteNaEmpresa(db::Transaction& tr, int empresa, int cliente)
{
    // The customer is read from the sending company. If nothing is found there, 0 is returned and
    // the cheque is still copied, just without a customer code.
    const QVariantMap valores = LerCopiaCliente(tr, EmpresaAtual, cliente);
    if (valores.isEmpty())
        return 0;
    const QString cnpjCpf = valores.value(QStringLiteral("CNPJ_CPF")).toString().trimmed();
    // A blank CNPJ/CPF skips the search, since it would otherwise join unrelated customers who
    // have none; such a customer goes straight to the copy below.
    if (!cnpjCpf.isEmpty()) {
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CNPJ_CPF = "
                                       ":CNPJ_CPF ORDER BY CADASTRO"));
        q.setInt("EMPRESA", empresa);
        q.setString("CNPJ_CPF", cnpjCpf);
        q.open();
        if (!q.isEmpty())
            return q.field("CADASTRO").asInt();
    }
    // The copy gets the receiving company's next code: 42 when its highest is 41, and 1 when it
    // has no customers yet.
    db::Query proximo(tr, QStringLiteral("SELECT COALESCE(MAX(CADASTRO), 0) + 1 FROM CLIENTE WHERE EMPRESA = :EMPRESA"));
    proximo.setInt("EMPRESA", empresa);
    proximo.open();
    const int codigo = proximo.field(0).asInt();
    GravarCopiaCliente(tr, valores, empresa, codigo);
    return codigo;
}

// Creates the cheque in the receiving company as a pending one, numbered in that company's own
// sequence and tied to the transfer's destination account.
void copiarChequeEmpresa(db::Transaction& tr, const TransferenciaCheques& t, const ChequeRecebido& c)
{
    db::Query proximo(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM CHEQUE_RECEBIDO WHERE "
                                         "EMPRESA = :EMPRESA"));
    proximo.setInt("EMPRESA", t.empresaDestino);
    proximo.open();
    const int numero = proximo.field(0).asInt();
    const int cliente = c.cliente > 0 ? clienteNaEmpresa(tr, t.empresaDestino, c.cliente) : 0;
    // The row is copied inside the database, with only company, number, customer, status and
    // account replaced. The status has to be bound, not copied, because finalizing has already
    // marked the source as transferred by now. DATA_BAIXA is left out of the list, so the source's
    // settlement date does not travel with the copy.
    db::Query ins(tr, QStringLiteral(
                          "INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, "
                          "EMISSAO, VENCIMENTO, VALOR, CLIENTE, TITULAR, OBSERVACAO, TOTAL, FORNECEDOR, DESTINATARIO, "
                          "STATUS, CONTA_CORRENTE, DOCUMENTO, NUMBER, SERIE, SEQ, INSTRUCAO_COBRANCA, VALOR_JUROS, "
                          "VALOR_TROCO, VALOR_ADIANTAMENTO) SELECT :DESTINO, :NOVO, BANCO, AGENCIA, NUMERO_CONTA, "
                          "NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, :CLIENTE, TITULAR, OBSERVACAO, TOTAL, FORNECEDOR, "
                          "DESTINATARIO, :PENDENTE, :CONTA, DOCUMENTO, NUMBER, SERIE, SEQ, INSTRUCAO_COBRANCA, "
                          "VALOR_JUROS, VALOR_TROCO, VALOR_ADIANTAMENTO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA "
                          "AND NUMERO = :NUMERO"));
    ins.setInt("DESTINO", t.empresaDestino);
    ins.setInt("NOVO", numero);
    ins.setOptionalInt("CLIENTE", cliente);
    ins.setString("PENDENTE", ChequePendente);
    ins.setInt("CONTA", t.contaDestino);
    ins.setInt("EMPRESA", EmpresaAtual);
    ins.setInt("NUMERO", c.numero);
    ins.execute();
}

// One line as the finalizing and undoing loops need it. cheque is above 0 only when the line
// points to a registered cheque; a line that holds just a leaf has none.
struct LinhaTransferencia {
    int seq = 0;
    int cheque = 0;
};

// Loads the lines into a list before returning, so callers can change cheques and delete rows
// without an open cursor on this table.
QList<LinhaTransferencia> linhasTransferencia(db::Transaction& tr, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ, CHEQUE_RECEBIDO FROM IT_CHEQUE_RECEBIDO_TRANSF WHERE EMPRESA = "
                                   ":EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<LinhaTransferencia> r;
    for (q.first(); !q.eof(); q.next())
        r << LinhaTransferencia{q.field("SEQ").asInt(), q.field("CHEQUE_RECEBIDO").asInt()};
    return r;
}

// Takes a moved cheque back from the receiving company, mirroring its move.
// Only a finalized transfer moved its cheques: a line of an open one is
// simply removed, whatever another transfer did with its cheque.
void desfazerMovimento(db::Transaction& tr, const TransferenciaCheques& t, int cheque)
{
    if (t.status != TransferenciaChequesFinalizada)
        return;
    // A cheque that is gone or no longer in the transferred status has no move to mirror.
    // Returning quietly lets the caller still remove the line or the transfer.
    const auto c = LerChequeRecebido(tr, cheque);
    if (!c || c->status != ChequeTransferido)
        return;
    // Earlier versions finalized transfers passing by cheques that had moved
    // on, so another finalized transfer may list this cheque: only the one
    // that moved it (dated as the cheque's settlement) takes it back.
    db::Query outras(tr, QStringLiteral("SELECT T.NUMERO, T.EMISSAO FROM IT_CHEQUE_RECEBIDO_TRANSF I JOIN "
                                        "CHEQUE_RECEBIDO_TRANSFERENCIA T ON T.EMPRESA = I.EMPRESA AND T.NUMERO = "
                                        "I.NUMERO WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE_RECEBIDO = :CHEQUE AND "
                                        "T.STATUS = :FINALIZADO AND T.NUMERO <> :NUMERO ORDER BY T.NUMERO"));
    outras.setInt("EMPRESA", EmpresaAtual);
    outras.setInt("CHEQUE", cheque);
    outras.setString("FINALIZADO", TransferenciaChequesFinalizada);
    outras.setInt("NUMERO", t.numero);
    outras.open();
    // Finalizing writes the transfer's EMISSAO into the cheque's DATA_BAIXA, and a finalized
    // transfer can no longer be edited, so the two dates stay comparable. Say this transfer is
    // dated the 10th and another one listing the cheque the 12th: a settlement on the 10th goes on
    // to the undo, one on the 12th returns. If both are dated the 10th, the mover cannot be told
    // and the undo is refused.
    if (!outras.isEmpty()) {
        if (c->dataBaixa != t.emissao)
            return;
        for (outras.first(); !outras.eof(); outras.next())
            if (outras.field("EMISSAO").asDate() == t.emissao)
                throw ErroMovimentoConta(
                    QStringLiteral("O Cheque Nº %1 também consta da Transferência Nº %2, finalizada na mesma data: não "
                                   "é possível saber qual delas o transferiu. Verifique...")
                        .arg(c->numeroCheque)
                        .arg(outras.field("NUMERO").asInt()));
    }
    // Asked only once it is certain that something will be written there, so removing a line of a
    // pending transfer does not need the right.
    exigirDireitoDestino(tr, t.empresaDestino);
    // The copy must still be pending. Once the receiving company has used it, taking the cheque
    // back would leave the same leaf active in both companies.
    const auto [copia, status] = chequeNaEmpresa(tr, t.empresaDestino, *c);
    if (copia <= 0 || status != ChequePendente)
        throw ErroMovimentoConta(QStringLiteral("O Cheque informado não foi localizado ou não se encontra com o status "
                                                "\"Pendente\" na Empresa de Destino. Verifique..."));
    // The reversal uses the account the copy holds now, not the transfer's contaDestino, since the
    // two may differ by this time. It is read before the delete because the row is gone
    // afterwards.
    db::Query lida(tr, QStringLiteral("SELECT CONTA_CORRENTE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                      "NUMERO = :NUMERO"));
    lida.setInt("EMPRESA", t.empresaDestino);
    lida.setInt("NUMERO", copia);
    lida.open();
    const int contaCopia = lida.field("CONTA_CORRENTE").asInt();
    // A copy the receiving company has put in a pending document stays.
    const int numeroCopia = copia;
    // The delete repeats the pending test in its own condition, so it does not rest on the earlier
    // read. The plain int numeroCopia is there because a lambda cannot capture a structured
    // binding before C++20.
    const int excluidas = ExcluirChequesRecebidosOnde(
        tr, QStringLiteral("CH.EMPRESA = :EMPRESA AND CH.NUMERO = :NUMERO AND CH.STATUS = :PENDENTE"),
        [&](db::Query& q) {
            q.setInt("EMPRESA", t.empresaDestino);
            q.setInt("NUMERO", numeroCopia);
            q.setString("PENDENTE", ChequePendente);
        });
    // Anything but one deleted row means the copy was not free to go. Stopping here keeps the
    // cheque from returning to pending while its copy lives on.
    if (excluidas != 1)
        throw AlteradoPorOutroUsuario(documentoTransferenciaCheques(t.numero));
    const QString historico = QStringLiteral("Estorno ") + historicoTransferencia(*c, t.numero);
    // Reversals carry the transfer's own date, like the postings they cancel, so the account
    // balances of the days in between come out as if the cheque had not moved.
    lancarTransferencia(tr, t.empresaDestino, contaCopia, QStringLiteral("estorno receita"), historico,
                        referenciaTransferencia(*c), t.emissao, c->valor);
    // The cheque becomes pending again and its settlement date is cleared, as that date is what
    // ties it to the transfer that moved it.
    MudarStatusChequeRecebido(tr, cheque, ChequeTransferido, ChequePendente, {{"DATA_BAIXA", QVariant()}});
    lancarTransferencia(tr, EmpresaAtual, c->contaCorrente, QStringLiteral("estorno despesa"), historico,
                        referenciaTransferencia(*c), t.emissao, c->valor);
}

} // namespace

namespace {

// Maps a row of the select in LerTransferenciaCheques. The two names come from joined tables and
// serve display only; the other fields are the stored header.
TransferenciaCheques transferenciaChequesDaLinha(db::Query& q)
{
    TransferenciaCheques t;
    t.numero = q.field("NUMERO").asInt();
    t.emissao = q.field("EMISSAO").asDate();
    t.empresaDestino = q.field("EMPRESA_DESTINO").asInt();
    t.contaDestino = q.field("CONTA_DESTINO").asInt();
    t.status = q.field("STATUS").asString();
    t.nomeEmpresaDestino = q.field("INSTITUICAO").asString();
    t.descricaoContaDestino = q.field("DESCRICAO").asString();
    return t;
}

} // namespace

// The outer joins keep a transfer readable even if the receiving company or its account no longer
// has a row. The account is joined by the receiving company, because account codes belong to a
// company.
std::optional<TransferenciaCheques> LerTransferenciaCheques(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(
        tr,
        QStringLiteral("SELECT T.NUMERO, T.EMISSAO, T.EMPRESA_DESTINO, T.CONTA_DESTINO, T.STATUS, "
                       "P.INSTITUICAO, C.DESCRICAO FROM CHEQUE_RECEBIDO_TRANSFERENCIA T LEFT JOIN PARSIS P "
                       "ON P.EMPRESA = T.EMPRESA_DESTINO LEFT JOIN CONTA C ON C.EMPRESA = T.EMPRESA_DESTINO "
                       "AND C.CADASTRO = T.CONTA_DESTINO WHERE T.EMPRESA = :EMPRESA AND T.NUMERO = :NUMERO"),
        numero, transferenciaChequesDaLinha);
}

QList<ItemTransferenciaCheques> ItensTransferenciaCheques(db::Transaction& tr, int numero)
{
    return LinhasChequesDocumento(tr, QStringLiteral("IT_CHEQUE_RECEBIDO_TRANSF"), numero);
}

QString NomeEmpresaInstalacao(db::Transaction& tr, int empresa)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", empresa);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// An empty result means the account does not exist in that company or has no description. The save
// treats both alike and refuses the account.
QString DescricaoContaEmpresa(db::Transaction& tr, int empresa, int conta)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CONTA", conta);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// Compares the stored header fields and leaves the two joined names out, so renaming a company or
// an account does not count as a change to the transfer.
bool TransferenciaComoLida(const TransferenciaCheques& g, const TransferenciaCheques& l)
{
    return g.numero == l.numero && g.emissao == l.emissao && g.empresaDestino == l.empresaDestino
           && g.contaDestino == l.contaDestino && g.status == l.status;
}

// Inserts the header when novo is true, otherwise updates it. lido is the header as the screen
// loaded it; a null pointer skips the comparison with the stored row. The returned header carries
// the final number, the names looked up here and the pending status, whatever status came in.
TransferenciaCheques GravarTransferenciaCheques(db::Transaction& tr, const TransferenciaCheques& entrada, bool novo,
                                                const TransferenciaCheques* lido)
{
    TransferenciaCheques t = entrada;
    operacaoTransferencia(tr, QStringLiteral("GRAVA_TRANSFERENCIA_CHEQUES"), entrada.numero, [&] {
        // Starts again from the caller's values, because an earlier run of this step may already
        // have changed the number or the names.
        t = entrada;
        if (t.empresaDestino <= 0)
            throw ErroMovimentoConta(MensagemCampoObrigatorio(QStringLiteral("Empresa Corrente")),
                                     QStringLiteral("edtempresa_destino"));
        if (t.empresaDestino == EmpresaAtual)
            throw ErroMovimentoConta(
                QStringLiteral("A Empresa de Destino deve ser diferente da Empresa Corrente. Verifique..."),
                QStringLiteral("edtempresa_destino"));
        // The company has to exist before the right is asked for it, and the account is then
        // looked up inside that company. The first check that fails is the one reported, along
        // with its screen field.
        db::Query empresa(tr, QStringLiteral("SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
        empresa.setInt("EMPRESA", t.empresaDestino);
        empresa.open();
        if (empresa.isEmpty())
            throw ErroMovimentoConta(MensagemCampoObrigatorio(QStringLiteral("Empresa Corrente")),
                                     QStringLiteral("edtempresa_destino"));
        t.nomeEmpresaDestino = empresa.field(0).asString();
        exigirDireitoDestino(tr, t.empresaDestino, QStringLiteral("edtempresa_destino"));
        t.descricaoContaDestino = DescricaoContaEmpresa(tr, t.empresaDestino, t.contaDestino);
        if (t.contaDestino <= 0 || t.descricaoContaDestino.isEmpty())
            throw ErroMovimentoConta(MensagemCampoObrigatorio(QStringLiteral("Conta Corrente")),
                                     QStringLiteral("edtconta_destino"));
        if (!t.emissao.isValid())
            throw ErroMovimentoConta(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."),
                                     QStringLiteral("edtemissao"));
        if (novo) {
            // A proposed number is kept if it is free and replaced if it is zero, negative or
            // taken: with 15 already saved by another station, a screen that proposed 15 gets the
            // next number instead of an error.
            if (t.numero <= 0 || LerTransferenciaCheques(tr, t.numero)) {
                t.numero = ProximoNumeroEmpresa(tr, QStringLiteral("CHEQUE_RECEBIDO_TRANSFERENCIA"));
            }
            db::Query ins(tr, QStringLiteral("INSERT INTO CHEQUE_RECEBIDO_TRANSFERENCIA (EMPRESA, NUMERO, EMISSAO, "
                                             "EMPRESA_DESTINO, CONTA_DESTINO, STATUS) VALUES (:EMPRESA, :NUMERO, "
                                             ":EMISSAO, :DESTINO, :CONTA, :STATUS)"));
            ins.setInt("EMPRESA", EmpresaAtual);
            ins.setInt("NUMERO", t.numero);
            ins.setDate("EMISSAO", t.emissao);
            ins.setInt("DESTINO", t.empresaDestino);
            ins.setInt("CONTA", t.contaDestino);
            ins.setString("STATUS", TransferenciaChequesPendente);
            ins.execute();
            t.status = TransferenciaChequesPendente;
            // Leaves the step only; the function itself still goes on to return t.
            return;
        }
        // Locks the stored header before comparing it. If the screen loaded account 3 and another
        // station has since saved account 5, the mismatch raises an error, where a blind update
        // would silently put 3 back.
        const TransferenciaCheques armazenada = transferenciaPendente(tr, t.numero);
        if (lido && !TransferenciaComoLida(armazenada, *lido))
            throw AlteradoPorOutroUsuario(documentoTransferenciaCheques(t.numero));
        db::Query upd(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO_TRANSFERENCIA SET EMISSAO = :EMISSAO, "
                                         "EMPRESA_DESTINO = :DESTINO, CONTA_DESTINO = :CONTA WHERE EMPRESA = :EMPRESA "
                                         "AND NUMERO = :NUMERO AND STATUS = :STATUS"));
        upd.setDate("EMISSAO", t.emissao);
        upd.setInt("DESTINO", t.empresaDestino);
        upd.setInt("CONTA", t.contaDestino);
        upd.setInt("EMPRESA", EmpresaAtual);
        upd.setInt("NUMERO", t.numero);
        upd.setString("STATUS", TransferenciaChequesPendente);
        // The update matches only a pending row, so a count other than 1 means that the header is
        // not in the state this save relies on.
        if (upd.execute() != 1)
            throw AlteradoPorOutroUsuario(documentoTransferenciaCheques(t.numero));
        t.status = TransferenciaChequesPendente;
    });
    return t;
}

namespace {
// A new last line of a pending transfer; cheque 0 stores the leaf alone.
ItemTransferenciaCheques inserirLinhaTransferencia(db::Transaction& tr, int numero, int cheque, int banco,
                                                   const QString& agencia, const QString& numeroConta, int numeroCheque)
{
    ItemTransferenciaCheques item;
    db::Query seq(tr, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM IT_CHEQUE_RECEBIDO_TRANSF WHERE "
                                     "EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    seq.setInt("EMPRESA", EmpresaAtual);
    seq.setInt("NUMERO", numero);
    seq.open();
    item.seq = seq.field(0).asInt();
    db::Query ins(tr, QStringLiteral("INSERT INTO IT_CHEQUE_RECEBIDO_TRANSF (EMPRESA, NUMERO, SEQ, CHEQUE_RECEBIDO, "
                                     "BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE) VALUES (:EMPRESA, :NUMERO, :SEQ, "
                                     ":CHEQUE, :BANCO, :AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE)"));
    ins.setInt("EMPRESA", EmpresaAtual);
    ins.setInt("NUMERO", numero);
    ins.setInt("SEQ", item.seq);
    ins.setOptionalInt("CHEQUE", cheque);
    ins.setInt("BANCO", banco);
    ins.setString("AGENCIA", agencia);
    ins.setString("NUMERO_CONTA", numeroConta);
    ins.setInt("NUMERO_CHEQUE", numeroCheque);
    ins.execute();
    item.cheque = cheque;
    item.banco = banco;
    item.agencia = agencia;
    item.numeroConta = numeroConta;
    item.numeroCheque = numeroCheque;
    return item;
}
} // namespace

ItemTransferenciaCheques IncluirChequeTransferencia(db::Transaction& tr, int numero, int cheque)
{
    ItemTransferenciaCheques item;
    operacaoTransferencia(tr, QStringLiteral("INCLUI_CHEQUE_TRANSFERENCIA"), numero, [&] {
        // Called for its lock and its checks; the returned header is not needed. Taking the header
        // before the cheque is the order finalizing uses too, which keeps two stations on one
        // transfer from each holding what the other waits for.
        transferenciaPendente(tr, numero);
        // Locked so that two stations cannot list one cheque on two transfers.
        const auto c = TravarChequeRecebido(tr, cheque);
        if (!c)
            throw ErroMovimentoConta(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."));
        if (c->status != ChequePendente)
            throw ErroMovimentoConta(DescricaoSituacaoCheque(tr, cheque) + QStringLiteral(". Verifique..."));
        // Looks at this transfer alone, so that a repeated cheque gets its own message; a hold by
        // another document is the concern of RecusarChequeRetido below.
        db::Query existe(tr, QStringLiteral("SELECT 1 FROM IT_CHEQUE_RECEBIDO_TRANSF WHERE EMPRESA = :EMPRESA AND "
                                            "NUMERO = :NUMERO AND CHEQUE_RECEBIDO = :CHEQUE"));
        existe.setInt("EMPRESA", EmpresaAtual);
        existe.setInt("NUMERO", numero);
        existe.setInt("CHEQUE", cheque);
        existe.open();
        if (!existe.isEmpty())
            throw ErroMovimentoConta(QStringLiteral("O Cheque já foi incluído nesta Transferência. Verifique..."));
        RecusarChequeRetido(tr, cheque, {PortadorCheque::Transferencia, numero});
        item = inserirLinhaTransferencia(tr, numero, cheque, c->banco, c->agencia, c->numeroConta, c->numeroCheque);
        // These fields are not stored on the line. They come from the cheque just locked, so the
        // screen can show the new line without reading it again.
        item.nomeBanco = c->nomeBanco;
        item.valor = c->valor;
        item.titular = c->titular;
        item.status = c->status;
    });
    return item;
}

// Adds a line for a leaf that has no registered cheque. Such a line is a record only: finalizing
// passes over it and removing it has nothing to undo. When the bank is unknown nothing is inserted
// and the returned item has seq 0, which a stored line cannot have, as numbering starts at 1.
ItemTransferenciaCheques IncluirFolhaTransferencia(db::Transaction& tr, int numero, int banco, const QString& agencia,
                                                   const QString& numeroConta, int numeroCheque)
{
    ItemTransferenciaCheques item;
    operacaoTransferencia(tr, QStringLiteral("INCLUI_FOLHA_TRANSFERENCIA"), numero, [&] {
        transferenciaPendente(tr, numero);
        db::Query b(tr, QStringLiteral("SELECT NOME FROM BANCO WHERE CADASTRO = :BANCO"));
        b.setInt("BANCO", banco);
        b.open();
        // A leaf of an unregistered bank is not kept.
        if (b.isEmpty())
            return;
        item = inserirLinhaTransferencia(tr, numero, 0, banco, agencia, numeroConta, numeroCheque);
        item.nomeBanco = b.field(0).asString();
    });
    return item;
}

// Finalizes the transfer and moves its cheques one by one. An error at the third cheque comes
// after two have been moved, so this relies on the step's savepoint to take everything back
// together, the header's new status included.
void FinalizarTransferenciaCheques(db::Transaction& tr, int numero)
{
    operacaoTransferencia(tr, QStringLiteral("FINALIZA_TRANSFERENCIA_CHEQUES"), numero, [&] {
        const TransferenciaCheques t = transferenciaPendente(tr, numero);
        exigirDireitoDestino(tr, t.empresaDestino);
        db::Query upd(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO_TRANSFERENCIA SET STATUS = :FINALIZADO WHERE "
                                         "EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :PENDENTE"));
        upd.setString("FINALIZADO", TransferenciaChequesFinalizada);
        upd.setInt("EMPRESA", EmpresaAtual);
        upd.setInt("NUMERO", numero);
        upd.setString("PENDENTE", TransferenciaChequesPendente);
        if (upd.execute() != 1)
            throw AlteradoPorOutroUsuario(documentoTransferenciaCheques(numero));
        for (const LinhaTransferencia& l : linhasTransferencia(tr, numero)) {
            // Leaf-only lines find no cheque here and are skipped. For the others the lock holds
            // the status steady from the test below until the move is written.
            const auto c = TravarChequeRecebido(tr, l.cheque);
            if (!c)
                continue;
            // A cheque that left meanwhile (possible only in rows made before
            // pending transfers held their cheques) is named, never passed by:
            // a finalized transfer moved every cheque it lists.
            if (c->status != ChequePendente)
                throw ErroMovimentoConta(DescricaoSituacaoCheque(tr, l.cheque)
                                         + QStringLiteral(". Retire-o da Transferência. Verifique..."));
            // Asked for each cheque just before its copy is made, so it also catches two cheques
            // of this same transfer that share one leaf: the copy of the first is found when the
            // second comes up.
            if (chequeNaEmpresa(tr, t.empresaDestino, *c).first > 0)
                throw ErroMovimentoConta(
                    QStringLiteral("O Cheque já existe na Empresa de Destino. Verifique...\rBanco %1 Agência %2 Nº "
                                   "Conta %3 Nº Cheque %4")
                        .arg(c->banco)
                        .arg(c->agencia, c->numeroConta)
                        .arg(c->numeroCheque));
            // The settlement date is the transfer's EMISSAO, not today's date, because
            // desfazerMovimento compares the two to tell which transfer moved the cheque.
            MudarStatusChequeRecebido(tr, c->numero, ChequePendente, ChequeTransferido, {{"DATA_BAIXA", t.emissao}},
                                      {PortadorCheque::Transferencia, numero});
            // The two postings mirror each other: a cheque of 500.00 is an expense of 500.00 in
            // its own account here and a revenue of 500.00 in contaDestino there, with the same
            // text and date.
            lancarTransferencia(tr, EmpresaAtual, c->contaCorrente, QStringLiteral("despesa"),
                                historicoTransferencia(*c, numero), referenciaTransferencia(*c), t.emissao, c->valor);
            copiarChequeEmpresa(tr, t, *c);
            lancarTransferencia(tr, t.empresaDestino, t.contaDestino, QStringLiteral("receita"),
                                historicoTransferencia(*c, numero), referenciaTransferencia(*c), t.emissao, c->valor);
        }
    });
}

// Works on pending and finalized transfers alike, which is why it takes the plain lock and not
// transferenciaPendente. The transfer keeps its status after the line is gone.
void ExcluirItemTransferenciaCheques(db::Transaction& tr, int numero, int seq)
{
    operacaoTransferencia(tr, QStringLiteral("EXCLUI_ITEM_TRANSFERENCIA"), numero, [&] {
        const auto t = travarTransferencia(tr, numero);
        if (!t)
            throw AlteradoPorOutroUsuario(documentoTransferenciaCheques(numero));
        // The undo runs before the line is deleted, so a refusal, such as a copy already used in
        // the receiving company, stops the removal as well.
        for (const LinhaTransferencia& l : linhasTransferencia(tr, numero))
            if (l.seq == seq && l.cheque > 0)
                desfazerMovimento(tr, *t, l.cheque);
        db::Query del(tr, QStringLiteral("DELETE FROM IT_CHEQUE_RECEBIDO_TRANSF WHERE EMPRESA = :EMPRESA AND "
                                         "NUMERO = :NUMERO AND SEQ = :SEQ"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.setInt("SEQ", seq);
        // The row count is not tested: removing a line that another station has already removed
        // ends without an error.
        del.execute();
    });
}

void ExcluirTransferenciaCheques(db::Transaction& tr, int numero)
{
    operacaoTransferencia(tr, QStringLiteral("EXCLUI_TRANSFERENCIA_CHEQUES"), numero, [&] {
        const auto t = travarTransferencia(tr, numero);
        if (!t)
            throw ErroMovimentoConta(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        // Takes back every registered cheque of the transfer first. One that cannot be taken back
        // throws and stops the whole delete, so a transfer is not removed with part of its moves
        // still standing.
        for (const LinhaTransferencia& l : linhasTransferencia(tr, numero))
            if (l.cheque > 0)
                desfazerMovimento(tr, *t, l.cheque);
        // The header goes last, since its lock is what keeps other stations off the transfer while
        // the cheques are being taken back.
        db::Query del(tr, QStringLiteral("DELETE FROM CHEQUE_RECEBIDO_TRANSFERENCIA WHERE EMPRESA = :EMPRESA AND "
                                         "NUMERO = :NUMERO"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.execute();
    });
}

QString ReferenciaLogTransferenciaCheques(const TransferenciaCheques& t)
{
    return QStringLiteral("Numero %1").arg(t.numero);
}
