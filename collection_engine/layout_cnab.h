#pragma once

// Bank file layouts as data, and the check of a file against them.
//
// A layout is the bank's table: each record kind (how a line is recognised,
// its fields by start and size, what kind of value each holds, which are
// required and which values they allow) and, for trailers, which fields count
// or sum what. The same tables check the remittances before they are written
// and the fields of the returns as they are read; a fault names the line, the
// record, the field and what was found there.

#include "collection_engine/vqCobranca.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace layout_cnab {

// ---------------------------------------------------------------------------
// Tables

enum class Tipo {
    Numerico,     // digits only
    Alfanumerico, // printable text
    Data,         // digits of a date in the field's format; zeros mean "no date"
};

enum class FormatoData { Nenhum, DDMMAA, DDMMAAAA, AAAAMMDD };

struct Campo {
    QString nome;
    int inicio = 0;  // 1-based
    int tamanho = 0;
    Tipo tipo = Tipo::Alfanumerico;
    FormatoData formato = FormatoData::Nenhum;
    // Required: a numeric field other than zeros, a text not blank, a valid date.
    bool obrigatorio = false;
    // A numeric or date field left all blank reads as empty instead of being
    // refused (banks that blank unused fields of their returns).
    bool aceitaBrancos = false;
    // When not empty, the only values the field may hold, compared without
    // the blanks around them. A field that is empty and not required is not
    // compared, except that an allowed "" makes every other text a fault (a
    // filler that must stay blank).
    QStringList permitidos;

    int Fim() const { return inicio + tamanho - 1; }

    // Copies with one more rule.
    Campo Obrigatorio() const;
    Campo AceitaBrancos() const;
    Campo Valores(const QStringList& valores) const;
};

// Field builders of the tables.
Campo Numerico(const QString& nome, int inicio, int tamanho);
Campo Alfanumerico(const QString& nome, int inicio, int tamanho);
// Size from the format: 6 or 8.
Campo Data(const QString& nome, int inicio, FormatoData formato);
// A field that always holds this text (an identification, a literal code).
Campo Fixo(const QString& nome, int inicio, const QString& valor);
// A filler the layout wants blank.
Campo Brancos(const QString& nome, int inicio, int tamanho);

// Where a record stands in the file's frame.
enum class Papel { HeaderArquivo, HeaderLote, Detalhe, TrailerLote, TrailerArquivo };

// A position and the text a line holds there when it is of this record kind.
struct Marca {
    int inicio = 0;
    QString valor;
};

// What a trailer field must equal.
enum class Conta {
    Registros,       // lines of the scope, header and trailer included
    Lotes,           // batches of the file
    RegistrosDoTipo, // lines of the scope of the record kinds named in `registros`
    SomaCampo,       // sum of field `campoSomado` over the lines of the kinds in `registros`
    Sequencia,       // the line's own number: in the file, or in its batch from 1 after the batch header
};
enum class Escopo { Arquivo, Lote };

struct Totalizacao {
    QString campo; // the numeric field of this record that holds the count or sum
    Conta conta = Conta::Registros;
    Escopo escopo = Escopo::Arquivo;
    QStringList registros;
    QString campoSomado;
    // When set, only the lines whose field `campoFiltro` holds one of
    // `valoresFiltro` count (an occurrence code, say).
    QString campoFiltro;
    QStringList valoresFiltro;
    // Zeros (or blanks) mean the bank left the total out, and it is not
    // compared; any other value must agree.
    bool zerosSemInformacao = false;
};

struct Registro {
    QString nome;
    Papel papel = Papel::Detalhe;
    // Every mark must match for a line to be of this kind; the first kind
    // whose marks match wins, so a kind without marks goes last.
    std::vector<Marca> marcas;
    std::vector<Campo> campos;
    // Counts, sums and sequence numbers; the sequence numbers may sit on any
    // record, the counts and sums on trailers.
    std::vector<Totalizacao> totais;

    const Campo* CampoPorNome(QStringView nome) const;
};

// The field that identifies a title in the messages (the nosso número, or
// the document number where a record has no nosso número).
struct CampoTitulo {
    QString registro;
    QString campo;
};

