/*
 * Keeps payable titles (PAGAR) in step with their payments (IT_PAGAR): the title row carries the
 * balance and sums that its payment rows add up to. A change to a payment locks the title,
 * compares it with what the screen had read, writes the payment row, recomputes the sums, stores
 * them under a second check and posts to the current account where required. The functions work in
 * the caller's transaction and do not commit, so after an exception the caller must roll back. A
 * title that changed or vanished in the meantime is reported as ErroPagar. The listing and reading
 * functions take no lock.
 */
#include "treasury/baixa_pagar.h"

#include "treasury/regras_baixa_pagar.h"
#include "frames/protocolo_pesquisa.h"

#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/lancamento_conta.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <functional>

namespace {

// The six columns that identify a title, with the parameter names VincularChaveTituloPagar fills.
// It begins with a blank so that it can be joined to a statement, and callers add further
// conditions after it with AND.
const QString CondicaoTitulo = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                              "FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE AND "
                                              "SEQ = :SEQ");

// Must end in exactly " FROM PAGAR": ListarTitulosFiltroPagar cuts off that many characters to add
// its own columns. A column added here is also needed in tituloDe to reach the structure.
const QString ColunasTitulo = QStringLiteral(
    "SELECT EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, HORA, VENCIMENTO, DIAS, VALOR, "
    "DATA_PAGAMENTO, VALOR_PAGO, JURO, DESCONTO, SALDO, SALDO_LIQUIDO, CONTA, REFERENCIA, OBSERVACAO, "
    "PLANO_CONTAS, CENTRO_CUSTO, SITUACAO_TITULO, CONFIRMACAO_RECEBIMENTO_FATURA, DATA_CONFIRMACAO_RECTO_FATURA, "
    "ORIGEM_DOCUMENTO, ORIGEM_NUMERO, SELECIONA_REGISTRO FROM PAGAR");

// Reads by column name, so it serves both the plain select and the derived table of the filtered
// listing. The supplier's name and the status description are not set here, because just that
// listing has them.
TituloPagar tituloDe(db::Query& q)
{
    TituloPagar t;
    t.empresa = q.field("EMPRESA").asInt();
    t.chave = LerChaveTituloPagar(q);
    t.emissao = q.field("EMISSAO").asDate();
    t.hora = q.field("HORA").asString();
    t.vencimento = q.field("VENCIMENTO").asDate();
    t.dias = q.field("DIAS").asInt();
    t.valor = q.field("VALOR").asDouble();
    t.dataPagamento = q.field("DATA_PAGAMENTO").asDate();
    t.valorPago = q.field("VALOR_PAGO").asDouble();
    t.juro = q.field("JURO").asDouble();
    t.desconto = q.field("DESCONTO").asDouble();
    t.saldo = q.field("SALDO").asDouble();
    t.saldoLiquido = q.field("SALDO_LIQUIDO").asDouble();
    t.conta = q.field("CONTA").asInt();
    t.referencia = q.field("REFERENCIA").asString();
    t.observacao = q.field("OBSERVACAO").asString();
    t.planoContas = q.field("PLANO_CONTAS").asString();
    t.centroCusto = q.field("CENTRO_CUSTO").asInt();
    t.situacaoTitulo = q.field("SITUACAO_TITULO").asInt();
    t.confirmacaoRecebimentoFatura = q.field("CONFIRMACAO_RECEBIMENTO_FATURA").asString();
    t.dataConfirmacaoFatura = q.field("DATA_CONFIRMACAO_RECTO_FATURA").asDate();
    t.origemDocumento = q.field("ORIGEM_DOCUMENTO").asString();
    t.origemNumero = q.field("ORIGEM_NUMERO").asInt();
    // "2" is the mark that MarcarTituloPagar writes; another value counts as unmarked.
    t.marcado = q.field("SELECIONA_REGISTRO").asString() == QLatin1String("2");
    return t;
}

// The label that the locking and repeating helpers get for the title: document DUP, number 120,
// instalment 2 give "Título a Pagar DUP 120 Parc. 2".
QString registroTitulo(const ChaveTituloPagar& c)
{
    return QStringLiteral("Título a Pagar %1 %2 Parc. %3").arg(c.documento).arg(c.numero).arg(c.seq);
}

// The title locked until the caller's transaction ends, compared with what
// the screen read.
TituloPagar travarTitulo(db::Transaction& tr, const ChaveTituloPagar& chave, const TituloPagar* lido)
{
    auto q = repeticao::abrirComTrava(
        tr, ColunasTitulo + CondicaoTitulo, [&](db::Query& p) { VincularChaveTituloPagar(p, chave); },
        registroTitulo(chave));
    // A title deleted since the screen read it is reported in the same way as one that was
    // changed.
    if (q->isEmpty())
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    TituloPagar t = tituloDe(*q);
    // Balances are compared as rounded money because they are doubles: 0.1 + 0.2 and 0.3 differ in
    // their last bits but are the same amount. Just the balance and the payment date are compared,
    // so a changed note or reference does not refuse the operation. Without lido the row is locked
    // and not compared.
    if (lido && (os::roundMoney(lido->saldo) != os::roundMoney(t.saldo) || lido->dataPagamento != t.dataPagamento))
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    return t;
}

