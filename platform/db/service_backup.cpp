#include "platform/db/service_backup.h"

#include "platform/db/fb_internal.h"

#include <array>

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
        if (st.failed())
            service->release();
    }
};

class Bloco {
public:
    explicit Bloco(IXpbBuilder* b) : b_(b) {}
    ~Bloco() { b_->dispose(); }
    IXpbBuilder* operator->() const { return b_; }
    IXpbBuilder* get() const { return b_; }

private:
    IXpbBuilder* b_;
};

int lerInteiro2(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

} // namespace

bool backupDatabase(const QString& connectionString, const Credentials& credentials, const BackupSink& sink)
{
    const auto [servico, banco] = servicoEBanco(connectionString);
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
    Servico s;
    s.service = provider->attachServiceManager(&st, servico.constData(), anexo->getBufferLength(&st),
                                               anexo->getBuffer(&st));
    provider->release();
    st.check();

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
            default:
                throw Error(QStringLiteral("Resposta inesperada do serviço de backup (%1).").arg(item));
            }
        }
        if (!continua)
            return true;
    }
}

} // namespace db
