#pragma once
// The assembly instruction of one stored sales order (NumeroDocumento): free
// text kept in the order's production remarks, written only by "Gravar".
#include "frames/dialogo_texto_registro.h"

class Tfrmmov_pedido_venda_instrucao_montagem : public DialogoTextoRegistro {
    Q_OBJECT
public:
    explicit Tfrmmov_pedido_venda_instrucao_montagem(QWidget* parent = nullptr);

    ui::DataMemo* meinstrucao_montagem = nullptr;

    // "&Gravar", F10: the text stored and the dialog closed.
    void btnGravarClick() { gravar(); }
};
