// The costing screens on the hand-worked product: the sheet built, saved
// with its cost price and printed from what is stored; the comparison after
// a material's cost rises; the registers' own rules.
#include "costing/grade_custos.h"
#include "costing/relatorios_custos.h"
#include "costing/telas_costing.h"
#include "costing/ucad_custo_fixo.h"
#include "costing/ucad_custo_variavel.h"
#include "costing/ucons_comparativo_planilha_custo.h"
#include "costing/ucons_planilha_custo_produto.h"
#include "costing/umov_alteracao_custo_padrao_materia_prima.h"
#include "costing/umov_alteracao_custo_padrao_preco_venda_produto.h"
#include "costing/umov_planilha_custo_fixo_referencia.h"
#include "costing/umov_planilha_custo_produto.h"
#include "costing/tests/custos_teste.h"
#include "frames/relatorio_base.h"
#include "services/relogio.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tela_modal_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using testsupport::ScriptedDialogs;

namespace {

// The subgroup lookup: records the group it was given and answers the
// chosen subgroup's group.
class ConsultaSubgrupo : public ConsultaRoteirizada {
public:
    static inline int grupoRecebido = -1;
    static inline int grupoEscolhido = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        grupoRecebido = GrupoSelecionado;
        GrupoSelecionado = grupoEscolhido;
        ConsultaRoteirizada::showEvent(e);
    }
};

// The screen active again after a modal window of its own closed.
bool reativar(QWidget* tela)
{
    QApplication::setActiveWindow(tela);
    return QTest::qWaitForWindowActive(tela);
}

QPoint celula(QTableView* grade)
{
    return {grade->currentIndex().row(), grade->currentIndex().column()};
}

// Types into the cell's editor and hands the text over; what the editor
// showed before Enter.
QString digitarCelula(QTableView* grade, int linha, int coluna, const QString& texto)
{
    const QModelIndex i = grade->model()->index(linha, coluna);
    grade->setCurrentIndex(i);
    grade->edit(i);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        return QStringLiteral("(no editor)");
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    const QString mostrado = editor->text();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over queued
    return mostrado;
}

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
    // Group 5 MOVEIS with its subgroup 7 MESAS, and reference REF-1 LINHA MESA.
    void grupoSubgrupoReferencia()
    {
        executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'MOVEIS')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 5, 7, 'MESAS')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'REF-1', 'LINHA MESA')",
                 {{"E", EmpresaAtual}});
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
    db::Transaction tr(banco, db::readCommittedNoWait());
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

// "Excluir" clicked and F6 delete the sheet whose number the field shows: a
// number typed and not left is taken first, as leaving the field takes it,
// so both delete the sheet typed and keep the one shown before.
TEST_P(TelasCustos, SheetDeletedByClickOrF6IsTheNumberTyped)
{
    fixture();
    for (int n : {10, 11, 20, 21})
        executar("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, EMISSAO, PRODUTO) VALUES (:E, :N, "
                 "'2026-03-02', 100)",
                 {{"E", EmpresaAtual}, {"N", n}});
    const auto existe = [this](int n) {
        return ler("SELECT COUNT(*) FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", n}}) == QLatin1String("1");
    };
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto>(
        QStringLiteral("Tfrmmov_planilha_custo_produto"), [&](Tfrmmov_planilha_custo_produto& tela) {
            for (const auto& [como, mostrada, digitada] :
                 {std::tuple{telasteste::Acionamento::Tecla, 10, 11}, std::tuple{telasteste::Acionamento::Clique, 20, 21}}) {
                SCOPED_TRACE(telasteste::nomeAcionamento(como));
                telasteste::digitarESair(tela.edtnumero, QString::number(mostrada), telasteste::Saida::Tab);
                tela.edtnumero->setFocus();
                telasteste::digitar(tela.edtnumero, QString::number(digitada));
                d.answer(ui::Button::Yes);
                telasteste::acionar(tela.btnExcluir, como, Qt::Key_F6);
                EXPECT_TRUE(existe(mostrada));
                EXPECT_FALSE(existe(digitada));
            }
            tela.close();
        });
}

// A sheet another station has meanwhile replaced by a new version is neither
// saved back active ("Gravar", F10) nor given a version of its own ("Novo"):
// both are refused, leaving one active version; the sheet shown as stored
// then gives its new version.
TEST_P(TelasCustos, ASheetAnotherStationAlreadyReplacedIsNeitherSavedNorVersioned)
{
    fixture();
    executar("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, EMISSAO, PRODUTO, INATIVO) VALUES (:E, 10, "
             "'2026-03-02', 100, '1')",
             {{"E", EmpresaAtual}});
    const auto ativas = [this] {
        return linhas("SELECT NUMERO FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :E AND PRODUTO = 100 AND INATIVO = '1' "
                      "ORDER BY NUMERO",
                      {{"E", EmpresaAtual}});
    };
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto>(
        QStringLiteral("Tfrmmov_planilha_custo_produto"), [&](Tfrmmov_planilha_custo_produto& tela) {
            struct Caso {
                QPushButton* botao;
                telasteste::Acionamento como;
                Qt::Key tecla;
                int substituida;
            };
            int versao = 10;
            for (const Caso& c : {Caso{tela.btnGravar, telasteste::Acionamento::Tecla, Qt::Key_F10, 10},
                                  Caso{tela.btnnovo, telasteste::Acionamento::Clique, Qt::Key_unknown, 11}}) {
                SCOPED_TRACE(c.botao->text().toStdString());
                telasteste::digitarESair(tela.edtnumero, QString::number(c.substituida), telasteste::Saida::Tab);
                ASSERT_EQ(tela.edtdescricao_produto->text(), "MESA");
                // Another station generates the new version of the sheet first.
                {
                    db::Database outra = open();
                    db::Transaction tr(outra);
                    const auto p = CarregarPlanilhaCusto(tr, EmpresaAtual, c.substituida);
                    ASSERT_TRUE(p);
                    versao = GerarNovaVersaoPlanilha(tr, EmpresaAtual, *p, QDate(2026, 4, 1), false).numero;
                    tr.commit();
                }
                d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
                telasteste::acionar(c.botao, c.como, c.tecla);
                EXPECT_EQ(d.lastText(), QString::fromUtf8("A Planilha de Custo Nº %1 foi alterada por outro usuário. "
                                                          "Verifique...")
                                            .arg(c.substituida));
                EXPECT_EQ(ativas(), QStringList{QString::number(versao)});
            }
            // The version the other station made, shown, gives the next one.
            telasteste::digitarESair(tela.edtnumero, QString::number(versao), telasteste::Saida::Tab);
            d.answer(ui::Button::Yes).answer(ui::Button::No);
            tela.btnnovo->click();
            EXPECT_EQ(ativas(), QStringList{QString::number(versao + 1)});
            tela.close();
        });
}

