// The goods-operation control writer: balances kept as quantity less the
// write-offs through registering again, writing off, giving back and
// deleting; two stations writing off one row; the series turned into text on
// a database made while it was a number.
#include "maintenance/atualizacao_esquema.h"
#include "platform/db/error.h"
#include "platform/db/script.h"
#include "schema/schema_scripts.h"
#include "services/operacao_mercadoria.h"
#include "services/repeticao.h"
#include "stock/atualizacao_controle_operacao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/estacoes_paralelas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace operacao_mercadoria;

// One date for all the write-offs, because estado() checks it on each row it reads.
const QDate DataBaixaTeste(2024, 5, 20);

class OperacaoMercadoria : public TesteComModulo {
protected:
    // The queries in estado() spell out the same type, number, series and party, so a change here
    // has to be made there too.
    NotaControleOperacao compra() const { return {EmpresaAtual, CompraEntrada, 500, QStringLiteral("U"), 7}; }

    // Runs f on a transaction of its own, committed.
    template <class F> auto naTransacao(F&& f)
    {
        // The result is held in r until after the commit, so f must return something. An exception
        // from f skips the commit.
        db::Transaction tr(banco, db::readCommittedNoWait());
        auto r = f(tr);
        tr.commit();
        return r;
    }
    void registrar(const NotaControleOperacao& n, QVector<ItemControleOperacao> itens,
                   const QString& cnpj = QStringLiteral("11.222.333/0001-81"))
    {
        // The 0 is there only because naTransacao() needs a value to return.
        naTransacao([&](db::Transaction& tr) {
            RegistrarControleOperacao(tr, n, QStringLiteral("1.915"), cnpj, itens);
            return 0;
        });
    }
    // Returns how many write-offs were stored. Those with a quantity of zero or less are passed
    // over and not counted.
    int baixar(QVector<BaixaOperacao> baixas, int nota, const QString& serie = QStringLiteral("1"))
    {
        return naTransacao([&](db::Transaction& tr) { return GravarBaixasOperacao(tr, baixas, nota, serie, DataBaixaTeste); });
    }
    // "SALDO;ITEM:QUANTIDADE:NOTA/SERIE,..." of the invoice's control row seq.
    QString estado(int seq = 1)
    {
        // The same parameters serve both queries: the balance of the control row and the
        // write-offs under it. They are read separately, so write-offs left behind without their
        // control row would still show.
        const QVariantMap p{{"E", EmpresaAtual}, {"Q", seq}};
        const QString saldo = ler("SELECT SALDO FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND "
                                  "TIPO_NOTA_FISCAL = 'Compra/Entrada' AND NUMERO = 500 AND SERIE = 'U' AND "
                                  "CLIENTE_FORNECEDOR = 7 AND SEQ = :Q",
                                  p);
        const QStringList baixas = linhas("SELECT ITEM, QUANTIDADE, NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL, CAST(DATA AS VARCHAR(10)) FROM "
                                          "IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND SEQ = :Q AND "
                                          "NUMERO = 500 AND SERIE = 'U' ORDER BY ITEM",
                                          p);
        QStringList b;
        // Going through double drops trailing decimals, so a stored 3.000 reads "3". The date is
        // checked here instead of being put into the text, which keeps the expected strings short.
        for (const QString& l : baixas) {
            const QStringList c = l.split('|');
            b << QStringLiteral("%1:%2:%3/%4").arg(c[0], QString::number(c[1].toDouble()), c[2], c[3]);
            EXPECT_EQ(c[4], DataBaixaTeste.toString(Qt::ISODate)) << l.toStdString();
        }
        return (saldo.startsWith('<') ? saldo : QString::number(saldo.toDouble())) + ';' + b.join(',');
    }
};

