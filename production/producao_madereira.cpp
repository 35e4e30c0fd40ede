#include "production/producao_madereira.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "production/ordem_producao.h"
#include "services/lancamento_estoque.h"
#include "services/repeticao.h"

#include <QStringList>

namespace {

QString registroOrdem(int numero)
{
    return QStringLiteral("Ordem de Produção %1").arg(numero);
}

// The header locked for the caller's transaction; empty when there is none.
struct CabecalhoTravado {
    bool existe = false;
    QString status;
    bool estoqueBaixado = false;
};

CabecalhoTravado travarCabecalho(db::Transaction& tr, int empresa, int numero)
{
    CabecalhoTravado c;
    repeticao::repetirNaTransacao(tr, QStringLiteral("TRAVA_ORDEM_PRODUCAO"), registroOrdem(numero), [&] {
        const auto q = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT STATUS, ESTOQUE_BAIXADO FROM ORDEM_PRODUCAO WHERE EMPRESA = :EMPRESA "
                           "AND NUMERO = :NUMERO"),
            [&](db::Query& p) {
                p.setInt("EMPRESA", empresa);
                p.setInt("NUMERO", numero);
            },
            registroOrdem(numero));
        c = {};
        if (q->isEmpty())
            return;
        c.existe = true;
        c.status = q->field("STATUS").asString();
        c.estoqueBaixado = q->field("ESTOQUE_BAIXADO").asString() == QLatin1String("2");
    });
    return c;
}

struct ItemGuardado {
    bool existe = false;
    int produto = 0;
    double quantidade = 0;
    std::optional<int> pedido;
};

ItemGuardado lerItem(db::Transaction& tr, int empresa, int numero, int seq)
{
    db::Query q(tr, QStringLiteral("SELECT PRODUTO, QUANTIDADE, PEDIDO_NUMERO FROM IT_ORDEM_PRODUCAO "
                                   "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.setInt("S", seq);
    q.open();
    ItemGuardado i;
    if (q.isEmpty())
        return i;
    i.existe = true;
    i.produto = q.field("PRODUTO").isNull() ? 0 : q.field("PRODUTO").asInt();
    i.quantidade = q.field("QUANTIDADE").isNull() ? 0 : q.field("QUANTIDADE").asDouble();
    if (!q.field("PEDIDO_NUMERO").isNull())
        i.pedido = q.field("PEDIDO_NUMERO").asInt();
    return i;
}

int proximoSeq(db::Transaction& tr, const QString& tabela, const QString& chave, int empresa, int numero)
{
    // Table and key names come from this file only.
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM %1 WHERE EMPRESA = :E AND %2 = :N").arg(tabela, chave));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.open();
    return (q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInt()) + 1;
}

void liberarPedidoSeSolto(db::Transaction& tr, int empresa, int pedido)
{
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = 'Liberado' WHERE EMPRESA = :E AND NUMERO = :P "
                                   "AND STATUS = 'Programado' AND NOT EXISTS (SELECT 1 FROM IT_ORDEM_PRODUCAO I "
                                   "WHERE I.EMPRESA = :E AND I.PEDIDO_NUMERO = :P)"));
    q.setInt("E", empresa);
    q.setInt("P", pedido);
    q.execute();
}

} // namespace