// A price or percentage another station stores on a sheet this one has open,
// or a line it changes under the same header, is not written over by
// "Gravar" (F10) from the copy shown: the save is refused, the other
// station's value stays and the stored sheet comes back.
TEST_P(TelasCustos, SavingASheetAnotherStationChangedMeanwhileKeepsItsChange)
{
    fixture();
    struct Caso {
        int numero;
        const char* tabela;
        const char* coluna;
    };
    const Caso casos[] = {{10, "PLANILHA_CUSTO_PRODUTO", "PERCENTUAL_LUCRO"},
                          {11, "PLANILHA_CUSTO_PRODUTO", "PRECO_VENDA"},
                          {12, "PLANILHA_CUSTO_PRODUTO", "PERCENTUAL_MAO_OBRA_DIRETA"},
                          {20, "IT_PLANILHA_CUSTO_PRODUTO", "QUANTIDADE"},
                          {21, "IT_PLANILHA_CUSTO_VARIAVEL", "PERCENTUAL"},
                          {22, "IT_PLANILHA_CUSTO_FIXO", "VALOR_MENSAL"}};
    for (const Caso& c : casos) {
        const QVariantMap n{{"E", EmpresaAtual}, {"N", c.numero}};
        executar("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, EMISSAO, PRODUTO, INATIVO, PERCENTUAL_LUCRO, "
                 "PRECO_VENDA, PERCENTUAL_MAO_OBRA_DIRETA) VALUES (:E, :N, '2026-03-02', 100, '1', 20, 150, 5)", n);
        executar("INSERT INTO IT_PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, "
                 "QUANTIDADE, VALOR, TOTAL) VALUES (:E, :N, 1, 1, 'CHAPA', 2, 10, 20)", n);
        executar("INSERT INTO IT_PLANILHA_CUSTO_VARIAVEL (EMPRESA, NUMERO, SEQ, CUSTO_VARIAVEL, PERCENTUAL, VALOR) "
                 "VALUES (:E, :N, 1, 1, 10, 15)", n);
        executar("INSERT INTO IT_PLANILHA_CUSTO_FIXO (EMPRESA, NUMERO, SEQ, CUSTO_FIXO, VALOR_MENSAL, PERCENTUAL, "
                 "VALOR_UNITARIO) VALUES (:E, :N, 1, 1, 1000, 5, 4)", n);
    }
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto>(
        QStringLiteral("Tfrmmov_planilha_custo_produto"), [&](Tfrmmov_planilha_custo_produto& tela) {
            for (const Caso& c : casos) {
                SCOPED_TRACE(QStringLiteral("%1.%2").arg(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna)).toStdString());
                const QString tabela = QString::fromLatin1(c.tabela), coluna = QString::fromLatin1(c.coluna);
                const auto armazenado = [&] {
                    return linhas(QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :E AND NUMERO = :N").arg(coluna, tabela),
                                  {{"E", EmpresaAtual}, {"N", c.numero}});
                };
                telasteste::digitarESair(tela.edtnumero, QString::number(c.numero), telasteste::Saida::Tab);
                ASSERT_EQ(tela.edtdescricao_produto->text(), "MESA");
                const QStringList lido = armazenado();
                {
                    db::Database outra = open();
                    db::Transaction tr(outra);
                    db::Query q(tr, QStringLiteral("UPDATE %1 SET %2 = %2 + 3 WHERE EMPRESA = :E AND NUMERO = :N")
                                        .arg(tabela, coluna));
                    q.setInt(QStringLiteral("E"), EmpresaAtual);
                    q.setInt(QStringLiteral("N"), c.numero);
                    ASSERT_EQ(q.execute(), 1);
                    tr.commit();
                }
                const QStringList daOutra = armazenado();
                ASSERT_NE(daOutra, lido);
                d.answer(ui::Button::Yes).answer(ui::Button::No).answerOk();
                telasteste::acionar(tela.btnGravar, telasteste::Acionamento::Tecla, Qt::Key_F10);
                EXPECT_EQ(d.lastText(), QString::fromUtf8("A Planilha de Custo Nº %1 foi alterada por outro usuário. "
                                                          "Verifique...")
                                            .arg(c.numero));
                EXPECT_EQ(armazenado(), daOutra);
                // The stored sheet came back: saved from there, the value stays.
                d.answer(ui::Button::Yes).answer(ui::Button::No).answer(ui::Button::No);
                telasteste::acionar(tela.btnGravar, telasteste::Acionamento::Tecla, Qt::Key_F10);
                EXPECT_EQ(d.lastText(), "Desejas Imprimir a Planilha de Custo do Produto ?");
                EXPECT_EQ(armazenado(), daOutra);
            }
            tela.close();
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
    db::Transaction tr(banco, db::readCommittedNoWait());
    ASSERT_TRUE(GravarPlanilhaCusto(tr, EmpresaAtual, construir(tr), true, false).recusa.isEmpty());
    tr.commit();
    Tfrmcad_custo_variavel variavel;
    variavel.show();
    variavel.carregar(1);
    d.answerOk();
    variavel.excluir();
    EXPECT_EQ(d.lastText(), "Exclusão não permitida. O registro está sendo utilizado em: Planilha de Custo do Produto. "
                            "Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CUSTO_VARIAVEL WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}}), "1");
}

// The materials' bulk update: a structure or supplier typed that is not on
// file is refused where it was typed, naming the field with F3's line, the
// typing kept (emptied, the update would reach every material); "&Filtrar"
// then lists nothing.
TEST_P(TelasCustos, MaterialBulkUpdateRefusesAStructureOrSupplierNotOnFile)
{
    fixture();
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_materia_prima>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_materia_prima"),
        [&](Tfrmmov_alteracao_custo_padrao_materia_prima& tela) {
            const struct {
                QRadioButton* filtro;
                const char* digitado;
                const char* rotulo;
            } casos[] = {{tela.rbestrutura, "09.09.09.999", "Estrutura"}, {tela.rbfornecedor, "77", "Fornecedor"}};
            for (const auto& c : casos) {
                SCOPED_TRACE(c.rotulo);
                d.clear();
                telasteste::clicarCaixa(c.filtro);
                const QString esperado = QStringLiteral("O código %1 não está cadastrado em %2. Verifique...\r\nF3 - "
                                                        "Abre tela de cadastro")
                                             .arg(QLatin1String(c.digitado), QLatin1String(c.rotulo));
                d.answerOk();
                telasteste::digitarESair(tela.edtcadastro, QLatin1String(c.digitado), telasteste::Saida::Tab);
                ASSERT_EQ(d.shown().size(), 1u);
                EXPECT_EQ(d.lastText(), esperado);
                EXPECT_EQ(tela.edtcadastro->text(), QLatin1String(c.digitado));
                EXPECT_EQ(QApplication::focusWidget(), tela.edtcadastro);
                d.answerOk();
                QTest::mouseClick(tela.btnfiltrar, Qt::LeftButton);
                QApplication::processEvents();
                ASSERT_EQ(d.shown().size(), 2u);
                EXPECT_EQ(d.lastText(), esperado);
                EXPECT_EQ(tela.tbtemp->recordCount(), 0);
            }
            tela.btnSair->click();
        });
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

TEST_P(TelasCustos, BulkScreensLeaveOutDeletedLinesAndIncompleteCosts)
{
    fixture();
    ScriptedDialogs d;
    // Materials: the parafuso taken out of the list keeps its cost.
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_materia_prima>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_materia_prima"),
        [&](Tfrmmov_alteracao_custo_padrao_materia_prima& tela) {
            tela.edtcadastro->setText(QStringLiteral("01.01.01.001"));
            tela.edtpercentual_reajuste->setText(QStringLiteral("10"));
            tela.btnfiltrar->click();
            auto& t = *tela.tbtemp;
            ASSERT_EQ(t.recordCount(), 5);
            ASSERT_TRUE(t.locate(QStringLiteral("MATERIA_PRIMA"), 2));
            tela.RxDBGrid1->setFocus();
            d.answer(ui::Button::Yes);
            QTest::keyClick(tela.RxDBGrid1, Qt::Key_Delete);
            EXPECT_EQ(d.lastText(), "Confirma a exclusão do Item do Material ?");
            EXPECT_EQ(t.recordCount(), 4);
            EXPECT_FALSE(t.locate(QStringLiteral("MATERIA_PRIMA"), 2));
            tela.btnGravar->click();
            tela.btnSair->click();
        });
    EXPECT_EQ(linhas("SELECT CADASTRO, PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO IN (1, 2) ORDER BY 1",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|11", "2|0.5"}));

    // Products: the mesa's parafuso has no cost now, so the mesa keeps its own.
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 0 WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 7 WHERE EMPRESA = :E AND CADASTRO IN (100, 200)", {{"E", EmpresaAtual}});
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_preco_venda_produto>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_preco_venda_produto"),
        [&](Tfrmmov_alteracao_custo_padrao_preco_venda_produto& tela) {
            d.answerOk();
            tela.btnfiltrar->click();
            EXPECT_TRUE(d.lastText().startsWith("Produtos com custo incompleto:")) << d.lastText().toStdString();
            ASSERT_EQ(tela.tbtemp->recordCount(), 2);
            d.answer(ui::Button::Yes).answerOk();
            tela.btnGravar->click();
            EXPECT_EQ(d.lastText(), "Produtos com custo incompleto não atualizados:\nMESA ( 100 )");
            tela.btnSair->click();
        });
    EXPECT_EQ(linhas("SELECT CADASTRO, PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO IN (100, 200) ORDER BY 1",
                     {{"E", EmpresaAtual}}),
              (QStringList{"100|7", "200|11"}));
}

// The material list is typed in "% Reajuste" and "Novo Preço" only: the
// columns before pass on to the percentage, "Data" to the next line's, and
// past the last line to "&Gravar".
// The materials of structure 01.01.01.001 listed on their bulk update screen.
template <typename F>
void ComMateriaisListados(F&& f)
{
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_materia_prima>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_materia_prima"),
        [&](Tfrmmov_alteracao_custo_padrao_materia_prima& tela) {
            tela.edtcadastro->setText(QStringLiteral("01.01.01.001"));
            tela.btnfiltrar->click();
            f(tela);
        });
}

TEST_P(TelasCustos, MaterialCostGridMovesBetweenTheTypedColumns)
{
    fixture();
    ScriptedDialogs d;
    ComMateriaisListados([&](Tfrmmov_alteracao_custo_padrao_materia_prima& tela) {
            QTableView* g = tela.RxDBGrid1;
            auto* m = g->model();
            ASSERT_EQ(m->rowCount(), 5);
            const auto celula = [g] { return std::pair{g->currentIndex().row(), g->currentIndex().column()}; };
            const struct {
                int linha, coluna;
                std::pair<int, int> esperada;
            } entradas[] = {{2, 0, {2, 4}}, {2, 3, {2, 4}}, {2, 5, {2, 5}}, {2, 6, {3, 4}}};
            for (const auto& e : entradas) {
                g->setCurrentIndex(m->index(e.linha, e.coluna));
                EXPECT_EQ(celula(), e.esperada) << e.linha << "," << e.coluna;
            }
            // "Data" of the last line.
            g->setCurrentIndex(m->index(4, 6));
            EXPECT_EQ(tela.focusWidget(), tela.btnGravar);
            tela.btnSair->click();
        });
}

// Enter in the grids of the bulk updates, pressed as the user does: the cell
// typed is taken and the cursor goes to the next column; on the new figure of
// a line without its percentage or new cost, and past the last line, the
// focus goes to "Gravar".
TEST_P(TelasCustos, BulkGridsEnterGoesToTheNextColumnThenToGravar)
{
    fixture();
    ScriptedDialogs d;
    using Celula = std::pair<int, int>;
    const auto celula = [](QTableView* g) { return Celula{g->currentIndex().row(), g->currentIndex().column()}; };
    const auto enter = [](QTableView* g, Celula de) {
        g->setFocus(); // entering the grid places the cursor: the cell is chosen after
        g->setCurrentIndex(g->model()->index(de.first, de.second));
        telasteste::teclaNoCampo(g, Qt::Key_Return);
    };
    // The first line left without the field that tells the lines are done.
    const auto esvaziar = [](QTableView* g, db::RecordSet& t, const char* campo) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 0));
        t.edit();
        t.field(campo).setValue(QVariant());
        t.post();
        EXPECT_TRUE(t.field(campo).isNull());
    };
    ComMateriaisListados([&](Tfrmmov_alteracao_custo_padrao_materia_prima& tela) {
            QTableView* g = tela.RxDBGrid1;
            ASSERT_EQ(g->model()->rowCount(), 5);
            // "% Reajuste" to "Novo Preço", "Novo Preço" on to the next line's percentage.
            for (const auto& [de, para] : {std::pair{Celula{0, 4}, Celula{0, 5}}, std::pair{Celula{0, 5}, Celula{1, 4}}}) {
                enter(g, de);
                EXPECT_EQ(celula(g), para) << de.first << "," << de.second;
                EXPECT_EQ(QApplication::focusWidget(), g);
            }
            // A cost typed in its cell is taken on Enter.
            g->setFocus();
            g->setCurrentIndex(g->model()->index(1, 5));
            g->edit(g->currentIndex());
            QWidget* editor = QApplication::focusWidget();
            ASSERT_NE(editor, g);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("0,4"));
            telasteste::teclaNoCampo(editor, Qt::Key_Return);
            EXPECT_EQ(celula(g), (Celula{2, 4}));
            EXPECT_EQ(g->model()->index(1, 5).data().toString(), "0,400");
            // The last line's new cost: the lines are done.
            enter(g, {4, 5});
            EXPECT_EQ(QApplication::focusWidget(), tela.btnGravar);
            // So is a line without a percentage.
            esvaziar(g, *tela.tbtemp, "PERCENTUAL_REAJUSTE");
            enter(g, {0, 5});
            EXPECT_EQ(QApplication::focusWidget(), tela.btnGravar);
            tela.btnSair->click();
        });

    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_preco_venda_produto>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_preco_venda_produto"),
        [&](Tfrmmov_alteracao_custo_padrao_preco_venda_produto& tela) {
            tela.btnfiltrar->click();
            QTableView* g = tela.RxDBGrid1;
            ASSERT_EQ(g->model()->rowCount(), 2);
            const int novoPreco = g->model()->columnCount() - 1;
            for (const auto& [de, para] : {std::pair{Celula{0, 0}, Celula{0, 1}}, std::pair{Celula{0, 3}, Celula{0, 4}},
                                           std::pair{Celula{0, novoPreco}, Celula{1, 0}}}) {
                enter(g, de);
                EXPECT_EQ(celula(g), para) << de.first << "," << de.second;
                EXPECT_EQ(QApplication::focusWidget(), g);
            }
            enter(g, {1, novoPreco});
            EXPECT_EQ(QApplication::focusWidget(), tela.btnGravar);
            // A line without a new cost.
            esvaziar(g, *tela.tbtemp, "NOVO_PRECO_CUSTO");
            enter(g, {0, novoPreco});
            EXPECT_EQ(QApplication::focusWidget(), tela.btnGravar);
            tela.btnSair->click();
        });
}

