// The item editor of the purchase entry screen offscreen: an item typed by
// keyboard is checked, stored with its stock and the header's total, shown
// again from the grid, refused with the field focused, and deleted back.
#include "platform/os/numbers.h"
#include "frames/grade_detalhe.h"
#include "purchase_invoice/editor_itens_entrada.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "purchase_invoice/ucons_nota_fiscal_compra_pedidos_pendentes.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "services/relogio.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

class TelaItensEntrada : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 0)); });
        RegistrarTelasPurchaseInvoice();
        concederAcesso({"frmmov_nota_fiscal_compra"});
        ParsisEmpresaAtual().definir(parsis::Coluna::ESTADO, QStringLiteral("SC"));
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 40, 'FORNECEDOR UM', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, CREDITO_DEBITO_IPI, CREDITO_DEBITO_ICMS, TRIBUTO, TRIBUTO_IPI) VALUES "
                 "(:E, '1.102', 'COMPRA', '2', '2', '2', '2', '090', '49')",
                 {{"E", EmpresaAtual}});
        executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '090', 'OUTRAS')",
                 {{"E", EmpresaAtual}});
        for (const char* ipi : {"49", "50"})
            executar("UPDATE OR INSERT INTO TRIBUTO_IPI (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'IPI')",
                     {{"E", EmpresaAtual}, {"C", QString::fromLatin1(ipi)}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_MATERIA_PRIMA, "
                 "CONTROLA_ESTOQUE, SALDO) VALUES (:E, 7, 'CHAPA DE ACO', 'UN', '1', '2', '2', 5)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, STATUS, NATUREZA, TIPO_NOTA_FISCAL, "
                 "ENTRADA_OPERACIONAL, TOTAL_PRODUTO) VALUES (:E, 5, 99, '1', 40, 'Pendente', '1.102', 'Compra', '2', "
                 "300)",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // The screen at 1366x768 on entry 5, its items tab in front.
    static void abrirItens(Tfrmmov_nota_fiscal_compra& tela)
    {
        tela.resize(1366, 768);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        tela.carregar(5);
        tela.pgcnota_fiscal->setCurrentWidget(tela.tsitens);
    }
    // Supplier 40 with its CNPJ, city and account, and the NF-e model: an
    // entry typed on the screen stores.
    void fornecedorDeNfe()
    {
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE) VALUES (4205407, "
                 "'FLORIANOPOLIS', 'SC', 42) MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NOTA FISCAL "
                 "ELETRONICA') MATCHING (CADASTRO)");
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
                 "'MATERIAIS', 'Analítico')",
                 {{"E", EmpresaAtual}});
        executar("UPDATE FORNECEDOR SET CNPJ_CPF = '11.222.333/0001-81', CIDADE = 4205407, PLANO_CONTAS = "
                 "'30.10.20.00.001' WHERE EMPRESA = :E AND CADASTRO = 40",
                 {{"E", EmpresaAtual}});
    }
    // The header of supplier 40's NF-e number `nota` typed field by field,
    // each left with Enter; its totals left for the items to give.
    static void digitarCabecalho(Tfrmmov_nota_fiscal_compra& tela, const char* nota)
    {
        for (const auto& [campo, texto] :
             {std::pair{tela.edtcnpj_cpf_fornecedor, "11222333000181"}, {tela.edtnota, nota}, {tela.edtserie, "1"},
              {tela.edtemissao, "05062024"}, {tela.edtnatureza->codeEdit(), "1.102"},
              {tela.edtmodelo_documento_fiscal->codeEdit(), "55"}}) {
            campo->setFocus();
            telasteste::digitar(campo, QString::fromLatin1(texto));
            QTest::keyClick(campo, Qt::Key_Return);
            QApplication::processEvents();
        }
        // The NF-e's access key of that number (an NF-e closes only with it).
        const QString semDigito = QStringLiteral("4224061122233300018155001") +
                                  QString::fromLatin1(nota).rightJustified(9, QLatin1Char('0')) +
                                  QStringLiteral("100000000");
        QString chave;
        for (char d = '0'; d <= '9' && !ChaveAcesso::Valida(chave); ++d)
            chave = semDigito + QLatin1Char(d);
        tela.edtidentificacao_xml->setFocus();
        telasteste::digitar(tela.edtidentificacao_xml, chave);
        QTest::keyClick(tela.edtidentificacao_xml, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The entry's items checked, the entry shown again and "Fechar" clicked,
    // its one question answered "Sim"; nothing else is asked.
    void fecharConferida(Tfrmmov_nota_fiscal_compra& tela, ScriptedDialogs& d, int numero)
    {
        executar("UPDATE IT_ENTRADA SET ITEM_CONFERIDO = '2' WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
        tela.carregar(numero);
        QApplication::processEvents();
        d.clear();
        d.answer(ui::Button::Yes); // "Deseja fechar o lançamento da Nota Fiscal?"
        tela.btnfechar->click();
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(), "Deseja fechar o lançamento da Nota Fiscal?");
    }
    static void campo(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        telasteste::digitar(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A new item of 3 of material 7 typed in the editor, its value 100 typed
    // with the caret still in it.
    static void itemDigitado(EditorItensEntrada* ed)
    {
        telasteste::clicar(ed->btnnovo_item);
        campo(ed->edtmateria_prima_item, "7");
        campo(ed->edtquantidade_item, "3");
        ed->edtvalor_item->setFocus();
        telasteste::digitar(ed->edtvalor_item, QStringLiteral("100"));
    }
};

TEST_P(TelaItensEntrada, ItemTypedStoredShownAgainRefusedAndDeleted)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    ASSERT_EQ(tela.edtnumero->text().trimmed(), "5");
    EditorItensEntrada* ed = tela.editorItens;
    ASSERT_NE(ed, nullptr);

    ed->btnnovo_itemClick();
    EXPECT_EQ(ed->edtnatureza_operacao_item->text(), "1.102");
    EXPECT_EQ(ed->edttributo_icms_item->text(), "090");
    campo(ed->edtmateria_prima_item, "7");
    EXPECT_EQ(ed->edtdescricao_materia_prima_item->text(), "CHAPA DE ACO");
    EXPECT_EQ(ed->edtunidade_item->text(), "UN");
    campo(ed->edtquantidade_item, "3");
    campo(ed->edtvalor_item, "100");
    EXPECT_EQ(ed->edttotal_item->text(), "300,00");
    d.answer(ui::Button::No); // no further item
    ed->btngravar_item->click();
    EXPECT_EQ(d.lastText(), "Desejas Incluir um Novo Item na Nota Fiscal ?");
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 7", e), "8");
    EXPECT_EQ(ler("SELECT ITEM_CONFERIDO || '|' || CAST(QUANTIDADE AS INTEGER) || '|' || CAST(TOTAL AS INTEGER) FROM "
                  "IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5",
                  e),
              "2|3|300");
    EXPECT_EQ(ler("SELECT CAST(TOTAL_PRODUTO_LANCADO AS INTEGER) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e),
              "300");
    ASSERT_EQ(tela.dbitens->model()->rowCount(), 1);

    // Chosen in the grid, the stored item comes back into the fields.
    ed->carregar(0);
    tela.dbitens->setCurrentIndex(tela.dbitens->model()->index(0, 1));
    EXPECT_EQ(ed->edtmateria_prima_item->text(), "7");
    EXPECT_EQ(ed->edtquantidade_item->text(), "3,0000");

    // An IPI code of exits is refused and its field focused; nothing stored.
    campo(ed->edttributo_ipi_item, "50");
    d.answerOk();
    ed->btngravar_item->click();
    EXPECT_EQ(d.lastText(), "O Tributo do IPI 50 Somente é Utilizado na Nota Fiscal de Saída. Verifique...");
    EXPECT_EQ(QApplication::focusWidget(), ed->edttributo_ipi_item);
    EXPECT_EQ(ler("SELECT TRIBUTO_IPI FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "49");

    ed->btnlimpar_itemClick();
    d.answer(ui::Button::Yes);
    ed->btnexcluir_itemClick();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do Item da Compra ?");
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 7", e), "5");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "0");
    EXPECT_EQ(tela.dbitens->model()->rowCount(), 0);
}

// Another station corrects the quantity of an item this station's editor has
// loaded: this station's save of another value is refused naming the item,
// the correction stays and the stored item comes back into the editor.
TEST_P(TelaItensEntrada, AnItemChangedByAnotherStationIsNotWrittenOver)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    EditorItensEntrada* ed = tela.editorItens;
    ASSERT_NE(ed, nullptr);
    itemDigitado(ed);
    d.answer(ui::Button::No); // no further item
    telasteste::clicar(ed->btngravar_item);
    const QVariantMap e{{"E", EmpresaAtual}};
    ASSERT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "1");
    const QModelIndex linha = tela.dbitens->model()->index(0, 1);
    QTest::mouseClick(tela.dbitens->viewport(), Qt::LeftButton, {}, tela.dbitens->visualRect(linha).center());
    ASSERT_EQ(ed->edtquantidade_item->text(), "3,0000");
    executar("UPDATE IT_ENTRADA SET QUANTIDADE_COMPRA = 4, QUANTIDADE = 4, TOTAL = 400 WHERE EMPRESA = :E AND "
             "NUMERO = 5",
             e);
    campo(ed->edtvalor_item, "110");
    d.answerOk();
    telasteste::clicar(ed->btngravar_item);
    EXPECT_EQ(d.lastText(), "O Item 1 da Nota Fiscal de Entrada 5 foi alterado por outro usuário. Verifique...");
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE_COMPRA AS INTEGER) || '|' || CAST(VALOR AS INTEGER) FROM IT_ENTRADA WHERE "
                  "EMPRESA = :E AND NUMERO = 5",
                  e),
              "4|100");
    EXPECT_EQ(ed->edtquantidade_item->text(), "4,0000");
}

