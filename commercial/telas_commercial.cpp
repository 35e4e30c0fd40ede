/*
 * Ties the form classes of this area to text keys in the form opener, one registration for each
 * class, so that a form can be looked up by name instead of by type.
 */
#include "commercial/telas_commercial.h"

#include "commercial/ucad_representante_venda.h"
#include "commercial/ucons_lista_tabela_preco.h"
#include "commercial/ucons_representante_venda.h"
#include "commercial/ucons_venda_demonstrativo_fisico.h"
#include "commercial/ucons_venda_posicao_global.h"
#include "commercial/umov_alteracao_preco_venda_produto.h"
#include "commercial/umov_lista_tabela_preco.h"
#include "frames/formularios.h"

void RegistrarTelasCommercial()
{
    RegistrarFormulario<Tfrmcons_representante_venda>(QStringLiteral("Tfrmcons_representante_venda"));
    RegistrarFormulario<Tfrmcons_lista_tabela_preco>(QStringLiteral("Tfrmcons_lista_tabela_preco"));
    RegistrarFormulario<Tfrmcad_representante_venda>(QStringLiteral("Tfrmcad_representante_venda"));
    RegistrarFormulario<Tfrmmov_lista_tabela_preco>(QStringLiteral("Tfrmmov_lista_tabela_preco"));
    RegistrarFormulario<Tfrmmov_alteracao_preco_venda_produto>(QStringLiteral("Tfrmmov_alteracao_preco_venda_produto"));
    RegistrarFormulario<Tfrmcons_venda_posicao_global>(QStringLiteral("Tfrmcons_venda_posicao_global"));
    // The detailed form has no include named after it; its class arrives through one of the
    // headers above.
    RegistrarFormulario<Tfrmcons_venda_posicao_global_detalhado>(
        QStringLiteral("Tfrmcons_venda_posicao_global_detalhado"));
    // Each key is plain text that the compiler does not check against the template argument, so
    // renaming a class means changing both.
    RegistrarFormulario<Tfrmcons_venda_demonstrativo_fisico>(QStringLiteral("Tfrmcons_venda_demonstrativo_fisico"));
}
