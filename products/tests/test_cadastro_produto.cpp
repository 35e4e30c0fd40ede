// The product screen on a real database: the new item, one code sequence with
// the materials, the save and its retry under a fresh code, the balance typed
// and the balances of the bar codes moving the stored one by differences, the
// delete with its refusals and cascade.
#include "fiscal_tables/ucons_cest.h"
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uselecao_cadastro_novo.h"
#include "products/grades_item.h"
#include "products/saldo_produto.h"
#include "services/lancamento_estoque.h"
#include "products/telas_products.h"
#include "products/ucad_produto.h"
#include "platform/ui/table_model.h"
#include "services/mensagens.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/registro_livre.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "services/numeracao.h"
#include "tests/support/telas_teste.h"
#include "tests/support/tratador_programa.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

QString uc(const char* t)
{
    return QString::fromUtf8(t);
}

class CadastroProduto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProducts();
        RegistrarFormulario(QStringLiteral("Tfrmselecao_cadastro_novo"), [] { return new Tfrmselecao_cadastro_novo; });
        concederAcesso({QStringLiteral("frmcad_produto")});
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'PC', 'PECA')",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        MateriaPrimaAtual = 0;
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }
    void parsis(const QString& colunas, const QString& valores)
    {
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, %1) VALUES (:E, %2)").arg(colunas, valores),
                 {{"E", EmpresaAtual}});
    }
    void item(int codigo, const QString& descricao, const QString& produto = "2", const QString& material = "1",
              double saldo = 0)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, "
                 "CLASSIFICACAO_PRODUTO, SALDO, CONTROLA_ESTOQUE) VALUES (:E, :C, :D, 'PC', :P, :M, 'Componente', :S, '2')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"P", produto}, {"M", material}, {"S", saldo}});
    }
    QString saldo(int codigo)
    {
        return ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", EmpresaAtual}, {"C", codigo}});
    }
    QStringList razao(int codigo)
    {
        return linhas("SELECT HISTORICO, ENTRADA, SAIDA, SALDO FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E "
                      "AND PRODUTO = :C ORDER BY NUMERO",
                      {{"E", EmpresaAtual}, {"C", codigo}});
    }
    // A screen opened as F3 from another screen does: the item handed over, or a new one.
    // Unique references on; items 10 and 20; item 20 shown with "R-100"
    // typed in its reference, the field left by Tab.
    std::unique_ptr<Tfrmcad_produto> abrirComReferenciaDigitada()
    {
        parsis("USA_REFERENCIA_UNICA_PRODUTO", "'2'");
        item(10, "PARAFUSO");
        item(20, "ARRUELA");
        auto t = abrir(20);
        telasteste::mostrar(*t);
        QLineEdit* referencia = t->edtreferencia->codeEdit();
        FocarNaPagina(referencia);
        telasteste::digitar(referencia, QStringLiteral("R-100"));
        QTest::keyClick(referencia, Qt::Key_Tab);
        return t;
    }
    QStringList referencias()
    {
        return linhas("SELECT CADASTRO, COALESCE(REFERENCIA, '-') FROM PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO",
                      {{"E", EmpresaAtual}});
    }
    std::unique_ptr<Tfrmcad_produto> abrir(int codigo = 0)
    {
        MateriaPrimaAtual = codigo;
        auto t = std::make_unique<Tfrmcad_produto>();
        t->show();
        return t;
    }
    // A bar code typed on a new row of the item's bar-code grid (Insert opens
    // the row), key by key, the row still open.
    static void digitarCodigoBarra(Tfrmcad_produto& t, const QString& codigo)
    {
        t.pc->setCurrentWidget(t.tscodigo_barra);
        GradeDetalhe* g = t.dbcodigo_barra;
        const auto* m = static_cast<const ui::DataTableModel*>(g->model());
        int coluna = 0;
        while (coluna < m->columnCount() && m->column(coluna).field != QLatin1String("CODIGO_BARRA"))
            ++coluna;
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QApplication::processEvents();
        g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, coluna));
        telasteste::teclar(g, codigo.left(1));
        QApplication::processEvents();
        telasteste::teclar(QApplication::focusWidget(), codigo.mid(1));
    }
    // What a component needs to be saved.
    void preencher(Tfrmcad_produto& t, const QString& descricao)
    {
        if (!t.query1->isEditing())
            t.query1->edit();
        t.query1->field("DESCRICAO").setValue(descricao);
        t.query1->field("UNIDADE").setValue("PC");
        t.query1->field("CLASSIFICACAO_PRODUTO").setValue("Componente");
    }
};

TEST_P(CadastroProduto, NewItemTakesTheNextCodeOfProductsAndMaterialsTogether)
{
    ScriptedDialogs d;
    item(1, "PRODUTO");
    // A material with the highest code: products and materials share the codes.
    item(7, "MATERIAL", "1", "2");
    auto t = abrir();
    ASSERT_EQ(t->query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 8);
    EXPECT_EQ(t->query1->field("TIPO_PRODUTO").asString(), "2");
    EXPECT_EQ(t->query1->field("TIPO_MATERIA_PRIMA").asString(), "1");
    EXPECT_EQ(t->query1->field("CONTROLA_ESTOQUE").asString(), "2");
    EXPECT_EQ(t->query1->field("CLASSIFICACAO_PRODUTO").asString(), "Acabado");
    EXPECT_EQ(t->query1->field("INATIVO").asString(), "1");
    EXPECT_TRUE(t->query1->field("GRUPO").isNull());
    // A finished product marks its fiscal labels red; a component does not.
    EXPECT_TRUE(t->rotulo(t->edttributo)->styleSheet().contains("red"));
    preencher(*t, "ARRUELA");
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 8", {{"E", EmpresaAtual}}),
              "ARRUELA");
    // The button's save starts a new item under the next code.
    EXPECT_EQ(t->query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 9);
    EXPECT_EQ(ler("SELECT STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC", {{"E", EmpresaAtual}}),
              uc("Inclusão"));
}

