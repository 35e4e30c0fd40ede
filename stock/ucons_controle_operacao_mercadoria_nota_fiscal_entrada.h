#pragma once
// The purchase invoice behind a line of the goods-operation consultation,
// found by its supplier's invoice number, series and CNPJ/CPF under a nature
// that registers or writes off goods.
#include "stock/visao_nota_operacao.h"

class Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada : public TfrmVisaoNotaOperacao {
    Q_OBJECT
public:
    explicit Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada(QWidget* parent = nullptr);
};
