// The entry CFOP configuration screen on a real database: codes typed into
// its grid are checked against the nature register and its kind, one row per
// exit nature, rows committed as stored and read by the conversion.
#include "purchase_invoice/conversao_cfop_entrada.h"
#include "purchase_invoice/umov_configuracao_cfop_entrada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "frames/grade_detalhe.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TelaConfiguracaoCfopEntrada : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        for (const auto& [codigo, descricao, tipo] :
             {std::tuple{"5.102.01", "VENDA", "Saída"}, std::tuple{"5.405.01", "VENDA ST", "Saída"},
              std::tuple{"1.556.01", "USO E CONSUMO", "Entrada"}, std::tuple{"1.202.01", "DEVOLUCAO", "Entrada"},
              std::tuple{"5.202.01", "DEV COMPRA", "Saída"}})
            executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, :C, :D, :T)",
                     {{"E", EmpresaAtual}, {"C", QString::fromUtf8(codigo)}, {"D", QString::fromUtf8(descricao)},
                      {"T", QString::fromUtf8(tipo)}});
    }
    QString converter(const QString& cfop)
    {
        return ConverterCfopEntrada(banco, EmpresaAtual, cfop, [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }
};

TEST_P(TelaConfiguracaoCfopEntrada, CodesCheckedByKindOneRowPerExitNature)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_configuracao_cfop_entrada tela;
    tela.reabrir();
    db::EditableDataset& d = tela.dbconfiguracao_cfop_entrada->dados;
    const auto valor = [&d](const char* c) { return d.field(QString::fromLatin1(c)).asString(); };

    // Each code column by its kind: a nature of the other kind is told and
    // leaves code and description empty; an unknown code empties them silently.
    struct Caso {
        const char* campo;
        const char* descricao;
        const char* digitado;
        const char* codigo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"CFOP_SAIDA", "DESCRICAO_CFOP_SAIDA", "1.556.01", "", "A CFOP 1.556.01 não é do tipo \"Saída\". Verifique..."},
        {"CFOP_SAIDA", "DESCRICAO_CFOP_SAIDA", "9.999.99", "", ""},
        {"CFOP_ENTRADA", "DESCRICAO_CFOP_ENTRADA", "5.102.01", "", "A CFOP 5.102.01 não é do tipo \"Entrada\". Verifique..."},
        {"CFOP_DEVOLUCAO", "DESCRICAO_CFOP_DEVOLUCAO", "1.202.01", "1.202.01", ""},
        {"CFOP_DEVOLUCAO_COMPRA", "DESC_CFOP_DEVOLUCAO_COMPRA", "5.202.01", "5.202.01", ""},
        {"CFOP_DEVOLUCAO_COMPRA", "DESC_CFOP_DEVOLUCAO_COMPRA", "", "", ""},
        {"CFOP_SAIDA", "DESCRICAO_CFOP_SAIDA", "5.102.01", "5.102.01", ""},
        {"CFOP_ENTRADA", "DESCRICAO_CFOP_ENTRADA", "1.556.01", "1.556.01", ""},
    };
    d.append();
    for (const Caso& c : casos) {
        if (*c.mensagem)
            dialogos.answerOk();
        dialogos.clear();
        d.field(QString::fromLatin1(c.campo)).setText(QString::fromUtf8(c.digitado));
        EXPECT_EQ(valor(c.campo), QString::fromUtf8(c.codigo)) << c.campo << " " << c.digitado;
        EXPECT_EQ(valor(c.descricao).isEmpty(), !*c.codigo) << c.campo << " " << c.digitado;
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem)) << c.campo << " " << c.digitado;
    }
    d.post();
    EXPECT_EQ(ler("SELECT NUMERO || '|' || CFOP_ENTRADA || '|' || DESCRICAO_CFOP_ENTRADA FROM CONFIG_CFOP_ENTRADA "
                  "WHERE EMPRESA = :E AND CFOP_SAIDA = '5.102.01'",
                  {{"E", EmpresaAtual}}),
              "1|1.556.01|USO E CONSUMO")
        << "committed at once";
    EXPECT_EQ(converter("5102"), "1.556.01");

    // A second row for the same exit nature is refused at the code.
    d.append();
    dialogos.answerOk();
    d.field(QStringLiteral("CFOP_SAIDA")).setText(QStringLiteral("5.102.01"));
    EXPECT_EQ(dialogos.lastText(), "CFOP de saída já configurado.");
    EXPECT_TRUE(valor("CFOP_SAIDA").isEmpty());
    // A row without its entry nature is not stored.
    d.field(QStringLiteral("CFOP_SAIDA")).setText(QStringLiteral("5.405.01"));
    dialogos.answerOk();
    EXPECT_ANY_THROW(d.post());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CONFIG_CFOP_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    d.cancel();
    EXPECT_EQ(converter("5.405.01"), "1.403.01") << "no row: the fixed rule";
}

