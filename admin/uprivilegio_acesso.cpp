#include "admin/uprivilegio_acesso.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "frames/menu_principal.h"
#include "services/mensagens.h"
#include "frames/protocolo_pesquisa.h"
#include "services/udm.h"
#include "admin/ufavorito_tela.h"
#include "admin/upesquisa_tela.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/key_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SelecionarTodos = QStringLiteral("Selecionar Todos");
const QString DesmarcarTodos = QStringLiteral("Desmarcar Todos");
const QString MensagemPrivilegiosCopiados = QStringLiteral("Privilégios copiados com sucesso!!!");


// The running main window's menus follow a change of rights at once, also
// when the logged user changed his own.
void AplicarPrivilegiosJanelaPrincipal()
{
    if (JanelaPrincipalAtual.aplicarPrivilegios)
        JanelaPrincipalAtual.aplicarPrivilegios();
}

QPushButton* botao(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

} // namespace

QList<TelaPrivilegio> LerPrivilegiosModulo(int empresa, int usuario, int modulo, int modo)
{
    QList<TelaPrivilegio> telas;
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query qtelas(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, MODULO FROM TELA_SISTEMA WHERE MODULO = :MODULO "
                                        "ORDER BY DESCRICAO"));
    qtelas.setInt("MODULO", modulo);
    qtelas.open();
    for (qtelas.first(); !qtelas.eof(); qtelas.next()) {
        const int tela = qtelas.field("CADASTRO").asInt();
        db::Query q(tr, QStringLiteral("SELECT EMPRESA, USUARIO, MODULO, CONSULTAR FROM PRIVILEGIO WHERE EMPRESA = "
                                       ":EMPRESA AND USUARIO = :USUARIO AND MODULO = :MODULO AND TELA = :TELA"));
        q.setInt("EMPRESA", empresa);
        q.setInt("USUARIO", usuario);
        q.setInt("MODULO", modulo);
        q.setInt("TELA", tela);
        q.open();
        QString consultar = QStringLiteral("1");
        if (q.eof()) {
            db::Query ins(tr, QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                             "VALUES (:EMPRESA, :USUARIO, :MODULO, :TELA, :CONSULTAR)"));
            ins.setInt("EMPRESA", empresa);
            ins.setInt("USUARIO", usuario);
            ins.setInt("MODULO", modulo);
            ins.setInt("TELA", tela);
            ins.setString("CONSULTAR", consultar);
            ins.execute();
            tr.commitRetaining();
        } else {
            consultar = q.field("CONSULTAR").asString();
        }
        TelaPrivilegio t;
        t.tela = tela;
        t.descricao = qtelas.field("DESCRICAO").asString();
        t.marcada = modo == ModoPrivilegiosMarcar || (modo == ModoPrivilegiosGravados && consultar == QLatin1String("2"));
        telas.append(t);
    }
    tr.commit();
    return telas;
}

void GravarPrivilegiosModulo(int empresa, int usuario, int modulo, const QList<TelaPrivilegio>& telas)
{
    if (telas.isEmpty())
        return; // nothing listed, nothing to write
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    for (const TelaPrivilegio& t : telas) {
        db::Query q(tr, QStringLiteral("UPDATE PRIVILEGIO SET CONSULTAR = :CONSULTAR WHERE EMPRESA = :EMPRESA AND "
                                       "USUARIO = :USUARIO AND MODULO = :MODULO AND TELA = :TELA"));
        q.setString("CONSULTAR", t.marcada ? QStringLiteral("2") : QStringLiteral("1"));
        q.setInt("EMPRESA", empresa);
        q.setInt("USUARIO", usuario);
        q.setInt("MODULO", modulo);
        q.setInt("TELA", t.tela);
        q.execute();
    }
    tr.commit();
}

