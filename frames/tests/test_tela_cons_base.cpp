#include "services/globais.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/utela_cons_base.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

const int kEmpresaConsulta = testsupport::novaEmpresa();

void executar(db::Transaction& tr, const QString& sql)
{
    db::Query q(tr, sql);
    q.execute();
    tr.commitRetaining();
}

// Scratch tables of this test, with indexes named as the lookups expect.
void criarTabelas(db::Database& banco)
{
    if (banco.tables().contains(QStringLiteral("TCB_NOME")))
        return;
    db::Transaction tr(banco);
    tr.start();
    executar(tr, "CREATE TABLE TCB_NOME (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, "
                 "DESCRICAO VARCHAR(50), PRIMARY KEY (EMPRESA, CADASTRO))");
    executar(tr, "CREATE INDEX IDXDESCRICAO_TCB_NOME ON TCB_NOME (EMPRESA, DESCRICAO)");
    executar(tr, "CREATE TABLE TCB_FANT (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, "
                 "NOME VARCHAR(50), FANTASIA VARCHAR(50), INATIVO CHAR(1), PRIMARY KEY (EMPRESA, CADASTRO))");
    executar(tr, "CREATE INDEX IDXNOME_TCB_FANT ON TCB_FANT (EMPRESA, NOME)");
    executar(tr, "CREATE INDEX IDXFANTASIA_TCB_FANT ON TCB_FANT (EMPRESA, FANTASIA)");
    executar(tr, "CREATE TABLE TCB_MOV (EMPRESA INTEGER NOT NULL, NUMERO INTEGER NOT NULL, "
                 "DESCRICAO VARCHAR(50), EMISSAO TIMESTAMP, VENCIMENTO DATE, PRIMARY KEY (EMPRESA, NUMERO))");
    executar(tr, "CREATE INDEX IDXEMISSAO_TCB_MOV ON TCB_MOV (EMPRESA, EMISSAO)");
    executar(tr, "CREATE INDEX IDXVENCIMENTO_TCB_MOV ON TCB_MOV (EMPRESA, VENCIMENTO)");
    executar(tr, "CREATE INDEX IDXDESCRICAO_TCB_MOV ON TCB_MOV (EMPRESA, DESCRICAO)");
    tr.commit();
}

class TelaConsBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = testsupport::openEmbedded();
        criarTabelas(banco);
        db::Transaction tr(banco);
        tr.start();
        for (const char* t : {"TCB_NOME", "TCB_FANT", "TCB_MOV"})
            executar(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA IN (%2, %3)")
                             .arg(QLatin1String(t)).arg(kEmpresaConsulta).arg(kEmpresaConsulta + 1));
        const std::pair<int, const char*> nomes[] = {
            {1, "TORNO"}, {2, "FRESA"}, {3, "ABRASIVO"}, {5, "MARTELO"}, {8, "LIXA"}, {9, "CHAVE"}};
        for (const auto& [codigo, descricao] : nomes) {
            db::Query ins(tr, "INSERT INTO TCB_NOME VALUES (:E, :C, :D)");
            ins.setInt("E", kEmpresaConsulta);
            ins.setInt("C", codigo);
            ins.setString("D", QString::fromUtf8(descricao));
            ins.execute();
        }
        struct Fant {
            int codigo;
            const char *nome, *fantasia, *inativo;
        };
        const Fant fants[] = {{1, "ZELIA COMERCIO", "ALFA", "1"},
                              {2, "BRUNO REPRESENTACOES", "ZETA", "2"}, // inactive
                              {3, "CARLA VENDAS", "MEIO", nullptr},   // NULL is active
                              {4, "ANA SILVA", "BETA", "1"}};
        for (const Fant& f : fants) {
            db::Query ins(tr, "INSERT INTO TCB_FANT VALUES (:E, :C, :N, :F, :I)");
            ins.setInt("E", kEmpresaConsulta);
            ins.setInt("C", f.codigo);
            ins.setString("N", f.nome);
            ins.setString("F", f.fantasia);
            if (f.inativo)
                ins.setString("I", f.inativo);
            else
                ins.setNull("I");
            ins.execute();
        }
        struct Mov {
            int numero;
            const char* descricao;
            QDateTime emissao;
            QDate vencimento;
        };
        const Mov movs[] = {
            {10, "RECIBO ALUGUEL", QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QDate(2024, 4, 1)},
            {11, "RECIBO AGUA", QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QDate(2024, 12, 31)},
            {12, "ENVIO SEDEX", QDateTime(QDate(2024, 12, 31), QTime(23, 59)), QDate(2024, 1, 5)},
            {13, "BOLETO LUZ", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QDate(2024, 2, 10)}};
        for (const Mov& m : movs) {
            db::Query ins(tr, "INSERT INTO TCB_MOV VALUES (:E, :N, :D, :T, :V)");
            ins.setInt("E", kEmpresaConsulta);
            ins.setInt("N", m.numero);
            ins.setString("D", m.descricao);
            ins.setDateTime("T", m.emissao);
            ins.setDate("V", m.vencimento);
            ins.execute();
        }
        // Another company's rows never show.
        executar(tr, QStringLiteral("INSERT INTO TCB_NOME VALUES (%1, 4, 'ABACO')").arg(kEmpresaConsulta + 1));
        executar(tr, QStringLiteral("INSERT INTO TCB_FANT VALUES (%1, 9, 'AAA OUTRA', 'AAA', '1')").arg(kEmpresaConsulta + 1));
        tr.commit();
        EmpresaAtual = kEmpresaConsulta;
        ReiniciarProtocoloPesquisa();
        IndicePesquisaNome = QStringLiteral("IDXDESCRICAO_TCB_NOME");
        // This test's lookups, registered as the program registers its own:
        // the access check refuses a screen whose name it does not know.
        RegistrarFormulario(QStringLiteral("Tfrmcons_tcb"), [this] {
            return new TfrmTela_Cons_Nome("frmcons_tcb", TfrmTela_Cons_Nome::declaracaoTabela("TCB_NOME"), banco);
        });
        RegistrarFormulario(QStringLiteral("Tfrmcons_tcbf"), [this] {
            return new Tfrmtela_cons_nome_fantasia("frmcons_tcbf",
                                                   Tfrmtela_cons_nome_fantasia::declaracaoTabela("TCB_FANT"), banco);
        });
        RegistrarFormulario(QStringLiteral("Tfrmcons_tcbm"), [this] {
            return new TfrmTela_Cons_Mov_Data("frmcons_tcbm", TfrmTela_Cons_Mov_Data::declaracaoTabela("TCB_MOV"),
                                              banco);
        });
    }
    void TearDown() override
    {
        for (const char* classe : {"Tfrmcons_tcb", "Tfrmcons_tcbf", "Tfrmcons_tcbm"})
            RegistrarFormulario(QString::fromLatin1(classe), {});
        ReiniciarProtocoloPesquisa();
    }

    static std::vector<int> codigos(TfrmConsultaBase& t)
    {
        std::vector<int> r;
        for (int i = 0; i < t.janela().rowCount(); ++i)
            r.push_back(t.janela().codigo(i));
        return r;
    }

    db::Database banco;
    ScriptedDialogs dialogos;
};

using CodigosTela = std::vector<int>;

// Answers the value prompt: checks the mode and label it opens with, types
// the keys after the one that opened it and confirms.
ScriptedDialogs::DialogHandler prompt(const QString& modo, const QString& rotulo, const QString& teclas)
{
    return [=](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        EXPECT_EQ(ModoPesquisa, modo);
        EXPECT_EQ(RotuloPesquisa, rotulo);
        p.show();
        QTest::keyClicks(p.edtprocura, teclas);
        QTest::keyClick(p.edtprocura, Qt::Key_Return);
        return p.result();
    };
}

