// What cost centres record per month: a payroll entry deleted with its paid
// titles (the payments reversed in the accounts, all or nothing), the hours
// and the actual hour cost, and the employees' hour cost run.
#include "costing/lancamentos_centro_custo.h"

#include "payables/condicao_pagamento_pagar.h"
#include "payables/exclusao_titulos_pagar.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_emitidos.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

#include <functional>

using namespace centrocusto;
using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace {

TEST(RegrasCentroCusto, HoursAvailableWorkedAndTheirCost)
{
    HorasVariante h;
    h.maquinaInstalada = 100;
    h.homemInstalada = 50;
    h.extra = 10;
    h.recebidaBanco = 5;
    h.paradaBanco = 8;
    h.falta = 7;
    EXPECT_DOUBLE_EQ(HorasDisponiveis(h), 150);
    EXPECT_DOUBLE_EQ(HorasTrabalhadas(80, 150), 120);
    // 1000 on an account the centre bears 50 % of, 200 on one it does not list.
    const QList<ContaCustoCentro> contas{{"3.1.01", 1000, 50.0}, {"3.1.02", 200, std::nullopt}};
    EXPECT_DOUBLE_EQ(CustoHoraRealizado(contas, 120).value(), 5.83);
    EXPECT_FALSE(CustoHoraRealizado(contas, 0).has_value()); // the typed cost stays
    EXPECT_DOUBLE_EQ(TotalSalario({1000.10, 2000.205, 0.3}), 3000.61);
}

TEST(RegrasCentroCusto, NetSalaryLockedOnlyByPaymentsOnAStoredOne)
{
    struct Caso {
        double pago, guardado, novo;
        bool pode;
    };
    const Caso casos[] = {{100, 500, 600, false}, {100, 500, 500, true}, {0, 500, 600, true}, {100, 0, 600, true}};
    for (const Caso& c : casos)
        EXPECT_EQ(PodeAlterarSalarioLiquido(c.pago, c.guardado, c.novo), c.pode) << c.pago << " " << c.guardado;
}

const QDate Hoje(2026, 3, 10);
constexpr int ContaCaixa = 1;
constexpr int ContaBanco = 2;
constexpr int FormaDinheiro = 1;
constexpr int FormaChequeEmitido = 2;

class FolhaPagamentoBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(9, 0)); });
        for (const auto& [codigo, descricao] : {std::pair{ContaCaixa, "CAIXA"}, std::pair{ContaBanco, "BANCO"}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, "
                     "'Conta Corrente', 0)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}});
        for (int forma : {FormaDinheiro, FormaChequeEmitido})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', "
                     "'Financeiro')",
                     {{"E", EmpresaAtual}, {"C", forma}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 231, 'FOLHA')", {{"E", EmpresaAtual}});
        auto& p = ParsisEmpresaAtual();
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiro);
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO, FormaChequeEmitido);
        db::Transaction tr(banco);
        LancarContaCorrente(tr, ContaCaixa, "Abertura", "", "receita", "", "01/03/2026", 5000, 0);
        LancarContaCorrente(tr, ContaBanco, "Abertura", "", "receita", "", "01/03/2026", 5000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // An entry with two lines, and its "FP" titles paid through the payables writer.
    void folha(int numero, int centro, const PedidoCondicaoPagar& pagamento)
    {
        executar("INSERT INTO FOLHA_PAGAMENTO (EMPRESA, NUMERO, ANO, MES, CENTRO_CUSTO, TOTAL_SALARIO, SALARIO_LIQUIDO, "
                 "FORNECEDOR) VALUES (:E, :N, 2026, 3, :C, 1500, 1200, 231)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", centro}});
        for (int seq : {1, 2})
            executar("INSERT INTO IT_FOLHA_PAGAMENTO (EMPRESA, NUMERO, SEQ, PLANO_CONTAS, VALOR) VALUES (:E, :N, :S, "
                     "'3.1.01', 750)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}});
        DocumentoTitulosPagar doc;
        doc.tipoDocumento = DocumentoFolhaPagamento;
        doc.fornecedor = FornecedorFolhaPagamento;
        doc.numero = numero;
        doc.serie = QStringLiteral("1");
        doc.valorDocumento = 1200;
        doc.emissao = QDate(2026, 3, 5);
        doc.nomeDocumento = QStringLiteral("FOLHA %1").arg(numero);
        doc.planoContas = QStringLiteral("3.1.01");
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoCondicaoPagar r = GravarCondicaoPagamentoPagar(tr, doc, pagamento);
        if (!r.chequesEmitidos.isEmpty())
            BaixarChequesEmitidos(tr, r.chequesEmitidos, QDate(2026, 3, 8));
        tr.commit();
    }
    PedidoCondicaoPagar dinheiro()
    {
        PedidoCondicaoPagar p;
        p.contaDinheiro = ContaCaixa;
        p.valorDinheiro = 1200;
        p.dataPagamento = QDate(2026, 3, 6);
        return p;
    }
    PedidoCondicaoPagar cheques(int quantidade)
    {
        PedidoCondicaoPagar p;
        p.chequesEmitidos = GerarChequesEmitidosPagar(ContaBanco, "BANCO", 700 + quantidade * 10, QDate(2026, 3, 7),
                                                      quantidade, 1200.0 / quantidade, "folha");
        p.dataBaixaEmpresa = QDate(2026, 3, 6);
        return p;
    }
    const QStringList tabelas{"FOLHA_PAGAMENTO", "IT_FOLHA_PAGAMENTO", "PAGAR", "IT_PAGAR", "CHEQUE_EMITIDO",
                              "IT_CONTA", "CONTA"};
    void cadeias()
    {
        for (int c : {ContaCaixa, ContaBanco})
            EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c)) << c;
    }
};

