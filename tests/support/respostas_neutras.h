#pragma once
// Answers every question a screen asks as Esc and notes its text (or the
// dialog's object name): for tests about windows, not about their questions.
#include "platform/ui/dialogs.h"

#include <QDialog>
#include <QStringList>

class RespostasNeutras : public ui::DialogService {
public:
    RespostasNeutras() { ui::setDialogService(this); }
    ~RespostasNeutras() override { ui::setDialogService(nullptr); }
    ui::Button message(const ui::MessageRequest& pedido) override
    {
        textos << pedido.text;
        return pedido.escapeButton;
    }
    int execDialog(QDialog& dialogo) override
    {
        textos << dialogo.objectName();
        return QDialog::Rejected;
    }
    // Whether a text noted begins so.
    bool mostrou(const QString& inicio) const
    {
        for (const QString& t : textos)
            if (t.startsWith(inicio))
                return true;
        return false;
    }
    QStringList textos;
};
