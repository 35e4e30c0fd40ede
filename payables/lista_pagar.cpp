/*
 * Orders, measures and sums a supplier's payable titles, and reads or deletes the records around
 * them. The order clauses, days late and totals depend on their arguments alone. The database
 * functions work in the caller's transaction, make sure it is active before their first statement,
 * and leave the commit to the caller. Deleting a title therefore only returns its history rows, to
 * be written once the commit has succeeded.
 */
#include "payables/lista_pagar.h"

#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

bool ordemDecrescentePagar(const QString& tipo)
{
    // The combined setting counts as descending by its first half, the one for open titles. A text
    // not named here, an empty one included, means ascending.
    return tipo == QLatin1String("Decrescente") || tipo == QLatin1String("Abertos Decrescente / Pagos Crescente");
}

} // namespace

QString OrdemInicialPagar(const QString& tipoOrdenacao)
{
    // The remaining columns settle ties, so titles due on the same day keep a fixed order between
    // reads.
    return ordemDecrescentePagar(tipoOrdenacao) ? QStringLiteral("ORDER BY VENCIMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ")
                                      : QStringLiteral("ORDER BY VENCIMENTO, DOCUMENTO, NUMERO, SERIE, SEQ");
}

std::optional<QString> OrdemColunaPagar(const QString& coluna, const QString& tipoOrdenacao)
{
    // The payment date follows the second half of the combined setting. Under "Abertos Crescente /
    // Pagos Decrescente" a click on DATA_PAGAMENTO sorts descending, while one on VENCIMENTO sorts
    // ascending.
    const bool descPagamento = tipoOrdenacao == QLatin1String("Decrescente")
                               || tipoOrdenacao == QLatin1String("Abertos Crescente / Pagos Decrescente");
    // These columns ignore the direction setting and always sort ascending, each followed by the
    // rest of the title's key to settle ties.
    const struct {
        const char* coluna;
        const char* ordem;
    } chaves[] = {{"DOCUMENTO", "ORDER BY EMPRESA, DOCUMENTO, NUMERO, SERIE, SEQ"},
                  {"NUMERO", "ORDER BY EMPRESA, NUMERO, DOCUMENTO, SERIE, SEQ"},
                  {"SERIE", "ORDER BY EMPRESA, SERIE, DOCUMENTO, NUMERO, SEQ"},
                  {"SEQ", "ORDER BY EMPRESA, SEQ, DOCUMENTO, NUMERO, SERIE"},
                  {"NOME_FORNECEDOR", "ORDER BY EMPRESA, NOME_FORNECEDOR, DOCUMENTO, NUMERO, SERIE, SEQ"}};
    for (const auto& c : chaves)
        if (coluna == QLatin1String(c.coluna))
            return QString::fromLatin1(c.ordem);
    // Only a column name tested below gets into the clause; any other text ends in nullopt. The
    // value columns keep this false and sort ascending.
    bool desc = false;
    if (coluna == QLatin1String("EMISSAO") || coluna == QLatin1String("VENCIMENTO"))
        desc = ordemDecrescentePagar(tipoOrdenacao);
    else if (coluna == QLatin1String("DATA_PAGAMENTO"))
        desc = descPagamento;
    else if (coluna != QLatin1String("VALOR") && coluna != QLatin1String("VALOR_PAGO") && coluna != QLatin1String("JURO")
             && coluna != QLatin1String("DESCONTO") && coluna != QLatin1String("SALDO"))
        return std::nullopt;
    // DESC applies to the clicked column alone. VENCIMENTO under "Decrescente" gives "ORDER BY
    // EMPRESA, VENCIMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ".
    return QStringLiteral("ORDER BY EMPRESA, %1%2, DOCUMENTO, NUMERO, SERIE, SEQ")
        .arg(coluna, desc ? QStringLiteral(" DESC") : QString());
}

int DiasAtrasoPagar(const TituloPagar& t, const QDate& hoje)
{
    if (!t.vencimento.isValid())
        return 0;
    // Any balance other than zero, a negative one too, counts as open. A closed title without a
    // payment date yields 0.
    const QDate ate = t.saldo != 0 ? hoje : t.dataPagamento;
    if (!ate.isValid())
        return 0;
    // Due on 10 May and paid on 13 May gives 3. Paid on the due date gives 0, and an early payment
    // gives a negative count, also answered as 0.
    const qint64 dias = t.vencimento.daysTo(ate);
    return dias >= 1 ? static_cast<int>(dias) : 0;
}

TotaisListaPagar SomarListaPagar(const QList<TituloPagar>& titulos)
{
    TotaisListaPagar s;
    for (const TituloPagar& t : titulos) {
        // Rounding after each addition keeps binary remainders from building up: 0.1 added three
        // times in plain doubles gives 0.30000000000000004.
        s.juro = os::roundMoney(s.juro + t.juro);
        s.desconto = os::roundMoney(s.desconto + t.desconto);
        s.valorPago = os::roundMoney(s.valorPago + t.valorPago);
        s.valor = os::roundMoney(s.valor + t.valor);
        s.saldo = os::roundMoney(s.saldo + t.saldo);
    }
    return s;
}

ContaAdiantamentoFornecedor LerContaAdiantamentoFornecedor(db::Transaction& tr, int fornecedor)
{
    tr.ensureActive();
    // With several advance accounts for the supplier, the one with the lowest code is used.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO, SALDO FROM CONTA WHERE EMPRESA = :EMPRESA AND PESSOA = "
                                   ":PESSOA AND TIPO_CONTA = :TIPO_CONTA ORDER BY CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("PESSOA", fornecedor);
    q.setString("TIPO_CONTA", TipoContaAdiantamentoFornecedor);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.field("CADASTRO").asInt(), q.field("SALDO").asDouble()};
}

