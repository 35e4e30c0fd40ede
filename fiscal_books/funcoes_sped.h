#pragma once
// Field helpers of the SPED-type fiscal files (SPED Fiscal, Sintegra, FCI).
// Pure functions: each returns a new text. Numbers go through os::formatNumber
// (decimal comma, no thousands), never through the machine's locale.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>

// Trimmed, accents and "ç" replaced, Windows-1252-only signs (curly quotes,
// dashes, ellipsis, euro...) folded to ASCII, control characters, line breaks
// and "|" turned into blanks, a-z upper-cased, then `tamanho` characters from
// `inicio` (counted from 1) and trimmed again.
QString TextoSped(const QString& texto, int inicio, int tamanho);
// TextoSped keeping the accented letters of Latin-1 and "Ç" (upper-cased):
// the file's character set holds them.
QString LetrasSped(const QString& texto, int inicio, int tamanho);
// The file code of each of a company's unit codes: TextoSped of the code, cut
// to 6, unless two units would share it ("PC" and "PÇ"); then each of them
// keeps its own letters, so no two units are ever written as one.
std::map<QString, QString> CodigosUnidadeSped(const QStringList& unidades);
// The digits of the text, then `tamanho` of them from `inicio`.
QString DigitosSped(const QString& texto, int inicio, int tamanho);
// Every digit of the text.
QString SomenteDigitosSped(const QString& texto);
// The digits when there are exactly 14 of them, else empty.
QString CnpjSped(const QString& texto);
// "ddmmyyyy"; empty for an empty text. Takes "dd/mm/yyyy", optionally
// followed by a time of day (its date part is taken). Any other text raises
// std::runtime_error, which ends a generation.
QString DataSped(const QString& texto);
QString DataSped(const QDate& data);
QString DataSped(const QDateTime& momento);
// The registration's digits (from `inicio`, `tamanho`) only for a party with a
// 14-digit CNPJ, else empty.
QString InscricaoEstadualSped(const QString& cnpj, const QString& inscricao, int inicio, int tamanho);
// True when a legal entity's state registration, as the files carry it
// (one with digits), fails its state's rule; a person's, an empty or an
// "ISENTO" registration, or one of an unknown state, is not checked.
bool InscricaoEstadualInvalidaSped(const QString& cnpjCpf, const QString& inscricao, const QString& estado);
// A number with the field's decimals: "1234,50", "-0,01", never "-0,00".
QString NumeroSped(double valor, int decimais = 2);

// The first problems that stop a fiscal file, one per line, for a message.
QString ListaProblemasArquivoFiscal(const QStringList& problemas);

// The same helpers under the names the FCI writer uses.
inline QString FormatarTextoSped(const QString& t, int i, int n) { return TextoSped(t, i, n); }
inline QString FormatarDigitosSped(const QString& t, int i, int n) { return DigitosSped(t, i, n); }
inline QString ExtrairDigitosSped(const QString& t) { return SomenteDigitosSped(t.trimmed()); }
inline QString FormatarInscricaoEstadualSped(const QString& c, const QString& ie, int i, int n)
{
    return InscricaoEstadualSped(c, ie, i, n);
}
inline QString FormatarNcmSped(const QString& t, int i, int n) { return DigitosSped(t, i, n); }
