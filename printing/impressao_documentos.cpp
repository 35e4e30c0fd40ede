#include "printing/impressao_documentos.h"

#include "printing/uimprimir_dos_cliente.h"
#include "services/mensagens.h"

namespace {

class ImpressaoDocumentosHub : public ImpressaoDocumentos {
public:
    bool Imprimir(const QString& acao) override
    {
        if (acao == QLatin1String("Duplicata") || acao == QLatin1String("Boleto")) {
            Tfrmimprimir_dos_cliente hub;
            if (acao == QLatin1String("Duplicata"))
                hub.btnduplicataClick();
            else
                hub.btnboletoClick();
            return true;
        }
        MensagemAtencao(QStringLiteral("Impressão de documentos não disponível."));
        return false;
    }
};

} // namespace

std::unique_ptr<ImpressaoDocumentos> CriarImpressaoDocumentos()
{
    if (FabricaImpressaoDocumentos)
        return FabricaImpressaoDocumentos();
    return std::make_unique<ImpressaoDocumentosHub>();
}
