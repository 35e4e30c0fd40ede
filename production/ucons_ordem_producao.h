#pragma once
// The production-order lookup: every order of the company (both lines) that
// passes the filter, loaded once into an in-memory table with its sales
// order and customer (one row per sales order), then ordered and searched
// there in six orders. The chosen order's NUMERO comes back in
// CodigoSelecionado (0: nothing chosen).
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <QList>
#include <QString>
#include <optional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTableView;

namespace db {
class Transaction;
}
namespace ui {
class DataTableModel;
}

enum class FiltroOrdemProducao { Pendentes, Concluidos, Todos };

// The orders of a company that pass the filter, appended to tbtemp (fields
// NUMERO, NUMERO_ORDEM, PEDIDO, CLIENTE, NOME_CLIENTE, EMISSAO,
// PREVISAO_EMBARQUE as "dd/mm/yyyy", PREVISAO_DATA, TOTAL). pedidoPorItem:
// the sales order of each item (PARSIS.USA_SETOR_COMPOSICAO_PRODUTO "2")
// instead of the sales orders linked to the order.
void LerOrdensProducao(db::Transaction& tr, int empresa, bool pedidoPorItem, FiltroOrdemProducao filtro,
                       db::MemoryTable& tbtemp);
// tbtemp's fields and its six named indexes, empty and open.
void PrepararTabelaOrdensProducao(db::MemoryTable& tbtemp);

// One of the six orders: its box, key, index and value prompt.
struct OrdenacaoOrdemProducao {
    const char* caixa;
    const char* indice; // index of tbtemp (its field)
    const char* modo;   // value prompt: "n" text, "s" digits, "d" date
    const char* rotulo; // prompt label (the column's title)
    int tecla;
};
const QList<OrdenacaoOrdemProducao>& OrdenacoesOrdemProducao();

class Tfrmcons_ordem_producao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_ordem_producao(QWidget* parent = nullptr);
    ~Tfrmcons_ordem_producao() override;

    db::MemoryTable tbtemp;
    QTableView* RxDBGrid1 = nullptr;
    QRadioButton* rbpendentes = nullptr;
    QRadioButton* rbconcluidos = nullptr;
    QRadioButton* rbtodos = nullptr;
    QList<QCheckBox*> caixas; // cbnumero_ordem ... cbnome_cliente, in the order of the table above
    QPushButton* btnVoltar = nullptr;
    QPushButton* btnSair = nullptr;

    void CarregarOrdensProducao();
    // Ticks the ordering (0 to 5) and orders the list by it.
    void selecionarOrdenacao(int indice);
    int ordenacao() const { return ordenacao_; }
    // A letter or digit typed: the value prompt opened with it, then the
    // nearest row at or after the value in the order in force.
    void pesquisaDigitada(QChar tecla);
    // Positions on the nearest row at or after the text in the order in force.
    void posicionar(const QString& texto);
    void btnVoltarClick();
    FiltroOrdemProducao filtro() const;

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void mostrarLinhaAtual();
    // The grid's model over tbtemp, made anew.
    void montarModelo();
    ui::DataTableModel* modelo_ = nullptr;
    int ordenacao_ = -1;
};

// Opens the lookup modally; the order chosen, nothing when none was.
std::optional<int> EscolherOrdemProducao();
