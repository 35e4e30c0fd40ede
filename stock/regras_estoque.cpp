/*
 * Supplies the rules that three stock documents (product issues, material entries and customer
 * requisitions) plug into a shared movement frame, and turns the text typed in a code column into
 * an item. Each document has a declaration naming its tables, columns and item query, and a set of
 * callbacks that validate a line, post it, and reverse what its stored row posted. The callbacks
 * work on the caller's transaction and tell current values from the stored ones by the LAST_
 * columns the queries bring. Identification runs through one item reader, so type and activity
 * checks are the same for every way of typing. One file-level variable carries a lookup's choice
 * to the next identification.
 */
#include "stock/regras_estoque.h"

#include "frames/item_referencia.h"

#include "services/lancamento_estoque.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <utility>

namespace {

const QString sqlItem = QStringLiteral(
    "SELECT CADASTRO, REFERENCIA, DESCRICAO, ESPESSURA_TECNICA, UNIDADE, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, "
    "INATIVO, PRECO_VENDA, PRECO_CUSTO, COMPRA_ULTIMO_CUSTO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND "
    "CADASTRO = :CADASTRO");

// Returns with encontrado false when the code is not positive or has no row. Otherwise the fields
// are filled even when the item is refused, so the caller can show what was found along with
// mensagem. aceito is true only when the type and activity tests both pass.
ItemIdentificado lerItem(db::Transaction& tr, int empresa, int produto, TipoItemExigido tipo)
{
    ItemIdentificado r;
    if (produto <= 0)
        return r;
    db::Query q(tr, sqlItem);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), produto);
    q.open();
    if (q.isEmpty())
        return r;
    r.encontrado = true;
    r.produto = produto;
    r.referencia = q.field("REFERENCIA").asString().trimmed();
    r.descricao = q.field("DESCRICAO").asString().trimmed();
    r.complemento = q.field("ESPESSURA_TECNICA").asString().trimmed();
    r.unidade = q.field("UNIDADE").asString().trimmed();
    r.precoVenda = q.field("PRECO_VENDA").asDouble();
    r.precoCusto = q.field("PRECO_CUSTO").asDouble();
    r.compraUltimoCusto = q.field("COMPRA_ULTIMO_CUSTO").asDouble();
    // The value "1" in INATIVO is what counts as active here, despite the column's name. Anything
    // else, an empty column included, is taken as inactive.
    const bool ativo = q.field("INATIVO").asString().trimmed() == QLatin1String("1");
    const QString inicio = QStringLiteral("O Item  ") + r.descricao;
    switch (tipo) {
    case TipoItemExigido::Produto: {
        const QString t = q.field("TIPO_PRODUTO").asString().trimmed();
        // Only "2" passes, and only on an active item. When it fails, type "1" is reported first,
        // so an inactive item of type "1" gets the configuration message and not the inactive one.
        // The "\r" in that text is a line break placed right before "está".
        r.aceito = t == QLatin1String("2") && ativo;
        if (!r.aceito)
            r.mensagem = t == QLatin1String("1")
                             ? inicio + QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, "
                                                       "configure-o para Produto.")
                             : inicio + QStringLiteral("  está inativo.");
        break;
    }
    case TipoItemExigido::Material: {
        const QString t = q.field("TIPO_MATERIA_PRIMA").asString().trimmed();
        // The same test as for products, on the raw material column: an item can pass as one and
        // fail as the other, since the two columns are read independently.
        r.aceito = t == QLatin1String("2") && ativo;
        if (!r.aceito)
            r.mensagem = t == QLatin1String("1")
                             ? inicio + QStringLiteral("\restá configurado somente como Produto. Para utilizá-lo, "
                                                       "configure-o para Matéria-Prima.")
                             : inicio + QStringLiteral("  está inativo.");
        break;
    }
    // Neither type column is looked at, so activity alone decides.
    case TipoItemExigido::Qualquer:
        r.aceito = ativo;
        if (!r.aceito)
            r.mensagem = inicio + QStringLiteral("  está Inativo.");
        break;
    }
    return r;
}

