#pragma once
// The main window: the desktop with its wallpaper, the menu and the two tool
// bars, the status bar and the panels. Every screen is opened from here;
// companion programs bring their documents up through it; closing it ends
// the program.
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"

#include <QMainWindow>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTimer;
class QToolBar;
class ServidorMensagemProgramas;
class TControleMalaDireta;
class TPainelAgendamento;
class TPainelFavoritos;

inline const QString TituloJanelaPrincipal =
    QStringLiteral("Kelmaris Duzadora e Comércio Ltda - Sistema de Gestão Industrial...");

class Tfrmkelmaris : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrmkelmaris(QWidget* parent = nullptr);
    ~Tfrmkelmaris() override;

    // The first show, after the login.
    void FormShow();
    void Timer1Timer();
    // Rights of the logged user: menu entries, buttons, favourites, agenda.
    void AplicarPrivilegiosMenu();
    void ExecutarEntradaMenu(const EntradaMenu& entrada, QObject* remetente);
    void ExecutarBotao(const BotaoFerramenta& botao, QObject* remetente);
    // A companion's message, handled from the event loop.
    void TratarMensagemPrograma(const QString& texto);
    bool PerguntarEspelhoBanco();
    // "&Sair" and the closing button: the mirror question, then the close.
    void Sair();
    void AlterarUsuario();
    void IniciarEnvioMalaDireta(int numeroMalaDireta);
    void AlternarMenuSuporte();
    void AlternarPainelDadosPrograma();
    // Listens for the companions' messages on the channel (the default one when empty).
    bool IniciarCanalMensagens(const QString& nome = QString());

    QAction* Item(const QString& nome) const;
    // Clicks a menu entry by object name for another screen (the screen
    // search); an entry the rights hid is refused. True when clicked.
    bool AbrirItem(const QString& nome);
    QString TextoPainel(int painel) const;

    QLabel* imfundo = nullptr;
    QToolBar* CoolBar1 = nullptr;
    QToolBar* CoolBar2 = nullptr;
    QStatusBar* sb = nullptr;
    QStatusBar* sbmala_direta = nullptr;
    QLabel* lblmodo_atualizacao = nullptr;
    TPainelFavoritos* pnlfavoritos = nullptr;
    TPainelAgendamento* pnlagendamento = nullptr;
    QWidget* pnldados_programa = nullptr;
    QPlainTextEdit* mdocs = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer3 = nullptr;
    TControleMalaDireta* malaDireta = nullptr;
    ServidorMensagemProgramas* servidorMensagens = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    void abrir(const QString& classe, QObject* remetente);
    void mostrarModoAtualizacao(bool ligado);
    void remontarMenus();
    void acessarSuporteOnline();
    void chamarSuporteConversa();
    void configurarPapelParede();
    void liberarRegistros();

    QLabel* paineis_[6] = {};
    bool mostrada_ = false;
    bool privilegiosAplicados_ = false;
};

// The one main window (nullptr before start-up created it).
inline Tfrmkelmaris* frmkelmaris = nullptr;
