#include "frames/formularios.h"

#include "frames/dialogos.h"
#include "frames/menu_principal.h"
#include "frames/usenha.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sessao.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/report/layout.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/screen.h"
#include "platform/ui/window_fit.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QBoxLayout>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

const char* const propriedadeCodigoMenu = "kelmarisCodigoTelaMenu";
const char* const propriedadeRecusada = "kelmarisAcessoRecusado";

std::map<QString, FabricaFormulario>& registro()
{
    static std::map<QString, FabricaFormulario> fabricas;
    static bool iniciado = false;
    if (!iniciado) {
        iniciado = true;
        RegistrarTelasDialogos();
    }
    return fabricas;
}

// Centres the screen on the first show, once its size is final.
class Centralizador : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show) {
            auto* tela = static_cast<QWidget*>(objeto);
            tela->move(ui::centredPosition(tela));
            // A screen that grows after it shows stays inside the display.
            ui::keepOnScreen(tela);
            objeto->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// A window that follows its layout's size would lose the minimum the screen
// set for itself: the layout keeps it across its rows.
void manterMinimoProprio(QWidget* tela)
{
    auto* caixa = qobject_cast<QBoxLayout*>(tela->layout());
    if (!caixa)
        return;
    const QMargins margens = caixa->contentsMargins();
    const bool vertical = caixa->direction() == QBoxLayout::TopToBottom
                          || caixa->direction() == QBoxLayout::BottomToTop;
    const int minimo = vertical ? tela->minimumWidth() - margens.left() - margens.right()
                                : tela->minimumHeight() - margens.top() - margens.bottom();
    if (minimo > 0)
        caixa->addStrut(minimo);
}

// Single border with only the system-menu and close buttons, not resizable,
// centred on the screen.
void aplicarMoldura(QWidget* tela)
{
    const Qt::WindowFlags tipo = qobject_cast<QDialog*>(tela) ? Qt::Dialog : Qt::Window;
    tela->setWindowFlags(tipo | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint);
    // The parts the screen shows are settled before it takes its size.
    if (auto* s = qobject_cast<ui::Screen*>(tela))
        s->prepareLayout();
    // Taller or wider than the screen: the fields scroll, the buttons stay.
    ui::fitToScreen(tela);
    // Wide enough for its whole title.
    const int titulo = ui::titleWidth(tela);
    if (tela->testAttribute(Qt::WA_Resized)) {
        tela->setFixedSize(qMax(tela->width(), titulo), tela->height());
    } else if (tela->layout()) {
        tela->setMinimumWidth(qMax(tela->minimumWidth(), titulo));
        manterMinimoProprio(tela);
        tela->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    tela->installEventFilter(new Centralizador(tela));
}

// Ends a local event loop when the screen it watches is hidden or destroyed.
class FimTelaModal : public QObject {
public:
    FimTelaModal(QWidget* tela, QEventLoop& laco) : QObject(tela), laco_(laco)
    {
        tela->installEventFilter(this);
        connect(tela, &QObject::destroyed, &laco, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Hide)
            laco_.quit();
        return false;
    }

private:
    QEventLoop& laco_;
};

void executarModal(QWidget* tela)
{
    if (auto* dialogo = qobject_cast<QDialog*>(tela)) {
        dialogo->exec();
        return;
    }
    QPointer<QWidget> guarda(tela);
    QEventLoop laco;
    new FimTelaModal(tela, laco);
    tela->setWindowModality(Qt::ApplicationModal);
    // Marked as QDialog::exec marks the window its loop waits on.
    tela->setAttribute(Qt::WA_ShowModal, true);
    tela->show();
    if (guarda && tela->isVisible())
        laco.exec(QEventLoop::DialogExec);
    if (guarda) {
        tela->setAttribute(Qt::WA_ShowModal, false);
        tela->hide();
    }
}

QString nomeSoftwareHouse()
{
    if (!dm || !dm->qrsoftware_house || !dm->qrsoftware_house->isActive() || dm->qrsoftware_house->isEmpty())
        return {};
    return dm->qrsoftware_house->field("NOME").asString();
}

QString linhaTela(const QString& titulo)
{
    return QStringLiteral("\nTela: \" ") + titulo + QStringLiteral(" \"");
}

struct TelaSistema {
    bool encontrada = false;
    int cadastro = 0;
    int modulo = 0;
};

TelaSistema lerTelaSistema(const QString& nomeFormulario)
{
    dm->trtela_sistema->ensureActive();
    db::Query q(*dm->trtela_sistema,
                QStringLiteral("SELECT CADASTRO, MODULO FROM TELA_SISTEMA WHERE NAME_FORM = :NAME_FORM"));
    q.setString("NAME_FORM", nomeFormulario);
    q.open();
    TelaSistema t;
    if (q.isEmpty())
        return t;
    t.encontrada = true;
    t.cadastro = q.field("CADASTRO").asInt();
    t.modulo = q.field("MODULO").asInt();
    return t;
}

// The register of an unregistered screen, behind the support password. A
// register that is itself unregistered must not open itself again.
void abrirCadastroNovaTela(const QString& nomeFormulario, const QString& titulo)
{
    static bool abrindo = false;
    TituloTelaAtiva = titulo;
    NomeFormularioNovaTela = nomeFormulario;
    if (abrindo)
        return;
    abrindo = true;
    try {
        // The register asks the supervisor password itself before it
        // registers the screen.
        const QString codigoMenu = CodigoTelaMenu;
        AbrirFormulario(QStringLiteral("Tfrmcad_tela_sistema"), nullptr, true);
        CodigoTelaMenu = codigoMenu;
    } catch (...) {
        abrindo = false;
        NomeFormularioNovaTela.clear();
        throw;
    }
    abrindo = false;
    // A later opening of the register is an ordinary one.
    NomeFormularioNovaTela.clear();
}

} // namespace

void RegistrarFormulario(const QString& classe, FabricaFormulario fabrica)
{
    registro()[classe] = std::move(fabrica);
}

bool FormularioRegistrado(const QString& classe)
{
    const auto& r = registro();
    const auto it = r.find(classe);
    return it != r.end() && it->second;
}

QStringList FormulariosRegistrados()
{
    QStringList classes;
    for (const auto& [classe, fabrica] : registro())
        if (fabrica)
            classes << classe;
    return classes;
}

QString NomeFormulario(const QString& classe)
{
    QString nome = classe.trimmed();
    if (nome.startsWith(QLatin1Char('T')) || nome.startsWith(QLatin1Char('t')))
        nome.remove(0, 1);
    return nome.toLower();
}

QWidget* CriarFormulario(const QString& classe)
{
    QWidget* tela = nullptr;
    const auto& r = registro();
    const auto it = r.find(classe);
    if (it != r.end() && it->second)
        tela = it->second();
    if (!tela)
        tela = new TelaProvisoria(classe);
    if (tela->objectName().isEmpty())
        tela->setObjectName(NomeFormulario(classe));
    aplicarMoldura(tela);
    RegistrarFormularioAberto(tela, classe);
    return tela;
}

namespace {
QHash<QString, int>& formulariosAbertos()
{
    static QHash<QString, int> abertos;
    return abertos;
}
} // namespace

void RegistrarFormularioAberto(QWidget* tela, const QString& classe)
{
    ++formulariosAbertos()[classe];
    QObject::connect(tela, &QObject::destroyed, [classe] {
        auto& abertos = formulariosAbertos();
        if (--abertos[classe] <= 0)
            abertos.remove(classe);
    });
}

bool FormularioAberto(const QString& classe)
{
    return formulariosAbertos().value(classe) > 0;
}

QWidget* AbrirFormulario(const QString& classe, QObject* remetente, bool modal)
{
    return AbrirFormulario(classe, remetente, modal, {});
}

QWidget* AbrirFormulario(const QString& classe, QObject* remetente, bool modal,
                         const std::function<void(QWidget*)>& preparar)
{
    RegistrarCodigoTela(remetente);

    QWidget* tela = CriarFormulario(classe);
    tela->setProperty(propriedadeCodigoMenu, CodigoTelaMenu);
    if (preparar)
        preparar(tela);

    QPointer<QWidget> guarda(tela);
    if (!modal) {
        tela->setAttribute(Qt::WA_DeleteOnClose, true);
        tela->show();
        if (!guarda)
            return nullptr;
        if (AcessoRecusado(tela)) {
            tela->close();
            return nullptr;
        }
        return tela;
    }

    // Deleted after the caller had its chance to read what the screen left.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    executarModal(tela);
    CodigoTelaMenu.clear();
    if (!guarda)
        return nullptr;
    const bool recusada = AcessoRecusado(tela);
    tela->deleteLater();
    return recusada ? nullptr : tela;
}

QString CodigoTelaDoRemetente(QObject* remetente)
{
    if (auto* acao = qobject_cast<QAction*>(remetente)) {
        QString texto = acao->text();
        texto.remove(QLatin1Char('&'));
        const qsizetype hifen = texto.indexOf(QLatin1Char('-'));
        return hifen < 0 ? QString() : texto.left(hifen).trimmed();
    }
    // Tool buttons are the toolbar's: no code.
    if (qobject_cast<QToolButton*>(remetente))
        return {};
    if (auto* botao = qobject_cast<QAbstractButton*>(remetente)) {
        QString texto = botao->text();
        texto.remove(QLatin1Char('&'));
        return texto.trimmed();
    }
    return {};
}

void RegistrarCodigoTela(QObject* remetente)
{
    CodigoTelaMenu = CodigoTelaDoRemetente(remetente);
}

bool VerificarPrivilegioTela(const QString& nomeFormulario, const QString& titulo)
{
    TelaAtual = 0;
    if (!dm)
        return false;

    const TelaSistema tela = lerTelaSistema(nomeFormulario);
    if (!tela.encontrada) {
        MensagemAtencao(QStringLiteral("Não foi Possível Encontrar a Tela do Sistema: ") + titulo
                        + QStringLiteral("\nEntre em Contato com a ") + nomeSoftwareHouse()
                        + QStringLiteral(" para maiores informações."));
        abrirCadastroNovaTela(nomeFormulario, titulo);
        return false;
    }

    dm->trprivilegio->ensureActive();
    // A history may have made another company current: the right there is
    // the same person's, and one with no user there has none.
    const std::optional<int> usuario = UsuarioDaPessoaNaEmpresa(*dm->trprivilegio, EmpresaAtual);
    db::Query q(*dm->trprivilegio,
                QStringLiteral("SELECT EMPRESA, CONSULTAR FROM PRIVILEGIO WHERE EMPRESA = :EMPRESA AND "
                               "USUARIO = :USUARIO AND MODULO = :MODULO AND TELA = :TELA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("USUARIO", usuario.value_or(0));
    q.setInt("MODULO", tela.modulo);
    q.setInt("TELA", tela.cadastro);
    q.open();
    if (!usuario || q.isEmpty()) {
        MensagemAtencao(
            QStringLiteral("Privilégio de Acesso não Cadastrado. Verifique com o Administrador do Sistema")
            + linhaTela(titulo));
        return false;
    }
    if (q.field("CONSULTAR").asString() != QStringLiteral("2")) {
        MensagemAtencao(QStringLiteral("Usuário sem Permissão de Acesso. Consulte o Administrador do Sistema.")
                        + linhaTela(titulo));
        return false;
    }
    TelaAtual = tela.cadastro;
    return true;
}

void BotoesNoFimDaOrdem(QWidget* tela, QWidget* botao)
{
    QList<QWidget*> botoes;
    if (QLayout* linha = botao->parentWidget()->layout())
        for (int i = 0; i < linha->count(); ++i)
            if (QLayout* l = linha->itemAt(i)->layout(); l && l->indexOf(botao) >= 0)
                for (int j = 0; j < l->count(); ++j)
                    if (auto* b = qobject_cast<QPushButton*>(l->itemAt(j)->widget()))
                        botoes << b;
    if (botoes.isEmpty())
        botoes = {botao};
    QWidget* ultimo = nullptr;
    for (QWidget* w = tela->nextInFocusChain(); w && w != tela; w = w->nextInFocusChain())
        if (tela->isAncestorOf(w) && !botoes.contains(w) && (w->focusPolicy() & Qt::TabFocus))
            ultimo = w;
    if (!ultimo)
        return;
    for (QWidget* b : botoes) {
        QWidget::setTabOrder(ultimo, b);
        ultimo = b;
    }
}

namespace {

// The logged person's user in the company of colunaEmpresa, as a select of
// at most one row: the active user there with his login, when no other user
// there has it too. Aliases of their own: the caller's column may name any.
QString sqlUsuarioDaPessoa(const QString& colunaEmpresa)
{
    return QStringLiteral(
               "(SELECT PESSOA_U.CADASTRO FROM USUARIO_SISTEMA PESSOA_L JOIN USUARIO_SISTEMA PESSOA_U ON "
               "PESSOA_U.EMPRESA = %1 AND PESSOA_U.INATIVO = '1' AND "
               "UPPER(TRIM(PESSOA_U.LOGIN)) = UPPER(TRIM(PESSOA_L.LOGIN)) WHERE "
               "PESSOA_L.EMPRESA = :EMPRESA_LOGIN_PRIVILEGIO AND PESSOA_L.CADASTRO = :USUARIO_PRIVILEGIO AND "
               "TRIM(PESSOA_L.LOGIN) <> '' AND NOT EXISTS (SELECT 1 FROM USUARIO_SISTEMA PESSOA_D WHERE "
               "PESSOA_D.EMPRESA = %1 AND PESSOA_D.CADASTRO <> PESSOA_U.CADASTRO AND "
               "UPPER(TRIM(PESSOA_D.LOGIN)) = UPPER(TRIM(PESSOA_L.LOGIN))))")
        .arg(colunaEmpresa);
}

void vincularPessoa(db::Query& q)
{
    q.setInt("EMPRESA_LOGIN_PRIVILEGIO", EmpresaDoLogin());
    q.setInt("USUARIO_PRIVILEGIO", UsuarioAtual);
}

} // namespace

QString CondicaoPrivilegioTela(const QString& colunaEmpresa)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM PRIVILEGIO PRIV_P JOIN TELA_SISTEMA PRIV_T ON "
                          "PRIV_T.CADASTRO = PRIV_P.TELA AND PRIV_T.MODULO = PRIV_P.MODULO WHERE PRIV_P.EMPRESA = %1 "
                          "AND PRIV_T.NAME_FORM = :FORMULARIO_PRIVILEGIO AND PRIV_P.CONSULTAR = '2' AND "
                          "((PRIV_P.EMPRESA = :EMPRESA_LOGIN_PRIVILEGIO AND PRIV_P.USUARIO = :USUARIO_PRIVILEGIO) OR "
                          "(PRIV_P.EMPRESA <> :EMPRESA_LOGIN_PRIVILEGIO AND PRIV_P.USUARIO = %2)))")
        .arg(colunaEmpresa, sqlUsuarioDaPessoa(QStringLiteral("PRIV_P.EMPRESA")));
}

QVariantMap ValoresPrivilegioTela(const QString& nomeFormulario)
{
    return {{QStringLiteral("EMPRESA_LOGIN_PRIVILEGIO"), EmpresaDoLogin()},
            {QStringLiteral("USUARIO_PRIVILEGIO"), UsuarioAtual},
            {QStringLiteral("FORMULARIO_PRIVILEGIO"), nomeFormulario}};
}

std::optional<int> UsuarioDaPessoaNaEmpresa(db::Transaction& tr, int empresa, UsoEmpresa uso)
{
    if (empresa == EmpresaDoLogin())
        return UsuarioAtual;
    if (const auto comprovado = UsuariosComprovados.find(empresa); comprovado != UsuariosComprovados.end())
        return comprovado->second;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT ") + sqlUsuarioDaPessoa(QStringLiteral("CAST(:EMPRESA AS INTEGER)")) +
                        QStringLiteral(" FROM RDB$DATABASE"));
    q.setInt("EMPRESA", empresa);
    vincularPessoa(q);
    q.open();
    if (q.isEmpty() || q.field(0).isNull())
        return std::nullopt;
    const int usuario = q.field(0).asInt();
    if (uso == UsoEmpresa::Leitura)
        return usuario;
    // A login text is whatever the login company's administrator typed: only
    // that user's own password shows the person is the same.
    if (!ConferirSenhaPessoaEmpresa(empresa, usuario))
        return std::nullopt;
    UsuariosComprovados[empresa] = usuario;
    return usuario;
}

