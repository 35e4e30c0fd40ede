#pragma once
// What the list of a picker by document number or by customer and period
// does for its screen (TfrmPickerDocumento).
#include <QDate>
#include <QString>

class ListaDocumentoPicker {
public:
    virtual ~ListaDocumentoPicker() = default;
    // Both filters answer the refusal's message, empty when the list was built.
    virtual QString FiltrarPorNumero(int numero) = 0;
    virtual QString FiltrarPorPeriodo(const QDate& inicial, const QDate& final_, int cliente) = 0;
    virtual void MarcarTodos(bool marcar) = 0;
};
