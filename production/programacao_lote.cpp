/*
 * Keeps a lot's piece range, its reference's two counters and its list of drawings in step in the
 * database. PropostaFaixaLote only computes, from counters already read; LoteComFaixa then looks
 * for a stored lot that overlaps a range. AtualizarContadoresLote and RecuarContadoresLote both
 * read the row through LerContadoresReferencia, decide whether this lot may move it, and write
 * through gravarContadores. No function here commits or rolls back, so the caller's transaction
 * decides whether the counters and the lot change together.
 */
#include "production/programacao_lote.h"

#include "platform/db/query.h"

#include <QVariant>

namespace {

// A product's reference may be longer than the reference register's key:
// such a reference has no register row (and no counters), never an error.
const QString ReferenciaComoProduto = QStringLiteral("CAST(:REFERENCIA AS VARCHAR(20))");

// Writes both counters in one statement, so the last lot and the last piece always describe the
// same lot. The values are absolute, not increments; the callers decide beforehand whether the
// counters may move.
void gravarContadores(db::Transaction& tr, int empresa, const QString& referencia, const ContadoresReferencia& c)
{
    db::Query q(tr, QStringLiteral("UPDATE REFERENCIA SET ULTIMO_LOTE = :LOTE, ULTIMO_NUMERO = :ULTIMO "
                                   "WHERE EMPRESA = :EMPRESA AND REFERENCIA = ") + ReferenciaComoProduto);
    q.setInt(QStringLiteral("LOTE"), c.ultimoLote);
    q.setInt(QStringLiteral("ULTIMO"), c.ultimoNumero);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("REFERENCIA"), referencia);
    q.execute();
}

} // namespace

std::optional<FaixaPecas> PropostaFaixaLote(const SituacaoFaixaLote& lote,
                                            const std::optional<ContadoresReferencia>& contadores)
{
    // A new lot carries 0 as the loaded last lot, so its age does not stop it. A stored lot 5
    // loaded when the last one was 7 gets no proposal, because the pieces after it already belong
    // to later lots.
    if (lote.numero < lote.ultimoLoteCarregado || !contadores)
        return std::nullopt;
    FaixaPecas f;
    // With the last piece at 300, a lot moved here from another reference starts at 301. The
    // newest lot, stored with 50 pieces, gets 300 - 50 + 1 = 251, its own first number again. A
    // new lot has a stored quantity of 0, so the same formula gives 301.
    if (lote.referencia != lote.referenciaGravada && !lote.referenciaGravada.trimmed().isEmpty())
        f.inicial = contadores->ultimoNumero + 1;
    else
        f.inicial = contadores->ultimoNumero - lote.quantidadeGravada + 1;
    // Both ends are inclusive: 60 pieces from 251 end at 310. A quantity of 0 gives an end one
    // below the start, which LoteComFaixa takes as an empty range.
    f.final = f.inicial + lote.quantidade - 1;
    return f;
}

std::optional<ContadoresReferencia> LerContadoresReferencia(db::Transaction& tr, int empresa,
                                                            const QString& referencia, bool travar)
{
    if (referencia.trimmed().isEmpty())
        return std::nullopt;
    // WITH LOCK has to close the SELECT, so it is appended after the reference's CAST. Firebird
    // then holds the fetched row until the transaction ends.
    db::Query q(tr, QStringLiteral("SELECT ULTIMO_LOTE, ULTIMO_NUMERO FROM REFERENCIA "
                                   "WHERE EMPRESA = :EMPRESA AND REFERENCIA = ") + ReferenciaComoProduto +
                        (travar ? QStringLiteral(" WITH LOCK") : QString()));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("REFERENCIA"), referencia);
    q.open();
    if (q.eof())
        return std::nullopt;
    return ContadoresReferencia{q.field(0).asInt(),
                                q.field(1).asInt()};
}

std::optional<int> LoteComFaixa(db::Transaction& tr, int empresa, const QString& referencia, int numeroProprio,
                                const FaixaPecas& faixa)
{
    if (faixa.inicial <= 0 || faixa.final < faixa.inicial)
        return std::nullopt;
    // Two inclusive ranges meet when each starts no later than the other ends. A stored lot 251 to
    // 300 clashes with 300 to 310 (251 <= 310 and 300 >= 300) but not with 301 to 310. A stored
    // lot with a NULL bound never matches. The ordering makes the answer the lowest clashing lot.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM LOTE WHERE EMPRESA = :EMPRESA "
                                   "AND REFERENCIA = :REFERENCIA AND NUMERO <> :NUMERO "
                                   "AND NUMERO_INICIAL <= :FINAL AND NUMERO_FINAL >= :INICIAL ORDER BY NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("REFERENCIA"), referencia);
    q.setInt(QStringLiteral("NUMERO"), numeroProprio);
    q.setInt(QStringLiteral("INICIAL"), faixa.inicial);
    q.setInt(QStringLiteral("FINAL"), faixa.final);
    q.open();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}

