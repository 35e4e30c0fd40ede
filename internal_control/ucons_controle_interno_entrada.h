#pragma once
// The lookup of entry internal control documents: laid out and searched as
// the purchase entries' lookup (supplier name, CNPJ/CPF, document number,
// issue date, entry date or total), over the entry documents' own table.
// The chosen document's NUMERO comes back in CodigoSelecionado.
#include "purchase_invoice/ucons_nota_fiscal_compra.h"

class Tfrmcons_controle_interno_entrada : public Tfrmcons_nota_fiscal_compra {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_controle_interno_entrada(QWidget* parent = nullptr);
};

SentencaJanela SentencaConsultaControleEntrada(const PedidoJanela& pedido);
