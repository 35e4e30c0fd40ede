// The classification screens of products on a real database: the shared
// suite over every member, then what only some of them do.
#include "products/tests/suite_classificacao.h"

#include "frames/consulta_base.h"
#include "frames/uconsulta.h"
#include "products/telas_products.h"
#include "products/ucad_cores.h"
#include "products/ucad_estrutura_produto.h"
#include "products/ucad_genero_item_produto.h"
#include "products/ucad_grade_produto.h"
#include "products/ucad_grupo_produto.h"
#include "products/ucad_referencia.h"
#include "products/ucad_subgrupo_produto.h"
#include "products/ucad_tipo_item_produto.h"
#include "products/ucad_unidade_medida.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <tuple>

const std::vector<MembroClassificacao>& MembrosEmTeste()
{
    return MembrosClassificacaoProdutos();
}

namespace classificacaoteste {
namespace {

// Chooses an item of a list as the user does.
void escolherItem(ui::DataComboBox* lista, const QString& texto)
{
    const int i = lista->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setCurrentIndex(i);
    emit lista->activated(i);
}

int linhaDoCodigo(TfrmConsultaBase& c, int codigo)
{
    for (int i = 0; i < c.janela().rowCount(); ++i)
        if (c.janela().codigo(i) == codigo)
            return i;
    return -1;
}

QList<int> codigosListados(TfrmConsultaBase& c)
{
    QList<int> v;
    for (int i = 0; i < c.janela().rowCount(); ++i)
        v << c.janela().codigo(i);
    return v;
}

class ClassificacaoProdutos : public Classificacao {
protected:
    void SetUp() override
    {
        Classificacao::SetUp();
        RegistrarTelasProducts();
    }
    // An item of the company (or of another) with these columns.
    void item(int codigo, const QVariantMap& valores, int empresa = 0)
    {
        QVariantMap p = valores;
        p.insert("E", empresa ? empresa : EmpresaAtual);
        p.insert("C", codigo);
        QStringList nomes, parametros;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            nomes << it.key();
            parametros << QLatin1Char(':') + it.key();
        }
        executar(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, %1) VALUES (:E, :C, 'ITEM', %2)")
                     .arg(nomes.join(", "), parametros.join(", ")),
                 p);
    }
};

// ---- Text keys ----------------------------------------------------------------------

TEST_P(ClassificacaoProdutos, ReferencesAreTextKeysInTextOrder)
{
    executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO, ULTIMO_LOTE, ULTIMO_NUMERO, TIPO_CUSTO) "
             "VALUES (:E, '9', 'NOVE', 12, 340, 'Orçado')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, '10', 'DEZ')", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_referencia t;
    t.show();
    EXPECT_EQ(t.edtCadastro->maxLength(), 18);

    // A new reference: "Estimado", no lot or number, and saving leaves them empty.
    const QString dezoito = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    digitarCodigo(t, dezoito.toLower());
    EXPECT_EQ(t.cbtipo_custo->currentText(), "Estimado");
    EXPECT_EQ(t.edtultimo_lote->text(), "");
    digitar(t.edtdescricao, "modelo");
    digitar(t.edtmargem_lucro, "12,5");
    t.gravar();
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || TIPO_CUSTO || '|' || IIF(MARGEM_LUCRO = 12.5, 'ok', 'no') || '|' || "
                  "COALESCE(ULTIMO_LOTE, -1) || '|' || COALESCE(ULTIMO_NUMERO, -1) FROM REFERENCIA "
                  "WHERE EMPRESA = :E AND REFERENCIA = :R",
                  {{"E", EmpresaAtual}, {"R", dezoito}}),
              "MODELO|Estimado|ok|-1|-1");

    // Production's numbers are shown, and a change keeps them.
    digitarCodigo(t, "9");
    EXPECT_EQ(t.edtultimo_lote->text(), "12");
    EXPECT_EQ(t.edtultimo_numero->text(), "340");
    EXPECT_EQ(t.cbtipo_custo->currentText(), "Orçado");
    digitar(t.edtdescricao, "nove mudada");
    t.gravar();
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || ULTIMO_LOTE || '|' || ULTIMO_NUMERO FROM REFERENCIA "
                  "WHERE EMPRESA = :E AND REFERENCIA = '9'",
                  {{"E", EmpresaAtual}}),
              "NOVE MUDADA|12|340");

    // "10" comes before "9".
    t.edtCadastro->setText("9");
    t.anterior();
    EXPECT_EQ(t.edtCadastro->text(), "10");
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), "9");
    t.edtCadastro->setText("Z");
    t.procurar();
    EXPECT_EQ(t.edtCadastro->text(), dezoito);

    // A lookup answer of 18 characters is loaded, one of 19 is not.
    for (const auto& [resposta, carregado] : {std::pair{dezoito, true}, std::pair{dezoito + "S", false}}) {
        RegistrarFormulario("Tfrmcons_referencia", [resposta = resposta] {
            auto* dlg = new QDialog;
            QTimer::singleShot(0, dlg, [dlg, resposta] {
                TextoPesquisa = resposta;
                dlg->accept();
            });
            return dlg;
        });
        t.limpar();
        t.pesquisar();
        EXPECT_EQ(t.edtCadastro->text(), carregado ? dezoito : QString()) << resposta.toStdString();
    }
}

