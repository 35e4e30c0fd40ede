#pragma once
// The return-invoice dialog without widgets: the authorised invoice of a
// company of the installation that is to be returned, with its items, and
// which natures of operation the new invoice may take for its customer.
#include "platform/db/transaction.h"

#include <QList>
#include <QString>
#include <QVariantMap>

struct ClienteNaturezaDevolucao {
    bool existe = false;
    QString nome;
    QString estado;
    QString estadoEntrega; // empty: no delivery address of its own
};

// ValidaNaturezaDevolucao: empty when the nature may be used for the
// customer, else the refusal's message. `estadoEmpresa`: the company's state.
QString RecusaNaturezaDevolucao(const QString& codigo, bool naturezaExiste, const ClienteNaturezaDevolucao& cliente,
                                const QString& estadoEmpresa);

inline const QString kStatusImportavelDevolucao = QStringLiteral("NFE Autorizada");
QString MensagemStatusDevolucao(const QString& status);

struct NotaOrigemDevolucao {
    bool achada = false;
    int serie = 0;
    int numero = 0;
    QString status;
    QString nomeCliente;
    QList<QVariantMap> itens; // every IT_NOTA column, by SEQ
};
// The invoice of that company, series and number with its items (none when
// it is not found).
NotaOrigemDevolucao LerNotaOrigemDevolucao(db::Transaction& tr, int empresa, int serie, int numero);

// The refusal when an item's product is not registered in the company that
// writes the return (empty when every one is): the company's register is
// never written by the import.
QString RecusaProdutoAusenteDevolucao(db::Transaction& tr, int empresa, const QList<QVariantMap>& itens);