// Reads a code without ever failing: whatever is not a plain number gives 0, which the readers
// treat as no item.
int inteiroDoTexto(const QString& t)
{
    bool ok = false;
    // The leading zero makes empty text valid and signs invalid: "" becomes "0" and gives 0, "12"
    // becomes "012" and gives 12 (base ten), while "-5" becomes "0-5", fails and gives 0. A number
    // too large for an int also fails and gives 0.
    const int v = (QStringLiteral("0") + t.trimmed()).toInt(&ok);
    return ok ? v : 0;
}

// Snapshot of the product's balance as read under the lock. A code that is not positive or has no
// row leaves the defaults: controla false and saldo 0.
struct ProdutoTravado {
    bool existe = false;
    bool controla = false;
    double saldo = 0;
    QString descricao;
};

// The item's row locked in the save's transaction: its balance cannot move
// under the check until the save ends.
ProdutoTravado travarProduto(db::Transaction& tr, int empresa, int produto)
{
    ProdutoTravado r;
    if (produto <= 0)
        return r;
    // The binding is passed as a callback because the helper opens the query itself; the last text
    // names the row being locked.
    auto q = repeticao::abrirComTrava(
        tr,
        QStringLiteral("SELECT SALDO, CONTROLA_ESTOQUE, DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND "
                       "CADASTRO = :CADASTRO"),
        [&](db::Query& p) {
            p.setInt(QStringLiteral("EMPRESA"), empresa);
            p.setInt(QStringLiteral("CADASTRO"), produto);
        },
        QStringLiteral("PRODUTO %1").arg(produto));
    if (q->isEmpty())
        return r;
    r.existe = true;
    r.saldo = q->field("SALDO").asDouble();
    // Stock is kept only for "2"; an empty column means it is not.
    r.controla = q->field("CONTROLA_ESTOQUE").asString().trimmed() == QLatin1String("2");
    r.descricao = q->field("DESCRICAO").asString().trimmed();
    return r;
}

// Asks only whether the row exists. Type and activity are not tested, so a stored line whose item
// has since become inactive still passes.
bool existeItem(db::Transaction& tr, int empresa, int produto)
{
    if (produto <= 0)
        return false;
    db::Query q(tr, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), produto);
    q.open();
    return !q.isEmpty();
}

