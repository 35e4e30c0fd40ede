#pragma once
// A year's budget of the monthly fixed expenses: the lines of the kind
// listed, planned against spent month by month, the revenue forecast
// against the real revenue, saved, copied into the next year, deleted and
// printed.
#include "costing/orcamento_gastos.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <QHash>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

class Tfrmmov_orcamento_gasto_fixo_mensal : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_orcamento_gasto_fixo_mensal(QWidget* parent = nullptr);

    std::unique_ptr<db::MemoryTable> tbtemp;
    QLineEdit* edtnumero = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QRadioButton* rbfixos = nullptr;
    QRadioButton* rbvariaveis = nullptr;
    QRadioButton* rbtodos = nullptr;
    QTableView* dborcamento = nullptr;
    QTabWidget* pc = nullptr;
    QList<QLineEdit*> edttotal_previsto;   // twelve months and the year
    QList<QLineEdit*> edttotal_realizado;
    QList<QLineEdit*> edtfaturamento_previsto;
    QList<QLineEdit*> edtfaturamento_realizado;
    QPushButton* btnrecalcular_gastos = nullptr;
    QPushButton* btnnovo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnlimparClick();
    void edtnumeroExit();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnProcurarClick();
    void btnGravarClick();
    void btnnovoClick();
    void btnExcluirClick();
    void btnimprimirClick();
    void btnrecalcular_gastosClick();
    void pesquisarGasto();

    orcamento::TipoGasto tipoListado() const;
    const orcamento::TotaisOrcamento& totais() const { return totais_; }
    // The forecast boxes as numbers.
    orcamento::Meses faturamentoPrevisto() const;
    // The grid's lines as the save takes them.
    QList<orcamento::LinhaOrcamento> linhasGrade();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool faturamento() const;
    int ano(bool* ok = nullptr) const;
    void carregar(int ano);
    // Enter in the grid: the next column, or "Gravar" when the lines are done.
    void enterNaGrade();
    void mostrarTotais();
    void somarFaturamentoPrevisto();
    void antesPostar(db::RecordSet& d);
    void aplicarGasto(const orcamento::GastoFixoMensal& g);
    orcamento::LinhaOrcamento linhaAtual(const QString& sufixoLast) const;
    void irParaAno(const QString& comparacao, bool decrescente);

    orcamento::TotaisOrcamento totais_;
    QHash<int, orcamento::Meses> realizado_;
    std::optional<orcamento::Orcamento> lido_; // the year as loaded
    int anoLido_ = 0;
    bool carregando_ = false;
};
