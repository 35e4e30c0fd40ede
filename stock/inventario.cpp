#include "stock/inventario.h"

#include "services/repeticao.h"
#include "stock/regras_estoque.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

namespace {

const QString somaPositivos = QStringLiteral("SUM(CASE WHEN TOTAL > 0 THEN TOTAL ELSE 0 END)");

} // namespace

QString CondicaoFiltroInventario(const FiltroInventario& f)
{
    QString sql;
    if (f.tipoItem)
        sql += QStringLiteral("  AND PR.TIPO_ITEM_PRODUTO = :TIPO_ITEM_PRODUTO");
    QStringList saldos;
    if (f.positivo)
        saldos << QStringLiteral("(PR.SALDO > 0)");
    if (f.zerado)
        saldos << QStringLiteral("(PR.SALDO = 0) OR (PR.SALDO IS NULL)");
    if (f.negativo)
        saldos << QStringLiteral("(PR.SALDO < 0)");
    if (!saldos.isEmpty())
        sql += QStringLiteral("  AND (") + saldos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return sql;
}

void VincularFiltroInventario(db::Query& consulta, const FiltroInventario& f)
{
    if (f.tipoItem)
        consulta.setInt(QStringLiteral("TIPO_ITEM_PRODUTO"), *f.tipoItem);
}

double CustoInventario(const QString& tipoProduto, double precoCusto, double compraCustoMedio)
{
    if (tipoProduto == QLatin1String("2") && precoCusto > 0)
        return precoCusto;
    if (compraCustoMedio > 0)
        return compraCustoMedio;
    return precoCusto;
}

DeclaracaoMovimento DeclaracaoInventario()
{
    DeclaracaoMovimento d;
    d.tabela = QStringLiteral("INVENTARIO");
    d.tabelaItens = QStringLiteral("IT_INVENTARIO");
    d.colunasItens = {QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE"), QStringLiteral("CUSTO_MEDIO"),
                      QStringLiteral("TOTAL")};
    d.colunasLast = {QStringLiteral("PRODUTO"), QStringLiteral("QUANTIDADE"), QStringLiteral("CUSTO_MEDIO"),
                     QStringLiteral("TOTAL")};
    d.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.PRODUTO, I.QUANTIDADE, I.CUSTO_MEDIO, I.TOTAL, "
        "PR.REFERENCIA REFERENCIA_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PR.UNIDADE UNIDADE_PRODUTO, "
        "PR.CLASSIFICACAO_FISCAL, COALESCE(PR.TIPO_ITEM_PRODUTO, 99999999) TIPO_ITEM_PRODUTO, "
        "I.PRODUTO LAST_PRODUTO, I.QUANTIDADE LAST_QUANTIDADE, I.CUSTO_MEDIO LAST_CUSTO_MEDIO, "
        "I.TOTAL LAST_TOTAL FROM IT_INVENTARIO I "
        "LEFT JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO "
        "ORDER BY COALESCE(PR.TIPO_ITEM_PRODUTO, 99999999), PR.DESCRICAO, I.SEQ");
    d.colunaCodigo = QStringLiteral("PRODUTO");
    d.colunaQuantidade = QStringLiteral("QUANTIDADE");
    d.colunaTotal = QStringLiteral("TOTAL");
    d.somaTotal = somaPositivos;
    d.prefixoReferenciaLog = QStringLiteral("Nr. Inventario ");
    return d;
}

RegrasItemMovimento RegrasInventario()
{
    RegrasItemMovimento r;
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        db::Query q(tr, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), item.empresa);
        q.setInt(QStringLiteral("CADASTRO"), item.inteiroDe(QStringLiteral("PRODUTO")));
        q.open();
        return q.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    };
    // The header is locked by the item's step: no other station adds the
    // same item between this check and the write.
    r.conferir = [](db::Transaction& tr, ItemMovimento& item) -> QString {
        const double quantidade = os::roundHalfAway(item.numeroDe(QStringLiteral("QUANTIDADE")), 3);
        const double custo = os::roundHalfAway(item.numeroDe(QStringLiteral("CUSTO_MEDIO")), 3);
        if (quantidade <= 0)
            return QStringLiteral("Quantidade do Produto não Informado ou Inválido. Verifique...");
        if (custo <= 0)
            return QStringLiteral("Custo Médio do Produto não Informado ou Inválido. Verifique...");
        db::Query d(tr, QStringLiteral("SELECT FIRST 1 I.SEQ, P.DESCRICAO FROM IT_INVENTARIO I LEFT JOIN PRODUTO P "
                                       "ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO WHERE I.EMPRESA = :EMPRESA "
                                       "AND I.NUMERO = :NUMERO AND I.PRODUTO = :PRODUTO AND I.SEQ <> :SEQ"));
        d.setInt(QStringLiteral("EMPRESA"), item.empresa);
        d.setInt(QStringLiteral("NUMERO"), item.numero);
        d.setInt(QStringLiteral("PRODUTO"), item.inteiroDe(QStringLiteral("PRODUTO")));
        d.setInt(QStringLiteral("SEQ"), item.novo ? 0 : item.seq);
        d.open();
        if (!d.isEmpty())
            return QStringLiteral("O Produto  ") + d.field(1).asString().trimmed() +
                   QStringLiteral("  já se Encontra Lançado no Inventário. Verifique...");
        item.valores[QStringLiteral("QUANTIDADE")] = quantidade;
        item.valores[QStringLiteral("CUSTO_MEDIO")] = custo;
        item.valores[QStringLiteral("TOTAL")] = os::roundHalfAway(quantidade * custo, 2);
        return {};
    };
    return r;
}

