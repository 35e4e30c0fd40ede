#pragma once
// The quotation screen: the header typed by its number, the suppliers asked
// (copied from the register or typed) and the materials with their reference
// values, whose figures move the header's totals as each is stored; the
// request printed or mailed to each supplier.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"
#include "purchasing/cotacao.h"

class QLabel;
class QVBoxLayout;

class Tfrmmov_cotacao : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_cotacao(QWidget* parent = nullptr);
    ~Tfrmmov_cotacao() override;

    ui::DataLineEdit* edtnumero = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtvalidade = nullptr;
    ui::DataLineEdit* edtprazo_entrega = nullptr;
    ui::DataLineEdit* edtfrete = nullptr;
    ui::DataLineEdit* edtcondicao_pagamento = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    GradeDetalhe* dbfornecedor = nullptr;
    GradeDetalhe* dbmaterial = nullptr;
    ui::DataLineEdit* edtbase_ipi = nullptr;
    ui::DataLineEdit* edtvalor_ipi = nullptr;
    ui::DataLineEdit* edttotal_materia_prima = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    QPushButton* btnimprimir = nullptr;

    void imprimir(ui::Trigger origem = ui::Trigger::Program);
    // Saves the header before its suppliers or items are typed; false when refused.
    bool gravarAntesDasGrades();
    bool cotacaoGravada() const
    {
        return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert;
    }

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    void montarCabecalho();
    void montarFornecedores();
    void montarMateriais();
    void montarTotais();
    void relerCabecalho();
    int numero() const;
    // The material's register into the current item (cleared when missing).
    bool aplicarMaterial(int codigo, bool somenteAtivo);
    void aplicarFornecedor(const std::optional<cotacao::FornecedorCotacao>& f);
    void recalcularItem();

    QVBoxLayout* corpo_ = nullptr; // the grids and totals under the header
    bool relendo_ = false;
    bool aposLinha_ = false;
    int linhasDaCotacao_ = -1;
};
