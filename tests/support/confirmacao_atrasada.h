#pragma once
// Another station's transaction committed a moment later, on a thread of its
// own, while this station's step waits for the row that transaction locked.
// The waits for a locked row are set short while it lives and given back.
#include "platform/db/transaction.h"
#include "services/repeticao.h"

#include <chrono>
#include <thread>

namespace testsupport {

class ConfirmacaoAtrasada {
public:
    explicit ConfirmacaoAtrasada(db::Transaction& outraEstacao, std::chrono::milliseconds depois = std::chrono::milliseconds(400))
        : fio_([&outraEstacao, depois] {
              std::this_thread::sleep_for(depois);
              outraEstacao.commit();
          })
    {
        PrazoEsperaRegistroMs = 20000;
        PrimeiraEsperaRegistroMs = 100;
    }
    ~ConfirmacaoAtrasada() { esperar(); }
    ConfirmacaoAtrasada(const ConfirmacaoAtrasada&) = delete;
    ConfirmacaoAtrasada& operator=(const ConfirmacaoAtrasada&) = delete;
    // The other station has committed; the waits are the station's again.
    void esperar()
    {
        if (fio_.joinable())
            fio_.join();
        ReiniciarEsperaRegistro();
    }

private:
    std::thread fio_;
};

} // namespace testsupport