// Another station launches the entry while this one deletes an item shown:
// the delete waits for the launch, finds the entry "Lançada" under its lock
// and is refused, so the launched entry keeps the item it was launched with.
TEST_P(TelaItensEntrada, AnItemOfAnEntryLaunchedMeanwhileIsNotDeleted)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    EditorItensEntrada* ed = tela.editorItens;
    telasteste::clicar(ed->btnnovo_item);
    campo(ed->edtmateria_prima_item, "7");
    campo(ed->edtquantidade_item, "3");
    campo(ed->edtvalor_item, "100");
    d.answer(ui::Button::No); // no further item
    telasteste::clicar(ed->btngravar_item);
    const QVariantMap e{{"E", EmpresaAtual}};
    ASSERT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "1");
    const QModelIndex linha = tela.dbitens->model()->index(0, 1);
    QTest::mouseClick(tela.dbitens->viewport(), Qt::LeftButton, {}, tela.dbitens->visualRect(linha).center());
    ASSERT_EQ(ed->edtmateria_prima_item->text(), "7");

    db::Transaction lancamento(outraEstacao(), db::readCommittedNoWait());
    db::Query u(lancamento, QStringLiteral("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 5"));
    u.setInt(QStringLiteral("E"), EmpresaAtual);
    u.execute();
    {
        testsupport::ConfirmacaoAtrasada confirmacao(lancamento, std::chrono::milliseconds(400));
        d.answer(ui::Button::Yes).answerOk();
        QTest::mouseClick(ed->btnexcluir_item, Qt::LeftButton);
        QApplication::processEvents();
        confirmacao.esperar();
    }
    EXPECT_EQ(d.lastText(), QStringLiteral("Nota Fiscal Lançada. Impossível alterar a referida Nota Fiscal..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "1");
    EXPECT_EQ(ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 7", e), "8");
}

// With the purchase updating sale prices, the item's "% Lucro" reaches the
// product's markup at the three decimals the product register keeps and
// prices by: 12,5 % is a markup of 1,125, not 1,13.
TEST_P(TelaItensEntrada, TheProfitTypedOnAnItemBecomesTheProductsMarkupAtThreeDecimals)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::ATUALIZA_PRECO_NOTA_COMPRA, QStringLiteral("2"));
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    EditorItensEntrada* ed = tela.editorItens;
    QTest::mouseClick(ed->btnnovo_item, Qt::LeftButton);
    campo(ed->edtmateria_prima_item, "7");
    campo(ed->edtquantidade_item, "3");
    campo(ed->edtvalor_item, "100");
    campo(ed->edtpercentual_lucro, "12,5");
    campo(ed->edtpreco_venda, "112,5");
    d.answer(ui::Button::No); // no further item
    QTest::mouseClick(ed->btngravar_item, Qt::LeftButton);
    EXPECT_EQ(d.lastText(), "Desejas Incluir um Novo Item na Nota Fiscal ?");
    EXPECT_EQ(ler("SELECT CAST(LUCRO * 1000 AS INTEGER) || '|' || CAST(PERCENTUAL_LUCRO * 100 AS INTEGER) || '|' || "
                  "CAST(PRECO_VENDA * 100 AS INTEGER) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 7",
                  {{"E", EmpresaAtual}}),
              "1125|1250|11250");
}

