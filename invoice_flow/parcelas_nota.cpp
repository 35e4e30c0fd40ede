/*
 * Works out the instalments (titles) of an invoice and their commissions, and holds the SQL that
 * stores them in RECEBER or in the staging table IT_NOTA_PARCELA. GerarTitulosNota turns invoice
 * sums, due days and company options into titles, and GravarTitulosNota inserts them. A later
 * refresh goes through LerTitulosComissao, AtualizarComissoesTitulos and GravarComissoesTitulos
 * within one transaction, because the read locks the rows that the write then updates.
 * TransferirParcelasNota moves staged rows to RECEBER. The functions that query work on the
 * caller's db::Transaction and leave the commit to the caller.
 */
#include "invoice_flow/parcelas_nota.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/funcoes_negocio.h"
#include "services/parsis.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Builds the VALUES list from the same column list that names the INSERT columns, so the two
// cannot fall out of order: EMPRESA and SEQ give ":EMPRESA, :SEQ".
QString listaParametros(const QStringList& colunas, const QString& prefixo = QStringLiteral(":"))
{
    QStringList p;
    for (const QString& c : colunas)
        p << prefixo + c;
    return p.join(QStringLiteral(", "));
}

// Each column is bound to a parameter of its own name: VALOR and SALDO give "VALOR = :VALOR, SALDO
// = :SALDO".
QString atribuicoes(const QStringList& colunas)
{
    QStringList p;
    for (const QString& c : colunas)
        p << c + QStringLiteral(" = :") + c;
    return p.join(QStringLiteral(", "));
}

// Selects the instalments of one invoice for one customer. It must stay above ChaveParcelaNota,
// which is concatenated from it during static initialisation, and that runs from top to bottom.
const QString CondicaoParcelasNota = QStringLiteral(
    "EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE");
const QString ChaveParcelaNota = CondicaoParcelasNota + QStringLiteral(" AND SEQ = :SEQ");
// The OLD_ parameters locate the stored row, so one statement can bind new column values and the
// old key without the names clashing.
const QString ChaveOldParcelaNota = QStringLiteral(
    "EMPRESA = :OLD_EMPRESA AND DOCUMENTO = :OLD_DOCUMENTO AND CLIENTE = :OLD_CLIENTE AND NUMERO = :OLD_NUMERO "
    "AND SERIE = :OLD_SERIE AND SEQ = :OLD_SEQ");

// Both table pairs get their statements from this one builder, so a table passed here must have
// every column of ColunasParcela, and its payment table every column of ColunasPagamentoParcela.
ComandosParcelas montarComandosParcelas(const QString& tabela, const QString& pagamentos)
{
    const QStringList& colunas = ColunasParcela();
    const QStringList& colunasPag = ColunasPagamentoParcela();
    const QStringList chave{"EMPRESA", "DOCUMENTO", "CLIENTE", "NUMERO", "SERIE", "SEQ"};
    // Key columns stay out of the SET list, so the UPDATE cannot move a row to another key; that
    // takes a delete and an insert. TAXA_JUROS_MENSAL is written by the insert only, and an update
    // leaves the stored rate as it is.
    QStringList alteradas;
    for (const QString& c : colunas)
        if (!chave.contains(c) && c != QLatin1String("TAXA_JUROS_MENSAL"))
            alteradas << c;
    // For payments ITEM belongs to the key as well, so it is left out of the SET list and matched
    // through :OLD_ITEM.
    QStringList pagAlteradas;
    for (const QString& c : colunasPag)
        if (!chave.contains(c) && c != QLatin1String("ITEM"))
            pagAlteradas << c;

    ComandosParcelas c;
    c.tabela = tabela;
    c.tabelaPagamentos = pagamentos;
    QStringList selecionadas;
    for (const QString& col : colunas)
        selecionadas << QStringLiteral("R.") + col;
    // The joins are LEFT joins so that an instalment without a collection instruction, situation
    // or account is still listed, with an empty description. Columns need the R. prefix because
    // EMPRESA exists in the joined tables too.
    c.selecionar = QStringLiteral("SELECT ") + selecionadas.join(QStringLiteral(", ")) +
                   QStringLiteral(", I.DESCRICAO DESCRICAO_INSTRUCAO_COBRANCA, S.DESCRICAO DESCRICAO_SITUACAO_TITULO, "
                                  "C.DESCRICAO DESCRICAO_CONTA FROM ") +
                   tabela +
                   QStringLiteral(" R LEFT JOIN INSTRUCAO_COBRANCA I ON (I.EMPRESA = R.EMPRESA AND I.CADASTRO = "
                                  "R.INSTRUCAO_COBRANCA) LEFT JOIN SITUACAO_TITULO S ON (S.EMPRESA = R.EMPRESA AND "
                                  "S.CADASTRO = R.SITUACAO_TITULO) LEFT JOIN CONTA C ON (C.EMPRESA = R.EMPRESA AND "
                                  "C.CADASTRO = R.CONTA) WHERE R.EMPRESA = :EMPRESA AND R.DOCUMENTO = :DOCUMENTO AND "
                                  "R.CLIENTE = :CLIENTE AND R.NUMERO = :NUMERO AND R.SERIE = :SERIE ORDER BY R.SEQ");
    c.inserir = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + listaParametros(colunas) + QStringLiteral(")");
    c.alterar = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + atribuicoes(alteradas) +
                QStringLiteral(" WHERE ") + ChaveOldParcelaNota;
    c.excluir = QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE ") + ChaveOldParcelaNota;
    // Reads the payments by the current key of the instalment, while the update and delete below
    // go by the OLD_ key.
    c.selecionarPagamentos = QStringLiteral("SELECT ") + colunasPag.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM ") + pagamentos + QStringLiteral(" WHERE ") + ChaveParcelaNota +
                             QStringLiteral(" ORDER BY ITEM");
    c.inserirPagamento = QStringLiteral("INSERT INTO ") + pagamentos + QStringLiteral(" (") +
                         colunasPag.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         listaParametros(colunasPag) + QStringLiteral(")");
    c.alterarPagamento = QStringLiteral("UPDATE ") + pagamentos + QStringLiteral(" SET ") + atribuicoes(pagAlteradas) +
                         QStringLiteral(" WHERE ") + ChaveOldParcelaNota + QStringLiteral(" AND ITEM = :OLD_ITEM");
    c.excluirPagamento = QStringLiteral("DELETE FROM ") + pagamentos + QStringLiteral(" WHERE ") +
                         ChaveOldParcelaNota + QStringLiteral(" AND ITEM = :OLD_ITEM");
    // Highest SEQ and total value for one customer's instalments. Without any rows the aggregates
    // still return one row, with both fields NULL.
    c.somarParcelas = QStringLiteral("SELECT MAX(SEQ) SEQ, SUM(VALOR) TOTAL FROM ") + tabela +
                      QStringLiteral(" WHERE ") + CondicaoParcelasNota;
    return c;
}

} // namespace

