// Garment production orders: the size rules of the four write-off dialogs and
// of the size entry, orders opened for a manufacturing batch, the write-off
// size by size with the pieces it makes invoiceable on the sales order, and
// the screens over them.
#include "production/producao_faccao.h"
#include "production/telas_production.h"
#include "production/umov_abertura_ordem_producao_por_lote_fabricacao.h"
#include "production/umov_ordem_producao_faccao.h"
#include "production/umov_ordem_producao_faccao_baixa.h"
#include "production/umov_ordem_producao_faccao_baixa_grade_produto.h"
#include "production/umov_ordem_producao_faccao_grade_produto.h"
#include "frames/dialogos.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/os/numbers.h"
#include "printing/ordem_producao_faccao_texto.h"
#include "printing/uimprimir_dos.h"
#include "services/impressao_texto.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/recusa_banco.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <random>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// The fixed day of the whole suite. SetUp sets the station clock to 10:00 of this date, the
// helpers date their orders with it, and the printing test looks for it as 10/05/2024.
const QDate Hoje(2024, 5, 10);

// Builds a size array from its leading values: entry 0 is size 01, and sizes left out stay 0
// through the value initialisation. So tamanhos({0, 5}) means five pieces of size 02. The list
// must not be longer than the array, since the index is not checked.
QuantidadesTamanho tamanhos(std::initializer_list<double> v)
{
    QuantidadesTamanho t{};
    size_t i = 0;
    for (double x : v)
        t[i++] = x;
    return t;
}

// A grid whose first sizes are labelled T1, T2 and so on, while the rest keep an empty label. A
// size without a label counts as outside the grid, which is how the rule tests tell open sizes
// from closed ones without a database.
GradeTamanhos gradeDe(int rotulos)
{
    GradeTamanhos g;
    for (int n = 0; n < rotulos; ++n)
        g.rotulos[static_cast<size_t>(n)] = QStringLiteral("T%1").arg(n + 1);
    return g;
}

// ---- the rules of the size dialogs ----

TEST(RegrasGradeFaccao, TheFourWriteOffMembersCheckTheirBalances)
{
    // One call of the balance rules with its expected answer. The sizes come from the stored item
    // (ordered, written off, written off as second quality) and from what is typed in the two
    // rows. recusado is the zero-based index of the refused size and -1 when the entry is
    // accepted; a refusal because nothing was typed carries index 0 and total 0.
    struct Caso {
        const char* nome;
        MembroBaixaGrade membro;
        QuantidadesTamanho ordenada, baixada, segunda, digitada, digitadaSegunda;
        double saldoTamanho1;  // size 01 with what is typed
        QString mensagem;      // empty: accepted
        int recusado;
        double total;
    };
    // The refused size is named by its grid label, so index 1 of the grid from gradeDe appears as
    // T2.
    const QString negativo2 =
        QStringLiteral("A Quantidade Informada na Grade do Produto do Tamanho T2 está com o Saldo Negativo. Verifique...");
    // A write-off balance is ordered minus written off minus typed: 5 - 0 - 7 = -2 is refused. A
    // reversal adds instead, and its result may not pass the ordered quantity: 10 - 4 + 4 = 10 is
    // taken, 10 - 4 + 5 = 11 is not. The service write-off also subtracts second quality and
    // accepts a negative result, 10 - 12 - 3 = -5. The service reversal counts both qualities
    // already written off: 10 - 3 - 2 + 5 = 10 passes, one more gives 11 and fails.
    const Caso casos[] = {
        {"7 against 5 refused", MembroBaixaGrade::BaixaProducao, tamanhos({5}), {}, {}, tamanhos({7}), {}, -2,
         QStringLiteral("A Quantidade Informada na Grade do Produto do Tamanho T1 está com o Saldo Negativo. "
                        "Verifique..."),
         0, 0},
        {"5 against 5 taken", MembroBaixaGrade::BaixaProducao, tamanhos({5}), {}, {}, tamanhos({5}), {}, 0, {}, -1, 5},
        {"the lower size reported first", MembroBaixaGrade::BaixaProducao, tamanhos({9, 2, 1}), tamanhos({0, 1}), {},
         tamanhos({1, 2, 3}), {}, 8, negativo2, 1, 0},
        {"reversal of all written off", MembroBaixaGrade::EstornoProducao, tamanhos({10}), tamanhos({4}), {},
         tamanhos({4}), {}, 10, {}, -1, 4},
        {"reversal of one more", MembroBaixaGrade::EstornoProducao, tamanhos({10}), tamanhos({4}), {}, tamanhos({5}),
         {}, 11,
         QStringLiteral("A Quantidade Estornada do Tamanho T1 não pode ser Maior que a Quantidade Informada na Ordem "
                        "de Produção. Verifique..."),
         0, 0},
        {"service 12 + 3 against 10", MembroBaixaGrade::BaixaServico, tamanhos({10}), {}, {}, tamanhos({12}),
         tamanhos({3}), -5, {}, -1, 15},
        {"service second quality only", MembroBaixaGrade::BaixaServico, tamanhos({10}), {}, {}, {}, tamanhos({4}), 6,
         {}, -1, 4},
        {"service reversal up to both qualities", MembroBaixaGrade::EstornoServico, tamanhos({10}), tamanhos({3}),
         tamanhos({2}), tamanhos({5}), {}, 10, {}, -1, 5},
        {"service reversal beyond them", MembroBaixaGrade::EstornoServico, tamanhos({10}), tamanhos({3}),
         tamanhos({2}), tamanhos({6}), {}, 11,
         QStringLiteral("A Quantidade Estornada do Tamanho T1 não pode ser Maior que a Quantidade Informada na Ordem "
                        "de Serviço. Verifique..."),
         0, 0},
        {"nothing typed", MembroBaixaGrade::BaixaProducao, tamanhos({5}), {}, {}, {}, {}, 5,
         QStringLiteral("Nenhuma Quantidade Baixada da Grade Informado. Informe uma Quantidade para Prosseguir..."), 0,
         0},
        {"nothing reversed", MembroBaixaGrade::EstornoServico, tamanhos({5}), tamanhos({5}), {}, {}, {}, 0,
         QStringLiteral("Nenhuma Quantidade Estornada da Grade Informado. Informe uma Quantidade para Prosseguir..."), 0,
         0},
    };
    // Six labels cover each size used in the table, so these cases depend on balances alone; sizes
    // beyond the grid have their own test.
    const GradeTamanhos grade = gradeDe(6);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ItemGradeLido item;
        item.ordenada = c.ordenada;
        item.baixada = c.baixada;
        item.baixadaSegunda = c.segunda;
        // The balance is checked for size 01 alone and apart from the verdict. In the third case
        // size 01 still has 9 - 0 - 1 = 8 while the entry is refused for size 02, where 2 - 1 - 2
        // = -1.
        EXPECT_DOUBLE_EQ(SaldoBaixaGrade(c.membro, item, 0, c.digitada[0], c.digitadaSegunda[0]), c.saldoTamanho1);
        // The check walks the sizes from the lowest, so with sizes 02 and 03 both negative the
        // message and the index belong to size 02.
        const BaixaGradeConferida r = ConferirBaixaGrade(c.membro, item, grade, c.digitada, c.digitadaSegunda);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.tamanhoRecusado, c.recusado);
        EXPECT_DOUBLE_EQ(r.total, c.total);
    }
    // The service settlement hands back both rows, the others only the first.
    ItemGradeLido item;
    item.ordenada = tamanhos({10});
    const BaixaGradeConferida s =
        ConferirBaixaGrade(MembroBaixaGrade::BaixaServico, item, grade, tamanhos({12}), tamanhos({3}));
    // The 12 and the 3 must stay apart here: the total of 15 checked above would look the same if
    // the second quality had been added to the first.
    EXPECT_DOUBLE_EQ(s.quantidades[0], 12);
    EXPECT_DOUBLE_EQ(s.segunda[0], 3);
}

// Size 07 has 5 ordered and 2 typed, so its balance would allow it. It is dropped because the grid
// has six labels: its returned quantity is 0 and the total is 1, not 3.
TEST(RegrasGradeFaccao, SizesOutsideTheGridReturnNothing)
{
    ItemGradeLido item;
    item.ordenada = tamanhos({5, 5, 5, 5, 5, 5, 5, 5});
    const BaixaGradeConferida r = ConferirBaixaGrade(MembroBaixaGrade::BaixaProducao, item, gradeDe(6),
                                                     tamanhos({1, 0, 0, 0, 0, 0, 2}), {});
    ASSERT_TRUE(r.aceita());
    EXPECT_DOUBLE_EQ(r.quantidades[6], 0);
    EXPECT_DOUBLE_EQ(r.total, 1);
}