TEST(TelaConsBaseIndice, ColumnComesFromTheIndexNameOrTheDefault)
{
    struct Caso {
        const char *indice, *tabela, *esperado;
    } casos[] = {
        {"IDXDESCRICAO_DEPARTAMENTO", "DEPARTAMENTO", "DESCRICAO"},
        {"idxnome_clientes", "CLIENTES", "NOME"},
        {"IDXDATA_EMISSAO_NOTAS", "NOTAS", "DATA_EMISSAO"},
        {"", "NOTAS", "PADRAO"},
        {"IDXNOME_OUTRA", "NOTAS", "PADRAO"},        // another table's index
        {"IDX_NOTAS", "NOTAS", "PADRAO"},            // no column
        {"IDXNO\"ME_NOTAS", "NOTAS", "PADRAO"},      // not a column name
        {"IDXNOME; DROP_NOTAS", "NOTAS", "PADRAO"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ColunaDoIndice(c.indice, c.tabela, "PADRAO"), QString(c.esperado)) << c.indice;
}

TEST_F(TelaConsBaseTest, NomeShowPositionsByCodeOrByNameFromTheMode)
{
    // Mode "s": the code order, at the nearest code.
    ModoPesquisa = "s";
    TextoPesquisa = "4";
    {
        TfrmTela_Cons_Nome tela("frmcons_tcb", TfrmTela_Cons_Nome::declaracaoTabela("TCB_NOME"), banco);
        tela.show();
        EXPECT_EQ(tela.windowTitle(), QString("Tela de Consulta dos Cadastros..."));
        EXPECT_FALSE(tela.cbordem->isChecked());
        EXPECT_EQ(tela.cbordem->text(), QString("Ordenar pela Descrição"));
        EXPECT_EQ(codigos(tela), (CodigosTela{5, 8, 9}));
        EXPECT_EQ(tela.janela().codigoAtual(), 5);
    }
    // Any other mode: the description order, at the nearest name.
    ModoPesquisa = "n";
    TextoPesquisa = "G";
    {
        TfrmTela_Cons_Nome tela("frmcons_tcb", TfrmTela_Cons_Nome::declaracaoTabela("TCB_NOME"), banco);
        tela.show();
        EXPECT_TRUE(tela.cbordem->isChecked());
        EXPECT_EQ(codigos(tela), (CodigosTela{8, 5, 1})); // LIXA, MARTELO, TORNO
        // "Voltar" answers the row's code.
        tela.DBGrid1->setCurrentIndex(tela.modelo().index(1, 0));
        tela.btnVoltar->click();
        EXPECT_EQ(CodigoSelecionado, 5);
    }
}

TEST_F(TelaConsBaseTest, NomeButtonsAnswerThroughTheProtocol)
{
    // "Sair" leaves the 0 the caller set; no "Novo" unless allowed.
    CodigoSelecionado = 0;
    NovoCadastroSolicitado = true; // reset on show
    {
        TfrmTela_Cons_Nome tela("frmcons_tcb", TfrmTela_Cons_Nome::declaracaoTabela("TCB_NOME"), banco);
        tela.show();
        EXPECT_FALSE(NovoCadastroSolicitado);
        EXPECT_FALSE(tela.btnnovo->isVisible());
        EXPECT_EQ(tela.btnSair->text(), QString("Sair"));
        EXPECT_EQ(tela.btnVoltar->text(), QString("Voltar"));
        tela.btnSair->click();
        EXPECT_EQ(CodigoSelecionado, 0);
    }
    PermiteNovoCadastro = true;
    {
        TfrmTela_Cons_Nome tela("frmcons_tcb", TfrmTela_Cons_Nome::declaracaoTabela("TCB_NOME"), banco);
        tela.show();
        ASSERT_TRUE(tela.btnnovo->isVisible());
        EXPECT_EQ(tela.btnnovo->text(), QString("Novo"));
        tela.btnnovo->click();
        EXPECT_TRUE(NovoCadastroSolicitado);
        EXPECT_EQ(CodigoSelecionado, 0);
    }
}

TEST_F(TelaConsBaseTest, NomeTypedKeySwitchesTheOrderBox)
{
    ModoPesquisa = "n";
    TfrmTela_Cons_Nome tela("frmcons_tcb", TfrmTela_Cons_Nome::declaracaoTabela("TCB_NOME"), banco);
    tela.show();
    ASSERT_TRUE(tela.cbordem->isChecked());
    // A digit: the code order, the prompt in mode "s" over the code title.
    dialogos.onDialog(prompt("s", "Cadastro", ""));
    QTest::keyClick(tela.DBGrid1, Qt::Key_6);
    EXPECT_EQ(TextoPesquisa, QString("6"));
    EXPECT_FALSE(tela.cbordem->isChecked());
    EXPECT_EQ(codigos(tela), (CodigosTela{8, 9}));
    // A letter: the description order again.
    dialogos.onDialog(prompt("n", "Descrição", "i"));
    QTest::keyClick(tela.DBGrid1, Qt::Key_F);
    EXPECT_TRUE(tela.cbordem->isChecked());
    EXPECT_EQ(TextoPesquisa, QString("FI"));
    EXPECT_EQ(tela.janela().codigoAtual(), 2); // FRESA
    // A click on the code title goes back to the code order.
    emit tela.DBGrid1->horizontalHeader()->sectionClicked(0);
    EXPECT_FALSE(tela.cbordem->isChecked());
    EXPECT_EQ(codigos(tela), (CodigosTela{1, 2, 3, 5, 8, 9}));
    EXPECT_EQ(dialogos.dialogsShown().size(), 2u);
}

DeclaracaoConsulta declaracaoFantasia()
{
    IndicePesquisaNome = QStringLiteral("IDXNOME_TCB_FANT");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_TCB_FANT");
    return Tfrmtela_cons_nome_fantasia::declaracaoTabela("TCB_FANT");
}

TEST_F(TelaConsBaseTest, FantasiaHidesInactiveUntilF5AndSwitchesOrdersByKey)
{
    ModoPesquisa = "s"; // the name order all the same
    Tfrmtela_cons_nome_fantasia tela("frmcons_tcbf", declaracaoFantasia(), banco);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QString("Tela de Consulta de Nome / Fantasia..."));
    EXPECT_TRUE(tela.cbordem->isChecked());
    EXPECT_FALSE(tela.cbfantasia->isChecked());
    EXPECT_EQ(tela.cbinativo->text(), QString("Listar os Inativos ( F5 )"));
    EXPECT_EQ(codigos(tela), (CodigosTela{4, 3, 1})); // BRUNO is inactive
    QTest::keyClick(tela.DBGrid1, Qt::Key_F5);
    EXPECT_TRUE(tela.cbinativo->isChecked());
    EXPECT_EQ(codigos(tela), (CodigosTela{4, 2, 3, 1}));
    QTest::keyClick(tela.DBGrid1, Qt::Key_F5);
    EXPECT_EQ(codigos(tela), (CodigosTela{4, 3, 1}));
    // F3: the trade-name order; F1: the code order; F2: the name order.
    QTest::keyClick(tela.DBGrid1, Qt::Key_F3);
    EXPECT_TRUE(tela.cbfantasia->isChecked());
    EXPECT_FALSE(tela.cbordem->isChecked());
    EXPECT_EQ(codigos(tela), (CodigosTela{1, 4, 3}));
    QTest::keyClick(tela.DBGrid1, Qt::Key_F1);
    EXPECT_FALSE(tela.cbfantasia->isChecked());
    EXPECT_FALSE(tela.cbordem->isChecked());
    EXPECT_EQ(codigos(tela), (CodigosTela{1, 3, 4}));
    QTest::keyClick(tela.DBGrid1, Qt::Key_F2);
    EXPECT_TRUE(tela.cbordem->isChecked());
    EXPECT_EQ(codigos(tela), (CodigosTela{4, 3, 1}));
}