bool existeCentroCusto(db::Transaction& tr, int empresa, int centro)
{
    if (centro <= 0)
        return false;
    db::Query q(tr, QStringLiteral("SELECT 1 FROM CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), centro);
    q.open();
    return !q.isEmpty();
}

// Takes the clock given in the parameters, or the station's when none was set. The rules call it
// at the moment of posting, so the time is that of the movement and not of when the rules were
// built.
QDateTime agoraDe(const std::function<QDateTime()>& agora)
{
    return agora ? agora() : AgoraEstacao();
}

// Read (and forgotten) by the very next identification.
int escolhidoPelaPesquisa = 0;

} // namespace

double TotalItemRequisicaoCliente(double preco, double quantidade)
{
    // Two decimals for money: 1.99 × 2.333 = 4.64267 gives 4.64.
    return os::roundHalfAway(preco * quantidade, 2);
}

void EscolherItemPelaPesquisa(int produto)
{
    // Keeps one choice at a time; a second call before any identification replaces the first.
    escolhidoPelaPesquisa = produto;
}

// Resolves the text to a product code according to modo, then reads that product with the common
// checks. A text that leads nowhere leaves the code at 0, which lerItem answers as not found
// without querying.
ItemIdentificado IdentificarItemMovimento(db::Transaction& tr, int empresa, ModoIdentificacao modo,
                                          const QString& digitado, TipoItemExigido tipo)
{
    const QString t = digitado.trimmed();
    // Taken and cleared before any test, so a choice serves one identification at most, whatever
    // the mode and even if the text does not match. Otherwise an old choice could capture a code
    // typed later by hand.
    const int escolhido = std::exchange(escolhidoPelaPesquisa, 0);
    // Must come before the reference search. If the lookup chose item 15 and another item has the
    // reference "15", the search below would land on that other item. The comparison is on text,
    // so "015" is not taken as the choice.
    if (escolhido > 0 && modo == ModoIdentificacao::Referencia && t == QString::number(escolhido)) {
        ItemIdentificado r = lerItem(tr, empresa, escolhido, tipo);
        // An item without a reference keeps its code in the column, so that the column does not
        // end up empty.
        if (r.encontrado)
            r.codigo = r.referencia.isEmpty() ? t : r.referencia;
        r.pelaPesquisa = true;
        return r;
    }
    int produto = 0;
    QString codigo = t;
    switch (modo) {
    // The column keeps the text as typed, leading zeros included: "007" reads item 7 but codigo
    // stays "007".
    case ModoIdentificacao::Codigo:
        produto = inteiroDoTexto(t);
        break;
    case ModoIdentificacao::CodigoBarra: {
        if (t.isEmpty())
            break;
        // The same bar code may be on several products; the ordering makes the answer stable by
        // taking the lowest product code, and within it the lowest SEQ.
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 PRODUTO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                                       "AND CODIGO_BARRA = :CODIGO ORDER BY PRODUTO, SEQ"));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setString(QStringLiteral("CODIGO"), t);
        q.open();
        if (!q.isEmpty() && !q.field(0).isNull())
            produto = q.field(0).asInt();
        break;
    }
    case ModoIdentificacao::Referencia: {
        // Upper case goes both into the search and into the column: "ab1" is searched and kept as
        // "AB1".
        codigo = t.toUpper();
        if (codigo.isEmpty())
            break;
        // Several items of the reference: the one the user chooses among them.
        const ConsultaDaReferencia consulta =
            tipo == TipoItemExigido::Material
                ? ConsultaDaReferencia{QStringLiteral("Tfrmcons_materia_prima"), QStringLiteral("Material")}
                : ConsultaDaReferencia{QStringLiteral("Tfrmcons_produto"),
                                       tipo == TipoItemExigido::Produto ? QStringLiteral("Produto") : QString()};
        const ItemDaReferencia r = ItemPelaReferencia(tr, empresa, codigo, consulta);
        // Falls back to the code only when the reference does not exist. With no reference "15",
        // the text reads item 15; "AB1" is no number, gives 0 and finds nothing.
        produto = r.referenciaExiste ? r.codigo : inteiroDoTexto(codigo);
        break;
    }
    }
    ItemIdentificado r = lerItem(tr, empresa, produto, tipo);
    if (r.encontrado)
        r.codigo = codigo;
    // In this path only code mode can report a lookup choice, and only when the text is exactly
    // the chosen code. Bar code mode never sets the flag, and reference mode with a matching
    // choice has already returned above.
    r.pelaPesquisa = escolhido > 0 && modo == ModoIdentificacao::Codigo && produto == escolhido &&
                     t == QString::number(escolhido);
    return r;
}

ItemIdentificado LerItemMovimento(db::Transaction& tr, int empresa, int produto, TipoItemExigido tipo)
{
    ItemIdentificado r = lerItem(tr, empresa, produto, tipo);
    if (r.encontrado)
        r.codigo = QString::number(produto);
    return r;
}

bool SaldoInsuficienteBaixa(const SaldoConferido& s)
{
    // The comparison is strict, so an issue may take the balance exactly to zero: with 5 in stock,
    // 5 passes and 6 is refused.
    return s.verifica && s.controlaEstoque && !s.mesmoItem && s.saldo < s.quantidade;
}

bool SaldoInsuficienteRequisicao(const SaldoConferido& s)
{
    if (!s.verifica)
        return false;
    // The stored quantity has already left the balance, so only the difference is still to be
    // taken. With a balance of 5 and a line going from 10 to 12, 2 are taken and 3 remain; going
    // to 16 takes 6 and is refused. If the item was changed, the old quantity belongs to another
    // product and the whole new one counts.
    const double tirado = s.mesmoItem ? s.quantidade - s.quantidadeAnterior : s.quantidade;
    // Rounding to three decimals keeps binary noise from refusing an exact issue: 0.3 less 0.1 +
    // 0.2 is a tiny negative number, which rounds to zero.
    return os::roundHalfAway(s.saldo - tirado, 3) < 0;
}

