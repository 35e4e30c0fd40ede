#pragma once
// The company's letterhead printed atop the transport papers, from its
// parameters (PARSIS).
#include <QImage>
#include <QString>

struct EmpresaCabecalho {
    QString instituicao, endereco, numero, bairro, cep, cidade, estado, cnpj, ie, fone, fax, email;
    QImage logomarca;
};

// The current company's letterhead.
EmpresaCabecalho EmpresaCabecalhoAtual();
