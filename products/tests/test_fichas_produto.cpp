// The product sheets on a small fixture: the rows each sheet reads, the
// composition sheet in text mode, the process sheet through its PDF, and
// the no-data message of the dialog.
#include "frames/relatorio_base.h"
#include "products/fichas_produto.h"
#include "products/telas_products.h"
#include "products/uimprimir_produto.h"
#include "services/mensagem_programas.h"
#include "platform/db/transaction.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

// Fixture for the sheets of product 10, which has a line in each area the sheets read, and of
// product 12, which has none. Stored and current prices differ on purpose, so an expected total
// shows which of the two a sheet used. Changing one amount here moves the totals of several sheets
// in the tests below.
class FichasProduto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProducts();
        concederAcesso({QStringLiteral("frmimprimir_produto")});
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, TIPO_BASE_COMPOSICAO_PRODUTO) "
                 "VALUES (:E, 'METALURGICA MODELO', 'Base da Composição sob Medida')",
                 {{"E", EmpresaAtual}});
        // Cost, length and weight are given for each item because the cut and current-cost sheets
        // work from them. Items 10, 11, 12 and 30 keep zeros, since their own figures do not enter
        // the expected totals.
        const auto item = [this](int codigo, const char* descricao, double custo, double comprimento, double peso) {
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, PRECO_CUSTO, COMPRIMENTO, PESO_PRODUCAO) "
                     "VALUES (:E, :C, :D, 'PC', :P, :CO, :PE)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)}, {"P", custo},
                      {"CO", comprimento}, {"PE", peso}});
        };
        item(10, "MESA", 0, 0, 0);
        item(11, "GAVETA", 0, 0, 0);
        item(12, "SEM NADA", 0, 0, 0);
        item(20, "TAMPO", 3.5, 0, 0);
        item(21, "PE", 1.5, 0, 0);
        item(22, "BARRA", 10, 6, 12);
        item(30, "PINTURA", 0, 0, 0);
        const QVariantMap e{{"E", EmpresaAtual}};
        // The stored value 4 is not the item's cost 3.5. Two pieces therefore make 8 on the sheet
        // with stored values and 7 on those with the current cost.
        executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE, "
                 "VALOR_MATERIAL, FORMULA_CONSUMO) VALUES (:E, 10, 1, 20, 'TAMPO', 2, 4, 5)", e);
        // Stored value 1 against a cost of 1.5: four pieces make 4 or 6. No formula is given, so
        // its column has to come out empty.
        executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE, "
                 "VALOR_MATERIAL) VALUES (:E, 10, 2, 21, 'PE', 4, 1)", e);
        // The same item 21 under the sub-assembly: three pieces make 3 at the stored value and 4.5
        // at the current cost, for one GAVETA.
        executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE, "
                 "VALOR_MATERIAL) VALUES (:E, 11, 1, 21, 'PE', 3, 1)", e);
        // Two GAVETA go into one MESA, which doubles the 3 and the 4.5 above wherever the quantity
        // in the product is applied.
        executar("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, QUANTIDADE) "
                 "VALUES (:E, 10, 1, 11, 2)", e);
        executar("INSERT INTO PRODUTO_PROCESSO_CORTE (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'SERRA')", e);
        // The cut length is 1500 while the bar's own length is 6. Two cuts make 3000, which taken
        // as 3 out of 6 is half a bar, and half of the weight 12 gives the 6 expected below.
        executar("INSERT INTO PRODUTO_CORTE (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE, COMPRIMENTO, "
                 "PROCESSO_CORTE) VALUES (:E, 10, 1, 22, 2, 1500, 1)", e);
        executar("INSERT INTO PROCESSO_PRODUCAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 4, 'SOLDA')", e);
        executar("INSERT INTO PRODUTO_PROCESSOS (EMPRESA, PRODUTO, SEQ, PROCESSO, QUANTIDADE, VALOR_UNITARIO) "
                 "VALUES (:E, 10, 1, 4, 2, 7.5)", e);
        executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01', 'CORTE')", e);
        executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, DATA_REVISAO, SETOR) "
                 "VALUES (:E, 8, 'VISTA FRONTAL', 2, '2024-03-05', '01')", e);
        executar("INSERT INTO PRODUTO_DESENHO (EMPRESA, PRODUTO, DESENHO) VALUES (:E, 10, 8)", e);
        // Drawing codes are text: a code with letters prints as typed.
        executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, SETOR) "
                 "VALUES (:E, 'A-12', 'VISTA LATERAL', 1, '01')", e);
        executar("INSERT INTO PRODUTO_DESENHO (EMPRESA, PRODUTO, DESENHO) VALUES (:E, 10, 'A-12')", e);
        executar("INSERT INTO PRODUTO_SERVICO_TERCERIALIZADO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE, "
                 "PRECO_CUSTO) VALUES (:E, 10, 1, 30, 1, 12)", e);
        // This service has no MATERIA_PRIMA. Its price of 99 is far from the other amounts, so it
        // would show at once if the line slipped into the service sheet.
        executar("INSERT INTO PRODUTO_SERVICO_TERCERIALIZADO (EMPRESA, PRODUTO, SEQ, QUANTIDADE, PRECO_CUSTO) "
                 "VALUES (:E, 10, 2, 1, 99)", e);
        // Comes after the PARSIS insert, so that the row is there when the company parameters are
        // opened.
        AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        // The dialog test sets this global, and the next test in the same process would otherwise
        // start with product 12 still chosen.
        NumeroDocumento = 0;
        TesteComModulo::TearDown();
    }
    // "campo=valor" of each line, the fields given.
    static QStringList linhas(const DadosFichaProduto& d, const QStringList& campos)
    {
        // An empty or null value leaves nothing between its bars, so a missing formula reads as
        // "PE||4|1|4". Comparing whole lists checks the number and the order of the lines along
        // with their values.
        QStringList r;
        for (int i = 0; i < d.linhas.size(); ++i) {
            QStringList valores;
            for (const QString& c : campos)
                valores << d.valor(i, c).toString();
            r << valores.join(QLatin1Char('|'));
        }
        return r;
    }
};