// The first item of a company never takes code 1, the documents' free item,
// so it can come back on a return like any other.
TEST_P(CadastroProduto, TheFirstItemOfACompanyIsNotGivenTheFreeItemsCode)
{
    ScriptedDialogs d;
    auto t = abrir();
    ASSERT_EQ(t->query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 2);
    preencher(*t, "CADEIRA");
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT LIST(CADASTRO) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
    EXPECT_EQ(ProximoCodigoItem(*t->trquery1, EmpresaAtual), 3);
}

TEST_P(CadastroProduto, CodeFieldsReadAsTheUserMeansThem)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO TRIBUTO_PIS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '50', 'CREDITO')", e);
    executar("INSERT INTO TRIBUTO_COFINS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '50', 'CREDITO')", e);
    executar("INSERT INTO ESTRUTURA_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
             "VALUES (:E, '01.  .  .   ', 'MOVEIS', :T, '1')",
             {{"E", EmpresaAtual}, {"T", uc("Analítico")}});
    item(10, "MESA");
    executar("UPDATE PRODUTO SET ESTRUTURA_PRODUTO = '01.  .  .   ' WHERE EMPRESA = :E AND CADASTRO = 10", e);
    ScriptedDialogs d;
    auto t = abrir(10);
    const auto sair = [&t](ui::DataCodeEdit* campo, const QString& digitado) {
        QApplication::setActiveWindow(t.get());
        FocarNaPagina(campo->codeEdit());
        QApplication::processEvents();
        if (!digitado.isNull())
            telasteste::digitar(campo->codeEdit(), digitado);
        FocarNaPagina(t->edtdescricao);
        QApplication::processEvents();
    };
    // A structure with blank groups, merely tabbed through, stays as stored.
    sair(t->edtestrutura_produto, QString());
    EXPECT_EQ(t->query1->field("ESTRUTURA_PRODUTO").asString().trimmed(), "01.  .  .");
    EXPECT_EQ(t->edtestrutura_produto->descriptionText(), "MOVEIS");
    // Tax situations are read by their first two characters.
    for (auto [campo, coluna] : {std::pair{t->edttributo_pis, "TRIBUTO_PIS"}, std::pair{t->edttributo_cofins, "TRIBUTO_COFINS"}}) {
        SCOPED_TRACE(coluna);
        sair(campo, "501");
        EXPECT_EQ(t->query1->field(coluna).asString(), "50");
        EXPECT_EQ(campo->descriptionText(), "CREDITO");
    }
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(CadastroProduto, SteppingPassesOverMaterials)
{
    ScriptedDialogs d;
    item(1, "PRIMEIRO");
    item(2, "MATERIAL", "1", "2");
    item(3, "TERCEIRO");
    auto t = abrir(1);
    // The stepping keys act from the code field.
    t->edtCadastro->setFocus();
    t->proximo();
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 3);
    t->anterior();
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 1);
}

