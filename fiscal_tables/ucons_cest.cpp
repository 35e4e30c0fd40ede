#include "fiscal_tables/ucons_cest.h"

#include "frames/cadastros.h"
#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_cest::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoDescricaoLonga(
        QStringLiteral("Consulta do Código Especificador da Substituição Tributária ( CEST )"), QStringLiteral("CEST"),
        QStringLiteral("CEST"), QStringLiteral("Descrição do Código Especificador da Substituição Tributária"), 100);
    d.modoCodigo = QStringLiteral("n");
    // The caller's NCM, as a CEST typed in the item's field is held to it.
    d.condicoes = [] { return CondicoesFiltroCadastro(cadastros::cest(), FiltroPesquisa); };
    return d;
}

Tfrmcons_cest::Tfrmcons_cest(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_cest"), declaracao(), sempre(0), parent)
{
}