ResultadoFechamento FecharOrdemProducaoMadeira(db::Transaction& tr, int empresa, int numero, const QDateTime& agora)
{
    const CabecalhoTravado c = travarCabecalho(tr, empresa, numero);
    if (!c.existe)
        return ResultadoFechamento::Inexistente;
    if (c.status == QLatin1String("Fechada"))
        return ResultadoFechamento::JaFechada;
    if (c.status != QLatin1String("Pendente"))
        return ResultadoFechamento::Inexistente;
    db::Query u(tr, QStringLiteral("UPDATE ORDEM_PRODUCAO SET STATUS = 'Fechada', ESTOQUE_BAIXADO = '2' "
                                   "WHERE EMPRESA = :E AND NUMERO = :N AND STATUS = 'Pendente'"));
    u.setInt("E", empresa);
    u.setInt("N", numero);
    u.execute();
    if (u.rowsAffected() != 1)
        return ResultadoFechamento::JaFechada;
    db::Query itens(tr, QStringLiteral("SELECT PRODUTO, QUANTIDADE FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E "
                                       "AND NUMERO = :N AND PRODUTO IS NOT NULL AND QUANTIDADE > 0 ORDER BY SEQ"));
    itens.setInt("E", empresa);
    itens.setInt("N", numero);
    itens.open();
    for (itens.first(); !itens.eof(); itens.next())
        LancarSaidaEstoque(tr, itens.field("PRODUTO").asInt(), 0, HistoricoOrdemProducao,
                           itens.field("QUANTIDADE").asDouble(), 0, agora);
    return ResultadoFechamento::Fechada;
}

QString MensagemFechamento(ResultadoFechamento r)
{
    switch (r) {
    case ResultadoFechamento::Fechada:
        return {};
    case ResultadoFechamento::JaFechada:
        return QStringLiteral("A Referida Ordem de Produção já se Encontra \"Fechada\". Verifique...");
    case ResultadoFechamento::Inexistente:
        break;
    }
    return QStringLiteral("Ordem de Produção não Informado ou Inexistente. Verifique...");
}

int GravarItemOrdemMadeira(db::Transaction& tr, ItemOrdemMadeira& item, const QDateTime& agora)
{
    if (item.produto <= 0)
        throw ErroOrdemMadeira(QStringLiteral("Produto não Informado. Verifique..."));
    if (!(item.quantidade > 0))
        throw ErroOrdemMadeira(QStringLiteral("Quantidade do Produto não Informado. Verifique..."));
    const CabecalhoTravado c = travarCabecalho(tr, item.empresa, item.numero);
    if (!c.existe)
        throw ErroOrdemMadeira(MensagemFechamento(ResultadoFechamento::Inexistente));
    const double quantidade = os::roundHalfAway(item.quantidade, 3);
    const ItemGuardado antes = item.seq > 0 ? lerItem(tr, item.empresa, item.numero, item.seq) : ItemGuardado{};
    if (!antes.existe && item.seq <= 0)
        item.seq = proximoSeq(tr, QStringLiteral("IT_ORDEM_PRODUCAO"), QStringLiteral("NUMERO"), item.empresa,
                              item.numero);
    db::Query q(tr, antes.existe
                        ? QStringLiteral("UPDATE IT_ORDEM_PRODUCAO SET PRODUTO = :PRODUTO, REFERENCIA = :REFERENCIA, "
                                         "QUANTIDADE = :QUANTIDADE, AUTORIZADO = :AUTORIZADO, MEDIDA = :MEDIDA, "
                                         "DESCRICAO_PRODUTO = :DESCRICAO, UNIDADE_PRODUTO = :UNIDADE, "
                                         "EMBALADO = :EMBALADO, PEDIDO_NUMERO = :PEDIDO_NUMERO, "
                                         "PEDIDO_SEQ = :PEDIDO_SEQ, PESO = :PESO "
                                         "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ")
                        : QStringLiteral("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, "
                                         "QUANTIDADE, AUTORIZADO, MEDIDA, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, "
                                         "EMBALADO, PEDIDO_NUMERO, PEDIDO_SEQ, PESO) VALUES (:EMPRESA, :NUMERO, "
                                         ":SEQ, :PRODUTO, :REFERENCIA, :QUANTIDADE, :AUTORIZADO, :MEDIDA, "
                                         ":DESCRICAO, :UNIDADE, :EMBALADO, :PEDIDO_NUMERO, :PEDIDO_SEQ, :PESO)"));
    q.setInt("EMPRESA", item.empresa);
    q.setInt("NUMERO", item.numero);
    q.setInt("SEQ", item.seq);
    q.setInt("PRODUTO", item.produto);
    q.setString("REFERENCIA", item.referencia.left(20));
    q.setDouble("QUANTIDADE", quantidade);
    q.setString("AUTORIZADO", item.autorizado);
    q.setString("MEDIDA", item.medida.left(25));
    q.setString("DESCRICAO", item.descricao.left(120));
    q.setString("UNIDADE", item.unidade.left(3));
    q.setString("EMBALADO", item.embalado);
    q.setValue("PEDIDO_NUMERO", item.pedidoNumero ? QVariant(*item.pedidoNumero) : QVariant());
    q.setValue("PEDIDO_SEQ", item.pedidoSeq ? QVariant(*item.pedidoSeq) : QVariant());
    q.setValue("PESO", item.peso ? QVariant(*item.peso) : QVariant());
    q.execute();
    if (c.estoqueBaixado)
        LancarSaidaEstoque(tr, item.produto, antes.existe ? antes.produto : 0, HistoricoOrdemProducao, quantidade,
                           antes.existe ? antes.quantidade : 0, agora);
    item.quantidade = quantidade;
    return item.seq;
}

