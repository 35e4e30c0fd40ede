#include "payables/documento_pagar_tela.h"

#include "frames/cadastro_base.h"
#include "frames/usenha_prevencao.h"
#include "payables/operacao_pagar.h"
#include "receivables/documento_receber_tela.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

void ExcluirDocumentoPagarTela(TfrmCadastroBase& tela, QWidget* edtnumero, const ExclusaoDocumentoPagarTela& e)
{
    const auto aExcluir = NumeroDocumentoAExcluir(tela);
    if (!aExcluir)
        return;
    const int numero = *aExcluir;
    std::optional<SituacaoExclusaoPagar> s;
    {
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        s = e.situacao(tr, numero);
        tr.commit();
    }
    if (!s) {
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        if (e.mostrarNumero)
            e.mostrarNumero();
        FocarNaPagina(edtnumero);
        return;
    }
    if (!s->recusa.isEmpty()) {
        MensagemAtencao(s->recusa);
        return;
    }
    const bool pagos = s->itens > 0;
    const bool confirmou = ConfirmarExclusaoDocumento(pagos, e.perguntaPagos);
    if (!confirmou) {
        tela.limpar();
        return;
    }
    OperarPagarComHistorico([&](db::Transaction& tr) {
        if (e.titulos)
            ConferirPagamentosTitulosPagar(tr, e.titulos(tr, numero), s->itens);
        return e.excluir(tr, numero);
    });
    tela.limpar();
}
