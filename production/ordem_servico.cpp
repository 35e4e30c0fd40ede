/*
 * Checks and totals the items of service orders, settles and reverses their quantities size by
 * size, and builds the payable document of an order. An edited item passes through the rules of
 * RegrasItemOrdemServico, which compute its quantity and total before the write and sum the order
 * again after it. Settlement and reversal share one path: travarItem reads the locked row into an
 * ItemLido, the arrays change in memory, and escreverItem rounds them and writes them back. Size n
 * sits in the columns ending in nn and at array index n - 1. The caller owns the transaction;
 * nothing here commits.
 */
#include "production/ordem_servico.h"

#include "payables/condicao_pagamento_pagar.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/repeticao.h"

#include <QLocale>

namespace {

// Pads to two digits, as the size columns are named: 3 gives "03" and 12 gives "12".
QString tamanho(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString colunaTamanho(int n)
{
    return QStringLiteral("QUANTIDADE_TAMANHO_GRADE_") + tamanho(n);
}
QString colunaBaixada(int n)
{
    return QStringLiteral("QUANTIDADE_BAIXADA_GRADE_") + tamanho(n);
}
// Each size has two settled columns, such as QUANTIDADE_BAIXADA_GRADE_03 for `primeira` and
// QUANTIDADE_BAIXADA_GRADE_03_2 for `segunda`; what is settled of the size is the sum of both.
QString colunaSegunda(int n)
{
    return QStringLiteral("QUANTIDADE_BAIXADA_GRADE_") + tamanho(n) + QStringLiteral("_2");
}

// `existe` tells a product that was not found from one that was found with grade 0.
struct ProdutoOrdemServico {
    bool existe = false;
    int grade = 0;
    QString referencia, descricao;
};

// A code of 0 or less returns the empty result without a query, so callers can pass the code of an
// unfilled row.
ProdutoOrdemServico lerProdutoOrdemServico(db::Transaction& tr, int empresa, int produto)
{
    ProdutoOrdemServico p;
    if (produto <= 0)
        return p;
    db::Query q(tr, QStringLiteral("SELECT GRADE_PRODUTO, REFERENCIA, DESCRICAO FROM PRODUTO "
                                   "WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), produto);
    q.open();
    if (q.isEmpty())
        return p;
    p.existe = true;
    p.grade = q.field(0).asInt();
    p.referencia = q.field(1).asString().trimmed();
    p.descricao = q.field(2).asString().trimmed();
    return p;
}

// A grade code above 0 on the product is not enough: this confirms that the code still has its row
// in GRADE_PRODUTO.
bool gradeExiste(db::Transaction& tr, int empresa, int grade)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM GRADE_PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), grade);
    q.open();
    return !q.isEmpty();
}

// The size labels of a grid, "nn" where it has none.
std::array<QString, TamanhosOrdemServico> rotulosGrade(db::Transaction& tr, int empresa, int grade)
{
    // The numbers go in first, so a grid that is not found, or one with a blank TAMANHO_03, still
    // leaves "03" as the label at index 2.
    std::array<QString, TamanhosOrdemServico> r;
    for (int n = 1; n <= TamanhosOrdemServico; ++n)
        r[n - 1] = tamanho(n);
    QStringList colunas;
    for (int n = 1; n <= TamanhosOrdemServico; ++n)
        colunas << QStringLiteral("TAMANHO_") + tamanho(n);
    db::Query q(tr, QStringLiteral("SELECT %1 FROM GRADE_PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C")
                        .arg(colunas.join(QStringLiteral(", "))));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), grade);
    q.open();
    if (!q.isEmpty())
        for (int n = 1; n <= TamanhosOrdemServico; ++n)
            if (!q.field(n - 1).asString().trimmed().isEmpty())
                r[n - 1] = q.field(n - 1).asString().trimmed();
    return r;
}

// The item row, locked, with everything a settlement or reversal changes.
struct ItemLido {
    int grade = 0;
    // `valor` is the price per unit; `baixada` is the stored total of the two settled arrays,
    // which escreverItem computes again from them.
    double valor = 0, quantidade = 0, baixada = 0;
    QuantidadesOrdemServico ordenado{}, primeira{}, segunda{};
};

