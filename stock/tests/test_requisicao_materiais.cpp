// Material requisition items: the stock exit by difference and the
// production-order write-off that follows the item both ways, from what it
// recorded; every case ends with the ledger closing on the balances.
#include "stock/itens_requisicao.h"
#include "stock/tests/estoque_teste.h"
#include "tests/support/estacoes_paralelas.h"

#include <array>
#include <mutex>

namespace {

class RequisicaoMateriais : public TesteEstoque {
protected:
    void SetUp() override
    {
        TesteEstoque::SetUp();
        item(1, QStringLiteral("ARAME"), "M", 50);
        item(2, QStringLiteral("SOLDA"), "M", 50);
        executar("INSERT INTO REQUISICAO_MATERIAL (EMPRESA, NUMERO, STATUS) VALUES (:E, 1, 'Pendente')",
                 {{"E", EmpresaAtual}});
    }
    // An order and its lines: (seq, material, total, written off).
    void ordem(int numero, double quantidade, std::initializer_list<std::array<double, 4>> linhas,
               const QString& status = QStringLiteral("Pendente"))
    {
        executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, STATUS, QUANTIDADE, QUANTIDADE_PRODUZIDA) "
                 "VALUES (:E, :N, :S, :Q, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}, {"Q", quantidade}});
        for (const auto& l : linhas)
            executar("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE_TOTAL, "
                     "QUANTIDADE_BAIXADA) VALUES (:E, :N, :S, :P, :T, :B)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", int(l[0])}, {"P", int(l[1])}, {"T", l[2]}, {"B", l[3]}});
    }
    double baixada(int ordem, int seq)
    {
        return numero("SELECT QUANTIDADE_BAIXADA FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                      {{"N", ordem}, {"S", seq}});
    }
    QString status(int ordem)
    {
        return ler("SELECT STATUS FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", ordem}});
    }
    ItemMovimento novo(int material, double quantidade, int ordem)
    {
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = 1;
        i.valores = {{"MATERIA_PRIMA", material},
                     {"DESCRICAO", material == 1 ? "ARAME" : "SOLDA"},
                     {"QUANTIDADE", quantidade},
                     {"ULTIMO_CUSTO", 2.0},
                     {"NUMERO_ORDEM_PRODUCAO", ordem > 0 ? QVariant(ordem) : QVariant()}};
        return i;
    }
    ParametrosRequisicao parametros(bool verificaSaldo = false)
    {
        ParametrosRequisicao p;
        p.verificaSaldo = verificaSaldo;
        p.agora = [] { return AgoraTeste; };
        return p;
    }
    ResultadoItemMovimento gravar(ItemMovimento& i, AvisosRequisicao avisos = {}, bool verificaSaldo = false)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento r = GravarItemRequisicao(tr, i, parametros(verificaSaldo), std::move(avisos));
        tr.commit();
        return r;
    }
    void excluir(const ItemMovimento& i, AvisosRequisicao avisos = {})
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ASSERT_EQ(ExcluirItemRequisicao(tr, i, parametros(), std::move(avisos)).situacao,
                  SituacaoItemMovimento::Gravado);
        tr.commit();
    }
    int registros()
    {
        return contar("SELECT COUNT(*) FROM IT_REQUISICAO_MATERIAL_BAIXA WHERE EMPRESA = :E");
    }
};

} // namespace

