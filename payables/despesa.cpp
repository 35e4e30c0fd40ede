/*
 * Reads, saves and deletes expenses together with what hangs on them: the payable titles in PAGAR
 * and the split by cost centre. No column here links a title to its expense directly;
 * PrepararDocumentoTitulos derives the document key from the expense, and the title queries search
 * by that key. A save therefore has to compare the old key with the new one and carry existing
 * titles along before it writes the expense. Work runs in the caller's transaction, and a refusal
 * is thrown as ErroPagar, sometimes after rows were already changed, so the caller must not commit
 * after one.
 */
#include "payables/despesa.h"

#include "services/globais.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/cheques_comum.h"

namespace {

// Builds the WHERE shared by the title queries, with p as a prefix for the column names; an empty
// p leaves them bare. The origin conditions appear only when the document has an origin, so the
// set of parameters varies with doc.
QString condicaoTitulos(const DocumentoTitulosPagar& doc, const QString& p)
{
    QString s = QStringLiteral(" WHERE %1EMPRESA = :EMPRESA AND %1DOCUMENTO = :DOCUMENTO AND %1FORNECEDOR = "
                               ":FORNECEDOR AND %1NUMERO = :NUMERO AND %1SERIE = :SERIE")
                    .arg(p);
    if (!doc.origemDocumento.isEmpty())
        s += QStringLiteral(" AND %1ORIGEM_DOCUMENTO = :ORIGEM_DOCUMENTO").arg(p);
    if (doc.origemNumero > 0)
        s += QStringLiteral(" AND %1ORIGEM_NUMERO = :ORIGEM_NUMERO").arg(p);
    return s;
}

// Binds what condicaoTitulos wrote. The two origin tests must stay identical in both functions,
// and both must get the same doc, or a placeholder and its value would no longer pair up.
void vincularTitulosDespesa(db::Query& q, const DocumentoTitulosPagar& doc)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", doc.tipoDocumento);
    q.setInt("FORNECEDOR", doc.fornecedor);
    q.setInt("NUMERO", doc.numero);
    q.setString("SERIE", doc.serie);
    if (!doc.origemDocumento.isEmpty())
        q.setString("ORIGEM_DOCUMENTO", doc.origemDocumento);
    if (doc.origemNumero > 0)
        q.setInt("ORIGEM_NUMERO", doc.origemNumero);
}

// Binds the parameters that the INSERT and the UPDATE of DESPESA have in common. DATA_LANCAMENTO
// is left out on purpose of the UPDATE, which keeps the stored entry date; the INSERT binds it
// itself.
void vincularDespesa(db::Query& q, const Despesa& d)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", d.numero);
    q.setOptionalInt("FORNECEDOR", d.fornecedor);
    q.setDate("EMISSAO", d.emissao);
    q.setDouble("VALOR", os::roundMoney(d.valor));
    // Cut after upper-casing, because that can lengthen a text ("ß" becomes "SS").
    q.setString("DESCRICAO", d.descricao.toUpper().left(250));
    q.setString("OBSERVACAO", d.observacao.toUpper().left(500));
    q.setString("PLANO_CONTAS", d.planoContas);
    q.setString("DOCUMENTO", d.documento.trimmed().left(15));
    q.setString("TIPO_DOCUMENTO", d.tipoDocumento.trimmed().left(10));
    q.setString("SERIE", d.serie.trimmed().left(5));
    for (const auto& [nome, valor] : {std::pair{"CENTRO_CUSTO", d.centroCusto}, std::pair{"CODIGO_DESCRICAO", d.codigoDescricao},
                                      std::pair{"SITUACAO_TITULO", d.situacaoTitulo}})
        q.setOptionalInt(QLatin1String(nome), valor);
}

} // namespace

int ProximoNumeroDespesa(db::Transaction& tr) { return ProximoNumeroEmpresa(tr, QStringLiteral("DESPESA")); }

