// The product cost sheets opened from the product register: the standard
// sheet starts empty under the next number; the customer sheet keeps one row
// per product and writes the closed prices into every company by regime.
#include "costing/planilha_custo.h"
#include "costing/telas_costing.h"
#include "costing/umov_planilha_custo_produto.h"
#include "costing/umov_planilha_custo_produto_gasmour.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tela_modal_teste.h"
#include "platform/ui/window_fit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>

namespace {

// Prepares products, tax regimes and the values the product register hands to the sheets. Those
// values travel in globals, so a test has to set them before it opens a screen.
class PlanilhaCusto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        RegistrarTelasCosting();
    }
    // The description is the same in each company, which makes an equal code count as the same
    // item when prices are spread over the companies.
    void produto(int empresa, int codigo, double preco)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, PRECO_VENDA) "
                 "VALUES (:E, :C, 'MESA DE ACO', 'PC', '2', :P)",
                 {{"E", empresa}, {"C", codigo}, {"P", preco}});
    }
    // A null regime stands for a company that has none set and so cannot be given a price.
    void regime(int empresa, const QVariant& regime)
    {
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, REGIME_TRIBUTARIO) VALUES (:E, 'SC', :R)",
                 {{"E", empresa}, {"R", regime}});
    }
    // The customer sheet opened on product 41 of the current company, sold
    // under Simples Nacional, its two costs handed over.
    void planilhaDoProduto41()
    {
        concederAcesso({QStringLiteral("frmmov_planilha_custo_produto_gasmour")});
        produto(EmpresaAtual, 41, 10);
        regime(EmpresaAtual, 1);
        CodigoItemSelecionado = QStringLiteral("41");
        // The first value becomes the Simples Nacional cost of a new sheet and the second the
        // Lucro Real cost.
        TotalComposicaoPlanilha = 100;
        ValorBasePlanilha = 90;
    }
    // The price comes back as text, and as "<nenhum>" when the company has no such product.
    QString preco(int empresa, int codigo)
    {
        return ler("SELECT PRECO_VENDA FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", empresa}, {"C", codigo}});
    }
};

