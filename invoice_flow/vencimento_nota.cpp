/*
 * Keeps the instalments of one invoice, either in the invoice's own instalment table or directly
 * in receivables, and posts the cash ones to a current account. A VencimentoNota holds one
 * transaction from construction to destruction, and its reads, row locks and writes go through it.
 * Rows travel as maps: Parcelas or NovaParcela builds one, the caller edits it, and GravarParcela
 * or ExcluirParcela checks it against the database, writes it and commits. Each row from Parcelas
 * carries a copy of the values shown, so that a change made meanwhile by another station is
 * noticed. The free functions post or check payments inside a transaction the caller supplies, and
 * leave commit and rollback to that caller.
 */
#include "invoice_flow/vencimento_nota.h"
#include "treasury/forma_dinheiro.h"

#include "invoice_flow/alteracao_nota.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "receivables/baixa_receber.h"
#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "services/funcoes_negocio.h"
#include "services/retencao_cheque.h"
#include "services/sistema.h"

#include <QTime>

namespace {

// Day text in the form handed to LancarContaCorrente. A null or invalid value gives an empty
// string, because Qt formats an invalid date as empty.
QString dataLancamento(const QVariant& v)
{
    return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

double valorParcela(const ParcelaNota& p, const char* coluna)
{
    return p.value(QLatin1String(coluna)).toDouble();
}

QString dinheiroVencimento(double v)
{
    // PerguntaFechamento both prints and compares amounts through this text, so two values that
    // read the same to the user count as equal.
    return os::formatNumber(v, 2, false);
}

// Text such as "Estorno NF 123 Parc. 2" for document NF, number 123, instalment 2. Both reversal
// paths, the single cash receipt and the bulk one, use it, so their account entries read alike.
QString historicoEstornoParcela(const ChaveParcelas& chave, int seq)
{
    return QStringLiteral("Estorno ") + chave.documento + QStringLiteral(" ") + QString::number(chave.numero) +
           QStringLiteral(" Parc. ") + QString::number(seq);
}

} // namespace

// Opens the transaction, settles which tables hold the instalments and reads the invoice. The
// isolation is no-wait, so a row locked by another station raises an error at once instead of
// blocking the form; GravarParcela relies on that.
VencimentoNota::VencimentoNota(const db::Database& banco, DocumentoVencimento documento)
    : banco_(banco), doc_(std::move(documento)), tr_(banco_, db::readCommittedNoWait())
{
    tr_.start();
    // Both conditions are needed for the invoice's own table: an invoice that is no longer pending
    // goes to receivables even with the parameter on. ExcluirParcela also branches on this choice
    // when it undoes payments.
    modo_ = doc_.notaPendente && ParametroAtivo(QStringLiteral("GERAR_FINANCEIRO_AUTORIZA_NOTA"))
                ? TabelaParcelas::ParcelasNota
                : TabelaParcelas::Receber;
    lerNota();
}

VencimentoNota::~VencimentoNota()
{
    // GravarParcela and ExcluirParcela commit or roll back their own writes with the retaining
    // variants, which leave the transaction open, so it is closed here.
    if (tr_.isActive())
        tr_.commit();
}

// Loads the status, totals and commission data that later calculations use. Called on construction
// and again at the start of every save that passes the field checks, because another station may
// have changed the invoice in between.
void VencimentoNota::lerNota()
{
    db::Query q(tr_, QStringLiteral(
                         "SELECT N.STATUS, N.TIPO_COMISSAO, N.TOTAL_PRODUTO, N.TOTAL, N.VALOR_DESCONTO, N.COMISSAO, "
                         "N.IDENTIFICACAO_XML, NAT.GERA_COMISSAO FROM NOTA N LEFT JOIN NATUREZA_OPERACAO NAT ON "
                         "(NAT.EMPRESA = N.EMPRESA AND NAT.CADASTRO = N.NATUREZA_OPERACAO) "
                         "WHERE N.EMPRESA = :EMPRESA AND N.SERIE = :SERIE AND N.NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), doc_.chave.empresa);
    q.setInt(QStringLiteral("SERIE"), doc_.chave.serie);
    q.setInt(QStringLiteral("NUMERO"), doc_.chave.numero);
    q.open();
    // With no such invoice the members keep the values they had before the call.
    if (q.isEmpty())
        return;
    status_ = q.field(QStringLiteral("STATUS")).asString();
    tipoComissao_ = q.field(QStringLiteral("TIPO_COMISSAO")).asString();
    totalProduto_ = q.field(QStringLiteral("TOTAL_PRODUTO")).asDouble();
    total_ = q.field(QStringLiteral("TOTAL")).asDouble();
    desconto_ = q.field(QStringLiteral("VALOR_DESCONTO")).asDouble();
    chaveAcesso_ = q.field(QStringLiteral("IDENTIFICACAO_XML")).asString();
    // The flag counts as on only for "2". The LEFT JOIN keeps an invoice whose operation nature is
    // not registered, and such an invoice earns no commission.
    geraComissao_ = q.field(QStringLiteral("GERA_COMISSAO")).asString() == QLatin1String("2");
    // Null is kept apart from zero: a stored 0 is a real percentage, while null makes
    // percentualComissaoAtual fall back on the one handed over in the document data.
    comissaoNota_ = q.field(QStringLiteral("COMISSAO")).isNull()
                        ? std::nullopt
                        : std::optional<double>(q.field(QStringLiteral("COMISSAO")).asDouble());
}

double VencimentoNota::percentualComissaoAtual()
{
    // The invoice's percentage as stored now (a commission refresh by another
    // station counts); an invoice that stores none keeps the opener's.
    if (!comissaoNota_)
        return doc_.percentualComissao;
    const QList<ItemComissaoAlteracaoNota> itens =
        LerItensComissaoAlteracao(tr_, doc_.chave.empresa, doc_.chave.serie, doc_.chave.numero);
    // With UTILIZA_COMISSAO_PRODUTO the items can take part in the percentage, so they are read in
    // this same transaction just before the calculation.
    return PercentualComissaoAlteracao(ParametroAtivo(QStringLiteral("UTILIZA_COMISSAO_PRODUTO")), *comissaoNota_,
                                       totalProduto_, itens);
}

// Binds the five fields that identify the invoice's instalments. Statements about a single
// instalment must also bind SEQ themselves.
void VencimentoNota::definirChave(db::Query& q) const
{
    q.setInt(QStringLiteral("EMPRESA"), doc_.chave.empresa);
    q.setString(QStringLiteral("DOCUMENTO"), doc_.chave.documento);
    q.setInt(QStringLiteral("CLIENTE"), doc_.chave.cliente);
    q.setInt(QStringLiteral("NUMERO"), doc_.chave.numero);
    q.setInt(QStringLiteral("SERIE"), doc_.chave.serie);
}

// Reads the instalments into maps keyed by column name. The three descriptions are appended for
// display: GravarParcela binds only the names in ColunasParcela when it writes.
QList<ParcelaNota> VencimentoNota::Parcelas()
{
    db::Query q(tr_, comandos().selecionar);
    definirChave(q);
    q.open();
    QStringList colunas = ColunasParcela();
    colunas << QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA") << QStringLiteral("DESCRICAO_SITUACAO_TITULO")
            << QStringLiteral("DESCRICAO_CONTA");
    QList<ParcelaNota> r;
    for (; !q.eof(); q.next()) {
        ParcelaNota p;
        for (const QString& c : colunas)
            p.insert(c, q.field(c).value());
        // Taken while the row is still exactly as read. A later copy would already hold the user's
        // edits and hide a change made by someone else.
        guardarMostrado(p);
        r << p;
    }
    return r;
}

namespace {
// What another station may change under the form: the value, the settlement
// and the commission. The form never writes the settlement of a title that is
// not its own cash instalment.
const char* const ColunasConferidas[] = {"VALOR",         "VALOR_RECEBIDO",        "SALDO",
                                         "JUROS_RECEBIDO", "DESCONTO_CONCEDIDO",   "DATA_RECEBIMENTO",
                                         "COMISSAO_REAL",  "VALOR_COMISSAO_FATURA", "STATUS_COMISSAO_FATURA"};
// The settlement part of the columns above. On a save GravarParcela overwrites these in the edited
// row with the locked row's values, so the form cannot write back an old receipt.
const char* const ColunasBaixa[] = {"VALOR_RECEBIDO", "JUROS_RECEBIDO", "DESCONTO_CONCEDIDO", "DATA_RECEBIMENTO"};
const QString PrefixoMostrado = QStringLiteral("MOSTRADO_");

// Turns a value into text that can be compared whatever its type. Numbers get three decimals, so
// integer 100 and 100.0004 both become "100.000". Null becomes empty text and therefore differs
// from zero, which becomes "0.000".
QString textoConferido(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::LongLong)
        return QString::number(os::roundHalfAway(v.toDouble(), 3), 'f', 3);
    // A plain date is widened to midnight first, so it matches a timestamp of the same day at
    // 00:00.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime().toString(Qt::ISODate);
    return v.toString().trimmed();
}
} // namespace

// Stores the checked columns a second time in the same map under a prefix. The copy thus travels
// with the row through the caller and comes back to alteradaDesdeMostrada.
void VencimentoNota::guardarMostrado(ParcelaNota& p)
{
    for (const char* c : ColunasConferidas)
        p.insert(PrefixoMostrado + QLatin1String(c), p.value(QLatin1String(c)));
}

double VencimentoNota::SomaParcelas()
{
    db::Query q(tr_, comandos().somarParcelas);
    definirChave(q);
    q.open();
    return q.field(QStringLiteral("TOTAL")).asDouble();
}

// What is still to be split into instalments, or nothing when the sum reaches or exceeds the
// invoice total. A total of 1000.00 with 700.50 entered gives 299.50.
std::optional<double> VencimentoNota::ValorRestante()
{
    const double soma = SomaParcelas();
    if (doc_.valorTotal > soma)
        return os::roundHalfAway(doc_.valorTotal - soma, 2);
    return std::nullopt;
}

// Prepares a row with its defaults and stores nothing; it exists only once GravarParcela is called
// with nova set. No copy of shown values is added, as there is no stored row to compare with yet.
ParcelaNota VencimentoNota::NovaParcela()
{
    db::Query q(tr_, comandos().somarParcelas);
    definirChave(q);
    q.open();
    ParcelaNota p;
    p[QStringLiteral("EMPRESA")] = doc_.chave.empresa;
    p[QStringLiteral("DOCUMENTO")] = doc_.chave.documento;
    p[QStringLiteral("CLIENTE")] = doc_.chave.cliente;
    p[QStringLiteral("NUMERO")] = doc_.chave.numero;
    p[QStringLiteral("SERIE")] = doc_.chave.serie;
    // The next number after the one the sum query returns: 3 gives 4. Nothing is reserved, since
    // the row is inserted only later.
    p[QStringLiteral("SEQ")] = q.field(QStringLiteral("SEQ")).asInt() + 1;
    p[QStringLiteral("EMISSAO")] = QDateTime(doc_.emissao, QTime(0, 0));
    p[QStringLiteral("HORA")] = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    p[QStringLiteral("IMPRESSAO_DUPLICATA")] = QStringLiteral("1");
    db::Query i(tr_, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :E AND "
                                    "CADASTRO = :C"));
    i.setInt(QStringLiteral("E"), doc_.chave.empresa);
    i.setInt(QStringLiteral("C"), doc_.instrucaoCobranca);
    i.open();
    // An instruction code that is not registered leaves both fields out of the row, rather than
    // storing a code without a description.
    if (!i.isEmpty()) {
        p[QStringLiteral("INSTRUCAO_COBRANCA")] = i.field(QStringLiteral("CADASTRO")).asInt();
        p[QStringLiteral("DESCRICAO_INSTRUCAO_COBRANCA")] = i.field(QStringLiteral("DESCRICAO")).asString();
    }
    if (doc_.situacaoTitulo > 0)
        p[QStringLiteral("SITUACAO_TITULO")] = doc_.situacaoTitulo;
    p[QStringLiteral("TAXA_JUROS_MENSAL")] =
        os::roundHalfAway(ParsisEmpresaAtual().duplo(parsis::Coluna::JURO_ATRAZO_MENSAL), 2);
    return p;
}

// Shows the message itself and returns true when the invoice was returned, so a caller has only to
// stop. The check uses the access key that lerNota read.
bool VencimentoNota::VerificarNotaDevolvida()
{
    if (!NotaDevolvida(tr_, doc_.chave.empresa, chaveAcesso_))
        return false;
    MensagemAtencao(QStringLiteral("A Nota Fiscal já foi devolvida.\rImpossível lançar os vencimentos na Nota "
                                   "Fiscal."));
    return true;
}

// With issue on 10 March and 30 days the due date is 9 April; when the invoicing day counts as the
// first day it is 8 April.
QDate VencimentoNota::VencimentoPorDias(const QDate& emissao, int dias, bool diaFaturamento)
{
    return emissao.addDays(diaFaturamento ? dias - 1 : dias);
}

// Gives nothing for a missing due date or one before the issue date. A due date on the issue day
// gives 0, and GravarParcela treats DIAS 0 as a cash instalment. Without a valid issue date the
// answer is also 0.
std::optional<int> VencimentoNota::DiasPorVencimento(const QDate& emissao, const QDate& vencimento)
{
    if (!vencimento.isValid() || (emissao.isValid() && vencimento < emissao))
        return std::nullopt;
    return emissao.isValid() ? static_cast<int>(emissao.daysTo(vencimento)) : 0;
}

// Common exit for refusals. It returns false in every case so that callers can return its result
// directly, and limpar, which may be null, receives limparDepois for the caller to act on.
bool VencimentoNota::recusar(const QString& mensagem, bool* limpar, bool limparDepois)
{
    // The invoice and the row locked for the check are let go before the
    // user reads why: another station never waits for the answer.
    tr_.rollbackRetaining();
    MensagemAtencao(mensagem);
    if (limpar)
        *limpar = limparDepois;
    return false;
}

// Returns the reason why the invoice may not be changed, or empty text when it may. The invoice
// row is read with a lock in tr_, so its status cannot change between this check and the write
// that follows in the same transaction.
QString VencimentoNota::recusaNotaAutorizada(bool alteraAutorizada)
{
    QString status;
    try {
        repeticao::repetirNaTransacao(tr_, QStringLiteral("PARCELA_NOTA_CABECALHO"),
                                      QStringLiteral("Nota Fiscal %1").arg(doc_.chave.numero), [&] {
                                          const auto q = repeticao::abrirComTrava(
                                              tr_,
                                              QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND "
                                                             "SERIE = :S AND NUMERO = :N"),
                                              [this](db::Query& n) {
                                                  n.setInt(QStringLiteral("E"), doc_.chave.empresa);
                                                  n.setInt(QStringLiteral("S"), doc_.chave.serie);
                                                  n.setInt(QStringLiteral("N"), doc_.chave.numero);
                                              },
                                              QStringLiteral("Nota Fiscal %1").arg(doc_.chave.numero));
                                          // Assigned inside the block so that the reading of its
                                          // last run counts. A missing invoice leaves the status
                                          // empty, which does not block the change.
                                          status = q->isEmpty() ? QString() : q->field(0).asString().trimmed();
                                      });
    } catch (const ErroRegistroEmUso& e) {
        // An invoice held by another station is reported as an ordinary refusal text, not as an
        // exception to the form.
        return e.mensagem();
    }
    // The permission to alter an authorised invoice skips only the status test; the lock above has
    // been taken either way.
    if (status != QLatin1String("NFE Autorizada") || alteraAutorizada)
        return {};
    return QStringLiteral("Nota Fiscal ") + status + QStringLiteral(". Impossível alterar a referida Nota Fiscal.");
}

