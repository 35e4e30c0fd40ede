// The received-cheque screens on their main paths: the lookup's filters and
// answer, the entry with its postings and history rows, the deposit built
// line by line and confirmed, release and return on the account's list, the
// withdrawal, and the history with its sheet.
#include "frames/menu_principal.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "services/lancamento_conta.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/tratador_programa.h"
#include "treasury/tests/telas_treasury_teste.h"
#include "treasury/ucad_conta_corrente.h"
#include "treasury/ucons_cheque_recebido.h"
#include "treasury/ucons_historico_cheque_recebido.h"
#include "treasury/umov_cheque_recebido.h"
#include "treasury/umov_cheque_recebido_deposito.h"
#include "treasury/umov_cheque_recebido_devolucao.h"
#include "treasury/umov_cheque_recebido_devolucao_cheque_repassado.h"
#include "treasury/umov_cheque_recebido_estorno_repassado.h"
#include "treasury/umov_cheque_recebido_transferencia.h"
#include "treasury/umov_cheque_recebido_liberacao_deposito.h"
#include "treasury/umov_extrato_bancario_retirada.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QPushButton>

using testsupport::ScriptedDialogs;

namespace {

const QDate HojeTelasCheques(2024, 3, 15);

// Answers the value prompt with a text, as typed and confirmed.
ScriptedDialogs::DialogHandler responderPrompt(const QString& texto)
{
    return [texto](QDialog& d) {
        auto& prompt = static_cast<TfrmConsulta&>(d);
        prompt.edtprocura->setText(texto);
        prompt.btnokClick();
        return int(QDialog::Accepted);
    };
}

// Acts on the cheque lookup once it stands open with its list read (the
// progress window of the reading has closed).
void aoAbrirConsultaCheque(std::function<void(Tfrmcons_cheque_recebido&)> acao, int tentativas = 400)
{
    QTimer::singleShot(5, [acao, tentativas] {
        auto* t = qobject_cast<Tfrmcons_cheque_recebido*>(QApplication::activeModalWidget());
        if (t && t->isVisible() && (!frmbarra_progresso || !frmbarra_progresso->isVisible())) {
            acao(*t);
            return;
        }
        if (tentativas > 0)
            aoAbrirConsultaCheque(acao, tentativas - 1);
        else
            ADD_FAILURE() << "the cheque lookup did not open";
    });
}

} // namespace

class TelasCheques : public TelasTreasury {
protected:
    void SetUp() override
    {
        TelasTreasury::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(HojeTelasCheques, QTime(9, 0)); });
        concederAcesso({"frmmov_cheque_recebido", "frmmov_cheque_recebido_deposito",
                        "frmmov_cheque_recebido_liberacao_deposito", "frmmov_cheque_recebido_devolucao",
                        "frmmov_extrato_bancario_retirada", "frmcons_historico_cheque_recebido",
                        "frmmov_cheque_recebido_estorno_repassado",
                        "frmmov_cheque_recebido_devolucao_cheque_repassado",
                        "frmmov_cheque_recebido_transferencia"});
        for (const auto& [c, d, t] : {std::tuple{1, "BANCO", "Conta Corrente"}, std::tuple{3, "CAIXA", "Caixa"}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, :T, 0)",
                     {{"E", EmpresaAtual}, {"C", c}, {"D", d}, {"T", t}});
        executar("INSERT INTO BANCO (CADASTRO, NOME) SELECT 341, 'BANCO ITAU' FROM RDB$DATABASE "
                 "WHERE NOT EXISTS (SELECT 1 FROM BANCO WHERE CADASTRO = 341)");
        for (const auto& [c, n] : {std::pair{7, "ANA"}, std::pair{8, "BRUNO"}})
            executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                     {{"E", EmpresaAtual}, {"C", c}, {"N", n}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TelasTreasury::TearDown();
    }
    int cheque(int numeroCheque, double valor, int cliente = 7, const QString& status = ChequePendente,
               const QString& agencia = QStringLiteral("0001"))
    {
        ChequeRecebido c;
        c.banco = 341;
        c.agencia = agencia;
        c.numeroConta = "999";
        c.numeroCheque = numeroCheque;
        c.emissao = QDate(2024, 3, 1);
        c.vencimento = QDate(2024, 3, 20);
        c.valor = valor;
        c.cliente = cliente;
        c.titular = cliente == 7 ? "ANA" : "BRUNO";
        c.contaCorrente = 3;
        db::Transaction tr(banco, db::readCommittedNoWait());
        const int n = GravarChequeRecebido(tr, c, true).numero;
        tr.commit();
        if (status != ChequePendente)
            executar("UPDATE CHEQUE_RECEBIDO SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = :N",
                     {{"S", status}, {"E", EmpresaAtual}, {"N", n}});
        return n;
    }
    int depositar(const QList<int>& cheques, const QString& tipo = DepositoComum)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        DepositoCheques d;
        d.conta = 1;
        d.emissao = QDate(2024, 3, 10);
        d.tipo = tipo;
        const int n = GravarDepositoCheques(tr, d, true).numero;
        for (int c : cheques)
            IncluirChequeDeposito(tr, n, c);
        ConfirmarDepositoCheques(tr, n);
        tr.commit();
        return n;
    }
    // A company of its own to transfer cheques to, with its cash account 8.
    int filialDeDestino()
    {
        const int filial = testsupport::novaEmpresa();
        for (int e : {EmpresaAtual, filial})
            executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, :N) MATCHING (EMPRESA)",
                     {{"E", e}, {"N", e == filial ? "FILIAL NORTE" : "MATRIZ"}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 8, 'CAIXA NORTE', "
                 "'Caixa', 0)",
                 {{"E", filial}});
        concederAcessoEmpresa(filial, {"frmmov_cheque_recebido_transferencia"});
        return filial;
    }
    // A cheque passed on to supplier 9 paying in full its title NF `titulo`
    // of 100,00 (paid from account 3).
    int repassadoPagando(int folha, int titulo)
    {
        const int n = cheque(folha, 100);
        executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Repassado', FORNECEDOR = 9, DATA_BAIXA = '2024-03-10' "
                 "WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", n}});
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                 "VALOR_PAGO, JURO, DESCONTO, DATA_PAGAMENTO, CONTA) VALUES (:E, 'NF', 9, :T, '1', 1, 100, 0, 0, 100, "
                 "0, 0, '2024-03-10', 3)",
                 {{"E", EmpresaAtual}, {"T", titulo}});
        executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, JURO, "
                 "DESCONTO, CONTA) VALUES (:E, 'NF', 9, :T, '1', 1, 1, '2024-03-10', 100, 0, 0, 3)",
                 {{"E", EmpresaAtual}, {"T", titulo}});
        executar("INSERT INTO IT_PAGAR_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, "
                 "CHEQUE_RECEBIDO, VALOR, JUROS, DESCONTO) VALUES (:E, 'NF', 9, :T, '1', 1, 1, :N, 100, 0, 0)",
                 {{"E", EmpresaAtual}, {"T", titulo}, {"N", n}});
        return n;
    }
    // A cheque of 100,00 of customer 7 that settled in full its title NF
    // `titulo` of 100,00 (received on account 3).
    int pagandoCliente(int folha, int titulo)
    {
        const int n = cheque(folha, 100);
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                 "VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, DATA_RECEBIMENTO, REFERENCIA) VALUES (:E, 'NF', "
                 "7, :T, 1, 1, 100, 0, 0, 100, 0, 0, '2024-03-05', 'VENDA')",
                 {{"E", EmpresaAtual}, {"T", titulo}});
        executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, "
                 "JUROS_RECEBIDO, DESCONTO_CONCEDIDO, CONTA, CHEQUE_RECEBIDO) VALUES (:E, 'NF', 7, :T, 1, 1, 1, "
                 "'2024-03-05', 100, 0, 0, 3, :N)",
                 {{"E", EmpresaAtual}, {"T", titulo}, {"N", n}});
        executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                 "CHEQUE_RECEBIDO, VALOR, JUROS_RECEBIDO, DESCONTO_CONCEDIDO) VALUES (:E, 'NF', 7, :T, 1, 1, 1, :N, "
                 "100, 0, 0)",
                 {{"E", EmpresaAtual}, {"T", titulo}, {"N", n}});
        return n;
    }
    QString saldoReceber(int titulo)
    {
        return ler("SELECT '' || CAST(SALDO AS NUMERIC(15,2)) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :T",
                   {{"E", EmpresaAtual}, {"T", titulo}});
    }
    // `agir` by a user who is not an administrator: when the company asks
    // its settlement password, given up first (no question follows and
    // `estado` stays `antes`), then typed; the question answered Sim and
    // `estado` becomes `depois`. Otherwise only the question.
    void pelaSenhaDeBaixa(ScriptedDialogs& d, bool comSenha, const std::function<void()>& agir,
                          const std::function<QString()>& estado, const QString& antes, const QString& depois)
    {
        bool pediu = false;
        if (comSenha) {
            telasteste::responderSenhaPrevencao(&pediu);
            agir();
            EXPECT_TRUE(pediu);
            EXPECT_EQ(estado(), antes);
            pediu = false;
            telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
        }
        d.answer(ui::Button::Yes);
        agir();
        EXPECT_EQ(pediu, comSenha);
        EXPECT_EQ(estado(), depois);
    }
    QString saldoTitulo(int titulo)
    {
        return ler("SELECT '' || CAST(SALDO AS NUMERIC(15,2)) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = :T",
                   {{"E", EmpresaAtual}, {"T", titulo}});
    }
    QString status(int numero)
    {
        return ler("SELECT STATUS FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // The account lookup of the list screens answers account 1.
    void contaEscolhida(int conta)
    {
        ConsultaRoteirizada::escolher = conta;
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_conta_corrente"));
    }
};

TEST_P(TelasCheques, TheLookupListsByStatusLeavesDepositedChequesOutOnceAndAnswersTheLeaf)
{
    ScriptedDialogs d;
    const int a = cheque(10, 100);
    const int b = cheque(7, 50, 8);
    const int c = cheque(30, 70, 7, ChequeRepassado);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        DepositoCheques dep;
        dep.conta = 1;
        dep.emissao = HojeTelasCheques;
        const int n = GravarDepositoCheques(tr, dep, true).numero;
        IncluirChequeDeposito(tr, n, b);
        tr.commit();
    }
    const auto numeros = [](Tfrmcons_cheque_recebido& t) {
        QList<int> r;
        for (int i = 0; i < t.linhas(); ++i)
            r << t.valor(i, "NUMERO").toInt();
        return r;
    };
    {
        FiltroPesquisa.tipo = ChequeRepassado;
        Tfrmcons_cheque_recebido t;
        t.show();
        EXPECT_EQ(numeros(t), QList<int>({c}));
        t.rgstatus[0]->setChecked(true);
        t.filtrar();
        EXPECT_EQ(numeros(t).size(), 3);
        t.rgstatus[5]->setChecked(true); // "Cancelados"
        t.filtrar();
        EXPECT_TRUE(numeros(t).isEmpty());
        FiltroPesquisa.limpar();
    }
    {
        // The deposit's own lookup leaves out cheques in any deposit, for that opening only.
        ChequesForaDeDeposito = true;
        Tfrmcons_cheque_recebido t;
        t.show();
        EXPECT_EQ(numeros(t), QList<int>({a}));
        t.close();
        EXPECT_FALSE(ChequesForaDeDeposito);
    }
    {
        Tfrmcons_cheque_recebido t;
        t.show();
        EXPECT_EQ(numeros(t), QList<int>({a, b})); // by customer name: ANA, BRUNO
        // Cheque-number search: "8" stands on the first cheque numbered 8 or more.
        t.marcarPesquisa(4);
        d.onDialog(responderPrompt("8"));
        t.pesquisaDigitada('8');
        EXPECT_EQ(t.valor(t.DBGrid1->currentIndex().row(), "NUMERO_CHEQUE").toInt(), 10);
    }
    // The typed helper: a row chosen answers its number and leaf; "Sair" answers nothing.
    aoAbrirConsultaCheque([](Tfrmcons_cheque_recebido& t) {
        t.DBGrid1->setCurrentIndex(t.DBGrid1->model()->index(0, 0));
        t.btnVoltarClick();
    });
    const auto escolhido = ConsultarChequeRecebido();
    ASSERT_TRUE(escolhido.has_value());
    EXPECT_EQ(escolhido->numero, a);
    EXPECT_EQ(escolhido->banco, 341);
    EXPECT_EQ(escolhido->numeroConta, "999");
    EXPECT_EQ(escolhido->numeroCheque, 10);
    aoAbrirConsultaCheque([](Tfrmcons_cheque_recebido& t) { t.reject(); });
    EXPECT_FALSE(ConsultarChequeRecebido().has_value());
}