void ExcluirItemOrdemMadeira(db::Transaction& tr, int empresa, int numero, int seq, const QDateTime& agora)
{
    const CabecalhoTravado c = travarCabecalho(tr, empresa, numero);
    const ItemGuardado antes = lerItem(tr, empresa, numero, seq);
    if (!antes.existe)
        return;
    db::Query d(tr, QStringLiteral("DELETE FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"));
    d.setInt("E", empresa);
    d.setInt("N", numero);
    d.setInt("S", seq);
    d.execute();
    if (c.estoqueBaixado && antes.produto > 0 && antes.quantidade > 0)
        EstornarSaidaEstoque(tr, antes.produto, HistoricoOrdemProducao, antes.quantidade, agora);
    if (antes.pedido)
        liberarPedidoSeSolto(tr, empresa, *antes.pedido);
}

void ExcluirOrdemMadeira(db::Transaction& tr, int empresa, int numero, const QDateTime& agora)
{
    travarCabecalho(tr, empresa, numero);
    std::vector<int> seqs;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
        q.setInt("E", empresa);
        q.setInt("N", numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            seqs.push_back(q.field(0).asInt());
    }
    for (int s : seqs)
        ExcluirItemOrdemMadeira(tr, empresa, numero, s, agora);
    for (const char* sql : {"DELETE FROM IT_ORDEM_PRODUCAO_PEDIDOS WHERE EMPRESA = :E AND ORDEM_PRODUCAO = :N",
                            "DELETE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"}) {
        db::Query d(tr, QString::fromLatin1(sql));
        d.setInt("E", empresa);
        d.setInt("N", numero);
        d.execute();
    }
}

// ---- generation ----

