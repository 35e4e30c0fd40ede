// The entry register screen through its own save paths: the header checked
// before the items, the driver's plates and name, the property under its
// supplier, the items' weights and values typed in the grid, "Gravar" into
// the payment condition (scripted) and the print question, the deletion
// with the cash payment reversed; two stations saving at once; the account
// typed under a cost centre's branch; the printout and the lookup.
#include "frames/protocolo_pesquisa.h"
#include "parties/telas_parties.h"
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "platform/report/preview.h"
#include "platform/ui/table_model.h"
#include "purchase_invoice/impressao_registro_entrada.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/ucons_registro_entrada.h"
#include "purchase_invoice/umov_registro_entrada.h"
#include "services/lancamento_conta.h"
#include "services/mensagem_programas.h"
#include "services/relogio.h"
#include "treasury/regras_pagar.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_pagar_teste.h"
#include "treasury/ucons_plano_contas.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace tela_registro_teste {

// The fixture's clock stands on this day, so the emission date the screen proposes is 10/06/2024
// on whatever day the test runs. The cash account's opening entry of 01/06 has to stay earlier
// than it.
const QDate HojeRegistroTela(2024, 6, 10);
// Account 1 and payment form 1 are written as literals in the fixture's inserts; a change to these
// constants must be made there too.
constexpr int CaixaRegistroTela = 1;
constexpr int DinheiroRegistroTela = 1;

// Finds a column by the field it shows, so the tests survive a change in the order of the grid's
// columns. The answer is -1 when no column shows the field.
int colunaGradeRegistro(const ui::DataTableModel& m, const QString& campo)
{
    for (int i = 0; i < m.columns().size(); ++i)
        if (m.columns().at(i).field == campo)
            return i;
    return -1;
}

// The texts in list order, the blank first entry included, so one comparison checks content, order
// and the empty choice together.
QStringList itensLista(QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

} // namespace tela_registro_teste

using namespace tela_registro_teste;