QString MensagemPessoaNaoComprovada(int empresa)
{
    return QStringLiteral("A senha do seu usuário na empresa %1 não foi confirmada: nada foi gravado nessa empresa.")
        .arg(empresa);
}

bool AdministradorNaEmpresa(db::Transaction& tr, int empresa, UsoEmpresa uso)
{
    const std::optional<int> usuario = UsuarioDaPessoaNaEmpresa(tr, empresa);
    if (!usuario)
        return false;
    db::Query q(tr, QStringLiteral("SELECT ADMINISTRADOR_SISTEMA FROM USUARIO_SISTEMA WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CADASTRO", *usuario);
    q.open();
    if (q.isEmpty() || q.field(0).asString() != QStringLiteral("2"))
        return false;
    return uso == UsoEmpresa::Leitura || UsuarioDaPessoaNaEmpresa(tr, empresa, uso) == usuario;
}

bool PrivilegioTelaEmpresa(db::Transaction& tr, int empresa, const QString& nomeFormulario, UsoEmpresa uso)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE ") +
                        CondicaoPrivilegioTela(QStringLiteral("CAST(:EMPRESA AS INTEGER)")));
    q.setInt("EMPRESA", empresa);
    const QVariantMap valores = ValoresPrivilegioTela(nomeFormulario);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.setValue(it.key(), it.value());
    q.open();
    if (q.isEmpty())
        return false;
    // Asked only of a person who has the right there: nobody is asked a
    // password for nothing.
    return uso == UsoEmpresa::Leitura || UsuarioDaPessoaNaEmpresa(tr, empresa, uso).has_value();
}