// With neither box ticked the sheets list by their product's code; a digit
// typed switches to that order, a letter back to the description.
TEST_P(TelasCustos, SheetLookupListsByProductCodeWithoutABox)
{
    for (const auto& [numero, produto, descricao] :
         {std::tuple{1, 930, "ZZ ARRUELA"}, std::tuple{2, 910, "ZZ PORCA"}, std::tuple{3, 920, "ZZ BUCHA"}}) {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO) VALUES (:E, :P, :D, '2')",
                 {{"E", EmpresaAtual}, {"P", produto}, {"D", QString::fromLatin1(descricao)}});
        executar("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, PRODUTO, INATIVO) VALUES (:E, :N, :P, '1')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"P", produto}});
    }
    ScriptedDialogs d;
    Tfrmcons_planilha_custo_produto t;
    t.show();
    const auto produtos = [&t] {
        QStringList r;
        for (int i = 0; i < t.janela().rowCount(); ++i)
            r << t.janela().value(i, t.janela().columnIndex(QStringLiteral("PRODUTO"))).toString();
        return r;
    };
    EXPECT_EQ(produtos(), (QStringList{"930", "920", "910"})) << "by description at the start";
    t.caixasOrdem.at(0)->click();
    EXPECT_EQ(produtos(), (QStringList{"910", "920", "930"}));
    EXPECT_FALSE(t.caixasOrdem.at(Tfrmcons_planilha_custo_produto::OrdemProduto)->isVisible());
    // A digit typed from the description order searches the product code.
    t.caixasOrdem.at(0)->click();
    d.onDialog([](QDialog&) { return int(QDialog::Accepted); }); // the value prompt keeps the key typed
    d.answerOk();
    t.pesquisaDigitada(QLatin1Char('5'));
    EXPECT_EQ(d.lastText(), "Código do Produto não Encontrado. Verifique...");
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

