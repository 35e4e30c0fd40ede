#include "services/senhas.h"

#include "services/funcoes_arquivo.h"
#include "services/segredos.h"
#include "platform/db/query.h"

#include <QStringList>

#include <atomic>
#include <crypt.h>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

std::atomic<unsigned long> custoHash{0};

QString cifrar(const QByteArray& senha, const QByteArray& config)
{
    crypt_data dados;
    std::memset(&dados, 0, sizeof dados);
    const char* r = crypt_r(senha.constData(), config.constData(), &dados);
    // crypt_r signals failure with a value starting with "*".
    if (!r || r[0] == '*')
        return {};
    return QString::fromLatin1(r);
}

bool iguaisTempoConstante(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diferenca = 0;
    for (int i = 0; i < a.size(); ++i)
        diferenca |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diferenca == 0;
}

// The hashes of a stored value ("|" between the two an older value may
// leave), empty when it holds none.
QStringList hashesArmazenados(const QString& guardada)
{
    if (!guardada.startsWith(QStringLiteral("$y$")))
        return {};
    return guardada.split(QLatin1Char('|'));
}

// Whether a password field could have produced the text: it turns letters
// into upper case and takes no control characters.
bool digitavel(const QString& texto)
{
    if (texto.isEmpty() || texto != texto.toUpper())
        return false;
    for (const QChar c : texto)
        if (!c.isPrint())
            return false;
    return true;
}

struct ColunaSenha {
    ColunaCredencial coluna;
    bool base64; // older versions also accepted its Base64 decoding
};

const ColunaSenha colunasSenha[] = {
    {{"USUARIO_SISTEMA", "SENHA", "EMPRESA,CADASTRO"}, true},
    {{"PARAMETRO_SISTEMA", "SENHA_SUPORTE", "CADASTRO"}, true},
    // Compared without case, never as Base64.
    {{"PARSIS", "SENHA_PREVENCAO", "EMPRESA"}, false},
};

} // namespace

QString GerarHashSenha(const QString& senha)
{
    char sal[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", custoHash.load(), nullptr, 0, sal, sizeof sal))
        return {};
    return cifrar(senha.toUpper().toUtf8(), QByteArray(sal));
}

unsigned long DefinirCustoHashSenha(unsigned long custo) { return custoHash.exchange(custo); }

bool SenhaEmHash(const QString& armazenada) { return armazenada.startsWith(QStringLiteral("$y$")); }

ConferenciaSenha ConferirSenha(const QString& digitada, const QString& armazenada, bool aceitarLegiveis)
{
    const QString guardada = armazenada.trimmed();
    if (guardada.isEmpty())
        return ConferenciaSenha::Recusada;
    const QStringList hashes = hashesArmazenados(guardada);
    if (!hashes.isEmpty()) {
        const QByteArray senha = digitada.toUpper().toUtf8();
        for (const QString& h : hashes) {
            const QString calculada = cifrar(senha, h.toLatin1());
            if (!calculada.isEmpty() && iguaisTempoConstante(calculada.toLatin1(), h.toLatin1()))
                return hashes.size() == 1 ? ConferenciaSenha::Aceita : ConferenciaSenha::AceitaAntiga;
        }
        return ConferenciaSenha::Recusada;
    }
    if (!aceitarLegiveis)
        return ConferenciaSenha::Recusada;
    // Older rows: the stored text itself, or its Base64 decoding.
    const QString decodificada = DecodificarBase64(armazenada);
    if (digitada == armazenada || (!decodificada.isEmpty() && digitada == decodificada))
        return ConferenciaSenha::AceitaAntiga;
    return ConferenciaSenha::Recusada;
}

bool SenhasLegiveisAceitas(db::Transaction& tr)
{
    // A database of the earlier system has no record of steps at all.
    if (!ColunaExisteBanco(tr, QStringLiteral("ATUALIZACAO_ESQUEMA"), QStringLiteral("SITUACAO")))
        return true;
    db::Query q(tr, QStringLiteral("SELECT SITUACAO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO"));
    q.setString("PASSO", PassoSenhasEmHash);
    q.open();
    return q.eof() || q.field("SITUACAO").asString().trimmed() != QStringLiteral("Concluído");
}

QString HashSenhaLegivel(const QString& armazenada, bool base64)
{
    if (armazenada.trimmed().isEmpty() || SenhaEmHash(armazenada.trimmed()))
        return armazenada;
    QStringList senhas;
    if (digitavel(armazenada))
        senhas << armazenada;
    const QString decodificada = base64 ? DecodificarBase64(armazenada) : QString();
    if (digitavel(decodificada) && !senhas.contains(decodificada))
        senhas << decodificada;
    // Nothing a field could type: the value itself, as every password is compared.
    if (senhas.isEmpty())
        senhas << armazenada;
    QStringList hashes;
    for (const QString& s : senhas) {
        const QString h = GerarHashSenha(s);
        if (h.isEmpty())
            return {};
        hashes << h;
    }
    return hashes.join(QLatin1Char('|'));
}

int CifrarSenhasLegiveis(db::Transaction& tr)
{
    int cifradas = 0;
    for (const ColunaSenha& c : colunasSenha)
        cifradas += ConverterColunaCredencial(tr, c.coluna, QStringLiteral("$y$"), [&c](const QString& armazenada) {
            const QString hash = HashSenhaLegivel(armazenada, c.base64);
            if (hash.isEmpty())
                throw std::runtime_error("Não foi possível gerar o hash de uma senha.");
            return hash;
        });
    return cifradas;
}
