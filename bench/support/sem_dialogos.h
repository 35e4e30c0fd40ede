#pragma once
// Report benchmarks run screens with no user at hand: a message box or
// dialog would wait for ever, so the run stops with its text instead.
#include "platform/ui/dialogs.h"

#include <cstdio>
#include <cstdlib>

class SemDialogos : public ui::DialogService {
public:
    ui::Button message(const ui::MessageRequest& pedido) override
    {
        std::printf("unexpected message: %s\n", qPrintable(pedido.text));
        std::exit(2);
    }
    int execDialog(QDialog&) override
    {
        std::printf("unexpected dialog\n");
        std::exit(2);
    }
};
