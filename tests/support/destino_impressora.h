#pragma once
// Answers a report's destination dialog with "Impressora", with or without
// "Configurar Impressora", and notes every other dialog (cancelled) and every
// message (answered OK): what printing tells depends on the machine's
// printers, so a test compares one answer with another.
#include "frames/dialogos.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

class DestinoImpressoraTeste : public ui::DialogService {
public:
    explicit DestinoImpressoraTeste(bool configurar) : configurar_(configurar) { ui::setDialogService(this); }
    ~DestinoImpressoraTeste() override { ui::setDialogService(nullptr); }
    DestinoImpressoraTeste(const DestinoImpressoraTeste&) = delete;
    DestinoImpressoraTeste& operator=(const DestinoImpressoraTeste&) = delete;

    ui::Button message(const ui::MessageRequest& pedido) override
    {
        mensagens << pedido.text;
        return ui::Button::Ok;
    }
    int execDialog(QDialog& dialogo) override
    {
        auto* destino = dynamic_cast<TfrmDestino*>(&dialogo);
        if (!destino) {
            outros << QString::fromLatin1(dialogo.metaObject()->className());
            return QDialog::Rejected;
        }
        dialogo.show();
        destino->rbImpressora->click();
        destino->cbConfigurar->setChecked(configurar_);
        destino->btnOk->click();
        return dialogo.result();
    }

    QStringList mensagens;
    QStringList outros;

private:
    bool configurar_;
};