TEST_P(FolhaPagamentoBanco, DeletedWithItsPaidTitlesAllOrNothing)
{
    folha(1, 10, dinheiro());
    folha(2, 20, cheques(1));
    folha(3, 30, cheques(2));
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixa), 3800);
    // The cheques of the second and third entries cleared.
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaBanco), 5000 - 1200 - 1200);

    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_EQ(FolhaDoPeriodo(tr, EmpresaAtual, 2026, 3, 20, 0), 2);
    EXPECT_EQ(FolhaDoPeriodo(tr, EmpresaAtual, 2026, 3, 20, 2), 0);
    EXPECT_DOUBLE_EQ(TotalPagoFolha(tr, EmpresaAtual, FornecedorFolhaPagamento, 1), 1200);
    // Paid with two company cheques: refused, nothing changes.
    EXPECT_EQ(VerificarExclusaoFolha(tr, EmpresaAtual, 3).recusa,
              "Essa Despesa foi Paga com 2 Cheques Emitidos. Impossível Excluir o Registro");
    EXPECT_THROW(ExcluirFolhaPagamento(tr, EmpresaAtual, 3), ErroPagar);
    tr.rollback();

    // A failure after the first reversal leaves everything as it was.
    const QStringList antes = testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual);
    {
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("PAGAR"), EmpresaAtual, 1);
        db::Transaction t(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(ExcluirFolhaPagamento(t, EmpresaAtual, 1));
        t.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual), antes);
    cadeias();

    for (int numero : {1, 2}) {
        db::Transaction t(banco, db::readCommittedNoWait());
        const SituacaoExclusaoFolha s = VerificarExclusaoFolha(t, EmpresaAtual, numero);
        EXPECT_TRUE(s.recusa.isEmpty());
        EXPECT_EQ(s.pagamentos, 1);
        const QList<RegistroLogPagar> logs = ExcluirFolhaPagamento(t, EmpresaAtual, numero);
        t.commit();
        EXPECT_FALSE(logs.isEmpty());
    }
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixa), 5000);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaBanco), 5000 - 1200); // the third entry stays
    EXPECT_EQ(linhas("SELECT CONTA, CREDITO, HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND HISTORICO STARTING WITH 'Estorno' "
                     "ORDER BY CONTA",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|1200|Estorno FOLHA 1 Parc. 1", "2|1200|Estorno Cheque Nº 710"}));
    cadeias();
    EXPECT_EQ(linhas("SELECT NUMERO FROM FOLHA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringList{"3"});
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO IN (1, 2)", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_FOLHA_PAGAMENTO WHERE EMPRESA = :E AND NUMERO IN (1, 2)", {{"E", EmpresaAtual}}),
              "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

// Two stations on the server. The one deleting an entry holds the account
// its reversal posts to: the other station's deletion of the same entry, or
// its own posting there, fails without leaving anything behind; once the
// first commits, the entry is gone for both and was reversed once.
class FolhaPagamentoServidor : public FolhaPagamentoBanco {
protected:
    void SetUp() override
    {
        FolhaPagamentoBanco::SetUp();
        // A station gives up on a held row after half a second, not thirty.
        PrazoEsperaRegistroMs = 500;
        PrimeiraEsperaRegistroMs = 50;
    }
    void TearDown() override
    {
        ReiniciarEsperaRegistro();
        FolhaPagamentoBanco::TearDown();
    }
    // Runs the step on its own transaction of the connection: the error
    // text, empty when it was committed.
    static QString naEstacao(db::Database& estacao, const std::function<void(db::Transaction&)>& passo)
    {
        db::Transaction tr(estacao, db::readCommittedNoWait());
        try {
            passo(tr);
            tr.commit();
        } catch (const ErroPagar& e) {
            tr.rollback();
            return e.mensagem();
        } catch (const std::exception& e) {
            tr.rollback();
            return QString::fromUtf8(e.what()).isEmpty() ? QStringLiteral("erro") : QString::fromUtf8(e.what());
        }
        return {};
    }
    int estornos()
    {
        return ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND HISTORICO STARTING WITH 'Estorno'",
                   {{"E", EmpresaAtual}})
            .toInt();
    }
};

TEST_P(FolhaPagamentoServidor, TwoStationsDeleteAnEntryOnceAndKeepTheBalancesChained)
{
    folha(1, 10, dinheiro());
    folha(2, 20, cheques(1));
    db::Database& segunda = outraEstacao();
    const QStringList antes = testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual);

    // Paid in cash: the first station deletes it and still holds the cash account.
    db::Transaction primeira(banco, db::readCommittedNoWait());
    ExcluirFolhaPagamento(primeira, EmpresaAtual, 1);
    EXPECT_FALSE(naEstacao(segunda, [](db::Transaction& tr) { ExcluirFolhaPagamento(tr, EmpresaAtual, 1); }).isEmpty());
    EXPECT_TRUE(naEstacao(segunda, [](db::Transaction& tr) {
                    LancarContaCorrente(tr, ContaCaixa, "Compra", "", "despesa", "", "11/03/2026", 100, 0);
                }).startsWith(MensagemRegistroEmUso));
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual), antes); // nothing seen committed yet
    primeira.commit();
    EXPECT_EQ(naEstacao(segunda, [](db::Transaction& tr) { ExcluirFolhaPagamento(tr, EmpresaAtual, 1); }),
              "Registro a excluir não definido. Pressione F4 para consultar");
    EXPECT_EQ(naEstacao(segunda, [](db::Transaction& tr) {
                  LancarContaCorrente(tr, ContaCaixa, "Compra", "", "despesa", "", "11/03/2026", 100, 0);
              }),
              QString());
    EXPECT_EQ(estornos(), 1);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaCaixa), 5000 - 100);

    // Paid by a cleared cheque: while the first station posts on the bank
    // account, the second cannot reverse the cheque there; afterwards it can.
    db::Transaction lancamento(banco, db::readCommittedNoWait());
    LancarContaCorrente(lancamento, ContaBanco, "Tarifa", "", "despesa", "", "11/03/2026", 50, 0);
    EXPECT_FALSE(naEstacao(segunda, [](db::Transaction& tr) { ExcluirFolhaPagamento(tr, EmpresaAtual, 2); }).isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FOLHA_PAGAMENTO WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}}), "1");
    lancamento.commit();
    EXPECT_EQ(naEstacao(segunda, [](db::Transaction& tr) { ExcluirFolhaPagamento(tr, EmpresaAtual, 2); }), QString());
    EXPECT_EQ(estornos(), 2);
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, ContaBanco), 5000 - 50);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    cadeias();
}

