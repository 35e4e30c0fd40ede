/*
 * Commits the credited commissions of a period: marks the titles or settlements that earned them
 * and turns the sums into payable titles of the representatives' suppliers. EmpenharComissoes
 * drives it in one transaction, writing the commitment header first because its number goes into
 * each marked row, then running four passes. A pass selects its rows with SqlPassoEmpenho, claims
 * them one by one through a conditional UPDATE, sums the claimed ones by supplier and hands each
 * sum to gravarTitulo. The history entries are gathered in the result and returned, not logged
 * here.
 */
#include "commercial/empenho_comissao.h"
#include "services/numeracao.h"

#include "commercial/campos_comissao.h"
#include "commercial/pagamento_comissao.h"

#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/sistema.h"
#include "treasury/titulos_pagar.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QDateTime>

namespace {

const QString Empenhado = QStringLiteral("Empenhado");
// Together with the supplier and the month's title number, these two values are the key by which
// gravarTitulo finds the title to grow. With other values the titles already written would no
// longer be found and new ones would be started beside them.
const QString DocumentoComissao = QStringLiteral("CR");
const QString SerieEmpenho = QStringLiteral("1");

// A settlement counts when it was not paid by cheque, or by one that cleared
// or was passed on.
const char* CondicaoCheque =
    " AND (COALESCE(I.CHEQUE_RECEBIDO, 0) = 0 OR CH.STATUS = 'Baixado' OR CH.STATUS = 'Repassado')";
// What a group of settlements covers of its title, rounded as the title value.
const char* CondicaoIntegral = "UDF_FORMAT_FLOAT(%1(COALESCE(I.VALOR, 0) + COALESCE(I.DESCONTO_CONCEDIDO, 0) - "
                               "COALESCE(I.JUROS_RECEBIDO, 0)), 3) >= UDF_FORMAT_FLOAT(R.VALOR, 3)";

} // namespace