// Enter walks an empty new row like Tab, and leaves for "Sair" from the entry
// column, not from the first one.
TEST_P(TelaConfiguracaoCfopEntrada, EnterOnAnEmptyNewRowLeavesFromTheEntryColumn)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_configuracao_cfop_entrada tela;
    telasteste::mostrar(tela);
    GradeDetalhe* g = tela.dbconfiguracao_cfop_entrada;
    g->setFocus();
    QApplication::processEvents();
    g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->currentIndex().column(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), tela.btnsair);
}

// A row typed and not stored, its last code still in the open cell: Esc,
// "Sair" and the close box ask first. "Cancelar" keeps it to be completed,
// "Não" drops it, "Sim" stores it as leaving the row does (a row the grid
// refuses is told and stays).
TEST_P(TelaConfiguracaoCfopEntrada, ClosingWithARowTypedAsksFirst)
{
    const struct {
        const char* caso;
        const char* entrada; // the entry nature typed; empty: none, refused at the store
        ui::Button resposta;
        std::function<void(Tfrmmov_configuracao_cfop_entrada&)> sair;
        bool fecha;
        const char* guardada;
    } casos[] = {
        {"Esc, stay", "1.556.01", ui::Button::Cancel,
         [](Tfrmmov_configuracao_cfop_entrada& t) { telasteste::teclaDeFuncao(&t, Qt::Key_Escape); }, false, ""},
        {"Sair, drop", "1.556.01", ui::Button::No,
         [](Tfrmmov_configuracao_cfop_entrada& t) { QTest::mouseClick(t.btnsair, Qt::LeftButton); }, true, ""},
        {"close box, store", "1.556.01", ui::Button::Yes, [](Tfrmmov_configuracao_cfop_entrada& t) { t.close(); },
         true, "5.102.01|1.556.01"},
        {"close box, store refused", "", ui::Button::Yes, [](Tfrmmov_configuracao_cfop_entrada& t) { t.close(); },
         false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        executar("DELETE FROM CONFIG_CFOP_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        testsupport::ScriptedDialogs dialogos;
        Tfrmmov_configuracao_cfop_entrada tela;
        telasteste::mostrar(tela);
        GradeDetalhe* g = tela.dbconfiguracao_cfop_entrada;
        const int linha = g->model()->rowCount() - 1;
        telasteste::digitarNaCelula(g, g->model()->index(linha, 0), QStringLiteral("5.102.01"));
        if (*c.entrada) {
            QLineEdit* celula = telasteste::abrirCelula(g, g->model()->index(linha, 2));
            ASSERT_NE(celula, nullptr);
            telasteste::teclar(celula, QString::fromLatin1(c.entrada));
        }
        dialogos.answer(c.resposta);
        if (!*c.entrada)
            dialogos.answerOk();
        c.sair(tela);
        QApplication::processEvents();
        ASSERT_FALSE(dialogos.shown().empty()) << "no question";
        EXPECT_TRUE(dialogos.shown().front().text.startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")));
        if (!*c.entrada)
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("Informe a CFOP de Saída e a CFOP de Entrada."));
        EXPECT_EQ(tela.isVisible(), !c.fecha);
        EXPECT_EQ(ler("SELECT COALESCE(LIST(CFOP_SAIDA || '|' || CFOP_ENTRADA), '') FROM CONFIG_CFOP_ENTRADA "
                      "WHERE EMPRESA = :E",
                      {{"E", EmpresaAtual}}),
                  QString::fromLatin1(c.guardada));
        if (!c.fecha)
            EXPECT_TRUE(g->hasInput()) << "the row is still there to be completed";
        g->cancelar();
    }
}

KELMARIS_ON_BOTH_ENGINES(TelaConfiguracaoCfopEntrada);
