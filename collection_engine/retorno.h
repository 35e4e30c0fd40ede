#pragma once

// Shared frame of the bank classes' return readers: the dispatch by the first
// line's length, a cursor over the lines that always advances, typed field
// readers that refuse with the line number and the field's name, and lookups
// in the banks' code tables. A reader fills a list of its own and the
// collection gets the titles only when the whole file was read, so a refused
// file leaves the collection without titles.

#include "collection_engine/layout_cnab.h"
#include "collection_engine/vqCobranca.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <span>

namespace retorno {

using layout_cnab::Campo;
using layout_cnab::Layout;
using layout_cnab::Registro;

// One line of a return file, read by 1-based inclusive positions. A line
// shorter than its layout reads as if filled with blanks (transfer tools trim
// them) where the layout has a field that may be blank; the cursor refuses a
// longer one.
class Linha {
public:
    Linha(QStringView texto, int numero) : texto_(texto), numero_(numero) {}

    int NumeroLinha() const { return numero_; }
    // The character at a position; a blank past the end.
    QChar Em(int posicao) const;
    // The field as it stands (shorter than the field where the line ends early).
    QStringView Trecho(int de, int ate) const;
    // Whether the field holds exactly this text, the line's missing end counting as blanks.
    bool Contem(int de, int ate, QStringView esperado) const;

    // The field's text without the blanks around it.
    QString Texto(int de, int ate) const;
    // A field of digits over its whole width; an all-blank field reads as
    // zero. Anything else (a letter, a blank among the digits, a field the
    // line's end cuts short or leaves out) is refused.
    qint64 Inteiro(int de, int ate, const char* campo) const;
    // A code of the bank's tables: its digits over the whole width (empty
    // when blank); anything else is refused.
    QString Codigo(int de, int ate, const char* campo) const;
    // An amount in cents.
    double Centavos(int de, int ate, const char* campo) const { return static_cast<double>(Inteiro(de, ate, campo)) / 100.0; }
    // "ddmmyyyy"; zeros or blanks give no date, an impossible date is refused.
    QDate DataDDMMAAAA(int de, int ate, const char* campo) const;
    // "ddmmyy", a two-digit year above 69 in the 1900s and any other in the 2000s.
    QDate DataDDMMAA(int de, int ate, const char* campo) const;

    // Refuses the file at this field.
    [[noreturn]] void Recusar(int de, int ate, const char* campo, const QString& problema) const;
    // The problem of a field past the line's end.
    QString cortada() const;
    // The refusal's text, naming the line and the field.
    QString Mensagem(int de, int ate, const QString& campo, const QString& problema) const;

    // Whether the field holds this text, accents and case aside (banks write
    // "COBRANÇA" and "COBRANCA" alike); the line's missing end counts as blanks.
    bool ContemTexto(int de, int ate, QStringView esperado) const;

    // Fields of the bank's layout table. A numeric field must hold digits
    // over its whole width, or be all blank where the table lets it; a date
    // is read in the table's format, zeros giving no date and a day that does
    // not exist refused; a code keeps its digits as text.
    QString Texto(const Campo& campo) const;
    qint64 Numero(const Campo& campo) const;
    double Valor(const Campo& campo) const { return static_cast<double>(Numero(campo)) / 100.0; }
    QString Codigo(const Campo& campo) const;
    // A number some banks write left-aligned in a text field: digits, then
    // blanks to the field's end.
    QString DigitosAEsquerda(const Campo& campo) const;
    QDate Data(const Campo& campo) const;
    [[noreturn]] void Recusar(const Campo& campo, const QString& problema) const;
    // A line shorter than its record (transfer tools trim the blanks at the
    // end) is taken only when what it lacks is free text the layout lets be
    // blank; one that does not reach the whole of a number, a date, a code or
    // a required text is refused at the first such field.
    void VerificarFim(const Registro& registro, int tamanhoLayout) const;

private:
    QDate data(int de, int ate, const char* campo, bool quatroDigitosAno) const;
    // The digits of a numeric field over its whole width, -1 when it is all
    // blank; refused otherwise.
    qint64 digitos(int de, int ate, const QString& campo) const;
    [[noreturn]] void recusar(int de, int ate, const QString& campo, const QString& problema) const;

    QStringView texto_;
    int numero_;
};

// Walks the lines of a file; every call to Proxima moves on, so a reader
// cannot loop on a line it does not understand.
class Cursor {
public:
    Cursor(const QStringList& linhas, int tamanho) : linhas_(linhas), tamanho_(tamanho) {}

