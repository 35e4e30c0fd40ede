#pragma once
// ICMS questions every document item raises: the item's rate, the
// interstate rate, the FCP rate, the destination's share of the rate
// difference (DIFAL), the reduced DIFAL base and the split of the DIFAL value.
//
// The rules live in namespace icms as pure functions over small records; the
// functions with the system's names that read those records from the
// database first are in taxes/leitura_icms.h.
// Rates and percentages are plain numbers: 12 means 12 %.
#include <QString>

#include <optional>

namespace icms {

// The company's part in the rules (PARSIS).
struct Empresa {
    QString estado;                     // ESTADO
    bool simplesNacional = false;       // REGIME_TRIBUTARIO = 1
    double aliquotaReduzidaDifal = 0;   // ALIQUOTA_REDUZIDA_DIFAL
};

// CLIENTE.
struct Cliente {
    QString estado;
    QString enquadramentoTributario;
    QString tipoIe;
};

// The flags of NATUREZA_OPERACAO the rules read ("2" = true).
struct Natureza {
    QString cadastro;
    bool excecaoAliquota12Sc = false;
    bool geraPartilhaIcms = false;
    bool devolucao = false;
    bool incideIcms = false;
    bool incideSubstituicaoTributaria = false;
};

// One ALIQUOTA_ESTADO row (NULL rates read as 0).
struct AliquotaEstado {
    double icmsOrigemEstado = 0;
    double icmsDestinoEstado = 0;
    double icmsOrigemEstadoConsFinal = 0;
    double icmsDestinoEstadoConsFinal = 0;
    double aliquotaDiferenciada = 0;
    double icmsOrigConsFinalConv5291 = 0;
    double aliquotaFcp = 0;
};

inline const QString NaoContribuinte = QStringLiteral("NÃO CONTRIBUINTE");
inline const QString Contribuinte = QStringLiteral("CONTRIBUINTE");
inline const QString Isento = QStringLiteral("ISENTO");
inline const QString SimplesFederal = QStringLiteral("Simples Federal");
inline const QString Exterior = QStringLiteral("EX");

// A yes/no column: yes only when it holds "2".
bool sim(const QString& flag);
// Rates are typed with three decimals: two rates are the same when they
// differ by less than that, whatever the binary double holds.
bool mesmaAliquota(double a, double b);

// The goods-origin digit and the two-digit situation of a CST text ("060").
QString origemCst(const QString& cst);
QString situacaoCst(const QString& cst);

// True when the CST's origin digit is 1, 2, 3, 4, 5 or 8.
bool origemImportada(const QString& cst);

// The item's ICMS rate; nothing when the customer does not exist (the caller
// must not take that as a rate). estadoCliente is the customer's state row.
std::optional<double> aliquotaIcms(const Empresa& empresa, const std::optional<Cliente>& cliente,
                                   const std::optional<Natureza>& natureza,
                                   const std::optional<AliquotaEstado>& estadoCliente, const QString& codigoNatureza,
                                   bool consumidorFinal, bool usaAliquotaDiferenciada, int tipoTratamentoEspecifico);

// The destination state's internal rate for final consumers.
double aliquotaInterestadualConsumidorFinal(const QString& cst, const QString& origem, const QString& destino,
                                            const std::optional<Natureza>& natureza,
                                            const std::optional<AliquotaEstado>& estadoDestino, bool convenio5291);

// The destination state's FCP rate.
double aliquotaFcp(const QString& cst, const QString& origem, const QString& destino, double aliquotaIcmsItem,
                   const std::optional<Natureza>& natureza, bool consumidorFinal, const QString& tipoIe,
                   const std::optional<AliquotaEstado>& estadoDestino);

// The item's interstate rate: 0, 4, 7 or 12.
double aliquotaInterestadual(const QString& cst, const QString& origem, const QString& destino,
                             const std::optional<Natureza>& natureza, bool importadoSemSimilarNacional);

// The destination's share of the DIFAL in that year (2015: 20 ... 2018: 80,
// any other year 100).
double partilhaDestinoNoAno(int ano);

// The destination share percentage of an item (0 when there is no sharing).
double partilhaIcmsAno(const QString& cst, const QString& origem, const QString& destino,
                       const std::optional<Natureza>& natureza, bool consumidorFinal, const QString& tipoIe, int ano);

// The same under the transport document's fewer conditions.
double percentualPartilhaDestino(const QString& origem, const QString& destino, const QString& tipoIe,
                                 const std::optional<Natureza>& natureza, int ano);

// The DIFAL base of an item, rounded to two decimals.
double baseReduzidaDifal(const QString& cst, double baseIcms, double valorBruto, double aliquotaDestino,
                         double aliquotaReduzidaProduto, double aliquotaReduzidaEmpresa);

} // namespace icms

// percentual / 100 × valor, rounded to two decimals.
double CalcularPercentual(double valor, double percentual);

// One state's share of the DIFAL value: "Origem" takes (100 − percentual) %,
// any other text percentual %. Never negative; two decimals.
double CalcularValorPartilha(const QString& tipo, double baseDestino, double aliquotaDestino, double valorIcms,
                             double percentual);

// "ISENTO" or "NÃO CONTRIBUINTE" for those types, otherwise the IE number.
QString DescreverTipoInscricaoEstadual(const QString& tipoIe, const QString& inscricaoEstadual);