TEST_P(FichasProduto, EachSheetReadsItsLinesAndLeavesOutWhatIsEmpty)
{
    db::Transaction tr(dm->Interbase);
    const int e = EmpresaAtual;

    // By type of line: own lines at the current cost, the cut weights, each
    // sub-assembly a group of its own with its quantity in the product applied.
    const DadosFichaProduto tecnica = FichaComposicaoSubconjunto(tr, e, 10);
    // PE comes before TAMPO although its SEQ is 2, so the expected order within a type is not that
    // of SEQ. The totals are 4 x 1.5, 2 x 3.5 and 6 x 10. For GAVETA, 3 pieces times 2
    // sub-assemblies give 6, and 6 x 1.5 gives 9.
    EXPECT_EQ(linhas(tecnica, {"TIPO", "SEQUENCIAL", "DESCRICAO_TIPO", "DESCRICAO_MATERIAL", "QUANTIDADE", "VALOR", "TOTAL"}),
              (QStringList{QString::fromUtf8("BASE COMPOSIÇÃO|1||PE|4|1.5|6"),
                           QString::fromUtf8("BASE COMPOSIÇÃO|1||TAMPO|2|3.5|7"), "CORTE|1||BARRA|6|10|60",
                           "SUBCONJUNTO|2|11 - GAVETA|PE|6|1.5|9"}));

    // At the stored values: the sub-assembly list and the general total.
    const DadosFichaProduto composicao = FichaComposicao(tr, e, 10);
    EXPECT_EQ(linhas(composicao, {"DESCRICAO", "FORMULA_CONSUMO", "QUANTIDADE", "VALOR", "TOTAL"}),
              (QStringList{"PE||4|1|4", "TAMPO|5|2|4|8"}));
    // Stops the test here if the list is empty, because the next lines index its first element.
    ASSERT_EQ(composicao.subconjuntos.size(), 1);
    EXPECT_EQ(composicao.subconjuntos[0].descricao, "GAVETA");
    // The cost of one GAVETA, 3 x 1. The quantity 2 is applied only in the general total, 12 + 3 x
    // 2 = 18.
    EXPECT_DOUBLE_EQ(composicao.subconjuntos[0].precoCusto, 3.0);
    EXPECT_DOUBLE_EQ(composicao.totalGeral, 12.0 + 3.0 * 2);

    // Materials at the current cost, then the services that name an item.
    const DadosFichaProduto servico = FichaComposicaoServico(tr, e, 10, true);
    EXPECT_TRUE(servico.mapaServicos);
    // The service without an item is absent here, and its 99 appears in no total.
    EXPECT_EQ(linhas(servico, {"TIPO", "MATERIA_PRIMA", "TOTAL"}),
              (QStringList{"Material|20|7", "Material|21|6", "Servico|30|12"}));
    // The general total is 7 + 6 for the materials plus 4.5 x 2 for the sub-assembly, 22 in all.
    // The service's 12 has its own line but is not part of this sum.
    EXPECT_DOUBLE_EQ(servico.totalGeral, 13.0 + 4.5 * 2);

    EXPECT_EQ(linhas(FichaDesenhos(tr, e, 10), {"DESENHO", "DESCRICAO", "REVISAO", "SETOR", "DESCRICAO_SETOR"}),
              (QStringList{"8|VISTA FRONTAL|2|01|CORTE", "A-12|VISTA LATERAL|1|01|CORTE"}));
    EXPECT_EQ(linhas(FichaProcessos(tr, e, 10), {"PRODUTO_CODIGO_DESCRICAO", "DESCRICAO_PROCESSO", "TOTAL"}),
              QStringList{"10 - MESA|SOLDA|15"});
    // One line for the cut: QUANTIDADE is 1 and QUANTIDADE_CORTE is the 2 stored in the row, while
    // the weight 6 is already that of both cuts.
    EXPECT_EQ(linhas(FichaCortes(tr, e, 10), {"PROCESSO_CORTE_DESCRICAO", "MATERIA_PRIMA", "QUANTIDADE",
                                               "QUANTIDADE_CORTE", "PESO", "PESO_TOTAL", "TOTAL"}),
              QStringList{"SERRA|22|1|2|6|6|2"});

    // A product with nothing under it: no sheet has a line, not even an empty one.
    EXPECT_TRUE(FichaComposicaoSubconjunto(tr, e, 12).vazio());
    EXPECT_TRUE(FichaComposicao(tr, e, 12).vazio());
    // Same call as above with the last argument false: the flag on the sheet follows that
    // argument, here on a product with no lines.
    EXPECT_FALSE(FichaComposicaoServico(tr, e, 12, false).mapaServicos);
    EXPECT_TRUE(FichaCortes(tr, e, 12).vazio());
    // Product 999 is not in the table at all, unlike 12, which exists without lines. Both must
    // give an empty sheet and no error.
    EXPECT_TRUE(FichaProcessos(tr, e, 999).vazio());
    tr.commit();
}