TEST_P(TelasCheques, EntryScreenSavesPostsLoadsALeafTwiceTypedAndDeletes)
{
    ScriptedDialogs d;
    Tfrmmov_cheque_recebido t;
    t.show();
    t.banco->buscar(341);
    t.edtagencia->setText("0001");
    t.edtnumero_conta->setText("999");
    t.edtnumero_cheque->setText("55");
    t.cliente->buscar(7);
    t.edtemissao->setText("01/03/2024");
    t.edtvencimento->setText("20/02/2024");
    t.edtvalor->setText("120,50");
    t.conta.codigo->setText("3");
    t.saiuConta(t.conta);
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Data de Vencimento não pode ser Menor que data de Emissão.");
    t.edtvencimento->setText("20/03/2024");
    t.gravar();
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 120.5);
    EXPECT_TRUE(historico().value(0).startsWith("Inclusão|Numero..: 1 Banco..: 341 Agencia..: 0001"));
    EXPECT_EQ(t.ModoDocumento, 1);

    // The same leaf typed again loads the cheque on file.
    t.banco->buscar(341);
    t.edtagencia->setText("0001");
    t.edtnumero_conta->setText("999");
    t.edtnumero_cheque->setText("55");
    t.edtnumero_chequeExit();
    EXPECT_EQ(t.numeroDigitado(), 1);
    EXPECT_EQ(t.ModoDocumento, 0);
    EXPECT_EQ(t.lbstatus->text(), "Pendente");

    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(status(1), "<nenhum>");
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 0.0);
    EXPECT_EQ(historico().value(0).section('|', 0, 0), "Exclusão");
}

// The holder proposed from a customer's name longer than the holder keeps:
// what fits, and the user told so; a name that fits is proposed whole.
TEST_P(TelasCheques, TheHolderProposedFromALongNameSaysItWasShortened)
{
    const QString longo = QStringLiteral("COOPERATIVA AGROPECUARIA DOS PRODUTORES DE LEITE DO VALE");
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, :N)", {{"E", EmpresaAtual}, {"N", longo}});
    ScriptedDialogs d;
    Tfrmmov_cheque_recebido t;
    t.show();
    QApplication::setActiveWindow(&t);
    telasteste::digitarESair(t.cliente->edit, QStringLiteral("9"), telasteste::Saida::Tab);
    d.answerOk();
    t.edttitular->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Nome do Cliente tem 56 caracteres. O Titular do Cheque guarda os 50 "
                                           "primeiros. Verifique..."));
    EXPECT_EQ(t.edttitular->text(), longo.left(50));
    telasteste::digitar(t.edttitular, QString());
    telasteste::digitarESair(t.cliente->edit, QStringLiteral("7"), telasteste::Saida::Tab);
    t.edttitular->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t.edttitular->text(), QStringLiteral("ANA"));
}

// Another station corrects the due date of a cheque this one has on its
// screen: this station's save of the holder's name is refused, naming the
// cheque, and the correction stays.
TEST_P(TelasCheques, AChequeCorrectedByAnotherStationIsNotWrittenOver)
{
    ScriptedDialogs d;
    const int c = cheque(62, 100);
    Tfrmmov_cheque_recebido t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.edtnumero->setFocus();
    telasteste::digitar(t.edtnumero, QString::number(c));
    QTest::keyClick(t.edtnumero, Qt::Key_Return);
    ASSERT_EQ(t.lbstatus->text(), "Pendente");
    executar("UPDATE CHEQUE_RECEBIDO SET VENCIMENTO = '2024-03-25' WHERE EMPRESA = :E AND NUMERO = :C",
             {{"E", EmpresaAtual}, {"C", c}});
    t.edttitular->setFocus();
    t.edttitular->selectAll();
    telasteste::digitar(t.edttitular, QStringLiteral("ANA MARIA"));
    d.answerOk();
    QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rCheque Recebido Nº %1")
                                .arg(c));
    EXPECT_EQ(ler("SELECT CAST(VENCIMENTO AS DATE) || '|' || TITULAR FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND "
                  "NUMERO = :C",
                  {{"E", EmpresaAtual}, {"C", c}}),
              QStringLiteral("2024-03-25|ANA"));
}

