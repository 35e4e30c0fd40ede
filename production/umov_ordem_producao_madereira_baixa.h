#pragma once
// The write-off of timber-line production orders per sales order: one row per
// production order and sales order; "&Baixar" writes the row's items off,
// raises the sales-order items' produced quantities and, with "Movimenta
// Estoque", enters the products into stock.
#include "platform/ui/screen.h"
#include "production/producao_madereira.h"

class QPushButton;
class QRadioButton;
class QTableWidget;

class Tfrmmov_ordem_producao_madereira_baixa : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_producao_madereira_baixa(QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbbaixado = nullptr;
    QRadioButton* rbtodos = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnestornar = nullptr;
    QPushButton* btnsair = nullptr;

    void FiltrarOrdensProducao();
    void btnbaixarClick();
    const std::vector<LinhaBaixa>& linhas() const { return linhas_; }

protected:
    void screenShown() override;

private:
    FiltroBaixa filtro() const;
    std::vector<LinhaBaixa> linhas_;
};
