// The invoice items on a real database: the save checks, the stock and lot
// postings and their reversal, and the header totals the items feed.
#include "invoice/grade_itens_nota.h"
#include "invoice/itens_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "platform/db/query.h"
#include "sales/acoes_pedido_venda.h"
#include "sales/pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "services/estoque_nota_autorizada.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/registro_livre.h"
#include "tests/support/scripted_dialogs.h"

#include <atomic>
#include <random>
#include <thread>

using itens_nota::Efeito;

namespace {

// Fixture that gives each test the same small company: two operation natures, a customer, two
// products, four lots and the pending invoice 1. The helpers save and delete in committed
// transactions and the readers query the tables afterwards, so an expectation compares what the
// database holds and not what the item map says.
class ItensNota : public TesteComModulo {
protected:
    // Handed to each save and delete made through the helpers. Tests change its fields between two
    // calls to play a company setting that changed while items were already stored.
    itens_nota::ParametrosItemNota p;
    // Read by the invoice, save, delete and total helpers at the moment of the call, so assigning
    // it redirects the calls that follow to another series. The whole-invoice deletion below keeps
    // to series 1 whatever this holds.
    int serie = 1;

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The lot kind under which a saved item moves its lot. Tests that clear it, or set the
        // other kind, expect the lot counters to stay where they are.
        p.tipoLote = QStringLiteral("Lote Producao");
        // Nature 5102 has the stock flag '2' and 5949 has '1'. Saving under the first moves the
        // product's balance, saving under the second leaves it alone, and many expectations rest
        // on that difference.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, MOVIMENTA_ESTOQUE, "
                 "INCIDE_SUBSTITUICAO_TRIBUTARIA) VALUES (:E, '5102', 'VENDA', '2', '2', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE) "
                 "VALUES (:E, '5949', 'OUTRA', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, INATIVO) VALUES (:E, 1, 'CLIENTE', 'SC', '1')",
                 {{"E", EmpresaAtual}});
        // The references matter as much as the balances: product 10 is REF-A and product 11 is
        // REF-B, so a lot of the other reference can be offered to an item to provoke a refusal.
        produto(10, "REF-A", 100);
        produto(11, "REF-B", 50);
        // One bound value fills both the committed and the billed counter, so lot 7 starts at
        // 95/95 with 5 of its 100 units left, while lots 5, 6 and 8 start at 0/0. Lot 8 is the one
        // whose reference does not fit product 10.
        for (auto [lote, ref, qtd, fat] : {std::tuple{5, "REF-A", 100, 0}, std::tuple{6, "REF-A", 100, 0},
                                           std::tuple{7, "REF-A", 100, 95}, std::tuple{8, "REF-B", 100, 0}})
            executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
                     "VALUES (:E, :N, :R, :Q, :F, :F)",
                     {{"E", EmpresaAtual}, {"N", lote}, {"R", ref}, {"Q", qtd}, {"F", fat}});
        nota(1);
    }
    // The unit cost 3.3333, the volume 1 and the cubage 0.1 are the same for each product made
    // here. The header and margin expectations multiply them by the item's quantity, so changing
    // them here breaks numbers far below.
    void produto(int codigo, const char* referencia, double saldo)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, CONTROLA_LOTE, "
                 "CONTROLA_ESTOQUE, SALDO, PRECO_CUSTO, VOLUME, CUBAGEM) VALUES (:E, :P, :D, :R, '2', '1', '2', '2', "
                 ":S, 3.3333, 1, 0.1)",
                 {{"E", EmpresaAtual}, {"P", codigo}, {"D", QStringLiteral("PRODUTO %1").arg(codigo)}, {"R", referencia},
                  {"S", saldo}});
    }
    // Makes a header with zero totals, customer 1 and nature 5102 in the current series.
    // NOTA_ENTRADA is '1' here; tests needing an own entry invoice set it to '2' afterwards or
    // insert their own row.
    void nota(int numero, const QString& status = QStringLiteral("Pendente"),
              const QString& finalidade = QStringLiteral("Normal"))
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO, FINALIDADE_EMISSAO_NFE, "
                 "NOTA_ENTRADA, TOTAL, TOTAL_PRODUTO) VALUES (:E, :S, :N, :T, 1, '5102', :F, '1', 0, 0)",
                 {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"T", status}, {"F", finalidade}});
    }
    // Builds an item as the grid would hand it over. It has no SEQ, which makes the save treat it
    // as new, and a lot of 0 becomes an empty text, meaning no lot.
    QVariantMap item(int produto, double quantidade, double valor, int lote = 0)
    {
        return {{"PRODUTO", produto},     {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(produto)},
                {"QUANTIDADE", quantidade}, {"VALOR", valor},
                {"LOTE", lote > 0 ? QString::number(lote) : QString()}};
    }
    // The map is passed by reference because the save writes into it: the SEQ and computed values
    // on success, the stored values or nothing after a cancelling refusal. The commit follows a
    // refusal too, so a posting made before the refusal would stay and be seen by the test. An
    // exception skips the commit. A null b means the fixture's own connection.
    itens_nota::ResultadoItemNota gravar(QVariantMap& i, int numero = 1, const db::Database* b = nullptr)
    {
        db::Transaction tr(b ? *b : banco, db::readCommittedNoWait());
        auto r = itens_nota::GravarItemNota(tr, EmpresaAtual, serie, numero, i, p, [](const QString&) { return true; });
        tr.commit();
        return r;
    }
    // Takes the sequence and not the item map, so the deletion has to work from the stored row and
    // not from what a test may have changed in its map.
    void excluir(int seq, int numero = 1)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        itens_nota::ExcluirItemNota(tr, EmpresaAtual, serie, numero, seq, p);
        tr.commit();
    }
    double saldo(int produto)
    {
        return ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P", {{"E", EmpresaAtual}, {"P", produto}})
            .toDouble();
    }
    // Gives "committed/billed" as one text, so a single comparison checks both counters: "10/10"
    // is billed by an invoice item, "3/0" is reserved by an order and not billed yet.
    QString lote(int numero)
    {
        return ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    double cab(const char* coluna, int numero = 1)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}})
            .toDouble();
    }
    // Returns the differences found between the header totals and the items. An empty list means
    // the header agrees with them.
    QStringList conferir(int numero = 1)
    {
        db::Transaction tr(banco);
        return itens_nota::ConferirTotaisNota(tr, EmpresaAtual, serie, numero);
    }
    // Invoice 1 deleted whole, by its own screen's deletion, under the lot
    // kind given.
    void excluirNota(const QString& tipoLote)
    {
        ConfiguracaoNota cfg;
        cfg.serieNota = 1;
        // This deletion receives no ParametrosItemNota, so the lot kind reaches it through the
        // company's settings and not through p.
        ParsisEmpresaAtual().carregar(QVariantMap{{"TIPO_LOTE", tipoLote}});
        NotaFiscalVenda n(banco, EmpresaAtual, cfg, 1);
        n.definirHoje(QDate::currentDate());
        // A failed ASSERT here leaves this helper but not the calling test, which is why callers
        // check afterwards that the invoice or its items are really gone.
        ASSERT_TRUE(n.AbrirCabecalho(1));
        // The answer is queued before Excluir runs, so the deletion's question finds its Yes
        // without a user.
        testsupport::ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::Yes);
        n.Excluir();
    }
    // Counts within the current series, so two series sharing an invoice number are not added
    // together.
    int itens(int numero = 1)
    {
        return ler("SELECT COUNT(*) FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}})
            .toInt();
    }
};

// One valid item is stored first: 10 units at 5 in lot 5, leaving product 10 at 90, the lot at
// 10/10 and the products total at 50. Each case then edits that same item with one thing wrong and
// must find those numbers unchanged.
TEST_P(ItensNota, RefusalsLeaveStockLotsItemAndHeaderAsTheyWere)
{
    QVariantMap base = item(10, 10, 5, 5);
    ASSERT_TRUE(gravar(base).gravado);
    ASSERT_EQ(saldo(10), 90);
    // A case is one change to the valid item with the exact message and effect it must give. The
    // effect decides what the user's row shows afterwards: the stored values for Cancela, the
    // typed ones for Aborta.
    struct Caso {
        const char* nome;
        std::function<void(QVariantMap&)> mudar;
        QString mensagem;
        Efeito efeito;
    };
    const QString st = QStringLiteral("Para Calcular a Substituição Tributária é Necessário Informar o Tipo da "
                                      "Substituição Tributária\r\"Normal\" ou \"Regime Especial\" no Cadastro do "
                                      "Cliente. Verifique...");
    // In the lot case the 10 units billed in lot 5 are the item's own, so they count as free for
    // its edit: 100 - 10 + 10 - 106 gives the -6 of the message. Lot 8 is refused for its
    // reference, although it has 100 free units.
    const std::vector<Caso> casos = {
        {"natureza", [](QVariantMap& i) { i["NATUREZA_OPERACAO"] = "9999"; },
         "Natureza de Operação do Produto não Informado. Verifique...", Efeito::Cancela},
        {"st", [](QVariantMap& i) { i["PERCENTUAL_ICMS_SUBSTITUICAO"] = 17; }, st, Efeito::Cancela},
        {"quantidade", [](QVariantMap& i) { i["QUANTIDADE"] = 0; },
         "Quantidade do Produto não Informado. Verifique...", Efeito::Cancela},
        {"valor", [](QVariantMap& i) { i["VALOR"] = 0; }, "Valor do Produto não Informado. Verifique...",
         Efeito::Cancela},
        {"ipi devolucao", [](QVariantMap& i) { i["VALOR_IPI_DEVOLUCAO"] = 1; i["PERCENTUAL_IPI_DEVOLUCAO"] = 10; },
         "Item com valor do IPI de Devolução informado para nota fiscal com a finalidade de emissão diferente de "
         "\"Devolução\". Verifique...",
         Efeito::Aborta},
        {"percentual devolucao", [](QVariantMap& i) { i["PERCENTUAL_IPI_DEVOLUCAO"] = 10; },
         "Item com percentual de devolução do IPI informado, mas não informado o valor do IPI de Devolução. "
         "Verifique...",
         Efeito::Aborta},
        {"lote excedido", [](QVariantMap& i) { i["QUANTIDADE"] = 106; },
         "Não é possível lançar um item de nota fiscal com quantidade superior ao Lote Faturado. Verifique... \rLote "
         "Nrº 5\rQuantidade..: 100\rFaturado..: 10\rDiferença..: -6",
         Efeito::Cancela},
        {"referencia do lote", [](QVariantMap& i) { i["LOTE"] = "8"; },
         "O Produto PRODUTO 10 possuí a referência REF-A\rO Lote 8 está utilizando a Referência REF-B. Verifique...",
         Efeito::Cancela},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh copy of the stored item, SEQ included, so that each save is an edit of item 1
        // and no case inherits the change of the one before.
        QVariantMap i = base;
        c.mudar(i);
        const auto r = gravar(i);
        ASSERT_FALSE(r.gravado);
        // Asserted and not merely expected, because the next lines dereference the refusal.
        ASSERT_TRUE(r.recusa);
        EXPECT_EQ(r.recusa->mensagem, c.mensagem);
        EXPECT_EQ(r.recusa->efeito, c.efeito);
        if (c.efeito == Efeito::Cancela)
            EXPECT_EQ(i.value("QUANTIDADE").toDouble(), 10) << "a cancelled edit shows the stored values";
        else
            EXPECT_NE(i, base) << "an aborted save keeps what was typed";
        // The helper has committed by now, so a stock or lot posting made before the refusal and
        // not undone would show up here.
        EXPECT_EQ(saldo(10), 90);
        EXPECT_EQ(lote(5), "10/10");
        EXPECT_EQ(lote(8), "0/0");
        EXPECT_EQ(cab("TOTAL_PRODUTO"), 50);
        EXPECT_EQ(ler("SELECT QUANTIDADE FROM IT_NOTA WHERE EMPRESA = :E AND SEQ = 1", {{"E", EmpresaAtual}}), "10");
    }
    // Negative stock, checked only where the company asks for it.
    p.verificaEstoque = true;
    // The item already holds 10 units, so an edit has 90 + 10 to draw on. A quantity of 100.5
    // would leave -0.5 and is refused; 100 leaves exactly 0 and is stored. The lot is emptied
    // because lot 5 holds 100 and would stop 100.5 by itself.
    QVariantMap i = base;
    i["QUANTIDADE"] = 100.5;
    i["LOTE"] = QString();
    const auto r = gravar(i);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem, "O Produto PRODUTO 10 está com Saldo Negativo. Verifique...");
    EXPECT_TRUE(r.recusa->focarQuantidade);
    // Starts again from the valid item, since the refused save may have rewritten the map.
    i = base;
    i["QUANTIDADE"] = 100;
    i["LOTE"] = QString();
    EXPECT_TRUE(gravar(i).gravado) << "90 left plus the 10 the item holds";
    EXPECT_EQ(saldo(10), 0);
}

// The item save's questions are read with the invoice free: another station
// changes the header at once, and the item is stored when the user agrees.
TEST_P(ItensNota, TheItemSaveAsksWithTheInvoiceFree)
{
    // The Complementary purpose is what makes the save ask about incomplete taxes where other
    // purposes would refuse or pass.
    nota(2, QStringLiteral("Pendente"), QStringLiteral("Complementar"));
    QList<bool> livre;
    // Runs at the moment the question stands. A second connection updates the column to its own
    // value, which needs the row locks but changes no data. The update covers the company's
    // invoices, so a lock held on one of them makes the answer false.
    const auto confirmar = [&](const QString&) {
        livre << testsupport::RegistroLivre(
            outraEstacao(), QStringLiteral("UPDATE NOTA SET OBSERVACAO_LEGISLACAO = OBSERVACAO_LEGISLACAO WHERE EMPRESA = :E"),
            {{QStringLiteral("E"), EmpresaAtual}});
        return true;
    };
    // An ICMS value with neither rate nor base typed leads to two questions, hence the two entries
    // expected in the list. A single entry would mean that one question was no longer asked.
    QVariantMap i = item(10, 1, 10);
    i["VALOR_ICMS"] = 12;
    // The save is called directly because the gravar helper brings its own callback, which agrees
    // without looking at the locks.
    db::Transaction tr(banco, db::readCommittedNoWait());
    const auto r = itens_nota::GravarItemNota(tr, EmpresaAtual, serie, 2, i, p, confirmar);
    tr.commit();
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(livre, (QList<bool>{true, true})) << "the invoice stays locked while the item's question is read";
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}}),
              QStringLiteral("1"));
}

