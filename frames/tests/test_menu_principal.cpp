/*
 * Checks the table behind the main menu and the rules that turn it into what a user sees. The
 * first tests walk the table itself: codes, parents, names, form classes and flags. The next ones
 * feed sets of allowed form names to the visibility calculation, which decides entries, toolbar
 * buttons and top menus without a database. The last ones use a database to see how those sets are
 * read from the right rows and how company parameters choose between variants of a form.
 */
#include "services/globais.h"
#include "frames/menu_principal.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "tests/support/telas_teste.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <QSet>
#include <atomic>

using testsupport::DatabaseTest;

namespace {

// Texts in the table may be null pointers, which become an empty string here; the rest is read as
// UTF-8 because captions carry accents.
QString s(const char* t)
{
    return t ? QString::fromUtf8(t) : QString();
}

using testsupport::novaEmpresa;
using telasteste::executar;

} // namespace

// Every caption's code is the code column, the holder's code is its prefix,
// and names are unique: the screen code printed on reports comes from here.
TEST(MenuPrincipal, CaptionsCodesAndParentsAgree)
{
    // Filled as the walk goes on, so a parent is found only if it came earlier. That turns the
    // lookup below into a test of the table's order too.
    QHash<QString, const EntradaMenu*> porNome;
    for (const EntradaMenu& e : EntradasMenu()) {
        const QString legenda = s(e.legenda);
        SCOPED_TRACE(legenda.toStdString());
        if (e.tipo == TipoEntradaMenu::Separador) {
            EXPECT_EQ(legenda, QString("-"));
            EXPECT_TRUE(s(e.nome).isEmpty());
        } else {
            EXPECT_EQ(CodigoDaLegenda(legenda), s(e.codigo));
            ASSERT_FALSE(s(e.nome).isEmpty());
            EXPECT_FALSE(porNome.contains(s(e.nome))) << "duplicate name";
            porNome.insert(s(e.nome), &e);
        }
        if (s(e.pai).isEmpty())
            continue;
        const EntradaMenu* pai = porNome.value(s(e.pai));
        ASSERT_NE(pai, nullptr) << "holder after its entries";
        EXPECT_EQ(pai->tipo, TipoEntradaMenu::Menu);
        // The dot matters: without it, code 1.25 would pass as a child of 1.2. An entry with code
        // 1.25.6 has to sit under a holder with code 1.25.
        if (!s(e.codigo).isEmpty())
            EXPECT_TRUE(s(e.codigo).startsWith(s(pai->codigo) + "."));
    }
    // Counts once more at the end: a repeated name would replace the earlier key and leave the map
    // smaller than the number of entries that are not separators.
    EXPECT_EQ(porNome.size(), EntradasMenu().size() - std::count_if(EntradasMenu().begin(), EntradasMenu().end(),
                                                                      [](const EntradaMenu& e) {
                                                                          return e.tipo == TipoEntradaMenu::Separador;
                                                                      }));
}

// Most entries need no special treatment because their class is "Tfrm" plus their name. This keeps
// the two columns in step when an entry is added or renamed.
TEST(MenuPrincipal, DefaultEntriesOpenTheFormOfTheirName)
{
    int padrao = 0;
    for (const EntradaMenu& e : EntradasMenu()) {
        if (e.tipo != TipoEntradaMenu::Item || e.acao == AcaoMenu::Nenhuma || !e.classe)
            continue;
        const QString nome = s(e.nome);
        // These open a class that differs from their name or depends on something else, so they
        // are left out here; several are checked one by one further down.
        if (nome.startsWith("mn") || e.acao == AcaoMenu::VarianteParsis || e.acao == AcaoMenu::HistoricoCliente
            || e.acao == AcaoMenu::OcorrenciaTitulo || nome == "cons_historico_fornecedor_02")
            continue;
        EXPECT_EQ(s(e.classe), "Tfrm" + nome) << nome.toStdString();
        ++padrao;
    }
    // Guards against a loop that passes because nearly everything was skipped.
    EXPECT_GT(padrao, 300);
    // The entries the table of special actions names.
    EXPECT_EQ(s(EntradaMenuPorNome("cons_historico_cliente_02")->classe), QString("Tfrmcons_historico_cliente"));
    EXPECT_EQ(s(EntradaMenuPorNome("cons_historico_fornecedor_02")->classe), QString("Tfrmcons_historico_fornecedor"));
    EXPECT_EQ(s(EntradaMenuPorNome("mov_ocorrencia_titulo")->classe), QString("Tfrmmov_contas_receber"));
    EXPECT_EQ(s(EntradaMenuPorNome("mnsql")->classe), QString("Tfrmsql"));
    // Written in capitals on purpose: the lookup by name ignores case.
    EXPECT_EQ(s(EntradaMenuPorNome("MNBACKUP")->classe), QString("TfrmBackup"));
    EXPECT_EQ(EntradaMenuPorNome("mov_contas_receber_antecipacao")->acao, AcaoMenu::Nenhuma);
    // An unknown name gives null, so callers have to test the result before using it.
    EXPECT_EQ(EntradaMenuPorNome("nao_existe"), nullptr);
}

