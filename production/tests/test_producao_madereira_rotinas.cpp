// The daily production control with its stock entries, the produced
// quantity of sales-order items typed by hand, the order map, and what the
// timber order prints: each checked against the rows it stored and, where
// stock moves, the ledger chain.
#include "production/baixa_producao_pedido.h"
#include "production/controle_producao_diaria.h"
#include "production/impressao_ordem_madereira.h"
#include "production/tests/producao_madeira_teste.h"
#include "production/ucad_setor_producao.h"
#include "production/umov_controle_producao_diaria.h"
#include "production/umov_ordem_producao_madereira.h"
#include "production/umov_pedido_venda_baixa_producao.h"
#include "production/urel_mapa_producao.h"
#include "frames/relatorio_base.h"
#include "platform/report/datasource.h"
#include "printing/ordem_producao_texto.h"
#include "printing/valores_ordens.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QPushButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QApplication>

namespace {

using namespace producaoteste;

// The ledger texts are compared letter for letter, spelling included. Entry and correction share
// one spelling and the reversal made by a delete has another, so the expected lists below also
// show which path wrote each row.
const QString EntradaControle = QStringLiteral("Entrada - Controle de Produçãio Diária");
const QString EstornoControle = QStringLiteral("Estorno Entrada - Controle de Produçãio Diária");
const QString EstornoExclusao = QStringLiteral("Estorno Entrada - Controle de Produção Diária");

class RotinasMadeira : public ProducaoMadeira {
protected:
    // Writes only the header, straight into the table, so none of the screen's checks run. The
    // item rows under test are then posted against this number.
    void controle(int numero)
    {
        executar("INSERT INTO CONTROLE_PRODUCAO_DIARIA (EMPRESA, NUMERO, EMISSAO, SETOR, NUMERO_ORDEM_PRODUCAO, "
                 "HORARIO_TRABALHO) VALUES (:E, :N, '2024-03-05', 1, '7', 1)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    // The item is taken by reference, and the test hands in the same object at each step. That
    // makes a later save correct the entry instead of adding a second one: 30 and then 25 leaves
    // 25, not 55.
    ResultadoItemMovimento gravarControle(ItemMovimento& i)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The clock is passed in as a function that returns a fixed moment, so the rules don't
        // depend on when the test runs.
        const ResultadoItemMovimento r = GravarItemMovimento(tr, DeclaracaoControleProducaoDiaria(), i,
                                                             RegrasControleProducaoDiaria([] { return Agora; }));
        // Commits whatever the result was, a refusal included. An empty ledger afterwards
        // therefore means that nothing was posted, not that a rollback took it away.
        tr.commit();
        return r;
    }
    // The complement is set by a second statement on the row just inserted, so the item must exist
    // under this number and sequence first.
    void itemPedidoComplemento(int numero, int seq, int prod, double qtd, const char* complemento)
    {
        itemPedido(numero, seq, prod, qtd);
        executar("UPDATE IT_PEDIDO_VENDA SET COMPLEMENTO_PRODUTO = :C WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                 {{"C", complemento}, {"E", EmpresaAtual}, {"N", numero}, {"S", seq}});
    }
};

// One entry goes through its whole life: refused, entered, corrected, moved to another product and
// deleted. Balances are checked after each step that moves stock and the ledger texts at the end,
// because a right balance alone would not show that a correction was posted as its difference.
TEST_P(RotinasMadeira, DailyControlEntersCorrectsAndReversesStock)
{
    produto(12, 0);
    produto(14, 0);
    controle(1);
    ItemMovimento i;
    i.empresa = EmpresaAtual;
    i.numero = 1;
    // Checked before anything posts: a negative or broken quantity is refused.
    for (const double q : {-1.0, 2.5}) {
        // Neither value may post: -1 is below zero and 2.5 is not whole. Both come back as
        // Recusado, unlike the zero tested next.
        i.valores = {{"PRODUTO", 12}, {"QUANTIDADE", q}};
        EXPECT_EQ(gravarControle(i).situacao, SituacaoItemMovimento::Recusado) << q;
    }
    // Zero has an outcome of its own: Removido with a message, not Recusado. A caller that tests
    // only for Recusado would take it for a stored row.
    i.valores = {{"PRODUTO", 12}, {"QUANTIDADE", 0}};
    const ResultadoItemMovimento zero = gravarControle(i);
    EXPECT_EQ(zero.situacao, SituacaoItemMovimento::Removido);
    EXPECT_EQ(zero.mensagem, QStringLiteral("Quantidade do Produto não Informado. Verifique..."));
    EXPECT_TRUE(movimentos(12).isEmpty()) << "a refused row leaves no ledger row";

    i.valores = {{"PRODUTO", 12}, {"DESCRICAO_PRODUTO", "TABUA 12"}, {"UNIDADE_PRODUTO", "M3"}, {"QUANTIDADE", 30}};
    ASSERT_EQ(gravarControle(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(12), 30);
    // Only the difference is posted: 25 - 30 gives a reversal row of -5, and the first row of 30
    // stays as it was.
    i.valores["QUANTIDADE"] = 25;
    ASSERT_EQ(gravarControle(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(12), 25);
    // Another product takes the entry over.
    i.valores["PRODUTO"] = 14;
    // A change of product cannot be posted as a difference. The 25 still standing on product 12 is
    // reversed whole, and product 14 gets a fresh entry of 25 under the entry text.
    ASSERT_EQ(gravarControle(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(12), 0);
    EXPECT_EQ(saldo(14), 25);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Deleting posts a reversal of the 25 held by product 14, the product the entry has now.
        // Product 12 gets no further row, since its share was already reversed when the product
        // changed.
        EXPECT_EQ(ExcluirItemMovimento(tr, DeclaracaoControleProducaoDiaria(), i,
                                       RegrasControleProducaoDiaria([] { return Agora; }))
                      .situacao,
                  SituacaoItemMovimento::Gravado);
        tr.commit();
    }
    EXPECT_EQ(saldo(14), 0);
    EXPECT_EQ(movimentos(12), (QStringList{EntradaControle + " 30", EstornoControle + " -5", EstornoControle + " -25"}));
    EXPECT_EQ(movimentos(14), (QStringList{EntradaControle + " 25", EstornoExclusao + " -25"}));
    for (int p : {12, 14})
        EXPECT_TRUE(razaoFecha(p)) << p;
}

// Covers the sector code, which is text in its own table and a number in the control, then the
// product lookup, and last the screen that uses both. The rows inserted along the way serve the
// later steps too, so their order matters.
TEST_P(RotinasMadeira, DailyControlSectorsProductsAndScreen)
{
    struct Caso {
        const char* codigo;
        std::optional<int> numero;
    };
    // The whole code must be a number: leading zeros and a leading blank are accepted, so "01"
    // gives 1, while "1A" and the empty text give no number instead of a partial one or zero.
    for (const Caso& c : {Caso{"1", 1}, Caso{"01", 1}, Caso{" 12", 12}, Caso{"A", {}}, Caso{"1A", {}}, Caso{"", {}}})
        EXPECT_EQ(SetorNumerico(QString::fromLatin1(c.codigo)), c.numero) << c.codigo;
    // The code is stored as '01' on purpose. The control keeps the number 1, so the lookup and the
    // delete check below must match the two forms by value and not by text.
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01', 'CORTE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'AB', 'PINTURA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO HORARIO_TRABALHO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'NOITE')", {{"E", EmpresaAtual}});
    produto(12, 0);
    // Gives product 12 a second text, different from its description, so the lookup that asks for
    // it can be told apart from one that returns DESCRICAO.
    executar("UPDATE PRODUTO SET ESPESSURA_TECNICA = 'TABUA 2CM' WHERE EMPRESA = :E AND CADASTRO = 12",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO) VALUES (:E, 20, 'PREGO', '1', "
             "'1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO) VALUES (:E, 21, 'VELHO', '2', "
             "'2')",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommitted());
        EXPECT_EQ(LerSetorControle(tr, EmpresaAtual, 1).descricao, "CORTE");
        EXPECT_FALSE(LerSetorControle(tr, EmpresaAtual, 2).encontrado);
        // The last argument turns the type test on: product 20, of type '1', is refused here and
        // accepted further down with the same call and false. The argument before it chooses
        // ESPESSURA_TECNICA as the description, as product 12 shows.
        EXPECT_EQ(LerProdutoControle(tr, EmpresaAtual, 20, false, true).mensagem,
                  QStringLiteral("O Item PREGO\r está configurado somente como Material. Para utilizá-lo, configure-o "
                                 "para Produto."));
        // The inactive test does not depend on either switch: both are off here and product 21 is
        // still refused.
        EXPECT_EQ(LerProdutoControle(tr, EmpresaAtual, 21, false, false).mensagem, QStringLiteral("O Item VELHO está inativo."));
        EXPECT_TRUE(LerProdutoControle(tr, EmpresaAtual, 20, false, false).aceito) << "the lookup tests no type";
        EXPECT_EQ(LerProdutoControle(tr, EmpresaAtual, 12, true, true).descricao, "TABUA 2CM");
        EXPECT_FALSE(LerProdutoControle(tr, EmpresaAtual, 99, false, true).encontrado);
        tr.commit();
    }

    ordem(7);
    // This row serves three later checks: it keeps sector '01' in use, it is the control the
    // screen loads, and its number 3 is why the control saved at the end gets number 4.
    executar("INSERT INTO CONTROLE_PRODUCAO_DIARIA (EMPRESA, NUMERO, EMISSAO, SETOR, DESCRICAO_SETOR, "
             "NUMERO_ORDEM_PRODUCAO, HORARIO_TRABALHO) VALUES (:E, 3, '2024-03-04', 1, 'CORTE', '7', 2)",
             {{"E", EmpresaAtual}});
    // The sector a daily control names by number is not deleted.
    {
        Tfrmcad_setor_producao setor;
        db::Transaction tr(banco, db::readCommitted());
        EXPECT_EQ(setor.declaracao().usoRegistro(tr, QStringLiteral("01")),
                  QStringList{QStringLiteral("CONTROLE_PRODUCAO_DIARIA")});
        // Code AB has no numeric form, so no control can name it and the check must come back
        // empty instead of failing on the conversion.
        EXPECT_TRUE(setor.declaracao().usoRegistro(tr, QStringLiteral("AB")).isEmpty());
        tr.commit();
    }

    // A number another screen left behind opens no control: a new one starts.
    DefinirRelogioEstacao([] { return Agora; });
    testsupport::ScriptedDialogs d;
    // NumeroDocumento is a global shared between screens. It is set before the screen is built and
    // shown, the moments at which a screen could pick it up, and cleared afterwards so that it
    // cannot influence the next steps.
    NumeroDocumento = 3;
    auto t = std::make_unique<Tfrmmov_controle_producao_diaria>();
    t->show();
    NumeroDocumento = 0;
    EXPECT_EQ(t->numeroDocumento(), 0);
    t->carregar(3);
    EXPECT_EQ(t->edtsetor->descriptionEdit()->text(), "CORTE");
    t->limpar();
    // 007 names order 7; a letter sector is refused and keeps nothing.
    t->edtnumero_ordem_producao->codeEdit()->setText(QStringLiteral("007"));
    // The exit handler is called directly, without real focus changes, so the edit and the field
    // behind it are both filled by hand first. The handler then rewrites the field as "7", the
    // form in which the order is stored.
    t->query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).setString(QStringLiteral("007"));
    t->edtnumero_ordem_producaoExit();
    EXPECT_EQ(t->query1->field(QStringLiteral("NUMERO_ORDEM_PRODUCAO")).asString(), "7");
    // Answers are queued before the call that opens the dialog, because that call does not return
    // until the dialog is closed. The same order holds throughout these tests.
    d.answerOk();
    // AB does exist in SETOR, so this refusal is about its form and not about a missing sector.
    // SETOR in the control must stay null, not become zero.
    t->aplicarSetor(QStringLiteral("AB"));
    EXPECT_EQ(d.lastText(), MensagemSetorNaoNumerico);
    EXPECT_TRUE(t->query1->field(QStringLiteral("SETOR")).isNull());
    t->aplicarSetor(QStringLiteral("01"));
    EXPECT_EQ(t->query1->field(QStringLiteral("SETOR")).asInt(), 1);
    EXPECT_EQ(t->query1->field(QStringLiteral("DESCRICAO_SETOR")).asString(), "CORTE");
    // The shift is still missing, and the date is checked first.
    const QVariant data = t->query1->field(QStringLiteral("EMISSAO")).value();
    // The date is emptied while the shift is also missing, so the message shows which test comes
    // first. The old value was kept aside to be put back, and the reload brings the controls in
    // line with a field changed from code.
    t->query1->field(QStringLiteral("EMISSAO")).setValue(QVariant());
    t->dsquery->reload();
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
    t->query1->field(QStringLiteral("EMISSAO")).setValue(data);
    t->dsquery->reload();
    // Then the save names the shift and stores nothing.
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), MensagemCampoObrigatorio(QStringLiteral("Turno")));
    // The one row is control 3, inserted above: neither of the two refused saves has stored
    // anything.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM CONTROLE_PRODUCAO_DIARIA WHERE EMPRESA = :E"), 1);
    // Setting the field alone gives only the code. The exit handler looks up the shift and fills
    // its description, which the stored row below must carry as NOITE.
    t->query1->field(QStringLiteral("HORARIO_TRABALHO")).setInt(2);
    t->edthorario_trabalhoExit();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(texto("SELECT NUMERO_ORDEM_PRODUCAO || ' ' || SETOR || ' ' || DESCRICAO_SETOR || ' ' || "
                    "DESCRICAO_HORARIO_TRABALHO || ' ' || EMISSAO FROM CONTROLE_PRODUCAO_DIARIA WHERE EMPRESA = :E "
                    "AND NUMERO = 4"),
              "7 1 CORTE NOITE 2024-03-05");
    t->close();
}

// The same three orders are used for the list functions, the check of a typed quantity and then
// the screen. The first part only reads, so the screen starts from unchanged rows.
TEST_P(RotinasMadeira, SalesOrderProductionWriteOff)
{
    produto(1, 0);
    cliente(5, 1, "PR");
    pedido(40, 5);
    itemPedido(40, 1, 1, 10, 0, 10); // fully produced: not listed
    // The last argument is the quantity already produced: 10 ordered less 9.5 produced leaves 0.5
    // pending, small enough for a typed 3 to exceed it.
    itemPedido(40, 2, 1, 10, 0, 9.5);
    itemPedido(40, 3, 1, 4);
    pedido(41, 5, "Cancelado");
    itemPedido(41, 1, 1, 8);
    pedido(42, 5);
    itemPedido(42, 1, 1, 6);
    // Puts the order in the afternoon of the period's final day. A plain comparison with
    // 2024-04-01 at midnight would lose it.
    executar("UPDATE PEDIDO_VENDA SET EMISSAO = '2024-04-01 15:00' WHERE EMPRESA = :E AND NUMERO = 42",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco, db::readCommitted());
    const auto linhas = ListarBaixaProducaoPedido(tr, EmpresaAtual, 40);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].seq, 2);
    EXPECT_EQ(linhas[0].pendente(), 0.5);
    // The quantity to write off starts at zero and not at the pending quantity, so a row nobody
    // typed on is not written off.
    EXPECT_EQ(linhas[0].aBaixar, 0);
    // The period takes the final day whole and leaves the cancelled order out.
    const auto periodo = ListarBaixaProducaoPeriodo(tr, EmpresaAtual, 5, QDate(2024, 3, 1), QDate(2024, 4, 1));
    QStringList chaves;
    for (const auto& l : periodo)
        chaves << QStringLiteral("%1/%2").arg(l.numero).arg(l.seq);
    EXPECT_EQ(chaves, (QStringList{"40/2", "40/3", "42/1"}));
    tr.commit();

    struct Caso {
        const char* texto;
        bool valida, maior;
        double valor;
    };
    // Each text is judged against the 0.5 pending on the first row. The value is rounded to three
    // places before it is compared: 0,5004 becomes 0.5 and is not greater. The dot separates
    // thousands and the comma decimals, and an empty text is a valid zero while "-1" and "x" are
    // invalid.
    for (const Caso& c : {Caso{"3", true, true, 3}, Caso{"0,5", true, false, 0.5}, Caso{"0,5004", true, false, 0.5},
                          Caso{"1.234,5", true, true, 1234.5}, Caso{"-1", false, false, 0}, Caso{"x", false, false, 0},
                          Caso{"", true, false, 0}}) {
        const QuantidadeBaixaProducao q = ConferirQuantidadeBaixaProducao(QString::fromLatin1(c.texto), linhas[0]);
        EXPECT_EQ(q.valida, c.valida) << c.texto;
        EXPECT_EQ(q.maior, c.maior) << c.texto;
        EXPECT_EQ(q.valor, c.valor) << c.texto;
    }

    // The screen: a cancelled order refused; 3 typed on 0.5 pending and kept.
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_pedido_venda_baixa_producao>();
    t->show();
    d.answerOk();
    t->btnbaixarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Nenhum Pedido de Venda foi Selecionando. Verifique..."));
    t->edtnumero_pedido->setText(QStringLiteral("41"));
    d.answerOk();
    t->btnfiltrar_pedidoClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Pedido de Venda Encontra-se com o Status \"Cancelado\". Verifique..."));
    t->edtnumero_pedido->setText(QStringLiteral("40"));
    t->btnfiltrar_pedidoClick();
    ASSERT_EQ(t->dbpedido_venda->rowCount(), 2);
    // Enter confirms the quantity typed and goes to the next row's, from the
    // grid itself too; from the last row on to "Baixar".
    QTableWidget* g = t->dbpedido_venda;
    QApplication::setActiveWindow(t.get());
    g->setFocus();
    g->setCurrentCell(0, 6);
    // The first key goes to the grid and opens the editor of column 6, the quantity. The remaining
    // keys must go to whichever widget has the focus by then, because the editor exists only from
    // that moment. The result, 0,5, equals the pending quantity, so no question comes up.
    QTest::keyClick(g, Qt::Key_0);
    ASSERT_NE(QApplication::focusWidget(), g); // typing opened the cell's editor
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral(",5"));
    telasteste::tecla(g, Qt::Key_Return);
    EXPECT_EQ(t->linhas()[0].aBaixar, 0.5);
    EXPECT_EQ(g->currentRow(), 1);
    g->setCurrentCell(0, 6);
    // Here no editor is open: Enter reaches the grid itself and must still move down one row and
    // leave the focus in the grid.
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_TRUE(g->hasFocus());
    telasteste::teclaNoCampo(g, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(t->btnbaixar->hasFocus());
    // The question asks whether to alter the quantity, so No keeps the 3 as typed. Setting the
    // cell's text runs the same check as typing does, which is why the answer is queued first.
    d.answer(ui::Button::No);
    t->dbpedido_venda->item(0, 6)->setText(QStringLiteral("3"));
    EXPECT_EQ(d.lastText(), PerguntaQuantidadeBaixaProducaoMaior);
    d.answerOk();
    t->dbpedido_venda->item(1, 6)->setText(QStringLiteral("-1"));
    EXPECT_EQ(d.lastText(), MensagemQuantidadeBaixaProducaoInvalida);
    // A refused text leaves zero to write off, so this row is skipped when the button is pressed
    // and its stored quantity stays 0.
    EXPECT_EQ(t->linhas()[1].aBaixar, 0);
    // Another station adds 1 meanwhile: the write-off adds to what is stored.
    executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_PRODUZIDA = 10.5 WHERE EMPRESA = :E AND NUMERO = 40 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    d.answer(ui::Button::Yes);
    t->btnbaixarClick();
    // 10.5 stored plus 3 typed gives 13.5. Had the screen written back from the 9.5 it read when
    // listing, the result would be 12.5 and the other station's unit would be lost.
    EXPECT_EQ(numero("SELECT QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 40 AND SEQ = 2"),
              13.5);
    EXPECT_EQ(numero("SELECT QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 40 AND SEQ = 3"),
              0);
    // The log holds the quantity added by this write-off, 3,000, and not the new total of 13.5.
    EXPECT_EQ(texto("SELECT REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E AND REFERENCIA STARTING WITH 'Nº Pedido'"),
              QStringLiteral("Nº Pedido 40 Seq. 2 Quantidade Baixada 3,000"));
    EXPECT_EQ(t->dbpedido_venda->rowCount(), 0) << "the list is emptied";
    t->close();
    {
        db::Transaction t2(banco, db::readCommittedNoWait());
        // Sequence 9 was never inserted. The function reports a missing item through existe, so a
        // caller must look at it before counting the item as written off.
        EXPECT_FALSE(BaixarProducaoItemPedido(t2, EmpresaAtual, 40, 9, 1, false).existe) << "an item no longer there";
        t2.commit();
    }
}