namespace {

// The bound conditions of the filters, on P (order), CL (customer) and PR (product).
QString condicoes(const FiltroGeracao& f)
{
    QString s;
    if (f.regiao)
        s += QStringLiteral(" AND CL.REGIAO = :REGIAO");
    if (f.grupo)
        s += QStringLiteral(" AND PR.GRUPO = :GRUPO");
    if (f.subgrupo)
        s += QStringLiteral(" AND PR.SUBGRUPO = :SUBGRUPO");
    if (!f.estado.isEmpty())
        s += QStringLiteral(" AND CL.ESTADO = :ESTADO");
    if (f.somenteLiberados)
        s += QStringLiteral(" AND P.STATUS = 'Liberado'");
    return s;
}

void vincular(db::Query& q, int empresa, const FiltroGeracao& f)
{
    q.setInt("EMPRESA", empresa);
    if (f.regiao)
        q.setInt("REGIAO", *f.regiao);
    if (f.grupo)
        q.setInt("GRUPO", *f.grupo);
    if (f.subgrupo)
        q.setInt("SUBGRUPO", *f.subgrupo);
    if (!f.estado.isEmpty())
        q.setString("ESTADO", f.estado);
}

// What is left to produce of a sales-order item: ordered less every
// production item of the company that names it.
const char* const PendenteItem =
    "(COALESCE(I.QUANTIDADE, 0) - COALESCE((SELECT SUM(IO.QUANTIDADE) FROM IT_ORDEM_PRODUCAO IO "
    "WHERE IO.EMPRESA = I.EMPRESA AND IO.PEDIDO_NUMERO = I.NUMERO AND IO.PEDIDO_SEQ = I.SEQ), 0))";

int novoCabecalho(db::Transaction& tr, int empresa, const CabecalhoGeracao& cab, const QDateTime& agora)
{
    int numero = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("NUMERO_ORDEM_PRODUCAO"), QStringLiteral("Ordem de Produção"),
                                  [&] {
                                      numero = ProximoNumeroOrdemProducao(tr, empresa);
                                      db::Query q(tr, QStringLiteral(
                                                          "INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, EMISSAO, "
                                                          "DESTINO, REGIAO, STATUS, MOVIMENTA_ESTOQUE, "
                                                          "NUMERO_ORDEM_PRODUCAO) VALUES (:E, :N, :D, :DESTINO, "
                                                          ":REGIAO, 'Pendente', '1', :NOP)"));
                                      q.setInt("E", empresa);
                                      q.setInt("N", numero);
                                      q.setDateTime("D", QDateTime(agora.date(), QTime(0, 0)));
                                      q.setString("DESTINO", cab.destino.left(20));
                                      q.setValue("REGIAO", cab.regiao && *cab.regiao >= 1 ? QVariant(*cab.regiao)
                                                                                           : QVariant());
                                      q.setString("NOP", QString::number(numero));
                                      q.execute();
                                  });
    return numero;
}

void programarPedido(db::Transaction& tr, int empresa, int numero, int pedido)
{
    db::Query l(tr, QStringLiteral("UPDATE OR INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO, "
                                   "SEQ) VALUES (:E, :N, :P, (SELECT COALESCE(MAX(SEQ), 0) + 1 FROM "
                                   "IT_ORDEM_PRODUCAO_PEDIDOS WHERE EMPRESA = :E AND ORDEM_PRODUCAO = :N)) "
                                   "MATCHING (EMPRESA, ORDEM_PRODUCAO, PEDIDO)"));
    l.setInt("E", empresa);
    l.setInt("N", numero);
    l.setInt("P", pedido);
    l.execute();
    db::Query s(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = 'Programado' WHERE EMPRESA = :E AND NUMERO = :P "
                                   "AND COALESCE(STATUS, '') NOT IN ('Cancelado', 'Faturado')"));
    s.setInt("E", empresa);
    s.setInt("P", pedido);
    s.execute();
}

void totalizar(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("UPDATE ORDEM_PRODUCAO SET QUANTIDADE = (SELECT COALESCE(SUM(QUANTIDADE), 0) FROM "
                                   "IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N) WHERE EMPRESA = :E AND "
                                   "NUMERO = :N"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    q.execute();
}

} // namespace

std::vector<PedidoPendente> ListarPedidosPendentes(db::Transaction& tr, int empresa, const FiltroGeracao& f)
{
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, P.EMISSAO, P.TOTAL, P.CLIENTE, CL.NOME, P.CUBAGEM "
                                   "FROM PEDIDO_VENDA P LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND "
                                   "CL.CADASTRO = P.CLIENTE WHERE P.EMPRESA = :EMPRESA AND "
                                   "COALESCE(P.STATUS, '') <> 'Cancelado' AND EXISTS (SELECT 1 FROM IT_PEDIDO_VENDA I "
                                   "JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND PR.CADASTRO = I.PRODUTO "
                                   "WHERE I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO AND "
                                   "COALESCE(I.QUANTIDADE_FATURADA, 0) <> COALESCE(I.QUANTIDADE, 0) AND "
                                   "COALESCE(I.QUANTIDADE_PRODUZIDA, 0) <> COALESCE(I.QUANTIDADE, 0)%1) "
                                   "ORDER BY P.NUMERO")
                        .arg(condicoes(f)));
    vincular(q, empresa, f);
    q.open();
    std::vector<PedidoPendente> r;
    for (q.first(); !q.eof(); q.next())
        r.push_back({q.field(0).asInt(), q.field(1).asDateTime(), q.field(3).isNull() ? 0 : q.field(3).asInt(),
                     q.field(4).asString(), q.field(2).isNull() ? 0 : q.field(2).asDouble(),
                     q.field(5).isNull() ? 0 : q.field(5).asDouble()});
    return r;
}

