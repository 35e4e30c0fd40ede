#include "maintenance/uBackup.h"

#include "maintenance/copia_seguranca.h"
#include "frames/formularios.h"
#include "maintenance/dialogos_manutencao.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <atomic>

namespace {

const QString FiltroCopiaSeguranca = QStringLiteral("Cópia de Segurança(*") + ExtensaoCopiaSeguranca + QLatin1Char(')');

QFileDialog* dialogoArquivo(QWidget* pai, const QString& titulo, QFileDialog::AcceptMode modo)
{
    auto* d = new QFileDialog(pai, titulo);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(modo);
    d->setFileMode(modo == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setNameFilter(FiltroCopiaSeguranca);
    d->setDefaultSuffix(ExtensaoCopiaSeguranca.mid(1));
    return d;
}

// The engine's backup holds the data without the free space and the index
// pages: the database's allocated size bounds it.
qint64 tamanhoBanco()
{
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("SELECT MON$PAGES * MON$PAGE_SIZE TAMANHO FROM MON$DATABASE"));
    q.open();
    return q.eof() ? 0 : q.field("TAMANHO").asInt64();
}

} // namespace

TfrmBackup::TfrmBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbackup"));
    setWindowTitle(QStringLiteral("Cópia de Segurança - Banco de Dados"));
    TituloTelaAtiva = windowTitle();

    lbldata = new QLabel(this);
    lbldata->setObjectName(QStringLiteral("lbldata"));
    lbldiretorio = new QLabel(this);
    lbldiretorio->setObjectName(QStringLiteral("lbldiretorio"));
    lbldiretorio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cbUltimo = new QCheckBox(QStringLiteral("Usar último diretório de destino da cópia"), this);
    cbUltimo->setObjectName(QStringLiteral("cbUltimo"));
    cbUltimo->setChecked(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    // Keeps its room while hidden, so the window does not jump.
    QSizePolicy politica = ProgressBar1->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(politica);
    lbllibera_registros = new QLabel(QStringLiteral("F12 - Libera Registros Bloqueados..."), this);
    lbllibera_registros->setObjectName(QStringLiteral("lbllibera_registros"));
    QFont negrito = lbllibera_registros->font();
    negrito.setBold(true);
    lbllibera_registros->setFont(negrito);
    lbllibera_registros->setCursor(Qt::PointingHandCursor);
    lbllibera_registros->installEventFilter(this);
    btniniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    btniniciar->setObjectName(QStringLiteral("btniniciar"));
    btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btniniciar, btnsair})
        b->setAutoDefault(false);

    sdl = dialogoArquivo(this, QStringLiteral("Destino da Cópia de Segurança"), QFileDialog::AcceptSave);
    sdl->setObjectName(QStringLiteral("sdl"));
    opd = dialogoArquivo(this, QStringLiteral("Arquivo para restaurar Cópia de Segurança"), QFileDialog::AcceptOpen);
    opd->setObjectName(QStringLiteral("opd"));

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Último Backup :"), this), 0, 0);
    grade->addWidget(lbldata, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Diretório de Destino :"), this), 1, 0);
    grade->addWidget(lbldiretorio, 1, 1);
    grade->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(lbllibera_registros);
    botoes->addStretch(1);
    botoes->addWidget(btniniciar);
    botoes->addWidget(btnsair);
    auto* coluna = new QVBoxLayout(this);
    coluna->addLayout(grade);
    coluna->addWidget(cbUltimo);
    coluna->addWidget(ProgressBar1);
    coluna->addLayout(botoes);
    setMinimumWidth(520);

    connect(btniniciar, &QPushButton::clicked, this, [this] { btniniciarClick(); });
    connect(btnsair, &QPushButton::clicked, this, [this] { btnsairClick(); });
    // The last backup is shown from the start: the window is sized with it.
    FormShow();
}

TfrmBackup::~TfrmBackup() = default;

void TfrmBackup::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!VerificarAcessoNaPrimeiraVez(this, verificado_))
        return;
    // The copy holds every company's data: the right alone is not enough.
    SomenteAdministrador(this, UsuarioAdministrador,
                         QStringLiteral("Somente um administrador do sistema pode fazer a cópia de segurança do "
                                        "banco de dados. Consulte o Administrador do Sistema."));
}

void TfrmBackup::FormShow()
{
    // The lowest company's row speaks for all: every backup writes every row.
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("SELECT EMPRESA, INSTITUICAO, DATA_BACKUP, DIRETORIO_BACKUP, UTILIZA_NFE, "
                                   "ENDERECO_SALVAR_XML_NFE FROM PARSIS ORDER BY EMPRESA"));
    q.open();
    const QDate data = q.eof() ? QDate() : q.field("DATA_BACKUP").asDate();
    diretorioBackup_ = q.eof() || q.field("DIRETORIO_BACKUP").isNull() ? QString() : q.field("DIRETORIO_BACKUP").asString();
    lbldata->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    lbldiretorio->setText(diretorioBackup_.trimmed().isEmpty() ? QString()
                                                                : QFileInfo(diretorioBackup_.trimmed()).absolutePath());
}

