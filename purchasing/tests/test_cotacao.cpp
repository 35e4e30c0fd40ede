// Quotations: item figures and header totals kept by differences, the
// quotation and its details removed together, the suppliers' prices stored
// and compared, the last purchase of each material, and the printed
// comparison holding every supplier.
#include "frames/dialogos.h"
#include "frames/relatorio_base.h"
#include "printing/ficha_cotacao.h"
#include "purchasing/cotacao.h"
#include "purchasing/umov_cotacao_preco.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "purchasing/relatorio_precos_cotacao.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "platform/report/document.h"
#include "tests/support/dinheiro_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

namespace cotacao {
namespace {

// Tests the quotation module at three levels: rule functions called directly, the stored tables,
// and the price screen with its printed or mailed comparison. The fixture helpers insert a
// quotation header with zero totals first, then suppliers and items, since item() goes through
// GravarItem, which moves the totals of a header that must already exist. The stored header is
// then compared with a recount from the items. Suppliers 11 and 12 come from this fixture;
// supplier 10 and the registered materials come from the base one. The last item number is shared
// through ultimaSeq.
class Cotacao : public FixturaPedidoCompra {
protected:
    // The base SetUp runs first because the inserts need its database and company. Supplier 10,
    // used throughout the tests, is already there afterwards.
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 11, 'BETA METAIS')", {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 12, 'GAMA FERRO')", {{"E", EmpresaAtual}});
    }
    void cotacao(int numero)
    {
        executar("INSERT INTO COTACAO (EMPRESA, NUMERO, EMISSAO, BASE_IPI, VALOR_IPI, TOTAL_MATERIA_PRIMA, TOTAL) "
                 "VALUES (:E, :N, '2026-12-01', 0, 0, 0, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    // The code is a QVariant so that a null one can be stored: such a supplier is known by its
    // typed name alone and gets no column of prices.
    void fornecedor(int numero, int seq, QVariant codigo, const char* nome)
    {
        executar("INSERT INTO IT_COTACAO_FORNECEDOR (EMPRESA, NUMERO, SEQ, FORNECEDOR, NOME_FORNECEDOR) "
                 "VALUES (:E, :N, :S, :F, :NOME)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"F", codigo}, {"NOME", QString::fromUtf8(nome)}});
    }
    // Stores an item the way the program does, through GravarItem. A seq of 0 asks for a new row,
    // and the number given to it is written back into the item; any other seq rewrites that
    // existing row. The caller checks gravado, because a refusal comes back as a result and not as
    // an exception.
    ResultadoItem item(int numero, int material, double quantidade, double valor, double ipi, int seq = 0)
    {
        Item i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.seq = seq;
        i.materiaPrima = material;
        // The printed and mailed reports are searched for these descriptions, so changing one here
        // means changing the expected texts too.
        i.descricao = material == 5 ? QStringLiteral("PARAFUSO 6MM")
                      : material == 6 ? QStringLiteral("CHAPA 3MM")
                                      : QStringLiteral("MATERIAL AVULSO");
        i.figuras.quantidadeCompra = quantidade;
        i.figuras.valor = valor;
        i.figuras.ipi = ipi;
        // Cleared before the call so that an exception cannot leave the previous item's number
        // looking like this one's.
        ultimaSeq = 0;
        const ResultadoItem r = GravarItem(banco, i);
        ultimaSeq = i.seq;
        return r;
    }
    // The four values follow the field order of Totais: IPI base, IPI value, material total, grand
    // total. They are what the header row holds, with no calculation, so that they can be set
    // against recalculado().
    Totais cabecalhoArmazenado(int numero)
    {
        return {ler(QStringLiteral("SELECT BASE_IPI FROM COTACAO WHERE EMPRESA = :E AND NUMERO = :N"),
                    {{"E", EmpresaAtual}, {"N", numero}}).toDouble(),
                ler(QStringLiteral("SELECT VALOR_IPI FROM COTACAO WHERE EMPRESA = :E AND NUMERO = :N"),
                    {{"E", EmpresaAtual}, {"N", numero}}).toDouble(),
                ler(QStringLiteral("SELECT TOTAL_MATERIA_PRIMA FROM COTACAO WHERE EMPRESA = :E AND NUMERO = :N"),
                    {{"E", EmpresaAtual}, {"N", numero}}).toDouble(),
                ler(QStringLiteral("SELECT TOTAL FROM COTACAO WHERE EMPRESA = :E AND NUMERO = :N"),
                    {{"E", EmpresaAtual}, {"N", numero}}).toDouble()};
    }
    // Derives the totals through TotaisArmazenados instead of reading the header columns. The
    // transaction only reads and is left without a commit.
    Totais recalculado(int numero)
    {
        db::Transaction tr(banco);
        return TotaisArmazenados(tr, EmpresaAtual, numero);
    }
    // The table name is put into the text because SQL parameters can stand for values but not for
    // identifiers. The callers pass literals.
    int contar(const char* tabela, int numero)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N")
                       .arg(QString::fromLatin1(tabela)),
                   {{"E", EmpresaAtual}, {"N", numero}})
            .toInt();
    }
    // Stores a purchase invoice from supplier 10 with one item. The header is matched on company
    // and number, so a second call with the same number rewrites its receipt date, freight and
    // product total and adds another item; that call needs its own seq.
    void entrada(int numero, const char* recebimento, double frete, double totalProduto, int material, double valor,
                 double total, double icms, int seq = 1)
    {
        executar("UPDATE OR INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, RECEBIMENTO, VALOR_FRETE, TOTAL_PRODUTO) "
                 "VALUES (:E, :N, 10, :R, :F, :T) MATCHING (EMPRESA, NUMERO)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"R", QString::fromLatin1(recebimento)}, {"F", frete},
                  {"T", totalProduto}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, VALOR, TOTAL, ICMS) "
                 "VALUES (:E, :N, :S, :M, :V, :T, :I)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"M", material}, {"V", valor}, {"T", total},
                  {"I", icms}});
    }
    // Number of the item last passed to item(). Copy it before the next call if the row is to be
    // changed or removed later.
    int ultimaSeq = 0;
};

