#pragma once
// What the main window shows besides its menu: the status-bar line, the
// favourite screens, the pending customer-service calls, the wallpaper and
// the progress of a direct-mail sending.
#include "frames/menu_principal.h"
#include "services/contato_suporte.h"
#include "services/envio_mala_direta.h"

#include <QFrame>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Query;
}

// Opens a query of the general transaction with :EMPRESA and :USUARIO of the
// logged user set.
std::unique_ptr<db::Query> ConsultaDoUsuario(const QString& sql);

// ---- Status bar ----


// ---- Favourites ----

class TPainelFavoritos : public QFrame {
public:
    // acionar runs a menu entry with the clicked button as sender; configurar
    // opens the favourites configuration (the label "Favoritos").
    TPainelFavoritos(QWidget* parent, AcionamentoMenu acionar, std::function<void()> configurar);

    static constexpr int Largura = 165;

    void MontarPainelFavoritos();
    void LimparPainelFavoritos();
    // A button for the screen when it is registered and its menu entry acts;
    // true when one was added.
    bool AdicionarBotaoFavorito(int tela, int posicao, const QString& nomeExibicao);
    void AdicionarBotaoSuporteOnline(int topo);
    // How many favourite buttons fit: the panel's height div 50.
    int Capacidade() const { return height() / 50; }
    // Favourite buttons in panel order (the support button excluded).
    QList<QPushButton*> BotoesFavoritos() const;
    QPushButton* BotaoSuporteOnline() const;

    QLabel* imgfavoritos = nullptr;
    QLabel* lblfavoritos = nullptr;
    QLabel* imgsuporte = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    AcionamentoMenu acionar_;
    std::function<void()> configurar_;
};

// ---- Agenda ----

class TPainelAgendamento : public QFrame {
public:
    // abrirChamado opens the customer-service screen on NumeroDocumento.
    TPainelAgendamento(QWidget* parent, std::function<void()> abrirChamado);

    void CarregarAgendamentos();
    void AlternarPainelAgendamento();
    // The top-level node with exactly that text; nullptr when none.
    static QTreeWidgetItem* LocalizarNoRaizArvore(const QString& texto, QTreeWidget* arvore);
    // A double click on a call: its number into NumeroDocumento, then the screen.
    void AbrirChamado(QTreeWidgetItem* no);

    QTreeWidget* tviagendamento = nullptr;
    QLabel* lblocultar = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Posicionar();
    std::function<void()> abrirChamado_;
};

// ---- Wallpaper ----

// Folder of the wallpapers; empty is "picture" beside the program.
inline QString PastaPapelParedeDefinida;
QString PastaPapelParede();
// The candidates in order: the company's jpg, jpeg, bmp, then those of all companies.
QStringList ArquivosPapelParede(const QString& pasta, int empresa);
// Loads the first candidate that loads into the image; answers its path, or
// empty (the image left as it was) when none loads.
QString AplicarPapelParede(QLabel* imfundo);
// After a file was chosen: shows it and, when the user makes it the default
// and its extension is ".jpg", ".jpeg" or ".bmp" (lower case), stores it as
// the company's wallpaper and removes the company's other two files.
// Answers the stored path (empty when nothing was stored).
QString ConfigurarPapelParede(QLabel* imfundo, const QString& arquivoEscolhido);

// ---- Direct-mail progress ----

class TControleMalaDireta : public QObject {
public:
    TControleMalaDireta(QObject* parent, QStatusBar* sbmala_direta);
    // False when no sender is installed.
    bool Iniciar(int numeroMalaDireta);
    void timer_threadTimer();
    void timer_thread_reativarTimer();
    const EnvioMalaDireta* Envio() const { return envio_.get(); }
    // At exit: a running or paused sender ends after its message in progress.
    void Parar();

    QStatusBar* sbmala_direta;
    QLabel* lblmala_direta = nullptr;
    QTimer* timer_thread = nullptr;
    QTimer* timer_thread_reativar = nullptr;

private:
    std::unique_ptr<EnvioMalaDireta> envio_;
};

// Closes every open report preview.
void FecharVisualizacoesRelatorio();