// The new balances are computed from the values read here, so the read must hold the lock: without
// it two settlements of the same item could start from one balance and the later write would drop
// the earlier one. Returns nullopt when the item does not exist.
std::optional<ItemLido> travarItem(db::Transaction& tr, int empresa, int numero_, int seq)
{
    QStringList colunas{QStringLiteral("GRADE_PRODUTO"), QStringLiteral("VALOR"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("QUANTIDADE_BAIXADA")};
    // The same name helpers build this list and read the fields below, so the order of the columns
    // does not matter.
    for (int n = 1; n <= TamanhosOrdemServico; ++n)
        colunas << colunaTamanho(n) << colunaBaixada(n) << colunaSegunda(n);
    auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT %1 FROM IT_ORDEM_SERVICO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
            .arg(colunas.join(QStringLiteral(", "))),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("E"), empresa);
            p.setInt(QStringLiteral("N"), numero_);
            p.setInt(QStringLiteral("S"), seq);
        },
        QStringLiteral("IT_ORDEM_SERVICO %1").arg(numero_));
    if (q->isEmpty())
        return std::nullopt;
    ItemLido i;
    i.grade = q->field(QStringLiteral("GRADE_PRODUTO")).asInt();
    i.valor = q->field(QStringLiteral("VALOR")).asDouble();
    i.quantidade = q->field(QStringLiteral("QUANTIDADE")).asDouble();
    i.baixada = q->field(QStringLiteral("QUANTIDADE_BAIXADA")).asDouble();
    for (int n = 1; n <= TamanhosOrdemServico; ++n) {
        i.ordenado[n - 1] = q->field(colunaTamanho(n)).asDouble();
        i.primeira[n - 1] = q->field(colunaBaixada(n)).asDouble();
        i.segunda[n - 1] = q->field(colunaSegunda(n)).asDouble();
    }
    return i;
}

// Not rounded: callers either round the result themselves or only test whether it is above zero.
double soma(const QuantidadesOrdemServico& q)
{
    double s = 0;
    for (double v : q)
        s += v;
    return s;
}

// The settled columns and their total written back; the ordered sizes too,
// with the item's quantity and total, when `ordenadoMudou`.
void escreverItem(db::Transaction& tr, int empresa, int numero_, int seq, ItemLido& i, bool ordenadoMudou)
{
    QStringList sets;
    for (int n = 1; n <= TamanhosOrdemServico; ++n) {
        // arg() replaces both occurrences of %1, so each parameter has the name of its column and
        // is bound below through the same helper.
        sets << QStringLiteral("%1 = :%1").arg(colunaBaixada(n)) << QStringLiteral("%1 = :%1").arg(colunaSegunda(n));
        if (ordenadoMudou)
            sets << QStringLiteral("%1 = :%1").arg(colunaTamanho(n));
    }
    sets << QStringLiteral("QUANTIDADE_BAIXADA = :QUANTIDADE_BAIXADA");
    // LAST_TOTAL takes the :TOTAL parameter too, so one bind keeps both columns equal, as the item
    // rules do on an edit.
    if (ordenadoMudou)
        sets << QStringLiteral("QUANTIDADE = :QUANTIDADE") << QStringLiteral("TOTAL = :TOTAL")
             << QStringLiteral("LAST_TOTAL = :TOTAL");
    db::Query u(tr, QStringLiteral("UPDATE IT_ORDEM_SERVICO SET %1 WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                        .arg(sets.join(QStringLiteral(", "))));
    // The total adds the sizes after rounding, so it agrees with the columns as stored: 1.3333 and
    // 2.6667 are written as 1.333 and 2.667 and give 4. The rounded values also go back into `i`.
    double baixada = 0;
    for (int n = 1; n <= TamanhosOrdemServico; ++n) {
        i.primeira[n - 1] = os::roundHalfAway(i.primeira[n - 1], 3);
        i.segunda[n - 1] = os::roundHalfAway(i.segunda[n - 1], 3);
        baixada += i.primeira[n - 1] + i.segunda[n - 1];
        u.setDouble(colunaBaixada(n), i.primeira[n - 1]);
        u.setDouble(colunaSegunda(n), i.segunda[n - 1]);
        // The ordered sizes are bound under the same condition that put them in the SET list; the
        // two must change together, or the statement and its parameters no longer match.
        if (ordenadoMudou)
            u.setDouble(colunaTamanho(n), os::roundHalfAway(i.ordenado[n - 1], 3));
    }
    i.baixada = os::roundHalfAway(baixada, 3);
    u.setDouble(QStringLiteral("QUANTIDADE_BAIXADA"), i.baixada);
    if (ordenadoMudou) {
        // The quantity comes before the total, which multiplies the new quantity by the unchanged
        // price.
        i.quantidade = QuantidadeItemOrdemServico(i.ordenado);
        u.setDouble(QStringLiteral("QUANTIDADE"), i.quantidade);
        u.setDouble(QStringLiteral("TOTAL"), TotalItemOrdemServico(i.valor, i.quantidade));
    }
    u.setInt(QStringLiteral("E"), empresa);
    u.setInt(QStringLiteral("N"), numero_);
    u.setInt(QStringLiteral("S"), seq);
    u.execute();
}

const QLocale br(QLocale::Portuguese, QLocale::Brazil);

} // namespace

// ---- the order and its items ----

QString ConferirItemOrdemServico(const ConferenciaItemOrdemServico& c)
{
    // The checks stop at the first refusal, so their order decides which message the user sees; an
    // empty string means the item is accepted.
    if (c.cor < 1)
        return QStringLiteral("Cor do Produto não informado. Verifique...");
    if (!c.gradeExiste)
        return QStringLiteral("O Produto ") + c.referencia + QLatin1Char(' ') + c.descricao +
               QStringLiteral(" não possuí nenhuma Grade Cadastrada. Verifique...");
    // Changing product 10 to 12 is refused until the grid is confirmed, because the sizes on the
    // row were entered for product 10. A new item arrives with `produtoAnterior` 0 and skips this
    // check.
    if (c.produtoAnterior > 0 && c.produto != c.produtoAnterior && !c.gradeConfirmada)
        return QStringLiteral("Para alterar um Produto na Ordem de Serviço é Necessário Informar a Grade. Verifique...");
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(c.quantidade > 0))
        return QStringLiteral("Quantidade do Produto não informado. Verifique...");
    if (!(c.valor > 0))
        return QStringLiteral("Valor do Serviço não informado. Verifique...");
    return {};
}

