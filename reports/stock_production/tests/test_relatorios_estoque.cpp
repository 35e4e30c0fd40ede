// The stock and production reports: what each lists for its filters, in
// which order, and the totals of the size-grid map against totals the test
// computes from its own rows.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_estoque_produto_grade_por_grupo_subgrupo.h"
#include "reports/stock_production/urel_mapa_estrutura_materia_prima.h"
#include "reports/stock_production/urel_mapa_lote_producao.h"
#include "reports/stock_production/urel_materia_prima_resumido.h"

#include "platform/os/numbers.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/dialogs.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

using relatoriosteste::coluna;
using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

// SetUp runs again before each TEST_P case below, so the screens are registered and permitted
// before a test constructs one. The tests add their own rows with inserir or sql, normally under
// EmpresaAtual. SaldosGrade is a plain TEST: it calls a free function and uses nothing from here.
class RelatoriosEstoque : public RelatorioTeste {
protected:
    void SetUp() override
    {
        // The base fixture goes first; the registration and permissions below build on what it
        // prepares.
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        // A permission is given by screen class name, each with its own number. A test that opens
        // another report needs its line here as well.
        permitir(QStringLiteral("frmrel_mapa_estrutura_materia_prima"), 38101);
        permitir(QStringLiteral("frmrel_materia_prima_resumido"), 38102);
        permitir(QStringLiteral("frmrel_mapa_estoque_produto_grade_por_grupo_subgrupo"), 38103);
        permitir(QStringLiteral("frmrel_mapa_lote_producao"), 38104);
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }
};

} // namespace

TEST_P(RelatoriosEstoque, StructureMapListsParentsBeforeChildren)
{
    // The codes are inserted out of order, so the order expected below cannot come from insertion.
    // They are all padded to twelve characters. A blank has a lower character code than a digit,
    // which puts "01.  .  .   " before "01.01.  .   " and so a parent before its children.
    for (const char* c : {"01.01.  .   ", "02.  .  .   ", "01.  .  .   ", "01.01.01.001"})
        inserir(QStringLiteral("ESTRUTURA_MATERIA_PRIMA"), {{"EMPRESA", EmpresaAtual},
                                                            {"CADASTRO", QString::fromLatin1(c)},
                                                            {"DESCRICAO", QStringLiteral("E ") + QString::fromLatin1(c)},
                                                            {"TIPO", QStringLiteral("Sintético")},
                                                            {"INATIVO", QStringLiteral("1")}});
    // Declared before the screen and so destroyed after it. Replies are queued with answerOk()
    // before the call that raises the message.
    ScriptedDialogs d;
    Tfrmrel_mapa_estrutura_materia_prima r;
    // Nothing in the test sets the bounds, so the values read after this call are the ones the
    // screen chose itself.
    r.show();
    // Defaults: the first and last structure of the company.
    EXPECT_EQ(r.estrutura.inicial->texto(), "01.  .  .   ");
    EXPECT_EQ(r.estrutura.inicial->nome->text(), "E 01.  .  .   ");
    EXPECT_EQ(r.estrutura.final->texto(), "02.  .  .   ");
    // The column values come back without their trailing blanks, while blanks inside the code
    // stay: "01.  .  .   " is expected as "01.  .  .". The page text checked further down keeps
    // the full twelve characters.
    EXPECT_EQ(coluna(r, QStringLiteral("CADASTRO")),
              (QStringList{"01.  .  .", "01.01.  .", "01.01.01.001", "02.  .  ."}));
    EXPECT_EQ(TituloRelatorio, "Mapa da Estrutura dos Materiais");
    // The page shows the codes as stored, dots and blanks included.
    EXPECT_TRUE(textos(r.layoutRelatorio(QStringLiteral("qr_windows"))).contains("01.01.  .   "));

    // The final bound is not widened: 01 to 01 is structure 01 alone.
    r.estrutura.final->definir(QStringLiteral("01.  .  .   "), QStringLiteral("E 01"));
    // 01.01 sorts after the final bound "01.  .  .   ", so the children of 01 fall outside a range
    // that ends on their parent.
    EXPECT_EQ(coluna(r, QStringLiteral("CADASTRO")), QStringList{"01.  .  ."});

    // Both emptied: the blank masks match nothing.
    r.estrutura.inicial->definir(QString(), QString());
    r.estrutura.final->definir(QString(), QString());
    // The reply must be waiting before the report runs, since the empty result raises a message.
    // "<nada>" stands for a report that ran and found no rows, unlike the "<recusado>" of the
    // other tests, where a filter is rejected.
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("CADASTRO")), QStringList{"<nada>"});
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
}