// Calls the check by itself with hand-filled facts, without saving an item. An empty result lets
// the item pass; a filled one carries the refusal's message and effect.
TEST_P(ItensNota, ComplementaryItemsAskForIncompleteTaxes)
{
    itens_nota::DadosVerificacao d;
    d.naturezaExiste = true;
    d.finalidade = QStringLiteral("Complementar");
    QStringList perguntas;
    bool resposta = true;
    const auto confirmar = [&](const QString& t) {
        perguntas << t;
        return resposta;
    };
    // Quantity and price of zero pass here without a question, while the ordinary invoice of the
    // first test refuses each of them.
    EXPECT_FALSE(itens_nota::VerificarItem({{"QUANTIDADE", 0}, {"VALOR", 0}}, d, confirmar));
    EXPECT_TRUE(perguntas.isEmpty());
    // Base and value are given and the rate is missing, so exactly one question comes. With the
    // answer yes the item passes.
    EXPECT_FALSE(itens_nota::VerificarItem({{"BASE_ICMS", 100}, {"VALOR_ICMS", 12}}, d, confirmar));
    EXPECT_EQ(perguntas, QStringList{"Alíquota do Icms não Informado.\r\rDeseja realmente emitir desta forma?"});
    // From here the user says no. The refusal of a question carries its own effect,
    // CancelaSemControles, different from the plain Cancela of a failed check.
    resposta = false;
    const auto r = itens_nota::VerificarItem({{"BASE_ICMS", 100}}, d, confirmar);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->efeito, Efeito::CancelaSemControles);
    // Rate, base and value of the IPI are complete, so what is left to complain about is the CST,
    // which tributoIpiExiste reports as absent by default.
    const auto ipi = itens_nota::VerificarItem({{"ALIQUOTA_IPI", 10}, {"BASE_IPI", 100}, {"VALOR_IPI", 10}}, d, confirmar);
    ASSERT_TRUE(ipi);
    EXPECT_EQ(ipi->mensagem, "CST do Ipi não Informado. Verifique...");
    // With the CST present the check gets further, and the next two items are refused for the
    // amount they lack: the IPI value first, then the ST value.
    d.tributoIpiExiste = true;
    EXPECT_EQ(itens_nota::VerificarItem({{"ALIQUOTA_IPI", 10}, {"BASE_IPI", 100}}, d, confirmar)->mensagem,
              "Valor do IPI não Informado. Verifique...");
    EXPECT_EQ(itens_nota::VerificarItem({{"MVA_SUBSTITUICAO_TRIBUTARIA", 40}, {"BASE_SUBSTITUICAO_TRIBUTARIA", 10}},
                                        d, confirmar)
                  ->mensagem,
              "Valor da ST não Informada. Verifique...");
    // Export invoices need a net weight or a cubage, except while importing.
    itens_nota::DadosVerificacao e;
    // Quantity and price are filled so that the ordinary checks pass and the missing weight and
    // cubage are what remains. The callback given is empty, so this path has to decide without
    // asking.
    e.naturezaExiste = true;
    e.naturezaCabecalho = QStringLiteral("7101");
    const QVariantMap exp{{"QUANTIDADE", 1}, {"VALOR", 1}};
    ASSERT_TRUE(itens_nota::VerificarItem(exp, e, {}));
    EXPECT_EQ(itens_nota::VerificarItem(exp, e, {})->efeito, Efeito::AbortaComControles);
    e.emImportacao = true;
    EXPECT_FALSE(itens_nota::VerificarItem(exp, e, {}));
}

// Follows one item through a changed quantity, product and nature and then its deletion. Each step
// checks that the stock already moved is replaced or kept as a whole: product 10 goes 100, 90, 88,
// 100 and product 11 goes 50, 38, 38, 50.
TEST_P(ItensNota, StockFollowsTheStoredItemAndComesBackOnDelete)
{
    // The stock ledger dates each posting by the station's clock, as every
    // other document's postings are dated.
    const auto dataDaUltimaPostagem = [this] {
        // Takes the posting with the highest number, not the latest date, because the date is what
        // is being tested. The cast to text lets the time of day be compared as well.
        return ler("SELECT FIRST 1 CAST(DATA AS VARCHAR(24)) FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND "
                   "PRODUTO = 10 ORDER BY NUMERO DESC",
                   {{"E", EmpresaAtual}});
    };
    // Puts the station's clock back when the test ends. Being a destructor it also runs when a
    // failed ASSERT returns early; otherwise the fixed clock would stay for the tests that follow.
    struct RelogioReal {
        ~RelogioReal() { DefinirRelogioEstacao(nullptr); }
    } relogioReal;
    DefinirRelogioEstacao([] { return QDateTime(QDate(2021, 5, 4), QTime(10, 30)); });
    QVariantMap a = item(10, 10, 5);
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(saldo(10), 90);
    EXPECT_EQ(dataDaUltimaPostagem(), "2021-05-04 10:30:00.0000");
    // The clock moves on before the edit, so the new posting must take the time of the edit and
    // not repeat the time of the first save.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2021, 5, 6), QTime(8, 0)); });
    a["QUANTIDADE"] = 12;
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(saldo(10), 88);
    EXPECT_EQ(dataDaUltimaPostagem(), "2021-05-06 08:00:00.0000");
    a["PRODUTO"] = 11; // another product: the first gets all back
    // The 12 units go back to product 10, making 100 again, and leave product 11: 50 - 12 = 38.
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(saldo(10), 100);
    EXPECT_EQ(saldo(11), 38);
    // A nature that does not move stock leaves what was moved where it is...
    a["NATUREZA_OPERACAO"] = "5949";
    // The quantity drops to 1 so that a wrongly made posting would show: 11 would come to 49 if
    // the item were posted anew, or to 50 if it were merely undone. It has to stay at 38.
    a["QUANTIDADE"] = 1;
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(saldo(11), 38);
    // ... and the delete gives back exactly that, whatever the status now.
    executar("UPDATE NOTA SET STATUS = 'Faturada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The stored row now says 1 unit, yet 12 come back (38 + 12 = 50), because the deletion
    // reverses what was posted and not the quantity on the row.
    excluir(a["SEQ"].toInt());
    EXPECT_EQ(saldo(11), 50);
    // Two ledger rows are right: 12 out with the change of product and 12 back with the deletion.
    // The edit under nature 5949 must have added none.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = 11",
                  {{"E", EmpresaAtual}}),
              "2");
    // Stock moved only on the invoice's terms.
    p.estoqueNaAutorizacao = true;
    // Invoice 2 is pending and the company moves stock at authorisation, so the save must leave
    // the balance at 100.
    nota(2);
    QVariantMap b = item(10, 3, 5);
    ASSERT_TRUE(gravar(b, 2).gravado);
    EXPECT_EQ(saldo(10), 100);
    p.estoqueNaAutorizacao = false;
    // The reverse situation: the stock is no longer held for the authorisation, but the invoice is
    // already authorised. The save must not move it here either.
    nota(3, QStringLiteral("NFE Autorizada"));
    QVariantMap c = item(10, 3, 5);
    ASSERT_TRUE(gravar(c, 3).gravado);
    EXPECT_EQ(saldo(10), 100);
}

// A company keeping stock per bar code: an invoice item names no code, so it
// moves the product itself, on save, change, delete and authorisation alike.
TEST_P(ItensNota, StockPerBarCodeStillMovesTheInvoicedProduct)
{
    // The two bar codes added below hold 60 and 40, together the 100 of product 10, so that the
    // product's balance and the sum of its codes start out equal.
    ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_MULTIPLO_CODIGO_BARRA, QStringLiteral("2"));
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO) "
             "VALUES (:E, 10, 1, '7890001', 60)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO) "
             "VALUES (:E, 10, 2, '7890002', 40)",
             {{"E", EmpresaAtual}});
    // The item carries no bar code, so the movement is checked on the product: 100 - 5 = 95, then
    // 93 when the quantity becomes 7, then 100 once it is deleted.
    QVariantMap a = item(10, 5, 5);
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(saldo(10), 95);
    a["QUANTIDADE"] = 7;
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(saldo(10), 93);
    excluir(a["SEQ"].toInt());
    EXPECT_EQ(saldo(10), 100);
    // After the whole round the codes must still add up to the product's balance. A save and a
    // deletion that treated the codes differently would leave another sum.
    EXPECT_EQ(ler("SELECT SUM(SALDO) FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = 10",
                  {{"E", EmpresaAtual}}),
              "100");

    // The same rule for the other path that posts stock: this item is held at the save and posted
    // by LancarEstoqueNotaAutorizada, which takes 3 from the 100.
    ParsisEmpresaAtual().carregar(QVariantMap{{"MOVIMENTAR_EST_AUTORIZA_NOTA", "2"}});
    p.estoqueNaAutorizacao = true;
    nota(2, QStringLiteral("NFE Gerada"));
    QVariantMap b = item(10, 3, 5);
    ASSERT_TRUE(gravar(b, 2).gravado);
    // The status has to be changed before the posting is called, because an invoice not yet
    // authorised posts nothing, as the next test checks.
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}});
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_EQ(LancarEstoqueNotaAutorizada(tr, serie, 2), 1);
    tr.commit();
    EXPECT_EQ(saldo(10), 97);
}

// A company that moves stock only at authorisation: the items saved move
// nothing, the authorisation moves each once, and what it moved is what a
// later deletion gives back.
TEST_P(ItensNota, StockHeldForTheAuthorisationMovesOnceWhenAuthorised)
{
    // The setting is given twice because two readers need it: the save looks at p, while the
    // posting at authorisation receives no p and has to find it among the company's settings.
    ParsisEmpresaAtual().carregar(QVariantMap{{"MOVIMENTAR_EST_AUTORIZA_NOTA", "2"}});
    p.estoqueNaAutorizacao = true;
    nota(2, QStringLiteral("NFE Gerada"));
    QVariantMap a = item(10, 3, 5), b = item(11, 4, 5), c = item(11, 2, 5);
    c["NATUREZA_OPERACAO"] = "5949"; // moves no stock
    // Loops over pointers so that the saves write the SEQ into a, b and c themselves and not into
    // copies; the deletion further down needs the SEQ of a.
    for (QVariantMap* i : {&a, &b, &c})
        ASSERT_TRUE(gravar(*i, 2).gravado);
    // Returns how many items were posted, in a transaction of its own, so the test can run the
    // authorisation several times and see what each run did.
    const auto autorizar = [&] {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const int movidos = LancarEstoqueNotaAutorizada(tr, serie, 2);
        tr.commit();
        return movidos;
    };
    EXPECT_EQ(autorizar(), 0); // not authorised yet
    EXPECT_EQ(saldo(10), 100);
    EXPECT_EQ(saldo(11), 50);

    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}});
    // Items a and b count, c does not: 100 - 3 = 97 and 50 - 4 = 46. Had the item of nature 5949
    // been posted too, product 11 would stand at 44 and the result would be 3.
    EXPECT_EQ(autorizar(), 2);
    EXPECT_EQ(saldo(10), 97);
    EXPECT_EQ(saldo(11), 46);
    EXPECT_EQ(ler("SELECT HISTORICO || '|' || CAST(SAIDA AS INTEGER) FROM MOVIMENTACAO_ESTOQUE "
                  "WHERE EMPRESA = :E AND PRODUTO = 10",
                  {{"E", EmpresaAtual}})
                  .toStdString(),
              "Saida - Emissão da Nota Fiscal|3");
    // A second run for the same invoice must find nothing left to post; posting again would bring
    // product 10 to 94.
    EXPECT_EQ(autorizar(), 0);
    EXPECT_EQ(saldo(10), 97);
    // The save of this item moved nothing, so the 3 units given back are those the authorisation
    // posted: 97 + 3 = 100.
    excluir(a["SEQ"].toInt(), 2);
    EXPECT_EQ(saldo(10), 100);

    // Without the company's flag nothing moves, an own entry invoice enters.
    nota(3, QStringLiteral("NFE Autorizada"));
    executar("UPDATE NOTA SET NOTA_ENTRADA = '2' WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}});
    // The row is inserted directly, without the item save, so a movement of product 10 from here
    // on can come from the authorisation alone.
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, NATUREZA_OPERACAO) "
             "VALUES (:E, 1, 3, 1, 10, 5, '5102')",
             {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().carregar(QVariantMap{{"MOVIMENTAR_EST_AUTORIZA_NOTA", "1"}});
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The invoice is authorised and its item moves stock, yet with the company's setting at '1'
    // the result is 0.
    EXPECT_EQ(LancarEstoqueNotaAutorizada(tr, serie, 3), 0);
    ParsisEmpresaAtual().carregar(QVariantMap{{"MOVIMENTAR_EST_AUTORIZA_NOTA", "2"}});
    // The same invoice with the setting at '2' is posted, and as an entry it adds: 100 + 5 = 105.
    EXPECT_EQ(LancarEstoqueNotaAutorizada(tr, serie, 3), 1);
    tr.commit();
    EXPECT_EQ(saldo(10), 105);
}