// An item another station holds stops the write-off there: the items before
// it are written and leave the list, the message says which, and the rest
// stay listed with their typed quantities, so "Baixar" again writes each
// item off once.
TEST_P(RotinasMadeira, AStoppedWriteOffSaysWhatWasWrittenAndKeepsTheRest)
{
    produto(1, 0);
    cliente(5, 1, "PR");
    pedido(43, 5);
    for (int seq : {1, 2, 3})
        itemPedido(43, seq, 1, 10);
    // Shortens the wait for a held row to 300 ms, so that the write-off gives up on item 2 soon
    // after meeting the lock.
    PrazoEsperaRegistroMs = 300;
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_pedido_venda_baixa_producao>();
    t->show();
    QApplication::setActiveWindow(t.get());
    t->edtnumero_pedido->setFocus();
    telasteste::teclar(t->edtnumero_pedido, QStringLiteral("43"));
    t->btnfiltrar_pedido->click();
    QTableWidget* g = t->dbpedido_venda;
    ASSERT_EQ(g->rowCount(), 3);
    g->setFocus();
    g->setCurrentCell(0, 6);
    // Return confirms the 5 and moves to the next row by itself, so the loop never sets the
    // current cell again.
    for (int linha = 0; linha < 3; ++linha) {
        QTest::keyClick(g, Qt::Key_5);
        telasteste::tecla(g, Qt::Key_Return);
    }
    ASSERT_EQ(t->linhas()[2].aBaixar, 5);
    // Joins the produced quantities into one text, in sequence order through the inner select and
    // with three fixed decimals, so that the three items are compared at once.
    const auto produzidas = [&] {
        return texto("SELECT LIST(CAST(QUANTIDADE_PRODUZIDA AS NUMERIC(15, 3)), ' ') FROM (SELECT "
                     "QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 43 ORDER BY SEQ)");
    };
    {
        db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
        // Writes the value the item already has: what matters is the row lock, which lasts until
        // the transaction ends. The button must therefore be clicked inside this block, before the
        // rollback.
        db::Query u(segura, "UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_PRODUZIDA = 0 WHERE EMPRESA = :E AND NUMERO = 43 "
                            "AND SEQ = 2");
        u.setInt("E", EmpresaAtual);
        u.execute();
        // Yes answers the confirmation of the write-off, and the OK closes the message about the
        // item where it stopped.
        d.answer(ui::Button::Yes).answerOk();
        t->btnbaixar->click();
        segura.rollback();
    }
    // Only the start and end of the message are compared. What stands between them gives the
    // reason for the stop and is left free.
    EXPECT_TRUE(d.lastText().startsWith("1 item(ns) baixado(s) e retirado(s) da lista; a baixa parou no Pedido 43 "
                                        "Seq. 2: "))
        << d.lastText().toStdString();
    EXPECT_TRUE(d.lastText().endsWith("Execute novamente para baixar os restantes.")) << d.lastText().toStdString();
    // Item 1 stays written although item 2 failed, so the items are not one all-or-nothing unit.
    // Item 3 was not held by anybody, yet it is still 0: the run ends at the first item it cannot
    // take.
    EXPECT_EQ(produzidas(), "5.000 0.000 0.000");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 6)->text(), "5,000");
    EXPECT_EQ(t->linhas()[0].seq, 2);
    EXPECT_EQ(t->linhas()[1].seq, 3);
    // Again, the other station gone: the rest only.
    d.answer(ui::Button::Yes);
    t->btnbaixar->click();
    // Item 1 remains at 5 and not 10, because it had left the list before the second click.
    // Keeping it listed would have written it off twice.
    EXPECT_EQ(produzidas(), "5.000 5.000 5.000");
    EXPECT_EQ(g->rowCount(), 0);
    t->close();
}

