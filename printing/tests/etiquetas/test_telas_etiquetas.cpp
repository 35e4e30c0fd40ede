// The label screens on a real database: choosing the model, the list and the
// grid printed to a file port, and every printed bar code read back.
#include "platform/db/transaction.h"
#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "platform/os/desktop.h"
#include "printing/saida_etiquetas.h"
#include "printing/telas_etiquetas.h"
#include "printing/tests/etiquetas/ppla_teste.h"
#include "printing/ucad_modelo_etiqueta.h"
#include "printing/umov_emissao_etiqueta_envelope.h"
#include "printing/umov_emissao_etiqueta_produto.h"
#include "printing/umov_gera_codigo_barra.h"
#include "printing/umov_gera_codigo_barra_por_produto.h"
#include "printing/urel_emissao_etiqueta_produto.h"
#include "services/funcoes_negocio.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QDir>
#include <QTimer>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScriptedDialogs;

// Each test stores its own rows, drives a label or bar-code screen through its real widgets and
// checks what reached the grid, the dialogs, the database or the printed file. A printing test
// stores a model whose port is a file name, queues its dialog answers, clicks print, and then
// job() turns the file into strips. Answers and modal callbacks have to be in place before the
// click, because a modal window holds the call until it closes. The tests share application
// globals such as the output folder, the chosen model and the lookup's selection, so what one test
// sets could reach the next. The cases are parameterised and run on both database engines.
class TelasEtiquetas : public TesteComModulo {
protected:
    // The base goes first, since the steps after it build on its environment. Output is pointed
    // into the temporary folder, and the pause between strips becomes an empty function so that no
    // test waits on it.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        RegistrarTelasEtiquetas();
        PastaSaidaEtiquetas = pasta.filePath(QStringLiteral("etiquetas"));
        PausaEntreTiras = [](int) {};
        ReiniciarModeloEtiqueta();
    }
    // Undoes the globals before the base is torn down: the folder path would otherwise outlive the
    // temporary directory it names, and the chosen model would carry over into the next test.
    void TearDown() override
    {
        PastaSaidaEtiquetas.clear();
        PausaEntreTiras = nullptr;
        ReiniciarModeloEtiqueta();
        TesteComModulo::TearDown();
    }
    // COLUNA_ETIQUETA is 2 for every model, even one described as having three columns. The
    // three-across test still gets three labels on a strip, so the tests pick their layout through
    // the description. In inativo "1" is an active model and "2" an inactive one; a plain file
    // name as porta is later read back by job().
    void modelo(int codigo, const QString& descricao, const QString& porta, const char* inativo = "1")
    {
        executar("INSERT INTO MODELO_ETIQUETA (EMPRESA, CADASTRO, DESCRICAO, COLUNA_ETIQUETA, PORTA_COMUNICACAO, "
                 "INATIVO) VALUES (:E, :C, :D, 2, :P, :I)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"P", porta}, {"I", inativo}});
    }
    // The product with a size grid, a colour and the company's range.
    void produtoComGrade()
    {
        const QVariantMap e{{"E", EmpresaAtual}};
        // The prefix takes six of the thirteen EAN-13 digits, leaving six for a running number and
        // one for the check digit.
        executar("INSERT INTO PARSIS (EMPRESA, GERA_CODIGO_BARRA, PREFIXO_CODIGO_BARRA_EAN_13) "
                 "VALUES (:E, '2', 789777)", e);
        // The company's parameters are held in memory, so they are emptied and opened again after
        // the insert; otherwise the screens would work with what was loaded before this row
        // existed.
        ParsisEmpresaAtual().limpar();
        AbrirParametrosEmpresa();
        // Only the first three sizes are filled. Tests rely on it: the quantity fields at index 0
        // to 2 are usable and the one at index 3 is not.
        executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
                 "VALUES (:E, 1, 'INFANTIL', '2', '4', '6')", e);
        // Two colours are stored so that a test can tie a code to a colour other than the one on
        // screen.
        executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'VERDE')", e);
        executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 6, 'ROSA')", e);
        // Code 30 and reference VEST-30 differ on purpose, so a test can show which of the two a
        // field accepted and which it displays.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, GRADE_PRODUTO, TIPO_PRODUTO, INATIVO, "
                 "PRECO_VENDA, UNIDADE) VALUES (:E, 30, 'VESTIDO INFANTIL', 'VEST-30', 1, '2', '1', 59.9, 'PC')", e);
    }
    // A file that does not open is recorded as a failure but does not stop the test; the read then
    // yields nothing. Callers therefore assert the number of strips before they index into them.
    std::vector<ppla_teste::TiraLida> job(const QString& arquivo)
    {
        QFile f(PastaSaidaEtiquetas + QLatin1Char('/') + arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        return ppla_teste::LerJob(f.readAll());
    }
    // GoogleTest builds a new fixture for each test, so each one prints into its own folder, which
    // is deleted along with the fixture.
    QTemporaryDir pasta;
};