TEST_P(OperacaoMercadoria, BalancesFollowRegisteringWritingOffGivingBackAndDeleting)
{
    const NotaControleOperacao n = compra();
    // A write-off of q on the first item, the row whose state the steps follow.
    const auto linha = [&](double q) { return BaixaOperacao{n, 1, q}; };
    struct Passo {
        const char* oque;
        std::function<void()> fazer;
        const char* esperado;
    };
    // The steps run in order and each starts from the state the one before left, so none can be
    // moved or dropped alone. Registering again sets the balance to the new quantity less what is
    // already written off: with 3 and 4 off, 12 gives 5, 5 gives -2 and 15 gives 8. A balance
    // below zero is kept, not refused.
    const std::vector<Passo> passos = {
        {"register 10", [&] { registrar(n, {{1, 11, 10}, {2, 12, 4}}); }, "10;"},
        {"write off 3", [&] { EXPECT_EQ(baixar({linha(3), {n, 2, 0}, {n, 2, -1}}, 900), 1); }, "7;1:3:900/1"},
        {"write off 4", [&] { baixar({linha(4)}, 901); }, "3;1:3:900/1,2:4:901/1"},
        {"again at 12", [&] { registrar(n, {{1, 11, 12}, {2, 12, 4}}); }, "5;1:3:900/1,2:4:901/1"},
        {"again at 5", [&] { registrar(n, {{1, 11, 5}}); }, "-2;1:3:900/1,2:4:901/1"},
        {"again at 15", [&] { registrar(n, {{1, 11, 15}}); }, "8;1:3:900/1,2:4:901/1"},
        {"give back the 4",
         [&] {
             // Giving back invoice 901 removes its write-off and returns its 4, so 8 becomes 12.
             // Two document types are passed, though the row belongs to only one of them.
             EXPECT_EQ(naTransacao([&](db::Transaction& tr) {
                           return DevolverBaixasDocumento(tr, EmpresaAtual, {CompraEntrada, VendaEntrada},
                                                          QStringLiteral("11.222.333/0001-81"), 901, "1");
                       }),
                       1);
         },
         "12;1:3:900/1"},
        {"2 and 3 by one invoice", [&] { baixar({linha(2), linha(3)}, 902, "U"); }, "7;1:3:900/1,2:2:902/U,3:3:902/U"},
        {"another party's deletion changes nothing",
         [&] {
             // Invoice 902 of series U does exist, so only the different CNPJ keeps it from
             // matching. The count of 0 and the unchanged state show that the party is part of the
             // search.
             EXPECT_EQ(naTransacao([&](db::Transaction& tr) {
                           return DevolverBaixasDocumento(tr, EmpresaAtual, {CompraEntrada}, "99.999.999/0001-99", 902,
                                                          "U");
                       }),
                       0);
         },
         "7;1:3:900/1,2:2:902/U,3:3:902/U"},
        {"a writing-off invoice deleted gives 5 back",
         [&] {
             // Both write-offs of the invoice go in one call, hence the 2, and their 2 + 3 return
             // to the balance: 7 becomes 12.
             EXPECT_EQ(naTransacao([&](db::Transaction& tr) {
                           return DevolverBaixasDocumento(tr, EmpresaAtual, {CompraEntrada},
                                                          QStringLiteral("11.222.333/0001-81"), 902, "U");
                       }),
                       2);
         },
         "12;1:3:900/1"},
    };
    for (const Passo& p : passos) {
        // The state is read after each step, and the name of the step goes into the failure
        // message, since all steps share this one check.
        p.fazer();
        EXPECT_EQ(estado(), QString::fromLatin1(p.esperado)) << p.oque;
    }
    // The second item went when registered at 5, the only item left is 1.
    EXPECT_EQ(ler("SELECT LIST(SEQ) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    // Only the 3 written off by invoice 900 is left.
    EXPECT_EQ(naTransacao([&](db::Transaction& tr) { return ContarBaixasControleOperacao(tr, n); }), 1);

    // The registering invoice deleted: its rows and their write-offs.
    EXPECT_EQ(naTransacao([&](db::Transaction& tr) { return ExcluirControleOperacao(tr, n); }), 1);
    // Nothing before or after the semicolon: the control row is gone and no write-off stayed
    // behind without it.
    EXPECT_EQ(estado(), "<nenhum>;");
    EXPECT_FALSE(naTransacao([&](db::Transaction& tr) { return ControleOperacaoRegistrado(tr, n); }));
}

TEST_P(OperacaoMercadoria, AWriteOffOfARowThatIsGoneWritesNothing)
{
    const NotaControleOperacao n = compra();
    registrar(n, {{1, 11, 10}});
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The first write-off is good and the second points at a SEQ that was never registered. One
    // bad entry fails the whole call, and after the rollback the balance is still 10, not 8.
    EXPECT_THROW(GravarBaixasOperacao(tr, {{n, 1, 2}, {n, 9, 1}}, 900, "1", DataBaixaTeste), ErroOperacaoMercadoria);
    tr.rollback();
    EXPECT_EQ(estado(), "10;");
}

KELMARIS_ON_BOTH_ENGINES(OperacaoMercadoria);

// A class of its own because parameterised tests are instantiated by fixture name: these run on
// the server engine only, while the tests of the base fixture run on both.
class OperacaoMercadoriaServidor : public OperacaoMercadoria {};

// Two stations write off one row at the same moment: both count, each with
// its own ITEM (the second waits for the first's lock and reads after it).
TEST_P(OperacaoMercadoriaServidor, TwoStationsWritingOffOneRowBothCount)
{
    const NotaControleOperacao n = compra();
    registrar(n, {{1, 11, 10}});
    // This setting lives outside the test, so ReiniciarEsperaRegistro() is called as soon as both
    // stations have finished, before a check can end the test.
    PrimeiraEsperaRegistroMs = 10;
    const double quantidades[] = {3, 4};
    // e is 0 or 1 and picks the quantity and the invoice: station 0 writes off 3 by invoice 900,
    // station 1 writes off 4 by 901. Each has its own connection, so their locks really meet.
    const auto r = testeparalelo::emParalelo(2, [&](int e, const db::Database& conexao) {
        db::Transaction tr(conexao, db::readCommittedNoWait());
        // The block may run more than once, so it holds the complete write and nothing that would
        // add up across attempts. The commit belongs to the helper, which is why none follows
        // here.
        repeticao::repetirComCommit(tr, QStringLiteral("controle"), [&] {
            GravarBaixasOperacao(tr, {{n, 1, quantidades[e]}}, 900 + e, "1", DataBaixaTeste);
        });
    });
    ReiniciarEsperaRegistro();
    EXPECT_EQ(r.falhas, 0);
    const QString s = estado();
    // Either station may come first, so both orders of ITEM are accepted. The balance is 10 - 3 -
    // 4 = 3 in both; a lost update would leave 7 or 6.
    EXPECT_TRUE(s == "3;1:3:900/1,2:4:901/1" || s == "3;1:4:901/1,2:3:900/1") << s.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Server, OperacaoMercadoriaServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);

// ---- the series as text on a database made while it was a number ----

// The goods-operation control's two tables as they stood while the series
// was a number, made again in a copy of the prepared database.
db::Database bancoSerieNumerica(testsupport::Engine engine)
{
    // Cut from the current schema instead of being copied here, so other changes to these tables
    // reach the test without an edit.
    const QString atual = testsupport::trechoEsquema(
        QStringLiteral("stock/schema.sql"), QStringLiteral("CREATE TABLE CONTROLE_OPERACAO_MERCADORIA ("),
        QStringLiteral("ON IT_CONTROLE_OPERACAO_MERCADORIA (EMPRESA, NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL);"));
    QString anterior = atual;
    // One such line in each of the two tables. Were the schema reworded, replace() would change
    // nothing without a word and the test would start from the new layout; this count catches
    // that. EXPECT is used because ASSERT needs a function returning void.
    EXPECT_EQ(anterior.count(QLatin1String("    SERIE VARCHAR(5) NOT NULL,")), 2);
    // The text matches only the SERIE column; SERIE_NOTA_FISCAL is a different name and stays as
    // it is.
    anterior.replace(QLatin1String("    SERIE VARCHAR(5) NOT NULL,"), QLatin1String("    SERIE INTEGER NOT NULL,"));
    // A copy of the run's model of that layout, made once for both engines.
    return testsupport::modeloTrocandoTrechos(engine, {{atual, anterior}});
}

class AtualizacaoControleOperacao : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoControleOperacao, NumberedSeriesBecomeTextKeepingRowsAndKeys)
{
    // Comes first, because the step has to be registered before the upgrade can find it pending
    // and run it.
    RegistrarAtualizacaoStock();
    db::Database banco = bancoSerieNumerica(engine());
    // Every step but the one under test is marked as done, so what the upgrade does below is the
    // work of that step.
    testsupport::concluirPassosMenos(banco, PassoSerieTextoControleOperacao().id);
    testsupport::runSql(banco, "INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                               "CLIENTE_FORNECEDOR, SEQ, CNPJ_CPF, PRODUTO, QUANTIDADE, SALDO) VALUES "
                               "(1, 'Venda/Saida', 55, 1, 8, 1, '123', 4, 10, 6)");
    // SERIE is a number here and must follow the parent row when it becomes text;
    // SERIE_NOTA_FISCAL already holds a letter.
    testsupport::runSql(banco, "INSERT INTO IT_CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                               "CLIENTE_FORNECEDOR, SEQ, ITEM, QUANTIDADE, NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL) "
                               "VALUES (1, 'Venda/Saida', 55, 1, 8, 1, 1, 4, 70, 'U')");
    EXPECT_TRUE(VerificarEstadoEsquema(banco).pendentes.contains(PassoSerieTextoControleOperacao().descricao));

    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // Joins the two tables on the converted column and looks for the text '1'. One row comes back
    // only if both sides were converted alike, and it must carry the old balance 6, quantity 4 and
    // series U.
    EXPECT_EQ(testsupport::firstValueOrNone(banco, "SELECT CAST(C.SALDO AS INTEGER) || '|' || CAST(I.QUANTIDADE AS INTEGER) || '|' || I.SERIE_NOTA_FISCAL FROM "
                                                   "CONTROLE_OPERACAO_MERCADORIA C JOIN IT_CONTROLE_OPERACAO_MERCADORIA I ON "
                                                   "I.EMPRESA = C.EMPRESA AND I.TIPO_NOTA_FISCAL = C.TIPO_NOTA_FISCAL AND "
                                                   "I.NUMERO = C.NUMERO AND I.SERIE = C.SERIE AND I.SEQ = C.SEQ WHERE C.SERIE = '1'"),
              "6|4|U");
    // A lettered series now, and the key still holds.
    testsupport::runSql(banco, "INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                               "CLIENTE_FORNECEDOR, SEQ) VALUES (1, 'Compra/Entrada', 55, 'U', 8, 1)");
    // The same key as the row converted above, now written as text, so the insert must hit the
    // primary key rebuilt over the new column.
    EXPECT_THROW(testsupport::runSql(banco, "INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, "
                                            "NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ) VALUES "
                                            "(1, 'Venda/Saida', 55, '1', 8, 1)"),
                 db::Error);
    // Both indexes must be there after the columns were changed; RDB$INDICES is the Firebird
    // catalogue of them.
    EXPECT_EQ(testsupport::firstValueOrNone(banco, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                                                   "('IDXCNPJ_CONTROLE_OPERACAO', 'IDXNOTA_IT_CONTROLE_OPERACAO')"),
              "2");
    // A second run finds nothing to do, so the step has been recorded as done.
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

