#include "payables/telas_payables.h"

#include "frames/formularios.h"
#include "payables/adiantamento_pagar.h"
#include "treasury/baixa_pagar.h"
#include "treasury/cheques_recebidos.h"
#include "platform/db/transaction.h"
#include "payables/atualizacao_pagar.h"
#include "payables/ucons_adiantamento_pagamento.h"
#include "payables/umov_adiantamento_pagamento.h"
#include "payables/ucons_contas_pagar.h"
#include "payables/ucons_despesa.h"
#include "payables/ucons_historico_contas_pagar.h"
#include "payables/ucons_historico_fornecedor.h"
#include "payables/umov_contas_pagar.h"
#include "payables/umov_contas_pagar_alteracao.h"
#include "payables/umov_contas_pagar_baixa_titulo.h"
#include "payables/ucons_contas_pagar_programacao_pagamento.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_cheque_emitido.h"
#include "payables/umov_programacao_pagamento_contas_pagar.h"
#include "payables/umov_programacao_pagamento_contas_pagar_baixa.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_cheque_recebido.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_dinheiro.h"
#include "payables/umov_contas_pagar_confirmacao_recebimento_fatura.h"
#include "payables/umov_despesa.h"
#include "payables/umov_emissao_ordem_pagamento.h"
#include "payables/umov_recibo_fornecedor.h"

void RegistrarTelasPayables()
{
    RegistrarAtualizacaoPayables();
    // A supplier advance made of a cheque's excess goes when the cheque
    // passed on is taken back or returned in the treasury.
    ExcluirAdiantamentoFornecedorExcedente = [](db::Transaction& tr, int numero) {
        if (!LerAdiantamentoPagar(tr, numero))
            return;
        try {
            ExcluirAdiantamentoPagar(tr, numero);
        } catch (const ErroPagar& e) {
            throw ErroMovimentoConta(QStringLiteral("Adiantamento ao Fornecedor Nº %1: ").arg(numero) + e.mensagem());
        }
    };
    RegistrarFormulario<Tfrmmov_contas_pagar>(QStringLiteral("Tfrmmov_contas_pagar"));
    RegistrarFormulario<Tfrmmov_recibo_fornecedor>(QStringLiteral("Tfrmmov_recibo_fornecedor"));
    RegistrarFormulario<Tfrmmov_contas_pagar_baixa_titulo>(QStringLiteral("Tfrmmov_contas_pagar_baixa_titulo"));
    RegistrarFormulario<Tfrmmov_contas_pagar_alteracao>(QStringLiteral("Tfrmmov_contas_pagar_alteracao"));
    RegistrarFormulario<Tfrmcons_contas_pagar>(QStringLiteral("Tfrmcons_contas_pagar"));
    AbrirConsultaTitulosPagarCheque = ConsultarTitulosPagarCheque;
    RegistrarFormulario<Tfrmcons_adiantamento_pagamento>(QStringLiteral("Tfrmcons_adiantamento_pagamento"));
    RegistrarFormulario<Tfrmmov_adiantamento_pagamento>(QStringLiteral("Tfrmmov_adiantamento_pagamento"));
    RegistrarFormulario<Tfrmmov_despesa>(QStringLiteral("Tfrmmov_despesa"));
    RegistrarFormulario<Tfrmcons_despesa>(QStringLiteral("Tfrmcons_despesa"));
    RegistrarFormulario<Tfrmmov_contas_pagar_confirmacao_recebimento_fatura>(
        QStringLiteral("Tfrmmov_contas_pagar_confirmacao_recebimento_fatura"));
    RegistrarFormulario<Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro>(
        QStringLiteral("Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro"));
    RegistrarFormulario<Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido>(
        QStringLiteral("Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido"));
    RegistrarFormulario<Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido>(
        QStringLiteral("Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido"));
    RegistrarFormulario<Tfrmmov_contas_pagar_filtro>(QStringLiteral("Tfrmmov_contas_pagar_filtro"));
    RegistrarFormulario<Tfrmmov_programacao_pagamento_contas_pagar>(
        QStringLiteral("Tfrmmov_programacao_pagamento_contas_pagar"));
    RegistrarFormulario<Tfrmcons_contas_pagar_programacao_pagamento>(
        QStringLiteral("Tfrmcons_contas_pagar_programacao_pagamento"));
    RegistrarFormulario<Tfrmmov_programacao_pagamento_contas_pagar_baixa>(
        QStringLiteral("Tfrmmov_programacao_pagamento_contas_pagar_baixa"));
    RegistrarFormulario<Tfrmcons_historico_contas_pagar>(QStringLiteral("Tfrmcons_historico_contas_pagar"));
    RegistrarFormulario<Tfrmcons_historico_fornecedor>(QStringLiteral("Tfrmcons_historico_fornecedor"));
    RegistrarFormulario<Tfrmcons_historico_fornecedor_contas_pagar>(
        QStringLiteral("Tfrmcons_historico_fornecedor_contas_pagar"));
    RegistrarFormulario<Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete>(
        QStringLiteral("Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete"));
    RegistrarFormulario<Tfrmmov_emissao_ordem_pagamento>(QStringLiteral("Tfrmmov_emissao_ordem_pagamento"));
    RegistrarImpressaoOrdemPagamento();
}
