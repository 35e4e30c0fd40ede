#pragma once
// The passwords of outside services that the database keeps (the A1
// certificate's, the outgoing mail accounts' and the FTP accounts') are
// stored sealed with the installation's secret key. The key never enters the
// database: it lies in a file beside the station's database credentials
// (kelmaris-segredos.key in the program's folder, or the file named by
// KELMARIS_CHAVE_SEGREDOS), readable by its owner only, and every station
// holds the same copy. The database keeps only a check value sealed with it
// (PARAMETRO_SISTEMA.VERIFICACAO_CHAVE_SEGREDOS), which tells the
// installation's key from another. A password is opened only in memory, when
// it is used.
#include "platform/db/transaction.h"

#include <QString>
#include <functional>
#include <stdexcept>

inline const QString ArquivoChaveSegredos = QStringLiteral("kelmaris-segredos.key");

// The key is missing, open to other users or damaged, or a sealed value does
// not open with it. The text says what to do.
class ErroSegredo : public std::runtime_error {
public:
    explicit ErroSegredo(const QString& mensagem);
};

QString CaminhoChaveSegredos();

// What to store for a password in tr's database: empty stays empty, a sealed
// value stays as it is, anything else is sealed with the installation's key.
// The station's key must be the one the database's check value (or, before
// there was one, its sealed values) names; a station without a key makes one
// (mode 0600) only while the database keeps neither, as the first station of
// a new installation does, and records its check value in tr. Otherwise
// ErroSegredo says to copy the installation's key; no key is made.
QString CifrarSegredo(db::Transaction& tr, const QString& claro);
// The password in a stored value: a value not sealed (stored by an older
// version, before its conversion) is the password itself. One that does not
// open is told by the program's database check value as the station's key
// not being the installation's, or as the value being damaged.
QString DecifrarSegredo(const QString& armazenado);
// The same for the update FTP password, stored by older versions as Base64.
QString DecifrarSegredoBase64(const QString& armazenado);

// Seals every stored password that is still clear (the update FTP password
// after decoding its Base64); sealed values are left alone, so it may run
// any number of times. Columns the database lacks are skipped. Answers how
// many values were sealed; the caller commits.
int CifrarSegredosArmazenados(db::Transaction& tr);
// Records the check value of the station's key where the database keeps
// none and the key opens the sealed values it keeps; nothing without a key
// (the next station that seals records it). The caller commits.
void RegistrarVerificacaoChaveSegredos(db::Transaction& tr);

// A text column that keeps credentials, and the key columns of its rows
// (comma separated).
struct ColunaCredencial {
    const char* tabela;
    const char* coluna;
    const char* chaves;
};
// Whether the database has that column of that table.
bool ColunaExisteBanco(db::Transaction& tr, const QString& tabela, const QString& coluna);
// Replaces every value of the column that is not empty and does not start
// with pronto (already converted) by what converter answers for it (an empty
// answer stores NULL; the same value is left alone). A column the database
// lacks is skipped. Answers how many values were replaced.
int ConverterColunaCredencial(db::Transaction& tr, const ColunaCredencial& c, const QString& pronto,
                              const std::function<QString(const QString&)>& converter);
