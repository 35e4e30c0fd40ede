/*
 * Drives the item grid of a sales invoice, from a typed cell to the stored row.
 * ConfigurarGradeItens installs the SQL, the rules of typed values, the lookups and the save
 * hooks; ReabrirGradeItens then adapts them to the invoice at hand and loads its rows. A typed
 * value goes from the row into a map, through a rule and back. A save passes beforePost for checks
 * and defaults, antesEscrever for the postings and aposPostar for the header. The Escolher
 * functions fill the same kind of map from a product, and share the invoice's transaction with the
 * rest.
 */
#include "invoice/grade_itens_nota.h"

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/ponto_salvamento.h"
#include "frames/item_referencia.h"
#include "frames/linha_mapa.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/menu_principal.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/regras_item_nota.h"
#include "frames/usenha_prevencao.h"
#include "platform/ui/data_controls.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "services/funcoes_negocio.h"
#include "services/funcoes_texto.h"
#include "taxes/leitura_icms.h"
#include "services/mensagens.h"
#include "services/impressao_texto.h"
#include "services/parsis.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/regras_pedido_venda.h"

#include <QTimer>

namespace itens_nota {

namespace {

// The map is built from colunas(). The unit's PERMITE_QUANTIDADE_FRACIONADO is joined in by the
// select and is not one of those columns, so code that needs it in the map adds it by hand, as the
// product lookup does.
QVariantMap mapaDaLinha(const db::RecordSet& r) { return LinhaComoMapa(r, colunas()); }

void mapaNaLinha(const QVariantMap& m, db::RecordSet& r) { MapaNaLinha(m, r); }

// While a row is being written its values are reachable only through a callback. Asking it for
// each name in colunas() gives a map of the same shape as mapaDaLinha, so the posting code can
// take either.
QVariantMap mapaDosValores(const std::function<QVariant(const QString&)>& valor)
{
    QVariantMap m;
    for (const QString& c : colunas())
        m.insert(c, valor(c));
    return m;
}

// The update of an item: every column, or on a closed invoice the commission
// alone (the other columns are read-only there and must not be written).
QString sqlAlteracaoItens(const QStringList& sets)
{
    // The row is found by its OLD_ key values, those it had when it was read. Two entries such as
    // "A = :A" and "B = :B" become "SET A = :A, B = :B". The list must hold at least one entry, or
    // the statement is not valid SQL.
    return QStringLiteral("UPDATE IT_NOTA SET %1 WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE AND "
                          "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ")
        .arg(sets.join(QStringLiteral(", ")));
}

int numeroNota(NotaFiscalVenda& n) { return n.query1.field(QStringLiteral("NUMERO")).asInt(); }

// What follows a refusal once it is read: C and K drop what was typed.
void aposRecusa(const ErroRecusaItem& e, GradeDetalhe& grade)
{
    // The cancel waits for the event loop, so it runs after the exception thrown by the caller has
    // unwound the post and not in the middle of it. The grid is the timer's context object: if it
    // is destroyed first, Qt drops the call. The flag is copied because the exception is gone by
    // then.
    if (e.recusa.efeito == Efeito::Cancela || e.recusa.efeito == Efeito::CancelaSemControles)
        QTimer::singleShot(0, &grade, [g = &grade, quantidade = e.recusa.focarQuantidade] {
            g->cancelar();
            // A quantity the stock cannot give is typed again.
            if (quantidade)
                g->irParaColuna(QStringLiteral("QUANTIDADE"));
        });
}

// Shows a refusal and stops the post.
[[noreturn]] void recusar(const ErroRecusaItem& e, GradeDetalhe& grade)
{
    // A refusal with an empty message still stops the post, just without a box.
    if (!e.recusa.mensagem.isEmpty())
        MensagemAtencao(e.recusa.mensagem);
    // Queued after the message. A zero timer queued before it could fire inside the event loop of
    // a modal box and clear the row while the user is still reading why it was refused.
    aposRecusa(e, grade);
    throw ui::SilentAbort();
}

// The same inside the row's step: told once the step, and the invoice's lock
// with it, is undone.
[[noreturn]] void recusarNoPasso(const ErroRecusaItem& e, GradeDetalhe& grade)
{
    // The refusal is copied into the callback because it outlives the catch block that holds it.
    // The grid goes in as a pointer and must still exist when RecusaDoPasso runs the callback.
    // Nothing is shown here, since the transaction step is still open at this point.
    throw RecusaDoPasso(e.recusa.mensagem, [e, g = &grade] { aposRecusa(e, *g); });
}

// An invoice another station transmitted meanwhile keeps its items.
void recusarNotaBloqueada(NotaFiscalVenda& nota, GradeDetalhe& grade)
{
    // An empty text means the items may change. Both hooks that write, antesEscrever and
    // antesRemover, call this first, so a refused invoice gets no posting at all.
    if (const QString recusa = nota.RecusaItensNotaTravada(); !recusa.isEmpty())
        recusarNoPasso(ErroRecusaItem({recusa, Efeito::Cancela}), grade);
}

// A negative number typed: the rule does not run and the row stays as it was.
struct TextoNaoNumerico {
    // Thrown by numeroDigitado and caught in the setter that the regra helper of
    // ConfigurarGradeItens installs. Call numeroDigitado only from rules registered through regra,
    // or the exception passes through the grid uncaught.
    QString texto;
};

// Zero is accepted and a value below it is not: "-5" raises TextoNaoNumerico with the trimmed text
// "-5", which the message then quotes. Callers can therefore rely on a result that is not
// negative.
double numeroDigitado(const db::Typed& digitado)
{
    if (digitado.number() < 0)
        throw TextoNaoNumerico{digitado.text.trimmed()};
    return digitado.number();
}

// What the typed-value rules read of the item's product.
struct ProdutoRegraNota {
    // The description goes along with the prices because the price rules name the product in what
    // they ask.
    QString descricao;
    double precoMinimo = 0, precoMaximo = 0, precoVenda = 0;
    regras_item_nota::StRetidoProduto st;
    QString usaAliquotaDiferenciada;
    int tipoTratamentoEspecifico = 0;
};

// Gives nothing when the company has no such product, which includes a row whose product is still
// 0. Callers choose what that means: the price rule leaves the row alone, the discount check
// accepts, and the nature rule goes on with an empty flag and treatment 0.
std::optional<ProdutoRegraNota> lerProdutoRegraNota(db::Transaction& tr, int empresa, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, PRECO_MINIMO, PRECO_MAXIMO, PRECO_VENDA, BASE_ICMS_ST_RETIDO, "
                                   "ALIQ_ICMS_ST_RETIDO, VALOR_ICMS_ST_RETIDO, VALOR_ICMS_SUBSTITUTO, "
                                   "USA_ALIQUOTA_DIFERENCIADA, TIPO_TRATAMENTO_ESPECIFICO FROM PRODUTO WHERE "
                                   "EMPRESA = :E AND CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), produto);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ProdutoRegraNota p;
    p.descricao = q.field(0).asString();
    p.precoMinimo = q.field(1).asDouble();
    p.precoMaximo = q.field(2).asDouble();
    p.precoVenda = q.field(3).asDouble();
    // Filled by position: base, rate, retained value and substitute value, in the order of the
    // select list. A column added to the select before these shifts them all.
    p.st = {q.field(4).asDouble(), q.field(5).asDouble(), q.field(6).asDouble(), q.field(7).asDouble()};
    p.usaAliquotaDiferenciada = q.field(8).asString();
    p.tipoTratamentoEspecifico = q.field(9).asInt();
    return p;
}

// ProximaSequenciaAdicao: the next sequence inside an import addition, after
// the stored items of the invoice that carry the same addition.
int proximaSequenciaAdicao(db::Transaction& tr, int empresa, int serie, int numero, int adicao)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ_ADICAO_IMPORTACAO) FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S "
                                   "AND NUMERO = :N AND NUMERO_ADICAO_IMPORTACAO = :A"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("A"), adicao);
    q.open();
    // MAX over no rows still returns one row, holding NULL, so the field can be read without an
    // isEmpty test. Stored sequences 1, 2 and 5 give 6: gaps are not refilled. A row that is still
    // on the screen and was not stored does not count.
    return q.field(0).asInt() + 1;
}

