#pragma once
// The history of one material: its stock figures, its monthly consumption, its
// open unbilled purchase-order lines and the purchase and sales invoices that
// moved it. It changes nothing; F11 chooses another material.
#include "platform/ui/screen.h"

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace db {
class EditableDataset;
class Transaction;
}

class Tfrmcons_historico_materia_prima : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_materia_prima(QWidget* parent = nullptr);
    ~Tfrmcons_historico_materia_prima() override;

    QLineEdit* edtcadastro = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QLineEdit* edtunidade = nullptr;
    QLineEdit* edtcompra_data = nullptr;
    QLineEdit* edtcusto_medio = nullptr;
    QLineEdit* edtultimo_custo = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtminima = nullptr;
    QTabWidget* pc = nullptr;
    QTableView* dbconsumo = nullptr;
    QTableView* dbpedidos = nullptr;
    QTableView* dbnotas_compra = nullptr;
    QTableView* dbnotas_venda = nullptr;
    QLabel* lbconsumo_medio = nullptr;
    QLabel* lbconsumo_total = nullptr;

    enum { DadosConsumo, DadosPedidos, DadosCompras, DadosVendas };
    db::EditableDataset& dados(int indice) const { return *dados_.at(indice); }

    // Reads everything for MateriaPrimaHistorico, asking for a material first
    // when there is none; false when none was chosen (the screen closes).
    bool carregar();

protected:
    void screenShown() override;

private:
    std::unique_ptr<db::Transaction> tr_;
    std::vector<std::unique_ptr<db::EditableDataset>> dados_;
};
