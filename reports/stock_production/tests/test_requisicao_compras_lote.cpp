// The purchase requisition of production lots: the lot grid by keyboard,
// the programming of the lots and the materials they need (product and
// sub-assembly compositions summed per material, purchase units, the stock
// against the need), both maps on one destination answer.
#include "reports/stock_production/telas_stock_production.h"
#include "reports/stock_production/urel_mapa_requisicao_compras_por_lote.h"

#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "tests/support/relatorios_teste.h"

#include <QPushButton>
#include <QTest>

#include <map>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace requisicao_lote_teste {

struct Material {
    int codigo;
    const char* descricao;
    const char* estrutura;
    const char* unidade;
    const char* unidadeCompra;
    double conversao, saldo, preco;
    const char* controla;
};

// TECIDO bought in rolls of 2 metres; LINHA with a conversion of 0 and more
// stock than needed; BOTAO without stock control.
const Material materiais[] = {{10, "TECIDO", "01.  .  .   ", "MT", "RL", 2, 5, 3.5, "2"},
                              {11, "LINHA", "02.  .  .   ", "CX", "CX", 0, 1000, 1.2, "2"},
                              {12, "BOTAO", "02.  .  .   ", "UN", "PC", 1, 50, 0.25, "1"}};

// Product 500 uses TECIDO and LINHA and has sub-assembly 600 (LINHA and
// BOTAO); product 501 uses TECIDO; product 502 has no composition.
const struct {
    int produto, material;
    double quantidade;
} composicao[] = {{500, 10, 1.5}, {500, 11, 2}, {600, 11, 0.5}, {600, 12, 4}, {501, 10, 2}};

// Lot, product, quantity.
const struct {
    int numero, produto, quantidade;
    const char* referencia;
} lotes[] = {{1, 500, 10, "REF-CAMISA"}, {2, 501, 5, "REF-CALCA"}, {3, 502, 7, "REF-BONE"}};