// Both conditions must hold: the company generates its receivables on authorisation, and the
// invoice has one of these two statuses. The comparison is exact, including case, so any other
// status leads to RECEBER.
bool UtilizaTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status)
{
    return geraFinanceiroAutorizaNota &&
           (status == QLatin1String("Pendente") || status == QLatin1String("NFE Gerada"));
}

TabelaParcelas ModoTabelaParcelas(bool geraFinanceiroAutorizaNota, const QString& status)
{
    return UtilizaTabelaParcelas(geraFinanceiroAutorizaNota, status) ? TabelaParcelas::ParcelasNota
                                                                      : TabelaParcelas::Receber;
}

// This list feeds the select, the insert, the update and the copy in TransferirParcelasNota. A
// column added here must therefore exist in both RECEBER and IT_NOTA_PARCELA; one that is missing
// here is not copied on transfer.
const QStringList& ColunasParcela()
{
    static const QStringList c{
        "EMPRESA",          "DOCUMENTO",          "CLIENTE",         "NUMERO",
        "SERIE",            "SEQ",                "EMISSAO",         "VENCIMENTO",
        "VALOR",            "DATA_RECEBIMENTO",   "VALOR_RECEBIDO",  "SALDO",
        "JUROS_RECEBIDO",   "DESCONTO_CONCEDIDO", "HORA",            "REFERENCIA",
        "CONTA",            "SITUACAO_TITULO",    "VENDEDOR",        "ENTRADA",
        "AVISTA",           "DIAS",               "IMPRESSAO_DUPLICATA", "PLANO_CONTAS",
        "TIPO_COMISSAO",    "COMISSAO_REAL",      "VALOR_COMISSAO_FATURA", "STATUS_COMISSAO_FATURA",
        "SALDO_LIQUIDO",    "TAXA_JUROS_MENSAL",  "CENTRO_CUSTO",    "INSTRUCAO_COBRANCA",
        "PERC_COMISSAO_DESCONTO_IC", "BASE_COMISSAO_LIQUIDACAO", "NUMERO_BOLETO"};
    return c;
}

// Payment counterpart of ColunasParcela, shared by IT_RECEBER and IT_NOTA_PARCELA_PAGAMENTO under
// the same rule: a column must exist in both tables.
const QStringList& ColunasPagamentoParcela()
{
    static const QStringList c{"EMPRESA",
                               "DOCUMENTO",
                               "CLIENTE",
                               "NUMERO",
                               "SERIE",
                               "SEQ",
                               "ITEM",
                               "DATA",
                               "HORA",
                               "VALOR",
                               "JUROS_RECEBIDO",
                               "DESCONTO_CONCEDIDO",
                               "CONTA",
                               "CHEQUE_RECEBIDO",
                               "VALOR_COMISSAO_LIQUIDACAO",
                               "STATUS_COMISSAO_LIQUIDACAO",
                               "FORMA_PAGAMENTO",
                               "JUROS_PENDENTES",
                               "CLIENTE_DIGITO_VERIFICADOR",
                               "DATA_COMISSAO_EMPENHADA",
                               "BASE_CALCULO_COMISSAO_LIQUID"};
    return c;
}

// The two sets are built once, on the first call, and live until the program ends, so callers may
// keep the reference. Any mode other than ParcelasNota gets the RECEBER set.
const ComandosParcelas& ComandosTabelaParcelas(TabelaParcelas modo)
{
    static const ComandosParcelas receber =
        montarComandosParcelas(QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER"));
    static const ComandosParcelas nota =
        montarComandosParcelas(QStringLiteral("IT_NOTA_PARCELA"), QStringLiteral("IT_NOTA_PARCELA_PAGAMENTO"));
    return modo == TabelaParcelas::ParcelasNota ? nota : receber;
}

namespace {
// The invoice's instalments whatever their customer.
void definirNotaParcelas(db::Query& q, const ChaveParcelas& chave)
{
    // Binds four parameters and leaves :CLIENTE alone; a statement that also filters by customer
    // must bind it separately.
    q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
    q.setString(QStringLiteral("DOCUMENTO"), chave.documento);
    q.setInt(QStringLiteral("NUMERO"), chave.numero);
    q.setInt(QStringLiteral("SERIE"), chave.serie);
}
} // namespace

// Leaves the customer out on purpose of the filter: an invoice counts as generated even when its
// instalments stand under a customer other than chave.cliente.
bool VerificarParcelasGeradas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) QUANTIDADE FROM ") + ComandosTabelaParcelas(modo).tabela +
                        QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = :NUMERO "
                                       "AND SERIE = :SERIE"));
    definirNotaParcelas(q, chave);
    q.open();
    // COUNT returns a row even when nothing matches, so the field can be read without testing for
    // an empty result.
    return q.field(QStringLiteral("QUANTIDADE")).asInt() > 0;
}

// Finds a customer other than chave.cliente who holds instalments of the same invoice. With
// several, the lowest code is returned, so the answer does not depend on row order; 0 means there
// is none.
int ClienteOutrasParcelas(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CLIENTE FROM ") + ComandosTabelaParcelas(modo).tabela +
                        QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = :NUMERO "
                                       "AND SERIE = :SERIE AND CLIENTE <> :CLIENTE ORDER BY CLIENTE"));
    definirNotaParcelas(q, chave);
    q.setInt(QStringLiteral("CLIENTE"), chave.cliente);
    q.open();
    return q.isEmpty() ? 0 : q.field(QStringLiteral("CLIENTE")).asInt();
}

