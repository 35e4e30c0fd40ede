#pragma once
// The remittance picker without widgets: the materials that came in on the
// company's posted purchase entries of a period of receipt, what sales
// invoices already billed back of each entry and material, the quantity the
// user bills now, and the hand-back of the rows.
#include "platform/db/database.h"
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

inline const QString kMsgNenhumaRemessaDisponivel =
    QStringLiteral("Nenhum registro com quantidade disponível para faturamento foi selecionado. Verifique...");
inline const QString kMsgQuantidadeRemessaInvalida =
    QStringLiteral("Quantidade a Faturar Inválida. Informe um número igual ou maior que zero. Verifique...");

// The unit value a remittance row is billed at: the entry item's own value
// (the material goes back at the value it came with); the product's cost or
// sale price only when the entry carries none. Two decimals.
double ValorLinhaRemessa(double valorEntrada, double precoCusto, double precoVenda, bool utilizaPrecoCusto);

// "A Faturar" typed: the text read as a number (empty = 0), three decimals,
// never beyond what is left to bill (total − billed, not rounded) nor below
// 0. Nothing when the text is not a number or is negative.
std::optional<double> QuantidadeAFaturarRemessa(const QString& texto, double total, double faturada);

class ListaImportacaoRemessa {
public:
    // utilizaPrecoCusto: the invoice's nature prices at cost (else at sale
    // price) where the entry item has no value.
    ListaImportacaoRemessa(const db::Database& banco, int empresa, bool utilizaPrecoCusto);

    // tbtemp, rebuilt by each filter.
    std::shared_ptr<db::MemoryTable> lista;

    // "Filtrar": the refusal's message (dates), empty when the list was
    // built. Both days are taken whole.
    QString Filtrar(const QDate& inicial, const QDate& final_);
    void Limpar();
    // "A Faturar" typed on row `linha` (from 0): the refusal's message, empty
    // when the row took the quantity.
    QString DefinirAFaturar(int linha, const QString& texto);
    void AlternarMarca(int linha);
    void MarcarTodos(bool marcar);
    // "Importar": false when no chosen row has something to bill; otherwise
    // every row is handed back.
    bool Importar();

private:
    void criarLista();
    db::Transaction tr_;
    int empresa_;
    bool utilizaPrecoCusto_;
};
