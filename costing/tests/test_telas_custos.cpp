// The costing screens on the hand-worked product: the sheet built, saved
// with its cost price and printed from what is stored; the comparison after
// a material's cost rises; the registers' own rules.
#include "costing/relatorios_custos.h"
#include "costing/telas_costing.h"
#include "costing/ucad_custo_fixo.h"
#include "costing/ucad_custo_variavel.h"
#include "costing/ucons_comparativo_planilha_custo.h"
#include "costing/umov_alteracao_custo_padrao_materia_prima.h"
#include "costing/umov_alteracao_custo_padrao_preco_venda_produto.h"
#include "costing/umov_planilha_custo_fixo_referencia.h"
#include "costing/umov_planilha_custo_produto.h"
#include "costing/tests/custos_teste.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tela_modal_teste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using testsupport::ScriptedDialogs;

namespace {

class TelasCustos : public CustosTeste {
protected:
    void SetUp() override
    {
        CustosTeste::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasCosting();
        concederAcesso({QStringLiteral("frmmov_planilha_custo_produto"), QStringLiteral("frmcons_comparativo_planilha_custo"),
                        QStringLiteral("frmcad_custo_fixo"), QStringLiteral("frmcad_custo_variavel"),
                        QStringLiteral("frmmov_alteracao_custo_padrao_materia_prima"),
                        QStringLiteral("frmmov_alteracao_custo_padrao_preco_venda_produto"),
                        QStringLiteral("frmmov_planilha_custo_fixo_referencia")});
    }
    QString textoPdf(report::Report& r)
    {
        const QString caminho = pasta.filePath(QStringLiteral("r%1.pdf").arg(++arquivos));
        EXPECT_TRUE(r.savePdf(caminho));
        return pdfteste::textoPdf(caminho);
    }
    QTemporaryDir pasta;
    int arquivos = 0;
};

TEST_P(TelasCustos, SheetBuiltSavedWithCostPriceThenComparedAfterARise)
{
    fixture();
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto>(
        QStringLiteral("Tfrmmov_planilha_custo_produto"), [&](Tfrmmov_planilha_custo_produto& tela) {
            EXPECT_EQ(tela.edtnumero->text(), "1");
            // Building without a product is refused with the field's message.
            d.answerOk();
            tela.btncusto_padrao->click();
            EXPECT_TRUE(d.lastText().contains("Produto da Planilha de Custo"));
            EXPECT_EQ(tela.tbit_planilha_custo_produto->recordCount(), 0);

            telasteste::digitar(tela.edtproduto, "100");
            tela.edtprodutoExit();
            EXPECT_EQ(tela.edtdescricao_produto->text(), "MESA");
            tela.btncusto_padrao->click();
            EXPECT_EQ(tela.edttotal_materia_prima->text(), "72,000");
            EXPECT_EQ(tela.tbit_planilha_custo_produto->recordCount(), 3);
            EXPECT_EQ(tela.tbit_planilha_custo_variavel->recordCount(), 1);
            telasteste::digitar(tela.edtpercentual_frete, "10");
            telasteste::digitar(tela.edtpercentual_lucro, "20");
            tela.btnrecalcular->click();
            EXPECT_EQ(tela.edtpreco_venda->text(), "110,29");
            EXPECT_EQ(tela.edttotal_despesa_variavel->text(), "11,03");

            // The build buttons never store: only "Gravar" does.
            tela.btnGravarClick(ui::Trigger::Program);
            EXPECT_EQ(ler("SELECT COUNT(*) FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
            d.answer(ui::Button::Yes).answer(ui::Button::Yes).answer(ui::Button::No);
            tela.btnGravarClick(ui::Trigger::Key);
            EXPECT_EQ(tela.edtnumero->text(), "2"); // a fresh sheet after the save
            tela.btnSair->click();
        });
    EXPECT_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100", {{"E", EmpresaAtual}}), "72");
    EXPECT_EQ(linhas("SELECT PRECO_VENDA, MARKUP, TOTAL_FRETE FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"110.29|1.53|7.2"});

    // The printed map reads the stored sheet.
    db::Transaction tr(banco, paramsTr);
    const auto guardada = CarregarPlanilhaCusto(tr, EmpresaAtual, 1);
    ASSERT_TRUE(guardada);
    RelatorioCustos resumo, materiais;
    MontarMapaPlanilha(resumo, materiais, *guardada);
    tr.commit();
    const QString mapa = textoPdf(resumo.relatorio);
    EXPECT_TRUE(mapa.contains("Mapa da Planilha de Custo do Produto"));
    EXPECT_TRUE(mapa.contains("100 - MESA"));
    EXPECT_TRUE(mapa.contains("COMISSAO")) << mapa.toStdString();
    EXPECT_TRUE(mapa.contains("110,29"));
    EXPECT_TRUE(mapa.contains("0,9000")); // CDV
    const QString lista = textoPdf(materiais.relatorio);
    EXPECT_TRUE(lista.contains("T.O.T.A.L...:"));
    EXPECT_TRUE(lista.contains("72,000")) << lista.toStdString();

    // The chapa rises 10 %: the comparison shows 77.00 against 72.00.
    auto materiais10 = ListarMateriaisCustoPadrao(tr, EmpresaAtual, QStringLiteral("01.01.01.001"), 0, 10);
    tr.commit();
    std::vector<LinhaCustoMaterial> chapa;
    std::copy_if(materiais10.begin(), materiais10.end(), std::back_inserter(chapa),
                 [](const LinhaCustoMaterial& l) { return l.materiaPrima == 1; });
    GravarCustoPadraoMateriais(tr, EmpresaAtual, chapa, QDate(2026, 3, 3));
    telasteste::abrirModal<Tfrmcons_comparativo_planilha_custo>(
        QStringLiteral("Tfrmcons_comparativo_planilha_custo"), [&](Tfrmcons_comparativo_planilha_custo& tela) {
            tela.btnfiltrar->click();
            ASSERT_EQ(tela.tbtemp->recordCount(), 1);
            tela.tbtemp->first();
            EXPECT_DOUBLE_EQ(tela.tbtemp->field("PRECO_CUSTO_MATERIAIS").asDouble(), 77);
            EXPECT_DOUBLE_EQ(tela.tbtemp->field("PERCENTUAL_VARIACAO").asDouble(), 6.944);
            RelatorioCustos r;
            MontarRelatorioComparativo(r, tela.linhas());
            const QString texto = textoPdf(r.relatorio);
            EXPECT_TRUE(texto.contains("6,944"));
            EXPECT_TRUE(texto.contains("77,00"));
            // The text printer's layout: the same line within 136 columns.
            RelatorioCustos t;
            MontarRelatorioComparativo(t, tela.linhas(), true);
            const QString linhasTexto = t.relatorio.toText();
            const QStringList partes = linhasTexto.split(QLatin1Char('\n'));
            const auto linhaMesa = std::find_if(partes.begin(), partes.end(),
                                                [](const QString& l) { return l.contains("MESA"); });
            ASSERT_NE(linhaMesa, partes.end()) << linhasTexto.toStdString();
            EXPECT_TRUE(linhaMesa->contains("72,00") && linhaMesa->contains("77,00") && linhaMesa->contains("6,944"));
            EXPECT_LE(linhaMesa->trimmed().size(), 136);
            // After "Limpar" there is nothing to print.
            tela.btnlimpar->click();
            d.answerOk();
            tela.btnimprimir->click();
            EXPECT_EQ(d.lastText(), "Não existem dados a serem exibidos no relatório. Verifique a sua seleção...");
            tela.btnSair->click();
        });
}

TEST_P(TelasCustos, RegistersWorkOutTheUnitCostAndKeepCostsInUse)
{
    fixture();
    ScriptedDialogs d;
    Tfrmcad_custo_fixo fixo;
    fixo.show();
    telasteste::digitar(fixo.edtdescricao, "energia");
    telasteste::digitar(fixo.edtvalor, "900");
    telasteste::digitar(fixo.edtprevisao_venda_unitaria, "0");
    fixo.CalcularCustoUnitario();
    EXPECT_EQ(fixo.query1->field("CUSTO_UNITARIO_PRODUTO").asDouble(), 0);
    telasteste::digitar(fixo.edtprevisao_venda_unitaria, "300");
    fixo.edtvalor->setFocus();
    fixo.CalcularCustoUnitario();
    EXPECT_DOUBLE_EQ(fixo.query1->field("CUSTO_UNITARIO_PRODUTO").asDouble(), 3);
    fixo.gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT CUSTO_UNITARIO_PRODUTO FROM CUSTO_FIXO WHERE EMPRESA = :E AND DESCRICAO = 'ENERGIA'",
                  {{"E", EmpresaAtual}}),
              "3");

    // A variable cost still on a stored sheet stays.
    db::Transaction tr(banco, paramsTr);
    ASSERT_TRUE(GravarPlanilhaCusto(tr, EmpresaAtual, construir(tr), true, false).recusa.isEmpty());
    tr.commit();
    Tfrmcad_custo_variavel variavel;
    variavel.show();
    variavel.carregar(1);
    d.answerOk();
    variavel.excluir();
    EXPECT_TRUE(d.lastText().contains("IT_PLANILHA_CUSTO_VARIAVEL")) << d.lastText().toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CUSTO_VARIAVEL WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}}), "1");
}