// Product lines stored before they recorded whether they moved their bar
// code: each takes its company's switch of the day of the upgrade.
TEST_P(AtualizacaoControleOperacao, ProductLinesStoredBeforeTakeTheSwitchOfTheUpgrade)
{
    RegistrarAtualizacaoStock();
    const QStringList tabelas{QStringLiteral("IT_ENTRADA_ESTOQUE_PRODUTO"), QStringLiteral("IT_BAIXA_ESTOQUE_PRODUTO")};
    QStringList desfazer;
    // Dropping the column from both tables brings back the layout in which the lines were stored
    // without it.
    for (const QString& t : tabelas)
        desfazer << QStringLiteral("ALTER TABLE %1 DROP CODIGO_BARRA_LANCADO").arg(t);
    db::Database banco = testsupport::modeloDesfeito(engine(), desfazer);
    testsupport::concluirPassosMenos(banco, PassoCodigoBarraLancadoLinhasEstoque().id);
    // The two companies differ only in UTILIZA_MULTIPLO_CODIGO_BARRA, so the values found after
    // the upgrade show which switch was read and that each line took the one of its own company.
    for (const auto& [empresa, chave] : {std::pair{1, "2"}, std::pair{2, "1"}})
        testsupport::runSql(banco, QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, "
                                                  "UTILIZA_MULTIPLO_CODIGO_BARRA) VALUES (%1, '1', '1', '%2') "
                                                  "MATCHING (EMPRESA)")
                                       .arg(empresa)
                                       .arg(QLatin1String(chave)));
    // The same line for each company in each table, with nothing in it to tell how it was stored;
    // the company is all the upgrade has to go by.
    for (const QString& t : tabelas)
        for (int empresa : {1, 2})
            testsupport::runSql(banco, QStringLiteral("INSERT INTO %1 (EMPRESA, NUMERO, SEQ, PRODUTO, CODIGO_BARRA, "
                                                      "QUANTIDADE) VALUES (%2, 7, 1, 1, '789', 2)")
                                           .arg(t)
                                           .arg(empresa));
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // The inner query orders by company, so "2 1" reads as company 1 with its switch at 2 and
    // company 2 with its switch at 1. A single value applied to all lines would give "2 2" or "1
    // 1".
    for (const QString& t : tabelas)
        EXPECT_EQ(testsupport::firstValueOrNone(banco, QStringLiteral("SELECT LIST(CODIGO_BARRA_LANCADO, ' ') FROM "
                                                                      "(SELECT CODIGO_BARRA_LANCADO FROM %1 WHERE "
                                                                      "NUMERO = 7 ORDER BY EMPRESA)")
                                                           .arg(t)),
                  "2 1")
            << t.toStdString();
    EXPECT_EQ(testsupport::executarAtualizacao(banco), 0);
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoControleOperacao);

} // namespace
