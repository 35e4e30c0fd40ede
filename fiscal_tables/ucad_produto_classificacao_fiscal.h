#pragma once
// Moves every product of the current company from one NCM to another in one
// step (materials share the table and keep theirs).
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"

#include <memory>
#include <optional>
#include <utility>

class QLineEdit;
class QPushButton;
class QToolButton;

// Gives the products (TIPO_PRODUTO "2") of the company whose NCM is atual the
// NCM nova, in the caller's transaction; answers how many were changed.
int AlterarClassificacaoFiscalProdutos(db::Transaction& tr, int empresa, const QString& atual, const QString& nova);

class Tfrmcad_produto_classificacao_fiscal : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcad_produto_classificacao_fiscal(QWidget* parent = nullptr);
    ~Tfrmcad_produto_classificacao_fiscal() override;

    QLineEdit* edtclassificacao_fiscal_atual;
    QToolButton* btnclassificacao_fiscal_atual;
    QLineEdit* edtdescricao_atual;
    QLineEdit* edtclassificacao_fiscal_nova;
    QToolButton* btnclassificacao_fiscal_nova;
    QLineEdit* edtdescricao_nova;
    QPushButton* btnGravar;
    QPushButton* btnLimpar;
    QPushButton* btnSair;

    void btnGravarClick();
    void btnLimparClick();
    // The NCM lookup for one of the two fields (the button or F4).
    void ConsultarClassificacao(QLineEdit* codigo, QLineEdit* descricao);
    // Reads the code in the field: registered, its description is shown;
    // otherwise the code and its description are cleared.
    void LerClassificacao(QLineEdit* codigo, QLineEdit* descricao, const QString& texto);

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* descricaoDe(QLineEdit* codigo) const;
    // Leaving a code field: a registered code shows its description, any other text is cleared.
    // Leaving a code field typed into: false when its code was refused.
    bool sairCodigo(QLineEdit* codigo);
    bool recusando_ = false;
    // The code typed read: a registered one shows its description, nothing
    // typed empties both, one not registered is refused where it was typed
    // (CodigoDigitadoNoCampo). False when refused.
    bool LerDigitada(QLineEdit* codigo);
    // The NCM row of a code: its code and description, nothing when absent.
    std::optional<std::pair<QString, QString>> LerNcm(const QString& texto);
    std::unique_ptr<db::Transaction> tr_;
};
