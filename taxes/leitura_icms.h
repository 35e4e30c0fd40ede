#pragma once
// The ICMS rules over the database: the nature, customer, product and state
// rows of the current company (EmpresaAtual), read on the general
// transaction, then the pure rules of taxes/icms.h. Rates and percentages are
// plain numbers: 12 means 12 %.
#include "taxes/icms.h"

namespace icms {

Empresa empresaAtual();
std::optional<Cliente> lerCliente(int cliente);
std::optional<Natureza> lerNatureza(const QString& codigoNatureza);
std::optional<AliquotaEstado> lerAliquotaEstado(const QString& estado);
// The product's ALIQUOTA_REDUZIDA_DIFAL; 0 when the product or the rate is missing.
double lerAliquotaReduzidaDifalProduto(int produto);

} // namespace icms

// ICMS rate of an item sold to that customer. Flags are "2" for yes. A
// customer that does not exist is reported to the user and the action ends
// (silent abort): no rate is invented for it.
double BuscarAliquotaIcms(int cliente, const QString& consumidorFinal, const QString& natureza,
                          const QString& usaAliquotaDiferenciada, int tipoTratamentoEspecifico);

bool VerificarOrigemImportada(const QString& cst);

// aliquotaIcms and consumidorFinal are not read; kept so every screen calls
// the helpers with the same arguments.
double BuscarAliquotaInterestadualConsumidorFinal(const QString& cst, const QString& estadoOrigem,
                                                  const QString& estadoDestino, double aliquotaIcms,
                                                  const QString& natureza, const QString& consumidorFinal,
                                                  const QString& convenio5291);

double BuscarAliquotaFcp(const QString& cst, const QString& estadoOrigem, const QString& estadoDestino,
                         double aliquotaIcms, const QString& natureza, const QString& consumidorFinal,
                         const QString& tipoIe);

// Interstate rate of the item (0, 4, 7 or 12); aliquotaIcms and
// consumidorFinal are not read.
double CalcularPartilhaIcms(const QString& cst, const QString& estadoOrigem, const QString& estadoDestino,
                            double aliquotaIcms, const QString& natureza, const QString& consumidorFinal,
                            const QString& importadoSemSimilarNacional);

// Destination share percentage in that year (0 or less: the current year).
double CalcularPartilhaIcmsAno(const QString& cst, const QString& estadoOrigem, const QString& estadoDestino,
                               double aliquotaIcms, const QString& natureza, const QString& consumidorFinal,
                               const QString& tipoIe, int ano);

// Destination share percentage of the current year, for transport documents.
double CalcularPercentualPartilhaDestino(const QString& estadoOrigem, const QString& estadoDestino,
                                         const QString& tipoIe, const QString& natureza);

double CalcularBaseReduzidaDifal(int produto, const QString& cst, double baseIcms, double valorBruto,
                                 double aliquotaDestino);

// The current company's regime: Simples Nacional (REGIME_TRIBUTARIO 1) or not.
bool VerificarSimplesNacional();
bool VerificarRegimeNormal();
