// The rules of the production maps: the cut control's rows and shortfall,
// and the production follow-up's loads, slots and summary.
#include "reports/stock_production/acompanhamento_carga.h"
#include "reports/stock_production/controle_corte.h"

#include <gtest/gtest.h>

namespace {

ValoresCorte valores(std::initializer_list<double> v)
{
    ValoresCorte r{};
    size_t i = 0;
    for (double x : v)
        r[i++] = x;
    return r;
}

std::array<QString, TamanhosCorte> rotulos(std::initializer_list<const char*> v)
{
    std::array<QString, TamanhosCorte> r;
    size_t i = 0;
    for (const char* x : v)
        r[i++] = QString::fromUtf8(x);
    return r;
}

VendaCorte venda(const char* referencia, int cor, int grade, std::initializer_list<const char*> r,
                 std::initializer_list<double> saldo)
{
    VendaCorte v;
    v.chave = {QString::fromUtf8(referencia), cor, grade};
    v.descricaoCor = QStringLiteral("AZUL");
    v.rotulos = rotulos(r);
    v.saldo = valores(saldo);
    return v;
}

const LinhaCorte* linha(const std::vector<LinhaCorte>& l, const ChaveCorte& c, int seq)
{
    for (const LinhaCorte& x : l)
        if (x.chave == c && x.seq == seq)
            return &x;
    return nullptr;
}

} // namespace

