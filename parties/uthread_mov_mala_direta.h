#pragma once
// The direct-mail sender: one pass over a mailing in a thread of its own,
// with its own database attachment and its own SMTP connection. What it needs
// of the session is read on the main thread when the send starts.
#include "services/email.h"
#include "services/envio_mala_direta.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

struct DadosEnvioMalaDireta {
    int empresa = 0;
    int numero = 0;
    QString remetente;     // the logged user's EMAIL
    QString nomeRemetente; // the company's INSTITUICAO
    int qtdeEnvio = 0;     // entries per batch; 0 or less: no pauses
    int tempoMinutos = 0;  // length of a pause
    std::optional<ContaEmail> conta;
    // Opens the thread's own attachment (called on the thread).
    std::function<db::Database()> abrirBanco;
    // The gap after each message (ms); empty: a real wait a stop cuts short.
    std::function<void(int)> dormir;
};

// The session's values for a send of the mailing (main thread).
DadosEnvioMalaDireta LerDadosEnvioMalaDireta(int numeroMalaDireta);

class TWMinhaThread : public QThread, public EnvioMalaDireta {
public:
    // Starts at once; MalaDiretaEmExecucao is set before it returns.
    explicit TWMinhaThread(DadosEnvioMalaDireta dados);
    ~TWMinhaThread() override;

    int Enviados() const override { return EntradasProcessadas; }
    int Total() const override { return TotalDestinatarios; }
    int Falhas() const override { return falhas_; }
    int PausaMinutos() const override { return dados_.tempoMinutos; }
    bool Suspenso() const override { return suspenso_; }
    bool EmExecucao() const override { return executando_; }
    void Retomar() override;
    void Parar() override;

    const int NumeroMalaDireta;
    std::atomic<int> TotalDestinatarios{0};
    std::atomic<int> EntradasProcessadas{0};
    std::atomic<int> EntradasDesdePausa{0};

protected:
    void run() override;

private:
    struct Entrada {
        int seq = 0;
        QString email;
        bool enviado = false;
    };
    void Execute();
    // Sends one entry; true when the server took it (the entry is then "Sim").
    bool EnviarEmailMalaDireta(db::Transaction& tr, const Entrada& entrada, const mail::Attachment* anexo,
                               const QString& assunto, const QString& corpo);
    // Waits for Retomar (or Parar); false when stopped.
    bool suspender();
    void dormir(int ms);

    DadosEnvioMalaDireta dados_;
    std::atomic<bool> executando_{true};
    std::atomic<bool> suspenso_{false};
    std::atomic<bool> parar_{false};
    // Unknown until the pass reaches its sending: an error before it sent nothing.
    std::atomic<int> falhas_{-1};
    std::mutex mutex_;
    std::condition_variable espera_;
};

// The sender the program installs for the main window.
std::unique_ptr<EnvioMalaDireta> CriarThreadMalaDireta(int numeroMalaDireta);
