#pragma once
// Receivable titles as the tests of documents that own them need them: an
// unpaid title of the document, and a cash payment made on it by a station
// (another one, racing a deletion).
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "receivables/baixa_receber.h"

#include <QDate>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace testereceber {

// An unpaid title of `valor` issued on `emissao`, due 30 days later, committed.
inline void tituloEmAberto(const db::Database& banco, int empresa, const ChaveTitulo& chave, double valor,
                           const QDate& emissao)
{
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, "
                                   "VENCIMENTO, VALOR, SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, "
                                   "DESCONTO_CONCEDIDO, VALOR_DESPESA, TAXA_JUROS_MENSAL, REFERENCIA) VALUES (:E, :D, :C, "
                                   ":N, :S, :SEQ, :EM, :V, :VALOR, :VALOR, :VALOR, 0, 0, 0, 0, 0, :D)"));
    q.setInt("E", empresa);
    q.setString("D", chave.documento);
    q.setInt("C", chave.cliente);
    q.setInt("N", chave.numero);
    q.setInt("S", chave.serie);
    q.setInt("SEQ", chave.seq);
    q.setDate("EM", emissao);
    q.setDate("V", emissao.addDays(30));
    q.setDouble("VALOR", valor);
    q.execute();
    tr.commit();
}

// `valor` received in cash on `chave` into account `conta` (payment form
// `forma`) by the station on `estacao`, committed.
// Received in the station's transaction, left open (its title locked).
inline void receberEmDinheiro(db::Transaction& tr, const ChaveTitulo& chave, double valor, const QDate& data, int conta,
                              int forma)
{
    const std::optional<Titulo> t = LerTitulo(tr, chave);
    ASSERT_TRUE(t.has_value());
    PedidoBaixaDinheiro p;
    p.titulos = {*t};
    p.hoje = data;
    p.data = data;
    p.valor = valor;
    p.conta = conta;
    p.formaPagamento = forma;
    BaixarTitulosDinheiro(tr, p);
}

inline void receberEmDinheiro(const db::Database& estacao, const ChaveTitulo& chave, double valor, const QDate& data,
                              int conta, int forma)
{
    db::Transaction tr(estacao, db::readCommittedNoWait());
    receberEmDinheiro(tr, chave, valor, data, conta, forma);
    tr.commit();
}

} // namespace testereceber
