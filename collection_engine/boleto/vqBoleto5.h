#pragma once

// The printed boleto: one A4 page on the report engine with the company's
// control copy, the payer's receipt and the compensation form, each under
// the bank's name and code, the digitable line and the Interleaved 2 of 5
// bars at the bottom. Preview, printing and PDF are the engine's.

#include "collection_engine/boleto/preparar_boleto.h"

#include "platform/report/report.h"

#include <QImage>

#include <vector>

class QWidget;

// One bar of an Interleaved 2 of 5 pattern, in modules from the left edge.
struct BarraCodigo {
    int x;
    int largura; // 1 narrow, 3 wide
};
// The bars (the pattern's even elements) in drawing order; the spaces are
// what lies between them. Nothing for the pattern "Erro".
std::vector<BarraCodigo> BarrasCodigo(const QString& padraoI25);
// Width of the whole pattern in modules: 405 for a 44-digit barcode.
int LarguraCodigo(const QString& padraoI25);

// The bars as a picture, one pixel per module and 50 high; a barcode with a
// non-digit gives a picture showing "Erro".
QImage ImagemCodigoBarras(const TvqCobCodBar& codigo);

// The page of one boleto, laid out from its prepared data.
class TBoleto {
public:
    explicit TBoleto(const DadosBoleto& dados);

    report::Report Impressao;
};

// Each prepares the title's page (a refusal raises before anything shows),
// then previews it modally, prints it or saves it. Printing with the dialog
// returns false when the user cancels it. Only PDF is saved: another
// extension is refused with a message naming it.
void VisualizarBoleto(const TvqTitulo& titulo, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento,
                      QWidget* pai = nullptr);
bool ImprimirBoleto(const TvqTitulo& titulo, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento,
                    bool comDialogo, QWidget* pai = nullptr);
void SalvarBoleto(const TvqTitulo& titulo, const ConfiguracaoBoleto& configuracao, const QDate& dataProcessamento,
                  const QString& pasta, const QString& arquivo);