AberturaNaEmpresa::AberturaNaEmpresa(int empresa, const QString& classe, bool grava)
    : empresa_(empresa), classe_(classe)
{
    if (!grava || empresa == EmpresaDoLogin() || !dm)
        return;
    db::Transaction tr(dm->Interbase);
    if (PrivilegioTelaEmpresa(tr, empresa, NomeFormulario(classe))) {
        usuario_ = UsuarioDaPessoaNaEmpresa(tr, empresa, UsoEmpresa::Gravacao);
        pode_ = usuario_.has_value();
    }
    tr.commit();
}

QWidget* AberturaNaEmpresa::abrir() const
{
    if (!pode_)
        return nullptr;
    std::optional<UsuarioTemporarioNaEmpresa> sessao;
    if (usuario_)
        sessao.emplace(empresa_, *usuario_);
    return AbrirFormulario(classe_, nullptr, true);
}

QWidget* AbrirFormularioNaEmpresa(const QString& classe, int empresa)
{
    const AberturaNaEmpresa abertura(empresa, classe);
    if (!abertura)
        return nullptr;
    EmpresaAtualTemporaria naEmpresa(empresa);
    return abertura.abrir();
}

namespace {

QSet<QString>& telasPrograma()
{
    static QSet<QString> telas;
    return telas;
}

const QString mensagemTelaInexistente = QStringLiteral("A tela solicitada não existe neste sistema. Verifique...");

QString descricaoTelaMenu(const QString& nomeFormulario);

// A screen class the program registered (a lookup, a picker the system's
// screens open by name), or an entry of the menu a placeholder stands for:
// a part of the screen that opens it.
bool telaConhecida(const QString& nomeFormulario)
{
    const QString nome = nomeFormulario.trimmed().toLower();
    if (!descricaoTelaMenu(nome).isEmpty())
        return true;
    for (const auto& [classe, fabrica] : registro())
        if (fabrica && NomeFormulario(classe) == nome)
            return true;
    return false;
}

// The check with its failures: one that could not run refuses the screen.
bool verificarComFalhas(const QString& nomeFormulario, const QString& titulo, bool soTelasSistema)
{
    try {
        if (soTelasSistema && !TelaDoSistema(nomeFormulario)) {
            if (telaConhecida(nomeFormulario))
                return true;
            // A name the program does not know is refused, never opened to
            // everyone; a part it creates without registering says so.
            MensagemAtencao(mensagemTelaInexistente);
            TelaAtual = 0;
            return false;
        }
        return VerificarPrivilegioTela(nomeFormulario, titulo);
    } catch (const ui::SilentAbort&) {
    } catch (const std::exception& erro) {
        TraduzirErroBanco(erro);
    }
    TelaAtual = 0;
    return false;
}

} // namespace

