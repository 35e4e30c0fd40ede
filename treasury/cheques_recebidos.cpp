/*
 * Carries a customer's cheque from its entry through deposit, release, return, passing on or
 * withdrawal, with the account postings each step needs. State changes go through
 * MudarStatusChequeRecebido, which takes the allowed pairs from TransicoesChequeRecebido and
 * updates the row while it still has the expected status. The operations run inside OperacaoCheque
 * in the caller's transaction; those on one stored cheque lock its row before judging it, and
 * those on a deposit lock the header before its cheques. An undoing function posts the reverse
 * kind for the same account and value, so a change to a posting has to be made in its reversal
 * too.
 */
#include "treasury/cheques_recebidos.h"

#include "treasury/cheques_comum.h"
#include "treasury/estorno_pagamento_receber.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {


// Names the cheque by its internal key in locks and conflict messages, whereas the account
// histories use the printed leaf number. A cheque with key 12 and leaf 850 is "Cheque Recebido Nº
// 12" here and "Cobrança Cheque Nº 850" on the account.
QString documentoCheque(int numero) { return QStringLiteral("Cheque Recebido Nº %1").arg(numero); }
QString documentoDepositoCheques(int numero) { return QStringLiteral("Depósito de Cheques Nº %1").arg(numero); }

QString referenciaChequeConta(int cliente, const QString& titular)
{
    // The holder's name is put in last, so a percent sign typed in it is not taken for a
    // placeholder.
    return QStringLiteral("( %1 ) Títular..: %2").arg(cliente).arg(titular);
}

// Arrival of a cheque on an account: income, or the reduction of what a
// customer advance account owes.
bool contaAdiantamentoCliente(db::Transaction& tr, int conta)
{
    // An account with no row in the company counts as an ordinary one, so the caller goes on with
    // the ordinary kinds of posting.
    db::Query q(tr, QStringLiteral("SELECT TIPO_CONTA FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    q.open();
    return !q.isEmpty() && q.field("TIPO_CONTA").asString() == QLatin1String("Adiantamento Cliente");
}

// Two questions choose the kind of posting: is it a reversal, and is the account a customer
// advance account. An arrival of 100.00 is "receita" on an ordinary account and "despesa" on an
// advance account; its undoing is "estorno receita" or "estorno despesa". The amount is passed
// positive both ways, since the flag alone gives the direction.
void lancarChegadaCheque(db::Transaction& tr, int conta, bool estorno, const QString& historico,
                         const QString& referencia, const QDate& data, double valor)
{
    // Without an account, or with a value that rounds to zero or less, nothing is posted and no
    // error is raised. A caller with a negative difference must therefore turn its sign and set
    // `estorno`, as GravarChequeRecebido does.
    if (conta <= 0 || os::roundMoney(valor) <= 0)
        return;
    const bool adiantamento = contaAdiantamentoCliente(tr, conta);
    const QString tipo = estorno ? (adiantamento ? QStringLiteral("estorno despesa") : QStringLiteral("estorno receita"))
                                 : (adiantamento ? QStringLiteral("despesa") : QStringLiteral("receita"));
    LancarCheque(tr, conta, tipo, historico, referencia, data, valor);
}

// chequeDaLinha and lerFolhaCheque read the row by these names, so a field added there needs its
// column here. The bank's and the customer's names get aliases because both tables call the column
// NOME.
const char* const ColunasCheque =
    "C.NUMERO, C.BANCO, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.EMISSAO, C.VENCIMENTO, C.VALOR, C.CLIENTE, "
    "C.TITULAR, C.OBSERVACAO, C.STATUS, C.TOTAL, C.CONTA_CORRENTE, C.DATA_BAIXA, C.FORNECEDOR, C.DESTINATARIO, "
    "C.DATA_DEVOLUCAO, C.MOTIVO_DEVOLUCAO, C.INSTRUCAO_COBRANCA, C.VALOR_TROCO, C.VALOR_ADIANTAMENTO, C.DOCUMENTO, "
    "C.NUMBER, C.TITULOS_REABERTOS, C.CONTA_TROCO, C.ADIANTAMENTO_EXCEDENTE, C.VALOR_TROCO_REPASSE, "
    "C.CONTA_TROCO_REPASSE, C.ADIANTAMENTO_REPASSE, B.NOME AS NOME_BANCO, CL.NOME AS NOME_CLIENTE ";
// The left joins keep a cheque whose bank or customer has no row. With inner joins
// LerChequeRecebido would report such a cheque as missing, and the functions that lock it would
// refuse it. Banks are joined without a company, customers within the cheque's own.
const char* const JuncoesCheque =
    "FROM CHEQUE_RECEBIDO C LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO "
    "LEFT JOIN CLIENTE CL ON CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE ";

// The columns a cheque's row and a deposited cheque's row share.
template <class Cheque>
void lerFolhaCheque(db::Query& q, Cheque& c)
{
    // Both result sets must offer these exact names. In ListarChequesDepositados the bank, branch,
    // account and leaf number come from the deposit's line, while value, dates and status come
    // from the cheque's row.
    c.numero = q.field("NUMERO").asInt();
    c.banco = q.field("BANCO").asInt();
    c.nomeBanco = q.field("NOME_BANCO").asString();
    c.agencia = q.field("AGENCIA").asString();
    c.numeroConta = q.field("NUMERO_CONTA").asString();
    c.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
    c.emissao = q.field("EMISSAO").asDate();
    c.vencimento = q.field("VENCIMENTO").asDate();
    c.valor = q.field("VALOR").asDouble();
    c.cliente = q.field("CLIENTE").asInt();
    c.titular = q.field("TITULAR").asString();
    c.status = q.field("STATUS").asString();
    c.dataBaixa = q.field("DATA_BAIXA").asDate();
    c.dataDevolucao = q.field("DATA_DEVOLUCAO").asDate();
}

// Row reader handed to LerLinhaEmpresa by LerChequeRecebido. The fields shared with the deposited
// list are filled by lerFolhaCheque and the rest here, so a column both lists need belongs there.
ChequeRecebido chequeDaLinha(db::Query& q)
{
    ChequeRecebido c;
    lerFolhaCheque(q, c);
    c.observacao = q.field("OBSERVACAO").asString();
    c.total = q.field("TOTAL").asDouble();
    c.contaCorrente = q.field("CONTA_CORRENTE").asInt();
    c.fornecedor = q.field("FORNECEDOR").asInt();
    c.destinatario = q.field("DESTINATARIO").asString();
    c.motivoDevolucao = q.field("MOTIVO_DEVOLUCAO").asString();
    c.instrucaoCobranca = q.field("INSTRUCAO_COBRANCA").asInt();
    c.valorTroco = q.field("VALOR_TROCO").asDouble();
    c.valorAdiantamento = q.field("VALOR_ADIANTAMENTO").asDouble();
    c.documento = q.field("DOCUMENTO").asString();
    c.number = q.field("NUMBER").asInt();
    c.titulosReabertos = q.field("TITULOS_REABERTOS").asString();
    // The change account and the advance number record where an excess went: this one and the next
    // for the customer's settlement, the three "repasse" fields for a supplier's payment.
    // desfazerExcedenteRecebimento and estornarPagamentosFornecedor rely on them to know what to
    // undo, so they are more than display data.
    c.contaTroco = q.field("CONTA_TROCO").asInt();
    c.adiantamentoExcedente = q.field("ADIANTAMENTO_EXCEDENTE").asInt();
    c.valorTrocoRepasse = q.field("VALOR_TROCO_REPASSE").asDouble();
    c.contaTrocoRepasse = q.field("CONTA_TROCO_REPASSE").asInt();
    c.adiantamentoRepasse = q.field("ADIANTAMENTO_REPASSE").asInt();
    c.nomeCliente = q.field("NOME_CLIENTE").asString();
    return c;
}


// Builds the error for the caller to throw. The cheque is read again for it, so the user sees the
// status the row has now and not the one the operation expected. `fim` completes the sentence, so
// it brings its own full stop or line break.
ErroMovimentoConta situacaoCheque(db::Transaction& tr, int numero, const QString& fim)
{
    return ErroMovimentoConta(DescricaoSituacaoCheque(tr, numero) + fim);
}

} // namespace

// Locks the bare row first and reads the joined record afterwards. Reading before the lock could
// hand back a state that another station changes while this one waits. The answer is empty when
// the current company has no such cheque, and each caller decides what that means.
std::optional<ChequeRecebido> TravarChequeRecebido(db::Transaction& tr, int numero)
{
    const auto trava = TravarLinhaEmpresa(
        tr, QStringLiteral("SELECT NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :CHAVE"), numero,
        documentoCheque(numero));
    if (trava->isEmpty())
        return std::nullopt;
    return LerChequeRecebido(tr, numero);
}

// ---------------------------------------------------------------- states

const std::vector<TransicaoChequeRecebido>& TransicoesChequeRecebido()
{
    // Each entry holds the state left, the state reached and the columns that step may write;
    // MudarStatusChequeRecebido refuses a pair or a column that is not listed. Pairs with the same
    // state twice exist for a change of date alone. A new operation on cheques starts with an
    // entry here.
    static const std::vector<TransicaoChequeRecebido> tabela = {
        // entry by hand, deposits of money at once, passing on, withdrawal
        {ChequePendente, ChequeBaixado, {"DATA_BAIXA"}},
        {ChequePendente, ChequeRepassado, {"DATA_BAIXA", "FORNECEDOR", "DESTINATARIO"}},
        {ChequePendente, ChequeDeposito, {"DATA_BAIXA"}},
        // release, its new date and its undoing
        {ChequeDeposito, ChequeBaixado, {"DATA_BAIXA"}},
        {ChequeBaixado, ChequeBaixado, {"DATA_BAIXA"}},
        {ChequeBaixado, ChequeDeposito, {"DATA_BAIXA"}},
        // return of a deposited cheque, its new date and its undoing
        {ChequeDeposito, ChequeDevolvido, {"DATA_DEVOLUCAO", "TITULOS_REABERTOS"}},
        {ChequeBaixado, ChequeDevolvido, {"DATA_DEVOLUCAO", "TITULOS_REABERTOS"}},
        {ChequeDevolvido, ChequeDevolvido, {"DATA_DEVOLUCAO"}},
        {ChequeDevolvido, ChequeDeposito, {"DATA_DEVOLUCAO"}},
        {ChequeDevolvido, ChequeBaixado, {"DATA_DEVOLUCAO"}},
        // a passed-on cheque coming back or its passing on reversed
        {ChequeRepassado, ChequeDevolvido, {"FORNECEDOR", "DATA_DEVOLUCAO", "MOTIVO_DEVOLUCAO"}},
        {ChequeRepassado, ChequePendente, {"MOTIVO_DEVOLUCAO", "FORNECEDOR", "DESTINATARIO", "DATA_BAIXA"}},
        // reversal of a confirmed deposit
        {ChequeDeposito, ChequePendente, {"DATA_BAIXA"}},
        {ChequeBaixado, ChequePendente, {"DATA_BAIXA"}},
        // transfer between companies
        {ChequePendente, ChequeTransferido, {"DATA_BAIXA"}},
        {ChequeTransferido, ChequePendente, {"DATA_BAIXA"}},
    };
    return tabela;
}

namespace {
// The direction counts: Pendente to Transferido and back are two entries, while Baixado to
// Repassado has none and gives null. The pointer stays valid because the table is static and is
// not changed after it is built.
const TransicaoChequeRecebido* transicaoCheque(const QString& de, const QString& para)
{
    for (const auto& t : TransicoesChequeRecebido())
        if (t.de == de && t.para == para)
            return &t;
    return nullptr;
}
} // namespace

// Judges the pair of states alone. Whether a document holds the cheque, and which columns may
// change with it, is checked when MudarStatusChequeRecebido makes the change.
bool TransicaoPermitida(const QString& de, const QString& para) { return transicaoCheque(de, para) != nullptr; }

QString DescricaoSituacaoCheque(db::Transaction& tr, int numero)
{
    const auto c = LerChequeRecebido(tr, numero);
    // A missing cheque gives a sentence too, so situacaoCheque can still build its message when
    // another station has deleted the row.
    if (!c)
        return documentoCheque(numero) + QStringLiteral(" não existe mais");
    return QStringLiteral("O Cheque %1 %2 Agência %3 Nº Conta %4 Nº Cheque %5 se encontra %6")
        .arg(c->banco)
        .arg(c->nomeBanco, c->agencia, c->numeroConta)
        .arg(c->numeroCheque)
        .arg(c->status);
}

// ---------------------------------------------------------------- holds

void RecusarChequeRetido(db::Transaction& tr, int cheque, const RetencaoCheque& exceto)
{
    // RecusaChequeRetido answers the text of the refusal, empty when nothing stands in the way.
    // `exceto` names a holder that does not count: ConfirmarDepositoCheques passes its own deposit
    // there.
    const QString recusa = RecusaChequeRetido(tr, EmpresaAtual, cheque, exceto);
    if (!recusa.isEmpty())
        throw ErroMovimentoConta(recusa);
}

void MudarStatusChequeRecebido(db::Transaction& tr, int numero, const QString& de, const QString& para,
                               const QVariantMap& colunas, const RetencaoCheque& portador)
{
    // The checks run before the single UPDATE: the pair must be in the table, a cheque leaving
    // Pendente must be free of other holders, and the columns must belong to the step. A refusal
    // by one of them therefore leaves the cheque's row as it was. Postings are the caller's part;
    // none is made here.
    const TransicaoChequeRecebido* t = transicaoCheque(de, para);
    if (!t)
        throw ErroMovimentoConta(QStringLiteral("Não é possível passar o Cheque Recebido de %1 para %2. Verifique...")
                                     .arg(de, para));
    // A cheque leaves the company's hands only through the document holding it.
    if (de == ChequePendente && para != ChequePendente) {
        // The row is locked before its holders are looked up, so two stations taking this path
        // cannot both pass the check. The result is not needed: a cheque that no longer exists is
        // caught by the row count of the update.
        TravarChequeRecebido(tr, numero);
        RecusarChequeRetido(tr, numero, portador);
    }
    QString sets = QStringLiteral("STATUS = :PARA");
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        // Column names come from the table above only.
        if (!t->colunas.contains(it.key()))
            throw ErroMovimentoConta(
                QStringLiteral("O Cheque Recebido não pode ter %1 alterado ao passar para %2.").arg(it.key(), para));
        // The prefix keeps a column's parameter apart from PARA, EMPRESA, NUMERO and DE.
        // DATA_BAIXA adds ", DATA_BAIXA = :C_DATA_BAIXA", with one argument filling both places.
        sets += QStringLiteral(", %1 = :C_%1").arg(it.key());
    }
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET ") + sets
                        + QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :DE"));
    q.setString("PARA", para);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.setString("DE", de);
    // Walks the same map as the loop that built the SET list, so each parameter named there gets
    // its value. An empty QVariant is how the undoing functions clear a date.
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        q.setValue(QStringLiteral("C_") + it.key(), it.value());
    // The old status in the WHERE makes this the last guard against another station. If two
    // stations move a cheque out of Pendente, the second one's update finds no row, and the
    // message shows the state the first one left.
    if (q.execute() != 1)
        throw situacaoCheque(tr, numero, QStringLiteral(". Verifique..."));
}

