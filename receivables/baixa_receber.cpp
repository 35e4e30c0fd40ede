/*
 * Settles, changes, reverses and deletes customer receivables inside the caller's transaction. A
 * typical payment locks the title row, checks it against what the screen read, writes a line in
 * IT_RECEBER, updates the title's balances and posts to the current account. The balance,
 * interest, commission and posting rules are called from here, while this code does the reading,
 * locking, ordering and storing. A title that no longer matches raises ErroReceber, so a caller
 * must treat that exception as a refused operation. Log entries are collected in ResultadoReceber
 * and written by a separate call.
 */
#include "receivables/baixa_receber.h"
#include "services/funcoes_negocio.h"

#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/sistema.h"
#include "receivables/adiantamento_recebimento.h"
#include "receivables/regras_baixa_cheque.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/estorno_pagamento_receber.h"
#include "treasury/movimentos_conta.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QTime>

#include <algorithm>
#include <map>
#include <tuple>

ErroReceber::ErroReceber(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

// This order is also the lock order: travarTitulos keeps keys in a std::map and
// titulosBaixaCheques sorts them before locking. Two stations settling overlapping titles then
// reach the shared rows in the same sequence instead of waiting on each other. It must stay a
// strict ordering over the five key fields, or distinct titles would collapse into one map entry.
bool ChaveTitulo::operator<(const ChaveTitulo& o) const
{
    return std::tie(documento, cliente, numero, serie, seq) < std::tie(o.documento, o.cliente, o.numero, o.serie, o.seq);
}

ChaveTitulo ChaveDe(const Titulo& t) { return {t.documento, t.cliente, t.numero, t.serie, t.seq}; }

// Reads just the number and the instalment, so callers that have no row to show build a blank
// Titulo with those two fields set and pass it here.
QString MensagemTituloAlterado(const Titulo& t)
{
    return QStringLiteral("O Título %1 Parc. %2 foi alterado por outro usuário. Nada foi gravado. Verifique...")
        .arg(t.numero)
        .arg(t.seq);
}

// The operations below do not write to the system log themselves; they append entries to the
// result. This runs as its own step with the finished result and takes no transaction, so a caller
// decides when the entries are written, normally once the operation has returned without throwing.
void GravarLogsReceber(const ResultadoReceber& r)
{
    for (const RegistroLog& l : r.logs)
        GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, l.status, l.observacao);
}

// Needs a query positioned on a row that selects these nine columns. It leaves the company and
// every other amount of the title untouched, so tituloDaLinha sets those itself.
void LerChaveDatasValorTitulo(const db::Query& q, Titulo& t)
{
    t.documento = q.field("DOCUMENTO").asString();
    t.cliente = q.field("CLIENTE").asInt();
    t.numero = q.field("NUMERO").asInt();
    t.serie = q.field("SERIE").asInt();
    t.seq = q.field("SEQ").asInt();
    t.emissao = q.field("EMISSAO").asDate();
    t.vencimento = q.field("VENCIMENTO").asDate();
    t.dataRecebimento = q.field("DATA_RECEBIMENTO").asDate();
    t.valor = q.field("VALOR").asDouble();
}

// Statements built on ChaveSql count on this call for the :EMPRESA parameter too, since most of
// them bind no company of their own. A statement that uses it must therefore contain all six key
// parameters.
void VincularChaveTitulo(db::Query& q, const ChaveTitulo& c)
{
    VincularChaveTituloReceber(q, {c.documento, c.cliente, c.numero, c.serie, c.seq});
}

namespace {

// The text is also cut at each " AND " and joined again with a table alias, giving for example
// "I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO". Keep it a flat list of column tests with
// exactly that separator: a nested condition or another spacing would leave a column without its
// alias in those subqueries.
const QString ChaveSql = QStringLiteral("EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE "
                                        "AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ");

// Names the title for the retry and lock helpers, which take a description of the record along
// with the work to do.
QString registroTitulo(const ChaveTitulo& c)
{
    return QStringLiteral("Título %1 Parc. %2").arg(c.numero).arg(c.seq);
}

// One physical table (it is read WITH LOCK); the names come from subqueries.
const QString SelectTitulo = QStringLiteral(
    "SELECT R.*, (SELECT CL.NOME FROM CLIENTE CL WHERE CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE) "
    "NOME_CLIENTE_JUNCAO, (SELECT FIRST 1 B.TIPO_BORDERO FROM BORDERO B WHERE B.EMPRESA = R.EMPRESA AND "
    "B.NUMERO = R.NUMERO_BORDERO) TIPO_BORDERO_JUNCAO FROM RECEBER R "
    "WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.CLIENTE = :CLIENTE AND R.NUMERO = :NUMERO "
    "AND R.SERIE = :SERIE AND R.SEQ = :SEQ");

// Shared by the single-title read, the locked read and the list, so each of those queries must
// supply the aliases NOME_CLIENTE_JUNCAO and TIPO_BORDERO_JUNCAO besides the RECEBER columns.
// Descriptions that just the list selects (bank, seller, situation) stay empty here and are filled
// in by ListarTitulosReceber.
Titulo tituloDaLinha(db::Query& q)
{
    Titulo t;
    t.empresa = q.field("EMPRESA").asInt();
    LerChaveDatasValorTitulo(q, t);
    t.valorDespesa = q.field("VALOR_DESPESA").asDouble();
    t.valorRecebido = q.field("VALOR_RECEBIDO").asDouble();
    t.jurosRecebido = q.field("JUROS_RECEBIDO").asDouble();
    t.descontoConcedido = q.field("DESCONTO_CONCEDIDO").asDouble();
    t.saldoLiquido = q.field("SALDO_LIQUIDO").asDouble();
    t.saldo = q.field("SALDO").asDouble();
    t.jurosPendentes = q.field("JUROS_PENDENTES").asDouble();
    t.taxaJurosMensal = q.field("TAXA_JUROS_MENSAL").asDouble();
    t.conta = q.field("CONTA").asInt();
    t.referencia = q.field("REFERENCIA").asString();
    t.observacao = q.field("OBSERVACAO").asString();
    t.tipoComissao = q.field("TIPO_COMISSAO").asString();
    t.comissaoReal = q.field("COMISSAO_REAL").asDouble();
    t.baseComissaoLiquidacao = q.field("BASE_COMISSAO_LIQUIDACAO").asDouble();
    t.valorComissaoFatura = q.field("VALOR_COMISSAO_FATURA").asDouble();
    t.statusComissaoFatura = q.field("STATUS_COMISSAO_FATURA").asString();
    t.numeroRenegociacao = q.field("NUMERO_RENEGOCIACAO_TITULO").asInt();
    t.vendedor = q.field("VENDEDOR").asInt();
    t.situacaoTitulo = q.field("SITUACAO_TITULO").asInt();
    t.banco = q.field("BANCO").asInt();
    t.instrucaoCobranca = q.field("INSTRUCAO_COBRANCA").asInt();
    t.centroCusto = q.field("CENTRO_CUSTO").asInt();
    t.planoContas = q.field("PLANO_CONTAS").asString();
    t.instituicaoFinanceira = q.field("INSTITUICAO_FINANCEIRA").asInt();
    t.taxaJurosInstituicao = q.field("TAXA_JUROS_MENSAL_INSTITUICAO").asDouble();
    t.numeroBoleto = q.field("NUMERO_BOLETO").asString();
    t.boletoNumero = q.field("BOLETO_NUMERO").asInt();
    t.boletoLote = q.field("BOLETO_LOTE").asInt();
    t.boletoStatus = q.field("BOLETO_STATUS").asString();
    t.boletoConta = q.field("BOLETO_CONTA").asInt();
    t.numeroBordero = q.field("NUMERO_BORDERO").asInt();
    t.nomeCliente = q.field("NOME_CLIENTE_JUNCAO").asString();
    // Not a stored flag: a title counts as discounted at the bank when its bordereau has exactly
    // this type. The settlement code relies on it to choose or refuse payment forms, so a title
    // without a bordereau is treated as an ordinary one.
    t.descontoBanco = q.field("TIPO_BORDERO_JUNCAO").asString() == QStringLiteral("Desconto Duplicata");
    t.selecionado = q.field("SELECIONA_REGISTRO").asString() == QLatin1String("2");
    return t;
}

// The title locked for this transaction; refused when it is gone or no
// longer holds the balance and the received amount the screen computed from.
Titulo travarTitulo(db::Transaction& tr, const ChaveTitulo& chave, const Titulo* lido)
{
    // Everything computed afterwards rests on this locked row, not on the copy the screen holds.
    // Callers lock first and read payment lines afterwards, so the lines belong to a title that
    // other operations taking the same lock cannot be changing.
    auto q = repeticao::abrirComTrava(
        tr, SelectTitulo, [&](db::Query& p) { VincularChaveTitulo(p, chave); }, registroTitulo(chave));
    // A missing row is reported like a changed one. Without a title read earlier, a blank one
    // carrying the key's number and instalment is enough for the message.
    if (q->isEmpty()) {
        Titulo t;
        t.numero = chave.numero;
        t.seq = chave.seq;
        throw ErroReceber(MensagemTituloAlterado(lido ? *lido : t));
    }
    Titulo t = tituloDaLinha(*q);
    // Compares just the balance and the received amount, after rounding, so that differences below
    // the money precision do not refuse a save. With a null `lido` nothing is compared and the
    // caller gets whatever is stored. Operations that overwrite more columns add TituloComoLido on
    // top of this.
    if (lido
        && (os::roundMoney(t.saldo) != os::roundMoney(lido->saldo)
            || os::roundMoney(t.valorRecebido) != os::roundMoney(lido->valorRecebido)))
        throw ErroReceber(MensagemTituloAlterado(t));
    return t;
}

// Writes the balances of `novo` over the locked `travado`, guarded by what was locked.
void atualizarSaldosTitulo(db::Transaction& tr, const Titulo& travado, const Titulo& novo)
{
    // Writes the whole set of balance columns each time, so `novo` must start as a copy of the
    // locked title with the changes applied; a blank Titulo would wipe the account, rate and
    // observation. The extra WHERE conditions compare the stored balance and received amount with
    // the locked ones, with COALESCE reading a null column as zero.
    db::Query u(tr, QStringLiteral("UPDATE RECEBER SET DATA_RECEBIMENTO = :DATA_RECEBIMENTO, "
                                   "VALOR_RECEBIDO = :VALOR_RECEBIDO, SALDO = :NOVO_SALDO, "
                                   "SALDO_LIQUIDO = :SALDO_LIQUIDO, JUROS_RECEBIDO = :JUROS_RECEBIDO, "
                                   "JUROS_PENDENTES = :JUROS_PENDENTES, DESCONTO_CONCEDIDO = :DESCONTO_CONCEDIDO, "
                                   "CONTA = :CONTA, OBSERVACAO = :OBSERVACAO, TAXA_JUROS_MENSAL = :TAXA, "
                                   "STATUS_COMISSAO_FATURA = :STATUS_FATURA, VALOR_DESPESA = :VALOR_DESPESA, "
                                   "SITUACAO_TITULO = :SITUACAO_TITULO, BANCO = :BANCO WHERE ")
                        + ChaveSql
                        + QStringLiteral(" AND COALESCE(SALDO, 0) = :LIDO_SALDO "
                                         "AND COALESCE(VALOR_RECEBIDO, 0) = :LIDO_RECEBIDO"));
    VincularChaveTitulo(u, ChaveDe(travado));
    u.setDate("DATA_RECEBIMENTO", novo.dataRecebimento);
    u.setDouble("VALOR_RECEBIDO", os::roundMoney(novo.valorRecebido));
    u.setDouble("NOVO_SALDO", os::roundMoney(novo.saldo));
    u.setDouble("SALDO_LIQUIDO", os::roundMoney(novo.saldoLiquido));
    u.setDouble("JUROS_RECEBIDO", os::roundMoney(novo.jurosRecebido));
    u.setDouble("JUROS_PENDENTES", os::roundMoney(novo.jurosPendentes));
    u.setDouble("DESCONTO_CONCEDIDO", os::roundMoney(novo.descontoConcedido));
    u.setInt("CONTA", novo.conta);
    // The observation is cut to 100 characters here, so text appended by a settlement loses its
    // end and does not fail the update.
    u.setString("OBSERVACAO", novo.observacao.left(100));
    u.setDouble("TAXA", novo.taxaJurosMensal);
    u.setString("STATUS_FATURA", novo.statusComissaoFatura);
    u.setDouble("VALOR_DESPESA", os::roundMoney(novo.valorDespesa));
    u.setOptionalInt("SITUACAO_TITULO", novo.situacaoTitulo);
    u.setOptionalInt("BANCO", novo.banco);
    // The old values are bound exactly as they were read, unrounded, because they must equal the
    // stored ones. They also need parameter names apart from the new values: NOVO_SALDO is written
    // while LIDO_SALDO is tested in the same statement.
    u.setDouble("LIDO_SALDO", travado.saldo);
    u.setDouble("LIDO_RECEBIDO", travado.valorRecebido);
    // The key selects one title, so a count other than one means the row is gone or its balances
    // moved. The exception stops the operation before its later steps.
    if (u.execute() != 1)
        throw ErroReceber(MensagemTituloAlterado(travado));
}

LinhaPagamento linhaDaConsulta(db::Query& q)
{
    LinhaPagamento l;
    l.item = q.field("ITEM").asInt();
    l.data = q.field("DATA").asDate();
    l.hora = q.field("HORA").asString();
    l.valor = q.field("VALOR").asDouble();
    l.juros = q.field("JUROS_RECEBIDO").asDouble();
    l.desconto = q.field("DESCONTO_CONCEDIDO").asDouble();
    l.tarifa = q.field("TARIFA_BOLETO").asDouble();
    l.conta = q.field("CONTA").asInt();
    l.formaPagamento = q.field("FORMA_PAGAMENTO").asInt();
    l.chequeRecebido = q.field("CHEQUE_RECEBIDO").asInt();
    l.numeroDeposito = q.field("NUMERO_DEPOSITO").asInt();
    l.baseComissao = q.field("BASE_CALCULO_COMISSAO_LIQUID").asDouble();
    l.valorComissao = q.field("VALOR_COMISSAO_LIQUIDACAO").asDouble();
    // A null status becomes a null QString explicitly, keeping a line that has no commission
    // status apart from one whose status was read as text.
    l.statusComissao = q.field("STATUS_COMISSAO_LIQUIDACAO").isNull() ? QString()
                                                                       : q.field("STATUS_COMISSAO_LIQUIDACAO").asString();
    l.jurosCobrados = q.field("JUROS_COBRADOS_SALDO").asDouble();
    l.seqJurosPendente = q.field("SEQ_JUROS_PENDENTE").asInt();
    return l;
}

// Sends prepared entries to the current account with the title's reference and chart-of-accounts
// code. The caller chooses which title supplies those two, independently of the history text
// already inside each entry. It does not translate errors, so calls to it are wrapped in
// naTesouraria.
void postar(db::Transaction& tr, const Titulo& t, const QList<LancamentoReceber>& lancamentos)
{
    for (const LancamentoReceber& l : lancamentos)
        LancarContaCorrente(tr, l.conta, l.historico, ReferenciaPostagem(t), l.tipo, t.planoContas,
                            l.data.toString(QStringLiteral("dd/MM/yyyy")), l.valor, l.formaPagamento);
}

// Used where a new posting depends on the form. Undoing code calls LerFormaPagamentoReceber
// directly instead, so that a form deleted from the register does not block a reversal.
FormaPagamentoInfo formaExigida(db::Transaction& tr, int codigo)
{
    const auto f = LerFormaPagamentoReceber(tr, codigo);
    if (!f)
        throw ErroReceber(MensagemFormaLinha);
    return *f;
}

// Refuses a new payment into an account that is not registered. Reversals fall back to a ContaInfo
// holding just the code, because the money must still be taken back from the account the line
// names.
ContaInfo contaExigida(db::Transaction& tr, int codigo)
{
    const auto c = LerContaReceber(tr, codigo);
    if (!c)
        throw ErroReceber(MensagemContaLinha);
    return *c;
}

// Inside a receivable operation the treasury's refusals read as ours.
template <typename F>
void naTesouraria(F&& f)
{
    // Callers of this code then have a single exception type to handle for business refusals.
    // Other exceptions, such as database errors, pass through unchanged, and an ErroReceber thrown
    // inside `f` does too.
    try {
        f();
    } catch (const ErroMovimentoConta& e) {
        throw ErroReceber(e.mensagem());
    } catch (const ErroLancamentoConta& e) {
        throw ErroReceber(e.mensagem());
    }
}

// Draws the line's value from an unidentified deposit. A line without a deposit number, or whose
// value rounds to zero or less, draws nothing and is not an error.
void consumirDepositoLinha(db::Transaction& tr, int numero, double valor)
{
    if (numero <= 0 || os::roundMoney(valor) <= 0)
        return;
    // The row is locked before its balance is tested, so two stations cannot both pass the test
    // against the same balance. A deposit holding 100.00 accepts a line of 100.00 and refuses one
    // of 100.01; a missing deposit is refused with the same message, and a null balance counts as
    // zero.
    auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT SALDO FROM DEPOSITO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
        [&](db::Query& p) {
            p.setInt("EMPRESA", EmpresaAtual);
            p.setInt("NUMERO", numero);
        },
        QStringLiteral("Depósito Nº %1").arg(numero));
    const double saldo = q->isEmpty() || q->field("SALDO").isNull() ? 0.0 : q->field("SALDO").asDouble();
    if (q->isEmpty() || os::roundMoney(valor) > os::roundMoney(saldo))
        throw ErroReceber(
            QStringLiteral("O Valor Recebido é maior que o Saldo do Depósito Nº %1. Verifique...").arg(numero));
    naTesouraria([&] { ConsumirDeposito(tr, numero, valor); });
}