// Entry for instalments typed by the user: it adds the authorised-invoice check to GravarParcela.
// The lock from the check stays in force while GravarParcela works, until that method commits or
// rolls back. RegravarParcelas calls GravarParcela directly, without this check.
bool VencimentoNota::GravarParcelaDigitada(ParcelaNota& p, bool nova, bool alteraAutorizada, bool* limpar)
{
    if (limpar)
        *limpar = false;
    if (const QString recusa = recusaNotaAutorizada(alteraAutorizada); !recusa.isEmpty())
        return recusar(recusa, limpar, false);
    return GravarParcela(p, nova, limpar);
}

bool VencimentoNota::ExcluirParcelaDigitada(const ParcelaNota& p, bool alteraAutorizada)
{
    if (const QString recusa = recusaNotaAutorizada(alteraAutorizada); !recusa.isEmpty())
        return recusar(recusa, nullptr, false);
    return ExcluirParcela(p);
}

// Empty when the client is not registered; the account reference then shows only the code in
// brackets.
QString VencimentoNota::nomeCliente()
{
    db::Query q(tr_, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), doc_.chave.empresa);
    q.setInt(QStringLiteral("C"), doc_.chave.cliente);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// Chooses the posting type by the kind of account. A receipt into an "Adiantamento Cliente"
