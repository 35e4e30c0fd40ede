#pragma once
// The issuer and the document rows the text documents' tests build theirs from.
#include "printing/emitente_documento.h"

#include <QList>
#include <QVariantMap>

namespace dadosordens {

inline EmitenteDocumento emitente()
{
    EmitenteDocumento e;
    e.instituicao = QStringLiteral("INDUSTRIA X");
    e.endereco = QStringLiteral("RUA A");
    e.numero = QStringLiteral("10");
    e.bairro = QStringLiteral("CENTRO");
    e.cep = QStringLiteral("89000-000");
    e.cidade = QStringLiteral("BLUMENAU");
    e.estado = QStringLiteral("SC");
    e.cnpj = QStringLiteral("11.222.333/0001-81");
    e.ie = QStringLiteral("250.000.000");
    e.fone = QStringLiteral("(47) 3333-0000");
    e.fax = QStringLiteral("(47) 3333-0001");
    e.emailUsuario = QStringLiteral("vendas@x.com.br");
    e.nomeUsuario = QStringLiteral("ANA");
    e.departamentoUsuario = QStringLiteral("COMPRAS");
    return e;
}

// Each row: the header's columns with the item's merged over them.
inline QList<QVariantMap> linhas(const QVariantMap& cabecalho, const QList<QVariantMap>& itens)
{
    QList<QVariantMap> r;
    for (const QVariantMap& i : itens) {
        QVariantMap l = cabecalho;
        l.insert(i);
        r << l;
    }
    return r;
}

} // namespace dadosordens
