// Issued cheques clearing through the bank: the debit of each clearing, its
// undo dated the clearing it undoes, re-dating without postings, the list's
// filters, nothing half-done, and two stations on one cheque.
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "treasury/cheques_emitidos.h"

using testedinheiro::cadeiaConsistente;
using testedinheiro::linhasConta;
using testedinheiro::saldoConta;

namespace {

QStringList ParametrosEmitido() { return {"read_committed", "rec_version", "nowait"}; }

const QStringList TabelasEmitido = {QStringLiteral("CONTA"), QStringLiteral("IT_CONTA"),
                                    QStringLiteral("CHEQUE_EMITIDO")};

} // namespace

class ChequesEmitidos : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 4, 10), QTime(10, 0)); });
        PrimeiraEsperaRegistroMs = 20;
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) "
                 "VALUES (:E, 1, 'BANCO', 'Conta Corrente', 0)",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }
    void cheque(int numero, double valor, const QDateTime& emissao, int fornecedor = 0,
                const QString& status = QStringLiteral("Pendente"))
    {
        executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, CONTA, NUMERO_CHEQUE, EMISSAO, VENCIMENTO, VALOR, "
                 "OBSERVACAO, STATUS, FORNECEDOR) VALUES (:E, :N, 1, :F, :D, :V, :VAL, 'PAGTO', :S, :FO)",
                 {{"E", EmpresaAtual},
                  {"N", numero},
                  {"F", 5000 + numero},
                  {"D", emissao},
                  {"V", emissao.date().addDays(30)},
                  {"VAL", valor},
                  {"S", status},
                  {"FO", fornecedor ? QVariant(fornecedor) : QVariant()}});
    }
    void operar(const std::function<void(db::Transaction&)>& f)
    {
        db::Transaction tr(banco, ParametrosEmitido());
        f(tr);
        tr.commit();
    }
    QString recusa(const std::function<void(db::Transaction&)>& f)
    {
        db::Transaction tr(banco, ParametrosEmitido());
        try {
            f(tr);
        } catch (const ErroMovimentoConta& e) {
            if (tr.isActive())
                tr.rollback();
            return e.mensagem();
        }
        tr.commit();
        return {};
    }
    // "status date" of a cheque.
    QString situacao(int numero)
    {
        return ler("SELECT STATUS || ' ' || COALESCE(CAST(CAST(DATA_BAIXA AS DATE) AS VARCHAR(10)), '-') "
                   "FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // "kind value date history" per line of the account, oldest first.
    QStringList lancamentos()
    {
        QStringList r;
        for (const auto& l : linhasConta(banco, EmpresaAtual, 1))
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.credito > 0 ? QStringLiteral("C") : QStringLiteral("D"))
                     .arg(l.credito > 0 ? l.credito : l.debito, 0, 'f', 2)
                     .arg(l.data.toString("dd/MM"), l.historico);
        return r;
    }
    QList<int> listados(SituacaoListaEmitidos s, const FiltroChequesEmitidos& f = {})
    {
        db::Transaction tr(banco, ParametrosEmitido());
        QList<int> r;
        for (const ChequeEmitido& c : ListarChequesEmitidos(tr, 1, s, f, OrdemColunaEmitidos(QStringLiteral("Número"))))
            r << c.numero;
        tr.commit();
        return r;
    }
};