class RequisicaoComprasLote : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasStockProduction();
        permitir(QStringLiteral("frmrel_mapa_requisicao_compras_por_lote"), 38144);
        const int e = EmpresaAtual;
        inserir("ESTRUTURA_MATERIA_PRIMA", {{"EMPRESA", e}, {"CADASTRO", "01.  .  .   "}, {"DESCRICAO", "TECIDOS"},
                                            {"TIPO", "Analítico"}, {"INATIVO", "1"}});
        inserir("ESTRUTURA_MATERIA_PRIMA", {{"EMPRESA", e}, {"CADASTRO", "02.  .  .   "}, {"DESCRICAO", "AVIAMENTOS"},
                                            {"TIPO", "Analítico"}, {"INATIVO", "1"}});
        for (const Material& m : materiais)
            inserir("PRODUTO", {{"EMPRESA", e}, {"CADASTRO", m.codigo}, {"DESCRICAO", m.descricao},
                                {"ESTRUTURA", m.estrutura}, {"UNIDADE", m.unidade}, {"UNIDADE_COMPRA", m.unidadeCompra},
                                {"UNIDADE_CONVERSAO", m.conversao}, {"SALDO", m.saldo}, {"PRECO_CUSTO", m.preco},
                                {"CONTROLA_ESTOQUE", m.controla}, {"TIPO_MATERIA_PRIMA", "2"}, {"INATIVO", "1"}});
        for (const auto& [codigo, descricao] : {std::pair{500, "CAMISA"}, std::pair{501, "CALCA"},
                                                std::pair{502, "BONE"}, std::pair{600, "GOLA"}})
            inserir("PRODUTO", {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", descricao}, {"UNIDADE", "UN"},
                                {"TIPO_MATERIA_PRIMA", "1"}, {"INATIVO", "1"}});
        std::map<int, int> seq;
        for (const auto& c : composicao)
            inserir("PRODUTO_COMPOSICAO", {{"EMPRESA", e}, {"PRODUTO", c.produto}, {"SEQ", ++seq[c.produto]},
                                           {"MATERIA_PRIMA", c.material}, {"QUANTIDADE", c.quantidade}});
        inserir("PRODUTO_SUBCONJUNTO_COMPOSICAO",
                {{"EMPRESA", e}, {"PRODUTO", 500}, {"SEQ", 1}, {"SUBCONJUNTO", 600}, {"QUANTIDADE", 3.0}});
        for (const auto& l : lotes)
            inserir("LOTE", {{"EMPRESA", e}, {"NUMERO", l.numero}, {"REFERENCIA", l.referencia}, {"PRODUTO", l.produto},
                             {"QUANTIDADE", l.quantidade}, {"EMISSAO", QDate(2024, 3, 1)},
                             {"PREVISAO_ENTREGA", QDate(2024, 4, 1)}, {"NUMERO_INICIAL", 100 * l.numero},
                             {"NUMERO_FINAL", 100 * l.numero + l.quantidade - 1}});
    }

    void inserir(const char* tabela, const QVariantMap& valores)
    {
        RelatorioTeste::inserir(QString::fromLatin1(tabela), valores);
    }

    // What the lots need of each material, from the fixture: composition
    // quantity times lot quantity, over the product and its sub-assembly.
    static std::map<int, double> necessidade(const QList<int>& escolhidos)
    {
        std::map<int, double> n;
        for (const auto& l : lotes) {
            if (!escolhidos.contains(l.numero))
                continue;
            for (const auto& c : composicao)
                if (c.produto == l.produto || (l.produto == 500 && c.produto == 600))
                    n[c.material] += c.quantidade * l.quantidade;
        }
        return n;
    }

    static std::map<int, QStringList> linhas(Tfrmrel_mapa_requisicao_compras_por_lote& r)
    {
        std::map<int, QStringList> m;
        db::MemoryTable& t = *r.tbrequisicao;
        for (t.first(); !t.eof(); t.next()) {
            QStringList v;
            for (const char* c : {"QUANTIDADE", "ESTOQUE", "VALOR", "SUGESTAO", "TOTAL"})
                v << QString::number(t.field(QString::fromLatin1(c)).asDouble());
            m[t.field(QStringLiteral("MATERIA_PRIMA")).asInt()] = v;
        }
        return m;
    }
};

// Closes the previews one after the other, keeping the texts of each.
void visualizarEmSequencia(QList<QStringList>& paginas, int quantas)
{
    telasteste::aoAbrirModal([&paginas, quantas](QWidget* janela) {
        QStringList t;
        if (auto* p = qobject_cast<report::PreviewDialog*>(janela))
            for (const auto& pagina : p->document().pages)
                for (const auto& item : pagina.items)
                    t << item.text;
        paginas << t;
        janela->close();
        if (quantas > 1)
            visualizarEmSequencia(paginas, quantas - 1);
    });
}

} // namespace requisicao_lote_teste

using requisicao_lote_teste::RequisicaoComprasLote;