TEST_P(TelasEtiquetas, TwoActiveModelsOpenTheLookupWithTheInactiveOnes)
{
    modelo(1, QStringLiteral("ETIQUETA 2 COLUNAS TREVANIL"), QStringLiteral("a.prn"));
    modelo(2, QStringLiteral("ETIQUETA 4 COLUNAS TREVANIL"), QStringLiteral("b.prn"));
    modelo(3, QStringLiteral("ETIQUETA ANTIGA"), QStringLiteral("/dev/usb/lp0"), "2");
    int linhas = 0;
    // Registered ahead of the selection below, which does not return until the lookup has closed.
    // An ASSERT that fails in here leaves only this lambda, which is why the row count is checked
    // outside.
    telasteste::aoAbrirModal([&linhas](QWidget* janela) {
        auto* tela = qobject_cast<Tfrmcons_modelo_etiqueta*>(janela);
        ASSERT_NE(tela, nullptr);
        // Ticking the order takes the lookup's caption back as the active screen's.
        TituloTelaAtiva = QStringLiteral("Emissão das Etiquetas dos Produtos...");
        // The title was overwritten just above, so finding the lookup's caption again proves that
        // this click set it, not the opening of the window.
        tela->cbordem->click();
        EXPECT_EQ(TituloTelaAtiva, QStringLiteral("Consulta dos Modelos de Etiquetas..."));
        linhas = tela->modelo().rowCount();
        // Ordered by description: the inactive one last.
        tela->DBGrid1->setCurrentIndex(tela->modelo().index(2, 0));
        tela->btnVoltar->click();
    });
    // The choice comes back through two globals, the model's description and its port. A model
    // marked inactive is accepted when the user picks it by hand.
    ASSERT_TRUE(SelecionarModeloEtiqueta());
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(ModeloEtiqueta, QStringLiteral("ETIQUETA ANTIGA"));
    EXPECT_EQ(PortaEtiqueta, QStringLiteral("/dev/usb/lp0"));
}

// Bar-code mode: typed codes become rows; a row with an invalid code prints
// without a bar code and is named once; every printed code reads back.
TEST_P(TelasEtiquetas, TheListPrintsItsRowsWithTheirCodes)
{
    produtoComGrade();
    // Turns on bar-code mode, in which the code column takes a bar code instead of a product code.
    // It has to happen before the screen is built, and the parameters already loaded are emptied
    // so that the new value is read.
    executar("UPDATE PARSIS SET USA_CODIGO_BARRA_PRODUTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().limpar();
    const QString valido = QStringLiteral("7897770000018");
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 30, 1, :C)",
             {{"E", EmpresaAtual}, {"C", valido}});
    // The same product gets a second code of five digits, too short for an EAN-13, so both rows
    // resolve to a product and differ only in whether their code can be drawn.
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 30, 2, '12345')",
             {{"E", EmpresaAtual}});
    modelo(1, QStringLiteral("ETIQUETA 2 COLUNAS PELMORA"), QStringLiteral("lista.prn"));
    concederAcesso({QStringLiteral("frmmov_emissao_etiqueta_produto")});

    Tfrmmov_emissao_etiqueta_produto tela;
    tela.show();
    ASSERT_TRUE(tela.modoCodigoBarra());
    QTableWidget* g = tela.dbproduto;
    // Setting the cell's text is enough to start the search: the description is already filled in
    // when the next line reads it.
    g->item(0, Tfrmmov_emissao_etiqueta_produto::ColCodigo)->setText(valido);
    EXPECT_EQ(g->item(0, Tfrmmov_emissao_etiqueta_produto::ColDescricao)->text(), QStringLiteral("VESTIDO INFANTIL"));
    g->item(0, Tfrmmov_emissao_etiqueta_produto::ColQuantidade)->setText(QStringLiteral("3"));
    tela.novaLinha();
    g->item(1, Tfrmmov_emissao_etiqueta_produto::ColCodigo)->setText(QStringLiteral("12345"));
    // The row with the unprintable code still counts as valid; only its bars are given up, later,
    // at printing.
    ASSERT_EQ(tela.linhasValidas().size(), 2u);

    ScriptedDialogs dialogos;
    // Answers are used in the order queued: Yes to the question before printing, then OK to the
    // notice naming the code that cannot be drawn. That is why the notice is looked up at index 1.
    dialogos.answer(ui::Button::Yes).answerOk();
    tela.btnimprimir->click();
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_TRUE(dialogos.shown()[1].text.contains(QStringLiteral("12345 - VESTIDO INFANTIL"))) << dialogos.lastText().toStdString();
    const auto tiras = job(QStringLiteral("lista.prn"));
    // Three labels of the first row and one of the second make four, which at two across fill two
    // strips.
    ASSERT_EQ(tiras.size(), 2u);
    EXPECT_EQ(ppla_teste::DecodificarBarras(tiras[0]), QStringList({valido, valido}));
    // The second strip: the third label of the first row, the second row without a bar code.
    EXPECT_EQ(ppla_teste::DecodificarBarras(tiras[1]), QStringList({valido}));
    // A label without a bar code keeps its heading, reference and description.
    EXPECT_EQ(ppla_teste::TextosNaFaixa(tiras[1], 550, 450), QStringList({"  PELMORA  ", "REF: VEST-30", "VESTIDO INFANTIL"}));
    tela.close();
}

