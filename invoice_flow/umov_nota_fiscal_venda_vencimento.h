#pragma once
// "Vencimento dos Títulos a Receber...": the instalments of one sales invoice
// in an editable grid (each row stored when the user leaves it), with the
// invoice's delivery address, extra observation lines and the sales-order
// observation. Closing compares the instalments with the invoice's total.
#include "invoice_flow/vencimento_nota.h"
#include "platform/ui/screen.h"

#include <QList>
#include <QStringList>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class Tfrmmov_nota_fiscal_venda_vencimento : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_vencimento(const DocumentoVencimento& documento, QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_vencimento() override;

    enum Coluna { Parc, Emissao, Dias, Vencimento, Valor, Instrucao, DescricaoInstrucao, NumeroBoleto, Conta,
                  DescricaoConta };

    VencimentoNota& regras() { return *regras_; }
    bool PermiteAlterarParcelas = true;

    QTableWidget* dbreceber = nullptr;
    QLineEdit* edtcnpj_cpf = nullptr;
    QLineEdit* edtendereco_entrega = nullptr;
    QLineEdit* edtnumero_entrega = nullptr;
    QLineEdit* edtcomplemento_entrega = nullptr;
    QLineEdit* edtbairro_entrega = nullptr;
    QLineEdit* edtcep_entrega = nullptr;
    QToolButton* btncep_entrega = nullptr;
    QLineEdit* edtcidade_entrega = nullptr;
    QLineEdit* edtestado_entrega = nullptr;
    QList<QLineEdit*> edtobservacao_extra;
    QPlainTextEdit* mmobservacao_pedido = nullptr;
    QPlainTextEdit* mmlegislacao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // Typing into a cell as the user would (the column's rules run).
    void digitarCelula(int linha, int coluna, const QString& texto);
    // Stores the current row when it was changed; false when refused.
    bool gravarLinha();
    void novaLinha();
    void btnGravarClick();
    void btnExcluirClick();
    void btnlimparClick();
    // Leaving the delivery CNPJ/CPF field; false when its text is refused.
    bool edtcnpj_cpfExit();
    // The cell button (and F4) of the instruction and account columns: their
    // lookup, whose choice goes into the cell as if typed.
    void dbreceberEditButtonClick(int linha, int coluna);
    // The delivery postal code: its lookup, and the code typed (a code not
    // registered changes nothing).
    void edtcep_entregaButtonClick();
    void edtcep_entregaExit();
    int linhas() const { return parcelas_.size(); }
    const ParcelaNota& parcela(int linha) const { return parcelas_[linha]; }

protected:
    void screenShown() override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void carregar();
    void preencherLinha(int linha);
    void celulaAlterada(int linha, int coluna);
    void entrouColuna(int linha, int coluna);
    void lerNota();
    bool gravarNota();
    // The delivery address and the remarks as on screen, and as last read
    // or saved.
    QStringList textosEntrega() const;
    QStringList entregaLida_;
    // The delivery columns as stored when read: a save writes over them only
    // while they are still so.
    QStringList entregaGravada_;
    void vincularNota(db::Query& q) const;
    // The instalments of an authorised invoice change (typed, deleted) only
    // for a user allowed to, or with the administrator's password.
    bool liberarParcelas();
    bool alteraNotaAutorizada() const;
    bool entrarGrade();
    QString celula(int linha, int coluna) const;
    void teclaEnterGrade();
    void teclaBaixoGrade();
    void abrirCadastroGrade();
    void abrirCadastroCep();
    bool lerCepEntrega(const QString& cep);

    std::unique_ptr<VencimentoNota> regras_;
    std::unique_ptr<db::Transaction> trnota_;
    QList<ParcelaNota> parcelas_;
    QList<bool> novas_, alteradas_;
    bool carregando_ = false;
    bool fechando_ = false;
    bool senhaPedida_ = false;
    bool senhaDigitada_ = false;  // the administrator's password, typed on this screen
    int telaChamador_ = 0;
    int codigoCidadeEntrega_ = 0;
};
