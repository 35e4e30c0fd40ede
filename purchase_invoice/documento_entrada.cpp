#include "purchase_invoice/documento_entrada.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/procura_travada.h"

QString MensagemNotaJaLancada(const QString& nota, const QString& serie, const QString& fornecedor)
{
    return QStringLiteral("A Referida Nota Fiscal já se encontra Lançada no Sistema. Verifique...\rNº Nota "
                          "Fiscal      ==>  %1\rSérie Nota Fiscal  ==>  %2\rFornecedor          ==>  %3")
        .arg(nota, serie, fornecedor);
}

void ProcurarComFornecedorTravado(db::Transaction& tr, const QString& savepoint, int empresa, int fornecedor,
                                  const std::function<void()>& procurar)
{
    repeticao::procurarSobTrava(
        tr, savepoint, QStringLiteral("Fornecedor %1").arg(fornecedor),
        QStringLiteral("SELECT CADASTRO FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :F"),
        [&](db::Query& q) {
            q.setInt(QStringLiteral("E"), empresa);
            q.setInt(QStringLiteral("F"), fornecedor);
        },
        procurar);
}

int EntradaDoDocumentoTravada(db::Transaction& tr, int empresa, int fornecedor, int nota, const QString& serie,
                              int numero)
{
    if (fornecedor <= 0 || nota <= 0)
        return 0;
    int achada = 0;
    ProcurarComFornecedorTravado(tr, QStringLiteral("DOCUMENTO_ENTRADA"), empresa, fornecedor, [&] {
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM ENTRADA WHERE EMPRESA = :E AND FORNECEDOR = :F AND "
                                       "NOTA = :N AND SERIE = :S AND NUMERO <> :NUMERO ORDER BY NUMERO"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("F"), fornecedor);
        q.setInt(QStringLiteral("N"), nota);
        q.setString(QStringLiteral("S"), serie);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.open();
        achada = q.isEmpty() ? 0 : q.field(0).asInt();
    });
    return achada;
}