// The check runs inside the cell edit itself, so the notice appears before setText returns and the
// row is already out of the valid list on the next line.
TEST_P(TelasEtiquetas, AFractionalOrZeroCountRemovesTheRowSayingWhy)
{
    produtoComGrade();
    concederAcesso({QStringLiteral("frmmov_emissao_etiqueta_produto")});
    Tfrmmov_emissao_etiqueta_produto tela;
    tela.show();
    QTableWidget* g = tela.dbproduto;
    // Bar-code mode is not switched on here, so the cell takes the product's code.
    g->item(0, Tfrmmov_emissao_etiqueta_produto::ColCodigo)->setText(QStringLiteral("30"));
    ASSERT_EQ(tela.linhasValidas().size(), 1u);
    ScriptedDialogs dialogos;
    // Queued before the edit, because the notice opens during it.
    dialogos.answerOk();
    g->item(0, Tfrmmov_emissao_etiqueta_produto::ColQuantidade)->setText(QStringLiteral("0"));
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Quantidade de Etiquetas do Produto não Informado ou Inválido. Verifique..."));
    EXPECT_TRUE(tela.linhasValidas().empty());
    // An empty list says so.
    dialogos.answerOk();
    tela.btnimprimir->click();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não Existem Produtos Selecionados. Verifique..."));
    tela.close();
}

// End to end: the grid's codes are generated, printed by grid to a file port
// in the three-across layout, drawn and read: each label carries its size
// and colour's code.
TEST_P(TelasEtiquetas, GridCodesAreGeneratedAndEachLabelCarriesItsSizesCode)
{
    produtoComGrade();
    modelo(1, QStringLiteral("ETIQUETA 3 COLUNAS QUELVIRA"), QStringLiteral("grade.prn"));
    // These two texts are not part of the product; they are expected further down among the texts
    // printed on the labels.
    executar("INSERT INTO CONFIGURACAO_ETIQUETA (EMPRESA, MARCA_GRADE, LINHA_EMPRESA_GRADE) VALUES (:E, 'MARCA', 'LINHA')",
             {{"E", EmpresaAtual}});
    concederAcesso({QStringLiteral("frmmov_gera_codigo_barra"), QStringLiteral("frmrel_emissao_etiqueta_produto")});
    // Size 4 of another colour had a code (of another range) before these.
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO) "
             "VALUES (:E, 30, 1, '7891234567895', 6, '4')", {{"E", EmpresaAtual}});
    {
        // The inner block closes the generator and ends its scripted dialogs before the label
        // screen gets its own set.
        Tfrmmov_gera_codigo_barra gera;
        gera.show();
        // Typing and leaving are separate steps here: the text is entered, then the leave handler
        // is called directly. The product code 30 is accepted and replaced by the product's
        // reference.
        telasteste::digitar(gera.edtreferencia, QStringLiteral("30"));
        gera.saiuReferencia();
        EXPECT_EQ(gera.edtreferencia->text(), QStringLiteral("VEST-30"));
        telasteste::digitar(gera.edtcor, QStringLiteral("5"));
        gera.saiuCor();
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::Yes);
        gera.btngerarClick();
        gera.close();
    }
    // Restricted to colour 5, which keeps out the older row of colour 6; each result row arrives
    // as its columns joined by a bar sign.
    const QStringList codigos = linhas("SELECT TAMANHO, CODIGO_BARRA FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E "
                                       "AND PRODUTO = 30 AND COR = 5 ORDER BY SEQ",
                                       {{"E", EmpresaAtual}});
    // Each code is 789777, a six-digit running number and the check digit. For number 1 the digits
    // in odd places add to 23 and those in even places to 23, so 23 + 3 x 23 = 92 and 8 completes
    // it to 100. The older code has another prefix and does not move the numbering, which starts
    // at 1; size 4 gets a new code although colour 6 already had one.
    ASSERT_EQ(codigos, QStringList({"2|7897770000018", "4|7897770000025", "6|7897770000032"}));

    Tfrmrel_emissao_etiqueta_produto tela;
    tela.show();
    // Typed in small letters, the reference comes out in capitals and is found.
    telasteste::digitar(tela.edtreferencia, QStringLiteral("vest-30"));
    EXPECT_EQ(tela.edtreferencia->text(), QStringLiteral("VEST-30"));
    tela.saiuReferencia();
    // Index 2 is the third size, "6". Index 3 has no size in this grid, so its field stays
    // disabled.
    EXPECT_TRUE(tela.edtquantidade_tamanho_grade[2]->isEnabled());
    EXPECT_FALSE(tela.edtquantidade_tamanho_grade[3]->isEnabled());
    telasteste::digitar(tela.edtcor, QStringLiteral("5"));
    tela.saiuCor();
    telasteste::digitar(tela.edtquantidade_tamanho_grade[0], QStringLiteral("2"));
    telasteste::digitar(tela.edtquantidade_tamanho_grade[1], QStringLiteral("1"));
    telasteste::digitar(tela.edtquantidade_tamanho_grade[2], QStringLiteral("1"));
    // Whole labels only: the field takes no fraction.
    telasteste::teclar(tela.edtquantidade_tamanho_grade[2], QStringLiteral(",5"));
    // The comma is dropped but the 5 after it is accepted, so the 1 already there becomes 15.
    EXPECT_EQ(tela.edtquantidade_tamanho_grade[2]->text(), QStringLiteral("15"));
    // Put back to 1, or fifteen labels of this size would be printed and the strip counts below
    // would not hold.
    telasteste::digitar(tela.edtquantidade_tamanho_grade[2], QStringLiteral("1"));
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);
    tela.btnimprimirClick();
    // Just the question before printing. A second dialog would mean that some size was reported as
    // having no code for this colour.
    EXPECT_EQ(dialogos.shown().size(), 1u);
    const auto tiras = job(QStringLiteral("grade.prn"));
    // Counts of 2, 1 and 1 make four labels. Three across, the first strip holds sizes 2, 2 and 4
    // and the second holds size 6 alone.
    ASSERT_EQ(tiras.size(), 2u);
    EXPECT_EQ(ppla_teste::DecodificarBarras(tiras[0]),
              QStringList({"7897770000018", "7897770000018", "7897770000025"}));
    EXPECT_EQ(ppla_teste::DecodificarBarras(tiras[1]), QStringList({"7897770000032"}));
    EXPECT_EQ(ppla_teste::TextosNaFaixa(tiras[0], 355, 300),
              QStringList({"Ref. VEST-30", "Tam. 2", "MARCA", "LINHA"}));
    // This band lies over the third label of the strip, the first one of size 4, which shows that
    // the printed size changes together with the code.
    EXPECT_EQ(ppla_teste::TextosNaFaixa(tiras[0], 695, 100), QStringList({"Ref. VEST-30", "Tam. 4", "LINHA"}));
    tela.close();
}