TEST_P(RequisicaoMateriais, WriteOffFollowsTheQuantityBothWaysAndDeletionGivesBackWhatWasRecorded)
{
    ordem(7, 0, {{1, 1, 20, 0}});
    ItemMovimento i = novo(1, 5, 7);
    struct Passo {
        double quantidade, baixada, saldo;
    };
    for (const Passo p : {Passo{5, 5, 45}, Passo{8, 8, 42}, Passo{6, 6, 44}}) {
        i.valores["QUANTIDADE"] = p.quantidade;
        ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado) << p.quantidade;
        EXPECT_EQ(baixada(7, 1), p.baixada) << p.quantidade;
        EXPECT_EQ(saldo(1), p.saldo) << p.quantidade;
    }
    // A change of anything but material and quantity moves nothing.
    const size_t linhas = razao(1).size();
    i.valores["CENTRO_CUSTO"] = 3;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(razao(1).size(), linhas);
    EXPECT_EQ(baixada(7, 1), 6);
    // The order is fixed once the item is stored.
    i.valores["NUMERO_ORDEM_PRODUCAO"] = 9;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(numero("SELECT NUMERO_ORDEM_PRODUCAO FROM IT_REQUISICAO_MATERIAL WHERE EMPRESA = :E"), 7);
    excluir(i);
    EXPECT_EQ(baixada(7, 1), 0);
    EXPECT_EQ(saldo(1), 50);
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(status(7), QStringLiteral("Pendente"));
    EXPECT_TRUE(razaoFecha(1));
}

TEST_P(RequisicaoMateriais, AMaterialChangeGivesBackTheOldWriteOffAndWritesOffTheNewWhole)
{
    ordem(7, 0, {{1, 1, 10, 0}, {2, 2, 10, 0}});
    ItemMovimento i = novo(1, 4, 7);
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(baixada(7, 1), 4);
    i.valores["MATERIA_PRIMA"] = 2;
    i.valores["QUANTIDADE"] = 6.0;
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(baixada(7, 1), 0);
    EXPECT_EQ(baixada(7, 2), 6);
    EXPECT_EQ(saldo(1), 50);
    EXPECT_EQ(saldo(2), 44);
    EXPECT_EQ(razao(1).back().historico, QStringLiteral("Estorno Saida - Requisição de Materiais"));
    for (int m : {1, 2})
        EXPECT_TRUE(razaoFecha(m)) << m;
}

