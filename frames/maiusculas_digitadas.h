#pragma once
// Letters typed into a memo come out in capitals, accented ones too; text
// already stored is left as it is until retyped.
#include <QObject>

class QWidget;

class MaiusculasDigitadas : public QObject {
public:
    using QObject::QObject;
    // Installs the filter on the field (owned by it).
    static void instalar(QWidget* campo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
