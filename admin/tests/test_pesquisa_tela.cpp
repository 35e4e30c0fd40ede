#include "frames/menu_principal.h"
#include "admin/upesquisa_tela.h"
#include "admin/uprivilegio_acesso.h"
#include "tests/support/modulo_teste.h"
#include "platform/db/memory_table.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

class PesquisaTela : public TesteComModulo {
protected:

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Registered as the program registers it: the access check refuses a
        // screen whose name it does not know.
        RegistrarTelasPrivilegios();
        // A word of this test only, so screens other tests registered never match.
        marca = QStringLiteral("ZQPT%1").arg(EmpresaAtual);
        criar(QStringLiteral("frmcad_cidade"), marca + QStringLiteral(" ALFA BETA"));
        criar(QStringLiteral("frmcad_pais"), marca + QStringLiteral(" BETA ALFA"));
        criar(QStringLiteral("frmcad_lista_servico"), marca + QStringLiteral(" ALFA GAMA BETA"));
        criar(QStringLiteral("frmcad_materia_prima"), marca + QStringLiteral(" ALFA MATERIAL BETA"));
        criar(QStringLiteral("frmsem_menu"), marca + QStringLiteral(" ALFA SEM MENU BETA"));
        DefinirAberturaItemMenu([this](const QString& nome) { abertos << nome; });
        tela = std::make_unique<Tfrmpesquisa_tela>();
    }
    void TearDown() override
    {
        tela.reset();
        DefinirAberturaItemMenu(nullptr);
        TesteComModulo::TearDown();
    }
    // A screen the user may open (the search lists no other).
    void criar(const QString& nomeForm, const QString& descricao)
    {
        const int codigo = EmpresaAtual * 10 + ++criadas;
        executar(QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES (:C, :D, :N, 1)"),
                 {{"C", codigo}, {"D", descricao}, {"N", nomeForm}});
        executar(QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) "
                                "VALUES (:E, :U, 1, :C, '2')"),
                 {{"E", EmpresaAtual}, {"U", UsuarioAtual}, {"C", codigo}});
    }
    // "code description" of every result row in the table's order.
    QStringList resultado(const QString& texto)
    {
        tela->edtpesquisa->setText(texto);
        tela->PesquisarTelas();
        QStringList r;
        db::MemoryTable& t = *tela->tbtemp_tela;
        for (t.first(); !t.eof(); t.next())
            r << t.field("CODIGO_MENU").asString() + QLatin1Char(' ') + t.field("DESCRICAO").asString();
        return r;
    }

    QString marca;
    int criadas = 0;
    QStringList abertos;
    std::unique_ptr<Tfrmpesquisa_tela> tela;
};

TEST_P(PesquisaTela, WordsAreFoundInTheTypedOrder)
{
    const QStringList r = resultado(marca.toLower() + QStringLiteral(" alfa beta"));
    EXPECT_EQ(tela->edtpesquisa->text(), marca + QStringLiteral(" ALFA BETA"));
    // Ordered by description; the reverse order and the screen without a menu entry are left out.
    EXPECT_EQ(r, (QStringList{QStringLiteral("1.12 ") + marca + QStringLiteral(" ALFA BETA"),
                              QStringLiteral("1.17 ") + marca + QStringLiteral(" ALFA GAMA BETA"),
                              QStringLiteral("2.1.1 ") + marca + QStringLiteral(" ALFA MATERIAL BETA")}));
    EXPECT_EQ(tela->tbtemp_tela->indexName(), QStringLiteral("IDXDESCRICAO"));
}