PagamentosDiaFornecedor LerPagamentosDiaFornecedor(db::Transaction& tr, int fornecedor, const QDate& data)
{
    tr.ensureActive();
    // The total and the references share this text and its binding, so both cover the same
    // payments. The outer join keeps a payment in the total even when its title is not found.
    const QString juncao = QStringLiteral(
        " FROM IT_PAGAR I LEFT OUTER JOIN PAGAR P ON (P.EMPRESA = I.EMPRESA AND P.DOCUMENTO = I.DOCUMENTO AND "
        "P.FORNECEDOR = I.FORNECEDOR AND P.NUMERO = I.NUMERO AND P.SERIE = I.SERIE AND P.SEQ = I.SEQ) WHERE "
        "I.EMPRESA = :EMPRESA AND I.FORNECEDOR = :FORNECEDOR AND I.DATA = :DATA");
    auto vincular = [&](db::Query& q) {
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("FORNECEDOR", fornecedor);
        q.setDate("DATA", data);
        q.open();
    };
    PagamentosDiaFornecedor r;
    db::Query soma(tr, QStringLiteral("SELECT SUM(I.VALOR) I_VALOR") + juncao);
    vincular(soma);
    // SUM over no rows still answers one row, holding null, which counts here as 0.
    r.valor = soma.field(0).isNull() ? 0.0 : os::roundMoney(soma.field(0).asDouble());
    // Without a positive total the references are not read, and the answer is empty.
    if (r.valor <= 0)
        return {};
    db::Query refs(tr, QStringLiteral("SELECT DISTINCT(P.REFERENCIA) P_REFERENCIA") + juncao);
    vincular(refs);
    QStringList partes;
    // DISTINCT has already dropped repeats: titles with references A, A and B give "A-B".
    for (refs.first(); !refs.eof(); refs.next())
        partes << refs.field(0).asString();
    r.referencia = partes.join(QLatin1Char('-'));
    return r;
}

EnderecoFornecedorPagar LerEnderecoFornecedorPagar(db::Transaction& tr, int fornecedor)
{
    tr.ensureActive();
    // The outer join keeps a supplier whose city is missing or unknown.
    db::Query f(tr, QStringLiteral("SELECT F.NOME, F.ENDERECO, F.BAIRRO, F.CEP, C.NOME CIDADE, C.ESTADO FROM FORNECEDOR "
                                   "F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE F.EMPRESA = :EMPRESA AND "
                                   "F.CADASTRO = :CADASTRO"));
    f.setInt("EMPRESA", EmpresaAtual);
    f.setInt("CADASTRO", fornecedor);
    f.open();
    if (f.isEmpty())
        return {};
    return {f.field("NOME").asString(), (f.field("ENDERECO").asString() + QStringLiteral(" ") + f.field("BAIRRO").asString()).trimmed(),
            QStringList{f.field("CEP").asString(), f.field("CIDADE").asString(), f.field("ESTADO").asString()}.join(QLatin1Char(' ')).trimmed()};
}

bool TituloUnicoDocumentoPagar(db::Transaction& tr, const ChaveTituloPagar& chave)
{
    tr.ensureActive();
    // The title's own SEQ is excluded, so a single row found proves another instalment of the same
    // document.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 SEQ FROM PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO "
                                   "AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ <> "
                                   ":SEQ"));
    VincularChaveTituloPagar(q, chave);
    q.open();
    return q.isEmpty();
}

QList<RegistroLogPagar> ExcluirTituloListaPagar(db::Transaction& tr, const ChaveTituloPagar& chave, bool excluirDespesa,
                                                bool usaNumeroDocumento, std::optional<int> pagamentosLidos)
{
    tr.ensureActive();
    // Read before the deletion, because origemNumero is needed afterwards, when the row is gone. A
    // title no longer found is refused before anything is deleted.
    const auto titulo = LerTituloPagar(tr, chave);
    if (!titulo)
        throw ErroPagar(MensagemTituloPagarAlterado(chave));
    QList<RegistroLogPagar> logs = ExcluirTitulosPagar(tr, {chave}, false, false, pagamentosLidos);
    if (!excluirDespesa || chave.documento != QLatin1String("DS"))
        return logs;
    int numero = chave.numero;
    QString condicao = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");
    if (usaNumeroDocumento) {
        // If a title has NUMERO 4510 and ORIGEM_NUMERO 37, expense 37 is the one deleted here, and
        // 4510 without this option. The EXISTS also demands that the expense belongs to the
        // title's supplier.
        numero = titulo->origemNumero;
        condicao = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND EXISTS (SELECT 1 FROM DESPESA D "
                                  "WHERE D.EMPRESA = :EMPRESA AND D.NUMERO = :NUMERO AND D.FORNECEDOR = :FORNECEDOR)");
    }
    // No positive number means no expense to look for; the title's deletion still stands.
    if (numero <= 0)
        return logs;
    // The split must go before DESPESA: the EXISTS condition looks for the expense itself, and
    // with that row gone the split rows would no longer match.
    for (const QString& tabela : {QStringLiteral("IT_DESPESA_CENTRO_CUSTO"), QStringLiteral("DESPESA")}) {
        db::Query del(tr, QStringLiteral("DELETE FROM ") + tabela + condicao);
        del.setInt("EMPRESA", EmpresaAtual);
        del.setInt("NUMERO", numero);
        // Only the longer condition names this parameter.
        if (usaNumeroDocumento)
            del.setInt("FORNECEDOR", chave.fornecedor);
        del.execute();
    }
    return logs;
}
