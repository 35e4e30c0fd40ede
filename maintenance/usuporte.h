#pragma once
// The support tools: one-off data repairs reached from the main menu behind
// the support password (the menu asks it before opening the screen). Each
// tool runs through ExecutarFerramentaSuporte, its progress in the
// processing panel; the menu's other items open their screens.
#include "maintenance/ferramenta_suporte.h"

#include <QDialog>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QLabel;
class QTimer;

class Tfrmsuporte : public QDialog, public ProgressoFerramenta {
    Q_OBJECT
public:
    explicit Tfrmsuporte(QWidget* parent = nullptr);

    QMenuBar* mm = nullptr;
    QGroupBox* gbprocessando = nullptr;
    QLineEdit* edtregistro = nullptr;
    QLineEdit* edtarquivo = nullptr;
    QProgressBar* gg = nullptr;
    QStatusBar* sb = nullptr;
    QLabel* sbhora = nullptr;
    QLabel* sbdata = nullptr;
    QLabel* sbtexto = nullptr;
    QTimer* Timer1 = nullptr;

    QAction* AcertodoPlanodeContasDespesaContasaPagar1 = nullptr;
    QAction* AcertodoCentrodeCusto1 = nullptr;
    QAction* AcertodaEstruturadosMateriais1 = nullptr;
    QAction* SuporteTcnicoSQL1 = nullptr;
    QAction* SuporteTcnicoFTP1 = nullptr;
    QAction* Sair1 = nullptr;

    // The menu's item with that caption ("&" kept), searching every submenu.
    QAction* item(const QString& caption) const;

    // Runs a tool with this screen's processing panel.
    int ExecutarFerramenta(const FerramentaSuporte& ferramenta);

    void Timer1Timer();
    void TelasdoSistema1Click();
    void MdulosdoSistema1Click();
    void SuporteTcnicoFTP1Click();
    void SuporteTcnicoSQL1Click();

    // The processing panel.
    void iniciar(const QString& arquivo, int total) override;
    void avancar(const QString& registro = QString()) override;
    void terminar() override;

protected:
    // Behind the support password and the user's right to the screen.
    void showEvent(QShowEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    bool verificado_ = false;
    // Opens a screen modally; the support screen's caption is the active one
    // again when it closes.
    void abrirFerramenta(const QString& classe);
    void abrirComSenha(const QString& classe);
    void montarMenu();
};
