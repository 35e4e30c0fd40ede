/*
 * Fills the sales invoice on screen from documents chosen in a picker: sales orders, internal
 * control documents or remittances for industrialisation; a return is handed to
 * ImportaNotaDevolucao instead. ImportarProdutosNota runs the screens and passes the marked rows
 * to one of three import routines. Those share a path: settle which invoice is filled, write
 * customer, nature, carrier and amounts into n.query1, save the header with Gravar, store one item
 * per marked row, then store the items again against the final header. The order matters, since
 * items are saved under the number and values of a stored header. Lookups mostly run on n.trgeral,
 * while items and the order line's lock run on n.trnota, and the row cursor of the chosen table is
 * shared by the helpers that walk it.
 */
#include "invoice/importacao_nota.h"

#include "frames/ponto_salvamento.h"
#include "frames/uprogresso.h"
#include "invoice/grade_itens_nota.h"
#include "invoice/grade_referencias_nota.h"
#include "invoice/importacao_devolucao_nota.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "invoice/itens_nota.h"
#include "invoice/registro_nota.h"
#include "invoice/regras_item_nota.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "taxes/leitura_icms.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "taxes/rateio_cabecalho.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The carrier's columns both document imports take (TR joined on the
// document's TRANSPORTADORA).
#define KEL_SQL_TRANSPORTADORA_IMPORTACAO                                                                            \
    " TR.NOME AS NOME_TRANSPORTADORA, TR.ENDERECO AS ENDERECO_TRANSPORTADORA, TR.BAIRRO AS BAIRRO_TRANSPORTADORA,"     \
    " TR.CEP AS CEP_TRANSPORTADORA, TR.CIDADE AS CIDADE_TRANSPORTADORA, TR.ESTADO AS ESTADO_TRANSPORTADORA,"           \
    " TR.CNPJ_CPF AS CNPJ_CPF_TRANSPORTADORA, TR.IE_RG AS IE_RG_TRANSPORTADORA, TR.RNTC,"                               \
    " TR.PLACA AS PLACA_CARRO, TR.ESTADO_PLACA, TR.PLACA_REBOQUE, TR.ESTADO_PLACA_REBOQUE,"

// Outer joins keep the order readable when its carrier, bank, nature or another register is
// missing; the joined columns then come back null. The aliases are the source names MapaPedidoNota
// and copiarPlacasImportacao read, so a renamed alias must be renamed there too. The order's own
// NUMERO_PEDIDO is exposed as ORDEM_COMPRA, because the invoice uses the name NUMERO_PEDIDO for
// the order's NUMERO. Freight mode, bank and payment indicator are joined by CADASTRO without a
// company.
const char* const kSqlPedidoImportacao =
    "SELECT P.*, P.NUMERO_PEDIDO AS ORDEM_COMPRA, RE.NOME AS NOME_REPRESENTANTE, RE.TIPO_COMISSAO,"
    KEL_SQL_TRANSPORTADORA_IMPORTACAO
    " RS.NOME AS NOME_REDESPACHO, RS.ENDERECO AS ENDERECO_REDESPACHO, RS.BAIRRO AS BAIRRO_REDESPACHO,"
    " RS.CEP AS CEP_REDESPACHO, RS.CIDADE AS CIDADE_REDESPACHO, RS.ESTADO AS ESTADO_REDESPACHO,"
    " RS.CNPJ_CPF AS CNPJ_CPF_REDESPACHO, RS.IE_RG AS IE_RG_REDESPACHO, RS.FONE AS FONE_REDESPACHO,"
    " MF.DESCRICAO AS DESCRICAO_MODALIDADE_FRETE, BA.NOME AS NOME_BANCO,"
    " IC.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA, IC.SITUACAO_TITULO,"
    " NA.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO, NA.DESCRICAO_NOTA_FISCAL AS DESCRICAO_NATUREZA_NOTA_FISCAL,"
    " NA.NOTA_FISCAL_EXPORTACAO, NA.NOTA_FISCAL_IMPORTACAO,"
    " IFP.DESCRICAO AS DESCRICAO_INDICADOR_PAGAMENTO, TB.DESCRICAO_LISTA AS DESCRICAO_TABELA_PRECO_VENDA"
    " FROM PEDIDO_VENDA P"
    " LEFT OUTER JOIN REPRESENTANTE_VENDA RE ON (RE.EMPRESA = P.EMPRESA AND RE.CADASTRO = P.REPRESENTANTE)"
    " LEFT OUTER JOIN TRANSPORTADORA TR ON (TR.EMPRESA = P.EMPRESA AND TR.CADASTRO = P.TRANSPORTADORA)"
    " LEFT OUTER JOIN TRANSPORTADORA RS ON (RS.EMPRESA = P.EMPRESA AND RS.CADASTRO = P.REDESPACHO)"
    " LEFT OUTER JOIN MODALIDADE_FRETE MF ON (MF.CADASTRO = P.MODALIDADE_FRETE)"
    " LEFT OUTER JOIN BANCO BA ON (BA.CADASTRO = P.BANCO)"
    " LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = P.EMPRESA AND IC.CADASTRO = P.INSTRUCAO_COBRANCA)"
    " LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = P.EMPRESA AND NA.CADASTRO = P.NATUREZA_OPERACAO)"
    " LEFT OUTER JOIN INDICADOR_FORMA_PAGAMENTO IFP ON (IFP.CADASTRO = P.INDICADOR_FORMA_PAGAMENTO)"
    " LEFT OUTER JOIN LISTA_TABELA_PRECO TB ON (TB.EMPRESA = P.EMPRESA AND TB.NUMERO = P.TABELA_PRECO_VENDA)"
    " WHERE P.EMPRESA = :E AND P.NUMERO = :N";

// Narrower than the order's query: it joins no nature, freight mode or redispatch carrier, which
// is why ImportaControleInterno takes the nature from the customer. The aliases must keep matching
// the source names in MapaControleInternoNota.
const char* const kSqlControleInternoImportacao =
    "SELECT C.*, RE.NOME AS NOME_REPRESENTANTE, RE.TIPO_COMISSAO,"
    KEL_SQL_TRANSPORTADORA_IMPORTACAO
    " BA.NOME AS NOME_BANCO, IC.DESCRICAO AS DESCRICAO_INSTRUCAO_COBRANCA, IC.SITUACAO_TITULO,"
    " TB.DESCRICAO_LISTA AS DESCRICAO_TABELA_PRECO_VENDA"
    " FROM CONTROLE_INTERNO C"
    " LEFT OUTER JOIN REPRESENTANTE_VENDA RE ON (RE.EMPRESA = C.EMPRESA AND RE.CADASTRO = C.REPRESENTANTE)"
    " LEFT OUTER JOIN TRANSPORTADORA TR ON (TR.EMPRESA = C.EMPRESA AND TR.CADASTRO = C.TRANSPORTADORA)"
    " LEFT OUTER JOIN BANCO BA ON (BA.CADASTRO = C.BANCO)"
    " LEFT OUTER JOIN INSTRUCAO_COBRANCA IC ON (IC.EMPRESA = C.EMPRESA AND IC.CADASTRO = C.INSTRUCAO_COBRANCA)"
    " LEFT OUTER JOIN LISTA_TABELA_PRECO TB ON (TB.EMPRESA = C.EMPRESA AND TB.NUMERO = C.TABELA_PRECO_VENDA)"
    " WHERE C.EMPRESA = :E AND C.NUMERO = :N";
#undef KEL_SQL_TRANSPORTADORA_IMPORTACAO

// Runs either header query for one document. The SQL must carry the parameters :E and :N. The
// result is already open on its first row and is owned by the caller, who tests isEmpty() for a
// document that does not exist rather than testing the pointer.
std::unique_ptr<db::Query> lerDocumentoImportacao(db::Transaction& tr, const char* sql, int empresa, int numero)
{
    // The query texts are plain Latin-1 literals, so the conversion must stay fromLatin1 if they
    // ever gain accented letters in that encoding.
    auto q = std::make_unique<db::Query>(tr, QString::fromLatin1(sql));
    q->setInt(QStringLiteral("E"), empresa);
    q->setInt(QStringLiteral("N"), numero);
    q->open();
    return q;
}

// Used twice for the same order: ImportarProdutosNota reads it to learn the customer, and
// ImportaPedidoVenda reads it again for the header and for each further order.
std::unique_ptr<db::Query> lerPedidoImportacao(db::Transaction& tr, int empresa, int numero)
{
    return lerDocumentoImportacao(tr, kSqlPedidoImportacao, empresa, numero);
}

// Writes a header value and quietly skips a column that query1 does not have. A misspelt name
// therefore gives no error, unlike the direct field() writes elsewhere. The import routines put
// query1 into edit before they come here.
void escreverNota(NotaFiscalVenda& n, const QString& coluna, const QVariant& valor)
{
    if (n.query1.hasField(coluna))
        n.query1.field(coluna).setValue(valor);
}

// The remarks of an order appended to the invoice's gathered remarks.
void AcumulaObservacoesPedido(NotaFiscalVenda& n, const db::Query& pedido)
{
    // The three short remarks join a text of their own, each piece led by two spaces. The import
    // trims the leading pair later and cuts this text into the fixed-width header lines.
    for (const char* c : {"OBSERVACAO_01", "OBSERVACAO_02", "OBSERVACAO_03"}) {
        const QString t = pedido.field(QString::fromLatin1(c)).asString().trimmed();
        if (!t.isEmpty())
            n.ObservacaoExtraPedidos += QStringLiteral("  ") + t;
    }
    // The long remark goes into the other gathered text, with a single space between orders and
    // none before the first.
    const QString o = pedido.field(QStringLiteral("OBSERVACAO")).asString().trimmed();
    if (!o.isEmpty())
        n.ObservacaoPedidos += (n.ObservacaoPedidos.isEmpty() ? QString() : QStringLiteral(" ")) + o;
}

// The fumigation of the first order's containers per unit to bill.
double parcelaFumigacao(db::Transaction& tr, int empresa, int pedido, bool descontoItem)
{
    // Returns an amount per unit that the order import adds to the price of its items, and 0 when
    // the order has no export document.
    db::Query e(tr, QStringLiteral(
        "SELECT FIRST 1 E.CONTAINER_QUANTIDADE, E.FUMIGATION, "
        "(SELECT SUM(I.QUANTIDADE) FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = E.EMPRESA AND I.NUMERO = E.PEDIDO_VENDA), "
        "(SELECT SUM(I.QUANTIDADE_FATURADA) FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = E.EMPRESA AND I.NUMERO = E.PEDIDO_VENDA) "
        "FROM DOCUMENTO_EXPORTACAO E WHERE E.EMPRESA = :E AND E.PEDIDO_VENDA = :P"));
    e.setInt(QStringLiteral("E"), empresa);
    e.setInt(QStringLiteral("P"), pedido);
    e.open();
    if (e.isEmpty())
        return 0;
    const double containers = e.field(0).asDouble(), fumigacao = e.field(1).asDouble();
    // With item discounts in use the cost is spread over the quantity still open, otherwise over
    // the quantity ordered. Two containers at 300 on an order of 100 with 40 billed give 600 / 60
    // = 10 per unit in the first case and 600 / 100 = 6 in the second.
    const double base = descontoItem ? e.field(2).asDouble() - e.field(3).asDouble() : e.field(2).asDouble();
    // Besides leaving out orders without fumigation, this keeps the division below away from a
    // zero or negative base, as when item discounts are in use and the whole order is billed.
    if (containers <= 0 || fumigacao <= 0 || base <= 0)
        return 0;
    return containers * fumigacao / base;
}