TEST_P(PlanilhaCusto, StandardSheetStartsEmptyUnderTheNextNumberAndStoresNothing)
{
    testsupport::ScriptedDialogs dialogos;
    concederAcesso({QStringLiteral("frmmov_planilha_custo_produto")});
    // The next number is read in the module's shared transaction, which has to be active before
    // the call.
    dm->trgeral->ensureActive();
    EXPECT_EQ(ProximoNumeroPlanilha(*dm->trgeral, EmpresaAtual), 1);
    // The gap between 3 and 7 tells the rules apart: the next number is the highest plus one, 8,
    // and neither the first free number nor the count plus one.
    for (int numero : {3, 7})
        executar("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, INATIVO) VALUES (:E, :N, '1')",
                 {{"E", EmpresaAtual}, {"N", numero}});
    // Another company's sheets do not count.
    executar("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, INATIVO) VALUES (:E, 50, '1')",
             {{"E", testsupport::novaEmpresa()}});
    // The checks inside the lambda count only if it runs, so the flag proves that the sheet really
    // opened.
    bool visto = false;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto>(
        QStringLiteral("Tfrmmov_planilha_custo_produto"), [&](Tfrmmov_planilha_custo_produto& tela) {
            visto = true;
            EXPECT_EQ(tela.numero(), 8);
            EXPECT_EQ(tela.edtnumero->text(), "8");
            EXPECT_EQ(tela.emissao(), HojeEstacao());
            EXPECT_EQ(tela.inativo(), "1");
            EXPECT_TRUE(tela.edtproduto->text().isEmpty());
            tela.btnSair->click();
        });
    EXPECT_TRUE(visto);
    // Still the two rows inserted above: opening the sheet under number 8 and leaving it reserves
    // nothing.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// Each company stands for one outcome: the current one takes the Simples Nacional price, lucroReal
// the Lucro Real price, semRegime has no regime, semProduto lacks the product, and outroItem uses
// the same code for something else.
TEST_P(PlanilhaCusto, CustomerSheetWritesTheClosedPriceOfEachCompanysRegime)
{
    testsupport::ScriptedDialogs dialogos;
    const int codigo = 40;
    const int atual = EmpresaAtual, lucroReal = testsupport::novaEmpresa(), semRegime = testsupport::novaEmpresa(),
              semProduto = testsupport::novaEmpresa(), outroItem = testsupport::novaEmpresa();
    concederAcesso({QStringLiteral("frmmov_planilha_custo_produto_gasmour")});
    for (int empresa : {lucroReal, outroItem})
        concederAcessoEmpresa(empresa, {QStringLiteral("frmmov_planilha_custo_produto_gasmour")});
    regime(atual, 1);
    regime(lucroReal, 3);
    regime(semRegime, QVariant());
    regime(semProduto, 1);
    regime(outroItem, 3);
    for (int empresa : {atual, lucroReal, semRegime})
        produto(empresa, codigo, 10);
    // Inserted by hand because the produto helper would give it the same description, and the item
    // would then match.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, PRECO_VENDA) "
             "VALUES (:E, :C, 'CADEIRA', 'PC', '2', 10)", {{"E", outroItem}, {"C", codigo}});

    // Closing without "Gravar" keeps nothing; a first sheet asks for the standard rates.
    CodigoItemSelecionado = QString::number(codigo);
    TotalComposicaoPlanilha = 100;
    ValorBasePlanilha = 90.5;
    // Answers are queued before the sheet opens: it is modal, and the test gets control back only
    // inside the lambda.
    dialogos.answer(ui::Button::Yes);
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto_gasmour>(
        QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"), [](Tfrmmov_planilha_custo_produto_gasmour& tela) {
            EXPECT_EQ(tela.edtdescricao_produto->text(), "MESA DE ACO");
            EXPECT_EQ(tela.edtcusto_simples_nacional->text(), "100,00");
            EXPECT_EQ(tela.edtcusto_lucro_real->text(), "90,50");
            // The worked figures of the standard rates on a cost of 100.00.
            EXPECT_DOUBLE_EQ(tela.valor("SN_TOTAL_CDV_ALIQUOTA").toDouble(), 22.61);
            EXPECT_DOUBLE_EQ(tela.valor("SN_PRECO_SEM_MARGEM").toDouble(), 230.4678);
            EXPECT_DOUBLE_EQ(tela.valor("SN_PRECO_COM_MARGEM").toDouble(), 250.5085);
            // The value keeps four decimals and only the box rounds: 250.5085 is shown as 250,51.
            EXPECT_EQ(tela.campo("SN_PRECO_COM_MARGEM")->text(), "250,51");
            tela.btnSair->click();
        });
    const QVariantMap chave{{"E", atual}, {"P", codigo}};
    const QString linha = "SELECT COUNT(*) FROM PLANILHA_CUSTO_PRODUTO_GASMOUR WHERE EMPRESA = :E AND PRODUTO = :P";
    // The sheet had its rates and prices worked out, yet leaving it writes no row.
    EXPECT_EQ(ler(linha, chave), "0");

    // A value no sale price can have, so that the 300 found later must have been set by the save.
    PrecoVendaPlanilha = -1;
    // No sheet was stored, so the question about the standard rates comes again; the OK is for the
    // message after the save.
    dialogos.answer(ui::Button::Yes).answerOk();
    // The Lucro Real company's price is written as his own user there: its
    // password is asked at the first save of the run.
    senhaDaPessoaEm(lucroReal, QStringLiteral("REAL"));
    dialogos.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("real")}));
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto_gasmour>(
        QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"), [](Tfrmmov_planilha_custo_produto_gasmour& tela) {
            telasteste::digitar(tela.edtsn_com_margem_preco_fechado, "300");
            telasteste::digitar(tela.edtsn_com_margem_prazo, "30");
            // Typed in the local format, with a point for thousands and a comma for decimals; it
            // must reach the table as 1300.4.
            telasteste::digitar(tela.edtlr_com_margem_preco_fechado, "1.300,4");
            // Run directly so that the derived price can be read before saving. The same 66.17 is
            // looked for in the stored row below.
            tela.CalcularPlanilha();
            EXPECT_DOUBLE_EQ(tela.valor("SN_SEM_MARGEM_PRECO_FECHADO").toDouble(), 66.17);
            tela.btnGravar->click();
        });
    // The companies left alone are named: no regime, another item.
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("Empresa %1: sem regime tributário").arg(semRegime)))
        << dialogos.lastText().toStdString();
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("Empresa %1: o código 40 é outro item").arg(outroItem)));
    // The caller receives the price of the current company's regime, here the 300 of Simples
    // Nacional and not the 1300.4.
    EXPECT_DOUBLE_EQ(PrecoVendaPlanilha, 300);
    EXPECT_EQ(preco(atual, codigo), "300");
    EXPECT_EQ(preco(lucroReal, codigo), "1300.4");
    EXPECT_EQ(preco(semRegime, codigo), "10");
    EXPECT_EQ(preco(outroItem, codigo), "10");
    // A company with a regime but without the product is not given one.
    EXPECT_EQ(preco(semProduto, codigo), "<nenhum>");
    // The row holds the costs handed over, standard rates nobody typed, the typed prices and term,
    // and the derived price.
    EXPECT_EQ(linhas("SELECT CUSTO_SIMPLES_NACIONAL, CUSTO_LUCRO_REAL, SN_IMPOSTO_ALIQUOTA, LR_COFINS_ALIQUOTA, "
                     "SN_COM_MARGEM_PRECO_FECHADO, SN_COM_MARGEM_PRAZO, SN_SEM_MARGEM_PRECO_FECHADO "
                     "FROM PLANILHA_CUSTO_PRODUTO_GASMOUR WHERE EMPRESA = :E AND PRODUTO = :P", chave),
              QStringList{"100|90.5|12.11|7.6|300|30|66.17"});

    // A failure in the third company writes nothing anywhere.
    db::Transaction tr(banco);
    // The two prices are for Simples Nacional and Lucro Real, in that order. The callback receives
    // each company's number, and its exception has to come out of the function rather than be
    // swallowed.
    EXPECT_THROW(GravarPrecoVendaEmpresas(tr, codigo, QStringLiteral("MESA DE ACO"), {500, 600}, atual,
                                          [&](int empresa) {
                                              if (empresa == lucroReal)
                                                  throw std::runtime_error("falha");
                                          }),
                 std::runtime_error);
    // Still the 300 of the save above, not the 500 offered here.
    EXPECT_EQ(preco(atual, codigo), "300");
    // Reopened, the sheet keeps its stored costs.
    TotalComposicaoPlanilha = 500;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto_gasmour>(
        QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"), [](Tfrmmov_planilha_custo_produto_gasmour& tela) {
            // The stored 100 wins over the 500 now handed over: the globals fill in a new sheet
            // only.
            EXPECT_EQ(tela.edtcusto_simples_nacional->text(), "100,00");
            EXPECT_EQ(tela.edtsn_com_margem_preco_fechado->text(), "300,00");
            tela.btnSair->click();
        });
}

