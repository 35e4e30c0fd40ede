/*
 * Backs up, restores and copies Firebird databases through the service manager, with the backup's
 * bytes travelling over the service connection instead of through a file. backupDatabase and
 * restoreDatabase each attach a service, start the action and query it in a loop, handing data to
 * a sink or taking it from a source, until a reply shows no more activity. copyDatabase joins the
 * two: a second thread runs the backup and fills a bounded queue, which the restore empties in the
 * calling thread.
 */
#include "platform/db/service_backup.h"

#include "platform/db/fb_internal.h"

#include <QByteArray>

#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

using namespace Firebird;

namespace db {

namespace {

// The service manager that holds the database and the database's name there:
// "service_mgr" and the file for the embedded engine, "host/port:service_mgr"
// and the server's path otherwise.
std::pair<QByteArray, QByteArray> servicoEBanco(const QString& connectionString)
{
    if (!Database::isRemoteConnectionString(connectionString))
        return {QByteArrayLiteral("service_mgr"), connectionString.toUtf8()};
    // The first colon ends the host part and later ones belong to the path: "srv/3050:C:\db\a.fdb"
    // gives "srv/3050:service_mgr" and "C:\db\a.fdb".
    const qsizetype colon = connectionString.indexOf(QLatin1Char(':'));
    return {(connectionString.left(colon) + QStringLiteral(":service_mgr")).toUtf8(),
            connectionString.mid(colon + 1).toUtf8()};
}

// Detaches the service however the backup ends.
struct Servico {
    IService* service = nullptr;
    ~Servico()
    {
        if (!service)
            return;
        detail::Status st;
        service->detach(&st);
        // A successful detach also gives up the interface; after a failed one the reference is
        // still held and must be released.
        if (st.failed())
            service->release();
    }
};

// Owns a parameter block builder and disposes of it at the end of the scope, so buffers taken from
// it must be used before then.
class Bloco {
public:
    explicit Bloco(IXpbBuilder* b) : b_(b) {}
    ~Bloco() { b_->dispose(); }
    IXpbBuilder* operator->() const { return b_; }
    IXpbBuilder* get() const { return b_; }

private:
    IXpbBuilder* b_;
};

// Reads a two-byte length, low byte first: 0x34 0x12 gives 0x1234, or 4660. The result lies
// between 0 and 65535.
int lerInteiro2(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

// Returns a service that the caller must detach. An empty user or password is left out of the
// block instead of being sent as an empty string.
IService* anexarServico(const QByteArray& servico, const Credentials& credentials)
{
    detail::Status st;
    Bloco anexo(detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0));
    st.check();
    const QByteArray usuario = credentials.user.toUtf8(), senha = credentials.password.toUtf8();
    if (!usuario.isEmpty())
        anexo->insertString(&st, isc_spb_user_name, usuario.constData());
    if (!senha.isEmpty())
        anexo->insertString(&st, isc_spb_password, senha.constData());
    st.check();

    IProvider* provider = detail::master()->getDispatcher();
    IService* service = provider->attachServiceManager(&st, servico.constData(), anexo->getBufferLength(&st),
                                                       anexo->getBuffer(&st));
    // Released before the check, so a failed attach does not keep the provider's reference.
    provider->release();
    st.check();
    detail::keepEngineFilesFromChildren();
    return service;
}

// Four bytes, low byte first, widened to unsigned because a high byte shifted by 24 could overflow
// an int.
int lerInteiro4(const unsigned char* p)
{
    return static_cast<int>(static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8)
                            | (static_cast<unsigned>(p[2]) << 16) | (static_cast<unsigned>(p[3]) << 24));
}

} // namespace

