// The receivables screens offscreen, with scripted dialogs: the per-customer
// list marking and settling in cash, one title with each answer to the
// interest question, and the deposit lookup the settlement opens.
#include "frames/menu_principal.h"
#include "printing/uimprimir_dos_cliente.h"
#include "parties/telas_parties.h"
#include "parties/ucad_fornecedor.h"
#include "parties/umov_servico_atendimento_cliente.h"
#include "receivables/campos_receber.h"
#include "receivables/globais_receber.h"
#include "services/mensagem_programas.h"
#include "receivables/telas_receivables.h"
#include "receivables/umov_contas_receber.h"
#include "receivables/umov_contas_receber_alteracao.h"
#include "receivables/umov_contas_receber_filtro.h"
#include "receivables/umov_contas_receber_opcao_filtro.h"
#include "receivables/umov_contas_receber_ocorrencia_titulo.h"
#include "receivables/umov_contas_receber_baixa_titulo.h"
#include "receivables/umov_contas_receber_baixa_titulo_com_dinheiro.h"
#include "receivables/umov_adiantamento_recebimento.h"
#include "receivables/uselecao_cheque_recebido_valor_maior_saldo.h"
#include "services/relogio.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/tela_modal_teste.h"
#include "tests/support/telas_teste.h"
#include "treasury/ucad_situacao_titulo.h"
#include "treasury/ucons_deposito.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using testsupport::ScriptedDialogs;

namespace {

const QDate HojeTelasReceber(2024, 6, 30);
constexpr int ClienteTela = 70;

// The cash excess dialog answers interest (1) or advance (3); whether the
// advance was offered is checked.
void ResponderExcedenteDinheiro(ScriptedDialogs& d, int opcao, bool adiantamentoOferecido)
{
    d.onDialog([=](QDialog& dialogo) {
        auto& excesso = dynamic_cast<Tfrmselecao_cheque_recebido_valor_maior_saldo&>(dialogo);
        EXPECT_EQ(excesso.cbadiantamento->isEnabled(), adiantamentoOferecido);
        (opcao == 3 ? excesso.cbadiantamento : excesso.cbjuros)->setChecked(true);
        excesso.voltar();
        return int(QDialog::Accepted);
    });
}

} // namespace

class TelasReceber : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        DefinirRelogioEstacao([] { return QDateTime(HojeTelasReceber, QTime(10, 0)); });
        RegistrarTelasReceivables();
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_cliente"));
        concederAcesso({"frmmov_contas_receber", "frmmov_contas_receber_baixa_titulo",
                        "frmmov_contas_receber_baixa_titulo_com_dinheiro", "frmcons_deposito"});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'CLIENTE DA TELA')",
                 {{"E", EmpresaAtual}, {"C", ClienteTela}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)",
                 {{"E", EmpresaAtual}});
        for (const auto& [codigo, deposito] : {std::pair{1, "1"}, std::pair{3, "2"}})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, "
                     "DEPOSITO_NAO_IDENTIFICADO) VALUES (:E, :C, 'DINHEIRO', 'Financeiro', :D)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(deposito)}});
        // The screens read the company's parameters again when they open.
        executar("INSERT INTO PARSIS (EMPRESA, JUROS_DIAS_ATRAZO, FORMA_PAGAMENTO_DINHEIRO, "
                 "USA_SENHA_ADMIN_BAIXA_TITULO, GERA_RECEBER_JUROS_PENDENTE) VALUES (:E, 5, 1, '1', '1')",
                 {{"E", EmpresaAtual}});
        ConsultaRoteirizada::escolher = ClienteTela;
    }
    void TearDown() override
    {
        ConsultaRoteirizada::escolher = 0;
        DefinirRelogioEstacao(nullptr);
        ReiniciarGlobaisReceber();
        TesteComModulo::TearDown();
    }
    void titulo(int numero, double valor, int diasAtraso)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                 "TAXA_JUROS_MENSAL, REFERENCIA) VALUES (:E, 'NF', :C, :N, 1, 1, :EM, :V, :VALOR, :VALOR, :VALOR, 0, "
                 "0, 0, 0, 6, :R)",
                 {{"E", EmpresaAtual}, {"C", ClienteTela}, {"N", numero}, {"EM", HojeTelasReceber.addDays(-90)},
                  {"V", HojeTelasReceber.addDays(-diasAtraso)}, {"VALOR", valor},
                  {"R", QStringLiteral("NF %1").arg(numero)}});
    }
    QString marca(int numero)
    {
        return ler("SELECT COALESCE(SELECIONA_REGISTRO, '') FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    double saldoTitulo(int numero)
    {
        return ler("SELECT SALDO FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}})
            .toDouble();
    }
    // The representative (4), collection instruction (2), title status (1)
    // and account plan ('01') a title's change asks to be filled in.
    void cadastrosDaAlteracao()
    {
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'REP')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'ABERTO')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01', 'VENDAS')",
                 {{"E", EmpresaAtual}});
    }
    // The single-title screen on a title.
    void entregarTitulo(int numero)
    {
        TipoDocumento = QStringLiteral("NF");
        ClienteAtual = ClienteTela;
        NumeroDocumento = numero;
        SerieDocumento = QStringLiteral("1");
        SequenciaDocumento = 1;
    }
    // Enter as the program gets it: the window active, the focus in the field
    // (the window's keys see it first).
    static void enter(QWidget* campo)
    {
        QApplication::setActiveWindow(campo->window());
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Return);
    }
    void digitarLinha(Tfrmmov_contas_receber_baixa_titulo& t, const QString& valor, int forma = 1)
    {
        t.edtvalor->setText(valor);
        t.saiuValor();
        t.edtconta->setText(QStringLiteral("1"));
        t.saiuConta();
        t.edtforma_pagamento->setText(QString::number(forma));
        t.saiuFormaPagamento();
    }
};

TEST_P(TelasReceber, ListaDoClienteMarcaBaixaEmDinheiroENaoDeixaMarcas)
{
    ScriptedDialogs d;
    titulo(1, 100, 0);
    titulo(2, 50, 0);
    titulo(3, 70, 0);
    executar("UPDATE RECEBER SET SELECIONA_REGISTRO = '2' WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}});
    {
        Tfrmmov_contas_receber lista;
        lista.show();
        ASSERT_EQ(lista.titulos().size(), 3);
        EXPECT_EQ(lista.windowTitle(), QStringLiteral("Contas a Receber..: CLIENTE DA TELA ( 70 )"));
        EXPECT_EQ(lista.edtsaldo->text(), QStringLiteral("220,00"));
        // Another station's mark is neither counted nor drawn blue here.
        const auto azul = [&lista](int numero) {
            for (int i = 0; i < lista.titulos().size(); ++i)
                if (lista.titulos().at(i).numero == numero)
                    return lista.DBGrid1->item(i, 0)->foreground().color() == QColor(Qt::blue);
            return false;
        };
        EXPECT_EQ(lista.edtvalor_selecionado->text(), QStringLiteral("0,00"));
        EXPECT_FALSE(azul(3));
        lista.irParaLinha(0);
        lista.selecionarRegistro();
        EXPECT_EQ(marca(1), "2");
        EXPECT_EQ(lista.edtvalor_selecionado->text(), QStringLiteral("100,00"));
        EXPECT_TRUE(azul(1));
        // Marks another station makes meanwhile stay out after a refresh as well.
        executar("UPDATE RECEBER SET SELECIONA_REGISTRO = '2' WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}});
        lista.FiltraTitulos();
        EXPECT_EQ(lista.edtvalor_selecionado->text(), QStringLiteral("100,00"));
        EXPECT_TRUE(azul(1));
        EXPECT_FALSE(azul(2));
        executar("UPDATE RECEBER SET SELECIONA_REGISTRO = '' WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}});
        lista.irParaLinha(0);
        lista.selecionarRegistro(); // unmarked, marked again
        EXPECT_EQ(marca(1), "");
        lista.selecionarRegistro();

        // The cash dialog proposes what this screen marked and the run settles that only.
        telasteste::aoAbrirModal([](QWidget* janela) {
            auto* dinheiro = qobject_cast<Tfrmmov_contas_receber_baixa_titulo_com_dinheiro*>(janela);
            ASSERT_NE(dinheiro, nullptr);
            EXPECT_EQ(dinheiro->edtvalor_pago->text(), QStringLiteral("100,00"));
            dinheiro->edtconta->setText(QStringLiteral("1"));
            dinheiro->saiuConta();
            dinheiro->edtvalor_pago->setText(QStringLiteral("80,00"));
            dinheiro->baixar();
        });
        lista.baixaDinheiro();
        EXPECT_DOUBLE_EQ(saldoTitulo(1), 20);
        EXPECT_DOUBLE_EQ(saldoTitulo(3), 70); // another station's mark: not this run's
        EXPECT_DOUBLE_EQ(saldoTitulo(2), 50);
        EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 80.0);
        EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 1));
        // The finished run cleared this screen's mark only.
        EXPECT_EQ(marca(1), "");
        EXPECT_EQ(marca(3), "2");
        lista.irParaLinha(1);
        lista.selecionarRegistro();
        EXPECT_EQ(marca(2), "2");
        lista.close();
    }
    EXPECT_EQ(marca(2), "");
    EXPECT_EQ(marca(3), "2");
}

// Enter on the list settles the title under the cursor, as a double click does.
TEST_P(TelasReceber, EnterNaListaAbreABaixaDoTituloAtual)
{
    ScriptedDialogs d;
    titulo(4, 100, 0);
    titulo(5, 50, 0);
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmmov_contas_receber_baixa_titulo"));
    Tfrmmov_contas_receber lista;
    lista.show();
    ASSERT_EQ(lista.titulos().size(), 2);
    lista.irParaLinha(1);
    const int numero = lista.titulos().at(1).numero;
    ConsultaRoteirizada::aberturas = 0;
    NumeroDocumento = 0;
    telasteste::teclaNoCampo(lista.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 1);
    EXPECT_EQ(NumeroDocumento, numero);
    lista.close();
}