TEST_P(TelasCustos, BulkScreensKeepPercentageAndNewCostTogetherAndAskBeforeSaving)
{
    fixture();
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_materia_prima>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_materia_prima"),
        [&](Tfrmmov_alteracao_custo_padrao_materia_prima& tela) {
            // The supplier filter needs its code.
            tela.rbfornecedor->setChecked(true);
            d.answerOk();
            tela.btnfiltrar->click();
            EXPECT_TRUE(d.lastText().contains("Fornecedor da Última Compra"));
            tela.rbestrutura->setChecked(true);
            tela.edtcadastro->setText(QStringLiteral("01.01.01.001"));
            tela.edtpercentual_reajuste->setText(QStringLiteral("10"));
            tela.btnfiltrar->click();
            auto& t = *tela.tbtemp;
            ASSERT_EQ(t.recordCount(), 5);
            ASSERT_TRUE(t.locate(QStringLiteral("MATERIA_PRIMA"), 2));
            EXPECT_DOUBLE_EQ(t.field("CUSTO_PADRAO_ATUAL").asDouble(), 0.55);
            // A new cost gives the percentage, a percentage gives the cost.
            t.edit();
            t.field("CUSTO_PADRAO_ATUAL").setDouble(0.4);
            EXPECT_DOUBLE_EQ(t.field("PERCENTUAL_REAJUSTE").asDouble(), -20);
            t.post();
            ASSERT_TRUE(t.locate(QStringLiteral("MATERIA_PRIMA"), 1));
            t.edit();
            t.field("PERCENTUAL_REAJUSTE").setDouble(25);
            EXPECT_DOUBLE_EQ(t.field("CUSTO_PADRAO_ATUAL").asDouble(), 12.5);
            t.post();
            tela.btnGravar->click();
            EXPECT_EQ(t.recordCount(), 0); // cleared after the save
            tela.btnSair->click();
        });
    EXPECT_EQ(linhas("SELECT CADASTRO, PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO IN (1, 2) ORDER BY 1",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|12.5", "2|0.4"}));

    // Products: a new price on the mesa; the question names how many are saved.
    d.answer(ui::Button::Yes);
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_preco_venda_produto>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_preco_venda_produto"),
        [&](Tfrmmov_alteracao_custo_padrao_preco_venda_produto& tela) {
            tela.btnfiltrar->click();
            auto& t = *tela.tbtemp;
            ASSERT_EQ(t.recordCount(), 2);
            ASSERT_TRUE(t.locate(QStringLiteral("PRODUTO"), 100));
            // 2 × 12.5 + 4 × 0.4 + 3 × 12.5
            EXPECT_DOUBLE_EQ(t.field("NOVO_PRECO_CUSTO").asDouble(), 64.1);
            t.edit();
            t.field("NOVO_PRECO_VENDA").setDouble(100);
            t.post();
            tela.btnGravar->click();
            EXPECT_EQ(d.lastText(), "Confirma a alteração de 2 produtos ?");
            tela.btnSair->click();
        });
    EXPECT_EQ(linhas("SELECT PRECO_CUSTO, PRECO_VENDA, LUCRO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100",
                     {{"E", EmpresaAtual}}),
              QStringList{"64.1|100|1.56"});
}

