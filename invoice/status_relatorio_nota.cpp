/*
 * Turns the ticked status boxes of an invoice report into a filter, and that filter into SQL text
 * over the alias N. FiltroStatusRelatorioNota walks a fixed table of boxes and collects the
 * statuses and the description line. CondicaoSqlStatusNota then writes only placeholders, so the
 * caller has to bind the first status to :STATUS_1, the second to :STATUS_2 and so on. The
 * remaining functions stand apart from that path: they class or rename a stored status, test a
 * CFOP or supply a SQL fragment.
 */
#include "invoice/status_relatorio_nota.h"

#include "invoice/registro_nota.h"

namespace {

// Holds a pointer to a member of CaixasStatusNota, so that the loops can read any box by its
// index.
struct CaixaStatusRelatorio {
    bool CaixasStatusNota::*caixa;
    QStringList eletronica; // the statuses with electronic invoices
    QString semEletronica;  // the status without them (detailed map; empty: the box does not count)
    const char* marcaMapa;  // the text after the mark on the issued-invoices map
    const char* marcaDetalhado;
};

const CaixaStatusRelatorio& caixaStatusRelatorio(int i)
{
    using namespace status_nota;
    // The order of the rows matters: without electronic invoices only the first three are read,
    // and the complementary row stays last because the detailed variant stops after six. The index
    // is not checked and must be 0 to 6.
    static const CaixaStatusRelatorio caixas[] = {
        {&CaixasStatusNota::pendente, {Pendente, NfePendente}, Pendente, "Pend. ", "Pendente "},
        {&CaixasStatusNota::faturada, {Faturada, NfeAutorizada}, Faturada, "Fatur. ", "Faturada "},
        {&CaixasStatusNota::cancelada, {Cancelada, NfeCancelada}, Cancelada, "Cancel. ", "Cancelada "},
        {&CaixasStatusNota::gerada, {NfeGerada}, QString(), "Gerada ", "Gerada "},
        {&CaixasStatusNota::enviada, {QStringLiteral("NFE Enviada")}, QString(), "Enviada ", "Enviada "},
        {&CaixasStatusNota::inutilizada, {NfeInutilizada}, QString(), "Inut. ", "Inutilizada "},
        {&CaixasStatusNota::complementar, {}, QString(), "Compl.", ""},
    };
    return caixas[i];
}

const QString TodasStatusMarcadosNfe =
    QStringLiteral("(X)Pendente (X)Faturada (X)Cancelada (X)Gerada (X)Enviada (X)Inutilizada");

QString marcaStatusRelatorio(bool marcada)
{
    return marcada ? QStringLiteral("(X)") : QStringLiteral("( )");
}

// "( X ) Pendente" or "(   ) Pendente", the first two padded to their columns.
QString marcasStatusSemEletronica(bool pendente, bool faturada, bool cancelada)
{
    const auto m = [](bool marcada, const char* texto) {
        return (marcada ? QStringLiteral("( X ) ") : QStringLiteral("(   ) ")) + QString::fromUtf8(texto);
    };
    // "( X ) Pendente" has 14 characters and is filled up to 32, so "Faturada" starts at column 32
    // and "Cancelada" at 63.
    return m(pendente, "Pendente").leftJustified(32) + m(faturada, "Faturada").leftJustified(31)
           + m(cancelada, "Cancelada");
}

} // namespace