void MarcarCodigoBarraLinha(ItemMovimento& item)
{
    // The switch is stored as "2" or "1" in the line itself. Later readings use this mark, so
    // turning the switch on or off does not change how lines already saved are reversed.
    item.valores[QStringLiteral("CODIGO_BARRA_LANCADO")] =
        EstoquePorCodigoBarra() ? QStringLiteral("2") : QStringLiteral("1");
}

QString CodigoBarraLinha(const ItemMovimento& item)
{
    // Depends on the mark, so MarcarCodigoBarraLinha must have run on the line before this is used
    // for posting.
    return CodigoBarraDaLinha(item.textoDe(QStringLiteral("CODIGO_BARRA")),
                              item.textoDe(QStringLiteral("CODIGO_BARRA_LANCADO")));
}

QString CodigoBarraAnteriorLinha(const ItemMovimento& item)
{
    if (item.novo)
        return {};
    // Both values come from the stored row; mixing in the current mark would reverse a different
    // balance from the one that was moved.
    return CodigoBarraDaLinha(item.textoAnterior(QStringLiteral("CODIGO_BARRA")),
                              item.textoAnterior(QStringLiteral("CODIGO_BARRA_LANCADO")));
}

// ---- Product issues ----------------------------------------------------------------

DeclaracaoMovimento DeclaracaoBaixaProduto()
{
    DeclaracaoMovimento d;
    d.tabela = QStringLiteral("BAIXA_ESTOQUE_PRODUTO");
    d.tabelaItens = QStringLiteral("IT_BAIXA_ESTOQUE_PRODUTO");
    // Only columns of the item table go here. The descriptions and units that selectItens also
    // brings come from joined tables and are for display.
    d.colunasItens = {QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("PRODUTO"), QStringLiteral("CODIGO_BARRA"),
                      QStringLiteral("QUANTIDADE"), QStringLiteral("CENTRO_CUSTO"),
                      QStringLiteral("CODIGO_BARRA_LANCADO")};
    // Each column here needs its LAST_ alias in selectItens. These four are what the posting needs
    // to undo the stored row: product, bar code, quantity and the mark of how it was posted.
    d.colunasLast = {QStringLiteral("PRODUTO"), QStringLiteral("CODIGO_BARRA"), QStringLiteral("QUANTIDADE"),
                     QStringLiteral("CODIGO_BARRA_LANCADO")};
    // The joins are LEFT so that a line whose product or cost centre no longer exists is still
    // listed. The stored columns are selected twice, the second time as LAST_, to survive the
    // user's edits.
    d.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.NUMERO_PEDIDO, I.PRODUTO, I.CODIGO_BARRA, I.QUANTIDADE, "
        "I.CENTRO_CUSTO, P.DESCRICAO DESCRICAO_PRODUTO, P.UNIDADE UNIDADE_PRODUTO, P.ESPESSURA_TECNICA, "
        "C.DESCRICAO DESCRICAO_CENTRO, I.PRODUTO LAST_PRODUTO, I.CODIGO_BARRA LAST_CODIGO_BARRA, "
        "I.QUANTIDADE LAST_QUANTIDADE, I.CODIGO_BARRA_LANCADO, I.CODIGO_BARRA_LANCADO LAST_CODIGO_BARRA_LANCADO "
        "FROM IT_BAIXA_ESTOQUE_PRODUTO I "
        "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
        "LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, P.DESCRICAO, I.SEQ");
    d.colunaCodigo = QStringLiteral("PRODUTO");
    d.colunaQuantidade = QStringLiteral("QUANTIDADE");
    d.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Baixa do Produto ?");
    d.prefixoReferenciaLog = QStringLiteral("Nr. Baixa ");
    return d;
}

