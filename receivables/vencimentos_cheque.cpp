/*
 * Reads, checks and stores the cheques given for one document and later closes them. In title mode
 * each cheque is tied through SEQ to a receivable title and a link row, written together with it;
 * in advance mode it carries the type 'AR' and has neither SERIE nor SEQ. GravarChequeVencimento
 * locks the stored cheque, runs the checks under the bank's lock and then writes, and
 * FecharVencimentosCheque settles the titles or stamps the advance's cheques. Refusals are thrown
 * as ErroReceber, and nothing here commits, so the transaction's end belongs to the caller.
 */
#include "receivables/vencimentos_cheque.h"
#include "services/numeracao.h"

#include "receivables/condicao_pagamento.h"

#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/procura_travada.h"
#include "services/repeticao.h"
#include "treasury/cheques_recebidos.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

bool ModoAdiantamentoCheque(ModoVencimentosCheque modo) { return modo == ModoVencimentosCheque::Adiantamento; }

// modo must be the one the SQL text was built with: in advance mode the text has no :SERIE, so
// none is bound.
void VincularDocumentoCheque(db::Query& q, const DocumentoTitulos& doc, ModoVencimentosCheque modo)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", ModoAdiantamentoCheque(modo) ? QStringLiteral("AR") : doc.tipoDocumento);
    q.setInt("CLIENTE", doc.cliente);
    q.setInt("NUMBER", doc.numero);
    if (!ModoAdiantamentoCheque(modo))
        q.setInt("SERIE", doc.serie);
}

bool TemDigitoCheque(const QDate& d) { return d.isValid(); }

} // namespace

QList<ChequeVencimento> LerChequesDocumento(db::Transaction& tr, const DocumentoTitulos& doc,
                                            ModoVencimentosCheque modo)
{
    // The left join keeps a cheque whose bank is not in BANCO, and the alias keeps the joined name
    // apart from the columns that C.* brings. The order is that of the cheques' own numbers, not
    // of their due dates.
    db::Query q(tr, QStringLiteral("SELECT C.*, B.NOME AS NOME_BANCO_JUNCAO FROM CHEQUE_RECEBIDO C LEFT JOIN BANCO B "
                                   "ON B.CADASTRO = C.BANCO WHERE C.EMPRESA = :EMPRESA AND C.DOCUMENTO = :DOCUMENTO "
                                   "AND C.CLIENTE = :CLIENTE AND C.NUMBER = :NUMBER")
                        + (ModoAdiantamentoCheque(modo) ? QString() : QStringLiteral(" AND C.SERIE = :SERIE"))
                        + QStringLiteral(" ORDER BY C.NUMERO"));
    VincularDocumentoCheque(q, doc, modo);
    q.open();
    QList<ChequeVencimento> r;
    for (q.first(); !q.eof(); q.next()) {
        ChequeVencimento c;
        c.numero = q.field("NUMERO").asInt();
        c.banco = q.field("BANCO").asInt();
        c.nomeBanco = q.field("NOME_BANCO_JUNCAO").asString();
        c.agencia = q.field("AGENCIA").asString();
        c.numeroConta = q.field("NUMERO_CONTA").asString();
        c.numeroCheque = q.field("NUMERO_CHEQUE").asInt();
        c.titular = q.field("TITULAR").asString();
        c.emissao = q.field("EMISSAO").asDate();
        c.vencimento = q.field("VENCIMENTO").asDate();
        c.valor = q.field("VALOR").asDouble();
        c.observacao = q.field("OBSERVACAO").asString();
        c.status = q.field("STATUS").asString();
        c.dataBaixa = q.field("DATA_BAIXA").asDate();
        c.seq = q.field("SEQ").asInt();
        r.append(c);
    }
    return r;
}