TEST_P(CadastroProduto, FinishedProductRefusedWithTheFirstMissingFieldNamed)
{
    ScriptedDialogs d;
    auto t = abrir();
    t->query1->field("DESCRICAO").setValue("PORCA");
    t->query1->field("UNIDADE").setValue("PC");
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), uc("Grupo do Produto não informado. Preencha o campo para poder salvar o registro..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

TEST_P(CadastroProduto, InsertLostToAnotherStationIsRetriedUnderAFreshCode)
{
    ScriptedDialogs d;
    auto t = abrir();
    ASSERT_EQ(t->query1->field("CADASTRO").asInt(), 2);
    // The user accepts the code shown: it is kept at the save...
    t->entrouCodigo();
    preencher(*t, "PINO");
    // ...but another station stores an item under it first.
    item(2, "OUTRA ESTACAO");
    d.answerOk();
    t->gravar(ui::Trigger::Program);
    EXPECT_EQ(linhas("SELECT CADASTRO, DESCRICAO FROM PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"2|OUTRA ESTACAO", "3|PINO"}));
}

TEST_P(CadastroProduto, TypedBalanceMovesTheStoredOneByItsDifference)
{
    ScriptedDialogs d;
    item(3, "EIXO", "2", "1", 10);
    auto t = abrir(3);
    ASSERT_EQ(t->query1->field("SALDO").asDouble(), 10.0);
    t->query1->edit();
    t->query1->field("SALDO").setValue(12.0);
    // Meanwhile another station posts 5 into the item.
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        MoverSaldoCadastroProduto(tr, 3, 5);
        tr.commit();
    }
    t->gravar(ui::Trigger::Program);
    EXPECT_EQ(saldo(3), "17");
    EXPECT_EQ(razao(3), (QStringList{"Entrada - Cadastro de Produtos|5|0|5", "Entrada - Cadastro de Produtos|2|0|7"}));
    // Saved again untouched: nothing moves.
    t->gravar(ui::Trigger::Program);
    EXPECT_EQ(saldo(3), "17");
    EXPECT_EQ(razao(3).size(), 2);
}

TEST_P(CadastroProduto, BarCodeBalancesMoveTheProductBalance)
{
    ScriptedDialogs d;
    parsis("USA_CODIGO_BARRA_PRODUTO", "'2'");
    item(4, "CAMISA", "2", "1", 1);
    auto t = abrir(4);
    auto& b = t->dbcodigo_barra->dados;
    ASSERT_TRUE(b.isActive());
    b.append();
    b.field("CODIGO_BARRA").setText("7890000000011");
    b.field("SALDO").setValue(5.0);
    b.post();
    EXPECT_EQ(saldo(4), "6");
    EXPECT_EQ(t->query1->field("SALDO").asDouble(), 6.0);
    EXPECT_TRUE(t->lbtotal_codigo_barra->text().endsWith("6,000"));
    b.edit();
    b.field("SALDO").setValue(3.0);
    b.post();
    EXPECT_EQ(saldo(4), "4");
    // Posting the row again as it is moves nothing.
    b.edit();
    b.post();
    EXPECT_EQ(saldo(4), "4");
    d.answer(ui::Button::Yes);
    t->dbcodigo_barra->excluirLinha();
    EXPECT_EQ(saldo(4), "1");
    EXPECT_EQ(razao(4), (QStringList{"Entrada - Cadastro de Produtos|5|0|5", "Saida - Cadastro de Produtos|0|2|3",
                                     "Saida - Cadastro de Produtos|0|3|0"}));
    // The header's save after the grids keeps the stored balance.
    t->gravar(ui::Trigger::Program);
    EXPECT_EQ(saldo(4), "1");
}

// A bar code's balance another station's sale moved after the grid was read
// is never written back: the row stored from the grid is refused and shown
// as stored, and what is typed on it then keeps the sale (the item's too).
TEST_P(CadastroProduto, BarCodeRowStoredAfterAnotherStationsSaleKeepsTheSale)
{
    ScriptedDialogs d;
    testsupport::TratadorDoPrograma tratador;
    parsis("USA_CODIGO_BARRA_PRODUTO, UTILIZA_MULTIPLO_CODIGO_BARRA", "'2', '2'");
    item(9, "BERMUDA", "2", "1", 10);
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, DESCRICAO, SALDO) "
             "VALUES (:E, 9, 1, '789123', 'BERMUDA', 10)",
             {{"E", EmpresaAtual}});
    auto t = abrir(9);
    t->pc->setCurrentWidget(t->tscodigo_barra);
    GradeDetalhe* g = t->dbcodigo_barra;
    ASSERT_EQ(g->model()->rowCount(), 1);
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    const auto coluna = [m](const char* campo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->column(c).field == QLatin1String(campo))
                return c;
        return -1;
    };
    const auto saldos = [this] {
        return ler("SELECT SALDO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = 9 AND SEQ = 1",
                   {{"E", EmpresaAtual}}) +
               "|" + saldo(9);
    };
    const auto descricao = [this] {
        return ler("SELECT DESCRICAO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = 9 AND SEQ = 1",
                   {{"E", EmpresaAtual}});
    };
    // The row is stored as the user leaves it (Enter past its last column, or
    // Insert, which opens the next one).
    const auto gravarLinha = [g] {
        QTest::keyClick(g, Qt::Key_Insert);
        QApplication::processEvents();
    };
    const auto venda = [this](double quantidade) {
        db::Database outra = open();
        db::Transaction tr(outra);
        LancarSaidaEstoqueCodigoBarra(tr, 9, 0, QStringLiteral("789123"), QString(), quantidade, 0,
                                      QStringLiteral("Venda"), QDateTime::currentDateTime());
        tr.commit();
    };
    struct Caso {
        double venda;
        const char* campo;
        const char* texto;
        const char* antes;
        double mostrado;
        const char* depois;
        const char* descricao;
    };
    for (const Caso& c : {Caso{2, "DESCRICAO", "BERMUDA AZUL", "8|8", 8, "8|8", "BERMUDA AZUL"},
                          Caso{1, "SALDO", "15", "7|7", 7, "15|15", "BERMUDA AZUL"}}) {
        SCOPED_TRACE(c.campo);
        const QString lida = descricao();
        const size_t avisos = d.shown().size();
        // The other station sells while the user types in the row.
        QLineEdit* editor = telasteste::abrirCelula(g, g->model()->index(0, coluna(c.campo)));
        ASSERT_NE(editor, nullptr);
        venda(c.venda);
        d.answerOk();
        editor->selectAll();
        telasteste::teclar(editor, QString::fromUtf8(c.texto));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        gravarLinha();
        EXPECT_EQ(d.shown().size(), avisos + 1);
        EXPECT_EQ(d.lastText(), uc("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
        EXPECT_EQ(saldos(), c.antes);
        EXPECT_EQ(descricao(), lida);
        g->cancelar();
        ASSERT_EQ(g->model()->rowCount(), 1);
        EXPECT_EQ(g->dados.field("SALDO").asDouble(), c.mostrado);
        // Typed again on the row as stored, it is taken.
        telasteste::digitarNaCelula(g, g->model()->index(0, coluna(c.campo)), QString::fromUtf8(c.texto));
        gravarLinha();
        g->cancelar();
        EXPECT_EQ(d.shown().size(), avisos + 1) << d.lastText().toStdString();
        EXPECT_EQ(saldos(), c.depois);
        EXPECT_EQ(descricao(), c.descricao);
    }
}

// Codes typed with the company importing their fields: each colour and size
// gets a description of its own, the product's whole description with them.
TEST_P(CadastroProduto, TypedBarCodesDescribeTheProductWithTheirColourAndSize)
{
    ScriptedDialogs d;
    parsis("USA_CODIGO_BARRA_PRODUTO, IMPORTAR_CAMPOS_CODIGO_BARRA", "'2', '2'");
    item(8, "CAMISETA GOLA POLO MANGA CURTA ALGODAO PENTEADO MASC");
    auto t = abrir(8);
    GradeDetalhe* g = t->dbcodigo_barra;
    for (const char* codigo : {"789010120001", "789010150003"}) {
        // Enter past the row's last column stores it.
        digitarCodigoBarra(*t, QString::fromLatin1(codigo));
        for (int i = 0; i < 15 && g->dados.state() == db::DatasetState::Insert; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(linhas("SELECT DESCRICAO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND PRODUTO = 8 ORDER BY SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"CAMISETA GOLA POLO MANGA CURTA ALGODAO PENTEADO MASC 12 P",
                           "CAMISETA GOLA POLO MANGA CURTA ALGODAO PENTEADO MASC 15 G"}));
}

TEST_P(CadastroProduto, BarCodeOfAnotherItemRefusedAndSupplierCodeMayBeTheItemsOwn)
{
    ScriptedDialogs d;
    parsis("USA_CODIGO_BARRA_PRODUTO, UTILIZA_GRADE_FORNECEDOR", "'2', '2'");
    item(5, "BLUSA");
    item(6, "CALCA");
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 5, 1, '111')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 6, 1, '222')",
             {{"E", EmpresaAtual}});
    auto t = abrir(6);
    auto& b = t->dbcodigo_barra->dados;
    b.append();
    d.answerOk();
    b.field("CODIGO_BARRA").setText("111");
    EXPECT_EQ(d.lastText(), uc("O Código de Barra 111 já se encontra cadastrado no Produto BLUSA ( 5 )"));
    EXPECT_TRUE(b.field("CODIGO_BARRA").isNull());
    b.cancel();
    // The row's own code typed again is its own.
    b.first();
    b.edit();
    b.field("CODIGO_BARRA").setText("222");
    EXPECT_EQ(b.field("CODIGO_BARRA").asString(), "222");
    b.cancel();

    auto& f = t->dbgrade_fornecedor->dados;
    f.append();
    f.field("CODIGO_BARRA").setText("222");
    EXPECT_EQ(f.field("CODIGO_BARRA").asString(), "222");
    d.answerOk();
    f.field("CODIGO_BARRA").setText("111");
    EXPECT_TRUE(f.field("CODIGO_BARRA").isNull());
    EXPECT_EQ(d.lastText(), uc("O Código de Barra 111 já se encontra cadastrado no Produto BLUSA ( 5 )"));
    f.cancel();
    // The engine refuses a bar code stored twice, whoever stores it.
    EXPECT_ANY_THROW(executar(
        "INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, 6, 2, '111')",
        {{"E", EmpresaAtual}}));
}

