#pragma once
// "Lançamento do Documento de Exportação": the export paperwork of a sales
// order, its lines from the order's items, and the three English papers.
// Opened from the timber sales order, which hands its number over.
#include "frames/cadastro_base.h"
#include "transport/documento_exportacao.h"

#include <functional>

class GradeDetalhe;
class QTabWidget;

class Tfrmmov_documento_exportacao : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_documento_exportacao(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataLineEdit* edtpedido_venda = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtnumero_invoice = nullptr;
    ui::DataLineEdit* edtnome_cliente = nullptr;
    ui::DataLineEdit* edtnome_cliente_final = nullptr;
    ui::DataCodeEdit* edtporto_origem = nullptr;
    ui::DataCodeEdit* edtporto_destino = nullptr;
    ui::DataCodeEdit* edtvessel = nullptr;
    ui::DataLineEdit* edtordem = nullptr;
    ui::DataLineEdit* edtmarks = nullptr;
    ui::DataLineEdit* edtpayment = nullptr;
    ui::DataLineEdit* edtproduct_description = nullptr;
    ui::DataLineEdit* edtcontainer = nullptr;
    ui::DataLineEdit* edtcontainer_number = nullptr;
    ui::DataLineEdit* edtquantidade_container = nullptr;
    ui::DataLineEdit* edtfumigation = nullptr;
    ui::DataMemo* meplease_credit = nullptr;
    ui::DataMemo* mefinal_credit = nullptr;
    QTabWidget* pgdocumento = nullptr;
    GradeDetalhe* dbpedido_venda = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    QPushButton* btnimprimir = nullptr;

    // Leaving the order field: the order's parties and, for a stored
    // document, its lines generated (again, after the question).
    void pedidoSaiu();
    void pesquisarPedido();
    // Leaving "Container Qtd." or "Fumigation".
    void recalcularFob();
    // "&Imprimir": the copies question and the three papers.
    void imprimirDocumentos();

    // Where a paper goes once the destination was chosen (tests replace it).
    std::function<void(report::Report&, int destino)> saida;

protected:
    void valoresPadrao(db::RecordSet& r) override;
    void registroCarregado() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void iniciarRegistro() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override { return QString(); }

private:
    int pedidoDigitado() const;
    void escreverLinhasNovas();
    bool armazenado() const;
    // The lines' total: the stored lines, or the order's items for a new document.
    double somaLinhas();
    void reabrirLinhas();
    int pedidoEntregue_ = 0;  // the order the sales order handed over
    int pedidoGerado_ = 0;    // the order whose lines are shown
};