TEST_F(TelaConsBaseTest, FantasiaTypedKeyKeepsTheTradeNameOrder)
{
    Tfrmtela_cons_nome_fantasia tela("frmcons_tcbf", declaracaoFantasia(), banco);
    tela.show();
    tela.cbfantasia->click();
    ASSERT_EQ(tela.janela().ordem(), 1);
    dialogos.onDialog(prompt("n", "Fantasia / Sobrenome", ""));
    QTest::keyClick(tela.DBGrid1, Qt::Key_M);
    EXPECT_TRUE(tela.cbfantasia->isChecked());
    EXPECT_EQ(tela.janela().codigoAtual(), 3); // MEIO
    tela.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, 3);
}

DeclaracaoConsulta declaracaoMov()
{
    IndicePesquisaAlternativo = QStringLiteral("IDXDESCRICAO_TCB_MOV");
    IndicePesquisaData = QStringLiteral("IDXEMISSAO_TCB_MOV");
    return TfrmTela_Cons_Mov_Data::declaracaoTabela("TCB_MOV");
}

TEST_F(TelaConsBaseTest, MovDataShowsInTheOrderOfTheMode)
{
    struct Caso {
        const char *modo, *texto;
        bool descricao, data;
        CodigosTela esperado;
    } casos[] = {
        {"s", "11", false, false, {11, 12, 13}},
        {"d", "01/06/2024", false, true, {13, 12}},       // from that day on
        {"d", "31/12/2024", false, true, {12}},           // a time of day on it still counts
        {"d", "12/31/2024", false, true, {11, 10, 13, 12}}, // not a date: from the start
        {"n", "R", false, false, {11, 10}},               // description order
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.texto);
        ModoPesquisa = c.modo;
        TextoPesquisa = c.texto;
        PermiteNovoCadastro = true; // this kind never offers "Novo"
        TfrmTela_Cons_Mov_Data tela("frmcons_tcbm", declaracaoMov(), banco);
        tela.show();
        EXPECT_FALSE(tela.btnNovo->isVisible());
        EXPECT_EQ(tela.cbdata->isChecked(), c.data);
        EXPECT_EQ(tela.cbdescricao->isChecked(), QString(c.modo) == "n" || c.descricao);
        EXPECT_EQ(codigos(tela), c.esperado);
    }
}