// One company with a small set of records, each row there for a case some test needs. The helpers
// below type through the widgets and read back either the screen or the tables, so a test can tell
// what is shown from what is stored.
class TelaRegistroEntrada : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the inserts below go through its helpers and connection.
        TesteComModulo::SetUp();
        // The station clock is replaced for the whole process, which is why TearDown puts it back.
        DefinirRelogioEstacao([] { return QDateTime(HojeRegistroTela, QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({QStringLiteral("frmmov_registro_entrada"), QStringLiteral("frmcons_registro_entrada"),
                        QStringLiteral("frmmov_contas_pagar_condicao_pagamento")});
        const QVariantMap e{{"E", EmpresaAtual}};
        // The cash payment form named here is the FORMA_PAGAMENTO row inserted further down. This
        // row must exist before the company parameters are opened at the end of the set-up.
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, FORMA_PAGAMENTO_DINHEIRO) VALUES (:E, 'CEREAIS TESTE LTDA', "
                 ":F)",
                 {{"E", EmpresaAtual}, {"F", DinheiroRegistroTela}});
        // Two of the names contain SILVA and the third does not, which is what the lookup test
        // tells apart.
        for (const auto& [codigo, nome] : {std::pair{40, "JOSE DA SILVA"}, std::pair{41, "MARIA SILVANA"},
                                           std::pair{42, "ANTONIO EMPREITEIRO"}})
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}});
        // Only supplier 40 has a property and it has only number 1, so property 2 serves as the
        // code that is not found.
        executar("INSERT INTO IT_FORNECEDOR_PROPRIEDADE (EMPRESA, CADASTRO, SEQ, DESCRICAO) VALUES (:E, 40, 1, "
                 "'FAZENDA BOA VISTA')",
                 e);
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'TRANSPORTES NOVE')", e);
        // Driver 7 brings carrier 9 with him; driver 8 has none.
        executar("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME, TRANSPORTADORA) VALUES (:E, 7, 'CARLOS', 9)", e);
        executar("INSERT INTO MOTORISTA (EMPRESA, CADASTRO, NOME) VALUES (:E, 8, 'PEDRO')", e);
        // The third value decides the list a plate appears in: "2" puts it among the trailers,
        // while blank and "1" put it among the trucks. Driver 7 therefore has one plate in each
        // list and driver 8 only a truck.
        for (const auto& [motorista, placa, reboque] :
             {std::tuple{7, "ABC1234", ""}, std::tuple{7, "REB0001", "2"}, std::tuple{8, "XYZ9999", "1"}})
            executar("INSERT INTO IT_MOTORISTA_PLACA (EMPRESA, CADASTRO, PLACA, REBOQUE) VALUES (:E, :C, :P, :R)",
                     {{"E", EmpresaAtual}, {"C", motorista}, {"P", QString::fromLatin1(placa)},
                      {"R", QString::fromLatin1(reboque)}});
        // In both flags "2" means yes and "1" means no. MILHO is an active raw material and is
        // accepted; SOJA VELHA fails only for being inactive and CAMISA only for not being raw
        // material, so each refusal is met by itself.
        for (const auto& [codigo, descricao, tipo, inativo] :
             {std::tuple{100, "MILHO", "2", "1"}, std::tuple{101, "SOJA VELHA", "2", "2"},
              std::tuple{102, "CAMISA", "1", "1"}})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_MATERIA_PRIMA, INATIVO) VALUES (:E, :C, "
                     ":D, :T, :I)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)},
                      {"T", QString::fromLatin1(tipo)}, {"I", QString::fromLatin1(inativo)}});
        // The balance starts at 0 because the opening 1000 is posted as an entry below; balance
        // and entries then agree from the start.
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
                 "'Conta Corrente', 0)",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '03.01.02.00.001', "
                 "'COMPRA DE GRAOS', 'Analítico')",
                 e);
        // The expense account is a branch, 03.01 with the lower levels left blank in the mask. The
        // account 03.01.02.00.001 inserted above lies under it.
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO, CODIGO_PLANO_CONTA_DESPESA) VALUES (:E, 4, "
                 "'ARMAZEM', '03.01.  .  .   ')",
                 e);
        // Parameters are read after their row is in place; a test that changes PARSIS has to call
        // this again before it creates the screen.
        dm->AbrirParametrosEmpresa();
        db::Transaction tr(banco);
        // The 1000 that the later balances start from: 990 after a cash payment of 10, 950 after
        // one of 50.
        LancarContaCorrente(tr, CaixaRegistroTela, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        // The clock and the account strings below are global and outlive a test. A branch left in
        // them would be continued by the next test that types an account.
        DefinirRelogioEstacao(nullptr);
        PlanoContasSelecionado.clear();
        PlanoContasInicial.clear();
        PlanoContasFinal.clear();
        TesteComModulo::TearDown();
    }
    // A code typed and left with Enter, as the user does.
    void codigo(ui::DataCodeEdit* campo, const QString& texto)
    {
        campo->codeEdit()->setFocus();
        telasteste::digitar(campo->codeEdit(), texto);
        QTest::keyClick(campo->codeEdit(), Qt::Key_Return);
        // Leaving the field may move the focus, and the pending events must run before the caller
        // looks at the texts or at the focused widget.
        QApplication::processEvents();
    }
    // A code its table lacks typed and left: refused naming the field, the
    // typing kept and the focus back; then emptied and left without a word.
    void recusado(ScriptedDialogs& d, ui::DataCodeEdit* campo, const QString& texto, const char* rotulo)
    {
        // The dialogs already shown are counted so that the helper works in the middle of a test:
        // exactly one more must appear for the refused code, and none for the empty one.
        const size_t antes = d.shown().size();
        // The answer is queued before the typing because the message opens, and waits, inside the
        // key press itself.
        d.answerOk();
        codigo(campo, texto);
        ASSERT_EQ(d.shown().size(), antes + 1);
        // Only the start of the message is compared: the code typed and the field's label are what
        // this helper checks.
        EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código %1 não está cadastrado em %2")
                                                         .arg(texto, QString::fromUtf8(rotulo))))
            << d.lastText().toStdString();
        EXPECT_EQ(campo->codeEdit()->text(), texto);
        EXPECT_EQ(QApplication::focusWidget(), campo->codeEdit());
        // Emptying the field also leaves the screen clean for the steps that follow; the count
        // that stays at one more than before shows that an empty code is not looked up as a
        // missing one.
        codigo(campo, QString());
        EXPECT_EQ(d.shown().size(), antes + 1);
    }
    // A cell typed as the grid's editor hands it over.
    void celula(GradeDetalhe* g, const QString& campo, const QString& texto)
    {
        auto* m = static_cast<ui::DataTableModel*>(g->model());
        // Writes to the current row, or to the last one when no row is current: with three rows
        // and no current cell, the row is 2. The cell is then made current, so later calls stay on
        // the same line.
        const int linha = g->currentIndex().row() < 0 ? m->rowCount() - 1 : g->currentIndex().row();
        const int coluna = colunaGradeRegistro(*m, campo);
        g->setCurrentIndex(m->index(linha, coluna));
        // The value goes through the model's setData, so the refusals and calculations tied to a
        // field run as they do for typed text.
        EXPECT_TRUE(m->setData(m->index(linha, coluna), texto)) << campo.toStdString();
    }
    // Reads the text as displayed, with a decimal comma ("3,07"), while a query on the table gives
    // "3.07". It needs a current row, so it is called after celula.
    std::string valorCelula(GradeDetalhe* g, const QString& campo)
    {
        auto* m = static_cast<ui::DataTableModel*>(g->model());
        return m->index(g->currentIndex().row(), colunaGradeRegistro(*m, campo)).data().toString().toStdString();
    }
    // For queries that give one number and take the company as their only parameter, :E.
    int contar(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toInt(); }
};

