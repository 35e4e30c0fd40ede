#pragma once
// The reorder list: the stock-controlled materials below their minimum
// stock (optionally counting what is on open purchase orders), with the
// suggested purchase and its value; printed, and F12 opens a material's history.
#include "platform/ui/screen.h"

#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace db {
class Transaction;
}

struct FiltroReposicao {
    bool inativos = false;
    bool pedidos = false;      // count the open purchase-order lines
    bool porDescricao = true;  // else by code
    QString texto;             // start of the list; "*text": descriptions containing it
    // The rows before texto instead of those from it onwards.
    bool decrescente = false;
};

struct LinhaReposicao {
    int cadastro = 0;
    QString descricao, unidade, status;
    double pedidos = 0, atual = 0, minimo = 0, sugestao = 0, custo = 0, total = 0;
    bool critica = false; // purple
};

// The materials to reorder, in the order of the search, each row computed.
QList<LinhaReposicao> ListarReposicao(db::Transaction& tr, const FiltroReposicao& filtro);

class Tfrmcons_materia_prima_ponto_reposicao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_materia_prima_ponto_reposicao(QWidget* parent = nullptr);

    QCheckBox* cbdescricao = nullptr;
    QCheckBox* cbinativo = nullptr;
    QCheckBox* cbpedidos = nullptr;
    QTableView* dbconsulta = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnVoltar = nullptr;
    QPushButton* btnSair = nullptr;

    const QList<LinhaReposicao>& linhas() const { return linhas_; }
    void listar();
    void imprimir();
    void escolher();
    void historico();
    // A key typed to search (a digit: by code; anything else: by description).
    void pesquisar(QChar tecla);
    // The arrows past either end of the list slide it over the table.
    void subir();
    void descer();

protected:
    void screenShown() override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // A fresh list from texto onwards.
    void recomecar(const QString& texto);
    // The key of a row in the order in force (description or code).
    QString chaveLinha(int linha) const;
    void deslizar(bool decrescente);
    QStandardItemModel* modelo_ = nullptr;
    QList<LinhaReposicao> linhas_;
    FiltroReposicao filtro_;
};
