/*
 * Stores purchase orders, their item lines and their attached files, and keeps the header's totals
 * and status in step with the lines. Operations that take a Database open and commit their own
 * transaction; functions that take a Transaction work inside the caller's. Those that change an
 * existing order's lines lock its header first, test the status they read under that lock, and
 * only then write. Storing a line calculates it, writes it, reads back what the database made of
 * it, and has RecalcularPedidoCompra sum the stored lines into the header. Releasing and taking
 * back a release instead put the required status in the UPDATE's own condition.
 */
#include "purchasing/pedido_compra.h"
#include "services/numeracao.h"
#include "frames/item_referencia.h"
#include "purchasing/leitura_registro.h"
#include "services/udm.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/parsis.h"
#include "services/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <stdexcept>

namespace pedidocompra {

// The billed quantity belongs to the entries that bill the line, and its
// status to the database, which derives it from that quantity (a cancelled
// line stays cancelled): a line the grid loaded before an entry was launched
// writes back neither.
const QStringList& ColunasItemMantidasPorOutros()
{
    static const QStringList c{QStringLiteral("QUANTIDADE_FATURADA"), QStringLiteral("STATUS")};
    return c;
}

namespace {

// The header row locked for this transaction; its state (none when missing).
std::optional<QString> travarCabecalho(db::Transaction& tr, int empresa, int numero)
{
    // WITH LOCK holds the row until the transaction ends, so the status read here is still true
    // when the caller writes. A header without a status gives an empty text, while nullopt means
    // there is no such order.
    db::Query q(tr, QStringLiteral("SELECT STATUS FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "WITH LOCK"));
    compras::Chave(q, empresa, numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field("STATUS").asString().trimmed();
}

// The item columns in the order of the statements.
const QStringList& colunasItem()
{
    // This one list builds both the INSERT and the UPDATE, so a column added here must also be
    // given a value in EscreverColunasItem. EMPRESA, NUMERO and SEQ are absent because the insert
    // puts them in front and the update has them in its WHERE.
    static const QStringList c{
        QStringLiteral("MATERIA_PRIMA"), QStringLiteral("REFERENCIA"), QStringLiteral("DESCRICAO"),
        QStringLiteral("UNIDADE_COMPRA"), QStringLiteral("UNIDADE_CONSUMO"), QStringLiteral("NATUREZA_OPERACAO"),
        QStringLiteral("QUANTIDADE_COMPRA"), QStringLiteral("QUANTIDADE_CONSUMO"), QStringLiteral("VALOR"),
        QStringLiteral("DESCONTO"), QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("ALIQUOTA_IPI"),
        QStringLiteral("ALIQUOTA_ST"), QStringLiteral("TOTAL"), QStringLiteral("BASE_ICMS"), QStringLiteral("VALOR_ICMS"),
        QStringLiteral("BASE_IPI"), QStringLiteral("VALOR_IPI"), QStringLiteral("BASE_ST"), QStringLiteral("VALOR_ST"),
        QStringLiteral("PESO_BRUTO"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral("QUANTIDADE_FATURADA"),
        QStringLiteral("STATUS"), QStringLiteral("TIPO_BAIXA"), QStringLiteral("OBSERVACAO")};
    return c;
}

// Texts are trimmed as they are read, so padding does not upset later comparisons and tests for
// emptiness. The query behind the record must select each column named here, as the one in
// LerMaterial does.
Material materialDaLinha(const db::RecordSet& q)
{
    Material m;
    m.cadastro = q.field("CADASTRO").asInt();
    m.referencia = q.field("REFERENCIA").asString().trimmed();
    m.descricao = q.field("DESCRICAO").asString().trimmed();
    m.unidadeCompra = q.field("UNIDADE_COMPRA").asString().trimmed();
    m.unidade = q.field("UNIDADE").asString().trimmed();
    m.classificacaoFiscal = q.field("CLASSIFICACAO_FISCAL").asString().trimmed();
    m.estrutura = q.field("ESTRUTURA").asString().trimmed();
    m.tipoMateriaPrima = q.field("TIPO_MATERIA_PRIMA").asString().trimmed();
    m.inativo = q.field("INATIVO").asString().trimmed();
    m.unidadeConversao = q.field("UNIDADE_CONVERSAO").asDouble();
    m.ipi = q.field("IPI").asDouble();
    m.compraPreco = q.field("COMPRA_PRECO").asDouble();
    m.compraUltimoCusto = q.field("COMPRA_ULTIMO_CUSTO").asDouble();
    m.precoCusto = q.field("PRECO_CUSTO").asDouble();
    const db::Field data = q.field(QStringLiteral("COMPRA_DATA"));
    m.compraData = data.asDate();
    m.pesoBruto = q.field("PESO_BRUTO").asDouble();
    m.pesoLiquido = q.field("PESO_LIQUIDO").asDouble();
    return m;
}

// The rate hangs on the pair of fiscal classification and state. nullopt means the pair has no
// row, which AliquotaStItem receives as something other than a stored rate of 0.
std::optional<double> icmsStNcm(db::Transaction& tr, int empresa, const QString& classificacao, const QString& estado)
{
    db::Query q(tr, QStringLiteral("SELECT ICMS_ST FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE EMPRESA = :EMPRESA "
                                   "AND CLASSIFICACAO_FISCAL = :C AND ESTADO = :UF"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("C"), classificacao);
    q.setString(QStringLiteral("UF"), estado);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field("ICMS_ST").asDouble();
}

// The parameter list is made from the column list, each name with a colon in front (SEQ gives
// :SEQ), so the two cannot fall out of step. item.seq must already hold the line's number.
void inserirLinha(db::Transaction& tr, const Item& item)
{
    QStringList campos{QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("SEQ")};
    campos << colunasItem();
    QStringList parametros;
    for (const QString& c : campos)
        parametros << QStringLiteral(":") + c;
    db::Query q(tr, QStringLiteral("INSERT INTO IT_PEDIDO_COMPRA (%1) VALUES (%2)")
                        .arg(campos.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    // Values are bound by name, so the order in which EscreverColunasItem hands them over does not
    // matter.
    EscreverColunasItem(item, [&q](const QString& c, const QVariant& v) { q.setValue(c, v); });
    q.execute();
}

// Updates a stored line without the columns others maintain. False means no row matched the key,
// that is, the line is no longer there.
bool atualizarLinha(db::Transaction& tr, const Item& item)
{
    QStringList sets;
    for (const QString& c : colunasItem())
        if (!ColunasItemMantidasPorOutros().contains(c))
            sets << c + QStringLiteral(" = :") + c;
    db::Query q(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND SEQ = :SEQ")
                        .arg(sets.join(QStringLiteral(", "))));
    // The same filter as for the SET list: a column left out there has no parameter in this
    // statement to bind.
    EscreverColunasItem(item, [&](const QString& c, const QVariant& v) {
        if (!ColunasItemMantidasPorOutros().contains(c))
            q.setValue(c, v);
    });
    q.execute();
    return q.rowsAffected() > 0;
}

int proximaSeq(db::Transaction& tr, const QString& tabela, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                        .arg(tabela));
    compras::Chave(q, empresa, numero);
    q.open();
    return q.field(0).asInt() + 1;
}

// The order's state after a line store: the other lines not cancelled are
// all billed and so is this one.
QString statusAposLinha(db::Transaction& tr, const Item& item)
{
    // IS DISTINCT FROM also keeps lines whose status is null, which a plain <> would drop from the
    // count. The line being stored is left out by its SEQ because its own quantities are passed
    // separately.
    db::Query q(tr, QStringLiteral("SELECT COUNT(0), SUM(CASE WHEN STATUS = 'Faturado' THEN 1 ELSE 0 END) "
                                   "FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND SEQ <> :SEQ AND STATUS IS DISTINCT FROM 'Cancelado'"));
    compras::Chave(q, item.empresa, item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
    q.open();
    const int outras = q.field(0).asInt();
    const int faturadas = q.field(1).asInt();
    // With three lines, one cancelled, one "Faturado" and this one, the counts are 1 and 1, so the
    // outcome rests on this line's billed and consumption quantities.
    return StatusAposLinha(outras, faturadas, item.linha.quantidadeFaturada, item.linha.quantidadeConsumo);
}

} // namespace

// Takes a snapshot of the current company's settings. The line functions receive it as an argument
// instead of looking the settings up, so one operation works with one set of values.
Parametros ParametrosAtuais()
{
    const Parsis& s = ParsisEmpresaAtual();
    Parametros p;
    p.estadoEmpresa = s.valor(QStringLiteral("ESTADO")).toString().trimmed();
    p.usaUnidadeConsumo = s.ativo(QStringLiteral("USA_UNIDADE_CONSUMO_PED_COMPRA"));
    p.usaReferencia = s.ativo(QStringLiteral("UTILIZA_REFERENCIA_MATERIAL"));
    p.tipoPreco = s.valor(QStringLiteral("TIPO_PRECO_PEDIDO_COMPRA")).toString().trimmed();
    p.usaLiberacao = s.ativo(QStringLiteral("USA_LIBERACAO_PEDIDO_COMPRA"));
    p.obrigaTransportadora = s.ativo(QStringLiteral("OBRIGA_TRANSPORTADORA_PC"));
    return p;
}

// DuplicarPedidoCompra does not call this; it draws its number through
// GravarComProximoNumeroDaEmpresa together with the insert.
int ProximoNumeroPedidoCompra(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("PEDIDO_COMPRA"), empresa);
}

// Finds the product whatever its type or active flag; whether an order line may use it is for
// AceitarMaterial to decide. nullopt means the code is not registered for this company.
std::optional<Material> LerMaterial(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, REFERENCIA, DESCRICAO, UNIDADE_COMPRA, UNIDADE, CLASSIFICACAO_FISCAL, "
                                   "ESTRUTURA, TIPO_MATERIA_PRIMA, INATIVO, UNIDADE_CONVERSAO, IPI, COMPRA_PRECO, "
                                   "COMPRA_ULTIMO_CUSTO, PRECO_CUSTO, COMPRA_DATA, PESO_BRUTO, PESO_LIQUIDO "
                                   "FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return materialDaLinha(q);
}

// Turns what the user typed in the reference field into a material code, trying it as a reference
// first and as a plain code second.
int MaterialPorReferencia(db::Transaction& tr, int empresa, const QString& referencia)
{
    const QString ref = referencia.trimmed().toUpper();
    // Several items of the reference: the one the user chooses among them.
    if (const ItemDaReferencia r = ItemPelaReferencia(
            tr, empresa, ref, {QStringLiteral("Tfrmcons_materia_prima"), QStringLiteral("Material")});
        r.referenciaExiste)
        return r.codigo;
    // No such reference: the text may itself be a code. "12" gives 12, while "AB12" is not a
    // number and gives 0.
    bool ok = false;
    const int codigo = ref.toInt(&ok);
    return ok ? codigo : 0;
}

// The LEFT JOIN keeps a supplier whose city is missing or unknown; an inner join would make that
// supplier look unregistered. Its state then has no value from CIDADE.
std::optional<Fornecedor> LerFornecedor(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT F.NOME, F.REGIME_TRIBUTACAO, C.ESTADO FROM FORNECEDOR F "
                                   "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                   "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Fornecedor{q.field("NOME").asString().trimmed(), q.field("ESTADO").asString().trimmed(), q.field("REGIME_TRIBUTACAO").asString().trimmed()};
}

// The state is trimmed and put in upper case before the search, so " sp" finds the row of SP. A
// missing row is reported as nullopt rather than as zero rates, because AplicarNaturezaItem needs
// to know the difference.
std::optional<AliquotaEstado> LerAliquotaEstado(db::Transaction& tr, int empresa, const QString& estado)
{
    db::Query q(tr, QStringLiteral("SELECT ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO FROM ALIQUOTA_ESTADO "
                                   "WHERE EMPRESA = :EMPRESA AND ESTADO = :UF"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("UF"), estado.trimmed().toUpper());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return AliquotaEstado{q.field("ICMS_ORIGEM_ESTADO").asDouble(), q.field("ICMS_DESTINO_ESTADO").asDouble()};
}

// An empty or unknown code returns the untouched default; existe is set only when a row was found.
// Callers that need just the two tax flags use the result without testing existe.
NaturezaLinha LerNatureza(db::Transaction& tr, int empresa, const QString& natureza)
{
    NaturezaLinha n;
    if (natureza.trimmed().isEmpty())
        return n;
    db::Query q(tr, QStringLiteral("SELECT INCIDE_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA FROM NATUREZA_OPERACAO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("C"), natureza.trimmed().toUpper());
    q.open();
    if (q.isEmpty())
        return n;
    n.existe = true;
    // Only the code "2" turns a flag on; a null or any other value counts as not charged.
    n.incideIcms = q.field("INCIDE_ICMS").asString().trimmed() == QLatin1String("2");
    n.incideSt = q.field("INCIDE_SUBSTITUICAO_TRIBUTARIA").asString().trimmed() == QLatin1String("2");
    return n;
}

// nullopt covers three cases alike: the order is not stored, it has no supplier yet, or its
// supplier is not registered. The rate functions accept that result as it is.
std::optional<Fornecedor> FornecedorDoPedido(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT FORNECEDOR FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.open();
    if (q.isEmpty() || q.field(0).isNull())
        return std::nullopt;
    return LerFornecedor(tr, empresa, q.field(0).asInt());
}

// Gathers what AliquotaIcmsItem needs from the database (the operation's ICMS flag and the rates
// of the supplier's state) and rounds its answer to two decimals. Without a supplier there is no
// state to look up, and the rate is 0.
double AliquotaIcmsItemPedido(db::Transaction& tr, int empresa, const std::optional<Fornecedor>& fornecedor,
                              const QString& natureza, const QString& estadoEmpresa)
{
    if (!fornecedor)
        return 0;
    const NaturezaLinha n = LerNatureza(tr, empresa, natureza);
    return os::roundHalfAway(
        AliquotaIcmsItem(*fornecedor, n.incideIcms, estadoEmpresa, LerAliquotaEstado(tr, empresa, fornecedor->estado)),
        2);
}

// The table is read only when the operation charges ST and the material has a fiscal
// classification; otherwise the rate is 0. The state is the supplier's, and without a supplier the
// search runs with an empty one.
double AliquotaStItemPedido(db::Transaction& tr, int empresa, const std::optional<Fornecedor>& fornecedor,
                            const QString& natureza, const QString& classificacaoFiscal)
{
    const NaturezaLinha n = LerNatureza(tr, empresa, natureza);
    if (!n.incideSt || classificacaoFiscal.trimmed().isEmpty())
        return 0;
    const std::optional<double> st =
        icmsStNcm(tr, empresa, classificacaoFiscal.trimmed(), fornecedor ? fornecedor->estado : QString());
    return AliquotaStItem(n.incideSt, classificacaoFiscal, st);
}

// The callback hides where the row comes from, so any source that can answer by column name will
// do. A null or unconvertible QVariant becomes 0 or an empty text, so after reading, a null number
// and a stored zero look the same.
void LerColunasItem(Item& item, const std::function<QVariant(const QString&)>& valor)
{
    const auto t = [&](const char* c) { return valor(QString::fromLatin1(c)).toString().trimmed(); };
    const auto d = [&](const char* c) { return valor(QString::fromLatin1(c)).toDouble(); };
    const auto i = [&](const char* c) { return valor(QString::fromLatin1(c)).toInt(); };
    item.empresa = i("EMPRESA");
    item.numero = i("NUMERO");
    item.seq = i("SEQ");
    item.materiaPrima = i("MATERIA_PRIMA");
    item.referencia = t("REFERENCIA");
    item.descricao = t("DESCRICAO");
    item.unidadeCompra = t("UNIDADE_COMPRA");
    item.unidadeConsumo = t("UNIDADE_CONSUMO");
    item.natureza = t("NATUREZA_OPERACAO");
    item.tipoBaixa = t("TIPO_BAIXA");
    item.observacao = t("OBSERVACAO");
    LinhaPedido& l = item.linha;
    l.quantidadeCompra = d("QUANTIDADE_COMPRA");
    l.quantidadeConsumo = d("QUANTIDADE_CONSUMO");
    l.valor = d("VALOR");
    l.desconto = d("DESCONTO");
    l.aliquotaIcms = d("ALIQUOTA_ICMS");
    l.aliquotaIpi = d("ALIQUOTA_IPI");
    l.aliquotaSt = d("ALIQUOTA_ST");
    l.total = d("TOTAL");
    l.baseIcms = d("BASE_ICMS");
    l.valorIcms = d("VALOR_ICMS");
    l.baseIpi = d("BASE_IPI");
    l.valorIpi = d("VALOR_IPI");
    l.baseSt = d("BASE_ST");
    l.valorSt = d("VALOR_ST");
    l.pesoBruto = d("PESO_BRUTO");
    l.pesoLiquido = d("PESO_LIQUIDO");
    l.quantidadeFaturada = d("QUANTIDADE_FATURADA");
    l.status = t("STATUS");
}

// The counterpart of LerColunasItem: both must name the same columns, or a value that was read
// would be lost when the line is stored. Texts pass through db::textOrNull and the material code
// through db::codeOrNull, while the numbers are handed over as they are.
void EscreverColunasItem(const Item& item, const std::function<void(const QString&, const QVariant&)>& definir)
{
    const auto txt = [&](const char* c, const QString& v) {
        definir(QString::fromLatin1(c), db::textOrNull(v));
    };
    const auto num = [&](const char* c, double v) { definir(QString::fromLatin1(c), v); };
    definir(QStringLiteral("EMPRESA"), item.empresa);
    definir(QStringLiteral("NUMERO"), item.numero);
    definir(QStringLiteral("SEQ"), item.seq);
    definir(QStringLiteral("MATERIA_PRIMA"), db::codeOrNull(item.materiaPrima));
    txt("REFERENCIA", item.referencia);
    txt("DESCRICAO", item.descricao);
    txt("UNIDADE_COMPRA", item.unidadeCompra);
    txt("UNIDADE_CONSUMO", item.unidadeConsumo);
    txt("NATUREZA_OPERACAO", item.natureza);
    txt("TIPO_BAIXA", item.tipoBaixa);
    txt("OBSERVACAO", item.observacao);
    txt("STATUS", item.linha.status);
    const LinhaPedido& l = item.linha;
    num("QUANTIDADE_COMPRA", l.quantidadeCompra);
    num("QUANTIDADE_CONSUMO", l.quantidadeConsumo);
    num("VALOR", l.valor);
    num("DESCONTO", l.desconto);
    num("ALIQUOTA_ICMS", l.aliquotaIcms);
    num("ALIQUOTA_IPI", l.aliquotaIpi);
    num("ALIQUOTA_ST", l.aliquotaSt);
    num("TOTAL", l.total);
    num("BASE_ICMS", l.baseIcms);
    num("VALOR_ICMS", l.valorIcms);
    num("BASE_IPI", l.baseIpi);
    num("VALOR_IPI", l.valorIpi);
    num("BASE_ST", l.baseSt);
    num("VALOR_ST", l.valorSt);
    num("PESO_BRUTO", l.pesoBruto);
    num("PESO_LIQUIDO", l.pesoLiquido);
    num("QUANTIDADE_FATURADA", l.quantidadeFaturada);
}

// Fills the line in memory from the material the user typed or chose; nothing is written to the
// database. item.empresa and item.numero must already point at the stored order, because the
// supplier, and with it the tax rates, is found through them.
MaterialAplicado AplicarMaterial(db::Transaction& tr, Item& item, const QString& digitado, EntradaMaterial entrada,
                                 const Parametros& p)
{
    MaterialAplicado r;
    int codigo = 0;
    if (entrada == EntradaMaterial::Referencia)
        codigo = MaterialPorReferencia(tr, item.empresa, digitado);
    else
        codigo = (QStringLiteral("0") + digitado.trimmed()).toInt();
    // Code 1 is a line typed by hand: its description and units are typed.
    if (entrada == EntradaMaterial::Codigo && codigo == 1) {
        // Nothing but the code is set, so the description, units, rates and price already on the
        // line stay. A code 1 reached through the reference does not come this way and is looked
        // up like other materials.
        item.materiaPrima = 1;
        r.aceito = true;
        return r;
    }
    // The result goes to AceitarMaterial even when empty. Everything after the refusal
    // dereferences m, so AceitarMaterial must never accept a missing material.
    const std::optional<Material> m = LerMaterial(tr, item.empresa, codigo);
    const AceiteMaterial aceite = AceitarMaterial(m, entrada);
    if (!aceite.aceito) {
        // The rates and the price are wiped along with the texts, so the line does not go on
        // showing figures of the previous material. The quantities are left alone.
        item.materiaPrima = 0;
        item.referencia.clear();
        item.descricao.clear();
        item.unidadeCompra.clear();
        item.unidadeConsumo.clear();
        item.linha.aliquotaIcms = item.linha.aliquotaIpi = item.linha.aliquotaSt = 0;
        item.linha.valor = 0;
        r.mensagem = aceite.mensagem;
        return r;
    }
    // Read once for both rates. The order may have no supplier yet, and the rate functions deal
    // with that.
    const std::optional<Fornecedor> fornecedor = FornecedorDoPedido(tr, item.empresa, item.numero);
    // Every path fills the reference and the ST rate alike.
    item.materiaPrima = m->cadastro;
    item.referencia = m->referencia;
    item.descricao = m->descricao.toUpper();
    item.unidadeCompra = m->unidadeCompra.toUpper();
    item.unidadeConsumo = m->unidade.toUpper();
    // The rate depends on the operation already on the line. When the user changes the operation
    // afterwards, AplicarNaturezaItem works the ICMS rate out again.
    item.linha.aliquotaIcms = AliquotaIcmsItemPedido(tr, item.empresa, fornecedor, item.natureza, p.estadoEmpresa);
    item.linha.aliquotaIpi = os::roundHalfAway(m->ipi, 2);
    item.linha.aliquotaSt = AliquotaStItemPedido(tr, item.empresa, fornecedor, item.natureza, m->classificacaoFiscal);
    // The tipoPreco setting chooses which of the material's prices is proposed, and ultimaCompra
    // goes back to the caller along with it.
    const PrecoItem preco = PrecoMaterial(p.tipoPreco, *m);
    item.linha.valor = preco.valor;
    r.ultimaCompra = preco.ultimaCompra;
    r.aceito = true;
    return r;
}

// Puts the typed operation on the line and refreshes its ICMS rate. A returned text is a refusal
// to show. An unknown code gives no text but clears the field, so the caller has to look at
// item.natureza to learn whether the code was taken.
std::optional<QString> AplicarNaturezaItem(db::Transaction& tr, Item& item, const QString& digitado,
                                           const Parametros& p)
{
    const QString natureza = digitado.trimmed().toUpper();
    const NaturezaLinha n = LerNatureza(tr, item.empresa, natureza);
    if (!n.existe) {
        item.natureza.clear();
        return std::nullopt;
    }
    const std::optional<Fornecedor> fornecedor = FornecedorDoPedido(tr, item.empresa, item.numero);
    // The supplier is tested first because its state is needed for the search.
    // RecusaNaturezaEstado receives the supplier as well, so it can tell a missing supplier from a
    // state without rates.
    const bool temAliquota = fornecedor && LerAliquotaEstado(tr, item.empresa, fornecedor->estado).has_value();
    if (const auto recusa = RecusaNaturezaEstado(fornecedor, temAliquota, p.estadoEmpresa, natureza)) {
        item.natureza.clear();
        return recusa;
    }
    // Assigned only after both checks, trimmed and in upper case, which is the form LerNatureza
    // searches for.
    item.natureza = natureza;
    item.linha.aliquotaIcms = AliquotaIcmsItemPedido(tr, item.empresa, fornecedor, natureza, p.estadoEmpresa);
    return std::nullopt;
}

// Stores a new or changed line and brings the header up to date in one transaction. item is also
// an output: its calculated values, number, status and billed quantity are replaced on the way,
// and a refusal can come after some of them have changed.
ResultadoItem GravarItemPedidoCompra(const db::Database& banco, Item& item, const Parametros& p,
                                     const std::function<void(db::Transaction&)>& conferirLida)
{
    // gravado becomes true only after the commit; each refusal returns earlier, before anything is
    // committed.
    ResultadoItem r;
    db::Transaction tr(banco, ParametrosTransacaoTela());
    // The lock comes before all other steps: it keeps the order from being billed, cancelled or
    // given another line between the checks below and the commit.
    const std::optional<QString> status = travarCabecalho(tr, item.empresa, item.numero);
    if (!status) {
        r.mensagem = QStringLiteral("Pedido de Compra não Informado ou Inexistente. Verifique...");
        return r;
    }
    // A line without a positive number has not been stored yet.
    const bool nova = item.seq <= 0;
    if (nova && !AcaoPermitida(*status, AcaoPedido::NovaLinha))
        return r; // no line is added to an order that left "Pendente"
    if (!nova && !AcaoPermitida(*status, AcaoPedido::AlterarLinha)) {
        r.mensagem = QStringLiteral("Pedido de Compra ") + *status +
                     QStringLiteral(". Impossível Alterar o referido Pedido de Compra...");
        return r;
    }
    // Runs under the header lock, before the line is overwritten. It returns nothing, so the only
    // way it can stop the store is to throw. A new line has no stored version to compare with and
    // skips it.
    if (!nova && conferirLida)
        conferirLida(tr);
    // The material is read again here because the calculation needs its data. A line typed by hand
    // has code 1, so it too needs a registered product 1.
    const std::optional<Material> m = LerMaterial(tr, item.empresa, item.materiaPrima);
    if (!m) {
        r.mensagem = QStringLiteral("O Item %1 não está cadastrado.").arg(item.materiaPrima);
        return r;
    }
    // The calculation comes first because RecusaLinha judges the calculated line, not just the
    // typed values.
    CalcularLinha(item.linha, *m, LerNatureza(tr, item.empresa, item.natureza), p.usaUnidadeConsumo);
    if (const auto recusa = RecusaLinha(item.linha)) {
        r.mensagem = *recusa;
        return r;
    }
    // This value reaches the table only through an insert, since atualizarLinha leaves STATUS out.
    // The result is read back further down.
    if (item.linha.status != Cancelado)
        item.linha.status = Pendente; // the database decides by the billed quantity
    if (nova) {
        if (item.tipoBaixa.isEmpty())
            item.tipoBaixa = QStringLiteral("Integral");
        // The number is drawn only after the checks have passed, so a refused new line keeps its
        // old number and is still treated as new at the next attempt.
        item.seq = proximaSeq(tr, QStringLiteral("IT_PEDIDO_COMPRA"), item.empresa, item.numero);
        inserirLinha(tr, item);
    } else if (!atualizarLinha(tr, item)) {
        r.mensagem = QStringLiteral("O Item do Pedido foi excluído por outro usuário. Verifique...");
        return r;
    }
    {
        // Read back after the write because the database settles the status itself, and on an
        // update the item may carry an old billed quantity. statusAposLinha uses that quantity, so
        // this has to come before it.
        db::Query q(tr, QStringLiteral("SELECT STATUS, QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA "
                                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
        compras::Chave(q, item.empresa, item.numero);
        q.setInt(QStringLiteral("SEQ"), item.seq);
        q.open();
        item.linha.status = q.field("STATUS").asString().trimmed();
        item.linha.quantidadeFaturada = q.field("QUANTIDADE_FATURADA").asDouble();
    }
    // The line is already written, so the totals include it. If the new status is "Pendente", the
    // recalculation also removes a release the order had, and line and header are committed
    // together.
    r.statusPedido = statusAposLinha(tr, item);
    RecalcularPedidoCompra(tr, item.empresa, item.numero, r.statusPedido);
    tr.commit();
    r.gravado = true;
    return r;
}

// Deletes one line and sums the header again. A header that is missing does not stop the deletion;
// there is then just nothing to recalculate.
ResultadoItem ExcluirItemPedidoCompra(const db::Database& banco, int empresa, int numero, int seq,
                                      const std::function<void(db::Transaction&)>& conferirLida)
{
    ResultadoItem r;
    db::Transaction tr(banco, ParametrosTransacaoTela());
    // Read under the lock, so the status tested here is the one the order still has when the line
    // goes.
    const std::optional<QString> status = travarCabecalho(tr, empresa, numero);
    if (status && !AcaoPermitida(*status, AcaoPedido::AlterarLinha)) {
        r.mensagem = QStringLiteral("Pedido de Compra ") + *status +
                     QStringLiteral(". Impossível Alterar o referido Pedido de Compra...");
        return r;
    }
    // The caller's comparison has to run while the line still exists, and it stops the deletion by
    // throwing.
    if (conferirLida)
        conferirLida(tr);
    db::Query q(tr, QStringLiteral("DELETE FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND SEQ = :SEQ"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("SEQ"), seq);
    // The deletion must precede the recalculation, which sums the rows that are still stored.
    q.execute();
    // As a changed line does, a deleted one takes a release back.
    if (status)
        RecalcularPedidoCompra(tr, empresa, numero,
                               *status == Liberado ? std::optional<QString>(Pendente) : std::nullopt);
    tr.commit();
    r.gravado = true;
    // Repeats for the caller what the recalculation wrote: a "Liberado" order is now "Pendente",
    // other states are unchanged, and a missing header gives an empty text.
    r.statusPedido = status && *status == Liberado ? Pendente : status.value_or(QString());
    return r;
}

// Sums what the tables hold, not what a screen shows, so it sees the caller's own uncommitted
// writes in this transaction. The charges come from the header and the rest from the lines.
TotaisPedido TotaisArmazenados(db::Transaction& tr, int empresa, int numero)
{
    db::Query h(tr, QStringLiteral("SELECT VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, VALOR_DESCONTO, "
                                   "VALOR_DESCONTO_MATERIA_PRIMA FROM PEDIDO_COMPRA "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(h, empresa, numero);
    h.open();
    Encargos e;
    // Without a header row the charges keep their defaults and the lines are summed all the same.
    if (!h.isEmpty()) {
        e.frete = h.field("VALOR_FRETE").asDouble();
        e.seguro = h.field("VALOR_SEGURO").asDouble();
        e.despesa = h.field("VALOR_DESPESA").asDouble();
        e.desconto = h.field("VALOR_DESCONTO").asDouble();
        e.descontoMateriaPrima = h.field("VALOR_DESCONTO_MATERIA_PRIMA").asDouble();
    }
    db::Query q(tr, QStringLiteral("SELECT QUANTIDADE_COMPRA, TOTAL, BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, "
                                   "BASE_ST, VALOR_ST, PESO_BRUTO, PESO_LIQUIDO FROM IT_PEDIDO_COMPRA "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.open();
    std::vector<LinhaPedido> linhas;
    for (q.first(); !q.eof(); q.next()) {
        // Only the columns selected above are filled in. If SomarTotais comes to need another
        // field of the line, it must be added to the SELECT and copied here as well.
        LinhaPedido l;
        l.quantidadeCompra = q.field("QUANTIDADE_COMPRA").asDouble();
        l.total = q.field("TOTAL").asDouble();
        l.baseIcms = q.field("BASE_ICMS").asDouble();
        l.valorIcms = q.field("VALOR_ICMS").asDouble();
        l.baseIpi = q.field("BASE_IPI").asDouble();
        l.valorIpi = q.field("VALOR_IPI").asDouble();
        l.baseSt = q.field("BASE_ST").asDouble();
        l.valorSt = q.field("VALOR_ST").asDouble();
        l.pesoBruto = q.field("PESO_BRUTO").asDouble();
        l.pesoLiquido = q.field("PESO_LIQUIDO").asDouble();
        linhas.push_back(l);
    }
    return SomarTotais(linhas, e);
}

// Rewrites the header's totals from its stored lines, inside the caller's transaction. A status is
// written only when one is given; nullopt refreshes the totals and leaves the order's state as it
// is.
void RecalcularPedidoCompra(db::Transaction& tr, int empresa, int numero, const std::optional<QString>& status)
{
    // Callers such as the line store already hold this lock, and taking it again in the same
    // transaction does no harm. It matters when the caller does not hold it: without it, two
    // recalculations could each sum before seeing the other's line.
    travarCabecalho(tr, empresa, numero);
    const TotaisPedido t = TotaisArmazenados(tr, empresa, numero);
    QString sql = QStringLiteral(
        "UPDATE PEDIDO_COMPRA SET BASE_ICMS = :BI, VALOR_ICMS = :VI, BASE_IPI = :BP, VALOR_IPI = :VP, "
        "BASE_ST = :BS, VALOR_ST = :VS, TOTAL_MATERIA_PRIMA = :TM, TOTAL = :T, QUANTIDADE = :Q, "
        "PESO_BRUTO = :PB, PESO_LIQUIDO = :PL");
    if (status) {
        // The CASE expressions added below for "Pendente" test the status the row had before this
        // UPDATE, although the same statement assigns a new one. So going from "Liberado" to
        // "Pendente" clears the release user and date, and an order that was already "Pendente"
        // keeps both columns as they were.
        sql += QStringLiteral(", STATUS = :STATUS");
        // Back in work: the release no longer stands.
        if (*status == Pendente)
            sql += QStringLiteral(", LIBERACAO_USUARIO = CASE WHEN STATUS = 'Liberado' THEN NULL ELSE LIBERACAO_USUARIO END"
                                  ", LIBERACAO_DATA = CASE WHEN STATUS = 'Liberado' THEN NULL ELSE LIBERACAO_DATA END");
    }
    sql += QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");
    db::Query q(tr, sql);
    compras::Chave(q, empresa, numero);
    q.setDouble(QStringLiteral("BI"), t.baseIcms);
    q.setDouble(QStringLiteral("VI"), t.valorIcms);
    q.setDouble(QStringLiteral("BP"), t.baseIpi);
    q.setDouble(QStringLiteral("VP"), t.valorIpi);
    q.setDouble(QStringLiteral("BS"), t.baseSt);
    q.setDouble(QStringLiteral("VS"), t.valorSt);
    q.setDouble(QStringLiteral("TM"), t.totalMateriaPrima);
    q.setDouble(QStringLiteral("T"), t.total);
    q.setDouble(QStringLiteral("Q"), t.quantidade);
    q.setDouble(QStringLiteral("PB"), t.pesoBruto);
    q.setDouble(QStringLiteral("PL"), t.pesoLiquido);
    // The :STATUS parameter exists only when the clause was added above, so it is bound under the
    // same condition.
    if (status)
        q.setString(QStringLiteral("STATUS"), *status);
    q.execute();
}

// Bills each line that is not cancelled in full. False means the order is missing or its state
// does not allow billing, and nothing was written; true does not promise that the order itself
// became "Faturado".
bool FaturarPedidoCompra(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    const std::optional<QString> status = travarCabecalho(tr, empresa, numero);
    if (!status || !AcaoPermitida(*status, AcaoPedido::Faturar))
        return false;
    // Lines with a null status are billed too, since IS DISTINCT FROM counts null as different
    // from 'Cancelado'.
    db::Query q(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET QUANTIDADE_FATURADA = QUANTIDADE_CONSUMO, "
                                   "STATUS = 'Faturado' WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND STATUS IS DISTINCT FROM 'Cancelado'"));
    compras::Chave(q, empresa, numero);
    q.execute();
    // Counted after the update, not assumed from it, because the database derives a line's status
    // from its quantities and may settle on something other than the value just written.
    db::Query c(tr, QStringLiteral("SELECT COUNT(0) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND STATUS IS DISTINCT FROM 'Cancelado' AND STATUS <> 'Faturado'"));
    compras::Chave(c, empresa, numero);
    c.open();
    // Both halves are needed. Two billed lines give 0 open and 2 updated, so the order is
    // "Faturado"; an order with only cancelled lines also has 0 open, but 0 updated, and keeps its
    // state.
    const bool tudo = c.field(0).asInt() == 0 && q.rowsAffected() > 0;
    RecalcularPedidoCompra(tr, empresa, numero, tudo ? std::optional<QString>(Faturado) : std::nullopt);
    tr.commit();
    return true;
}

// The test for 'Pendente' sits in the UPDATE itself, so check and change are one step and no
// separate lock is taken. If two stations release the same order, one changes the row and returns
// true; the other finds no pending row and does not.
bool LiberarPedidoCompra(const db::Database& banco, int empresa, int numero, int usuario, const QDateTime& quando)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_COMPRA SET STATUS = 'Liberado', LIBERACAO_USUARIO = :U, "
                                   "LIBERACAO_DATA = :D WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND STATUS = 'Pendente'"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("U"), usuario);
    q.setDateTime(QStringLiteral("D"), quando);
    q.execute();
    tr.commit();
    return q.rowsAffected() == 1;
}

// Undoes a release, with its user and date. Only a 'Liberado' order matches, so a second call, or
// a call on an order billed meanwhile, changes nothing and returns false.
bool EstornarPedidoCompra(const db::Database& banco, int empresa, int numero)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_COMPRA SET STATUS = 'Pendente', LIBERACAO_USUARIO = NULL, "
                                   "LIBERACAO_DATA = NULL WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND STATUS = 'Liberado'"));
    compras::Chave(q, empresa, numero);
    q.execute();
    tr.commit();
    return q.rowsAffected() == 1;
}

// Cancels the header and all its lines in one transaction. The totals are not recalculated, so the
// cancelled order keeps the figures it had. False means it is missing or its state does not allow
// it.
bool CancelarPedidoCompra(const db::Database& banco, int empresa, int numero, const QString& motivo)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    const std::optional<QString> status = travarCabecalho(tr, empresa, numero);
    if (!status || !AcaoPermitida(*status, AcaoPedido::Cancelar))
        return false;
    // The header first: the lines' trigger never touches a cancelled order.
    db::Query h(tr, QStringLiteral("UPDATE PEDIDO_COMPRA SET STATUS = 'Cancelado', MOTIVO_CANCELAMENTO = :M "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(h, empresa, numero);
    // Trimmed before it is cut, so blanks at the front do not use up the 100 characters; a reason
    // of 120 characters keeps its first 100.
    h.setString(QStringLiteral("M"), motivo.trimmed().left(100));
    h.execute();
    // There is no condition on the line's status: billed lines are marked as cancelled along with
    // the rest.
    db::Query i(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET STATUS = 'Cancelado' "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(i, empresa, numero);
    i.execute();
    tr.commit();
    return true;
}

// Copies an order and its lines under a new number and returns that number. Header, lines and
// recalculation share one transaction, so a failure on the way does not leave a committed header
// without its lines.
int DuplicarPedidoCompra(const db::Database& banco, int empresa, int numero, const QDate& hoje, int usuario)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    // INSERT and SELECT match by position, so a column added to one list must go to the same place
    // in the other. Number, issue date, user and status are given new values. The release and
    // cancellation columns are not listed, so the copy does not inherit them.
    const QString copiaCabecalho = QStringLiteral(
        "INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, NUMERO_PEDIDO, FORNECEDOR, CONTATO, REPRESENTANTE, DATA_EMBARQUE, "
        "TRANSPORTADORA, TIPO_FRETE, NATUREZA_OPERACAO, ALIQUOTA_ICMS, LOTES_APLICACAO, DIAS_01, DIAS_02, DIAS_03, "
        "DIAS_04, DIAS_05, DIAS_06, DIAS_07, DIAS_08, DIAS_09, DIAS_10, OBSERVACAO, PESO_BRUTO, PESO_LIQUIDO, "
        "TAXA_FINANCEIRA, VALOR_DESCONTO, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, BASE_ICMS, VALOR_ICMS, BASE_IPI, "
        "VALOR_IPI, TOTAL_MATERIA_PRIMA, TOTAL, VALOR_DESCONTO_MATERIA_PRIMA, QUANTIDADE, EMISSAO, USUARIO_SISTEMA, "
        "STATUS) "
        "SELECT EMPRESA, :NOVO, NUMERO_PEDIDO, FORNECEDOR, CONTATO, REPRESENTANTE, DATA_EMBARQUE, TRANSPORTADORA, "
        "TIPO_FRETE, NATUREZA_OPERACAO, ALIQUOTA_ICMS, LOTES_APLICACAO, DIAS_01, DIAS_02, DIAS_03, DIAS_04, DIAS_05, "
        "DIAS_06, DIAS_07, DIAS_08, DIAS_09, DIAS_10, OBSERVACAO, PESO_BRUTO, PESO_LIQUIDO, TAXA_FINANCEIRA, "
        "VALOR_DESCONTO, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, "
        "TOTAL_MATERIA_PRIMA, TOTAL, VALOR_DESCONTO_MATERIA_PRIMA, QUANTIDADE, :HOJE, :U, 'Pendente' "
        "FROM PEDIDO_COMPRA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");
    // The insert is a callback that receives its number as n, so the header is written with
    // whatever number the helper hands it. The lines below must use the returned novo, not a
    // number drawn separately.
    const int novo = GravarComProximoNumeroDaEmpresa(
        tr, QStringLiteral("PEDIDO_COMPRA"), empresa, QStringLiteral("Pedido de Compra"), 0, [&](int n) {
            db::Query q(tr, copiaCabecalho);
            compras::Chave(q, empresa, numero);
            q.setInt(QStringLiteral("NOVO"), n);
            // A QDateTime built from a valid date and an invalid QTime stands at midnight, so the
            // issue date carries no time of day.
            q.setDateTime(QStringLiteral("HOJE"), QDateTime(hoje, QTime()));
            q.setInt(QStringLiteral("U"), usuario);
            q.execute();
            // An INSERT from a SELECT that finds nothing succeeds with no rows, so a missing
            // source order has to be detected here. Throwing stops the copy before its lines are
            // touched.
            if (q.rowsAffected() == 0)
                throw db::Error(QStringLiteral("Pedido de Compra não Informado ou Inexistente. Verifique..."));
        });
    // The lines keep their SEQ, gaps included. Their billed quantity starts at 0 and their status
    // at 'Pendente', so even a billed or cancelled line comes out open in the copy.
    db::Query i(tr, QStringLiteral(
                        "INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_COMPRA, "
                        "UNIDADE_CONSUMO, TIPO_BAIXA, OBSERVACAO, NATUREZA_OPERACAO, REFERENCIA, QUANTIDADE_COMPRA, "
                        "QUANTIDADE_CONSUMO, VALOR, TOTAL, BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, ALIQUOTA_ICMS, "
                        "ALIQUOTA_IPI, DESCONTO, PESO_BRUTO, PESO_LIQUIDO, QUANTIDADE_FATURADA, STATUS) "
                        "SELECT EMPRESA, :NOVO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_COMPRA, UNIDADE_CONSUMO, "
                        "TIPO_BAIXA, OBSERVACAO, NATUREZA_OPERACAO, REFERENCIA, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, "
                        "VALOR, TOTAL, BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, ALIQUOTA_ICMS, ALIQUOTA_IPI, "
                        "DESCONTO, PESO_BRUTO, PESO_LIQUIDO, 0, 'Pendente' FROM IT_PEDIDO_COMPRA "
                        "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(i, empresa, numero);
    i.setInt(QStringLiteral("NOVO"), novo);
    i.execute();
    // The copy's header sums its own lines (its ST columns are not copied).
    RecalcularPedidoCompra(tr, empresa, novo);
    tr.commit();
    return novo;
}

// Copies a file into the order's folder and records it in the database, returning the name it was
// stored under. File system and database share no transaction, so the file goes first and is
// removed again if the row cannot be stored.
QString AnexarArquivoPedidoCompra(const db::Database& banco, const QString& pastaServidor, int empresa, int numero,
                                  const QString& origem, const QDateTime& quando)
{
    const QString pasta = PastaAnexosPedidoCompra(pastaServidor, empresa, numero);
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    // Hidden files are listed too, otherwise a name held by one would pass for free.
    const QString nome = NomeLivreAnexo(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QFileInfo(origem).fileName());
    // The copy is made under a unique temporary name, so two stations attaching at the same time
    // do not meet, and the final name does not appear until the content is complete. Being in the
    // same folder keeps the later rename within one file system.
    const QString temporario =
        QDir(pasta).filePath(QStringLiteral(".%1.tmp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QFile arquivo(origem);
    if (!arquivo.copy(temporario))
        throw std::runtime_error(arquivo.errorString().toStdString());
    QFile copia(temporario);
    // QFile::copy carries over the permissions of the source. They are set anew so that a copy of
    // a read-only or private file can be changed by its owner and read by the others.
    copia.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
    const QString destino = QDir(pasta).filePath(nome);
    // QFile::rename does not overwrite: if another station has taken the name since the folder was
    // listed, this fails instead of replacing that station's file. The temporary copy is then
    // removed before the error is reported.
    if (!copia.rename(destino)) {
        const QString erro = copia.errorString();
        QFile::remove(temporario);
        throw std::runtime_error(erro.toStdString());
    }
    // The transaction lives inside the try block, so it has already been destroyed when the
    // handler removes the file.
    try {
        db::Transaction tr(banco, ParametrosTransacaoTela());
        db::Query q(tr, QStringLiteral("INSERT INTO IT_PEDIDO_COMPRA_ARQUIVO (EMPRESA, NUMERO, SEQ, DATA, NOME_ARQUIVO) "
                                       "VALUES (:EMPRESA, :NUMERO, :SEQ, :DATA, :NOME)"));
        compras::Chave(q, empresa, numero);
        // Attachments are numbered per order in their own table, independently of the item lines.
        q.setInt(QStringLiteral("SEQ"), proximaSeq(tr, QStringLiteral("IT_PEDIDO_COMPRA_ARQUIVO"), empresa, numero));
        q.setDateTime(QStringLiteral("DATA"), quando);
        q.setString(QStringLiteral("NOME"), nome);
        q.execute();
        tr.commit();
    } catch (...) {
        QFile::remove(destino); // no row: the copy would be a stray file
        throw;
    }
    return nome;
}

} // namespace pedidocompra