QString RecusaQuantidadeLote(int quantidade, int empenhada, int faturado)
{
    // Equality passes: with 100 committed and 80 invoiced, 100 is accepted and 99 refused.
    if (quantidade >= empenhada && quantidade >= faturado)
        return {};
    return QStringLiteral("A Quantidade do Lote ( %1 ) é menor do que as peças empenhadas ( %2 ) ou faturadas ( %3 ). "
                          "Verifique...")
        .arg(quantidade)
        .arg(empenhada)
        .arg(faturado);
}

QString MensagemFaixaOcupada(const FaixaPecas& faixa, int lote)
{
    return QStringLiteral("A faixa de peças %1 a %2 já pertence ao Lote %3. Verifique...")
        .arg(faixa.inicial)
        .arg(faixa.final)
        .arg(lote);
}

void AtualizarContadoresLote(db::Transaction& tr, int empresa, int numero, int ultimoLoteCarregado,
                             const QString& referencia, int numeroFinal)
{
    // Compares with the last lot as it was on loading; the test below repeats the check against
    // the row as it is now. Saving lot 8 when the row has meanwhile reached 9 leaves the counters
    // alone. An equal number goes through, so saving the last lot again records its new last
    // piece.
    if (numero < ultimoLoteCarregado)
        return;
    const std::optional<ContadoresReferencia> c = LerContadoresReferencia(tr, empresa, referencia);
    if (!c || numero < c->ultimoLote)
        return;
    gravarContadores(tr, empresa, referencia, {numero, numeroFinal});
}

void RecuarContadoresLote(db::Transaction& tr, int empresa, int numero, const QString& referencia)
{
    const std::optional<ContadoresReferencia> c = LerContadoresReferencia(tr, empresa, referencia);
    if (!c || numero < c->ultimoLote)
        return;
    // The strict comparison leaves the lot itself out even while its row is still stored. Numbers
    // may have gaps: taking back lot 9 when the next lower one is 6, ending at 250, sets the
    // counters to 6 and 250.
    db::Query anterior(tr, QStringLiteral("SELECT FIRST 1 NUMERO, NUMERO_FINAL FROM LOTE WHERE EMPRESA = :EMPRESA "
                                          "AND REFERENCIA = :REFERENCIA AND NUMERO < :NUMERO ORDER BY NUMERO DESC"));
    anterior.setInt(QStringLiteral("EMPRESA"), empresa);
    anterior.setString(QStringLiteral("REFERENCIA"), referencia);
    anterior.setInt(QStringLiteral("NUMERO"), numero);
    anterior.open();
    const int lote = anterior.eof() ? 0 : anterior.field(0).asInt();
    const int ultimo = anterior.eof() || anterior.field(1).isNull() ? 0 : anterior.field(1).asInt();
    gravarContadores(tr, empresa, referencia, {lote, ultimo});
}

int ListarDesenhosLote(db::Transaction& tr, int empresa, int numero, const QString& referencia)
{
    // NOT EXISTS makes the call repeatable: a second run adds nothing and answers 0. The revision
    // is copied, so a later change to the drawing reaches the list only through
    // AtualizarRevisaoDesenhoLote.
    db::Query q(tr, QStringLiteral("INSERT INTO IT_LOTE_DESENHO (EMPRESA, NUMERO, DESENHO, REVISAO, DATA_REVISAO) "
                                   "SELECT D.EMPRESA, :NUMERO, D.CADASTRO, D.REVISAO, D.DATA_REVISAO FROM DESENHO D "
                                   "WHERE D.EMPRESA = :EMPRESA AND D.REFERENCIA = :REFERENCIA AND NOT EXISTS "
                                   "(SELECT 1 FROM IT_LOTE_DESENHO I WHERE I.EMPRESA = D.EMPRESA "
                                   "AND I.NUMERO = :NUMERO AND I.DESENHO = D.CADASTRO) ORDER BY D.CADASTRO"));
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("REFERENCIA"), referencia);
    q.execute();
    return q.rowsAffected();
}

void AjustarEmpenhadaLote(db::Transaction& tr, int empresa, int numero, int diferenca)
{
    if (diferenca == 0)
        return;
    // COALESCE is needed because NULL plus a number stays NULL in SQL. If the user raises 30 to 35
    // while the stored count has grown to 40, adding 5 gives 45, where writing 35 would lose ten
    // pieces.
    db::Query q(tr, QStringLiteral("UPDATE LOTE SET EMPENHADA = COALESCE(EMPENHADA, 0) + :DIFERENCA "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("DIFERENCA"), diferenca);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.execute();
}

void AtualizarRevisaoDesenhoLote(db::Transaction& tr, int empresa, int lote, const QString& desenho, int revisao,
                                 const QVariant& dataRevisao)
{
    db::Query q(tr, QStringLiteral("UPDATE IT_LOTE_DESENHO SET REVISAO = :REVISAO, DATA_REVISAO = :DATA "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND DESENHO = :DESENHO"));
    q.setInt(QStringLiteral("REVISAO"), revisao);
    q.setValue(QStringLiteral("DATA"), dataRevisao);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), lote);
    q.setString(QStringLiteral("DESENHO"), desenho);
    q.execute();
}
