// Every way a user stores or leaves a typed row of a register (the "&Gravar"
// button, its mnemonic, F10, closing answered "Sim", a step or "&Limpar"
// answered "Sim"; in its detail grid the row left for another, the grid left)
// first runs the rule of the field or cell being typed in: a value the rule
// refuses stores nothing and keeps the typing and the focus where they were.
#include "frames/cadastro_base.h"
#include "frames/cadastros.h"
#include "frames/grade_detalhe.h"
#include "frames/rotulo_link.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/dialogs.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::ScriptedDialogs;

namespace {

DeclaracaoCadastro declaracaoCaminhos()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("BAIXA_ESTOQUE_PRODUTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = {QStringLiteral("EMISSAO"), QStringLiteral("FUNCIONARIO")};
    d.abreComConsulta = false;
    d.verificaAcesso = false;
    d.registraHistorico = false;
    d.teclaHistoricoCliente = false;
    // Entering the grid stores the row and keeps it on the screen.
    d.novoRegistroSomentePeloBotao = true;
    return d;
}

// A register of stock issues with one rule per part. The department field:
// an unknown code is refused (the frame's rule of reference fields) and so
// is department 9. The items' quantity: a negative one is refused,
// any other gives the row its cost centre (ten times the quantity).
class TelaCaminhos : public TfrmCadastroBase {
public:
    TelaCaminhos()
        : TfrmCadastroBase(QStringLiteral("frmteste_caminhos"), QStringLiteral("Teste dos Caminhos"),
                           declaracaoCaminhos())
    {
        CampoReferencia r;
        r.cadastro = cadastros::departamento();
        r.coluna = QStringLiteral("FUNCIONARIO");
        r.rotulo = QStringLiteral("Departamento");
        r.aoSair = [](const QVariant& codigo) {
            if (codigo.toInt() == 9)
                ui::refuseInput(QStringLiteral("Departamento 9 recusado"));
        };
        departamento = adicionarReferencia(r);

        grade = new GradeDetalhe(*trquery1, this);
        auto& itens = grade->dados;
        itens.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CENTRO_CUSTO "
                                          "FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :EMPRESA AND "
                                          "NUMERO = :NUMERO ORDER BY SEQ"));
        itens.setInsertSql(QStringLiteral("INSERT INTO IT_BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, SEQ, PRODUTO, "
                                          "QUANTIDADE, CENTRO_CUSTO) VALUES (:EMPRESA, :NUMERO, :SEQ, :PRODUTO, "
                                          ":QUANTIDADE, :CENTRO_CUSTO)"));
        itens.setModifySql(QStringLiteral("UPDATE IT_BAIXA_ESTOQUE_PRODUTO SET PRODUTO = :PRODUTO, QUANTIDADE = "
                                          ":QUANTIDADE, CENTRO_CUSTO = :CENTRO_CUSTO WHERE EMPRESA = :OLD_EMPRESA "
                                          "AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
        itens.setDeleteSql(QStringLiteral("DELETE FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :OLD_EMPRESA AND "
                                          "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
        itens.onNewRecord = [this](db::RecordSet& linha) {
            linha.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
            linha.field(QStringLiteral("NUMERO")).setInt(query1->field(QStringLiteral("NUMERO")).asInt());
        };
        grade->numerarAoGravar(QStringLiteral("SEQ"), [this] {
            db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = "
                                                  ":EMPRESA AND NUMERO = :NUMERO"));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), query1->field(QStringLiteral("NUMERO")).asInt());
            q.open();
            return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
        });
        grade->linhaIntocada = [](const db::RecordSet& linha) {
            return linha.field(QStringLiteral("PRODUTO")).isNull();
        };
        grade->aoEntrar = [this] { return GravarAntesDaGrade(*this); };
        grade->aoSairColuna = [this](const QString& campo) {
            auto& linha = grade->dados;
            if (campo == QLatin1String("PRODUTO") && linha.field(QStringLiteral("PRODUTO")).asInt() == 99) {
                MensagemAtencao(QStringLiteral("Produto 99 recusado"));
                return false;
            }
            if (campo != QLatin1String("QUANTIDADE"))
                return true;
            const double quantidade = linha.field(QStringLiteral("QUANTIDADE")).asDouble();
            if (quantidade < 0) {
                MensagemAtencao(QStringLiteral("Quantidade negativa"));
                return false;
            }
            linha.field(QStringLiteral("CENTRO_CUSTO")).setInt(static_cast<int>(quantidade * 10));
            return true;
        };
        ui::ColumnSpec centro{QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro"), 80};
        centro.readOnly = true;
        grade->definirColunas({{QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 80},
                               {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90},
                               centro});
        adicionarAbaixoDoFormulario(grade);
        montar();
        grade->definirTeclas(keys());
        // The product's lookup answers the code the test sets.
        grade->colunaCodigo(QStringLiteral("PRODUTO"), [this] { return produtoEscolhido; });

        // Stores of the screen's own, each declared to act on the document: a
        // key with its label, and a button that closes the document (its
        // caption, that of a button closing the window, says nothing of what
        // it does).
        declareAction(QStringLiteral("importar"),
                      {[this](ui::Trigger) { GravarAntesDaGrade(*this); }, nullptr, Qt::Key_F12, false, true});
        rotulo = CriarRotuloLink(QStringLiteral("Importar ( F12 )"), QStringLiteral("lbimportar"), this,
                                 [this] { runAction(QStringLiteral("importar"), ui::Trigger::Button); });
        linhaCodigo()->addWidget(rotulo);
        btnfechar = adicionarBotao(QStringLiteral("&Fechar"), QStringLiteral("btnfechar"), btnExcluir);
        declareAction(QStringLiteral("fechar"),
                      {[this](ui::Trigger) { gravar(ui::Trigger::Program); }, btnfechar, 0, false, true});
    }

