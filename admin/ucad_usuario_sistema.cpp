#include "admin/ucad_usuario_sistema.h"

#include "frames/campos_senha.h"
#include "platform/ui/dialogs.h"
#include "services/email.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/senhas.h"
#include "admin/ucad_modulo_sistema.h"
#include "admin/ucad_tela_sistema.h"
#include "admin/ucons_modulo_sistema.h"
#include "admin/ucons_tela_sistema.h"
#include "admin/ucons_usuario_sistema.h"
#include "services/udm.h"
#include "frames/usenha.h"
#include "platform/db/query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Marcador {
    const char* coluna;
    const char* texto;
};

// The "Opções" page, in its order. Forcing the mail program closed before a
// send is not offered: the program ends only processes it started itself.
const Marcador marcadoresOpcoes[] = {
    {"INATIVO", "Inativo"},
    {"CONS_ESTOQUE_MINIMO_MATERIAL", "Consulta o Estoque Mínimo dos Materiais ao Logar no Sistema"},
    {"EXECUTA_ESPELHO_BANCO_DADOS", "Executa o Espelhamento do Banco de Dados"},
    {"USA_MENU_ACESSO_FAVORITO", "Utiliza Menu de Acesso a Telas Favoritas"},
    {"ADMINISTRADOR_SISTEMA", "Administrador do Sistema"},
    {"UTILIZA_ASSINATURA_EMAIL", "Utiliza Assinatura do Usuário no E-mail"},
    {"RESPONSAVEL_FCI", "Responsável por Gerar o FCI"},
    {"USA_EMAIL_OUTLOOK", "Utiliza Email do Outlook"},
    {"RESP_LIBERACAO_PEDIDO_COMPRA", "Responsável pela Liberação dos Pedidos de Compra"},
    {"RESP_FINANCEIRO", "Responsável pelo Financeiro"},
    {"CONTROLA_EXAME_FUNCIONARIO", "Controla exame de funcionário"},
};

// Every flag a new user starts with "1".
const char* const flagsNovoUsuario[] = {
    "ADMINISTRADOR_SISTEMA", "USA_MENU_ACESSO_FAVORITO", "RESPONSAVEL_FCI", "RESP_LIBERACAO_PEDIDO_COMPRA",
    "RESP_FINANCEIRO", "USA_EMAIL_OUTLOOK", "MATA_PROCESSO_OUTLOOK", "UTILIZA_ASSINATURA_EMAIL",
    "CONS_ESTOQUE_MINIMO_MATERIAL", "EXECUTA_ESPELHO_BANCO_DADOS", "INATIVO", "EMAIL_REQUER_AUTENTICACAO",
    "EMAIL_UTILIZAR_CRIPTOGRAFIA", "CONTROLA_EXAME_FUNCIONARIO"};

const QString rotuloSenha = QStringLiteral("Senha de Acesso");

DeclaracaoCadastro declaracaoUsuario()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("USUARIO_SISTEMA");
    d.descricao = QStringLiteral("LOGIN");
    d.rotuloDescricao = QStringLiteral("Login");
    d.exigenciaDescricao = QStringLiteral("Login do Usuário");
    d.classeConsulta = QStringLiteral("Tfrmcons_usuario_sistema");
    d.indiceNome = QStringLiteral("IDXNOME_USUARIO");
    // LARGURA_PAINEL_FAVORITOS belongs to the main window, not to this screen.
    d.campos = {QStringLiteral("LOGIN"),
                QStringLiteral("NOME_COMPLETO"),
                QStringLiteral("SENHA"),
                QStringLiteral("DEPARTAMENTO"),
                QStringLiteral("EMAIL"),
                QStringLiteral("INATIVO"),
                QStringLiteral("CONS_ESTOQUE_MINIMO_MATERIAL"),
                QStringLiteral("EXECUTA_ESPELHO_BANCO_DADOS"),
                QStringLiteral("FONE"),
                QStringLiteral("USA_MENU_ACESSO_FAVORITO"),
                QStringLiteral("ADMINISTRADOR_SISTEMA"),
                QStringLiteral("UTILIZA_ASSINATURA_EMAIL"),
                QStringLiteral("RESPONSAVEL_FCI"),
                QStringLiteral("USA_EMAIL_OUTLOOK"),
                QStringLiteral("MATA_PROCESSO_OUTLOOK"),
                QStringLiteral("RESP_LIBERACAO_PEDIDO_COMPRA"),
                QStringLiteral("RESP_FINANCEIRO"),
                QStringLiteral("EMAIL_PORTA_SAIDA"),
                QStringLiteral("EMAIL_SERVIDOR_SAIDA"),
                QStringLiteral("EMAIL_SENHA"),
                QStringLiteral("EMAIL_REQUER_AUTENTICACAO"),
                QStringLiteral("EMAIL_UTILIZAR_CRIPTOGRAFIA"),
                QStringLiteral("EMAIL_TIPO_CRIPTOGRAFIA"),
                QStringLiteral("CONTROLA_EXAME_FUNCIONARIO")};
    d.abreComConsulta = false;
    return d;
}

