#pragma once
// A report run the way the report benchmarks time it.
#include "frames/relatorio_base.h"
#include "services/globais.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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

// A run of the screen of company `qual` (small 0, large 1), kept open
// between runs: its company made current, then `rodar(tela)`, which answers
// what it gave (pages, lines).
template <class Tela, class Rodar>
std::function<int(int qual)> RodadaEmpresa(const int empresas[2], const std::unique_ptr<Tela> (&telas)[2], Rodar rodar)
{
    return [empresas, &telas, rodar](int qual) {
        EmpresaAtual = empresas[qual];
        return static_cast<int>(rodar(*telas[qual]));
    };
}

// A report timed in both companies: `rodar(qual)` runs it once and answers
// its pages; `grande` is the large company's screen, whose plan is read.
struct RelatorioEmpresas {
    const char* nome;
    std::function<int(int qual)> rodar;
    TRelatorioBase* grande;
};

// The plan of each report's statement in the large company (`empresaGrande`
// made current), printed; false when one reads one of `tabelas` naturally
// (`aviso` said under it).
bool PlanosRelatorios(const std::vector<RelatorioEmpresas>& relatorios, int empresaGrande, const QStringList& tabelas,
                      const char* aviso = "READS A TABLE NATURALLY");

// Each report once in both companies per measure, over three rounds, against
// `limite` (CompararAcoes); false when a ratio is above it.
bool CompararTemposRelatorios(const std::vector<RelatorioEmpresas>& relatorios, const char* pequena, const char* grande,
                              double limite);

// The report benchmarks' whole check: the statements each report sends at
// both sizes (CompararComandos, in pages), then PlanosRelatorios, then
// CompararTemposRelatorios; false when any of them fails.
bool CompararRelatorios(const std::vector<RelatorioEmpresas>& relatorios, int empresaGrande, const QStringList& tabelas,
                        const char* aviso, const char* pequena, const char* grande, double limite);

} // namespace benchsupport