TEST_P(ClassificacaoProdutos, StructureCodesTypedWithTheirDots)
{
    executar("INSERT INTO ESTRUTURA_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
             "VALUES (:E, '01.02.  .   ', 'Chapas', 'Sintético', '2')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_estrutura_produto t;
    t.show();
    EXPECT_EQ(t.cbtipo->currentText(), "Sintético");
    // Typed with its first group only: stored with the dots and blanks, and
    // found again by typing the same.
    digitarCodigo(t, "01");
    EXPECT_EQ(t.ModoCadastro, 1);
    digitar(t.edtdescricao, "Metais e ligas");
    escolherItem(t.cbtipo, "Analítico");
    t.gravar();
    EXPECT_EQ(ler("SELECT '[' || CADASTRO || ']|' || DESCRICAO || '|' || TIPO || '|' || INATIVO FROM "
                  "ESTRUTURA_PRODUTO WHERE EMPRESA = :E AND CADASTRO = '01.  .  .   '",
                  {{"E", EmpresaAtual}}),
              "[01.  .  .   ]|Metais e ligas|Analítico|1");
    digitarCodigo(t, "01");
    EXPECT_EQ(t.ModoCadastro, 0);
    EXPECT_EQ(t.edtdescricao->text(), "Metais e ligas");

    // F9 on a code not stored goes to the highest one below it; an inactive
    // node is loaded like any other.
    t.edtCadastro->setText("0109");
    t.procurar();
    EXPECT_EQ(t.edtCadastro->valueText(), "01.02.  .   ");
    EXPECT_EQ(t.edtdescricao->text(), "Chapas");
    EXPECT_TRUE(t.cbinativo->isChecked());
    t.proximo();
    EXPECT_EQ(t.edtCadastro->valueText(), "01.02.  .   ");
    t.anterior();
    EXPECT_EQ(t.edtCadastro->valueText(), "01.  .  .   ");

    // A code without a digit is no code.
    t.limpar();
    digitar(t.edtdescricao, "sem código");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Cadastro" + faltando);
}

TEST_P(ClassificacaoProdutos, UnitsHoldThreeCharactersInCapitals)
{
    ScriptedDialogs d;
    Tfrmcad_unidade_medida t;
    t.show();
    EXPECT_EQ(t.edtCadastro->maxLength(), 3);
    EXPECT_EQ(t.cbpermite_quantidade_fracionado->isChecked(), false);
    digitarCodigo(t, "pcte");
    EXPECT_EQ(t.edtCadastro->text(), "PCT");
    digitar(t.edtdescricao, "pacote");
    digitar(t.edtfator_conversao, "12,5");
    t.cbpermite_quantidade_fracionado->click();
    t.gravar();
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || IIF(FATOR_CONVERSAO = 12.5, 'ok', 'no') || '|' || INATIVO || '|' || "
                  "PERMITE_QUANTIDADE_FRACIONADO FROM UNIDADE_MEDIDA WHERE EMPRESA = :E AND CADASTRO = 'PCT'",
                  {{"E", EmpresaAtual}}),
              "PACOTE|ok|1|2");
}