// The item's quantity is derived from its sizes: 1.5 and 2.25 give 3.75. Both the item rules and
// escreverItem use this, so edits and settlements agree.
double QuantidadeItemOrdemServico(const QuantidadesOrdemServico& tamanhos)
{
    return os::roundHalfAway(soma(tamanhos), 3);
}

// Item totals keep 3 decimals, as 2.5 × 3.75 = 9.375, whereas the value of a settlement is rounded
// to 2.
double TotalItemOrdemServico(double valor, double quantidade)
{
    return os::roundHalfAway(valor * quantidade, 3);
}

// `porReferencia` changes only the code column. The settled size columns are left out of the item
// columns, so they get their starting zeros in `aposEscrever` and change through escreverItem
// afterwards.
DeclaracaoMovimento DeclaracaoItensOrdemServico(bool porReferencia)
{
    DeclaracaoMovimento m;
    m.tabela = QStringLiteral("ORDEM_SERVICO");
    m.tabelaItens = QStringLiteral("IT_ORDEM_SERVICO");
    m.colunasItens = {QStringLiteral("PRODUTO"), QStringLiteral("REFERENCIA"), QStringLiteral("TAMANHO"),
                      QStringLiteral("COR"),     QStringLiteral("GRADE_PRODUTO")};
    QStringList tamanhos;
    // One loop fills both lists, so every size column that is written is also selected; the I.
    // prefix ties it to the item table among the joined ones.
    for (int n = 1; n <= TamanhosOrdemServico; ++n) {
        m.colunasItens << colunaTamanho(n);
        tamanhos << QStringLiteral("I.") + colunaTamanho(n);
    }
    m.colunasItens << QStringLiteral("QUANTIDADE") << QStringLiteral("VALOR") << QStringLiteral("TOTAL")
                   << QStringLiteral("LAST_TOTAL");
    m.colunasLast = {QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE")};
    // PRODUTO_GRADE: the product the sizes on the row were entered for (kept
    // in memory only; a stored row's sizes are its product's).
    m.selectItens = QStringLiteral(
                        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.PRODUTO, I.REFERENCIA, I.TAMANHO, I.COR, "
                        "I.GRADE_PRODUTO, %1, I.QUANTIDADE, I.QUANTIDADE_BAIXADA, I.VALOR, I.TOTAL, I.LAST_TOTAL, "
                        "I.PRODUTO LAST_PRODUTO, I.QUANTIDADE LAST_QUANTIDADE, I.PRODUTO PRODUTO_GRADE, "
                        "P.DESCRICAO DESCRICAO_PRODUTO, P.UNIDADE UNIDADE_PRODUTO, C.DESCRICAO DESCRICAO_COR "
                        "FROM IT_ORDEM_SERVICO I "
                        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
                        "LEFT JOIN CORES C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.COR "
                        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, I.NUMERO, I.SEQ")
                        .arg(tamanhos.join(QStringLiteral(", ")));
    m.colunaCodigo = porReferencia ? QStringLiteral("REFERENCIA") : QStringLiteral("PRODUTO");
    m.colunasPuladas = {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("UNIDADE_PRODUTO"),
                        QStringLiteral("DESCRICAO_COR"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("QUANTIDADE_BAIXADA")};
    m.colunaQuantidade = QStringLiteral("VALOR");
    m.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Ordem de Serviço ?");
    m.prefixoReferenciaLog = QStringLiteral("Nr. Ordem Serviço ");
    return m;
}

// The callback is copied into the `conferir` lambda, so it outlives this call. It may be empty, in
// which case a changed grid counts as not confirmed.
RegrasItemMovimento RegrasItemOrdemServico(std::function<bool(const ItemMovimento&)> gradeConfirmada)
{
    RegrasItemMovimento r;
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        // An empty string and nullopt are different answers here: the first is given when the
        // item's product no longer exists, the second when it does.
        if (!lerProdutoOrdemServico(tr, item.empresa, item.inteiroDe(QStringLiteral("PRODUTO"))).existe)
            return QString();
        return std::nullopt;
    };
    r.conferir = [gradeConfirmada](db::Transaction& tr, ItemMovimento& item) -> QString {
        const int produto = item.inteiroDe(QStringLiteral("PRODUTO"));
        const ProdutoOrdemServico p = lerProdutoOrdemServico(tr, item.empresa, produto);
        // The grid comes from the product as it is now, not from the row, and is set before the
        // checks, so a refused item already carries it.
        item.valores.insert(QStringLiteral("GRADE_PRODUTO"), db::codeOrNull(p.grade));
        QuantidadesOrdemServico tamanhos{};
        for (int n = 1; n <= TamanhosOrdemServico; ++n)
            tamanhos[n - 1] = item.numeroDe(colunaTamanho(n));
        const double quantidade = QuantidadeItemOrdemServico(tamanhos);
        const double valor = item.numeroDe(QStringLiteral("VALOR"));
        ConferenciaItemOrdemServico c;
        c.produto = produto;
        // For a new item the previous product is forced to 0, which switches off the
        // changed-product check.
        c.produtoAnterior = item.novo ? 0 : item.inteiroAnterior(QStringLiteral("PRODUTO"));
        c.gradeConfirmada = gradeConfirmada && gradeConfirmada(item);
        c.cor = item.inteiroDe(QStringLiteral("COR"));
        // The lookup runs only for a grade above 0; a product without one is refused with the same
        // message as one whose grid is gone.
        c.gradeExiste = p.grade > 0 && gradeExiste(tr, item.empresa, p.grade);
        c.referencia = item.textoDe(QStringLiteral("REFERENCIA")).trimmed();
        if (c.referencia.isEmpty())
            c.referencia = p.referencia;
        c.descricao = p.descricao;
        c.quantidade = quantidade;
        c.valor = valor;
        // Quantity and total are stored in the item only after this accepts it.
        const QString recusa = ConferirItemOrdemServico(c);
        if (!recusa.isEmpty())
            return recusa;
        const double total = TotalItemOrdemServico(valor, quantidade);
        item.valores.insert(QStringLiteral("QUANTIDADE"), quantidade);
        item.valores.insert(QStringLiteral("TOTAL"), total);
        item.valores.insert(QStringLiteral("LAST_TOTAL"), total);
        // A reference already on the row is kept; only a blank one is filled from the product.
        if (item.textoDe(QStringLiteral("REFERENCIA")).trimmed().isEmpty() && !p.referencia.isEmpty())
            item.valores.insert(QStringLiteral("REFERENCIA"), p.referencia);
        return {};
    };
    r.aposEscrever = [](db::Transaction& tr, const ItemMovimento& item) {
        // Only a new row has its settled columns zeroed. Doing this on an edit would wipe the
        // settlements already made on the item.
        if (item.novo) {
            QStringList sets{QStringLiteral("QUANTIDADE_BAIXADA = 0")};
            for (int n = 1; n <= TamanhosOrdemServico; ++n)
                sets << colunaBaixada(n) + QStringLiteral(" = 0") << colunaSegunda(n) + QStringLiteral(" = 0");
            db::Query u(tr, QStringLiteral("UPDATE IT_ORDEM_SERVICO SET %1 WHERE EMPRESA = :E AND NUMERO = :N AND "
                                           "SEQ = :S")
                                .arg(sets.join(QStringLiteral(", "))));
            u.setInt(QStringLiteral("E"), item.empresa);
            u.setInt(QStringLiteral("N"), item.numero);
            u.setInt(QStringLiteral("S"), item.seq);
            u.execute();
        }
        // Runs after the row is written, so the order's sums include its new quantity and total.
        SomarTotaisOrdemServico(tr, item.empresa, item.numero);
    };
    // The row goes right after this: the totals without it.
    r.estornar = [](db::Transaction& tr, const ItemMovimento& item) {
        SomarTotaisOrdemServico(tr, item.empresa, item.numero, item.seq);
    };
    return r;
}

// Takes the price of the first outsourced service, by SEQ, whose MATERIA_PRIMA is a product of the
// given process. The filter on MP drops rows without that product in spite of the LEFT JOIN.
// Returns 0 when there is none, which ConferirItemOrdemServico would refuse as a price.
double PrecoServicoProduto(db::Transaction& tr, int empresa, int processo, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT PT.PRECO_CUSTO FROM PRODUTO_SERVICO_TERCERIALIZADO PT "
                                   "LEFT JOIN PRODUTO MP ON MP.EMPRESA = PT.EMPRESA AND MP.CADASTRO = PT.MATERIA_PRIMA "
                                   "WHERE PT.EMPRESA = :E AND MP.PROCESSO_PRODUCAO = :PR AND PT.PRODUTO = :P "
                                   "ORDER BY PT.SEQ"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("PR"), processo);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    return q.isEmpty() ? 0.0 : q.field(0).asDouble();
}

// Recomputes the totals from the items instead of adding differences, so repeating the call is
// harmless. The item numbered `semSeq` is left out, which lets a row about to be deleted stop
// counting beforehand. COALESCE gives 0 instead of NULL when no item remains.
void SomarTotaisOrdemServico(db::Transaction& tr, int empresa, int numero_, int semSeq)
{
    db::Query u(tr, QStringLiteral(
                        "UPDATE ORDEM_SERVICO O SET "
                        "QUANTIDADE = (SELECT ROUND(COALESCE(SUM(I.QUANTIDADE), 0), 3) FROM IT_ORDEM_SERVICO I "
                        "WHERE I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO AND I.SEQ <> :S), "
                        "TOTAL = (SELECT ROUND(COALESCE(SUM(I.TOTAL), 0), 3) FROM IT_ORDEM_SERVICO I "
                        "WHERE I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO AND I.SEQ <> :S) "
                        "WHERE O.EMPRESA = :E AND O.NUMERO = :N"));
    u.setInt(QStringLiteral("E"), empresa);
    u.setInt(QStringLiteral("N"), numero_);
    u.setInt(QStringLiteral("S"), semSeq);
    u.execute();
}

// The join also requires the title's supplier to be the order's, so a title with the same
// document, number and series from another supplier is not counted.
int TitulosOrdemServico(db::Transaction& tr, int empresa, int numero_)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM PAGAR P JOIN ORDEM_SERVICO O ON O.EMPRESA = P.EMPRESA AND "
                                   "O.NUMERO = P.NUMERO AND O.FORNECEDOR = P.FORNECEDOR "
                                   "WHERE P.EMPRESA = :E AND P.DOCUMENTO = :D AND P.NUMERO = :N AND P.SERIE = :SE"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("D"), DocumentoPagarOrdemServico);
    q.setInt(QStringLiteral("N"), numero_);
    q.setString(QStringLiteral("SE"), SeriePagarOrdemServico);
    q.open();
    // COUNT(*) without grouping yields one row even when nothing matches, so no empty check is
    // needed.
    return q.field(0).asInt();
}

