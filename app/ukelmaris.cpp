/*
 * Runs the main window and routes requests from menus, buttons, keys and companion programs to the
 * screens that answer them. Menu entries end in ExecutarEntradaMenu, which prepares the globals a
 * screen reads and then opens it through abrir. FormShow finishes the set-up on first show, and
 * AplicarPrivilegiosMenu fits menus and panels to the user, rebuilding the menus when it runs
 * again. Timers refresh the status bar and watch the update mode, and an accepted close ends the
 * program through FinalizarSistema.
 */
#include "app/ukelmaris.h"

#include "services/erros.h"
#include "frames/formularios.h"
#include "parties/chamado_cliente.h"
#include "frames/protocolo_pesquisa.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/modo_atualizacao.h"
#include "app/paineis.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/sessao.h"
#include "services/sistema.h"
#include "admin/udados_programa.h"
#include "services/udm.h"
#include "frames/usenha.h"
#include "platform/db/query.h"
#include "platform/os/process.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/window_fit.h"

#include <QCoreApplication>
#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A vertical bar as wide as its widest caption; buttons that do not fit
// its height move to the bar's extension menu.
QToolBar* criarBarra(Tfrmkelmaris* janela, const QString& nome, Qt::ToolBarArea area)
{
    auto* barra = new QToolBar(janela);
    barra->setObjectName(nome);
    barra->setOrientation(Qt::Vertical);
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setIconSize(QSize(22, 22));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    janela->addToolBar(area, barra);
    return barra;
}

} // namespace

