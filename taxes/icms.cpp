#include "taxes/icms.h"

#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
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

double duasCasas(double v)
{
    return os::roundHalfAway(v, 2);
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
    if (duasCasas(base) == 0) {
        if (baseIcms > 0)
            base = baseIcms;
        else if (s != QLatin1String("50") && s != QLatin1String("51"))
            base = valorBruto;
        else
            base = 0;
    }
    return duasCasas(base);
}

// ---- reading the records --------------------------------------------------

namespace {

db::Transaction& geral()
{
    dm->trgeral->ensureActive();
    return *dm->trgeral;
}

} // namespace

Empresa empresaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    Empresa e;
    e.estado = p.ESTADO();
    e.simplesNacional = p.REGIME_TRIBUTARIO() == 1;
    e.aliquotaReduzidaDifal = p.ALIQUOTA_REDUZIDA_DIFAL();
    return e;
}

std::optional<Cliente> lerCliente(int cliente)
{
    db::Query q(geral(), QStringLiteral("SELECT ESTADO, ENQUADRAMENTO_TRIBUTARIO, TIPO_IE FROM CLIENTE "
                                        "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), cliente);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Cliente c;
    c.estado = q.field(QStringLiteral("ESTADO")).asString();
    c.enquadramentoTributario = q.field(QStringLiteral("ENQUADRAMENTO_TRIBUTARIO")).asString();
    c.tipoIe = q.field(QStringLiteral("TIPO_IE")).asString();
    return c;
}

std::optional<Natureza> lerNatureza(const QString& codigoNatureza)
{
    db::Query q(geral(), QStringLiteral("SELECT CADASTRO, EXCECAO_ALIQUOTA_12_SC, GERA_PARTILHA_ICMS, DEVOLUCAO, "
                                        "INCIDE_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA FROM NATUREZA_OPERACAO "
                                        "WHERE EMPRESA = :EMPRESA AND CADASTRO = :NATUREZA"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("NATUREZA"), codigoNatureza.trimmed());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto flag = [&](const char* coluna) { return sim(q.field(QString::fromLatin1(coluna)).asString()); };
    Natureza n;
    n.cadastro = q.field(QStringLiteral("CADASTRO")).asString();
    n.excecaoAliquota12Sc = flag("EXCECAO_ALIQUOTA_12_SC");
    n.geraPartilhaIcms = flag("GERA_PARTILHA_ICMS");
    n.devolucao = flag("DEVOLUCAO");
    n.incideIcms = flag("INCIDE_ICMS");
    n.incideSubstituicaoTributaria = flag("INCIDE_SUBSTITUICAO_TRIBUTARIA");
    return n;
}

std::optional<AliquotaEstado> lerAliquotaEstado(const QString& estado)
{
    db::Query q(geral(), QStringLiteral("SELECT ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, ICMS_ORIGEM_ESTADO_CONS_FINAL, "
                                        "ICMS_DESTINO_ESTADO_CONS_FINAL, ALIQUOTA_DIFERENCIADA, "
                                        "ICMS_ORIG_CONS_FINAL_CONV_5291, ALIQUOTA_FCP FROM ALIQUOTA_ESTADO "
                                        "WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("ESTADO"), uf(estado));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto taxa = [&](const char* coluna) { return q.field(QString::fromLatin1(coluna)).asDouble(); };
    AliquotaEstado a;
    a.icmsOrigemEstado = taxa("ICMS_ORIGEM_ESTADO");
    a.icmsDestinoEstado = taxa("ICMS_DESTINO_ESTADO");
    a.icmsOrigemEstadoConsFinal = taxa("ICMS_ORIGEM_ESTADO_CONS_FINAL");
    a.icmsDestinoEstadoConsFinal = taxa("ICMS_DESTINO_ESTADO_CONS_FINAL");
    a.aliquotaDiferenciada = taxa("ALIQUOTA_DIFERENCIADA");
    a.icmsOrigConsFinalConv5291 = taxa("ICMS_ORIG_CONS_FINAL_CONV_5291");
    a.aliquotaFcp = taxa("ALIQUOTA_FCP");
    return a;
}

double lerAliquotaReduzidaDifalProduto(int produto)
{
    db::Query q(geral(), QStringLiteral("SELECT ALIQUOTA_REDUZIDA_DIFAL FROM PRODUTO "
                                        "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), produto);
    q.open();
    if (q.isEmpty())
        return 0;
    return q.field(QStringLiteral("ALIQUOTA_REDUZIDA_DIFAL")).asDouble();
}

} // namespace icms

// ---- the functions the screens call -------------------------------------------

namespace {

int anoOuAtual(int ano)
{
    return ano > 0 ? ano : HojeEstacao().year();
}

} // namespace

double BuscarAliquotaIcms(int cliente, const QString& consumidorFinal, const QString& natureza,
                          const QString& usaAliquotaDiferenciada, int tipoTratamentoEspecifico)
{
    const auto dadosNatureza = icms::lerNatureza(natureza);
    const auto dadosCliente = icms::lerCliente(cliente);
    if (!dadosCliente) {
        MensagemAtencao(QStringLiteral("Cliente %1 não cadastrado. Não é possível definir a alíquota do ICMS. "
                                       "Verifique...")
                            .arg(cliente),
                        true);
        return 0; // not reached: the message ends the action
    }
    const auto estado = icms::lerAliquotaEstado(dadosCliente->estado);
    return *icms::aliquotaIcms(icms::empresaAtual(), dadosCliente, dadosNatureza, estado, natureza,
                               icms::sim(consumidorFinal), icms::sim(usaAliquotaDiferenciada),
                               tipoTratamentoEspecifico);
}

bool VerificarOrigemImportada(const QString& cst)
{
    return icms::origemImportada(cst);
}

double BuscarAliquotaInterestadualConsumidorFinal(const QString& cst, const QString& estadoOrigem,
                                                  const QString& estadoDestino, double /*aliquotaIcms*/,
                                                  const QString& natureza, const QString& /*consumidorFinal*/,
                                                  const QString& convenio5291)
{
    return icms::aliquotaInterestadualConsumidorFinal(cst, estadoOrigem, estadoDestino, icms::lerNatureza(natureza),
                                                      icms::lerAliquotaEstado(estadoDestino),
                                                      icms::sim(convenio5291));
}

double BuscarAliquotaFcp(const QString& cst, const QString& estadoOrigem, const QString& estadoDestino,
                         double aliquotaIcms, const QString& natureza, const QString& consumidorFinal,
                         const QString& tipoIe)
{
    return icms::aliquotaFcp(cst, estadoOrigem, estadoDestino, aliquotaIcms, icms::lerNatureza(natureza),
                             icms::sim(consumidorFinal),
                             tipoIe, icms::lerAliquotaEstado(estadoDestino));
}

double CalcularPartilhaIcms(const QString& cst, const QString& estadoOrigem, const QString& estadoDestino,
                            double /*aliquotaIcms*/, const QString& natureza, const QString& /*consumidorFinal*/,
                            const QString& importadoSemSimilarNacional)
{
    return icms::aliquotaInterestadual(cst, estadoOrigem, estadoDestino, icms::lerNatureza(natureza),
                                       icms::sim(importadoSemSimilarNacional));
}

double CalcularPartilhaIcmsAno(const QString& cst, const QString& estadoOrigem, const QString& estadoDestino,
                               double /*aliquotaIcms*/, const QString& natureza, const QString& consumidorFinal,
                               const QString& tipoIe, int ano)
{
    return icms::partilhaIcmsAno(cst, estadoOrigem, estadoDestino, icms::lerNatureza(natureza),
                                 icms::sim(consumidorFinal), tipoIe, anoOuAtual(ano));
}

double CalcularPercentualPartilhaDestino(const QString& estadoOrigem, const QString& estadoDestino,
                                         const QString& tipoIe, const QString& natureza)
{
    return icms::percentualPartilhaDestino(estadoOrigem, estadoDestino, tipoIe, icms::lerNatureza(natureza),
                                           anoOuAtual(0));
}

double CalcularBaseReduzidaDifal(int produto, const QString& cst, double baseIcms, double valorBruto,
                                 double aliquotaDestino)
{
    return icms::baseReduzidaDifal(cst, baseIcms, valorBruto, aliquotaDestino,
                                   icms::lerAliquotaReduzidaDifalProduto(produto),
                                   icms::empresaAtual().aliquotaReduzidaDifal);
}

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

bool VerificarSimplesNacional()
{
    return icms::empresaAtual().simplesNacional;
}

bool VerificarRegimeNormal()
{
    return !VerificarSimplesNacional();
}