// The size entry has no balance to respect. It refuses a negative size, ignores sizes outside the
// grid and confirms nothing when the sum is zero; the second half checks which sizes the dialog
// starts from.
TEST(RegrasGradeFaccao, SizeEntryAndTheSizesItOpensWith)
{
    // The flags of the sizes that exist, taken from the six labels, decide which typed values
    // count.
    const auto existe = gradeDe(6).existentes();
    const EntradaGradeConferida negativo = ConferirEntradaGrade(tamanhos({3, -1}), existe);
    // The answer is the zero-based position, so the -1 typed in the second size gives 1. The valid
    // 3 before it does not rescue the entry.
    EXPECT_EQ(negativo.tamanhoNegativo, 1);
    EXPECT_FALSE(negativo.confirmada);
    // 10 + 20 + 5 = 35. The 9 sits at size 07 and the 0.5 at size 15, both past the sixth label,
    // so neither reaches the total.
    const EntradaGradeConferida ok = ConferirEntradaGrade(tamanhos({10, 20, 5, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0.5}),
                                                          existe);
    ASSERT_TRUE(ok.confirmada);
    EXPECT_DOUBLE_EQ(ok.confirmada->total, 35) << "sizes outside the grid count 0";
    // Fractions are kept as typed here: 1.25 + 0.5 = 1.75. Rounding belongs to the opening by
    // batch, tested below.
    EXPECT_DOUBLE_EQ(ConferirEntradaGrade(tamanhos({1.25, 0.5}), existe).confirmada->total, 1.75);
    EXPECT_FALSE(ConferirEntradaGrade({}, existe).confirmada);

    ItemGradeLido guardado;
    // The stored sizes belong to product 7. They are offered again only while the row still has
    // that product, because the sizes of one product say nothing about another.
    guardado.produto = 7;
    guardado.ordenada = tamanhos({4, 2});
    EXPECT_DOUBLE_EQ(TamanhosIniciais(guardado, 7)[0], 4);
    EXPECT_DOUBLE_EQ(TamanhosIniciais(guardado, 8)[0], 0) << "a replaced product opens empty";
    EXPECT_DOUBLE_EQ(TamanhosIniciais(std::nullopt, 7)[0], 0) << "a new row opens empty";
}

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2 and 0.5 gives 0; rounding halves up
// would give 3 and 1 for the last two. The halves are exact in binary, so they are true ties,
// while 2.4999 is simply nearer to 2.
TEST(RegrasGradeFaccao, BatchSizesRoundHalvesToEven)
{
    const std::pair<double, double> casos[] = {{1.5, 2}, {2.5, 2}, {0.5, 0}, {3.5, 4}, {2.4999, 2}, {7, 7}, {0, 0}};
    for (const auto& [v, esperado] : casos)
        EXPECT_DOUBLE_EQ(ArredondarTamanhoLote(v), esperado) << v;
}

// The arguments are: whether the row is new, its product now, the product stored for it, and the
// product its sizes were typed for. The rule fires when a stored row changed product and the sizes
// were not typed for the new one, as in 3 over a stored 2 with sizes still of 2.
TEST(RegrasGradeFaccao, AReplacedProductNeedsItsSizes)
{
    EXPECT_FALSE(TrocaProdutoSemGrade(true, 2, 0, 0)) << "a new row";
    EXPECT_FALSE(TrocaProdutoSemGrade(false, 2, 2, 2)) << "the same product";
    EXPECT_TRUE(TrocaProdutoSemGrade(false, 3, 2, 2)) << "replaced, sizes of the old one";
    EXPECT_FALSE(TrocaProdutoSemGrade(false, 3, 2, 3)) << "replaced, sizes typed again";
}

// ---- on the database ----