// Goes through the invoice's own deletion and not the item deletion, so both ways out have to undo
// the same postings. Product 10 returns from 90 to 100, product 11 from 46 to 50 and lot 5 from
// 10/10 to 0/0.
TEST_P(ItensNota, DeletingTheInvoiceGivesItsItemsStockAndLotsBack)
{
    QVariantMap a = item(10, 10, 5, 5), b = item(11, 4, 2);
    ASSERT_TRUE(gravar(a).gravado);
    ASSERT_TRUE(gravar(b).gravado);
    EXPECT_EQ(lote(5), "10/10");
    excluirNota(QStringLiteral("Lote Producao"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(saldo(10), 100);
    EXPECT_EQ(saldo(11), 50);
    EXPECT_EQ(lote(5), "0/0");
}

// One item is edited, moved to another lot and accompanied by further ones, with the lot counters
// checked after each step. Later numbers build on earlier ones, so a step cannot be removed alone.
TEST_P(ItensNota, LotsMoveByWholeUnits)
{
    QVariantMap a = item(10, 10, 5, 5);
    ASSERT_TRUE(gravar(a).gravado);
    a["QUANTIDADE"] = 12;
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(lote(5), "12/12");
    // Changing the lot moves the whole quantity: 12 units leave lot 5 and 12 enter lot 6.
    a["LOTE"] = "6";
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(lote(5), "0/0");
    EXPECT_EQ(lote(6), "12/12");
    // 95 of 100 billed: 6 refused, 5 taken.
    QVariantMap b = item(10, 6, 5, 7);
    // Lot 7 has 100 - 95 = 5 units left, and 5 - 6 gives the -1 at the end of the message.
    const auto r = gravar(b);
    ASSERT_TRUE(r.recusa);
    EXPECT_TRUE(r.recusa->mensagem.endsWith("Diferença..: -1"));
    // A cancelled edit gets its stored values back, but a new item has no stored row to return to,
    // so its map is emptied.
    EXPECT_TRUE(b.isEmpty()) << "a refused new item is dropped";
    // The item is built again because the refusal emptied it. Its 5 units fill the lot exactly to
    // 100/100, which is still allowed.
    b = item(10, 5, 5, 7);
    ASSERT_TRUE(gravar(b).gravado);
    EXPECT_EQ(lote(7), "100/100");
    // Halves go to the even unit.
    QVariantMap c = item(10, 2.5, 1, 5), d = item(10, 3.5, 1, 5);
    // Lot 5 stands at 0/0 here. 2.5 counts as 2 units and 3.5 as 4, together 6; rounding halves
    // upwards would give 3 + 4 = 7.
    ASSERT_TRUE(gravar(c).gravado);
    ASSERT_TRUE(gravar(d).gravado);
    EXPECT_EQ(lote(5), "6/6");
    // The delete gives back what the stored row holds, whatever the screen changed.
    d["LOTE"] = "6";
    // These changes stay in the map and are not saved. The deletion takes off the 4 units that 3.5
    // had counted for, so lot 5 goes from 6 to 2 and lot 6 keeps the 12 of the first item.
    d["QUANTIDADE"] = 50;
    excluir(d["SEQ"].toInt());
    EXPECT_EQ(lote(5), "2/2");
    EXPECT_EQ(lote(6), "12/12");
    // Without production lots a lot number is stored as typed and nothing moves.
    p.tipoLote.clear();
    // Lot 8 belongs to REF-B and product 10 is REF-A. With a lot kind the pair is refused; without
    // one the save accepts it, so the reference check has to depend on the kind as the movement
    // does.
    QVariantMap e = item(10, 9, 1, 8);
    ASSERT_TRUE(gravar(e).gravado);
    EXPECT_EQ(lote(8), "0/0");
}

// The company's lot kind changed while items stand: each undo (the item
// changed, deleted, the invoice deleted or cancelled) takes back what the
// item's save moved in its lot, and nothing it did not move.
TEST_P(ItensNota, LotsAreUndoneByWhatTheItemsSaveMovedNotByTodaysLotKind)
{
    // In these tests the first kind moves the lot and the second does not. Switching p between
    // them plays the company changing its mind after items were saved.
    const QString producao = QStringLiteral("Lote Producao"), fabricacao = QStringLiteral("Lote Fabricacao");
    // The lot kind is also kept in the company's row, which matters at the end of the test: the
    // status updates there go through SQL alone and cannot see p.
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) VALUES (:E, '1', '1', "
             "'Lote Fabricacao') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    // Saved under production lots, deleted under the other kind.
    p.tipoLote = producao;
    QVariantMap a = item(10, 10, 5, 5);
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(lote(5), "10/10");
    p.tipoLote = fabricacao;
    // The kind in force now would move nothing, but the save had moved 10 units, so 10 must come
    // back.
    excluir(a["SEQ"].toInt());
    EXPECT_EQ(lote(5), "0/0");
    // Saved under the other kind, deleted under production lots.
    QVariantMap b = item(10, 4, 5, 6);
    // The opposite direction: this save moved nothing. An undo that followed the kind in force at
    // the deletion would take 4 units from an empty lot and leave -4/-4.
    ASSERT_TRUE(gravar(b).gravado);
    p.tipoLote = producao;
    excluir(b["SEQ"].toInt());
    EXPECT_EQ(lote(6), "0/0");
    // Changed after the switch: what it moved goes back, nothing new moves;
    // changed again under production lots it moves its whole quantity.
    QVariantMap c = item(10, 3, 5, 5);
    ASSERT_TRUE(gravar(c).gravado);
    EXPECT_EQ(lote(5), "3/3");
    p.tipoLote = fabricacao;
    c["QUANTIDADE"] = 5;
    // The edit first gives back the 3 units of the earlier save and then, under the other kind,
    // posts none of the new 5. That leaves 0/0 and neither 3/3 nor 5/5.
    ASSERT_TRUE(gravar(c).gravado);
    EXPECT_EQ(lote(5), "0/0");
    p.tipoLote = producao;
    c["QUANTIDADE"] = 6;
    // The stored item holds 5 units but has none in the lot, so the full 6 must move. Posting the
    // difference between the quantities would give 1/1.
    ASSERT_TRUE(gravar(c).gravado);
    EXPECT_EQ(lote(5), "6/6");
    // The whole invoice deleted under the other kind gives back what its
    // items moved.
    excluirNota(fabricacao);
    // Confirms that the deletion really took place, since a failure inside the helper does not
    // stop this test.
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(lote(5), "0/0");
    // An invoice authorised and cancelled under production lots gives back
    // only what its items moved: one saved under the other kind moved nothing.
    nota(2);
    p.tipoLote = fabricacao;
    // Item d is saved under the kind that moves nothing and item e under production lots, so one
    // invoice holds both sorts: lot 6 stays at 0/0 and lot 5 goes to 2/2.
    QVariantMap d = item(10, 7, 5, 6);
    ASSERT_TRUE(gravar(d, 2).gravado);
    p.tipoLote = producao;
    QVariantMap e = item(10, 2, 5, 5);
    ASSERT_TRUE(gravar(e, 2).gravado);
    executar("UPDATE PARSIS SET TIPO_LOTE = 'Lote Producao' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The invoice becomes authorised first and cancelled second, by plain status updates. No undo
    // routine is called here, so the lots have to follow from the change of status itself.
    for (const char* status : {"NFE Autorizada", "NFE Cancelada"})
        executar("UPDATE NOTA SET STATUS = :T WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = 2",
                 {{"E", EmpresaAtual}, {"S", serie}, {"T", QString::fromLatin1(status)}});
    // Taking back the 7 units of item d, which were never posted, would leave -7/-7 here. Lot 5
    // gives back its 2 units.
    EXPECT_EQ(lote(6), "0/0");
    EXPECT_EQ(lote(5), "0/0");
}

// Marks an item as billing a line of another document and checks that its save, edit and deletion
// leave the lot to that document.
TEST_P(ItensNota, ItemsBillingAnInternalControlLeaveTheLotToIt)
{
    // Lot 7 already counts 95 units, among them the 6 of the billed document's
    // item: the invoice item neither moves nor measures the lot again.
    auto doControle = [&](double quantidade) {
        QVariantMap i = item(10, quantidade, 5, 7);
        i["NUMERO_CONTROLE_INTERNO"] = 30;
        i["SEQ_CONTROLE_INTERNO"] = 1;
        return i;
    };
    // Lot 7 has 5 units left, so an ordinary item of 6 is refused there. This one passes and the
    // counters stay at 95/95, because its units are already among the 95.
    QVariantMap a = doControle(6);
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(lote(7), "95/95");
    a["QUANTIDADE"] = 4;
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(lote(7), "95/95");
    excluir(a["SEQ"].toInt());
    EXPECT_EQ(lote(7), "95/95");
    // The invoice deleted whole: its own item gives its units back, the
    // document's item leaves them.
    QVariantMap b = doControle(6), c = item(10, 3, 5, 7);
    // Both items name lot 7, but the plain one of 3 units is the one that moves it: 95 + 3 = 98.
    // The deletion of the invoice must then take off 3, and not 9.
    ASSERT_TRUE(gravar(b).gravado);
    ASSERT_TRUE(gravar(c).gravado);
    EXPECT_EQ(lote(7), "98/98");
    excluirNota(QStringLiteral("Lote Producao"));
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(lote(7), "95/95");
}

// An order item of 3 units reserved in lot 5 is billed, the invoice
// cancelled and the order billed again: the lot counts the 3 units once as
// committed and once as billed, while an item of the invoice's own counts
// in both and leaves with the cancellation.
TEST_P(ItensNota, AnOrderBilledCancelledAndBilledAgainCountsItsUnitsOnce)
{
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) VALUES (:E, '1', '1', "
             "'Lote Producao') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    // Makes sure the row holds the production kind before anything depends on it; the
    // cancellations below change the status by SQL and do not look at p.
    ASSERT_EQ(ler("SELECT TIPO_LOTE FROM PARSIS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "Lote Producao");
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 40, 1, 'Pendente')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, QUANTIDADE_FATURADA, LOTE) "
             "VALUES (:E, 40, 1, 10, 3, 0, 5)",
             {{"E", EmpresaAtual}});
    {
        // The transaction is closed before the lot is read. Reserving raises the committed counter
        // and leaves the billed one, hence 3/0.
        db::Transaction tr(banco, db::readCommittedNoWait());
        ReservarLotesPedido(tr, EmpresaAtual, 40);
        tr.commit();
    }
    ASSERT_EQ(lote(5), "3/0");
    // Invoice 1 comes from SetUp, so a header is made for the other numbers alone. The item
    // billing the order is saved before the invoice's own item and therefore gets SEQ 1, which the
    // last deletion of this test relies on.
    const auto faturar = [&](int numero) {
        if (numero != 1)
            nota(numero);
        QVariantMap i = item(10, 3, 5, 5);
        i["NUMERO_PEDIDO_VENDA"] = 40;
        i["SEQ_PEDIDO_VENDA"] = 1;
        ASSERT_TRUE(gravar(i, numero).gravado);
        QVariantMap proprio = item(10, 2, 5, 6);
        ASSERT_TRUE(gravar(proprio, numero).gravado);
    };
    // Passes through the authorised status before the cancelled one, as an invoice would, and
    // leaves the undoing of lots and billed quantity to the status change.
    const auto cancelar = [&](int numero) {
        for (const char* status : {"NFE Autorizada", "NFE Cancelada"})
            executar("UPDATE NOTA SET STATUS = :T WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N",
                     {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"T", QString::fromLatin1(status)}});
    };
    const auto faturada = [&] {
        return ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 40",
                   {{"E", EmpresaAtual}});
    };
    faturar(1);
    // Billing raises the billed counter to 3 and leaves the committed one, which the order had
    // raised already; 6/3 would count the units twice. The invoice's own item has no reservation
    // behind it and raises both, giving 2/2.
    EXPECT_EQ(lote(5), "3/3");
    EXPECT_EQ(lote(6), "2/2");
    EXPECT_EQ(faturada(), "3");
    cancelar(1);
    // The order still stands, so its reservation remains and just the billed units go: 3/0. The
    // own item of 2 units leaves both counters of lot 6, and the order line has 0 billed again,
    // ready for the next invoice.
    EXPECT_EQ(lote(5), "3/0");
    EXPECT_EQ(lote(6), "0/0");
    EXPECT_EQ(faturada(), "0");
    faturar(2);
    EXPECT_EQ(lote(5), "3/3");
    EXPECT_EQ(lote(6), "2/2");
    EXPECT_EQ(faturada(), "3");
    // The item deleted gives the order's lot its billed units only.
    excluir(1, 2);
    // SEQ 1 of invoice 2 is the item that bills the order. Its deletion behaves like the
    // cancellation and leaves the order's 3 units committed.
    EXPECT_EQ(lote(5), "3/0");
}

// An order item of 10 units reserved in a lot, 4 of them billed by an
// invoice item: cancelling or deleting the order releases the 6 it still
// holds unbilled there; the 4 stay committed until the invoice item gives
// them back (deleted, or its invoice cancelled). A lot must never count the
// billed units as free to reserve, nor give them back twice.
TEST_P(ItensNota, AnOrderUndoneLeavesItsBilledUnitsToTheInvoiceItem)
{
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, TIPO_LOTE) VALUES (:E, '1', '1', "
             "'Lote Producao') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    // The two ways to undo each document. The cases combine them, because every pair has to end
    // with empty lots.
    enum class Pedido { Cancelar, Excluir };
    enum class Nota { ExcluirItem, Cancelar };
    // The expected texts give the order's lot and then the invoice's lot, and repeat the same lot
    // when they are one. With 10 reserved and 4 billed, undoing the order first leaves 10 - 6 = 4,
    // so 4/4, and undoing the invoice then leaves 0/0. The other way round the steps read 10/0 and
    // 0/0.
    const struct {
        const char* nome;
        Pedido pedido;
        Nota nota;
        bool notaPrimeiro; // the invoice undone before the order
        bool outroLote;    // the invoice item bills it from another lot
        const char* depoisPedido; // order's lot, invoice's lot
        const char* depoisNota;
    } casos[] = {
        {"cancelled order, item deleted", Pedido::Cancelar, Nota::ExcluirItem, false, false, "4/4 4/4", "0/0 0/0"},
        {"cancelled order, invoice cancelled", Pedido::Cancelar, Nota::Cancelar, false, false, "4/4 4/4", "0/0 0/0"},
        {"deleted order, item deleted", Pedido::Excluir, Nota::ExcluirItem, false, false, "4/4 4/4", "0/0 0/0"},
        {"deleted order, invoice cancelled", Pedido::Excluir, Nota::Cancelar, false, false, "4/4 4/4", "0/0 0/0"},
        {"invoice cancelled first", Pedido::Cancelar, Nota::Cancelar, true, false, "0/0 0/0", "10/0 10/0"},
        {"billed from another lot", Pedido::Cancelar, Nota::ExcluirItem, false, true, "0/0 4/4", "0/0 0/0"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++n;
        // Each case gets an order, an invoice and a pair of lots of its own: case 1 uses number 61
        // and lots 62 and 63, case 2 uses 62 and lots 64 and 65. The cases share a database within
        // the test, so overlapping lots would mix their counters.
        const int pedido = 60 + n, numeroNota = 60 + n, loteA = 60 + 2 * n, loteB = c.outroLote ? loteA + 1 : loteA;
        for (int l : {loteA, loteA + 1})
            executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
                     "VALUES (:E, :N, 'REF-A', 100, 0, 0)",
                     {{"E", EmpresaAtual}, {"N", l}});
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, :N, 1, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", pedido}});
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, QUANTIDADE_FATURADA, LOTE) "
                 "VALUES (:E, :N, 1, 10, 10, 0, :L)",
                 {{"E", EmpresaAtual}, {"N", pedido}, {"L", loteA}});
        {
            // The reservation has to be committed before the invoice item is saved, because
            // billing relies on the units being committed already.
            db::Transaction tr(banco, db::readCommittedNoWait());
            ReservarLotesPedido(tr, EmpresaAtual, pedido);
            tr.commit();
        }
        nota(numeroNota);
        QVariantMap i = item(10, 4, 5, loteB);
        i["NUMERO_PEDIDO_VENDA"] = pedido;
        i["SEQ_PEDIDO_VENDA"] = 1;
        ASSERT_TRUE(gravar(i, numeroNota).gravado);
        const auto lotes = [&] { return (lote(loteA) + ' ' + lote(loteB)).toStdString(); };
        // The state before anything is undone. In the order's own lot the 4 billed units are part
        // of the 10 committed. In another lot nothing was reserved for them, so there they count
        // in both counters, while the order's lot keeps its full 10.
        ASSERT_EQ(lotes(), c.outroLote ? "10/0 4/4" : "10/4 10/4");
        // Undoes the invoice's side as the case says: the item deleted through the item code, or
        // the whole invoice cancelled through its status.
        const auto desfazerNota = [&] {
            if (c.nota == Nota::ExcluirItem) {
                excluir(i["SEQ"].toInt(), numeroNota);
                return;
            }
            for (const char* status : {"NFE Autorizada", "NFE Cancelada"})
                executar("UPDATE NOTA SET STATUS = :T WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N",
                         {{"E", EmpresaAtual}, {"S", serie}, {"N", numeroNota}, {"T", QString::fromLatin1(status)}});
        };
        const auto desfazerPedido = [&] {
            if (c.pedido == Pedido::Excluir) {
                // The deletion of the order runs the callback for an item's sequence within its
                // own transaction, so the lot is released together with the order or not at all.
                const ExclusaoPedido r =
                    ExcluirPedidoVenda(banco, EmpresaAtual, pedido, true, [&](db::Transaction& tr, int seq) {
                        LiberarLoteItemPedido(tr, EmpresaAtual, pedido, seq);
                    });
                ASSERT_TRUE(r.excluido) << r.mensagem.toStdString();
                return;
            }
            // The reason for the cancellation is supplied here in place of the dialog that would
            // ask the user for it.
            DialogosAcaoPedido d;
            d.motivoCancelamento = [] { return std::optional<QString>(QStringLiteral("DESISTIU")); };
            const ResultadoAcaoPedido r = CancelarPedidoVenda(banco, EmpresaAtual, pedido, d, {});
            ASSERT_TRUE(r.alterado) << r.mensagem.toStdString();
        };
        // With the invoice undone first the expected texts are read in the opposite order: 10/0
        // while the order still holds its reservation, then 0/0.
        if (c.notaPrimeiro) {
            desfazerNota();
            EXPECT_EQ(lotes(), c.depoisNota);
            desfazerPedido();
            EXPECT_EQ(lotes(), c.depoisPedido);
            continue;
        }
        desfazerPedido();
        EXPECT_EQ(lotes(), c.depoisPedido);
        // One extra step, tried where the order is cancelled, both documents share the lot and the
        // invoice item still exists to be changed.
        if (c.nota == Nota::ExcluirItem && !c.outroLote && c.pedido == Pedido::Cancelar) {
            // Changed after the cancellation, the item moves its own units.
            i["QUANTIDADE"] = 3;
            // The order holds nothing in the lot any more, so the edit from 4 to 3 units lowers
            // both counters, as for an item of the invoice's own.
            ASSERT_TRUE(gravar(i, numeroNota).gravado);
            EXPECT_EQ(lotes(), "3/3 3/3");
        }
        desfazerNota();
        EXPECT_EQ(lotes(), c.depoisNota);
    }
}