std::vector<ItemPendente> ListarItensPendentes(db::Transaction& tr, int empresa, const FiltroGeracao& f)
{
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, I.SEQ, P.EMISSAO, P.CLIENTE, CL.NOME, I.PRODUTO, PR.GRUPO, "
                                   "PR.SUBGRUPO, PR.DESCRICAO, PR.REFERENCIA, PR.UNIDADE, PR.PESO_PRODUCAO, "
                                   "%1 PENDENTE FROM PEDIDO_VENDA P JOIN IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA "
                                   "AND I.NUMERO = P.NUMERO JOIN PRODUTO PR ON PR.EMPRESA = I.EMPRESA AND "
                                   "PR.CADASTRO = I.PRODUTO LEFT JOIN CLIENTE CL ON CL.EMPRESA = P.EMPRESA AND "
                                   "CL.CADASTRO = P.CLIENTE WHERE P.EMPRESA = :EMPRESA AND "
                                   "COALESCE(P.STATUS, '') <> 'Cancelado' AND "
                                   "COALESCE(I.QUANTIDADE_FATURADA, 0) <> COALESCE(I.QUANTIDADE, 0) AND "
                                   "%1 > 0%2 ORDER BY P.NUMERO, I.PRODUTO, I.SEQ")
                        .arg(QString::fromLatin1(PendenteItem), condicoes(f)));
    vincular(q, empresa, f);
    q.open();
    std::vector<ItemPendente> r;
    for (q.first(); !q.eof(); q.next()) {
        ItemPendente i;
        i.pedido = q.field(0).asInt();
        i.seqPedido = q.field(1).asInt();
        i.emissao = q.field(2).asDateTime();
        i.cliente = q.field(3).isNull() ? 0 : q.field(3).asInt();
        i.nomeCliente = q.field(4).asString();
        i.produto = q.field(5).asInt();
        if (!q.field(6).isNull())
            i.grupo = q.field(6).asInt();
        if (!q.field(7).isNull())
            i.subgrupo = q.field(7).asInt();
        i.descricao = q.field(8).asString();
        i.referencia = q.field(9).asString();
        i.unidade = q.field(10).asString();
        i.pesoProducao = q.field(11).isNull() ? 0 : os::roundHalfAway(q.field(11).asDouble(), 2);
        i.quantidade = i.quantidadeOriginal = os::roundHalfAway(q.field(12).asDouble(), 2);
        r.push_back(i);
    }
    return r;
}

QString VerificarQuantidadeGeracao(double digitada, double original)
{
    if (digitada > original)
        return QStringLiteral("Quantidade Maior do que a Informada no Pedido de Venda. Verifique...");
    if (!(digitada > 0))
        return QStringLiteral("Quantidade Negativa ou Nula. Verifique...");
    return {};
}

double PesoSelecionado(const std::vector<ItemPendente>& selecionados)
{
    double s = 0;
    for (const ItemPendente& i : selecionados)
        s += i.quantidade * i.pesoProducao;
    return os::roundHalfAway(s, 2);
}

double CubagemSelecionada(const std::vector<PedidoPendente>& selecionados)
{
    double s = 0;
    for (const PedidoPendente& p : selecionados)
        s += p.cubagem;
    return os::roundHalfAway(s, 2);
}

