#pragma once

// What the CNAB 240 remittance writers of the banks share: the FEBRABAN code
// tables, the payer's segment Q and the file trailer, the batch count.

#include "collection_engine/registro_cnab.h"

#include <QStringList>

namespace cnab240 {

// Movement code of segments P, Q and R; any other occurrence stops the file
// with "Ocorrência inválida em remessa - Nosso número: %s".
QString CodigoMovimento(const TvqTitulo& titulo);
// Species code of segment P; species without a code of their own are "99".
QString CodigoEspecie(TEspecieDocumento especie);
// Emission and distribution pair of segment P: "11", "22", "41", "52"; any
// other value stops the file.
QString ParEmissao(const TvqTitulo& titulo);
// Inscription digit of the beneficiary in the headers ("1", "2", "3") and of
// the payer in segment Q ("1", "2", "9").
QString InscricaoCedente(TTipoInscricao tipo);
QString InscricaoSacado(TTipoInscricao tipo);

// Positions 1-17 of every detail segment: bank, batch 0001, record type 3,
// record number, segment letter, a blank and the movement code.
cnab::Campos InicioSegmento(const QString& banco, int sequencia, const QString& segmento, const TvqTitulo& titulo);
// Positions 18-37 of segment P where the bank writes the beneficiary's
// agency and account with their digits (001, 085, 756).
cnab::Campos ContaSegmentoP(const TvqTitulo& titulo);
// The fields every segment P writes alike: due date and value (78-100),
// species, acceptance and issue date (107-117), IOF and rebate (166-195).
cnab::Campos VencimentoValor(const TvqTitulo& titulo);
cnab::Campos EspecieAceiteEmissao(const TvqTitulo& titulo);
cnab::Campos IofAbatimento(const TvqTitulo& titulo);
// The interest field (127-141) for the code written in 118: code "2" is a
// monthly rate with two implied decimals, any other code the amount in cents.
cnab::Valor ValorJuros(const QString& codigo, const TvqTitulo& titulo);
// Joins table parts into one list of fields.
cnab::Campos Juntar(std::initializer_list<cnab::Campos> partes);

// Positions 1-89 of segment R as banks 001 and 399 write it: no second or
// third discount, then the fine (code "1", the day after the due date, the
// amount in whole cents) or zeros.
cnab::Campos SegmentoRMulta(const QString& banco, int sequencia, const TvqTitulo& titulo);

// Segment Q as banks 001 and 756 write it; the other banks write theirs as
// this one with differences.
cnab::Campos SegmentoQ(const QString& banco, int sequencia, const TvqTitulo& titulo);

// File trailer: one batch, the number of records of the file (this one
// included); positions 30-35 hold zeros or, where the bank wants, blanks.
cnab::Campos TrailerArquivo(const QString& banco, int registros, bool zerosEm30a35);

// Records of the only batch, FEBRABAN's way: batch header, details and the
// batch trailer about to be written after the lines already in `remessa`.
int RegistrosDoLote(const QStringList& remessa);

// Refusals shared by the CNAB 240 writers.
void RecusarSemTitulos(const TvqCobranca& cobranca);
void RecusarOutroLayout(const TvqCobranca& cobranca, const QString& banco, const QString& nome);
// "O título (Nosso Número: %s) não pertence ao banco %s (%s)".
void VerificarBancoTitulo240(const TvqTitulo& titulo, const QString& banco, const QString& nome);

} // namespace cnab240
