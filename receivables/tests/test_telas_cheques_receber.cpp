// The received-cheque settlement, the cheque register of a settlement and the
// customer advances offscreen, with scripted dialogs, on a real database.
#include "frames/menu_principal.h"
#include "parties/telas_parties.h"
#include "parties/ucad_cliente.h"
#include "receivables/globais_receber.h"
#include "receivables/telas_receivables.h"
#include "receivables/adiantamento_recebimento.h"
#include "receivables/umov_adiantamento_recebimento.h"
#include "receivables/umov_cheque_recebido_contas_receber.h"
#include "receivables/umov_contas_receber_baixa_titulo_com_cheque_recebido.h"
#include "receivables/umov_contas_receber_condicao_pagamento_vencimentos_cheque.h"
#include "receivables/umov_contas_receber_filtro.h"
#include "receivables/regras_receber.h"
#include "receivables/uselecao_cheque_recebido_valor_maior_saldo.h"
#include "receivables/vencimentos_cheque.h"
#include "services/lancamento_conta.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/tratador_programa.h"
#include "tests/support/tela_modal_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

const QDate HojeTelasCheques(2024, 6, 30);
constexpr int ClienteTelaCheque = 80;

} // namespace

class TelasChequesReceber : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        DefinirRelogioEstacao([] { return QDateTime(HojeTelasCheques, QTime(10, 0)); });
        RegistrarTelasReceivables();
        concederAcesso({"frmmov_contas_receber_baixa_titulo_com_cheque_recebido", "frmmov_adiantamento_recebimento",
                        "frmmov_contas_receber"});
        for (int c : {ClienteTelaCheque, ClienteTelaCheque + 1})
            executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'CLIENTE DO CHEQUE')",
                     {{"E", EmpresaAtual}, {"C", c}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
                 "'Caixa', 0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, PESSOA) VALUES (:E, 9, "
                 "'ADIANTAMENTO', 'Adiantamento Cliente', 0, :P)",
                 {{"E", EmpresaAtual}, {"P", ClienteTelaCheque}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 4, 'CHEQUE', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}});
        executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (1, 'BANCO UM') MATCHING (CADASTRO)");
        // The company settles without the administrator's password.
        executar("INSERT INTO PARSIS (EMPRESA, JUROS_DIAS_ATRAZO, FORMA_PAGAMENTO_CHEQUE_RECEBIDO, "
                 "USA_SENHA_ADMIN_BAIXA_TITULO) VALUES (:E, 5, 4, '1')",
                 {{"E", EmpresaAtual}});
        ClienteAtual = ClienteTelaCheque;
        ReferenciaContaCorrente = QStringLiteral("CLIENTE DO CHEQUE ( %1 )").arg(ClienteTelaCheque);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarGlobaisReceber();
        TitulosMarcadosBaixaCheques.clear();
        TesteComModulo::TearDown();
    }
    void titulo(int numero, double valor)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                 "TAXA_JUROS_MENSAL) VALUES (:E, 'NF', :C, :N, 1, 1, :EM, :V, :VALOR, :VALOR, :VALOR, 0, 0, 0, 0, 6)",
                 {{"E", EmpresaAtual}, {"C", ClienteTelaCheque}, {"N", numero}, {"EM", HojeTelasCheques.addDays(-10)},
                  {"V", HojeTelasCheques.addDays(numero)}, {"VALOR", valor}});
    }
    double saldoTitulo(int numero)
    {
        return ler("SELECT SALDO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}})
            .toDouble();
    }
    // A document of the customer handed to the cheque due dates.
    static DocumentoTitulos documento(const char* tipo, int numero, double valor)
    {
        DocumentoTitulos doc;
        doc.tipoDocumento = QString::fromLatin1(tipo);
        doc.cliente = ClienteTelaCheque;
        doc.numero = numero;
        doc.valorDocumento = valor;
        doc.emissao = HojeTelasCheques;
        doc.referencia = QStringLiteral("DOCUMENTO %1").arg(numero);
        doc.contaDeposito = 1;
        return doc;
    }
    // On the cheque due dates, everything of the cheque but its value typed
    // field by field, each left by Tab; the value typed when given, the caret
    // left in it.
    static void digitarChequeDoVencimento(Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque& g,
                                          int numeroCheque, const QString& vencimento, const QString& valor = {})
    {
        using telasteste::Saida;
        telasteste::digitarESair(g.edtbanco, QStringLiteral("1"), Saida::Tab);
        telasteste::digitarESair(g.edtagencia, QStringLiteral("0001"), Saida::Tab);
        telasteste::digitarESair(g.edtnumero_conta, QStringLiteral("55"), Saida::Tab);
        telasteste::digitarESair(g.edtnumero_cheque, QString::number(numeroCheque), Saida::Tab);
        if (!vencimento.isEmpty())
            telasteste::digitarESair(g.edtvencimento, vencimento, Saida::Tab);
        if (!valor.isEmpty()) {
            g.edtvalor->setFocus();
            telasteste::digitar(g.edtvalor, valor);
        }
    }
    // The document's cheques on account 1: how many and their sum.
    QString cheques(const char* tipo, int numero)
    {
        return ler("SELECT COUNT(*) || ' ' || COALESCE(CAST(SUM(VALOR) AS NUMERIC(10,2)), 0) FROM CHEQUE_RECEBIDO "
                   "WHERE EMPRESA = :E AND DOCUMENTO = :D AND NUMBER = :N AND CONTA_CORRENTE = 1",
                   {{"E", EmpresaAtual}, {"D", QString::fromLatin1(tipo)}, {"N", numero}});
    }
    // Enter as the program gets it: the window active, the focus in the field
    // (the window's keys see it first).
    static void enter(QWidget* campo)
    {
        QApplication::setActiveWindow(campo->window());
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Return);
    }
    // A cheque row typed as its user types it, field by field with Enter; the
    // value only when given (a stored cheque's leaf brings its own), and the
    // caret left in "Titular", where Enter enters the row.
    static void digitar(Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido& t, int numeroCheque,
                        const QString& valor)
    {
        QApplication::setActiveWindow(t.window());
        telasteste::entrar(t.edtbanco, QStringLiteral("1"));
        telasteste::entrar(t.edtagencia, QStringLiteral("0001"));
        telasteste::entrar(t.edtnumero_conta, QStringLiteral("55"));
        telasteste::entrar(t.edtnumero_cheque, QString::number(numeroCheque));
        telasteste::entrar(t.edtvencimento, QStringLiteral("15/07/2024"));
        if (!valor.isEmpty())
            telasteste::entrar(t.edtvalor, valor);
        t.edttitular->setFocus();
        telasteste::digitar(t.edttitular, QStringLiteral("TITULAR"));
    }
};