// Another station stores the same leaf at the moment this one stores it:
// the leaf's key holds this station's insert, its storing step is repeated
// once the other station has committed, and the step's own look for the leaf
// then finds the other's cheque, so the refusal is the check's words (not
// the key's duplicate), the typing kept; the leaf is stored once.
TEST_P(TelasCheques, ALeafAnotherStationStoresAtTheSameMomentIsRefusedWithTheChecksWords)
{
    ScriptedDialogs d;
    Tfrmmov_cheque_recebido t;
    t.show();
    QApplication::setActiveWindow(&t);
    using telasteste::Saida;
    const std::pair<QLineEdit*, const char*> campos[] = {
        {t.banco->edit, "341"}, {t.edtagencia, "0001"}, {t.edtnumero_conta, "999"}, {t.edtnumero_cheque, "77"},
        {t.cliente->edit, "7"}, {t.edtemissao, "01/03/2024"}, {t.edtvencimento, "20/03/2024"},
        {t.edtvalor, "150,00"}, {t.conta.codigo, "3"}};
    for (const auto& [campo, texto] : campos) {
        campo->setFocus();
        telasteste::digitarESair(campo, QString::fromLatin1(texto), Saida::Tab);
    }

    ChequeRecebido outro;
    outro.banco = 341;
    outro.agencia = QStringLiteral("0001");
    outro.numeroConta = QStringLiteral("999");
    outro.numeroCheque = 77;
    outro.emissao = QDate(2024, 3, 1);
    outro.vencimento = QDate(2024, 3, 20);
    outro.valor = 150;
    outro.cliente = 8;
    outro.titular = QStringLiteral("BRUNO");
    outro.contaCorrente = 3;
    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    const int deB = GravarChequeRecebido(trB, outro, true).numero;
    testsupport::ConfirmacaoAtrasada commitB(trB);
    const testsupport::TratadorDoPrograma tratador;
    d.answerOk();
    QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    commitB.esperar();
    EXPECT_EQ(d.lastText().toStdString(),
              QStringLiteral("O Cheque já foi cadastrado no Número..: %1. Verifique...").arg(deB).toStdString());
    EXPECT_EQ(ler("SELECT LIST(NUMERO || '|' || CLIENTE) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND "
                  "NUMERO_CHEQUE = 77",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("%1|8").arg(deB));
    EXPECT_EQ(t.edtvalor->text(), QStringLiteral("150,00"));
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 150.0);
}

TEST_P(TelasCheques, DeletingAnAdvancesChequeIsRefusedBeforeTheQuestion)
{
    ScriptedDialogs d;
    const int c = cheque(61, 100, 7, ChequeRepassado);
    executar("INSERT INTO IT_ADIANT_PAG_CHEQUE_RECEB (EMPRESA, NUMERO, SEQ, CHEQUE) VALUES (:E, 12, 1, :C)",
             {{"E", EmpresaAtual}, {"C", c}});
    Tfrmmov_cheque_recebido t;
    t.show();
    t.edtnumero->setText(QString::number(c));
    t.saiuNumero();
    d.clear();
    d.answerOk();
    t.excluir();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), "O Cheque selecionado foi lançado no Adiantamento Nº 12. Para excluir o mesmo é "
                            "necessário excluir o adiantamento.");
    EXPECT_EQ(status(c), ChequeRepassado);
}

