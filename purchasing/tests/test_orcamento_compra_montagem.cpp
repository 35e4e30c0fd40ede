// The purchase list of quote assemblies: which quotes a filter takes, the
// quantity of a row (quote item × assembly), the grouped rows, and the list
// stored with its rows.
#include "purchasing/orcamento_compra_montagem.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/telas_purchasing.h"
#include "purchasing/umov_orcamento_montagem_compras.h"
#include "services/erros.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace montagemcompra {
namespace {

// Checks the filter and grouping rules on plain values, then runs the stored purchase list and its
// screen against four seeded quotes. Rows that FiltrarMontagens reads are handed to GravarLista,
// and LerItens, LerLista or direct SQL read back what was kept. The last two tests turn on the
// copy of the list that a station read earlier: GravarLista gets it as its last argument and
// throws ErroRecusa when the stored list has since changed or gone. Expected list numbers depend
// on the order of the saves within a test.
TEST(RegrasMontagemCompra, FaixaEValidacaoDoFiltro)
{
    const QDate d1(2026, 11, 1), d2(2026, 11, 30);
    // Precedence of the filter fields: two numbers give a range and an initial number alone gives
    // one quote. An initial number of 0 falls to the dates even when a final number is filled in,
    // as in {0, 12}. A default QDate is invalid and stands for a date left blank.
    const struct {
        Filtro f;
        Faixa faixa;
        const char* recusa;
    } casos[] = {
        {{10, 12, {}, {}}, Faixa::Numeros, ""},
        {{10, 0, {}, {}}, Faixa::Numero, ""},
        {{0, 12, d1, d2}, Faixa::Datas, ""},
        {{0, 0, d1, d2}, Faixa::Datas, ""},
        {{0, 0, {}, d2}, Faixa::Datas, "Data inicial não informada ou inválido. Verifique..."},
        {{0, 0, d1, {}}, Faixa::Datas, "Data final não informada ou inválido. Verifique..."},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FaixaDoFiltro(c.f), c.faixa) << c.f.orcamentoInicial << "-" << c.f.orcamentoFinal;
        // No refusal becomes an empty string here, so "" in the table means that the filter is
        // accepted.
        EXPECT_EQ(RecusaFiltro(c.f).value_or(QString()), QString::fromUtf8(c.recusa));
    }
    // Material 5 comes from two different quotes and is added into one row, 25 + 2 = 27; material
    // 6 keeps its own row with 3.
    const QList<ItemAgrupado> g = Agrupar({{1, 1, 1, 0, 5, QStringLiteral("TUBO"), QStringLiteral("M"), 10, 2.5, 25},
                                           {2, 1, 0, 1, 5, QStringLiteral("TUBO"), QStringLiteral("M"), 2, 1, 2},
                                           {2, 2, 0, 2, 6, QStringLiteral("CHAPA"), QStringLiteral("KG"), 1, 3, 3}});
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0].materiaPrima, 5);
    EXPECT_DOUBLE_EQ(g[0].quantidade, 27);
    EXPECT_DOUBLE_EQ(g[1].quantidade, 3);
}