class ProducaoFaccao : public TesteComModulo {
protected:
    // The base set-up runs first because what follows works on the module and the connection. The
    // parameter row has to be inserted before AbrirParametrosEmpresa, which loads it.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // A short first wait keeps the test that meets a held record quick. The value is global,
        // so TearDown resets it.
        PrimeiraEsperaRegistroMs = 10;
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, TIPO_ORDEM_PRODUCAO, TIPO_LOTE) VALUES "
                 "(:E, 'CONFECCAO TESTE', 'Facção', 'Lote Fabricacao')",
                 {{"E", EmpresaAtual}});
        // Loads the row just inserted. A test that changes PARSIS later must call this again, as
        // the ones for references and for production batches do.
        dm->AbrirParametrosEmpresa();
        // A fixed clock keeps dates taken from the station equal to Hoje on any day the suite
        // runs.
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 0)); });
        // Grid 1: sizes P, M, G, GG, XG, XXG (01 to 06).
        executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03, "
                 "TAMANHO_04, TAMANHO_05, TAMANHO_06) VALUES (:E, 1, 'ADULTO', 'P', 'M', 'G', 'GG', 'XG', 'XXG')",
                 {{"E", EmpresaAtual}});
        // Colour 3 is the one both item helpers write, and its description AZUL is what the
        // messages and the printed order show.
        executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'AZUL')", {{"E", EmpresaAtual}});
        produto(10, "CAM10");
        produto(11, "CAM11");
    }
    // Undoes the global settings before the base class closes the module; a clock or wait left
    // behind would reach the next test.
    void TearDown() override
    {
        ReiniciarEsperaRegistro();
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }

    // The description is derived from the code (CAMISA 10), but the reference is free, which lets
    // one test give product 12 the reference "10" and so clash with the code of product 10.
    void produto(int codigo, const char* referencia, int grade = 1, const char* tipo = "2")
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, REFERENCIA, "
                 "GRADE_PRODUTO, CONTROLA_LOTE) VALUES (:E, :C, :D, 'PC', :T, '1', :R, :G, '1')",
                 {{"E", EmpresaAtual},
                  {"C", codigo},
                  {"D", QStringLiteral("CAMISA %1").arg(codigo)},
                  {"T", tipo},
                  {"R", referencia},
                  {"G", grade}});
    }
    // A sales order header. A batch of 0 is stored as NULL, meaning the order belongs to no
    // manufacturing batch. The total is a plain figure, not the sum of the items written by
    // itemPedido.
    void pedido(int numero, int loteFabricacao, const char* status = "Liberado", double total = 100)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, TOTAL, NUMERO_LOTE_FABRICACAO, "
                 "NUMERO_PEDIDO) VALUES (:E, :N, 1, :D, :S, :T, :L, :OC)",
                 {{"E", EmpresaAtual},
                  {"N", numero},
                  {"D", QDateTime(Hoje, QTime(0, 0))},
                  {"S", status},
                  {"T", total},
                  {"L", loteFabricacao > 0 ? QVariant(loteFabricacao) : QVariant()},
                  {"OC", QStringLiteral("OC%1").arg(numero)}});
    }
    // A sales item whose quantity is the sum of its sizes. Its batch is its own and may differ
    // from that of the order. aFaturar fills the item's overall quantity to invoice and
    // aFaturarGrade the one per size; they are independent here, so a test can have 5 to invoice
    // overall and 0 in each size.
    void itemPedido(int numero, int seq, int prod, const QuantidadesTamanho& t, const QVariant& lote = {},
                    double aFaturar = 0, const QuantidadesTamanho& aFaturarGrade = {})
    {
        QVariantMap p{{"E", EmpresaAtual}, {"N", numero}, {"S", seq},       {"P", prod},
                      {"L", lote},         {"A", aFaturar}, {"R", QStringLiteral("CAM%1").arg(prod)}};
        double soma = 0;
        QStringList colunas, valores;
        // Column names cannot be bound as parameters, so they are joined into the statement while
        // the values stay bound. Both lists get their entries in the same order, sizes then to
        // invoice, and must remain parallel.
        for (int n = 0; n < TamanhosGrade; ++n) {
            colunas << ColunaTamanho("QUANTIDADE_TAMANHO_GRADE_", n) << ColunaTamanho("QUANTIDADE_A_FATURAR_GRADE_", n);
            valores << QStringLiteral(":T%1").arg(n) << QStringLiteral(":F%1").arg(n);
            p.insert(QStringLiteral("T%1").arg(n), t[static_cast<size_t>(n)]);
            p.insert(QStringLiteral("F%1").arg(n), aFaturarGrade[static_cast<size_t>(n)]);
            soma += t[static_cast<size_t>(n)];
        }
        // Q serves twice in the statement: as the quantity and, times 10, as the item total.
        p.insert("Q", soma);
        executar(QStringLiteral("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, COR, "
                                "GRADE_PRODUTO, LOTE, QUANTIDADE, A_FATURAR, TOTAL, %1) VALUES (:E, :N, :S, :P, :R, 3, "
                                "1, :L, :Q, :A, :Q * 10, %2)")
                     .arg(colunas.join(", "), valores.join(", ")),
                 p);
    }
    // A garment order item typed by hand (no link) or opened from a sales item.
    void ordemComItem(int numero, int seq, const QuantidadesTamanho& t, std::optional<int> pedido = {},
                      std::optional<int> seqPedido = {})
    {
        // The header is updated if it already exists, so several items can be added to one order
        // by calling again with another seq. QUANTIDADE is not written here; a test that needs the
        // header total sets it itself.
        executar("UPDATE OR INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, EMISSAO) VALUES (:E, :N, :D) "
                 "MATCHING (EMPRESA, NUMERO)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"D", QDateTime(Hoje, QTime(0, 0))}});
        // Without a sales order and item both link columns are NULL, which is the state of an item
        // typed by hand. Such an item can be written off, but there is nothing on the sales side
        // to move.
        QVariantMap p{{"E", EmpresaAtual}, {"N", numero}, {"S", seq},
                      {"PN", pedido ? QVariant(*pedido) : QVariant()}, {"PS", seqPedido ? QVariant(*seqPedido) : QVariant()}};
        QStringList colunas, valores;
        double soma = 0;
        // The written-off columns start at an explicit 0 in each size, so the balance equals what
        // was ordered.
        for (int n = 0; n < TamanhosGrade; ++n) {
            colunas << ColunaTamanho("QUANTIDADE_TAMANHO_GRADE_", n) << ColunaTamanho("QUANTIDADE_BAIXADA_GRADE_", n);
            valores << QStringLiteral(":T%1").arg(n) << QStringLiteral("0");
            p.insert(QStringLiteral("T%1").arg(n), t[static_cast<size_t>(n)]);
            soma += t[static_cast<size_t>(n)];
        }
        p.insert("Q", soma);
        executar(QStringLiteral("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, REFERENCIA, COR, "
                                "GRADE_PRODUTO, QUANTIDADE, QUANTIDADE_BAIXADA, PEDIDO_NUMERO, PEDIDO_SEQ, %1) VALUES "
                                "(:E, :N, :S, 10, 'CAM10', 3, 1, :Q, 0, :PN, :PS, %2)")
                     .arg(colunas.join(", "), valores.join(", ")),
                 p);
    }

    // Runs a query for a single number and binds the company itself, so callers leave E out. No
    // row and NULL both come back as -1, which keeps them apart from a stored 0: comparing with 0
    // fails if the row is missing.
    double numero(const QString& sql, const QVariantMap& p = {})
    {
        QVariantMap v = p;
        v.insert("E", EmpresaAtual);
        const QString t = ler(sql, v);
        return t == QLatin1String("<nenhum>") || t == QLatin1String("<null>") ? -1.0 : t.toDouble();
    }
    // Written-off pieces of one size. The size is zero-based like the arrays, so 1 reads column
    // 02.
    double baixado(int ordem, int seq, int tamanho)
    {
        return numero(QStringLiteral("SELECT %1 FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                          .arg(ColunaTamanho("QUANTIDADE_BAIXADA_GRADE_", tamanho)),
                      {{"N", ordem}, {"S", seq}});
    }
    // Pieces of one size that the sales item may invoice, with the same zero-based size; a
    // write-off raises this figure and a reversal lowers it.
    double aFaturar(int pedidoNumero, int seq, int tamanho)
    {
        return numero(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S")
                          .arg(ColunaTamanho("QUANTIDADE_A_FATURAR_GRADE_", tamanho)),
                      {{"N", pedidoNumero}, {"S", seq}});
    }
    // One write-off or reversal in a transaction of its own, as one station would do it. An empty
    // answer means accepted and is committed; a message rolls back, so a refusal can be followed
    // by another attempt. If the call throws, the commit is not reached. Passing another
    // connection plays a second station.
    QString baixar(int ordem, int seq, const QuantidadesTamanho& q, bool estorno, const db::Database* conexao = nullptr)
    {
        db::Transaction tr(conexao ? *conexao : banco, db::readCommittedNoWait());
        const QString r = BaixarGradeOrdemProducao(tr, EmpresaAtual, ordem, seq, q, estorno);
        if (r.isEmpty())
            tr.commit();
        else
            tr.rollback();
        return r;
    }
};

// Four sales orders separate the two kinds of batch. The manufacturing batch is on the order
// header, the production batch on each item; order 1 has both 15 and 99 on its items, order 3 has
// 15 on its item alone, and order 4 has batch 7 with nothing to invoice.
TEST_P(ProducaoFaccao, BatchOpeningByItsKindOfBatch)
{
    pedido(1, 15);
    // Fractional sizes on purpose: the order opened from them must hold 2 and 2, so this item
    // counts 4 in the sums expected below.
    itemPedido(1, 1, 10, tamanhos({1.5, 2.5}), 15, 4);
    itemPedido(1, 2, 11, tamanhos({3}), 99, 0);
    pedido(2, 15, "Cancelado");
    itemPedido(2, 1, 10, tamanhos({8}), 15, 8);
    pedido(3, 0);
    itemPedido(3, 1, 11, tamanhos({0, 6}), 15, 6);
    pedido(4, 0);
    itemPedido(4, 1, 10, tamanhos({2}), 7, 0);

    db::Transaction tr(banco, db::readCommittedNoWait());
    // fabricacao selects the header batch when true and the item batch when false; lote 0 stands
    // for no batch given. itens and quantidade are what the opened order must hold.
    struct Caso {
        const char* nome;
        bool fabricacao;
        int lote;
        std::vector<int> pedidos;
        int itens;
        double quantidade;
    };
    // By manufacturing batch, order 1 gives 2 + 2 + 3 = 7 from both items. Without a batch, orders
    // 1 and 3 give 4 + 3 + 6 = 13, including the second item of order 1, which has nothing to
    // invoice itself. By item batch 15, the item with batch 99 drops out and 4 + 6 = 10 remain.
    const Caso casos[] = {
        // Every item of order 1, whatever its own batch; the cancelled order left out.
        {"Fabricacao 15", true, 15, {1}, 2, 7},
        // Orders with something still to invoice.
        {"Producao without batch", false, 0, {1, 3}, 3, 13},
        // Only the items of item batch 15.
        {"Producao 15", false, 15, {1, 3}, 2, 10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ListaPedidosLote l = ListarPedidosLote(tr, EmpresaAtual, c.fabricacao, c.lote);
        std::vector<int> listados;
        for (const PedidoLote& p : l.pedidos)
            listados.push_back(p.numero);
        EXPECT_EQ(listados, c.pedidos);
        // Opens the order from exactly the sales orders listed, as the screen does. Batch 0 is
        // handed on as no value, so the new order is not tied to a batch numbered 0.
        const int ordem = AbrirOrdemProducaoLote(tr, EmpresaAtual, c.fabricacao, c.lote,
                                                 c.lote > 0 ? std::optional<int>(c.lote) : std::nullopt, listados, Hoje);
        // The header repeats on each joined row, so MIN merely returns its single value beside the
        // aggregates over the items.
        db::Query q(tr, "SELECT COUNT(*), SUM(I.QUANTIDADE), MIN(O.QUANTIDADE), MIN(O.STATUS) FROM IT_ORDEM_PRODUCAO I "
                        "JOIN ORDEM_PRODUCAO O ON O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO "
                        "WHERE I.EMPRESA = :E AND I.NUMERO = :N");
        q.setInt("E", EmpresaAtual);
        q.setInt("N", ordem);
        q.open();
        EXPECT_EQ(q.field(0).asInt(), c.itens);
        EXPECT_DOUBLE_EQ(q.field(1).asDouble(), c.quantidade);
        EXPECT_DOUBLE_EQ(q.field(2).asDouble(), c.quantidade) << "the header is the sum of its items";
        EXPECT_EQ(q.field(3).asString(), "Pendente");
    }
    // Sizes 1.5 and 2.5 became 2 and 2, the item 4, linked to its sales item.
    db::Query i(tr, "SELECT QUANTIDADE_TAMANHO_GRADE_01, QUANTIDADE_TAMANHO_GRADE_02, QUANTIDADE, PEDIDO_NUMERO, "
                    "PEDIDO_SEQ, LOTE, QUANTIDADE_BAIXADA, COR, GRADE_PRODUTO FROM IT_ORDEM_PRODUCAO "
                    "WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 1");
    // Order 1 is the one opened by the first case, the first number in an empty table; its item 1
    // comes from the sales item with 1.5 and 2.5.
    i.setInt("E", EmpresaAtual);
    i.open();
    EXPECT_DOUBLE_EQ(i.field(0).asDouble(), 2);
    EXPECT_DOUBLE_EQ(i.field(1).asDouble(), 2);
    EXPECT_DOUBLE_EQ(i.field(2).asDouble(), 4);
    EXPECT_EQ(i.field(3).asInt(), 1);
    EXPECT_EQ(i.field(4).asInt(), 1);
    EXPECT_EQ(i.field(5).asInt(), 15);
    EXPECT_DOUBLE_EQ(i.field(6).asDouble(), 0);
    EXPECT_EQ(i.field(7).asInt(), 3);
    EXPECT_EQ(i.field(8).asInt(), 1);
    // The three orders are not committed yet, so the question is asked within the same
    // transaction, where they can be seen.
    EXPECT_TRUE(ExisteOrdemProducaoLote(tr, EmpresaAtual, 15));
    EXPECT_FALSE(ExisteOrdemProducaoLote(tr, EmpresaAtual, 16));
    tr.rollback();
}

// The opening writes a header and then its items, so a failure at the second of three items would
// leave a partial order if the steps were not in one transaction. The test forces that failure and
// expects both tables empty.
TEST_P(ProducaoFaccao, ABatchOpeningThatFailsHalfwayLeavesNothing)
{
    pedido(1, 15);
    itemPedido(1, 1, 10, tamanhos({2}), 15, 2);
    itemPedido(1, 2, 11, tamanhos({0, 3}), 15, 3);
    itemPedido(1, 3, 10, tamanhos({1}), 15, 1);
    RegistrarTelasProduction();
    // Both rights are granted because the opening screen goes on to the order screen once an order
    // exists.
    concederAcesso({QStringLiteral("frmmov_abertura_ordem_producao_por_lote_fabricacao"),
                    QStringLiteral("frmmov_ordem_producao")});
    testsupport::ScriptedDialogs d;
    auto a = std::make_unique<Tfrmmov_abertura_ordem_producao_por_lote_fabricacao>();
    a->show();
    a->edtlote_fabricacao->setText(QStringLiteral("15"));
    a->btnfiltrarClick();
    // Asserted before the trigger is created: a failed ASSERT leaves the test at once, and the
    // trigger would then stay behind in the database.
    ASSERT_EQ(a->lista().pedidos.size(), 1u);
    // The header and the first item are written; the second item is refused.
    executar(QStringLiteral("CREATE OR ALTER TRIGGER TESTE_FALHA_ABERTURA_LOTE FOR IT_ORDEM_PRODUCAO BEFORE INSERT "
                            "AS BEGIN IF (NEW.EMPRESA = %1 AND NEW.SEQ = 2) THEN NEW.NUMERO = 1 / 0; END")
                 .arg(EmpresaAtual));
    // Answers are queued before the click, since the question is asked while btngerarClick is
    // still running.
    d.answer(ui::Button::Yes);
    EXPECT_ANY_THROW(a->btngerarClick());
    a->close();
    // The trigger is part of the database, not of this transaction, so it has to be dropped before
    // later tests insert second items for the same company.
    executar("DROP TRIGGER TESTE_FALHA_ABERTURA_LOTE");
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E"), 0);
    // The number is not kept on the screen either, so nothing can go on to open an order that was
    // rolled back.
    EXPECT_EQ(a->ordemGerada(), 0);
}

// Follows one item of 5 pieces in size M through partial write-offs, a reversal, and the two ways
// a reversal is refused: by the order's own balance and by pieces already invoiced on the sales
// order.
TEST_P(ProducaoFaccao, WriteOffAndReversalMoveThePiecesToInvoice)
{
    pedido(1, 15);
    // The item has 5 to invoice overall, but each size starts at 0; the sizes are released by the
    // write-offs. That is why aFaturar follows baixado from here on.
    itemPedido(1, 1, 10, tamanhos({0, 5}), 15, 5);
    ordemComItem(1, 1, tamanhos({0, 5}), 1, 1);
    // The quantities add up over separate write-offs: 3, then 2, gives 5 written off and 5 to
    // invoice.
    EXPECT_EQ(baixar(1, 1, tamanhos({0, 3}), false), "");
    EXPECT_EQ(baixar(1, 1, tamanhos({0, 2}), false), "");
    EXPECT_DOUBLE_EQ(baixado(1, 1, 1), 5);
    EXPECT_DOUBLE_EQ(aFaturar(1, 1, 1), 5);
    EXPECT_DOUBLE_EQ(numero("SELECT QUANTIDADE_BAIXADA FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 1"), 5);
    // Nothing more is open.
    EXPECT_EQ(baixar(1, 1, tamanhos({0, 1}), false),
              "A Quantidade Informada na Grade do Produto do Tamanho M está com o Saldo Negativo. Verifique...");
    // Both sides go down together: 5 - 2 = 3 written off and 3 left to invoice.
    EXPECT_EQ(baixar(1, 1, tamanhos({0, 2}), true), "");
    EXPECT_DOUBLE_EQ(baixado(1, 1, 1), 3);
    EXPECT_DOUBLE_EQ(aFaturar(1, 1, 1), 3);
    // Two of the three pieces are invoiced meanwhile: three cannot come back.
    executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_A_FATURAR_GRADE_02 = 1 WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    // Reversing 3 passes the order's balance, as 3 are written off, but the sales item has only 1
    // left to invoice, so it is refused for that reason.
    EXPECT_EQ(baixar(1, 1, tamanhos({0, 3}), true), MensagemEstornoFaturado);
    EXPECT_DOUBLE_EQ(baixado(1, 1, 1), 3) << "the refusal left the item as it was";
    // Four is more than the 3 written off, 5 - 3 + 4 = 6 against 5 ordered, so the quantity
    // message is given rather than the invoicing one.
    EXPECT_EQ(baixar(1, 1, tamanhos({0, 4}), true),
              "A Quantidade Estornada do Tamanho M não pode ser Maior que a Quantidade Informada na Ordem de Produção. "
              "Verifique...");
    // An item typed by hand has no sales item to release.
    ordemComItem(2, 1, tamanhos({4}));
    // Without a link the write-off ends at the order item; it must succeed rather than fail for
    // want of a sales item.
    EXPECT_EQ(baixar(2, 1, tamanhos({4}), false), "");
    EXPECT_DOUBLE_EQ(baixado(2, 1, 0), 4);
}

// The balance has to be taken from the stored item at the time of the write-off, not from what a
// dialog read earlier, or two stations could write off 8 pieces of 6.
TEST_P(ProducaoFaccao, TwoStationsWritingOffOneItemAreBothCounted)
{
    pedido(1, 15);
    itemPedido(1, 1, 10, tamanhos({6}), 15, 6);
    ordemComItem(1, 1, tamanhos({6}), 1, 1);
    // Both dialogs read 6 open; the second write-off meets the first one's rows.
    const db::Database outra = testsupport::openDatabase(GetParam());
    EXPECT_EQ(baixar(1, 1, tamanhos({4}), false), "");
    // The first 4 are committed, so the balance is 6 - 4 - 4 = -2 and the second 4 is refused; the
    // 2 that follow fit exactly.
    EXPECT_EQ(baixar(1, 1, tamanhos({4}), false, &outra),
              "A Quantidade Informada na Grade do Produto do Tamanho P está com o Saldo Negativo. Verifique...");
    EXPECT_EQ(baixar(1, 1, tamanhos({2}), false, &outra), "");
    EXPECT_DOUBLE_EQ(baixado(1, 1, 0), 6);
    EXPECT_DOUBLE_EQ(aFaturar(1, 1, 0), 6);
}

// A write-off changes the order item and the sales item together. When the sales item cannot be
// had, the order item must not keep its half.
TEST_P(ProducaoFaccao, ASalesItemHeldElsewhereLeavesTheWriteOffUndone)
{
    pedido(1, 15);
    itemPedido(1, 1, 10, tamanhos({6}), 15, 6);
    ordemComItem(1, 1, tamanhos({6}), 1, 1);
    // Limits the whole wait for the record to 300 ms, so the refusal comes soon instead of after
    // the normal deadline.
    PrazoEsperaRegistroMs = 300;
    db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
    // Sets a column to its own value: the row is held by the open transaction while its data stay
    // as they were.
    db::Query u(segura, "UPDATE IT_PEDIDO_VENDA SET A_FATURAR = A_FATURAR WHERE EMPRESA = :E AND NUMERO = 1");
    u.setInt("E", EmpresaAtual);
    u.execute();
    // The wait ends in an exception, not in a message like the size refusals. It leaves baixar
    // before the commit, which is why both figures below are still 0.
    EXPECT_THROW(baixar(1, 1, tamanhos({2}), false), ErroRegistroEmUso);
    segura.rollback();
    EXPECT_DOUBLE_EQ(baixado(1, 1, 0), 0);
    EXPECT_DOUBLE_EQ(aFaturar(1, 1, 0), 0);
}

// Inserts, changes and deletions in random order, with a list in memory as the model. After each
// committed step the header total, each item quantity and the number of items must agree with the
// stored rows.
TEST_P(ProducaoFaccao, OrderTotalStaysTheSumOfItsItemsThroughRandomEdits)
{
    executar("INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, QUANTIDADE) VALUES (:E, 1, 0)", {{"E", EmpresaAtual}});
    const DeclaracaoMovimento decl = DeclaracaoItensOrdemFaccao(false);
    const RegrasItemMovimento regras = RegrasItemOrdemFaccao();
    std::vector<ItemMovimento> guardados;
    // A fixed seed makes each run take the same steps, so the step number in the trace is enough
    // to repeat a failure.
    std::mt19937 sorteio(86);
    // Draws a product and 0 to 3 pieces for each of the six sizes. A draw may be all zeros, an
    // item without quantity, and the save reports what became of it; the model follows that answer
    // rather than assuming a stored row.
    const auto linha = [&](ItemMovimento& i) {
        i.valores[QStringLiteral("PRODUTO")] = sorteio() % 2 ? 10 : 11;
        i.valores[QStringLiteral("COR")] = 3;
        for (int n = 0; n < TamanhosGrade; ++n)
            i.valores[ColunaTamanho("QUANTIDADE_TAMANHO_GRADE_", n)] = n < 6 ? double(sorteio() % 4) : 0.0;
    };
    for (int passo = 0; passo < 25; ++passo) {
        SCOPED_TRACE(passo);
        db::Transaction tr(banco, db::readCommittedNoWait());
        // With no items left there is nothing to change or delete, so the step is an insert.
        // Otherwise 0 inserts, 1 retypes and 2 deletes.
        const unsigned acao = guardados.empty() ? 0 : sorteio() % 3;
        if (acao == 0) {
            ItemMovimento i;
            i.empresa = EmpresaAtual;
            i.numero = 1;
            linha(i);
            // A typed quantity is never what is stored: the sizes' sum is.
            i.valores[QStringLiteral("QUANTIDADE")] = 999;
            // The item is passed to the save and then kept, so that later steps edit or delete
            // this same item. An empty one that was not stored must not enter the model.
            const ResultadoItemMovimento r = GravarItemMovimento(tr, decl, i, regras);
            if (r.situacao == SituacaoItemMovimento::Gravado)
                guardados.push_back(i);
        } else {
            const size_t k = sorteio() % guardados.size();
            // A reference into the vector: after the erase it no longer denotes this item, so
            // nothing may use it past that point.
            ItemMovimento& i = guardados[k];
            if (acao == 1) {
                linha(i);
                const ResultadoItemMovimento r = GravarItemMovimento(tr, decl, i, regras);
                // Retyping an item to zero in each size removes it from the order, and the model
                // drops it too.
                if (r.situacao == SituacaoItemMovimento::Removido)
                    guardados.erase(guardados.begin() + static_cast<long>(k));
            } else {
                ExcluirItemMovimento(tr, decl, i, regras);
                guardados.erase(guardados.begin() + static_cast<long>(k));
            }
        }
        // Committed before checking, since the reading helpers do not use this transaction.
        tr.commit();
        // SUM over no rows is NULL, which numero returns as -1; max turns that into the 0 expected
        // of an order whose last item went.
        ASSERT_NEAR(numero("SELECT QUANTIDADE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 1"),
                    std::max(0.0, numero("SELECT SUM(QUANTIDADE) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 1")),
                    1e-6)
            << "the order's total is its items' sum";
        // Adding six columns is enough because linha writes 0 to the other sizes. A stored 999
        // from the insert would show up here.
        ASSERT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 1 AND "
                         "ABS(QUANTIDADE - (QUANTIDADE_TAMANHO_GRADE_01 + QUANTIDADE_TAMANHO_GRADE_02 + "
                         "QUANTIDADE_TAMANHO_GRADE_03 + QUANTIDADE_TAMANHO_GRADE_04 + QUANTIDADE_TAMANHO_GRADE_05 + "
                         "QUANTIDADE_TAMANHO_GRADE_06)) > 0.0001"),
                  0)
            << "an item's quantity is its sizes' sum";
        ASSERT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 1"),
                  static_cast<double>(guardados.size()));
    }
}

