#pragma once
// The products sold on internal control documents in a reference month,
// by the revenue account of each product, with every account's sales in the
// twelve months that end with that month and the branch totals.
#include "frames/relatorio_base.h"

#include <array>
#include <memory>

class QComboBox;
class QLineEdit;

class Tfrmrel_mapa_venda_mensal_produto_por_plano_contas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_venda_mensal_produto_por_plano_contas(QWidget* pai = nullptr);

    QComboBox* cbmes = nullptr;
    QLineEdit* edtano = nullptr;
    CampoCodigoRelatorio* edtplano_contas = nullptr;
    // "Jan/2009" ... of the window, printed over the last row's months.
    std::array<QString, 12> qrlmes;
    // The products of the reference month, as the last run read them.
    std::unique_ptr<db::Query> qrprodutos;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    // FROM the internal control items of the period with their product and
    // account, inside the account range, with its parameters.
    void itensDoPeriodo(SqlRelatorio& sql, const QDate& inicial, const QDate& final) const;
    int mes() const;
    int ano() const;
    QString inicial_, final_;
    std::array<double, 12> ultimos_{};
};
