#include "services/segredos.h"

#include "services/funcoes_arquivo.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/secret_box.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ErroSegredo::ErroSegredo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

namespace {

QString nativo(const QString& caminho)
{
    return QDir::toNativeSeparators(caminho);
}

QByteArray lerChave(const QString& caminho)
{
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return {};
    if ((st.st_mode & 077) != 0)
        throw ErroSegredo(
            QStringLiteral("O arquivo %1 pode ser lido ou alterado por outros usuários deste computador; as senhas "
                           "guardadas no banco de dados não serão abertas assim.\n\n"
                           "Deixe-o legível somente pelo seu dono com o comando:\nchmod 600 \"%1\"")
                .arg(nativo(caminho)));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroSegredo(QStringLiteral("Não foi possível ler o arquivo %1.").arg(nativo(caminho)));
    const QByteArray chave = QByteArray::fromBase64(f.readAll().trimmed());
    if (chave.size() != os::SecretKeySize)
        throw ErroSegredo(QStringLiteral("O arquivo %1 não contém uma chave válida. Copie-o novamente de outra "
                                         "estação do sistema.")
                              .arg(nativo(caminho)));
    return chave;
}

// A new key file, never over one: when another process of this station made
// it first, that one is the key (and *criada false).
QByteArray criarChave(const QString& caminho, bool* criada)
{
    *criada = false;
    const QByteArray chave = os::randomBytes(os::SecretKeySize);
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return lerChave(caminho);
        throw ErroSegredo(QStringLiteral("Não foi possível criar o arquivo %1.").arg(nativo(caminho)));
    }
    const QByteArray texto = chave.toBase64() + '\n';
    const bool ok = chave.size() == os::SecretKeySize && ::write(fd, texto.constData(), texto.size()) == texto.size()
                    && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        QFile::remove(caminho);
        throw ErroSegredo(QStringLiteral("Não foi possível criar o arquivo %1.").arg(nativo(caminho)));
    }
    *criada = true;
    return chave;
}

ErroSegredo erroSemChave(const QString& caminho)
{
    return ErroSegredo(QStringLiteral("A chave das senhas guardadas no banco de dados não foi encontrada nesta "
                                      "estação (%1). Copie-a, com o mesmo modo 600, de outra estação do sistema.")
                           .arg(nativo(caminho)));
}

ErroSegredo erroOutraChave(const QString& caminho)
{
    return ErroSegredo(QStringLiteral("A chave desta estação (%1) não é a chave desta instalação: as senhas guardadas "
                                      "no banco de dados não abrem com ela. Copie a chave, com o mesmo modo 600, de "
                                      "uma estação que abre essas senhas.")
                           .arg(nativo(caminho)));
}

// What the check value seals: opening it tells the installation's key.
const QString TextoVerificacao = QStringLiteral("chave das senhas desta instalação");
const QString TabelaVerificacao = QStringLiteral("PARAMETRO_SISTEMA");
const QString ColunaVerificacao = QStringLiteral("VERIFICACAO_CHAVE_SEGREDOS");

bool chaveConfere(const QString& verificacao, const QByteArray& chave)
{
    const std::optional<QString> texto = os::openText(verificacao, chave);
    return texto && *texto == TextoVerificacao;
}

// The check value the database keeps; empty when none (or a database not
// upgraded yet).
QString lerVerificacao(db::Transaction& tr)
{
    if (!ColunaExisteBanco(tr, TabelaVerificacao, ColunaVerificacao))
        return {};
    db::Query q(tr, QStringLiteral("SELECT VERIFICACAO_CHAVE_SEGREDOS FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1"));
    q.open();
    return q.eof() || q.field(0).isNull() ? QString() : q.field(0).asString().trimmed();
}

// Records the key's check value where none is yet; false when another key's
// was recorded meanwhile. A database without the installation's row keeps
// none (its sealed values still tell the key).
bool gravarVerificacao(db::Transaction& tr, const QByteArray& chave)
{
    if (!ColunaExisteBanco(tr, TabelaVerificacao, ColunaVerificacao))
        return true;
    db::Query q(tr, QStringLiteral("UPDATE PARAMETRO_SISTEMA SET VERIFICACAO_CHAVE_SEGREDOS = :V WHERE CADASTRO = 1 "
                                   "AND (VERIFICACAO_CHAVE_SEGREDOS IS NULL OR VERIFICACAO_CHAVE_SEGREDOS = '')"));
    q.setString("V", os::sealText(TextoVerificacao, chave));
    if (q.execute() > 0)
        return true;
    const QString gravada = lerVerificacao(tr);
    return gravada.isEmpty() || chaveConfere(gravada, chave);
}