void ExcluirPrivilegiosModulo(int empresa, int usuario, int modulo)
{
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("DELETE FROM PRIVILEGIO WHERE EMPRESA = :EMPRESA AND USUARIO = :USUARIO AND "
                                   "MODULO = :MODULO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("USUARIO", usuario);
    q.setInt("MODULO", modulo);
    q.execute();
    tr.commit();
}

void CopiarPrivilegiosTodosModulos(int empresa, int origem, int destino)
{
    // Removal and copy commit together: a failure in between must not leave
    // the destination without any right.
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query del(tr, QStringLiteral("DELETE FROM PRIVILEGIO WHERE EMPRESA = :EMPRESA AND USUARIO = :USUARIO"));
    del.setInt("EMPRESA", empresa);
    del.setInt("USUARIO", destino);
    del.execute();
    db::Query ins(tr, QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) SELECT "
                                     "EMPRESA, :USUARIO_DESTINO, MODULO, TELA, CONSULTAR FROM PRIVILEGIO WHERE "
                                     "EMPRESA = :EMPRESA AND USUARIO = :USUARIO_ORIGEM"));
    ins.setInt("USUARIO_DESTINO", destino);
    ins.setInt("EMPRESA", empresa);
    ins.setInt("USUARIO_ORIGEM", origem);
    ins.execute();
    tr.commit();
}

std::optional<QString> LoginUsuarioSistema(int empresa, int usuario)
{
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, LOGIN FROM USUARIO_SISTEMA WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :USUARIO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("USUARIO", usuario);
    q.open();
    if (q.eof())
        return std::nullopt;
    return q.field("LOGIN").asString();
}

// ---- Screen ----

Tfrmcad_privilegio_acesso::Tfrmcad_privilegio_acesso(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_privilegio_acesso"), parent)
{
    setWindowTitle(QStringLiteral("Cadastro dos Privilágios de Acesso..."));
    TituloTelaAtiva = windowTitle();

    edtusuario = new QLineEdit(this);
    edtusuario->setObjectName(QStringLiteral("edtusuario"));
    edtusuario->setMaxLength(9);
    btnusuario = botao(this, QStringLiteral("btnusuario"), QStringLiteral("..."));
    btnusuario->setFocusPolicy(Qt::NoFocus);
    edtnome_usuario = new QLineEdit(this);
    edtnome_usuario->setObjectName(QStringLiteral("edtnome_usuario"));
    edtnome_usuario->setEnabled(false);
    cbmodulo = new QComboBox(this);
    cbmodulo->setObjectName(QStringLiteral("cbmodulo"));
    // The codes run parallel to the descriptions, out of sight.
    cbcodigo_modulo = new QComboBox(this);
    cbcodigo_modulo->setObjectName(QStringLiteral("cbcodigo_modulo"));
    cbcodigo_modulo->hide();
    btnFiltrar = botao(this, QStringLiteral("btnFiltrar"), QStringLiteral("Filtrar"));
    clblista = new QListWidget(this);
    clblista->setObjectName(QStringLiteral("clblista"));
    clblista->setMinimumSize(520, 320);
    clbcodigo_tela = new QListWidget(this);
    clbcodigo_tela->setObjectName(QStringLiteral("clbcodigo_tela"));
    clbcodigo_tela->hide();
    cbselecionar = new QCheckBox(SelecionarTodos, this);
    cbselecionar->setObjectName(QStringLiteral("cbselecionar"));
    btnCopiar = botao(this, QStringLiteral("btnCopiar"), QStringLiteral("Copiar Privilégios"));
    btnGravar = botao(this, QStringLiteral("btnGravar"), QStringLiteral("&Gravar"));
    btnExcluir = botao(this, QStringLiteral("btnExcluir"), QStringLiteral("&Excluir"));
    btnLimpar = botao(this, QStringLiteral("btnLimpar"), QStringLiteral("&Limpar"));
    btnSair = botao(this, QStringLiteral("btnSair"), QStringLiteral("&Sair"));

    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    auto* linhaUsuario = new QHBoxLayout;
    linhaUsuario->addWidget(edtusuario);
    linhaUsuario->addWidget(btnusuario);
    linhaUsuario->addWidget(edtnome_usuario, 1);
    grade->addLayout(linhaUsuario, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Módulo"), this), 1, 0);
    auto* linhaModulo = new QHBoxLayout;
    linhaModulo->addWidget(cbmodulo, 1);
    linhaModulo->addWidget(btnFiltrar);
    grade->addLayout(linhaModulo, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cbselecionar);
    botoes->addStretch(1);
    for (QPushButton* b : {btnCopiar, btnGravar, btnExcluir, btnLimpar, btnSair})
        botoes->addWidget(b);
    auto* coluna = new QVBoxLayout(this);
    coluna->addLayout(grade);
    coluna->addWidget(clblista, 1);
    coluna->addLayout(botoes);

    edtusuario->installEventFilter(this);
    // Enter in the module list goes on to the list of screens without listing.
    setTabOrder(edtusuario, cbmodulo);
    setTabOrder(cbmodulo, clblista);
    setTabOrder(clblista, cbselecionar);
    // Up and Down go from control to control here too, the list of screens included.
    keys().letArrowsLeave(clblista);
    connect(cbmodulo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        cbcodigo_modulo->setCurrentIndex(i);
        esvaziarListaDeOutro();
    });
    connect(cbselecionar, &QCheckBox::clicked, this, &Tfrmcad_privilegio_acesso::cbselecionarClick);

    declareAction(QStringLiteral("usuario"), {[this](ui::Trigger) { btnusuarioClick(); }, btnusuario});
    // These leave the user's field first: a user it refuses there stops them, told once.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { btnFiltrarClick(); }, btnFiltrar, 0, false, true});
    declareAction(QStringLiteral("copiar"), {[this](ui::Trigger) { btnCopiarClick(); }, btnCopiar, 0, false, true});
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, 0, false, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir, 0, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnLimparClick(); }, btnLimpar});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    DeclararTeclasAjudaHistorico(*this);

    // However it is closed, the logged user's menu follows the rights again.
    connect(this, &QDialog::finished, this, [] { AplicarPrivilegiosJanelaPrincipal(); });
}