TEST_P(TelasChequesReceber, ListaDeChequesComLinhasNovasEGuardadasBaixaOsMarcados)
{
    ScriptedDialogs d;
    titulo(1, 100);
    titulo(2, 200);
    titulo(3, 50);
    // A stored pending cheque of the customer and one of another customer.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, EMISSAO, "
             "VENCIMENTO, VALOR, CLIENTE, TITULAR, STATUS) VALUES (:E, 40, 1, '0001', '55', 900, :D, :D, 120, :C, "
             "'GUARDADO', 'Pendente')",
             {{"E", EmpresaAtual}, {"D", HojeTelasCheques}, {"C", ClienteTelaCheque}});
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, EMISSAO, "
             "VENCIMENTO, VALOR, CLIENTE, TITULAR, STATUS) VALUES (:E, 41, 1, '0001', '55', 901, :D, :D, 10, :C, "
             "'OUTRO', 'Pendente')",
             {{"E", EmpresaAtual}, {"D", HojeTelasCheques}, {"C", ClienteTelaCheque + 1}});
    // Titles 1 and 2 marked by the calling screen.
    TitulosMarcadosBaixaCheques = {{QStringLiteral("NF"), ClienteTelaCheque, 1, 1, 1},
                                   {QStringLiteral("NF"), ClienteTelaCheque, 2, 1, 1}};
    SaldoTitulosSelecionados = 300;
    SaldoCliente = 350;
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    telasteste::mostrar(t);
    EXPECT_EQ(t.edtsaldo->text(), QStringLiteral("300,00"));
    EXPECT_EQ(t.edtdata_baixa->text(), QStringLiteral("30/06/2024"));

    digitar(t, 77, QStringLiteral("180,00"));
    EXPECT_EQ(t.chequeGuardado(), 0);
    enter(t.edttitular);
    ASSERT_EQ(t.cheques.recordCount(), 1);
    // Typing the stored cheque's leaf brings it with its value.
    digitar(t, 900, QString());
    EXPECT_EQ(t.chequeGuardado(), 40);
    EXPECT_EQ(t.edtvalor->text(), QStringLiteral("120,00"));
    enter(t.edttitular);
    ASSERT_EQ(t.cheques.recordCount(), 2);
    EXPECT_EQ(t.edttotal->text(), QStringLiteral("300,00"));
    EXPECT_EQ(t.edtsaldo_atual->text(), QStringLiteral("0,00"));
    // Another customer's cheque is refused; a new row with no value too.
    d.answerOk();
    digitar(t, 901, QString());
    enter(t.edttitular);
    EXPECT_EQ(t.cheques.recordCount(), 2);
    EXPECT_TRUE(d.lastText().startsWith(
        QStringLiteral("O Referido Cheque não Pertence ao Cliente CLIENTE DO CHEQUE ( 80 )\rBanco        ==> 1 BANCO UM")))
        << d.lastText().toStdString();
    d.answerOk();
    digitar(t, 78, QStringLiteral("0"));
    enter(t.edttitular);
    EXPECT_EQ(d.lastText(), QStringLiteral("Valor do Cheque não Informado. Verifique..."));
    ASSERT_EQ(t.cheques.recordCount(), 2);
    // The refused row still typed stops the settlement, told again; the
    // user empties it.
    d.answerOk();
    telasteste::clicar(t.btnbaixar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Valor do Cheque não Informado. Verifique..."));
    EXPECT_TRUE(t.isVisible());
    for (QLineEdit* campo : {t.edtbanco, t.edtagencia, t.edtnumero_conta, t.edtnumero_cheque, t.edtvencimento,
                             t.edtvalor, t.edttitular})
        telasteste::digitar(campo, QString());

    // Without an account the settlement is refused.
    d.answerOk();
    telasteste::clicar(t.btnbaixar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Conta Corrente / Caixa não Informado ou Inexistente. Verifique..."));
    EXPECT_TRUE(t.isVisible());
    telasteste::entrar(t.edtconta, QStringLiteral("1"));
    telasteste::clicar(t.btnbaixar);
    EXPECT_FALSE(t.isVisible());
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(2), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(3), 50); // not marked
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 300);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND CONTA_CORRENTE = 1 AND TOTAL > 0",
                  {{"E", EmpresaAtual}}),
              "2");
}