// The expected status is part of the WHERE, so the check and the change are one step: if the order
// is missing or is no longer in the state `de`, no row changes and the result is false.
bool AlterarStatusOrdemServico(db::Transaction& tr, int empresa, int numero_, const QString& de, const QString& para)
{
    // Any status but "Pendente" (none included) is a closed order.
    const QString condicao = de == StatusOrdemServicoPendente
                                 ? QStringLiteral("STATUS = :DE")
                                 : QStringLiteral("(STATUS IS NULL OR STATUS <> :DE)");
    db::Query u(tr, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS = :PARA WHERE EMPRESA = :E AND NUMERO = :N AND %1")
                        .arg(condicao));
    u.setString(QStringLiteral("PARA"), para);
    // Both conditions compare with "Pendente", so :DE is bound to it in either case; a closed `de`
    // is not matched by its exact text.
    u.setString(QStringLiteral("DE"), de == StatusOrdemServicoPendente ? de : StatusOrdemServicoPendente);
    u.setInt(QStringLiteral("E"), empresa);
    u.setInt(QStringLiteral("N"), numero_);
    u.execute();
    return u.rowsAffected() == 1;
}

// ---- settlement by supplier ----

std::vector<LinhaBaixaOrdemServico> ListarItensOrdemServicoFornecedor(
    db::Transaction& tr, int empresa, int fornecedor, FiltroBaixaOrdemServico filtro,
    const std::optional<PeriodoEmissaoOrdemServico>& periodo)
{
    // The order is required, but product, colour and supplier are left-joined, so an item stays
    // listed when one of those records is missing.
    QString sql = QStringLiteral(
        "SELECT I.NUMERO, I.SEQ, O.EMISSAO, O.FORNECEDOR, F.NOME NOME_FORNECEDOR, F.PLANO_CONTAS, I.VALOR, "
        "I.PRODUTO, I.REFERENCIA, P.DESCRICAO DESCRICAO_PRODUTO, I.COR, C.DESCRICAO DESCRICAO_COR, I.QUANTIDADE, "
        "I.QUANTIDADE_BAIXADA, I.GRADE_PRODUTO "
        "FROM IT_ORDEM_SERVICO I "
        "JOIN ORDEM_SERVICO O ON O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
        "LEFT JOIN CORES C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.COR "
        "LEFT JOIN FORNECEDOR F ON F.EMPRESA = O.EMPRESA AND F.CADASTRO = O.FORNECEDOR "
        "WHERE O.EMPRESA = :E AND O.FORNECEDOR = :F");
    // Empty quantities count as 0, so an item with neither quantity is listed as settled: 0 is not
    // below 0. A filter other than these two adds no condition and lists both kinds.
    if (filtro == FiltroBaixaOrdemServico::Pendentes)
        sql += QStringLiteral(" AND COALESCE(I.QUANTIDADE_BAIXADA, 0) < COALESCE(I.QUANTIDADE, 0)");
    else if (filtro == FiltroBaixaOrdemServico::Baixados)
        sql += QStringLiteral(" AND COALESCE(I.QUANTIDADE_BAIXADA, 0) >= COALESCE(I.QUANTIDADE, 0)");
    // BETWEEN includes both end dates. The parameters exist only when this text is added, hence
    // the same test before binding them.
    if (periodo)
        sql += QStringLiteral(" AND O.EMISSAO BETWEEN :DI AND :DF");
    sql += QStringLiteral(" ORDER BY I.NUMERO, I.SEQ");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("F"), fornecedor);
    if (periodo) {
        q.setDate(QStringLiteral("DI"), periodo->inicial);
        q.setDate(QStringLiteral("DF"), periodo->final);
    }
    q.open();
    std::vector<LinhaBaixaOrdemServico> r;
    for (; !q.eof(); q.next()) {
        LinhaBaixaOrdemServico l;
        l.numero = q.field(QStringLiteral("NUMERO")).asInt();
        l.seq = q.field(QStringLiteral("SEQ")).asInt();
        l.emissao = q.field(QStringLiteral("EMISSAO")).asDate();
        l.fornecedor = q.field(QStringLiteral("FORNECEDOR")).asInt();
        l.nomeFornecedor = q.field(QStringLiteral("NOME_FORNECEDOR")).asString().trimmed();
        l.planoContas = q.field(QStringLiteral("PLANO_CONTAS")).asString().trimmed();
        l.valor = q.field(QStringLiteral("VALOR")).asDouble();
        l.produto = q.field(QStringLiteral("PRODUTO")).asInt();
        l.referencia = q.field(QStringLiteral("REFERENCIA")).asString().trimmed();
        l.descricaoProduto = q.field(QStringLiteral("DESCRICAO_PRODUTO")).asString().trimmed();
        l.cor = q.field(QStringLiteral("COR")).asInt();
        l.descricaoCor = q.field(QStringLiteral("DESCRICAO_COR")).asString().trimmed();
        l.gradeProduto =
            q.field(QStringLiteral("GRADE_PRODUTO")).asInt();
        l.quantidade = q.field(QStringLiteral("QUANTIDADE")).asDouble();
        l.quantidadeBaixada = q.field(QStringLiteral("QUANTIDADE_BAIXADA")).asDouble();
        r.push_back(l);
    }
    return r;
}