// An item typed in the item editor and not stored with its own "Gra&var"
// is stored first by the entry's save, a click on "&Gravar" or F10, its value
// still in the field being typed; a refused one stops the entry's save, told,
// the item still in the editor.
TEST_P(TelaItensEntrada, TheEntrysSaveStoresTheItemTypedInTheEditorFirst)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    const auto itens = [this, &e] {
        return ler("SELECT COUNT(*) || '|' || COALESCE(CAST(SUM(QUANTIDADE) AS INTEGER), 0) FROM IT_ENTRADA "
                   "WHERE EMPRESA = :E AND NUMERO = 5",
                   e);
    };
    const struct {
        telasteste::Acionamento como;
        const char* depois;
    } casos[] = {{telasteste::Acionamento::Clique, "1|3"}, {telasteste::Acionamento::Tecla, "2|6"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(telasteste::nomeAcionamento(c.como));
        ScriptedDialogs d;
        d.answerOk(); // the pending entries at the opening
        Tfrmmov_nota_fiscal_compra tela;
        abrirItens(tela);
        QApplication::setActiveWindow(&tela);
        itemDigitado(tela.editorItens);
        // The item goes first; then the entry's own fields are checked (this
        // one lacks its model).
        d.answerOk();
        telasteste::acionar(tela.btnGravar, c.como, Qt::Key_F10);
        QApplication::processEvents();
        EXPECT_TRUE(d.lastText().startsWith("Modelo do Documento Fiscal não informado.")) << qPrintable(d.lastText());
        EXPECT_EQ(itens(), QString::fromLatin1(c.depois));
        EXPECT_EQ(ler("SELECT MAX(CAST(TOTAL AS INTEGER)) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), "300");
    }

    // An IPI code of exits: refused and told, nothing stored, the entry's
    // save stopped with the item still typed.
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    EditorItensEntrada* ed = tela.editorItens;
    telasteste::clicar(ed->btnnovo_item);
    campo(ed->edtmateria_prima_item, "7");
    campo(ed->edtquantidade_item, "3");
    campo(ed->edtvalor_item, "100");
    campo(ed->edttributo_ipi_item, "50");
    d.answerOk();
    telasteste::clicar(tela.btnGravar);
    EXPECT_EQ(d.lastText(), "O Tributo do IPI 50 Somente é Utilizado na Nota Fiscal de Saída. Verifique...");
    EXPECT_EQ(itens(), "2|6");
    EXPECT_EQ(ed->edtmateria_prima_item->text(), "7");
    EXPECT_EQ(ed->edttributo_ipi_item->text(), "50");
}

// On an entry typed and not saved yet, each button of the item editor
// touches the item only: the message to save the invoice first is followed
// with the header kept as typed, and "Limpar" empties the item alone.
TEST_P(TelaItensEntrada, TheItemsButtonsOnAnUnsavedEntryKeepItsHeader)
{
    fornecedorDeNfe();
    const struct {
        const char* botao;
        int mensagens; // what the button says about the entry not saved
        const char* materialDepois;
    } casos[] = {{"Gravar", 1, "7"}, {"Novo", 1, "7"}, {"Excluir", 1, "7"}, {"Limpar", 0, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        ScriptedDialogs d;
        d.answerOk(); // the pending entries at the opening
        Tfrmmov_nota_fiscal_compra tela;
        tela.resize(1366, 768);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        QApplication::setActiveWindow(&tela);
        d.answer(ui::Button::No); // the XML import offered on the model
        digitarCabecalho(tela, "77");
        tela.pgcnota_fiscal->setCurrentWidget(tela.tsitens);
        EditorItensEntrada* ed = tela.editorItens;
        campo(ed->edtmateria_prima_item, "7");
        // The entry's save asks for the item to be cleared first.
        d.answerOk();
        telasteste::clicar(tela.btnGravar);
        EXPECT_EQ(d.lastText(), QStringLiteral("O Item digitado não pode ser gravado antes da Nota Fiscal. Apague o "
                                               "Item digitado, grave a Nota Fiscal e lance o Item depois."));
        QPushButton* botao = QLatin1String(c.botao) == QLatin1String("Gravar")   ? ed->btngravar_item
                             : QLatin1String(c.botao) == QLatin1String("Novo")   ? ed->btnnovo_item
                             : QLatin1String(c.botao) == QLatin1String("Excluir") ? ed->btnexcluir_item
                                                                                  : ed->btnlimpar_item;
        for (int i = 0; i < c.mensagens; ++i)
            d.answerOk();
        telasteste::clicar(botao);
        QApplication::processEvents();
        if (c.mensagens)
            EXPECT_EQ(d.lastText(), QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
        EXPECT_EQ(ed->edtmateria_prima_item->text(), QString::fromLatin1(c.materialDepois));
        EXPECT_EQ(tela.edtnota->text(), QStringLiteral("77"));
        EXPECT_EQ(tela.edtserie->text(), QStringLiteral("1"));
        EXPECT_EQ(tela.edtnatureza->codeEdit()->text(), QStringLiteral("1.102"));
        EXPECT_FALSE(tela.edtcnpj_cpf_fornecedor->text().remove(QRegularExpression(QStringLiteral("\\D"))).isEmpty());
        d.answer(ui::Button::No); // leaving drops the typed entry
        tela.close();
    }
}

// An item typed in the editor alone (the entry's own fields untouched) is
// asked about on leaving, as typed header fields are: Esc or the close box,
// then stay, drop it, or store it first; a save that refuses keeps the screen.
TEST_P(TelaItensEntrada, LeavingWithAnItemTypedInTheEditorAsksFirst)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    const struct {
        bool fecharJanela; // the close box; else Esc
        ui::Button resposta;
        bool fica;
        const char* itens;
    } casos[] = {{false, ui::Button::Cancel, true, "0"},
                 {true, ui::Button::No, false, "0"},
                 {false, ui::Button::Yes, true, "1"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.fecharJanela ? "close box " : "Esc ") + std::to_string(int(c.resposta)));
        ScriptedDialogs d;
        d.answerOk(); // the pending entries at the opening
        Tfrmmov_nota_fiscal_compra tela;
        abrirItens(tela);
        QApplication::setActiveWindow(&tela);
        EditorItensEntrada* ed = tela.editorItens;
        itemDigitado(ed);
        d.answer(c.resposta);
        // Stored, the item goes first; the entry's own check then tells what
        // it lacks (its model), and the screen stays to have it typed.
        if (c.resposta == ui::Button::Yes)
            d.answerOk();
        if (c.fecharJanela)
            tela.close();
        else
            telasteste::teclaDeFuncao(&tela, Qt::Key_Escape);
        QApplication::processEvents();
        const QString pergunta = d.shown().size() > 1 ? d.shown()[1].text : QString();
        EXPECT_TRUE(pergunta.startsWith("O sistema detectou que campos foram alterados.")) << qPrintable(pergunta);
        EXPECT_EQ(tela.isVisible(), c.fica);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), c.itens);
        if (c.resposta == ui::Button::Cancel) {
            EXPECT_EQ(ed->edtmateria_prima_item->text(), "7") << "the item stays as typed";
            d.answer(ui::Button::No);
        }
        if (c.fica) {
            tela.close();
            EXPECT_FALSE(tela.isVisible());
        }
    }
}

// What was typed in the entry's header stays typed when an item is stored,
// by the entry's F10 (which stores the item typed first) as by the item's own
// "Gra&var": the header's running totals are read again, the typing kept,
// still asked about on leaving.
TEST_P(TelaItensEntrada, AnItemStoredKeepsWhatWasTypedInTheHeader)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    const struct {
        const char* caso;
        bool doItem;
        const char* itens;
    } casos[] = {{"the entry's F10", false, "1"}, {"the item's own Gra&var", true, "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ScriptedDialogs d;
        d.answerOk(); // the pending entries at the opening
        Tfrmmov_nota_fiscal_compra tela;
        abrirItens(tela);
        QApplication::setActiveWindow(&tela);
        tela.pgcnota_fiscal->setCurrentIndex(0);
        campo(tela.edtvalor_despesa, "12");
        ASSERT_EQ(tela.edtvalor_despesa->text(), "12,00");
        tela.pgcnota_fiscal->setCurrentWidget(tela.tsitens);
        EditorItensEntrada* ed = tela.editorItens;
        telasteste::clicar(ed->btnnovo_item);
        campo(ed->edtmateria_prima_item, "7");
        campo(ed->edtquantidade_item, "3");
        ed->edtvalor_item->setFocus();
        telasteste::digitar(ed->edtvalor_item, QStringLiteral("100"));
        if (c.doItem) {
            d.answer(ui::Button::No); // no further item
            telasteste::clicar(ed->btngravar_item);
        } else {
            // The entry's own fields are checked after the item (this one
            // lacks its model).
            d.answerOk();
            telasteste::acionar(tela.btnGravar, telasteste::Acionamento::Tecla, Qt::Key_F10);
        }
        QApplication::processEvents();
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e), c.itens);
        EXPECT_EQ(tela.edtvalor_despesa->text(), "12,00");
        // Leaving asks about it ("Cancelar": the screen stays).
        d.answer(ui::Button::Cancel);
        telasteste::teclaDeFuncao(&tela, Qt::Key_Escape);
        EXPECT_TRUE(d.lastText().startsWith("O sistema detectou que campos foram alterados.")) << qPrintable(d.lastText());
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(tela.edtvalor_despesa->text(), "12,00");
        d.answer(ui::Button::No);
        tela.close();
    }
}

// Leaving an item field by the keyboard checks it at once: the message, and
// the focus back in the field; a value of 0 is asked about; under document
// situation 6 the amounts pass.
TEST_P(TelaItensEntrada, ItemFieldsAreCheckedAsTheyAreLeft)
{
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    EditorItensEntrada* ed = tela.editorItens;
    ed->btnnovo_itemClick();
    campo(ed->edtmateria_prima_item, "7");
    campo(ed->edtquantidade_item, "3");
    campo(ed->edtvalor_item, "100");
    const struct {
        QLineEdit* campo;
        const char* texto;
        QString mensagem;
    } casos[] = {
        {ed->edtquantidade_item, "0", "Quantidade do Material não Informado ou Inválido. Verifique..."},
        {ed->edttotal_item, "0", "Total do Material não Informado ou Inválido. Verifique..."},
        {ed->edtvalor_item, "0", "Valor do Material não Informado ou Inválido. Tem certeza que deseja continuar?"},
        {ed->edtunidade_item, "", "Unidade do Material não Informado ou Inexistente. Verifique..."},
        {ed->edtnatureza_operacao_item, "", "Natureza de Operação não Informado ou Inexistente. Verifique..."},
        {ed->edttributo_icms_item, "", "Tributo do ICMS não Informado ou Inexistente. Verifique..."},
        {ed->edtmateria_prima_item, "", "Material não Informado ou Inexistente. Verifique..."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        const QString antes = c.campo->text();
        if (c.campo == ed->edtvalor_item)
            d.answer(ui::Button::No);
        else
            d.answerOk();
        c.campo->clear();
        campo(c.campo, QString::fromLatin1(c.texto));
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        c.campo->setText(antes);
    }
    // Situation 6: a zero quantity is left without a word.
    executar("UPDATE ENTRADA SET SITUACAO_DOCUMENTO_FISCAL = 6 WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
    const size_t vistos = d.shown().size();
    campo(ed->edtquantidade_item, "0");
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), vistos) << qPrintable(d.lastText());
    EXPECT_NE(QApplication::focusWidget(), ed->edtquantidade_item);
    // ... and the IPI typed stays as typed.
    ed->edtbase_ipi_item->setText(QStringLiteral("50,00"));
    ed->edtvalor_ipi_item->setText(QStringLiteral("7,00"));
    campo(ed->edtipi_item, "10");
    campo(ed->edtbase_ipi_item, "50");
    EXPECT_EQ(ed->edtvalor_ipi_item->text(), "7,00");
}

