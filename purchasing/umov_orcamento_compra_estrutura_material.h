#pragma once
// The yearly purchase budget by structure group: per group and month the
// planned amount typed beside the amount actually bought that month (read
// from the year's purchase invoices), the 26 column sums, and the plan
// against the actual amounts printed on two landscape pages.
#include "purchasing/orcamento_compra_estrutura.h"
#include "platform/ui/screen.h"

#include <QAbstractTableModel>

class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The grid's rows: structure, description, then per month planned and
// actual, then the two totals. Only the structure and the planned months
// are typed; the actual columns come from the year's purchases.
class ModeloOrcamentoEstrutura : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColunaEstrutura = 0, ColunaDescricao = 1, ColunaTotalPrevisto = 26, ColunaTotalRealizado = 27;
    static int colunaPrevisto(int mes) { return 2 + 2 * mes; }
    static int colunaRealizado(int mes) { return 3 + 2 * mes; }

    using QAbstractTableModel::QAbstractTableModel;
    void definir(QList<orcamentocompra::Linha> linhas, QHash<QString, orcamentocompra::Meses> realizado);
    const QList<orcamentocompra::Linha>& linhas() const { return linhas_; }
    // The group typed into a row; false (told) when refused.
    std::function<std::optional<orcamentocompra::Estrutura>(const QString&)> lerGrupo;
    void acrescentar();
    void remover(int linha);
    // Rows without a structure are dropped (a row left blank).
    void descartarVazias();

    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(linhas_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 28; }
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;

signals:
    void totaisAlterados();

private:
    QList<orcamentocompra::Linha> linhas_;
    QHash<QString, orcamentocompra::Meses> realizado_;
};

class Tfrmmov_orcamento_compra_estrutura_material : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_orcamento_compra_estrutura_material(QWidget* parent = nullptr);
    ~Tfrmmov_orcamento_compra_estrutura_material() override;

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QTableView* dborcamento = nullptr;
    ModeloOrcamentoEstrutura* modelo = nullptr;
    QLineEdit* edttotal_previsto_mes[12] = {};
    QLineEdit* edttotal_realizado_mes[12] = {};
    QLineEdit* edttotal_previsto = nullptr;
    QLineEdit* edttotal_realizado = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    int numero() const;
    void limpar();
    void carregar(int numero);
    void gravar();
    void excluir();
    void novo();
    void imprimir();
    void anterior();
    void proximo();
    void procurar();
    void pesquisarEstrutura();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarTotais();
    void passo(const QString& condicao, bool decrescente);
    std::unique_ptr<db::Transaction> tr_;
};
