/*
 * Keeps the lines of PLANILHA_CUSTO_FIXO_REFERENCIA, the monthly pools of CUSTO_FIXO and the
 * remark in PARSIS, with statements limited to one company. A line passes through two stages:
 * saving stores what was typed, and AtualizarPlanilhaCustoFixo later reads the lines and pools
 * back, has them spread by custos::RatearCustosFixos and writes the calculated columns. After a
 * save, a deletion or a pool change, the shares and totals therefore stay old until that
 * recalculation runs. Each line read carries a map of its typed columns, which the next save
 * compares with the stored row. The work happens in the caller's transaction, and no commit is
 * issued here.
 */
#include "costing/planilha_custo_fixo.h"
#include "services/numeracao.h"
#include "treasury/cheques_comum.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/sistema.h"

namespace {

// The five pools' columns on the sheet, in role order.
const char* const ColunasPool[5][2] = {
    {"PERCENTUAL_MAO_OBRA_INDIRETA", "VALOR_MAO_OBRA_INDIRETA"},
    {"PERCENTUAL_CUSTO_FIXO", "VALOR_CUSTO_FIXO"},
    {"PERCENTUAL_MATERIAL_CONSUMO", "VALOR_MATERIAL_CONSUMO"},
    {"PERCENTUAL_DEPRECIACAO", "VALOR_DEPRECIACAO"},
    {"PERCENTUAL_CUSTO_EVENTUAL", "VALOR_CUSTO_EVENTUAL"},
};

// The columns a line's save takes from what was typed.
const QStringList ColunasDigitadas{QStringLiteral("PRODUTO"),
                                   QStringLiteral("REFERENCIA"),
                                   QStringLiteral("QUANTIDADE_VENDA_MENSAL"),
                                   QStringLiteral("TOTAL_VENDA_MENSAL"),
                                   QStringLiteral("HORAS_MAO_OBRA_DIRETA"),
                                   QStringLiteral("VALOR_MAO_OBRA_DIRETA")};

// Copies the typed columns of the current row, keyed by column name. The listing, the locked
// re-read and the read after a save all build their maps here, so they can be compared directly; a
// column added to ColunasDigitadas joins the change check in all three.
QVariantMap digitadasDaLinha(db::Query& q)
{
    QVariantMap m;
    for (const QString& c : ColunasDigitadas)
        m.insert(c, q.field(c).value());
    return m;
}

// Built from ColunasDigitadas when the program starts, so it must stay below that list: constants
// in one source file are initialised in the order they are defined.
const QString SelectDigitadas = QStringLiteral("SELECT ") + ColunasDigitadas.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM PLANILHA_CUSTO_FIXO_REFERENCIA WHERE EMPRESA = :EMPRESA AND "
                                               "NUMERO = :NUMERO");

// The left joins keep a line whose reference or product is not registered; it merely comes without
// a description. The WHERE is left open because lerLinhas appends either a number or an ORDER BY.
const QString SelectLinhas = QStringLiteral(
    "SELECT L.*, R.DESCRICAO DESCRICAO_REFERENCIA, P.DESCRICAO DESCRICAO_PRODUTO "
    "FROM PLANILHA_CUSTO_FIXO_REFERENCIA L "
    "LEFT JOIN REFERENCIA R ON R.EMPRESA = L.EMPRESA AND R.REFERENCIA = L.REFERENCIA "
    "LEFT JOIN PRODUTO P ON P.EMPRESA = L.EMPRESA AND P.CADASTRO = L.PRODUTO "
    "WHERE L.EMPRESA = :EMPRESA");