struct ColunaSegredo {
    ColunaCredencial coluna;
    bool base64; // stored as Base64 by older versions
};

const ColunaSegredo colunasSegredo[] = {
    {{"PARSIS", "CERTIFICADO_SENHA", "EMPRESA"}, false},
    {{"PARSIS", "EMAIL_SENHA", "EMPRESA"}, false},
    {{"PARSIS", "NFE_FTP_SENHA", "EMPRESA"}, false},
    {{"USUARIO_SISTEMA", "EMAIL_SENHA", "EMPRESA,CADASTRO"}, false},
    {{"PARAMETRO_SISTEMA", "SENHA_FTP", "CADASTRO"}, true},
};

// The sealed values the database keeps in any of those columns.
QStringList valoresSelados(db::Transaction& tr)
{
    QStringList valores;
    for (const ColunaSegredo& c : colunasSegredo) {
        const QString tabela = QString::fromLatin1(c.coluna.tabela);
        const QString coluna = QString::fromLatin1(c.coluna.coluna);
        if (!ColunaExisteBanco(tr, tabela, coluna))
            continue;
        // Names from the program's own tables only.
        db::Query q(tr, QStringLiteral("SELECT %1 FROM %2 WHERE %1 STARTING WITH :SELADO").arg(coluna, tabela));
        q.setString("SELADO", QStringLiteral("ks1:"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            valores << q.field(0).asString();
    }
    return valores;
}

// Whether the key opens what the database sealed before it kept a check value.
bool abreSelados(const QStringList& selados, const QByteArray& chave)
{
    return selados.isEmpty()
           || std::any_of(selados.cbegin(), selados.cend(), [&](const QString& v) { return os::openText(v, chave).has_value(); });
}

// The installation's key to seal with in tr's database (see CifrarSegredo).
QByteArray chaveParaSelar(db::Transaction& tr)
{
    const QString caminho = CaminhoChaveSegredos();
    QByteArray chave = lerChave(caminho);
    const QString verificacao = lerVerificacao(tr);
    if (!chave.isEmpty()) {
        if (!verificacao.isEmpty()) {
            if (!chaveConfere(verificacao, chave))
                throw erroOutraChave(caminho);
            return chave;
        }
        // A database that kept sealed values before its check value: the
        // key that opens them is the installation's.
        if (!abreSelados(valoresSelados(tr), chave) || !gravarVerificacao(tr, chave))
            throw erroOutraChave(caminho);
        return chave;
    }
    // Only the first station of a new installation makes the key: a second
    // one would seal what no other station opens.
    if (!verificacao.isEmpty() || !valoresSelados(tr).isEmpty())
        throw erroSemChave(caminho);
    bool criada = false;
    chave = criarChave(caminho, &criada);
    try {
        if (gravarVerificacao(tr, chave))
            return chave;
    } catch (...) {
        if (criada)
            QFile::remove(caminho);
        throw;
    }
    if (criada)
        QFile::remove(caminho);
    throw erroSemChave(caminho);
}

// Whether the station's key is the one the program's database names: empty
// when the database keeps no check value or cannot be read.
std::optional<bool> chaveDoBanco(const QByteArray& chave)
{
    if (!dm || !dm->Interbase.isAttached())
        return std::nullopt;
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedReadOnly());
        const QString verificacao = lerVerificacao(tr);
        if (verificacao.isEmpty())
            return std::nullopt;
        return chaveConfere(verificacao, chave);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

QString CaminhoChaveSegredos()
{
    const QString ambiente = qEnvironmentVariable("KELMARIS_CHAVE_SEGREDOS");
    if (!ambiente.isEmpty())
        return ambiente;
    return QDir(ObterDiretorioPrograma()).filePath(ArquivoChaveSegredos);
}

QString CifrarSegredo(db::Transaction& tr, const QString& claro)
{
    if (claro.isEmpty() || os::isSealedText(claro))
        return claro;
    const QString selado = os::sealText(claro, chaveParaSelar(tr));
    if (selado.isEmpty())
        throw ErroSegredo(QStringLiteral("Não foi possível cifrar a senha."));
    return selado;
}

QString DecifrarSegredo(const QString& armazenado)
{
    if (!os::isSealedText(armazenado))
        return armazenado;
    const QString caminho = CaminhoChaveSegredos();
    const QByteArray chave = lerChave(caminho);
    if (chave.isEmpty())
        throw erroSemChave(caminho);
    const std::optional<QString> claro = os::openText(armazenado, chave);
    if (claro)
        return *claro;
    const std::optional<bool> instalacao = chaveDoBanco(chave);
    if (instalacao == false)
        throw erroOutraChave(caminho);
    if (instalacao == true)
        throw ErroSegredo(QStringLiteral("Uma senha guardada no banco de dados está danificada e não abre com a chave "
                                         "desta instalação. Informe a senha novamente."));
    throw ErroSegredo(QStringLiteral("Uma senha guardada no banco de dados não abre com a chave desta estação "
                                     "(%1). Copie a chave de outra estação do sistema ou informe a senha "
                                     "novamente.")
                          .arg(nativo(caminho)));
}

QString DecifrarSegredoBase64(const QString& armazenado)
{
    if (os::isSealedText(armazenado))
        return DecifrarSegredo(armazenado);
    return DecodificarBase64(armazenado);
}

int CifrarSegredosArmazenados(db::Transaction& tr)
{
    int selados = 0;
    for (const ColunaSegredo& c : colunasSegredo)
        selados += ConverterColunaCredencial(tr, c.coluna, QStringLiteral("ks1:"), [&c, &tr](const QString& armazenado) {
            const QString claro = c.base64 ? DecodificarBase64(armazenado) : armazenado;
            return claro.isEmpty() ? QString() : CifrarSegredo(tr, claro);
        });
    return selados;
}

void RegistrarVerificacaoChaveSegredos(db::Transaction& tr)
{
    if (!ColunaExisteBanco(tr, TabelaVerificacao, ColunaVerificacao) || !lerVerificacao(tr).isEmpty())
        return;
    QByteArray chave;
    try {
        chave = lerChave(CaminhoChaveSegredos());
    } catch (const ErroSegredo&) {
        return;
    }
    // Another installation's key records nothing: a station with this one's will.
    if (!chave.isEmpty() && abreSelados(valoresSelados(tr), chave))
        gravarVerificacao(tr, chave);
}

bool ColunaExisteBanco(db::Transaction& tr, const QString& tabela, const QString& coluna)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND "
                                   "RDB$FIELD_NAME = :C"));
    q.setString("T", tabela);
    q.setString("C", coluna);
    q.open();
    return !q.eof();
}

