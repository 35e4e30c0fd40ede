#pragma once
// The supplier's pending purchase-order items chosen in the picker become
// lines of an entry internal control document: only "Pendente" items of
// orders not "Cancelado" of the document's supplier, each through the
// material's acceptance and the nature rule; a refused one is listed and
// left as it was. Every line imported posts as a typed one does
// (itens_controle_interno_entrada.h) and the order item's choice goes back
// to 0; the whole import is one transaction.
#include "internal_control/itens_controle_interno_entrada.h"
#include "purchase_invoice/pedidos_entrada.h"

#include <QList>
#include <QStringList>

namespace db {
class Transaction;
}

namespace importacao_entrada_ci {

struct ResultadoImportacao {
    QList<int> seqs;       // the lines made, in order
    QStringList recusados; // "Pedido <n> Item <seq>: <reason>"
};

struct ContextoImportacao {
    QString estadoEmpresa;
    bool geraSpedFiscal = false;
    QString planoContas;                  // the header's, for each new line
    QString indicadorPeriodoApuracaoIpi;  // PARSIS default of new lines
    itens_entrada_ci::ParametrosControleEntrada postagens;
    static ContextoImportacao daEmpresaAtual();
};

ResultadoImportacao ImportarPedidosCompraEntrada(db::Transaction& tr, int numero,
                                                 const QList<pedidos_entrada::EscolhaPedido>& escolhas,
                                                 const ContextoImportacao& contexto);

} // namespace importacao_entrada_ci