// Widgets come first, then timers, the companion channel and the global hooks. Reading the
// company's parameters and applying the user's rights are left to FormShow.
Tfrmkelmaris::Tfrmkelmaris(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmkelmaris"));
    setWindowTitle(TituloJanelaPrincipal);
    // The maximise button is left out; the window takes the usable work area by itself below.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // The original text goes to the log before the user sees the translated message, so the log
    // keeps the detail that the translation may drop.
    ui::Application::setExceptionHandler([](const std::exception& erro) {
        GravarLogErro(QString::fromUtf8(erro.what()));
        TraduzirErroBanco(erro);
    });

    // Fills the work area even where no window manager maximizes it.
    setGeometry(ui::usableClientArea(this));

    CoolBar1 = criarBarra(this, QStringLiteral("CoolBar1"), Qt::LeftToolBarArea);
    CoolBar2 = criarBarra(this, QStringLiteral("CoolBar2"), Qt::RightToolBarArea);

    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("pnlcentro"));
    auto* coluna = new QVBoxLayout(centro);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    auto* area = new QWidget(centro);
    auto* linha = new QHBoxLayout(area);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    imfundo = new QLabel(area);
    imfundo->setObjectName(QStringLiteral("imfundo"));
    imfundo->setScaledContents(true);
    imfundo->setAlignment(Qt::AlignCenter);
    // With an ignored size hint a large wallpaper cannot force the window to grow; scaled contents
    // then stretch it over the space that is left.
    imfundo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    // The favourites panel and the menu share this callback, so an entry takes the same path from
    // either place.
    const AcionamentoMenu acionar = [this](const EntradaMenu& e, QObject* remetente) {
        ExecutarEntradaMenu(e, remetente);
    };
    // Once the favourites screen returns, the rights are applied again, which also builds the
    // favourites panel anew from the edited list.
    pnlfavoritos = new TPainelFavoritos(area, acionar, [this] {
        abrir(QStringLiteral("Tfrmcad_favorito_tela"), this);
        AplicarPrivilegiosMenu();
    });
    // Floats over the wallpaper where F9 places it.
    auto* dadosPrograma = new TPainelDadosPrograma(this);
    dadosPrograma->AcompanharMouse(imfundo);
    // AlternarPainelDadosPrograma casts this member back to TPainelDadosPrograma, so an object of
    // another class must not be stored in it.
    pnldados_programa = dadosPrograma;
    linha->addWidget(pnlfavoritos);
    linha->addWidget(imfundo, 1);
    // Being a child of the wallpaper label and in no layout, the agenda floats over the image. Its
    // callback reads the global NumeroDocumento when it runs, not when it is created.
    pnlagendamento = new TPainelAgendamento(imfundo, [this] {
        AbrirChamadoCliente(0, NumeroDocumento);
    });

    lblmodo_atualizacao = new QLabel(QStringLiteral("ATENÇÃO!!! MODO ATUALIZAÇÃO"), centro);
    lblmodo_atualizacao->setObjectName(QStringLiteral("lblmodo_atualizacao"));
    lblmodo_atualizacao->setAlignment(Qt::AlignCenter);
    lblmodo_atualizacao->setStyleSheet(
        QStringLiteral("background-color: red; color: white; font-weight: bold; font-size: 14pt;"));
    lblmodo_atualizacao->hide();
    sbmala_direta = new QStatusBar(centro);
    sbmala_direta->setObjectName(QStringLiteral("sbmala_direta"));
    sbmala_direta->setSizeGripEnabled(false);
    sbmala_direta->hide();
    mdocs = new QPlainTextEdit(centro);
    mdocs->setObjectName(QStringLiteral("mdocs"));
    mdocs->hide();
    coluna->addWidget(area, 1);
    coluna->addWidget(lblmodo_atualizacao);
    coluna->addWidget(sbmala_direta);
    setCentralWidget(centro);

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    // Each panel asks for its width or its text's, whichever is wider; the
    // company and the user give up width down to a minimum, shortened with
    // "…"; the support line takes what is left and is cut where it scrolls.
    const int larguras[6] = {60, 70, 85, 350, 110, 0};
    // Panels 3 and 4 are the ones that can shrink, from 350 to 120 and from 110 to 60; in the
    // others both widths are equal. The two arrays and paineis_ share the same index.
    const int minimas[6] = {60, 70, 85, 120, 60, 0};
    for (int i = 0; i < 6; ++i) {
        auto* painel = new ui::ElidedLabel(sb);
        paineis_[i] = painel;
        painel->setObjectName(QStringLiteral("sbpainel%1").arg(i));
        painel->setPreferredWidth(larguras[i]);
        painel->setMinimumWidth(minimas[i]);
        // The support text can be far longer than the window. Ignoring its width hint and giving
        // this panel the stretch factor of 1 keeps it from pushing the other five aside.
        if (i == 5) {
            painel->setElideMode(Qt::ElideNone);
            painel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
        sb->addWidget(painel, i == 5 ? 1 : 0);
        if (i < 3)
            painel->setAlignment(Qt::AlignCenter);
    }
    paineis_[3]->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
    paineis_[4]->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    setStatusBar(sb);

    MontarMenuPrincipal(this, CoolBar1, CoolBar2, acionar,
                        [this](const BotaoFerramenta& b, QObject* remetente) { ExecutarBotao(b, remetente); });

    // The global function set next captures this window, so the destructor has to clear it.
    malaDireta = new TControleMalaDireta(this, sbmala_direta);
    ::IniciarEnvioMalaDireta = [this](int numero) { IniciarEnvioMalaDireta(numero); };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Four ticks a second keep the clock current and also set the pace at which the support text
    // scrolls.
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &Tfrmkelmaris::Timer1Timer);
    Timer1->start();
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Every 30 seconds, but the timer is started in FormShow, so the update mode is not polled
    // before the window has been shown.
    Timer3->setInterval(30000);
    connect(Timer3, &QTimer::timeout, this, [] { MonitorarModoAtualizacao(); });

    // The signal is connected before IniciarCanalMensagens starts the server, so the handler is in
    // place for the first message.
    servidorMensagens = new ServidorMensagemProgramas(this);
    connect(servidorMensagens, &ServidorMensagemProgramas::recebida, this, &Tfrmkelmaris::TratarMensagemPrograma);

    // The first window becomes the main one. A further instance leaves these hooks alone, and the
    // destructor checks the same pointer before removing them.
    if (!frmkelmaris) {
        frmkelmaris = this;
        JanelaPrincipalAtual.abrirItem = [this](const QString& nomeItem) { AbrirItem(nomeItem); };
        JanelaPrincipalAtual.aplicarPrivilegios = [this] { AplicarPrivilegiosMenu(); };
        RegistrarReinicioSessao(QStringLiteral("janela principal"), [this](const TrocaSessao& troca) {
            // The banner and the switch's caption tell what this station holds now.
            mostrarModoAtualizacao(ModoAtualizacaoLocal && ModoAtualizacaoLigado);
            // The menus, the mirror entry and the order release read the
            // parameters: a login applies them when it closes.
            if (troca.mudanca == MudancaSessao::Parametros && privilegiosAplicados_)
                AplicarPrivilegiosMenu();
            // The certificate the start checked is the former company's.
            if (troca.mudanca == MudancaSessao::Login && troca.trocouEmpresa())
                VerificarValidadeCertificado();
        });
    }
}

