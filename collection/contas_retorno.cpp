/*
 * Matches a bank return file to the current company's accounts and each of its details to a
 * receivable title. LerContasRetorno comes first: it turns the header's agency and account into
 * integers, collects the matching CONTA rows and loads the first one's columns.
 * LocalizarTituloRetorno needs that result, since the first account's columns turn a nosso número
 * back into a boleto number, which is then looked for in every collected account. It all runs in
 * the caller's transaction and only reads.
 */
#include "collection/contas_retorno.h"

#include "collection/emissao_boleto.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <limits>

namespace {

// A header value as the integer the register keeps; -1 when it cannot be one.
qint64 valorInteiro(const QString& texto)
{
    // Leading zeros vanish in the conversion, so "000123" gives 123. Empty text, letters or
    // 3000000000 give -1, which keeps the later casts to int within range.
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok && v >= 0 && v <= std::numeric_limits<int>::max() ? v : -1;
}

} // namespace

ContasRetorno LerContasRetorno(db::Transaction& tr, const CabecalhoRetorno& c)
{
    ContasRetorno r;
    const bool caixa = c.banco == QLatin1String("104");
    const qint64 agencia = valorInteiro(c.agencia);
    const qint64 numero = valorInteiro(caixa ? c.convenio : c.conta);
    // Both queries below share this condition, so the search in other companies looks for the same
    // account; each must therefore name CONTA as C.
    const QString condicao = QStringLiteral("C.BANCO_BOLETO = :BANCO AND C.CODIGO_AGENCIA_BOLETO = :AGENCIA AND ")
                             + (caixa ? QStringLiteral("C.CONVENIO_BOLETO = :NUMERO")
                                      : QStringLiteral("C.NUMERO_CONTA_BOLETO = :NUMERO"));
    const auto vincular = [&](db::Query& q) {
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("BANCO", c.banco.toInt());
        q.setInt("AGENCIA", static_cast<int>(agencia));
        q.setInt("NUMERO", static_cast<int>(numero));
    };
    if (agencia >= 0 && numero >= 0) {
        db::Query q(tr, QStringLiteral("SELECT C.CADASTRO, C.DESCRICAO, C.CONTA_BAIXA, CB.DESCRICAO DESCRICAO_CONTA_BAIXA FROM CONTA C LEFT JOIN CONTA CB "
                                       "ON CB.EMPRESA = C.EMPRESA AND CB.CADASTRO = C.CONTA_BAIXA "
                                       "WHERE C.EMPRESA = :EMPRESA AND ")
                            + condicao + QStringLiteral(" ORDER BY C.CADASTRO"));
        vincular(q);
        q.open();
        for (; !q.eof(); q.next()) {
            const int cadastro = q.field("CADASTRO").asInt();
            r.contas.append(cadastro);
            const int baixa = q.field("CONTA_BAIXA").asInt();
            // Each row overwrites the one before, so the last decides: account 3 with CONTA_BAIXA
            // 8 followed by account 5 with 0 settles in 5.
            r.contaBaixa = baixa >= 1 ? baixa : cadastro;
            r.descricaoContaBaixa = baixa >= 1 ? q.field("DESCRICAO_CONTA_BAIXA").asString()
                                               : q.field("DESCRICAO").asString();
        }
    }
    if (!r.contas.isEmpty()) {
        r.primeira = ContaBoleto(tr, EmpresaAtual, r.contas.first());
        return r;
    }
    // Stays false when the header's numbers could not be read, as no search is made then.
    bool outraEmpresa = false;
    if (agencia >= 0 && numero >= 0) {
        db::Query o(tr, QStringLiteral("SELECT FIRST 1 C.CADASTRO FROM CONTA C WHERE C.EMPRESA <> :EMPRESA AND ")
                            + condicao);
        vincular(o);
        o.open();
        outraEmpresa = !o.isEmpty();
    }
    r.erro = MensagemContaRetorno(c, outraEmpresa, ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO));
    return r;
}

// Amounts are compared in whole cents: a SALDO of 0.004 rounds to 0 and makes the title JaBaixado.
// The account and boleto number are left to the caller.
void LerTituloRetorno(db::Query& q, TituloRetorno& t)
{
    t.documento = q.field("DOCUMENTO").asString();
    t.cliente = q.field("CLIENTE").asInt();
    t.numero = q.field("NUMERO").asInt();
    t.serie = q.field("SERIE").asInt();
    t.seq = q.field("SEQ").asInt();
    t.valor = q.field("VALOR").asDouble();
    t.saldo = q.field("SALDO").asDouble();
    t.emissao = q.field("EMISSAO").asDate();
    t.vencimento = q.field("VENCIMENTO").asDate();
    t.nomeCliente = q.field("NOME_CLIENTE").asString();
    // Something received or nothing left: settled already.
    t.situacao = qRound64(q.field("VALOR_RECEBIDO").asDouble() * 100) > 0 || qRound64(t.saldo * 100) <= 0
                     ? SituacaoTituloRetorno::JaBaixado
                     : SituacaoTituloRetorno::Encontrado;
}

TituloRetorno LocalizarTituloRetorno(db::Transaction& tr, int banco, const ContasRetorno& contas,
                                     const QString& nossoNumero)
{
    TituloRetorno t;
    const std::optional<qint64> n = NumeroBoletoDoNossoNumero(banco, contas.primeira, nossoNumero);
    if (!n || *n > std::numeric_limits<int>::max())
        return t;
    t.boletoNumero = *n;
    // Counted across all the accounts, so one title in each of two accounts is ambiguous too.
    int achados = 0;
    for (int conta : contas.contas) {
        db::Query q(tr, QStringLiteral("SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, R.VALOR, R.SALDO, "
                                       "R.VALOR_RECEBIDO, R.EMISSAO, R.VENCIMENTO, CL.NOME NOME_CLIENTE FROM RECEBER R "
                                       "LEFT JOIN CLIENTE CL ON CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE "
                                       "WHERE R.EMPRESA = :EMPRESA AND R.BOLETO_CONTA = :CONTA AND "
                                       "R.BOLETO_NUMERO = :NUMERO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CONTA", conta);
        q.setInt("NUMERO", static_cast<int>(*n));
        q.open();
        for (; !q.eof(); q.next()) {
            if (++achados > 1) {
                // The first title's fields stay filled in, so a caller must look at situacao
                // before using them.
                t.situacao = SituacaoTituloRetorno::Ambiguo;
                return t;
            }
            LerTituloRetorno(q, t);
            t.conta = conta;
        }
    }
    return t;
}