// Another station stores the same bar code on another item while this one
// types it: the code is looked for again where the row is stored, after the
// other station's store, and refused in the check's words.
TEST_P(CadastroProduto, ABarCodeStoredMeanwhileByAnotherStationIsNotStoredTwice)
{
    ScriptedDialogs d;
    parsis("USA_CODIGO_BARRA_PRODUTO", "'2'");
    item(5, "BLUSA");
    item(6, "CALCA");
    auto t = abrir(6);
    GradeDetalhe* g = t->dbcodigo_barra;
    digitarCodigoBarra(*t, QStringLiteral("789333"));

    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    TravarCodigoBarra(trB, EmpresaAtual);
    db::Query insB(trB, QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES "
                                       "(:E, 5, 1, '789333')"));
    insB.setInt(QStringLiteral("E"), EmpresaAtual);
    insB.execute();
    testsupport::ConfirmacaoAtrasada commitB(trB);
    // The refusal is read with the bar-code lock let go: another station
    // stores a code meanwhile at once.
    bool livre = false;
    d.answer(ui::Button::Ok, [&] {
        livre = testsupport::RegistroLivre(
            outraEstacao, QStringLiteral("UPDATE NUMERACAO SET ESCOPO = ESCOPO WHERE ESCOPO = :S"),
            {{QStringLiteral("S"), QStringLiteral("CODIGO_BARRA_%1").arg(EmpresaAtual)}});
    });
    for (int i = 0; i < 15 && g->dados.state() == db::DatasetState::Insert && d.shown().empty(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    commitB.esperar();
    EXPECT_EQ(d.lastText(), uc("O Código de Barra 789333 já se encontra cadastrado no Produto BLUSA ( 5 )"));
    EXPECT_TRUE(livre) << "the bar-code lock was held while the refusal was read";
    EXPECT_EQ(linhas("SELECT PRODUTO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND CODIGO_BARRA = '789333'",
                     {{"E", EmpresaAtual}}),
              QStringList{"5"});
}

TEST_P(CadastroProduto, DeleteRefusedWhileUsedElseEveryDetailGoesWithTheItem)
{
    item(10, "VENDIDO");
    item(11, "COMPONENTE USADO");
    item(12, "COM FCI");
    item(13, "LIVRE");
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO) VALUES (:E, 1, 1)", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO) VALUES (:E, 1, 1, 1, 10)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA) VALUES (:E, 13, 1, 11)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FCI (EMPRESA, NUMERO, PRODUTO) VALUES (:E, 1, 12)", {{"E", EmpresaAtual}});
    const QString referenciado =
        uc("O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro.");
    for (int codigo : {10, 11, 12}) {
        SCOPED_TRACE(codigo);
        ScriptedDialogs d;
        auto t = abrir(codigo);
        d.answerOk();
        t->excluir();
        EXPECT_EQ(d.lastText(), referenciado);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                      {{"E", EmpresaAtual}, {"C", codigo}}),
                  "1");
    }
    for (const char* tabela : {"PRODUTO_CODIGO_BARRA", "PRODUTO_DESCRICAO", "PRODUTO_GRADE_FORNECEDOR"})
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, PRODUTO, SEQ) VALUES (:E, 13, 1)").arg(tabela),
                 {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_DESENHO (EMPRESA, PRODUTO, DESENHO) VALUES (:E, 13, 4)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, TOTAL) VALUES (:E, 13, 1, 1)", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = abrir(13);
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do registro?");
    for (const char* tabela : {"PRODUTO", "PRODUTO_CODIGO_BARRA", "PRODUTO_DESCRICAO", "PRODUTO_GRADE_FORNECEDOR",
                               "PRODUTO_DESENHO", "PRODUTO_EMBALAGEM", "PRODUTO_COMPOSICAO"}) {
        const QString coluna = QString::fromLatin1(tabela) == "PRODUTO" ? "CADASTRO" : "PRODUTO";
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND %2 = 13").arg(tabela, coluna),
                      {{"E", EmpresaAtual}}),
                  "0")
            << tabela;
    }
    EXPECT_EQ(ler("SELECT STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC", {{"E", EmpresaAtual}}),
              uc("Exclusão"));
}

