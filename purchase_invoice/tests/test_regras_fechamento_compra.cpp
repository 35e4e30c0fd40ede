// Closing a purchase entry, the checks alone: where each one stops (step,
// tab, field and message), each question answered both ways, the ±0.10
// tolerance, the freight release, due days against the order, the due-date
// totals per kind, the split remainder, the retyped number; and the due
// dates spread over the total.
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "purchase_invoice/tests/usuario_fechamento.h"

#include <QStringList>
#include <gtest/gtest.h>


namespace fc = fechamento_compra;
using fechamento_teste::Usuario;

namespace {

// An entry that passes every check: two items of 50.00 under a nature that
// generates titles, one due date of the total, an order whose freight and
// days agree.
fc::Contexto EntradaValida()
{
    // The amounts are tied together: two items give a base of 100, ICMS of 12, IPI of 5 and
    // products of 100, and the total is 100 + 5 = 105, matched by the due date. A test that
    // changes one of them often has to move others too, or an earlier check stops first.
    fc::Contexto c;
    c.empresa = 1;
    fc::Cabecalho& n = c.nota;
    n.numero = 7;
    n.nota = 123;
    n.serie = QStringLiteral("1");
    n.fornecedor = 40;
    n.nomeFornecedor = QStringLiteral("FORNECEDOR UM");
    n.cnpjCpfFornecedor = QStringLiteral("11.222.333/0001-81");
    n.tipoNota = nota_compra::Compra;
    n.status = nota_compra::Pendente;
    n.baseIcms = 100;
    n.valorIcms = 12;
    n.valorIpi = 5;
    n.totalProduto = 100;
    n.total = 105;
    for (int s : {1, 2}) {
        fc::Item i;
        i.seq = s;
        // The items get materials 71 and 72; the second appears as "Item 72 - ITEM 2" in the
        // message for an unchecked item.
        i.materiaPrima = 70 + s;
        i.descricao = QStringLiteral("ITEM %1").arg(s);
        i.numeroPedido = 9;
        i.seqPedido = s;
        i.geraDuplicata = true;
        i.baseIcms = 50;
        i.valorIcms = 6;
        i.valorIpi = 2.5;
        i.total = 50;
        c.itens << i;
    }
    c.vencimentos << fc::Vencimento{1, QDate(2024, 6, 5), QDate(2024, 7, 5), 30, 105, QStringLiteral("NF")};
    fc::Pedido p;
    p.numero = 9;
    // The order allows one due date at 30 days, and the empty second slot means no further one.
    // The entry's due date, 05/06 plus 30 days, is 05/07.
    p.dias = {30, std::nullopt};
    c.pedido = p;
    return c;
}

} // namespace

TEST(RegrasFechamentoCompra, AValidEntryPassesEveryCheckAskingOnlyWhetherToCloseAndTheNumber)
{
    fc::Contexto c = EntradaValida();
    Usuario u;
    EXPECT_FALSE(fc::Conferir(c, u.interacao()));
    // Retyping the number goes through a separate prompt, so it is not among the questions and the
    // list holds just one.
    EXPECT_EQ(u.perguntas, QStringList{QStringLiteral("Deseja fechar o lançamento da Nota Fiscal?")});
    EXPECT_TRUE(u.avisos.isEmpty());
    EXPECT_TRUE(c.itensGeramTitulos);
    // The items' sum leaves IPI out and gives 100, while the due dates cover the full 105.
    EXPECT_DOUBLE_EQ(c.somaTotal, 100);
    EXPECT_DOUBLE_EQ(c.somaVencimentos, 105);
}

