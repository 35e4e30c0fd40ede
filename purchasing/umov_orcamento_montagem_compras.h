#pragma once
// The purchase list of quote assemblies: a numbered list whose rows are the
// cut and parts materials of the approved quotes a filter takes, shown row
// by row and grouped by material, saved with its header at "Gravar" and
// printed through the document print hub.
#include "purchasing/orcamento_compra_montagem.h"
#include "platform/ui/screen.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

class Tfrmmov_orcamento_montagem_compras : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_orcamento_montagem_compras(QWidget* parent = nullptr);
    ~Tfrmmov_orcamento_montagem_compras() override;

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnConsulta = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QComboBox* cbstatus = nullptr;
    QPlainTextEdit* meobservacao_produto = nullptr;
    QLineEdit* edtorcamento_inicial = nullptr;
    QLineEdit* edtorcamento_final = nullptr;
    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QTabWidget* pcitens = nullptr;
    QTableView* dbitens = nullptr;
    QTableView* dbitens_agrupados = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The rows in memory until "Gravar".
    const QList<montagemcompra::Item>& itens() const { return itens_; }
    bool novo() const { return novo_; }

    void limpar();
    void mostrar(int numero);
    void filtrar();
    // False when the filter was refused or the save failed.
    bool gravar(bool imprimirDepois);
    void excluir();
    void imprimir(bool gravarAntes);
    void passo(const QString& comparacao, bool decrescente);
    void pesquisar();
    void saiuNumero();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    montagemcompra::Filtro filtro() const;
    montagemcompra::Lista lista() const;
    void mostrarItens();
    int numero() const;
    std::unique_ptr<db::Transaction> tr_;
    QStandardItemModel* modeloItens_ = nullptr;
    QStandardItemModel* modeloAgrupados_ = nullptr;
    QList<montagemcompra::Item> itens_;
    std::optional<montagemcompra::Lista> lida_; // the stored list as shown
    bool novo_ = true;
    bool numeroEscolhido_ = false;
    bool digitou_ = false;
    QString numeroAoEntrar_;
    QDate data_;
};