// ---------------------------------------------------------------- the cheque

std::optional<ChequeRecebido> LerChequeRecebido(db::Transaction& tr, int numero)
{
    // Reads without locking. Code that decides something from the cheque and then writes should
    // take it from TravarChequeRecebido instead.
    return LerLinhaEmpresa(tr,
                           QStringLiteral("SELECT ") + QString::fromLatin1(ColunasCheque)
                               + QString::fromLatin1(JuncoesCheque)
                               + QStringLiteral("WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"),
                           numero, chequeDaLinha);
}

// Finds a leaf by bank, branch, account and leaf number within the company and answers the
// cheque's internal number, the lowest if several match, or 0. Empty columns are compared as 0 or
// as an empty text. The status is not looked at, so a returned or passed-on cheque still counts as
// stored.
int ProcurarFolhaCheque(db::Transaction& tr, int banco, const QString& agencia, const QString& numeroConta,
                        int numeroCheque)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA "
                                   "AND COALESCE(BANCO, 0) = :BANCO AND COALESCE(AGENCIA, '') = :AGENCIA "
                                   "AND COALESCE(NUMERO_CONTA, '') = :CONTA AND COALESCE(NUMERO_CHEQUE, 0) = :CHEQUE "
                                   "ORDER BY NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("BANCO", banco);
    q.setString("AGENCIA", agencia);
    q.setString("CONTA", numeroConta);
    q.setInt("CHEQUE", numeroCheque);
    q.open();
    return q.isEmpty() ? 0 : q.field("NUMERO").asInt();
}

int ProximoNumeroChequeRecebido(db::Transaction& tr) { return ProximoNumeroEmpresa(tr, QStringLiteral("CHEQUE_RECEBIDO")); }

namespace {
// `rotulo` opens the sentence and `campo` is the screen field the error carries: "Banco" with
// edtbanco gives "Banco não informado. Preencha o campo...". The error is returned, and the caller
// throws it.
ErroMovimentoConta chequeNaoInformado(const QString& rotulo, const QString& campo)
{
    return ErroMovimentoConta(rotulo + QStringLiteral(" não informado. Preencha o campo para poder salvar o registro..."),
                              campo);
}
} // namespace

// Stops at the first failing check, so the order of the tests decides which field the user is sent
// to. GravarChequeRecebido does not run these checks; a caller that wants them must call this
// first. `exigeInstrucao` makes the collection instruction compulsory.
void ConferirChequeRecebido(const ChequeRecebido& c, int clienteCarregado, bool exigeInstrucao)
{
    if (c.banco <= 0)
        throw chequeNaoInformado(QStringLiteral("Banco"), QStringLiteral("edtbanco"));
    if (c.agencia.trimmed().isEmpty())
        throw chequeNaoInformado(QStringLiteral("Agência"), QStringLiteral("edtagencia"));
    if (c.numeroConta.trimmed().isEmpty())
        throw chequeNaoInformado(QStringLiteral("Nr. da Conta"), QStringLiteral("edtnumero_conta"));
    if (c.numeroCheque <= 0)
        throw chequeNaoInformado(QStringLiteral("Nr. do Cheque"), QStringLiteral("edtnumero_cheque"));
    ConferirDatasInformadasCheque(c.emissao, c.vencimento);
    // The test for a finite number is separate because comparing with 0 does not catch NaN.
    if (!std::isfinite(c.valor) || os::roundMoney(c.valor) == 0)
        throw chequeNaoInformado(QStringLiteral("Valor do Cheque"), QStringLiteral("edtvalor"));
    if (c.cliente <= 0)
        throw chequeNaoInformado(QStringLiteral("Cliente do Cheque"), QStringLiteral("edtcliente"));
    // A loaded customer of 0 means there is nothing to protect, and the check is skipped.
    // GravarChequeRecebido repeats the test against the stored row under lock, since the screen's
    // copy may be old.
    if (clienteCarregado > 0 && c.cliente != clienteCarregado)
        throw ErroMovimentoConta(QStringLiteral("Impossível Alterar o Cliente do Cheque Recebido. Para Alterar o "
                                                "Cliente exclua o Lançamento."),
                                 QStringLiteral("edtcliente"));
    ConferirVencimentoCheque(c.emissao, c.vencimento);
    if (c.contaCorrente <= 0)
        throw chequeNaoInformado(QStringLiteral("Conta Caixa / Cofre"), QStringLiteral("edtconta_corrente"));
    if (exigeInstrucao && c.instrucaoCobranca <= 0)
        throw chequeNaoInformado(QStringLiteral("Instrução de Cobrança"), QStringLiteral("edtinstrucao_cobranca"));
}

namespace {

// A single link to a payment of a customer's title is enough. While one exists
// GravarChequeRecebido refuses a new value, because the payments were made against the old one.
bool chequeTemVinculos(db::Transaction& tr, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 AS X FROM IT_RECEBER_CHEQUE_RECEBIDO "
                                   "WHERE EMPRESA = :EMPRESA AND CHEQUE_RECEBIDO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return !q.isEmpty();
}

// Gives the day of the arrival posting. A cheque issued on day 10 and settled on day 15 arrives on
// the 15th; one without a settlement date arrives on the 10th. The entry, its corrections and the
// deletion all ask here, so a change moves the postings and their reversals together.
QDate dataChegada(const ChequeRecebido& c) { return c.dataBaixa.isValid() ? c.dataBaixa : c.emissao; }

// Serves both the INSERT and the UPDATE of the cheque, so the two statements must name all of
// these parameters. Status, total and settlement date are bound by the caller because they differ
// between the two.
void vincularDadosCheque(db::Query& q, const ChequeRecebido& c)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", c.numero);
    q.setInt("BANCO", c.banco);
    q.setString("AGENCIA", c.agencia);
    q.setString("NUMERO_CONTA", c.numeroConta);
    q.setInt("NUMERO_CHEQUE", c.numeroCheque);
    q.setDate("EMISSAO", c.emissao);
    q.setDate("VENCIMENTO", c.vencimento);
    q.setDouble("VALOR", os::roundMoney(c.valor));
    q.setInt("CLIENTE", c.cliente);
    // Holder and note are cut to their first 50 characters instead of being refused; a holder of
    // 60 characters loses the last 10.
    q.setString("TITULAR", c.titular.left(50));
    q.setString("OBSERVACAO", c.observacao.left(50));
    q.setInt("CONTA_CORRENTE", c.contaCorrente);
    q.setOptionalInt("FORNECEDOR", c.fornecedor);
    q.setOptionalInt("INSTRUCAO_COBRANCA", c.instrucaoCobranca);
}

QString historicoCobranca(const ChequeRecebido& c) { return QStringLiteral("Cobrança Cheque Nº %1").arg(c.numeroCheque); }
QString historicoEstornoCobranca(const ChequeRecebido& c)
{
    return QStringLiteral("Estorno Cobrança Cheque Nº %1").arg(c.numeroCheque);
}

// A cheque that paid a supplier advance goes only with the advance.
void recusarChequeDeAdiantamento(db::Transaction& tr, int numero)
{
    const int adiantamento = AdiantamentoFornecedorCheque(tr, numero);
    if (adiantamento > 0)
        throw ErroMovimentoConta(MensagemChequeDeAdiantamento(adiantamento));
}

// A cheque that paid a supplier's or a customer's excess into an advance:
// the advance goes with the payments it came from (nothing to do when it
// was deleted on its own screen, which gave its posting back).
void excluirAdiantamentoExcedente(db::Transaction& tr, const std::function<void(db::Transaction&, int)>& excluir,
                                  int adiantamento)
{
    // The function that deletes the advance is a hook that may be empty. The operation is then
    // refused, because going on would leave an advance standing after the payments it came from
    // were undone.
    if (!excluir)
        throw ErroMovimentoConta(QStringLiteral("Adiantamento Nº %1 do excedente do cheque: exclusão indisponível "
                                                "nesta estação. Nada foi feito.")
                                     .arg(adiantamento));
    excluir(tr, adiantamento);
}

// Raised when a cheque shows an excess but not where it went. It has a type of its own, so a
// caller can tell this refusal from the others and may repeat the operation with
// EstornoExclusao::SemEstorno, which leaves such an excess alone.
ErroEstornoIndeterminado excedenteSemDestino(const ChequeRecebido& c, double valor, const QString& falta)
{
    return ErroEstornoIndeterminado(
        QStringLiteral("O Cheque Recebido Nº %1 deixou um excedente de R$ %2 sem %3: sem isso não é possível "
                       "calcular o seu estorno. Nada foi feito.")
            .arg(c.numero)
            .arg(os::formatNumber(valor, 2), falta));
}

// Undoes what the excess of the customer settlement the cheque paid left:
// the customer advance made of it and, when `comTroco`, the change posted
// on the change account. On a return the change stays: that money left to
// the customer. A cheque of an earlier version that does not say where
// the excess went is refused unless `estorno` allows leaving it.
void desfazerExcedenteRecebimento(db::Transaction& tr, const ChequeRecebido& c, bool comTroco, EstornoExclusao estorno)
{
    // SemEstorno silences just the case where the destination is missing. When the change account
    // or the advance number is known, the excess is undone with this choice as well.
    const bool semEstorno = estorno == EstornoExclusao::SemEstorno;
    if (comTroco && os::roundMoney(c.valorTroco) > 0) {
        if (c.contaTroco > 0) {
            // Change was money going out, so the kinds are the opposite of those for an arrival.
            // For a cheque of 500.00 that paid 450.00 and gave 50.00 in change, the reversal is
            // "estorno despesa" of 50.00 on an ordinary account and "estorno receita" on an
            // advance account.
            const bool adiantamento = contaAdiantamentoCliente(tr, c.contaTroco);
            LancarCheque(tr, c.contaTroco, adiantamento ? QStringLiteral("estorno receita")
                                                        : QStringLiteral("estorno despesa"),
                         QStringLiteral("Estorno Troco referente Cobrança Cheque Nº %1").arg(c.numeroCheque),
                         referenciaChequeConta(c.cliente, c.titular), c.emissao, c.valorTroco);
        } else if (!semEstorno) {
            throw excedenteSemDestino(c, c.valorTroco, QStringLiteral("a conta em que o troco foi lançado"));
        }
    }
    // Independent of the change above: one call can undo both. The value tells whether an advance
    // was made, and the number tells which one to delete.
    if (os::roundMoney(c.valorAdiantamento) > 0) {
        if (c.adiantamentoExcedente > 0)
            excluirAdiantamentoExcedente(tr, ExcluirAdiantamentoClienteExcedente, c.adiantamentoExcedente);
        else if (!semEstorno)
            throw excedenteSemDestino(c, c.valorAdiantamento, QStringLiteral("o número do adiantamento do cliente"));
    }
}

bool chequePagouTitulos(db::Transaction& tr, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                   "CHEQUE_RECEBIDO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return !q.isEmpty();
}

} // namespace

namespace {

// What a save of the screen writes: the same in both, or another station's change is in one.
bool MesmoChequeGravado(const ChequeRecebido& a, const ChequeRecebido& b)
{
    // Compares the columns the UPDATE of GravarChequeRecebido writes, so a column added there
    // belongs here too. Texts are compared without outer spaces and the value after rounding, so
    // neither padding nor a trace of floating point reads as another station's change. The status
    // is left out because the caller tests it on its own.
    return a.banco == b.banco && a.agencia.trimmed() == b.agencia.trimmed() &&
           a.numeroConta.trimmed() == b.numeroConta.trimmed() && a.numeroCheque == b.numeroCheque &&
           a.emissao == b.emissao && a.vencimento == b.vencimento &&
           os::roundMoney(a.valor) == os::roundMoney(b.valor) && a.cliente == b.cliente &&
           a.titular.trimmed() == b.titular.trimmed() && a.observacao.trimmed() == b.observacao.trimmed() &&
           a.contaCorrente == b.contaCorrente && a.fornecedor == b.fornecedor &&
           a.instrucaoCobranca == b.instrucaoCobranca && a.dataBaixa == b.dataBaixa;
}

} // namespace