class CustoHoraBanco : public TesteComModulo {};

TEST_P(CustoHoraBanco, ActualHourCostFromTheCentresTitles)
{
    const int outra = proximaEmpresa();
    executar("INSERT INTO IT_CENTRO_CUSTO_PLANO_CONTAS (EMPRESA, CENTRO_CUSTO, SEQ, PLANO_CONTAS, PERCENTUAL_PLANO_CONTAS) "
             "VALUES (:E, 5, 1, '3.1.01', 50)",
             {{"E", EmpresaAtual}});
    int seq = 0;
    const auto titulo = [&](int empresa, int centro, const char* conta, const char* emissao, double valor) {
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, PLANO_CONTAS, CENTRO_CUSTO, "
                 "EMISSAO, VENCIMENTO, VALOR) VALUES (:E, 'DP', 1, 1, '1', :S, :C, :CC, :D, :D, :V)",
                 {{"E", empresa}, {"S", ++seq}, {"C", conta}, {"CC", centro}, {"D", emissao}, {"V", valor}});
    };
    titulo(EmpresaAtual, 5, "3.1.01", "2026-03-01", 600);
    titulo(EmpresaAtual, 5, "3.1.01", "2026-03-31", 400);
    titulo(EmpresaAtual, 5, "3.1.02", "2026-03-15", 200);
    titulo(EmpresaAtual, 5, "3.1.02", "2026-04-01", 999); // another month
    titulo(EmpresaAtual, 6, "3.1.02", "2026-03-15", 999); // another centre
    titulo(outra, 5, "3.1.02", "2026-03-15", 999);        // another company
    db::Transaction tr(banco);
    EXPECT_DOUBLE_EQ(CalcularCustoHoraRealizado(tr, EmpresaAtual, 5, 2026, 3, 120).value(), 5.83);
    EXPECT_FALSE(CalcularCustoHoraRealizado(tr, EmpresaAtual, 5, 2026, 3, 0).has_value());
    EXPECT_DOUBLE_EQ(CalcularCustoHoraRealizado(tr, EmpresaAtual, 7, 2026, 3, 10).value(), 0);
}

