/*
 * Turns a supplier's document and the payment terms entered for it into payable titles, where cash
 * and cheques become titles recorded with their payment and instalments stay open. The helpers for
 * proposing, totalling and checking work on plain values, and PlanejarCondicaoPagar builds the
 * complete plan without touching the database. GravarCondicaoPagamentoPagar then locks the
 * passed-on cheques, takes the next SEQ, plans, and stores cheques and titles in plan order.
 * GravarVencimentoPagar adds or rewrites a single unpaid title. Both writers run inside the
 * caller's transaction, so a thrown error leaves the rollback to the caller.
 */
#include "payables/condicao_pagamento_pagar.h"
#include "treasury/forma_dinheiro.h"

#include "receivables/regras_condicao_pagamento.h"
#include "receivables/regras_receber.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_emitidos.h"
#include "treasury/cheques_recebidos.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QSet>

namespace {

// An invalid date on either side gives 0 instead of a meaningless span. The result is signed: from
// the 10th to the 5th of the same month is -5, so callers that need a due date on or after the
// issue must check that themselves.
int diasEntre(const QDate& de, const QDate& ate)
{
    return de.isValid() && ate.isValid() ? static_cast<int>(de.daysTo(ate)) : 0;
}

// Narrows a document query by origin, and only by the parts that are filled in: a blank origin
// document or a number of 0 or less adds no condition and so matches titles of whatever origin.
// The two tests must stay identical to those in vincularDocumento, or the SQL would hold a
// parameter that is never bound, or the reverse.
QString condicaoOrigem(const DocumentoTitulosPagar& doc)
{
    QString s;
    if (!doc.origemDocumento.trimmed().isEmpty())
        s += QStringLiteral(" AND ORIGEM_DOCUMENTO = :ORIGEM_DOCUMENTO");
    if (doc.origemNumero > 0)
        s += QStringLiteral(" AND ORIGEM_NUMERO = :ORIGEM_NUMERO");
    return s;
}

// Pass origem as true only for a statement that also carries the condicaoOrigem text.
// ProximoSeqDocumentoPagar passes false because its SQL has the five key parameters alone.
void vincularDocumento(db::Query& q, const DocumentoTitulosPagar& doc, bool origem)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", doc.tipoDocumento);
    q.setInt("FORNECEDOR", doc.fornecedor);
    q.setInt("NUMERO", doc.numero);
    q.setString("SERIE", doc.serie);
    if (!origem)
        return;
    if (!doc.origemDocumento.trimmed().isEmpty())
        q.setString("ORIGEM_DOCUMENTO", doc.origemDocumento);
    if (doc.origemNumero > 0)
        q.setInt("ORIGEM_NUMERO", doc.origemNumero);
}

// The key leaves SEQ out on purpose, so it reaches the whole set of titles of one document. The
// leading space lets it be appended directly after the table name.
const QString ChaveDocumento = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND FORNECEDOR = "
                                              ":FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE");

// Fills what the titles of one plan have in common; due date, days and value are left for the
// caller, and an instalment may also replace the issue date. The texts are cut to 250 and 500
// characters here, and the cost centre is 0 when the company does not use cost centres, whatever
// the document says.
TituloPagarNovo tituloBase(const DocumentoTitulosPagar& doc, const ParametrosCondicaoPagar& par, int seq,
                           const QDateTime& agora)
{
    TituloPagarNovo t;
    t.empresa = EmpresaAtual;
    t.chave = {doc.tipoDocumento, doc.fornecedor, doc.numero, doc.serie, seq};
    t.emissao = doc.emissao;
    t.hora = agora.time().toString(QStringLiteral("hh:mm"));
    t.referencia = doc.nomeDocumento.left(250);
    t.observacao = doc.referenciaDocumento.left(500);
    t.planoContas = doc.planoContas;
    t.situacaoTitulo = doc.situacaoTitulo;
    t.centroCusto = par.usaCentroCusto ? doc.centroCusto : 0;
    t.origemDocumento = doc.origemDocumento.trimmed();
    t.origemNumero = doc.origemNumero;
    return t;
}

} // namespace