namespace {

// Turns the current row into a Despesa, both for loading and for the check that the row is still
// as loaded. A new field needs its column here and in SelectDespesa, and in vincularDespesa with
// both write statements if it is to be saved.
Despesa despesaDaLinha(db::Query& q)
{
    Despesa d;
    d.numero = q.field("NUMERO").asInt();
    d.fornecedor = q.field("FORNECEDOR").asInt();
    d.emissao = q.field("EMISSAO").asDate();
    d.valor = q.field("VALOR").asDouble();
    d.descricao = q.field("DESCRICAO").asString();
    d.observacao = q.field("OBSERVACAO").asString();
    d.planoContas = q.field("PLANO_CONTAS").asString();
    d.documento = q.field("DOCUMENTO").asString();
    d.tipoDocumento = q.field("TIPO_DOCUMENTO").asString();
    d.serie = q.field("SERIE").asString();
    d.centroCusto = q.field("CENTRO_CUSTO").asInt();
    d.dataLancamento = q.field("DATA_LANCAMENTO").asDate();
    d.codigoDescricao = q.field("CODIGO_DESCRICAO").asInt();
    d.situacaoTitulo = q.field("SITUACAO_TITULO").asInt();
    return d;
}

} // namespace

const QString SelectDespesa =
    QStringLiteral("SELECT NUMERO, FORNECEDOR, EMISSAO, VALOR, DESCRICAO, OBSERVACAO, PLANO_CONTAS, DOCUMENTO, "
                   "TIPO_DOCUMENTO, SERIE, CENTRO_CUSTO, DATA_LANCAMENTO, CODIGO_DESCRICAO, SITUACAO_TITULO FROM "
                   "DESPESA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");

std::optional<Despesa> LerDespesa(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, SelectDespesa, numero, despesaDaLinha);
}

// Only SEQ is read, since the WHERE already fixes the other parts of the key to the values in doc.
QList<ChaveTituloPagar> TitulosDespesa(db::Transaction& tr, const DocumentoTitulosPagar& doc)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT SEQ FROM PAGAR") + condicaoTitulos(doc, QString())
                        + QStringLiteral(" ORDER BY SEQ"));
    vincularTitulosDespesa(q, doc);
    q.open();
    QList<ChaveTituloPagar> r;
    for (q.first(); !q.eof(); q.next())
        r << ChaveTituloPagar{doc.tipoDocumento, doc.fornecedor, doc.numero, doc.serie, q.field(0).asInt()};
    return r;
}