TEST_P(ClassificacaoProdutos, SizeGridsKeepEmptyPositions)
{
    ScriptedDialogs d;
    Tfrmcad_grade_produto t;
    t.show();
    ASSERT_EQ(t.tamanhos.size(), 15);
    digitar(t.edtdescricao, "adulto");
    digitar(t.tamanhos[0], "p");
    digitar(t.tamanhos[2], "g");
    digitar(t.tamanhos[14], "xgg");
    t.gravar();
    EXPECT_EQ(ler("SELECT TAMANHO_01 || '|' || COALESCE(TAMANHO_02, '-') || '|' || TAMANHO_03 || '|' || "
                  "COALESCE(TAMANHO_14, '-') || '|' || TAMANHO_15 FROM GRADE_PRODUTO WHERE EMPRESA = :E AND "
                  "CADASTRO = 1",
                  {{"E", EmpresaAtual}}),
              "P|-|G|-|XGG");
}

// ---- Parents --------------------------------------------------------------------------

TEST_P(ClassificacaoProdutos, SubgroupParentField)
{
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'UM')", {{"E", EmpresaAtual}});
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'DOIS')", {{"E", EmpresaAtual}});
    executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO, COMPENSADO) "
             "VALUES (:E, 1, 1, 'PRIMEIRO', '1')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_subgrupo_produto t;
    t.show();
    t.activateWindow();
    // Enter goes through the screen's own fields before the buttons.
    t.edtdescricao->setFocus();
    QTest::keyClick(t.edtdescricao, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), t.edtproducao_diaria);
    t.limpar();

    // A group that is not registered empties the field; the save then asks for it.
    digitarPai(t, 9);
    EXPECT_EQ(t.edtpai->codeEdit()->text(), "");
    EXPECT_EQ(t.edtpai->descriptionText(), "");
    EXPECT_EQ(t.ModoCadastro, 0);
    digitar(t.edtdescricao, "sem grupo");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Grupo do Produto" + faltando);

    // Each group numbers its own subgroups.
    digitarPai(t, 2);
    EXPECT_EQ(t.edtCadastro->text(), "1");
    digitarPai(t, 1);
    EXPECT_EQ(t.edtCadastro->text(), "2");
    EXPECT_EQ(t.edtpai->descriptionText(), "UM");

    // A stored subgroup left with its own group stays stored.
    digitarCodigo(t, "1");
    EXPECT_EQ(t.ModoCadastro, 0);
    EXPECT_EQ(t.cbcompensado->isChecked(), false);
    digitarPai(t, 1);
    EXPECT_EQ(t.ModoCadastro, 0);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
    // Another group: a new row of that group with the description typed,
    // never the stored row moved or copied under another key.
    digitar(t.edtdescricao, "movido");
    digitarPai(t, 2);
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(t.edtCadastro->text(), "1");
    EXPECT_EQ(t.edtdescricao->text(), "MOVIDO");
    EXPECT_EQ(t.edtpai->descriptionText(), "DOIS");
    digitar(t.edtproducao_diaria, "1,5");
    escolherItem(t.cbtipo_producao_diaria, "Volume");
    t.gravar();
    EXPECT_EQ(ler("SELECT DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :E AND GRUPO = 1 AND CADASTRO = 1",
                  {{"E", EmpresaAtual}}),
              "PRIMEIRO");
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || IIF(PRODUCAO_DIARIA = 1.5, 'ok', 'no') || '|' || TIPO_PRODUCAO_DIARIA "
                  "|| '|' || COMPENSADO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :E AND GRUPO = 2 AND CADASTRO = 1",
                  {{"E", EmpresaAtual}}),
              "MOVIDO|ok|Volume|1");
    EXPECT_EQ(ultimoHistorico(), "Inclusão|MOVIDO ( 1 )|Grupo..: DOIS ( 2 )");

    // Stepping stays within the group.
    digitarPai(t, 1);
    t.edtCadastro->setText("5");
    t.procurar();
    EXPECT_EQ(t.edtdescricao->text(), "PRIMEIRO");
    t.proximo();
    EXPECT_EQ(t.edtdescricao->text(), "PRIMEIRO");
}