int GerarOrdemProducaoPedidos(db::Transaction& tr, int empresa, const std::vector<int>& pedidos,
                              const CabecalhoGeracao& cab, const QDateTime& agora)
{
    if (pedidos.empty())
        throw ErroOrdemMadeira(QStringLiteral("Nenhum Pedido Selecionado. Verifique!"));
    const int numero = novoCabecalho(tr, empresa, cab, agora);
    for (int p : pedidos) {
        programarPedido(tr, empresa, numero, p);
        db::Query q(tr, QStringLiteral("SELECT I.NUMERO, I.SEQ, I.PRODUTO, I.REFERENCIA, I.DESCRICAO_PRODUTO, "
                                       "I.UNIDADE_PRODUTO, I.MEDIDA, I.EMBALADO, COALESCE(I.QUANTIDADE, 0) - "
                                       "COALESCE(I.QUANTIDADE_PRODUZIDA, 0) FALTA FROM IT_PEDIDO_VENDA I "
                                       "JOIN PEDIDO_VENDA P ON P.EMPRESA = I.EMPRESA AND P.NUMERO = I.NUMERO "
                                       "WHERE I.EMPRESA = :E AND I.NUMERO = :P AND I.PRODUTO IS NOT NULL AND "
                                       "COALESCE(P.STATUS, '') <> 'Cancelado' AND "
                                       "COALESCE(I.QUANTIDADE, 0) - COALESCE(I.QUANTIDADE_PRODUZIDA, 0) > 0 "
                                       "ORDER BY I.PRODUTO, I.SEQ"));
        q.setInt("E", empresa);
        q.setInt("P", p);
        q.open();
        std::vector<ItemOrdemMadeira> itens;
        for (q.first(); !q.eof(); q.next()) {
            ItemOrdemMadeira i;
            i.empresa = empresa;
            i.numero = numero;
            i.produto = q.field("PRODUTO").asInt();
            i.referencia = q.field("REFERENCIA").asString();
            i.descricao = q.field("DESCRICAO_PRODUTO").asString();
            i.unidade = q.field("UNIDADE_PRODUTO").asString();
            i.medida = q.field("MEDIDA").asString();
            i.embalado = q.field("EMBALADO").asString();
            i.pedidoNumero = q.field("NUMERO").asInt();
            i.pedidoSeq = q.field("SEQ").asInt();
            i.quantidade = os::roundHalfAway(q.field("FALTA").asDouble(), 3);
            itens.push_back(i);
        }
        for (ItemOrdemMadeira& i : itens)
            GravarItemOrdemMadeira(tr, i, agora);
    }
    totalizar(tr, empresa, numero);
    return numero;
}

int GerarOrdemProducaoItens(db::Transaction& tr, int empresa, const std::vector<ItemPendente>& itens,
                            const CabecalhoGeracao& cab, const QDateTime& agora)
{
    if (itens.empty())
        throw ErroOrdemMadeira(QStringLiteral("Nenhum Pedido Selecionado. Verifique!"));
    const int numero = novoCabecalho(tr, empresa, cab, agora);
    std::optional<int> anterior;
    for (const ItemPendente& s : itens) {
        if (!anterior || *anterior != s.pedido)
            programarPedido(tr, empresa, numero, s.pedido);
        anterior = s.pedido;
    }
    for (const ItemPendente& s : itens) {
        ItemOrdemMadeira i;
        i.empresa = empresa;
        i.numero = numero;
        i.produto = s.produto;
        i.referencia = s.referencia;
        i.descricao = s.descricao;
        i.unidade = s.unidade;
        i.quantidade = s.quantidade;
        i.pedidoNumero = s.pedido;
        i.pedidoSeq = s.seqPedido;
        GravarItemOrdemMadeira(tr, i, agora);
    }
    totalizar(tr, empresa, numero);
    return numero;
}

// ---- write-off per sales order ----