TEST(MenuPrincipal, CaptionsKeptAsWritten)
{
    // Duplicate codes keep their captions; odd spacing stays.
    QStringList dois_tres_dezenove;
    for (const EntradaMenu& e : EntradasMenu())
        if (s(e.codigo) == "2.3.19")
            dois_tres_dezenove << s(e.legenda);
    // Two entries share the code 2.3.19, so a code does not identify an entry; only the name does.
    // The list also fixes their order in the table.
    EXPECT_EQ(dois_tres_dezenove, (QStringList{"2.3.19 - Movimentação do Estoque...",
                                               "2.3.19 - Movimentação do Estoque (Conferência)..."}));
    // The trailing blank is part of the caption, and so is the double blank in the next one;
    // trimming the table would break both.
    EXPECT_EQ(s(EntradaMenuPorNome("rel_mapa_comissao_venda_detalhado")->legenda),
              QString("3.4.3.8 - Vendas ( Detalhado )... "));
    EXPECT_EQ(s(EntradaMenuPorNome("rel_conhecimento_transporte")->legenda),
              QString("3.4.12 -  Conhecimento de Transporte Eletrônico"));
    EXPECT_EQ(s(EntradaMenuPorNome("cad_ramo_atividade")->legenda), QString("1.10 - Ramo\\Atividade..."));
    EXPECT_EQ(CodigoDaLegenda("&1.2.3 - Cadastro..."), QString("1.2.3"));
    // A caption without a code yields an empty string, not its text.
    EXPECT_EQ(CodigoDaLegenda("Papel de Parede..."), QString());
}

TEST(MenuPrincipal, FlagsOfSpecialEntries)
{
    struct Caso {
        const char* nome;
        // Has three values and not two, because an entry may also leave the setting as it finds
        // it.
        NovoCadastroMenu novo;
        bool restaura;
    };
    const Caso casos[] = {
        {"cad_aliquota_estado", NovoCadastroMenu::Liga, false},           // 1.3
        {"cad_tributo_cofins", NovoCadastroMenu::Liga, false},            // 1.25.6
        {"cad_estrutura_produto", NovoCadastroMenu::Liga, false},         // 3.1.5
        {"cad_formulas_consumo_material", NovoCadastroMenu::Desliga, false}, // 3.1.8
        {"mov_nota_fiscal_compra", NovoCadastroMenu::Desliga, false},     // 2.3.4
        {"parsis", NovoCadastroMenu::Mantem, false},                      // 1.1
        {"cons_historico_fornecedor", NovoCadastroMenu::Mantem, true},    // 2.2.1
        {"mov_planilha_custo_produto", NovoCadastroMenu::Mantem, true},   // 6.3.4
        {"mov_orcamento_gasto_fixo_mensal_acerto_saldos", NovoCadastroMenu::Desliga, false}, // 6.3.6
        {"mov_emissao_etiqueta_produto", NovoCadastroMenu::Desliga, false}, // 10.2
        {"mnsuporte_tecnico_ftp", NovoCadastroMenu::Mantem, true},
    };
    for (const Caso& c : casos) {
        const EntradaMenu* e = EntradaMenuPorNome(c.nome);
        ASSERT_NE(e, nullptr) << c.nome;
        EXPECT_EQ(e->novoCadastro, c.novo) << c.nome;
        EXPECT_EQ(e->tem(FlagRestauraTitulo), c.restaura) << c.nome;
    }
    // These entries are visible without any right, so the support password is what guards them;
    // the two flags are therefore checked together.
    for (const char* nome : {"mnsql", "mnsuporte_tecnico", "mnatualizacao", "mnatualizacao_ftp", "mnparametro_sistema"}) {
        EXPECT_TRUE(EntradaMenuPorNome(nome)->tem(FlagSenhaSuporte)) << nome;
        EXPECT_TRUE(EntradaMenuPorNome(nome)->tem(FlagSempreVisivel)) << nome;
    }
    EXPECT_FALSE(EntradaMenuPorNome("mnbackup")->tem(FlagSenhaSuporte));
}