    bool Fim() const { return indice_ >= linhas_.size(); }
    // The next line, checked against the layout's length.
    Linha Proxima();

private:
    const QStringList& linhas_;
    int tamanho_;
    qsizetype indice_ = 0;
};

// Reads one layout of a bank's return into `titulos`.
using Leitor = std::function<void(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos)>;

// The published LerRetorno of a bank: clears the titles, refuses an empty
// file, chooses the reader by the first line's length (240 or 400; any other
// sets laOutro and is refused) and hands the titles over only when the whole
// file was read. A bank without a reader for one of the layouts passes
// RecusaCnab240 (or its own refusal): a file is never taken as one without
// titles because nothing reads it.
bool LerPorTamanho(TvqCobranca& cobranca, const QStringList& linhas, const Leitor& cnab240, const Leitor& cnab400);

// The layout's line length a return's first line stands for: its own length,
// or 240 or 400 for a header that lost its trailing blanks on the way.
qsizetype TamanhoDoLayout(const QString& header);

// The message of a file that is not a return of this bank.
[[noreturn]] void RecusarBanco(const QString& codigo, const QString& nome);

// Checks before a reader starts: at least `minimoLinhas` lines (else the
// empty-return message) and a first line of the layout's length (else
// laOutro and the length message); then sets the layout.
void VerificarTamanho(TvqCobranca& cobranca, const QStringList& linhas, int tamanho, qsizetype minimoLinhas);
// A CNAB 240 return's file header (position 143 "2", the bank's code, record
// type "0") and batch header ("T01" in 9-11).
void VerificarHeader240(const TvqCobranca& cobranca, const Linha& header, const QString& codigo, const QString& nome);
void VerificarLote240(const Linha& lote);
// A CNAB 400 return's header: "02RETORNO01COBRANCA" and the bank's code in 77-79.
void VerificarHeader400(const TvqCobranca& cobranca, const Linha& header, const QString& codigo, const QString& nome);

// A title of a CNAB 400 detail with the beneficiary the details of both
// banks carry: inscription (2-3), CPF or CNPJ (4-17), agency (18-21), with
// the name from the header and the bank's code.
TvqTitulo TituloDetalhe400(const Linha& detalhe, const QString& nomeCedente, const QString& codigoBanco);

// A CNAB 240 return given to a bank that reads only CNAB 400: refused with
// "A leitura de arquivo de retorno para o <nome> não está está disponível
// para o layout laCNAB240".
Leitor RecusaCnab240(const QString& nomeBanco);

// Where a field of a CNAB 400 return detail goes. Texts are trimmed, dates
// read as "ddmmyy", amounts as cents.
enum class Destino {
    SeuNumero, NossoNumero, NumeroDocumento, Carteira, CodigoCedente, CodigoAgencia, DigitoAgencia, NumeroConta,
    DigitoConta, NomeSacado, DataOcorrencia, DataCredito, ValorDocumento, ValorDespesaCobranca, ValorOutrasDespesas,
    ValorIOF, ValorAbatimento, ValorDesconto, ValorMoraJuros, ValorOutrosCreditos, ValorPago,
};
struct CampoRetorno {
    int de;
    int ate;
    Destino destino;
};
// Reads the fields of a detail into its title, as a layout table gives them.
void LerCampos(const Linha& linha, TvqTitulo& titulo, std::initializer_list<CampoRetorno> campos);

// How a bank's CNAB 400 return begins.
struct Cabecalho400 {
    // The order of the first line's checks, as each bank makes them.
    enum class Verificacao {
        TamanhoECabecalho, // length (laOutro and the length message), laCNAB400, then the header
        CabecalhoETamanho, // the header's literal first, then the length
        SoCabecalho,       // the header only; LayoutArquivo is left as it was
    };
    QString codigo; // expected in 77-79 and given to every title
    QString nome;   // the bank's name in the messages
    Verificacao verificacao = Verificacao::TamanhoECabecalho;
    // Whether a header without "02RETORNO01COBRANCA" is refused with the file
    // name and " não é um arquivo de retorno de cobrança com layout CNAB400"
    // or without the layout's words.
    bool mensagemComLayout = true;
    int numeroDe = 0; // NumeroArquivo, when the header carries it
    int numeroAte = 0;
    int nomeDe = 47;  // the beneficiary's name, up to 76
    int codigoCedenteDe = 0; // CodigoCedente, when the header carries it
    int codigoCedenteAte = 0;
};

// Fills the rest of a detail's title: the frame has given it the header's
// beneficiary and the detail's inscription (2-3) and CPF or CNPJ (4-17).
using LeitorDetalhe400 = std::function<void(const Linha& detalhe, TvqTitulo& titulo)>;

// A CNAB 400 return read into `titulos`: the header checked and read, then
// every further line whose first character is "1" read into a fresh title.
void LerDetalhes400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos,
                    const Cabecalho400& cabecalho, const LeitorDetalhe400& ler);