// Mirrors the conditions of consumirDepositoLinha: what that function would have skipped is not
// given back either. Without the same tests, removing a line could return money that was never
// drawn.
void devolverDepositoLinha(db::Transaction& tr, const LinhaPagamento& l)
{
    if (l.numeroDeposito > 0 && os::roundMoney(l.valor) > 0)
        naTesouraria([&] { DevolverDeposito(tr, l.numeroDeposito, l.valor); });
}

// Leaves out the line being computed, so a changed line does not count its own stored base as
// already used. With bases 40, 60 and 25 on items 1 to 3, item 2 gets 65. For a new item number
// nothing is left out and the full sum is returned.
double somaBasesOutras(const QList<LinhaPagamento>& linhas, int item)
{
    double s = 0;
    for (const LinhaPagamento& l : linhas)
        if (l.item != item)
            s += l.baseComissao;
    return s;
}

// The liquidation commission of a new line, set on it.
ComissaoLinha comissaoNaLinha(LinhaPagamento& l, const Titulo& t, const QList<LinhaPagamento>& linhas,
                              const FormaPagamentoInfo& forma)
{
    // The line must already carry its item, value and interest, since all three feed the
    // calculation. The result is returned as well as stored on the line because its creditaFatura
    // flag concerns the title, and the caller has to apply that to the title itself.
    const ComissaoLinha c =
        CalcularComissaoLiquidacao(t, l.valor, l.juros, forma.geraComissao, somaBasesOutras(linhas, l.item));
    l.baseComissao = c.base;
    l.valorComissao = c.valor;
    l.statusComissao = c.status;
    return c;
}

// Numbers start at 1 for a title without rows, and gaps are not filled: items 1, 2 and 5 give 6.
// Removing the highest item frees its number for the next row. Two stations could compute the same
// number, so callers hold the title's lock before asking.
int proximoItem(db::Transaction& tr, const QString& tabela, const ChaveTitulo& chave)
{
    db::Query q(tr, QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM %1 WHERE ").arg(tabela) + ChaveSql);
    VincularChaveTitulo(q, chave);
    q.open();
    return q.field(0).asInt();
}

// Inserts or updates one payment line, both through the same bindings. The update leaves
// CHEQUE_RECEBIDO out of its column list, so the link between a line and its cheque is fixed when
// the line is created.
void gravarLinha(db::Transaction& tr, const ChaveTitulo& chave, const LinhaPagamento& l, bool nova)
{
    const QString campos = QStringLiteral(
        "DATA = :DATA, HORA = :HORA, VALOR = :VALOR, JUROS_RECEBIDO = :JUROS, DESCONTO_CONCEDIDO = :DESCONTO, "
        "CONTA = :CONTA, FORMA_PAGAMENTO = :FORMA, VALOR_COMISSAO_LIQUIDACAO = :VCOM, "
        "STATUS_COMISSAO_LIQUIDACAO = :SCOM, TARIFA_BOLETO = :TARIFA, BASE_CALCULO_COMISSAO_LIQUID = :BCOM, "
        "NUMERO_DEPOSITO = :DEPOSITO, JUROS_COBRADOS_SALDO = :JCOB, SEQ_JUROS_PENDENTE = :SEQJP");
    db::Query q(tr, nova ? QStringLiteral("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, "
                                          "ITEM, DATA, HORA, VALOR, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, CONTA, "
                                          "FORMA_PAGAMENTO, VALOR_COMISSAO_LIQUIDACAO, STATUS_COMISSAO_LIQUIDACAO, "
                                          "TARIFA_BOLETO, BASE_CALCULO_COMISSAO_LIQUID, NUMERO_DEPOSITO, CHEQUE_RECEBIDO, "
                                          "JUROS_COBRADOS_SALDO, SEQ_JUROS_PENDENTE) VALUES "
                                          "(:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, :ITEM, :DATA, "
                                          ":HORA, :VALOR, :JUROS, :DESCONTO, :CONTA, :FORMA, :VCOM, :SCOM, :TARIFA, "
                                          ":BCOM, :DEPOSITO, :CHEQUE, :JCOB, :SEQJP)")
                         : QStringLiteral("UPDATE IT_RECEBER SET ") + campos + QStringLiteral(" WHERE ") + ChaveSql
                               + QStringLiteral(" AND ITEM = :ITEM"));
    VincularChaveTitulo(q, chave);
    q.setInt("ITEM", l.item);
    q.setDate("DATA", l.data);
    // A line that arrives without an hour gets the station's current time; a stored hour is kept
    // when the line is changed.
    q.setString("HORA", l.hora.isEmpty() ? AgoraEstacao().time().toString(QStringLiteral("hh:mm")) : l.hora);
    q.setDouble("VALOR", os::roundMoney(l.valor));
    q.setDouble("JUROS", os::roundMoney(l.juros));
    q.setDouble("DESCONTO", os::roundMoney(l.desconto));
    q.setInt("CONTA", l.conta);
    q.setInt("FORMA", l.formaPagamento);
    // Commission value and base keep three decimals while money is rounded with roundMoney.
    // TituloComoLido compares the title's own commission figures at three decimals too, so the
    // precision should change in both places or in neither.
    q.setDouble("VCOM", os::roundHalfAway(l.valorComissao, 3));
    q.setString("SCOM", l.statusComissao);
    q.setDouble("TARIFA", os::roundMoney(l.tarifa));
    q.setDouble("BCOM", os::roundHalfAway(l.baseComissao, 3));
    q.setOptionalInt("DEPOSITO", l.numeroDeposito);
    q.setDouble("JCOB", os::roundMoney(l.jurosCobrados));
    q.setOptionalInt("SEQJP", l.seqJurosPendente);
    if (nova) {
        // Bound just for the insert, because the update statement has no :CHEQUE parameter.
        q.setOptionalInt("CHEQUE", l.chequeRecebido);
    }
    if (q.execute() != 1)
        throw ErroReceber(QStringLiteral("O Pagamento do Título foi alterado por outro usuário. Nada foi gravado. "
                                         "Verifique..."));
}

// The pending-interest title of a settlement, in the line's transaction;
// answers its instalment.
int gerarTituloJurosPendente(db::Transaction& tr, const Titulo& t, const LinhaPagamento& l, double valor)
{
    // The new title keeps the customer, number and series of the settled one and changes the
    // document to 'JP', so several settlements of the same number share one instalment sequence.
    // The first gets 1, the next 2. The caller stores the returned instalment on the payment line,
    // which is how the removal finds this title again.
    db::Query seq(tr, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM RECEBER WHERE EMPRESA = :EMPRESA AND "
                                     "DOCUMENTO = 'JP' AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE"));
    seq.setInt("EMPRESA", EmpresaAtual);
    seq.setInt("CLIENTE", t.cliente);
    seq.setInt("NUMERO", t.numero);
    seq.setInt("SERIE", t.serie);
    seq.open();
    // The company's configured term is counted from the payment date, not from the settled title's
    // due date. With a term of 30, a payment dated 10 March creates a title due on 9 April.
    const int prazo = ParsisEmpresaAtual().inteiro(parsis::Coluna::PRAZO_PARCELA_UNICA_IMPOSTOS_NF);
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, HORA, "
                        "VENCIMENTO, DIAS, VALOR, SALDO, SALDO_LIQUIDO, REFERENCIA, VALOR_RECEBIDO, JUROS_RECEBIDO, "
                        "DESCONTO_CONCEDIDO, JUROS_PENDENTES, VALOR_DESPESA, TAXA_JUROS_MENSAL, COMISSAO_REAL, "
                        "VALOR_COMISSAO_FATURA, TIPO_COMISSAO, STATUS_COMISSAO_FATURA, ENTRADA, AVISTA, "
                        "IMPRESSAO_DUPLICATA, VENDEDOR, PLANO_CONTAS, BANCO, SITUACAO_TITULO, CENTRO_CUSTO, "
                        "INSTRUCAO_COBRANCA, CONTA) VALUES (:EMPRESA, 'JP', :CLIENTE, :NUMERO, :SERIE, :SEQ, :EMISSAO, "
                        ":HORA, :VENCIMENTO, :DIAS, :VALOR, :VALOR, :VALOR, :REFERENCIA, 0, 0, 0, 0, 0, 0, 0, 0, '', "
                        "'', '1', '1', '1', :VENDEDOR, :PLANO_CONTAS, :BANCO, :SITUACAO, :CENTRO_CUSTO, :INSTRUCAO, "
                        ":CONTA)"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", t.cliente);
    q.setInt("NUMERO", t.numero);
    q.setInt("SERIE", t.serie);
    q.setInt("SEQ", seq.field(0).asInt());
    q.setDate("EMISSAO", l.data);
    q.setString("HORA", AgoraEstacao().time().toString(QStringLiteral("hh:mm")));
    q.setDate("VENCIMENTO", l.data.addDays(prazo));
    q.setInt("DIAS", t.vencimento.isValid() ? static_cast<int>(l.data.daysTo(t.vencimento)) : 0);
    // One parameter fills VALOR, SALDO and SALDO_LIQUIDO, so the new title starts fully open, with
    // received amounts, interest and commission at zero.
    q.setDouble("VALOR", os::roundMoney(valor));
    // The settled title's reference gives way at its start: its end (the
    // instalment, usually) is what tells the titles apart.
    const QString prefixoJuros = QStringLiteral("Juros Pendente ");
    // The prefix has 15 characters, leaving 35 of the 50 for the settled title's reference. A
    // trimmed reference of 40 characters therefore loses its first 5 and keeps its ending.
    q.setString("REFERENCIA", prefixoJuros + t.referencia.trimmed().right(50 - prefixoJuros.size()));
    q.setInt("VENDEDOR", t.vendedor);
    q.setString("PLANO_CONTAS", t.planoContas);
    q.setInt("BANCO", t.banco);
    q.setInt("SITUACAO", t.situacaoTitulo);
    q.setInt("CENTRO_CUSTO", t.centroCusto);
    q.setInt("INSTRUCAO", t.instrucaoCobranca);
    q.setInt("CONTA", l.conta);
    q.execute();
    return seq.field(0).asInt();
}

// The "JP" title a line created goes with the line, unless it was paid:
// then the line stays until that title's payments are undone.
void excluirJurosPendenteLinha(db::Transaction& tr, const Titulo& t, const LinhaPagamento& l)
{
    // Zero means the line created no pending-interest title, so there is nothing to remove.
    if (l.seqJurosPendente <= 0)
        return;
    // Rebuilds the key from the settled title plus the instalment kept on the line, matching how
    // gerarTituloJurosPendente composed it. A change to one must be made in the other, or the
    // removal would look for a title that does not exist.
    const ChaveTitulo jp{QStringLiteral("JP"), t.cliente, t.numero, t.serie, l.seqJurosPendente};
    db::Query pagos(tr, QStringLiteral("SELECT COUNT(*) FROM IT_RECEBER WHERE ") + ChaveSql);
    VincularChaveTitulo(pagos, jp);
    pagos.open();
    if (pagos.field(0).asInt() > 0)
        throw ErroReceber(QStringLiteral("O Título de Juros Pendentes Nº %1 Parc. %2, gerado pelo Pagamento do Título, "
                                         "já possui Pagamentos.\rEstorne os Pagamentos do Título de Juros antes de "
                                         "excluir a Baixa. Verifique...")
                              .arg(t.numero)
                              .arg(l.seqJurosPendente));
    // Occurrences go before the title they belong to. Neither delete checks its row count, so a
    // pending-interest title that was already removed does not stop the settlement from being
    // undone.
    for (const QString tabela : {QStringLiteral("IT_RECEBER_OCORRENCIA_TITULO"), QStringLiteral("RECEBER")}) {
        db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE ").arg(tabela) + ChaveSql);
        VincularChaveTitulo(del, jp);
        del.execute();
    }
}

// The titles locked in key order; the answer keeps the order given.
QList<Titulo> travarTitulos(db::Transaction& tr, const QList<Titulo>& lidos)
{
    // The map sorts the keys while remembering each title's position in the request. Titles given
    // as B, A are locked as A, B and still returned as B, A, which lets callers match results to
    // their own lists by index. Each key is expected once, since the map keeps a single position
    // per key.
    std::map<ChaveTitulo, int> ordem;
    for (int i = 0; i < lidos.size(); ++i)
        ordem.emplace(ChaveDe(lidos[i]), i);
    QList<Titulo> r(lidos.size());
    for (const auto& [chave, i] : ordem)
        r[i] = travarTitulo(tr, chave, &lidos[i]);
    return r;
}

// Common frame of most operations here: it requires an active transaction and runs the step under
// the named savepoint through the retry helper. The step may therefore run more than once, and
// anything it changes outside the database has to be reset when it starts.
template <typename F>
ResultadoReceber operacao(db::Transaction& tr, const QString& savepoint, const QString& registro, F&& passo)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, savepoint, registro, [&] {
        // Starting from an empty result on each run keeps titles and log entries of an abandoned
        // attempt from being reported twice.
        r = ResultadoReceber();
        passo(r);
    });
    return r;
}