// Every way into a settlement from the customer's list asks what "Baixar"
// asks of a user who is not an administrator: given up, nothing opens and the
// title keeps its balance; typed, the settlement opens.
TEST_P(TelasReceber, EveryWayIntoASettlementAsksTheSettlementPassword)
{
    ScriptedDialogs d;
    titulo(6, 100, 0);
    UsuarioAdministrador = false;
    executar("UPDATE PARSIS SET USA_SENHA_ADMIN_BAIXA_TITULO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    administradorComSenha(QStringLiteral("CHEFE"));
    concederAcesso({"frmmov_contas_receber_baixa_titulo_com_cheque_recebido"});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmmov_contas_receber_baixa_titulo"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido"));
    Tfrmmov_contas_receber lista;
    telasteste::mostrar(lista);
    ASSERT_EQ(lista.titulos().size(), 1);
    lista.irParaLinha(0);
    const std::pair<const char*, std::function<void()>> caminhos[] = {
        {"Baixar", [&] { telasteste::clicar(lista.btnbaixar); }},
        {"Enter", [&] { telasteste::teclaNoCampo(lista.DBGrid1, Qt::Key_Return); }},
        {"double click",
         [&] {
             const QPoint p = lista.DBGrid1->visualItemRect(lista.DBGrid1->item(0, 1)).center();
             QTest::mouseClick(lista.DBGrid1->viewport(), Qt::LeftButton, {}, p);
             QTest::mouseDClick(lista.DBGrid1->viewport(), Qt::LeftButton, {}, p);
         }},
        {"cash menu",
         [&] { telasteste::escolherNoMenuDaGrade(lista.DBGrid1, QStringLiteral("Baixa dos Títulos com ( Dinheiro )...")); }},
        {"cheque menu",
         [&] {
             telasteste::escolherNoMenuDaGrade(lista.DBGrid1,
                                               QStringLiteral("Baixa dos Títulos com ( Cheques de Terceiros )..."));
         }},
    };
    for (const auto& [nome, caminho] : caminhos) {
        SCOPED_TRACE(nome);
        bool pediu = false;
        telasteste::responderSenhaPrevencao(&pediu);
        ConsultaRoteirizada::aberturas = 0;
        caminho();
        EXPECT_TRUE(pediu);
        EXPECT_EQ(ConsultaRoteirizada::aberturas, 0);
        EXPECT_DOUBLE_EQ(saldoTitulo(6), 100);
    }
    // The password typed: the cash settlement opens and settles.
    bool pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"), [] {
        telasteste::aoAbrirModal([](QWidget* janela) {
            auto* dinheiro = qobject_cast<Tfrmmov_contas_receber_baixa_titulo_com_dinheiro*>(janela);
            if (!dinheiro) {
                ADD_FAILURE() << "opened instead: " << janela->objectName().toStdString();
                janela->close();
                return;
            }
            dinheiro->edtconta->setText(QStringLiteral("1"));
            dinheiro->saiuConta();
            dinheiro->edtvalor_pago->setText(QStringLiteral("100,00"));
            dinheiro->baixar();
        });
    });
    telasteste::escolherNoMenuDaGrade(lista.DBGrid1, QStringLiteral("Baixa dos Títulos com ( Dinheiro )..."));
    EXPECT_TRUE(pediu);
    EXPECT_DOUBLE_EQ(saldoTitulo(6), 0);
    lista.close();
}

// The occurrence screen moves a title's expenses and balance: from the
// filtered list's "&Opções" menu it asks the settlement password its way
// from the customer's list asks; given up, it does not open.
TEST_P(TelasReceber, OcorrenciaDoMenuPedeASenhaDaBaixa)
{
    ScriptedDialogs d;
    titulo(6, 100, 0);
    UsuarioAdministrador = false;
    executar("UPDATE PARSIS SET USA_SENHA_ADMIN_BAIXA_TITULO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    administradorComSenha(QStringLiteral("CHEFE"));
    concederAcesso({"frmmov_contas_receber_filtro", "frmmov_contas_receber_ocorrencia_titulo"});
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmmov_contas_receber_ocorrencia_titulo"));
    Tfrmmov_contas_receber_filtro lista;
    telasteste::mostrar(lista);
    ASSERT_EQ(lista.titulos().size(), 1);
    lista.irParaLinha(0);
    // "&Opções", then "1" in its menu.
    const auto ocorrencia = [&lista] {
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_1);
        });
        telasteste::clicar(lista.btnopcoes);
        QApplication::processEvents();
    };
    for (const char* senha : {"", "CHEFE"}) {
        SCOPED_TRACE(senha);
        bool pediu = false;
        telasteste::responderSenhaPrevencao(&pediu, QString::fromLatin1(senha));
        ConsultaRoteirizada::aberturas = 0;
        ocorrencia();
        EXPECT_TRUE(pediu);
        EXPECT_EQ(ConsultaRoteirizada::aberturas, *senha ? 1 : 0);
    }
    lista.close();
}

TEST_P(TelasReceber, ExcedenteEmDinheiroViraAdiantamentoGravadoComABaixa)
{
    ScriptedDialogs d;
    titulo(1, 100, 0);
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, PESSOA) VALUES (:E, 9, "
             "'ADIANTAMENTO', 'Adiantamento Cliente', 0, :P)",
             {{"E", EmpresaAtual}, {"P", ClienteTela}});
    concederAcesso({"frmmov_adiantamento_recebimento"});
    const QStringList tabelas = {QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER"), QStringLiteral("IT_CONTA"),
                                 QStringLiteral("CONTA"), QStringLiteral("ADIANTAMENTO_RECEBIMENTO")};
    const QStringList antes = testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual);
    Tfrmmov_contas_receber lista;
    lista.show();
    // First the advance screen is closed without "Gravar": nothing is settled.
    for (const bool gravar : {false, true}) {
        ResponderExcedenteDinheiro(d, 3, true);
        telasteste::aoAbrirModal([gravar](QWidget* janela) {
            auto* dinheiro = qobject_cast<Tfrmmov_contas_receber_baixa_titulo_com_dinheiro*>(janela);
            ASSERT_NE(dinheiro, nullptr);
            dinheiro->edtconta->setText(QStringLiteral("1"));
            dinheiro->saiuConta();
            dinheiro->edtvalor_pago->setText(QStringLiteral("130,00"));
            dinheiro->calcularTroco();
            telasteste::aoAbrirModal([gravar](QWidget* tela) {
                auto* a = qobject_cast<Tfrmmov_adiantamento_recebimento*>(tela);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->cliente->valor(), ClienteTela);
                EXPECT_EQ(a->edthistorico->text(), QStringLiteral("TROCO REFERENTE RECEBIMENTO EM DINHEIRO."));
                EXPECT_EQ(a->edtvalor->text(), QStringLiteral("30,00"));
                EXPECT_EQ(a->contaDeposito.codigo->text(), QStringLiteral("1"));
                EXPECT_FALSE(a->contaDeposito.codigo->isEnabled());
                EXPECT_EQ(a->cbtipo_pagamento->currentText(), QStringLiteral("Dinheiro"));
                EXPECT_FALSE(a->cbtipo_pagamento->isEnabled());
                if (!gravar) {
                    a->close();
                    return;
                }
                a->edtdata->setText(QStringLiteral("30/06/2024"));
                telasteste::digitar(a->contaAdiantamento.codigo, QStringLiteral("9"));
                telasteste::teclaNoCampo(a->contaAdiantamento.codigo, Qt::Key_Tab);
                a->gravar();
            });
            dinheiro->baixar();
            // Without an advance the dialog stays, nothing handed back.
            EXPECT_NE(dinheiro->isVisible(), gravar);
            dinheiro->close();
        });
        lista.baixaDinheiro();
        if (!gravar)
            EXPECT_EQ(testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual), antes);
    }
    EXPECT_DOUBLE_EQ(saldoTitulo(1), 0);
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10,2)) || ' ' || CONTA_ADIANTAMENTO || ' ' || CONTA_DEPOSITO || ' ' || "
                  "TIPO_PAGAMENTO FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "30.00 9 1 Dinheiro");
    // The whole 130,00 reached the cash; 30,00 is the customer's advance.
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 130);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 9), 30);
    for (int c : {1, 9})
        EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, c));
    EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteTela, 1, 1, 1));

    // A run over several customers (no one customer) offers no advance.
    ClienteAtual = 0;
    SaldoCliente = 50;
    SaldoTitulosSelecionados = 0;
    Tfrmmov_contas_receber_baixa_titulo_com_dinheiro dinheiro;
    dinheiro.show();
    dinheiro.edtconta->setText(QStringLiteral("1"));
    dinheiro.edtvalor_pago->setText(QStringLiteral("60,00"));
    dinheiro.calcularTroco();
    ResponderExcedenteDinheiro(d, 1, false);
    dinheiro.baixar();
    EXPECT_DOUBLE_EQ(ValorExcedente, 10);
    EXPECT_FALSE(AdiantamentoBaixa.has_value());
}

// The advance's order number: one not on file is refused as it is left,
// the typing kept and no customer brought; F10 meets the same refusal and
// stores nothing; an order on file brings its customer and total.
// The advance's accounts: one not on file is refused as it is left, the
// typing kept and the focus back; F10 meets the same refusal and stores
// nothing; an account on file shows its description without a word.
TEST_P(TelasReceber, AdiantamentoRecusaUmaContaQueNaoExiste)
{
    concederAcesso({"frmmov_adiantamento_recebimento"});
    ScriptedDialogs d;
    Tfrmmov_adiantamento_recebimento a;
    telasteste::mostrar(a);
    const struct {
        CampoContaDocumento campo;
        const char* rotulo;
    } casos[] = {{a.contaAdiantamento, "Conta Adiantamento"}, {a.contaDeposito, "Conta Depósito"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        ASSERT_TRUE(caso.campo.codigo->isEnabled());
        const QString recusa = QString::fromUtf8("O código 77 não está cadastrado em ") +
                               QString::fromUtf8(caso.rotulo) +
                               QString::fromUtf8(". Verifique...\r\nF3 - Abre tela de cadastro");
        const size_t antes = d.shown().size();
        caso.campo.codigo->setFocus(Qt::TabFocusReason);
        telasteste::digitar(caso.campo.codigo, QStringLiteral("77"));
        d.answerOk();
        telasteste::teclaNoCampo(caso.campo.codigo, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), antes + 1);
        EXPECT_EQ(d.lastText(), recusa);
        EXPECT_EQ(caso.campo.codigo->text(), QStringLiteral("77"));
        EXPECT_TRUE(caso.campo.descricao->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), caso.campo.codigo);
        d.answerOk();
        telasteste::teclaDeFuncao(&a, Qt::Key_F10);
        ASSERT_EQ(d.shown().size(), antes + 2);
        EXPECT_EQ(d.lastText(), recusa);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  QStringLiteral("0"));
        telasteste::digitar(caso.campo.codigo, QStringLiteral("1"));
        telasteste::teclaNoCampo(caso.campo.codigo, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), antes + 2) << d.lastText().toStdString();
        EXPECT_EQ(caso.campo.descricao->text(), QStringLiteral("CAIXA"));
    }
}

// A customer the register lacks, typed and refused on Tab, then "Imprimir"
// clicked at once: refused again where it was typed, nothing printed and the
// typing not lost to the screen's clearing.
TEST_P(TelasReceber, AdiantamentoImprimirSobreUmClienteRecusadoNaoFazNada)
{
    concederAcesso({"frmmov_adiantamento_recebimento"});
    ScriptedDialogs d;
    Tfrmmov_adiantamento_recebimento a;
    telasteste::mostrar(a);
    a.cliente->edit->setFocus(Qt::OtherFocusReason);
    telasteste::digitar(a.cliente->edit, QStringLiteral("77"));
    d.answerOk();
    telasteste::teclaNoCampo(a.cliente->edit, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    const QString recusa = d.lastText();
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("O código 77 não está cadastrado em Cliente."))) << recusa.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), a.cliente->edit);
    d.answerOk();
    telasteste::clicar(a.btnimprimir);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_TRUE(d.dialogsShown().empty());
    EXPECT_EQ(a.cliente->edit->text(), QStringLiteral("77"));
    EXPECT_EQ(QApplication::focusWidget(), a.cliente->edit);
}

TEST_P(TelasReceber, AdiantamentoRecusaUmPedidoQueNaoExiste)
{
    concederAcesso({"frmmov_adiantamento_recebimento"});
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, TOTAL) VALUES (:E, 15, :C, 250)",
             {{"E", EmpresaAtual}, {"C", ClienteTela}});
    ScriptedDialogs d;
    Tfrmmov_adiantamento_recebimento a;
    telasteste::mostrar(a);
    const QString recusa = QString::fromUtf8("O código 77 não está cadastrado em Nr. Pedido. Verifique...");
    a.edtnumero_pedido->setFocus(Qt::TabFocusReason);
    telasteste::digitar(a.edtnumero_pedido, QStringLiteral("77"));
    d.answerOk();
    telasteste::teclaNoCampo(a.edtnumero_pedido, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_EQ(a.edtnumero_pedido->text(), QStringLiteral("77"));
    EXPECT_EQ(QApplication::focusWidget(), a.edtnumero_pedido);
    EXPECT_EQ(a.cliente->valor(), 0);
    d.answerOk();
    telasteste::teclaDeFuncao(&a, Qt::Key_F10);
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ADIANTAMENTO_RECEBIMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    telasteste::digitar(a.edtnumero_pedido, QStringLiteral("15"));
    telasteste::teclaNoCampo(a.edtnumero_pedido, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 2u) << d.lastText().toStdString();
    EXPECT_EQ(a.cliente->valor(), ClienteTela);
    EXPECT_EQ(a.edtvalor->text(), QStringLiteral("250,00"));
}

