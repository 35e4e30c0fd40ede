/*
 * Runs the mirror copy of the database from a dialog. Pressing the execute button asks about open
 * stations, gathers the request from the company parameters and globals, refuses an empty or
 * forbidden folder, and hands the work to TrabalharAoLadoDaTela while a progress window shows the
 * steps. The flag executando_ spans that call: it blocks a second run and makes the window refuse
 * to close. A timer blinks the two red warning lines until a run succeeds; the execute button then
 * stays disabled, so the same dialog does not repeat a finished mirror.
 */
#include "maintenance/uespelho_banco_dados.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "maintenance/dialogos_manutencao.h"
#include "services/contato_suporte.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>


// Builds the widgets and starts the blinking at once; whether the user may be here is not tested
// until showEvent.
Tfrmespelho_banco_dados::Tfrmespelho_banco_dados(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmespelho_banco_dados"));
    setWindowTitle(QStringLiteral("Executar Espelho do Banco de Dados..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    lblpergunta = new QLabel(QStringLiteral("Desejas realmente executar o Espelhamento do Banco de Dados agora ?"), this);
    lblaviso1 = new QLabel(QStringLiteral("IMPORTANTE: Verifique se todas as estações"), this);
    lblaviso2 = new QLabel(QStringLiteral("estão com o sistema fechado."), this);
    for (QLabel* l : {lblaviso1, lblaviso2}) {
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        l->setAlignment(Qt::AlignCenter);
        // A hidden widget normally gives its space back to the layout, so each blink would make
        // the dialog jump. Retaining the size keeps the other rows still.
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
    }
    btnexecutar = new QPushButton(QStringLiteral("&Executar"), this);
    btnexecutar->setObjectName(QStringLiteral("btnexecutar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // Buttons in a QDialog are auto-default and would take Enter as a click. With that off, Enter
    // is left to keyPressEvent, which moves the focus instead of starting a mirror.
    for (QPushButton* b : {btnexecutar, btnSair})
        b->setAutoDefault(false);

    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(lblpergunta);
    coluna->addWidget(lblaviso1);
    coluna->addWidget(lblaviso2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnexecutar);
    botoes->addWidget(btnSair);
    coluna->addLayout(botoes);

    connect(btnexecutar, &QPushButton::clicked, this, [this] { btnexecutarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, &Tfrmespelho_banco_dados::Timer1Timer);
    Timer1->start();
}

// When the access check fails, the method returns before the administrator test. A user who is not
// an administrator still sees the screen, but with the button disabled; btnexecutarClick tests
// that same state, so a direct call is refused too.
void Tfrmespelho_banco_dados::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!VerificarAcessoNaPrimeiraVez(this, verificado_))
        return;
    // The mirror holds every company's data: the right alone is not enough.
    if (!SomenteAdministrador(this, UsuarioAdministrador,
                              QStringLiteral("Somente um administrador do sistema pode fazer o espelho do banco de "
                                             "dados. Consulte o Administrador do Sistema.")))
        btnexecutar->setEnabled(false);
}

// Both labels follow the state of the first, so they cannot drift out of step. At 400 ms per
// change, a full on and off cycle takes 800 ms.
void Tfrmespelho_banco_dados::Timer1Timer()
{
    const bool visivel = !lblaviso1->isVisible();
    lblaviso1->setVisible(visivel);
    lblaviso2->setVisible(visivel);
}

// Collects the request before the work starts. The etapa callback is not set here:
// btnexecutarClick adds it once the folder has been accepted.
PedidoEspelho Tfrmespelho_banco_dados::montarPedido() const
{
    const Parsis& p = ParsisEmpresaAtual();
    PedidoEspelho pedido;
    pedido.conexaoBanco = dm->Interbase.connectionString();
    pedido.credenciais = CredenciaisBanco();
    pedido.pastaServidor = PastaServidor;
    // Trimmed so that a folder made of blanks counts as empty in btnexecutarClick. With a local
    // database, the folder D:/espelho gives the mirror connection D:/espelho/DADOS.FDB.
    pedido.pastaEspelho = p.texto(parsis::Coluna::DIRETORIO_ESPELHO_BANCO_DADOS).trimmed();
    // The engine that serves the live database writes the mirror.
    pedido.conexaoEspelho = dm->Interbase.isRemote() ? MontarCaminhoBanco(pedido.pastaEspelho)
                                                     : pedido.pastaEspelho + QStringLiteral("/DADOS.FDB");
    // The first parameter wins when both are active: the mode is then ManterEmpresa and the second
    // one is not looked at.
    if (p.ativo(parsis::Coluna::UTILIZA_EMPRESA_ESPELHO_DADOS))
        pedido.modo = ModoEspelho::ManterEmpresa;
    else if (p.ativo(parsis::Coluna::SEPARA_ESPELHAMENTO_EMPRESA))
        pedido.modo = ModoEspelho::RetirarEmpresa;
    else
        pedido.modo = ModoEspelho::ControleInterno;
    pedido.empresa = p.inteiro(parsis::Coluna::EMPRESA_ESPELHO_BANCO_DADOS);
    // Any text other than "1", an empty one included, gives true.
    pedido.manterCheques = p.texto(parsis::Coluna::ESPELHO_DADOS_MANTER_CHEQUE) != QLatin1String("1");
    pedido.hoje = HojeEstacao();
    pedido.antesExclusao = antesExclusao;
    return pedido;
}

bool Tfrmespelho_banco_dados::btnexecutarClick()
{
    if (executando_ || !btnexecutar->isEnabled())
        return false;
    // The question is whether some station is still open, so "yes" is the answer that stops the
    // run.
    if (Confirmar(QStringLiteral("Obs.: Verifique se todas as estações estão com o sistema fechado !\n\n"
                                 "Existe alguma estação com o sistema aberto ?")))
        return false;
    PedidoEspelho pedido = montarPedido();
    if (pedido.pastaEspelho.isEmpty()) {
        MensagemAtencao(QStringLiteral("Favor informar o endereço para salvar a Base de Dados do Espelhamento."));
        return false;
    }
    if (PastaEspelhoProibida(pedido.pastaEspelho, ArquivoDaConexao(pedido.conexaoBanco), pedido.pastaServidor)) {
        MensagemAtencao(MensagemPastaEspelhoBanco);
        return false;
    }

    AbrirBarraProgresso(5, QStringLiteral("Criando o Espelho dos Dados. Aguarde..."));
    // The steps reach the progress window on this window's thread.
    pedido.etapa = [this](int etapa, const QString& texto) {
        // Queued delivery lets the callback return at once; the update runs when this window's
        // event loop reaches it, possibly after the bar was closed, hence the null test. The step
        // and its text are captured by value because the caller's arguments may be gone by then.
        QMetaObject::invokeMethod(
            this,
            [etapa, texto] {
                if (!frmbarra_progresso)
                    return;
                // A step above the bar's maximum is held there: with a maximum of 5, step 6 shows
                // as 5. The text call below passes 0 as its amount, since the value is already set
                // here.
                frmbarra_progresso->gauge->setValue(qMin(etapa, frmbarra_progresso->gauge->maximum()));
                if (!texto.isEmpty())
                    AvancarBarraProgresso(0, texto);
            },
            Qt::QueuedConnection);
    };

    // The engine works beside the window, which keeps painting.
    executando_ = true;
    btnexecutar->setEnabled(false);
    btnSair->setEnabled(false);
    // The work writes r through a reference and the lines below read it straight away, so the call
    // must not return before the work has ended. The request is captured by reference too and has
    // to outlive it.
    ResultadoEspelho r;
    TrabalharAoLadoDaTela(this, [&] { r = ExecutarEspelhoBanco(pedido); });
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    executando_ = false;
    btnSair->setEnabled(true);

    if (!r.concluido) {
        // The screen may run again: nothing was put in place, or the new
        // mirror was and what follows it is done again.
        btnexecutar->setEnabled(true);
        GravarLogErro(QStringLiteral("Espelhamento do Banco de Dados: ") + r.erro);
        // Three outcomes are told apart: the new mirror is in place but a later step failed, the
        // folder could not be created, or the earlier mirror remains. The second is recognised by
        // the opening words of r.erro, so that wording must change in both places together.
        if (r.substituido)
            MensagemAtencao(QStringLiteral("O novo espelho do Banco de Dados foi gravado, mas o Espelhamento não foi "
                                           "concluído: ") +
                            r.erro +
                            QStringLiteral("\nA cópia dos arquivos XML e a data do último espelhamento podem não ter "
                                           "sido gravadas. Execute novamente para concluir."));
        else if (r.erro.startsWith(QStringLiteral("O Sistema não Conseguiu Criar a Pasta ")))
            MensagemAtencao(r.erro + QStringLiteral("\n\nEntre em Contato com o Suporte da ")
                            + CampoContatoSuporte("NOME") + QStringLiteral("..."));
        else
            MensagemAtencao(QStringLiteral("Não foi possível executar o Espelhamento do Banco de Dados: ") + r.erro
                            + QStringLiteral("\nO espelho anterior foi mantido."));
        return false;
    }
    for (const QString& aviso : r.avisos)
        MensagemAtencao(aviso);
    MensagemAtencao(QStringLiteral("Espelhamento do Banco de Dados Concluído com Sucesso!"));
    // The last blink may have left the labels hidden, so both are shown again once the timer
    // stops.
    Timer1->stop();
    lblaviso1->setVisible(true);
    lblaviso2->setVisible(true);
    return true;
}

// The exit button is disabled during a run, but the title bar can still ask to close.
// btnexecutarClick is then still waiting, with the request and the result on its stack, so the
// window has to stay.
void Tfrmespelho_banco_dados::closeEvent(QCloseEvent* evento)
{
    if (executando_) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

// Enter and Down move the focus forward and Up moves it back; other keys keep QDialog's handling.
void Tfrmespelho_banco_dados::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        focusNextChild();
        return;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}