// Two threads play two stations saving into the same invoice and lot at once. One must be stored
// and the other refused by the ordinary lot check, with no unit counted twice.
TEST_P(ItensNota, TwoStationsRaceForTheLastUnitsOfALot)
{
    // Lot 7 has 5 units left; each station asks for 4.
    std::atomic<int> gravados{0}, recusados{0};
    auto estacao = [&] {
        // Each thread opens its own connection, as separate stations would, so the two
        // transactions really compete.
        db::Database b = open();
        // An exception is taken as a collision with the other station and the save is tried again
        // after a pause. A refusal is a normal result: it is counted and ends the loop.
        for (int tentativa = 0;; ++tentativa) {
            try {
                // The item is built anew for each attempt, since a save that failed halfway may
                // already have written into the map.
                QVariantMap i = item(10, 4, 5, 7);
                db::Transaction tr(b, db::readCommittedNoWait());
                const auto r = itens_nota::GravarItemNota(tr, EmpresaAtual, serie, 1, i, p);
                tr.commit();
                (r.gravado ? gravados : recusados)++;
                return;
            } catch (const std::exception&) {
                // Gives up after more than fifty repeats. An exception leaving a thread ends the
                // whole program, so an endless collision cannot go unnoticed.
                if (tentativa > 50)
                    throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    };
    std::thread t1(estacao), t2(estacao);
    t1.join();
    t2.join();
    // Whoever comes first takes 4 of the 5 units, which makes 99/99 and a balance of 96. The other
    // then finds 1 unit for its 4 and is refused.
    EXPECT_EQ(gravados, 1);
    EXPECT_EQ(recusados, 1);
    EXPECT_EQ(lote(7), "99/99");
    EXPECT_EQ(saldo(10), 96);
    EXPECT_TRUE(conferir().isEmpty());
}

// Runs forty random inserts, edits and deletions and compares the header with its items after each
// one. The lot kind is cleared because lots would refuse some of the quantities and are not the
// subject here.
TEST_P(ItensNota, HeaderTotalsFollowRandomInsertsEditsAndDeletes)
{
    p.tipoLote.clear();
    // A return with returned IPI and free-trade-zone reliefs.
    executar("UPDATE NOTA SET FINALIDADE_EMISSAO_NFE = 'Devolução' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The seed is fixed, so a run that fails at some step fails there again and can be followed.
    std::mt19937 gerador(7);
    std::uniform_int_distribution<int> acao(0, 2), centavos(1, 99999);
    QList<int> seqs;
    for (int passo = 0; passo < 40; ++passo) {
        // 0 inserts, 1 edits and 2 deletes. With no item left an insert is forced, since there
        // would be nothing to pick and the remainder by the list's size would divide by zero.
        const int a = seqs.isEmpty() ? 0 : acao(gerador);
        if (a == 2) {
            const int seq = seqs.takeAt(centavos(gerador) % seqs.size());
            excluir(seq);
        } else {
            QVariantMap i;
            if (a == 1) {
                // An edit starts from the row as stored, read in a transaction of its own, so it
                // carries the SEQ and the values that earlier steps left.
                db::Transaction tr(banco);
                i = *itens_nota::LerItemNota(tr, EmpresaAtual, serie, 1, seqs[centavos(gerador) % seqs.size()]);
            } else {
                i = item(10 + centavos(gerador) % 2, 1, 1);
            }
            // Gives quantities from 1 to 7 and, on the next line, prices from 0.01 to 999.99.
            // Neither can be zero, which the save would refuse.
            i["QUANTIDADE"] = 1 + centavos(gerador) % 7;
            i["VALOR"] = centavos(gerador) / 100.0;
            i["VALOR_IPI"] = centavos(gerador) / 100.0;
            // The returned IPI and its percentage are set together: the percentage without the
            // value is refused, and a value needs an invoice for a return, which the header was
            // made above.
            i["VALOR_IPI_DEVOLUCAO"] = centavos(gerador) / 100.0;
            i["PERCENTUAL_IPI_DEVOLUCAO"] = 50;
            // The division by 1000 is done on integers and cuts the number to 0 to 99, so the
            // reliefs stay between 0.00 and 0.99. One draw fills both PIS/COFINS columns, while
            // the two ICMS columns below get separate draws.
            i["DESCONTO_PIS_COFINS"] = i["DESCONTO_PIS_COFINS_TOTAL"] = centavos(gerador) / 1000 / 100.0;
            i["DESCONTO_ICMS"] = centavos(gerador) / 1000 / 100.0;
            i["DESCONTO_ICMS_TOTAL"] = centavos(gerador) / 1000 / 100.0;
            i["VALOR_SUBSTITUICAO_TRIBUTARIA"] = centavos(gerador) / 100.0;
            i["PESO_BRUTO"] = centavos(gerador) / 1000.0;
            ASSERT_TRUE(gravar(i).gravado) << passo;
            // Just an insert adds a sequence, after the save has written it into the map. Edits
            // keep the one already in the list and deletions have taken theirs out.
            if (a == 0)
                seqs << i["SEQ"].toInt();
        }
        // Checked at each step and not once at the end, so a failure names the operation that put
        // the header out of step.
        ASSERT_EQ(conferir(), QStringList()) << "step " << passo;
    }
    // Deletes what is left. The totals are compared with exactly 0, so not even a cent of rounding
    // from the forty steps may remain, and both balances return to their start.
    for (int seq : seqs)
        excluir(seq);
    EXPECT_EQ(cab("TOTAL"), 0);
    EXPECT_EQ(cab("TOTAL_PRODUTO"), 0);
    EXPECT_EQ(cab("PESO_BRUTO"), 0);
    EXPECT_EQ(saldo(10), 100);
    EXPECT_EQ(saldo(11), 50);
}

TEST_P(ItensNota, SavedTwiceUnchangedMovesNothingAndDeleteTakesItAllBack)
{
    // The typed IPI stays only under a nature with manual taxes.
    executar("UPDATE NATUREZA_OPERACAO SET UTILIZA_IMPOSTO_MANUAL = '2' WHERE EMPRESA = :E AND CADASTRO = '5102'",
             {{"E", EmpresaAtual}});
    // The numbers to follow: 3 at 33.33 is 99.99, less the discount of 10 gives 89.99 for the
    // products, and the IPI of 8.99 brings the invoice to 98.98.
    QVariantMap a = item(10, 3, 33.33);
    a["DESCONTO"] = 10;
    a["VALOR_DESCONTO"] = 10.0;
    a["VALOR_IPI"] = 8.99;
    a["VALOR_IPI_DEVOLUCAO"] = 0;
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(a["TOTAL"].toDouble(), 89.99);
    EXPECT_EQ(cab("TOTAL_PRODUTO"), 89.99);
    EXPECT_EQ(cab("TOTAL"), 98.98);
    EXPECT_EQ(cab("VOLUME"), 3);
    EXPECT_NEAR(cab("CUBAGEM"), 0.3, 1e-9);
    // The cost 3.3333 appears on the item with three decimals, and the margin is built on that
    // figure: 3 times 3.333 is 9.999.
    EXPECT_EQ(a["ULTIMO_CUSTO"].toDouble(), 3.333);
    EXPECT_EQ(a["MARGEM_CONTRIBUICAO"].toDouble(), 9.999);
    // Saving the unchanged item again must replace its share in the totals and the stock. Adding
    // it a second time would double the total and bring the balance to 94.
    ASSERT_TRUE(gravar(a).gravado);
    EXPECT_EQ(cab("TOTAL"), 98.98);
    EXPECT_EQ(saldo(10), 97);
    excluir(a["SEQ"].toInt());
    EXPECT_EQ(cab("TOTAL"), 0);
    EXPECT_EQ(cab("TOTAL_PRODUTO"), 0);
    EXPECT_EQ(cab("QUANTIDADE"), 0);
    EXPECT_EQ(itens(), 0);
}

TEST_P(ItensNota, FourthLegislationIsRefusedAndTheHeaderOnesIsNotRepeated)
{
    // Five texts are made: number 5 goes on the header, 1 to 3 fill the three places the items may
    // use, and 4 is the one too many.
    for (int l = 1; l <= 5; ++l)
        executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, OBSERVACAO) VALUES (:E, :L, :D, 'OBS')",
                 {{"E", EmpresaAtual}, {"L", l}, {"D", QStringLiteral("LEI %1").arg(l)}});
    executar("UPDATE NOTA SET LEGISLACAO = 5 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The legislation is read from the product, so each call changes the product before saving a
    // new item of it.
    auto comLei = [&](int lei) {
        executar("UPDATE PRODUTO SET LEGISLACAO = :L WHERE EMPRESA = :E AND CADASTRO = 10",
                 {{"E", EmpresaAtual}, {"L", lei}});
        QVariantMap i = item(10, 1, 10);
        // A braced list is evaluated from left to right, so the save runs first and the second
        // member shows the item as the save left it. With a function call's parentheses that order
        // would not be fixed.
        return std::pair{gravar(i), i};
    };
    auto [r5, i5] = comLei(5);
    ASSERT_TRUE(r5.gravado);
    EXPECT_TRUE(i5["LEGISLACAO"].isNull()) << "the header's own text is not repeated";
    for (int l = 1; l <= 3; ++l) {
        auto [r, i] = comLei(l);
        ASSERT_TRUE(r.gravado);
        EXPECT_EQ(i["DESCRICAO_LEGISLACAO"].toString(), QStringLiteral("LEI %1").arg(l));
    }
    // Kept before the refused save, so the total can be compared without working it out here.
    const double total = cab("TOTAL");
    auto [r4, i4] = comLei(4);
    ASSERT_TRUE(r4.recusa);
    EXPECT_EQ(r4.recusa->mensagem, "Somente é permitido lançar no máximo 3 Legislações na Nota Fiscal. Verifique...");
    // Four items were stored, the one with the header's own text and the three with texts 1 to 3.
    // At one unit each the balance is 100 - 4 = 96.
    EXPECT_EQ(itens(), 4);
    EXPECT_EQ(cab("TOTAL"), total);
    EXPECT_EQ(saldo(10), 96);
}

TEST_P(ItensNota, SalesMultipleWarnsAndStores)
{
    // 30 is no multiple of 12. The outcome is a warning beside a stored item and not a refusal, so
    // callers have to read the warnings even when the save succeeded.
    executar("UPDATE PRODUTO SET QUANTIDADE_VENDA = 12 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    QVariantMap i = item(10, 30, 1);
    const auto r = gravar(i);
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.avisos,
              QStringList{"O Produto PRODUTO 10 está configurado para ser vendido em multiplos de 12,00. Verifique..."});
}

TEST_P(ItensNota, AStoreFailingLeavesStockLotsAndHeaderAsTheyWere)
{
    QVariantMap a = item(10, 10, 5, 5);
    ASSERT_TRUE(gravar(a).gravado);
    // A description longer than the column makes the row's own write fail.
    QVariantMap b = item(10, 4, 5, 5);
    b["DESCRICAO"] = QString(200, QLatin1Char('X'));
    // The exception leaves the helper before its commit, so what the save had posted by then must
    // vanish with the transaction.
    EXPECT_THROW(gravar(b), std::exception);
    // The same failure on an edit, where the old quantity is to be given back as well. Stock, lot
    // and total must still show the 10 units of the first save.
    a["QUANTIDADE"] = 12;
    a["DESCRICAO"] = QString(200, QLatin1Char('X'));
    EXPECT_THROW(gravar(a), std::exception);
    EXPECT_EQ(saldo(10), 90);
    EXPECT_EQ(lote(5), "10/10");
    EXPECT_EQ(cab("TOTAL_PRODUTO"), 50);
    EXPECT_EQ(itens(), 1);
    EXPECT_TRUE(conferir().isEmpty());
}

TEST_P(ItensNota, TwoStationsSavingItemsOfOneProductKeepTheStockChain)
{
    // The station's wait for the held product, short: the waiting is not what is tested here.
    PrimeiraEsperaRegistroMs = 20;
    // The stations use one invoice each, so what they compete for is the product and its ledger
    // and not a common header.
    nota(2);
    std::atomic<int> falhas{0};
    // Saves five items of one unit, each tried until it is stored. A thread that runs out of
    // attempts counts a failure and returns, because an exception escaping from it would end the
    // program before the checks.
    auto estacao = [&](int numero) {
        db::Database b = open();
        for (int n = 0; n < 5; ++n)
            for (int tentativa = 0;; ++tentativa) {
                try {
                    QVariantMap i = item(10, 1, 1);
                    db::Transaction tr(b, db::readCommittedNoWait());
                    if (itens_nota::GravarItemNota(tr, EmpresaAtual, serie, numero, i, p).gravado)
                        tr.commit();
                    // Reached after a refusal too, without a commit. Such an item would be missing
                    // from the count of 10 below.
                    break;
                } catch (const std::exception&) {
                    if (tentativa > 100) {
                        ++falhas;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
    };
    std::thread t1(estacao, 1), t2(estacao, 2);
    t1.join();
    t2.join();
    EXPECT_EQ(falhas, 0);
    // Two stations with five units each: 100 - 10 = 90, and ten items over the two invoices.
    EXPECT_EQ(saldo(10), 90);
    EXPECT_EQ(itens(1) + itens(2), 10);
    // The ledger's running balance (from its own rows) steps down one by one.
    EXPECT_EQ(ler("SELECT COUNT(DISTINCT SALDO) FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = 10",
                  {{"E", EmpresaAtual}}),
              "10");
    // The starting 100 was written on the product without a ledger row, so the ledger counts from
    // zero down to -10. Two stations working from the same last balance would repeat a value,
    // giving fewer than ten distinct ones and a higher minimum.
    EXPECT_EQ(ler("SELECT MIN(SALDO) FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = 10",
                  {{"E", EmpresaAtual}}),
              "-10");
}

// Walks through choosing a product by code, reference and bar code, and what the choice copies
// into the item with and without the header. The sections reuse products 20 to 25 and change them
// as they go, so their order matters.
TEST_P(ItensNota, ProductTypedByCode)
{
    // The classification table is filled without a company column, so the company's number is
    // built into the code to keep this test's rows apart from others.
    const QString ncm = QStringLiteral("9403.%1").arg(EmpresaAtual), inativa = ncm + QStringLiteral("I");
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '2')", {{"C", inativa}});
    struct Caso {
        int codigo;
        const char *inativo, *tipo;
        QString ncm;
        QString mensagem;
    };
    // Product 20 is the good one, and each of the others has one thing wrong: a state other than
    // active (21 and 22), no NCM, an inactive NCM, or the kind that marks a material.
    const std::vector<Caso> casos = {
        {20, "1", "2", ncm, {}},
        {21, "2", "2", ncm, "O Item  PRODUTO 21  está inativo."},
        {22, "3", "2", ncm, "O Item  PRODUTO 22  está inativo."},
        {23, "1", "2", {}, "O Produto PRODUTO 23\restá sem NCM cadastrada. Verifique..."},
        {24, "1", "2", inativa, "O Produto PRODUTO 24\restá cadastrado com uma NCM inativa. Verifique..."},
        {25, "1", "1", ncm, "O Item  PRODUTO 25\restá configurado somente como Material. Para utilizá-lo, configure-o "
                            "para Produto."},
    };
    for (const Caso& c : casos)
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_PRODUTO, CLASSIFICACAO_FISCAL, "
                 "PRECO_VENDA, PESO_BRUTO, PESO_LIQUIDO) VALUES (:E, :P, :D, 'UN', :I, :T, :N, 12.5, 1.5, 1.2)",
                 {{"E", EmpresaAtual}, {"P", c.codigo}, {"D", QStringLiteral("PRODUTO %1").arg(c.codigo)},
                  {"I", c.inativo}, {"T", c.tipo}, {"N", c.ncm.isEmpty() ? QVariant() : QVariant(c.ncm)}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 20, 1, '789')",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // A quantity and a discount are typed before the product. The choice keeps the quantity
        // and clears the discount; a refusal clears both the product and the quantity.
        QVariantMap i{{"QUANTIDADE", 3}, {"DESCONTO", 5}};
        EXPECT_EQ(itens_nota::EscolherProdutoCodigo(tr, EmpresaAtual, i, QString::number(c.codigo), false), c.mensagem);
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(i["PRODUTO"].toInt(), 20);
            EXPECT_EQ(i["CODIGO_BARRA"].toString(), "789");
            EXPECT_EQ(i["VALOR"].toDouble(), 12.5);
            EXPECT_EQ(i["QUANTIDADE"].toDouble(), 3) << "a quantity typed first stays";
            // The product's net weight of 1.2 is multiplied by the 3 units already typed.
            EXPECT_DOUBLE_EQ(i["PESO_LIQUIDO"].toDouble(), 3.6);
            EXPECT_EQ(i["DESCONTO"].toDouble(), 0);
        } else {
            EXPECT_TRUE(i["PRODUTO"].isNull());
            EXPECT_EQ(i["QUANTIDADE"].toDouble(), 0);
        }
    }
    QVariantMap m;
    // With the last argument true a material is accepted, although the table above refuses the
    // same product 25 without it.
    EXPECT_EQ(itens_nota::EscolherProdutoCodigo(tr, EmpresaAtual, m, "25", true), QString()) << "the nature lets materials";
    // The map still holds product 25 from the line above, so the empty product checked next shows
    // that an unknown code clears the earlier choice. It does so without a message, as does a text
    // that is no number.
    EXPECT_EQ(itens_nota::EscolherProdutoCodigo(tr, EmpresaAtual, m, "999", false), QString());
    EXPECT_TRUE(m["PRODUTO"].isNull());
    EXPECT_EQ(itens_nota::EscolherProdutoCodigo(tr, EmpresaAtual, m, "x", false), QString());
    tr.commit();

    // The quantity the choice sets, or finds typed, brings the retained ST along.
    executar("UPDATE PRODUTO SET BASE_ICMS_ST_RETIDO = 10, ALIQ_ICMS_ST_RETIDO = 18, VALOR_ICMS_ST_RETIDO = 1.8, "
             "VALOR_ICMS_SUBSTITUTO = 0.5 WHERE EMPRESA = :E AND CADASTRO = 20",
             {{"E", EmpresaAtual}});
    // With nothing typed the choice sets a quantity of 1, so the retained amounts stay as on the
    // product. With 3 typed the base becomes 30 and the value 5.4, while the rate of 18 is not
    // multiplied.
    for (const double quantidade : {0.0, 3.0}) {
        SCOPED_TRACE(quantidade);
        db::Transaction st(banco);
        QVariantMap i{{"QUANTIDADE", quantidade}};
        ASSERT_EQ(itens_nota::EscolherProdutoCodigo(st, EmpresaAtual, i, "20", false), QString());
        const double q = quantidade > 0 ? quantidade : 1;
        EXPECT_DOUBLE_EQ(i["BASE_ICMS_ST_RETIDO"].toDouble(), 10 * q);
        EXPECT_DOUBLE_EQ(i["ALIQ_ICMS_ST_RETIDO"].toDouble(), 18);
        EXPECT_DOUBLE_EQ(i["VALOR_ICMS_ST_RETIDO"].toDouble(), 1.8 * q);
        EXPECT_DOUBLE_EQ(i["VALOR_ICMS_SUBSTITUTO"].toDouble(), 0.5 * q);
    }

    // With the header: bonus, IPI rate, commission and ICMS situation follow.
    executar("UPDATE CLASSIFICACAO_FISCAL SET ALIQUOTA_IPI = 5 WHERE CADASTRO = :C", {{"C", ncm}});
    // The product says 10 and its classification says 5. The item is expected to take 5, so the
    // two must differ for the check to mean anything.
    executar("UPDATE PRODUTO SET IPI = 10, TRIBUTO = '100' WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
    executar("UPDATE NATUREZA_OPERACAO SET INCIDE_IPI = '2', GERA_COMISSAO = '2', GERA_BONIFICACAO = '2' "
             "WHERE EMPRESA = :E AND CADASTRO = '5102'",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ALIQ_ICMS_INTER_PROD_IMPORTADO, CST_ICMS_INTER_PROD_IMPORTADO) "
             "VALUES (:E, 'PR', 4, '090')",
             {{"E", EmpresaAtual}});
    db::Transaction tr2(banco);
    // The facts of the header that the choice may use; without this argument the earlier calls
    // filled just the product's own data. The name hides the fixture's cab method for the rest of
    // this test.
    itens_nota::CabecalhoEscolha cab;
    cab.natureza = "5102";
    cab.estadoCliente = "PR";
    cab.estadoEmpresa = "SC";
    cab.comissao = 2.5;
    QVariantMap c{{"NATUREZA_OPERACAO", "5102"}, {"ALIQUOTA_ICMS", 12}};
    ASSERT_EQ(itens_nota::EscolherProdutoCodigo(tr2, EmpresaAtual, c, "20", false, &cab), QString());
    EXPECT_EQ(c["BONIFICADO"].toString(), "Sim");
    EXPECT_EQ(c["ALIQUOTA_IPI"].toDouble(), 5);
    EXPECT_EQ(c["PERCENTUAL_COMISSAO"].toDouble(), 2.5);
    // The product's situation 100 keeps its first digit and takes the last two from the state's
    // 090, which gives 190. The rate typed as 12 gives way to the state's 4.
    EXPECT_EQ(c["TRIBUTO"].toString(), "190") << "imported goods to another state: the state's situation";
    EXPECT_EQ(c["ALIQUOTA_ICMS"].toDouble(), 4);
    EXPECT_TRUE(cab.avisos.isEmpty());
    // A reduced situation at a rate without a reduction column falls back, with the warning.
    executar("UPDATE PRODUTO SET TRIBUTO = '020' WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
    db::Transaction tr3(banco);
    QVariantMap r{{"NATUREZA_OPERACAO", "5102"}, {"ALIQUOTA_ICMS", 20.5}};
    // The customer now lives in the company's own state, so the rule for imported goods going to
    // another state is out of play and the rate alone decides.
    cab.estadoCliente = "SC";
    ASSERT_EQ(itens_nota::EscolherProdutoCodigo(tr3, EmpresaAtual, r, "20", false, &cab), QString());
    EXPECT_EQ(r["TRIBUTO"].toString(), "000");
    ASSERT_EQ(cab.avisos.size(), 1);
    EXPECT_TRUE(cab.avisos[0].contains("PRODUTO 20"));

    // The product's nature: its sales one on a sales invoice, its entry one on
    // an own entry invoice, chosen on the grid or imported; none keeps the item's.
    executar("UPDATE PRODUTO SET NATUREZA_OPERACAO = '5101', NATUREZA_OPERACAO_ENTRADA = '3102' WHERE EMPRESA = :E AND "
             "CADASTRO = 20",
             {{"E", EmpresaAtual}});
    // Product 21 has neither nature, so it shows what happens when the product has nothing to
    // offer: the item keeps its 5102.
    executar("UPDATE PRODUTO SET NATUREZA_OPERACAO = NULL, NATUREZA_OPERACAO_ENTRADA = NULL WHERE EMPRESA = :E AND "
             "CADASTRO = 21",
             {{"E", EmpresaAtual}});
    struct CasoNatureza {
        int produto;
        bool entrada;
        const char* natureza;
    };
    for (const CasoNatureza& c : {CasoNatureza{20, false, "5101"}, CasoNatureza{20, true, "3102"},
                                  CasoNatureza{21, true, "5102"}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.produto).arg(c.entrada).toStdString());
        db::Transaction trn(banco);
        itens_nota::CabecalhoEscolha cn;
        cn.natureza = "5102";
        cn.notaEntrada = c.entrada;
        QVariantMap escolhido{{"NATUREZA_OPERACAO", "5102"}};
        const QString r = itens_nota::EscolherProdutoCodigo(trn, EmpresaAtual, escolhido, QString::number(c.produto), true, &cn);
        // Product 21 is inactive and its choice is refused, so the nature after a choice is
        // checked for product 20 alone. The import path below takes the product as given and is
        // checked for both.
        if (c.produto == 20) {
            ASSERT_EQ(r, QString());
            EXPECT_EQ(escolhido["NATUREZA_OPERACAO"].toString(), QLatin1String(c.natureza));
        }
        QVariantMap importado{{"PRODUTO", c.produto}, {"NATUREZA_OPERACAO", "5102"}};
        itens_nota::DefaultsItemImportado(trn, EmpresaAtual, importado, cn);
        EXPECT_EQ(importado["NATUREZA_OPERACAO"].toString(), QLatin1String(c.natureza));
    }
    // Removes the natures again, so that the price cases below run under the header's 5102.
    executar("UPDATE PRODUTO SET NATUREZA_OPERACAO = NULL, NATUREZA_OPERACAO_ENTRADA = NULL WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});

    // The price rule: the header's order item, else the cost, else the
    // price list (no list: the sale price).
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 7.777, OBSERVACAO_FATURAMENTO_PRODUTO = 'FRAGIL', ALIQUOTA_IMPORTACAO = 14 "
             "WHERE EMPRESA = :E AND CADASTRO = 20",
             {{"E", EmpresaAtual}});
    // The product on two lines of the order, the later one stored first: the
    // first line's price, whatever order the database returns them in.
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, VALOR) VALUES (:E, 7, 3, 20, 8.5)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, VALOR) VALUES (:E, 7, 1, 20, 9.99)",
             {{"E", EmpresaAtual}});
    struct CasoPreco {
        int pedido;
        bool custo;
        double preco;
    };
    // Order 7 has the product, so its price wins although the cost is asked for as well. Order 8
    // does not exist: the cost 7.777 is taken as 7.78 when wanted, and otherwise the sale price
    // 12.5, as with no order at all.
    for (const CasoPreco& c : {CasoPreco{7, true, 9.99}, CasoPreco{8, true, 7.78}, CasoPreco{8, false, 12.5},
                               CasoPreco{0, false, 12.5}}) {
        SCOPED_TRACE(c.pedido);
        db::Transaction trp(banco);
        itens_nota::CabecalhoEscolha cp;
        cp.natureza = "5102";
        cp.numeroPedido = c.pedido;
        cp.utilizaPrecoCusto = c.custo;
        QVariantMap i{{"NATUREZA_OPERACAO", "5102"}};
        ASSERT_EQ(itens_nota::EscolherProdutoCodigo(trp, EmpresaAtual, i, "20", false, &cp), QString());
        EXPECT_DOUBLE_EQ(i["VALOR"].toDouble(), c.preco);
        EXPECT_TRUE(i["OBSERVACAO"].isNull()) << "the remark only with its parameter";
    }

    // Another state's customer takes the sheet of the invoice's month (its
    // last day included), the remark with its parameter, and an import
    // invoice the product's import tax on the item's total.
    executar("INSERT INTO FCI (EMPRESA, NUMERO, DATA, PRODUTO, PERCENTUAL_CONTEUDO_IMPORTACAO, NUMERO_FCI) VALUES "
             "(:E, 1, '2026-04-30 18:00', 20, 41.5, 'FCI-ABRIL')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FCI (EMPRESA, NUMERO, DATA, PRODUTO, PERCENTUAL_CONTEUDO_IMPORTACAO, NUMERO_FCI) VALUES "
             "(:E, 2, '2026-05-01', 20, 60, 'FCI-MAIO')",
             {{"E", EmpresaAtual}});
    struct CasoFci {
        QDate emissao;
        const char* fci;
    };
    // An invoice of 1 April takes the sheet dated 30 April at 18:00, so the month counts as a
    // whole, up to the last hours of its last day. March has no sheet and leaves the number empty.
    for (const CasoFci& c : {CasoFci{{2026, 4, 1}, "FCI-ABRIL"}, CasoFci{{2026, 5, 31}, "FCI-MAIO"},
                             CasoFci{{2026, 3, 31}, ""}}) {
        SCOPED_TRACE(c.emissao.toString().toStdString());
        db::Transaction trf(banco);
        itens_nota::CabecalhoEscolha cf;
        cf.natureza = "5102";
        cf.estadoCliente = "PR";
        cf.estadoEmpresa = "SC";
        cf.emissao = c.emissao;
        cf.usaObservacaoFaturamento = true;
        cf.importacao = true;
        // The total is given beforehand because the import tax is worked out on it: 14 percent of
        // 200 is 28.
        QVariantMap i{{"NATUREZA_OPERACAO", "5102"}, {"TOTAL", 200}};
        ASSERT_EQ(itens_nota::EscolherProdutoCodigo(trf, EmpresaAtual, i, "20", false, &cf), QString());
        EXPECT_EQ(i["NUMERO_FCI"].toString(), QLatin1String(c.fci));
        EXPECT_EQ(i["OBSERVACAO"].toString(), "FRAGIL");
        EXPECT_EQ(i["ALIQUOTA_IMPORTACAO"].toDouble(), 14);
        EXPECT_EQ(i["VALOR_IMPOSTO_IMPORTACAO"].toDouble(), 28);
    }

    // By reference (upper case; a text no product has as its reference is
    // a code) with the checks of a typed code; by bar code, a code typed as
    // a bar code is kept padded to 13 digits.
    executar("UPDATE PRODUTO SET REFERENCIA = 'R-1' WHERE EMPRESA = :E AND CADASTRO IN (20, 21)", {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET REFERENCIA = 'R-9' WHERE EMPRESA = :E AND CADASTRO = 22", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, DESCRICAO) VALUES "
             "(:E, 20, 2, '7891', 'MESA AZUL')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, DESCRICAO) VALUES "
             "(:E, 21, 1, '7892', 'CADEIRA VERDE')",
             {{"E", EmpresaAtual}});
    // Each case checks one column that tells its route apart, such as the description of a bar
    // code row or a padded code, besides the product and the message.
    struct CasoModo {
        bool referencia;
        const char* texto;
        int produto; // 0: refused
        const char* coluna;
        const char* valor;
        QString mensagem;
    };
    // "20" is no product's reference and so falls back to the code. As a bar code it is padded
    // with eleven zeros to 13 digits. "7892" is refused with the description of its bar code row,
    // while "21" is refused with the product's own. "22" is refused without a message, and the
    // material 25 passes, since this route has no argument for materials.
    const std::vector<CasoModo> modos = {
        {true, "r-9", 0, "REFERENCIA", "", "O Item  PRODUTO 22  está inativo."},
        {true, "20", 20, "REFERENCIA", "20", {}},
        {true, "23", 0, "REFERENCIA", "", "O Produto PRODUTO 23\restá sem NCM cadastrada. Verifique..."},
        {true, "zz", 0, "REFERENCIA", "", {}},
        {false, "7891", 20, "DESCRICAO", "MESA AZUL", {}},
        {false, "20", 20, "CODIGO_BARRA", "0000000000020", {}},
        {false, "7892", 0, "CODIGO_BARRA", "", "O Item  CADEIRA VERDE  está inativo."},
        {false, "21", 0, "CODIGO_BARRA", "", "O Item  PRODUTO 21  está inativo."},
        {false, "22", 0, "CODIGO_BARRA", "", {}},
        {false, "24", 0, "CODIGO_BARRA", "", "O Produto PRODUTO 24\restá cadastrado com uma NCM inativa. Verifique..."},
        {false, "25", 25, "CODIGO_BARRA", "0000000000025", {}},
    };
    // Product 26 shares the reference "R-1" with products 20 and 21.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_PRODUTO, CLASSIFICACAO_FISCAL, "
             "PRECO_VENDA, REFERENCIA) VALUES (:E, 26, 'PRODUTO 26', 'UN', '1', '2', :N, 12.5, 'R-1')",
             {{"E", EmpresaAtual}, {"N", ncm}});
    db::Transaction trm(banco);
    for (const CasoModo& c : modos) {
        SCOPED_TRACE(c.texto);
        itens_nota::CabecalhoEscolha cm;
        QVariantMap i{{"NATUREZA_OPERACAO", "5102"}, {"DESCONTO", 5}};
        const QString texto = QLatin1String(c.texto);
        EXPECT_EQ(c.referencia ? itens_nota::EscolherProdutoReferencia(trm, EmpresaAtual, i, texto, false, &cm)
                               : itens_nota::EscolherProdutoCodigoBarra(trm, EmpresaAtual, i, texto, &cm),
                  c.mensagem);
        EXPECT_EQ(i["PRODUTO"].toInt(), c.produto);
        EXPECT_EQ(i[QLatin1String(c.coluna)].toString(), QLatin1String(c.valor));
        if (c.produto)
            EXPECT_EQ(i["DESCONTO"].toDouble(), 5) << "only a typed code clears the discount";
    }
    // A reference several products share: the product lookup lists those only,
    // and the one the user chooses is taken, with its checks.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    // Decides beforehand which row the scripted lookup returns. "R-1" is shared by 20, 21 and 26,
    // and 21 is inactive, so the choice of 26 passes the checks that follow the lookup.
    ConsultaRoteirizada::escolher = 26;
    QVariantMap compartilhada;
    ASSERT_EQ(itens_nota::EscolherProdutoReferencia(trm, EmpresaAtual, compartilhada, "r-1", false), QString());
    // The filter handed to the lookup is the upper-case reference, although "r-1" was typed.
    EXPECT_EQ(ConsultaRoteirizada::filtroRecebido.toString(), "R-1");
    EXPECT_EQ(compartilhada["PRODUTO"].toInt(), 26);
    EXPECT_EQ(compartilhada["REFERENCIA"].toString(), "R-1");
    // Takes the scripted lookup out again, so a later test does not open it by this name.
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), nullptr);
}

