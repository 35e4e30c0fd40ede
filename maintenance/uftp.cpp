/*
 * Lets the user browse an FTP server, transfer and delete files, create and remove folders, and
 * pack or unpack cabinet files on the local disk. Operations that change the remote folder list it
 * again through ListarPasta, which fills three parallel lists where a given row is the same entry
 * in each. Transfers run inside the button handlers, and the callback made by progresso processes
 * window events between steps. Other handlers can therefore run in the middle of a transfer, and
 * the flags transferindo_ and cancelar_ coordinate them. Failed server operations end in
 * tratarErro, which also resets the transfer state.
 */
#include "maintenance/uftp.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "maintenance/dialogos_manutencao.h"
#include "maintenance/listagem_ftp.h"
#include "services/contato_suporte.h"
#include "services/erros.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "platform/os/ini_file.h"
#include "platform/transfer/cabinet.h"
#include "platform/ui/file_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QDir>

namespace {

const QString SecaoFtp = QStringLiteral("Suporte_FTP");
const QString QuedaConexao = QStringLiteral("O Sistema detectou queda da conexão com a Internet. Verifique...");

// Auto-default is turned off so that moving the focus between buttons does not move the default
// away from btnconectar.
QPushButton* botao(QWidget* dono, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, dono);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// Average rate since the start, not the current one. 1048576 bytes in 2000 ms give 1024 KB over 2
// s, shown as "512.00 KB/s"; when no time has passed yet the rate is 0.00 rather than a division
// by zero.
QString taxa(qint64 bytes, const QElapsedTimer& inicio)
{
    const double segundos = inicio.elapsed() / 1000.0;
    const double kb = segundos > 0 ? bytes / 1024.0 / segundos : 0.0;
    return QString::number(kb, 'f', 2) + QStringLiteral(" KB/s");
}

} // namespace

