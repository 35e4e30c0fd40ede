#pragma once
// A numbered deposit of "Pendente" received cheques into one bank account,
// of four kinds; each line is checked and stored at once, the totals follow
// the lines; the deposit is confirmed, printed and reversed by the cheque
// operations, each one transaction with its postings.
#include "treasury/cheques_recebidos.h"
#include "treasury/documento_conta.h"
#include "treasury/grade_folhas_cheque.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

class Tfrmmov_cheque_recebido_deposito : public TfrmDocumentoConta {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido_deposito(QWidget* parent = nullptr);

    QLabel* lbstatus = nullptr;
    CampoContaDocumento conta;
    QLineEdit* edtemissao = nullptr;
    QComboBox* cbtipo_deposito = nullptr;
    QLineEdit* edttotal_cheques = nullptr;
    QLineEdit* edtvalor_desconto = nullptr;
    QLineEdit* edttotal = nullptr;
    QTableView* dbgrid = nullptr;
    QStandardItemModel* linhas = nullptr;
    GradeFolhasCheque* grade = nullptr;
    QPushButton* btnestornar = nullptr;
    QPushButton* btnimprimir = nullptr;

    const std::optional<DepositoCheques>& deposito() const { return deposito_; }
    // Saves the header (a new deposit gets its number); false when refused.
    bool gravarCabecalho();
    // A cheque typed or picked for a new line.
    void incluirCheque(int cheque);
    // F4 in the grid: the lookup of cheques in no deposit.
    void pesquisarCheque();
    // Delete on a stored line.
    void excluirLinha(int linha);
    void btnestornarClick();
    void btnimprimirClick();

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int numero) override;
    bool podeGravar() override;
    bool podeExcluir() override;

private:
    void mostrarDeposito(const DepositoCheques& d);
    void lerLinhas();
    void editavel(bool sim);
    DepositoCheques depositoDaTela() const;

    std::optional<DepositoCheques> deposito_;
};
