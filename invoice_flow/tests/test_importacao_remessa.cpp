// The remittance picker on a real database: the materials of the posted
// purchase entries received in a period, what invoices billed back of each,
// the value they go back at, the quantity typed, and the hand-back through
// its screen.
#include "invoice_flow/importacao_remessa.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_remessa_industrializacao.h"
#include "services/importacao_documentos.h"
#include "invoice_flow/tests/linhas_importacao_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(QuantidadeAFaturarRemessa, TypedTextCappedAtWhatIsLeft)
{
    const struct {
        const char* texto;
        double total, faturada;
        std::optional<double> esperado;
    } casos[] = {
        {"5", 10, 8.7655, 1.235},   // capped at the three decimals of what is left
        {"1", 10, 8.7655, 1.0},     {"1,5", 10, 0, 1.5}, {"1.500", 2000, 0, 1500.0}, {"1,23456", 10, 0, 1.235},
        {"", 10, 0, 0.0},           {"  ", 10, 0, 0.0},  {"0", 10, 10, 0.0},
        {"3", 5, 6, 0.0},           // billed beyond the remittance: nothing left, never negative
        {"-5", 10, 0, std::nullopt}, {"abc", 10, 0, std::nullopt}, {"1,2,3", 10, 0, std::nullopt},
    };
    for (const auto& c : casos) {
        const auto r = QuantidadeAFaturarRemessa(QString::fromUtf8(c.texto), c.total, c.faturada);
        ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.texto;
        if (r)
            EXPECT_DOUBLE_EQ(*r, *c.esperado) << c.texto;
    }
}

TEST(ValorLinhaRemessa, EntryValueFirstThenTheProductPrice)
{
    EXPECT_DOUBLE_EQ(ValorLinhaRemessa(7.456, 2, 3, true), 7.46);
    EXPECT_DOUBLE_EQ(ValorLinhaRemessa(7.456, 2, 3, false), 7.46);
    EXPECT_DOUBLE_EQ(ValorLinhaRemessa(0, 2.005, 3, true), 2.01);
    EXPECT_DOUBLE_EQ(ValorLinhaRemessa(0, 2, 3, false), 3);
    EXPECT_DOUBLE_EQ(ValorLinhaRemessa(0, 0, 0, true), 0);
}

class ListaRemessas : public TesteComModulo {
protected:
    const QString chave100 = QStringLiteral("42260599999999000100550010000001001000000011");
    const QString chave101 = QStringLiteral("42260599999999000100550010000001011000000022");

    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'REMETENTE')", {{"E", EmpresaAtual}});
        produto(10, "LINHA", 2, 3);
        produto(11, "TECIDO", 5, 6);
        produto(13, "BOTAO", 0, 0);
    }
    void produto(int codigo, const char* descricao, double custo, double venda)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, PRECO_CUSTO, PRECO_VENDA, PESO_BRUTO) "
                 "VALUES (:E, :C, :D, 'KG', :PC, :PV, 1.234)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"PC", custo}, {"PV", venda}});
    }
    void entrada(int numero, const QDateTime& recebimento, const QString& chave = {},
                 const char* status = "Lançada", const char* tipo = "Compra")
    {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, SERIE, FORNECEDOR, RECEBIMENTO, STATUS, TIPO_NOTA_FISCAL, "
                 "IDENTIFICACAO_XML) VALUES (:E, :N, '1', 1, :R, :S, :T, :K)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"R", recebimento}, {"S", QString::fromUtf8(status)},
                  {"T", QString::fromUtf8(tipo)}, {"K", chave}});
    }
    // `fator` product units to each unit invoiced; `valor` is the invoiced unit's price.
    void itemEntrada(int numero, int seq, int material, double quantidade, double valor, double fator = 1)
    {
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, QUANTIDADE_COMPRA, VALOR, "
                 "TOTAL) VALUES (:E, :N, :S, :M, :Q * :F, :Q, :V, :Q * :V)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"M", material}, {"Q", quantidade}, {"V", valor},
                  {"F", fator}});
    }
    // An invoice with one item billed against entry `entrada`, referring to `chaves`.
    void notaFaturada(int numero, const char* status, int produto, double quantidade, int entrada,
                      const QStringList& chaves = {})
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, :N, :S)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", QString::fromUtf8(status)}});
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, PRO_COMPRA_NOTA) "
                 "VALUES (:E, 1, :N, 1, :P, :Q, :C)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"P", produto}, {"Q", quantidade}, {"C", entrada}});
        for (int i = 0; i < chaves.size(); ++i)
            executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML) "
                     "VALUES (:E, 1, :N, :S, :K)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", i + 1}, {"K", chaves[i]}});
    }
    // The May remittances: entry 100 on the last day at 10:00 (a material
    // without value and one with), entry 101 on the first day, and entries
    // the list leaves out (June, not posted, not a purchase).
    void remessasMaio()
    {
        entrada(100, QDateTime(QDate(2026, 5, 31), QTime(10, 0)), chave100);
        itemEntrada(100, 1, 11, 6, 7.5);
        itemEntrada(100, 2, 10, 5, 0);
        itemEntrada(100, 3, 11, 4, 7.5);
        entrada(101, QDateTime(QDate(2026, 5, 1), QTime(0, 0)), QStringLiteral("4226 0599 ") + chave101.mid(8, 20) + QStringLiteral(" ") + chave101.mid(28));
        // Invoiced as 2 boxes of 2 kilos at 16.00 a box: 8.00 a kilo.
        itemEntrada(101, 1, 11, 2, 16, 2);
        itemEntrada(101, 2, 13, 1.2345, 0);
        entrada(102, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        itemEntrada(102, 1, 10, 1, 1);
        entrada(103, QDateTime(QDate(2026, 5, 10), QTime(0, 0)), {}, "Pendente");
        itemEntrada(103, 1, 10, 1, 1);
        entrada(104, QDateTime(QDate(2026, 5, 10), QTime(0, 0)), {}, "Lançada", "Devolução");
        itemEntrada(104, 1, 10, 1, 1);
    }
};