// An empty arquivoIni selects the program's own ini file. The same path is kept for
// btnconectarClick, which writes the host and user back to it.
Tfrmftp::Tfrmftp(QWidget* parent, const QString& arquivoIni)
    : QDialog(parent), arquivoIni_(arquivoIni.isEmpty() ? ObterDiretorioPrograma() + ArquivoIni : arquivoIni)
{
    setObjectName(QStringLiteral("frmftp"));
    const QString empresa = CampoContatoSuporte("NOME").trimmed();
    setWindowTitle(QStringLiteral("FTP - ") + (empresa.isEmpty() ? QStringLiteral("Suporte Técnico") : empresa));
    TituloTelaAtiva = windowTitle();

    os::IniFile ini(arquivoIni_);
    ini.load();
    edtprovedor = new QLineEdit(ini.value(SecaoFtp, QStringLiteral("Provedor")), this);
    edtprovedor->setObjectName(QStringLiteral("edtprovedor"));
    edtusuario = new QLineEdit(ini.value(SecaoFtp, QStringLiteral("Usuario")), this);
    edtusuario->setObjectName(QStringLiteral("edtusuario"));
    // Unlike host and user, the password is not filled from the ini file: the user types it in
    // each new window.
    edtsenha = new QLineEdit(this);
    edtsenha->setObjectName(QStringLiteral("edtsenha"));
    edtsenha->setEchoMode(QLineEdit::Password);
    edtdiretorio = new QLineEdit(QStringLiteral("/"), this);
    edtdiretorio->setObjectName(QStringLiteral("edtdiretorio"));
    // Port 21 applies when the key is absent. The port and the authorities file have no field on
    // the screen, so they are set in the ini file.
    porta = ini.value(SecaoFtp, QStringLiteral("Porta"), QStringLiteral("21")).toInt();
    arquivoAutoridades = ini.value(SecaoFtp, QStringLiteral("Autoridades"));

    btnconectar = botao(this, "btnconectar", QStringLiteral("&Conectar"));
    btndiretorio = botao(this, "btndiretorio", QStringLiteral("&Diretório"));
    btnbaixar = botao(this, "btnbaixar", QStringLiteral("&Baixar"));
    btninserir = botao(this, "btninserir", QStringLiteral("&Inserir"));
    btnnova_pasta = botao(this, "btnnova_pasta", QStringLiteral("&Pasta"));
    btnexcluir = botao(this, "btnexcluir", QStringLiteral("&Excluir"));
    btnvoltar = botao(this, "btnvoltar", QStringLiteral("&Voltar"));
    btncancelar = botao(this, "btncancelar", QStringLiteral("Ca&ncelar"));
    btnsair = botao(this, "btnsair", QStringLiteral("Sair"));
    btncompactar = botao(this, "btncompactar", QStringLiteral("C&ompactar"));
    btndescompactar = botao(this, "btndescompactar", QStringLiteral("Descompact&ar"));

    lblista = new QListWidget(this);
    lblista->setObjectName(QStringLiteral("lblista"));
    lblista_data_tamanho = new QListWidget(this);
    lblista_data_tamanho->setObjectName(QStringLiteral("lblista_data_tamanho"));
    lblista_data_tamanho->setFocusPolicy(Qt::NoFocus);
    lblista_data_tamanho->setMaximumWidth(220);
    // Holds the raw listing lines, row for row with the two visible lists, and stays hidden.
    lbaux = new QListWidget(this);
    lbaux->setObjectName(QStringLiteral("lbaux"));
    lbaux->hide();
    lbinformacao = new QListWidget(this);
    lbinformacao->setObjectName(QStringLiteral("lbinformacao"));
    lbinformacao->setFocusPolicy(Qt::NoFocus);
    lbinformacao->setMaximumHeight(110);

    gbprocessando = new QGroupBox(QStringLiteral("  Download do Arquivo Kelmaris.zip  "), this);
    gbprocessando->setObjectName(QStringLiteral("gbprocessando"));
    gbprocessando->setStyleSheet(QStringLiteral("QGroupBox { background: #1f3f9f; color: white; } "
                                                "QLabel { color: white; }"));
    lblstatus = new QLabel(gbprocessando);
    lblvelocidade = new QLabel(gbprocessando);
    gg = new QProgressBar(gbprocessando);
    auto* painel = new QHBoxLayout(gbprocessando);
    painel->addWidget(lblstatus);
    painel->addWidget(gg, 1);
    painel->addWidget(lblvelocidade);
    gbprocessando->hide();

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Provedor"), this), 0, 0);
    campos->addWidget(edtprovedor, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 2);
    campos->addWidget(edtusuario, 0, 3);
    campos->addWidget(new QLabel(QStringLiteral("Senha"), this), 0, 4);
    campos->addWidget(edtsenha, 0, 5);
    campos->addWidget(btnconectar, 0, 6);
    campos->addWidget(new QLabel(QStringLiteral("Diretório"), this), 1, 0);
    campos->addWidget(edtdiretorio, 1, 1, 1, 5);
    campos->addWidget(btndiretorio, 1, 6);
    auto* listas = new QHBoxLayout;
    listas->addWidget(lblista, 1);
    listas->addWidget(lblista_data_tamanho);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnbaixar, btninserir, btnnova_pasta, btnexcluir, btnvoltar, btncancelar, btncompactar,
                           btndescompactar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnsair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(listas, 1);
    layout->addWidget(gbprocessando);
    layout->addWidget(lbinformacao);
    layout->addLayout(botoes);

    connect(btnconectar, &QPushButton::clicked, this, &Tfrmftp::btnconectarClick);
    connect(btndiretorio, &QPushButton::clicked, this, &Tfrmftp::btndiretorioClick);
    connect(btnbaixar, &QPushButton::clicked, this, &Tfrmftp::btnbaixarClick);
    connect(btninserir, &QPushButton::clicked, this, &Tfrmftp::btninserirClick);
    connect(btnnova_pasta, &QPushButton::clicked, this, &Tfrmftp::btnnova_pastaClick);
    connect(btnexcluir, &QPushButton::clicked, this, &Tfrmftp::btnexcluirClick);
    connect(btnvoltar, &QPushButton::clicked, this, &Tfrmftp::btnvoltarClick);
    connect(btncancelar, &QPushButton::clicked, this, &Tfrmftp::btncancelarClick);
    connect(btnsair, &QPushButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btncompactar, &QPushButton::clicked, this, &Tfrmftp::btncompactarClick);
    connect(btndescompactar, &QPushButton::clicked, this, &Tfrmftp::btndescompactarClick);
    // Both visible lists report their row changes to selecionar, so picking an entry in either one
    // selects it in the other.
    connect(lblista, &QListWidget::currentRowChanged, this, [this](int linha) { selecionar(linha); });
    connect(lblista, &QListWidget::itemDoubleClicked, this, [this] { btnbaixarClick(); });
    connect(lblista_data_tamanho, &QListWidget::itemDoubleClicked, this, [this] { btnbaixarClick(); });
    connect(lblista_data_tamanho, &QListWidget::currentRowChanged, this, [this](int linha) { selecionar(linha); });

    // The client's status lines go to the message list, and the newest is made current so that it
    // scrolls into view.
    ftp_.status = [this](const QString& texto) {
        // Never the password the client sends.
        if (texto.startsWith(QLatin1String("PASS"), Qt::CaseInsensitive))
            return;
        lbinformacao->addItem(texto);
        lbinformacao->setCurrentRow(lbinformacao->count() - 1);
    };
    // The button handlers ask for files and text through these function members instead of opening
    // dialogs themselves, so replacing a member changes how the handlers ask.
    escolherArquivoSalvar = [this](const QString& titulo, const QString& sugestao) {
        return ui::getSaveFileName(this, titulo, sugestao, QStringLiteral("All files(*.*) (*)"));
    };
    escolherArquivoAbrir = [this](const QString& titulo) {
        return ui::getOpenFileName(this, titulo, QString(), QStringLiteral("All files(*.*) (*)"));
    };
    pedirTexto = [this](const QString& titulo, const QString& rotulo) {
        return QInputDialog::getText(this, titulo, rotulo);
    };
    btnconectar->setDefault(true);
    resize(1000, 620);
}

