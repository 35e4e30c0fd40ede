#include "payables/operacao_pagar.h"

#include "services/erros.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "treasury/movimentos_conta.h"
#include "platform/db/transaction.h"

bool OperarPagar(const std::function<void(db::Transaction&)>& operacao,
                 const std::function<void(const ErroPagar&)>& recusado)
{
    db::Transaction tr(dm->Interbase, {"read_committed", "rec_version", "nowait"});
    try {
        operacao(tr);
        tr.commit();
        return true;
    } catch (const ErroPagar& e) {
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
