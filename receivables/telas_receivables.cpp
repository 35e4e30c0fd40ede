/*
 * Ties the form classes of the receivables to the names under which the form opener knows them,
 * with one function for each group of screens. Most calls pair a class with a string spelling the
 * same name; the shipping screen is the exception, one class registered under two names through a
 * factory. The first function also fills a hook for the treasury, so that undoing a cheque's
 * settlement can delete the customer advance made of its excess. The functions keep no state of
 * their own: what they write is the form registry and that hook, so they have to run before a form
 * is opened by name or such a cheque is undone.
 */
#include "receivables/telas_receivables.h"

#include "frames/formularios.h"
#include "receivables/adiantamento_recebimento.h"
#include "receivables/baixa_receber.h"
#include "treasury/cheques_recebidos.h"
#include "platform/db/transaction.h"
#include "receivables/ucad_ocorrencia_titulo.h"
#include "receivables/ucons_ocorrencia_titulo.h"
#include "receivables/umov_contas_receber.h"
#include "receivables/umov_contas_receber_alteracao.h"
#include "receivables/umov_contas_receber_baixa_titulo.h"
#include "receivables/umov_contas_receber_baixa_titulo_com_dinheiro.h"
#include "receivables/umov_contas_receber_filtro.h"
#include "receivables/umov_contas_receber_ocorrencia_titulo.h"
#include "receivables/ucons_adiantamento_recebimento.h"
#include "receivables/umov_adiantamento_recebimento.h"
#include "receivables/umov_cheque_recebido_contas_receber.h"
#include "receivables/umov_contas_receber_baixa_titulo_com_cheque_recebido.h"

// Needed even where no screen is opened: the cheque tests call it before they undo a settlement
// whose excess became an advance, because the hook is set here.
void RegistrarTelasReceivables()
{
    // A customer advance made of a cheque's excess goes when the cheque's
    // settlement is undone in the treasury.
    ExcluirAdiantamentoClienteExcedente = [](db::Transaction& tr, int numero) {
        // An advance that is already gone is not an error: the hook returns and the caller goes on
        // undoing the cheque.
        if (!LerAdiantamentoRecebimento(tr, numero))
            return;
        // The deletion runs in the transaction handed in and nothing is committed here, so the
        // advance and the cheque's own reversal are kept or dropped together.
        try {
            ExcluirAdiantamentoRecebimento(tr, numero);
        } catch (const ErroReceber& e) {
            // An ErroReceber leaves the hook as an ErroMovimentoConta with its text kept behind a
            // prefix: for advance 12 the message begins "Adiantamento do Cliente Nº 12: ". Other
            // exceptions pass through unchanged.
            throw ErroMovimentoConta(QStringLiteral("Adiantamento do Cliente Nº %1: ").arg(numero) + e.mensagem());
        }
    };
    // The compiler does not compare the class with the text beside it, so a misspelt name shows up
    // only when somebody opens the form. Rename both together.
    RegistrarFormulario<Tfrmmov_contas_receber>(QStringLiteral("Tfrmmov_contas_receber"));
    RegistrarFormulario<Tfrmmov_contas_receber_filtro>(QStringLiteral("Tfrmmov_contas_receber_filtro"));
    RegistrarFormulario<Tfrmmov_contas_receber_baixa_titulo>(QStringLiteral("Tfrmmov_contas_receber_baixa_titulo"));
    RegistrarFormulario<Tfrmmov_contas_receber_baixa_titulo_com_dinheiro>(
        QStringLiteral("Tfrmmov_contas_receber_baixa_titulo_com_dinheiro"));
    RegistrarFormulario<Tfrmmov_contas_receber_ocorrencia_titulo>(
        QStringLiteral("Tfrmmov_contas_receber_ocorrencia_titulo"));
    RegistrarFormulario<Tfrmmov_contas_receber_alteracao>(QStringLiteral("Tfrmmov_contas_receber_alteracao"));
    RegistrarFormulario<Tfrmcad_ocorrencia_titulo>(QStringLiteral("Tfrmcad_ocorrencia_titulo"));
    RegistrarFormulario<Tfrmcons_ocorrencia_titulo>(QStringLiteral("Tfrmcons_ocorrencia_titulo"));
    RegistrarFormulario<Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido>(
        QStringLiteral("Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido"));
    RegistrarFormulario<Tfrmmov_cheque_recebido_contas_receber>(QStringLiteral("Tfrmmov_cheque_recebido_contas_receber"));
    RegistrarFormulario<Tfrmmov_adiantamento_recebimento>(QStringLiteral("Tfrmmov_adiantamento_recebimento"));
    RegistrarFormulario<Tfrmcons_adiantamento_recebimento>(QStringLiteral("Tfrmcons_adiantamento_recebimento"));
}