// The cash settlement's "Conta": an account not on file is refused where it
// was typed (F3 registers it), the typing kept; one on file shows its name.
TEST_P(TelasReceber, DinheiroRecusaUmaContaQueNaoExisteNoCampo)
{
    ScriptedDialogs d;
    titulo(1, 100, 0);
    SaldoCliente = 100;
    SaldoTitulosSelecionados = 100;
    Tfrmmov_contas_receber_baixa_titulo_com_dinheiro dinheiro;
    telasteste::mostrar(dinheiro);
    d.answerOk();
    telasteste::digitarESair(dinheiro.edtconta, QStringLiteral("99"), telasteste::Saida::Tab);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(),
              QString::fromUtf8("O código 99 não está cadastrado em Conta. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(QApplication::focusWidget(), dinheiro.edtconta);
    EXPECT_EQ(dinheiro.edtconta->text(), QStringLiteral("99"));
    EXPECT_TRUE(dinheiro.edtdescricao_conta->text().isEmpty());
    telasteste::digitarESair(dinheiro.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_NE(QApplication::focusWidget(), dinheiro.edtconta);
    EXPECT_FALSE(dinheiro.edtdescricao_conta->text().isEmpty());
    dinheiro.hide();
}

// A code typed that its registry lacks, in a code field of the cash
// settlement, the title's occurrences or the title's alteration: refused as
// the field is left, naming the field with F3's line, the typing kept and the
// focus back; the screen's own button meets the same refusal and nothing is
// settled or stored.
TEST_P(TelasReceber, CodigoQueNaoExisteEhRecusadoOndeFoiDigitadoEPeloBotao)
{
    concederAcesso({"frmmov_contas_receber_ocorrencia_titulo", "frmmov_contas_receber_alteracao"});
    titulo(30, 100, 0);
    SaldoCliente = 100;
    SaldoTitulosSelecionados = 100;
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CUSTAS')", e);
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'REP')", e);
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')", e);
    executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'ABERTO')", e);
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01', 'VENDAS')", e);
    executar("UPDATE RECEBER SET VENDEDOR = 4, INSTRUCAO_COBRANCA = 2, SITUACAO_TITULO = 1, PLANO_CONTAS = '01' "
             "WHERE EMPRESA = :E AND NUMERO = 30",
             e);
    const auto estado = [&] {
        return ler("SELECT SALDO || '|' || VENDEDOR || '|' || INSTRUCAO_COBRANCA || '|' || PLANO_CONTAS || '|' || "
                   "COALESCE(BANCO, 0) || '|' || VALOR_DESPESA FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 30",
                   e);
    };
    const QString antes = estado();
    struct Tela {
        std::unique_ptr<QWidget> janela;
        QLineEdit* campo;
        QAbstractButton* botao;
    };
    struct Caso {
        const char* rotulo;
        const char* digitado;
        std::function<Tela()> abrir;
    };
    const auto alteracao = [](Tfrmmov_contas_receber_alteracao::CampoCodigo Tfrmmov_contas_receber_alteracao::*c) {
        return [c] {
            auto t = std::make_unique<Tfrmmov_contas_receber_alteracao>();
            QLineEdit* campo = ((*t).*c).codigo;
            QAbstractButton* botao = t->btnGravar;
            return Tela{std::move(t), campo, botao};
        };
    };
    const Caso casos[] = {
        {"Forma Pagto", "99",
         [] {
             auto t = std::make_unique<Tfrmmov_contas_receber_baixa_titulo_com_dinheiro>();
             QLineEdit* campo = t->edtforma_pagamento;
             QAbstractButton* botao = t->btnbaixar;
             return Tela{std::move(t), campo, botao};
         }},
        {"Ocorrência do Título", "99",
         [] {
             auto t = std::make_unique<Tfrmmov_contas_receber_ocorrencia_titulo>();
             QLineEdit* campo = t->edtcodigo;
             QAbstractButton* botao = t->btnGravar;
             return Tela{std::move(t), campo, botao};
         }},
        {"Representante", "99", alteracao(&Tfrmmov_contas_receber_alteracao::vendedor)},
        {"Instrução", "99", alteracao(&Tfrmmov_contas_receber_alteracao::instrucao)},
        {"Banco", "99", alteracao(&Tfrmmov_contas_receber_alteracao::banco)},
        {"Plano Contas", "02", alteracao(&Tfrmmov_contas_receber_alteracao::planoContas)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        entregarTitulo(30);
        Tela tela = caso.abrir();
        telasteste::mostrar(*tela.janela);
        const QString esperado = QStringLiteral("O código %1 não está cadastrado em %2. Verifique...\r\nF3 - Abre tela "
                                                "de cadastro")
                                     .arg(QLatin1String(caso.digitado), QString::fromUtf8(caso.rotulo));
        ScriptedDialogs d;
        d.answerOk();
        telasteste::digitarESair(tela.campo, QLatin1String(caso.digitado), telasteste::Saida::Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), esperado);
        EXPECT_EQ(tela.campo->text(), QLatin1String(caso.digitado));
        EXPECT_EQ(QApplication::focusWidget(), tela.campo);
        d.answerOk();
        QTest::mouseClick(tela.botao, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), esperado);
        EXPECT_EQ(tela.campo->text(), QLatin1String(caso.digitado));
        EXPECT_EQ(QApplication::focusWidget(), tela.campo);
        EXPECT_TRUE(tela.janela->isVisible());
        EXPECT_EQ(estado(), antes);
        tela.janela->hide();
    }
}

TEST_P(TelasReceber, ImprimirPerguntaOsDocumentosEmUsoEEntregaOTitulo)
{
    ScriptedDialogs d;
    titulo(1, 100, 0);
    titulo(2, 50, 0);
    executar("UPDATE PARSIS SET USA_DUPLICATA = '2', USA_TITULO_ABERTO = '1', USA_BOLETO = '2', "
             "USA_RECIBO_TITULO_ABERTO = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    QStringList chamadas;
    AoImprimirDocumentoCliente = [&chamadas](const QString& botao) {
        chamadas << botao + QStringLiteral(" ") + TipoDocumento + QStringLiteral(" ") +
                        QString::number(NumeroDocumento) + QStringLiteral(" ") + QString::number(ClienteAtual);
        return true;
    };
    {
        Tfrmmov_contas_receber lista;
        lista.show();
        ASSERT_EQ(lista.titulos().size(), 2);
        lista.irParaLinha(1);
        const int numero = lista.titulos().at(1).numero;
        ClienteAtual = 0;
        d.answer(ui::Button::Yes).answer(ui::Button::No).answer(ui::Button::Yes);
        lista.btnimprimir->click();
        AoImprimirDocumentoCliente = {};
        const QString chave = QStringLiteral(" NF %1 %2").arg(numero).arg(ClienteTela);
        EXPECT_EQ(chamadas, (QStringList{"btnduplicata" + chave, "btnrecibo_titulo_aberto" + chave}));
        ASSERT_EQ(d.shown().size(), 3u);
        EXPECT_EQ(d.shown()[0].text, QStringLiteral("Desejas imprimir as Duplicatas ?"));
        EXPECT_EQ(d.shown()[1].text, QStringLiteral("Desejas Imprimir os Boletos ? "));
        EXPECT_EQ(d.shown()[2].text,
                  QStringLiteral("Desejas imprimir o Recibo dos Títulos em Aberto do Cliente ?"));
        lista.close();
    }
}

TEST_P(TelasReceber, UmTituloComCadaRespostaAosJuros)
{
    // 20 days late at 6 % on 1,000.00: 40.00 of interest; 500.00 typed.
    const struct {
        const char* geraJP;
        ui::Button resposta;
        double saldo;
        const char* jp;
    } casos[] = {{"1", ui::Button::Yes, 540, "<nenhum>"},
                 {"2", ui::Button::Yes, 500, "40"},
                 {"1", ui::Button::No, 500, "<nenhum>"}};
    int numero = 10;
    for (const auto& c : casos) {
        ScriptedDialogs d;
        titulo(++numero, 1000, 20);
        executar("UPDATE PARSIS SET GERA_RECEBER_JUROS_PENDENTE = :G WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"G", QString::fromLatin1(c.geraJP)}});
        entregarTitulo(numero);
        Tfrmmov_contas_receber_baixa_titulo t;
        t.show();
        EXPECT_EQ(t.edtjuros_atual->text(), QStringLiteral("40,00"));
        EXPECT_EQ(t.edtvalor->text(), QStringLiteral("1040,00")); // the proposal
        digitarLinha(t, QStringLiteral("500,00"));
        EXPECT_EQ(t.edtjuros->text(), QStringLiteral("0,00"));
        d.answer(c.resposta);
        EXPECT_TRUE(t.postarLinha());
        EXPECT_EQ(d.lastText(), QStringLiteral("Existe um Débito de Juros no Valor de 40,00 reais. Desejas cobrar os "
                                               "Juros do Cliente ?"));
        EXPECT_DOUBLE_EQ(saldoTitulo(numero), c.saldo);
        EXPECT_EQ(ler("SELECT CAST(VALOR AS INTEGER) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'JP' AND "
                      "NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QString::fromLatin1(c.jp));
        EXPECT_EQ(t.linhas().size(), 1);
        EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteTela, numero, 1, 1));
    }
    // A date typed in the future is refused and nothing is stored.
    ScriptedDialogs d;
    entregarTitulo(11);
    Tfrmmov_contas_receber_baixa_titulo t;
    t.show();
    {
        // A date typed proposes from the due date, within the grace days too:
        // 3 days at 6 % on 1,000.00.
        titulo(14, 1000, 20);
        entregarTitulo(14);
        Tfrmmov_contas_receber_baixa_titulo outro;
        outro.show();
        const auto digitarData = [&outro](const QDate& data) {
            outro.edtdata->setText(data.toString("dd/MM/yyyy"));
            outro.edtdata->setModified(true);
            outro.saiuData();
        };
        digitarData(HojeTelasReceber.addDays(-17));
        EXPECT_EQ(outro.edtjuros->text(), QStringLiteral("6,00"));
        EXPECT_EQ(outro.edtvalor->text(), QStringLiteral("1006,00"));
        digitarData(HojeTelasReceber.addDays(-21));
        EXPECT_EQ(outro.edtjuros->text(), QStringLiteral("0,00"));
        EXPECT_EQ(outro.edtvalor->text(), QStringLiteral("1000,00"));
        entregarTitulo(11);
    }
    t.edtdata->setText(HojeTelasReceber.addDays(1).toString("dd/MM/yyyy"));
    digitarLinha(t, QStringLiteral("10,00"));
    d.answerOk();
    EXPECT_FALSE(t.postarLinha());
    EXPECT_EQ(d.lastText(), QStringLiteral("A data de Recebimento não pode ser Maior que a data Atual. Verifique."));
    EXPECT_EQ(t.linhas().size(), 1);
}

// A title 60 days late at 6 % a month on 5,000.00 owes a thirtieth of the
// rate a day: 600.00, the 10.00 a day its boleto and duplicate announce.
// Settled as proposed, or from a date typed ten days back (500.00, the
// 100.00 left over asked about and not charged).
TEST_P(TelasReceber, LateTitleSettledOwesAThirtiethOfTheMonthlyRateADay)
{
    const struct {
        int numero;
        const char* data; // typed over today's; null: left as proposed
        const char* juros;
        const char* valor;
    } casos[] = {{40, nullptr, "600,00", "5600,00"}, {41, "20/06/2024", "500,00", "5500,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        ScriptedDialogs d;
        titulo(c.numero, 5000, 60);
        entregarTitulo(c.numero);
        Tfrmmov_contas_receber_baixa_titulo t;
        telasteste::mostrar(t);
        EXPECT_EQ(t.edtjuros_atual->text(), QStringLiteral("600,00"));
        if (c.data)
            telasteste::digitarESair(t.edtdata, QString::fromLatin1(c.data), telasteste::Saida::Tab);
        EXPECT_EQ(t.edtjuros->text(), QString::fromLatin1(c.juros));
        EXPECT_EQ(t.edtvalor->text(), QString::fromLatin1(c.valor));
        telasteste::digitarESair(t.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
        telasteste::digitarESair(t.edtforma_pagamento, QStringLiteral("1"), telasteste::Saida::Tab);
        if (c.data)
            d.answer(ui::Button::No);
        telasteste::clicar(t.btnGravar);
        if (c.data)
            EXPECT_EQ(d.lastText(), QStringLiteral("Existe um Débito de Juros no Valor de 100,00 reais. Desejas "
                                                   "cobrar os Juros do Cliente ?"));
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(ler("SELECT CAST(JUROS_RECEBIDO AS NUMERIC(10,2)) || ' ' || CAST(VALOR AS NUMERIC(10,2)) FROM IT_RECEBER "
                      "WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", c.numero}}),
                  QString::fromLatin1(c.juros).replace(u',', u'.') + u' ' + QString::fromLatin1(c.valor).replace(u',', u'.'));
        EXPECT_DOUBLE_EQ(saldoTitulo(c.numero), 0);
        EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteTela, c.numero, 1, 1));
    }
}