// The four statements return the same column names, so one loop can read them. EMPRESA, TIPO,
// CREDITADO and FIM are parameters of each; INICIO exists only for Fatura and VENDEDOR only when
// umVendedor is set, and the caller must bind to match. Only Fatura has a lower date limit: the
// others also pick up settlements of earlier periods that are still credited, such as one whose
// cheque cleared late. Representatives without a supplier are left out, as there would be nobody
// to owe the title to.
QString SqlPassoEmpenho(PassoEmpenho passo, bool umVendedor)
{
    // A document whose commission the commission-control screen paid is not
    // committed again through its titles.
    const QString vendedor = (umVendedor ? QStringLiteral(" AND R.VENDEDOR = :VENDEDOR") : QString()) +
                             QStringLiteral(" AND NOT ") + ComissaoPagaNoControle(QStringLiteral("R"),
                                                                                   QStringLiteral("RE.FORNECEDOR"));
    // "+ 0": the titles are found by their commission index, never every
    // title of each representative through the salesperson index.
    const QString representante = QStringLiteral(
        " JOIN REPRESENTANTE_VENDA RE ON RE.EMPRESA = R.EMPRESA AND RE.CADASTRO = R.VENDEDOR + 0"
        " LEFT JOIN FORNECEDOR FO ON FO.EMPRESA = RE.EMPRESA AND FO.CADASTRO = RE.FORNECEDOR");
    const QString titulo = QStringLiteral(
        " JOIN RECEBER R ON R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO AND R.CLIENTE = I.CLIENTE"
        " AND R.NUMERO = I.NUMERO AND R.SERIE = I.SERIE AND R.SEQ = I.SEQ");
    // An outer join, since settlements without a cheque must stay. One that names a cheque with no
    // record gets a null status, fails CondicaoCheque and is not counted.
    const QString cheque =
        QStringLiteral(" LEFT JOIN CHEQUE_RECEBIDO CH ON CH.EMPRESA = I.EMPRESA AND CH.NUMERO = I.CHEQUE_RECEBIDO");
    switch (passo) {
    case PassoEmpenho::Fatura:
        return QStringLiteral("SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, 0 AS ITEM, R.VALOR AS V, "
                              "R.COMISSAO_REAL, R.PERC_COMISSAO_DESCONTO_IC, R.VALOR_COMISSAO_FATURA AS COMISSAO, "
                              "RE.FORNECEDOR, FO.PLANO_CONTAS FROM RECEBER R") +
               representante +
               QStringLiteral(" WHERE R.EMPRESA = :EMPRESA AND R.TIPO_COMISSAO = :TIPO AND "
                              "R.STATUS_COMISSAO_FATURA = :CREDITADO AND R.EMISSAO >= :INICIO AND R.EMISSAO < :FIM "
                              "AND RE.FORNECEDOR > 0") +
               vendedor +
               QStringLiteral(" ORDER BY RE.FORNECEDOR, R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ");
    case PassoEmpenho::Liquidacao:
    case PassoEmpenho::LiquidacaoIntegral: {
        // Both settlement passes mark a single settlement, but the amount differs: Liquidacao
        // takes the value of that settlement, LiquidacaoIntegral the value of the title.
        const bool integral = passo == PassoEmpenho::LiquidacaoIntegral;
        QString sql = QStringLiteral("SELECT I.DOCUMENTO, I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ, I.ITEM, ") +
                      (integral ? QStringLiteral("R.VALOR") : QStringLiteral("I.VALOR")) +
                      QStringLiteral(" AS V, R.COMISSAO_REAL, R.PERC_COMISSAO_DESCONTO_IC, "
                                     "I.VALOR_COMISSAO_LIQUIDACAO AS COMISSAO, RE.FORNECEDOR, FO.PLANO_CONTAS "
                                     "FROM IT_RECEBER I") +
                      titulo + representante + cheque;
        // Joined only here because the due date condition below is the only one that uses FP. It
        // is an outer join so that a settlement without a payment method is not lost.
        if (!integral)
            sql += QStringLiteral(" LEFT JOIN FORMA_PAGAMENTO FP ON FP.EMPRESA = I.EMPRESA AND FP.CADASTRO = I.FORMA_PAGAMENTO");
        sql += QStringLiteral(" WHERE I.EMPRESA = :EMPRESA AND I.STATUS_COMISSAO_LIQUIDACAO = :CREDITADO AND "
                              "I.DATA < :FIM AND R.TIPO_COMISSAO = :TIPO AND RE.FORNECEDOR > 0") +
               vendedor + QString::fromLatin1(CondicaoCheque);
        // With an empty %1 the condition looks at one settlement by itself. For a title of 100.00,
        // a settlement of 95.00 with a discount of 5.00 covers it, and so does one of 103.00 with
        // 3.00 of interest; two settlements of 50.00 do not, as neither reaches 100.00 alone.
        if (integral)
            sql += QStringLiteral(" AND ") + QString::fromLatin1(CondicaoIntegral).arg(QString());
        else // released by due date: waits while the title is not due at the period's end
            sql += QStringLiteral(" AND NOT (COALESCE(FP.LIBERA_COMISSAO_VENCIMENTO, '') = '2' AND R.VENCIMENTO >= :FIM)");
        return sql + QStringLiteral(" ORDER BY RE.FORNECEDOR, I.DOCUMENTO, I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ, I.ITEM");
    }
    // Here the settlements of a title are added up by the SUM in the HAVING: 60.00 and 40.00
    // release a title of 100.00. The date and cheque conditions stand in the WHERE, so a
    // settlement after the period or with a pending cheque is dropped before the sum. Grouping
    // also gives one row per title, which the marking needs, since the commission is taken once
    // from the title.
    case PassoEmpenho::PrimeiraParcela:
        return QStringLiteral("SELECT R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ, 0 AS ITEM, R.VALOR AS V, "
                              "R.COMISSAO_REAL, R.PERC_COMISSAO_DESCONTO_IC, R.VALOR_COMISSAO_FATURA AS COMISSAO, "
                              "RE.FORNECEDOR, FO.PLANO_CONTAS FROM RECEBER R") +
               representante +
               QStringLiteral(" JOIN IT_RECEBER I ON I.EMPRESA = R.EMPRESA AND I.DOCUMENTO = R.DOCUMENTO AND "
                              "I.CLIENTE = R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND I.SEQ = R.SEQ") +
               cheque +
               QStringLiteral(" WHERE R.EMPRESA = :EMPRESA AND R.TIPO_COMISSAO = :TIPO AND "
                              "R.STATUS_COMISSAO_FATURA = :CREDITADO AND I.DATA < :FIM AND RE.FORNECEDOR > 0") +
               vendedor + QString::fromLatin1(CondicaoCheque) +
               QStringLiteral(" GROUP BY RE.FORNECEDOR, FO.PLANO_CONTAS, R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, "
                              "R.SEQ, R.VALOR, R.COMISSAO_REAL, R.PERC_COMISSAO_DESCONTO_IC, R.VALOR_COMISSAO_FATURA "
                              "HAVING ") +
               QString::fromLatin1(CondicaoIntegral).arg(QStringLiteral("SUM")) +
               QStringLiteral(" ORDER BY RE.FORNECEDOR, R.DOCUMENTO, R.CLIENTE, R.NUMERO, R.SERIE, R.SEQ");
    }
    return {};
}

