#include "stock/ucons_controle_operacao_mercadoria_nota_fiscal_entrada.h"

#include "platform/db/query.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"

Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada::Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada(
    QWidget* parent)
    : TfrmVisaoNotaOperacao(
          {QStringLiteral("frmcons_controle_operacao_mercadoria_nota_fiscal_entrada"),
           QStringLiteral("Consulta das Notas Fiscais de Entrada..."),
           SqlNotaCompraOperacao(QStringLiteral(
               "AND E.NOTA = :NOTA AND E.SERIE = :SERIE AND F.CNPJ_CPF = :CNPJ_CPF AND "
               "N.TIPO_OPERACAO_MERCADORIA IN ('2', '3') ORDER BY E.NUMERO")),
           SqlItensNotaCompraOperacao(),
           [] {
               DeclaracaoVisaoNota d = DeclaracaoVisaoNotaCompra();
               d.cabecalho[0].campos.prepend({QStringLiteral("NUMERO"), QStringLiteral("Número")});
               return d;
           }(),
           [](db::Query& nota) {
               nota.setInt("NOTA", NumeroDocumento);
               nota.setString("SERIE", SerieDocumento);
               nota.setString("CNPJ_CPF", CnpjCpfDocumento);
           },
           [](db::Query& itens, const db::Query& nota) {
               itens.setInt("NUMERO", nota.field(QStringLiteral("NUMERO")).asInt());
           }},
          parent)
{
}