TEST_P(RequisicaoMateriais, RemaindersAreWrittenOffInLineOrderAndAShortfallIsToldButKept)
{
    ordem(7, 0, {{1, 1, 2, 0}, {2, 1, 10, 0}});
    ordem(8, 0, {{1, 1, 5, 3}});
    auto avisos = std::make_shared<QStringList>();
    ItemMovimento i = novo(1, 5, 7);
    ASSERT_EQ(gravar(i, avisos).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(baixada(7, 1), 2);
    EXPECT_EQ(baixada(7, 2), 3);
    EXPECT_TRUE(avisos->isEmpty());
    // 5 against a remainder of 2: the line is written off and the rest told.
    ItemMovimento j = novo(1, 5, 8);
    ASSERT_EQ(gravar(j, avisos).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(baixada(8, 1), 5);
    EXPECT_EQ(*avisos, QStringList{MensagemSemSaldoOrdem});
    EXPECT_EQ(numero("SELECT QUANTIDADE FROM IT_REQUISICAO_MATERIAL WHERE EMPRESA = :E AND SEQ = :S", {{"S", j.seq}}), 5);
    EXPECT_EQ(status(8), QStringLiteral("Baixada"));
    // Lowered to 3, it still holds its 2: the order keeps them.
    j.valores["QUANTIDADE"] = 3.0;
    ASSERT_EQ(gravar(j, avisos).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(baixada(8, 1), 5);
    // Deleted, each item gives back exactly its own, from its last line backwards.
    excluir(j);
    EXPECT_EQ(baixada(8, 1), 3);
    EXPECT_EQ(status(8), QStringLiteral("Pendente"));
    excluir(i);
    EXPECT_EQ(baixada(7, 1), 0);
    EXPECT_EQ(baixada(7, 2), 0);
    EXPECT_EQ(saldo(1), 50);
    EXPECT_TRUE(razaoFecha(1));
}

TEST(StatusOrdemRequisicao, StatusFromTheOrderQuantities)
{
    struct Caso {
        double quantidade, produzida, total, baixado;
        const char* status;
    };
    const Caso casos[] = {
        {10, 10, 5, 0, "Finalizada"}, {10, 9.99995, 5, 5, "Finalizada"}, {10, 9, 5, 5, "Baixada"},
        {10, 0, 5, 4.9999, "Pendente"}, {0, 0, 5, 5, "Baixada"},         {0, 0, 0, 0, "Baixada"},
        {0, 3, 5, 1, "Pendente"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(StatusOrdemProducaoRequisicao(c.quantidade, c.produzida, c.total, c.baixado),
                  QString::fromLatin1(c.status))
            << c.quantidade << " " << c.produzida << " " << c.total << " " << c.baixado;
}

TEST_P(RequisicaoMateriais, AClosedOrderKeepsItsStatusAndAnOrderWithoutLinesIsWrittenOff)
{
    ordem(7, 10, {{1, 1, 10, 0}}, QStringLiteral("Fechada"));
    ordem(8, 0, {});
    ItemMovimento i = novo(1, 10, 7);
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(baixada(7, 1), 10);
    EXPECT_EQ(status(7), QStringLiteral("Fechada"));
    auto avisos = std::make_shared<QStringList>();
    ItemMovimento j = novo(2, 1, 8);
    ASSERT_EQ(gravar(j, avisos).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(*avisos, QStringList{MensagemSemSaldoOrdem});
    EXPECT_EQ(status(8), QStringLiteral("Baixada"));
}

TEST_P(RequisicaoMateriais, AnOrderHeldByAnotherStationLeavesStockAndOrderAsTheyWere)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "two stations meet on the server";
    ordem(7, 0, {{1, 1, 10, 0}});
    ItemMovimento i = novo(1, 4, 7);
    ASSERT_EQ(gravar(i).situacao, SituacaoItemMovimento::Gravado);
    PrazoEsperaRegistroMs = 300;
    db::Database outra = open();
    db::Transaction trava(outra, db::readCommittedNoWait());
    db::Query u(trava, "UPDATE ORDEM_PRODUCAO SET OBSERVACAO = 'X' WHERE EMPRESA = :E AND NUMERO = 7");
    u.setInt("E", EmpresaAtual);
    u.execute();
    i.valores["QUANTIDADE"] = 9.0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_THROW(GravarItemRequisicao(tr, i, parametros()), ErroRegistroEmUso);
        tr.commit();
    }
    trava.rollback();
    outra.detach();
    EXPECT_EQ(saldo(1), 46);
    EXPECT_EQ(baixada(7, 1), 4);
    EXPECT_EQ(numero("SELECT QUANTIDADE FROM IT_REQUISICAO_MATERIAL WHERE EMPRESA = :E"), 4);
    EXPECT_EQ(numero("SELECT SUM(QUANTIDADE) FROM IT_REQUISICAO_MATERIAL_BAIXA WHERE EMPRESA = :E"), 4);
    EXPECT_TRUE(razaoFecha(1));
}

TEST(ConferenciaRequisicao, ChecksInTheirOrder)
{
    const QString saldoNegativo = QStringLiteral("Estoque insuficiente...\r\n\r\nO Material ARAME ficará com saldo "
                                                 "negativo. Verifique...");
    struct Caso {
        double quantidade;
        bool centro, plano, funcionario;
        double saldo, anterior;
        bool mesmo;
        QString esperado;
    };
    const QString quantidade = QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique...");
    const QString centro = QStringLiteral("Centro de Custo do Material não Informado. Verifique...");
    const QString plano = QStringLiteral("Plano de Contas do Material não Informado. Verifique...");
    const QString funcionario = QStringLiteral("Funcionário do Material não Informado. Verifique...");
    const Caso casos[] = {
        {0.0004, false, false, false, 9, 0, false, quantidade},
        {1, false, false, false, 9, 0, false, centro},
        {1, true, false, false, 9, 0, false, plano},
        {1, true, true, false, 9, 0, false, funcionario},
        // Balance 3: raising a stored 1 to 5 is refused, to 4 accepted.
        {5, true, true, true, 3, 1, true, saldoNegativo},
        {4, true, true, true, 3, 1, true, QString()},
        // A new or replaced material counts its whole quantity.
        {4, true, true, true, 3, 1, false, saldoNegativo},
        {3, true, true, true, 3, 0, false, QString()},
    };
    for (const Caso& c : casos) {
        ConferenciaItemRequisicao k;
        k.quantidade = c.quantidade;
        k.exigeCentroCusto = k.exigePlanoContas = k.exigeFuncionario = true;
        k.centroCustoExiste = c.centro;
        k.planoContasExiste = c.plano;
        k.funcionarioExiste = c.funcionario;
        k.verificaSaldo = true;
        k.saldo = c.saldo;
        k.quantidadeAnterior = c.anterior;
        k.mesmoMaterial = c.mesmo;
        k.descricao = QStringLiteral("ARAME");
        EXPECT_EQ(ConferirItemRequisicao(k), c.esperado) << c.quantidade << " " << c.saldo;
    }
}

TEST_P(RequisicaoMateriais, TwoStationsRequisitioningTheLastUnits)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "two stations meet on the server";
    executar("UPDATE PRODUTO SET SALDO = 5 WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco);
        GravarMovimentacaoEstoque(tr, 2, QStringLiteral("Acerto"), 0, 45, AgoraTeste);
        tr.commit();
    }
    std::mutex m;
    int guardados = 0;
    testeparalelo::emParalelo(2, [&](int, const db::Database& conexao) {
        db::Transaction tr(conexao, db::readCommittedNoWait());
        ItemMovimento i = novo(2, 5, 0);
        const ResultadoItemMovimento r = GravarItemRequisicao(tr, i, parametros(true));
        tr.commit();
        std::lock_guard<std::mutex> l(m);
        guardados += r.situacao == SituacaoItemMovimento::Gravado ? 1 : 0;
    });
    EXPECT_EQ(guardados, 1);
    EXPECT_EQ(saldo(2), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_REQUISICAO_MATERIAL WHERE EMPRESA = :E"), 1);
    EXPECT_TRUE(razaoFecha(2));
}

TEST(LayoutRequisicao, ColumnsAndDescriptionWidthFollowTheSwitches)
{
    struct Caso {
        bool referencia;
        int pares;
        bool ordem;
        int descricao;
        int colunas;
    };
    const Caso casos[] = {
        {false, 0, false, 712, 4}, {true, 0, false, 677, 4},  {false, 1, false, 435, 6}, {true, 1, false, 400, 6},
        {false, 2, false, 300, 8}, {true, 3, false, 300, 10}, {false, 0, true, 621, 5},  {true, 1, true, 309, 7},
        {false, 2, true, 300, 9},
    };
    for (const Caso& c : casos) {
        OpcoesGradeRequisicao o;
        o.referencia = c.referencia;
        o.centroCusto = c.pares >= 1;
        o.equipamento = c.pares >= 2;
        o.funcionario = c.pares >= 3;
        o.ordemProducao = c.ordem;
        const QList<ColunaRequisicao> l = LayoutGradeRequisicao(o);
        SCOPED_TRACE(::testing::Message() << c.referencia << " " << c.pares << " " << c.ordem);
        ASSERT_EQ(l.size(), c.colunas);
        EXPECT_EQ(l[0].campo, c.referencia ? QStringLiteral("REFERENCIA") : QStringLiteral("MATERIA_PRIMA"));
        EXPECT_EQ(l[0].titulo, c.referencia ? QStringLiteral("Referência") : QStringLiteral("Código"));
        EXPECT_EQ(l[0].largura, c.referencia ? 90 : 55);
        EXPECT_EQ(l[1].largura, c.descricao);
        EXPECT_EQ(l.last().campo == QLatin1String("NUMERO_ORDEM_PRODUCAO"), c.ordem);
    }
}

KELMARIS_ON_BOTH_ENGINES(RequisicaoMateriais);
