/*
 * Edits the one row of PARAMETRO_SISTEMA that holds the FTP account and folder. Carregar puts row
 * 1, or a new one, into edit state; btnGravarClick posts and commits it and closes the screen.
 * Address and folder are bound to the dataset, while user and password sit in plain edits because
 * they are stored in another form: Carregar decodes them, and beforePost encodes them again. The
 * screen has its own transaction, so closing without saving rolls its work back.
 */
#include "admin/uparametro_sistema.h"
#include "platform/ui/screen.h"

#include "services/segredos.h"
#include "platform/ui/dialogs.h"

#include "services/erros.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString TituloParametros = QStringLiteral("Parametros do Sistema");
// Base64 of 20 characters takes 28, which the columns hold.
constexpr int tamanhoContaFtp = 20;
} // namespace

Tfrmparametro_sistema::Tfrmparametro_sistema(QWidget* parent)
    : ui::Screen(QStringLiteral("frmparametro_sistema"), parent)
{
    setWindowTitle(TituloParametros);
    TituloTelaAtiva = TituloParametros;
    trquery1 = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trquery1->start();
    // trquery1 is declared before this member, so the dataset is destroyed first, while its
    // transaction still exists.
    qrparametro_sistema = std::make_unique<db::EditableDataset>(
        *trquery1, QStringLiteral("SELECT CADASTRO, ENDERECO_FTP, USUARIO_FTP, SENHA_FTP, DIRETORIO_FTP "
                                  "FROM PARAMETRO_SISTEMA WHERE CADASTRO = :CADASTRO"));
    qrparametro_sistema->setInsertSql(
        QStringLiteral("INSERT INTO PARAMETRO_SISTEMA (CADASTRO, ENDERECO_FTP, USUARIO_FTP, SENHA_FTP, DIRETORIO_FTP) "
                       "VALUES (:CADASTRO, :ENDERECO_FTP, :USUARIO_FTP, :SENHA_FTP, :DIRETORIO_FTP)"));
    qrparametro_sistema->setModifySql(
        QStringLiteral("UPDATE PARAMETRO_SISTEMA SET ENDERECO_FTP = :ENDERECO_FTP, USUARIO_FTP = :USUARIO_FTP, "
                       "SENHA_FTP = :SENHA_FTP, DIRETORIO_FTP = :DIRETORIO_FTP WHERE CADASTRO = :CADASTRO"));
    // Always rewritten from the screen, also when unchanged.
    // The password goes sealed (a stored one this station could not open
    // stays as it is unless another was typed).
    qrparametro_sistema->beforePost = [this](db::RecordSet& r) {
        r.field(QStringLiteral("USUARIO_FTP")).setString(CodificarBase64(edtusuario_ftp->text()));
        // With the stored password unreadable the edit is empty, and writing that would replace
        // the stored one with a blank. The field is left as loaded until something is typed.
        if (senhaIlegivel_ && !edtsenha_ftp->isModified())
            return;
        try {
            r.field(QStringLiteral("SENHA_FTP")).setString(CifrarSegredo(*trquery1, edtsenha_ftp->text()));
        } catch (const ErroSegredo& e) {
            MensagemAtencao(QString::fromUtf8(e.what()));
            // Stops the post; btnGravarClick catches this type and keeps the screen open without a
            // second message.
            throw ui::SilentAbort();
        }
    };
    dsparametro_sistema = new ui::DataSource(qrparametro_sistema.get(), this);

    edtendereco_ftp = new ui::DataLineEdit(this);
    edtendereco_ftp->bind(dsparametro_sistema, QStringLiteral("ENDERECO_FTP"));
    edtusuario_ftp = new QLineEdit(this);
    edtusuario_ftp->setMaxLength(tamanhoContaFtp);
    edtsenha_ftp = new QLineEdit(this);
    edtsenha_ftp->setMaxLength(tamanhoContaFtp);
    edtsenha_ftp->setEchoMode(QLineEdit::Password);
    edtdiretorio_ftp = new ui::DataLineEdit(this);
    edtdiretorio_ftp->bind(dsparametro_sistema, QStringLiteral("DIRETORIO_FTP"));
    edtdiretorio_ftp->setMinimumWidth(360);
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Endereço do FTP"), edtendereco_ftp);
    campos->addRow(QStringLiteral("Usuário do FTP"), edtusuario_ftp);
    campos->addRow(QStringLiteral("Senha do FTP"), edtsenha_ftp);
    campos->addRow(QStringLiteral("Diretório do FTP"), edtdiretorio_ftp);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {btnGravar, btnCancelar, btnSair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botoes);

    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar});
    declareAction(QStringLiteral("cancelar"), {[this](ui::Trigger) { Carregar(); }, btnCancelar});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    edtendereco_ftp->installEventFilter(this);
    edtdiretorio_ftp->installEventFilter(this);
}

