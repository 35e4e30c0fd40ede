#pragma once
// The print hub of the system's fixed documents. Screens print a document by
// setting its key (DefinirChaveDocumento), creating the hub and clicking that
// document's button without showing it. Each click answers whether the
// document was output.
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QPushButton;

// A title of the customer the calling screen marked for the receipt.
struct TituloRecibo {
    QString documento;
    int numero = 0;
    int serie = 0;
    int seq = 0;
};

// The key globals the hubs' buttons read, set together so that no value of
// an earlier document is left behind.
struct ChaveDocumento {
    int numero = 0;
    QString tipo;  // TipoDocumento ("NF", "RT", ...)
    QString serie; // SerieDocumento, as text
    int cliente = 0;
};
void DefinirChaveDocumento(const ChaveDocumento& chave);

class Tfrmimprimir_dos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimprimir_dos(QWidget* parent = nullptr);
    ~Tfrmimprimir_dos() override;

    QPushButton* btntitulo_aberto;
    QPushButton* btnboleto;
    QPushButton* btnordem_montagem;
    QPushButton* btncontrole_interno;
    QPushButton* btnpedido_compra;
    QPushButton* btnordem_servico;
    QPushButton* btnordem_producao;
    QPushButton* btnpromissoria;
    QPushButton* btnduplicata;
    QPushButton* btnrecibo_titulo_aberto;
    QPushButton* btndespesa;
    QPushButton* btnreceita;
    QPushButton* btncotacao;
    QPushButton* btnorcamento;
    QPushButton* btnrequisicao_material;
    QPushButton* btnsolicitacao_ordem_compra;
    QPushButton* btnsolicitacao_devolucao;
    QPushButton* btnorcamento_compra_montagem;
    QPushButton* btnficha_cliente;
    QPushButton* btnficha_cliente_preenchida;
    QPushButton* btnficha_representante;
    QPushButton* btnficha_fornecedor;
    QPushButton* btnficha_transportadora;
    QPushButton* btnficha_funcionario;
    QPushButton* btnsolicitacao_emprego;
    QPushButton* btnebct;

    // "Títulos Abertos": the open titles of ClienteAtual (text, graphic or
    // e-mail, with a copy to the representative when the company asks).
    bool btntitulo_abertoClick();
    // "Boleto": the graphic boleto screen ("WINDOWS", or no choice), else the
    // text boletos of the document's titles, all in one output on printer 2.
    bool btnboletoClick();
    bool btnordem_montagemClick();
    // "Controle Interno", "Pedido Compra", "Produção", "Orçamento": the
    // layouts of those documents to DestinoImpressao.
    bool btncontrole_internoClick();
    bool btnpedido_compraClick();
    bool btnordem_servicoClick();
    bool btnordem_producaoClick();
    // "Promissória" (and the payment order forwarded here): no document.
    bool btnpromissoriaClick();
    // "Duplicata": the bills of the document's instalments.
    bool btnduplicataClick();
    // "Recíbo Títulos Abertos": the receipt of the titles the calling screen
    // marked (titulosRecibo), never another station's marks.
    bool btnrecibo_titulo_abertoClick();
    QList<TituloRecibo> titulosRecibo;
    bool btndespesaClick();
    bool btnreceitaClick();
    bool btncotacaoClick();
    bool btnorcamentoClick();
    bool btnrequisicao_materialClick();
    bool btnsolicitacao_ordem_compraClick();
    bool btnsolicitacao_devolucaoClick();
    bool btnorcamento_compra_montagemClick();
    // Party sheets: the customer NumeroDocumento, the filled sheet of
    // ClienteAtual, the supplier and the carrier NumeroDocumento.
    bool btnficha_clienteClick();
    bool btnficha_cliente_preenchidaClick();
    bool btnficha_representanteClick();
    bool btnficha_fornecedorClick();
    bool btnficha_transportadoraClick();
    bool btnficha_funcionarioClick();
    bool btnsolicitacao_empregoClick();
    // "EBCT": the post-office form of the shipment NumeroDocumento, twice.
    bool btnebctClick();

    // The window dialogs stand over (the hub itself is never shown).
    QWidget* dono();
};

// The hub while one exists.
inline Tfrmimprimir_dos* frmimprimir_dos = nullptr;

// Told of every document a hub button is about to print, by the button's
// name; answering true takes the click over (tests follow the calls).
inline std::function<bool(const QString& botao)> AoImprimirDocumentoCliente;