// Cuts to 70 characters in place; a shorter line is left as it is. The order import uses it on the
// three lines that list the orders.
void limitarLinha(QString& linha) { linha = linha.left(70); }

// A header value on screen against the stored one: a date typed equals the
// stored timestamp of that day, numbers compare as numbers.
bool mesmoValorCabecalho(const db::Field& atual, const db::Field& gravado)
{
    // Both fields must be non-null here; cabecalhoNaoGravado settles the null cases before
    // calling.
    const QVariant a = atual.value(), g = gravado.value();
    auto data = [](const QVariant& v) {
        return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
    };
    // One side being a date is enough. A plain date converts to midnight of its day, so it equals
    // a timestamp stored with no time of day, while a timestamp with an hour in it counts as
    // different.
    if (data(a) || data(g))
        return a.toDateTime() == g.toDateTime();
    auto numero = [](const QVariant& v) {
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    };
    // The tolerance absorbs binary rounding: 0.1 + 0.2 against a stored 0.3 is no change. An
    // integer 10 also equals a floating 10.0.
    if (numero(a) && numero(g))
        return std::abs(a.toDouble() - g.toDouble()) < 1e-9;
    // Reached also when just one of the two is a number, so such a pair is compared by its text.
    return atual.asString() == gravado.asString();
}

// The stored invoice on screen has header values not saved yet.
bool cabecalhoNaoGravado(NotaFiscalVenda& n)
{
    // An invoice still being inserted has no stored row to compare with, so the answer is no and
    // the import goes on without a question.
    if (n.ModoInclusao != modo_inclusao::Gravada || n.query1.state() == db::DatasetState::Insert)
        return false;
    // Reads back just the columns an alteration writes, so joined names and other screen values
    // outside that list do not count as unsaved changes.
    db::Query g(n.trgeral, QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N")
                               .arg(registro_nota::colunasAlteracao().join(QStringLiteral(", "))));
    g.setInt(QStringLiteral("E"), n.empresa());
    g.setInt(QStringLiteral("S"), n.serie());
    g.setInt(QStringLiteral("N"), n.query1.field(QStringLiteral("NUMERO")).asInt());
    g.open();
    // The stored row is gone, so there is nothing to compare the screen with.
    if (g.isEmpty())
        return false;
    for (int i = 0; i < g.fieldCount(); ++i) {
        const db::Field gravado = g.field(i);
        const db::Field atual = n.query1.field(gravado.name());
        // A null against a value is a change in itself, even when the value is an empty text or 0.
        // The first column that differs ends the search.
        if (atual.isNull() != gravado.isNull() || (!atual.isNull() && !mesmoValorCabecalho(atual, gravado)))
            return true;
    }
    return false;
}


// "Informe a Taxa de Conversão do Dólar": the rate kept with four decimals;
// false (after the message) when the answer is not a positive number.
bool pedirTaxaDolarImportacao(NotaFiscalVenda& n, const DialogosImportacaoNota& dialogos)
{
    // A missing callback gives the same empty result as an unanswered question, and both end in
    // the refusal below.
    const auto texto = dialogos.pedirTaxaDolar ? dialogos.pedirTaxaDolar() : std::nullopt;
    bool ok = false;
    const double taxa = texto ? os::parseNumber(*texto, &ok) : 0;
    // Written as !(taxa > 0) so that a value that is not a number is refused along with zero and
    // negatives. TaxaConversaoDolar keeps its former value on refusal.
    if (!ok || !(taxa > 0)) {
        MensagemAtencao(QStringLiteral("A Taxa de Conversão do Dólar Informada é Inválida. Verifique..."));
        return false;
    }
    // For example 5.43216 is kept as 5.4322. The amounts of the import are multiplied by this
    // rounded rate, which is also the one written to the header.
    n.TaxaConversaoDolar = os::roundHalfAway(taxa, 4);
    return true;
}

// A new header record under the next number; the remarks gathered by
// earlier imports into this screen and the pick's title remark stay.
void novaNotaImportacao(NotaFiscalVenda& n)
{
    // Copied out before Limpar and put back after it; moving either half across the call would
    // lose the remarks of the orders imported before.
    const QString extras = n.ObservacaoExtraPedidos, observacoes = n.ObservacaoPedidos;
    const QString observacaoTitulo = importacao::ObservacaoTitulo();
    n.Limpar();
    n.ObservacaoExtraPedidos = extras;
    n.ObservacaoPedidos = observacoes;
    importacao::DefinirObservacaoTitulo(observacaoTitulo);
    // Raised again after the screen is cleared, since the import is still running. The scope
    // object in ImportarProdutosNota lowers it at the end.
    n.EmImportacao = true;
}

// A new invoice for an import: what was typed into the header on screen is
// dropped only when the user agrees (false otherwise, nothing changed); the
// remarks gathered by earlier imports into this screen and the pick's title
// remark stay.
bool iniciarNotaImportacao(NotaFiscalVenda& n, const DialogosImportacaoNota& dialogos)
{
    // The question is asked just when cabecalhoNaoGravado finds a difference. Without a confirmar
    // callback the answer counts as no, so unsaved values are not dropped silently. This test must
    // stay ahead of novaNotaImportacao, which clears the header.
    if (cabecalhoNaoGravado(n) &&
        !(dialogos.confirmar &&
          dialogos.confirmar(QStringLiteral("As alterações da Nota Fiscal Nº ") +
                             QString::number(n.query1.field(QStringLiteral("NUMERO")).asInt()) +
                             QStringLiteral(" não foram gravadas e serão descartadas. Deseja continuar a "
                                            "importação?"))))
        return false;
    novaNotaImportacao(n);
    return true;
}

// The customer's register as the invoice takes it at import time (the
// delivery CNPJ/CPF and the account included); the customer row read.
std::unique_ptr<db::Query> copiarClienteImportacao(NotaFiscalVenda& n, int cliente)
{
    // An unknown customer yields a valid but empty query and leaves the header columns untouched.
    // Callers test isEmpty() on the result before reading more from it.
    auto c = n.LerClienteNota(cliente);
    if (!c->isEmpty()) {
        // The pairs run from invoice column to register column, the same direction as in the two
        // document maps.
        for (const auto& [nota, origem] : MapaClienteNota())
            escreverNota(n, nota, c->field(origem).value());
        // These three have the same name on both sides and are written apart from the map.
        for (const char* col : {"CNPJ_CPF_ENTREGA", "PLANO_CONTAS", "DESCRICAO_PLANO_CONTAS"})
            escreverNota(n, QString::fromLatin1(col), c->field(QString::fromLatin1(col)).value());
    }
    return c;
}

// The vehicle plates of a sale inside the state: the document's own plate
// when it has one, else the carrier's.
void copiarPlacasImportacao(NotaFiscalVenda& n, const db::Query& documento, const QString& placaDocumento)
{
    // For a customer in another state the plate columns are left as they are, not cleared.
    if (n.ClienteInterestadual())
        return;
    auto f = [&n](const char* c) { return n.query1.field(QString::fromLatin1(c)); };
    auto d = [&documento](const char* c) { return documento.field(QString::fromLatin1(c)).value(); };
    // Blanks decide the choice, but a plate that passes is written as the document has it,
    // untrimmed. The internal control import passes an empty text and so takes the carrier's
    // plate.
    f("PLACA").setValue(placaDocumento.trimmed().isEmpty() ? d("PLACA_CARRO") : QVariant(placaDocumento));
    // The state of the plate and the trailer's data come from the carrier even when the plate
    // itself came from the document.
    f("UF_PLACA").setValue(d("ESTADO_PLACA"));
    f("PLACA_REBOQUE").setValue(d("PLACA_REBOQUE"));
    f("UF_PLACA_REBOQUE").setValue(d("ESTADO_PLACA_REBOQUE"));
}

// What an imported item reads of its product.
std::unique_ptr<db::Query> lerProdutoImportacao(NotaFiscalVenda& n, int produto)
{
    // A product has one row here even with several barcodes, because the subselect takes the one
    // with the lowest SEQ. An unknown product gives an empty query, not a null pointer.
    auto pr = std::make_unique<db::Query>(n.trgeral, QStringLiteral(
        "SELECT PR.PESO_BRUTO, PR.PESO_LIQUIDO, PR.USA_ALIQUOTA_DIFERENCIADA, PR.TIPO_TRATAMENTO_ESPECIFICO, "
        "PR.BASE_ICMS_ST_RETIDO, PR.ALIQ_ICMS_ST_RETIDO, PR.VALOR_ICMS_ST_RETIDO, PR.VALOR_ICMS_SUBSTITUTO, "
        "(SELECT FIRST 1 B.CODIGO_BARRA FROM PRODUTO_CODIGO_BARRA B WHERE B.EMPRESA = PR.EMPRESA AND "
        "B.PRODUTO = PR.CADASTRO ORDER BY B.SEQ) AS CODIGO_BARRA FROM PRODUTO PR WHERE PR.EMPRESA = :E AND "
        "PR.CADASTRO = :P"));
    pr->setInt(QStringLiteral("E"), n.empresa());
    pr->setInt(QStringLiteral("P"), produto);
    pr->open();
    return pr;
}

// One imported item through the item save; its warnings and refusal told,
// a refusal after `passo` (the order line's lock) is undone.
bool gravarItemImportacao(NotaFiscalVenda& n, int numero, QVariantMap& item, const itens_nota::ParametrosItemNota& pi,
                          const DialogosImportacaoNota& dialogos, PontoSalvamento* passo = nullptr)
{
    // The three imports and the final re-save all store their items through here. The confirmar
    // callback is handed on for questions the item save may ask.
    const auto r = itens_nota::GravarItemNota(n.trnota, n.empresa(), n.serie(), numero, item, pi, dialogos.confirmar);
    // The savepoint is undone before any message is shown, so the order line is not held while a
    // dialog waits for the user.
    if (!r.gravado && passo)
        passo->desfazer();
    // Warnings are shown whether or not the item was stored.
    for (const QString& a : r.avisos)
        MensagemAtencao(a);
    // A refusal without text still stops the import, only without a message from here. The last
    // return covers an item left unstored with no refusal given.
    if (!r.gravado && r.recusa) {
        if (!r.recusa->mensagem.isEmpty())
            MensagemAtencao(r.recusa->mensagem);
        return false;
    }
    return r.gravado;
}

