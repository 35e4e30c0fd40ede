// Supplier advances executed on a real database: what each kind of payment
// posts and writes, in one transaction that leaves nothing when it fails,
// and never twice.
#include "payables/adiantamento_pagar.h"
#include "treasury/cheques_recebidos.h"
#include "tests/support/numero_tomado.h"
#include "treasury/baixa_pagar.h"
#include "payables/ucons_adiantamento_pagamento.h"
#include "payables/umov_adiantamento_pagamento.h"

#include "frames/protocolo_pesquisa.h"
#include "services/lancamento_conta.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <thread>
#include <tuple>

using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace testeadiantamentopagar {

const QDate Hoje(2024, 6, 10);
constexpr int Caixa = 1;       // holds the received cheques
constexpr int Banco = 2;       // deposit account and issued cheques
constexpr int Adiantamento = 3; // the supplier's advance account
constexpr int OutroAdiantamento = 4; // another supplier's
constexpr int Fornecedor = 40;
constexpr int OutroFornecedor = 41;

class AdiantamentoPagarTeste : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 15)); });
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        for (const auto& [codigo, tipo, pessoa] :
             {std::tuple{Caixa, "Conta Corrente", 0}, std::tuple{Banco, "Conta Corrente", 0},
              std::tuple{Adiantamento, "Adiantamento Fornecedor", Fornecedor},
              std::tuple{OutroAdiantamento, "Adiantamento Fornecedor", OutroFornecedor}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, PESSOA, SALDO) VALUES (:E, :C, "
                     "'CONTA', :T, :P, 0)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"T", QString::fromUtf8(tipo)},
                      {"P", pessoa > 0 ? QVariant(pessoa) : QVariant()}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'FORNECEDOR')",
                 {{"E", EmpresaAtual}, {"C", Fornecedor}});
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, Caixa, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        LancarContaCorrente(tr, Banco, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    int chequeGuardado(int numero, double valor, const char* status = "Pendente")
    {
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO, AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, VALOR, "
                 "TITULAR, STATUS, CONTA_CORRENTE) VALUES (:E, :N, 1, '0001', '123', :N, :V, 'FULANO', :S, :C)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"V", valor}, {"S", QString::fromUtf8(status)}, {"C", Caixa}});
        return numero;
    }
    // An open advance with its cheques, committed as the screen stores it.
    int aberto(double valor, int contaDeposito, QList<int> recebidos = {}, QList<double> emitidos = {},
               int contaAdiantamento = Adiantamento)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        AdiantamentoPagar a;
        a.data = Hoje;
        a.fornecedor = Fornecedor;
        a.nomeFornecedor = QStringLiteral("FORNECEDOR");
        a.contaAdiantamento = contaAdiantamento;
        a.contaDeposito = contaDeposito;
        a.historico = QStringLiteral("adiantamento pedido");
        a.valor = valor;
        const int numero = GravarAdiantamentoPagar(tr, a, true).numero;
        for (int c : recebidos)
            IncluirChequeRecebidoAdiantamentoPagar(tr, numero, c);
        for (double v : emitidos) {
            ChequeEmitidoAdiantamentoPagar e;
            e.conta = Banco;
            e.numeroCheque = ++folha_;
            e.vencimento = Hoje.addDays(30);
            e.valor = v;
            IncluirChequeEmitidoAdiantamentoPagar(tr, numero, e);
        }
        tr.commit();
        return numero;
    }
    QString executarAdiantamento(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            ExecutarAdiantamentoPagar(tr, numero);
            tr.commit();
        } catch (const ErroPagar& e) {
            tr.rollback();
            return e.mensagem();
        }
        return {};
    }
    int folha_ = 500; // leaf numbers of the issued cheques
    double saldo(int conta) { return saldoConta(banco, EmpresaAtual, conta); }
    QString status(int numero)
    {
        return ler("SELECT STATUS FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString statusCheque(int numero)
    {
        return ler("SELECT STATUS FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    void cadeias()
    {
        for (int c : {Caixa, Banco, Adiantamento})
            EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c)) << c;
    }
    // Nothing of a refused execution stays.
    void nadaMudou(int numero, const QList<int>& cheques)
    {
        EXPECT_EQ(status(numero), "Aberto");
        EXPECT_DOUBLE_EQ(saldo(Adiantamento), 0);
        EXPECT_DOUBLE_EQ(saldo(Banco), 1000);
        EXPECT_DOUBLE_EQ(saldo(Caixa), 1000);
        for (int c : cheques)
            EXPECT_EQ(statusCheque(c), "Pendente");
        EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = :C",
                      {{"E", EmpresaAtual}, {"C", Adiantamento}}),
                  "0");
    }
};

