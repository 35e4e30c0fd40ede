#include "stock/itens_entrada_produto.h"

#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "stock/regras_estoque.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

QDateTime agoraEntradaProduto(const std::function<QDateTime()>& agora)
{
    return agora ? agora() : AgoraEstacao();
}

void parametrosLinhaEntrada(db::Query& q, const ItemMovimento& item)
{
    q.setInt(QStringLiteral("EMPRESA"), item.empresa);
    q.setInt(QStringLiteral("NUMERO"), item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
}

// What the line has issued, per material.
QMap<int, double> composicaoEmitida(db::Transaction& tr, const ItemMovimento& item)
{
    db::Query q(tr, QStringLiteral("SELECT MATERIA_PRIMA, QUANTIDADE FROM IT_ENTRADA_ESTOQUE_PROD_COMPOS WHERE EMPRESA "
                                   "= :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    parametrosLinhaEntrada(q, item);
    q.open();
    QMap<int, double> r;
    for (q.first(); !q.eof(); q.next())
        r.insert(q.field(0).asInt(), q.field(1).asDouble());
    return r;
}

// Today's composition of the product times the quantity, per material.
QMap<int, double> composicaoAtual(db::Transaction& tr, int empresa, int produto, double quantidade)
{
    db::Query q(tr, QStringLiteral("SELECT MATERIA_PRIMA, SUM(QUANTIDADE) FROM PRODUTO_COMPOSICAO WHERE EMPRESA = "
                                   ":EMPRESA AND PRODUTO = :PRODUTO AND MATERIA_PRIMA > 0 GROUP BY MATERIA_PRIMA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.open();
    QMap<int, double> r;
    for (q.first(); !q.eof(); q.next()) {
        const double v = os::roundHalfAway(q.field(1).asDouble() * quantidade, 3);
        if (v > 0)
            r.insert(q.field(0).asInt(), v);
    }
    return r;
}

void registrarComposicao(db::Transaction& tr, const ItemMovimento& item, int material, bool existia, double quantidade)
{
    QString sql;
    if (quantidade <= 0)
        sql = QStringLiteral("DELETE FROM IT_ENTRADA_ESTOQUE_PROD_COMPOS WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                             "AND SEQ = :SEQ AND MATERIA_PRIMA = :MATERIA_PRIMA");
    else if (existia)
        sql = QStringLiteral("UPDATE IT_ENTRADA_ESTOQUE_PROD_COMPOS SET QUANTIDADE = :QUANTIDADE WHERE EMPRESA = "
                             ":EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ AND MATERIA_PRIMA = :MATERIA_PRIMA");
    else
        sql = QStringLiteral("INSERT INTO IT_ENTRADA_ESTOQUE_PROD_COMPOS (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, "
                             "QUANTIDADE) VALUES (:EMPRESA, :NUMERO, :SEQ, :MATERIA_PRIMA, :QUANTIDADE)");
    db::Query q(tr, sql);
    parametrosLinhaEntrada(q, item);
    q.setInt(QStringLiteral("MATERIA_PRIMA"), material);
    if (quantidade > 0)
        q.setDouble(QStringLiteral("QUANTIDADE"), quantidade);
    q.execute();
}

// Gives back every material the line issued and forgets it.
void devolverComposicao(db::Transaction& tr, const ItemMovimento& item, const QDateTime& agora)
{
    const QMap<int, double> emitida = composicaoEmitida(tr, item);
    for (auto it = emitida.cbegin(); it != emitida.cend(); ++it)
        if (it.value() > 0)
            EstornarSaidaEstoque(tr, it.key(), HistoricoEntradaProduto, it.value(), agora);
    db::Query d(tr, QStringLiteral("DELETE FROM IT_ENTRADA_ESTOQUE_PROD_COMPOS WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                   ":NUMERO AND SEQ = :SEQ"));
    parametrosLinhaEntrada(d, item);
    d.execute();
}

} // namespace

DeclaracaoMovimento DeclaracaoEntradaProduto()
{
    DeclaracaoMovimento d;
    d.tabela = QStringLiteral("ENTRADA_ESTOQUE_PRODUTO");
    d.tabelaItens = QStringLiteral("IT_ENTRADA_ESTOQUE_PRODUTO");
    d.colunasItens = {QStringLiteral("PRODUTO"), QStringLiteral("CODIGO_BARRA"), QStringLiteral("REFERENCIA"),
                      QStringLiteral("QUANTIDADE"), QStringLiteral("CENTRO_CUSTO"),
                      QStringLiteral("CODIGO_BARRA_LANCADO")};
    d.colunasLast = {QStringLiteral("PRODUTO"), QStringLiteral("CODIGO_BARRA"), QStringLiteral("QUANTIDADE"),
                     QStringLiteral("CODIGO_BARRA_LANCADO")};
    d.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.PRODUTO, I.CODIGO_BARRA, I.REFERENCIA, I.QUANTIDADE, I.CENTRO_CUSTO, "
        "I.CODIGO_BARRA_LANCADO, I.CODIGO_BARRA_LANCADO LAST_CODIGO_BARRA_LANCADO, "
        "P.DESCRICAO DESCRICAO_PRODUTO, P.UNIDADE UNIDADE_PRODUTO, P.ESPESSURA_TECNICA, C.DESCRICAO DESCRICAO_CENTRO, "
        "I.PRODUTO LAST_PRODUTO, I.CODIGO_BARRA LAST_CODIGO_BARRA, I.QUANTIDADE LAST_QUANTIDADE "
        "FROM IT_ENTRADA_ESTOQUE_PRODUTO I "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
        "LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, P.DESCRICAO, I.SEQ");
    d.colunaCodigo = QStringLiteral("PRODUTO");
    d.colunaQuantidade = QStringLiteral("QUANTIDADE");
    d.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Entrada do Produto ?");
    d.prefixoReferenciaLog = QStringLiteral("Nr. Entrada ");
    return d;
}

RegrasItemMovimento RegrasEntradaProduto(const ParametrosEntradaProduto& p)
{
    RegrasItemMovimento r;
    // The kind and activity of a typed code are checked where it is typed;
    // a line posts whatever registered product it names.
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        const int produto = item.inteiroDe(QStringLiteral("PRODUTO"));
        if (!LerItemMovimento(tr, item.empresa, produto, TipoItemExigido::Produto).encontrado)
            return QString();
        if (os::roundHalfAway(item.numeroDe(QStringLiteral("QUANTIDADE")), 3) <= 0)
            return QStringLiteral("Quantidade do Produto não informado. Verifique...");
        return std::nullopt;
    };
    r.conferir = [](db::Transaction&, ItemMovimento& item) -> QString {
        item.valores[QStringLiteral("QUANTIDADE")] = os::roundHalfAway(item.numeroDe(QStringLiteral("QUANTIDADE")), 3);
        item.valores[QStringLiteral("REFERENCIA")] = item.textoDe(QStringLiteral("REFERENCIA")).toUpper();
        MarcarCodigoBarraLinha(item);
        return {};
    };
    r.lancar = [p](db::Transaction& tr, const ItemMovimento& item) {
        LancarEntradaEstoqueCodigoBarra(tr, item.inteiroDe(QStringLiteral("PRODUTO")),
                                        item.novo ? 0 : item.inteiroAnterior(QStringLiteral("PRODUTO")),
                                        CodigoBarraLinha(item), CodigoBarraAnteriorLinha(item),
                                        item.numeroDe(QStringLiteral("QUANTIDADE")),
                                        item.novo ? 0.0 : item.anterior(QStringLiteral("QUANTIDADE")),
                                        HistoricoEntradaProduto, agoraEntradaProduto(p.agora));
    };
    // The composition, once the line has its number.
    r.aposEscrever = [p](db::Transaction& tr, const ItemMovimento& item) {
        const QDateTime agora = agoraEntradaProduto(p.agora);
        const int produto = item.inteiroDe(QStringLiteral("PRODUTO"));
        if (!item.novo && item.inteiroAnterior(QStringLiteral("PRODUTO")) != produto)
            devolverComposicao(tr, item, agora);
        if (!p.baixaComposicao)
            return;
        const QMap<int, double> emitida = composicaoEmitida(tr, item);
        const QMap<int, double> devida =
            composicaoAtual(tr, item.empresa, produto, item.numeroDe(QStringLiteral("QUANTIDADE")));
        QSet<int> materiais;
        for (auto it = emitida.cbegin(); it != emitida.cend(); ++it)
            materiais.insert(it.key());
        for (auto it = devida.cbegin(); it != devida.cend(); ++it)
            materiais.insert(it.key());
        QList<int> ordem = materiais.values();
        std::sort(ordem.begin(), ordem.end());
        for (const int m : ordem) {
            const double antes = emitida.value(m), agoraDevida = devida.value(m);
            if (os::roundHalfAway(antes - agoraDevida, 3) == 0)
                continue;
            LancarSaidaEstoque(tr, m, m, HistoricoEntradaProduto, agoraDevida, antes, agora);
            registrarComposicao(tr, item, m, emitida.contains(m), agoraDevida);
        }
    };
    r.estornar = [p](db::Transaction& tr, const ItemMovimento& guardado) {
        const QDateTime agora = agoraEntradaProduto(p.agora);
        const int produto = guardado.inteiroAnterior(QStringLiteral("PRODUTO"));
        const double quantidade = guardado.anterior(QStringLiteral("QUANTIDADE"));
        if (produto > 0 && quantidade > 0)
            EstornarEntradaEstoqueCodigoBarra(tr, produto, CodigoBarraAnteriorLinha(guardado),
                                              HistoricoEntradaProduto, quantidade, agora);
        devolverComposicao(tr, guardado, agora);
    };
    return r;
}

ParametrosEntradaProduto ParametrosEntradaProdutoAtual()
{
    ParametrosEntradaProduto p;
    p.baixaComposicao = ParametroAtivo(QStringLiteral("BAIXA_ESTOQUE_COMPOSICAO"));
    return p;
}