// How much of an order's goods this invoice bills, for the share of the
// order's discount, freight, insurance and expenses it takes: the goods are
// the items' totals (each item alike when the order has none), billed by other
// invoices as their billed quantities say, and by this one as its items of the
// order already stored plus the rows chosen now.
struct FaturamentoPedido {
    // Weights in the unit of the items' totals, or plain item counts when the order has no totals:
    // the whole order, the part billed by other invoices, and the part this invoice bills. antes +
    // agora does not exceed total, apart from binary rounding.
    double total = 0, antes = 0, agora = 0;
};
FaturamentoPedido faturamentoPedido(NotaFiscalVenda& n, int pedido, db::MemoryTable& escolhidos, bool cubagem)
{
    // Chosen quantity by order item. Rows of the same SEQ, such as two lots, add up. The row test
    // and the five decimals match the item loop of ImportaPedidoVenda; if they drift apart, the
    // header's share no longer fits the items stored. This walk moves the table's cursor, so a
    // caller must start its own walk with first().
    QHash<int, double> escolhida;
    for (escolhidos.first(); !escolhidos.eof(); escolhidos.next()) {
        auto rv = [&escolhidos](const char* c) { return escolhidos.field(QString::fromLatin1(c)); };
        if (importacao::RegistroMarcado(escolhidos) && rv("NUMERO").asInt() == pedido &&
            rv("QUANTIDADE_A_FATURAR").asDouble() > 0)
            escolhida[rv("SEQ").asInt()] += os::roundHalfAway(rv("QUANTIDADE_A_FATURAR").asDouble(), 5);
    }
    // NESTA is what this invoice already has stored of the order item, and is null when it has
    // nothing. It is read so that importing more of an order into the same invoice counts the
    // earlier items as well.
    db::Query q(n.trgeral, QStringLiteral(
        "SELECT I.SEQ, I.QUANTIDADE, I.CUBAGEM, I.QUANTIDADE_FATURADA, I.TOTAL, (SELECT SUM(N.QUANTIDADE) FROM IT_NOTA N "
        "WHERE N.EMPRESA = I.EMPRESA AND N.SERIE = :S AND N.NUMERO = :NOTA AND N.NUMERO_PEDIDO_VENDA = I.NUMERO AND "
        "N.SEQ_PEDIDO_VENDA = I.SEQ) AS NESTA FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = :E AND I.NUMERO = :P"));
    q.setInt(QStringLiteral("E"), n.empresa());
    q.setInt(QStringLiteral("P"), pedido);
    q.setInt(QStringLiteral("S"), n.serie());
    q.setInt(QStringLiteral("NOTA"), n.query1.field(QStringLiteral("NUMERO")).asInt());
    q.open();
    struct Linha {
        double medida, total, outras, nesta;
    };
    QList<Linha> linhas;
    double somaTotais = 0;
    for (; !q.eof(); q.next()) {
        auto d = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asDouble(); };
        // The measure an order item is billed in, by company setting: its volume or its quantity.
        // Items without a positive measure are left out, since the measure is a divisor further
        // down.
        const double medida = cubagem ? d("CUBAGEM") : d("QUANTIDADE");
        if (!(medida > 0))
            continue;
        const double nesta = d("NESTA") + escolhida.value(q.field(QStringLiteral("SEQ")).asInt());
        // QUANTIDADE_FATURADA includes this invoice's stored items, so they are taken off to leave
        // the other invoices' part. With 10 ordered, 6 billed, 2 of them stored here and 3 chosen
        // now, outras is 6 - 2 = 4 and nesta is 2 + 3 = 5. A negative total counts as 0.
        linhas.append({medida, std::max(d("TOTAL"), 0.0), d("QUANTIDADE_FATURADA") - d("NESTA"), nesta});
        somaTotais += linhas.last().total;
    }
    FaturamentoPedido r;
    for (const Linha& l : linhas) {
        // Without any total in the order, each item weighs 1 and the share becomes an average over
        // the items.
        const double peso = somaTotais > 0 ? l.total : 1.0;
        // Continuing 4 of 10 by others and 5 of 10 here, an item worth 200 adds 200 to total, 80
        // to antes and 100 to agora.
        const double antes = std::clamp(l.outras / l.medida, 0.0, 1.0);
        r.total += peso;
        r.antes += peso * antes;
        // The upper bound is what the others left, so overbilling does not push the share past the
        // whole: with antes at 0.8 and 5 of 10 billed here, agora counts 0.2. The bound cannot
        // fall below 0 because antes was clamped to 1 first.
        r.agora += peso * std::clamp(l.nesta / l.medida, 0.0, 1.0 - antes);
    }
    return r;
}

// The order line's billed quantity read again under its lock: another
// invoice may have billed it since the picker read it. `pedida`: the measure
// the picker showed as ordered. Empty when the quantity still fits;
// `faturada` is then what the line has billed.
QString recusaLinhaPedidoFaturada(NotaFiscalVenda& n, int numero, int pedido, int seq, double pedida,
                                  double quantidade, double& faturada)
{
    // Runs on trnota, the transaction that stores the item, so the lock taken here lasts until
    // that item is written or the caller's savepoint is undone. The helper can throw
    // ErroRegistroAlterado, which the caller turns into a refusal text.
    const auto linha = repeticao::abrirComTrava(
        n.trnota,
        QStringLiteral("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S"),
        [&](db::Query& q) {
            q.setInt(QStringLiteral("E"), n.empresa());
            q.setInt(QStringLiteral("N"), pedido);
            q.setInt(QStringLiteral("S"), seq);
        },
        QStringLiteral("Pedido de Venda Nº %1").arg(pedido));
    // The order item no longer exists: no refusal is given and `faturada` keeps the value the
    // caller had from the picker.
    if (linha->isEmpty())
        return {};
    // Set before the test, so the caller gets the fresh figure and uses it for the item's share of
    // the charges.
    faturada = linha->field(0).asDouble();
    if (!QuantidadeAFaturarExcedida(pedida, faturada, quantidade))
        return {};
    // Needed just for the wording of the message. It looks for another invoice, in any series,
    // that holds this order item, and takes the highest number.
    db::Query outra(n.trnota, QStringLiteral("SELECT FIRST 1 NUMERO FROM IT_NOTA WHERE EMPRESA = :E AND "
                                             "NUMERO_PEDIDO_VENDA = :P AND SEQ_PEDIDO_VENDA = :S AND NOT (SERIE = "
                                             ":SERIE AND NUMERO = :NOTA) ORDER BY NUMERO DESC"));
    outra.setInt(QStringLiteral("E"), n.empresa());
    outra.setInt(QStringLiteral("P"), pedido);
    outra.setInt(QStringLiteral("S"), seq);
    outra.setInt(QStringLiteral("SERIE"), n.serie());
    outra.setInt(QStringLiteral("NOTA"), numero);
    outra.open();
    // No other invoice holds the item, so the text names none.
    const QString quem = outra.isEmpty() ? QStringLiteral("por outra Nota Fiscal")
                                         : QStringLiteral("pela Nota Fiscal Nº %1").arg(outra.field(0).asInt());
    return QStringLiteral("O Item %1 do Pedido de Venda Nº %2 foi faturado %3 depois de escolhido. Escolha os "
                          "itens do pedido novamente. Verifique...")
        .arg(seq)
        .arg(pedido)
        .arg(quem);
}

// Every item of the invoice stored once more, so that each is computed
// against the final header.
void regravarItensImportacao(NotaFiscalVenda& n, int numero, const itens_nota::ParametrosItemNota& pi,
                             const DialogosImportacaoNota& dialogos)
{
    // The numbers are gathered and the query closed before the first save, because the saves write
    // to the very table being listed.
    db::Query seqs(n.trnota, QStringLiteral("SELECT SEQ FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N "
                                            "ORDER BY SEQ"));
    seqs.setInt(QStringLiteral("E"), n.empresa());
    seqs.setInt(QStringLiteral("S"), n.serie());
    seqs.setInt(QStringLiteral("N"), numero);
    seqs.open();
    QList<int> todos;
    for (; !seqs.eof(); seqs.next())
        todos << seqs.field(0).asInt();
    seqs.close();
    for (int seq : todos) {
        // Read fresh from the table each time, so the item carries what the first save computed.
        // An item that is no longer there is skipped.
        auto item = itens_nota::LerItemNota(n.trnota, n.empresa(), n.serie(), numero, seq);
        // gravarItemImportacao has already told the reason. The items not reached keep the values
        // of their first save, and the import itself still ends as done.
        if (item && !gravarItemImportacao(n, numero, *item, pi, dialogos))
            break;
    }
}

// The first chosen row's document (0 when no chosen row names one).
int primeiroControleEscolhido(db::MemoryTable& escolhidos)
{
    // The order of the picker decides which document gives the header. An empty row listed for a
    // document without items has no number and is passed over. Like faturamentoPedido, this moves
    // the table's cursor.
    for (escolhidos.first(); !escolhidos.eof(); escolhidos.next())
        if (importacao::RegistroMarcado(escolhidos) && escolhidos.field(QStringLiteral("NUMERO")).asInt() > 0)
            return escolhidos.field(QStringLiteral("NUMERO")).asInt();
    return 0;
}

} // namespace

// Gathers the company settings once, so the import routines take them as an argument and do not
// ask for them again on the way.
ParametrosImportacaoNota ParametrosImportacaoNota::daEmpresaAtual()
{
    const Parsis& s = ParsisEmpresaAtual();
    ParametrosImportacaoNota p;
    p.usaTaxaDolar = s.USA_TAXA_CONVERSAO_DOLAR();
    p.usaDescontoItemPedido = s.USA_DESCONTO_ITEM_PEDIDO_VENDA();
    // The setting is a sentence and is compared whole; with any other text the freight fields of
    // the invoice and its items are written as 0.
    p.somaFrete = s.CALCULO_FRETE_VENDA() == QLatin1String("Soma o Valor do Frete com o Total dos Produtos");
    p.importaObservacao = s.IMPORTA_OBSERVACAO_PEDIDO_NOTA();
    p.usaObsFaturamentoProduto = s.USA_OBS_FATURAMENTO_PRODUTO();
    p.usaComplementoItens = s.USA_COMPLEMENTO_ITENS_VENDA();
    p.cubagemPelaQuantidade = s.USA_CUBAGEM_ITEM_PV_TOTAL();
    p.estado = s.ESTADO();
    return p;
}