// A numero of 0 reads the whole company in NUMERO order, any other value that one line. porProduto
// filters nothing: it only chooses which description and which key the lines carry.
std::vector<LinhaPlanilhaCustoFixo> lerLinhas(db::Transaction& tr, int empresa, int numero, bool porProduto)
{
    db::Query q(tr, SelectLinhas + (numero ? QStringLiteral(" AND L.NUMERO = :NUMERO") : QStringLiteral(" ORDER BY L.NUMERO")));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    // Bound only when the statement has the parameter, under the same test that added it above.
    if (numero)
        q.setInt(QStringLiteral("NUMERO"), numero);
    std::vector<LinhaPlanilhaCustoFixo> linhas;
    for (q.open(); !q.eof(); q.next()) {
        LinhaPlanilhaCustoFixo l;
        l.lida = digitadasDaLinha(q);
        l.numero = q.field(QStringLiteral("NUMERO")).asInt();
        l.produto = q.field(QStringLiteral("PRODUTO")).asInt();
        l.referencia = q.field(QStringLiteral("REFERENCIA")).asString();
        l.descricao = q.field(porProduto ? QStringLiteral("DESCRICAO_PRODUTO") : QStringLiteral("DESCRICAO_REFERENCIA"))
                          .asString();
        custos::LinhaRateio& r = l.rateio;
        r.chave = porProduto ? QString::number(l.produto) : l.referencia;
        r.quantidadeVendaMensal = q.field(QStringLiteral("QUANTIDADE_VENDA_MENSAL")).asDouble();
        r.totalVendaMensal = q.field(QStringLiteral("TOTAL_VENDA_MENSAL")).asDouble();
        r.horasMaoObraDireta = q.field(QStringLiteral("HORAS_MAO_OBRA_DIRETA")).asDouble();
        r.valorMaoObraDireta = q.field(QStringLiteral("VALOR_MAO_OBRA_DIRETA")).asDouble();
        r.valorVendaMensal = q.field(QStringLiteral("VALOR_VENDA_MENSAL")).asDouble();
        r.percentualVendaMensal = q.field(QStringLiteral("PERCENTUAL_VENDA_MENSAL")).asDouble();
        r.totalMaoObraDireta = q.field(QStringLiteral("TOTAL_MAO_OBRA_DIRETA")).asDouble();
        r.percentualMaoObraDireta = q.field(QStringLiteral("PERCENTUAL_MAO_OBRA_DIRETA")).asDouble();
        // Position k ties a pair in ColunasPool to the same position in percentualPool and
        // valorPool. The write-back and the totals use the same order, so reordering the table
        // would move amounts between pools.
        for (int k = 0; k < 5; ++k) {
            r.percentualPool[k] = q.field(QString::fromLatin1(ColunasPool[k][0])).asDouble();
            r.valorPool[k] = q.field(QString::fromLatin1(ColunasPool[k][1])).asDouble();
        }
        r.percentualTotal = q.field(QStringLiteral("PERCENTUAL_TOTAL")).asDouble();
        r.total = q.field(QStringLiteral("TOTAL")).asDouble();
        linhas.push_back(l);
    }
    return linhas;
}

} // namespace

std::vector<LinhaPlanilhaCustoFixo> LerPlanilhaCustoFixo(db::Transaction& tr, int empresa, bool porProduto)
{
    return lerLinhas(tr, empresa, 0, porProduto);
}

// Expects a nonzero numero, since 0 is what lerLinhas takes as the whole company.
std::optional<LinhaPlanilhaCustoFixo> LerLinhaPlanilhaCustoFixo(db::Transaction& tr, int empresa, int numero,
                                                                bool porProduto)
{
    std::vector<LinhaPlanilhaCustoFixo> l = lerLinhas(tr, empresa, numero, porProduto);
    if (l.empty())
        return std::nullopt;
    return l.front();
}

// The order matters beyond display: the recalculation passes on only the values, so a pool is
// known by its position and not by its code. With codes 1, 2 and 5, the pool of code 5 is the
// third.
std::vector<PoolCustoFixo> LerPoolsCustoFixo(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, VALOR FROM CUSTO_FIXO WHERE EMPRESA = :EMPRESA "
                                   "ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    std::vector<PoolCustoFixo> pools;
    for (q.open(); !q.eof(); q.next())
        pools.push_back({q.field(0).asInt(), q.field(1).asString(), q.field(QStringLiteral("VALOR")).asDouble()});
    return pools;
}

