#pragma once
// The text files of the fiscal books: Windows-1252, CR LF, written through a
// 64 KiB buffer into a temporary name in the target folder and given its
// final name only by concluir(), so a failed or cancelled run leaves nothing
// under the final name. LinhaSped frames the pipe-delimited records and the
// file keeps one counter per record type, bumped only when a line is written.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>
#include <memory>
#include <stdexcept>

class QTemporaryFile;

class ArquivoFiscal {
public:
    // Opens a temporary file beside `arquivoFinal`; raises std::runtime_error
    // when the folder cannot take it.
    explicit ArquivoFiscal(const QString& arquivoFinal);
    // Without concluir(), the temporary file is removed.
    ~ArquivoFiscal();
    ArquivoFiscal(const ArquivoFiscal&) = delete;
    ArquivoFiscal& operator=(const ArquivoFiscal&) = delete;

    // One line, its line break added; `registro` (the record code) is counted.
    void escreverLinha(const QString& registro, const QString& texto);
    // Raw bytes already encoded (a spooled body), counted by the caller.
    void escreverBytes(const QByteArray& bytes);
    // Lines of that record written so far, and of all records.
    int contador(const QString& registro) const;
    int totalLinhas() const { return total_; }
    const std::map<QString, int>& contadores() const { return contadores_; }
    // Adds the counters of a spooled body written through another file.
    void somarContadores(const ArquivoFiscal& outro);

    // Flushes and closes the temporary file and renames it to the final name
    // (an older file of that name is replaced). Raises on failure.
    void concluir();
    // Flushes the buffer and gives the temporary file's path (spooled bodies).
    QString fecharTemporario();
    const QString& arquivoFinal() const { return final_; }

private:
    void descarregar();

    QString final_;
    std::unique_ptr<QTemporaryFile> arquivo_;
    QByteArray buffer_;
    std::map<QString, int> contadores_;
    int total_ = 0;
    bool concluido_ = false;
};

// One record: "|" + code + "|", then each field followed by "|".
class LinhaSped {
public:
    explicit LinhaSped(const QString& registro);
    LinhaSped& campo(const QString& valor);
    LinhaSped& campo(int valor) { return campo(QString::number(valor)); }
    // A number with the field's decimals (decimal comma).
    LinhaSped& valor(double v, int decimais = 2);
    // n empty fields.
    LinhaSped& vazios(int n);
    const QString& registro() const { return registro_; }
    const QString& texto() const { return texto_; }
    // Writes the line into the file, which counts it.
    void gravar(ArquivoFiscal& arquivo) const { arquivo.escreverLinha(registro_, texto_); }

private:
    QString registro_;
    QString texto_;
};

// A value that does not fit its fixed-width field and may not be cut (a code,
// a document number): the record would be wrong.
class CampoFixoExcedido : public std::runtime_error {
public:
    // `numerico` false: a numeric field given other characters.
    CampoFixoExcedido(const QString& campo, const QString& valor, int largura, bool numerico = true);
    QString campo, valor;
    int largura;
};

// One record of a fixed-width file: each field at its width, texts
// blank-filled on the right, numbers zero-filled on the left. Texts marked
// as cut lose their tail; everything else that does not fit raises
// CampoFixoExcedido, so no line ever grows past its width.
class LinhaFixa {
public:
    explicit LinhaFixa(const QString& registro);
    // Text cut to the width.
    LinhaFixa& texto(const QString& v, int largura);
    // Text that must fit (codes, units, series).
    LinhaFixa& codigo(const QString& v, int largura, const char* campo);
    // A whole number that must fit.
    LinhaFixa& numero(qint64 v, int largura, const char* campo);
    // A digit string that must fit (CNPJ, counts, codes), zero-filled.
    LinhaFixa& digitos(const QString& v, int largura, const char* campo);
    // An amount times 10^decimais, rounded half away from zero; negative
    // amounts and amounts that do not fit raise.
    LinhaFixa& valor(double v, int decimais, int largura, const char* campo);
    LinhaFixa& brancos(int n);
    // A constant of the layout, written as it stands.
    LinhaFixa& fixo(const QString& v);
    const QString& registro() const { return registro_; }
    const QString& textoLinha() const { return texto_; }
    // Writes the line; a line of another width is a program fault.
    void gravar(ArquivoFiscal& arquivo, int larguraLinha) const;

private:
    QString registro_;
    QString texto_;
};