// "Gravar" stores the sheet and the companies' prices together: while
// another station holds the product's row nothing is stored, the user is
// told, and a later "Gravar" stores both.
TEST_P(PlanilhaCusto, CustomerSheetStoresNothingWhileAnotherStationHoldsAPrice)
{
    testsupport::ScriptedDialogs dialogos;
    // Short waits keep the refused save quick. They are globals shared with the other tests, so
    // they are put back at the end.
    PrimeiraEsperaRegistroMs = 10;
    PrazoEsperaRegistroMs = 300;
    const int codigo = 42, atual = EmpresaAtual, lucroReal = testsupport::novaEmpresa(),
              semRegime = testsupport::novaEmpresa();
    concederAcesso({QStringLiteral("frmmov_planilha_custo_produto_gasmour")});
    concederAcessoEmpresa(lucroReal, {QStringLiteral("frmmov_planilha_custo_produto_gasmour")});
    // His password there was typed earlier in the run.
    pessoaComprovadaEm(lucroReal);
    regime(atual, 1);
    regime(lucroReal, 3);
    regime(semRegime, QVariant()); // named after the save, as other tests' companies may be
    produto(atual, codigo, 10);
    produto(lucroReal, codigo, 10);
    CodigoItemSelecionado = QString::number(codigo);
    TotalComposicaoPlanilha = 100;
    ValorBasePlanilha = 90;
    const QVariantMap chave{{"E", atual}, {"P", codigo}};
    const QString planilha = "SELECT COUNT(*) FROM PLANILHA_CUSTO_PRODUTO_GASMOUR WHERE EMPRESA = :E AND PRODUTO = :P";

    // The other station changes the Lucro Real company's product and keeps it.
    db::Transaction outra(outraEstacao());
    db::Query segura(outra, "UPDATE PRODUTO SET PRECO_VENDA = 11 WHERE EMPRESA = :E AND CADASTRO = :C");
    segura.setInt("E", lucroReal);
    segura.setInt("C", codigo);
    // The update is never committed. It takes the row lock, and the 11 disappears with the
    // rollback.
    segura.execute();

    PrecoVendaPlanilha = -1;
    dialogos.answer(ui::Button::Yes).answerOk();
    bool fechou = false;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto_gasmour>(
        QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"), [&](Tfrmmov_planilha_custo_produto_gasmour& tela) {
            telasteste::digitar(tela.edtsn_com_margem_preco_fechado, "300");
            telasteste::digitar(tela.edtlr_com_margem_preco_fechado, "320");
            tela.btnGravar->click();
            EXPECT_TRUE(dialogos.lastText().startsWith(MensagemRegistroEmUso)) << dialogos.lastText().toStdString();
            EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("MESA DE ACO ( 42 )")));
            // The sheet stays open with what was typed, which is why the second "Gravar" needs no
            // new input.
            EXPECT_TRUE(tela.isVisible());
            EXPECT_EQ(ler(planilha, chave), "0");
            // The current company's product was not the one held, and its price is unchanged all
            // the same: one held row stops the whole save.
            EXPECT_EQ(preco(atual, codigo), "10");
            // Neither the -1 set before nor the 300 typed: after a refused save the caller is left
            // with 0.
            EXPECT_DOUBLE_EQ(PrecoVendaPlanilha, 0);

            // Released: the same "Gravar" stores the sheet and both prices.
            outra.rollback();
            // Queued before the click, because the click does not return until its message has
            // been answered.
            dialogos.answerOk();
            tela.btnGravar->click();
            // Read while the sheet is still at hand; after abrirModal the reference must not be
            // used.
            fechou = !tela.isVisible();
        });
    EXPECT_TRUE(fechou);
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("Empresa %1: sem regime tributário").arg(semRegime)));
    EXPECT_EQ(ler(planilha, chave), "1");
    EXPECT_EQ(ler("SELECT SN_COM_MARGEM_PRECO_FECHADO FROM PLANILHA_CUSTO_PRODUTO_GASMOUR WHERE EMPRESA = :E AND "
                  "PRODUTO = :P", chave),
              "300");
    EXPECT_EQ(preco(atual, codigo), "300");
    // The Lucro Real company gets the 320 of its own regime, and nothing remains of the other
    // station's 11.
    EXPECT_EQ(preco(lucroReal, codigo), "320");
    EXPECT_DOUBLE_EQ(PrecoVendaPlanilha, 300);
    // Without this, later tests would run with the short waits set above.
    ReiniciarEsperaRegistro();
}

