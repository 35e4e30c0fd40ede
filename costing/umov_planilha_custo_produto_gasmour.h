#pragma once
// The customer build's cost sheet: one row per product, started from the two
// costs the product register hands over (CodigoItemSelecionado,
// TotalComposicaoPlanilha for a seller under Simples Nacional,
// ValorBasePlanilha under Lucro Real). Its save writes the closed prices as
// the product's sale price in every company and hands the current
// company's price back in PrecoVendaPlanilha.
#include "platform/ui/screen.h"

#include <memory>

class QLineEdit;
class QPushButton;
namespace db {
class Transaction;
}

class Tfrmmov_planilha_custo_produto_gasmour : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_planilha_custo_produto_gasmour(QWidget* parent = nullptr);
    ~Tfrmmov_planilha_custo_produto_gasmour() override;

    QLineEdit* edtproduto = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtcusto_simples_nacional = nullptr;
    QLineEdit* edtcusto_lucro_real = nullptr;
    QLineEdit* edtsn_com_margem_preco_fechado = nullptr;
    QLineEdit* edtsn_com_margem_prazo = nullptr;
    QLineEdit* edtlr_com_margem_preco_fechado = nullptr;
    QLineEdit* edtlr_com_margem_prazo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

    // "Gravar": the row is stored, the sale prices written, the screen closed.
    void btnGravarClick();

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void abrirPlanilha();

    std::unique_ptr<db::Transaction> trplanilha;
    int produto_ = 0;
};