TEST_P(AdiantamentoPagarTeste, CadaFormaDePagamentoCreditaOAdiantamentoUmaVez)
{
    struct Caso {
        const char* nome;
        double valor;
        int deposito;
        QList<double> recebidos;
        QList<double> emitidos;
        double banco;     // deposit leaves now; issued cheques only when they clear
        double caixa;     // the received cheques leave their holding account
        int linhasAdiantamento;
    };
    const QList<Caso> casos{
        {"dinheiro", 100, Banco, {}, {}, 900, 1000, 1},
        {"só cheques, sem conta de depósito", 0, 0, {50}, {25}, 1000, 950, 2},
        {"excesso de baixa com cheque", 100, 0, {}, {}, 1000, 1000, 1},
        {"tudo junto", 100, Banco, {50, 30}, {25, 5}, 900, 920, 3},
    };
    int proximoCheque = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case on fresh balances: reset what the previous one moved.
        const double adiantamentoAntes = saldo(Adiantamento);
        const double bancoAntes = saldo(Banco);
        const double caixaAntes = saldo(Caixa);
        QList<int> cheques;
        for (double v : c.recebidos)
            cheques << chequeGuardado(++proximoCheque, v);
        const int numero = aberto(c.valor, c.deposito, cheques, c.emitidos);
        EXPECT_EQ(status(numero), "Aberto");
        EXPECT_DOUBLE_EQ(saldo(Adiantamento), adiantamentoAntes) << "storing posts nothing";

        ASSERT_EQ(executarAdiantamento(numero), QString());
        double total = c.valor;
        for (double v : c.recebidos)
            total += v;
        for (double v : c.emitidos)
            total += v;
        EXPECT_EQ(status(numero), "Executado");
        EXPECT_DOUBLE_EQ(saldo(Adiantamento) - adiantamentoAntes, total);
        EXPECT_DOUBLE_EQ(saldo(Banco) - bancoAntes, c.banco - 1000);
        EXPECT_DOUBLE_EQ(saldo(Caixa) - caixaAntes, c.caixa - 1000);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = :C AND HISTORICO STARTING WITH :H",
                      {{"E", EmpresaAtual}, {"C", Adiantamento},
                       {"H", QStringLiteral("Adiantamento: %1- ADIANTAMENTO PEDIDO").arg(numero)}}),
                  QString::number(c.linhasAdiantamento));
        for (int ch : cheques) {
            EXPECT_EQ(statusCheque(ch), "Repassado");
            EXPECT_EQ(ler("SELECT FORNECEDOR || '/' || DESTINATARIO || '/' || CAST(DATA_BAIXA AS DATE) FROM "
                          "CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = :N",
                          {{"E", EmpresaAtual}, {"N", ch}}),
                      "40/O MESMO/2024-06-10");
        }
        // Each issued row now names the pending issued cheque made for it.
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto emitidos = ChequesEmitidosAdiantamentoPagar(tr, numero);
        EXPECT_DOUBLE_EQ(TotalAdiantamentoPagar(tr, numero), total);
        tr.commit();
        ASSERT_EQ(emitidos.size(), c.emitidos.size());
        for (int i = 0; i < emitidos.size(); ++i)
            EXPECT_EQ(ler("SELECT CONTA || '/' || CAST(VALOR AS NUMERIC(15, 2)) || '/' || IIF(TOTAL = VALOR, 'total', "
                          "'?') || '/' || STATUS || '/' || FORNECEDOR || '/' || OBSERVACAO || '/' || "
                          "COALESCE(DATA_BAIXA, 'vazia') FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO = :N",
                          {{"E", EmpresaAtual}, {"N", emitidos[i].numeroCheque}}),
                      QStringLiteral("2/%1/total/Pendente/40/FORNECEDOR(Adiantamento-%2)/vazia")
                          .arg(c.emitidos[i], 0, 'f', 2)
                          .arg(numero));
        cadeias();
    }
}

// Another station stores an issued cheque under the internal number the
// advance's cheque is about to take: the advance is executed, its cheque
// under the next number, named by its row.
TEST_P(AdiantamentoPagarTeste, ChequeEmitidoPassaPeloNumeroQueOutraEstacaoTomou)
{
    const int numero = aberto(0, 0, {}, {25});
    NumeroTomadoPorOutraEstacao outra([this](int interno) {
        executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, VALOR, STATUS) "
                 "VALUES (:E, :N, 2, 77, 9, 'Pendente')",
                 {{"E", EmpresaAtual}, {"N", interno}});
    });
    ASSERT_EQ(executarAdiantamento(numero), QString());
    ASSERT_EQ(outra.tomados().size(), 1);
    EXPECT_EQ(status(numero), "Executado");
    const int tomado = outra.tomados().first();
    EXPECT_EQ(linhas("SELECT NUMERO, NUMERO_CHEQUE, VALOR FROM CHEQUE_EMITIDO WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{QStringLiteral("%1|77|9").arg(tomado), QStringLiteral("%1|501|25").arg(tomado + 1)}));
    db::Transaction tr(banco, db::readCommittedNoWait());
    const auto emitidos = ChequesEmitidosAdiantamentoPagar(tr, numero);
    tr.commit();
    ASSERT_EQ(emitidos.size(), 1);
    EXPECT_EQ(emitidos.first().numeroCheque, tomado + 1);
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 25);
}

