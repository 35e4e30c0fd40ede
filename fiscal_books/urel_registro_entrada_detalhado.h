#pragma once
// The weighed-goods entry register by fortnight: one line per product with
// its net weight, its average unit value (value over weight), its value and
// its share of the fortnight's value.
#include "fiscal_books/relatorio_registro_entrada.h"

class Tfrmrel_registro_entrada_detalhado : public TRelatorioRegistroEntrada {
    Q_OBJECT
public:
    explicit Tfrmrel_registro_entrada_detalhado(QWidget* pai = nullptr);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