// A rate another station stores on the customer sheet this one has open is
// not written over by "Gravar" (F10) from the copy shown: nothing is stored,
// the user is told, and the sheet comes back as stored; saved again from
// there, it is stored.
TEST_P(PlanilhaCusto, CustomerSheetAnotherStationChangedMeanwhileIsNotWrittenOver)
{
    testsupport::ScriptedDialogs dialogos;
    planilhaDoProduto41();
    const QVariantMap chave{{"E", EmpresaAtual}, {"P", 41}};
    // With a sheet already stored, its own rates are loaded, so no answer about the standard ones
    // is queued.
    executar("INSERT INTO PLANILHA_CUSTO_PRODUTO_GASMOUR (EMPRESA, PRODUTO, CUSTO_SIMPLES_NACIONAL, CUSTO_LUCRO_REAL, "
             "SN_IMPOSTO_ALIQUOTA, SN_MARGEM_LUCRO, SN_COM_MARGEM_PRECO_FECHADO) VALUES (:E, :P, 100, 90, 6, 10, 200)",
             chave);
    const QString margem = "SELECT SN_MARGEM_LUCRO FROM PLANILHA_CUSTO_PRODUTO_GASMOUR WHERE EMPRESA = :E AND PRODUTO = :P";
    bool aberta = false;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto_gasmour>(
        QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"), [&](Tfrmmov_planilha_custo_produto_gasmour& tela) {
            // Shows that the sheet had loaded the margin of 10 before the other station changed
            // it.
            EXPECT_EQ(tela.campo("SN_MARGEM_LUCRO")->text(), "10,00");
            {
                // The inner block commits and closes the other transaction before the save, so the
                // row is changed but no longer held. This is a different case from the wait for a
                // locked row.
                db::Transaction outra(outraEstacao());
                db::Query q(outra, "UPDATE PLANILHA_CUSTO_PRODUTO_GASMOUR SET SN_MARGEM_LUCRO = 25 WHERE EMPRESA = :E "
                                   "AND PRODUTO = :P");
                q.setInt("E", EmpresaAtual);
                q.setInt("P", 41);
                // Exactly one row must change, otherwise there would be no conflict to detect.
                ASSERT_EQ(q.execute(), 1);
                outra.commit();
            }
            // Only the price is typed. The margin on screen is still the old 10, which a plain
            // save would put over the stored 25.
            telasteste::digitar(tela.edtsn_com_margem_preco_fechado, "300");
            dialogos.answerOk();
            // Sent to the widget that has the focus, so the shortcut has to work from inside an
            // entry box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8("O Registro foi alterado por outro usuário. Nada foi "
                                                             "gravado. Verifique...\rPlanilha de Custo do Produto 41"));
            EXPECT_EQ(ler(margem, chave), "25");
            EXPECT_EQ(preco(EmpresaAtual, 41), "10");
            EXPECT_TRUE(tela.isVisible());
            EXPECT_EQ(tela.campo("SN_MARGEM_LUCRO")->text(), "25,00");
            // The reload also drops the price just typed: 300 goes back to the stored 200 and has
            // to be entered again.
            EXPECT_EQ(tela.edtsn_com_margem_preco_fechado->text(), "200,00");
            // From the sheet as stored, the save goes through.
            telasteste::digitar(tela.edtsn_com_margem_preco_fechado, "300");
            dialogos.answerOk();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
            aberta = tela.isVisible();
        });
    EXPECT_FALSE(aberta);
    // The second save started from the reloaded sheet, so the other station's margin survives
    // together with the new price.
    EXPECT_EQ(ler(margem, chave), "25");
    EXPECT_EQ(preco(EmpresaAtual, 41), "300");
}

