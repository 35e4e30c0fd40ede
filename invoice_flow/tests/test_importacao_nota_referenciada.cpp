// The items of a referenced invoice offered for billing back: an own invoice
// (every item, all marked) or a supplier's entry (what is left to bill), the
// quantity typed and its question, marking all, the hand-back's refusals, and
// the dialog closing itself on a document the system does not hold.
#include "invoice_flow/importacao_nota_referenciada.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_fiscal.h"
#include "services/importacao_documentos.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class ImportacaoNotaReferenciada : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        inserirNaEmpresa("CLIENTE", {{"CADASTRO", 1}, {"NOME", "ACME"}});
        inserirNaEmpresa("NOTA", {{"SERIE", 1}, {"NUMERO", 345}, {"CLIENTE", 1}, {"STATUS", "NFE Autorizada"}, {"TOTAL", 150}});
        for (int seq : {1, 2})
            inserirNaEmpresa("IT_NOTA", {{"SERIE", 1}, {"NUMERO", 345}, {"SEQ", seq}, {"PRODUTO", 10 * seq},
                                         {"DESCRICAO", QStringLiteral("P%1").arg(seq)}, {"UNIDADE", "UN"},
                                         {"QUANTIDADE", 2.5 * seq}, {"VALOR", 12.34567}, {"TOTAL", 30.86},
                                         {"TRIBUTO", "000"}, {"ALIQUOTA_ICMS", 17}, {"PESO_BRUTO", 1.123456}});
        inserirNaEmpresa("FORNECEDOR", {{"CADASTRO", 4}, {"NOME", "FORNECE"}, {"CNPJ_CPF", "11.222.333/0001-81"}});
        inserirNaEmpresa("ENTRADA", {{"NUMERO", 900}, {"SERIE", "2"}, {"NOTA", 77}, {"FORNECEDOR", 4}, {"TOTAL", 100},
                                     {"TIPO_NOTA_FISCAL", "Normal"}});
        inserirNaEmpresa("IT_ENTRADA", {{"NUMERO", 900}, {"SEQ", 1}, {"MATERIA_PRIMA", 10}, {"DESCRICAO", "P1"},
                                        {"QUANTIDADE", 10}, {"QUANTIDADE_FATURADA", 10}, {"VALOR", 5}, {"ICMS", 12}});
        inserirNaEmpresa("IT_ENTRADA", {{"NUMERO", 900}, {"SEQ", 2}, {"MATERIA_PRIMA", 20}, {"DESCRICAO", "P2"},
                                        {"QUANTIDADE", 10}, {"QUANTIDADE_FATURADA", 4}, {"VALOR", 5}, {"IPI", 5}});
        propria.numero = 345;
        propria.serie = QStringLiteral("001");
        entrada.entrada = true;
        entrada.numero = 77;
        entrada.serie = QStringLiteral("002");
        entrada.cnpjFornecedor = QStringLiteral("11.222.333/0001-81");
        importacao::IniciarSelecao();
    }
    // "column=value" of every row, one row per line, for the columns given.
    static QString linhas(db::MemoryTable& t, const QStringList& colunas)
    {
        QStringList r;
        for (t.first(); !t.eof(); t.next()) {
            QStringList l;
            for (const QString& c : colunas)
                l << t.field(c).asString();
            r << l.join(QLatin1Char(';'));
        }
        return r.join(QLatin1Char('\n'));
    }
    DocumentoNotaReferenciada propria, entrada;
};