// ---- the screens ----

TEST_P(ProducaoFaccao, SizeDialogShowsTheGridAndHandsBackConfirmedSizes)
{
    ordemComItem(1, 1, tamanhos({4, 2}));
    testsupport::ScriptedDialogs d;
    // Identifies the stored item by order and seq; the product tells the dialog whether the stored
    // sizes still apply, and the grid which sizes to open.
    PedidoGradeItem p;
    p.numero = 1;
    p.seq = 1;
    p.produto = 10;
    p.grade = 1;
    p.referencia = QStringLiteral("CAM10");
    p.descricaoProduto = QStringLiteral("CAMISA 10");
    p.descricaoCor = QStringLiteral("AZUL");
    // Stored sizes shown; only the grid's six sizes open; a negative refused.
    d.onDialog([](QDialog& janela) {
        // The cast is to a reference, so a different dialog throws here instead of being driven by
        // mistake.
        auto& g = dynamic_cast<Tfrmmov_ordem_producao_faccao_grade_produto&>(janela);
        g.show();
        EXPECT_EQ(g.lbltamanho[1]->text(), "M");
        EXPECT_EQ(g.edtquantidade_tamanho_grade[0]->text(), "4,000");
        EXPECT_TRUE(g.edtquantidade_tamanho_grade[5]->isEnabled());
        // Index 6 is size 07, the first one without a label in grid 1.
        EXPECT_FALSE(g.edtquantidade_tamanho_grade[6]->isEnabled());
        g.edtquantidade_tamanho_grade[1]->setText(QStringLiteral("-1"));
        g.btngravarClick();
        // A refused entry leaves the dialog open without an answer, so the correction can be typed
        // in the same dialog.
        EXPECT_FALSE(g.resposta);
        g.edtquantidade_tamanho_grade[1]->setText(QStringLiteral("3"));
        g.btngravarClick();
        return g.result();
    });
    // The reply to the negative-size message must be queued before the dialog is opened by the
    // call below.
    d.answerOk();
    std::optional<GradeConfirmada> r = InformarGradeItem(p, nullptr);
    EXPECT_EQ(d.shown().front().text, MensagemTamanhoNegativo.arg(QStringLiteral("M")));
    ASSERT_TRUE(r);
    // The stored 4 of size P, left alone, plus the 3 typed for M.
    EXPECT_DOUBLE_EQ(r->total, 7);
    // A replaced product opens empty; Esc hands back nothing.
    p.produto = 11;
    d.onDialog([](QDialog& janela) {
        auto& g = dynamic_cast<Tfrmmov_ordem_producao_faccao_grade_produto&>(janela);
        g.show();
        EXPECT_EQ(g.edtquantidade_tamanho_grade[0]->text(), "0,000");
        g.edtquantidade_tamanho_grade[0]->setText(QStringLiteral("9"));
        g.reject();
        return g.result();
    });
    EXPECT_FALSE(InformarGradeItem(p, nullptr));
}