Tfrmftp::~Tfrmftp() = default;

// The caption follows the real connection state, which an error may have changed, so this runs
// after failures as well as after connecting.
void Tfrmftp::atualizarBotoes()
{
    btnconectar->setText(ftp_.isConnected() ? QStringLiteral("Des&conectar") : QStringLiteral("&Conectar"));
    btnconectar->setDefault(true);
}

// The transfer state is cleared first, so that the window is usable again by the time the message
// appears. The caller supplies the text for a lost connection, because the same kind of error
// means a wrong host while connecting and a dropped line later on.
void Tfrmftp::tratarErro(const std::exception& e, const QString& quedaConexao)
{
    fimTransferencia();
    const auto* erro = dynamic_cast<const ftp::Error*>(&e);
    QString texto;
    if (erro) {
        switch (erro->kind()) {
        case ftp::ErrorKind::Connection:
            texto = quedaConexao;
            break;
        case ftp::ErrorKind::TlsRefused:
            texto = QStringLiteral("O servidor não aceita conexão segura (TLS).");
            break;
        case ftp::ErrorKind::Certificate:
            texto = QStringLiteral("O certificado do servidor não pôde ser confirmado. A conexão não foi feita.");
            break;
        case ftp::ErrorKind::Login:
            texto = QStringLiteral("Usuário ou senha recusados pelo servidor FTP.");
            break;
        case ftp::ErrorKind::Cancelled:
            texto = QStringLiteral("Transferência cancelada.");
            break;
        default:
            // The server's own reply is preferred to the client's message, which stands in when
            // the reply is empty.
            texto = QStringLiteral("O servidor FTP recusou a operação.\r")
                + (erro->serverReply().isEmpty() ? erro->message() : erro->serverReply());
            break;
        }
        GravarLogErro(texto);
        MensagemAtencao(texto);
        atualizarBotoes();
        return;
    }
    // Exceptions that are not ftp::Error are passed on to TraduzirErroBanco.
    TraduzirErroBanco(e);
    atualizarBotoes();
}

