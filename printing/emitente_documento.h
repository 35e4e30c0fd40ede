#pragma once
// The issuer of the printed documents: the company's parameters and the
// logged user (e-mail, full name, department), as the text templates and
// the layouts show them.
#include <QString>

struct EmitenteDocumento {
    QString instituicao, endereco, numero, bairro, cep, cidade, estado, cnpj, ie, fone, fax, emailEmpresa;
    QString emailUsuario, nomeUsuario, departamentoUsuario;

    // ENDERECO + " N " + NUMERO + ", " + BAIRRO.
    QString enderecoNumeroBairro() const;
    // CEP + " " + CIDADE + " " + ESTADO.
    QString cepCidadeEstado() const;
    // FONE + separador + FAX.
    QString foneFax(const QString& separador) const;
    // The user's e-mail, or the company's when the user has none.
    QString emailContato() const;
};

// The current company's parameters (as last reloaded) and the logged user.
EmitenteDocumento LerEmitenteDocumento();
