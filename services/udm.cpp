#include "services/udm.h"
#include "services/sessao.h"

#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "services/modo_atualizacao.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "platform/os/ini_file.h"

#include <QDir>
#include <QFile>

#include <iterator>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void mostrarErro(const QString& prefixo, const std::exception& e)
{
    MensagemAtencao(prefixo + QStringLiteral("\r\n\r\n") + QString::fromUtf8(e.what()));
}

} // namespace

QStringList ParametrosTransacaoTela()
{
    return db::readCommittedNoWait();
}

QString CaminhoBancoConexao()
{
    if (EstacaoCliente != QStringLiteral("Sim"))
        return QDir(PastaServidor).filePath(QStringLiteral("DADOS.FDB"));
    if (!CaminhoServidorLinux.trimmed().isEmpty())
        return CaminhoServidorLinux;
    return MontarCaminhoBanco(PastaServidor);
}

ErroCredenciaisBanco::ErroCredenciaisBanco(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

db::Credentials CredenciaisBanco(const QString& pastaPrograma)
{
    db::Credentials c;
    const QByteArray usuarioAmbiente = qgetenv("KELMARIS_DB_USER");
    if (!usuarioAmbiente.isEmpty()) {
        c.user = QString::fromUtf8(usuarioAmbiente);
        c.password = QString::fromUtf8(qgetenv("KELMARIS_DB_PASSWORD"));
        return c;
    }
    const QString arquivo =
        QDir(pastaPrograma.isEmpty() ? ObterDiretorioPrograma() : pastaPrograma).filePath(ArquivoCredenciaisBanco);
    // The password in it is the whole database's: a file others may read is
    // not used until its mode is fixed.
    struct stat st {};
    const bool existe = ::lstat(QFile::encodeName(arquivo).constData(), &st) == 0;
    // A link put in its place, or a file of another user, is never read.
    if (existe && (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()))
        throw ErroCredenciaisBanco(
            QStringLiteral("O arquivo %1 não é um arquivo comum do usuário desta estação (é um atalho, uma pasta ou "
                           "pertence a outro usuário); a senha do banco de dados não será usada assim.")
                .arg(QDir::toNativeSeparators(arquivo)));
    if (existe && (st.st_mode & 077) != 0)
        throw ErroCredenciaisBanco(
            QStringLiteral("O arquivo %1 pode ser lido ou alterado por outros usuários deste computador; a senha do "
                           "banco de dados não será usada assim.\n\n"
                           "Deixe-o legível somente pelo seu dono com o comando:\nchmod 600 \"%1\"")
                .arg(QDir::toNativeSeparators(arquivo)));
    os::IniFile ini(arquivo);
    if (ini.load()) {
        c.user = ini.value(SecaoCredenciaisBanco, QStringLiteral("Usuario")).trimmed();
        c.password = ini.value(SecaoCredenciaisBanco, QStringLiteral("Senha"));
    }
    if (EstacaoCliente != QStringLiteral("Sim")) {
        // The embedded engine checks no password.
        if (c.user.isEmpty())
            c.user = QStringLiteral("SYSDBA");
        return c;
    }
    if (c.user.isEmpty() || c.password.isEmpty())
        throw ErroCredenciaisBanco(
            QStringLiteral("O usuário e a senha do banco de dados não estão configurados nesta estação.\n\n"
                           "Informe-os no arquivo %1 (seção [%2], chaves Usuario e Senha), legível somente "
                           "pelo seu dono, ou peça ao responsável pelo sistema.")
                .arg(QDir::toNativeSeparators(arquivo), SecaoCredenciaisBanco));
    return c;
}

namespace udm_parametros {

// Where the company parameters held were read from: the data module, the
// company, the row's version (the transaction that wrote it; -1 when there is
// no row), the table's format and the attachment. While all are the same and
// nothing changed what is held, reading the row again would give what is
// held, and it is not read again (several hundred columns, read as every
// lookup and report screen opens).
struct Marca {
    const Tdm* modulo = nullptr;
    int empresa = 0;
    qint64 versaoLinha = -1;
    int formatoTabela = 0;
    qint64 conexao = 0;
    bool operator==(const Marca&) const = default;
};

struct Lido {
    Marca marca;
    unsigned alteracoes = 0; // of the values held, when the reading left them
};

std::optional<Lido>& lido()
{
    static std::optional<Lido> l;
    return l;
}

// Read in the general transaction just started, before the row: a change
// committed in between makes the next mark differ, never the reverse.
std::optional<Marca> lerMarca(db::Transaction& tr, const Tdm* modulo)
{
    try {
        db::Query q(tr, QStringLiteral("SELECT P.RDB$RECORD_VERSION, R.RDB$FORMAT, CURRENT_CONNECTION "
                                       "FROM RDB$RELATIONS R LEFT JOIN PARSIS P ON P.EMPRESA = :EMPRESA "
                                       "WHERE R.RDB$RELATION_NAME = 'PARSIS'"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        Marca m;
        m.modulo = modulo;
        m.empresa = EmpresaAtual;
        m.versaoLinha = q.field(0).isNull() ? -1 : q.field(0).asInt64();
        m.formatoTabela = q.field(1).asInt();
        m.conexao = q.field(2).asInt64();
        return m;
    } catch (const std::exception&) {
        // Whatever failed here, the row is read as before and says it.
        return std::nullopt;
    }
}

// The same mark, and what is held is still what that reading left (nothing
// set, loaded or cleared in memory since).
bool aindaValem(const std::optional<Marca>& marca)
{
    const auto& l = lido();
    return marca && l && l->marca == *marca && ParsisEmpresaAtual().alteracoes() == l->alteracoes;
}

void esquecer() { lido().reset(); }

void lembrar(const std::optional<Marca>& marca)
{
    if (marca)
        lido() = Lido{*marca, ParsisEmpresaAtual().alteracoes()};
}

void esquecerModulo(const Tdm* modulo)
{
    if (lido() && lido()->marca.modulo == modulo)
        esquecer();
}

} // namespace udm_parametros

Tdm::Tdm()
{
    // The program's one data module: the shared functions it runs while it
    // opens the parameters already work through it.
    dm = this;
    try {
        Interbase.attach(CaminhoBancoConexao(), CredenciaisBanco());
        criarObjetos();
        AbrirParametrosEmpresa();
        VersaoSistema = ParsisEmpresaAtual().texto(parsis::Coluna::VERSAO);
        // Another station may have switched update mode on: count down and end.
        ReiniciarModoAtualizacao();
        VerificarModoAtualizacao();
    } catch (...) {
        dm = nullptr;
        throw;
    }
}

Tdm::Tdm(const db::Database& banco) : Interbase(banco) { criarObjetos(); }

Tdm::~Tdm()
{
    udm_parametros::esquecerModulo(this);
    if (dm == this)
        dm = nullptr;
    try {
        if (trgeral && trgeral->isActive())
            trgeral->commit();
    } catch (...) {
        // The connection may already be gone; nothing is left to save.
    }
}

void Tdm::criarObjetos()
{
    auto nova = [this] { return std::make_unique<db::Transaction>(Interbase, ParametrosTransacaoTela()); };
    trgeral = nova();
    trtela_sistema = nova();
    trprivilegio = nova();
    trlog_sistema = nova();
    trconta = nova();
    trproduto = nova();
    trcheque_recebido = nova();
    tr_receber = nova();
    qrusuario = std::make_unique<db::Query>(*trgeral);
    qrsoftware_house = std::make_unique<db::Query>(*trgeral);
    qrparametro_sistema = std::make_unique<db::Query>(*trgeral);
}

void Tdm::AbrirParametrosEmpresa()
{
    // What other functions left on the general transaction is theirs and is
    // kept: the transaction is committed, never rolled back, before reopening.
    if (trgeral->isActive())
        trgeral->commit();
    trgeral->start();

    const std::optional<udm_parametros::Marca> marca = udm_parametros::lerMarca(*trgeral, this);
    if (!udm_parametros::aindaValem(marca)) {
        udm_parametros::esquecer();
        try {
            db::Query q(*trgeral, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :EMPRESA"));
            q.setInt("EMPRESA", EmpresaAtual);
            q.open();
            ParsisEmpresaAtual().carregar(q);
            udm_parametros::lembrar(marca);
        } catch (const std::exception& e) {
            ParsisEmpresaAtual().limpar();
            mostrarErro(QStringLiteral("Erro ao abrir o parsis: "), e);
        }
    }

    try {
        qrsoftware_house->close();
        if (TabelaExiste(QStringLiteral("SOFTWARE_HOUSE"))) {
            qrsoftware_house->setSql(QStringLiteral(
                "SELECT S.CADASTRO, S.NOME, S.FANTASIA, S.ENDERECO, S.BAIRRO, S.CEP, S.CODIGO_CIDADE, "
                "C.NOME NOME_CIDADE, C.ESTADO ESTADO_CIDADE, S.CNPJ_CPF, S.IE_RG, S.FONE_01, S.FONE_02, S.FAX, "
                "S.CELULAR, S.EMAIL, S.HOME_PAGE FROM SOFTWARE_HOUSE S "
                "LEFT OUTER JOIN CIDADE C ON (C.CADASTRO = S.CODIGO_CIDADE) WHERE S.CADASTRO = 1"));
            qrsoftware_house->open();
        }
    } catch (const std::exception& e) {
        mostrarErro(QStringLiteral("Erro ao abrir o softwarehouse: "), e);
    }

    CarregarUsuario();

    try {
        qrparametro_sistema->close();
        if (CampoExiste(QStringLiteral("PARAMETRO_SISTEMA"), QStringLiteral("ENDERECO_FTP"))) {
            qrparametro_sistema->setSql(QStringLiteral(
                "SELECT CADASTRO, ENDERECO_FTP, USUARIO_FTP, SENHA_FTP, DIRETORIO_FTP FROM PARAMETRO_SISTEMA "
                "WHERE CADASTRO = :CADASTRO"));
            qrparametro_sistema->setInt("CADASTRO", 1);
            qrparametro_sistema->open();
        }
    } catch (const std::exception& e) {
        mostrarErro(QStringLiteral("Erro ao abrir os parametros do sistema: "), e);
    }
}

bool Tdm::CarregarUsuario()
{
    static const char* const colunas[] = {
        "CONS_ESTOQUE_MINIMO_MATERIAL", "FONE", "USA_MENU_ACESSO_FAVORITO", "ADMINISTRADOR_SISTEMA",
        "UTILIZA_ASSINATURA_EMAIL", "RESPONSAVEL_FCI", "MATA_PROCESSO_OUTLOOK", "USA_EMAIL_OUTLOOK",
        "RESP_LIBERACAO_PEDIDO_COMPRA", "LARGURA_PAINEL_FAVORITOS", "EMAIL_PORTA_SAIDA", "EMAIL_SERVIDOR_SAIDA",
        "EMAIL_SENHA", "EMAIL_REQUER_AUTENTICACAO", "EMAIL_UTILIZAR_CRIPTOGRAFIA", "EMAIL_TIPO_CRIPTOGRAFIA",
        "CONTROLA_EXAME_FUNCIONARIO"};
    // One catalogue query for all of them: every lookup screen reopens the
    // parameters as it opens.
    {
        QStringList marcadores;
        for (size_t i = 0; i < std::size(colunas); ++i)
            marcadores << QStringLiteral(":C%1").arg(i);
        trgeral->ensureActive();
        db::Query existentes(*trgeral, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                                      "WHERE RDB$RELATION_NAME = 'USUARIO_SISTEMA' "
                                                      "AND RDB$FIELD_NAME IN (%1)")
                                           .arg(marcadores.join(QStringLiteral(", "))));
        for (size_t i = 0; i < std::size(colunas); ++i)
            existentes.setString(QStringLiteral("C%1").arg(i), QLatin1String(colunas[i]));
        existentes.open();
        if (existentes.field(0).asInt() != static_cast<int>(std::size(colunas)))
            return false;
    }

    qrusuario->close();
    qrusuario->setSql(QStringLiteral(
        "SELECT U.CADASTRO, U.LOGIN, U.NOME_COMPLETO, D.DESCRICAO DESCRICAO_DEPARTAMENTO, U.EMAIL, "
        "U.CONS_ESTOQUE_MINIMO_MATERIAL, U.FONE, UTILIZA_ASSINATURA_EMAIL, RESPONSAVEL_FCI, ADMINISTRADOR_SISTEMA, "
        "U.USA_EMAIL_OUTLOOK, U.MATA_PROCESSO_OUTLOOK, U.RESP_LIBERACAO_PEDIDO_COMPRA, U.LARGURA_PAINEL_FAVORITOS, "
        "U.RESP_FINANCEIRO, P.INSTITUICAO, U.EMAIL_PORTA_SAIDA, U.EMAIL_SERVIDOR_SAIDA, U.EMAIL_SENHA, "
        "U.EMAIL_REQUER_AUTENTICACAO, U.EMAIL_UTILIZAR_CRIPTOGRAFIA, U.EMAIL_TIPO_CRIPTOGRAFIA, "
        "U.CONTROLA_EXAME_FUNCIONARIO FROM USUARIO_SISTEMA U "
        "LEFT OUTER JOIN PARSIS P ON (P.EMPRESA = :EMPRESA) "
        "LEFT OUTER JOIN DEPARTAMENTO D ON (D.EMPRESA = U.EMPRESA AND D.CADASTRO = U.DEPARTAMENTO) "
        "WHERE U.EMPRESA = :EMPRESA_LOGIN AND U.CADASTRO = :USUARIO"));
    // The user is the person who logged in, also while a history has made
    // another company current (his code there may be someone else's).
    qrusuario->setInt("EMPRESA", EmpresaAtual);
    qrusuario->setInt("EMPRESA_LOGIN", EmpresaDoLogin());
    qrusuario->setInt("USUARIO", UsuarioAtual);
    qrusuario->open();
    NomeEmpresa = qrusuario->field("INSTITUICAO").asString();
    LoginUsuario = qrusuario->field("LOGIN").asString();
    NomeUsuario = qrusuario->field("NOME_COMPLETO").asString();
    UsuarioAdministrador = qrusuario->field("ADMINISTRADOR_SISTEMA").asString() == QStringLiteral("2");
    return true;
}

void Tdm::FecharParametros()
{
    ParsisEmpresaAtual().limpar();
    try {
        if (trgeral->isActive())
            trgeral->rollback();
    } catch (...) {
        // Ending the program: a lost connection has nothing left to end.
    }
}

void AbrirParametrosEmpresa()
{
    if (dm)
        dm->AbrirParametrosEmpresa();
}

bool CarregarUsuario() { return dm && dm->CarregarUsuario(); }

QString CampoUsuarioLogado(const QString& coluna)
{
    if (!dm || !dm->qrusuario || !dm->qrusuario->isActive() || dm->qrusuario->eof()
        || !dm->qrusuario->hasField(coluna))
        return QString();
    return dm->qrusuario->field(coluna).asString();
}

bool UsuarioResponsavelFinanceiro()
{
    return CampoUsuarioLogado(QStringLiteral("RESP_FINANCEIRO")) == QLatin1String("2");
}

QString NomeUsuarioDaEmpresa(db::Transaction& tr, int empresa, int usuario)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT NOME_COMPLETO FROM USUARIO_SISTEMA WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), usuario);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
}

