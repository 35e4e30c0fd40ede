#pragma once
// The price list of the customer on display in the history: its general
// conditions and items, read-only.
#include "parties/visao_historico.h"

// The list the customer buys by: its own (TABELA_PRECO_VENDA) when it names
// a list of the company, else the company's highest-numbered active list; 0
// when there is none.
int ListaPrecoHistorico(db::Transaction& tr, int empresa, int cliente);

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