TEST_P(AdiantamentoPagarTeste, TotalDoAvisoSomaDinheiroEChequesDeDuasCasas)
{
    const int numero = aberto(100, Banco, {chequeGuardado(7, 50)}, {25});
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_EQ(QString::number(TotalAdiantamentoPagar(tr, numero), 'f', 2), "175.00");
    tr.commit();
}

TEST_P(AdiantamentoPagarTeste, RecusasNaoDeixamNada)
{
    // Nothing to hand over.
    const int vazio = aberto(0, 0);
    EXPECT_FALSE(executarAdiantamento(vazio).isEmpty());
    nadaMudou(vazio, {});

    // Another supplier's advance account.
    const int alheio = aberto(100, Banco, {}, {}, OutroAdiantamento);
    EXPECT_EQ(executarAdiantamento(alheio), "A Conta de Adiantamento não pertence ao Fornecedor. Verifique...");
    nadaMudou(alheio, {});
    EXPECT_DOUBLE_EQ(saldo(OutroAdiantamento), 0);

    // A received cheque deposited by another station after it was added:
    // the money and the first cheque posted before it are undone with it.
    const int bom = chequeGuardado(20, 50);
    const int movido = chequeGuardado(21, 30);
    const int comCheques = aberto(100, Banco, {bom, movido}, {25});
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Baixado' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", movido}});
    EXPECT_TRUE(executarAdiantamento(comCheques).contains("Baixado"));
    EXPECT_EQ(statusCheque(movido), "Baixado");
    nadaMudou(comCheques, {bom});
    executar("UPDATE CHEQUE_RECEBIDO SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", movido}});

    // A failure writing the issued cheque, after every posting before it.
    {
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("CHEQUE_EMITIDO"), EmpresaAtual, 1);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(ExecutarAdiantamentoPagar(tr, comCheques));
        tr.rollback();
    }
    nadaMudou(comCheques, {bom, movido});
    EXPECT_EQ(ler("SELECT NUMERO_CHEQUE FROM IT_ADIANT_PAG_CHEQUE_EMIT WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", comCheques}}),
              "501");
    // Afterwards it executes whole.
    ASSERT_EQ(executarAdiantamento(comCheques), QString());
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 205);
    EXPECT_DOUBLE_EQ(saldo(Banco), 900);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 920);

    // Executed once only; then it neither changes nor takes new cheques.
    EXPECT_EQ(executarAdiantamento(comCheques),
              QStringLiteral("Impossível alterar Adiantamentos com status Executado. Verifique..."));
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 205);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        AdiantamentoPagar a = *LerAdiantamentoPagar(tr, comCheques);
        a.historico = QStringLiteral("outro");
        EXPECT_THROW(GravarAdiantamentoPagar(tr, a, false), ErroPagar);
        EXPECT_THROW(IncluirChequeRecebidoAdiantamentoPagar(tr, comCheques, chequeGuardado(3, 10)), ErroPagar);
        tr.rollback();
    }
    EXPECT_EQ(ler("SELECT HISTORICO FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", comCheques}}),
              "ADIANTAMENTO PEDIDO");
    cadeias();
}

TEST_P(AdiantamentoPagarTeste, DuasEstacoesExecutamUmaVez)
{
    const int numero = aberto(100, Banco);
    db::Transaction primeira(banco, db::readCommittedNoWait());
    ExecutarAdiantamentoPagar(primeira, numero);
    // The second station waits on the lock, then finds it executed.
    db::Database& outra = outraEstacao();
    std::thread confirma([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        primeira.commit();
    });
    QString erro;
    {
        db::Transaction segunda(outra, db::readCommittedNoWait());
        try {
            ExecutarAdiantamentoPagar(segunda, numero);
            segunda.commit();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
            segunda.rollback();
        }
    }
    confirma.join();
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(status(numero), "Executado");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 100);
    EXPECT_DOUBLE_EQ(saldo(Banco), 900);
    cadeias();
}

