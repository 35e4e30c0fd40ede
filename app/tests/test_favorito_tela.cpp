/*
 * Checks the favourite-screens form Tfrmcad_favorito_tela, from typed text to the stored rows. Two
 * plain tests call the text rules directly; the fixture tests type into the form's qrfavorito
 * dataset, save with GravarFavorito and then compare what REGISTRO_TELA_FAVORITO holds. The
 * fixture registers two screens under its own company, which novo() turns into unsaved favourites.
 * Refusals and questions appear as dialogs, so their answers are scripted before the call that
 * raises them.
 */
#include "app/ufavorito_tela.h"
#include "modulo_teste.h"
#include "platform/db/editable_dataset.h"
#include "tests/support/scripted_dialogs.h"

using testsupport::ScriptedDialogs;

namespace {

TEST(FavoritoNormalizacao, YesAndNoWordsBecomeSimOrNao)
{
    struct Caso {
        const char* digitado;
        const char* atual;
        const char* esperado;
    };
    // Case, outer spaces and the missing tilde don't matter, but the whole word or its single
    // letter does: "SI" and "NA" are unknown. Unknown or empty text keeps the current value, so
    // "x" gives "Sim" over "Sim" and "Não" over "Não".
    const Caso casos[] = {
        {"S", "Não", "Sim"},   {"SIM", "Não", "Sim"}, {"s", "Não", "Sim"},  {"sim", "Não", "Sim"},
        {"Sim", "Não", "Sim"}, {" sim ", "Não", "Sim"}, {"N", "Sim", "Não"}, {"NAO", "Sim", "Não"},
        {"NÃO", "Sim", "Não"}, {"n", "Sim", "Não"},   {"nao", "Sim", "Não"}, {"não", "Sim", "Não"},
        {"Não", "Sim", "Não"}, {"x", "Sim", "Sim"},   {"x", "Não", "Não"},  {"", "Sim", "Sim"},
        {"SI", "Não", "Não"},  {"NA", "Sim", "Sim"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NormalizarFavorito(QString::fromUtf8(c.digitado), QString::fromUtf8(c.atual)),
                  QString::fromUtf8(c.esperado))
            << c.digitado;
}

TEST(FavoritoNormalizacao, DisplayNameFromTheDescription)
{
    // The result is cut at 25 characters, which here falls inside "FORNECEDORES" after "fo".
    EXPECT_EQ(NomeExibicaoTela(QStringLiteral("CADASTRO DE CLIENTES E FORNECEDORES")),
              QStringLiteral("Cadastro de clientes e fo"));
    // Accented letters must change case too: only the first stays a capital.
    EXPECT_EQ(NomeExibicaoTela(QStringLiteral("ÓRGÃOS")), QStringLiteral("Órgãos"));
    // QString compares null and empty as equal, so either result passes.
    EXPECT_EQ(NomeExibicaoTela(QString()), QString());
}

class Favoritos : public TesteComModulo {
protected:
    Favoritos() : TesteComModulo(53100) {}

    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 7;
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Empresa Favoritos')")
                     .arg(EmpresaAtual));
        // Codes derive from the company number, so different companies never share one: company
        // 53100 would get 531001 and 531002.
        telaClientes = EmpresaAtual * 10 + 1;
        telaPedidos = EmpresaAtual * 10 + 2;
        for (auto [codigo, descricao] : {std::pair{telaClientes, "CADASTRO DE CLIENTES E FORNECEDORES"},
                                         std::pair{telaPedidos, "PEDIDOS DE VENDA"}})
            executar(QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES "
                                    "(:C, :D, :N, 1)"),
                     {{"C", codigo}, {"D", QString::fromUtf8(descricao)}, {"N", QStringLiteral("frmfav_%1").arg(codigo)}});
        tela = std::make_unique<Tfrmcad_favorito_tela>();
        tela->btnLimparClick();
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture is torn down, the reverse of SetUp.
        tela.reset();
        TesteComModulo::TearDown();
    }
    // "tela:nome:favorito" of the stored rows of the user, by screen.
    QStringList armazenados()
    {
        // Reading in a transaction of its own shows only what the form has committed, not edits
        // still pending in its dataset.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT TELA, NOME_EXIBICAO, FAVORITO FROM REGISTRO_TELA_FAVORITO WHERE "
                                       "EMPRESA = :E AND USUARIO = :U ORDER BY TELA"));
        q.setInt("E", EmpresaAtual);
        q.setInt("U", UsuarioAtual);
        q.open();
        QStringList r;
        // The two texts go into one arg() call, so a percent marker inside a display name isn't
        // replaced by the flag.
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1:%2:%3")
                     .arg(q.field("TELA").asInt())
                     .arg(q.field("NOME_EXIBICAO").asString(), q.field("FAVORITO").asString());
        return r;
    }
    // Leaves the new row in editing; typing the code through setText is what fills in the names
    // and the flag.
    void novo(int codigoTela)
    {
        tela->NovoFavorito();
        tela->qrfavorito->field("TELA").setText(QString::number(codigoTela));
    }

    std::unique_ptr<Tfrmcad_favorito_tela> tela;
    int telaClientes = 0, telaPedidos = 0;
};