// Removing a receipt takes back the interest it charged: what it added to
// the balance, or the "JP" title it created; a "JP" title already paid
// keeps the receipt, named.
TEST_P(TelasReceber, EstornarORecebimentoDesfazOsJurosQueEleCobrou)
{
    // 20 days late at 6 % on 1,000.00: 40.00 of interest, charged by a
    // receipt of 500.00; then 200.00 more. Without the first receipt the
    // title owes 800.00 and no interest title.
    const auto receber = [](Tfrmmov_contas_receber_baixa_titulo& t, const QString& valor) {
        QApplication::setActiveWindow(&t);
        for (const auto& [campo, texto] : {std::pair{t.edtvalor, valor}, std::pair{t.edtconta, QStringLiteral("1")},
                                           std::pair{t.edtforma_pagamento, QStringLiteral("1")}}) {
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(campo, texto);
            QTest::keyClick(campo, Qt::Key_Return);
        }
    };
    const auto jp = [this](int numero) {
        return ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'JP' AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    const struct {
        const char* geraJP;
        bool jpPago;
        double saldoAntes, saldoDepois;
        const char* jpDepois;
    } casos[] = {{"1", false, 340, 800, "0"}, {"2", false, 300, 800, "0"}, {"2", true, 300, 300, "1"}};
    int numero = 40;
    for (const auto& c : casos) {
        SCOPED_TRACE(numero + 1);
        ScriptedDialogs d;
        titulo(++numero, 1000, 20);
        executar("UPDATE PARSIS SET GERA_RECEBER_JUROS_PENDENTE = :G WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"G", QString::fromLatin1(c.geraJP)}});
        entregarTitulo(numero);
        Tfrmmov_contas_receber_baixa_titulo t;
        t.show();
        d.answer(ui::Button::Yes);
        receber(t, QStringLiteral("500,00"));
        receber(t, QStringLiteral("200,00"));
        ASSERT_EQ(t.dbit_receber->rowCount(), 2);
        EXPECT_DOUBLE_EQ(saldoTitulo(numero), c.saldoAntes);
        if (c.jpPago)
            executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) "
                     "VALUES (:E, 'JP', :C, :N, 1, 1, 1, :D, 10)",
                     {{"E", EmpresaAtual}, {"C", ClienteTela}, {"N", numero}, {"D", HojeTelasReceber}});
        // The first receipt chosen in the grid, then "Estornar".
        QTest::mouseClick(t.dbit_receber->viewport(), Qt::LeftButton, {},
                          t.dbit_receber->visualItemRect(t.dbit_receber->item(0, 0)).center());
        d.answer(ui::Button::Yes).answer(ui::Button::Yes);
        if (c.jpPago)
            d.answerOk();
        QTest::mouseClick(t.btnEstornar, Qt::LeftButton);
        if (c.jpPago)
            EXPECT_EQ(d.lastText(), QStringLiteral("O Título de Juros Pendentes Nº %1 Parc. 1, gerado pelo Pagamento do "
                                                   "Título, já possui Pagamentos.\rEstorne os Pagamentos do Título de "
                                                   "Juros antes de excluir a Baixa. Verifique...")
                                        .arg(numero));
        EXPECT_EQ(t.dbit_receber->rowCount(), c.jpPago ? 2 : 1);
        EXPECT_DOUBLE_EQ(saldoTitulo(numero), c.saldoDepois);
        EXPECT_EQ(jp(numero), QString::fromLatin1(c.jpDepois));
        EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteTela, numero, 1, 1));
    }
}

// Leaving the screen with a receipt typed in the row and not entered, and a
// remark typed, by F10, Esc or the close box: asked first; "Cancelar" keeps
// what was typed on the screen, "Sim" stores both as "&Gravar" does, "Não"
// drops them.
TEST_P(TelasReceber, FecharComRecebimentoDigitadoPerguntaAntes)
{
    ScriptedDialogs d;
    using T = Tfrmmov_contas_receber_baixa_titulo;
    const QString pergunta = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                            "Deseja gravar as alterações antes de sair da tela?");
    const struct {
        const char* caminho;
        std::function<void(T&)> sair;
        ui::Button resposta;
        const char* depois;
    } casos[] = {
        {"F10", [](T& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F10); }, ui::Button::Yes, "70.00 RECEBIDO NO CAIXA"},
        {"close box", [](T& t) { t.close(); }, ui::Button::Yes, "70.00 RECEBIDO NO CAIXA"},
        {"Esc answered Não", [](T& t) { telasteste::teclaDeFuncao(&t, Qt::Key_Escape); }, ui::Button::No, "100.00 "},
    };
    int numero = 40;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        titulo(++numero, 100, 0);
        const auto situacao = [this, numero] {
            return ler("SELECT CAST(SALDO AS NUMERIC(10,2)) || ' ' || COALESCE(OBSERVACAO, '') FROM RECEBER "
                       "WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = :N",
                       {{"E", EmpresaAtual}, {"N", numero}});
        };
        entregarTitulo(numero);
        T t;
        telasteste::mostrar(t);
        telasteste::entrar(t.edtobservacao, QStringLiteral("RECEBIDO NO CAIXA"));
        telasteste::entrar(t.edtvalor, QStringLiteral("30"));
        telasteste::entrar(t.edtconta, QStringLiteral("1"));
        // The form typed, the caret still in it (Enter there would post).
        t.edtforma_pagamento->setFocus();
        telasteste::digitar(t.edtforma_pagamento, QStringLiteral("1"));

        d.answer(ui::Button::Cancel);
        c.sair(t);
        EXPECT_EQ(d.lastText(), pergunta);
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(t.edtforma_pagamento->text(), QStringLiteral("1"));
        EXPECT_EQ(situacao(), "100.00 ");

        d.answer(c.resposta);
        c.sair(t);
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(situacao(), QString::fromLatin1(c.depois));
        EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteTela, numero, 1, 1));
        EXPECT_EQ(d.shown().size(), 2u);
        d.clear();
    }
}

// "Gravar" with a receipt typed in the row but not entered with Enter: a
// whole one is received as Enter receives it; one that lacks its account or
// form is named and the screen stays open with it; a refused one keeps the
// screen; an amount emptied is no receipt at all.
TEST_P(TelasReceber, GravarLancaORecebimentoDigitadoOuDizPorQueNao)
{
    ScriptedDialogs d;
    titulo(30, 100, 0);
    titulo(31, 50, 0);
    const auto linhasGravadas = [this] {
        return ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    };
    const auto saldoEObservacao = [this](int numero) {
        return ler("SELECT CAST(SALDO AS NUMERIC(10,2)) || ' ' || COALESCE(OBSERVACAO, '') FROM RECEBER "
                   "WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    // The account and the form typed, their fields left to "Gravar" itself.
    const auto contaFormaEGravar = [](Tfrmmov_contas_receber_baixa_titulo& t) {
        t.edtconta->setText(QStringLiteral("1"));
        t.edtforma_pagamento->setText(QStringLiteral("1"));
        t.btnGravar->click();
    };

    // With the amount the balance proposed.
    entregarTitulo(30);
    {
        Tfrmmov_contas_receber_baixa_titulo t;
        t.show();
        t.edtobservacao->setText(QStringLiteral("RECEBIDO NO CAIXA"));
        contaFormaEGravar(t);
        EXPECT_FALSE(t.isVisible());
    }
    EXPECT_EQ(saldoEObservacao(30), "0.00 RECEBIDO NO CAIXA");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 100);
    EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteTela, 30, 1, 1));

    entregarTitulo(31);
    {
        Tfrmmov_contas_receber_baixa_titulo t;
        t.show();
        // Only an amount typed, then the account too: named with what it
        // lacks, kept, nothing stored.
        t.edtvalor->setText(QStringLiteral("30"));
        t.saiuValor();
        for (const char* falta : {"Conta não Informado ou Inexistente. Verifique...",
                                  "Forma de Pagamento não Informado ou Inexistente. Verifique..."}) {
            d.answerOk();
            t.btnGravar->click();
            EXPECT_EQ(d.lastText(), QStringLiteral("O Recebimento de R$ 30,00 do dia 30/06/2024 não foi lançado.\r") +
                                        QString::fromUtf8(falta));
            EXPECT_TRUE(t.isVisible());
            EXPECT_EQ(t.edtvalor->text(), QStringLiteral("30"));
            EXPECT_EQ(linhasGravadas(), "1");
            t.edtconta->setText(QStringLiteral("1"));
            t.saiuConta();
        }
        // A whole line the checks refuse: the refusal, and the screen stays.
        t.edtdata->setText(HojeTelasReceber.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        t.edtforma_pagamento->setText(QStringLiteral("1"));
        d.answerOk();
        t.btnGravar->click();
        EXPECT_EQ(d.lastText(), QStringLiteral("A data de Recebimento não pode ser Maior que a data Atual. Verifique."));
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(linhasGravadas(), "1");
        // Typed again whole: received in part, and closed.
        t.edtvalor->setText(QStringLiteral("30"));
        t.saiuValor();
        contaFormaEGravar(t);
        EXPECT_FALSE(t.isVisible());
    }
    EXPECT_EQ(saldoEObservacao(31), "20.00 ");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 130);
    EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteTela, 31, 1, 1));

    // The amount emptied, as Enter in "Desconto" sends the user to "Gravar":
    // no receipt, no question; the remark is stored and the screen closes.
    // The form of the earlier payment emits receipts: nothing received now,
    // no receipt is offered for that old payment.
    executar("UPDATE FORMA_PAGAMENTO SET EMITE_RECIBO_PAGAMENTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    {
        Tfrmmov_contas_receber_baixa_titulo t;
        t.show();
        t.edtvalor->setText(QStringLiteral("0,00"));
        t.saiuValor();
        t.edtobservacao->setText(QStringLiteral("CLIENTE PAGA SEXTA"));
        t.btnGravar->click();
        EXPECT_FALSE(t.isVisible());
    }
    EXPECT_EQ(saldoEObservacao(31), "20.00 CLIENTE PAGA SEXTA");
    EXPECT_EQ(linhasGravadas(), "2");

    // A receipt received in this opening is offered its receipt.
    {
        Tfrmmov_contas_receber_baixa_titulo t;
        t.show();
        t.edtvalor->setText(QStringLiteral("5"));
        t.saiuValor();
        d.answer(ui::Button::No);
        contaFormaEGravar(t);
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(d.shown().at(d.shown().size() - 1).text, QStringLiteral("Desejas Emitir um Recibo de Pagamento ?"));
    }
    EXPECT_EQ(linhasGravadas(), "3");
}

