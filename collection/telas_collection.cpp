#include "collection/telas_collection.h"

#include "collection/umov_boleto_gerar_lote.h"
#include "collection/umov_boleto_retorno.h"
#include "collection/umov_emissao_boleto.h"
#include "frames/formularios.h"
#include "platform/ui/dialogs.h"
#include "printing/documentos_financeiros.h"

void RegistrarTelasCollection()
{
    RegistrarFormulario<Tfrmmov_boleto_gerar_lote>(QStringLiteral("Tfrmmov_boleto_gerar_lote"));
    RegistrarFormulario<Tfrmmov_boleto_retorno>(QStringLiteral("Tfrmmov_boleto_retorno"));
    AbrirEmissaoBoleto = [](QWidget* sobre) {
        Tfrmmov_emissao_boleto tela(sobre);
        ui::dialogService().execDialog(tela);
    };
}