// Every layout takes only the code stored for the colour on screen: a size
// whose code belongs to another colour (or to none) is told and skipped, in
// the three-across strip too, which does not print the colour.
TEST_P(TelasEtiquetas, GridCodeOfAnotherColourServesNoLayout)
{
    produtoComGrade();
    const QVariantMap e{{"E", EmpresaAtual}};
    // The three rows cover the three situations: size 2 has a code of colour 6, size 4 a code with
    // no colour at all, and size 6 a code of colour 5, the one asked for.
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO) "
             "VALUES (:E, 30, 1, '7897770000018', 6, '2')", e);
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, TAMANHO) "
             "VALUES (:E, 30, 2, '7897770000025', '4')", e);
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO) "
             "VALUES (:E, 30, 3, '7897770000032', 5, '6')", e);
    // Both layouts are expected to give the same answer; the flag is repeated in each failure
    // message to tell which one differed.
    const struct {
        bool tresColunas;
        QStringList codigos, semCodigo;
    } casos[] = {
        {true, {"7897770000032"}, {"2", "4"}},
        {false, {"7897770000032"}, {"2", "4"}},
    };
    for (const auto& c : casos) {
        db::Transaction tr(banco);
        // One label of each size is requested in colour 5. Only size 6 becomes an entry; sizes 2
        // and 4 come back in semCodigo, in the order they were asked for.
        const EtiquetasGrade g = MontarEtiquetasGrade(tr, 30, 5, {{"2", 1}, {"4", 1}, {"6", 1}}, c.tresColunas);
        QStringList codigos;
        for (const auto& entrada : g.entradas)
            codigos << entrada.codigo;
        EXPECT_EQ(codigos, c.codigos) << c.tresColunas;
        EXPECT_EQ(g.semCodigo, c.semCodigo) << c.tresColunas;
    }
}

// The product chosen in the lookup is the one shown, even when another
// product's reference is that product's code; typing the code still finds
// the reference first. Both screens that take a reference behave alike.
TEST_P(TelasEtiquetas, TheProductChosenInTheLookupIsTheOneLoaded)
{
    produtoComGrade();
    // A grid with a single size, so that the enabled quantity fields alone tell which product was
    // loaded.
    executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01) VALUES (:E, 2, 'UNICA', 'U')",
             {{"E", EmpresaAtual}});
    // Product 45 has as its reference the text "30", which is also the code of the other product.
    // Every check in this test turns on that clash.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, GRADE_PRODUTO, TIPO_PRODUTO, INATIVO, "
             "UNIDADE) VALUES (:E, 45, 'SAIA ADULTA', '30', 2, '2', '1', 'UN')",
             {{"E", EmpresaAtual}});
    concederAcesso({QStringLiteral("frmmov_gera_codigo_barra"), QStringLiteral("frmrel_emissao_etiqueta_produto")});
    int escolhido = 30;
    // Takes the place of the product lookup. It sets the selected code while the window is being
    // created and accepts itself through a zero timer, which fires once the dialog's event loop
    // runs. The capture is by reference, so changing escolhido changes the next answer.
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), [&escolhido]() -> QWidget* {
        CodigoSelecionado = escolhido;
        auto* d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });

    // Lets one loop drive two unrelated screen classes. The static_casts hold because each entry's
    // accessors receive only the widget built by that same entry.
    struct Tela {
        const char* nome;
        std::function<QWidget*()> criar;
        std::function<QLineEdit*(QWidget*)> referencia, descricao;
    };
    const Tela telas[] = {
        {"grade", [] { return new Tfrmrel_emissao_etiqueta_produto; },
         [](QWidget* t) { return static_cast<Tfrmrel_emissao_etiqueta_produto*>(t)->edtreferencia; },
         [](QWidget* t) { return static_cast<Tfrmrel_emissao_etiqueta_produto*>(t)->edtdescricao_produto; }},
        {"codigos", [] { return new Tfrmmov_gera_codigo_barra; },
         [](QWidget* t) { return static_cast<Tfrmmov_gera_codigo_barra*>(t)->edtreferencia; },
         [](QWidget* t) { return static_cast<Tfrmmov_gera_codigo_barra*>(t)->edtdescricao_produto; }},
    };
    for (const Tela& t : telas) {
        SCOPED_TRACE(t.nome);
        std::unique_ptr<QWidget> tela(t.criar());
        telasteste::mostrar(*tela);
        QLineEdit* referencia = t.referencia(tela.get());
        QLineEdit* descricao = t.descricao(tela.get());
        // F4: the lookup answers product 30.
        escolhido = 30;
        referencia->setFocus();
        QTest::keyClick(referencia, Qt::Key_F4);
        // Product 30 was loaded by its code. A search by reference for the same "30" would have
        // brought up product 45.
        EXPECT_EQ(referencia->text(), QStringLiteral("VEST-30"));
        EXPECT_EQ(descricao->text(), QStringLiteral("VESTIDO INFANTIL"));
        // Leaving the field keeps it.
        telasteste::tecla(referencia, Qt::Key_Return);
        // Leaving the field must not search again in a way that replaces the product chosen in the
        // lookup.
        EXPECT_EQ(referencia->text(), QStringLiteral("VEST-30"));
        EXPECT_EQ(descricao->text(), QStringLiteral("VESTIDO INFANTIL"));
        // Product 45 chosen: its own reference, "30".
        escolhido = 45;
        referencia->setFocus();
        QTest::keyClick(referencia, Qt::Key_F4);
        // The field now shows "30", this time as the reference of product 45.
        EXPECT_EQ(referencia->text(), QStringLiteral("30"));
        EXPECT_EQ(descricao->text(), QStringLiteral("SAIA ADULTA"));
        // Typed, "30" is a reference before it is a code.
        telasteste::entrar(referencia, QStringLiteral("VEST-30"));
        EXPECT_EQ(descricao->text(), QStringLiteral("VESTIDO INFANTIL"));
        // Typed by hand, the same text could mean either product; the reference wins, so product
        // 45 is shown and not product 30.
        telasteste::entrar(referencia, QStringLiteral("30"));
        EXPECT_EQ(descricao->text(), QStringLiteral("SAIA ADULTA"));
        tela->close();
    }
    // The grid screen shows the chosen product's sizes.
    Tfrmrel_emissao_etiqueta_produto grade;
    telasteste::mostrar(grade);
    escolhido = 30;
    grade.edtreferencia->setFocus();
    QTest::keyClick(grade.edtreferencia, Qt::Key_F4);
    // Product 30 has three sizes and product 45 only one, so an enabled field at index 2 means
    // that the chosen product's grid was the one loaded.
    EXPECT_TRUE(grade.edtquantidade_tamanho_grade[2]->isEnabled());
    EXPECT_FALSE(grade.edtquantidade_tamanho_grade[3]->isEnabled());
    grade.close();
}