Tfrmcad_privilegio_acesso::~Tfrmcad_privilegio_acesso() = default;

void Tfrmcad_privilegio_acesso::CarregarModulos()
{
    cbmodulo->clear();
    cbcodigo_modulo->clear();
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM MODULO_SISTEMA ORDER BY DESCRICAO"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        cbcodigo_modulo->addItem(QString::number(q.field("CADASTRO").asInt()));
        cbmodulo->addItem(q.field("DESCRICAO").asString());
    }
}

void Tfrmcad_privilegio_acesso::screenShown()
{
    CarregarModulos();
    btnLimparClick();
}

int Tfrmcad_privilegio_acesso::UsuarioInformado() const
{
    return edtusuario->text().trimmed().toInt();
}

int Tfrmcad_privilegio_acesso::ModuloSelecionado() const
{
    return cbcodigo_modulo->currentIndex() < 0 ? 0 : cbcodigo_modulo->currentText().toInt();
}

bool Tfrmcad_privilegio_acesso::UsuarioModuloInformados()
{
    if (CampoTextoObrigatorio(UsuarioInformado() == 0 ? QString() : edtusuario->text(),
                              QStringLiteral("Usuário do Sistema"))) {
        edtusuario->setFocus();
        return false;
    }
    // A user left refused keeps what was typed: told again, it stops here.
    if (!SemCodigoRecusado(*this))
        return false;
    if (CampoTextoObrigatorio(cbmodulo->currentIndex() < 0 ? QString() : cbmodulo->currentText(),
                              QStringLiteral("Módulo do Sistema"))) {
        cbmodulo->setFocus();
        return false;
    }
    return true;
}