// The cheques that paid only this title leave with it: their arrival on
// the account they reached is reversed, once.
void estornarChegadaChequesDoTitulo(db::Transaction& tr, const ChaveTitulo& chave)
{
    // Picks cheques linked to this title that have no link to a different one. A cheque that paid
    // titles A and B is left alone when A is deleted, because it still stands for B's payment. The
    // selection goes through the link table, so it has to run before those links are deleted.
    db::Query q(tr, QStringLiteral("SELECT CH.NUMERO_CHEQUE, CH.CONTA_CORRENTE, CH.VALOR, CH.CLIENTE, CH.TITULAR, "
                                   "CH.EMISSAO, CH.DATA_BAIXA FROM CHEQUE_RECEBIDO CH WHERE CH.EMPRESA = :EMPRESA AND "
                                   "CH.NUMERO IN (SELECT I.CHEQUE_RECEBIDO FROM IT_RECEBER_CHEQUE_RECEBIDO I WHERE I.")
                        + ChaveSql.split(QStringLiteral(" AND ")).join(QStringLiteral(" AND I."))
                        + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM IT_RECEBER_CHEQUE_RECEBIDO O WHERE "
                                         "O.EMPRESA = CH.EMPRESA AND O.CHEQUE_RECEBIDO = CH.NUMERO AND NOT "
                                         "(O.DOCUMENTO = :DOCUMENTO AND O.CLIENTE = :CLIENTE AND O.NUMERO = :NUMERO "
                                         "AND O.SERIE = :SERIE AND O.SEQ = :SEQ))"));
    VincularChaveTitulo(q, chave);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int conta = q.field("CONTA_CORRENTE").asInt();
        const double valor = q.field("VALOR").isNull() ? 0.0 : os::roundMoney(q.field("VALOR").asDouble());
        // A cheque without an account or with no positive value gives nothing to reverse, so it is
        // passed over and the rest continue.
        if (conta <= 0 || valor <= 0)
            continue;
        const ContaInfo info = LerContaReceber(tr, conta).value_or(ContaInfo{conta, {}, {}});
        // The reversal is dated by the cheque's settlement date when it has one, otherwise by its
        // issue date.
        const QDate data = !q.field("DATA_BAIXA").isNull() ? q.field("DATA_BAIXA").asDate()
                                                           : q.field("EMISSAO").asDate();
        // An advance account works with inverted signs: where an ordinary account reverses a
        // receipt, it reverses an expense. The same inversion appears when cheques arrive, so both
        // sides must agree for the account to return to where it was.
        naTesouraria([&] {
            LancarContaCorrente(tr, conta,
                                QStringLiteral("Estorno Cobrança Cheque Nº %1").arg(q.field("NUMERO_CHEQUE").asInt()),
                                QStringLiteral("( %1 ) Títular..: %2")
                                    .arg(q.field("CLIENTE").asInt())
                                    .arg(q.field("TITULAR").asString()),
                                info.adiantamento() ? QStringLiteral("estorno despesa")
                                                    : QStringLiteral("estorno receita"),
                                QString(), data.toString(QStringLiteral("dd/MM/yyyy")), valor, 0);
        });
    }
}

// A settlement's excess kept as the customer's advance: the advance typed,
// worth the excess, paid in cash into contaDeposito (0: the cheques already
// reached the account).
AdiantamentoRecebimento gravarAdiantamentoExcedente(db::Transaction& tr, const AdiantamentoRecebimento& digitado,
                                                    double valor, int contaDeposito)
{
    // Starts from what the user typed and overrides the amount, the account and the payment type,
    // so a different amount typed on the advance cannot disagree with the excess computed by the
    // settlement.
    AdiantamentoRecebimento a = digitado;
    a.valor = os::roundMoney(valor);
    a.contaDeposito = contaDeposito;
    a.tipoPagamento = AdiantamentoDinheiro;
    return GravarAdiantamentoRecebimento(tr, a, true);
}

} // namespace

// Builds the list query from the optional customer, the situation and the user's filter. Left
// joins keep a title visible when its bank, seller or situation is no longer registered. Rows are
// read without locks, which is why the operations that later change a title take the listed copy
// and compare it with the locked row.
QList<Titulo> ListarTitulosReceber(db::Transaction& tr, const ConsultaTitulosReceber& c)
{
    QString sql = QStringLiteral(
        "SELECT R.*, CL.NOME NOME_CLIENTE_JUNCAO, BD.TIPO_BORDERO TIPO_BORDERO_JUNCAO, B.NOME NOME_BANCO_JUNCAO, "
        "RV.NOME NOME_VENDEDOR_JUNCAO, ST.DESCRICAO SITUACAO_JUNCAO, IC.DESCRICAO INSTRUCAO_JUNCAO, "
        "IC.PERMITE_DESCONTAR_TITULO_BANCO DESCONTA_JUNCAO, CB.DESCRICAO CONTA_BOLETO_JUNCAO FROM RECEBER R "
        "LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE "
        "LEFT JOIN BORDERO BD ON BD.EMPRESA = R.EMPRESA AND BD.NUMERO = R.NUMERO_BORDERO "
        "LEFT JOIN BANCO B ON B.CADASTRO = R.BANCO "
        "LEFT JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = R.EMPRESA AND RV.CADASTRO = R.VENDEDOR "
        "LEFT JOIN SITUACAO_TITULO ST ON ST.EMPRESA = R.EMPRESA AND ST.CADASTRO = R.SITUACAO_TITULO "
        "LEFT JOIN INSTRUCAO_COBRANCA IC ON IC.EMPRESA = R.EMPRESA AND IC.CADASTRO = R.INSTRUCAO_COBRANCA "
        "LEFT JOIN CONTA CB ON CB.EMPRESA = R.EMPRESA AND CB.CADASTRO = R.BOLETO_CONTA "
        "WHERE R.EMPRESA = :EMPRESA");
    if (c.cliente > 0)
        sql += QStringLiteral(" AND R.CLIENTE = :CLIENTE_LISTA");
    // Pending and paid split on the stored balance being above zero. Any other situation adds no
    // condition and lists both.
    if (c.situacao == SituacaoLista::Pendentes)
        sql += QStringLiteral(" AND R.SALDO > 0");
    else if (c.situacao == SituacaoLista::Pagos)
        sql += QStringLiteral(" AND R.SALDO <= 0");
    // The filter's conditions are appended before the ordering, and the initial order applies when
    // none was chosen. The text is part of the statement, and its parameters are bound by
    // VincularFiltro after the query is created.
    sql += CondicoesSqlFiltro(c.filtro) + QLatin1Char(' ')
           + (c.ordem.isEmpty() ? OrdemInicialReceber(QString()) : c.ordem);
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    // Repeats the test used when the text was built, because :CLIENTE_LISTA exists in the
    // statement just in that case.
    if (c.cliente > 0)
        q.setInt("CLIENTE_LISTA", c.cliente);
    VincularFiltro(q, c.filtro);
    q.open();
    QList<Titulo> r;
    for (q.first(); !q.eof(); q.next()) {
        Titulo t = tituloDaLinha(q);
        t.nomeBanco = q.field("NOME_BANCO_JUNCAO").asString();
        t.nomeVendedor = q.field("NOME_VENDEDOR_JUNCAO").asString();
        t.descricaoSituacao = q.field("SITUACAO_JUNCAO").asString();
        t.descricaoInstrucao = q.field("INSTRUCAO_JUNCAO").asString();
        t.descricaoContaBoleto = q.field("CONTA_BOLETO_JUNCAO").asString();
        // Replaces the value derived from the bordereau: on request, a title counts as
        // discountable when its collection instruction allows it. Such rows answer a different
        // question from titles read by LerTitulo, although both use the same field.
        if (c.descontoPorInstrucao)
            t.descontoBanco = q.field("DESCONTA_JUNCAO").asString() == QLatin1String("2");
        r.append(t);
    }
    return r;
}

// Plain read without a lock, suited to display and previews. A missing title is an empty result
// here, whereas travarTitulo turns it into a refusal.
std::optional<Titulo> LerTitulo(db::Transaction& tr, const ChaveTitulo& chave)
{
    db::Query q(tr, SelectTitulo);
    VincularChaveTitulo(q, chave);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return tituloDaLinha(q);
}

// The order by item gives callers the lines in numbering order. For use in a write, call it after
// the title is locked.
QList<LinhaPagamento> LerLinhasTitulo(db::Transaction& tr, const ChaveTitulo& chave)
{
    db::Query q(tr, QStringLiteral("SELECT * FROM IT_RECEBER WHERE ") + ChaveSql + QStringLiteral(" ORDER BY ITEM"));
    VincularChaveTitulo(q, chave);
    q.open();
    QList<LinhaPagamento> r;
    for (q.first(); !q.eof(); q.next())
        r.append(linhaDaConsulta(q));
    return r;
}

// An empty result tells the caller the form is not registered, and each one decides whether that
// is fatal. The yes/no columns hold '2' for yes, so any other content, including null text, reads
// as no.
std::optional<FormaPagamentoInfo> LerFormaPagamentoReceber(db::Transaction& tr, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO_BAIXA, GERA_COMISSAO, EMITE_RECIBO_PAGAMENTO, "
                                   "EMITE_AVISO_LANCAMENTO_CONTABIL, DEPOSITO_NAO_IDENTIFICADO FROM FORMA_PAGAMENTO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    FormaPagamentoInfo f;
    f.codigo = codigo;
    f.descricao = q.field("DESCRICAO").asString();
    f.tipoBaixa = q.field("TIPO_BAIXA").asString();
    f.geraComissao = q.field("GERA_COMISSAO").asString() == QLatin1String("2");
    f.emiteRecibo = q.field("EMITE_RECIBO_PAGAMENTO").asString() == QLatin1String("2");
    f.emiteAviso = q.field("EMITE_AVISO_LANCAMENTO_CONTABIL").asString() == QLatin1String("2");
    f.depositoNaoIdentificado = q.field("DEPOSITO_NAO_IDENTIFICADO").asString() == QLatin1String("2");
    return f;
}

// Returns no value for an unknown account. The account type matters beyond display: it decides
// whether postings on that account are inverted, and a fallback ContaInfo built from the code
// alone has an empty type.
std::optional<ContaInfo> LerContaReceber(db::Transaction& tr, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TIPO_CONTA FROM CONTA WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ContaInfo c;
    c.codigo = codigo;
    c.descricao = q.field("DESCRICAO").asString();
    c.tipoConta = q.field("TIPO_CONTA").asString();
    return c;
}

// Adds a payment line when `anterior` is absent and changes the stored one when it is present.
// Both ways recompute the commission, settle the deposit, derive the title's new balances from the
// locked row and store line, title and postings together. A failure at any step throws, so later
// steps are not reached.
ResultadoReceber GravarLinhaTitulo(db::Transaction& tr, const PedidoLinha& p)
{
    const ChaveTitulo chave = ChaveDe(p.lido);
    return operacao(tr, QStringLiteral("LINHA_RECEBER"), registroTitulo(chave), [&](ResultadoReceber& r) {
        const Titulo t = travarTitulo(tr, chave, &p.lido);
        const QList<LinhaPagamento> linhas = LerLinhasTitulo(tr, chave);
        const FormaPagamentoInfo forma = formaExigida(tr, p.linha.formaPagamento);
        const ContaInfo conta = contaExigida(tr, p.linha.conta);
        // A discounted title's money does not come into the company's account with the payment, so
        // forms that would post it are refused.
        if (t.descontoBanco && forma.financeiro())
            throw ErroReceber(QStringLiteral("Somente é possível utilizar Formas de Pagamento do Tipo \"Contábil\". "
                                             "Verifique..."));
        const bool informaTarifa = ParametroAtivo(parsis::Coluna::INFORMA_TARIFA_BOLETO_RECEBER);
        LinhaPagamento n = p.linha;
        // While the company does not work with boleto fees, a new line carries none, whatever the
        // request holds. A changed line takes the stored fee further down instead of losing it.
        if (!informaTarifa && !p.anterior)
            n.tarifa = 0;
        std::optional<LinhaPagamento> s;
        if (p.anterior) {
            for (const LinhaPagamento& l : linhas)
                if (l.item == p.anterior->item)
                    s = l;
            // The stored line must still be the one the screen showed.
            if (!s || os::roundMoney(s->valor) != os::roundMoney(p.anterior->valor)
                || os::roundMoney(s->desconto) != os::roundMoney(p.anterior->desconto))
                throw ErroReceber(MensagemTituloAlterado(t));
            // Asked of the stored line, not of the requested one, since the reason to block a
            // change lies in what the existing line is already tied to. An empty text means the
            // change may proceed.
            const QString recusa = RecusaLinhaBloqueada(t, *s, true, QString());
            if (!recusa.isEmpty())
                throw ErroReceber(recusa);
            // Item, deposit and cheque are taken from the stored line, so a change cannot move a
            // payment to another deposit or detach it from its cheque, even when the request
            // carries other values.
            n.item = s->item;
            n.numeroDeposito = s->numeroDeposito;
            n.chequeRecebido = s->chequeRecebido;
            if (!informaTarifa)
                n.tarifa = s->tarifa;
        } else {
            n.item = proximoItem(tr, QStringLiteral("IT_RECEBER"), chave);
        }
        // The item must be settled before this call: somaBasesOutras leaves out that item, and for
        // a changed line this prevents its old base from reducing the new one.
        const ComissaoLinha c =
            CalcularComissaoLiquidacao(t, n.valor, n.juros, forma.geraComissao, somaBasesOutras(linhas, n.item));
        n.baseComissao = c.base;
        n.valorComissao = c.valor;
        n.statusComissao = c.status;

        // Postings: a new line posts by the line rule; a changed one by the reversal rules.
        QList<LancamentoReceber> lancamentos;
        if (s) {
            // The stored line's form must still exist, since it decides what has to be reversed,
            // but its account may be missing from the register. In that case the account is known
            // by its code alone.
            const FormaPagamentoInfo formaS = formaExigida(tr, s->formaPagamento);
            const ContaInfo contaS = LerContaReceber(tr, s->conta).value_or(ContaInfo{s->conta, {}, {}});
            const DecisaoAlteracaoLinha d = DecidirAlteracaoLinha(t, *s, formaS, contaS, n, forma, conta, informaTarifa);
            lancamentos = d.lancamentos;
            // The line keeps the fee that stands posted: a change that reversed
            // the stored one posts none while the company informs no fees.
            if (!informaTarifa && d.regra != RegraAlteracaoLinha::Nenhuma)
                n.tarifa = 0;
        } else {
            lancamentos = LancamentosLinha(t, n, forma, conta, informaTarifa);
        }

        // Deposits: the stored line's share goes back before the new one is taken.
        if (s)
            devolverDepositoLinha(tr, *s);
        // The order matters when the same deposit serves both versions of the line. If a deposit
        // is down to 0.00 and the line falls from 100.00 to 80.00, returning 100.00 first lets
        // 80.00 be drawn; drawing first would be refused for lack of balance.
        consumirDepositoLinha(tr, n.numeroDeposito, n.valor);

        // Receives the locked title, the new line and, on a change, the stored one, so the old
        // effect can be replaced by the new. The result is a separate copy; `t` stays as locked
        // because the guard in atualizarSaldosTitulo and the postings still need the earlier
        // values.
        Titulo novo = AplicarLinhaTitulo(t, n, s ? &*s : nullptr, p.tratamento, p.jurosAtual);
        novo.observacao = p.observacao;
        // A typed rate replaces the stored one just when it is positive, so a blank field does not
        // erase the title's rate.
        novo.taxaJurosMensal = p.taxaJurosMensal > 0 ? p.taxaJurosMensal : t.taxaJurosMensal;
        if (c.creditaFatura)
            novo.statusComissaoFatura = QStringLiteral("Creditado");
        // The line records the interest it charged, so that its removal
        // takes that back too.
        n.jurosCobrados = s ? s->jurosCobrados : 0;
        n.seqJurosPendente = s ? s->seqJurosPendente : 0;
        // Accumulates interest added to the balance across changes of the same line. With nothing
        // charged before, a balance of 100.00, current interest of 5.00 and a net balance of
        // 102.00, the line records 100 + 5 - 102 = 3.00. Changing the line later adds to that
        // figure and does not replace it.
        if (p.tratamento == TratamentoJuros::CobrarNoSaldo)
            n.jurosCobrados = os::roundMoney(n.jurosCobrados + t.saldo + p.jurosAtual - t.saldoLiquido);
        // Must come before gravarLinha, because the line stores the new title's instalment.
        // Otherwise the removal of the line would not know which interest title to delete.
        if (p.tratamento == TratamentoJuros::TituloJP)
            n.seqJurosPendente = gerarTituloJurosPendente(tr, t, n, p.debitoJuros);
        gravarLinha(tr, chave, n, !s);
        atualizarSaldosTitulo(tr, t, novo);
        naTesouraria([&] { postar(tr, t, lancamentos); });

        r.item = n.item;
        r.titulos = {novo};
        r.logs.append({ReferenciaLogLinha(QStringLiteral("Recto "), t, n.item, n.valor),
                       s ? QStringLiteral("Alteração") : QStringLiteral("Inclusão"), t.referencia});
    });
}

