#pragma once
// Rules of the customer register that need no screen: what a save derives,
// how the state registration and its kind keep each other consistent, where
// the credit-bureau files lie, and which companies a customer is copied to.
#include <QString>
#include <QStringList>

#include <optional>

// "Física" for a formatted CPF (14 characters), "Jurídica" for a formatted
// CNPJ (18), empty otherwise.
QString TipoPessoaCliente(const QString& cnpjCpf);
// A registration beginning with "ISEN" is stored as "ISENTO".
QString IeRgAoGravar(const QString& ieRg);

struct InscricaoCliente {
    QString ieRg;
    QString tipoIe;
};
// A state registration typed: "ISENTA", or anything while the kind is
// "ISENTO", gives "ISENTO" of kind "ISENTO"; otherwise the kind follows the
// CNPJ/CPF (a formatted CNPJ: "CONTRIBUINTE", else "NÃO CONTRIBUINTE").
InscricaoCliente IeRgDigitada(const QString& texto, const QString& tipoIe, const QString& cnpjCpf);
// A kind chosen: "ISENTO" writes "ISENTO" into the registration; another
// kind empties a registration of "ISENTO".
InscricaoCliente TipoIeEscolhido(const QString& tipo, const QString& ieRg);

// The folder of the credit-bureau files below the server folder.
QString PastaConsultaSerasa(const QString& pastaServidor);
// Where the files of deleted customers are kept.
QString PastaConsultaSerasaExcluidos(const QString& pastaServidor);
// "Cliente_01_250_3.pdf".
QString ArquivoConsultaSerasa(int empresa, int cliente, int seq);

// The copy of a saved customer into another company. The code there may be
// free, or held by the same customer (same CNPJ/CPF digits; a customer
// without CNPJ/CPF only takes a free code).
enum class DestinoCopiaCliente { Gravar, CodigoDeOutro };
DestinoCopiaCliente DecidirCopiaCliente(const QString& cnpjCpfOrigem, const std::optional<QString>& cnpjCpfDestino);
QString MensagemCopiaRecusada(const QStringList& empresas);
// The companies where the person has no right to the customer register.
QString MensagemCopiaSemDireito(const QStringList& empresas);
