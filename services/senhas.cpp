#include "services/senhas.h"

#include "services/funcoes_arquivo.h"

#include <atomic>
#include <crypt.h>
#include <cstring>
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

ConferenciaSenha ConferirSenha(const QString& digitada, const QString& armazenada)
{
    const QString guardada = armazenada.trimmed();
    if (guardada.isEmpty())
        return ConferenciaSenha::Recusada;
    if (SenhaEmHash(guardada)) {
        const QString calculada = cifrar(digitada.toUpper().toUtf8(), guardada.toLatin1());
        return !calculada.isEmpty() && iguaisTempoConstante(calculada.toLatin1(), guardada.toLatin1())
                   ? ConferenciaSenha::Aceita
                   : ConferenciaSenha::Recusada;
    }
    // Older rows: the stored text itself, or its Base64 decoding.
    const QString decodificada = DecodificarBase64(armazenada);
    if (digitada == armazenada || (!decodificada.isEmpty() && digitada == decodificada))
        return ConferenciaSenha::AceitaAntiga;
    return ConferenciaSenha::Recusada;
}
