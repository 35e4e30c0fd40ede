#pragma once
// The sales invoice behind a line of the goods-operation consultation, by
// series and number.
#include "stock/visao_nota_operacao.h"

class Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida : public TfrmVisaoNotaOperacao {
    Q_OBJECT
public:
    explicit Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida(QWidget* parent = nullptr);
};