// Checks the running balance on the dialog, the refusal of 7 against 5, and an item that no longer
// exists when the dialog opens.
TEST_P(ProducaoFaccao, WriteOffDialogRefusesMoreThanIsOpen)
{
    ordemComItem(1, 1, tamanhos({5}));
    testsupport::ScriptedDialogs d;
    PedidoBaixaGrade p;
    p.numero = 1;
    p.seq = 1;
    p.grade = 1;
    p.referencia = QStringLiteral("CAM10");
    d.onDialog([](QDialog& janela) {
        auto& g = dynamic_cast<TfrmBaixaGradeProduto&>(janela);
        g.show();
        EXPECT_EQ(g.edtsaldo_tamanho_grade[0]->text(), "5,000");
        EXPECT_EQ(g.edttamanho[0]->text(), "P");
        EXPECT_FALSE(g.edtquantidade[6]->isEnabled());
        // A production write-off has no second-quality row, so its fields are not created; code
        // using them must allow for null.
        EXPECT_EQ(g.edtquantidade_2[0], nullptr);
        g.edtquantidade[0]->setText(QStringLiteral("7"));
        // Setting the text does not move the focus, so the step that runs on leaving the field is
        // called by hand. It refreshes the balance to 5 - 7 = -2, while the refusal itself waits
        // for the save button.
        g.saiuTamanho(0);
        EXPECT_EQ(g.edtsaldo_tamanho_grade[0]->text(), "-2,000");
        g.btngravarClick();
        EXPECT_FALSE(g.resposta);
        g.edtquantidade[0]->setText(QStringLiteral("5"));
        g.btngravarClick();
        return g.result();
    });
    d.answerOk();
    const std::optional<RespostaBaixaGrade> r = InformarBaixaGrade(MembroBaixaGrade::BaixaProducao, p, nullptr);
    EXPECT_EQ(d.shown().front().text,
              "A Quantidade Informada na Grade do Produto do Tamanho P está com o Saldo Negativo. Verifique...");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->quantidades[0], 5);
    // An item gone meanwhile: told, and nothing handed back.
    p.seq = 9;
    d.onDialog([](QDialog& janela) {
        janela.show();
        // Lets pending events run, so the dialog can find the item missing and close before its
        // result is read.
        QApplication::processEvents();
        return janela.result();
    });
    d.answerOk();
    EXPECT_FALSE(InformarBaixaGrade(MembroBaixaGrade::EstornoProducao, p, nullptr));
    EXPECT_EQ(d.lastText(), MensagemOrdemProducaoInexistente);
}