TEST_P(ItensNota, LotTypedIntoTheItem)
{
    // Has the same reference as lot 5 but no lot control, so the refusal it gets can come from
    // nothing but the missing control.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, CONTROLA_LOTE) VALUES (:E, 12, 'SEM LOTE', "
             "'REF-A', '1')",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    const QString lp = QStringLiteral("Lote Producao");
    struct Caso {
        int produto;
        QString texto, tipo, lote, mensagem;
    };
    // An unknown lot or product drops the number without a message, while a lot that does not fit
    // explains why. Without a lot kind the text stays as typed, even 77, which is no lot of this
    // company.
    const std::vector<Caso> casos = {
        {10, "5", lp, "5", {}},
        {10, "99", lp, {}, {}},
        {99, "5", lp, {}, {}},
        {12, "5", lp, {}, "O Produto SEM LOTE não controla Lote. Verifique..."},
        {10, "8", lp, {}, "O Produto PRODUTO 10 possuí a referência REF-A\rO Lote 8 esta utilizando a Referência REF-B. "
                          "Verifique..."},
        {10, "77", {}, "77", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const auto r = itens_nota::LoteDigitadoItem(tr, EmpresaAtual, c.produto, c.texto, c.tipo);
        EXPECT_EQ(r.lote, c.lote);
        EXPECT_EQ(r.mensagem, c.mensagem);
    }
}

TEST_P(ItensNota, ProductChosenInTheLookup)
{
    const QString ncm = QStringLiteral("9404.%1").arg(EmpresaAtual), inativa = ncm + QStringLiteral("I");
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '2')", {{"C", inativa}});
    struct Produto {
        int codigo;
        const char *inativo, *tipo;
        QString ncm;
    };
    // Product 42 is neither active nor inactive and is a material as well. Typed by code each of
    // these would be refused, as products 22 and 25 show, but the lookup accepts it. The loop's p
    // hides the fixture's parameters.
    for (const Produto& p : {Produto{40, "1", "2", ncm}, Produto{41, "2", "2", ncm}, Produto{42, "3", "1", ncm},
                             Produto{43, "1", "2", {}}, Produto{44, "1", "2", inativa}})
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, INATIVO, TIPO_PRODUTO, "
                 "CLASSIFICACAO_FISCAL, PRECO_VENDA) VALUES (:E, :P, :D, :R, 'UN', :I, :T, :N, 7)",
                 {{"E", EmpresaAtual}, {"P", p.codigo}, {"D", QStringLiteral("PRODUTO %1").arg(p.codigo)},
                  {"R", QStringLiteral("R%1").arg(p.codigo)}, {"I", p.inativo}, {"T", p.tipo},
                  {"N", p.ncm.isEmpty() ? QVariant() : QVariant(p.ncm)}});
    for (auto [produto, barra, descricao] : {std::tuple{40, "789", "MESA AZUL"}, std::tuple{41, "790", "CADEIRA VERDE"}})
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, DESCRICAO) "
                 "VALUES (:E, :P, 1, :B, :D)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"B", barra}, {"D", descricao}});
    struct Caso {
        const char* nome;
        int codigo;
        QString barra;
        bool modoBarra;
        QString mensagem, produto, descricao, codigoBarra, referencia;
    };
    // In bar-code mode a row that is found gives the bar code's description. When none is found
    // the product's code is used, and its bar code 789 is padded to 13 digits; the unknown text
    // 555 is not kept.
    const std::vector<Caso> casos = {
        {"by code", 40, {}, false, {}, "40", "PRODUTO 40", "789", "R40"},
        {"inactive", 41, {}, false, "O Item  PRODUTO 41  está inativo.", {}, {}, {}, {}},
        {"neither active nor inactive, a material", 42, {}, false, {}, "42", "PRODUTO 42", {}, "R42"},
        {"no NCM", 43, {}, false, "O Produto PRODUTO 43\restá sem NCM cadastrada. Verifique...", {}, {}, {}, {}},
        {"inactive NCM", 44, {}, false, "O Produto PRODUTO 44\restá cadastrado com uma NCM inativa. Verifique...", {},
         {}, {}, {}},
        {"bar code row", 0, "789", true, {}, "40", "MESA AZUL", "789", {}},
        {"bar code row of an inactive product", 0, "790", true, "O Item  CADEIRA VERDE  está inativo.", {}, {}, {}, {}},
        {"bar-code mode without a row", 40, "555", true, {}, "40", "PRODUTO 40", "0000000000789", {}},
    };
    db::Transaction tr(banco);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The item already names product 99 and reference X, so a refusal has something to clear,
        // and a choice by bar code can be seen to leave the reference alone.
        QVariantMap i{{"QUANTIDADE", 2}, {"PRODUTO", 99}, {"REFERENCIA", "X"}};
        EXPECT_EQ(itens_nota::EscolherProdutoPesquisa(tr, EmpresaAtual, i, c.codigo, c.barra, c.modoBarra), c.mensagem);
        EXPECT_EQ(i["PRODUTO"].toString(), c.produto);
        EXPECT_EQ(i["DESCRICAO"].toString(), c.descricao);
        EXPECT_EQ(i["CODIGO_BARRA"].toString(), c.codigoBarra);
        if (c.mensagem.isEmpty())
            EXPECT_EQ(i["REFERENCIA"].toString(), c.referencia.isEmpty() ? QStringLiteral("X") : c.referencia)
                << "only the lookup by code takes the product's reference";
    }
}