// Two stations draw the same next code of one group: both rows are stored,
// under different codes, and the station that was beaten is told.
TEST_P(ClassificacaoProdutos, TwoStationsNumberOneGroupAtOnce)
{
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 4, 'QUATRO')", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_subgrupo_produto t;
    t.show();
    // A code chosen on the screen (state 2) and one drawn at save (state 1).
    for (const bool escolhido : {true, false}) {
        SCOPED_TRACE(escolhido);
        digitarPai(t, 4);
        const QString proximo = t.edtCadastro->text();
        if (escolhido)
            digitarCodigo(t, proximo);
        EXPECT_EQ(t.ModoCadastro, escolhido ? 2 : 1);
        digitar(t.edtdescricao, "desta estacao");
        // The other station stores the same code first, on its own connection.
        executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 4, :C, 'OUTRA')",
                 {{"E", EmpresaAtual}, {"C", proximo.toInt()}});
        d.answerOk();
        t.gravar();
        const QString seguinte = QString::number(proximo.toInt() + 1);
        EXPECT_EQ(d.lastText(), QStringLiteral("O código %1 já estava em uso. O registro foi gravado com o código %2.")
                                    .arg(proximo, seguinte));
        EXPECT_EQ(ler("SELECT DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :E AND GRUPO = 4 AND CADASTRO = :C",
                      {{"E", EmpresaAtual}, {"C", proximo.toInt()}}),
                  "OUTRA");
        EXPECT_EQ(ler("SELECT DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :E AND GRUPO = 4 AND CADASTRO = :C",
                      {{"E", EmpresaAtual}, {"C", seguinte.toInt()}}),
                  "DESTA ESTACAO");
    }
}

// ---- Lookups ---------------------------------------------------------------------------

// The lookup answers only a choice: a search typed in it and "Sair" load nothing.
TEST_P(ClassificacaoProdutos, LookupAnswersOnlyAChoice)
{
    executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'ABC', 'ALFA')", {{"E", EmpresaAtual}});
    executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'XYZ', 'XIS')", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_referencia t;
    t.show();
    digitarCodigo(t, "xyz");
    naConsulta([&d](TfrmConsultaBase& c) {
        responderPrompt(d, "ALF");
        QTest::keyClick(c.grade, Qt::Key_A);
        EXPECT_EQ(c.janela().chaveTextoAtual(), "ABC");
        c.btnSair->click();
    });
    t.pesquisar();
    EXPECT_EQ(t.edtCadastro->text(), "XYZ");
    EXPECT_EQ(t.edtdescricao->text(), "XIS");
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);

    naConsulta([&d](TfrmConsultaBase& c) {
        responderPrompt(d, "ALF");
        QTest::keyClick(c.grade, Qt::Key_A);
        QTest::keyClick(c.grade, Qt::Key_Return);
    });
    t.pesquisar();
    EXPECT_EQ(t.edtCadastro->text(), "ABC");
    EXPECT_EQ(t.edtdescricao->text(), "ALFA");

    // Opened from the menu, the first lookup left without a choice closes the screen.
    naConsulta([](TfrmConsultaBase& c) {
        EXPECT_TRUE(c.btnNovo->isVisible());
        c.btnSair->click();
    });
    PermiteNovoCadastro = true;
    Tfrmcad_referencia aberta;
    aberta.show();
    QTest::qWait(20);
    EXPECT_FALSE(aberta.isVisible());
}