TEST_P(PesquisaTela, AccentsNeitherTypedNorStoredMatter)
{
    criar(QStringLiteral("frmmov_orcamento"), marca + QStringLiteral(" ORÇAMENTOS - ORÇAMENTOS"));
    criar(QStringLiteral("frmcad_regiao"), marca + QStringLiteral(" REGIAO DE VENDA"));
    const QString orcamentos = QStringLiteral("3.3.1.1 ") + marca + QStringLiteral(" ORÇAMENTOS - ORÇAMENTOS");
    const QString regiao = QStringLiteral("3.1.18 ") + marca + QStringLiteral(" REGIAO DE VENDA");
    const struct {
        QString digitado;
        QStringList achadas;
    } casos[] = {
        {QStringLiteral(" orcamento"), {orcamentos}},
        {QStringLiteral(" ORÇAMENTO"), {orcamentos}},
        {QStringLiteral(" órçamentos orcâmentos"), {orcamentos}},
        {QStringLiteral(" região"), {regiao}},
        {QStringLiteral(" REGIÃO VENDA"), {regiao}},
        {QStringLiteral(" VENDA REGIÃO"), {}},
        {QStringLiteral(" ORÇAMENTOS ORÇAMENTOS ORÇAMENTOS"), {}},
        // A wildcard typed is a character like any other.
        {QStringLiteral(" REGI_O"), {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(resultado(marca + c.digitado), c.achadas) << c.digitado.toStdString();
}

TEST_P(PesquisaTela, TypedTextNeverBecomesSql)
{
    for (const QString& texto : {QStringLiteral("ABC' OR '1'='1"), QStringLiteral("X'; DELETE FROM TELA_SISTEMA; --")}) {
        EXPECT_NO_THROW(resultado(texto)) << texto.toStdString();
        EXPECT_TRUE(resultado(texto).isEmpty()) << texto.toStdString();
    }
    EXPECT_EQ(resultado(marca).size(), 4);
}

TEST_P(PesquisaTela, MenuCodePrefixOrderedByCode)
{
    const QStringList r = resultado(QStringLiteral("1.1"));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(tela->tbtemp_tela->indexName(), QStringLiteral("IDXCODIGO_MENU"));
    QStringList codigos;
    for (const QString& linha : r) {
        const QString codigo = linha.section(QLatin1Char(' '), 0, 0);
        EXPECT_TRUE(codigo.startsWith(QStringLiteral("1.1"))) << linha.toStdString();
        codigos << codigo;
    }
    QStringList ordenados = codigos;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(codigos, ordenados);
    EXPECT_TRUE(r.contains(QStringLiteral("1.12 ") + marca + QStringLiteral(" ALFA BETA")));
    EXPECT_TRUE(r.contains(QStringLiteral("1.13 ") + marca + QStringLiteral(" BETA ALFA")));
    EXPECT_FALSE(r.contains(QStringLiteral("2.1.1 ") + marca + QStringLiteral(" ALFA MATERIAL BETA")));

    // A letter after a digit is taken out of the field itself.
    const QStringList comLetra = resultado(QStringLiteral("1.1a3"));
    EXPECT_EQ(tela->edtpesquisa->text(), QStringLiteral("1.13"));
    EXPECT_TRUE(comLetra.contains(QStringLiteral("1.13 ") + marca + QStringLiteral(" BETA ALFA")));
    EXPECT_FALSE(comLetra.contains(QStringLiteral("1.12 ") + marca + QStringLiteral(" ALFA BETA")));
}

TEST_P(PesquisaTela, TextNeedsThreeCharacters)
{
    EXPECT_TRUE(resultado(QStringLiteral("ZQ")).isEmpty());
    EXPECT_TRUE(resultado(QStringLiteral("Z")).isEmpty());
    EXPECT_TRUE(resultado(QString()).isEmpty());
    EXPECT_FALSE(resultado(QStringLiteral("ZQP")).isEmpty());
    // A shorter text empties a result already shown.
    EXPECT_TRUE(resultado(QStringLiteral("ZQ")).isEmpty());
}

TEST_P(PesquisaTela, OpensTheChosenScreenThroughItsMenuEntry)
{
    resultado(marca + QStringLiteral(" BETA ALFA"));
    ASSERT_EQ(tela->tbtemp_tela->recordCount(), 1);
    tela->AbrirTelaSelecionada();
    EXPECT_EQ(abertos, QStringList{QStringLiteral("cad_pais")});
    resultado(QStringLiteral("ZQ"));
    tela->AbrirTelaSelecionada();
    EXPECT_EQ(abertos.size(), 1) << "no row, nothing opened";
}

TEST_P(PesquisaTela, EnterOpensTheScreenFound)
{
    tela->show();
    QApplication::setActiveWindow(tela.get());
    tela->edtpesquisa->setFocus();
    QTest::keyClicks(tela->edtpesquisa, marca + QStringLiteral(" BETA ALFA"));
    ASSERT_EQ(tela->tbtemp_tela->recordCount(), 1);
    // In the search text, Enter opens the screen found...
    QTest::keyClick(tela->edtpesquisa, Qt::Key_Return);
    EXPECT_EQ(abertos, QStringList{QStringLiteral("cad_pais")});
    // ...and in the list, Enter and the keypad's Enter open the current one.
    tela->dbconsulta->setFocus();
    QTest::keyClick(tela->dbconsulta, Qt::Key_Return);
    tela->dbconsulta->setFocus();
    QTest::keyClick(tela->dbconsulta, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(abertos.size(), 3);
    // Nothing found: Enter goes to the list and opens nothing.
    tela->edtpesquisa->setFocus();
    tela->edtpesquisa->clear();
    QTest::keyClicks(tela->edtpesquisa, QStringLiteral("ZQ"));
    QTest::keyClick(tela->edtpesquisa, Qt::Key_Return);
    EXPECT_EQ(abertos.size(), 3);
    tela->close();
}

TEST(PesquisaTelaMenu, CodeOfAMenuEntry)
{
    EXPECT_EQ(CodigoMenuDoItem(QStringLiteral("cad_cidade")), QStringLiteral("1.12"));
    EXPECT_EQ(CodigoMenuDoItem(QStringLiteral("CAD_CIDADE")), QStringLiteral("1.12"));
    EXPECT_TRUE(CodigoMenuDoItem(QStringLiteral("cad_privilegio_acesso")).isEmpty()) << "caption without a code";
    EXPECT_TRUE(CodigoMenuDoItem(QStringLiteral("mn2_1")).isEmpty()) << "a submenu is not an entry that opens";
    EXPECT_TRUE(CodigoMenuDoItem(QStringLiteral("nao_existe")).isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(PesquisaTela);

} // namespace