// Returns the message of the first check that fails, or an empty text when the cheque may be
// stored; it writes nothing. The order matters: the duplicate search needs bank, branch, account
// and number already present, and the dates are compared only once both are valid.
QString ConferirChequeVencimento(db::Transaction& tr, const ChequeVencimento& c)
{
    // Relies on dataBaixa being current, so GravarChequeVencimento refreshes it from the locked
    // row before calling here.
    if (c.dataBaixa.isValid())
        return QStringLiteral("Esse cheque já foi Baixado. Impossível alterar o cheque emitido. Verifique...");
    // Stays open beyond the bank check because the duplicate message further down takes the bank's
    // name from it.
    db::Query b(tr, QStringLiteral("SELECT NOME FROM BANCO WHERE CADASTRO = :CADASTRO"));
    b.setInt("CADASTRO", c.banco);
    b.open();
    if (c.banco <= 0 || b.isEmpty())
        return QStringLiteral("Banco não Informado ou Inexistente. Verifique...");
    if (c.agencia.trimmed().isEmpty())
        return QStringLiteral("Agência do Cheque não Informado. Verifique...");
    if (c.numeroConta.trimmed().isEmpty())
        return QStringLiteral("Nº da Conta do Cheque não Informado. Verifique...");
    if (c.numeroCheque < 1)
        return QStringLiteral("Nº do Cheque não Informado. Verifique...");
    const int outro = ProcurarFolhaCheque(tr, c.banco, c.agencia.trimmed(), c.numeroConta.trimmed(), c.numeroCheque);
    // A cheque does not count as its own duplicate: editing number 12 and finding 12 passes, while
    // a new cheque, whose number is 0, is refused on any hit.
    if (outro > 0 && outro != c.numero)
        return QStringLiteral("O Nr. do Cheque %1 %2 já se encontra lançado no sistema")
            .arg(c.numeroCheque)
            .arg(b.field("NOME").asString());
    if (!TemDigitoCheque(c.emissao))
        return QStringLiteral("Data da Emissão do Cheque não Informado. Verifique...");
    if (!TemDigitoCheque(c.vencimento))
        return QStringLiteral("Data do Vencimento do Cheque não Informado. Verifique...");
    // A due date equal to the issue date is accepted.
    if (c.vencimento < c.emissao)
        return QStringLiteral("Data de Vencimento não pode ser menor que data de Emissão. Verifique");
    // Tested after rounding, so an amount too small to survive it is refused just like a blank or
    // negative one.
    if (os::roundMoney(c.valor) <= 0)
        return QStringLiteral("Valor do Cheque não Informado. Verifique...");
    return {};
}