// One button serves both directions: with a connection open it disconnects and empties the lists,
// otherwise it connects with the values of the fields.
void Tfrmftp::btnconectarClick()
{
    if (ftp_.isConnected()) {
        // This handler can be running inside a transfer's event processing; the flag makes the
        // progress callback answer false at its next call.
        if (transferindo_)
            cancelar_ = true;
        ftp_.disconnect();
        edtdiretorio->setText(QStringLiteral("/"));
        lblista->clear();
        lblista_data_tamanho->clear();
        lbaux->clear();
        atualizarBotoes();
        return;
    }
    ftp::Settings c;
    c.host = edtprovedor->text().trimmed();
    c.port = porta;
    c.user = edtusuario->text().trimmed();
    c.password = edtsenha->text();
    c.caFile = arquivoAutoridades;
    try {
        ftp_.connect(c);
        // The host and user of this station for the next time; never the password.
        os::IniFile ini(arquivoIni_);
        // The ini file is loaded again before saving, so that its other keys are written back
        // along with the two changed here. This happens after a successful connect, so a host that
        // failed is not stored, and a failed save only warns.
        ini.load();
        ini.setValue(SecaoFtp, QStringLiteral("Provedor"), c.host);
        ini.setValue(SecaoFtp, QStringLiteral("Usuario"), c.user);
        if (QString erro; !ini.save(&erro))
            MensagemAtencao(QStringLiteral("O provedor e o usuário não puderam ser guardados nesta estação: %1\n"
                                           "Eles serão pedidos de novo na próxima conexão.")
                                .arg(erro));
        ListarPasta(edtdiretorio->text().trimmed().isEmpty() ? QStringLiteral("/") : edtdiretorio->text().trimmed());
    } catch (const std::exception& e) {
        tratarErro(e, QStringLiteral("Não foi possível estabelecer um conexão com a Internet. Verifique se o "
                                     "Provedor está correto \rou se a Internet está Funcionando."));
        return;
    }
    atualizarBotoes();
    lblista->setFocus();
}

// Enters a folder and refills the lists. Exceptions are left to the caller.
void Tfrmftp::ListarPasta(const QString& pasta)
{
    // The folder is changed before anything is cleared: if the server refuses, the old listing
    // stays on the screen. The field then takes the path from the session, so a relative name such
    // as ".." is replaced by the folder reached.
    ftp_.changeFolder(pasta);
    edtdiretorio->setText(ftp_.currentFolder());
    lblista->clear();
    lblista_data_tamanho->clear();
    lbaux->clear();
    QStringList brutas;
    // The callback turns one raw listing line into an entry, using the same parser that supplies
    // the date and time further down.
    const std::vector<ftp::Entry> entradas = ftp_.list(&brutas, [](const QString& linha) {
        const LinhaListagem l = InterpretarLinhaListagem(linha);
        ftp::Entry e;
        e.name = l.nome;
        e.folder = l.pasta;
        e.size = l.tamanho;
        return e;
    });
    for (const ftp::Entry& e : entradas) {
        lbaux->addItem(e.rawLine);
        auto* item = new QListWidgetItem(e.folder ? QStringLiteral("[") + e.name + QStringLiteral("]") : e.name);
        // The shown text has brackets for a folder, so the plain name and the folder flag are
        // stored beside it. "[fotos]" on the screen is "fotos" in the data, and the handlers send
        // that stored name to the server.
        item->setData(Qt::UserRole, e.name);
        item->setData(Qt::UserRole + 1, e.folder);
        lblista->addItem(item);
        QString data;
        QString hora;
        if (e.modified.isValid()) {
            const QDateTime local = e.modified.toLocalTime();
            data = local.toString(QStringLiteral("dd/MM/yyyy"));
            hora = local.toString(QStringLiteral("hh:mm:ss"));
        } else {
            // Without a valid modification time, the date and hour are taken from the raw line as
            // the server wrote them, with no conversion to local time.
            const LinhaListagem l = InterpretarLinhaListagem(e.rawLine);
            data = l.data;
            hora = l.hora;
        }
        // Padding makes columns: a date of 10 characters is widened to 12 and a time of 8 to 10,
        // so the size starts after 22 characters. Folders show no size.
        lblista_data_tamanho->addItem(data.leftJustified(12) + hora.leftJustified(10)
                                      + (e.folder ? QString() : QString::number(e.size)));
    }
    // The first row is selected once the three lists are full; selecting earlier would address
    // rows that the other lists do not have yet.
    if (lblista->count() > 0)
        lblista->setCurrentRow(0);
}

