/*
 * Ties the label and bar-code screen classes to their names as text, so a screen can be opened by
 * name, and installs the label-model lookup.
 */
#include "printing/telas_etiquetas.h"

#include "frames/formularios.h"
#include "printing/ucad_modelo_etiqueta.h"
#include "printing/umov_emissao_etiqueta_envelope.h"
#include "printing/umov_emissao_etiqueta_produto.h"
#include "printing/urel_emissao_etiqueta_produto.h"
#include "printing/umov_gera_codigo_barra.h"
#include "printing/umov_gera_codigo_barra_por_produto.h"
#include "services/funcoes_negocio.h"

void RegistrarTelasEtiquetas()
{
    // The class and the text must be changed together: the compiler checks the class, but a
    // misspelt name compiles.
    RegistrarFormulario<Tfrmcad_modelo_etiqueta>(QStringLiteral("Tfrmcad_modelo_etiqueta"));
    RegistrarFormulario<Tfrmcons_modelo_etiqueta>(QStringLiteral("Tfrmcons_modelo_etiqueta"));
    RegistrarFormulario<Tfrmmov_gera_codigo_barra>(QStringLiteral("Tfrmmov_gera_codigo_barra"));
    RegistrarFormulario<Tfrmmov_gera_codigo_barra_por_produto>(QStringLiteral("Tfrmmov_gera_codigo_barra_por_produto"));
    RegistrarFormulario<Tfrmmov_emissao_etiqueta_produto>(QStringLiteral("Tfrmmov_emissao_etiqueta_produto"));
    RegistrarFormulario<Tfrmrel_emissao_etiqueta_produto>(QStringLiteral("Tfrmrel_emissao_etiqueta_produto"));
    RegistrarFormulario<Tfrmmov_emissao_etiqueta_envelope>(QStringLiteral("Tfrmmov_emissao_etiqueta_envelope"));
    // This stores the function and does not call it. Lookups made through ConsultarModeloEtiqueta
    // reach this screen once the line has run.
    ConsultarModeloEtiqueta = ConsultarModeloEtiquetaTela;
}