// Two stations write off the pending quantity of one item: the later one is
// asked on what is stored now and, told to alter, writes nothing and keeps
// the item listed; an item another station deleted is not counted as written
// off, is named, and leaves the list.
TEST_P(RotinasMadeira, AWriteOffIsDecidedOnWhatIsStoredNow)
{
    produto(1, 0);
    cliente(5, 1, "PR");
    pedido(44, 5);
    for (int seq : {1, 2, 3})
        itemPedido(44, seq, 1, 10);
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_pedido_venda_baixa_producao>();
    t->show();
    QApplication::setActiveWindow(t.get());
    t->edtnumero_pedido->setFocus();
    telasteste::teclar(t->edtnumero_pedido, QStringLiteral("44"));
    t->btnfiltrar_pedido->click();
    QTableWidget* g = t->dbpedido_venda;
    ASSERT_EQ(g->rowCount(), 3);
    QApplication::setActiveWindow(t.get());
    g->setFocus();
    g->setCurrentCell(0, 6);
    // Rows one and two get "1" and then "0", which makes 10, their whole pending quantity. The
    // third gets only "1" and is there to show that an ordinary item goes through between the two
    // troubled ones.
    for (int linha = 0; linha < 3; ++linha) {
        QTest::keyClick(g, Qt::Key_1);
        if (linha < 2) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            telasteste::teclar(QApplication::focusWidget(), QStringLiteral("0"));
        }
        telasteste::tecla(g, Qt::Key_Return);
    }
    ASSERT_EQ(t->linhas()[0].aBaixar, 10);
    ASSERT_EQ(t->linhas()[2].aBaixar, 1);
    // Another station writes item 1 off whole and deletes item 2.
    executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_PRODUZIDA = 10 WHERE EMPRESA = :E AND NUMERO = 44 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    executar("DELETE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 44 AND SEQ = 2", {{"E", EmpresaAtual}});
    // The answers follow the order of the dialogs: Yes to the write-off, Yes to altering the
    // quantity of item 1, which now exceeds what is pending, and OK for the list of items not
    // found.
    d.answer(ui::Button::Yes).answer(ui::Button::Yes).answerOk();
    t->btnbaixar->click();
    // Stops the test here if a dialog is missing, since the next check reads the second one by
    // index.
    ASSERT_EQ(d.shown().size(), 3u);
    EXPECT_EQ(d.shown()[1].text, PerguntaQuantidadeBaixaProducaoMaior);
    EXPECT_EQ(d.lastText(), QStringLiteral("Item(ns) não encontrado(s) no Pedido de Venda, nada foi baixado e foram "
                                           "retirado(s) da lista:\rPedido 44 Seq. 2"));
    // Item 1 stays at 10, not 20, and item 3 received its 1. Item 2 is gone, so only two values
    // are joined.
    EXPECT_EQ(texto("SELECT LIST(CAST(QUANTIDADE_PRODUZIDA AS NUMERIC(15, 3)), ' ') FROM (SELECT QUANTIDADE_PRODUZIDA "
                    "FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 44 ORDER BY SEQ)"),
              "10.000 1.000");
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(t->linhas()[0].seq, 1);
    // The row left in the list carries the 10 now stored and not the 0 read when it was listed, so
    // the next typed quantity is judged on fresh figures.
    EXPECT_EQ(t->linhas()[0].produzida, 10);
    t->close();
}