// The callbacks capture the parameters by value, so the rules remain usable after p is gone and
// keep the switches as they were when built.
RegrasItemMovimento RegrasBaixaProduto(const ParametrosBaixaProduto& p)
{
    RegrasItemMovimento r;
    // There are three distinct answers: nullopt when the line passes, an empty text when the
    // product does not exist, and a message when the quantity is not positive. An empty text is
    // therefore not the same as passing.
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        if (!existeItem(tr, item.empresa, item.inteiroDe(QStringLiteral("PRODUTO"))))
            return QString();
        if (item.numeroDe(QStringLiteral("QUANTIDADE")) <= 0)
            return QStringLiteral("Quantidade do Produto não informado. Verifique...");
        return std::nullopt;
    };
    // An empty answer means the line is accepted. Values are written into the item only after the
    // balance test, so a refused line stays as typed.
    r.conferir = [p](db::Transaction& tr, ItemMovimento& item) -> QString {
        const int produto = item.inteiroDe(QStringLiteral("PRODUTO"));
        // Locked even when the balance switch is off; the switch only decides whether the balance
        // read here can refuse the line.
        const ProdutoTravado t = travarProduto(tr, item.empresa, produto);
        SaldoConferido s;
        s.controlaEstoque = t.controla;
        s.verifica = p.verificaSaldo;
        s.saldo = t.saldo;
        s.quantidade = item.numeroDe(QStringLiteral("QUANTIDADE"));
        s.quantidadeAnterior = item.anterior(QStringLiteral("QUANTIDADE"));
        // A new line has no stored row, so it never counts as the same item, whatever its previous
        // values hold.
        s.mesmoItem = !item.novo && item.inteiroAnterior(QStringLiteral("PRODUTO")) == produto;
        if (SaldoInsuficienteBaixa(s))
            return QStringLiteral("Quantidade a ser Baixada é maior do que o Saldo do Produto. Verifique");
        item.valores[QStringLiteral("QUANTIDADE")] = os::roundHalfAway(s.quantidade, 3);
        MarcarCodigoBarraLinha(item);
        return {};
    };
    // Hands over the current and the stored side together, so one call can cover a new line, a
    // changed quantity, and a change of product or bar code.
    r.lancar = [p](db::Transaction& tr, const ItemMovimento& item) {
        LancarSaidaEstoqueCodigoBarra(tr, item.inteiroDe(QStringLiteral("PRODUTO")),
                                      item.inteiroAnterior(QStringLiteral("PRODUTO")), CodigoBarraLinha(item),
                                      CodigoBarraAnteriorLinha(item),
                                      item.numeroDe(QStringLiteral("QUANTIDADE")),
                                      item.anterior(QStringLiteral("QUANTIDADE")), HistoricoBaixaProduto, agoraDe(p.agora));
    };
    // Works only from the stored values: what has to be given back is what was posted, not what
    // may have been typed over it since. A row without a product or a positive quantity has
    // nothing to give back.
    r.estornar = [p](db::Transaction& tr, const ItemMovimento& guardado) {
        const int produto = guardado.inteiroAnterior(QStringLiteral("PRODUTO"));
        const double quantidade = guardado.anterior(QStringLiteral("QUANTIDADE"));
        if (produto > 0 && quantidade > 0)
            EstornarSaidaEstoqueCodigoBarra(tr, produto, CodigoBarraAnteriorLinha(guardado),
                                            HistoricoBaixaProduto, quantidade, agoraDe(p.agora));
    };
    return r;
}

// ---- Material entries ----------------------------------------------------------------

