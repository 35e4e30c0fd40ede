#pragma once

// Fixed-width records of the bank files, written as the layout tables give
// them: first and last position (1-based, inclusive) and how the value goes
// into the field. The width comes from the positions, so a table row cannot
// disagree with its own field; a record whose fields leave a gap, overlap or
// do not reach the record's length is refused before it reaches a bank.

#include "collection_engine/vqCobranca.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <initializer_list>
#include <vector>

namespace cnab {

// How a value is written into its field.
class Valor {
public:
    enum class Forma {
        Literal,     // written unchanged; must have the field's width
        Numero,      // right-aligned, zero-filled (N)
        Alfa,        // left-aligned, blank-filled (A)
        DireitaBranco, // right-aligned, blank-filled (RS)
        EsquerdaZero,  // left-aligned, zero-filled (L0)
        Brancos,     // B
        Zeros,       // Z
        Centavos,    // amount × 100, half away from zero, zero-filled; refused when it does not fit
        DataDDMMAAAA,
        DataDDMMAA,
        HoraHHMMSS,
    };

    Forma forma = Forma::Brancos;
    QString texto;
    double valor = 0;
    QDate data;
    QTime hora;

    // The field's text, exactly `largura` characters.
    QString Formatar(int largura) const;
};

inline Valor lit(const QString& t) { return {Valor::Forma::Literal, t, 0, {}, {}}; }
inline Valor num(const QString& t) { return {Valor::Forma::Numero, t, 0, {}, {}}; }
inline Valor num(qint64 n) { return {Valor::Forma::Numero, QString::number(n), 0, {}, {}}; }
inline Valor alfa(const QString& t) { return {Valor::Forma::Alfa, t, 0, {}, {}}; }
inline Valor direitaBranco(const QString& t) { return {Valor::Forma::DireitaBranco, t, 0, {}, {}}; }
inline Valor esquerdaZero(const QString& t) { return {Valor::Forma::EsquerdaZero, t, 0, {}, {}}; }
inline Valor brancos() { return {Valor::Forma::Brancos, {}, 0, {}, {}}; }
inline Valor zeros() { return {Valor::Forma::Zeros, {}, 0, {}, {}}; }
inline Valor centavos(double v) { return {Valor::Forma::Centavos, {}, v, {}, {}}; }
// Dates and times that are not set are written as zeros.
inline Valor ddmmaaaa(const QDate& d) { return {Valor::Forma::DataDDMMAAAA, {}, 0, d, {}}; }
inline Valor ddmmaa(const QDate& d) { return {Valor::Forma::DataDDMMAA, {}, 0, d, {}}; }
inline Valor hhmmss(const QTime& h) { return {Valor::Forma::HoraHHMMSS, {}, 0, {}, h}; }

struct Campo {
    int de;
    int ate;
    Valor valor;
};

using Campos = std::vector<Campo>;

// Builds the record from its fields in position order and checks it against
// its length (VerificarTamanhoRegistro).
QString Registro(int tamanho, const Campos& campos);

// A layout written as another's "with these differences": every field of
// `base` that a difference touches is replaced; a base field that the
// differences only partly cover is refused, so a shifted table is caught.
Campos Sobrepor(Campos base, std::initializer_list<Campo> diferencas);

// Trailer of a CNAB 400 file: "9", blanks and the record's sequence number.
QString Trailer400(int sequencia);

// Acceptance letter of the detail records: "A" for adSim, "N" for adNao.
QString Aceite(TAceiteDocumento aceite);

// The payer's street, number and complement as the records join them.
QString EnderecoCompleto(const TvqEndereco& endereco);

// A nosso número written into a remittance field. Zeros on the left may drop;
// more significant digits than the field holds are refused with a message
// naming the title, never cut.
QString NossoNumeroNumerico(const TvqTitulo& titulo, const QString& numero, int largura);
// The same for a field that holds the number left-aligned as text.
QString NossoNumeroAlfa(const TvqTitulo& titulo, const QString& numero, int largura);

} // namespace cnab