TEST_P(RotinasMadeira, OrderMapByOrderOrProduct)
{
    produto(1, 0);
    produto(2, 0);
    executar("INSERT INTO REGIAO (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'OESTE')", {{"E", EmpresaAtual}});
    // A null status is stored as NULL and not as an empty text, so that the order belongs to
    // neither the pending nor the closed choice.
    const auto nova = [this](int n, const char* status, const char* texto, const char* emissao) {
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, NUMERO_ORDEM_PRODUCAO, EMISSAO, REGIAO) "
                 "VALUES (:E, :N, :S, :T, :D, 3)",
                 {{"E", EmpresaAtual}, {"N", n}, {"S", status ? QVariant(status) : QVariant()}, {"T", texto},
                  {"D", emissao}});
    };
    nova(1, "Pendente", "05/03", "2024-03-05 10:00");
    // Two items of the same product in one order: the map must add them into a single line of 15.
    item(1, 1, 10);
    item(1, 1, 5);
    item(1, 2, 2);
    // Shares its text 05/03 with order 1 and falls at 18:00 on the last day of the period, so it
    // tests the grouping and the end of the period together.
    nova(2, "Pendente", "05/03", "2024-03-31 18:00");
    item(2, 1, 4);
    nova(3, "Fechada", "06/03", "2024-03-06");
    item(3, 2, 7);
    nova(4, nullptr, "GARMENT", "2024-03-07"); // no status, no items
    nova(5, "Pendente", "ABRIL", "2024-04-01");
    item(5, 1, 1);
    // The same number and status in another company. It would show up as an extra line if the
    // query left the company out.
    executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, EMISSAO) VALUES (:E, 1, 'Pendente', '2024-03-05')",
             {{"E", testsupport::novaEmpresa()}});

    testsupport::ScriptedDialogs d;
    // The report screen checks the user's right when shown.
    UsuarioAtual = 1;
    // The module and screen tables are not kept per company, so rows of an earlier run may still
    // be there. UPDATE OR INSERT lets the test run again on the same database.
    executar("UPDATE OR INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (38500, 'PRODUCAO TESTE') "
             "MATCHING (CADASTRO)");
    executar("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES (38501, "
             "'MAPA PRODUCAO', 'frmrel_mapa_producao', 38500) MATCHING (CADASTRO)");
    executar("UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (:E, 1, 38500, "
             "38501, '2') MATCHING (EMPRESA, USUARIO, MODULO, TELA)",
             {{"E", EmpresaAtual}});
    Tfrmrel_mapa_producao r;
    r.show();
    EXPECT_EQ(r.rgexibir.indice(), 0) << "\"Pendente\" by default";
    EXPECT_FALSE(r.cbagrupar_produto->isChecked());
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    // Runs the report as the screen does and turns its rows into text. A refused preparation gives
    // "<nada>", and a null quantity gives "-", so that an order without items can be told from one
    // with a quantity of zero.
    const auto linhas = [&r] {
        QStringList v;
        if (!r.PrepararRelatorio())
            return QStringList{QStringLiteral("<nada>")};
        for (r.query1->first(); !r.query1->eof(); r.query1->next())
            v << QStringLiteral("%1 %2 p%3 %4")
                     .arg(r.query1->field(QStringLiteral("O_NUMERO_ORDEM_PRODUCAO")).asString(),
                          r.query1->field(QStringLiteral("O_NUMERO")).asString(),
                          r.query1->field(QStringLiteral("I_PRODUTO")).asString())
                     .arg(r.query1->field(QStringLiteral("I_QUANTIDADE")).isNull()
                              ? QStringLiteral("-")
                              : QString::number(r.query1->field(QStringLiteral("I_QUANTIDADE")).asDouble()));
        return v;
    };
    // Pending, by order: equal texts fall into one group, the last day whole.
    EXPECT_EQ(linhas(), (QStringList{"05/03 1 p1 15", "05/03 2 p1 4", "05/03 1 p2 2"}));
    // The title is taken right after the run above, since preparing the report is what sets it,
    // with the chosen status and the period.
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa das Ordens de Produção (Pendente) de 01/03/2024 à 31/03/2024"));
    const SqlRelatorio sql = r.ConsultaAtual();
    EXPECT_EQ(sql.valorParametro(QStringLiteral("EMPRESA")).toInt(), EmpresaAtual) << "values are bound";
    r.rgexibir.escolher(1);
    EXPECT_EQ(linhas(), (QStringList{"06/03 3 p2 7"}));
    // All: the order without status and without items shows once, empty.
    r.rgexibir.escolher(2);
    r.cbagrupar_produto->setChecked(true);
    // Grouped by product, the order without items comes first, then both orders of product 1, then
    // both of product 2. Order 5 is still missing because it is dated 1 April, one day after the
    // period.
    EXPECT_EQ(linhas(), (QStringList{"GARMENT 4 p -", "05/03 1 p1 15", "05/03 2 p1 4", "05/03 1 p2 2", "06/03 3 p2 7"}));
    r.periodo.inicial->definir(QDate(2025, 1, 1));
    r.periodo.final->definir(QDate(2025, 1, 31));
    d.answerOk();
    EXPECT_EQ(linhas(), QStringList{"<nada>"});
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    r.close();
    // The user is a global, so it is set back for the code that runs after this test.
    UsuarioAtual = 0;
}