// The published LerRetorno of a bank with one reader: clears the titles and
// hands them over only when the whole file was read.
bool LerRetornoCompleto(TvqCobranca& cobranca, const QStringList& linhas, const Leitor& leitor);
// The same for a bank that reads CNAB 400 only, through LerDetalhes400.
bool LerRetorno400(TvqCobranca& cobranca, const QStringList& linhas, const Cabecalho400& cabecalho,
                   const LeitorDetalhe400& ler);

// Code tables of the banks, as data.
struct TextoCodigo {
    const char* codigo;
    const char* texto;
};
struct OcorrenciaCodigo {
    const char* codigo;
    TTipoOcorrencia tipo;
    // What the occurrence means, where the kind alone does not tell it.
    TNaturezaOcorrencia natureza = ncDesconhecida;
};

// Occurrence codes of segment T as banks 001, 085, 104 and 756 map them.
extern const OcorrenciaCodigo kOcorrenciasCnab240[38];
// Occurrence codes of a CNAB 400 detail that banks 745, 422, 320, 394, 409
// and 353 map alike.
extern const OcorrenciaCodigo kOcorrenciasCnab400[27];

// The text of a code, empty when the table has none.
QString TextoDoCodigo(std::span<const TextoCodigo> tabela, QStringView codigo);
TTipoOcorrencia TipoDoCodigo(std::span<const OcorrenciaCodigo> tabela, QStringView codigo);
// What an occurrence kind means for the title.
TNaturezaOcorrencia NaturezaDoTipo(TTipoOcorrencia tipo);
// The title's occurrence from the bank's table: code, kind and what it
// means. A code the table does not hold is kept with its value, typed as
// another occurrence of unknown meaning, and said so in its description.
void AplicarOcorrencia(std::span<const OcorrenciaCodigo> tabela, const QString& codigo, TvqTitulo& titulo);
// The texts of a field of two-digit codes, in their order: pairs of blanks
// are skipped, codes without a text give none, a pair that is not two digits
// is refused.
QStringList TextosDosPares(const Linha& linha, int de, int ate, const char* campo,
                           std::span<const TextoCodigo> tabela);

// Inscription type of a return field: `fisica` for a person, `juridica` for a company, anything else other.
TTipoInscricao InscricaoDe(QStringView valor, QStringView fisica, QStringView juridica);

// The trailer a CNAB 400 return ends with: the last line, of type "9", whose
// sequence number (395-400) is the file's count of records. Refused naming
// the line and both figures otherwise.
void VerificarTrailer400(const QStringList& linhas);

// A bank's CNAB 400 return read by its layout table: after the header's
// checks, every line is a record of the table (a detail of a title kind is
// one title, other kinds are passed over) up to the trailer, which must close
// the file and count it; the trailer's further counts and sums in the table
// must agree with the lines read, naming both figures.
struct Leitura400 {
    const Layout* layout = nullptr;
    Cabecalho400 cabecalho;
    // The header's fields into the collection and the beneficiary every title
    // carries.
    std::function<void(const Linha& header, TvqCobranca& cobranca, TvqCedente& cedente)> lerHeader;
    // Which records are titles, and how each is read.
    std::function<bool(const Registro& registro)> ehTitulo;
    std::function<void(const Linha& detalhe, const Registro& registro, TvqTitulo& titulo)> lerDetalhe;
};
void LerArquivo400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos, const Leitura400& leitura);

// A bank's CNAB 240 collection return: file header, batches of segments T
// and U (one title each; other segments passed over) closed by their
// trailers, file trailer. The batch and file trailers' counts must agree with
// the records read.
struct Leitura240 {
    const Layout* layout = nullptr;
    QString codigo;
    QString nome;
    qsizetype minimoLinhas = 1;
    std::function<void(const Linha& header, const Linha& lote, TvqCobranca& cobranca, TvqCedente& cedente)> lerHeaders;
    // The record of a segment T line (banks with two variants tell them by the line).
    std::function<const Registro&(const Linha& segmentoT)> registroT;
    std::function<void(const Linha& segmentoT, const Registro& registro, TvqTitulo& titulo)> lerT;
    std::function<void(const Linha& segmentoU, const Registro& registro, TvqTitulo& titulo)> lerU;
};
void LerArquivo240(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos, const Leitura240& leitura);
// The fields of segment U every bank reads alike: interest, discount, rebate,
// IOF, amount paid, other charges and credits, occurrence and credit dates.
void LerSegmentoU(const Linha& linha, const Registro& registro, TvqTitulo& titulo);

} // namespace retorno
