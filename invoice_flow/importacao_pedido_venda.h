#pragma once
// The sales-order item picker without widgets: which order items are still
// to bill, the rows they become (quantities, discounted total), the quantity
// the user may bill, and the hand-back of the chosen rows with the distinct
// orders and the title remark.
#include "invoice_flow/lista_picker.h"
#include "platform/db/database.h"
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct ParametrosListaPedido {
    bool cubagemPelaQuantidade = false; // USA_CUBAGEM_ITEM_PV_TOTAL: rows in cubage
    int casasCubagem = 3;               // CASAS_DECIMAIS_CUBAGEM, at most 4
    static ParametrosListaPedido daEmpresaAtual();
    int casasQuantidade() const;
};

struct QuantidadesLinhaPedido {
    double quantidade = 0, faturada = 0, aFaturar = 0;
};
// The row's quantities of an order item (its quantity, or its cubage when the
// company bills by cubage), rounded as the list holds them.
QuantidadesLinhaPedido QuantidadesItemPedido(double quantidade, double cubagem, double faturada,
                                             const ParametrosListaPedido& p);
// An item is offered while its row has something left to bill.
bool ItemPedidoAFaturar(double quantidade, double cubagem, double faturada, const ParametrosListaPedido& p);
// Unit value × quantity to bill, less the two percentage discounts in turn.
double TotalLinhaPedido(double valor, double aFaturar, double desconto1, double desconto2);
// A quantity to bill beyond what is left: the quantity it goes back to.
std::optional<double> QuantidadeAFaturarExcedida(double quantidade, double faturada, double aFaturar);
// The distinct orders of the chosen rows, ascending.
QList<int> PedidosDistintos(QList<int> numeros);
QString ObservacaoTituloPedidos(const QList<int>& pedidos);
// The nature charges IPI on its items.
bool NaturezaIncideIpi(const QString& incideIpi, const QString& tributoIpi);

inline const QString kMsgQuantidadeAFaturarMaior =
    QStringLiteral("A quantidade a faturar é maior que a quantidade disponível para faturamento. Verifique!!!");
inline const QString kMsgNenhumProdutoSelecionado = QStringLiteral("Nenhum Produto foi Selecionado. Verifique...");

class ListaImportacaoPedido : public ListaDocumentoPicker {
public:
    ListaImportacaoPedido(const db::Database& banco, int empresa, ParametrosListaPedido p);

    // tbtemp, rebuilt by each filter.
    std::shared_ptr<db::MemoryTable> lista;

    // Both filters answer the refusal's message, empty when the list was built.
    QString FiltrarPorNumero(int numero) override;
    QString FiltrarPorPeriodo(const QDate& inicial, const QDate& final_, int cliente) override;
    void Limpar();
    // "A Faturar" typed on the current row: the mark follows the quantity; a
    // quantity beyond the balance is set back to it and its message returned.
    QString DefinirAFaturar(int linha, double quantidade);
    void AlternarMarca(int linha);
    void MarcarTodos(bool marcar) override;
    // "Importar": false when no row is chosen; otherwise the rows, orders and
    // remark are handed back.
    bool Importar();

private:
    void criarLista();
    void lerItens(const QString& filtro, const QList<QPair<QString, QVariant>>& parametros, bool porNumero);
    db::Database banco_;
    db::Transaction tr_;
    int empresa_;
    ParametrosListaPedido p_;
};