// The company's switches show the sales price and the cost centre; a new
// item takes the company's IPI period and its nature's stock flag; only an
// analytic account stays in the item's account field, typed with or without
// its dots; a material, account or cost centre its table lacks is refused.
TEST_P(TelaItensEntrada, ItemFieldsFollowTheSwitchesAndTheAccountMustBeAnalytic)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE NATUREZA_OPERACAO SET MOVIMENTA_ESTOQUE = '2' WHERE EMPRESA = :E", e);
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
             "'MATERIAIS', 'Analítico')",
             e);
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.00.00.000', 'CUSTOS', "
             "'Sintético')",
             e);
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'USINAGEM')", e);
    ParsisEmpresaAtual().definir(parsis::Coluna::INDICADOR_PERIODO_APURACAO_IPI, QStringLiteral("Mensal"));
    for (const bool ligado : {false, true}) {
        const QString flag = ligado ? QStringLiteral("2") : QStringLiteral("1");
        ParsisEmpresaAtual().definir(parsis::Coluna::ATUALIZA_PRECO_NOTA_COMPRA, flag);
        ParsisEmpresaAtual().definir(parsis::Coluna::USA_CENTRO_CUSTO_IT_ENTRADA, flag);
        ScriptedDialogs d;
        d.answerOk(); // the pending entries at the opening
        Tfrmmov_nota_fiscal_compra tela;
        abrirItens(tela);
        EditorItensEntrada* ed = tela.editorItens;
        EXPECT_EQ(ed->edtpreco_venda->isVisible(), ligado);
        EXPECT_EQ(ed->edtpercentual_lucro->isVisible(), ligado);
        EXPECT_EQ(ed->edtcentro_custo_item->isVisible(), ligado);
        if (!ligado)
            continue;
        QApplication::setActiveWindow(&tela);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
        ed->btnnovo_itemClick();
        EXPECT_EQ(ed->cbindicador_periodo_apuracao_ipi->currentText(), "Mensal");
        EXPECT_EQ(ed->cbmovimenta_estoque->currentText(), "Sim");
        // A code that its table lacks is refused naming the field, the typing
        // kept and the focus back in the field.
        const auto recusado = [&](QLineEdit* e, const char* texto, const char* rotulo) {
            SCOPED_TRACE(rotulo);
            d.answerOk();
            campo(e, QString::fromLatin1(texto));
            QApplication::processEvents();
            EXPECT_EQ(d.lastText(), QStringLiteral("O código %1 não está cadastrado em %2. Verifique...%3")
                                        .arg(QString::fromLatin1(texto), QString::fromUtf8(rotulo), QStringLiteral("\r\nF3 - Abre tela de cadastro")));
            EXPECT_EQ(e->text(), QString::fromLatin1(texto));
            EXPECT_EQ(QApplication::focusWidget(), e);
        };
        recusado(ed->edtmateria_prima_item, "70", "Material");
        campo(ed->edtmateria_prima_item, "7");
        EXPECT_EQ(ed->edtdescricao_materia_prima_item->text(), "CHAPA DE ACO");
        campo(ed->edtquantidade_item, "1");
        campo(ed->edtvalor_item, "10");
        // Unknown: refused; synthetic: refused with its message and emptied.
        recusado(ed->edtplano_contas_item, "99.99", "Plano Contas");
        d.answerOk();
        campo(ed->edtplano_contas_item, "30.10.00.00.000");
        EXPECT_EQ(d.lastText(), "O Plano de Contas 30.10.00.00.000 CUSTOS é do Tipo Sintético\rSomente é permitido lançar Plano "
                                "de Contas do Tipo Analítico. Verifique...");
        EXPECT_EQ(ed->edtplano_contas_item->text(), "");
        // Typed without its dots, as the entry's own account takes it.
        campo(ed->edtplano_contas_item, "30102000001");
        EXPECT_EQ(ed->edtplano_contas_item->text(), "30.10.20.00.001");
        recusado(ed->edtcentro_custo_item, "8", "Centro Custo");
        EXPECT_EQ(ed->edtdescricao_centro_custo_item->text(), "");
        campo(ed->edtcentro_custo_item, "3");
        EXPECT_EQ(ed->edtdescricao_centro_custo_item->text(), "USINAGEM");
        d.answer(ui::Button::No); // no further item
        ed->btngravar_item->click();
        // Stored: the next item is offered.
        ASSERT_EQ(d.lastText(), "Desejas Incluir um Novo Item na Nota Fiscal ?");
        EXPECT_EQ(ler("SELECT PLANO_CONTAS || '|' || CENTRO_CUSTO || '|' || INDICADOR_PERIODO_APURACAO_IPI || '|' || "
                      "MOVIMENTA_ESTOQUE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5",
                      e),
                  "30.10.20.00.001|3|Mensal|2");
    }
}

// "Não" after the last item leads, under the fiscal books, to the referenced
// documents when an item's nature asks for them, else to the additional
// data; without the books to "Fechar";
// an entry closed meanwhile is refused with the focus on its number.
TEST_P(TelaItensEntrada, AfterTheLastItemTheEntryGoesOnAndAClosedOneIsRefusedAtItsNumber)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE PRODUTO SET TIPO_ITEM_PRODUTO = '00', CLASSIFICACAO_FISCAL = '73181500' WHERE EMPRESA = :E", e);
    executar("UPDATE NATUREZA_OPERACAO SET TRIBUTO_PIS = '50', TRIBUTO_COFINS = '50' WHERE EMPRESA = :E", e);
    // A header the save takes: entering the referenced documents stores it first.
    executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('01', 'NOTA FISCAL') "
             "MATCHING (CADASTRO)");
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '30.10.20.00.001', "
             "'MATERIAIS', 'Analítico')",
             e);
    executar("UPDATE ENTRADA SET MODELO_DOCUMENTO_FISCAL = '01', EMISSAO = '2024-06-03', RECEBIMENTO = '2024-06-10', "
             "PLANO_CONTAS = '30.10.20.00.001', TRIBUTO_ICMS = '090', TOTAL = 10 WHERE EMPRESA = :E AND NUMERO = 5",
             e);
    enum class Destino { Referenciadas, Adicionais, Fechar };
    for (const auto& [livros, referenciada, destino] :
         {std::tuple{true, true, Destino::Referenciadas}, std::tuple{true, false, Destino::Adicionais},
          std::tuple{false, true, Destino::Fechar}}) {
        ParsisEmpresaAtual().definir(parsis::Coluna::GERA_SPED_FISCAL, livros ? QStringLiteral("2") : QStringLiteral("1"));
        executar("UPDATE NATUREZA_OPERACAO SET USA_NOTA_FISCAL_REFERENCIADA = :R WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"R", referenciada ? QStringLiteral("2") : QStringLiteral("1")}});
        executar("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E", e);
        ScriptedDialogs d;
        d.answerOk(); // the pending entries at the opening
        Tfrmmov_nota_fiscal_compra tela;
        abrirItens(tela);
        EditorItensEntrada* ed = tela.editorItens;
        ed->btnnovo_itemClick();
        campo(ed->edtmateria_prima_item, "7");
        campo(ed->edtquantidade_item, "1");
        campo(ed->edtvalor_item, "10");
        d.answer(ui::Button::No); // no further item
        ed->btngravar_item->click();
        // Stored: the next item is offered.
        ASSERT_EQ(d.lastText(), "Desejas Incluir um Novo Item na Nota Fiscal ?");
        QApplication::processEvents();
        switch (destino) {
        case Destino::Referenciadas:
            EXPECT_EQ(tela.pgcnota_fiscal->currentWidget(), tela.tsnota_referenciada);
            EXPECT_TRUE(tela.dbnota_fiscal_referenciada->hasFocus()
                        || tela.dbnota_fiscal_referenciada->isAncestorOf(QApplication::focusWidget()));
            break;
        case Destino::Adicionais:
            EXPECT_EQ(tela.pgcnota_fiscal->currentWidget(), tela.tsadicionais);
            EXPECT_EQ(QApplication::focusWidget(), tela.edtobservacao_lancamento_fiscal->codeEdit());
            break;
        case Destino::Fechar:
            EXPECT_EQ(QApplication::focusWidget(), tela.btnfechar);
            break;
        }
        if (destino != Destino::Fechar)
            continue;
        // Closed on another station: refused, the focus on the entry's number.
        executar("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 5", e);
        tela.pgcnota_fiscal->setCurrentWidget(tela.tsitens);
        ed->carregar(1);
        campo(ed->edtquantidade_item, "2");
        d.answerOk();
        ed->btngravar_item->click();
        EXPECT_EQ(d.lastText(), "Nota Fiscal Lançada. Impossível alterar a referida Nota Fiscal...");
        EXPECT_EQ(QApplication::focusWidget(), tela.edtnumero);
        EXPECT_EQ(ed->edtquantidade_item->text(), "1,0000");
        executar("UPDATE ENTRADA SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 5", e);
    }
}