// Pairs of invoice column and order column, built on first use and then shared. Every source name
// must exist in the result of kSqlPedidoImportacao, while an invoice column that query1 lacks is
// skipped by escreverNota.
const QList<QPair<QString, QString>>& MapaPedidoNota()
{
    static const QList<QPair<QString, QString>> m = [] {
        QList<QPair<QString, QString>> r;
        // Shorthand for columns named alike on both sides; the pairs that differ are appended by
        // hand.
        auto mesmo = [&r](std::initializer_list<const char*> cs) {
            for (const char* c : cs)
                r.append({QString::fromLatin1(c), QString::fromLatin1(c)});
        };
        mesmo({"CLIENTE", "VENDA_A_CONSUMIDOR_FINAL", "TABELA_PRECO_VENDA", "DESCRICAO_TABELA_PRECO_VENDA",
               "REPRESENTANTE", "NOME_REPRESENTANTE", "TIPO_COMISSAO", "COMISSAO", "MODALIDADE_FRETE",
               "DESCRICAO_MODALIDADE_FRETE", "INDICADOR_FORMA_PAGAMENTO", "DESCRICAO_INDICADOR_PAGAMENTO",
               "TRANSPORTADORA", "NOME_TRANSPORTADORA", "ENDERECO_TRANSPORTADORA", "BAIRRO_TRANSPORTADORA",
               "CEP_TRANSPORTADORA", "CIDADE_TRANSPORTADORA", "ESTADO_TRANSPORTADORA", "CNPJ_CPF_TRANSPORTADORA",
               "IE_RG_TRANSPORTADORA"});
        r.append({QStringLiteral("RNTC_TRANSPORTADORA"), QStringLiteral("RNTC")});
        mesmo({"REDESPACHO", "NOME_REDESPACHO", "ENDERECO_REDESPACHO", "BAIRRO_REDESPACHO", "CEP_REDESPACHO",
               "CIDADE_REDESPACHO", "ESTADO_REDESPACHO", "CNPJ_CPF_REDESPACHO", "IE_RG_REDESPACHO", "FONE_REDESPACHO",
               "TIPO_REDESPACHO", "BANCO", "NOME_BANCO", "INSTRUCAO_COBRANCA", "DESCRICAO_INSTRUCAO_COBRANCA",
               "SITUACAO_TITULO", "DESCRICAO_NATUREZA_NOTA_FISCAL", "NOTA_FISCAL_EXPORTACAO", "NOTA_FISCAL_IMPORTACAO",
               "CONTATO"});
        // The invoice's NUMERO_PEDIDO is the order's internal number. The customer's purchase
        // order, which the order keeps in its own NUMERO_PEDIDO, goes to ORDEM_COMPRA_PEDIDO and
        // again to CONTRATO_EXPORTACAO below.
        r.append({QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("NUMERO")});
        r.append({QStringLiteral("ORDEM_COMPRA_PEDIDO"), QStringLiteral("ORDEM_COMPRA")});
        // DIAS_01 to DIAS_16: the number is padded to two digits, so 3 gives DIAS_03.
        for (int i = 1; i <= 16; ++i) {
            const QString d = QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
            r.append({d, d});
        }
        mesmo({"VALOR_ENTRADA"});
        r.append({QStringLiteral("MARKS_NUMBERS_EXPORTACAO"), QStringLiteral("MARCA")});
        r.append({QStringLiteral("CONTRATO_EXPORTACAO"), QStringLiteral("ORDEM_COMPRA")});
        return r;
    }();
    return m;
}

// Same direction as MapaPedidoNota, with the source names taken from
// kSqlControleInternoImportacao. It has no freight mode, redispatch or nature, and RNTC is not
// copied.
const QList<QPair<QString, QString>>& MapaControleInternoNota()
{
    static const QList<QPair<QString, QString>> m = [] {
        QList<QPair<QString, QString>> r;
        for (const char* c : {"CLIENTE", "TABELA_PRECO_VENDA", "DESCRICAO_TABELA_PRECO_VENDA", "REPRESENTANTE",
                              "NOME_REPRESENTANTE", "TIPO_COMISSAO", "COMISSAO", "TRANSPORTADORA", "NOME_TRANSPORTADORA",
                              "ENDERECO_TRANSPORTADORA", "BAIRRO_TRANSPORTADORA", "CEP_TRANSPORTADORA",
                              "CIDADE_TRANSPORTADORA", "ESTADO_TRANSPORTADORA", "CNPJ_CPF_TRANSPORTADORA",
                              "IE_RG_TRANSPORTADORA", "BANCO", "NOME_BANCO", "INSTRUCAO_COBRANCA",
                              "DESCRICAO_INSTRUCAO_COBRANCA", "SITUACAO_TITULO", "CONTATO"})
            r.append({QString::fromLatin1(c), QString::fromLatin1(c)});
        // Only the document's first ten payment days; the others stay as the new invoice has them.
        for (int i = 1; i <= 10; ++i) {
            const QString d = QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
            r.append({d, d});
        }
        return r;
    }();
    return m;
}

// Order 120 with purchase order 77 gives "PEDIDO 120  OC 77", with two spaces before OC. The
// header lines built from this text are cut at 70 characters.
QString TextoPedidoObservacao(int numero, const QString& ordemCompra)
{
    return QStringLiteral("PEDIDO ") + QString::number(numero) + QStringLiteral("  OC ") + ordemCompra;
}

