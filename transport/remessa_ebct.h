#pragma once
// Post-office shipments (EBCT): the row and the payable titles "DS"/"EBCT"
// that carry its postage. Every operation runs in the caller's transaction
// and commits nothing; the titles are written by the payables' writer (the
// payment condition) and go with the shipment when it is deleted.
#include "payables/condicao_pagamento_pagar.h"
#include "payables/exclusao_titulos_pagar.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString DocumentoEbct = QStringLiteral("DS");
inline const QString SerieEbct = QStringLiteral("EBCT");

// The recipient kinds, as stored in TIPO.
inline const QStringList TiposDestinatarioEbct = {QStringLiteral("Cliente"), QStringLiteral("Fornecedor"),
                                                 QStringLiteral("Transportadora"), QStringLiteral("Representante")};
// The services, as stored in TIPO_SEDEX (in this order on the screen).
inline const QStringList TiposSedexEbct = {
    QStringLiteral("Encomenda Normal"),
    QStringLiteral("Encomenda Registrada"),
    QStringLiteral("Sedex a Cobrar Postagem + Peças"),
    QStringLiteral("Sedex a Cobrar Somente Peças"),
    QStringLiteral("Sedex a Cobrar Somente Postagem"),
    QStringLiteral("Sedex Pago"),
};

struct RemessaEbct {
    int numero = 0;
    QDate emissao;
    QString tipo = QStringLiteral("Cliente");
    int cliente = 0; // 0: none
    QString nomeCliente;
    QString numeroEbct;
    QString tipoSedex;
    double total = 0;
    int fornecedor = 0;
    int centroCusto = 0; // 0: none
    QString planoContas;
    bool operator==(const RemessaEbct&) const = default;
};

// ---- Rules ----
// PAGAR.REFERENCIA of the titles: "DS(EBCT) " + number + " Doc.: " + the
// post office's number, cut at 50.
QString ReferenciaTitulosEbct(int numero, const QString& numeroEbct);
// What the shipment hands to the payment condition.
DocumentoTitulosPagar DocumentoTitulosEbct(const RemessaEbct& r, bool usaCentroCusto);
// A new total over `quantidade` titles: in cents, evenly, the remainder on
// the last one.
QList<double> DividirTotalTitulosEbct(double total, int quantidade);
// The envelope-label kind of a recipient kind.
QString FiltroEtiquetaEbct(const QString& tipo);

// ---- Database ----
int ProximoNumeroEbct(db::Transaction& tr);
std::optional<RemessaEbct> LerRemessaEbct(db::Transaction& tr, int numero);
// The refusal of a save whose stored row another station changed since the
// screen loaded it.
QString MensagemEbctAlterado(int numero);
// The keys of the shipment's titles under a supplier.
QList<ChaveTituloPagar> TitulosEbct(db::Transaction& tr, int numero, int fornecedor);
// The payments recorded on them.
int PagamentosEbct(db::Transaction& tr, int numero, int fornecedor);

struct PedidoEbct {
    RemessaEbct remessa;
    bool novo = true;
    bool numeroAutomatico = true; // a new one takes the next free number
    // The row as last read (none: a new one): the supplier and total the
    // titles were written under.
    std::optional<RemessaEbct> armazenada;
    bool usaCentroCusto = false;
};
struct ResultadoEbct {
    int numero = 0;
    DocumentoTitulosPagar documento;
};
// Writes the row. Unpaid titles follow it: a new supplier takes them, a new
// total is divided over them (count and due dates kept), and they take the
// date, texts, cost centre and account; with any payment a new supplier or
// total is refused (ErroPagar). A new row whose number another station took
// meanwhile is written once more under the next number.
ResultadoEbct GravarRemessaEbct(db::Transaction& tr, const PedidoEbct& p);

// The deletion's look before the question: the refusal (EBCT wording) and
// the payments.
SituacaoExclusaoPagar SituacaoExclusaoEbct(db::Transaction& tr, int numero);
// Deletes the titles with their payments (postings reversed, the cheque
// removed), the items and the row. Answers the history rows for after the
// commit.
QList<RegistroLogPagar> ExcluirRemessaEbct(db::Transaction& tr, int numero);
