// The order screen's buttons that act on the stored order as a whole:
// cancel, release, reversal and printing, each through the order actions.
#include "sales/umov_pedido_venda_madereira.h"
#include "sales/tela_pedido_venda_comum.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "platform/db/query.h"
#include "printing/uimprimir_dos_cliente.h"
#include "sales/acoes_pedido_venda.h"
#include "sales/dialogos_pedido_venda.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QPushButton>
#include "services/mensagem_programas.h"

DialogosAcaoPedido Tfrmmov_pedido_venda_madereira::dialogosAcao()
{
    DialogosAcaoPedido d;
    d.confirmar = [](const QString& pergunta) { return Confirmar(pergunta); };
    d.senhaSupervisor = [] { return SolicitarSenhaPrevencao(); };
    d.motivoCancelamento = [this]() -> std::optional<QString> {
        const std::optional<QString> motivo = MotivoCancelamentoPedidoVenda();
        TituloTelaAtiva = windowTitle();
        return motivo;
    };
    return d;
}

int Tfrmmov_pedido_venda_madereira::numeroMostrado() const
{
    return query1->state() == db::DatasetState::Insert ? 0 : query1->field(QStringLiteral("NUMERO")).asInt();
}

void Tfrmmov_pedido_venda_madereira::descartarEdicaoCabecalho()
{
    ui::LoadingGuard guarda(*dsquery);
    if (query1->isEditing())
        query1->cancel();
}

void Tfrmmov_pedido_venda_madereira::concluirAcaoPedido(const ResultadoAcaoPedido& r, int numero)
{
    // A cancelled, released or reversed order is a changed order: its copy
    // in company 2 follows it as it follows every save.
    if (r.alterado)
        copiarPedidoEmpresa2(numero);
    if (!r.mensagem.isEmpty())
        MensagemAtencao(r.mensagem);
    if (r.limparTela)
        limpar();
}

LogAcaoPedido Tfrmmov_pedido_venda_madereira::logAcao() const
{
    return {UsuarioAtual, CodigoTelaSistema(pedidovenda::telaPedido)};
}

void Tfrmmov_pedido_venda_madereira::btnCancelarClick()
{
    const int numero = numeroMostrado();
    descartarEdicaoCabecalho();
    if (!relerPedido(numero))
        return;
    concluirAcaoPedido(CancelarPedidoVenda(dm->Interbase, EmpresaAtual, numero, dialogosAcao(), logAcao()), numero);
}

void Tfrmmov_pedido_venda_madereira::btnliberarClick(bool pelobotao)
{
    const bool somenteAdministrador = ParsisEmpresaAtual().ativo(QStringLiteral("SOMENTE_ADM_LIBERA_PV"));
    if (!SenhaLiberacaoPedidoVenda())
        return;
    // A release after a refused save would release what the user did not
    // see stored. The save may leave the screen on a new order: the number
    // is the one stored.
    int numero = numeroMostrado();
    if (pelobotao) {
        const auto conexao = connect(this, &TfrmCadastroBase::registroGravado, this,
                                     [&numero](const QVariant& codigo) { numero = codigo.toInt(); });
        const bool gravou = gravarPedido(OrigemGravacaoPedido::Botao);
        disconnect(conexao);
        if (!gravou)
            return;
    }
    DialogosAcaoPedido d = dialogosAcao();
    d.senhaSupervisor = [] { return true; }; // asked above, before the save
    concluirAcaoPedido(LiberarPedidoVenda(dm->Interbase, EmpresaAtual, numero, somenteAdministrador, d, logAcao()), numero);
}

void Tfrmmov_pedido_venda_madereira::btnestornoClick()
{
    const int numero = numeroMostrado();
    descartarEdicaoCabecalho();
    const ResultadoAcaoPedido r = EstornarPedidoVenda(dm->Interbase, EmpresaAtual, numero, dialogosAcao(), logAcao());
    concluirAcaoPedido(r, numero);
    // A number that is no longer stored: the focus goes to it.
    if (numero > 0 && !r.alterado && r.mensagem.startsWith(QLatin1String("Registro a ser estornado")))
        edtnumero->setFocus();
}

void Tfrmmov_pedido_venda_madereira::imprimirPedido(int numero)
{
    Tfrmimprimir_dos_cliente hub(this);
    DialogosImpressaoPedido d;
    d.confirmar = [](const QString& pergunta) { return Confirmar(pergunta); };
    d.destino = [this] { return PerguntarDestinoRelatorio(false, true, this) != 0; };
    d.imprimir = [this, &hub](DocumentoPedido documento, int numeroDocumento) {
        NumeroDocumento = numeroDocumento;
        switch (documento) {
        case DocumentoPedido::PedidoVenda:
            hub.btnpedido_vendaClick();
            break;
        case DocumentoPedido::OrdemMontagem:
            hub.btnordem_montagemClick();
            break;
        case DocumentoPedido::Producao:
            hub.btnordem_producaoClick();
            break;
        case DocumentoPedido::ChecklistEngenharia:
            hub.btnchecklist_engenhariaClick();
            break;
        case DocumentoPedido::CotacaoTransporte:
            hub.btncotacao_transporteClick();
            break;
        }
        TituloTelaAtiva = windowTitle();
    };
    concluirAcaoPedido(ImprimirPedidoVenda(dm->Interbase, EmpresaAtual, numero, ParametrosImpressaoPedidoAtual(), d), numero);
    NumeroDocumento = numero;
}
