#pragma once
// The program-data panel of the main window (F9): the server and program
// folders and the dates of the program and of its companion files.
#include <QFrame>
#include <QString>

#include <functional>

class QLabel;

// Date text of the newest file of the "schemas" folder of the program folder
// + " (arquivo mais recente)"; empty when the folder is missing or holds no file.
QString ArquivoEsquemaMaisRecente(const QString& pastaPrograma);

// Puts the hover colour of the main window's labels lblfavoritos,
// lblservidor and lbllocal back to black.
void RestaurarCorRotulos(QWidget* janela);

class TPainelDadosPrograma : public QFrame {
public:
    explicit TPainelDadosPrograma(QWidget* parent);

    // Reads every label again (folders and file dates).
    void Preencher();
    // Shows the panel filled and placed, or hides it.
    void Alternar(int alturaJanela, int larguraJanela, int alturaBarraStatus, int larguraBarraEsquerda);
    // Mouse moves over the widget put the labels' colours back.
    void AcompanharMouse(QWidget* widget);

    // Folder whose files are dated; empty: the program's own folder.
    QString pastaPrograma;
    // Opens a folder with the desktop (a click on the server or local folder).
    std::function<void(const QString&)> abrirPasta;

    QLabel* lblservidor = nullptr;
    QLabel* lbllocal = nullptr;
    QLabel* lbldata_executavel = nullptr;
    QLabel* lbldata_dll_importacao_xml = nullptr;
    QLabel* lbldata_nfe = nullptr;
    QLabel* lbldata_cte = nullptr;
    QLabel* lbldata_mdfe = nullptr;
    QLabel* lbldata_schemas = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