// A reference, product or colour typed in the label and bar-code screens
// that is not on file is refused where it was typed, naming the field with
// F3's line, the typing kept and the focus back; the labels' print then
// prints nothing past a colour refused.
TEST_P(TelasEtiquetas, ACodeNotOnFileIsRefusedWhereItWasTyped)
{
    produtoComGrade();
    concederAcesso({QStringLiteral("frmmov_gera_codigo_barra"), QStringLiteral("frmrel_emissao_etiqueta_produto"),
                    QStringLiteral("frmmov_gera_codigo_barra_por_produto")});
    // campo is the widget's object name, used to find the field on any of the screens. rotulo is
    // the field's name as the message gives it and is decoded as UTF-8 because of its accent.
    struct Caso {
        const char* nome;
        std::function<QWidget*()> criar;
        const char* campo;
        const char* rotulo;
        const char* digitado;
    };
    const auto grade = [] { return new Tfrmrel_emissao_etiqueta_produto; };
    const auto codigos = [] { return new Tfrmmov_gera_codigo_barra; };
    const Caso casos[] = {
        {"grade", grade, "edtreferencia", "Referência", "ZZ-9"},
        {"codigos", codigos, "edtreferencia", "Referência", "ZZ-9"},
        {"por produto", [] { return new Tfrmmov_gera_codigo_barra_por_produto; }, "edtproduto", "Produto", "99"},
        {"grade", grade, "edtcor", "Cor", "99"},
        {"codigos", codigos, "edtcor", "Cor", "99"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.nome) + " " + caso.campo);
        // A new screen for each case, so that a refused value or a loaded product does not carry
        // over.
        std::unique_ptr<QWidget> tela(caso.criar());
        telasteste::mostrar(*tela);
        auto* campo = tela->findChild<QLineEdit*>(QLatin1String(caso.campo));
        ASSERT_NE(campo, nullptr);
        ScriptedDialogs d;
        // A colour case needs a product loaded first, so the reference is filled in when it is not
        // itself the field under test. The screen by product has no such field; the search then
        // gives null and the step is skipped.
        if (auto* referencia = tela->findChild<QLineEdit*>(QStringLiteral("edtreferencia")); referencia && referencia != campo)
            telasteste::digitarESair(referencia, QStringLiteral("VEST-30"), telasteste::Saida::Tab);
        const QString esperado = QStringLiteral("O código %1 não está cadastrado em %2. Verifique...\r\nF3 - Abre tela "
                                                "de cadastro")
                                     .arg(QLatin1String(caso.digitado), QString::fromUtf8(caso.rotulo));
        // Queued before leaving the field, since the refusal opens during the Tab.
        d.answerOk();
        telasteste::digitarESair(campo, QLatin1String(caso.digitado), telasteste::Saida::Tab);
        // Exactly one message: sending the focus back to the field must not raise the refusal
        // again.
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), esperado);
        EXPECT_EQ(campo->text(), QLatin1String(caso.digitado));
        EXPECT_EQ(QApplication::focusWidget(), campo);
        // Applies to the colour field of the label screen only; for the other screens the cast
        // gives null.
        if (auto* etiquetas = dynamic_cast<Tfrmrel_emissao_etiqueta_produto*>(tela.get());
            etiquetas && campo == etiquetas->edtcor) {
            d.answerOk();
            // F10 is pressed while the refused colour is still in the field, so the print has to
            // check it again instead of relying on the earlier refusal.
            telasteste::teclaNoCampo(campo, Qt::Key_F10);
            QApplication::processEvents();
            // One message from leaving the field and one from F10. Had the print gone on, its own
            // question would have been a further dialog.
            ASSERT_EQ(d.shown().size(), 2u);
            EXPECT_EQ(d.lastText(), esperado);
            EXPECT_EQ(campo->text(), QLatin1String(caso.digitado));
        }
        tela->close();
    }
}

