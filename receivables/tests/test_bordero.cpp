// Bordereaus on the Firebird server: the total, the credit posted on the
// account across saves and its reversal, and two stations at once.
#include "receivables/bordero.h"
#include "services/globais.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/estacoes_paralelas.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

namespace {

// Drives the bordereau functions against seeded rows and judges them by what the tables hold
// afterwards. A header is saved first, since linking needs the number it returns; titles are then
// linked, the closing call takes the full title list and posts the difference to the account, and
// deletion posts the reversal. Steps are committed before the checks that read them. The account
// starts at zero, which makes its balance the net of the test's own postings.
constexpr int ClienteBordero = 31;
constexpr int ContaBordero = 4;

} // namespace

// Seeds one customer, one account and two collection instructions per test; the literals in
// titulo() have to agree with chave(), which names the same rows.
class BorderoServidor : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'CLIENTE BORDERO')",
                 {{"E", EmpresaAtual}, {"C", ClienteBordero}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, BANCO_BOLETO) VALUES "
                 "(:E, :C, 'BANCO', 'Conta Corrente', 0, 237)",
                 {{"E", EmpresaAtual}, {"C", ContaBordero}});
        // Flag '2' allows discounting and '1' refuses it: TituloDescontavel accepts title 201
        // under instruction 1 and turns down 204 under instruction 2.
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
                 "VALUES (:E, 1, 'DESCONTA', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
                 "VALUES (:E, 2, 'CARTEIRA', '1')",
                 {{"E", EmpresaAtual}});
    }
    // A negative saldo stands for "not given" and stores the full value as the balance:
    // titulo(101, 300) is open for 300, while titulo(205, 10, 1, 0) keeps its explicit 0.
    void titulo(int numero, double valor, int instrucao = 1, double saldo = -1)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, INSTRUCAO_COBRANCA) VALUES (:E, 'NF', :C, :N, 1, 1, '2024-05-01', '2024-06-01', :V, :S, :I)",
                 {{"E", EmpresaAtual}, {"C", ClienteBordero}, {"N", numero}, {"V", valor},
                  {"S", saldo < 0 ? valor : saldo}, {"I", instrucao}});
    }
    static ChaveTitulo chave(int numero) { return {QStringLiteral("NF"), ClienteBordero, numero, 1, 1}; }
    // The situation 3, account 4 and bank 237 set here are what a linked title takes over, seen
    // later as "1/4/237/3".
    CabecalhoBordero cabecalho(int numero, const QString& tipo)
    {
        CabecalhoBordero c;
        c.numero = numero;
        c.emissao = QDate(2024, 5, 10);
        c.situacaoTitulo = 3;
        c.conta = ContaBordero;
        c.banco = 237;
        c.tipo = tipo;
        return c;
    }
    // A new bordereau stored on its own connection; returns its number.
    int novoBordero(const QString& tipo)
    {
        db::Database banco = open();
        db::Transaction tr(banco);
        // Number 0 goes in and the assigned number comes back in g; the two flags are true for
        // this first save and false when an existing header is altered.
        const GravacaoBordero g = GravarCabecalhoBordero(tr, cabecalho(0, tipo), true, true);
        tr.commit();
        return g.numero;
    }
    // Opens a fresh connection for each call and commits before handing back the result, so the
    // next call works on stored data. If f throws, the commit is not reached.
    template <typename F>
    auto naTransacao(F f)
    {
        db::Database banco = open();
        db::Transaction tr(banco, db::readCommittedNoWait());
        // A void result cannot be kept in a variable while the commit runs, hence the two
        // branches. The decltype does not evaluate f, so f runs once.
        if constexpr (std::is_void_v<decltype(f(tr))>) {
            f(tr);
            tr.commit();
        } else {
            auto r = f(tr);
            tr.commit();
            return r;
        }
    }
    QString saldoConta()
    {
        return ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = :C",
                   {{"E", EmpresaAtual}, {"C", ContaBordero}});
    }
    // One "history credit/debit" entry per account line, ordered by NUMERO; an account without
    // lines gives an empty string.
    QString lancamentos()
    {
        db::Database banco = open();
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT HISTORICO, CREDITO, DEBITO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = :C ORDER BY "
                        "NUMERO");
        q.setInt("E", EmpresaAtual);
        q.setInt("C", ContaBordero);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next())
            linhas << QStringLiteral("%1 %2/%3").arg(q.field(0).asString()).arg(q.field(1).asDouble()).arg(
                          q.field(2).asDouble());
        return linhas.join(QLatin1String("; "));
    }
    // The SQL has to use both :E and :N; numero is a bordereau or a title number depending on the
    // column the query compares with :N.
    QString coluna(const char* sql, int numero)
    {
        return ler(QString::fromLatin1(sql), {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(BorderoServidor, DiscountCreditsOnceFollowsTheTotalAndIsReversedOnDeletion)
{
    titulo(101, 300);
    titulo(102, 200);
    titulo(103, 50);
    const int numero = novoBordero(BorderoDescontoDuplicata);
    EXPECT_EQ(numero, 1);
    const CabecalhoBordero b = cabecalho(numero, BorderoDescontoDuplicata);
    for (int n : {101, 102})
        EXPECT_TRUE(naTransacao([&](db::Transaction& tr) { return VincularTituloBordero(tr, b, chave(n)); }).aceito);
    EXPECT_EQ(coluna("SELECT TOTAL FROM BORDERO WHERE EMPRESA = :E AND NUMERO = :N", numero), "500");

    const auto lista = QList<ChaveTitulo>{chave(101), chave(102)};
    // First posting: 300 + 200 = 500. The list is the whole set of titles the bordereau should
    // hold, not an addition to it.
    EXPECT_DOUBLE_EQ(naTransacao([&](db::Transaction& tr) { return ConcluirBordero(tr, numero, lista); }).lancado,
                     500.0);
    // A second save with the same titles posts nothing more.
    EXPECT_DOUBLE_EQ(naTransacao([&](db::Transaction& tr) { return ConcluirBordero(tr, numero, lista); }).lancado, 0.0);
    EXPECT_EQ(saldoConta(), "500");

    // 102 leaves, 103 comes in: only the difference is posted.
    const RelinkBordero r = naTransacao(
        [&](db::Transaction& tr) { return ConcluirBordero(tr, numero, {chave(101), chave(103)}); });
    EXPECT_DOUBLE_EQ(r.total, 350.0);
    // 300 + 50 = 350 against the 500 already posted gives a debit of 150.
    EXPECT_DOUBLE_EQ(r.lancado, -150.0);
    EXPECT_EQ(coluna("SELECT COALESCE(NUMERO_BORDERO, 0) || '/' || COALESCE(CONTA, 0) FROM RECEBER WHERE EMPRESA = "
                     ":E AND NUMERO = :N",
                     102),
              "0/0");
    // 103 was not passed to VincularTituloBordero: ConcluirBordero itself links a title that is
    // new in its list.
    EXPECT_EQ(coluna("SELECT NUMERO_BORDERO || '/' || CONTA || '/' || BANCO || '/' || SITUACAO_TITULO FROM RECEBER "
                     "WHERE EMPRESA = :E AND NUMERO = :N",
                     103),
              "1/4/237/3");
    EXPECT_EQ(saldoConta(), "350");

    // The kind is fixed once something was credited; account and date too.
    CabecalhoBordero outro = b;
    outro.tipo = BorderoSimplesRemessa;
    GravacaoBordero g = naTransacao([&](db::Transaction& tr) { return GravarCabecalhoBordero(tr, outro, false, false); });
    EXPECT_FALSE(g.gravado);
    EXPECT_EQ(g.mensagem, "Não é possível alterar o Tipo do Borderô após o mesmo ter sido lançado. Para isto, exclua o "
                          "registro e lance-o novamente.");
    // Starting again from b leaves the date as the sole difference, so the refusal cannot come
    // from the kind.
    outro = b;
    outro.emissao = b.emissao.addDays(1);
    g = naTransacao([&](db::Transaction& tr) { return GravarCabecalhoBordero(tr, outro, false, false); });
    EXPECT_EQ(g.campoRecusa, "EMISSAO");

    // Deleting reverses what was credited, with the reversal's history.
    EXPECT_DOUBLE_EQ(naTransacao([&](db::Transaction& tr) { return ExcluirBordero(tr, numero); }), 350.0);
    EXPECT_EQ(saldoConta(), "0");
    // 500 credited against 150 + 350 debited brings the balance to 0; the reversal covers the net
    // 350, not the first 500.
    EXPECT_EQ(lancamentos(), "Borderô 1 500/0; Borderô 1 0/150; Estorno Borderô 1 0/350");
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND NUMERO_BORDERO = :N", numero), "0");
}

TEST_P(BorderoServidor, RefusalsKeepTheTitleAndTheTotalAndCollectionOnlyIsTakenOver)
{
    titulo(201, 100);
    titulo(202, 80);
    titulo(203, 60);
    const int desconto = novoBordero(BorderoDescontoDuplicata);
    const int remessa = novoBordero(BorderoSimplesRemessa);
    const int novo = novoBordero(BorderoSimplesRemessa);
    naTransacao([&](db::Transaction& tr) {
        VincularTituloBordero(tr, cabecalho(desconto, BorderoDescontoDuplicata), chave(201));
        VincularTituloBordero(tr, cabecalho(remessa, BorderoSimplesRemessa), chave(202));
    });
    // A cheque line tied to title 203 blocks it. The 1234.5 is what the refusal quotes, formatted
    // as 1.234,50.
    executar("INSERT INTO IT_CHEQUE_RECEBIDO (EMPRESA, CHEQUE_RECEBIDO, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "VALOR) VALUES (:E, 9, 'NF', :C, 203, 1, 1, 1, 1234.5)",
             {{"E", EmpresaAtual}, {"C", ClienteBordero}});

    const CabecalhoBordero b = cabecalho(novo, BorderoSimplesRemessa);
    VinculoBordero v = naTransacao([&](db::Transaction& tr) { return VincularTituloBordero(tr, b, chave(201)); });
    EXPECT_FALSE(v.aceito);
    EXPECT_EQ(v.mensagem, QStringLiteral("O Título 201 Parc. 1 já se encontra lançado no Bordero Nº %1.\rQue é um "
                                         "Bordero de Desconto de Duplicata. Verifique...")
                              .arg(desconto));
    v = naTransacao([&](db::Transaction& tr) { return VincularTituloBordero(tr, b, chave(203)); });
    EXPECT_FALSE(v.aceito);
    EXPECT_EQ(v.mensagem, "O Título  203  Parc.  1 será pago com Cheques Recebidos no valor total de 1.234,50\r"
                          "Impossível Emitir um Bordero para este Título. Verifique");
    EXPECT_DOUBLE_EQ(v.total, 0.0);
    EXPECT_EQ(coluna("SELECT NUMERO_BORDERO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N", 201),
              QString::number(desconto));

    v = naTransacao([&](db::Transaction& tr) { return VincularTituloBordero(tr, b, chave(202)); });
    EXPECT_TRUE(v.aceito);
    EXPECT_DOUBLE_EQ(v.total, 80.0);
    // Taking 202 over also brings its former bordereau's total down from 80 to 0.
    EXPECT_EQ(coluna("SELECT TOTAL FROM BORDERO WHERE EMPRESA = :E AND NUMERO = :N", remessa), "0");

    // Only titles with a balance whose instruction allows discounting.
    titulo(204, 10, 2);
    titulo(205, 10, 1, 0);
    naTransacao([&](db::Transaction& tr) {
        // 201 qualifies although it is still linked to a discount bordereau: that link does not
        // rule a title out here.
        EXPECT_TRUE(TituloDescontavel(tr, chave(201)).has_value());
        EXPECT_FALSE(TituloDescontavel(tr, chave(204)).has_value());
        EXPECT_FALSE(TituloDescontavel(tr, chave(205)).has_value());
    });
    // A collection-only bordereau posts nothing, saved or deleted.
    naTransacao([&](db::Transaction& tr) { ConcluirBordero(tr, novo, {chave(202)}); });
    EXPECT_DOUBLE_EQ(naTransacao([&](db::Transaction& tr) { return ExcluirBordero(tr, novo); }), 0.0);
    // Title 201 sits in a discount bordereau that was not concluded, so this also shows that
    // linking alone posts nothing.
    EXPECT_EQ(lancamentos(), "");
}

TEST_P(BorderoServidor, TwoStationsAddingTitlesToOneBordereauKeepTheSum)
{
    // The station's wait for the held bordereau, short: the waiting is not what is tested here.
    PrimeiraEsperaRegistroMs = 20;
    constexpr int porEstacao = 6;
    for (int i = 0; i < 2 * porEstacao; ++i)
        titulo(300 + i, 10 + i);
    const int numero = novoBordero(BorderoDescontoDuplicata);
    const CabecalhoBordero b = cabecalho(numero, BorderoDescontoDuplicata);
    const auto r = testeparalelo::emParalelo(2, [&](int estacao, const db::Database& conexao) {
        for (int i = 0; i < porEstacao; ++i) {
            // One short transaction per title gives the stations repeated chances to collide on
            // the total; a lost update would leave the sum below 186.
            db::Transaction tr(conexao, db::readCommittedNoWait());
            // Station 0 takes titles 300 to 305 and station 1 takes 306 to 311, so the two meet on
            // the bordereau and not on a title.
            const VinculoBordero v = VincularTituloBordero(tr, b, chave(300 + estacao * porEstacao + i));
            tr.commit();
            // A refusal is a returned value; without the throw the station would end as if it had
            // succeeded.
            if (!v.aceito)
                throw std::runtime_error("title refused");
        }
    });
    EXPECT_EQ(r.falhas, 0);
    // 10 + 11 + ... + 21
    EXPECT_EQ(coluna("SELECT TOTAL FROM BORDERO WHERE EMPRESA = :E AND NUMERO = :N", numero), "186");
}

INSTANTIATE_TEST_SUITE_P(Servidor, BorderoServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