TEST_P(ListaRemessas, PeriodListsEachEntryAndMaterialWithWhatWasBilled)
{
    remessasMaio();
    // Material 11 of entry 100: 6 billed once, although that invoice refers to
    // the entry twice; cancelled, voided and denied invoices do not count.
    notaFaturada(1, "Pendente", 11, 6, 100, {chave100, chave100});
    for (const auto& [numero, status] : {std::pair{2, "Cancelada"}, std::pair{3, "NFE Cancelada"},
                                         std::pair{4, "NFE Inutilizada"}, std::pair{5, "NFE Denegada"}})
        notaFaturada(numero, status, 11, 3, 100, {chave100});
    // Material 10 of entry 100 fully billed by a generated NF-e.
    notaFaturada(6, "NFE Gerada", 10, 5, 100);

    ListaImportacaoRemessa l(banco, EmpresaAtual, true);
    EXPECT_EQ(l.Filtrar({}, QDate(2026, 5, 31)), QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(l.Filtrar(QDate(2026, 5, 1), {}), QStringLiteral("Data Final não Informado ou Inválido. Verifique..."));
    ASSERT_EQ(l.Filtrar(QDate(2026, 5, 1), QDate(2026, 5, 31)), QString());
    // Ordered by material; the entry's own value, the product's cost only
    // where the entry has none; a row without value starts unchosen.
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"SEQ", "NUMERO_NOTA", "FORNECEDOR_NOTA", "PRODUTO", "DESCRICAO_PRODUTO",
                                                 "UNIDADE_PRODUTO", "QUANTIDADE_TOTAL", "QUANTIDADE_FATURADA", "QUANTIDADE_A_FATURAR",
                                                 "VALOR", "TOTAL", "REGISTRO_SELECIONADO", "PESO_BRUTO"}),
              (QList<QStringList>{
                  {"1", "100", "REMETENTE", "10", "LINHA", "KG", "5", "5", "0", "2", "10", "2", "1.23"},
                  {"2", "100", "REMETENTE", "11", "TECIDO", "KG", "10", "6", "4", "7.5", "75", "2", "1.23"},
                  {"3", "101", "REMETENTE", "11", "TECIDO", "KG", "4", "0", "4", "8", "32", "2", "1.23"},
                  {"4", "101", "REMETENTE", "13", "BOTAO", "KG", "1.235", "0", "1.235", "0", "0", "", "1.23"}}));
    EXPECT_EQ(importacaoteste::linhas(*l.lista, {"IDENTIFICACAO_XML"}),
              (QList<QStringList>{{chave100}, {chave100}, {chave101}, {chave101}}));

    // Sale price where the nature does not price at cost.
    ListaImportacaoRemessa venda(banco, EmpresaAtual, false);
    ASSERT_EQ(venda.Filtrar(QDate(2026, 5, 31), QDate(2026, 5, 31)), QString());
    EXPECT_EQ(importacaoteste::linhas(*venda.lista, {"NUMERO_NOTA", "PRODUTO", "VALOR", "TOTAL"}),
              (QList<QStringList>{{"100", "10", "3", "15"}, {"100", "11", "7.5", "75"}}));

    // Only the fully billed row chosen: nothing to import.
    l.MarcarTodos(false);
    l.AlternarMarca(0);
    importacao::IniciarSelecao();
    EXPECT_FALSE(l.Importar());
    EXPECT_FALSE(importacao::ImportacaoDocumento());
    // A quantity typed beyond what is left goes back to it; a bad one is refused.
    EXPECT_EQ(l.DefinirAFaturar(1, QStringLiteral("9")), QString());
    EXPECT_EQ(l.DefinirAFaturar(1, QStringLiteral("-1")), kMsgQuantidadeRemessaInvalida);
    l.AlternarMarca(1);
    ASSERT_TRUE(l.Importar());
    ASSERT_TRUE(importacao::ImportacaoDocumento());
    EXPECT_EQ(importacao::RegistrosSelecionados()->recordCount(), 4);
    EXPECT_EQ(importacaoteste::linhas(*importacao::RegistrosEscolhidos(), {"SEQ", "QUANTIDADE_A_FATURAR"}),
              (QList<QStringList>{{"1", "0"}, {"2", "4"}}));
}

