#include "invoice_flow/importacao_remessa.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"
#include "services/importacao_documentos.h"

#include <QDateTime>

#include <algorithm>

namespace {

// One row per posted purchase entry of the period and material on it, with
// what sales invoices billed back of that entry and material: each invoice
// item once, however many references its invoice holds; cancelled, voided
// and denied invoices do not count.
const char* const kSqlRemessas =
    "SELECT G.SERIE, G.NUMERO, G.NOME_FORNECEDOR, G.MATERIA_PRIMA, G.DESCRICAO, G.UNIDADE, G.QUANTIDADE,"
    " G.VALOR_ITENS, G.PRECO_CUSTO, G.PRECO_VENDA, G.PESO_BRUTO, G.PESO_LIQUIDO, G.VOLUME, G.CUBAGEM,"
    " G.IDENTIFICACAO_XML,"
    " (SELECT SUM(I2.QUANTIDADE) FROM IT_NOTA I2 JOIN NOTA N2 ON (N2.EMPRESA = I2.EMPRESA AND N2.SERIE = I2.SERIE"
    "   AND N2.NUMERO = I2.NUMERO)"
    "  WHERE I2.EMPRESA = G.EMPRESA AND I2.PRO_COMPRA_NOTA = G.NUMERO AND I2.PRODUTO = G.MATERIA_PRIMA"
    "  AND COALESCE(N2.STATUS, '') NOT IN ('Cancelada', 'NFE Cancelada', 'NFE Inutilizada', 'NFE Denegada'))"
    "   AS QUANTIDADE_FATURADA"
    " FROM (SELECT E.EMPRESA, E.SERIE, E.NUMERO, F.NOME AS NOME_FORNECEDOR, I.MATERIA_PRIMA, P.DESCRICAO, P.UNIDADE,"
    "   SUM(I.QUANTIDADE) AS QUANTIDADE,"
    // VALOR is the price of the supplier's unit and QUANTIDADE counts the
    // product's: the items' totals over the stock quantity price the stock unit.
    "   SUM(COALESCE(I.TOTAL, COALESCE(I.QUANTIDADE_COMPRA, I.QUANTIDADE, 0) * COALESCE(I.VALOR, 0))) AS VALOR_ITENS,"
    "   P.PRECO_CUSTO, P.PRECO_VENDA, P.PESO_BRUTO, P.PESO_LIQUIDO, P.VOLUME, P.CUBAGEM, E.IDENTIFICACAO_XML"
    "  FROM ENTRADA E"
    "  LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR)"
    "  JOIN IT_ENTRADA I ON (I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO)"
    "  LEFT OUTER JOIN PRODUTO P ON (P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA)"
    "  WHERE E.EMPRESA = :E AND E.TIPO_NOTA_FISCAL = 'Compra' AND E.STATUS = 'Lançada'"
    "  AND E.RECEBIMENTO >= :DI AND E.RECEBIMENTO < :DF AND I.MATERIA_PRIMA IS NOT NULL"
    "  GROUP BY E.EMPRESA, E.SERIE, E.NUMERO, F.NOME, I.MATERIA_PRIMA, P.DESCRICAO, P.UNIDADE, P.PRECO_CUSTO,"
    "  P.PRECO_VENDA, P.PESO_BRUTO, P.PESO_LIQUIDO, P.VOLUME, P.CUBAGEM, E.IDENTIFICACAO_XML) G"
    " ORDER BY G.MATERIA_PRIMA, G.SERIE, G.NUMERO";

} // namespace

double ValorLinhaRemessa(double valorEntrada, double precoCusto, double precoVenda, bool utilizaPrecoCusto)
{
    if (valorEntrada > 0)
        return os::roundMoney(valorEntrada);
    return os::roundMoney(utilizaPrecoCusto ? precoCusto : precoVenda);
}

std::optional<double> QuantidadeAFaturarRemessa(const QString& texto, double total, double faturada)
{
    // Read as typed in the program's form: "." groups thousands.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double valor = os::parseNumber(t, &ok);
    if (!ok || valor < 0)
        return std::nullopt;
    const double restante = total - faturada;
    if (valor > restante)
        return std::max(os::roundHalfAway(restante, 3), 0.0);
    return os::roundHalfAway(valor, 3);
}

ListaImportacaoRemessa::ListaImportacaoRemessa(const db::Database& banco, int empresa, bool utilizaPrecoCusto)
    : tr_(banco, db::readCommittedNoWait()), empresa_(empresa), utilizaPrecoCusto_(utilizaPrecoCusto)
{
    criarLista();
}

