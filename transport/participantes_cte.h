#pragma once
// The parties of a transport bill as plain rules: a customer or carrier
// register row copied into the CT-e's party columns, the payer kind's
// effect, the save checks in their order, and the access keys typed.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// A customer as the party copy reads it (CLIENTE with its city, country and
// delivery data).
struct ClienteParticipanteCte {
    int cadastro = 0;
    QString nome, fantasia, endereco, numeroEndereco, bairro, cep;
    int codigoCidade = 0;
    QString cidade, estado, cnpjCpf, ieRg, tipoIe, fone;
    int pais = 0;
    QString nomePais;
    QString consumidorFinal;
    // Delivery address.
    QString localEntrega, enderecoEntrega, numeroEnderecoEntrega, bairroEntrega, cepEntrega;
    int codigoCidadeEntrega = 0;
    QString cidadeEntrega, estadoEntrega, cnpjCpfEntrega, tipoIeEntrega;
};

// A carrier as the dispatcher copy reads it (TRANSPORTADORA).
struct TransportadoraCte {
    int cadastro = 0;
    QString nome, fantasia, endereco, numeroEndereco, bairro, cep;
    int codigoCidade = 0;
    QString cidade, estado, cnpjCpf, ieRg, fone;
    int pais = 0;
    QString nomePais;
};

namespace parte_cte {
inline const QString Remetente = QStringLiteral("REMETENTE");
inline const QString Destinatario = QStringLiteral("DESTINATARIO");
inline const QString Tomador = QStringLiteral("TOMADOR");
inline const QString Recebedor = QStringLiteral("RECEBEDOR");
inline const QString Expedidor = QStringLiteral("EXPEDIDOR");
} // namespace parte_cte

// The columns a customer fills in a party group (code, the fifteen group
// columns; the payer's final-consumer flag; the consignee's delivery
// address). Without a customer: the same columns emptied (null).
QVariantMap ColunasParticipanteCte(const QString& parte, const std::optional<ClienteParticipanteCte>& cliente);

// The dispatcher's registration kind: "NÃO CONTRIBUINTE" for a CNPJ/CPF not
// formatted as a CNPJ (18 characters) or an empty IE, "ISENTO" for an exempt
// IE, else "CONTRIBUINTE".
QString TipoIeExpedidor(const QString& cnpjCpf, const QString& ieRg);
// The dispatcher's columns (EMISSOR_DOC_ANTERIOR and its group); with
// comoTomador also the payer's group (and TOMADOR) from the same carrier.
QVariantMap ColunasExpedidorCte(const std::optional<TransportadoraCte>& transportadora, bool comoTomador);

// What a payer kind does to the payer's group: copy the party named
// (REMETENTE, DESTINATARIO or RECEBEDOR), copy the dispatcher, or empty it.
struct EfeitoTomadorCte {
    enum class Acao { CopiarParte, CopiarExpedidor, Limpar } acao = Acao::Limpar;
    QString parte;
};
EfeitoTomadorCte EfeitoTipoTomador(const QString& tipoTomador);
// The payer kind a party's load also copies into the payer ("" : none).
bool ParteEhTomador(const QString& parte, const QString& tipoTomador);

// The header as the save checks it.
struct CabecalhoCte {
    QString status;
    QString tipoCte;
    int remetente = 0;
    QString textoEmissao; // dd/mm/yyyy as shown
    int destinatario = 0;
    QString produtoPredominante;
    QString textoPrevisaoEntrega;
    QString natureza;
    QString tributoIcms;
    double quantidadeNotaFiscal = 0, totalNotaFiscal = 0;
    QString unidadeNotaFiscal;
    QString numeroCiot;
    QString chaveCteOriginal;
    QString placa;
    QString tipoTomador;
    int tomador = 0;
};
// A refused save: the message told (empty when the user declined a
// question), the column whose field takes the focus and its tab ("" the
// header); editavel false when the status forbids every change.
struct RecusaCte {
    QString mensagem;
    QString campo;
    QString aba;
    bool statusRecusado = false;
};
// The checks in their order; the button-only ones when doBotao (a save of
// the header from a grid skips them). confirmar asks the CIOT question.
std::optional<RecusaCte> ConferirGravacaoCte(const CabecalhoCte& c, bool doBotao,
                                             const std::function<bool(const QString&)>& confirmar);

// A key typed in a key field: empty or 44 characters once trimmed; the
// message of a refusal otherwise.
QString ConferirChaveDigitadaCte(const QString& texto);
// The CNPJ or CPF of the paper invoice that annulled a substituted CT-e:
// only its digits kept; 11 digits are a CPF and 14 a CNPJ, formatted, their
// check digits verified (the formatted text stays after a wrong one); any
// other count is refused.
struct ConferenciaCnpjCpf {
    QString texto;
    QString recusa;
};
ConferenciaCnpjCpf ConferirCnpjCpfNotaPapelCte(const QString& texto);
// A carried document's key: its digits among any separators, 44 of them;
// a wrong check digit or another model than expected asks before it is taken.
struct ChaveCarregadaCte {
    QString digitos;
    QString recusa;   // not 44 digits
    QString pergunta; // check digit or model to confirm
};
ChaveCarregadaCte ConferirChaveCarregadaCte(const QString& texto, const QString& modeloEsperado);
