#include "frames/usenha.h"
#include "platform/ui/screen.h"
#include "services/sessao.h"
#include "frames/dialogos.h"

#include "frames/campos_senha.h"
#include "frames/usenha_prevencao.h"

#include "services/erros.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/senhas.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/ini_file.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

struct Ganchos {
    CadastroSenhaLogin cadastroSenha;
    EncerramentoLogin encerrar;
    TelaLogin pontoReposicao;
    TelaLogin gerenciamentoFci;
    ConsultaEmpresaLogin consultaEmpresa;
    QString pastaIni;
};

Ganchos& ganchos()
{
    static Ganchos g;
    return g;
}

const QString CaptionSenha = QStringLiteral(">>>>>>>  Senha de Acesso  <<<<<<<");
constexpr int TamanhoMaximoSenha = 15;
constexpr int TentativasPermitidas = 3;
constexpr int PapelCodigoEmpresa = Qt::UserRole;
constexpr int PapelInstituicao = Qt::UserRole + 1;

// Puts a global back when the scope ends, also on an exception.
template <typename T>
class Restaurar {
public:
    Restaurar(T& variavel, T valor) : variavel_(variavel), anterior_(variavel) { variavel_ = std::move(valor); }
    ~Restaurar() { variavel_ = anterior_; }
    Restaurar(const Restaurar&) = delete;
    Restaurar& operator=(const Restaurar&) = delete;

private:
    T& variavel_;
    T anterior_;
};

QPushButton* criarBotao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    return botao;
}

