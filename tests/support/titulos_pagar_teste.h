#pragma once
// Payable titles as the tests of documents that own them need them: an
// unpaid title stored as the document's closing stores it, and a cash
// payment made on it by a station (another one, racing a deletion).
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "treasury/baixa_pagar.h"
#include "treasury/titulos_pagar.h"

#include <QDate>
#include <QString>

namespace testepagar {

// An unpaid title of `valor`, due 30 days after `emissao`, committed.
inline void tituloEmAberto(const db::Database& banco, int empresa, const ChaveTituloPagar& chave, double valor,
                           const QDate& emissao, const QString& referencia)
{
    db::Transaction tr(banco);
    TituloPagarNovo n;
    n.empresa = empresa;
    n.chave = chave;
    n.emissao = emissao;
    n.hora = QStringLiteral("09:00");
    n.vencimento = emissao.addDays(30);
    n.dias = 30;
    n.valor = valor;
    n.referencia = referencia;
    InserirTituloPagar(tr, n);
    tr.commit();
}

// `valor` paid in cash on `chave` from account `conta` (payment form
// `forma`) by the station on `estacao`, committed.
inline void pagarEmDinheiro(const db::Database& estacao, const ChaveTituloPagar& chave, double valor, const QDate& data,
                            int conta, int forma, const QString& nomeFornecedor)
{
    db::Transaction tr(estacao, db::readCommittedNoWait());
    ItemPagar i;
    i.data = data;
    i.hora = QStringLiteral("10:00");
    i.valor = valor;
    i.conta = conta;
    i.formaPagamento = forma;
    AdicionarItemPagar(tr, chave, i,
                       {QStringLiteral("Pagamento %1 %2").arg(chave.documento).arg(chave.numero),
                        QStringLiteral("%1 ( %2 )").arg(nomeFornecedor).arg(chave.fornecedor)});
    tr.commit();
}

} // namespace testepagar
