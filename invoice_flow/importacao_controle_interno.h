#pragma once
// The internal-control picker without widgets: every item of the documents
// found (no balance is kept, so a document billed before is offered again),
// all rows chosen, and the hand-back of the chosen rows.
#include "invoice_flow/lista_picker.h"
#include "platform/db/database.h"
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>
#include <memory>

inline const QString kMsgControleInternoInexistente =
    QStringLiteral("Nº do Controle Interno do Cliente não Informado ou Inexistente. Verifique...");

class ListaImportacaoControleInterno : public ListaDocumentoPicker {
public:
    ListaImportacaoControleInterno(const db::Database& banco, int empresa);

    // tbtemp, rebuilt by each filter.
    std::shared_ptr<db::MemoryTable> lista;

    // Both filters answer the refusal's message, empty when the list was built.
    QString FiltrarPorNumero(int numero) override;
    QString FiltrarPorPeriodo(const QDate& inicial, const QDate& final_, int cliente) override;
    void Limpar();
    void AlternarMarca(int linha);
    void MarcarTodos(bool marcar) override;
    // "Importar": false when no row is chosen; otherwise the rows are handed back.
    bool Importar();

private:
    void criarLista();
    void lerItens(const QString& filtro, const QList<QPair<QString, QVariant>>& parametros);
    db::Transaction tr_;
    int empresa_;
};