TEST_P(ClassificacaoProdutos, ItemTypeZeroAndInactiveTypes)
{
    executar("DELETE FROM TIPO_ITEM_PRODUTO");
    executar("INSERT INTO TIPO_ITEM_PRODUTO (CADASTRO, DESCRICAO, INATIVO) VALUES (0, 'MERCADORIA', '1')");
    executar("INSERT INTO TIPO_ITEM_PRODUTO (CADASTRO, DESCRICAO, INATIVO) VALUES (4, 'PRODUTO ACABADO', '1')");
    executar("INSERT INTO TIPO_ITEM_PRODUTO (CADASTRO, DESCRICAO, INATIVO) VALUES (7, 'MATERIAL DE USO', '2')");
    ScriptedDialogs d;
    Tfrmcad_tipo_item_produto t;
    t.show();
    // The inactive type counts for the next code too.
    EXPECT_EQ(t.edtCadastro->text(), "8");
    // Nothing chosen answers -1: the shown row stays.
    naConsulta([](TfrmConsultaBase& c) {
        EXPECT_EQ(codigosListados(c), (QList<int>{0, 4})); // by description, the inactive one hidden
        c.btnSair->click();
    });
    t.pesquisar();
    EXPECT_EQ(t.edtCadastro->text(), "8");
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
    // 0 is chosen like any other code; F5 lists the inactive type in red.
    naConsulta([](TfrmConsultaBase& c) {
        QTest::keyClick(c.grade, Qt::Key_F5);
        const int sete = linhaDoCodigo(c, 7);
        ASSERT_GE(sete, 0);
        EXPECT_EQ(c.modelo().data(c.modelo().index(sete, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        c.janela().setCurrentRow(linhaDoCodigo(c, 0));
        c.escolher();
    });
    t.pesquisar();
    EXPECT_EQ(t.edtCadastro->text(), "0");
    EXPECT_EQ(t.edtdescricao->text(), "MERCADORIA");
    EXPECT_EQ(t.ModoCadastro, 0);

    // Opened in code order at a code that is not listed: the next one above.
    naConsulta([](TfrmConsultaBase& c) {
        EXPECT_EQ(c.janela().codigoAtual(), 4);
        c.btnSair->click();
    });
    PedidoPesquisa pedido;
    pedido.modo = "s";
    pedido.codigoInicial = 3;
    const RespostaPesquisa r = Pesquisar(pedido, [] { AbrirFormulario("Tfrmcons_tipo_item_produto", nullptr, true); });
    EXPECT_EQ(r.codigo, -1);
}

TEST_P(ClassificacaoProdutos, GenreDescriptionsOnOneLineAndWholeBelow)
{
    executar("DELETE FROM GENERO_ITEM_PRODUTO");
    const QString longa = QStringLiteral("PRIMEIRA LINHA\r\nSEGUNDA ") + QString(200, QLatin1Char('X'));
    executar("INSERT INTO GENERO_ITEM_PRODUTO (CADASTRO, DESCRICAO, INATIVO) VALUES (0, :D, '1')", {{"D", longa}});
    executar("INSERT INTO GENERO_ITEM_PRODUTO (CADASTRO, DESCRICAO, INATIVO) VALUES (3, 'INATIVO', '2')");
    ScriptedDialogs d;
    Tfrmcad_genero_item_produto t;
    t.show();
    // Typed in lower case, stored in capitals, accents included.
    t.medescricao->setFocus();
    telasteste::teclar(t.medescricao, QStringLiteral("ração"));
    EXPECT_EQ(t.medescricao->toPlainText(), "RAÇÃO");

    naConsulta([&longa](TfrmConsultaBase& c) {
        ASSERT_EQ(codigosListados(c), QList<int>{0});
        const QString linha = c.modelo().data(c.modelo().index(0, 1), Qt::DisplayRole).toString();
        EXPECT_EQ(linha, QString(longa).replace("\r\n", " ").left(150));
        ASSERT_NE(c.meDetalhe, nullptr);
        EXPECT_EQ(c.meDetalhe->toPlainText(), QString(longa).replace("\r\n", "\n"));
        QTest::keyClick(c.grade, Qt::Key_F12);
        EXPECT_EQ(codigosListados(c), (QList<int>{3, 0}));
        EXPECT_EQ(c.modelo().data(c.modelo().index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        c.janela().setCurrentRow(1);
        c.escolher();
    });
    // The row chosen takes the place of the one typed: asked first, dropped.
    d.answer(ui::Button::No);
    t.pesquisar();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")));
    EXPECT_EQ(t.edtCadastro->text(), "0");
    EXPECT_EQ(t.medescricao->toPlainText(), QString(longa).replace("\r\n", "\n"));
}

// With no group typed, the lookup lists every subgroup with its group and
// loads the chosen pair.
TEST_P(ClassificacaoProdutos, AllSubgroupsLookupAnswersGroupAndSubgroup)
{
    for (const auto& [g, desc] : {std::pair{1, "BETA"}, std::pair{2, "ALFA"}})
        executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :G, :D)",
                 {{"E", EmpresaAtual}, {"G", g}, {"D", desc}});
    const struct {
        int grupo, sub;
        const char* descricao;
    } subgrupos[] = {{1, 1, "ZETA"}, {1, 2, "ETA"}, {2, 1, "TETA"}, {2, 3, "IOTA"}};
    for (const auto& s : subgrupos)
        executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, :G, :C, :D)",
                 {{"E", EmpresaAtual}, {"G", s.grupo}, {"C", s.sub}, {"D", s.descricao}});
    ScriptedDialogs d;
    Tfrmcad_subgrupo_produto t;
    t.show();
    // A description typed on the new row: the subgroup chosen below takes
    // its place only after the question (Cancelar keeps the typing).
    t.edtdescricao->setFocus();
    telasteste::teclar(t.edtdescricao, QStringLiteral("novo"));
    naConsulta([](TfrmConsultaBase& c) {
        c.janela().setCurrentRow(0);
        c.escolher();
    });
    d.answer(ui::Button::Cancel);
    t.pesquisar();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")));
    EXPECT_EQ(t.edtdescricao->text(), "NOVO");
    d.answer(ui::Button::No);
    naConsulta([&d](TfrmConsultaBase& c) {
        // Opens by group, then subgroup.
        EXPECT_TRUE(c.caixasOrdem[2]->isChecked());
        EXPECT_EQ(codigosListados(c), (QList<int>{1, 2, 1, 3}));
        // F4: by group description, then subgroup description.
        QTest::keyClick(c.grade, Qt::Key_F4);
        EXPECT_EQ(codigosListados(c), (QList<int>{3, 1, 2, 1}));
        // A digit there searches the group codes.
        responderPrompt(d, "2");
        QTest::keyClick(c.grade, Qt::Key_2);
        EXPECT_TRUE(c.caixasOrdem[2]->isChecked());
        EXPECT_EQ(c.janela().grupo(c.janela().currentRow()), 2);
        // A letter goes to the subgroup description.
        responderPrompt(d, "IO");
        QTest::keyClick(c.grade, Qt::Key_I);
        EXPECT_TRUE(c.caixasOrdem[1]->isChecked());
        EXPECT_EQ(codigosListados(c).first(), 3);
        c.escolher();
    });
    t.pesquisar();
    EXPECT_EQ(t.edtpai->codeEdit()->text(), "2");
    EXPECT_EQ(t.edtpai->descriptionText(), "ALFA");
    EXPECT_EQ(t.edtCadastro->text(), "3");
    EXPECT_EQ(t.edtdescricao->text(), "IOTA");
    EXPECT_EQ(t.ModoCadastro, 0);

    // With a group typed, the lookup of that group's subgroups, from the
    // description shown.
    digitarPai(t, 1);
    digitar(t.edtdescricao, "");
    naConsulta([](TfrmConsultaBase& c) {
        EXPECT_EQ(GrupoSelecionado, 1);
        EXPECT_FALSE(c.btnNovo->isVisible());
        EXPECT_EQ(codigosListados(c), (QList<int>{2, 1})); // by description
        c.escolher();
    });
    // The emptied description is typing: the row chosen replaces it once asked.
    d.answer(ui::Button::No);
    t.pesquisar();
    EXPECT_EQ(t.edtdescricao->text(), "ETA");
}

// The list of every subgroup slides window by window in each of its four
// orders, rows of equal values ordered by the next column, none lost or repeated.
TEST_P(ClassificacaoProdutos, AllSubgroupsSlideThroughEveryRowInEachOrder)
{
    struct Linha {
        int grupo, sub;
        QString descricao, descricaoGrupo;
    };
    QList<Linha> linhas;
    const QStringList grupos{"GAMA", "ALFA", "BETA"};
    for (int g = 1; g <= 3; ++g) {
        executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :G, :D)",
                 {{"E", EmpresaAtual}, {"G", g}, {"D", grupos[g - 1]}});
        for (int s = 1; s <= 45; ++s) {
            // Few distinct descriptions: most rows tie on them.
            const QString d = QStringLiteral("SUB %1").arg(QChar('A' + (s * 7 + g) % 4));
            executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, :G, :C, :D)",
                     {{"E", EmpresaAtual}, {"G", g}, {"C", s}, {"D", d}});
            linhas << Linha{g, s, d, grupos[g - 1]};
        }
    }
    using Chave = std::tuple<QString, QString, int, int>;
    const std::function<Chave(const Linha&)> chaves[] = {
        [](const Linha& l) { return Chave{QString("%1").arg(l.sub, 8, 10, QChar('0')), QString(), l.grupo, 0}; },
        [](const Linha& l) { return Chave{l.descricao, l.descricaoGrupo, l.grupo, l.sub}; },
        [](const Linha& l) { return Chave{QString("%1").arg(l.grupo, 8, 10, QChar('0')), QString(), l.sub, 0}; },
        [](const Linha& l) { return Chave{l.descricaoGrupo, l.descricao, l.grupo, l.sub}; },
    };
    for (int ordem = 0; ordem < 4; ++ordem) {
        SCOPED_TRACE(ordem);
        QList<Linha> esperado = linhas;
        std::stable_sort(esperado.begin(), esperado.end(),
                         [&](const Linha& a, const Linha& b) { return chaves[ordem](a) < chaves[ordem](b); });
        QList<QPair<int, int>> pares;
        for (const Linha& l : esperado)
            pares << qMakePair(l.grupo, l.sub);
        naConsulta([ordem, pares](TfrmConsultaBase& c) {
            c.selecionarOrdem(ordem);
            JanelaConsulta& j = c.janela();
            auto par = [&j](int i) { return qMakePair(j.grupo(i), j.codigo(i)); };
            QList<QPair<int, int>> descendo;
            for (int i = 0; i < j.rowCount(); ++i)
                descendo << par(i);
            for (;;) {
                j.setCurrentRow(j.rowCount() - 1);
                if (!j.descer())
                    break;
                for (int i = 1; i < j.rowCount(); ++i)
                    descendo << par(i);
            }
            EXPECT_EQ(descendo, pares);
            // And back up from the last window to the first row.
            QList<QPair<int, int>> subindo;
            for (int i = j.rowCount() - 1; i >= 0; --i)
                subindo.prepend(par(i));
            while (j.subir())
                for (int i = j.rowCount() - 1; i >= 0; --i)
                    subindo.prepend(par(i));
            EXPECT_EQ(subindo, pares);
            c.btnSair->click();
        });
        PedidoPesquisa pedido;
        Pesquisar(pedido, [] { AbrirFormulario("Tfrmcons_subgrupo_grupo_produto", nullptr, true); });
    }
}