// Title `chave` changed by "UPDATE PAGAR SET <colunas>" (whose values
// `vincular` binds), guarded by the balance and payment date it held when
// locked (`antes`); refused when another station changed it meanwhile.
void atualizarTituloGuardado(db::Transaction& tr, const QString& colunas, const ChaveTituloPagar& chave,
                             const TituloPagar& antes, const std::function<void(db::Query&)>& vincular)
{
    // IS NOT DISTINCT FROM also matches two nulls. With a plain equals sign, a title that has no
    // payment date would never match, since NULL = NULL is not true in SQL. New values for these
    // two columns need parameter names of their own, such as NOVO_SALDO, because SALDO_LIDO and
    // DATA_LIDA hold the old ones.
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET ") + colunas + CondicaoTitulo
                        + QStringLiteral(" AND SALDO = :SALDO_LIDO AND DATA_PAGAMENTO IS NOT DISTINCT FROM :DATA_LIDA"));
    VincularChaveTituloPagar(u, chave);
    vincular(u);
    // The balance goes back exactly as it was read, without rounding, so that the equality in the
    // statement can hold.
    u.setDouble("SALDO_LIDO", antes.saldo);
    u.setDate("DATA_LIDA", antes.dataPagamento);
    if (u.execute() != 1)
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
}

// The sums of the title written over the locked row, guarded by what it held.
void gravarSomas(db::Transaction& tr, const TituloPagar& antes, const TituloPagar& depois)
{
    atualizarTituloGuardado(tr,
                            QStringLiteral("SALDO = :NOVO_SALDO, SALDO_LIQUIDO = :SALDO_LIQUIDO, VALOR_PAGO = "
                                           ":VALOR_PAGO, JURO = :JURO, DESCONTO = :DESCONTO, DATA_PAGAMENTO = "
                                           ":NOVA_DATA, CONTA = :CONTA"),
                            antes.chave, antes, [&](db::Query& u) {
                                u.setDouble("NOVO_SALDO", depois.saldo);
                                u.setDouble("SALDO_LIQUIDO", depois.saldoLiquido);
                                u.setDouble("VALOR_PAGO", depois.valorPago);
                                u.setDouble("JURO", depois.juro);
                                u.setDouble("DESCONTO", depois.desconto);
                                u.setDate("NOVA_DATA", depois.dataPagamento);
                                u.setOptionalInt("CONTA", depois.conta);
                            });
}

void lancar(db::Transaction& tr, const LancamentoItemPagar& l, const TextosLancamentoPagar& textos)
{
    // Whether a payment touches the current account was decided when l was built, so callers can
    // pass an entry that posts nothing.
    if (!l.lanca)
        return;
    LancarContaCorrente(tr, l.conta, textos.historico, textos.referencia, l.tipo, QString(),
                        l.data.toString(QStringLiteral("dd/MM/yyyy")), l.valor, 0);
}

} // namespace

// The text is kept as UTF-8, so whoever shows what() must convert it back with fromUtf8.
ErroPagar::ErroPagar(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

// Takes no lock, so the result may be out of date by the time it is used. Pass it as lido to the
// functions that change the title, and they will notice a difference.
std::optional<TituloPagar> LerTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave)
{
    tr.ensureActive();
    db::Query q(tr, ColunasTitulo + CondicaoTitulo);
    VincularChaveTituloPagar(q, chave);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return tituloDe(q);
}

// ordem is a complete ORDER BY clause, or empty, and is joined to the statement as text. A
// situation other than Pendentes and Pagos adds no condition on the balance.
QList<TituloPagar> ListarTitulosFornecedorPagar(db::Transaction& tr, int fornecedor, SituacaoListaPagar situacao,
                                                const QString& ordem)
{
    tr.ensureActive();
    QString sql = ColunasTitulo + QStringLiteral(" WHERE EMPRESA = :EMPRESA AND FORNECEDOR = :FORNECEDOR");
    // A zero or negative balance counts as paid, so a title belongs to one of the two lists and
    // never to both. This is the same limit the marking functions use.
    if (situacao == SituacaoListaPagar::Pendentes)
        sql += QStringLiteral(" AND SALDO > 0");
    else if (situacao == SituacaoListaPagar::Pagos)
        sql += QStringLiteral(" AND SALDO <= 0");
    db::Query q(tr, sql + QStringLiteral(" ") + ordem);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("FORNECEDOR", fornecedor);
    QList<TituloPagar> r;
    for (q.openForward(); !q.eof(); q.fetchNext())
        r << tituloDe(q);
    return r;
}