std::vector<LinhaBaixa> ListarBaixasMadeira(db::Transaction& tr, int empresa, FiltroBaixa filtro)
{
    QString condicao;
    if (filtro == FiltroBaixa::Pendentes)
        condicao = QStringLiteral(" AND (I.QUANTIDADE_BAIXADA < I.QUANTIDADE OR I.QUANTIDADE_BAIXADA IS NULL)");
    else if (filtro == FiltroBaixa::Baixados)
        condicao = QStringLiteral(" AND I.QUANTIDADE_BAIXADA >= I.QUANTIDADE");
    db::Query q(tr, QStringLiteral("SELECT I.PEDIDO_NUMERO, I.NUMERO, P.EMISSAO, P.CLIENTE, C.NOME, "
                                   "SUM(I.QUANTIDADE), SUM(I.QUANTIDADE_BAIXADA), O.MOVIMENTA_ESTOQUE, "
                                   "O.NUMERO_ORDEM_PRODUCAO FROM IT_ORDEM_PRODUCAO I JOIN ORDEM_PRODUCAO O ON "
                                   "O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO LEFT JOIN PEDIDO_VENDA P ON "
                                   "P.EMPRESA = I.EMPRESA AND P.NUMERO = I.PEDIDO_NUMERO LEFT JOIN CLIENTE C ON "
                                   "C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE WHERE I.EMPRESA = :E%1 "
                                   "GROUP BY I.PEDIDO_NUMERO, I.NUMERO, P.EMISSAO, P.CLIENTE, C.NOME, "
                                   "O.MOVIMENTA_ESTOQUE, O.NUMERO_ORDEM_PRODUCAO "
                                   "ORDER BY I.PEDIDO_NUMERO DESCENDING, C.NOME, I.NUMERO")
                        .arg(condicao));
    q.setInt("E", empresa);
    q.open();
    std::vector<LinhaBaixa> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaBaixa l;
        if (!q.field(0).isNull())
            l.pedido = q.field(0).asInt();
        l.ordemProducao = q.field(1).asInt();
        l.emissao = q.field(2).asDateTime();
        l.cliente = q.field(3).isNull() ? 0 : q.field(3).asInt();
        l.nomeCliente = q.field(4).asString();
        l.quantidade = q.field(5).isNull() ? 0 : q.field(5).asDouble();
        l.quantidadeBaixada = q.field(6).isNull() ? 0 : q.field(6).asDouble();
        l.movimentaEstoque = q.field(7).asString() == QLatin1String("2");
        l.numeroOrdemProducao = q.field(8).asString();
        r.push_back(l);
    }
    return r;
}