TEST_P(ChequesEmitidos, ClearingDebitsEachMarkedChequeAndItsUndoCreditsTheClearingDay)
{
    const QDateTime emissao(QDate(2024, 3, 1), QTime(0, 0));
    cheque(1, 100, emissao);
    cheque(2, 250.5, emissao);
    cheque(3, 40, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    cheque(4, 10, emissao, 0, QStringLiteral("Cancelado"));

    // Refusals before anything is written: no mark, no date, a date before
    // one cheque's issue day, a cancelled cheque.
    EXPECT_EQ(recusa([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {}, QDate(2024, 3, 5)); }),
              "Nenhum registro selecionado. Verifique...");
    EXPECT_EQ(recusa([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {1}, QDate()); }),
              "Data da Baixa não Informada ou Inválida. Verifique...");
    EXPECT_EQ(recusa([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {1, 2, 3}, QDate(2024, 3, 4)); }),
              "Data da Baixa não pode ser menor que a data de emissão. Verifique");
    EXPECT_EQ(recusa([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {4}, QDate(2024, 3, 5)); }),
              "O cheque de número 4 já se encontra Baixado. Verifique...");
    EXPECT_TRUE(lancamentos().isEmpty());

    // The issue day itself is accepted: three marks, three debits.
    operar([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {1, 2, 3}, QDate(2024, 3, 5)); });
    EXPECT_EQ(situacao(2), "Baixado 2024-03-05");
    EXPECT_EQ(lancamentos(), QStringList({"D 100.00 05/03 Emissão Cheque Nº 5001",
                                          "D 250.50 05/03 Emissão Cheque Nº 5002",
                                          "D 40.00 05/03 Emissão Cheque Nº 5003"}));
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, 1), -390.5);
    EXPECT_EQ(recusa([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {2}, QDate(2024, 3, 6)); }),
              "O cheque de número 2 já se encontra Baixado. Verifique...");

    // Re-dating moves the cheque only; the debit keeps its day.
    EXPECT_EQ(recusa([](db::Transaction& tr) { AlterarDataBaixaChequeEmitido(tr, 2, QDate(2024, 2, 1)); }),
              "Data da Baixa não pode ser menor que a data de emissão. Verifique");
    operar([](db::Transaction& tr) { AlterarDataBaixaChequeEmitido(tr, 2, QDate(2024, 3, 20)); });
    EXPECT_EQ(situacao(2), "Baixado 2024-03-20");
    EXPECT_EQ(lancamentos().size(), 3);

    // The undo credits the stored clearing day (the new one), not today.
    operar([](db::Transaction& tr) { EstornarBaixaChequeEmitido(tr, 2); });
    EXPECT_EQ(situacao(2), "Pendente -");
    EXPECT_EQ(lancamentos().last(), "C 250.50 20/03 Estorno Cheque Nº 5002");
    EXPECT_DOUBLE_EQ(saldoConta(banco, EmpresaAtual, 1), -140.0);
    const QString naoBaixado = "Somente é possível estornar lançamento dos Cheques Baixados. Verifique...";
    EXPECT_EQ(recusa([](db::Transaction& tr) { EstornarBaixaChequeEmitido(tr, 2); }), naoBaixado);
    EXPECT_EQ(recusa([](db::Transaction& tr) { AlterarDataBaixaChequeEmitido(tr, 2, QDate(2024, 3, 20)); }),
              "Somente é possível alterar cheques emitidos que estejam Baixados. Verifique...");

    // A cheque an advance paid is undone only by deleting the advance.
    executar("INSERT INTO IT_ADIANT_PAG_CHEQUE_EMIT (EMPRESA, NUMERO, SEQ, NUMERO_CHEQUE) VALUES (:E, 77, 1, 1)",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(recusa([](db::Transaction& tr) { EstornarBaixaChequeEmitido(tr, 1); }),
              "O Cheque selecionado foi lançado no Adiantamento Nº 77. Para estornar o mesmo é necessário excluir o "
              "adiantamento.");
    EXPECT_EQ(situacao(1), "Baixado 2024-03-05");
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

TEST_P(ChequesEmitidos, TheListKeepsToStatusSupplierAndWholeDays)
{
    cheque(1, 10, QDateTime(QDate(2024, 2, 29), QTime(23, 0)), 8);
    cheque(2, 10, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 8);
    cheque(3, 10, QDateTime(QDate(2024, 3, 31), QTime(23, 0)), 9);
    cheque(4, 10, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), 8);
    cheque(5, 10, QDateTime(QDate(2024, 3, 10), QTime(0, 0)), 8, QStringLiteral("Cancelado"));
    operar([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {4}, QDate(2024, 4, 2)); });

    EXPECT_EQ(listados(SituacaoListaEmitidos::Pendentes), QList<int>({1, 2, 3}));
    EXPECT_EQ(listados(SituacaoListaEmitidos::Baixados), QList<int>({4}));
    EXPECT_EQ(listados(SituacaoListaEmitidos::Todos), QList<int>({1, 2, 3, 4, 5}));
    FiltroChequesEmitidos marco;
    marco.emissaoInicial = QDate(2024, 3, 1);
    marco.emissaoFinal = QDate(2024, 3, 31);
    EXPECT_EQ(listados(SituacaoListaEmitidos::Todos, marco), QList<int>({2, 3, 5}));
    marco.fornecedor = 8;
    EXPECT_EQ(listados(SituacaoListaEmitidos::Pendentes, marco), QList<int>({2}));
    FiltroChequesEmitidos vencimento;  // due 30 days after issue
    vencimento.vencimentoInicial = QDate(2024, 4, 30);
    vencimento.vencimentoFinal = QDate(2024, 4, 30);
    EXPECT_EQ(listados(SituacaoListaEmitidos::Todos, vencimento), QList<int>({3}));
    // An order clause that is not one of the column table's falls back to the first.
    db::Transaction tr(banco, ParametrosEmitido());
    EXPECT_EQ(ListarChequesEmitidos(tr, 1, SituacaoListaEmitidos::Todos, {}, "; DELETE FROM CONTA").size(), 5);
    tr.commit();
}