// Follows one register from an empty screen to its deletion. The steps build on each other: the
// ticket ends up in the titles' text, the item values in the amount to pay, and the payment in the
// cash account that the deletion must restore.
TEST_P(TelaRegistroEntrada, RegisterTypedSavedIntoTitlesThenDeleted)
{
    // Declared before the screen, so it is destroyed after it.
    ScriptedDialogs d;
    Tfrmmov_registro_entrada tela;
    telasteste::mostrar(tela);
    ASSERT_TRUE(tela.accessGranted());
    EXPECT_EQ(tela.edtnumero->text(), "1");
    EXPECT_EQ(tela.edtdata_emissao->text(), "10/06/2024");
    // With the default parameter the plates are chosen from lists and the free-text field is not
    // created at all; the test for typed drivers checks the opposite pair.
    ASSERT_NE(tela.cbplaca, nullptr);
    EXPECT_EQ(tela.edtplaca, nullptr);

    // No supplier: the grid is not entered and nothing is stored.
    d.answerOk();
    // Moving the focus to the grid is what triggers the saving of the header, so no button is
    // needed to provoke the refusal.
    tela.dbproduto->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), "Fornecedor não Informado ou Inválido. Verifique...");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM REGISTRO_ENTRADA WHERE EMPRESA = :E"), 0);

    telasteste::entrar(tela.edtticket_balanca, "345");
    // The driver brings his name, his carrier and only his plates.
    codigo(tela.edtmotorista, "7");
    EXPECT_EQ(tela.edtnome_motorista->text(), "CARLOS");
    EXPECT_EQ(tela.edttransportadora->codeEdit()->text(), "9");
    EXPECT_EQ(tela.edttransportadora->descriptionText(), "TRANSPORTES NOVE");
    EXPECT_EQ(itensLista(tela.cbplaca), (QStringList{"", "ABC1234"}));
    EXPECT_EQ(itensLista(tela.cbreboque1), (QStringList{"", "REB0001"}));
    // Both lists get a choice here so that the change of driver has something to drop.
    tela.cbplaca->setCurrentIndex(1);
    tela.cbreboque1->setCurrentIndex(1);
    // Another driver empties the plates and lists his own.
    codigo(tela.edtmotorista, "8");
    EXPECT_EQ(tela.edtnome_motorista->text(), "PEDRO");
    EXPECT_EQ(itensLista(tela.cbplaca), (QStringList{"", "XYZ9999"}));
    EXPECT_EQ(tela.cbplaca->currentText(), "");
    // Back to driver 7, but only the truck plate is chosen again. The trailer stays blank, which
    // shows in the stored row below.
    codigo(tela.edtmotorista, "7");
    tela.cbplaca->setFocus();
    QTest::keyClicks(tela.cbplaca, "A"); // chosen as the user does
    EXPECT_EQ(tela.cbplaca->currentText(), "ABC1234");
    // Checks that the choice reached the record's field and not just the list's text, since the
    // record is what gets stored.
    EXPECT_EQ(tela.query1->field("PLACA").asString().toStdString(), "ABC1234");
    // An unknown code is refused naming the field.
    recusado(d, tela.edtcarregador, "999", "Carregador");
    EXPECT_EQ(tela.edtcarregador->codeEdit()->text(), "");

    // The property is read under the supplier and goes when the supplier is left.
    codigo(tela.edtfornecedor, "40");
    EXPECT_EQ(tela.edtfornecedor->descriptionText(), "JOSE DA SILVA");
    codigo(tela.edtpropriedade, "1");
    EXPECT_EQ(tela.edtpropriedade->descriptionText(), "FAZENDA BOA VISTA");
    // The same code typed again is enough: the property is cleared when the supplier is left, even
    // if the supplier has not changed.
    codigo(tela.edtfornecedor, "40");
    EXPECT_EQ(tela.edtpropriedade->codeEdit()->text(), "");
    EXPECT_EQ(tela.edtpropriedade->descriptionText(), "");
    // Unlike the other codes, a property not found is simply emptied: no answer is queued here, so
    // no message is expected.
    codigo(tela.edtpropriedade, "2");
    EXPECT_EQ(tela.edtpropriedade->codeEdit()->text(), "");
    codigo(tela.edtpropriedade, "1");

    // Entering the grid stores the header first.
    GradeDetalhe* g = tela.dbproduto;
    g->setFocus();
    QApplication::processEvents();
    // Everything from here on needs the stored header, so the test stops if it is missing.
    ASSERT_EQ(contar("SELECT COUNT(*) FROM REGISTRO_ENTRADA WHERE EMPRESA = :E"), 1);
    // The empty place between ABC1234 and 9 is the trailer, chosen for driver 7 at first and
    // dropped when the driver changed.
    EXPECT_EQ(linhas("SELECT TICKET_BALANCA, MOTORISTA, NOME_MOTORISTA, PLACA, PLACA_REBOQUE_1, TRANSPORTADORA, "
                     "PROPRIEDADE FROM REGISTRO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                     {{"E", EmpresaAtual}})
                  .join(';')
                  .toStdString(),
              "345|7|CARLOS|ABC1234||9|1");

    // 1.5 - 0.3 = 1.2 net; 1.2 x 2.555 = 3.066, 3.07.
    celula(g, "PRODUTO", "100");
    EXPECT_EQ(valorCelula(g, "DESCRICAO_PRODUTO"), "MILHO");
    celula(g, "PESO_BRUTO", "1,5");
    celula(g, "PESO_TARA", "0,3");
    // Weights show three decimals and values two, so the rounding of 3.066 to 3,07 happens in the
    // total and not in the net weight.
    EXPECT_EQ(valorCelula(g, "PESO_LIQUIDO_FINAL"), "1,200");
    celula(g, "VALOR_UNITARIO", "2,555");
    EXPECT_EQ(valorCelula(g, "VALOR_TOTAL"), "3,07");
    // A net weight or unit value of 0 is ignored.
    celula(g, "VALOR_UNITARIO", "0");
    EXPECT_EQ(valorCelula(g, "VALOR_TOTAL"), "3,07");
    ASSERT_TRUE(g->gravarPendente());
    // The unit value stored is still 2.555: the 0 typed after it replaced neither the value nor
    // the total.
    EXPECT_EQ(linhas("SELECT SEQ, PRODUTO, PESO_LIQUIDO_FINAL, VALOR_UNITARIO, VALOR_TOTAL FROM IT_REGISTRO_ENTRADA "
                     "WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|100|1.2|2.555|3.07"});

    // An inactive material and one that is no raw material are refused.
    g->novaLinha();
    // Each refusal needs its own queued answer, given before the cell is typed.
    d.answerOk();
    celula(g, "PRODUTO", "101");
    EXPECT_EQ(d.lastText(), "O item SOJA VELHA está inativo.");
    d.answerOk();
    celula(g, "PRODUTO", "102");
    EXPECT_EQ(d.lastText(), "O item CAMISA\r não está configurado como Matéria Prima. Verifique...");
    // A refused product is not kept, so the line can take another code without being deleted
    // first.
    EXPECT_EQ(valorCelula(g, "PRODUTO"), "");
    // Code 1 needs no check; a tare of 0 is refused before the post.
    celula(g, "PRODUTO", "1");
    celula(g, "PESO_BRUTO", "20");
    celula(g, "PESO_TARA", "0");
    celula(g, "VALOR_UNITARIO", "1,5");
    d.answerOk();
    // A refused post leaves the line pending with what was typed; the corrections that follow are
    // made on the same line.
    EXPECT_FALSE(g->gravarPendente());
    EXPECT_EQ(d.lastText(), "Peso tara não informado. Verifique...");
    // The net weight becomes 20 - 10 = 10, and 10 x 1.5 = 15.00 is the second part of the 18.07 to
    // pay.
    celula(g, "PESO_TARA", "10");
    celula(g, "VALOR_UNITARIO", "1,5");
    ASSERT_TRUE(g->gravarPendente());
    // A third line deleted after its question is gone for good.
    g->novaLinha();
    celula(g, "PRODUTO", "100");
    celula(g, "PESO_BRUTO", "3");
    celula(g, "PESO_TARA", "1");
    celula(g, "VALOR_UNITARIO", "1");
    ASSERT_TRUE(g->gravarPendente());
    // The third line is worth (3 - 1) x 1 = 2.00. Had it survived its deletion, the amount to pay
    // would be 20.07 instead of 18.07.
    ASSERT_EQ(contar("SELECT COUNT(*) FROM IT_REGISTRO_ENTRADA WHERE EMPRESA = :E"), 3);
    d.answer(ui::Button::Yes);
    g->excluirLinha();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do item do registro de entrada?");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_REGISTRO_ENTRADA WHERE EMPRESA = :E"), 2);

    // "Gravar": the payment condition of 18.07 (3.07 + 15.00): 10.00 in cash, one instalment of 8.07.
    bool condicaoVista = false;
    // The handler is set before the click on "Gravar" because the payment dialog runs inside that
    // click. The flag, checked after it, proves the dialog really came up.
    d.onDialog([&](QDialog& dialogo) {
        // Casting to a reference throws if some other dialog opens here, so the script cannot go
        // on with the wrong screen.
        auto& c = dynamic_cast<Tfrmmov_contas_pagar_condicao_pagamento&>(dialogo);
        condicaoVista = true;
        c.resize(1366, 768);
        c.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&c));
        EXPECT_EQ(c.documento().tipoDocumento, "EN");
        EXPECT_EQ(c.documento().fornecedor, 40);
        EXPECT_EQ(c.documento().nomeDocumento, "EN 1 Ticket: 345");
        EXPECT_DOUBLE_EQ(c.documento().valorDocumento, 18.07);
        telasteste::digitar(c.edtconta_dinheiro, QStringLiteral("1"));
        // Setting the text does not leave the field, so its exit handler is called directly; the
        // same is done for the number of instalments.
        c.edtconta_dinheiroExit();
        telasteste::digitar(c.edtvalor_dinheiro, QStringLiteral("10"));
        c.atualizarTotais();
        // Only the digits are typed, for 10/07/2024.
        telasteste::digitar(c.edtvencimento_a_prazo, QStringLiteral("10072024"));
        telasteste::digitar(c.edtparcelas_a_prazo, QStringLiteral("1"));
        c.edtparcelas_a_prazoExit();
        QTest::mouseClick(c.btngerar_a_prazo, Qt::LeftButton);
        // One instalment proposes the whole document: what the cash leaves is typed in.
        auto* modelo = c.dbvencimento_a_prazo->model();
        // The proposed 18.07 is replaced by 18.07 - 10.00 = 8.07, so cash and instalment together
        // equal the document before it is saved.
        EXPECT_TRUE(modelo->setData(modelo->index(0, 4), QStringLiteral("8,07")));
        EXPECT_TRUE(c.btngravarClick());
        return int(QDialog::Accepted);
    });
    // Queued after the dialog's handler, in the order in which the two come up: payment condition
    // first, print question after it.
    d.answer(ui::Button::No); // no printout
    QTest::mouseClick(tela.btnGravar, Qt::LeftButton);
    EXPECT_TRUE(condicaoVista);
    EXPECT_EQ(d.lastText(), "Deseja imprimir o Registro de Entrada?");
    EXPECT_EQ(tela.edtnumero->text(), "2"); // a new register
    // The cash part is a title already paid, 10 with a balance of 0; the instalment is open with
    // its whole 8.07. The casts make amounts come back with the same number of decimals whatever
    // type the column has, and the account is empty because none was typed.
    EXPECT_EQ(linhas("SELECT SEQ, CAST(VALOR AS NUMERIC(15,2)), CAST(SALDO AS NUMERIC(15,2)), REFERENCIA, PLANO_CONTAS "
                     "FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'EN' AND NUMERO = 1 AND FORNECEDOR = 40 ORDER BY SEQ",
                     {{"E", EmpresaAtual}})
                  .join(';')
                  .toStdString(),
              "1|10|0|EN 1 Ticket: 345|;2|8.07|8.07|EN 1 Ticket: 345|");
    // 1000 less the 10.00 paid in cash; the open instalment does not touch the account.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaRegistroTela), 990);

    // Deleted with its titles, with the password deleting a paid title
    // asks: the cash payment reversed.
    tela.carregar(1);
    EXPECT_EQ(tela.edtticket_balanca->text(), "345");
    administradorComSenha(QStringLiteral("CHEFE"));
    bool pediu = false;
    // The password reply is prepared before the deletion starts, since the request comes up while
    // the action is still running. The flag tells whether it was asked for at all.
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    d.answer(ui::Button::Yes);
    tela.runAction(QStringLiteral("excluir"), ui::Trigger::Key);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(d.lastText(), "Essa Despesa possui Títulos que já foram Pagos Parcialmente ou Integralmente.\rConfirma a "
                            "exclusão permanente da Despesa com os Títulos e seus Pagamentos ?");
    for (const char* tabela : {"PAGAR", "IT_PAGAR", "REGISTRO_ENTRADA", "IT_REGISTRO_ENTRADA"})
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela)), 0) << tabela;
    // The 10.00 returns through a reversing entry and not by removing the payment's entry, which
    // is why the newest line of the account is looked at as well.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaRegistroTela), 1000);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, CaixaRegistroTela));
    EXPECT_EQ(ler("SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1 ORDER BY NUMERO DESC ROWS 1",
                  {{"E", EmpresaAtual}}),
              "Estorno EN 1 Ticket: 345 Parc. 1");
    // With no register stored, the screen proposes number 1 again.
    EXPECT_EQ(tela.edtnumero->text(), "1");
    tela.close();
}

