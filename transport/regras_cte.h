#pragma once
// The rules of a transport bill (CT-e) that need no screen: its statuses and
// what each allows, the numbering, the freight total and its ICMS, the rate
// from the nature and the states, the nature's direction, the interstate
// sharing, and the texts the DACTE prints. Rates are plain numbers (12 = 12 %).
#include "taxes/icms.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cte {

// The statuses the screens and the companion exchange through the row.
inline const QString Pendente = QStringLiteral("CTE Pendente");
inline const QString Gerada = QStringLiteral("CTE Gerada");
inline const QString Enviada = QStringLiteral("CTE Enviada");
inline const QString Autorizada = QStringLiteral("CTE Autorizada");
inline const QString Cancelada = QStringLiteral("CTE Cancelada");
inline const QString Inutilizada = QStringLiteral("CTE Inutilizada");
inline const QString InutilizacaoPendente = QStringLiteral("Inutilização Pendente");

// What a status allows.
struct Permissoes {
    bool editar = false;   // the row and its documents change
    bool excluir = false;
    bool gerar = false;    // the save hands it to the companion
    bool novaGeracao = false; // ... as a new generation of an XML already built
    bool imprimir = false; // the DACTE
};
// Every status, in the order the companion moves a CT-e through them.
QStringList Status();
// An unknown status allows nothing.
Permissoes PermissoesDoStatus(const QString& status);

// The purposes of a CT-e (TIPO_CTE).
inline const QString Normal = QStringLiteral("CT-e Normal");
inline const QString Complemento = QStringLiteral("CT-e de Complemento de Valores");
inline const QString Anulacao = QStringLiteral("CT-e de Anulação de Valores");
inline const QString Substituto = QStringLiteral("CT-e Substituto");

} // namespace cte

// The six freight components the total adds up (FRETE_PESO is not one).
struct ComponentesFreteCte {
    double freteValor = 0, secCad = 0, seguro = 0, itr = 0, ademe = 0, outros = 0;
};
struct TotaisCte {
    double total = 0, baseIcms = 0, valorIcms = 0;
};
// TOTAL and, when the nature bears ICMS, its base and value (two decimals).
TotaisCte CalcularTotaisConhecimento(const ComponentesFreteCte& c, bool naturezaIncideIcms, double aliquotaIcms);
// A complement CT-e: the base typed, or the total when no base was; the ICMS of the base.
double BaseIcmsComplemento(double total, double baseIcms);
double ValorIcmsComplemento(double aliquotaIcms, double baseIcms);

// The origin of the tax rules: the loading state when filled, else the shipper's.
QString OrigemConhecimento(const QString& estadoCarregamento, const QString& estadoRemetente);

// The ICMS rate of a CT-e: 0 without ICMS on the nature; between states the
// interstate rate of the tax code (0 unless the nature shares the ICMS);
// inside one state the consignee state's own rate. aviso is set when ICMS
// is due between states at rate 0.
struct AliquotaCte {
    double aliquota = 0;
    bool icmsDevidoSemAliquota = false;
};
AliquotaCte AliquotaIcmsConhecimento(const std::optional<icms::Natureza>& natureza, const QString& tributoIcms,
                                     const QString& origem, const QString& estadoDestinatario,
                                     const std::optional<icms::AliquotaEstado>& estadoCliente);
inline const QString MensagemIcmsSemAliquota = QStringLiteral("ICMS devido com alíquota 0");

// The nature's CFOP against the direction of the transport: "6" between
// states, "5" inside one (an annulment takes either). The message of a
// refusal, empty when it fits.
QString ConferirDirecaoNaturezaCte(const QString& tipoCte, const QString& natureza, const QString& nomeCliente,
                                   const QString& estadoCliente, const QString& origem);

// The interstate sharing of a CT-e's ICMS (the eight columns).
struct PartilhaCte {
    double percentual = 0, aliquotaDestino = 0, aliquotaFcp = 0, aliquotaInterestadual = 0, baseDestino = 0,
           valorFcp = 0, valorOrigem = 0, valorDestino = 0;
};
// ano: the CT-e's issue year; estadoDestino: the consignee state's rates.
PartilhaCte CalcularPartilhaConhecimento(const QString& origem, const QString& destino, const QString& tipoIeTomador,
                                         const std::optional<icms::Natureza>& natureza, int ano, double baseIcms,
                                         double aliquotaIcms, const std::optional<icms::AliquotaEstado>& estadoDestino);

// The access key of a CT-e: the first 44 characters of its XML file's name
// (empty while the companion wrote none).
QString ChaveAcessoConhecimento(const QString& identificacaoArquivo);

// The next number of a series: the highest stored plus one (1 for none).
int ProximoNumeroConhecimento(std::optional<int> maiorNumero);

// The DACTE's number in groups of three ("000.001.234") and the key in
// eleven groups of four.
QString NumeroDacte(int numero);
QString ChaveAcessoDacte(const QString& chave);