// The item's nature decides whether PIS and COFINS are typed; a nature that
// does not fit the supplier's state empties the nature and its codes, an
// unknown one is refused where it was typed and its codes emptied.
TEST_P(TelaItensEntrada, TheItemsNatureOpensPisCofinsAndAWrongOneIsEmptied)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE) VALUES (4106902, 'CURITIBA', "
             "'PR', 41) MATCHING (CADASTRO)");
    executar("UPDATE FORNECEDOR SET CIDADE = 4106902 WHERE EMPRESA = :E AND CADASTRO = 40", e);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TRIBUTO, GERA_CREDITO_DEBITO_PIS, "
             "INCIDE_PIS_COFINS) VALUES (:E, '2.102', 'COMPRA DE FORA', '090', '2', '1')",
             e);
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    EditorItensEntrada* ed = tela.editorItens;
    ed->btnnovo_itemClick();
    EXPECT_FALSE(ed->edtaliquota_pis_item->isEnabled());
    EXPECT_FALSE(ed->edtaliquota_cofins_item->isEnabled());
    campo(ed->edtnatureza_operacao_item, "2.102");
    EXPECT_TRUE(ed->edtaliquota_pis_item->isEnabled());
    EXPECT_FALSE(ed->edtaliquota_cofins_item->isEnabled());
    EXPECT_EQ(ed->edttributo_icms_item->text(), "090");
    // A nature of the company's own state for a supplier of another one.
    const size_t vistos = d.shown().size();
    d.answerOk();
    campo(ed->edtnatureza_operacao_item, "1.102");
    EXPECT_EQ(d.shown().size(), vistos + 1);
    EXPECT_EQ(ed->edtnatureza_operacao_item->text(), "");
    EXPECT_EQ(ed->edttributo_icms_item->text(), "");
    EXPECT_EQ(ed->edttributo_ipi_item->text(), "");
    // Unknown: refused naming the field, the typing kept, its codes gone.
    campo(ed->edtnatureza_operacao_item, "2.102");
    EXPECT_EQ(ed->edttributo_icms_item->text(), "090");
    d.answerOk();
    campo(ed->edtnatureza_operacao_item, "9.999");
    EXPECT_EQ(d.shown().size(), vistos + 2);
    EXPECT_EQ(d.lastText(), "O código 9.999 não está cadastrado em Natureza. Verifique...\r\nF3 - Abre tela de cadastro");
    EXPECT_EQ(ed->edtnatureza_operacao_item->text(), "9.999");
    EXPECT_EQ(ed->edttributo_icms_item->text(), "");
}

// In the pending-order picker a quantity beyond the order's tolerance goes
// back to 0 as soon as it is typed (100 ordered, 40 billed, 10 %: 70 fits).
TEST_P(TelaItensEntrada, PickerRefusesAQuantityBeyondTheToleranceAsItIsTyped)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::PERC_QUANTIDADE_PEDIDO_COMPRA, 10);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 78, 40, 'Liberado')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
             "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, STATUS) VALUES (:E, 78, 1, "
             "7, 'CHAPA', 'UN', 100, 100, 40, 4, 0, 'Pendente')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcons_nota_fiscal_compra_pedidos_pendentes picker(40, 7);
    ASSERT_TRUE(picker.temItens());
    QTableWidgetItem* aFaturar = picker.dbgrid->item(0, 6);
    d.answerOk();
    aFaturar->setText(QStringLiteral("71"));
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(os::parseNumber(aFaturar->text()), 0.0);
    aFaturar->setText(QStringLiteral("70"));
    EXPECT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
    EXPECT_EQ(os::parseNumber(aFaturar->text()), 70.0);

    // Typed into the cell: one that does not read is told naming the column
    // and goes back to 0, never taken silently; a fraction with a comma is taken.
    telasteste::mostrar(picker);
    const QModelIndex celula = picker.dbgrid->model()->index(0, 6);
    d.answerOk();
    telasteste::digitarNaCelula(picker.dbgrid, celula, QStringLiteral("7x"));
    EXPECT_EQ(d.lastText(), QStringLiteral("'7x' não é um valor numérico válido para o campo A Faturar."));
    EXPECT_EQ(aFaturar->text(), QStringLiteral("0,000"));
    telasteste::digitarNaCelula(picker.dbgrid, celula, QStringLiteral("12,5"));
    EXPECT_EQ(os::parseNumber(aFaturar->text()), 12.5);
    EXPECT_EQ(d.shown().size(), 2u) << qPrintable(d.lastText());
}