// A new order is stored with total 0 by its save itself: nothing written
// after the order's row can leave it stored without its total.
TEST_P(ProducaoFaccao, ANewOrderIsStoredWithItsZeroTotalByItsOwnSave)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_producao")});
    // Any later write of a header still without total is refused.
    testsupport::RecusaDoBanco recusa([this](const QString& sql) { executar(sql); }, QStringLiteral("FOR ORDEM_PRODUCAO BEFORE UPDATE"),
                                      QStringLiteral("NEW.EMPRESA = %1 AND OLD.QUANTIDADE IS NULL").arg(EmpresaAtual));
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_faccao>();
    telasteste::mostrar(*t);
    telasteste::entrar(t->edtnumero_ordem_producao, QStringLiteral("OP-7"));
    d.answerOk(); // the save prints: an order without items has nothing to print
    telasteste::clicar(t->btnGravar);
    QApplication::processEvents();
    // Errors refused by the database are collected in recusa, so an error caught on the way still
    // fails the test, with its text.
    EXPECT_TRUE(recusa.erros.isEmpty()) << qPrintable(recusa.erros.join(QLatin1Char('\n')));
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND QUANTIDADE = 0 AND "
                     "NUMERO_ORDEM_PRODUCAO = 'OP-7'"),
              1);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND QUANTIDADE IS NULL"), 0);
    t->close();
}

// Goes through the order screen as a user would: header, an item by sizes, the same item retyped,
// an incomplete item, and a product replaced without new sizes. After each accepted step the
// stored total is the sum of the items.
TEST_P(ProducaoFaccao, OrderScreenKeepsItemAndOrderTotalsAsSums)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_producao")});
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_faccao>();
    t->show();
    t->edtnumero_ordem_producao->setText(QStringLiteral("OP-1"));
    // An item needs an order number, so the header is saved before the first row, here with total
    // 0.
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    const int numeroOrdem = t->numeroDocumento();
    ASSERT_GT(numeroOrdem, 0);
    EXPECT_DOUBLE_EQ(numero("SELECT QUANTIDADE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N",
                            {{"N", numeroOrdem}}),
                     0);
    // Queues the typing and then opens the size dialog from the current row. The sizes are
    // captured by value in the inner callback, which fills the six fields of the grid, zeros
    // included, so that sizes from an earlier entry are cleared.
    const auto tipar = [&](const QuantidadesTamanho& q) {
        d.onDialog([q](QDialog& janela) {
            auto& g = dynamic_cast<Tfrmmov_ordem_producao_faccao_grade_produto&>(janela);
            g.show();
            for (int n = 0; n < 6; ++n)
                g.edtquantidade_tamanho_grade[static_cast<size_t>(n)]->setText(os::formatNumber(q[static_cast<size_t>(n)], 3));
            g.btngravarClick();
            return g.result();
        });
        t->informarGrade();
    };
    auto& linha = t->RxDBGrid1->dados;
    // Reads the database rather than the screen, so the check covers what was saved.
    const auto total = [&] {
        return numero("SELECT QUANTIDADE FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numeroOrdem}});
    };
    // Sizes 10, 20 and 5: item 35, order 35.
    t->RxDBGrid1->novaLinha();
    // The product goes in before the sizes because the sizes are remembered together with the
    // product they were typed for.
    linha.field("PRODUTO").setText(QStringLiteral("10"));
    linha.field("COR").setText(QStringLiteral("3"));
    tipar(tamanhos({10, 20, 5}));
    ASSERT_TRUE(t->gravarItem());
    EXPECT_DOUBLE_EQ(total(), 35);
    // Retyped 10 and 10: the order goes down by 15.
    tipar(tamanhos({10, 10}));
    ASSERT_TRUE(t->gravarItem());
    EXPECT_DOUBLE_EQ(total(), 20);
    EXPECT_EQ(t->edttotal->text(), "20,000");
    // A second item without colour is refused and stays to be completed.
    t->RxDBGrid1->novaLinha();
    linha.field("PRODUTO").setText(QStringLiteral("11"));
    tipar(tamanhos({1}));
    d.answerOk();
    // The refused row keeps its product and sizes, so filling in the colour is enough to save it
    // and the total becomes 20 + 1 = 21.
    EXPECT_FALSE(t->gravarItem());
    EXPECT_EQ(d.lastText(), "Cor do Produto não informado. Verifique...");
    linha.field("COR").setText(QStringLiteral("3"));
    ASSERT_TRUE(t->gravarItem());
    EXPECT_DOUBLE_EQ(total(), 21);
    // The first item's product replaced without its sizes is refused.
    linha.first();
    linha.edit();
    linha.field("PRODUTO").setText(QStringLiteral("11"));
    d.answerOk();
    EXPECT_FALSE(t->gravarItem());
    EXPECT_EQ(d.lastText(), MensagemTrocaProdutoFaccao);
    // Drops the edit, so the stored row and the total of 21 stay as they were.
    t->RxDBGrid1->cancelar();
    EXPECT_DOUBLE_EQ(total(), 21);
    // Both items must be stored with an explicit written-off 0, overall and in size 01, and not
    // NULL.
    EXPECT_EQ(numero("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND "
                     "QUANTIDADE_BAIXADA = 0 AND QUANTIDADE_BAIXADA_GRADE_01 = 0",
                     {{"N", numeroOrdem}}),
              2);
    t->close();
}