ParametrosCondicaoPagar ParametrosCondicaoPagarEmpresa()
{
    const auto& p = ParsisEmpresaAtual();
    ParametrosCondicaoPagar r;
    // The setting is a text code, and only "2" turns cost centres on; an empty or different value
    // leaves them off.
    r.usaCentroCusto = p.texto(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO) == QLatin1String("2");
    r.formaDinheiro = p.inteiro(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO);
    r.formaChequeEmitido = p.inteiro(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO);
    r.formaChequeRecebido = p.inteiro(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_RECEBIDO);
    return r;
}

// With several instalments the cash part comes off first: 100.00 with 10.00 in cash over 4 gives
// 22.50 each. Rounding is per instalment and the remainder is not spread, so 100.00 over 3
// proposes 33.33 and adds up to 99.99; PerguntaDiferencaPagar is what brings such a cent to the
// user's notice. A count of 0 or less returns 0 and so avoids the division.
double ValorParcelaProposto(double valorDocumento, double valorDinheiro, int parcelas)
{
    if (parcelas <= 0)
        return 0;
    if (parcelas == 1)
        return os::roundMoney(valorDocumento);
    return os::roundMoney((valorDocumento - valorDinheiro) / parcelas);
}

// Builds one instalment per date returned by VencimentosParcelas, so that list and not the
// requested count decides how many there are. With primeiroSeq 3 and three dates they are numbered
// 3, 4 and 5. These numbers are provisional: PlanejarCondicaoPagar renumbers the instalments
// behind the cash and cheque titles and recomputes their days.
QList<ParcelaPagar> GerarParcelasPagar(const QDate& primeiroVencimento, int parcelas, double valor,
                                       const QDate& emissao, bool emissaoNoVencimento, int primeiroSeq)
{
    QList<ParcelaPagar> r;
    const QList<QDate> vencimentos = VencimentosParcelas(primeiroVencimento, parcelas);
    for (int i = 0; i < vencimentos.size(); ++i) {
        ParcelaPagar p;
        p.seq = primeiroSeq + i;
        p.vencimento = vencimentos[i];
        // When the issue follows the due date, both are the same day and the days come out as 0,
        // which is why emissao must be set before dias.
        p.emissao = emissaoNoVencimento ? p.vencimento : emissao;
        p.dias = diasEntre(p.emissao, p.vencimento);
        p.valor = os::roundMoney(valor);
        r << p;
    }
    return r;
}

// Assumes consecutive leaves: starting at 101, three cheques get 101, 102 and 103. Whether a leaf
// is already taken is not looked at here but in gravarCondicao, when the cheque is stored. The
// note is upper-cased before it is cut, since upper-casing can lengthen a text and the limit of 50
// must hold for the final one.
QList<ChequeEmitidoPagar> GerarChequesEmitidosPagar(int conta, const QString& descricaoConta, int numeroInicial,
                                                    const QDate& primeiroVencimento, int quantidade, double valor,
                                                    const QString& observacao)
{
    QList<ChequeEmitidoPagar> r;
    const QList<QDate> vencimentos = VencimentosParcelas(primeiroVencimento, quantidade);
    for (int i = 0; i < vencimentos.size(); ++i)
        r << ChequeEmitidoPagar{conta,        descricaoConta,         numeroInicial + i,
                                vencimentos[i], os::roundMoney(valor), observacao.toUpper().left(50)};
    return r;
}

double TotalLancadoPagar(const PedidoCondicaoPagar& p)
{
    // Cash counts only when an account was chosen, the same condition under which
    // PlanejarCondicaoPagar creates a cash title. The sum is rounded once at the end, so tiny
    // binary errors from the additions do not reach the comparison with the document.
    double total = p.contaDinheiro > 0 ? p.valorDinheiro : 0;
    for (const auto& x : p.parcelas)
        total += x.valor;
    for (const auto& x : p.chequesEmitidos)
        total += x.valor;
    for (const auto& x : p.chequesRecebidos)
        total += x.valor;
    return os::roundMoney(total);
}

