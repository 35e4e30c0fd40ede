#include "maintenance/usenha_suporte.h"
#include "platform/ui/screen.h"

#include "frames/campos_senha.h"

#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/senhas.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "frames/usenha.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int cadastroParametros = 1;
constexpr int tamanhoSenha = 20;

// An old value (kept in clear, or the hashes of both its readings) is
// replaced by the hash of the password once it was accepted.
void substituirPorHash(const QString& digitada, const QString& armazenada)
{
    try {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        tr.start();
        db::Query q(tr, QStringLiteral("UPDATE PARAMETRO_SISTEMA SET SENHA_SUPORTE = :NOVA "
                                       "WHERE CADASTRO = :CADASTRO AND SENHA_SUPORTE = :ANTIGA"));
        q.setString("NOVA", GerarHashSenha(digitada));
        q.setInt("CADASTRO", cadastroParametros);
        q.setString("ANTIGA", armazenada);
        q.execute();
        tr.commit();
    } catch (const std::exception& e) {
        // The password was right; the hash is stored at the next acceptance.
        GravarLogErro(QStringLiteral("Senha de suporte: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

QString SenhaSuporteArmazenada()
{
    if (!dm)
        return {};
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT SENHA_SUPORTE FROM PARAMETRO_SISTEMA WHERE CADASTRO = :CADASTRO"));
    q.setInt("CADASTRO", cadastroParametros);
    q.open();
    const QString senha = q.isEmpty() ? QString() : q.field("SENHA_SUPORTE").asString().trimmed();
    tr.commit();
    return senha;
}

bool DefinirSenhaSuporte(const QString& novaSenha, const QString& confirmacao)
{
    if (!ConferirNovaSenha(novaSenha, confirmacao))
        return false;
    if (!dm)
        return false;
    try {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        tr.start();
        const QString hash = GerarHashSenha(novaSenha);
        // Only while none is stored: defining never replaces a password.
        db::Query atualizar(tr, QStringLiteral("UPDATE PARAMETRO_SISTEMA SET SENHA_SUPORTE = :SENHA "
                                               "WHERE CADASTRO = :CADASTRO "
                                               "AND (SENHA_SUPORTE IS NULL OR TRIM(SENHA_SUPORTE) = '')"));
        atualizar.setString("SENHA", hash);
        atualizar.setInt("CADASTRO", cadastroParametros);
        if (atualizar.execute() == 0) {
            db::Query existe(tr, QStringLiteral("SELECT CADASTRO FROM PARAMETRO_SISTEMA WHERE CADASTRO = :CADASTRO"));
            existe.setInt("CADASTRO", cadastroParametros);
            existe.open();
            if (!existe.isEmpty()) {
                tr.rollback();
                MensagemAtencao(QStringLiteral("A senha de suporte já foi definida. Informe-a para continuar..."));
                return false;
            }
            db::Query inserir(tr, QStringLiteral("INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_SUPORTE) "
                                                 "VALUES (:CADASTRO, :SENHA)"));
            inserir.setInt("CADASTRO", cadastroParametros);
            inserir.setString("SENHA", hash);
            inserir.execute();
        }
        tr.commit();
    } catch (const db::Error& e) {
        if (e.isUniqueViolation() || e.isLockConflict()) {
            MensagemAtencao(QStringLiteral("A senha de suporte já foi definida. Informe-a para continuar..."));
            return false;
        }
        TraduzirErroBanco(e);
        return false;
    } catch (const std::exception& e) {
        TraduzirErroBanco(e);
        return false;
    }
    MensagemAtencao(QStringLiteral("Senha de suporte definida com sucesso!"));
    return true;
}

Tfrmsenha_suporte::Tfrmsenha_suporte(QWidget* parent) : QDialog(parent)
{
    // A caller never sees the result of an earlier prompt.
    ResultadoSenha.clear();
    setObjectName(QStringLiteral("frmsenha_suporte"));
    setWindowTitle(QStringLiteral("Senha de Acesso ( Suporte )..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    lbltitulo = new QLabel(QStringLiteral("Senha de Acesso ao Suporte Técnico"), this);
    QFont fonte = lbltitulo->font();
    fonte.setBold(true);
    lbltitulo->setFont(fonte);

    edtlogin = new QLineEdit(QStringLiteral("Suporte Técnico"), this);
    edtlogin->setObjectName(QStringLiteral("edtlogin"));
    edtlogin->setMaxLength(tamanhoSenha);
    edtlogin->setEnabled(false);
    edtsenha = CriarEditSenha(this, QStringLiteral("edtsenha"), tamanhoSenha);

    btnok = new QPushButton(QStringLiteral("&Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setAutoDefault(false);
    btncancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    btncancelar->setAutoDefault(false);
    connect(btnok, &QPushButton::clicked, this, &Tfrmsenha_suporte::btnokClick);
    connect(btncancelar, &QPushButton::clicked, this, &Tfrmsenha_suporte::btncancelarClick);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Login"), edtlogin);
    campos->addRow(QStringLiteral("Senha"), edtsenha);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbltitulo);
    layout->addLayout(campos);
    layout->addLayout(LinhaBotoesOkCancelar(btnok, btncancelar));
    edtsenha->setFocus();
}

void Tfrmsenha_suporte::btnokClick()
{
    ResultadoSenha.clear();
    QString armazenada;
    try {
        armazenada = SenhaSuporteArmazenada();
    } catch (const std::exception& e) {
        TraduzirErroBanco(e);
        return;
    }
    if (armazenada.isEmpty()) {
        MensagemAtencao(QStringLiteral("Senha de suporte não configurada..."));
        if (UsuarioAdministrador && Confirmar(QStringLiteral("Deseja definir a senha de suporte agora?"))) {
            Tfrmnova_senha_suporte nova(this);
            nova.exec();
        }
        edtsenha->clear();
        edtsenha->setFocus();
        return;
    }
    // Compared in upper case, as the support password always was.
    const QString digitada = edtsenha->text().toUpper();
    ConferenciaSenha conferencia = ConferenciaSenha::Recusada;
    try {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        conferencia = ConferirSenha(digitada, armazenada, SenhasLegiveisAceitas(tr));
    } catch (const std::exception& e) {
        TraduzirErroBanco(e);
        return;
    }
    if (conferencia == ConferenciaSenha::Recusada) {
        ++recusas_;
        GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Senha de suporte"), QStringLiteral("Recusada"),
                         QStringLiteral("Login: ") + edtlogin->text() + QStringLiteral(" - Estação: ")
                             + ObterNomeComputador() + QStringLiteral(" - Tentativa ") + QString::number(recusas_));
        MensagemAtencao(QStringLiteral("Senha inválida. Tente novamente..."));
        if (recusas_ >= TentativasSenhaSuporte) {
            reject();
            return;
        }
        edtsenha->setFocus();
        return;
    }
    if (conferencia == ConferenciaSenha::AceitaAntiga)
        substituirPorHash(digitada, armazenada);
    ResultadoSenha = ResultadoSenhaOk;
    accept();
}

bool PedirSenhaSuporte(const QString& login)
{
    Tfrmsenha_suporte senha;
    if (!login.isEmpty())
        senha.edtlogin->setText(login);
    ui::dialogService().execDialog(senha);
    return ResultadoSenha == ResultadoSenhaOk;
}

void Tfrmsenha_suporte::btncancelarClick() { reject(); }

void Tfrmsenha_suporte::reject()
{
    ResultadoSenha.clear();
    QDialog::reject();
}

void Tfrmsenha_suporte::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        if (focusWidget() == edtsenha)
            btnokClick();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

Tfrmnova_senha_suporte::Tfrmnova_senha_suporte(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmnova_senha_suporte"));
    setWindowTitle(QStringLiteral("Definir Senha de Suporte..."));
    edtnova_senha = CriarEditSenha(this, QStringLiteral("edtnova_senha"), tamanhoSenha);
    edtconfirmacao = CriarEditSenha(this, QStringLiteral("edtconfirmacao"), tamanhoSenha);
    btnok = new QPushButton(QStringLiteral("&Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btncancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    connect(btnok, &QPushButton::clicked, this, &Tfrmnova_senha_suporte::btnokClick);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);

    ui::Screen::declareButtonRole(btncancelar, ui::Screen::ButtonRole::ClosesWindow);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nova Senha"), edtnova_senha);
    campos->addRow(QStringLiteral("Confirme a Senha"), edtconfirmacao);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(LinhaBotoesOkCancelar(btnok, btncancelar));
}

void Tfrmnova_senha_suporte::btnokClick()
{
    if (DefinirSenhaSuporte(edtnova_senha->text(), edtconfirmacao->text()))
        accept();
}