// Lots typed by keyboard: a lot fills its row and Enter goes on to the next
// one; a number that is no lot leaves no row; a lot typed twice counts once;
// Delete asks first; Enter on the empty lot goes to "&Imprimir".
TEST_P(RequisicaoComprasLote, LotGridByKeyboard)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_requisicao_compras_por_lote r;
    telasteste::mostrar(r);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
    GradeLotesRequisicao* g = r.dbgrid;
    EXPECT_TRUE(g->hasFocus());
    // A lot typed on the current cell (the first key opens its editor), then Enter.
    const auto digitarLote = [&](const char* texto) {
        for (const char* c = texto; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    digitarLote("1");
    digitarLote("99");
    digitarLote("2");
    digitarLote("1");
    const auto valor = [g](int linha, const char* campo) {
        return g->modelo()->value(linha, QString::fromLatin1(campo)).toString();
    };
    ASSERT_EQ(g->modelo()->rowCount(), 4) << "three lots and the empty row";
    EXPECT_EQ(valor(0, "referencia"), "REF-CAMISA");
    EXPECT_EQ(valor(0, "descricao_produto"), "CAMISA");
    EXPECT_EQ(valor(1, "descricao_produto"), "CALCA");
    EXPECT_TRUE(valor(3, "lote").isEmpty());
    EXPECT_EQ(g->lotes(), (QList<int>{1, 2}));
    EXPECT_EQ(g->currentIndex().row(), 3);
    EXPECT_EQ(g->currentIndex().column(), 0);

    // Delete on the second row: "Não" keeps it, "Sim" removes it.
    g->setCurrentIndex(g->modelo()->index(1, 0));
    d.answer(ui::Button::No);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), "Confirma a exclusão do Item do Lote ?");
    EXPECT_EQ(g->lotes(), (QList<int>{1, 2}));
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(d.shown().size(), 1u) << "Ctrl+Del asks nothing";
    d.answer(ui::Button::Yes);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(g->lotes(), (QList<int>{1}));
    EXPECT_TRUE(g->hasFocus());

    // The reference is read, not typed: entering it moves to the next lot.
    g->setCurrentIndex(g->modelo()->index(0, 1));
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), 0);
    // Down walks the lot column to the empty row and stays there.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(g->modelo()->rowCount(), 3) << "lot 1 twice and the empty row";
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_TRUE(r.btnImprimir->hasFocus());

    // "&Limpar" empties the grid and focuses it.
    r.btnlimpar->click();
    EXPECT_TRUE(g->lotes().isEmpty());
    EXPECT_EQ(g->modelo()->rowCount(), 1);
    d.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(d.lastText(), "Informe o's Lote's de Produção na Requisiçao de Compras. Verifique...");
    EXPECT_TRUE(g->hasFocus());
    EXPECT_TRUE(r.isVisible());
}

// Two lots sharing TECIDO, LINHA in the product and in its sub-assembly, a
// lot without composition: one line per material with the summed need, the
// suggestion in purchase units against the stock, totals per structure.
TEST_P(RequisicaoComprasLote, NeedsOfTheLotsAndBothMaps)
{
    using namespace requisicao_lote_teste;
    ScriptedDialogs d;
    Tfrmrel_mapa_requisicao_compras_por_lote r;
    r.show();
    for (const int lote : {1, 2, 3, 1})
        r.dbgrid->definirLote(r.dbgrid->modelo()->rowCount() - 1, lote);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.query1->recordCount(), 3);

    const std::map<int, double> n = necessidade({1, 2, 3});
    // TECIDO: 25 MT are 12.5 rolls, 5 in stock: 7.5 to buy at 2 × 3.5 each.
    // LINHA: conversion 0, 1000 in stock: nothing. BOTAO: no control: all.
    const double tecido = n.at(10) / 2 - 5, botao = n.at(12);
    const std::map<int, QStringList> esperado{
        {10, {QString::number(n.at(10)), "5", "3.5", QString::number(tecido), QString::number(2 * tecido * 3.5)}},
        {11, {QString::number(n.at(11)), "1000", "1.2", "0", "0"}},
        {12, {QString::number(n.at(12)), "50", "0.25", QString::number(botao), QString::number(botao * 0.25)}}};
    EXPECT_EQ(linhas(r), esperado);
    EXPECT_EQ(n.at(11), 2 * 10 + 0.5 * 10) << "the sub-assembly row's own quantity is not applied";

    const QStringList programacao = textos(r.layoutRelatorio(QStringLiteral("qr_programacao_windows")));
    EXPECT_TRUE(programacao.contains("Mapa da Programação de Lotes..."));
    EXPECT_TRUE(programacao.contains("T.O.T.A.L    G.E.R.A.L...:"));
    EXPECT_TRUE(programacao.contains("22,00"));  // 10 + 5 + 7
    EXPECT_TRUE(programacao.contains("REF-BONE"));

    const QStringList requisicao = textos(r.layoutRelatorio(QStringLiteral("qr_requisicao_windows")));
    EXPECT_TRUE(requisicao.contains("Mapa da Requisição de Compras..."));
    EXPECT_FALSE(requisicao.contains("Mapa da Programação de Lotes..."));
    const double tecidos = 2 * tecido * 3.5, aviamentos = botao * 0.25;
    const auto brl = [](double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); };
    // AVIAMENTOS before TECIDOS; each structure's total, then the general one.
    const auto k = requisicao.indexOf("AVIAMENTOS");
    ASSERT_GE(k, 0);
    EXPECT_EQ(requisicao.value(k + 1), "==>");
    EXPECT_EQ(requisicao.value(k + 2), brl(aviamentos));
    const auto t = requisicao.indexOf("TECIDOS");
    ASSERT_GT(t, k);
    EXPECT_EQ(requisicao.value(t + 2), brl(tecidos));
    const auto g = requisicao.indexOf("T.O.T.A.L    G.E.R.A.L...:");
    EXPECT_EQ(requisicao.value(g + 1), brl(tecidos + aviamentos));
    // Stock only of the materials whose stock is controlled.
    EXPECT_TRUE(requisicao.contains("1.000,000"));
    EXPECT_FALSE(requisicao.contains("50,000"));
    EXPECT_TRUE(requisicao.contains("40,000"));

    // One destination answer, both maps previewed in turn, then the screen closes.
    d.onDialog(relatoriosteste::destinoVideo());
    QList<QStringList> paginas;
    requisicao_lote_teste::visualizarEmSequencia(paginas, 2);
    r.btnImprimir->click();
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains("Mapa da Programação de Lotes..."));
    EXPECT_TRUE(paginas[1].contains("Mapa da Requisição de Compras..."));
    EXPECT_TRUE(paginas[1].contains(brl(tecidos + aviamentos)));
    QApplication::processEvents();
    EXPECT_FALSE(r.isVisible());
}