TEST_P(TelasCheques, DepositScreenSumsItsLinesAndConfirms)
{
    ScriptedDialogs d;
    const int a = cheque(1, 100);
    const int b = cheque(2, 50);
    Tfrmmov_cheque_recebido_deposito t;
    t.show();
    t.conta.codigo->setText("1");
    t.saiuConta(t.conta);
    t.edtemissao->setText("10/03/2024");
    t.edtvalor_desconto->setText("10,00");
    t.incluirCheque(a);
    t.incluirCheque(b);
    EXPECT_EQ(t.edttotal_cheques->text(), "150,00");
    EXPECT_EQ(t.edttotal->text(), "140,00");
    EXPECT_EQ(t.linhas->rowCount(), 3); // two cheques and the new line
    // A line removed after the question.
    d.answer(ui::Button::Yes);
    t.excluirLinha(1);
    EXPECT_EQ(t.edttotal_cheques->text(), "100,00");
    EXPECT_EQ(t.edttotal->text(), "90,00");
    // Typed in the new line's first column.
    t.linhas->item(t.linhas->rowCount() - 1, 0)->setText(QString::number(b));
    EXPECT_EQ(t.edttotal_cheques->text(), "150,00");
    const int numero = t.numeroDigitado();
    d.answer(ui::Button::Yes).answer(ui::Button::No);
    t.gravar();
    EXPECT_EQ(status(a), ChequeDeposito);
    EXPECT_EQ(status(b), ChequeDeposito);
    EXPECT_EQ(ler("SELECT STATUS FROM DEPOSITO_CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              DepositoChequeConfirmado);
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 0.0);
}

// Another station moves a pending deposit this station has on its screen to
// another account: this station's save of a discount is refused naming the
// deposit, the account stays the other station's, and the stored deposit
// comes back to the screen.
TEST_P(TelasCheques, DepositoMudadoPorOutraEstacaoNaoSobrescreve)
{
    ScriptedDialogs d;
    int numero = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        DepositoCheques novo;
        novo.conta = 1;
        novo.emissao = QDate(2024, 3, 10);
        numero = GravarDepositoCheques(tr, novo, true).numero;
        IncluirChequeDeposito(tr, numero, cheque(5, 100));
        tr.commit();
    }
    Tfrmmov_cheque_recebido_deposito t;
    telasteste::mostrar(t);
    telasteste::digitarESair(t.edtnumero, QString::number(numero), telasteste::Saida::Tab);
    ASSERT_EQ(t.edttotal_cheques->text(), "100,00");
    executar("UPDATE DEPOSITO_CHEQUE_RECEBIDO SET CONTA = 3 WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    telasteste::digitarESair(t.edtvalor_desconto, "5,00", telasteste::Saida::Tab);
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rDepósito de Cheques Nº %1")
                                .arg(numero));
    EXPECT_EQ(ler("SELECT CONTA || ' ' || CAST(VALOR_DESCONTO AS NUMERIC(10,2)) || ' ' || STATUS FROM "
                  "DEPOSITO_CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("3 0.00 %1").arg(DepositoChequePendente));
    EXPECT_EQ(t.conta.codigo->text(), "3");
    EXPECT_EQ(t.edtvalor_desconto->text(), "0,00");
}

// The deposit and the transfer take a cheque typed by its leaf in the grid's
// last row: an unregistered bank is emptied, a leaf on file joins the
// document, one not on file shows no value, a cheque no longer pending is
// refused; Enter and Up leave the grid where the row says.
TEST_P(TelasCheques, ChequesAreTypedInTheGridByTheirLeaf)
{
    ScriptedDialogs d;
    const int filial = testsupport::novaEmpresa();
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'FILIAL') MATCHING (EMPRESA)",
             {{"E", filial}});
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 8, 'CAIXA NORTE', "
             "'Caixa', 0)",
             {{"E", filial}});
    concederAcessoEmpresa(filial, {"frmmov_cheque_recebido_transferencia"});
    // His password there was typed earlier in the run.
    pessoaComprovadaEm(filial);
    const int a = cheque(31, 100);
    cheque(32, 70, 7, ChequeBaixado);

    const auto digitarFolha = [](QStandardItemModel* m, const QString& banco, const QString& folha) {
        const int r = m->rowCount() - 1;
        m->item(r, GradeFolhasCheque::Banco)->setText(banco);
        m->item(r, GradeFolhasCheque::Agencia)->setText("0001");
        m->item(r, GradeFolhasCheque::NumeroConta)->setText("999");
        m->item(r, GradeFolhasCheque::NumeroCheque)->setText(folha);
    };
    const auto celula = [](QStandardItemModel* m, int coluna) {
        return m->item(m->rowCount() - 1, coluna)->text();
    };

    Tfrmmov_cheque_recebido_deposito dep;
    dep.show();
    dep.conta.codigo->setText("1");
    dep.saiuConta(dep.conta);
    dep.edtemissao->setText("10/03/2024");
    QStandardItemModel* m = dep.linhas;
    m->item(0, GradeFolhasCheque::Banco)->setText("999");
    EXPECT_EQ(celula(m, GradeFolhasCheque::Banco), "");
    m->item(0, GradeFolhasCheque::Banco)->setText("341");
    EXPECT_EQ(celula(m, GradeFolhasCheque::NomeBanco), "BANCO ITAU");
    digitarFolha(m, "341", "33");
    EXPECT_EQ(celula(m, GradeFolhasCheque::Valor), "0,00");
    EXPECT_EQ(m->rowCount(), 1);
    d.answerOk();
    digitarFolha(m, "341", "32");
    EXPECT_TRUE(d.lastText().endsWith("se encontra Baixado. Verifique...")) << d.lastText().toStdString();
    EXPECT_EQ(m->rowCount(), 1);
    digitarFolha(m, "341", "31");
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->item(0, GradeFolhasCheque::Numero)->text(), QString::number(a));
    EXPECT_EQ(dep.edttotal_cheques->text(), "100,00");

    // Typed in the cell: Enter takes the bank, names it and goes on past the name.
    telastreasury::focarCampo(dep, dep.dbgrid);
    dep.dbgrid->setCurrentIndex(m->index(1, GradeFolhasCheque::Banco));
    QTest::keyClick(dep.dbgrid, Qt::Key_3);
    QTest::keyClicks(QApplication::focusWidget(), "41");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m->item(1, GradeFolhasCheque::NomeBanco)->text(), "BANCO ITAU");
    EXPECT_EQ(dep.dbgrid->currentIndex(), m->index(1, GradeFolhasCheque::Agencia));
    m->item(1, GradeFolhasCheque::Banco)->setText("");
    // Enter in "Agência" of a row without a bank goes to "Confirmar"; Up in
    // the first column of the first row to "Data Emissão".
    telastreasury::focarCampo(dep, dep.dbgrid);
    dep.dbgrid->setCurrentIndex(m->index(1, GradeFolhasCheque::Agencia));
    QTest::keyClick(dep.dbgrid, Qt::Key_Return);
    EXPECT_TRUE(dep.btnGravar->hasFocus());
    telastreasury::focarCampo(dep, dep.dbgrid);
    dep.dbgrid->setCurrentIndex(m->index(0, GradeFolhasCheque::Numero));
    QTest::keyClick(dep.dbgrid, Qt::Key_Up);
    EXPECT_TRUE(dep.edtemissao->hasFocus());
    // F3: the cheque entry in the first column, the bank register in the bank column.
    for (const QString& classe : {QStringLiteral("Tfrmcad_banco"), QStringLiteral("Tfrmmov_cheque_recebido")})
        telastreasury::fingirTela(classe);
    telastreasury::TelaAbertaFalsa::abertas.clear();
    const int tela = TelaAtual;
    for (int coluna : {int(GradeFolhasCheque::Numero), int(GradeFolhasCheque::Banco)}) {
        telastreasury::focarCampo(dep, dep.dbgrid);
        dep.dbgrid->setCurrentIndex(m->index(1, coluna));
        QTest::keyClick(dep.dbgrid, Qt::Key_F3);
    }
    EXPECT_EQ(telastreasury::TelaAbertaFalsa::abertas, QStringList({"Tfrmmov_cheque_recebido", "Tfrmcad_banco"}));
    EXPECT_EQ(TelaAtual, tela);
    dep.close();

    Tfrmmov_cheque_recebido_transferencia tra;
    tra.show();
    tra.edtemissao->setText("12/03/2024");
    tra.edtempresa_destino->setText(QString::number(filial));
    tra.saiuEmpresaDestino();
    tra.edtconta_destino->setText("8");
    tra.saiuContaDestino();
    // The cheque the pending deposit holds stays there, named.
    d.answerOk();
    digitarFolha(tra.modelo, "341", "31");
    EXPECT_TRUE(d.lastText().endsWith(QStringLiteral("já se encontra no Depósito de Cheques Nº %1, ainda pendente. "
                                                     "Verifique...")
                                          .arg(ler("SELECT MAX(NUMERO) FROM DEPOSITO_CHEQUE_RECEBIDO WHERE EMPRESA = :E",
                                                   {{"E", EmpresaAtual}}))))
        << d.lastText().toStdString();
    EXPECT_TRUE(tra.itens().isEmpty());
    const int b = cheque(35, 60);
    digitarFolha(tra.modelo, "341", "35");
    ASSERT_EQ(tra.itens().size(), 1);
    EXPECT_EQ(tra.itens()[0].cheque, b);
    EXPECT_EQ(tra.modelo->rowCount(), 2);
    // A leaf of a registered bank that matches no cheque is kept as a line
    // without one, and removed like any other.
    digitarFolha(tra.modelo, "341", "39");
    ASSERT_EQ(tra.itens().size(), 2);
    EXPECT_EQ(tra.itens()[1].cheque, 0);
    EXPECT_EQ(tra.itens()[1].numeroCheque, 39);
    EXPECT_EQ(tra.modelo->item(1, GradeFolhasCheque::Valor)->text(), "0,00");
    tra.dbgrid->setCurrentIndex(tra.modelo->index(1, 0));
    d.answer(ui::Button::Yes);
    tra.removerCheque();
    ASSERT_EQ(tra.itens().size(), 1);
    EXPECT_EQ(tra.itens()[0].cheque, b);
}