TEST_P(ImportacaoNotaReferenciada, OwnInvoiceAndSupplierEntryLists)
{
    ListaNotaReferenciada l(banco, EmpresaAtual);
    const QStringList colunas = {"NUMERO", "SEQ", "PRODUTO", "QUANTIDADE", "VALOR", "QUANTIDADE_FATURADA",
                                 "QUANTIDADE_A_FATURAR", "REGISTRO_SELECIONADO"};
    ASSERT_TRUE(l.Carregar(propria));
    EXPECT_EQ(l.cabecalho.value("NOME_CLIENTE").toString(), QStringLiteral("ACME"));
    EXPECT_EQ(linhas(*l.lista, colunas), QStringLiteral("345;1;10;2.5;12.3457;;2.5;2\n345;2;20;5;12.3457;;5;2"));
    EXPECT_DOUBLE_EQ(l.lista->field("PESO_BRUTO").asDouble(), 1.12346);

    ASSERT_TRUE(l.Carregar(entrada));
    EXPECT_EQ(l.cabecalho.value("NOME_FORNECEDOR").toString(), QStringLiteral("FORNECE"));
    EXPECT_EQ(linhas(*l.lista, colunas), QStringLiteral("900;1;10;10;5;10;0;1\n900;2;20;10;5;4;6;2"));

    // A number or a supplier the system does not hold lists nothing.
    for (auto d : {propria, entrada}) {
        d.numero = 346;
        EXPECT_FALSE(l.Carregar(d));
    }
    entrada.cnpjFornecedor = QStringLiteral("11.222.333/0001-82");
    EXPECT_FALSE(l.Carregar(entrada));
    EXPECT_EQ(l.lista->recordCount(), 0);
}

// Goods bought in boxes of twelve go back in the product's pieces at the
// price of a piece: unit, quantity and price in one unit.
TEST_P(ImportacaoNotaReferenciada, SupplierUnitGoesBackInTheProductsUnit)
{
    inserirNaEmpresa("PRODUTO", {{"CADASTRO", 30}, {"DESCRICAO", "P3"}, {"UNIDADE", "PC"}});
    inserirNaEmpresa("ENTRADA", {{"NUMERO", 901}, {"SERIE", "2"}, {"NOTA", 78}, {"FORNECEDOR", 4}, {"TOTAL", 1200},
                                 {"TIPO_NOTA_FISCAL", "Normal"}});
    inserirNaEmpresa("IT_ENTRADA", {{"NUMERO", 901}, {"SEQ", 1}, {"MATERIA_PRIMA", 30}, {"DESCRICAO", "P3"},
                                    {"UNIDADE", "CX"}, {"QUANTIDADE", 120}, {"QUANTIDADE_COMPRA", 10},
                                    {"QUANTIDADE_FATURADA", 24}, {"VALOR", 120}, {"TOTAL", 1200}});
    entrada.numero = 78;
    ListaNotaReferenciada l(banco, EmpresaAtual);
    ASSERT_TRUE(l.Carregar(entrada));
    EXPECT_EQ(linhas(*l.lista, {"UNIDADE_PRODUTO", "QUANTIDADE", "VALOR", "QUANTIDADE_A_FATURAR"}),
              QStringLiteral("PC;120;10;96"));
}

TEST_P(ImportacaoNotaReferenciada, QuantityMarksAndHandBack)
{
    ListaNotaReferenciada l(banco, EmpresaAtual);
    ASSERT_TRUE(l.Carregar(entrada));
    auto marca = [&](int linha) {
        l.lista->setRecNo(linha + 1);
        return l.lista->field("REGISTRO_SELECIONADO").asString() + "/" + l.lista->field("QUANTIDADE_A_FATURAR").asString();
    };
    // Nothing left of the first item: 3 is more than there is; No puts 0 back.
    EXPECT_TRUE(l.DefinirAFaturar(0, 3));
    EXPECT_EQ(marca(0), QStringLiteral("2/3"));
    l.RestaurarDisponivel(0);
    EXPECT_EQ(marca(0), QStringLiteral("/0"));
    EXPECT_FALSE(l.DefinirAFaturar(1, 6));
    EXPECT_FALSE(l.DefinirAFaturar(1, 0));
    EXPECT_EQ(marca(1), QStringLiteral("/0"));
    EXPECT_EQ(l.Importar(), kMsgNenhumProdutoReferenciado);
    // Marking all marks the rows with nothing to bill too.
    l.MarcarTodos(true);
    EXPECT_EQ(marca(0), QStringLiteral("2/0"));
    EXPECT_EQ(l.Importar(), kMsgNenhumaQuantidadeReferenciada);
    EXPECT_FALSE(importacao::ImportacaoDocumento());
    EXPECT_FALSE(l.DefinirAFaturar(1, 2));
    EXPECT_EQ(l.Importar(), QString());
    ASSERT_TRUE(importacao::ImportacaoDocumento());
    auto r = importacao::RegistrosSelecionados();
    EXPECT_EQ(linhas(*r, {"SEQ", "QUANTIDADE_A_FATURAR", "REGISTRO_SELECIONADO"}), QStringLiteral("1;0;2\n2;2;2"));
    EXPECT_EQ(l.lista->recordCount(), 0) << "the handed-back rows are no longer the picker's";
}