#include "receivables/umov_renegociacao_titulo_cliente.h"

void RegistrarTelasRenegociacaoReceivables()
{
    RegistrarFormulario<Tfrmmov_renegociacao_titulo_cliente>(QStringLiteral("Tfrmmov_renegociacao_titulo_cliente"));
}

#include "receivables/ucons_titulo_receber_desconto_duplicata.h"
#include "receivables/umov_contas_receber_emissao_bordero.h"

void RegistrarTelasBorderoReceivables()
{
    RegistrarFormulario<Tfrmmov_contas_receber_emissao_bordero>(
        QStringLiteral("Tfrmmov_contas_receber_emissao_bordero"));
    RegistrarFormulario<Tfrmcons_titulo_receber_desconto_duplicata>(
        QStringLiteral("Tfrmcons_titulo_receber_desconto_duplicata"));
}

#include "receivables/ucons_receita.h"
#include "receivables/umov_receita.h"

void RegistrarTelasReceitaReceivables()
{
    RegistrarFormulario<Tfrmmov_receita>(QStringLiteral("Tfrmmov_receita"));
    RegistrarFormulario<Tfrmcons_receita>(QStringLiteral("Tfrmcons_receita"));
}

#include "receivables/ucons_recibo.h"
#include "receivables/umov_recibo.h"

void RegistrarTelasReciboReceivables()
{
    RegistrarFormulario<Tfrmmov_recibo>(QStringLiteral("Tfrmmov_recibo"));
    RegistrarFormulario<Tfrmcons_recibo>(QStringLiteral("Tfrmcons_recibo"));
}

#include "receivables/ucons_historico_contas_receber.h"

void RegistrarTelasHistoricoReceivables()
{
    RegistrarFormulario<Tfrmcons_historico_contas_receber>(QStringLiteral("Tfrmcons_historico_contas_receber"));
    RegistrarFormulario<Tfrmcons_historico_cliente_contas_receber>(
        QStringLiteral("Tfrmcons_historico_cliente_contas_receber"));
}

#include "receivables/umov_emissao_duplicata.h"

void RegistrarTelasDuplicataReceivables()
{
    RegistrarFormulario<Tfrmmov_emissao_duplicata>(QStringLiteral("Tfrmmov_emissao_duplicata"));
}

#include "receivables/umov_expedicao_emissao_duplicata_boleto.h"

void RegistrarTelasExpedicaoReceivables()
{
    // Each variant brings the name to register in classe and is also handed to the form's
    // constructor. The lambda copies v because the loop variable refers into a temporary list that
    // is gone after the loop, while the factory may run much later.
    for (const VarianteExpedicao& v : {VarianteExpedicao::controleInterno(), VarianteExpedicao::notaFiscal()})
        RegistrarFormulario(v.classe, [v] { return new Tfrmmov_expedicao_emissao_duplicata_boleto(v); });
}

#include "receivables/umov_pedido_venda_duplicata_descontada.h"
#include "receivables/urel_mapa_duplicata_descontada_por_lote.h"

void RegistrarTelasDuplicataDescontadaReceivables()
{
    RegistrarFormulario<Tfrmmov_pedido_venda_duplicata_descontada>(
        QStringLiteral("Tfrmmov_pedido_venda_duplicata_descontada"));
    RegistrarFormulario<Tfrmrel_mapa_duplicata_descontada>(QStringLiteral("Tfrmrel_mapa_duplicata_descontada"));
    RegistrarFormulario<Tfrmrel_mapa_duplicata_descontada_por_lote>(
        QStringLiteral("Tfrmrel_mapa_duplicata_descontada_por_lote"));
}