// Another station pays the register's title while this one asks whether to
// delete it: the question counted no payment (the plain question, no
// password), so the deletion is refused and the payment and its cash stay.
TEST_P(TelaRegistroEntrada, ATitlePaidByAnotherStationWhileTheDeletionAsksIsNotDeleted)
{
    executar("INSERT INTO REGISTRO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, TICKET_BALANCA) VALUES (:E, 1, 40, "
             "'2024-06-05', '345')",
             {{"E", EmpresaAtual}});
    // The same key serves to create the title, to pay it from the other station and to build the
    // expected message, so all three speak of one title.
    const ChaveTituloPagar titulo{QStringLiteral("EN"), 40, 1, QStringLiteral("1"), 1};
    testepagar::tituloEmAberto(banco, EmpresaAtual, titulo, 100, QDate(2024, 6, 5), QStringLiteral("EN 1 Ticket: 345"));
    ScriptedDialogs d;
    Tfrmmov_registro_entrada tela;
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // The window must be active for the focus and the typed keys to reach its fields.
    QApplication::setActiveWindow(&tela);
    tela.edtnumero->setFocus();
    telasteste::digitar(tela.edtnumero, QStringLiteral("1"));
    QTest::keyClick(tela.edtnumero, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(tela.edtticket_balanca->text(), "345");

    // A second connection, so the payment is made outside the one the screen works with.
    const db::Database estacaoB = open();
    // The payment runs while the question is being answered: after the screen has looked for
    // payments and before it deletes. Paying earlier would bring the password question instead and
    // miss the case.
    d.answer(ui::Button::Yes, [&] {
        testepagar::pagarEmDinheiro(estacaoB, titulo, 50, HojeRegistroTela, CaixaRegistroTela, DinheiroRegistroTela,
                                    QStringLiteral("JOSE DA SILVA"));
    });
    d.answerOk();
    telasteste::teclaDeFuncao(&tela, Qt::Key_F6);
    QApplication::processEvents();
    // Exactly two dialogs, the plain question and the refusal; a third would mean that the screen
    // had noticed the payment before asking.
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown().front().text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(d.lastText(), MensagemTituloPagarAlterado(titulo));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM REGISTRO_ENTRADA WHERE EMPRESA = :E"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E"), 1);
    // 1000 less the 50 paid by the other station: the refused deletion reversed nothing.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaRegistroTela), 950);
    tela.close();
}

