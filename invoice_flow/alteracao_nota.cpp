/*
 * Guards and applies changes to an invoice's commission, cost centre and account on its receivable
 * titles. One path counts the commissions already committed and turns the count into a refusal
 * text. Another works out a commission percentage, spreads it over the invoice's total and
 * refreshes the titles through AtualizarComissoesAlteracao. The statements written here on RECEBER
 * share one condition and one binding function, so they must call the table R and use the same
 * five key parameters. Database work runs in the transaction the caller passes, and no function
 * here commits it.
 */
#include "invoice_flow/alteracao_nota.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/funcoes_negocio.h"

#include <algorithm>

namespace {

// The titles of the invoice's customer, as RECEBER keys them.
const char* const condicaoTitulosNota = "R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND R.CLIENTE = :CLIENTE "
                                        "AND R.NUMERO = :NUMERO AND R.SERIE = :SERIE";

// Binds the five parameters of condicaoTitulosNota; a parameter added to that condition must be
// bound here too.
void vincularTitulosNota(db::Query& q, const ChaveParcelas& chave)
{
    q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
    q.setString(QStringLiteral("DOCUMENTO"), chave.documento);
    q.setInt(QStringLiteral("CLIENTE"), chave.cliente);
    q.setInt(QStringLiteral("NUMERO"), chave.numero);
    q.setInt(QStringLiteral("SERIE"), chave.serie);
}

// The text in sql must contain condicaoTitulosNota, because its parameters are bound whatever the
// text says, and must give the count as its first column.
int contar(db::Transaction& tr, const QString& sql, const ChaveParcelas& chave)
{
    db::Query q(tr, sql);
    vincularTitulosNota(q, chave);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

void alterarTitulos(db::Transaction& tr, const ChaveParcelas& chave, const QString& coluna, const QVariant& valor)
{
    // The column comes from the callers below, never from input.
    db::Query q(tr, QStringLiteral("UPDATE RECEBER R SET R.%1 = :VALOR WHERE ").arg(coluna) +
                        QLatin1String(condicaoTitulosNota));
    vincularTitulosNota(q, chave);
    // An empty value clears the column on the invoice's titles instead of leaving them as they
    // are.
    if (valor.isNull() || !valor.isValid())
        q.setNull(QStringLiteral("VALOR"));
    else
        q.setValue(QStringLiteral("VALOR"), valor);
    q.execute();
}

} // namespace

QString MensagemNotaNaoAlteravel(const QString& status)
{
    return QStringLiteral("Nota Fiscal ") + status + QStringLiteral(". Impossível alterar a referida Nota Fiscal...");
}

ComissoesEmpenhadas ContarComissoesEmpenhadas(db::Transaction& tr, const ChaveParcelas& chave)
{
    ComissoesEmpenhadas c;
    // A null or blank status means not committed yet. Three "Fatura" titles, one with a null
    // status, one "Creditado" and one with some other status, count as 1.
    c.titulosFatura = contar(tr,
                             QStringLiteral("SELECT COUNT(*) FROM RECEBER R WHERE ") +
                                 QLatin1String(condicaoTitulosNota) +
                                 QStringLiteral(" AND R.TIPO_COMISSAO = 'Fatura' AND R.STATUS_COMISSAO_FATURA IS NOT "
                                                "NULL AND TRIM(R.STATUS_COMISSAO_FATURA) <> '' AND "
                                                "R.STATUS_COMISSAO_FATURA <> 'Creditado'"),
                             chave);
    // Counts rows of IT_RECEBER, so a title settled in two payments adds 2. The join must include
    // SEQ, or each settlement would be matched with every title of the invoice.
    c.pagamentosLiquidacao =
        contar(tr,
               QStringLiteral("SELECT COUNT(*) FROM IT_RECEBER I JOIN RECEBER R ON (R.EMPRESA = I.EMPRESA AND "
                              "R.DOCUMENTO = I.DOCUMENTO AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND "
                              "R.SERIE = I.SERIE AND R.SEQ = I.SEQ) WHERE ") +
                   QLatin1String(condicaoTitulosNota) +
                   QStringLiteral(" AND R.TIPO_COMISSAO IN ('Liquidação', 'Liquidação Integral', 'Liquidação 1ª "
                                  "Parcela') AND R.COMISSAO_REAL > 0"),
               chave);
    return c;
}

// With nothing committed any change passes. A change of representative is tested first, so when
// the commission changed as well, the text is the one about the representative.
QString RecusaAlteracaoRepresentante(const AlteracaoRepresentante& a, const ComissoesEmpenhadas& empenhadas)
{
    if (empenhadas.total() <= 0)
        return {};
    if (a.representante != a.representanteAnterior)
        return QStringLiteral("Existem ") + QString::number(empenhadas.total()) +
               QStringLiteral(" Título(s) que foram Empenhado(s) do Representante. Impossível alterar o "
                              "Representante da Nota Fiscal");
    // Compared at the 3 decimals the percentages are rounded to: 2.5004 against 2.5 is no change,
    // 2.501 is.
    if (os::roundHalfAway(a.comissao, 3) != os::roundHalfAway(a.comissaoAnterior, 3))
        return QStringLiteral("O Representante ") + a.nomeRepresentante.trimmed() +
               QStringLiteral(" possuí Títulos que já foram Empenhados\rImpossível alterar a Comissão do "
                              "Representante. Verifique...");
    return {};
}

// Takes what is left of the products after the commission and turns it into a percentage. Items of
// 600 at 5% and 400 at 2% give 30 + 8 = 38; on products of 1000 that leaves 96.2%, so the result
// is 3.8. The divisor is totalProduto, not the sum of the items, so the two must agree for a true
// average.
double PercentualComissaoAlteracao(bool comissaoPorProduto, double comissaoNota, double totalProduto,
                                   const QList<ItemComissaoAlteracaoNota>& itens)
{
    if (!comissaoPorProduto)
        return os::roundHalfAway(comissaoNota, 3);
    if (totalProduto == 0)
        return 0;
    double comissao = 0;
    for (const ItemComissaoAlteracaoNota& i : itens)
        comissao += i.percentualComissao / 100 * i.total;
    return os::roundHalfAway(100 - (totalProduto - comissao) / totalProduto * 100, 3);
}

QList<ItemComissaoAlteracaoNota> LerItensComissaoAlteracao(db::Transaction& tr, int empresa, int serie, int numero)
{
    QList<ItemComissaoAlteracaoNota> itens;
    // The columns are read by position into ItemComissaoAlteracaoNota, total first, so the SELECT
    // must keep the order of the struct.
    db::Query q(tr, QStringLiteral("SELECT TOTAL, PERCENTUAL_COMISSAO FROM IT_NOTA WHERE EMPRESA = :EMPRESA AND "
                                   "SERIE = :SERIE AND NUMERO = :NUMERO ORDER BY SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    for (; !q.eof(); q.next())
        itens << ItemComissaoAlteracaoNota{q.field(0).asDouble(), q.field(1).asDouble()};
    return itens;
}

// Products of 1000 less a discount of 100 at 5% earn 45; over a total of 1200 that is 3.75%.
// Applied to the total, the result gives the same 45 again.
double ComissaoRealAlteracao(double totalProduto, double desconto, double percentual, double total)
{
    if (total == 0)
        return 0;
    return os::roundHalfAway((totalProduto - desconto) * percentual / 100 / total * 100, 3);
}

int TitulosIniciaisNotaGravada(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT VALOR_ENTRADA, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, VALOR_IPI, "
                                   "VALOR_SUBSTITUICAO_TRIBUTARIA FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = "
                                   ":SERIE AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty())
        return 0;
    // These six amounts come from the stored invoice; any other field of NotaTitulos keeps its
    // default.
    NotaTitulos n;
    n.valorEntrada = q.field(0).asDouble();
    n.frete = q.field(1).asDouble();
    n.seguro = q.field(2).asDouble();
    n.despesa = q.field(3).asDouble();
    n.ipi = q.field(4).asDouble();
    n.substituicao = q.field(5).asDouble();
    return TitulosIniciaisNota(n, OpcoesTitulosNota::daEmpresaAtual());
}

std::optional<DadosComissaoTitulos> DadosComissaoAlteracao(const NotaComissaoAlteracao& nota, int quantidadeTitulos)
{
    const QString& k = nota.tipoComissao;
    const bool regraConhecida = k == TipoComissaoFatura || k == TipoComissaoPrimeiraParcela ||
                                k == TipoComissaoLiquidacao || k == TipoComissaoLiquidacaoIntegral;
    // Nothing is returned here, which makes AtualizarComissoesAlteracao leave the titles
    // untouched.
    if (!nota.naturezaExiste || !regraConhecida)
        return std::nullopt;
    // From here on there is a result even when the nature pays no commission, so the titles are
    // rewritten with an empty kind and the default commission.
    DadosComissaoTitulos d;
    d.vendedor = nota.representante;
    // Five titles with 2 initial ones leave 3 instalments; a single title with 2 initial ones
    // leaves none. The inner max keeps the upper bound from falling below 0, which std::clamp does
    // not allow.
    d.primeiraParcela = std::clamp(nota.titulosIniciais, 0, std::max(0, quantidadeTitulos));
    d.quantidadeVencimentos = quantidadeTitulos - d.primeiraParcela;
    // A nature that pays no commission leaves the titles with none.
    if (nota.naturezaGeraComissao) {
        d.tipoComissao = k;
        // With a total of 1200 and initial titles worth 200, the base is 1200 for the
        // first-instalment kind and 1000 for the others.
        d.comissao.percentual = nota.comissaoReal;
        // The instalments share what the down-payment and tax titles leave.
        d.comissao.base = k == TipoComissaoPrimeiraParcela ? nota.total : nota.total - nota.valorTitulosIniciais;
        // Instalments of unequal values each carry the commission on their own value.
        d.baseFaturaPeloValor = true;
    }
    return d;
}

void AlterarCentroCustoTitulos(db::Transaction& tr, const ChaveParcelas& chave, const QVariant& centroCusto)
{
    alterarTitulos(tr, chave, QStringLiteral("CENTRO_CUSTO"), centroCusto);
}

void AlterarPlanoContasTitulos(db::Transaction& tr, const ChaveParcelas& chave, const QVariant& planoContas)
{
    alterarTitulos(tr, chave, QStringLiteral("PLANO_CONTAS"), planoContas);
}

bool AtualizarComissoesAlteracao(db::Transaction& tr, const ChaveParcelas& chave, const NotaComissaoAlteracao& nota,
                                 const PassoTituloNota& passo)
{
    // Titles of other customers are dropped, since the counts and sums below must cover this
    // customer's titles alone.
    QList<TituloNota> titulos;
    for (const TituloNota& t : LerTitulosComissao(tr, TabelaParcelas::Receber, chave))
        if (t.cliente == chave.cliente)
            titulos << t;
    // Works on a copy: the caller's titulosIniciais and valorTitulosIniciais are replaced by
    // values taken from the stored invoice and its titles.
    NotaComissaoAlteracao n = nota;
    n.titulosIniciais = TitulosIniciaisNotaGravada(tr, chave.empresa, chave.serie, chave.numero);
    n.valorTitulosIniciais = 0;
    // The initial titles are taken by position, so the sum relies on the list starting with them.
    // The min stops the loop when there are fewer titles than expected.
    for (qsizetype i = 0; i < std::min<qsizetype>(n.titulosIniciais, titulos.size()); ++i)
        n.valorTitulosIniciais += titulos[i].valor;
    const std::optional<DadosComissaoTitulos> dados = DadosComissaoAlteracao(n, static_cast<int>(titulos.size()));
    if (!dados || titulos.isEmpty())
        return false;
    // The new commissions are worked out on the list in memory first and then written to RECEBER,
    // with passo handed on to the writing.
    GravarComissoesTitulos(tr, TabelaParcelas::Receber, chave, AtualizarComissoesTitulos(titulos, *dados), passo);
    return true;
}