TEST_P(TelasCustos, SheetGridsCheckTheHeaderOnceOnEntryAndMoveByEnter)
{
    fixture();
    executar("INSERT INTO CUSTO_VARIAVEL (EMPRESA, CADASTRO, DESCRICAO, PERCENTUAL, UTILIZA_PLANILHA_CUSTO_PRODUTO) "
             "VALUES (:E, 3, 'FRETE', 3, '1')", {{"E", EmpresaAtual}});
    RegistrarFormulario(QStringLiteral("Tfrmcons_custo_variavel"), [] { return new ConsultaRoteirizada; });
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_produto>(
        QStringLiteral("Tfrmmov_planilha_custo_produto"), [&](Tfrmmov_planilha_custo_produto& tela) {
            QTableView* variaveis = tela.dbit_planilha_custo_variavel;
            // Entering the variable costs without a product: one message, the product field next.
            d.answerOk();
            variaveis->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_TRUE(d.lastText().contains("Produto da Planilha de Custo"));
            EXPECT_EQ(QApplication::focusWidget(), tela.edtproduto);

            telasteste::digitar(tela.edtproduto, "100");
            tela.edtprodutoExit();
            tela.btncusto_padrao->click();
            ASSERT_EQ(tela.tbit_planilha_custo_variavel->recordCount(), 1);
            // The freight next, its text typed over.
            EXPECT_EQ(tela.edtpercentual_frete->selectedText(), tela.edtpercentual_frete->text());
            // The build's progress window took the activation for a moment.
            QApplication::setActiveWindow(&tela);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
            // Enter past the build buttons reaches the freight, not the material grid.
            tela.btnultima_compra->setFocus();
            QTest::keyClick(tela.btnultima_compra, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), tela.edtpercentual_frete);
            d.clear();
            variaveis->setCurrentIndex(variaveis->model()->index(0, 3));
            variaveis->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(d.shown().empty());
            EXPECT_EQ(QApplication::focusWidget(), variaveis);
            EXPECT_EQ(celula(variaveis), QPoint(0, 0)); // the cursor on "Código"

            // Another window taking the focus and giving it back (a message
            // box closing) is no new entry: nothing is checked again, so the
            // date spoiled meanwhile gives no message here.
            QWidget caixa;
            caixa.show();
            QApplication::setActiveWindow(&caixa);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&caixa));
            tela.edtemissao->setText(QString());
            caixa.close();
            QApplication::setActiveWindow(&tela);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
            EXPECT_EQ(QApplication::focusWidget(), variaveis);
            // Nor is a cell editor of the grid itself: "." types ",".
            EXPECT_EQ(digitarCelula(variaveis, 0, 2, "2.5"), "2,5");
            EXPECT_DOUBLE_EQ(tela.tbit_planilha_custo_variavel->field("PERCENTUAL").asDouble(), 2.5);
            EXPECT_TRUE(d.shown().empty());
            // Coming back from another field checks again: the date now.
            tela.btnrecalcular->setFocus();
            d.answerOk();
            variaveis->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_EQ(d.lastText(), "Data da Emissão não Informada ou Inválida. Verifique...");
            EXPECT_EQ(QApplication::focusWidget(), tela.edtemissao);
            // Entering the date that is no date gives today's.
            EXPECT_EQ(tela.edtemissao->text(), HojeEstacao().toString("dd/MM/yyyy"));

            // Enter in the material grid walks the columns; past the
            // description of a line without a material it goes to "Gravar".
            auto& m = *tela.tbit_planilha_custo_produto;
            m.appendRecord({QVariant(), QStringLiteral("AVULSO"), QStringLiteral("UN"), 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
            QTableView* materiais = tela.dbit_planilha_custo_produto;
            int avulso = -1, chapa = -1;
            for (int i = 0; i < materiais->model()->rowCount(); ++i) {
                const QString descricao = materiais->model()->index(i, 1).data().toString();
                if (descricao == "AVULSO")
                    avulso = i;
                if (descricao == "CHAPA")
                    chapa = i;
            }
            ASSERT_GE(avulso, 0);
            ASSERT_GE(chapa, 0);
            const int ultima = materiais->model()->columnCount() - 1;
            struct Caso {
                int linha, coluna;
                QWidget* foco;
                QPoint celula;
            };
            const std::vector<Caso> casos{{chapa, 0, materiais, {chapa, 1}},
                                          {chapa, 1, materiais, {chapa, 2}},
                                          {chapa, ultima, materiais, {chapa + 1, 0}},
                                          {avulso, 0, materiais, {avulso, 1}},
                                          {avulso, 1, tela.btnGravar, {avulso, 1}}};
            for (const Caso& c : casos) {
                materiais->setFocus();
                materiais->setCurrentIndex(materiais->model()->index(c.linha, c.coluna));
                QTest::keyClick(materiais, Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget(), c.foco) << c.linha << "," << c.coluna;
                EXPECT_EQ(celula(materiais), c.celula) << c.linha << "," << c.coluna;
            }
            EXPECT_EQ(d.shown().size(), 1u);

            // The variable costs: Enter walks the columns over the
            // description; past "Valor" a new line; "% Perc." of a line
            // without a cost leads to "% Lucro"; Left comes back over the
            // description and Up on the first "Código" goes to the date.
            struct CasoVariavel {
                int tecla;
                QPoint de;
                QWidget* foco;
                QPoint para;
            };
            const std::vector<CasoVariavel> casosVariaveis{
                {Qt::Key_Return, {0, 0}, variaveis, {0, 2}},      {Qt::Key_Right, {0, 0}, variaveis, {0, 2}},
                {Qt::Key_Left, {0, 2}, variaveis, {0, 0}},        {Qt::Key_Return, {0, 2}, variaveis, {0, 3}},
                {Qt::Key_Up, {0, 0}, tela.edtemissao, {0, 0}},    {Qt::Key_Return, {0, 3}, variaveis, {1, 0}},
                {Qt::Key_Return, {1, 0}, variaveis, {1, 2}},      {Qt::Key_Return, {1, 2}, tela.edtpercentual_lucro, {1, 2}}};
            for (const CasoVariavel& c : casosVariaveis) {
                variaveis->setFocus();
                variaveis->setCurrentIndex(variaveis->model()->index(c.de.x(), c.de.y()));
                QTest::keyClick(variaveis, static_cast<Qt::Key>(c.tecla));
                EXPECT_EQ(QApplication::focusWidget(), c.foco) << c.tecla << " from " << c.de.x() << "," << c.de.y();
                EXPECT_EQ(celula(variaveis), c.para) << c.tecla << " from " << c.de.x() << "," << c.de.y();
            }
            EXPECT_EQ(tela.edtpercentual_lucro->selectedText(), tela.edtpercentual_lucro->text());
            // The empty line left behind is no line.
            auto& v = *tela.tbit_planilha_custo_variavel;
            variaveis->setFocus();
            EXPECT_EQ(v.recordCount(), 1);
            EXPECT_EQ(v.state(), db::DatasetState::Browse);

            // A code typed on a new line brings its cost; Enter goes on to "% Perc.".
            QTest::keyClick(variaveis, Qt::Key_Down);
            ASSERT_EQ(celula(variaveis), QPoint(1, 0));
            digitarCelula(variaveis, 1, 0, "2");
            EXPECT_EQ(celula(variaveis), QPoint(1, 2));
            EXPECT_EQ(v.field("DESCRICAO_CUSTO_VARIAVEL").asString(), "PROPAGANDA");
            EXPECT_DOUBLE_EQ(v.field("PERCENTUAL").asDouble(), 5);
            // F4 on "Código": the chosen cost replaces it, the typed percentage stays.
            ConsultaRoteirizada::escolher = 3;
            variaveis->setCurrentIndex(variaveis->model()->index(1, 0));
            QTest::keyClick(variaveis, Qt::Key_F4);
            ASSERT_TRUE(reativar(&tela));
            EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXDESCRICAO_CUSTO_VARIAVEL");
            EXPECT_EQ(v.field("CUSTO_VARIAVEL").asInt(), 3);
            EXPECT_EQ(v.field("DESCRICAO_CUSTO_VARIAVEL").asString(), "FRETE");
            EXPECT_DOUBLE_EQ(v.field("PERCENTUAL").asDouble(), 5);
            EXPECT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
            // Delete on a stored line asks, removes it and leaves an empty
            // line to type in; on that line being typed it does nothing.
            v.post();
            variaveis->setCurrentIndex(variaveis->model()->index(0, 0));
            d.answer(ui::Button::Yes);
            QTest::keyClick(variaveis, Qt::Key_Delete);
            EXPECT_EQ(d.lastText(), "Confirma a exclusão do Item do Custo Variável ?");
            EXPECT_EQ(v.recordCount(), 1);
            EXPECT_EQ(v.state(), db::DatasetState::Insert);
            EXPECT_EQ(celula(variaveis), QPoint(1, 0));
            QTest::keyClick(variaveis, Qt::Key_Delete);
            EXPECT_EQ(d.shown().size(), 2u);
            EXPECT_EQ(v.state(), db::DatasetState::Insert);
            v.cancel();
            v.first();
            EXPECT_EQ(v.field("DESCRICAO_CUSTO_VARIAVEL").asString(), "FRETE");
            tela.btnSair->click();
        });
}