TEST_P(ImportacaoNotaReferenciada, DialogTypedQuantityAndMissingDocument)
{
    testsupport::ScriptedDialogs dialogos;
    {
        Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal t(entrada);
        t.show();
        EXPECT_TRUE(t.gbentrada->isVisible());
        EXPECT_FALSE(t.gbsaida->isVisible());
        EXPECT_FALSE(t.dbproduto->isColumnHidden(Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal::Faturada));
        auto celula = [&](int l, int c) { return t.dbproduto->item(l, c)->text(); };
        using C = Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal;
        EXPECT_EQ(celula(0, C::AFaturar), QStringLiteral("0,000"));
        EXPECT_EQ(celula(1, C::Marca), QStringLiteral("✔"));
        // "3" typed where nothing is left: the question, and No brings 0 back.
        dialogos.answer(ui::Button::No);
        telasteste::digitarNaCelula(t.dbproduto, t.dbproduto->model()->index(0, C::AFaturar), QStringLiteral("3"));
        EXPECT_EQ(dialogos.lastText(), kMsgQuantidadeReferenciadaMaior);
        EXPECT_EQ(celula(0, C::AFaturar), QStringLiteral("0,000"));
        EXPECT_EQ(celula(0, C::Marca), QString());
        // "." typed is the decimal comma; a quantity that does not read, or
        // below 0, is told and the line stays as it was.
        const struct {
            const char* digitado;
            const char* fica;
            const char* recusa;
        } quantidades[] = {{"1.5", "1,500", nullptr},
                           {"1,2,3", "1,500", "'1,2,3' não é um valor numérico válido para o campo À Faturar."},
                           {"-1", "1,500", "O campo À Faturar não aceita número negativo. Verifique..."}};
        for (const auto& q : quantidades) {
            SCOPED_TRACE(q.digitado);
            if (q.recusa)
                dialogos.answerOk();
            // The last row: Enter there moves nowhere, Tab leaves the cell.
            telasteste::digitarNaCelula(t.dbproduto, t.dbproduto->model()->index(1, C::AFaturar),
                                        QString::fromLatin1(q.digitado), Qt::Key_Tab);
            if (q.recusa)
                EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(q.recusa));
            EXPECT_EQ(celula(1, C::AFaturar), QString::fromLatin1(q.fica));
        }
        // F7 unmarks everything after its question.
        dialogos.answer(ui::Button::Yes);
        QTest::keyClick(t.focusWidget() ? t.focusWidget() : static_cast<QWidget*>(&t), Qt::Key_F7);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Desmarcar Todos os Produtos Selecionados ?"));
        EXPECT_EQ(t.ckmarcar->text(), QStringLiteral("( F7 ) - Selecionar Todos os Produtos"));
        dialogos.answerOk();
        t.btnImportar->click();
        EXPECT_EQ(dialogos.lastText(), kMsgNenhumProdutoReferenciado);
        EXPECT_TRUE(t.isVisible());
    }
    // A key whose number has no invoice here: the dialog closes at once.
    propria.numero = 999;
    Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal t(propria);
    t.show();
    EXPECT_TRUE(t.gbsaida->isVisible());
    for (int i = 0; i < 100 && t.isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(t.isVisible());
    EXPECT_FALSE(importacao::ImportacaoDocumento());
}

KELMARIS_ON_BOTH_ENGINES(ImportacaoNotaReferenciada);

} // namespace
