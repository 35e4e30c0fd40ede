/*
 * Writes one open payable title as a single PAGAR row inside the caller's transaction, leaving the
 * commit to the caller.
 */
#include "treasury/titulos_pagar.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"

void InserirTituloPagar(db::Transaction& tr, const TituloPagarNovo& t)
{
    // :VALOR stands in three places, for VALOR, SALDO and SALDO_LIQUIDO, so the one bind below
    // serves them all and they cannot drift apart.
    db::Query q(tr, QStringLiteral(
                        "INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, HORA, "
                        "VENCIMENTO, DIAS, VALOR, REFERENCIA, DATA_PAGAMENTO, VALOR_PAGO, JURO, DESCONTO, SALDO, "
                        "CONTA, SELECIONA_REGISTRO, OBSERVACAO, PLANO_CONTAS, SITUACAO_TITULO, VALOR_CHEQUE, "
                        "VARIACAO, CONFIRMACAO_RECEBIMENTO_FATURA, SALDO_LIQUIDO, CENTRO_CUSTO, ORIGEM_DOCUMENTO, ORIGEM_NUMERO) VALUES (:EMPRESA, "
                        ":DOCUMENTO, :FORNECEDOR, :NUMERO, :SERIE, :SEQ, :EMISSAO, :HORA, :VENCIMENTO, :DIAS, :VALOR, "
                        ":REFERENCIA, NULL, 0, 0, 0, :VALOR, NULL, NULL, :OBSERVACAO, :PLANO_CONTAS, "
                        " :SITUACAO_TITULO, NULL, NULL, :CONFIRMACAO, :VALOR, :CENTRO_CUSTO, :ORIGEM_DOCUMENTO, :ORIGEM_NUMERO)"));
    // Rounded to cents before the bind, half away from zero, so the value and both balances hold
    // the same figure: 10.125 becomes 10.13.
    const double valor = os::roundHalfAway(t.valor, 2);
    q.setInt(QStringLiteral("EMPRESA"), t.empresa);
    q.setString(QStringLiteral("CONFIRMACAO"), t.recebimentoFaturaConfirmado ? QStringLiteral("2") : QStringLiteral("1"));
    q.setString(QStringLiteral("DOCUMENTO"), t.chave.documento);
    q.setInt(QStringLiteral("FORNECEDOR"), t.chave.fornecedor);
    q.setInt(QStringLiteral("NUMERO"), t.chave.numero);
    q.setString(QStringLiteral("SERIE"), t.chave.serie);
    q.setInt(QStringLiteral("SEQ"), t.chave.seq);
    q.setDate(QStringLiteral("EMISSAO"), t.emissao);
    // Cuts seconds off: "14:35:20" is stored as "14:35", and a shorter text passes unchanged.
    q.setString(QStringLiteral("HORA"), t.hora.left(5));
    q.setDate(QStringLiteral("VENCIMENTO"), t.vencimento);
    q.setInt(QStringLiteral("DIAS"), t.dias);
    q.setDouble(QStringLiteral("VALOR"), valor);
    q.setString(QStringLiteral("REFERENCIA"), t.referencia);
    // Only a truly empty note becomes NULL; one made of blanks is stored as it came.
    if (t.observacao.isEmpty())
        q.setNull(QStringLiteral("OBSERVACAO"));
    else
        q.setString(QStringLiteral("OBSERVACAO"), t.observacao);
    q.setString(QStringLiteral("PLANO_CONTAS"), t.planoContas);
    q.setInt(QStringLiteral("SITUACAO_TITULO"), t.situacaoTitulo >= 1 ? t.situacaoTitulo : 1);
    q.setOptionalInt(QStringLiteral("CENTRO_CUSTO"), t.centroCusto);
    // The trim serves the test alone: a document of blanks becomes NULL, but one with a leading
    // blank keeps it when stored.
    if (!t.origemDocumento.trimmed().isEmpty())
        q.setString(QStringLiteral("ORIGEM_DOCUMENTO"), t.origemDocumento);
    else
        q.setNull(QStringLiteral("ORIGEM_DOCUMENTO"));
    q.setOptionalInt(QStringLiteral("ORIGEM_NUMERO"), t.origemNumero);
    q.execute();
}