TEST(MenuPrincipal, NoRightsShowOnlyUtilitiesAndSubmenuHolders)
{
    // With an empty set of rights and the second argument false, what remains visible comes from
    // the table's flags and the fixed menus alone.
    const VisibilidadeMenu v = CalcularVisibilidadeMenu({}, false);
    for (const EntradaMenu& e : EntradasMenu()) {
        if (e.tipo != TipoEntradaMenu::Item && e.tipo != TipoEntradaMenu::Vazio)
            continue;
        // A name missing from the result reads as false, so an entry the calculation forgot would
        // count as hidden.
        EXPECT_EQ(v.entradas.value(s(e.nome)), e.tem(FlagSempreVisivel)) << e.nome;
    }
    for (const char* topo : {"mngeral", "mncompras", "mnvendas", "mnfinanceiro", "mnproducao", "mncustos",
                             "mnrecursos_humanos", "mnexportacao", "mnutilitarios", "mnsair"})
        EXPECT_TRUE(v.entradas.value(topo)) << topo;
    for (const char* topo : {"mngerencial", "mnemissao", "mnsuporte"})
        EXPECT_FALSE(v.entradas.value(topo)) << topo;
    // Depends on the second argument and not on a right: the next test passes true and finds this
    // entry visible.
    EXPECT_FALSE(v.entradas.value("mnespelho_banco_dados"));
    EXPECT_FALSE(v.entradas.value("mnacessa_suporte_online"));
    // Buttons repeating an entry are all disabled; the backup's is its own.
    ASSERT_FALSE(v.botoes.isEmpty());
    // The check that the list is not empty has to come first, or this loop could pass without
    // looking at a single button.
    for (auto it = v.botoes.cbegin(); it != v.botoes.cend(); ++it)
        EXPECT_FALSE(it.value()) << it.key().toStdString();
    EXPECT_FALSE(v.botoes.contains("sbbackup"));
}

TEST(MenuPrincipal, RightsDecideEntriesButtonsAndMenus)
{
    // Rights are given as form names, "frm" plus the entry's name, in lower case. The occurrence
    // entry's own name is included to show that it does not help that entry.
    const VisibilidadeMenu v = CalcularVisibilidadeMenu({"frmcad_produto", "frmrel_mapa_posicao_geral",
                                                         "frmmov_ocorrencia_titulo"},
                                                        true);
    EXPECT_TRUE(v.entradas.value("cad_produto"));
    EXPECT_TRUE(v.botoes.value("sbcad_produto"));
    EXPECT_FALSE(v.botoes.value("sbcad_cliente"));
    // Hidden in the test without rights, this menu appears with the set given here, while
    // mnemissao stays hidden.
    EXPECT_TRUE(v.entradas.value("mngerencial"));
    EXPECT_FALSE(v.entradas.value("mnemissao"));
    // 4.3.3.4 follows 4.3.3.1 whatever its own right.
    EXPECT_FALSE(v.entradas.value("mov_ocorrencia_titulo"));
    EXPECT_TRUE(v.entradas.value("mnespelho_banco_dados"));

    // The occurrence entry opens the receivables class, so the right on that form is the one that
    // shows it.
    const VisibilidadeMenu w = CalcularVisibilidadeMenu({"frmmov_contas_receber"}, false);
    EXPECT_TRUE(w.entradas.value("mov_ocorrencia_titulo"));
    EXPECT_TRUE(w.botoes.value("sbmov_contas_receber"));
}

// Provides a new company with no rights and no parameters; each test inserts what it needs. No
// user is set, because the functions under test receive the user as an argument.
class MenuPrincipalBanco : public DatabaseTest {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        banco = open();
        modulo = std::make_unique<Tdm>(banco);
        dm = modulo.get();
        EmpresaAtual = novaEmpresa();
    }
    void TearDown() override
    {
        dm = nullptr;
        modulo.reset();
        // Drops the company parameters held in memory, so the next test cannot see those of this
        // company.
        ParsisEmpresaAtual().limpar();
        ReiniciarGlobais();
    }
    db::Database banco;
    std::unique_ptr<Tdm> modulo;
};