// A tax-situation code typed: kept as typed when the company has it, else
// emptied.
QVariant codigoTributoExistente(db::Transaction& tr, int empresa, const QString& tabela, const QString& texto)
{
    // The table name comes from this file's own two constants.
    db::Query q(tr, QStringLiteral("SELECT 1 FROM %1 WHERE EMPRESA = :E AND CADASTRO = :C").arg(tabela));
    // A table name cannot be a bound parameter, which is why it is put into the text; the company
    // and the typed code are bound.
    q.setInt(QStringLiteral("E"), empresa);
    q.setString(QStringLiteral("C"), texto);
    q.open();
    // The null empties the column, so an unknown code does not stay in the cell. The text goes
    // back exactly as it was typed.
    return q.isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

namespace {

// BuscaAliquotaIpi and BuscaComissaoItem: the item's IPI rate and commission
// from its product and its own nature.
void aliquotaIpiComissaoItemNota(db::Transaction& tr, int empresa, QVariantMap& item, const CabecalhoEscolha& cab)
{
    // The left join keeps the product when it has no fiscal classification; an inner join would
    // lose its commissions as well. Field 0 is the product's own IPI rate and field 3 that of its
    // classification.
    db::Query p(tr, QStringLiteral("SELECT P.IPI, P.PERCENTUAL_COMISSAO, P.PERCENTUAL_COMISSAO_REPRES, C.ALIQUOTA_IPI "
                                   "FROM PRODUTO P LEFT JOIN CLASSIFICACAO_FISCAL C ON C.CADASTRO = "
                                   "P.CLASSIFICACAO_FISCAL WHERE P.EMPRESA = :E AND P.CADASTRO = :P"));
    p.setInt(QStringLiteral("E"), empresa);
    p.setInt(QStringLiteral("P"), item.value(QStringLiteral("PRODUTO")).toInt());
    p.open();
    // The nature is read from the item, not from the header. Whoever changes the item's nature has
    // to store it in the map before calling this, as the product choice and the nature rule do.
    db::Query n(tr, QStringLiteral("SELECT INCIDE_IPI, GERA_COMISSAO FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), empresa);
    n.setString(QStringLiteral("C"), item.value(QStringLiteral("NATUREZA_OPERACAO")).toString());
    n.open();
    const bool existe = !n.isEmpty();
    // The rate the item has now goes in as the last argument, beside the classification's and the
    // product's, and the rule decides among them. A nature that does not exist counts as one
    // without IPI.
    item.insert(QStringLiteral("ALIQUOTA_IPI"),
                regras_item_nota::AliquotaIpiItem(existe && n.field(0).asString() == QLatin1String("2"),
                                                  p.isEmpty() ? 0.0 : p.field(3).asDouble(),
                                                  p.isEmpty() ? 0.0 : p.field(0).asDouble(),
                                                  item.value(QStringLiteral("ALIQUOTA_IPI")).toDouble()));
    regras_item_nota::ComissaoItemNota c;
    c.naturezaGeraComissao = existe && n.field(1).asString() == QLatin1String("2");
    c.produtoExiste = !p.isEmpty();
    c.comissaoPorProduto = cab.comissaoPorProduto;
    c.comissaoCabecalho = cab.comissao;
    c.tipoRepresentante = cab.tipoRepresentante;
    // Without a product the two commissions keep the defaults of the struct, and produtoExiste
    // tells the rule why.
    if (!p.isEmpty()) {
        c.comissaoVendedor = p.field(1).asDouble();
        c.comissaoRepresentante = p.field(2).asDouble();
    }
    item.insert(QStringLiteral("PERCENTUAL_COMISSAO"), regras_item_nota::ComissaoItem(c));
}

// The price rule of a product typed by code: the price of the header's
// order item, the cost, else the price list's (two decimals).
double precoProdutoEscolhido(db::Transaction& tr, int empresa, int produto, const QString& descricao, double venda,
                             double custo, const CabecalhoEscolha& cab)
{
    if (cab.numeroPedido >= 1) {
        // The order's first line of the product: a product on two lines has
        // one price whatever order the database returns them in.
        db::Query p(tr, QStringLiteral("SELECT FIRST 1 SEQ, VALOR FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = "
                                       ":N AND PRODUTO = :P ORDER BY SEQ"));
        p.setInt(QStringLiteral("E"), empresa);
        p.setInt(QStringLiteral("N"), cab.numeroPedido);
        p.setInt(QStringLiteral("P"), produto);
        p.open();
        // The test is on the line's SEQ and not on its price, so a line found with price 0 gives 0
        // and does not fall through to the price list.
        if (!p.isEmpty() && p.field(0).asInt() >= 1)
            return os::roundHalfAway(p.field(1).asDouble(), 2);
    }
    // Both remaining prices are rounded to two decimals, halves away from zero: 12.125 gives
    // 12.13.
    if (cab.utilizaPrecoCusto)
        return os::roundHalfAway(custo, 2);
    return os::roundHalfAway(ObterPrecoTabelaVenda(produto, descricao, cab.tabelaPrecoVenda, venda, QStringLiteral("Não")),
                             2);
}

// BuscaFciProduto: the product's import-content sheet of the invoice's month.
void fciProdutoEscolhido(db::Transaction& tr, int empresa, QVariantMap& item, int produto, const QDate& emissao)
{
    // Without an emission date there is no month to search, and the item keeps the sheet it has.
    if (!emissao.isValid())
        return;
    // An invoice of mid March reads from the first of March up to, but not including, the first of
    // April. addMonths carries December over into January of the next year.
    const QDate inicio(emissao.year(), emissao.month(), 1);
    // Up to the end of the last day: sheets are stamped with a time.
    db::Query f(tr, QStringLiteral("SELECT FIRST 1 NUMERO_FCI, PERCENTUAL_CONTEUDO_IMPORTACAO FROM FCI WHERE EMPRESA = "
                                   ":E AND PRODUTO = :P AND DATA >= :INICIO AND DATA < :FIM ORDER BY DATA, NUMERO"));
    f.setInt(QStringLiteral("E"), empresa);
    f.setInt(QStringLiteral("P"), produto);
    f.setDate(QStringLiteral("INICIO"), inicio);
    f.setDate(QStringLiteral("FIM"), inicio.addMonths(1));
    f.open();
    // The earliest sheet of the month is the one read. Without one, or with a blank number on it,
    // nothing is written and the item keeps the two fields as they were.
    if (f.isEmpty() || f.field(0).asString().trimmed().isEmpty())
        return;
    item.insert(QStringLiteral("NUMERO_FCI"), f.field(0).asString());
    item.insert(QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO"), f.field(1).asDouble());
}

// Steps of the product choice that follow from the natures and the product.
// The ways of choosing a product fill the item alike but for these steps.
// The lookup takes a product three ways: by its code (Pesquisa), or in the
// bar-code mode by the bar code it returned (PesquisaBarra) or, without one,
// by the code (PesquisaCodigo).
enum class ModoEscolhaProduto { Codigo, Referencia, CodigoBarra, Pesquisa, PesquisaBarra, PesquisaCodigo };

// The three lookup ways share what a refusal clears and the reading of the import-content sheet.
// Where they differ, as in the bonus, the ICMS situation and the bar code kept, the callers
// compare the enum value itself.
bool pelaPesquisa(ModoEscolhaProduto m)
{
    return m == ModoEscolhaProduto::Pesquisa || m == ModoEscolhaProduto::PesquisaBarra ||
           m == ModoEscolhaProduto::PesquisaCodigo;
}

// BuscaNaturezaProduto: the product's own nature (its entry one on an own
// entry invoice) replaces the item's; a product without one leaves it.
void naturezaProdutoItemNota(QVariantMap& item, const QString& saida, const QString& entrada, bool notaEntrada)
{
    // With 5102 as the product's nature and 1102 as its entry nature, an own entry invoice gets
    // 1102 and any other gets 5102. A blank counts as none, and the other of the two is not tried
    // in its place.
    const QString n = (notaEntrada ? entrada : saida).trimmed();
    if (!n.isEmpty())
        item.insert(QStringLiteral("NATUREZA_OPERACAO"), n);
}

// Works in stages that end early by way of choice. All ways get the nature, IPI, commission and
// substitution parameters. Typed code and the lookups go on to the import tax. The ICMS situation
// comes last, for a typed code or a lookup that did not match a bar-code row, and not on
// complementary or import invoices. The header is not const because warnings are added to its
// avisos.
void defaultsProdutoEscolhido(db::Transaction& tr, int empresa, QVariantMap& item, int produto, CabecalhoEscolha& cab,
                              ModoEscolhaProduto modo)
{
    const bool porCodigo = modo == ModoEscolhaProduto::Codigo;
    const bool pesquisa = pelaPesquisa(modo);
    // The lookup's ways but its bar-code row take the bonus and the ICMS
    // situation from the item's nature, as the typed code does from the header's.
    const bool naturezaDoItem = pesquisa && modo != ModoEscolhaProduto::PesquisaBarra;
    // Called for the header's nature and again for the item's. The query is returned open on the
    // heap, so its fields can be read after the lambda ends. Field 0 is the bonus flag, 3 the
    // ordinary tax situation and 4 the one for a final consumer.
    const auto lerNatureza = [&](const QString& codigo) {
        auto q = std::make_unique<db::Query>(
            tr, QStringLiteral("SELECT GERA_BONIFICACAO, INCIDE_IPI, GERA_COMISSAO, TRIBUTO, TRIBUTO_CONSUMIDOR FROM "
                               "NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C"));
        q->setInt(QStringLiteral("E"), empresa);
        q->setString(QStringLiteral("C"), codigo);
        q->open();
        return q;
    };
    // Read by position below, so the order of the columns matters: 4 to 11 feed the ICMS
    // situation, 14 and 15 the special treatment, 16 the import rate, and 0 and 17 the two
    // natures. A new column belongs at the end.
    db::Query p(tr, QStringLiteral("SELECT P.NATUREZA_OPERACAO, P.IPI, P.PERCENTUAL_COMISSAO, P.PERCENTUAL_COMISSAO_REPRES, "
                                   "P.TRIBUTO, P.IMPORTADO_SEM_SIMILAR_NACIONAL, P.REDUCAO_ALIQUOTA_04, "
                                   "P.REDUCAO_ALIQUOTA_07, P.REDUCAO_ALIQUOTA_12, P.REDUCAO_ALIQUOTA_17, "
                                   "P.REDUCAO_ALIQUOTA_18, P.REDUCAO_ALIQUOTA_19, C.ALIQUOTA_IPI, P.DESCRICAO, "
                                   "P.TIPO_TRATAMENTO_ESPECIFICO, P.USA_ALIQUOTA_DIFERENCIADA, P.ALIQUOTA_IMPORTACAO, "
                                   "P.NATUREZA_OPERACAO_ENTRADA FROM "
                                   "PRODUTO P LEFT JOIN CLASSIFICACAO_FISCAL C ON C.CADASTRO = P.CLASSIFICACAO_FISCAL "
                                   "WHERE P.EMPRESA = :E AND P.CADASTRO = :P"));
    p.setInt(QStringLiteral("E"), empresa);
    p.setInt(QStringLiteral("P"), produto);
    p.open();
    if (p.isEmpty())
        return;
    // Bonus from the header's nature.
    if (porCodigo) {
        // Uses the header's nature on purpose, before the product's own replaces the item's. With
        // 5102 on the header and 5405 on the product, the bonus follows 5102 while IPI, commission
        // and ICMS situation follow 5405.
        auto n = lerNatureza(cab.natureza);
        item.insert(QStringLiteral("BONIFICADO"), !n->isEmpty() && n->field(0).asString() == QLatin1String("2")
                                                      ? QStringLiteral("Sim")
                                                      : QStringLiteral("Não"));
    }
    // A special ICMS treatment takes the operation's rate under the nature
    // the item has before its product's own (not in the lookup).
    if (!pesquisa && p.field(14).asInt() > 0)
        item.insert(QStringLiteral("ALIQUOTA_ICMS"),
                    BuscarAliquotaIcms(cab.cliente, cab.consumidorFinal ? QStringLiteral("2") : QStringLiteral("1"),
                                       item.value(QStringLiteral("NATUREZA_OPERACAO")).toString(),
                                       p.field(15).asString(), p.field(14).asInt()));
    // From here on the item carries its final nature. The steps below read it from the map, so
    // moving this call down would give them the rates of the old nature.
    naturezaProdutoItemNota(item, p.field(0).asString(), p.field(17).asString(), cab.notaEntrada);
    // Opened again with the code now in the item, which may be the product's or still the earlier
    // one.
    auto n = lerNatureza(item.value(QStringLiteral("NATUREZA_OPERACAO")).toString());
    const bool existe = !n->isEmpty();
    if (naturezaDoItem)
        item.insert(QStringLiteral("BONIFICADO"), existe && n->field(0).asString() == QLatin1String("2")
                                                      ? QStringLiteral("Sim")
                                                      : QStringLiteral("Não"));
    aliquotaIpiComissaoItemNota(tr, empresa, item, cab);
    // May replace the ALIQUOTA_ICMS set above, but only for a product without special treatment,
    // so the rate found for a treated product survives this call.
    ParametrosSubstituicaoItem(tr, empresa, item, cab.cliente, cab.consumidorFinal, cab.estadoEmpresa,
                               cab.reducaoSubstituicaoSimples);
    if (!porCodigo && !pesquisa)
        return;
    // Runs for ordinary invoices as well; cab.importacao tells the rule which kind it is dealing
    // with.
    regras_item_nota::CalculaImpostoImportacaoItem(item, cab.importacao, p.field(16).asDouble());
    if ((!porCodigo && !naturezaDoItem) || cab.finalidade == QLatin1String("Complementar") || cab.importacao)
        return;
    // Amounts left by a product chosen earlier on the same row would no longer match the situation
    // and rate worked out below.
    for (const char* z : {"BASE_ICMS", "VALOR_ICMS", "PERCENTUAL_REDUCAO_ICMS", "BASE_CALCULO_REDUCAO_ICMS"})
        item.insert(QLatin1String(z), 0.0);
    regras_item_nota::EscolhaCst e;
    // A sale to a final consumer takes the nature's TRIBUTO_CONSUMIDOR, any other its TRIBUTO. A
    // nature that does not exist gives an empty text.
    e.tributoNatureza = existe ? n->field(cab.consumidorFinal ? 4 : 3).asString() : QString();
    e.tributoProduto = p.field(4).asString();
    e.estadoCliente = cab.estadoCliente;
    e.estadoEmpresa = cab.estadoEmpresa;
    e.consumidorFinal = cab.consumidorFinal;
    e.importadoSemSimilar = p.field(5).asString() == QLatin1String("2");
    // The customer's state may set its own rate and situation for imported products between
    // states. Without a row for that state the two fields keep their defaults.
    db::Query est(tr, QStringLiteral("SELECT ALIQ_ICMS_INTER_PROD_IMPORTADO, CST_ICMS_INTER_PROD_IMPORTADO FROM "
                                     "ALIQUOTA_ESTADO WHERE EMPRESA = :E AND ESTADO = :U"));
    est.setInt(QStringLiteral("E"), empresa);
    est.setString(QStringLiteral("U"), cab.estadoCliente);
    est.open();
    if (!est.isEmpty()) {
        e.aliquotaImportado = est.field(0).asDouble();
        e.cstImportado = est.field(1).asString();
    }
    const regras_item_nota::CstItem cst = regras_item_nota::CstEscolhaProduto(e);
    // The rule returns a rate only when it has one to impose; otherwise the item keeps the rate of
    // the steps before.
    if (cst.aliquotaIcms)
        item.insert(QStringLiteral("ALIQUOTA_ICMS"), *cst.aliquotaIcms);
    ProdutoTributoItem pt;
    pt.reducaoAliquota04 = p.field(6).asDouble();
    pt.reducaoAliquota07 = p.field(7).asDouble();
    pt.reducaoAliquota12 = p.field(8).asDouble();
    pt.reducaoAliquota17 = p.field(9).asDouble();
    pt.reducaoAliquota18 = p.field(10).asDouble();
    pt.reducaoAliquota19 = p.field(11).asDouble();
    // Takes the ICMS rate and the substitution reduction from the item as they are now, so it has
    // to follow both the substitution parameters and the rate imposed just above.
    const regras_item_nota::AjusteCst a = regras_item_nota::AjustaCstReducao(
        pt, p.field(13).asString(), cst.tributo, item.value(QStringLiteral("ALIQUOTA_ICMS")).toDouble(),
        item.value(QStringLiteral("PERCENTUAL_REDUCAO_SUBSTITUICAO")).toDouble());
    item.insert(QStringLiteral("TRIBUTO"), a.tributo);
    // Collected and not shown, so this function opens no dialog. The grid shows the warnings once
    // the choice is done.
    if (!a.aviso.isEmpty())
        cab.avisos << a.aviso;
}

} // namespace

namespace {

// What the ways of choosing read of a product.
struct ProdutoEscolha {
    int codigo = 0;
    QString descricao, unidade, inativo, referencia;
    bool semNcm = false, ncmInativa = false, material = false;
    double precoVenda = 0, precoCusto = 0, pesoBruto = 0, pesoLiquido = 0;
    QVariant primeiroCodigoBarra, observacao;
    QVariant fracionado; // the unit's PERMITE_QUANTIDADE_FRACIONADO
};

// Reads in one query what the checks and the filling need. The left joins keep a product without
// classification or unit, so that it can be refused by name instead of looking as if it did not
// exist.
std::optional<ProdutoEscolha> lerProdutoEscolha(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT P.DESCRICAO, P.UNIDADE, P.INATIVO, P.CLASSIFICACAO_FISCAL, P.TIPO_PRODUTO, "
                                   "P.PRECO_VENDA, P.PESO_BRUTO, P.PESO_LIQUIDO, C.INATIVO, "
                                   "(SELECT FIRST 1 B.CODIGO_BARRA FROM PRODUTO_CODIGO_BARRA B WHERE B.EMPRESA = "
                                   "P.EMPRESA AND B.PRODUTO = P.CADASTRO), P.PRECO_CUSTO, "
                                   "P.OBSERVACAO_FATURAMENTO_PRODUTO, P.REFERENCIA, U.PERMITE_QUANTIDADE_FRACIONADO "
                                   "FROM PRODUTO P LEFT JOIN CLASSIFICACAO_FISCAL C ON C.CADASTRO = "
                                   "P.CLASSIFICACAO_FISCAL LEFT JOIN UNIDADE_MEDIDA U ON U.EMPRESA = P.EMPRESA AND "
                                   "U.CADASTRO = P.UNIDADE WHERE P.EMPRESA = :E AND P.CADASTRO = :P"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("P"), codigo);
    q.open();
    // Code 0 is what codigoDigitadoEscolha gives for a text that is not a number; it means that
    // nothing was chosen, whatever the table holds.
    if (codigo == 0 || q.isEmpty())
        return std::nullopt;
    // Keeps a NULL as an empty QVariant, so the item column becomes NULL too and not a blank text
    // or a zero.
    const auto valor = [&q](int i) { return q.field(i).isNull() ? QVariant() : q.field(i).value(); };
    ProdutoEscolha p;
    p.codigo = codigo;
    p.descricao = q.field(0).asString();
    p.unidade = q.field(1).asString();
    p.inativo = q.field(2).asString();
    p.semNcm = q.field(3).asString().trimmed().isEmpty();
    // A product counts as material unless TIPO_PRODUTO is "2", so an unset type is material as
    // well.
    p.material = q.field(4).asString() != QLatin1String("2");
    p.precoVenda = q.field(5).asDouble();
    p.pesoBruto = q.field(6).asDouble();
    p.pesoLiquido = q.field(7).asDouble();
    p.ncmInativa = q.field(8).asString() == QLatin1String("2");
    p.primeiroCodigoBarra = valor(9);
    p.precoCusto = q.field(10).asDouble();
    p.observacao = valor(11);
    p.referencia = q.field(12).asString();
    p.fracionado = valor(13);
    return p;
}

int codigoDigitadoEscolha(const QString& texto)
{
    bool ok = false;
    // The leading zero turns an empty text into "0", which is 0. "123" gives 123. "12a", "-5"
    // (read as "0-5") and a number too large for an int fail to convert and give 0 as well, which
    // lerProdutoEscolha takes as no product.
    const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? codigo : 0;
}

QString mensagemSemNcm(const QString& d)
{
    return QStringLiteral("O Produto ") + d + QStringLiteral("\restá sem NCM cadastrada. Verifique...");
}
QString mensagemNcmInativa(const QString& d)
{
    return QStringLiteral("O Produto ") + d + QStringLiteral("\restá cadastrado com uma NCM inativa. Verifique...");
}
QString mensagemItemInativo(const QString& d)
{
    return QStringLiteral("O Item  ") + d + QStringLiteral("  está inativo.");
}

// The checks of a product typed by code or reference, in their order.
QString recusaProdutoDigitado(const ProdutoEscolha& p, bool naoFiltrarTipoProduto)
{
    // Only "1" passes as active here; a blank flag is refused like an inactive one. The order
    // decides which message is shown when several apply: activity, missing NCM, inactive NCM, then
    // material. The last is skipped when the nature does not filter by product type.
    if (p.inativo != QLatin1String("1"))
        return mensagemItemInativo(p.descricao);
    if (p.semNcm)
        return mensagemSemNcm(p.descricao);
    if (p.ncmInativa)
        return mensagemNcmInativa(p.descricao);
    if (!naoFiltrarTipoProduto && p.material)
        return QStringLiteral("O Item  ") + p.descricao +
               QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, configure-o para Produto.");
    return QString();
}

// The item without a product, as each way leaves it.
void limparProdutoEscolha(QVariantMap& item, ModoEscolhaProduto modo)
{
    // Every way empties these four. The branches below add the fields that belong to the way:
    // typed code and the lookups the observation and the import-content sheet, the bar code the
    // observation, the reference its own text.
    QStringList vazios = {QStringLiteral("PRODUTO"), QStringLiteral("CODIGO_BARRA"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("UNIDADE")};
    QStringList zeros = {QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"), QStringLiteral("ALIQUOTA_IPI")};
    if (modo == ModoEscolhaProduto::Codigo || pelaPesquisa(modo)) {
        vazios << QStringLiteral("OBSERVACAO") << QStringLiteral("NUMERO_FCI");
        zeros << QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO");
    } else if (modo == ModoEscolhaProduto::CodigoBarra) {
        vazios << QStringLiteral("OBSERVACAO");
    } else {
        vazios << QStringLiteral("REFERENCIA");
    }
    for (const QString& c : vazios)
        item.insert(c, QVariant());
    for (const QString& c : zeros)
        item.insert(c, 0.0);
    // Zero unit weights, after the quantity was set to zero above, so no weight of the former
    // product stays on the row.
    regras_item_nota::CalculaPesoItem(item, 0, 0);
    // No product: no commission and no tax-substitution parameters.
    for (const char* c : {"PERCENTUAL_COMISSAO", "PERCENTUAL_ICMS_SUBSTITUICAO", "PERCENT_CARGA_TRIB_MEDIA_ST",
                          "MVA_SUBSTITUICAO_TRIBUTARIA", "PERCENTUAL_REDUCAO_SUBSTITUICAO"})
        item.insert(QLatin1String(c), 0.0);
    // Without a product there is no unit to say whether fractions are allowed.
    item.insert(QStringLiteral("PERMITE_QUANTIDADE_FRACIONADO"), QVariant());
}

// The steps every way makes with a product taken.
void preencherProdutoEscolha(db::Transaction& tr, int empresa, QVariantMap& item, const ProdutoEscolha& p,
                             ModoEscolhaProduto modo, const QVariant& codigoBarra, const QString& descricao,
                             CabecalhoEscolha* cabecalho)
{
    const bool porCodigo = modo == ModoEscolhaProduto::Codigo;
    // Stored first because later steps, such as the IPI, commission and substitution lookups, read
    // PRODUTO from the map.
    item.insert(QStringLiteral("PRODUTO"), p.codigo);
    item.insert(QStringLiteral("CODIGO_BARRA"), codigoBarra);
    item.insert(QStringLiteral("DESCRICAO"), descricao);
    item.insert(QStringLiteral("UNIDADE"), p.unidade);
    // Written as a negated test so that an empty, zero or negative quantity becomes 1, while a 3
    // typed before the product was changed stays 3. It comes before the weights and the retained
    // values, which are worked out after it.
    if (!(item.value(QStringLiteral("QUANTIDADE")).toDouble() > 0))
        item.insert(QStringLiteral("QUANTIDADE"), 1.0);
    if (cabecalho) {
        // The order's price is only for a typed code.
        CabecalhoEscolha semPedido = *cabecalho;
        // The change is made on a copy, because the caller's header is used again below and must
        // keep its order number.
        if (!porCodigo)
            semPedido.numeroPedido = 0;
        item.insert(QStringLiteral("VALOR"),
                    precoProdutoEscolhido(tr, empresa, p.codigo, descricao, p.precoVenda, p.precoCusto, semPedido));
    } else {
        // Without a header there is no order, cost flag or price list to consult, so the product's
        // own price is taken as it is, without rounding.
        item.insert(QStringLiteral("VALOR"), p.precoVenda);
    }
    regras_item_nota::CalculaPesoItem(item, p.pesoBruto, p.pesoLiquido);
    // The quantity set here is validated as a typed one: the retained ST
    // values follow it.
    if (const auto r = lerProdutoRegraNota(tr, empresa, p.codigo))
        regras_item_nota::QuantidadeAlterada(item, r->st);
    // Replaces the item's observation even when the product has none, so the text of an earlier
    // product does not stay.
    if (cabecalho && cabecalho->usaObservacaoFaturamento)
        item.insert(QStringLiteral("OBSERVACAO"), p.observacao);
    item.insert(QStringLiteral("PERMITE_QUANTIDADE_FRACIONADO"), p.fracionado);
    if (modo == ModoEscolhaProduto::Pesquisa)
        item.insert(QStringLiteral("REFERENCIA"), p.referencia);
    // The import-content sheet is looked up only when customer and company are in different
    // states, and not for a product named by reference or bar code.
    if ((porCodigo || pelaPesquisa(modo)) && cabecalho && cabecalho->estadoCliente != cabecalho->estadoEmpresa)
        fciProdutoEscolhido(tr, empresa, item, p.codigo, cabecalho->emissao);
    // A discount given for the former price does not carry over to a typed code. The other ways
    // leave the discount that is on the row.
    if (porCodigo) {
        item.insert(QStringLiteral("DESCONTO"), 0.0);
        item.insert(QStringLiteral("VALOR_DESCONTO"), 0.0);
    }
    // Last, because it reads the finished item and may replace its nature and rates.
    if (cabecalho)
        defaultsProdutoEscolhido(tr, empresa, item, p.codigo, *cabecalho, modo);
}

} // namespace

// Returns the message of a refusal, or an empty text. Empty is not proof of success: an unknown
// code also returns it, with the item cleared. The caller has to write the map back to the row in
// both cases.
QString EscolherProdutoCodigo(db::Transaction& tr, int empresa, QVariantMap& item, const QString& texto,
                              bool naoFiltrarTipoProduto, CabecalhoEscolha* cabecalho)
{
    const auto p = lerProdutoEscolha(tr, empresa, codigoDigitadoEscolha(texto));
    const QString recusa = p ? recusaProdutoDigitado(*p, naoFiltrarTipoProduto) : QString();
    if (!p || !recusa.isEmpty()) {
        limparProdutoEscolha(item, ModoEscolhaProduto::Codigo);
        return recusa;
    }
    preencherProdutoEscolha(tr, empresa, item, *p, ModoEscolhaProduto::Codigo, p->primeiroCodigoBarra, p->descricao,
                            cabecalho);
    return QString();
}

QString EscolherProdutoReferencia(db::Transaction& tr, int empresa, QVariantMap& item, const QString& texto,
                                  bool naoFiltrarTipoProduto, CabecalhoEscolha* cabecalho)
{
    // Several products of the reference: the one the user chooses among them.
    const ItemDaReferencia r =
        ItemPelaReferencia(tr, empresa, texto, {QStringLiteral("Tfrmcons_produto"),
                                                naoFiltrarTipoProduto ? QString() : QStringLiteral("Produto")});
    // A text that is no known reference is tried as a product code: "1050" without such a
    // reference takes product 1050. If the reference exists, its own result counts and this second
    // attempt is not made.
    const bool porReferencia = r.referenciaExiste;
    const auto p = lerProdutoEscolha(tr, empresa, porReferencia ? r.codigo : codigoDigitadoEscolha(texto));
    // The checks of a typed code: an inactive product or one without a valid
    // NCM cannot go on an invoice, whatever way it is named.
    const QString recusa = p ? recusaProdutoDigitado(*p, naoFiltrarTipoProduto) : QString();
    if (!p || !recusa.isEmpty()) {
        limparProdutoEscolha(item, ModoEscolhaProduto::Referencia);
        return recusa;
    }
    // A true reference is kept in capitals, a product code used in its place as typed. The filling
    // below writes REFERENCIA only for the plain lookup, so this value stays.
    item.insert(QStringLiteral("REFERENCIA"), porReferencia ? texto.toUpper() : texto);
    preencherProdutoEscolha(tr, empresa, item, *p, ModoEscolhaProduto::Referencia, p->primeiroCodigoBarra,
                            p->descricao, cabecalho);
    return QString();
}

QString EscolherProdutoCodigoBarra(db::Transaction& tr, int empresa, QVariantMap& item, const QString& texto,
                                   CabecalhoEscolha* cabecalho)
{
    // The bar-code table may carry its own description, for a package for instance, which is why
    // it is read together with the product.
    db::Query b(tr, QStringLiteral("SELECT FIRST 1 PRODUTO, DESCRICAO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND "
                                   "CODIGO_BARRA = :B"));
    b.setInt(QStringLiteral("E"), empresa);
    b.setString(QStringLiteral("B"), texto);
    b.open();
    const bool linhaBarra = !b.isEmpty();
    // Without a bar-code row the text is taken as a product code, with the same conversion as a
    // typed one.
    const auto p = lerProdutoEscolha(tr, empresa, linhaBarra ? b.field(0).asInt() : codigoDigitadoEscolha(texto));
    const QString descricaoBarra = linhaBarra ? b.field(1).asString().trimmed() : QString();
    // The description on the bar-code row wins over the product's; a blank one does not.
    const QString descricao = p && descricaoBarra.isEmpty() ? p->descricao : descricaoBarra;
    QString recusa;
    // Kept apart from the message because a refusal can be silent. The item is cleared without a
    // message when there is no product, and also when the product's flag is neither "1" nor "2".
    // The NCM checks come first here, unlike for a typed code.
    bool recusado = !p;
    if (p) {
        recusado = true;
        if (p->semNcm)
            recusa = mensagemSemNcm(p->descricao);
        else if (p->ncmInativa)
            recusa = mensagemNcmInativa(p->descricao);
        else if (p->inativo == QLatin1String("2"))
            recusa = mensagemItemInativo(descricao);
        else
            recusado = p->inativo != QLatin1String("1");
    }
    if (recusado) {
        limparProdutoEscolha(item, ModoEscolhaProduto::CodigoBarra);
        return recusa;
    }
    // A product code typed as a bar code is kept as a 13-digit bar code.
    preencherProdutoEscolha(tr, empresa, item, *p, ModoEscolhaProduto::CodigoBarra,
                            linhaBarra ? texto : CompletarZerosEsquerda(texto, 13), descricao, cabecalho);
    return QString();
}

// Here codigo is the product the lookup returned and codigoBarra its text, which is used only in
// bar-code mode. Returns the refusal, or an empty text when the product was taken or does not
// exist.
QString EscolherProdutoPesquisa(db::Transaction& tr, int empresa, QVariantMap& item, int codigo,
                                const QString& codigoBarra, bool modoCodigoBarra, CabecalhoEscolha* cabecalho)
{
    ModoEscolhaProduto modo = ModoEscolhaProduto::Pesquisa;
    int produto = codigo;
    QString descricaoBarra;
    if (modoCodigoBarra) {
        // In bar-code mode the choice counts as one by code until a row of the bar-code table
        // proves otherwise. That row then names the product, in place of the code the lookup gave.
        modo = ModoEscolhaProduto::PesquisaCodigo;
        db::Query b(tr, QStringLiteral("SELECT FIRST 1 PRODUTO, DESCRICAO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E "
                                       "AND CODIGO_BARRA = :B"));
        b.setInt(QStringLiteral("E"), empresa);
        b.setString(QStringLiteral("B"), codigoBarra);
        b.open();
        if (!b.isEmpty()) {
            modo = ModoEscolhaProduto::PesquisaBarra;
            produto = b.field(0).asInt();
            descricaoBarra = b.field(1).asString().trimmed();
        }
    }
    const auto p = lerProdutoEscolha(tr, empresa, produto);
    if (!p)
        return QString(); // nothing chosen that exists: the item stays
    const QString descricao = descricaoBarra.isEmpty() ? p->descricao : descricaoBarra;
    QString recusa;
    // The NCM comes before the activity flag, and only "2" counts as inactive. Materials are not
    // tested here: the grid's lookup leaves them out through its filter unless the nature allows
    // them.
    if (p->semNcm)
        recusa = mensagemSemNcm(p->descricao);
    else if (p->ncmInativa)
        recusa = mensagemNcmInativa(p->descricao);
    else if (p->inativo == QLatin1String("2"))
        recusa = mensagemItemInativo(descricao);
    if (!recusa.isEmpty()) {
        limparProdutoEscolha(item, modo);
        return recusa;
    }
    // A matched bar-code row keeps the bar code that was returned. A choice by code in bar-code
    // mode pads the product's first bar code to 13 digits, so "789" becomes "0000000000789"; a
    // product without one stays NULL. The plain lookup takes the first bar code as stored.
    QVariant barra = p->primeiroCodigoBarra;
    if (modo == ModoEscolhaProduto::PesquisaBarra)
        barra = codigoBarra;
    else if (modo == ModoEscolhaProduto::PesquisaCodigo && !barra.isNull())
        barra = CompletarZerosEsquerda(barra.toString(), 13);
    preencherProdutoEscolha(tr, empresa, item, *p, modo, barra, descricao, cabecalho);
    return QString();
}

namespace {

// The item's product and the lot typed, as the lot rules read them.
struct ProdutoLoteItemNota {
    bool produtoExiste = false, controlaLote = false, loteExiste = false;
    QString descricao, referencia, referenciaLote;
};

// The product and the lot are read independently: the lot is found by company and number whatever
// product it belongs to. Comparing referenciaLote with referencia is left to the callers.
ProdutoLoteItemNota lerProdutoLoteItemNota(db::Transaction& tr, int empresa, int produto, const QString& lote)
{
    ProdutoLoteItemNota r;
    db::Query p(tr, QStringLiteral("SELECT DESCRICAO, REFERENCIA, CONTROLA_LOTE FROM PRODUTO WHERE EMPRESA = :E AND "
                                   "CADASTRO = :P"));
    p.setInt(QStringLiteral("E"), empresa);
    p.setInt(QStringLiteral("P"), produto);
    p.open();
    if (!p.isEmpty()) {
        r.produtoExiste = true;
        r.descricao = p.field(0).asString();
        r.referencia = p.field(1).asString();
        r.controlaLote = p.field(2).asString() == QLatin1String("2");
    }
    db::Query l(tr, QStringLiteral("SELECT REFERENCIA FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N"));
    l.setInt(QStringLiteral("E"), empresa);
    // A blank lot becomes "0", and a text that is not a number also converts to 0, so neither
    // raises an error; both look for lot 0.
    l.setInt(QStringLiteral("N"), (QStringLiteral("0") + lote.trimmed()).toInt());
    l.open();
    if (!l.isEmpty()) {
        r.loteExiste = true;
        r.referenciaLote = l.field(0).asString();
    }
    return r;
}

} // namespace

LoteDigitado LoteDigitadoItem(db::Transaction& tr, int empresa, int produto, const QString& texto,
                              const QString& tipoLote)
{
    // Any other kind of lot is free text: it is kept as typed and no table is read.
    if (tipoLote != QLatin1String("Lote Producao"))
        return {texto, {}};
    const ProdutoLoteItemNota d = lerProdutoLoteItemNota(tr, empresa, produto, texto);
    const RegraLoteItem r = LerLoteItem(texto, d.produtoExiste, d.descricao, d.referencia, d.controlaLote, d.loteExiste,
                                        d.referenciaLote);
    // A lot that is not above zero comes back as an empty text, to be stored as no lot. The
    // message travels beside it, so the caller can show it and still store the result.
    return {r.lote > 0 ? QString::number(r.lote) : QString(), r.mensagem};
}

// Decides what leaving the lot cell does, in order: no product, nothing to do; a product without
// lot control, empty the cell; a lot that does not exist, ask; a lot of another reference, cancel.
// The order matters, since a product without lot control would otherwise be asked for a lot.
SaidaLote SaidaColunaLote(db::Transaction& tr, int empresa, int produto, const QString& lote)
{
    const ProdutoLoteItemNota d = lerProdutoLoteItemNota(tr, empresa, produto, lote);
    if (!d.produtoExiste)
        return {};
    if (!d.controlaLote)
        return {SaidaLote::Acao::Esvazia, {}};
    if (!d.loteExiste)
        return {SaidaLote::Acao::Pergunta, QStringLiteral("O Produto ") + d.descricao +
                                               QStringLiteral(" controla Lote.\rDesejas Informar um Lote a este Produto ?")};
    // The lot fits when its reference equals the product's exactly; neither text is trimmed or
    // changed in case.
    if (d.referenciaLote != d.referencia)
        return {SaidaLote::Acao::Cancela, QStringLiteral("O Produto ") + d.descricao +
                                              QStringLiteral(" possuí a referência ") + d.referencia +
                                              QStringLiteral("\rO Lote ") + lote +
                                              QStringLiteral(" está utilizando a Referência ") + d.referenciaLote +
                                              QStringLiteral(". Verifique...")};
    return {};
}

// Read afresh at each call, so a parameter changed meanwhile takes effect the next time the grid
// is reopened.
ColunasItensEmpresa ColunasItensEmpresa::daEmpresaAtual()
{
    ColunasItensEmpresa e;
    e.lote = ParametroAtivo(QStringLiteral("USA_LOTE_PRODUCAO_VENDA"));
    e.bonificacao = ParametroAtivo(QStringLiteral("UTILIZA_BONIFICACAO"));
    e.numeroPedido = ParametroAtivo(QStringLiteral("MOSTRA_NUMERO_PEDIDO_VENDA_ITNF"));
    e.complemento = ParametroAtivo(QStringLiteral("USA_COMPLEMENTO_ITENS_VENDA"));
    e.observacao = ParametroAtivo(QStringLiteral("USA_OBS_FATURAMENTO_PRODUTO"));
    return e;
}

QStringList ColunasOcultasItens(const AjusteTela& tipo, const ColunasItensEmpresa& e)
{
    QStringList ocultas;
    // The flag says whether the columns are shown; their names go on the list when it is false. A
    // company that has every option except lots, on an invoice kind that shows all its groups,
    // gives just LOTE. The names must match the fields of the grid's columns, or the column stays
    // visible.
    const auto ocultar = [&ocultas](bool mostra, std::initializer_list<const char*> colunas) {
        if (!mostra)
            for (const char* c : colunas)
                ocultas << QLatin1String(c);
    };
    ocultar(e.lote, {"LOTE"});
    ocultar(e.bonificacao, {"BONIFICADO"});
    ocultar(tipo.colunasImportacao,
            {"VALOR_UNITARIO_INVOICE", "NUMERO_ADICAO_IMPORTACAO", "SEQ_ADICAO_IMPORTACAO", "NUMERO_DRAWBACK_IMPORTACAO",
             "ALIQUOTA_IMPORTACAO", "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO", "VALOR_DESPESA_ADUANEIRA",
             "VALOR_OPERACAO_FINANCEIRA"});
    ocultar(tipo.colunasImpostoManual, {"BASE_ICMS", "VALOR_SUBSTITUICAO_TRIBUTARIA", "ALIQUOTA_IPI", "BASE_IPI"});
    ocultar(tipo.colunasSubstituicao, {"VALOR_ICMS", "PERCENTUAL_ICMS_SUBSTITUICAO", "MVA_SUBSTITUICAO_TRIBUTARIA",
                                       "PERCENTUAL_REDUCAO_SUBSTITUICAO", "BASE_SUBSTITUICAO_TRIBUTARIA"});
    ocultar(tipo.colunasExportacao, {"NUMERO_REGISTRO_EXPORTACAO", "NFE_REGISTRO_EXPORTACAO"});
    ocultar(e.numeroPedido, {"NUMERO_PEDIDO", "SEQ_PEDIDO"});
    ocultar(e.complemento, {"COMPLEMENTO_PRODUTO"});
    ocultar(e.observacao, {"OBSERVACAO"});
    return ocultas;
}

void ParametrosSubstituicaoItem(db::Transaction& tr, int empresa, QVariantMap& item, int cliente, bool consumidorFinal,
                                const QString& estadoEmpresa, double reducaoSubstituicaoSimples)
{
    // Leaves ALIQUOTA_ICMS alone: an item without tax substitution keeps the rate it had.
    const auto zerar = [&item] {
        for (const char* c : {"PERCENTUAL_ICMS_SUBSTITUICAO", "PERCENT_CARGA_TRIB_MEDIA_ST", "MVA_SUBSTITUICAO_TRIBUTARIA",
                              "PERCENTUAL_REDUCAO_SUBSTITUICAO"})
            item.insert(QLatin1String(c), 0.0);
    };
    // RDB$DATABASE is Firebird's table of exactly one row. Joining from it returns a row even when
    // the product or the nature is missing, with NULL in their columns, so the fields can be read
    // without an isEmpty test.
    db::Query p(tr, QStringLiteral("SELECT P.CLASSIFICACAO_FISCAL, P.TIPO_TRATAMENTO_ESPECIFICO, "
                                   "N.INCIDE_SUBSTITUICAO_TRIBUTARIA FROM RDB$DATABASE LEFT JOIN PRODUTO P ON "
                                   "P.EMPRESA = :E AND P.CADASTRO = :P LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = :E "
                                   "AND N.CADASTRO = :N"));
    p.setInt(QStringLiteral("E"), empresa);
    p.setInt(QStringLiteral("P"), item.value(QStringLiteral("PRODUTO")).toInt());
    p.setString(QStringLiteral("N"), item.value(QStringLiteral("NATUREZA_OPERACAO")).toString());
    p.open();
    const QString ncm = p.field(0).asString();
    // Two conditions for going on: the item's nature charges substitution and the product has a
    // fiscal classification to look the taxes up by.
    if (p.field(2).asString() != QLatin1String("2") || ncm.trimmed().isEmpty()) {
        zerar();
        return;
    }
    db::Query c(tr, QStringLiteral("SELECT C.ESTADO, C.TIPO_SUBSTITUICAO_TRIBUTARIA, C.ENQUADRAMENTO_TRIBUTARIO, "
                                   "A.ICMS_ORIGEM_ESTADO, A.ICMS_DESTINO_ESTADO, I.MVA, I.ICMS_ST, "
                                   "I.PERCENTUAL_REDUCAO_BASE_ST, I.PERCENTUAL_CARGA_TRIB_MEDIA, I.EMPRESA FROM "
                                   "RDB$DATABASE LEFT JOIN CLIENTE C ON C.EMPRESA = :E AND C.CADASTRO = :C LEFT JOIN "
                                   "ALIQUOTA_ESTADO A ON A.EMPRESA = :E AND A.ESTADO = C.ESTADO LEFT JOIN "
                                   "IMPOSTOS_CLASSIFICACAO_FISCAL I ON I.EMPRESA = :E AND I.CLASSIFICACAO_FISCAL = :NCM "
                                   "AND I.ESTADO = C.ESTADO"));
    c.setInt(QStringLiteral("E"), empresa);
    c.setInt(QStringLiteral("C"), cliente);
    c.setString(QStringLiteral("NCM"), ncm);
    c.open();
    // Field 9 is the key of the tax row for this classification in the customer's state. As the
    // joins always give a row, a NULL there is what tells that none is registered.
    if (c.isEmpty() || c.field(9).isNull() || c.field(1).asString() == QLatin1String("Nenhuma")) {
        zerar();
        return;
    }
    const QString estado = c.field(0).asString();
    const bool foraEstado = estado != estadoEmpresa;
    // Within the company's state the origin rate is used, outside it the destination rate. A
    // product with a specific treatment is skipped, because its rate comes from
    // BuscarAliquotaIcms.
    if (p.field(1).asInt() == 0)
        item.insert(QStringLiteral("ALIQUOTA_ICMS"), os::roundMoney(c.field(foraEstado ? 4 : 3).asDouble()));
    item.insert(QStringLiteral("PERCENTUAL_ICMS_SUBSTITUICAO"), os::roundMoney(c.field(6).asDouble()));
    item.insert(QStringLiteral("PERCENT_CARGA_TRIB_MEDIA_ST"), os::roundMoney(c.field(8).asDouble()));
    // A final consumer in MG gets a margin of 0 whatever the tax row says; in other states, or for
    // a customer who resells, the registered margin is used.
    item.insert(QStringLiteral("MVA_SUBSTITUICAO_TRIBUTARIA"),
                estado == QLatin1String("MG") && consumidorFinal ? 0.0 : os::roundMoney(c.field(5).asDouble()));
    // The reduction depends on the customer's tax regime: out of state it comes from the tax row,
    // within the state from the company's own parameter.
    if (c.field(2).asString() == QLatin1String("Simples Federal"))
        item.insert(QStringLiteral("PERCENTUAL_REDUCAO_SUBSTITUICAO"),
                    os::roundMoney(foraEstado ? c.field(7).asDouble() : reducaoSubstituicaoSimples));
}

// A snapshot of the header taken for one choice, with avisos still empty. Build a new one for each
// choice, or warnings of an earlier product would be shown again and changes on the header missed.
CabecalhoEscolha CabecalhoEscolhaNota(NotaFiscalVenda& nota)
{
    const auto h = [&nota](const char* c) { return nota.query1.field(QLatin1String(c)); };
    CabecalhoEscolha cab;
    cab.natureza = h("NATUREZA_OPERACAO").asString();
    cab.estadoCliente = h("ESTADO_CLIENTE").asString();
    // The company's state comes from the configuration, while the customer's is the one held on
    // the invoice.
    cab.estadoEmpresa = nota.configuracao().estado;
    cab.finalidade = h("FINALIDADE_EMISSAO_NFE").asString();
    cab.tipoRepresentante = h("TIPO_REPRESENTANTE").asString();
    cab.consumidorFinal = h("VENDA_A_CONSUMIDOR_FINAL").asString() == QLatin1String("2");
    cab.importacao = h("NOTA_FISCAL_IMPORTACAO").asString() == QLatin1String("2");
    cab.notaEntrada = h("NOTA_ENTRADA").asString() == QLatin1String("2");
    cab.comissaoPorProduto = ParametroAtivo(QStringLiteral("UTILIZA_COMISSAO_PRODUTO"));
    cab.comissao = h("COMISSAO").asDouble();
    cab.numeroPedido = h("NUMERO_PEDIDO").asInt();
    cab.tabelaPrecoVenda = h("TABELA_PRECO_VENDA").asInt();
    cab.cliente = h("CLIENTE").asInt();
    cab.utilizaPrecoCusto = h("UTILIZA_PRECO_CUSTO").asString() == QLatin1String("2");
    cab.usaObservacaoFaturamento = ParametroAtivo(QStringLiteral("USA_OBS_FATURAMENTO_PRODUTO"));
    cab.emissao = h("EMISSAO").asDate();
    cab.reducaoSubstituicaoSimples = ParsisEmpresaAtual().REDUCAO_SUBSTITUICAO_SIMPLES();
    return cab;
}

void DefaultsItemImportado(db::Transaction& tr, int empresa, QVariantMap& item, const CabecalhoEscolha& cab)
{
    db::Query p(tr, QStringLiteral("SELECT NATUREZA_OPERACAO, ALIQUOTA_IMPORTACAO, NATUREZA_OPERACAO_ENTRADA FROM "
                                   "PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
    p.setInt(QStringLiteral("E"), empresa);
    p.setInt(QStringLiteral("P"), item.value(QStringLiteral("PRODUTO")).toInt());
    p.open();
    // The nature goes first, as in a choice on the screen, because the two steps after it read it
    // from the item. A product that is not found leaves the nature as it came and counts as import
    // rate 0.
    if (!p.isEmpty())
        naturezaProdutoItemNota(item, p.field(0).asString(), p.field(2).asString(), cab.notaEntrada);
    aliquotaIpiComissaoItemNota(tr, empresa, item, cab);
    ParametrosSubstituicaoItem(tr, empresa, item, cab.cliente, cab.consumidorFinal, cab.estadoEmpresa,
                               cab.reducaoSubstituicaoSimples);
    regras_item_nota::CalculaImpostoImportacaoItem(item, cab.importacao, p.isEmpty() ? 0.0 : p.field(1).asDouble());
}

namespace {

// A code lookup of a tax-situation column ("c" mode): the code chosen, empty
// when none or longer than the column.
QString pesquisarTributoItemNota(GradeDetalhe& grade, const QString& classe, const QString& indice, int tamanho)
{
    PedidoPesquisa pedido;
    pedido.indiceNome = indice;
    pedido.modo = QStringLiteral("c");
    RespostaPesquisa r = PesquisarDaTela(grade.window()->windowTitle(), pedido, classe);
    const QString codigo = r.texto.trimmed();
    // A code too long for the column is dropped, not cut: with a limit of 2, "123" gives an empty
    // text, since "12" could be another situation.
    return codigo.size() <= tamanho ? codigo : QString();
}

} // namespace

void ReabrirGradeItens(GradeDetalhe& grade, NotaFiscalVenda& nota)
{
    // An ordinary invoice passes over its total on the way to the taxes.
    const QString finalidade = nota.query1.isActive() ? nota.query1.field(QStringLiteral("FINALIDADE_EMISSAO_NFE")).asString()
                                                      : QString();
    // The header's query may still be closed, for instance before an invoice is opened, so each
    // reading of it here is guarded by isActive.
    const bool importacao = nota.query1.isActive() &&
                            nota.query1.field(QStringLiteral("NOTA_FISCAL_IMPORTACAO")).asString() == QLatin1String("2");
    // A closed invoice lets only the commission of its items change.
    for (const QString& c : colunas())
        grade.dados.setFieldReadOnly(c, !nota.NotaEditavel && c != QLatin1String("PERCENTUAL_COMISSAO"));
    // Has to follow the same condition as the read-only columns above. A closed invoice gives "SET
    // PERCENTUAL_COMISSAO = :PERCENTUAL_COMISSAO" and nothing else. It is rebuilt at every
    // reopening because one grid serves open and closed invoices alike.
    QStringList sets;
    for (const QString& c : colunas().mid(4))
        if (nota.NotaEditavel || c == QLatin1String("PERCENTUAL_COMISSAO"))
            sets << c + QStringLiteral(" = :") + c;
    grade.dados.setModifySql(sqlAlteracaoItens(sets));
    // The list belongs to the grid and would otherwise keep the columns passed over for the
    // invoice before.
    grade.colunasPuladas.clear();
    if (!importacao && finalidade != QLatin1String("Complementar"))
        grade.colunasPuladas << QStringLiteral("TOTAL");
    // Columns of other kinds of invoice, and those the company does not use,
    // are hidden and passed over.
    const QStringList ocultas =
        ColunasOcultasItens(nota.query1.isActive() ? nota.AjustaTelaTipoNota() : AjustaTelaTipoNota(TipoNota{}),
                            ColunasItensEmpresa::daEmpresaAtual());
    grade.colunasPuladas << ocultas;
    // Sets both states, so a column hidden for the last invoice comes back when this one needs it.
    // The comparison ignores case.
    if (grade.modelo)
        for (int i = 0; i < grade.modelo->columnCount(); ++i)
            grade.setColumnHidden(i, ocultas.contains(grade.modelo->column(i).field, Qt::CaseInsensitive));
    // A header still being inserted has no items of its own yet. It is opened with number 0 and
    // not with whatever its NUMERO field holds.
    const bool gravada = nota.query1.isActive() && nota.query1.state() != db::DatasetState::Insert;
    const int numero = gravada ? numeroNota(nota) : 0;
    grade.reabrir([&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), nota.empresa());
        q.setInt(QStringLiteral("SERIE"), nota.serie());
        q.setInt(QStringLiteral("NUMERO"), numero);
    });
}

// To be called before ReabrirGradeItens, which replaces the update statement and hides columns
// defined here. The hooks keep references to the grid and the invoice, so both must live as long
// as the hooks can run.
void ConfigurarGradeItens(GradeDetalhe& grade, NotaFiscalVenda& nota)
{
    auto& d = grade.dados;
    const QStringList& c = colunas();
    QStringList sets;
    // The first four columns are the key: EMPRESA, SERIE, NUMERO and SEQ. They must stay first in
    // colunas(), because this and ReabrirGradeItens leave them out by position.
    for (const QString& coluna : c.mid(4))
        sets << coluna + QStringLiteral(" = :") + coluna;
    // The unit's fractional flag is read with the item; it is never stored.
    d.setSelectSql(QStringLiteral("SELECT I.%1, U.PERMITE_QUANTIDADE_FRACIONADO FROM IT_NOTA I LEFT JOIN UNIDADE_MEDIDA "
                                  "U ON U.EMPRESA = I.EMPRESA AND U.CADASTRO = I.UNIDADE WHERE I.EMPRESA = :EMPRESA AND "
                                  "I.SERIE = :SERIE AND I.NUMERO = :NUMERO ORDER BY I.EMPRESA, I.SERIE, I.NUMERO, I.SEQ")
                       .arg(c.join(QStringLiteral(", I."))));
    // One list builds both halves: columns A and B give "(A, B) VALUES (:A, :B)". A column added
    // to colunas() therefore enters the insert, the update and the select together, and must exist
    // in IT_NOTA.
    d.setInsertSql(QStringLiteral("INSERT INTO IT_NOTA (%1) VALUES (:%2)")
                       .arg(c.join(QStringLiteral(", ")), c.join(QStringLiteral(", :"))));
    d.setModifySql(sqlAlteracaoItens(sets));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_NOTA WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE AND "
                                  "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    grade.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Nota Fiscal ?");
    // The number is taken when the row is saved, through the invoice's own transaction. With 1, 2
    // and 3 stored the next is 4; if 3 was deleted, 3 is given again.
    grade.numerarAoGravar(QStringLiteral("SEQ"), [&nota] {
        db::Query q(nota.trnota, QStringLiteral("SELECT MAX(SEQ) FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND "
                                                "NUMERO = :N"));
        q.setInt(QStringLiteral("E"), nota.empresa());
        q.setInt(QStringLiteral("S"), nota.serie());
        q.setInt(QStringLiteral("N"), numeroNota(nota));
        q.open();
        return q.field(0).asInt() + 1;
    });
    // Aborting here keeps the new row from coming into being, whether it was asked for by key, by
    // button or by the product lookup.
    d.onNewRecord = [&nota, &grade](db::RecordSet& r) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
        const Parsis& s = ParsisEmpresaAtual();
        // Applies only when the company uses the limit and it is above zero. With a limit of 20
        // and 20 rows stored, the row being started would be the 21st and is refused.
        const int limite = s.QUANTIDADE_ITENS_NOTA_FISCAL();
        // The rows counted are the stored ones, not the new row.
        if (s.USA_LIMITE_ITENS_NOTA_FISCAL() && limite > 0 && grade.dados.recordCount() >= limite) {
            MensagemAtencao(QStringLiteral("Somente é permitido lançar no máximo %1 Itens na Nota Fiscal. Verifique...")
                                .arg(limite));
            throw ui::SilentAbort();
        }
        r.field(QStringLiteral("EMPRESA")).setInt(nota.empresa());
        r.field(QStringLiteral("SERIE")).setInt(nota.serie());
        r.field(QStringLiteral("NUMERO")).setInt(numeroNota(nota));
        r.field(QStringLiteral("ALIQUOTA_ICMS")).setValue(nota.query1.field(QStringLiteral("ALIQUOTA_ICMS")).value());
        r.field(QStringLiteral("NATUREZA_OPERACAO"))
            .setValue(nota.query1.field(QStringLiteral("NATUREZA_OPERACAO")).value());
        r.field(QStringLiteral("BONIFICADO")).setString(QStringLiteral("Não"));
        for (const char* z : {"PERCENTUAL_REDUCAO_SUBSTITUICAO", "PERCENTUAL_IPI_DEVOLUCAO", "VALOR_IPI_DEVOLUCAO",
                              "BASE_ICMS_ST_RETIDO", "ALIQ_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO",
                              "VALOR_ICMS_SUBSTITUTO", "PESO_BRUTO_UNITARIO", "PESO_LIQUIDO_UNITARIO", "PESO_BRUTO",
                              "PESO_LIQUIDO", "DESCONTO_ICMS", "DESCONTO_PIS_COFINS", "DESCONTO_IPI",
                              "DESCONTO_ICMS_TOTAL", "DESCONTO_PIS_COFINS_TOTAL", "DESCONTO_IPI_TOTAL"})
            r.field(QLatin1String(z)).setDouble(0);
    };

    // Typed values through the item rules, on the row as a whole.
    const auto regra = [&d](const QString& coluna, std::function<void(QVariantMap&, const db::Typed&)> f) {
        // Each rule gets a copy of the whole row, so it can change other columns too, and an
        // exception leaves the row untouched. The copy goes back when the rule returns.
        d.setValueSetter(coluna, [&d, coluna, f](db::Field, const db::Typed& texto) -> QVariant {
            QVariantMap m = mapaDaLinha(d);
            try {
                f(m, texto);
            } catch (const TextoNaoNumerico& e) {
                MensagemAtencao(QStringLiteral("'%1' não é um número válido. Verifique...").arg(e.texto));
                // Returning the present value puts the cell back to what it showed before the
                // typing.
                return d.field(coluna).value();
            }
            // The typed column is handed back as the setter's result, while the other columns are
            // written to the row directly. It follows that a rule that returns without inserting
            // its own column restores the old value; several rules below refuse in just that way.
            const QVariant proprio = m.value(coluna);
            m.remove(coluna);
            mapaNaLinha(m, d);
            return proprio;
        });
    };
    // The first column takes the product by code, reference or bar code.
    for (const char* coluna : {"PRODUTO", "REFERENCIA", "CODIGO_BARRA"})
        regra(QLatin1String(coluna), [&nota, coluna](QVariantMap& m, const db::Typed& digitado) {
            const QString& texto = digitado.text;
            // Whether materials may be sold is decided by the header's nature, not by the item's.
            // A nature that cannot be found keeps the filter on.
            auto& natureza =
                nota.AbrirNaturezaOperacao(nota.query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
            const bool naoFiltrar = !natureza.isEmpty() &&
                                    natureza.field(QStringLiteral("NAO_FILTRAR_TIPO_PRODUTO")).asString() ==
                                        QLatin1String("2");
            CabecalhoEscolha cab = CabecalhoEscolhaNota(nota);
            auto& tr = nota.trnota;
            const QString c = QLatin1String(coluna);
            const QString recusa =
                c == QLatin1String("PRODUTO")      ? EscolherProdutoCodigo(tr, nota.empresa(), m, texto, naoFiltrar, &cab)
                : c == QLatin1String("REFERENCIA") ? EscolherProdutoReferencia(tr, nota.empresa(), m, texto, naoFiltrar, &cab)
                                                   : EscolherProdutoCodigoBarra(tr, nota.empresa(), m, texto, &cab);
            // By now the map holds the cleared item, which is written to the row after this rule
            // ends. A refused product therefore leaves an empty item and not the former one.
            if (!recusa.isEmpty())
                MensagemAtencao(recusa);
            for (const QString& a : cab.avisos)
                MensagemAtencao(a);
        });
    regra(QStringLiteral("QUANTIDADE"), [&nota](QVariantMap& m, const db::Typed& t) {
        const double quantidade = numeroDigitado(t);
        // The cell stays open to be typed again.
        if (const QString recusa = RecusaQuantidadeFracionadaUnidade(nota.trnota, nota.empresa(),
                                                                     m.value(QStringLiteral("UNIDADE")).toString(), quantidade);
            !recusa.isEmpty())
            ui::refuseInput(recusa);
        // Without a product the rule receives no retained-tax figures, but the quantity itself is
        // still taken.
        const auto p = lerProdutoRegraNota(nota.trnota, nota.empresa(), m.value(QStringLiteral("PRODUTO")).toInt());
        regras_item_nota::QuantidadeDigitada(m, quantidade,
                                             p ? std::optional(p->st) : std::nullopt);
    });
    // The minimum price's question and password, for a price typed and for a
    // discount that takes the net price below it.
    const auto dialogosPreco = [](bool& senhaRecusada) {
        // The password callback records a refusal in the caller's variable, which it holds by
        // reference. That variable has to outlive the returned object. It stays false when the
        // password was never asked for.
        regras_item_nota::DialogosPrecoNota dialogos;
        dialogos.confirmar = [](const QString& texto) { return Confirmar(texto); };
        dialogos.senhaSupervisor = [&senhaRecusada] {
            senhaRecusada = !SolicitarSenhaSupervisor();
            return !senhaRecusada;
        };
        return dialogos;
    };
    // The discount is a separate argument because a value just typed is not in the map yet. True
    // lets the discount in.
    const auto descontoAceito = [&nota, dialogosPreco](const QVariantMap& m, double valorDesconto) {
        const auto p = lerProdutoRegraNota(nota.trnota, nota.empresa(), m.value(QStringLiteral("PRODUTO")).toInt());
        // Without a product there is no minimum price to compare with.
        if (!p)
            return true;
        bool senhaRecusada = false;
        return regras_item_nota::DescontoAceito(
            m.value(QStringLiteral("VALOR")).toDouble(), m.value(QStringLiteral("QUANTIDADE")).toDouble(), valorDesconto,
            {p->descricao, p->precoMinimo, p->precoMaximo, p->precoVenda},
            ParametroAtivo(QStringLiteral("UTILIZA_PRECO_MIN_MAX_PRODUTO")),
            ParametroAtivo(QStringLiteral("UTILIZA_SENHA_PRECO_MINIMO")), dialogosPreco(senhaRecusada));
    };
    regra(QStringLiteral("VALOR"), [&nota, dialogosPreco](QVariantMap& m, const db::Typed& t) {
        // A price typed before the product is not kept: the rule returns and the cell goes back to
        // its old value.
        const auto p = lerProdutoRegraNota(nota.trnota, nota.empresa(), m.value(QStringLiteral("PRODUTO")).toInt());
        if (!p)
            return;
        regras_item_nota::PrecoProduto pp{p->descricao, p->precoMinimo, p->precoMaximo, p->precoVenda};
        bool senhaRecusada = false;
        const regras_item_nota::DialogosPrecoNota dialogos = dialogosPreco(senhaRecusada);
        // The old price goes along with the typed one, and the result is the price to store. A
        // refused password cannot be told from that number, which is why senhaRecusada is tested
        // apart.
        const double v = regras_item_nota::PrecoDigitado(
            numeroDigitado(t), m.value(QStringLiteral("VALOR")).toDouble(), pp,
            ParametroAtivo(QStringLiteral("UTILIZA_PRECO_MIN_MAX_PRODUTO")),
            ParametroAtivo(QStringLiteral("UTILIZA_SENHA_PRECO_MINIMO")), dialogos);
        // A refused password leaves the item as it was, discount included.
        if (senhaRecusada)
            return;
        // An accepted price clears both forms of discount, as they were worked out on the former
        // price; the user types the discount again after it.
        m.insert(QStringLiteral("VALOR"), v);
        m.insert(QStringLiteral("DESCONTO"), 0.0);
        m.insert(QStringLiteral("VALOR_DESCONTO"), 0.0);
    });
    // One body serves both unit weights: the typed one comes from the cell and the other from the
    // row, since the calculation takes the two together.
    for (bool bruto : {true, false})
        regra(bruto ? QStringLiteral("PESO_BRUTO_UNITARIO") : QStringLiteral("PESO_LIQUIDO_UNITARIO"),
              [bruto](QVariantMap& m, const db::Typed& t) {
                  const double v = numeroDigitado(t);
                  regras_item_nota::CalculaPesoItem(
                      m, bruto ? v : m.value(QStringLiteral("PESO_BRUTO_UNITARIO")).toDouble(),
                      bruto ? m.value(QStringLiteral("PESO_LIQUIDO_UNITARIO")).toDouble() : v);
              });
    regra(QStringLiteral("NUMERO_ADICAO_IMPORTACAO"), [&nota](QVariantMap& m, const db::Typed& t) {
        // Nothing typed: the row stays as it was.
        if (t.isNull())
            return;
        const int adicao = static_cast<int>(t.value.toLongLong());
        // The addition is set together with its sequence, because the sequence counts within the
        // addition and would otherwise belong to the old one.
        m.insert(QStringLiteral("NUMERO_ADICAO_IMPORTACAO"), adicao);
        m.insert(QStringLiteral("SEQ_ADICAO_IMPORTACAO"),
                 proximaSequenciaAdicao(nota.trnota, nota.empresa(), nota.serie(),
                                        nota.query1.field(QStringLiteral("NUMERO")).asInt(), adicao));
    });
    for (const char* tabela : {"TRIBUTO", "TRIBUTO_IPI"})
        regra(QLatin1String(tabela), [tabela, &nota](QVariantMap& m, const db::Typed& t) {
            m.insert(QLatin1String(tabela),
                     codigoTributoExistente(nota.trnota, nota.empresa(), QLatin1String(tabela), t.text));
        });
    d.setUnreadableMessage(QStringLiteral("PERCENTUAL_COMISSAO"), MensagemComissaoInvalida);
    regra(QStringLiteral("PERCENTUAL_COMISSAO"), [&nota](QVariantMap& m, const db::Typed& t) {
        // A sign in front is no percentage, as a text that does not read.
        const double v = t.number();
        // Tested here and not through numeroDigitado, so that the user reads the commission
        // message instead of the general one about numbers.
        if (v < 0) {
            MensagemAtencao(MensagemComissaoInvalida);
            return;
        }
        const auto h = [&nota](const char* c) { return nota.query1.field(QLatin1String(c)); };
        // Asked with the item's own nature, which can differ from the header's. An empty answer
        // refuses, and the cell keeps its percentage. An answer of 0 overrides the typing: 5 typed
        // is stored as 0.
        const auto aceita = ValidaComissaoRepresentante(nota.trnota, nota.empresa(), h("REPRESENTANTE").asInt(),
                                                        m.value(QStringLiteral("NATUREZA_OPERACAO")).toString(), v);
        if (!aceita)
            return;
        if (*aceita == 0 && v != 0) {
            m.insert(QStringLiteral("PERCENTUAL_COMISSAO"), 0.0);
            return;
        }
        // Once the representative's commission of this invoice has been committed, the percentage
        // on the item stays as it was.
        if (VerificarComissaoEmpenhada(QStringLiteral("NF"), h("NUMERO").asInt(), h("SERIE").asInt(), 0)) {
            MensagemAtencao(QStringLiteral("A Comissão do Representante ") + h("NOME_REPRESENTANTE").asString() +
                            QStringLiteral("\r") +
                            QStringLiteral(" já foi Empenhada. Impossível Alterar o Percentual da Comissão na Nota "
                                           "Fiscal."));
            return;
        }
        // Stored with two decimals, halves away from zero: 2.125 becomes 2.13.
        m.insert(QStringLiteral("PERCENTUAL_COMISSAO"), os::roundHalfAway(v, 2));
    });
    regra(QStringLiteral("NATUREZA_OPERACAO"), [&nota](QVariantMap& m, const db::Typed& t) {
        const QString codigo = t.text.toUpper();
        // A code that does not exist, or that the invoice does not accept, empties the cell; the
        // rates and the bonus on the row stay as they are.
        if (nota.AbrirNaturezaOperacao(codigo).isEmpty() || !nota.ValidaNaturezaOperacao(codigo)) {
            m.insert(QStringLiteral("NATUREZA_OPERACAO"), QVariant());
            return;
        }
        // Taken after the validation has run, so that the fields read below are those of the typed
        // code.
        auto& n = nota.AbrirNaturezaOperacao(codigo);
        const bool icms = n.field(QStringLiteral("INCIDE_ICMS")).asString() == QLatin1String("2") ||
                          n.field(QStringLiteral("CREDITO_DEBITO_ICMS")).asString() == QLatin1String("2");
        const bool bonificacao = n.field(QStringLiteral("GERA_BONIFICACAO")).asString() == QLatin1String("2");
        m.insert(QStringLiteral("NATUREZA_OPERACAO"), codigo);
        const auto p = lerProdutoRegraNota(nota.trnota, nota.empresa(), m.value(QStringLiteral("PRODUTO")).toInt());
        const auto h = [&nota](const char* c) { return nota.query1.field(QLatin1String(c)); };
        // A nature that neither charges nor credits ICMS gives a rate of 0. Otherwise the rate
        // depends on the customer, the kind of sale and the product; without a product the
        // treatment counts as 0.
        m.insert(QStringLiteral("ALIQUOTA_ICMS"),
                 icms ? BuscarAliquotaIcms(h("CLIENTE").asInt(), h("VENDA_A_CONSUMIDOR_FINAL").asString(), codigo,
                                           p ? p->usaAliquotaDiferenciada : QString(),
                                           p ? p->tipoTratamentoEspecifico : 0)
                      : 0.0);
        m.insert(QStringLiteral("BONIFICADO"), bonificacao ? QStringLiteral("Sim") : QStringLiteral("Não"));
        const CabecalhoEscolha cab = CabecalhoEscolhaNota(nota);
        // Has to follow the new nature in the map, from which this and the next call read. The
        // substitution step comes after the ICMS rate because it may replace it.
        aliquotaIpiComissaoItemNota(nota.trnota, nota.empresa(), m, cab);
        ParametrosSubstituicaoItem(nota.trnota, nota.empresa(), m, cab.cliente, cab.consumidorFinal, cab.estadoEmpresa,
                                   cab.reducaoSubstituicaoSimples);
    });
    regra(QStringLiteral("VALOR_UNITARIO_INVOICE"), [&nota](QVariantMap& m, const db::Typed& t) {
        // The text returned is a warning and not a refusal: what the rule wrote into the map goes
        // to the row in either case.
        const QString aviso = regras_item_nota::ValorInvoiceDigitado(
            m, numeroDigitado(t), nota.query1.field(QStringLiteral("TOTAL_IMPORTACAO_REAL")).asDouble(),
            nota.query1.field(QStringLiteral("TOTAL_IMPORTACAO_INVOICE")).asDouble());
        if (!aviso.isEmpty())
            MensagemAtencao(aviso);
    });
    for (const char* coluna : {"ALIQUOTA_IMPORTACAO", "BASE_CALCULO_IMPORTACAO"})
        regra(QLatin1String(coluna), [coluna, &nota](QVariantMap& m, const db::Typed& t) {
            regras_item_nota::ImpostoImportacaoDigitado(
                m, QLatin1String(coluna), numeroDigitado(t),
                nota.query1.field(QStringLiteral("NOTA_FISCAL_IMPORTACAO")).asString() == QLatin1String("2"));
        });
    // A discount refused at the minimum price leaves the one the item had.
    regra(QStringLiteral("DESCONTO"), [descontoAceito](QVariantMap& m, const db::Typed& t) {
        // Tried on a copy, because the percentage has to be turned into a value before the minimum
        // price can be checked. Only an accepted copy replaces the row's map; otherwise the
        // percentage and the value both stay as they were.
        QVariantMap novo = m;
        regras_item_nota::DescontoDigitado(novo, numeroDigitado(t));
        if (descontoAceito(novo, novo.value(QStringLiteral("VALOR_DESCONTO")).toDouble()))
            m = novo;
    });
    regra(QStringLiteral("VALOR_DESCONTO"), [descontoAceito](QVariantMap& m, const db::Typed& t) {
        // Read once before the check, so a negative discount stops here and no question about the
        // minimum price is asked.
        const double valor = numeroDigitado(t);
        if (descontoAceito(m, valor))
            m.insert(QStringLiteral("VALOR_DESCONTO"), valor);
    });
    regra(QStringLiteral("BONIFICADO"), [](QVariantMap& m, const db::Typed& t) {
        m.insert(QStringLiteral("BONIFICADO"), regras_item_nota::Bonificado(t.text));
    });
    for (const char* coluna : {"ALIQUOTA_ICMS", "BASE_ICMS"})
        regra(QLatin1String(coluna), [coluna](QVariantMap& m, const db::Typed& t) {
            regras_item_nota::IcmsDigitado(m, QLatin1String(coluna), numeroDigitado(t));
        });
    for (const char* coluna : {"ALIQUOTA_IPI", "BASE_IPI"})
        regra(QLatin1String(coluna), [coluna, &nota](QVariantMap& m, const db::Typed& t) {
            regras_item_nota::IpiDigitado(
                m, QLatin1String(coluna), numeroDigitado(t),
                nota.query1.field(QStringLiteral("FINALIDADE_EMISSAO_NFE")).asString() == QLatin1String("Complementar"));
        });
    for (bool bruto : {true, false})
        regra(bruto ? QStringLiteral("PESO_BRUTO") : QStringLiteral("PESO_LIQUIDO"),
              [bruto](QVariantMap& m, const db::Typed& t) { regras_item_nota::PesoTotalDigitado(m, bruto, numeroDigitado(t)); });
    // Uses the text setter and not regra, since a lot may be free text and changes no other
    // column. After a message the cell still takes the lot that LoteDigitadoItem returned.
    d.setTextSetter(QStringLiteral("LOTE"), [&nota, &d](db::Field, const QString& texto) -> QVariant {
        const LoteDigitado l = LoteDigitadoItem(nota.trnota, nota.empresa(), d.field(QStringLiteral("PRODUTO")).asInt(),
                                                texto, ParsisEmpresaAtual().TIPO_LOTE());
        if (!l.mensagem.isEmpty())
            MensagemAtencao(l.mensagem);
        return db::textOrNull(l.lote);
    });
    for (const char* coluna : {"DESCRICAO", "UNIDADE", "COMPLEMENTO_PRODUTO"})
        regra(QLatin1String(coluna),
              [coluna](QVariantMap& m, const db::Typed& t) { m.insert(QLatin1String(coluna), t.text.toUpper()); });

    // The save: checks and defaults before the row is written, postings and
    // header totals with it, in one step of the invoice's transaction.
    d.beforePost = [&nota, &grade](db::RecordSet& r) {
        // A closed invoice writes its commission alone, so the checks, defaults and postings of a
        // full item are passed over here and in antesEscrever.
        if (!nota.NotaEditavel)
            return;
        QVariantMap item = mapaDaLinha(r);
        // Read from the database, since the row in the grid already holds the new values. It stays
        // empty for a new item, and the rules then receive an empty map.
        std::optional<QVariantMap> anterior;
        if (r.state() == db::DatasetState::Edit)
            anterior = LerItemNota(nota.trnota, nota.empresa(), nota.serie(), numeroNota(nota),
                                   item.value(QStringLiteral("SEQ")).toInt());
        QStringList avisos;
        try {
            // Changes the item in place, which is why the map is copied back to the row
            // afterwards. No step is open yet at this point, so a refusal can be shown at once by
            // recusar.
            PrepararItemNota(nota.trnota, nota.empresa(), nota.serie(), numeroNota(nota), item,
                             anterior.value_or(QVariantMap()), ParametrosItemNota::daEmpresaAtual(),
                             [](const QString& t) { return Confirmar(t); }, avisos);
        } catch (const ErroRecusaItem& e) {
            recusar(e, grade);
        }
        // Reached only when the item was accepted, so no warning is shown for a row that is then
        // refused.
        for (const QString& a : avisos)
            MensagemAtencao(a);
        mapaNaLinha(item, r);
    };
    d.antesEscrever = [&nota, &grade](bool inserindo, const DadosGradeDetalhe::ValorLinha& valor) {
        if (!nota.NotaEditavel)
            return;
        // Before any posting, because another station may have transmitted the invoice since
        // beforePost ran.
        recusarNotaBloqueada(nota, grade);
        const QVariantMap item = mapaDosValores(valor);
        // The stored item is read again inside the step, so what is undone is what the database
        // holds now. A new item has none.
        const auto anterior = inserindo ? std::nullopt
                                        : LerItemNota(nota.trnota, nota.empresa(), nota.serie(), numeroNota(nota),
                                                      item.value(QStringLiteral("SEQ")).toInt());
        // A refusal here leaves through recusarNoPasso: the message waits until the step is
        // undone, so no box is open while the invoice is locked.
        try {
            LancarItemNota(nota.trnota, nota.empresa(), nota.serie(), numeroNota(nota), item,
                           anterior.value_or(QVariantMap()), ParametrosItemNota::daEmpresaAtual());
        } catch (const ErroRecusaItem& e) {
            recusarNoPasso(e, grade);
        }
    };
    d.antesRemover = [&nota, &grade](const DadosGradeDetalhe::ValorLinha& valor) {
        recusarNotaBloqueada(nota, grade);
        // What the stored row moved goes back, whatever the screen shows.
        const int seq = valor(QStringLiteral("SEQ")).toInt();
        // An item that is no longer stored has nothing to give back, and the reversal is left out.
        if (const auto gravado = LerItemNota(nota.trnota, nota.empresa(), nota.serie(), numeroNota(nota), seq))
            EstornarItemNota(nota.trnota, nota.empresa(), nota.serie(), numeroNota(nota), *gravado,
                             ParametrosItemNota::daEmpresaAtual());
    };
    // Stops the deletion on a closed invoice before antesRemover is reached, which is why that
    // hook does not test NotaEditavel itself.
    d.beforeDelete = [&nota](db::RecordSet&) {
        if (!nota.NotaEditavel)
            throw ui::SilentAbort();
    };
    // A deletion changes the invoice's totals just as a post does, so both end in the same saving
    // of the header.
    grade.aposPostar = [&nota](db::RecordSet&) { nota.GravarCabecalhoAposItem(); };
    grade.aposExcluir = [&nota](db::RecordSet&) { nota.GravarCabecalhoAposItem(); };
    // The header is stored before its first item.
    grade.aoEntrar = [&nota] {
        // The items carry the header's key, so a header still being typed is stored on the way in.
        // If Gravar returns false the grid is not entered.
        if (nota.query1.state() == db::DatasetState::Insert || nota.query1.isEditing())
            return nota.Gravar(false);
        return true;
    };
    // A row without a product counts as untouched, whatever defaults onNewRecord has put in it.
    // The cast is there because field() is not const; the row is only read.
    grade.linhaIntocada = [](const db::RecordSet& r) {
        return const_cast<db::RecordSet&>(r).field(QStringLiteral("PRODUTO")).asInt() == 0;
    };

    // The quantity: by cubage, with the company's cubage decimals.
    const auto colunaQuantidadeItemNota = [] {
        ui::ColumnSpec s;
        s.field = QStringLiteral("QUANTIDADE");
        s.caption = QStringLiteral("Quantidade");
        // With cubage the decimals come from the company's parameter and the column is wider;
        // without it there are three decimals. Display and editing each get a mask of their own.
        const bool cubagem = ParametroAtivo(QStringLiteral("USA_CUBAGEM_ITEM_PV_TOTAL"));
        const int casas = cubagem ? ParsisEmpresaAtual().CASAS_DECIMAIS_CUBAGEM() : 3;
        MontarMascaraDecimal(casas, true, false, s.displayFormat);
        MontarMascaraDecimal(casas, false, false, s.editFormat);
        s.width = cubagem ? 80 : 60;
        return s;
    };
    const auto col = [](const char* campo, const char* titulo, int largura, const char* formato = "",
                        const char* edicao = "") {
        ui::ColumnSpec s;
        s.field = QLatin1String(campo);
        // The titles hold accented letters and are read as UTF-8. Field names and formats are
        // plain ASCII, for which Latin-1 is enough.
        s.caption = QString::fromUtf8(titulo);
        s.width = largura;
        s.displayFormat = QLatin1String(formato);
        s.editFormat = QLatin1String(edicao);
        return s;
    };
    // The first column is how products are named: by reference if the company uses it, else by bar
    // code, else by code. Several settings below depend on it through primeira. VALOR shows two
    // decimals but is edited with eight, so 1.23456789 appears as 1.23 until the cell is opened.
    QList<ui::ColumnSpec> colunasGrade = {
        ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"))           ? col("REFERENCIA", "Referência", 90)
        : ParametroAtivo(QStringLiteral("USA_CODIGO_BARRA_NOTA_VENDA")) ? col("CODIGO_BARRA", "Código Barra", 100)
                                                                       : col("PRODUTO", "Produto", 60),
        col("DESCRICAO", "Descrição do Produto", 260),
        col("UNIDADE", "UN", 35),
        col("NATUREZA_OPERACAO", "Natureza", 60),
        col("LOTE", "Lote", 50),
        col("BONIFICADO", "Bonificado", 70),
        colunaQuantidadeItemNota(),
        col("VALOR_UNITARIO_INVOICE", "Valor Invoice", 90, ",0.000000", "0.000000"),
        col("VALOR", "Valor", 85, ",0.00", "0.00000000"),
        ParametroAtivo(QStringLiteral("UTILIZA_VALOR_DESCONTO_NFE"))
            ? col("VALOR_DESCONTO", "R$ Desconto", 80, ",0.00", "0.00")
            : col("DESCONTO", "% Desconto", 70, ",0.00", "0.00"),
        col("PERCENTUAL_COMISSAO", "% Comis.", 60, ",0.00", "0.00"),
        col("TOTAL", "Total", 90, ",0.00", "0.00"),
        col("NUMERO_ADICAO_IMPORTACAO", "Nº Adição", 60, "000", "0"),
        col("SEQ_ADICAO_IMPORTACAO", "Seq. Adição", 65, "000", "0"),
        col("NUMERO_DRAWBACK_IMPORTACAO", "Drawback", 85),
        col("ALIQUOTA_IMPORTACAO", "% I. I.", 55, ",0.00", "0.00"),
        col("BASE_CALCULO_IMPORTACAO", "B.C. I. I.", 85, ",0.00", "0.00"),
        col("VALOR_IMPOSTO_IMPORTACAO", "Valor I. I.", 85, ",0.00", "0.00"),
        col("VALOR_DESPESA_ADUANEIRA", "Desp. Aduaneira", 90, ",0.00", "0.00"),
        col("VALOR_OPERACAO_FINANCEIRA", "Valor Oper. Financ.", 100, ",0.00", "0.00"),
        col("TRIBUTO", "CST Icms", 60),
        col("ALIQUOTA_ICMS", "% ICMS", 55, ",0.00", "0.00"),
        col("BASE_ICMS", "Base Icms", 85, ",0.000", "0.00"),
        col("VALOR_ICMS", "Valor Icms", 85, ",0.000", "0.00"),
        col("PERCENTUAL_ICMS_SUBSTITUICAO", "% Subst.", 60, ",0.00", "0.00"),
        col("MVA_SUBSTITUICAO_TRIBUTARIA", "MVA Subst.", 70, ",0.00", "0.00"),
        col("PERCENTUAL_REDUCAO_SUBSTITUICAO", "% Red. ST", 65, ",0.00", "0.00"),
        col("BASE_SUBSTITUICAO_TRIBUTARIA", "Base ST", 85, ",0.00", "0.00"),
        col("VALOR_SUBSTITUICAO_TRIBUTARIA", "Valor ST", 85, ",0.00", "0.00"),
        col("TRIBUTO_IPI", "CST IPI", 55),
        col("ALIQUOTA_IPI", "% IPI", 55, ",0.00", "0.00"),
        col("BASE_IPI", "Base IPI", 85, ",0.00", "0.00"),
        col("VALOR_IPI", "Valor IPI", 85, ",0.00", "0.00"),
        col("PERCENTUAL_IPI_DEVOLUCAO", "Perc. Dev. IPI (%)", 90, ",0.00", "0.00"),
        col("VALOR_IPI_DEVOLUCAO", "Valor IPI Devolução", 100, ",0.00", "0.00"),
        col("NUMERO_PEDIDO", "Nº Pedido", 80),
        col("SEQ_PEDIDO", "Seq.Pedido", 65),
        col("COMPLEMENTO_PRODUTO", "Complemento do Produto", 200),
        col("NUMERO_REGISTRO_EXPORTACAO", "Nº Regsitro Exportação", 110),
        col("NFE_REGISTRO_EXPORTACAO", "Chave de acesso da NFe de Compra do produto", 260),
        col("PESO_BRUTO_UNITARIO", "Peso Bruto (Unit)", 95, ",0.00000", "0.00000"),
        col("PESO_LIQUIDO_UNITARIO", "Peso Líq. (Unit)", 95, ",0.00000", "0.00000"),
        col("PESO_BRUTO", "Peso Bruto (Total)", 95, ",0.00000", "0.00000"),
        col("PESO_LIQUIDO", "Peso Líq. (Total)", 95, ",0.00000", "0.00000"),
        col("OBSERVACAO", "Observação", 200),
    };
    // Position 5 is BONIFICADO. A column put in before it moves the list of Sim and Não to the
    // wrong one, so this index has to change with it.
    colunasGrade[5].pickList = {QStringLiteral("Sim"), QStringLiteral("Não")};
    grade.definirColunas(colunasGrade);
    for (const char* c : {"VALOR", "PERCENTUAL_COMISSAO", "VALOR_OPERACAO_FINANCEIRA", "TRIBUTO", "ALIQUOTA_ICMS",
                          "BASE_ICMS", "VALOR_ICMS"})
        grade.colunaDecimal(QLatin1String(c));
    // A fraction is typed and refused where the item's unit takes whole quantities.
    grade.colunaDecimal(QStringLiteral("QUANTIDADE"));
    // The lot column (production lots): F4 the product's lots, F3 the lot
    // programming, and the check when it is left.
    const auto lotesProducao = [&nota] {
        // Evaluated at each use and not once, because the same grid later shows other invoices,
        // open or closed.
        return nota.NotaEditavel && ParametroAtivo(QStringLiteral("USA_LOTE_PRODUCAO_VENDA")) &&
               ParsisEmpresaAtual().TIPO_LOTE() == QLatin1String("Lote Producao");
    };
    grade.colunaCodigo(
        QStringLiteral("LOTE"),
        [&grade, &nota, lotesProducao]() -> QString {
            if (!lotesProducao())
                return {};
            const int produto = grade.dados.field(QStringLiteral("PRODUTO")).asInt();
            // Called with an empty lot, for the product's half of the result only.
            const ProdutoLoteItemNota p = lerProdutoLoteItemNota(nota.trnota, nota.empresa(), produto, QString());
            if (!p.produtoExiste || !p.controlaLote)
                return {};
            PedidoPesquisa pedido;
            pedido.indiceNome = QStringLiteral("IDXREFERENCIA_LOTE");
            pedido.modo = QStringLiteral("n");
            pedido.texto = p.referencia;
            // Offers only lots of the product's reference; another one would be cancelled by
            // SaidaColunaLote on leaving the cell.
            pedido.filtro.condicoes = {{QStringLiteral("REFERENCIA"), QStringLiteral("="), p.referencia}};
            RespostaPesquisa r = PesquisarDaTela(grade.window()->windowTitle(), pedido,
                                                 QStringLiteral("Tfrmcons_lote_producao"));
            if (!r.escolheu())
                return {};
            const QString lote = QString::number(r.codigo);
            // The chosen lot is looked up again through the invoice's transaction. If it is not
            // found there, the cell is emptied and not filled with a number that cannot be used.
            if (!lerProdutoLoteItemNota(nota.trnota, nota.empresa(), produto, lote).loteExiste) {
                if (!grade.dados.isEditing())
                    grade.dados.edit();
                grade.dados.field(QStringLiteral("LOTE")).setNull();
                return {};
            }
            return lote;
        },
        [&grade, lotesProducao]() -> QString {
            if (lotesProducao()) {
                // A named local on purpose: it lasts until the form is closed and the block ends.
                RestaurarTelaAtiva restaurar{grade.window()->windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmmov_programacao_lote"), nullptr, true);
            }
            return {};
        });
    grade.aoSairColuna = [&grade, &nota, lotesProducao](const QString& campo) {
        auto& d = grade.dados;
        // Quantity, price and discount give the total, but on a complementary invoice.
        if (QStringList{QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR"), QStringLiteral("DESCONTO"),
                        QStringLiteral("VALOR_DESCONTO")}
                .contains(campo, Qt::CaseInsensitive)) {
            // The check on isEmpty keeps an empty grid from being put into edit just because the
            // cursor passed through. On a complementary invoice TOTAL is typed and must not be
            // overwritten.
            if (nota.NotaEditavel && d.isActive() && (d.isEditing() || !d.isEmpty()) &&
                nota.query1.field(QStringLiteral("FINALIDADE_EMISSAO_NFE")).asString() != QLatin1String("Complementar")) {
                // The discount enters as a value for the whole line: 3 at 10.00 with 2.50 off
                // gives 27.50.
                const double total = os::roundHalfAway(d.field(QStringLiteral("QUANTIDADE")).asDouble() *
                                                               d.field(QStringLiteral("VALOR")).asDouble() -
                                                           d.field(QStringLiteral("VALOR_DESCONTO")).asDouble(),
                                                       2);
                // Writes only a total that changed, so walking through the cells does not put an
                // untouched row into edit. The NULL test covers a computed total of 0, which could
                // compare equal to an empty field.
                if (d.field(QStringLiteral("TOTAL")).asDouble() != total || d.field(QStringLiteral("TOTAL")).isNull()) {
                    if (!d.isEditing())
                        d.edit();
                    d.field(QStringLiteral("TOTAL")).setDouble(total);
                }
            }
            return true;
        }
        if (campo.compare(QLatin1String("LOTE"), Qt::CaseInsensitive) != 0 || !lotesProducao() || !grade.dados.isActive())
            return true;
        // From here on, returning true lets the cursor leave the column and false keeps it there.
        const SaidaLote s = SaidaColunaLote(nota.trnota, nota.empresa(), grade.dados.field(QStringLiteral("PRODUTO")).asInt(),
                                            grade.dados.field(QStringLiteral("LOTE")).asString());
        switch (s.acao) {
        case SaidaLote::Acao::Segue:
            return true;
        case SaidaLote::Acao::Esvazia:
            // Emptied only when there is something in it, so the row is not put into edit for
            // nothing.
            if (!grade.dados.field(QStringLiteral("LOTE")).isNull()) {
                if (!grade.dados.isEditing())
                    grade.dados.edit();
                grade.dados.field(QStringLiteral("LOTE")).setNull();
            }
            return true;
        case SaidaLote::Acao::Pergunta:
            // Yes means the user wants to give a lot, so the cursor stays in the cell; No lets the
            // item go on without one.
            return !Confirmar(s.mensagem);
        case SaidaLote::Acao::Cancela:
            MensagemAtencao(s.mensagem);
            // Drops what was typed on the row, not just the lot.
            grade.cancelar();
            return false;
        }
        return true;
    };
    // F4 (or the button) on the product: the product lookup; its code goes
    // into the cell as if typed, so it passes the same checks. F3: the
    // product's registration.
    const QString primeira = colunasGrade[0].field;
    grade.colunaCodigo(
        primeira,
        [&grade, &nota]() -> QString {
            if (!nota.NotaEditavel)
                return {};
            auto& natureza = nota.AbrirNaturezaOperacao(nota.query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
            PedidoPesquisa pedido;
            pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
            pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
            pedido.modo = QStringLiteral("n");
            // Products only, unless the nature sells materials too.
            if (natureza.isEmpty() ||
                natureza.field(QStringLiteral("NAO_FILTRAR_TIPO_PRODUTO")).asString() != QLatin1String("2"))
                pedido.filtro.tipo = QStringLiteral("Produto");
            RespostaPesquisa r = PesquisarDaTela(grade.window()->windowTitle(), pedido,
                                                 QStringLiteral("Tfrmcons_produto"));
            if (!r.escolheu() || r.codigo == 0)
                return {};
            auto& d = grade.dados;
            // The choice needs a row in edit. On an empty grid one is started, which runs
            // onNewRecord with its item limit; otherwise the current row is edited.
            if (!d.isEditing()) {
                if (d.isEmpty())
                    grade.novaLinha();
                else
                    d.edit();
            }
            // The unit's fraction flag is added because the map does not carry it. If the chosen
            // product does not exist the map comes back unchanged, and the flag must then survive
            // the writing back.
            QVariantMap m = mapaDaLinha(d);
            m.insert(QStringLiteral("PERMITE_QUANTIDADE_FRACIONADO"),
                     d.field(QStringLiteral("PERMITE_QUANTIDADE_FRACIONADO")).value());
            CabecalhoEscolha cab = CabecalhoEscolhaNota(nota);
            const QString recusa = EscolherProdutoPesquisa(nota.trnota, nota.empresa(), m, r.codigo, r.texto,
                                                           ParametroAtivo(QStringLiteral("USA_CODIGO_BARRA_NOTA_VENDA")),
                                                           &cab);
            // Written back on a refusal too, because the map then holds the cleared item.
            mapaNaLinha(m, d);
            if (!recusa.isEmpty())
                MensagemAtencao(recusa);
            for (const QString& a : cab.avisos)
                MensagemAtencao(a);
            // The row is filled already, so no text is handed back for the cell.
            return {};
        },
        [&grade] {
            // A global that names the row's product; it is set before the registration form is
            // opened.
            MateriaPrimaAtual = grade.dados.field(QStringLiteral("PRODUTO")).asInt();
            RestaurarTelaAtiva restaurar{grade.window()->windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_produto"), nullptr, true);
            return QString();
        });
    // F4 on the description: the product's further descriptions.
    grade.colunaCodigo(QStringLiteral("DESCRICAO"), [&grade, &nota]() -> QString {
        if (!nota.NotaEditavel || !ParametroAtivo(QStringLiteral("USA_DESCRICAO_MULTIPLA_PRODUTO")))
            return {};
        const int produto = grade.dados.field(QStringLiteral("PRODUTO")).asInt();
        const auto p = lerProdutoRegraNota(nota.trnota, nota.empresa(), produto);
        if (!p)
            return {};
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        // For product 15 the text begins "(15) - " and goes on with its description. In this
        // lookup filtro.tipo carries the product's code, while the product lookup above puts a
        // product type there.
        pedido.texto = QStringLiteral("(%1) - ").arg(produto) + p->descricao;
        pedido.filtro.tipo = QString::number(produto);
        RespostaPesquisa r = PesquisarDaTela(grade.window()->windowTitle(), pedido,
                                             QStringLiteral("Tfrmcons_produto_descricao_multipla"));
        // Closing the lookup without a choice leaves the description and does not put the row into
        // edit.
        if (r.texto.trimmed().isEmpty())
            return {};
        if (!grade.dados.isEditing())
            grade.dados.edit();
        grade.dados.field(QStringLiteral("DESCRICAO")).setString(r.texto);
        return {};
    });
    // F4 on a tax-situation column: its lookup; F3: its registration.
    struct ColunaTributo {
        // Names of the column, its lookup form, its registration form and the lookup's index;
        // tamanho is the longest code the column takes.
        const char *coluna, *consulta, *cadastro, *indice;
        int tamanho;
    };
    // The callbacks take a copy of the entry, since the list is a temporary that is gone by the
    // time a key is pressed.
    for (const ColunaTributo& c :
         {ColunaTributo{"TRIBUTO", "Tfrmcons_tributo", "Tfrmcad_tributo", "IDXDESCRICAO_TRIBUTO", 10},
          ColunaTributo{"TRIBUTO_IPI", "Tfrmcons_tributo_ipi", "Tfrmcad_tributo_ipi", "IDXDESCRICAO_TRIBUTO_IPI", 2}})
        grade.colunaCodigo(
            QLatin1String(c.coluna),
            [&grade, c] {
                return pesquisarTributoItemNota(grade, QLatin1String(c.consulta), QLatin1String(c.indice), c.tamanho);
            },
            [&grade, c] {
                RestaurarTelaAtiva restaurar{grade.window()->windowTitle()};
                AbrirFormulario(QLatin1String(c.cadastro), nullptr, true);
                return QString();
            });
    grade.colunaRetorno(QStringLiteral("NATUREZA_OPERACAO"), primeira);
    grade.colunaRetorno(QStringLiteral("TRIBUTO"), QStringLiteral("VALOR"));
    grade.colunaSubida = primeira;
    grade.colunaSaida = QStringLiteral("DESCRICAO");
    grade.colunaChave = primeira;
}

} // namespace itens_nota

void BuscaFciProduto(db::Transaction& tr, int empresa, QVariantMap& item, int produto, const QDate& emissao)
{
    // Gives code outside this file the month's sheet by the same rule, as the function behind it
    // is local to the file. It does not compare the states of customer and company; that decision
    // stays with the caller.
    itens_nota::fciProdutoEscolhido(tr, empresa, item, produto, emissao);
}