// The fields one under another with their labels, and the buttons below.
QVBoxLayout* montarFormulario(QDialog* dialogo, const std::vector<std::pair<QString, QWidget*>>& linhas,
                              QPushButton* ok, QPushButton* cancelar)
{
    auto* campos = new QFormLayout;
    for (const auto& [rotulo, campo] : linhas) {
        // The lists are filled as the form shows: each combo widens to its longest name.
        if (auto* lista = qobject_cast<QComboBox*>(campo)) {
            lista->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            lista->setMinimumContentsLength(20);
        }
        campos->addRow(rotulo, campo);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    auto* layout = new QVBoxLayout(dialogo);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    return layout;
}

// Stores the hash of the password in the user's row while it still holds
// `anterior` (empty: no password yet), so a user whose password another
// station has just chosen is not taken over; false when it no longer did.
// The caller commits.
bool gravarSenhaUsuario(db::Transaction& tr, int empresa, int usuario, const QString& senha, const QString& anterior)
{
    db::Query q(tr, QStringLiteral("UPDATE USUARIO_SISTEMA SET SENHA = :SENHA "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO "
                                   "AND COALESCE(TRIM(SENHA), '') = :ANTERIOR"));
    q.setString("SENHA", GerarHashSenha(senha));
    q.setInt("EMPRESA", empresa);
    q.setInt("CADASTRO", usuario);
    q.setString("ANTERIOR", anterior.trimmed());
    return q.execute() > 0;
}

void cadastrarSenha(int empresa, int usuario)
{
    if (ganchos().cadastroSenha)
        ganchos().cadastroSenha(empresa, usuario);
    else
        DefinirSenhaUsuario(empresa, usuario);
}

void encerrarPrograma()
{
    if (ganchos().encerrar) {
        ganchos().encerrar();
        return;
    }
    if (dm) {
        dm->FecharParametros();
        try {
            dm->Interbase.detach();
        } catch (...) {
            // The program is ending; a connection already lost has nothing to close.
        }
    }
    QCoreApplication::exit(0);
}

void abrirTela(const TelaLogin& tela)
{
    if (tela)
        tela();
}

QString caminhoIni()
{
    const QString pasta = ganchos().pastaIni.isEmpty() ? ObterDiretorioPrograma() : ganchos().pastaIni;
    return QDir(pasta).filePath(ArquivoIni);
}

// The dialog that lets a user without a password choose one and, for the
// first administrator of a company that has none yet, the company's
// supervisor password in the same step. Both are stored together.
class DefinicaoSenha : public DialogoCompartilhado {
public:
    DefinicaoSenha(int empresa, int usuario, bool pedirSupervisor)
        : empresa_(empresa), usuario_(usuario)
    {
        setObjectName(usuario > 0 ? QStringLiteral("frmdefinir_senha") : QStringLiteral("frmdefinir_senha_prevencao"));
        setWindowTitle(CaptionSenha);
        std::vector<std::pair<QString, QWidget*>> linhas;
        if (usuario_ > 0) {
            edtnova_senha = CriarEditSenha(this, QStringLiteral("edtnova_senha"), TamanhoMaximoSenha);
            edtconfirma_senha = CriarEditSenha(this, QStringLiteral("edtconfirma_senha"), TamanhoMaximoSenha);
            linhas.emplace_back(QStringLiteral("Nova senha"), edtnova_senha);
            linhas.emplace_back(QStringLiteral("Confirme a nova senha"), edtconfirma_senha);
        }
        if (pedirSupervisor) {
            edtsenha_prevencao = CriarEditSenha(this, QStringLiteral("edtsenha_prevencao"), TamanhoMaximoSenha);
            edtconfirma_senha_prevencao =
                CriarEditSenha(this, QStringLiteral("edtconfirma_senha_prevencao"), TamanhoMaximoSenha);
            linhas.emplace_back(QStringLiteral("Senha de prevenção (supervisor) da empresa"), edtsenha_prevencao);
            linhas.emplace_back(QStringLiteral("Confirme a senha de prevenção"), edtconfirma_senha_prevencao);
        }
        auto* btnOk = criarBotao(this, QStringLiteral("btnOk"), QStringLiteral("&Ok"));
        auto* btnCancelar = criarBotao(this, QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"));
        QVBoxLayout* layout = montarFormulario(this, linhas, btnOk, btnCancelar);
        if (pedirSupervisor) {
            auto* aviso = new QLabel(
                QStringLiteral("A senha de prevenção libera as ações protegidas da empresa (preço abaixo do mínimo, "
                               "configurações do sistema)."),
                this);
            aviso->setObjectName(QStringLiteral("lbaviso_prevencao"));
            aviso->setWordWrap(true);
            layout->insertWidget(0, aviso);
        }

        connect(btnOk, &QPushButton::clicked, this, [this] { gravar(); });
        connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
        ui::Screen::declareButtonRole(btnCancelar, ui::Screen::ButtonRole::ClosesWindow);
        // Enter moves on through the fields; in the last one it presses "&Ok".
        verTeclasPrimeiro();
        if (!linhas.empty())
            enterNoUltimoCampo(linhas.back().second, btnOk);
    }

    QLineEdit* edtnova_senha = nullptr;
    QLineEdit* edtconfirma_senha = nullptr;
    QLineEdit* edtsenha_prevencao = nullptr;
    QLineEdit* edtconfirma_senha_prevencao = nullptr;

protected:
    void showEvent(QShowEvent* evento) override
    {
        QDialog::showEvent(evento);
        // Opened from the login: it takes the keyboard the same way.
        raise();
        activateWindow();
    }

private:
    bool conferirSenhaUsuario()
    {
        const QString senha = edtnova_senha->text();
        if (ConferirNovaSenha(senha, edtconfirma_senha->text()))
            return true;
        edtconfirma_senha->clear();
        (senha.trimmed().isEmpty() ? edtnova_senha : edtconfirma_senha)->setFocus();
        return false;
    }

    bool conferirSenhaSupervisor()
    {
        const QString senha = edtsenha_prevencao->text();
        if (senha.trimmed().isEmpty()) {
            MensagemAtencao(QStringLiteral("Senha de prevenção não informada. Digite a senha de prevenção da empresa..."));
            edtsenha_prevencao->setFocus();
            return false;
        }
        if (senha.toUpper() != edtconfirma_senha_prevencao->text().toUpper()) {
            MensagemAtencao(QStringLiteral(
                "A confirmação não confere com a senha de prevenção. Digite a mesma senha nos dois campos..."));
            edtconfirma_senha_prevencao->clear();
            edtconfirma_senha_prevencao->setFocus();
            return false;
        }
        return true;
    }

    void gravar()
    {
        if (edtnova_senha && !conferirSenhaUsuario())
            return;
        if (edtsenha_prevencao && !conferirSenhaSupervisor())
            return;
        try {
            db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
            if (edtnova_senha && !gravarSenhaUsuario(tr, empresa_, usuario_, edtnova_senha->text(), QString())) {
                tr.rollback();
                MensagemAtencao(QStringLiteral("A senha deste usuário acaba de ser cadastrada em outra estação. Entre "
                                               "com a senha cadastrada..."));
                reject();
                return;
            }
            if (edtsenha_prevencao)
                GravarSenhaSupervisor(tr, empresa_, edtsenha_prevencao->text());
            tr.commit();
        } catch (const std::exception& e) {
            TraduzirErroBanco(e);
            return;
        }
        accept();
    }

    int empresa_;
    int usuario_;
};

// A company nobody has logged into yet (no user with a password, no
// supervisor password) and an administrator of it: the one who chooses his
// own first password at the login.
bool primeiroAdministrador(db::Transaction& tr, int empresa, int usuario)
{
    if (SenhaSupervisorCadastrada(empresa))
        return false;
    db::Query q(tr, QStringLiteral("SELECT U.ADMINISTRADOR_SISTEMA, (SELECT COUNT(*) FROM USUARIO_SISTEMA O WHERE "
                                   "O.EMPRESA = U.EMPRESA AND COALESCE(TRIM(O.SENHA), '') <> '') COM_SENHA "
                                   "FROM USUARIO_SISTEMA U WHERE U.EMPRESA = :EMPRESA AND U.CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CADASTRO", usuario);
    q.open();
    return !q.eof() && q.field("ADMINISTRADOR_SISTEMA").asString() == QStringLiteral("2")
           && q.field("COM_SENHA").asInt() == 0;
}

// The company still lacks the supervisor password and the user is the one to
// choose it: an administrator of that company.
bool faltaSenhaSupervisor(int empresa, int usuario)
{
    if (SenhaSupervisorCadastrada(empresa))
        return false;
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("SELECT ADMINISTRADOR_SISTEMA FROM USUARIO_SISTEMA "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CADASTRO", usuario);
    q.open();
    return !q.eof() && q.field("ADMINISTRADOR_SISTEMA").asString() == QStringLiteral("2");
}

// The password of the person's own user in another company, asked before
// his first write there. A login names that user only by a text another
// company's administrator may type; the password is that user's own.
class SenhaPessoaEmpresa : public DialogoCompartilhado {
public:
    SenhaPessoaEmpresa(int empresa, int usuario, const QString& instituicao, const QString& login,
                       const QString& armazenada)
        : empresa_(empresa), usuario_(usuario), armazenada_(armazenada)
    {
        setObjectName(QStringLiteral("frmsenha_empresa"));
        setWindowTitle(CaptionSenha);
        const QString nomeEmpresa = QStringLiteral("%1 - %2").arg(empresa, 2, 10, QLatin1Char('0')).arg(instituicao);
        auto* lbempresa = new QLabel(nomeEmpresa, this);
        lbempresa->setObjectName(QStringLiteral("lbempresa"));
        auto* lbusuario = new QLabel(login, this);
        lbusuario->setObjectName(QStringLiteral("lbusuario"));
        edtsenha = CriarEditSenha(this, QStringLiteral("edtsenha"), TamanhoMaximoSenha);
        btnOk = criarBotao(this, QStringLiteral("btnOk"), QStringLiteral("&Ok"));
        auto* btnCancelar = criarBotao(this, QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"));
        QVBoxLayout* layout = montarFormulario(this,
                                               {{QStringLiteral("Empresa"), lbempresa},
                                                {QStringLiteral("Usuário"), lbusuario},
                                                {QStringLiteral("Senha"), edtsenha}},
                                               btnOk, btnCancelar);
        auto* aviso = new QLabel(QStringLiteral("Para gravar na empresa %1, digite a senha do seu usuário nessa "
                                                "empresa.")
                                     .arg(nomeEmpresa),
                                 this);
        aviso->setObjectName(QStringLiteral("lbaviso"));
        aviso->setWordWrap(true);
        layout->insertWidget(0, aviso);
        connect(btnOk, &QPushButton::clicked, this, [this] { conferir(); });
        connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
        ui::Screen::declareButtonRole(btnCancelar, ui::Screen::ButtonRole::ClosesWindow);
        verTeclasPrimeiro();
        // Enter in the password answers, as in the login.
        enterNoUltimoCampo(edtsenha, btnOk);
        edtsenha->setFocus();
    }

    QLineEdit* edtsenha = nullptr;
    QPushButton* btnOk = nullptr;

private:
    void conferir()
    {
        ++tentativas_;
        const QString digitada = edtsenha->text();
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        const ConferenciaSenha conferencia = ConferirSenha(digitada, armazenada_, SenhasLegiveisAceitas(tr));
        if (conferencia != ConferenciaSenha::Recusada) {
            if (conferencia == ConferenciaSenha::AceitaAntiga && gravarSenhaUsuario(tr, empresa_, usuario_, digitada,
                                                                                    armazenada_))
                tr.commit();
            accept();
            return;
        }
        MensagemAtencao(QStringLiteral("Senha inválida. Tente novamente..."));
        if (tentativas_ >= TentativasPermitidas) {
            MensagemAtencao(QStringLiteral("Você ultrapassou as três tentativas de acesso ao sistema\n"
                                           "Contate ao Administrador do Sistema da sua Empresa."));
            reject();
            return;
        }
        edtsenha->clear();
        edtsenha->setFocus();
    }

    int empresa_;
    int usuario_;
    QString armazenada_;
    int tentativas_ = 0;
};

} // namespace

bool ConferirSenhaPessoaEmpresa(int empresa, int usuario)
{
    if (!dm)
        return false;
    QString login;
    QString armazenada;
    QString instituicao;
    {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        db::Query q(tr, QStringLiteral("SELECT U.LOGIN, U.SENHA, P.INSTITUICAO FROM USUARIO_SISTEMA U LEFT JOIN PARSIS P "
                                       "ON P.EMPRESA = U.EMPRESA WHERE U.EMPRESA = :EMPRESA AND U.CADASTRO = :CADASTRO"));
        q.setInt("EMPRESA", empresa);
        q.setInt("CADASTRO", usuario);
        q.open();
        if (q.isEmpty())
            return false;
        login = q.field("LOGIN").asString().trimmed();
        armazenada = q.field("SENHA").asString();
        instituicao = q.field("INSTITUICAO").asString().trimmed();
        tr.commit();
    }
    if (armazenada.trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("O seu usuário %1 da empresa %2 não tem senha. Peça ao Administrador do Sistema "
                                       "dessa empresa que cadastre uma senha para poder gravar nela...")
                            .arg(login)
                            .arg(empresa));
        return false;
    }
    SenhaPessoaEmpresa dialogo(empresa, usuario, instituicao, login, armazenada);
    return ui::dialogService().execDialog(dialogo) == QDialog::Accepted;
}

// ---- Replaceable steps ----

void DefinirCadastroSenhaLogin(CadastroSenhaLogin cadastro) { ganchos().cadastroSenha = std::move(cadastro); }
void DefinirEncerramentoLogin(EncerramentoLogin encerrar) { ganchos().encerrar = std::move(encerrar); }
void DefinirTelaPontoReposicaoMateriaPrima(TelaLogin tela) { ganchos().pontoReposicao = std::move(tela); }
void DefinirTelaGerenciamentoFci(TelaLogin tela) { ganchos().gerenciamentoFci = std::move(tela); }
void DefinirConsultaEmpresaLogin(ConsultaEmpresaLogin consulta) { ganchos().consultaEmpresa = std::move(consulta); }
void DefinirPastaIniLogin(const QString& pasta) { ganchos().pastaIni = pasta; }

void ReiniciarLogin()
{
    ResultadoSenha.clear();
    ModoAbertura.clear();
    LoginInicial = false;
    ConsultaPontoReposicaoLogin = false;
    UsuarioParaCadastro = 0;
    ganchos() = Ganchos{};
}

bool DefinirSenhaUsuario(int empresa, int usuario)
{
    DefinicaoSenha dialogo(empresa, usuario, faltaSenhaSupervisor(empresa, usuario));
    return dialogo.exec() == QDialog::Accepted;
}

bool DefinirSenhaSupervisor(int empresa)
{
    DefinicaoSenha dialogo(empresa, 0, true);
    return dialogo.exec() == QDialog::Accepted;
}

// ---- The login form ----

Tfrmsenha::Tfrmsenha(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsenha"));
    setWindowTitle(CaptionSenha);

    cbempresa = new QComboBox(this);
    cbempresa->setObjectName(QStringLiteral("cbempresa"));
    cbcodigo_usuario = new QComboBox(this);
    cbcodigo_usuario->setObjectName(QStringLiteral("cbcodigo_usuario"));
    cbcodigo_usuario->setVisible(false);
    cbusuario = new QComboBox(this);
    cbusuario->setObjectName(QStringLiteral("cbusuario"));
    cbnome_usuario = new QComboBox(this);
    cbnome_usuario->setObjectName(QStringLiteral("cbnome_usuario"));
    cbnome_usuario->setEnabled(false);
    edtsenha = CriarEditSenha(this, QStringLiteral("edtsenha"), TamanhoMaximoSenha);
    btnOk = criarBotao(this, QStringLiteral("btnOk"), QStringLiteral("&Ok"));
    btnCancelar = criarBotao(this, QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"));

    QVBoxLayout* layout = montarFormulario(this,
                                           {{QStringLiteral("Empresa"), cbempresa},
                                            {QStringLiteral("Usuário"), cbusuario},
                                            {QStringLiteral("Nome"), cbnome_usuario},
                                            {QStringLiteral("Senha"), edtsenha}},
                                           btnOk, btnCancelar);
    layout->addWidget(cbcodigo_usuario);

    connect(cbempresa, &QComboBox::currentIndexChanged, this, [this] { cbempresaChange(); });
    connect(cbusuario, &QComboBox::currentIndexChanged, this, [this] { cbusuarioChange(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });

    if (dm) {
        transacao_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
        transacao_->start();
    }
}

Tfrmsenha::~Tfrmsenha() = default;

void Tfrmsenha::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (mostrado_)
        return;
    mostrado_ = true;
    FormShow();
    // The lists were filled just now: each keeps room for its longest name.
    for (QComboBox* lista : findChildren<QComboBox*>())
        lista->setMinimumWidth(lista->sizeHint().width());
    if (layout())
        layout()->activate();
    // Without a window manager nobody hands the keyboard to a new window: the
    // login takes it itself (the request waits until the window is mapped).
    raise();
    activateWindow();
    // Draws the user's eye to the login among the other windows.
    QApplication::alert(this);
}

void Tfrmsenha::AdicionarEmpresa(int codigo, const QString& instituicao)
{
    // At least two digits; codes above 99 keep all of theirs, so the code is
    // read from the item's data, never from its text.
    const QString texto = QStringLiteral("%1 - %2").arg(codigo, 2, 10, QLatin1Char('0')).arg(instituicao);
    cbempresa->addItem(texto);
    const int i = cbempresa->count() - 1;
    cbempresa->setItemData(i, codigo, PapelCodigoEmpresa);
    cbempresa->setItemData(i, instituicao, PapelInstituicao);
}

void Tfrmsenha::CarregarUsuarios(int empresa, const QString& colunaFiltro)
{
    QString sql = QStringLiteral("SELECT CADASTRO, LOGIN, NOME_COMPLETO FROM USUARIO_SISTEMA "
                                 "WHERE EMPRESA = :EMPRESA AND INATIVO = '1'");
    // The filter column is one of the program's own names.
    if (!colunaFiltro.isEmpty())
        sql += QStringLiteral(" AND %1 = '2'").arg(colunaFiltro);
    sql += QStringLiteral(" ORDER BY LOGIN");
    db::Query q(*transacao_, sql);
    q.setInt("EMPRESA", empresa);
    q.open();

    const bool anterior = carregando_;
    carregando_ = true;
    cbcodigo_usuario->clear();
    cbusuario->clear();
    cbnome_usuario->clear();
    for (q.first(); !q.eof(); q.next()) {
        cbcodigo_usuario->addItem(QString::number(q.field("CADASTRO").asInt()));
        cbusuario->addItem(q.field("LOGIN").asString());
        cbnome_usuario->addItem(q.field("NOME_COMPLETO").asString());
    }
    cbusuario->setCurrentIndex(-1);
    cbcodigo_usuario->setCurrentIndex(-1);
    cbnome_usuario->setCurrentIndex(-1);
    carregando_ = anterior;
}

void Tfrmsenha::SelecionarUsuario(int codigo)
{
    cbusuario->setCurrentIndex(cbcodigo_usuario->findText(QString::number(codigo)));
}

void Tfrmsenha::FormShow()
{
    ResultadoSenha.clear();
    edtsenha->clear();
    tentativas_ = 0;
    fechado_ = false;
    if (!transacao_) {
        // No connection: nothing to list; "&Ok" tries it again.
        btnOk->setFocus();
        return;
    }
    if (!transacao_->isActive())
        transacao_->start();

    carregando_ = true;
    cbempresa->clear();
    if (ModoAbertura.isEmpty()) {
        db::Query empresas(*transacao_, QStringLiteral(
                                            "SELECT EMPRESA, INSTITUICAO FROM PARSIS WHERE INATIVO = '1' ORDER BY EMPRESA"));
        empresas.open();
        int lembrada = -1;
        for (empresas.first(); !empresas.eof(); empresas.next()) {
            const int codigo = empresas.field("EMPRESA").asInt();
            if (codigo == EmpresaAtual)
                lembrada = cbempresa->count();
            AdicionarEmpresa(codigo, empresas.field("INSTITUICAO").asString());
        }
        if (lembrada < 0 && cbempresa->count() > 0)
            lembrada = 0;
        cbempresa->setCurrentIndex(lembrada);
        cbempresa->setEnabled(true);

        // The users listed belong to the company shown, also when the current
        // company is not among the active ones.
        CarregarUsuarios(lembrada >= 0 ? EmpresaSelecionada() : EmpresaAtual);
        const QString padrao = UsuarioPadrao.trimmed();
        const int codigoPadrao = padrao.toInt();
        const int linhaPadrao = codigoPadrao >= 1 ? cbcodigo_usuario->findText(QString::number(codigoPadrao)) : -1;
        if (linhaPadrao >= 0) {
            cbusuario->setCurrentIndex(linhaPadrao);
            edtsenha->setFocus();
        } else {
            cbusuario->setCurrentIndex(cbusuario->count() > 0 ? 0 : -1);
            cbusuario->setFocus();
        }
        carregando_ = false;
        AbrirParametrosEmpresa();
    } else {
        db::Query empresa(*transacao_, QStringLiteral("SELECT EMPRESA, INSTITUICAO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
        empresa.setInt("EMPRESA", EmpresaAtual);
        empresa.open();
        if (!empresa.isEmpty())
            AdicionarEmpresa(empresa.field("EMPRESA").asInt(), empresa.field("INSTITUICAO").asString());
        cbempresa->setCurrentIndex(cbempresa->count() > 0 ? 0 : -1);
        cbempresa->setEnabled(false);
        CarregarUsuarios(EmpresaAtual, ModoAbertura == ModoLiberacao ? QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA")
                                                                     : QStringLiteral("ADMINISTRADOR_SISTEMA"));
        cbusuario->setCurrentIndex(cbusuario->count() > 0 ? 0 : -1);
        edtsenha->setFocus();
        carregando_ = false;
    }
}

int Tfrmsenha::EmpresaSelecionada() const
{
    // The password prompts always ask within the current company.
    if (cbempresa->currentIndex() < 0 || !ModoAbertura.isEmpty())
        return EmpresaAtual;
    return cbempresa->currentData(PapelCodigoEmpresa).toInt();
}

int Tfrmsenha::UsuarioSelecionado() const
{
    bool ok = false;
    const int codigo = cbcodigo_usuario->currentText().toInt(&ok);
    return ok ? codigo : -1;
}

void Tfrmsenha::cbempresaChange()
{
    if (carregando_ || cbempresa->currentIndex() < 0)
        return;
    CarregarUsuarios(EmpresaSelecionada());
    if (!UsuarioPadrao.trimmed().isEmpty())
        SelecionarUsuario(UsuarioPadrao.trimmed().toInt());
    else
        cbusuario->setCurrentIndex(cbusuario->count() > 0 ? 0 : -1);
}

void Tfrmsenha::cbusuarioChange()
{
    const int linha = cbusuario->currentIndex();
    cbcodigo_usuario->setCurrentIndex(linha);
    cbnome_usuario->setCurrentIndex(linha);
}

void Tfrmsenha::btnOkClick()
{
    ++tentativas_;
    if (!transacao_) {
        if (ConectarBanco && ConectarBanco() && dm) {
            // Connected: the form fills as when it was shown.
            transacao_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
            FormShow();
            return;
        }
    } else if (ConferirUsuario()) {
        return;
    }
    if (tentativas_ >= TentativasPermitidas) {
        MensagemAtencao(QStringLiteral("Você ultrapassou as três tentativas de acesso ao sistema\n"
                                       "Contate ao Administrador do Sistema da sua Empresa."));
        btnCancelarClick();
    }
}

bool Tfrmsenha::ConferirUsuario()
{
    const int empresa = EmpresaSelecionada();
    const QString instituicao = cbempresa->currentData(PapelInstituicao).toString();
    db::Query usuario(*transacao_, QStringLiteral(
                                       "SELECT EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, SENHA, ADMINISTRADOR_SISTEMA "
                                       "FROM USUARIO_SISTEMA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    usuario.setInt("EMPRESA", empresa);
    usuario.setInt("CADASTRO", UsuarioSelecionado());
    usuario.open();

    if (usuario.isEmpty()) {
        MensagemAtencao(QStringLiteral("Usuário inválido. Tente novamente..."));
        cbusuario->setFocus();
        return false;
    }

    const int codigo = usuario.field("CADASTRO").asInt();
    const QString armazenada = usuario.field("SENHA").asString();
    if (armazenada.trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("Usuário sem senha. Configure uma senha para login..."));
        // A supervisor's or releaser's password protects an action: whoever is
        // at the station must not be able to choose it here and pass.
        if (!ModoAbertura.isEmpty()) {
            edtsenha->setFocus();
            return false;
        }
        // Only the first administrator of a new company chooses his own
        // password here; any other user without one (carried over, or whose
        // password was cleared) is claimed with the company's supervisor
        // password, so that not whoever is at the station takes him.
        if (!primeiroAdministrador(*transacao_, empresa, codigo)) {
            if (!SenhaSupervisorCadastrada(empresa)) {
                MensagemAtencao(QStringLiteral("Este usuário não tem senha e a empresa não tem senha de prevenção. "
                                               "Peça ao Administrador do Sistema que cadastre uma senha para ele..."));
                edtsenha->setFocus();
                return false;
            }
            const bool liberado = SolicitarSenhaSupervisor(empresa);
            // The prompt's answer is not the login's: nobody has logged in.
            ResultadoSenha.clear();
            if (!liberado) {
                edtsenha->setFocus();
                return false;
            }
        }
        {
            // The session's user stays who it was, whatever the registration does.
            Restaurar<int> cadastro(UsuarioParaCadastro, codigo);
            Restaurar<int> atual(UsuarioAtual, codigo);
            cadastrarSenha(empresa, codigo);
        }
        UsuarioParaCadastro = 0;
        edtsenha->setFocus();
        return false;
    }

    const QString digitada = edtsenha->text();
    const ConferenciaSenha conferencia = ConferirSenha(digitada, armazenada, SenhasLegiveisAceitas(*transacao_));
    if (conferencia == ConferenciaSenha::Recusada) {
        MensagemAtencao(QStringLiteral("Senha inválida. Tente novamente..."));
        edtsenha->setFocus();
        return false;
    }
    if (conferencia == ConferenciaSenha::AceitaAntiga) {
        // An old value (readable, or the hashes of both its readings): from
        // now on only the hash of the password typed is kept.
        gravarSenhaUsuario(*transacao_, empresa, codigo, digitada, armazenada);
        transacao_->commitRetaining();
    }

    ResultadoSenha = ResultadoSenhaOk;
    // An administrator of a company without a supervisor password chooses it
    // now; he may leave it for a later login.
    if (ModoAbertura.isEmpty() && usuario.field("ADMINISTRADOR_SISTEMA").asString() == QStringLiteral("2")
        && !SenhaSupervisorCadastrada(empresa))
        DefinirSenhaSupervisor(empresa);
    if (ModoAbertura.isEmpty())
        ConcluirLogin(usuario.field("EMPRESA").asInt(), instituicao, usuario);
    accept();
    return true;
}

void Tfrmsenha::ConcluirLogin(int empresa, const QString& instituicao, const db::Query& usuario)
{
    const TrocaSessao troca{MudancaSessao::Login, EmpresaAtual, UsuarioAtual};
    EmpresaAtual = empresa;
    EmpresaLogin = empresa;
    // Another person may have logged in: what the last one proved is his.
    UsuariosComprovados.clear();
    NomeEmpresa = instituicao.left(50);
    UsuarioAtual = usuario.field("CADASTRO").asInt();
    LoginUsuario = usuario.field("LOGIN").asString();
    NomeUsuario = usuario.field("NOME_COMPLETO").asString();
    UsuarioAdministrador = usuario.field("ADMINISTRADOR_SISTEMA").asString() == QStringLiteral("2");
    if (!dm->trgeral->isActive())
        dm->trgeral->start();
    // What the program kept for the former company, user and parameters
    // goes before anything runs in the new session.
    AbrirParametrosEmpresa();
    ReiniciarEstadoSessao(troca);
    if (!CarregarUsuario())
        return;

    ConsultaPontoReposicaoLogin = false;
    if (dm->qrusuario->field("CONS_ESTOQUE_MINIMO_MATERIAL").asString() == QStringLiteral("2")) {
        ConsultaPontoReposicaoLogin = true;
        abrirTela(ganchos().pontoReposicao);
    }
    GravarUsuarioPadrao();
    if (LoginInicial && dm->qrusuario->field("RESPONSAVEL_FCI").asString() == QStringLiteral("2"))
        VerificarFci();
}

void Tfrmsenha::VerificarFci()
{
    const QDate hoje = HojeEstacao();
    const QDate inicio(hoje.year(), hoje.month(), 1);
    const QDate fim = inicio.addMonths(1).addDays(-1);
    db::Query q(*transacao_, QStringLiteral("SELECT COUNT(*) QUANTIDADE_FCI FROM FCI "
                                            "WHERE EMPRESA = :EMPRESA AND DATA >= :DATA_INICIAL AND DATA < "
                                            ":DATA_SEGUINTE"));
    q.setInt("EMPRESA", EmpresaAtual);
    // The whole of the last day counts, whatever the time stored with it.
    q.setDateTime("DATA_INICIAL", QDateTime(inicio, QTime(0, 0)));
    q.setDateTime("DATA_SEGUINTE", QDateTime(fim.addDays(1), QTime(0, 0)));
    q.open();
    if (q.field("QUANTIDADE_FCI").asInt() > 0)
        return;
    MensagemAtencao(QStringLiteral("O sistema detectou que não foram geradas as FCI(Ficha do Conteudo de Importação)!\n"
                                   "A tela de Geração da mesma será aberta para podermos gerá-las."));
    abrirTela(ganchos().gerenciamentoFci);
}

void Tfrmsenha::btnCancelarClick() { reject(); }

void Tfrmsenha::reject()
{
    QDialog::reject();
    // Giving up the start-up login ends the program.
    if (LoginInicial && ResultadoSenha != ResultadoSenhaOk)
        encerrarPrograma();
}

void Tfrmsenha::done(int resultado)
{
    if (!fechado_) {
        fechado_ = true;
        try {
            if (transacao_ && transacao_->isActive())
                transacao_->commit();
        } catch (...) {
            // Only reads are left on it; a lost connection loses nothing.
        }
        // The login may have changed the company: its parameters are read again.
        AbrirParametrosEmpresa();
    }
    mostrado_ = false;
    QDialog::done(resultado);
}

void Tfrmsenha::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves to the next field, as everywhere in the system; from the
        // password (the last field) and on a button it logs in or presses it.
        if (auto* botao = qobject_cast<QPushButton*>(focusWidget()))
            botao->click();
        else if (focusWidget() == edtsenha)
            btnOk->click();
        else
            focusNextChild();
        evento->accept();
        return;
    case Qt::Key_F4:
        ConsultarEmpresa();
        evento->accept();
        return;
    default:
        // F10 opens nothing here: the support tools need a logged user.
        QDialog::keyPressEvent(evento);
    }
}

void Tfrmsenha::ConsultarEmpresa()
{
    // Without a connection there is nothing to look up.
    if (!transacao_)
        return;
    const int escolhida = ganchos().consultaEmpresa ? ganchos().consultaEmpresa() : 0;
    TituloTelaAtiva = windowTitle();
    if (escolhida <= 0)
        return;
    db::Query q(*transacao_, QStringLiteral("SELECT EMPRESA, INSTITUICAO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", escolhida);
    q.open();
    if (q.isEmpty())
        return;
    carregando_ = true;
    cbempresa->clear();
    AdicionarEmpresa(q.field("EMPRESA").asInt(), q.field("INSTITUICAO").asString());
    // The chosen company is the only item, not yet selected: choosing it loads
    // its users. Until then no user is offered, as the ones listed belonged to
    // the company shown before.
    cbempresa->setCurrentIndex(-1);
    cbcodigo_usuario->clear();
    cbusuario->clear();
    cbnome_usuario->clear();
    carregando_ = false;
    cbempresa->setFocus();
}

// ---- Default user of the station ----

void Tfrmsenha::GravarUsuarioPadrao()
{
    if (!UsuarioPadrao.trimmed().isEmpty())
        return;
    const bool configurar =
        Confirmar(QStringLiteral("Nenhum Usuário Padrão foi Detectado nesta Estação de Trabalho. \n"
                                 "Deseja configurar o Usuário Logado como Padrão para esta Estação de Trabalho? "));
    const QString valor = QString::number(configurar ? UsuarioAtual : 0);
    QString erro;
    try {
        os::IniFile ini(caminhoIni());
        ini.load();
        ini.setValue(SecaoIni, QStringLiteral("Usuario_padrao"), valor);
        ini.save(&erro);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    // A station that cannot write its INI file asks again next time: said
    // now, so that the user knows why.
    if (!erro.isEmpty())
        MensagemAtencao(QStringLiteral("O usuário padrão não pôde ser gravado nesta estação: %1\n"
                                       "A pergunta será feita de novo no próximo acesso.")
                            .arg(erro));
    // The session follows what the station now holds, so it is not asked twice.
    UsuarioPadrao = valor;
}

// ---- Entry points ----

namespace {
bool solicitarSenha(const QString& modo)
{
    ModoAbertura = modo;
    try {
        Tfrmsenha formulario;
        formulario.exec();
    } catch (...) {
        ModoAbertura.clear();
        throw;
    }
    ModoAbertura.clear();
    return ResultadoSenha == ResultadoSenhaOk;
}
} // namespace

bool SolicitarSenhaPrevencao() { return solicitarSenha(ModoPrevencao); }
bool SolicitarSenhaLiberacao() { return solicitarSenha(ModoLiberacao); }

bool SenhaBaixaTitulo()
{
    if (UsuarioAdministrador
        || ParsisEmpresaAtual().texto(parsis::Coluna::USA_SENHA_ADMIN_BAIXA_TITULO) == QLatin1String("1"))
        return true;
    return SolicitarSenhaPrevencao();
}

bool SenhaEstornoBaixas(bool desfazBaixas) { return !desfazBaixas || SenhaBaixaTitulo(); }

bool SenhaExclusaoTitulo() { return UsuarioAdministrador || SolicitarSenhaPrevencao(); }

bool ConfirmarExclusaoDocumento(bool comPagamentos, const QString& perguntaPagos)
{
    if (!comPagamentos)
        return Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"));
    return Confirmar(perguntaPagos) && SenhaExclusaoTitulo();
}