void Tfrmcad_privilegio_acesso::CarregarPrivilegiosModulo(int usuario, int modulo, int modo)
{
    if (usuario == 0) {
        CampoTextoObrigatorio(QString(), QStringLiteral("Usuário do Sistema"));
        edtusuario->setFocus();
        return;
    }
    if (usuario == UsuarioInformado() && !SemCodigoRecusado(*this))
        return;
    if (modulo == 0 || cbmodulo->currentIndex() < 0) {
        CampoTextoObrigatorio(QString(), QStringLiteral("Módulo do Sistema"));
        cbmodulo->setFocus();
        return;
    }
    const QList<TelaPrivilegio> telas = LerPrivilegiosModulo(EmpresaAtual, usuario, modulo, modo);
    // Listed for the user and module in the fields (a copy's source's ticks
    // are for the user in the field too).
    listaPara_ = {UsuarioInformado(), ModuloSelecionado()};
    clblista->clear();
    clbcodigo_tela->clear();
    QuantidadeTelas = 0;
    for (const TelaPrivilegio& t : telas) {
        auto* item = new QListWidgetItem(t.descricao, clblista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(t.marcada ? Qt::Checked : Qt::Unchecked);
        clbcodigo_tela->addItem(QString::number(t.tela));
        ++QuantidadeTelas;
    }
}

void Tfrmcad_privilegio_acesso::MostrarUsuario(int codigo)
{
    const std::optional<QString> login = codigo == 0 ? std::nullopt : LoginUsuarioSistema(EmpresaAtual, codigo);
    if (!login) {
        edtusuario->clear();
        edtnome_usuario->clear();
        return;
    }
    edtusuario->setText(QString::number(codigo));
    edtnome_usuario->setText(*login);
}

bool Tfrmcad_privilegio_acesso::usuarioCadastrado()
{
    const int codigo = UsuarioInformado();
    const std::optional<QString> login = codigo == 0 ? std::nullopt : LoginUsuarioSistema(EmpresaAtual, codigo);
    if (login)
        edtusuario->setText(QString::number(codigo));
    // One the company does not have is refused where it was typed.
    return CodigoDigitadoNoCampo(edtusuario, edtnome_usuario, QStringLiteral("Usuário"), login, false);
}

void Tfrmcad_privilegio_acesso::edtusuarioExit()
{
    usuarioCadastrado();
    esvaziarListaDeOutro();
}

void Tfrmcad_privilegio_acesso::esvaziarListaDeOutro()
{
    // The ticks listed are those read for one user and module: another user
    // or module typed empties them, so "&Gravar" never writes them for it.
    if (clblista->count() > 0 && listaPara_ != std::pair{UsuarioInformado(), ModuloSelecionado()})
        esvaziarLista();
}

void Tfrmcad_privilegio_acesso::esvaziarLista()
{
    copiaPendente_ = false;
    cbselecionar->setChecked(false);
    cbselecionar->setText(SelecionarTodos);
    clblista->clear();
    clbcodigo_tela->clear();
    QuantidadeTelas = 0;
}

int Tfrmcad_privilegio_acesso::EscolherUsuario(const QString& texto)
{
    PedidoPesquisa pedido;
    pedido.texto = texto;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXNOME_USUARIO");
    const RespostaPesquisa r = Pesquisar(pedido, [this] {
        AbrirFormulario(QStringLiteral("Tfrmcons_usuario_sistema"), this, true);
    });
    IndicePesquisaNome.clear();
    return r.codigo;
}

void Tfrmcad_privilegio_acesso::btnusuarioClick()
{
    const int escolhido = EscolherUsuario(edtnome_usuario->text());
    TituloTelaAtiva = windowTitle();
    if (escolhido != 0)
        MostrarUsuario(escolhido);
}

void Tfrmcad_privilegio_acesso::btnFiltrarClick()
{
    copiaPendente_ = false;
    CarregarPrivilegiosModulo(UsuarioInformado(), ModuloSelecionado(), ModoPrivilegiosGravados);
}

void Tfrmcad_privilegio_acesso::cbselecionarClick()
{
    const bool marcado = cbselecionar->isChecked();
    cbselecionar->setText(marcado ? DesmarcarTodos : SelecionarTodos);
    CarregarPrivilegiosModulo(UsuarioInformado(), ModuloSelecionado(),
                              marcado ? ModoPrivilegiosMarcar : ModoPrivilegiosDesmarcar);
}

void Tfrmcad_privilegio_acesso::btnGravarClick()
{
    if (!UsuarioModuloInformados())
        return;
    QList<TelaPrivilegio> telas;
    for (int i = 0; i < clblista->count() && i < clbcodigo_tela->count(); ++i) {
        TelaPrivilegio t;
        t.tela = clbcodigo_tela->item(i)->text().toInt();
        t.descricao = clblista->item(i)->text();
        t.marcada = clblista->item(i)->checkState() == Qt::Checked;
        telas.append(t);
    }
    GravarPrivilegiosModulo(EmpresaAtual, UsuarioInformado(), ModuloSelecionado(), telas);
    AplicarPrivilegiosJanelaPrincipal();
    if (copiaPendente_)
        MensagemAtencao(MensagemPrivilegiosCopiados);
    btnLimparClick();
}

void Tfrmcad_privilegio_acesso::btnExcluirClick()
{
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        ExcluirPrivilegiosModulo(EmpresaAtual, UsuarioInformado(), ModuloSelecionado());
        AplicarPrivilegiosJanelaPrincipal();
    }
    btnLimparClick();
}