DeclaracaoMovimento DeclaracaoEntradaMaterial()
{
    DeclaracaoMovimento d;
    d.tabela = QStringLiteral("ENTRADA_ESTOQUE_MATERIAL");
    d.tabelaItens = QStringLiteral("IT_ENTRADA_ESTOQUE_MATERIAL");
    d.colunasItens = {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("QUANTIDADE"), QStringLiteral("CENTRO_CUSTO"),
                      QStringLiteral("ULTIMO_CUSTO"), QStringLiteral("TOTAL_ULTIMO_CUSTO"), QStringLiteral("VALOR")};
    // Material and quantity are enough to undo an entry; costs and VALOR take no part in the
    // posting, so their stored values are not kept.
    d.colunasLast = {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("QUANTIDADE")};
    d.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.MATERIA_PRIMA, I.QUANTIDADE, I.CENTRO_CUSTO, I.ULTIMO_CUSTO, "
        "I.TOTAL_ULTIMO_CUSTO, I.VALOR, MP.DESCRICAO DESCRICAO_MATERIA_PRIMA, MP.UNIDADE UNIDADE_CONSUMO, "
        "C.DESCRICAO DESCRICAO_CENTRO, I.QUANTIDADE LAST_QUANTIDADE, I.MATERIA_PRIMA LAST_MATERIA_PRIMA "
        "FROM IT_ENTRADA_ESTOQUE_MATERIAL I "
        "LEFT JOIN PRODUTO MP ON MP.EMPRESA = I.EMPRESA AND MP.CADASTRO = I.MATERIA_PRIMA "
        "LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CENTRO_CUSTO "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, MP.DESCRICAO, I.SEQ");
    d.colunaCodigo = QStringLiteral("MATERIA_PRIMA");
    d.colunaQuantidade = QStringLiteral("QUANTIDADE");
    d.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Entrada ?");
    d.prefixoReferenciaLog = QStringLiteral("Numero ");
    return d;
}

