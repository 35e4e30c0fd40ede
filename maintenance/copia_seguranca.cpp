#include "maintenance/copia_seguranca.h"

#include "platform/db/error.h"
#include "platform/db/service_backup.h"

#include <QFileInfo>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

struct EscritaArquivo {
    QSaveFile* destino;
    QString erro;
};

la_ssize_t escreverBloco(archive* a, void* dados, const void* bloco, size_t tamanho)
{
    auto* escrita = static_cast<EscritaArquivo*>(dados);
    const qint64 escrito = escrita->destino->write(static_cast<const char*>(bloco), static_cast<qint64>(tamanho));
    if (escrito != static_cast<qint64>(tamanho)) {
        escrita->erro = escrita->destino->errorString();
        archive_set_error(a, EIO, "%s", escrita->erro.toUtf8().constData());
        return -1;
    }
    return static_cast<la_ssize_t>(tamanho);
}

QString erroArquivo(archive* a, const EscritaArquivo& escrita)
{
    if (!escrita.erro.isEmpty())
        return escrita.erro;
    const char* texto = archive_error_string(a);
    return texto ? QString::fromUtf8(texto) : QStringLiteral("Erro ao gravar o arquivo da cópia de segurança.");
}

struct LiberarArquivo {
    void operator()(archive* a) const { archive_write_free(a); }
};

} // namespace

QString NomeArquivoCopiaSeguranca(const QDateTime& momento)
{
    const QDate d = momento.date();
    const QTime t = momento.time();
    return QStringLiteral("bk_%1-%2-%3_%4-%5")
               .arg(d.day())
               .arg(d.month())
               .arg(d.year())
               .arg(t.hour())
               .arg(t.minute())
        + ExtensaoCopiaSeguranca;
}

bool GerarCopiaSeguranca(const PedidoCopiaSeguranca& pedido, QString* erro)
{
    auto falhar = [erro](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };

    // Written beside its name; the name is taken only by a complete archive.
    QSaveFile destino(pedido.arquivo);
    if (!destino.open(QIODevice::WriteOnly))
        return falhar(destino.errorString());
    // The whole database is in it: for its owner's eyes only, before a byte is written.
    if (!destino.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        destino.cancelWriting();
        return falhar(destino.errorString());
    }

    EscritaArquivo escrita{&destino, {}};
    std::unique_ptr<archive, LiberarArquivo> a(archive_write_new());
    if (archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK || archive_write_set_format_raw(a.get()) != ARCHIVE_OK
        || archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK
        || archive_write_open2(a.get(), &escrita, nullptr, escreverBloco, nullptr, nullptr) != ARCHIVE_OK) {
        destino.cancelWriting();
        return falhar(erroArquivo(a.get(), escrita));
    }
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entrada(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entrada.get(), "DADOS.fbk");
    archive_entry_set_filetype(entrada.get(), AE_IFREG);
    archive_entry_set_perm(entrada.get(), 0644);
    if (archive_write_header(a.get(), entrada.get()) != ARCHIVE_OK) {
        destino.cancelWriting();
        return falhar(erroArquivo(a.get(), escrita));
    }

    qint64 recebidos = 0;
    int ultimo = -1;
    QString motivo;
    bool completa = false;
    try {
        completa = db::backupDatabase(pedido.conexao, pedido.credenciais, [&](const char* dados, qsizetype tamanho) {
            if (pedido.cancelar && pedido.cancelar->load()) {
                motivo = QStringLiteral("Cópia de segurança cancelada.");
                return false;
            }
            if (archive_write_data(a.get(), dados, static_cast<size_t>(tamanho)) < 0) {
                motivo = erroArquivo(a.get(), escrita);
                return false;
            }
            recebidos += tamanho;
            // The engine's backup has no known length: the estimate moves the
            // bar, which waits at 99 until the engine says it is done.
            if (pedido.progresso && pedido.tamanhoEstimado > 0) {
                const int percentual = static_cast<int>(qMin<qint64>(99, recebidos * 100 / pedido.tamanhoEstimado));
                if (percentual != ultimo) {
                    ultimo = percentual;
                    pedido.progresso(percentual);
                }
            }
            return true;
        });
    } catch (const db::Error& e) {
        motivo = e.message();
    }
    if (!completa) {
        destino.cancelWriting();
        return falhar(motivo);
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        destino.cancelWriting();
        return falhar(erroArquivo(a.get(), escrita));
    }
    if (!destino.commit())
        return falhar(destino.errorString());
    if (pedido.progresso)
        pedido.progresso(100);
    return true;
}
