#pragma once
// The direct-mail sender as the main window and the mailing screen see it:
// the sender runs in the background; the main window shows its progress,
// resumes it after each pause and frees it when its pass has ended.
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// A mailing is being sent (set when the sender is created, cleared by its
// last step); the mailing screen refuses a second send while it is set.
inline std::atomic<bool> MalaDiretaEmExecucao{false};

class EnvioMalaDireta {
public:
    virtual ~EnvioMalaDireta() = default;
    virtual int Enviados() const = 0;     // rows passed, sent or skipped
    virtual int Total() const = 0;        // rows of the pass
    // Rows whose message the server did not take; -1 when the pass ended by
    // an error before it could send (nothing was sent).
    virtual int Falhas() const = 0;
    virtual int PausaMinutos() const = 0; // length of a pause, read when the send started
    virtual bool Suspenso() const = 0;
    virtual bool EmExecucao() const = 0;
    virtual void Retomar() = 0;
    // Ends the pass after the message in progress and waits for it.
    virtual void Parar() = 0;
};

// Starts the sender of a mailing; the program installs the direct-mail sender.
using FabricaEnvioMalaDireta = std::function<std::unique_ptr<EnvioMalaDireta>(int numeroMalaDireta)>;
inline FabricaEnvioMalaDireta CriarEnvioMalaDireta;

// The main window's start of a send (the mailing screen's request); the main
// window installs it.
inline std::function<void(int numeroMalaDireta)> IniciarEnvioMalaDireta;