// The names come from subselects rather than joins, so a title whose supplier or status row is
// missing is still listed, with the name empty. It also leaves the shared column list free of
// prefixes, since PAGAR is the single table in the outer FROM.
QList<TituloPagar> ListarTitulosFiltroPagar(db::Transaction& tr, const FiltroPesquisaEstruturado& filtro,
                                            SituacaoListaPagar situacao, const QString& ordem)
{
    tr.ensureActive();
    // Titles of many suppliers: each row says whose it is and its status; the
    // order clauses name the columns of the derived table.
    QString sql = QStringLiteral("SELECT * FROM (") + QString(ColunasTitulo).chopped(int(qstrlen(" FROM PAGAR")))
                  + QStringLiteral(", (SELECT F.NOME FROM FORNECEDOR F WHERE F.EMPRESA = P.EMPRESA AND F.CADASTRO = "
                                   "P.FORNECEDOR) NOME_FORNECEDOR, (SELECT ST.DESCRICAO FROM SITUACAO_TITULO ST WHERE "
                                   "ST.EMPRESA = P.EMPRESA AND ST.CADASTRO = P.SITUACAO_TITULO) "
                                   "DESCRICAO_SITUACAO_TITULO FROM PAGAR P WHERE P.EMPRESA = :EMPRESA")
                  + CondicoesSqlFiltro(filtro);
    // This condition still lies inside the derived table, so it uses the alias P. The closing
    // bracket comes afterwards, and the order clause stands outside it, where P is unknown.
    if (situacao == SituacaoListaPagar::Pendentes)
        sql += QStringLiteral(" AND P.SALDO > 0");
    else if (situacao == SituacaoListaPagar::Pagos)
        sql += QStringLiteral(" AND P.SALDO <= 0");
    db::Query q(tr, sql + QStringLiteral(") ") + ordem);
    q.setInt("EMPRESA", EmpresaAtual);
    // Must get the same filter that CondicoesSqlFiltro turned into text above, so that each
    // parameter written there finds its value.
    VincularFiltro(q, filtro);
    QList<TituloPagar> r;
    for (q.openForward(); !q.eof(); q.fetchNext()) {
        TituloPagar t = tituloDe(q);
        t.nomeFornecedor = q.field("NOME_FORNECEDOR").asString();
        t.descricaoSituacao = q.field("DESCRICAO_SITUACAO_TITULO").asString();
        r << t;
    }
    return r;
}

// The payments come in the order of their item number, and removerItem relies on that to find the
// last one. The received cheque is kept in a link table; if an item had several, just one of them
// would be returned.
QList<ItemPagar> LerItensPagar(db::Transaction& tr, const ChaveTituloPagar& chave)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT I.ITEM, I.DATA, I.HORA, I.VALOR, I.JURO, I.DESCONTO, I.CONTA, "
                                   "I.FORMA_PAGAMENTO, I.CHEQUE_EMITIDO, I.MOTIVO_VALOR_MAIOR, I.NUMERO_PROGRAMACAO_PAGAMENTO, "
                                   "(SELECT FIRST 1 R.CHEQUE_RECEBIDO FROM IT_PAGAR_CHEQUE_RECEBIDO R WHERE "
                                   "R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO AND R.FORNECEDOR = "
                                   "I.FORNECEDOR AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE AND R.SEQ = I.SEQ "
                                   "AND R.ITEM = I.ITEM) CHEQUE_RECEBIDO FROM IT_PAGAR I WHERE I.EMPRESA = :EMPRESA "
                                   "AND I.DOCUMENTO = :DOCUMENTO AND I.FORNECEDOR = :FORNECEDOR AND I.NUMERO = "
                                   ":NUMERO AND I.SERIE = :SERIE AND I.SEQ = :SEQ ORDER BY I.ITEM"));
    VincularChaveTituloPagar(q, chave);
    q.open();
    QList<ItemPagar> r;
    for (q.first(); !q.eof(); q.next()) {
        ItemPagar i;
        i.item = q.field("ITEM").asInt();
        i.data = q.field("DATA").asDate();
        i.hora = q.field("HORA").asString();
        i.valor = q.field("VALOR").asDouble();
        i.juro = q.field("JURO").asDouble();
        i.desconto = q.field("DESCONTO").asDouble();
        i.conta = q.field("CONTA").asInt();
        i.formaPagamento = q.field("FORMA_PAGAMENTO").asInt();
        i.chequeEmitido = q.field("CHEQUE_EMITIDO").asInt();
        i.chequeRecebido = q.field("CHEQUE_RECEBIDO").asInt();
        i.motivoValorMaior = q.field("MOTIVO_VALOR_MAIOR").asString();
        i.programacao = q.field("NUMERO_PROGRAMACAO_PAGAMENTO").asInt();
        r << i;
    }
    return r;
}

