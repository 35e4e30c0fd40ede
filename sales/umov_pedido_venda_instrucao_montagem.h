#pragma once
// The assembly instruction of one stored sales order (NumeroDocumento): free
// text kept in the order's production remarks, written only by "Gravar".
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <memory>

class QPushButton;

class Tfrmmov_pedido_venda_instrucao_montagem : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_pedido_venda_instrucao_montagem(QWidget* parent = nullptr);
    ~Tfrmmov_pedido_venda_instrucao_montagem() override;

    std::unique_ptr<db::Transaction> trpedido_venda;
    std::unique_ptr<db::EditableDataset> qrpedido_venda;
    ui::DataSource* dspedido_venda = nullptr;
    ui::DataMemo* meinstrucao_montagem = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

    // "&Gravar", F10: the text stored and the dialog closed.
    void btnGravarClick();

protected:
    void screenShown() override;
    void screenClosing() override;
};