    ui::DataCodeEdit* departamento = nullptr;
    GradeDetalhe* grade = nullptr;
    QLabel* rotulo = nullptr;
    QPushButton* btnfechar = nullptr;
    QString produtoEscolhido;

protected:
    void registroCarregado() override
    {
        const int numero = query1->state() == db::DatasetState::Insert ? 0 : query1->field(QStringLiteral("NUMERO")).asInt();
        grade->reabrir([numero](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), numero);
        });
    }
};

class CaminhosGravacao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        for (const int c : {5, 9})
            executar("INSERT INTO DEPARTAMENTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                     {{"E", EmpresaAtual}, {"C", c}, {"D", QStringLiteral("DEPARTAMENTO %1").arg(c)}});
    }

    // "numero|departamento" of each stored row.
    QStringList gravados()
    {
        return linhas("SELECT NUMERO, COALESCE(FUNCIONARIO, -1) FROM BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E "
                      "ORDER BY NUMERO",
                      {{"E", EmpresaAtual}});
    }

    // "produto|quantidade|centro" of each stored item.
    QStringList itens()
    {
        return linhas("SELECT PRODUTO, CAST(QUANTIDADE AS INTEGER), COALESCE(CENTRO_CUSTO, -1) "
                      "FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E ORDER BY NUMERO, SEQ",
                      {{"E", EmpresaAtual}});
    }
};

// Typed where the focus is, key by key: the first key opens a cell's editor,
// the next ones reach it.
void teclarNoFoco(const QString& texto)
{
    for (const QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// The paths that store the row, each with the question it meets on the way.
struct CaminhoGravacao {
    const char* nome;
    std::function<void(TelaCaminhos&)> acionar;
    bool pergunta; // asks whether to save first ("Sim" answered)
    bool fecha;    // the screen closes once the row is stored
};

const CaminhoGravacao caminhosGravacao[] = {
    {"click on Gravar", [](TelaCaminhos& t) { telasteste::acionar(t.btnGravar, telasteste::Acionamento::Clique); },
     false, false},
    {"Alt+G", [](TelaCaminhos& t) { telasteste::acionar(t.btnGravar, telasteste::Acionamento::Mnemonico); }, false,
     false},
    {"F10",
     [](TelaCaminhos& t) { telasteste::acionar(t.btnGravar, telasteste::Acionamento::Tecla, Qt::Key_F10); },
     false, false},
    {"Sair", [](TelaCaminhos& t) { telasteste::clicar(t.btnSair); }, true, true},
    {"Esc", [](TelaCaminhos& t) { telasteste::teclaDeFuncao(&t, Qt::Key_Escape); }, true, true},
    {"close box", [](TelaCaminhos& t) { t.close(); }, true, true},
    {"step button", [](TelaCaminhos& t) { telasteste::clicar(t.btnAnterior); }, true, false},
    {"F5", [](TelaCaminhos& t) { telasteste::acionar(t.btnlimpar, telasteste::Acionamento::Tecla, Qt::Key_F5); },
     true, false},
    {"the screen's own key", [](TelaCaminhos& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F12); }, false, false},
    {"the screen's label", [](TelaCaminhos& t) { QTest::mouseClick(t.rotulo, Qt::LeftButton); }, false, false},
    {"click on Fechar that stores", [](TelaCaminhos& t) { telasteste::clicar(t.btnfechar); }, false, false},
    {"Alt+F on Fechar that stores", [](TelaCaminhos& t) { telasteste::mnemonico(t.btnfechar); }, false, false},
};

} // namespace

