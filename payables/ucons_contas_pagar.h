#pragma once
// The payable lookup of the issued cheques: the company's open titles by
// supplier, where the user types what the cheque pays of each ("R$ Cheque")
// and its variation. The marks live on this screen only: "Voltar" hands the
// marked titles back to the caller, "Sair" drops them.
#include "payables/titulos_pagar_cheque.h"
#include "platform/ui/screen.h"

#include <QList>

class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

class Tfrmcons_contas_pagar : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_contas_pagar(QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;
    QStandardItemModel* modelo = nullptr;
    QPushButton* btnnumero = nullptr;
    QPushButton* btnnome = nullptr;
    QPushButton* btnvoltar = nullptr;
    QPushButton* btnsair = nullptr;

    // Columns of the grid.
    enum Coluna { Doc, Numero, Parcela, Fornecedor, Emissao, Vencimento, Valor, Saldo, ValorCheque, Variacao };

    // The open titles read (none: the screen closes as soon as it is shown).
    int titulos() const;
    // Types an amount in a column as the user does ("." taken as ",").
    void digitar(int linha, Coluna coluna, const QString& texto);
    // F2: a title by "number/instalment"; F3: a supplier by the start of its name.
    void pesquisarNumero(const QString& texto);
    void pesquisarNome(const QString& texto);
    void btnvoltarClick();
    const QList<TituloPagarCheque>& escolhidos() const { return escolhidos_; }

protected:
    void screenShown() override;

private:
    void ler();
    void alterado(QStandardItem* item);
    QList<ChaveTituloPagar> chaves_;
    QList<TituloPagarCheque> escolhidos_;
    bool ajustando_ = false;
};

// Opens the lookup; the titles marked with what the cheque pays of each
// (empty after "Sair", or when the company has no open title).
QList<TituloPagarCheque> ConsultarTitulosPagarCheque();