TEST_P(TelasCheques, ReleaseAndReturnWorkOnTheAccountsList)
{
    ScriptedDialogs d;
    contaEscolhida(1);
    const int a = cheque(1, 100);
    const int b = cheque(2, 60);
    depositar({a, b});
    {
        Tfrmmov_cheque_recebido_liberacao_deposito t;
        t.show();
        ASSERT_EQ(t.cheques().size(), 2);
        EXPECT_TRUE(t.windowTitle().startsWith("Liberação do Depósito..: BANCO ( 1 )"));
        // Titles white on black, the clicked one blue; the filter under the mouse blue.
        const auto titulos = [&t] {
            QList<QColor> cores;
            for (int c = 0; c < 3; ++c)
                cores << qvariant_cast<QBrush>(t.modelo->headerData(c, Qt::Horizontal, Qt::ForegroundRole)).color();
            return cores;
        };
        const QColor branco(255, 255, 255), azul(0, 0, 255), preto(0, 0, 0);
        EXPECT_EQ(t.dbgrid->horizontalHeader()->palette().color(QPalette::Button), preto);
        EXPECT_EQ(titulos(), QList<QColor>({branco, branco, branco}));
        emit t.dbgrid->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(titulos(), QList<QColor>({branco, azul, branco}));
        const auto filtros = [&t] {
            QList<QColor> cores;
            for (const QRadioButton* r : t.filtros)
                cores << r->palette().color(QPalette::WindowText);
            return cores.mid(0, 2);
        };
        QEnterEvent entra({}, {}, {});
        QCoreApplication::sendEvent(t.filtros[1], &entra);
        EXPECT_EQ(filtros(), QList<QColor>({preto, azul}));
        QCoreApplication::sendEvent(t.dbgrid->viewport(), &entra);
        EXPECT_EQ(filtros(), QList<QColor>({preto, preto}));
        t.dbgrid->setCurrentIndex(t.modelo->index(0, 0));
        d.onDialog(responderPrompt("29/02/2024")).answerOk();
        t.btnreceberClick();
        EXPECT_EQ(d.lastText(), "Data da Baixa não pode ser menor que a data de emissão. Verifique");
        d.onDialog(responderPrompt("12/03/2024"));
        t.btnreceberClick();
        EXPECT_EQ(status(a), ChequeBaixado);
        EXPECT_EQ(t.cheques().size(), 1); // the pending filter
        EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 1), 100.0);
        EXPECT_EQ(historico().value(0).section('|', 0, 0), "Alteração");
    }
    {
        Tfrmmov_cheque_recebido_devolucao t;
        t.show();
        ASSERT_EQ(t.cheques().size(), 1);
        EXPECT_EQ(t.cheques().first().numero, b);
        d.onDialog(responderPrompt("14/03/2024")).answer(ui::Button::No);
        t.btndevolverClick();
        EXPECT_EQ(status(b), ChequeDevolvido);
        EXPECT_EQ(d.lastText(), "Desejas Imprimir o Documento Contábil ?");
        t.filtros[1]->setChecked(true);
        t.carregar();
        ASSERT_EQ(t.cheques().size(), 1);
        d.answer(ui::Button::Yes);
        t.btnexcluirClick();
        EXPECT_EQ(status(b), ChequeDeposito);
    }
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(TelasCheques, WithdrawalScreenTakesMoneyOrEveryCheque)
{
    ScriptedDialogs d;
    db::Transaction tr(banco, db::readCommittedNoWait());
    LancarContaCorrente(tr, 3, "NOVO", {}, "receita", {}, "01/01/2024", 400, 0);
    tr.commit();
    cheque(1, 200);
    cheque(2, 100);
    LancarContaCorrente(tr, 3, "ANTIGO", {}, "receita", {}, "01/01/2023", 600, 0);
    tr.commit();
    Tfrmmov_extrato_bancario_retirada t;
    t.show();
    t.edtcadastro->setText("3");
    t.saiuConta();
    EXPECT_EQ(t.edttotal_dinheiro->text(), "1.000,00");
    // Lines in the order posted; the panel keeps to the money and the cheques held.
    EXPECT_EQ(t.dbconta->model()->index(0, 1).data().toString(), "ANTIGO");
    QStringList figuras;
    for (const QLabel* l : t.findChildren<QLabel*>())
        if (l->isVisible() && l->text().contains(">"))
            figuras << l->text();
    figuras.sort();
    EXPECT_EQ(figuras, QStringList({"Saldo Atual ==>", "Total em Cheques Pré  ==>", "Total em Dinheiro ==>"}));
    EXPECT_FALSE(t.edtsaldo_disponivel->isVisible());
    t.edtvalor->setText("1000,01");
    d.answerOk();
    t.btnretirada_cheque_parcialClick();
    EXPECT_EQ(d.lastText(), "Valor da Retirada em Dinheiro é Maior que o Total do Dinheiro no Caixa. Verifique..");
    t.cbtipo_retirada->setCurrentIndex(2);
    EXPECT_EQ(t.edtvalor->text(), "300,00");
    EXPECT_TRUE(t.edtvalor->isReadOnly());
    d.answer(ui::Button::Yes);
    t.btnretirada_cheque_parcialClick();
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 1000.0);
    EXPECT_EQ(t.cbtipo_retirada->currentIndex(), 0);
    EXPECT_EQ(t.edttotal_cheque_recebido->text(), "0,00");
    // Kind 1 without a cheque.
    t.cbtipo_retirada->setCurrentIndex(1);
    EXPECT_FALSE(t.edtvalor->isVisible());
    d.answerOk();
    t.btnretirada_cheque_parcialClick();
    EXPECT_EQ(d.lastText(), "Cheque do Cliente não Informado. Verifique...");
}

TEST_P(TelasCheques, HistoryTotalsIgnoreTheFilterAndTheSheetKeepsToTheCustomer)
{
    ScriptedDialogs d;
    const int a = cheque(5, 100);
    cheque(5, 40, 8, ChequePendente, "0002"); // the same printed number at another branch
    const int c = cheque(6, 30, 7, ChequeRepassado);
    const int e = cheque(9, 20);
    depositar({a});
    Tfrmcons_historico_cheque_recebido t;
    t.show();
    EXPECT_EQ(t.linhas(), 2); // pending: BRUNO's and ANA's last
    const QStringList totais{t.edttotais[0]->text(), t.edttotais[1]->text(), t.edttotais[2]->text(),
                             t.edttotais[3]->text(), t.edttotais[4]->text()};
    EXPECT_EQ(totais, QStringList({"60,00", "100,00", "0,00", "0,00", "190,00"}));
    t.marcar(4);
    EXPECT_EQ(t.linhas(), 4);
    EXPECT_EQ(t.edttotais[4]->text(), "190,00");

    NumeroDocumento = c;
    ClienteAtual = 7;
    Tfrmcons_historico_cliente_cheque_recebido ficha;
    EXPECT_EQ(ficha.edtstatus->text(), ChequeRepassado);
    ficha.anterior();
    EXPECT_EQ(ficha.edtnumero->text().toInt(), a);
    EXPECT_EQ(ficha.edtconta->text(), "1"); // its own deposit, not one of its printed number
    ficha.anterior();
    EXPECT_EQ(ficha.edtnumero->text().toInt(), a);
    ficha.proximo();
    ficha.proximo();
    EXPECT_EQ(ficha.edtnumero->text().toInt(), e);
    ficha.proximo();
    EXPECT_EQ(ficha.edtnumero->text().toInt(), e);
}

TEST_P(TelasCheques, PassedOnChequesAreTakenBackOrReturnedFromTheirScreens)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'MADEIREIRA SUL')",
             {{"E", EmpresaAtual}});
    // Two cheques passed on to supplier 9, each paying one of its titles.
    const int a = repassadoPagando(71, 500);
    const int b = repassadoPagando(72, 501);
    const int pendente = cheque(73, 40);
    // The company takes back payments without the supervisor's password.
    usarSenhaBaixa("1");
    {
        Tfrmmov_cheque_recebido_estorno_repassado t;
        t.show();
        // Opens on the company's latest cheque; F7 steps back to a passed-on one.
        EXPECT_EQ(t.numeroDigitado(), pendente);
        t.anterior();
        t.anterior();
        EXPECT_EQ(t.numeroDigitado(), a);
        ASSERT_EQ(t.modelo->rowCount(), 1);
        EXPECT_EQ(t.modelo->item(0, 3)->text(), "MADEIREIRA SUL");
        EXPECT_EQ(t.modelo->item(0, 8)->text(), "100,00");
        // The button runs its action once per click: one message each.
        size_t vistas = d.shown().size();
        d.answerOk();
        t.btnGravar->click();
        EXPECT_EQ(d.lastText(), MensagemCampoObrigatorio("Motivo do Extorno"));
        EXPECT_EQ(d.shown().size(), ++vistas);
        t.edtmotivo_devolucao->setText("PAGO EM DINHEIRO");
        d.answer(ui::Button::Yes);
        t.btnGravar->click();
        EXPECT_EQ(d.shown().size(), ++vistas);
        EXPECT_EQ(status(a), ChequePendente);
        EXPECT_EQ(saldoTitulo(500), "100.00");
        EXPECT_TRUE(historico().value(0).startsWith(QStringLiteral("Alteração|Numero..: %1 ").arg(a)));
        EXPECT_EQ(t.numeroDigitado(), pendente);
        // A pending cheque is refused before any question.
        t.edtmotivo_devolucao->setText("X");
        d.answerOk();
        t.btnGravarClick();
        EXPECT_TRUE(d.lastText().endsWith("se encontra Pendente\rImpossível Fazer o Estorno do Cheque Repassado. "
                                          "Verifique..."));
    }
    {
        Tfrmmov_cheque_recebido_devolucao_cheque_repassado t;
        t.show();
        t.edtnumero->setText(QString::number(pendente));
        d.answerOk();
        t.saiuNumero();
        EXPECT_TRUE(d.lastText().startsWith("O Cheque do Cliente ANA\rencontra-se com o Status \"Pendente\"."));
        EXPECT_TRUE(t.edttitular->text().isEmpty());
        t.edtnumero->setText(QString::number(b));
        t.saiuNumero();
        EXPECT_EQ(t.edtnome_fornecedor->text(), "MADEIREIRA SUL");
        EXPECT_EQ(t.edtdescricao_conta->text(), "CAIXA");
        t.edtmotivo_devolucao->setText("SEM FUNDOS");
        const size_t vistas = d.shown().size();
        d.answer(ui::Button::Yes);
        t.btnGravar->click();
        EXPECT_EQ(d.shown().size(), vistas + 1);
        EXPECT_TRUE(d.lastText().contains("e Lançar na Conta CAIXA como Cheque s/ Fundo."));
        EXPECT_EQ(status(b), ChequeDevolvido);
        EXPECT_EQ(saldoTitulo(501), "100.00");
        EXPECT_TRUE(t.edtnumero->text().isEmpty());
    }
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 3));
}

