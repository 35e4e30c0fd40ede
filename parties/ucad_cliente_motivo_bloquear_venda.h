#pragma once
// Why sales on credit to one customer (ClienteAtual) are blocked: free text
// kept in the customer's own row, shown by the sales screens when the
// customer is chosen. Only the reason is written.
#include "frames/dialogo_texto_registro.h"

class Tfrmcad_cliente_motivo_bloquear_venda : public DialogoTextoRegistro {
    Q_OBJECT
public:
    explicit Tfrmcad_cliente_motivo_bloquear_venda(QWidget* parent = nullptr);

    ui::DataMemo* mmmotivo_bloquear_venda = nullptr;
};
