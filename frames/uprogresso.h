#pragma once
// The progress window of long operations run on the main thread. It blocks
// input to every other window while it is open, so the action that started
// it cannot be started again, and the routines let the window repaint.
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

class Tfrmbarra_progresso : public QWidget {
public:
    Tfrmbarra_progresso();

    QLabel* lbaguarde;
    QLabel* lbtexto;
    QProgressBar* gauge;

    // Closes the window; the user cannot close it.
    void fechar();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    bool fechando_ = false;
};

// The one progress window, while open.
inline QPointer<Tfrmbarra_progresso> frmbarra_progresso;

// Closes a window still open and shows a new one; a maximum below 1 or
// ocultarBarra shows it without the gauge.
void AbrirBarraProgresso(int maximo, const QString& texto, bool ocultarBarra = false);
// Advances the gauge (or fills it), replaces the text when one is given and
// lets pending events run; with no window open it only runs the events.
void AvancarBarraProgresso(int passo, const QString& texto = QString(), bool preencher = false);
// Fills the gauge, waits a second and closes the window.
void FecharBarraProgresso();
// Runs `trabalho` under the window opened before it and closes the window
// after, at once, also when the work throws.
template <class Trabalho>
void ExecutarFechandoBarraProgresso(Trabalho&& trabalho)
{
    try {
        trabalho();
    } catch (...) {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
        throw;
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
}
// How long FecharBarraProgresso shows the full gauge: a second, which
// screen tests shorten (nobody watches them).
inline constexpr int EsperaFechamentoBarraProgressoPadrao = 1000;
inline int EsperaFechamentoBarraProgressoMs = EsperaFechamentoBarraProgressoPadrao;