// Both screens are opened before either saves, so both propose number 1. The number shown is only
// a proposal; the one that counts is settled when the header is stored.
TEST_P(TelaRegistroEntrada, TwoStationsProposingOneNumberStoreTwo)
{
    ScriptedDialogs d;
    Tfrmmov_registro_entrada primeira, segunda;
    for (Tfrmmov_registro_entrada* t : {&primeira, &segunda}) {
        telasteste::mostrar(*t);
        EXPECT_EQ(t->edtnumero->text(), "1");
        codigo(t->edtfornecedor, "40");
    }
    // Stores the header directly, the same step that entering the grid sets off, without depending
    // on which of the two windows has the focus.
    ASSERT_TRUE(GravarAntesDaGrade(primeira));
    // The second takes the next number without a word (a dialog would fail the test).
    ASSERT_TRUE(GravarAntesDaGrade(segunda));
    EXPECT_EQ(primeira.numeroRegistro(), 1);
    EXPECT_EQ(segunda.numeroRegistro(), 2);
    EXPECT_EQ(linhas("SELECT NUMERO FROM REGISTRO_ENTRADA WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", EmpresaAtual}}),
              (QStringList{"1", "2"}));
    primeira.close();
    segunda.close();
}

TEST_P(TelaRegistroEntrada, TypedDriverAndAccountUnderTheCostCentre)
{
    executar("UPDATE PARSIS SET REG_ENTRADA_DIGITAR_MOTORISTA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The changed parameter must be read again before the screen is created, because it decides
    // which plate fields exist.
    dm->AbrirParametrosEmpresa();
    ScriptedDialogs d;
    Tfrmmov_registro_entrada tela;
    telasteste::mostrar(tela);
    // Names and plates typed: free-text plates, the name kept when no driver is found.
    ASSERT_NE(tela.edtplaca, nullptr);
    EXPECT_EQ(tela.cbplaca, nullptr);
    EXPECT_FALSE(tela.edtnome_motorista->isReadOnly());
    telasteste::entrar(tela.edtnome_motorista, "JOAO AVULSO");
    recusado(d, tela.edtmotorista, "99", "Motorista");
    EXPECT_EQ(tela.edtmotorista->codeEdit()->text(), "");
    EXPECT_EQ(tela.edtnome_motorista->text(), "JOAO AVULSO");
    // A driver found puts his name over the typed one.
    codigo(tela.edtmotorista, "8");
    EXPECT_EQ(tela.edtnome_motorista->text(), "PEDRO");

    // The cost centre's expense account 03.01 bounds the lookup; the digits
    // typed continue it.
    codigo(tela.edtcentro_custo, "4");
    EXPECT_EQ(tela.edtcentro_custo->descriptionText(), "ARMAZEM");
    // The upper bound fills the levels below the branch with nines, so the range takes in every
    // account that starts with 03.01.
    EXPECT_EQ(PlanoContasFinal, "03.01.99.99.999");
    // Seven digits continue the branch: 03.01 followed by 02, 00 and 001 gives 03.01.02.00.001.
    codigo(tela.edtplano_contas, "0200001");
    EXPECT_EQ(tela.edtplano_contas->codeEdit()->text(), "03.01.02.00.001");
    EXPECT_EQ(tela.edtplano_contas->descriptionText(), "COMPRA DE GRAOS");
    // A centre not found is refused; emptied, the branch goes: the code
    // typed stands alone.
    recusado(d, tela.edtcentro_custo, "77", "Centro Custo");
    EXPECT_EQ(tela.edtcentro_custo->codeEdit()->text(), "");
    EXPECT_EQ(PlanoContasSelecionado, "");
    // The supplier is typed only now because the header is not stored without one.
    codigo(tela.edtfornecedor, "40");
    ASSERT_TRUE(GravarAntesDaGrade(tela));
    EXPECT_EQ(ler("SELECT MOTORISTA || '|' || NOME_MOTORISTA || '|' || PLANO_CONTAS FROM REGISTRO_ENTRADA WHERE "
                  "EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "8|PEDRO|03.01.02.00.001");
    // Passing through the number of the stored register drops what was typed since.
    telasteste::entrar(tela.edtticket_balanca, "999");
    tela.edtnumero->setFocus();
    tela.edtticket_balanca->setFocus();
    QApplication::processEvents();
    // Both fields return to what was stored: the ticket was still blank when the header was saved,
    // and PEDRO was already there.
    EXPECT_EQ(tela.edtticket_balanca->text(), "");
    EXPECT_EQ(tela.edtnome_motorista->text(), "PEDRO");
    tela.close();
}

// The cost centre's branch belongs to the register it was read for: the
// next register shown, on this screen or on another, continues no branch its
// own cost centre does not give, and the account typed in full stands.
TEST_P(TelaRegistroEntrada, TheCostCentresBranchFollowsTheRegisterShown)
{
    ScriptedDialogs d;
    // Types the account in full and returns code and description together. If a branch were still
    // in force, the typed digits would be added to it and the pair would not match.
    const auto contaDigitada = [this](Tfrmmov_registro_entrada& tela) {
        codigo(tela.edtplano_contas, "03.01.02.00.001");
        return tela.edtplano_contas->codeEdit()->text() + QLatin1Char('|') + tela.edtplano_contas->descriptionText();
    };
    // Leaves a stored register whose cost centre has set the branch, the state each case starts
    // from. It returns nothing because the ASSERT macros only work in a function without a result.
    const auto centroGravado = [this](Tfrmmov_registro_entrada& tela) {
        telasteste::mostrar(tela);
        codigo(tela.edtcentro_custo, "4");
        ASSERT_EQ(PlanoContasFinal, "03.01.99.99.999");
        codigo(tela.edtfornecedor, "40");
        ASSERT_TRUE(GravarAntesDaGrade(tela));
    };
    {
        Tfrmmov_registro_entrada tela;
        centroGravado(tela);
        tela.close();
    }
    {
        // Another screen after it.
        Tfrmmov_registro_entrada tela;
        telasteste::mostrar(tela);
        EXPECT_EQ(contaDigitada(tela), "03.01.02.00.001|COMPRA DE GRAOS");
        // The account typed was not stored, so closing the screen raises a question.
        d.answer(ui::Button::No);
        tela.close();
    }
    // A new register on the same screen.
    Tfrmmov_registro_entrada tela;
    centroGravado(tela);
    telasteste::clicar(tela.btnlimpar);
    QApplication::processEvents();
    // The field must be empty first; otherwise the branch would rightly still apply and the check
    // after it would say nothing.
    ASSERT_EQ(tela.edtcentro_custo->codeEdit()->text(), "");
    EXPECT_EQ(contaDigitada(tela), "03.01.02.00.001|COMPRA DE GRAOS");
    d.answer(ui::Button::No);
    tela.close();
    // One question for each of the two screens closed with unsaved typing; a refused account would
    // have added another.
    EXPECT_EQ(d.shown().size(), 2u) << qPrintable(d.lastText());
}

TEST_P(TelaRegistroEntrada, PrintoutTotalsAndEmptyRegister)
{
    executar("INSERT INTO REGISTRO_ENTRADA (EMPRESA, NUMERO, EMISSAO, FORNECEDOR, TICKET_BALANCA, PROPRIEDADE) VALUES "
             "(:E, 160, '2024-06-05', 40, '777', 1)",
             {{"E", EmpresaAtual}});
    // A register with no items, ticket or property, for the printout that has only a header.
    executar("INSERT INTO REGISTRO_ENTRADA (EMPRESA, NUMERO, EMISSAO, FORNECEDOR) VALUES (:E, 161, '2024-06-05', 41)",
             {{"E", EmpresaAtual}});
    // The second line is 1000.25 - 200.125 = 800.125 net, worth 800.13 once rounded. The totals
    // expected below follow from the two lines: 1.5 + 1000.25 = 1001.75 gross, 1.2 + 800.125 =
    // 801.325 net and 3.07 + 800.13 = 803.20.
    for (const auto& [seq, bruto, tara, unitario] : {std::tuple{1, 1.5, 0.3, 2.555}, std::tuple{2, 1000.25, 200.125, 1.0}})
        executar("INSERT INTO IT_REGISTRO_ENTRADA (EMPRESA, NUMERO, SEQ, PRODUTO, PESO_BRUTO, PESO_TARA, "
                 "PESO_LIQUIDO_FINAL, VALOR_UNITARIO, VALOR_TOTAL) VALUES (:E, 160, :S, 100, :B, :T, :L, :U, :V)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"B", bruto}, {"T", tara}, {"L", bruto - tara}, {"U", unitario},
                  {"V", std::round(unitario * (bruto - tara) * 100) / 100}});
    // Collects the non-empty texts of all pages, or an empty list when the register does not
    // exist. The checks compare whole items, so "1,200" must be printed by itself and not as part
    // of a longer text.
    const auto textos = [](int numero) {
        registro_entrada::ImpressaoRegistro impressao(numero);
        QStringList r;
        if (!impressao.encontrado())
            return r;
        const auto documento = impressao.relatorio().generate();
        for (const auto& pagina : documento->pages)
            for (const auto& item : pagina.items)
                if (!item.text.isEmpty())
                    r << item.text;
        return r;
    };
    const QStringList comItens = textos(160);
    // The unit values are added up too: 2.555 + 1 = 3.555, printed as 3,56.
    for (const char* esperado : {"CEREAIS TESTE LTDA", "Registro de Entrada Nº 160", "40 - JOSE DA SILVA",
                                 "1 - FAZENDA BOA VISTA", "777", "MILHO", "1,200", "3,07", "800,125", "TOTAL GERAL:",
                                 "1.001,750", "200,425", "801,325", "3,56", "803,20", "Assinatura", "Peso Liq."})
        EXPECT_TRUE(comItens.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                   << comItens.join('\n').toStdString();
    // No items: the header, an empty line and zero totals.
    const QStringList semItens = textos(161);
    EXPECT_TRUE(semItens.contains("41 - MARIA SILVANA"));
    EXPECT_TRUE(semItens.contains("TOTAL GERAL:"));
    // Three weight totals and two value totals. The exact counts also show that the empty line
    // prints no zeros of its own.
    EXPECT_EQ(semItens.count("0,000"), 3) << semItens.join('\n').toStdString();
    EXPECT_EQ(semItens.count("0,00"), 2);
    EXPECT_TRUE(textos(999).isEmpty());

    // The question: "Não" prints nothing; a register gone is told.
    ScriptedDialogs d;
    d.answer(ui::Button::No);
    EXPECT_FALSE(registro_entrada::ImprimirRegistroEntrada(160, nullptr));
    // The register's number is left in this global even when the answer is "Não"; the end of the
    // test sets it back to 0.
    EXPECT_EQ(NumeroDocumento, 160);
    // Two answers for two dialogs: the print question comes first, and the lack of data is noticed
    // only after the "Yes".
    d.answer(ui::Button::Yes);
    d.answerOk();
    EXPECT_FALSE(registro_entrada::ImprimirRegistroEntrada(999, nullptr));
    EXPECT_EQ(d.lastText(), "Não existem dados a serem exibidos no relatório. Verifique a sua seleção...");
    // "Vídeo": the preview of the register, with e-mail and text printing offered nowhere.
    d.answer(ui::Button::Yes);
    // Filled in while the destination dialog is open and checked after it, since the dialog is
    // gone by then.
    bool emailDesligado = false, textoDesligado = false;
    d.onDialog([&](QDialog& dialogo) {
        auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
        dialogo.show();
        emailDesligado = !destino.rbemail->isEnabled();
        textoDesligado = !destino.cbDOS->isEnabled() && !destino.cbDOS->isChecked();
        destino.rbVideo->click();
        destino.btnOk->click();
        // The result is the one the click on the button left in the dialog, not one forced by the
        // test.
        return dialogo.result();
    });
    QStringList previa;
    // Set before printing, so that the preview's texts are gathered when it opens.
    relatoriosteste::aoVisualizar(previa);
    EXPECT_TRUE(registro_entrada::ImprimirRegistroEntrada(160, nullptr));
    EXPECT_TRUE(emailDesligado);
    EXPECT_TRUE(textoDesligado);
    EXPECT_TRUE(previa.contains("Registro de Entrada Nº 160"));
    NumeroDocumento = 0;
}

TEST_P(TelaRegistroEntrada, LookupBySupplierNameOrNumber)
{
    // Number 12 lies below 150 and 151 above it, which gives the search by number one register to
    // leave out and one to list after the match.
    for (const auto& [numero, fornecedor] : {std::pair{12, 40}, std::pair{150, 41}, std::pair{151, 42}})
        executar("INSERT INTO REGISTRO_ENTRADA (EMPRESA, NUMERO, EMISSAO, FORNECEDOR) VALUES (:E, :N, '2024-06-05', :F)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", fornecedor}});
    ScriptedDialogs d;
    // Opens a fresh lookup each time, so the starting mode is checked on every call and no choice
    // carries over from the search before.
    const auto consultar = [&](const QString& digitado, bool porFornecedor) {
        QStringList r;
        Tfrmcons_registro_entrada consulta;
        telasteste::mostrar(consulta);
        EXPECT_TRUE(consulta.cbfornecedor->isChecked()); // by supplier at start
        if (!porFornecedor) {
            telasteste::tecla(&consulta, Qt::Key_F2);
            EXPECT_FALSE(consulta.cbfornecedor->isChecked());
        }
        // The lookup takes the search text from this global, so it must be set before the listing.
        TextoPesquisa = digitado;
        consulta.listar();
        const auto& m = consulta.modelo();
        for (int i = 0; i < m.rowCount(); ++i)
            r << m.index(i, 0).data().toString() + "|" + m.index(i, 3).data().toString();
        consulta.close();
        return r;
    };
    // The asterisk in front finds the text anywhere in the name: at the end of JOSE DA SILVA and
    // in the middle of MARIA SILVANA.
    EXPECT_EQ(consultar("*SILVA", true), (QStringList{"12|JOSE DA SILVA", "150|MARIA SILVANA"}));
    // A number is where the list starts and not an exact match: 151 is listed after 150, and 12 is
    // left out.
    EXPECT_EQ(consultar("150", false), (QStringList{"150|MARIA SILVANA", "151|ANTONIO EMPREITEIRO"}));
}

// The tests above take a parameter and run only through this line, once for each database engine.
KELMARIS_ON_BOTH_ENGINES(TelaRegistroEntrada);