// Five right rows are written but only one may count: it must belong to the user, hold '2' and be
// under the screen's own module.
TEST_P(MenuPrincipalBanco, RightsReadFromPrivilegeRows)
{
    const int empresa = EmpresaAtual;
    // Gives each company its own block of ten codes by its last two digits: company 1234 gets
    // 37340, and the test uses 37340 to 37342. Companies that end alike share a block, which is
    // why the screens are written with UPDATE OR INSERT.
    const int base = 37000 + (empresa % 100) * 10;
    executar(banco, QString("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                            "VALUES (%1, 'Produtos', 'FRMCAD_PRODUTO', 1) MATCHING (CADASTRO)").arg(base));
    executar(banco, QString("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                            "VALUES (%1, 'Clientes', 'frmcad_cliente', 1) MATCHING (CADASTRO)").arg(base + 1));
    executar(banco, QString("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (%1, 7, 1, %2, '2')")
                        .arg(empresa).arg(base));
    executar(banco, QString("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (%1, 7, 1, %2, '1')")
                        .arg(empresa).arg(base + 1));
    // Another user's right is not this user's.
    executar(banco, QString("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (%1, 8, 1, %2, '2')")
                        .arg(empresa).arg(base + 1));
    // A right under another module is not the screen's: the access check would refuse it.
    executar(banco, QString("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                            "VALUES (%1, 'Fornecedores', 'frmcad_fornecedor', 2) MATCHING (CADASTRO)").arg(base + 2));
    // Granted under module 1 while the screen is in module 2, so it must not appear in the result.
    executar(banco, QString("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (%1, 7, 1, %2, '2')")
                        .arg(empresa).arg(base + 2));
    const QSet<QString> telas = TelasPermitidasUsuario(empresa, 7);
    // The form name was stored in capitals and comes back in lower case, the form the visibility
    // calculation expects.
    EXPECT_EQ(telas, (QSet<QString>{"frmcad_produto"}));
    EXPECT_TRUE(TelasPermitidasUsuario(empresa, 9).isEmpty());
}

// The class of an order form is the entry's usual class with a suffix taken from the company's
// parameters, so the same click can open different forms in different companies.
TEST_P(MenuPrincipalBanco, OrderTypeVariantsFromCompanyParameters)
{
    const EntradaMenu& pedido = *EntradaMenuPorNome("mov_pedido_venda");
    const EntradaMenu& ordem = *EntradaMenuPorNome("mov_ordem_producao");
    const EntradaMenu& baixa = *EntradaMenuPorNome("mov_ordem_producao_baixa");
    executar(banco, QString("INSERT INTO PARSIS (EMPRESA, TIPO_PEDIDO_VENDA, TIPO_ORDEM_PRODUCAO) "
                            "VALUES (%1, 'Facção', 'Madeireira')").arg(EmpresaAtual));
    EXPECT_EQ(ClasseFormularioEntrada(pedido), QString("Tfrmmov_pedido_venda_faccao"));
    // The suffix is spelled "madereira" although the stored value is 'Madeireira'; the text is
    // mapped to a class and not merely stripped of accents.
    EXPECT_EQ(ClasseFormularioEntrada(ordem), QString("Tfrmmov_ordem_producao_madereira"));
    // The parameters are read again at every click.
    executar(banco, QString("UPDATE PARSIS SET TIPO_PEDIDO_VENDA = 'Madeireira', TIPO_ORDEM_PRODUCAO = 'Facção' "
                            "WHERE EMPRESA = %1").arg(EmpresaAtual));
    EXPECT_EQ(ClasseFormularioEntrada(pedido), QString("Tfrmmov_pedido_venda_madereira"));
    EXPECT_EQ(ClasseFormularioEntrada(ordem), QString("Tfrmmov_ordem_producao_faccao"));
    // The variant goes in the middle: the production order class, then "_faccao", then "_baixa".
    // Adding it at the end would name another class.
    EXPECT_EQ(ClasseFormularioEntrada(baixa), QString("Tfrmmov_ordem_producao_faccao_baixa"));
}

// Instantiates the database tests of this suite; the plain TEST cases above need no engine and run
// once.
KELMARIS_ON_BOTH_ENGINES(MenuPrincipalBanco);
