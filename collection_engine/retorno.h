#pragma once

// Shared frame of the bank classes' return readers: the dispatch by the first
// line's length, a cursor over the lines that always advances, typed field
// readers that refuse with the line number and the field's name, and lookups
// in the banks' code tables. A reader fills a list of its own and the
// collection gets the titles only when the whole file was read, so a refused
// file leaves the collection without titles.

#include "collection_engine/vqCobranca.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <span>

namespace retorno {

// One line of a return file, read by 1-based inclusive positions. A line
// shorter than its layout reads as if filled with blanks (transfer tools trim
// them); the cursor refuses a longer one.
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
    // A field of digits, blanks around them ignored; blank reads as zero. A
    // field holding anything else is refused.
    qint64 Inteiro(int de, int ate, const char* campo) const;
    // A code of the bank's tables: the digits as they stand, without the
    // blanks around them (empty when blank); anything else is refused.
    QString Codigo(int de, int ate, const char* campo) const;
    // An amount in cents.
    double Centavos(int de, int ate, const char* campo) const { return static_cast<double>(Inteiro(de, ate, campo)) / 100.0; }
    // "ddmmyyyy"; zeros or blanks give no date, an impossible date is refused.
    QDate DataDDMMAAAA(int de, int ate, const char* campo) const;
    // "ddmmyy", a two-digit year above 69 in the 1900s and any other in the 2000s.
    QDate DataDDMMAA(int de, int ate, const char* campo) const;

    // Refuses the file at this field.
    [[noreturn]] void Recusar(int de, int ate, const char* campo, const QString& problema) const;

private:
    QDate data(int de, int ate, const char* campo, bool quatroDigitosAno) const;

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
// file was read. A layout without a reader (null) reads nothing.
bool LerPorTamanho(TvqCobranca& cobranca, const QStringList& linhas, const Leitor& cnab240, const Leitor& cnab400);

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

// The titles of a CNAB 240 batch: a T segment and the U segment after it make
// one title, each started fresh by `novo`. Any other line (another segment,
// the trailers, a further batch) is passed over; a U without its T is too; a
// T without its U is kept with what it has.
using LeitorSegmento = std::function<void(const Linha& linha, TvqTitulo& titulo)>;
void LerSegmentosTU(Cursor& cursor, TvqTituloList& titulos, const std::function<TvqTitulo()>& novo,
                    const LeitorSegmento& lerT, const LeitorSegmento& lerU);
// The fields of segment U every bank reads alike: interest, discount, rebate,
// IOF, other charges and credits, occurrence and credit dates.
void LerSegmentoU(const Linha& linha, TvqTitulo& titulo);

// A CNAB 240 return given to a bank that reads only CNAB 400: refused with
// "A leitura de arquivo de retorno para o <nome> não está está disponível
// para o layout laCNAB240".
Leitor RecusaCnab240(const QString& nomeBanco);

// Where a field of a CNAB 400 return detail goes. Texts are trimmed, dates
// read as "ddmmyy", amounts as cents.
enum class Destino {
    SeuNumero, NossoNumero, NumeroDocumento, Carteira, CodigoCedente, CodigoAgencia, DigitoAgencia, NumeroConta,
    DigitoConta, NomeSacado, DataOcorrencia, DataCredito, ValorDocumento, ValorDespesaCobranca, ValorOutrasDespesas,
    ValorIOF, ValorAbatimento, ValorDesconto, ValorMoraJuros, ValorOutrosCreditos,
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
};

// Occurrence codes of segment T as banks 001, 085 and 104 map them.
extern const OcorrenciaCodigo kOcorrenciasCnab240[22];
// Occurrence codes of the CNAB 400 detail as bank 001 maps them; banks 085,
// 756, 745, 422, 320, 394, 409 and 353 map theirs alike.
extern const OcorrenciaCodigo kOcorrenciasCnab400[27];

// The text of a code, empty when the table has none.
QString TextoDoCodigo(std::span<const TextoCodigo> tabela, QStringView codigo);
TTipoOcorrencia TipoDoCodigo(std::span<const OcorrenciaCodigo> tabela, QStringView codigo);
// The texts of a field of two-digit codes, in their order: pairs of blanks
// are skipped, codes without a text give none, a pair that is not two digits
// is refused.
QStringList TextosDosPares(const Linha& linha, int de, int ate, const char* campo,
                           std::span<const TextoCodigo> tabela);

// Inscription type of a return field: `fisica` for a person, `juridica` for a company, anything else other.
TTipoInscricao InscricaoDe(QStringView valor, QStringView fisica, QStringView juridica);

} // namespace retorno