void Tfrmcad_privilegio_acesso::btnLimparClick()
{
    esvaziarLista();
    edtusuario->clear();
    edtnome_usuario->clear();
    if (cbmodulo->count() > 0) {
        cbmodulo->setCurrentIndex(0);
        cbcodigo_modulo->setCurrentIndex(0);
    }
    edtusuario->setFocus();
}

void Tfrmcad_privilegio_acesso::btnCopiarClick()
{
    if (!UsuarioModuloInformados())
        return;
    const int destino = UsuarioInformado();
    const int origem = EscolherUsuario(QString());
    TituloTelaAtiva = windowTitle();
    if (origem == destino) {
        MensagemAtencao(QStringLiteral("Você selecionou como usuário de origem o mesmo usuário de destino."));
        return;
    }
    if (origem == 0)
        return;
    const std::optional<QString> loginOrigem = LoginUsuarioSistema(EmpresaAtual, origem);
    if (!loginOrigem)
        return;
    const QString loginDestino = LoginUsuarioSistema(EmpresaAtual, destino).value_or(edtnome_usuario->text());
    if (!Confirmar(QStringLiteral("Atenção, o sistema irá copiar os privilédios de acesso:\nUsuário de Origem: ")
                   + QString::number(origem) + QStringLiteral(" - ") + *loginOrigem
                   + QStringLiteral("\nUsuário de Destino: ") + QString::number(destino) + QStringLiteral(" - ")
                   + loginDestino + QStringLiteral("\n\nDeseja realmente copiar os privilégios?")))
        return;
    if (Confirmar(QStringLiteral("Copiar os Privilégios de todos os Módulos?"))) {
        CopiarPrivilegiosTodosModulos(EmpresaAtual, origem, destino);
        AplicarPrivilegiosJanelaPrincipal();
        MensagemAtencao(MensagemPrivilegiosCopiados);
    } else {
        CarregarPrivilegiosModulo(origem, ModuloSelecionado(), ModoPrivilegiosGravados);
        copiaPendente_ = QuantidadeTelas > 0;
    }
}

bool Tfrmcad_privilegio_acesso::eventFilter(QObject* objeto, QEvent* evento)
{
    // Left by the user (a message shown on the way only steps aside).
    if (objeto == edtusuario && evento->type() == QEvent::FocusOut && ui::focusMovedByUser(evento))
        edtusuarioExit();
    return ui::Screen::eventFilter(objeto, evento);
}

void DeclararTeclasAjudaHistorico(ui::Screen& tela)
{
    tela.declareAction(QStringLiteral("ajuda"), {[&tela](ui::Trigger) {
                                                    AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), &tela,
                                                                    true);
                                                    TituloTelaAtiva = tela.windowTitle();
                                                },
                                                nullptr, Qt::Key_F1});
    tela.declareAction(QStringLiteral("historico_cliente"),
                       {[&tela](ui::Trigger) {
                            ClienteAtual = 0;
                            AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), &tela, true);
                            TituloTelaAtiva = tela.windowTitle();
                        },
                        nullptr, Qt::Key_F2});
}

void RegistrarTelasPrivilegios()
{
    RegistrarFormulario(QStringLiteral("Tfrmcad_privilegio_acesso"), [] { return new Tfrmcad_privilegio_acesso; });
    RegistrarFormulario(QStringLiteral("Tfrmcad_favorito_tela"), [] { return new Tfrmcad_favorito_tela; });
    RegistrarFormulario(QStringLiteral("Tfrmpesquisa_tela"), [] { return new Tfrmpesquisa_tela; });
}