// ---- Deleting rows in use ------------------------------------------------------------------

TEST_P(ClassificacaoProdutos, RowsInUseAreNotDeleted)
{
    const QString emUso = QStringLiteral("Este registro está sendo utilizado por %1 e não pode ser excluído. Verifique...");
    ScriptedDialogs d;
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'COM SUBGRUPO')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'DE UM ITEM')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'LIVRE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 1, 1, 'S')",
             {{"E", EmpresaAtual}});
    item(10, {{"GRUPO", 2}});
    item(11, {{"GRUPO", 2}});
    {
        Tfrmcad_grupo_produto t;
        t.show();
        for (const auto& [codigo, mensagem] :
             {std::pair{QStringLiteral("1"), emUso.arg("1 subgrupo")}, std::pair{QStringLiteral("2"), emUso.arg("2 itens")}}) {
            digitarCodigo(t, codigo);
            d.answerOk();
            t.excluir();
            EXPECT_EQ(d.lastText(), mensagem);
            EXPECT_EQ(ler("SELECT COUNT(*) FROM GRUPO_PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                          {{"E", EmpresaAtual}, {"C", codigo}}),
                      "1");
            // The row stays on the screen.
            EXPECT_EQ(t.edtCadastro->text(), codigo);
        }
        digitarCodigo(t, "3");
        d.answer(ui::Button::Yes);
        t.excluir();
        EXPECT_EQ(ler("SELECT COUNT(*) FROM GRUPO_PRODUTO WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}}),
                  "0");
    }
    // A structure node with a node below it; the lowest node goes.
    executar("INSERT INTO ESTRUTURA_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
             "VALUES (:E, '01.  .  .   ', 'A', 'Sintético', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO ESTRUTURA_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
             "VALUES (:E, '01.02.  .   ', 'B', 'Analítico', '1')",
             {{"E", EmpresaAtual}});
    {
        Tfrmcad_estrutura_produto t;
        t.show();
        digitarCodigo(t, "01");
        d.answerOk();
        t.excluir();
        EXPECT_EQ(d.lastText(), emUso.arg("1 estrutura inferior"));
        digitarCodigo(t, "0102");
        d.answer(ui::Button::Yes);
        t.excluir();
        EXPECT_EQ(ler("SELECT LIST(TRIM(CADASTRO)) FROM ESTRUTURA_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  "01.  .  .");
    }
    // A shared table counts the items of every company.
    executar("DELETE FROM TIPO_ITEM_PRODUTO");
    executar("INSERT INTO TIPO_ITEM_PRODUTO (CADASTRO, DESCRICAO, INATIVO) VALUES (9, 'OUTROS', '1')");
    const int outra = proximaEmpresa();
    item(12, {{"TIPO_ITEM_PRODUTO", 9}}, outra);
    {
        Tfrmcad_tipo_item_produto t;
        t.show();
        digitarCodigo(t, "9");
        d.answerOk();
        t.excluir();
        EXPECT_EQ(d.lastText(), emUso.arg("1 item (em todas as empresas)"));
    }
    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E", {{"E", outra}});
}

// A colour any product, composition, order or production order names stays.
TEST_P(ClassificacaoProdutos, ColoursInUseAreNotDeleted)
{
    const QString emUso = QStringLiteral("Este registro está sendo utilizado por %1 e não pode ser excluído. Verifique...");
    for (int cor = 1; cor <= 5; ++cor)
        executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'COR')",
                 {{"E", EmpresaAtual}, {"C", cor}});
    executar("INSERT INTO PRODUTO_CORES (EMPRESA, PRODUTO, COR) VALUES (:E, 10, 1)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_CORES (EMPRESA, PRODUTO, COR) VALUES (:E, 11, 1)", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, COR) VALUES (:E, 10, 1, 2)", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, COR) VALUES (:E, 1, 1, 3)", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, COR) VALUES (:E, 1, 1, 4)", {{"E", EmpresaAtual}});
    // Another company's rows never hold this company's colour.
    executar("INSERT INTO PRODUTO_CORES (EMPRESA, PRODUTO, COR) VALUES (:E, 10, 5)", {{"E", proximaEmpresa()}});
    ScriptedDialogs d;
    Tfrmcad_cores t;
    t.show();
    for (const auto& [codigo, uso] :
         {std::pair{"1", "2 cores de produtos"}, std::pair{"2", "1 linha de composição"},
          std::pair{"3", "1 item de pedido de venda"}, std::pair{"4", "1 item de ordem de produção"}}) {
        SCOPED_TRACE(codigo);
        digitarCodigo(t, codigo);
        d.answerOk();
        t.excluir();
        EXPECT_EQ(d.lastText(), emUso.arg(utf(uso)));
    }
    digitarCodigo(t, "5");
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CORES WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "4");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CORES WHERE EMPRESA = :E AND CADASTRO = 5", {{"E", EmpresaAtual}}), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, ClassificacaoProdutos,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
} // namespace classificacaoteste
