/*
 * Stores a purchase quotation's items and supplier prices and keeps the header's totals in step
 * with the items. GravarItem and ExcluirItem lock the header, change the item row and move the
 * totals by the difference between its old and new figures, in one transaction of their own.
 * GravarPrecos also opens its own transaction, while the reading functions work in the caller's.
 * CarregarPrecos joins items, suppliers, stored prices and last purchases into rows, and
 * GravarPrecos calls it again under the lock to compare with what the screen had read.
 */
#include "purchasing/cotacao.h"
#include "services/sistema.h"
#include "services/udm.h"

#include "purchasing/leitura_registro.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <map>
#include <tuple>

namespace cotacao {

namespace {

// The header's totals, its row locked for the transaction (none when missing).
std::optional<Totais> travarCabecalho(db::Transaction& tr, int empresa, int numero)
{
    // The totals are later written back as old value plus difference. Without the lock two
    // stations could start from the same totals, and the second write would lose the first one's
    // difference.
    db::Query q(tr, QStringLiteral("SELECT BASE_IPI, VALOR_IPI, TOTAL_MATERIA_PRIMA, TOTAL FROM COTACAO "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO WITH LOCK"));
    compras::Chave(q, empresa, numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Totais{q.field("BASE_IPI").asDouble(), q.field("VALOR_IPI").asDouble(), q.field("TOTAL_MATERIA_PRIMA").asDouble(), q.field("TOTAL").asDouble()};
}

void gravarTotais(db::Transaction& tr, int empresa, int numero, const Totais& t)
{
    // Writes absolute values, so it has to run in the transaction in which travarCabecalho read
    // and locked the row.
    db::Query q(tr, QStringLiteral("UPDATE COTACAO SET BASE_IPI = :BASE_IPI, VALOR_IPI = :VALOR_IPI, "
                                   "TOTAL_MATERIA_PRIMA = :TOTAL_MATERIA_PRIMA, TOTAL = :TOTAL "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.setDouble(QStringLiteral("BASE_IPI"), t.baseIpi);
    q.setDouble(QStringLiteral("VALOR_IPI"), t.valorIpi);
    q.setDouble(QStringLiteral("TOTAL_MATERIA_PRIMA"), t.totalMateriaPrima);
    q.setDouble(QStringLiteral("TOTAL"), t.total);
    q.execute();
}

// The stored figures of an item (none when it is gone).
std::optional<FigurasItem> figurasArmazenadas(db::Transaction& tr, int empresa, int numero, int seq)
{
    // Reads just the three figures that AplicarDiferenca uses; quantities, price and IPI rate keep
    // their defaults in the result.
    db::Query q(tr, QStringLiteral("SELECT TOTAL, BASE_IPI, VALOR_IPI FROM IT_COTACAO "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("SEQ"), seq);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    FigurasItem f;
    f.total = q.field("TOTAL").asDouble();
    f.baseIpi = q.field("BASE_IPI").asDouble();
    f.valorIpi = q.field("VALOR_IPI").asDouble();
    return f;
}

// Blank text becomes an empty QVariant instead of an empty string. Trimming comes after the
// caller's cut, so a cut that ends in a blank is stored shorter.
QVariant textoOuNulo(const QString& t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
}

} // namespace

int ProximoNumeroCotacao(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("COTACAO"), empresa);
}

// Fills the derived figures from the purchase quantity, the price and the IPI rate. The price is
// per consumption unit: 10 bought at a factor of 2.5 are 25 consumed, at 4.00 the total is 100.00,
// and an IPI of 10 adds 10.00.
void CalcularItem(FigurasItem& item, double unidadeConversao)
{
    // A factor of zero or less means no conversion, and the purchase quantity is then taken over
    // without rounding.
    item.quantidadeConsumo = unidadeConversao > 0 ? os::roundHalfAway(item.quantidadeCompra * unidadeConversao, 3)
                                                  : item.quantidadeCompra;
    item.total = os::roundHalfAway(item.quantidadeConsumo * item.valor, 2);
    // An item without IPI must not add its total to the header's IPI base, so both figures are
    // cleared, including values left from an earlier rate.
    if (item.ipi > 0) {
        item.baseIpi = os::roundHalfAway(item.total, 2);
        item.valorIpi = os::roundHalfAway(item.baseIpi / 100 * item.ipi, 2);
    } else {
        item.baseIpi = 0;
        item.valorIpi = 0;
    }
}

// A new item passes empty figures as antes, and a deleted one passes them as depois. If an item
// goes from 100.00 with 10.00 IPI to 150.00 with 15.00, the material total rises by 50.00 and the
// grand total by 55.00.
Totais AplicarDiferenca(const Totais& c, const FigurasItem& antes, const FigurasItem& depois)
{
    Totais t;
    // Each sum is rounded again so that binary remainders do not build up in the header over many
    // edits.
    t.baseIpi = os::roundHalfAway(c.baseIpi + (depois.baseIpi - antes.baseIpi), 2);
    t.valorIpi = os::roundHalfAway(c.valorIpi + (depois.valorIpi - antes.valorIpi), 2);
    t.totalMateriaPrima = os::roundHalfAway(c.totalMateriaPrima + (depois.total - antes.total), 2);
    t.total = os::roundHalfAway(c.total + (depois.total - antes.total) + (depois.valorIpi - antes.valorIpi), 2);
    return t;
}

Totais TotaisArmazenados(db::Transaction& tr, int empresa, int numero)
{
    // Adds up the item rows afresh, where AplicarDiferenca starts from the header's figures. A SUM
    // without GROUP BY returns one row even for a quotation with no items, so no check for an
    // empty result is needed.
    db::Query q(tr, QStringLiteral("SELECT SUM(BASE_IPI) BASE_IPI, SUM(VALOR_IPI) VALOR_IPI, SUM(TOTAL) TOTAL "
                                   "FROM IT_COTACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.open();
    Totais t;
    t.baseIpi = os::roundHalfAway(q.field("BASE_IPI").asDouble(), 2);
    t.valorIpi = os::roundHalfAway(q.field("VALOR_IPI").asDouble(), 2);
    t.totalMateriaPrima = os::roundHalfAway(q.field("TOTAL").asDouble(), 2);
    // The grand total is items plus IPI, the same rule that AplicarDiferenca keeps.
    t.total = os::roundHalfAway(q.field("TOTAL").asDouble() + q.field("VALOR_IPI").asDouble(), 2);
    return t;
}

ResultadoItem GravarItem(const db::Database& banco, Item& item, const std::function<void(db::Transaction&)>& conferirLida)
{
    // Nothing is written before the checks below have passed, so an early return leaves the
    // database as it was, with r not marked as saved.
    ResultadoItem r;
    db::Transaction tr(banco, ParametrosTransacaoTela());
    const std::optional<Totais> cabecalho = travarCabecalho(tr, item.empresa, item.numero);
    if (!cabecalho) {
        r.mensagem = QStringLiteral("Cotação não Informada ou Inexistente. Verifique...");
        return r;
    }
    // Runs after the lock and before any write, and just for an item that already has a sequence.
    // It returns nothing, so throwing is its way to stop the save.
    if (item.seq > 0 && conferirLida)
        conferirLida(tr);
    // The conversion factor is read from the material's registration, and CalcularItem then
    // overwrites whatever totals the caller had put in the item.
    db::Query m(tr, QStringLiteral("SELECT UNIDADE_CONVERSAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    m.setInt(QStringLiteral("EMPRESA"), item.empresa);
    m.setInt(QStringLiteral("C"), item.materiaPrima);
    m.open();
    if (item.materiaPrima <= 0 || m.isEmpty())
        return r; // a material not registered is dropped without a word
    CalcularItem(item.figuras, m.field("UNIDADE_CONVERSAO").asDouble());
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // quantities.
    if (!(item.figuras.quantidadeConsumo > 0)) {
        r.mensagem = QStringLiteral("Quantidade do Produto não informado. Verifique...");
        return r;
    }
    // The old figures must be read before the row is overwritten, or there would be no difference
    // to apply. An item whose row has gone in the meantime counts as new and gets another
    // sequence.
    std::optional<FigurasItem> antes;
    if (item.seq > 0)
        antes = figurasArmazenadas(tr, item.empresa, item.numero, item.seq);
    const bool novo = !antes.has_value();
    if (novo) {
        // With sequences 1, 2 and 4 stored, the next is 5: gaps are not filled, but the number of
        // a deleted last item is used again. The header lock keeps two stations from taking the
        // same one. The caller sees the number in item.seq.
        db::Query s(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_COTACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        compras::Chave(s, item.empresa, item.numero);
        s.open();
        item.seq = s.field(0).asInt() + 1;
    }
    // Both statements use the same parameter names, so the assignments below serve either one. A
    // new column has to be added to both texts.
    db::Query q(tr, novo ? QStringLiteral(
                               "INSERT INTO IT_COTACAO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, REFERENCIA, "
                               "UNIDADE_COMPRA, UNIDADE_CONSUMO, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, VALOR, TOTAL, IPI, "
                               "BASE_IPI, VALOR_IPI) VALUES (:EMPRESA, :NUMERO, :SEQ, :MATERIA_PRIMA, :DESCRICAO, "
                               ":REFERENCIA, :UNIDADE_COMPRA, :UNIDADE_CONSUMO, :QUANTIDADE_COMPRA, :QUANTIDADE_CONSUMO, "
                               ":VALOR, :TOTAL, :IPI, :BASE_IPI, :VALOR_IPI)")
                         : QStringLiteral(
                               "UPDATE IT_COTACAO SET MATERIA_PRIMA = :MATERIA_PRIMA, DESCRICAO = :DESCRICAO, "
                               "REFERENCIA = :REFERENCIA, UNIDADE_COMPRA = :UNIDADE_COMPRA, "
                               "UNIDADE_CONSUMO = :UNIDADE_CONSUMO, QUANTIDADE_COMPRA = :QUANTIDADE_COMPRA, "
                               "QUANTIDADE_CONSUMO = :QUANTIDADE_CONSUMO, VALOR = :VALOR, TOTAL = :TOTAL, IPI = :IPI, "
                               "BASE_IPI = :BASE_IPI, VALOR_IPI = :VALOR_IPI "
                               "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    compras::Chave(q, item.empresa, item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
    q.setInt(QStringLiteral("MATERIA_PRIMA"), item.materiaPrima);
    q.setValue(QStringLiteral("DESCRICAO"), textoOuNulo(item.descricao));
    // The reference is cut to 20 characters and the units to 3, while the description goes in at
    // full length.
    q.setValue(QStringLiteral("REFERENCIA"), textoOuNulo(item.referencia.left(20)));
    q.setValue(QStringLiteral("UNIDADE_COMPRA"), textoOuNulo(item.unidadeCompra.left(3)));
    q.setValue(QStringLiteral("UNIDADE_CONSUMO"), textoOuNulo(item.unidadeConsumo.left(3)));
    const FigurasItem& f = item.figuras;
    q.setDouble(QStringLiteral("QUANTIDADE_COMPRA"), f.quantidadeCompra);
    q.setDouble(QStringLiteral("QUANTIDADE_CONSUMO"), f.quantidadeConsumo);
    q.setDouble(QStringLiteral("VALOR"), f.valor);
    q.setDouble(QStringLiteral("TOTAL"), f.total);
    q.setDouble(QStringLiteral("IPI"), f.ipi);
    q.setDouble(QStringLiteral("BASE_IPI"), f.baseIpi);
    q.setDouble(QStringLiteral("VALOR_IPI"), f.valorIpi);
    q.execute();
    // For a new item antes is empty, so its whole value is added to the totals. This comes before
    // the commit so that the item and the header change together or not at all.
    gravarTotais(tr, item.empresa, item.numero, AplicarDiferenca(*cabecalho, antes.value_or(FigurasItem{}), f));
    tr.commit();
    r.gravado = true;
    return r;
}

void ExcluirItem(const db::Database& banco, int empresa, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida)
{
    // The header is locked before the item is read, in the same order as in GravarItem, so saving
    // and deleting on one quotation follow each other.
    db::Transaction tr(banco, ParametrosTransacaoTela());
    const std::optional<Totais> cabecalho = travarCabecalho(tr, empresa, numero);
    if (conferirLida)
        conferirLida(tr);
    const std::optional<FigurasItem> antes = figurasArmazenadas(tr, empresa, numero, seq);
    // An item that is already gone ends the call quietly. Going on would take its figures off the
    // totals a second time.
    if (!antes)
        return;
    db::Query q(tr, QStringLiteral("DELETE FROM IT_COTACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("SEQ"), seq);
    q.execute();
    // Without a header there are no totals to lower, but the item row is still deleted.
    if (cabecalho)
        gravarTotais(tr, empresa, numero, AplicarDiferenca(*cabecalho, *antes, FigurasItem{}));
    tr.commit();
}

std::optional<FornecedorCotacao> LerFornecedor(db::Transaction& tr, int empresa, int codigo)
{
    // The city is left joined, so a supplier without a registered city is still found, with no
    // city name or state.
    db::Query q(tr, QStringLiteral("SELECT F.CADASTRO, F.NOME, F.FONE, F.ENDERECO, F.BAIRRO, F.CEP, F.CNPJ_CPF, F.IE_RG, "
                                   "F.CONTATO_VENDA, C.NOME AS NOME_CIDADE, C.ESTADO FROM FORNECEDOR F "
                                   "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
                                   "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    FornecedorCotacao f;
    // The texts are trimmed before they are cut, so leading blanks do not use up the length
    // allowed.
    f.fornecedor = q.field("CADASTRO").asInt();
    f.nome = q.field("NOME").asString().trimmed().left(70);
    f.fone = q.field("FONE").asString().trimmed().left(15);
    f.endereco = q.field("ENDERECO").asString().trimmed().left(60);
    f.bairro = q.field("BAIRRO").asString().trimmed().left(40);
    f.cep = q.field("CEP").asString().trimmed().left(10);
    f.cidade = q.field("NOME_CIDADE").asString().trimmed().left(50);
    f.estado = q.field("ESTADO").asString().trimmed().left(2);
    f.cnpjCpf = q.field("CNPJ_CPF").asString().trimmed().left(18);
    f.ieRg = q.field("IE_RG").asString().trimmed().left(18);
    f.contato = q.field("CONTATO_VENDA").asString().trimmed().left(30);
    return f;
}

// No value means the supplier is accepted. A name is required, but a code of zero or less skips
// the registration check, so a supplier known by name alone passes.
std::optional<QString> RecusaFornecedor(db::Transaction& tr, int empresa, int fornecedor, const QString& nome)
{
    if (nome.trimmed().isEmpty())
        return QStringLiteral("Fornecedor da Cotação não Informado ou Inválido. Verifique...");
    if (fornecedor > 0 && !LerFornecedor(tr, empresa, fornecedor))
        return QStringLiteral("Fornecedor não cadastrado. Verifique...");
    return std::nullopt;
}

// Shares an invoice's freight among its lines by value: with freight of 50 on products of 1000, a
// line of 200 carries 10. A product total of zero or less gives no freight, which also avoids the
// division by zero.
double FreteUltimaCompra(double valorFrete, double totalProduto, double totalItem)
{
    if (!(totalProduto > 0))
        return 0;
    return valorFrete / totalProduto * totalItem;
}

QMap<int, UltimaCompra> UltimasCompras(db::Transaction& tr, int empresa, int numeroCotacao)
{
    // The quotation's materials drive the read: each reaches its invoice
    // lines through the material index, however many lines other materials have.
    db::Query q(tr, QStringLiteral(
                        "SELECT MATERIA_PRIMA, VALOR, RECEBIMENTO, VALOR_FRETE, TOTAL_PRODUTO, TOTAL, ICMS FROM ("
                        "SELECT I.MATERIA_PRIMA, I.VALOR, E.RECEBIMENTO, E.VALOR_FRETE, E.TOTAL_PRODUTO, I.TOTAL, I.ICMS, "
                        "ROW_NUMBER() OVER (PARTITION BY I.MATERIA_PRIMA "
                        "ORDER BY E.RECEBIMENTO DESC NULLS LAST, E.NUMERO DESC, I.SEQ DESC) AS ORDEM "
                        "FROM (SELECT DISTINCT C.MATERIA_PRIMA FROM IT_COTACAO C "
                        "      WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO AND C.MATERIA_PRIMA IS NOT NULL) M "
                        "JOIN IT_ENTRADA I ON I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA = M.MATERIA_PRIMA "
                        "JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO) "
                        "WHERE ORDEM = 1"));
    // The ranking takes the latest receipt, with undated invoices last, then the higher invoice
    // number, then the higher line. ORDEM = 1 leaves one row per material, so the insert below
    // does not meet a key twice. A material that was never bought is absent from the map.
    compras::Chave(q, empresa, numeroCotacao);
    q.open();
    QMap<int, UltimaCompra> r;
    for (q.first(); !q.eof(); q.next()) {
        UltimaCompra u;
        u.valor = q.field("VALOR").asDouble();
        const db::Field data = q.field(QStringLiteral("RECEBIMENTO"));
        u.data = data.isNull() ? QDate() : data.asDateTime().date();
        u.frete = FreteUltimaCompra(q.field("VALOR_FRETE").asDouble(), q.field("TOTAL_PRODUTO").asDouble(), q.field("TOTAL").asDouble());
        // The type is derived from the freight share just calculated, not read from the invoice,
        // so a line whose share came out as zero is shown as CIF.
        u.tipoFrete = u.frete > 0 ? QStringLiteral("FOB") : QStringLiteral("CIF");
        u.icms = q.field("ICMS").asDouble();
        r.insert(q.field("MATERIA_PRIMA").asInt(), u);
    }
    return r;
}

double PrecoLiquido(double preco, double icms)
{
    // Takes the ICMS percentage off the price: 100 at 18 gives 82.
    return preco - icms / 100 * preco;
}

PrecosCotacao CarregarPrecos(db::Transaction& tr, int empresa, int numero)
{
    PrecosCotacao r;
    {
        // One price row is enough for the date, since GravarPrecos gives the same date to all
        // cells of a save. The subquery yields null when no price is stored yet, and the
        // quotation's row still comes back.
        db::Query q(tr, QStringLiteral("SELECT C.EMISSAO, (SELECT FIRST 1 P.DATA FROM IT_COTACAO_PRECO_FORNECEDOR P "
                                       "WHERE P.EMPRESA = C.EMPRESA AND P.NUMERO = C.NUMERO) AS DATA "
                                       "FROM COTACAO C WHERE C.EMPRESA = :EMPRESA AND C.NUMERO = :NUMERO"));
        compras::Chave(q, empresa, numero);
        q.open();
        // A missing quotation returns before existe is set, with no suppliers and no rows.
        if (q.isEmpty())
            return r;
        r.existe = true;
        const db::Field e = q.field(QStringLiteral("EMISSAO"));
        r.emissao = e.isNull() ? QDate() : e.asDateTime().date();
        const db::Field d = q.field(QStringLiteral("DATA"));
        r.data = d.asDateTime();
    }
    {
        // Suppliers with a code become price columns in the order of SEQ. Prices are stored by
        // supplier code, so those without one are just listed by name in semCodigo.
        db::Query q(tr, QStringLiteral("SELECT SEQ, FORNECEDOR, NOME_FORNECEDOR FROM IT_COTACAO_FORNECEDOR "
                                       "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
        compras::Chave(q, empresa, numero);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            if (q.field("FORNECEDOR").asInt() > 0)
                r.fornecedores.push_back({q.field("SEQ").asInt(), q.field("FORNECEDOR").asInt(), q.field("NOME_FORNECEDOR").asString().trimmed()});
            else
                r.semCodigo << q.field("NOME_FORNECEDOR").asString().trimmed();
        }
    }
    // SEQ is part of the key, so a supplier entered twice in the quotation keeps separate prices
    // for each entry.
    std::map<std::tuple<int, int, int>, std::pair<double, double>> precos;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ, FORNECEDOR, MATERIA_PRIMA, PRECO, ALIQUOTA_ICMS "
                                       "FROM IT_COTACAO_PRECO_FORNECEDOR WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        compras::Chave(q, empresa, numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            precos[{q.field("SEQ").asInt(), q.field("FORNECEDOR").asInt(), q.field("MATERIA_PRIMA").asInt()}] = {
                q.field("PRECO").asDouble(), q.field("ALIQUOTA_ICMS").asDouble()};
    }
    // Read once for the whole quotation, so the loop below needs no query for each material.
    const QMap<int, UltimaCompra> ultimas = UltimasCompras(tr, empresa, numero);
    // Items without a material are left out, as they could have no price row. A material that
    // stands on two items gives two rows, each with its own quantity and the same prices.
    db::Query q(tr, QStringLiteral("SELECT MATERIA_PRIMA, DESCRICAO, QUANTIDADE_COMPRA FROM IT_COTACAO "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND MATERIA_PRIMA IS NOT NULL "
                                   "ORDER BY SEQ"));
    compras::Chave(q, empresa, numero);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        LinhaPrecos l;
        l.materiaPrima = q.field("MATERIA_PRIMA").asInt();
        l.descricao = q.field("DESCRICAO").asString().trimmed();
        l.quantidade = q.field("QUANTIDADE_COMPRA").asDouble();
        if (ultimas.contains(l.materiaPrima))
            l.ultimaCompra = ultimas.value(l.materiaPrima);
        // Each row gets one cell per supplier in the order of r.fornecedores, so a cell's position
        // tells its column. A cell with no stored price is 0 with ICMS 0.
        for (const FornecedorColuna& f : r.fornecedores) {
            const auto p = precos.find({f.seq, f.fornecedor, l.materiaPrima});
            l.precos.push_back({f.seq, f.fornecedor, p == precos.end() ? 0.0 : p->second.first,
                                p == precos.end() ? 0.0 : p->second.second});
        }
        r.linhas.push_back(l);
    }
    return r;
}

// Maps a material to the supplier with the lowest price after ICMS: 100 at 18 is 82 net and beats
// 90 at 5, which is 85.50. Materials without a price above zero do not appear in the result.
QMap<int, int> MenorPrecoPorMaterial(const std::vector<LinhaPrecos>& linhas)
{
    QMap<int, std::pair<double, int>> melhor;
    for (const LinhaPrecos& l : linhas)
        for (const PrecoFornecedor& p : l.precos) {
            // Zero stands for a cell not yet quoted and would otherwise win as the lowest price.
            if (!(p.preco > 0))
                continue;
            const double liquido = PrecoLiquido(p.preco, p.icms);
            const auto it = melhor.constFind(l.materiaPrima);
            // The strict comparison keeps the first supplier found when two net prices are equal.
            // Rows that repeat a material compete for the same entry.
            if (it == melhor.cend() || liquido < it->first)
                melhor.insert(l.materiaPrima, {liquido, p.fornecedor});
        }
    QMap<int, int> r;
    for (auto it = melhor.cbegin(); it != melhor.cend(); ++it)
        r.insert(it.key(), it->second);
    return r;
}

// No value means the prices may be saved. Zero passes, since it is how an unquoted cell is held.
std::optional<QString> RecusaPrecos(const std::vector<LinhaPrecos>& linhas)
{
    for (const LinhaPrecos& l : linhas)
        for (const PrecoFornecedor& p : l.precos)
            if (p.preco < 0 || p.icms < 0)
                return QStringLiteral("Não é possível lançar valores negativos. Verifique...");
    return std::nullopt;
}

// Compares by position, so the same rows in another order count as different. Descriptions,
// quantities and last purchases are left out, because GravarPrecos does not write them.
bool MesmosPrecos(const std::vector<LinhaPrecos>& a, const std::vector<LinhaPrecos>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].materiaPrima != b[i].materiaPrima || a[i].precos.size() != b[i].precos.size())
            return false;
        for (size_t k = 0; k < a[i].precos.size(); ++k) {
            const PrecoFornecedor& x = a[i].precos[k];
            const PrecoFornecedor& y = b[i].precos[k];
            // Prices are compared at four decimals and ICMS at two, so 1.50001 equals 1.5. Without
            // the rounding, a tiny difference between a value held by the screen and the stored
            // one would pass for another station's change.
            if (x.seq != y.seq || x.fornecedor != y.fornecedor || os::roundHalfAway(x.preco, 4) != os::roundHalfAway(y.preco, 4)
                || os::roundHalfAway(x.icms, 2) != os::roundHalfAway(y.icms, 2))
                return false;
        }
    }
    return true;
}

// The result tells whether the quotation already had prices before this save, not whether the save
// succeeded. With a null lidas the comparison is skipped and the cells are written
// unconditionally.
bool GravarPrecos(const db::Database& banco, int empresa, int numero, const QDateTime& data,
                  const std::vector<LinhaPrecos>& linhas, const std::vector<LinhaPrecos>* lidas)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    {
        // Two stations saving one quotation's prices follow each other.
        db::Query q(tr, QStringLiteral("SELECT NUMERO FROM COTACAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO WITH LOCK"));
        compras::Chave(q, empresa, numero);
        q.open();
    }
    // Every cell is written: another station's prices since the screen
    // loaded them are never written over.
    if (lidas && !MesmosPrecos(CarregarPrecos(tr, empresa, numero).linhas, *lidas))
        throw db::Error::recordChanged();
    // Has to be asked before the loop writes, because afterwards the rows just saved would answer
    // yes.
    db::Query e(tr, QStringLiteral("SELECT FIRST 1 1 FROM IT_COTACAO_PRECO_FORNECEDOR "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(e, empresa, numero);
    e.open();
    const bool tinhaPrecos = !e.isEmpty();
    // MATCHING names the five columns that identify a cell, so saving again updates the row
    // instead of adding another. The statement is built once and given new values for each cell.
    db::Query q(tr, QStringLiteral("UPDATE OR INSERT INTO IT_COTACAO_PRECO_FORNECEDOR (EMPRESA, NUMERO, SEQ, FORNECEDOR, "
                                   "MATERIA_PRIMA, PRECO, ALIQUOTA_ICMS, DATA) VALUES (:EMPRESA, :NUMERO, :SEQ, "
                                   ":FORNECEDOR, :MATERIA_PRIMA, :PRECO, :ALIQUOTA_ICMS, :DATA) "
                                   "MATCHING (EMPRESA, NUMERO, SEQ, FORNECEDOR, MATERIA_PRIMA)"));
    // When two rows hold the same material and supplier entry, they write the same cell and the
    // later row's price remains.
    for (const LinhaPrecos& l : linhas) {
        if (l.materiaPrima <= 0)
            continue;
        // Cells with a zero price are written too, so after a save of an unfilled grid the
        // quotation counts as having prices.
        for (const PrecoFornecedor& p : l.precos) {
            compras::Chave(q, empresa, numero);
            q.setInt(QStringLiteral("SEQ"), p.seq);
            q.setInt(QStringLiteral("FORNECEDOR"), p.fornecedor);
            q.setInt(QStringLiteral("MATERIA_PRIMA"), l.materiaPrima);
            q.setDouble(QStringLiteral("PRECO"), p.preco);
            q.setDouble(QStringLiteral("ALIQUOTA_ICMS"), p.icms);
            q.setDateTime(QStringLiteral("DATA"), data);
            q.execute();
        }
    }
    tr.commit();
    return tinhaPrecos;
}

// Keeps the first character as it is and lowers up to 15 more, so a title has at most 16:
// "FORNECEDOR CENTRAL" becomes "Fornecedor centr".
QString TituloFornecedor(const QString& nome)
{
    const QString t = nome.trimmed();
    if (t.isEmpty())
        return t;
    return t.left(1) + t.mid(1, 15).toLower();
}

} // namespace cotacao
