#pragma once
// Fetching a program update from the update FTP server: the archive
// "Atualizar.rar" of the folder "Projeto" beside the installation's folder,
// with its signature "Atualizar.rar.sig". Nothing fetched is kept or
// unpacked unless the release's signature verifies; then the previous
// archive is kept under a dated name and the new one unpacked into the
// server's "Upgrade" folder, each entry under its base name only.
#include "platform/transfer/ftp_client.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

inline const QString ArquivoAtualizacao = QStringLiteral("Atualizar.rar");
// Told when the installation has no public key of the releases: nothing can
// be checked, so nothing is fetched.
inline const QString MensagemAtualizacaoNaoConfigurada =
    QStringLiteral("Atualização pela Internet não configurada nesta instalação.");

struct OrigemAtualizacaoFtp {
    QString host;
    int porta = 21;
    QString usuario;
    QString senha;
    QString diretorio;
    QString arquivoAutoridades; // empty: the system's authorities
};

// The installation's update server from PARAMETRO_SISTEMA row 1 as stored
// (the user in Base64, the password sealed or, from older versions, Base64);
// ENDERECO_FTP may name a port ("host:990").
OrigemAtualizacaoFtp LerOrigemAtualizacaoFtp();

// "Atualizar_07-03-2024_09-05.rar" for the entry "Atualizar.rar" at that moment.
QString NomeCopiaAtualizacao(const QString& entrada, const QDateTime& agora);

// Writes the regular files of the archive (any format libarchive reads,
// told from the content) into pasta under their base names; links, devices
// and folders are skipped. Answers the names written; throws
// std::runtime_error when the archive cannot be read.
QStringList DescompactarAtualizacao(const QString& arquivo, const QString& pasta);
// The same from the archive's bytes (the ones whose signature was checked).
QStringList DescompactarAtualizacaoDados(const QByteArray& dados, const QString& pasta);

enum class ResultadoAtualizacaoFtp {
    Instalada,      // fetched, verified, unpacked: the updater takes over
    SemNovidade,    // same date as the local archive, or no archive listed: the updater takes over
    NaoEncontrada,  // the folder is empty: told, no updater
    AssinaturaRecusada, // told, nothing kept, no updater
    Falha,          // told (also: no public key installed, nothing fetched), no updater
};

struct PassoAtualizacaoFtp {
    std::function<void(const QString& status)> status;
    ftp::Progress progresso;
};

// The download (the screen's "Atualizar"). Messages are shown here; the
// caller starts the updater when the result says so.
ResultadoAtualizacaoFtp BaixarAtualizacaoFtp(const OrigemAtualizacaoFtp& origem, const QString& pastaUpgrade,
                                            const PassoAtualizacaoFtp& passo = {});
bool IniciaAtualizador(ResultadoAtualizacaoFtp resultado);