TEST_P(CustoHoraBanco, EveryEmployeeAndCentreRecomputed)
{
    auto& p = ParsisEmpresaAtual();
    p.definir(parsis::Coluna::PERCENTUAL_ADICIONAL_NOTURNO, 20);
    p.definir(parsis::Coluna::SALARIO_MINIMO, 1412);
    p.definir(parsis::Coluna::PERCENTUAL_ENCARGOS_SOCIAIS, 80);
    const auto funcionario = [&](int codigo, const char* nome, QVariant tipo, double salario, double horas,
                                 const char* noturno, const char* insalubre, double custo) {
        executar("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, TIPO_SALARIO, SALARIO, QUANTIDADE_HORAS_MENSAIS, "
                 "ADICIONAL_NOTURNO, ADICIONAL_INSALUBRIDADE, GRAU_INSALUBRIDADE, CUSTO_HORA_MENSAL) VALUES (:E, :C, "
                 ":N, :T, :S, :H, :NO, :I, 20, :CU)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"T", tipo}, {"S", salario}, {"H", horas},
                  {"NO", noturno}, {"I", insalubre}, {"CU", custo}});
    };
    funcionario(1, "MENSALISTA", "Mensal", 2200, 220, "2", "2", 0);
    funcionario(2, "HORISTA", "Por Hora", 15, 0, "1", "1", 0);
    funcionario(3, "SEM HORAS", "Mensal", 2200, 0, "1", "2", 0);
    funcionario(4, "OUTRO TIPO", "Comissão", 3000, 200, "1", "1", 7.5);
    // Centre 1: two full-time lines (20.00 and 30.00 after the run) and a 50 % one (40.00).
    funcionario(5, "VINTE", "Por Hora", 20 / 1.8, 0, "1", "1", 0);
    funcionario(6, "TRINTA", "Por Hora", 30 / 1.8, 0, "1", "1", 0);
    funcionario(7, "QUARENTA", "Por Hora", 40 / 1.8, 0, "1", "1", 0);
    for (int centro : {1, 2, 3})
        executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO, CUSTO_MEDIO_MAO_OBRA) VALUES (:E, :C, :D, 99)",
                 {{"E", EmpresaAtual}, {"C", centro}, {"D", QStringLiteral("CENTRO %1").arg(centro)}});
    const auto linha = [&](int centro, int seq, int funcionario, double percentual) {
        executar("INSERT INTO IT_CENTRO_CUSTO (EMPRESA, CENTRO_CUSTO, SEQ, FUNCIONARIO, PERCENTUAL_CUSTO_HORA_MENSAL, "
                 "CUSTO_HORA_MENSAL) VALUES (:E, :C, :S, :F, :P, 1)",
                 {{"E", EmpresaAtual}, {"C", centro}, {"S", seq}, {"F", funcionario}, {"P", percentual}});
    };
    linha(1, 1, 5, 100);
    linha(1, 2, 6, 100);
    linha(1, 3, 7, 50);
    linha(2, 1, 7, 50);
    linha(2, 2, 99, 100); // an employee gone: the line takes 0

    db::Transaction tr(banco);
    int chamadas = 0;
    const ResultadoCustoHora r = AtualizarCustoHoraFuncionarios(tr, EmpresaAtual, [&](int, int) { ++chamadas; });
    tr.commit();
    EXPECT_EQ(chamadas, 10);
    EXPECT_EQ(r.funcionarios.size(), 7);
    EXPECT_EQ(r.funcionarios[0].referencia, "MENSALISTA ( 1 )");
    EXPECT_EQ(r.semHorasInsalubridade, QStringList{"SEM HORAS ( 3 )"});
    EXPECT_EQ(linhas("SELECT CADASTRO, CUSTO_HORA_MENSAL FROM FUNCIONARIO WHERE EMPRESA = :E ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|23.9", "2|27", "3|0", "4|7.5", "5|20", "6|30", "7|40"}));
    EXPECT_EQ(linhas("SELECT CADASTRO, CUSTO_MEDIO_MAO_OBRA FROM CENTRO_CUSTO WHERE EMPRESA = :E ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|45", "2|20", "3|0"}));
    EXPECT_EQ(linhas("SELECT CENTRO_CUSTO, SEQ, CUSTO_HORA_MENSAL FROM IT_CENTRO_CUSTO WHERE EMPRESA = :E ORDER BY "
                     "CENTRO_CUSTO, SEQ",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|1|20", "1|2|30", "1|3|40", "2|1|40", "2|2|0"}));
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(FolhaPagamentoBanco);
KELMARIS_ON_BOTH_ENGINES(CustoHoraBanco);
INSTANTIATE_TEST_SUITE_P(Servidor, FolhaPagamentoServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