// Setting a row emits currentRowChanged, which calls this method again. The comparison ends that:
// lists already on the row are left alone and emit nothing.
void Tfrmftp::selecionar(int linha)
{
    for (QListWidget* lista : {lblista, lblista_data_tamanho, lbaux})
        if (lista->currentRow() != linha)
            lista->setCurrentRow(linha);
    lbauxClick();
}

// The same button opens a folder or downloads a file, so its caption follows the selected entry.
// With no current item it reads as a download.
void Tfrmftp::lbauxClick()
{
    QListWidgetItem* item = lblista->currentItem();
    const bool pasta = item && item->data(Qt::UserRole + 1).toBool();
    btnbaixar->setText(pasta ? QStringLiteral("Di&retório") : QStringLiteral("&Baixar"));
}

// Prepares the panel, marks a transfer as running and returns the callback to hand to the client.
// Each call must be matched by fimTransferencia, directly on success or through tratarErro on
// failure; otherwise transferindo_ stays set and the window refuses to close.
ftp::Progress Tfrmftp::progresso(const QString& titulo, const QString& status)
{
    gbprocessando->setTitle(titulo);
    lblstatus->setText(status);
    lblvelocidade->clear();
    // The range 0 to 0 makes QProgressBar show a busy indicator, which stays until a callback
    // brings a known total.
    gg->setRange(0, 0);
    gg->setValue(0);
    transferindo_ = true;
    cancelar_ = false;
    // The timer is shared with the returned callback, which goes on using it after this method has
    // ended.
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    return [this, inicio](qint64 feito, qint64 total) {
        if (!gbprocessando->isVisible())
            gbprocessando->show();
        // Progress is scaled to thousandths in 64-bit arithmetic, so files above the range of int
        // still fit the bar: 5 MB of 20 MB gives 250.
        if (total > 0)
            gg->setRange(0, 1000), gg->setValue(static_cast<int>(feito * 1000 / total));
        lblvelocidade->setText(taxa(feito, *inicio));
        // Lets the window repaint and react to the user during the transfer. A click or a close
        // request handled here can set cancelar_, which is why the flag is read after this call.
        // The request is then used up, and false asks the client to stop.
        QApplication::processEvents();
        const bool seguir = !cancelar_;
        cancelar_ = false;
        return seguir;
    };
}

// Leaves the busy range as well as the flag, so the bar is at rest when the panel is next shown.
void Tfrmftp::fimTransferencia()
{
    transferindo_ = false;
    gg->setRange(0, 1);
    gg->setValue(0);
    gbprocessando->hide();
}