QToolButton* botaoConsulta(QWidget* pai)
{
    auto* b = new QToolButton(pai);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("Abre tela de consulta"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Tfrmcad_usuario_sistema::Tfrmcad_usuario_sistema(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_usuario_sistema"), QStringLiteral("Cadastro dos Usuários do Sistema..."),
                       declaracaoUsuario(), parent)
{
    edtlogin = edtdescricao;
    edtlogin->setObjectName(QStringLiteral("edtlogin"));

    {
        auto* linha = new QWidget(this);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        edtnome = new ui::DataLineEdit(linha);
        edtnome->setObjectName(QStringLiteral("edtnome"));
        edtnome->setCharCase(ui::CharCase::Upper);
        edtnome->bind(dsquery, QStringLiteral("NOME_COMPLETO"));
        QToolButton* botao = botaoConsulta(linha);
        connect(botao, &QToolButton::clicked, this, [this] { pesquisar(); });
        h->addWidget(edtnome);
        h->addWidget(botao);
        adicionarCampo(QStringLiteral("Nome completo do Usuário"), linha);
        exigirTexto(edtnome, QStringLiteral("Nome Completo do Usuário"), QStringLiteral("NOME_COMPLETO"));
    }

    CampoReferencia departamento;
    departamento.cadastro = cadastros::departamento();
    departamento.coluna = QStringLiteral("DEPARTAMENTO");
    departamento.rotulo = QStringLiteral("Departamento");
    edtdepartamento = adicionarReferencia(departamento);
    edtdepartamento->descriptionEdit()->setObjectName(QStringLiteral("edtdescricao_departamento"));
    exigirTexto(edtdepartamento, QStringLiteral("Departamento do Usuário"), QStringLiteral("DEPARTAMENTO"));

    edtemail = adicionarTexto(QStringLiteral("Email"), QStringLiteral("EMAIL"), ui::CharCase::Lower);
    edtfone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE"), ui::CharCase::Normal);
    edtfone->setEditMask(QStringLiteral("(###)####-####"));
    edtsenha = CriarEditSenha(this, QStringLiteral("edtsenha"), 15);
    edtconfirmar_senha = CriarEditSenha(this, QStringLiteral("edtconfirmar_senha"), 15);
    adicionarCampo(rotuloSenha, edtsenha);
    adicionarCampo(QStringLiteral("Confirmar Senha"), edtconfirmar_senha);

    pgcontrole = new QTabWidget(this);
    pgcontrole->setObjectName(QStringLiteral("pgcontrole"));
    auto* opcoes = new QWidget(pgcontrole);
    auto* colunaOpcoes = new QVBoxLayout(opcoes);
    for (const Marcador& m : marcadoresOpcoes) {
        auto* c = new ui::DataCheckBox(QString::fromUtf8(m.texto), opcoes);
        c->setObjectName(QStringLiteral("ck") + QString::fromUtf8(m.coluna).toLower());
        c->bind(dsquery, QString::fromUtf8(m.coluna));
        colunaOpcoes->addWidget(c);
        marcadores_ << c;
        camposDados_ << c;
    }
    marcador(QStringLiteral("CONTROLA_EXAME_FUNCIONARIO"))
        ->setToolTip(QStringLiteral("recebe as notificações de funcionário com exame atrasado ao entrtar no sistema"));
    colunaOpcoes->addStretch();
    pgcontrole->addTab(opcoes, QStringLiteral("Opções"));

    auto* paginaEmail = new QWidget(pgcontrole);
    auto* formEmail = new QFormLayout(paginaEmail);
    const auto texto = [&](const QString& rotulo, const QString& coluna, ui::CharCase caixa) {
        auto* e = new ui::DataLineEdit(paginaEmail);
        e->setCharCase(caixa);
        e->bind(dsquery, coluna);
        formEmail->addRow(rotulo, e);
        camposDados_ << e;
        return e;
    };
    const auto flag = [&](const QString& texto, const QString& coluna) {
        auto* c = new ui::DataCheckBox(texto, paginaEmail);
        c->setObjectName(QStringLiteral("ck") + coluna.toLower());
        c->bind(dsquery, coluna);
        formEmail->addRow(QString(), c);
        marcadores_ << c;
        camposDados_ << c;
    };
    edtemail_porta_saida = texto(QStringLiteral("Porta de saída"), QStringLiteral("EMAIL_PORTA_SAIDA"),
                                 ui::CharCase::Normal);
    edtemail_porta_saida->setObjectName(QStringLiteral("edtemail_porta_saida"));
    edtemail_porta_saida->setMaximumLength(9);
    flag(QStringLiteral("O servidor de saída requer autenticação"), QStringLiteral("EMAIL_REQUER_AUTENTICACAO"));
    flag(QStringLiteral("Utilizar conexão criptografada"), QStringLiteral("EMAIL_UTILIZAR_CRIPTOGRAFIA"));
    cbemail_tipo_criptografia = new ui::DataComboBox(paginaEmail);
    cbemail_tipo_criptografia->setObjectName(QStringLiteral("cbemail_tipo_criptografia"));
    cbemail_tipo_criptografia->setTextItems({QString(), QStringLiteral("sslvSSLv2"), QStringLiteral("sslvSSLv23"),
                                             QStringLiteral("sslvSSLv3"), QStringLiteral("sslvTLSv1")});
    cbemail_tipo_criptografia->bind(dsquery, QStringLiteral("EMAIL_TIPO_CRIPTOGRAFIA"));
    formEmail->addRow(QString(), cbemail_tipo_criptografia);
    camposDados_ << cbemail_tipo_criptografia;
    edtemail_servidor_saida = texto(QStringLiteral("Endereço do servidor de saída do email"),
                                    QStringLiteral("EMAIL_SERVIDOR_SAIDA"), ui::CharCase::Lower);
    edtemail_servidor_saida->setObjectName(QStringLiteral("edtemail_servidor_saida"));
    edtemail_usuario = texto(QStringLiteral("Email utilizado para enviar (nome do usuário do servidor do email)"),
                             QStringLiteral("EMAIL"), ui::CharCase::Lower);
    edtemail_usuario->setObjectName(QStringLiteral("edtemail_usuario"));
    edtemail_senha = texto(QStringLiteral("Senha do usuário"), QStringLiteral("EMAIL_SENHA"), ui::CharCase::Normal);
    edtemail_senha->setObjectName(QStringLiteral("edtemail_senha"));
    edtemail_senha->setEchoMode(QLineEdit::Password);
    btnTestarConexao = new QPushButton(QStringLiteral("Testar Conexão"), paginaEmail);
    btnEnviarEmailTeste = new QPushButton(QStringLiteral("Enviar e-mail de teste"), paginaEmail);
    for (QPushButton* b : {btnTestarConexao, btnEnviarEmailTeste})
        b->setAutoDefault(false);
    auto* botoesEmail = new QHBoxLayout;
    botoesEmail->addWidget(btnTestarConexao);
    botoesEmail->addWidget(btnEnviarEmailTeste);
    formEmail->addRow(botoesEmail);
    connect(btnTestarConexao, &QPushButton::clicked, this, [this] { btnTestarConexaoClick(); });
    connect(btnEnviarEmailTeste, &QPushButton::clicked, this, [this] { btnEnviarEmailTesteClick(); });
    pgcontrole->addTab(paginaEmail, QStringLiteral("Configuração de Email"));
    adicionarCampo(QString(), pgcontrole);

    camposDados_ << edtemail << edtfone;

    // Enter goes from the login through the fields this screen adds: the
    // frame's buttons, made before them, go to the end of the order.
    for (QWidget* b : {static_cast<QWidget*>(btnGravar), static_cast<QWidget*>(btnExcluir),
                       static_cast<QWidget*>(btnlimpar), static_cast<QWidget*>(btnSair)}) {
        QWidget* ultimo = previousInFocusChain();
        if (ultimo != b)
            setTabOrder(ultimo, b);
    }
}

ui::DataCheckBox* Tfrmcad_usuario_sistema::marcador(const QString& coluna) const
{
    for (ui::DataCheckBox* c : marcadores_)
        if (c->fieldName().compare(coluna, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void Tfrmcad_usuario_sistema::prepararTela()
{
    pgcontrole->setCurrentIndex(0);
    if (UsuarioAdministrador)
        return;
    for (QWidget* w : camposDados_) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(true);
        else
            w->setEnabled(false);
    }
    edtlogin->setEnabled(false);
    edtnome->setEnabled(false);
    edtdepartamento->setEnabled(false);
    btnExcluir->setEnabled(false);
}

void Tfrmcad_usuario_sistema::iniciarRegistro()
{
    if (UsuarioParaCadastro > 0)
        carregar(UsuarioParaCadastro);
    else
        limpar();
}

void Tfrmcad_usuario_sistema::valoresPadrao(db::RecordSet& linha)
{
    for (const char* f : flagsNovoUsuario)
        linha.field(QLatin1String(f)).setString(QStringLiteral("1"));
}

void Tfrmcad_usuario_sistema::registroCarregado()
{
    AbrirSenhaGuardada(*query1, *dsquery, QStringLiteral("EMAIL_SENHA"));
    // The stored password is never shown.
    edtsenha->clear();
    edtconfirmar_senha->clear();
    if (UsuarioAdministrador)
        return;
    const db::Field f = query1->field(QStringLiteral("CADASTRO"));
    const int codigo = f.asInt();
    const bool proprio = codigo > 0 && (codigo == UsuarioAtual || codigo == UsuarioParaCadastro);
    edtsenha->setReadOnly(!proprio);
    edtconfirmar_senha->setReadOnly(!proprio);
    btnGravar->setEnabled(proprio);
    // Another user's mail account is never opened for a test.
    btnTestarConexao->setEnabled(proprio);
    btnEnviarEmailTeste->setEnabled(proprio);
}

bool Tfrmcad_usuario_sistema::verificarCampos()
{
    // Login, name and department are the administrator's to fill: a user who
    // may change only his own password is not stopped by one left empty.
    if (!UsuarioAdministrador)
        dsquery->storeAll();
    else if (!TfrmCadastroBase::verificarCampos())
        return false;
    const QString senha = edtsenha->text();
    const QString confirmacao = edtconfirmar_senha->text();
    if (senha.isEmpty() && confirmacao.isEmpty()) {
        // Nothing typed keeps the stored password; a user without one cannot be saved.
        const db::Field armazenada = query1->field(QStringLiteral("SENHA"));
        if (!armazenada.isNull() && !armazenada.asString().trimmed().isEmpty())
            return true;
        CampoTextoObrigatorio(QString(), rotuloSenha);
        focar(edtsenha);
        return false;
    }
    if (CampoTextoObrigatorio(senha, rotuloSenha)) {
        focar(edtsenha);
        return false;
    }
    if (senha != confirmacao) {
        MensagemAtencao(QStringLiteral(
            "A Senha Confirmada não é a mesma informada na Senha de Acesso. Verifique..."));
        focar(edtconfirmar_senha);
        return false;
    }
    return true;
}

void Tfrmcad_usuario_sistema::antesGravar()
{
    if (!query1->isEditing())
        query1->edit();
    if (!SelarSenhaGuardada(*query1, QStringLiteral("EMAIL_SENHA")))
        throw ui::SilentAbort();
    const QString senha = edtsenha->text();
    if (senha.isEmpty())
        return;
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("SENHA")).setString(GerarHashSenha(senha));
}

void Tfrmcad_usuario_sistema::aposGravar(const QVariant&)
{
    // One's own options and mail account apply at once.
    CarregarUsuario();
    if (UsuarioParaCadastro > 0)
        QTimer::singleShot(0, this, &QWidget::close);
}

void Tfrmcad_usuario_sistema::excluirDetalhes(db::Transaction& tr)
{
    // A later user given the same code must not inherit the rights nor the
    // favourite screens.
    for (const char* tabela : {"PRIVILEGIO", "REGISTRO_TELA_FAVORITO"}) {
        db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND USUARIO = :USUARIO")
                              .arg(QLatin1String(tabela)));
        del.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        del.setInt(QStringLiteral("USUARIO"), query1->field(QStringLiteral("CADASTRO")).asInt());
        del.execute();
    }
}

// ---- Mail account tests ----------------------------------------------------------

bool Tfrmcad_usuario_sistema::conectarContaTela()
{
    dsquery->storeAll();
    const auto valor = [this](const char* coluna) {
        const db::Field f = query1->field(QLatin1String(coluna));
        return f.asString();
    };
    const int porta = valor("EMAIL_PORTA_SAIDA").trimmed().toInt();
    const QString servidor = valor("EMAIL_SERVIDOR_SAIDA").trimmed();
    const QString usuario = valor("EMAIL").trimmed();
    const QString senha = valor("EMAIL_SENHA");
    const bool autenticacao = valor("EMAIL_REQUER_AUTENTICACAO") == QLatin1String("2");
    if (porta <= 0 || servidor.isEmpty() || usuario.isEmpty() || (autenticacao && senha.isEmpty())) {
        MensagemAtencao(QStringLiteral("Erro na configuração de email."));
        return false;
    }
    return ConectarEmail(porta, servidor, usuario, true, autenticacao,
                         valor("EMAIL_UTILIZAR_CRIPTOGRAFIA") == QLatin1String("2"),
                         valor("EMAIL_TIPO_CRIPTOGRAFIA").trimmed(), senha);
}

void Tfrmcad_usuario_sistema::btnTestarConexaoClick()
{
    if (conectarContaTela())
        MensagemAtencao(QStringLiteral("Conexão realizada com sucesso"));
    DesconectarEmail();
}

void Tfrmcad_usuario_sistema::btnEnviarEmailTesteClick()
{
    // A failed connection was reported already: nothing is sent after it.
    if (conectarContaTela()) {
        const QString endereco = query1->field(QStringLiteral("EMAIL")).asString().trimmed();
        const QString quebra = QStringLiteral("\r\n\r\n");
        const QString corpo = QStringLiteral("Você está recebendo um teste de envio de e-mail. ") + quebra
                              + QStringLiteral("Não é necessário responder. ") + quebra
                              + QStringLiteral("Teste realizado com sucesso!!!");
        if (EnviarEmail(endereco, endereco, QStringLiteral("TESTE"), true, QString(), corpo,
                        QStringLiteral("Teste de envio de e-mail")))
            MensagemAtencao(QStringLiteral("Email de teste enviado com sucesso para: ") + quebra + endereco);
    }
    DesconectarEmail();
}

// ---- Registration ---------------------------------------------------------------------

void RegistrarTelasCadastroSistema()
{
    RegistrarFormulario(QStringLiteral("Tfrmcad_tela_sistema"), [] { return new Tfrmcad_tela_sistema; });
    RegistrarFormulario(QStringLiteral("Tfrmcad_modulo_sistema"), [] { return new Tfrmcad_modulo_sistema; });
    RegistrarFormulario(QStringLiteral("Tfrmcad_usuario_sistema"), [] { return new Tfrmcad_usuario_sistema; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_tela_sistema"), [] { return new Tfrmcons_tela_sistema; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_modulo_sistema"), [] { return new Tfrmcons_modulo_sistema; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_usuario_sistema"), [] { return new Tfrmcons_usuario_sistema; });
}