TEST_P(CaminhosGravacao, EveryPathRunsTheFieldsLeaveRuleBeforeStoring)
{
    for (const CaminhoGravacao& c : caminhosGravacao) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        TelaCaminhos t;
        telasteste::mostrar(t);
        QLineEdit* campo = t.departamento->codeEdit();

        // A refused department: nothing stored, the typing and the focus stay.
        campo->setFocus();
        telasteste::digitar(campo, QStringLiteral("9"));
        if (c.pergunta)
            d.answer(ui::Button::Yes);
        d.answerOk();
        c.acionar(t);
        QTest::qWait(1);
        EXPECT_EQ(d.lastText(), QStringLiteral("Departamento 9 recusado"));
        EXPECT_TRUE(gravados().isEmpty());
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(campo->text(), QStringLiteral("9"));
        EXPECT_EQ(QApplication::focusWidget(), campo);

        // An unknown department is refused the same way, by the frame's rule
        // of reference fields, with F3's hint.
        telasteste::digitar(campo, QStringLiteral("77"));
        if (c.pergunta)
            d.answer(ui::Button::Yes);
        d.answerOk();
        c.acionar(t);
        QTest::qWait(1);
        EXPECT_EQ(d.lastText(), QString::fromUtf8("O código 77 não está cadastrado em Departamento. Verifique...\r\n"
                                                  "F3 - Abre tela de cadastro"));
        EXPECT_TRUE(gravados().isEmpty());
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(campo->text(), QStringLiteral("77"));
        EXPECT_EQ(QApplication::focusWidget(), campo);

        // Emptied, the row is stored without it.
        telasteste::digitar(campo, QString());
        if (c.pergunta)
            d.answer(ui::Button::Yes);
        c.acionar(t);
        QTest::qWait(1);
        EXPECT_EQ(gravados(), QStringList{QStringLiteral("1|-1")});
        EXPECT_EQ(t.isVisible(), !c.fecha);
    }
}

// "&Excluir" deletes the record whose code the field shows, however it is
// pressed: a code typed and not left is taken first, as leaving the field
// takes it, so the record shown before stays.
TEST_P(CaminhosGravacao, DeleteByEveryWayTakesTheCodeTypedFirst)
{
    for (const int n : {1, 2, 3, 4, 5, 6})
        executar("INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, :N, 5)",
                 {{"E", EmpresaAtual}, {"N", n}});
    ScriptedDialogs d;
    TelaCaminhos t;
    telasteste::mostrar(t);
    const struct {
        telasteste::Acionamento como;
        int mostrado, digitado;
    } casos[] = {{telasteste::Acionamento::Tecla, 1, 2},
                 {telasteste::Acionamento::Clique, 3, 4},
                 {telasteste::Acionamento::Mnemonico, 5, 6}};
    QStringList restantes = gravados();
    for (const auto& c : casos) {
        SCOPED_TRACE(telasteste::nomeAcionamento(c.como));
        telasteste::digitarESair(t.edtCadastro, QString::number(c.mostrado), telasteste::Saida::Tab);
        t.edtCadastro->setFocus();
        telasteste::digitar(t.edtCadastro, QString::number(c.digitado));
        d.answer(ui::Button::Yes);
        telasteste::acionar(t.btnExcluir, c.como, Qt::Key_F6);
        QTest::qWait(1);
        EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
        restantes.removeAll(QStringLiteral("%1|5").arg(c.digitado));
        EXPECT_EQ(gravados(), restantes);
    }
}