// Builds the expected order of entry from the column names, then walks the real sheet by keyboard
// and compares the two. The sheet is shown without abrirModal, so the test itself drives the focus
// and closes it.
TEST_P(PlanilhaCusto, CustomerSheetFitsTheScreenAndKeepsItsOrderOfEntry)
{
    testsupport::ScriptedDialogs dialogos;
    planilhaDoProduto41();
    // Seller regime by seller regime, then the term rates, then the
    // customer's credits by customer regime and seller regime.
    QStringList esperada;
    for (const QString r : {QStringLiteral("SN_"), QStringLiteral("LR_")}) {
        QStringList despesas{"IMPOSTO", "PIS", "COFINS", "COMISSAO_INTERNA", "COMISSAO_REPRES",
                             "FRETE_VENDA", "DEVEDORES", "PUBLICIDADE"};
        // Simples Nacional has no boxes of its own for PIS and COFINS, so its part has 10 boxes
        // against 12 for Lucro Real.
        if (r == QLatin1String("SN_"))
            despesas.removeAll("PIS"), despesas.removeAll("COFINS");
        for (const QString& d : despesas)
            esperada << r + d + "_ALIQUOTA";
        esperada << r + "CUSTO_FIXO_ALIQUOTA" << r + "MARGEM_LUCRO" << r + "COM_MARGEM_PRECO_FECHADO"
                 << r + "COM_MARGEM_PRAZO";
    }
    esperada << "TAXA_JUROS_MENSAL" << "PERCENTUAL_MARGEM_NEGOCIACAO";
    // Two customer regimes by two seller regimes by three taxes give 12 boxes, which brings the
    // whole walk to 36.
    for (const char* g : {"CRED_CLI_LP_SN_", "CRED_CLI_LP_LR_", "CRED_CLI_LR_SN_", "CRED_CLI_LR_LR_"})
        for (const char* i : {"ICMS", "PIS", "COFINS"})
            esperada << QString::fromLatin1(g) + i + "_ALIQUOTA";

    // Whole on a 1366x768 display with its window frame: nothing to scroll.
    Tfrmmov_planilha_custo_produto_gasmour tela;
    // The frame is taken off the display size because a widget's size() does not include it.
    const QSize util(1366 - ui::kFrameWidth, 768 - ui::kFrameHeight);
    // The minimum hint is checked as well, since a layout that needs more room than the current
    // size would not fit when shown.
    for (const QSize& s : {tela.size(), tela.minimumSizeHint()}) {
        EXPECT_LE(s.width(), util.width());
        EXPECT_LE(s.height(), util.height());
    }

    // A first sheet asks for the standard rates.
    dialogos.answer(ui::Button::Yes);
    tela.show();
    QApplication::processEvents();
    // Focus moves only in a visible window, so there is no point in going on without it.
    ASSERT_TRUE(tela.isVisible());
    EXPECT_EQ(tela.edtsn_com_margem_prazo->text(), "0");
    tela.campo("SN_IMPOSTO_ALIQUOTA")->setFocus(Qt::TabFocusReason);
    QStringList percorrida;
    // The limit ends the walk if the focus should go round in circles, and the five spare steps
    // let unexpected extra boxes show up in the comparison.
    for (int i = 0; i < esperada.size() + 5; ++i) {
        // The cast gives null on anything other than an entry box, so the walk stops by itself at
        // the first button.
        auto* e = qobject_cast<QLineEdit*>(tela.focusWidget());
        if (!e)
            break;
        percorrida << e->objectName();
        // Enter and Tab take turns, so both keys have to lead along the same path.
        QTest::keyClick(e, i % 2 ? Qt::Key_Tab : Qt::Key_Return);
    }
    QStringList nomes;
    // A box is named after its column: SN_IMPOSTO_ALIQUOTA becomes edtsn_imposto_aliquota.
    for (const QString& coluna : esperada)
        nomes << QStringLiteral("edt") + coluna.toLower();
    // Joined into one string so that a failure prints both orders whole.
    EXPECT_EQ(percorrida.join(QLatin1Char(' ')), nomes.join(QLatin1Char(' ')));
    // After the last credit rate the focus must land on "Gravar", ready to save from the keyboard.
    EXPECT_EQ(tela.focusWidget(), tela.btnGravar);
    tela.close();
}

// Instantiates the TEST_P bodies of the class, which would not run otherwise.
KELMARIS_ON_BOTH_ENGINES(PlanilhaCusto);

} // namespace
