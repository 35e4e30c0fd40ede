#pragma once
// The system's message boxes and required-field checks.
#include <QString>
#include <functional>

inline const QString CaptionAtencao = QStringLiteral(" A T E N Ç Ã O    ! ! !");
inline const QString CaptionConfirmacao = QStringLiteral(" C O N F I R M A Ç Ã O    ! ! !");

// Warning box; with abortar, ends the current action afterwards (silent abort).
void MensagemAtencao(const QString& mensagem, bool abortar = false);
// Yes/No question; true when the user answered "&Sim". Esc answers no.
bool Confirmar(const QString& pergunta);
// True (after the message) when the value is empty after trimming.
bool CampoTextoObrigatorio(const QString& valor, const QString& campo);
// As above, for report and processing filters.
bool VerificarCampoInformado(const QString& valor, const QString& campo);
// True (after the message) when the value is exactly 0.
bool CampoValorObrigatorio(const QString& campo, double valor);

// Runs the work on the program's main thread and waits for it; called there,
// runs it at once. A background task's messages and log lines go through it,
// so the user answers them while the windows keep running.
void ExecutarNaThreadPrincipal(const std::function<void()>& trabalho);