TEST_P(AdiantamentoPagarTeste, ExclusaoDevolveOQueAExecucaoMoveu)
{
    const QList<int> cheques{chequeGuardado(60, 50), chequeGuardado(61, 30)};
    const int numero = aberto(100, Banco, cheques, {25});
    ASSERT_EQ(executarAdiantamento(numero), QString());
    ASSERT_DOUBLE_EQ(saldo(Adiantamento), 205);
    auto excluir = [&]() -> QString {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            ExcluirAdiantamentoPagar(tr, numero);
            tr.commit();
        } catch (const ErroPagar& e) {
            tr.rollback();
            return e.mensagem();
        }
        return {};
    };
    // A settlement took part of the advance: it cannot all come back.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, Adiantamento, "Baixa", "", "despesa", "", "10/06/2024", 10, 0);
        tr.commit();
    }
    EXPECT_TRUE(excluir().contains("utilizado"));
    EXPECT_EQ(status(numero), "Executado");
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, Adiantamento, "Estorno Baixa", "", "estorno despesa", "", "10/06/2024", 10, 0);
        tr.commit();
    }
    // The issued cheque cleared meanwhile.
    const QString interno = ler("SELECT NUMERO_CHEQUE FROM IT_ADIANT_PAG_CHEQUE_EMIT WHERE EMPRESA = :E AND NUMERO = :N",
                                {{"E", EmpresaAtual}, {"N", numero}});
    executar("UPDATE CHEQUE_EMITIDO SET STATUS = 'Baixado', DATA_BAIXA = '2024-06-10' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", interno}});
    EXPECT_FALSE(excluir().isEmpty());
    EXPECT_EQ(statusCheque(cheques[0]), "Repassado");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 205);
    executar("UPDATE CHEQUE_EMITIDO SET STATUS = 'Pendente', DATA_BAIXA = NULL WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", interno}});

    ASSERT_EQ(excluir(), QString());
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 0);
    EXPECT_DOUBLE_EQ(saldo(Banco), 1000);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 1000);
    for (int c : cheques)
        EXPECT_EQ(ler("SELECT STATUS || '/' || COALESCE(FORNECEDOR, 0) || '/' || COALESCE(DESTINATARIO, '') || '/' || "
                      "COALESCE(DATA_BAIXA, 'vazia') FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", c}}),
                  "Pendente/0//vazia");
    const QVariantMap k{{"E", EmpresaAtual}, {"N", numero}};
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    for (const char* tabela : {"ADIANTAMENTO_PAGAMENTO", "IT_ADIANT_PAG_CHEQUE_RECEB", "IT_ADIANT_PAG_CHEQUE_EMIT"})
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(tabela), k), "0")
            << tabela;
    cadeias();
    // An open advance goes without postings.
    const int aberta = aberto(40, Banco);
    db::Transaction tr(banco, db::readCommittedNoWait());
    ExcluirAdiantamentoPagar(tr, aberta);
    tr.commit();
    EXPECT_DOUBLE_EQ(saldo(Banco), 1000);
    EXPECT_EQ(status(aberta), "<nenhum>");
}

TEST_P(AdiantamentoPagarTeste, UmChequeDoAdiantamentoExecutadoSaiComOQueMoveu)
{
    const QList<int> cheques{chequeGuardado(70, 50), chequeGuardado(71, 30)};
    const int numero = aberto(100, Banco, cheques, {25});
    ASSERT_EQ(executarAdiantamento(numero), QString());
    ASSERT_DOUBLE_EQ(saldo(Adiantamento), 205);
    ASSERT_DOUBLE_EQ(saldo(Caixa), 920);
    auto excluir = [&](ChequeAdiantamentoPagar tipo, int seq) -> QString {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            ExcluirChequeAdiantamentoPagar(tr, numero, tipo, seq);
            tr.commit();
        } catch (const ErroPagar& e) {
            tr.rollback();
            return e.mensagem();
        }
        return {};
    };
    const QVariantMap k{{"E", EmpresaAtual}, {"N", numero}};
    const auto linhas = [&](const char* tabela) {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(tabela), k);
    };

    // The first received cheque: pending again, back on the cash, out of the advance.
    ASSERT_EQ(excluir(ChequeAdiantamentoPagar::Recebido, 1), QString());
    EXPECT_EQ(statusCheque(cheques[0]), "Pendente");
    EXPECT_EQ(statusCheque(cheques[1]), "Repassado");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 155);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 970);
    EXPECT_EQ(linhas("IT_ADIANT_PAG_CHEQUE_RECEB"), "1");
    EXPECT_EQ(status(numero), "Executado");

    // A settlement used the advance: what is left cannot give the other cheque back.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, Adiantamento, "Baixa", "", "despesa", "", "10/06/2024", 130, 0);
        tr.commit();
    }
    EXPECT_TRUE(excluir(ChequeAdiantamentoPagar::Recebido, 2).contains("utilizado"));
    EXPECT_EQ(statusCheque(cheques[1]), "Repassado");
    EXPECT_EQ(linhas("IT_ADIANT_PAG_CHEQUE_RECEB"), "1");
    EXPECT_DOUBLE_EQ(saldo(Caixa), 970);

    // The issued cheque: removed while pending, out of the advance; the bank
    // never saw it.
    ASSERT_EQ(excluir(ChequeAdiantamentoPagar::Emitido, 1), QString());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(linhas("IT_ADIANT_PAG_CHEQUE_EMIT"), "0");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 0);
    EXPECT_DOUBLE_EQ(saldo(Banco), 900);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = :C AND HISTORICO STARTING WITH "
                  "'Estorno Adiantamento: '",
                  {{"E", EmpresaAtual}, {"C", Adiantamento}}),
              "2");
    cadeias();

    // An open advance loses the row without postings.
    const int aberta = aberto(0, 0, {chequeGuardado(72, 40)});
    db::Transaction tr(banco, db::readCommittedNoWait());
    ExcluirChequeAdiantamentoPagar(tr, aberta, ChequeAdiantamentoPagar::Recebido, 1);
    tr.commit();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ADIANT_PAG_CHEQUE_RECEB WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", aberta}}),
              "0");
    EXPECT_EQ(statusCheque(72), "Pendente");
    EXPECT_DOUBLE_EQ(saldo(Caixa), 970);
}

