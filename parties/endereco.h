#pragma once
// The address of a party: the postal code and the city fill each other,
// a postal code not stored (or stored without a city) is offered for
// registration, and a postal code must belong to the chosen city. The rules
// read through a LeitorEndereco, so they run on any transaction or on a
// table of the tests.
#include "parties/ucad_cep.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

struct CidadeEndereco {
    int codigo = 0;
    QString nome;
    QString estado;
    int pais = 0; // 0: none
    QString nomePais;
};

struct CepEndereco {
    QString cep;    // as stored
    int cidade = 0; // below 1: no city
    // The city's name and state as the postal code's row keeps them.
    QString nomeCidade;
    QString estado;
};

class LeitorEndereco {
public:
    virtual ~LeitorEndereco() = default;
    virtual std::optional<CepEndereco> cep(const QString& codigo) = 0;
    virtual std::optional<CidadeEndereco> cidade(int codigo) = 0;
};

// The reader on a transaction of the screen.
class LeitorEnderecoBanco : public LeitorEndereco {
public:
    explicit LeitorEnderecoBanco(db::Transaction& transacao) : tr_(transacao) {}
    std::optional<CepEndereco> cep(const QString& codigo) override;
    std::optional<CidadeEndereco> cidade(int codigo) override;

private:
    db::Transaction& tr_;
};

// What a rule leaves in the address: the postal code (empty: cleared) and
// the city with its state and country (none: cleared).
struct Endereco {
    QString cep;
    std::optional<CidadeEndereco> cidade;
};

// Opens the postal-code registration on a code (a new one, or one to
// complete with its city). The screens pass AbrirCadastroCep.
using CadastroCepInformado = std::function<void(const QString& cep, AberturaCep abertura)>;

// A postal code typed (or chosen in the lookup): stored with a city, it
// gives that city; otherwise the user is asked to register it (digits only)
// or to complete it, and what is stored afterwards decides. An emptied field
// clears the city too.
Endereco PreencherPeloCep(LeitorEndereco& leitor, const QString& cep, const CadastroCepInformado& cadastrar);

// A city typed or chosen. A city unknown, or not the one of the postal code
// already on the row (told), clears the city.
struct ResultadoCidade {
    std::optional<CidadeEndereco> cidade;
    QString mensagem; // the postal code contradicts the city
};
ResultadoCidade PreencherPelaCidade(LeitorEndereco& leitor, const QString& cep, int cidade);

// The save's check of a postal code holding digits against the city on the
// row: the message that stops the save, empty when it passes.
QString VerificarCepDaCidade(LeitorEndereco& leitor, const QString& cep, int cidade, const QString& nomeCidade,
                             const QString& estado);

// True when the text holds a digit (a mask alone or blanks do not).
bool TemDigitos(const QString& texto);

// The same rules on a screen: the postal-code registration offered over the
// screen (caption tituloTela), the city's contradiction told.
// `recusa`: a postal code typed into an address field that comes back
// without its city (not registered, or registered without one, and not
// mended through the questions) is refused as the address check tells it,
// with F3's hint: the typing stays in the field (ui::refuseInput).
Endereco CepDigitadoNaTela(db::Transaction& transacao, const QString& tituloTela, const QString& cep,
                           bool recusa = false);
// Why an address field refuses a postal code typed that gives it no city,
// as the address check tells it (not registered, or registered without its
// city), with F3's hint on a line of its own.
QString MensagemCepRecusado(LeitorEndereco& leitor, const QString& cep);
std::optional<CidadeEndereco> CidadeDigitadaNaTela(db::Transaction& transacao, const QString& cep,
                                                   const QString& textoCidade);