// With the company working by reference, the same text "10" can mean the reference of product 12
// or the code of product 10. Typing must find the first, and a choice made in the lookup must keep
// the second.
TEST_P(ProducaoFaccao, ByReferenceTheLookupsProductStaysOnTheRowWithItsOwnReference)
{
    executar("UPDATE PARSIS SET UTILIZA_REFERENCIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The setting is read from the loaded parameters, so they are loaded again before the screen
    // is created.
    dm->AbrirParametrosEmpresa();
    // Product 12's reference is product 10's code.
    produto(12, "10");
    RegistrarTelasProduction();
    // Puts a scripted lookup under the name of the product lookup; it returns whatever code is set
    // in escolher.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    concederAcesso({QStringLiteral("frmmov_ordem_producao")});
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_faccao>();
    t->show();
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    GradeDetalhe* g = t->RxDBGrid1;
    auto& linha = g->dados;
    // The key press below acts on column 0, so the test first makes sure that this column is the
    // reference.
    ASSERT_EQ(g->modelo->column(0).field, QStringLiteral("REFERENCIA"));
    // Typed, "10" is a reference; chosen in the lookup, 10 is that product.
    g->novaLinha();
    linha.field("REFERENCIA").setText(QStringLiteral("10"));
    EXPECT_EQ(linha.field("PRODUTO").asInt(), 12);
    g->cancelar();
    g->setFocus();
    g->novaLinha();
    // The new row is the last one; the lookup opens for the current cell.
    g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
    ConsultaRoteirizada::escolher = 10;
    QTest::keyClick(g, Qt::Key_F4);
    QApplication::processEvents();
    // If the chosen code were written to the reference column and looked up as typed text, the row
    // would end up with product 12.
    EXPECT_EQ(linha.field("PRODUTO").asInt(), 10);
    EXPECT_EQ(linha.field("REFERENCIA").asString(), QStringLiteral("CAM10"));
    EXPECT_EQ(linha.field("DESCRICAO_PRODUTO").asString(), QStringLiteral("CAMISA 10"));
    t->close();
}

// The batch on an order item can come from two places: a manufacturing batch copied at the
// opening, or a production batch typed by the user. Checking the copied one as if it had been
// typed would erase it.
TEST_P(ProducaoFaccao, AnOrderOpenedForABatchKeepsItsBatchWhenSavedOnTheScreen)
{
    // Batch 15 is a manufacturing batch: no production batch of that number exists.
    pedido(1, 15);
    itemPedido(1, 1, 10, tamanhos({2, 2}), 15, 4);
    int ordem = 0;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ordem = AbrirOrdemProducaoLote(tr, EmpresaAtual, true, 15, 15, {1}, Hoje);
        tr.commit();
    }
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_producao")});
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_faccao>();
    t->show();
    t->carregar(ordem);
    auto& linha = t->RxDBGrid1->dados;
    ASSERT_FALSE(linha.isEmpty());
    linha.first();
    const auto lote = [&] {
        return ler("SELECT LOTE FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 1",
                   {{"E", EmpresaAtual}, {"N", ordem}});
    };
    // New sizes typed in the dialog, then the row left through the batch column.
    d.onDialog([](QDialog& janela) {
        auto& g = dynamic_cast<Tfrmmov_ordem_producao_faccao_grade_produto&>(janela);
        g.show();
        g.edtquantidade_tamanho_grade[0]->setText(QStringLiteral("3"));
        g.btngravarClick();
        return g.result();
    });
    t->informarGrade();
    // Leaving the column without having changed it must be accepted and must not look the batch
    // up.
    EXPECT_TRUE(t->RxDBGrid1->aoSairColuna(QStringLiteral("LOTE")));
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(lote(), "15");
    // Size P goes from 2 to 3 while M keeps its 2, so the item is 5.
    EXPECT_DOUBLE_EQ(numero("SELECT QUANTIDADE FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N",
                            {{"N", ordem}}),
                     5);
    EXPECT_EQ(linha.field("LOTE").asInt(), 15);
    // A batch typed over it is checked as any typed batch: one that does not
    // exist is not kept.
    linha.edit();
    linha.field("LOTE").setText(QStringLiteral("77"));
    // The save itself succeeds; what is lost is the batch, stored as NULL, and not the row.
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(lote(), "<null>");
    t->close();
}

// The write-off screen from its list to the stored figures, followed by the messages for an item
// with nothing open and for an empty list.
TEST_P(ProducaoFaccao, WriteOffScreenWritesOffThroughItsDialog)
{
    pedido(1, 15);
    itemPedido(1, 1, 10, tamanhos({0, 5}), 15, 5);
    ordemComItem(1, 1, tamanhos({0, 5}), 1, 1);
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_producao_faccao_baixa")});
    testsupport::ScriptedDialogs d;
    auto b = std::make_unique<Tfrmmov_ordem_producao_faccao_baixa>();
    b->show();
    ASSERT_EQ(b->linhas().size(), 1u);
    d.onDialog([](QDialog& janela) {
        auto& g = dynamic_cast<TfrmBaixaGradeProduto&>(janela);
        // The same dialog class serves the four kinds of write-off, so the test checks which one
        // the button asked for.
        EXPECT_EQ(g.membro(), MembroBaixaGrade::BaixaProducao);
        g.show();
        g.edtquantidade[1]->setText(QStringLiteral("5"));
        g.btngravarClick();
        return g.result();
    });
    b->btnbaixarClick();
    EXPECT_DOUBLE_EQ(baixado(1, 1, 1), 5);
    EXPECT_DOUBLE_EQ(aFaturar(1, 1, 1), 5);
    // The screen starts on pending items, so the finished item leaves the list as soon as it is
    // refreshed.
    EXPECT_TRUE(b->linhas().empty()) << "no longer pending";
    // Esc in the reversal dialog writes nothing.
    b->rbtodos->setChecked(true);
    ASSERT_EQ(b->linhas().size(), 1u);
    // The reversal acts on the current row, which has to be chosen again after the list was
    // refilled.
    b->DBGrid1->setCurrentCell(0, 0);
    d.onDialog([](QDialog& janela) {
        janela.show();
        janela.reject();
        return janela.result();
    });
    b->btnestornarClick();
    EXPECT_DOUBLE_EQ(baixado(1, 1, 1), 5);
    d.answerOk();
    b->btnbaixarClick();
    EXPECT_EQ(d.lastText(), "A Referência  CAM10  Cor  AZUL  já se encontra Baixada. Verifique...");
    // Back on the pending filter the list is empty, so the same button has no order to act on and
    // gives another message.
    b->rbpendente->setChecked(true);
    d.answerOk();
    b->btnbaixarClick();
    EXPECT_EQ(d.lastText(), "Ordem de Produção não selecionada. Verifique...");
    b->close();
}

// An item carried over from an earlier system without its written-off
// quantity has nothing written off: it is pending, not written off.
TEST_P(ProducaoFaccao, WriteOffListsAnItemWithoutWrittenOffQuantityAsPending)
{
    ordemComItem(1, 1, tamanhos({4, 2}));
    // NULL compares as neither equal nor less in SQL, so a filter on the plain column would leave
    // the item out of the pending list.
    executar("UPDATE IT_ORDEM_PRODUCAO SET QUANTIDADE_BAIXADA = NULL WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_producao_faccao_baixa")});
    testsupport::ScriptedDialogs d;
    auto b = std::make_unique<Tfrmmov_ordem_producao_faccao_baixa>();
    b->show();
    EXPECT_EQ(b->linhas().size(), 1u);
    // The other filter is checked too, so the item cannot appear in both lists.
    b->rbbaixado->click();
    EXPECT_TRUE(b->linhas().empty());
    b->close();
}

TEST_P(ProducaoFaccao, WriteOffScreenAnswersItsButtonsAltKeys)
{
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_producao_faccao_baixa")});
    testsupport::ScriptedDialogs d;
    auto b = std::make_unique<Tfrmmov_ordem_producao_faccao_baixa>();
    b->show();
    // Key shortcuts are delivered to the active window, so the test waits until the screen is
    // really active before pressing keys.
    QApplication::setActiveWindow(b.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(b.get()));
    // An empty list: both buttons say so, whichever key pressed them.
    for (const Qt::Key tecla : {Qt::Key_B, Qt::Key_E}) {
        SCOPED_TRACE(tecla);
        d.answerOk();
        // Counting the messages before the key tells a new message from the one of the previous
        // round, whose text is identical.
        const size_t antes = d.shown().size();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b.get(), tecla, Qt::AltModifier);
        // A button's accelerator clicks it a moment later.
        for (int i = 0; i < 50 && d.shown().size() == antes; ++i)
            QTest::qWait(10);
        ASSERT_EQ(d.shown().size(), antes + 1);
        EXPECT_EQ(d.lastText(), "Ordem de Produção não selecionada. Verifique...");
    }
    b->close();
}

// After a save the screen is on a new order with the focus on its number. Typing an existing
// number and Enter must then load that order, as it does on a screen just opened.
TEST_P(ProducaoFaccao, AfterAnF10SaveANumberTypedWithEnterOpensThatOrder)
{
    ordemComItem(1, 1, tamanhos({4, 2}));
    executar("UPDATE ORDEM_PRODUCAO SET NUMERO_ORDEM_PRODUCAO = 'OP-UM', QUANTIDADE = 6 WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_ordem_producao")});
    testsupport::ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ordem_producao_faccao>();
    t->show();
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    // Order 1 exists, so the proposed number is 2; the F10 save below stores that one.
    ASSERT_EQ(t->edtCadastro->text().trimmed(), "2") << "a new order proposed";
    // The F10 save prints: an order without items has nothing to print.
    d.answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), "Ordem de Produção a imprimir não informado ou inexistente. Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}}),
              "1");
    // The message shown by the print took the activation, so the screen is made active again
    // before looking at the focus.
    QApplication::setActiveWindow(t.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    ASSERT_EQ(QApplication::focusWidget(), t->edtCadastro) << "a new order, on its number";
    // Selecting the text makes the typed 1 replace the proposed number instead of being added to
    // it.
    t->edtCadastro->selectAll();
    QTest::keyClicks(t->edtCadastro, QStringLiteral("1"));
    QTest::keyClick(t->edtCadastro, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t->numeroDocumento(), 1);
    EXPECT_EQ(t->edtnumero_ordem_producao->text(), "OP-UM");
    t->close();
}