// An empty result means the totals agree and there is nothing to ask. Both sides are rounded
// before comparing, so a difference in the floating-point tail raises no question. The difference
// is document minus entered: 1000.00 against 950.00 shows 50.00, and entering too much shows a
// negative amount.
QString PerguntaDiferencaPagar(double valorDocumento, double lancado)
{
    if (os::roundMoney(valorDocumento) == os::roundMoney(lancado))
        return {};
    return QStringLiteral("Valor(es) dos títulos não fecha(m) com o valor total.\r\rValor total: R$ %1\r"
                          " Valor lançado: R$ %2\r\r Diferença: R$ %3\r\rDesejas alterar algum lançamento de título ?")
        .arg(FormatarValorReceber(valorDocumento), FormatarValorReceber(lancado),
             FormatarValorReceber(os::roundMoney(valorDocumento - lancado)));
}

// Account and value must come together: an account needs a positive value and a valid payment
// date, and a positive value needs an account. With neither, there is no cash payment and the
// check passes. The caller decides what counts as an existing account. The second argument of each
// error names the entry it concerns.
void ConferirCondicaoPagar(const PedidoCondicaoPagar& p, bool contaDinheiroExiste)
{
    if (contaDinheiroExiste) {
        if (os::roundMoney(p.valorDinheiro) <= 0)
            throw ErroCondicaoPagar(
                QStringLiteral("Valor do Pagamento em Dinheiro não Informado ou Inválido. Verifique..."),
                QStringLiteral("dinheiro_valor"));
        if (!p.dataPagamento.isValid())
            throw ErroCondicaoPagar(QStringLiteral("Data do Pagamento em Dinheiro Inválida. Verifique..."),
                                    QStringLiteral("data_pagamento"));
    } else if (os::roundMoney(p.valorDinheiro) > 0) {
        throw ErroCondicaoPagar(
            QStringLiteral("Conta do Pagamento em Dinheiro não Informada ou Inválida. Verifique..."),
            QStringLiteral("dinheiro_conta"));
    }
}

