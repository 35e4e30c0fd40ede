/*
 * Works out a CT-e's permissions, totals, ICMS, interstate sharing and printed texts as functions
 * of their arguments alone, with no stored state. The caller carries results from one step to the
 * next: the origin state feeds the rate choice, the nature check and the sharing, and the rate
 * feeds the totals, whose base returns to the sharing. States are compared trimmed and in upper
 * case, so " sp" equals "SP". Money goes through os::roundMoney and rates stay in percent.
 */
#include "transport/regras_cte.h"

#include "platform/os/numbers.h"

namespace cte {

QStringList Status()
{
    return {Pendente, Gerada, Enviada, Autorizada, Cancelada, Inutilizada, InutilizacaoPendente};
}

// The match is exact, with no trimming. Sent, cancelled and voided bills fall through with every
// flag false, as an unknown text does.
Permissoes PermissoesDoStatus(const QString& status)
{
    Permissoes p;
    if (status == Pendente) {
        p.editar = p.excluir = p.gerar = true;
    } else if (status == Gerada) {
        p.editar = p.gerar = p.novaGeracao = true;
    } else if (status == Autorizada) {
        p.imprimir = true;
    }
    return p;
}

} // namespace cte

namespace {
} // namespace

// The base is the total already rounded, so the printed figures agree: components adding up to
// 1000.00 at 12 give 120.00. Without ICMS, base and value stay 0 whatever the rate.
TotaisCte CalcularTotaisConhecimento(const ComponentesFreteCte& c, bool naturezaIncideIcms, double aliquotaIcms)
{
    TotaisCte t;
    t.total = os::roundMoney(c.freteValor + c.secCad + c.seguro + c.itr + c.ademe + c.outros);
    if (naturezaIncideIcms) {
        t.baseIcms = t.total;
        t.valorIcms = os::roundMoney(t.baseIcms / 100.0 * aliquotaIcms);
    }
    return t;
}

double BaseIcmsComplemento(double total, double baseIcms)
{
    return baseIcms == 0.0 ? total : baseIcms;
}

double ValorIcmsComplemento(double aliquotaIcms, double baseIcms)
{
    return os::roundMoney(aliquotaIcms / 100.0 * baseIcms);
}

QString OrigemConhecimento(const QString& estadoCarregamento, const QString& estadoRemetente)
{
    const QString carregamento = estadoCarregamento.trimmed().toUpper();
    return carregamento.isEmpty() ? estadoRemetente.trimmed().toUpper() : carregamento;
}

AliquotaCte AliquotaIcmsConhecimento(const std::optional<icms::Natureza>& natureza, const QString& tributoIcms,
                                     const QString& origem, const QString& estadoDestinatario,
                                     const std::optional<icms::AliquotaEstado>& estadoCliente)
{
    AliquotaCte a;
    if (!natureza || !natureza->incideIcms)
        return a;
    // Two blank states count as the same state and take the branch below.
    if (origem.trimmed().toUpper() != estadoDestinatario.trimmed().toUpper()) {
        a.aliquota = icms::aliquotaInterestadual(tributoIcms, origem, estadoDestinatario, natureza, false);
        // Set only on this path; a rate of 0 inside one state raises no warning.
        a.icmsDevidoSemAliquota = !(a.aliquota > 0);
        return a;
    }
    a.aliquota = estadoCliente ? estadoCliente->icmsOrigemEstado : 0.0;
    return a;
}

QString ConferirDirecaoNaturezaCte(const QString& tipoCte, const QString& natureza, const QString& nomeCliente,
                                   const QString& estadoCliente, const QString& origem)
{
    if (tipoCte == cte::Anulacao)
        return {};
    const bool entreEstados = estadoCliente.trimmed().toUpper() != origem.trimmed().toUpper();
    const QChar esperado = entreEstados ? QLatin1Char('6') : QLatin1Char('5');
    if (natureza.trimmed().startsWith(esperado))
        return {};
    // One arg call fills all three places at once, so a "%2" inside a customer's name is not taken
    // for a placeholder.
    return QStringLiteral("O Cliente %1 está cadastrado %2 do estado \rImpossível utilizar a Natureza de Operação %3")
        .arg(nomeCliente, entreEstados ? QStringLiteral("fora") : QStringLiteral("dentro"), natureza.trimmed());
}

PartilhaCte CalcularPartilhaConhecimento(const QString& origem, const QString& destino, const QString& tipoIeTomador,
                                         const std::optional<icms::Natureza>& natureza, int ano, double baseIcms,
                                         double aliquotaIcms, const std::optional<icms::AliquotaEstado>& estadoDestino)
{
    PartilhaCte p;
    p.percentual = icms::percentualPartilhaDestino(origem, destino, tipoIeTomador, natureza, ano);
    // Without a destination share all eight columns stay 0.
    if (!(p.percentual > 0)) {
        p.percentual = 0;
        return p;
    }
    const QString cst = QStringLiteral("000");
    p.baseDestino = baseIcms;
    // A CT-e is never to a final consumer: its poverty-fund rate is 0.
    p.aliquotaFcp = icms::aliquotaFcp(cst, origem, destino, aliquotaIcms, natureza, false, tipoIeTomador, estadoDestino);
    p.aliquotaDestino = icms::aliquotaInterestadualConsumidorFinal(cst, origem, destino, natureza, estadoDestino, false);
    p.aliquotaInterestadual = icms::aliquotaInterestadual(cst, origem, destino, natureza, false);
    // The state's own rates only fill in for a rule that gave 0, and must do so before the
    // difference below is taken.
    if (estadoDestino) {
        if (p.aliquotaDestino == 0.0)
            p.aliquotaDestino = estadoDestino->icmsOrigemEstadoConsFinal;
        if (p.aliquotaInterestadual == 0.0)
            p.aliquotaInterestadual = estadoDestino->icmsDestinoEstado;
    }
    p.valorFcp = os::roundMoney(p.aliquotaFcp / 100.0 * p.baseDestino);
    // A destination rate below the interstate one gives negative shares, kept as computed.
    const double diferenca = (p.aliquotaDestino - p.aliquotaInterestadual) * p.baseDestino / 100.0;
    // With base 1000, destination rate 18, interstate rate 12 and a share of 80, the difference is
    // 60: 12 stays with the origin and 48 goes to the destination.
    p.valorOrigem = os::roundMoney(diferenca * ((100.0 - p.percentual) / 100.0));
    p.valorDestino = os::roundMoney(diferenca * (p.percentual / 100.0));
    return p;
}

// A stored maximum of 0 or less also restarts at 1.
int ProximoNumeroConhecimento(std::optional<int> maiorNumero)
{
    return maiorNumero && *maiorNumero > 0 ? *maiorNumero + 1 : 1;
}

QString NumeroDacte(int numero)
{
    const QString n = QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0'));
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3);
}

// Drops separators but keeps letters. A short key ends in a shorter group and an empty one gives
// an empty text.
QString ChaveAcessoDacte(const QString& chave)
{
    QString digitos;
    for (const QChar c : chave)
        if (c.isLetterOrNumber())
            digitos += c;
    QStringList grupos;
    for (int i = 0; i < digitos.size(); i += 4)
        grupos << digitos.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

QString ChaveAcessoConhecimento(const QString& identificacaoArquivo)
{
    // Trimmed before the cut, so leading blanks don't use up any of the 44 places; the content is
    // not checked.
    return identificacaoArquivo.trimmed().left(44);
}