QString ConferirPeriodoOrdemServico(const QDate& inicial, const QDate& final)
{
    // Validity is checked before the order of the dates, since an invalid QDate would make that
    // comparison meaningless. Equal dates pass and give a one-day period.
    if (!inicial.isValid())
        return QStringLiteral("Data Inicial não Informada ou Inválida. Verifique...");
    if (!final.isValid())
        return QStringLiteral("Data Final não Informada ou Inválida. Verifique...");
    if (final < inicial)
        return QStringLiteral("Data Final menor que a Data Inicial. Verifique...");
    return {};
}

// With a price of 3, 10 of `primeira` and 4 of `segunda`, the value is 30 + 12 = 42, or 30 + 6 =
// 36 at half price. Only the final sum is rounded, so a half price such as 0.125 is not rounded
// per unit.
double ValorBaixaOrdemServico(double valor, const QuantidadesOrdemServico& primeira,
                              const QuantidadesOrdemServico& segunda, bool meioPrecoSegunda)
{
    const double precoSegunda = meioPrecoSegunda ? valor / 2 : valor;
    return os::roundHalfAway(valor * soma(primeira) + precoSegunda * soma(segunda), 2);
}

// Takes the whole reversal from `primeira` when it fits there; otherwise `segunda` is used up
// first and `primeira` gives the rest. With balances 3 and 4, reversing 2 leaves 1 and 4, while
// reversing 5 leaves 2 and 0. The caller must make sure that `r` does not exceed both together, or
// `primeira` would go negative.
SaldoTamanhoOrdemServico EstornarTamanhoOrdemServico(double r, const SaldoTamanhoOrdemServico& b)
{
    if (r <= b.primeira)
        return {b.primeira - r, b.segunda};
    const double daSegunda = std::min(r, b.segunda);
    return {b.primeira - (r - daSegunda), b.segunda - daSegunda};
}

