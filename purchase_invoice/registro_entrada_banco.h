#pragma once
// The entry register on the database: its next number, the payable titles'
// hand-over (typed, taken from the stored register), the refresh of titles
// that exist, the deletion with its titles and payments, and the lookup.
#include "payables/condicao_pagamento_pagar.h"
#include "payables/exclusao_titulos_pagar.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Query;
class Transaction;
}

namespace registro_entrada {

// Highest NUMERO of the company plus one (1 for the first register).
int ProximoNumeroRegistro(db::Transaction& tr);

// What the payment condition receives for the register: document "EN",
// series "1", the stored supplier, the items' total summed exactly, the
// reference "EN n Ticket: t", no remark and no origin. Nothing when the
// register is not stored.
std::optional<DocumentoTitulosPagar> PrepararTitulosRegistro(db::Transaction& tr, int numero);

// The titles that exist get the register's emission (a title whose emission
// is its due date keeps it), reference, remark, cost centre, account and
// title situation. Answers the titles changed.
int AtualizarTitulosRegistro(db::Transaction& tr, const DocumentoTitulosPagar& doc);

// Keys of the register's titles.
QList<ChaveTituloPagar> TitulosRegistro(db::Transaction& tr, const DocumentoTitulosPagar& doc);

// Whether the register may go, and whether its titles have payments (the
// question asked differs).
SituacaoExclusaoPagar SituacaoExclusaoRegistro(db::Transaction& tr, int numero);

inline const QString MensagemRegistroNaoDefinido =
    QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");

// Deletes items, titles with their payments (reversed), the cheque and the
// header in tr (not committed); refusals throw ErroPagar, among them titles
// paid or reversed since the question counted pagamentosLidos. Answers the
// history rows to write after the commit, the titles' first.
QList<RegistroLogPagar> ExcluirRegistroEntrada(db::Transaction& tr, int numero,
                                               std::optional<int> pagamentosLidos = std::nullopt);

// The lookup: by supplier name ("*TEXT" contains TEXT; otherwise names from
// the text on forward, before it backward) or by number (the first ten
// characters of the text, from it on forward, below it backward).
struct ConsultaRegistro {
    bool porFornecedor = true;
    QString texto;
    bool crescente = true;
};
QString SqlConsultaRegistro(const ConsultaRegistro& c);
void VincularConsultaRegistro(db::Query& q, const ConsultaRegistro& c);

// The printout's rows: one per item, one with empty item columns when there
// is none; nothing when the register does not exist.
QString SqlImpressaoRegistro();

} // namespace registro_entrada