EmpresaAtualTemporaria::EmpresaAtualTemporaria(int empresa) : anterior_(EmpresaAtual)
{
    if (empresa == anterior_)
        return;
    MudarEmpresaAtual(empresa);
    trocou_ = true;
}

EmpresaAtualTemporaria::~EmpresaAtualTemporaria()
{
    if (!trocou_ || EmpresaAtual == anterior_)
        return;
    try {
        MudarEmpresaAtual(anterior_);
    } catch (...) {
        // Its parameters are read again at the next opening.
        EmpresaAtual = anterior_;
    }
}

namespace {

// The temporary users on the stack, and the login's company and user under
// the first of them.
int usuariosTemporarios = 0;
int empresaLoginSobTemporarios = 0;
int usuarioLoginSobTemporarios = 0;

// The login's company and user back, and the proof the switch lent him gone.
void devolverLogin(int empresaLogin, int usuario, bool comprovouLogin)
{
    EmpresaLogin = empresaLogin;
    UsuarioAtual = usuario;
    if (comprovouLogin)
        UsuariosComprovados.erase(empresaLogin);
    try {
        CarregarUsuario();
    } catch (...) {
        // The login's user is back; his row is read again at the next opening.
    }
}

} // namespace

UsuarioTemporarioNaEmpresa::UsuarioTemporarioNaEmpresa(int empresa, int usuario)
    : empresaLogin_(EmpresaLogin), usuario_(UsuarioAtual)
{
    // The login proved him in the company he logged into.
    if (empresaLogin_ > 0 && UsuariosComprovados.emplace(empresaLogin_, usuario_).second)
        comprovouLogin_ = true;
    EmpresaLogin = empresa;
    UsuarioAtual = usuario;
    try {
        CarregarUsuario();
    } catch (...) {
        // Never left as a user whose row could not be read.
        devolverLogin(empresaLogin_, usuario_, comprovouLogin_);
        throw;
    }
    if (usuariosTemporarios++ == 0) {
        empresaLoginSobTemporarios = empresaLogin_;
        usuarioLoginSobTemporarios = usuario_;
    }
}

UsuarioTemporarioNaEmpresa::~UsuarioTemporarioNaEmpresa()
{
    --usuariosTemporarios;
    devolverLogin(empresaLogin_, usuario_, comprovouLogin_);
}

SessaoDoLogin::SessaoDoLogin()
{
    if (usuariosTemporarios > 0)
        usuario_.emplace(empresaLoginSobTemporarios, usuarioLoginSobTemporarios);
    empresa_.emplace(EmpresaDoLogin());
}

QString TextoDesenvolvidoPor()
{
    if (!dm || !dm->qrsoftware_house || !dm->qrsoftware_house->isActive() || dm->qrsoftware_house->eof())
        return QString();
    const db::RecordSet& s = *dm->qrsoftware_house;
    return QStringLiteral("Desenvolvido por ") + s.field(QStringLiteral("NOME")).asString() + QStringLiteral(" - ") +
           (s.hasField(QStringLiteral("FONE_01")) ? s.field(QStringLiteral("FONE_01")).asString() : QString());
}