TEST_P(TelasCustos, FixedCostSheetByProductKeepsCompleteLinesOnly)
{
    fixture();
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, USA_REFERENCIA_PLANILHA_CUSTO) VALUES (:E, '1') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CUSTO_FIXO (EMPRESA, CADASTRO, DESCRICAO, VALOR) VALUES (:E, 2, 'LUZ', 60)", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_fixo_referencia>(
        QStringLiteral("Tfrmmov_planilha_custo_fixo_referencia"), [&](Tfrmmov_planilha_custo_fixo_referencia& tela) {
            EXPECT_TRUE(tela.porProduto());
            ASSERT_EQ(tela.tbcusto_fixo->recordCount(), 2);
            auto& p = *tela.tbplanilha;
            ASSERT_EQ(p.state(), db::DatasetState::Insert);
            // A material is refused with its reason; the product is taken.
            d.answerOk();
            p.field("CODIGO").setString(QStringLiteral("1"));
            EXPECT_TRUE(d.lastText().contains("somente como Material"));
            EXPECT_TRUE(p.field("CODIGO").isNull());
            p.field("CODIGO").setString(QStringLiteral("100"));
            EXPECT_EQ(p.field("DESCRICAO").asString(), "MESA");
            p.field("QUANTIDADE_VENDA_MENSAL").setDouble(10);
            // Incomplete: told, nothing stored, the line stays being typed.
            d.answerOk();
            EXPECT_ANY_THROW(p.post());
            EXPECT_EQ(d.lastText(), "Total da Venda Mensal não informado. Verifique...");
            p.field("TOTAL_VENDA_MENSAL").setDouble(300);
            p.field("HORAS_MAO_OBRA_DIRETA").setDouble(10);
            p.field("VALOR_MAO_OBRA_DIRETA").setDouble(5);
            p.post();
            // A new line left untouched is dropped, never refused.
            p.append();
            p.post();
            EXPECT_EQ(p.recordCount(), 1);
            d.answerOk(); // no sixth pool: told that its role counts 0
            tela.btnatualizar->click();
            // The pools 1000 (indirect labour) and 60 (fixed costs) over a single line of 300.
            EXPECT_EQ(tela.edttotais[0]->text(), "300,00");
            EXPECT_EQ(tela.edttotais[1]->text(), "500,00");
            EXPECT_EQ(tela.edttotais[3]->text(), "60,00");
            tela.btnSair->click();
        });
    EXPECT_EQ(linhas("SELECT PRODUTO, PERCENTUAL_CUSTO_FIXO, VALOR_CUSTO_FIXO FROM PLANILHA_CUSTO_FIXO_REFERENCIA "
                     "WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"100|20|6"});
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(TelasCustos);