TEST_P(ChequesEmitidos, AFailedClearingOrUndoLeavesNothingStored)
{
    const QDateTime emissao(QDate(2024, 3, 1), QTime(0, 0));
    cheque(1, 100, emissao);
    cheque(2, 60, emissao);
    const auto intacto = [&](const QString& tabela, int enesima, const std::function<void(db::Transaction&)>& f) {
        SCOPED_TRACE(tabela.toStdString());
        const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasEmitido, EmpresaAtual);
        {
            testedinheiro::FalhaNaEscrita falha(banco, tabela, EmpresaAtual, enesima);
            EXPECT_THROW(operar(f), std::exception);
        }
        EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasEmitido, EmpresaAtual), antes);
    };
    // Mid-clearing: the second cheque's row, then the second debit.
    intacto("CHEQUE_EMITIDO", 2, [](db::Transaction& tr) { BaixarChequesEmitidos(tr, {1, 2}, QDate(2024, 3, 5)); });
    intacto("IT_CONTA", 2, [](db::Transaction& tr) { BaixarChequesEmitidos(tr, {1, 2}, QDate(2024, 3, 5)); });
    operar([](db::Transaction& tr) { BaixarChequesEmitidos(tr, {1, 2}, QDate(2024, 3, 5)); });
    // Mid-undo: the credit after the cheque went back.
    intacto("IT_CONTA", 1, [](db::Transaction& tr) { EstornarBaixaChequeEmitido(tr, 1); });
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
}

class ChequesEmitidosServidor : public ChequesEmitidos {};

TEST_P(ChequesEmitidosServidor, TwoStationsOnOneChequeOnlyOneGoesThrough)
{
    const QDateTime emissao(QDate(2024, 3, 1), QTime(0, 0));
    const struct {
        const char* nome;
        std::function<void(db::Transaction&, int)> operacao;
        bool baixado;
    } casos[] = {
        {"clear", [](db::Transaction& tr, int c) { BaixarChequesEmitidos(tr, {c}, QDate(2024, 3, 5)); }, false},
        {"undo", [](db::Transaction& tr, int c) { EstornarBaixaChequeEmitido(tr, c); }, true},
    };
    int numero = 10;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int c = numero++;
        cheque(c, 100, emissao);
        if (caso.baixado)
            operar([&](db::Transaction& tr) { BaixarChequesEmitidos(tr, {c}, QDate(2024, 3, 5)); });
        const int linhasAntes = lancamentos().size();
        db::Transaction a(banco, ParametrosEmitido());
        caso.operacao(a, c);
        const std::string erroB =
            testedinheiro::corridaDuasEstacoes(a, [&](db::Transaction& tr) { caso.operacao(tr, c); });
        EXPECT_FALSE(erroB.empty());
        EXPECT_EQ(lancamentos().size(), linhasAntes + 1);
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, 1));
    }
}

KELMARIS_ON_BOTH_ENGINES(ChequesEmitidos);
INSTANTIATE_TEST_SUITE_P(Servidor, ChequesEmitidosServidor, ::testing::Values(::testsupport::Engine::Server),
                         ::testsupport::engineName);