// Adds the given quantities to what is already settled on the item. Refusals return before
// anything is written.
ResultadoBaixaOrdemServico BaixarItemOrdemServico(db::Transaction& tr, int empresa, int numero_, int seq,
                                                  const QuantidadesOrdemServico& primeira,
                                                  const QuantidadesOrdemServico& segunda)
{
    if (!(soma(primeira) + soma(segunda) > 0))
        return {SituacaoBaixaOrdemServico::Vazia, {}};
    std::optional<ItemLido> i = travarItem(tr, empresa, numero_, seq);
    if (!i)
        return {SituacaoBaixaOrdemServico::Inexistente, MensagemOrdemServicoInexistente};
    // Compared after the lock, so a settlement that finished meanwhile is seen. The test is on the
    // item's total, not on each size.
    if (!(i->quantidade > i->baixada))
        return {SituacaoBaixaOrdemServico::JaBaixada, {}};
    bool ordenadoMudou = false;
    for (int n = 0; n < TamanhosOrdemServico; ++n) {
        i->primeira[n] += primeira[n];
        i->segunda[n] += segunda[n];
        const double baixado = os::roundHalfAway(i->primeira[n] + i->segunda[n], 3);
        // Settling more than was ordered raises the order instead of being refused: with 10
        // ordered and 8 settled, 3 more make 11, and the ordered size becomes 11. Rounding both
        // sides keeps binary noise from raising it.
        if (baixado > os::roundHalfAway(i->ordenado[n], 3)) {
            i->ordenado[n] = baixado;
            ordenadoMudou = true;
        }
    }
    escreverItem(tr, empresa, numero_, seq, *i, ordenadoMudou);
    // Raised sizes changed the item's quantity and total, so the order's sums must follow;
    // otherwise they stay as they were.
    if (ordenadoMudou)
        SomarTotaisOrdemServico(tr, empresa, numero_);
    ResultadoBaixaOrdemServico r;
    // This is the item's price per unit, not the value of the settlement.
    r.valor = i->valor;
    return r;
}

