#pragma once
// The simple purchase order: a supplier, an issue date, a remark and the
// raw materials with their quantities, printed on one page for signature.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"

class Tfrmmov_ordem_compra : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_compra(QWidget* parent = nullptr);
    ~Tfrmmov_ordem_compra() override;

    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    GradeDetalhe* dbmateria_prima = nullptr;
    QPushButton* btnimprimir = nullptr;

    void imprimir(ui::Trigger origem = ui::Trigger::Program);
    bool ordemGravada() const
    {
        return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert;
    }

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
    void aposGravar(const QVariant& codigo) override;
    void iniciarRegistro() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    void montarItens();
    int numero() const;
    // The material of the current line by code or from the lookup; false when refused.
    bool aplicarMaterial(int codigo, bool pelaPesquisa);
    bool relendo_ = false;
};