// Does not activate the transaction itself, so the caller must have done so. An unknown supplier
// gives an empty name.
QString NomeFornecedorPagar(db::Transaction& tr, int fornecedor)
{
    db::Query q(tr, QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", fornecedor);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// An item without a payment form (zero) gets an empty type without a query, the same answer as for
// a form that is not registered.
QString TipoBaixaFormaPagar(db::Transaction& tr, int forma)
{
    if (forma <= 0)
        return {};
    db::Query q(tr, QStringLiteral("SELECT TIPO_BAIXA FROM FORMA_PAGAMENTO WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                   ":CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", forma);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

namespace {

ItemPagar adicionarItem(db::Transaction& tr, const ChaveTituloPagar& chave, ItemPagar item,
                        const TextosLancamentoPagar& textos, const TituloPagar* lido, bool lancarItem = true)
{
    // The lock comes before the item number is taken and the sums are read, so two stations paying
    // the same title go one after the other and cannot start from the same balance.
    const TituloPagar antes = travarTitulo(tr, chave, lido);
    // Rounded once, at the start, so that the payment row, the cheque link, the title's sums and
    // the posting all use the same amounts.
    item.valor = os::roundMoney(item.valor);
    item.juro = os::roundMoney(item.juro);
    item.desconto = os::roundMoney(item.desconto);
    item.item = ProximoItemPagar(tr, chave.documento, chave.serie, chave.fornecedor, chave.numero, chave.seq) + 1;
    db::Query ins(tr, QStringLiteral("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, "
                                     "DATA, HORA, VALOR, JURO, DESCONTO, CONTA, FORMA_PAGAMENTO, CHEQUE_EMITIDO, "
                                     "MOTIVO_VALOR_MAIOR, NUMERO_PROGRAMACAO_PAGAMENTO) VALUES (:EMPRESA, :DOCUMENTO, "
                                     ":FORNECEDOR, :NUMERO, :SERIE, :SEQ, :ITEM, :DATA, :HORA, :VALOR, :JURO, :DESCONTO, "
                                     ":CONTA, :FORMA_PAGAMENTO, :CHEQUE_EMITIDO, :MOTIVO_VALOR_MAIOR, :PROGRAMACAO)"));
    VincularChaveTituloPagar(ins, chave);
    ins.setInt("ITEM", item.item);
    ins.setDate("DATA", item.data);
    // The column gets hours and minutes: "14:35:20" is stored as "14:35".
    ins.setString("HORA", item.hora.left(5));
    ins.setDouble("VALOR", item.valor);
    ins.setDouble("JURO", item.juro);
    ins.setDouble("DESCONTO", item.desconto);
    // Zero stands for none in these optional fields, so the parameter is left unset rather than
    // written as code 0.
    if (item.conta > 0)
        ins.setInt("CONTA", item.conta);
    if (item.formaPagamento > 0)
        ins.setInt("FORMA_PAGAMENTO", item.formaPagamento);
    if (item.chequeEmitido > 0)
        ins.setInt("CHEQUE_EMITIDO", item.chequeEmitido);
    if (!item.motivoValorMaior.isEmpty())
        ins.setString("MOTIVO_VALOR_MAIOR", item.motivoValorMaior.left(50));
    if (item.programacao > 0)
        ins.setInt("PROGRAMACAO", item.programacao);
    ins.execute();
    // The received cheque has no column in IT_PAGAR. This link row carries the same key and item
    // number, which is how LerItensPagar finds it again and removerItem deletes it.
    if (item.chequeRecebido > 0) {
        db::Query link(tr, QStringLiteral("INSERT INTO IT_PAGAR_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, FORNECEDOR, "
                                          "NUMERO, SERIE, SEQ, ITEM, CHEQUE_RECEBIDO, VALOR, JUROS, DESCONTO) VALUES "
                                          "(:EMPRESA, :DOCUMENTO, :FORNECEDOR, :NUMERO, :SERIE, :SEQ, :ITEM, "
                                          ":CHEQUE_RECEBIDO, :VALOR, :JUROS, :DESCONTO)"));
        VincularChaveTituloPagar(link, chave);
        link.setInt("ITEM", item.item);
        link.setInt("CHEQUE_RECEBIDO", item.chequeRecebido);
        link.setDouble("VALOR", item.valor);
        link.setDouble("JUROS", item.juro);
        link.setDouble("DESCONTO", item.desconto);
        link.execute();
    }
    // Starts as a copy of the locked row, and the untouched original stays in antes, because
    // gravarSomas needs both: the new sums to write and the old balance and date for its check.
    TituloPagar depois = antes;
    AplicarItemPagar(depois, item);
    gravarSomas(tr, antes, depois);
    // With lancarItem false the payment and the sums are written but nothing is posted to the
    // current account; the posting is then up to the caller.
    if (lancarItem)
        lancar(tr, LancamentoDoItemPagar(item, TipoBaixaFormaPagar(tr, item.formaPagamento), false), textos);
    // Goes back with the item number it was given and the rounded amounts, which the caller's own
    // copy does not have.
    return item;
}

// `datarPeloUltimo`: the title takes the date of the last payment it still
// has (the settlement screen's reversal); otherwise it keeps its date.
std::optional<ItemPagar> removerItem(db::Transaction& tr, const ChaveTituloPagar& chave, int numeroItem,
                                     const TextosLancamentoPagar* estorno, const TituloPagar* lido,
                                     bool datarPeloUltimo = false)
{
    // A missing title is answered with an empty result. Without this test travarTitulo would
    // throw, and the caller could not tell a vanished title from a changed one.
    if (!LerTituloPagar(tr, chave))
        return std::nullopt;
    const TituloPagar antes = travarTitulo(tr, chave, lido);
    // Read under the lock and before the delete, so the list still holds the payment being
    // removed. That is why one is subtracted below: with three payments on the title, two remain.
    const QList<ItemPagar> itens = LerItensPagar(tr, chave);
    std::optional<ItemPagar> item;
    for (const ItemPagar& i : itens)
        if (i.item == numeroItem)
            item = i;
    if (!item)
        return std::nullopt;
    // For a payment without a received cheque the second delete finds no row, which is fine, so
    // the count is not checked.
    for (const char* tabela : {"IT_PAGAR", "IT_PAGAR_CHEQUE_RECEBIDO"}) {
        db::Query del(tr, QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)) + CondicaoTitulo
                              + QStringLiteral(" AND ITEM = :ITEM"));
        VincularChaveTituloPagar(del, chave);
        del.setInt("ITEM", numeroItem);
        del.execute();
    }
    TituloPagar depois = antes;
    RetirarItemPagar(depois, *item, static_cast<int>(itens.size()) - 1);
    // Each remaining payment overwrites the date, so the one with the highest item number wins,
    // not the one with the latest date. With items 1, 2 and 3, removing 3 leaves the date of 2,
    // and removing 1 leaves the date of 3. If none remains, the date stays as RetirarItemPagar
    // left it.
    if (datarPeloUltimo)
        for (const ItemPagar& i : itens)
            if (i.item != numeroItem)
                depois.dataPagamento = i.data;
    gravarSomas(tr, antes, depois);
    // The reversal is built from the payment as it was stored, not from values on a screen. A null
    // estorno removes the payment without posting anything.
    if (estorno)
        lancar(tr, LancamentoDoItemPagar(*item, TipoBaixaFormaPagar(tr, item->formaPagamento), true), *estorno);
    return item;
}

// Goes through LerItensPagar so that the item comes complete, including the received cheque that
// the link table holds.
std::optional<ItemPagar> itemGravado(db::Transaction& tr, const ChaveTituloPagar& chave, int numero)
{
    for (const ItemPagar& i : LerItensPagar(tr, chave))
        if (i.item == numero)
            return i;
    return std::nullopt;
}

// Compares the amounts, the date, the account and the payment form. The time, the reason for a
// higher amount, the cheques and the schedule number are left out, so a difference there does not
// count as a change by another station.
bool mesmoItem(const ItemPagar& a, const ItemPagar& b)
{
    return os::roundMoney(a.valor) == os::roundMoney(b.valor) && os::roundMoney(a.juro) == os::roundMoney(b.juro)
           && os::roundMoney(a.desconto) == os::roundMoney(b.desconto) && a.data == b.data && a.conta == b.conta
           && a.formaPagamento == b.formaPagamento;
}

// Joins the payment with the settlement type of its form, since DecidirItemPagar has to compare
// the state before and after the change on both.
LadoItemPagar lado(db::Transaction& tr, const ItemPagar& i)
{
    LadoItemPagar l;
    l.item = i;
    l.tipoBaixa = TipoBaixaFormaPagar(tr, i.formaPagamento);
    return l;
}

ItemPagar alterarItem(db::Transaction& tr, const ChaveTituloPagar& chave, ItemPagar item,
                      const TextosLancamentoPagar& pagamento, const TextosLancamentoPagar& estorno,
                      const TituloPagar* lido, const ItemPagar* itemLido)
{
    const TituloPagar antes = travarTitulo(tr, chave, lido);
    const std::optional<ItemPagar> gravado = itemGravado(tr, chave, item.item);
    // Two checks against other stations: travarTitulo compared the title, and this compares the
    // payment itself. An edit that left the title's balance and date alone would pass the first
    // one.
    if (!gravado || (itemLido && !mesmoItem(*itemLido, *gravado)))
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    // A text here means that the payment may not be changed in this way because of a cheque, and
    // the text is the message for the user.
    const QString recusa = RecusaChequeItemPagar(chave, *gravado, true, QString());
    if (!recusa.isEmpty())
        throw ErroPagar(recusa);
    item.valor = os::roundMoney(item.valor);
    item.juro = os::roundMoney(item.juro);
    item.desconto = os::roundMoney(item.desconto);
    // The UPDATE below writes neither the time nor the cheques. They are set here so that the
    // returned item agrees with the stored row, whatever the caller passed in.
    item.hora = gravado->hora;
    item.chequeEmitido = 0;
    item.chequeRecebido = 0;
    // The date of a payment is fixed once it is stored. To move it, the payment must be reversed
    // and entered again.
    if (item.data != gravado->data)
        throw ErroPagar(QStringLiteral("O Sistema detectou que a Data do Pagamento do Título foi Alterada.\r"
                                       "Para Alterar a Data é Necessário Efetuar o Estorno da Baixa e Lançar "
                                       "Novamente."));
    // The decision has two independent answers: whether the old posting is reversed and whether a
    // new one is made. Both sides must be read before the UPDATE, while gravado still describes
    // the stored payment.
    const DecisaoItemPagar decisao = DecidirItemPagar(lado(tr, *gravado), lado(tr, item));
    if (decisao.estorna) {
        // Uses the old amounts and account, so that the reversal cancels what had been posted and
        // not what is about to be.
        LancamentoItemPagar l = LancamentoDoItemPagar(*gravado, FormaBaixaFinanceiro, true);
        lancar(tr, l, estorno);
    }
    db::Query up(tr, QStringLiteral("UPDATE IT_PAGAR SET DATA = :DATA, VALOR = :VALOR, JURO = :JURO, DESCONTO = "
                                    ":DESCONTO, CONTA = :CONTA, FORMA_PAGAMENTO = :FORMA_PAGAMENTO, "
                                    "MOTIVO_VALOR_MAIOR = :MOTIVO_VALOR_MAIOR")
                         + CondicaoTitulo + QStringLiteral(" AND ITEM = :ITEM"));
    VincularChaveTituloPagar(up, chave);
    up.setInt("ITEM", item.item);
    up.setDate("DATA", item.data);
    up.setDouble("VALOR", item.valor);
    up.setDouble("JURO", item.juro);
    up.setDouble("DESCONTO", item.desconto);
    up.setOptionalInt("CONTA", item.conta);
    up.setOptionalInt("FORMA_PAGAMENTO", item.formaPagamento);
    // The reason is set to null explicitly, so that one recorded earlier does not survive a change
    // that no longer has it.
    if (item.motivoValorMaior.isEmpty())
        up.setNull("MOTIVO_VALOR_MAIOR");
    else
        up.setString("MOTIVO_VALOR_MAIOR", item.motivoValorMaior.left(50));
    if (up.execute() != 1)
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    TituloPagar depois = antes;
    // Needs the old and the new payment together, because the title's sums already include the old
    // one.
    AlterarItemPagar(depois, *gravado, item);
    gravarSomas(tr, antes, depois);
    if (decisao.lanca)
        lancar(tr, LancamentoDoItemPagar(item, FormaBaixaFinanceiro, false), pagamento);
    return item;
}

} // namespace

// An item number of zero or less means a new payment; otherwise the stored one with that number is
// changed. itemLido is what the screen had read of the payment and plays no part for a new one.
ItemPagar GravarItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const ItemPagar& item,
                          const TextosLancamentoPagar& pagamento, const TextosLancamentoPagar& estorno,
                          const TituloPagar* lido, const ItemPagar* itemLido)
{
    tr.ensureActive();
    if (item.item <= 0) {
        // A new payment that carries a cheque is not accepted on this path. Callers that settle
        // with cheques use AdicionarItemPagar directly, which does not make this test.
        if (item.chequeEmitido > 0 || item.chequeRecebido > 0)
            throw ErroPagar(RecusaChequeItemPagar(chave, item, true, QString()));
        return AdicionarItemPagar(tr, chave, item, pagamento, lido);
    }
    ItemPagar r;
    // The work may be repeated, so the lambda must leave nothing behind from an earlier try.
    // alterarItem gets its own copy of item, and r is replaced as a whole.
    repeticao::repetirNaTransacao(tr, QStringLiteral("ITEM_PAGAR"), registroTitulo(chave), [&] {
        r = alterarItem(tr, chave, item, pagamento, estorno, lido, itemLido);
    });
    return r;
}

ItemPagar EstornarItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, int numero,
                            const TextosLancamentoPagar& estorno, const TituloPagar* lido)
{
    tr.ensureActive();
    std::optional<ItemPagar> r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("ITEM_PAGAR"), registroTitulo(chave), [&] {
        // The lock comes before the payment is read, so the cheque test below judges a row that
        // cannot change before it is removed. removerItem locks and compares again, which still
        // agrees because nothing has been written in between.
        travarTitulo(tr, chave, lido);
        const std::optional<ItemPagar> gravado = itemGravado(tr, chave, numero);
        if (!gravado)
            throw ErroPagar(MensagemTituloPagarAlterado(chave));
        const QString recusa = RecusaChequeItemPagar(chave, *gravado, false, QString());
        if (!recusa.isEmpty())
            throw ErroPagar(recusa);
        // The last argument makes the title fall back to the date of the last payment it still
        // has.
        r = removerItem(tr, chave, numero, &estorno, lido, true);
    });
    if (!r)
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    return *r;
}