// The leaf of another passed-on cheque typed over the one shown, the motive
// typed before: "&Estorno" by a click, Alt+E or F10 first leaves the leaf,
// which shows the cheque it names (and its own motive, none), so the motive
// is asked for again; the cheque reversed is the one typed, never the one
// shown before.
TEST_P(TelasCheques, EveryWayToReverseTakesTheLeafTypedFirst)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'MADEIREIRA SUL')",
             {{"E", EmpresaAtual}});
    const auto repassado = [&](int folha) {
        const int n = cheque(folha, 100);
        executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Repassado', FORNECEDOR = 9, DATA_BAIXA = '2024-03-10' "
                 "WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", n}});
        return n;
    };
    using T = Tfrmmov_cheque_recebido_estorno_repassado;
    const struct {
        telasteste::Acionamento como;
        int mostrado, digitado;
    } casos[] = {
        {telasteste::Acionamento::Clique, 81, 82},
        {telasteste::Acionamento::Mnemonico, 83, 84},
        {telasteste::Acionamento::Tecla, 85, 86},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(telasteste::nomeAcionamento(c.como));
        const int mostrado = repassado(c.mostrado);
        const int digitado = repassado(c.digitado);
        T t;
        telasteste::mostrar(t);
        telasteste::entrar(t.edtnumero, QString::number(mostrado));
        ASSERT_EQ(t.numeroDigitado(), mostrado);
        t.edtmotivo_devolucao->setFocus();
        telasteste::digitar(t.edtmotivo_devolucao, QStringLiteral("PAGO EM DINHEIRO"));
        t.edtnumero_cheque->setFocus();
        telasteste::digitar(t.edtnumero_cheque, QString::number(c.digitado));
        d.answerOk();
        telasteste::acionar(t.btnGravar, c.como, Qt::Key_F10);
        EXPECT_EQ(d.lastText(), MensagemCampoObrigatorio("Motivo do Extorno"));
        EXPECT_EQ(t.numeroDigitado(), digitado);
        EXPECT_EQ(status(mostrado), QStringLiteral("Repassado"));

        t.edtmotivo_devolucao->setFocus();
        telasteste::digitar(t.edtmotivo_devolucao, QStringLiteral("PAGO EM DINHEIRO"));
        d.answer(ui::Button::Yes);
        telasteste::acionar(t.btnGravar, c.como, Qt::Key_F10);
        EXPECT_EQ(status(digitado), ChequePendente);
        EXPECT_EQ(status(mostrado), QStringLiteral("Repassado"));
        d.clear();
    }
}

// Taking back a passed-on cheque that paid a supplier's title opens the title
// again: "&Estorno" by a click, Alt+E or F10 asks the company's settlement
// password of a user who is not an administrator, as reversing a payment on
// the payables list does. Given up, no question follows and the cheque stays
// passed on; typed, the question, then the reversal. A cheque passed on by
// hand is taken back without it, and so is every cheque in a company that
// settles without it.
TEST_P(TelasCheques, TakingBackAChequeThatPaidATitleAsksTheSettlementPassword)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 9, 'MADEIREIRA SUL')",
             {{"E", EmpresaAtual}});
    using T = Tfrmmov_cheque_recebido_estorno_repassado;
    using telasteste::Acionamento;
    const Acionamento caminhos[] = {Acionamento::Clique, Acionamento::Mnemonico, Acionamento::Tecla};
    // Every cheque on file before the screen opens: for each way, with the
    // password and without it, one paying title NF 600 + n; one by hand.
    QList<int> pagaram;
    for (int n = 1; n <= 2 * int(std::size(caminhos)); ++n)
        pagaram << repassadoPagando(90 + n, 600 + n);
    const int aMao = cheque(99, 100);
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Repassado', FORNECEDOR = 9, DATA_BAIXA = '2024-03-10' "
             "WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", aMao}});
    administradorComSenha(QStringLiteral("CHEFE"));
    const auto estornar = [](T& t, int numero, Acionamento como) {
        telasteste::digitarESair(t.edtnumero, QString::number(numero), telasteste::Saida::Enter);
        t.edtmotivo_devolucao->setFocus();
        telasteste::digitar(t.edtmotivo_devolucao, QStringLiteral("PAGO EM DINHEIRO"));
        telasteste::acionar(t.btnGravar, como, Qt::Key_F10);
    };
    int n = 0;
    for (const bool comSenha : {true, false}) {
        SCOPED_TRACE(comSenha ? "password asked" : "company settles without it");
        usarSenhaBaixa(comSenha ? "2" : "1");
        T t;
        telasteste::mostrar(t);
        for (const Acionamento como : caminhos) {
            SCOPED_TRACE(telasteste::nomeAcionamento(como));
            const int numero = pagaram.at(n++);
            const int titulo = 600 + n;
            // Given up: the cheque and the title as they were; then reversed.
            pelaSenhaDeBaixa(
                d, comSenha, [&] { estornar(t, numero, como); },
                [&] { return status(numero) + '|' + saldoTitulo(titulo); }, ChequeRepassado + QStringLiteral("|0.00"),
                ChequePendente + QStringLiteral("|100.00"));
        }
        if (comSenha) {
            SCOPED_TRACE("passed on by hand");
            d.answer(ui::Button::Yes);
            estornar(t, aMao, Acionamento::Clique);
            EXPECT_EQ(status(aMao), ChequePendente);
        }
    }
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 3));
}

// Deleting a cheque that settled customer titles opens them again:
// "&Excluir" by a click, Alt+E or F6 asks the company's settlement password
// of a user who is not an administrator, as reversing a payment on the
// receivables list does. Given up, no question follows and the cheque and
// its titles stay as they were; typed, the question, then the deletion with
// its payments reversed. A cheque that paid nothing is deleted without it,
// and so is every cheque in a company that settles without it.
TEST_P(TelasCheques, DeletingAChequeThatPaidTitlesAsksTheSettlementPassword)
{
    ScriptedDialogs d;
    using telasteste::Acionamento;
    const Acionamento caminhos[] = {Acionamento::Clique, Acionamento::Mnemonico, Acionamento::Tecla};
    const int nCaminhos = int(std::size(caminhos));
    // Every cheque on file before the screen opens: for each way, with the
    // password and without it, one paying title NF 700 + n; one paying none.
    QList<int> pagaram;
    for (int n = 1; n <= 2 * nCaminhos; ++n)
        pagaram << pagandoCliente(80 + n, 700 + n);
    QList<int> semPagamento;
    for (int n = 1; n <= nCaminhos; ++n)
        semPagamento << cheque(110 + n, 50);
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    Tfrmmov_cheque_recebido t;
    telasteste::mostrar(t);
    const auto excluir = [&t](int numero, Acionamento como) {
        telasteste::digitarESair(t.edtnumero, QString::number(numero), telasteste::Saida::Enter);
        ASSERT_TRUE(t.lido());
        ASSERT_EQ(t.lido()->numero, numero);
        telasteste::acionar(t.btnExcluir, como, Qt::Key_F6);
    };
    int n = 0;
    for (const bool comSenha : {true, false}) {
        SCOPED_TRACE(comSenha ? "password asked" : "company settles without it");
        usarSenhaBaixa(comSenha ? "2" : "1");
        for (const Acionamento como : caminhos) {
            SCOPED_TRACE(telasteste::nomeAcionamento(como));
            const int numero = pagaram.at(n++);
            const int titulo = 700 + n;
            // Given up: the cheque and the title as they were; then the
            // cheque deleted and the title open again.
            pelaSenhaDeBaixa(
                d, comSenha, [&] { excluir(numero, como); },
                [&] { return status(numero) + '|' + saldoReceber(titulo); }, ChequePendente + QStringLiteral("|0.00"),
                QStringLiteral("<nenhum>|100.00"));
        }
        if (comSenha)
            for (int i = 0; i < nCaminhos; ++i) {
                SCOPED_TRACE(std::string("paid nothing, ") + telasteste::nomeAcionamento(caminhos[i]));
                d.answer(ui::Button::Yes);
                excluir(semPagamento.at(i), caminhos[i]);
                EXPECT_EQ(status(semPagamento.at(i)), "<nenhum>");
            }
    }
    t.close();
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, 3), 0.0);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, 3));
}