TEST_P(TelaItensEntrada, OrderBilledThroughF12ThenItemsChangedAndDeletedGiveEverythingBack)
{
    fornecedorDeNfe();
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_MATERIA_PRIMA, "
             "CONTROLA_ESTOQUE, SALDO) VALUES (:E, 8, 'BARRA', 'UN', '1', '2', '2', 0)",
             {{"E", EmpresaAtual}});
    // The company's freight types; the order was bought under CIF.
    for (const auto& [codigo, descricao] : {std::pair{2, "FOB"}, std::pair{3, "CIF"}})
        executar("INSERT INTO TIPO_FRETE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)}});
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, TIPO_FRETE) VALUES (:E, 77, 40, "
             "'Liberado', 3)",
             {{"E", EmpresaAtual}});
    for (const auto& [seq, produto] : {std::pair{1, 7}, std::pair{2, 8}})
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
                 "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, STATUS) VALUES (:E, 77, "
                 ":S, :P, 'ITEM', 'UN', 10, 10, 0, 4, 0, 'Pendente')",
                 {{"E", EmpresaAtual}, {"S", seq}, {"P", produto}});
    const auto antes = [&](int p) {
        return ler("SELECT CAST(SALDO AS INTEGER) || '|' || COALESCE(COMPRA_ENTRADA, 0) || '|' || "
                   "CAST(COALESCE(COMPRA_QUANTIDADE, 0) AS INTEGER) FROM "
                   "PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P",
                   {{"E", EmpresaAtual}, {"P", p}});
    };
    const QString antes7 = antes(7), antes8 = antes(8);

    ParsisEmpresaAtual().definir(parsis::Coluna::INDICADOR_PERIODO_APURACAO_IPI, QStringLiteral("Decendial"));
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    tela.resize(1366, 768);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    const auto tecla = [&](QLineEdit* e, const QString& t) {
        e->setFocus();
        telasteste::digitar(e, t);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    };
    tecla(tela.edtcnpj_cpf_fornecedor, "11222333000181");
    tecla(tela.edtnota, "321");
    tecla(tela.edtserie, "1");
    tecla(tela.edtemissao, "05062024");
    tecla(tela.edtnatureza->codeEdit(), "1.102");
    d.answer(ui::Button::No); // the XML import offered
    tecla(tela.edtmodelo_documento_fiscal->codeEdit(), "55");
    tecla(tela.edttotal_produto, "80");
    tecla(tela.edttotal, "80");
    // A freight type typed on the entry stays whatever its orders say.
    tecla(tela.edttipo_frete->codeEdit(), "2");
    // F12: the picker chooses 10 of each order item.
    d.onDialog([](QDialog& dlg) {
        auto& p = dynamic_cast<Tfrmcons_nota_fiscal_compra_pedidos_pendentes&>(dlg);
        EXPECT_EQ(p.windowTitle(), "Consulta dos Pedidos de Compras Pendentes...");
        for (int r = 0; r < p.dbgrid->rowCount(); ++r)
            p.dbgrid->item(r, 6)->setText("10");
        p.btnvoltarClick();
        return int(QDialog::Accepted);
    });
    tela.ImportarPedidosCompra();
    ASSERT_EQ(ler("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 321", {{"E", EmpresaAtual}}), "1")
        << tela.Editavel << " " << qPrintable(tela.rgtipo_nota_fiscal->currentValue());
    ASSERT_EQ(d.dialogsShown().size(), 1u) << qPrintable(d.lastText());
    const int numero = ler("SELECT NUMERO FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 321", {{"E", EmpresaAtual}}).toInt();
    EXPECT_EQ(tela.edtnumero->text().trimmed().toInt(), numero);
    const QVariantMap e{{"E", EmpresaAtual}, {"N", numero}};
    EXPECT_EQ(ler("SELECT TIPO_FRETE FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e), "2");
    EXPECT_EQ(tela.edttipo_frete->descriptionText(), "FOB");
    EXPECT_EQ(ler("SELECT LIST(MATERIA_PRIMA || ':' || NUMERO_PEDIDO || ':' || SEQ_PEDIDO || ':' || CAST(TOTAL AS "
                  "INTEGER), ',') FROM (SELECT * FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)",
                  e),
              "7:77:1:40,8:77:2:40");
    EXPECT_EQ(ler("SELECT LIST(INDICADOR_PERIODO_APURACAO_IPI, ',') FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e),
              "Decendial,Decendial");
    EXPECT_EQ(ler("SELECT SUM(A_FATURAR) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 77",
                  {{"E", EmpresaAtual}}),
              "0");
    EXPECT_EQ(antes(7), "15|" + QString::number(numero) + "|10");
    EXPECT_EQ(antes(8), "10|" + QString::number(numero) + "|10");
    ASSERT_EQ(tela.dbitens->model()->rowCount(), 2);

    // The first item's quantity cannot change (it was billed from the order); its price can.
    EditorItensEntrada* ed = tela.editorItens;
    ed->carregar(1);
    campo(ed->edtquantidade_item, "9");
    d.answerOk();
    ed->btngravar_item->click();
    EXPECT_EQ(d.lastText(), "Esse Item foi Faturado com o Pedido Nr 77. Impossível alterar a Quantidade do Produto");
    ed->carregar(1);
    // A price other than the order's needs the supervisor, once per entry.
    int senhas = 0;
    tela.solicitarSenha = [&] { return ++senhas > 0; };
    d.answerOk();
    campo(ed->edtvalor_item, "5");
    EXPECT_EQ(senhas, 1);
    EXPECT_EQ(d.lastText(), "O Valor Digitado não Confere com o Valor do Item no Pedido de Compra.\r\rPor favor, "
                            "Informe a Senha de Administrador do Sistema.");
    EXPECT_EQ(ed->edtvalor_item->text(), "5");
    // Not the last item: no question, the next item comes up.
    const size_t vistos = d.shown().size();
    ed->btngravar_item->click();
    EXPECT_EQ(d.shown().size(), vistos) << qPrintable(d.lastText());
    EXPECT_EQ(ed->seqAtual(), 2);
    EXPECT_EQ(ed->edtmateria_prima_item->text(), "8");
    EXPECT_EQ(QApplication::focusWidget(), ed->edtmateria_prima_item);
    EXPECT_EQ(ler("SELECT CAST(TOTAL_PRODUTO_LANCADO AS INTEGER) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e),
              "90");
    // Both deleted: stock and purchase data as before the entry.
    for (int seq : {2, 1}) {
        ed->carregar(seq);
        d.answer(ui::Button::Yes);
        ed->btnexcluir_itemClick();
    }
    EXPECT_EQ(antes(7), antes7);
    EXPECT_EQ(antes(8), antes8);
}

// End to end on the screen: a purchase order billed into a new entry through
// F12, the entry closed (its title, the order "Faturado", the request item
// "Entregue", the goods under control), reopened, then deleted: products,
// order and titles as they were before the entry.
TEST_P(TelaItensEntrada, OrderBilledClosedReopenedAndDeletedLeavesEverythingAsBefore)
{
    const QVariantMap e0{{"E", EmpresaAtual}};
    fornecedorDeNfe();
    // Titles and goods under control.
    executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '2', TIPO_OPERACAO_MERCADORIA = '2' WHERE EMPRESA = :E",
             e0);
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, INATIVO, TIPO_MATERIA_PRIMA, "
             "CONTROLA_ESTOQUE, SALDO) VALUES (:E, 8, 'BARRA', 'UN', '1', '2', '2', 0)",
             e0);
    executar("INSERT INTO TIPO_FRETE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'CIF')", e0);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, DIAS_01, LIBERACAO_DATA, TIPO_FRETE) "
             "VALUES (:E, 77, 40, 'Liberado', 30, '2024-06-01', 3)",
             e0);
    // Each line bought at 12 % of ICMS.
    for (const auto& [seq, produto] : {std::pair{1, 7}, std::pair{2, 8}})
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
                 "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, TOTAL, ALIQUOTA_ICMS, "
                 "BASE_ICMS, VALOR_ICMS, STATUS) VALUES (:E, 77, :S, :P, 'ITEM', 'UN', 10, 10, 0, 4, 0, 40, 12, 40, "
                 "4.8, 'Pendente')",
                 {{"E", EmpresaAtual}, {"S", seq}, {"P", produto}});
    executar("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, STATUS_ORDEM_COMPRA, "
             "NUMERO_PEDIDO_COMPRA) VALUES (:E, 1, 1, 8, 'Autorizado', 77)",
             e0);
    // Stock and purchase data, the order and its lines, titles and control rows.
    const auto retrato = [&] {
        return ler("SELECT (SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)) || ':' || COALESCE(COMPRA_ENTRADA, "
                   "0) || ':' || COALESCE(CAST(COMPRA_QUANTIDADE AS NUMERIC(15,3)), 0), ' ') FROM (SELECT * FROM PRODUTO "
                   "WHERE EMPRESA = :E ORDER BY CADASTRO)) || ' | ' || (SELECT STATUS FROM PEDIDO_COMPRA WHERE EMPRESA "
                   "= :E AND NUMERO = 77) || ' | ' || (SELECT LIST(SEQ || ':' || STATUS || ':' || "
                   "CAST(QUANTIDADE_FATURADA AS NUMERIC(15,3)), ' ') FROM (SELECT * FROM IT_PEDIDO_COMPRA WHERE EMPRESA "
                   "= :E ORDER BY NUMERO, SEQ)) || ' | ' || (SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E) || "
                   "' | ' || (SELECT COUNT(*) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E) FROM RDB$DATABASE",
                   {{"E", EmpresaAtual}});
    };
    const QString antes = retrato();

    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    tela.redigitarNumero = [] { return std::optional<QString>(QStringLiteral("321")); };
    tela.resize(1366, 768);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    d.answer(ui::Button::No); // the XML import offered on the model
    // The totals are left for the order to give.
    digitarCabecalho(tela, "321");
    // The entry is stored before the import: its totals are still 0.
    d.answer(ui::Button::Yes); // "O total dos produtos está zerado..."
    d.answer(ui::Button::Yes); // "O total da nota fiscal está zerado..."
    d.onDialog([](QDialog& dlg) {
        auto& p = dynamic_cast<Tfrmcons_nota_fiscal_compra_pedidos_pendentes&>(dlg);
        for (int r = 0; r < p.dbgrid->rowCount(); ++r)
            p.dbgrid->item(r, 6)->setText("10");
        p.btnvoltarClick();
        return int(QDialog::Accepted);
    });
    tela.ImportarPedidosCompra();
    const int numero = ler("SELECT NUMERO FROM ENTRADA WHERE EMPRESA = :E AND NOTA = 321", e0).toInt();
    ASSERT_GT(numero, 0);
    const QVariantMap e{{"E", EmpresaAtual}, {"N", numero}};
    // The entry takes the freight type its order was bought under.
    EXPECT_EQ(ler("SELECT TIPO_FRETE FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e), "3");
    EXPECT_EQ(tela.edttipo_frete->descriptionText(), "CIF");
    // The items carry the order's ICMS; the header shows the sums they give,
    // and the due date the order's 30 days for the whole total.
    EXPECT_EQ(ler("SELECT LIST(CAST(ICMS AS INTEGER) || '/' || CAST(BASE_ICMS AS NUMERIC(15,2)) || '/' || "
                  "CAST(VALOR_ICMS AS NUMERIC(15,2)), ' ') FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N",
                  e),
              "12/40.00/4.80 12/40.00/4.80");
    EXPECT_EQ(tela.edttotal_produto->text(), "80,00");
    EXPECT_EQ(tela.edtbase_icms->text(), "80,00");
    EXPECT_EQ(tela.edtvalor_icms->text(), "9,60");
    EXPECT_EQ(tela.edttotal->text(), "80,00");
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || DIAS || ':' || CAST(VENCIMENTO AS DATE) || ':' || CAST(VALOR AS "
                  "NUMERIC(15,2)), ' ') FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  e),
              "1:30:2024-07-05:80.00");
    fecharConferida(tela, d, numero);
    EXPECT_EQ(ler("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e), "Lançada");
    EXPECT_EQ(ler("SELECT COUNT(*) || ':' || CAST(SUM(VALOR) AS NUMERIC(15,2)) || ':' || MIN(CAST(VENCIMENTO AS DATE)) "
                  "FROM PAGAR WHERE EMPRESA = :E AND FORNECEDOR = 40 AND NUMERO = 321",
                  e0),
              "1:80.00:2024-07-05");
    EXPECT_EQ(ler("SELECT STATUS FROM PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 77", e0), "Faturado");
    EXPECT_EQ(ler("SELECT STATUS_ORDEM_COMPRA FROM IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E", e0), "Entregue");
    EXPECT_EQ(ler("SELECT LIST(PRODUTO || ':' || CAST(QUANTIDADE AS INTEGER) || ':' || CAST(SALDO AS INTEGER), ' ') FROM "
                  "(SELECT * FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E ORDER BY PRODUTO)",
                  e0),
              "7:10:10 8:10:10");

    // Reopened: "Pendente", no title, the order open again.
    tela.carregar(numero);
    QApplication::processEvents();
    d.answer(ui::Button::Yes);
    tela.btnreabrir->click();
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e), "Pendente");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", e0), "0");
    EXPECT_NE(ler("SELECT STATUS FROM PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 77", e0), "Faturado");

    // Deleted: everything as before the entry.
    tela.carregar(numero);
    QApplication::processEvents();
    d.answer(ui::Button::Yes); // "Confirma a exclusão permanente do registro?"
    tela.btnExcluir->click();
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e), "0");
    EXPECT_EQ(retrato().toStdString(), antes.toStdString());
}