TEST_P(AdiantamentoPagarTeste, TelaGravaExecutaAvisaETiraCheques)
{
    testsupport::ScriptedDialogs d;
    UsuarioAtual = 1;
    UsuarioAdministrador = true;
    concederAcesso({"frmmov_adiantamento_pagamento"});
    const int cheque = chequeGuardado(80, 50);
    Tfrmmov_adiantamento_pagamento t;
    t.show();
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Adiantamentos de Fornecedores..."));
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    t.edtdata->setText(QStringLiteral("10/06/2024"));
    t.fornecedor->buscar(Fornecedor);
    EXPECT_EQ(t.fornecedor->nome->text(), QStringLiteral("FORNECEDOR"));
    t.contaAdiantamento.codigo->setText(QString::number(Adiantamento));
    t.saiuConta(t.contaAdiantamento);
    t.edthistorico->setText(QStringLiteral("SINAL DO PEDIDO"));
    t.edtvalor->setText(QStringLiteral("100,00"));
    // Money needs the account it leaves.
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), MensagemCampoObrigatorio(QStringLiteral("Conta de Depósito")));
    EXPECT_EQ(status(1), "<nenhum>");
    t.contaDeposito.codigo->setText(QString::number(Banco));
    t.saiuConta(t.contaDeposito);

    // A cheque row (Enter in its last field) stores the header first,
    // without executing it.
    QApplication::setActiveWindow(&t);
    t.edtcheque_recebido->setFocus();
    t.edtcheque_recebido->setText(QString::number(cheque));
    QTest::keyClick(t.edtcheque_recebido, Qt::Key_Return);
    EXPECT_EQ(status(1), "Aberto");
    t.edtconta_cheque->setText(QString::number(Banco));
    t.edtnumero_cheque->setText(QStringLiteral("900"));
    t.edtvencimento_cheque->setText(QStringLiteral("10/07/2024"));
    t.edtvalor_cheque->setText(QStringLiteral("25,00"));
    t.edtvalor_cheque->setFocus();
    QTest::keyClick(t.edtvalor_cheque, Qt::Key_Return);
    ASSERT_EQ(t.dbcheque_recebido->rowCount(), 1);
    ASSERT_EQ(t.dbcheque_emitido->rowCount(), 1);
    EXPECT_EQ(t.dbcheque_recebido->item(0, 6)->text(), QStringLiteral("50,00"));
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 0);

    d.answer(ui::Button::Yes);
    t.gravar();
    EXPECT_EQ(d.lastText(), QStringLiteral("Executar o Adiantamento ao Fornecedor?"));
    EXPECT_EQ(status(1), "Executado");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 175);
    EXPECT_DOUBLE_EQ(saldo(Banco), 900);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 950);
    // The notice: the money and both cheques, two decimals without thousands.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const AdiantamentoPagar a = *LerAdiantamentoPagar(tr, 1);
        const TextosAvisoAdiantamento textos =
            TextosAvisoAdiantamentoPagar(a, TotalAdiantamentoPagar(tr, 1), QStringLiteral("EMPRESA"), QStringLiteral("BANCO"));
        tr.commit();
        EXPECT_EQ(textos.valor, QStringLiteral("175,00"));
        EXPECT_EQ(textos.historico, QStringLiteral("SINAL DO PEDIDO"));
        EXPECT_EQ(TextosAvisoAdiantamentoPagar(a, 1234.5, {}, {}).valor, QStringLiteral("1234,50"));
        AvisoAdiantamento aviso(textos);
        QStringList rotulos;
        for (const report::Element& e : aviso.relatorio().layout().detail.elements)
            rotulos << e.text;
        for (const char* texto : {"Aviso de Lançamento Contábil", "Adiantamento de Fornecedores", "175,00",
                                  "Crédito em conta corrente por adiantamento do fornecedor:", "FORNECEDOR"})
            EXPECT_TRUE(rotulos.contains(QString::fromUtf8(texto))) << texto;
    }

    // Executed: it neither changes nor takes cheques.
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), QStringLiteral("Impossível alterar Adiantamentos com status Executado. Verifique..."));
    t.edtcheque_recebido->setText(QString::number(chequeGuardado(81, 10)));
    d.answerOk();
    t.incluirChequeRecebido();
    EXPECT_EQ(d.lastText(), QStringLiteral("Impossível alterar Adiantamentos com status Executado. Verifique..."));
    EXPECT_EQ(t.dbcheque_recebido->rowCount(), 1);

    // Its issued cheque taken out (Delete in the grid), then the whole advance.
    t.dbcheque_emitido->setCurrentCell(0, 0);
    d.answer(ui::Button::Yes);
    QTest::keyClick(t.dbcheque_emitido, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão do cheque emitido ?"));
    EXPECT_EQ(t.dbcheque_emitido->rowCount(), 0);
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 150);
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(status(1), "<nenhum>");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 0);
    EXPECT_DOUBLE_EQ(saldo(Banco), 1000);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 1000);
    EXPECT_EQ(statusCheque(cheque), "Pendente");
    cadeias();
}