Tfrmparametro_sistema::~Tfrmparametro_sistema()
{
    // The data source is also a child of the screen, but Qt deletes children only after the
    // members, when the dataset would be gone. Deleting it here takes it off the child list, so it
    // is not deleted twice.
    delete dsparametro_sistema;
    dsparametro_sistema = nullptr;
}

bool Tfrmparametro_sistema::eventFilter(QObject* objeto, QEvent* evento)
{
    // Remote folders use "/": a typed "\" becomes one.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->text() == QLatin1String("\\")) {
        // The new key's text is "/", so it passes this filter without being changed again;
        // returning true drops the typed one. Typing "\a\b" gives "/a/b".
        QKeyEvent barra(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
        QApplication::sendEvent(objeto, &barra);
        return true;
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmparametro_sistema::screenShown()
{
    Carregar();
}

void Tfrmparametro_sistema::Carregar()
{
    // In force until the method returns, so it covers the reopening and the values filled in
    // below.
    ui::LoadingGuard guarda(*dsparametro_sistema);
    if (qrparametro_sistema->isActive() && qrparametro_sistema->isEditing())
        qrparametro_sistema->cancel();
    qrparametro_sistema->close();
    // screenClosing ends the transaction the constructor started, so showing the screen again
    // needs it made active here.
    trquery1->ensureActive();
    qrparametro_sistema->setInt("CADASTRO", 1);
    qrparametro_sistema->open();
    if (qrparametro_sistema->isEmpty()) {
        qrparametro_sistema->append();
        qrparametro_sistema->field("CADASTRO").setInt(1);
    } else {
        qrparametro_sistema->edit();
    }
    edtusuario_ftp->setText(DecodificarBase64(qrparametro_sistema->field("USUARIO_FTP").asString()));
    // Set anew on each load, so an earlier unreadable password does not count against a row that
    // opens now.
    senhaIlegivel_ = false;
    try {
        edtsenha_ftp->setText(DecifrarSegredoBase64(qrparametro_sistema->field("SENHA_FTP").asString()));
    } catch (const ErroSegredo& e) {
        senhaIlegivel_ = true;
        edtsenha_ftp->clear();
        MensagemAtencao(QString::fromUtf8(e.what()));
    }
    // beforePost takes this flag as "typed since loading", so filling the edit from code must not
    // leave it set.
    edtsenha_ftp->setModified(false);
    edtdiretorio_ftp->setFocus();
}

void Tfrmparametro_sistema::btnGravarClick()
{
    // Takes over what the bound edits hold, so the test below and the post see the text on screen.
    dsparametro_sistema->storeAll();
    if (CampoTextoObrigatorio(qrparametro_sistema->field("DIRETORIO_FTP").asString(),
                              QStringLiteral("Diretório do FTP"))) {
        edtdiretorio_ftp->setFocus();
        return;
    }
    try {
        // Post and commit stay together: without the commit, screenClosing would roll the row
        // back.
        if (qrparametro_sistema->isEditing()) {
            qrparametro_sistema->post();
            trquery1->commit();
        }
    } catch (const ui::SilentAbort&) {
        // Already told (the password could not be sealed); the screen stays.
        return;
    } catch (const std::exception& erro) {
        TraduzirErroBanco(erro);
        return;
    }
    close();
}

void Tfrmparametro_sistema::screenClosing()
{
    if (qrparametro_sistema->isActive() && qrparametro_sistema->isEditing())
        qrparametro_sistema->cancel();
    qrparametro_sistema->close();
    if (trquery1->isActive())
        trquery1->rollback();
}