// Tells whether an authorised return invoice refers to the given access key. A blank key is
// answered with false before any query runs.
bool NotaDevolvida(db::Transaction& tr, int empresa, const QString& chaveAcesso)
{
    if (chaveAcesso.trimmed().isEmpty())
        return false;
    // N is the invoice that makes the reference, not the one referred to. The conditions on N in
    // the WHERE clause drop rows without a matching NOTA, so the LEFT JOIN counts like an inner
    // join here.
    db::Query q(tr, QStringLiteral("SELECT COUNT(I.NUMERO) TOTAL FROM IT_NOTA_REFERENCIADA I LEFT JOIN NOTA N "
                                   "USING (EMPRESA, SERIE, NUMERO) WHERE I.EMPRESA = :EMPRESA AND "
                                   "I.IDENTIFICACAO_ARQUIVO_XML = :CHAVE_ACESSO AND N.STATUS = 'NFE Autorizada' "
                                   "AND N.FINALIDADE_EMISSAO_NFE = :FINALIDADE"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("CHAVE_ACESSO"), chaveAcesso);
    q.setString(QStringLiteral("FINALIDADE"), QStringLiteral("Devolução"));
    q.open();
    return q.field(QStringLiteral("TOTAL")).asInt() > 0;
}

// Moves the staged instalments and their payments to RECEBER and IT_RECEBER, for whatever customer
// they carry, and returns how many instalments were moved. The result is 0 both when RECEBER
// already has instalments of the invoice and when nothing was staged; in either case no row
// changes.
int TransferirParcelasNota(db::Transaction& tr, const ChaveParcelas& chave)
{
    // Keeps a second call from inserting the same instalments twice.
    if (VerificarParcelasGeradas(tr, TabelaParcelas::Receber, chave))
        return 0;
    const QString condicao = QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = "
                                            ":NUMERO AND SERIE = :SERIE");
    // The same column list serves as insert target and select source, so values land in the column
    // of the same name whatever the physical order of either table.
    auto copiar = [&](const QString& destino, const QString& origem, const QStringList& colunas) {
        const QString lista = colunas.join(QStringLiteral(", "));
        db::Query q(tr, QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (") + lista +
                            QStringLiteral(") SELECT ") + lista + QStringLiteral(" FROM ") + origem + condicao);
        definirNotaParcelas(q, chave);
        q.execute();
        return q.rowsAffected();
    };
    // Instalments go in before their payments, so that each IT_RECEBER row finds its title in
    // place.
    const int parcelas = copiar(QStringLiteral("RECEBER"), QStringLiteral("IT_NOTA_PARCELA"), ColunasParcela());
    if (parcelas == 0)
        return 0;
    // The payments must be copied before the delete below, since that delete removes them from
    // staging.
    copiar(QStringLiteral("IT_RECEBER"), QStringLiteral("IT_NOTA_PARCELA_PAGAMENTO"), ColunasPagamentoParcela());
    // The staging rows' delete trigger takes their payments with them.
    db::Query apagar(tr, QStringLiteral("DELETE FROM IT_NOTA_PARCELA") + condicao);
    definirNotaParcelas(apagar, chave);
    apagar.execute();
    return parcelas;
}

// ---- The titles of an invoice ----

namespace {

// The commission of a title on its own base, for the kinds paid on the
// invoice; 0 for the kinds paid on settlement.
void comissaoSobreBase(TituloNota& t)
{
    const bool pagaNaFatura = t.comissaoReal > 0 &&
                              (t.tipoComissao == TipoComissaoFatura ||
                               (t.tipoComissao == TipoComissaoPrimeiraParcela && t.baseComissao > 0));
    // A base of 33.34 at 5% gives 1.667: commissions keep three decimals, while bases are held in
    // whole cents.
    t.valorComissaoFatura = pagaNaFatura ? os::roundHalfAway(t.baseComissao * t.comissaoReal / 100, 3) : 0.0;
}

} // namespace

// Amount to be split over the due dates. icmsDestino is not part of it; GerarTitulosNota adds that
// share separately when the option asks for it. Products 1000, freight 50, IPI 100 and discount 30
// give 1120.
double SomasTitulosNota::total() const
{
    return produtos + despesa + frete + seguro + ipi + substituicao - desconto - descontoIcms - descontoPisCofins -
           descontoIpi;
}

// Sums what the invoice bills. With a product total, the items decide one by one through their own
// flag; without one, the charges in the header count, provided the nature of the invoice generates
// titles.
SomasTitulosNota SomarTitulosNota(const NotaTitulos& nota)
{
    SomasTitulosNota s;
    if (nota.totalProduto != 0) {
        for (const ItemTitulosNota& i : nota.itens) {
            if (!i.geraDuplicata)
                continue;
            // One billable item is enough to make the invoice billable; items without the flag add
            // nothing to any sum.
            s.faturavel = true;
            s.produtos += i.total;
            s.despesa += i.despesa;
            s.frete += i.frete;
            s.seguro += i.seguro;
            s.ipi += i.ipi;
            s.substituicao += i.substituicao;
            s.icmsDestino += i.icmsDestino;
            s.desconto += i.desconto;
            s.descontoIcms += i.descontoIcms;
            s.descontoPisCofins += i.descontoPisCofins;
            s.descontoIpi += i.descontoIpi;
        }
    } else if (nota.naturezaGeraDuplicata) {
        // In this branch the products, the interstate share and the ICMS, PIS/COFINS and IPI
        // discounts keep their initial values, as only header charges and the header discount are
        // taken.
        s.faturavel = true;
        s.despesa = nota.despesa;
        s.frete = nota.frete;
        s.seguro = nota.seguro;
        s.ipi = nota.ipi;
        s.substituicao = nota.substituicao;
        s.desconto = nota.desconto;
    }
    return s;
}

// Terms of zero or negative days do not count as due dates: 30, 60, 0 gives 2.
int QuantidadeVencimentos(const QList<int>& dias)
{
    return static_cast<int>(std::count_if(dias.begin(), dias.end(), [](int d) { return d >= 1; }));
}

// Reduces the items to one base and one percentage for the whole invoice. The percentage is the
// average weighted by net value: 1000 at 5% and 500 at 2% give 60 on a base of 1500, hence 4%.
// Items are chosen by geraComissao alone, whether or not they generate a title.
ComissaoNota CalcularComissaoNota(const QList<ItemTitulosNota>& itens)
{
    ComissaoNota c;
    double comissao = 0;
    for (const ItemTitulosNota& i : itens) {
        if (!i.geraComissao)
            continue;
        c.base += i.total - i.desconto;
        comissao += (i.total - i.desconto) * i.percentualComissao / 100;
    }
    // A zero base, from no commissioned items or from full discounts, would divide by zero, so the
    // percentage becomes 0.
    c.percentual = c.base != 0 ? os::roundHalfAway(comissao / c.base * 100, 3) : 0.0;
    return c;
}

// Reads the options from the parameters of the current company. percentualComissaoDescontoIC is
// not among them and keeps its default until the caller sets it.
OpcoesTitulosNota OpcoesTitulosNota::daEmpresaAtual()
{
    using C = parsis::Coluna;
    const Parsis& p = ParsisEmpresaAtual();
    OpcoesTitulosNota o;
    o.substituicaoPrimeiraParcela = p.ativo(C::ST_PRIMEIRA_PARCELA_NF);
    o.somarImpostosPrimeiraParcela = p.ativo(C::SOMAR_IMPOSTOS_PRIMEIRA_PARCELA);
    o.parcelaUnicaImpostos = p.ativo(C::GERA_PARCELA_UNICA_IMPOSTOS_NF);
    o.prazoParcelaUnicaImpostos = p.inteiro(C::PRAZO_PARCELA_UNICA_IMPOSTOS_NF);
    o.icmsPrimeiraParcela = p.ativo(C::GERA_ICMS_PRIMEIRA_PARCELA);
    o.diaFaturamentoVencimento = p.ativo(C::UTILIZA_DIA_FATURAMENTO_VENCTO);
    o.naoGerarTituloQuebrado = p.ativo(C::NAO_GERAR_TITULO_QUEBRADO);
    o.naoGerarTituloQuebradoFim = p.ativo(C::NAO_GERAR_TITULO_QUEBRADO_FIM);
    return o;
}

namespace {
// A separate tax title needs the option and at least one positive charge in the header. The
// interstate ICMS share alone does not create one.
bool geraTituloImpostos(const NotaTitulos& nota, const OpcoesTitulosNota& opcoes)
{
    return opcoes.parcelaUnicaImpostos &&
           (nota.frete > 0 || nota.seguro > 0 || nota.despesa > 0 || nota.ipi > 0 || nota.substituicao > 0);
}
} // namespace

// Number of titles placed ahead of the first instalment: down payment, then taxes. It must follow
// the same conditions as GerarTitulosNota, where the same number comes out as the index of the
// first instalment.
int TitulosIniciaisNota(const NotaTitulos& nota, const OpcoesTitulosNota& opcoes)
{
    return (nota.valorEntrada > 0 ? 1 : 0) + (geraTituloImpostos(nota, opcoes) ? 1 : 0);
}

// Builds the titles in a fixed order: down payment, tax title, then one instalment per due date.
// Each amount is rounded on its own, the difference from the total is settled on a single
// instalment, and only then are commissions worked out.
TitulosNotaGerados GerarTitulosNota(const NotaTitulos& nota, const OpcoesTitulosNota& opcoes)
{
    TitulosNotaGerados r;
    r.comissao = CalcularComissaoNota(nota.itens);
    const SomasTitulosNota s = SomarTitulosNota(nota);
    const double total = s.total();
    const int n = QuantidadeVencimentos(nota.dias);
    // Set before the early return, so a caller can see the amount even when no titles come out.
    // Without due dates only the interstate share can remain in it.
    r.valorTitulos = os::roundMoney((n > 0 ? total : 0.0) + (opcoes.icmsPrimeiraParcela ? s.icmsDestino : 0.0));
    // The divisions by n below rely on this return.
    if (n == 0)
        return r;

    double parcela;
    // Share of each due date. The first two cases leave charges out of the division; they come
    // back on the first instalment, on the tax title or through the closing difference. With a
    // total of 1100, of which 100 is substitution, and two due dates, the first case gives 500
    // each.
    if (opcoes.substituicaoPrimeiraParcela)
        parcela = (total - s.substituicao) / n;
    else if (opcoes.somarImpostosPrimeiraParcela || opcoes.parcelaUnicaImpostos)
        parcela = (s.produtos - s.desconto) / n;
    else
        parcela = total / n;
    // The down payment is taken evenly off all instalments: 1000 over three due dates with 100
    // down gives 300 each, and 100 + 3 x 300 is 1000 again.
    if (nota.valorEntrada > 0)
        parcela -= nota.valorEntrada / n;
    const double icms = opcoes.icmsPrimeiraParcela ? s.icmsDestino : 0.0;
    const bool inteiros = opcoes.naoGerarTituloQuebrado || opcoes.naoGerarTituloQuebradoFim;

    // Running sum of the titles without the interstate share, so it can be compared with total,
    // which does not include that share either.
    double soma = 0;
    // Appends a title numbered by its position, from 1 without gaps, with the whole value still
    // open. The returned pointer refers to an element of the list and may be invalid after the
    // next append, so it has to be used at once.
    auto novo = [&](TipoTituloNota tipo, const QDate& vencimento, double valor) {
        TituloNota t;
        t.seq = static_cast<int>(r.titulos.size()) + 1;
        t.tipo = tipo;
        t.vencimento = vencimento;
        // Days are counted back from the final due date, so they agree with it even when the term
        // was shortened by a day.
        t.dias = static_cast<int>(nota.emissao.daysTo(vencimento));
        t.valor = t.saldo = valor;
        t.percComissaoDescontoIC = opcoes.percentualComissaoDescontoIC > 0 ? opcoes.percentualComissaoDescontoIC : 0.0;
        r.titulos.append(t);
        return &r.titulos.last();
    };
    if (nota.valorEntrada > 0)
        soma += novo(TipoTituloNota::Entrada, nota.emissao, os::roundMoney(nota.valorEntrada))->valor;
    const bool tituloImpostos = geraTituloImpostos(nota, opcoes);
    // The tax title gathers the charges and the interstate share; the first
    // instalment then carries neither.
    if (tituloImpostos)
        soma += novo(TipoTituloNota::Impostos, nota.emissao.addDays(opcoes.prazoParcelaUnicaImpostos),
                     os::roundMoney(s.impostos() + icms))
                    ->valor;
    // Index of the first instalment, after whichever leading titles were created: 0, 1 or 2.
    const qsizetype primeira = r.titulos.size();

    for (int k = 1; k <= n; ++k) {
        const int dias = k - 1 < nota.dias.size() ? nota.dias[k - 1] : 0;
        // With the option on, the invoicing day counts as day one: a 30-day term on an invoice of
        // the 1st falls due 29 days later, on the 30th, instead of on the 31st.
        const QDate vencimento = nota.emissao.addDays(opcoes.diaFaturamentoVencimento ? dias - 1 : dias);
        double valor = parcela;
        // Puts back what the division left out. If substitution has its own option, the share
        // already contains the other charges, so only the substitution is added. With a tax title
        // the charges are already billed there, and adding them would count them twice.
        if (k == 1 && opcoes.somarImpostosPrimeiraParcela && !tituloImpostos)
            valor += opcoes.substituicaoPrimeiraParcela ? s.substituicao : s.impostos();
        // A share of whole cents lies at least 1/1600 below the next unit:
        // four decimals keep a sum held just below a whole amount from losing it.
        if (inteiros)
            valor = std::trunc(os::roundHalfAway(valor, 4));
        valor = os::roundMoney(valor);
        // The interstate share comes after the truncation, so its cents survive the whole-amount
        // option: 33 plus 12.34 stays 45.34.
        if (k == 1 && !tituloImpostos)
            valor = os::roundMoney(valor + icms);
        novo(TipoTituloNota::Parcela, vencimento, valor);
        // The share is taken off exactly once in either case: it sits in this instalment's value
        // or was already added to the sum with the tax title.
        soma += valor - (k == 1 ? icms : 0.0);
    }

    // Brings the titles back to the total. 100 over three due dates gives 33.33 each and leaves
    // 0.01, so one title becomes 33.34; with whole amounts it is 33 each, and one becomes 34.
    // Comparing at three decimals ignores floating-point noise.
    if (os::roundHalfAway(soma, 3) != os::roundHalfAway(total, 3)) {
        // The difference goes to an instalment, first or last by option, and not to the down
        // payment or tax title, whose amounts are fixed.
        TituloNota& t = opcoes.naoGerarTituloQuebradoFim ? r.titulos.last() : r.titulos[primeira];
        t.valor = t.saldo = os::roundMoney(t.valor + (total - soma));
    }
    // The commission by the same rule that refreshes stored titles, so a
    // second save finds every figure as the first left it.
    DadosComissaoTitulos dc;
    // Has to follow the correction above, because the commission base of an instalment is capped
    // by its final value.
    dc.comissao = r.comissao;
    dc.quantidadeVencimentos = n;
    dc.tipoComissao = nota.tipoComissao;
    dc.primeiraParcela = static_cast<int>(primeira);
    dc.sobraNoUltimo = opcoes.naoGerarTituloQuebradoFim;
    r.titulos = AtualizarComissoesTitulos(r.titulos, dc);
    // A title of zero or less, for instance when the down payment exceeds the total, is only
    // flagged here; the list is still returned in full and the caller decides.
    r.valorInvalido = std::any_of(r.titulos.begin(), r.titulos.end(), [](const TituloNota& t) { return t.valor <= 0; });
    return r;
}

namespace {
// A commission the representative's payable already holds, or that was paid.
bool comissaoComprometida(const QString& status)
{
    // These three statuses freeze a commission: the refresh keeps its figures and counts its base
    // as already used. Any other status may be overwritten.
    return status == QLatin1String("Empenhado") || status == QLatin1String("Liquidado") ||
           status == QLatin1String("Cancelado");
}

// Clears the commission but keeps the seller and the discount percentage of the title.
void semComissao(TituloNota& t)
{
    t.tipoComissao.clear();
    t.comissaoReal = 0;
    t.baseComissao = 0;
    t.valorComissaoFatura = 0;
    t.statusComissaoFatura.clear();
}
} // namespace

// Recalculates the commissions of all titles and their payments in three steps: the base of each
// title, the cents left by the division, and the payments. It goes by list position, so the titles
// must come in SEQ order with the leading ones first.
QList<TituloNota> AtualizarComissoesTitulos(QList<TituloNota> titulos, const DadosComissaoTitulos& d)
{
    const double base = d.comissao.base;
    const double p = d.comissao.percentual;
    const int n = d.quantidadeVencimentos;
    // Starting share per due date. A base of 300 over three due dates starts at 100; for
    // instalments of 100, 80 and 120 the bases become 100, 80 and 80.
    double baseParcela = n > 0 ? base / n : 0.0;
    const bool liquidacao = d.tipoComissao == TipoComissaoLiquidacao || d.tipoComissao == TipoComissaoLiquidacaoIntegral;
    const bool valorProprio = d.baseFaturaPeloValor && d.tipoComissao == TipoComissaoFatura;
    // Only when the base is divided among the instalments can the division leave cents. The
    // first-instalment kind puts the whole base on one title, and valorProprio uses each title's
    // own value.
    const bool basePorParcela = d.tipoComissao != TipoComissaoPrimeiraParcela && !valorProprio;
    double somaBases = 0;
    qsizetype ultima = -1;
    for (qsizetype i = 0; i < titulos.size(); ++i) {
        TituloNota& t = titulos[i];
        if (d.percentualComissaoDescontoIC > 0)
            t.percComissaoDescontoIC = d.percentualComissaoDescontoIC;
        const bool parcela = i >= d.primeiraParcela;
        if (parcela)
            ultima = i;
        // A committed or paid title commission stays as it was stored.
        if (comissaoComprometida(t.statusComissaoFatura)) {
            // The frozen instalment still lowers the share of later ones, and its stored base
            // counts towards the sum, so the open titles cannot take that part again.
            if (parcela) {
                baseParcela = std::min(baseParcela, t.valor);
                somaBases += t.baseComissao;
            }
            continue;
        }
        t.vendedor = d.vendedor;
        // The down-payment and tax titles carry no commission.
        if (!parcela) {
            semComissao(t);
            continue;
        }
        t.tipoComissao = d.tipoComissao;
        t.comissaoReal = p;
        // Wipes the earlier status so that a title which no longer qualifies does not stay
        // credited.
        t.statusComissaoFatura.clear();
        if (t.tipoComissao == TipoComissaoPrimeiraParcela) {
            // The whole base goes to the first instalment and the others get 0. It is credited
            // only once that title has no balance left, whereas the invoice kind below is credited
            // straight away.
            t.baseComissao = p > 0 && i == d.primeiraParcela ? os::roundMoney(base) : 0.0;
            if (t.baseComissao > 0 && t.saldo <= 0)
                t.statusComissaoFatura = StatusComissaoCreditado;
        } else if (valorProprio) {
            t.baseComissao = os::roundMoney(t.valor);
        } else {
            // The lowest instalment met lowers the base of the later ones too;
            // titles beyond the invoice's base keep none.
            baseParcela = std::min(baseParcela, t.valor);
            t.baseComissao = std::max(0.0, std::min(os::roundMoney(baseParcela), os::roundMoney(base - somaBases)));
        }
        if (t.tipoComissao == TipoComissaoFatura && p > 0)
            t.statusComissaoFatura = StatusComissaoCreditado;
        comissaoSobreBase(t);
        somaBases += t.baseComissao;
    }
    // The cents the division leaves go to the instalment that takes the
    // amounts' cents, as the generation does.
    const qsizetype sobra = d.sobraNoUltimo ? ultima : d.primeiraParcela;
    // Positive when the bases fall short of the invoice's base, negative when they exceed it.
    const double falta = base - somaBases;
    // Only rounding leftovers are moved, up to one cent per due date. A base of 100 in three parts
    // leaves 0.01 and the first base becomes 33.34; the gap of 40 from bases of 100, 80 and 80
    // against 300 stays open. A frozen title is never adjusted.
    if (basePorParcela && n > 0 && sobra >= 0 && sobra < titulos.size() &&
        os::roundHalfAway(base, 3) != os::roundHalfAway(somaBases, 3) &&
        std::abs(falta) <= 0.01 * n + 0.0005 && !comissaoComprometida(titulos[sobra].statusComissaoFatura)) {
        TituloNota& t = titulos[sobra];
        t.baseComissao = std::max(0.0, os::roundMoney(t.baseComissao + falta));
        // The commission was calculated on the base before the cent was added, so it is worked out
        // again.
        comissaoSobreBase(t);
    }

    // Payments come last because their share depends on the final base of their title.
    for (qsizetype i = 0; i < titulos.size(); ++i) {
        TituloNota& t = titulos[i];
        if (comissaoComprometida(t.statusComissaoFatura))
            continue;
        // Committed settlements keep their figures; the others share what is left of the base.
        double baseCreditada = 0;
        // All frozen bases are added up before any open payment is handled, since an open payment
        // may stand earlier in the list than a frozen one.
        for (const PagamentoTituloNota& pg : t.pagamentos)
            if (comissaoComprometida(pg.statusComissao))
                baseCreditada += pg.baseComissao;
        for (PagamentoTituloNota& pg : t.pagamentos) {
            if (comissaoComprometida(pg.statusComissao))
                continue;
            // Payments earn commission only under the two settlement kinds and only on
            // instalments. Under the other known kinds, with no kind, or on leading titles, their
            // commission is cleared; a kind that matches none of these leaves the payment as
            // stored.
            if (liquidacao && i >= d.primeiraParcela) {
                if (t.comissaoReal > 0 && pg.formaGeraComissao) {
                    pg.statusComissao = StatusComissaoCreditado;
                    pg.baseComissao = BaseComissaoLiquidacao(pg.valor, pg.juros, t.baseComissao, baseCreditada);
                    pg.valorComissao = os::roundHalfAway(pg.baseComissao * t.comissaoReal / 100, 3);
                    // Each credited payment uses up part of the title's base, so the next one is
                    // calculated on what it leaves.
                    baseCreditada += pg.baseComissao;
                } else {
                    pg.statusComissao.clear();
                    pg.baseComissao = pg.valorComissao = 0;
                }
            } else if (i < d.primeiraParcela || d.tipoComissao == TipoComissaoFatura ||
                       d.tipoComissao == TipoComissaoPrimeiraParcela || d.tipoComissao.isEmpty()) {
                pg.statusComissao.clear();
                pg.baseComissao = pg.valorComissao = 0;
            }
        }
    }
    return titulos;
}

// Loads the item values that SomarTitulosNota and CalcularComissaoNota work on.
QList<ItemTitulosNota> LerItensTitulosNota(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT I.TOTAL, I.VALOR_DESPESA_RATEADO, I.VALOR_FRETE_RATEADO, I.VALOR_SEGURO_RATEADO, "
                        "I.VALOR_IPI, I.VALOR_SUBSTITUICAO_TRIBUTARIA, I.VALOR_ICMS_INTER_DESTINO, "
                        "I.VALOR_DESCONTO_RATEADO, I.DESCONTO_ICMS_TOTAL, I.DESCONTO_PIS_COFINS_TOTAL, "
                        "I.DESCONTO_IPI_TOTAL, I.PERCENTUAL_COMISSAO, N.GERA_DUPLICATA, N.GERA_COMISSAO FROM IT_NOTA I "
                        "LEFT JOIN NATUREZA_OPERACAO N ON (N.EMPRESA = I.EMPRESA AND N.CADASTRO = "
                        "I.NATUREZA_OPERACAO) WHERE I.EMPRESA = :EMPRESA AND I.SERIE = :SERIE AND I.NUMERO = :NUMERO "
                        "ORDER BY I.SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    QList<ItemTitulosNota> itens;
    for (; !q.eof(); q.next()) {
        // Fields are read by position, so the numbers below must follow the order of the SELECT
        // list; a column inserted in the middle shifts all later ones.
        auto v = [&q](int i) { return q.field(i).asDouble(); };
        ItemTitulosNota i;
        i.total = v(0);
        i.despesa = v(1);
        i.frete = v(2);
        i.seguro = v(3);
        i.ipi = v(4);
        i.substituicao = v(5);
        i.icmsDestino = v(6);
        i.desconto = v(7);
        i.descontoIcms = v(8);
        i.descontoPisCofins = v(9);
        i.descontoIpi = v(10);
        i.percentualComissao = v(11);
        // The flags come from the operation nature, where "2" means yes. The LEFT JOIN keeps an
        // item whose nature is not found, and such an item gets neither flag.
        i.geraDuplicata = q.field(12).asString() == QLatin1String("2");
        i.geraComissao = q.field(13).asString() == QLatin1String("2");
        itens << i;
    }
    return itens;
}

namespace {

// The commission columns of a title, by the parameter names both statements use.
void vincularComissaoTitulo(db::Query& q, const TituloNota& t)
{
    // The insert and the update must keep these six parameter names. BASE_COMISSAO is stored in
    // the column BASE_COMISSAO_LIQUIDACAO, whatever the commission kind.
    q.setValue(QStringLiteral("TIPO_COMISSAO"), db::textOrNull(t.tipoComissao));
    q.setDouble(QStringLiteral("COMISSAO_REAL"), os::roundHalfAway(t.comissaoReal, 3));
    q.setDouble(QStringLiteral("BASE_COMISSAO"), os::roundMoney(t.baseComissao));
    q.setDouble(QStringLiteral("VALOR_COMISSAO"), os::roundHalfAway(t.valorComissaoFatura, 3));
    q.setValue(QStringLiteral("STATUS_COMISSAO"), db::textOrNull(t.statusComissaoFatura));
    // A percentage of zero or less is stored as NULL rather than 0.
    q.setValue(QStringLiteral("PERC_DESCONTO_IC"),
               t.percComissaoDescontoIC > 0 ? QVariant(t.percComissaoDescontoIC) : QVariant());
}
} // namespace

// Inserts the generated titles as fully open. All rows take customer, seller and the header data
// from chave and c; the cliente and vendedor fields of the titles are not used here.
void GravarTitulosNota(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave,
                       const CabecalhoTitulosNota& c, const QList<TituloNota>& titulos, const PassoTituloNota& passo)
{
    db::Query q(tr, QStringLiteral("INSERT INTO ") + ComandosTabelaParcelas(modo).tabela +
                        QStringLiteral(" (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, HORA, VENCIMENTO, "
                                       "DIAS, VALOR, SALDO, SALDO_LIQUIDO, REFERENCIA, VALOR_RECEBIDO, JUROS_RECEBIDO, "
                                       "DESCONTO_CONCEDIDO, VALOR_CHEQUE, VARIACAO, JUROS_PENDENTES, VALOR_DESPESA, "
                                       "ENTRADA, AVISTA, IMPRESSAO_DUPLICATA, VENDEDOR, PLANO_CONTAS, BANCO, "
                                       "SITUACAO_TITULO, TAXA_JUROS_MENSAL, CENTRO_CUSTO, INSTRUCAO_COBRANCA, "
                                       "TIPO_COMISSAO, COMISSAO_REAL, VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA, "
                                       "BASE_COMISSAO_LIQUIDACAO, PERC_COMISSAO_DESCONTO_IC) VALUES (:EMPRESA, "
                                       ":DOCUMENTO, :CLIENTE, :NUMERO, :SERIE, :SEQ, :EMISSAO, :HORA, :VENCIMENTO, "
                                       ":DIAS, :VALOR, :VALOR, :VALOR, :REFERENCIA, 0, 0, 0, 0, 0, 0, 0, '1', '1', "
                                       "'1', :VENDEDOR, :PLANO_CONTAS, :BANCO, :SITUACAO_TITULO, :TAXA, :CENTRO_CUSTO, "
                                       ":INSTRUCAO_COBRANCA, :TIPO_COMISSAO, :COMISSAO_REAL, :VALOR_COMISSAO, "
                                       ":STATUS_COMISSAO, :BASE_COMISSAO, :PERC_DESCONTO_IC)"));
    // Taken once, so all titles of the invoice carry the same time even if the minute changes
    // during the loop.
    const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    for (const TituloNota& t : titulos) {
        // The optional callback receives the SEQ before the row is written.
        if (passo)
            passo(t.seq);
        q.setInt(QStringLiteral("EMPRESA"), chave.empresa);
        q.setString(QStringLiteral("DOCUMENTO"), chave.documento);
        q.setInt(QStringLiteral("CLIENTE"), chave.cliente);
        q.setInt(QStringLiteral("NUMERO"), chave.numero);
        q.setInt(QStringLiteral("SERIE"), chave.serie);
        q.setInt(QStringLiteral("SEQ"), t.seq);
        q.setDateTime(QStringLiteral("EMISSAO"), QDateTime(c.emissao, QTime(0, 0)));
        q.setString(QStringLiteral("HORA"), hora);
        q.setDateTime(QStringLiteral("VENCIMENTO"), QDateTime(t.vencimento, QTime(0, 0)));
        q.setInt(QStringLiteral("DIAS"), t.dias);
        // One parameter fills VALOR, SALDO and SALDO_LIQUIDO, so a new title starts with its whole
        // value outstanding.
        q.setDouble(QStringLiteral("VALOR"), os::roundMoney(t.valor));
        // Cuts the reference to its first 50 characters.
        q.setString(QStringLiteral("REFERENCIA"), c.referencia.left(50));
        q.setInt(QStringLiteral("VENDEDOR"), c.vendedor);
        q.setString(QStringLiteral("PLANO_CONTAS"), c.planoContas);
        q.setInt(QStringLiteral("BANCO"), c.banco);
        q.setValue(QStringLiteral("SITUACAO_TITULO"), db::codeOrNull(c.situacaoTitulo));
        q.setDouble(QStringLiteral("TAXA"), os::roundMoney(c.taxaJurosMensal));
        q.setValue(QStringLiteral("CENTRO_CUSTO"), db::codeOrNull(c.centroCusto));
        q.setValue(QStringLiteral("INSTRUCAO_COBRANCA"), db::codeOrNull(c.instrucaoCobranca));
        vincularComissaoTitulo(q, t);
        q.execute();
    }
}

// Reads the titles of the invoice for every customer, together with their payments, and locks
// them. The locks last until the transaction ends, so GravarComissoesTitulos must run in the same
// one.
QList<TituloNota> LerTitulosComissao(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave)
{
    const ComandosParcelas& s = ComandosTabelaParcelas(modo);
    // The order by SEQ matters beyond display: AtualizarComissoesTitulos recognises the leading
    // titles and the first instalment by their position.
    db::Query q(tr, QStringLiteral("SELECT SEQ, CLIENTE, VENCIMENTO, DIAS, VALOR, SALDO, VENDEDOR, TIPO_COMISSAO, "
                                   "COMISSAO_REAL, BASE_COMISSAO_LIQUIDACAO, VALOR_COMISSAO_FATURA, "
                                   "STATUS_COMISSAO_FATURA, PERC_COMISSAO_DESCONTO_IC FROM ") +
                        s.tabela +
                        QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = :NUMERO AND "
                                       "SERIE = :SERIE ORDER BY SEQ, CLIENTE FOR UPDATE WITH LOCK"));
    definirNotaParcelas(q, chave);
    q.open();
    // The titles and their settlements are held until the refresh is written:
    // a commitment another station runs meanwhile waits, and one it made
    // before is read here and kept.
    db::Query travaPagamentos(tr, QStringLiteral("SELECT ITEM FROM ") + s.tabelaPagamentos +
                                      QStringLiteral(" WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND NUMERO = "
                                                     ":NUMERO AND SERIE = :SERIE FOR UPDATE WITH LOCK"));
    definirNotaParcelas(travaPagamentos, chave);
    travaPagamentos.open();
    // Firebird locks a row when it is fetched, so the empty loop has to run through the whole
    // result; opening the query alone would not hold all payments.
    for (; !travaPagamentos.eof(); travaPagamentos.next()) {
    }
    // Separate from the locking query because WITH LOCK works on a single table only, and this one
    // needs the join to learn whether the payment form earns commission.
    db::Query pg(tr, QStringLiteral("SELECT P.ITEM, P.VALOR, P.JUROS_RECEBIDO, P.STATUS_COMISSAO_LIQUIDACAO, "
                                    "P.BASE_CALCULO_COMISSAO_LIQUID, P.VALOR_COMISSAO_LIQUIDACAO, F.GERA_COMISSAO FROM ") +
                         s.tabelaPagamentos +
                         QStringLiteral(" P LEFT JOIN FORMA_PAGAMENTO F ON (F.EMPRESA = P.EMPRESA AND F.CADASTRO = "
                                        "P.FORMA_PAGAMENTO) WHERE P.EMPRESA = :EMPRESA AND P.DOCUMENTO = :DOCUMENTO "
                                        "AND P.CLIENTE = :CLIENTE AND P.NUMERO = :NUMERO AND P.SERIE = :SERIE AND "
                                        "P.SEQ = :SEQ ORDER BY P.ITEM"));
    QList<TituloNota> titulos;
    for (; !q.eof(); q.next()) {
        auto f = [&q](const char* c) { return q.field(QLatin1String(c)); };
        TituloNota t;
        t.seq = f("SEQ").asInt();
        // The customer is kept per title, as titles of one invoice may stand under different
        // customers and the update needs the full key.
        t.cliente = f("CLIENTE").asInt();
        t.vencimento = f("VENCIMENTO").asDate();
        t.dias = f("DIAS").asInt();
        t.valor = f("VALOR").asDouble();
        t.saldo = f("SALDO").asDouble();
        t.vendedor = f("VENDEDOR").asInt();
        t.tipoComissao = f("TIPO_COMISSAO").asString();
        t.comissaoReal = f("COMISSAO_REAL").asDouble();
        t.baseComissao = f("BASE_COMISSAO_LIQUIDACAO").asDouble();
        t.valorComissaoFatura = f("VALOR_COMISSAO_FATURA").asDouble();
        t.statusComissaoFatura = f("STATUS_COMISSAO_FATURA").asString();
        t.percComissaoDescontoIC = f("PERC_COMISSAO_DESCONTO_IC").asDouble();
        definirNotaParcelas(pg, chave);
        pg.setInt(QStringLiteral("CLIENTE"), t.cliente);
        pg.setInt(QStringLiteral("SEQ"), t.seq);
        pg.open();
        for (; !pg.eof(); pg.next()) {
            auto g = [&pg](const char* c) { return pg.field(QLatin1String(c)); };
            PagamentoTituloNota p;
            p.item = g("ITEM").asInt();
            p.valor = g("VALOR").asDouble();
            p.juros = g("JUROS_RECEBIDO").asDouble();
            p.formaGeraComissao = g("GERA_COMISSAO").asString() == QLatin1String("2");
            p.statusComissao = g("STATUS_COMISSAO_LIQUIDACAO").asString();
            p.baseComissao = g("BASE_CALCULO_COMISSAO_LIQUID").asDouble();
            p.valorComissao = g("VALOR_COMISSAO_LIQUIDACAO").asDouble();
            t.pagamentos << p;
        }
        // Closed so that the same query can be opened again with the key of the next title.
        pg.close();
        titulos << t;
    }
    return titulos;
}