TEST_P(CadastroProduto, DeleteTakesTheAssemblyModelsCutListAndCostSheetAlong)
{
    item(12, "OUTRO");
    item(13, "COM MONTAGEM");
    const QVariantMap e{{"E", EmpresaAtual}};
    // Model 1 describes product 13, model 2 another product, which keeps it.
    executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO) VALUES (:E, 1, 13, 'M13')", e);
    executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO) VALUES (:E, 2, 12, 'M12')", e);
    for (const char* linhas : {"PRODUTO_MONTAGEM_CORTE", "PRODUTO_MONTAGEM_PECAS", "PRODUTO_MONTAGEM_SERVICO"})
        for (int modelo : {1, 2})
            executar(QStringLiteral("INSERT INTO %1 (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE) "
                                    "VALUES (:E, :M, 1, 12, 1)")
                         .arg(linhas),
                     {{"E", EmpresaAtual}, {"M", modelo}});
    for (int produto : {12, 13}) {
        executar("INSERT INTO PRODUTO_CORTE (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA) VALUES (:E, :P, 1, 12)",
                 {{"E", EmpresaAtual}, {"P", produto}});
        executar("INSERT INTO PLANILHA_CUSTO_PRODUTO_GASMOUR (EMPRESA, PRODUTO) VALUES (:E, :P)",
                 {{"E", EmpresaAtual}, {"P", produto}});
    }
    ScriptedDialogs d;
    auto t = abrir(13);
    d.answer(ui::Button::Yes);
    t->excluir();
    const QString contagem = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM PRODUTO_MONTAGEM WHERE EMPRESA = :E AND PRODUTO = :P) || '|' || "
        "(SELECT COUNT(*) FROM PRODUTO_MONTAGEM_CORTE WHERE EMPRESA = :E AND PRODUTO_MONTAGEM = :M) || '|' || "
        "(SELECT COUNT(*) FROM PRODUTO_MONTAGEM_PECAS WHERE EMPRESA = :E AND PRODUTO_MONTAGEM = :M) || '|' || "
        "(SELECT COUNT(*) FROM PRODUTO_MONTAGEM_SERVICO WHERE EMPRESA = :E AND PRODUTO_MONTAGEM = :M) || '|' || "
        "(SELECT COUNT(*) FROM PRODUTO_CORTE WHERE EMPRESA = :E AND PRODUTO = :P) || '|' || "
        "(SELECT COUNT(*) FROM PLANILHA_CUSTO_PRODUTO_GASMOUR WHERE EMPRESA = :E AND PRODUTO = :P) "
        "FROM RDB$DATABASE");
    EXPECT_EQ(ler(contagem, {{"E", EmpresaAtual}, {"P", 13}, {"M", 1}}), "0|0|0|0|0|0");
    EXPECT_EQ(ler(contagem, {{"E", EmpresaAtual}, {"P", 12}, {"M", 2}}), "1|1|1|1|1|1");
    // The code is offered again, to a product that starts with no model.
    ASSERT_EQ(t->query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 13);
    preencher(*t, "NOVO TREZE");
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 13", e), "NOVO TREZE");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO_MONTAGEM WHERE EMPRESA = :E AND PRODUTO = 13", e), "0");
}

// A price typed with a point as its decimal mark is refused where it is
// typed, the typing kept; typed with a thousands point it reads as typed.
TEST_P(CadastroProduto, APriceTypedWithAPointIsReadAsTypedOrRefused)
{
    ScriptedDialogs d;
    item(20, "ARRUELA");
    const auto preco = [this] {
        return ler("SELECT CAST(PRECO_VENDA AS NUMERIC(18,2)) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 20",
                   {{"E", EmpresaAtual}});
    };
    auto t = abrir(20);
    telasteste::mostrar(*t);
    QLineEdit* campo = t->edtpreco_venda;
    FocarNaPagina(campo);
    telasteste::digitar(campo, QStringLiteral("1.5"));
    d.answerOk();
    QTest::keyClick(campo, Qt::Key_Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("'1.5' não é um valor numérico válido para o campo Preço Venda."));
    EXPECT_EQ(campo->text(), QStringLiteral("1.5"));
    EXPECT_EQ(t->query1->field("PRECO_VENDA").asDouble(), 0.0);

    FocarNaPagina(campo);
    telasteste::digitar(campo, QStringLiteral("1.234,56"));
    QTest::keyClick(campo, Qt::Key_Tab);
    EXPECT_EQ(t->query1->field("PRECO_VENDA").asDouble(), 1234.56);
    telasteste::clicar(t->btnGravar);
    QApplication::processEvents();
    EXPECT_EQ(preco(), QStringLiteral("1234.56"));
    t.reset();
    // Opened again, the price as the field shows it is saved unchanged.
    auto t2 = abrir(20);
    telasteste::mostrar(*t2);
    FocarNaPagina(t2->edtpreco_venda);
    QTest::keyClick(t2->edtpreco_venda, Qt::Key_End);
    QTest::keyClick(t2->edtpreco_venda, Qt::Key_Tab);
    telasteste::mnemonico(t2->btnGravar);
    EXPECT_EQ(preco(), QStringLiteral("1234.56"));
}

// With unique references, the save checks the reference again against what
// is stored: one another station stored since it was typed is refused, and
// one typed that another item holds opens that item as the field is left,
// also when the save by Alt+G leaves it.
TEST_P(CadastroProduto, AUniqueReferenceIsCheckedAgainAtTheSave)
{
    ScriptedDialogs d;
    auto t = abrirComReferenciaDigitada();
    QLineEdit* referencia = t->edtreferencia->codeEdit();
    executar("UPDATE PRODUTO SET REFERENCIA = 'R-100' WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    d.answerOk();
    telasteste::mnemonico(t->btnGravar);
    EXPECT_EQ(d.lastText(), "A Referencia R-100 já se encontra Cadastrado no Produto ( 10 ) PARAFUSO. Verifique...");
    EXPECT_EQ(referencias(), (QStringList{"10|R-100", "20|-"}));
    EXPECT_EQ(QApplication::focusWidget(), referencia);

    // Typed again with product 10 holding it: leaving the field for the save
    // opens product 10 (nothing else was typed), and the save stops there.
    telasteste::digitar(referencia, QStringLiteral("R-100"));
    d.answerOk();
    telasteste::mnemonico(t->btnGravar);
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 10);
    EXPECT_EQ(referencias(), (QStringList{"10|R-100", "20|-"}));
}