// account is posted as "despesa", into another account as "receita"; a reversal puts "estorno " in
// front, as in "estorno despesa". An account that is not found counts as "receita".
QString TipoLancamentoParcela(db::Transaction& tr, int empresa, int conta, bool estorno)
{
    db::Query q(tr, QStringLiteral("SELECT TIPO_CONTA FROM CONTA WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), conta);
    q.open();
    const bool adiantamento = !q.isEmpty() && q.field(0).asString() == QLatin1String("Adiantamento Cliente");
    const QString tipo = adiantamento ? QStringLiteral("despesa") : QStringLiteral("receita");
    return estorno ? QStringLiteral("estorno ") + tipo : tipo;
}

// Posts one reversal for each stored payment that had reached an account. A seq of 0 covers every
// instalment of the key. It only posts: removing the payment rows and committing are left to the
// caller, and it has to run before those rows are deleted because it reads them.
void EstornarPagamentosParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave, int seq,
                                const QString& nomeCliente)
{
    QString sql = QStringLiteral("SELECT I.SEQ I_SEQ, I.CONTA I_CONTA, I.DATA I_DATA, I.VALOR I_VALOR, "
                                 "I.FORMA_PAGAMENTO I_FORMA_PAGAMENTO, FP.TIPO_BAIXA FROM ") +
                  ComandosTabelaParcelas(modo).tabelaPagamentos +
                  QStringLiteral(" I LEFT JOIN FORMA_PAGAMENTO FP ON (FP.EMPRESA = I.EMPRESA AND FP.CADASTRO = "
                                 "I.FORMA_PAGAMENTO) WHERE I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND "
                                 "I.CLIENTE = :CLIENTE AND I.NUMERO = :NUMERO AND I.SERIE = :SERIE");
    if (seq > 0)
        sql += QStringLiteral(" AND I.SEQ = :SEQ");
    db::Query pag(tr, sql + QStringLiteral(" ORDER BY I.SEQ, I.ITEM"));
    pag.setInt(QStringLiteral("EMPRESA"), chave.empresa);
    pag.setString(QStringLiteral("DOCUMENTO"), chave.documento);
    pag.setInt(QStringLiteral("CLIENTE"), chave.cliente);
    pag.setInt(QStringLiteral("NUMERO"), chave.numero);
    pag.setInt(QStringLiteral("SERIE"), chave.serie);
    if (seq > 0)
        pag.setInt(QStringLiteral("SEQ"), seq);
    pag.open();
    for (; !pag.eof(); pag.next()) {
        // Only forms settled as "Financeiro" are reversed here. A payment whose form is no longer
        // registered has a null type after the LEFT JOIN and is skipped as well.
        if (pag.field(QStringLiteral("TIPO_BAIXA")).asString() != QLatin1String("Financeiro"))
            continue;
        const int conta = pag.field(QStringLiteral("I_CONTA")).asInt();
        HistoricoContaCorrente = historicoEstornoParcela(chave, pag.field(QStringLiteral("I_SEQ")).asInt());
        ReferenciaContaCorrente = nomeCliente + QStringLiteral(" ( ") + QString::number(chave.cliente) +
                                  QStringLiteral(" )");
        // The reversal uses the payment's own account, date, value and form, not today's date or
        // the instalment's present account, so it mirrors the entry it cancels.
        LancarContaCorrente(tr, conta, HistoricoContaCorrente, ReferenciaContaCorrente,
                            TipoLancamentoParcela(tr, chave.empresa, conta, true), QString(),
                            dataLancamento(pag.field(QStringLiteral("I_DATA")).value()),
                            pag.field(QStringLiteral("I_VALOR")).asDouble(),
                            pag.field(QStringLiteral("I_FORMA_PAGAMENTO")).asInt());
    }
}

// Confirms that the number of payments is still the one the caller read earlier, and throws
// ErroReceber otherwise: 2 read and 3 stored now means that somebody has received an instalment
// meanwhile. The client is not part of the condition.
void ConferirPagamentosParcelasNota(db::Transaction& tr, const ChaveParcelas& chave, int pagamentosLidos)
{
    tr.ensureActive();
    auto definir = [&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
        q.setString(QStringLiteral("DOCUMENTO"), chave.documento);
        q.setInt(QStringLiteral("NUMERO"), chave.numero);
        q.setInt(QStringLiteral("SERIE"), chave.serie);
    };
    const QString onde = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = :NUMERO "
                                        "AND SERIE = :SERIE");
    // The lock comes before the count. Counting first would leave a gap in which another station
    // could store a payment after the count and before the lock.
    db::Query travar(tr, QStringLiteral("SELECT SEQ FROM IT_NOTA_PARCELA") + onde + QStringLiteral(" FOR UPDATE WITH LOCK"));
    definir(travar);
    Titulo alterado;
    alterado.numero = chave.numero;
    // The loop must run to the end, because Firebird locks rows as they are fetched. On the way it
    // keeps the lowest SEQ for the message, with 0 meaning none found yet.
    for (travar.open(); !travar.eof(); travar.next())
        if (alterado.seq == 0 || travar.field(0).asInt() < alterado.seq)
            alterado.seq = travar.field(0).asInt();
    db::Query pagos(tr, QStringLiteral("SELECT COUNT(*), MIN(SEQ) FROM IT_NOTA_PARCELA_PAGAMENTO") + onde);
    definir(pagos);
    pagos.open();
    if (pagos.field(0).asInt() == pagamentosLidos)
        return;
    // When payments exist, the message names the lowest paid instalment instead of the lowest of
    // all.
    if (!pagos.field(1).isNull())
        alterado.seq = pagos.field(1).asInt();
    throw ErroReceber(MensagemTituloAlterado(alterado));
}