class MontagemCompra : public FixturaPedidoCompra {
protected:
    // The base SetUp comes first because the inserts use the database and company it prepares. A
    // filter over all four quotes must give three rows: the cut and the piece of quote 10 and the
    // cut of quote 11.
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        // Quotes 10, 11, 12 approved in November, 13 not approved.
        orcamento(10, "Aprovado", QDate(2026, 11, 3), 10);
        orcamento(11, "Aprovado", QDate(2026, 11, 20), 4);
        orcamento(12, "Aprovado", QDate(2026, 12, 2), 1);
        // Its approval date lies inside November and its number inside 10 to 13, so only the
        // status can keep it out. Its quantity of 100 would stand out in any result.
        orcamento(13, "Pendente", QDate(2026, 11, 5), 100);
        corte(10, 1, 5, 2.5, 700);
        pecas(10, 1, 6, 3, 700);
        corte(11, 1, 5, 1, 700);
        corte(12, 1, 5, 1, QVariant()); // no assembly product: not taken
        corte(13, 1, 5, 9, 700);
        // A service of the same quote and assembly product, with a material and a quantity. It is
        // missing from the three expected rows, so services do not feed the purchase list.
        executar("INSERT INTO IT_ORCAMENTO_MONTAGEM_SERVICO (EMPRESA, ORCAMENTO, SEQ_ORCAMENTO, "
                 "SEQ_ORCAMENTO_MONTAGEM_SERVICO, PRODUTO_MONTAGEM, MATERIA_PRIMA, QUANTIDADE) "
                 "VALUES (:E, 10, 1, 1, 700, 6, 50)", {{"E", EmpresaAtual}});
    }
    // Gives the quote a single item with SEQ 1. The cuts and pieces below point to it through
    // SEQ_ORCAMENTO 1, and its quantity is the first factor of their row quantities.
    void orcamento(int n, const char* status, const QDate& aprovacao, double quantidade)
    {
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, STATUS, DATA_APROVACAO) VALUES (:E, :N, :S, :D)",
                 {{"E", EmpresaAtual}, {"N", n}, {"S", QString::fromLatin1(status)}, {"D", aprovacao}});
        executar("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, QUANTIDADE) VALUES (:E, :N, 1, :Q)",
                 {{"E", EmpresaAtual}, {"N", n}, {"Q", quantidade}});
    }
    // A cut's assembly quantity goes into QUANTIDADE_QUEBRA, while a piece uses QUANTIDADE. The
    // product is a QVariant so that a test can store NULL in it.
    void corte(int orcamento, int seq, int material, double quebra, const QVariant& produto)
    {
        executar("INSERT INTO IT_ORCAMENTO_MONTAGEM_CORTE (EMPRESA, ORCAMENTO, SEQ_ORCAMENTO, SEQ_ORCAMENTO_MONTAGEM_CORTE, "
                 "PRODUTO_MONTAGEM, MATERIA_PRIMA, DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA, QUANTIDADE_QUEBRA) "
                 "VALUES (:E, :O, 1, :S, :P, :M, 'TUBO', 'M', :Q)",
                 {{"E", EmpresaAtual}, {"O", orcamento}, {"S", seq}, {"P", produto}, {"M", material}, {"Q", quebra}});
    }
    void pecas(int orcamento, int seq, int material, double quantidade, const QVariant& produto)
    {
        executar("INSERT INTO IT_ORCAMENTO_MONTAGEM_PECAS (EMPRESA, ORCAMENTO, SEQ_ORCAMENTO, SEQ_ORCAMENTO_MONTAGEM_PECAS, "
                 "PRODUTO_MONTAGEM, MATERIA_PRIMA, DESCRICAO_MATERIA_PRIMA, UNIDADE_MATERIA_PRIMA, QUANTIDADE) "
                 "VALUES (:E, :O, 1, :S, :P, :M, 'CHAPA', 'KG', :Q)",
                 {{"E", EmpresaAtual}, {"O", orcamento}, {"S", seq}, {"P", produto}, {"M", material}, {"Q", quantidade}});
    }
    // Only reads, so the transaction is left without a commit; the rows are returned by value and
    // outlive it.
    QList<Item> filtrar(const Filtro& f)
    {
        db::Transaction tr(banco);
        return FiltrarMontagens(tr, EmpresaAtual, f);
    }
};