// Text mode prints both text twins; lots without composition print their
// programming and then the no-data message in place of the requisition.
TEST_P(RequisicaoComprasLote, TextTwinsAndLotsWithoutComposition)
{
    ScriptedDialogs d;
    {
        Tfrmrel_mapa_requisicao_compras_por_lote r;
        r.show();
        r.dbgrid->definirLote(0, 2);
        // "Vídeo" with the text-mode box ticked.
        d.onDialog([](QDialog& dialogo) {
            auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
            dialogo.show();
            destino.rbVideo->click();
            destino.cbDOS->setChecked(true);
            destino.btnOk->click();
            return dialogo.result();
        });
        QList<QStringList> paginas;
        requisicao_lote_teste::visualizarEmSequencia(paginas, 2);
        r.btnImprimir->click();
        ASSERT_EQ(paginas.size(), 2);
        ASSERT_NE(r.LayoutEscolhido(), nullptr);
        EXPECT_EQ(r.LayoutEscolhido()->nome, "qr_requisicao_dos");
        EXPECT_TRUE(paginas[0].contains("Quantidade")) << "the text twin's caption";
        EXPECT_FALSE(paginas[0].contains("Qtde"));
        // CALCA's 5 lots × 2 MT of TECIDO: 5 rolls, all in stock; nothing to buy.
        EXPECT_TRUE(paginas[1].contains("Mapa da Requisição de Compras..."));
        EXPECT_TRUE(paginas[1].contains("0,000")) << "the total at three decimals in text mode";
        EXPECT_TRUE(paginas[1].contains("10,000"));
    }
    d.clear();
    Tfrmrel_mapa_requisicao_compras_por_lote r;
    r.show();
    r.dbgrid->definirLote(0, 3);
    d.onDialog(relatoriosteste::destinoVideo());
    QList<QStringList> paginas;
    requisicao_lote_teste::visualizarEmSequencia(paginas, 1);
    d.answerOk();
    r.btnImprimir->click();
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains("Mapa da Programação de Lotes..."));
    EXPECT_TRUE(paginas[0].contains("REF-BONE"));
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    QApplication::processEvents();
    EXPECT_FALSE(r.isVisible()) << "closed once the message was answered";
}

KELMARIS_ON_BOTH_ENGINES(RequisicaoComprasLote);