namespace {
// Tells whether a payment form makes an entry in an account. A form that is not registered answers
// no, so nothing is posted for it.
bool formaFinanceira(db::Transaction& tr, int empresa, int forma)
{
    db::Query q(tr, QStringLiteral("SELECT TIPO_BAIXA FROM FORMA_PAGAMENTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), forma);
    q.open();
    return !q.isEmpty() && q.field(0).asString() == QLatin1String("Financeiro");
}
} // namespace

// Brings the stored receipt of a cash instalment into line with its value: an old posting is
// reversed, the new one is made, the payment row is written and p is marked as received. It must
// run inside GravarParcela's try block, which undoes all of this together on failure, and after
// the commission fields of p have been set, because it reads them.
void VencimentoNota::gravarPagamentoAVista(ParcelaNota& p)
{
    const ComandosParcelas& s = comandos();
    db::Query pag(tr_, s.selecionarPagamentos);
    definirChave(pag);
    pag.setInt(QStringLiteral("SEQ"), p.value(QStringLiteral("SEQ")).toInt());
    pag.open();
    const double valor = os::roundHalfAway(valorParcela(p, "VALOR"), 2);
    const int seq = p.value(QStringLiteral("SEQ")).toInt();
    const bool existe = !pag.isEmpty();
    // An unchanged value ends here, so saving the same instalment again does not post its receipt
    // twice. The comparison is made on cents.
    if (existe && os::roundHalfAway(pag.field(QStringLiteral("VALOR")).asDouble(), 2) == valor)
        return;

    QVariantMap pg;
    // An existing payment is copied whole, so columns not set below are written back as they were.
    // A new one starts with nulls.
    for (const QString& c : ColunasPagamentoParcela())
        pg[c] = existe ? pag.field(c).value() : QVariant();
    const QString referenciaConta = nomeCliente() + QStringLiteral(" ( ") + QString::number(doc_.chave.cliente) +
                                    QStringLiteral(" )");
    if (existe) {
        // One receipt per payment: the stored one is reversed before the new value is posted.
        const int formaAnterior = pg.value(QStringLiteral("FORMA_PAGAMENTO")).toInt();
        const int contaAnterior = pg.value(QStringLiteral("CONTA")).toInt();
        // Uses the account and form stored with the payment, since p may already carry a different
        // account.
        if (formaFinanceira(tr_, doc_.chave.empresa, formaAnterior)) {
            HistoricoContaCorrente = historicoEstornoParcela(doc_.chave, seq);
            ReferenciaContaCorrente = referenciaConta;
            LancarContaCorrente(tr_, contaAnterior, HistoricoContaCorrente, ReferenciaContaCorrente,
                                TipoLancamentoParcela(tr_, doc_.chave.empresa, contaAnterior, true), QString(),
                                dataLancamento(pg.value(QStringLiteral("DATA"))),
                                pg.value(QStringLiteral("VALOR")).toDouble(), formaAnterior);
        }
    } else {
        // Numbers the payment within its own instalment, one above the highest ITEM stored.
        db::Query m(tr_, QStringLiteral("SELECT MAX(ITEM) ITEM FROM ") + s.tabelaPagamentos +
                             QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = "
                                            ":CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ"));
        definirChave(m);
        m.setInt(QStringLiteral("SEQ"), seq);
        m.open();
        pg[QStringLiteral("EMPRESA")] = doc_.chave.empresa;
        pg[QStringLiteral("DOCUMENTO")] = doc_.chave.documento;
        pg[QStringLiteral("CLIENTE")] = doc_.chave.cliente;
        pg[QStringLiteral("NUMERO")] = doc_.chave.numero;
        pg[QStringLiteral("SERIE")] = doc_.chave.serie;
        pg[QStringLiteral("SEQ")] = seq;
        pg[QStringLiteral("ITEM")] = m.field(QStringLiteral("ITEM")).asInt() + 1;
    }
    const int forma = ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO);
    const int conta = p.value(QStringLiteral("CONTA")).toInt();
    // The receipt carries the issue date, not the day of the save, and the account posting below
    // takes its date from this field.
    pg[QStringLiteral("DATA")] = p.value(QStringLiteral("EMISSAO"));
    pg[QStringLiteral("HORA")] = QStringLiteral("00:00");
    pg[QStringLiteral("VALOR")] = valor;
    pg[QStringLiteral("JUROS_RECEBIDO")] = 0.0;
    pg[QStringLiteral("DESCONTO_CONCEDIDO")] = 0.0;
    pg[QStringLiteral("CONTA")] = conta;
    pg[QStringLiteral("FORMA_PAGAMENTO")] = forma;
    const QString tipoComissao = p.value(QStringLiteral("TIPO_COMISSAO")).toString();
    const double comissaoReal = valorParcela(p, "COMISSAO_REAL");
    // Commission due on payment is credited with the receipt, here only for instalment 1. With
    // COMISSAO_REAL 2.5 and a value of 1000.00 it is 2.5 / 100 * 1000 = 25.000.
    if (tipoComissao == QStringLiteral("Liquidação") && comissaoReal > 0 && seq == 1) {
        pg[QStringLiteral("BASE_CALCULO_COMISSAO_LIQUID")] = valor;
        pg[QStringLiteral("VALOR_COMISSAO_LIQUIDACAO")] = os::roundHalfAway(comissaoReal / 100 * valor, 3);
        pg[QStringLiteral("STATUS_COMISSAO_LIQUIDACAO")] = QStringLiteral("Creditado");
    }
    if (formaFinanceira(tr_, doc_.chave.empresa, forma)) {
        HistoricoContaCorrente = QStringLiteral("Cobrança ") + p.value(QStringLiteral("REFERENCIA")).toString() +
                                 QStringLiteral(" Parc. ") + QString::number(seq);
        ReferenciaContaCorrente = referenciaConta;
        LancarContaCorrente(tr_, conta, HistoricoContaCorrente, ReferenciaContaCorrente,
                            TipoLancamentoParcela(tr_, doc_.chave.empresa, conta, false),
                            QString(), dataLancamento(pg.value(QStringLiteral("DATA"))), valor, forma);
    }
    db::Query w(tr_, existe ? s.alterarPagamento : s.inserirPagamento);
    // Insert and update take different parameters, so each value is bound only where the statement
    // names it. The key columns of an existing payment are not altered above, which is why the
    // same value also serves for its OLD_ parameter.
    for (auto it = pg.begin(); it != pg.end(); ++it) {
        if (w.hasParam(it.key()))
            w.setValue(it.key(), it.value());
        if (w.hasParam(QStringLiteral("OLD_") + it.key()))
            w.setValue(QStringLiteral("OLD_") + it.key(), it.value());
    }
    w.execute();