// A value typed below 0 is refused with its message, one that does not read
// is told naming the field; either leaves the field empty to be typed again.
TEST_P(TelasReceber, ValorNegativoOuIlegivelEhRecusadoComAviso)
{
    ScriptedDialogs d;
    titulo(32, 100, 0);
    entregarTitulo(32);
    Tfrmmov_contas_receber_baixa_titulo t;
    telasteste::mostrar(t);
    for (const auto& [digitado, aviso] :
         {std::pair{"-3", "Informe um Valor maior que Zero. Verifique..."},
          std::pair{"1,2,3", "'1,2,3' não é um valor numérico válido para o campo Valor."}}) {
        SCOPED_TRACE(digitado);
        d.answerOk();
        t.edtvalor->setFocus();
        telasteste::digitar(t.edtvalor, QString::fromLatin1(digitado));
        QTest::keyClick(t.edtvalor, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(aviso));
        EXPECT_TRUE(t.edtvalor->text().isEmpty());
    }
}

// Enter in "F.P." posts the line typed and goes back to "Data"; in
// "Desconto" with neither amount nor discount it goes to "Gravar", otherwise
// to the next field.
TEST_P(TelasReceber, EnterNaLinhaLancaOuVaiParaGravar)
{
    ScriptedDialogs d;
    titulo(32, 100, 0);
    entregarTitulo(32);
    Tfrmmov_contas_receber_baixa_titulo t;
    t.show();
    digitarLinha(t, QStringLiteral("40,00"));
    enter(t.edtforma_pagamento);
    EXPECT_EQ(t.linhas().size(), 1);
    EXPECT_DOUBLE_EQ(saldoTitulo(32), 60);
    EXPECT_TRUE(t.edtdata->hasFocus());

    enter(t.edtdesconto);
    EXPECT_FALSE(t.btnGravar->hasFocus()); // the balance proposed: on to the next field
    t.edtvalor->setText(QStringLiteral("0,00"));
    enter(t.edtdesconto);
    EXPECT_TRUE(t.btnGravar->hasFocus());
    EXPECT_EQ(t.linhas().size(), 1);
    t.hide();
}

TEST_P(TelasReceber, ConsultaDeDepositosDaBaixa)
{
    titulo(20, 100, 0);
    const struct {
        int numero;
        const char* status;
        int dias;
    } depositos[] = {{1, "Pendente", 5}, {2, "Baixado", 3}, {3, "Pendente", 1}};
    for (const auto& dep : depositos)
        executar("INSERT INTO DEPOSITO (EMPRESA, NUMERO, CONTA, DATA, VALOR, SALDO, STATUS) VALUES (:E, :N, 1, :D, 100, "
                 ":S, :ST)",
                 {{"E", EmpresaAtual}, {"N", dep.numero}, {"D", HojeTelasReceber.addDays(-dep.dias)},
                  {"S", QString::fromLatin1(dep.status) == "Pendente" ? 100 : 0},
                  {"ST", QString::fromLatin1(dep.status)}});
    {
        ScriptedDialogs d;
        entregarTitulo(20);
        Tfrmmov_contas_receber_baixa_titulo t;
        t.show();
        digitarLinha(t, QStringLiteral("60,00"), 3);
        d.onDialog([](QDialog& dialogo) {
            auto& consulta = dynamic_cast<Tfrmcons_deposito&>(dialogo);
            consulta.show();
            EXPECT_EQ(consulta.windowTitle(), QStringLiteral("Identifique o Depósito Abaixo:"));
            std::vector<int> numeros;
            for (int i = 0; i < consulta.janela().rowCount(); ++i)
                numeros.push_back(consulta.janela().codigo(i));
            EXPECT_EQ(numeros, (std::vector<int>{3, 1})); // pending only, newest first
            consulta.btnVoltar->click();
            return static_cast<int>(QDialog::Accepted);
        });
        EXPECT_TRUE(t.postarLinha());
        EXPECT_EQ(ler("SELECT NUMERO_DEPOSITO FROM IT_RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "3");
        EXPECT_EQ(ler("SELECT CAST(SALDO AS INTEGER) FROM DEPOSITO WHERE EMPRESA = :E AND NUMERO = 3",
                      {{"E", EmpresaAtual}}),
                  "40");
    }
    // Nothing pending: "Voltar" on the empty list answers no deposit.
    executar("UPDATE DEPOSITO SET STATUS = 'Baixado' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    entregarTitulo(20);
    Tfrmmov_contas_receber_baixa_titulo t;
    t.show();
    digitarLinha(t, QStringLiteral("10,00"), 3);
    d.onDialog([](QDialog& dialogo) {
        auto& consulta = dynamic_cast<Tfrmcons_deposito&>(dialogo);
        consulta.show();
        EXPECT_EQ(consulta.janela().rowCount(), 0);
        consulta.btnVoltar->click();
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(t.postarLinha());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E AND NUMERO_DEPOSITO IS NULL", {{"E", EmpresaAtual}}),
              "1");
}

TEST_P(TelasReceber, AlteracaoComissaoSegueBaseEPercentualEGuardaOsMilesimos)
{
    concederAcesso({"frmmov_contas_receber_alteracao"});
    titulo(30, 100, 0);
    cadastrosDaAlteracao();
    // 2,5 % of 100,50: the stored 2,513 is kept by a save that does not touch it.
    executar("UPDATE RECEBER SET VENDEDOR = 4, INSTRUCAO_COBRANCA = 2, SITUACAO_TITULO = 1, PLANO_CONTAS = '01', "
             "TIPO_COMISSAO = 'Fatura', COMISSAO_REAL = 2.5, BASE_COMISSAO_LIQUIDACAO = 100.5, "
             "VALOR_COMISSAO_FATURA = 2.513, STATUS_COMISSAO_FATURA = 'Creditado' WHERE EMPRESA = :E AND NUMERO = 30",
             {{"E", EmpresaAtual}});
    const auto comissao = [this] {
        return ler("SELECT VALOR_COMISSAO_FATURA FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 30", {{"E", EmpresaAtual}})
            .toDouble();
    };
    const auto abrir = [this](Tfrmmov_contas_receber_alteracao& t) {
        entregarTitulo(30);
        t.show();
        ASSERT_EQ(t.edtvalor_comissao->text(), QStringLiteral("2,51"));
    };
    {
        ScriptedDialogs d;
        Tfrmmov_contas_receber_alteracao t;
        abrir(t);
        t.edtobservacao->setText(QStringLiteral("só a observação"));
        ASSERT_TRUE(t.gravar());
        EXPECT_DOUBLE_EQ(comissao(), 2.513);
    }
    {
        // A new base alone: the value follows on leaving the field and is stored as shown.
        ScriptedDialogs d;
        Tfrmmov_contas_receber_alteracao t;
        abrir(t);
        t.edtbase_comissao->setText(QStringLiteral("200"));
        Q_EMIT t.edtbase_comissao->editingFinished();
        EXPECT_EQ(t.edtvalor_comissao->text(), QStringLiteral("5,00"));
        ASSERT_TRUE(t.gravar());
        EXPECT_DOUBLE_EQ(comissao(), 5);
    }
    {
        // A new percentage shows its effect at once and the save recomputes it.
        ScriptedDialogs d;
        Tfrmmov_contas_receber_alteracao t;
        entregarTitulo(30);
        t.show();
        t.edtcomissao_real->setText(QStringLiteral("3,333"));
        Q_EMIT t.edtcomissao_real->editingFinished();
        EXPECT_EQ(t.edtvalor_comissao->text(), QStringLiteral("6,67"));
        ASSERT_TRUE(t.gravar());
        EXPECT_DOUBLE_EQ(comissao(), 6.666);
    }
    // The line's "Status Comis" is chosen from its list.
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) VALUES (:E, "
             "'NF', :C, 30, 1, 1, 1, :D, 10)",
             {{"E", EmpresaAtual}, {"C", ClienteTela}, {"D", HojeTelasReceber}});
    ScriptedDialogs d;
    Tfrmmov_contas_receber_alteracao t;
    entregarTitulo(30);
    t.show();
    ASSERT_EQ(t.dbit_receber->rowCount(), 1);
    t.dbit_receber->editItem(t.dbit_receber->item(0, 10));
    auto* lista = t.dbit_receber->findChild<QComboBox*>();
    ASSERT_NE(lista, nullptr);
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->itemText(i);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Creditado"), QStringLiteral("Empenhado")}));
    // The line's commission base typed: one that does not read is told naming
    // the column and the cell shows what the line holds; a comma fraction is taken.
    telasteste::mostrar(t);
    const QModelIndex base = t.dbit_receber->model()->index(0, 8);
    const QString antes = t.dbit_receber->item(0, 8)->text();
    d.answerOk();
    telasteste::digitarNaCelula(t.dbit_receber, base, QStringLiteral("1,2,3"));
    EXPECT_EQ(d.lastText(), QStringLiteral("'1,2,3' não é um valor numérico válido para o campo Base Comis.Liq."));
    EXPECT_EQ(t.dbit_receber->item(0, 8)->text(), antes);
    telasteste::digitarNaCelula(t.dbit_receber, base, QStringLiteral("12,5"));
    EXPECT_EQ(t.dbit_receber->item(0, 8)->text(), QStringLiteral("12,5"));
    EXPECT_EQ(d.shown().size(), 1u) << qPrintable(d.lastText());
}

// A register opened by F3 from the title's screen hands over its own
// document (printing a supplier hands his code): "Limpar" and a save then
// stay on the title the screen was opened on, not on the customer's title
// that happens to carry that number.
TEST_P(TelasReceber, TelaAbertaNaAlteracaoNaoTrocaOTitulo)
{
    RegistrarTelasParties();
    concederAcesso({"frmmov_contas_receber_alteracao", "frmcad_fornecedor"});
    titulo(30, 100, 0);
    titulo(31, 200, 0);
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 31, 'BANCO DO TITULO')",
             {{"E", EmpresaAtual}});
    cadastrosDaAlteracao();
    executar("UPDATE RECEBER SET VENDEDOR = 4, INSTRUCAO_COBRANCA = 2, SITUACAO_TITULO = 1, PLANO_CONTAS = '01' "
             "WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmmov_contas_receber_alteracao t;
    entregarTitulo(30);
    telasteste::mostrar(t);
    ASSERT_EQ(t.edtnumero->text(), QStringLiteral("30"));
    bool impresso = false;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* f = qobject_cast<Tfrmcad_fornecedor*>(janela);
        if (!f) {
            ADD_FAILURE() << "not the supplier register";
            janela->close();
            return;
        }
        telasteste::entrar(f->edtCadastro, QStringLiteral("31"));
        // Printing confirmed, its destination cancelled.
        d.answer(ui::Button::Yes);
        d.onDialog([&impresso](QDialog& dlg) {
            impresso = true;
            dlg.show();
            dlg.reject();
            return dlg.result();
        });
        telasteste::clicar(f->btnImprimir);
        telasteste::clicar(f->btnSair);
    });
    t.instituicao.codigo->setFocus();
    telasteste::teclaNoCampo(t.instituicao.codigo, Qt::Key_F3);
    QApplication::setActiveWindow(&t);
    QApplication::processEvents();
    ASSERT_TRUE(impresso);
    ASSERT_EQ(NumeroDocumento, 31);
    telasteste::clicar(t.btnlimpar);
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("30"));
    EXPECT_EQ(t.edtvalor->text(), QStringLiteral("100,00"));
    telasteste::teclaNoCampo(t.edtobservacao, Qt::Key_End);
    telasteste::digitar(t.edtobservacao, QStringLiteral("CONFERIDO"));
    telasteste::clicar(t.btnGravar);
    const auto observacao = [this](int numero) {
        return ler("SELECT COALESCE(OBSERVACAO, '') FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    EXPECT_EQ(observacao(30), QStringLiteral("CONFERIDO"));
    EXPECT_EQ(observacao(31), QString());
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("30"));
}

