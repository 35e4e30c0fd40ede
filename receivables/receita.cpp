/*
 * Stores and deletes revenues together with the "RT" titles that belong to them. Saving locks the
 * stored row, checks that it is unchanged and that payments permit the edit, moves the titles if
 * the customer changed, writes the row and then stamps its data on each title. Deleting locks the
 * row, checks the cheques and payments, and removes titles, cheques and finally the revenue.
 * Refusals found on the way are thrown as ErroReceber, while the Recusa functions return a text
 * that is empty when nothing stands against the operation. All of it works on the current company
 * inside the caller's transaction.
 */
#include "receivables/receita.h"

#include "services/globais.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/cheques_comum.h"

namespace {

const QString ChaveDocumentoReceita = QStringLiteral(
    "EMPRESA = :EMPRESA AND DOCUMENTO = 'RT' AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = 1");

// Fits statements that contain ChaveDocumentoReceita or the same parameter names; any further
// parameter is set by the caller.
void vincularDocumentoReceita(db::Query& q, int cliente, int numero)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMERO", numero);
}

// Expects a SELECT COUNT(*), which answers one row even when nothing matches, so the field is read
// without an empty check.
int contarReceita(db::Transaction& tr, const QString& sql, int cliente, int numero)
{
    db::Query q(tr, sql);
    vincularDocumentoReceita(q, cliente, numero);
    q.open();
    return q.field(0).asInt();
}

bool receitaExiste(db::Transaction& tr, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM RECEITA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    return !q.isEmpty();
}