    // Only p is changed here; GravarParcela writes it to the instalment row straight afterwards.
    p[QStringLiteral("DATA_RECEBIMENTO")] = p.value(QStringLiteral("EMISSAO"));
    p[QStringLiteral("VALOR_RECEBIDO")] = valor;
    p[QStringLiteral("SALDO")] = 0.0;
    p[QStringLiteral("ENTRADA")] = QStringLiteral("2");
    p[QStringLiteral("SALDO_LIQUIDO")] = 0.0;
    const QString status = p.value(QStringLiteral("STATUS_COMISSAO_FATURA")).toString();
    // Commission earned on the first instalment becomes due now that it is received. One already
    // committed or paid keeps its status.
    if (tipoComissao == QStringLiteral("Liquidação 1ª Parcela") && comissaoReal > 0 && seq == 1 &&
        status != QLatin1String("Empenhado") && status != QLatin1String("Liquidado"))
        p[QStringLiteral("STATUS_COMISSAO_FATURA")] = QStringLiteral("Creditado");
}

// The history row of an instalment, after its commit.
void VencimentoNota::registrarLogParcela(const ParcelaNota& p, const QString& status)
{
    // The balance comes from p as it stands after the save, so a cash instalment just received is
    // logged with a zero balance.
    const QString referenciaLog =
        doc_.chave.documento + QStringLiteral(" Cliente..: ") + QString::number(doc_.chave.cliente) +
        QStringLiteral(" Numero..: ") + QString::number(doc_.chave.numero) + QStringLiteral(" Serie..: ") +
        QString::number(doc_.chave.serie) + QStringLiteral(" Parc.: ") + p.value(QStringLiteral("SEQ")).toString() +
        QStringLiteral(" Saldo..: ") + os::formatNumber(valorParcela(p, "SALDO"), 2);
    GravarLogSistema(UsuarioAtual, TelaAtual, referenciaLog, status, p.value(QStringLiteral("REFERENCIA")).toString());
}

