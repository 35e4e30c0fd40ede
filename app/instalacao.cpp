#include "app/instalacao.h"

#include "admin/uparsis.h"

#include "maintenance/atualizacao_esquema.h"
#include "maintenance/cadastros_sistema.h"
#include "printing/modelos_impressao_padrao.h"
#include "receivables/recibo.h"
#include "services/atualizacao_programa.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/ini_file.h"
#include "platform/os/release_manifest.h"
#include "platform/os/replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void executar(db::Transaction& tr, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(tr, sql);
    const QStringList nomes = q.paramNames();
    for (int i = 0; i < nomes.size() && i < valores.size(); ++i)
        q.setValue(nomes[i], valores[i]);
    q.execute();
}

// Company 1, its administrator, the support contact, every screen of the
// program and the administrator's right to open each of them (the
// administrator flag gives none), and the program's version.
void primeirosRegistros(const db::Database& banco, const QString& caminhoIni)
{
    db::Transaction tr(banco);
    executar(tr, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA, "
                                "DIA_VENCIMENTO_REPRESENTANTE) VALUES (1, 'EMPRESA 1', '1', '1', :DIA)"),
             {DiaVencimentoComissaoNovaEmpresa});
    executar(tr, QStringLiteral(
                     "INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, SENHA, INATIVO, "
                     "ADMINISTRADOR_SISTEMA, CONS_ESTOQUE_MINIMO_MATERIAL, EXECUTA_ESPELHO_BANCO_DADOS, "
                     "USA_MENU_ACESSO_FAVORITO, UTILIZA_ASSINATURA_EMAIL, RESPONSAVEL_FCI, USA_EMAIL_OUTLOOK, "
                     "MATA_PROCESSO_OUTLOOK, RESP_LIBERACAO_PEDIDO_COMPRA, RESP_FINANCEIRO, "
                     "EMAIL_REQUER_AUTENTICACAO, EMAIL_UTILIZAR_CRIPTOGRAFIA, CONTROLA_EXAME_FUNCIONARIO) "
                     "VALUES (1, 1, 'ADMINISTRADOR', 'ADMINISTRADOR DO SISTEMA', '', '1', '2', '1', '1', '1', '1', "
                     "'1', '1', '1', '1', '1', '1', '1', '1')"));
    executar(tr, QStringLiteral("INSERT INTO PARAMETRO_SISTEMA (CADASTRO) VALUES (1)"));
    GravarSoftwareHouse(tr, ContatoSoftwareHouseIni(caminhoIni));
    GravarVersaoSistema(tr, VersaoPrograma);
    tr.commit();

    RegistrarEsquemaCriado(banco);
    RegistrarTelasSistema(banco);
    db::Transaction direitos(banco);
    ConcederTodasTelas(direitos, 1, 1);
    direitos.commit();
}

} // namespace

ContatoSoftwareHouse ContatoSoftwareHouseIni(const QString& caminhoIni)
{
    os::IniFile ini(caminhoIni);
    ini.load();
    const QString secao = QStringLiteral("Kelmaris");
    ContatoSoftwareHouse c;
    c.nome = ini.value(secao, QStringLiteral("Software_house"), NomeSoftwareHousePadrao).trimmed();
    c.fone = ini.value(secao, QStringLiteral("Software_house_fone")).trimmed();
    c.celular = ini.value(secao, QStringLiteral("Software_house_celular")).trimmed();
    c.email = ini.value(secao, QStringLiteral("Software_house_email")).trimmed();
    c.homePage = ini.value(secao, QStringLiteral("Software_house_site")).trimmed();
    return c;
}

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

    if (!InstalarModelosImpressao(dados, erro))
        return false;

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

    if (!GravarManifestoEstacao(pastaPrograma, erro))
        return false;

    const QString banco = QDir(dados).filePath(QStringLiteral("DADOS.FDB"));
    if (!QFile::exists(banco)) {
        try {
            db::Database novo = db::createDatabase(banco, CredenciaisBanco(), scripts);
            primeirosRegistros(novo, caminhoIni);
            novo.detach();
        } catch (const std::exception& e) {
            QFile::remove(banco);
            return falhar(QStringLiteral("Não foi possível criar o banco de dados %1: %2")
                              .arg(banco, QString::fromUtf8(e.what())));
        }
    }
    return true;
}

bool GravarManifestoEstacao(const QString& pastaPrograma, QString* erro)
{
    // One the updater kept after taking a release is the station's.
    if (QFileInfo::exists(QDir(pastaPrograma).filePath(os::ManifestFileName)))
        return true;
    QList<os::ManifestEntry> entradas;
    for (const QString& nome : {ArquivoPrograma, ProgramaAtualizador}) {
        QFile f(QDir(pastaPrograma).filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            entradas.append({nome, VersaoPrograma, os::sha256Hex(f.readAll())});
    }
    return entradas.isEmpty() || os::writeStationManifest(pastaPrograma, os::manifestText(entradas), {}, erro);
}

bool InstalarModelosImpressao(const QString& pastaServidor, QString* erro)
{
    if (!InstalarModelosImpressaoPadrao(pastaServidor, erro))
        return false;
    if (InstalarModeloRecibo(pastaServidor))
        return true;
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar o modelo de impressão %1.")
                    .arg(CaminhoModeloRecibo(pastaServidor));
    return false;
}

void AtualizarCadastrosSistema(const db::Database& banco)
{
    try {
        RegistrarTelasSistema(banco);
        // A database still to be upgraded gets the version when the upgrade ends.
        if (VerificarEstadoEsquema(banco).situacao != SituacaoEsquema::Atual)
            return;
        db::Transaction tr(banco);
        GravarVersaoSistema(tr, VersaoPrograma);
        tr.commit();
    } catch (const std::exception& e) {
        GravarLogErro(QStringLiteral("Registro das telas do sistema: ") + QString::fromUtf8(e.what()));
    }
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
    struct stat st {};
    const bool existe = ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
    if (existe && (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()))
        return falhar(QStringLiteral("O arquivo %1 não é um arquivo comum do usuário desta estação; nada foi gravado.")
                          .arg(caminho));
    os::IniFile ini(caminho);
    // The other sections and keys of the file stay as they were.
    if (existe && !ini.load())
        return falhar(QStringLiteral("Não foi possível ler o arquivo %1.").arg(caminho));
    // The password is quoted, so blanks or quotes around it are kept.
    if (usuario.trimmed().isEmpty() || !ini.setValue(SecaoCredenciaisBanco, QStringLiteral("Usuario"), usuario.trimmed())
        || !ini.setValue(SecaoCredenciaisBanco, QStringLiteral("Senha"), QLatin1Char('"') + senha + QLatin1Char('"')))
        return falhar(QStringLiteral("Usuário ou senha do banco de dados inválidos (vazios ou com quebra de linha)."));
    // Replaced whole, closed to others before the password is written into
    // it: a crash or a full disk leaves the login the station had.
    QString motivo;
    if (!os::replaceFile(caminho, ini.toBytes(), 0600, &motivo))
        return falhar(motivo);
    return true;
}