void ListaImportacaoRemessa::criarLista()
{
    lista = std::make_shared<db::MemoryTable>();
    using T = db::FieldType;
    auto& l = *lista;
    l.addField(QStringLiteral("SEQ"), T::Integer);
    l.addField(QStringLiteral("SERIE_NOTA"), T::VarChar, 5);
    l.addField(QStringLiteral("NUMERO_NOTA"), T::Integer);
    l.addField(QStringLiteral("FORNECEDOR_NOTA"), T::VarChar, 70);
    l.addField(QStringLiteral("PRODUTO"), T::Integer);
    l.addField(QStringLiteral("DESCRICAO_PRODUTO"), T::VarChar, 120);
    l.addField(QStringLiteral("UNIDADE_PRODUTO"), T::VarChar, 3);
    for (const char* c : {"QUANTIDADE_TOTAL", "QUANTIDADE_FATURADA", "QUANTIDADE_A_FATURAR", "VALOR", "TOTAL"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("REGISTRO_SELECIONADO"), T::VarChar, 1);
    for (const char* c : {"PESO_BRUTO", "PESO_LIQUIDO", "VOLUME", "CUBAGEM"})
        l.addField(QString::fromLatin1(c), T::Double);
    l.addField(QStringLiteral("IDENTIFICACAO_XML"), T::VarChar, 44);
    l.open();
}

void ListaImportacaoRemessa::Limpar()
{
    lista->setFilter({});
    lista->emptyTable();
}

QString ListaImportacaoRemessa::Filtrar(const QDate& inicial, const QDate& final_)
{
    if (!inicial.isValid())
        return QStringLiteral("Data Inicial não Informado ou Inválido. Verifique...");
    if (!final_.isValid())
        return QStringLiteral("Data Final não Informado ou Inválido. Verifique...");
    Limpar();
    tr_.ensureActive();
    db::Query q(tr_, QString::fromUtf8(kSqlRemessas));
    q.setInt(QStringLiteral("E"), empresa_);
    // Receipts carry their time: the final day is taken whole.
    q.setValue(QStringLiteral("DI"), QDateTime(inicial, QTime(0, 0)));
    q.setValue(QStringLiteral("DF"), QDateTime(final_.addDays(1), QTime(0, 0)));
    q.open();
    auto d = [&q](const char* c) { return q.field(QString::fromLatin1(c)).asDouble(); };
    int seq = 0;
    for (; !q.eof(); q.next()) {
        const double total = os::roundHalfAway(d("QUANTIDADE"), 3), faturada = os::roundHalfAway(d("QUANTIDADE_FATURADA"), 3);
        const double quantidadeEntrada = d("QUANTIDADE");
        const double valorEntrada = quantidadeEntrada > 0 ? d("VALOR_ITENS") / quantidadeEntrada : 0.0;
        const double valor = ValorLinhaRemessa(valorEntrada, d("PRECO_CUSTO"), d("PRECO_VENDA"), utilizaPrecoCusto_);
        const double totalValor = os::roundMoney(valor * total);
        lista->appendRecord({++seq, q.field(QStringLiteral("SERIE")).asString(),
                             q.field(QStringLiteral("NUMERO")).asInt(),
                             q.field(QStringLiteral("NOME_FORNECEDOR")).asString(),
                             q.field(QStringLiteral("MATERIA_PRIMA")).asInt(),
                             q.field(QStringLiteral("DESCRICAO")).asString(),
                             q.field(QStringLiteral("UNIDADE")).asString(), total, faturada, os::roundHalfAway(total - faturada, 3), valor,
                             totalValor, totalValor > 0 ? QStringLiteral("2") : QString(), os::roundMoney(d("PESO_BRUTO")),
                             os::roundMoney(d("PESO_LIQUIDO")), os::roundMoney(d("VOLUME")), os::roundMoney(d("CUBAGEM")),
                             ExtrairDigitos(q.field(QStringLiteral("IDENTIFICACAO_XML")).asString())});
    }
    lista->first();
    return {};
}

QString ListaImportacaoRemessa::DefinirAFaturar(int linha, const QString& texto)
{
    auto& l = *lista;
    l.setRecNo(linha + 1);
    const auto quantidade = QuantidadeAFaturarRemessa(texto, l.field(QStringLiteral("QUANTIDADE_TOTAL")).asDouble(),
                                                      l.field(QStringLiteral("QUANTIDADE_FATURADA")).asDouble());
    if (!quantidade)
        return kMsgQuantidadeRemessaInvalida;
    l.edit();
    l.field(QStringLiteral("QUANTIDADE_A_FATURAR")).setDouble(*quantidade);
    l.post();
    return {};
}

void ListaImportacaoRemessa::AlternarMarca(int linha)
{
    importacao::AlternarMarcaRegistro(*lista, linha, QStringLiteral("PRODUTO"));
}

void ListaImportacaoRemessa::MarcarTodos(bool marcar) { importacao::MarcarTodosRegistros(*lista, marcar); }

bool ListaImportacaoRemessa::Importar()
{
    auto& l = *lista;
    bool disponivel = false;
    for (l.first(); !l.eof() && !disponivel; l.next())
        disponivel = importacao::RegistroMarcado(l) &&
                     os::roundHalfAway(l.field(QStringLiteral("QUANTIDADE_A_FATURAR")).asDouble(), 4) > 0;
    if (!disponivel)
        return false;
    importacao::EntregarSelecao(lista);
    // The handed-back rows are no longer the picker's.
    criarLista();
    return true;
}
