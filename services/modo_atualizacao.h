#pragma once
// Update mode: before program files or the schema are replaced, one station
// switches PARSIS.MODO_ATUALIZACAO of its company on ("2") and every other
// station of that company shows a countdown and ends. The switching station
// is recorded beside it, so that station's next start clears a mode it left
// on when it crashed. Also the common way the program ends.
#include <QString>

#include <functional>

// The state this station last switched the mode to.
inline bool ModoAtualizacaoLigado = false;
// This station switched the mode on: it neither watches the mode nor ends
// because of it.
inline bool ModoAtualizacaoLocal = false;
// The company whose row this station switched on (0: none): the mode is
// released there, whatever company is current by then.
inline int EmpresaModoAtualizacao = 0;
// All cleared, as when the data module is created.
void ReiniciarModoAtualizacao();
// A login into another company while this station holds the mode of the
// former one: that company's row is released (it would otherwise stay locked
// for every station) and this station holds nothing.
void LiberarModoAtualizacaoDeOutraEmpresa();

// The login text the update-mode switch shows in the support prompt.
inline const QString LoginIntervencaoTecnica = QStringLiteral("Intervenção Técnica");

struct EstadoModoAtualizacao {
    bool ligado = false;   // MODO_ATUALIZACAO is "2"
    QString estacao;       // station that switched it on (empty when unknown)
};

// Reads the mode of EmpresaAtual afresh on the data module's general
// transaction. A database without the columns gets them (the mode then reads
// off). Any other failure reads as off.
EstadoModoAtualizacao AbrirModoAtualizacao();
bool ModoAtualizacaoAtivo();
// Start-up check (data module creation): when the mode is on, a station that
// switched it on itself in an earlier run clears it; any other station shows
// the countdown. While this station holds the mode it sees its own notice.
void VerificarModoAtualizacao();
// The main window's 30-second tick: unless this station holds the mode, the
// countdown when the mode is on.
void MonitorarModoAtualizacao();
// Writes the mode of EmpresaAtual and commits the general transaction
// (retaining). Switching on records this station and is refused (false, the
// user told) while another station holds the mode; switching off works from
// any station. False also when the row could not be written.
bool GravarModoAtualizacao(bool ligar);

struct ResultadoModoAtualizacao {
    bool alterado = false;   // the support password was accepted and the mode written
    bool ligado = false;     // the mode as it now stands on this station
};
// The menu item's action: support password, switch to the opposite of what
// the database holds (so any station can switch off a mode left on), then (when on) this
// station's own notice. mostrarEstado runs as soon as the new state is known,
// before the notice, for the main window's label and menu caption.
ResultadoModoAtualizacao AlternarModoAtualizacao(const std::function<void(bool ligado)>& mostrarEstado = {});
// "Desativar Modo Atualização" while on, "Ativar Modo Atualização" while off.
QString LegendaMenuModoAtualizacao(bool ligado);

// Ends the program: the mode this station holds is switched off, the company
// parameters closed and the general transaction rolled back, then the program
// ends. encerrarProcessos: only this process is ever ended.
void FinalizarSistema(bool encerrarProcessos);
// Makes FinalizarSistema the program's finalisation (update check included).
void InstalarFinalizacaoSistema();

// Replaceable steps, so the screens of the maintenance subsystem and tests
// can take part. An empty function restores the default.
// Shows the countdown form modal. Default (no form installed): the station
// that does not hold the mode ends at once.
using TelaModoAtualizacao = std::function<void()>;
void DefinirTelaModoAtualizacao(TelaModoAtualizacao tela);
// Shows the support password prompt with the login text; true on "ok".
// Default: refused.
using SenhaSuporteModoAtualizacao = std::function<bool(const QString& login)>;
void DefinirSenhaSuporteModoAtualizacao(SenhaSuporteModoAtualizacao senha);
// The last step of FinalizarSistema. Default: leaves the event loops and
// ends the process (at once when no event loop runs).
using EncerramentoPrograma = std::function<void(bool encerrarProcessos)>;
void DefinirEncerramentoPrograma(EncerramentoPrograma encerrar);
// The name recorded for this station: the computer name unless one was set.
QString EstacaoModoAtualizacao();
void DefinirEstacaoModoAtualizacao(const QString& nome);