TEST_P(RelatoriosEstoque, LotsMapOpenClosedAndReferenceRange)
{
    // These four references are registered. Lot 5 below uses "ZZ", which is left out on purpose to
    // show that such a lot is not listed.
    for (const char* ref : {"A", "AZ", "B", "B1"})
        inserir(QStringLiteral("REFERENCIA"), {{"EMPRESA", EmpresaAtual},
                                               {"REFERENCIA", QString::fromLatin1(ref)},
                                               {"DESCRICAO", QStringLiteral("Ref ") + QString::fromLatin1(ref)}});
    inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 10}, {"DESCRICAO", "CAMISA"}});
    // Quantity less committed quantity gives the balance: lot 1 has 100 - 40 = 60, lot 2 has 0,
    // lot 3 has 50 - 60 = -10. Lot 4 has 10 left but lies outside the range once it ends at B.
    const struct {
        int numero;
        const char* referencia;
        int quantidade;
        // A QVariant rather than an int, so that lot 6 can store a null. Null counts as nothing
        // committed and gives a balance of 30.
        QVariant empenhada;
    } lotes[] = {{1, "A", 100, 40}, {2, "A", 100, 100}, {3, "AZ", 50, 60}, {4, "B1", 10, 0}, {5, "ZZ", 10, 0},
                 {6, "A", 30, QVariant()}};  // carried over with nothing committed recorded: open
    // FATURADO is 7 on every lot and plays no part in the balance: lot 1 is expected with 60, not
    // 53.
    for (const auto& l : lotes)
        inserir(QStringLiteral("LOTE"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", l.numero},
                                         {"REFERENCIA", QString::fromLatin1(l.referencia)}, {"PRODUTO", 10},
                                         {"QUANTIDADE", l.quantidade}, {"EMPENHADA", l.empenhada}, {"FATURADO", 7}});
    ScriptedDialogs d;
    Tfrmrel_mapa_lote_producao r;
    r.show();
    // The defaults are the first and last registered references in text order, so the final one is
    // "B1" and not the "ZZ" that only a lot mentions.
    EXPECT_EQ(r.referencia.inicial->texto(), "A");
    EXPECT_EQ(r.referencia.final->texto(), "B1");
    r.referencia.final->definir(QStringLiteral("B"), QStringLiteral("Ref B"));
    // Open by default: quantity above the committed quantity.
    EXPECT_EQ(coluna(r, QStringLiteral("L_NUMERO")), (QStringList{"1", "6"}));
    EXPECT_EQ(coluna(r, QStringLiteral("L_SALDO")), (QStringList{"60", "30"}));
    EXPECT_EQ(TituloRelatorio, "Mapa dos Lotes de Produção ( Abertos )");
    // Choice 2 lists the closed lots, those with a balance of zero or less. A lot committed beyond
    // its quantity keeps its negative balance, as lot 3 does with -10.
    r.rgexibir.escolher(2);
    EXPECT_EQ(coluna(r, QStringLiteral("L_NUMERO")), (QStringList{"2", "3"}));
    EXPECT_EQ(coluna(r, QStringLiteral("L_SALDO")), (QStringList{"0", "-10"}));
    // Choice 0 drops the open or closed condition. The lots then come by reference and by number
    // within it: 1, 2 and 6 under A, then 3 under AZ.
    r.rgexibir.escolher(0);
    // A text range: AZ lies between A and B, B1 after B; an unregistered reference never shows.
    EXPECT_EQ(coluna(r, QStringLiteral("L_NUMERO")), (QStringList{"1", "2", "6", "3"}));
    EXPECT_EQ(TituloRelatorio, "Mapa dos Lotes de Produção ( Todos )");

    // Only the final bound is emptied, and the message names that side. The structure map above
    // behaves differently: its empty bounds are accepted and simply match nothing.
    r.referencia.final->definir(QString(), QString());
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("L_NUMERO")), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Referência Final não informado. Verifique...");
}

