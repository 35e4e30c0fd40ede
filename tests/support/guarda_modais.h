#pragma once
// Watches every modal loop a test runs (QDialog::exec, the form opener's
// modal opening): a window left waiting for an answer the test never gives
// fails the test at once with its title and is closed, so the test goes on
// instead of waiting for ctest's timeout. A window that closed itself during
// its opening, leaving its loop running with nothing on screen, is told the
// same way.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace testsupport {

class GuardaModais : public QObject {
public:
    // espera: how long a modal loop may sit idle with nobody acting on it.
    // Long work in a worker thread behind a modal progress window looks idle
    // to the guard, so the wait is far above any such stretch on a loaded
    // two-processor machine, and still well inside ctest's timeout.
    explicit GuardaModais(int esperaMs = 120000);
    // Tests of the guard itself shorten the wait of every guard; <= 0 gives
    // each guard its own back.
    static void definirEsperaMs(int esperaMs);
    ~GuardaModais() override;
    GuardaModais(const GuardaModais&) = delete;
    GuardaModais& operator=(const GuardaModais&) = delete;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Vigia {
        QPointer<QWidget> janela;
        int laco = 0;         // event-loop level of the code that showed it
        int profundidade = 0; // event-delivery depth of its show event
        QElapsedTimer parada; // idle on top since
    };
    void verificar();

    std::vector<Vigia> vigias_;
    QTimer relogio_;
    int esperaMs_;
};

} // namespace testsupport
