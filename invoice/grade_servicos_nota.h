#pragma once
// The "Serviços" page of the invoice screen: the grid of the invoice's
// service rows and the header's service totals below it.
#include <functional>

class GradeDetalhe;
class NotaFiscalVenda;
class QWidget;

namespace ui {
class DataSource;
}

namespace servicos_nota {

// The page over the invoice; `grade` receives its grid. guardarCabecalho
// hands the header fields' texts to the dataset before the header is stored
// (entering the grid stores the header first).
QWidget* PaginaServicosNota(NotaFiscalVenda& nota, ui::DataSource* cabecalho, QWidget* pai, GradeDetalhe*& grade,
                            std::function<void()> guardarCabecalho);
// Reads the services of the invoice the header shows.
void ReabrirGradeServicos(GradeDetalhe& grade, NotaFiscalVenda& nota);

} // namespace servicos_nota
