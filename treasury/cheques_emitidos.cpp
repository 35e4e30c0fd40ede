/*
 * Carries an issued cheque of the current company through its life in CHEQUE_EMITIDO. It is saved
 * as pending with a total of zero, pays supplier titles that add to that total, and is then
 * cleared, cancelled or deleted; a clearing can be undone or redated. The account is debited on
 * clearing and credited when that is undone, while paying titles posts nothing to it. The writing
 * operations check the stored row first and repeat the expected status in their UPDATE or DELETE,
 * so zero rows means that another station came first. Printing has its own mark, IMPRESSO,
 * reserved in a separate transaction.
 */
#include "treasury/cheques_emitidos.h"

#include "treasury/baixa_pagar.h"
#include "treasury/cheques_comum.h"

#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/numeracao.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/lancamento_conta.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The number here is NUMERO, the row's key within the company, not NUMERO_CHEQUE, the number on
// the printed leaf.
QString documentoChequeEmitido(int numero) { return QStringLiteral("Cheque Emitido Nº %1").arg(numero); }

// Used both by the check before writing and by the update that matched no row, so the user reads
// the same text whichever of the two noticed the clearing.
QString mensagemJaBaixado(int numero)
{
    return QStringLiteral("O cheque de número %1 já se encontra Baixado. Verifique...").arg(numero);
}

// Fields are fetched by column name, so a query handed to this must select the names and aliases
// of SelecaoChequesEmitidos, DESCRICAO_CONTA included.
ChequeEmitido chequeEmitidoLido(db::Query& q)
{
    ChequeEmitido c;
    c.numero = q.field("NUMERO").asInt();
    c.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
    c.conta = q.field("CONTA").asInt();
    c.descricaoConta = q.field("DESCRICAO_CONTA").asString();
    c.emissao = q.field("EMISSAO").asDate();
    c.vencimento = q.field("VENCIMENTO").asDate();
    c.dataBaixa = q.field("DATA_BAIXA").asDate();
    c.valor = q.field("VALOR").asDouble();
    c.observacao = q.field("OBSERVACAO").asString();
    c.status = q.field("STATUS").asString();
    c.total = q.field("TOTAL").asDouble();
    c.motivoCancelamento = q.field("MOTIVO_CANCELAMENTO").asString();
    c.fornecedor = q.field("FORNECEDOR").asInt();
    return c;
}

// Stops before the WHERE and ends in a space, since each user appends its own conditions. The LEFT
// JOIN keeps a cheque in the result even when its account row is gone. The order clauses and
// filters rely on the alias CH.
const char* const SelecaoChequesEmitidos =
    "SELECT CH.NUMERO, CH.NUMERO_CHEQUE, CH.EMISSAO, CH.VENCIMENTO, CH.VALOR, CH.DATA_BAIXA, CH.OBSERVACAO, "
    "CH.EMPRESA, CH.CONTA, CO.DESCRICAO AS DESCRICAO_CONTA, CH.STATUS, CH.TOTAL, CH.MOTIVO_CANCELAMENTO, "
    "CH.FORNECEDOR "
    "FROM CHEQUE_EMITIDO CH LEFT JOIN CONTA CO ON CO.EMPRESA = CH.EMPRESA AND CO.CADASTRO = CH.CONTA ";

// For operations that were given a number taken from a list: a row no longer there was removed
// meanwhile, so it is told as another user's change and not as a typing mistake.
ChequeEmitido chequeEmitidoExistente(db::Transaction& tr, int numero)
{
    const auto c = LerChequeEmitido(tr, numero);
    if (!c)
        throw AlteradoPorOutroUsuario(documentoChequeEmitido(numero));
    return *c;
}