// Acts on the selected entry: a folder is entered, a file is downloaded. The transferindo_ test
// matters because events are processed during a transfer, and a second click would otherwise start
// another operation on the same connection.
void Tfrmftp::btnbaixarClick()
{
    if (!ftp_.isConnected() || transferindo_)
        return;
    QListWidgetItem* item = lblista->currentItem();
    if (!item)
        return;
    const QString nome = item->data(Qt::UserRole).toString();
    try {
        if (item->data(Qt::UserRole + 1).toBool()) {
            ListarPasta(nome);
            return;
        }
        // The destination is asked for before progresso runs, so a cancelled dialog leaves no
        // transfer state to undo.
        const QString destino = escolherArquivoSalvar(QStringLiteral("Salvar o Arquivo"), nome);
        if (destino.isEmpty())
            return;
        const ftp::Progress p = progresso(QStringLiteral("  Download do Arquivo ") + nome + QStringLiteral("  "),
                                          QStringLiteral("Baixando em..:"));
        ftp_.download(nome, destino, p);
        fimTransferencia();
    } catch (const std::exception& e) {
        tratarErro(e, QuedaConexao);
    }
}

void Tfrmftp::btninserirClick()
{
    if (!ftp_.isConnected() || transferindo_)
        return;
    const QString arquivo = escolherArquivoAbrir(QStringLiteral("Selecione o Arquivo a Salvar no FTP"));
    if (arquivo.isEmpty())
        return;
    // The remote file takes the local name without its path and goes to the session's current
    // folder.
    const QString nome = QFileInfo(arquivo).fileName();
    try {
        const ftp::Progress p = progresso(QStringLiteral("  Upload do Arquivo ") + nome + QStringLiteral("  "),
                                          QStringLiteral("Transferindo em..:"));
        ftp_.upload(arquivo, nome, p);
        fimTransferencia();
        ListarPasta(ftp_.currentFolder());
    } catch (const std::exception& e) {
        tratarErro(e, QuedaConexao);
    }
}

void Tfrmftp::btnnova_pastaClick()
{
    if (!ftp_.isConnected())
        return;
    // The prompt's label shows the current folder, under which a plain name is created. A
    // cancelled or blank answer does nothing.
    const QString nome = pedirTexto(QStringLiteral("Informe uma nova Pasta"), ftp_.currentFolder()).trimmed();
    if (nome.isEmpty())
        return;
    try {
        ftp_.makeFolder(nome);
        ListarPasta(ftp_.currentFolder());
    } catch (const std::exception& e) {
        tratarErro(e, QuedaConexao);
    }
}

void Tfrmftp::btndiretorioClick()
{
    if (!ftp_.isConnected() || edtdiretorio->text().trimmed().isEmpty())
        return;
    try {
        ListarPasta(edtdiretorio->text().trimmed());
    } catch (const ftp::Error& e) {
        // A missing folder is an ordinary typing mistake here, so it gets its own message, and the
        // field goes back to the folder the session is still in.
        if (e.kind() == ftp::ErrorKind::NotFound) {
            MensagemAtencao(QStringLiteral("Diretório não Encontrado ou Inexistente. Verifique..."));
            edtdiretorio->setText(ftp_.currentFolder());
            return;
        }
        tratarErro(e, QuedaConexao);
    }
}

void Tfrmftp::btnexcluirClick()
{
    if (!ftp_.isConnected() || transferindo_)
        return;
    QListWidgetItem* item = lblista->currentItem();
    if (!item)
        return;
    // The name is copied out of the item before the question is shown, and the deletion uses that
    // copy.
    const QString nome = item->data(Qt::UserRole).toString();
    if (!Confirmar(QStringLiteral("Confirma a exclusão de ") + nome + QStringLiteral("?")))
        return;
    try {
        // Folders and files need different FTP commands, so the flag stored by ListarPasta decides
        // which call is made.
        if (item->data(Qt::UserRole + 1).toBool())
            ftp_.removeFolder(nome);
        else
            ftp_.deleteFile(nome);
        ListarPasta(ftp_.currentFolder());
    } catch (const std::exception& e) {
        tratarErro(e, QuedaConexao);
    }
}