// Another station changes a title this station's alteration screen has
// loaded (its due date, a boleto issued for it, its remark): this station's
// save of another field is refused naming the title, nothing of the other
// station's change is undone, and the stored title comes back to the screen.
TEST_P(TelasReceber, AlteracaoDeTituloMudadoPorOutraEstacaoNaoSobrescreve)
{
    concederAcesso({"frmmov_contas_receber_alteracao"});
    cadastrosDaAlteracao();
    struct Caso {
        const char* rotulo;
        const char* mudanca;
        const char* coluna;
        const char* gravado;
    };
    const Caso casos[] = {
        {"vencimento", "VENCIMENTO = '2031-01-15'", "CAST(VENCIMENTO AS DATE)", "2031-01-15"},
        {"boleto", "BOLETO_NUMERO = 77, BOLETO_STATUS = 'Pendente'", "BOLETO_NUMERO", "77"},
        {"observação", "OBSERVACAO = 'COBRAR NA LOJA'", "OBSERVACAO", "COBRAR NA LOJA"},
    };
    int numero = 50;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        ++numero;
        titulo(numero, 100, 0);
        executar("UPDATE RECEBER SET VENDEDOR = 4, INSTRUCAO_COBRANCA = 2, SITUACAO_TITULO = 1, PLANO_CONTAS = '01' "
                 "WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
        ScriptedDialogs d;
        Tfrmmov_contas_receber_alteracao t;
        entregarTitulo(numero);
        telasteste::mostrar(t);
        ASSERT_EQ(t.edtnumero->text(), QString::number(numero));
        executar(QStringLiteral("UPDATE RECEBER SET %1 WHERE EMPRESA = :E AND NUMERO = :N")
                     .arg(QLatin1String(caso.mudanca)),
                 {{"E", EmpresaAtual}, {"N", numero}});
        telasteste::teclaNoCampo(t.edtreferencia, Qt::Key_End);
        telasteste::digitar(t.edtreferencia, QStringLiteral(" CONFERIDA"));
        d.answerOk();
        telasteste::clicar(t.btnGravar);
        EXPECT_EQ(d.lastText(), QStringLiteral("O Título %1 Parc. 1 foi alterado por outro usuário. Nada foi gravado. "
                                               "Verifique...")
                                    .arg(numero));
        EXPECT_EQ(ler(QStringLiteral("SELECT CAST(%1 AS VARCHAR(100)) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N")
                          .arg(QLatin1String(caso.coluna)),
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QLatin1String(caso.gravado));
        EXPECT_EQ(ler("SELECT REFERENCIA FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QStringLiteral("NF %1").arg(numero));
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(t.edtreferencia->text(), QStringLiteral("NF %1").arg(numero));
        if (QString::fromUtf8(caso.rotulo) == QStringLiteral("vencimento"))
            EXPECT_EQ(t.edtvencimento->text(), QStringLiteral("15/01/2031"));
        if (QString::fromUtf8(caso.rotulo) == QStringLiteral("observação"))
            EXPECT_EQ(t.edtobservacao->text(), QStringLiteral("COBRAR NA LOJA"));
        t.hide();
    }
}

// The occurrence screen shows the title's remark on its "Obs.:" line and
// stores an occurrence only while the title is as it loaded it: a remark or
// an occurrence another station stored meanwhile is kept, nothing is written,
// the user is told naming the title and the stored title comes back.
TEST_P(TelasReceber, OcorrenciaSobreTituloMudadoPorOutraEstacaoNaoSobrescreve)
{
    concederAcesso({"frmmov_contas_receber_ocorrencia_titulo"});
    titulo(41, 100, 0);
    executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CUSTAS')",
             {{"E", EmpresaAtual}});
    executar("UPDATE RECEBER SET OBSERVACAO = 'COBRAR NA LOJA' WHERE EMPRESA = :E AND NUMERO = 41",
             {{"E", EmpresaAtual}});
    const auto observacao = [this] {
        return ler("SELECT OBSERVACAO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 41", {{"E", EmpresaAtual}});
    };
    const auto ocorrencias = [this] {
        return ler("SELECT COUNT(*) || ' ' || CAST(COALESCE(SUM(VALOR), 0) AS NUMERIC(10,2)) FROM "
                   "IT_RECEBER_OCORRENCIA_TITULO WHERE EMPRESA = :E AND NUMERO = 41",
                   {{"E", EmpresaAtual}});
    };
    ScriptedDialogs d;
    entregarTitulo(41);
    {
        Tfrmmov_contas_receber_ocorrencia_titulo t;
        telasteste::mostrar(t);
        EXPECT_EQ(t.edtobservacao_titulo->text(), QStringLiteral("COBRAR NA LOJA"));
        telasteste::digitarESair(t.edtvalor, QStringLiteral("15,00"), telasteste::Saida::Tab);
        telasteste::digitarESair(t.edtcodigo, QStringLiteral("1"), telasteste::Saida::Tab);
        telasteste::clicar(t.btnGravar);
        EXPECT_FALSE(t.isVisible());
    }
    EXPECT_EQ(observacao(), QStringLiteral("COBRAR NA LOJA"));
    EXPECT_EQ(ocorrencias(), QStringLiteral("1 15.00"));
    struct Caso {
        const char* rotulo;
        const char* mudanca;
        const char* esperado;
    };
    const Caso casos[] = {
        {"observação do título", "UPDATE RECEBER SET OBSERVACAO = 'PROTESTAR' WHERE EMPRESA = :E AND NUMERO = 41",
         "1 15.00"},
        {"ocorrência", "UPDATE IT_RECEBER_OCORRENCIA_TITULO SET VALOR = 20 WHERE EMPRESA = :E AND NUMERO = 41",
         "1 20.00"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.rotulo);
        Tfrmmov_contas_receber_ocorrencia_titulo t;
        telasteste::mostrar(t);
        ASSERT_EQ(t.ocorrencias(), 1);
        Q_EMIT t.RxDBGrid1->cellClicked(0, 2);
        ASSERT_EQ(t.edtvalor->text(), QStringLiteral("15,00"));
        executar(QString::fromUtf8(caso.mudanca), {{"E", EmpresaAtual}});
        const QString guardada = observacao();
        telasteste::digitarESair(t.edtobservacao, QStringLiteral("AVISADO"), telasteste::Saida::Tab);
        d.answerOk();
        telasteste::clicar(t.btnGravar);
        EXPECT_EQ(d.lastText(), QStringLiteral("O Título 41 Parc. 1 foi alterado por outro usuário. Nada foi gravado. "
                                               "Verifique..."));
        EXPECT_EQ(observacao(), guardada);
        EXPECT_EQ(ocorrencias(), QLatin1String(caso.esperado));
        EXPECT_EQ(ler("SELECT COALESCE(OBSERVACAO, '') FROM IT_RECEBER_OCORRENCIA_TITULO WHERE EMPRESA = :E AND "
                      "NUMERO = 41",
                      {{"E", EmpresaAtual}}),
                  QString());
        EXPECT_EQ(t.edtobservacao_titulo->text(), guardada);
        t.hide();
    }
}

// The title's remark alone, saved on the occurrence screen, is stored only
// while the title is as the screen loaded it: a remark another station
// stored meanwhile stays, the user is told naming the title and sees it.
TEST_P(TelasReceber, ObservacaoDoTituloMudadaPorOutraEstacaoNaoESobrescrita)
{
    concederAcesso({"frmmov_contas_receber_ocorrencia_titulo"});
    titulo(42, 100, 0);
    executar("UPDATE RECEBER SET OBSERVACAO = 'COBRAR NA LOJA' WHERE EMPRESA = :E AND NUMERO = 42",
             {{"E", EmpresaAtual}});
    const auto observacao = [this] {
        return ler("SELECT OBSERVACAO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 42", {{"E", EmpresaAtual}});
    };
    ScriptedDialogs d;
    entregarTitulo(42);
    Tfrmmov_contas_receber_ocorrencia_titulo t;
    telasteste::mostrar(t);
    ASSERT_EQ(t.edtobservacao_titulo->text(), QStringLiteral("COBRAR NA LOJA"));
    executar("UPDATE RECEBER SET OBSERVACAO = 'PROTESTAR' WHERE EMPRESA = :E AND NUMERO = 42", {{"E", EmpresaAtual}});
    telasteste::teclaNoCampo(t.edtobservacao_titulo, Qt::Key_End);
    telasteste::teclar(t.edtobservacao_titulo, QStringLiteral(" SEXTA"));
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Título 42 Parc. 1 foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique..."));
    EXPECT_EQ(observacao(), QStringLiteral("PROTESTAR"));
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(t.edtobservacao_titulo->text(), QStringLiteral("PROTESTAR"));
    // Saved again on what is stored now, it is the user's.
    telasteste::teclaNoCampo(t.edtobservacao_titulo, Qt::Key_End);
    telasteste::teclar(t.edtobservacao_titulo, QStringLiteral(" SEXTA"));
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(observacao(), QStringLiteral("PROTESTAR SEXTA"));
    EXPECT_FALSE(t.isVisible());
}

TEST_P(TelasReceber, OcorrenciaDigitadaNuncaSePerde)
{
    concederAcesso({"frmmov_contas_receber_ocorrencia_titulo"});
    titulo(40, 100, 0);
    executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CUSTAS')",
             {{"E", EmpresaAtual}});
    const auto digitar = [](Tfrmmov_contas_receber_ocorrencia_titulo& t, const QString& valor) {
        t.edtvalor->setText(valor);
        t.edtcodigo->setText(QStringLiteral("1"));
        t.saiuCodigo();
    };
    executar("UPDATE CLIENTE SET ENDERECO = 'RUA A', BAIRRO = 'CENTRO', CEP = '01000-000', CIDADE = 'SAO PAULO', "
             "ESTADO = 'SP' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", ClienteTela}});
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'REP QUATRO')",
             {{"E", EmpresaAtual}});
    executar("UPDATE RECEBER SET VENDEDOR = 4 WHERE EMPRESA = :E AND NUMERO = 40", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    entregarTitulo(40);
    {
        // "&Gravar" stores the occurrence typed and not confirmed.
        Tfrmmov_contas_receber_ocorrencia_titulo t;
        t.show();
        EXPECT_EQ(t.edtendereco->text(), QStringLiteral("RUA A CENTRO"));
        EXPECT_EQ(t.edtcidade->text(), QStringLiteral("01000-000 SAO PAULO SP"));
        EXPECT_EQ(t.edtnome_vendedor->text(), QStringLiteral("REP QUATRO"));
        digitar(t, QStringLiteral("15,00"));
        t.btnGravar->click();
        EXPECT_FALSE(t.isVisible());
    }
    EXPECT_DOUBLE_EQ(saldoTitulo(40), 115);
    {
        Tfrmmov_contas_receber_ocorrencia_titulo t;
        t.show();
        ASSERT_EQ(t.ocorrencias(), 1);
        // A click on another row stores the one being typed, then loads the clicked one.
        digitar(t, QStringLiteral("5,00"));
        Q_EMIT t.RxDBGrid1->cellClicked(0, 2);
        EXPECT_DOUBLE_EQ(saldoTitulo(40), 120);
        ASSERT_EQ(t.ocorrencias(), 2);
        EXPECT_EQ(t.edtvalor->text(), QStringLiteral("15,00"));
        // Ctrl+Delete in the grid is ignored; a changed row is asked about on leaving.
        t.RxDBGrid1->setFocus();
        QTest::keyClick(t.RxDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(t.ocorrencias(), 2);
        t.edtvalor->setText(QStringLiteral("10,00"));
        d.answer(ui::Button::Yes);
        t.btnSair->click();
        EXPECT_EQ(d.lastText(), QStringLiteral("A Ocorrência digitada ainda não foi gravada. Desejas gravá-la ?"));
        EXPECT_FALSE(t.isVisible());
    }
    EXPECT_DOUBLE_EQ(saldoTitulo(40), 115);
    {
        // Answering no leaves; nothing untouched is asked about.
        Tfrmmov_contas_receber_ocorrencia_titulo t;
        t.show();
        digitar(t, QStringLiteral("7,00"));
        d.answer(ui::Button::No);
        t.btnSair->click();
        EXPECT_FALSE(t.isVisible());
        Tfrmmov_contas_receber_ocorrencia_titulo u;
        u.show();
        const auto perguntas = d.shown().size();
        u.btnSair->click();
        EXPECT_EQ(d.shown().size(), perguntas);
    }
    EXPECT_DOUBLE_EQ(saldoTitulo(40), 115);
}

// Enter in an empty "Código" goes to "Gravar"; in "Observação", the
// occurrence's last field, it stores the occurrence typed.
TEST_P(TelasReceber, EnterNaOcorrenciaGravaOuVaiParaGravar)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_ocorrencia_titulo"});
    titulo(41, 100, 0);
    executar("INSERT INTO OCORRENCIA_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'CUSTAS')",
             {{"E", EmpresaAtual}});
    entregarTitulo(41);
    Tfrmmov_contas_receber_ocorrencia_titulo t;
    t.show();
    enter(t.edtcodigo);
    EXPECT_TRUE(t.btnGravar->hasFocus());
    t.edtvalor->setText(QStringLiteral("15,00"));
    t.edtcodigo->setText(QStringLiteral("1"));
    enter(t.edtcodigo);
    EXPECT_TRUE(t.edtobservacao->hasFocus());
    t.edtobservacao->setText(QStringLiteral("CARTORIO"));
    enter(t.edtobservacao);
    EXPECT_EQ(t.ocorrencias(), 1);
    EXPECT_DOUBLE_EQ(saldoTitulo(41), 115);
    EXPECT_TRUE(t.edtdata->hasFocus());
    t.hide(); // as a closed window goes: no field keeps the focus
}

