#pragma once
// Stored passwords: salted hashes (yescrypt) of the upper-cased password.
// Values stored by older versions (the Base64 text of the password, or the
// password itself) are still recognised once, so they can be replaced.
#include <QString>

// The hash to store for a password as typed (upper-cased here).
QString GerarHashSenha(const QString& senha);
// The work factor of the hashes made from now on: 0, the default, is the
// library's recommended cost. Only test harnesses lower it (a login's check
// reads the cost from the stored hash, so the same code runs at any cost);
// the program never calls it. Returns the cost set before.
unsigned long DefinirCustoHashSenha(unsigned long custo);
// True when the stored value is one of our hashes.
bool SenhaEmHash(const QString& armazenada);

enum class ConferenciaSenha {
    Recusada,
    Aceita,         // matched a stored hash
    AceitaAntiga    // matched an old plain or Base64 value: store a hash now
};
// Compares a typed password with what is stored. An empty stored value never
// matches (a user without a password cannot log in).
ConferenciaSenha ConferirSenha(const QString& digitada, const QString& armazenada);