TEST(RegrasFechamentoCompra, EachCheckStopsAtItsStepTabAndField)
{
    // Each case takes the valid entry, upsets what it names and states where the closing must
    // stop. Answers are used in the order asked, the first being the one to close the entry. An
    // empty aviso means that no message is compared, not that none may appear.
    struct Caso {
        const char* nome;
        std::function<void(fc::Contexto&, Usuario&)> preparar;
        const char* passo;
        QString aba;
        const char* campo;
        const char* aviso; // start of the message told ("" none)
    };
    const QString nenhuma;
    const std::vector<Caso> casos = {
        {"closed", [](fc::Contexto& c, Usuario&) { c.nota.status = nota_compra::Lancada; }, "status", fc::AbaNota, "NUMERO",
         "Nota Fiscal Lançada. Impossível alterar a referida Nota Fiscal..."},
        {"not confirmed", [](fc::Contexto&, Usuario& u) { u.respostas = {false}; }, "confirmar", nenhuma, "", ""},
        {"order required, password refused",
         [](fc::Contexto& c, Usuario&) {
             // Both settings are on and no item names an order, so the closing depends on a
             // password that this user does not give.
             c.par.senhaAdministradorAlteracao = c.par.obrigaPedidoItem = true;
             for (fc::Item& i : c.itens)
                 i.numeroPedido = 0;
         },
         "pedido_obrigatorio", fc::AbaNota, "", "A Nota Fiscal selecionada não possui Pedido de Compra lançado."},
        {"item not checked", [](fc::Contexto& c, Usuario&) { c.itens[1].conferido = false; }, "itens", fc::AbaItens,
         "MATERIA_PRIMA", "O Item 72 - ITEM 2\rNão foi Conferido. Verifique..."},
        {"ICMS base by 0.11", [](fc::Contexto& c, Usuario&) { c.nota.baseIcms = 100.11; }, "base_icms", fc::AbaNota,
         "BASE_ICMS", "A Base do ICMS da Nota Fiscal não Confere"},
        {"ICMS value", [](fc::Contexto& c, Usuario&) { c.nota.valorIcms = 12.2; }, "valor_icms", fc::AbaNota, "VALOR_ICMS",
         "O Valor do ICMS da Nota Fiscal não Confere"},
        {"IPI value", [](fc::Contexto& c, Usuario&) { c.nota.valorIpi = 4.8; c.nota.total = 104.8; }, "valor_ipi", fc::AbaNota,
         "VALOR_IPI", "O Valor do IPI da Nota Fiscal não Confere"},
        {"product total, checked first",
         [](fc::Contexto& c, Usuario& u) {
             // Products of 101 against items of 100. The second "yes" here means going back to
             // check, so the closing stops.
             c.nota.totalProduto = 101;
             u.respostas = {true, true};
         },
         "total_produto", fc::AbaNota, "TOTAL_PRODUTO", ""},
        {"product total passed on, then the total",
         [](fc::Contexto& c, Usuario& u) {
             // The same difference, but "no" passes it by. The header total is still 105 although
             // 101 plus 5 of IPI would be 106, and the next check stops there.
             c.nota.totalProduto = 101;
             u.respostas = {true, false};
         },
         "total", fc::AbaNota, "TOTAL", "O Total da Nota Fiscal não Confere com a soma dos Itens"},
        {"expense off by 0.01",
         [](fc::Contexto& c, Usuario&) {
             // An expense must equal the items' 100 to the cent; the tolerance of 0.10 that other
             // differences enjoy does not help it.
             c.nota.tipoNota = nota_compra::Despesa;
             c.nota.total = 100.01;
         },
         "total", fc::AbaNota, "TOTAL", "O Total da Nota Fiscal não Confere com a soma dos Itens"},
        {"freight against the order, password refused",
         [](fc::Contexto& c, Usuario&) {
             // The total and the due date rise with the freight, 105 + 10 = 115, so what remains
             // in disagreement is the freight against an order that has none.
             c.nota.valorFrete = 10;
             c.nota.total = 115;
             c.vencimentos[0].valor = 115;
         },
         "frete_pedido", fc::AbaNota, "VALOR_FRETE", "O Valor do Frete da Nota não Confere"},
        {"due days against the order, not to go on",
         [](fc::Contexto& c, Usuario& u) {
             // 28 days against the order's 30. For this question "no" is the answer that stops,
             // the reverse of the questions about totals.
             c.vencimentos[0].dias = 28;
             u.respostas = {true, false};
         },
         "vencimentos_pedido", fc::AbaVencimentos, "VENCIMENTOS", ""},
        {"more due dates than the order's days",
         [](fc::Contexto& c, Usuario& u) {
             // Two halves of 52.50 still add up to 105, and the first agrees with the order's 30
             // days. Only the second, at 60 days, has nothing in the order to match.
             c.vencimentos[0].valor = 52.5;
             c.vencimentos << fc::Vencimento{2, QDate(2024, 6, 5), QDate(2024, 8, 4), 60, 52.5, QStringLiteral("NF")};
             u.respostas = {true, false};
         },
         "vencimentos_pedido", fc::AbaVencimentos, "VENCIMENTOS", ""},
        {"due dates above the total, to check",
         [](fc::Contexto& c, Usuario& u) {
             // 106 against 105, and "yes" goes back to check the due dates.
             c.vencimentos[0].valor = 106;
             u.respostas = {true, true};
         },
         "total_vencimentos", fc::AbaVencimentos, "VENCIMENTOS", ""},
        {"due dates on items without titles",
         [](fc::Contexto& c, Usuario&) {
             // The due date is left in place, so it is now one that no item justifies.
             for (fc::Item& i : c.itens)
                 i.geraDuplicata = false;
         },
         "total_vencimentos", fc::AbaVencimentos, "VENCIMENTOS", "A Referida Nota Fiscal não Permite Lançar Vencimentos."},
        {"freight bill under a nature without titles",
         [](fc::Contexto& c, Usuario&) {
             // The items still generate titles here; for a freight bill it is the nature's own
             // flag that decides.
             c.nota.tipoNota = nota_compra::ConhecimentoFrete;
             c.natureza.geraDuplicata = false;
         },
         "total_vencimentos", fc::AbaVencimentos, "VENCIMENTOS", "A Referida Nota Fiscal não Permite Lançar Vencimentos."},
        {"reopened entry whose titles changed",
         [](fc::Contexto& c, Usuario&) {
             // A reopened entry is compared with the titles already stored: 100 there against a
             // due date of 105.
             c.nota.status = nota_compra::Aberto;
             c.titulosLidos = true;
             c.titulos = {{QDate(2024, 7, 5), 100.0}};
         },
         "titulos_aberto", fc::AbaVencimentos, "VENCIMENTOS",
         "Os títulos em aberto não conferem com os vencimentos da Nota Fiscal. Verifique..."},
        {"split 0.15 short",
         [](fc::Contexto& c, Usuario&) {
             // 50 + 54.85 makes 104.85, which is 0.15 below 105 and outside the tolerance. A gap
             // of 0.05 is accepted in a later test.
             c.par.centroCustoMultiplo = true;
             c.rateio = {{1, 50, 50}, {2, 54.85, 50}};
         },
         "centro_custo", fc::AbaCentroCusto, "CENTRO_CUSTO", "O valor lançado nos Centros de Custo não corresponde"},
        {"number typed wrong", [](fc::Contexto&, Usuario& u) { u.numero = QStringLiteral("124"); }, "numero", fc::AbaNota,
         "NOTA", "O Número da Nota Fiscal difere do Digitado Anteriormente. Verifique..."},
        {"number prompt cancelled", [](fc::Contexto&, Usuario& u) { u.numero.reset(); }, "numero", fc::AbaNota, "NOTA",
         "O Número da Nota Fiscal difere do Digitado Anteriormente. Verifique..."},
        {"write-off for a supplier without CNPJ",
         [](fc::Contexto& c, Usuario&) {
             // A CNPJ made only of spaces counts as missing.
             c.natureza.tipoOperacaoMercadoria = QStringLiteral("3");
             c.nota.cnpjCpfFornecedor = QStringLiteral("  ");
         },
         "operacao_mercadoria", fc::AbaNota, "NOTA", "O Fornecedor FORNECEDOR UM não possuí C.N.P.J.\rPara Fazer a Baixa"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // A new entry and a new user for each case, because the checks write sums and releases
        // into the entry and the user collects messages.
        fc::Contexto c = EntradaValida();
        Usuario u;
        k.preparar(c, u);
        const auto p = fc::Conferir(c, u.interacao());
        // The next lines dereference the stop, so a case that passes every check has to end the
        // test here.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->passo, QString::fromLatin1(k.passo));
        EXPECT_EQ(p->aba, k.aba);
        EXPECT_EQ(p->campo, QString::fromLatin1(k.campo));
        // The list must be known to hold something before first() is called on it below.
        if (*k.aviso)
            ASSERT_FALSE(u.avisos.isEmpty()) << k.nome;
        if (*k.aviso)
            EXPECT_TRUE(u.avisos.first().startsWith(QString::fromUtf8(k.aviso))) << qPrintable(u.avisos.first());
    }
}

TEST(RegrasFechamentoCompra, ToleranceOfTenCentsAndTheFreightInTheIcmsBase)
{
    // The limit itself is accepted on both sides: 0.10 above or below passes, 0.11 does not.
    EXPECT_TRUE(fc::DentroTolerancia(100.10, 100));
    EXPECT_TRUE(fc::DentroTolerancia(99.90, 100));
    EXPECT_FALSE(fc::DentroTolerancia(100.11, 100));
    EXPECT_FALSE(fc::DentroTolerancia(99.89, 100));
    // The header's base holds the freight: within the tolerance once it is added.
    fc::Contexto c = EntradaValida();
    // The items' base of 100 plus freight of 10 gives 110, so 110.05 is only 0.05 away. The order
    // is given the same freight to keep the password out of this test.
    c.nota.baseIcms = 110.05;
    c.nota.valorFrete = 10;
    c.nota.total = 115;
    c.vencimentos[0].valor = 115;
    c.pedido->valorFrete = 10;
    Usuario u;
    EXPECT_FALSE(fc::Conferir(c, u.interacao())) << qPrintable(u.avisos.join('|'));
    // The message of a difference in its four pieces.
    EXPECT_EQ(fc::MensagemDiferenca(QStringLiteral("A\r\rB ==>  "), 1234.5, QStringLiteral("C ==>  "), 1000, 234.5),
              QStringLiteral("A\r\rB ==>  1.234,50\rC ==>  1.000,00\rDiferença == >  234,50"));
}

TEST(RegrasFechamentoCompra, FreightReleaseIsKeptForTheEntryAndOtherQuestionsGoOn)
{
    fc::Contexto c = EntradaValida();
    c.nota.valorFrete = 10;
    c.nota.baseIcms = 110;
    c.nota.total = 115;
    c.vencimentos[0].valor = 115;
    Usuario u;
    // The entry has freight of 10 and the order none, so a password is asked for once and given.
    u.senhas = {true};
    EXPECT_FALSE(fc::Conferir(c, u.interacao()));
    EXPECT_TRUE(c.liberadoFrete);
    // Released: a second closing does not ask again.
    Usuario outra;
    // The same entry with a user who has no password to give: it passes because the release was
    // kept in the entry, not with the user.
    EXPECT_FALSE(fc::Conferir(c, outra.interacao()));
    EXPECT_TRUE(outra.avisos.isEmpty());
    // Refused: its own message after the question.
    fc::Contexto r = EntradaValida();
    r.nota.valorFrete = 10;
    r.nota.baseIcms = 110;
    r.nota.total = 115;
    r.vencimentos[0].valor = 115;
    Usuario recusa;
    recusa.senhas = {false};
    ASSERT_TRUE(fc::Conferir(r, recusa.interacao()));
    EXPECT_EQ(recusa.avisos.last(), QStringLiteral("A Operação será Abortada."));
    // Due days asked about: "Sim" goes on.
    fc::Contexto d = EntradaValida();
    d.vencimentos[0].dias = 28;
    Usuario sim;
    EXPECT_FALSE(fc::Conferir(d, sim.interacao()));
    // One question to close the entry and one about the 28 days.
    EXPECT_EQ(sim.perguntas.size(), 2);
    // An entry with no order item is never compared with an order.
    fc::Contexto semPedido = EntradaValida();
    semPedido.pedido.reset();
    // Thirteen more due dates, all worth 0, so the total still agrees and only their number and
    // days could be objected to, which needs an order to compare with.
    for (int s = 2; s <= 14; ++s)
        semPedido.vencimentos << fc::Vencimento{s, QDate(2024, 6, 5), QDate(2024, 6, 5).addDays(30 * s), 30 * s, 0, {}};
    Usuario nenhuma;
    EXPECT_FALSE(fc::Conferir(semPedido, nenhuma.interacao()));
    EXPECT_EQ(nenhuma.perguntas.size(), 1);
}

TEST(RegrasFechamentoCompra, DueDateTotalsByKindAndSplitRemainder)
{
    // A service under a nature with titles: the total to the cent, asked.
    fc::Contexto s = EntradaValida();
    s.nota.tipoNota = nota_compra::Servico;
    s.natureza.geraDuplicata = true;
    // One cent above the due dates' 105. That is within tolerance for the note's total against its
    // items, but this kind of note compares its due dates exactly and asks. "No" to checking lets
    // the closing go on.
    s.nota.total = 105.01;
    Usuario u;
    u.respostas = {true, false};
    EXPECT_FALSE(fc::Conferir(s, u.interacao()));
    ASSERT_EQ(u.perguntas.size(), 2);
    EXPECT_TRUE(u.perguntas[1].startsWith(QStringLiteral("O Total dos Vencimentos não Confere com o Total da Nota "
                                                        "Fiscal.\rTotal dos Vencimentos ==>  105,00\rTotal da Nota Fiscal "
                                                        "==>  105,01\rDiferença == >  0,01")))
        << qPrintable(u.perguntas[1]);
    // Goods whose due dates fall short.
    fc::Contexto m = EntradaValida();
    m.vencimentos[0].valor = 100;
    Usuario menor;
    menor.respostas = {true, false};
    EXPECT_FALSE(fc::Conferir(m, menor.interacao()));
    EXPECT_TRUE(menor.perguntas[1].startsWith(QStringLiteral("O Total dos Vencimentos é Menor que o Total da Nota Fiscal.")));
    // The last split row takes the remainder.
    fc::Contexto r = EntradaValida();
    r.par.centroCustoMultiplo = true;
    // 31.50 + 73.45 makes 104.95, within the tolerance. The last row then takes what is left, 105
    // - 31.50 = 73.50, and its percentage stays at 70.
    r.rateio = {{1, 31.5, 30}, {2, 73.45, 70}};
    Usuario ok;
    EXPECT_FALSE(fc::Conferir(r, ok.interacao()));
    ASSERT_TRUE(r.restoRateio);
    EXPECT_EQ(r.restoRateio->seq, 2);
    EXPECT_DOUBLE_EQ(r.restoRateio->valor, 73.5);
    EXPECT_DOUBLE_EQ(r.restoRateio->percentual, 70);
    // A number of 0 takes a cancelled prompt.
    EXPECT_TRUE(fc::NumeroRedigitadoConfere(0, std::nullopt));
    EXPECT_FALSE(fc::NumeroRedigitadoConfere(5, std::nullopt));
    // Spaces around the typed number do not count.
    EXPECT_TRUE(fc::NumeroRedigitadoConfere(123, QStringLiteral(" 123")));
}

TEST(RegrasFechamentoCompra, RecalculatedDueDatesAlwaysAddUpToTheTotal)
{
    const auto v = [](std::initializer_list<double> l) { return QVector<double>(l); };
    EXPECT_EQ(fc::RecalcularVencimentos(100, v({30, 0, 0, 0})), v({30, 23.33, 23.33, 23.34}));
    EXPECT_EQ(fc::RecalcularVencimentos(100, v({20, 0, 0, 0})), v({20, 26.67, 26.67, 26.66}));
    // A single due date has no later one to take the difference and keeps its value.
    EXPECT_EQ(fc::RecalcularVencimentos(100, v({40})), v({40}));
    // Later values already typed are replaced: the 1 becomes the remaining 50.
    EXPECT_EQ(fc::RecalcularVencimentos(100, v({50, 1})), v({50, 50}));
    // The typed prefix is used only when the flag is true; otherwise the reference says NF.
    EXPECT_EQ(fc::ReferenciaTitulo(false, QStringLiteral("DUP"), 123), QStringLiteral("NF 123"));
    EXPECT_EQ(fc::ReferenciaTitulo(true, QStringLiteral("DUP"), 123), QStringLiteral("DUP 123"));
}

TEST(RegrasFechamentoCompra, ModelOfANewDocumentByKind)
{
    // Only freight, electricity and telephone bring a model of their own; the other kinds start
    // with it empty.
    const std::vector<std::pair<QString, QString>> casos = {
        {nota_compra::Compra, ""},           {nota_compra::ConhecimentoFrete, "08"}, {nota_compra::Despesa, ""},
        {nota_compra::Servico, ""},          {nota_compra::EnergiaEletrica, "06"},   {nota_compra::Telefone, "22"}};
    for (const auto& [tipo, modelo] : casos)
        EXPECT_EQ(LayoutDoTipoNotaCompra(tipo, QString()).modeloNovo, modelo) << qPrintable(tipo);
}
