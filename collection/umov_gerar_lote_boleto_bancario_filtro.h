#pragma once
// "Opção de Filtro dos Boletos Bancários": the extra conditions of the batch
// screen's list (a date range, a customer, a batch number), handed back as
// conditions bound at execution.
#include "frames/protocolo_pesquisa.h"
#include "platform/ui/screen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tfrmmov_gerar_lote_boleto_bancario_filtro : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_gerar_lote_boleto_bancario_filtro(QWidget* parent = nullptr);

    QCheckBox* cbdata = nullptr;
    QComboBox* cbtipo_data = nullptr;
    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QCheckBox* cbcliente = nullptr;
    QLineEdit* edtcliente = nullptr;
    QToolButton* btncliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QCheckBox* cblote = nullptr;
    QLineEdit* edtlote = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    // The conditions built by "Filtrar" (empty when it was not pressed).
    const FiltroPesquisaEstruturado& filtro() const { return filtro_; }

    void btnfiltrarClick();
    void btnlimparClick();
    // The customer typed read: its name shown, or an unknown code refused
    // where it was typed (false).
    bool edtclienteExit();
    void pesquisarCliente();

protected:
    void screenShown() override;

private:
    FiltroPesquisaEstruturado filtro_;
};