// Enter in the cheque row's last field puts the cheque in the list; in
// "Agência" of a row without a bank the list is done: on to "Conta".
TEST_P(TelasChequesReceber, EnterNaFolhaDaBaixaPoeOChequeNaListaOuEncerra)
{
    ScriptedDialogs d;
    titulo(1, 100);
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    t.show();
    enter(t.edtagencia);
    EXPECT_TRUE(t.edtconta->hasFocus());
    digitar(t, 77, QStringLiteral("100,00"));
    enter(t.edttitular);
    EXPECT_EQ(t.cheques.recordCount(), 1);
    EXPECT_EQ(t.edttotal->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(t.edtbanco->hasFocus());
    t.hide(); // as a closed window goes: no field keeps the focus
}

// A bank or an account typed that is not on file is refused where it was
// typed, naming the field, the typing kept (F3 registers accounts there; in
// the bank it registers a cheque, so no hint); emptied, the field is left.
TEST_P(TelasChequesReceber, BancoOuContaQueNaoExisteERecusadoNoCampo)
{
    ScriptedDialogs d;
    titulo(1, 100);
    SaldoCliente = 100;
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    telasteste::mostrar(t);
    const struct {
        QLineEdit* campo;
        const char* recusa;
    } casos[] = {{t.edtbanco, "O código 99 não está cadastrado em Banco. Verifique..."},
                 {t.edtconta, "O código 99 não está cadastrado em Conta. Verifique...\r\nF3 - Abre tela de cadastro"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        d.clear();
        d.answerOk();
        telasteste::digitarESair(c.campo, QStringLiteral("99"), telasteste::Saida::Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.recusa));
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        EXPECT_EQ(c.campo->text(), QStringLiteral("99"));
        telasteste::digitarESair(c.campo, QString(), telasteste::Saida::Tab);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_NE(QApplication::focusWidget(), c.campo);
    }
    t.hide();
}

// "Baixar" with a cheque typed in the row and not entered: it goes in first,
// as Enter in "Titular" takes it, and the titles receive it; one the row
// refuses stops the settlement, told, with the cheque still on screen.
TEST_P(TelasChequesReceber, BaixarLancaOChequeDigitado)
{
    ScriptedDialogs d;
    titulo(1, 100);
    SaldoCliente = 100;
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtconta, QStringLiteral("1"));
    // The row as a user types it; Enter in "Titular" enters it.
    const auto digitarCheque = [&t](const QString& numero, const QString& valor, bool enter) {
        telasteste::entrar(t.edtbanco, QStringLiteral("1"));
        telasteste::entrar(t.edtagencia, QStringLiteral("0001"));
        telasteste::entrar(t.edtnumero_conta, QStringLiteral("55"));
        telasteste::entrar(t.edtnumero_cheque, numero);
        telasteste::entrar(t.edtvencimento, QStringLiteral("15/07/2024"));
        telasteste::entrar(t.edtvalor, valor);
        if (enter) {
            telasteste::entrar(t.edttitular, QStringLiteral("TITULAR"));
        } else {
            t.edttitular->setFocus();
            telasteste::digitar(t.edttitular, QStringLiteral("TITULAR"));
        }
    };
    digitarCheque(QStringLiteral("501"), QStringLiteral("60,00"), true);
    ASSERT_EQ(t.cheques.recordCount(), 1);

    // No value: refused as Enter refuses it; nothing settled.
    digitarCheque(QStringLiteral("502"), QStringLiteral("0"), false);
    d.answerOk();
    telasteste::clicar(t.btnbaixar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Valor do Cheque não Informado. Verifique..."));
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.edtnumero_cheque->text(), QStringLiteral("502"));
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 100);

    // Whole: it goes with the first, and the title is paid by both.
    digitarCheque(QStringLiteral("502"), QStringLiteral("40,00"), false);
    telasteste::clicar(t.btnbaixar);
    EXPECT_FALSE(t.isVisible());
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_EQ(linhas("SELECT NUMERO_CHEQUE, CAST(VALOR AS INTEGER) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E "
                     "ORDER BY NUMERO_CHEQUE",
                     {{"E", EmpresaAtual}}),
              (QStringList{QStringLiteral("501|60"), QStringLiteral("502|40")}));
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 100);
}

TEST_P(TelasChequesReceber, ListaFiltradaSemMarcasMedeOsChequesPeloSaldoDoCliente)
{
    // Only title 1 is listed; the cheque passes its balance but not the customer's.
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_filtro"});
    titulo(1, 100);
    titulo(2, 200);
    Tfrmmov_contas_receber_filtro lista;
    FiltroReceber f;
    f.numero = 1;
    lista.definirFiltro(CondicoesFiltroReceber(f));
    lista.show();
    lista.FiltraTitulos();
    ASSERT_EQ(lista.titulos().size(), 1);
    telasteste::aoAbrirModal([this](QWidget* janela) {
        auto* t = qobject_cast<Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido*>(janela);
        ASSERT_NE(t, nullptr) << janela->objectName().toStdString();
        EXPECT_EQ(t->edtsaldo->text(), QStringLiteral("300,00"));
        digitar(*t, 77, QStringLiteral("250,00"));
        enter(t->edttitular);
        ASSERT_EQ(t->cheques.recordCount(), 1);
        telasteste::entrar(t->edtconta, QStringLiteral("1"));
        telasteste::clicar(t->btnbaixar);
        EXPECT_FALSE(t->isVisible());
    });
    lista.baixaCheques();
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(2), 50);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 250);
    lista.close();
}