// "&Gravar" with cheques typed in their rows but not entered with Enter:
// both go in as Enter takes them, before the advance is executed, so the
// execution moves them too; a refused one stops the save with the refusal,
// nothing executed and the row still on screen.
TEST_P(AdiantamentoPagarTeste, GravarLevaOsChequesDigitadosParaAExecucao)
{
    testsupport::ScriptedDialogs d;
    UsuarioAtual = 1;
    UsuarioAdministrador = true;
    concederAcesso({"frmmov_adiantamento_pagamento"});
    const int cheque = chequeGuardado(82, 50);
    Tfrmmov_adiantamento_pagamento t;
    t.show();
    t.edtdata->setText(QStringLiteral("10/06/2024"));
    t.fornecedor->buscar(Fornecedor);
    t.contaAdiantamento.codigo->setText(QString::number(Adiantamento));
    t.saiuConta(t.contaAdiantamento);
    t.contaDeposito.codigo->setText(QString::number(Banco));
    t.saiuConta(t.contaDeposito);
    t.edthistorico->setText(QStringLiteral("SINAL DO PEDIDO"));
    t.edtvalor->setText(QStringLiteral("100,00"));
    t.edtcheque_recebido->setText(QString::number(cheque));
    t.edtconta_cheque->setText(QString::number(Banco));
    t.edtnumero_cheque->setText(QStringLiteral("901"));
    t.edtvalor_cheque->setText(QStringLiteral("25,00"));

    // The issued cheque lacks its due date.
    d.answerOk();
    t.btnGravar->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("Vencimento do Cheque não Informado. Verifique..."));
    EXPECT_EQ(status(1), "Aberto");
    EXPECT_EQ(t.dbcheque_recebido->rowCount(), 1);
    EXPECT_EQ(t.dbcheque_emitido->rowCount(), 0);
    EXPECT_EQ(t.edtvalor_cheque->text(), QStringLiteral("25,00"));
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 0);

    // Dated: it goes in, the advance is executed with both cheques, the
    // notice is offered (and declined) and a new advance starts.
    t.edtvencimento_cheque->setText(QStringLiteral("10/07/2024"));
    d.answer(ui::Button::Yes);
    d.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    t.btnGravar->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("Executar o Adiantamento ao Fornecedor?"));
    EXPECT_EQ(status(1), "Executado");
    // The issued cheque became the company's cheque of the execution.
    EXPECT_EQ(ler("SELECT COUNT(*) || ' ' || CAST(MAX(VALOR) AS NUMERIC(10,2)) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E "
                  "AND NUMERO_CHEQUE = 901",
                  {{"E", EmpresaAtual}}),
              "1 25.00");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 175);
    EXPECT_DOUBLE_EQ(saldo(Banco), 900);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 950);
    EXPECT_EQ(statusCheque(cheque), "Repassado");
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("2"));
    cadeias();
}