RegrasItemMovimento RegrasEntradaMaterial(const ParametrosEntradaMaterial& p)
{
    RegrasItemMovimento r;
    // The cost centre is checked before anything is posted.
    r.remover = [p](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        if (!existeItem(tr, item.empresa, item.inteiroDe(QStringLiteral("MATERIA_PRIMA"))))
            return QString();
        if (item.numeroDe(QStringLiteral("QUANTIDADE")) <= 0)
            return QStringLiteral("Quantidade da Matéria Prima não informado. Verifique...");
        // The centre is required to exist for the company, not merely to be filled in. With the
        // switch off, it is not looked at.
        if (p.centroCustoObrigatorio &&
            !existeCentroCusto(tr, item.empresa, item.inteiroDe(QStringLiteral("CENTRO_CUSTO"))))
            return QStringLiteral("Centro de Custo não informado. Verifique...");
        return std::nullopt;
    };
    // No balance test and no lock here, since an entry adds to the stock.
    r.conferir = [](db::Transaction&, ItemMovimento& item) -> QString {
        // Rounded first because the total must match the quantity that is stored: with a cost of
        // 2, 1.2346 becomes 1.235 and the total is 2.47, where the typed quantity would give
        // 2.469.
        const double quantidade = os::roundHalfAway(item.numeroDe(QStringLiteral("QUANTIDADE")), 3);
        item.valores[QStringLiteral("QUANTIDADE")] = quantidade;
        item.valores[QStringLiteral("TOTAL_ULTIMO_CUSTO")] =
            os::roundHalfAway(item.numeroDe(QStringLiteral("ULTIMO_CUSTO")) * quantidade, 3);
        return {};
    };
    r.lancar = [p](db::Transaction& tr, const ItemMovimento& item) {
        LancarEntradaEstoque(tr, item.inteiroDe(QStringLiteral("MATERIA_PRIMA")),
                             item.inteiroAnterior(QStringLiteral("MATERIA_PRIMA")), HistoricoEntradaMaterial,
                             item.numeroDe(QStringLiteral("QUANTIDADE")), item.anterior(QStringLiteral("QUANTIDADE")),
                             agoraDe(p.agora));
    };
    // The value typed becomes the material's cost price, in the item's step.
    r.aposEscrever = [p](db::Transaction& tr, const ItemMovimento& item) {
        const double valor = item.numeroDe(QStringLiteral("VALOR"));
        // A zero or negative value leaves the product's current cost price and its date as they
        // are, so an entry without a price does not wipe the cost.
        if (!p.precoEntrada || valor <= 0)
            return;
        db::Query u(tr, QStringLiteral("UPDATE PRODUTO SET DATA_ALTERACAO_PRECO_CUSTO = :DATA_ALTERACAO, "
                                       "PRECO_CUSTO = :PRECO_CUSTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        u.setDate(QStringLiteral("DATA_ALTERACAO"), agoraDe(p.agora).date());
        u.setDouble(QStringLiteral("PRECO_CUSTO"), valor);
        u.setInt(QStringLiteral("EMPRESA"), item.empresa);
        u.setInt(QStringLiteral("CADASTRO"), item.inteiroDe(QStringLiteral("MATERIA_PRIMA")));
        u.execute();
    };
    // Reverses by the stored material and quantity, ignoring unsaved edits on the line.
    r.estornar = [p](db::Transaction& tr, const ItemMovimento& guardado) {
        const int material = guardado.inteiroAnterior(QStringLiteral("MATERIA_PRIMA"));
        const double quantidade = guardado.anterior(QStringLiteral("QUANTIDADE"));
        if (material > 0 && quantidade > 0)
            EstornarEntradaEstoque(tr, material, HistoricoEntradaMaterial, quantidade, agoraDe(p.agora));
    };
    return r;
}

// ---- Material requisitions per customer ------------------------------------------------

DeclaracaoMovimento DeclaracaoRequisicaoCliente()
{
    DeclaracaoMovimento d;
    d.tabela = QStringLiteral("REQUISICAO_MATERIAL_CLIENTE");
    d.tabelaItens = QStringLiteral("IT_REQUISICAO_MATERIAL_CLIENTE");
    // DESCRICAO is the line's own column, so the text can differ from the product's, whereas
    // REFERENCIA is read through the join with PRODUTO and is named again below for that reason.
    d.colunasItens = {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("DESCRICAO"), QStringLiteral("REFERENCIA"),
                      QStringLiteral("QUANTIDADE"), QStringLiteral("PRECO"), QStringLiteral("TOTAL")};
    d.colunasLast = {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("QUANTIDADE"), QStringLiteral("PRECO"),
                     QStringLiteral("TOTAL")};
    // The grid shows the material's reference.
    d.colunasDeOutraTabela = {QStringLiteral("REFERENCIA")};
    d.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.MATERIA_PRIMA, I.DESCRICAO, MP.REFERENCIA, I.QUANTIDADE, I.PRECO, "
        "I.TOTAL, MP.UNIDADE UNIDADE_CONSUMO, I.MATERIA_PRIMA LAST_MATERIA_PRIMA, I.QUANTIDADE LAST_QUANTIDADE, "
        "I.PRECO LAST_PRECO, I.TOTAL LAST_TOTAL FROM IT_REQUISICAO_MATERIAL_CLIENTE I "
        "LEFT JOIN PRODUTO MP ON MP.EMPRESA = I.EMPRESA AND MP.CADASTRO = I.MATERIA_PRIMA "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, I.SEQ");
    d.colunaCodigo = QStringLiteral("MATERIA_PRIMA");
    d.colunaQuantidade = QStringLiteral("QUANTIDADE");
    d.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Requisição ?");
    d.colunaTotal = QStringLiteral("TOTAL");
    // Sums line totals that conferir has already rounded to two decimals, so the sum agrees with
    // the lines shown.
    d.somaTotal = QStringLiteral("SUM(TOTAL)");
    d.prefixoReferenciaLog = QStringLiteral("Nr. Requisição ");
    return d;
}

RegrasItemMovimento RegrasRequisicaoCliente(const ParametrosRequisicaoCliente& p)
{
    RegrasItemMovimento r;
    // The quantity is not tested here, unlike in the other two documents; conferir refuses it
    // after rounding.
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        if (!existeItem(tr, item.empresa, item.inteiroDe(QStringLiteral("MATERIA_PRIMA"))))
            return QString();
        return std::nullopt;
    };
    r.conferir = [p](db::Transaction& tr, ItemMovimento& item) -> QString {
        // Rounding comes before the test, so 0.0004 becomes 0 and is refused instead of being
        // stored as an empty quantity. The same rounded value is used for the balance, the stored
        // quantity and the total.
        const double quantidade = os::roundHalfAway(item.numeroDe(QStringLiteral("QUANTIDADE")), 3);
        if (quantidade <= 0)
            return QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique...");
        const int material = item.inteiroDe(QStringLiteral("MATERIA_PRIMA"));
        // The product row is locked only when the balance is going to be tested.
        if (p.verificaSaldo) {
            const ProdutoTravado t = travarProduto(tr, item.empresa, material);
            SaldoConferido s;
            s.controlaEstoque = t.controla;
            s.verifica = true;
            s.saldo = t.saldo;
            s.quantidade = quantidade;
            s.quantidadeAnterior = item.anterior(QStringLiteral("QUANTIDADE"));
            s.mesmoItem = !item.novo && item.inteiroAnterior(QStringLiteral("MATERIA_PRIMA")) == material;
            if (SaldoInsuficienteRequisicao(s))
                return QStringLiteral("O Material ") + item.textoDe(QStringLiteral("DESCRICAO")) +
                       QStringLiteral(" está com Saldo Negativo. Verifique...");
        }
        item.valores[QStringLiteral("QUANTIDADE")] = quantidade;
        item.valores[QStringLiteral("DESCRICAO")] = item.textoDe(QStringLiteral("DESCRICAO")).toUpper();
        // Any total already on the line is replaced. It uses the rounded quantity: at a price of
        // 10, 1.2346 becomes 1.235 and the total 12.35.
        item.valores[QStringLiteral("TOTAL")] =
            TotalItemRequisicaoCliente(item.numeroDe(QStringLiteral("PRECO")), quantidade);
        return {};
    };
    r.lancar = [p](db::Transaction& tr, const ItemMovimento& item) {
        LancarSaidaEstoque(tr, item.inteiroDe(QStringLiteral("MATERIA_PRIMA")),
                           item.inteiroAnterior(QStringLiteral("MATERIA_PRIMA")), HistoricoRequisicaoCliente,
                           item.numeroDe(QStringLiteral("QUANTIDADE")), item.anterior(QStringLiteral("QUANTIDADE")),
                           agoraDe(p.agora));
    };
    // As in the posting, only material and quantity matter; a stored price or total has no effect
    // on the stock.
    r.estornar = [p](db::Transaction& tr, const ItemMovimento& guardado) {
        const int material = guardado.inteiroAnterior(QStringLiteral("MATERIA_PRIMA"));
        const double quantidade = guardado.anterior(QStringLiteral("QUANTIDADE"));
        if (material > 0 && quantidade > 0)
            EstornarSaidaEstoque(tr, material, HistoricoRequisicaoCliente, quantidade, agoraDe(p.agora));
    };
    return r;
}

// Leaves agora unset, so postings use the station's clock. The switch is read once here and
// travels in the rules, so a change to the parameter takes effect only when the rules are built
// again.
ParametrosBaixaProduto ParametrosBaixaProdutoAtual()
{
    ParametrosBaixaProduto p;
    p.verificaSaldo = ParametroAtivo(QStringLiteral("VERIFICA_ESTOQUE_PRODUTO_VENDA"));
    return p;
}

ParametrosEntradaMaterial ParametrosEntradaMaterialAtual()
{
    ParametrosEntradaMaterial p;
    p.centroCustoObrigatorio = ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_REQUISICAO"));
    p.precoEntrada = ParametroAtivo(QStringLiteral("UTILIZA_PRECO_ENTRADA_ESTOQUE"));
    return p;
}

ParametrosRequisicaoCliente ParametrosRequisicaoClienteAtual()
{
    ParametrosRequisicaoCliente p;
    p.verificaSaldo = ParametroAtivo(QStringLiteral("VERIFICA_SALDO_MATERIAL_REQUIS"));
    return p;
}

ModoIdentificacao ModoIdentificacaoProduto()
{
    if (ParametroAtivo(QStringLiteral("UTILIZA_MULTIPLO_CODIGO_BARRA")))
        return ModoIdentificacao::CodigoBarra;
    return ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA")) ? ModoIdentificacao::Referencia
                                                               : ModoIdentificacao::Codigo;
}