TEST_P(TelasChequesReceber, ChequeGuardadoComOutroValorNaListaGuardaOSeu)
{
    ScriptedDialogs d;
    titulo(1, 100);
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, EMISSAO, "
             "VENCIMENTO, VALOR, CLIENTE, TITULAR, STATUS) VALUES (:E, 40, 1, '0001', '55', 900, :D, :D, 120, :C, "
             "'GUARDADO', 'Pendente')",
             {{"E", EmpresaAtual}, {"D", HojeTelasCheques}, {"C", ClienteTelaCheque}});
    SaldoCliente = 100;
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    telasteste::mostrar(t);
    digitar(t, 900, QString());
    ASSERT_EQ(t.chequeGuardado(), 40);
    EXPECT_FALSE(t.edtvalor->isReadOnly());
    telasteste::entrar(t.edtvalor, QStringLiteral("100,00"));
    enter(t.edttitular);
    ASSERT_EQ(t.cheques.recordCount(), 1);
    EXPECT_EQ(t.edtsaldo_atual->text(), QStringLiteral("0,00"));
    telasteste::entrar(t.edtconta, QStringLiteral("1"));
    telasteste::clicar(t.btnbaixar);
    EXPECT_FALSE(t.isVisible());
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_EQ(ler("SELECT CAST(VALOR AS INTEGER) || ' ' || CAST(TOTAL AS INTEGER) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E "
                  "AND NUMERO = 40",
                  {{"E", EmpresaAtual}}),
              "120 100");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 100);
}

// The cheque's register, its customer's register and his history, opened
// from the settlement, leave it on the customer whose titles it opened with:
// his title is paid, the other customer's is not.
TEST_P(TelasChequesReceber, TelasAbertasNaBaixaNaoTrocamOClienteDosTitulos)
{
    ScriptedDialogs d;
    RegistrarTelasParties();
    concederAcesso({"frmmov_cheque_recebido_contas_receber", "frmcad_cliente", "frmcons_historico_cliente"});
    const int outro = ClienteTelaCheque + 1;
    titulo(1, 100);
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
             "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
             "TAXA_JUROS_MENSAL) VALUES (:E, 'NF', :C, 2, 1, 1, :EM, :EM, 100, 100, 100, 0, 0, 0, 0, 6)",
             {{"E", EmpresaAtual}, {"C", outro}, {"EM", HojeTelasCheques.addDays(-20)}});
    SaldoCliente = 100;
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtconta, QStringLiteral("1"));
    bool historicoAberto = false;
    telasteste::aoAbrirModal([outro, &historicoAberto](QWidget* folha) {
        auto* f = qobject_cast<Tfrmmov_cheque_recebido_contas_receber*>(folha);
        if (!f) {
            ADD_FAILURE() << "not the cheque register";
            folha->close();
            return;
        }
        telasteste::aoAbrirModal([outro, &historicoAberto](QWidget* janela) {
            auto* c = qobject_cast<Tfrmcad_cliente*>(janela);
            if (!c) {
                ADD_FAILURE() << "not the customer register";
                janela->close();
                return;
            }
            telasteste::entrar(c->edtCadastro, QString::number(outro));
            // The history, once it is the modal window in front.
            std::function<void(QWidget*)> fecharHistorico = [&](QWidget* w) {
                if (QLatin1String(w->metaObject()->className()) != QLatin1String("Tfrmcons_historico_cliente")) {
                    telasteste::aoAbrirModal(fecharHistorico, 199);
                    return;
                }
                historicoAberto = true;
                w->close();
            };
            telasteste::aoAbrirModal(fecharHistorico);
            telasteste::tecla(c->edtCadastro, Qt::Key_F12);
            c->close();
        });
        f->cliente->edit->setFocus();
        telasteste::tecla(f->cliente->edit, Qt::Key_F3);
        f->close();
    });
    t.edtbanco->setFocus();
    telasteste::tecla(t.edtbanco, Qt::Key_F3);
    ASSERT_TRUE(historicoAberto);
    digitar(t, 80, QStringLiteral("100,00"));
    enter(t.edttitular);
    ASSERT_EQ(t.cheques.recordCount(), 1);
    telasteste::clicar(t.btnbaixar);
    EXPECT_FALSE(t.isVisible());
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(2), 100);
    EXPECT_EQ(ler("SELECT CLIENTE FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO_CHEQUE = 80",
                  {{"E", EmpresaAtual}})
                  .toInt(),
              ClienteTelaCheque);
}

TEST_P(TelasChequesReceber, ExcedenteViraAdiantamentoGravadoComABaixa)
{
    ScriptedDialogs d;
    // The first cheque pays title 1 and carries the excess; the second pays title 2.
    titulo(1, 100);
    titulo(2, 50);
    SaldoCliente = 150;
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    telasteste::mostrar(t);
    digitar(t, 70, QStringLiteral("130,00"));
    enter(t.edttitular);
    digitar(t, 71, QStringLiteral("50,00"));
    enter(t.edttitular);
    ASSERT_EQ(t.cheques.recordCount(), 2);
    telasteste::entrar(t.edtconta, QStringLiteral("1"));
    d.onDialog([](QDialog& dialogo) {
        auto& excesso = dynamic_cast<Tfrmselecao_cheque_recebido_valor_maior_saldo&>(dialogo);
        EXPECT_FALSE(excesso.cbjuros->isEnabled()); // the company does not take it as interest
        excesso.cbadiantamento->setChecked(true);
        excesso.voltar();
        return int(QDialog::Accepted);
    });
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* a = qobject_cast<Tfrmmov_adiantamento_recebimento*>(janela);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->edtvalor->text(), QStringLiteral("30,00"));
        EXPECT_EQ(a->cbtipo_pagamento->currentText(), QStringLiteral("Dinheiro"));
        EXPECT_FALSE(a->contaDeposito.codigo->isEnabled());
        telasteste::digitar(a->contaAdiantamento.codigo, QStringLiteral("9"));
        telasteste::teclaNoCampo(a->contaAdiantamento.codigo, Qt::Key_Tab);
        a->gravar();
    });
    telasteste::clicar(t.btnbaixar);
    EXPECT_FALSE(t.isVisible());
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(2), 0);
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10,2)) || ' ' || CONTA_ADIANTAMENTO || ' ' || HISTORICO FROM "
                  "ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "30.00 9 ADIANTAMENTO REFERENTE COBRANÇA CHEQUE Nº 70");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 9), 30);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 180);
    EXPECT_EQ(ler("SELECT CAST(VALOR_ADIANTAMENTO AS NUMERIC(10,2)) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND "
                  "NUMERO_CHEQUE = 70",
                  {{"E", EmpresaAtual}})
                  .toStdString(),
              "30");
}