// Another station gives the same unique reference to another item while this
// one saves: the reference is looked for again where the row is stored, after
// the other station's commit, and this save is refused with the check's words.
TEST_P(CadastroProduto, AUniqueReferenceStoredMeanwhileByAnotherStationIsNotStoredTwice)
{
    ScriptedDialogs d;
    auto t = abrirComReferenciaDigitada();

    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    ASSERT_FALSE(DonoDaReferenciaTravada(trB, EmpresaAtual, QStringLiteral("R-100"), 10));
    db::Query updB(trB, QStringLiteral("UPDATE PRODUTO SET REFERENCIA = 'R-100' WHERE EMPRESA = :E AND CADASTRO = 10"));
    updB.setInt(QStringLiteral("E"), EmpresaAtual);
    updB.execute();
    testsupport::ConfirmacaoAtrasada commitB(trB);
    const testsupport::TratadorDoPrograma tratador;
    d.answerOk();
    telasteste::mnemonico(t->btnGravar);
    QApplication::processEvents();
    commitB.esperar();
    EXPECT_EQ(d.lastText(), "A Referencia R-100 já se encontra Cadastrado no Produto ( 10 ) PARAFUSO. Verifique...");
    EXPECT_EQ(referencias(), (QStringList{"10|R-100", "20|-"}));
}