// Bills the marked rows of one or more orders into an invoice. The first order gives customer,
// nature, carrier and ICMS rate; the others add their amounts, remarks and items. False means the
// import stopped. Before the header save nothing is stored by then, though the screen may already
// have changed; after it, the header and the items saved so far remain.
bool ImportaPedidoVenda(NotaFiscalVenda& n, db::MemoryTable& escolhidos, const QList<int>& pedidos,
                        const ParametrosImportacaoNota& p, const DialogosImportacaoNota& dialogos)
{
    if (pedidos.isEmpty())
        return false;
    auto f = [&n](const char* c) { return n.query1.field(QString::fromLatin1(c)); };
    n.trgeral.ensureActive();
    auto pedido = lerPedidoImportacao(n.trgeral, n.empresa(), pedidos.first());
    if (pedido->isEmpty())
        return false;
    auto pv = [&pedido](const char* c) { return pedido->field(QString::fromLatin1(c)); };
    const QString naturezaPedido = pv("NATUREZA_OPERACAO").asString();

    // 2. The invoice to fill: a new one for another customer, else the one on screen.
    const int mostrado = f("NUMERO").asInt();
    // Without a number on screen there is no invoice to protect, so the record shown is filled as
    // it is.
    const bool outroCliente = mostrado > 0 && f("CLIENTE").asString() != pv("CLIENTE").asString();
    // A stored invoice keeps its nature: an order of another nature goes into a new invoice.
    if (!outroCliente) {
        // The two natures are compared as stored, while the trimmed text just tells whether the
        // invoice has one yet. Nothing on screen has been touched when this refusal comes.
        const QString gravada = f("LAST_NATUREZA_OPERACAO").asString();
        if (!gravada.trimmed().isEmpty() && gravada != naturezaPedido) {
            MensagemAtencao(QStringLiteral("A Natureza de Operação do Pedido ") + QString::number(pedidos.first()) +
                            QStringLiteral(" difere da Natureza da Nota Fiscal. Importe o pedido em uma nova Nota "
                                           "Fiscal."));
            return false;
        }
    }
    double fumigacao = 0;
    if (outroCliente) {
        // Worked out for the first order when a new invoice is begun. For an order added to the
        // invoice on screen it stays 0 and the item prices get no addition.
        fumigacao = parcelaFumigacao(n.trgeral, n.empresa(), pedidos.first(), p.usaDescontoItemPedido);
        // Asked before the header is cleared, about the number that was on screen: whether it
        // belongs to a stored invoice or was just proposed or typed for a new one.
        db::Query existe(n.trgeral, QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND "
                                                   "NUMERO = :N"));
        existe.setInt(QStringLiteral("E"), n.empresa());
        existe.setInt(QStringLiteral("S"), n.serie());
        existe.setInt(QStringLiteral("N"), mostrado);
        existe.open();
        const bool gravada = existe.field(0).asInt() > 0;
        // The user may refuse to drop unsaved values; the invoice on screen is then unchanged.
        if (!iniciarNotaImportacao(n, dialogos))
            return false;
        // A number not stored yet is still free and goes back into the cleared header. A stored
        // one belongs to another customer's invoice, so the new invoice takes its number from the
        // system.
        if (!gravada) {
            f("NUMERO").setInt(mostrado);
            n.ModoInclusao = modo_inclusao::NumeroMostrado;
        } else {
            n.ModoInclusao = modo_inclusao::NumeroSistema;
        }
    }
    if (!n.query1.isEditing())
        n.query1.edit();

    // 3-4. Nature and the dollar rate.
    f("NATUREZA_OPERACAO").setString(naturezaPedido);
    f("DESCRICAO_NATUREZA_OPERACAO").setValue(pv("DESCRICAO_NATUREZA_OPERACAO").value());
    // A rate of 1 leaves the amounts as they are. It is set first so that a rate from an earlier
    // import does not carry over when none is asked for.
    n.TaxaConversaoDolar = 1;
    n.AbrirNaturezaOperacao(naturezaPedido);
    // The rate is asked for export natures, marked "2", when the company uses a rate. A bad answer
    // ends the import before the header save.
    if (p.usaTaxaDolar && pv("NOTA_FISCAL_EXPORTACAO").asString() == QLatin1String("2") &&
        !pedirTaxaDolarImportacao(n, dialogos))
        return false;
    const double taxa = n.TaxaConversaoDolar;

    // 5. The customer's register, then the order's own header data.
    copiarClienteImportacao(n, pv("CLIENTE").asInt());
    // Stays empty whatever the register or the screen held, as the order's map has no such column.
    // The map runs after the customer's register, so the order's data prevails where both write
    // the same column.
    escreverNota(n, QStringLiteral("COMPLEMENTO_ENTREGA"), QString());
    for (const auto& [nota, origem] : MapaPedidoNota())
        escreverNota(n, nota, pedido->field(origem).value());

    // 6. Plates of a sale inside the state.
    copiarPlacasImportacao(n, *pedido, pv("TRANSPORTADORA_PLACA").asString());
    // Written the same way by the three import routines, before the header save.
    f("UTILIZA_PRECO_CUSTO").setString(QStringLiteral("1"));

    // 8. Money values: each order's discount, freight, insurance and expenses
    // by the share of its goods this invoice bills, so an order billed in
    // several invoices gives and charges each once.
    auto parteDoPedido = [&](const db::Query& pedidoLido, int numeroPedido) {
        // Walks the chosen rows and the order's items once per order. It needs the invoice's
        // NUMERO in the header, since it looks up the items this invoice already has by that
        // number.
        const FaturamentoPedido fp = faturamentoPedido(n, numeroPedido, escolhidos, p.cubagemPelaQuantidade);
        // The closure refers to the order's query but holds copies of the share and the rate, so
        // the query must outlive it. Both uses keep the two in the same block.
        return [&pedidoLido, fp, taxa](const char* coluna) {
            // The amount is converted before it is shared: with a rate of 5, a freight of 100
            // enters as 500 together with the order's weights, for example 200 in total, 80 billed
            // before and 100 now.
            return ParteValorPedido(pedidoLido.field(QString::fromLatin1(coluna)).asDouble() * taxa, fp.total,
                                    fp.antes, fp.agora);
        };
    };
    {
        const auto parte = parteDoPedido(*pedido, pedidos.first());
        // Set rather than added, because the share already counts this order's items stored on
        // this invoice in an earlier import.
        f("VALOR_DESCONTO").setDouble(parte("VALOR_DESCONTO"));
        f("VALOR_FRETE").setDouble(p.somaFrete ? parte("VALOR_FRETE") : 0.0);
        f("VALOR_SEGURO").setDouble(parte("VALOR_SEGURO"));
        f("VALOR_DESPESA").setDouble(parte("VALOR_DESPESA"));
    }
    // Comes from the first order; further orders do not change the header's rate.
    f("ALIQUOTA_ICMS").setDouble(os::roundMoney(pv("ALIQUOTA_ICMS").asDouble()));

    // 9. Line 01 names the order first, then its brand when it fits.
    QString linhas[3] = {QString(), f("OBSERVACAO_EXTRA_02").asString(), f("OBSERVACAO_EXTRA_03").asString()};
    linhas[0] = TextoPedidoObservacao(pedidos.first(), pv("ORDEM_COMPRA").asString());
    const QString marca = pv("MARCA").asString().trimmed();
    // The 9 is the length of "  MARCA: ". "PEDIDO 120  OC 77" has 17 characters, so a brand of up
    // to 44 fits; a longer one is left out whole rather than cut.
    if (!marca.isEmpty() && linhas[0].size() + 9 + marca.size() <= 70)
        linhas[0] += QStringLiteral("  MARCA: ") + marca;
    if (p.importaObservacao)
        AcumulaObservacoesPedido(n, *pedido);
    // The rate goes into the header with the amounts already converted, so both must come from the
    // same `taxa`.
    f("TAXA_CONVERSAO_DOLAR").setDouble(taxa);
    escreverNota(n, QStringLiteral("TAXA_CONVERSAO_DOLAR_NOVA"), taxa);

    // Each order's consumer-sale test and purchase-order number, for its items.
    struct DadosPedidoItem {
        QString consumidorFinal, ordemCompra;
    };
    // Keyed by order number so that an item finds its own order's data, not the first order's. An
    // order that is missing here gives empty texts.
    QHash<int, DadosPedidoItem> dadosPedidos;
    dadosPedidos.insert(pedidos.first(), {pv("VENDA_A_CONSUMIDOR_FINAL").asString(), pv("ORDEM_COMPRA").asString()});

    // 11. Further orders: their amounts add up, their numbers join the lines.
    for (int k = 2; k <= pedidos.size(); ++k) {
        // k counts orders from 1, so k = 2 is pedidos[1]. An order that cannot be read adds no
        // amounts and no text.
        auto outro = lerPedidoImportacao(n.trgeral, n.empresa(), pedidos[k - 1]);
        if (outro->isEmpty())
            continue;
        const auto ov = parteDoPedido(*outro, pedidos[k - 1]);
        // Added onto the first order's share and rounded at each step, so the header amounts stay
        // in money precision however many orders follow.
        f("VALOR_DESCONTO").setDouble(os::roundMoney(f("VALOR_DESCONTO").asDouble() + ov("VALOR_DESCONTO")));
        f("VALOR_SEGURO").setDouble(os::roundMoney(f("VALOR_SEGURO").asDouble() + ov("VALOR_SEGURO")));
        f("VALOR_DESPESA").setDouble(os::roundMoney(f("VALOR_DESPESA").asDouble() + ov("VALOR_DESPESA")));
        f("VALOR_FRETE").setDouble(p.somaFrete ? os::roundMoney(f("VALOR_FRETE").asDouble() + ov("VALOR_FRETE")) : 0.0);
        const QString oc = outro->field(QStringLiteral("ORDEM_COMPRA")).asString();
        dadosPedidos.insert(pedidos[k - 1], {outro->field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).asString(), oc});
        if (k <= 9) {
            // Three orders to a line: k = 2 and 3 go to the first, 4 to 6 to the second and 7 to 9
            // to the third.
            QString& linha = linhas[(k - 1) / 3 == 0 ? 0 : (k <= 6 ? 1 : 2)];
            linha += QStringLiteral(",  ") + TextoPedidoObservacao(pedidos[k - 1], oc);
            AcumulaObservacoesPedido(n, *outro);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Cut last, when the orders and the brand are in, so a long list loses its end instead of
        // overflowing the column.
        limitarLinha(linhas[i]);
        f(i == 0 ? "OBSERVACAO_EXTRA_01" : i == 1 ? "OBSERVACAO_EXTRA_02" : "OBSERVACAO_EXTRA_03")
                .setString(linhas[i]);
    }

    // 12. The gathered remark lines, in three lines of 70 cut one after the
    // other from the trimmed text; what passes them follows the orders'
    // remarks, which have no width, so no text is lost.
    const QString t = n.ObservacaoExtraPedidos.trimmed();
    const char* const extras[] = {"OBSERVACAO_EXTRA_04", "OBSERVACAO_EXTRA_05", "OBSERVACAO_EXTRA_06"};
    for (int i = 0; i < 3 && t.size() > 70 * i; ++i)
        f(extras[i]).setString(t.mid(70 * i, 70).trimmed());
    QString observacao = n.ObservacaoPedidos;
    // Three lines of 70 hold the first 210 characters, so the rest starts there. A separating
    // space is put in just when there are remarks before it.
    if (const QString resto = t.mid(210).trimmed(); !resto.isEmpty())
        observacao += (observacao.trimmed().isEmpty() ? QString() : QStringLiteral(" ")) + resto;
    // With nothing gathered, the remark already in the header stays.
    if (!observacao.trimmed().isEmpty())
        f("OBSERVACAO_PEDIDO").setString(observacao);

    // 13. The header save.
    if (!n.Gravar(false))
        return false;
    n.AjustaTelaTipoNota();
    // From here the screen shows a stored invoice, so a later import will compare it with its row
    // before dropping changes.
    n.ModoInclusao = modo_inclusao::Gravada;

    // 14. One item per chosen row.
    const int numero = f("NUMERO").asInt();
    // Taken from the header after its save and held in locals, so the rows below are judged by the
    // same values throughout.
    const QString finalidade = f("FINALIDADE_EMISSAO_NFE").asString();
    const QString estadoCliente = f("ESTADO_CLIENTE").asString();
    const int clienteNota = f("CLIENTE").asInt();
    const QString consumidorNota = f("VENDA_A_CONSUMIDOR_FINAL").asString();
    const QDate emissao = f("EMISSAO").asDate();
    auto pi = itens_nota::ParametrosItemNota::daEmpresaAtual();
    // Stays set for the closing re-save too; the remittance import is the one that turns it off
    // for that step.
    pi.emImportacao = true;
    for (escolhidos.first(); !escolhidos.eof(); escolhidos.next()) {
        auto rv = [&escolhidos](const char* c) { return escolhidos.field(QString::fromLatin1(c)); };
        // The same test as in faturamentoPedido: a row skipped here must not count in the header's
        // shares either.
        if (!importacao::RegistroMarcado(escolhidos) || !(rv("QUANTIDADE_A_FATURAR").asDouble() > 0))
            continue;
        const int produto = rv("PRODUTO").asInt();
        auto produtoLido = lerProdutoImportacao(n, produto);
        const db::Query& pr = *produtoLido;
        const int numeroPedido = rv("NUMERO").asInt();
        // For an order that could not be read this is a record of empty texts, so its items go in
        // without a purchase order number.
        const DadosPedidoItem dp = dadosPedidos.value(numeroPedido);
        QVariantMap item;
        item.insert(QStringLiteral("PRODUTO"), produto);
        item.insert(QStringLiteral("CODIGO_BARRA"), pr.field(QStringLiteral("CODIGO_BARRA")).value());
        item.insert(QStringLiteral("DESCRICAO"), rv("DESCRICAO_PRODUTO").asString());
        item.insert(QStringLiteral("UNIDADE"), rv("UNIDADE_PRODUTO").asString());
        item.insert(QStringLiteral("LOTE"), rv("LOTE").value());
        // Rounded to five decimals before anything uses it, so the lock check, the total and the
        // stored quantity agree.
        const double quantidade = os::roundHalfAway(rv("QUANTIDADE_A_FATURAR").asDouble(), 5);
        // The picker's figure is a starting value; the read under the lock replaces it when the
        // order item exists.
        double faturada = rv("QUANTIDADE_FATURADA").asDouble();
        // The order line stays locked until its item is stored (the item's
        // commit ends it); a refusal of either lets it go at once, so no
        // other station waits on it while this invoice stays open.
        PontoSalvamento linhaPedido(n.trnota, "LINHA_PEDIDO_IMPORTACAO");
        {
            QString recusa;
            // A conflict on the locked row arrives as an exception; its text becomes the refusal,
            // so both causes leave by the same path.
            try {
                recusa = recusaLinhaPedidoFaturada(n, numero, numeroPedido, rv("SEQ").asInt(),
                                                   rv("QUANTIDADE").asDouble(), quantidade, faturada);
            } catch (const ErroRegistroAlterado& e) {
                recusa = QString::fromUtf8(e.what());
            }
            if (!recusa.isEmpty()) {
                // Undone before the message, which would otherwise keep the order line locked
                // until the user closes it.
                linhaPedido.desfazer();
                MensagemAtencao(recusa);
                // Items from earlier rows may already be stored, so the header is read back before
                // leaving.
                n.RelerCabecalho();
                return false;
            }
        }
        item.insert(QStringLiteral("QUANTIDADE"), quantidade);
        // The quantity is already in the map at this point; keep it ahead of the weight
        // calculation, as the other two imports do.
        regras_item_nota::CalculaPesoItem(item, pr.field(QStringLiteral("PESO_BRUTO")).asDouble(),
                        pr.field(QStringLiteral("PESO_LIQUIDO")).asDouble());
        // The product's FCI data is looked up when the customer is in another state than the
        // company, as of the invoice's issue date.
        if (p.estado != estadoCliente)
            BuscaFciProduto(n.trgeral, n.empresa(), item, produto, emissao);
        // The open balance as the picker showed it, which is the quantity the row's TOTAL is
        // divided over below.
        const double saldo = rv("QUANTIDADE").asDouble() - rv("QUANTIDADE_FATURADA").asDouble();
        // With item discounts the net total gives the price: a TOTAL of 540 with 100 ordered and
        // 40 billed makes 540 / 60 = 9 per unit. Without them, or with no balance to divide by,
        // the order's unit price is used. Both are converted by the rate.
        double valor = p.usaDescontoItemPedido && saldo > 0 ? rv("TOTAL").asDouble() * taxa / saldo
                                                            : rv("VALOR").asDouble() * taxa;
        // The fumigation part is converted as well: 10 per unit at a rate of 5 adds 50 to the
        // price.
        if (fumigacao > 0)
            valor += fumigacao * taxa;
        // Rounded before the total is taken, so TOTAL comes from the price that is stored.
        valor = os::roundHalfAway(valor, 5);
        item.insert(QStringLiteral("VALOR"), valor);
        item.insert(QStringLiteral("PERCENTUAL_COMISSAO"), os::roundMoney(rv("PERCENTUAL_COMISSAO").asDouble()));
        // A complementary invoice gets no total from here, because its amounts are not price times
        // quantity by rule.
        if (finalidade != QLatin1String("Complementar"))
            item.insert(QStringLiteral("TOTAL"), os::roundMoney(valor * quantidade));
        item.insert(QStringLiteral("PEDIDO_NUMERO"), numeroPedido);
        item.insert(QStringLiteral("PEDIDO_SEQ"), rv("SEQ").asInt());
        item.insert(QStringLiteral("PERCENTUAL_ICMS_SUBSTITUICAO"), os::roundMoney(rv("PERCENTUAL_ICMS_SUBSTITUICAO").asDouble()));
        item.insert(QStringLiteral("PERCENT_CARGA_TRIB_MEDIA_ST"), os::roundMoney(rv("PERCENT_CARGA_TRIB_MEDIA_ST").asDouble()));
        // A sale marked "2" for final consumer by its own order, to a customer in MG, goes in with
        // a zero margin. The test uses the item's order, as one invoice may mix orders of both
        // kinds.
        const bool consumidorMg = estadoCliente == QLatin1String("MG") && dp.consumidorFinal == QLatin1String("2");
        item.insert(QStringLiteral("MVA_SUBSTITUICAO_TRIBUTARIA"),
                    consumidorMg ? 0.0 : os::roundMoney(rv("MVA_SUBSTITUICAO_TRIBUTARIA").asDouble()));
        item.insert(QStringLiteral("PERCENTUAL_REDUCAO_SUBSTITUICAO"),
                    os::roundMoney(rv("PERCENTUAL_REDUCAO_SUBSTITUICAO").asDouble()));
        item.insert(QStringLiteral("ALIQUOTA_ICMS"), os::roundMoney(rv("ALIQUOTA_ICMS").asDouble()));
        // The order line's shares of the charges, by the part of the line billed.
        auto rateado = [&](const char* c) {
            // Takes the quantity billed as read under the lock, not the picker's figure. A charge
            // of 30 on 100 ordered, with 40 billed before and 60 now, is passed as (30, 100, 40,
            // 60).
            return ParteValorPedido(rv(c).asDouble() * taxa, rv("QUANTIDADE").asDouble(), faturada, quantidade);
        };
        item.insert(QStringLiteral("VALOR_FRETE_RATEADO"), p.somaFrete ? rateado("VALOR_FRETE_RATEADO") : 0.0);
        item.insert(QStringLiteral("VALOR_SEGURO_RATEADO"), rateado("VALOR_SEGURO_RATEADO"));
        item.insert(QStringLiteral("VALOR_DESPESA_RATEADO"), rateado("VALOR_DESPESA_RATEADO"));
        // The header's discount came from the order: its items carry their
        // shares of it as stored, not only after the header is saved again.
        item.insert(QStringLiteral("VALOR_DESCONTO_RATEADO"), rateado("VALOR_DESCONTO_RATEADO"));
        if (p.usaObsFaturamentoProduto)
            item.insert(QStringLiteral("OBSERVACAO"), rv("OBSERVACAO").asString());
        // The item keeps the nature of its order row, which need not be the one in the header.
        item.insert(QStringLiteral("NATUREZA_OPERACAO"), rv("NATUREZA_OPERACAO").asString());
        item.insert(QStringLiteral("NUMERO_PEDIDO_VENDA"), numeroPedido);
        item.insert(QStringLiteral("SEQ_PEDIDO_VENDA"), rv("SEQ").asInt());
        // This is the customer's purchase order number; the internal order number went into
        // NUMERO_PEDIDO_VENDA above.
        item.insert(QStringLiteral("NUMERO_PEDIDO"), dp.ordemCompra);
        // An order item without a purchase order position falls back to its own number: 0 with SEQ
        // 3 gives "3".
        const int seqOc = rv("SEQ_ORDEM_COMPRA").asInt();
        item.insert(QStringLiteral("SEQ_PEDIDO"), QString::number(seqOc >= 1 ? seqOc : rv("SEQ").asInt()));
        if (p.usaComplementoItens)
            item.insert(QStringLiteral("COMPLEMENTO_PRODUTO"), rv("COMPLEMENTO_PRODUTO").asString());
        // An ICMS discount with a zero rate has nothing to apply to, so the rate is looked up from
        // customer, nature and product. It must follow the first insert of ALIQUOTA_ICMS, whose
        // value it tests and replaces.
        if (rv("DESCONTO_ICMS").asDouble() > 0 && item.value(QStringLiteral("ALIQUOTA_ICMS")).toDouble() == 0)
            item.insert(QStringLiteral("ALIQUOTA_ICMS"),
                        BuscarAliquotaIcms(clienteNota, consumidorNota, rv("NATUREZA_OPERACAO").asString(),
                                           pr.field(QStringLiteral("USA_ALIQUOTA_DIFERENCIADA")).asString(),
                                           pr.field(QStringLiteral("TIPO_TRATAMENTO_ESPECIFICO")).asInt()));
        item.insert(QStringLiteral("DESCONTO_ICMS"), os::roundMoney(rv("DESCONTO_ICMS").asDouble()));
        item.insert(QStringLiteral("DESCONTO_PIS_COFINS"), os::roundMoney(rv("DESCONTO_PIS_COFINS").asDouble()));
        item.insert(QStringLiteral("DESCONTO_IPI"), os::roundMoney(rv("DESCONTO_IPI").asDouble()));
        // The savepoint goes along so that a refused item also releases the order line. Items
        // stored before this one remain.
        if (!gravarItemImportacao(n, numero, item, pi, dialogos, &linhaPedido)) {
            n.RelerCabecalho();
            return false;
        }
        // The item is stored, so the savepoint ends normally and the next row opens its own.
        linhaPedido.concluir();
    }

    // 15. Every item once more against the final header.
    regravarItensImportacao(n, numero, pi, dialogos);
    // Read last, after the re-save of the items, so the screen ends on the header as the database
    // has it.
    n.RelerCabecalho();
    return true;
}