// An order delivered in two entries: the first entry, with nothing typed in
// its totals, takes the order's freight and closes; the second, billing the
// rest, takes what is left of it (nothing) and closes without the
// supervisor: the freight is paid once. The line's discount is shared by
// the part of the line each entry bills, so it is given once too.
TEST_P(TelaItensEntrada, AnOrderDeliveredInTwoEntriesCarriesItsFreightAndDiscountOnce)
{
    const QVariantMap e0{{"E", EmpresaAtual}};
    fornecedorDeNfe();
    executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '2' WHERE EMPRESA = :E", e0);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, DIAS_01, VALOR_FRETE) VALUES (:E, 78, 40, "
             "'Liberado', 30, 15)",
             e0);
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
             "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, TOTAL, STATUS) VALUES (:E, "
             "78, 1, 7, 'ITEM', 'UN', 10, 10, 0, 4, 5, 35, 'Pendente')",
             e0);

    ScriptedDialogs d;
    const auto entrega = [&](const char* nota, const char* quantidade, const char* item, const char* frete,
                             const char* total) {
        SCOPED_TRACE(nota);
        d.clear();
        d.answerOk(); // the pending entries at the opening
        Tfrmmov_nota_fiscal_compra tela;
        tela.redigitarNumero = [nota] { return std::optional<QString>(QString::fromLatin1(nota)); };
        tela.resize(1366, 768);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
        d.answer(ui::Button::No); // the XML import offered on the model
        digitarCabecalho(tela, nota);
        d.answer(ui::Button::Yes); // "O total dos produtos está zerado..."
        d.answer(ui::Button::Yes); // "O total da nota fiscal está zerado..."
        d.onDialog([quantidade](QDialog& dlg) {
            auto& p = dynamic_cast<Tfrmcons_nota_fiscal_compra_pedidos_pendentes&>(dlg);
            p.dbgrid->item(0, 6)->setText(QString::fromLatin1(quantidade));
            p.btnvoltarClick();
            return int(QDialog::Accepted);
        });
        tela.edtnota->setFocus();
        QTest::keyClick(tela.edtnota, Qt::Key_F12);
        QApplication::processEvents();
        const int numero =
            ler("SELECT NUMERO FROM ENTRADA WHERE EMPRESA = :E AND NOTA = :NT", {{"E", EmpresaAtual}, {"NT", nota}})
                .toInt();
        ASSERT_GT(numero, 0) << qPrintable(d.lastText());
        auto* edtfrete = tela.findChild<QLineEdit*>(QStringLiteral("edtvalor_frete"));
        ASSERT_NE(edtfrete, nullptr);
        EXPECT_EQ(edtfrete->text(), QString::fromLatin1(frete));
        EXPECT_EQ(tela.edttotal->text(), QString::fromLatin1(total));
        EXPECT_EQ(ler("SELECT CAST(TOTAL AS NUMERIC(15,2)) || '' FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QString::fromLatin1(item));

        const QVariantMap e{{"E", EmpresaAtual}, {"N", numero}};
        fecharConferida(tela, d, numero);
        EXPECT_EQ(ler("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e), "Lançada");
    };
    // 4 of 10 at 4.00 less 2.00 of the 5.00 discount; the other 6 less the 3.00 left.
    entrega("401", "4", "14.00", "15,00", "29,00");
    entrega("402", "6", "21.00", "0,00", "21,00");
    // The supplier is owed the goods less the discount, and the freight, once.
    EXPECT_EQ(ler("SELECT COUNT(*) || ':' || CAST(SUM(VALOR) AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND FORNECEDOR = 40", e0),
              "2:50.00");
    EXPECT_EQ(ler("SELECT STATUS FROM PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 78", e0), "Faturado");
}

// An item linked by its order-number button to the order item chosen in the
// picker; a price typed against the order's is put back when the supervisor
// refuses; the order tab compares the XML's reference with the order.
TEST_P(TelaItensEntrada, ItemLinkedToAnOrderKeepsTheOrderPriceUnlessTheSupervisorAllows)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 77, 40, 'Liberado')", e);
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
             "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, STATUS, A_FATURAR) VALUES "
             "(:E, 77, 1, 7, 'CHAPA', 'UN', 10, 10, 0, 4, 0, 'Pendente', 10)",
             e);
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    EditorItensEntrada* ed = tela.editorItens;
    ed->btnnovo_itemClick();
    campo(ed->edtmateria_prima_item, "7");
    campo(ed->edtquantidade_item, "10");
    campo(ed->edtvalor_item, "4");
    d.answer(ui::Button::No); // no further item
    ed->btngravar_item->click();
    // Stored: the next item is offered.
    ASSERT_EQ(d.lastText(), "Desejas Incluir um Novo Item na Nota Fiscal ?");
    ed->carregar(1);

    int pedidos = 0;
    ed->escolherPedido = [&](int fornecedor, int produto) {
        ++pedidos;
        EXPECT_EQ(fornecedor, 40);
        EXPECT_EQ(produto, 7);
        return std::optional<QList<pedidos_entrada::EscolhaPedido>>({{77, 1, 10}});
    };
    QTest::mouseClick(ed->btnnumero_pedido, Qt::LeftButton);
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(ler("SELECT NUMERO_PEDIDO || ':' || SEQ_PEDIDO FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e),
              "77:1");
    EXPECT_EQ(ler("SELECT A_FATURAR FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 77", e), "0");
    EXPECT_EQ(ed->edtnumero_pedido->text(), "77");
    EXPECT_EQ(QApplication::focusWidget(), ed->btngravar_item);
    // Linked already: told, the picker not opened.
    d.answerOk();
    ed->edtnumero_pedido->setFocus();
    QTest::keyClick(ed->edtnumero_pedido, Qt::Key_F4);
    EXPECT_EQ(d.lastText(), "O item selecionado já possui um Pedido de Compra informado. Verifique...");
    EXPECT_EQ(pedidos, 1);

    // Refused, the order's price comes back; the password is asked again next time.
    int senhas = 0;
    tela.solicitarSenha = [&] {
        ++senhas;
        return false;
    };
    d.answerOk();
    campo(ed->edtvalor_item, "4,5");
    EXPECT_EQ(senhas, 1);
    EXPECT_EQ(ed->edtvalor_item->text(), "4,0000");
    EXPECT_EQ(ed->edttotal_item->text(), "40,00");
    EXPECT_FALSE(tela.SenhaAdministradorInformada);

    // The XML named the order with another item number and price: the tab shows it in red.
    executar("UPDATE IT_ENTRADA SET XPED = 'PC-0077', NITEMPED = 1, VALOR = 4.5 WHERE EMPRESA = :E AND NUMERO = 5", e);
    executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, QUANTIDADE, VALOR) VALUES (:E, "
             "5, 2, 7, 'SEM PEDIDO', 1, 1)",
             e);
    tela.pgcnota_fiscal->setCurrentWidget(tela.tspedido_compra);
    ASSERT_EQ(tela.dbpedido_compra->rowCount(), 2);
    EXPECT_EQ(tela.dbpedido_compra->item(0, 5)->text(), "PC-0077");
    EXPECT_EQ(tela.dbpedido_compra->item(0, 7)->text(), "Valor unitário inconsistente");
    EXPECT_EQ(tela.dbpedido_compra->item(0, 2)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(tela.dbpedido_compra->item(1, 7)->text(), "Campo xped não informado no arquivo xml");
    EXPECT_TRUE(tela.ConferirPedidosXml());
}

// A company that orders in the consumption unit: screws bought in boxes of
// 12, kept in stock in pieces; the order holds 10 boxes as 120 pieces at
// 1,50 a piece. The supplier's invoice typed as it reads, 10 boxes at 18,00,
// is the order's quantity and price in pieces: it links to the order, its
// price is taken without the supervisor and the order tab finds nothing to
// tell. Another price asks the password, and refused, the order's price per
// box comes back.
TEST_P(TelaItensEntrada, AnItemInBoxesOfAnOrderInPiecesIsComparedInPieces)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_UNIDADE_CONSUMO_PED_COMPRA, QStringLiteral("2"));
    for (const char* unidade : {"CX", "PC"})
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :U, :U)",
                 {{"E", EmpresaAtual}, {"U", QString::fromLatin1(unidade)}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, UNIDADE_COMPRA, UNIDADE_CONVERSAO, INATIVO, "
             "TIPO_MATERIA_PRIMA, CONTROLA_ESTOQUE, SALDO) VALUES (:E, 9, 'PARAFUSO', 'PC', 'CX', 12, '1', '2', '2', 0)",
             e);
    executar("INSERT INTO PRODUTO_UNIDADE_COMPRA (EMPRESA, PRODUTO, SEQ, FORNECEDOR, UNIDADE, UNIDADE_CONVERSAO) "
             "VALUES (:E, 9, 1, 40, 'CX', 12)",
             e);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 79, 40, 'Liberado')", e);
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_COMPRA, "
             "UNIDADE_CONSUMO, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, TOTAL, "
             "STATUS, A_FATURAR) VALUES (:E, 79, 1, 9, 'PARAFUSO', 'CX', 'PC', 10, 120, 0, 1.5, 0, 180, 'Pendente', 120)",
             e);
    ScriptedDialogs d;
    d.answerOk(); // the pending entries at the opening
    Tfrmmov_nota_fiscal_compra tela;
    abrirItens(tela);
    EditorItensEntrada* ed = tela.editorItens;
    telasteste::clicar(ed->btnnovo_item);
    campo(ed->edtmateria_prima_item, "9");
    EXPECT_EQ(ed->edtunidade_item->text().trimmed(), "PC");
    campo(ed->edtunidade_item, "CX");
    campo(ed->edtquantidade_item, "10");
    campo(ed->edtvalor_item, "18");
    d.answer(ui::Button::No); // no further item
    telasteste::clicar(ed->btngravar_item);
    ASSERT_EQ(d.lastText(), "Desejas Incluir um Novo Item na Nota Fiscal ?");
    // 120 pieces reach the stock.
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE AS INTEGER) || '|' || CAST(VALOR AS INTEGER) FROM IT_ENTRADA WHERE EMPRESA "
                  "= :E AND NUMERO = 5",
                  e),
              "120|18");
    ed->carregar(1);

    // Linked by the order-number button: the same quantity and price.
    ed->escolherPedido = [](int, int) { return std::optional<QList<pedidos_entrada::EscolhaPedido>>({{79, 1, 120}}); };
    telasteste::clicar(ed->btnnumero_pedido);
    EXPECT_EQ(ler("SELECT NUMERO_PEDIDO || ':' || SEQ_PEDIDO FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 5", e),
              "79:1");
    EXPECT_EQ(ed->edtnumero_pedido->text(), "79");

    // The box's price typed again asks nothing; another one asks the
    // password, and refused, the order's price per box comes back.
    int senhas = 0;
    tela.solicitarSenha = [&] {
        ++senhas;
        return false;
    };
    campo(ed->edtvalor_item, "18");
    EXPECT_EQ(senhas, 0);
    d.answerOk(); // the reason the password is asked
    campo(ed->edtvalor_item, "19");
    EXPECT_EQ(senhas, 1);
    EXPECT_TRUE(d.lastText().startsWith(
        QStringLiteral("O Valor Digitado não Confere com o Valor do Item no Pedido de Compra.")))
        << qPrintable(d.lastText());
    EXPECT_EQ(ed->edtvalor_item->text(), "18,0000");

    // The supplier's file named that order line: the order tab tells nothing.
    executar("UPDATE IT_ENTRADA SET XPED = 'PC-0079', NITEMPED = 1 WHERE EMPRESA = :E AND NUMERO = 5", e);
    tela.pgcnota_fiscal->setCurrentWidget(tela.tspedido_compra);
    ASSERT_EQ(tela.dbpedido_compra->rowCount(), 1);
    EXPECT_EQ(tela.dbpedido_compra->item(0, 7)->text(), "");
    EXPECT_FALSE(tela.ConferirPedidosXml());
}

KELMARIS_ON_BOTH_ENGINES(TelaItensEntrada);
