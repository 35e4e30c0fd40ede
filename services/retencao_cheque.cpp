#include "services/retencao_cheque.h"

#include "services/globais.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QList>

#include <utility>

QString RetencaoCheque::descricao() const
{
    switch (portador) {
    case PortadorCheque::Deposito: return QStringLiteral("Depósito de Cheques Nº %1").arg(numero);
    case PortadorCheque::Transferencia: return QStringLiteral("Transferência de Cheques Nº %1").arg(numero);
    case PortadorCheque::Adiantamento: return QStringLiteral("Adiantamento a Fornecedor Nº %1").arg(numero);
    case PortadorCheque::Nenhum: break;
    }
    return {};
}

namespace {

// The pending documents holding a cheque, deposits first. "Aberto" is the
// open state of a supplier advance.
const char* const PortadoresCheque =
    "SELECT 1 AS PORTADOR, I.NUMERO FROM IT_DEPOSITO_CHEQUE_RECEBIDO I JOIN DEPOSITO_CHEQUE_RECEBIDO D ON "
    "D.EMPRESA = I.EMPRESA AND D.NUMERO = I.NUMERO WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE_RECEBIDO = :CHEQUE "
    "AND D.STATUS = 'Pendente' "
    "UNION ALL SELECT 2, I.NUMERO FROM IT_CHEQUE_RECEBIDO_TRANSF I JOIN CHEQUE_RECEBIDO_TRANSFERENCIA T ON "
    "T.EMPRESA = I.EMPRESA AND T.NUMERO = I.NUMERO WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE_RECEBIDO = :CHEQUE "
    "AND T.STATUS = 'Pendente' "
    "UNION ALL SELECT 3, I.NUMERO FROM IT_ADIANT_PAG_CHEQUE_RECEB I JOIN ADIANTAMENTO_PAGAMENTO A ON "
    "A.EMPRESA = I.EMPRESA AND A.NUMERO = I.NUMERO WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE = :CHEQUE "
    "AND A.STATUS = 'Aberto'";

QString mensagemChequeRetido(db::Transaction& tr, int empresa, int cheque, const RetencaoCheque& r)
{
    db::Query q(tr, QStringLiteral("SELECT C.BANCO, B.NOME, C.AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE FROM "
                                   "CHEQUE_RECEBIDO C LEFT JOIN BANCO B ON B.CADASTRO = C.BANCO "
                                   "WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", cheque);
    q.open();
    const QString documento =
        empresa == EmpresaAtual ? r.descricao() : r.descricao() + QStringLiteral(" da Empresa %1").arg(empresa);
    const QString em = r.portador == PortadorCheque::Transferencia ? QStringLiteral("na") : QStringLiteral("no");
    return QStringLiteral("O Cheque %1 %2 Agência %3 Nº Conta %4 Nº Cheque %5\r já se encontra %6 %7, ainda "
                          "pendente. Verifique...")
        .arg(q.field("BANCO").asInt())
        .arg(q.field("NOME").asString(), q.field("AGENCIA").asString(), q.field("NUMERO_CONTA").asString())
        .arg(q.field("NUMERO_CHEQUE").asInt())
        .arg(em, documento);
}

} // namespace

std::optional<RetencaoCheque> RetencaoPendenteCheque(db::Transaction& tr, int empresa, int cheque,
                                                     const RetencaoCheque& exceto)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT PORTADOR, NUMERO FROM (") + QString::fromLatin1(PortadoresCheque)
                        + QStringLiteral(") R ORDER BY PORTADOR, NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("CHEQUE", cheque);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const RetencaoCheque r{static_cast<PortadorCheque>(q.field("PORTADOR").asInt()), q.field("NUMERO").asInt()};
        if (r.portador != exceto.portador || r.numero != exceto.numero)
            return r;
    }
    return std::nullopt;
}

QString RecusaChequeRetido(db::Transaction& tr, int empresa, int cheque, const RetencaoCheque& exceto)
{
    const auto r = RetencaoPendenteCheque(tr, empresa, cheque, exceto);
    return r ? mensagemChequeRetido(tr, empresa, cheque, *r) : QString();
}

QString RecusaChequesRetidosOnde(db::Transaction& tr, const QString& condicao,
                                 const std::function<void(db::Query&)>& vincular)
{
    tr.ensureActive();
    QList<std::pair<int, int>> cheques;
    {
        db::Query q(tr, QStringLiteral("SELECT CH.EMPRESA, CH.NUMERO FROM CHEQUE_RECEBIDO CH WHERE ") + condicao);
        vincular(q);
        q.open();
        for (q.first(); !q.eof(); q.next())
            cheques.append({q.field(0).asInt(), q.field(1).asInt()});
    }
    for (const auto& par : cheques) {
        const int empresa = par.first;
        const int cheque = par.second;
        repeticao::abrirComTrava(
            tr, QStringLiteral("SELECT NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
            [&](db::Query& q) {
                q.setInt("EMPRESA", empresa);
                q.setInt("NUMERO", cheque);
            },
            QStringLiteral("Cheque Recebido Nº %1").arg(cheque));
        const QString recusa = RecusaChequeRetido(tr, empresa, cheque);
        if (!recusa.isEmpty())
            return recusa;
    }
    return {};
}