// Validates p, compares it with the locked stored row, recalculates balance and commission, then
// writes and commits. p is also an output: it returns with the stored figures. False means
// refused, with the message already shown; database errors are thrown on. The plain field checks
// come first, so bad input is turned away before any row is locked here.
bool VencimentoNota::GravarParcela(ParcelaNota& p, bool nova, bool* limpar)
{
    if (limpar)
        *limpar = false;
    if (!p.value(QStringLiteral("VENCIMENTO")).toDateTime().isValid())
        return recusar(QStringLiteral("Vencimento do Título não Informado. Verifique..."), limpar, true);
    // Written as a negation so that zero, negative and non-numeric values are all refused.
    if (!(valorParcela(p, "VALOR") > 0))
        return recusar(QStringLiteral("Valor do Título não Informado. Verifique..."), limpar, false);
    const int conta = p.value(QStringLiteral("CONTA")).toInt();
    // Zero days means that the money comes in at once, so there must be an account to receive it.
    // Instalments due later may go without one, unless they carry a boleto number.
    if (p.value(QStringLiteral("DIAS")).toInt() == 0 && conta < 1)
        return recusar(QStringLiteral("Conta do Título não Informada. Verifique..."), limpar, true);
    if (!p.value(QStringLiteral("NUMERO_BOLETO")).toString().trimmed().isEmpty() && conta == 0)
        return recusar(QStringLiteral("Para informar o número do boleto, é necessário informar a conta. "
                                      "Verifique..."),
                       limpar, true);
    const QString statusLog = nova ? QStringLiteral("Inclusão") : QStringLiteral("Alteração");
    bool comissaoGuardada = false;
    // The invoice and the stored row as they are now, the row locked until the
    // commit: a receipt or a commission refresh another station committed
    // while the form was open is never undone.
    lerNota();
    if (!nova) {
        std::optional<ParcelaNota> guardada;
        try {
            guardada = travarParcela(p);
        } catch (const db::Error& e) {
            // Only a lock conflict is taken as a change by another user; guardada stays empty and
            // the test below refuses the save. A row deleted meanwhile takes the same path. Other
            // errors go up unchanged.
            if (!e.isLockConflict())
                throw;
        }
        if (!guardada || alteradaDesdeMostrada(p, *guardada))
            return recusar(QStringLiteral("O título foi alterado por outro usuário. Verifique..."), limpar, false);
        for (const char* c : ColunasBaixa)
            p[QLatin1String(c)] = guardada->value(QLatin1String(c));
        const QString status = guardada->value(QStringLiteral("STATUS_COMISSAO_FATURA")).toString();
        // Remembered so that the commission block below leaves such an instalment's figures alone.
        comissaoGuardada = status == QLatin1String("Empenhado") || status == QLatin1String("Liquidado");
        // A cash instalment's receipt whose commission the representative's
        // payable holds keeps its value.
        if (p.value(QStringLiteral("DIAS")).toInt() == 0 &&
            os::roundHalfAway(valorParcela(p, "VALOR"), 2) != os::roundHalfAway(guardada->value(QStringLiteral("VALOR")).toDouble(), 2)) {
            const QString recusa = RecusaComissaoComprometida(tr_, doc_.chave.documento, doc_.chave.cliente,
                                                              doc_.chave.numero, doc_.chave.serie,
                                                              p.value(QStringLiteral("SEQ")).toInt(), 0, true);
            if (!recusa.isEmpty())
                return recusar(recusa, limpar, false);
        }
    }
    if (ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO")))
        p[QStringLiteral("CENTRO_CUSTO")] = db::codeOrNull(doc_.centroCusto);
    p[QStringLiteral("PLANO_CONTAS")] = doc_.planoContas;
    // Cut to 50 characters before use, so the account history and the log show the same text as
    // the stored row.
    p[QStringLiteral("REFERENCIA")] = doc_.referencia.left(50);
    const double valor = os::roundHalfAway(valorParcela(p, "VALOR"), 2);
    p[QStringLiteral("VALOR")] = valor;
    const double recebido = valorParcela(p, "VALOR_RECEBIDO");
    // The received amount comes from the locked row when altering: a value of 1000.00 with 300.00
    // received leaves 700.00.
    const double saldo = os::roundHalfAway(recebido > 0 ? valor - recebido : valor, 2);
    p[QStringLiteral("SALDO")] = saldo;
    p[QStringLiteral("SALDO_LIQUIDO")] = saldo;
    p[QStringLiteral("ENTRADA")] = QStringLiteral("1");
    p[QStringLiteral("AVISTA")] = QStringLiteral("1");
    p[QStringLiteral("VENDEDOR")] = doc_.representante;

    const int seq = p.value(QStringLiteral("SEQ")).toInt();
    if (comissaoGuardada) {
        // A committed or paid commission stays as the representative's payable holds it.
    } else if (!geraComissao_) {
        p[QStringLiteral("TIPO_COMISSAO")] = QVariant();
        p[QStringLiteral("STATUS_COMISSAO_FATURA")] = QVariant();
        p[QStringLiteral("COMISSAO_REAL")] = 0.0;
        p[QStringLiteral("VALOR_COMISSAO_FATURA")] = 0.0;
    } else {
        const double perc = percentualComissaoAtual();
        p[QStringLiteral("TIPO_COMISSAO")] = tipoComissao_;
        // Spreads a commission on products over the invoice total. Products 900, discount 100,
        // total 1000 and 5% give 800 * 5 / 100 = 40, which is 4.000% of the total. A zero total
        // gives 0 instead of a division by zero.
        const double real = total_ != 0 ? os::roundHalfAway((totalProduto_ - desconto_) * perc / 100 / total_ * 100, 3)
                                        : 0.0;
        p[QStringLiteral("COMISSAO_REAL")] = real;
        if (seq > 0) {
            // Commission on invoicing is shared by the instalments and credited at once: at 4%, an
            // instalment of 500.00 gets 20.000.
            if (tipoComissao_ == QStringLiteral("Fatura") && real > 0) {
                p[QStringLiteral("BASE_COMISSAO_LIQUIDACAO")] = valor;
                p[QStringLiteral("VALOR_COMISSAO_FATURA")] = os::roundHalfAway(real / 100 * valor, 3);
                p[QStringLiteral("STATUS_COMISSAO_FATURA")] = QStringLiteral("Creditado");
            } else if (tipoComissao_ == QStringLiteral("Liquidação 1ª Parcela") && real > 0 && seq == 1) {
                // The first instalment carries the commission of the whole invoice: 4% of 1000.00
                // is 40.000. The status stays null until money comes in; gravarPagamentoAVista
                // credits it for a cash instalment.
                p[QStringLiteral("VALOR_COMISSAO_FATURA")] = os::roundHalfAway(real / 100 * doc_.valorTotal, 3);
                p[QStringLiteral("STATUS_COMISSAO_FATURA")] = QVariant();
            } else {
                // Reached by the other commission types, by a zero rate, and by instalments after
                // the first under "Liquidação 1ª Parcela". It keeps the plain percentage and puts
                // the products' share in the base instead: 500 of a 1000 total with 900 in
                // products gives 450.00.
                p[QStringLiteral("COMISSAO_REAL")] = os::roundHalfAway(perc, 3);
                p[QStringLiteral("BASE_COMISSAO_LIQUIDACAO")] =
                    total_ != 0 ? os::roundHalfAway(valor / total_ * totalProduto_, 2) : 0.0;
                p[QStringLiteral("VALOR_COMISSAO_FATURA")] = QVariant();
                p[QStringLiteral("STATUS_COMISSAO_FATURA")] = QVariant();
            }
        }
        db::Query i(tr_, QStringLiteral("SELECT DESCONTA_PERCENTUAL_COMISSAO, PERCENTUAL_COMISSAO_DESCONTO FROM "
                                        "INSTRUCAO_COBRANCA WHERE EMPRESA = :E AND CADASTRO = :C"));
        i.setInt(QStringLiteral("E"), doc_.chave.empresa);
        i.setInt(QStringLiteral("C"), p.value(QStringLiteral("INSTRUCAO_COBRANCA")).toInt());
        i.open();
        // The instruction's reduction is copied only when it is enabled and above zero; otherwise
        // the field keeps what p already holds.
        if (!i.isEmpty() && i.field(0).asString() == QLatin1String("2") && i.field(1).asDouble() > 0)
            p[QStringLiteral("PERC_COMISSAO_DESCONTO_IC")] = i.field(1).asDouble();
    }

    // A cash instalment is received into its account through the company's cash form.
    if (p.value(QStringLiteral("DIAS")).toInt() == 0)
        if (const QString recusa = RecusaFormaPagamentoDinheiro(tr_, doc_.chave.empresa); !recusa.isEmpty())
            return recusar(recusa, limpar, false);
    try {
        // The receipt goes first because it sets the received value, balance and status in p,
        // which the statement below then stores.
        if (p.value(QStringLiteral("DIAS")).toInt() == 0)
            gravarPagamentoAVista(p);
        db::Query w(tr_, nova ? comandos().inserir : comandos().alterar);
        for (const QString& c : ColunasParcela()) {
            if (w.hasParam(c))
                w.setValue(c, p.value(c));
            // The key fields of p are not changed during the save, so their present values also
            // find the old row.
            if (w.hasParam(QStringLiteral("OLD_") + c))
                w.setValue(QStringLiteral("OLD_") + c, p.value(c));
        }
        w.execute();
        tr_.commitRetaining();
    } catch (...) {
        // Undoes the account postings, the payment and the instalment together, so a failure
        // cannot leave a receipt without its title.
        tr_.rollbackRetaining();
        throw;
    }
    // Renews the copy of shown values. Without it a second save of the same row would mistake this
    // save for another user's change.
    guardarMostrado(p);
    registrarLogParcela(p, statusLog);
    return true;
}

// Reads the checked columns with a row lock that lasts until GravarParcela commits or rolls back.
// It returns nothing when the row is gone; a row locked elsewhere raises db::Error, which the
// caller handles.
std::optional<ParcelaNota> VencimentoNota::travarParcela(const ParcelaNota& p)
{
    QStringList colunas;
    for (const char* c : ColunasConferidas)
        colunas << QLatin1String(c);
    db::Query q(tr_, QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                    "CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ "
                                    "FOR UPDATE WITH LOCK")
                         .arg(colunas.join(QStringLiteral(", ")), comandos().tabela));
    definirChave(q);
    q.setInt(QStringLiteral("SEQ"), p.value(QStringLiteral("SEQ")).toInt());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ParcelaNota g;
    for (const QString& c : colunas)
        g.insert(c, q.field(c).isNull() ? QVariant() : q.field(c).value());
    return g;
}

