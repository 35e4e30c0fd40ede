#pragma once
// Printing a customer's documents for a screen that bills them (the sales
// invoice): one action at a time, named as the printing screen's buttons,
// for the document in TipoDocumento, ClienteAtual, NumeroDocumento and
// SerieDocumento.
#include <QString>

#include <functional>
#include <memory>

class ImpressaoDocumentos {
public:
    virtual ~ImpressaoDocumentos() = default;
    // "Nota Fiscal", "Duplicata" or "Boleto". False when nothing was printed
    // (the reason has been told).
    virtual bool Imprimir(const QString& acao) = 0;
};

// The installation's document printing through the customer printing hub:
// the invoice on its pre-printed form, the trade bills and the boletos.
std::unique_ptr<ImpressaoDocumentos> CriarImpressaoDocumentos();

// Replaces the installation's printing (tests); unset: CriarImpressaoDocumentos.
inline std::function<std::unique_ptr<ImpressaoDocumentos>()> FabricaImpressaoDocumentos;