// Here `r` holds one quantity per size without saying which settled column it leaves;
// EstornarTamanhoOrdemServico makes that split.
ResultadoBaixaOrdemServico EstornarItemOrdemServico(db::Transaction& tr, int empresa, int numero_, int seq,
                                                    const QuantidadesOrdemServico& r, bool verificarTitulos)
{
    if (!(soma(r) > 0))
        return {SituacaoBaixaOrdemServico::Vazia, {}};
    std::optional<ItemLido> i = travarItem(tr, empresa, numero_, seq);
    if (!i)
        return {SituacaoBaixaOrdemServico::Inexistente, MensagemOrdemServicoInexistente};
    if (!(i->baixada > 0))
        return {SituacaoBaixaOrdemServico::NaoBaixada, {}};
    // With this flag set, an order that already has payable titles refuses the reversal, and the
    // titles are left untouched.
    if (verificarTitulos && TitulosOrdemServico(tr, empresa, numero_) > 0)
        return {SituacaoBaixaOrdemServico::ComTitulos, MensagemTitulosOrdemServicoEstorno};
    // Every size is checked before any is changed, so one excessive size refuses the whole
    // reversal. It also guarantees the limit that EstornarTamanhoOrdemServico relies on.
    for (int n = 0; n < TamanhosOrdemServico; ++n) {
        if (os::roundHalfAway(r[n], 3) > os::roundHalfAway(i->primeira[n] + i->segunda[n], 3)) {
            const auto rotulos = rotulosGrade(tr, empresa, i->grade);
            return {SituacaoBaixaOrdemServico::Excede,
                    QStringLiteral("A Quantidade Estornada do Tamanho ") + rotulos[n] +
                        QStringLiteral(" não pode ser Maior que a Quantidade Informada na Ordem de Serviço. "
                                       "Verifique...")};
        }
    }
    for (int n = 0; n < TamanhosOrdemServico; ++n) {
        const SaldoTamanhoOrdemServico s = EstornarTamanhoOrdemServico(r[n], {i->primeira[n], i->segunda[n]});
        i->primeira[n] = s.primeira;
        i->segunda[n] = s.segunda;
    }
    // Passing false leaves the ordered sizes alone, even those a settlement raised: the size that
    // went from 10 to 11 stays at 11. The item's quantity and total therefore do not move, and the
    // order needs no new sums.
    escreverItem(tr, empresa, numero_, seq, *i, false);
    return {};
}

