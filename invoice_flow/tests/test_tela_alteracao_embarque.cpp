// The two screens over an issued invoice as a user drives them: opened,
// the invoice number typed and left, a field typed, F10. The alteration then
// shows the invoice's titles in the due-dates form.
#include "invoice_flow/umov_nota_fiscal_venda_alteracao.h"
#include "invoice_flow/umov_nota_fiscal_venda_embarque.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"

#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTableWidget>

using testsupport::ScriptedDialogs;

namespace {

// Seeds one company with two authorised invoices and drives the alteration and shipment screens
// over them with real key events. Each test goes the same way: show the screen, type an invoice
// number and leave it with Enter, fill fields, press F10, then read the database back through
// nota() or ler() to see what was stored. focar() comes before typing, because the keys and the
// leaving of a field depend on focus. Answers to dialogs are scripted before the key that raises
// them.
class TelaNotaEmitidaTeste : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE) VALUES (:E, 1)", e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'ANA')", e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, GERA_COMISSAO) "
                 "VALUES (:E, '5102', 'VENDA', '2', '2')",
                 e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_COMISSAO) VALUES "
                 "(:E, 1, 'JOAO', 5, 'Fatura')",
                 e);
        // The two invoices differ only in their number. 7 is the last of series 1, so loading 6
        // proves that the typed number was used, and 7 serves as the untouched neighbour after the
        // save.
        for (int numero : {6, 7})
            executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, NOME_CLIENTE, STATUS, EMISSAO, DATA_SAIDA, "
                     "TRANSPORTADORA, REPRESENTANTE, NOME_REPRESENTANTE, COMISSAO, TIPO_COMISSAO, PLANO_CONTAS, "
                     "CONTATO, NATUREZA_OPERACAO, TOTAL_PRODUTO, TOTAL) VALUES (:E, 1, :N, 5, 'ANA', "
                     "'NFE Autorizada', '2024-03-01', '2024-03-01', 3, 1, 'JOAO', 5, 'Fatura', '01.01.01.01.001', "
                     "'PEDRO', '5102', 1000, 1000)",
                     {{"E", EmpresaAtual}, {"N", numero}});
        // Only invoice 6 gets a title, a single one worth the whole 1000. Its commission columns
        // are left out and stay NULL, which the alteration test later reads as '-'.
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO) VALUES (:E, 'NF', 5, 6, 1, 1, '2024-03-01', '2024-04-01', 1000, 1000)",
                 e);
        // The due-dates form needs its own access entry because the alteration opens it after F10.
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda_alteracao"),
                        QStringLiteral("frmmov_nota_fiscal_venda_embarque"),
                        QStringLiteral("frmmov_nota_fiscal_venda_vencimento")});
        // SerieDocumento lives outside the fixture, so it is emptied before and after each test; a
        // series left in it could otherwise carry over into the next one.
        SerieDocumento.clear();
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        TesteComModulo::TearDown();
    }
    static void focar(QWidget& tela, QWidget* campo)
    {
        // Qt gives keyboard focus only to a widget of the active window, so the screen is
        // activated before setFocus. processEvents then lets the pending events run before any key
        // is sent.
        QApplication::setActiveWindow(&tela);
        campo->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // The number typed into its field and left with Enter.
    static void digitarNumero(QWidget& tela, QLineEdit* campo, const QString& numero)
    {
        focar(tela, campo);
        telasteste::digitar(campo, numero);
        QTest::keyClick(campo, Qt::Key_Return);
        QApplication::processEvents();
    }
    static void pressionar(QWidget& tela, Qt::Key tecla)
    {
        // The key goes to the screen's focused child, as a user's would, and to the screen itself
        // when no child has focus.
        QTest::keyClick(tela.focusWidget() ? tela.focusWidget() : &tela, tecla);
        QApplication::processEvents();
    }
    QString nota(int numero, const char* colunas)
    {
        // Column names cannot be bound as parameters, so the expression is placed in the SQL text;
        // this also lets a caller join several columns with ||. The series is fixed at 1.
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N")
                       .arg(QString::fromLatin1(colunas)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(TelaNotaEmitidaTeste, AlteracaoGravaComF10EAbreOsVencimentos)
{
    ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_alteracao t;
    t.show();
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Alteração dos Dados da Emissão da Nota Fiscal..."));
    // Opens on the series' last invoice; the number typed loads another.
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("7"));
    // The screen is already shown, so a false here means that the button itself is hidden.
    EXPECT_FALSE(t.btnExcluir->isVisible());
    digitarNumero(t, t.edtCadastro, QStringLiteral("6"));
    EXPECT_EQ(t.edtcontato->text().trimmed(), QStringLiteral("PEDRO"));
    EXPECT_EQ(t.grdit_nota->rowCount(), 0);
    focar(t, t.edtcontato);
    telasteste::digitar(t.edtcontato, QStringLiteral("CARLA"));
    bool abriu = false;
    // Registered before F10 because the due-dates form opens while that key is still being
    // handled. The flag proves that the callback ran; without it, a form that never opened would
    // skip these checks silently.
    dialogos.onDialog([&](QDialog& d) {
        auto* f = qobject_cast<Tfrmmov_nota_fiscal_venda_vencimento*>(&d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return 0;
        abriu = true;
        EXPECT_EQ(f->regras().modo(), TabelaParcelas::Receber);
        EXPECT_EQ(f->regras().documento().chave.numero, 6);
        EXPECT_DOUBLE_EQ(f->regras().documento().valorTotal, 1000.0);
        // The one row is the title seeded for invoice 6.
        EXPECT_EQ(f->linhas(), 1);
        return 0;
    });
    pressionar(t, Qt::Key_F10);
    EXPECT_TRUE(abriu);
    EXPECT_EQ(nota(6, "CONTATO"), QStringLiteral("CARLA"));
    // Invoice 7 started with the same contact, so PEDRO here shows that the save was limited to
    // invoice 6.
    EXPECT_EQ(nota(7, "CONTATO"), QStringLiteral("PEDRO"));
    // Only the contact changed: the titles' commission stays as it was.
    EXPECT_EQ(ler(QStringLiteral("SELECT COALESCE(TIPO_COMISSAO || '|' || CAST(COMISSAO_REAL AS NUMERIC(9,3)), '-') "
                                 "FROM RECEBER WHERE EMPRESA = :E"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("-"));
    // The screen starts over on the series' last invoice.
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("7"));

    // A number without an invoice is told and leaves an empty row.
    dialogos.answerOk();
    digitarNumero(t, t.edtCadastro, QStringLiteral("99"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nº da Nota Fiscal Inexistente. Verifique..."));
    EXPECT_FALSE(t.registroExistente());

    // Another series typed: its last invoice, and the steps stay in it.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 2, 3, 'NFE Autorizada')",
             {{"E", EmpresaAtual}});
    // Invoice 3 is the only one in series 2. A step back that ignored the series could land on 6
    // or 7 instead of staying on 3.
    digitarNumero(t, t.edtserie, QStringLiteral("2"));
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("3"));
    t.anterior();
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("3"));
}

TEST_P(TelaNotaEmitidaTeste, EmbarqueGravaOMotoristaComF10)
{
    ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_embarque t;
    t.show();
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Lançamento das Notas Fiscais de Embarque..."));
    // Unlike the alteration, this screen opens without an invoice loaded.
    EXPECT_FALSE(t.registroExistente());
    digitarNumero(t, t.edtCadastro, QStringLiteral("7"));
    EXPECT_EQ(t.edtnome_cliente->text().trimmed(), QStringLiteral("ANA"));
    // The authorised invoice still takes its exit data and plate.
    focar(t, t.edtplaca);
    telasteste::digitar(t.edtplaca, QStringLiteral("CCC3333"));
    focar(t, t.edtnome_motorista);
    telasteste::digitar(t.edtnome_motorista, QStringLiteral("MARIO"));
    focar(t, t.edtdocumento_motorista);
    telasteste::digitar(t.edtdocumento_motorista, QStringLiteral("RG 123"));
    pressionar(t, Qt::Key_F10);
    // Nothing was asked or refused, although the invoice is already authorised.
    EXPECT_TRUE(dialogos.shown().empty());
    // In SQL, joining with a NULL gives NULL, so this single comparison fails if any of the three
    // columns was not stored.
    EXPECT_EQ(nota(7, "PLACA || '|' || NOME_MOTORISTA || '|' || DOCUMENTO_MOTORISTA"),
              QStringLiteral("CCC3333|MARIO|RG 123"));
    // After the save an empty row waits for the next number.
    EXPECT_FALSE(t.registroExistente());
    // The log reference holds series and number, 1 / 7, and the remark the customer's name and
    // code, ANA ( 5 ).
    EXPECT_EQ(ler(QStringLiteral("SELECT REFERENCIA || '|' || OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Nota Fiscal..: 1 / 7|ANA ( 5 )"));
}

} // namespace

// TEST_P bodies run only once their fixture is instantiated.
KELMARIS_ON_BOTH_ENGINES(TelaNotaEmitidaTeste);