// Builds one order whose items reach materials in two ways, directly and through a sub-assembly,
// and follows it through the loading summary, the materials list, the summary report and the
// values for the text template.
TEST_P(RotinasMadeira, PrintDataSummaryMaterialsAndText)
{
    produto(1, 0);
    produto(2, 0);
    produto(3, 0);
    // Materials A (stock 100) and B (stock 5); product 1 takes 2.5 A and 1 B.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, SALDO) VALUES (:E, 50, 'A', 'KG', 100)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, SALDO) VALUES (:E, 51, 'B', 'UN', 5)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE) "
             "VALUES (:E, 1, 1, 50, 'A', 2.5)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE) "
             "VALUES (:E, 1, 2, 51, 'B', 1)",
             {{"E", EmpresaAtual}});
    // Product 2 is made of one sub-assembly 3, which takes 2 A.
    executar("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO) VALUES (:E, 2, 1, 3)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE) "
             "VALUES (:E, 3, 1, 50, 'A', 2)",
             {{"E", EmpresaAtual}});
    // Packagings: the last one of the product counts, another company's never.
    for (const auto& [seq, largura] : {std::pair{1, 0.02}, std::pair{2, 0.025}})
        executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, LARGURA) VALUES (:E, 1, :S, :L)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"L", largura}});
    // The other company reuses product 1 and customer 5 with different data. A join that forgot
    // the company would bring a width of 9, the name OUTRO or doubled rows.
    const int outra = testsupport::novaEmpresa();
    executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, LARGURA) VALUES (:E, 1, 9, 9)", {{"E", outra}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CIDADE) VALUES (:E, 5, 'OUTRO', 'X')", {{"E", outra}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CIDADE) VALUES "
             "(:E, 5, 'SERRARIA', 'RUA A', '10', 'CENTRO', 'TOLEDO')",
             {{"E", EmpresaAtual}});
    pedido(60, 5);
    itemPedidoComplemento(60, 1, 1, 10, "SECO");
    itemPedidoComplemento(60, 2, 1, 5, "SECO");
    itemPedidoComplemento(60, 3, 1, 3, "UMIDO");
    ordem(7);
    executar("UPDATE ORDEM_PRODUCAO SET RESPONSAVEL = 'JOAO' WHERE EMPRESA = :E AND NUMERO = 7", {{"E", EmpresaAtual}});
    // Each item names its line of sales order 60 as well as the order. The summary needs that line
    // to find the complement, which is what separates SECO from UMIDO.
    const auto comPedido = [this](int prod, double q, int pedidoSeq) {
        ItemOrdemMadeira i;
        i.empresa = EmpresaAtual;
        i.numero = 7;
        i.produto = prod;
        i.quantidade = q;
        i.descricao = QStringLiteral("TABUA");
        i.pedidoNumero = 60;
        i.pedidoSeq = pedidoSeq;
        db::Transaction tr(banco, db::readCommittedNoWait());
        GravarItemOrdemMadeira(tr, i, Agora);
        tr.commit();
    };
    comPedido(1, 10, 1);
    comPedido(1, 5, 2);
    comPedido(1, 3, 3);
    item(7, 2, 4); // no sales order

    db::Transaction tr(banco, db::readCommitted());
    const auto resumo = LerResumoCarregamento(tr, EmpresaAtual, 7);
    QStringList r;
    for (const auto& l : resumo)
        r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(l.pedido ? QString::number(*l.pedido) : QStringLiteral("-"), l.nomeCliente, l.complemento)
                 .arg(l.quantidade)
                 .arg(l.largura ? QString::number(*l.largura) : QStringLiteral("-"), l.cidade);
    // Lines are joined by sales order and complement: 10 + 5 gives 15 for SECO, and UMIDO stays
    // apart with 3. The width is 0.025 from packaging 2, not 0.02 from packaging 1. Product 2 has
    // no packaging and its item no sales order, so those places stay empty.
    EXPECT_EQ(r, (QStringList{"-|||4|-|", "60|SERRARIA|SECO|15|0.025|TOLEDO", "60|SERRARIA|UMIDO|3|0.025|TOLEDO"}));

    const auto materiais = LerMateriaisOrdem(tr, EmpresaAtual, 7);
    QStringList m;
    for (const auto& l : materiais)
        m << QStringLiteral("%1:%2 %3 %4").arg(l.produto).arg(l.materiaPrima).arg(l.quantidadeUtilizada).arg(l.estoqueFinal);
    // The three items of product 1 each count (10, 5 and 3 units); the
    // sub-assembly's material takes its quantity times the item's.
    EXPECT_EQ(m, (QStringList{"1:50 2.5 75", "1:51 1 -5", "1:50 2.5 87.5", "1:51 1 0", "1:50 2.5 92.5", "1:51 1 2",
                              "3:50 8 92"}));
    tr.commit();

    // The summary report adds the lines of its sales order.
    auto rel = RelatorioResumoCarregamento(resumo, Agora);
    QStringList textos;
    // Generates the pages in memory and collects the text of every item on them, so the content is
    // checked without a printer and without depending on positions.
    const auto documento = rel->relatorio.generate();
    for (const auto& pagina : documento->pages)
        for (const auto& item : pagina.items)
            textos << item.text;
    for (const char* t : {"Resumo do Carregamento", "RUA A, 10 - CENTRO", "SECO", "UMIDO", "15,00", "0,025", "JOAO"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << " in " << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("22,000"))) << "Total => 4 + 15 + 3";

    // The text template's values: 8 of the header, 4 per item, the total.
    EmitenteDocumento emitente;
    emitente.instituicao = QStringLiteral("MADEIREIRA");
    const QList<QVariantMap> linhas{{{"O_NUMERO_ORDEM_PRODUCAO", "05/03"}, {"I_PRODUTO", 1}, {"I_QUANTIDADE", 10.0}},
                                    {{"O_NUMERO_ORDEM_PRODUCAO", "05/03"}, {"I_PRODUTO", 2}, {"I_QUANTIDADE", 1234.5}}};
    const QStringList v = ValoresOrdemProducaoMadeira(emitente, linhas);
    // 8 + 2 x 4 + 1 makes 17. The template takes the values by position, so one value too many or
    // too few would shift those after it; the size is asserted before the indexed checks.
    ASSERT_EQ(v.size(), 8 + 2 * 4 + 1);
    EXPECT_EQ(v[0], "MADEIREIRA");
    EXPECT_EQ(v[7], "05/03");
    EXPECT_EQ(v[8 + 3], "10,000");
    // The total is added up from the items, 10 + 1234.5, and written with a dot for thousands and
    // three decimals.
    EXPECT_EQ(v.last(), "1.244,500");
}

