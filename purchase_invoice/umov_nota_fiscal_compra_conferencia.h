#pragma once
// "Conferência do Lançamento da Nota Fiscal de Entrada": the company's closed
// purchase entries still to check or already checked, searched as the entry
// lookup searches them; an entry opened on its screen, its check confirmed
// or reversed with its payable instalments.
#include "purchase_invoice/ucons_nota_fiscal_compra.h"

#include <memory>

class QRadioButton;

class Tfrmmov_nota_fiscal_compra_conferencia : public Tfrmcons_nota_fiscal_compra {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_compra_conferencia(QWidget* parent = nullptr);

    QRadioButton* rbpendentes = nullptr;
    QRadioButton* rbconferidos = nullptr;
    QPushButton* btnconsultar = nullptr;
    QPushButton* btnconfirmar = nullptr;
    QPushButton* btnestornar = nullptr;

    // "( F8 )" pending entries, "( F9 )" checked ones.
    void Exibir(bool conferidos);
    void btnconsultarClick();
    void btnconfirmarClick();
    void btnestornarClick();

    // The row chosen (Enter, double click) opens the entry; the window stays.
    void accept() override {}

protected:
    void aoEscolher() override;
    void screenShown() override;

private:
    Tfrmmov_nota_fiscal_compra_conferencia(QWidget* parent, std::shared_ptr<QString> conferida);
    void conferir(bool confirmar);
    bool linhaEscolhida();
    std::shared_ptr<QString> conferida_; // "1" pending, "2" checked
};
