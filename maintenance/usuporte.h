#pragma once
// The support tools: one-off data repairs reached from the main menu behind
// the support password (the menu asks it before opening the screen). Its
// "Financeiro" tools move the company's records from one account or cost
// centre to another.
#include <QDialog>

class QAction;
class QMenuBar;

class Tfrmsuporte : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsuporte(QWidget* parent = nullptr);

    QMenuBar* mm = nullptr;
    QAction* AcertodoPlanodeContasDespesaContasaPagar1 = nullptr;
    QAction* AcertodoCentrodeCusto1 = nullptr;
    QAction* AcertodaEstruturadosMateriais1 = nullptr;
    QAction* Sair1 = nullptr;

protected:
    // Behind the support password and the user's right to the screen.
    void showEvent(QShowEvent* evento) override;

private:
    bool verificado_ = false;
    // Opens a tool's screen modally; the support screen's caption is the
    // active one again when it closes.
    void abrirFerramenta(const QString& classe);
};
