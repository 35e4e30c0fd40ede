#pragma once
// The stock ledger of one item, newest first, and its check: the items
// whose balance disagrees with their last ledger row, corrected by one
// ledger row each (the balance itself is never changed).
#include "platform/ui/screen.h"
#include "stock/saldos_estoque.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class Tfrmmov_movimentacao_estoque : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_movimentacao_estoque(QWidget* parent = nullptr);

    QLineEdit* edtcadastro = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QLineEdit* edtunidade = nullptr;
    QTableWidget* dbmovimentacao_estoque = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void carregar(int codigo);
    // Previous (<), next (>) or nearest (<=) item code.
    void passo(const QString& comparacao, bool decrescente);
    bool pesquisar();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

class Tfrmmov_movimentacao_estoque_conferencia : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_movimentacao_estoque_conferencia(QWidget* parent = nullptr);

    QTableWidget* dbmovimentacao_estoque = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btngravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnfiltrarClick();
    void btngravarClick();
    void btnlimparClick();
    const std::vector<InconsistenciaEstoque>& lista() const { return lista_; }

protected:
    void screenShown() override { btnlimparClick(); }

private:
    void mostrar();
    std::vector<InconsistenciaEstoque> lista_;
};
