#pragma once
// "Planilha do Conteúdo de Importação  (FCI)...": one import-content sheet
// of a product at a date: the average interstate sale (computed when the
// origin is left), the imported content's value and its percentage, the
// goods origin, and the FCI number the manager fills in. Printed with its
// material rows.
#include "frames/cadastro_base.h"

class QLabel;

class Tfrmmov_ficha_conteudo_importacao_produto : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_ficha_conteudo_importacao_produto(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtproduto = nullptr;
    ui::DataLineEdit* edtdata = nullptr;
    ui::DataCodeEdit* edtorigem = nullptr;
    ui::DataLineEdit* edtvalor_medio_venda = nullptr;
    ui::DataLineEdit* edtvalor_conteudo_importacao = nullptr;
    ui::DataLineEdit* edtpercentual_conteudo_importacao = nullptr;
    QLabel* lbstatus = nullptr;
    QLabel* lbnumero_fci = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The average interstate sale of the shown product at the shown date.
    void CalcularValorMedioVendaInterestadual();
    // The percentage from the two values (0 while the content is not positive).
    void CalcularPercentualConteudoImportacao();
    // "&Imprimir": saves when the button holds the focus, asks and prints.
    void Imprimir();

protected:
    void registroCarregado() override;
    bool verificarCampos() override;
    bool podeExcluir() override;
    void iniciarRegistro() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    // The stored sheet is still "Pendente" (or not stored); otherwise says
    // why it cannot be `acao` ("alterar", "excluir").
    bool fichaPendente(const QString& acao);
};

// Prints the sheet (destination dialog, preview or printer); false with
// the message when the sheet has nothing to print.
bool ImprimirFichaConteudoImportacao(db::Transaction& tr, int numero, QWidget* pai);