// Writes back the seller and the commission figures only; values, balances and due dates are not
// touched. Frozen commissions are written too, with the figures that were read.
void GravarComissoesTitulos(db::Transaction& tr, TabelaParcelas modo, const ChaveParcelas& chave,
                            const QList<TituloNota>& titulos, const PassoTituloNota& passo)
{
    const ComandosParcelas& s = ComandosTabelaParcelas(modo);
    db::Query t(tr, QStringLiteral("UPDATE ") + s.tabela +
                        QStringLiteral(" SET VENDEDOR = :VENDEDOR, TIPO_COMISSAO = :TIPO_COMISSAO, COMISSAO_REAL = "
                                       ":COMISSAO_REAL, BASE_COMISSAO_LIQUIDACAO = :BASE_COMISSAO, VALOR_COMISSAO_FATURA = "
                                       ":VALOR_COMISSAO, STATUS_COMISSAO_FATURA = :STATUS_COMISSAO, "
                                       "PERC_COMISSAO_DESCONTO_IC = :PERC_DESCONTO_IC WHERE ") +
                        ChaveParcelaNota);
    db::Query p(tr, QStringLiteral("UPDATE ") + s.tabelaPagamentos +
                        QStringLiteral(" SET STATUS_COMISSAO_LIQUIDACAO = :STATUS_COMISSAO, "
                                       "BASE_CALCULO_COMISSAO_LIQUID = :BASE, VALOR_COMISSAO_LIQUIDACAO = "
                                       ":VALOR_COMISSAO WHERE ") +
                        ChaveParcelaNota + QStringLiteral(" AND ITEM = :ITEM"));
    // Completes the key with the customer and SEQ of the title itself, not with chave.cliente. It
    // serves both statements, which share ChaveParcelaNota.
    auto chaveTitulo = [&chave](db::Query& q, const TituloNota& x) {
        definirNotaParcelas(q, chave);
        q.setInt(QStringLiteral("CLIENTE"), x.cliente);
        q.setInt(QStringLiteral("SEQ"), x.seq);
    };
    for (const TituloNota& x : titulos) {
        if (passo)
            passo(x.seq);
        chaveTitulo(t, x);
        t.setValue(QStringLiteral("VENDEDOR"), db::codeOrNull(x.vendedor));
        vincularComissaoTitulo(t, x);
        t.execute();
        // The payment update needs the key of its title plus ITEM. A title without payments simply
        // skips this loop, and the callback is not called for single payments.
        for (const PagamentoTituloNota& pg : x.pagamentos) {
            chaveTitulo(p, x);
            p.setInt(QStringLiteral("ITEM"), pg.item);
            p.setValue(QStringLiteral("STATUS_COMISSAO"), db::textOrNull(pg.statusComissao));
            p.setDouble(QStringLiteral("BASE"), os::roundHalfAway(pg.baseComissao, 3));
            p.setDouble(QStringLiteral("VALOR_COMISSAO"), os::roundHalfAway(pg.valorComissao, 3));
            p.execute();
        }
    }
}
