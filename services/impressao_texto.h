#pragma once
// Text-mode printing from ".kvp" templates: each run of underscores in a
// template line takes the next value of ValoresImpressao, shaped by the run.
// Output goes in Windows-1252 to a printer port of the station's INI.
#include "services/globais.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Values of the current document, indexes 1 .. MaximoValoresImpressao (0 unused).
inline constexpr int MaximoValoresImpressao = 20000;
inline std::vector<QString> ValoresImpressao(MaximoValoresImpressao + 1);
// Next value to use; the document printer sets it to 1 before the first line.
inline int IndiceValorImpressao = 1;
// "<repete>" markers met since the last reset, and the copy the document
// printer reads (and sets back to 0) before each following line.
inline quint8 ContadorRepeticoes = 0;
inline quint8 RepeticaoAtual = 0;
// DestinoImpressao (services/globais.h) counts the lines written so far while a
// text document prints (CompletarFolhaImpressora reads it).

// A printer port of the INI (PortaImpressora1..3) or of a company parameter:
// - a device ("/dev/usb/lp0"); a file only where abrir is given one its
//   caller checked (the label folder's); a text-printer port ending in
//   ".TXT" is a preview in a private file (abrirImpressoraTexto);
// - "lpr:<fila>", a raw print queue handed the whole document through
//   "lpr -o raw" when it is closed;
// - a serial port: "serial:<device>[@baud,data bits,parity,stop bits]"
//   ("serial:/dev/ttyUSB0@19200,8,E,1"; 9600,8,N,1 when not given), or a
//   terminal device path (/dev/tty..., /dev/pts/...) with the defaults;
// - a Windows name ("LPT1", "COM2:", "PRN"): only through the station's
//   mapping (MapeamentoPortasEstacao); without one it is refused.
class SaidaImpressora {
public:
    SaidaImpressora() = default;
    ~SaidaImpressora();
    SaidaImpressora(const SaidaImpressora&) = delete;
    SaidaImpressora& operator=(const SaidaImpressora&) = delete;

    // Creates (empties) the port's file, or with acrescentar writes after
    // what a file holds. Raises std::runtime_error naming the port when it
    // is empty, unmapped, cannot be opened, or names a queue without lpr.
    void abrir(const QString& porta, bool acrescentar = false);
    // The same for a port only a device, a serial port or a queue may be
    // (ValidarPortaDispositivo): a refused port is never opened, and a file
    // that takes a device's place is closed unwritten.
    void abrirDispositivo(const QString& porta);
    // A text-printer port of kelmaris.ini (PortaImpressora1..3): a name
    // ending in ".TXT" is the preview, written to a new file of that name in
    // a folder of the user's own (previa()); any other port is opened as
    // abrirDispositivo opens it, a refusal naming the setting.
    void abrirImpressoraTexto(const QString& porta);
    // The preview file of the last abrirImpressoraTexto, kept after fechar;
    // empty when that port was a device, a serial port or a queue.
    const QString& previa() const { return previa_; }
    bool aberta() const { return dispositivo_ != nullptr; }
    const QString& porta() const { return porta_; }
    bool serial() const { return serial_; }
    // Raise std::runtime_error naming the port on a write failure (on a
    // serial port also when the other side hung up or took nothing in time).
    void escrever(const QByteArray& bytes);
    void descarregar();
    // What a serial device answers within the time, up to (and with) the
    // byte ate; a file or a queue answers nothing.
    QByteArray lerResposta(char ate, int milissegundos);
    // Closes; a queue receives the document now (error when lpr refuses it).
    void fechar();

private:
    QString porta_;
    QString fila_;
    QString previa_;
    bool serial_ = false;
    std::unique_ptr<QIODevice> dispositivo_;
    void abrirPorta(const QString& porta, bool acrescentar, bool soDispositivo);
    [[noreturn]] void falharPorta(const QString& motivo) const;
};

// A port that is a device of /dev after links are followed (never a disk,
// a regular file or a folder), a serial device ("serial:<device>[@...]")
// or a raw queue ("lpr:<fila>"): the port to open, or empty when refused or
// of another kind. A device not present now is accepted and fails to open.
QString PortaDispositivoPermitida(const QString& porta);
// The port a setting names (the cheque printer's, the text printers'): a
// Windows name is first taken through the station's mapping; then only what
// PortaDispositivoPermitida accepts. Raises std::runtime_error "Porta de
// comunicação inválida..." naming the port, and the setting when given
// ("LPT1 do kelmaris.ini"), otherwise.
QString ValidarPortaDispositivo(const QString& porta, const QString& configuracao = {});
// The kelmaris.ini setting a text-printer port comes from ("LPT2 do
// kelmaris.ini"), found among PortaImpressora1..3.
QString ConfiguracaoPortaImpressora(const QString& porta);
// Shows the preview file of the output's last opening, if it had one, in the
// desktop's editor.
void MostrarPreviaImpressora(const SaidaImpressora& saida);