TEST_P(TelasReceber, ListaFiltradaMostraRepresentanteInstrucaoESituacaoDoTitulo)
{
    concederAcesso({"frmmov_contas_receber_filtro"});
    titulo(50, 100, 0);
    titulo(51, 100, 0);
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'REP QUATRO')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'PROTESTO')",
             {{"E", EmpresaAtual}});
    executar("UPDATE RECEBER SET VENDEDOR = 4, INSTRUCAO_COBRANCA = 2, SITUACAO_TITULO = 3 WHERE EMPRESA = :E AND "
             "NUMERO = 50",
             {{"E", EmpresaAtual}});
    Tfrmmov_contas_receber_filtro lista;
    lista.show();
    ASSERT_EQ(lista.titulos().size(), 2);
    // Ordered by due date from the start, with that column's title in blue.
    for (int c = 0; c < lista.DBGrid1->columnCount(); ++c)
        EXPECT_EQ(lista.DBGrid1->horizontalHeaderItem(c)->foreground().color() == QColor(Qt::blue),
                  lista.DBGrid1->horizontalHeaderItem(c)->text() == QStringLiteral("Vencimento"))
            << c;
    const int linha = lista.titulos().at(0).numero == 50 ? 0 : 1;
    lista.irParaLinha(linha);
    EXPECT_EQ(lista.edtcliente->text(), QString::number(ClienteTela));
    EXPECT_EQ(lista.edtnome_cliente->text(), QStringLiteral("CLIENTE DA TELA"));
    EXPECT_EQ(lista.edtvendedor->text(), QStringLiteral("4"));
    EXPECT_EQ(lista.edtnome_vendedor->text(), QStringLiteral("REP QUATRO"));
    EXPECT_EQ(lista.edtdescricao_instrucao->text(), QStringLiteral("CARTEIRA"));
    EXPECT_EQ(lista.edtdescricao_situacao->text(), QStringLiteral("PROTESTO"));
    // The other title has none of them: nothing of the first one is left.
    lista.irParaLinha(1 - linha);
    EXPECT_EQ(lista.edtvendedor->text(), QString());
    EXPECT_EQ(lista.edtnome_vendedor->text(), QString());
    EXPECT_EQ(lista.edtdescricao_situacao->text(), QString());
    EXPECT_EQ(lista.lblbanco->text(), QString());
    lista.close();
    // The filter's customer has its lookup button beside it.
    Tfrmmov_contas_receber_opcao_filtro filtro;
    filtro.show();
    filtro.btncliente->click();
    EXPECT_EQ(filtro.edtcliente->text(), QString::number(ClienteTela));
    EXPECT_EQ(filtro.edtnome_cliente->text(), QStringLiteral("CLIENTE DA TELA"));
}

// Cash from the filtered list pays the listed titles and is measured against
// them, not against the whole balance of the first title's customer: paying
// what "Saldo ==>" shows settles every listed title with no excess.
TEST_P(TelasReceber, DinheiroDaListaFiltradaMedeOsTitulosListados)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_filtro"});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 71, 'OUTRO CLIENTE')", {{"E", EmpresaAtual}});
    titulo(60, 100, 2);
    titulo(61, 200, 0);
    executar("UPDATE RECEBER SET CLIENTE = 71 WHERE EMPRESA = :E AND NUMERO = 61", {{"E", EmpresaAtual}});
    Tfrmmov_contas_receber_filtro lista;
    telasteste::mostrar(lista);
    ASSERT_EQ(lista.titulos().size(), 2);
    EXPECT_EQ(lista.edtsaldo->text(), QStringLiteral("300,00"));
    lista.irParaLinha(0);
    QString saldoMostrado;
    telasteste::aoAbrirModal([&saldoMostrado](QWidget* janela) {
        auto* dinheiro = qobject_cast<Tfrmmov_contas_receber_baixa_titulo_com_dinheiro*>(janela);
        ASSERT_NE(dinheiro, nullptr);
        saldoMostrado = dinheiro->edtsaldo->text();
        telasteste::digitarESair(dinheiro->edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
        telasteste::digitarESair(dinheiro->edtvalor_pago, QStringLiteral("300,00"), telasteste::Saida::Tab);
        telasteste::clicar(dinheiro->btnbaixar);
    });
    telasteste::escolherNoMenuDaGrade(lista.DBGrid1, QStringLiteral("Baixa dos Títulos com ( Dinheiro )..."));
    EXPECT_EQ(saldoMostrado, QStringLiteral("300,00"));
    EXPECT_DOUBLE_EQ(saldoTitulo(60), 0);
    EXPECT_DOUBLE_EQ(saldoTitulo(61), 0);
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 300.0);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 1));
    lista.close();
}

// F10 builds the filter as "Filtrar (F10)" does: the customer or status typed
// leaves its field first, so a code with no register is refused in its field
// (told, the typing kept, nothing filtered) either way, and a known one shows
// its name and filters by it. A code already refused as its field was left
// with Tab (the focus back in it, the text unchanged) is refused again by
// the button and by F10.
TEST_P(TelasReceber, FiltroPorF10OuPeloBotaoLeCodigosComoASaidaDoCampo)
{
    ScriptedDialogs d;
    executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 4, 'PROTESTO')",
             {{"E", EmpresaAtual}});
    using telasteste::Acionamento;
    const struct {
        bool naSituacao;
        const char* digitado;
        const char* nome;   // shown beside the field
        int filtrado;       // the filter's condition (0: none)
        const char* recusa = nullptr; // a code not on file: refused, nothing filtered
    } casos[] = {{false, "70", "CLIENTE DA TELA", ClienteTela},
                 {false, "99999", "", 0, "O código 99999 não está cadastrado em Cliente. Verifique..."},
                 {true, "4", "PROTESTO", 4},
                 {true, "99", "", 0, "O código 99 não está cadastrado em Situação. Verifique..."}};
    for (const bool saiuComTab : {false, true})
    for (const Acionamento como : {Acionamento::Tecla, Acionamento::Clique})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(telasteste::nomeAcionamento(como)) + " " + c.digitado +
                         (saiuComTab ? " left with Tab first" : ""));
            FiltroContasReceber.limpar();
            Tfrmmov_contas_receber_opcao_filtro filtro;
            telasteste::mostrar(filtro);
            QLineEdit* campo = c.naSituacao ? filtro.edtsituacao : filtro.edtcliente;
            QLineEdit* nome = c.naSituacao ? filtro.edtdescricao_situacao : filtro.edtnome_cliente;
            campo->setFocus(Qt::OtherFocusReason);
            telasteste::digitar(campo, QString::fromLatin1(c.digitado));
            d.clear();
            if (c.recusa)
                d.answerOk();
            if (saiuComTab) {
                telasteste::teclaNoCampo(campo, Qt::Key_Tab);
                QApplication::processEvents();
                ASSERT_EQ(d.shown().size(), c.recusa ? 1u : 0u) << d.lastText().toStdString();
                if (c.recusa) {
                    ASSERT_EQ(QApplication::focusWidget(), campo);
                    d.answerOk();
                }
            }
            telasteste::acionar(filtro.btnfiltrar, como, Qt::Key_F10);
            QApplication::processEvents();
            EXPECT_EQ(nome->text(), QString::fromUtf8(c.nome));
            if (c.recusa) {
                // Told, the typing kept in the field, the filter not run.
                ASSERT_EQ(d.shown().size(), saiuComTab ? 2u : 1u);
                EXPECT_EQ(d.lastText(), QString::fromUtf8(c.recusa) + QStringLiteral("\r\nF3 - Abre tela de cadastro"));
                EXPECT_NE(filtro.result(), int(QDialog::Accepted));
                EXPECT_TRUE(filtro.isVisible());
                EXPECT_EQ(QApplication::focusWidget(), campo);
                EXPECT_EQ(campo->text(), QString::fromLatin1(c.digitado));
                EXPECT_TRUE(FiltroContasReceber.condicoes.isEmpty());
                filtro.reject();
                continue;
            }
            EXPECT_EQ(filtro.result(), int(QDialog::Accepted));
            const QString coluna = c.naSituacao ? QStringLiteral("R.SITUACAO_TITULO") : QStringLiteral("R.CLIENTE");
            int filtrado = 0;
            for (const CondicaoPesquisa& k : FiltroContasReceber.condicoes)
                if (k.coluna == coluna)
                    filtrado = k.valor.toInt();
            EXPECT_EQ(filtrado, c.filtrado);
            EXPECT_EQ(FiltroContasReceber.condicoes.size(), c.filtrado ? 1 : 0);
        }
    FiltroContasReceber.limpar();
}

