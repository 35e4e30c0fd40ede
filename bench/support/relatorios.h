#pragma once
// A report run the way the report benchmarks time it.
#include "frames/relatorio_base.h"

#include <QString>

#include <functional>

namespace benchsupport {

// One run of a report as the user waits for it: the rows read (a refusal
// stops the benchmark) and the pages of the layout `layout` built from them.
// Returns the pages.
int PaginasRelatorio(TRelatorioBase& tela, const QString& layout);
// The same with the layout the screen picks (`Tela`: the screen's own class,
// which opens its choice).
int PaginasGeradas(TRelatorioBase& tela, const std::function<LayoutRelatorio*()>& escolha);
template <class Tela>
int PaginasRelatorio(Tela& tela)
{
    return PaginasGeradas(tela, [&tela] { return tela.escolherLayout(); });
}

} // namespace benchsupport