// An own entry invoice writes itself on the product as its last purchase, and the item keeps the
// purchase it replaced. The test adds, edits, moves and deletes items and checks after each step
// which purchase the product shows.
TEST_P(ItensNota, OwnEntryInvoiceItemsBecomeTheLastPurchaseAndGiveItBack)
{
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, NOTA_FISCAL_IMPORTACAO, "
             "GERA_FATURAMENTO_OPERACIONAL) VALUES (:E, '3102', 'IMPORTACAO', '2', '2', '2')",
             {{"E", EmpresaAtual}});
    // A box holds 12 units, which is why the purchase price per unit differs from the item's
    // price.
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'CX', 12)", {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO, FINALIDADE_EMISSAO_NFE, "
             "NOTA_ENTRADA, EMISSAO, TOTAL, TOTAL_PRODUTO) VALUES (:E, :S, 2, 'Pendente', 1, '3102', 'Normal', '2', "
             "'2026-03-05', 0, 0)",
             {{"E", EmpresaAtual}, {"S", serie}});
    // Both products were last bought on purchase invoices.
    for (int produto : {10, 11})
        executar("UPDATE PRODUTO SET COMPRA_ENTRADA = 500 + :P, COMPRA_TIPO_ENTRADA = 'NF', COMPRA_NOTA = 500, "
                 "COMPRA_SERIE = '1', COMPRA_SEQ = 3, COMPRA_DATA = '2026-01-10', COMPRA_FORNECEDOR = 7, "
                 "COMPRA_QUANTIDADE = 40, COMPRA_PRECO = 9.5, COMPRA_TOTAL = 380, COMPRA_VALOR_ICMS = 1.14, "
                 "COMPRA_VALOR_IPI = 0.5, COMPRA_VALOR_SUBSTITUICAO = 0, COMPRA_VALOR_PIS_COFINS = 0.87, "
                 "COMPRA_FRETE = 0.25, COMPRA_OUTRAS_DESPESAS = 0.1, COMPRA_CONHECIMENTO_FRETE = 0.05, "
                 "COMPRA_DESCONTO = 0, COMPRA_DESCONTO_TOTAL = 0, COMPRA_ULTIMO_CUSTO = 7.39, COMPRA_CUSTO_MEDIO = 7.2, "
                 "PRECO_CUSTO = 7.39, PRECO_VENDA = 11 WHERE EMPRESA = :E AND CADASTRO = :P",
                 {{"E", EmpresaAtual}, {"P", produto}});
    // Joins the purchase columns and both prices into one text, so a single comparison proves that
    // everything came back. In SQL a null in one of them makes the whole text null, so the update
    // above has to fill each column for the comparison to tell anything.
    const auto compra = [&](int produto) {
        return ler("SELECT COMPRA_ENTRADA || '|' || COMPRA_TIPO_ENTRADA || '|' || COMPRA_NOTA || '|' || COMPRA_SERIE || "
                   "'|' || COMPRA_SEQ || '|' || COMPRA_DATA || '|' || COMPRA_FORNECEDOR || '|' || COMPRA_QUANTIDADE || "
                   "'|' || COMPRA_PRECO || '|' || COMPRA_TOTAL || '|' || COMPRA_VALOR_ICMS || '|' || COMPRA_VALOR_IPI || "
                   "'|' || COMPRA_VALOR_SUBSTITUICAO || '|' || COMPRA_VALOR_PIS_COFINS || '|' || COMPRA_FRETE || '|' || "
                   "COMPRA_OUTRAS_DESPESAS || '|' || COMPRA_CONHECIMENTO_FRETE || '|' || COMPRA_DESCONTO || '|' || "
                   "COMPRA_DESCONTO_TOTAL || '|' || COMPRA_ULTIMO_CUSTO || '|' || COMPRA_CUSTO_MEDIO || '|' || "
                   "PRECO_CUSTO || '|' || PRECO_VENDA FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P",
                   {{"E", EmpresaAtual}, {"P", produto}});
    };
    const auto coluna = [&](int produto, const char* c) {
        return ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(c),
                   {{"E", EmpresaAtual}, {"P", produto}})
            .toDouble();
    };
    // Taken before the first save. The deletions must bring back exactly these texts.
    const QString antes10 = compra(10), antes11 = compra(11);
    const auto entrada = [&](int produto, double quantidade, double valor, const char* unidade) {
        QVariantMap i = item(produto, quantidade, valor);
        i.insert("UNIDADE", unidade);
        i.insert("NATUREZA_OPERACAO", "3102");
        i.insert("PESO_LIQUIDO", quantidade);
        return i;
    };
    // Ten boxes at 120 make 1200, and 120 a box of 12 is a unit price of 10. The second item adds
    // 5 units at 12, which is 60.
    QVariantMap a = entrada(10, 10, 120, "CX"), b = entrada(10, 5, 12, "UN");
    {
        const auto r = gravar(a, 2);
        ASSERT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
    }
    // The first item: the product's last purchase is this invoice; the item
    // keeps what it was.
    EXPECT_EQ(coluna(10, "COMPRA_ENTRADA"), 2);
    // The purchase took place with the invoice's customer, so 1 replaces supplier 7.
    EXPECT_EQ(coluna(10, "COMPRA_FORNECEDOR"), 1);
    EXPECT_EQ(coluna(10, "COMPRA_SEQ"), a["SEQ"].toInt());
    EXPECT_EQ(coluna(10, "COMPRA_QUANTIDADE"), 10);
    EXPECT_EQ(coluna(10, "COMPRA_TOTAL"), 1200);
    EXPECT_EQ(coluna(10, "COMPRA_PRECO"), 10) << "120 a box of 12";
    // The item's PRO_COMPRA columns hold the earlier purchase, 510 for product 10 (500 plus its
    // code). It is from these that the product can be restored later.
    EXPECT_EQ(a["PRO_COMPRA_ENTRADA"].toInt(), 510);
    EXPECT_EQ(a["PRO_COMPRA_QUANTIDADE"].toDouble(), 40);
    ASSERT_TRUE(gravar(b, 2).gravado);
    EXPECT_EQ(b["PRO_COMPRA_ENTRADA"].toInt(), 510) << "the second item takes the first one's snapshot";
    // Items of one product on one invoice form a single purchase: 10 + 5 units and 1200 + 60 in
    // value.
    EXPECT_EQ(coluna(10, "COMPRA_QUANTIDADE"), 15);
    EXPECT_EQ(coluna(10, "COMPRA_TOTAL"), 1260);
    a["QUANTIDADE"] = 12;
    ASSERT_TRUE(gravar(a, 2).gravado);
    // The edit replaces the share of the first item: 12 + 5 = 17 units, and 12 times 120 plus 60
    // is 1500.
    EXPECT_EQ(coluna(10, "COMPRA_QUANTIDADE"), 17);
    EXPECT_EQ(coluna(10, "COMPRA_TOTAL"), 1500);
    // The second item moves to another product: the first product is pointed
    // at the item left, the other one takes this purchase.
    b["PRODUTO"] = 11;
    ASSERT_TRUE(gravar(b, 2).gravado);
    // Product 10 loses the 5 units of the moved item and keeps 12. Its sequence points at the item
    // that remains, since the other one no longer belongs to it.
    EXPECT_EQ(coluna(10, "COMPRA_QUANTIDADE"), 12);
    EXPECT_EQ(coluna(10, "COMPRA_SEQ"), a["SEQ"].toInt());
    EXPECT_EQ(coluna(11, "COMPRA_ENTRADA"), 2);
    EXPECT_EQ(coluna(11, "COMPRA_QUANTIDADE"), 5);
    // Deleting the items gives each product exactly what it had.
    excluir(b["SEQ"].toInt(), 2);
    EXPECT_EQ(compra(11), antes11);
    excluir(a["SEQ"].toInt(), 2);
    EXPECT_EQ(compra(10), antes10);
    // Two items of one product, one deleted: the other keeps the purchase.
    QVariantMap c = entrada(10, 4, 10, "UN"), d = entrada(10, 6, 10, "UN");
    ASSERT_TRUE(gravar(c, 2).gravado);
    ASSERT_TRUE(gravar(d, 2).gravado);
    EXPECT_EQ(coluna(10, "COMPRA_QUANTIDADE"), 10);
    // The deleted item is the first of the two, the one saved while the old purchase still stood.
    // The other takes over with its 6 units and 60, and the product goes on showing invoice 2.
    excluir(c["SEQ"].toInt(), 2);
    EXPECT_EQ(coluna(10, "COMPRA_QUANTIDADE"), 6);
    EXPECT_EQ(coluna(10, "COMPRA_TOTAL"), 60);
    EXPECT_EQ(coluna(10, "COMPRA_ENTRADA"), 2);
    // Deleting the whole invoice gives the product its purchase back too.
    {
        // Undoes the items as a group, without deleting them one by one. The item left must still
        // know the purchase from before the invoice, although it was saved second.
        db::Transaction tr(banco);
        itens_nota::EstornarItensNota(tr, EmpresaAtual, serie, 2, p);
        tr.commit();
    }
    EXPECT_EQ(compra(10), antes10);
}