TEST_P(MontagemCompra, FiltroQuantidadesEGravacao)
{
    // The rows are expected quote by quote, and within quote 10 the cut comes before the piece;
    // the indexes below rely on that order.
    const QList<Item> faixa = filtrar({10, 13, {}, {}});
    ASSERT_EQ(faixa.size(), 3);
    EXPECT_EQ(faixa[0].orcamento, 10);
    EXPECT_EQ(faixa[0].seqCorte, 1);
    EXPECT_DOUBLE_EQ(faixa[0].quantidade, 25); // 10 × 2,5
    EXPECT_DOUBLE_EQ(faixa[0].quantidadeOrcamento, 10);
    EXPECT_DOUBLE_EQ(faixa[0].quantidadeMontagem, 2.5);
    EXPECT_EQ(faixa[1].seqPecas, 1);
    // Quote quantity 10 × 3 per assembly.
    EXPECT_DOUBLE_EQ(faixa[1].quantidade, 30);
    EXPECT_EQ(faixa[2].orcamento, 11);
    EXPECT_EQ(filtrar({11, 0, {}, {}}).size(), 1);
    // By approval date, November takes both rows of quote 10 and the one of quote 11.
    EXPECT_EQ(filtrar({0, 0, QDate(2026, 11, 1), QDate(2026, 11, 30)}).size(), 3);
    // December reaches only quote 12, whose single cut has no assembly product, so nothing is
    // left.
    EXPECT_TRUE(filtrar({0, 0, QDate(2026, 12, 1), QDate(2026, 12, 31)}).isEmpty());

    Lista l;
    l.data = QDate(2026, 12, 14);
    l.filtro = {10, 13, {}, {}};
    l.observacao = QStringLiteral("COMPRAR ATÉ SEXTA");
    // Saved as a new list without a chosen number: it gets 1, the first free one.
    const int n = GravarLista(banco, EmpresaAtual, l, true, false, faixa);
    EXPECT_EQ(n, 1);
    // A chosen number another station took meanwhile: the next free one.
    l.numero = 1;
    EXPECT_EQ(GravarLista(banco, EmpresaAtual, l, true, true, faixa.mid(0, 1)), 2);
    // Saved again after another filter: the rows are replaced.
    l.numero = 1;
    // mid(2) holds only the row of quote 11, so list 1 shrinks from three rows to one. Rows left
    // over from the first save would show up in the size check below.
    GravarLista(banco, EmpresaAtual, l, false, true, faixa.mid(2));
    db::Transaction tr(banco);
    const QList<Item> lidos = LerItens(tr, EmpresaAtual, 1);
    ASSERT_EQ(lidos.size(), 1);
    EXPECT_EQ(lidos[0].orcamento, 11);
    EXPECT_EQ(LerLista(tr, EmpresaAtual, 1)->observacao, QStringLiteral("COMPRAR ATÉ SEXTA"));
    // Lists 1 and 2 are stored by now, so the next number is 3.
    EXPECT_EQ(ProximoNumeroMontagem(tr, EmpresaAtual), 3);
    tr.commit();

    // Two stations with the list open: the second save, made on what it read
    // before the first one's, is refused naming the list, and what the first
    // stored stays; so is a save of a list deleted meanwhile, leaving no rows.
    const auto lerAgora = [&] {
        // A fresh transaction for each call, so that every read sees what the latest save
        // committed.
        db::Transaction t(banco);
        const std::optional<Lista> r = LerLista(t, EmpresaAtual, 1);
        t.commit();
        return r;
    };
    const std::optional<Lista> lidaA = lerAgora(), lidaB = lerAgora();
    ASSERT_TRUE(lidaA && lidaB);
    Lista deB = *lidaB;
    deB.status = QStringLiteral("Confirmado");
    // The stored list still equals lidaB, so this save is accepted and makes lidaA out of date.
    GravarLista(banco, EmpresaAtual, deB, false, true, faixa.mid(2), lidaB);
    Lista deA = *lidaA;
    deA.observacao = QStringLiteral("OUTRA");
    const QString recusa =
        QStringLiteral("A Lista de Montagem 1 foi alterada ou excluída por outro usuário. Verifique...");
    try {
        // Must throw; the ADD_FAILURE after it is reached only if the save went through. deA was
        // copied before the other save, so storing it would also put back the old status.
        GravarLista(banco, EmpresaAtual, deA, false, true, faixa, lidaA);
        ADD_FAILURE() << "saved over another station's list";
    } catch (const ErroRecusa& e) {
        EXPECT_EQ(e.mensagem(), recusa);
    }
    EXPECT_EQ(lerAgora()->status, QStringLiteral("Confirmado"));
    EXPECT_EQ(lerAgora()->observacao, QStringLiteral("COMPRAR ATÉ SEXTA"));
    ExcluirLista(banco, EmpresaAtual, 2);
    // Built by hand as the copy a station would hold of list 2, which has just been deleted.
    const std::optional<Lista> lidaDois = Lista{2, l.data, l.filtro, QStringLiteral("Pendente"), l.observacao};
    try {
        GravarLista(banco, EmpresaAtual, *lidaDois, false, true, faixa, lidaDois);
        ADD_FAILURE() << "saved a deleted list";
    } catch (const ErroRecusa& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("A Lista de Montagem 2 foi alterada ou excluída por outro usuário. "
                                               "Verifique..."));
    }
    // Three rows were passed with the refused save; none may stay behind without a list.
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :E AND NUMERO = 2"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    ExcluirLista(banco, EmpresaAtual, 1);
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM IT_ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :E AND NUMERO = 1"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
}

