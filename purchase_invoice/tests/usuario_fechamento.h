#pragma once
// The user of a closing in a test: answers given in order, every text kept.
#include "purchase_invoice/fechamento_nota_compra.h"

#include <QStringList>

#include <deque>

namespace fechamento_teste {

// The user's answers in order (true: "Sim"); every text shown is kept.
struct Usuario {
    std::deque<bool> respostas;
    std::deque<bool> senhas;
    std::optional<QString> numero = QStringLiteral("123");
    QStringList avisos, perguntas;
    fechamento_compra::Interacao interacao()
    {
        fechamento_compra::Interacao ui;
        ui.avisar = [this](const QString& m) { avisos << m; };
        ui.confirmar = [this](const QString& m) {
            perguntas << m;
            if (respostas.empty())
                return true;
            const bool r = respostas.front();
            respostas.pop_front();
            return r;
        };
        ui.senha = [this] {
            if (senhas.empty())
                return false;
            const bool r = senhas.front();
            senhas.pop_front();
            return r;
        };
        ui.redigitarNumero = [this] { return numero; };
        return ui;
    }
};


} // namespace fechamento_teste