TEST_P(Favoritos, TypedScreenFillsTheRowAndIsStored)
{
    novo(telaClientes);
    db::RecordSet& r = *tela->qrfavorito;
    EXPECT_EQ(r.field("NOME_TELA").asString(), QStringLiteral("CADASTRO DE CLIENTES E FORNECEDORES"));
    EXPECT_EQ(r.field("NOME_EXIBICAO").asString(), QStringLiteral("Cadastro de clientes e fo"));
    EXPECT_EQ(r.field("FAVORITO").asString(), QStringLiteral("Sim"));
    r.field("FAVORITO").setText(QStringLiteral("nao"));
    EXPECT_EQ(r.field("FAVORITO").asString(), QStringLiteral("Não"));
    // An unknown word keeps the "Não" typed just before, not the "Sim" a new row starts with.
    r.field("FAVORITO").setText(QStringLiteral("x"));
    EXPECT_EQ(r.field("FAVORITO").asString(), QStringLiteral("Não"));
    ASSERT_TRUE(tela->GravarFavorito());
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Cadastro de clientes e fo:Não").arg(telaClientes)});

    // The screen of a stored favourite may be changed.
    r.edit();
    // The new code renews both names, while the flag stays "Não" and the stored row is changed,
    // not joined by a second.
    r.field("TELA").setText(QString::number(telaPedidos));
    ASSERT_TRUE(tela->GravarFavorito());
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Pedidos de venda:Não").arg(telaPedidos)});
}

TEST_P(Favoritos, UnknownScreenCodeEmptiesTheRow)
{
    novo(telaClientes);
    tela->qrfavorito->field("TELA").setText(QStringLiteral("999999999"));
    EXPECT_TRUE(tela->qrfavorito->field("TELA").isNull());
    EXPECT_TRUE(tela->qrfavorito->field("NOME_TELA").isNull());
    EXPECT_TRUE(tela->qrfavorito->field("NOME_EXIBICAO").isNull());
}

TEST_P(Favoritos, SecondRowForTheSameScreenIsRefused)
{
    novo(telaPedidos);
    ASSERT_TRUE(tela->GravarFavorito());
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    novo(telaPedidos);
    EXPECT_FALSE(tela->GravarFavorito());
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Tela  \"PEDIDOS DE VENDA\"  já se Encontra Lançada. Verifique..."));
    // The refused row is also dropped from the dataset, leaving just the first favourite.
    EXPECT_FALSE(tela->qrfavorito->isEditing());
    EXPECT_EQ(tela->qrfavorito->recordCount(), 1);
    EXPECT_EQ(armazenados().size(), 1);
}

TEST_P(Favoritos, EmptyDisplayNameOrBadFlagIsRefused)
{
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    novo(telaClientes);
    tela->qrfavorito->field("NOME_EXIBICAO").setString(QStringLiteral("   "));
    EXPECT_FALSE(tela->GravarFavorito());
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Nome de Exibição da Tela Favorita não Informado ou Inválido. Verifique..."));

    dialogos.answerOk();
    novo(telaClientes);
    // setString puts the bad value in directly; through setText, "Talvez" would leave "Sim" in
    // place and nothing would be refused.
    tela->qrfavorito->field("FAVORITO").setString(QStringLiteral("Talvez"));
    EXPECT_FALSE(tela->GravarFavorito());
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Marque como \"Sim\" ou \"Não\" para exibir esta Tela como Favorita."));
    EXPECT_TRUE(armazenados().isEmpty());
}

TEST_P(Favoritos, FavouriteOfADeletedScreenGoesWhenNextStored)
{
    novo(telaClientes);
    ASSERT_TRUE(tela->GravarFavorito());
    novo(telaPedidos);
    ASSERT_TRUE(tela->GravarFavorito());
    executar(QStringLiteral("DELETE FROM TELA_SISTEMA WHERE CADASTRO = :C"), {{"C", telaClientes}});
    tela->btnLimparClick();
    // The favourite outlives its deleted screen and is still listed here. Saving it then returns
    // true, yet removes the row instead of storing the new name.
    ASSERT_TRUE(tela->qrfavorito->locate(QStringLiteral("TELA"), telaClientes));
    tela->qrfavorito->edit();
    tela->qrfavorito->field("NOME_EXIBICAO").setText(QStringLiteral("Clientes"));
    EXPECT_TRUE(tela->GravarFavorito());
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Pedidos de venda:Sim").arg(telaPedidos)});
}

TEST_P(Favoritos, DeleteAsksFirst)
{
    novo(telaClientes);
    ASSERT_TRUE(tela->GravarFavorito());
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);
    tela->ExcluirFavorito();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Deseja realmente excluir esta tela dos favoritos?"));
    EXPECT_EQ(armazenados().size(), 1);
    dialogos.answer(ui::Button::Yes);
    tela->ExcluirFavorito();
    EXPECT_TRUE(armazenados().isEmpty());
}

// TEST_P cases run only when instantiated, so the fixture tests depend on this line; the two plain
// tests don't.
KELMARIS_ON_BOTH_ENGINES(Favoritos);

} // namespace
