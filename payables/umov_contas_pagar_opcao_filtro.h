#pragma once
// "Opção de Filtro das Contas a Pagar...": the settlement hub's filter,
// left in FiltroPesquisa ("Filtrar (F10)"), or left empty ("Sair", Esc).
#include "payables/filtro_pagar.h"
#include "platform/ui/screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class Tfrmmov_contas_pagar_opcao_filtro : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_opcao_filtro(QWidget* parent = nullptr);

    QLineEdit* edtfornecedor = nullptr;
    QLineEdit* edtnome_fornecedor = nullptr;
    QLineEdit* edtdata_emissao_inicial = nullptr;
    QLineEdit* edtdata_emissao_final = nullptr;
    QLineEdit* edtdata_vencimento_inicial = nullptr;
    QLineEdit* edtdata_vencimento_final = nullptr;
    QLineEdit* edtnumero_documento = nullptr;
    QLineEdit* edtvalor_parcela = nullptr;
    QCheckBox* cbfatura = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void limpar();
    void filtrar();
    bool saiuFornecedor(); // false when refused

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