// The opening screen by manufacturing batch: the missing batch, the list with its total, the order
// opened and shown, and the question before a second order for the same batch.
TEST_P(ProducaoFaccao, BatchOpeningScreenOpensTheOrderAndAsksBeforeASecondOne)
{
    pedido(1, 15);
    itemPedido(1, 1, 10, tamanhos({2, 2}), 15, 4);
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_abertura_ordem_producao_por_lote_fabricacao"),
                    QStringLiteral("frmmov_ordem_producao")});
    testsupport::ScriptedDialogs d;
    auto a = std::make_unique<Tfrmmov_abertura_ordem_producao_por_lote_fabricacao>();
    a->show();
    d.answerOk();
    a->btnfiltrarClick();
    EXPECT_EQ(d.lastText(), "Lote de Fabricação não Informado. Verifique...");
    a->edtlote_fabricacao->setText(QStringLiteral("15"));
    a->btnfiltrarClick();
    ASSERT_EQ(a->lista().pedidos.size(), 1u);
    EXPECT_EQ(a->edtquantidade->text(), "4,000");
    int abertas = 0;
    // Arms a callback for the next modal window, which must happen before the click because the
    // click does not return until that window closes. It counts only garment order screens but
    // closes whatever window appeared, so a wrong one fails the count instead of blocking the
    // test.
    const auto fecharOrdem = [&abertas] {
        telasteste::aoAbrirModal([&abertas](QWidget* janela) {
            if (qobject_cast<Tfrmmov_ordem_producao_faccao*>(janela))
                ++abertas;
            janela->close();
        });
    };
    d.answer(ui::Button::Yes);
    fecharOrdem();
    a->btngerarClick();
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO_LOTE_FABRICACAO = 15"), 1);
    // Once more for the same batch: asked, and "Não" opens nothing.
    d.answer(ui::Button::Yes).answer(ui::Button::No);
    a->btngerarClick();
    EXPECT_EQ(d.lastText(), "Já existe Ordem de Produção para o Lote 15. Deseja gerar outra?");
    EXPECT_EQ(numero("SELECT COUNT(*) FROM ORDEM_PRODUCAO WHERE EMPRESA = :E"), 1);
    a->close();
}

} // namespace

namespace {

// With production batches the filter may be left empty, and the screen then asks for a batch for
// the order. Esc there is an answer, not a cancellation: the order is still opened, without a
// batch.
TEST_P(ProducaoFaccao, BatchPromptOpensEmptyAndEscLeavesTheOrderWithoutBatch)
{
    executar("UPDATE PARSIS SET TIPO_LOTE = 'Lote Producao' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The kind of batch is part of the loaded parameters, so they are read again before the screen
    // exists.
    dm->AbrirParametrosEmpresa();
    pedido(1, 0);
    itemPedido(1, 1, 10, tamanhos({3}), 15, 3);
    RegistrarTelasProduction();
    concederAcesso({QStringLiteral("frmmov_abertura_ordem_producao_por_lote_fabricacao"),
                    QStringLiteral("frmmov_ordem_producao")});
    testsupport::ScriptedDialogs d;
    auto a = std::make_unique<Tfrmmov_abertura_ordem_producao_por_lote_fabricacao>();
    a->show();
    a->btnfiltrarClick();
    ASSERT_EQ(a->lista().pedidos.size(), 1u) << "without a batch: the orders with something to invoice";
    // A text left by an earlier lookup is not offered as the batch.
    TextoPesquisa = QStringLiteral("77");
    // Both questions that come before the batch prompt are answered with yes.
    d.answer(ui::Button::Yes).answer(ui::Button::Yes);
    d.onDialog([](QDialog& janela) {
        EXPECT_TRUE(TextoPesquisa.isEmpty());
        EXPECT_EQ(RotuloPesquisa, "Digite o Lote da Ordem de Produção.");
        janela.reject();
        return int(QDialog::Rejected);
    });
    telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
    a->btngerarClick();
    ASSERT_GT(a->ordemGerada(), 0);
    EXPECT_EQ(ler("SELECT NUMERO_LOTE_FABRICACAO FROM ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", a->ordemGerada()}}),
              "<null>");
    // The sales item has batch 15, but the order was left without one, and that holds for its
    // items as well.
    EXPECT_EQ(ler("SELECT LOTE FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", a->ordemGerada()}}),
              "<null>");
    a->close();
}

// Prints an order through a small template written by the test and compares the preview. The
// fields are runs of underscores filled in order, so a value missing or out of place shifts the
// text that follows.
TEST_P(ProducaoFaccao, GarmentOrderOnTheTextPrinterFillsItsTemplate)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The print code finds its template under the docs folder of this global path; a temporary
    // folder keeps the test away from real templates.
    PastaServidor = pasta.path();
    QDir().mkpath(pasta.filePath(QStringLiteral("docs")));
    // The text printer as a preview, read as it is shown.
    PortaImpressora1 = QStringLiteral("lpt1.TXT");
    testsupport::PreviasMostradas previas;
    ImpressaoDos = 2;
    // One header line, then the item's grid block: "<repete>" and six lines
    // of which the first, third and fifth print per item (the 15 size names,
    // reference and colour; the 15 quantities and the quantity; a rule).
    const auto runs = [](int n, int largura) {
        QByteArray l;
        for (int c = 0; c < n; ++c)
            l += QByteArray(largura, '_') + ' ';
        return l;
    };
    {
        QFile f(pasta.filePath(QStringLiteral("docs/ordem_producao_faccao.kvp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The names line has 17 fields, 15 sizes plus reference and colour; the quantities line
        // has 16, 15 sizes plus the item's quantity. The xx, yy and zz lines are the second,
        // fourth and sixth of the block and must not appear in the print.
        f.write("OP " + runs(11, 12) + "\r\n<repete>\r\n" + runs(17, 6) + "\r\nxx\r\n" + runs(16, 6) +
                "\r\nyy\r\n--\r\nzz\r\nTOTAL ____\r\nFIM\r\n");
    }
    ordemComItem(1, 1, tamanhos({2, 5}));
    executar("UPDATE ORDEM_PRODUCAO SET NUMERO_ORDEM_PRODUCAO = 'OP-77', TIPO_TECIDO = 'MALHA', QUANTIDADE = 7 "
             "WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs d;
    EXPECT_TRUE(EmpresaOrdemProducaoFaccao());
    // Printing stops at the window asking for the copies, so its confirmation is arranged before
    // the button is clicked.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* copias = dynamic_cast<Tfrmselecao_copias_imprimir*>(janela);
        ASSERT_NE(copias, nullptr);
        copias->btnSim->click();
    });
    // The print screen takes the order to print from this document key, which must therefore be
    // set before the button is used.
    ChaveDocumento chave;
    chave.numero = 1;
    DefinirChaveDocumento(chave);
    {
        Tfrmimprimir_dos hub;
        const bool impresso = hub.btnordem_producaoClick();
        // The messages shown on the way are joined only to explain a failed print in the test
        // output.
        QStringList textos;
        for (const auto& m : d.shown())
            textos << m.text;
        EXPECT_TRUE(impresso) << textos.join(QLatin1Char('|')).toStdString();
    }
    QFile saida(ArquivoImpressora.previa());
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    // Runs of blanks and line ends become single blanks, so the comparison depends on the values
    // and their order, not on column widths.
    const QString impresso = QString::fromLatin1(saida.readAll()).simplified();
    EXPECT_TRUE(impresso.startsWith(QStringLiteral("OP OP-77 "))) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("10/05/2024"))) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("MALHA"))) << impresso.toStdString();
    // The item: its grid's six labels, reference and colour, then the 15
    // quantities as stored and the item's quantity; the order's total.
    EXPECT_TRUE(impresso.contains(QStringLiteral("P M G GG XG XXG CAM10 AZUL 2 5 0 0 0 0 0 0 0 0 0 0 0 0 0 7,000 -- "
                                                 "TOTAL 07 FIM")))
        << impresso.toStdString();
    for (const char* nunca : {"xx", "yy", "zz"})
        EXPECT_FALSE(impresso.contains(QString::fromLatin1(nunca))) << impresso.toStdString();
    // These settings are global and not reset by TearDown, so they are cleared here for the tests
    // that follow.
    ImpressaoDos = 0;
    PortaImpressora1.clear();
    PastaServidor.clear();
}

} // namespace

// Runs each TEST_P of the fixture once per database engine, the engine reaching the tests through
// GetParam. The plain rule tests at the top need no database and run once.
KELMARIS_ON_BOTH_ENGINES(ProducaoFaccao);