TEST(ControleCorte, RowsOfAGroupAndTheShortfall)
{
    struct Caso {
        const char* nome;
        ValoresCorte pedidos;
        std::map<QString, double> estoque;
        ValoresCorte cortado;  // production-order quantity
        ValoresCorte falta;    // expected, 0 where blank
    };
    const Caso casos[] = {
        // Sold, never cut: the order balance less the stock.
        {"never cut", valores({10, 5}), {{"P", 3}}, {}, valores({7, 5})},
        // Negative balance and stock count as 0; a negative shortfall is blank.
        {"negatives", valores({-4, 6, 2}), {{"P", 5}, {"M", -3}, {"G", 1}}, valores({0, 2, 4}), valores({0, 4, 0})},
        // The stock reads whole units; a label differing in case is not stock.
        {"labels", valores({10, 10}), {{"P", 2.6}, {"m", 4}}, {}, valores({7, 10})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DadosCorte d;
        VendaCorte v = venda("REF1", 3, 1, {"P", "M", "G"}, {});
        v.saldo = c.pedidos;
        d.vendas.push_back(v);
        for (const auto& [rotulo, saldo] : c.estoque)
            d.estoque[{QStringLiteral("REF1"), 3, rotulo}] = saldo;
        d.producao[v.chave].quantidade = c.cortado;
        d.processos = {{1, QStringLiteral("BORDADO")}, {2, QStringLiteral("ESTAMPA")}};
        const auto l = MontarControleCorte(d);
        ASSERT_EQ(l.size(), 8u);
        const LinhaCorte* falta = linha(l, v.chave, 7);
        ASSERT_NE(falta, nullptr);
        EXPECT_EQ(falta->descricao, "F.A.L.T.A. P/ C.O.R.T.A.R. ==>");
        double total = 0;
        for (int n = 0; n < TamanhosCorte; ++n) {
            const auto k = static_cast<size_t>(n);
            EXPECT_DOUBLE_EQ(falta->saldo[k], c.falta[k]) << "size " << n;
            EXPECT_EQ(falta->tamanho[k].isEmpty(), !(c.falta[k] > 0)) << "size " << n;
            total += c.falta[k];
        }
        EXPECT_DOUBLE_EQ(*falta->total, total);
        // Process rows without service orders are there, empty.
        EXPECT_EQ(linha(l, v.chave, 5)->descricao, "S.A.L.D.O. BORDADO ==>");
        EXPECT_DOUBLE_EQ(*linha(l, v.chave, 5)->total, 0);
        EXPECT_TRUE(l.back().descricao.isEmpty());
        EXPECT_FALSE(l.back().total.has_value());
    }
}

TEST(ControleCorte, LabelsSequencesAndGroups)
{
    DadosCorte d;
    // One reference and colour under two grids: a group each.
    d.vendas.push_back(venda("REF1", 3, 2, {"36", "38"}, {4, 0}));
    d.vendas.push_back(venda("REF1", 3, 1, {"P", "M", "G"}, {1, 2, 3}));
    d.vendas.push_back(venda("REF1", 3, 1, {"P", "M", "G"}, {1, 0, 0}));
    d.estoque[{QStringLiteral("REF1"), 3, QStringLiteral("38")}] = 9;
    d.servico[{7, {QStringLiteral("REF1"), 3, 1}}] = valores({0, 2});
    const auto semProcessos = MontarControleCorte(d);
    ASSERT_EQ(semProcessos.size(), 12u);
    const ChaveCorte letras{QStringLiteral("REF1"), 3, 1};
    // Letter sizes stay on the label row, which has no total.
    const LinhaCorte* r = linha(semProcessos, letras, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->descricao, "REF1 / AZUL");
    EXPECT_EQ(r->tamanho[0], "P");
    EXPECT_EQ(r->tamanho[2], "G");
    EXPECT_FALSE(r->total.has_value());
    // Two sales rows of one group add up.
    EXPECT_EQ(linha(semProcessos, letras, 2)->tamanho[0], "2");
    // No process: shortfall 5, separator 6; the stock of "38" only in the numeric grid.
    EXPECT_EQ(linha(semProcessos, letras, 5)->descricao, "F.A.L.T.A. P/ C.O.R.T.A.R. ==>");
    EXPECT_TRUE(linha(semProcessos, letras, 6)->descricao.isEmpty());
    EXPECT_EQ(linha(semProcessos, {QStringLiteral("REF1"), 3, 2}, 3)->tamanho[1], "9");
    EXPECT_DOUBLE_EQ(*linha(semProcessos, letras, 3)->total, 0);
    EXPECT_EQ(semProcessos.front().chave.grade, 1) << "groups by grid within reference and colour";

    // 300 processes: plain sequence numbers, no limit.
    for (int p = 1; p <= 300; ++p)
        d.processos.push_back({p, QStringLiteral("P%1").arg(p)});
    const auto muitos = MontarControleCorte(d);
    EXPECT_EQ(linha(muitos, letras, 305)->descricao, "F.A.L.T.A. P/ C.O.R.T.A.R. ==>");
    EXPECT_EQ(linha(muitos, letras, 306)->seq, 306);
    EXPECT_EQ(linha(muitos, letras, 11)->tamanho[1], "2") << "process 7 is the seventh row after the cut";
}

TEST(AcompanhamentoCarga, LoadsFillSixSlotsInOrder)
{
    ProdutoAcompanhamento p{1, QStringLiteral("CHAPA 1"), 1, QStringLiteral("MADEIRA"), 1, QStringLiteral("CHAPAS"), 10,
                            0.5};
    ProdutoAcompanhamento outro{2, QStringLiteral("PORTA"), 1, QStringLiteral("MADEIRA"), 2,
                                QStringLiteral("PORTAS"), 0, 1};
    std::vector<PendenteCarga> pendentes = {
        {5, QStringLiteral("SUL"), 1, 4},
        {9, QStringLiteral("NORTE"), 1, 5},
        {9, QStringLiteral("LESTE"), 1, 3},  // a second region of one load adds up
        {9, QStringLiteral("OESTE"), 99, 7},  // outside the range
    };
    for (int c = 10; c < 16; ++c)
        pendentes.push_back({c, QStringLiteral("C%1").arg(c), 1, 1});  // the 7th load on is left out
    const AcompanhamentoCarga a = AplicarCargas({p, outro}, pendentes);
    const LinhaAcompanhamentoCarga& l = a.linhas[0];
    EXPECT_DOUBLE_EQ(l.quantidade[0], 4);
    EXPECT_DOUBLE_EQ(l.estoque[0], 6);
    EXPECT_DOUBLE_EQ(l.quantidade[1], 8);
    EXPECT_DOUBLE_EQ(l.estoque[1], -2);
    EXPECT_DOUBLE_EQ(l.cubagem[1], -1);
    EXPECT_EQ(a.rotulos[0], "SUL");
    EXPECT_EQ(a.rotulos[1], "LESTE") << "the last region of the load among the products listed";
    EXPECT_EQ(a.rotulos[5], "C13");
    EXPECT_DOUBLE_EQ(l.estoque[5], -6);
    EXPECT_DOUBLE_EQ(l.estoqueFinal, -6) << "loads after the sixth lower nothing";
    // Only a slot that took something and went below zero adds to the sums.
    EXPECT_DOUBLE_EQ(SomaNegativaSlot(l, 0).saldo, 0);
    EXPECT_DOUBLE_EQ(SomaNegativaSlot(l, 1).saldo, -2);
    EXPECT_DOUBLE_EQ(SomaNegativaSlot(l, 1).cubagem, -1);
    EXPECT_FALSE(a.linhas[1].slotUsado(0));
    EXPECT_DOUBLE_EQ(a.linhas[1].estoqueFinal, 0);
}

TEST(AcompanhamentoCarga, SummaryKeysAndDays)
{
    const auto produto = [](int codigo, const char* subgrupo, double saldo, double producao, const char* tipo) {
        return ProdutoAcompanhamento{codigo,  QStringLiteral("P"), 1, QStringLiteral("MADEIRA"), codigo,
                                     QString::fromUtf8(subgrupo), saldo, 2, producao, QString::fromUtf8(tipo)};
    };
    const std::vector<ProdutoAcompanhamento> produtos = {
        produto(1, "CHAPA 10MM", 5, 4, "Quantidade"), produto(2, "CHAPA 15MM", 0, 4, "Quantidade"),
        produto(3, "COMPENSADO NAVAL", 1, 10, "Volume"), produto(4, "VIGAS", 50, 0, "Quantidade"),
        produto(5, "RIPAS", 0, 3, "")};
    const AcompanhamentoCarga a = AplicarPendentesJuntos(produtos, {{1, 9}, {2, 4}, {3, 6}, {4, 10}, {5, 1}});
    const auto r = ResumirAcompanhamento(a);
    ASSERT_EQ(r.size(), 4u);
    struct Esperado {
        const char* chave;
        double saldo, cubagem, dias;
        bool semCapacidade;
    };
    const Esperado esperados[] = {
        {"CHAPA", -8, -16, -2, false},            // -4 and -4 by quantity: 8 / 4
        {"COMPENSADOS", -5, -10, -1, false},       // by volume: 10 / 10
        {"RIPAS", -1, -2, 0, false},               // no unit: 0 days
        {"VIGAS", 0, 0, 0, true},                  // no shortfall, no capacity: "0.00"
    };
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(esperados[i].chave);
        EXPECT_EQ(r[i].descricaoSubgrupo, QString::fromUtf8(esperados[i].chave));
        EXPECT_DOUBLE_EQ(r[i].saldo, esperados[i].saldo);
        EXPECT_DOUBLE_EQ(r[i].cubagem, esperados[i].cubagem);
        const DiasProducao d = DiasProducaoResumo(r[i]);
        EXPECT_DOUBLE_EQ(d.dias, esperados[i].dias);
        EXPECT_EQ(d.semCapacidade, esperados[i].semCapacidade);
    }
    EXPECT_EQ(ChaveResumoSubgrupo(QStringLiteral("PORTAS LISAS")), "PORTA");
}
