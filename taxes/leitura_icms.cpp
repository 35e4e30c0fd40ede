#include "taxes/leitura_icms.h"

#include "platform/db/query.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

namespace icms {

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
    q.setString(QStringLiteral("ESTADO"), estado.trimmed().toUpper());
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

bool VerificarSimplesNacional()
{
    return icms::empresaAtual().simplesNacional;
}

bool VerificarRegimeNormal()
{
    return !VerificarSimplesNacional();
}
