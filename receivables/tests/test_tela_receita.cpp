// The revenue screen as its user types: the representative and the
// percentage it brings.
#include "receivables/umov_receita.h"

#include "frames/formularios.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_receber_teste.h"
#include "receivables/receita.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class TelaReceita : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO) VALUES (:E, 3, 'ANA', 5)", e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO) VALUES (:E, 4, 'BIA', 7)", e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, VENDEDOR) VALUES (:E, 1, 'LOJA', 3)", e);
        // Revenue 1 of representative 3, its percentage edited to 4.
        executar("INSERT INTO RECEITA (EMPRESA, NUMERO, EMISSAO, DATA_LANCAMENTO, CLIENTE, DESCRICAO, VALOR, "
                 "REPRESENTANTE, COMISSAO) VALUES (:E, 1, '2026-03-02', '2026-03-02', 1, 'ALUGUEL', 100, 3, 4)",
                 e);
    }
    // What the save checks on revenue 1 is on file.
    void completarReceita()
    {
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CARTEIRA')", e);
        executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'NORMAL')", e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '10.10.10.00.001', "
                 "'ALUGUEIS', 'Analítico')",
                 e);
        executar("UPDATE RECEITA SET INSTRUCAO_COBRANCA = 1, SITUACAO_TITULO = 1, PLANO_CONTAS = '10.10.10.00.001' "
                 "WHERE EMPRESA = :E AND NUMERO = 1",
                 e);
    }
    // Cash account 1 and cash payment form 1.
    void caixaEDinheiro()
    {
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 e);
    }
};

} // namespace

// The percentage edited on the revenue stays while its representative does;
// another representative brings its own, and the revenue's representative
// typed back (after another code, known or not) takes back the revenue's.
TEST_P(TelaReceita, ORepresentanteDeVoltaTrazAComissaoDaReceita)
{
    const struct {
        std::initializer_list<const char*> codigos;
        double comissao;
    } casos[] = {{{"3"}, 4}, {{"4"}, 7}, {{"99", "3"}, 4}, {{"4", "3"}, 4}, {{"99", "4"}, 7}};
    for (const auto& c : casos) {
        QString rotulo;
        for (const char* codigo : c.codigos)
            rotulo += QLatin1Char(' ') + QLatin1String(codigo);
        SCOPED_TRACE(rotulo.toStdString());
        testsupport::ScriptedDialogs dialogos;
        Tfrmmov_receita t;
        telasteste::mostrar(t);
        telasteste::entrar(t.edtnumero, QStringLiteral("1"));
        ASSERT_EQ(t.query1->field(QStringLiteral("REPRESENTANTE")).asInt(), 3);
        ASSERT_DOUBLE_EQ(t.query1->field(QStringLiteral("COMISSAO")).asDouble(), 4);
        size_t recusados = 0;
        for (const char* codigo : c.codigos) {
            // A code not on file is refused naming the field; the next one is typed over it.
            if (QLatin1String(codigo) == QLatin1String("99")) {
                dialogos.answerOk();
                ++recusados;
            }
            telasteste::entrar(t.edtrepresentante->codeEdit(), QString::fromLatin1(codigo));
            QApplication::processEvents();
        }
        EXPECT_DOUBLE_EQ(t.query1->field(QStringLiteral("COMISSAO")).asDouble(), c.comissao);
        ASSERT_EQ(dialogos.shown().size(), recusados) << dialogos.lastText().toStdString();
        for (const auto& m : dialogos.shown())
            EXPECT_TRUE(m.text.startsWith(QString::fromUtf8("O código 99 não está cadastrado em Representante")))
                << m.text.toStdString();
        t.query1->cancel();
    }
}

