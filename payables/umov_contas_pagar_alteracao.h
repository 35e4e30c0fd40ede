#pragma once
// The alteration of one payable title (handed over in the document-key
// globals and FornecedorAtual): dates, value while nothing was paid, cost
// centre, chart of accounts, invoice-receipt date, reference, negotiated
// form of payment and remark. "&Gravar" stores it in one guarded
// transaction; a title another station changed since it was read is
// refused with the edits kept.
#include "treasury/regras_baixa_pagar.h"
#include "platform/ui/screen.h"

#include <optional>

class CampoCodigoRelatorio;
class QLineEdit;
class QPushButton;

class Tfrmmov_contas_pagar_alteracao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_alteracao(QWidget* parent = nullptr);

    QLineEdit* edtnome_fornecedor = nullptr;
    QLineEdit* edtendereco = nullptr;
    QLineEdit* edtcidade = nullptr;
    QLineEdit* edtdocumento = nullptr;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtparcela = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtsaldo = nullptr;
    CampoCodigoRelatorio* centroCusto = nullptr;
    QLineEdit* edtplano_contas = nullptr;
    QLineEdit* edtdescricao_plano_contas = nullptr;
    QLineEdit* edtdata_recto_fatura = nullptr;
    QLineEdit* edtreferencia = nullptr;
    CampoCodigoRelatorio* formaPagamento = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    const TituloPagar& lido() const { return lido_; }
    void carregar(); // also "&Limpar"
    bool gravar();   // true when stored
    void saiuPlanoContas();
    // The account typed read: false when refused (CodigoDigitadoNoCampo).
    bool planoContasDigitado();
    void pesquisarPlanoContas();
    void pesquisarCodigo(CampoCodigoRelatorio* campo);

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The title handed over when the screen opened: a register opened from
    // here may hand over its own code, and Limpar stays on this title.
    std::optional<ChaveTituloPagar> chave_;
    TituloPagar lido_;
};
