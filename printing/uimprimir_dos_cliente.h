#pragma once
// The print hub of the documents laid out for the installation's own
// company. Screens print a document by creating the hub and clicking that
// document's button without showing it; the hub reads the document's key
// from the hand-over globals.
#include <QDialog>
#include <QStringList>
#include <functional>

class FichaCadastro;
class QPushButton;

class Tfrmimprimir_dos_cliente : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimprimir_dos_cliente(QWidget* parent = nullptr);
    ~Tfrmimprimir_dos_cliente() override;

    QPushButton* btnficha_cliente;
    QPushButton* btnficha_preencher;
    QPushButton* btnficha_fornecedor;
    QPushButton* btnficha_transportadora;
    QPushButton* btnpedido_venda;
    QPushButton* btnordem_montagem;
    QPushButton* btnordem_producao;
    QPushButton* btnchecklist_engenharia;
    QPushButton* btncotacao_transporte;
    QPushButton* btnduplicata;
    QPushButton* btnboleto;
    QPushButton* btnorcamento;
    QPushButton* btnpedido_compra;
    QPushButton* btncontrole_interno;

    // "Ficha do Cliente": the sheet of the customer NumeroDocumento of the
    // current company, to the destination chosen, when that customer exists.
    void btnficha_clienteClick();
    // "Ficha Preenchida": the sheet of the customer ClienteAtual with its
    // open titles, when that customer exists.
    void btnficha_preencherClick();
    // "Ficha do Fornecedor": the sheet of the supplier NumeroDocumento of
    // the current company, to the destination the user chooses.
    void btnficha_fornecedorClick();
    // "Ficha da Transportadora": the sheet of the carrier NumeroDocumento,
    // to the destination chosen, when that carrier exists.
    void btnficha_transportadoraClick();
    // "Pedido Venda": the sales order NumeroDocumento of the current company
    // to DestinoImpressao as the destination dialog left it (4: a PDF under
    // "Temp", sent by e-mail).
    void btnpedido_vendaClick();
    // "Orçamento": the sales quote NumeroDocumento of the current company to
    // DestinoImpressao (4: a PDF under "Temp" sent by e-mail to the quote's
    // address); a quote that is not stored only gets the no-data message.
    void btnorcamentoClick();
    // "Pedido Compras": the purchase order NumeroDocumento of the current
    // company to DestinoImpressao (text mode through its template; 4: a PDF
    // mailed to the supplier, for a "Liberado" order only).
    void btnpedido_compraClick();
    // "Controle Interno": the internal control NumeroDocumento of the current
    // company to DestinoImpressao (4: a PDF under "Temp" sent by e-mail).
    void btncontrole_internoClick();
    // "Ordem Montagem" and "Produção": the fixed document hub's prints of
    // NumeroDocumento.
    void btnordem_montagemClick();
    void btnordem_producaoClick();
    // "Checklist Engenharia" and "Cotação de Transporte" print nothing.
    void btnchecklist_engenhariaClick();
    void btncotacao_transporteClick();

    // "Duplicata": one trade bill per receivable title of the document in
    // TipoDocumento, ClienteAtual, NumeroDocumento and SerieDocumento, to the
    // destination asked: in text mode through the template, every bill into
    // one output on the first printer port (PortaImpressora1), otherwise
    // drawn as a report. Answers whether the bills were printed (false: the
    // destination was cancelled, or the reason was told).
    bool btnduplicataClick();
    // "Boleto": the fixed hub's boletos of that document.
    void btnboletoClick();

    // A run of trade bills into one output: the template
    // PastaServidor + "/docs_cliente/duplicata.kvp" read and the first
    // printer port opened (emptied). False after a missing template or a
    // port that cannot be opened was told; nothing is then open.
    bool AbrirDuplicatas();
    // Ends the run: closes the output; a port ending in ".TXT" is then shown
    // in the desktop's editor. False after an output error was told.
    bool FecharDuplicatas();
    bool duplicatasAbertas() const { return abertas_; }

    // One trade bill: the texts fill the template's values 1 to 14 in order
    // and the value the 15th (",0.00"). Inside a run it is written into the
    // run's output; alone it is a whole document of its own on the port.
    // Answers whether the bill was written (false: the reason was told).
    bool ImprimirDuplicata(const QString& emissao, const QString& vencimento, const QString& numero,
                           const QString& parcela, const QString& notaFiscal, const QString& cliente,
                           const QString& nome, const QString& endereco, const QString& bairro, const QString& cep,
                           const QString& cidade, const QString& estado, const QString& cnpjCpf,
                           const QString& ieRg, double valor);

private:
    QStringList modeloDuplicata_;
    bool abertas_ = false;
    // Asks the destination and sends the sheet there (a sheet whose party is
    // missing only when somenteEncontrada is false).
    void imprimirFicha(FichaCadastro& ficha, bool somenteEncontrada);
    // A document to DestinoImpressao: 1 to 3 as SaidaRelatorio outputs them,
    // 4 a PDF under "Temp" (prefix + number) mailed with the subject given.
    void imprimirDocumento(FichaCadastro& ficha, const QString& prefixoArquivo, const QString& assunto,
                           const QStringList& destinatarios);
};

// Told of every document operation run, by its button's name; answering
// true takes the operation over (tests follow the calls this way).
inline std::function<bool(const QString& botao)> AoImprimirDocumentoCliente;

// The hub while one exists.
inline Tfrmimprimir_dos_cliente* frmimprimir_dos_cliente = nullptr;

// Registers the printing screens with the form opener.
void RegistrarTelasPrinting();
