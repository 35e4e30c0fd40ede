#pragma once
// "Importação dos Materiais...": the materials received on the company's
// posted purchase entries of a period (the remittances customers send for
// processing), what was billed back of each, and the quantity to bill now;
// the user marks rows and hands them back (services/importacao_documentos.h).
#include "invoice_flow/importacao_remessa.h"
#include "platform/ui/screen.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao() override;

    // The grid's columns, left to right.
    enum Coluna { Serie, Numero, Fornecedor, Produto, Descricao, Unidade, QuantidadeTotal, Faturado, AFaturar, Valor,
                  Total, Marca, Colunas };

    QGroupBox* gbperiodo = nullptr;
    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QTableWidget* dbitens = nullptr;
    QCheckBox* ckmarcar = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    ListaImportacaoRemessa& lista() { return *lista_; }
    void btnLimparClick();
    void btnFiltrarClick();
    void btnImportarClick();
    void MarcarTodosClick();

protected:
    void screenShown() override;

private:
    void mostrarLista();
    void mostrarLinha(int linha);
    void alternarMarca(int linha);
    std::unique_ptr<ListaImportacaoRemessa> lista_;
    bool mostrando_ = false;
};