// The hooks hold lambdas that captured this window, so they are emptied before it goes; a call
// through one afterwards would use a destroyed object.
Tfrmkelmaris::~Tfrmkelmaris()
{
    if (frmkelmaris == this) {
        frmkelmaris = nullptr;
        JanelaPrincipalAtual = {};
        // Uses the constructor's name with an empty function, so that a session change no longer
        // calls into this window.
        RegistrarReinicioSessao(QStringLiteral("janela principal"), {});
    }
    ::IniciarEnvioMalaDireta = nullptr;
}

// An empty name selects the default channel. A failure is logged and returned without a message to
// the user, as the window can work without its companions.
bool Tfrmkelmaris::IniciarCanalMensagens(const QString& nome)
{
    QString erro;
    if (servidorMensagens->Iniciar(nome.isEmpty() ? NomeCanalMensagemProgramas() : nome, &erro))
        return true;
    GravarLogErro(QStringLiteral("Canal de mensagens dos programas companheiros: ") + erro);
    return false;
}

// Fires a menu entry by object name, as a click would, so it goes through the password and the
// global settings of ExecutarEntradaMenu. True means that the entry was fired, not that a screen
// opened; an unknown name or a hidden entry gives false.
bool Tfrmkelmaris::AbrirItem(const QString& nome)
{
    QAction* acao = Item(nome);
    if (!acao)
        return false;
    // Qt still fires an entry the rights hid: it is refused here.
    if (!acao->isVisible()) {
        // text() returns a copy, so taking the shortcut mark out for the message leaves the menu
        // caption as it was.
        MensagemAtencao(QStringLiteral("Usuário sem Permissão de Acesso. Consulte o Administrador do Sistema.\nTela: \" ")
                        + acao->text().remove(QLatin1Char('&')) + QStringLiteral(" \""));
        return false;
    }
    acao->trigger();
    return true;
}

// Searches by name at any depth below the window and gives nullptr when nothing matches.
// remontarMenus depends on this: it blanks the old names so that the search finds the new entries.
QAction* Tfrmkelmaris::Item(const QString& nome) const
{
    return findChild<QAction*>(nome);
}

// An index outside 0 to 5 gives an empty string instead of reading past the array.
QString Tfrmkelmaris::TextoPainel(int painel) const
{
    return painel >= 0 && painel < 6 ? paineis_[painel]->text() : QString();
}

void Tfrmkelmaris::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    // Qt sends a show event again whenever the window reappears. The flag is set before FormShow
    // because that opens messages and screens, whose event loops could deliver another show event
    // in the middle of the set-up.
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

void Tfrmkelmaris::abrir(const QString& classe, QObject* remetente)
{
    AbrirFormulario(classe, remetente, true);
}

void Tfrmkelmaris::FormShow()
{
    Timer3->start();
    ConfigurarFormatosRegionais();
    // Checked ahead of the company's parameters and the rights, so a wrong date setting ends the
    // start before that work is done.
    if (!VerificarAnoQuatroDigitos()) {
        MensagemAtencao(QStringLiteral("O windows não está configurado para trabalhar com 4 dígitos no ano.\n"
                                       "Configure seu windows para poder rodar o sistema no Painel de Controle "
                                       "(configurações regionais)."));
        FinalizarSistema(false);
        return;
    }
    // The end is postponed: a company without a PARSIS row gets one visit to the parameters
    // screen, and if the row is still absent, FinalizarSistema is called after the remaining
    // steps.
    bool encerrar = false;
    if (dm) {
        // Queries afresh at each call, because the second call must see what the parameters screen
        // stored. The transaction is checked each time, since that screen may have ended it.
        auto temParametros = [] {
            dm->trgeral->ensureActive();
            db::Query q(*dm->trgeral, "SELECT EMPRESA FROM PARSIS WHERE EMPRESA = :EMPRESA");
            q.setInt("EMPRESA", EmpresaAtual);
            q.open();
            return !q.eof();
        };
        if (!temParametros()) {
            abrir(QStringLiteral("Tfrmparsis"), this);
            encerrar = !temParametros();
        }
    }
    AplicarPapelParede(imfundo);
    AplicarPrivilegiosMenu();
    // Has to follow AplicarPrivilegiosMenu, which sets the visibility of the entries and would
    // override an earlier change.
    if (QAction* a = Item(QStringLiteral("mnplano_contas_centro_custo")))
        a->setVisible(true);
    // The schema was checked at start-up, before the window showed.
    if (dm) {
        dm->AbrirParametrosEmpresa();
    }
    PesquisaPorReferencia = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
    paineis_[5]->setText(MontarTextoSuporte());
    VerificarValidadeCertificado();
    if (encerrar)
        FinalizarSistema(false);
}

