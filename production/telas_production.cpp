/*
 * Connects the production screens to the rest of the program at start-up. RegistrarTelasProduction
 * registers each form class under a text name and fills global hooks through which other code
 * reaches production: one for cancelling a sales order and three for the service orders' size
 * dialogs. The functions in the unnamed namespace adapt those dialogs, turning the service order's
 * request into the dialog's own and its answer back again. Nothing is opened here; the hooks run
 * later, when a screen or a cancellation calls them, so registration has to come first.
 */
#include "production/telas_production.h"

#include "frames/formularios.h"
#include "production/atualizacao_producao.h"
#include "production/producao_madereira.h"
#include "production/ucad_desenho_producao.h"
#include "production/ucad_maquina.h"
#include "production/ucad_processo_producao.h"
#include "production/ucad_setor_producao.h"
#include "production/ucons_desenho_producao.h"
#include "production/ucons_lote_producao.h"
#include "production/ucons_maquina.h"
#include "production/ucons_ordem_producao.h"
#include "production/ucons_processo_producao.h"
#include "production/ucons_produto_programacao_lote.h"
#include "production/ucons_setor_producao.h"
#include "production/umov_ordem_producao_madereira.h"
#include "production/umov_ordem_producao_madereira_baixa.h"
#include "production/umov_ordem_producao_madereira_geracao.h"
#include "production/umov_programacao_lote.h"
// Service orders.
#include "production/umov_ordem_servico.h"
#include "production/umov_ordem_servico_baixa_por_fornecedor.h"
// Garment line.
#include "production/umov_abertura_ordem_producao_por_lote_fabricacao.h"
#include "production/umov_ordem_producao_faccao.h"
#include "production/umov_ordem_producao_faccao_baixa.h"
// Timber line and daily control.
#include "production/umov_controle_producao_diaria.h"
#include "production/umov_pedido_venda_baixa_producao.h"
#include "production/urel_mapa_producao.h"
// Service orders' size dialogs.
#include "production/ordem_servico.h"
#include "production/umov_ordem_producao_faccao_baixa_grade_produto.h"
#include "production/umov_ordem_producao_faccao_grade_produto.h"
#include "sales/acoes_pedido_venda.h"
#include "services/relogio.h"

namespace {

// The service-order screens open the garment line's size dialogs over their
// item: the item goes in as the dialog asks for it, its answer comes back
// as the screens take it. The settlement and its reversal: two members of
// one dialog.
DialogoGradeOrdemServico DialogoBaixaServico(MembroBaixaGrade membro)
{
    // The returned function is kept in a global hook long after this call ends, so membro is
    // captured by value. The parent widget and the request arrive with each call.
    return [membro](QWidget* pai, const PedidoGradeOrdemServico& p) -> std::optional<RespostaGradeOrdemServico> {
        // The request is filled by position, so its fields must stay in the order PedidoBaixaGrade
        // declares them. Several neighbours are numbers or texts of the same kind, and a swap
        // could compile unnoticed.
        const std::optional<RespostaBaixaGrade> r = InformarBaixaGrade(
            membro, PedidoBaixaGrade{p.numero, p.seq, p.gradeProduto, p.referencia, p.descricaoProduto, p.descricaoCor},
            pai);
        // No answer from the dialog is passed on as no answer, which keeps it distinct from a
        // confirmed answer whose quantities are all zero.
        if (!r)
            return std::nullopt;
        return RespostaGradeOrdemServico{r->quantidades, r->segunda, r->total};
    };
}

void RegistrarDialogosGradeOrdemServico()
{
    AbrirGradeOrdemServico = [](QWidget* pai,
                                const PedidoGradeOrdemServico& p) -> std::optional<RespostaGradeOrdemServico> {
        // This dialog is shared with other kinds of item, so the request starts by saying that the
        // item belongs to a service order. Unlike the settlement request, it also carries the
        // product.
        const std::optional<GradeConfirmada> r = InformarGradeItem(
            PedidoGradeItem{TabelaItemGrade::OrdemServico, p.numero, p.seq, p.produto, p.gradeProduto, p.referencia,
                            p.descricaoProduto, p.descricaoCor},
            pai);
        if (!r)
            return std::nullopt;
        // GradeConfirmada supplies only the quantities and the total here, so the middle field,
        // segunda, goes back empty. Only the settlement and reversal dialogs fill it.
        return RespostaGradeOrdemServico{r->quantidades, {}, r->total};
    };
    // Both hooks come from the same adapter and differ only in the member passed to it, so a
    // change to the conversion reaches settlement and reversal together.
    AbrirBaixaGradeOrdemServico = DialogoBaixaServico(MembroBaixaGrade::BaixaServico);
    AbrirEstornoGradeOrdemServico = DialogoBaixaServico(MembroBaixaGrade::EstornoServico);
}

} // namespace