struct Layout {
    QString nome;           // "Sicoob CNAB 400 remessa"
    int tamanhoLinha = 0;   // 240 or 400
    std::vector<Registro> registros;
    std::vector<CampoTitulo> titulo;
    // Text fields hold printable ASCII only (the banks' own files); a return
    // layout may allow the 8-bit characters some banks send.
    bool apenasAscii = true;

    const Registro* RegistroPorNome(QStringView nome) const;
};

// ---------------------------------------------------------------------------
// Check

enum class Problema {
    TamanhoLinha,         // the line is not of the layout's length
    RegistroDesconhecido, // no record kind of the layout matches the line
    Estrutura,            // header not first, trailer not last, batch not closed
    NaoNumerico,          // a numeric or date field holds something other than digits
    DataInvalida,         // digits that are no date in the field's format
    CampoObrigatorio,     // a required field empty (blank, zeros, no date)
    ValorNaoPermitido,    // a value outside the field's allowed values
    CaractereInvalido,    // a text field with a control or non-ASCII character
    Totalizacao,          // a count, sum or sequence number that does not match
};

struct Falha {
    int linha = 0;         // 1-based line of the file
    QString registro;      // record kind ("" when the line matched none)
    QString campo;         // field name ("" for faults of the whole line)
    int inicio = 0;        // field positions (0 for faults of the whole line)
    int fim = 0;
    QString encontrado;    // the field's text as found
    Problema problema = Problema::NaoNumerico;
    QString detalhe;       // what was expected, in Portuguese
    QString titulo;        // the title's identification near the line, when the layout gives one

    // Portuguese message naming the title, line, record, field and what was found.
    QString Mensagem() const;
};

// The record kind of a line, or null.
const Registro* IdentificarRegistro(const Layout& layout, QStringView linha);

// Checks the fields of one line against its record kind (no counts, no frame).
// Appends the faults; returns whether there were none.
bool ValidarRegistro(const Registro& registro, QStringView linha, int numeroLinha, std::vector<Falha>& falhas,
                     bool apenasAscii = true);
// Checks one field's text.
std::optional<Falha> ValidarCampo(const Campo& campo, QStringView texto, bool apenasAscii = true);

// Checks a whole file: line lengths, record kinds, the frame, every field and
// every count, sum and sequence number. Stops after `limite` faults.
std::vector<Falha> ValidarArquivo(const Layout& layout, const QStringList& linhas, int limite = 50);

// A count or sum of a record that disagrees with the lines it covers.
struct Divergencia {
    const Totalizacao* total = nullptr;
    const Campo* campo = nullptr;
    qint64 informado = 0; // what the field holds
    qint64 apurado = 0;   // what the lines give
    QString descricao;    // what the field counts or sums, in Portuguese
};

// The counts and sums of the record at line `indice` (0-based) of `linhas`
// against the lines before it. `tipos` holds the record kind (index into
// `layout.registros`, -1 for none) of every line up to `indice`;
// `inicioLote` is the line of the open batch's header (-1 for none) and
// `lotes` the batches so far. Fields that are not all digits are left to the
// field check.
std::vector<Divergencia> ConferirTotais(const Layout& layout, const QStringList& linhas, const std::vector<int>& tipos,
                                        int indice, int inicioLote = -1, int lotes = 0);

// Faults of the table itself: fields of a record that leave a gap, overlap or
// do not reach the line's length, a format with the wrong size, totals naming
// fields or records that do not exist. Empty when the table is sound.
QStringList VerificarTabela(const Layout& layout);

// ---------------------------------------------------------------------------
// Tables by bank: the remittance and return layouts register themselves at
// start-up and are found by the bank's three-digit code.

enum class Sentido { Remessa, Retorno };

bool RegistrarLayout(const QString& codigoBanco, TLayoutArquivo layout, Sentido sentido, const Layout* tabela);
// Null when none is registered.
const Layout* ObterLayout(const QString& codigoBanco, TLayoutArquivo layout, Sentido sentido);
// Every registered table, for the tests that check them all.
std::vector<const Layout*> LayoutsRegistrados();

// Checks a file against a table and raises EvqCobranca with the first
// fault's message.
void ExigirTabela(const Layout& tabela, Sentido sentido, const QStringList& linhas);
// The same with the bank's registered table; a bank without a table passes.
void ExigirLayout(const QString& codigoBanco, TLayoutArquivo layout, Sentido sentido, const QStringList& linhas);

} // namespace layout_cnab