// Numbers titles consecutively from primeiroSeq in a fixed order: cash, company cheques,
// customers' cheques, instalments. With primeiroSeq 4, cash, two company cheques and three
// instalments, the cash is 4, the cheques 5 and 6, the instalments 7 to 9. contaChequeRecebido
// runs parallel to p.chequesRecebidos. The indice of a planned title points into the list of its
// own kind in p, so the caller must look it up in the same request it planned with.
QList<TituloPlanejadoPagar> PlanejarCondicaoPagar(const DocumentoTitulosPagar& doc, const PedidoCondicaoPagar& p,
                                                  const ParametrosCondicaoPagar& par, int primeiroSeq,
                                                  const QList<int>& contaChequeRecebido, const QDateTime& agora,
                                                  const QString& nomeFornecedor)
{
    QList<TituloPlanejadoPagar> r;
    int seq = primeiroSeq;
    const QString hora = agora.time().toString(QStringLiteral("hh:mm"));
    const QString referenciaConta = QStringLiteral("%1 ( %2 )").arg(nomeFornecedor).arg(doc.fornecedor);
    // Appends a title together with a payment for its full rounded value. The returned pointer
    // refers to the last element of r and is good only until the next append, so callers finish
    // their changes at once.
    auto pago = [&](MeioTituloPagar meio, int indice, const QDate& vencimento, double valor, const QDate& dataPagamento,
                    int conta, int forma, const QDate& dataItem) {
        TituloPlanejadoPagar t;
        t.meio = meio;
        t.indice = indice;
        t.novo.titulo = tituloBase(doc, par, seq++, agora);
        t.novo.titulo.vencimento = vencimento;
        t.novo.titulo.dias = diasEntre(t.novo.titulo.emissao, vencimento);
        t.novo.titulo.valor = os::roundMoney(valor);
        ItemPagar i;
        i.data = dataItem;
        i.hora = hora;
        i.valor = os::roundMoney(valor);
        i.conta = conta;
        i.formaPagamento = forma;
        t.novo.pagamento = i;
        t.novo.pagamento->data = dataItem.isValid() ? dataItem : dataPagamento;
        r << t;
        return &r.last();
    };
    if (p.contaDinheiro > 0 && os::roundMoney(p.valorDinheiro) > 0) {
        auto* t = pago(MeioTituloPagar::Dinheiro, 0, doc.emissao, p.valorDinheiro, p.dataPagamento, p.contaDinheiro,
                       par.formaDinheiro, p.dataPagamento);
        t->novo.titulo.dias = 0;
        // Written after the call because the text quotes the SEQ that pago has just assigned.
        t->novo.textos = {QStringLiteral("Pagamento %1 Parc. %2").arg(doc.nomeDocumento).arg(t->novo.titulo.chave.seq),
                          referenciaConta};
    }
    // The title falls due on the cheque's own date, while the payment item is dated
    // dataBaixaEmpresa. The internal cheque number is still unknown here; gravarCondicao fills it
    // in once the cheque is stored.
    for (int i = 0; i < p.chequesEmitidos.size(); ++i) {
        const auto& c = p.chequesEmitidos[i];
        // Title and payment both carry the settlement date.
        pago(MeioTituloPagar::ChequeEmitido, i, c.vencimento, c.valor, p.dataBaixaEmpresa, c.conta,
             par.formaChequeEmitido, p.dataBaixaEmpresa);
    }
    const QDate hoje = agora.date();
    for (int i = 0; i < p.chequesRecebidos.size(); ++i) {
        const auto& c = p.chequesRecebidos[i];
        const QDate baixa = p.dataBaixa.isValid() ? p.dataBaixa : hoje;
        // The title falls due today and its payment takes the settlement date, or today when none
        // was given. A cheque without an entry in the account list gets account 0 rather than an
        // out-of-range read.
        auto* t = pago(MeioTituloPagar::ChequeRecebido, i, hoje, c.valor, baixa,
                       i < contaChequeRecebido.size() ? contaChequeRecebido[i] : 0, par.formaChequeRecebido, baixa);
        t->novo.pagamento->chequeRecebido = c.numero;
        t->novo.textos = {QStringLiteral("Pagamento Cheque Nº %1 Títular..: %2").arg(c.numeroCheque).arg(c.titular),
                          referenciaConta};
    }
    // Instalments get no payment, which leaves them open. The issue date chosen for the instalment
    // wins over the document's, so days must be computed after it is set.
    for (int i = 0; i < p.parcelas.size(); ++i) {
        const auto& x = p.parcelas[i];
        TituloPlanejadoPagar t;
        t.meio = MeioTituloPagar::Parcela;
        t.indice = i;
        t.novo.titulo = tituloBase(doc, par, seq++, agora);
        t.novo.titulo.emissao = x.emissao.isValid() ? x.emissao : doc.emissao;
        t.novo.titulo.vencimento = x.vencimento;
        t.novo.titulo.dias = diasEntre(t.novo.titulo.emissao, x.vencimento);
        t.novo.titulo.valor = os::roundMoney(x.valor);
        r << t;
    }
    return r;
}

// Reads the SEQ list to its end first and then loads the titles one by one through LerTituloPagar,
// so both come out in SEQ order. A title that can no longer be read at that point is left out
// instead of failing the list. The origin filter applies, so titles of the same document from
// another origin may be absent.
QList<TituloPagar> TitulosDocumentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc)
{
    tr.ensureActive();
    db::Query q(tr, SqlTitulosDocumentoPagar(doc, QStringLiteral("SEQ")));
    VincularTitulosDocumentoPagar(q, doc);
    q.open();
    QList<TituloPagar> r;
    QList<int> seqs;
    for (q.first(); !q.eof(); q.next())
        seqs << q.field(0).asInt();
    for (int s : seqs)
        if (auto t = LerTituloPagar(tr, {doc.tipoDocumento, doc.fornecedor, doc.numero, doc.serie, s}))
            r << *t;
    return r;
}