ResultadoBaixa BaixarOrdemMadeira(db::Transaction& tr, int empresa, int ordem, std::optional<int> pedido,
                                  const QDateTime& agora)
{
    if (ordem < 1)
        return ResultadoBaixa::SemOrdem;
    const CabecalhoTravado c = travarCabecalho(tr, empresa, ordem);
    if (!c.existe)
        return ResultadoBaixa::SemOrdem;
    bool movimenta = false;
    {
        db::Query h(tr, QStringLiteral("SELECT MOVIMENTA_ESTOQUE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N"));
        h.setInt("E", empresa);
        h.setInt("N", ordem);
        h.open();
        movimenta = h.field(0).asString() == QLatin1String("2");
    }
    struct Aberto {
        int seq, produto;
        std::optional<int> pedidoSeq;
        double falta, quantidade, antes;
    };
    std::vector<Aberto> abertos;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ, PRODUTO, PEDIDO_SEQ, QUANTIDADE, COALESCE(QUANTIDADE_BAIXADA, 0) "
                                       "FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND %1 ORDER BY SEQ")
                            .arg(pedido ? QStringLiteral("PEDIDO_NUMERO = :P") : QStringLiteral("PEDIDO_NUMERO IS NULL")));
        q.setInt("E", empresa);
        q.setInt("N", ordem);
        if (pedido)
            q.setInt("P", *pedido);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const double quantidade = q.field(3).isNull() ? 0 : q.field(3).asDouble();
            const double antes = q.field(4).asDouble();
            const double falta = os::roundHalfAway(quantidade - antes, 3);
            if (falta > 0)
                abertos.push_back({q.field(0).asInt(), q.field(1).isNull() ? 0 : q.field(1).asInt(),
                                   q.field(2).isNull() ? std::optional<int>() : q.field(2).asInt(), falta, quantidade,
                                   antes});
        }
    }
    if (abertos.empty())
        return ResultadoBaixa::JaBaixada;
    for (const Aberto& a : abertos) {
        db::Query u(tr, QStringLiteral("UPDATE IT_ORDEM_PRODUCAO SET QUANTIDADE_BAIXADA = QUANTIDADE WHERE EMPRESA = :E "
                                       "AND NUMERO = :N AND SEQ = :S AND COALESCE(QUANTIDADE_BAIXADA, 0) = :ANTES"));
        u.setInt("E", empresa);
        u.setInt("N", ordem);
        u.setInt("S", a.seq);
        u.setDouble("ANTES", a.antes);
        u.execute();
        if (u.rowsAffected() != 1)
            throw ErroRegistroAlterado(registroOrdem(ordem));
        if (pedido) {
            // The produced quantity grows on the locked row, by what this write-off adds.
            db::Query p(tr, a.pedidoSeq
                                ? QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_PRODUZIDA = "
                                                 "COALESCE(QUANTIDADE_PRODUZIDA, 0) + :Q WHERE EMPRESA = :E AND "
                                                 "NUMERO = :P AND SEQ = :S")
                                : QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_PRODUZIDA = "
                                                 "COALESCE(QUANTIDADE_PRODUZIDA, 0) + :Q WHERE EMPRESA = :E AND "
                                                 "NUMERO = :P AND PRODUTO = :PR"));
            p.setDouble("Q", a.falta);
            p.setInt("E", empresa);
            p.setInt("P", *pedido);
            if (a.pedidoSeq)
                p.setInt("S", *a.pedidoSeq);
            else
                p.setInt("PR", a.produto);
            p.execute();
        }
        if (movimenta && a.produto > 0)
            LancarEntradaEstoque(tr, a.produto, 0, HistoricoBaixaOrdemProducao, a.falta, 0, agora);
    }
    db::Query s(tr, QStringLiteral("UPDATE ORDEM_PRODUCAO SET STATUS = 'Fechada' WHERE EMPRESA = :E AND NUMERO = :N"));
    s.setInt("E", empresa);
    s.setInt("N", ordem);
    s.execute();
    return ResultadoBaixa::Baixada;
}

QString MensagemBaixa(ResultadoBaixa r, std::optional<int> pedido)
{
    switch (r) {
    case ResultadoBaixa::Baixada:
        return {};
    case ResultadoBaixa::SemOrdem:
        return QStringLiteral("Ordem de Produção não selecionada. Verifique...");
    case ResultadoBaixa::JaBaixada:
        break;
    }
    return QStringLiteral("O Pedido %1 já se encontra Baixado. Verifique...")
        .arg(pedido ? QString::number(*pedido) : QString());
}

void EstornarSaidasPedidoCancelado(db::Transaction& tr, int empresa, int pedido, const QDateTime& agora)
{
    db::Query q(tr, QStringLiteral("SELECT I.PRODUTO, I.QUANTIDADE FROM IT_ORDEM_PRODUCAO I JOIN ORDEM_PRODUCAO O ON "
                                   "O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO WHERE I.EMPRESA = :E AND "
                                   "I.PEDIDO_NUMERO = :P AND O.ESTOQUE_BAIXADO = '2' AND I.PRODUTO IS NOT NULL AND "
                                   "I.QUANTIDADE > 0 ORDER BY I.NUMERO, I.SEQ"));
    q.setInt("E", empresa);
    q.setInt("P", pedido);
    q.open();
    for (q.first(); !q.eof(); q.next())
        EstornarSaidaEstoque(tr, q.field(0).asInt(), HistoricoOrdemProducao, q.field(1).asDouble(), agora);
}