// Inside this function lancar is the flag and hides the helper of the same name. It decides
// whether adicionarItem also posts to the current account.
ItemPagar AdicionarItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, ItemPagar item,
                             const TextosLancamentoPagar& textos, const TituloPagar* lido, bool lancar)
{
    tr.ensureActive();
    ItemPagar r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("ITEM_PAGAR"), registroTitulo(chave),
                                  [&] { r = adicionarItem(tr, chave, item, textos, lido, lancar); });
    return r;
}

// Lets a caller hold the title before doing other work that depends on it. The lock lasts until
// the caller's transaction ends, and a null lido locks without comparing.
TituloPagar TravarTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const TituloPagar* lido)
{
    tr.ensureActive();
    return travarTitulo(tr, chave, lido);
}

// The balance is tested in the statement itself, so calling this for a partly paid title does
// nothing and the mark stays. Call it after the new sums are written, because it looks at the
// stored balance.
void DesmarcarTituloPagoPagar(db::Transaction& tr, const ChaveTituloPagar& chave)
{
    db::Query marca(tr, QStringLiteral("UPDATE PAGAR SET SELECIONA_REGISTRO = NULL") + CondicaoTitulo
                            + QStringLiteral(" AND SALDO <= 0"));
    VincularChaveTituloPagar(marca, chave);
    marca.execute();
}