// Products 10 and 20 share the reference "CM": the one the user chooses is
// the one shown and the one the codes are made for, chosen in the lookup (F4)
// or among the products of the typed reference (the lookup lists only them).
TEST_P(TelasEtiquetas, CodesAreMadeForTheProductChosenAmongThoseSharingTheReference)
{
    produtoComGrade();
    // Both products use the three-size grid, so codes made for the wrong one would also number
    // three and only the product's code tells them apart.
    for (const auto& [codigo, descricao] : {std::pair{10, "CAMISA AZUL"}, std::pair{20, "CAMISA VERDE"}})
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, GRADE_PRODUTO, TIPO_PRODUTO, INATIVO, "
                 "UNIDADE) VALUES (:E, :C, :D, 'CM', 1, '2', '1', 'PC')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)}});
    concederAcesso({QStringLiteral("frmmov_gera_codigo_barra")});
    QString referenciaFiltrada;
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), [&referenciaFiltrada]() -> QWidget* {
        // Emptied at each opening, so a filter seen in one case cannot pass for the filter of the
        // next.
        referenciaFiltrada.clear();
        for (const CondicaoPesquisa& c : FiltroPesquisa.condicoes)
            if (c.coluna == QLatin1String("REFERENCIA"))
                referenciaFiltrada = c.valor.toString();
        // The answer is the second of the two products; code that simply took the first product
        // with this reference would end up with 10.
        CodigoSelecionado = 20;
        auto* d = new QDialog;
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    // Each path uses its own colour, so the second run has codes of its own to make and the count
    // below sees them apart. F4 is expected to open the lookup without a reference filter, the
    // typed reference with "CM".
    const struct {
        const char* caminho;
        int cor;
        const char* filtro;
    } casos[] = {{"F4", 5, ""}, {"digitada", 6, "CM"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        Tfrmmov_gera_codigo_barra gera;
        telasteste::mostrar(gera);
        gera.edtreferencia->setFocus();
        if (QLatin1String(c.caminho) == QLatin1String("F4"))
            QTest::keyClick(gera.edtreferencia, Qt::Key_F4);
        else
            telasteste::entrar(gera.edtreferencia, QStringLiteral("CM"));
        EXPECT_EQ(referenciaFiltrada, QString::fromLatin1(c.filtro));
        EXPECT_EQ(gera.edtreferencia->text(), QStringLiteral("CM"));
        EXPECT_EQ(gera.edtdescricao_produto->text(), QStringLiteral("CAMISA VERDE"));
        telasteste::entrar(gera.edtcor, QString::number(c.cor));
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::Yes);
        gera.btngerar->click();
        gera.close();
        // One row per product, as "product count". The single row "20 3" says that product 20 got
        // a code for each of its three sizes and that product 10 got none.
        EXPECT_EQ(linhas("SELECT PRODUTO || ' ' || COUNT(*) FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND COR = :C "
                         "GROUP BY PRODUTO",
                         {{"E", EmpresaAtual}, {"C", c.cor}}),
                  QStringList{"20 3"});
    }
    // The factory refers to a local string of this test, so it is unregistered before that string
    // goes out of scope.
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), nullptr);
}