// "&Imprimir" with the focus saves first; a save refused there prints
// nothing: the stored order is not printed for the screen's.
TEST_P(RotinasMadeira, PrintAfterARefusedSavePrintsNothing)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 0);
    ordem(7);
    item(7, 1, 2);
    testsupport::ScriptedDialogs d;
    Tfrmmov_ordem_producao_madereira t;
    telasteste::mostrar(t);
    t.carregar(7);
    t.edtdata_emissao->setFocus();
    // Empties the date by typing instead of setting the field, so that the screen holds an unsaved
    // change like one a user made.
    telasteste::digitar(t.edtdata_emissao, QString());
    t.btnimprimir->setFocus();
    QApplication::processEvents();
    d.answerOk();
    // Space presses the focused button from the keyboard. The focus was moved and the events
    // processed first, so the emptied date has already left its field when the save checks it.
    QTest::keyClick(t.btnimprimir, Qt::Key_Space);
    QApplication::processEvents();
    // Exactly one dialog: the refusal. A second one would mean that the print question came up
    // although the save had failed.
    ASSERT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
    EXPECT_EQ(d.lastText(), QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
    // What was typed is still there to be saved or dropped.
    d.answer(ui::Button::No);
    t.close();
}

TEST_P(RotinasMadeira, PrintStepAsksOnlyWhatTheSwitchesAllow)
{
    DefinirRelogioEstacao([] { return Agora; });
    produto(1, 0);
    ordem(7);
    item(7, 1, 2);
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    t->show();
    t->carregar(7);
    d.answer(ui::Button::No);
    // Declining the order is not a failure: the step still returns true. The single dialog also
    // shows that, with the switches off, neither the summary nor the materials list is offered.
    EXPECT_TRUE(t->ImprimirOrdem(7));
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QStringLiteral("Deseja Imprimir a Ordem de Produção?"));
    EXPECT_EQ(NumeroDocumento, 7);
    t->close();

    // Both switches on: a summary with nothing ends the step there.
    executar("UPDATE PARSIS SET UTILIZA_RESUMO_CARGA = '2', UTILIZA_LISTA_MATERIAIS = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    // The parameters are held in memory once opened, so the changed row counts only after they are
    // opened again, and that is done before the second screen is built.
    dm->AbrirParametrosEmpresa();
    auto t2 = std::make_unique<Tfrmmov_ordem_producao_madereira>();
    t2->show();
    d.clear();
    // No to the order, Yes to the summary, and OK for the message that order 99 has no data. The
    // step then returns false and the materials list is not asked about, hence three dialogs and
    // not four.
    d.answer(ui::Button::No).answer(ui::Button::Yes).answerOk();
    EXPECT_FALSE(t2->ImprimirOrdem(99));
    ASSERT_EQ(d.shown().size(), 3u);
    EXPECT_EQ(d.shown()[1].text, QStringLiteral("Deseja Imprimir o Resumo do Carregamento?"));
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    // Declined summary: the materials list is asked next.
    d.clear();
    d.answer(ui::Button::No).answer(ui::Button::No).answer(ui::Button::No);
    // With all three declined the step runs to its end and returns true: only a chosen report
    // without data stops it.
    EXPECT_TRUE(t2->ImprimirOrdem(7));
    EXPECT_EQ(d.lastText(), QStringLiteral("Deseja Imprimir a Lista dos Materias e Estoque?"));
    t2->close();
}