TEST_P(AdiantamentoPagarTeste, ConsultaListaOsDaEmpresaEDevolveONumero)
{
    auto numeros = [](Tfrmcons_adiantamento_pagamento& c) {
        std::vector<int> r;
        for (int i = 0; i < c.janela().rowCount(); ++i)
            r.push_back(c.janela().codigo(i));
        return r;
    };
    {
        // None yet: "Voltar" on the empty list answers 0.
        CodigoSelecionado = 0;
        Tfrmcons_adiantamento_pagamento c;
        c.show();
        EXPECT_EQ(c.janela().rowCount(), 0);
        c.btnVoltar->click();
        EXPECT_EQ(CodigoSelecionado, 0);
    }
    const int primeiro = aberto(10, Banco);
    const int segundo = aberto(20, Banco);
    executar("UPDATE ADIANTAMENTO_PAGAMENTO SET NOME_FORNECEDOR = 'ZETA' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", segundo}});
    const int outraEmpresa = EmpresaAtual;
    EmpresaAtual = proximaEmpresa();
    aberto(30, Banco); // another company's advance stays out of the list
    EmpresaAtual = outraEmpresa;

    CodigoSelecionado = 0;
    Tfrmcons_adiantamento_pagamento c;
    c.show();
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Consulta dos Adiantamentos Pagos..."));
    // Three boxes, the number's ticked at the start: newest number first.
    ASSERT_EQ(c.caixasOrdem.size(), 3);
    EXPECT_EQ(c.caixasOrdem[0]->text(), QStringLiteral("Consultar pelo Número ( F2 )"));
    EXPECT_TRUE(c.caixasOrdem[0]->isChecked());
    EXPECT_EQ(numeros(c), (std::vector<int>{segundo, primeiro}));
    QTest::keyClick(c.grade, Qt::Key_F4); // by supplier name, upwards
    EXPECT_TRUE(c.caixasOrdem[2]->isChecked());
    EXPECT_FALSE(c.caixasOrdem[0]->isChecked());
    EXPECT_EQ(numeros(c), (std::vector<int>{primeiro, segundo}));
    c.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, primeiro);
    {
        // Equal names and equal dates: the newest number first.
        executar("UPDATE ADIANTAMENTO_PAGAMENTO SET NOME_FORNECEDOR = 'ZETA' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        Tfrmcons_adiantamento_pagamento empate;
        empate.show();
        empate.caixasOrdem[2]->click();
        EXPECT_EQ(numeros(empate), (std::vector<int>{segundo, primeiro}));
        empate.caixasOrdem[1]->click();
        EXPECT_EQ(numeros(empate), (std::vector<int>{segundo, primeiro}));
        // F2 ticks the number box again.
        QTest::keyClick(empate.grade, Qt::Key_F2);
        EXPECT_TRUE(empate.caixasOrdem[0]->isChecked());
        EXPECT_FALSE(empate.caixasOrdem[1]->isChecked());
        EXPECT_EQ(numeros(empate), (std::vector<int>{segundo, primeiro}));
        executar("UPDATE ADIANTAMENTO_PAGAMENTO SET NOME_FORNECEDOR = 'ALFA' WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", primeiro}});
    }

    // What is typed moves to the first row that begins with it, in the order
    // in force; what no row begins with is told.
    Tfrmcons_adiantamento_pagamento busca;
    busca.show();
    testsupport::ScriptedDialogs d;
    const auto digitar = [&](int ordem, char tecla, const QString& texto, bool achado) {
        busca.selecionarOrdem(ordem);
        busca.janela().setCurrentRow(busca.janela().rowCount() - 1);
        d.clear();
        d.onDialog([texto](QDialog&) {
            TextoPesquisa = texto;
            return int(QDialog::Accepted);
        });
        if (!achado)
            d.answerOk();
        QTest::keyClick(busca.grade, tecla);
    };
    digitar(2, 'Z', QStringLiteral("ZE"), true);
    EXPECT_EQ(busca.janela().codigoAtual(), segundo);
    digitar(2, '#', QStringLiteral("#"), false);
    EXPECT_EQ(d.lastText(), QStringLiteral("Nome do Fornecedor não Encontrado. Verifique..."));
    digitar(0, '9', QStringLiteral("9999"), false);
    EXPECT_EQ(d.lastText(), QStringLiteral("Número do Adiantamento não Encontrado. Verifique..."));
    digitar(0, QString::number(primeiro).at(0).toLatin1(), QString::number(primeiro), true);
    EXPECT_EQ(busca.janela().codigoAtual(), primeiro);
    TextoPesquisa.clear();
}

