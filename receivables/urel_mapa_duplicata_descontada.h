#pragma once
// The maps of what discounting sales-order bills costs: "&Gerar" builds the
// rows with the interest the institution keeps, the grid and its totals
// show them, "&Imprimir" prints what was built (landscape), and a row opens
// its customer's order history.
#include "frames/relatorio_base.h"
#include "receivables/mapa_duplicata_descontada.h"

class QTableWidget;

// What both maps share: the "&Gerar" button, the grid, the totals beside it
// and the keys.
class TMapaDuplicataDescontadaBase : public TRelatorioBase {
    Q_OBJECT
public:
    TMapaDuplicataDescontadaBase(const QString& nomeFormulario, const QString& titulo, QWidget* pai = nullptr);

    QPushButton* btngerar = nullptr;
    QTableWidget* dbgrid = nullptr;

    // "&Gerar", F10.
    void Gerar();
    // Double click or Enter on a row.
    void abrirHistoricoPedido();

protected:
    // Checks the filters (message, focus and silent abort) and builds the rows.
    virtual void gerarMapa() = 0;
    virtual int quantidadeLinhas() const = 0;
    // The order and customer of a row.
    virtual QPair<int, int> pedidoClienteLinha(int linha) const = 0;
    // The grid and the totals from what was built.
    virtual void mostrarMapa() = 0;
    virtual void limparMapa() = 0;
    // The rows into tbtemp for the layout.
    virtual void carregarTabela() = 0;

    // A read-only total of the screen, laid out on the totals row.
    QLineEdit* adicionarTotalTela(const QString& nome, const QString& rotulo);
    // Grid rows from texts; numbers (columns in `direita`) aligned right.
    void preencherGrade(const QList<QStringList>& linhas, const QList<int>& direita);
    // Lays the grid, the totals and the buttons out; call at the end of the constructor.
    void concluirMapa(const QStringList& colunas, int colunaNome);

    QString montarTitulo() override { return tituloGerado_; }
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

    QString tituloGerado_;

private:
    QList<QPair<QString, QLineEdit*>> totais_;
};

class Tfrmrel_mapa_duplicata_descontada : public TMapaDuplicataDescontadaBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_duplicata_descontada(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    QLineEdit* edttotal_duplicata = nullptr;
    QLineEdit* edttotal_juros = nullptr;
    QLineEdit* edttotal_saldo = nullptr;
    QLineEdit* edtpercentual = nullptr;
    const MapaDuplicataDescontada& mapa() const { return mapa_; }

protected:
    void gerarMapa() override;
    int quantidadeLinhas() const override { return static_cast<int>(mapa_.linhas.size()); }
    QPair<int, int> pedidoClienteLinha(int linha) const override;
    void mostrarMapa() override;
    void limparMapa() override;
    void carregarTabela() override;

private:
    MapaDuplicataDescontada mapa_;
};

// The landscape map of the titles (the screen's layout, also for tests of
// its page model).
void MontarMapaDuplicataDescontada(report::Layout& l, const MapaDuplicataDescontada& mapa);
