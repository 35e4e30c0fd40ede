#pragma once
// The cheque lines of a deposit or of a transfer of received cheques: one
// row per stored line and, while the document can change, a last row where
// a cheque is typed by its internal number or by its leaf (bank, branch,
// account and cheque number). Leaving the bank names it or empties it; a
// cheque of the company found for what was typed is handed to the screen,
// which stores the line. F4 in the first column looks a cheque up; F3 opens
// the cheque entry there and the bank register in the bank column.
#include "treasury/cheques_recebidos.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace ui {
class KeyFilter;
}

class GradeFolhasCheque : public QObject {
public:
    enum Coluna { Numero, Banco, NomeBanco, Agencia, NumeroConta, NumeroCheque, Valor, Titular, Status, Colunas };

    GradeFolhasCheque(QTableView* grade, ui::KeyFilter& teclas, QWidget* tela);

    QTableView* grade = nullptr;
    QStandardItemModel* modelo = nullptr;

    // The stored lines, and the row to type in when aberta.
    void mostrar(const QList<ItemDepositoCheques>& itens, bool aberta);
    // The SEQ of a stored row; 0 for the row being typed.
    int seq(int linha) const;

    // The cheque typed or found for the row being typed.
    std::function<void(int cheque)> incluir;
    // A whole leaf no cheque of the company matches (unset: the row keeps it, unstored).
    std::function<void(int banco, const QString& agencia, const QString& numeroConta, int numeroCheque)> folhaSemCheque;
    // F4 in the first column: the cheque lookup.
    std::function<void()> pesquisar;
    // Up in the first column of the first row.
    std::function<void()> acima;
    // Enter in "Agência" of a row without a bank.
    std::function<void()> semBanco;

private:
    void digitado(QStandardItem* item);
    void procurarFolha(int linha);
    void teclaEnter();
    void abrirCadastro();
    QPointer<QWidget> tela_;
    bool carregando_ = false;
    int leituras_ = 0; // times the lines were shown
};
