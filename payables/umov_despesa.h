#pragma once
// "Lançamento das Despesas...": a bill owed to a supplier outside the
// purchase invoices, split over cost centres, turned into payable titles by
// the payment condition; its titles follow every save and go with it when
// it is deleted.
#include "frames/cadastro_base.h"
#include "payables/despesa.h"
#include "services/parsis.h"

#include <functional>
#include <optional>

class GradeDetalhe;
class QPushButton;
class QTabWidget;

class Tfrmmov_despesa : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_despesa(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataLineEdit* edtdata_lancamento = nullptr;
    QTabWidget* pgdespesa = nullptr;
    QWidget* tsdados = nullptr;
    QWidget* tscentro_custo = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtdocumento = nullptr;
    ui::DataLineEdit* edtserie = nullptr;
    ui::DataLineEdit* edttipo_documento = nullptr;
    ui::DataLineEdit* edtvalor = nullptr;
    ui::DataCodeEdit* edtcodigo_descricao = nullptr;
    ui::DataLineEdit* edtdescricao_despesa = nullptr;
    ui::DataMemo* edtobservacao = nullptr;
    ui::DataCodeEdit* edtplano_contas = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCodeEdit* edtsituacao_titulo = nullptr;
    GradeDetalhe* dbcentro_custo = nullptr;
    QPushButton* btnImprimir = nullptr;

    // "&Gravar", F10 (and, implicitly, entering the split grid): the checks,
    // the row and its titles in one transaction, then the payment condition.
    bool gravarDespesa(ui::Trigger origem);
    // "&Excluir", F6.
    void excluirDespesa();
    // "&Imprimir".
    void imprimirDespesa();
    void fornecedorSaiu(const QVariant& codigo);
    void prepararRamoPlanoContas();

    // Opens the payment condition (tests replace it).
    std::function<void(const DocumentoTitulosPagar&)> abrirCondicaoPagamento;
    // The expense sheet and the payment order (tests replace them).
    std::function<void(int numero)> imprimirDocumentoDespesa;
    std::function<void()> abrirOrdemPagamento;

protected:
    void registroCarregado() override;
    void prepararTela() override;

private:
    Despesa despesaDaTela() const;
    void emissaoSaiu();
    void reabrirRateio();
    bool parametro(parsis::Coluna c) const;
    ui::DataCodeEdit* ultimoCampoCabecalho() const;
    bool guardarParteDigitada();

    std::optional<Despesa> armazenada_;
};
