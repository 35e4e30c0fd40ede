#pragma once
// Entry of a customer's cheque in a cash or safe account: what it paid and
// what became of it, settled or passed on by hand, deleted while it is still
// in the company's hands (its receivable payments undone with it). Stored
// by the cheque operations, each one transaction with its postings.
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "treasury/folha_cheque_recebido.h"

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
namespace ui {
class DataTableModel;
}

class Tfrmmov_cheque_recebido : public TfrmFolhaChequeRecebido {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido(QWidget* parent = nullptr);
    ~Tfrmmov_cheque_recebido() override;

    CampoContaDocumento conta;
    QLineEdit* edtconta_deposito = nullptr;
    QLineEdit* edtdescricao_conta_deposito = nullptr;
    QLineEdit* edtdata_baixa = nullptr;
    CampoCodigoRelatorio* instrucao = nullptr;
    QTabWidget* pgcheque = nullptr;
    QTableView* dbgrid_receber = nullptr;
    CampoCodigoRelatorio* fornecedor = nullptr;
    QLineEdit* edtdestinatario = nullptr;
    QTableView* dbgrid_pagar = nullptr;
    QLineEdit* edtdata_devolucao = nullptr;
    QLineEdit* edtmotivo_devolucao = nullptr;
    QLabel* lbadiantamento = nullptr;

    void pesquisarCheque();

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int numero) override;
    bool podeExcluir() override;
    QString perguntaExclusao() const override;
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    CampoCodigoRelatorio* adicionarCodigo(const CadastroCodigo& cadastro, const QString& nome, const QString& rotulo,
                                          const QString& rotuloNome, QFormLayout* form);
    void lerTitulos(int numero);
    ChequeRecebido chequeDaTela() const;

    std::unique_ptr<db::Query> qrreceber_;
    std::unique_ptr<db::Query> qrpagar_;
    ui::DataTableModel* modeloReceber_ = nullptr;
    ui::DataTableModel* modeloPagar_ = nullptr;
};
