// The read-only views the customer history opens.
#include "parties/tests/historico_teste.h"
#include "parties/ucons_historico_cliente_cadastro.h"
#include "parties/ucons_historico_cliente_ebct.h"
#include "parties/ucons_historico_cliente_lista_tabela_preco.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;
using testsupport::novaEmpresa;

class VisoesHistorico : public Historico {
protected:
    QString texto(QWidget& tela, const char* nome)
    {
        auto* e = tela.findChild<QLineEdit*>(QString::fromLatin1(nome));
        EXPECT_TRUE(e) << nome;
        return e ? e->text() : QString();
    }
    void lista(int numero, const char* descricao, const char* inativo)
    {
        executar("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, DESCRICAO_LISTA, INATIVO) VALUES (:E, :N, :D, :I)",
                 {{"E", empresa}, {"N", numero}, {"D", descricao}, {"I", inativo}});
        executar("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, PRECO_VENDA) "
                 "VALUES (:E, :N, 1, 10, :D, 12.5)",
                 {{"E", empresa}, {"N", numero}, {"D", descricao}});
    }
    void ebct(int e, int numero, int cli, const char* tipo)
    {
        executar("INSERT INTO EBCT (EMPRESA, NUMERO, CLIENTE, NOME_CLIENTE, TIPO_SEDEX, TOTAL, EMISSAO) "
                 "VALUES (:E, :N, :C, 'DESTINO', :T, 10, :D)",
                 {{"E", e}, {"N", numero}, {"C", cli}, {"T", tipo}, {"D", hoje.startOfDay()}});
        executar("INSERT INTO IT_EBCT (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE) "
                 "VALUES (:E, :N, 1, 5, 'ITEM', 2)",
                 {{"E", e}, {"N", numero}});
    }
};

TEST_P(VisoesHistorico, PriceListIsTheHighestNumberedElseNone)
{
    {
        ScriptedDialogs d;
        d.answerOk();
        ClienteAtual = 1;
        Tfrmcons_historico_cliente_lista_tabela_preco t;
        t.show();
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(), QStringLiteral("Não há Nenhuma Lista de Tabela de Preços para o Cliente. Verifique..."));
        EXPECT_FALSE(t.isVisible());
    }
    lista(1, "LISTA UM", "1");
    lista(2, "LISTA DOIS", "1");
    lista(3, "LISTA INATIVA", "2");
    cliente(empresa, 1, QStringLiteral("SEM LISTA"));
    cliente(empresa, 2, QStringLiteral("COM LISTA"));
    executar("UPDATE CLIENTE SET TABELA_PRECO_VENDA = 1 WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", empresa}});
    // The same list for every customer, inactive or not.
    for (const auto& [codigo, esperada] : {std::pair{1, "LISTA INATIVA"}, std::pair{2, "LISTA INATIVA"}}) {
        ClienteAtual = codigo;
        Tfrmcons_historico_cliente_lista_tabela_preco t;
        t.show();
        QApplication::processEvents();
        EXPECT_EQ(texto(t, "edtdescricao_lista"), QString::fromLatin1(esperada));
        EXPECT_EQ(coluna(t.dbitens, "Descrição do Produto"), QStringList({esperada}));
        EXPECT_EQ(coluna(t.dbitens, "Preço"), QStringList({"12,50"}));
        t.close();
    }
}