// The text depends on which origin fields of doc are filled, so VincularTitulosDocumentoPagar must
// be called with the same doc before the query is opened.
QString SqlTitulosDocumentoPagar(const DocumentoTitulosPagar& doc, const QString& colunas)
{
    return QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM PAGAR") + ChaveDocumento + condicaoOrigem(doc)
           + QStringLiteral(" ORDER BY SEQ");
}

void VincularTitulosDocumentoPagar(db::Query& q, const DocumentoTitulosPagar& doc)
{
    vincularDocumento(q, doc, true);
}

// Ignores the origin on purpose: SEQ is part of the title key, so numbering must go past titles
// that an origin filter would hide. If the highest is 7, the result is 8. Without titles MAX is
// null, and the start at 1 rests on asInt reading that as 0.
int ProximoSeqDocumentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM PAGAR") + ChaveDocumento);
    vincularDocumento(q, doc, false);
    q.open();
    return q.field(0).asInt() + 1;
}

namespace {

// Runs the checks that need no lock first, then locks the customers' cheques, and only then plans
// and writes. A refusal at a later step can come after earlier titles were written, so it has to
// leave as an exception and reach the caller's rollback.
ResultadoCondicaoPagar gravarCondicao(db::Transaction& tr, const DocumentoTitulosPagar& doc,
                                      const PedidoCondicaoPagar& p)
{
    ConferirCondicaoPagar(p, p.contaDinheiro > 0);
    // A cash payment leaves its account through the company's cash form.
    if (p.contaDinheiro > 0 && os::roundMoney(p.valorDinheiro) > 0)
        if (const QString recusa = RecusaFormaPagamentoDinheiro(tr, EmpresaAtual); !recusa.isEmpty())
            throw ErroCondicaoPagar(recusa, QStringLiteral("dinheiro_conta"));
    double totalRecebidos = 0, totalEmitidos = 0;
    for (const auto& c : p.chequesRecebidos)
        totalRecebidos += c.valor;
    for (const auto& c : p.chequesEmitidos)
        totalEmitidos += c.valor;
    // A settlement date is required only for the kind of cheque that adds up to a positive amount.
    // If both dates are missing, the customers' cheque date is reported first.
    if ((os::roundMoney(totalRecebidos) > 0 && !p.dataBaixa.isValid())
        || (os::roundMoney(totalEmitidos) > 0 && !p.dataBaixaEmpresa.isValid()))
        throw ErroCondicaoPagar(QStringLiteral("Data da Baixa Inválida. Verifique..."),
                                os::roundMoney(totalRecebidos) > 0 && !p.dataBaixa.isValid()
                                    ? QStringLiteral("data_baixa")
                                    : QStringLiteral("data_baixa_empresa"));

    // The passed-on cheques first, locked: each still pending, none twice.
    QSet<int> vistos;
    // contas and pedido.chequesRecebidos grow together, one entry per cheque kept. A cheque
    // skipped below enters neither, so position i means the same cheque in both, as the plan
    // requires.
    QList<int> contas;
    // From here on the copy is used, not p: its cheque list is rebuilt from the locked rows, and
    // the planned indices refer to it. With three cheques sent and the second gone, index 1 is the
    // third one sent.
    PedidoCondicaoPagar pedido = p;
    pedido.chequesRecebidos.clear();
    for (const auto& c : p.chequesRecebidos) {
        if (vistos.contains(c.numero))
            throw ErroCondicaoPagar(
                QStringLiteral("O Cheque Nº %1 foi informado mais de uma vez. Verifique...").arg(c.numeroCheque),
                QStringLiteral("cheque_recebido"));
        vistos.insert(c.numero);
        auto q = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT STATUS, CONTA_CORRENTE, VALOR, NUMERO_CHEQUE, TITULAR FROM CHEQUE_RECEBIDO WHERE "
                           "EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
            [&](db::Query& x) {
                x.setInt("EMPRESA", EmpresaAtual);
                x.setInt("NUMERO", c.numero);
            },
            QStringLiteral("Cheque Recebido %1").arg(c.numero));
        if (q->isEmpty())
            continue; // no longer there: skipped, as the list would
        if (q->field("STATUS").asString() != ChequePendente)
            throw ErroCondicaoPagar(DescricaoSituacaoCheque(tr, c.numero) + QStringLiteral(". Verifique..."),
                                    QStringLiteral("cheque_recebido"));
        // Value, leaf number and holder come from the locked row, so the title is paid with what
        // the cheque is recorded for and not with what the screen held.
        ChequeRecebidoPagar lido = c;
        lido.valor = os::roundMoney(q->field("VALOR").asDouble());
        lido.numeroCheque = q->field("NUMERO_CHEQUE").asInt();
        lido.titular = q->field("TITULAR").asString();
        pedido.chequesRecebidos << lido;
        contas << q->field("CONTA_CORRENTE").asInt();
    }