bool TelaDoSistema(const QString& nomeFormulario)
{
    const QString nome = nomeFormulario.trimmed().toLower();
    if (telasPrograma().contains(nome))
        return true;
    return dm && lerTelaSistema(nome).encontrada;
}

bool VerificarAcessoTela(const QString& nomeFormulario, const QString& titulo)
{
    return verificarComFalhas(nomeFormulario, titulo, true);
}

void DefinirTelasDoPrograma(const QSet<QString>& telasDoPrograma)
{
    QSet<QString>& telas = telasPrograma();
    telas.clear();
    for (const QString& t : telasDoPrograma)
        telas.insert(t.trimmed().toLower());
}

namespace {
// Installed once, wherever the frames are linked: every screen of the base
// class asks it as it shows, whoever opens it.
[[maybe_unused]] const bool verificacaoInstalada = [] {
    ui::Screen::setAccessCheck(VerificarAcessoTela);
    return true;
}();

// The folder of the last file chosen holds the former company's files (its
// bank returns, its XML): the next company's dialogs do not open there.
[[maybe_unused]] const bool pastaArquivosSegueEmpresa = [] {
    RegistrarReinicioSessao(QStringLiteral("pasta dos arquivos"), [](const TrocaSessao& troca) {
        if (troca.trocouEmpresa())
            ui::forgetFolder();
    });
    return true;
}();
} // namespace