namespace {

// Works on a copy of the expense, so the request stays as it came. The order matters: number and
// refusals first, then the existing titles, then the expense row, and last the fields the titles
// copy from it.
ResultadoDespesa gravarDespesa(db::Transaction& tr, const PedidoDespesa& p, const ParametrosDespesa& par)
{
    Despesa d = p.despesa;
    // Tested after rounding, so a negative amount that rounds to zero passes.
    if (os::roundMoney(d.valor) < 0)
        throw ErroPagar(QStringLiteral("Valor da Despesa não pode ser negativo. Verifique..."));
    const QString recusa = RecusaChaveDespesa(d, par);
    if (!recusa.isEmpty())
        throw ErroPagar(recusa);
    if (p.novo) {
        // A typed number is kept only when it is above 0 and free. If 120 is typed and expense 120
        // exists, the next number is taken without an error, so callers must use the number in the
        // result.
        if (p.numeroAutomatico || d.numero <= 0 || LerDespesa(tr, d.numero))
            d.numero = ProximoNumeroDespesa(tr);
    }
    const int fornecedorArmazenado = p.armazenada ? p.armazenada->fornecedor : 0;
    // The row is written whole from the screen: only while it is still the
    // one the screen loaded.
    if (p.armazenada && !p.novo &&
        !LinhaEmpresaComoLida(tr, SelectDespesa, p.armazenada->numero, despesaDaLinha, *p.armazenada,
                              QStringLiteral("Despesa %1").arg(p.armazenada->numero)))
        throw ErroPagar(MensagemDespesaAlterada(p.armazenada->numero));
    if (p.armazenada && !p.novo) {
        // Titles under the key as stored, and under the key of the row being saved.
        const DocumentoTitulosPagar antigo = PrepararDocumentoTitulos(*p.armazenada, par, fornecedorArmazenado);
        // Built with the stored supplier on purpose. If the supplier goes from 10 to 12, both keys
        // are still prepared with 10, so that change alone is not refused here but handled further
        // down by moving the titles.
        const DocumentoTitulosPagar novoComFornecedorAntigo = PrepararDocumentoTitulos(d, par, fornecedorArmazenado);
        const QList<ChaveTituloPagar> titulosAntigos = TitulosDespesa(tr, antigo);
        const bool temTitulos = !titulosAntigos.isEmpty();
        if (temTitulos && !MesmaChaveTitulos(antigo, novoComFornecedorAntigo))
            throw ErroPagar(QStringLiteral("A Despesa possui Títulos lançados. Impossível alterar o Tipo, o Número ou "
                                           "a Série do Documento da Despesa."));
        // Counted under the titles' lock: a payment another station is making
        // is waited for and counted.
        if (PagamentosTitulosPagarTravados(tr, titulosAntigos) > 0) {
            // A stored supplier of 0 may still be filled in after payments.
            if (fornecedorArmazenado > 0 && d.fornecedor != fornecedorArmazenado)
                throw ErroPagar(QStringLiteral("A Despesa possui Títulos que já foram Pagos Parcialmente ou "
                                               "Integralmente. Impossível alterar o Fornecedor da Despesa."));
            // Both sides are rounded, so noise in the floating-point value does not count as a
            // change. A stored value of zero may still be replaced, even with payments made.
            if (os::roundMoney(p.armazenada->valor) > 0 && os::roundMoney(d.valor) != os::roundMoney(p.armazenada->valor))
                throw ErroPagar(QStringLiteral("A Despesa possui Títulos que já foram Pagos Parcialmente ou "
                                               "Integralmente. Impossível alterar o Valor da Despesa."));
        }
        // With a changed supplier, counted payments have already refused the save above. What
        // remains to catch is a title that has a payment date without a counted payment: the
        // UPDATE skips it, and the second read finds it still under the old key. With three titles
        // and one of them dated, two move, one is found and the save is refused.
        if (temTitulos && fornecedorArmazenado > 0 && d.fornecedor != fornecedorArmazenado) {
            db::Query mover(tr, QStringLiteral("UPDATE PAGAR SET FORNECEDOR = :NEW_FORNECEDOR")
                                    + condicaoTitulos(antigo, QString())
                                    + QStringLiteral(" AND DATA_PAGAMENTO IS NULL"));
            vincularTitulosDespesa(mover, antigo);
            // Named apart from FORNECEDOR, which the WHERE binds to the old supplier.
            mover.setInt("NEW_FORNECEDOR", d.fornecedor);
            mover.execute();
            if (!TitulosDespesa(tr, antigo).isEmpty())
                throw ErroPagar(QStringLiteral("A Despesa possui Títulos que já foram Pagos Parcialmente ou "
                                               "Integralmente. Impossível alterar o Fornecedor da Despesa."));
        }
    }
    if (p.novo) {
        db::Query ins(tr, QStringLiteral("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, VALOR, DESCRICAO, "
                                         "OBSERVACAO, PLANO_CONTAS, DOCUMENTO, TIPO_DOCUMENTO, SERIE, CENTRO_CUSTO, "
                                         "DATA_LANCAMENTO, CODIGO_DESCRICAO, SITUACAO_TITULO) VALUES (:EMPRESA, "
                                         ":NUMERO, :FORNECEDOR, :EMISSAO, :VALOR, :DESCRICAO, :OBSERVACAO, "
                                         ":PLANO_CONTAS, :DOCUMENTO, :TIPO_DOCUMENTO, :SERIE, :CENTRO_CUSTO, "
                                         ":DATA_LANCAMENTO, :CODIGO_DESCRICAO, :SITUACAO_TITULO)"));
        vincularDespesa(ins, d);
        ins.setDate("DATA_LANCAMENTO", d.dataLancamento);
        ins.execute();
    } else {
        db::Query upd(tr, QStringLiteral("UPDATE DESPESA SET FORNECEDOR = :FORNECEDOR, EMISSAO = :EMISSAO, VALOR = "
                                         ":VALOR, DESCRICAO = :DESCRICAO, OBSERVACAO = :OBSERVACAO, PLANO_CONTAS = "
                                         ":PLANO_CONTAS, DOCUMENTO = :DOCUMENTO, TIPO_DOCUMENTO = :TIPO_DOCUMENTO, "
                                         "SERIE = :SERIE, CENTRO_CUSTO = :CENTRO_CUSTO, CODIGO_DESCRICAO = "
                                         ":CODIGO_DESCRICAO, SITUACAO_TITULO = :SITUACAO_TITULO WHERE EMPRESA = "
                                         ":EMPRESA AND NUMERO = :NUMERO"));
        vincularDespesa(upd, d);
        // No row touched means the expense no longer exists under this number.
        if (upd.execute() != 1)
            throw ErroPagar(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    }
    ResultadoDespesa r;
    r.numero = d.numero;
    // Prepared again from the expense as saved, with its final number and new supplier. Titles
    // moved above are found under this key, and the caller receives it in the result.
    r.documento = PrepararDocumentoTitulos(d, par, d.fornecedor);
    // Copies the shared fields to the document's titles, paid ones included, since the WHERE holds
    // only the key. With a new issue date of day 7, a title issued and due on day 5 keeps day 5,
    // while one issued on day 5 and due on day 20 gets day 7. The row count is not checked,
    // because an expense may have no titles.
    if (p.botao) {
        // A title issued and due on one day (paid at once) keeps its date.
        db::Query upd(tr, QStringLiteral("UPDATE PAGAR SET EMISSAO = CASE WHEN EMISSAO = VENCIMENTO THEN VENCIMENTO "
                                         "ELSE :EMISSAO END, REFERENCIA = :REFERENCIA, OBSERVACAO = :OBSERVACAO, "
                                         "CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS, SITUACAO_TITULO = "
                                         ":SITUACAO_TITULO")
                              + condicaoTitulos(r.documento, QString()));
        vincularTitulosDespesa(upd, r.documento);
        upd.setDate("EMISSAO", d.emissao);
        upd.setString("REFERENCIA", r.documento.nomeDocumento);
        upd.setString("OBSERVACAO", r.documento.referenciaDocumento.toUpper().left(500));
        upd.setOptionalInt("CENTRO_CUSTO", d.centroCusto);
        upd.setString("PLANO_CONTAS", d.planoContas);
        upd.setInt("SITUACAO_TITULO", d.situacaoTitulo);
        upd.execute();
    }
    return r;
}

} // namespace

QString MensagemDespesaAlterada(int numero)
{
    return MensagemAlteradoPorOutroUsuario(QStringLiteral("Despesa Nº %1").arg(numero));
}

// The lambda reads an unchanged request and replaces r whole, so a repeated run leaves nothing of
// an earlier one in the result.
ResultadoDespesa GravarDespesa(db::Transaction& tr, const PedidoDespesa& p, const ParametrosDespesa& par)
{
    tr.ensureActive();
    ResultadoDespesa r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("GRAVA_DESPESA"),
                                  QStringLiteral("Despesa %1").arg(p.despesa.numero),
                                  [&] { r = gravarDespesa(tr, p, par); });
    return r;
}