TEST_P(FichasProduto, CompositionInTextModeAndProcessesThroughThePdf)
{
    db::Transaction tr(dm->Interbase);
    const DadosFichaProduto composicao = FichaComposicao(tr, EmpresaAtual, 10);
    const DadosFichaProduto processos = FichaProcessos(tr, EmpresaAtual, 10);
    // The transaction ends before the layouts are built. The sheets carry their own rows and
    // totals, so printing needs no open transaction.
    tr.commit();

    // The title is a global and has to be set before the layout is built. It is set again before
    // the second report, which looks for its own title in the PDF.
    TituloRelatorio = QString::fromUtf8("Mapa da Composição Técnica do Produto");
    report::Report texto;
    // The text report passes true as the second flag and the PDF report further down passes false;
    // the other two flags are the same in both calls.
    MontarLayoutFichaProduto(texto.layout(), DocumentoFichaProduto::ComposicaoTecnica, composicao, false, true, false);
    report::MemoryDataSource fonte(composicao.campos, composicao.linhas);
    texto.setDataSource(&fonte);
    const QString t = texto.toText();
    // Numbers are looked for as printed, with a decimal comma: 3,000 is the cost of one GAVETA,
    // 8,000 the TAMPO line, 12,000 the materials and 18,000 the general total. A failure shows the
    // whole text, so the missing piece can be searched for in it.
    for (const char* esperado : {"METALURGICA MODELO", "Produto..........:", "SubConjuntos.:", "GAVETA", "3,000",
                                 "Fórmula", "TAMPO", "8,000", "T.O.T.A.L...:", "12,000", "T.O.T.A.L    G.E.R.A.L...:",
                                 "18,000"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();

    TituloRelatorio = QString::fromUtf8("Processos de Produção");
    report::Report grafico;
    MontarLayoutFichaProduto(grafico.layout(), DocumentoFichaProduto::ProcessosProducao, processos, false, false, false);
    report::MemoryDataSource fonteProcessos(processos.campos, processos.linhas);
    grafico.setDataSource(&fonteProcessos);
    // The folder and the PDF in it are removed when this object goes out of scope, so the file
    // must be read before the test ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("processos.pdf"));
    ASSERT_TRUE(grafico.savePdf(pdf));
    const QString p = pdfteste::textoPdf(pdf);
    // The search is by substring: "15,00" is the 2 x 7.5 of the SOLDA process and would match with
    // more decimals too.
    for (const char* esperado : {"Processos de Produção", "Produto.:", "MESA", "Descrição do Processo de Produção",
                                 "SOLDA", "2,000", "7,500", "15,00", "T.O.T.A.L.:"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(esperado))) << esperado << "\n" << p.toStdString();
}

TEST_P(FichasProduto, DialogTellsWhenTheChosenSheetHasNothingAndStaysOpen)
{
    ScriptedDialogs d;
    // Product 12 has no lines, and the number is set before the dialog is built.
    NumeroDocumento = 12;
    Tfrmimprimir_produto t;
    t.show();
    EXPECT_EQ(t.windowTitle(), QString::fromUtf8("Selecione a Impressão..."));
    EXPECT_EQ(t.rgdocumento.indice(), 0);
    t.rgdocumento.escolher(4);
    // The answer has to be queued before printing, because the message box opens inside Imprimir
    // and takes it from there.
    d.answerOk();
    t.Imprimir();
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    EXPECT_TRUE(t.isVisible());
}

// Each test above runs once per engine, so the SQL of the fixture and of the sheets has to be
// valid on both.
INSTANTIATE_TEST_SUITE_P(Engines, FichasProduto,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