// True at the first checked column whose stored value differs from the one shown. The prefixed
// copy is compared, not the edited field, so the user's own edits do not count as a conflict.
bool VencimentoNota::alteradaDesdeMostrada(const ParcelaNota& p, const ParcelaNota& guardada)
{
    for (const char* c : ColunasConferidas) {
        const QString mostrado = PrefixoMostrado + QLatin1String(c);
        // A row handed without what was shown is taken as shown.
        if (!p.contains(mostrado))
            continue;
        if (textoConferido(p.value(mostrado)) != textoConferido(guardada.value(QLatin1String(c))))
            return true;
    }
    return false;
}

// Looks in the payment table that belongs to the current mode, so the answer refers to the place
// where this instalment is kept.
bool VencimentoNota::ParcelaComPagamentos(const ParcelaNota& p)
{
    db::Query q(tr_, QStringLiteral("SELECT COUNT(*) FROM ") + comandos().tabelaPagamentos +
                         QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE "
                                        "AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ"));
    definirChave(q);
    q.setInt(QStringLiteral("SEQ"), p.value(QStringLiteral("SEQ")).toInt());
    q.open();
    return q.field(0).asInt() > 0;
}

// Refuses while a cheque or a commission ties the instalment down, then undoes its payments,
// deletes the dependent rows and last the instalment, all in one commit. False means refused with
// a message shown; other errors roll back and are thrown on.
bool VencimentoNota::ExcluirParcela(const ParcelaNota& p)
{
    const int seq = p.value(QStringLiteral("SEQ")).toInt();
    // Full key of one instalment. It also serves as the binder handed to RecusaChequesRetidosOnde,
    // so a condition passed there must use these six parameter names.
    auto chaveSeis = [&](db::Query& q) {
        definirChave(q);
        q.setInt(QStringLiteral("SEQ"), seq);
    };
    const QString condicaoI = QStringLiteral(
        "I.EMPRESA = :EMPRESA AND I.DOCUMENTO = :DOCUMENTO AND I.CLIENTE = :CLIENTE AND I.NUMERO = :NUMERO AND "
        "I.SERIE = :SERIE AND I.SEQ = :SEQ");
    db::Query ch(tr_, QStringLiteral("SELECT CH.NUMERO FROM IT_RECEBER_CHEQUE_RECEBIDO I LEFT JOIN CHEQUE_RECEBIDO CH "
                                     "ON (CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO) WHERE ") +
                          condicaoI + QStringLiteral(" AND CH.STATUS = 'Repassado'"));
    chaveSeis(ch);
    ch.open();
    if (!ch.isEmpty()) {
        MensagemAtencao(QStringLiteral("O Título possuí Cheques que já foram Repassados ao Fornecedor.\rImpossível "
                                       "Excluir o Título da Nota Fiscal do Cliente. Verifique..."));
        return false;
    }
    const ComandosParcelas& s = comandos();
    try {
        // A cheque of the instalment that a pending deposit or transfer holds stays with it.
        const QString retido = RecusaChequesRetidosOnde(
            tr_,
            QStringLiteral("CH.EMPRESA = :EMPRESA AND CH.DOCUMENTO = :DOCUMENTO AND CH.CLIENTE = :CLIENTE AND "
                           "CH.NUMBER = :NUMERO AND CH.SERIE = :SERIE AND CH.SEQ = :SEQ"),
            chaveSeis);
        // Asked only when no cheque is held, since a single reason is shown to the user.
        const QString comissao =
            retido.isEmpty() ? RecusaComissaoComprometida(tr_, doc_.chave.documento, doc_.chave.cliente,
                                                          doc_.chave.numero, doc_.chave.serie, seq, 0)
                             : QString();
        if (!retido.isEmpty() || !comissao.isEmpty()) {
            tr_.rollbackRetaining();
            MensagemAtencao(retido.isEmpty() ? comissao : retido);
            return false;
        }
        // A title goes as the receivables undo its payments (postings on the
        // kind of account they went to, fees, deposits, interest titles and
        // the cheques that paid only it); the invoice's own instalments
        // reverse the payments stored beside them.
        if (modo_ == TabelaParcelas::Receber) {
            // A refusal from the receivables side becomes a message and a false result. The
            // rollback comes before the message, so no lock waits for the user to answer; other
            // exceptions reach the outer handler.
            try {
                ExcluirTitulosDocumento(tr_, doc_.chave.documento, doc_.chave.cliente, doc_.chave.numero,
                                        doc_.chave.serie, seq, {}, true,
                                        doc_.chave.documento + QLatin1Char(' ') + QString::number(doc_.chave.numero));
            } catch (const ErroReceber& e) {
                tr_.rollbackRetaining();
                MensagemAtencao(e.mensagem());
                return false;
            }
        } else {
            // Must precede the deletes below, because the reversals are built from the payment
            // rows that they remove.
            EstornarPagamentosParcelas(tr_, modo_, doc_.chave, seq, nomeCliente());
        }
        const QString seis = QStringLiteral(
            " WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
            "SERIE = :SERIE AND SEQ = :SEQ");
        // The dependent rows go before the instalment itself. A delete that finds nothing, as for
        // an instalment without cheques, does no harm.
        for (const QString& sql :
             {QStringLiteral("DELETE FROM ") + s.tabelaPagamentos + seis,
              QStringLiteral("DELETE FROM IT_RECEBER_CHEQUE_RECEBIDO") + seis,
              QStringLiteral("DELETE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                             "CLIENTE = :CLIENTE AND NUMBER = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ")}) {
            db::Query d(tr_, sql);
            chaveSeis(d);
            d.execute();
        }
        // Keyed by the values in p, whereas the statements above use the document's key. p must
        // therefore be a row of this same invoice, such as one from Parcelas.
        db::Query d(tr_, s.excluir);
        for (const QString& c : {"EMPRESA", "DOCUMENTO", "CLIENTE", "NUMERO", "SERIE", "SEQ"})
            d.setValue(QStringLiteral("OLD_") + c, p.value(c));
        d.execute();
        tr_.commitRetaining();
    } catch (...) {
        tr_.rollbackRetaining();
        throw;
    }
    registrarLogParcela(p, QStringLiteral("Exclusão"));
    return true;
}

// Returns the question to put to the user, or empty text when the instalments match the total or
// there is no total to match. For 1000.00 against 999.99 it asks and shows a difference of 0.01; a
// sum of 1000.004 rounds to 1000.00 and passes. The difference is negative when too much was
// entered.
QString VencimentoNota::PerguntaFechamento()
{
    if (!(doc_.valorTotal > 0))
        return {};
    const double soma = os::roundHalfAway(SomaParcelas(), 2);
    const double total = os::roundHalfAway(doc_.valorTotal, 2);
    if (dinheiroVencimento(soma) == dinheiroVencimento(total))
        return {};
    return QStringLiteral("Valor(es) dos títulos não fecha(m) com o valor total.\r\rValor total: R$ ") +
           dinheiroVencimento(total) + QStringLiteral("\r Valor lançado: R$ ") + dinheiroVencimento(soma) +
           QStringLiteral("\r\r Diferença: R$ ") + dinheiroVencimento(total - soma) +
           QStringLiteral("\r\rDesejas alterar algum lançamento de título ?");
}

// Saves every instalment again so that balance, commission and reference follow the present
// invoice. Each one is committed by itself: at the first refusal the loop stops, and the
// instalments before it stay saved.
bool VencimentoNota::RegravarParcelas()
{
    for (ParcelaNota p : Parcelas())
        if (!GravarParcela(p, false))
            return false;
    return true;
}