// Uses EXPECT so that one run reports every differing figure. EXPECT_DOUBLE_EQ allows a difference
// of 4 units in the last place, which near zero means practically none.
void esperarTotais(const Totais& a, const Totais& b)
{
    EXPECT_DOUBLE_EQ(a.baseIpi, b.baseIpi);
    EXPECT_DOUBLE_EQ(a.valorIpi, b.valorIpi);
    EXPECT_DOUBLE_EQ(a.totalMateriaPrima, b.totalMateriaPrima);
    EXPECT_DOUBLE_EQ(a.total, b.total);
}

// Checks the arithmetic without a database. Two purchase units at factor 12 give 24 consumed; 24 x
// 1.50 = 36.00; 10% IPI on that is 3.60; the header total becomes 36.00 + 3.60 = 39.60.
TEST(RegrasCotacao, FigurasDoItemEDiferencaNoCabecalho)
{
    FigurasItem antes;
    antes.quantidadeCompra = 2;
    antes.valor = 1.5;
    antes.ipi = 10;
    CalcularItem(antes, 12);
    EXPECT_DOUBLE_EQ(antes.quantidadeConsumo, 24);
    EXPECT_DOUBLE_EQ(antes.total, 36.00);
    EXPECT_DOUBLE_EQ(antes.baseIpi, 36.00);
    EXPECT_DOUBLE_EQ(antes.valorIpi, 3.60);
    const Totais vazio;
    // An empty item as the "before" side stands for an insertion, so the whole new figures are
    // added to the header.
    const Totais comItem = AplicarDiferenca(vazio, FigurasItem{}, antes);
    EXPECT_DOUBLE_EQ(comItem.total, 39.60);
    EXPECT_DOUBLE_EQ(comItem.totalMateriaPrima, 36.00);

    // Starts from a copy of the calculated item, so the old figures stay available for the
    // difference. At price 2 the total is 24 x 2 = 48.00, 12.00 more, and the IPI goes from 3.60
    // to 4.80.
    FigurasItem depois = antes;
    depois.valor = 2;
    CalcularItem(depois, 12);
    const Totais alterado = AplicarDiferenca(comItem, antes, depois);
    EXPECT_DOUBLE_EQ(alterado.totalMateriaPrima - comItem.totalMateriaPrima, 12.00);
    // Subtracting two binary fractions leaves a tiny error, hence the tolerance here.
    EXPECT_NEAR(alterado.valorIpi - comItem.valorIpi, 1.20, 1e-9);
    // An empty item as the "after" side stands for a removal. The header must return to zero
    // without a floating-point residue: a leftover of 1e-15 would already fail this comparison.
    esperarTotais(AplicarDiferenca(alterado, depois, FigurasItem{}), vazio);

    // Without a conversion factor the purchase quantity is consumed; without a rate there is no IPI.
    FigurasItem semFator;
    semFator.quantidadeCompra = 3;
    semFator.valor = 10.005;
    CalcularItem(semFator, 0);
    EXPECT_DOUBLE_EQ(semFator.quantidadeConsumo, 3);
    // 3 x 10.005 = 30.015, rounded to cents with the half going up: 30.02.
    EXPECT_DOUBLE_EQ(semFator.total, 30.02);
    EXPECT_DOUBLE_EQ(semFator.valorIpi, 0);
}

