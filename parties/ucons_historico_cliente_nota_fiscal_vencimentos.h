#pragma once
// The instalments of an invoice of the customer history, its delivery and
// billing addresses, extra observations and the legislation of its items.
#include "parties/visao_historico.h"

class Tfrmcons_historico_cliente_nota_fiscal_vencimentos : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_nota_fiscal_vencimentos(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_nota_fiscal_vencimentos() override;

    std::unique_ptr<db::Query> qrreceber, qrnota, qrit_nota;
    QTableView* dbreceber = nullptr;
    QPlainTextEdit* melegislacao = nullptr;
};