// Moves the stored row only while it still stands as read; 0 rows means
// another station moved it first.
qint64 gravarBaixaEmitido(db::Transaction& tr, int numero, const QString& de, bool baixadoAntes, const QString& para,
                          const QDate& data)
{
    // NULL cannot be matched through an ordinary parameter, so the date test is chosen in the
    // text. Clearing passes false and demands DATA_BAIXA IS NULL; undoing and redating pass true
    // and demand NOT NULL. Undoing hands in an empty QDate, which has to be stored as NULL for the
    // cheque to be cleared again later.
    db::Query q(tr, QStringLiteral("UPDATE CHEQUE_EMITIDO SET STATUS = :PARA, DATA_BAIXA = :DATA WHERE EMPRESA = "
                                   ":EMPRESA AND NUMERO = :NUMERO AND STATUS = :DE AND DATA_BAIXA IS ") +
                        (baixadoAntes ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")));
    q.setString("PARA", para);
    q.setDate("DATA", data);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.setString("DE", de);
    return q.execute();
}

// Posts the face value of the cheque, not the total of the titles it paid. Rounding is half away
// from zero at two places: 0.125 posts as 0.13.
void lancarChequeEmitido(db::Transaction& tr, const ChequeEmitido& c, const QString& tipo, const QString& historico,
                         const QDate& data)
{
    LancarCheque(tr, c.conta, tipo, historico, c.observacao, data, os::roundHalfAway(c.valor, 2));
}

// Pairs a column title with its clause, and doubles as the list of clauses that
// ListarChequesEmitidos accepts. The date and value clauses end on NUMERO_CHEQUE so that rows with
// equal values do not change places from one reading to the next.
const QList<QPair<QString, QString>>& ordensColunaEmitidos()
{
    static const QList<QPair<QString, QString>> ordens = {
        {QStringLiteral("Número"), QStringLiteral("ORDER BY CH.NUMERO")},
        {QStringLiteral("Nº Cheque"), QStringLiteral("ORDER BY CH.NUMERO_CHEQUE")},
        {QStringLiteral("Emissão"), QStringLiteral("ORDER BY CH.EMISSAO, CH.NUMERO_CHEQUE")},
        {QStringLiteral("Vecto"), QStringLiteral("ORDER BY CH.VENCIMENTO, CH.NUMERO_CHEQUE")},
        {QStringLiteral("Valor"), QStringLiteral("ORDER BY CH.VALOR, CH.NUMERO_CHEQUE")},
        {QStringLiteral("Baixa"), QStringLiteral("ORDER BY CH.DATA_BAIXA, CH.NUMERO_CHEQUE")},
    };
    return ordens;
}

} // namespace

// A title without an order answers an empty string, which ListarChequesEmitidos turns into the
// initial order.
QString OrdemColunaEmitidos(const QString& titulo)
{
    for (const auto& o : ordensColunaEmitidos())
        if (o.first == titulo)
            return o.second;
    return {};
}

// The text is built first and the values are bound afterwards under the same tests. A new filter
// needs both halves under one condition, otherwise a parameter is left unbound or a value is bound
// to a name the text does not have.
QList<ChequeEmitido> ListarChequesEmitidos(db::Transaction& tr, int conta, SituacaoListaEmitidos situacao,
                                           const FiltroChequesEmitidos& filtro, const QString& ordem)
{
    tr.ensureActive();
    QString sql = QString::fromLatin1(SelecaoChequesEmitidos) +
                  QStringLiteral("WHERE CH.EMPRESA = :EMPRESA AND CH.CONTA = :CONTA ");
    if (situacao != SituacaoListaEmitidos::Todos)
        sql += QStringLiteral("AND CH.STATUS = :STATUS ");
    // Zero stands for no supplier chosen and leaves the list unfiltered.
    if (filtro.fornecedor > 0)
        sql += QStringLiteral("AND CH.FORNECEDOR = :FORNECEDOR ");
    // Whole days: a cheque stamped late on the last day is still inside.
    const bool emissao = filtro.emissaoInicial.isValid() && filtro.emissaoFinal.isValid();
    // A period counts only when both of its ends are valid dates; with just one filled in, the
    // filter is ignored.
    const bool vencimento = filtro.vencimentoInicial.isValid() && filtro.vencimentoFinal.isValid();
    if (emissao)
        sql += QStringLiteral("AND CH.EMISSAO >= :EMISSAO_INICIAL AND CH.EMISSAO < :EMISSAO_FINAL ");
    if (vencimento)
        sql += QStringLiteral("AND CH.VENCIMENTO >= :VENCIMENTO_INICIAL AND CH.VENCIMENTO < :VENCIMENTO_FINAL ");
    // Only the clauses of the column table reach the text.
    bool ordemConhecida = ordem == OrdemInicialEmitidos;
    // The order is joined to the SQL as text and cannot be bound, so it must equal a known clause
    // exactly; anything else falls back to the initial order.
    for (const auto& o : ordensColunaEmitidos())
        ordemConhecida = ordemConhecida || o.second == ordem;
    sql += ordemConhecida ? ordem : OrdemInicialEmitidos;
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    if (situacao != SituacaoListaEmitidos::Todos)
        q.setString("STATUS", situacao == SituacaoListaEmitidos::Pendentes ? ChequeEmitidoPendente : ChequeEmitidoBaixado);
    if (filtro.fornecedor > 0)
        q.setInt("FORNECEDOR", filtro.fornecedor);
    if (emissao) {
        // The upper bound is the start of the day after, compared with a strict less-than. A final
        // date of 31/03 becomes 01/04 00:00, so a cheque stamped 31/03 17:45 is listed and one
        // stamped 01/04 00:00 is not.
        q.setDateTime("EMISSAO_INICIAL", filtro.emissaoInicial.startOfDay());
        q.setDateTime("EMISSAO_FINAL", filtro.emissaoFinal.addDays(1).startOfDay());
    }
    if (vencimento) {
        q.setDateTime("VENCIMENTO_INICIAL", filtro.vencimentoInicial.startOfDay());
        q.setDateTime("VENCIMENTO_FINAL", filtro.vencimentoFinal.addDays(1).startOfDay());
    }
    q.open();
    QList<ChequeEmitido> r;
    for (q.first(); !q.eof(); q.next())
        r << chequeEmitidoLido(q);
    return r;
}

// Answers the number of the executed advance that used this cheque, or 0 when there is none. The
// status test matters because the same column changes meaning: a pending advance holding leaf 850
// would otherwise be taken for the advance of the cheque whose NUMERO is 850.
int AdiantamentoDoChequeEmitido(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    // The advance's row holds the printed leaf number until the advance is
    // executed, and the issued cheque's own number only from then on: only an
    // executed advance's row names this cheque.
    db::Query q(tr, QStringLiteral("SELECT IACE.NUMERO FROM IT_ADIANT_PAG_CHEQUE_EMIT IACE JOIN ADIANTAMENTO_PAGAMENTO A "
                                   "ON A.EMPRESA = IACE.EMPRESA AND A.NUMERO = IACE.NUMERO WHERE IACE.EMPRESA = "
                                   ":EMPRESA AND IACE.NUMERO_CHEQUE = :NUMERO AND A.STATUS = 'Executado'"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return q.isEmpty() ? 0 : q.field("NUMERO").asInt();
}

// Clears a batch on one date, in two passes: check all, then write all. A number given twice
// passes the first pass both times, but its second update finds the row already cleared and the
// batch is refused.
void BaixarChequesEmitidos(db::Transaction& tr, const QList<int>& numeros, const QDate& data)
{
    // Has to come before the operation starts, because the operation's label is taken from the
    // first number of the list.
    if (numeros.isEmpty())
        throw ErroMovimentoConta(QStringLiteral("Nenhum registro selecionado. Verifique..."));
    OperacaoCheque(tr, QStringLiteral("BAIXA_CHEQUE_EMITIDO"), documentoChequeEmitido(numeros.first()), [&] {
        // Every cheque is checked before the first is written.
        QList<ChequeEmitido> cheques;
        for (int numero : numeros) {
            const ChequeEmitido c = chequeEmitidoExistente(tr, numero);
            // Both signs must agree that the cheque is open: no clearing date and the pending
            // status. A cancelled cheque has no clearing date, yet its status refuses it here.
            if (c.dataBaixa.isValid() || c.status != ChequeEmitidoPendente)
                throw ErroMovimentoConta(mensagemJaBaixado(numero));
            // The date is checked against the issue date of each cheque in turn, so a single
            // cheque can refuse the date for the whole batch.
            ConferirDataBaixaCheque(data, c.emissao);
            cheques << c;
        }
        for (const ChequeEmitido& c : cheques) {
            // The row is moved before the account is touched, so only the station whose update
            // took effect posts the debit. Posting first could debit the account twice for one
            // cheque.
            if (gravarBaixaEmitido(tr, c.numero, ChequeEmitidoPendente, false, ChequeEmitidoBaixado, data) == 0)
                throw ErroMovimentoConta(mensagemJaBaixado(c.numero));
            lancarChequeEmitido(tr, c, QStringLiteral("despesa"),
                                QStringLiteral("Emissão Cheque Nº %1").arg(c.numeroCheque), data);
        }
    });
}

// Puts a cleared cheque back to pending and credits the account. A cheque that belongs to an
// executed advance is turned away first, since it has to be undone through that advance.
void EstornarBaixaChequeEmitido(db::Transaction& tr, int numero)
{
    OperacaoCheque(tr, QStringLiteral("ESTORNA_BAIXA_EMITIDO"), documentoChequeEmitido(numero), [&] {
        const int adiantamento = AdiantamentoDoChequeEmitido(tr, numero);
        if (adiantamento > 0)
            throw ErroMovimentoConta(QStringLiteral("O Cheque selecionado foi lançado no Adiantamento Nº %1. Para "
                                                    "estornar o mesmo é necessário excluir o adiantamento.")
                                         .arg(adiantamento));
        // Read before the update empties the clearing date, because the credit below is posted on
        // that old date.
        const ChequeEmitido c = chequeEmitidoExistente(tr, numero);
        // The order of the conditions matters: the update is the last one and runs only when the
        // two checks before it have passed. Its zero rows then join them in a single refusal.
        if (!c.dataBaixa.isValid() || c.status != ChequeEmitidoBaixado ||
            gravarBaixaEmitido(tr, numero, ChequeEmitidoBaixado, true, ChequeEmitidoPendente, QDate()) == 0)
            throw ErroMovimentoConta(
                QStringLiteral("Somente é possível estornar lançamento dos Cheques Baixados. Verifique..."));
        // The credit mirrors the debit of the clearing it undoes.
        lancarChequeEmitido(tr, c, QStringLiteral("estorno despesa"),
                            QStringLiteral("Estorno Cheque Nº %1").arg(c.numeroCheque), c.dataBaixa);
    });
}

// Gives a cleared cheque another clearing date, under the same date check that clearing applies.
void AlterarDataBaixaChequeEmitido(db::Transaction& tr, int numero, const QDate& data)
{
    OperacaoCheque(tr, QStringLiteral("REDATA_BAIXA_EMITIDO"), documentoChequeEmitido(numero), [&] {
        const ChequeEmitido c = chequeEmitidoExistente(tr, numero);
        const QString naoBaixado =
            QStringLiteral("Somente é possível alterar cheques emitidos que estejam Baixados. Verifique...");
        if (!c.dataBaixa.isValid() || c.status != ChequeEmitidoBaixado)
            throw ErroMovimentoConta(naoBaixado);
        ConferirDataBaixaCheque(data, c.emissao);
        // The status goes from cleared to cleared, so the date is all that changes. Zero rows
        // means the clearing was undone after the cheque was read, hence the same message as
        // above.
        if (gravarBaixaEmitido(tr, numero, ChequeEmitidoBaixado, true, ChequeEmitidoBaixado, data) == 0)
            throw ErroMovimentoConta(naoBaixado);
    });
}

// ---------------------------------------------------------------- entry

namespace {

// The cheque row locked until the caller's transaction ends.
std::optional<ChequeEmitido> travarChequeEmitido(db::Transaction& tr, int numero)
{
    // Lock first, read second. The other way round, another station could change the status or the
    // total between the reading and the lock, and the caller would decide on old values.
    const auto trava = TravarLinhaEmpresa(
        tr, QStringLiteral("SELECT NUMERO FROM CHEQUE_EMITIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :CHAVE"), numero,
        documentoChequeEmitido(numero));
    if (trava->isEmpty())
        return std::nullopt;
    return LerChequeEmitido(tr, numero);
}

// The pending cheque, locked; refused with the screen's ending otherwise.
ChequeEmitido chequeEmitidoPendente(db::Transaction& tr, int numero, const QString& fim)
{
    const auto c = travarChequeEmitido(tr, numero);
    if (!c)
        throw ErroMovimentoConta(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    // Every status other than pending is refused, so cleared and cancelled cheques alike can be
    // neither edited nor given payments.
    if (c->status != ChequeEmitidoPendente)
        throw ErroMovimentoConta(MensagemSituacaoChequeEmitido(*c, fim));
    return *c;
}

void recusarChequeDeAdiantamentoPagar(db::Transaction& tr, int numero)
{
    // An advance not yet executed answers 0 here and does not hold the cheque back.
    const int adiantamento = AdiantamentoDoChequeEmitido(tr, numero);
    if (adiantamento > 0)
        throw ErroMovimentoConta(MensagemChequeDeAdiantamento(adiantamento));
}

// Adds to the stored value inside the UPDATE, so a total read earlier is never written back over a
// newer one. A negative difference takes a payment out: 150.00 plus 49.90 gives 199.90, and minus
// 49.90 returns to 150.00. Without the COALESCE, a NULL total would stay NULL after any sum.
void somarTotalChequeEmitido(db::Transaction& tr, int numero, double diferenca)
{
    db::Query q(tr, QStringLiteral("UPDATE CHEQUE_EMITIDO SET TOTAL = ROUND(COALESCE(TOTAL, 0) + :DIFERENCA, 2) "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setDouble("DIFERENCA", diferenca);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.execute();
}

// Starts from the payment lines that carry the cheque's number and joins the title and the
// supplier to them, keeping a line even if either is gone. I.VALOR is the amount paid by the line,
// while VALOR_TITULO is the amount of the title. It ends inside the WHERE, so users add an AND or
// an ORDER BY.
const char* const SelecaoPagamentosEmitido =
    "SELECT I.DOCUMENTO, I.FORNECEDOR, I.NUMERO, I.SERIE, I.SEQ, I.ITEM, I.VALOR, I.JURO, I.DESCONTO, P.EMISSAO, "
    "P.VENCIMENTO, P.VALOR AS VALOR_TITULO, P.SALDO, P.REFERENCIA, F.NOME FROM IT_PAGAR I LEFT JOIN PAGAR P ON "
    "P.EMPRESA = I.EMPRESA AND P.DOCUMENTO = I.DOCUMENTO AND P.FORNECEDOR = I.FORNECEDOR AND P.NUMERO = I.NUMERO AND "
    "P.SERIE = I.SERIE AND P.SEQ = I.SEQ LEFT JOIN FORNECEDOR F ON F.EMPRESA = I.EMPRESA AND "
    "F.CADASTRO = I.FORNECEDOR WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE_EMITIDO = :NUMERO ";

PagamentoChequeEmitido pagamentoEmitidoLido(db::Query& q)
{
    PagamentoChequeEmitido p;
    // Filled by position, so the order must follow the fields of ChaveTituloPagar; the two text
    // and three number values would not all reveal a swap when compiled.
    p.titulo = {q.field("DOCUMENTO").asString(), q.field("FORNECEDOR").asInt(), q.field("NUMERO").asInt(),
                q.field("SERIE").asString(), q.field("SEQ").asInt()};
    p.item = q.field("ITEM").asInt();
    p.valor = q.field("VALOR").asDouble();
    p.juro = q.field("JURO").asDouble();
    p.desconto = q.field("DESCONTO").asDouble();
    p.emissao = q.field("EMISSAO").asDate();
    p.vencimento = q.field("VENCIMENTO").asDate();
    p.valorTitulo = q.field("VALOR_TITULO").asDouble();
    p.saldo = q.field("SALDO").asDouble();
    p.referencia = q.field("REFERENCIA").asString();
    p.nomeFornecedor = q.field("NOME").asString();
    return p;
}

std::optional<PagamentoChequeEmitido> pagamentoEmitido(db::Transaction& tr, int numero, const ChaveTituloPagar& t,
                                                       int item)
{
    // The cheque's number stays among the conditions, so a payment of the same title made by
    // another cheque is not found. The title's own number is bound as NUMERO_TITULO because NUMERO
    // already names the cheque.
    db::Query q(tr, QString::fromLatin1(SelecaoPagamentosEmitido)
                        + QStringLiteral("AND I.DOCUMENTO = :DOCUMENTO AND I.FORNECEDOR = :FORNECEDOR AND "
                                         "I.NUMERO = :NUMERO_TITULO AND I.SERIE = :SERIE AND I.SEQ = :SEQ AND "
                                         "I.ITEM = :ITEM"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.setString("DOCUMENTO", t.documento);
    q.setInt("FORNECEDOR", t.fornecedor);
    q.setInt("NUMERO_TITULO", t.numero);
    q.setString("SERIE", t.serie);
    q.setInt("SEQ", t.seq);
    q.setInt("ITEM", item);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return pagamentoEmitidoLido(q);
}

// Removes one payment line of the cheque, the title given back.
void removerPagamentoEmitido(db::Transaction& tr, int numero, const PagamentoChequeEmitido& p)
{
    // A reversal that reports failure is taken as another station having changed the payment, and
    // the cheque's total is then left alone.
    if (!EstornarPagamentoPagar(tr, p.titulo, p.item))
        throw AlteradoPorOutroUsuario(documentoChequeEmitido(numero));
    // Takes back what PagarTitulosComChequeEmitido added: the line's value alone, since interest
    // and discount do not enter the cheque's total.
    somarTotalChequeEmitido(tr, numero, -os::roundMoney(p.valor));
}

// The list is read in full before the first removal and handed back as it stood, since the lines
// can no longer be looked up through the cheque afterwards.
QList<PagamentoChequeEmitido> removerTodosPagamentosEmitido(db::Transaction& tr, int numero)
{
    const QList<PagamentoChequeEmitido> pagamentos = PagamentosChequeEmitido(tr, numero);
    for (const PagamentoChequeEmitido& p : pagamentos)
        removerPagamentoEmitido(tr, numero, p);
    return pagamentos;
}

} // namespace

// Answers nullopt when the current company has no cheque of that number. The saving code also
// relies on this to learn whether a number is still free.
std::optional<ChequeEmitido> LerChequeEmitido(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr,
                           QString::fromLatin1(SelecaoChequesEmitidos)
                               + QStringLiteral("WHERE CH.EMPRESA = :EMPRESA AND CH.NUMERO = :NUMERO"),
                           numero, chequeEmitidoLido);
}

// Looks for a printed leaf in one account and answers the lowest NUMERO that uses it, or 0. The
// status is not tested, so the leaf of a cancelled cheque still counts as used.
int ProcurarFolhaChequeEmitido(db::Transaction& tr, int conta, int numeroCheque)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM CHEQUE_EMITIDO WHERE EMPRESA = :EMPRESA AND "
                                   "CONTA = :CONTA AND NUMERO_CHEQUE = :NUMERO_CHEQUE ORDER BY NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    q.setInt("NUMERO_CHEQUE", numeroCheque);
    q.open();
    return q.isEmpty() ? 0 : q.field("NUMERO").asInt();
}

int ProcurarFolhaChequeEmitidoTravada(db::Transaction& tr, int conta, int numeroCheque)
{
    tr.ensureActive();
    // The lock is per company and account: company 1 and account 12 give FOLHA_EMITIDO_1_12, and
    // entries in other accounts do not wait. It must be taken before the search, or two stations
    // could both find the leaf free and both insert it.
    TravarNumeracao(tr, QStringLiteral("FOLHA_EMITIDO_%1_%2").arg(EmpresaAtual).arg(conta),
                    QStringLiteral("Cheque Emitido"));
    return ProcurarFolhaChequeEmitido(tr, conta, numeroCheque);
}

QString MensagemFolhaChequeEmitidoLancada(int numeroCheque, const QString& descricaoConta)
{
    return QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema").arg(numeroCheque).arg(descricaoConta);
}

int ProximoNumeroChequeEmitido(db::Transaction& tr) { return ProximoNumeroEmpresa(tr, QStringLiteral("CHEQUE_EMITIDO")); }

// The first part tells where the cheque stands and `fim`, after the carriage return, tells what
// could not be done because of it. This lets saving, paying, deleting and cancelling share one
// text.
QString MensagemSituacaoChequeEmitido(const ChequeEmitido& c, const QString& fim)
{
    return QStringLiteral("O Cheque da Conta Corrente %1 Nº Cheque %2 se encontra %3\r%4")
        .arg(c.descricaoConta)
        .arg(c.numeroCheque)
        .arg(c.status, fim);
}

// Checks that need no database, stopping at the first failure. The second argument of the error
// names the edit control at fault. The due date is compared with the issue date last, once both
// are known to be filled in properly.
void ConferirChequeEmitido(const ChequeEmitido& c)
{
    if (c.conta <= 0)
        throw ErroMovimentoConta(MensagemCampoObrigatorio(QStringLiteral("Conta Corrente")), QStringLiteral("edtconta"));
    if (c.numeroCheque <= 0)
        throw ErroMovimentoConta(MensagemCampoObrigatorio(QStringLiteral("Nr. do Cheque")),
                                 QStringLiteral("edtnumero_cheque"));
    ConferirDatasInformadasCheque(c.emissao, c.vencimento);
    // Compared after rounding to cents, so 0.004 counts as no value given.
    if (os::roundMoney(c.valor) == 0)
        throw ErroMovimentoConta(MensagemCampoObrigatorio(QStringLiteral("Valor do Cheque")),
                                 QStringLiteral("edtvalor"));
    ConferirVencimentoCheque(c.emissao, c.vencimento);
}

namespace {

// What a save of the screen writes: the same in both, or another station's change is in one.
bool MesmoChequeGravado(const ChequeEmitido& a, const ChequeEmitido& b)
{
    // Amounts are compared in cents and notes without outer spaces, so differences of form do not
    // pass for a change. Total and status are left out on purpose: a payment added by another
    // station does not block the save here, and GravarChequeEmitido checks both by itself.
    return a.conta == b.conta && a.numeroCheque == b.numeroCheque && a.emissao == b.emissao &&
           a.vencimento == b.vencimento && os::roundMoney(a.valor) == os::roundMoney(b.valor) &&
           a.observacao.trimmed() == b.observacao.trimmed();
}

} // namespace

// Inserts or updates a cheque and returns it as stored, which may differ from the input in number,
// rounded value, account description, total and status. `lido` is the cheque as the screen first
// read it; without it, an update skips the comparison with the stored row.
ChequeEmitido GravarChequeEmitido(db::Transaction& tr, const ChequeEmitido& entrada, bool novo,
                                  const std::optional<ChequeEmitido>& lido)
{
    ConferirChequeEmitido(entrada);
    ChequeEmitido c = entrada;
    OperacaoCheque(tr, QStringLiteral("GRAVA_CHEQUE_EMITIDO"), documentoChequeEmitido(entrada.numero), [&] {
        // Starts over from the input each time the body runs, so a number assigned in an earlier
        // run is not carried along.
        c = entrada;
        // Rounded before it is stored or compared with the titles' total, so that both sides of
        // the comparison are in whole cents.
        c.valor = os::roundMoney(c.valor);
        db::Query conta(tr, QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CONTA"));
        conta.setInt("EMPRESA", EmpresaAtual);
        conta.setInt("CONTA", c.conta);
        conta.open();
        // An account number that does not exist gets the same refusal, on the same field, as an
        // empty one.
        if (conta.isEmpty())
            throw ErroMovimentoConta(MensagemCampoObrigatorio(QStringLiteral("Conta Corrente")),
                                     QStringLiteral("edtconta"));
        c.descricaoConta = conta.field("DESCRICAO").asString();
        if (novo) {
            // The leaf's lock is taken here and the insert follows in the same transaction, so the
            // answer still holds when the row is written.
            if (ProcurarFolhaChequeEmitidoTravada(tr, c.conta, c.numeroCheque) > 0)
                throw ErroMovimentoConta(MensagemFolhaChequeEmitidoLancada(c.numeroCheque, c.descricaoConta),
                                         QStringLiteral("edtnumero_cheque"));
            // A number taken meanwhile (or none typed) gives way to the next free one.
            if (c.numero <= 0 || LerChequeEmitido(tr, c.numero))
                c.numero = ProximoNumeroChequeEmitido(tr);
            db::Query ins(tr, QStringLiteral(
                                  "INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, EMISSAO, "
                                  "VENCIMENTO, VALOR, OBSERVACAO, TOTAL, STATUS) VALUES (:EMPRESA, :NUMERO, :CONTA, "
                                  ":NUMERO_CHEQUE, :EMISSAO, :VENCIMENTO, :VALOR, :OBSERVACAO, 0, :STATUS)"));
            ins.setInt("EMPRESA", EmpresaAtual);
            ins.setInt("NUMERO", c.numero);
            ins.setInt("CONTA", c.conta);
            ins.setInt("NUMERO_CHEQUE", c.numeroCheque);
            ins.setDate("EMISSAO", c.emissao);
            ins.setDate("VENCIMENTO", c.vencimento);
            ins.setDouble("VALOR", c.valor);
            ins.setString("OBSERVACAO", c.observacao);
            ins.setString("STATUS", ChequeEmitidoPendente);
            ins.execute();
            // The insert wrote a zero total and the pending status whatever the input held, and
            // the returned copy is brought into line with that.
            c.total = 0;
            c.status = ChequeEmitidoPendente;
            return;
        }
        // Locks the row before anything is compared, so the checks below remain true until the
        // update.
        const ChequeEmitido gravado = chequeEmitidoPendente(tr, c.numero,
                                                            QStringLiteral("Impossível alterar o Cheque Emitido. "
                                                                           "Verifique..."));
        if (lido && !MesmoChequeGravado(gravado, *lido))
            throw AlteradoPorOutroUsuario(documentoChequeEmitido(c.numero));
        // The value may drop to what the titles already take but no lower: with 300.00 paid,
        // 300.00 is accepted and 250.00 is refused.
        if (os::roundMoney(gravado.total) > c.valor)
            throw ErroMovimentoConta(QStringLiteral("O Total dos Títulos é maior que o Valor do Cheque. Verifique..."),
                                     QStringLiteral("edtvalor"));
        db::Query upd(tr, QStringLiteral("UPDATE CHEQUE_EMITIDO SET CONTA = :CONTA, NUMERO_CHEQUE = :NUMERO_CHEQUE, "
                                         "EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, OBSERVACAO = "
                                         ":OBSERVACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND "
                                         "STATUS = :PENDENTE"));
        upd.setInt("CONTA", c.conta);
        upd.setInt("NUMERO_CHEQUE", c.numeroCheque);
        upd.setDate("EMISSAO", c.emissao);
        upd.setDate("VENCIMENTO", c.vencimento);
        upd.setDouble("VALOR", c.valor);
        upd.setString("OBSERVACAO", c.observacao);
        upd.setInt("EMPRESA", EmpresaAtual);
        upd.setInt("NUMERO", c.numero);
        upd.setString("PENDENTE", ChequeEmitidoPendente);
        if (upd.execute() != 1)
            throw AlteradoPorOutroUsuario(documentoChequeEmitido(c.numero));
        // The update does not touch TOTAL or STATUS, so the answer takes them from the locked row
        // and not from the screen's possibly older copy.
        c.total = gravado.total;
        c.status = gravado.status;
    });
    return c;
}

QList<PagamentoChequeEmitido> PagamentosChequeEmitido(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    // Ordered by the title's full key and then the line, which is also the order in which
    // removerTodosPagamentosEmitido gives the titles back.
    db::Query q(tr, QString::fromLatin1(SelecaoPagamentosEmitido)
                        + QStringLiteral("ORDER BY I.EMPRESA, I.DOCUMENTO, I.FORNECEDOR, I.NUMERO, I.SERIE, I.SEQ, "
                                         "I.ITEM"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<PagamentoChequeEmitido> r;
    for (q.first(); !q.eof(); q.next())
        r << pagamentoEmitidoLido(q);
    return r;
}

// Pays the chosen titles with one pending cheque and returns the payment lines as stored. For each
// title it checks the balance, checks the room left in the cheque, writes the payment, clears the
// choice on the title and raises the cheque's total. One failure throws out of the whole
// operation.
QList<PagamentoChequeEmitido> PagarTitulosComChequeEmitido(db::Transaction& tr, int numero,
                                                           const QList<TituloPagarCheque>& titulos)
{
    QList<PagamentoChequeEmitido> feitos;
    OperacaoCheque(tr, QStringLiteral("PAGA_CHEQUE_EMITIDO"), documentoChequeEmitido(numero), [&] {
        // Emptied at the start so that a repeated run of the body does not list the same payments
        // twice.
        feitos.clear();
        const ChequeEmitido c = chequeEmitidoPendente(
            tr, numero, QStringLiteral("Impossível alterar o Cheque Emitido. Verifique..."));
        // Taken from the locked row and then carried along in memory, since `c` is not read again
        // as the stored total grows.
        double total = os::roundMoney(c.total);
        // Read once, so all the payments of one call carry the same date and time.
        const QDateTime agora = AgoraEstacao();
        const int forma = ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO);
        for (const TituloPagarCheque& t : titulos) {
            const double valor = os::roundMoney(t.valorCheque);
            // A title with no amount assigned to the cheque is passed over without an error.
            if (valor <= 0)
                continue;
            // The sign of the variation picks the field: +5.00 is stored as 5.00 of interest and
            // no discount, -3.50 as 3.50 of discount and no interest.
            const double juro = t.variacao > 0 ? os::roundMoney(t.variacao) : 0.0;
            const double desconto = t.variacao < 0 ? os::roundMoney(-t.variacao) : 0.0;
            const QString documento = QStringLiteral("Título a Pagar Nº %1 Parc. %2").arg(t.titulo.numero).arg(t.titulo.seq);
            // The title still as it was when chosen; the writer locks it and
            // compares again.
            const auto lido = LerTituloPagar(tr, t.titulo);
            // Balances are compared in cents. A title that is gone, has another balance than the
            // one shown when it was chosen, or has nothing left to pay stops the operation.
            if (!lido || os::roundMoney(lido->saldo) != os::roundMoney(t.saldo) || os::roundMoney(t.saldo) <= 0)
                throw AlteradoPorOutroUsuario(documento);
            // Tested before the payment is written. With a cheque of 1000.00 already holding
            // 400.00, titles of 350.00 and 250.00 bring it to 750.00 and then exactly 1000.00,
            // which passes; one more cent would be refused.
            total = os::roundMoney(total + valor);
            if (total > os::roundMoney(c.valor))
                throw ErroMovimentoConta(
                    QStringLiteral("O Total dos Títulos é maior que o Valor do Cheque. Verifique..."));
            ItemPagar pagamento;
            pagamento.data = agora.date();
            pagamento.hora = agora.time().toString(QStringLiteral("hh:mm"));
            pagamento.valor = valor;
            pagamento.juro = juro;
            pagamento.desconto = desconto;
            pagamento.conta = c.conta;
            pagamento.formaPagamento = forma;
            // This link is how the payment is found again, both to list the cheque's payments and
            // to remove them.
            pagamento.chequeEmitido = numero;
            // A company cheque posts nothing here: its clearing debits the account.
            const int item = AdicionarItemPagar(tr, t.titulo, pagamento, {}, &*lido).item;
            // The amounts chosen for the title have been used by the payment, so they go back to
            // zero. The cheque's note is copied to the title, cut to 50 characters.
            db::Query upd(tr, QStringLiteral("UPDATE PAGAR SET OBSERVACAO = :OBSERVACAO, VALOR_CHEQUE = 0, VARIACAO = 0 "
                                             "WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND FORNECEDOR = "
                                             ":FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ"));
            VincularChaveTituloPagar(upd, t.titulo);
            upd.setString("OBSERVACAO", c.observacao.left(50));
            upd.execute();
            // Keeps the stored total in step with the running one, by the same rounded amount.
            somarTotalChequeEmitido(tr, numero, valor);
            if (const auto feito = pagamentoEmitido(tr, numero, t.titulo, item))
                feitos << *feito;
        }
    });
    return feitos;
}

// Takes one payment off a pending cheque and returns the line as it stood before removal.
PagamentoChequeEmitido RemoverPagamentoChequeEmitido(db::Transaction& tr, int numero, const ChaveTituloPagar& titulo,
                                                     int item)
{
    PagamentoChequeEmitido p;
    OperacaoCheque(tr, QStringLiteral("REMOVE_PAGAMENTO_EMITIDO"), documentoChequeEmitido(numero), [&] {
        // Called for its lock and its refusals; the cheque it returns is not needed.
        chequeEmitidoPendente(tr, numero, QStringLiteral("Impossível alterar o Cheque Emitido. Verifique..."));
        const auto lido = pagamentoEmitido(tr, numero, titulo, item);
        if (!lido)
            throw AlteradoPorOutroUsuario(documentoChequeEmitido(numero));
        p = *lido;
        removerPagamentoEmitido(tr, numero, p);
    });
    return p;
}

namespace {

// Ends a pending cheque not used by a supplier advance: its payments removed
// first, then `sql` (naming it by :EMPRESA, :NUMERO and :PENDENTE, `vincular`
// binding the rest) deletes or cancels it. Answers the payments removed.
QList<PagamentoChequeEmitido> encerrarChequeEmitido(db::Transaction& tr, int numero, const QString& savepoint,
                                                    const QString& fim, const QString& sql,
                                                    const std::function<void(db::Query&)>& vincular)
{
    QList<PagamentoChequeEmitido> removidos;
    OperacaoCheque(tr, savepoint, documentoChequeEmitido(numero), [&] {
        // Tested first so that an unknown number is reported as such before the advance and the
        // status are looked at.
        if (!LerChequeEmitido(tr, numero))
            throw ErroMovimentoConta(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        // Comes before the status check, so a cheque used by an executed advance is explained by
        // that advance even when it is no longer pending.
        recusarChequeDeAdiantamentoPagar(tr, numero);
        chequeEmitidoPendente(tr, numero, fim);
        // Must happen while the cheque row still exists and is pending: each removal gives a title
        // its balance back and lowers the cheque's total.
        removidos = removerTodosPagamentosEmitido(tr, numero);
        db::Query q(tr, sql);
        vincular(q);
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
        q.setString("PENDENTE", ChequeEmitidoPendente);
        // Exactly one row must be affected; otherwise the exception keeps the removed payments
        // from being reported as a success.
        if (q.execute() != 1)
            throw AlteradoPorOutroUsuario(documentoChequeEmitido(numero));
    });
    return removidos;
}

} // namespace

QList<PagamentoChequeEmitido> ExcluirChequeEmitido(db::Transaction& tr, int numero)
{
    // The DELETE has no parameters beyond the three common ones, so the extra binder does nothing.
    return encerrarChequeEmitido(
        tr, numero, QStringLiteral("EXCLUI_CHEQUE_EMITIDO"),
        QStringLiteral("Impossível excluir o Cheque Emitido. Verifique..."),
        QStringLiteral("DELETE FROM CHEQUE_EMITIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :PENDENTE"),
        [](db::Query&) {});
}

QList<PagamentoChequeEmitido> CancelarChequeEmitido(db::Transaction& tr, int numero, const QString& motivo)
{
    // Refused before the operation starts, so no payment is touched; a reason made only of spaces
    // counts as none.
    if (motivo.trimmed().isEmpty())
        throw ErroMovimentoConta(
            QStringLiteral("Motivo do Cancelamento do Cheque Emitido não informado. Nada foi alterado. Verifique..."));
    // The row stays, with its reason, so ProcurarFolhaChequeEmitido still finds the leaf as used.
    // Its payments are removed just as in a deletion.
    return encerrarChequeEmitido(
        tr, numero, QStringLiteral("CANCELA_CHEQUE_EMITIDO"),
        QStringLiteral("Impossível cancelar o Cheque Emitido. Verifique..."),
        QStringLiteral("UPDATE CHEQUE_EMITIDO SET STATUS = :CANCELADO, MOTIVO_CANCELAMENTO = :MOTIVO WHERE EMPRESA = "
                       ":EMPRESA AND NUMERO = :NUMERO AND STATUS = :PENDENTE"),
        [&](db::Query& upd) {
            upd.setString("CANCELADO", ChequeEmitidoCancelado);
            // Cut last, because upper-casing can lengthen a text. "  folha rasgada " is stored as
            // "FOLHA RASGADA".
            upd.setString("MOTIVO", motivo.trimmed().toUpper().left(50));
        });
}

QString ReferenciaLogChequeEmitido(const ChequeEmitido& c)
{
    return QStringLiteral("Numero..: %1 Conta..: %2 Cheque..: %3 Vencto..: %4")
        .arg(c.numero)
        .arg(c.descricaoConta)
        .arg(c.numeroCheque)
        .arg(c.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
}

QString ReferenciaLogPagamentoChequeEmitido(const PagamentoChequeEmitido& p)
{
    return QStringLiteral("%1 Fornecedor..: %2 Numero..: %3 Serie..: %4 Parc.: %5 / %6 R$ %7")
        .arg(p.titulo.documento)
        .arg(p.titulo.fornecedor)
        .arg(p.titulo.numero)
        .arg(p.titulo.serie)
        .arg(p.titulo.seq)
        .arg(p.item)
        .arg(os::formatNumber(p.valor, 2));
}

// ---------------------------------------------------------------- printing

QList<ChequeAImprimir> ChequesEmitidosNaoImpressos(db::Transaction& tr, int conta)
{
    tr.ensureActive();
    // IMPRESSO '1' marks a cheque still to be printed and '2' one reserved or already printed.
    // Cheques without a supplier are left out, since the supplier's name is the payee. Ordering by
    // leaf number lets the printing follow the order of the paper.
    db::Query q(tr, QStringLiteral("SELECT CH.NUMERO, CH.NUMERO_CHEQUE, CH.EMISSAO, CH.VENCIMENTO, CH.VALOR, "
                                   "CH.OBSERVACAO, FO.NOME, CO.BANCO_BOLETO FROM CHEQUE_EMITIDO CH LEFT JOIN CONTA CO "
                                   "ON CO.EMPRESA = CH.EMPRESA AND CO.CADASTRO = CH.CONTA LEFT JOIN FORNECEDOR FO ON "
                                   "FO.EMPRESA = CH.EMPRESA AND FO.CADASTRO = CH.FORNECEDOR WHERE CH.EMPRESA = "
                                   ":EMPRESA AND CH.CONTA = :CONTA AND CH.EMISSAO >= :INICIO AND CH.IMPRESSO = '1' "
                                   "AND CH.FORNECEDOR IS NOT NULL AND CH.STATUS = :PENDENTE ORDER BY CH.NUMERO_CHEQUE, "
                                   "CH.NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CONTA", conta);
    q.setDateTime("INICIO", InicioImpressaoChequesEmitidos.startOfDay());
    q.setString("PENDENTE", ChequeEmitidoPendente);
    q.open();
    QList<ChequeAImprimir> r;
    for (q.first(); !q.eof(); q.next()) {
        ChequeAImprimir c;
        c.numero = q.field("NUMERO").asInt();
        c.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
        c.emissao = q.field("EMISSAO").asDate();
        c.vencimento = q.field("VENCIMENTO").asDate();
        c.valor = q.field("VALOR").asDouble();
        c.observacao = q.field("OBSERVACAO").asString();
        c.favorecido = q.field("NOME").asString();
        c.codigoBanco = CodigoBancoChequeEmitido(q.field("BANCO_BOLETO").asInt());
        r << c;
    }
    return r;
}

// Pads with zeros to three digits: 1 gives "001", 33 gives "033" and 341 stays as it is. A longer
// number is not cut.
QString CodigoBancoChequeEmitido(int banco) { return QStringLiteral("%1").arg(banco, 3, 10, QLatin1Char('0')); }

// Moves the mark from '1' to '2' and answers true only when this call made the move. The test and
// the write are one statement, so two stations cannot both win the same cheque.
bool ReservarImpressaoChequeEmitido(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("UPDATE CHEQUE_EMITIDO SET IMPRESSO = '2' WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO AND IMPRESSO = '1'"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    try {
        return q.execute() == 1;
    } catch (const std::exception& e) {
        // Another station holds the row: it is printing it.
        if (repeticao::repetivel(e))
            return false;
        // Only a conflict with another station means the cheque is taken; other database errors go
        // on to the caller.
        throw;
    }
}

// One printing function shared by the whole program, built on first use. It is returned by a
// reference that can be written to, so another function can take its place, and
// ImprimirChequeEmitidoUmaVez then uses that one.
ImpressoraChequeEmitido& ImpressoraChequesEmitidos()
{
    static ImpressoraChequeEmitido impressora = [](const ChequeAImprimir& c, const QString& cidade) {
        return ImprimirCheque(c.codigoBanco, cidade, c.favorecido, c.emissao, c.valor);
    };
    return impressora;
}

ImpressaoChequeEmitido ImprimirChequeEmitidoUmaVez(const db::Database& banco, const ChequeAImprimir& cheque,
                                                   const QString& cidade)
{
    // The reservation lives in its own transaction, which stays open while the paper is printed.
    // With no waiting on locks, a second station gets its answer at once instead of standing by
    // until the first has finished.
    db::Transaction reserva(banco, db::readCommittedNoWait());
    if (!ReservarImpressaoChequeEmitido(reserva, cheque.numero)) {
        reserva.rollback();
        return ImpressaoChequeEmitido::JaImpresso;
    }
    // A printer that throws leaves the reservation to the transaction's end.
    if (!ImpressoraChequesEmitidos()(cheque, cidade)) {
        // Rolling back restores the '1', so a cheque that did not come out of the printer stays in
        // the list to be printed.
        reserva.rollback();
        return ImpressaoChequeEmitido::NaoImpresso;
    }
    // Committed only after the printer has answered yes, which makes the mark permanent.
    reserva.commit();
    return ImpressaoChequeEmitido::Impresso;
}

QString MensagemChequeJaImpresso(int numeroCheque)
{
    return QStringLiteral("O Cheque Nº %1 já foi impresso ou está sendo impresso em outra estação.").arg(numeroCheque);
}

// Puts a printed cheque back among those to print, the reverse of ReservarImpressaoChequeEmitido.
// A cheque whose mark is not '2' is left as it is, without an error.
void LiberarImpressaoChequeEmitido(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("UPDATE CHEQUE_EMITIDO SET IMPRESSO = '1' WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO AND IMPRESSO = '2'"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.execute();
}