TEST(SaldosGrade, LabelsMatchExactlyAndRoundToWholeUnits)
{
    // M appears twice and the last label is empty, to cover a repeated size and an unused
    // position. The balances that follow include near misses of these labels: "m" differs in case
    // and " G" has a leading blank.
    const QStringList grade{"P", "M", "G", "M", QString()};
    const QVariantList r = SaldosPorPosicaoGrade(grade, {{"P", 2.6}, {"M", 1.0}, {"m", 5.0}, {"GG", 9.0}, {" G", 4.0}});
    // The result has fifteen positions although only five labels were given.
    EXPECT_EQ(r.size(), 15);
    EXPECT_EQ(r[0].toDouble(), 3.0);
    // The 5.0 under "m" is not added; with case ignored this would be 6.
    EXPECT_EQ(r[1].toDouble(), 1.0);
    EXPECT_TRUE(r[2].isNull()); // " G" and "GG" are other labels
    EXPECT_TRUE(r[3].isNull()); // a repeated label counts at its first position only
    EXPECT_TRUE(r[4].isNull());
}

TEST_P(RelatoriosEstoque, SizeGridTotalsMatchTheRows)
{
    // Two groups, three subgroups, a letter grid and a numeric one, three colours.
    inserir(QStringLiteral("GRUPO_PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"DESCRICAO", "MALHAS"}});
    inserir(QStringLiteral("GRUPO_PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 2}, {"DESCRICAO", "TECIDOS"}});
    // A subgroup code counts only within its group: code 1 is CAMISAS in group 1 and CALCAS in
    // group 2. The subgroup filter near the end of the test depends on this.
    for (const auto& [g, s, nome] : {std::tuple{1, 1, "CAMISAS"}, std::tuple{1, 2, "BLUSAS"}, std::tuple{2, 1, "CALCAS"}})
        inserir(QStringLiteral("SUBGRUPO_PRODUTO"),
                {{"EMPRESA", EmpresaAtual}, {"GRUPO", g}, {"CADASTRO", s}, {"DESCRICAO", QString::fromLatin1(nome)}});
    inserir(QStringLiteral("GRADE_PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"DESCRICAO", "LETRAS"},
                                              {"TAMANHO_01", "P"}, {"TAMANHO_02", "M"}, {"TAMANHO_03", "G"}});
    inserir(QStringLiteral("GRADE_PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 2}, {"DESCRICAO", "NUMEROS"},
                                              {"TAMANHO_01", "38"}, {"TAMANHO_02", "40"}, {"TAMANHO_03", "42"}});
    for (const auto& [c, nome] : {std::pair{1, "AZUL"}, std::pair{2, "BRANCO"}, std::pair{3, "PRETO"}})
        inserir(QStringLiteral("CORES"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", c}, {"DESCRICAO", QString::fromLatin1(nome)}});
    // INATIVO "1" marks a product in use and "2" an inactive one, so 104 shows only when inactive
    // products are asked for.
    const struct Produto {
        int codigo, grupo, subgrupo, grade;
        const char* descricao;
        double preco;
        const char* inativo;
    } produtos[] = {{101, 1, 1, 1, "CAMISA POLO", 50.0, "1"}, {102, 1, 2, 1, "BLUSA", 30.0, "1"},
                    {201, 2, 1, 2, "CALCA JEANS", 120.0, "1"}, {103, 1, 1, 1, "CAMISA LISA", 40.0, "1"},
                    {104, 1, 1, 1, "CAMISA VELHA", 10.0, "2"}};
    // SALDO is 1 on each product and matches no sum of bar-code balances. The expected totals
    // therefore hold only if the report adds up the bar-code rows.
    for (const Produto& p : produtos)
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", p.codigo}, {"GRUPO", p.grupo},
                                            {"SUBGRUPO", p.subgrupo}, {"GRADE_PRODUTO", p.grade},
                                            {"DESCRICAO", QString::fromLatin1(p.descricao)}, {"PRECO_VENDA", p.preco},
                                            {"REFERENCIA", QStringLiteral("R%1").arg(p.codigo)},
                                            {"CLASSIFICACAO_PRODUTO", "Acabado"},
                                            {"INATIVO", QString::fromLatin1(p.inativo)}, {"SALDO", 1}});
    // Product 103 has no bar codes; "GG" is not in the letter grid; 2.6 rounds to 3.
    const struct Barra {
        int produto, cor;
        const char* tamanho;
        double saldo;
    } barras[] = {{101, 1, "P", 2.6}, {101, 1, "M", 4}, {101, 1, "GG", 7}, {101, 2, "G", 5}, {101, 2, "P", -1},
                  {102, 3, "M", 6}, {201, 1, "38", 3}, {201, 1, "42", 2}, {201, 3, "40", 10}, {104, 1, "P", 9}};
    // The number runs on across products. The braced list is evaluated from left to right, so
    // CODIGO_BARRA sees the value already raised by ++seq. With ten rows, company * 100 + seq
    // cannot repeat between companies; company 3 and row 2 would give 789302.
    int seq = 0;
    for (const Barra& b : barras)
        inserir(QStringLiteral("PRODUTO_CODIGO_BARRA"),
                {{"EMPRESA", EmpresaAtual}, {"PRODUTO", b.produto}, {"SEQ", ++seq}, {"COR", b.cor},
                 {"TAMANHO", QString::fromLatin1(b.tamanho)}, {"SALDO", b.saldo},
                 {"CODIGO_BARRA", QStringLiteral("789%1").arg(EmpresaAtual * 100 + seq)}});

    // The expected figures, from the rows above: sizes in the grid, rounded.
    const QHash<int, double> preco{{101, 50.0}, {102, 30.0}, {201, 120.0}, {103, 40.0}};
    QHash<int, double> qtdProduto;
    for (const Barra& b : barras) {
        // Leaves out the inactive product and the 7 pieces of size "GG", which the letter grid has
        // no column for.
        if (b.produto == 104 || QString::fromLatin1(b.tamanho) == "GG")
            continue;
        // Each row is rounded before it is added, so the totals agree with the whole units printed
        // in the columns. Product 101 gives 3 + 4 + 5 - 1 = 11, where the raw balances add up to
        // 10.6. The negative balance is subtracted, not ignored.
        qtdProduto[b.produto] += os::roundHalfAway(b.saldo, 0);
    }
    // With 11, 6 and 15 pieces for products 101, 102 and 201, the quantity is 32 and the value 550
    // + 180 + 1800 = 2530.
    double qtdTotal = 0, valorTotal = 0;
    for (auto it = qtdProduto.begin(); it != qtdProduto.end(); ++it) {
        qtdTotal += it.value();
        valorTotal += it.value() * preco.value(it.key());
    }
    // 11 * 50 + 6 * 30 = 730, the subtotal of group 1. Product 103 also belongs to it but has no
    // quantity.
    const double valorGrupo1 = qtdProduto[101] * 50.0 + qtdProduto[102] * 30.0;

    ScriptedDialogs d;
    Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo r;
    r.show();
    EXPECT_EQ(r.grupo.inicial->valor(), 1);
    EXPECT_EQ(r.grupo.final->valor(), 2);
    // One line per product and colour; the product without bar codes has one empty line.
    EXPECT_EQ(coluna(r, QStringLiteral("DESCRICAO"), true),
              (QStringList{"BLUSA", "CAMISA LISA", "CAMISA POLO", "CAMISA POLO", "CALCA JEANS", "CALCA JEANS"}));
    // A size without a bar-code row is empty, not 0: BLUSA has only an M, CAMISA LISA has no bar
    // codes, and the second CALCA JEANS line has only a 40. The two CAMISA POLO lines are colours
    // 1 and 2, with 2.6 rounded to 3 and the negative balance kept.
    EXPECT_EQ(coluna(r, QStringLiteral("SALDO_01"), true), (QStringList{"", "", "3", "-1", "3", ""}));
    // The size labels come from the product's grid, so they are present even on the line of the
    // product without bar codes.
    EXPECT_EQ(coluna(r, QStringLiteral("TAMANHO_02"), true), (QStringList{"M", "M", "M", "M", "40", "40"}));
    // contains() on this list compares whole texts, so a total must stand on the page as an item
    // of its own and not merely inside a longer figure.
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    const ui::NumberFormat quantidade(QStringLiteral(",0.000")), dinheiro(QStringLiteral(",0.00"));
    EXPECT_TRUE(t.contains(quantidade.format(qtdTotal))) << quantidade.format(qtdTotal).toStdString();
    EXPECT_TRUE(t.contains(dinheiro.format(valorTotal))) << dinheiro.format(valorTotal).toStdString();
    EXPECT_TRUE(t.contains(dinheiro.format(valorGrupo1))) << dinheiro.format(valorGrupo1).toStdString();
    // The subtotal of one product over its two colours: 11 * 50 = 550.
    EXPECT_TRUE(t.contains(dinheiro.format(qtdProduto[101] * 50.0)));
    EXPECT_TRUE(t.contains("T.O.T.A.L    G.E.R.A.L. ==>"));
    // Both layouts keep every column inside the printable width.
    for (const char* nome : {"qr_windows", "qr_dos"}) {
        const auto documento = r.layoutRelatorio(QString::fromLatin1(nome))->relatorio.generate();
        // A character-grid document measures in columns, so its limit is the column count. The
        // other kind measures along the page width, less the right margin. The 0.01 below absorbs
        // floating-point error.
        const double direita = documento->isCharacterGrid()
                                   ? documento->columns
                                   : documento->pageSize.width() - documento->margins.right();
        for (const auto& item : documento->pages.at(0).items)
            EXPECT_LE(item.x + item.w, direita + 0.01) << nome << " " << item.text.toStdString();
    }

    // Inactive products on request; subgroups of one group.
    r.cbinativos->setChecked(true);
    EXPECT_TRUE(coluna(r, QStringLiteral("DESCRICAO"), true).contains("CAMISA VELHA"));
    // Must be cleared again: CAMISA VELHA belongs to group 1, subgroup 1 and would join the list
    // expected for the subgroup filter.
    r.cbinativos->setChecked(false);
    // Choice 1 filters by a range of subgroups inside a single group. The initial group is hidden,
    // the final group field holds that one group and falls from 2 to 1, and the subgroup bounds
    // take the first and last codes of group 1.
    r.rgfiltrar.escolher(1);
    EXPECT_FALSE(r.grupo.inicial->edit->isVisibleTo(&r));
    EXPECT_EQ(r.grupo.final->valor(), 1);
    EXPECT_EQ(r.edtsubgrupo_inicial->valor(), 1);
    EXPECT_EQ(r.edtsubgrupo_final->valor(), 2);
    // buscar looks the code up and fills in the name, whereas definir sets the code and name it is
    // given. The lookup stays within group 1, hence CAMISAS and not CALCAS.
    r.edtsubgrupo_final->buscar(1);
    EXPECT_EQ(r.edtsubgrupo_final->nome->text(), "CAMISAS");
    // BLUSA drops out as subgroup 2. CALCA JEANS has subgroup code 1 too, but in group 2.
    EXPECT_EQ(coluna(r, QStringLiteral("DESCRICAO"), true), (QStringList{"CAMISA LISA", "CAMISA POLO", "CAMISA POLO"}));
    r.edtsubgrupo_final->definir(QString(), QString());
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("DESCRICAO"), true), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "SubGrupo Final não informado. Verifique...");
    // "Limpar" goes back to the group mode and leaves the balance boxes as they are.
    r.cbzerado->setChecked(true);
    r.cbnegativo->setChecked(true);
    r.cbinativos->setChecked(true);
    // cbzerado and cbnegativo were ticked just above so that their staying ticked can be seen.
    // cbpositivo was never touched, and its check shows that Limpar does not tick it.
    r.Limpar();
    EXPECT_EQ(r.rgfiltrar.indice(), 0);
    EXPECT_FALSE(r.cbinativos->isChecked());
    EXPECT_TRUE(r.cbzerado->isChecked());
    EXPECT_TRUE(r.cbnegativo->isChecked());
    EXPECT_FALSE(r.cbpositivo->isChecked());
}

TEST_P(RelatoriosEstoque, MaterialListLayoutsAndFilters)
{
    const int outra = EmpresaAtual + 1;
    inserir(QStringLiteral("GRUPO_MATERIA_PRIMA"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"DESCRICAO", "QUIMICOS"}});
    // Group 2 carries the same name in both companies, because the run over every company expects
    // their identical BOTAO to appear once.
    for (int empresa : {EmpresaAtual, outra})
        inserir(QStringLiteral("GRUPO_MATERIA_PRIMA"), {{"EMPRESA", empresa}, {"CADASTRO", 2}, {"DESCRICAO", "AVIAMENTOS"}});
    inserir(QStringLiteral("ESTRUTURA_MATERIA_PRIMA"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", "01.  .  .   "},
                                                        {"DESCRICAO", "BASE"}, {"TIPO", "Analítico"}, {"INATIVO", "1"}});
    // INATIVO "2" makes AGULHA inactive. TIPO_MATERIA_PRIMA "1" makes CAMISA a product, which
    // stays out of this report even when inactive items are listed. Only material 1, SODA,
    // receives a structure below.
    const struct {
        int empresa, codigo, grupo;
        const char* descricao;
        double custo;
        const char* inativo;
        const char* tipo;
    } materiais[] = {{EmpresaAtual, 1, 1, "SODA", 1.005, "1", "2"},   {EmpresaAtual, 2, 2, "BOTAO", 0.1, "1", "2"},
                     {EmpresaAtual, 3, 2, "AGULHA", 2, "2", "2"},     {EmpresaAtual, 4, 1, "CAMISA", 9, "1", "1"},
                     {outra, 2, 2, "BOTAO", 0.1, "1", "2"}};
    for (const auto& m : materiais)
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", m.empresa}, {"CADASTRO", m.codigo}, {"GRUPO_MATERIAL", m.grupo},
                                            {"DESCRICAO", QString::fromLatin1(m.descricao)}, {"PRECO_CUSTO", m.custo},
                                            {"INATIVO", QString::fromLatin1(m.inativo)}, {"UNIDADE", "UN"},
                                            {"TIPO_MATERIA_PRIMA", QString::fromLatin1(m.tipo)},
                                            {"ESTRUTURA", m.codigo == 1 ? QVariant("01.  .  .   ") : QVariant()}});
    ScriptedDialogs d;
    Tfrmrel_materia_prima_resumido r;
    r.show();
    // Only this company's materials are of interest: the company option.
    r.cbempresa->setChecked(true);
    EXPECT_TRUE(r.edtempresa->edit->isVisibleTo(&r));
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("PR_DESCRICAO"), true), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Empresa não Informado. Preencha o Campo para Continuar...");
    r.edtempresa->buscar(EmpresaAtual);
    // Group layout by group name: AVIAMENTOS before QUIMICOS; the inactive and the product left out.
    EXPECT_EQ(coluna(r, QStringLiteral("PR_DESCRICAO"), true), (QStringList{"BOTAO", "SODA"}));
    // The comparison is exact, so the company is the only filter described, and its label ends
    // with a carriage return.
    EXPECT_EQ(FiltroRelatorio1, "Empresa ==>\r");
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rl")));
    // The cost 1.005 is expected as "1,010": rounded to two decimals first and then shown with
    // three. BOTAO's 0.1 appears as "0,100".
    for (const char* esperado : {"Opções de Filtro ==>", "Código", "Descrição do Produto", "UN", "Ref.", "Preço Custo",
                                 "2 - AVIAMENTOS", "1 - QUIMICOS", "0,100", "1,010"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
    // The loop above checks that both headings are on the page. That matters because indexOf
    // returns -1 for a missing text, which would also count as earlier.
    EXPECT_LT(t.indexOf("2 - AVIAMENTOS"), t.indexOf("1 - QUIMICOS"));

    // Every company: the material alike in two companies comes once.
    r.cbempresa->setChecked(false);
    r.cblistar_inativos->setChecked(true);
    // Without ordering by description the materials come with codes 1, 2, 3; with it,
    // alphabetically.
    r.cbdescricao->setChecked(false);
    EXPECT_EQ(coluna(r, QStringLiteral("PR_DESCRICAO"), true), (QStringList{"SODA", "BOTAO", "AGULHA"}));
    r.cbdescricao->setChecked(true);
    EXPECT_EQ(coluna(r, QStringLiteral("PR_DESCRICAO"), true), (QStringList{"AGULHA", "BOTAO", "SODA"}));
    r.cbdescricao->setChecked(false);
    // The grouping choices exclude each other; none ticked gives the family layout.
    r.cbagrupar_estrutura->setChecked(true);
    EXPECT_FALSE(r.cbagrupar_grupo->isChecked());
    // Only SODA has a structure. The two materials without one come first, with an empty value.
    EXPECT_EQ(coluna(r, QStringLiteral("PR_ESTRUTURA"), true), (QStringList{"", "", "01.  .  ."}));
    r.cbagrupar_estrutura->setChecked(false);
    // The result is not compared; the call only has the report run with no grouping ticked.
    coluna(r, QStringLiteral("PR_DESCRICAO"), true);

    // A structure: checked against the register, bound as typed.
    r.cbestrutura->setChecked(true);
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("PR_DESCRICAO"), true), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Estrutura do Materia Prima não Informada. Preencha o Campo para Continuar...");
    // Structure codes are text, so the lookup takes the padded code as a string instead of a
    // number.
    r.edtestrutura->buscarTexto(QStringLiteral("01.  .  .   "));
    EXPECT_EQ(r.edtestrutura->nome->text(), "BASE");
    EXPECT_EQ(coluna(r, QStringLiteral("PR_DESCRICAO"), true), QStringList{"SODA"});
    // An exact match again: nothing from the earlier runs is left in the filter text.
    EXPECT_EQ(FiltroRelatorio2, "01.  .  .   \r");
}