// Tells apart an order already made from this sales order and an order that merely has the same
// number. Both block a new one, but the user gets a different message.
TEST_P(RotinasMadeira, SalesOrderProductionOrderAlreadyGenerated)
{
    produto(1, 0);
    pedido(70, 0);
    pedido(71, 0);
    pedido(72, 0);
    pedido(73, 0);
    ordem(500);
    item(500, 1, 1, 70);                 // an item names 70
    executar("INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO, SEQ) VALUES (:E, 500, 71, 1)",
             {{"E", EmpresaAtual}});      // a link names 71
    ordem(72);                           // 72 is held by an order of its own
    executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS) VALUES (:E, 73, 'Pendente')",
             {{"E", testsupport::novaEmpresa()}}); // another company's 73
    db::Transaction tr(banco, db::readCommitted());
    struct Caso {
        int pedido;
        SituacaoOrdemProducaoPedido situacao;
    };
    // Orders 70 and 71 are found through order 500, whose number is unlike theirs, so comparing
    // numbers alone would miss them. For 72 only the number matches and nothing links it. For 73
    // the match lies in another company and does not count.
    for (const Caso& c : {Caso{70, SituacaoOrdemProducaoPedido::JaGerada}, Caso{71, SituacaoOrdemProducaoPedido::JaGerada},
                          Caso{72, SituacaoOrdemProducaoPedido::NumeroEmUso},
                          Caso{73, SituacaoOrdemProducaoPedido::Livre}})
        EXPECT_EQ(VerificarOrdemProducaoPedido(tr, EmpresaAtual, c.pedido), c.situacao) << c.pedido;
    tr.commit();
    EXPECT_EQ(MensagemOrdemProducaoPedido(SituacaoOrdemProducaoPedido::NumeroEmUso, 72),
              QStringLiteral("A Ordem de Produção Nº 72 já existe e não é deste Pedido de Venda. Verifique..."));
}

// The TEST_P bodies run only through an instantiation. This line supplies it for both database
// engines, so each SQL text above must be valid on both.
KELMARIS_ON_BOTH_ENGINES(RotinasMadeira);

} // namespace
