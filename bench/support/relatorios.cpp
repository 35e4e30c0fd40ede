#include "bench/support/relatorios.h"

#include <cstdlib>

namespace benchsupport {

int PaginasGeradas(TRelatorioBase& tela, const std::function<LayoutRelatorio*()>& escolha)
{
    if (!tela.PrepararRelatorio())
        std::abort();
    return static_cast<int>(escolha()->relatorio.generate()->pages.size());
}

int PaginasRelatorio(TRelatorioBase& tela, const QString& layout)
{
    return PaginasGeradas(tela, [&] { return tela.layoutRelatorio(layout); });
}

} // namespace benchsupport
