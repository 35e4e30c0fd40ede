#include "purchase_invoice/conferencia_nota_compra.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace conferencia_compra {

ErroConferencia::ErroConferencia(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

RegistroLogPagar ConferirNotaCompra(db::Transaction& tr, int empresa, int numero, bool confirmar, const QDate& hoje)
{
    tr.ensureActive();
    const QString de = confirmar ? QStringLiteral("1") : QStringLiteral("2");
    const QString para = confirmar ? QStringLiteral("2") : QStringLiteral("1");
    db::Query u(tr, QStringLiteral("UPDATE ENTRADA SET NOTA_FISCAL_CONFERIDA = :PARA WHERE EMPRESA = :EMPRESA AND NUMERO "
                                   "= :NUMERO AND STATUS = 'Lançada' AND COALESCE(NOTA_FISCAL_CONFERIDA, '1') = :DE"));
    u.setString("PARA", para);
    u.setString("DE", de);
    u.setInt("EMPRESA", empresa);
    u.setInt("NUMERO", numero);
    if (u.execute() != 1)
        throw ErroConferencia(QStringLiteral("A Nota Fiscal de Entrada %1 foi alterada por outro usuário. Verifique...")
                                  .arg(numero));
    db::Query n(tr, QStringLiteral("SELECT N.FORNECEDOR, N.NOTA, N.SERIE, COALESCE(N.NOME_FORNECEDOR, F.NOME) NOME FROM "
                                   "ENTRADA N LEFT JOIN FORNECEDOR F ON F.EMPRESA = N.EMPRESA AND F.CADASTRO = "
                                   "N.FORNECEDOR WHERE N.EMPRESA = :EMPRESA AND N.NUMERO = :NUMERO"));
    n.setInt("EMPRESA", empresa);
    n.setInt("NUMERO", numero);
    n.open();
    const int fornecedor = n.field("FORNECEDOR").asInt();
    const int nota = n.field("NOTA").asInt();
    const QString serie = n.field("SERIE").asString().trimmed();
    const QString nome = n.field("NOME").asString().trimmed();
    db::Query p(tr, QStringLiteral("UPDATE PAGAR SET CONFIRMACAO_RECEBIMENTO_FATURA = :PARA, "
                                   "DATA_CONFIRMACAO_RECTO_FATURA = :DATA WHERE EMPRESA = :EMPRESA AND DOCUMENTO = 'NF' "
                                   "AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NOTA AND SERIE = :SERIE"));
    p.setString("PARA", para);
    if (confirmar)
        p.setDate("DATA", hoje);
    else
        p.setNull("DATA");
    p.setInt("EMPRESA", empresa);
    p.setInt("FORNECEDOR", fornecedor);
    p.setInt("NOTA", nota);
    p.setString("SERIE", serie);
    p.execute();
    return {QStringLiteral("%1Nota Fiscal Conferida Nº  %2  Serie  %3")
                .arg(confirmar ? QString() : QStringLiteral("Estorno da "))
                .arg(nota)
                .arg(serie),
            QStringLiteral("Alteração"), QStringLiteral("%1  ( %2 )").arg(nome).arg(fornecedor)};
}

} // namespace conferencia_compra
