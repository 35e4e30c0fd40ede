#pragma once
// The customer build's cost sheet: one row per product, started from the two
// costs the product register hands over (CodigoItemSelecionado,
// TotalComposicaoPlanilha for a seller under Simples Nacional,
// ValorBasePlanilha under Lucro Real). For each seller regime it works out
// the prices by a mark-up divisor, the term prices and the profit left by a
// negotiated closed price; for each customer regime the price net of the
// customer's credits. Its save writes the closed prices as the product's
// sale price in every company and hands the current company's price back in
// PrecoVendaPlanilha.
#include "platform/ui/screen.h"

#include <QHash>
#include <memory>
#include <QVariantMap>
#include <optional>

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
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The field of a column of the sheet (nullptr when none).
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    // The value of a column as stored (empty: not worked out).
    QVariant valor(const QString& coluna) const { return valores_.value(coluna); }

    // "Gravar": the row is stored, the sale prices written, the screen closed.
    void btnGravarClick();
    // "&Limpar": the costs handed over and the standard rates, recalculated.
    void btnlimparClick();
    void CalcularPlanilha();

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void abrirPlanilha();
    void montarTela();
    QLineEdit* entrada(const QString& coluna);
    QLineEdit* calculado(const QString& coluna);
    void mostrar();
    void lerEntradas();

    std::unique_ptr<db::Transaction> trplanilha;
    int produto_ = 0;
    QHash<QString, QLineEdit*> campos_;
    QHash<QString, bool> entradas_;
    QHash<QString, QVariant> valores_;
    // The stored row's columns as opened (none: the product had no sheet).
    std::optional<QVariantMap> lida_;
};