// Unlike EstornarItemPagar, this does not refuse a payment tied to a cheque, and it returns an
// empty result instead of throwing when the title or the payment is missing. Callers have to deal
// with both cases themselves.
std::optional<ItemPagar> RemoverItemPagar(db::Transaction& tr, const ChaveTituloPagar& chave, int numeroItem,
                                          const TextosLancamentoPagar* estorno, const TituloPagar* lido,
                                          bool datarPeloUltimo)
{
    tr.ensureActive();
    std::optional<ItemPagar> r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("ITEM_PAGAR"), registroTitulo(chave),
                                  [&] { r = removerItem(tr, chave, numeroItem, estorno, lido, datarPeloUltimo); });
    return r;
}

// For a title with reference "NF 120", instalment 2 and supplier 15, the history reads "Pagamento
// NF 120 Parc. 2", or "Estorno NF 120 Parc. 2" for a reversal, and the reference is the supplier's
// name followed by "( 15 )".
TextosLancamentoPagar TextosItemPagar(db::Transaction& tr, const TituloPagar& titulo, bool estorno)
{
    TextosLancamentoPagar t;
    t.historico = (estorno ? QStringLiteral("Estorno %1 Parc. %2") : QStringLiteral("Pagamento %1 Parc. %2"))
                      .arg(titulo.referencia)
                      .arg(titulo.chave.seq);
    t.referencia = QStringLiteral("%1 ( %2 )").arg(NomeFornecedorPagar(tr, titulo.chave.fornecedor)).arg(titulo.chave.fornecedor);
    return t;
}

