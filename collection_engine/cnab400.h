#pragma once

// What the CNAB 400 remittance writers of the banks share: the file frame of
// a bank class, the banks' code tables as data, and the blocks of fields most
// details write alike.

#include "collection_engine/cnab240.h"
#include "collection_engine/registro_cnab.h"
#include "collection_engine/vqBancoClasse.h"

#include <span>

namespace cnab400 {

using cnab240::Juntar;

// A bank's command and species codes, as data.
struct CodigoOcorrencia {
    TTipoOcorrencia tipo;
    const char* codigo;
};
struct CodigoEspecie {
    TEspecieDocumento especie;
    const char* codigo;
};

// The bank's code of a value; empty when its table has none.
QString CodigoDe(std::span<const CodigoOcorrencia> tabela, TTipoOcorrencia tipo);
QString CodigoDe(std::span<const CodigoEspecie> tabela, TEspecieDocumento especie);
// The same with "00" for a value without a code: a title never takes the
// code of the title before it.
QString CodigoOuZeros(std::span<const CodigoOcorrencia> tabela, TTipoOcorrencia tipo);
QString CodigoOuZeros(std::span<const CodigoEspecie> tabela, TEspecieDocumento especie);

// Positions 1-26 of a header: "01REMESSA01" and "COBRANCA" in 15.
cnab::Campos InicioHeader();
// Positions 1-17 of a detail: "1", the beneficiary's inscription kind and its
// CPF or CNPJ in 14 digits.
cnab::Campos InicioDetalhe(const TvqTitulo& titulo);
// Positions 109-156: command, document number (the title's, unless the bank
// writes another text there), due date, value, bank code, "00000", species,
// acceptance and issue date.
cnab::Campos DadosTitulo(const TvqTitulo& titulo, const QString& comando, const QString& especie);
cnab::Campos DadosTitulo(const TvqTitulo& titulo, const QString& comando, const QString& especie,
                         const QString& documento);
// Positions 161-218: interest, discount date ("000000" when there is none),
// discount, IOF and rebate.
cnab::Campos JurosDescontoIofAbatimento(const TvqTitulo& titulo);
// Positions 219-351: the payer's inscription kind, CPF or CNPJ, name,
// street with number and complement, district, CEP, city and state.
cnab::Campos Sacado(const TvqTitulo& titulo);

// Whole days from the due date to the protest date; 0 without a protest.
int DiasProtesto(const TvqTitulo& titulo);

} // namespace cnab400

// A bank class whose remittance is one CNAB 400 file: a header from the
// first title, a detail per title after checking that it is of this bank
// ("Titulo não pertence ao banco %s - %s"), and a trailer; records numbered
// from 1, the title at position i getting i + 2.
class TvqBancoCnab400 : public TvqBancoClasse {
public:
    bool GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa);

protected:
    virtual QString CodigoBanco() const = 0;
    virtual cnab::Campos HeaderRemessa(const TvqCobranca& cobranca, const TvqTitulo& primeiro) = 0;
    virtual cnab::Campos DetalheRemessa(const TvqCobranca& cobranca, const TvqTitulo& titulo, int sequencia) = 0;
    // "9", blanks and the sequence, unless the bank writes counts and totals.
    virtual cnab::Campos TrailerRemessa(const TvqCobranca& cobranca, int sequencia, int titulos, qint64 totalCentavos);

    // GerarRemessa of a bank that writes CNAB 400 only: another layout writes
    // nothing and answers false...
    bool RemessaSoCnab400(TvqCobranca& cobranca, QStringList& remessa);
    // ...or is refused with "CNAB400 é o único layout de cobrança disponível
    // para o banco %s - %s".
    bool RemessaExigeCnab400(TvqCobranca& cobranca, QStringList& remessa);
};
