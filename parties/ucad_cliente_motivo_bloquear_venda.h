#pragma once
// Why sales on credit to one customer (ClienteAtual) are blocked: free text
// kept in the customer's own row, shown by the sales screens when the
// customer is chosen. Only the reason is written.
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <memory>

class QPushButton;

class Tfrmcad_cliente_motivo_bloquear_venda : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcad_cliente_motivo_bloquear_venda(QWidget* parent = nullptr);
    ~Tfrmcad_cliente_motivo_bloquear_venda() override;

    std::unique_ptr<db::Transaction> trquery1;
    std::unique_ptr<db::EditableDataset> query1;
    ui::DataSource* dsquery = nullptr;
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataMemo* mmmotivo_bloquear_venda = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

    // "&Gravar", F10: the reason stored and the screen closed.
    void gravar();

protected:
    void screenShown() override;
    void screenClosing() override;
};