QList<ItemBaixaDinheiroPagar> BaixarDinheiroPagar(db::Transaction& tr, const QList<TituloPagar>& lidos,
                                                  const ValoresBaixaPagar& valores)
{
    tr.ensureActive();
    QList<ItemBaixaDinheiroPagar> r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("DINHEIRO_PAGAR"), QStringLiteral("Títulos a Pagar"), [&] {
        // A repeated try starts with an empty result; otherwise the payments of the failed one
        // would be returned as well.
        r.clear();
        // Every title locked and compared before anything is written.
        QList<TituloPagar> travados;
        for (const TituloPagar& lido : lidos)
            travados << travarTitulo(tr, lido.chave, &lido);
        // Built in the same order as travados, so the index that DistribuirBaixaPagar returns with
        // each part points to the right title.
        QList<double> saldos;
        for (const TituloPagar& t : travados)
            saldos << t.saldo;
        // Without a valid date the payment gets the station's current one. It is taken once, so
        // the payments of the run share it even if midnight passes.
        const QDate data = valores.data.isValid() ? valores.data : AgoraEstacao().date();
        for (const ParteBaixaPagar& p : DistribuirBaixaPagar(saldos, valores.valor, valores.desconto,
                                                             valores.excedente)) {
            const TituloPagar& t = travados[p.indice];
            ItemPagar i;
            i.data = data;
            i.hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
            i.valor = p.valor;
            i.juro = p.juro;
            i.desconto = p.desconto;
            i.conta = valores.conta;
            i.formaPagamento = valores.formaPagamento;
            // The title as locked at the start serves as the comparison, so a title can take just
            // one part per run. A second one would find the balance already lowered by the first
            // and be refused as changed.
            i = adicionarItem(tr, t.chave, i, TextosItemPagar(tr, t, false), &t);
            // Runs after adicionarItem has stored the new balance. A title paid in full loses its
            // mark, and one paid in part keeps it.
            db::Query marca(tr, QStringLiteral("UPDATE PAGAR SET SELECIONA_REGISTRO = NULL") + CondicaoTitulo
                                    + QStringLiteral(" AND SALDO <= 0"));
            VincularChaveTituloPagar(marca, t.chave);
            marca.execute();
            r << ItemBaixaDinheiroPagar{t.chave, i};
        }
    });
    return r;
}

