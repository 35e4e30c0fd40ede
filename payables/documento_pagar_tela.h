#pragma once
// The deletion on the screens of documents whose titles are payables
// (expenses, postage): the document with its titles and their payments.
#include "payables/exclusao_titulos_pagar.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TfrmCadastroBase;
namespace db {
class Transaction;
}

struct ExclusaoDocumentoPagarTela {
    // What the deletion would find; nullopt when the document is not stored.
    std::function<std::optional<SituacaoExclusaoPagar>(db::Transaction&, int numero)> situacao;
    std::function<QList<RegistroLogPagar>(db::Transaction&, int numero)> excluir;
    // The document's titles as stored: locked and their payments counted again
    // before excluir, so a payment made while the question was open refuses
    // the deletion instead of going with it.
    std::function<QList<ChaveTituloPagar>(db::Transaction&, int numero)> titulos;
    // Asked instead of the plain question when the titles have payments
    // (which then go only with the password deleting a paid title asks).
    QString perguntaPagos;
    // Shows the page of the number field before it takes the focus.
    std::function<void()> mostrarNumero;
};

// "&Excluir", F6: refusals and questions first, then the deletion on a
// transaction of its own; the screen is left on a fresh row.
void ExcluirDocumentoPagarTela(TfrmCadastroBase& tela, QWidget* edtnumero, const ExclusaoDocumentoPagarTela& e);
