#include "commercial/telas_commercial.h"

#include "commercial/ucons_lista_tabela_preco.h"
#include "commercial/ucons_representante_venda.h"
#include "frames/formularios.h"

void RegistrarTelasCommercial()
{
    RegistrarFormulario<Tfrmcons_representante_venda>(QStringLiteral("Tfrmcons_representante_venda"));
    RegistrarFormulario<Tfrmcons_lista_tabela_preco>(QStringLiteral("Tfrmcons_lista_tabela_preco"));
}