// The document of the first marked row gives the header, its discount, insurance, expenses and
// freight included; the other documents contribute their items. Nothing is shared out or
// converted, as there is no balance and no rate here.
bool ImportaControleInterno(NotaFiscalVenda& n, db::MemoryTable& escolhidos, const ParametrosImportacaoNota& p,
                            const DialogosImportacaoNota& dialogos)
{
    n.trgeral.ensureActive();
    auto controle = lerDocumentoImportacao(n.trgeral, kSqlControleInternoImportacao, n.empresa(),
                                           primeiroControleEscolhido(escolhidos));
    // Tested before the screen is cleared, so a missing document leaves the invoice as it was.
    if (controle->isEmpty())
        return false;
    auto cv = [&controle](const char* c) { return controle->field(QString::fromLatin1(c)); };

    // The documents keep no balance: they can be billed again.
    // 1-3. Always a new invoice with the next number.
    if (!iniciarNotaImportacao(n, dialogos))
        return false;
    auto f = [&n](const char* c) { return n.query1.field(QString::fromLatin1(c)); };
    if (!n.query1.isEditing())
        n.query1.edit();

    // 4. The customer's register, the document's header, the customer's nature.
    auto cliente = copiarClienteImportacao(n, cv("CLIENTE").asInt());
    // Runs after the customer's register, so the document's values prevail where both fill a
    // column.
    for (const auto& [nota, origem] : MapaControleInternoNota())
        escreverNota(n, nota, controle->field(origem).value());
    // Goods delivered elsewhere go to the customer itself: the delivery is
    // named by the customer's own CNPJ/CPF, and only when it has such an address.
    const bool entregaPropria =
        !cliente->isEmpty() && !cliente->field(QStringLiteral("ENDERECO_ENTREGA")).asString().trimmed().isEmpty();
    // Replaces the delivery CNPJ/CPF that copiarClienteImportacao took from the register, and so
    // must come after it. A customer without a delivery address gets a null here.
    escreverNota(n, QStringLiteral("CNPJ_CPF_ENTREGA"),
                 entregaPropria ? cliente->field(QStringLiteral("CNPJ_CPF")).value() : QVariant());
    // The nature's descriptions and flags below are read from the same customer row, so code and
    // texts belong together. An unknown customer leaves them empty.
    const QString natureza = cliente->isEmpty() ? QString() : cliente->field(QStringLiteral("NATUREZA")).asString();
    f("NATUREZA_OPERACAO").setString(natureza);
    for (const char* c : {"DESCRICAO_NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_NOTA_FISCAL", "NOTA_FISCAL_EXPORTACAO",
                          "NOTA_FISCAL_IMPORTACAO"})
        escreverNota(n, QString::fromLatin1(c),
                     cliente->isEmpty() ? QVariant() : cliente->field(QString::fromLatin1(c)).value());
    n.AbrirNaturezaOperacao(natureza);
    // Taken whole, unlike the order import, which bills a share.
    for (const char* c : {"VALOR_DESCONTO", "VALOR_SEGURO", "VALOR_DESPESA"})
        f(c).setDouble(os::roundMoney(cv(c).asDouble()));

    // 5-6. Plates, cost price, freight.
    copiarPlacasImportacao(n, *controle, QString());
    f("UTILIZA_PRECO_CUSTO").setString(QStringLiteral("1"));
    // Follows the same company setting as the order import: freight that is not added to the goods
    // is written as 0.
    f("VALOR_FRETE").setDouble(p.somaFrete ? os::roundMoney(cv("VALOR_FRETE").asDouble()) : 0.0);

    // 7. The header save.
    if (!n.Gravar(false))
        return false;
    // Set after a successful save, so a failed one does not pass the invoice off as stored.
    n.ModoInclusao = modo_inclusao::Gravada;

    // 8. One item per chosen row, whichever document it belongs to; each keeps
    // its document and item.
    const int numero = f("NUMERO").asInt();
    auto pi = itens_nota::ParametrosItemNota::daEmpresaAtual();
    pi.emImportacao = true;
    // Starts from first() because primeiroControleEscolhido left the cursor on the row it found.
    for (escolhidos.first(); !escolhidos.eof(); escolhidos.next()) {
        auto rv = [&escolhidos](const char* c) { return escolhidos.field(QString::fromLatin1(c)); };
        // A document without items lists an empty row: nothing to bill.
        if (!importacao::RegistroMarcado(escolhidos) || rv("NUMERO").asInt() <= 0)
            continue;
        const int produto = rv("PRODUTO").asInt();
        auto pr = lerProdutoImportacao(n, produto);
        auto pd = [&pr](const char* c) { return pr->field(QString::fromLatin1(c)).asDouble(); };
        QVariantMap item;
        item.insert(QStringLiteral("PRODUTO"), produto);
        item.insert(QStringLiteral("DESCRICAO"), rv("DESCRICAO_PRODUTO").asString());
        item.insert(QStringLiteral("UNIDADE"), rv("UNIDADE_PRODUTO").asString());
        item.insert(QStringLiteral("LOTE"), rv("LOTE").value());
        // Three decimals here, against five for orders. The whole document quantity is billed, as
        // the row has no separate quantity to bill.
        const double quantidade = os::roundHalfAway(rv("QUANTIDADE").asDouble(), 3);
        item.insert(QStringLiteral("QUANTIDADE"), quantidade);
        regras_item_nota::CalculaPesoItem(item, pd("PESO_BRUTO"), pd("PESO_LIQUIDO"));
        // Passes the product's withheld ST figures, or none when the product is unknown. The four
        // values follow the field order of StRetidoProduto, so they must not be swapped.
        regras_item_nota::QuantidadeAlterada(
            item, pr->isEmpty() ? std::nullopt
                                : std::optional(regras_item_nota::StRetidoProduto{
                                      pd("BASE_ICMS_ST_RETIDO"), pd("ALIQ_ICMS_ST_RETIDO"), pd("VALOR_ICMS_ST_RETIDO"),
                                      pd("VALOR_ICMS_SUBSTITUTO")}));
        const double valor = os::roundMoney(rv("VALOR").asDouble());
        item.insert(QStringLiteral("VALOR"), valor);
        item.insert(QStringLiteral("PERCENTUAL_COMISSAO"), os::roundMoney(rv("PERCENTUAL_COMISSAO").asDouble()));
        // Price and quantity are both rounded already, so the total can be recomputed from the
        // stored values: 12.35 times 3 gives 37.05.
        item.insert(QStringLiteral("TOTAL"), os::roundMoney(valor * quantidade));
        item.insert(QStringLiteral("ALIQUOTA_IPI"), os::roundMoney(rv("ALIQUOTA_IPI").asDouble()));
        item.insert(QStringLiteral("NUMERO_CONTROLE_INTERNO"), rv("NUMERO").asInt());
        item.insert(QStringLiteral("SEQ_CONTROLE_INTERNO"), rv("SEQ").asInt());
        // No savepoint goes along, since no source row was locked for this item.
        if (!gravarItemImportacao(n, numero, item, pi, dialogos)) {
            n.RelerCabecalho();
            return false;
        }
    }

    // 9. Every item once more against the final header.
    regravarItensImportacao(n, numero, pi, dialogos);
    n.RelerCabecalho();
    return true;
}

