#pragma once
// The weighed-goods entry register by fortnight, one line per register
// item (ticket, date, plate, net weight, product, unit value and value),
// optionally grouped by supplier; with the company setting, grouped by
// supplier and register, each register closed by its observation.
#include "fiscal_books/relatorio_registro_entrada.h"

class Tfrmrel_registro_entrada_resumido : public TRelatorioRegistroEntrada {
    Q_OBJECT
public:
    explicit Tfrmrel_registro_entrada_resumido(QWidget* pai = nullptr);

    QCheckBox* cbagrupar_fornecedor = nullptr;

    // Not grouped "rl"; grouped "rl_fornecedor", or with the company setting
    // "rl_fornecedor_observacao".
    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool porFornecedor, bool porRegistro);
};
