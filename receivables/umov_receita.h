#pragma once
// Revenue postings: an income that is not a sale, turned into "RT" titles by
// the payment condition; the titles follow every change of the revenue and
// go with it when it is deleted.
#include "frames/cadastro_base.h"
#include "receivables/receita.h"
#include "receivables/regras_condicao_pagamento.h"

#include <functional>

class QPushButton;

class Tfrmmov_receita : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_receita(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataLineEdit* edtdata_lancamento = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtvalor = nullptr;
    ui::DataCodeEdit* edtcodigo_descricao = nullptr;
    ui::DataLineEdit* edtdescricao = nullptr;
    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataCodeEdit* edtrepresentante = nullptr;
    ui::DataLineEdit* edtcomissao = nullptr;
    ui::DataCodeEdit* edtinstrucao_cobranca = nullptr;
    ui::DataCodeEdit* edtsituacao_titulo = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataLineEdit* edtobservacao = nullptr;
    QPushButton* btnImprimir = nullptr;

    // "&Gravar", F10: the checks, the row and its titles in one transaction,
    // then the payment condition.
    bool gravarReceita(ui::Trigger origem);
    // "&Excluir", F6.
    void excluirReceita();
    // "&Imprimir", and after a save from the button.
    void imprimirReceita();
    // The customer's leave rule (false: refused, the field emptied).
    bool clienteSaiu(const QVariant& codigo);
    void representanteSaiu(const QVariant& codigo);
    // The account branch prepared from the cost centre typed.
    void prepararRamoPlanoContas();

    // Opens the payment condition (tests replace it).
    std::function<void(const DocumentoTitulos&)> abrirCondicaoPagamento;
    // The three prints of the revenue (tests replace them).
    std::function<void(int numero, int cliente)> imprimirDocumentoReceita;
    std::function<void(int numero, int cliente)> imprimirDuplicatasReceita;
    std::function<void(int numero, int cliente)> imprimirBoletosReceita;

    int lastCliente() const { return lastCliente_; }

protected:
    void registroCarregado() override;
    void prepararTela() override;

private:
    void emissaoSaiu();

    std::optional<ReceitaGravada> armazenada_; // the stored row as loaded
    int lastCliente_ = 0;
    int lastRepresentante_ = 0;
    double lastValor_ = 0;
    // The representative and percentage as the revenue was loaded or saved.
    int representanteGravado_ = 0;
    double comissaoGravada_ = 0;
};