QString MensagemTituloJaBaixado(const ChaveTitulo& chave)
{
    return QStringLiteral("O Título %1 Parc. %2 já foi Baixado no Sistema.").arg(chave.numero).arg(chave.seq);
}

// Settles one title from a bank return entry. No screen copy exists to compare with, so it locks
// the title as it stands and refuses one that was already received or has no balance. That refusal
// also makes reading the same return twice harmless to the balances.
ResultadoReceber BaixarTituloRetorno(db::Transaction& tr, const PedidoTituloRetorno& p)
{
    return operacao(tr, QStringLiteral("RETORNO_RECEBER"), registroTitulo(p.chave), [&](ResultadoReceber& r) {
        Titulo t;
        // With a null `lido`, the ErroReceber raised by travarTitulo itself means the row is
        // missing, so it is reworded as not found.
        try {
            t = travarTitulo(tr, p.chave, nullptr);
        } catch (const ErroReceber&) {
            throw ErroReceber(QStringLiteral("O Título %1 Parc. %2 não foi Encontrado no Sistema.")
                                  .arg(p.chave.numero)
                                  .arg(p.chave.seq));
        }
        // Settled by an earlier reading or meanwhile by hand.
        if (os::roundMoney(t.valorRecebido) > 0 || os::roundMoney(t.saldo) <= 0)
            throw ErroReceber(MensagemTituloJaBaixado(p.chave));
        const Parsis& par = ParsisEmpresaAtual();
        // The form comes from the company's settings, one for titles in a discount bordereau and
        // another for ordinary boletos. An unconfigured form is refused with a message naming the
        // setting to fill.
        const int codigoForma = t.descontoBanco ? par.inteiro(parsis::Coluna::FORMA_PAGAMENTO_DESCONTO_TITULO)
                                                : par.inteiro(parsis::Coluna::FORMA_PAGAMENTO_BOLETO);
        const auto forma = LerFormaPagamentoReceber(tr, codigoForma);
        if (!forma)
            throw ErroReceber(t.descontoBanco
                                  ? QStringLiteral("Forma de pagamento para baixa de títulos em borderô de desconto, "
                                                   "não configurada. Acesse as configurações do sistema e configure.")
                                  : QStringLiteral("Forma de pagamento padrão para baixa de boletos, não configurada. "
                                                   "Acesse as configurações do sistema e configure."));
        // A discounted title's money went to the bank's bordereau: never
        // posted again; a boleto's receipt is always posted.
        if (forma->financeiro() == t.descontoBanco)
            throw ErroReceber(t.descontoBanco
                                  ? QStringLiteral("Somente é possível utilizar Formas de Pagamento do Tipo "
                                                   "\"Contábil\" para títulos em borderô de desconto. Verifique...")
                                  : QStringLiteral("A Forma de pagamento padrão para baixa de boletos deve ser do "
                                                   "Tipo \"Financeiro\". Verifique..."));
        const ContaInfo conta = contaExigida(tr, p.conta);

        // The value is the payment itself when it reaches the face value, otherwise the fee is
        // added back. On a title of 100.00, a payment of 97.00 with a fee of 3.00 becomes a line
        // of 100.00, so the fee the bank kept does not remain as customer debt.
        LinhaPagamento n;
        n.item = proximoItem(tr, QStringLiteral("IT_RECEBER"), p.chave);
        n.data = p.data;
        // The bank keeps its fee from a payment below the face value.
        n.valor = os::roundMoney(p.valorPago) >= os::roundMoney(t.valor) ? p.valorPago : p.valorPago + p.tarifa;
        n.juros = os::roundMoney(p.juros);
        // The interest the payment's value holds: what was cut off to the
        // balance was interest first.
        double jurosNoValor = n.juros;
        // Applies when the company chose not to add interest to the total and the value exceeds
        // the balance: the line is then limited to the balance. Without the setting the surplus
        // stays in the line's value.
        if (par.texto(parsis::Coluna::NAO_SOMA_JUROS_DESCONTO_TOTAL) == QLatin1String("2")
            && os::roundMoney(t.saldo) < os::roundMoney(n.valor)) {
            // With a balance of 100.00, a value of 105.00 and interest of 8.00, the 5.00 cut off
            // is taken from the interest and 3.00 is left inside the value. With interest of 3.00
            // the result would be negative, so it stops at zero. This has to be computed before
            // the next line replaces n.valor.
            jurosNoValor = std::max(0.0, os::roundMoney(n.juros - (n.valor - t.saldo)));
            n.valor = t.saldo;
        }
        n.valor = os::roundMoney(n.valor);
        n.desconto = os::roundMoney(p.desconto);
        n.conta = p.conta;
        n.formaPagamento = forma->codigo;
        // Gets the interest still contained in the value, not the full interest stored on the
        // line. Passing n.juros would take out interest that the cut had already removed.
        const ComissaoLinha c = CalcularComissaoRetorno(t, n.valor, jurosNoValor);
        n.baseComissao = c.base;
        n.valorComissao = c.valor;
        n.statusComissao = c.status;
        gravarLinha(tr, p.chave, n, true);

        Titulo novo = AplicarLinhaTitulo(t, n, nullptr, TratamentoJuros::NaoHa, 0);
        if (c.creditaFatura)
            novo.statusComissaoFatura = QStringLiteral("Creditado");
        atualizarSaldosTitulo(tr, t, novo);
        // The last argument is the one that tells LancamentosLinha whether fees are informed; a
        // return passes false, since its fee was already dealt with in the line's value.
        naTesouraria([&] { postar(tr, t, LancamentosLinha(t, n, *forma, conta, false)); });

        r.item = n.item;
        r.titulos = {novo};
        r.logs.append({ReferenciaLogLinha(QStringLiteral("Recto "), t, n.item, n.valor), QStringLiteral("Inclusão"),
                       t.referencia});
    });
}

// Saves the observation and the rate without touching payments. It still goes through the full
// balance update, which is why it checks more than the balance before writing.
ResultadoReceber GravarObservacaoTitulo(db::Transaction& tr, const Titulo& lido, const QString& observacao,
                                        double taxaJurosMensal)
{
    const ChaveTitulo chave = ChaveDe(lido);
    return operacao(tr, QStringLiteral("OBSERVACAO_RECEBER"), registroTitulo(chave), [&](ResultadoReceber& r) {
        const Titulo t = travarTitulo(tr, chave, &lido);
        // The rate is the one typed on the screen, not a stored value.
        Titulo comoLido = lido;
        // The screen's copy may already hold the newly typed rate, so the stored rate is put in
        // its place before the comparison. Otherwise typing a rate would look like a change made
        // by another station.
        comoLido.taxaJurosMensal = t.taxaJurosMensal;
        if (!TituloComoLido(t, comoLido))
            throw ErroReceber(MensagemTituloAlterado(t));
        Titulo novo = t;
        novo.observacao = observacao.toUpper();
        // A zero or negative rate leaves the stored one in force.
        if (taxaJurosMensal > 0)
            novo.taxaJurosMensal = os::roundMoney(taxaJurosMensal);
        atualizarSaldosTitulo(tr, t, novo);
        r.titulos = {novo};
    });
}

// Undoes one payment line. Everything it gave rise to goes with it: its pending-interest title,
// the amount drawn from a deposit, its share of the title's balances and its account postings.
ResultadoReceber ExcluirLinhaTitulo(db::Transaction& tr, const Titulo& lido, int item)
{
    const ChaveTitulo chave = ChaveDe(lido);
    return operacao(tr, QStringLiteral("ESTORNO_RECEBER"), registroTitulo(chave), [&](ResultadoReceber& r) {
        const Titulo t = travarTitulo(tr, chave, &lido);
        QList<LinhaPagamento> linhas = LerLinhasTitulo(tr, chave);
        auto it = std::find_if(linhas.begin(), linhas.end(), [&](const LinhaPagamento& l) { return l.item == item; });
        if (it == linhas.end())
            throw ErroReceber(MensagemTituloAlterado(t));
        const LinhaPagamento s = *it;
        // The line is copied out and then removed from the list, so RemoverLinhaTitulo receives
        // the payments that remain. Passing the full list would count the deleted payment among
        // the surviving ones.
        linhas.erase(it);
        const QString recusa = RecusaLinhaBloqueada(t, s, false, QString());
        if (!recusa.isEmpty())
            throw ErroReceber(recusa);
        const auto forma = LerFormaPagamentoReceber(tr, s.formaPagamento);
        const ContaInfo conta = LerContaReceber(tr, s.conta).value_or(ContaInfo{s.conta, {}, {}});
        // Runs ahead of the other steps because it refuses the removal when the interest title has
        // payments of its own.
        excluirJurosPendenteLinha(tr, t, s);
        devolverDepositoLinha(tr, s);
        db::Query del(tr, QStringLiteral("DELETE FROM IT_RECEBER WHERE ") + ChaveSql + QStringLiteral(" AND ITEM = :ITEM"));
        VincularChaveTitulo(del, chave);
        del.setInt("ITEM", item);
        if (del.execute() != 1)
            throw ErroReceber(MensagemTituloAlterado(t));
        const Titulo novo = RemoverLinhaTitulo(t, s, linhas);
        atualizarSaldosTitulo(tr, t, novo);
        // When the payment form is no longer registered, the line is still deleted and the
        // balances restored, but no reversal is posted, since the form is needed to know what the
        // line had posted.
        if (forma)
            naTesouraria([&] { postar(tr, t, EstornosLinha(t, s, *forma, conta)); });
        r.item = item;
        r.titulos = {novo};
        r.logs.append({ReferenciaLogLinha(QString(), t, item, s.valor), QStringLiteral("Exclusão"), t.referencia});
    });
}

// Distributes one cash amount over several titles of the request, giving each part its own payment
// line, balances, postings and log entry. Change or a customer advance is handled after the
// titles, so that it appears once per run and not once per title.
ResultadoReceber BaixarTitulosDinheiro(db::Transaction& tr, const PedidoBaixaDinheiro& p)
{
    return operacao(tr, QStringLiteral("BAIXA_DINHEIRO"), QStringLiteral("Títulos"), [&](ResultadoReceber& r) {
        const QList<Titulo> travados = travarTitulos(tr, p.titulos);
        // An advance comes with its data and belongs to the run's one customer.
        const bool adiantar = p.opcao == OpcaoExcedente::Adiantamento && os::roundMoney(p.troco) > 0;
        if (adiantar && !p.adiantamento)
            throw ErroReceber(MensagemCampoObrigatorio(QStringLiteral("Conta de Adiantamento")));
        for (const Titulo& t : travados)
            if (adiantar && t.cliente != p.adiantamento->cliente)
                throw ErroReceber(QStringLiteral("A Conta de Adiantamento não pertence ao Cliente. Verifique..."));
        // A form given in the request wins; otherwise the company's cash form is used. Either way
        // it must be registered.
        const int codigoForma = p.formaPagamento > 0
                                    ? p.formaPagamento
                                    : ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO);
        const FormaPagamentoInfo forma = formaExigida(tr, codigoForma);
        const ContaInfo conta = contaExigida(tr, p.conta);
        // These two lists follow the order of `travados`, and the distribution refers to titles by
        // index. Skipping a title in this loop would attach interest and payments to the wrong
        // one.
        QList<TituloDistribuicao> lista;
        QList<JurosTitulo> juros;
        for (const Titulo& t : travados) {
            juros.append(CalcularJurosAtual(t, p.hoje, p.graceDias));
            lista.append({juros.last().saldoAtual, juros.last().juros});
        }
        // An excess kept as interest travels as a negative discount: 5.00 over becomes a discount
        // of -5.00, which raises what the titles absorb. With the other choices the discount typed
        // by the user is passed unchanged.
        const double desconto = p.opcao == OpcaoExcedente::Juros ? -os::roundMoney(p.troco) : p.desconto;
        const QDate data = p.data.isValid() ? p.data : p.hoje;
        for (const ParteDistribuida& parte : DistribuirBaixa(lista, p.valor, desconto)) {
            const Titulo& t = travados[parte.indice];
            const ChaveTitulo chave = ChaveDe(t);
            const QList<LinhaPagamento> linhas = LerLinhasTitulo(tr, chave);
            LinhaPagamento l;
            // Item, value and interest have to be filled in before comissaoNaLinha below, which
            // reads them, and the commission has to be on the line before gravarLinha stores it.
            l.item = proximoItem(tr, QStringLiteral("IT_RECEBER"), chave);
            l.data = data;
            l.valor = parte.valor;
            l.juros = parte.juros;
            l.desconto = parte.desconto;
            l.conta = p.conta;
            l.formaPagamento = codigoForma;
            // Records how much interest this payment charged to the title, so that removing the
            // line later can take the same amount back.
            l.jurosCobrados = JurosCobradosBulk(parte, juros[parte.indice].juros);
            const ComissaoLinha c = comissaoNaLinha(l, t, linhas, forma);
            gravarLinha(tr, chave, l, true);
            Titulo novo = AplicarLinhaBulk(t, parte, juros[parte.indice].saldoAtual, juros[parte.indice].juros, data,
                                           p.conta);
            // Unlike a single payment, which replaces the title's observation, a group settlement
            // adds its text to what each title already had.
            novo.observacao = AcrescentarObservacao(t.observacao, p.observacao);
            if (c.creditaFatura)
                novo.statusComissaoFatura = QStringLiteral("Creditado");
            atualizarSaldosTitulo(tr, t, novo);
            naTesouraria([&] { postar(tr, t, LancamentosLinha(t, l, forma, conta, false)); });
            r.titulos.append(novo);
            r.logs.append({ReferenciaLogLinha(QStringLiteral("Recto "), t, l.item, l.valor), QStringLiteral("Inclusão"),
                           t.referencia});
        }
        // Change: the whole amount reaches the receiving account, then the
        // change leaves the account named (the receiving one when none).
        if (p.opcao == OpcaoExcedente::Troco && os::roundMoney(p.troco) > 0 && forma.financeiro()
            && !travados.isEmpty()) {
            // With change of 20.00 and two ordinary accounts, the receiving one gets a receipt of
            // 20.00 and the other an expense of 20.00; on a single account the two cancel out.
            // Advance accounts swap the two types. An unregistered change account falls back to
            // the receiving one.
            const QString historico = QStringLiteral("Troco referente recebimento em dinheiro.");
            const ContaInfo contaTroco =
                p.contaTroco > 0 ? LerContaReceber(tr, p.contaTroco).value_or(conta) : conta;
            // The pair is posted under the reference of the first title in the request, since the
            // change belongs to the run as a whole.
            const Titulo& t = travados.first();
            QList<LancamentoReceber> troco;
            troco.append({conta.codigo, conta.adiantamento() ? QStringLiteral("despesa") : QStringLiteral("receita"),
                          os::roundMoney(p.troco), conta.adiantamento() ? 0 : codigoForma, historico, data});
            troco.append({contaTroco.codigo,
                          contaTroco.adiantamento() ? QStringLiteral("receita") : QStringLiteral("despesa"),
                          os::roundMoney(p.troco), 0, historico, data});
            naTesouraria([&] { postar(tr, t, troco); });
        }
        // Advance: the excess paid in cash into the receiving account.
        if (adiantar && !travados.isEmpty()) {
            const AdiantamentoRecebimento a = gravarAdiantamentoExcedente(tr, *p.adiantamento, p.troco, p.conta);
            r.logs.append({ReferenciaLogAdiantamento(a), QStringLiteral("Inclusão"), QString()});
        }
    });
}

