#pragma once
// The write-off of garment production orders size by size: one row per
// order item (a product in a colour); "&Baixar" and "&Estornar" open the
// size dialogs and add or take back the pieces on the item and on the
// pieces still to invoice of its sales-order item.
#include "platform/ui/screen.h"
#include "production/producao_faccao.h"

class QPushButton;
class QRadioButton;
class QTableWidget;

class Tfrmmov_ordem_producao_faccao_baixa : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_producao_faccao_baixa(QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbbaixado = nullptr;
    QRadioButton* rbtodos = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnestornar = nullptr;
    QPushButton* btnsair = nullptr;

    void FiltrarOrdensProducao();
    void btnbaixarClick();
    void btnestornarClick();
    const std::vector<LinhaBaixaFaccao>& linhas() const { return linhas_; }

protected:
    void screenShown() override;

private:
    void baixar(bool estorno);
    FiltroBaixa filtro() const;
    std::vector<LinhaBaixaFaccao> linhas_;
};