FiltroStatusNota FiltroStatusRelatorioNota(const CaixasStatusNota& caixas, const QString& utilizaNfe,
                                           VarianteStatusNota variante)
{
    // The defaults already mean "no condition", which the early returns below rely on.
    FiltroStatusNota f;
    const bool eletronica = utilizaNfe == QLatin1String("2");
    const bool mapa = variante == VarianteStatusNota::MapaEmitidas;
    if (mapa && !eletronica)
        return f;
    const int n = mapa ? 7 : 6;
    int marcadas = 0;
    for (int i = 0; i < n; ++i)
        marcadas += caixas.*caixaStatusRelatorio(i).caixa ? 1 : 0;
    // No tick at all selects the same as every tick: no condition, and a description with all
    // boxes marked.
    if (marcadas == 0 || marcadas == n) {
        f.descricao = eletronica ? TodasStatusMarcadosNfe : marcasStatusSemEletronica(true, true, true);
        return f;
    }
    if (!eletronica) {
        // Only the first three boxes count; the others add neither term nor mark.
        for (int i = 0; i < 3; ++i)
            if (caixas.*caixaStatusRelatorio(i).caixa)
                f.status << caixaStatusRelatorio(i).semEletronica;
        // With only "gerada" ticked the count above is 1, yet no status was added, so the filter
        // stays without a condition and all three marks are blank.
        f.semCondicao = f.status.isEmpty();
        f.descricao = marcasStatusSemEletronica(caixas.pendente, caixas.faturada, caixas.cancelada);
        return f;
    }
    for (int i = 0; i < n; ++i) {
        const CaixaStatusRelatorio& c = caixaStatusRelatorio(i);
        const bool marcada = caixas.*c.caixa;
        f.descricao += marcaStatusRelatorio(marcada) + QString::fromUtf8(mapa ? c.marcaMapa : c.marcaDetalhado);
        if (!marcada)
            continue;
        // This box filters by the purpose of the invoice and not by its status, so it sets a flag.
        if (c.caixa == &CaixasStatusNota::complementar)
            f.complementar = true;
        else
            f.status << c.eletronica;
    }
    // At least one box is ticked here and each adds a status or the flag, so the SQL never becomes
    // an empty "()".
    f.semCondicao = false;
    return f;
}

QString CondicaoSqlStatusNota(const FiltroStatusNota& filtro)
{
    if (filtro.semCondicao)
        return QString();
    QStringList termos;
    if (!filtro.status.isEmpty()) {
        QStringList nomes;
        for (int i = 1; i <= filtro.status.size(); ++i)
            nomes << QStringLiteral(":STATUS_%1").arg(i);
        termos << QStringLiteral("N.STATUS IN (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (filtro.complementar)
        termos << QStringLiteral("N.FINALIDADE_EMISSAO_NFE = 'Complementar'");
    // The outer parentheses keep the OR together when the caller joins this with AND.
    return QLatin1Char('(') + termos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

ClasseLinhaNota ClasseLinhaMapaNota(const QString& status, const QString& geraFaturamentoOperacional)
{
    // Only what never left as a document prints zeros; a cancelled, sent or denied
    // electronic invoice still shows its products as another operation.
    using namespace status_nota;
    if (status == Pendente || status == NfeGerada || status == Cancelada || status == NfeInutilizada)
        return ClasseLinhaNota::Invalida;
    // An authorised invoice gives Venda with "2" and Outras with any other value.
    const bool faturada = status == Faturada || status == NfeAutorizada;
    return faturada && geraFaturamentoOperacional == QLatin1String("2") ? ClasseLinhaNota::Venda
                                                                        : ClasseLinhaNota::Outras;
}

QString StatusExibidoMapaNota(const QString& status)
{
    if (status == status_nota::Cancelada)
        return QStringLiteral("NF Cancelada");
    if (status == status_nota::NfeInutilizada)
        return status_nota::NfeCancelada;
    return status;
}

bool CfopSaida(const QString& cfop)
{
    const QString& c = cfop;
    // The empty test comes first because c[0] needs a character; "5102" passes and "1102" does
    // not.
    return !c.isEmpty() && (c[0] == QLatin1Char('5') || c[0] == QLatin1Char('6') || c[0] == QLatin1Char('7'));
}

QString CondicaoSqlCfopSaida(const QString& coluna)
{
    return QStringLiteral("SUBSTRING(%1 FROM 1 FOR 1) IN ('5', '6', '7')").arg(coluna);
}

// The outer query must call the invoice N. An invoice whose IDENTIFICACAO_XML is null matches no
// reference and is therefore kept.
QString CondicaoSqlNotaNaoDevolvida()
{
    // The return is an own entry invoice that carries this invoice's access key.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM IT_NOTA_REFERENCIADA NR "
                          "JOIN NOTA NFR ON NFR.EMPRESA = NR.EMPRESA AND NFR.SERIE = NR.SERIE "
                          "AND NFR.NUMERO = NR.NUMERO "
                          "WHERE NR.EMPRESA = N.EMPRESA AND NR.IDENTIFICACAO_ARQUIVO_XML = N.IDENTIFICACAO_XML "
                          "AND NFR.NOTA_ENTRADA = '2' AND NFR.STATUS = 'NFE Autorizada')");
}