    const QString nomeFornecedor = NomeFornecedorPagar(tr, doc.fornecedor);
    const QList<TituloPlanejadoPagar> plano =
        PlanejarCondicaoPagar(doc, pedido, ParametrosCondicaoPagarEmpresa(), ProximoSeqDocumentoPagar(tr, doc),
                              contas, AgoraEstacao(), nomeFornecedor);
    ResultadoCondicaoPagar r;
    // Taken by copy because the number of a newly stored cheque has to be put into its payment
    // before the title is written.
    for (TituloPlanejadoPagar t : plano) {
        if (t.meio == MeioTituloPagar::ChequeEmitido) {
            const auto& c = pedido.chequesEmitidos[t.indice];
            ChequeEmitido ch;
            ch.conta = c.conta;
            ch.numeroCheque = c.numeroCheque;
            ch.emissao = doc.emissao;
            ch.vencimento = c.vencimento;
            ch.valor = c.valor;
            ch.observacao = c.observacao;
            ch.fornecedor = doc.fornecedor;
            // Looked for under the account's leaves lock: another station
            // may have stored the leaf since it was typed.
            if (ProcurarFolhaChequeEmitidoTravada(tr, c.conta, c.numeroCheque) > 0)
                throw ErroCondicaoPagar(MensagemFolhaChequeEmitidoLancada(c.numeroCheque, c.descricaoConta),
                                        QStringLiteral("cheque_emitido"));
            const ChequeEmitido gravado = GravarChequeEmitido(tr, ch, true);
            // Ties the stored cheque to the title it pays, using the SEQ already fixed by the plan
            // although the title row is written only further down. Requiring the pending status
            // and exactly one updated row stops the run if the cheque is not in the state just
            // recorded.
            db::Query u(tr, QStringLiteral("UPDATE CHEQUE_EMITIDO SET TOTAL = :TOTAL, FORNECEDOR = :FORNECEDOR, "
                                           "DOCUMENTO = :DOCUMENTO, NUMBER = :NUMBER, SERIE = :SERIE, SEQ = :SEQ "
                                           "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = :STATUS"));
            u.setDouble("TOTAL", os::roundMoney(c.valor));
            u.setInt("FORNECEDOR", doc.fornecedor);
            u.setString("DOCUMENTO", doc.tipoDocumento);
            u.setInt("NUMBER", doc.numero);
            u.setString("SERIE", doc.serie);
            u.setInt("SEQ", t.novo.titulo.chave.seq);
            u.setInt("EMPRESA", EmpresaAtual);
            u.setInt("NUMERO", gravado.numero);
            u.setString("STATUS", ChequeEmitidoPendente);
            if (u.execute() != 1)
                throw ErroPagar(QStringLiteral("O Cheque Emitido %1 foi alterado por outro usuário. Nada foi "
                                               "gravado. Verifique...")
                                    .arg(c.numeroCheque));
            t.novo.pagamento->chequeEmitido = gravado.numero;
            r.chequesEmitidos << gravado.numero;
        }
        GravarNovoTituloPagar(tr, t.novo);
        if (t.meio == MeioTituloPagar::ChequeRecebido) {
            const QDate baixa = pedido.dataBaixa.isValid() ? pedido.dataBaixa : HojeEstacao();
            // Passes the expected status along with the new one, so the change is stated as
            // pending to passed on. The date falls back to today by the same rule as in the plan,
            // which keeps cheque and payment item on the same day.
            MudarStatusChequeRecebido(tr, pedido.chequesRecebidos[t.indice].numero, ChequePendente, ChequeRepassado,
                                      {{QStringLiteral("FORNECEDOR"), doc.fornecedor},
                                       {QStringLiteral("DESTINATARIO"), QStringLiteral("O MESMO")},
                                       {QStringLiteral("DATA_BAIXA"), baixa}});
        }
        ++r.titulos;
    }
    return r;
}

