#pragma once
// "Lançamento das Notas Fiscais de Embarque...": the shipping data of an
// issued sales invoice (exit date and time, carrier with its data copied into
// the invoice, plate and driver). Only those columns of the invoice are
// written.
#include "invoice_flow/tela_nota_emitida.h"

// The statuses whose invoices take no shipping data.
bool EmbarqueRecusado(const QString& status);
// The NOTA columns the save writes.
QStringList ColunasGravadasEmbarque();

class Tfrmmov_nota_fiscal_venda_embarque : public TelaNotaEmitida {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_embarque(QWidget* parent = nullptr);

    ui::DataLineEdit* edtserie = nullptr;
    ui::DataLineEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtnome_cliente = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    QLabel* lblstatus = nullptr;
    ui::DataLineEdit* edtdata_saida = nullptr;
    ui::DataLineEdit* edthora_saida = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataLineEdit* edtplaca = nullptr;
    ui::DataLineEdit* edtuf_placa = nullptr;
    ui::DataLineEdit* edtnome_motorista = nullptr;
    ui::DataLineEdit* edtdocumento_motorista = nullptr;

    // The carrier's name, address, district, postal code, city, state,
    // CNPJ/CPF and state registration copied into the invoice (all emptied,
    // the code with them, when the code has no carrier).
    void CopiarTransportadora(const QVariant& codigo);

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
};
