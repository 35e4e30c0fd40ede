#pragma once
// The print hub of the system's fixed documents. Screens print a document by
// creating the hub and clicking that document's button without showing it;
// the hub reads the document's key from the hand-over globals.
#include "printing/ficha_titulos_abertos.h"

#include <QDialog>

#include <functional>
#include <memory>

class FichaCadastro;

class QPushButton;

class Tfrmimprimir_dos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimprimir_dos(QWidget* parent = nullptr);

    QPushButton* btntitulo_aberto;
    QPushButton* btnrecibo_titulo_aberto;
    QPushButton* btnordem_producao;
    QPushButton* btnboleto;
    QPushButton* btnreceita;
    QPushButton* btndespesa;
    QPushButton* btnficha_funcionario;

    // The open titles of ClienteAtual, to the destination chosen.
    void btntitulo_abertoClick();
    // "Recíbo Títulos Abertos": the receipt of the open titles of
    // ClienteAtual the calling screen marked (titulosRecibo), to the
    // destination chosen.
    void btnrecibo_titulo_abertoClick();
    QList<TituloRecibo> titulosRecibo;
    // "Produção": the production order NumeroDocumento of the current
    // company to DestinoImpressao as the destination dialog left it.
    void btnordem_producaoClick();
    // "Boleto": the boletos of the document in TipoDocumento, SerieDocumento
    // and NumeroDocumento, drawn by the collection engine.
    void btnboletoClick();
    // "Receita": the revenue NumeroDocumento of the current company, to the
    // destination asked (preview or printer).
    void btnreceitaClick();
    // "Despesa": the expense sheet of NumeroDocumento of the current company,
    // to the destination asked.
    void btndespesaClick();
    // "Ficha Funcionário": the employee NumeroDocumento; its sheet is not laid
    // out yet, so the user is told.
    void btnficha_funcionarioClick();

private:
    void imprimirFicha(const QString& botao, const std::function<std::unique_ptr<FichaCadastro>()>& ficha);
    void imprimirTitulosAbertos(bool recibo);
};
