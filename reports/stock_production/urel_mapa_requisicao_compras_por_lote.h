#pragma once
// Production lots typed into a grid, then two maps on one destination
// answer: the lots' programming (product, dates, number range, quantity) and
// the purchase requisition they need (every material of the lots' products
// and their sub-assemblies, with the stock, the suggestion in purchase units
// and its value, by material structure).
#include "frames/relatorio_base.h"

#include <QTableView>

namespace ui {
class DataTableModel;
}

// The lots of the requisition: a lot number typed (or chosen with F4) brings
// its reference and product; a number that is not a lot leaves no row; one
// empty row at the end is always there to type the next lot in.
class GradeLotesRequisicao : public QTableView {
    Q_OBJECT
public:
    GradeLotesRequisicao(QWidget* tela, ui::KeyFilter* teclas, db::Transaction& transacao, db::MemoryTable& tabela);

    // Where Enter on an empty lot goes.
    QWidget* aposUltimo = nullptr;

    // The lots typed, in grid order, each once.
    QList<int> lotes() const;
    // Empties the grid (one empty row to type in).
    void limpar();
    // Puts a lot in a row (the empty one at the end: a new row); false, and
    // no row, when it is not a lot of the company.
    bool definirLote(int linha, int numero);
    // Removes a lot's row after "Confirma a exclusão do Item do Lote ?".
    void excluirLinha(int linha);
    void pesquisar();
    ui::DataTableModel* modelo() const { return modelo_; }

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;

private:
    void garantirLinhaVazia();
    void irParaLote(int linha);
    QWidget* editorAberto() const;
    db::Transaction& tr_;
    db::MemoryTable& tb_;
    ui::DataTableModel* modelo_ = nullptr;
    bool ajustando_ = false;
};

class Tfrmrel_mapa_requisicao_compras_por_lote : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_requisicao_compras_por_lote(QWidget* pai = nullptr);

    GradeLotesRequisicao* dbgrid = nullptr;
    // One record per material, in printing order.
    db::MemoryTable* tbrequisicao = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    QList<LayoutRelatorio*> escolherLayouts() override;
    void aposPadroes() override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montarProgramacao(LayoutRelatorio& lr);
    void montarRequisicao(LayoutRelatorio& lr);
    void aposImprimir();
    // The lots of the last print and their bound names (":L1, :L2").
    QList<int> lotes_;
    QString listaLotes(SqlRelatorio& sql) const;
    bool saidaPedida_ = false;
    bool avisando_ = false;
    bool fecharDepois_ = false;
    // Each map's source, which gives the map its title.
    std::vector<std::unique_ptr<report::DataSource>> fontesTitulo_;
};
