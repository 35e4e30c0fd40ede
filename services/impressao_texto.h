#pragma once
// Text-mode printing from ".kvp" templates: each run of underscores in a
// template line takes the next value of ValoresImpressao, shaped by the run.
// Output goes in Windows-1252 to a printer port of the station's INI.
#include "services/globais.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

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

// A printer port of the INI (PortaImpressora1..3): a device ("/dev/usb/lp0"),
// a file ("/tmp/saida.txt"), or "lpr:<fila>", a raw print queue handed the
// whole document through "lpr -o raw" when it is closed.
class SaidaImpressora {
public:
    SaidaImpressora() = default;
    ~SaidaImpressora();
    SaidaImpressora(const SaidaImpressora&) = delete;
    SaidaImpressora& operator=(const SaidaImpressora&) = delete;

    // Creates (empties) the port's file. Raises std::runtime_error when the
    // port is empty, cannot be opened, or names a queue without lpr installed.
    void abrir(const QString& porta);
    bool aberta() const { return arquivo_ != nullptr; }
    const QString& porta() const { return porta_; }
    // Raise std::runtime_error on a write failure.
    void escrever(const QByteArray& bytes);
    void descarregar();
    // Closes; a queue receives the document now (error when lpr refuses it).
    void fechar();

private:
    QString porta_;
    QString fila_;
    std::unique_ptr<QFile> arquivo_;
};

// The document's output, opened by the document printer on the chosen port.
inline SaidaImpressora ArquivoImpressora;

// Writes one template line (markers, "<repete>", or the line with its fields
// filled followed by CR LF). Conversion and write errors are raised
// (std::runtime_error); the line is then not written. A number wider than its
// field is printed as a field of "*" and noted in the error log.
void EscreverLinhaImpressora(SaidaImpressora& arquivo, const QString& linha);
// Empties every value and the repeat count.
void LimparValoresImpressao();
// Blank lines up to the half or the whole sheet (company parameters).
void CompletarFolhaImpressora();
// ",0." (grouping) or "0." followed by the decimals as "0"; with limitar, at
// most 4 decimals.
void MontarMascaraDecimal(int decimais, bool agrupar, bool limitar, QString& mascara);

// The document printer's protocol, for documents whose only repeated line
// block is the first "<repete>": reads the template (message and false when
// it is missing), prints it to the port with the values already in
// ValoresImpressao (lines after the first marker once per detail item),
// completes the sheet and closes; a port ending in ".TXT" is then opened in
// the desktop's editor. Errors are logged and shown; answers whether the
// document was printed.
bool CarregarModeloImpressao(const QString& caminho, QStringList& linhas);
bool ImprimirModeloTexto(const QString& caminhoModelo, const QString& porta, int itensDetalhe);