// A seq of 0 or less inserts a new title; a positive one rewrites an existing title that has no
// payment. Both ways share the checks on dates and value, and both return the title read back from
// the database. A due date equal to the issue date is accepted.
TituloPagar gravarVencimento(db::Transaction& tr, const DocumentoTitulosPagar& doc, const LinhaVencimentoPagar& linha)
{
    const auto digitosOuNao = [](const QDate& d) { return d.isValid(); };
    if (!digitosOuNao(linha.emissao))
        throw ErroCondicaoPagar(QStringLiteral("Data da Emissão do Título não Informado. Verifique..."),
                                QStringLiteral("emissao"));
    if (!digitosOuNao(linha.vencimento))
        throw ErroCondicaoPagar(QStringLiteral("Data do Vencimento do Título não Informado. Verifique..."),
                                QStringLiteral("vencimento"));
    if (linha.vencimento < linha.emissao)
        throw ErroCondicaoPagar(QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique"),
                                QStringLiteral("vencimento"));
    if (os::roundMoney(linha.valor) <= 0)
        throw ErroCondicaoPagar(QStringLiteral("Valor do Título não Informado. Verifique..."), QStringLiteral("valor"));
    const QString pago = QStringLiteral("Esse vencimento já foi Pago Parcialmente ou Integralmente. Impossível alterar "
                                        "o título do fornecedor. Verifique...");
    const double valor = os::roundMoney(linha.valor);
    // The new title takes the next SEQ of the whole document and carries no payment. Its
    // situacaoTitulo is set to 1 here, not taken from the document as in tituloBase.
    if (linha.seq <= 0) {
        TituloPagarNovo t;
        t.empresa = EmpresaAtual;
        t.chave = {doc.tipoDocumento, doc.fornecedor, doc.numero, doc.serie, ProximoSeqDocumentoPagar(tr, doc)};
        t.emissao = linha.emissao;
        t.hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
        t.vencimento = linha.vencimento;
        t.dias = diasEntre(linha.emissao, linha.vencimento);
        t.valor = valor;
        t.referencia = doc.nomeDocumento.left(250);
        t.observacao = doc.referenciaDocumento.left(500);
        t.planoContas = doc.planoContas;
        t.centroCusto = ParametrosCondicaoPagarEmpresa().usaCentroCusto ? doc.centroCusto : 0;
        t.situacaoTitulo = 1;
        t.origemDocumento = doc.origemDocumento.trimmed();
        t.origemNumero = doc.origemNumero;
        InserirTituloPagar(tr, t);
        return *LerTituloPagar(tr, t.chave);
    }
    const ChaveTituloPagar chave{doc.tipoDocumento, doc.fornecedor, doc.numero, doc.serie, linha.seq};
    // One locked read brings the values to compare, the payment date and the number of payment
    // items, so the decisions below rest on a row held until the transaction ends.
    auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT SALDO, EMISSAO, VENCIMENTO, VALOR, DATA_PAGAMENTO, (SELECT COUNT(*) FROM IT_PAGAR I WHERE I.EMPRESA = P.EMPRESA AND "
                       "I.DOCUMENTO = P.DOCUMENTO AND I.FORNECEDOR = P.FORNECEDOR AND I.NUMERO = P.NUMERO AND I.SERIE "
                       "= P.SERIE AND I.SEQ = P.SEQ) ITENS FROM PAGAR P WHERE P.EMPRESA = :EMPRESA AND P.DOCUMENTO = "
                       ":DOCUMENTO AND P.FORNECEDOR = :FORNECEDOR AND P.NUMERO = :NUMERO AND P.SERIE = :SERIE AND "
                       "P.SEQ = :SEQ"),
        [&](db::Query& x) { VincularChaveTituloPagar(x, chave); },
        QStringLiteral("Título a Pagar %1 Parc. %2").arg(chave.numero).arg(chave.seq));
    if (q->isEmpty())
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    // Both tests are needed: a title can have payment items while its payment date is still null,
    // and that already forbids changing its value.
    if (!q->field("DATA_PAGAMENTO").isNull() || q->field("ITENS").asInt() > 0)
        throw ErroCondicaoPagar(pago, QStringLiteral("pago"));
    // The row is written whole: every column it writes must still be as the
    // screen read it.
    if (linha.lido && (os::roundMoney(linha.lido->saldo) != os::roundMoney(q->field("SALDO").asDouble()) ||
                       os::roundMoney(linha.lido->valor) != os::roundMoney(q->field("VALOR").asDouble()) ||
                       linha.lido->emissao != q->field("EMISSAO").asDate() ||
                       linha.lido->vencimento != q->field("VENCIMENTO").asDate()))
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    // The one VALOR parameter feeds value, balance and net balance alike. That is correct only
    // because the title has no payments: changing 200.00 to 180.00 makes all three 180.00, whereas
    // with a part already paid it would wipe out that payment's effect on the balance.
    db::Query u(tr, QStringLiteral("UPDATE PAGAR SET EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, DIAS = :DIAS, "
                                   "VALOR = :VALOR, SALDO = :VALOR, SALDO_LIQUIDO = :VALOR WHERE EMPRESA = :EMPRESA "
                                   "AND DOCUMENTO = :DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND "
                                   "SERIE = :SERIE AND SEQ = :SEQ AND DATA_PAGAMENTO IS NULL"));
    VincularChaveTituloPagar(u, chave);
    u.setDate("EMISSAO", linha.emissao);
    u.setDate("VENCIMENTO", linha.vencimento);
    u.setInt("DIAS", diasEntre(linha.emissao, linha.vencimento));
    u.setDouble("VALOR", valor);
    if (u.execute() != 1)
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    return *LerTituloPagar(tr, chave);
}

} // namespace