// The screen: dates checked, the list shown, a quantity typed into
// "A Faturar", F7 unmarking every row, an import refused without a row to
// bill, and the hand-back.
TEST_P(ListaRemessas, PickerScreenFiltersTypesAndHandsBack)
{
    remessasMaio();
    notaFaturada(6, "Pendente", 10, 5, 100);
    testsupport::ScriptedDialogs dialogos;
    importacao::IniciarSelecao();
    importacao::DefinirUtilizaPrecoCustoImportacao(true);
    using Tela = Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao;
    Tela t;
    t.show();
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Importação dos Materiais..."));
    EXPECT_FALSE(t.ckmarcar->isVisible());
    dialogos.answerOk();
    t.btnFiltrarClick();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Data Inicial não Informado ou Inválido. Verifique..."));
    t.edtdata_inicial->setText(QStringLiteral("01/05/2026"));
    t.edtdata_final->setText(QStringLiteral("31/05/2026"));
    t.btnFiltrarClick();
    ASSERT_EQ(t.dbitens->rowCount(), 4);
    EXPECT_TRUE(t.ckmarcar->isVisible());
    EXPECT_EQ(t.dbitens->item(3, Tela::QuantidadeTotal)->text(), QStringLiteral("1,235"));
    EXPECT_EQ(t.dbitens->item(1, Tela::Valor)->text(), QStringLiteral("7,50"));
    EXPECT_EQ(t.dbitens->item(1, Tela::Marca)->text(), QStringLiteral("✔"));
    EXPECT_EQ(t.dbitens->item(3, Tela::Marca)->text(), QString());
    EXPECT_EQ(t.dbitens->currentColumn(), static_cast<int>(Tela::AFaturar));

    // Typed in the cell: a "." is the decimal comma there.
    QApplication::setActiveWindow(&t);
    telasteste::digitarNaCelula(t.dbitens, t.dbitens->model()->index(1, Tela::AFaturar), QStringLiteral("2.5"));
    EXPECT_EQ(t.dbitens->item(1, Tela::AFaturar)->text(), QStringLiteral("2,500"));
    dialogos.answerOk();
    telasteste::digitarNaCelula(t.dbitens, t.dbitens->model()->index(2, Tela::AFaturar), QStringLiteral("x"));
    EXPECT_EQ(dialogos.lastText(), kMsgQuantidadeRemessaInvalida);
    EXPECT_EQ(t.dbitens->item(2, Tela::AFaturar)->text(), QStringLiteral("4,000"));

    dialogos.answer(ui::Button::Yes);
    QTest::keyClick(t.focusWidget(), Qt::Key_F7);
    EXPECT_EQ(t.ckmarcar->text(), QStringLiteral("( F7 ) - Selecionar Todos os Produtos"));
    EXPECT_EQ(t.dbitens->item(1, Tela::Marca)->text(), QString());
    // The fully billed row chosen alone.
    emit t.dbitens->cellClicked(0, Tela::Descricao);
    dialogos.answerOk();
    t.btnImportarClick();
    EXPECT_EQ(dialogos.lastText(), kMsgNenhumaRemessaDisponivel);
    EXPECT_FALSE(importacao::ImportacaoDocumento());
    // A character typed in the mark column marks the row; the cursor moved
    // onto "Valor" goes on to the mark column.
    t.dbitens->setCurrentCell(1, Tela::Valor);
    EXPECT_EQ(t.dbitens->currentColumn(), static_cast<int>(Tela::Marca));
    QTest::keyClick(t.dbitens, Qt::Key_X);
    EXPECT_EQ(t.dbitens->item(1, Tela::Marca)->text(), QStringLiteral("✔"));
    t.btnImportarClick();
    ASSERT_TRUE(importacao::ImportacaoDocumento());
    EXPECT_EQ(importacaoteste::linhas(*importacao::RegistrosEscolhidos(), {"NUMERO_NOTA", "PRODUTO", "QUANTIDADE_A_FATURAR"}),
              (QList<QStringList>{{"100", "10", "0"}, {"100", "11", "2.5"}}));
    EXPECT_FALSE(t.isVisible());
}

KELMARIS_ON_BOTH_ENGINES(ListaRemessas);

} // namespace
