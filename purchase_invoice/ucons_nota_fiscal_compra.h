#pragma once
// The purchase entry lookup: the company's entries by supplier name,
// CNPJ/CPF, invoice number, issue date, entry date or total, in a window
// that slides over the table. Answers the chosen entry's internal number in
// CodigoSelecionado (untouched when the user leaves without a choice).
#include "frames/consulta_base.h"

// The orders, in the order of their boxes (F2 to F7).
namespace ordem_consulta_compra {
enum { Nome = 0, CnpjCpf, Nota, Emissao, Recebimento, Total };
}

class Tfrmcons_nota_fiscal_compra : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_nota_fiscal_compra(QWidget* parent = nullptr);

protected:
    // A screen over the same list (its own name and declaration).
    Tfrmcons_nota_fiscal_compra(const QString& nomeFormulario, DeclaracaoConsulta declaracao, QWidget* parent);
    void screenShown() override;
    QString textoDigitado(const QString& texto) override;
    bool aceitaDigitado(const QString& texto) override;
};

// The window's statement for one request (the lookup's own, exposed for the
// tests and the benchmark).
SentencaJanela SentencaConsultaNotaCompra(const PedidoJanela& pedido);
// The same over another table with the entry's lookup columns.
SentencaJanela SentencaConsultaEntradas(const PedidoJanela& pedido, const QString& tabela);