// A line of the fixed-cost sheet another station changed since this one
// showed it is not written over from the row typed here: the post is
// refused, the other station's value stays and the stored line comes back
// into the row, from which the next post goes.
TEST_P(TelasCustos, FixedCostSheetLineAnotherStationChangedKeepsItsChange)
{
    fixture();
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, USA_REFERENCIA_PLANILHA_CUSTO) VALUES (:E, '1') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PLANILHA_CUSTO_FIXO_REFERENCIA (EMPRESA, NUMERO, PRODUTO, QUANTIDADE_VENDA_MENSAL, "
             "TOTAL_VENDA_MENSAL, HORAS_MAO_OBRA_DIRETA, VALOR_MAO_OBRA_DIRETA, TOTAL_MAO_OBRA_DIRETA) "
             "VALUES (:E, 1, 100, 10, 300, 10, 5, 50)", {{"E", EmpresaAtual}});
    const auto armazenado = [&] {
        return linhas("SELECT PRODUTO, QUANTIDADE_VENDA_MENSAL, TOTAL_VENDA_MENSAL FROM PLANILHA_CUSTO_FIXO_REFERENCIA "
                      "WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    };
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_fixo_referencia>(
        QStringLiteral("Tfrmmov_planilha_custo_fixo_referencia"), [&](Tfrmmov_planilha_custo_fixo_referencia& tela) {
            QTableView* g = tela.dbplanilha;
            auto& p = *tela.tbplanilha;
            executar("UPDATE PLANILHA_CUSTO_FIXO_REFERENCIA SET QUANTIDADE_VENDA_MENSAL = 12 WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}});
            // The total typed here, the line posted by leaving its last column.
            const auto digitarTotal = [&](const QString& total) {
                g->setFocus();
                EXPECT_EQ(digitarCelula(g, 0, 4, total), total);
                g->setCurrentIndex(g->model()->index(0, 7));
                QTest::keyClick(g, Qt::Key_Right);
            };
            // Up from the new line the screen opened with: on the stored one.
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Up);
            ASSERT_EQ(p.state(), db::DatasetState::Browse);
            d.answerOk();
            digitarTotal(QStringLiteral("400"));
            EXPECT_EQ(d.lastText(), "O Item 100 da Planilha de Custo Fixo foi alterado por outro usuário. Verifique...");
            EXPECT_EQ(armazenado(), QStringList{"100|12|300"});
            EXPECT_DOUBLE_EQ(p.field("QUANTIDADE_VENDA_MENSAL").asDouble(), 12);
            digitarTotal(QStringLiteral("400"));
            EXPECT_EQ(armazenado(), QStringList{"100|12|400"});
            tela.btnSair->click();
        });
}

TEST_P(TelasCustos, FixedCostSheetKeysSkipComputedColumnsAndOpenTheRegister)
{
    fixture();
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, USA_REFERENCIA_PLANILHA_CUSTO) VALUES (:E, '1') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    RegistrarFormulario(QStringLiteral("Tfrmcad_produto"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::aberturas = 0;
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_planilha_custo_fixo_referencia>(
        QStringLiteral("Tfrmmov_planilha_custo_fixo_referencia"), [&](Tfrmmov_planilha_custo_fixo_referencia& tela) {
            QTableView* g = tela.dbplanilha;
            auto& p = *tela.tbplanilha;
            ASSERT_EQ(QApplication::focusWidget(), g);
            ASSERT_EQ(celula(g), QPoint(0, 0));
            p.field("CODIGO").setString(QStringLiteral("100"));
            p.field("QUANTIDADE_VENDA_MENSAL").setDouble(10);
            p.field("TOTAL_VENDA_MENSAL").setDouble(300);
            p.field("HORAS_MAO_OBRA_DIRETA").setDouble(10);
            p.field("VALOR_MAO_OBRA_DIRETA").setDouble(5);
            // Arrows over the typed columns only: description (1), average
            // value (3) and share (5) are skipped both ways.
            struct Caso {
                int tecla;
                int de;
                int para;
            };
            const std::vector<Caso> casos{{Qt::Key_Right, 0, 2}, {Qt::Key_Right, 2, 4}, {Qt::Key_Right, 4, 6},
                                          {Qt::Key_Left, 6, 4},  {Qt::Key_Left, 4, 2},  {Qt::Key_Left, 2, 0},
                                          {Qt::Key_Left, 0, 0}};
            for (const Caso& c : casos) {
                g->setCurrentIndex(g->model()->index(0, c.de));
                QTest::keyClick(g, static_cast<Qt::Key>(c.tecla));
                EXPECT_EQ(celula(g), QPoint(0, c.para)) << c.tecla << " from " << c.de;
            }
            // F3 on the first column opens the product register; elsewhere nothing.
            g->setCurrentIndex(g->model()->index(0, 2));
            QTest::keyClick(g, Qt::Key_F3);
            EXPECT_EQ(ConsultaRoteirizada::aberturas, 0);
            g->setCurrentIndex(g->model()->index(0, 0));
            QTest::keyClick(g, Qt::Key_F3);
            EXPECT_EQ(ConsultaRoteirizada::aberturas, 1);
            ASSERT_TRUE(reativar(&tela));
            // Past the labour hour value the line is done: stored, and a new one starts.
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, 7));
            QTest::keyClick(g, Qt::Key_Right);
            EXPECT_EQ(p.recordCount(), 1);
            EXPECT_EQ(p.state(), db::DatasetState::Insert);
            EXPECT_EQ(celula(g), QPoint(1, 0));
            EXPECT_EQ(ler("SELECT COUNT(*) FROM PLANILHA_CUSTO_FIXO_REFERENCIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                      "1");
            // "." types "," in the quantity and in the pool's value; the
            // pools grid puts the cursor on the value.
            EXPECT_EQ(digitarCelula(g, 1, 2, "1.5"), "1,5");
            EXPECT_DOUBLE_EQ(p.field("QUANTIDADE_VENDA_MENSAL").asDouble(), 1.5);
            p.cancel();
            QTableView* pools = tela.dbcusto_fixo;
            pools->setCurrentIndex(pools->model()->index(0, 0));
            EXPECT_EQ(celula(pools), QPoint(0, 2));
            EXPECT_EQ(digitarCelula(pools, 0, 2, "1200.5"), "1200,5");
            EXPECT_DOUBLE_EQ(tela.tbcusto_fixo->field("VALOR").asDouble(), 1200.5);
            // Enter on the last pool's value stores it and goes on to "&Atualizar".
            EXPECT_EQ(QApplication::focusWidget(), tela.btnatualizar);
            EXPECT_EQ(ler("SELECT VALOR FROM CUSTO_FIXO WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}}),
                      "1200.5");

            // Enter in the lines grid: the next typed cell, past the hour
            // value the next line, and on "Quantidade" of a line without
            // its product "&Atualizar". The first case enters the grid from
            // that button: a new line is appended again.
            struct CasoEnter {
                QPoint de;
                QWidget* foco;
                QPoint para;
            };
            const std::vector<CasoEnter> casosEnter{{{0, 0}, g, {0, 2}}, {{0, 2}, g, {0, 4}}, {{0, 4}, g, {0, 6}},
                                                    {{0, 6}, g, {0, 7}}, {{0, 7}, g, {1, 0}}, {{1, 0}, g, {1, 2}},
                                                    {{1, 2}, tela.btnatualizar, {1, 2}}};
            for (const CasoEnter& c : casosEnter) {
                g->setFocus();
                g->setCurrentIndex(g->model()->index(c.de.x(), c.de.y()));
                QTest::keyClick(g, Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget(), c.foco) << "from " << c.de.x() << "," << c.de.y();
                EXPECT_EQ(celula(g), c.para) << "from " << c.de.x() << "," << c.de.y();
            }
            EXPECT_EQ(p.recordCount(), 1);

            // Down in the pools grid puts the lines grid on its first
            // column, whichever column it was on; the focus stays.
            const int linhaAtual = g->currentIndex().row();
            for (const int coluna : {2, 4, 7}) {
                g->setCurrentIndex(g->model()->index(linhaAtual, coluna));
                pools->setFocus();
                pools->setCurrentIndex(pools->model()->index(0, 2));
                QTest::keyClick(pools, Qt::Key_Down);
                EXPECT_EQ(QApplication::focusWidget(), pools) << coluna;
                EXPECT_EQ(celula(g), QPoint(linhaAtual, 0)) << coluna;
                EXPECT_EQ(pools->currentIndex().row(), std::min(1, pools->model()->rowCount() - 1)) << coluna;
            }
            EXPECT_EQ(p.recordCount(), 1);

            // Entering the grid stores the line being typed, then starts a
            // new one as "&Limpar" does.
            ASSERT_EQ(p.state(), db::DatasetState::Insert);
            p.field("CODIGO").setString(QStringLiteral("100"));
            p.field("QUANTIDADE_VENDA_MENSAL").setDouble(5);
            p.field("TOTAL_VENDA_MENSAL").setDouble(100);
            p.field("HORAS_MAO_OBRA_DIRETA").setDouble(2);
            p.field("VALOR_MAO_OBRA_DIRETA").setDouble(4);
            g->setFocus();
            // Stored with its labour as typed: 2 hours at 4.00.
            EXPECT_EQ(linhas("SELECT PRODUTO, TOTAL_MAO_OBRA_DIRETA FROM PLANILHA_CUSTO_FIXO_REFERENCIA WHERE EMPRESA = :E "
                             "ORDER BY NUMERO", {{"E", EmpresaAtual}}),
                      (QStringList{"100|50", "100|8"}));
            EXPECT_EQ(p.recordCount(), 2);
            EXPECT_EQ(p.state(), db::DatasetState::Insert);
            EXPECT_EQ(celula(g), QPoint(2, 0));
            EXPECT_EQ(tela.edttotais[0]->text(), "400,00");
            // An incomplete one is refused with its reason and stays to be completed.
            p.field("CODIGO").setString(QStringLiteral("100"));
            tela.btnatualizar->setFocus();
            d.answerOk();
            g->setFocus();
            EXPECT_EQ(d.lastText(), "Quantidade da Venda Mensal não informado. Verifique...");
            EXPECT_EQ(p.state(), db::DatasetState::Insert);
            EXPECT_EQ(p.field("CODIGO").asString(), "100");
            EXPECT_EQ(p.recordCount(), 2);
            d.clear();
            p.cancel();
            // The remark is typed in capitals.
            QTest::keyClicks(tela.mmobservacao, "revisar");
            EXPECT_EQ(tela.mmobservacao->toPlainText(), "REVISAR");
            tela.btnSair->click();
        });
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

// The sheet's remark is stored as its memo is left, also when the sheet is
// closed from inside the memo, by F10 or any way out ("&Sair" clicked leaves
// the caret in the memo): the closing's rollback of the lines' pending work
// does not take the remark with it.
TEST_P(TelasCustos, FixedCostSheetKeepsTheRemarkTypedWhenClosedFromTheMemo)
{
    fixture();
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA) VALUES (:E) MATCHING (EMPRESA)", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    const auto fechar = [](Tfrmmov_planilha_custo_fixo_referencia& tela, int como) {
        if (como < 0)
            telasteste::teclaDeFuncao(&tela, Qt::Key_F10);
        else
            telasteste::sairDaTela(tela, tela.btnSair, telasteste::SaidasTela[como]);
    };
    for (int como = -1; como < int(std::size(telasteste::SaidasTela)); ++como) {
        SCOPED_TRACE(como < 0 ? "F10" : telasteste::nomeSaida(telasteste::SaidasTela[como]));
        const QString texto = QStringLiteral("revisar %1").arg(como + 1);
        telasteste::abrirModal<Tfrmmov_planilha_custo_fixo_referencia>(
            QStringLiteral("Tfrmmov_planilha_custo_fixo_referencia"), [&](Tfrmmov_planilha_custo_fixo_referencia& tela) {
                tela.mmobservacao->setFocus();
                tela.mmobservacao->selectAll();
                QTest::keyClicks(tela.mmobservacao, texto);
                fechar(tela, como);
            });
        EXPECT_EQ(ler("SELECT OBSERVACAO_PLANILHA_CUSTO FROM PARSIS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  texto.toUpper());
    }
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

TEST_P(TelasCustos, FixedCostSheetLooksTheFirstColumnUpByItsKind)
{
    fixture();
    executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'REF-1', 'LINHA MESA')",
             {{"E", EmpresaAtual}});
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), [] { return new ConsultaRoteirizada; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_referencia"), [] { return new ConsultaRoteirizada; });
    // The product lookup answers the code; the reference lookup the reference itself.
    struct Tipo {
        const char* usaReferencia;
        const char* titulo;
        int escolher;
        std::optional<QString> texto;
        const char* indice;
        const char* codigo;
        const char* descricao;
    };
    const std::vector<Tipo> tipos{{"1", "Produto", 100, std::nullopt, "IDXDESCRICAO_PRODUTO", "100", "MESA"},
                                  {"2", "Referência", 0, QStringLiteral("REF-1"), "IDXDESCRICAO_REFERENCIA", "REF-1",
                                   "LINHA MESA"}};
    ScriptedDialogs d;
    for (const Tipo& t : tipos) {
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, USA_REFERENCIA_PLANILHA_CUSTO) VALUES (:E, :U) MATCHING (EMPRESA)",
                 {{"E", EmpresaAtual}, {"U", t.usaReferencia}});
        ConsultaRoteirizada::escolher = t.escolher;
        ConsultaRoteirizada::escolherTexto = t.texto;
        telasteste::abrirModal<Tfrmmov_planilha_custo_fixo_referencia>(
            QStringLiteral("Tfrmmov_planilha_custo_fixo_referencia"), [&](Tfrmmov_planilha_custo_fixo_referencia& tela) {
                QTableView* g = tela.dbplanilha;
                auto& p = *tela.tbplanilha;
                EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(t.titulo));
                ASSERT_EQ(celula(g), QPoint(0, 0));
                QTest::keyClick(g, Qt::Key_F4);
                ASSERT_TRUE(reativar(&tela));
                EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, t.indice);
                EXPECT_EQ(p.field("CODIGO").asString(), t.codigo);
                EXPECT_EQ(p.field("DESCRICAO").asString(), QString::fromUtf8(t.descricao));
                // With its code the line goes on past "Quantidade".
                g->setCurrentIndex(g->model()->index(0, 2));
                QTest::keyClick(g, Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget(), g);
                EXPECT_EQ(celula(g), QPoint(0, 4));
                // Nothing chosen: the line keeps what it had.
                ConsultaRoteirizada::escolher = 0;
                ConsultaRoteirizada::escolherTexto.reset();
                g->setCurrentIndex(g->model()->index(0, 0));
                QTest::keyClick(g, Qt::Key_F4);
                ASSERT_TRUE(reativar(&tela));
                EXPECT_EQ(p.field("CODIGO").asString(), t.codigo);
                p.cancel();
                tela.btnSair->click();
            });
    }
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