// Follows the stored header through insertion, change, refusals and removal. Material 5 has a
// conversion factor of 12, so 2 units at 1.50 store 36.00 and 10% IPI adds 3.60.
TEST_P(Cotacao, ItensMovemOCabecalhoPelaDiferencaEConferemComARecontagem)
{
    cotacao(1);
    ASSERT_TRUE(item(1, 5, 2, 1.5, 10).gravado);
    const int seq = ultimaSeq;
    esperarTotais(cabecalhoArmazenado(1), {36.00, 3.60, 36.00, 39.60});
    // Passing the stored number edits the row instead of adding one. The header moves to 48.00 +
    // 4.80 = 52.80; adding the new figures without taking off the old ones would give 92.40.
    ASSERT_TRUE(item(1, 5, 2, 2, 10, seq).gravado);
    esperarTotais(cabecalhoArmazenado(1), {48.00, 4.80, 48.00, 52.80});

    // A material not registered is dropped silently; no consumption quantity is told.
    const ResultadoItem semMaterial = item(1, 999, 1, 1, 0);
    EXPECT_FALSE(semMaterial.gravado);
    EXPECT_TRUE(semMaterial.mensagem.isEmpty());
    const ResultadoItem semQuantidade = item(1, 6, 0, 5, 0);
    EXPECT_FALSE(semQuantidade.gravado);
    EXPECT_EQ(semQuantidade.mensagem, QStringLiteral("Quantidade do Produto não informado. Verifique..."));
    // Neither refusal may leave a row behind.
    EXPECT_EQ(contar("IT_COTACAO", 1), 1);

    // Random edits and removals keep the header equal to its recount.
    QRandomGenerator gerador(74);
    // Mirrors the numbers of the items now stored, so that edits and removals always pick an
    // existing row.
    QList<int> seqs{seq};
    for (int passo = 0; passo < 25; ++passo) {
        // 0 inserts, 1 edits, 2 removes. With no item left an insertion is forced, since the other
        // two need a row to work on.
        const int acao = gerador.bounded(3);
        if (acao == 0 || seqs.isEmpty()) {
            // Dividing by 7 and 13 gives quantities and prices with endless decimals, which puts
            // the rounding under strain. The draws start at 1 because a zero quantity is refused;
            // the IPI rate is 0, 5 or 10.
            ASSERT_TRUE(item(1, gerador.bounded(2) ? 5 : 6, gerador.bounded(1, 50) / 7.0, gerador.bounded(1, 900) / 13.0,
                             gerador.bounded(3) * 5.0)
                            .gravado);
            seqs << ultimaSeq;
        } else if (acao == 1) {
            const int s = seqs[gerador.bounded(seqs.size())];
            // The edit sets material 6 even on a row that held material 5, so the difference must
            // be taken from the figures of the old material and not recalculated with the new
            // one's factor.
            ASSERT_TRUE(item(1, 6, gerador.bounded(1, 50) / 3.0, gerador.bounded(1, 900) / 7.0, 7.5, s).gravado);
        } else {
            const int s = seqs.takeAt(gerador.bounded(seqs.size()));
            ExcluirItem(banco, EmpresaAtual, 1, s);
        }
        // Compared after each step, so a drift is caught at the operation that caused it and
        // cannot be cancelled out by a later one.
        esperarTotais(cabecalhoArmazenado(1), recalculado(1));
    }
}