// Two invoices with number 2 exist in series 1 and 2. Comparing purchases by number alone would
// join their quantities on the product.
TEST_P(ItensNota, OwnEntryInvoicesOfTwoSeriesSharingANumberKeepTheirPurchasesApart)
{
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, NOTA_FISCAL_IMPORTACAO, "
             "GERA_FATURAMENTO_OPERACIONAL) VALUES (:E, '3102', 'IMPORTACAO', '2', '2')",
             {{"E", EmpresaAtual}});
    for (int s : {1, 2})
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO, NOTA_ENTRADA, EMISSAO, "
                 "TOTAL, TOTAL_PRODUTO) VALUES (:E, :S, 2, 'Pendente', 1, '3102', '2', '2026-03-05', 0, 0)",
                 {{"E", EmpresaAtual}, {"S", s}});
    const auto compra = [&] {
        return ler("SELECT COMPRA_SERIE || '/' || COMPRA_ENTRADA || ' ' || CAST(COMPRA_QUANTIDADE AS INTEGER) || ' ' || "
                   "CAST(COMPRA_TOTAL AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10",
                   {{"E", EmpresaAtual}});
    };
    const auto entrada = [&](double quantidade) {
        QVariantMap i = item(10, quantidade, 10);
        i.insert("UNIDADE", "UN");
        i.insert("NATUREZA_OPERACAO", "3102");
        i.insert("PESO_LIQUIDO", quantidade);
        return i;
    };
    // Changes the member that the save and deletion helpers read, so the first purchase comes from
    // series 2.
    serie = 2;
    QVariantMap a = entrada(10);
    {
        const auto r = gravar(a, 2);
        ASSERT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
    }
    ASSERT_EQ(compra(), "2/2 10 100");
    // Invoice 2 of series 1 is another purchase: it starts its own, keeping series 2's to give back.
    serie = 1;
    QVariantMap b = entrada(4);
    ASSERT_TRUE(gravar(b, 2).gravado);
    // 4 units and 40 mean a purchase of its own; joined with the one of series 2 it would read 14
    // and 140. The next lines check that the item keeps the other purchase with its series.
    EXPECT_EQ(compra(), "1/2 4 40");
    EXPECT_EQ(b["PRO_COMPRA_SERIE"].toString().trimmed(), "2");
    EXPECT_DOUBLE_EQ(b["PRO_COMPRA_QUANTIDADE"].toDouble(), 10);
    excluir(b["SEQ"].toInt(), 2);
    // Deleting the item restores the purchase of series 2, not the state before both invoices.
    EXPECT_EQ(compra(), "2/2 10 100");
}

// A purchase entry of another supplier with the invoice's number and series
// is another purchase: the invoice starts its own and gives that one back.
TEST_P(ItensNota, AnotherSuppliersPurchaseOfTheSameNumberAndSeriesIsKeptApart)
{
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, NOTA_FISCAL_IMPORTACAO, "
             "GERA_FATURAMENTO_OPERACIONAL) VALUES (:E, '3102', 'IMPORTACAO', '2', '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO, NOTA_ENTRADA, EMISSAO, "
             "TOTAL, TOTAL_PRODUTO) VALUES (:E, :S, 2, 'Pendente', 1, '3102', '2', '2026-03-05', 0, 0)",
             {{"E", EmpresaAtual}, {"S", serie}});
    // The earlier purchase agrees with the invoice in entry number, invoice number and series.
    // Supplier 7 against the invoice's customer 1 is the one difference by which the two can be
    // told apart.
    executar("UPDATE PRODUTO SET COMPRA_ENTRADA = 2, COMPRA_TIPO_ENTRADA = 'NF', COMPRA_NOTA = 2, COMPRA_SERIE = :S, "
             "COMPRA_FORNECEDOR = 7, COMPRA_QUANTIDADE = 40, COMPRA_TOTAL = 380 WHERE EMPRESA = :E AND CADASTRO = 10",
             {{"E", EmpresaAtual}, {"S", QString::number(serie)}});
    const auto compra = [&] {
        return ler("SELECT COMPRA_FORNECEDOR || ' ' || CAST(COMPRA_QUANTIDADE AS INTEGER) || ' ' || "
                   "CAST(COMPRA_TOTAL AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10",
                   {{"E", EmpresaAtual}});
    };
    QVariantMap a = item(10, 4, 10);
    a.insert("UNIDADE", "UN");
    a.insert("NATUREZA_OPERACAO", "3102");
    a.insert("PESO_LIQUIDO", 4);
    {
        const auto r = gravar(a, 2);
        ASSERT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
    }
    // A joined purchase would show 44 units. The item keeps the 40 of supplier 7, and the deletion
    // brings that purchase back in full.
    EXPECT_EQ(compra(), "1 4 40");
    EXPECT_DOUBLE_EQ(a["PRO_COMPRA_QUANTIDADE"].toDouble(), 40);
    excluir(a["SEQ"].toInt(), 2);
    EXPECT_EQ(compra(), "7 40 380");
}

// Calls the cost routine directly with an item that is not stored, for a product without an
// earlier purchase, and checks the last cost under two tax regimes together with the new sale
// price.
TEST_P(ItensNota, FirstPurchaseLastCostByRegimeAndSalePrice)
{
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, NOTA_FISCAL_IMPORTACAO, "
             "GERA_FATURAMENTO_OPERACIONAL) VALUES (:E, '3102', 'IMPORTACAO', '2', '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NATUREZA_OPERACAO, NOTA_ENTRADA, EMISSAO, "
             "TOTAL_PRODUTO, VALOR_FRETE, VALOR_DESCONTO, VALOR_DESPESA) VALUES (:E, :S, 3, 'Pendente', 1, '3102', '2', "
             "'2026-03-05', 100, 10, 0, 0)",
             {{"E", EmpresaAtual}, {"S", serie}});
    // Per unit the Simples case adds 0.5 IPI, 0.3 ST and 1 freight to the price of 10, which gives
    // 11.8. The other regime ends lower, at 8.58. The sale price is 10 plus the profit of 25
    // percent, so 12.5 under both regimes, and a profit of 0 leaves the old 11.
    struct Caso {
        bool simples;
        double lucro, ultimo, precoVenda;
    };
    // 10 units at 10 with ICMS 12, IPI 5, ST 3, PIS+COFINS 9.20 and freight 10 on 100 of products.
    for (const Caso& c : {Caso{true, 25, 11.8, 12.5}, Caso{false, 25, 8.58, 12.5}, Caso{false, 0, 8.58, 11}}) {
        SCOPED_TRACE(c.simples ? "Simples Nacional" : "other regime");
        // Puts the product back to never bought before each case; otherwise the second case would
        // no longer be a first purchase and would average with the first one's cost.
        executar("UPDATE PRODUTO SET COMPRA_ENTRADA = NULL, COMPRA_CUSTO_MEDIO = 0, PERCENTUAL_LUCRO = :L, "
                 "PRECO_VENDA = 11, PRECO_CUSTO = 3 WHERE EMPRESA = :E AND CADASTRO = 10",
                 {{"E", EmpresaAtual}, {"L", c.lucro}});
        const QVariantMap i{{"PRODUTO", 10},   {"SEQ", 1},          {"NATUREZA_OPERACAO", "3102"}, {"UNIDADE", "UN"},
                            {"QUANTIDADE", 10}, {"VALOR", 10},       {"TOTAL", 100},                {"VALOR_ICMS", 12},
                            {"VALOR_IPI", 5},   {"VALOR_SUBSTITUICAO_TRIBUTARIA", 3}, {"VALOR_PIS", 1.6},
                            {"VALOR_COFINS", 7.6}};
        itens_nota::ParametrosCustoCompra par;
        par.simplesNacional = c.simples;
        par.alteraPrecoCusto = true;
        par.atualizaPrecoVenda = true;
        {
            db::Transaction tr(banco);
            itens_nota::AtualizaCustoCompraProduto(tr, EmpresaAtual, serie, 3, i, {}, par);
            tr.commit();
        }
        const auto col = [&](const char* coluna) {
            return ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10").arg(coluna),
                       {{"E", EmpresaAtual}})
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(col("COMPRA_ULTIMO_CUSTO"), c.ultimo);
        EXPECT_DOUBLE_EQ(col("COMPRA_CUSTO_MEDIO"), c.ultimo) << "no average cost before";
        // The header's freight of 10 falls wholly on this item, whose total of 100 equals the
        // products total, and comes to 1 for each of the 10 units. PIS and COFINS follow the same
        // way: 1.6 + 7.6 over 10 units is 0.92.
        EXPECT_DOUBLE_EQ(col("COMPRA_FRETE"), 1);
        EXPECT_DOUBLE_EQ(col("COMPRA_VALOR_PIS_COFINS"), 0.92);
        EXPECT_DOUBLE_EQ(col("PRECO_VENDA"), c.precoVenda);
        EXPECT_DOUBLE_EQ(col("PRECO_CUSTO"), 3) << "a first purchase leaves the cost price";
    }
}