// Returns true when the service has no more to deliver and false when the sink asked to stop;
// errors are thrown. The sink gets a pointer into a buffer that the next query overwrites, so it
// must use or copy the bytes before returning.
bool backupDatabase(const QString& connectionString, const Credentials& credentials, const BackupSink& sink)
{
    const auto [servico, banco] = servicoEBanco(connectionString);
    detail::Status st;
    Servico s;
    s.service = anexarServico(servico, credentials);

    // "stdout": the backup comes back through the service, so a station
    // gets it from a server it cannot reach by file.
    Bloco inicio(detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
    st.check();
    inicio->insertTag(&st, isc_action_svc_backup);
    inicio->insertString(&st, isc_spb_dbname, banco.constData());
    inicio->insertString(&st, isc_spb_bkp_file, "stdout");
    st.check();
    s.service->start(&st, inicio->getBufferLength(&st), inicio->getBuffer(&st));
    st.check();

    // Asks for whatever is there at least once a second, so the sink can
    // report progress and stop the backup.
    const unsigned char envio[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
    const unsigned char pedido[] = {isc_info_svc_to_eof};
    std::array<unsigned char, 32768> resposta{};
    for (;;) {
        s.service->query(&st, sizeof envio, envio, sizeof pedido, pedido, static_cast<unsigned>(resposta.size()),
                         resposta.data());
        st.check();
        // Set by data or by a wait marker. A reply with neither, such as an empty data item alone,
        // means that the service has finished.
        bool continua = false;
        const unsigned char* p = resposta.data();
        const unsigned char* fim = p + resposta.size();
        while (p < fim && *p != isc_info_end) {
            const unsigned char item = *p++;
            switch (item) {
            case isc_info_svc_to_eof: {
                if (fim - p < 2)
                    throw Error(QStringLiteral("Resposta incompleta do serviço de backup."));
                const int tamanho = lerInteiro2(p);
                p += 2;
                if (tamanho > fim - p)
                    throw Error(QStringLiteral("Resposta incompleta do serviço de backup."));
                if (tamanho > 0) {
                    continua = true;
                    if (!sink(reinterpret_cast<const char*>(p), tamanho))
                        return false;
                }
                p += tamanho;
                break;
            }
            case isc_info_truncated:
            case isc_info_svc_timeout:
            case isc_info_data_not_ready:
                continua = true;
                break;
            // An unknown item has no known length, so it cannot be skipped.
            default:
                throw Error(QStringLiteral("Resposta inesperada do serviço de backup (%1).").arg(item));
            }
        }
        if (!continua)
            return true;
    }
}

// Returns true when the engine has finished and false when the source gives a negative count. The
// source fills up to the given number of bytes and returns how many it wrote; zero ends the data,
// and it is not called again.
bool restoreDatabase(const QString& connectionString, const Credentials& credentials, const BackupSource& source)
{
    const auto [servico, banco] = servicoEBanco(connectionString);
    detail::Status st;
    Servico s;
    s.service = anexarServico(servico, credentials);

    // "stdin": the engine asks the caller for the backup, so a station
    // restores on a server whose folders it cannot write.
    Bloco inicio(detail::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0));
    st.check();
    inicio->insertTag(&st, isc_action_svc_restore);
    inicio->insertString(&st, isc_spb_dbname, banco.constData());
    inicio->insertString(&st, isc_spb_bkp_file, "stdin");
    // Create, not replace: an existing target makes the restore fail instead of being overwritten.
    inicio->insertInt(&st, isc_spb_options, isc_spb_res_create);
    st.check();
    s.service->start(&st, inicio->getBufferLength(&st), inicio->getBuffer(&st));
    st.check();

    const unsigned char pedido[] = {isc_info_svc_line, isc_info_svc_stdin};
    std::array<unsigned char, 16384> resposta{};
    // The wait item, then the data the engine asked for.
    QByteArray envio;
    // Bytes the engine asked for in its last reply. Zero at first, so the opening query sends only
    // the wait item.
    qsizetype pedidos = 0;
    bool fimDados = false;
    for (;;) {
        envio.clear();
        envio.append(char(isc_info_svc_timeout)).append(char(4)).append(char(0));
        envio.append(char(1)).append(char(0)).append(char(0)).append(char(0));
        if (pedidos > 0) {
            // Never more than the engine asked for, and one block at a time.
            const qsizetype maximo = qMin<qsizetype>(pedidos, 32000);
            QByteArray bloco(maximo, Qt::Uninitialized);
            qsizetype lidos = 0;
            if (!fimDados) {
                lidos = source(bloco.data(), maximo);
                if (lidos < 0)
                    return false;
                // After the end, further requests are answered with a zero-length block, which
                // tells the engine that no data is left.
                if (lidos == 0)
                    fimDados = true;
            }
            // Two-byte length, low byte first, then the bytes: 32000 is 0x7D00 and goes out as
            // 0x00 0x7D. The block limit above keeps the length within two bytes.
            envio.append(char(isc_info_svc_line)).append(char(lidos & 0xff)).append(char((lidos >> 8) & 0xff));
            envio.append(bloco.constData(), lidos);
        }
        envio.append(char(isc_info_end));
        s.service->query(&st, static_cast<unsigned>(envio.size()), reinterpret_cast<const unsigned char*>(envio.constData()),
                         sizeof pedido, pedido, static_cast<unsigned>(resposta.size()), resposta.data());
        st.check();
        bool continua = false;
        pedidos = 0;
        const unsigned char* p = resposta.data();
        const unsigned char* fim = p + resposta.size();
        while (p < fim && *p != isc_info_end) {
            const unsigned char item = *p++;
            switch (item) {
            case isc_info_svc_line: {
                if (fim - p < 2)
                    throw Error(QStringLiteral("Resposta incompleta do serviço de restauração."));
                const int tamanho = lerInteiro2(p);
                p += 2 + tamanho;
                // The message text is not kept; a non-empty line just shows that the restore is
                // still running.
                if (tamanho > 0)
                    continua = true;
                break;
            }
            case isc_info_svc_stdin:
                if (fim - p < 4)
                    throw Error(QStringLiteral("Resposta incompleta do serviço de restauração."));
                pedidos = lerInteiro4(p);
                p += 4;
                if (pedidos > 0)
                    continua = true;
                break;
            case isc_info_truncated:
            case isc_info_svc_timeout:
            case isc_info_data_not_ready:
                continua = true;
                break;
            default:
                throw Error(QStringLiteral("Resposta inesperada do serviço de restauração (%1).").arg(item));
            }
        }
        if (!continua)
            return true;
    }
}

namespace {

// The blocks of a backup on their way to the restore; the backup waits
// while the restore is behind, so memory stays bounded.
class Canal {
public:
    // The limit is tested before the block is added, so the total can pass it by less than one
    // block. Returns false once parar() was called. Blocks must not be empty, since ler() would
    // then return 0, which means the end.
    bool escrever(const char* dados, qsizetype tamanho)
    {
        std::unique_lock<std::mutex> trava(m_);
        podeEscrever_.wait(trava, [&] { return parado_ || guardados_ < Limite; });
        if (parado_)
            return false;
        blocos_.emplace_back(dados, tamanho);
        guardados_ += tamanho;
        podeLer_.notify_one();
        return true;
    }
    // The end of the backup: complete or not.
    void fechar(bool completo)
    {
        std::lock_guard<std::mutex> trava(m_);
        fechado_ = true;
        completo_ = completo;
        podeLer_.notify_all();
    }
    // Returns the bytes copied, 0 at the end of a complete backup, or -1 when stopped or when the
    // backup broke off. Blocks still queued at fechar() are delivered before the end is reported.
    qsizetype ler(char* destino, qsizetype maximo)
    {
        std::unique_lock<std::mutex> trava(m_);
        podeLer_.wait(trava, [&] { return parado_ || fechado_ || !blocos_.empty(); });
        if (parado_)
            return -1;
        if (blocos_.empty())
            return completo_ ? 0 : -1;
        QByteArray& bloco = blocos_.front();
        const qsizetype n = qMin(maximo, bloco.size() - inicio_);
        memcpy(destino, bloco.constData() + inicio_, static_cast<size_t>(n));
        // A block may take several reads: with 30000 bytes and a maximo of 16000, the first gives
        // 16000 and the second 14000. Only then is the block dropped and its full size taken off
        // guardados_.
        inicio_ += n;
        if (inicio_ == bloco.size()) {
            guardados_ -= bloco.size();
            blocos_.pop_front();
            inicio_ = 0;
            podeEscrever_.notify_one();
        }
        return n;
    }
    // Wakes both sides, since either may be waiting, and stays in force: later calls to escrever()
    // and ler() fail at once.
    void parar()
    {
        std::lock_guard<std::mutex> trava(m_);
        parado_ = true;
        podeLer_.notify_all();
        podeEscrever_.notify_all();
    }

private:
    static constexpr qsizetype Limite = 8 << 20;
    std::mutex m_;
    std::condition_variable podeLer_, podeEscrever_;
    std::deque<QByteArray> blocos_;
    qsizetype inicio_ = 0;
    qsizetype guardados_ = 0;
    bool fechado_ = false;
    bool completo_ = false;
    bool parado_ = false;
};

} // namespace

bool copyDatabase(const QString& source, const Credentials& sourceCredentials, const QString& target,
                  const Credentials& targetCredentials, const std::function<bool(qint64)>& progress)
{
    Canal canal;
    std::exception_ptr erroBackup;
    // An exception leaving the thread function would end the program, so it is kept for the
    // caller. fechar() runs on both paths; without it ler() could wait forever.
    std::thread backup([&] {
        bool completo = false;
        try {
            completo = backupDatabase(source, sourceCredentials,
                                      [&](const char* dados, qsizetype tamanho) { return canal.escrever(dados, tamanho); });
        } catch (...) {
            erroBackup = std::current_exception();
        }
        canal.fechar(completo);
    });
    qint64 movidos = 0;
    bool completo = false;
    std::exception_ptr erroRestauracao;
    try {
        completo = restoreDatabase(target, targetCredentials, [&](char* destino, qsizetype maximo) -> qsizetype {
            const qsizetype n = canal.ler(destino, maximo);
            if (n > 0) {
                movidos += n;
                // progress runs in the calling thread with the bytes handed over so far. When it
                // returns false, the -1 makes restoreDatabase return false.
                if (progress && !progress(movidos)) {
                    canal.parar();
                    return -1;
                }
            }
            return n;
        });
    } catch (...) {
        erroRestauracao = std::current_exception();
    }
    // However the restore ended, the backup stops feeding it.
    canal.parar();
    // Must follow parar(), as the backup may be blocked in escrever(). erroBackup is read only
    // after the join, when the thread can no longer write it.
    backup.join();
    // The backup's error goes first, since a restore failure may just follow from it. When the
    // restore fails on its own, parar() makes the sink return false, which ends the backup without
    // an exception.
    if (erroBackup)
        std::rethrow_exception(erroBackup);
    if (erroRestauracao)
        std::rethrow_exception(erroRestauracao);
    return completo;
}

} // namespace db
