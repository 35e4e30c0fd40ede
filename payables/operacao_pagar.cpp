/*
 * Runs a payable operation in a transaction of its own and answers whether it was committed. The
 * operation refuses by throwing: the work is then rolled back, the user is told and the answer is
 * false. History rows are written apart from that transaction.
 */
#include "payables/operacao_pagar.h"

#include "services/erros.h"
#include "services/globais.h"
#include "services/sistema.h"
#include "platform/os/numbers.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "treasury/movimentos_conta.h"
#include "platform/db/transaction.h"

bool OperarPagar(const std::function<void(db::Transaction&)>& operacao,
                 const std::function<void(const ErroPagar&)>& recusado)
{
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    try {
        operacao(tr);
        tr.commit();
        return true;
    } catch (const ErroPagar& e) {
        // The transaction may already have ended, hence the test. Rolling back before the message
        // keeps no locks while the user reads it.
        if (tr.isActive())
            tr.rollback();
        MensagemAtencao(e.mensagem());
        if (recusado)
            recusado(e);
    } catch (const ErroMovimentoConta& e) {
        // The treasury's refusals (a cheque or an account) are told as they are.
        if (tr.isActive())
            tr.rollback();
        MensagemAtencao(e.mensagem());
    } catch (const std::exception& e) {
        if (tr.isActive())
            tr.rollback();
        TraduzirErroBanco(e);
    }
    return false;
}

bool OperarPagarComHistorico(const std::function<QList<RegistroLogPagar>(db::Transaction&)>& operacao)
{
    QList<RegistroLogPagar> logs;
    if (!OperarPagar([&](db::Transaction& tr) { logs = operacao(tr); }))
        return false;
    // Reached only after the commit, so a refused operation leaves no history rows.
    for (const RegistroLogPagar& l : logs)
        GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, l.status, l.observacao);
    return true;
}

void RegistrarLogItensPagar(const QList<ItemBaixaDinheiroPagar>& itens, const QList<TituloPagar>& lidos)
{
    for (const ItemBaixaDinheiroPagar& i : itens) {
        QString referencia;
        // Items are matched to titles by key; without a match the reference stays empty and the
        // payment is still logged.
        for (const TituloPagar& t : lidos)
            if (t.chave == i.chave)
                referencia = t.referencia;
        GravarLogSistema(UsuarioAtual, TelaAtual,
                         QStringLiteral("Pagto ") + ReferenciaLogTituloPagar(i.chave)
                             + QStringLiteral(" / %1 R$ %2").arg(i.item.item).arg(os::formatNumber(i.item.valor, 2)),
                         QStringLiteral("Inclusão"), referencia);
    }
}