TEST_P(TelasChequesReceber, InstrucaoDeCobrancaDoChequeSoComAChave)
{
    ScriptedDialogs d;
    titulo(1, 100);
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'CARTEIRA')",
             {{"E", EmpresaAtual}});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_instrucao_cobranca"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcad_instrucao_cobranca"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_conta_corrente"));
    auto colunaInstrucao = [](const Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido& t) {
        for (int c = 0; c < t.dbcheques->model()->columnCount(); ++c)
            if (t.dbcheques->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("I.C."))
                return true;
        return false;
    };
    {
        // Without the switch neither the field nor the column shows.
        SaldoCliente = 100;
        Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
        t.show();
        EXPECT_FALSE(t.edtinstrucao->isVisible());
        EXPECT_FALSE(colunaInstrucao(t));
    }
    ParsisEmpresaAtual().definir(parsis::Coluna::OBRIGA_INSTRUCAO_CHEQUE_REC, QStringLiteral("2"));
    SaldoCliente = 100;
    Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido t;
    telasteste::mostrar(t);
    EXPECT_TRUE(t.edtinstrucao->isVisible());
    EXPECT_TRUE(colunaInstrucao(t));
    // A typed code is read from the registry; one that does not exist, or
    // no number at all, is refused where it was typed (F3 registers it),
    // the typing kept.
    for (const auto& [digitado, recusado] : {std::pair{"3", false}, std::pair{"7", true}, std::pair{"X", true}}) {
        SCOPED_TRACE(digitado);
        d.clear();
        if (recusado)
            d.answerOk();
        telasteste::digitarESair(t.edtinstrucao, QString::fromLatin1(digitado), telasteste::Saida::Tab);
        QApplication::processEvents();
        EXPECT_EQ(t.edtinstrucao->text(), QString::fromLatin1(digitado));
        ASSERT_EQ(d.shown().size(), recusado ? 1u : 0u);
        if (recusado) {
            EXPECT_EQ(d.lastText(), QString::fromUtf8("O código %1 não está cadastrado em I.C. Verifique...\r\n"
                                                      "F3 - Abre tela de cadastro")
                                        .arg(QString::fromLatin1(digitado)));
            EXPECT_EQ(QApplication::focusWidget(), t.edtinstrucao);
        }
    }
    // F4: the lookup by description from an empty text; its choice is read.
    ConsultaRoteirizada::escolher = 3;
    ConsultaRoteirizada::aberturas = 0;
    TextoPesquisa = QStringLiteral("resto");
    QTest::keyClick(t.edtinstrucao, Qt::Key_F4);
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, QStringLiteral("IDXDESCRICAO_INSTRUCAO_COBRANCA"));
    EXPECT_EQ(ConsultaRoteirizada::textoRecebido, QString());
    EXPECT_EQ(t.edtinstrucao->text(), QStringLiteral("3"));
    // F3: the register, then the settlement's screen code again.
    TelaAtual = -5;
    QTest::keyClick(t.edtinstrucao, Qt::Key_F3);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 2);
    EXPECT_EQ(TelaAtual, CodigoTelaSistema(QStringLiteral("frmmov_contas_receber")));
    ConsultaRoteirizada::escolher = 0;

    // A new cheque needs an existing instruction; it is stored with it.
    // Enter in "Titular" goes on to "I.C.", where Enter enters the row.
    digitar(t, 75, QStringLiteral("100,00"));
    enter(t.edttitular);
    EXPECT_TRUE(t.edtinstrucao->hasFocus());
    EXPECT_EQ(t.cheques.recordCount(), 0);
    d.answerOk();
    telasteste::entrar(t.edtinstrucao, QString());
    EXPECT_EQ(d.lastText(), QStringLiteral("Instrução de Cobraça do Cheque não Informado. Verifique..."));
    EXPECT_EQ(t.cheques.recordCount(), 0);
    // One not on file: refused in the field, the row not entered, the typing kept.
    d.clear();
    d.answerOk();
    telasteste::entrar(t.edtinstrucao, QStringLiteral("7"));
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(),
              QString::fromUtf8("O código 7 não está cadastrado em I.C. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(t.cheques.recordCount(), 0);
    EXPECT_EQ(t.edtinstrucao->text(), QStringLiteral("7"));
    EXPECT_EQ(QApplication::focusWidget(), t.edtinstrucao);
    telasteste::entrar(t.edtinstrucao, QStringLiteral("3"));
    ASSERT_EQ(t.cheques.recordCount(), 1);
    // F4 on "Conta": the account lookup by description; its choice is read.
    ConsultaRoteirizada::escolher = 1;
    QTest::keyClick(t.edtconta, Qt::Key_F4);
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, QStringLiteral("IDXDESCRICAO_CONTA"));
    EXPECT_EQ(t.edtconta->text(), QStringLiteral("1"));
    EXPECT_FALSE(t.edtdescricao_conta->text().isEmpty());
    ConsultaRoteirizada::escolher = 0;
    telasteste::clicar(t.btnbaixar);
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_EQ(ler("SELECT INSTRUCAO_COBRANCA FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "3");
}

TEST_P(TelasChequesReceber, ChequeDaBaixaNaoSeAlteraDepoisDeUsado)
{
    ScriptedDialogs d;
    titulo(1, 100);
    Tfrmmov_cheque_recebido_contas_receber c;
    c.show();
    EXPECT_TRUE(c.isVisible()); // no access check of its own
    EXPECT_FALSE(c.btnExcluir->isVisible());
    c.banco->buscar(1);
    c.edtagencia->setText(QStringLiteral("0001"));
    c.edtnumero_conta->setText(QStringLiteral("55"));
    c.edtnumero_cheque->setText(QStringLiteral("321"));
    c.edtemissao->setText(QStringLiteral("30/06/2024"));
    c.edtvencimento->setText(QStringLiteral("30/07/2024"));
    c.edtvalor->setText(QStringLiteral("100,00"));
    c.cliente->buscar(ClienteTelaCheque);
    c.edttitular->setText(QStringLiteral("TITULAR"));
    c.gravar();
    const int numero = ler("SELECT NUMERO FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toInt();
    ASSERT_GT(numero, 0);
    EXPECT_EQ(ler("SELECT STATUS || ' ' || COALESCE(CONTA_CORRENTE, 0) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "Pendente 0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    // Settled with it, the cheque can no longer be corrected here.
    PedidoBaixaCheques p;
    p.cliente = ClienteTelaCheque;
    ChequeBaixa ch;
    ch.armazenado = true;
    ch.numero = numero;
    ch.numeroCheque = 321;
    ch.valor = 100;
    p.cheques = {ch};
    p.conta = 1;
    p.data = p.hoje = HojeTelasCheques;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        BaixarTitulosCheques(tr, p);
        tr.commit();
    }
    c.edtnumero->setText(QString::number(numero));
    c.saiuNumero();
    ASSERT_TRUE(c.lido().has_value());
    c.edttitular->setText(QStringLiteral("OUTRO"));
    d.answerOk();
    c.gravar();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Cheque já foi utilizado na baixa de títulos. Impossível alterar o Cheque "
                                           "Recebido. Verifique..."));
    EXPECT_EQ(ler("SELECT TITULAR FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "TITULAR");
}

TEST_P(TelasChequesReceber, AdiantamentoEmDinheiroGravaImprimeEExclui)
{
    ScriptedDialogs d;
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 2, 'BANCO', "
             "'Conta Corrente', 0)",
             {{"E", EmpresaAtual}});
    Tfrmmov_adiantamento_recebimento a;
    a.show();
    EXPECT_EQ(a.edtnumero->text(), QStringLiteral("1"));
    a.edtdata->setText(QStringLiteral("30/06/2024"));
    a.cliente->buscar(ClienteTelaCheque);
    a.cbtipo_pagamento->setCurrentText(QStringLiteral("Dinheiro"));
    telasteste::digitar(a.contaAdiantamento.codigo, QStringLiteral("9"));
    telasteste::teclaNoCampo(a.contaAdiantamento.codigo, Qt::Key_Tab);
    telasteste::digitar(a.contaDeposito.codigo, QStringLiteral("2"));
    telasteste::teclaNoCampo(a.contaDeposito.codigo, Qt::Key_Tab);
    a.edthistorico->setText(QStringLiteral("SINAL"));
    // A value of 0 is refused.
    a.edtvalor->setText(QStringLiteral("0"));
    d.answerOk();
    a.gravar();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    a.edtvalor->setText(QStringLiteral("250,00"));
    a.gravar();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 9), 250);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 2), 250);

    // Deleted: both credits reversed.
    a.edtnumero->setText(QStringLiteral("1"));
    a.saiuNumero();
    ASSERT_TRUE(a.lido().has_value());
    d.answer(ui::Button::Yes);
    a.excluir();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    for (int conta : {9, 2}) {
        EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, conta), 0);
        EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, conta));
    }
}