namespace {

// The titles of a document (seq 0) or the one title asked for, SEQ order.
QList<ChaveTitulo> chavesDocumento(db::Transaction& tr, const ChaveTitulo& documento)
{
    // A seq of zero switches the last condition off and returns the document's titles. As the
    // other key fields are fixed, the order by SEQ equals the key order used for locking
    // elsewhere, so callers can lock while walking this list.
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM RECEBER WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO "
                                   "AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE "
                                   "AND (:SEQ = 0 OR SEQ = :SEQ) ORDER BY SEQ"));
    VincularChaveTituloReceber(q, {documento.documento, documento.cliente, documento.numero, documento.serie,
                                   documento.seq});
    q.open();
    QList<ChaveTitulo> chaves;
    for (q.first(); !q.eof(); q.next())
        chaves.append({documento.documento, documento.cliente, documento.numero, documento.serie, q.field("SEQ").asInt()});
    return chaves;
}

} // namespace

// Deletes one title or the whole document, with the payments, occurrences, links and cheques that
// belong to it. Each title is checked before anything of it is removed, and a refusal on a later
// title throws out of the step covering the earlier ones as well.
ResultadoReceber ExcluirTitulosDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero,
                                         int serie, int seq, const QList<Titulo>& lidos, bool textoCliente,
                                         const QString& referenciaEstorno)
{
    return operacao(tr, QStringLiteral("EXCLUSAO_RECEBER"), QStringLiteral("Título %1").arg(numero),
                    [&](ResultadoReceber& r) {
        const QList<ChaveTitulo> chaves = chavesDocumento(tr, {documento, cliente, numero, serie, seq});
        // Titles were on the screen but none is stored any more, which is a conflict. When the
        // caller passed no read titles either, the loop has nothing to do and the result comes
        // back empty.
        if (chaves.isEmpty() && !lidos.isEmpty())
            throw ErroReceber(MensagemTituloAlterado(lidos.first()));
        for (const ChaveTitulo& chave : chaves) {
            // Stays null for a title the caller did not read; travarTitulo then locks it without
            // comparing balances.
            const Titulo* lido = nullptr;
            for (const Titulo& l : lidos)
                if (ChaveDe(l) == chave)
                    lido = &l;
            const Titulo t = travarTitulo(tr, chave, lido);
            // A commission the representative's payable holds keeps the title.
            const QString comissao = RecusaComissaoComprometida(tr, chave.documento, chave.cliente, chave.numero,
                                                                chave.serie, chave.seq, 0);
            if (!comissao.isEmpty())
                throw ErroReceber(comissao);
            // Cheques of the title that already left the company's hands.
            db::Query ch(tr, QStringLiteral(
                                 "SELECT FIRST 1 CH.STATUS FROM CHEQUE_RECEBIDO CH WHERE CH.EMPRESA = :EMPRESA AND "
                                 "CH.STATUS IN ('Repassado', 'Depósito', 'Baixado', 'Devolvido') AND (CH.NUMERO IN "
                                 "(SELECT I.CHEQUE_RECEBIDO FROM IT_RECEBER_CHEQUE_RECEBIDO I WHERE I.")
                                 + ChaveSql.split(QStringLiteral(" AND ")).join(QStringLiteral(" AND I."))
                                 + QStringLiteral(") OR CH.NUMERO IN (SELECT L.CHEQUE_RECEBIDO FROM IT_RECEBER L WHERE L.")
                                 + ChaveSql.split(QStringLiteral(" AND ")).join(QStringLiteral(" AND L."))
                                 + QStringLiteral("))"));
            VincularChaveTitulo(ch, chave);
            // One such cheque is enough to keep the title. The query looks both at the link table
            // and at the cheque number on the payment lines, so a cheque recorded in just one of
            // the two places is still found.
            ch.open();
            if (!ch.isEmpty()) {
                const QString status = ch.field("STATUS").asString();
                const QString quem = textoCliente ? QStringLiteral("O Título do Cliente") : QStringLiteral("O Título");
                const QString estado = status == QStringLiteral("Repassado")
                                           ? QStringLiteral("foram Repassados ao Fornecedor")
                                           : QStringLiteral("se encontram em ") + status;
                throw ErroReceber(QStringLiteral("%1 possuí Cheques que já %2.\rImpossível Excluir %3. Verifique...")
                                      .arg(quem, estado, textoCliente ? QStringLiteral("o Título do Cliente")
                                                                      : QStringLiteral("o Título")));
            }
            // Walks the payments before their rows are deleted further down. For each one the
            // interest title and the deposit are handled first, and that applies to lines paid by
            // cheque too, since the `continue` comes after them.
            for (const LinhaPagamento& l : LerLinhasTitulo(tr, chave)) {
                excluirJurosPendenteLinha(tr, t, l);
                devolverDepositoLinha(tr, l);
                // A line paid by a cheque moved no money of its own: the
                // cheque's arrival is reversed when the cheque goes.
                if (l.chequeRecebido > 0)
                    continue;
                const auto forma = LerFormaPagamentoReceber(tr, l.formaPagamento);
                const ContaInfo conta = LerContaReceber(tr, l.conta).value_or(ContaInfo{l.conta, {}, {}});
                // A replacement reference changes just the copy handed to EstornosLinha. postar
                // still receives `t`, so the entries keep the real title's posting reference while
                // their text can name the document being reversed.
                Titulo historico = t;
                if (!referenciaEstorno.isEmpty())
                    historico.referencia = referenciaEstorno;
                if (forma)
                    naTesouraria([&] { postar(tr, t, EstornosLinha(historico, l, *forma, conta)); });
            }
            // Has to precede the deletion of the cheques and of their links: it reads the cheque's
            // account and value from CHEQUE_RECEBIDO and finds the cheques through
            // IT_RECEBER_CHEQUE_RECEBIDO.
            estornarChegadaChequesDoTitulo(tr, chave);
            // The cheques that paid only this title go with it.
            naTesouraria([&] {
                // Uses the same condition as estornarChegadaChequesDoTitulo, so the cheques
                // deleted are those whose arrival was just examined. If one condition changes, the
                // other has to follow, or a cheque could disappear with its posting left in the
                // account.
                ExcluirChequesRecebidosOnde(
                    tr,
                    QStringLiteral("CH.EMPRESA = :EMPRESA AND CH.NUMERO IN (SELECT I.CHEQUE_RECEBIDO FROM "
                                   "IT_RECEBER_CHEQUE_RECEBIDO I WHERE I.")
                        + ChaveSql.split(QStringLiteral(" AND ")).join(QStringLiteral(" AND I."))
                        + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM IT_RECEBER_CHEQUE_RECEBIDO O WHERE "
                                         "O.EMPRESA = CH.EMPRESA AND O.CHEQUE_RECEBIDO = CH.NUMERO AND NOT "
                                         "(O.DOCUMENTO = :DOCUMENTO AND O.CLIENTE = :CLIENTE AND O.NUMERO = :NUMERO "
                                         "AND O.SERIE = :SERIE AND O.SEQ = :SEQ))"),
                    [&](db::Query& q) { VincularChaveTitulo(q, chave); });
            });
            // Dependent rows go before the title. The links are removed here and not earlier
            // because the cheque selection above is based on them.
            for (const QString tabela : {QStringLiteral("IT_RECEBER_OCORRENCIA_TITULO"), QStringLiteral("IT_RECEBER"),
                                         QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO")}) {
                db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE ").arg(tabela) + ChaveSql);
                VincularChaveTitulo(del, chave);
                del.execute();
            }
            db::Query del(tr, QStringLiteral("DELETE FROM RECEBER WHERE ") + ChaveSql);
            VincularChaveTitulo(del, chave);
            if (del.execute() != 1)
                throw ErroReceber(MensagemTituloAlterado(t));
            r.titulos.append(t);
            r.logs.append({ReferenciaLogTitulo(t), QStringLiteral("Exclusão"), QStringLiteral("Exclusão dos Títulos")});
        }
    });
}

// Adds or changes an occurrence and carries its value into the title's balances, optionally
// changing the title's situation and removing its bank. An item of zero asks for a new occurrence.
ResultadoReceber GravarOcorrencia(db::Transaction& tr, const ChaveTitulo& chave, const PedidoOcorrencia& p)
{
    return operacao(tr, QStringLiteral("OCORRENCIA_RECEBER"), registroTitulo(chave), [&](ResultadoReceber& r) {
        const Titulo t = travarTitulo(tr, chave, p.tituloLido ? &*p.tituloLido : nullptr);
        // The lock compared just the balances. Since this operation also writes the observation,
        // situation and bank, the rest of the title has to be as the user saw it whenever a read
        // copy is supplied.
        if (p.tituloLido && !TituloComoLido(t, *p.tituloLido))
            throw ErroReceber(MensagemTituloAlterado(t));
        if (!p.data.isValid())
            throw ErroReceber(QStringLiteral("Data da Ocorrência do Título não Informado. Verifique..."));
        db::Query tipo(tr, QStringLiteral("SELECT DESCRICAO FROM OCORRENCIA_TITULO WHERE EMPRESA = :EMPRESA AND "
                                          "CADASTRO = :CADASTRO"));
        tipo.setInt("EMPRESA", EmpresaAtual);
        tipo.setInt("CADASTRO", p.ocorrencia);
        tipo.open();
        if (p.ocorrencia <= 0 || tipo.isEmpty())
            throw ErroReceber(QStringLiteral("Ocorrência do Título não Informado ou Inexistente. Verifique..."));
        // The old value lets AplicarOcorrencia work on the difference. A new occurrence of 15.00
        // passes 15 and 0, and changing one from 10.00 to 15.00 passes 15 and 10.
        double antigo = 0;
        int item = p.item;
        if (item > 0) {
            db::Query q(tr, QStringLiteral("SELECT DATA, VALOR, OCORRENCIA_TITULO, OBSERVACAO FROM "
                                           "IT_RECEBER_OCORRENCIA_TITULO WHERE ")
                                + ChaveSql + QStringLiteral(" AND ITEM = :ITEM"));
            VincularChaveTitulo(q, chave);
            q.setInt("ITEM", item);
            q.open();
            // The occurrence itself is compared with what the screen showed, field by field,
            // because it is a separate row that the title's comparison does not cover.
            // Observations are compared without surrounding blanks. With no read copy, existence
            // alone is required.
            if (q.isEmpty()
                || (p.lida
                    && (q.field("DATA").asDate() != p.lida->data
                        || os::roundMoney(q.field("VALOR").asDouble()) != os::roundMoney(p.lida->valor)
                        || q.field("OCORRENCIA_TITULO").asInt() != p.lida->ocorrencia
                        || q.field("OBSERVACAO").asString().trimmed() != p.lida->observacao.trimmed())))
                throw ErroReceber(MensagemTituloAlterado(t));
            antigo = q.field("VALOR").asDouble();
        } else {
            item = proximoItem(tr, QStringLiteral("IT_RECEBER_OCORRENCIA_TITULO"), chave);
        }
        // Decides by p.item, not by the local `item`, which by now holds a number for new
        // occurrences as well.
        db::Query w(tr, p.item > 0
                            ? QStringLiteral("UPDATE IT_RECEBER_OCORRENCIA_TITULO SET DATA = :DATA, VALOR = :VALOR, "
                                             "OCORRENCIA_TITULO = :OCORRENCIA, OBSERVACAO = :OBSERVACAO WHERE ")
                                  + ChaveSql + QStringLiteral(" AND ITEM = :ITEM")
                            : QStringLiteral("INSERT INTO IT_RECEBER_OCORRENCIA_TITULO (EMPRESA, DOCUMENTO, CLIENTE, "
                                             "NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, OCORRENCIA_TITULO, OBSERVACAO) "
                                             "VALUES (:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, :ITEM, "
                                             ":DATA, :VALOR, :OCORRENCIA, :OBSERVACAO)"));
        VincularChaveTitulo(w, chave);
        w.setInt("ITEM", item);
        w.setDate("DATA", p.data);
        w.setDouble("VALOR", os::roundMoney(p.valor));
        w.setInt("OCORRENCIA", p.ocorrencia);
        w.setString("OBSERVACAO", p.observacao.toUpper().left(50));
        w.execute();
        Titulo novo = AplicarOcorrencia(t, p.valor, antigo);
        novo.observacao = p.observacaoTitulo;
        // Zero keeps the current situation, so an occurrence can be saved without moving the
        // title.
        if (p.novaSituacao > 0)
            novo.situacaoTitulo = p.novaSituacao;
        if (p.retirarBanco)
            novo.banco = 0;
        atualizarSaldosTitulo(tr, t, novo);
        r.item = item;
        r.titulos = {novo};
        r.logs.append({ReferenciaLogLinha(QStringLiteral("Ocorrência "), t, item, p.valor),
                       p.item > 0 ? QStringLiteral("Alteração") : QStringLiteral("Inclusão"),
                       tipo.field("DESCRICAO").asString()});
    });
}

// Removes an occurrence and withdraws its value from the title. No screen copy is passed, so the
// title is locked as stored and just its existence is checked.
ResultadoReceber ExcluirOcorrencia(db::Transaction& tr, const ChaveTitulo& chave, int item)
{
    return operacao(tr, QStringLiteral("OCORRENCIA_RECEBER"), registroTitulo(chave), [&](ResultadoReceber& r) {
        const Titulo t = travarTitulo(tr, chave, nullptr);
        // The left join lets an occurrence be removed even when its type is no longer registered;
        // the description serves the log entry alone.
        db::Query q(tr, QStringLiteral("SELECT I.VALOR, O.DESCRICAO FROM IT_RECEBER_OCORRENCIA_TITULO I LEFT JOIN "
                                       "OCORRENCIA_TITULO O ON O.EMPRESA = I.EMPRESA AND O.CADASTRO = "
                                       "I.OCORRENCIA_TITULO WHERE I.")
                            + ChaveSql.split(QStringLiteral(" AND ")).join(QStringLiteral(" AND I."))
                            + QStringLiteral(" AND I.ITEM = :ITEM"));
        VincularChaveTitulo(q, chave);
        q.setInt("ITEM", item);
        q.open();
        if (q.isEmpty())
            throw ErroReceber(MensagemTituloAlterado(t));
        const double valor = q.field("VALOR").asDouble();
        db::Query del(tr, QStringLiteral("DELETE FROM IT_RECEBER_OCORRENCIA_TITULO WHERE ") + ChaveSql
                              + QStringLiteral(" AND ITEM = :ITEM"));
        VincularChaveTitulo(del, chave);
        del.setInt("ITEM", item);
        if (del.execute() != 1)
            throw ErroReceber(MensagemTituloAlterado(t));
        // A new value of 0 against the old one takes back the whole amount: removing an occurrence
        // of 10.00 passes 0 and 10.
        const Titulo novo = AplicarOcorrencia(t, 0, valor);
        atualizarSaldosTitulo(tr, t, novo);
        r.item = item;
        r.titulos = {novo};
        r.logs.append({ReferenciaLogLinha(QString(), t, item, valor), QStringLiteral("Exclusão"),
                       q.field("DESCRICAO").asString()});
    });
}

