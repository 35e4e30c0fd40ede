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
// Plain message box, titled with the program's name, without the warning caption.
void MensagemSimples(const QString& mensagem);
// Closing a screen with changes not saved: save them, drop them, or stay.
// Esc and the window's close button stay.
enum class RespostaSaida { Gravar, Descartar, Ficar };
RespostaSaida PerguntarGravarAoSair();
// Closing a screen that holds typed changes not saved asks the question
// above: "Sim" runs gravar, which answers whether nothing typed is left
// unsaved (a failure is told and the screen stays with what was typed);
// "Não" closes without any of the save's checks. False keeps the screen open.
bool SairComAlteracoes(const std::function<bool()>& gravar);
// The text CampoTextoObrigatorio shows for that field label.
QString MensagemCampoObrigatorio(const QString& campo);
// True (after the message) when the value is empty after trimming.
bool CampoTextoObrigatorio(const QString& valor, const QString& campo);
// As above, for report and processing filters.
bool VerificarCampoInformado(const QString& valor, const QString& campo);
// True (after the message) when the value is exactly 0.
bool CampoValorObrigatorio(const QString& campo, double valor);
// "Residem no Estado de " + the company's state, and when the company has no
// state registered, the line that says so and where to register it.
QString EstadoEmpresaNaMensagem(const QString& estadoEmpresa);

// A background task of the program (the mailing sender) declares itself for
// its lifetime; its messages and error-log lines are then shown and written
// by the main thread, which keeps running while the task waits for them.
// Other threads show theirs where they run, as before.
class MensagensNaThreadPrincipal {
public:
    MensagensNaThreadPrincipal();
    ~MensagensNaThreadPrincipal();
    MensagensNaThreadPrincipal(const MensagensNaThreadPrincipal&) = delete;
    MensagensNaThreadPrincipal& operator=(const MensagensNaThreadPrincipal&) = delete;
};
// Runs the work on the main thread and waits for it when the calling thread
// declared itself so; at once otherwise.
void ExecutarNaThreadPrincipal(const std::function<void()>& trabalho);
