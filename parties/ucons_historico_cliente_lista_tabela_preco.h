#pragma once
// The price list of the customer on display in the history: its general
// conditions and items, read-only.
#include "parties/visao_historico.h"

// The company's highest-numbered price list, active or not; 0 when there is none.
int ListaPrecoHistorico(db::Transaction& tr, int empresa);

class Tfrmcons_historico_cliente_lista_tabela_preco : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_lista_tabela_preco(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_lista_tabela_preco() override;

    std::unique_ptr<db::Query> query1, qrit_lista_tabela_preco;
    QTableView* dbitens = nullptr;

protected:
    void screenShown() override;
};