TEST_F(TelaConsBaseTest, MovDataTypedDateAndIgnoredLetter)
{
    ModoPesquisa = "d";
    TfrmTela_Cons_Mov_Data tela("frmcons_tcbm", declaracaoMov(), banco);
    tela.show();
    ASSERT_TRUE(tela.cbdata->isChecked());
    // A letter in the date order opens no prompt and changes nothing.
    QTest::keyClick(tela.DBGrid1, Qt::Key_X);
    EXPECT_TRUE(dialogos.dialogsShown().empty());
    EXPECT_TRUE(tela.cbdata->isChecked());
    // Digits typed in the prompt get the date separators.
    dialogos.onDialog(prompt("d", "Emissão", "0032024"));
    QTest::keyClick(tela.DBGrid1, Qt::Key_1);
    EXPECT_EQ(TextoPesquisa, QString("10/03/2024"));
    EXPECT_EQ(codigos(tela), (CodigosTela{10, 13, 12}));
    tela.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, 10);
}

TEST_F(TelaConsBaseTest, MovDataOrdersByTheDateIndexTheCallerNames)
{
    ModoPesquisa = "d";
    TextoPesquisa = "01/02/2024";
    IndicePesquisaData = QStringLiteral("IDXVENCIMENTO_TCB_MOV");
    DeclaracaoConsulta d = TfrmTela_Cons_Mov_Data::declaracaoTabela("TCB_MOV");
    TfrmTela_Cons_Mov_Data tela("frmcons_tcbm", d, banco);
    tela.show();
    EXPECT_EQ(codigos(tela), (CodigosTela{13, 10, 11}));
}

} // namespace
