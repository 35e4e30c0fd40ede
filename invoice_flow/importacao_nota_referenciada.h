#pragma once
// The items of a referenced invoice without widgets: the company's own
// invoice, or a supplier's invoice registered as a purchase entry, listed with
// the quantity still to bill back; the user's choice handed back as the
// selection rows of services/importacao_documentos.h.
#include "platform/db/database.h"
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// The document a reference's access key names.
struct DocumentoNotaReferenciada {
    bool entrada = false;       // a supplier's invoice (ModoAbertura "Entrada"), else one of the company's
    int numero = 0;
    QString serie;              // as the key holds it ("001")
    QString cnpjFornecedor;     // the issuer's CNPJ, masked (supplier invoices)
};

inline const QString kMsgNenhumProdutoReferenciado = QStringLiteral("Nenhum produto foi selecionado. Verifique...");
inline const QString kMsgNenhumaQuantidadeReferenciada =
    QStringLiteral("Nenhuma quantidade a ser faturada foi informada. Verifique...");
inline const QString kMsgQuantidadeReferenciadaMaior =
    QStringLiteral("A quantidade a faturar é maior que a quantidade disponível para faturamento.\r\n\r\n"
                   "Deseja realmente continuar?");

class ListaNotaReferenciada {
public:
    ListaNotaReferenciada(const db::Database& banco, int empresa);

    // tbtemp: the items, rebuilt by each load.
    std::shared_ptr<db::MemoryTable> lista;
    // The header shown above the items (the columns of NOTA or ENTRADA read).
    QVariantMap cabecalho;

    // "Limpar": the document's items; false when the system does not hold it.
    bool Carregar(const DocumentoNotaReferenciada& documento);
    // "À Faturar" typed on a row (0-based): the mark follows the quantity.
    // True when it is more than the row has left to bill (the caller asks).
    bool DefinirAFaturar(int linha, double quantidade);
    // The over-quantity question answered No: back to what is left.
    void RestaurarDisponivel(int linha);
    void AlternarMarca(int linha);
    void MarcarTodos(bool marcar);
    // "Importar": the refusal's message, or empty when the rows were handed back.
    QString Importar();

private:
    void criarLista();
    db::Transaction tr_;
    int empresa_;
};