TEST_P(TelasEtiquetas, EnvelopesOfARangeOnTheStripWithCountryAndContact)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    // The country may already be on file, so the row is matched by its code instead of being
    // plainly inserted.
    executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (1058, 'BRASIL') MATCHING (CADASTRO)");
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
             "CONTATO, PAIS) VALUES (:E, 1, 'LOJA UM', 'RUA A', '10', 'CENTRO', '89.010-000', 'BLUMENAU', 'SC', "
             "'JOANA', 1058)", e);
    // This customer has no contact and no country, which gives a label with one record fewer and a
    // last line without the country.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, CIDADE, ESTADO) "
             "VALUES (:E, 2, 'LOJA DOIS', 'RUA B', '20', 'GASPAR', 'SC')", e);
    modelo(1, QStringLiteral("ETIQUETA CLIENTE TESQUENA"), QStringLiteral("envelope.prn"));
    concederAcesso({QStringLiteral("frmmov_emissao_etiqueta_envelope")});
    Tfrmmov_emissao_etiqueta_envelope tela;
    tela.show();
    // Nothing has been typed yet: the screen opens with the range already running from the first
    // customer to the last.
    EXPECT_EQ(tela.edtcadastro_inicial->text(), QStringLiteral("1"));
    EXPECT_EQ(tela.edtnome_final->text(), QStringLiteral("LOJA DOIS"));
    // Each filtering adds the range to the list instead of replacing it, so two customers filtered
    // twice make four labels: 1, 2, 1, 2.
    tela.btnfiltrarClick();
    tela.btnfiltrarClick();
    ASSERT_EQ(tela.etiquetas().size(), 4u);
    // An address typed in lower case: plain letters in capitals, accents kept.
    tela.RxDBGrid1->item(1, Tfrmmov_emissao_etiqueta_envelope::ColEndereco)->setText(QStringLiteral("rua são joão, 5"));
    // The labels follow the edited cell, so a correction typed in the grid is what gets printed.
    EXPECT_EQ(tela.etiquetas()[1].endereco, QStringLiteral("RUA SãO JOãO, 5"));
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);
    tela.btnimprimirClick();
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Desejas Imprimir as 4 Etiquetas ?"));
    const auto tiras = job(QStringLiteral("envelope.prn"));
    ASSERT_EQ(tiras.size(), 2u);
    // Three labels on the first strip: customer 1 with seven records, customer 2 with six because
    // there is no contact line, and customer 1 again. Index 6 is thus the last line of the first
    // label and index 12 the last of the second. The fourth label goes on the second strip.
    EXPECT_EQ(tiras[0].registros.size(), 7u + 6u + 7u);
    EXPECT_EQ(tiras[0].registros[1].dados, QStringLiteral("A/C JOANA"));
    EXPECT_EQ(tiras[0].registros[3].dados, QStringLiteral("RUA A, 10"));
    EXPECT_EQ(tiras[0].registros[6].dados, QStringLiteral("BLUMENAU-SC-BRASIL"));
    EXPECT_EQ(tiras[0].registros[12].dados, QStringLiteral("GASPAR - SC"));
    // F1 opens the function-key help.
    bool ajuda = false;
    // Set before the key press, because the help holds it until closed. The window is closed
    // whatever its type, so a wrong one fails the check instead of hanging the test.
    telasteste::aoAbrirModal([&ajuda](QWidget* janela) {
        ajuda = dynamic_cast<Tfrmajuda_tecla_funcao*>(janela) != nullptr;
        janela->close();
    });
    QTest::keyClick(tela.edtcadastro_inicial, Qt::Key_F1);
    EXPECT_TRUE(ajuda);
    tela.close();
}

// A parameterised test runs only through an instantiation. GoogleTest applies it to the whole
// suite, so the tests defined after this line run as well.
KELMARIS_ON_BOTH_ENGINES(TelasEtiquetas);

// The customer's two-column template: five labels make three documents of
// one output, the last with its right label empty.
TEST_P(TelasEtiquetas, TheTwoColumnTemplateTakesTheLabelsInPairs)
{
    // The template is looked for under the server folder, so that folder is moved to the temporary
    // one and the template is written there.
    PastaServidor = pasta.path();
    QDir().mkpath(pasta.filePath(QStringLiteral("docs_cliente")));
    {
        // The inner block closes the file, which flushes it, before the printing reads it.
        QFile modeloTexto(pasta.filePath(QStringLiteral("docs_cliente/etiqueta_envelope_2_colunas.kvp")));
        ASSERT_TRUE(modeloTexto.open(QIODevice::WriteOnly));
        // Each line is two fields of ten characters with a space between them, 21 in all. Values
        // shorter than ten are padded, which the expected lines below depend on.
        modeloTexto.write("__________ __________\r\n__________ __________\r\n__________ __________\r\n"
                          "__________ __________\r\n__________ __________\r\n");
    }
    // The text printer as a preview, read as it is shown; the progress
    // window stands while the labels are written.
    PortaImpressora2 = QStringLiteral("envelopes.TXT");
    testsupport::PreviasMostradas previas;
    QString progresso;
    // Called when the finished preview is handed to the desktop, the moment at which the progress
    // text is captured. Returning true reports the hand-over as done, so nothing has to be opened.
    os::setDesktopHandOver([&progresso](const QUrl&) {
        progresso = frmbarra_progresso ? frmbarra_progresso->lbtexto->text() : QString();
        return true;
    });
    std::vector<DadosEnvelope> etiquetas;
    // Each value carries its label's number, so a field that landed on the wrong label or line
    // shows up in the comparison.
    for (int i = 1; i <= 5; ++i)
        etiquetas.push_back({i, QStringLiteral("NOME %1").arg(i), QStringLiteral("RUA %1").arg(i), QStringLiteral("B%1").arg(i),
                             QStringLiteral("CEP %1").arg(i), QStringLiteral("CID%1").arg(i), QStringLiteral("SC"), QString(),
                             QStringLiteral("Destinatário"), QString()});
    EXPECT_TRUE(ImprimirEtiquetasEnvelope(etiquetas, QStringLiteral("ETIQUETA ENVELOPE BRUNETOR 2 COLUNAS")));
    EXPECT_EQ(progresso, QStringLiteral("Imprimindo as Etiquetas. Aguarde..."));
    // Either the window is gone or it is merely hidden; both count as finished.
    EXPECT_TRUE(!frmbarra_progresso || !frmbarra_progresso->isVisible());
    QFile saida(ArquivoImpressora.previa());
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    // Inside this test the name hides the fixture's query helper of the same name.
    const QStringList linhas = QString::fromLatin1(saida.readAll()).split(QStringLiteral("\r\n"));
    // Five template lines and the empty line after them, per document.
    ASSERT_GE(linhas.size(), 18);
    EXPECT_EQ(linhas[0], QStringLiteral("NOME 1     NOME 2    "));
    EXPECT_EQ(linhas[3], QStringLiteral("CID1 - SC  CID2 - SC "));
    EXPECT_EQ(linhas[6], QStringLiteral("NOME 3     NOME 4    "));
    // The space between the columns plus the ten characters of the empty right field: an absent
    // label is blanked out and leaves no underscores behind.
    const QString semDireita(11, u' ');
    EXPECT_EQ(linhas[12], QStringLiteral("NOME 5    ") + semDireita);
    EXPECT_EQ(linhas[15], QStringLiteral("CID5 - SC ") + semDireita);
    EXPECT_EQ(linhas[16], QStringLiteral("CEP 5     ") + semDireita);
    // This fixture's TearDown does not touch these two globals, so they are emptied here.
    PortaImpressora2.clear();
    PastaServidor.clear();
}

