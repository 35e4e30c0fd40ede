#pragma once
// The issued cheques of one account with a payee and not yet printed: the
// user marks which to print, may correct a payee's name, and prints them one
// by one on the cheque printer. Each cheque is reserved before it is sent and
// given back when its printing fails.
#include "platform/ui/screen.h"
#include "treasury/cheques_emitidos.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

class Tfrmcons_cheque_emitido_impressao_pendente : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_cheque_emitido_impressao_pendente(QWidget* parent = nullptr);

    QTableView* dbgrid = nullptr;
    QStandardItemModel* modelo = nullptr;
    QCheckBox* cbselecionar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The cheque printer's call (tests put a printer of their own).
    using Impressora = std::function<bool(const ChequeAImprimir&, const QString& cidade)>;
    static Impressora& impressora();

    int conta() const { return conta_; }
    void definirConta(int conta, const QString& descricao);
    const QList<ChequeAImprimir>& cheques() const { return cheques_; }
    void carregar();
    // Double click: the row's mark toggled.
    void alternarMarca(int linha);
    void cbselecionarClick();
    // "Alterar o Nome do Favorecido...".
    void alterarFavorecido();
    // A click on a column title: "Nº Cheque", "Emissão", "Vencto" or "Valor".
    void ordenar(int coluna);
    void btnimprimirClick();

protected:
    void screenShown() override;

private:
    void mostrar();
    int conta_ = 0;
    QList<ChequeAImprimir> cheques_;
    int ordem_ = 2;
};
