#pragma once
// The filter of the receivables of every customer: document number,
// customer, issue and due dates, instalment value and title status. The
// conditions come back bound (FiltroContasReceber), never as SQL text.
#include "platform/ui/screen.h"

class QLineEdit;
class QPushButton;

class QToolButton;

class Tfrmmov_contas_receber_opcao_filtro : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_opcao_filtro(QWidget* parent = nullptr);

    QLineEdit* edtnumero_documento = nullptr;
    QLineEdit* edtcliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtdata_emissao_inicial = nullptr;
    QLineEdit* edtdata_emissao_final = nullptr;
    QLineEdit* edtdata_vencimento_inicial = nullptr;
    QLineEdit* edtdata_vencimento_final = nullptr;
    QLineEdit* edtvalor_parcela = nullptr;
    QLineEdit* edtsituacao = nullptr;
    QLineEdit* edtdescricao_situacao = nullptr;
    QToolButton* btncliente = nullptr;  // the lookups beside their fields (as F4)
    QToolButton* btnsituacao = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void filtrar();
    void limpar();
    void saiuCliente();
    void saiuSituacao();
    void pesquisarCliente();
    void pesquisarSituacao();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