// Another station corrects the history and the order of an advance this
// station has on its screen: this station's save of another history is
// refused naming the advance, the correction stays, and the stored advance
// comes back to the screen.
TEST_P(TelasChequesReceber, AdiantamentoMudadoPorOutraEstacaoNaoSobrescreve)
{
    ScriptedDialogs d;
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 2, 'BANCO', "
             "'Conta Corrente', 0)",
             {{"E", EmpresaAtual}});
    AdiantamentoRecebimento novo;
    novo.data = QDate(2024, 6, 30);
    novo.cliente = ClienteTelaCheque;
    novo.nomeCliente = QStringLiteral("CLIENTE DO CHEQUE");
    novo.contaAdiantamento = 9;
    novo.contaDeposito = 2;
    novo.historico = QStringLiteral("SINAL");
    novo.valor = 250;
    novo.tipoPagamento = QStringLiteral("Dinheiro");
    int numero = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        numero = GravarAdiantamentoRecebimento(tr, novo, true).numero;
        tr.commit();
    }
    Tfrmmov_adiantamento_recebimento a;
    telasteste::mostrar(a);
    telasteste::digitarESair(a.edtnumero, QString::number(numero), telasteste::Saida::Tab);
    ASSERT_EQ(a.edthistorico->text(), QStringLiteral("SINAL"));
    executar("UPDATE ADIANTAMENTO_RECEBIMENTO SET HISTORICO = 'SINAL DO PEDIDO 12', NUMERO_PEDIDO_VENDA = 12 WHERE "
             "EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    telasteste::digitarESair(a.edthistorico, QStringLiteral("SINAL DA OBRA"), telasteste::Saida::Tab);
    d.answerOk();
    telasteste::clicar(a.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Adiantamento Nº %1 foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...")
                                .arg(numero));
    EXPECT_EQ(ler("SELECT HISTORICO || ' ' || NUMERO_PEDIDO_VENDA FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E "
                  "AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("SINAL DO PEDIDO 12 12"));
    EXPECT_EQ(a.edthistorico->text(), QStringLiteral("SINAL DO PEDIDO 12"));
    EXPECT_EQ(a.edtnumero_pedido->text(), QStringLiteral("12"));
}

// "&Gravar" of the cheque due-dates grid with a cheque typed in the row but
// not entered with Enter: it is stored before the closing work, which then
// counts it; a refused one keeps the grid open with it; a value the grid
// proposed alone is no cheque.
TEST_P(TelasChequesReceber, GravarDosVencimentosGuardaOChequeDigitado)
{
    ScriptedDialogs d;
    using Grade = Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque;
    const auto digitar = [](Grade& g, int numeroCheque, const QString& vencimento, const QString& valor = {}) {
        digitarChequeDoVencimento(g, numeroCheque, vencimento, valor);
    };

    // An advance's cheque: stored and tied to the advance by the closing.
    {
        Grade g(documento("AR", 7, 0), ModoVencimentosCheque::Adiantamento);
        telasteste::mostrar(g);
        digitar(g, 300, QStringLiteral("15/07/2024"), QStringLiteral("120,00"));
        telasteste::clicar(g.btnGravar);
        EXPECT_FALSE(g.isVisible());
    }
    EXPECT_EQ(cheques("AR", 7), "1 120.00");
    // Without its due date: the refusal, the grid and the row stay; "&Limpar"
    // drops it and the grid closes.
    {
        Grade g(documento("AR", 8, 0), ModoVencimentosCheque::Adiantamento);
        telasteste::mostrar(g);
        digitar(g, 301, QString(), QStringLiteral("80,00"));
        d.answerOk();
        telasteste::clicar(g.btnGravar);
        EXPECT_EQ(d.lastText(), QStringLiteral("Data do Vencimento do Cheque não Informado. Verifique..."));
        EXPECT_TRUE(g.isVisible());
        EXPECT_EQ(g.edtvalor->text(), QStringLiteral("80,00"));
        telasteste::clicar(g.btnlimpar);
        telasteste::clicar(g.btnGravar);
        EXPECT_FALSE(g.isVisible());
    }
    EXPECT_EQ(cheques("AR", 8), "0 0.00");

    // Title mode: a 100,00 document, one cheque of 60,00 entered first.
    const auto comUmCheque = [&](Grade& g, int numero) {
        telasteste::mostrar(g);
        telasteste::digitarESair(g.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
        // Enter in "Valor" stores the cheque.
        digitar(g, numero, QStringLiteral("15/07/2024"), QStringLiteral("60,00"));
        enter(g.edtvalor);
        ASSERT_EQ(g.cheques.recordCount(), 1);
        // Entering "Agência" of the new row proposes what the titles miss.
        g.edtagencia->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(g.edtvalor->text(), QStringLiteral("40,00"));
    };
    const auto titulosQuitados = [this](int numero) {
        return ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'RT' AND NUMERO = :N AND SALDO = 0",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    // The rest typed on the value proposed: the titles add up, no question,
    // and both are settled.
    {
        Grade g(documento("RT", 500, 100), ModoVencimentosCheque::Titulos);
        comUmCheque(g, 500);
        digitar(g, 302, QStringLiteral("30/07/2024"));
        telasteste::clicar(g.btnGravar);
        EXPECT_FALSE(g.isVisible());
    }
    EXPECT_EQ(titulosQuitados(500), "2");
    EXPECT_EQ(cheques("RT", 500), "2 100.00");
    // Only the proposal, no bank: the user ends the list; the titles do not
    // add up and the grid asks, as it always did.
    {
        Grade g(documento("RT", 501, 100), ModoVencimentosCheque::Titulos);
        comUmCheque(g, 501);
        d.answer(ui::Button::No);
        telasteste::clicar(g.btnGravar);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Valor(es) dos títulos não fecha(m) com o valor total.")))
            << d.lastText().toStdString();
        EXPECT_FALSE(g.isVisible());
    }
    EXPECT_EQ(titulosQuitados(501), "1");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 160);
}

// Another station stores the same cheque on another advance while this one
// stores its typed cheque: the cheque is looked for again where it is
// stored, after the other station's commit, and this one is refused with the
// check's own words (the sheet's key alone would tell a number taken), the
// grid left open.
TEST_P(TelasChequesReceber, ChequeGuardadoAoMesmoTempoPorOutraEstacaoNaoSeRepete)
{
    ScriptedDialogs d;
    using Grade = Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque;
    Grade g(documento("AR", 7, 0), ModoVencimentosCheque::Adiantamento);
    telasteste::mostrar(g);
    digitarChequeDoVencimento(g, 300, QStringLiteral("15/07/2024"), QStringLiteral("120,00"));

    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    ChequeVencimento mesmo;
    mesmo.banco = 1;
    mesmo.agencia = QStringLiteral("0001");
    mesmo.numeroConta = QStringLiteral("55");
    mesmo.numeroCheque = 300;
    mesmo.emissao = HojeTelasCheques;
    mesmo.vencimento = HojeTelasCheques.addDays(10);
    mesmo.valor = 120;
    GravarChequeVencimento(trB, documento("AR", 9, 0), ModoVencimentosCheque::Adiantamento, mesmo);
    testsupport::ConfirmacaoAtrasada commitB(trB);
    const testsupport::TratadorDoPrograma tratador;
    d.answerOk();
    telasteste::clicar(g.btnGravar);
    commitB.esperar();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Nr. do Cheque 300 BANCO UM já se encontra lançado no sistema"));
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(ler("SELECT LIST(NUMBER) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO_CHEQUE = 300",
                  {{"E", EmpresaAtual}}),
              "9");
    telasteste::clicar(g.btnlimpar);
    telasteste::clicar(g.btnGravar);
    EXPECT_FALSE(g.isVisible());
}

// Every way out of the cheque due dates with a cheque typed and not entered
// asks what every screen asks: "Cancelar" stays with the typing, "Não" drops
// it, "Sim" stores it as "&Gravar" does, before the closing work.
TEST_P(TelasChequesReceber, SairDosVencimentosComChequeDigitadoPergunta)
{
    ScriptedDialogs d;
    using Grade = Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque;
    int numero = 20;
    for (const auto como : telasteste::SaidasTela) {
        SCOPED_TRACE(telasteste::nomeSaida(como));
        ++numero;
        Grade g(documento("AR", numero, 0), ModoVencimentosCheque::Adiantamento);
        telasteste::mostrar(g);
        digitarChequeDoVencimento(g, 300, QStringLiteral("15/07/2024"), QStringLiteral("120,00"));
        d.answer(ui::Button::Cancel);
        telasteste::sairDaTela(g, g.btnSair, como);
        EXPECT_EQ(d.lastText(), telasteste::perguntaSairDaTela());
        EXPECT_TRUE(g.isVisible());
        EXPECT_EQ(g.edtvalor->text(), QStringLiteral("120,00"));
        d.answer(ui::Button::No);
        telasteste::sairDaTela(g, g.btnSair, como);
        EXPECT_FALSE(g.isVisible());
        EXPECT_EQ(cheques("AR", numero), "0 0.00");
    }
    {
        Grade g(documento("AR", 30, 0), ModoVencimentosCheque::Adiantamento);
        telasteste::mostrar(g);
        digitarChequeDoVencimento(g, 300, QStringLiteral("15/07/2024"), QStringLiteral("120,00"));
        d.answer(ui::Button::Yes);
        telasteste::clicar(g.btnSair);
        EXPECT_FALSE(g.isVisible());
    }
    EXPECT_EQ(cheques("AR", 30), "1 120.00");
}

// The due-dates grid: Enter in "Valor" stores the cheque typed, in the list
// it brings the chosen cheque back; in "Agência" of a row without a bank the
// list is done: on to "Gravar" for an advance, to "Conta" for titles.
TEST_P(TelasChequesReceber, EnterNaGradeDeVencimentosGuardaOuEncerra)
{
    ScriptedDialogs d;
    using Grade = Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque;
    DocumentoTitulos doc;
    doc.tipoDocumento = QStringLiteral("AR");
    doc.cliente = ClienteTelaCheque;
    doc.numero = 9;
    doc.emissao = HojeTelasCheques;
    doc.contaDeposito = 1;
    {
        Grade g(doc, ModoVencimentosCheque::Adiantamento);
        telasteste::mostrar(g);
        enter(g.edtagencia);
        EXPECT_TRUE(g.btnGravar->hasFocus());
        using telasteste::Saida;
        telasteste::digitarESair(g.edtbanco, QStringLiteral("1"), Saida::Tab);
        telasteste::digitarESair(g.edtagencia, QStringLiteral("0001"), Saida::Tab);
        telasteste::digitarESair(g.edtnumero_conta, QStringLiteral("55"), Saida::Tab);
        telasteste::digitarESair(g.edtnumero_cheque, QStringLiteral("310"), Saida::Tab);
        telasteste::digitarESair(g.edtvencimento, QStringLiteral("15/07/2024"), Saida::Tab);
        telasteste::digitarESair(g.edtvalor, QStringLiteral("70,00"), Saida::Enter);
        EXPECT_EQ(g.cheques.recordCount(), 1);
        EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10,2)) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND "
                      "NUMERO_CHEQUE = 310",
                      {{"E", EmpresaAtual}}),
                  "70");
        EXPECT_TRUE(g.edtbanco->hasFocus());
        // Enter in the list takes the chosen cheque back to the row.
        g.RxDBGrid1->setCurrentIndex(g.RxDBGrid1->model()->index(0, 0));
        enter(g.RxDBGrid1);
        EXPECT_EQ(g.edtvalor->text(), QStringLiteral("70,00"));
        EXPECT_EQ(g.edtnumero_cheque->text(), QStringLiteral("310"));
        g.hide(); // as a closed window goes: no field keeps the focus
    }
    doc.tipoDocumento = QStringLiteral("RT");
    doc.valorDocumento = 100;
    Grade g(doc, ModoVencimentosCheque::Titulos);
    g.show();
    enter(g.edtagencia);
    EXPECT_TRUE(g.edtconta->hasFocus());
    g.hide();
}

KELMARIS_ON_BOTH_ENGINES(TelasChequesReceber);