// Rounds to two decimals, halves away from zero, so 10.125 is stored as 10.13. A code not on file
// updates no row and is not reported.
void GravarValorPoolCustoFixo(db::Transaction& tr, int empresa, int cadastro, double valor)
{
    db::Query q(tr, QStringLiteral("UPDATE CUSTO_FIXO SET VALOR = :VALOR WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setDouble(QStringLiteral("VALOR"), os::roundHalfAway(valor, 2));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), cadastro);
    q.execute();
}

namespace {

// Writes only calculated columns and leaves the typed ones alone. A recalculation therefore does
// not make a line that another station has open look changed when it is saved there.
void escreverCalculados(db::Transaction& tr, int empresa, int numero, const custos::LinhaRateio& r)
{
    QString sql = QStringLiteral("UPDATE PLANILHA_CUSTO_FIXO_REFERENCIA SET VALOR_VENDA_MENSAL = :VALOR_VENDA_MENSAL, "
                                 "PERCENTUAL_VENDA_MENSAL = :PERCENTUAL_VENDA_MENSAL, TOTAL_MAO_OBRA_DIRETA = "
                                 ":TOTAL_MAO_OBRA_DIRETA, PERCENTUAL_MAO_OBRA_DIRETA = :PERCENTUAL_MAO_OBRA_DIRETA, "
                                 "PERCENTUAL_TOTAL = :PERCENTUAL_TOTAL, TOTAL = :TOTAL");
    // Each name serves as both column and parameter, as arg replaces both marks: ",
    // VALOR_DEPRECIACAO = :VALOR_DEPRECIACAO". The loop further down binds the same ten names.
    for (const auto& par : ColunasPool)
        for (const char* c : par)
            sql += QStringLiteral(", %1 = :%1").arg(QString::fromLatin1(c));
    sql += QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");
    db::Query q(tr, sql);
    q.setDouble(QStringLiteral("VALOR_VENDA_MENSAL"), r.valorVendaMensal);
    q.setDouble(QStringLiteral("PERCENTUAL_VENDA_MENSAL"), r.percentualVendaMensal);
    q.setDouble(QStringLiteral("TOTAL_MAO_OBRA_DIRETA"), r.totalMaoObraDireta);
    q.setDouble(QStringLiteral("PERCENTUAL_MAO_OBRA_DIRETA"), r.percentualMaoObraDireta);
    q.setDouble(QStringLiteral("PERCENTUAL_TOTAL"), r.percentualTotal);
    q.setDouble(QStringLiteral("TOTAL"), r.total);
    for (int k = 0; k < 5; ++k) {
        q.setDouble(QString::fromLatin1(ColunasPool[k][0]), r.percentualPool[k]);
        q.setDouble(QString::fromLatin1(ColunasPool[k][1]), r.valorPool[k]);
    }
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.execute();
}

} // namespace

// The checks and the comparison with the stored row come before any write, so a refusal leaves the
// table untouched and returns numero 0 with the reason. New and existing lines then share one
// UPDATE.
ResultadoLinhaCustoFixo GravarLinhaPlanilhaCustoFixo(db::Transaction& tr, int empresa, const LinhaPlanilhaCustoFixo& linha)
{
    ResultadoLinhaCustoFixo r;
    // Either identification is enough: a reference that is not blank or a product code above 0.
    if (linha.referencia.trimmed().isEmpty() && linha.produto <= 0) {
        r.recusa = QStringLiteral("Referência não informada. Verifique...");
        return r;
    }
    r.recusa = custos::ProblemaLinhaRateio(linha.rateio);
    if (!r.recusa.isEmpty())
        return r;
    r.numero = linha.numero;
    if (r.numero > 0) {
        // Written from the row as typed: refused when the stored line, read
        // locked, is no longer the one shown.
        const QString item = linha.lida.value(QStringLiteral("PRODUTO")).isNull()
                                 ? linha.lida.value(QStringLiteral("REFERENCIA")).toString()
                                 : linha.lida.value(QStringLiteral("PRODUTO")).toString();
        // The whole map must match. If the line was read with quantity 10 and another station
        // stored 12, it is refused as changed; if the row is gone, as deleted. A line with a
        // number must therefore bring the map it was read with, because an empty one never equals
        // a stored row.
        const auto armazenada = LerLinhaEmpresaTravada(
            tr, SelectDigitadas, r.numero, digitadasDaLinha,
            QStringLiteral("Item %1 da Planilha de Custo Fixo").arg(item), empresa);
        if (!armazenada || *armazenada != linha.lida) {
            r.alterada = armazenada.has_value();
            r.recusa = QStringLiteral("O Item %1 da Planilha de Custo Fixo foi %2 por outro usuário. Verifique...")
                           .arg(item, r.alterada ? QStringLiteral("alterado") : QStringLiteral("excluído"));
            // Cleared because it already held the line's own number, and callers read 0 as nothing
            // stored.
            r.numero = 0;
            return r;
        }
    }
    // The callback inserts just the key; the UPDATE below fills in the rest, so the typed columns
    // are listed in one place for both cases.
    if (r.numero <= 0)
        r.numero = GravarComProximoNumeroDaEmpresa(
            tr, QStringLiteral("PLANILHA_CUSTO_FIXO_REFERENCIA"), empresa, QStringLiteral("Linha da Planilha de Custo Fixo"),
            0, [&](int numero) {
                db::Query i(tr, QStringLiteral("INSERT INTO PLANILHA_CUSTO_FIXO_REFERENCIA (EMPRESA, NUMERO) VALUES "
                                               "(:EMPRESA, :NUMERO)"));
                i.setInt(QStringLiteral("EMPRESA"), empresa);
                i.setInt(QStringLiteral("NUMERO"), numero);
                i.execute();
            });
    db::Query q(tr, QStringLiteral("UPDATE PLANILHA_CUSTO_FIXO_REFERENCIA SET PRODUTO = :PRODUTO, REFERENCIA = :REFERENCIA, "
                                   "QUANTIDADE_VENDA_MENSAL = :QUANTIDADE, TOTAL_VENDA_MENSAL = :TOTAL, "
                                   "VALOR_VENDA_MENSAL = :VALOR, HORAS_MAO_OBRA_DIRETA = :HORAS, VALOR_MAO_OBRA_DIRETA = "
                                   ":VALOR_HORA, TOTAL_MAO_OBRA_DIRETA = :TOTAL_MAO_OBRA WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO"));
    q.setValue(QStringLiteral("PRODUTO"), db::codeOrNull(linha.produto));
    q.setValue(QStringLiteral("REFERENCIA"), db::textOrNull(linha.referencia));
    const custos::LinhaRateio& l = linha.rateio;
    q.setDouble(QStringLiteral("QUANTIDADE"), os::roundHalfAway(l.quantidadeVendaMensal, 2));
    q.setDouble(QStringLiteral("TOTAL"), os::roundHalfAway(l.totalVendaMensal, 2));
    // The total goes first and the quantity second; both are doubles, so swapping them would still
    // compile. It works on the values as typed, before the rounding applied to the two stored
    // columns.
    q.setDouble(QStringLiteral("VALOR"), custos::ValorVendaMensal(l.totalVendaMensal, l.quantidadeVendaMensal));
    q.setDouble(QStringLiteral("HORAS"), os::roundHalfAway(l.horasMaoObraDireta, 2));
    q.setDouble(QStringLiteral("VALOR_HORA"), os::roundHalfAway(l.valorMaoObraDireta, 2));
    // As typed: hours by their value; the recalculation adds the sixth pool.
    q.setDouble(QStringLiteral("TOTAL_MAO_OBRA"), os::roundHalfAway(l.horasMaoObraDireta * l.valorMaoObraDireta, 2));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), r.numero);
    q.execute();
    // Read back instead of copied from memory, so the map holds the values in the form the
    // database returns them. The caller needs it as the line's new lida: with the old map, its
    // next save would take its own change for another station's.
    db::Query g(tr, SelectDigitadas);
    g.setInt(QStringLiteral("EMPRESA"), empresa);
    g.setInt(QStringLiteral("NUMERO"), r.numero);
    g.open();
    r.gravada = digitadasDaLinha(g);
    return r;
}