// Checks what happens when the user leaves the lot column: go on, ask for a lot, cancel or empty
// the field. The caller acts on the action returned; the message is filled just for the question
// and the cancellation.
TEST_P(ItensNota, LeavingTheLotColumn)
{
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, CONTROLA_LOTE) VALUES (:E, 12, 'SEM LOTE', "
             "'REF-A', '1')",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    using A = itens_nota::SaidaLote::Acao;
    const QString pergunta = QStringLiteral("O Produto PRODUTO 10 controla Lote.\rDesejas Informar um Lote a este Produto ?");
    struct Caso {
        int produto;
        QString lote;
        A acao;
        QString mensagem;
    };
    // A lot that does not exist is treated like an empty field and leads to the question. Product
    // 12 has no lot control, so its lot is emptied silently here, whereas typing it in the test
    // above gives a message. An unknown product lets the user go on.
    const std::vector<Caso> casos = {
        {10, "5", A::Segue, {}},
        {10, {}, A::Pergunta, pergunta},
        {10, "99", A::Pergunta, pergunta},
        {10, "8", A::Cancela, "O Produto PRODUTO 10 possuí a referência REF-A\rO Lote 8 está utilizando a Referência "
                              "REF-B. Verifique..."},
        {12, "5", A::Esvazia, {}},
        {99, "5", A::Segue, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.produto).arg(c.lote).toStdString());
        const auto r = itens_nota::SaidaColunaLote(tr, EmpresaAtual, c.produto, c.lote);
        EXPECT_EQ(r.acao, c.acao);
        EXPECT_EQ(r.mensagem, c.mensagem);
    }
}

// Checks the ICMS and tax substitution values an item receives from its product, nature and
// customer's state. The tables give the states the same numbers, so a different result comes from
// the rule and not from the data.
TEST_P(ItensNota, TaxSubstitutionParametersOfTheItem)
{
    const QString ncm = QStringLiteral("3920.%1").arg(EmpresaAtual);
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
    executar("UPDATE PRODUTO SET CLASSIFICACAO_FISCAL = :N, TIPO_TRATAMENTO_ESPECIFICO = 0 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}, {"N", ncm}});
    // This product's special treatment is what lets the item keep its typed ICMS rate while still
    // receiving the substitution values.
    executar("UPDATE PRODUTO SET TIPO_TRATAMENTO_ESPECIFICO = 1 WHERE EMPRESA = :E AND CADASTRO = 11",
             {{"E", EmpresaAtual}});
    int seq = 0;
    // RS is left out on purpose of the loop's rows: the case for it checks a state with nothing
    // registered.
    for (const char* uf : {"PR", "SC", "MG"}) {
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, :U, 17, 12)",
                 {{"E", EmpresaAtual}, {"U", uf}});
        executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST, "
                 "PERCENTUAL_REDUCAO_BASE_ST, PERCENTUAL_CARGA_TRIB_MEDIA) VALUES (:E, :N, :S, :U, 40, 18, 30, 5.25)",
                 {{"E", EmpresaAtual}, {"N", ncm}, {"S", ++seq}, {"U", uf}});
    }
    // The last five fields are the values expected. Another state takes the destination rate 12
    // and the company's own state the origin rate 17. A Simples customer gets the classification's
    // reduction of 30, or the 25 passed in when at home; others keep the typed 7. Where no
    // substitution applies the rate stays 9 and the rest becomes 0.
    struct Caso {
        const char* nome;
        int produto;
        const char *natureza, *estado, *tipoSt, *enquadramento;
        bool consumidorFinal;
        double aliquota, st, mva, reducao, carga;
    };
    // The item comes with ICMS 9 and an ST reduction of 7 typed.
    const std::vector<Caso> casos = {
        {"other state", 10, "5102", "PR", "Normal", "Lucro Real", false, 12, 18, 40, 7, 5.25},
        {"own state", 10, "5102", "SC", "Normal", "Lucro Real", false, 17, 18, 40, 7, 5.25},
        {"blank type is Normal", 10, "5102", "PR", "", "Lucro Real", false, 12, 18, 40, 7, 5.25},
        {"Nenhuma clears", 10, "5102", "PR", "Nenhuma", "Lucro Real", false, 9, 0, 0, 0, 0},
        {"Simples elsewhere", 10, "5102", "PR", "Normal", "Simples Federal", false, 12, 18, 40, 30, 5.25},
        {"Simples at home", 10, "5102", "SC", "Normal", "Simples Federal", false, 17, 18, 40, 25, 5.25},
        {"MG final consumer", 10, "5102", "MG", "Normal", "Lucro Real", true, 12, 18, 0, 7, 5.25},
        {"special treatment keeps its rate", 11, "5102", "PR", "Normal", "Lucro Real", false, 9, 18, 40, 7, 5.25},
        {"nature without ST", 10, "5949", "PR", "Normal", "Lucro Real", false, 9, 0, 0, 0, 0},
        {"state without a row", 10, "5102", "RS", "Normal", "Lucro Real", false, 9, 0, 0, 0, 0},
    };
    int cliente = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a customer of its own, numbered from 101. The counter is raised inside
        // the bound values, so the call below sees the customer just inserted.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_SUBSTITUICAO_TRIBUTARIA, "
                 "ENQUADRAMENTO_TRIBUTARIO) VALUES (:E, :C, 'C', :U, :T, :Q)",
                 {{"E", EmpresaAtual}, {"C", ++cliente}, {"U", c.estado}, {"T", c.tipoSt}, {"Q", c.enquadramento}});
        db::Transaction tr(banco);
        QVariantMap i{{"PRODUTO", c.produto}, {"NATUREZA_OPERACAO", c.natureza}, {"ALIQUOTA_ICMS", 9.0},
                      {"PERCENTUAL_REDUCAO_SUBSTITUICAO", 7.0}};
        // "SC" is the company's state, which decides what counts as at home, and 25 is the
        // reduction expected for a Simples customer there.
        itens_nota::ParametrosSubstituicaoItem(tr, EmpresaAtual, i, cliente, c.consumidorFinal, "SC", 25);
        EXPECT_EQ(i["ALIQUOTA_ICMS"].toDouble(), c.aliquota);
        EXPECT_EQ(i["PERCENTUAL_ICMS_SUBSTITUICAO"].toDouble(), c.st);
        EXPECT_EQ(i["MVA_SUBSTITUICAO_TRIBUTARIA"].toDouble(), c.mva);
        EXPECT_EQ(i["PERCENTUAL_REDUCAO_SUBSTITUICAO"].toDouble(), c.reducao);
        EXPECT_EQ(i["PERCENT_CARGA_TRIB_MEDIA_ST"].toDouble(), c.carga);
    }
}

// Chooses the same product by code, by reference and by bar code and expects the same fraction
// flag from its unit each time, so the three routes cannot drift apart.
TEST_P(ItensNota, ProductChoiceTakesTheUnitsFractionFlag)
{
    const QString ncm = QStringLiteral("9401.%1").arg(EmpresaAtual);
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, INATIVO) VALUES (:C, '1')", {{"C", ncm}});
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, PERMITE_QUANTIDADE_FRACIONADO) VALUES (:E, 'KG', '2')",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, PERMITE_QUANTIDADE_FRACIONADO) VALUES (:E, 'UN', '1')",
             {{"E", EmpresaAtual}});
    for (auto [codigo, unidade] : {std::pair{30, "KG"}, std::pair{31, "UN"}, std::pair{32, "CX"}})
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_PRODUTO, "
                 "CLASSIFICACAO_FISCAL, REFERENCIA) VALUES (:E, :P, 'P', :U, '1', '2', :N, :R)",
                 {{"E", EmpresaAtual}, {"P", codigo}, {"U", unidade}, {"N", ncm}, {"R", QStringLiteral("F%1").arg(codigo)}});
    db::Transaction tr(banco);
    // The flag is copied as stored: "2" for KG and "1" for UN. This test registers no CX, so
    // product 32 shows the empty flag of a unit without a row.
    for (auto [codigo, flag] : {std::pair{30, "2"}, std::pair{31, "1"}, std::pair{32, ""}}) {
        SCOPED_TRACE(codigo);
        QVariantMap porCodigo, porReferencia, porBarra;
        ASSERT_EQ(itens_nota::EscolherProdutoCodigo(tr, EmpresaAtual, porCodigo, QString::number(codigo), false), "");
        ASSERT_EQ(itens_nota::EscolherProdutoReferencia(tr, EmpresaAtual, porReferencia,
                                                        QStringLiteral("F%1").arg(codigo), false), "");
        ASSERT_EQ(itens_nota::EscolherProdutoCodigoBarra(tr, EmpresaAtual, porBarra, QString::number(codigo)), "");
        for (const QVariantMap* i : {&porCodigo, &porReferencia, &porBarra})
            EXPECT_EQ((*i)["PERMITE_QUANTIDADE_FRACIONADO"].toString(), QLatin1String(flag));
    }
    // Starts with the flag set, as left by an earlier choice, so that the unknown code has
    // something to clear.
    QVariantMap recusado{{"PERMITE_QUANTIDADE_FRACIONADO", "2"}};
    itens_nota::EscolherProdutoCodigo(tr, EmpresaAtual, recusado, "999", false);
    EXPECT_TRUE(recusado["PERMITE_QUANTIDADE_FRACIONADO"].isNull()) << "no product, no fractions";
}

// Needs no database: the hidden columns follow from the kind of invoice and the company's switches
// alone. That is why it is a plain TEST outside the fixture.
TEST(ColunasItensNota, HiddenByInvoiceKindAndCompanySwitches)
{
    const QStringList importacao = {"VALOR_UNITARIO_INVOICE", "NUMERO_ADICAO_IMPORTACAO", "SEQ_ADICAO_IMPORTACAO",
                                    "NUMERO_DRAWBACK_IMPORTACAO", "ALIQUOTA_IMPORTACAO", "BASE_CALCULO_IMPORTACAO",
                                    "VALOR_IMPOSTO_IMPORTACAO", "VALOR_DESPESA_ADUANEIRA", "VALOR_OPERACAO_FINANCEIRA"};
    const QStringList manual = {"BASE_ICMS", "VALOR_SUBSTITUICAO_TRIBUTARIA", "ALIQUOTA_IPI", "BASE_IPI"};
    const QStringList st = {"VALOR_ICMS", "PERCENTUAL_ICMS_SUBSTITUICAO", "MVA_SUBSTITUICAO_TRIBUTARIA",
                            "PERCENTUAL_REDUCAO_SUBSTITUICAO", "BASE_SUBSTITUICAO_TRIBUTARIA"};
    const QStringList exportacao = {"NUMERO_REGISTRO_EXPORTACAO", "NFE_REGISTRO_EXPORTACAO"};
    const QStringList empresa = {"LOTE", "BONIFICADO", "NUMERO_PEDIDO", "SEQ_PEDIDO", "COMPLEMENTO_PRODUTO", "OBSERVACAO"};
    // The five flags of the kind stand, by their use in the cases, for import, export,
    // complementary and manually typed taxes; the last one stays off throughout.
    struct Caso {
        const char* nome;
        TipoNota tipo;
        QStringList ocultas; // besides the company's switches, all off
    };
    // An import shows the manual tax columns but hides the substitution ones. Ordinary sales and
    // exports do the reverse, and complementary invoices and natures with typed taxes show both
    // groups.
    const std::vector<Caso> casos = {
        {"ordinary sale", {}, importacao + manual + exportacao},
        {"import", {true, false, false, false, false}, exportacao + st},
        {"export", {false, true, false, false, false}, importacao + manual},
        {"complementary", {false, false, true, false, false}, importacao + exportacao},
        {"taxes typed by the nature", {false, false, false, true, false}, importacao + exportacao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // With the switches off, the company's own columns are hidden for each kind, so they are
        // added to what the case lists. Both lists are sorted because which columns are hidden
        // matters and not their order.
        QStringList esperadas = c.ocultas + empresa, obtidas =
            itens_nota::ColunasOcultasItens(AjustaTelaTipoNota(c.tipo), {});
        esperadas.sort();
        obtidas.sort();
        EXPECT_EQ(obtidas, esperadas);
    }
    // Each company switch shows its own columns.
    const itens_nota::ColunasItensEmpresa todas{true, true, true, true, true};
    // With the switches on, the company's columns drop out of the list, while those hidden by the
    // kind of invoice remain.
    QStringList ordinaria = itens_nota::ColunasOcultasItens(AjustaTelaTipoNota({}), todas), esperadas =
        importacao + manual + exportacao;
    ordinaria.sort();
    esperadas.sort();
    EXPECT_EQ(ordinaria, esperadas);
}

// Tests written with TEST_P run only once their suite is instantiated with parameters, so the
// fixture is named here. The plain TEST above does not need it.
KELMARIS_ON_BOTH_ENGINES(ItensNota);

} // namespace