// Tells whether a stored title still equals the copy read earlier, field by field. Money is
// compared after rounding, rates and commissions at three decimals, and texts without surrounding
// blanks, so formatting and tiny numeric differences do not count as changes. The key is not
// compared, so both must already be the same title. The invoice commission status is not compared
// either; GravarAlteracao reconciles it on its own.
bool TituloComoLido(const Titulo& g, const Titulo& l)
{
    const auto dinheiro = [](double x, double y) { return os::roundMoney(x) == os::roundMoney(y); };
    const auto taxa = [](double x, double y) { return os::roundHalfAway(x, 3) == os::roundHalfAway(y, 3); };
    const auto texto = [](const QString& x, const QString& y) { return x.trimmed() == y.trimmed(); };
    return g.emissao == l.emissao && g.vencimento == l.vencimento && g.dataRecebimento == l.dataRecebimento
           && dinheiro(g.valor, l.valor) && dinheiro(g.valorDespesa, l.valorDespesa)
           && dinheiro(g.valorRecebido, l.valorRecebido) && dinheiro(g.jurosRecebido, l.jurosRecebido)
           && dinheiro(g.descontoConcedido, l.descontoConcedido) && dinheiro(g.saldoLiquido, l.saldoLiquido)
           && dinheiro(g.saldo, l.saldo) && dinheiro(g.jurosPendentes, l.jurosPendentes)
           && taxa(g.taxaJurosMensal, l.taxaJurosMensal) && g.conta == l.conta && texto(g.referencia, l.referencia)
           && texto(g.observacao, l.observacao) && texto(g.tipoComissao, l.tipoComissao)
           && taxa(g.comissaoReal, l.comissaoReal) && taxa(g.baseComissaoLiquidacao, l.baseComissaoLiquidacao)
           && taxa(g.valorComissaoFatura, l.valorComissaoFatura) && g.numeroRenegociacao == l.numeroRenegociacao
           && g.vendedor == l.vendedor && g.situacaoTitulo == l.situacaoTitulo && g.banco == l.banco
           && g.instrucaoCobranca == l.instrucaoCobranca && g.centroCusto == l.centroCusto
           && texto(g.planoContas, l.planoContas) && g.instituicaoFinanceira == l.instituicaoFinanceira
           && taxa(g.taxaJurosInstituicao, l.taxaJurosInstituicao) && texto(g.numeroBoleto, l.numeroBoleto)
           && g.boletoNumero == l.boletoNumero && g.boletoLote == l.boletoLote
           && texto(g.boletoStatus, l.boletoStatus) && g.boletoConta == l.boletoConta
           && g.numeroBordero == l.numeroBordero;
}

// Saves the title's edit screen. Values are first merged with the locked row, then passed through
// RegrasAntesGravarAlteracao, and what that returns is written to the title and to the commission
// columns of its payment lines.
ResultadoReceber GravarAlteracao(db::Transaction& tr, const TituloAlterado& a, const QList<ItemComissaoAlteracao>& itens,
                                 const QString& observacaoLog)
{
    const ChaveTitulo chave = ChaveDe(a.titulo);
    return operacao(tr, QStringLiteral("ALTERACAO_RECEBER"), registroTitulo(chave), [&](ResultadoReceber& r) {
        const Titulo t = travarTitulo(tr, chave, &a.titulo);
        // Every column the save writes from the screen is still as read:
        // another station's change is never written over.
        if (a.lido && !TituloComoLido(t, *a.lido))
            throw ErroReceber(MensagemTituloAlterado(t));
        TituloAlterado atual = a;
        // Amounts received belong to the settlements: taken from the locked row.
        atual.titulo.valorRecebido = t.valorRecebido;
        // These amounts are not in the UPDATE below. They are copied so that the rules and the
        // returned title work with current figures and not with those on the screen.
        atual.titulo.jurosRecebido = t.jurosRecebido;
        atual.titulo.descontoConcedido = t.descontoConcedido;
        atual.titulo.valorDespesa = t.valorDespesa;
        atual.titulo.numeroRenegociacao = t.numeroRenegociacao;
        // A commission status the user left as read is the stored one: a
        // commitment another station made meanwhile is never undone.
        if (atual.titulo.statusComissaoFatura == a.lastStatusComissao)
            atual.titulo.statusComissaoFatura = t.statusComissaoFatura;
        QList<ItemComissaoAlteracao> itensAtuais = itens;
        {
            // Refreshes the commission status and commitment date of each line the user left as
            // read, while a status the user changed is kept. If a line was read as blank and
            // another station has committed it since, the committed status and its date are
            // carried forward instead of being overwritten with blanks.
            db::Query s(tr, QStringLiteral("SELECT ITEM, STATUS_COMISSAO_LIQUIDACAO, DATA_COMISSAO_EMPENHADA FROM "
                                           "IT_RECEBER WHERE ")
                                + ChaveSql);
            VincularChaveTitulo(s, chave);
            for (s.open(); !s.eof(); s.next())
                for (ItemComissaoAlteracao& i : itensAtuais)
                    if (i.item == s.field(0).asInt() && i.status == i.statusLido) {
                        i.status = s.field(1).isNull() ? QString() : s.field(1).asString().trimmed();
                        i.dataEmpenho = s.field(2).isNull() ? QDate() : s.field(2).asDate();
                    }
        }
        if (os::roundMoney(atual.titulo.saldo) == os::roundMoney(t.saldo)) {
            atual.titulo.saldo = t.saldo;
            atual.titulo.saldoLiquido = t.saldoLiquido;
        }
        const bool temLinhas = !LerLinhasTitulo(tr, chave).isEmpty();
        // Adds up the stored values of the document's instalments, this title included. The sum is
        // read before the update, so it holds the title's old value and not the one being saved.
        db::Query soma(tr, QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM RECEBER WHERE EMPRESA = :EMPRESA AND "
                                          "DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
                                          "SERIE = :SERIE"));
        soma.setInt("EMPRESA", EmpresaAtual);
        soma.setString("DOCUMENTO", chave.documento);
        soma.setInt("CLIENTE", chave.cliente);
        soma.setInt("NUMERO", chave.numero);
        soma.setInt("SERIE", chave.serie);
        soma.open();
        const ResultadoAlteracao res = RegrasAntesGravarAlteracao(atual, temLinhas, soma.field(0).asDouble(), itensAtuais);
        // The rules report the items whose commission lacks a usable commitment date. A single one
        // refuses the save, and nothing has been written at this point.
        if (!res.semDataEmpenho.isEmpty())
            throw ErroReceber(QStringLiteral("Data de Empenho não Informada ou Inválida. Verifique..."));
        const Titulo& n = res.titulo;
        // Has its own statement because it writes far more columns than atualizarSaldosTitulo, yet
        // it applies the same guard on balance and received amount. A column added here should
        // also be compared in TituloComoLido, or another station's change to it could be
        // overwritten unnoticed.
        db::Query u(tr, QStringLiteral(
                            "UPDATE RECEBER SET EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, "
                            "SALDO = :NOVO_SALDO, SALDO_LIQUIDO = :SALDO_LIQUIDO, VENDEDOR = :VENDEDOR, "
                            "SITUACAO_TITULO = :SITUACAO, BANCO = :BANCO, NUMERO_BOLETO = :NUMERO_BOLETO, "
                            "CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS, REFERENCIA = :REFERENCIA, "
                            "OBSERVACAO = :OBSERVACAO, TAXA_JUROS_MENSAL = :TAXA, INSTITUICAO_FINANCEIRA = :INSTITUICAO, "
                            "TAXA_JUROS_MENSAL_INSTITUICAO = :TAXA_INSTITUICAO, VALOR_COMISSAO_FATURA = :VCF, "
                            "STATUS_COMISSAO_FATURA = :SCF, TIPO_COMISSAO = :TIPO_COMISSAO, COMISSAO_REAL = :COMISSAO, "
                            "INSTRUCAO_COBRANCA = :INSTRUCAO, BOLETO_NUMERO = :BOLETO_NUMERO, BOLETO_LOTE = :BOLETO_LOTE, "
                            "BOLETO_STATUS = :BOLETO_STATUS, JUROS_PENDENTES = :JUROS_PENDENTES, "
                            "BASE_COMISSAO_LIQUIDACAO = :BASE, CONTA = :CONTA WHERE ")
                            + ChaveSql
                            + QStringLiteral(" AND COALESCE(SALDO, 0) = :LIDO_SALDO AND COALESCE(VALOR_RECEBIDO, 0) = "
                                             ":LIDO_RECEBIDO"));
        VincularChaveTitulo(u, chave);
        u.setDate("EMISSAO", n.emissao);
        u.setDate("VENCIMENTO", n.vencimento);
        u.setDouble("VALOR", os::roundMoney(n.valor));
        u.setDouble("NOVO_SALDO", os::roundMoney(n.saldo));
        u.setDouble("SALDO_LIQUIDO", os::roundMoney(n.saldoLiquido));
        u.setOptionalInt("VENDEDOR", n.vendedor);
        u.setOptionalInt("SITUACAO", n.situacaoTitulo);
        u.setOptionalInt("BANCO", n.banco);
        // Texts are cut to fixed lengths before they are bound: 20 characters for the boleto
        // number and the chart-of-accounts code, 50 for the reference and 100 for the observation.
        // The last two are also stored in capitals.
        u.setString("NUMERO_BOLETO", n.numeroBoleto.left(20));
        u.setOptionalInt("CENTRO_CUSTO", n.centroCusto);
        u.setString("PLANO_CONTAS", n.planoContas.left(20));
        u.setString("REFERENCIA", n.referencia.toUpper().left(50));
        u.setString("OBSERVACAO", n.observacao.toUpper().left(100));
        u.setDouble("TAXA", os::roundMoney(n.taxaJurosMensal));
        u.setOptionalInt("INSTITUICAO", n.instituicaoFinanceira);
        u.setDouble("TAXA_INSTITUICAO", n.taxaJurosInstituicao);
        u.setDouble("VCF", os::roundHalfAway(n.valorComissaoFatura, 3));
        u.setString("SCF", n.statusComissaoFatura);
        u.setString("TIPO_COMISSAO", n.tipoComissao);
        u.setDouble("COMISSAO", os::roundHalfAway(n.comissaoReal, 3));
        u.setOptionalInt("INSTRUCAO", n.instrucaoCobranca);
        u.setOptionalInt("BOLETO_NUMERO", n.boletoNumero);
        u.setOptionalInt("BOLETO_LOTE", n.boletoLote);
        u.setString("BOLETO_STATUS", n.boletoStatus);
        u.setDouble("JUROS_PENDENTES", os::roundMoney(n.jurosPendentes));
        u.setDouble("BASE", os::roundHalfAway(n.baseComissaoLiquidacao, 3));
        u.setInt("CONTA", n.conta);
        u.setDouble("LIDO_SALDO", t.saldo);
        u.setDouble("LIDO_RECEBIDO", t.valorRecebido);
        if (u.execute() != 1)
            throw ErroReceber(MensagemTituloAlterado(t));
        // Writes just the commission columns of each line; values, dates and accounts of the
        // payments are not touched here.
        for (const ItemComissaoAlteracao& i : res.itens) {
            db::Query ui(tr, QStringLiteral("UPDATE IT_RECEBER SET BASE_CALCULO_COMISSAO_LIQUID = :BASE, "
                                            "VALOR_COMISSAO_LIQUIDACAO = :VALOR, STATUS_COMISSAO_LIQUIDACAO = :STATUS, "
                                            "DATA_COMISSAO_EMPENHADA = :DATA WHERE ")
                                 + ChaveSql + QStringLiteral(" AND ITEM = :ITEM"));
            VincularChaveTitulo(ui, chave);
            ui.setInt("ITEM", i.item);
            ui.setDouble("BASE", os::roundHalfAway(i.base, 3));
            ui.setDouble("VALOR", os::roundHalfAway(i.valor, 3));
            ui.setString("STATUS", i.status);
            ui.setDate("DATA", i.dataEmpenho);
            ui.execute();
        }
        r.titulos = {n};
        r.logs.append({ReferenciaLogTitulo(t, QStringLiteral(" Parc.: ")), QStringLiteral("Alteração"), observacaoLog});
    });
}

// Marks or unmarks a title for a group settlement. The title's flag is shared by every station,
// while RECEBER_MARCA records which connection set it, so that one user's unmarking does not
// cancel another's. It returns whether the title row was updated.
bool MarcarTitulo(db::Transaction& tr, const ChaveTitulo& chave, bool marcar)
{
    tr.ensureActive();
    if (marcar) {
        // The balance condition refuses a title that was paid meanwhile. The function then returns
        // false before a mark row is created.
        db::Query q(tr, QStringLiteral("UPDATE RECEBER SET SELECIONA_REGISTRO = '2' WHERE ") + ChaveSql
                            + QStringLiteral(" AND SALDO > 0"));
        VincularChaveTitulo(q, chave);
        if (q.execute() != 1)
            return false;
        // Matching on the key and the connection means that marking the same title twice from one
        // station keeps a single row, so one unmarking is enough.
        db::Query marca(tr, QStringLiteral("UPDATE OR INSERT INTO RECEBER_MARCA (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, "
                                           "SEQ, CONEXAO) VALUES (:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, "
                                           "CURRENT_CONNECTION) MATCHING (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, "
                                           "CONEXAO)"));
        VincularChaveTitulo(marca, chave);
        marca.execute();
        return true;
    }
    // This connection's mark goes, with those of connections that ended
    // without taking theirs back; the title stays marked while another
    // station's mark remains.
    db::Query marca(tr, QStringLiteral("DELETE FROM RECEBER_MARCA WHERE ") + ChaveSql
                            + QStringLiteral(" AND (CONEXAO = CURRENT_CONNECTION OR CONEXAO NOT IN "
                                             "(SELECT A.MON$ATTACHMENT_ID FROM MON$ATTACHMENTS A))"));
    // Suppose stations A and B both marked the title. When A unmarks it, B's row remains and the
    // flag stays '2'; if B's connection has already ended, its row is deleted in the same
    // statement and the flag is cleared.
    VincularChaveTitulo(marca, chave);
    marca.execute();
    // The flag is recomputed from the marks that remain, so this must follow the delete. Run
    // earlier, it would still see this connection's own mark and leave the title marked.
    db::Query q(tr, QStringLiteral("UPDATE RECEBER R SET R.SELECIONA_REGISTRO = CASE WHEN EXISTS (SELECT 1 FROM "
                                   "RECEBER_MARCA M WHERE M.EMPRESA = R.EMPRESA AND M.DOCUMENTO = R.DOCUMENTO AND "
                                   "M.CLIENTE = R.CLIENTE AND M.NUMERO = R.NUMERO AND M.SERIE = R.SERIE AND M.SEQ = R.SEQ) "
                                   "THEN CAST('2' AS VARCHAR(1)) ELSE CAST('' AS VARCHAR(1)) END WHERE ")
                        + ChaveSql);
    VincularChaveTitulo(q, chave);
    return q.execute() == 1;
}

// Results are ignored, so a title that no longer exists does not prevent the rest from being
// unmarked.
void DesmarcarTitulos(db::Transaction& tr, const QList<ChaveTitulo>& chaves)
{
    for (const ChaveTitulo& c : chaves)
        MarcarTitulo(tr, c, false);
}

