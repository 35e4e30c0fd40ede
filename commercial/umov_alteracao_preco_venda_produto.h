#pragma once
// The sales prices of a product group and subgroup changed at once by a
// percentage, adjusted product by product before they are written.
#include "commercial/alteracao_preco_venda.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <memory>

class CampoCodigoRelatorio;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Transaction;
}

class Tfrmmov_alteracao_preco_venda_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_alteracao_preco_venda_produto(QWidget* parent = nullptr);
    ~Tfrmmov_alteracao_preco_venda_produto() override;

    std::unique_ptr<db::MemoryTable> tbtemp;
    CampoCodigoRelatorio* grupo = nullptr; // edtcadastro, edtdescricao
    QLineEdit* edtsubgrupo = nullptr;
    QLineEdit* edtdescricao_subgrupo = nullptr;
    QLineEdit* edtpercentual_reajuste = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QTableView* RxDBGrid1 = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnlimparClick();
    void edtsubgrupoExit();
    void edtsubgrupoButtonClick();
    void btnfiltrarClick();
    void btnGravarClick();
    // The rows as listed and adjusted.
    QList<LinhaAlteracaoPreco> linhasListadas();

    // The grid's keys.
    void teclaEnterGrade();
    void teclaAcimaGrade();
    void excluirLinha();
    static constexpr int ColunaPercentual = 4;
    static constexpr int ColunaNovoPreco = 5;

protected:
    void screenShown() override;

private:
    void abrirCadastro(const QString& classe);
    void irParaCelula(int linha, int coluna);
    std::unique_ptr<db::Transaction> trgeral_;
    bool calculando_ = false;
};
