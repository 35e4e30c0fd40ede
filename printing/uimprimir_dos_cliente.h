#pragma once
// The print hub of the documents laid out for the installation's own
// customer. It prints its own documents (the pre-printed invoice, the sales
// order) and hands every other button to the fixed hub, so that a caller
// always gets the customer layout where one exists and the standard one
// otherwise. Screens click a button without showing the hub; the key comes
// from the hand-over globals (DefinirChaveDocumento).
#include "printing/uimprimir_dos.h"

#include <QDialog>
#include <QStringList>

#include <functional>

#include <memory>

class QPushButton;
class ExecucaoImpressaoTexto;

// "Ordem Pagamento": the payment orders of the screen printing them, set by
// the payables at start-up; unset, the button goes to the fixed hub's
// promissory note as before.
inline std::function<bool()> ImprimirOrdemPagamento;

class Tfrmimprimir_dos_cliente : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimprimir_dos_cliente(QWidget* parent = nullptr);
    ~Tfrmimprimir_dos_cliente() override;

    QPushButton* btnnota;
    QPushButton* btnpedido_venda;
    QPushButton* btncotacao;
    QPushButton* btnboleto;
    QPushButton* btnduplicata;
    QPushButton* btnpromissoria;
    QPushButton* btnordem_pagamento;
    QPushButton* btnorcamento;
    QPushButton* btncontrole_interno;
    QPushButton* btnordem_montagem;
    QPushButton* btnordem_producao;
    QPushButton* btnpedido_compra;
    QPushButton* btnordem_servico;
    QPushButton* btnficha_cliente;
    QPushButton* btnficha_preencher;
    QPushButton* btnficha_representante;
    QPushButton* btnficha_fornecedor;
    QPushButton* btnficha_transportadora;
    QPushButton* btnrequisicao_material;
    QPushButton* btnsolicitacao_ordem_compra;
    QPushButton* btnorcamento_compra_montagem;
    QPushButton* btncarne;
    QPushButton* btnetiqueta_produto;
    QPushButton* btnchecklist_engenharia;
    QPushButton* btncotacao_transporte;
    QPushButton* btnorcamento_compactado;
    QPushButton* btnpedido_fornecedor;
    QPushButton* btnrecibo_sem_titulo_cliente;
    QPushButton* btnrecibo_com_titulo;

    // "Nota Fiscal": the invoice NumeroDocumento / SerieDocumento on the
    // customer's pre-printed form through "docs_cliente/nota.kvp" on printer
    // 2. Answers whether the form was written (an invoice larger than the
    // form is refused and nothing is written).
    bool btnnotaClick();
    // "Pedido Venda": the sales order NumeroDocumento to DestinoImpressao
    // (4: a PDF under "Temp", sent by e-mail).
    bool btnpedido_vendaClick();
    bool btncotacaoClick();
    // Handed to the fixed hub's button of the same document.
    bool btnboletoClick();
    bool btnduplicataClick();
    bool btnpromissoriaClick();
    bool btnordem_pagamentoClick();
    bool btnorcamentoClick();
    bool btncontrole_internoClick();
    bool btnordem_montagemClick();
    bool btnordem_producaoClick();
    bool btnpedido_compraClick();
    bool btnordem_servicoClick();
    bool btnficha_clienteClick();
    // The fixed hub's filled-in customer sheet.
    void btnficha_preencherClick();
    bool btnficha_representanteClick();
    bool btnficha_fornecedorClick();
    bool btnficha_transportadoraClick();
    bool btnrequisicao_materialClick();
    bool btnsolicitacao_ordem_compraClick();
    bool btnorcamento_compra_montagemClick();
    // Buttons without a document in this installation.
    bool btncarneClick();
    bool btnetiqueta_produtoClick();
    bool btnchecklist_engenhariaClick();
    bool btncotacao_transporteClick();

    // A run of trade bills into one output: the template
    // PastaServidor + "/docs_cliente/duplicata.kvp" read and the first
    // printer port opened (emptied). False after a missing template or a
    // port that cannot be opened was told; nothing is then open.
    bool AbrirDuplicatas();
    // Ends the run: closes the output; a port ending in ".TXT" is then shown
    // in the desktop's editor. False after an output error was told.
    bool FecharDuplicatas();
    bool duplicatasAbertas() const { return execucao_ != nullptr; }

    // One trade bill in the template's 18 values: the issue date
    // ("dd/mm/yyyy") as day, month name and year; the invoice number as
    // given; the value; the instalment ("1" for 0); the value as plain
    // text; the due date as "dd/mm/yy"; code - name; the address with the
    // district; city, postal code, state; CNPJ/CPF; IE/RG; city - state; the
    // amount in words over two lines. Inside a run it is written into the
    // run's output; alone it is a whole document of its own on the port.
    // Answers whether the bill was written (false: the reason was told).
    bool ImprimirDuplicata(const QString& emissao, const QString& vencimento, const QString& numero,
                           const QString& parcela, const QString& notaFiscal, const QString& cliente,
                           const QString& nome, const QString& endereco, const QString& bairro, const QString& cep,
                           const QString& cidade, const QString& estado, const QString& cnpjCpf,
                           const QString& ieRg, double valor);

private:
    std::unique_ptr<ExecucaoImpressaoTexto> execucao_;
    QWidget* dono();
    bool semDocumento();
    // Creates the fixed hub, clicks the named button and frees it.
    bool repassar(bool (Tfrmimprimir_dos::*acao)());
};

// The values of one bill handed to the trade-bill hook, in template order.
QStringList ValoresDuplicataCliente(const QString& emissao, const QString& vencimento, const QString& parcela,
                                    const QString& notaFiscal, const QString& cliente, const QString& nome,
                                    const QString& endereco, const QString& bairro, const QString& cep,
                                    const QString& cidade, const QString& estado, const QString& cnpjCpf,
                                    const QString& ieRg, double valor);

// The hub while one exists.
inline Tfrmimprimir_dos_cliente* frmimprimir_dos_cliente = nullptr;

// Registers the printing screens with the form opener.
void RegistrarTelasPrinting();
