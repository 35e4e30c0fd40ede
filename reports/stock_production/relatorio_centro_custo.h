#pragma once
// The listings of a range of cost centres, grouped by cost centre: one
// filter screen (the first and the last cost centre by default), a graphic
// layout and its text-printer twin, closed after the output. Each listing
// gives its query and its columns.
#include "frames/relatorio_base.h"

class TRelatorioCentroCusto : public TRelatorioBase {
    Q_OBJECT
public:
    TRelatorioCentroCusto(const QString& nomeFormulario, const QString& titulo, QWidget* pai = nullptr);

    FaixaCodigosRelatorio centro;

protected:
    // The range as the query binds it: "0" followed by each code.
    void parametrosFaixa(SqlRelatorio& sql) const;
    // The cost centre of each group in bold ("<code> - <description>"),
    // read from the fields named.
    report::Group& grupoCentro(report::Layout& l, bool texto, const QString& campoCodigo);
    // Both layouts built by `montar`, then the screen laid out.
    void montarLayouts(const std::function<void(LayoutRelatorio&)>& montar);
};
