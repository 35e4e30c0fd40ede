#include "sales/umov_pedido_venda_instrucao_montagem.h"

#include "parties/campos_parte.h"
#include "services/mensagem_programas.h"

namespace {

DeclaracaoTextoRegistro declaracaoInstrucaoMontagem()
{
    DeclaracaoTextoRegistro d;
    d.nomeFormulario = QStringLiteral("frmmov_pedido_venda_instrucao_montagem");
    d.titulo = QStringLiteral("Instrução da Montagem...");
    d.tabela = QStringLiteral("PEDIDO_VENDA");
    d.colunaChave = QStringLiteral("NUMERO");
    d.colunaTexto = QStringLiteral("OBSERVACAO_PRODUCAO");
    d.tituloGrupo = QStringLiteral(" Instrução de Montagem ");
    d.nomeCampoTexto = QStringLiteral("meinstrucao_montagem");
    // The order is saved by its screen before the dialog opens; without it
    // there is no row to keep the text in, and the dialog just closes.
    d.tamanho = QSize(640, 380);
    return d;
}

} // namespace

Tfrmmov_pedido_venda_instrucao_montagem::Tfrmmov_pedido_venda_instrucao_montagem(QWidget* parent)
    : DialogoTextoRegistro(declaracaoInstrucaoMontagem(), [] { return NumeroDocumento; }, parent)
{
    meinstrucao_montagem = memo;
    TeclasAjudaHistoricoCliente(*this);
}