// Leaving a row or the grid that holds it, every way, stores the row only
// after its cell's rule: a refused quantity stores nothing and keeps the
// cursor in its cell.
TEST_P(CaminhosGravacao, EveryWayOffAGridRowRunsTheCellsRuleFirst)
{
    const struct {
        const char* nome;
        std::function<void(TelaCaminhos&)> sair;
    } caminhos[] = {
        {"Down", [](TelaCaminhos&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); }},
        {"a click on the row below",
         [](TelaCaminhos& t) {
             const QModelIndex abaixo = t.grade->model()->index(1, 0);
             QTest::mouseClick(t.grade->viewport(), Qt::LeftButton, {}, t.grade->visualRect(abaixo).center());
         }},
        {"a click on another field",
         [](TelaCaminhos& t) { QTest::mouseClick(t.departamento->codeEdit(), Qt::LeftButton); }},
        {"click on Gravar", [](TelaCaminhos& t) { telasteste::clicar(t.btnGravar); }},
        {"Alt+G", [](TelaCaminhos& t) { telasteste::mnemonico(t.btnGravar); }},
        {"F10", [](TelaCaminhos& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F10); }},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, 1, 5)",
                 {{"E", EmpresaAtual}});
        for (const int seq : {1, 2})
            executar("INSERT INTO IT_BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CENTRO_CUSTO) "
                     "VALUES (:E, 1, :S, :P, 1, 10)",
                     {{"E", EmpresaAtual}, {"S", seq}, {"P", 39 + seq}});
        ScriptedDialogs d;
        TelaCaminhos t;
        telasteste::mostrar(t);
        t.edtCadastro->setFocus();
        telasteste::digitar(t.edtCadastro, QStringLiteral("1"));
        t.departamento->codeEdit()->setFocus();
        // The first item's quantity typed again, its cell still open.
        t.grade->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(t.grade->model()->rowCount(), 2);
        t.grade->setCurrentIndex(t.grade->model()->index(0, 1));
        teclarNoFoco(QStringLiteral("-2"));

        d.answerOk();
        c.sair(t);
        QTest::qWait(1);
        EXPECT_EQ(d.lastText(), QStringLiteral("Quantidade negativa"));
        EXPECT_EQ(itens(), (QStringList{QStringLiteral("40|1|10"), QStringLiteral("41|1|10")}));
        EXPECT_TRUE(t.grade->dados.isEditing());
        EXPECT_EQ(t.grade->currentIndex().row(), 0);
        EXPECT_EQ(t.grade->currentIndex().column(), 1);
        EXPECT_TRUE(t.grade->hasFocus() || t.grade->isAncestorOf(QApplication::focusWidget()));

        teclarNoFoco(QStringLiteral("3"));
        c.sair(t);
        QTest::qWait(1);
        EXPECT_EQ(itens(), (QStringList{QStringLiteral("40|3|30"), QStringLiteral("41|1|10")}));
        EXPECT_EQ(d.shown().size(), 1u);
        t.close();
    }
}

// A product taken into a row's cell from its lookup (F4 in the cell, the
// cell's "...") goes through the cell's rule as one typed there: refused, the
// row keeps what it held and the cursor stays in the cell.
TEST_P(CaminhosGravacao, ACodeTakenIntoACellFromItsLookupGoesThroughTheCellsRule)
{
    const struct {
        const char* nome;
        std::function<void(TelaCaminhos&, QWidget* editor)> escolher;
    } caminhos[] = {
        {"F4 in the cell", [](TelaCaminhos&, QWidget* editor) { QTest::keyClick(editor, Qt::Key_F4); }},
        {"the cell's ...",
         [](TelaCaminhos&, QWidget* editor) {
             auto* botao = editor->parentWidget()->findChild<QToolButton*>(QStringLiteral("ellipsis"));
             ASSERT_NE(botao, nullptr);
             QTest::mouseClick(botao, Qt::LeftButton);
         }},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, 1, 5)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO IT_BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CENTRO_CUSTO) "
                 "VALUES (:E, 1, 1, 40, 1, 10)",
                 {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        TelaCaminhos t;
        telasteste::mostrar(t);
        telasteste::digitarESair(t.edtCadastro, QStringLiteral("1"), telasteste::Saida::Tab);
        for (const auto& [escolhido, itensDepois, recusado] :
             {std::tuple{"99", QStringList{QStringLiteral("40|1|10")}, true},
              std::tuple{"42", QStringList{QStringLiteral("42|1|10")}, false}}) {
            SCOPED_TRACE(escolhido);
            t.produtoEscolhido = QString::fromLatin1(escolhido);
            QLineEdit* editor = telasteste::abrirCelula(t.grade, t.grade->model()->index(0, 0));
            ASSERT_NE(editor, nullptr);
            c.escolher(t, editor);
            QApplication::processEvents();
            if (recusado)
                d.answerOk();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::qWait(1);
            EXPECT_EQ(itens(), itensDepois);
            if (recusado) {
                EXPECT_EQ(d.lastText(), QStringLiteral("Produto 99 recusado"));
                EXPECT_EQ(t.grade->currentIndex().row(), 0);
                EXPECT_EQ(t.grade->currentIndex().column(), 0);
                t.grade->cancelar();
            }
        }
        EXPECT_EQ(d.shown().size(), 1u);
        t.close();
    }
}