// Bills goods received for industrialisation, starting from the customer, nature and
// representative typed on screen, not from a source header. It references the key of each
// remittance used and stores the items after their references. As in the other imports, false
// after the header save leaves what was stored until then.
bool ImportaRemessaIndustrializacao(NotaFiscalVenda& n, db::MemoryTable& escolhidos, const ParametrosImportacaoNota& p,
                                    const DialogosImportacaoNota& dialogos)
{
    auto f = [&n](const char* c) { return n.query1.field(QString::fromLatin1(c)); };
    // 1. What the screen shows.
    const int mostrado = f("NUMERO").asInt();
    // These are read before novaNotaImportacao clears the header; they are written back further
    // down.
    const int cliente = f("CLIENTE").asInt();
    const int representante = f("REPRESENTANTE").asInt();
    const QString natureza = f("NATUREZA_OPERACAO").asString();
    n.trgeral.ensureActive();

    // 2. A stored invoice on screen stays as it is: the import goes to the
    // next number; a number typed for a new invoice is kept.
    if (mostrado > 0) {
        // Tells a stored number from one just typed or proposed, which decides whether it can be
        // kept.
        db::Query existe(n.trgeral, QStringLiteral("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND "
                                                   "NUMERO = :N"));
        existe.setInt(QStringLiteral("E"), n.empresa());
        existe.setInt(QStringLiteral("S"), n.serie());
        existe.setInt(QStringLiteral("N"), mostrado);
        existe.open();
        const bool gravada = existe.field(0).asInt() > 0;
        existe.close();
        novaNotaImportacao(n);
        // The number was free, so it returns to the cleared header and is used as shown. For a
        // stored one the next number stays.
        if (!gravada) {
            f("NUMERO").setInt(mostrado);
            n.ModoInclusao = modo_inclusao::NumeroMostrado;
        }
    }

    // 3. The dollar rate of an export.
    n.TaxaConversaoDolar = 1;
    // nat is a reference, not a copy owned here; nv reads through it and answers null for an
    // unknown nature, so the writes below clear the nature's texts in that case.
    db::Query& nat = n.AbrirNaturezaOperacao(natureza);
    auto nv = [&nat](const char* c) { return nat.isEmpty() ? QVariant() : nat.field(QString::fromLatin1(c)).value(); };
    // Same rule as in the order import. A bad rate ends the import before the header save.
    if (p.usaTaxaDolar && nv("NOTA_FISCAL_EXPORTACAO").toString() == QLatin1String("2") &&
        !pedirTaxaDolarImportacao(n, dialogos))
        return false;
    const double taxa = n.TaxaConversaoDolar;
    if (!n.query1.isEditing())
        n.query1.edit();

    // 4. The nature.
    f("NATUREZA_OPERACAO").setString(natureza);
    f("DESCRICAO_NATUREZA_OPERACAO").setValue(nv("DESCRICAO"));
    escreverNota(n, QStringLiteral("DESCRICAO_NATUREZA_NOTA_FISCAL"), nv("DESCRICAO_NOTA_FISCAL"));
    escreverNota(n, QStringLiteral("NOTA_FISCAL_EXPORTACAO"), nv("NOTA_FISCAL_EXPORTACAO"));
    escreverNota(n, QStringLiteral("NOTA_FISCAL_IMPORTACAO"), nv("NOTA_FISCAL_IMPORTACAO"));

    // 5. The customer's register.
    auto c = copiarClienteImportacao(n, cliente);
    // Written apart from the register's copy, which writes nothing for an unknown customer, so the
    // number from the screen is kept either way.
    f("CLIENTE").setInt(cliente);
    auto cv = [&c](const char* col) { return c->isEmpty() ? QVariant() : c->field(QString::fromLatin1(col)).value(); };
    for (const char* col : {"TABELA_PRECO_VENDA", "DESCRICAO_TABELA_PRECO_VENDA"})
        escreverNota(n, QString::fromLatin1(col), cv(col));

    // 6. The representative on screen.
    db::Query r(n.trgeral, QStringLiteral("SELECT CADASTRO, NOME, TIPO_COMISSAO, COMISSAO FROM REPRESENTANTE_VENDA "
                                          "WHERE EMPRESA = :E AND CADASTRO = :C"));
    r.setInt(QStringLiteral("E"), n.empresa());
    r.setInt(QStringLiteral("C"), representante);
    r.open();
    // The number typed is checked against the register: an unknown representative becomes 0, with
    // name and commission cleared.
    f("REPRESENTANTE").setInt(r.isEmpty() ? 0 : r.field(0).asInt());
    escreverNota(n, QStringLiteral("NOME_REPRESENTANTE"), r.isEmpty() ? QVariant() : r.field(1).value());
    escreverNota(n, QStringLiteral("TIPO_COMISSAO"), r.isEmpty() ? QVariant() : r.field(2).value());
    escreverNota(n, QStringLiteral("COMISSAO"), r.isEmpty() ? QVariant() : r.field(3).value());

    // 7. Freight, payment and carrier; the carrier's plates only inside the
    // state (or abroad).
    for (const char* col : {"MODALIDADE_FRETE", "DESCRICAO_MODALIDADE_FRETE", "INDICADOR_FORMA_PAGAMENTO",
                            "DESCRICAO_INDICADOR_PAGAMENTO", "TRANSPORTADORA", "NOME_TRANSPORTADORA",
                            "ENDERECO_TRANSPORTADORA", "BAIRRO_TRANSPORTADORA", "CEP_TRANSPORTADORA",
                            "CIDADE_TRANSPORTADORA", "ESTADO_TRANSPORTADORA", "CNPJ_CPF_TRANSPORTADORA",
                            "IE_RG_TRANSPORTADORA"})
        escreverNota(n, QString::fromLatin1(col), cv(col));
    // Kept out of the list above because the two sides name the column differently.
    escreverNota(n, QStringLiteral("RNTC_TRANSPORTADORA"), cv("RNTC"));
    // The customer's row gives the plate as PLACA, not PLACA_CARRO as the document queries do, so
    // copiarPlacasImportacao cannot be used on it.
    if (!n.ClienteInterestadual()) {
        escreverNota(n, QStringLiteral("PLACA"), cv("PLACA"));
        escreverNota(n, QStringLiteral("UF_PLACA"), cv("ESTADO_PLACA"));
        escreverNota(n, QStringLiteral("PLACA_REBOQUE"), cv("PLACA_REBOQUE"));
        escreverNota(n, QStringLiteral("UF_PLACA_REBOQUE"), cv("ESTADO_PLACA_REBOQUE"));
    }

    // 8. The customer's redispatch carrier, when it exists.
    db::Query rd(n.trgeral, QStringLiteral("SELECT CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, CNPJ_CPF, "
                                           "IE_RG, FONE FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = :C"));
    rd.setInt(QStringLiteral("E"), n.empresa());
    // A customer without a redispatch carrier gives 0 here; when nothing is found, the redispatch
    // columns are left alone.
    rd.setInt(QStringLiteral("C"), cv("REDESPACHO").toInt());
    rd.open();
    if (!rd.isEmpty()) {
        // Matched by position with the SELECT above: index 4 is CEP there and CEP_REDESPACHO here.
        // A column added to one list must be added at the same place in the other.
        const char* const destino[] = {"REDESPACHO", "NOME_REDESPACHO", "ENDERECO_REDESPACHO", "BAIRRO_REDESPACHO",
                                       "CEP_REDESPACHO", "CIDADE_REDESPACHO", "ESTADO_REDESPACHO",
                                       "CNPJ_CPF_REDESPACHO", "IE_RG_REDESPACHO", "FONE_REDESPACHO"};
        for (int i = 0; i < 10; ++i)
            escreverNota(n, QString::fromLatin1(destino[i]), rd.field(i).value());
        escreverNota(n, QStringLiteral("TIPO_REDESPACHO"), QStringLiteral("CIF"));
    }

    // 9. Billing data, the rate and the model of the referenced remittances.
    for (const char* col : {"BANCO", "NOME_BANCO", "INSTRUCAO_COBRANCA", "DESCRICAO_INSTRUCAO_COBRANCA"})
        escreverNota(n, QString::fromLatin1(col), cv(col));
    f("UTILIZA_PRECO_CUSTO").setString(QStringLiteral("1"));
    f("TAXA_CONVERSAO_DOLAR").setDouble(taxa);
    escreverNota(n, QStringLiteral("TAXA_CONVERSAO_DOLAR_NOVA"), taxa);
    escreverNota(n, QStringLiteral("MODELO_NOTA_REFERENCIADA"), QStringLiteral("55"));

    // 10. The header save.
    if (!n.Gravar(false))
        return false;
    n.AjustaTelaTipoNota();
    // Set after the save succeeded, as in the other two imports.
    n.ModoInclusao = modo_inclusao::Gravada;

    // 11-12. One item per chosen row with something to bill; each entry's key
    // referenced once.
    const int numero = f("NUMERO").asInt();
    const QString finalidade = f("FINALIDADE_EMISSAO_NFE").asString();
    const QString estadoCliente = f("ESTADO_CLIENTE").asString();
    const QDate emissao = f("EMISSAO").asDate();
    // Built from the header after its save and reused for the rows, as the header does not change
    // during the loop.
    const itens_nota::CabecalhoEscolha cab = itens_nota::CabecalhoEscolhaNota(n);
    // Starts with the keys the invoice already references, trimmed like the rows' keys, so that
    // neither an earlier reference nor a second row of the same entry adds a duplicate.
    QSet<QString> chaves;
    {
        db::Query k(n.trnota, QStringLiteral("SELECT IDENTIFICACAO_ARQUIVO_XML FROM IT_NOTA_REFERENCIADA WHERE "
                                             "EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
        k.setInt(QStringLiteral("E"), n.empresa());
        k.setInt(QStringLiteral("S"), n.serie());
        k.setInt(QStringLiteral("N"), numero);
        for (k.open(); !k.eof(); k.next())
            chaves.insert(k.field(0).asString().trimmed());
    }
    auto pi = itens_nota::ParametrosItemNota::daEmpresaAtual();
    pi.emImportacao = true;
    for (escolhidos.first(); !escolhidos.eof(); escolhidos.next()) {
        auto rv = [&escolhidos](const char* col) { return escolhidos.field(QString::fromLatin1(col)); };
        // Unmarked rows and rows with nothing to bill add neither an item nor a reference.
        if (!importacao::RegistroMarcado(escolhidos) || !(rv("QUANTIDADE_A_FATURAR").asDouble() > 0))
            continue;
        const int produto = rv("PRODUTO").asInt();
        // The entry's key goes in before its item, so the item is measured
        // against what the remittance still holds.
        const QString chave = rv("IDENTIFICACAO_XML").asString().trimmed();
        // A row without a key is still imported as an item, just without a reference.
        const bool referenciar = !chave.isEmpty() && !chaves.contains(chave);
        // The key is remembered when adding it succeeded; after a failure, the next row with the
        // same key tries again.
        if (referenciar && referencias_nota::AdicionarReferenciaChave(n, chave))
            chaves.insert(chave);
        QVariantMap item;
        item.insert(QStringLiteral("PRO_COMPRA_NOTA"), rv("NUMERO_NOTA").asInt());
        item.insert(QStringLiteral("PRODUTO"), produto);
        item.insert(QStringLiteral("DESCRICAO"), rv("DESCRICAO_PRODUTO").asString());
        item.insert(QStringLiteral("UNIDADE"), rv("UNIDADE_PRODUTO").asString());
        const double quantidade = os::roundHalfAway(rv("QUANTIDADE_A_FATURAR").asDouble(), 3);
        // Rounded to three decimals after conversion: 2.5 at a rate of 5.4321 is 13.58025 and is
        // stored as 13.58.
        const double valor = os::roundHalfAway(rv("VALOR").asDouble() * taxa, 3);
        item.insert(QStringLiteral("QUANTIDADE"), quantidade);
        item.insert(QStringLiteral("VALOR"), valor);
        item.insert(QStringLiteral("BONIFICADO"), QStringLiteral("Não"));
        {
            auto pr = lerProdutoImportacao(n, produto);
            item.insert(QStringLiteral("CODIGO_BARRA"), pr->field(QStringLiteral("CODIGO_BARRA")).value());
            regras_item_nota::CalculaPesoItem(item, pr->field(QStringLiteral("PESO_BRUTO")).asDouble(),
                                              pr->field(QStringLiteral("PESO_LIQUIDO")).asDouble());
        }
        // The same condition as in the order import: the lookup is made when customer and company
        // are in different states.
        if (p.estado != estadoCliente)
            BuscaFciProduto(n.trgeral, n.empresa(), item, produto, emissao);
        item.insert(QStringLiteral("DESCONTO"), 0.0);
        item.insert(QStringLiteral("VALOR_DESCONTO"), 0.0);
        // The inner join gives no row for a product without a known unit; the permission then goes
        // in as null rather than as a yes or no.
        db::Query u(n.trgeral, QStringLiteral("SELECT U.PERMITE_QUANTIDADE_FRACIONADO FROM PRODUTO P JOIN "
                                              "UNIDADE_MEDIDA U ON (U.EMPRESA = P.EMPRESA AND U.CADASTRO = P.UNIDADE) "
                                              "WHERE P.EMPRESA = :E AND P.CADASTRO = :P"));
        u.setInt(QStringLiteral("E"), n.empresa());
        u.setInt(QStringLiteral("P"), produto);
        u.open();
        item.insert(QStringLiteral("PERMITE_QUANTIDADE_FRACIONADO"), u.isEmpty() ? QVariant() : u.field(0).value());
        // As with orders, a complementary invoice gets no computed total.
        if (finalidade != QLatin1String("Complementar"))
            item.insert(QStringLiteral("TOTAL"), os::roundMoney(quantidade * valor));
        // Called when the row's own values are in the map, with the saved header's data to work
        // from.
        itens_nota::DefaultsItemImportado(n.trgeral, n.empresa(), item, cab);
        // The key referenced for this row was added beforehand and is not taken back here when the
        // item is refused.
        if (!gravarItemImportacao(n, numero, item, pi, dialogos)) {
            n.RelerCabecalho();
            return false;
        }
    }

    // 13. Every item once more against the final header, no longer measured
    // against the remittances.
    auto piFinal = pi;
    piFinal.emImportacao = false;
    regravarItensImportacao(n, numero, piFinal, dialogos);
    n.RelerCabecalho();
    return true;
}

// Runs one import from the choice of source to the stored invoice. True means the chosen import
// was started, not that it finished: the results of the three import routines are not passed on,
// as they tell their own refusals. False means it ended earlier, by a closed screen, an empty
// choice or a missing field.
bool ImportarProdutosNota(NotaFiscalVenda& n, const TelasImportacaoNota& telas, const DialogosImportacaoNota& dialogos,
                          const ParametrosImportacaoNota& p)
{
    // Lowers EmImportacao however the method is left, by an early return or an exception, so the
    // flag does not outlast the import.
    struct EscopoImportacao {
        NotaFiscalVenda& n;
        explicit EscopoImportacao(NotaFiscalVenda& nota) : n(nota) { n.EmImportacao = true; }
        ~EscopoImportacao() { n.EmImportacao = false; }
    } escopo(n);
    if (!n.NotaEditavel)
        return false;
    // Reset before the screen opens, so a choice from an earlier import is not taken for this one
    // when the user closes it. The choice is read right afterwards, so abrirModal must return
    // after the screen has closed.
    importacao::DefinirOpcaoImportacao(QString());
    telas.abrirModal(QStringLiteral("Tfrmmov_nota_fiscal_venda_opcao_impressao"));
    const QString opcao = importacao::OpcaoImportacao();
    auto f = [&n](const char* c) { return n.query1.field(QString::fromLatin1(c)); };

    if (opcao == importacao::OpcaoPedidoVenda) {
        // Started anew before the picker opens; the picker hands its rows back through the same
        // namespace, so the call must come first in each branch.
        importacao::IniciarSelecao();
        telas.abrirModal(QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"));
        auto escolhidos = importacao::RegistrosEscolhidos();
        // Covers both a picker closed without a choice and one that returned no rows.
        if (!escolhidos || escolhidos->recordCount() == 0)
            return false;
        // The orders come as a list apart from the rows, and its first entry decides the header.
        const QList<int> pedidos = importacao::PedidosSelecionados();
        if (pedidos.isEmpty())
            return false;
        n.trgeral.ensureActive();
        // Read here for the customer's number alone, so the history can be shown before the
        // invoice is changed.
        auto pedido = lerPedidoImportacao(n.trgeral, n.empresa(), pedidos.first());
        if (pedido->isEmpty())
            return false;
        // Needs both the setting and a callback; without either the import goes on with no history
        // shown.
        if (n.configuracao().consultarHistorico && n.abrirHistoricoCliente)
            n.abrirHistoricoCliente(pedido->field(QStringLiteral("CLIENTE")).asInt());
        // The result is dropped on purpose of the return value: true reports that the import ran
        // its course, whatever it answered.
        ImportaPedidoVenda(n, *escolhidos, pedidos, p, dialogos);
        return true;
    }
    if (opcao == importacao::OpcaoControleInterno) {
        importacao::IniciarSelecao();
        telas.abrirModal(QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_controle_interno"));
        auto escolhidos = importacao::RegistrosEscolhidos();
        if (!escolhidos || escolhidos->recordCount() == 0)
            return false;
        n.trgeral.ensureActive();
        // Checks that the header's document exists before the import starts;
        // ImportaControleInterno reads it again for its own use.
        auto controle = lerDocumentoImportacao(n.trgeral, kSqlControleInternoImportacao, n.empresa(),
                                               primeiroControleEscolhido(*escolhidos));
        if (controle->isEmpty())
            return false;
        ImportaControleInterno(n, *escolhidos, p, dialogos);
        return true;
    }
    if (opcao == importacao::OpcaoRemessa) {
        // This import takes customer, issue date and nature from the screen, so they are checked
        // before the picker opens. A customer number of 0 is passed as an empty text to count as
        // missing. The focus callback is optional.
        if (CampoTextoObrigatorio(f("CLIENTE").asInt() > 0 ? f("CLIENTE").asString() : QString(),
                                  QStringLiteral("Cliente da Nota Fiscal"))) {
            if (telas.focar)
                telas.focar(CampoNota::Cliente);
            return false;
        }
        if (f("EMISSAO").isNull() || !f("EMISSAO").asDate().isValid()) {
            MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
            if (telas.focar)
                telas.focar(CampoNota::Emissao);
            return false;
        }
        if (CampoTextoObrigatorio(f("NATUREZA_OPERACAO").asString(), QStringLiteral("Natureza de Operação da Nota Fiscal"))) {
            if (telas.focar)
                telas.focar(CampoNota::Natureza);
            return false;
        }
        db::Query& natureza = n.AbrirNaturezaOperacao(f("NATUREZA_OPERACAO").asString());
        // Told to the picker before it opens, so it must stay ahead of abrirModal. An unknown
        // nature counts as not using the cost price.
        importacao::DefinirUtilizaPrecoCustoImportacao(
            !natureza.isEmpty() && natureza.field(QStringLiteral("UTILIZA_PRECO_CUSTO")).asString() == QLatin1String("2"));
        importacao::IniciarSelecao();
        telas.abrirModal(QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao"));
        auto escolhidos = importacao::RegistrosEscolhidos();
        if (!escolhidos || escolhidos->recordCount() == 0)
            return false;
        if (n.configuracao().consultarHistorico && n.abrirHistoricoCliente)
            n.abrirHistoricoCliente(f("CLIENTE").asInt());
        ImportaRemessaIndustrializacao(n, *escolhidos, p, dialogos);
        return true;
    }
    if (opcao == importacao::OpcaoDevolucao) {
        importacao::IniciarSelecao();
        telas.abrirModal(QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao"));
        // The picker hands over a single choice instead of rows. Without one nothing is imported,
        // yet the screen is still cleared below and the answer is true.
        if (const auto devolucao = importacao::DevolucaoEntregue()) {
            AbrirBarraProgresso(0, QStringLiteral("Importando a Nota Fiscal. Aguarde..."), true);
            // Declared outside the lambda, which fills it by reference, so that the refusal can be
            // shown after the progress bar has closed.
            ResultadoDevolucaoNota r;
            ExecutarFechandoBarraProgresso([&] {
                // Works on the database behind trnota and on a new invoice of its own; the invoice
                // on screen is not filled by it.
                r = ImportaNotaDevolucao(n.trnota.database(), *devolucao, ParametrosDevolucaoNota::daEmpresaAtual());
            });
            if (!r.recusa.isEmpty())
                MensagemAtencao(r.recusa);
        }
        if (telas.limpar)
            telas.limpar();
        return true;
    }
    // Reached when the option screen was closed without a choice or returned an option not handled
    // above.
    return false;
}