// The titles, their occurrences, cheque links and the cheques registered
// for the revenue follow the new customer.
void moverTitulosReceita(db::Transaction& tr, int de, int para, int numero)
{
    // CLIENTE stands in both the SET and the WHERE, hence two parameters: :PARA is the new
    // customer and :CLIENTE the one the rows still carry.
    for (const QString tabela : {QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER_OCORRENCIA_TITULO"),
                                 QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO")}) {
        db::Query u(tr, QStringLiteral("UPDATE %1 SET CLIENTE = :PARA WHERE ").arg(tabela) + ChaveDocumentoReceita);
        vincularDocumentoReceita(u, de, numero);
        u.setInt("PARA", para);
        u.execute();
    }
    db::Query c(tr, QStringLiteral("UPDATE CHEQUE_RECEBIDO SET CLIENTE = :PARA WHERE EMPRESA = :EMPRESA AND "
                                   "DOCUMENTO = 'RT' AND CLIENTE = :CLIENTE AND NUMBER = :NUMERO AND SERIE = 1"));
    vincularDocumentoReceita(c, de, numero);
    c.setInt("PARA", para);
    c.execute();
}

// Copies the revenue's dates, texts and classification to each of its titles and recalculates
// their commission. The titles must already be stored under p.cliente, and numero is passed apart
// from p because a new revenue may have received another number than the one typed.
void carimbarTitulosReceita(db::Transaction& tr, const PedidoReceita& p, int numero)
{
    // Stays at -1 unless the collection instruction has its discount flag at "2" and a percentage
    // above 0; the titles' PERC_COMISSAO_DESCONTO_IC is then left as it is.
    double percentualIc = -1;
    {
        db::Query ic(tr, QStringLiteral("SELECT DESCONTA_PERCENTUAL_COMISSAO, PERCENTUAL_COMISSAO_DESCONTO FROM "
                                        "INSTRUCAO_COBRANCA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        ic.setInt("EMPRESA", EmpresaAtual);
        ic.setInt("CADASTRO", p.instrucaoCobranca);
        ic.open();
        if (!ic.isEmpty() && ic.field(0).asString() == QLatin1String("2") && !ic.field(1).isNull()
            && ic.field(1).asDouble() > 0)
            percentualIc = ic.field(1).asDouble();
    }
    // The lock holds the titles until the transaction ends, so the value and balance the
    // commission is based on cannot change before the UPDATE below.
    db::Query t(tr, QStringLiteral("SELECT SEQ, VENCIMENTO, VALOR, SALDO FROM RECEBER WHERE ") + ChaveDocumentoReceita
                        + QStringLiteral(" ORDER BY SEQ FOR UPDATE WITH LOCK"));
    vincularDocumentoReceita(t, p.cliente, numero);
    t.open();
    const QString referencia = ReferenciaReceita(numero, p.descricao);
    for (t.first(); !t.eof(); t.next()) {
        const int seq = t.field("SEQ").asInt();
        const QDate vencimento = t.field("VENCIMENTO").asDate();
        const double valor = t.field("VALOR").asDouble();
        const double saldo = t.field("SALDO").asDouble();
        const ComissaoTituloReceita c = ComissaoTituloDaReceita(p.tipoComissao, p.comissao, seq, valor, saldo, p.valor);
        QString sql = QStringLiteral(
            "UPDATE RECEBER SET EMISSAO = :EMISSAO, DIAS = :DIAS, REFERENCIA = :REFERENCIA, OBSERVACAO = :OBSERVACAO, "
            "SITUACAO_TITULO = :SITUACAO, INSTRUCAO_COBRANCA = :INSTRUCAO, CENTRO_CUSTO = :CENTRO_CUSTO, "
            "PLANO_CONTAS = :PLANO_CONTAS");
        // The optional columns enter the text under the same conditions that bind their parameters
        // further down; the two places must change together, or a parameter is left unset or has
        // no place in the statement.
        if (percentualIc > 0)
            sql += QStringLiteral(", PERC_COMISSAO_DESCONTO_IC = :PERC_IC");
        if (c.altera)
            sql += QStringLiteral(", VENDEDOR = :VENDEDOR, TIPO_COMISSAO = :TIPO_COMISSAO, COMISSAO_REAL = :COMISSAO_REAL, "
                                  "BASE_COMISSAO_LIQUIDACAO = :BASE, VALOR_COMISSAO_FATURA = :VALOR_FATURA, "
                                  "STATUS_COMISSAO_FATURA = :STATUS_FATURA");
        db::Query u(tr, sql + QStringLiteral(" WHERE ") + ChaveDocumentoReceita + QStringLiteral(" AND SEQ = :SEQ"));
        vincularDocumentoReceita(u, p.cliente, numero);
        u.setInt("SEQ", seq);
        u.setDate("EMISSAO", p.emissao);
        // The titles take the revenue's issue date, so their term has to follow it: issued on 10
        // March and due on 9 April gives 30. A title without a due date gets 0.
        u.setInt("DIAS", vencimento.isValid() ? static_cast<int>(p.emissao.daysTo(vencimento)) : 0);
        u.setString("REFERENCIA", referencia);
        u.setString("OBSERVACAO", p.observacao);
        u.setInt("SITUACAO", p.situacaoTitulo);
        u.setInt("INSTRUCAO", p.instrucaoCobranca);
        u.setInt("CENTRO_CUSTO", p.centroCusto);
        u.setString("PLANO_CONTAS", p.planoContas);
        if (percentualIc > 0)
            u.setDouble("PERC_IC", percentualIc);
        if (c.altera) {
            u.setInt("VENDEDOR", p.representante);
            u.setString("TIPO_COMISSAO", c.tipoComissao);
            u.setDouble("COMISSAO_REAL", c.comissaoReal);
            u.setDouble("BASE", c.baseComissaoLiquidacao);
            u.setDouble("VALOR_FATURA", c.valorComissaoFatura);
            // No status must be stored as null, not as empty text: RecusaComissaoReceita counts
            // every non-null status other than 'Creditado', so an empty one would be taken for a
            // committed commission.
            if (c.statusComissaoFatura.isEmpty())
                u.setNull("STATUS_FATURA");
            else
                u.setString("STATUS_FATURA", c.statusComissaoFatura);
        }
        u.execute();
    }
}

// Serves both the first reading and the check for changes before saving. A column takes part in
// that check only if it is here and also in receitaDaLinha.
const QString SelectReceita = QStringLiteral(
    "SELECT EMISSAO, VALOR, CODIGO_DESCRICAO, DESCRICAO, CLIENTE, REPRESENTANTE, COMISSAO, INSTRUCAO_COBRANCA, "
    "SITUACAO_TITULO, CENTRO_CUSTO, PLANO_CONTAS, OBSERVACAO FROM RECEITA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");

ReceitaGravada receitaDaLinha(db::Query& q)
{
    ReceitaGravada r;
    r.emissao = q.field("EMISSAO").asDate();
    r.valor = q.field("VALOR").asDouble();
    r.codigoDescricao = q.field("CODIGO_DESCRICAO").asInt();
    r.descricao = q.field("DESCRICAO").asString();
    r.cliente = q.field("CLIENTE").asInt();
    r.representante = q.field("REPRESENTANTE").asInt();
    r.comissao = q.field("COMISSAO").asDouble();
    r.instrucaoCobranca = q.field("INSTRUCAO_COBRANCA").asInt();
    r.situacaoTitulo = q.field("SITUACAO_TITULO").asInt();
    r.centroCusto = q.field("CENTRO_CUSTO").asInt();
    r.planoContas = q.field("PLANO_CONTAS").asString();
    r.observacao = q.field("OBSERVACAO").asString();
    return r;
}

} // namespace

// GravarReceita reads the row again through the same statement and converter and compares it with
// p.armazenada, so values obtained here are directly comparable.
std::optional<ReceitaGravada> LerReceitaGravada(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, SelectReceita, numero, receitaDaLinha);
}

QString MensagemReceitaAlterada(int numero)
{
    return MensagemAlteradoPorOutroUsuario(QStringLiteral("Receita Nº %1").arg(numero));
}

int ProximoNumeroReceita(db::Transaction& tr) { return ProximoNumeroEmpresa(tr, QStringLiteral("RECEITA")); }

double PagamentosReceita(db::Transaction& tr, int cliente, int numero)
{
    // Under the titles' lock: a payment another station is making is waited
    // for and counted.
    double soma = 0;
    // Adds the payment lines over all instalments: 50 and 30 on the first title and 20 on the
    // second give 100.
    for (const TituloTravado& t : TitulosDocumentoReceberTravados(tr, DocumentoReceita, cliente, numero))
        for (const LinhaPagamento& l : t.linhas)
            soma += l.valor;
    return soma;
}

// Counts the titles whose invoice commission has a status other than 'Creditado', and only if
// there are none looks for payments on titles with a liquidation commission above 0. The text
// returned carries the one count that was found.
QString RecusaComissaoReceita(db::Transaction& tr, int cliente, int numero)
{
    const int fatura = contarReceita(
        tr, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE ") + ChaveDocumentoReceita
                + QStringLiteral(" AND TIPO_COMISSAO = 'Fatura' AND STATUS_COMISSAO_FATURA IS NOT NULL AND "
                                 "STATUS_COMISSAO_FATURA <> 'Creditado'"),
        cliente, numero);
    // Payments that already earned a liquidation commission keep it.
    const int liquidacao = fatura > 0 ? 0
                                      : contarReceita(tr,
                                                      QStringLiteral("SELECT COUNT(*) FROM IT_RECEBER I JOIN RECEBER R ON "
                                                                     "R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO "
                                                                     "AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND "
                                                                     "R.SERIE = I.SERIE AND R.SEQ = I.SEQ WHERE I.")
                                                          + ChaveDocumentoReceita.split(QStringLiteral(" AND "))
                                                                .join(QStringLiteral(" AND I."))
                                                          + QStringLiteral(" AND R.TIPO_COMISSAO IN ('Liquidação', "
                                                                           "'Liquidação Integral', 'Liquidação 1ª "
                                                                           "Parcela') AND R.COMISSAO_REAL > 0"),
                                                      cliente, numero);
    // At most one of the two counts is above 0 here, because the second query is skipped once the
    // first finds something.
    const int n = fatura > 0 ? fatura : liquidacao;
    if (n == 0)
        return {};
    return QStringLiteral("Existem %1 Título(s) que foram Empenhado(s) do Representante. Impossível alterar a Receita")
        .arg(n);
}

// Inserts or updates the revenue and brings its titles in line. The checks come before the first
// write, and a refusal leaves by exception; on success r.item holds the number actually stored.
ResultadoReceber GravarReceita(db::Transaction& tr, const PedidoReceita& p)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("RECEITA"), QStringLiteral("Receita"), [&] {
        // The body starts from a fresh result and from p.numero, so a repeated run carries nothing
        // over from the one before.
        r = ResultadoReceber();
        int numero = p.numero;
        // A number another station took meanwhile gives way to the next one.
        if (p.novo && (p.numeroAutomatico || numero <= 0 || receitaExiste(tr, numero)))
            numero = ProximoNumeroReceita(tr);
        if (!p.novo) {
            // The lock comes before the comparison with the loaded values; taken later, another
            // station could change the row between the check and the UPDATE. An empty answer means
            // the revenue is gone, and an UPDATE would then silently touch no row.
            db::Query trava(tr, QStringLiteral("SELECT NUMERO FROM RECEITA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                               "FOR UPDATE WITH LOCK"));
            trava.setInt("EMPRESA", EmpresaAtual);
            trava.setInt("NUMERO", numero);
            trava.open();
            if (trava.isEmpty())
                throw ErroReceber(QStringLiteral("A Receita Nº %1 foi excluída por outro usuário. Nada foi gravado. "
                                                 "Verifique...")
                                      .arg(numero));
            // The row is written whole from the screen: only while it is
            // still the one the screen loaded.
            if (p.armazenada && !LinhaEmpresaComoLida(tr, SelectReceita, numero, receitaDaLinha, *p.armazenada,
                                                      QStringLiteral("Receita %1").arg(numero)))
                throw ErroReceber(MensagemReceitaAlterada(numero));
        }
        // Without a previous customer (0) nothing counts as a change of customer, and no titles
        // are moved.
        const bool mudouCliente = p.lastCliente > 0 && p.cliente != p.lastCliente;
        // The titles have not been moved yet, so payments are looked up under the previous
        // customer when there is one. Once something is paid, the customer and the value are
        // fixed, while the other fields remain open to change.
        if (PagamentosReceita(tr, p.lastCliente > 0 ? p.lastCliente : p.cliente, numero) > 0) {
            if (mudouCliente)
                throw ErroReceber(QStringLiteral("A Receita possuí Títulos que já foram Pagos Parcialmente ou "
                                                 "Integralmente. Impossível alterar o Cliente da Receita."));
            // Both values go through roundMoney, so a difference that this rounding removes is not
            // taken for a change. A previous value of 0 skips the check.
            if (p.lastValor > 0 && os::roundMoney(p.valor) != os::roundMoney(p.lastValor))
                throw ErroReceber(QStringLiteral("A Receita possuí Títulos que já foram Pagos Parcialmente ou "
                                                 "Integralmente. Impossível alterar o Valor da Receita."));
        }
        if (!p.novo) {
            const QString recusa = RecusaComissaoReceita(tr, p.cliente, numero);
            if (!recusa.isEmpty())
                throw ErroReceber(recusa);
        }
        // Has to come after the payment check, which searches under the old customer, and before
        // carimbarTitulosReceita, which searches under the new one and would otherwise find no
        // titles to stamp.
        if (mudouCliente)
            moverTitulosReceita(tr, p.lastCliente, p.cliente, numero);
        // Both statements use the same parameter names, so one set of bindings serves them.
        // DATA_LANCAMENTO is the exception: it exists only in the INSERT, and an update keeps the
        // entry date first stored.
        db::Query w(tr, p.novo ? QStringLiteral("INSERT INTO RECEITA (EMPRESA, NUMERO, DATA_LANCAMENTO, EMISSAO, VALOR, "
                                                "CODIGO_DESCRICAO, DESCRICAO, CLIENTE, REPRESENTANTE, COMISSAO, "
                                                "INSTRUCAO_COBRANCA, SITUACAO_TITULO, CENTRO_CUSTO, PLANO_CONTAS, "
                                                "OBSERVACAO) VALUES (:EMPRESA, :NUMERO, :DATA_LANCAMENTO, :EMISSAO, "
                                                ":VALOR, :CODIGO_DESCRICAO, :DESCRICAO, :CLIENTE, :REPRESENTANTE, "
                                                ":COMISSAO, :INSTRUCAO, :SITUACAO, :CENTRO_CUSTO, :PLANO_CONTAS, "
                                                ":OBSERVACAO)")
                               : QStringLiteral("UPDATE RECEITA SET EMISSAO = :EMISSAO, VALOR = :VALOR, CODIGO_DESCRICAO = "
                                                ":CODIGO_DESCRICAO, DESCRICAO = :DESCRICAO, CLIENTE = :CLIENTE, "
                                                "REPRESENTANTE = :REPRESENTANTE, COMISSAO = :COMISSAO, "
                                                "INSTRUCAO_COBRANCA = :INSTRUCAO, SITUACAO_TITULO = :SITUACAO, "
                                                "CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS, "
                                                "OBSERVACAO = :OBSERVACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        w.setInt("EMPRESA", EmpresaAtual);
        w.setInt("NUMERO", numero);
        if (p.novo)
            w.setDate("DATA_LANCAMENTO", p.dataLancamento);
        w.setDate("EMISSAO", p.emissao);
        w.setDouble("VALOR", os::roundMoney(p.valor));
        w.setOptionalInt("CODIGO_DESCRICAO", p.codigoDescricao);
        // Cut after the conversion because upper case can lengthen a text ("ß" becomes "SS");
        // cutting first could exceed the 50 characters.
        w.setString("DESCRICAO", p.descricao.toUpper().left(50));
        w.setInt("CLIENTE", p.cliente);
        w.setInt("REPRESENTANTE", p.representante);
        w.setDouble("COMISSAO", os::roundMoney(p.comissao));
        w.setInt("INSTRUCAO", p.instrucaoCobranca);
        w.setInt("SITUACAO", p.situacaoTitulo);
        w.setOptionalInt("CENTRO_CUSTO", p.centroCusto);
        w.setString("PLANO_CONTAS", p.planoContas.left(20));
        w.setString("OBSERVACAO", p.observacao.toUpper().left(50));
        w.execute();
        carimbarTitulosReceita(tr, p, numero);
        // The caller needs this number because it may differ from p.numero when it was assigned
        // automatically or the typed one was taken.
        r.item = numero;
    });
    return r;
}

// A single cheque of the revenue already passed on to a supplier is enough to refuse the deletion.
QString RecusaExclusaoReceita(db::Transaction& tr, int cliente, int numero)
{
    if (ChequesRepassadosDocumento(tr, DocumentoReceita, cliente, numero) == 0)
        return {};
    return QStringLiteral("A Receita possuí Cheques que já foram Repassados ao Fornecedor.\rImpossível Excluir a Receita "
                          "do Cliente. Verifique...");
}

// ExcluirReceita accepts a payment count as pagamentosLidos and checks it again before deleting.
int QuantidadePagamentosReceita(db::Transaction& tr, int cliente, int numero)
{
    return PagamentosDocumentoReceber(tr, DocumentoReceita, cliente, numero);
}

// Takes only the number, since the customer the titles are keyed by is read from the locked row.
// Here r.item answers that customer, not the number as in GravarReceita.
ResultadoReceber ExcluirReceita(db::Transaction& tr, int numero, std::optional<int> pagamentosLidos)
{
    tr.ensureActive();
    ResultadoReceber r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("EXCLUSAO_RECEITA"), QStringLiteral("Receita"), [&] {
        r = ResultadoReceber();
        // Holding the row keeps a concurrent save, which locks the same row first, from working on
        // the revenue while its titles are being removed.
        db::Query q(tr, QStringLiteral("SELECT CLIENTE FROM RECEITA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO FOR "
                                       "UPDATE WITH LOCK"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
        q.open();
        if (q.isEmpty())
            throw ErroReceber(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        const int cliente = q.field(0).asInt();
        // Checked again under the lock, so a cheque passed on after an earlier check by the caller
        // still stops the deletion.
        const QString recusa = RecusaExclusaoReceita(tr, cliente, numero);
        if (!recusa.isEmpty())
            throw ErroReceber(recusa);
        // Without a count from the caller this comparison is skipped and the deletion goes on
        // whatever payments exist.
        if (pagamentosLidos)
            ConferirPagamentosDocumentoReceber(tr, DocumentoReceita, cliente, numero, *pagamentosLidos);
        const ResultadoReceber titulos = ExcluirTitulosDocumento(tr, DocumentoReceita, cliente, numero, 1, 0);
        ExcluirChequesDocumento(tr, DocumentoReceita, cliente, numero);
        // The revenue goes last, after the titles and cheques found through its customer and
        // number.
        db::Query del(tr, QStringLiteral("DELETE FROM RECEITA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        del.execute();
        r.titulos = titulos.titulos;
        // The log entry speaks of deleted titles, so a revenue that had none is removed without
        // one.
        if (!titulos.titulos.isEmpty())
            r.logs.append({QStringLiteral("Doc..: RT Cliente..: %1 Numero..: %2 Serie..: 1").arg(cliente).arg(numero),
                           QStringLiteral("Exclusão"), QStringLiteral("Exclusão dos Títulos")});
        r.item = cliente;
    });
    return r;
}