// The panels are rewritten from the globals at each tick, so a new company or user shows within
// about a quarter of a second without anyone notifying the window.
void Tfrmkelmaris::Timer1Timer()
{
    paineis_[0]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    paineis_[1]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    paineis_[2]->setText(QStringLiteral("Versão ") + VersaoSistema);
    paineis_[3]->setText(NomeEmpresa);
    paineis_[4]->setText(LoginUsuario);
    // The panel's own text is the scroll's only state: each tick rotates what the last one left.
    // FormShow supplies the first text, so writing something else here would restart the scroll
    // from it.
    paineis_[5]->setText(RotacionarTextoSuporte(paineis_[5]->text()));
}

void Tfrmkelmaris::remontarMenus()
{
    // Menus made afresh from the table: a popup once opened empty keeps
    // nothing of the rights it was built under. The old entries may be on the
    // call stack (the entry that opened the rights screen), so they leave the
    // window's lookups now and are deleted from the event loop.
    QList<QObject*> antigos;
    // Taking direct children is enough: submenus and their entries are deleted together with the
    // menu that owns them.
    for (QMenu* m : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        antigos << m;
    // The window may own actions that did not come from the menu table; the lookup by name leaves
    // those alone.
    for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (EntradaMenuPorNome(a->objectName()))
            antigos << a;
    menuBar()->clear();
    for (QObject* o : antigos) {
        // The names inside the menus must go too. Deletion is deferred, and until then findChild
        // could return an old nested entry in place of its new namesake.
        for (QObject* filho : o->findChildren<QObject*>())
            filho->setObjectName(QString());
        o->setObjectName(QString());
        o->deleteLater();
    }
    // The tool-bar buttons stay: the rights only enable or disable them.
    MontarMenuPrincipal(
        this, nullptr, nullptr, [this](const EntradaMenu& e, QObject* remetente) { ExecutarEntradaMenu(e, remetente); },
        [this](const BotaoFerramenta& b, QObject* remetente) { ExecutarBotao(b, remetente); });
    // The new entry starts with the table's caption, so its text is set again from the banner.
    // isHidden tells whether the banner itself was hidden, whereas isVisible would also be false
    // while the whole window is not showing.
    mostrarModoAtualizacao(!lblmodo_atualizacao->isHidden());
}

// Recalculates what depends on the user and the company: menu visibility, the favourites panel,
// the agenda and the order release. It can be called repeatedly.
void Tfrmkelmaris::AplicarPrivilegiosMenu()
{
    // The first call works on the menus the constructor built; later ones start from new menus, so
    // nothing hidden for the former user remains.
    if (privilegiosAplicados_)
        remontarMenus();
    privilegiosAplicados_ = true;
    const QSet<QString> telas = TelasPermitidasUsuario(EmpresaAtual, UsuarioAtual);
    if (dm)
        dm->AbrirParametrosEmpresa();
    AplicarVisibilidadeMenu(this, CalcularVisibilidadeMenu(telas, ParametroAtivo(QStringLiteral("EXECUTA_ESPELHO_BANCO_DADOS")),
                                                           !MontarLinkConversaSuporte().isEmpty()));

    QString favoritos;
    QString responsavelLiberacao;
    if (dm) {
        // Either column may be absent from the database. A missing one is replaced by a typed
        // null, so positions 0 and 1 keep their meaning: with only the second present, the query
        // selects CAST(NULL AS VARCHAR(1)), RESP_LIBERACAO_PEDIDO_COMPRA, and the favourites stay
        // off.
        const bool temFavorito = CampoExiste(QStringLiteral("USUARIO_SISTEMA"), QStringLiteral("USA_MENU_ACESSO_FAVORITO"));
        const bool temLiberacao = CampoExiste(QStringLiteral("USUARIO_SISTEMA"), QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA"));
        if (temFavorito || temLiberacao) {
            dm->trgeral->ensureActive();
            db::Query q(*dm->trgeral, QStringLiteral("SELECT %1, %2 FROM USUARIO_SISTEMA WHERE EMPRESA = :EMPRESA AND "
                                                     "CADASTRO = :USUARIO")
                                          .arg(temFavorito ? QStringLiteral("USA_MENU_ACESSO_FAVORITO")
                                                           : QStringLiteral("CAST(NULL AS VARCHAR(1))"),
                                               temLiberacao ? QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA")
                                                            : QStringLiteral("CAST(NULL AS VARCHAR(1))")));
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("USUARIO", UsuarioAtual);
            q.open();
            if (!q.eof()) {
                favoritos = q.field(0).asString();
                responsavelLiberacao = q.field(1).asString();
            }
        }
    }
    // A missing column, a missing user row and a value other than "2" all lead to the hidden
    // panel.
    if (favoritos == QLatin1String("2"))
        pnlfavoritos->MontarPainelFavoritos();
    else
        pnlfavoritos->hide();
    pnlagendamento->CarregarAgendamentos();
    // Both the company's parameter and the user's own "2" are required. Otherwise the text is
    // emptied, so a release held by the former user does not outlast a change of login.
    LiberacaoPedidoCompra = ParametroAtivo(QStringLiteral("USA_LIBERACAO_PEDIDO_COMPRA"))
                                    && responsavelLiberacao == QLatin1String("2")
                                ? QStringLiteral("Liberado")
                                : QString();
}

// The order matters: the support password first, then the globals, then the action, as the screens
// read those globals when they open. Setting them after abrir would be too late.
void Tfrmkelmaris::ExecutarEntradaMenu(const EntradaMenu& entrada, QObject* remetente)
{
    // An entry that opens no screen may have a null class, which becomes an empty string here.
    const QString classe = QString::fromUtf8(entrada.classe ? entrada.classe : "");
    // The support FTP window is asked for in the technician's name.
    const QString loginSuporte =
        qstrcmp(entrada.nome, "mnsuporte_tecnico_ftp") == 0 ? LoginIntervencaoTecnica : QString();
    // When no password function is installed, this counts as a refusal, so a protected entry does
    // not run.
    if (entrada.tem(FlagSenhaSuporte) && !(SolicitarSenhaSuporte && SolicitarSenhaSuporte(loginSuporte))) {
        if (entrada.acao == AcaoMenu::ParametrosSistema && dm)
            dm->AbrirParametrosEmpresa();
        return;
    }
    // The menu hands no document: a number a former screen left (a print,
    // a call opened from the agenda) would open that record of another kind.
    NumeroDocumento = 0;
    // A value other than Liga and Desliga leaves the permission as it was before.
    if (entrada.novoCadastro == NovoCadastroMenu::Liga)
        PermiteNovoCadastro = true;
    else if (entrada.novoCadastro == NovoCadastroMenu::Desliga)
        PermiteNovoCadastro = false;
    switch (entrada.acao) {
    // An entry without an action tells the user by its caption and returns, so the title is not
    // touched.
    case AcaoMenu::Nenhuma:
        MensagemAtencao(QStringLiteral("A rotina \"%1\" não está disponível nesta versão do sistema.")
                            .arg(QString::fromUtf8(entrada.legenda)));
        return;
    case AcaoMenu::Padrao:
    case AcaoMenu::NovoDocumento:
        abrir(classe, remetente);
        break;
    case AcaoMenu::NotaFiscalCompra:
        // Like the similar cases below, this clears the record that a former screen left, so the
        // new screen does not start from it.
        FornecedorAtual = 0;
        abrir(classe, remetente);
        break;
    case AcaoMenu::HistoricoMaterial:
        MateriaPrimaHistorico = 0;
        abrir(classe, remetente);
        break;
    case AcaoMenu::HistoricoCliente:
        ClienteAtual = 0;
        abrir(classe, remetente);
        break;
    case AcaoMenu::BaixaContasReceber:
        ModoAbertura = QStringLiteral("Baixar");
        abrir(classe, remetente);
        break;
    case AcaoMenu::OcorrenciaTitulo:
        ModoAbertura = QStringLiteral("Ocorrência");
        abrir(classe, remetente);
        break;
    case AcaoMenu::ReciboFornecedor:
        ValorDocumento = 0;
        abrir(classe, remetente);
        break;
    case AcaoMenu::ReciboCliente:
        ClienteRecibo = 0;
        abrir(classe, remetente);
        break;
    case AcaoMenu::CentroCusto:
        FiltroPesquisa.limpar();
        abrir(classe, remetente);
        break;
    case AcaoMenu::VarianteParsis:
        abrir(ClasseFormularioEntrada(entrada), remetente);
        break;
    case AcaoMenu::EstruturaProduto:
        // Set after the entry's own novoCadastro setting, so it prevails over that.
        PermiteNovoCadastro = true;
        abrir(classe, nullptr);
        break;
    case AcaoMenu::SemRemetente:
        abrir(classe, nullptr);
        break;
    case AcaoMenu::ExecutarNFe:
        ExecutarNFe(QString::fromUtf8(entrada.argumento));
        break;
    case AcaoMenu::ExecutarCTe:
        ExecutarCTe(QString::fromUtf8(entrada.argumento));
        break;
    case AcaoMenu::GerenciarMDFe:
        IniciarProgramaCompanheiro(ProgramaMDFe,
                                   {QStringLiteral("Gerenciar_MDFE"), QString::number(EmpresaAtual),
                                    QStringLiteral("1"), QStringLiteral("1")},
                                   QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo MDFe.exe"));
        break;
    case AcaoMenu::PapelParede:
        configurarPapelParede();
        break;
    case AcaoMenu::AlterarUsuario:
        AlterarUsuario();
        break;
    case AcaoMenu::ParametrosSistema:
        abrir(classe, remetente);
        // The parameters are read again after the screen returns, so the data module works with
        // the values just saved.
        if (dm)
            dm->AbrirParametrosEmpresa();
        break;
    case AcaoMenu::ConfiguracaoEstacao: {
        const QString ini = ObterDiretorioPrograma() + ArquivoIni;
        if (!QFileInfo::exists(ini))
            MensagemAtencao(QStringLiteral("Arquivo não encontrado < ") + QDir::toNativeSeparators(ini) +
                            QStringLiteral(" >..."));
        else {
            AbrirArquivoLink(ini);
            MensagemAtencao(QStringLiteral(
                "O sistema precisa ser reiniciado para que as novas alterações tenham efeito no sistema..."));
        }
        break;
    }
    case AcaoMenu::LiberarRegistros:
        liberarRegistros();
        break;
    case AcaoMenu::ModoAtualizacao:
        AlternarModoAtualizacao([this](bool ligado) { mostrarModoAtualizacao(ligado); });
        break;
    case AcaoMenu::SuporteOnline:
        acessarSuporteOnline();
        break;
    case AcaoMenu::Sair:
        Sair();
        // Sair may have closed the window, so the title is not restored on this path.
        return;
    }
    // Screens write their own title into this global when they open; entries with the flag put the
    // main window's back.
    if (entrada.tem(FlagRestauraTitulo))
        TituloTelaAtiva = windowTitle();
}

// A button tied to a menu entry runs that entry, with the same password check and global settings.
// An entry name missing from the table does nothing; buttons without an entry are told apart by
// their own name.
void Tfrmkelmaris::ExecutarBotao(const BotaoFerramenta& botao, QObject* remetente)
{
    if (botao.entrada) {
        if (const EntradaMenu* e = EntradaMenuPorNome(QString::fromUtf8(botao.entrada)))
            ExecutarEntradaMenu(*e, remetente);
        return;
    }
    const QString nome = QString::fromUtf8(botao.nome);
    if (nome == QLatin1String("sbpesquisa_tela"))
        abrir(QStringLiteral("Tfrmpesquisa_tela"), remetente);
    else if (nome == QLatin1String("sbwhatsapp"))
        chamarSuporteConversa();
    else if (nome == QLatin1String("sbrel_mapa_historico_sistema"))
        abrir(QStringLiteral("Tfrmrel_mapa_historico_sistema"), remetente);
}

// Banner and menu caption change together so that they cannot disagree. The entry is looked up
// each time because remontarMenus replaces it.
void Tfrmkelmaris::mostrarModoAtualizacao(bool ligado)
{
    lblmodo_atualizacao->setVisible(ligado);
    if (QAction* a = Item(QStringLiteral("mnmodo_atualizacao")))
        a->setText(LegendaMenuModoAtualizacao(ligado));
}

void Tfrmkelmaris::chamarSuporteConversa()
{
    const QString link = MontarLinkConversaSuporte();
    // Its button is not shown then; ALT + W still reaches here.
    if (link.isEmpty()) {
        MensagemAtencao(QStringLiteral("O celular do suporte técnico não está cadastrado (\"Cadastro da Software "
                                       "House...\", nas ferramentas do suporte): não há com quem conversar pelo "
                                       "WhatsApp."));
        return;
    }
    AbrirArquivoLink(link);
}

void Tfrmkelmaris::acessarSuporteOnline()
{
    // A support program installed beside this one takes precedence; without it the support's home
    // page is opened.
    const QString programa = ObterDiretorioPrograma() + QStringLiteral("Suporte_Online/vovuzevirad.exe");
    if (QFileInfo::exists(programa)) {
        os::startProgram(programa, {});
        return;
    }
    AbrirArquivoLink(CampoContatoSuporte("HOME_PAGE"));
}

void Tfrmkelmaris::configurarPapelParede()
{
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Selecionar Papel de Parede"), PastaPapelParede(),
        QStringLiteral("Imagens (*.jpg *.jpeg *.bmp *.png *.JPG *.JPEG *.BMP);;Todos os arquivos (*)"));
    // A cancelled dialog returns an empty name, which is passed on too, so ConfigurarPapelParede
    // decides what it means.
    ConfigurarPapelParede(imfundo, arquivo);
}

void Tfrmkelmaris::liberarRegistros()
{
    // Our datasets hold their rows in memory; what is left to release is the
    // shared datasets of the data module, read again.
    try {
        if (dm)
            dm->AbrirParametrosEmpresa();
        MensagemAtencao(QStringLiteral("Registros liberados da memória com sucesso..."));
    } catch (const std::exception&) {
        MensagemAtencao(
            QStringLiteral("O sistema não conseguir liberar os registros da memória. Reinicie o sistema..."));
    }
}

// Goes from text to fields, checks the company, publishes the fields in the globals and opens the
// matching screen.
void Tfrmkelmaris::TratarMensagemPrograma(const QString& texto)
{
    // The present globals are handed in with the text, but they are not written until the message
    // has passed both checks, so a rejected one leaves them unchanged.
    const InterpretacaoMensagem m =
        InterpretarMensagemPrograma(texto, {ProgramaMensagem, SerieDocumento, NumeroDocumento, TipoMensagem});
    if (!m.valida) {
        GravarLogErro(m.erro);
        MensagemAtencao(m.erro);
        return;
    }
    // The companion works for the company it was started for; after a login
    // into another company the number would find that company's document.
    const int empresaRemetente = EmpresaProgramaCompanheiro(m.campos.programa);
    // A sender company of 0 or less skips the comparison. With a companion started for company 1
    // and a login in company 2, the user is told to enter company 1 and nothing is opened.
    if (empresaRemetente > 0 && empresaRemetente != EmpresaDoLogin()) {
        // Filling the markers in one arg call keeps a "%" that came inside the message from being
        // taken for another marker.
        MensagemAtencao(QStringLiteral("O documento %1/%2 enviado pelo %3 é da empresa %4, e o sistema está na "
                                       "empresa %5. Entre na empresa %4 para abri-lo.")
                            .arg(m.campos.serie, QString::number(m.campos.numero), m.campos.programa,
                                 QString::number(empresaRemetente), QString::number(EmpresaDoLogin())));
        return;
    }
    ProgramaMensagem = m.campos.programa;
    SerieDocumento = m.campos.serie;
    NumeroDocumento = m.campos.numero;
    TipoMensagem = m.campos.tipo;
    const QString classe = ClasseFormularioMensagem(m.campos);
    // Without a screen for the message the globals keep its fields, but the open screens are left
    // alone; they are closed only when another is to take their place.
    if (classe.isEmpty())
        return;
    FecharFormulariosAbertos();
    // The screens just closed unwind only after this handler, and a document
    // another company's history opened holds that company's user until then:
    // the message's screen runs as the login, in the login's company.
    const SessaoDoLogin login;
    // The message names its document's series: the screen opens that one.
    SerieDocumentoInformada = true;
    abrir(classe, this);
    // Taken back at once, so a screen opened later from the menu does not treat the message's
    // series as one it was given.
    SerieDocumentoInformada = false;
}

// Asks only when the company's parameter and the user's own "2" both allow it; without a data
// module or a user row the answer is false.
bool Tfrmkelmaris::PerguntarEspelhoBanco()
{
    if (!dm)
        return false;
    dm->AbrirParametrosEmpresa();
    const auto consulta = ConsultaDoUsuario("SELECT EXECUTA_ESPELHO_BANCO_DADOS FROM USUARIO_SISTEMA "
                                            "WHERE EMPRESA = :EMPRESA AND CADASTRO = :USUARIO");
    // This reference points into what consulta holds, so consulta has to stay alive while q is
    // read.
    const db::Query& q = *consulta;
    const bool usuario = !q.eof() && q.field("EXECUTA_ESPELHO_BANCO_DADOS").asString() == QLatin1String("2");
    if (!ParametroAtivo(QStringLiteral("EXECUTA_ESPELHO_BANCO_DADOS")) || !usuario)
        return false;
    return Confirmar(QStringLiteral("Deseja Executar o Espelho do Banco de Dados antes de Fechar o Sistema ?"));
}

// The mirror runs before close(), because closeEvent ends the program. Closing from the title bar
// goes straight to closeEvent, so the question belongs to this path.
void Tfrmkelmaris::Sair()
{
    if (PerguntarEspelhoBanco())
        abrir(QStringLiteral("Tfrmespelho_banco_dados"), this);
    close();
}

void Tfrmkelmaris::closeEvent(QCloseEvent* evento)
{
    // The base class decides first; if the event is ignored, the mailing and the program go on.
    QMainWindow::closeEvent(evento);
    if (evento->isAccepted()) {
        // Marks already written stay; a later send goes on with the rest.
        malaDireta->Parar();
        FinalizarSistema(false);
    }
}

void Tfrmkelmaris::AlterarUsuario()
{
    // Both globals are cleared so that the result of an earlier login cannot pass for this one.
    ModoAbertura.clear();
    ResultadoSenha.clear();
    Tfrmsenha login(this);
    login.exec();
    // A login that was not confirmed leaves menus and wallpaper as they are.
    if (ResultadoSenha != ResultadoSenhaOk)
        return;
    // Same order as in FormShow: the rights first, then the entry that must show in spite of them.
    AplicarPrivilegiosMenu();
    if (QAction* a = Item(QStringLiteral("mnplano_contas_centro_custo")))
        a->setVisible(true);
    AplicarPapelParede(imfundo);
}

void Tfrmkelmaris::IniciarEnvioMalaDireta(int numeroMalaDireta)
{
    malaDireta->Iniciar(numeroMalaDireta);
    // Lets queued events, repaints among them, run before the caller goes on; handlers of this
    // window may therefore run inside this call.
    QCoreApplication::processEvents();
}

void Tfrmkelmaris::AlternarMenuSuporte()
{
    if (QAction* a = Item(QStringLiteral("mnsuporte")))
        a->setVisible(!a->isVisible());
}

void Tfrmkelmaris::AlternarPainelDadosPrograma()
{
    // The sizes are taken at each call because the window may have been resized since the panel
    // was last placed.
    static_cast<TPainelDadosPrograma*>(pnldados_programa)
        ->Alternar(height(), width(), sb->height(), CoolBar1->width());
}

void Tfrmkelmaris::keyPressEvent(QKeyEvent* evento)
{
    // A focused text field that handles Ctrl+C itself keeps it for copying; the window gets the
    // key when the focused widget leaves it unhandled.
    if (evento->key() == Qt::Key_C && evento->modifiers() == Qt::ControlModifier) {
        abrir(QStringLiteral("Tfrmconfig_comercio"), this);
        return;
    }
    QMainWindow::keyPressEvent(evento);
}

// The function keys act whatever modifiers are held, whereas T and W need Alt alone; other
// combinations go on to the base class.
void Tfrmkelmaris::keyReleaseEvent(QKeyEvent* evento)
{
    const auto mods = evento->modifiers();
    switch (evento->key()) {
    case Qt::Key_F1:
        abrir(QStringLiteral("Tfrmajuda_tecla_funcao"), this);
        // These shortcuts bypass ExecutarEntradaMenu, so they restore the title themselves.
        TituloTelaAtiva = windowTitle();
        return;
    case Qt::Key_F2:
        // Repeats the reset that the menu's HistoricoCliente action makes, so the key also opens
        // the history without a former customer.
        ClienteAtual = 0;
        abrir(QStringLiteral("Tfrmcons_historico_cliente"), this);
        TituloTelaAtiva = windowTitle();
        return;
    case Qt::Key_F9:
        AlternarPainelDadosPrograma();
        return;
    case Qt::Key_F10:
        AlternarMenuSuporte();
        return;
    case Qt::Key_F11:
        pnlagendamento->AlternarPainelAgendamento();
        return;
    case Qt::Key_T:
        if (mods == Qt::AltModifier) {
            abrir(QStringLiteral("Tfrmpesquisa_tela"), this);
            return;
        }
        break;
    case Qt::Key_W:
        if (mods == Qt::AltModifier) {
            chamarSuporteConversa();
            return;
        }
        break;
    default:
        break;
    }
    QMainWindow::keyReleaseEvent(evento);
}
