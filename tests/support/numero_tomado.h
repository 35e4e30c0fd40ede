#pragma once
// Another station stores, first and committed, the number a save is about to
// write under: the save is seen to pass over it. `tomar` writes the other
// station's row; `vezes`: how many of the save's tries meet a number taken.
#include "services/numeracao.h"

#include <QList>

#include <functional>

class NumeroTomadoPorOutraEstacao {
public:
    explicit NumeroTomadoPorOutraEstacao(std::function<void(int numero)> tomar, int vezes = 1)
    {
        AntesGravarNumeroLivre = [this, tomar = std::move(tomar), vezes](int numero) {
            if (tomados_.size() >= vezes)
                return;
            tomados_ << numero;
            tomar(numero);
        };
    }
    ~NumeroTomadoPorOutraEstacao() { AntesGravarNumeroLivre = nullptr; }
    NumeroTomadoPorOutraEstacao(const NumeroTomadoPorOutraEstacao&) = delete;
    NumeroTomadoPorOutraEstacao& operator=(const NumeroTomadoPorOutraEstacao&) = delete;

    // The numbers the other station took, in order.
    const QList<int>& tomados() const { return tomados_; }

private:
    QList<int> tomados_;
};