TEST_P(TelasCheques, ATransferIsBuiltChequeByChequeAndFinalizedFromTheSaveButton)
{
    ScriptedDialogs d;
    const int filial = filialDeDestino();
    const int a = cheque(81, 100);
    const int b = cheque(82, 40, 8);

    Tfrmmov_cheque_recebido_transferencia t;
    // Shown and active, as "Gravar" with the focus needs.
    telasteste::mostrar(t);
    t.edtemissao->setText("12/03/2024");
    t.edtempresa_destino->setText(QString::number(filial));
    t.saiuEmpresaDestino();
    EXPECT_EQ(t.edtnome_empresa_destino->text(), "FILIAL NORTE");
    t.edtconta_destino->setText("8");
    t.saiuContaDestino();
    EXPECT_EQ(t.edtdescricao_conta_destino->text(), "CAIXA NORTE");
    // Each cheque typed joins the transfer; the header is stored with the
    // first, which writes in the other company: his own password there is
    // asked, once.
    senhaDaPessoaEm(filial, QStringLiteral("NORTE"));
    d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("norte")}));
    for (int c : {a, b}) {
        t.edtcheque->setText(QString::number(c));
        t.incluirCheque();
    }
    ASSERT_EQ(t.itens().size(), 2);
    EXPECT_EQ(t.modelo->item(1, 7)->text(), "BRUNO");
    d.answerOk();
    t.edtcheque->setText(QString::number(a));
    t.incluirCheque();
    EXPECT_EQ(d.lastText(), "O Cheque já foi incluído nesta Transferência. Verifique...");
    // The refused number stays in "Cheque" (a save would refuse it again):
    // the user deletes it.
    EXPECT_EQ(t.edtcheque->text(), QString::number(a));
    t.edtcheque->selectAll();
    QTest::keyClick(t.edtcheque, Qt::Key_Backspace);
    ASSERT_TRUE(t.edtcheque->text().isEmpty());

    // "Gravar" asks, and finalizes on "Sim".
    d.answer(ui::Button::Yes);
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), "Finalizar a Transferência dos Cheques?");
    EXPECT_EQ(status(a), ChequeTransferido);
    EXPECT_EQ(status(b), ChequeTransferido);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND STATUS = 'Pendente'", {{"E", filial}}),
              "2");
    EXPECT_TRUE(historico().value(0).startsWith("Alteração|Numero 1"));
    EXPECT_EQ(testedinheiro::saldoConta(banco, filial, 8), 140.0);

    // Loaded again it is read-only; deleting it brings both cheques back.
    t.edtnumero->setText("1");
    t.saiuNumero();
    EXPECT_EQ(t.lbstatus->text(), "Finalizado");
    EXPECT_TRUE(t.edtempresa_destino->isReadOnly());
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(status(a), ChequePendente);
    EXPECT_EQ(status(b), ChequePendente);
    EXPECT_EQ(testedinheiro::saldoConta(banco, filial, 8), 0.0);
    EXPECT_EQ(historico().value(0).section('|', 0, 0), "Exclusão");
}

// Another station changes the date of a pending transfer this one has on
// its screen: this station's save is refused naming the transfer, and the
// change stays.
TEST_P(TelasCheques, ATransferChangedByAnotherStationIsNotWrittenOver)
{
    ScriptedDialogs d;
    const int filial = filialDeDestino();
    const int a = cheque(83, 100);
    Tfrmmov_cheque_recebido_transferencia t;
    telasteste::mostrar(t);
    t.edtemissao->setText("12/03/2024");
    t.edtempresa_destino->setText(QString::number(filial));
    t.saiuEmpresaDestino();
    t.edtconta_destino->setText("8");
    t.saiuContaDestino();
    senhaDaPessoaEm(filial, QStringLiteral("NORTE"));
    d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("norte")}));
    t.edtcheque->setText(QString::number(a));
    t.incluirCheque();
    ASSERT_EQ(t.itens().size(), 1);
    const QString numero = t.edtnumero->text();
    executar("UPDATE CHEQUE_RECEBIDO_TRANSFERENCIA SET EMISSAO = '2024-03-20' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    t.edtemissao->setFocus();
    telasteste::digitar(t.edtemissao, QStringLiteral("15/03/2024"));
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rTransferência de Cheques Nº %1")
                                .arg(numero));
    EXPECT_EQ(ler("SELECT CAST(EMISSAO AS DATE) || '|' || STATUS FROM CHEQUE_RECEBIDO_TRANSFERENCIA WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("2024-03-20|Pendente"));
}

// Undoing a finalized transfer writes in the receiving company (its copies of
// the cheques deleted, the reversal posted on its account) as finalizing it
// did: without the screen's right there, Del on a line and "Excluir" are
// refused, told, and both companies stay as they were.
TEST_P(TelasCheques, UndoingAFinalizedTransferNeedsTheRightInTheReceivingCompanyAsFinalizingDoes)
{
    ScriptedDialogs d;
    const int filial = filialDeDestino();
    const int a = cheque(85, 100);
    const int b = cheque(86, 40, 8);
    // Made and finalized with the right there, his password there given once.
    senhaDaPessoaEm(filial, QStringLiteral("NORTE"));
    d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("norte")}));
    int numero = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        TransferenciaCheques t;
        t.emissao = QDate(2024, 3, 12);
        t.empresaDestino = filial;
        t.contaDestino = 8;
        numero = GravarTransferenciaCheques(tr, t, true).numero;
        for (int c : {a, b})
            IncluirChequeTransferencia(tr, numero, c);
        FinalizarTransferenciaCheques(tr, numero);
        tr.commit();
    }
    ASSERT_EQ(status(a), ChequeTransferido);
    ASSERT_EQ(testedinheiro::saldoConta(banco, filial, 8), 140.0);
    executar("DELETE FROM PRIVILEGIO WHERE EMPRESA = :E", {{"E", filial}});
    const QStringList tabelas{"CONTA", "IT_CONTA", "CHEQUE_RECEBIDO", "CHEQUE_RECEBIDO_TRANSFERENCIA",
                              "IT_CHEQUE_RECEBIDO_TRANSF", "CLIENTE"};
    const auto ambas = [&] {
        return testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual) +
               testedinheiro::retratoEmpresa(banco, tabelas, filial);
    };
    const QStringList antes = ambas();
    const QString recusa = QStringLiteral("Usuário sem Permissão de Acesso à Transferência dos Cheques na Empresa de "
                                          "Destino. Consulte o Administrador do Sistema.");

    Tfrmmov_cheque_recebido_transferencia t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtnumero, QString::number(numero));
    ASSERT_EQ(t.lbstatus->text(), "Finalizado");
    ASSERT_EQ(t.itens().size(), 2);

    // Del on the first line of the list.
    t.dbgrid->setFocus(Qt::OtherFocusReason);
    t.dbgrid->setCurrentIndex(t.modelo->index(0, 0));
    d.answer(ui::Button::Yes);
    d.answerOk();
    QTest::keyClick(t.dbgrid, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_EQ(ambas(), antes);

    // "Excluir".
    d.answer(ui::Button::Yes);
    d.answerOk();
    telasteste::clicar(t.btnExcluir);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_EQ(ambas(), antes);
    EXPECT_EQ(status(a), ChequeTransferido);
    EXPECT_EQ(status(b), ChequeTransferido);
}

