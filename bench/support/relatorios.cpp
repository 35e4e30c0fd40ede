/*
 * Times reports by the pages they generate and judges them by statements, plans and time.
 * PaginasGeradas is the single run that both ways of choosing a layout end in; the comparisons
 * turn each report into an action and hand it to the shared company comparisons.
 */
#include "bench/support/relatorios.h"

#include "bench/support/comparacao_empresas.h"
#include "platform/db/query.h"

#include <cstdlib>

namespace benchsupport {

// `escolha` is called only after the rows are prepared, and the layout it returns must not be
// null.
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

namespace {

std::vector<AcaoEmpresas> Acoes(const std::vector<RelatorioEmpresas>& relatorios)
{
    std::vector<AcaoEmpresas> acoes;
    for (const RelatorioEmpresas& r : relatorios)
        acoes.push_back({r.nome, r.rodar});
    return acoes;
}

} // namespace

bool PlanosRelatorios(const std::vector<RelatorioEmpresas>& relatorios, int empresaGrande, const QStringList& tabelas,
                      const char* aviso)
{
    // The company stays current after the return; the runs made by RodadaEmpresa set their own.
    EmpresaAtual = empresaGrande;
    bool bom = true;
    // The call stands before `&& bom` so that a report's plan is still printed after an earlier
    // one failed.
    for (const RelatorioEmpresas& r : relatorios)
        bom = PlanoPorIndice(r.nome, r.grande->query1->plan(), tabelas, aviso) && bom;
    return bom;
}

bool CompararTemposRelatorios(const std::vector<RelatorioEmpresas>& relatorios, const char* pequena, const char* grande,
                              double limite)
{
    // One run on each side, so the ratio compares whole reports and not the cost per row.
    const int umaVez[2] = {1, 1};
    return CompararAcoes(Acoes(relatorios), umaVez, pequena, grande, 3, limite);
}

bool CompararRelatorios(const std::vector<RelatorioEmpresas>& relatorios, int empresaGrande, const QStringList& tabelas,
                        const char* aviso, const char* pequena, const char* grande, double limite)
{
    // Each check runs whatever the one before it gave, so a failure does not hide the later
    // results.
    bool bom = CompararComandos(Acoes(relatorios), "pages");
    bom = PlanosRelatorios(relatorios, empresaGrande, tabelas, aviso) && bom;
    const bool dentro = CompararTemposRelatorios(relatorios, pequena, grande, limite);
    return dentro && bom;
}

} // namespace benchsupport