// A code typed that its table lacks (or an NCM registered but inactive) is
// refused where it is typed: told, with F3's hint where F3 registers it, the
// typing left in the field and the focus back there; the save refuses it
// again and stores nothing. A registered code typed the same way is taken.
TEST_P(CadastroProduto, ACodeItsTableLacksIsRefusedWithTheTypingKept)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE OR INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES ('94036000', 'MOVEIS', '1')",
             {});
    executar("UPDATE OR INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES ('94037000', 'ANTIGO', '2')",
             {});
    executar("UPDATE OR INSERT INTO TIPO_ITEM_PRODUTO (CADASTRO, DESCRICAO) VALUES (4, 'PRODUTO ACABADO')", {});
    executar("DELETE FROM TIPO_ITEM_PRODUTO WHERE CADASTRO = 77", {});
    executar("DELETE FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = '99999999'", {});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES "
             "(:E, '30.10.20.00.001', 'VENDAS', :T, 'Receita')",
             {{"E", EmpresaAtual}, {"T", uc("Analítico")}});
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'MOVEIS')", e);
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'TECIDOS')", e);
    executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 1, 1, 'MESAS')", e);
    executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 2, 9, 'LINHO')", e);
    item(10, "MESA");
    executar("UPDATE PRODUTO SET GRUPO = 1 WHERE EMPRESA = :E AND CADASTRO = 10", e);
    ScriptedDialogs d;
    auto t = abrir(10);
    telasteste::mostrar(*t);
    const QString dica = QStringLiteral("\r\nF3 - Abre tela de cadastro");
    const struct {
        const char* nome;
        ui::DataCodeEdit* campo;
        const char* coluna;
        const char* digitado;
        QString mensagem; // empty: taken
        const char* descricao;
        const char* guardado = "-"; // the column while refused
        const char* saida = "";     // typed to leave the field after a refusal
    } casos[] = {
        {"NCM unknown", t->edtclassificacao_fiscal, "CLASSIFICACAO_FISCAL", "99999999",
         uc("O código 99999999 não está cadastrado em Classif. Fiscal. Verifique...") + dica, ""},
        {"NCM inactive", t->edtclassificacao_fiscal, "CLASSIFICACAO_FISCAL", "94037000",
         uc("A Classificação Fiscal selecionada se encontra Inativa. Verifique..."), ""},
        {"NCM registered", t->edtclassificacao_fiscal, "CLASSIFICACAO_FISCAL", "94036000", {}, "MOVEIS"},
        {"SPED item type unknown", t->edttipo_item_produto, "TIPO_ITEM_PRODUTO", "77",
         uc("O código 77 não está cadastrado em Tipo Item. Verifique...") + dica, ""},
        {"SPED item type registered", t->edttipo_item_produto, "TIPO_ITEM_PRODUTO", "4", {}, "PRODUTO ACABADO"},
        // The account typed without its dots: the mask puts them.
        {"account one digit short", t->edtplano_contas, "PLANO_CONTAS", "3010200001",
         uc("O código 30.10.20.00.01 não está cadastrado em Plano Contas. Verifique...") + dica, ""},
        {"account typed whole", t->edtplano_contas, "PLANO_CONTAS", "30102000001", {}, "VENDAS"},
        // The unit: the register's own message; it is never left empty.
        {"unit unknown", t->edtunidade, "UNIDADE", "XY",
         uc("Unidade de Medida do Produto não Informado ou Inexistente\r\nPressione a Tecla F4 para Consultar"), "",
         "PC", "PC"},
        {"unit registered", t->edtunidade, "UNIDADE", "pc", {}, "PECA"},
        // The subgroup is read within the product's group: one of another
        // group is not there.
        {"subgroup of another group", t->edtsubgrupo, "SUBGRUPO", "9",
         uc("O código 9 não está cadastrado em SubGrupo. Verifique...") + dica, ""},
        {"subgroup of the group", t->edtsubgrupo, "SUBGRUPO", "1", {}, "MESAS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        d.clear();
        QLineEdit* codigo = c.campo->codeEdit();
        FocarNaPagina(codigo);
        telasteste::digitar(codigo, QString::fromLatin1(c.digitado));
        const QString mostrado = codigo->displayText();
        if (!c.mensagem.isEmpty())
            d.answerOk();
        telasteste::tecla(codigo, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(d.shown().empty());
            EXPECT_EQ(c.campo->descriptionText(), QString::fromLatin1(c.descricao));
            EXPECT_NE(QApplication::focusWidget(), codigo);
            continue;
        }
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(QApplication::focusWidget(), codigo);
        EXPECT_EQ(codigo->displayText(), mostrado);
        EXPECT_EQ(c.campo->descriptionText(), QString());
        // The save meets the same refusal and stores nothing of the field.
        d.answerOk();
        telasteste::clicar(t->btnGravar);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(QApplication::focusWidget(), codigo);
        EXPECT_EQ(codigo->displayText(), mostrado);
        EXPECT_EQ(ler(QStringLiteral("SELECT COALESCE(CAST(%1 AS VARCHAR(30)), '-') FROM PRODUTO WHERE EMPRESA = :E "
                                     "AND CADASTRO = 10").arg(QLatin1String(c.coluna)),
                      e),
                  c.guardado);
        // Emptied (or mended), the field is left without a word.
        d.clear();
        telasteste::digitar(codigo, QString::fromLatin1(c.saida));
        telasteste::tecla(codigo, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(d.shown().empty());
        EXPECT_NE(QApplication::focusWidget(), codigo);
    }
}

// The lookup is where a refused or emptied code is mended: F4 and a click on
// "..." open it whatever the field holds, and the row chosen there by keys
// fills the field. A unit emptied is not refused where it is emptied (the
// focus moves on); the save's check of the required unit refuses it.
TEST_P(CadastroProduto, TheLookupOpensWhateverTheFieldHoldsAndAnEmptiedUnitIsLeftFreely)
{
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'CX', 'CAIXA')",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'MOVEIS')",
             {{"E", EmpresaAtual}});
    executar("DELETE FROM GRUPO_PRODUTO WHERE EMPRESA = :E AND CADASTRO = 99", {{"E", EmpresaAtual}});
    item(10, "MESA");
    ScriptedDialogs d;
    auto t = abrir(10);
    telasteste::mostrar(*t);
    const QString unidadeRecusada =
        uc("Unidade de Medida do Produto não Informado ou Inexistente\r\nPressione a Tecla F4 para Consultar");
    enum class Antes { DigitadoESaiu, Apagado };
    enum class Abre { F4, Botao };
    const struct {
        const char* nome;
        ui::DataCodeEdit* campo;
        Antes antes;
        Abre abre;
        const char* escolhido;
        const char* descricao;
    } casos[] = {
        {"unit refused, F4", t->edtunidade, Antes::DigitadoESaiu, Abre::F4, "CX", "CAIXA"},
        {"unit refused, ...", t->edtunidade, Antes::DigitadoESaiu, Abre::Botao, "PC", "PECA"},
        {"unit emptied, F4", t->edtunidade, Antes::Apagado, Abre::F4, "CX", "CAIXA"},
        {"unit emptied, ...", t->edtunidade, Antes::Apagado, Abre::Botao, "PC", "PECA"},
        {"group refused, F4", t->edtgrupo, Antes::DigitadoESaiu, Abre::F4, "5", "MOVEIS"},
        {"group refused, ...", t->edtgrupo, Antes::DigitadoESaiu, Abre::Botao, "5", "MOVEIS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        d.clear();
        QLineEdit* codigo = c.campo->codeEdit();
        FocarNaPagina(codigo);
        if (c.antes == Antes::DigitadoESaiu) {
            telasteste::digitar(codigo, QStringLiteral("99"));
            d.answerOk();
            telasteste::tecla(codigo, Qt::Key_Tab);
            QApplication::processEvents();
            ASSERT_EQ(d.shown().size(), 1u);
            if (c.campo == t->edtunidade)
                EXPECT_EQ(d.lastText(), unidadeRecusada);
        } else {
            QTest::keyClick(codigo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(codigo, Qt::Key_Backspace);
            EXPECT_EQ(codigo->text(), QString());
        }
        EXPECT_EQ(QApplication::focusWidget(), codigo);
        d.clear();
        // The lookup, answered by keys: down to the row, Enter.
        const QString escolhido = QString::fromLatin1(c.escolhido);
        bool abriu = false;
        consultasteste::escolherPorTeclas(escolhido, &abriu);
        if (c.abre == Abre::F4)
            telasteste::tecla(codigo, Qt::Key_F4);
        else
            telasteste::clicar(c.campo->button());
        QApplication::processEvents();
        EXPECT_TRUE(abriu);
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        EXPECT_EQ(codigo->text().trimmed(), escolhido);
        EXPECT_EQ(c.campo->descriptionText(), QString::fromLatin1(c.descricao));
        // Taken: the field is left without a word.
        telasteste::tecla(codigo, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        EXPECT_NE(QApplication::focusWidget(), codigo);
    }

    // Emptied, the unit lets the focus go to the field clicked; the save
    // refuses the product without one and the stored unit stays.
    d.clear();
    QLineEdit* unidade = t->edtunidade->codeEdit();
    FocarNaPagina(unidade);
    QTest::keyClick(unidade, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(unidade, Qt::Key_Backspace);
    QLineEdit* grupo = t->edtgrupo->codeEdit();
    QTest::mouseClick(grupo, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), grupo);
    EXPECT_EQ(t->edtunidade->descriptionText(), QString());
    const size_t ditos = d.shown().size();
    d.answerOk();
    telasteste::clicar(t->btnGravar);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), ditos + 1);
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("Unidade do Produto"))) << d.lastText().toStdString();
    EXPECT_EQ(ler("SELECT UNIDADE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}), "PC");
}

// The CEST typed and the CEST chosen in its lookup are one rule: the lookup
// F4 opens lists the CESTs whose list names the item's NCM or one of its
// leading parts, and a CEST typed is taken exactly when it is listed there;
// one outside is refused as not taken there, one the table lacks as not
// registered, the typing kept. Without an NCM neither the lookup nor a typed
// CEST is taken.
TEST_P(CadastroProduto, ACestTypedIsTakenExactlyWhenItsLookupListsIt)
{
    RegistrarFormulario<Tfrmcons_cest>("Tfrmcons_cest");
    executar("UPDATE OR INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES ('94036000', 'MOVEIS', '1')",
             {});
    executar("DELETE FROM IT_CEST WHERE CADASTRO STARTING WITH '91.'", {});
    executar("DELETE FROM CEST WHERE CADASTRO STARTING WITH '91.'", {});
    const std::pair<const char*, const char*> listas[] = {
        {"91.001.00", "9403"}, {"91.002.00", "94036000"}, {"91.003.00", "8501"}, {"91.004.00", "94"}};
    int seq = 0;
    for (const auto& [cest, ncm] : listas) {
        executar("INSERT INTO CEST (CADASTRO, DESCRICAO, INATIVO) VALUES (:C, :D, '1')",
                 {{"C", cest}, {"D", QStringLiteral("CEST ") + cest}});
        executar("INSERT INTO IT_CEST (CADASTRO, SEQ, CLASSIFICACAO_FISCAL) VALUES (:C, :S, :N)",
                 {{"C", cest}, {"S", ++seq}, {"N", ncm}});
    }
    item(10, "MESA");
    ScriptedDialogs d;
    auto t = abrir(10);
    telasteste::mostrar(*t);
    QLineEdit* ncm = t->edtclassificacao_fiscal->codeEdit();
    QLineEdit* cest = t->edtcest->codeEdit();
    FocarNaPagina(ncm);
    telasteste::digitar(ncm, QStringLiteral("94036000"));
    telasteste::tecla(ncm, Qt::Key_Tab);

    // F4 in the field: what its lookup lists.
    std::vector<QString> listados;
    FocarNaPagina(cest);
    telasteste::aoAbrirModal([&listados](QWidget* janela) {
        auto* c = qobject_cast<TfrmConsultaBase*>(janela);
        ASSERT_NE(c, nullptr);
        c->janela().definirOrdem(-1); // code order
        c->janela().listar("91.");
        for (int i = 0; i < c->janela().rowCount(); ++i)
            if (c->janela().chaveTexto(i).startsWith(QLatin1String("91.")))
                listados.push_back(c->janela().chaveTexto(i));
        c->btnSair->click();
    });
    telasteste::tecla(cest, Qt::Key_F4);
    EXPECT_EQ(listados, (std::vector<QString>{"91.001.00", "91.002.00", "91.004.00"}));

    const struct {
        const char* digitado;
        const char* mostrado;
        QString mensagem; // empty: taken
    } casos[] = {
        {"9100100", "91.001.00", {}},   // listed for the heading
        {"91.002.00", "91.002.00", {}}, // listed for the whole NCM
        {"91004", "91.004.00", {}},     // listed for the chapter
        {"9100300", "91.003.00", uc("O código 91.003.00 está cadastrado, mas não é aceito em CEST. Verifique...")},
        {"9100900", "91.009.00",
         uc("O código 91.009.00 não está cadastrado em CEST. Verifique...\r\nF3 - Abre tela de cadastro")},
        {"ABC", "ABC", uc("O código ABC não está cadastrado em CEST. Verifique...\r\nF3 - Abre tela de cadastro")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        d.clear();
        FocarNaPagina(cest);
        telasteste::digitar(cest, QString::fromLatin1(c.digitado));
        if (!c.mensagem.isEmpty())
            d.answerOk();
        telasteste::tecla(cest, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(cest->displayText().trimmed(), QString::fromLatin1(c.mostrado));
        const bool listado = std::find(listados.begin(), listados.end(), QString::fromLatin1(c.mostrado)) !=
                             listados.end();
        EXPECT_EQ(c.mensagem.isEmpty(), listado);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(d.shown().empty());
            EXPECT_EQ(t->edtcest->descriptionText(), QStringLiteral("CEST ") + QString::fromLatin1(c.mostrado));
            EXPECT_NE(QApplication::focusWidget(), cest);
            continue;
        }
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(QApplication::focusWidget(), cest);
        EXPECT_EQ(t->edtcest->descriptionText(), QString());
    }

    // Without an NCM: the lookup does not open and a CEST typed is not taken,
    // each saying why.
    const QString semNcm = uc("Informe a Classificação Fiscal antes do CEST: o CEST aceito depende dela. Verifique...");
    d.clear();
    FocarNaPagina(cest);
    telasteste::digitar(cest, QString());
    FocarNaPagina(ncm);
    telasteste::digitar(ncm, QString());
    telasteste::tecla(ncm, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(d.shown().empty());
    FocarNaPagina(cest);
    telasteste::digitar(cest, QStringLiteral("9100100"));
    d.answerOk();
    telasteste::tecla(cest, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), semNcm);
    EXPECT_EQ(QApplication::focusWidget(), cest);
    EXPECT_EQ(cest->displayText().trimmed(), QStringLiteral("91.001.00"));
    d.answerOk();
    telasteste::tecla(cest, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), semNcm);
    EXPECT_EQ(QApplication::focusWidget(), cest);
    // The save meets the same refusal and stores no CEST.
    d.answerOk();
    telasteste::clicar(t->btnGravar);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 3u);
    EXPECT_EQ(d.lastText(), semNcm);
    EXPECT_EQ(QApplication::focusWidget(), cest);
    EXPECT_EQ(ler("SELECT COALESCE(CEST, '-') FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10",
                  {{"E", EmpresaAtual}}),
              "-");
}

INSTANTIATE_TEST_SUITE_P(Engines, CadastroProduto,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