// What a screen keeps for the record on screen (a password, a flag that a
// field was typed) is forgotten whenever another record is shown, however it
// comes, and kept when the same record is shown again after its save, also
// the new one just numbered.
TEST_P(CaminhosGravacao, WhatBelongsToTheRecordIsForgottenWhenAnotherIsShown)
{
    for (const int n : {1, 2})
        executar("INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, :N, 5)",
                 {{"E", EmpresaAtual}, {"N", n}});
    ScriptedDialogs d;
    TelaCaminhos t;
    bool doRegistro = false;
    t.forgetWithRecord([&] { doRegistro = false; });
    telasteste::mostrar(t);
    const struct {
        const char* nome;
        std::function<void()> acionar;
        bool outro;
    } caminhos[] = {
        {"the number typed", [&] { telasteste::digitarESair(t.edtCadastro, QStringLiteral("1"), telasteste::Saida::Tab); }, true},
        {"the next one by its step button", [&] { telasteste::clicar(t.btnProximo); }, true},
        {"the former one by F7", [&] { telasteste::teclaNoCampo(t.edtCadastro, Qt::Key_F7); }, true},
        {"saved and shown again", [&] { telasteste::teclaDeFuncao(&t, Qt::Key_F12); }, false},
        {"Limpar", [&] { telasteste::clicar(t.btnlimpar); }, true},
        {"a new one saved", [&] {
             telasteste::digitarESair(t.departamento->codeEdit(), QStringLiteral("5"), telasteste::Saida::Tab);
             telasteste::teclaDeFuncao(&t, Qt::Key_F12);
         }, false},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        doRegistro = true;
        c.acionar();
        QTest::qWait(1);
        EXPECT_EQ(doRegistro, !c.outro);
    }
    EXPECT_EQ(gravados().size(), 3);
}

// A code chosen with the field's "..." while the caret is in another field
// goes through the field's rule as one typed there and left: a code the
// rule refuses is told and not stored, another one is.
TEST_P(CaminhosGravacao, ACodeChosenFromAnotherFieldGoesThroughTheFieldsRule)
{
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_departamento"));
    ScriptedDialogs d;
    TelaCaminhos t;
    telasteste::mostrar(t);
    t.edtCadastro->setFocus();
    ConsultaRoteirizada::escolher = 9;
    d.answerOk();
    telasteste::clicar(t.departamento->button());
    QTest::qWait(1);
    EXPECT_EQ(d.lastText(), QStringLiteral("Departamento 9 recusado"));
    // The caret is in the field with the refused code: the save leaves it
    // first and is refused again.
    EXPECT_EQ(t.focusWidget(), t.departamento->codeEdit());
    d.answerOk();
    telasteste::teclaDeFuncao(&t, Qt::Key_F12);
    EXPECT_EQ(d.lastText(), QStringLiteral("Departamento 9 recusado"));
    EXPECT_TRUE(gravados().isEmpty());
    ConsultaRoteirizada::escolher = 5;
    telasteste::clicar(t.departamento->button());
    QTest::qWait(1);
    telasteste::teclaDeFuncao(&t, Qt::Key_F12);
    EXPECT_EQ(gravados(), QStringList{QStringLiteral("1|5")});
    ConsultaRoteirizada::escolher = 0;
}

KELMARIS_ON_BOTH_ENGINES(CaminhosGravacao);
