#pragma once
// The customer record laid out like the customer screen, without editing,
// with the names of the codes it holds.
#include "parties/visao_historico.h"

class Tfrmcons_historico_cliente_cadastro : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_cadastro(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_cadastro() override;

    std::unique_ptr<db::Query> query1;

protected:
    void screenShown() override;
};
