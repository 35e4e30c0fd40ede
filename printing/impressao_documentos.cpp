/*
 * Routes a named print action to the matching button handler of the customer printing form and
 * passes the handler's result back.
 */
#include "printing/impressao_documentos.h"

#include "printing/uimprimir_dos_cliente.h"
#include "services/mensagens.h"

namespace {

class ImpressaoDocumentosHub : public ImpressaoDocumentos {
public:
    bool Imprimir(const QString& acao) override
    {
        // A new form for each call, so nothing held in the form object carries over to the next
        // action.
        Tfrmimprimir_dos_cliente hub;
        if (acao == QLatin1String("Nota Fiscal"))
            return hub.btnnotaClick();
        if (acao == QLatin1String("Duplicata"))
            return hub.btnduplicataClick();
        if (acao == QLatin1String("Boleto"))
            return hub.btnboletoClick();
        MensagemAtencao(QStringLiteral("Impressão de documentos não disponível."));
        return false;
    }
};

} // namespace

std::unique_ptr<ImpressaoDocumentos> CriarImpressaoDocumentos()
{
    // Looked up at each call, so a factory set later serves the next object created.
    if (FabricaImpressaoDocumentos)
        return FabricaImpressaoDocumentos();
    return std::make_unique<ImpressaoDocumentosHub>();
}