// The one-envelope-per-page model from the screen: the preview shows one
// page per label and the screen closes; in text mode nothing is printed and
// the list stays.
TEST_P(TelasEtiquetas, EnvelopesOnePerPageInThePreview)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
             "CONTATO) VALUES (:E, 1, 'LOJA UM', 'RUA A', '10', 'CENTRO', '89.010-000', 'BLUMENAU', 'SC', 'JOANA')", e);
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, CIDADE, ESTADO) "
             "VALUES (:E, 2, 'LOJA DOIS', 'RUA B', '20', 'GASPAR', 'SC')", e);
    // The port is a printer's name this time, not a file, and the output is followed through the
    // destination dialog and the preview.
    modelo(1, QStringLiteral("ETIQUETA ENVELOPE PODRAVIK"), QStringLiteral("HP_LaserJet"));
    concederAcesso({QStringLiteral("frmmov_emissao_etiqueta_envelope")});
    Tfrmmov_emissao_etiqueta_envelope tela;
    tela.show();
    tela.btnfiltrarClick();
    ASSERT_EQ(tela.etiquetas().size(), 2u);
    {
        ScriptedDialogs dialogos;
        // Two steps in order: Yes to the question, then a handler that picks the text printer in
        // the destination dialog.
        dialogos.answer(ui::Button::Yes).onDialog(relatoriosteste::destinoImpressoraTexto());
        tela.btnimprimirClick();
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(tela.etiquetas().size(), 2u);
    }
    // The dialog remembers the text mode: the user unticks it.
    ScriptedDialogs dialogos;
    // The handler works the real dialog: preview as the destination, text mode off, and only then
    // OK, since the choices are taken when it is accepted. Its result is passed back as the
    // outcome of the dialog.
    dialogos.answer(ui::Button::Yes).onDialog([](QDialog& dialogo) {
        auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
        dialogo.show();
        destino.rbVideo->click();
        destino.cbDOS->setChecked(false);
        destino.btnOk->click();
        return dialogo.result();
    });
    std::vector<report::Item> primeira;
    int paginas = 0;
    bool progressoNaPrevia = true;
    // Held in a named std::function so that it can register itself again: the first modal window
    // met may be the progress window, and the preview comes after it.
    std::function<void(QWidget*)> previa = [&](QWidget* janela) {
        auto* p = qobject_cast<report::PreviewDialog*>(janela);
        if (!p) {
            // The progress window while the sheet is made: the preview follows.
            telasteste::aoAbrirModal(previa, 199);
            return;
        }
        paginas = p->document().pageCount();
        // Copied out here because the document belongs to the preview, which is closed a few lines
        // below.
        primeira = p->document().pages.at(0).items;
        progressoNaPrevia = frmbarra_progresso && frmbarra_progresso->isVisible();
        janela->close();
    };
    telasteste::aoAbrirModal(previa);
    // The progress window stands while the sheet is made, and is gone
    // before the preview shows.
    struct ProgressosVistos : QObject {
        QStringList textos;
        // Installed on the application, so it sees the events of every widget and notes the text
        // of each progress window as it is shown. Returning false lets the events go on to their
        // targets.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                if (auto* b = dynamic_cast<Tfrmbarra_progresso*>(o))
                    textos << b->lbtexto->text();
            return false;
        }
    } progressos;
    qApp->installEventFilter(&progressos);
    tela.btnimprimirClick();
    // Removed straight after the click, so only windows shown during this print are recorded.
    qApp->removeEventFilter(&progressos);
    // A list with one entry: the window was shown once for the whole job, not once for each label.
    EXPECT_EQ(progressos.textos, QStringList{"Imprimindo as Etiquetas. Aguarde..."});
    EXPECT_FALSE(progressoNaPrevia);
    EXPECT_EQ(paginas, 2);
    QStringList textos;
    for (const report::Item& it : primeira) {
        // Each text on the page is turned by the same angle, so the address reads along the
        // envelope as one block.
        EXPECT_EQ(it.rotation, 270);
        textos << it.text;
    }
    EXPECT_EQ(textos, (QStringList{"LOJA UM", "RUA A, 10", "CEP: 89.010-000 - Bairro CENTRO", "BLUMENAU - SC", "JOANA"}));
    // Unlike the refused text mode above, a completed preview closes the screen.
    EXPECT_FALSE(tela.isVisible());
}
