#pragma once
// The alteration of one title (handed over in the document-key globals):
// dates and value, representative and commission, collection data,
// classification, remark and reference, and the liquidation commission of
// its payment lines. Nothing is written until "&Gravar", which stores the
// title in one guarded transaction; a title another station changed since
// it was read is refused with the edits kept.
#include "frames/cadastros.h"
#include "platform/ui/screen.h"
#include "receivables/baixa_receber.h"
#include "receivables/campos_receber.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_contas_receber_alteracao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_alteracao(QWidget* parent = nullptr);

    // A code typed with its description beside it.
    struct CampoCodigo {
        QLineEdit* codigo = nullptr;
        QLineEdit* descricao = nullptr;
        CadastroCodigo cadastro;
        QString rotulo; // the field's caption, which names it where a code is refused
    };

    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtdocumento = nullptr;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtparcela = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtdespesas = nullptr;
    QLineEdit* edtvalor_pago = nullptr;
    QLineEdit* edtjuros_pagos = nullptr;
    QLineEdit* edtdescontos = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtjuros_pendentes = nullptr;
    QLineEdit* edttaxa_juros = nullptr;
    QLineEdit* edtatraso = nullptr;
    QLineEdit* edtjuros_atual = nullptr;
    QLineEdit* edtsaldo_atual = nullptr;
    CampoCodigo vendedor;
    QComboBox* cbstatus_comissao = nullptr;
    QComboBox* cbtipo_comissao = nullptr;
    QLineEdit* edtbase_comissao = nullptr;
    QLineEdit* edtcomissao_real = nullptr;
    QLineEdit* edtvalor_comissao = nullptr;
    CampoCodigo instrucao;
    CampoCodigo situacao;
    CampoCodigo instituicao;
    QLineEdit* edttaxa_instituicao = nullptr;
    CampoCodigo banco;
    QLineEdit* edtnumero_bordero = nullptr;
    CampoCodigo conta;
    QLineEdit* edtboleto_numero = nullptr;
    QLineEdit* edtboleto_lote = nullptr;
    QComboBox* cbboleto_status = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QLineEdit* edtreferencia = nullptr;
    CampoCodigo planoContas;
    CampoCodigo centroCusto;
    QTableWidget* dbit_receber = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    const Titulo& lido() const { return lido_; }
    void carregar();  // also "&Limpar"
    bool gravar();    // true when stored
    void saiuCodigo(CampoCodigo& campo);
    // The code typed in the field read from its registry: its name shown, a
    // blank field emptying it; one not on file refused where it was typed
    // (the typing kept). False when refused.
    bool codigoCadastrado(CampoCodigo& campo);
    void pesquisar(CampoCodigo& campo);

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool comissaoEmpenhada(const QString& final);
    void mostrarJuros();
    void mostrarComissaoFatura();
    double lerValor(QLineEdit* campo, const QString& mensagem, double atual, int casas, bool trava,
                    const QString& finalTrava);

    TituloEntregue entregue_;
    Titulo lido_;
    bool boletoExterno_ = false;
    double valorComissao_ = 0; // "Valor Comissão" as stored or last set
    QString statusBoletoAnterior_;
    QList<ItemComissaoAlteracao> itens_;
    QList<CampoCodigo*> campos_;
};