void RegistrarTelasProduction()
{
    RegistrarAtualizacaoProduction();
    // The reversal runs in the transaction handed to the hook, so it is undone with it if the
    // cancellation fails. AgoraEstacao is called inside the lambda, which gives each cancellation
    // its own time and not the moment of registration.
    AntesCancelarPedidoVendaProducao = [](db::Transaction& tr, int empresa, int numero) {
        EstornarSaidasPedidoCancelado(tr, empresa, numero, AgoraEstacao());
    };
    // The name is typed out separately from the class, and the compiler does not compare the two.
    // Renaming a form class therefore means changing its text as well, together with whatever
    // opens the form by that name.
    RegistrarFormulario<Tfrmcons_desenho_producao>(QStringLiteral("Tfrmcons_desenho_producao"));
    RegistrarFormulario<Tfrmcons_setor_producao>(QStringLiteral("Tfrmcons_setor_producao"));
    RegistrarFormulario<Tfrmcad_setor_producao>(QStringLiteral("Tfrmcad_setor_producao"));
    RegistrarFormulario<Tfrmcons_processo_producao>(QStringLiteral("Tfrmcons_processo_producao"));
    RegistrarFormulario<Tfrmcad_processo_producao>(QStringLiteral("Tfrmcad_processo_producao"));
    RegistrarFormulario<Tfrmcons_lote_producao>(QStringLiteral("Tfrmcons_lote_producao"));
    RegistrarFormulario<Tfrmcons_ordem_producao>(QStringLiteral("Tfrmcons_ordem_producao"));
    RegistrarFormulario<Tfrmmov_programacao_lote>(QStringLiteral("Tfrmmov_programacao_lote"));
    RegistrarFormulario<Tfrmcad_desenho_producao>(QStringLiteral("Tfrmcad_desenho_producao"));
    RegistrarFormulario<Tfrmcad_maquina>(QStringLiteral("Tfrmcad_maquina"));
    RegistrarFormulario<Tfrmcons_maquina>(QStringLiteral("Tfrmcons_maquina"));
    RegistrarFormulario<Tfrmcons_produto_programacao_lote>(QStringLiteral("Tfrmcons_produto_programacao_lote"));
    RegistrarFormulario<Tfrmmov_ordem_producao_madereira>(QStringLiteral("Tfrmmov_ordem_producao_madereira"));
    RegistrarFormulario<Tfrmmov_ordem_producao_madereira_baixa>(
        QStringLiteral("Tfrmmov_ordem_producao_madereira_baixa"));
    RegistrarFormulario<Tfrmmov_ordem_producao_madereira_geracao>(
        QStringLiteral("Tfrmmov_ordem_producao_madereira_geracao"));
    // Service orders and their settlement by supplier.
    RegistrarFormulario<Tfrmmov_ordem_servico>(QStringLiteral("Tfrmmov_ordem_servico"));
    RegistrarFormulario<Tfrmmov_ordem_servico_baixa_por_fornecedor>(
        QStringLiteral("Tfrmmov_ordem_servico_baixa_por_fornecedor"));
    // Assigning the hooks opens no dialog, so its place among the registrations does not matter as
    // long as it runs before a service order asks for sizes.
    RegistrarDialogosGradeOrdemServico();
    // Garment line.
    RegistrarFormulario<Tfrmmov_ordem_producao_faccao>(QStringLiteral("Tfrmmov_ordem_producao_faccao"));
    RegistrarFormulario<Tfrmmov_ordem_producao_faccao_baixa>(QStringLiteral("Tfrmmov_ordem_producao_faccao_baixa"));
    RegistrarFormulario<Tfrmmov_abertura_ordem_producao_por_lote_fabricacao>(
        QStringLiteral("Tfrmmov_abertura_ordem_producao_por_lote_fabricacao"));
    // Timber line and daily control.
    RegistrarFormulario<Tfrmmov_controle_producao_diaria>(QStringLiteral("Tfrmmov_controle_producao_diaria"));
    RegistrarFormulario<Tfrmmov_pedido_venda_baixa_producao>(QStringLiteral("Tfrmmov_pedido_venda_baixa_producao"));
    RegistrarFormulario<Tfrmrel_mapa_producao>(QStringLiteral("Tfrmrel_mapa_producao"));
}