// A subgroup or subfamily range left from the first parent is refused once
// the initial parent changes to one it does not belong to.
TEST_P(RelatoriosEstoque, MaterialListChildCodesAreReadWithinTheParentNowChosen)
{
    // The second company of the test before may be this one.
    for (const char* tabela : {"GRUPO_MATERIA_PRIMA", "FAMILIA_MATERIA_PRIMA"})
        sql(QStringLiteral("DELETE FROM %1 WHERE EMPRESA = %2").arg(QString::fromLatin1(tabela)).arg(EmpresaAtual));
    for (const char* tabela : {"GRUPO_MATERIA_PRIMA", "FAMILIA_MATERIA_PRIMA"})
        for (int c : {1, 2})
            inserir(QString::fromLatin1(tabela), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", c}, {"DESCRICAO", QStringLiteral("PAI %1").arg(c)}});
    // Parent 1 has children 1 and 2, and parent 2 has only child 5. Code 1 is therefore valid
    // under the first parent and unknown under the second. coluna names the parent column, which
    // differs between the two tables.
    const struct {
        const char* tabela;
        const char* coluna;
        int pai, codigo;
    } filhos[] = {{"SUBGRUPO_MATERIA_PRIMA", "GRUPO", 1, 1}, {"SUBGRUPO_MATERIA_PRIMA", "GRUPO", 1, 2},
                  {"SUBGRUPO_MATERIA_PRIMA", "GRUPO", 2, 5}, {"SUBFAMILIA_MATERIA_PRIMA", "FAMILIA", 1, 1},
                  {"SUBFAMILIA_MATERIA_PRIMA", "FAMILIA", 1, 2}, {"SUBFAMILIA_MATERIA_PRIMA", "FAMILIA", 2, 5}};
    for (const auto& f : filhos)
        inserir(QString::fromLatin1(f.tabela), {{"EMPRESA", EmpresaAtual}, {f.coluna, f.pai}, {"CADASTRO", f.codigo},
                                                {"DESCRICAO", QStringLiteral("FILHO %1").arg(f.codigo)}});
    // A material of the second group and family, without subgroup or subfamily.
    inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 9031}, {"GRUPO_MATERIAL", 2},
                                        {"FAMILIA_MATERIAL", 2}, {"DESCRICAO", QStringLiteral("FIO %1").arg(EmpresaAtual)},
                                        {"INATIVO", "1"}, {"UNIDADE", "UN"}, {"TIPO_MATERIA_PRIMA", "2"}});
    ScriptedDialogs d;
    Tfrmrel_materia_prima_resumido r;
    telasteste::mostrar(r);
    // The ranges are copied into the table, but their inicial and final are reached through
    // pointers, so a case works on the fields of the screen itself.
    const struct {
        QCheckBox *cbpai, *cbfilho;
        FaixaCodigosRelatorio pai, filho;
        const char* mensagem;
    } casos[] = {{r.cbgrupo, r.cbsubgrupo, r.grupo, r.subgrupo,
                  "O código 1 não está cadastrado em Subgrupo Inicial. Verifique..."},
                 {r.cbfamilia, r.cbsubfamilia, r.familia, r.subfamilia,
                  "O código 1 não está cadastrado em SubFamília Inicial. Verifique..."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // The second case reuses the screen, so the ticks and codes of the first have to go.
        r.Limpar();
        c.cbpai->setChecked(true);
        c.cbfilho->setChecked(true);
        // Both bounds were filled from parent 1. These are ASSERTs because the refusal below means
        // something only if the child range starts as 1 to 2.
        ASSERT_EQ(c.filho.inicial->valor(), 1);
        ASSERT_EQ(c.filho.final->valor(), 2);
        // The parent typed again and the print clicked straight away: the
        // child taken under the other parent is refused where it was typed,
        // the typing kept.
        QApplication::setActiveWindow(&r);
        QTest::mouseClick(c.pai.inicial->edit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), c.pai.inicial->edit);
        telasteste::digitar(c.pai.inicial->edit, QStringLiteral("2"));
        // Forgets earlier messages, so that the count below covers this print alone.
        d.clear();
        d.answerOk();
        telasteste::clicar(r.btnImprimir);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8(c.mensagem))) << d.lastText().toStdString();
        // No dialog was opened, so the print stopped at the refusal.
        EXPECT_TRUE(d.dialogsShown().empty());
        EXPECT_EQ(c.filho.inicial->edit->text(), "1");
        EXPECT_EQ(QApplication::focusWidget(), c.filho.inicial->edit);
        // The parent's own child passes.
        c.filho.inicial->buscar(5);
        c.filho.final->buscar(5);
        EXPECT_EQ(c.filho.final->nome->text(), "FILHO 5");
        d.answerOk();
        // Code 5 is accepted and the report runs, but FIO has no subgroup or subfamily, so nothing
        // is found. The queued reply answers that message.
        EXPECT_EQ(coluna(r, QStringLiteral("PR_DESCRICAO"), true), QStringList{"<nada>"});
        // The parent's range alone, left at this company's first and last
        // while every company is read, is this company's codes as typed.
        r.Limpar();
        telasteste::clicarCaixa(c.cbpai);
        ASSERT_EQ(c.pai.final->edit->text(), "2");
        // contains() rather than equality, because materials of other companies may be listed too.
        // The company number in the description picks out this company's row.
        EXPECT_TRUE(coluna(r, QStringLiteral("PR_DESCRICAO"), true).contains(QStringLiteral("FIO %1").arg(EmpresaAtual)));
    }
}

// Google Test runs TEST_P bodies only for a suite that is instantiated, so the fixture needs this
// line.
KELMARIS_ON_BOTH_ENGINES(RelatoriosEstoque);