// On the screen: a list another station confirmed after it was shown is not
// saved over; the refusal names it and the screen shows what is stored.
TEST_P(MontagemCompra, TelaRecusaListaAlteradaPorOutraEstacao)
{
    Lista l;
    l.data = QDate(2026, 12, 14);
    l.filtro = {10, 13, {}, {}};
    l.observacao = QStringLiteral("COMPRAR ATÉ SEXTA");
    // The number must be 1, because the keystrokes and the SQL below use it literally.
    ASSERT_EQ(GravarLista(banco, EmpresaAtual, l, true, false, filtrar(l.filtro)), 1);
    UsuarioAtual = 1;
    RegistrarTelasPurchasing();
    concederAcesso({QStringLiteral("frmmov_orcamento_montagem_compras")});
    // Declared before the form, so it is destroyed after it and still covers dialogs raised while
    // the form goes away.
    testsupport::ScriptedDialogs dialogos;
    auto t = std::make_unique<Tfrmmov_orcamento_montagem_compras>();
    t->show();
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    t->edtnumero->setFocus();
    // Selects the number already in the field, so that the typed 1 replaces it; Tab then leaves
    // the field and the list is loaded.
    QTest::keyClick(t->edtnumero, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(t->edtnumero, QStringLiteral("1"));
    QTest::keyClick(t->edtnumero, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(t->meobservacao_produto->toPlainText(), QStringLiteral("COMPRAR ATÉ SEXTA"));
    {
        // Plays the other station: reads the list and saves it as confirmed while the form still
        // holds the earlier copy.
        db::Transaction tr(banco);
        const std::optional<Lista> lida = LerLista(tr, EmpresaAtual, 1);
        tr.commit();
        Lista outra = *lida;
        outra.status = QStringLiteral("Confirmado");
        GravarLista(banco, EmpresaAtual, outra, false, true, filtrar(l.filtro), lida);
    }
    t->meobservacao_produto->setFocus();
    // Puts the cursor after the stored text, so that the typing is appended to it.
    t->meobservacao_produto->moveCursor(QTextCursor::End);
    QTest::keyClicks(t->meobservacao_produto, QStringLiteral(" OU SABADO"));
    // The answer is queued before F10, because the refusal appears while the key is being handled.
    dialogos.answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("A Lista de Montagem 1 foi alterada ou excluída por outro usuário. Verifique..."));
    EXPECT_EQ(ler(QStringLiteral("SELECT STATUS || '|' || CAST(OBSERVACAO AS VARCHAR(200)) FROM "
                                 "ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :E AND NUMERO = 1"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Confirmado|COMPRAR ATÉ SEXTA"));
    // The refused save also reloaded the form: it shows the other station's status, and the text
    // typed here is gone.
    EXPECT_EQ(t->cbstatus->currentText(), QStringLiteral("Confirmado"));
    EXPECT_EQ(t->meobservacao_produto->toPlainText(), QStringLiteral("COMPRAR ATÉ SEXTA"));

    // Typed again over what is shown now, it is saved.
    t->meobservacao_produto->setFocus();
    t->meobservacao_produto->moveCursor(QTextCursor::End);
    QTest::keyClicks(t->meobservacao_produto, QStringLiteral(" OU SABADO"));
    dialogos.answer(ui::Button::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    // The new text is stored and the other station's status survives, since the form now saves on
    // top of the reloaded list.
    EXPECT_EQ(ler(QStringLiteral("SELECT STATUS || '|' || CAST(OBSERVACAO AS VARCHAR(200)) FROM "
                                 "ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :E AND NUMERO = 1"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Confirmado|COMPRAR ATÉ SEXTA OU SABADO"));
}

// TEST_P cases run only once they are instantiated, which happens here; the plain TEST at the top
// does not depend on it.
KELMARIS_ON_BOTH_ENGINES(MontagemCompra);

} // namespace
} // namespace montagemcompra
