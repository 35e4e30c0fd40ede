#pragma once
// Production lots of a product: how many pieces are programmed, when, the
// range of piece numbers they take in the reference's running numbering, and
// what sales documents committed and invoiced of them. A save keeps the
// reference's counters and lists the reference's drawings for the lot, in
// one transaction with the lot.
#include "frames/cadastro_base.h"
#include "production/programacao_lote.h"

#include <optional>

class Tfrmmov_programacao_lote : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_programacao_lote(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtproduto = nullptr;
    ui::DataLineEdit* edtreferencia = nullptr;
    ui::DataLineEdit* edtquantidade = nullptr;
    ui::DataLineEdit* edtempenhada = nullptr;
    ui::DataLineEdit* edtfaturado = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtprevisao_entrega = nullptr;
    ui::DataLineEdit* edtnumero_inicial = nullptr;
    ui::DataLineEdit* edtnumero_final = nullptr;
    ui::DataCheckBox* cbencerrado = nullptr;
    ui::DataMemo* meobservacao = nullptr;

    // Leaving the quantity: the range proposed from the reference's counters.
    void saiuQuantidade();

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    QString textoPesquisaPropria() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The product typed or chosen: its reference, or the message and nothing.
    void aplicarProduto(const QVariant& codigo);
    SituacaoFaixaLote situacao() const;
    FaixaPecas faixaDigitada() const;
    void gravarFaixa(const FaixaPecas& faixa);
    // The lot as loaded (a new lot: empty reference, 0 quantity and commitments).
    QString referenciaGravada_;
    int quantidadeGravada_ = 0;
    int empenhadaCarregada_ = 0;
    int ultimoLoteCarregado_ = 0;
    // The range last proposed, while the user has not typed over it.
    std::optional<FaixaPecas> proposta_;
};