int ConverterColunaCredencial(db::Transaction& tr, const ColunaCredencial& c, const QString& pronto,
                              const std::function<QString(const QString&)>& converter)
{
    const QString tabela = QString::fromLatin1(c.tabela);
    const QString coluna = QString::fromLatin1(c.coluna);
    if (!ColunaExisteBanco(tr, tabela, coluna))
        return 0;
    const QStringList chaves = QString::fromLatin1(c.chaves).split(QLatin1Char(','));
    QStringList condicao;
    for (const QString& k : chaves)
        condicao << k + QStringLiteral(" = :") + k;
    // Names from the program's own tables only; every value is bound.
    db::Query q(tr, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 <> '' AND %2 NOT STARTING WITH :PRONTO")
                        .arg(chaves.join(QStringLiteral(", ")), coluna, tabela));
    q.setString("PRONTO", pronto);
    q.open();
    int convertidos = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QString armazenado = q.field(coluna).asString();
        const QString novo = converter(armazenado);
        if (novo == armazenado)
            continue;
        db::Query u(tr, QStringLiteral("UPDATE %1 SET %2 = :VALOR WHERE %3")
                            .arg(tabela, coluna, condicao.join(QStringLiteral(" AND "))));
        if (novo.isEmpty())
            u.setNull("VALOR");
        else
            u.setString("VALOR", novo);
        for (const QString& k : chaves)
            u.setValue(k, q.field(k).value());
        u.execute();
        ++convertidos;
    }
    return convertidos;
}
