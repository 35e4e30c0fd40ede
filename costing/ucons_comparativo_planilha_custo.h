#pragma once
// The active product cost sheets against what their materials cost today at
// standard cost, with the variation, listed and printed.
#include "costing/planilha_custo.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <memory>

class QPushButton;
class QTableView;

class Tfrmcons_comparativo_planilha_custo : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_comparativo_planilha_custo(QWidget* parent = nullptr);
    ~Tfrmcons_comparativo_planilha_custo() override;

    std::unique_ptr<db::MemoryTable> tbtemp;
    QTableView* DBGrid1 = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnfiltrarClick();
    void btnimprimirClick();
    void btnlimparClick();
    const std::vector<LinhaComparativo>& linhas() const { return linhas_; }

protected:
    void screenShown() override;

private:
    std::vector<LinhaComparativo> linhas_;
};