// Describes the order's payable document with `valor` added to the titles it already has. An order
// that is not found gives supplier 0 and an empty account plan.
DocumentoTitulosPagar DocumentoTitulosOrdemServico(db::Transaction& tr, int empresa, int numero_, double valor,
                                                   const QDate& hoje)
{
    db::Query q(tr, QStringLiteral("SELECT O.FORNECEDOR, F.PLANO_CONTAS FROM ORDEM_SERVICO O "
                                   "LEFT JOIN FORNECEDOR F ON F.EMPRESA = O.EMPRESA AND F.CADASTRO = O.FORNECEDOR "
                                   "WHERE O.EMPRESA = :E AND O.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero_);
    q.open();
    DocumentoTitulosPagar d;
    d.tipoDocumento = DocumentoPagarOrdemServico;
    d.fornecedor = q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt();
    d.numero = numero_;
    d.serie = SeriePagarOrdemServico;
    d.emissao = hoje;
    d.nomeDocumento = QStringLiteral("OS ") + QString::number(numero_);
    d.planoContas = q.isEmpty() ? QString() : q.field(1).asString().trimmed();
    // The lookup receives `d` itself, so its type, supplier, number and series must be filled in
    // before this loop. Titles worth 100.00 and a new settlement of 36.00 give a document of
    // 136.00.
    double existentes = 0;
    for (const TituloPagar& t : TitulosDocumentoPagar(tr, d))
        existentes += t.valor;
    d.valorDocumento = os::roundHalfAway(existentes + valor, 2);
    return d;
}
