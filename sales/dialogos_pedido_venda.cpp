#include "sales/dialogos_pedido_venda.h"

#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "services/parsis.h"

bool SenhaLiberacaoPedidoVenda()
{
    return !ParsisEmpresaAtual().ativo(QStringLiteral("SOMENTE_ADM_LIBERA_PV")) || SolicitarSenhaPrevencao();
}

std::optional<QString> MotivoCancelamentoPedidoVenda()
{
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    RotuloPesquisa = QStringLiteral("Digite o Motivo do Cancelamento do Pedido de Venda");
    if (!MostrarConsulta())
        return std::nullopt;
    return TextoPesquisa.toUpper();
}