// Another station corrects the value of a revenue this one has on its
// screen: this station's save of a new description is refused, naming the
// revenue, and the stored row comes back; the correction stays.
TEST_P(TelaReceita, AReceitaAlteradaPorOutraEstacaoNaoEGravadaPorCima)
{
    completarReceita();
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_receita t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtnumero, QStringLiteral("1"));
    executar("UPDATE RECEITA SET VALOR = 120 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    t.edtdescricao->setFocus();
    t.edtdescricao->selectAll();
    telasteste::digitar(t.edtdescricao, QStringLiteral("ALUGUEL DE MARCO"));
    dialogos.answerOk();
    telasteste::tecla(&t, Qt::Key_F10);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                                  "Verifique...\rReceita Nº 1"));
    EXPECT_EQ(ler("SELECT CAST(VALOR AS INTEGER) || '|' || DESCRICAO FROM RECEITA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("120|ALUGUEL"));
    EXPECT_DOUBLE_EQ(t.query1->field(QStringLiteral("VALOR")).asDouble(), 120);
}

// Another station is receiving the revenue's title, and commits a moment
// after this one began saving a new value: the save waits for the title and
// refuses the value; the revenue keeps its value and the payment stays.
TEST_P(TelaReceita, OValorMudadoEnquantoOutraEstacaoRecebeORecusado)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    completarReceita();
    caixaEDinheiro();
    const ChaveTitulo titulo{DocumentoReceita, 1, 1, 1, 1};
    testereceber::tituloEmAberto(banco, EmpresaAtual, titulo, 100, QDate(2026, 3, 2));
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_receita t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtnumero, QStringLiteral("1"));
    ASSERT_EQ(t.edtdescricao->text(), QStringLiteral("ALUGUEL"));
    t.edtvalor->setFocus();
    t.edtvalor->selectAll();
    telasteste::digitar(t.edtvalor, QStringLiteral("150,00"));

    db::Database estacaoB = open();
    {
        db::Transaction b(estacaoB, db::readCommittedNoWait());
        testereceber::receberEmDinheiro(b, titulo, 40, QDate(2026, 3, 10), 1, 1);
        testsupport::ConfirmacaoAtrasada confirmacao(b);
        dialogos.answerOk();
        telasteste::tecla(&t, Qt::Key_F10);
        confirmacao.esperar();
    }
    estacaoB.detach();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Receita possuí Títulos que já foram Pagos Parcialmente ou "
                                                  "Integralmente. Impossível alterar o Valor da Receita."));
    EXPECT_EQ(ler("SELECT CAST(VALOR AS INTEGER) FROM RECEITA WHERE EMPRESA = :E AND NUMERO = 1", e), "100");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E", e), "1");
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1", e), "40");
}

// Another station receives the revenue's title while this one asks whether to
// delete the revenue: the question counted no payment (the plain question,
// no password), so the deletion is refused, naming the title; the payment
// and its cash stay.
TEST_P(TelaReceita, ATitlePaidByAnotherStationWhileTheDeletionAsksIsNotDeleted)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    caixaEDinheiro();
    const ChaveTitulo titulo{DocumentoReceita, 1, 1, 1, 1};
    testereceber::tituloEmAberto(banco, EmpresaAtual, titulo, 100, QDate(2026, 3, 2));
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_receita t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtnumero, QStringLiteral("1"));
    ASSERT_EQ(t.edtdescricao->text(), QStringLiteral("ALUGUEL"));

    const db::Database estacaoB = open();
    dialogos.answer(ui::Button::Yes,
                    [&] { testereceber::receberEmDinheiro(estacaoB, titulo, 40, QDate(2026, 3, 10), 1, 1); });
    dialogos.answerOk();
    telasteste::tecla(&t, Qt::Key_F6);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown().front().text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Título 1 Parc. 1 foi alterado por outro usuário. Nada foi gravado. "
                                                  "Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEITA WHERE EMPRESA = :E", e), "1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E", e), "1");
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 1", e), "40");
}

// A customer or representative chosen with its "..." while the caret is in
// another field brings what leaving the field would bring; the stored
// customer emptied and typed back brings its representative again.
TEST_P(TelaReceita, EscolhidoDeOutroCampoOuDigitadoDeNovoTrazOQueOCampoTraz)
{
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, VENDEDOR) VALUES (:E, 2, 'BAZAR', 4)", {{"E", EmpresaAtual}});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_representante_venda"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_cliente"));
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_receita t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtnumero, QStringLiteral("1"));
    const auto valores = [&t] {
        const auto f = [&t](const char* c) { return t.query1->field(QString::fromLatin1(c)).asString(); };
        return f("CLIENTE") + "|" + f("REPRESENTANTE") + "|" + QString::number(t.query1->field("COMISSAO").asDouble());
    };
    ASSERT_EQ(valores(), "1|3|4");

    t.edtvalor->setFocus();
    ConsultaRoteirizada::escolher = 4;
    telasteste::clicar(t.edtrepresentante->button());
    QApplication::processEvents();
    EXPECT_EQ(valores(), "1|4|7");

    t.edtdescricao->setFocus();
    ConsultaRoteirizada::escolher = 2;
    telasteste::clicar(t.edtcliente->button());
    QApplication::processEvents();
    EXPECT_EQ(valores(), "2|4|7");
    ConsultaRoteirizada::escolher = 0;
    t.query1->cancel();

    telasteste::entrar(t.edtnumero, QStringLiteral("1"));
    ASSERT_EQ(valores(), "1|3|4");
    telasteste::digitarESair(t.edtcliente->codeEdit(), QString(), telasteste::Saida::Tab);
    EXPECT_EQ(valores(), "||0");
    telasteste::digitarESair(t.edtcliente->codeEdit(), QStringLiteral("1"), telasteste::Saida::Tab);
    EXPECT_EQ(valores(), "1|3|5");
    t.query1->cancel();
}

KELMARIS_ON_BOTH_ENGINES(TelaReceita);