// Stores a new cheque when numero is 0 or less, otherwise changes the stored one. The caller's
// entrada is left alone; the returned copy carries the final numero, the SEQ of its title, the
// rounded amount and the holder's name in capitals, cut to 50 characters.
ChequeVencimento GravarChequeVencimento(db::Transaction& tr, const DocumentoTitulos& doc, ModoVencimentosCheque modo,
                                        const ChequeVencimento& entrada)
{
    tr.ensureActive();
    ChequeVencimento c = entrada;
    // Rounded once, before any writing, so the title, the link and the cheque all receive the same
    // amount.
    c.valor = os::roundMoney(c.valor);
    c.titular = c.titular.toUpper().left(50);
    if (c.numero > 0) {
        // A stored cheque changes only while the company still holds it.
        auto q = repeticao::abrirComTrava(
            tr, QStringLiteral("SELECT STATUS, DATA_BAIXA, SEQ FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                               "NUMERO = :NUMERO"),
            [&](db::Query& p) {
                p.setInt("EMPRESA", EmpresaAtual);
                p.setInt("NUMERO", c.numero);
            },
            QStringLiteral("Cheque Nº %1").arg(c.numeroCheque));
        // The number was known to the caller but the row is gone, so the save stops before
        // anything is written.
        if (q->isEmpty())
            throw ErroReceber(QStringLiteral("O Cheque Nº %1 foi alterado por outro usuário. Nada foi gravado. "
                                             "Verifique...")
                                  .arg(c.numeroCheque));
        // Both values come from the locked row because the caller's copy may be old. The date lets
        // the check below refuse a cheque settled meanwhile, and SEQ decides which title is
        // updated.
        c.dataBaixa = q->field("DATA_BAIXA").asDate();
        c.seq = q->field("SEQ").asInt();
    }
    // Two stations storing one cheque meet at its bank's lock; the later one
    // finds the earlier's cheque in the checks.
    QString erro;
    // The check runs in the last lambda, while the lock is held. Its message is carried out in
    // erro and thrown only after the call has returned.
    repeticao::procurarSobTrava(
        tr, QStringLiteral("FOLHA_CHEQUE_VENCIMENTO"), QStringLiteral("Banco %1").arg(c.banco),
        QStringLiteral("SELECT CADASTRO FROM BANCO WHERE CADASTRO = :C"),
        [&](db::Query& q) { q.setInt(QStringLiteral("C"), c.banco); }, [&] { erro = ConferirChequeVencimento(tr, c); });
    if (!erro.isEmpty())
        throw ErroReceber(erro);
    const bool novo = c.numero <= 0;
    // gravar changes numero and seq in c and may run several times for a new cheque, so each
    // attempt starts again from this copy.
    const ChequeVencimento digitado = c;
    // The cheque with its title and link; a new one under the next number,
    // written again under the next when another station takes it meanwhile.
    const auto gravar = [&](int numero) {
        c = digitado;
        c.numero = numero;
        // Title mode: the cheque's title and its link, kept in step.
        if (!ModoAdiantamentoCheque(modo)) {
            ChaveTitulo chave{doc.tipoDocumento, doc.cliente, doc.numero, doc.serie, c.seq};
            // SEQ 0 means that the cheque has no title yet. A SEQ whose title no longer exists
            // also leaves this empty, and in both cases a new title is inserted.
            std::optional<Titulo> titulo = c.seq > 0 ? LerTitulo(tr, chave) : std::nullopt;
            if (!titulo) {
                // The next SEQ is one above the highest of this document, and gaps are not filled:
                // 1, 2 and 5 give 6, and a document without titles gives 1.
                db::Query s(tr, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM RECEBER WHERE EMPRESA = :EMPRESA "
                                               "AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
                                               "SERIE = :SERIE"));
                VincularDocumentoTitulos(s, doc);
                s.open();
                chave.seq = s.field(0).asInt();
            } else if (titulo->valorRecebido > 0) {
                // A title with money received must not be rewritten, because the UPDATE below sets
                // the received amounts to zero and the balance back to the full value.
                throw ErroReceber(MensagemTituloAlterado(*titulo));
            }
            ParametrosTituloCondicao p;
            p.seq = chave.seq;
            p.valor = c.valor;
            p.vencimento = c.vencimento;
            p.juroAtrasoMensal = ParsisEmpresaAtual().duplo(parsis::Coluna::JURO_ATRAZO_MENSAL);
            p.usaCentroCusto = ParametroAtivo(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO);
            // The title is dated by its cheque, not by the document. A copy is changed because doc
            // still supplies the keys for the rest of the save.
            DocumentoTitulos documentoCheque = doc;
            documentoCheque.emissao = c.emissao;
            const TituloCondicao tc = MontarTituloCondicao(documentoCheque, TipoTituloCondicao::ParcelaCheque, p);
            const Titulo& t = tc.titulo;
            // SALDO and SALDO_LIQUIDO take the same :VALOR as the amount, which is right only
            // while nothing has been received on the title.
            const QString colunas = QStringLiteral(
                "EMISSAO = :EMISSAO, HORA = :HORA, VENCIMENTO = :VENCIMENTO, DIAS = :DIAS, VALOR = :VALOR, "
                "REFERENCIA = :REFERENCIA, DATA_RECEBIMENTO = NULL, VALOR_RECEBIDO = 0, JUROS_RECEBIDO = 0, "
                "DESCONTO_CONCEDIDO = 0, SALDO = :VALOR, ENTRADA = :ENTRADA, AVISTA = :AVISTA, VENDEDOR = :VENDEDOR, "
                "SITUACAO_TITULO = :SITUACAO, CONTA = NULL, IMPRESSAO_DUPLICATA = '1', PLANO_CONTAS = :PLANO, "
                "TIPO_COMISSAO = :TIPO_COMISSAO, COMISSAO_REAL = :COMISSAO, VALOR_COMISSAO_FATURA = :VCF, "
                "STATUS_COMISSAO_FATURA = :SCF, SALDO_LIQUIDO = :VALOR");
            // The UPDATE repeats the condition that nothing was received. A payment recorded after
            // LerTitulo makes it match no row, and the row count check below turns that into an
            // error.
            db::Query w(tr, titulo ? QStringLiteral("UPDATE RECEBER SET ") + colunas
                                         + QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                                          "CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE AND "
                                                          "SEQ = :SEQ AND COALESCE(VALOR_RECEBIDO, 0) = 0")
                                   : QStringLiteral(
                                         "INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, "
                                         "HORA, VENCIMENTO, DIAS, VALOR, REFERENCIA, VALOR_RECEBIDO, JUROS_RECEBIDO, "
                                         "DESCONTO_CONCEDIDO, SALDO, ENTRADA, AVISTA, VENDEDOR, SITUACAO_TITULO, "
                                         "IMPRESSAO_DUPLICATA, PLANO_CONTAS, TIPO_COMISSAO, COMISSAO_REAL, "
                                         "VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA, SALDO_LIQUIDO, TAXA_JUROS_MENSAL, "
                                         "OBSERVACAO, JUROS_PENDENTES, VALOR_DESPESA, CENTRO_CUSTO) VALUES (:EMPRESA, "
                                         ":DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, :EMISSAO, :HORA, :VENCIMENTO, "
                                         ":DIAS, :VALOR, :REFERENCIA, 0, 0, 0, :VALOR, :ENTRADA, :AVISTA, :VENDEDOR, "
                                         ":SITUACAO, '1', :PLANO, :TIPO_COMISSAO, :COMISSAO, :VCF, :SCF, :VALOR, :TAXA, "
                                         ":OBSERVACAO, 0, 0, :CENTRO)"));
            VincularChaveTitulo(w, chave);
            w.setDate("EMISSAO", c.emissao);
            w.setString("HORA", AgoraEstacao().time().toString(QStringLiteral("hh:mm")));
            w.setDate("VENCIMENTO", c.vencimento);
            // Whole days from issue to due date: 10 March to 9 April gives 30, and the same day
            // gives 0.
            w.setInt("DIAS", static_cast<int>(c.emissao.daysTo(c.vencimento)));
            w.setDouble("VALOR", c.valor);
            w.setString("REFERENCIA", t.referencia);
            w.setString("ENTRADA", tc.entrada);
            w.setString("AVISTA", tc.avista);
            w.setOptionalInt("VENDEDOR", t.vendedor);
            w.setOptionalInt("SITUACAO", t.situacaoTitulo);
            w.setString("PLANO", t.planoContas);
            w.setString("TIPO_COMISSAO", t.tipoComissao);
            w.setDouble("COMISSAO", t.comissaoReal);
            w.setDouble("VCF", t.valorComissaoFatura);
            w.setString("SCF", t.statusComissaoFatura);
            // These three parameters exist only in the INSERT; an existing title keeps its stored
            // rate, note and cost centre.
            if (!titulo) {
                w.setDouble("TAXA", t.taxaJurosMensal);
                w.setString("OBSERVACAO", t.observacao.left(100));
                w.setOptionalInt("CENTRO", t.centroCusto);
            }
            // The message describes the stored title when there was one, otherwise the one just
            // built.
            if (w.execute() != 1)
                throw ErroReceber(MensagemTituloAlterado(titulo.value_or(t)));
            // The link of the title: its first one, or a new one.
            db::Query l(tr, QStringLiteral("SELECT MIN(ITEM) FROM IT_RECEBER_CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND "
                                           "DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
                                           "SERIE = :SERIE AND SEQ = :SEQ"));
            VincularChaveTitulo(l, chave);
            l.open();
            // MIN returns one row even when no link exists, so a null value, not an empty result,
            // means there is none. The link is then inserted as item 1; with items 2 and 3 stored,
            // item 2 is updated.
            const int item = l.field(0).isNull() ? 1 : l.field(0).asInt();
            db::Query k(tr, l.field(0).isNull()
                                ? QStringLiteral("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, "
                                                 "NUMERO, SERIE, SEQ, ITEM, CHEQUE_RECEBIDO, VALOR, JUROS_RECEBIDO, "
                                                 "DESCONTO_CONCEDIDO) VALUES (:EMPRESA, :DOCUMENTO, :CLIENTE, :NUMERO, "
                                                 ":SERIE, :SEQ, :ITEM, :CHEQUE, :VALOR, 0, 0)")
                                : QStringLiteral("UPDATE IT_RECEBER_CHEQUE_RECEBIDO SET CHEQUE_RECEBIDO = :CHEQUE, VALOR = "
                                                 ":VALOR, JUROS_RECEBIDO = 0, DESCONTO_CONCEDIDO = 0 WHERE EMPRESA = "
                                                 ":EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = "
                                                 ":NUMERO AND SERIE = :SERIE AND SEQ = :SEQ AND ITEM = :ITEM"));
            VincularChaveTitulo(k, chave);
            k.setInt("ITEM", item);
            // For a new cheque the link is written before the cheque's own row, under the number
            // this attempt was given. Both belong to the same transaction.
            k.setInt("CHEQUE", c.numero);
            k.setDouble("VALOR", c.valor);
            k.execute();
            // Passes the title's SEQ on to the cheque row below and to the caller.
            // FecharVencimentosCheque finds the title through it.
            c.seq = chave.seq;
        }

        const QString campos = QStringLiteral(
            "BANCO = :BANCO, AGENCIA = :AGENCIA, NUMERO_CONTA = :NUMERO_CONTA, NUMERO_CHEQUE = :NUMERO_CHEQUE, "
            "EMISSAO = :EMISSAO, VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, TOTAL = :VALOR, TITULAR = :TITULAR, "
            "OBSERVACAO = :OBSERVACAO, DOCUMENTO = :DOCUMENTO, NUMBER = :NUMBER, SERIE = :SERIE, SEQ = :SEQ, "
            "CONTA_CORRENTE = :CONTA");
        // A new cheque starts as 'Pendente', and only a cheque still in that state and without a
        // settlement date can be changed. ConferirChequeVencimento looks at the date alone, so a
        // cheque whose status has moved on is stopped here by matching no row.
        db::Query w(tr, novo ? QStringLiteral("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, "
                                              "NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, TOTAL, CLIENTE, TITULAR, "
                                              "OBSERVACAO, STATUS, DOCUMENTO, NUMBER, SERIE, SEQ, CONTA_CORRENTE) VALUES "
                                              "(:EMPRESA, :NUMERO, :BANCO, :AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE, "
                                              ":EMISSAO, :VENCIMENTO, :VALOR, :VALOR, :CLIENTE, :TITULAR, :OBSERVACAO, "
                                              "'Pendente', :DOCUMENTO, :NUMBER, :SERIE, :SEQ, :CONTA)")
                             : QStringLiteral("UPDATE CHEQUE_RECEBIDO SET ") + campos
                                   + QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND "
                                                    "STATUS = 'Pendente' AND DATA_BAIXA IS NULL"));
        w.setInt("EMPRESA", EmpresaAtual);
        w.setInt("NUMERO", c.numero);
        w.setInt("BANCO", c.banco);
        w.setString("AGENCIA", c.agencia.trimmed().left(10));
        w.setString("NUMERO_CONTA", c.numeroConta.trimmed().left(15));
        w.setInt("NUMERO_CHEQUE", c.numeroCheque);
        w.setDate("EMISSAO", c.emissao);
        w.setDate("VENCIMENTO", c.vencimento);
        w.setDouble("VALOR", c.valor);
        // The UPDATE has no :CLIENTE, so editing a cheque never moves it to another customer.
        if (novo)
            w.setInt("CLIENTE", doc.cliente);
        w.setString("TITULAR", c.titular);
        w.setString("OBSERVACAO", c.observacao.left(50));
        w.setString("DOCUMENTO", ModoAdiantamentoCheque(modo) ? QStringLiteral("AR") : doc.tipoDocumento);
        w.setInt("NUMBER", doc.numero);
        // An advance has no title, so SERIE and SEQ are null and the deposit account is kept on
        // the cheque. In title mode it is the reverse: the cheque points to its title, and the
        // account is only given at closing.
        if (ModoAdiantamentoCheque(modo)) {
            w.setNull("SERIE");
            w.setNull("SEQ");
            w.setOptionalInt("CONTA", doc.contaDeposito);
        } else {
            w.setInt("SERIE", doc.serie);
            w.setInt("SEQ", c.seq);
            w.setNull("CONTA");
        }
        if (w.execute() != 1)
            throw ErroReceber(QStringLiteral("Esse cheque já foi Baixado. Impossível alterar o cheque emitido. "
                                             "Verifique..."));
    };
    // A new cheque gets its number from the company's sequence, which may call gravar again with
    // another one. A stored cheque is written once, under the number it has.
    if (novo)
        GravarComProximoNumeroDaEmpresa(tr, QStringLiteral("CHEQUE_RECEBIDO"), EmpresaAtual, QStringLiteral("Cheque"), 0,
                                        gravar);
    else
        gravar(c.numero);
    // gravar works on c by reference, so this is the cheque as the last attempt left it, with its
    // number and SEQ.
    return c;
}