// An open advance holds its customers' cheques, and takes none a pending
// deposit holds: each refusal names the other document.
TEST_P(AdiantamentoPagarTeste, UmChequeDeUmDocumentoPendenteNaoEntraEmOutro)
{
    const int noDeposito = chequeGuardado(30, 40);
    const int noAdiantamento = chequeGuardado(31, 60);
    const auto operar = [&](const std::function<void(db::Transaction&)>& f) -> QString {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            f(tr);
            tr.commit();
        } catch (const std::runtime_error& e) {
            tr.rollback();
            return QString::fromUtf8(e.what());
        }
        return {};
    };
    DepositoCheques d;
    d.emissao = Hoje;
    d.conta = Banco;
    int deposito = 0;
    ASSERT_EQ(operar([&](db::Transaction& tr) {
                  deposito = GravarDepositoCheques(tr, d, true).numero;
                  IncluirChequeDeposito(tr, deposito, noDeposito);
              }),
              QString());
    const int adiantamento = aberto(0, 0, {noAdiantamento});
    EXPECT_EQ(operar([&](db::Transaction& tr) { IncluirChequeRecebidoAdiantamentoPagar(tr, adiantamento, noDeposito); }),
              QStringLiteral("O Cheque 1  Agência 0001 Nº Conta 123 Nº Cheque 30\r já se encontra no Depósito de "
                             "Cheques Nº %1, ainda pendente. Verifique...")
                  .arg(deposito));
    EXPECT_EQ(operar([&](db::Transaction& tr) { IncluirChequeDeposito(tr, deposito, noAdiantamento); }),
              QStringLiteral("O Cheque 1  Agência 0001 Nº Conta 123 Nº Cheque 31\r já se encontra no Adiantamento a "
                             "Fornecedor Nº %1, ainda pendente. Verifique...")
                  .arg(adiantamento));
    // Once its deposit is gone the cheque goes with the advance.
    ASSERT_EQ(operar([&](db::Transaction& tr) { ExcluirDepositoCheques(tr, deposito); }), QString());
    ASSERT_EQ(operar([&](db::Transaction& tr) { IncluirChequeRecebidoAdiantamentoPagar(tr, adiantamento, noDeposito); }),
              QString());
    ASSERT_EQ(executarAdiantamento(adiantamento), QString());
    EXPECT_EQ(statusCheque(noDeposito), "Repassado");
    EXPECT_DOUBLE_EQ(saldo(Adiantamento), 100);
    cadeias();
}

// A supplier the register lacks, typed and refused on Tab, then "Imprimir"
// clicked at once: refused again where it was typed, nothing printed and the
// typing not lost to the screen's clearing.
TEST_P(AdiantamentoPagarTeste, ImprimirSobreUmFornecedorRecusadoNaoFazNada)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_adiantamento_pagamento"});
    Tfrmmov_adiantamento_pagamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.fornecedor->edit->setFocus(Qt::OtherFocusReason);
    t.fornecedor->edit->selectAll();
    QTest::keyClicks(t.fornecedor->edit, QStringLiteral("77"));
    d.answerOk();
    QTest::keyClick(t.fornecedor->edit, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    const QString recusa = d.lastText();
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("O código 77 não está cadastrado em Fornecedor."))) << recusa.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), t.fornecedor->edit);
    d.answerOk();
    QTest::mouseClick(t.btnimprimir, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_TRUE(d.dialogsShown().empty());
    EXPECT_EQ(t.fornecedor->edit->text(), QStringLiteral("77"));
    EXPECT_EQ(QApplication::focusWidget(), t.fornecedor->edit);
}

// Another station corrects the date and history of an open advance this
// station has on its screen: this station's save of another history is
// refused naming the advance, the correction stays, and the stored advance
// comes back to the screen.
TEST_P(AdiantamentoPagarTeste, AdiantamentoMudadoPorOutraEstacaoNaoSobrescreve)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_adiantamento_pagamento"});
    const int numero = aberto(100, Banco);
    Tfrmmov_adiantamento_pagamento t;
    telasteste::mostrar(t);
    telasteste::digitarESair(t.edtnumero, QString::number(numero), telasteste::Saida::Tab);
    ASSERT_EQ(t.edthistorico->text(), QStringLiteral("ADIANTAMENTO PEDIDO"));
    executar("UPDATE ADIANTAMENTO_PAGAMENTO SET DATA = '2024-06-07', HISTORICO = 'SINAL DO PEDIDO 12' WHERE "
             "EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    telasteste::digitarESair(t.edthistorico, QStringLiteral("ADIANTAMENTO DA OBRA"), telasteste::Saida::Tab);
    d.answer(ui::Button::No);
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rAdiantamento Nº %1")
                                .arg(numero));
    EXPECT_EQ(ler("SELECT CAST(DATA AS DATE) || ' ' || HISTORICO FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :E "
                  "AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("2024-06-07 SINAL DO PEDIDO 12"));
    EXPECT_EQ(t.edthistorico->text(), QStringLiteral("SINAL DO PEDIDO 12"));
    EXPECT_EQ(t.edtdata->text(), QStringLiteral("07/06/2024"));
}

KELMARIS_ON_BOTH_ENGINES(AdiantamentoPagarTeste);

} // namespace testeadiantamentopagar
