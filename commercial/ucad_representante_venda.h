#pragma once
// Sales representatives: identification and address, commission and its
// mode, bank, the supplier under which their commissions become payable
// (registered or updated from here when missing), monthly sales goals and
// the correspondence address; "&Imprimir" prints their sheet.
#include "fiscal_tables/cadastros_fiscais.h"
#include "frames/grade_detalhe.h"
#include "parties/campos_parte.h"

class QTabWidget;
class SaidaCampoCnpjCpf;

class Tfrmcad_representante_venda : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_representante_venda(QWidget* parent = nullptr);

    ui::DataComboBox* cbtipo_representante = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtie_rg = nullptr;
    ui::DataLineEdit* edtsobrenome = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtnumero_endereco = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataLineEdit* edtcidade = nullptr;
    ui::DataComboBox* cbestado = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    QTabWidget* pc = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edthome_page = nullptr;
    ui::DataLineEdit* edtcomissao = nullptr;
    ui::DataComboBox* cbtipo_comissao = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    ui::DataCodeEdit* edtbanco = nullptr;
    ui::DataLineEdit* edtagencia = nullptr;
    ui::DataLineEdit* edtnumero_conta = nullptr;
    ui::DataLineEdit* edtregiao = nullptr;
    ui::DataLineEdit* edtdata_cadastro = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    ui::DataCodeEdit* edtramo_atividade = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtregistro_core = nullptr;
    ui::DataLineEdit* edtdia_pagto_comissao = nullptr;
    ui::DataCheckBox* cbenvia_email_mala_direta = nullptr;
    GradeDetalhe* RxDBGrid1 = nullptr; // IT_REPRESENTANTE_VENDA_METAS
    ui::DataLineEdit* edtendereco_correspondencia = nullptr;
    ui::DataLineEdit* edtnumero_correspondencia = nullptr;
    ui::DataLineEdit* edtbairro_correspondencia = nullptr;
    ui::DataCodeEdit* edtcep_correspondencia = nullptr;
    ui::DataLineEdit* edtcidade_correspondencia = nullptr;
    ui::DataComboBox* cbestado_correspondencia = nullptr;
    QPushButton* btnImprimir = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;

    // "&Imprimir": the representative's sheet.
    void imprimir();
    // The supplier link of the save (FORNECEDOR empty).
    void vincularFornecedor();

protected:
    void prepararTela() override;
    void registroCarregado() override;
    bool verificarCampos() override;
    void excluirDetalhes(db::Transaction& tr) override;
    QString textoPesquisaPropria() const override;

private:
    void montarPaginas();
    void montarMetas(QWidget* pagina);
    ValoresCarregados valoresCarregados_;
};
