#pragma once
// The quotation lookup: the company's quotations with their suppliers, by
// number, supplier name or issue date. For the price screen each quotation
// is listed once, with its first supplier. The chosen number comes back in
// CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_cotacao : public TfrmConsultaBase {
    Q_OBJECT
public:
    enum class Modo { Fornecedores, Precos };
    static DeclaracaoConsulta declaracao(Modo modo);

    explicit Tfrmcons_cotacao(QWidget* parent = nullptr) : Tfrmcons_cotacao(Modo::Fornecedores, parent) {}
    Tfrmcons_cotacao(Modo modo, QWidget* parent);

protected:
    bool aceitaDigitado(const QString& texto) override;
};