TEST_P(VisoesHistorico, RegistrationShowsCodesWhoseRowsAreGone)
{
    cliente(empresa, 4, QStringLiteral("REFERENCIAS"));
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'VENDEDOR TRES')",
             {{"E", empresa}});
    executar("UPDATE CLIENTE SET VENDEDOR = 3, TRANSPORTADORA = 77, REGIAO = 88, TIPO_REDESPACHO = 'XYZ', "
             "ESTADO = 'SC', BLOQUEAR_VENDA = '2', INATIVO = '1', OBSERVACAO = 'PAGA EM DIA' "
             "WHERE EMPRESA = :E AND CADASTRO = 4",
             {{"E", empresa}});
    ClienteAtual = 4;
    Tfrmcons_historico_cliente_cadastro t;
    t.show();
    QApplication::processEvents();
    EXPECT_EQ(texto(t, "edtnome"), QStringLiteral("REFERENCIAS"));
    EXPECT_EQ(texto(t, "edtnome_vendedor"), QStringLiteral("VENDEDOR TRES"));
    EXPECT_EQ(texto(t, "edttransportadora"), QStringLiteral("77"));
    EXPECT_EQ(texto(t, "edtnome_transportadora"), QString());
    EXPECT_EQ(texto(t, "edtregiao"), QStringLiteral("88"));
    EXPECT_EQ(texto(t, "edtnome_regiao"), QString());
    EXPECT_EQ(t.findChild<QComboBox*>("cbestado")->currentText(), QStringLiteral("SC"));
    EXPECT_EQ(t.findChild<QComboBox*>("cbtipo_redespacho")->currentIndex(), -1);
    EXPECT_TRUE(t.findChild<QCheckBox*>("ckbloquear_venda")->isChecked());
    EXPECT_FALSE(t.findChild<QCheckBox*>("ckinativo")->isChecked());
    // Entering the remark puts the caret after its text.
    auto* observacao = t.findChildren<QPlainTextEdit*>().value(0);
    ASSERT_TRUE(observacao);
    QApplication::setActiveWindow(&t);
    observacao->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(observacao->textCursor().position(), observacao->toPlainText().size());
    t.close();
}

TEST_P(VisoesHistorico, ShipmentStepsWithinTheCustomerOfTheCompany)
{
    const int outra = novaEmpresa();
    ebct(empresa, 1, 7, "Sedex Pago");
    ebct(empresa, 2, 8, "Sedex Pago");
    ebct(empresa, 3, 7, "Outro Tipo");
    ebct(outra, 4, 7, "Sedex Pago");
    ClienteAtual = 7;
    NumeroDocumento = 1;
    Tfrmcons_historico_cliente_ebct t;
    t.show();
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    EXPECT_EQ(t.edttipo_sedex->text(), QStringLiteral("Sedex Pago"));
    EXPECT_EQ(coluna(t.dbit_ebct, "Quantidade"), QStringList({"2,000"}));
    t.proximo();
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("3"));
    EXPECT_EQ(t.edttipo_sedex->text(), QString());
    t.proximo();
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("3"));
    t.anterior();
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    t.anterior();
    EXPECT_EQ(t.edtnumero->text(), QStringLiteral("1"));
    t.close();
}

TEST_P(VisoesHistorico, UpOnTheFirstItemLeavesForTheNamedField)
{
    ebct(empresa, 1, 7, "Sedex Pago");
    executar("INSERT INTO IT_EBCT (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE) "
             "VALUES (:E, 1, 2, 6, 'OUTRO', 1)",
             {{"E", empresa}});
    ClienteAtual = 7;
    NumeroDocumento = 1;
    {
        Tfrmcons_historico_cliente_ebct t;
        t.show();
        QTableView* g = t.dbit_ebct;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(1, 3));
        QTest::keyClick(g, Qt::Key_Up);
        EXPECT_EQ(g->currentIndex().row(), 0);
        EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(g));
        QTest::keyClick(g, Qt::Key_Up);
        EXPECT_EQ(t.focusWidget(), t.findChild<QLineEdit*>(QStringLiteral("edtdata_saida")));
    }
    // The price list leaves only from its first column.
    lista(1, "LISTA UM", "1");
    cliente(empresa, 7, QStringLiteral("COM LISTA"));
    Tfrmcons_historico_cliente_lista_tabela_preco t;
    t.show();
    QTableView* g = t.dbitens;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 1));
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(g));
    g->setCurrentIndex(g->model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(t.focusWidget(), t.findChild<QLineEdit*>(QStringLiteral("edtdata_inicio_vigencia")));
}

KELMARIS_ON_BOTH_ENGINES(VisoesHistorico);
