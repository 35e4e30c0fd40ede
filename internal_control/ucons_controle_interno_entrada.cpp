#include "internal_control/ucons_controle_interno_entrada.h"

SentencaJanela SentencaConsultaControleEntrada(const PedidoJanela& pedido)
{
    return SentencaConsultaEntradas(pedido, QStringLiteral("CONTROLE_INTERNO_ENTRADA"));
}

DeclaracaoConsulta Tfrmcons_controle_interno_entrada::declaracao()
{
    DeclaracaoConsulta d = Tfrmcons_nota_fiscal_compra::declaracao();
    d.titulo = QStringLiteral("Consulta dos Controles Internos de Entrada");
    d.tabela = QStringLiteral("CONTROLE_INTERNO_ENTRADA");
    d.ordens[ordem_consulta_compra::Nota].caixa = QStringLiteral("Consultar pelo Número do Controle Interno ( F4 )");
    d.ordens[ordem_consulta_compra::Total].caixa = QStringLiteral("Consultar pelo Total do Controle Interno ( F7 )");
    d.sentenca = SentencaConsultaControleEntrada;
    return d;
}

Tfrmcons_controle_interno_entrada::Tfrmcons_controle_interno_entrada(QWidget* parent)
    : Tfrmcons_nota_fiscal_compra(QStringLiteral("frmcons_controle_interno_entrada"), declaracao(), parent)
{
}