// Deletes without comparing the row with what was shown, and a number not on file deletes nothing.
// The remaining lines keep their shares until the next recalculation.
void ExcluirLinhaPlanilhaCustoFixo(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("DELETE FROM PLANILHA_CUSTO_FIXO_REFERENCIA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.execute();
}

// Result line i belongs to stored line i, so the order read must be kept up to the write-back. An
// invalid line is not written and retains its earlier calculated columns.
custos::ResultadoRateio AtualizarPlanilhaCustoFixo(db::Transaction& tr, int empresa)
{
    const std::vector<LinhaPlanilhaCustoFixo> linhas = LerPlanilhaCustoFixo(tr, empresa, false);
    std::vector<custos::LinhaRateio> rateio;
    for (const LinhaPlanilhaCustoFixo& l : linhas)
        rateio.push_back(l.rateio);
    std::vector<double> pools;
    for (const PoolCustoFixo& p : LerPoolsCustoFixo(tr, empresa))
        pools.push_back(p.valor);
    custos::ResultadoRateio r = custos::RatearCustosFixos(rateio, pools);
    for (size_t i = 0; i < linhas.size(); ++i)
        if (r.linhas[i].valida)
            escreverCalculados(tr, empresa, linhas[i].numero, r.linhas[i]);
    return r;
}

// Adds up what is stored and recalculates no share. The labour and pool columns are amounts per
// unit, hence the product with the monthly quantity: 100 units at 0.35 add 35.00 to a pool.
TotaisPlanilhaCustoFixo LerTotaisPlanilhaCustoFixo(db::Transaction& tr, int empresa)
{
    QString sql = QStringLiteral("SELECT SUM(TOTAL_VENDA_MENSAL) VENDA, SUM(QUANTIDADE_VENDA_MENSAL * TOTAL_MAO_OBRA_DIRETA) MAO");
    // The aliases P0 to P4 are the names the loop below reads back.
    for (int k = 0; k < 5; ++k)
        sql += QStringLiteral(", SUM(QUANTIDADE_VENDA_MENSAL * %1) P%2").arg(QString::fromLatin1(ColunasPool[k][1])).arg(k);
    sql += QStringLiteral(" FROM PLANILHA_CUSTO_FIXO_REFERENCIA WHERE EMPRESA = :EMPRESA");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    TotaisPlanilhaCustoFixo t;
    t.vendaMensal = os::roundHalfAway(q.field(QStringLiteral("VENDA")).asDouble(), 2);
    t.maoObraDireta = os::roundHalfAway(q.field(QStringLiteral("MAO")).asDouble(), 2);
    // Adds the rounded figures so that the total agrees with the ones shown: two amounts of 10.004
    // give 10.00 + 10.00 = 20.00, not 20.01. Monthly sales stay out, being no cost.
    double soma = t.maoObraDireta;
    for (int k = 0; k < 5; ++k) {
        t.pools[k] = os::roundHalfAway(q.field(QStringLiteral("P%1").arg(k)).asDouble(), 2);
        soma += t.pools[k];
    }
    t.total = os::roundHalfAway(soma, 2);
    return t;
}

QString LerObservacaoPlanilhaCusto(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT OBSERVACAO_PLANILHA_CUSTO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.open();
    // The row test comes first, as the field can be read only when there is a row. A company
    // without parameters and a null remark both give an empty text.
    return q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asBlobText();
}

// The text is stored in upper case, so what is read back can differ from what was typed. Without a
// PARSIS row for the company nothing is written, and none is created.
void GravarObservacaoPlanilhaCusto(db::Transaction& tr, int empresa, const QString& texto)
{
    // Only the remark's own column: the rest of the company's parameters stay as others left them.
    db::Query q(tr, QStringLiteral("UPDATE PARSIS SET OBSERVACAO_PLANILHA_CUSTO = :OBSERVACAO WHERE EMPRESA = :EMPRESA"));
    q.setBlobText(QStringLiteral("OBSERVACAO"), texto.toUpper());
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.execute();
}