// ---------------------------------------------------------------- cheques

std::optional<SituacaoChequeBaixa> LerSituacaoChequeBaixa(db::Transaction& tr, int numero, bool travar)
{
    // The bank name and the number of links come from subqueries, so the outer statement reads a
    // single table and can be opened with a lock, as SelectTitulo does.
    const QString sql = QStringLiteral(
        "SELECT C.NUMERO, C.STATUS, C.CLIENTE, C.BANCO, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.EMISSAO, "
        "C.VENCIMENTO, C.VALOR, C.TITULAR, C.DOCUMENTO, (SELECT B.NOME FROM BANCO B WHERE B.CADASTRO = C.BANCO) "
        "NOME_BANCO_JUNCAO, (SELECT COUNT(*) FROM IT_RECEBER_CHEQUE_RECEBIDO L WHERE L.EMPRESA = C.EMPRESA AND "
        "L.CHEQUE_RECEBIDO = C.NUMERO) LINKS_JUNCAO FROM CHEQUE_RECEBIDO C WHERE C.EMPRESA = :EMPRESA AND "
        "C.NUMERO = :NUMERO");
    auto vincular = [&](db::Query& q) {
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
    };
    std::unique_ptr<db::Query> q;
    // Previews read without waiting for anyone. A settlement must pass `travar`, so that the
    // status and use it checks cannot change before it updates the cheque.
    if (travar) {
        q = repeticao::abrirComTrava(tr, sql, vincular, QStringLiteral("Cheque Nº %1").arg(numero));
    } else {
        q = std::make_unique<db::Query>(tr, sql);
        vincular(*q);
        q->open();
    }
    if (q->isEmpty())
        return std::nullopt;
    SituacaoChequeBaixa c;
    c.numero = numero;
    c.status = q->field("STATUS").asString();
    c.cliente = q->field("CLIENTE").asInt();
    // A cheque counts as used when it is linked to a payment or already carries a document of its
    // own. The second test covers cheques that came with a document and have no link row yet.
    c.usado = q->field("LINKS_JUNCAO").asInt() > 0 || !q->field("DOCUMENTO").asString().trimmed().isEmpty();
    c.banco = q->field("BANCO").asInt();
    c.nomeBanco = q->field("NOME_BANCO_JUNCAO").asString();
    c.agencia = q->field("AGENCIA").asString();
    c.numeroConta = q->field("NUMERO_CONTA").asString();
    c.numeroCheque = q->field("NUMERO_CHEQUE").asInt();
    c.emissao = q->field("EMISSAO").asDate();
    c.vencimento = q->field("VENCIMENTO").asDate();
    c.valor = q->field("VALOR").asDouble();
    c.titular = q->field("TITULAR").asString();
    return c;
}

// Gives the reason a stored cheque cannot be used, or an empty text when it can. The status is
// tested first, then the owner, then earlier use, so a cheque failing several tests shows the
// first reason. The bank details are appended so the user can recognise the paper.
QString RecusaChequeBaixa(const SituacaoChequeBaixa& c, int cliente, const QString& referencia)
{
    const QString linhas = QStringLiteral("\rBanco        ==> %1 %2\rAgência     ==> %3\rNº Conta   ==> %4\r"
                                          "Nº Cheque ==> %5")
                               .arg(c.banco)
                               .arg(c.nomeBanco, c.agencia, c.numeroConta)
                               .arg(c.numeroCheque);
    if (c.status != QStringLiteral("Pendente"))
        return QStringLiteral("O Cheque do Cliente se encontra %1. Verifique...").arg(c.status) + linhas;
    if (c.cliente != cliente)
        return QStringLiteral("O Referido Cheque não Pertence ao Cliente ") + referencia + linhas;
    if (c.usado)
        return QStringLiteral("O Cheque do Cliente já foi utilizado em outra baixa. Verifique...") + linhas;
    return {};
}

namespace {

// The open titles a cheque settlement pays (the marked ones, or every one of
// the customer), read in key order (locked when travar), then by due date.
QList<Titulo> titulosBaixaCheques(db::Transaction& tr, const PedidoBaixaCheques& p, bool travar)
{
    // Works in two passes: it collects the keys without locking, then reads or locks each title in
    // key order. Locking directly by due date could take the same rows in a different order from
    // the other settlements. An empty `marcados` selects the customer's open titles as a whole.
    QList<ChaveTitulo> chaves;
    {
        db::Query q(tr, QStringLiteral("SELECT DOCUMENTO, NUMERO, SERIE, SEQ FROM RECEBER WHERE EMPRESA = :EMPRESA "
                                       "AND CLIENTE = :CLIENTE AND SALDO > 0"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CLIENTE", p.cliente);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const ChaveTitulo c{q.field("DOCUMENTO").asString(), p.cliente, q.field("NUMERO").asInt(),
                                q.field("SERIE").asInt(), q.field("SEQ").asInt()};
            if (p.marcados.isEmpty() || p.marcados.contains(c))
                chaves.append(c);
        }
    }
    std::sort(chaves.begin(), chaves.end());
    QList<Titulo> titulos;
    for (const ChaveTitulo& c : chaves) {
        // When locking, a title that vanished since the first pass raises the changed-title
        // refusal; in a preview it is just left out.
        const std::optional<Titulo> t = travar ? std::optional<Titulo>(travarTitulo(tr, c, nullptr)) : LerTitulo(tr, c);
        // The balance is tested again because a payment may have been made between collecting the
        // key and reading the row. BaixarTitulosCheques notices the shorter list when the titles
        // were marked one by one.
        if (t && t->saldo > 0)
            titulos.append(*t);
    }
    // Payment order is by due date, with document, number, series and instalment breaking ties.
    // The cheques are thus applied to the oldest debts first, and the preview and the real
    // settlement walk the titles in the same order.
    std::stable_sort(titulos.begin(), titulos.end(), [](const Titulo& a, const Titulo& b) {
        return std::tie(a.vencimento, a.documento, a.numero, a.serie, a.seq)
               < std::tie(b.vencimento, b.documento, b.numero, b.serie, b.seq);
    });
    return titulos;
}

// Entry i of the result, and of `juros` when given, belongs to title i. The parts returned by
// DistribuirCheques point back through that index.
QList<TituloDistribuicao> distribuicaoBaixaCheques(const QList<Titulo>& titulos, const PedidoBaixaCheques& p,
                                                   QList<JurosTitulo>* juros = nullptr)
{
    QList<TituloDistribuicao> lista;
    for (const Titulo& t : titulos) {
        const JurosTitulo j = CalcularJurosAtual(t, p.hoje, p.graceDias);
        if (juros)
            juros->append(j);
        lista.append({j.saldoAtual, j.juros});
    }
    return lista;
}

QList<double> valoresCheques(const PedidoBaixaCheques& p)
{
    QList<double> valores;
    for (const ChequeBaixa& c : p.cheques)
        valores.append(os::roundMoney(c.valor));
    return valores;
}

} // namespace

// Previews which cheque would carry an excess, before the user has said what to do with it. The
// advance option is passed just to let the distribution place the excess somewhere. Nothing is
// locked, so the settlement repeats the calculation. Without an excess the last cheque's index is
// returned, which is -1 for an empty list.
int ChequeDoExcedente(db::Transaction& tr, const PedidoBaixaCheques& p)
{
    const QList<TituloDistribuicao> lista = distribuicaoBaixaCheques(titulosBaixaCheques(tr, p, false), p);
    const DistribuicaoCheques d = DistribuirCheques(lista, valoresCheques(p), p.desconto, OpcaoExcedente::Adiantamento);
    return d.chequeExcedente >= 0 ? d.chequeExcedente : p.cheques.size() - 1;
}

// Pays a customer's titles with one or more cheques. The checks on titles, balance and excess come
// first; then the cheques are stored and posted, distributed over the titles, and finally the
// excess is recorded on the cheque that carried it. Each cheque is posted whole, so the payment
// lines make no postings of their own.
ResultadoBaixaCheques BaixarTitulosCheques(db::Transaction& tr, const PedidoBaixaCheques& p)
{
    ResultadoBaixaCheques saida;
    saida.receber = operacao(tr, QStringLiteral("BAIXA_CHEQUES"), QStringLiteral("Títulos"), [&](ResultadoReceber& r) {
        // `saida` lives outside the step, so operacao does not reset these members; without this,
        // a repeated run would begin with the previous run's values.
        saida.cheques.clear();
        saida.adiantamento = 0;
        // The customer's open titles, locked in key order, then walked by due date.
        const QList<Titulo> travados = titulosBaixaCheques(tr, p, true);
        // A marked title paid or gone meanwhile refuses the whole settlement.
        if (!p.marcados.isEmpty() && travados.size() != p.marcados.size()) {
            // The comparison of sizes does not tell which title is missing, so the message names
            // the first marked one.
            Titulo marcado;
            marcado.numero = p.marcados.first().numero;
            marcado.seq = p.marcados.first().seq;
            throw ErroReceber(MensagemTituloAlterado(marcado));
        }
        if (travados.isEmpty())
            throw ErroReceber(QStringLiteral("Não existem títulos em aberto do cliente para baixar. Verifique..."));

        const ContaInfo conta = contaExigida(tr, p.conta);
        const int codigoForma = ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_RECEBIDO);
        // An unregistered cheque form does not refuse the settlement: a default FormaPagamentoInfo
        // takes its place, because the money is posted per cheque and the form serves here for the
        // commission.
        const FormaPagamentoInfo forma = LerFormaPagamentoReceber(tr, codigoForma).value_or(FormaPagamentoInfo{});
        QList<JurosTitulo> juros;
        QList<TituloDistribuicao> lista = distribuicaoBaixaCheques(travados, p, &juros);
        // Guards what the user saw: if the screen showed 1,050.00 and the titles with today's
        // interest now add up to 1,050.35, the settlement is refused. The sum is rounded at each
        // addition so that the final comparison can be exact. A total of zero in the request skips
        // the check.
        if (os::roundMoney(p.saldoLido) > 0) {
            double saldoTitulos = 0;
            for (const TituloDistribuicao& t : lista)
                saldoTitulos = os::roundMoney(saldoTitulos + t.saldoAtual);
            if (saldoTitulos != os::roundMoney(p.saldoLido))
                throw ErroReceber(MensagemTituloAlterado(travados.first()));
        }
        const QList<double> valores = valoresCheques(p);
        // The excess must be the one the user answered for.
        const double excedente = ExcedenteCheques(lista, valores);
        // A discount reduces what is owed while an excess means too much was paid, so the two
        // together are refused with the totals that led there.
        if (excedente > 0 && os::roundMoney(p.desconto) > 0) {
            double saldoTitulos = 0, totalCheques = 0;
            for (const TituloDistribuicao& t : lista)
                saldoTitulos += t.saldoAtual;
            for (double v : valores)
                totalCheques += v;
            throw ErroReceber(MensagemJurosEDescontoBaixa(QStringLiteral("Cheques"), os::roundMoney(saldoTitulos),
                                                          os::roundMoney(totalCheques), p.desconto));
        }
        // An excess is never left unapplied: an advance comes with its data.
        if (p.opcao == OpcaoExcedente::Adiantamento && !p.adiantamento)
            throw ErroReceber(MensagemCampoObrigatorio(QStringLiteral("Conta de Adiantamento")));
        // The choice and the excess must agree both ways. With an excess of 20.00 there must be a
        // choice other than Nenhuma and the request must state 20.00; with no excess the choice
        // must be Nenhuma. Anything else means the figures changed after the user answered.
        if ((excedente > 0) != (p.opcao != OpcaoExcedente::Nenhuma)
            || (excedente > 0 && excedente != os::roundMoney(p.excedente)))
            throw ErroReceber(MensagemTituloAlterado(travados.first()));

        // The cheques: stored ones re-checked under their lock, new ones inserted.
        QList<int> numeros;
        // `numeros` and `emissoes` grow once per cheque in request order, because the distribution
        // later refers to cheques by their index in p.cheques.
        QList<QDate> emissoes;
        for (const ChequeBaixa& c : p.cheques) {
            int numero = 0;
            QDate emissao = p.data;
            if (c.armazenado) {
                const auto s = LerSituacaoChequeBaixa(tr, c.numero, true);
                if (!s)
                    throw ErroReceber(QStringLiteral("O Cheque Nº %1 foi alterado por outro usuário. Nada foi "
                                                     "gravado. Verifique...")
                                          .arg(c.numeroCheque));
                // Repeats, under the lock, the test that may have been made when the cheque was
                // picked, since another station could have used it in between.
                const QString recusa = RecusaChequeBaixa(*s, p.cliente, p.referencia);
                if (!recusa.isEmpty())
                    throw ErroReceber(recusa);
                db::Query u(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET TOTAL = :TOTAL, CONTA_CORRENTE = :CONTA, "
                                               "INSTRUCAO_COBRANCA = :IC WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                               "AND STATUS = 'Pendente'"));
                u.setInt("EMPRESA", EmpresaAtual);
                u.setInt("NUMERO", c.numero);
                u.setDouble("TOTAL", os::roundMoney(c.valor));
                u.setInt("CONTA", p.conta);
                u.setOptionalInt("IC", c.instrucaoCobranca);
                if (u.execute() != 1)
                    throw ErroReceber(QStringLiteral("O Cheque Nº %1 foi alterado por outro usuário. Nada foi "
                                                     "gravado. Verifique...")
                                          .arg(c.numeroCheque));
                numero = c.numero;
                // The account entry of a stored cheque is dated by the cheque's own issue date,
                // falling back to the settlement date when it has none. A new cheque is issued on
                // the settlement date, so both agree.
                emissao = s->emissao.isValid() ? s->emissao : p.data;
            } else {
                // The same sheet, identified by bank, branch, account and cheque number, may not
                // be entered twice. As earlier cheques of this run are already inserted, a
                // repeated sheet within one request is looked up against them too.
                if (ProcurarFolhaCheque(tr, c.banco, c.agencia, c.numeroConta, c.numeroCheque) > 0)
                    throw ErroReceber(QStringLiteral("O Nr. do Cheque %1 já se encontra lançado no sistema")
                                          .arg(c.numeroCheque));
                numero = ProximoNumeroChequeRecebido(tr);
                db::Query ins(tr, QStringLiteral(
                                      "INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, "
                                      "NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, CLIENTE, TITULAR, STATUS, TOTAL, "
                                      "CONTA_CORRENTE, INSTRUCAO_COBRANCA) VALUES (:EMPRESA, :NUMERO, :BANCO, :AGENCIA, "
                                      ":NUMERO_CONTA, :NUMERO_CHEQUE, :EMISSAO, :VENCIMENTO, :VALOR, :CLIENTE, "
                                      ":TITULAR, 'Pendente', :VALOR, :CONTA, :IC)"));
                ins.setInt("EMPRESA", EmpresaAtual);
                ins.setInt("NUMERO", numero);
                ins.setInt("BANCO", c.banco);
                ins.setString("AGENCIA", c.agencia.left(10));
                ins.setString("NUMERO_CONTA", c.numeroConta.left(15));
                ins.setInt("NUMERO_CHEQUE", c.numeroCheque);
                ins.setDate("EMISSAO", p.data);
                ins.setDate("VENCIMENTO", c.vencimento);
                ins.setDouble("VALOR", os::roundMoney(c.valor));
                ins.setInt("CLIENTE", p.cliente);
                ins.setString("TITULAR", c.titular.toUpper().left(50));
                ins.setInt("CONTA", p.conta);
                ins.setOptionalInt("IC", c.instrucaoCobranca);
                ins.execute();
            }
            numeros.append(numero);
            emissoes.append(emissao);
            // The whole cheque reaches the account, whatever the payment form.
            naTesouraria([&] {
                LancarContaCorrente(tr, p.conta, QStringLiteral("Cobrança Cheque Nº %1").arg(c.numeroCheque),
                                    p.referencia, conta.adiantamento() ? QStringLiteral("despesa")
                                                                       : QStringLiteral("receita"),
                                    QString(), emissao.toString(QStringLiteral("dd/MM/yyyy")), os::roundMoney(c.valor),
                                    0);
            });
        }

        const DistribuicaoCheques d = DistribuirCheques(lista, valores, p.desconto, p.opcao);
        // Working copies of the titles, updated as the parts are applied. Two cheques paying one
        // title produce two parts, and the second has to start from the balances the first one
        // left, which are also the ones the update guard expects.
        QList<Titulo> atuais = travados;
        for (const ParteCheque& parte : d.partes) {
            // Taken by value: the slot in `atuais` is replaced further down, while the log entry
            // still needs the title as it was before this part.
            const Titulo t = atuais[parte.titulo];
            const ChaveTitulo chave = ChaveDe(t);
            const QList<LinhaPagamento> linhas = LerLinhasTitulo(tr, chave);
            // The line and its link share one ITEM, so the cheque's return
            // finds the very line the cheque made.
            const int item = std::max(proximoItem(tr, QStringLiteral("IT_RECEBER"), chave),
                                      proximoItem(tr, QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO"), chave));
            // The item is the higher of the next free numbers in the two tables. If the lines
            // stand at 3 and the links at 1, the proposals are 4 and 2, and both rows receive 4.
            LinhaPagamento l;
            l.item = item;
            l.data = p.data;
            l.valor = parte.valor;
            l.juros = parte.juros;
            l.desconto = parte.desconto;
            l.conta = p.conta;
            l.formaPagamento = codigoForma;
            l.chequeRecebido = numeros[parte.cheque];
            // Puts the cheque's part into the shape the cash settlement uses, so the same
            // functions compute interest charged and balances for both.
            const ParteDistribuida bulk{parte.titulo, parte.valor, parte.juros, parte.desconto};
            l.jurosCobrados = JurosCobradosBulk(bulk, lista[parte.titulo].jurosAtual);
            const ComissaoLinha com = comissaoNaLinha(l, t, linhas, forma);
            gravarLinha(tr, chave, l, true);
            db::Query link(tr, QStringLiteral("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, "
                                              "NUMERO, SERIE, SEQ, ITEM, CHEQUE_RECEBIDO, VALOR, JUROS_RECEBIDO, "
                                              "DESCONTO_CONCEDIDO) VALUES (:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, "
                                              ":SERIE, :SEQ, :ITEM, :CHEQUE, :VALOR, :JUROS, :DESCONTO)"));
            VincularChaveTitulo(link, chave);
            link.setInt("ITEM", item);
            link.setInt("CHEQUE", l.chequeRecebido);
            link.setDouble("VALOR", os::roundMoney(l.valor));
            link.setDouble("JUROS", os::roundMoney(l.juros));
            link.setDouble("DESCONTO", os::roundMoney(l.desconto));
            link.execute();
            Titulo novo = AplicarLinhaBulk(t, bulk, lista[parte.titulo].saldoAtual, lista[parte.titulo].jurosAtual,
                                           p.data, p.conta);
            if (com.creditaFatura)
                novo.statusComissaoFatura = QStringLiteral("Creditado");
            atualizarSaldosTitulo(tr, t, novo);
            // A later cheque meets the title as this line left it.
            atuais[parte.titulo] = novo;
            // The interest counts as dealt with by the first part, so a further cheque sees the
            // remaining net balance with zero interest. Keeping the original interest would charge
            // it again, and the lower limit of zero avoids a negative balance.
            lista[parte.titulo] = {std::max(0.0, novo.saldoLiquido), 0};
            // A title paid by two cheques appears twice in the result; the last entry holds its
            // final state.
            r.titulos.append(novo);
            r.logs.append({ReferenciaLogLinha(QStringLiteral("Recto "), t, item, l.valor), QStringLiteral("Inclusão"),
                           t.referencia});
        }

        // Where the excess went, on the cheque that carried it.
        if (d.chequeExcedente >= 0) {
            // The index points into p.cheques and `numeros` alike. It is negative when the cheques
            // were fully used by the titles, and then none of these columns is written.
            const ChequeBaixa& c = p.cheques[d.chequeExcedente];
            const int numero = numeros[d.chequeExcedente];
            const char* coluna = d.excedenteJuros > 0   ? "VALOR_JUROS"
                                 : d.excedenteTroco > 0 ? "VALOR_TROCO"
                                                        : "VALOR_ADIANTAMENTO";
            const double valor = d.excedenteJuros + d.excedenteTroco + d.excedenteAdiantamento;
            db::Query u(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET %1 = :VALOR WHERE EMPRESA = :EMPRESA AND "
                                           "NUMERO = :NUMERO")
                                .arg(QLatin1String(coluna)));
            u.setInt("EMPRESA", EmpresaAtual);
            u.setInt("NUMERO", numero);
            u.setDouble("VALOR", os::roundMoney(valor));
            u.execute();
            int contaDoTroco = 0;
            if (d.excedenteTroco > 0) {
                // The change leaves the named account, or the settlement's own when none is given
                // or it is not registered. The account actually used is kept in contaDoTroco,
                // since that is the one a later reversal has to credit.
                const ContaInfo contaTroco =
                    p.contaTroco > 0 ? LerContaReceber(tr, p.contaTroco).value_or(conta) : conta;
                contaDoTroco = contaTroco.codigo;
                naTesouraria([&] {
                    LancarContaCorrente(tr, contaTroco.codigo,
                                        QStringLiteral("Troco referente Cobrança Cheque Nº %1").arg(c.numeroCheque),
                                        p.referencia,
                                        contaTroco.adiantamento() ? QStringLiteral("receita")
                                                                  : QStringLiteral("despesa"),
                                        QString(), emissoes[d.chequeExcedente].toString(QStringLiteral("dd/MM/yyyy")),
                                        os::roundMoney(d.excedenteTroco), 0);
                });
            }
            // The advance is created without a deposit account, because the cheque's full value
            // was posted when the cheque was stored. A posting here would bring the excess into
            // the account a second time.
            if (d.excedenteAdiantamento > 0 && p.adiantamento)
                saida.adiantamento =
                    gravarAdiantamentoExcedente(tr, *p.adiantamento, d.excedenteAdiantamento, 0).numero;
            // Where the excess went, so that undoing the settlement undoes it.
            db::Query destino(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET CONTA_TROCO = :CONTA, "
                                                 "ADIANTAMENTO_EXCEDENTE = :ADIANTAMENTO WHERE EMPRESA = :EMPRESA "
                                                 "AND NUMERO = :NUMERO"));
            destino.setInt("EMPRESA", EmpresaAtual);
            destino.setInt("NUMERO", numero);
            destino.setOptionalInt("CONTA", d.excedenteTroco > 0 ? contaDoTroco : 0);
            destino.setOptionalInt("ADIANTAMENTO", saida.adiantamento);
            destino.execute();
        }
        saida.cheques = numeros;
    });
    return saida;
}