// Marking and unmarking both require an open title whose balance is still the one the screen
// showed, so a selection cannot be built on an outdated amount.
void MarcarTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave, double saldoLido, bool marcar)
{
    tr.ensureActive();
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET SELECIONA_REGISTRO = :MARCA") + CondicaoTitulo
                        + QStringLiteral(" AND SALDO > 0 AND SALDO = :SALDO_LIDO"));
    VincularChaveTituloPagar(u, chave);
    if (marcar)
        u.setString("MARCA", QStringLiteral("2"));
    else
        u.setNull("MARCA");
    u.setDouble("SALDO_LIDO", os::roundMoney(saldoLido));
    // A balance of zero or less is refused before the UPDATE is tried, because the right-hand side
    // of the test runs only when the left one is false.
    if (os::roundMoney(saldoLido) <= 0 || u.execute() != 1)
        throw ErroPagar(QStringLiteral("Titulo Alterado por outro Usuário. Verifique..."));
}

void LimparMarcasPagar(db::Transaction& tr, const QList<ChaveTituloPagar>& chaves)
{
    tr.ensureActive();
    // One query serves the whole list and gets a new key on each pass. A title that is gone or
    // already unmarked matches no row, and that is not an error here.
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET SELECIONA_REGISTRO = NULL") + CondicaoTitulo
                        + QStringLiteral(" AND SELECIONA_REGISTRO IS NOT NULL"));
    for (const ChaveTituloPagar& c : chaves) {
        VincularChaveTituloPagar(u, c);
        u.execute();
    }
}

TituloPagar AlterarTituloPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const AlteracaoTituloPagar& a,
                               const TituloPagar* lido)
{
    tr.ensureActive();
    TituloPagar r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("ALTERACAO_PAGAR"), registroTitulo(chave), [&] {
        const TituloPagar antes = travarTitulo(tr, chave, lido);
        // The rule that applies the change is told how many payments the title has. They are
        // counted under the lock, so none can be added between the count and the update.
        const int itens = static_cast<int>(LerItensPagar(tr, chave).size());
        r = AplicarAlteracaoTituloPagar(antes, a, itens);
        // Writes the new balance under the same check as a payment does, so a payment made by
        // another station is not overwritten by an edit of the title.
        atualizarTituloGuardado(
            tr,
            QStringLiteral("EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, SALDO = :NOVO_SALDO, "
                           "SALDO_LIQUIDO = :SALDO_LIQUIDO, CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = "
                           ":PLANO_CONTAS, REFERENCIA = :REFERENCIA, OBSERVACAO = :OBSERVACAO, "
                           "DATA_CONFIRMACAO_RECTO_FATURA = :DATA_FATURA, FORMA_PAGAMENTO_NEGOCIADA = :FORMA"),
            chave, antes, [&](db::Query& u) {
                u.setDate("EMISSAO", r.emissao);
                u.setDate("VENCIMENTO", r.vencimento);
                u.setDouble("VALOR", r.valor);
                u.setDouble("NOVO_SALDO", r.saldo);
                u.setDouble("SALDO_LIQUIDO", r.saldoLiquido);
                u.setOptionalInt("CENTRO_CUSTO", r.centroCusto);
                u.setString("PLANO_CONTAS", r.planoContas);
                u.setString("REFERENCIA", r.referencia);
                u.setString("OBSERVACAO", r.observacao);
                // The invoice date and the negotiated payment form come straight from the request,
                // while the other values come from the computed title. The form is not among the
                // columns tituloDe reads.
                u.setDate("DATA_FATURA", a.dataRecebimentoFatura);
                u.setOptionalInt("FORMA", a.formaPagamentoNegociada);
            });
    });
    return r;
}

// Takes no lock and makes no comparison, so the last note written wins, and it is stored in
// capitals. False means that no title has this key.
bool GravarObservacaoPagar(db::Transaction& tr, const ChaveTituloPagar& chave, const QString& observacao)
{
    tr.ensureActive();
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET OBSERVACAO = :OBSERVACAO") + CondicaoTitulo);
    VincularChaveTituloPagar(u, chave);
    u.setString("OBSERVACAO", observacao.toUpper());
    return u.execute() == 1;
}

void GravarNovoTituloPagar(db::Transaction& tr, const NovoTituloPagar& novo)
{
    tr.ensureActive();
    // The title goes in first because the payment has to lock an existing row. Both belong to the
    // caller's transaction, so if the payment fails, rolling back removes the title as well.
    InserirTituloPagar(tr, novo.titulo);
    if (novo.pagamento)
        AdicionarItemPagar(tr, novo.titulo.chave, *novo.pagamento, novo.textos);
}
