// Items of the internal control: each save or deletion moves the production
// lot and makes the header sums again from the stored items; the document's
// due dates and its deletion.
#include "internal_control/itens_controle_interno.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/repeticao.h"

#include "tests/support/modulo_teste.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

// Runs the item, lot, header and due date routines against a real database and reads their effects
// back with SQL. SetUp stores products, lots and document 1; item() builds the record a test
// saves, and the save writes back the seq and total that later steps rely on. The header starts
// with freight 5 and discount 1, so while items carry no freight of their own its total is the
// products plus 4. p.loteProducao is on when a test begins and decides whether a save moves lot
// units; tests switch it between calls to change the company's lot kind.
class ItensControleInterno : public TesteComModulo {
protected:
    ParametrosItemControleInterno p;

    void SetUp() override
    {
        TesteComModulo::SetUp();
        p.loteProducao = true;
        // The gross weight and cost of product 5 feed checks further down: 2.5 units weigh 2.5 x
        // 0.5 = 1.250 and cost 2.5 x 4 = 10.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, CONTROLA_LOTE, PESO_BRUTO, "
                 "PESO_LIQUIDO, PRECO_CUSTO) VALUES (:E, 5, 'CAMISA', 'REF1', '2', 0.5, 0.4, 4)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, CONTROLA_LOTE) "
                 "VALUES (:E, 6, 'CALCA', 'REF2', '2')",
                 {{"E", EmpresaAtual}});
        // Lots 10 and 11 hold only 5 and 3 units, so a save can overrun them. Lot 12 belongs to
        // REF2 and must be refused for product 5, while lot 13 has room for large quantities. All
        // start with nothing moved, so a later "0/0" means fully given back.
        for (const auto& [lote, ref, qtd] : {std::tuple{10, "REF1", 5}, std::tuple{11, "REF1", 3},
                                             std::tuple{12, "REF2", 100}, std::tuple{13, "REF1", 1000}})
            executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
                     "VALUES (:E, :N, :R, :Q, 0, 0)",
                     {{"E", EmpresaAtual}, {"N", lote}, {"R", QString::fromLatin1(ref)}, {"Q", qtd}});
        cabecalho(1);
    }
    void cabecalho(int numero)
    {
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, VALOR_FRETE, VALOR_DESCONTO) "
                 "VALUES (:E, :N, 1, 5, 1)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Leaves seq and total for the save to fill in. Lot 0 stands for an item without a lot, and
    // the default price of 10 keeps sums easy to follow: 3 units make 30.
    ItemControleInterno item(int produto, double quantidade, int lote, double valor = 10, int numero = 1)
    {
        ItemControleInterno i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.produto = produto;
        i.descricao = QStringLiteral("x");
        i.quantidade = quantidade;
        i.lote = lote;
        i.valor = valor;
        return i;
    }
    // Joins both counters into one text such as "2/2", so a single comparison shows that they
    // moved together.
    QString lote(int n)
    {
        return ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", n}});
    }
    // The column text goes into the SELECT as written, so expressions work too. The result is
    // compared as text, which is why callers that expect fixed decimals add a CAST.
    QString cab(const QString& colunas, int numero = 1)
    {
        return ler("SELECT " + colunas + " FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(ItensControleInterno, LoteAcompanhaQuantidadeTrocaEExclusao)
{
    auto i = item(5, 2.5, 10);
    auto r = GravarItemControleInterno(banco, i, p);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(i.seq, 1);
    // The lot counts whole units although the item keeps its fraction: 2.5 moves 2.
    EXPECT_EQ(lote(10), "2/2");
    // 2.5 x 10 = 25.00 of products; with freight 5 and discount 1 the total is 29.00.
    EXPECT_EQ(cab("CAST(TOTAL_PRODUTO AS NUMERIC(15,2)) || '|' || CAST(TOTAL AS NUMERIC(15,2)) || '|' || CAST(PESO_BRUTO AS NUMERIC(15,3))"), "25.00|29.00|1.250");
    // The margin is the item's total less its cost: 25 - 2.5 x 4 = 15.
    EXPECT_EQ(ler("SELECT MARGEM_CONTRIBUICAO FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              "15");

    // The seq from the first save is still in i, so this rewrites the same row. The lot ends at 3,
    // not at 2 + 3.
    i.quantidade = 3.0;
    ASSERT_TRUE(GravarItemControleInterno(banco, i, p).gravado);
    EXPECT_EQ(lote(10), "3/3");

    // Lot 11 holds 3: 4 units do not fit, and nothing moves.
    i.lote = 11;
    i.quantidade = 4;
    r = GravarItemControleInterno(banco, i, p);
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.mensagem.contains("Lote Nrº 11")) << r.mensagem.toStdString();
    EXPECT_EQ(i.quantidade, 4) << "the refused item stays as typed on the screen";
    EXPECT_EQ(lote(10), "3/3");
    EXPECT_EQ(lote(11), "0/0");
    EXPECT_EQ(cab("TOTAL_PRODUTO"), "30");

    // The previous quantity counts only on its own lot: 3 fit into lot 11.
    i.quantidade = 3;
    ASSERT_TRUE(GravarItemControleInterno(banco, i, p).gravado);
    EXPECT_EQ(lote(10), "0/0");
    EXPECT_EQ(lote(11), "3/3");

    // A lot of another reference is refused.
    i.lote = 12;
    r = GravarItemControleInterno(banco, i, p);
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.mensagem.contains("esta utilizando a Referência REF2")) << r.mensagem.toStdString();
    EXPECT_EQ(lote(11), "3/3");

    // After the refusal i still names lot 12, but the deletion receives only the key. It has to
    // find lot 11 in the stored row, and 11 is where the units come back.
    ASSERT_TRUE(ExcluirItemControleInterno(banco, EmpresaAtual, 1, i.seq, p).gravado);
    EXPECT_EQ(lote(11), "0/0");
    // With no items left the header falls back to freight less discount, 5 - 1 = 4.00, rather than
    // to zero.
    EXPECT_EQ(cab("CAST(TOTAL_PRODUTO AS NUMERIC(15,2)) || '|' || CAST(TOTAL AS NUMERIC(15,2)) || '|' || CAST(QUANTIDADE AS NUMERIC(15,3))"), "0.00|4.00|0.000");
}

// The company's lot kind changed while items stand: an item's change or
// deletion takes back what its save moved in its lot, and nothing it did not.
TEST_P(ItensControleInterno, LoteDesfeitoPeloQueOItemMoveuNaoPeloTipoDeLoteDeHoje)
{
    auto a = item(5, 4, 13);
    ASSERT_TRUE(GravarItemControleInterno(banco, a, p).gravado);
    EXPECT_EQ(lote(13), "4/4");
    p.loteProducao = false;
    // Lots are off by now, yet the 4 units moved by the save must still return. Going by today's
    // setting would leave lot 13 at "4/4".
    ASSERT_TRUE(ExcluirItemControleInterno(banco, EmpresaAtual, 1, a.seq, p).gravado);
    EXPECT_EQ(lote(13), "0/0");

    auto b = item(5, 2, 13);
    ASSERT_TRUE(GravarItemControleInterno(banco, b, p).gravado);
    EXPECT_EQ(lote(13), "0/0");
    p.loteProducao = true;
    // The reverse case: this item moved nothing when it was saved, so taking its 2 units back
    // would push the counters below zero.
    ASSERT_TRUE(ExcluirItemControleInterno(banco, EmpresaAtual, 1, b.seq, p).gravado);
    EXPECT_EQ(lote(13), "0/0");

    auto c = item(5, 3, 13);
    ASSERT_TRUE(GravarItemControleInterno(banco, c, p).gravado);
    EXPECT_EQ(lote(13), "3/3");
    p.loteProducao = false;
    c.quantidade = 5;
    // A change first undoes what the stored item moved and then applies the current setting. The 3
    // units return and the new 5 are not taken, hence "0/0".
    ASSERT_TRUE(GravarItemControleInterno(banco, c, p).gravado);
    EXPECT_EQ(lote(13), "0/0");
    p.loteProducao = true;
    c.quantidade = 6;
    // The stored quantity is 5 but it moved nothing, so the lot receives the full 6 and not just
    // the difference of 1.
    ASSERT_TRUE(GravarItemControleInterno(banco, c, p).gravado);
    EXPECT_EQ(lote(13), "6/6");
    p.loteProducao = false;
    ASSERT_TRUE(ExcluirItemControleInterno(banco, EmpresaAtual, 1, c.seq, p).gravado);
    EXPECT_EQ(lote(13), "0/0");
}

TEST_P(ItensControleInterno, QuantidadeZeroProdutoInexistenteETotalDigitado)
{
    auto i = item(5, 0, 10);
    // A new item with quantity 0 is refused before any row is stored, unlike the stored item
    // below, which the same quantity removes.
    auto r = GravarItemControleInterno(banco, i, p);
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.mensagem, MensagemQuantidadeItemCI);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    i.quantidade = 2;
    ASSERT_TRUE(GravarItemControleInterno(banco, i, p).gravado);
    // A stored item set to 0 goes, taking its totals and lot units with it.
    i.quantidade = 0;
    r = GravarItemControleInterno(banco, i, p);
    EXPECT_TRUE(r.removido);
    EXPECT_EQ(r.mensagem, MensagemQuantidadeItemCI);
    EXPECT_EQ(lote(10), "0/0");
    EXPECT_EQ(cab("TOTAL_PRODUTO"), "0");

    // Product 99 does not exist. The item is dropped without a message, so a caller has to look at
    // descartado to notice it.
    auto x = item(99, 1, 0);
    r = GravarItemControleInterno(banco, x, p);
    EXPECT_TRUE(r.descartado);
    EXPECT_TRUE(r.mensagem.isEmpty());

    // A typed total stands as typed, the price derived from it.
    auto t = item(5, 1000, 13, 0);
    // 1234.56 over 1000 units gives 1.23456 each. A price cut to cents would multiply back to
    // 1230.00, so totalDigitado tells the save to keep the total instead of recalculating it.
    const auto d = LerTotalDigitadoItemCI(1234.56, 1000);
    t.total = d->total;
    t.valor = d->valor;
    t.totalDigitado = true;
    ASSERT_TRUE(GravarItemControleInterno(banco, t, p).gravado);
    EXPECT_EQ(cab("TOTAL_PRODUTO"), "1234.56");
    EXPECT_EQ(lote(13), "1000/1000");
}

TEST_P(ItensControleInterno, EdicoesAoAcasoMantemSomasECotasDosLotes)
{
    // The fixed seed repeats the run within one build. The distributions and the order in which
    // arguments are drawn may differ between toolchains, so step numbers in a failure compare only
    // within the same build.
    std::mt19937 gerador(65);
    std::vector<ItemControleInterno> itens;
    const int lotes[] = {0, 13, 11, 10};
    for (int passo = 0; passo < 40; ++passo) {
        const int acao = std::uniform_int_distribution<int>(0, 2)(gerador);
        if (acao == 0 || itens.empty()) {
            // Quantities run in quarters from 0.25 to 15 and prices from 1.00 to 20.00, so both
            // fractions and overfull lots come up. A save refused by a small lot is a normal
            // outcome and just stays out of the list.
            auto i = item(5, std::uniform_int_distribution<int>(1, 60)(gerador) / 4.0, lotes[passo % 4],
                          std::uniform_int_distribution<int>(100, 2000)(gerador) / 100.0);
            i.valorFrete = std::uniform_int_distribution<int>(0, 3)(gerador) * 0.5;
            if (GravarItemControleInterno(banco, i, p).gravado)
                itens.push_back(i);
        } else if (acao == 1) {
            auto& i = itens[std::uniform_int_distribution<size_t>(0, itens.size() - 1)(gerador)];
            // The edit works on a copy, because a refused save must leave the list equal to what
            // the database still holds.
            auto novo = i;
            novo.quantidade = std::uniform_int_distribution<int>(1, 60)(gerador) / 4.0;
            novo.lote = lotes[std::uniform_int_distribution<int>(0, 3)(gerador)];
            novo.valorFrete = std::uniform_int_distribution<int>(0, 3)(gerador) * 0.5;
            if (GravarItemControleInterno(banco, novo, p).gravado)
                i = novo;
        } else {
            const size_t k = std::uniform_int_distribution<size_t>(0, itens.size() - 1)(gerador);
            ASSERT_TRUE(ExcluirItemControleInterno(banco, EmpresaAtual, 1, itens[k].seq, p).gravado);
            itens.erase(itens.begin() + static_cast<long>(k));
        }
        // The expected sums are rebuilt from the list at every step instead of being carried
        // along, so an error shows up at the step that caused it.
        double produtos = 0, quantidade = 0, freteItens = 0;
        std::map<int, int> unidades;
        for (const auto& i : itens) {
            produtos += i.total;
            quantidade += i.quantidade;
            freteItens += i.quantidade * i.valorFrete;
            // Units are taken per item and then added: two items of 2.5 use 2 + 2 = 4 units, not
            // 5.
            unidades[i.lote] += UnidadesLote(i.quantidade);
        }
        EXPECT_NEAR(cab("TOTAL_PRODUTO").toDouble(), produtos, 0.001) << passo;
        // The typed freight plus what the items add, rounded once.
        const double frete = 5 + std::round(freteItens * 100) / 100;
        // Rounding once matters here: two items of 0.25 at freight 0.50 add 0.125 each, 0.25
        // together, whereas rounding each one first would give 0.26.
        EXPECT_NEAR(cab("QUANTIDADE").toDouble(), quantidade, 0.0001) << passo;
        EXPECT_NEAR(cab("VALOR_FRETE").toDouble(), frete, 0.001) << passo;
        EXPECT_NEAR(cab("TOTAL").toDouble(), produtos + frete - 1, 0.001) << passo;
        // A lot that no listed item uses reads as 0 from the map, so lots emptied by edits and
        // deletions are checked as well.
        for (int l : {10, 11, 13}) {
            const QString u = QString::number(unidades[l]);
            EXPECT_EQ(lote(l), u + "/" + u) << "lote " << l << " passo " << passo;
            EXPECT_LE(unidades[l], ler("SELECT QUANTIDADE FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                                       {{"E", EmpresaAtual}, {"N", l}}).toInt());
        }
    }
}

TEST_P(ItensControleInterno, DuasEstacoesDisputamAsUltimasUnidadesDoLote)
{
    // Each station writes its own document, so the two meet on the lot and not on the same header.
    cabecalho(2);
    // The station that finds the lot held tries again soon, not seconds later.
    PrimeiraEsperaRegistroMs = 20;
    std::atomic<int> gravados{0}, recusados{0};
    auto estacao = [&](int numero) {
        // Each thread opens its own connection, as a separate station would.
        db::Database b = open();
        auto i = item(5, 4, 10, 10, numero);
        const auto r = GravarItemControleInterno(b, i, p);
        (r.gravado ? gravados : recusados)++;
    };
    std::thread t1(estacao, 1), t2(estacao, 2);
    t1.join();
    t2.join();
    // Lot 10 holds 5 and each station asks for 4, so both together would need 8. Either thread may
    // win, which is why only the counts are checked.
    EXPECT_EQ(gravados, 1);
    EXPECT_EQ(recusados, 1);
    EXPECT_EQ(lote(10), "4/4");
}

TEST_P(ItensControleInterno, VencimentosSeguemOTotalAteSeremAlterados)
{
    const QDate hoje(2026, 5, 4);
    executar("UPDATE CONTROLE_INTERNO SET DIAS_01 = 30, DIAS_02 = 60, DIAS_03 = 90, TOTAL = 100 "
             "WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    const auto vencimentos = [&] {
        // Gives the rows in SEQ order as "days:value" pairs, for example "30:33.33 60:33.33
        // 90:33.34".
        return ler("SELECT LIST(DIAS || ':' || CAST(VALOR AS NUMERIC(15,2)), ' ') FROM (SELECT DIAS, VALOR FROM "
                   "IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 1 ORDER BY SEQ)",
                   {{"E", EmpresaAtual}});
    };
    const auto gerar = [&](std::optional<BaseVencimentosCI> antes, const QDate& dia) {
        db::Transaction tr(banco);
        const QString aviso = GerarVencimentosControleInterno(tr, EmpresaAtual, 1, antes, ModoParcelas::Centavos, dia);
        tr.commit();
        return aviso;
    };
    EXPECT_EQ(gerar(std::nullopt, hoje), "");
    // 100 / 3 does not divide evenly in cents; the last row takes the one left over.
    EXPECT_EQ(vencimentos(), "30:33.33 60:33.33 90:33.34");

    // The total grows: rows never edited follow it, their dates kept.
    std::optional<BaseVencimentosCI> antes;
    {
        // The base must be read before the header changes, since it tells the generator what the
        // existing rows were made from.
        db::Transaction tr(banco);
        antes = LerBaseVencimentosCI(tr, EmpresaAtual, 1);
    }
    executar("UPDATE CONTROLE_INTERNO SET DIAS_03 = 0, TOTAL = 200.01 WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(gerar(antes, hoje.addDays(3)), "");
    // Days set to 0 drop the third instalment, and 200.01 splits into 100.00 and 100.01.
    EXPECT_EQ(vencimentos(), "30:100.00 60:100.01");
    // The second run was given 7 May, yet the rows keep 4 May; the text is day first.
    EXPECT_EQ(ler("SELECT MIN(EMISSAO) FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}})
                  .left(10),
              "04/05/2026");

    // An edited row is kept; the warning tells its sum no longer matches.
    executar("UPDATE IT_CONTROLE_INTERNO_VENCIMENTO SET VALOR = 150 WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco);
        antes = LerBaseVencimentosCI(tr, EmpresaAtual, 1);
    }
    executar("UPDATE CONTROLE_INTERNO SET TOTAL = 300 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    EXPECT_EQ(gerar(antes, hoje), AvisoVencimentosDiferentes);
    EXPECT_EQ(vencimentos(), "30:150.00 60:100.01");
    executar("UPDATE CONTROLE_INTERNO SET TOTAL = 250.01 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    // 150.00 + 100.01 is exactly 250.01, so the kept rows match the total again and the warning
    // goes away.
    EXPECT_EQ(gerar(antes, hoje), "");
}

TEST_P(ItensControleInterno, ExclusaoDoDocumentoRecusadaPorTitulosOuNota)
{
    auto i = item(5, 3, 10);
    ASSERT_TRUE(GravarItemControleInterno(banco, i, p).gravado);
    // Stored by hand so that the successful deletion at the end has a due date row to remove too.
    executar("INSERT INTO IT_CONTROLE_INTERNO_VENCIMENTO (EMPRESA, NUMERO, SEQ, DIAS, VALOR) VALUES (:E, 1, 1, 30, 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
             "VALUES (:E, 'CI', 1, 1, 1, 1, 10)",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(ExcluirControleInterno(banco, EmpresaAtual, 1, p), MensagemTitulosControleInterno);
    // The title goes before the invoice number is set, so that the next refusal can only come from
    // the invoice.
    executar("DELETE FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE CONTROLE_INTERNO SET NUMERO_NOTA = '123' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    EXPECT_EQ(ExcluirControleInterno(banco, EmpresaAtual, 1, p), MensagemControleInternoFaturado);
    executar("UPDATE CONTROLE_INTERNO SET NUMERO_NOTA = NULL WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Both refusals must leave the item's units in the lot; only the successful deletion gives
    // them back.
    EXPECT_EQ(lote(10), "3/3");

    EXPECT_EQ(ExcluirControleInterno(banco, EmpresaAtual, 1, p), "");
    EXPECT_EQ(lote(10), "0/0");
    for (const char* t : {"CONTROLE_INTERNO", "IT_CONTROLE_INTERNO", "IT_CONTROLE_INTERNO_VENCIMENTO"})
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QLatin1String(t)),
                      {{"E", EmpresaAtual}}),
                  "0")
            << t;
}

// Tests written with TEST_P run only once their fixture is instantiated, so the fixture has to be
// named here.
KELMARIS_ON_BOTH_ENGINES(ItensControleInterno);