// How long a serial port may take to accept what was written (ms).
inline int EsperaGravacaoPortaSerialMs = 10000;

// The port the station uses for a configured name: a Windows name through
// MapeamentoPortasEstacao (std::runtime_error "A porta LPT1 não está
// configurada nesta estação. Verifique..." when it has none), any other text
// as it stands, trimmed.
QString ResolverPortaImpressora(const QString& porta);

// The document's output, opened by the document printer on the chosen port.
inline SaidaImpressora ArquivoImpressora;

// Writes one template line (markers, "<repete>", or the line with its fields
// filled followed by CR LF). Conversion and write errors are raised
// (std::runtime_error); the line is then not written. A number wider than its
// field is printed as a field of "*" and noted in the error log.
void EscreverLinhaImpressora(SaidaImpressora& arquivo, const QString& linha);
// Empties every value and the repeat count.
void LimparValoresImpressao();
// Stores the values from ValoresImpressao[1] on, in order.
void DefinirValoresImpressao(const QStringList& valores);
// Blank lines up to the half or the whole sheet (company parameters).
void CompletarFolhaImpressora();
// ",0." (grouping) or "0." followed by the decimals as "0"; with limitar, at
// most 4 decimals.
void MontarMascaraDecimal(int decimais, bool agrupar, bool limitar, QString& mascara);

// The template's lines, read from a Windows-1252 file. A missing file is
// logged ("Arquivo de impressão inexistente.: " + path) and told; false.
bool CarregarModeloImpressao(const QString& caminho, QStringList& linhas);

// Writes a template the program ships (UTF-8 text, stored in Windows-1252)
// where the installation has none; a file already there is the company's
// and stays. False when it cannot be written.
bool InstalarModeloImpressao(const QString& caminho, const QString& texto);

// One text-printer run: the template read once, the port opened once
// (SaidaImpressora::abrirImpressoraTexto), every document of the press (each
// bill, boleto, copy) appended to that one output, the output closed and,
// for a port ending in ".TXT", its preview shown in the desktop's editor
// once at the end. Every error is logged and told naming
// the port, aoFalhar runs first (it closes the progress window), and the
// output is closed.
class ExecucaoImpressaoTexto {
public:
    ExecucaoImpressaoTexto(QString caminhoModelo, QString porta);
    ~ExecucaoImpressaoTexto();
    ExecucaoImpressaoTexto(const ExecucaoImpressaoTexto&) = delete;
    ExecucaoImpressaoTexto& operator=(const ExecucaoImpressaoTexto&) = delete;

    // Blank lines up to the half or whole sheet after each document.
    bool completarFolha = true;
    // Grid blocks: after the first "<repete>", template lines j, j + 2 and
    // j + 4 are written once per repeating row, and lines j + 1, j + 3 and
    // j + 5 never.
    bool blocosGrade = false;
    std::function<void()> aoFalhar;

    // Reads the template (missing: nothing is created) and opens the port.
    bool iniciar();
    // One document: with preencher, the values are cleared and preencher
    // stores them (otherwise ValoresImpressao is used as it stands); from
    // value 1, every template position from the first line to one past the
    // last (that one an empty line) is written, the line after the first
    // "<repete>" once per repeating row, the line after the second once per
    // row of the second block (segundasRepetidas); DestinoImpressao counts
    // the lines.
    bool documento(const std::function<void()>& preencher, int linhasRepetidas = 0, int segundasRepetidas = 0);
    // Closes the output and shows a ".TXT" port's preview. False after an error.
    bool concluir();

    const QStringList& modelo() const { return linhas_; }
    const QString& porta() const { return porta_; }

private:
    QString caminho_;
    QString porta_;
    QStringList linhas_;
    bool aberta_ = false;
    bool falhou(const std::exception& e);
};

// A whole press: iniciar, the document copias times, concluir. Copies 0
// print nothing (no output is opened). Answers whether it was printed.
bool ImprimirDocumentoTexto(const QString& caminhoModelo, const QString& porta,
                            const std::function<void()>& preencher, int linhasRepetidas = 0, int copias = 1,
                            bool completarFolha = true, const std::function<void()>& aoFalhar = {});

// The same press with a second repeated block or grid blocks.
struct ModoImpressaoTexto {
    int linhasRepetidas = 0;
    int segundasRepetidas = 0;
    bool blocosGrade = false;
    int copias = 1;
    bool completarFolha = true;
};
bool ImprimirDocumentoTexto(const QString& caminhoModelo, const QString& porta,
                            const std::function<void()>& preencher, const ModoImpressaoTexto& modo,
                            const std::function<void()>& aoFalhar = {});

// The document printer's protocol for a document already in
// ValoresImpressao: one document, one copy (ImprimirDocumentoTexto).
bool ImprimirModeloTexto(const QString& caminhoModelo, const QString& porta, int itensDetalhe);