bool VerificarAcessoAoMostrar(QWidget* tela)
{
    // A screen of the base class was checked as it showed: once is enough.
    if (auto* s = qobject_cast<ui::Screen*>(tela); s && ui::Screen::hasAccessCheck() && s->accessChecked()) {
        const bool permitida = !s->checksAccess() || s->accessGranted();
        tela->setProperty(propriedadeRecusada, !permitida);
        return permitida;
    }
    const bool permitida = verificarComFalhas(tela->objectName(), tela->windowTitle(), false);
    tela->setProperty(propriedadeRecusada, !permitida);
    if (!permitida)
        QMetaObject::invokeMethod(tela, &QWidget::close, Qt::QueuedConnection);
    return permitida;
}

void RecusarTela(QWidget* tela)
{
    TelaAtual = 0;
    tela->setProperty(propriedadeRecusada, true);
    QMetaObject::invokeMethod(tela, &QWidget::close, Qt::QueuedConnection);
}

bool AcessoRecusado(const QWidget* tela)
{
    if (!tela)
        return false;
    if (auto* s = qobject_cast<const ui::Screen*>(tela); s && s->accessChecked() && !s->accessGranted())
        return true;
    return tela->property(propriedadeRecusada).toBool();
}

int CodigoTelaSistema(const QString& nomeFormulario)
{
    if (!dm)
        return 0;
    const TelaSistema tela = lerTelaSistema(nomeFormulario);
    if (!tela.encontrada) {
        MensagemAtencao(QStringLiteral("Não foi possível encontrar a tela do sistema. Verifique..."));
        return 0;
    }
    return tela.cadastro;
}

