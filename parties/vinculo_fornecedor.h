#pragma once
// A party stored apart from its supplier (a carrier) names the supplier of
// the company with the same CNPJ/CPF. These are the link's texts and checks:
// the number the supplier is looked for by, and what differs between the
// two registers.
#include <QString>

// What the link compares, as each register holds it.
struct DadosVinculoFornecedor {
    QString nome, fantasia, ieRg, endereco, numeroEndereco, bairro, cep, fone, email;
};

struct CnpjCpfVinculo {
    bool valido = false;
    QString formatado; // the number in its mask
    QString mensagem;  // why it was refused
};

// The CNPJ/CPF the supplier is looked for and registered by: a CPF or CNPJ
// with right check digits, formatted; anything else (empty included) refused.
CnpjCpfVinculo VerificarCnpjCpfVinculo(const QString& cnpjCpf);

// One line per difference, each followed by a line break, in the register's
// order: name, trade name, state registration (its digits), street, number,
// district, postal code, phone (only when the party has one), e-mail. Texts
// are compared as they are (case and blanks count); a text of blanks only is
// an empty one.
QString DiferencasFornecedor(const DadosVinculoFornecedor& parte, const DadosVinculoFornecedor& fornecedor);

// The questions of the link, naming the carrier.
QString PerguntaCadastroFornecedorTransportadora(const QString& nome);
QString PerguntaAlteracaoFornecedorTransportadora(const QString& nome, const QString& diferencas);
