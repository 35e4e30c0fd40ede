#pragma once
// Trade bills of the internal control documents' titles held in portfolio:
// the user marks titles, may type each one's invoice number, and prints; the
// printed titles move to the company's printed-bill title status.
#include "receivables/emissao_duplicata.h"
#include "platform/ui/screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_emissao_duplicata : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_emissao_duplicata(QWidget* parent = nullptr);

    QTableWidget* dbreceber = nullptr;
    QLineEdit* edttotal = nullptr;
    QCheckBox* cbnumero = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // Loads the list again ("&Limpar", F5, after printing).
    void btnlimparClick();
    // Prints the marked titles' bills and moves their titles.
    void btnimprimirClick();
    // Marks or unmarks the grid's current row.
    void dbreceberDblClick();
    // "Consultar pelo Número ( F4 )" ticked: asks for a number and goes to it.
    void cbnumeroClick();

    const QList<DuplicataCarteira>& lista() const { return lista_; }

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarLinha(int linha);
    void focarNota(int linha);

    QList<DuplicataCarteira> lista_;
    bool carregando_ = false;
};