// F3, F4 or the lookup button used straight after typing a code that is not
// on file opens the register or the lookup without telling the refusal first. A status
// registered there under the code typed shows its name as the register
// closes, without a word; a lookup's choice replaces the typing. Closed with
// nothing done, the code is refused once the field is left, and again by
// "Filtrar".
TEST_P(TelasReceber, F3EF4SobreUmCodigoQueNaoExisteAbremSemRecusarAntes)
{
    RegistrarFormulario<Tfrmcad_situacao_titulo>(QStringLiteral("Tfrmcad_situacao_titulo"));
    concederAcesso({"frmcad_situacao_titulo"});
    executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 4, 'PROTESTO')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    const QString recusa99 = QString::fromUtf8("O código 99 não está cadastrado em Situação. Verifique...\r\n"
                                               "F3 - Abre tela de cadastro");
    enum class Fim { Registra, Fecha, Escolhe, NaoEscolhe };
    const struct {
        const char* nome;
        Qt::Key tecla; // none: the lookup button beside the field is clicked
        bool naSituacao;
        const char* digitado;
        Fim fim;
        const char* depois; // the field's text afterwards
        const char* descricao;
    } casos[] = {
        {"F3, status registered", Qt::Key_F3, true, "5", Fim::Registra, "5", "COBRANCA"},
        {"F3, register closed", Qt::Key_F3, true, "99", Fim::Fecha, "99", ""},
        {"F4, customer chosen", Qt::Key_F4, false, "99999", Fim::Escolhe, "70", "CLIENTE DA TELA"},
        {"F4, nothing chosen", Qt::Key_F4, true, "99", Fim::NaoEscolhe, "99", ""},
        {"lookup button, customer chosen", Qt::Key_unknown, false, "99999", Fim::Escolhe, "70", "CLIENTE DA TELA"},
        {"lookup button, nothing chosen", Qt::Key_unknown, true, "99", Fim::NaoEscolhe, "99", ""},
    };
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_situacao_titulo"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroContasReceber.limpar();
        Tfrmmov_contas_receber_opcao_filtro filtro;
        telasteste::mostrar(filtro);
        QLineEdit* campo = c.naSituacao ? filtro.edtsituacao : filtro.edtcliente;
        QLineEdit* nome = c.naSituacao ? filtro.edtdescricao_situacao : filtro.edtnome_cliente;
        campo->setFocus(Qt::OtherFocusReason);
        telasteste::digitar(campo, QString::fromLatin1(c.digitado));
        d.clear();
        size_t avisosAoAbrir = 99;
        bool abriu = false;
        if (c.fim == Fim::Registra || c.fim == Fim::Fecha) {
            telasteste::aoAbrirModal([&](QWidget* janela) {
                abriu = true;
                avisosAoAbrir = d.shown().size();
                auto* cadastro = qobject_cast<Tfrmcad_situacao_titulo*>(janela);
                if (cadastro && c.fim == Fim::Registra) {
                    // A new record proposes the next code, the one typed.
                    EXPECT_EQ(cadastro->edtCadastro->text(), QStringLiteral("5"));
                    telasteste::teclaNoCampo(cadastro->edtdescricao, Qt::Key_End);
                    telasteste::digitar(cadastro->edtdescricao, QStringLiteral("COBRANCA"));
                    telasteste::teclaDeFuncao(cadastro, Qt::Key_F10);
                }
                if (cadastro)
                    telasteste::clicar(cadastro->btnSair);
                else
                    janela->close();
            });
        } else {
            ConsultaRoteirizada::escolher = c.fim == Fim::Escolhe ? ClienteTela : 0;
            ConsultaRoteirizada::aberturas = 0;
        }
        if (c.tecla == Qt::Key_unknown)
            telasteste::clicar(c.naSituacao ? filtro.btnsituacao : filtro.btncliente);
        else
            telasteste::teclaNoCampo(campo, c.tecla);
        // The modal window closed, the screen is the active one again (as the
        // window manager makes it), its field given the focus back.
        QApplication::setActiveWindow(&filtro);
        QApplication::processEvents();
        QApplication::processEvents();
        if (c.tecla == Qt::Key_F3) {
            EXPECT_TRUE(abriu);
            EXPECT_EQ(avisosAoAbrir, 0u);
        } else {
            EXPECT_EQ(ConsultaRoteirizada::aberturas, 1);
        }
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        EXPECT_EQ(campo->text(), QString::fromLatin1(c.depois));
        EXPECT_EQ(nome->text(), QString::fromLatin1(c.descricao));
        if (c.fim == Fim::Registra || c.fim == Fim::Escolhe) {
            telasteste::teclaDeFuncao(&filtro, Qt::Key_F10);
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            EXPECT_EQ(filtro.result(), int(QDialog::Accepted));
            continue;
        }
        // Nothing done there: leaving the field tells the refusal, once; the
        // filter tells it again and does not run.
        d.answerOk();
        telasteste::teclaNoCampo(campo, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), recusa99);
        EXPECT_EQ(QApplication::focusWidget(), campo);
        d.answerOk();
        telasteste::teclaDeFuncao(&filtro, Qt::Key_F10);
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), recusa99);
        EXPECT_NE(filtro.result(), int(QDialog::Accepted));
        EXPECT_TRUE(FiltroContasReceber.condicoes.isEmpty());
        filtro.reject();
    }
    ConsultaRoteirizada::escolher = 0;
    FiltroContasReceber.limpar();
}

TEST_P(TelasReceber, SacAbreUmChamadoNovoDoClienteDaLista)
{
    ScriptedDialogs d;
    titulo(1, 100, 0);
    RegistrarFormulario<Tfrmmov_servico_atendimento_cliente>(QStringLiteral("Tfrmmov_servico_atendimento_cliente"));
    concederAcesso({"frmmov_servico_atendimento_cliente"});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 71, 'OUTRO CLIENTE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO SERVICO_ATENDIMENTO_CLIENTE (EMPRESA, NUMERO, EMISSAO, CLIENTE, NOME_CLIENTE, DESCRICAO, "
             "STATUS) VALUES (:E, 1, :D, 71, 'OUTRO CLIENTE', 'DE OUTRO', 'Pendente')",
             {{"E", EmpresaAtual}, {"D", QDateTime(HojeTelasReceber, QTime(0, 0))}});
    Tfrmmov_contas_receber lista;
    lista.show();
    ASSERT_EQ(lista.titulos().size(), 1);
    // A title's number left by an earlier action is no call number.
    NumeroDocumento = 1;
    bool aberto = false;
    telasteste::aoAbrirModal([&aberto](QWidget* janela) {
        auto* t = qobject_cast<Tfrmmov_servico_atendimento_cliente*>(janela);
        ASSERT_TRUE(t);
        aberto = true;
        EXPECT_EQ(t->query1->field("CLIENTE").asInt(), ClienteTela);
        EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("2"));
        EXPECT_EQ(t->medescricao->toPlainText(), QString());
        t->close();
    });
    lista.sac();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(ClienteAtual, ClienteTela);
    lista.close();
}

// The settlement's rate and fee are read as typed ("12,5" % a month on 1.000,00
// twenty days late is 83,33). One that does not read is told naming the field
// as it is left (Tab, Enter, a click on Gravar), never taken as 0: the typing
// stays with the focus and the title is not settled.
struct CasoBaixaDigitada {
    const char* campo;
    const char* digitado;
    telasteste::Saida saida;
    const char* mensagem; // null: taken
    const char* jurosAtual;
};

const CasoBaixaDigitada kBaixaDigitada[] = {
    {"edttaxa_juros", "12,5", telasteste::Saida::Tab, nullptr, "83,33"},
    {"edttaxa_juros", "abc", telasteste::Saida::Tab, "'abc' não é um valor numérico válido para o campo % Juros.", "40,00"},
    {"edttarifa", "2,5", telasteste::Saida::Enter, nullptr, "40,00"},
    {"edttarifa", "1,2,3", telasteste::Saida::Enter, "'1,2,3' não é um valor numérico válido para o campo Tarifa.", "40,00"},
    {"edttarifa", "x", telasteste::Saida::Clique, "'x' não é um valor numérico válido para o campo Tarifa.", "40,00"},
};

TEST_P(TelasReceber, SettlementRateAndFeeAreReadAsTypedOrRefusedAsTheyAreLeft)
{
    titulo(21, 1000, 20);
    executar("UPDATE PARSIS SET INFORMA_TARIFA_BOLETO_RECEBER = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    for (const CasoBaixaDigitada& caso : kBaixaDigitada) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.digitado);
        ScriptedDialogs d;
        entregarTitulo(21);
        Tfrmmov_contas_receber_baixa_titulo t;
        telasteste::mostrar(t);
        auto* campo = t.findChild<QLineEdit*>(QString::fromLatin1(caso.campo));
        ASSERT_NE(campo, nullptr);
        ASSERT_TRUE(campo->isEnabled());
        if (caso.mensagem)
            d.answerOk();
        telasteste::digitarESair(campo, QString::fromUtf8(caso.digitado), caso.saida, t.btnGravar);
        QApplication::processEvents();
        EXPECT_EQ(t.edtjuros_atual->text(), QString::fromLatin1(caso.jurosAtual));
        if (!caso.mensagem) {
            EXPECT_TRUE(d.shown().empty());
            EXPECT_NE(QApplication::focusWidget(), campo);
            continue;
        }
        EXPECT_EQ(campo->text(), QString::fromUtf8(caso.digitado));
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(QApplication::focusWidget(), campo);
        EXPECT_DOUBLE_EQ(saldoTitulo(21), 1000);
        // The screen closes with what is typed mended.
        telasteste::digitarESair(campo, QString(), telasteste::Saida::Tab);
    }
}

KELMARIS_ON_BOTH_ENGINES(TelasReceber);

// The hint under the lists: the label blinks on each tick, every text stays
// two ticks, the cycle starts again, and the advance caption blinks with it
// only while the balance shows.
TEST(DicaListaTitulos, PiscaEPassaPelosTextosDeDoisEmDois)
{
    QWidget tela;
    auto* funcoes = new QLabel(&tela);
    auto* rotulo = new QLabel(&tela);
    auto* saldo = new QLineEdit(&tela);
    tela.show();
    QTimer* dica = DicaListaTitulos(&tela, funcoes, [] { return QStringList{"A", "B", "C"}; }, rotulo, saldo);
    const auto tique = [&] {
        QMetaObject::invokeMethod(dica, "timeout");
        return funcoes->text();
    };
    QStringList vistos;
    QList<bool> visiveis;
    for (int i = 0; i < 7; ++i) {
        vistos << tique();
        visiveis << funcoes->isVisible();
        EXPECT_EQ(rotulo->isVisible(), funcoes->isVisible());
    }
    EXPECT_EQ(vistos, (QStringList{"A", "A", "B", "B", "C", "C", "A"}));
    EXPECT_EQ(visiveis, (QList<bool>{false, true, false, true, false, true, false}));
    saldo->hide();
    rotulo->hide();
    tique();
    tique();
    EXPECT_FALSE(rotulo->isVisible());
}
