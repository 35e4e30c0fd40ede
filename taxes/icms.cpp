#include "taxes/icms.h"

#include "platform/os/numbers.h"

#include <QStringList>

#include <cmath>

namespace icms {

namespace {

QString uf(const QString& estado)
{
    return estado.trimmed().toUpper();
}

bool interestadualSemExterior(const QString& origem, const QString& destino)
{
    return uf(origem) != uf(destino) && uf(destino) != Exterior;
}

bool situacaoIsenta(const QString& cst)
{
    const QString s = situacaoCst(cst);
    return s == QLatin1String("40") || s == QLatin1String("41");
}

double positivoOuZero(double v)
{
    return v > 0 ? v : 0.0;
}

} // namespace

bool sim(const QString& flag)
{
    return flag == QLatin1String("2");
}

bool mesmaAliquota(double a, double b)
{
    return std::abs(a - b) < 0.0005;
}

QString origemCst(const QString& cst)
{
    return cst.trimmed().left(1);
}

QString situacaoCst(const QString& cst)
{
    return cst.trimmed().mid(1, 2);
}

bool origemImportada(const QString& cst)
{
    static const QStringList importadas{"1", "2", "3", "4", "5", "8"};
    return importadas.contains(origemCst(cst));
}

std::optional<double> aliquotaIcms(const Empresa& empresa, const std::optional<Cliente>& cliente,
                                   const std::optional<Natureza>& natureza,
                                   const std::optional<AliquotaEstado>& estadoCliente, const QString& codigoNatureza,
                                   bool consumidorFinal, bool usaAliquotaDiferenciada, int tipoTratamentoEspecifico)
{
    if (!cliente)
        return std::nullopt;

    const QString estado = uf(cliente->estado);
    double aliquota = 0;
    if (estadoCliente) {
        if (usaAliquotaDiferenciada && estadoCliente->aliquotaDiferenciada > 0)
            aliquota = estadoCliente->aliquotaDiferenciada;
        else if (estado != uf(empresa.estado)) {
            if (empresa.simplesNacional && cliente->enquadramentoTributario.trimmed() == SimplesFederal)
                aliquota = 0;
            else
                aliquota = consumidorFinal ? estadoCliente->icmsDestinoEstadoConsFinal
                                           : estadoCliente->icmsDestinoEstado;
        } else {
            aliquota = consumidorFinal ? estadoCliente->icmsOrigemEstadoConsFinal : estadoCliente->icmsOrigemEstado;
        }
    }

    if (tipoTratamentoEspecifico == 1)
        return 12.0;

    const bool excecao = natureza && natureza->excecaoAliquota12Sc;
    if (cliente->tipoIe.trimmed() == Contribuinte && mesmaAliquota(aliquota, 17.0) && !excecao && !consumidorFinal &&
        uf(empresa.estado) == QLatin1String("SC")) {
        if (estado == QLatin1String("SC") ||
            (estado == Exterior && codigoNatureza.trimmed().startsWith(QLatin1Char('3'))))
            return 12.0;
    }
    return aliquota;
}

double aliquotaInterestadualConsumidorFinal(const QString& cst, const QString& origem, const QString& destino,
                                            const std::optional<Natureza>& natureza,
                                            const std::optional<AliquotaEstado>& estadoDestino, bool convenio5291)
{
    if (!natureza || !natureza->geraPartilhaIcms || situacaoIsenta(cst) || !interestadualSemExterior(origem, destino) ||
        !estadoDestino)
        return 0;
    if (convenio5291 && !origemImportada(cst) && estadoDestino->icmsOrigConsFinalConv5291 > 0)
        return estadoDestino->icmsOrigConsFinalConv5291;
    return positivoOuZero(estadoDestino->icmsOrigemEstadoConsFinal);
}

double aliquotaFcp(const QString& cst, const QString& origem, const QString& destino, double aliquotaIcmsItem,
                   const std::optional<Natureza>& natureza, bool consumidorFinal, const QString& tipoIe,
                   const std::optional<AliquotaEstado>& estadoDestino)
{
    if (!consumidorFinal || tipoIe.trimmed() != NaoContribuinte || !interestadualSemExterior(origem, destino) ||
        !natureza || !estadoDestino || !(estadoDestino->aliquotaFcp > 0))
        return 0;
    const QString s = situacaoCst(cst);
    const bool tributada = natureza->incideIcms && s != QLatin1String("40") && s != QLatin1String("41") &&
                           s != QLatin1String("60") && aliquotaIcmsItem > 0;
    const bool substituida = natureza->incideSubstituicaoTributaria && s == QLatin1String("60");
    return tributada || substituida ? estadoDestino->aliquotaFcp : 0.0;
}

double aliquotaInterestadual(const QString& cst, const QString& origem, const QString& destino,
                             const std::optional<Natureza>& natureza, bool importadoSemSimilarNacional)
{
    if (!natureza || !natureza->geraPartilhaIcms)
        return 0;
    QString de = uf(origem);
    QString para = uf(destino);
    // A return travels back: it is judged as the original operation.
    if (natureza->devolucao)
        std::swap(de, para);
    if (situacaoIsenta(cst) || de == para || para == Exterior)
        return 0;

    // 4 % only for imported goods and those of import content above 70 %;
    // origin 4 (basic production processes) takes 7 or 12.
    static const QStringList quatroPorCento{"1", "2", "3", "8"};
    if (quatroPorCento.contains(origemCst(cst)) && !importadoSemSimilarNacional)
        return 4;

    static const QStringList sulSudeste{"MG", "PR", "RJ", "RS", "SC", "SP"};
    static const QStringList norteNordesteCentroOesteES{"AC", "AL", "AM", "AP", "BA", "CE", "DF",
                                                         "ES", "GO", "MA", "MS", "MT", "PA", "PB",
                                                         "PE", "PI", "RN", "RO", "RR", "SE", "TO"};
    if (sulSudeste.contains(de) && norteNordesteCentroOesteES.contains(para))
        return 7;
    return 12;
}

double partilhaDestinoNoAno(int ano)
{
    switch (ano) {
    case 2015: return 20;
    case 2016: return 40;
    case 2017: return 60;
    case 2018: return 80;
    default: return 100;
    }
}

double percentualPartilhaDestino(const QString& origem, const QString& destino, const QString& tipoIe,
                                 const std::optional<Natureza>& natureza, int ano)
{
    if (tipoIe.trimmed() != NaoContribuinte || !interestadualSemExterior(origem, destino) || !natureza ||
        !natureza->geraPartilhaIcms)
        return 0;
    return partilhaDestinoNoAno(ano);
}

double partilhaIcmsAno(const QString& cst, const QString& origem, const QString& destino,
                       const std::optional<Natureza>& natureza, bool consumidorFinal, const QString& tipoIe, int ano)
{
    if (!consumidorFinal || situacaoIsenta(cst))
        return 0;
    return percentualPartilhaDestino(origem, destino, tipoIe, natureza, ano);
}

double baseReduzidaDifal(const QString& cst, double baseIcms, double valorBruto, double aliquotaDestino,
                         double aliquotaReduzidaProduto, double aliquotaReduzidaEmpresa)
{
    const QString s = situacaoCst(cst);
    double base = 0;
    if (s == QLatin1String("20") || s == QLatin1String("70")) {
        base = valorBruto;
        if (aliquotaDestino > 0) {
            const double reduzida = aliquotaReduzidaProduto > 0   ? aliquotaReduzidaProduto
                                    : aliquotaReduzidaEmpresa > 0 ? aliquotaReduzidaEmpresa
                                                                  : 0.0;
            base = reduzida * (valorBruto / aliquotaDestino);
        }
    }
    if (os::roundMoney(base) == 0) {
        if (baseIcms > 0)
            base = baseIcms;
        else if (s != QLatin1String("50") && s != QLatin1String("51"))
            base = valorBruto;
        else
            base = 0;
    }
    return os::roundMoney(base);
}

} // namespace icms

double CalcularPercentual(double valor, double percentual)
{
    return os::roundHalfAway(percentual / 100.0 * valor, 2);
}

double CalcularValorPartilha(const QString& tipo, double baseDestino, double aliquotaDestino, double valorIcms,
                             double percentual)
{
    const double diferenca = aliquotaDestino / 100.0 * baseDestino - valorIcms;
    const double parte = tipo == QLatin1String("Origem") ? (100.0 - percentual) / 100.0 : percentual / 100.0;
    const double valor = os::roundHalfAway(diferenca * parte, 2);
    return valor > 0 ? valor : 0.0;
}

QString DescreverTipoInscricaoEstadual(const QString& tipoIe, const QString& inscricaoEstadual)
{
    const QString tipo = tipoIe.trimmed();
    if (tipo == icms::Isento || tipo == icms::NaoContribuinte)
        return tipo;
    return inscricaoEstadual;
}
