#pragma once
// "Alteração dos Dados da Emissão da Nota Fiscal...": the commercial data of
// an authorised sales invoice (representative and commission, bank,
// collection instruction, cost centre, account, contact and sales-order
// number). The fiscal data only shows. A save carries a changed cost centre
// or account over to the invoice's receivable titles and refreshes their
// commission, all in one transaction; a representative or commission change
// is refused once commissions were committed. A save of the user's own then
// opens the titles' due-dates form.
#include "invoice_flow/alteracao_nota.h"
#include "invoice_flow/tela_nota_emitida.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;

class Tfrmmov_nota_fiscal_venda_alteracao : public TelaNotaEmitida {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_alteracao(QWidget* parent = nullptr);

    QLineEdit* edtserie = nullptr;
    ui::DataCheckBox* cbnota_entrada = nullptr;
    ui::DataCodeEdit* edtnumero_pedido = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    ui::DataCodeEdit* edtrepresentante = nullptr;
    ui::DataLineEdit* edtcomissao = nullptr;
    ui::DataCodeEdit* edtbanco = nullptr;
    ui::DataCodeEdit* edtinstrucao_cobranca = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edttransportadora = nullptr;
    QLabel* lblendereco_cliente = nullptr;
    QTableWidget* grdit_nota = nullptr;
    QPushButton* btnvencimento = nullptr;

    // Called before each title's commission is written (a failure there
    // undoes the whole save).
    PassoTituloNota passoTitulo;

    // The representative typed or chosen: his name, and his commission and
    // kind when he replaces the stored one (none under a nature that pays no
    // commission); an unknown code empties all four.
    void RepresentanteEscolhido(const QVariant& codigo);

    // The invoice's titles as RECEBER keys them.
    ChaveParcelas chaveTitulos() const;

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;

private:
    // The titles' cost centre, account and commission, inside the header's save.
    void gravarTitulos(db::Transaction& tr);
    void abrirVencimentos();
    void carregarItens();
    bool lerNatureza(db::Transaction& tr, bool& geraComissao, bool& geraDuplicata);

    QVariant representanteAnterior_, centroCustoAnterior_, planoContasAnterior_, tipoComissaoAnterior_;
    double comissaoAnterior_ = 0;
    // The representative was emptied (its percentage with it) since the
    // invoice was shown.
    bool comissaoZerada_ = false;
    // What the save found for the titles' form.
    double percentualComissao_ = 0;
    bool geraDuplicata_ = false;
};