int ImportarInventario(db::Transaction& tr, int empresa, int numero, const FiltroInventario& filtro,
                       const std::function<void(int, int)>& progresso)
{
    // The header locked first: no station adds an item under the import.
    repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT EMPRESA FROM INVENTARIO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("EMPRESA"), empresa);
            p.setInt(QStringLiteral("NUMERO"), numero);
        },
        QStringLiteral("INVENTARIO %1").arg(numero));
    db::Query itens(tr, QStringLiteral("SELECT PR.CADASTRO, PR.SALDO, PR.PRECO_CUSTO, PR.COMPRA_CUSTO_MEDIO, "
                                       "PR.TIPO_PRODUTO FROM PRODUTO PR WHERE PR.EMPRESA = :EMPRESA AND "
                                       "PR.INATIVO = '1' AND PR.CONTROLA_ESTOQUE = '2' "
                                       "AND NOT EXISTS (SELECT 1 FROM IT_INVENTARIO I WHERE I.EMPRESA = PR.EMPRESA "
                                       "AND I.NUMERO = :NUMERO AND I.PRODUTO = PR.CADASTRO)") +
                            CondicaoFiltroInventario(filtro) + QStringLiteral(" ORDER BY PR.CADASTRO"));
    itens.setInt(QStringLiteral("EMPRESA"), empresa);
    itens.setInt(QStringLiteral("NUMERO"), numero);
    VincularFiltroInventario(itens, filtro);
    itens.open();
    const int total = itens.recordCount();
    db::Query seq(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_INVENTARIO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    seq.setInt(QStringLiteral("EMPRESA"), empresa);
    seq.setInt(QStringLiteral("NUMERO"), numero);
    seq.open();
    int proximo = seq.field(0).isNull() ? 1 : seq.field(0).asInt() + 1;
    db::Query ins(tr, QStringLiteral("INSERT INTO IT_INVENTARIO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, "
                                     "CUSTO_MEDIO, TOTAL) VALUES (:EMPRESA, :NUMERO, :SEQ, :PRODUTO, :QUANTIDADE, "
                                     ":CUSTO_MEDIO, :TOTAL)"));
    int feitos = 0;
    for (itens.first(); !itens.eof(); itens.next()) {
        const double quantidade = os::roundHalfAway(itens.field("SALDO").asDouble(), 3);
        const double custo = os::roundHalfAway(
            CustoInventario(itens.field(QStringLiteral("TIPO_PRODUTO")).asString().trimmed(), itens.field("PRECO_CUSTO").asDouble(),
                            itens.field("COMPRA_CUSTO_MEDIO").asDouble()),
            3);
        ins.setInt(QStringLiteral("EMPRESA"), empresa);
        ins.setInt(QStringLiteral("NUMERO"), numero);
        ins.setInt(QStringLiteral("SEQ"), proximo++);
        ins.setInt(QStringLiteral("PRODUTO"), itens.field(QStringLiteral("CADASTRO")).asInt());
        ins.setDouble(QStringLiteral("QUANTIDADE"), quantidade);
        ins.setDouble(QStringLiteral("CUSTO_MEDIO"), custo);
        ins.setDouble(QStringLiteral("TOTAL"), os::roundHalfAway(quantidade * custo, 2));
        ins.execute();
        ++feitos;
        if (progresso)
            progresso(feitos, total);
    }
    db::Query cab(tr, QStringLiteral("UPDATE INVENTARIO SET TOTAL = (SELECT ROUND(COALESCE(%1, 0), 2) FROM IT_INVENTARIO "
                                     "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO) WHERE EMPRESA = :EMPRESA AND "
                                     "NUMERO = :NUMERO")
                          .arg(somaPositivos));
    cab.setInt(QStringLiteral("EMPRESA"), empresa);
    cab.setInt(QStringLiteral("NUMERO"), numero);
    cab.execute();
    return feitos;
}

QString AvisoTotalInventario(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*), SUM(TOTAL) FROM IT_INVENTARIO WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO AND TOTAL < 0"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    const int itens = q.field(0).asInt();
    if (itens == 0)
        return {};
    return QStringLiteral("O R$ Total soma os itens de valor positivo: %1 %2 de valor negativo (R$ %3) %4 de fora.")
        .arg(itens)
        .arg(itens == 1 ? QStringLiteral("item") : QStringLiteral("itens"))
        .arg(os::formatNumber(q.field(1).asDouble(), 2))
        .arg(itens == 1 ? QStringLiteral("fica") : QStringLiteral("ficam"));
}