void CarimbarCodigoTelaRelatorio(report::Layout& layout)
{
    layout.stampScreenCode(CodigoTelaMenu);
}

void CarimbarCodigoTelaRelatorio(report::Layout& layout, const QWidget* tela)
{
    layout.stampScreenCode(CodigoTelaMenuDaTela(tela));
}

QString CodigoTelaMenuDaTela(const QWidget* tela)
{
    return tela ? tela->property(propriedadeCodigoMenu).toString() : QString();
}

namespace {

// How the screen register names a screen of the menu, for the placeholder.
QString descricaoTelaMenu(const QString& nomeFormulario)
{
    static const QHash<QString, QString> descricoes = [] {
        QHash<QString, QString> h;
        for (const TelaCatalogo& t : TelasMenuPrincipal())
            h.insert(t.nomeFormulario, t.descricao);
        return h;
    }();
    return descricoes.value(nomeFormulario);
}

} // namespace

TelaProvisoria::TelaProvisoria(const QString& classe)
{
    setObjectName(NomeFormulario(classe));
    // The user knows the screen by its menu entry, never by its class.
    const QString descricao = descricaoTelaMenu(objectName());
    setWindowTitle(descricao.isEmpty() ? QStringLiteral("Tela em desenvolvimento") : descricao);
    auto* layout = new QVBoxLayout(this);
    const QString mensagem =
        descricao.isEmpty()
            ? QStringLiteral("Esta tela ainda não está disponível nesta versão do sistema.")
            : QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.").arg(descricao);
    auto* texto = new QLabel(mensagem, this);
    texto->setObjectName(QStringLiteral("lbtexto"));
    texto->setWordWrap(true);
    layout->addWidget(texto);
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    layout->addWidget(fechar, 0, Qt::AlignRight);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(fechar, ui::Screen::ButtonRole::ClosesWindow);
}

void TelaProvisoria::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // A screen the register does not know has nothing to protect yet: it is
    // not offered for registration, only announced.
    bool registrada = false;
    try {
        registrada = dm && lerTelaSistema(objectName()).encontrada;
    } catch (const std::exception&) {
        registrada = true; // the check then reports what went wrong
    }
    if (registrada) {
        VerificarAcessoAoMostrar(this);
    } else if (descricaoTelaMenu(objectName()).isEmpty()) {
        // Neither registered nor an entry of the menu: a name no screen has
        // (a message or a favourite naming anything) is refused, not opened.
        MensagemAtencao(mensagemTelaInexistente);
        RecusarTela(this);
    }
}

RestaurarTelaAtiva::RestaurarTelaAtiva(QString tituloChamador) : titulo(std::move(tituloChamador)), tela(TelaAtual) {}

RestaurarTelaAtiva::~RestaurarTelaAtiva()
{
    TituloTelaAtiva = titulo;
    TelaAtual = tela;
}

void AbrirHistoricoCliente(const QString& tituloChamador)
{
    RestaurarTelaAtiva restaurar{tituloChamador};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
}