TEST_P(TelasCustos, ProductBulkUpdateLooksUpSubgroupAndReferenceByF4)
{
    fixture();
    grupoSubgrupoReferencia();
    RegistrarFormulario(QStringLiteral("Tfrmcons_subgrupo_produto"), [] { return new ConsultaSubgrupo; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_referencia"), [] { return new ConsultaRoteirizada; });
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_preco_venda_produto>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_preco_venda_produto"),
        [&](Tfrmmov_alteracao_custo_padrao_preco_venda_produto& tela) {
            // No group: every group's subgroups; the chosen one brings its group.
            ConsultaRoteirizada::escolher = 7;
            ConsultaRoteirizada::escolherTexto.reset();
            ConsultaSubgrupo::grupoEscolhido = 5;
            tela.edtsubgrupo_produto->setFocus();
            QTest::keyClick(tela.edtsubgrupo_produto, Qt::Key_F4);
            ASSERT_TRUE(reativar(&tela));
            EXPECT_EQ(ConsultaSubgrupo::grupoRecebido, 0);
            EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXDESCRICAO_SUBGRUPO_PRODUTO");
            EXPECT_EQ(tela.grupo->edit->text(), "5");
            EXPECT_EQ(tela.grupo->nome->text(), "MOVEIS");
            EXPECT_EQ(tela.edtsubgrupo_produto->text(), "7");
            EXPECT_EQ(tela.edtdescricao_subgrupo_produto->text(), "MESAS");
            // With the group: its own subgroups, searched from the group's name.
            QTest::keyClick(tela.edtsubgrupo_produto, Qt::Key_F4);
            ASSERT_TRUE(reativar(&tela));
            EXPECT_EQ(ConsultaSubgrupo::grupoRecebido, 5);
            EXPECT_EQ(ConsultaRoteirizada::textoRecebido, "MOVEIS");
            EXPECT_EQ(tela.edtdescricao_subgrupo_produto->text(), "MESAS");

            // The reference lookup answers the reference itself.
            ConsultaRoteirizada::escolher = 0;
            ConsultaRoteirizada::escolherTexto = QStringLiteral("REF-1");
            tela.edtreferencia->setFocus();
            QTest::keyClick(tela.edtreferencia, Qt::Key_F4);
            ASSERT_TRUE(reativar(&tela));
            ConsultaRoteirizada::escolherTexto.reset();
            EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXDESCRICAO_REFERENCIA");
            EXPECT_EQ(tela.edtreferencia->text(), "REF-1");
            EXPECT_EQ(tela.edtdescricao_referencia->text(), "LINHA MESA");
            EXPECT_EQ(QApplication::focusWidget(), tela.edtreferencia);
            tela.btnSair->click();
        });
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

// A subgroup the group lacks or a reference not on file, typed in the bulk
// update, is refused where it was typed, naming the field, the typing kept
// (emptied, the update would reach every product of the group), and again by
// "Filtrar"; one on file shows its name.
TEST_P(TelasCustos, ProductBulkUpdateRefusesASubgroupOrReferenceNotOnFile)
{
    fixture();
    grupoSubgrupoReferencia();
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_alteracao_custo_padrao_preco_venda_produto>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_preco_venda_produto"),
        [&](Tfrmmov_alteracao_custo_padrao_preco_venda_produto& tela) {
            telasteste::digitarESair(tela.grupo->edit, QStringLiteral("5"), telasteste::Saida::Tab);
            const struct {
                QLineEdit* campo;
                QLineEdit* descricao;
                const char* digitado;
                const char* recusa; // nullptr: taken
                const char* nome;
            } casos[] = {
                {tela.edtsubgrupo_produto, tela.edtdescricao_subgrupo_produto, "99",
                 "O código 99 não está cadastrado em SubGrupo. Verifique...", ""},
                {tela.edtsubgrupo_produto, tela.edtdescricao_subgrupo_produto, "7", nullptr, "MESAS"},
                {tela.edtreferencia, tela.edtdescricao_referencia, "REF-9",
                 "O código REF-9 não está cadastrado em Referência. Verifique...", ""},
                {tela.edtreferencia, tela.edtdescricao_referencia, "REF-1", nullptr, "LINHA MESA"},
            };
            for (const auto& c : casos) {
                SCOPED_TRACE(c.digitado);
                d.clear();
                if (c.recusa)
                    d.answerOk();
                telasteste::digitarESair(c.campo, QString::fromLatin1(c.digitado), telasteste::Saida::Tab);
                EXPECT_EQ(c.descricao->text(), QString::fromLatin1(c.nome));
                if (!c.recusa) {
                    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
                    continue;
                }
                ASSERT_EQ(d.shown().size(), 1u);
                EXPECT_EQ(d.lastText(), QString::fromUtf8(c.recusa));
                EXPECT_EQ(QApplication::focusWidget(), c.campo);
                EXPECT_EQ(c.campo->text(), QString::fromLatin1(c.digitado));
                // "Filtrar", the focus still in the field, meets the same
                // refusal and lists nothing.
                d.answerOk();
                telasteste::clicar(tela.btnfiltrar);
                QApplication::processEvents();
                ASSERT_EQ(d.shown().size(), 2u);
                EXPECT_EQ(d.lastText(), QString::fromUtf8(c.recusa));
                EXPECT_EQ(QApplication::focusWidget(), c.campo);
                EXPECT_EQ(tela.tbtemp->recordCount(), 0);
            }
            tela.btnSair->click();
        });
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(TelasCustos);