// Closes the document's cheques. In advance mode it only updates the cheque rows and returns an
// empty result, without using hoje; in title mode it settles the title of each cheque into conta
// on that date.
ResultadoReceber FecharVencimentosCheque(db::Transaction& tr, const DocumentoTitulos& doc, ModoVencimentosCheque modo,
                                         int conta, const QDate& hoje)
{
    tr.ensureActive();
    ResultadoReceber r;
    // The whole list is read into memory first, so the updates below do not run against an open
    // cursor on the same table.
    const QList<ChequeVencimento> cheques = LerChequesDocumento(tr, doc, modo);
    if (ModoAdiantamentoCheque(modo)) {
        // conta replaces the deposit account that GravarChequeVencimento stored on each cheque, so
        // all cheques of the advance end up with the account given at closing.
        for (const ChequeVencimento& c : cheques) {
            db::Query u(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET DOCUMENTO = 'AR', NUMBER = :NUMBER, "
                                           "CONTA_CORRENTE = :CONTA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
            u.setInt("EMPRESA", EmpresaAtual);
            u.setInt("NUMERO", c.numero);
            u.setInt("NUMBER", doc.numero);
            u.setOptionalInt("CONTA", conta);
            u.execute();
        }
        return r;
    }
    // Checked before the first settlement, so a missing account stops the closing with no title
    // touched.
    if (!LerContaReceber(tr, conta))
        throw ErroReceber(QStringLiteral("Conta Bancária / Caixa não Informado ou Inexistente. Verifique..."));
    for (const ChequeVencimento& c : cheques) {
        const ChaveTitulo chave{doc.tipoDocumento, doc.cliente, doc.numero, doc.serie, c.seq};
        // A cheque that was never tied to a title, or whose title is gone, has nothing to settle
        // and is passed over without an error.
        if (c.seq <= 0 || !LerTitulo(tr, chave))
            continue;
        // The same r goes through every settlement and is what the caller gets back for the whole
        // document.
        BaixarTituloPeloCheque(tr, chave, c.numero, conta, hoje, r);
    }
    return r;
}