ResultadoCondicaoPagar GravarCondicaoPagamentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc,
                                                    const PedidoCondicaoPagar& p)
{
    tr.ensureActive();
    ResultadoCondicaoPagar r;
    // The lambda assigns a complete result instead of adding to r, so if the step is run again the
    // title count and cheque numbers of an abandoned attempt do not linger. The step must
    // therefore keep no state outside the transaction.
    repeticao::repetirNaTransacao(tr, QStringLiteral("CONDICAO_PAGAR"),
                                  QStringLiteral("Títulos a Pagar %1 %2").arg(doc.tipoDocumento).arg(doc.numero),
                                  [&] { r = gravarCondicao(tr, doc, p); });
    return r;
}

TituloPagar GravarVencimentoPagar(db::Transaction& tr, const DocumentoTitulosPagar& doc,
                                  const LinhaVencimentoPagar& linha)
{
    tr.ensureActive();
    TituloPagar r;
    // The step reads the next SEQ, or the locked row, inside the lambda, so a repeated run works
    // from fresh data and not from what an earlier attempt saw.
    repeticao::repetirNaTransacao(tr, QStringLiteral("VENCIMENTO_PAGAR"),
                                  QStringLiteral("Título a Pagar %1 Parc. %2").arg(doc.numero).arg(linha.seq),
                                  [&] { r = gravarVencimento(tr, doc, linha); });
    return r;
}