namespace {

// The value a title must hold in TIPO_COMISSAO to be read by the pass.
QString tipoPasso(PassoEmpenho passo)
{
    switch (passo) {
    case PassoEmpenho::Fatura:
        return TipoComissaoFatura;
    case PassoEmpenho::Liquidacao:
        return TipoComissaoLiquidacao;
    case PassoEmpenho::LiquidacaoIntegral:
        return TipoComissaoLiquidacaoIntegral;
    case PassoEmpenho::PrimeiraParcela:
        return TipoComissaoPrimeiraParcela;
    }
    return {};
}

// What one supplier earned in one pass. The account plan comes from the supplier's own record, so
// setting it again on each row changes nothing.
struct GrupoFornecedor {
    QString planoContas;
    TotaisFornecedorEmpenho totais;
};

// Writes or updates the commitment record and leaves its number in r.numero, which the passes then
// store in the rows they mark. With a number of zero or less no record is written in any mode,
// NovoAutomatico included, and r.numero keeps its initial value.
void gravarCabecalho(db::Transaction& tr, const PedidoEmpenho& p, ResultadoEmpenho& r)
{
    if (p.numero <= 0)
        return;
    const QString remark = p.dataInicial.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
                           p.dataFinal.toString(QStringLiteral("dd/MM/yyyy"));
    if (p.modo == ModoEmpenho::Existente) {
        db::Query u(tr, QStringLiteral("UPDATE EMPENHO_COMISSAO SET EMISSAO = :EMISSAO, DATA_INICIAL = :DATA_INICIAL, "
                                       "DATA_FINAL = :DATA_FINAL WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        u.setDate(QStringLiteral("EMISSAO"), p.hoje);
        u.setDate(QStringLiteral("DATA_INICIAL"), p.dataInicial);
        u.setDate(QStringLiteral("DATA_FINAL"), p.dataFinal);
        u.setInt(QStringLiteral("EMPRESA"), p.empresa);
        u.setInt(QStringLiteral("NUMERO"), p.numero);
        // No row updated means the number does not exist. The exception leaves through
        // EmpenharComissoes, which rolls back.
        if (static_cast<qint64>(u.execute()) == 0)
            throw EmpenhoRecusado(QStringLiteral("O Empenho Nr. %1 não foi encontrado. Verifique...").arg(p.numero).toStdString());
        r.numero = p.numero;
        r.historicos << HistoricoComissao{QStringLiteral("Empenho Nr. ") + QString::number(r.numero), QStringLiteral("Alteração"),
                                         remark};
        return;
    }
    db::Query ins(tr, QStringLiteral("INSERT INTO EMPENHO_COMISSAO (EMPRESA, NUMERO, EMISSAO, DATA_INICIAL, DATA_FINAL) "
                                     "VALUES (:EMPRESA, :NUMERO, :EMISSAO, :DATA_INICIAL, :DATA_FINAL)"));
    // r.numero is set after the insert has succeeded, so it holds the number really written, which
    // may not be the one typed.
    const auto inserir = [&](int numero) {
        ins.setInt(QStringLiteral("EMPRESA"), p.empresa);
        ins.setInt(QStringLiteral("NUMERO"), numero);
        ins.setDate(QStringLiteral("EMISSAO"), p.hoje);
        ins.setDate(QStringLiteral("DATA_INICIAL"), p.dataInicial);
        ins.setDate(QStringLiteral("DATA_FINAL"), p.dataFinal);
        ins.execute();
        r.numero = numero;
    };
    // The number typed while it is free, else the next free one.
    GravarComProximoNumeroDaEmpresa(tr, QStringLiteral("EMPENHO_COMISSAO"), p.empresa, QStringLiteral("Empenho"),
                                    p.modo == ModoEmpenho::NovoAutomatico ? 0 : p.numero, inserir);
    r.historicos << HistoricoComissao{QStringLiteral("Empenho Nr. ") + QString::number(r.numero), QStringLiteral("Inclusão"),
                                     remark};
}

// Adds the run's amount to the month's open commitment title of the
// supplier, or writes the next title of the month when there is none that
// may still grow (paid in part, changed, or not a commitment title).
TituloEmpenho gravarTitulo(db::Transaction& tr, const PedidoEmpenho& p, const PeriodoEmpenho& periodo, int fornecedor,
                           const QString& planoContas, double valor)
{
    // valor is the amount added by this call, not the total of the title: a title of 500.00 grown
    // by 120.00 holds 620.00, while t.valor is 120.00.
    TituloEmpenho t;
    t.fornecedor = fornecedor;
    t.valor = valor;
    // Newest first, so the latest title of the month that may still grow is the one that does.
    db::Query q(tr, QStringLiteral("SELECT SEQ, VALOR, SALDO, REFERENCIA FROM PAGAR WHERE EMPRESA = :EMPRESA AND "
                                   "DOCUMENTO = :DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND "
                                   "SERIE = :SERIE ORDER BY SEQ DESC"));
    q.setInt(QStringLiteral("EMPRESA"), p.empresa);
    q.setString(QStringLiteral("DOCUMENTO"), DocumentoComissao);
    q.setInt(QStringLiteral("FORNECEDOR"), fornecedor);
    q.setInt(QStringLiteral("NUMERO"), periodo.numeroTitulo);
    q.setString(QStringLiteral("SERIE"), SerieEmpenho);
    q.open();
    int maiorSeq = 0;
    for (q.first(); !q.eof(); q.next()) {
        const int seq = q.field("SEQ").asInt();
        // Counted before the checks below, so that titles which cannot grow still take up their
        // SEQ and the new title does not collide with them.
        maiorSeq = qMax(maiorSeq, seq);
        // A title of 500.00 with a balance of 300.00 has been paid in part and stays as it is.
        // Rounding to two decimals keeps a tiny difference between the stored values from looking
        // like a payment.
        if (!q.field("REFERENCIA").asString().startsWith(PrefixoReferenciaEmpenho) ||
            os::roundHalfAway(q.field("SALDO").asDouble(), 2) != os::roundHalfAway(q.field("VALOR").asDouble(), 2))
            continue;
        // Locked first, then grown only while nothing was paid on it.
        db::Query trava(tr, QStringLiteral("SELECT SEQ FROM PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO "
                                           "AND FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE AND "
                                           "SEQ = :SEQ WITH LOCK"));
        for (db::Query* x : {&trava}) {
            x->setInt(QStringLiteral("EMPRESA"), p.empresa);
            x->setString(QStringLiteral("DOCUMENTO"), DocumentoComissao);
            x->setInt(QStringLiteral("FORNECEDOR"), fornecedor);
            x->setInt(QStringLiteral("NUMERO"), periodo.numeroTitulo);
            x->setString(QStringLiteral("SERIE"), SerieEmpenho);
            x->setInt(QStringLiteral("SEQ"), seq);
        }
        trava.open();
        // The balance and the absence of payment items are tested again here because the title was
        // first read before it was locked. If a payment came in between, no row is updated and the
        // loop goes on to the next older title. Only the amounts change; due date, reference and
        // account plan stay as first written.
        db::Query u(tr, QStringLiteral(
                            "UPDATE PAGAR SET VALOR = UDF_FORMAT_FLOAT(VALOR + :VALOR, 2), "
                            "SALDO = UDF_FORMAT_FLOAT(SALDO + :VALOR, 2), "
                            "SALDO_LIQUIDO = UDF_FORMAT_FLOAT(COALESCE(SALDO_LIQUIDO, 0) + :VALOR, 2) "
                            "WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND FORNECEDOR = :FORNECEDOR AND "
                            "NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ AND SALDO = VALOR AND NOT EXISTS "
                            "(SELECT 1 FROM IT_PAGAR I WHERE I.EMPRESA = PAGAR.EMPRESA AND I.DOCUMENTO = PAGAR.DOCUMENTO "
                            "AND I.FORNECEDOR = PAGAR.FORNECEDOR AND I.NUMERO = PAGAR.NUMERO AND I.SERIE = PAGAR.SERIE "
                            "AND I.SEQ = PAGAR.SEQ)"));
        u.setDouble(QStringLiteral("VALOR"), valor);
        u.setInt(QStringLiteral("EMPRESA"), p.empresa);
        u.setString(QStringLiteral("DOCUMENTO"), DocumentoComissao);
        u.setInt(QStringLiteral("FORNECEDOR"), fornecedor);
        u.setInt(QStringLiteral("NUMERO"), periodo.numeroTitulo);
        u.setString(QStringLiteral("SERIE"), SerieEmpenho);
        u.setInt(QStringLiteral("SEQ"), seq);
        if (static_cast<qint64>(u.execute()) == 1) {
            t.seq = seq;
            return t;
        }
    }
    // Reached when no title could grow. If SEQ 1 and 2 exist and both are paid, the new one is 3;
    // with no title in the month maiorSeq is still 0 and it is 1.
    TituloPagarNovo n;
    n.empresa = p.empresa;
    n.chave = ChaveTituloPagar{DocumentoComissao, fornecedor, periodo.numeroTitulo, SerieEmpenho, maiorSeq + 1};
    n.emissao = periodo.emissao;
    n.hora = p.hora;
    n.vencimento = periodo.vencimento;
    n.dias = periodo.dias;
    n.valor = valor;
    n.referencia = periodo.referencia;
    n.planoContas = planoContas;
    n.situacaoTitulo = 1;
    InserirTituloPagar(tr, n);
    t.seq = n.chave.seq;
    t.novo = true;
    return t;
}

} // namespace

// The callback of EmpenharComissoes receives only the pass; this gives the caller a text to show
// for it.
QString TextoPassoEmpenho(PassoEmpenho passo)
{
    switch (passo) {
    case PassoEmpenho::Fatura:
        return QStringLiteral("Gerando a Comissão na Fatura...");
    case PassoEmpenho::Liquidacao:
        return QStringLiteral("Gerando a Comissão na Liquidação...");
    case PassoEmpenho::LiquidacaoIntegral:
        return QStringLiteral("Gerando a Comissão na Liquidação Integral...");
    case PassoEmpenho::PrimeiraParcela:
        return QStringLiteral("Gerando a Comissão na Liquidação da 1ª Parcela...");
    }
    return {};
}

// Writes no commitment itself. The number is settled only when gravarCabecalho inserts the record,
// and may be another one if this has been taken by then.
int ProximoNumeroEmpenho(db::Transaction& tr, int empresa)
{
    tr.ensureActive();
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("EMPENHO_COMISSAO"), empresa);
}

// Either the whole run is committed or none of it, and the result reaches the caller only after
// the commit. An invalid request is refused with EmpenhoRecusado. aoIniciarPasso is optional and
// runs inside the open transaction, so an exception from it undoes the run as well.
ResultadoEmpenho EmpenharComissoes(db::Database& banco, const PedidoEmpenho& p,
                                   const std::function<void(PassoEmpenho)>& aoIniciarPasso)
{
    if (!p.dataInicial.isValid())
        throw EmpenhoRecusado("Data Inicial não Informada ou Inválido. Verifique...");
    if (!p.dataFinal.isValid())
        throw EmpenhoRecusado("Data Final não Informada ou Inválido. Verifique...");
    if (p.dataInicial > p.dataFinal)
        throw EmpenhoRecusado("Data Inicial maior que a Data Final. Verifique...");
    // Worked out once, before the transaction, and shared by the four passes, so their amounts for
    // a supplier go to the same title number.
    const std::optional<PeriodoEmpenho> periodo = CalcularPeriodoEmpenho(p.dataInicial, p.dataFinal, p.diaVencimento);
    if (!periodo)
        throw EmpenhoRecusado("Dia do Vencimento da Comissão dos Representantes não Informado na Configuração da "
                              "Empresa. Verifique...");

    ResultadoEmpenho r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    try {
        // Zero stands for every representative and skips this check, just as it leaves the
        // VENDEDOR condition out of the queries.
        if (p.vendedor != 0) {
            db::Query v(tr, QStringLiteral("SELECT CADASTRO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :EMPRESA AND "
                                           "CADASTRO = :CADASTRO"));
            v.setInt(QStringLiteral("EMPRESA"), p.empresa);
            v.setInt(QStringLiteral("CADASTRO"), p.vendedor);
            v.open();
            if (v.isEmpty())
                throw EmpenhoRecusado("Vendedor não Informado ou Inválido. Verifique...");
        }
        // Must come before the passes, as r.numero is stored in each row they mark.
        gravarCabecalho(tr, p, r);
        // An exclusive limit: with a final date of 31/01 the queries ask for less than 01/02 at
        // midnight, which takes in the whole of the 31st whatever the time of day.
        const QDate fim = p.dataFinal.addDays(1);
        // The enum values are used as numbers from 1 to 4, and r.linhas is indexed by the same
        // number. A pass added to the enum runs only if this limit reaches it.
        for (int n = 1; n <= 4; ++n) {
            // Each pass withholds and writes its own amount per supplier.
            QMap<int, GrupoFornecedor> grupos; // by supplier, in code order
            const auto passo = static_cast<PassoEmpenho>(n);
            if (aoIniciarPasso)
                aoIniciarPasso(passo);
            // Tells where the commission status is kept: on the title in RECEBER for these two
            // passes, on the settlement in IT_RECEBER for the others. It decides which UPDATE is
            // used and whether ITEM is bound; for titles the query returns ITEM as a constant 0.
            const bool titulo = passo == PassoEmpenho::Fatura || passo == PassoEmpenho::PrimeiraParcela;
            db::Query q(tr, SqlPassoEmpenho(passo, p.vendedor != 0));
            q.setInt(QStringLiteral("EMPRESA"), p.empresa);
            q.setString(QStringLiteral("TIPO"), tipoPasso(passo));
            q.setString(QStringLiteral("CREDITADO"), StatusComissaoCreditado);
            q.setDateTime(QStringLiteral("FIM"), QDateTime(fim, QTime(0, 0)));
            if (passo == PassoEmpenho::Fatura)
                q.setDateTime(QStringLiteral("INICIO"), QDateTime(p.dataInicial, QTime(0, 0)));
            if (p.vendedor != 0)
                q.setInt(QStringLiteral("VENDEDOR"), p.vendedor);
            q.open();
            // The condition on the old status makes this a claim: a row is changed only while it
            // is still credited, so the same commission cannot be committed twice. DATA appears in
            // each form except the one for Fatura, and the binding in the loop follows the same
            // rule.
            db::Query marca(tr, titulo ? QStringLiteral("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = :EMPENHADO, "
                                                        "EMPENHO = :EMPENHO%1 WHERE EMPRESA = :EMPRESA AND "
                                                        "DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO "
                                                        "AND SERIE = :SERIE AND SEQ = :SEQ AND "
                                                        "STATUS_COMISSAO_FATURA = :CREDITADO")
                                                 .arg(passo == PassoEmpenho::PrimeiraParcela
                                                          ? QStringLiteral(", DATA_COMISSAO_FATURA_EMPENHADA = :DATA")
                                                          : QString())
                                       : QStringLiteral("UPDATE IT_RECEBER SET STATUS_COMISSAO_LIQUIDACAO = :EMPENHADO, "
                                                        "DATA_COMISSAO_EMPENHADA = :DATA, EMPENHO = :EMPENHO WHERE "
                                                        "EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE "
                                                        "AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ AND "
                                                        "ITEM = :ITEM AND STATUS_COMISSAO_LIQUIDACAO = :CREDITADO"));
            for (q.first(); !q.eof(); q.next()) {
                const QString documento = q.field("DOCUMENTO").asString();
                const int cliente = q.field("CLIENTE").asInt(), numero = q.field("NUMERO").asInt();
                const int serie = q.field("SERIE").asInt(), seq = q.field("SEQ").asInt(), item = q.field("ITEM").asInt();
                marca.setString(QStringLiteral("EMPENHADO"), Empenhado);
                marca.setString(QStringLiteral("CREDITADO"), StatusComissaoCreditado);
                marca.setInt(QStringLiteral("EMPENHO"), r.numero);
                marca.setInt(QStringLiteral("EMPRESA"), p.empresa);
                marca.setString(QStringLiteral("DOCUMENTO"), documento);
                marca.setInt(QStringLiteral("CLIENTE"), cliente);
                marca.setInt(QStringLiteral("NUMERO"), numero);
                marca.setInt(QStringLiteral("SERIE"), serie);
                marca.setInt(QStringLiteral("SEQ"), seq);
                if (!titulo)
                    marca.setInt(QStringLiteral("ITEM"), item);
                if (passo != PassoEmpenho::Fatura)
                    marca.setDateTime(QStringLiteral("DATA"), QDateTime(p.dataFinal, QTime(0, 0)));
                // Another station committed it meanwhile: not counted here.
                if (static_cast<qint64>(marca.execute()) != 1)
                    continue;
                // Counted and summed only after the claim, so the totals cover just the rows this
                // run has marked.
                ++r.linhas[n];
                const double v = q.field("V").asDouble();
                const double comissao = ComissaoLinhaEmpenho(v, q.field("COMISSAO_REAL").asDouble(),
                                                             q.field("PERC_COMISSAO_DESCONTO_IC").asDouble(),
                                                             q.field("COMISSAO").asDouble());
                // The first row of a supplier creates its group. The document goes along with the
                // amount because the totals are kept by TotaisFornecedorEmpenho, which also works
                // out the final value.
                GrupoFornecedor& g = grupos[q.field("FORNECEDOR").asInt()];
                g.planoContas = q.field("PLANO_CONTAS").asString();
                g.totais.somar(documento, comissao);
                QString referencia = QStringLiteral("Empenhado ") + documento + QStringLiteral(" Cliente..: ") +
                                     QString::number(cliente) + QStringLiteral(" Numero..: ") + QString::number(numero) +
                                     QStringLiteral(" Serie..: ") + QString::number(serie) + QStringLiteral(" Parc.: ") +
                                     QString::number(seq);
                // Settlement 1 of parcel 2 is written as "2/1". LiquidacaoIntegral and
                // PrimeiraParcela both end in "/Liq.Integral", and Fatura shows the parcel alone.
                if (passo == PassoEmpenho::Liquidacao)
                    referencia += QStringLiteral("/") + QString::number(item);
                else if (passo != PassoEmpenho::Fatura)
                    referencia += QStringLiteral("/Liq.Integral");
                referencia += QStringLiteral(" R$ ") + os::formatNumber(v, 2);
                r.historicos << HistoricoComissao{referencia,
                                                 passo == PassoEmpenho::Fatura ? QStringLiteral("Inclusão")
                                                                               : QStringLiteral("Alteração"),
                                                 QStringLiteral("Comissão do Representante Empenhado")};
            }
            for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
                // The income tax percentage and its minimum are applied to the sum of this pass
                // alone, not to the supplier's total over the run. When the value comes out as
                // zero no title is written, but the rows behind it stay marked as committed.
                const double valor = it->totais.valor(p.percentualIrpf, p.valorMinimoIrpf);
                if (valor == 0)
                    continue;
                // A supplier present in two passes comes here twice. The second call can grow the
                // title written by the first, since the transaction sees its own changes, and
                // r.titulos then has two entries with the same SEQ, each with its own amount.
                const TituloEmpenho t = gravarTitulo(tr, p, *periodo, it.key(), it->planoContas, valor);
                r.titulos << t;
                r.historicos << HistoricoComissao{DocumentoComissao + QStringLiteral(" Fornecedor..: ") + QString::number(t.fornecedor) +
                                                     QStringLiteral(" Numero..: ") + QString::number(periodo->numeroTitulo) +
                                                     QStringLiteral(" Serie..: ") + SerieEmpenho + QStringLiteral(" Parc.: ") +
                                                     QString::number(t.seq) + QStringLiteral(" R$ ") + os::formatNumber(valor, 2),
                                                 t.novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"),
                                                 periodo->referencia};
            }
        }
        tr.commit();
    } catch (...) {
        // The marks, the header and the titles are undone together, so the commissions are
        // credited again and a later run can take them. The original exception goes on to the
        // caller.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
    return r;
}
