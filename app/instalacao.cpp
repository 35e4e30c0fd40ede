#include "app/instalacao.h"

#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/ini_file.h"

#include <QDir>
#include <QFile>

namespace {

void executar(db::Transaction& tr, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(tr, sql);
    const QStringList nomes = q.paramNames();
    for (int i = 0; i < nomes.size() && i < valores.size(); ++i)
        q.setValue(nomes[i], valores[i]);
    q.execute();
}

// Company 1, its administrator, and the administration screens open to him,
// so that the first login can grant every other right.
void primeirosRegistros(const db::Database& banco)
{
    db::Transaction tr(banco);
    executar(tr, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA) "
                                "VALUES (1, 'EMPRESA 1', '1', '1')"));
    executar(tr, QStringLiteral(
                     "INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, SENHA, INATIVO, "
                     "ADMINISTRADOR_SISTEMA, CONS_ESTOQUE_MINIMO_MATERIAL, EXECUTA_ESPELHO_BANCO_DADOS, "
                     "USA_MENU_ACESSO_FAVORITO, UTILIZA_ASSINATURA_EMAIL, RESPONSAVEL_FCI, USA_EMAIL_OUTLOOK, "
                     "MATA_PROCESSO_OUTLOOK, RESP_LIBERACAO_PEDIDO_COMPRA, RESP_FINANCEIRO, "
                     "EMAIL_REQUER_AUTENTICACAO, EMAIL_UTILIZAR_CRIPTOGRAFIA, CONTROLA_EXAME_FUNCIONARIO) "
                     "VALUES (1, 1, 'ADMINISTRADOR', 'ADMINISTRADOR DO SISTEMA', '', '1', '2', '1', '1', '1', '1', "
                     "'1', '1', '1', '1', '1', '1', '1', '1')"));
    executar(tr, QStringLiteral("INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (1, 'ADMINISTRAÇÃO')"));
    executar(tr, QStringLiteral("INSERT INTO PARAMETRO_SISTEMA (CADASTRO) VALUES (1)"));
    struct Tela {
        const char* formulario;
        const char* descricao;
    };
    static const Tela telas[] = {
        {"frmcad_usuario_sistema", "CADASTRO DOS USUÁRIOS DO SISTEMA..."},
        {"frmcad_privilegio_acesso", "CADASTRO DOS PRIVILÁGIOS DE ACESSO..."},
        {"frmcad_tela_sistema", "CADASTRO DAS TELAS DO SISTEMA"},
        {"frmcad_modulo_sistema", "CADASTRO DOS MÓDULOS DO SISTEMA"},
        {"frmparsis", "PARÂMETROS DO SISTEMA..."},
        {"frmconfig_comercio", "CONFIGURAÇÕES DO SISTEMA..."},
        {"frmrel_mapa_historico_sistema", "MAPA DO HISTÓRICO DO SISTEMA..."},
        {"frmcad_favorito_tela", "CONFIGURAÇÃO DOS FAVORITOS..."},
    };
    int codigo = 0;
    for (const Tela& t : telas) {
        ++codigo;
        executar(tr,
                 QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                "VALUES (:CADASTRO, :DESCRICAO, :NAME_FORM, 1)"),
                 {codigo, QString::fromUtf8(t.descricao), QString::fromUtf8(t.formulario)});
        executar(tr,
                 QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                "VALUES (1, 1, 1, :TELA, '2')"),
                 {codigo});
    }
    tr.commit();
}

} // namespace

bool PrepararInstalacaoIsolada(const QString& pastaPrograma, const std::vector<db::Script>& scripts, QString* erro)
{
    auto falhar = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    const QDir programa(pastaPrograma);
    const QString dados = programa.filePath(QStringLiteral("dados"));
    if (!QDir().mkpath(dados))
        return falhar(QStringLiteral("Não foi possível criar a pasta %1.").arg(dados));

    const QString marcador = QDir(dados).filePath(NomeMarcadorServidor);
    if (!QFile::exists(marcador)) {
        QFile f(marcador);
        if (!f.open(QIODevice::WriteOnly))
            return falhar(QStringLiteral("Não foi possível criar o arquivo %1.").arg(marcador));
    }

    const QString caminhoIni = programa.filePath(QStringLiteral("kelmaris.ini"));
    if (!QFile::exists(caminhoIni)) {
        os::IniFile ini(caminhoIni);
        const QString secao = QStringLiteral("Kelmaris");
        ini.setValue(secao, QStringLiteral("Empresa"), QStringLiteral("1"));
        ini.setValue(secao, QStringLiteral("Cliente"), QStringLiteral("Não"));
        ini.setValue(secao, QStringLiteral("Servidor"), QString());
        ini.setValue(secao, QStringLiteral("Porta"), QStringLiteral("3050"));
        ini.setValue(secao, QStringLiteral("LPT1"), QStringLiteral("LPT1"));
        ini.setValue(secao, QStringLiteral("LPT2"), QStringLiteral("LPT1"));
        ini.setValue(secao, QStringLiteral("LPT3"), QStringLiteral("LPT1"));
        ini.setValue(secao, QStringLiteral("Usuario_padrao"), QString());
        if (!ini.save())
            return falhar(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminhoIni));
    }

    const QString banco = QDir(dados).filePath(QStringLiteral("DADOS.FDB"));
    if (!QFile::exists(banco)) {
        try {
            db::Database novo = db::createDatabase(banco, CredenciaisBanco(), scripts);
            primeirosRegistros(novo);
            novo.detach();
        } catch (const std::exception& e) {
            QFile::remove(banco);
            return falhar(QStringLiteral("Não foi possível criar o banco de dados %1: %2")
                              .arg(banco, QString::fromUtf8(e.what())));
        }
    }
    return true;
}

bool GravarCredenciaisBanco(const QString& pastaPrograma, const QString& usuario, const QString& senha,
                            QString* erro)
{
    const QString caminho = QDir(pastaPrograma).filePath(ArquivoCredenciaisBanco);
    auto falhar = [&](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    os::IniFile ini(caminho);
    // The password is quoted, so blanks or quotes around it are kept.
    if (usuario.trimmed().isEmpty() || !ini.setValue(SecaoCredenciaisBanco, QStringLiteral("Usuario"), usuario.trimmed())
        || !ini.setValue(SecaoCredenciaisBanco, QStringLiteral("Senha"), QLatin1Char('"') + senha + QLatin1Char('"')))
        return falhar(QStringLiteral("Usuário ou senha do banco de dados inválidos (vazios ou com quebra de linha)."));
    const QFileDevice::Permissions soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(caminho);
    // Closed to others before the password is written into it.
    if (f.exists() && !f.setPermissions(soDono))
        return falhar(QStringLiteral("Não foi possível proteger o arquivo %1.").arg(caminho));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, soDono))
        return falhar(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho));
    const QByteArray conteudo = ini.toBytes();
    if (f.write(conteudo) != conteudo.size() || !f.flush())
        return falhar(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho));
    return true;
}