void Tfrmftp::btnvoltarClick()
{
    if (!ftp_.isConnected() || transferindo_)
        return;
    try {
        // The parent is reached by the relative name; ListarPasta then puts the resulting path in
        // the field.
        ListarPasta(QStringLiteral(".."));
    } catch (const std::exception& e) {
        tratarErro(e, QuedaConexao);
    }
}

void Tfrmftp::btncompactarClick()
{
    const QString arquivo = escolherArquivoAbrir(QStringLiteral("Selecione o Arquivo a ser Compactado"));
    if (arquivo.isEmpty())
        return;
    const QFileInfo info(arquivo);
    // The cabinet is placed beside the source and named after the part before the first dot:
    // dados.2024.txt becomes dados.cab.
    const QString gabinete = info.dir().filePath(info.fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".cab"));
    gbprocessando->show();
    lblvelocidade->clear();
    lblstatus->setText(QStringLiteral("Compactando arquivo..."));
    gg->setRange(0, 100);
    gg->setValue(0);
    try {
        cab::compressFile(arquivo, gabinete, [this](qint64 feito, qint64 total) {
            // An empty file has a total of 0, and the test avoids dividing by it. Otherwise the
            // percentage is rounded: 2 of 3 bytes gives 67.
            if (total != 0)
                gg->setValue(static_cast<int>(qRound64(static_cast<double>(feito) / total * 100)));
            QApplication::processEvents();
        });
    } catch (const std::exception& e) {
        // The panel is hidden on both ways out, before the message is shown.
        gbprocessando->hide();
        MensagemAtencao(QStringLiteral("O arquivo não foi compactado.\r") + QString::fromUtf8(e.what()));
        return;
    }
    gbprocessando->hide();
    MensagemAtencao(QStringLiteral("Arquivo Compactado com Sucesso. Verifique..."));
}

void Tfrmftp::btndescompactarClick()
{
    const QString arquivo = escolherArquivoAbrir(QStringLiteral("Selecione o Arquivo a ser Descompactado"));
    if (arquivo.isEmpty())
        return;
    QString gravado;
    try {
        // Extracts into the cabinet's own folder. The callback puts the question about replacing
        // an existing file to the user, and its answer goes back to the extraction.
        gravado = cab::extractFirst(arquivo, QFileInfo(arquivo).path(), [](const QString& caminho) {
            return Confirmar(QStringLiteral("O arquivo ") + QFileInfo(caminho).fileName()
                             + QStringLiteral(" já existe. Deseja substituí-lo?"));
        });
    } catch (const std::exception& e) {
        MensagemAtencao(QStringLiteral("O arquivo não foi descompactado.\r") + QString::fromUtf8(e.what()));
        return;
    }
    // An empty path means that no file was written, so success is not announced.
    if (!gravado.isEmpty())
        MensagemAtencao(QStringLiteral("Arquivo Descompactado com Sucesso. Verifique..."));
}

void Tfrmftp::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    VerificarAcessoNaPrimeiraVez(this, verificado_);
}

// Enter depends on the focus: on the list it opens or downloads, on a button it clicks, on the
// folder field it changes folder while connected, and elsewhere it moves on. Returning here keeps
// QDialog from clicking the default button instead.
void Tfrmftp::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        if (focusWidget() == lblista)
            btnbaixarClick();
        else if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else if (focusWidget() == edtdiretorio && ftp_.isConnected())
            btndiretorioClick();
        else
            focusNextChild();
        return;
    }
    // close() sends Escape through closeEvent, so the check for a running transfer applies;
    // QDialog's own handling of the key would call reject().
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// During a transfer this runs inside the progress callback's event processing, with the transfer
// still on the stack below. The close is therefore refused and only the stop is requested; without
// a transfer, the session is ended before the window closes.
void Tfrmftp::closeEvent(QCloseEvent* evento)
{
    if (transferindo_) {
        // The transfer stops at its next step; the window closes afterwards.
        cancelar_ = true;
        evento->ignore();
        return;
    }
    ftp_.disconnect();
    QDialog::closeEvent(evento);
}