bool TfrmBackup::btniniciarClick()
{
    if (executando_)
        return false;
    const QString ultimo = diretorioBackup_.trimmed();
    const QString nome = NomeArquivoCopiaSeguranca(AgoraEstacao());
    QString arquivo;
    if (cbUltimo->isChecked() && !ultimo.isEmpty()) {
        const QString pasta = QFileInfo(ultimo).absolutePath();
        if (!QDir(pasta).exists()) {
            MensagemAtencao(QStringLiteral("Diretório do Backup não Encontrado. Verifique se a Pasta não foi excluida.\n")
                            + pasta);
            return false;
        }
        arquivo = QDir(pasta).filePath(nome);
    } else {
        // The first backup starts in the user's documents (or his home when
        // he has none); later ones where the last one went.
        QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!ultimo.isEmpty() && QFileInfo(ultimo).absoluteDir().exists())
            pasta = QFileInfo(ultimo).absolutePath();
        else if (!QFileInfo(pasta).isDir())
            pasta = QDir::homePath();
        sdl->setDirectory(pasta);
        sdl->selectFile(nome.chopped(ExtensaoCopiaSeguranca.size()));
        if (ui::dialogService().execDialog(*sdl) != QDialog::Accepted || sdl->selectedFiles().isEmpty())
            return false;
        arquivo = sdl->selectedFiles().constFirst().trimmed();
        if (arquivo.isEmpty() || QFileInfo(arquivo).fileName().isEmpty())
            return false;
        if (!arquivo.endsWith(ExtensaoCopiaSeguranca, Qt::CaseInsensitive))
            arquivo += ExtensaoCopiaSeguranca;
        lbldiretorio->setText(QFileInfo(arquivo).absolutePath());
    }
    return ExecutarBackup(arquivo);
}

bool TfrmBackup::ExecutarBackup(const QString& arquivo)
{
    PedidoCopiaSeguranca pedido;
    pedido.conexao = dm->Interbase.connectionString();
    pedido.credenciais = CredenciaisBanco();
    pedido.arquivo = arquivo;
    pedido.tamanhoEstimado = tamanhoBanco();
    // The progress is painted by this window's thread.
    pedido.progresso = [this](int percentual) {
        QMetaObject::invokeMethod(this, [this, percentual] { Backupfile1Progress(percentual); }, Qt::QueuedConnection);
    };

    // The backup runs beside the window, which keeps painting; the user's
    // clicks and keys wait until it ends.
    executando_ = true;
    btniniciar->setEnabled(false);
    btnsair->setEnabled(false);
    setCursor(Qt::WaitCursor);
    bool ok = false;
    QString erro;
    TrabalharAoLadoDaTela(this, [&] { ok = GerarCopiaSeguranca(pedido, &erro); });
    unsetCursor();
    btniniciar->setEnabled(true);
    btnsair->setEnabled(true);
    ProgressBar1->setVisible(false);
    executando_ = false;

    if (!ok) {
        GravarLogErro(QStringLiteral("Cópia de segurança em ") + arquivo + QStringLiteral(": ") + erro);
        MensagemAtencao(QStringLiteral("Ocorreu um erro ao executar o Backup. Verifique..."));
        return false;
    }
    MensagemAtencao(QStringLiteral("Backup executado com Sucesso. Verifique..."));
    GravarUltimoBackup(arquivo);
    return true;
}

void TfrmBackup::GravarUltimoBackup(const QString& arquivo)
{
    // The backup covers the whole database: every company's row records it.
    const QDate hoje = HojeEstacao();
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("UPDATE PARSIS SET DATA_BACKUP = :DATA_BACKUP, DIRETORIO_BACKUP = :DIRETORIO_BACKUP"));
    q.setDate("DATA_BACKUP", hoje);
    q.setString("DIRETORIO_BACKUP", arquivo);
    q.execute();
    tr.commit();
    diretorioBackup_ = arquivo;
    lbldata->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    lbldiretorio->setText(QFileInfo(arquivo).absolutePath());
}

void TfrmBackup::Backupfile1Progress(int percentual)
{
    ProgressBar1->setVisible(percentual > 0 && percentual < 100);
    if (ProgressBar1->isVisible())
        ProgressBar1->setValue(percentual);
}

void TfrmBackup::lbllibera_registrosClick()
{
    if (!btniniciarClick())
        return;
    if (!Confirmar(QStringLiteral("Desejas realmente liberar os Registros?\nAlguns registros podem ser perdidos com a liberação")))
        return;
    // Our datasets hold their rows in memory and take no lock while shown:
    // what is left to release is the shared parameters, read again.
    AbrirParametrosEmpresa();
    MensagemAtencao(QStringLiteral("Registros liberados da memória com sucesso..."));
}

void TfrmBackup::btnsairClick()
{
    AbrirParametrosEmpresa();
    close();
}

void TfrmBackup::closeEvent(QCloseEvent* evento)
{
    // A backup is never left half done by closing the window.
    if (executando_) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void TfrmBackup::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_F12) {
        lbllibera_registrosClick();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TfrmBackup::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lbllibera_registros && evento->type() == QEvent::MouseButtonRelease) {
        lbllibera_registrosClick();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