// Stores the cheque as Pendente, posts its arrival or the correction of it, and then moves it on
// if a new settlement date was entered. Keeping that last step apart sends it through
// MudarStatusChequeRecebido with its check of holders. The answer carries the number and status
// actually stored, which can differ from what was passed in.
ChequeRecebido GravarChequeRecebido(db::Transaction& tr, const ChequeRecebido& entrada, bool novo,
                                    const std::optional<ChequeRecebido>& lido)
{
    ChequeRecebido c = entrada;
    c.valor = os::roundMoney(c.valor);
    OperacaoCheque(tr, QStringLiteral("GRAVA_CHEQUE_RECEBIDO"), documentoCheque(entrada.numero), [&] {
        // Starts again from the caller's data, so running this body a second time would not build
        // on a number or status set by the first run.
        c = entrada;
        c.valor = os::roundMoney(c.valor);
        const int mesmaFolha = ProcurarFolhaCheque(tr, c.banco, c.agencia, c.numeroConta, c.numeroCheque);
        std::optional<ChequeRecebido> gravado;
        if (!novo) {
            gravado = TravarChequeRecebido(tr, c.numero);
            if (!gravado)
                throw AlteradoPorOutroUsuario(documentoCheque(c.numero));
            // The corrections posted further down assume that the cheque's value still sits on its
            // account. That holds while it is pending, not after it was deposited or passed on.
            if (gravado->status != ChequePendente)
                throw situacaoCheque(tr, c.numero, QStringLiteral("\rImpossível alterar o Cheque Recebido. Verifique..."));
            // Without `lido` this comparison is skipped, and the save then relies on the lock and
            // the status alone.
            if (lido && !MesmoChequeGravado(*gravado, *lido))
                throw AlteradoPorOutroUsuario(documentoCheque(c.numero));
            // A stored cheque without a customer may still be given one; a customer already stored
            // cannot be replaced.
            if (gravado->cliente > 0 && gravado->cliente != c.cliente)
                throw ErroMovimentoConta(QStringLiteral("Impossível Alterar o Cliente do Cheque Recebido. Para Alterar "
                                                        "o Cliente exclua o Lançamento."),
                                         QStringLiteral("edtcliente"));
            if (os::roundMoney(gravado->valor) != c.valor && chequeTemVinculos(tr, c.numero))
                throw ErroMovimentoConta(QStringLiteral("O Cheque já foi utilizado na baixa de títulos. Impossível "
                                                        "alterar o Valor do Cheque Recebido. Verifique..."),
                                         QStringLiteral("edtvalor"));
        } else if (c.numero <= 0 || LerChequeRecebido(tr, c.numero)) {
            // A new cheque keeps the number it came with while that number is free. Without a
            // number, or when another station has stored a cheque under it meanwhile, it gets the
            // next one.
            c.numero = ProximoNumeroChequeRecebido(tr);
        }
        if (mesmaFolha > 0 && mesmaFolha != c.numero)
            throw ErroMovimentoConta(
                QStringLiteral("O Cheque já foi cadastrado no Número..: %1. Verifique...").arg(mesmaFolha),
                QStringLiteral("edtnumero_cheque"));

        // A settlement date entered now moves the cheque on; a cleared one
        // leaves it in the company's hands.
        const bool novaBaixa = c.dataBaixa.isValid() && (!gravado || c.dataBaixa != gravado->dataBaixa);
        if (novo) {
            // The row goes in pending and without a settlement date even when one was entered. The
            // date is written by the change of status at the end, which expects to find the cheque
            // in Pendente.
            db::Query ins(tr, QStringLiteral(
                                  "INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, "
                                  "NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, CLIENTE, TITULAR, OBSERVACAO, STATUS, "
                                  "TOTAL, CONTA_CORRENTE, DATA_BAIXA, FORNECEDOR, INSTRUCAO_COBRANCA) VALUES "
                                  "(:EMPRESA, :NUMERO, :BANCO, :AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE, :EMISSAO, "
                                  ":VENCIMENTO, :VALOR, :CLIENTE, :TITULAR, :OBSERVACAO, :STATUS, :TOTAL, "
                                  ":CONTA_CORRENTE, NULL, :FORNECEDOR, :INSTRUCAO_COBRANCA)"));
            vincularDadosCheque(ins, c);
            ins.setString("STATUS", ChequePendente);
            ins.setDouble("TOTAL", os::roundMoney(c.total));
            ins.execute();
            // The arrival is posted even when the cheque is passed on in the same save. A cheque
            // of 300.00 entered with a supplier and a settlement date then posts its arrival and a
            // "despesa" of 300.00, both on that date.
            lancarChegadaCheque(tr, c.contaCorrente, false, historicoCobranca(c),
                                referenciaChequeConta(c.cliente, c.titular), dataChegada(c), c.valor);
        } else {
            db::Query upd(tr, QStringLiteral(
                                  "UPDATE CHEQUE_RECEBIDO SET BANCO = :BANCO, AGENCIA = :AGENCIA, "
                                  "NUMERO_CONTA = :NUMERO_CONTA, NUMERO_CHEQUE = :NUMERO_CHEQUE, EMISSAO = :EMISSAO, "
                                  "VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, CLIENTE = :CLIENTE, TITULAR = :TITULAR, "
                                  "OBSERVACAO = :OBSERVACAO, CONTA_CORRENTE = :CONTA_CORRENTE, "
                                  "FORNECEDOR = :FORNECEDOR, INSTRUCAO_COBRANCA = :INSTRUCAO_COBRANCA, "
                                  "DATA_BAIXA = :DATA_BAIXA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                  "AND STATUS = :PENDENTE"));
            vincularDadosCheque(upd, c);
            // The stored date stays while no new one is entered.
            upd.setDate("DATA_BAIXA", novaBaixa ? QDate() : c.dataBaixa);
            upd.setString("PENDENTE", ChequePendente);
            if (upd.execute() != 1)
                throw AlteradoPorOutroUsuario(documentoCheque(c.numero));
            // Receivable payments made with the cheque follow its account.
            db::Query pagamentos(tr, QStringLiteral(
                                         "UPDATE IT_RECEBER I SET I.CONTA = :CONTA WHERE I.EMPRESA = :EMPRESA "
                                         "AND I.CHEQUE_RECEBIDO = :NUMERO AND EXISTS (SELECT 1 FROM "
                                         "IT_RECEBER_CHEQUE_RECEBIDO L WHERE L.EMPRESA = I.EMPRESA AND "
                                         "L.DOCUMENTO = I.DOCUMENTO AND L.CLIENTE = I.CLIENTE AND L.NUMERO = I.NUMERO "
                                         "AND L.SERIE = I.SERIE AND L.SEQ = I.SEQ AND L.ITEM = I.ITEM AND "
                                         "L.CHEQUE_RECEBIDO = I.CHEQUE_RECEBIDO)"));
            // The account is copied to the title's lines that name the cheque and also have a
            // matching link; a line without its link is left as it is. The number of rows is not
            // checked, since a cheque may have paid nothing yet.
            pagamentos.setInt("CONTA", c.contaCorrente);
            pagamentos.setInt("EMPRESA", EmpresaAtual);
            pagamentos.setInt("NUMERO", c.numero);
            pagamentos.execute();

            const QString referencia = referenciaChequeConta(c.cliente, c.titular);
            // Moving to another account takes the old value off the old account and puts the new
            // value on the new one. From 200.00 on account 1 to 250.00 on account 2, the postings
            // are a reversal of 200.00 on 1 and an arrival of 250.00 on 2. A change of value is
            // already covered by this, hence the else.
            if (gravado->contaCorrente != c.contaCorrente) {
                lancarChegadaCheque(tr, gravado->contaCorrente, true, historicoEstornoCobranca(*gravado), referencia,
                                    dataChegada(c), gravado->valor);
                lancarChegadaCheque(tr, c.contaCorrente, false, historicoCobranca(c), referencia, dataChegada(c),
                                    c.valor);
            } else if (os::roundMoney(gravado->valor) != c.valor) {
                // On the same account the difference alone is posted. From 200.00 to 250.00 it is
                // an arrival of 50.00; from 200.00 to 180.00 it is a reversal of 20.00, with the
                // sign turned because lancarChegadaCheque ignores negative values.
                const double diferenca = os::roundMoney(c.valor - gravado->valor);
                if (diferenca > 0)
                    lancarChegadaCheque(tr, c.contaCorrente, false, historicoCobranca(c), referencia, dataChegada(c),
                                        diferenca);
                else
                    lancarChegadaCheque(tr, c.contaCorrente, true, historicoEstornoCobranca(c), referencia,
                                        dataChegada(c), -diferenca);
            }
        }
        if (novaBaixa) {
            // A supplier together with a new settlement date means the cheque was passed on, and
            // its value leaves the account. Without a supplier it is settled, and nothing more is
            // posted because the arrival already put the value there.
            if (c.fornecedor > 0) {
                MudarStatusChequeRecebido(tr, c.numero, ChequePendente, ChequeRepassado,
                                          {{"DATA_BAIXA", c.dataBaixa}, {"FORNECEDOR", c.fornecedor}});
                LancarCheque(tr, c.contaCorrente, QStringLiteral("despesa"),
                             QStringLiteral("Repasse Cheque Nº %1").arg(c.numeroCheque),
                             referenciaChequeConta(c.cliente, c.titular), c.dataBaixa, c.valor);
                c.status = ChequeRepassado;
            } else {
                MudarStatusChequeRecebido(tr, c.numero, ChequePendente, ChequeBaixado, {{"DATA_BAIXA", c.dataBaixa}});
                c.status = ChequeBaixado;
            }
        } else {
            c.status = ChequePendente;
        }
    });
    return c;
}

// Undoes what hangs on the cheque before the cheque itself: the excess, the customers' payments
// and their links, the allocations, the row, and last the arrival posting. Answers the record as
// it was read before the deletion.
ChequeRecebido ExcluirChequeRecebido(db::Transaction& tr, int numero, EstornoExclusao estorno)
{
    ChequeRecebido c;
    OperacaoCheque(tr, QStringLiteral("EXCLUI_CHEQUE_RECEBIDO"), documentoCheque(numero), [&] {
        const auto gravado = TravarChequeRecebido(tr, numero);
        if (!gravado)
            throw ErroMovimentoConta(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        c = *gravado;
        recusarChequeDeAdiantamento(tr, numero);
        if (c.status != ChequePendente)
            throw situacaoCheque(tr, numero, QStringLiteral("\rImpossível excluir o Cheque Recebido. Verifique..."));
        // Pendente alone is not enough, because a document can hold a cheque without changing its
        // status. Deleting it then would leave that document with a line naming a cheque that is
        // gone.
        RecusarChequeRetido(tr, numero);

        // The payments made with the cheque: a link goes with the title's
        // line of the same ITEM that names this cheque.
        db::Query links(tr, QStringLiteral(
                                "SELECT L.DOCUMENTO, L.CLIENTE, L.NUMERO, L.SERIE, L.SEQ, L.ITEM, I.CHEQUE_RECEBIDO AS "
                                "CHEQUE_PAGAMENTO FROM IT_RECEBER_CHEQUE_RECEBIDO L LEFT JOIN IT_RECEBER I ON "
                                "I.EMPRESA = L.EMPRESA AND I.DOCUMENTO = L.DOCUMENTO AND I.CLIENTE = L.CLIENTE AND "
                                "I.NUMERO = L.NUMERO AND I.SERIE = L.SERIE AND I.SEQ = L.SEQ AND I.ITEM = L.ITEM "
                                "WHERE L.EMPRESA = :EMPRESA AND L.CHEQUE_RECEBIDO = :NUMERO "
                                "ORDER BY L.DOCUMENTO, L.CLIENTE, L.NUMERO, L.SERIE, L.SEQ, L.ITEM"));
        links.setInt("EMPRESA", EmpresaAtual);
        links.setInt("NUMERO", numero);
        links.open();
        // `pareado` says whether the title's payment line with the same key and item names this
        // cheque. If not, that line belongs to some other payment and must stay; just the link is
        // removed.
        struct LinkCheque {
            ChaveTituloReceber titulo;
            int item = 0;
            bool pareado = false;
        };
        // The links are copied out before anything is reversed, so the query is not being read
        // while its tables change.
        std::vector<LinkCheque> lista;
        for (links.first(); !links.eof(); links.next())
            lista.push_back({{links.field("DOCUMENTO").asString(), links.field("CLIENTE").asInt(),
                              links.field("NUMERO").asInt(), links.field("SERIE").asInt(), links.field("SEQ").asInt()},
                             links.field("ITEM").asInt(),
                             !links.field("CHEQUE_PAGAMENTO").isNull()
                                 && links.field("CHEQUE_PAGAMENTO").asInt() == numero});
        // The excess of the settlement goes with its payments.
        if (!lista.empty())
            desfazerExcedenteRecebimento(tr, c, true, estorno);
        // A paired link whose payment was reversed needs nothing more here. When the line is not
        // paired, or EstornarPagamentoReceber answers false, the link is deleted by its full key
        // so that it does not outlive the cheque.
        for (const LinkCheque& l : lista) {
            if (l.pareado
                && EstornarPagamentoReceber(tr, l.titulo, l.item, LancamentoEstornoReceber::Nenhum))
                continue;
            db::Query del(tr, QStringLiteral("DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                             "DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
                                             "SERIE = :SERIE AND SEQ = :SEQ AND ITEM = :ITEM"));
            VincularChaveTituloReceber(del, l.titulo);
            del.setInt("ITEM", l.item);
            del.execute();
        }
        db::Query aloc(tr, QStringLiteral("DELETE FROM IT_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                          "CHEQUE_RECEBIDO = :NUMERO"));
        aloc.setInt("EMPRESA", EmpresaAtual);
        aloc.setInt("NUMERO", numero);
        aloc.execute();

        db::Query del(tr, QStringLiteral("DELETE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                         "AND STATUS = :PENDENTE"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.setString("PENDENTE", ChequePendente);
        // The row is already locked and known to be pending, so another count than 1 is
        // unexpected; it is treated as a change by another station and stops the deletion before
        // the arrival is reversed.
        if (del.execute() != 1)
            throw AlteradoPorOutroUsuario(documentoCheque(numero));
        // Its value leaves the account it arrived on, once: a deleted cheque
        // is no longer the company's money, so its arrival's credit is reversed
        // here, and the payments it made above reverse none of their own.
        lancarChegadaCheque(tr, c.contaCorrente, true, historicoEstornoCobranca(c),
                            referenciaChequeConta(c.cliente, c.titular), dataChegada(c), c.valor);
    });
    return c;
}

// `condicao` is a WHERE fragment that uses the alias CH. It serves the check of holders, the
// selection and the deletion, so `vincular` must be able to bind its parameters afresh for more
// than one query. Unlike ExcluirChequeRecebido, this function does not reverse the arrival of the
// cheques on their accounts. Answers the number of rows deleted.
int ExcluirChequesRecebidosOnde(db::Transaction& tr, const QString& condicao,
                                const std::function<void(db::Query&)>& vincular)
{
    const QString recusa = RecusaChequesRetidosOnde(tr, condicao, vincular);
    if (!recusa.isEmpty())
        throw ErroMovimentoConta(recusa);
    // A cheque that settled titles here takes the excess of that settlement
    // with it (copies another company made keep theirs there).
    QList<int> daEmpresa;
    {
        // The brackets keep an OR inside the condition from escaping the company filter. The
        // condition must not have a parameter called EMPRESA_ATUAL, which is bound here.
        db::Query q(tr, QStringLiteral("SELECT CH.NUMERO FROM CHEQUE_RECEBIDO CH WHERE CH.EMPRESA = :EMPRESA_ATUAL "
                                       "AND (")
                            + condicao + QLatin1Char(')'));
        vincular(q);
        q.setInt("EMPRESA_ATUAL", EmpresaAtual);
        q.open();
        for (q.first(); !q.eof(); q.next())
            daEmpresa << q.field(0).asInt();
    }
    // Done before the DELETE because the excess is worked out from the cheque's own row. The
    // numbers were collected first, so the selection is closed by the time the postings start. An
    // excess with no known destination refuses the whole deletion.
    for (const int numero : daEmpresa)
        if (chequePagouTitulos(tr, numero))
            desfazerExcedenteRecebimento(tr, *LerChequeRecebido(tr, numero), true, EstornoExclusao::Lancamentos);
    // No company is added here: the condition alone decides, so matching copies of the cheques in
    // other companies are deleted too.
    db::Query del(tr, QStringLiteral("DELETE FROM CHEQUE_RECEBIDO CH WHERE ") + condicao);
    vincular(del);
    return static_cast<int>(del.execute());
}

QString ReferenciaLogChequeRecebido(const ChequeRecebido& c)
{
    return QStringLiteral("Numero..: %1 Banco..: %2 Agencia..: %3 Conta..: %4 Cheque..: %5 Vencto..: %6")
        .arg(c.numero)
        .arg(c.banco)
        .arg(c.agencia, c.numeroConta)
        .arg(c.numeroCheque)
        .arg(c.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
}

// Looks for a cheque that came from this document and has already left Pendente; one is enough to
// refuse, and the message names it. Pending cheques do not stop the deletion. In this table NUMBER
// is the document's number, while NUMERO is the cheque's own key.
void VerificarChequesExclusaoDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero,
                                       int serie)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                   "DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMBER = :NUMBER AND "
                                   "SERIE = :SERIE AND STATUS <> :PENDENTE"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", documento);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMBER", numero);
    q.setInt("SERIE", serie);
    q.setString("PENDENTE", ChequePendente);
    q.open();
    if (!q.isEmpty())
        throw situacaoCheque(tr, q.field("NUMERO").asInt(),
                             QStringLiteral("\rImpossível excluir o Documento. Favor verificar estornar o Cheque "
                                            "Recebido."));
}

// ---------------------------------------------------------------- deposits

namespace {

DepositoCheques depositoChequesDaLinha(db::Query& q)
{
    DepositoCheques d;
    d.numero = q.field("NUMERO").asInt();
    d.emissao = q.field("EMISSAO").asDate();
    d.conta = q.field("CONTA").asInt();
    d.tipo = q.field("TIPO_DEPOSITO").asString();
    d.totalCheques = q.field("TOTAL_CHEQUES").asDouble();
    d.valorDesconto = q.field("VALOR_DESCONTO").asDouble();
    d.total = q.field("TOTAL").asDouble();
    d.status = q.field("STATUS").asString();
    d.descricaoConta = q.field("DESCRICAO_CONTA").asString();
    return d;
}

// The deposit header locked until the caller's transaction ends.
std::optional<DepositoCheques> travarDepositoCheques(db::Transaction& tr, int numero)
{
    const auto trava = TravarLinhaEmpresa(
        tr, QStringLiteral("SELECT NUMERO FROM DEPOSITO_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :CHAVE"),
        numero, documentoDepositoCheques(numero));
    if (trava->isEmpty())
        return std::nullopt;
    return LerDepositoCheques(tr, numero);
}

// The gate the operations on an open deposit pass through; some call it for its lock and refusal
// alone and drop the answer. With the header locked until the transaction ends, two stations using
// these functions cannot change the same deposit's lines and totals at once.
DepositoCheques depositoPendente(db::Transaction& tr, int numero)
{
    const auto d = travarDepositoCheques(tr, numero);
    if (!d)
        throw AlteradoPorOutroUsuario(documentoDepositoCheques(numero));
    if (d->status != DepositoChequePendente)
        throw ErroMovimentoConta(QStringLiteral("O Depósito Nº %1 se encontra %2. Verifique...").arg(numero).arg(d->status));
    return *d;
}

// The totals follow the deposit's lines and the cheques they name.
void somarDepositoCheques(db::Transaction& tr, int numero)
{
    // Sums afresh instead of adding or subtracting one cheque, so it can be called after a change
    // to the lines, the discount or a cheque's value. A line whose cheque no longer exists falls
    // out through the join.
    db::Query soma(tr, QStringLiteral("SELECT SUM(CH.VALOR) AS TOTAL FROM IT_DEPOSITO_CHEQUE_RECEBIDO I JOIN "
                                      "CHEQUE_RECEBIDO CH ON CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO "
                                      "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO"));
    soma.setInt("EMPRESA", EmpresaAtual);
    soma.setInt("NUMERO", numero);
    soma.open();
    // SUM gives null for a deposit without lines, which must be stored as 0.
    const double totalCheques = soma.field("TOTAL").isNull() ? 0.0 : os::roundMoney(soma.field("TOTAL").asDouble());
    // Cheques of 300.00 and 200.00 with a discount of 20.00 give TOTAL_CHEQUES 500.00 and TOTAL
    // 480.00. The discount is taken from the stored header, so it has to be saved before this
    // runs. An empty deposit with that discount has a total of -20.00.
    db::Query upd(tr, QStringLiteral("UPDATE DEPOSITO_CHEQUE_RECEBIDO SET TOTAL_CHEQUES = :TOTAL_CHEQUES, "
                                     "TOTAL = ROUND(:TOTAL_CHEQUES - COALESCE(VALOR_DESCONTO, 0), 2) "
                                     "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    upd.setDouble("TOTAL_CHEQUES", totalCheques);
    upd.setInt("EMPRESA", EmpresaAtual);
    upd.setInt("NUMERO", numero);
    upd.execute();
}

struct LinhaConfirmacao {
    int seq = 0;
    int cheque = 0;
};
// Returns the lines as a finished list, so the caller can update cheques while walking it. The
// order by SEQ also makes confirmation and reversal lock the cheques in the same order.
std::vector<LinhaConfirmacao> linhasDeposito(db::Transaction& tr, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ, CHEQUE_RECEBIDO FROM IT_DEPOSITO_CHEQUE_RECEBIDO WHERE "
                                   "EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    std::vector<LinhaConfirmacao> r;
    for (q.first(); !q.eof(); q.next())
        r.push_back({q.field("SEQ").asInt(), q.field("CHEQUE_RECEBIDO").asInt()});
    return r;
}

} // namespace

std::optional<DepositoCheques> LerDepositoCheques(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr,
                           QStringLiteral("SELECT D.NUMERO, D.EMISSAO, D.CONTA, D.TIPO_DEPOSITO, D.TOTAL_CHEQUES, "
                                          "D.VALOR_DESCONTO, D.TOTAL, D.STATUS, C.DESCRICAO AS DESCRICAO_CONTA "
                                          "FROM DEPOSITO_CHEQUE_RECEBIDO D LEFT JOIN CONTA C ON C.EMPRESA = D.EMPRESA "
                                          "AND C.CADASTRO = D.CONTA WHERE D.EMPRESA = :EMPRESA AND D.NUMERO = :NUMERO"),
                           numero, depositoChequesDaLinha);
}

// The bank data comes from the line, as copied when the cheque was added; the value, holder and
// status come from the cheque as it is now. The left joins keep a line on the screen even when its
// cheque is gone.
QList<ItemDepositoCheques> LinhasChequesDocumento(db::Transaction& tr, const QString& tabelaItens, int numero)
{
    tr.ensureActive();
    // The lines' table is one of the program's constants (deposits, transfers).
    db::Query q(tr, QStringLiteral("SELECT I.SEQ, I.CHEQUE_RECEBIDO, I.BANCO, B.NOME AS NOME_BANCO, I.AGENCIA, "
                                   "I.NUMERO_CONTA, I.NUMERO_CHEQUE, CH.VALOR, CH.TITULAR, CH.STATUS "
                                   "FROM %1 I LEFT JOIN BANCO B ON B.CADASTRO = I.BANCO "
                                   "LEFT JOIN CHEQUE_RECEBIDO CH ON CH.EMPRESA = I.EMPRESA AND "
                                   "CH.NUMERO = I.CHEQUE_RECEBIDO WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO "
                                   "ORDER BY I.SEQ")
                        .arg(tabelaItens));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<ItemDepositoCheques> r;
    for (q.first(); !q.eof(); q.next()) {
        ItemDepositoCheques i;
        i.seq = q.field("SEQ").asInt();
        i.cheque = q.field("CHEQUE_RECEBIDO").asInt();
        i.banco = q.field("BANCO").asInt();
        i.nomeBanco = q.field("NOME_BANCO").asString();
        i.agencia = q.field("AGENCIA").asString();
        i.numeroConta = q.field("NUMERO_CONTA").asString();
        i.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
        i.valor = q.field("VALOR").asDouble();
        i.titular = q.field("TITULAR").asString();
        i.status = q.field("STATUS").asString();
        r << i;
    }
    return r;
}

QList<ItemDepositoCheques> ItensDepositoCheques(db::Transaction& tr, int numero)
{
    return LinhasChequesDocumento(tr, QStringLiteral("IT_DEPOSITO_CHEQUE_RECEBIDO"), numero);
}

// Covers the header columns a save writes. Totals and status are left out on purpose of the
// comparison: a cheque added meanwhile on another station changes the totals without being a
// conflict over the header.
bool CabecalhoDepositoComoLido(const DepositoCheques& g, const DepositoCheques& l)
{
    return g.emissao == l.emissao && g.conta == l.conta && g.tipo == l.tipo
           && os::roundMoney(g.valorDesconto) == os::roundMoney(l.valorDesconto);
}

// Checks the input before touching the database, then writes the header and has the totals
// recalculated. The totals in `entrada` are ignored, since they follow from the lines and the
// discount.
DepositoCheques GravarDepositoCheques(db::Transaction& tr, const DepositoCheques& entrada, bool novo,
                                      const std::optional<DepositoCheques>& lido)
{
    if (entrada.conta <= 0)
        throw chequeNaoInformado(QStringLiteral("Conta Corrente"), QStringLiteral("edtconta"));
    if (!entrada.emissao.isValid())
        throw ErroMovimentoConta(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."),
                                 QStringLiteral("edtemissao"));
    if (!TiposDepositoCheque.contains(entrada.tipo))
        throw chequeNaoInformado(QStringLiteral("Tipo do Depósito"), QStringLiteral("cbtipo_deposito"));
    const double desconto = os::roundMoney(entrada.valorDesconto);
    if (!std::isfinite(desconto) || desconto < 0)
        throw ErroMovimentoConta(QStringLiteral("Valor do Desconto Inválido. Verifique..."),
                                 QStringLiteral("edtvalor_desconto"));
    int numero = entrada.numero;
    OperacaoCheque(tr, QStringLiteral("GRAVA_DEPOSITO_CHEQUE"), documentoDepositoCheques(entrada.numero), [&] {
        numero = entrada.numero;
        const bool existe = numero > 0 && LerDepositoCheques(tr, numero).has_value();
        if (!novo && !existe)
            throw AlteradoPorOutroUsuario(documentoDepositoCheques(numero));
        // The number proposed for a new deposit was taken meanwhile. Setting it to 0 makes the
        // insert below ask for the next one instead of failing on the key.
        if (novo && existe)
            numero = 0;
        if (!novo) {
            // What the save writes is still as the screen loaded it: another
            // station's correction is never written over.
            const DepositoCheques gravado = depositoPendente(tr, numero);
            if (lido && !CabecalhoDepositoComoLido(gravado, *lido))
                throw AlteradoPorOutroUsuario(documentoDepositoCheques(numero));
            db::Query upd(tr, QStringLiteral("UPDATE DEPOSITO_CHEQUE_RECEBIDO SET EMISSAO = :EMISSAO, CONTA = :CONTA, "
                                             "TIPO_DEPOSITO = :TIPO, VALOR_DESCONTO = :DESCONTO WHERE "
                                             "EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :PENDENTE"));
            upd.setDate("EMISSAO", entrada.emissao);
            upd.setInt("CONTA", entrada.conta);
            upd.setString("TIPO", entrada.tipo);
            upd.setDouble("DESCONTO", desconto);
            upd.setInt("EMPRESA", EmpresaAtual);
            upd.setInt("NUMERO", numero);
            upd.setString("PENDENTE", DepositoChequePendente);
            if (upd.execute() != 1)
                throw AlteradoPorOutroUsuario(documentoDepositoCheques(numero));
        } else {
            if (numero <= 0)
                numero = ProximoNumeroEmpresa(tr, QStringLiteral("DEPOSITO_CHEQUE_RECEBIDO"));
            db::Query ins(tr, QStringLiteral("INSERT INTO DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, EMISSAO, CONTA, "
                                             "TIPO_DEPOSITO, TOTAL_CHEQUES, VALOR_DESCONTO, TOTAL, STATUS) VALUES "
                                             "(:EMPRESA, :NUMERO, :EMISSAO, :CONTA, :TIPO, 0, :DESCONTO, 0, :PENDENTE)"));
            ins.setInt("EMPRESA", EmpresaAtual);
            ins.setInt("NUMERO", numero);
            ins.setDate("EMISSAO", entrada.emissao);
            ins.setInt("CONTA", entrada.conta);
            ins.setString("TIPO", entrada.tipo);
            ins.setDouble("DESCONTO", desconto);
            ins.setString("PENDENTE", DepositoChequePendente);
            ins.execute();
        }
        // Needed after a change as well as after an insert, because TOTAL depends on the discount
        // just written. The insert puts zeros in both totals and leaves them to this call.
        somarDepositoCheques(tr, numero);
    });
    return *LerDepositoCheques(tr, numero);
}

// Adds a line and leaves the cheque in Pendente: an open deposit holds its cheques without
// changing their status, and ConfirmarDepositoCheques is what moves them. The line is read back at
// the end, so the answer has the bank's name and the cheque's value.
ItemDepositoCheques IncluirChequeDeposito(db::Transaction& tr, int deposito, int cheque)
{
    int seq = 0;
    OperacaoCheque(tr, QStringLiteral("INCLUI_CHEQUE_DEPOSITO"), documentoDepositoCheques(deposito), [&] {
        depositoPendente(tr, deposito);
        const auto c = TravarChequeRecebido(tr, cheque);
        if (!c)
            throw ErroMovimentoConta(QStringLiteral("Cheque Recebido Nº %1 não Encontrado. Verifique...").arg(cheque));
        // Finds this cheque in this same deposit or in a confirmed one. A line in another pending
        // deposit is not found here; that case is left to RecusarChequeRetido further down.
        db::Query outro(tr, QStringLiteral("SELECT FIRST 1 I.NUMERO FROM IT_DEPOSITO_CHEQUE_RECEBIDO I JOIN "
                                           "DEPOSITO_CHEQUE_RECEBIDO D ON D.EMPRESA = I.EMPRESA AND D.NUMERO = I.NUMERO "
                                           "WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE_RECEBIDO = :CHEQUE AND "
                                           "(I.NUMERO = :DEPOSITO OR D.STATUS = :CONFIRMADO) ORDER BY I.NUMERO, I.SEQ"));
        outro.setInt("EMPRESA", EmpresaAtual);
        outro.setInt("CHEQUE", cheque);
        outro.setInt("DEPOSITO", deposito);
        outro.setString("CONFIRMADO", DepositoChequeConfirmado);
        outro.open();
        // Decides the message more than the outcome. When a deposit can be named the user is told
        // its number; a cheque in another state, or one in deposit with no line found, gets the
        // general refusal by status just below.
        if (c->status == ChequeDeposito || (c->status == ChequePendente && !outro.isEmpty())) {
            if (!outro.isEmpty())
                throw ErroMovimentoConta(
                    QStringLiteral("O Cheque %1 %2 Agência %3 Nº Conta %4 Nº Cheque %5\r já se encontra lançado no "
                                   "sistema no Número..: %6. Verifique...")
                        .arg(c->banco)
                        .arg(c->nomeBanco, c->agencia, c->numeroConta)
                        .arg(c->numeroCheque)
                        .arg(outro.field("NUMERO").asInt()));
        }
        if (c->status != ChequePendente)
            throw situacaoCheque(tr, cheque, QStringLiteral(". Verifique..."));
        RecusarChequeRetido(tr, cheque);
        db::Query max(tr, QStringLiteral("SELECT MAX(SEQ) AS S FROM IT_DEPOSITO_CHEQUE_RECEBIDO WHERE "
                                         "EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        max.setInt("EMPRESA", EmpresaAtual);
        max.setInt("NUMERO", deposito);
        max.open();
        seq = max.field("S").asInt() + 1;
        db::Query ins(tr, QStringLiteral("INSERT INTO IT_DEPOSITO_CHEQUE_RECEBIDO (EMPRESA, NUMERO, SEQ, "
                                         "CHEQUE_RECEBIDO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE) VALUES "
                                         "(:EMPRESA, :NUMERO, :SEQ, :CHEQUE, :BANCO, :AGENCIA, :CONTA, :NUMERO_CHEQUE)"));
        ins.setInt("EMPRESA", EmpresaAtual);
        ins.setInt("NUMERO", deposito);
        ins.setInt("SEQ", seq);
        ins.setInt("CHEQUE", cheque);
        ins.setInt("BANCO", c->banco);
        ins.setString("AGENCIA", c->agencia);
        ins.setString("CONTA", c->numeroConta);
        ins.setInt("NUMERO_CHEQUE", c->numeroCheque);
        ins.execute();
        somarDepositoCheques(tr, deposito);
    });
    for (const auto& i : ItensDepositoCheques(tr, deposito))
        if (i.seq == seq)
            return i;
    return {};
}

// The cheque itself needs no change, since it is still pending while the deposit is. A line that
// is already gone deletes nothing and raises no error; the totals are summed again in either case.
void ExcluirItemDepositoCheques(db::Transaction& tr, int deposito, int seq)
{
    OperacaoCheque(tr, QStringLiteral("EXCLUI_ITEM_DEPOSITO_CHEQUE"), documentoDepositoCheques(deposito), [&] {
        depositoPendente(tr, deposito);
        db::Query del(tr, QStringLiteral("DELETE FROM IT_DEPOSITO_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                         "NUMERO = :NUMERO AND SEQ = :SEQ"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", deposito);
        del.setInt("SEQ", seq);
        del.execute();
        somarDepositoCheques(tr, deposito);
    });
}

void ExcluirDepositoCheques(db::Transaction& tr, int numero)
{
    OperacaoCheque(tr, QStringLiteral("EXCLUI_DEPOSITO_CHEQUE"), documentoDepositoCheques(numero), [&] {
        const auto d = travarDepositoCheques(tr, numero);
        if (!d)
            throw ErroMovimentoConta(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        // The first lock gives a missing deposit its own message; this call adds the refusal of
        // one that is not pending.
        depositoPendente(tr, numero);
        // Lines go before the header so that none is left naming a deposit that does not exist.
        // Their cheques were still pending and are free again without an update.
        db::Query itens(tr, QStringLiteral("DELETE FROM IT_DEPOSITO_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                           "NUMERO = :NUMERO"));
        itens.setInt("EMPRESA", EmpresaAtual);
        itens.setInt("NUMERO", numero);
        itens.execute();
        db::Query del(tr, QStringLiteral("DELETE FROM DEPOSITO_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                         "NUMERO = :NUMERO AND STATUS = :PENDENTE"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.setString("PENDENTE", DepositoChequePendente);
        if (del.execute() != 1)
            throw AlteradoPorOutroUsuario(documentoDepositoCheques(numero));
    });
}

namespace {
// Swaps the status on condition that the old one is still there. A second confirmation or reversal
// of the same deposit finds no row and is refused.
void mudarStatusDeposito(db::Transaction& tr, int numero, const QString& de, const QString& para)
{
    db::Query upd(tr, QStringLiteral("UPDATE DEPOSITO_CHEQUE_RECEBIDO SET STATUS = :PARA WHERE EMPRESA = :EMPRESA "
                                     "AND NUMERO = :NUMERO AND STATUS = :DE"));
    upd.setString("PARA", para);
    upd.setString("DE", de);
    upd.setInt("EMPRESA", EmpresaAtual);
    upd.setInt("NUMERO", numero);
    if (upd.execute() != 1)
        throw AlteradoPorOutroUsuario(documentoDepositoCheques(numero));
}

// These two kinds bring the money in at once, so their cheques go straight to Baixado. Those of
// the other kinds wait in ChequeDeposito. The reversal asks the same question to know which state
// to expect, so both sides stay in step.
bool depositoCreditaNaConfirmacao(const QString& tipo)
{
    return tipo == DepositoAntecipacao || tipo == DepositoTrocaCaixa;
}

// An advance deposit moves the bank by the cheques it took (or takes back)
// net of the discount: a cheque returned meanwhile left the bank with its
// return. A net below 0 (the discount above the cheques left) moves the bank
// the other way, so that the reversal still brings it back to where it was.
void lancarAntecipacao(db::Transaction& tr, const DepositoCheques& d, const QString& tipo, const QString& historico,
                       double cheques)
{
    if (d.tipo != DepositoAntecipacao)
        return;
    // With cheques of 1000.00 and a discount of 60.00, confirmation posts "receita" of 940.00. If
    // one of 980.00 is returned afterwards, the bank stands at -40.00. Reversing then takes back
    // cheques of 20.00, a net of -40.00, posted as "estorno despesa" of 40.00, which brings the
    // bank to zero.
    const double liquido = os::roundMoney(cheques - d.valorDesconto);
    // Holds the two kinds the callers pass. A new kind needs an entry, because QHash::value
    // answers an empty text for an unknown key.
    static const QHash<QString, QString> contrario = {
        {QStringLiteral("receita"), QStringLiteral("despesa")},
        {QStringLiteral("estorno receita"), QStringLiteral("estorno despesa")}};
    LancarCheque(tr, d.conta, liquido < 0 ? contrario.value(tipo) : tipo, historico,
                 QStringLiteral("Cheques: %1 / Desconto: %2")
                     .arg(os::formatNumber(cheques, 2, false), os::formatNumber(d.valorDesconto, 2, false)),
                 d.emissao, std::abs(liquido));
}
} // namespace

// Takes each cheque out of the cash account it arrived on and moves it to its new state. The
// bank's side depends on the kind of deposit: one posting per cheque for DepositoTrocaCaixa, one
// net posting for DepositoAntecipacao, and for the others nothing until the release.
DepositoCheques ConfirmarDepositoCheques(db::Transaction& tr, int numero)
{
    DepositoCheques d;
    OperacaoCheque(tr, QStringLiteral("CONFIRMA_DEPOSITO_CHEQUE"), documentoDepositoCheques(numero), [&] {
        depositoPendente(tr, numero);
        // The totals are summed again first, because a pending cheque's value can be changed after
        // it was added to the deposit.
        somarDepositoCheques(tr, numero);
        d = *LerDepositoCheques(tr, numero);
        double depositados = 0;
        for (const LinhaConfirmacao& l : linhasDeposito(tr, numero)) {
            // A line whose cheque was deleted is passed over; the totals leave it out too. For the
            // rest the lock is taken before the status is judged.
            const auto c = TravarChequeRecebido(tr, l.cheque);
            if (!c)
                continue;
            // A cheque that left meanwhile (possible only in rows made before
            // pending deposits held their cheques) is named: the deposit's
            // totals and slip would count it.
            if (c->status != ChequePendente)
                throw situacaoCheque(tr, l.cheque, QStringLiteral(". Retire-o do Depósito. Verifique..."));
            const QString referencia = referenciaChequeConta(c->cliente, c->titular);
            // The cash exchanged is received on the day of the confirmation.
            if (d.tipo == DepositoTrocaCaixa)
                LancarCheque(tr, d.conta, QStringLiteral("receita"), QStringLiteral("Depósito Cheque Nº %1").arg(c->numeroCheque),
                             referencia, QDate(), c->valor);
            // The cheque is held by this very deposit. Without this exception
            // MudarStatusChequeRecebido would find that hold and refuse to let the cheque go.
            const RetencaoCheque esteDeposito{PortadorCheque::Deposito, numero};
            // When the money comes in at once, the deposit's date becomes the settlement date.
            // Otherwise the date is cleared, because LiberarChequeDepositado refuses a cheque that
            // already has one.
            if (depositoCreditaNaConfirmacao(d.tipo))
                MudarStatusChequeRecebido(tr, l.cheque, ChequePendente, ChequeBaixado, {{"DATA_BAIXA", d.emissao}},
                                          esteDeposito);
            else
                MudarStatusChequeRecebido(tr, l.cheque, ChequePendente, ChequeDeposito, {{"DATA_BAIXA", QVariant()}},
                                          esteDeposito);
            // This happens for each kind of deposit: the cheque leaves the account it arrived on.
            // A cheque of 500.00 held by account 1 and deposited on account 5 posts "despesa" of
            // 500.00 on 1, whenever account 5 gets its credit.
            LancarCheque(tr, c->contaCorrente, QStringLiteral("despesa"),
                         QStringLiteral("Depósito Cheque Nº %1 (retirada do caixa)").arg(c->numeroCheque), referencia,
                         d.emissao, c->valor);
            depositados += c->valor;
        }
        lancarAntecipacao(tr, d, QStringLiteral("receita"),
                          QStringLiteral("Depósito de Cheques Recebidos Nº %1").arg(numero), depositados);
        // The status changes after the cheques have gone through, still under the header's lock.
        // From here depositoDoCheque finds this deposit for its cheques.
        mudarStatusDeposito(tr, numero, DepositoChequePendente, DepositoChequeConfirmado);
        d.status = DepositoChequeConfirmado;
    });
    return d;
}

// Mirrors ConfirmarDepositoCheques cheque by cheque, with the same accounts and dates and the
// reverse kinds. A cheque is taken back if it still has the state the confirmation gave it;
// `avisos` of the answer names the returned ones that were left out.
DepositoCheques EstornarDepositoCheques(db::Transaction& tr, int numero)
{
    DepositoCheques d;
    OperacaoCheque(tr, QStringLiteral("ESTORNA_DEPOSITO_CHEQUE"), documentoDepositoCheques(numero), [&] {
        const auto lido = travarDepositoCheques(tr, numero);
        if (!lido)
            throw AlteradoPorOutroUsuario(documentoDepositoCheques(numero));
        d = *lido;
        if (d.status != DepositoChequeConfirmado)
            throw ErroMovimentoConta(
                QStringLiteral("O Depósito Nº %1 se encontra %2. Verifique...").arg(numero).arg(d.status));
        // ChequeBaixado for the kinds credited at confirmation, ChequeDeposito for the rest. The
        // same status therefore means different things: Baixado is the normal state in an advance
        // deposit, but a later release in a common one.
        const QString esperado = depositoCreditaNaConfirmacao(d.tipo) ? ChequeBaixado : ChequeDeposito;
        double retirados = 0;
        for (const LinhaConfirmacao& l : linhasDeposito(tr, numero)) {
            const auto c = TravarChequeRecebido(tr, l.cheque);
            if (!c)
                continue;
            // A returned cheque stays returned, named to the user; one the
            // confirmation skipped is not this deposit's to take back. A
            // released cheque refuses the reversal until its release is
            // undone, or the bank's credit would stay with the cheque back
            // in the cash.
            if (c->status == ChequeDevolvido) {
                d.avisos << DescricaoSituacaoCheque(tr, l.cheque) + QStringLiteral(". Verifique...");
                continue;
            }
            if (c->status != esperado) {
                // Reached when the deposit expects its cheques in ChequeDeposito, so Baixado here
                // means a release made after the confirmation. Throwing refuses the reversal as a
                // whole, not just this cheque.
                if (c->status == ChequeBaixado)
                    throw situacaoCheque(tr, l.cheque, QStringLiteral(". Verifique..."));
                continue;
            }
            const QString referencia = referenciaChequeConta(c->cliente, c->titular);
            if (d.tipo == DepositoTrocaCaixa)
                LancarCheque(tr, d.conta, QStringLiteral("estorno receita"),
                             QStringLiteral("Estorno Depósito Cheque Nº %1").arg(c->numeroCheque), referencia, QDate(),
                             c->valor);
            MudarStatusChequeRecebido(tr, l.cheque, esperado, ChequePendente, {{"DATA_BAIXA", QVariant()}});
            // Puts the value back on the cheque's own account with the deposit's date, the same
            // day the confirmation took it away, so that day's balance comes out even.
            LancarCheque(tr, c->contaCorrente, QStringLiteral("estorno despesa"),
                         QStringLiteral("Estorno Depósito Cheque Nº %1 (retirada do caixa)").arg(c->numeroCheque), referencia,
                         d.emissao, c->valor);
            retirados += c->valor;
        }
        // A cheque returned since left the bank with its return.
        lancarAntecipacao(tr, d, QStringLiteral("estorno receita"),
                          QStringLiteral("Estorno Depósito de Cheque Recebidos Nº %1").arg(numero), retirados);
        // The deposit is open again with its lines still in it, so it can be corrected and
        // confirmed anew. A returned cheque keeps its line too; confirming again stops at it until
        // the line is removed.
        mudarStatusDeposito(tr, numero, DepositoChequeConfirmado, DepositoChequePendente);
        d.status = DepositoChequePendente;
    });
    return d;
}

QString ReferenciaLogDepositoCheques(int numero) { return QStringLiteral("Numero %1").arg(numero); }

// ---------------------------------------------------------------- release and return

const QList<OrdemColunaDepositados>& OrdensLiberacao()
{
    // The order texts use the aliases of the query in ListarChequesDepositados, which also uses
    // this table as its list of accepted orders. Positions matter: OrdensDevolucao changes entries
    // 0, 1 and 10 by index, so a title inserted in between would shift them.
    static const QList<OrdemColunaDepositados> ordens = {
        {"Depósito", "D.NUMERO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE"},
        {"Número", "CH.NUMERO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE"},
        {"Banco", "I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"},
        {"Nome do Banco", "BA.NOME, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"},
        {"Agência", "I.AGENCIA, I.BANCO, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"},
        {"Nº Conta", "I.NUMERO_CONTA, I.BANCO, I.AGENCIA, I.NUMERO_CHEQUE, D.NUMERO"},
        {"Nº Cheque", "I.NUMERO_CHEQUE, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, D.NUMERO"},
        {"Emissão", "CH.EMISSAO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"},
        {"Vecto", "CH.VENCIMENTO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"},
        {"Valor", "CH.VALOR, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"},
        {"Baixa", "CH.DATA_BAIXA, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"},
    };
    return ordens;
}

const QList<OrdemColunaDepositados>& OrdensDevolucao()
{
    static const QList<OrdemColunaDepositados> ordens = [] {
        // Works on a copy, so the release list keeps its own titles and orders. Entry 1 loses the
        // accent in its title and sorts by the deposit's number instead of the cheque's; entry 10
        // turns from the settlement date to the return date.
        QList<OrdemColunaDepositados> o = OrdensLiberacao();
        o[0].ordem.clear(); // "Depósito" keeps the current order
        o[1] = {"Numero", "D.NUMERO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE"};
        o[10] = {"Devolução", "CH.DATA_DEVOLUCAO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, D.NUMERO"};
        return o;
    }();
    return ordens;
}

QList<ChequeDepositado> ListarChequesDepositados(db::Transaction& tr, int conta, FiltroChequesDepositados filtro,
                                                 const QString& ordem, int numeroCheque)
{
    // The order is spliced only when it is one of the program's own.
    bool conhecida = ordem == OrdemInicialDepositados;
    // The text must equal a known order exactly. The emptied entry is skipped, so an empty `ordem`
    // does not pass as known.
    for (const auto* lista : {&OrdensLiberacao(), &OrdensDevolucao()})
        for (const auto& o : *lista)
            conhecida = conhecida || (!o.ordem.isEmpty() && o.ordem == ordem);
    // An unknown order is not an error; the list simply comes in its initial order.
    const QString ordemUsada = conhecida ? ordem : OrdemInicialDepositados;
    QStringList status;
    bool soAntecipacao = false;
    switch (filtro) {
    case FiltroChequesDepositados::Pendentes: status = {ChequeDeposito}; break;
    case FiltroChequesDepositados::Baixados: status = {ChequeBaixado}; break;
    case FiltroChequesDepositados::TodosLiberacao: status = {ChequeDeposito, ChequeBaixado}; break;
    case FiltroChequesDepositados::EmDeposito: status = {ChequeDeposito}; break;
    case FiltroChequesDepositados::Devolvidos: status = {ChequeDevolvido}; break;
    case FiltroChequesDepositados::TodosDevolucao: status = {ChequeDeposito, ChequeDevolvido}; break;
    // Lists the cheques DevolverChequeDepositado accepts in Baixado: those of advance deposits. A
    // settled cheque of a common deposit must have its release undone before it can be returned.
    case FiltroChequesDepositados::BaixadosAntecipacao:
        status = {ChequeBaixado};
        soAntecipacao = true;
        break;
    }
    // Both the deposit and the cheque must be in the right state. After a reversal the deposit is
    // pending again, so its lines do not show up beside those of a later deposit of the same
    // cheque.
    QString sql = QStringLiteral(
        "SELECT D.NUMERO AS NUMERO_LANCAMENTO, D.TIPO_DEPOSITO, D.CONTA, CO.DESCRICAO AS DESCRICAO_CONTA, "
        "CH.NUMERO, I.BANCO, BA.NOME AS NOME_BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, CH.EMISSAO, "
        "CH.VENCIMENTO, CH.VALOR, CH.CLIENTE, CH.TITULAR, CH.STATUS, CH.DATA_BAIXA, CH.DATA_DEVOLUCAO "
        "FROM DEPOSITO_CHEQUE_RECEBIDO D "
        "JOIN IT_DEPOSITO_CHEQUE_RECEBIDO I ON I.EMPRESA = D.EMPRESA AND I.NUMERO = D.NUMERO "
        "JOIN CHEQUE_RECEBIDO CH ON CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO "
        "LEFT JOIN BANCO BA ON BA.CADASTRO = CH.BANCO "
        "LEFT JOIN CONTA CO ON CO.EMPRESA = D.EMPRESA AND CO.CADASTRO = D.CONTA "
        "WHERE D.EMPRESA = :EMPRESA AND D.CONTA = :CONTA AND D.STATUS = :CONFIRMADO AND CH.STATUS IN (");
    // Two states give "IN (:S0, :S1)". The loop that binds them further down builds the same
    // names, so the two must change together.
    for (int i = 0; i < status.size(); ++i)
        sql += (i ? QStringLiteral(", :S%1") : QStringLiteral(":S%1")).arg(i);
    sql += QLatin1Char(')');
    if (soAntecipacao)
        sql += QStringLiteral(" AND D.TIPO_DEPOSITO = :ANTECIPACAO");
    // Filters by the printed leaf number, not by the internal key, so several cheques can match; 0
    // or less means no filter.
    if (numeroCheque > 0)
        sql += QStringLiteral(" AND I.NUMERO_CHEQUE = :NUMERO_CHEQUE");
    sql += QStringLiteral(" ORDER BY D.EMPRESA, ") + ordemUsada;
    tr.ensureActive();
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    q.setString("CONFIRMADO", DepositoChequeConfirmado);
    for (int i = 0; i < status.size(); ++i)
        q.setString(QStringLiteral("S%1").arg(i), status.at(i));
    if (soAntecipacao)
        q.setString("ANTECIPACAO", DepositoAntecipacao);
    if (numeroCheque > 0)
        q.setInt("NUMERO_CHEQUE", numeroCheque);
    q.open();
    QList<ChequeDepositado> r;
    for (q.first(); !q.eof(); q.next()) {
        ChequeDepositado c;
        c.deposito = q.field("NUMERO_LANCAMENTO").asInt();
        c.tipoDeposito = q.field("TIPO_DEPOSITO").asString();
        c.conta = q.field("CONTA").asInt();
        c.descricaoConta = q.field("DESCRICAO_CONTA").asString();
        lerFolhaCheque(q, c);
        r << c;
    }
    return r;
}

namespace {

struct DepositoDoCheque {
    int numero = 0;
    int conta = 0;
    QString tipo;
};
// The confirmed deposit that holds the cheque (the latest, when it was
// deposited again after a reversal).
DepositoDoCheque depositoDoCheque(db::Transaction& tr, int cheque)
{
    // Pending deposits are left out, so a deposit that was reversed does not count. Finding none
    // is an error: the callers need an account to post on and a kind to judge, and have no use for
    // an empty answer.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 D.NUMERO, D.CONTA, D.TIPO_DEPOSITO FROM IT_DEPOSITO_CHEQUE_RECEBIDO I "
                                   "JOIN DEPOSITO_CHEQUE_RECEBIDO D ON D.EMPRESA = I.EMPRESA AND D.NUMERO = I.NUMERO "
                                   "WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE_RECEBIDO = :CHEQUE AND D.STATUS = :CONFIRMADO "
                                   "ORDER BY D.NUMERO DESC"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CHEQUE", cheque);
    q.setString("CONFIRMADO", DepositoChequeConfirmado);
    q.open();
    if (q.isEmpty())
        throw ErroMovimentoConta(QStringLiteral("O Cheque Recebido Nº %1 não está em nenhum depósito confirmado. "
                                                "Verifique...").arg(cheque));
    return {q.field("NUMERO").asInt(), q.field("CONTA").asInt(), q.field("TIPO_DEPOSITO").asString()};
}

ChequeRecebido chequeExistente(db::Transaction& tr, int numero)
{
    const auto c = TravarChequeRecebido(tr, numero);
    if (!c)
        throw AlteradoPorOutroUsuario(documentoCheque(numero));
    return *c;
}

// Has the same parameters as ConferirDataBaixaCheque, so that redatarCheque can take either check
// as a function pointer.
void conferirDataDevolucao(const QDate& data, const QDate& emissao)
{
    ConferirDataAposEmissao(data, emissao,
                            QStringLiteral("Data da Devolução não Informado ou Inválido. Verifique..."),
                            QStringLiteral("Data da Devolução não pode ser menor que a data de Emissão. Verifique"));
}

// The kinds whose bank credit is posted at the release, and so can be released or have it undone.
// For DepositoAntecipacao and DepositoTrocaCaixa the money came in at confirmation, and a release
// would credit it twice.
bool depositoLiberavel(const QString& tipo) { return tipo == DepositoComum || tipo == DepositoCustodia; }

// The cheque, locked, while it is in `status` with `campo` set; `naoEsta` otherwise.
ChequeRecebido chequeComData(db::Transaction& tr, int numero, const QString& status, QDate ChequeRecebido::*campo,
                             const QString& naoEsta)
{
    // The pointer to member lets one function serve both the settlement and the return date. Date
    // and status must both be right.
    const ChequeRecebido c = chequeExistente(tr, numero);
    if (!(c.*campo).isValid() || c.status != status)
        throw ErroMovimentoConta(naoEsta);
    return c;
}

// The cheque, locked, while it is neither in `status` nor has `campo` set; `jaEsta` otherwise.
ChequeRecebido chequeSemData(db::Transaction& tr, int numero, const QString& status, QDate ChequeRecebido::*campo,
                             const QString& jaEsta)
{
    // Either sign is enough to refuse: the date being set or the status being reached. A cheque
    // that has one without the other is therefore accepted neither here nor by chequeComData.
    const ChequeRecebido c = chequeExistente(tr, numero);
    if ((c.*campo).isValid() || c.status == status)
        throw ErroMovimentoConta(jaEsta);
    return c;
}

// A new date in `coluna` for a cheque in `status` with `campo` set; the state stays.
void redatarCheque(db::Transaction& tr, int numero, const QString& savepoint, const QString& status,
                   QDate ChequeRecebido::*campo, const char* coluna, const QString& naoEsta,
                   void (*conferir)(const QDate&, const QDate&), const QDate& data)
{
    // Uses a change from a state to itself, which the transition table allows for Baixado and
    // Devolvido with just their date. No posting is made or altered, so the account line keeps the
    // day it was first posted on.
    OperacaoCheque(tr, savepoint, documentoCheque(numero), [&] {
        const ChequeRecebido c = chequeComData(tr, numero, status, campo, naoEsta);
        conferir(data, c.emissao);
        MudarStatusChequeRecebido(tr, numero, status, status, {{coluna, data}});
    });
}

} // namespace

// This is where the bank gets the money of a common or custody deposit: the cheque turns Baixado,
// and its face value is posted on the deposit's account on the release date. DesfazerLiberacao is
// its counterpart.
void LiberarChequeDepositado(db::Transaction& tr, int numero, const QDate& data)
{
    OperacaoCheque(tr, QStringLiteral("LIBERA_CHEQUE"), documentoCheque(numero), [&] {
        const ChequeRecebido c = chequeSemData(tr, numero, ChequeBaixado, &ChequeRecebido::dataBaixa,
                                               QStringLiteral("Este cheque já se encontra Baixado. Verifique..."));
        ConferirDataBaixaCheque(data, c.emissao);
        const DepositoDoCheque d = depositoDoCheque(tr, numero);
        if (!depositoLiberavel(d.tipo))
            throw ErroMovimentoConta(QStringLiteral("Somente é possível baixar os Cheques de Depósitos do Tipo Depósito "
                                                    "ou Custódia. Verifique..."));
        // The expected state is ChequeDeposito, while the check at the top refuses just cheques
        // already released. One in another state, such as a returned cheque, is stopped here at
        // the latest.
        MudarStatusChequeRecebido(tr, numero, ChequeDeposito, ChequeBaixado, {{"DATA_BAIXA", data}});
        LancarCheque(tr, d.conta, QStringLiteral("receita"), QStringLiteral("Depósito Cheque Nº %1").arg(c.numeroCheque),
                     referenciaChequeConta(c.cliente, c.titular), data, c.valor);
    });
}

void AlterarDataLiberacao(db::Transaction& tr, int numero, const QDate& data)
{
    redatarCheque(tr, numero, QStringLiteral("REDATA_LIBERACAO"), ChequeBaixado, &ChequeRecebido::dataBaixa,
                  "DATA_BAIXA",
                  QStringLiteral("Somente é possível alterar cheques recebidos que estejam Baixados. Verifique..."),
                  ConferirDataBaixaCheque, data);
}

void DesfazerLiberacao(db::Transaction& tr, int numero)
{
    OperacaoCheque(tr, QStringLiteral("DESFAZ_LIBERACAO"), documentoCheque(numero), [&] {
        const ChequeRecebido c =
            chequeComData(tr, numero, ChequeBaixado, &ChequeRecebido::dataBaixa,
                          QStringLiteral("Somente é possível excluir lançamento dos Cheques Baixados. Verifique..."));
        const DepositoDoCheque d = depositoDoCheque(tr, numero);
        if (!depositoLiberavel(d.tipo))
            throw ErroMovimentoConta(QStringLiteral("Somente é possível excluir a Baixa dos Cheques de Depósitos do Tipo "
                                                    "Depósito ou Custódia. Verifique..."));
        MudarStatusChequeRecebido(tr, numero, ChequeBaixado, ChequeDeposito, {{"DATA_BAIXA", QVariant()}});
        // The reversal carries the station's current day and not the release date, so the original
        // credit stays on its own day and the debit shows when it was undone.
        LancarCheque(tr, d.conta, QStringLiteral("estorno receita"), QStringLiteral("Estorno Cheque Nº %1").arg(c.numeroCheque),
                     referenciaChequeConta(c.cliente, c.titular), HojeEstacao(), c.valor);
    });
}

// Counts the title payments that name the cheque, whether or not they have a link row. These are
// the same lines DevolverChequeDepositado walks when it reopens titles.
int PagamentosComCheque(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) AS N FROM IT_RECEBER WHERE EMPRESA = :EMPRESA AND "
                                   "CHEQUE_RECEBIDO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return q.field("N").asInt();
}

// Returns a cheque that is in a confirmed deposit. The state to leave depends on the kind: Baixado
// for an advance deposit, ChequeDeposito for the rest. Reopening the customers' titles is the
// caller's choice and makes the return final, since DesfazerDevolucao then refuses.
void DevolverChequeDepositado(db::Transaction& tr, int numero, const QDate& data, bool reabrirTitulos,
                              EstornoExclusao estorno)
{
    OperacaoCheque(tr, QStringLiteral("DEVOLVE_CHEQUE"), documentoCheque(numero), [&] {
        const ChequeRecebido c = chequeSemData(tr, numero, ChequeDevolvido, &ChequeRecebido::dataDevolucao,
                                               QStringLiteral("Este cheque já se encontra Devolvido. Verifique..."));
        conferirDataDevolucao(data, c.emissao);
        const DepositoDoCheque d = depositoDoCheque(tr, numero);
        const bool antecipacao = d.tipo == DepositoAntecipacao;
        // A released cheque of another kind comes back only after its
        // release is undone.
        const QString de = antecipacao ? ChequeBaixado : ChequeDeposito;
        if (c.status != de)
            throw situacaoCheque(tr, numero, QStringLiteral(". Verifique..."));
        // In an advance deposit the bank has already credited the cheque, so its full value leaves
        // the account on the return date; the discount is not given back. In the other kinds
        // accepted here the bank was not credited yet, and there is nothing to reverse.
        if (antecipacao)
            LancarCheque(tr, d.conta, QStringLiteral("estorno receita"),
                         QStringLiteral("Devolução de Cheque Nº %1 (desconto de cheque)").arg(c.numeroCheque),
                         referenciaChequeConta(c.cliente, c.titular), data, c.valor);
        QVariantMap colunas{{"DATA_DEVOLUCAO", data}};
        if (reabrirTitulos) {
            db::Query pag(tr, QStringLiteral("SELECT DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM FROM IT_RECEBER "
                                             "WHERE EMPRESA = :EMPRESA AND CHEQUE_RECEBIDO = :NUMERO "
                                             "ORDER BY DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM"));
            pag.setInt("EMPRESA", EmpresaAtual);
            pag.setInt("NUMERO", numero);
            pag.open();
            // The payments are read in full first, because they are walked twice and reversing
            // them changes the table being read.
            std::vector<std::pair<ChaveTituloReceber, int>> pagamentos;
            for (pag.first(); !pag.eof(); pag.next())
                pagamentos.push_back({{pag.field("DOCUMENTO").asString(), pag.field("CLIENTE").asInt(),
                                       pag.field("NUMERO").asInt(), pag.field("SERIE").asInt(),
                                       pag.field("SEQ").asInt()},
                                      pag.field("ITEM").asInt()});
            // The commissions of all the titles are checked before the first one is reopened, so
            // one committed commission refuses the return while the titles are still untouched.
            for (const auto& [titulo, item] : pagamentos)
                if (VerificarComissaoEmpenhada(titulo.documento, titulo.numero, titulo.serie, titulo.seq, titulo.cliente))
                    throw ErroMovimentoConta(QStringLiteral("A Comissão do Título Nº %1 Parc. %2 já foi empenhada. "
                                                            "Impossível reabrir o Título. Verifique...")
                                                 .arg(titulo.numero)
                                                 .arg(titulo.seq));
            for (const auto& [titulo, item] : pagamentos)
                EstornarPagamentoReceber(tr, titulo, item, LancamentoEstornoReceber::Nenhum);
            if (!pagamentos.empty())
                desfazerExcedenteRecebimento(tr, c, false, estorno);
            // Removes by cheque the links that are left after the reversals. Otherwise the cheque
            // would still look like the payment of titles that are open again.
            db::Query links(tr, QStringLiteral("DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                               "CHEQUE_RECEBIDO = :NUMERO"));
            links.setInt("EMPRESA", EmpresaAtual);
            links.setInt("NUMERO", numero);
            links.execute();
            if (!pagamentos.empty())
                colunas.insert(QStringLiteral("TITULOS_REABERTOS"), QStringLiteral("2"));
        }
        // TITULOS_REABERTOS is among the columns just when payments were really reversed. Asking
        // to reopen a cheque that paid nothing leaves the return free to be undone.
        MudarStatusChequeRecebido(tr, numero, de, ChequeDevolvido, colunas);
    });
}

void AlterarDataDevolucao(db::Transaction& tr, int numero, const QDate& data)
{
    redatarCheque(tr, numero, QStringLiteral("REDATA_DEVOLUCAO"), ChequeDevolvido, &ChequeRecebido::dataDevolucao,
                  "DATA_DEVOLUCAO",
                  QStringLiteral("Somente é possível alterar cheques recebidos que estejam Devolvidos. Verifique..."),
                  conferirDataDevolucao, data);
}

// Puts the cheque back in the state it was returned from, worked out again from the kind of
// deposit, since the earlier state is not stored.
void DesfazerDevolucao(db::Transaction& tr, int numero)
{
    OperacaoCheque(tr, QStringLiteral("DESFAZ_DEVOLUCAO"), documentoCheque(numero), [&] {
        const ChequeRecebido c =
            chequeComData(tr, numero, ChequeDevolvido, &ChequeRecebido::dataDevolucao,
                          QStringLiteral("Somente é possível excluir lançamento dos Cheques Devolvidos. Verifique..."));
        // The payments were removed when the titles reopened, and nothing here could rebuild them.
        // Undoing the return would leave a good cheque that pays nothing.
        if (c.titulosReabertos == QLatin1String("2"))
            throw ErroMovimentoConta(QStringLiteral("A Devolução reabriu os Títulos pagos com o Cheque. Impossível "
                                                    "excluir a Devolução. Verifique..."));
        const DepositoDoCheque d = depositoDoCheque(tr, numero);
        const bool antecipacao = d.tipo == DepositoAntecipacao;
        MudarStatusChequeRecebido(tr, numero, ChequeDevolvido, antecipacao ? ChequeBaixado : ChequeDeposito,
                                  {{"DATA_DEVOLUCAO", QVariant()}});
        // Gives the bank back what the return took, on the return date held in `c`, which was read
        // before the column was cleared. If AlterarDataDevolucao changed that date, the new one is
        // used.
        if (antecipacao)
            LancarCheque(tr, d.conta, QStringLiteral("receita"),
                         QStringLiteral("Estorno Devolução de Cheque Nº %1 (desconto de cheque)").arg(c.numeroCheque),
                         referenciaChequeConta(c.cliente, c.titular), c.dataDevolucao, c.valor);
    });
}

QString ReferenciaLogChequeDepositado(const ChequeDepositado& c)
{
    return QStringLiteral("%1 ( %2 )  Agência  %3  Nº Conta  %4  Nº Cheque  %5")
        .arg(c.nomeBanco)
        .arg(c.banco)
        .arg(c.agencia, c.numeroConta)
        .arg(c.numeroCheque);
}

// ---------------------------------------------------------------- withdrawal

namespace {

// The account locked, and its cash: the balance less the cheques it holds.
double travarDinheiroConta(db::Transaction& tr, int conta)
{
    // Locks the account's row for the rest of the transaction, so two withdrawals cannot both
    // count on the same money. An unknown account is refused here.
    const auto trava =
        TravarLinhaEmpresa(tr, QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CHAVE"),
                           conta, QStringLiteral("Conta Corrente %1").arg(conta));
    if (trava->isEmpty())
        throw chequeNaoInformado(QStringLiteral("Conta"), QStringLiteral("edtcadastro"));
    db::Query pre(tr, QStringLiteral("SELECT SUM(VALOR) AS TOTAL FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                     "CONTA_CORRENTE = :CONTA AND STATUS = :PENDENTE"));
    pre.setInt("EMPRESA", EmpresaAtual);
    pre.setInt("CONTA", conta);
    pre.setString("PENDENTE", ChequePendente);
    pre.open();
    // Pending cheques were posted into the balance when they arrived, so they must come off to
    // leave the cash. A balance of 1000.00 with cheques of 350.00 leaves 650.00.
    return os::roundMoney(trava->field("SALDO").asDouble()
                          - pre.field("TOTAL").asDouble());
}

// A withdrawal has no state of its own: the cheque becomes Repassado with today's date and no
// supplier written. MudarStatusChequeRecebido comes first, so a cheque held by a document is
// refused before its value is posted.
void retirarUmCheque(db::Transaction& tr, const ChequeRecebido& c)
{
    MudarStatusChequeRecebido(tr, c.numero, ChequePendente, ChequeRepassado, {{"DATA_BAIXA", HojeEstacao()}});
    LancarCheque(tr, c.contaCorrente, QStringLiteral("despesa"),
                 QStringLiteral("Retirada Cheque Nº %1 ( %2 ) %3").arg(c.numeroCheque).arg(c.cliente).arg(c.nomeCliente),
                 QStringLiteral("Títular..: ") + c.titular, {}, c.valor);
}

} // namespace

void RetirarDinheiroCaixa(db::Transaction& tr, int conta, double valor)
{
    OperacaoCheque(tr, QStringLiteral("RETIRA_DINHEIRO"), QStringLiteral("Conta Corrente %1").arg(conta), [&] {
        const double dinheiro = travarDinheiroConta(tr, conta);
        // Asked before the value is judged, so an account without cash gets this message whatever
        // amount was typed.
        if (dinheiro <= 0)
            throw ErroMovimentoConta(QStringLiteral("Não Há Dinheiro no Caixa a ser Retirado. Verifique..."),
                                     QStringLiteral("edtvalor"));
        // An amount that is not a finite number becomes 0 and is refused as missing by the next
        // test.
        const double v = std::isfinite(valor) ? os::roundMoney(valor) : 0.0;
        if (v <= 0)
            throw ErroMovimentoConta(
                QStringLiteral("Valor da Retirada em Dinheiro não Informado ou Inválido. Verifique..."),
                QStringLiteral("edtvalor"));
        // The amount is compared after rounding to match the rounded cash: with 650.00 in the
        // account, 650.00 can be withdrawn and 650.01 cannot.
        if (v > dinheiro)
            throw ErroMovimentoConta(QStringLiteral("Valor da Retirada em Dinheiro é Maior que o Total do Dinheiro no "
                                                    "Caixa. Verifique.."),
                                     QStringLiteral("edtvalor"));
        LancarContaCorrente(tr, conta, QStringLiteral("Retirada em Dinheiro"), {}, QStringLiteral("despesa"), {}, {}, v,
                            0);
    });
}

void RetirarChequeCaixa(db::Transaction& tr, int conta, int cheque)
{
    OperacaoCheque(tr, QStringLiteral("RETIRA_CHEQUE"), documentoCheque(cheque), [&] {
        // Called for its lock and its refusal of an unknown account; the cash is not needed.
        // Account first and cheque second is the same order RetirarTodosChequesCaixa uses, so the
        // two do not block each other crosswise.
        travarDinheiroConta(tr, conta);
        const auto c = cheque > 0 ? TravarChequeRecebido(tr, cheque) : std::nullopt;
        if (!c)
            throw ErroMovimentoConta(QStringLiteral("Cheque do Cliente não Informado. Verifique..."),
                                     QStringLiteral("edtbanco"));
        // The cheque must be pending on this very account. One that was moved to another account
        // meanwhile is refused although it is still pending.
        if (c->status != ChequePendente || c->contaCorrente != conta)
            throw situacaoCheque(tr, cheque, QStringLiteral(". Verifique..."));
        retirarUmCheque(tr, *c);
    });
}

// Withdraws the account's pending cheques together, provided they still add up to what the user
// confirmed. Nothing is written until the whole list is locked and the sum compared. Answers how
// many were withdrawn.
int RetirarTodosChequesCaixa(db::Transaction& tr, int conta, double totalConfirmado)
{
    int quantidade = 0;
    OperacaoCheque(tr, QStringLiteral("RETIRA_CHEQUES"), QStringLiteral("Conta Corrente %1").arg(conta), [&] {
        quantidade = 0;
        travarDinheiroConta(tr, conta);
        db::Query q(tr, QStringLiteral("SELECT NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                       "CONTA_CORRENTE = :CONTA AND STATUS = :PENDENTE ORDER BY NUMERO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CONTA", conta);
        q.setString("PENDENTE", ChequePendente);
        q.open();
        std::vector<ChequeRecebido> cheques;
        double total = 0;
        // Each cheque is locked and its status tested again, because it may have moved on since
        // the list was read. The total is built from these locked values.
        for (q.first(); !q.eof(); q.next()) {
            const auto c = TravarChequeRecebido(tr, q.field("NUMERO").asInt());
            if (c && c->status == ChequePendente) {
                cheques.push_back(*c);
                total += c->valor;
            }
        }
        if (cheques.empty() || os::roundMoney(totalConfirmado) <= 0)
            throw ErroMovimentoConta(
                QStringLiteral("Não Existem Cheques de Clientes no Caixa a serem Retirados. Verifique..."),
                QStringLiteral("cbtipo_retirada"));
        // If the user confirmed 800.00 and another station stored a cheque of 50.00 meanwhile, the
        // sum is 850.00 and the withdrawal is refused. The sums are what is compared, not the list
        // of cheques.
        if (os::roundMoney(total) != os::roundMoney(totalConfirmado))
            throw ErroMovimentoConta(QStringLiteral("Os Cheques do Caixa foram alterados por outro usuário. Nada foi "
                                                    "retirado. Verifique..."),
                                     QStringLiteral("cbtipo_retirada"));
        for (const ChequeRecebido& c : cheques)
            retirarUmCheque(tr, c);
        quantidade = static_cast<int>(cheques.size());
    });
    return quantidade;
}

// ---------------------------------------------------------------- histories

TotaisChequesRecebidos SomarChequesRecebidos(db::Transaction& tr)
{
    tr.ensureActive();
    // One pass gives a total per state and the grand total. Cheques passed on or transferred count
    // in the grand total alone, so the four partial sums need not add up to it.
    db::Query q(tr, QStringLiteral(
                        "SELECT SUM(IIF(STATUS = :PENDENTE, VALOR, 0)) AS P, SUM(IIF(STATUS = :DEPOSITO, VALOR, 0)) AS D, "
                        "SUM(IIF(STATUS = :BAIXADO, VALOR, 0)) AS B, SUM(IIF(STATUS = :DEVOLVIDO, VALOR, 0)) AS V, "
                        "SUM(VALOR) AS G FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA"));
    q.setString("PENDENTE", ChequePendente);
    q.setString("DEPOSITO", ChequeDeposito);
    q.setString("BAIXADO", ChequeBaixado);
    q.setString("DEVOLVIDO", ChequeDevolvido);
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    // Without a single cheque in the company the sums are null, and they are shown as 0.
    const auto soma = [&q](const char* campo) {
        return q.field(campo).isNull() ? 0.0 : os::roundMoney(q.field(campo).asDouble());
    };
    return {soma("P"), soma("D"), soma("B"), soma("V"), soma("G")};
}

std::optional<FichaChequeRecebido> LerFichaChequeRecebido(db::Transaction& tr, int numero)
{
    const auto c = LerChequeRecebido(tr, numero);
    if (!c)
        return std::nullopt;
    // Starts with deposit account 0 and no description, which is what the record shows for a
    // cheque found in no deposit. Unlike depositoDoCheque, the query below does not ask for a
    // confirmed deposit, so a pending one counts too.
    FichaChequeRecebido f{*c, 0, {}};
    // The deposit item of this very cheque (its internal number), the latest
    // deposit first: printed numbers repeat across banks.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 D.CONTA, CO.DESCRICAO FROM IT_DEPOSITO_CHEQUE_RECEBIDO I JOIN "
                                   "DEPOSITO_CHEQUE_RECEBIDO D ON D.EMPRESA = I.EMPRESA AND D.NUMERO = I.NUMERO LEFT JOIN "
                                   "CONTA CO ON CO.EMPRESA = D.EMPRESA AND CO.CADASTRO = D.CONTA WHERE "
                                   "I.EMPRESA = :EMPRESA AND I.CHEQUE_RECEBIDO = :NUMERO ORDER BY D.NUMERO DESC"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (!q.isEmpty()) {
        f.contaDeposito = q.field("CONTA").asInt();
        f.descricaoContaDeposito = q.field("DESCRICAO").asString();
    }
    return f;
}

// Finds the neighbouring cheque of the same customer by internal number, or 0 at either end. With
// cheques 3, 8 and 12, the one before 8 is 3, the one after it is 12, and after 12 comes 0. The
// starting number itself need not exist.
int PassoChequeCliente(db::Transaction& tr, int cliente, int numero, bool anterior)
{
    tr.ensureActive();
    db::Query q(tr, anterior ? QStringLiteral("SELECT FIRST 1 NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                              "CLIENTE = :CLIENTE AND NUMERO < :NUMERO ORDER BY NUMERO DESC")
                             : QStringLiteral("SELECT FIRST 1 NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                              "CLIENTE = :CLIENTE AND NUMERO > :NUMERO ORDER BY NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMERO", numero);
    q.open();
    return q.isEmpty() ? 0 : q.field("NUMERO").asInt();
}

// ---------------------------------------------------------------- passed-on cheques

int AdiantamentoFornecedorCheque(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    // Lines without an advance number are ignored, since 0 is the answer for "none" and the
    // callers test for a number above 0.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM IT_ADIANT_PAG_CHEQUE_RECEB "
                                   "WHERE EMPRESA = :EMPRESA AND CHEQUE = :NUMERO AND NUMERO > 0 ORDER BY NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return q.isEmpty() ? 0 : q.field("NUMERO").asInt();
}

QList<PagamentoChequeRepassado> PagamentosChequeRepassado(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    // The left joins keep a payment whose title or supplier no longer has a row, so
    // estornarPagamentosFornecedor still sees it. VALOR is what this payment was worth,
    // VALOR_TITULO the title's own value.
    db::Query q(tr, QStringLiteral(
                        "SELECT L.DOCUMENTO, L.FORNECEDOR, L.NUMERO, L.SERIE, L.SEQ, L.ITEM, L.VALOR, L.JUROS, "
                        "L.DESCONTO, P.EMISSAO, P.VENCIMENTO, P.VALOR AS VALOR_TITULO, P.SALDO, F.NOME "
                        "FROM IT_PAGAR_CHEQUE_RECEBIDO L LEFT JOIN PAGAR P ON P.EMPRESA = L.EMPRESA AND "
                        "P.DOCUMENTO = L.DOCUMENTO AND P.FORNECEDOR = L.FORNECEDOR AND P.NUMERO = L.NUMERO AND "
                        "P.SERIE = L.SERIE AND P.SEQ = L.SEQ LEFT JOIN FORNECEDOR F ON F.EMPRESA = L.EMPRESA AND "
                        "F.CADASTRO = L.FORNECEDOR WHERE L.EMPRESA = :EMPRESA AND L.CHEQUE_RECEBIDO = :NUMERO "
                        "ORDER BY L.EMPRESA, L.DOCUMENTO, L.FORNECEDOR, L.NUMERO, L.SERIE, L.SEQ, L.ITEM"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<PagamentoChequeRepassado> r;
    for (q.first(); !q.eof(); q.next()) {
        PagamentoChequeRepassado p;
        p.titulo = {q.field("DOCUMENTO").asString(), q.field("FORNECEDOR").asInt(), q.field("NUMERO").asInt(),
                    q.field("SERIE").asString(), q.field("SEQ").asInt()};
        p.item = q.field("ITEM").asInt();
        p.valor = q.field("VALOR").asDouble();
        p.juros = q.field("JUROS").asDouble();
        p.desconto = q.field("DESCONTO").asDouble();
        p.emissao = q.field("EMISSAO").asDate();
        p.vencimento = q.field("VENCIMENTO").asDate();
        p.valorTitulo = q.field("VALOR_TITULO").asDouble();
        p.saldo = q.field("SALDO").asDouble();
        p.nomeFornecedor = q.field("NOME").asString();
        r << p;
    }
    return r;
}

namespace {

// One reversal the undoing of a passed-on cheque posts: its account, its
// day, its value and history, and its kind. Passed on by hand (no payment),
// the cheque's own account on its settlement date, for its face value.
struct LancamentoRepasse {
    int conta = 0;
    QDate data;
    QString historico;
    double valor = 0;
    // Passing a cheque on is posted as an expense, so its reversal is the usual case. The change
    // the supplier gave came in as income and sets its own kind.
    QString tipo = QStringLiteral("estorno despesa");
};

// Undoes every supplier payment made with the cheque and removes its links.
// The payment posted the cheque's face value; above the titles, its excess
// went back as change or into a supplier advance, undone here as well.
QList<LancamentoRepasse> estornarPagamentosFornecedor(db::Transaction& tr, const ChequeRecebido& c,
                                                      EstornoExclusao estorno)
{
    // Collects the postings and leaves them to the caller, because EstornarChequeRepassado posts
    // them on their original days and DevolverChequeRepassado posts them today with its own
    // history.
    QList<LancamentoRepasse> r;
    double pago = 0;
    for (const PagamentoChequeRepassado& p : PagamentosChequeRepassado(tr, c.numero)) {
        // A payment that could not be reversed, or that has no account, adds no posting and does
        // not count as paid.
        const auto estornado = EstornarPagamentoPagar(tr, p.titulo, p.item);
        if (estornado && estornado->conta > 0) {
            r << LancamentoRepasse{estornado->conta, estornado->data,
                                   QStringLiteral("Estorno %1 Parc. %2").arg(estornado->referencia).arg(p.titulo.seq),
                                   estornado->valor};
            pago += estornado->valor;
        }
    }
    db::Query links(tr, QStringLiteral("DELETE FROM IT_PAGAR_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                       "CHEQUE_RECEBIDO = :NUMERO"));
    links.setInt("EMPRESA", EmpresaAtual);
    links.setInt("NUMERO", c.numero);
    links.execute();
    // No payment gave a posting, so the cheque is treated as passed on by hand. The reversal
    // matches what GravarChequeRecebido posted then: the face value on the cheque's account on its
    // settlement date.
    if (r.isEmpty()) {
        r << LancamentoRepasse{c.contaCorrente, c.dataBaixa,
                               QStringLiteral("Estorno Repasse Cheque Nº %1").arg(c.numeroCheque), c.valor};
        return r;
    }
    // A cheque of 1000.00 that paid titles of 700.00 and 250.00 leaves 50.00. The account was
    // charged the full 1000.00, so reversing the two payments alone would give back 950.00.
    const double excedente = os::roundMoney(c.valor - pago);
    if (excedente <= 0)
        return r;
    // The excess has no payment of its own, so it takes the account and day of the last one
    // reversed.
    const LancamentoRepasse pagamento = r.last();
    const LancamentoRepasse face{pagamento.conta, pagamento.data,
                                 QStringLiteral("Estorno Pagamento Cheque Nº %1 (excedente)").arg(c.numeroCheque),
                                 excedente};
    // Change takes two postings. In that example 50.00 goes back to the paying account as "estorno
    // despesa", and the 50.00 received as change leaves its account as "estorno receita".
    if (c.contaTrocoRepasse > 0 && os::roundMoney(c.valorTrocoRepasse) > 0) {
        r << face
          << LancamentoRepasse{c.contaTrocoRepasse, pagamento.data,
                               QStringLiteral("Estorno Troco referente Pagamento com Cheque Nº %1").arg(c.numeroCheque),
                               c.valorTrocoRepasse, QStringLiteral("estorno receita")};
    } else if (c.adiantamentoRepasse > 0) {
        // The excess became a supplier advance: the paying account gets it back, and the advance
        // is deleted so that the supplier does not keep the credit.
        r << face;
        excluirAdiantamentoExcedente(tr, ExcluirAdiantamentoFornecedorExcedente, c.adiantamentoRepasse);
    } else if (estorno != EstornoExclusao::SemEstorno) {
        throw excedenteSemDestino(c, excedente, QStringLiteral("a conta do troco ou o adiantamento do fornecedor"));
    }
    return r;
}

QString nomeFornecedor(db::Transaction& tr, int fornecedor)
{
    db::Query q(tr, QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", fornecedor);
    q.open();
    return q.isEmpty() ? QString() : q.field("NOME").asString();
}

// Shared entry check of the two ways back for a passed-on cheque: it must exist, be Repassado and
// not have paid a supplier advance. An empty `fim` picks the message of
// MensagemChequeNaoRepassado; otherwise `fim` ends the general description.
ChequeRecebido chequeRepassado(db::Transaction& tr, int numero, const QString& fim)
{
    const auto c = TravarChequeRecebido(tr, numero);
    if (!c)
        throw ErroMovimentoConta(QStringLiteral("Cheque do Cliente não Informado ou Inexistente. Verifique..."),
                                 QStringLiteral("edtnumero"));
    if (c->status != ChequeRepassado)
        throw ErroMovimentoConta(fim.isEmpty() ? MensagemChequeNaoRepassado(*c)
                                               : DescricaoSituacaoCheque(tr, numero) + fim);
    recusarChequeDeAdiantamento(tr, numero);
    return *c;
}

} // namespace

QString MensagemChequeNaoRepassado(const ChequeRecebido& c)
{
    return QStringLiteral("O Cheque do Cliente %1\rencontra-se com o Status \"%2\".\r\rSomente é Possível Estornar "
                          "Cheques com Status \"Repassado\"")
        .arg(c.titular, c.status);
}

// The cheque comes back to the company as good and is Pendente again. The supplier's side is
// undone, while its arrival and the customers' payments made with it stay. DevolverChequeRepassado
// is the way for a cheque that bounced.
void EstornarChequeRepassado(db::Transaction& tr, int numero, const QString& motivo, EstornoExclusao estorno)
{
    OperacaoCheque(tr, QStringLiteral("ESTORNA_REPASSE"), documentoCheque(numero), [&] {
        const ChequeRecebido c = chequeRepassado(
            tr, numero, QStringLiteral("\rImpossível Fazer o Estorno do Cheque Repassado. Verifique..."));
        // Each payment is credited back on its own account and day.
        for (const LancamentoRepasse& l : estornarPagamentosFornecedor(tr, c, estorno))
            LancarCheque(tr, l.conta, l.tipo, l.historico,
                         QStringLiteral("Estorno CH Repassado Nº %1 Títular..: %2").arg(c.numeroCheque).arg(c.titular),
                         l.data, l.valor);
        // The supplier and the addressee stay as a record of the passing on;
        // the date goes, since a held cheque with one reads as settled.
        MudarStatusChequeRecebido(tr, numero, ChequeRepassado, ChequePendente,
                                  {{"MOTIVO_DEVOLUCAO", motivo}, {"DATA_BAIXA", QVariant()}});
    });
}

// Undoes both sides of a bounced cheque: the customers' titles open again, and so do the
// supplier's. The answer is the cheque as read before the changes, so it still carries its
// supplier and the status Repassado.
ChequeRecebido DevolverChequeRepassado(db::Transaction& tr, int numero, const QString& motivo,
                                       EstornoExclusao estorno)
{
    ChequeRecebido c;
    OperacaoCheque(tr, QStringLiteral("DEVOLVE_REPASSE"), documentoCheque(numero), [&] {
        c = chequeRepassado(tr, numero, {});
        const QString historico = QStringLiteral("Cheque Devolvido s/ Fundo N° %1").arg(c.numeroCheque);
        // The customers' payments: the titles open again, the interest
        // received pending again.
        db::Query rec(tr, QStringLiteral("SELECT DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, JUROS_RECEBIDO FROM "
                                         "IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                         "CHEQUE_RECEBIDO = :NUMERO ORDER BY DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, "
                                         "ITEM"));
        rec.setInt("EMPRESA", EmpresaAtual);
        rec.setInt("NUMERO", numero);
        rec.open();
        std::vector<std::tuple<ChaveTituloReceber, int, double>> recebidos;
        for (rec.first(); !rec.eof(); rec.next())
            recebidos.emplace_back(ChaveTituloReceber{rec.field("DOCUMENTO").asString(), rec.field("CLIENTE").asInt(),
                                                      rec.field("NUMERO").asInt(), rec.field("SERIE").asInt(),
                                                      rec.field("SEQ").asInt()},
                                   rec.field("ITEM").asInt(), os::roundMoney(rec.field("JUROS_RECEBIDO").asDouble()));
        // Interest goes back to the title when its payment was really reversed and had some. With
        // 5.00 already pending and 12.00 received in this payment, the title ends with 17.00
        // pending.
        for (const auto& [titulo, item, juros] : recebidos) {
            if (!EstornarPagamentoReceber(tr, titulo, item, LancamentoEstornoReceber::Nenhum) || juros <= 0)
                continue;
            db::Query pend(tr, QStringLiteral("UPDATE RECEBER SET JUROS_PENDENTES = COALESCE(JUROS_PENDENTES, 0) + "
                                              ":JUROS WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                              "CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE AND "
                                              "SEQ = :SEQ"));
            VincularChaveTituloReceber(pend, titulo);
            pend.setDouble("JUROS", juros);
            pend.execute();
        }
        if (!recebidos.empty())
            desfazerExcedenteRecebimento(tr, c, false, estorno);
        db::Query links(tr, QStringLiteral("DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                           "CHEQUE_RECEBIDO = :NUMERO"));
        links.setInt("EMPRESA", EmpresaAtual);
        links.setInt("NUMERO", numero);
        links.execute();
        // Reverses the supplier payments now but posts their values further down, after the
        // arrival. Each entry's own history and date are not used there, since this return has one
        // history and is dated today.
        const QList<LancamentoRepasse> repasses = estornarPagamentosFornecedor(tr, c, estorno);

        // The accounts get back, today, what the cheque posted: its arrival at
        // face value (the interest the customer paid included) and each supplier
        // payment on the account it was posted on, for the value it posted.
        const QDate hoje = HojeEstacao();
        // Takes the arrival off the cheque's account; the loop below then gives back what the
        // passing on charged. For a cheque of 1000.00 that arrived on and was passed on from the
        // same ordinary account, the two cancel out.
        lancarChegadaCheque(tr, c.contaCorrente, true, historico,
                            QStringLiteral("%1 ( %2 )").arg(c.cliente).arg(c.nomeCliente), hoje, c.valor);
        const QString fornecedor = QStringLiteral("%1 ( %2 )").arg(c.fornecedor).arg(nomeFornecedor(tr, c.fornecedor));
        for (const LancamentoRepasse& l : repasses)
            LancarCheque(tr, l.conta, l.tipo, historico, fornecedor, hoje, l.valor);
        // The supplier is cleared because the cheque is no longer in its hands; the names needed
        // for the postings were taken from `c` before this. DATA_DEVOLUCAO gets the station's
        // current moment, not a date chosen by the user.
        MudarStatusChequeRecebido(tr, numero, ChequeRepassado, ChequeDevolvido,
                                  {{"FORNECEDOR", QVariant()},
                                   {"DATA_DEVOLUCAO", AgoraEstacao()},
                                   {"MOTIVO_DEVOLUCAO", motivo}});
    });
    return c;
}
