#pragma once
// Cost of the finished products again from their compositions, with new
// sales prices where the user types them, saved together.
#include "costing/planilha_custo.h"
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

class Tfrmmov_alteracao_custo_padrao_preco_venda_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_alteracao_custo_padrao_preco_venda_produto(QWidget* parent = nullptr);
    ~Tfrmmov_alteracao_custo_padrao_preco_venda_produto() override;

    std::unique_ptr<db::MemoryTable> tbtemp;
    CampoCodigoRelatorio* grupo = nullptr;
    QLineEdit* edtsubgrupo_produto = nullptr;
    QLineEdit* edtdescricao_subgrupo_produto = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_referencia = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QTableView* RxDBGrid1 = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnlimparClick();
    void edtsubgrupo_produtoExit();
    void edtreferenciaExit();
    void edtsubgrupo_produtoButtonClick();
    void edtreferenciaButtonClick();
    void btnfiltrarClick();
    void btnGravarClick();
    // The listed lines as the save takes them.
    std::vector<LinhaCustoProduto> linhasListadas();

protected:
    void screenShown() override;

private:
    std::unique_ptr<db::Transaction> trgeral_;
    std::vector<LinhaCustoProduto> listadas_;
};