// Looks up the titles exactly as excluirDespesa does, with the same key and the same last
// argument. Keep the two in step, or the answer given beforehand would not match what the deletion
// does.
SituacaoExclusaoPagar SituacaoExclusaoDespesa(db::Transaction& tr, int numero, const ParametrosDespesa& par)
{
    const auto d = LerDespesa(tr, numero);
    if (!d)
        return {QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"), 0};
    const DocumentoTitulosPagar doc = PrepararDocumentoTitulos(*d, par, d->fornecedor);
    return SituacaoExclusaoTitulosPagar(tr, TitulosDespesa(tr, doc), true);
}

namespace {

// The expense is read first, because both the key of its titles and the text of the log come from
// that row. Titles and split parts go before the expense itself.
QList<RegistroLogPagar> excluirDespesa(db::Transaction& tr, int numero, const ParametrosDespesa& par)
{
    const auto d = LerDespesa(tr, numero);
    if (!d)
        throw ErroPagar(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    const DocumentoTitulosPagar doc = PrepararDocumentoTitulos(*d, par, d->fornecedor);
    QList<RegistroLogPagar> logs = ExcluirTitulosPagar(tr, TitulosDespesa(tr, doc), true);
    db::Query partes(tr, QStringLiteral("DELETE FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    partes.setInt("EMPRESA", EmpresaAtual);
    partes.setInt("NUMERO", numero);
    // The count is ignored: an expense without a split has no parts to delete.
    partes.execute();
    db::Query del(tr, QStringLiteral("DELETE FROM DESPESA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    del.setInt("EMPRESA", EmpresaAtual);
    del.setInt("NUMERO", numero);
    // Reached after titles and parts were deleted, so this refusal relies on the transaction being
    // undone.
    if (del.execute() != 1)
        throw ErroPagar(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    const QString nome = NomeFornecedorPagar(tr, d->fornecedor);
    // The expense's own entry follows those of its titles and reads like "FRETE ( 15 )",
    // description and number.
    logs << RegistroLogPagar{QStringLiteral("%1 ( %2 )").arg(d->descricao).arg(numero), QStringLiteral("Exclusão"),
                             QStringLiteral("%1 ( %2 )").arg(nome).arg(d->fornecedor)};
    return logs;
}

} // namespace

QList<RegistroLogPagar> ExcluirDespesa(db::Transaction& tr, int numero, const ParametrosDespesa& par)
{
    tr.ensureActive();
    QList<RegistroLogPagar> r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("EXCLUI_DESPESA"), QStringLiteral("Despesa %1").arg(numero),
                                  [&] { r = excluirDespesa(tr, numero, par); });
    return r;
}

QList<ParteDespesa> LerRateioDespesa(db::Transaction& tr, int numero)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT SEQ, CENTRO_CUSTO, PLANO_CONTAS, PERCENTUAL, VALOR FROM "
                                   "IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    QList<ParteDespesa> r;
    for (q.first(); !q.eof(); q.next())
        r << ParteDespesa{q.field("SEQ").asInt(), q.field("CENTRO_CUSTO").asInt(), q.field("PLANO_CONTAS").asString(),
                          q.field("PERCENTUAL").asDouble(), q.field("VALOR").asDouble()};
    return r;
}

// A seq of 0 or less asks for a new part; any other value updates the stored one. The part comes
// back with its SEQ filled in, but with percentage and value as passed, not as rounded for
// storage.
ParteDespesa GravarParteDespesa(db::Transaction& tr, int numero, ParteDespesa parte)
{
    tr.ensureActive();
    const bool nova = parte.seq <= 0;
    if (nova) {
        db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO = :NUMERO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
        q.open();
        // With parts 1 and 3 stored the new one becomes 4, so gaps are not refilled; a number
        // freed at the end is used again.
        parte.seq = q.field(0).asInt() + 1;
    }
    db::Query w(tr, nova ? QStringLiteral("INSERT INTO IT_DESPESA_CENTRO_CUSTO (EMPRESA, NUMERO, SEQ, CENTRO_CUSTO, "
                                          "PLANO_CONTAS, PERCENTUAL, VALOR) VALUES (:EMPRESA, :NUMERO, :SEQ, "
                                          ":CENTRO_CUSTO, :PLANO_CONTAS, :PERCENTUAL, :VALOR)")
                         : QStringLiteral("UPDATE IT_DESPESA_CENTRO_CUSTO SET CENTRO_CUSTO = :CENTRO_CUSTO, "
                                          "PLANO_CONTAS = :PLANO_CONTAS, PERCENTUAL = :PERCENTUAL, VALOR = :VALOR "
                                          "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    w.setInt("EMPRESA", EmpresaAtual);
    w.setInt("NUMERO", numero);
    w.setInt("SEQ", parte.seq);
    w.setOptionalInt("CENTRO_CUSTO", parte.centroCusto);
    w.setString("PLANO_CONTAS", parte.planoContas);
    w.setDouble("PERCENTUAL", os::roundMoney(parte.percentual));
    w.setDouble("VALOR", os::roundMoney(parte.valor));
    // An UPDATE that finds no row, such as a part deleted meanwhile, ends here too.
    if (w.execute() != 1)
        throw ErroPagar(QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. "
                                       "Verifique..."));
    return parte;
}

// Deleting a part that is already gone is no error, and the remaining parts keep their SEQ.
void ExcluirParteDespesa(db::Transaction& tr, int numero, int seq)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND SEQ = :SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.setInt("SEQ", seq);
    q.execute();
}

// Not just a check: when AjustarRateioDespesa accepts the split but hands back an adjusted part,
// that part is written, so the caller's transaction must be committed for it to last. The part
// must still carry its SEQ, since with 0 GravarParteDespesa would add a new one.
void ConferirRateioDespesa(db::Transaction& tr, int numero, double valor)
{
    const AjusteRateioDespesa a = AjustarRateioDespesa(LerRateioDespesa(tr, numero), valor);
    if (!a.aceito)
        throw ErroPagar(MensagemRateioDespesa);
    if (a.ultima)
        GravarParteDespesa(tr, numero, *a.ultima);
}
