#include "services/segredos.h"

#include "services/funcoes_arquivo.h"
#include "platform/db/query.h"
#include "platform/os/secret_box.h"

#include <QDir>
#include <QFile>
#include <QStringList>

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

QByteArray criarChave(const QString& caminho)
{
    const QByteArray chave = os::randomBytes(os::SecretKeySize);
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        // Another process made it first: that one is the key.
        if (errno == EEXIST)
            return lerChave(caminho);
        throw ErroSegredo(QStringLiteral("Não foi possível criar o arquivo %1.").arg(nativo(caminho)));
    }
    const QByteArray texto = chave.toBase64() + '\n';
    const bool ok = chave.size() == os::SecretKeySize && ::write(fd, texto.constData(), texto.size()) == texto.size();
    ::close(fd);
    if (!ok) {
        QFile::remove(caminho);
        throw ErroSegredo(QStringLiteral("Não foi possível criar o arquivo %1.").arg(nativo(caminho)));
    }
    return chave;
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

} // namespace

QString CaminhoChaveSegredos()
{
    const QString ambiente = qEnvironmentVariable("KELMARIS_CHAVE_SEGREDOS");
    if (!ambiente.isEmpty())
        return ambiente;
    return QDir(ObterDiretorioPrograma()).filePath(ArquivoChaveSegredos);
}

QByteArray ChaveSegredos(bool criar)
{
    const QString caminho = CaminhoChaveSegredos();
    QByteArray chave = lerChave(caminho);
    if (!chave.isEmpty())
        return chave;
    if (criar)
        return criarChave(caminho);
    throw ErroSegredo(QStringLiteral("A chave das senhas guardadas no banco de dados não foi encontrada nesta "
                                     "estação (%1). Copie-a, com o mesmo modo 600, de outra estação do sistema.")
                          .arg(nativo(caminho)));
}

QString CifrarSegredo(const QString& claro)
{
    if (claro.isEmpty() || os::isSealedText(claro))
        return claro;
    const QString selado = os::sealText(claro, ChaveSegredos(true));
    if (selado.isEmpty())
        throw ErroSegredo(QStringLiteral("Não foi possível cifrar a senha."));
    return selado;
}

QString DecifrarSegredo(const QString& armazenado)
{
    if (!os::isSealedText(armazenado))
        return armazenado;
    const std::optional<QString> claro = os::openText(armazenado, ChaveSegredos(false));
    if (!claro)
        throw ErroSegredo(QStringLiteral("Uma senha guardada no banco de dados não abre com a chave desta estação "
                                         "(%1). Copie a chave de outra estação do sistema ou informe a senha "
                                         "novamente.")
                              .arg(nativo(CaminhoChaveSegredos())));
    return *claro;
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
        selados += ConverterColunaCredencial(tr, c.coluna, QStringLiteral("ks1:"), [&c](const QString& armazenado) {
            const QString claro = c.base64 ? DecodificarBase64(armazenado) : armazenado;
            return claro.isEmpty() ? QString() : CifrarSegredo(claro);
        });
    return selados;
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
