#pragma once
// The purchase order screen: the header typed by its number, the material
// lines stored by the line rules with the header's totals following, the
// attached files, and the release, reversal, cancellation, duplication,
// "Faturar" and printing of a stored order.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"
#include "purchasing/pedido_compra.h"

#include <functional>

class QLabel;
class QTabWidget;

class Tfrmmov_pedido_compra : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_pedido_compra(QWidget* parent = nullptr);
    ~Tfrmmov_pedido_compra() override;

    ui::DataLineEdit* edtnumero = nullptr;
    QLabel* pnstatus = nullptr;
    QLabel* lbduplicar = nullptr;
    QLabel* lbmotivo_cancelamento = nullptr;
    QLabel* lbfornecedor_dados = nullptr;
    QLabel* lbusuario = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtdata_embarque = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    ui::DataCodeEdit* edtrepresentante = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataCodeEdit* edtnatureza = nullptr;
    ui::DataLineEdit* edtaliquota_icms = nullptr;
    ui::DataCodeEdit* edttipo_frete = nullptr;
    ui::DataLineEdit* edtdesconto_materia_prima = nullptr;
    ui::DataLineEdit* edtvalor_desconto = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    ui::DataLineEdit* edttaxa_financeira = nullptr;
    ui::DataLineEdit* edtlotes_aplicacao = nullptr;
    ui::DataLineEdit* edtcondicao_pagamento = nullptr;
    QList<ui::DataLineEdit*> edtdias; // DIAS_01 .. DIAS_10

    QTabWidget* pc = nullptr;
    GradeDetalhe* dbitens = nullptr;
    GradeDetalhe* dbarquivos = nullptr;
    ui::DataLineEdit* edtvalor_despesa = nullptr;
    ui::DataLineEdit* edtvalor_frete = nullptr;
    ui::DataLineEdit* edttotal = nullptr;
    ui::DataLineEdit* edttotal_materia_prima = nullptr;

    QPushButton* btnfaturar = nullptr;
    QPushButton* btnliberar = nullptr;
    QPushButton* btnestorno = nullptr;
    QPushButton* btncancelar = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The release password (SolicitarSenhaLiberacao); tests answer it.
    std::function<bool()> senhaLiberacao;
    // The reason of a cancellation (the value prompt, at most 100 characters).
    std::function<QString()> motivoCancelamento;
    // The file chosen for an attachment (an open-file dialog); empty: none.
    std::function<QString()> escolherArquivo;
    // Opens a stored attachment (the desktop's program for it).
    std::function<void(const QString& caminho)> abrirArquivo;

    // ---- Actions ----
    void faturar();
    void liberar(ui::Trigger origem = ui::Trigger::Program);
    void estornar();
    void cancelarPedido();
    void duplicar();
    void imprimir(ui::Trigger origem = ui::Trigger::Program);
    void anexarArquivo();
    void abrirAnexo();
    // Saves the header before its lines or files are typed; false when refused.
    bool gravarAntesDasGrades();
    void AtualizarBotoesLiberacao();
    // A stored order is shown (being edited or not), not a new one.
    bool pedidoGravado() const
    {
        return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert;
    }

protected:
    bool verificarCampos() override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void registroCarregado() override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    void prepararTela() override;
    void iniciarRegistro() override;

private:
    void montarCabecalho();
    void montarItens(QWidget* pagina);
    void montarArquivos(QWidget* pagina);
    void montarBotoes();
    void aplicarFornecedor(const QVariant& codigo);
    void aplicarNatureza();
    // The stored header shown again (after a line store its lines stay as the grid holds them).
    void relerCabecalho(bool aposLinha = false);
    QString texto(const char* coluna) const;
    int inteiro(const char* coluna) const;
    double valor(const char* coluna) const;
    // The line being typed as the rules see it, and back.
    pedidocompra::Item itemAtual() const;
    void definirItem(const pedidocompra::Item& item, const QString& exceto = QString());
    // The question a change ("Alterar") or delete ("Excluir") of a line of a
    // released order asks; empty when the order is not released.
    QString perguntaLinhaLiberado(const QString& acao) const;
    bool podeGravarLinha();

    pedidocompra::Parametros parametros_;
    bool gravandoPeloBotao_ = false;
    bool relendo_ = false;
    bool aposLinha_ = false;
    int linhasDoPedido_ = -1; // the order whose lines the grids hold
};

