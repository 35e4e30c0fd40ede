#include "stock/ucons_controle_operacao_mercadoria_nota_fiscal_saida.h"

#include "platform/db/query.h"
#include "services/mensagem_programas.h"

Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida::Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida(
    QWidget* parent)
    : TfrmVisaoNotaOperacao(
          {QStringLiteral("frmcons_controle_operacao_mercadoria_nota_fiscal_saida"),
           QStringLiteral("Consulta das Notas Fiscais de Saida..."),
           SqlNotaVendaOperacao(),
           SqlItensNotaVendaOperacao(),
           DeclaracaoVisaoNotaVenda(true),
           [](db::Query& nota) {
               nota.setInt("SERIE", (QStringLiteral("0") + SerieDocumento.trimmed()).toInt());
               nota.setInt("NUMERO", NumeroDocumento);
           },
           [](db::Query& itens, const db::Query& nota) {
               itens.setInt("SERIE", nota.field(QStringLiteral("SERIE")).asInt());
               itens.setInt("NUMERO", nota.field(QStringLiteral("NUMERO")).asInt());
           }},
          parent)
{
}