// Settles a whole title with a cheque that is already linked to it. It returns false when that
// cheque has paid the title before, so calling it again changes nothing. It does not run through
// operacao: titles and logs are appended to the caller's result, and any repetition is left to the
// caller.
bool BaixarTituloPeloCheque(db::Transaction& tr, const ChaveTitulo& chave, int cheque, int conta, const QDate& data,
                            ResultadoReceber& r)
{
    tr.ensureActive();
    const Titulo t = travarTitulo(tr, chave, nullptr);
    const QList<LinhaPagamento> linhas = LerLinhasTitulo(tr, chave);
    // Has to come before the refusal below. A title already settled by this same cheque has a
    // line, and testing for lines first would report it as changed by someone else.
    for (const LinhaPagamento& l : linhas)
        if (l.chequeRecebido == cheque)
            return false;
    // The cheque pays the whole title, on its link's item: a title another
    // station received meanwhile is refused, as the due dates refuse it.
    if (!linhas.isEmpty())
        throw ErroReceber(MensagemTituloAlterado(t));
    const auto ch = LerSituacaoChequeBaixa(tr, cheque, true);
    if (!ch)
        throw ErroReceber(QStringLiteral("O Cheque Nº %1 foi alterado por outro usuário. Nada foi gravado. Verifique...")
                              .arg(cheque));
    const ContaInfo info = contaExigida(tr, conta);
    const int codigoForma = ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_RECEBIDO);
    const FormaPagamentoInfo forma = LerFormaPagamentoReceber(tr, codigoForma).value_or(FormaPagamentoInfo{});
    // The line takes its link's ITEM, so the cheque's return finds it.
    int item = 0;
    {
        // Looks for the link the cheque already has with this title. The lowest item is taken if
        // there are several; with no link the item stays at zero and the next number free in both
        // tables is used.
        db::Query q(tr, QStringLiteral("SELECT MIN(ITEM) FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE ") + ChaveSql
                            + QStringLiteral(" AND CHEQUE_RECEBIDO = :CHEQUE"));
        VincularChaveTitulo(q, chave);
        q.setInt("CHEQUE", cheque);
        q.open();
        item = q.field(0).asInt();
    }
    if (item <= 0)
        item = std::max(proximoItem(tr, QStringLiteral("IT_RECEBER"), chave),
                        proximoItem(tr, QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO"), chave));
    LinhaPagamento l;
    l.item = item;
    l.data = data;
    // The line takes the title's face value, not its balance or the cheque's amount. This fits the
    // check above that no payment exists yet.
    l.valor = os::roundMoney(t.valor);
    l.conta = conta;
    l.formaPagamento = codigoForma;
    l.chequeRecebido = cheque;
    // `linhas` is empty at this point, so no earlier commission base is deducted.
    const ComissaoLinha com = comissaoNaLinha(l, t, linhas, forma);
    gravarLinha(tr, chave, l, true);
    Titulo novo = t;
    novo.dataRecebimento = data;
    novo.valorRecebido = l.valor;
    // The title is closed directly here instead of through the distribution rules: the whole face
    // value is received, and no interest, discount or balance remains.
    novo.jurosRecebido = novo.descontoConcedido = novo.saldo = novo.saldoLiquido = novo.jurosPendentes = 0;
    novo.conta = conta;
    if (com.creditaFatura)
        novo.statusComissaoFatura = QStringLiteral("Creditado");
    atualizarSaldosTitulo(tr, t, novo);
    db::Query c(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET CONTA_CORRENTE = :CONTA WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO"));
    c.setInt("EMPRESA", EmpresaAtual);
    c.setInt("NUMERO", cheque);
    c.setInt("CONTA", conta);
    c.execute();
    naTesouraria([&] {
        LancarContaCorrente(tr, conta, QStringLiteral("Cobrança Cheque Nº %1").arg(ch->numeroCheque),
                            QStringLiteral("( %1 ) Títular..: %2").arg(ch->cliente).arg(ch->titular),
                            info.adiantamento() ? QStringLiteral("despesa") : QStringLiteral("receita"), QString(),
                            data.toString(QStringLiteral("dd/MM/yyyy")), l.valor, 0);
    });
    r.titulos.append(novo);
    r.logs.append({ReferenciaLogLinha(QStringLiteral("Recto "), t, item, l.valor), QStringLiteral("Inclusão"),
                   t.referencia});
    return true;
}

namespace {

// The statement has to return one count and use exactly the four parameters bound here; repeating
// one of them inside the text, as the cheque count does with :EMPRESA, is fine. An empty or null
// answer becomes zero.
int contarDocumentoReceber(db::Transaction& tr, const QString& sql, const QString& documento, int cliente,
                           int numero)
{
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", documento);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMERO", numero);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt();
}

} // namespace

// Looks at series 1 alone and counts cheques, not links: a cheque that paid three instalments of
// the document counts once, because the links are used just in the IN condition.
int ChequesRepassadosDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero)
{
    return contarDocumentoReceber(
        tr, QStringLiteral("SELECT COUNT(*) FROM CHEQUE_RECEBIDO CH WHERE CH.EMPRESA = :EMPRESA AND CH.STATUS = "
                           "'Repassado' AND CH.NUMERO IN (SELECT I.CHEQUE_RECEBIDO FROM IT_RECEBER_CHEQUE_RECEBIDO I "
                           "WHERE I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.CLIENTE = :CLIENTE AND "
                           "I.NUMERO = :NUMERO AND I.SERIE = 1)"),
        documento, cliente, numero);
}

// Counts payment lines of the document in series 1, so an instalment paid in two parts adds 2. It
// takes no lock; a caller that acts on the number can hand it to
// ConferirPagamentosDocumentoReceber to confirm it under lock.
int PagamentosDocumentoReceber(db::Transaction& tr, const QString& documento, int cliente, int numero)
{
    return contarDocumentoReceber(tr, QStringLiteral("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :EMPRESA AND "
                                                     "DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = "
                                                     ":NUMERO AND SERIE = 1"),
                                  documento, cliente, numero);
}

// Locks the document's titles in instalment order and returns each with its payments. The locks
// belong to the transaction passed in, so the lists can be relied on for the work done in it
// afterwards.
QList<TituloTravado> TitulosDocumentoReceberTravados(db::Transaction& tr, const QString& documento, int cliente,
                                                    int numero, int serie)
{
    tr.ensureActive();
    QList<TituloTravado> r;
    for (const ChaveTitulo& chave : chavesDocumento(tr, {documento, cliente, numero, serie, 0})) {
        TituloTravado t;
        t.titulo = travarTitulo(tr, chave, nullptr);
        t.linhas = LerLinhasTitulo(tr, chave);
        r << t;
    }
    return r;
}

// Confirms that the number of payments the caller saw earlier still holds, now with the titles
// locked. The comparison is by count: a payment removed and another added in the meantime gives
// the same number and passes.
void ConferirPagamentosDocumentoReceber(db::Transaction& tr, const QString& documento, int cliente, int numero,
                                        int pagamentosLidos, int serie)
{
    const QList<TituloTravado> titulos = TitulosDocumentoReceberTravados(tr, documento, cliente, numero, serie);
    qsizetype pagamentos = 0;
    for (const TituloTravado& t : titulos)
        pagamentos += t.linhas.size();
    if (pagamentos == pagamentosLidos)
        return;
    // Picks a title to name in the refusal: the first one that has payments, since that is where
    // the difference most likely shows. If none has, the first instalment is named, or zero when
    // the document has no titles left.
    Titulo alterado;
    alterado.numero = numero;
    alterado.seq = titulos.isEmpty() ? 0 : titulos.first().titulo.seq;
    for (const TituloTravado& t : titulos)
        if (!t.linhas.isEmpty()) {
            alterado = t.titulo;
            break;
        }
    throw ErroReceber(MensagemTituloAlterado(alterado));
}

void ExcluirChequesDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero)
{
    naTesouraria([&] {
        ExcluirChequesRecebidosOnde(tr,
                                    QStringLiteral("CH.EMPRESA = :EMPRESA AND CH.DOCUMENTO = :DOCUMENTO AND "
                                                   "CH.CLIENTE = :CLIENTE AND CH.NUMBER = :NUMERO AND CH.SERIE = 1"),
                                    [&](db::Query& q) {
                                        q.setInt("EMPRESA", EmpresaAtual);
                                        q.setString("DOCUMENTO", documento);
                                        q.setInt("CLIENTE", cliente);
                                        q.setInt("NUMERO", numero);
                                    });
    });
}
