#pragma once
// "Importação da Nota Fiscal de Devolução...": the authorised invoice of a
// company of the installation to return, the customer and nature of the new
// invoice and the nature of each item. "Importar" hands the choice back to
// the invoice screen, which makes the new invoice.
#include "invoice_flow/devolucao_nota.h"
#include "platform/ui/screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao(QWidget* parent = nullptr);

    QLineEdit* edtempresa = nullptr;
    QLineEdit* edtnome_empresa = nullptr;
    QLineEdit* edtserie = nullptr;
    QLineEdit* edtnumero = nullptr;
    QLabel* lbnome_cliente_nota = nullptr;
    QLineEdit* edtcliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtnatureza = nullptr;
    QLineEdit* edtdescricao_natureza = nullptr;
    QTableWidget* dbproduto = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnLimparClick();
    void btnImportarClick();
    // Leaving the fields.
    void EmpresaExit();
    void NotaExit();
    void ClienteExit();
    void NaturezaExit();
    // The rows as the import takes them.
    const NotaOrigemDevolucao& origem() const { return origem_; }

protected:
    void screenShown() override;

private:
    void pesquisarEmpresa();
    void pesquisarNota();
    void pesquisarCliente();
    void pesquisarNatureza();
    void abrirModal(const QString& classe);
    bool aceitarEmpresa(int empresa);
    void aceitarCliente(int codigo, bool perguntarCadastro);
    bool aceitarNatureza(const QString& codigo, bool perguntarItens);
    ClienteNaturezaDevolucao clienteDaTela();
    void mostrarNota(const NotaOrigemDevolucao& nota);
    void mostrarItens();
    int empresaDigitada() const;

    NotaOrigemDevolucao origem_;
    bool mostrando_ = false;
};
