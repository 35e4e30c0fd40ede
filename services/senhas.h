#pragma once
// Stored passwords: salted hashes (yescrypt) of the upper-cased password.
// Values stored by older versions (the Base64 text of the password, or the
// password itself) are recognised only while the database still waits for
// the upgrade step that hashes them; after it, never again.
#include "platform/db/transaction.h"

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
    AceitaAntiga    // matched an old readable value or one of the hashes the
                    // upgrade made of one: store the hash of this password now
};
// Compares a typed password with what is stored. An empty stored value never
// matches (a user without a password cannot log in); a readable value (plain
// or Base64) matches only with aceitarLegiveis.
ConferenciaSenha ConferirSenha(const QString& digitada, const QString& armazenada, bool aceitarLegiveis = false);

// The upgrade step that hashes every readable password of the database.
inline const QString PassoSenhasEmHash = QStringLiteral("senhas_legiveis_em_hash");
// Whether the database has not run that step yet: only then are readable
// values accepted (a station must log in to run the upgrade).
bool SenhasLegiveisAceitas(db::Transaction& tr);

// What replaces a value an older version kept readable: the hash of each
// password it let in (the text itself and, with base64, its Base64 decoding,
// each only where it could have been typed: upper case, no control
// characters), so the same password still logs in. A value that names two
// passwords keeps both hashes, separated by "|", until the next login stores
// the one typed. Empty stays empty; a hash stays as it is.
QString HashSenhaLegivel(const QString& armazenada, bool base64);
// Hashes every readable password the program keeps of its own (users, the
// companies' supervisor passwords, the support password); hashes are left
// alone, so it may run any number of times. Answers how many values were
// replaced; the caller commits.
int CifrarSenhasLegiveis(db::Transaction& tr);