TEST_P(Cotacao, ExcluirACotacaoLevaSeusDetalhesOuNada)
{
    cotacao(3);
    fornecedor(3, 1, 10, "AÇO D'ÁGUA LTDA");
    ASSERT_TRUE(item(3, 5, 1, 1, 0).gravado);
    ASSERT_TRUE(item(3, 6, 1, 1, 0).gravado);
    LinhaPrecos linha;
    linha.materiaPrima = 5;
    // The fields are the supplier's row number in the quotation, the supplier's code, the price
    // and the ICMS rate.
    linha.precos = {{1, 10, 9.5, 12}};
    GravarPrecos(banco, EmpresaAtual, 3, QDateTime(QDate(2026, 12, 2), QTime()), {linha});
    // Issues a DELETE for the quotation row alone; the details have to go with it inside the same
    // transaction. If the statement throws, the commit is never reached.
    const auto excluir = [this] {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("DELETE FROM COTACAO WHERE EMPRESA = :E AND NUMERO = 3"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.execute();
        tr.commit();
    };
    {
        // The second item's removal fails: the quotation and every detail stay.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_COTACAO"), EmpresaAtual, 2);
        EXPECT_THROW(excluir(), db::Error);
    }
    // Each of the four tables must still hold rows, which shows that a removal stopped halfway
    // undid the part already done.
    for (const char* t : {"COTACAO", "IT_COTACAO", "IT_COTACAO_FORNECEDOR", "IT_COTACAO_PRECO_FORNECEDOR"})
        EXPECT_GT(contar(t, 3), 0) << t;
    excluir();
    for (const char* t : {"COTACAO", "IT_COTACAO", "IT_COTACAO_FORNECEDOR", "IT_COTACAO_PRECO_FORNECEDOR"})
        EXPECT_EQ(contar(t, 3), 0) << t;
}

// A quotation's supplier may be typed by name with code 0, but a code other than 0 must be
// registered. A name of blanks counts as missing. An absent refusal is turned into an empty
// string, so it fails the comparison instead of throwing.
TEST_P(Cotacao, FornecedorSemNomeOuNaoCadastradoERecusado)
{
    db::Transaction tr(banco);
    EXPECT_EQ(RecusaFornecedor(tr, EmpresaAtual, 0, QStringLiteral("  ")).value_or(QString()),
              QStringLiteral("Fornecedor da Cotação não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(RecusaFornecedor(tr, EmpresaAtual, 77, QStringLiteral("X")).value_or(QString()),
              QStringLiteral("Fornecedor não cadastrado. Verifique..."));
    EXPECT_FALSE(RecusaFornecedor(tr, EmpresaAtual, 0, QStringLiteral("DIGITADO")).has_value());
    EXPECT_FALSE(RecusaFornecedor(tr, EmpresaAtual, 11, QStringLiteral("BETA METAIS")).has_value());
    const std::optional<FornecedorCotacao> f = LerFornecedor(tr, EmpresaAtual, 10);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cidade, QStringLiteral("JOINVILLE"));
    EXPECT_EQ(f->estado, QStringLiteral("SC"));
    EXPECT_EQ(f->cnpjCpf, QStringLiteral("11.222.333/0001-81"));
}

// The winner is the lowest price after taking off the ICMS: price x (1 - rate / 100). At 10.00, a
// rate of 12 leaves 8.80 and a rate of 18 leaves 8.20, so the higher rate wins.
TEST(RegrasCotacao, MenorPrecoLiquidoPorMaterial)
{
    const auto linha = [](int material, std::vector<PrecoFornecedor> precos) {
        LinhaPrecos l;
        l.materiaPrima = material;
        l.precos = std::move(precos);
        return l;
    };
    // Each case maps a material to the winning supplier's code. In the tie, 10.00 less 10% equals
    // 9.00 without ICMS. A price of 0 means no quote, so the material gets no entry. 10.001
    // against 10.00 would tie if rounded to cents, and the first supplier would then win wrongly.
    // Rows of the same material compete with each other.
    struct Caso {
        const char* nome;
        std::vector<LinhaPrecos> linhas;
        QMap<int, int> esperado;
    } casos[] = {
        {"18% vence 12% ao mesmo preço", {linha(5, {{1, 10, 10.0, 12}, {2, 11, 10.0, 18}})}, {{5, 11}}},
        {"8,20 vence 8,50 sem ICMS", {linha(5, {{1, 10, 10.0, 18}, {2, 11, 8.5, 0}})}, {{5, 10}}},
        {"empate: o primeiro na ordem", {linha(5, {{1, 10, 10.0, 10}, {2, 11, 9.0, 0}})}, {{5, 10}}},
        {"nenhum preço acima de 0", {linha(5, {{1, 10, 0.0, 18}, {2, 11, 0.0, 0}})}, {}},
        {"precisão plena, sem arredondar", {linha(6, {{1, 10, 10.001, 0}, {2, 11, 10.0, 0}})}, {{6, 11}}},
        {"o mesmo material em duas linhas", {linha(5, {{1, 10, 9.0, 0}}), linha(5, {{2, 11, 8.0, 0}})}, {{5, 11}}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MenorPrecoPorMaterial(c.linhas), c.esperado) << c.nome;
    EXPECT_DOUBLE_EQ(PrecoLiquido(10, 18), 8.2);
    // A negative price is refused, but 0 must pass because it is how a cell without a quote is
    // stored.
    EXPECT_TRUE(RecusaPrecos({linha(5, {{1, 10, -1.0, 0}})}).has_value());
    EXPECT_FALSE(RecusaPrecos({linha(5, {{1, 10, 0.0, 0}})}).has_value());
}

// Three materials and two suppliers with a code make six cells. The supplier without a code has no
// cells and is reported in semCodigo, so that its absence can be told.
TEST_P(Cotacao, PrecosGravadosPorCelulaEAtualizadosComAData)
{
    cotacao(4);
    fornecedor(4, 1, 10, "AÇO D'ÁGUA LTDA");
    fornecedor(4, 3, 11, "BETA METAIS"); // the second row was removed: SEQ 3 stays
    fornecedor(4, 4, QVariant(), "DIGITADO SEM CODIGO");
    ASSERT_TRUE(item(4, 5, 1, 1, 0).gravado);
    ASSERT_TRUE(item(4, 6, 2, 1, 0).gravado);
    ASSERT_TRUE(item(4, 1, 3, 1, 0).gravado);
    db::Transaction tr(banco);
    PrecosCotacao p = CarregarPrecos(tr, EmpresaAtual, 4);
    // The reading transaction is closed before GravarPrecos opens its own work on the same
    // database.
    tr.commit();
    ASSERT_EQ(p.linhas.size(), 3u);
    ASSERT_EQ(p.fornecedores.size(), 2u);
    // The index in the list is the supplier's position, while seq is its stored row number. After
    // a removal they part: position 1 holds SEQ 3.
    EXPECT_EQ(p.fornecedores[1].seq, 3);
    EXPECT_EQ(p.semCodigo, QStringList{QStringLiteral("DIGITADO SEM CODIGO")});
    EXPECT_FALSE(p.data.isValid());
    p.linhas[0].precos[0].preco = 9.5;
    p.linhas[0].precos[0].icms = 12;
    p.linhas[1].precos[1].preco = 4.25;
    // Returns false when the quotation had no stored prices and true, further down, when it
    // replaces some.
    EXPECT_FALSE(GravarPrecos(banco, EmpresaAtual, 4, QDateTime(QDate(2026, 12, 3), QTime()), p.linhas));
    EXPECT_EQ(contar("IT_COTACAO_PRECO_FORNECEDOR", 4), 6);
    // Two of the six cells were filled in, so the other four are stored with price 0.
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM IT_COTACAO_PRECO_FORNECEDOR WHERE EMPRESA = :E AND NUMERO = 4 "
                                 "AND PRECO = 0"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("4"));

    p.linhas[2].precos[1].preco = 7;
    // The second save updates the six cells in place. The new date goes on every one of them,
    // including those whose price did not change, which leaves a single distinct date.
    EXPECT_TRUE(GravarPrecos(banco, EmpresaAtual, 4, QDateTime(QDate(2026, 12, 5), QTime()), p.linhas));
    EXPECT_EQ(contar("IT_COTACAO_PRECO_FORNECEDOR", 4), 6);
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(DISTINCT DATA) FROM IT_COTACAO_PRECO_FORNECEDOR WHERE EMPRESA = :E "
                                 "AND NUMERO = 4"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1"));

    db::Transaction tr2(banco);
    const PrecosCotacao relido = CarregarPrecos(tr2, EmpresaAtual, 4);
    EXPECT_EQ(relido.data.date(), QDate(2026, 12, 5));
    EXPECT_DOUBLE_EQ(relido.linhas[0].precos[0].preco, 9.5);
    EXPECT_DOUBLE_EQ(relido.linhas[0].precos[0].icms, 12);
    EXPECT_DOUBLE_EQ(relido.linhas[1].precos[1].preco, 4.25);
    EXPECT_DOUBLE_EQ(relido.linhas[2].precos[1].preco, 7);
    // The price found at position 1 must still belong to SEQ 3 after being read back.
    EXPECT_EQ(relido.linhas[2].precos[1].seq, 3);
}

// The latest purchase is chosen by receipt date and then by invoice number. The freight is the
// item's share of the invoice's: freight x item total / product total.
TEST_P(Cotacao, UltimaCompraDeCadaMaterial)
{
    cotacao(5);
    for (int m : {5, 6, 1})
        ASSERT_TRUE(item(5, m, 1, 1, 0).gravado);
    // Material 5: the latest receipt wins over a higher invoice number.
    entrada(100, "2026-11-01", 50, 1000, 5, 7.0, 200, 12);
    // The expected share is 30 x 300 / 600 = 15. Had the higher number won, invoice 100 would give
    // 50 x 200 / 1000 = 10.
    entrada(90, "2026-11-20", 30, 600, 5, 8.0, 300, 18);
    // Material 6: two invoices received on one day, the higher number wins;
    // its invoice has no product total: no freight share, "CIF".
    entrada(101, "2026-10-05", 10, 0, 6, 3.0, 30, 7);
    // With a product total of 0 the share cannot be divided out; it has to come back as 0 instead
    // of an infinite value.
    entrada(102, "2026-10-05", 10, 0, 6, 4.0, 40, 4);
    db::Transaction tr(banco);
    const QMap<int, UltimaCompra> u = UltimasCompras(tr, EmpresaAtual, 5);
    EXPECT_FALSE(u.contains(1)); // never bought
    ASSERT_TRUE(u.contains(5));
    EXPECT_DOUBLE_EQ(u[5].valor, 8.0);
    EXPECT_EQ(u[5].data, QDate(2026, 11, 20));
    EXPECT_DOUBLE_EQ(u[5].frete, 15.0);
    EXPECT_EQ(u[5].tipoFrete, QStringLiteral("FOB"));
    EXPECT_DOUBLE_EQ(u[5].icms, 18);
    ASSERT_TRUE(u.contains(6));
    EXPECT_DOUBLE_EQ(u[6].valor, 4.0);
    EXPECT_DOUBLE_EQ(u[6].frete, 0);
    EXPECT_EQ(u[6].tipoFrete, QStringLiteral("CIF"));
    const PrecosCotacao p = CarregarPrecos(tr, EmpresaAtual, 5);
    // The rows keep the order in which the items were entered, so material 1, entered last, is at
    // index 2. It has no purchase, and the row shows that by an empty optional.
    EXPECT_FALSE(p.linhas[2].ultimaCompra.has_value());
}

// Suppliers are split into parts given as first index and count. The first part takes up to 4 and
// the following ones up to 9, so 14 suppliers become 4 + 9 + 1.
TEST(RegrasCotacao, ComparacaoImpressaTrazTodosOsFornecedores)
{
    EXPECT_EQ(PartesComparacao(4), (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(PartesComparacao(5), (std::vector<std::pair<int, int>>{{0, 4}, {4, 1}}));
    EXPECT_EQ(PartesComparacao(14), (std::vector<std::pair<int, int>>{{0, 4}, {4, 9}, {13, 1}}));
    // These counts sit on and just past the limits of the parts: 4 and 5 around the first, 13 and
    // 14 around the second (4 + 9); 23 and 30 need further parts.
    for (const int n : {4, 5, 13, 14, 23, 30}) {
        PrecosCotacao p;
        p.existe = true;
        // Numbers are padded to two digits so that each name is unique and of equal length. The
        // search below compares whole text items, so a name that was cut or wrapped would not be
        // found.
        for (int f = 0; f < n; ++f)
            p.fornecedores.push_back({f + 1, 100 + f, QStringLiteral("FORNECEDOR %1 ZZ").arg(f + 1, 2, 10, QLatin1Char('0'))});
        for (int m = 0; m < 2; ++m) {
            LinhaPrecos l;
            l.materiaPrima = 5 + m;
            l.descricao = QStringLiteral("MATERIAL %1").arg(m);
            // The rate is 0, which makes net price equal to price. Prices rise by 1 from 10, so
            // "10,0000" can come from supplier 1 alone.
            for (int f = 0; f < n; ++f)
                l.precos.push_back({f + 1, 100 + f, 10.0 + f, 0});
            p.linhas.push_back(l);
        }
        RelatorioPrecosCotacao r(7, QDate(2026, 12, 3), p);
        const auto doc = r.relatorio().generate();
        QStringList textos;
        for (const auto& pagina : doc->pages)
            for (const auto& it : pagina.items)
                textos << it.text;
        for (int f = 0; f < n; ++f)
            EXPECT_TRUE(textos.contains(QStringLiteral("FORNECEDOR %1 ZZ").arg(f + 1, 2, 10, QLatin1Char('0'))))
                << n << " fornecedores: falta o " << f + 1;
        // The first supplier is the cheapest: its net price, marked, of each material.
        EXPECT_EQ(textos.count(QStringLiteral("10,0000")), 2 * 2) << n; // price and net price, two materials
    }
}

// The comparison's rows alternate white and silver, each part from white,
// and each material's lowest net price stands on a yellow box.
TEST(RegrasCotacao, ComparacaoPintaAsFaixasEOMenorPrecoDeAmarelo)
{
    PrecosCotacao p;
    p.existe = true;
    const int n = 5; // two parts: four suppliers, then one
    for (int f = 0; f < n; ++f)
        p.fornecedores.push_back({f + 1, 100 + f, QStringLiteral("FORNECEDOR %1").arg(f + 1)});
    // The cheapest of material 5 is supplier 1, of 6 supplier 5 (second part), of 7 supplier 4.
    for (int m = 0; m < 3; ++m) {
        LinhaPrecos l;
        l.materiaPrima = 5 + m;
        l.descricao = QStringLiteral("MATERIAL %1").arg(m);
        // The shift by m moves the price of 10 around: for m = 0 it falls on f = 0, for m = 1 on f
        // = 4, for m = 2 on f = 3. Each material therefore has exactly one cheapest supplier.
        for (int f = 0; f < n; ++f)
            l.precos.push_back({f + 1, 100 + f, 10.0 + (f + m) % n, 0});
        p.linhas.push_back(l);
    }
    RelatorioPrecosCotacao r(7, QDate(2026, 12, 3), p);
    const auto doc = r.relatorio().generate();
    // The two parts take a page each, so the per-page counts below are also per-part counts.
    ASSERT_EQ(doc->pageCount(), 2);
    const QRgb prata = QColor(0xc0, 0xc0, 0xc0).rgba();
    const QRgb amarelo = QColor(0xff, 0xff, 0x00).rgba();
    std::vector<int> faixas, amarelos, marcados;
    for (const auto& pagina : doc->pages) {
        // The boxes of a page are gathered before its texts are looked at, so the check does not
        // depend on the order in which they were drawn.
        std::vector<QRectF> caixas;
        int f = 0;
        for (const auto& it : pagina.items)
            if (it.type == report::Item::FilledRect && it.color == prata) {
                ++f;
                EXPECT_GT(it.w, doc->pageSize.width() * 0.9); // the whole band
            } else if (it.type == report::Item::FilledRect && it.color == amarelo) {
                caixas.push_back(it.rect());
            }
        // Each yellow box holds the lowest net price.
        int dentro = 0;
        // "10,0000" is printed both as price and as net price, since the rate is 0. Counting the
        // texts whose centre lies in a box shows that only one of each pair is highlighted: four
        // such texts on the first page, two inside boxes.
        for (const auto& it : pagina.items)
            if (it.type == report::Item::Text && it.text == QStringLiteral("10,0000"))
                for (const QRectF& c : caixas)
                    dentro += c.contains(it.rect().center()) ? 1 : 0;
        faixas.push_back(f);
        amarelos.push_back(int(caixas.size()));
        marcados.push_back(dentro);
    }
    // The second of three rows is silver in each part.
    EXPECT_EQ(faixas, (std::vector<int>{1, 1}));
    // Suppliers 1 and 4 win on the first page, supplier 5 on the second. The third list must match
    // this one, otherwise a box would stand empty or cover more than one such price.
    EXPECT_EQ(amarelos, (std::vector<int>{2, 1}));
    EXPECT_EQ(marcados, (std::vector<int>{2, 1}));
}

// Runs the whole path: requests to the suppliers, prices typed on the screen, saving with its log
// entry, and the comparison sent as a PDF.
TEST_P(Cotacao, PedidoPorFornecedorPrecosEComparacaoEmPdf)
{
    executar("UPDATE FORNECEDOR SET EMAIL = 'vendas@' || CADASTRO || '.com.br' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO PARSIS (EMPRESA, ESTADO, INSTITUICAO) VALUES (:E, 'PR', 'METALURGICA TESTE')",
             {{"E", EmpresaAtual}});
    concederAcesso({QStringLiteral("frmmov_cotacao_preco")});
    cotacao(8);
    fornecedor(8, 1, 10, "AÇO D'ÁGUA LTDA");
    fornecedor(8, 2, 11, "BETA METAIS");
    ASSERT_TRUE(item(8, 5, 2, 1.5, 10).gravado);
    ASSERT_TRUE(item(8, 6, 3, 40, 0).gravado);
    ASSERT_TRUE(item(8, 1, 1, 10, 0).gravado);
    QStringList assuntos, para, anexos;
    // Takes the place of the real mailing and keeps subject, recipients and attachments. It holds
    // references to local lists, so it has to be removed before the test ends.
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString&, const QStringList& p, const QStringList& x) {
        assuntos << a;
        para << p;
        anexos << x;
    });
    // One request per supplier, each mailed to its own address.
    DestinoImpressao = 4;
    ImprimirCotacao(EmpresaAtual, 8, nullptr);
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(assuntos.value(0), QStringLiteral("Cotação Nº 000008"));
    EXPECT_EQ(para, (QStringList{QStringLiteral("vendas@10.com.br"), QStringLiteral("vendas@11.com.br")}));
    // The attachments are read back as PDF text, in the order the suppliers have in the quotation.
    const QString primeiro = pdfteste::textoPdf(anexos[0]);
    const QString segundo = pdfteste::textoPdf(anexos[1]);
    for (const char* esperado : {"PARAFUSO 6MM", "CHAPA 3MM", "MATERIAL AVULSO", "EMITENTE", "METALURGICA TESTE"}) {
        EXPECT_TRUE(primeiro.contains(QString::fromUtf8(esperado))) << esperado << "\n" << primeiro.toStdString();
        EXPECT_TRUE(segundo.contains(QString::fromUtf8(esperado))) << esperado;
    }
    EXPECT_TRUE(primeiro.contains(QStringLiteral("AÇO D'ÁGUA LTDA")));
    EXPECT_TRUE(segundo.contains(QStringLiteral("BETA METAIS")));
    // One supplier's request must not reveal that another was asked.
    EXPECT_FALSE(segundo.contains(QStringLiteral("AÇO D'ÁGUA LTDA")));

    // The prices typed on the screen, stored, and the comparison mailed.
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_cotacao_preco tela;
    tela.carregar(8);
    ASSERT_EQ(tela.modelo.rowCount(), 3);
    // The model has the ICMS rate in the column right after the price. Values are given as typed
    // text, so the decimal comma is also tested.
    const auto preco = [&tela](int linha, int fornecedor, const char* valor, const char* icms) {
        const int c = ModeloPrecosCotacao::colunaPreco(fornecedor);
        ASSERT_TRUE(tela.modelo.setData(tela.modelo.index(linha, c), QString::fromLatin1(valor), Qt::EditRole));
        ASSERT_TRUE(tela.modelo.setData(tela.modelo.index(linha, c + 1), QString::fromLatin1(icms), Qt::EditRole));
    };
    preco(0, 0, "10,00", "12"); // 8,80
    preco(0, 1, "10,00", "18"); // 8,20: BETA wins the screw
    preco(1, 0, "8,50", "0");   // 8,50: AÇO wins the plate
    // 10 less 12% is 8,80, which loses to the 8,50 without ICMS.
    preco(1, 1, "10", "12");
    // The answer is queued beforehand because the message opens inside setData, which would
    // otherwise wait for a user.
    dialogos.answerOk();
    EXPECT_FALSE(tela.modelo.setData(tela.modelo.index(2, ModeloPrecosCotacao::colunaPreco(0)), QStringLiteral("-1"),
                                     Qt::EditRole));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não é possível lançar valores negativos. Verifique..."));
    tela.edtdata->setText(QStringLiteral("03/12/2026"));
    tela.gravar(ui::Trigger::Program);
    // Two suppliers by three materials: the row of material 1 is stored as well, although no price
    // was accepted for it.
    EXPECT_EQ(contar("IT_COTACAO_PRECO_FORNECEDOR", 8), 6);
    // Takes the newest log entry for this quotation; a first save of prices must be logged as an
    // inclusion, not a change.
    EXPECT_EQ(ler(QStringLiteral("SELECT FIRST 1 STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E AND "
                                 "REFERENCIA = 'Preços Cotação 8' ORDER BY NUMERO DESC"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Inclusão"));
    const auto porEmail = relatoriosteste::destinoEmail();
    anexos.clear();
    assuntos.clear();
    // The answers are used in the order the dialogs appear, so the chain has to follow the
    // printing dialogue step by step.
    dialogos.answer(ui::Button::Yes).onDialog(porEmail).answer(ui::Button::No);
    tela.imprimir();
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(assuntos.value(0), QStringLiteral("Cotação Nº 000008"));
    const QString comparacao = pdfteste::textoPdf(anexos[0]);
    EXPECT_TRUE(comparacao.contains(QStringLiteral("Preços da Cotação Nº")));
    // The summary names the winner with its net price: 10,00 less 18% is 8,2000.
    EXPECT_TRUE(comparacao.contains(QStringLiteral("5 - PARAFUSO 6MM: BETA METAIS 8,2000"))) << comparacao.toStdString();
    EXPECT_TRUE(comparacao.contains(QStringLiteral("6 - CHAPA 3MM: AÇO D'ÁGUA LTDA 8,5000"))) << comparacao.toStdString();
    // Without a price there is no winner, so the material gets no summary line.
    EXPECT_FALSE(comparacao.contains(QStringLiteral("1 - MATERIAL AVULSO:")));
    // Removes the hook, whose captured lists are about to go out of scope.
    DefinirEnvioEmailRelatorio({});
}

// Another station stores a supplier's price of a quotation this station
// shows: this station's save of another supplier's price is refused as the
// register screens refuse a changed row, the other station's price stays and
// the stored prices come back to the grid.
TEST_P(Cotacao, PrecosMudadosPorOutraEstacaoNaoSaoSobrescritos)
{
    concederAcesso({QStringLiteral("frmmov_cotacao_preco")});
    cotacao(10);
    fornecedor(10, 1, 10, "ALFA");
    fornecedor(10, 2, 11, "BETA METAIS");
    ASSERT_TRUE(item(10, 5, 2, 1.5, 0).gravado);
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog&) { return int(QDialog::Rejected); }); // the lookup the screen opens with
    Tfrmmov_cotacao_preco tela;
    telasteste::mostrar(tela);
    // Loading while no price is stored fixes what this station believes is in the database; the
    // insert below makes that outdated.
    tela.carregar(10);
    ASSERT_EQ(tela.modelo.rowCount(), 1);
    executar("INSERT INTO IT_COTACAO_PRECO_FORNECEDOR (EMPRESA, NUMERO, SEQ, FORNECEDOR, MATERIA_PRIMA, PRECO, "
             "ALIQUOTA_ICMS) VALUES (:E, 10, 2, 11, 5, 9, 0)",
             {{"E", EmpresaAtual}});
    GradePrecosCotacao* g = tela.dbcotacao;
    g->setFocus();
    g->setCurrentIndex(tela.modelo.index(0, ModeloPrecosCotacao::colunaPreco(0)));
    // The first key opens the cell's editor and is kept as its first character. The rest must go
    // to the widget that then has the focus, so the cell reads 12,5.
    QTest::keyClick(g, Qt::Key_1);
    ASSERT_NE(QApplication::focusWidget(), g);
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral("2,5"));
    telasteste::tecla(g, Qt::Key_Return);
    telasteste::digitarESair(tela.edtdata, QStringLiteral("03/12/2026"), telasteste::Saida::Tab);
    // Queued before the click, since the refusal message opens during it.
    dialogos.answerOk();
    telasteste::clicar(tela.btnGravar);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    // The result lists supplier and price pairs. "11:9" by itself shows both that the other
    // station's price survived and that no row for supplier 10 was written.
    EXPECT_EQ(ler("SELECT LIST(FORNECEDOR || ':' || CAST(PRECO AS INTEGER), ' ') FROM (SELECT FORNECEDOR, PRECO FROM "
                  "IT_COTACAO_PRECO_FORNECEDOR WHERE EMPRESA = :E AND NUMERO = 10 ORDER BY FORNECEDOR)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("11:9"));
    EXPECT_DOUBLE_EQ(tela.modelo.precos().linhas[0].precos[1].preco, 9);
    // The typed 12,5 is discarded with the reload; the user has to enter it again over the current
    // data.
    EXPECT_DOUBLE_EQ(tela.modelo.precos().linhas[0].precos[0].preco, 0);
}

// Prices typed supplier by supplier down the materials: Enter goes from a
// price to its ICMS rate and from a rate to the next material's price, from
// the cell being typed or from the grid; after the last material, to Gravar.
TEST_P(Cotacao, EnterNaGradeDePrecosDesceOsMateriaisDoFornecedor)
{
    concederAcesso({QStringLiteral("frmmov_cotacao_preco")});
    cotacao(9);
    fornecedor(9, 1, 10, "ALFA");
    fornecedor(9, 2, 11, "BETA METAIS");
    ASSERT_TRUE(item(9, 5, 2, 1.5, 0).gravado);
    ASSERT_TRUE(item(9, 6, 3, 40, 0).gravado);
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog([](QDialog&) { return int(QDialog::Rejected); }); // the lookup the screen opens with
    Tfrmmov_cotacao_preco tela;
    telasteste::mostrar(tela);
    tela.carregar(9);
    ASSERT_EQ(tela.modelo.rowCount(), 2);
    GradePrecosCotacao* g = tela.dbcotacao;
    const int preco = ModeloPrecosCotacao::colunaPreco(0);
    // Pending events are processed before the position is read, otherwise it could be a net price
    // cell the grid is about to leave.
    const auto celula = [g] {
        QApplication::processEvents(); // the grid steps off a net price afterwards
        return std::pair{g->currentIndex().row(), g->currentIndex().column()};
    };
    g->setFocus();
    g->setCurrentIndex(tela.modelo.index(0, preco));
    QTest::keyClick(g, Qt::Key_1);
    ASSERT_NE(QApplication::focusWidget(), g); // typing opened the cell's editor
    telasteste::teclar(QApplication::focusWidget(), QStringLiteral("2,5"));
    // Return inside the editor has to do two things: store 12,5 in the model and move to the rate
    // beside it.
    telasteste::tecla(g, Qt::Key_Return);
    EXPECT_EQ(celula(), std::pair(0, preco + 1));
    EXPECT_DOUBLE_EQ(tela.modelo.precos().linhas[0].precos[0].preco, 12.5);
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_EQ(celula(), std::pair(1, preco));
    // The Enter of the numeric keypad is a different key code from Return and must move in the
    // same way.
    telasteste::teclaNoCampo(g, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(celula(), std::pair(1, preco + 1));
    EXPECT_TRUE(g->hasFocus());
    // From the last material's rate the focus goes to the button, not to the next supplier's first
    // price.
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_TRUE(tela.btnGravar->hasFocus());
    EXPECT_TRUE(dialogos.shown().empty());
}

// The TEST_P cases need this instantiation to get their parameters. The RegrasCotacao tests touch
// no database and run once.
KELMARIS_ON_BOTH_ENGINES(Cotacao);

} // namespace
} // namespace cotacao