// The receiving company and its account: a code typed that is not on file
// is refused where it was typed, naming the field (with F3's hint on the
// account, where F3 registers one), the typing kept, and refused again by
// "Gravar"; one on file shows its name.
TEST_P(TelasCheques, TransferRefusesACompanyOrAccountNotOnFileWhereTyped)
{
    ScriptedDialogs d;
    const int filial = filialDeDestino();
    Tfrmmov_cheque_recebido_transferencia t;
    telasteste::mostrar(t);
    const QString guardadas = ler("SELECT COUNT(*) FROM CHEQUE_RECEBIDO_TRANSFERENCIA");
    const struct {
        QLineEdit* campo;
        QLineEdit* descricao;
        QString digitado;
        QString recusa; // empty: taken
    } casos[] = {
        {t.edtempresa_destino, t.edtnome_empresa_destino, QStringLiteral("9999"),
         QString::fromUtf8("O código 9999 não está cadastrado em Empresa Destino. Verifique...")},
        {t.edtempresa_destino, t.edtnome_empresa_destino, QString::number(filial), {}},
        {t.edtconta_destino, t.edtdescricao_conta_destino, QStringLiteral("77"),
         QString::fromUtf8("O código 77 não está cadastrado em Conta Destino. Verifique...\r\nF3 - Abre tela de cadastro")},
        {t.edtconta_destino, t.edtdescricao_conta_destino, QStringLiteral("8"), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo->objectName().toStdString() + " " + c.digitado.toStdString());
        d.clear();
        if (!c.recusa.isEmpty())
            d.answerOk();
        telasteste::entrar(c.campo, c.digitado);
        QApplication::processEvents();
        if (c.recusa.isEmpty()) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            EXPECT_FALSE(c.descricao->text().isEmpty());
            continue;
        }
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), c.recusa);
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        EXPECT_EQ(c.campo->text(), c.digitado);
        EXPECT_EQ(c.descricao->text(), QString());
        // "Gravar" (F10 and the button) meets the same refusal, the focus
        // back in the field, and stores nothing.
        for (const auto como : {telasteste::Acionamento::Tecla, telasteste::Acionamento::Clique}) {
            SCOPED_TRACE(telasteste::nomeAcionamento(como));
            const size_t antes = d.shown().size();
            d.answerOk();
            telasteste::acionar(t.btnGravar, como, Qt::Key_F10);
            QApplication::processEvents();
            ASSERT_EQ(d.shown().size(), antes + 1);
            EXPECT_EQ(d.lastText(), c.recusa);
            EXPECT_EQ(QApplication::focusWidget(), c.campo);
            EXPECT_EQ(c.campo->text(), c.digitado);
            EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_RECEBIDO_TRANSFERENCIA"), guardadas);
        }
    }
}

// A cheque number typed in "Cheque" and not entered goes in with "Gravar" as
// Enter takes it, and is finalized with the others; one refused stops the
// save, told, the number still in "Cheque" and nothing finalized.
TEST_P(TelasCheques, GravarTakesTheChequeTypedAndNotEnteredIntoTheTransfer)
{
    ScriptedDialogs d;
    const int filial = filialDeDestino();
    const int a = cheque(91, 100);
    const int b = cheque(92, 40, 8);

    Tfrmmov_cheque_recebido_transferencia t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtemissao, QStringLiteral("12/03/2024"));
    telasteste::entrar(t.edtempresa_destino, QString::number(filial));
    telasteste::entrar(t.edtconta_destino, QStringLiteral("8"));
    ASSERT_EQ(t.edtdescricao_conta_destino->text(), "CAIXA NORTE");
    senhaDaPessoaEm(filial, QStringLiteral("NORTE"));
    d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("norte")}));
    telasteste::entrar(t.edtcheque, QString::number(a));
    ASSERT_EQ(t.itens().size(), 1);

    // The same cheque typed again: refused, nothing finalized.
    t.edtcheque->setFocus();
    telasteste::digitar(t.edtcheque, QString::number(a));
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), "O Cheque já foi incluído nesta Transferência. Verifique...");
    EXPECT_EQ(t.edtcheque->text(), QString::number(a));
    EXPECT_EQ(status(a), ChequePendente);

    // The other one: it joins, and both are finalized.
    telasteste::digitar(t.edtcheque, QString::number(b));
    d.answer(ui::Button::Yes);
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), "Finalizar a Transferência dos Cheques?");
    EXPECT_EQ(status(a), ChequeTransferido);
    EXPECT_EQ(status(b), ChequeTransferido);
    EXPECT_EQ(testedinheiro::saldoConta(banco, filial, 8), 140.0);
}

// F3 on the destination account opens the account register in the
// destination company. What it writes there is written only as the person's
// own user there, proven by that user's password: given up, the register
// does not open and nothing is written; given, the account and its history
// row carry his user there, and the login's user is back once it closes.
TEST_P(TelasCheques, TheDestinationsAccountRegisterWritesThereOnlyAsThePersonsProvenUser)
{
    EmpresaLogin = EmpresaAtual;
    const int login = EmpresaAtual;
    const int usuarioLogin = UsuarioAtual;
    const int filial = testsupport::novaEmpresa();
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'FILIAL NORTE') MATCHING (EMPRESA)",
             {{"E", filial}});
    // There his code is another person's, who may use the register too.
    outraPessoaComOCodigo(filial, {"frmcad_conta_corrente"});
    concederAcessoEmpresa(filial, {"frmcad_conta_corrente", "frmmov_cheque_recebido_transferencia"});
    senhaDaPessoaEm(filial, QStringLiteral("NORTE"));
    const int usuarioFilial = usuarioDaPessoaEm(filial);
    ASSERT_NE(usuarioFilial, usuarioLogin);

    ScriptedDialogs d;
    Tfrmmov_cheque_recebido_transferencia t;
    telasteste::mostrar(t);
    t.edtempresa_destino->setFocus(Qt::OtherFocusReason);
    telasteste::digitar(t.edtempresa_destino, QString::number(filial));
    telasteste::teclaNoCampo(t.edtempresa_destino, Qt::Key_Return);
    ASSERT_EQ(t.edtnome_empresa_destino->text(), "FILIAL NORTE");

    // F3 in the account; the register, when it opens, gets an account typed
    // and saved, and is closed, as the user does.
    struct Aberto {
        bool abriu = false;
        int empresa = 0;
        int usuario = 0;
    };
    const auto f3 = [&t] {
        Aberto a;
        QTimer vigia;
        vigia.setInterval(5);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* c = qobject_cast<Tfrmcad_conta_corrente*>(QApplication::activeModalWidget());
            if (a.abriu || !c || !c->isVisible())
                return;
            a = {true, EmpresaAtual, UsuarioAtual};
            vigia.stop();
            QApplication::setActiveWindow(c);
            EXPECT_TRUE(QTest::qWaitForWindowActive(c));
            for (const auto& [campo, texto] : {std::pair{static_cast<QLineEdit*>(c->edtdescricao), "cofre norte"},
                                               std::pair{static_cast<QLineEdit*>(c->edtagencia), "0001"},
                                               std::pair{static_cast<QLineEdit*>(c->edtnumero_conta), "123"},
                                               std::pair{static_cast<QLineEdit*>(c->edtbanco->codeEdit()), "341"}}) {
                campo->setFocus(Qt::OtherFocusReason);
                telasteste::digitar(campo, QString::fromLatin1(texto));
            }
            telasteste::clicar(c->btnGravar);
            telasteste::clicar(c->btnSair);
        });
        vigia.start();
        telasteste::teclaNoCampo(t.edtconta_destino, Qt::Key_F3);
        return a;
    };
    const auto contas = [&] {
        return ler("SELECT LIST(DESCRICAO) FROM CONTA WHERE EMPRESA = :E", {{"E", filial}});
    };
    const auto historicoFilial = [&] {
        return linhas("SELECT USUARIO, STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", filial}});
    };

    {
        SCOPED_TRACE("his password there given up");
        d.onDialog(testsupport::digitarSenhaEmpresa({}));
        const Aberto a = f3();
        EXPECT_FALSE(a.abriu);
        EXPECT_EQ(d.dialogsShown().size(), 1u);
        EXPECT_EQ(contas(), "<null>");
        EXPECT_EQ(historicoFilial(), QStringList{});
    }
    {
        SCOPED_TRACE("his password there given");
        d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("norte")}));
        const Aberto a = f3();
        EXPECT_TRUE(a.abriu);
        EXPECT_EQ(a.empresa, filial);
        EXPECT_EQ(a.usuario, usuarioFilial);
        EXPECT_EQ(d.dialogsShown().size(), 2u);
        EXPECT_EQ(contas(), "COFRE NORTE");
        EXPECT_EQ(historicoFilial(), QStringList{QStringLiteral("%1|Inclusão").arg(usuarioFilial)});
    }
    EXPECT_EQ(EmpresaAtual, login);
    EXPECT_EQ(UsuarioAtual, usuarioLogin);
    EXPECT_EQ(EmpresaLogin, login);
}

KELMARIS_ON_BOTH_ENGINES(TelasCheques);
