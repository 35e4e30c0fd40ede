// The garment order screen's main path: a customer brings its defaults and
// rate, the order is numbered when the grid is entered, an item gets its
// sizes in the size-grid dialog and the totals follow, an out-of-sequence
// number asks first, and the order goes with its titles.
#include "sales/pedido_venda_faccao.h"
#include "sales/umov_pedido_venda_faccao.h"
#include "sales/umov_pedido_venda_grade_produto.h"
#include "frames/formularios.h"
#include "parties/ucad_modalidade_frete.h"
#include "platform/os/numbers.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/registro_livre.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTableWidget>
#include <QLineEdit>

#include <functional>

namespace {

using testsupport::ScriptedDialogs;

class TelaPedidoFaccao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, UTILIZA_GRADE_PRODUTO, TIPO_LOTE, REGIME_TRIBUTARIO) "
                 "VALUES (:E, 'SP', '2', 'Lote Producao', 3)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_PESSOA, IE_RG, INATIVO, NATUREZA, "
                 "VENDEDOR, MODALIDADE_FRETE, CONTATO) VALUES (:E, 1, 'LOJA RJ', 'RJ', 'Jurídica', '123', '1', '6101', 7, "
                 "0, 'ANA')",
                 {{"E", EmpresaAtual}});
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, 'RJ', 18, 12)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, "
                 "GERA_COMISSAO) VALUES (:E, '6101', 'VENDA FORA', '2', '2', '000', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_REPRESENTANTE) "
                 "VALUES (:E, 7, 'JOAO', 5, 'REPRESENTANTE')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, TAMANHO_01, TAMANHO_02, TAMANHO_03) "
                 "VALUES (:E, 3, 'P', 'M', 'G')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, GRADE_PRODUTO, "
                 "IPI, PRECO_VENDA, TRIBUTO) VALUES (:E, 10, 'CAMISA', 'CAM-1', '2', '1', 3, 10, 15, '000')",
                 {{"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }
    // The size dialog as its user meets it: P, M and G typed 2, 5 and 3 in
    // turn (the caret starts in P, Tab goes on to the next size), then its
    // own "&Gravar" clicked.
    static ScriptedDialogs::DialogHandler tamanhosConfirmados()
    {
        return [](QDialog& dialogo) {
            auto& g = dynamic_cast<Tfrmmov_pedido_venda_grade_produto&>(dialogo);
            g.show();
            QApplication::setActiveWindow(&g);
            QApplication::processEvents();
            EXPECT_TRUE(g.edtquantidade[2]->isEnabled());
            EXPECT_FALSE(g.edtquantidade[3]->isEnabled());
            // F2 shows the customer's history, and the dialog takes its title back.
            int historicos = 0;
            RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), [&historicos]() -> QWidget* {
                ++historicos;
                auto* historico = new QDialog;
                QTimer::singleShot(0, historico, &QDialog::accept);
                return historico;
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QApplication::processEvents();
            // The window comes back to the front as the history closes.
            QApplication::setActiveWindow(&g);
            QApplication::processEvents();
            EXPECT_EQ(historicos, 1);
            EXPECT_EQ(TituloTelaAtiva, g.windowTitle());
            RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr);
            const char* quantidades[] = {"2", "5", "3"};
            for (int n = 0; n < 3; ++n) {
                if (QApplication::focusWidget() != g.edtquantidade[n]) {
                    ADD_FAILURE() << "size " << n + 1 << " is not in focus";
                    return int(QDialog::Rejected);
                }
                telasteste::digitar(g.edtquantidade[n], QString::fromLatin1(quantidades[n]));
                QTest::keyClick(g.edtquantidade[n], Qt::Key_Tab);
            }
            telasteste::clicar(g.btngravar);
            return g.result();
        };
    }
    // The size step as its user reaches it: Enter in the colour column of the
    // item being typed opens the size dialog, answered as above.
    static void informarTamanhos(Tfrmmov_pedido_venda_faccao& t)
    {
        ASSERT_EQ(t.RxDBGrid1->currentColumn(), Tfrmmov_pedido_venda_faccao::ColCor);
        ScriptedDialogs d;
        d.onDialog(tamanhosConfirmados());
        telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
        EXPECT_EQ(d.dialogsShown().size(), 1u);
    }
    // An item cell typed as its user types it: the cell's editor opened, the
    // keys, then the key that leaves it (Enter goes on to the next column).
    static void digitarItem(Tfrmmov_pedido_venda_faccao& t, int linha, int coluna, const QString& texto,
                            Qt::Key saida = Qt::Key_Return)
    {
        telasteste::digitarNaCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(linha, coluna), texto, saida);
    }
    // A click on an item cell.
    static void clicarItem(Tfrmmov_pedido_venda_faccao& t, int linha, int coluna)
    {
        const QRect r = t.RxDBGrid1->visualRect(t.RxDBGrid1->model()->index(linha, coluna));
        QTest::mouseClick(t.RxDBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void mostrar(Tfrmmov_pedido_venda_faccao& t)
    {
        t.show();
        QApplication::setActiveWindow(&t);
        QApplication::processEvents();
    }
    // Shown, customer 1 typed and the item grid entered (which stores the order).
    static void entrarNaGrade(Tfrmmov_pedido_venda_faccao& t)
    {
        mostrar(t);
        t.edtcliente->setFocus();
        telasteste::digitar(t.edtcliente, "1");
        t.edtdata_emissao->setFocus();
        t.RxDBGrid1->setFocus();
        QApplication::processEvents();
    }
    QString itensGravados(int numero)
    {
        return ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    double cab(const char* coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}})
            .toDouble();
    }
};

// A commission typed as 0 under a nature that pays one asks; "Sim" keeps the
// focus in the field for the percentage to be typed, "Não" takes the 0 and
// moves on.
TEST_P(TelaPedidoFaccao, ZeroCommissionAnsweredSimStaysInTheField)
{
    Tfrmmov_pedido_venda_faccao t;
    mostrar(t);
    t.edtcliente->setFocus();
    telasteste::digitar(t.edtcliente, "1");
    QTest::keyClick(t.edtcliente, Qt::Key_Return);
    ASSERT_EQ(t.edtcomissao->text(), "5,00");
    const QString pergunta = QStringLiteral("O Percentual da Comissão do Representante não foi Informado.\r\r"
                                            "Desejas Informar a Comissão ao Representante ?");
    for (const bool sim : {true, false}) {
        SCOPED_TRACE(sim);
        t.edtcomissao->setFocus();
        t.edtcomissao->selectAll();
        ScriptedDialogs d;
        d.answer(sim ? ui::Button::Yes : ui::Button::No);
        QTest::keyClicks(t.edtcomissao, "0");
        QTest::keyClick(t.edtcomissao, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(), pergunta);
        EXPECT_EQ(t.edtcomissao->text(), "0,00");
        EXPECT_EQ(t.edtcomissao->hasFocus(), sim);
    }
}

TEST_P(TelaPedidoFaccao, CustomerDefaultsSizesTotalsAndDeletion)
{
    Tfrmmov_pedido_venda_faccao t;
    t.show();
    QApplication::setActiveWindow(&t);
    QApplication::processEvents();
    ASSERT_TRUE(t.isVisible());
    EXPECT_LE(t.width(), 1366);
    EXPECT_LE(t.height(), 768);
    EXPECT_EQ(t.edtnumero->text(), "1");

    t.edtcliente->setFocus();
    telasteste::digitar(t.edtcliente, "1");
    t.edtdata_emissao->setFocus();
    EXPECT_EQ(t.edtnome_cliente->text(), "LOJA RJ");
    EXPECT_EQ(t.edtnatureza->text(), "6101");
    EXPECT_EQ(t.edtrepresentante->text(), "7");
    EXPECT_EQ(t.edtcomissao->text(), "5,00");
    // Code 0 is a modality.
    EXPECT_EQ(t.edtdescricao_modalidade_frete->text(), ler("SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = 0"));
    EXPECT_FALSE(t.edtdescricao_modalidade_frete->text().isEmpty());
    EXPECT_EQ(t.edtaliquota_icms->text(), "12,00");

    // Entering the grid stores the order.
    t.RxDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cab("ALIQUOTA_ICMS", 1), 12);
    ASSERT_EQ(t.itens.size(), 1u);

    digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColProduto, "10");
    EXPECT_EQ(t.itens[0].descricaoProduto, "CAMISA");
    EXPECT_DOUBLE_EQ(t.itens[0].valor, 15);
    EXPECT_DOUBLE_EQ(t.itens[0].comissao, 5);
    informarTamanhos(t);
    EXPECT_DOUBLE_EQ(t.itens[0].quantidade, 10);
    // Down stores the row and opens the next.
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Down);
    ASSERT_EQ(itensGravados(1), "1");
    // 150 + 10 % IPI; ICMS 12 % of 150.
    EXPECT_DOUBLE_EQ(cab("TOTAL", 1), 165);
    EXPECT_DOUBLE_EQ(cab("VALOR_ICMS", 1), 18);
    EXPECT_EQ(t.edttotal->text(), "165,00");
    // Saving the stored order again ("Gravar", which then offers the print
    // and clears the screen) writes every item again: nothing moves twice.
    {
        ScriptedDialogs d;
        d.answer(ui::Button::No); // no print
        telasteste::clicar(t.btnGravar);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
        EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "));
    }
    EXPECT_DOUBLE_EQ(cab("TOTAL", 1), 165);
    EXPECT_DOUBLE_EQ(cab("QUANTIDADE", 1), 10);
    EXPECT_EQ(t.edtnumero->text(), "2");
    EXPECT_TRUE(t.edtcliente->text().isEmpty());
    // The order opened again by its number typed.
    telasteste::digitarESair(t.edtnumero, QStringLiteral("1"), telasteste::Saida::Tab);
    EXPECT_EQ(t.ModoRegistro, 0);
    ASSERT_FALSE(t.itens.empty());
    EXPECT_DOUBLE_EQ(t.itens[0].quantidade, 10);
    EXPECT_EQ(t.edttotal->text(), "165,00");

    // A price below the product's minimum asks; "Não" takes the product's price.
    executar("UPDATE PRODUTO SET PRECO_MINIMO = 12, PRECO_MAXIMO = 20 WHERE EMPRESA = :E AND CADASTRO = 10",
             {{"E", EmpresaAtual}});
    {
        ScriptedDialogs d;
        d.answer(ui::Button::No);
        digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColValor, "10");
        EXPECT_TRUE(d.lastText().startsWith("O Produto CAMISA se encontra abaixo do Preço Mínimo.")) << d.lastText().toStdString();
    }
    EXPECT_DOUBLE_EQ(t.itens[0].valor, 15);
    // Where the company asks the supervisor for a price below the minimum,
    // "Sim" asks the password the other sales documents ask; given up, the
    // item keeps its price.
    executar("UPDATE PARSIS SET UTILIZA_SENHA_PRECO_MINIMO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    UsuarioAdministrador = false;
    administradorComSenha(QStringLiteral("CHEFE"));
    {
        ScriptedDialogs d;
        d.answer(ui::Button::Yes);
        bool pediu = false;
        telasteste::responderSenhaPrevencao(&pediu);
        digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColValor, "10");
        EXPECT_TRUE(pediu);
    }
    EXPECT_DOUBLE_EQ(t.itens[0].valor, 15);
    UsuarioAdministrador = true;

    // A number past the sequence asks; "Não" keeps the next free one.
    QApplication::setActiveWindow(&t);
    {
        ScriptedDialogs d;
        d.onDialog([](QDialog& dialogo) {
            dialogo.show();
            telasteste::clicar(dialogo.findChild<QPushButton*>("btnNao"));
            return dialogo.result();
        });
        t.edtnumero->setFocus();
        telasteste::digitar(t.edtnumero, "500");
        t.edtcliente->setFocus();
    }
    EXPECT_EQ(t.edtnumero->text(), "2");
    EXPECT_EQ(t.ModoRegistro, 1);

    t.edtnumero->setFocus();
    telasteste::digitar(t.edtnumero, "1");
    t.edtcliente->setFocus();
    EXPECT_EQ(t.ModoRegistro, 0);
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) VALUES (:E, 'PV', 1, 1, 1, 1, 165)",
             {{"E", EmpresaAtual}});
    {
        // While the question is read, another station changes the order at once.
        bool livre = false;
        ScriptedDialogs d;
        d.answer(ui::Button::Yes, [&] {
            livre = testsupport::RegistroLivre(
                open(), QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = STATUS WHERE EMPRESA = :E AND NUMERO = 1"),
                {{QStringLiteral("E"), EmpresaAtual}});
        });
        telasteste::clicar(t.btnExcluir);
        QApplication::processEvents();
        ASSERT_FALSE(d.shown().empty());
        EXPECT_EQ(d.shown().front().text, "Confirma a exclusão permanente do registro?");
        EXPECT_TRUE(livre) << "the order was held while its deletion was asked";
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    t.close();
}

// Saving the order writes every item again: an item refused (its size grid
// deleted since) is told, naming it, and the order is not printed; the item
// keeps what it had.
TEST_P(TelaPedidoFaccao, ItemsRefusedOnTheOrdersSaveAreToldBeforeAnyPrint)
{
    Tfrmmov_pedido_venda_faccao t;
    entrarNaGrade(t);
    ASSERT_EQ(t.itens.size(), 1u);
    digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColProduto, "10");
    informarTamanhos(t);
    // Down stores the row and opens the next.
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Down);
    ASSERT_EQ(itensGravados(1), "1");
    ASSERT_DOUBLE_EQ(cab("TOTAL", 1), 165);
    executar("DELETE FROM GRADE_PRODUTO WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), "O Pedido de Venda Nº 1 foi gravado, mas estes itens não foram gravados de novo e "
                            "continuam com os valores anteriores:\r\rItem 1 - Referência CAM-1: O Produto CAM-1 "
                            "CAMISA não possuí nenhuma Grade Cadastrada. Verifique...\r\rCorrija-os e grave novamente.");
    EXPECT_EQ(t.edtnumero->text(), "1");
    EXPECT_DOUBLE_EQ(cab("TOTAL", 1), 165);
    t.close();
}

// A customer or a nature left with another value on an order with stored
// items writes them again at once at the rate it gives: the order's ICMS
// shown as soon as the field is left is what its items hold, each with the
// quantity and price typed for it.
TEST_P(TelaPedidoFaccao, ACustomerOrNatureLeftWithAnotherValueRetaxesTheItemsAtOnce)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
             "VALUES (:E, 'SP', 17, 17)",
             e);
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_PESSOA, IE_RG, INATIVO, NATUREZA, "
             "VENDEDOR, MODALIDADE_FRETE, CONTATO) VALUES (:E, 2, 'LOJA SP', 'SP', 'Jurídica', '456', '1', '5101', 7, "
             "0, 'BIA')",
             e);
    for (const auto& [natureza, icms] : {std::pair{"5101", "2"}, std::pair{"5949", "1"}})
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, "
                 "GERA_COMISSAO) VALUES (:E, :N, 'VENDA', :I, '2', '000', '2')",
                 {{"E", EmpresaAtual}, {"N", natureza}, {"I", icms}});
    Tfrmmov_pedido_venda_faccao t;
    entrarNaGrade(t);
    digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColProduto, "10");
    informarTamanhos(t);
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Down);
    ASSERT_EQ(itensGravados(1), "1");
    // 10 at 15,00; 12 % in RJ.
    ASSERT_DOUBLE_EQ(cab("VALOR_ICMS", 1), 18);
    const auto item = [&](const char* coluna) {
        return ler(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1").arg(coluna), e)
            .toDouble();
    };
    struct Passo {
        QLineEdit* campo;
        const char* digitado;
        const char* aliquota, *valorIcms;
        double icmsItem;
    };
    const Passo passos[] = {
        // The company's state: its own rate, the customer's nature with it.
        {t.edtcliente, "2", "17,00", "25,50", 25.5},
        // A nature without ICMS.
        {t.edtnatureza, "5949", "17,00", "0,00", 0},
        // Back in RJ.
        {t.edtcliente, "1", "12,00", "18,00", 18},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.digitado);
        QApplication::setActiveWindow(&t);
        ScriptedDialogs d;
        p.campo->setFocus();
        telasteste::digitar(p.campo, QString::fromLatin1(p.digitado));
        QTest::keyClick(p.campo, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        EXPECT_EQ(p.campo->text(), QString::fromLatin1(p.digitado));
        EXPECT_EQ(t.edtaliquota_icms->text(), QString::fromLatin1(p.aliquota));
        EXPECT_EQ(t.edtvalor_icms->text(), QString::fromLatin1(p.valorIcms));
        EXPECT_DOUBLE_EQ(item("VALOR_ICMS"), p.icmsItem);
        EXPECT_DOUBLE_EQ(cab("VALOR_ICMS", 1), p.icmsItem);
        EXPECT_DOUBLE_EQ(item("QUANTIDADE"), 10);
        EXPECT_DOUBLE_EQ(item("VALOR"), 15);
    }
    // A nature not on file is refused where it was typed and retaxes nothing;
    // F10 then stores nothing either.
    for (const bool gravar : {false, true}) {
        SCOPED_TRACE(gravar ? "F10" : "Tab");
        QApplication::setActiveWindow(&t);
        ScriptedDialogs d;
        d.answerOk();
        if (gravar)
            telasteste::teclaNoCampo(t.edtnatureza, Qt::Key_F10);
        else
            telasteste::digitarESair(t.edtnatureza, QStringLiteral("5999"), telasteste::Saida::Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O código 5999 não está cadastrado em Natureza.")))
            << d.lastText().toStdString();
        EXPECT_EQ(t.edtnatureza->text(), "5999");
        EXPECT_EQ(QApplication::focusWidget(), t.edtnatureza);
        EXPECT_EQ(t.edtaliquota_icms->text(), "12,00");
        EXPECT_DOUBLE_EQ(item("VALOR_ICMS"), 18);
        EXPECT_DOUBLE_EQ(cab("VALOR_ICMS", 1), 18);
        EXPECT_EQ(ler("SELECT NATUREZA_OPERACAO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1", e), "6101");
    }
    t.close();
}

// The customer's contact as long as its register holds reaches the order
// whole; a purchase-order number and a contact typed past what their columns
// hold stop there, and the order is stored.
TEST_P(TelaPedidoFaccao, ContactAndPurchaseOrderNumberAreStoredAsTheirColumnsHoldThem)
{
    const QString contato = QStringLiteral("JOSE CARLOS DE OLIVEIRA SOUZA");
    executar("UPDATE CLIENTE SET CONTATO = :C WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}, {"C", contato}});
    Tfrmmov_pedido_venda_faccao t;
    mostrar(t);
    t.edtcliente->setFocus();
    telasteste::digitar(t.edtcliente, "1");
    t.edtdata_emissao->setFocus();
    EXPECT_EQ(t.edtcontato->text(), contato);
    t.edtordem_compra->setFocus();
    telasteste::digitar(t.edtordem_compra, "PO-2026-000123-REV2");
    t.RxDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT NUMERO_PEDIDO || '|' || CONTATO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("PO-2026-000123-|") + contato);

    t.edtcontato->setFocus();
    telasteste::digitar(t.edtcontato, "MARIA APARECIDA DOS SANTOS PEREIRA");
    ScriptedDialogs d;
    d.answer(ui::Button::No); // no print
    telasteste::clicar(t.btnGravar);
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT CONTATO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}),
              QStringLiteral("MARIA APARECIDA DOS SANTOS PER"));
    t.close();
}

// Another station changes an order this station has on its screen: this
// station's save of another contact is refused as the register screens
// refuse it, the other station's change stays and the stored order comes
// back to the screen.
TEST_P(TelaPedidoFaccao, AnOrderChangedByAnotherStationIsNotWrittenOver)
{
    {
        Tfrmmov_pedido_venda_faccao t;
        entrarNaGrade(t);
        t.close();
    }
    ASSERT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), "1");
    Tfrmmov_pedido_venda_faccao t;
    mostrar(t);
    telasteste::digitarESair(t.edtnumero, QStringLiteral("1"), telasteste::Saida::Tab);
    ASSERT_EQ(t.edtnumero->text(), "1");
    executar("UPDATE PEDIDO_VENDA SET CONTATO = 'MARIA', OBSERVACAO = 'ENTREGAR DE MANHA' WHERE EMPRESA = :E AND "
             "NUMERO = 1",
             {{"E", EmpresaAtual}});
    t.edtcontato->setFocus();
    telasteste::digitar(t.edtcontato, "JOSE");
    ScriptedDialogs d;
    d.answerOk();
    telasteste::clicar(t.btnGravar);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    EXPECT_EQ(ler("SELECT CONTATO || '|' || OBSERVACAO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("MARIA|ENTREGAR DE MANHA"));
    EXPECT_EQ(t.edtcontato->text(), QStringLiteral("MARIA"));
    t.close();
}

// Another station changes, bills or deletes an item of an order this station
// has on its screen. Saving the order (which writes every item again) or
// leaving the item's row with a quantity typed never writes the item over
// nor stores a deleted one again: it is refused as the order is, and the
// stored order comes back. A billed quantity is the invoice's, never a
// reason to refuse and never written from the screen.
TEST_P(TelaPedidoFaccao, AnItemChangedOrDeletedByAnotherStationIsNotWrittenOver)
{
    executar("UPDATE PARSIS SET UTILIZA_GRADE_PRODUTO = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    using T = Tfrmmov_pedido_venda_faccao;
    const QString alterado = QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados.");
    const QString itemAlterado = QStringLiteral(
        "O Pedido de Venda Nº %1 foi gravado, mas estes itens não foram gravados de novo e continuam com os valores "
        "anteriores:\r\rItem 1 - Referência CAM-1: ") + alterado + QStringLiteral("\r\rCorrija-os e grave novamente.");
    const auto itens = [this](int numero) {
        return linhas("SELECT PRODUTO, CAST(QUANTIDADE AS INTEGER), CAST(VALOR AS INTEGER), "
                      "CAST(QUANTIDADE_FATURADA AS INTEGER) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}})
            .join(QLatin1Char(';'));
    };
    // Station B works on its own connection through the order's own rules.
    const auto precoPelaOutra = [this](int numero) {
        db::Transaction tr(outraEstacao(), db::readCommitted());
        tr.start();
        std::optional<ItemPedidoFaccao> item = LerItemPedidoFaccao(tr, EmpresaAtual, numero, 1);
        tr.commit();
        ASSERT_TRUE(item);
        item->valor = 20;
        ASSERT_TRUE(GravarItemPedidoFaccao(outraEstacao(), *item, ParametrosItemFaccaoAtual()).gravado);
    };
    const auto excluidoPelaOutra = [this](int numero) {
        ASSERT_TRUE(ExcluirItemPedidoFaccao(outraEstacao(), EmpresaAtual, numero, 1, ParametrosItemFaccaoAtual()).gravado);
    };
    const auto faturadoPelaOutra = [this](int numero) {
        executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = 3 WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 1",
                 {{"E", EmpresaAtual}, {"N", numero}});
    };
    const auto gravarPedido = [](T& t, ScriptedDialogs& d, bool recusado) {
        if (recusado)
            d.answerOk();
        else
            d.answer(ui::Button::No); // no print
        telasteste::clicar(t.btnGravar);
    };
    const auto sairDaLinha = [](T& t, ScriptedDialogs& d, bool recusado) {
        if (recusado)
            d.answerOk();
        digitarItem(t, 0, T::ColQuantidade, "6", Qt::Key_Down);
    };
    const auto excluirLinha = [](T& t, ScriptedDialogs& d, bool) {
        t.RxDBGrid1->setCurrentCell(0, T::ColProduto);
        d.answer(ui::Button::Yes).answerOk();
        telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Delete);
    };
    const struct {
        const char* caso;
        std::function<void(int)> outra;
        std::function<void(T&, ScriptedDialogs&, bool)> acao;
        bool pelaGravacao;
        const char* guardados; // PRODUTO|QUANTIDADE|VALOR|QUANTIDADE_FATURADA
        bool recusado;
    } casos[] = {
        {"price changed, order saved", precoPelaOutra, gravarPedido, true, "10|4|20|0", true},
        {"item deleted, order saved", excluidoPelaOutra, gravarPedido, true, "", true},
        {"item billed, order saved", faturadoPelaOutra, gravarPedido, true, "10|4|15|3", false},
        {"price changed, row left", precoPelaOutra, sairDaLinha, false, "10|4|20|0", true},
        {"item deleted, row left", excluidoPelaOutra, sairDaLinha, false, "", true},
        {"item billed, row left", faturadoPelaOutra, sairDaLinha, false, "10|6|15|3", false},
        {"price changed, row deleted", precoPelaOutra, excluirLinha, false, "10|4|20|0", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        int numero = 0;
        {
            ScriptedDialogs d;
            T t;
            entrarNaGrade(t);
            numero = t.edtnumero->text().toInt();
            digitarItem(t, 0, T::ColProduto, "10");
            digitarItem(t, 0, T::ColQuantidade, "4");
            telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Down);
            ASSERT_EQ(itens(numero), QStringLiteral("10|4|15|0"));
            t.close();
        }
        // Station A shows the order; B acts on its item; then A saves.
        T t;
        mostrar(t);
        telasteste::digitarESair(t.edtnumero, QString::number(numero), telasteste::Saida::Tab);
        ASSERT_EQ(t.itens.size(), 1u);
        c.outra(numero);
        ScriptedDialogs d;
        c.acao(t, d, c.recusado);
        QApplication::processEvents();
        EXPECT_EQ(itens(numero), QLatin1String(c.guardados));
        if (c.recusado) {
            EXPECT_EQ(d.lastText(), c.pelaGravacao ? itemAlterado.arg(numero) : alterado);
            // The stored order is what the screen shows.
            EXPECT_EQ(t.edtnumero->text(), QString::number(numero));
            std::vector<ItemPedidoFaccao> naTela;
            std::copy_if(t.itens.begin(), t.itens.end(), std::back_inserter(naTela),
                         [](const ItemPedidoFaccao& i) { return !i.novo; });
            EXPECT_EQ(naTela.size(), *c.guardados ? 1u : 0u);
            if (!naTela.empty())
                EXPECT_DOUBLE_EQ(naTela[0].valor, 20);
        }
        // The order's totals are its stored items'.
        EXPECT_DOUBLE_EQ(cab("TOTAL", numero),
                         ler("SELECT COALESCE(SUM(TOTAL + VALOR_IPI), 0) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND "
                             "NUMERO = :N",
                             {{"E", EmpresaAtual}, {"N", numero}})
                             .toDouble());
        t.close();
    }
}

// A product chosen for an item takes its price from the order's price list.
TEST_P(TelaPedidoFaccao, AnItemTakesThePriceOfTheOrdersPriceList)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE PARSIS SET UTILIZA_TABELA_PRECO_VENDA = '2' WHERE EMPRESA = :E", e);
    executar("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, DESCRICAO_LISTA) VALUES (:E, 3, 'LISTA 3')", e);
    executar("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, PRECO_VENDA) VALUES (:E, 3, 1, 10, 12.5)", e);
    dm->AbrirParametrosEmpresa();
    Tfrmmov_pedido_venda_faccao t;
    mostrar(t);
    t.edtcliente->setFocus();
    telasteste::digitar(t.edtcliente, "1");
    t.edtdata_emissao->setFocus();
    telasteste::digitarESair(t.edttabela_preco_venda, QStringLiteral("3"), telasteste::Saida::Tab);
    EXPECT_EQ(t.edtdescricao_tabela_preco_venda->text(), "LISTA 3");
    t.RxDBGrid1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(t.itens.size(), 1u);
    digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColProduto, "10");
    EXPECT_DOUBLE_EQ(t.itens[0].valor, 12.5);

    // The discount percentage takes the freight, insurance and expenses as typed, before any save.
    const double antes = os::parseNumber(t.edttotal_produto->text()) + os::parseNumber(t.edtvalor_ipi->text());
    telasteste::digitarESair(t.edtfrete, QStringLiteral("10,00"), telasteste::Saida::Tab);
    telasteste::digitarESair(t.edtseguro, QStringLiteral("4,00"), telasteste::Saida::Tab);
    telasteste::digitarESair(t.edtdespesa, QStringLiteral("6,00"), telasteste::Saida::Tab);
    telasteste::digitarESair(t.edtpercentual_desconto, QStringLiteral("10"), telasteste::Saida::Tab);
    EXPECT_DOUBLE_EQ(os::parseNumber(t.edtvalor_desconto->text()), os::roundHalfAway((antes + 20) * 0.1, 2));
}

// A quantity or price typed on a garment item negative or not as a number is
// refused with the field's message; the item keeps what it had.
// The item being typed (its quantity still in the open cell) goes with the
// order whatever saves it, a click on "Gravar" or F10, as Enter past its last
// column would store it; an item refused stops the save unprinted, told.
TEST_P(TelaPedidoFaccao, TheItemBeingTypedIsStoredByEveryWayTheOrderIsSaved)
{
    executar("UPDATE PARSIS SET UTILIZA_GRADE_PRODUTO = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    using T = Tfrmmov_pedido_venda_faccao;
    const struct {
        const char* caminho;
        std::function<void(T&)> gravar;
    } caminhos[] = {
        {"click", [](T& t) { telasteste::clicar(t.btnGravar); }},
        {"F10", [](T& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F10); }},
    };
    int numero = 0;
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.caminho);
        ++numero;
        ScriptedDialogs d;
        T t;
        entrarNaGrade(t);
        ASSERT_EQ(cab("CLIENTE", numero), 1);
        telasteste::digitarNaCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(0, T::ColProduto), "10");
        QLineEdit* quantidade = telasteste::abrirCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(0, T::ColQuantidade));
        ASSERT_NE(quantidade, nullptr);
        quantidade->selectAll();
        telasteste::teclar(quantidade, "4");
        d.answer(ui::Button::No); // no print
        c.gravar(t);
        QApplication::processEvents();
        EXPECT_EQ(linhas("SELECT PRODUTO, CAST(QUANTIDADE AS INTEGER) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND "
                         "NUMERO = :N",
                         {{"E", EmpresaAtual}, {"N", numero}}),
                  QStringList{QStringLiteral("10|4")});
        EXPECT_DOUBLE_EQ(cab("TOTAL", numero), 66); // 4 x 15 + 10 % IPI
        EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "));
        t.close();
    }

    // No quantity: the item is told and dropped as leaving its row drops it,
    // and the order is neither printed nor cleared.
    ++numero;
    ScriptedDialogs d;
    T t;
    entrarNaGrade(t);
    telasteste::digitarNaCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(0, T::ColProduto), "10");
    QLineEdit* quantidade = telasteste::abrirCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(0, T::ColQuantidade));
    ASSERT_NE(quantidade, nullptr);
    quantidade->selectAll();
    telasteste::teclar(quantidade, "0");
    d.answerOk();
    telasteste::teclaDeFuncao(&t, Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), MensagemQuantidadeItemFaccao);
    EXPECT_EQ(t.edtnumero->text(), QString::number(numero));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "0");
    t.close();
}

// The items of an order the header refuses to change (cancelled, here or by
// another station while the order was on the screen): a quantity typed or
// the Delete key on an item is refused with the header's message and the item
// stays as it is stored.
TEST_P(TelaPedidoFaccao, TheItemsOfACancelledOrderStayAsTheyAre)
{
    executar("UPDATE PARSIS SET UTILIZA_GRADE_PRODUTO = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    using T = Tfrmmov_pedido_venda_faccao;
    const QString recusa = QStringLiteral("Pedido de Venda Cancelado. Impossível alterar o referido Pedido de Venda...");
    for (const bool excluir : {false, true}) {
        SCOPED_TRACE(excluir ? "delete" : "quantity");
        ScriptedDialogs d;
        T t;
        entrarNaGrade(t);
        const int numero = t.edtnumero->text().toInt();
        digitarItem(t, 0, T::ColProduto, "10");
        digitarItem(t, 0, T::ColQuantidade, "4");
        telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Down);
        ASSERT_EQ(itensGravados(numero), "1");
        // Cancelled elsewhere while it is on the screen.
        executar("UPDATE PEDIDO_VENDA SET STATUS = 'Cancelado' WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
        if (excluir) {
            t.RxDBGrid1->setCurrentCell(0, T::ColProduto);
            d.answer(ui::Button::Yes).answerOk();
            telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Delete);
        } else {
            d.answerOk();
            digitarItem(t, 0, T::ColQuantidade, "6", Qt::Key_Down);
        }
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(), recusa);
        EXPECT_EQ(linhas("SELECT PRODUTO, CAST(QUANTIDADE AS INTEGER) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND "
                         "NUMERO = :N",
                         {{"E", EmpresaAtual}, {"N", numero}}),
                  QStringList{QStringLiteral("10|4")});
        EXPECT_DOUBLE_EQ(cab("TOTAL", numero), 66);
        t.close();
    }
}

TEST_P(TelaPedidoFaccao, ANegativeOrUnreadableQuantityOrPriceIsRefused)
{
    executar("UPDATE PARSIS SET UTILIZA_GRADE_PRODUTO = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    Tfrmmov_pedido_venda_faccao t;
    entrarNaGrade(t);
    ASSERT_EQ(t.itens.size(), 1u);
    digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColProduto, "10");
    digitarItem(t, 0, Tfrmmov_pedido_venda_faccao::ColQuantidade, "4");
    ASSERT_DOUBLE_EQ(t.itens[0].valor, 15);
    const QString quantidade =
        QStringLiteral("Quantidade do Produto Inválida. Informe um número igual ou maior que zero. Verifique...");
    const QString valor =
        QStringLiteral("Valor do Produto Inválido. Informe um número igual ou maior que zero. Verifique...");
    const struct {
        int coluna;
        const char* digitado;
        QString recusa;
        double quantidade, valor;
    } casos[] = {
        {Tfrmmov_pedido_venda_faccao::ColQuantidade, "-3", quantidade, 4, 15},
        // What does not read is told as read, with the column's title.
        {Tfrmmov_pedido_venda_faccao::ColQuantidade, "3x",
         QStringLiteral("'3x' não é um valor numérico válido para o campo %1.")
             .arg(t.RxDBGrid1->model()->headerData(Tfrmmov_pedido_venda_faccao::ColQuantidade, Qt::Horizontal).toString()),
         4, 15},
        {Tfrmmov_pedido_venda_faccao::ColQuantidade, "2.5", {}, 2.5, 15},
        {Tfrmmov_pedido_venda_faccao::ColValor, "-15", valor, 2.5, 15},
        {Tfrmmov_pedido_venda_faccao::ColValor, "1S",
         QStringLiteral("'1S' não é um valor numérico válido para o campo %1.")
             .arg(t.RxDBGrid1->model()->headerData(Tfrmmov_pedido_venda_faccao::ColValor, Qt::Horizontal).toString()),
         2.5, 15},
        {Tfrmmov_pedido_venda_faccao::ColValor, "16", {}, 2.5, 16},
        {Tfrmmov_pedido_venda_faccao::ColValor, "1234,5", {}, 2.5, 1234.5},
    };
    ScriptedDialogs d;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.coluna << " " << c.digitado);
        const size_t antes = d.shown().size();
        // A price taken is above the product's maximum of 0, which asks first.
        const bool pergunta = c.recusa.isEmpty() && c.coluna == Tfrmmov_pedido_venda_faccao::ColValor;
        if (!c.recusa.isEmpty())
            d.answerOk();
        if (pergunta)
            d.answer(ui::Button::Yes);
        telasteste::digitarNaCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(0, c.coluna),
                                    QString::fromLatin1(c.digitado));
        ASSERT_EQ(d.shown().size(), antes + (c.recusa.isEmpty() && !pergunta ? 0 : 1));
        if (!c.recusa.isEmpty())
            EXPECT_EQ(d.lastText(), c.recusa);
        EXPECT_DOUBLE_EQ(t.itens[0].quantidade, c.quantidade);
        EXPECT_DOUBLE_EQ(t.itens[0].valor, c.valor);
        EXPECT_DOUBLE_EQ(t.itens[0].total, os::roundHalfAway(c.quantidade * c.valor, 2));
    }
    // The price shown with its thousands dot, its last digit typed again.
    QTableWidgetItem* preco = t.RxDBGrid1->item(0, Tfrmmov_pedido_venda_faccao::ColValor);
    ASSERT_EQ(preco->text(), QStringLiteral("1.234,50"));
    QLineEdit* editor = telasteste::abrirCelula(t.RxDBGrid1, t.RxDBGrid1->model()->index(0, Tfrmmov_pedido_venda_faccao::ColValor));
    ASSERT_NE(editor, nullptr);
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_Backspace);
    d.answer(ui::Button::Yes); // above the maximum of 0
    QTest::keyClick(editor, Qt::Key_7);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(t.itens[0].valor, 1234.57);
}

TEST_P(TelaPedidoFaccao, TheFreshNumberFollowsOtherStationsAndTheCursorPassesReadOnlyColumns)
{
    Tfrmmov_pedido_venda_faccao t;
    mostrar(t);
    using T = Tfrmmov_pedido_venda_faccao;

    // Entering the number field on the next free number; another station
    // takes it meanwhile: leaving without typing shows the number free now.
    t.edtnumero->setFocus();
    EXPECT_EQ(t.ModoRegistro, 2);
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, 1, 'Pendente')", {{"E", EmpresaAtual}});
    t.edtcliente->setFocus();
    EXPECT_EQ(t.edtnumero->text(), "2");
    EXPECT_EQ(t.ModoRegistro, 1);
    // Passing through the number field keeps what the header holds.
    telasteste::digitar(t.edtcliente, "1");
    t.edtnumero->setFocus();
    EXPECT_EQ(t.ModoRegistro, 2);
    t.edtdata_emissao->setFocus();
    EXPECT_EQ(t.ModoRegistro, 1);
    EXPECT_EQ(t.edtnome_cliente->text(), "LOJA RJ");

    t.RxDBGrid1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cab("CLIENTE", 2), 1);
    ASSERT_EQ(t.itens.size(), 1u);
    digitarItem(t, 0, T::ColProduto, "10");
    informarTamanhos(t);
    // Down stores the row and opens the next.
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Down);
    ASSERT_EQ(itensGravados(2), "1");

    const auto celula = [&t] {
        for (int n = 0; n < 4; ++n)
            QApplication::processEvents();
        return std::pair{t.RxDBGrid1->currentRow(), t.RxDBGrid1->currentColumn()};
    };
    // A click on the cell, where the cursor then is.
    const auto entrar = [&](int linha, int coluna) {
        clicarItem(t, linha, coluna);
        return celula();
    };
    const auto tecla = [&](int key) {
        QTest::keyClick(t.RxDBGrid1, static_cast<Qt::Key>(key));
        EXPECT_TRUE(t.RxDBGrid1->hasFocus());
        return celula();
    };
    using Celula = std::pair<int, int>;
    QApplication::setActiveWindow(&t);
    t.RxDBGrid1->setFocus();
    ASSERT_TRUE(t.RxDBGrid1->hasFocus());
    // Read-only columns are passed over, by mouse too; Left steps back over them.
    EXPECT_EQ(entrar(0, T::ColDescricao), Celula(0, T::ColCor));
    EXPECT_EQ(entrar(0, T::ColDescricaoCor), Celula(0, T::ColLote));
    EXPECT_EQ(tecla(Qt::Key_Left), Celula(0, T::ColCor));
    EXPECT_EQ(tecla(Qt::Key_Left), Celula(0, T::ColProduto));
    EXPECT_EQ(entrar(0, T::ColValor), Celula(0, T::ColValor));
    EXPECT_EQ(tecla(Qt::Key_Left), Celula(0, T::ColLote));
    EXPECT_EQ(tecla(Qt::Key_Left), Celula(0, T::ColCor));
    // The total and invoiced columns lead to the next row's first column,
    // a new one past the last row, and only one new empty row.
    EXPECT_EQ(entrar(0, T::ColTotal), Celula(1, T::ColProduto));
    EXPECT_EQ(t.itens.size(), 2u);
    EXPECT_EQ(entrar(0, T::ColFaturada), Celula(1, T::ColProduto));
    EXPECT_EQ(entrar(1, T::ColTotal), Celula(1, T::ColProduto));
    EXPECT_EQ(tecla(Qt::Key_Down), Celula(1, T::ColProduto));
    EXPECT_EQ(t.itens.size(), 2u);
    // Down goes to the first column of the next row.
    entrar(0, T::ColValor);
    EXPECT_EQ(tecla(Qt::Key_Down), Celula(1, T::ColProduto));
    EXPECT_DOUBLE_EQ(cab("QUANTIDADE", 2), 10);
    // Up in the first column of the first row leaves for the expenses.
    entrar(0, T::ColProduto);
    QTest::keyClick(t.RxDBGrid1, Qt::Key_Up);
    EXPECT_TRUE(t.edtdespesa->hasFocus());

    // Enter goes to the next column, passing over the read-only ones; in the
    // colour of an item the size step runs first; in the colour of a row
    // without product the items are left for the gross weight.
    entrar(0, T::ColProduto);
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
    EXPECT_EQ(celula(), Celula(0, T::ColCor));
    {
        ScriptedDialogs tamanhos;
        tamanhos.onDialog(tamanhosConfirmados());
        telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
        EXPECT_EQ(tamanhos.dialogsShown().size(), 1u);
    }
    EXPECT_EQ(celula(), Celula(0, T::ColLote));
    EXPECT_DOUBLE_EQ(t.itens[0].quantidade, 10);
    entrar(1, T::ColCor);
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
    EXPECT_TRUE(t.edtpeso_bruto->hasFocus());
    // Enter on a due day from the second on: a day typed goes on to the
    // next day, an empty one to the items.
    telasteste::entrar(t.edtdias[1], QStringLiteral("30"));
    EXPECT_TRUE(t.edtdias[2]->hasFocus());
    telasteste::teclaNoCampo(t.edtdias[2], Qt::Key_Return);
    EXPECT_TRUE(t.RxDBGrid1->hasFocus());
    t.close();
}

// Products 10 and 11 share the reference "CAM-1" (the company does not keep
// references unique): the product the user chooses goes on the item, chosen
// in the lookup (F4) or among those of the typed reference (the lookup then
// lists those only); never the other one.
TEST_P(TelaPedidoFaccao, ASharedReferenceTakesTheProductTheUserChooses)
{
    using T = Tfrmmov_pedido_venda_faccao;
    executar("UPDATE PARSIS SET UTILIZA_REFERENCIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, GRADE_PRODUTO, "
             "PRECO_VENDA, TRIBUTO) VALUES (:E, 11, 'CAMISA VERDE', 'CAM-1', '2', '1', 3, 17, '000')",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    ConsultaRoteirizada::escolher = 11;
    for (const char* caminho : {"F4", "digitada"}) {
        SCOPED_TRACE(caminho);
        ConsultaRoteirizada::filtroRecebido = QVariant();
        Tfrmmov_pedido_venda_faccao t;
        entrarNaGrade(t);
        ASSERT_EQ(t.itens.size(), 1u);
        clicarItem(t, 0, T::ColProduto);
        ASSERT_EQ(t.RxDBGrid1->currentColumn(), T::ColProduto);
        if (QLatin1String(caminho) == QLatin1String("F4")) {
            QTest::keyClick(t.RxDBGrid1, Qt::Key_F4);
        } else {
            // Each key to what has the focus: the first one opens the cell's editor.
            for (const QChar c : QStringLiteral("cam-1"))
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QApplication::processEvents();
        EXPECT_EQ(t.itens[0].produto, 11);
        EXPECT_EQ(t.itens[0].descricaoProduto, "CAMISA VERDE");
        EXPECT_EQ(t.itens[0].referencia, "CAM-1");
        EXPECT_EQ(ConsultaRoteirizada::filtroRecebido.toString(),
                  QLatin1String(caminho) == QLatin1String("F4") ? QString() : QStringLiteral("CAM-1"));
        t.close();
    }
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), nullptr);
}

TEST_P(TelaPedidoFaccao, ReferenceColoursCommissionAndNatureRules)
{
    using T = Tfrmmov_pedido_venda_faccao;
    executar("UPDATE PARSIS SET UTILIZA_REFERENCIA = '2', UTILIZA_TABELA_CORES_PRODUTO = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, GRADE_PRODUTO, "
             "PRECO_VENDA, TRIBUTO) VALUES (:E, 30, 'SAIA', '20', '2', '1', 3, 20, '000')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, GRADE_PRODUTO, "
             "PRECO_VENDA, TRIBUTO) VALUES (:E, 20, 'CALCA', 'CAL-1', '2', '1', 3, 30, '000')",
             {{"E", EmpresaAtual}});
    for (const char* sql : {"INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'AZUL')",
                            "INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'VERDE')",
                            "INSERT INTO PRODUTO_CORES (EMPRESA, PRODUTO, COR) VALUES (:E, 10, 1)"})
        executar(sql, {{"E", EmpresaAtual}});
    // Another company's colour list for the same product code does not count.
    const int outra = testsupport::novaEmpresa();
    executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'VERDE')", {{"E", outra}});
    executar("INSERT INTO PRODUTO_CORES (EMPRESA, PRODUTO, COR) VALUES (:E, 10, 2)", {{"E", outra}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_PESSOA, INATIVO) VALUES (:E, 2, 'LOJA SP', "
             "'SP', 'Jurídica', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_PESSOA, INATIVO) VALUES (:E, 3, 'LOJA EX', "
             "'EX', 'Jurídica', '1')",
             {{"E", EmpresaAtual}});
    for (const char* natureza : {"5102", "7101"})
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, "
                 "GERA_COMISSAO) VALUES (:E, :C, 'VENDA', '2', '2', '000', '2')",
                 {{"E", EmpresaAtual}, {"C", natureza}});
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, "
             "GERA_COMISSAO) VALUES (:E, '6102', 'BRINDE FORA', '2', '2', '000', '1')",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();

    Tfrmmov_pedido_venda_faccao t;
    mostrar(t);
    EXPECT_EQ(t.RxDBGrid1->horizontalHeaderItem(T::ColProduto)->text(), "Referência");

    // The nature's first digit against the customer's state (company in SP).
    struct CasoNatureza {
        const char* cliente;
        const char* natureza;
        bool aceita;
    };
    for (const CasoNatureza& c : {CasoNatureza{"1", "5102", false}, {"2", "6101", false}, {"3", "5102", false},
                                  {"3", "7101", true}, {"2", "5102", true}, {"1", "6101", true}}) {
        SCOPED_TRACE(std::string(c.cliente) + " " + c.natureza);
        {
            ScriptedDialogs cliente;
            // Customers 2 and 3 have an incomplete register: not opened.
            if (QLatin1String(c.cliente) != QLatin1String("1"))
                cliente.answer(ui::Button::No);
            telasteste::digitarESair(t.edtcliente, QLatin1String(c.cliente), telasteste::Saida::Tab);
        }
        ScriptedDialogs d;
        if (!c.aceita)
            d.answerOk();
        telasteste::digitarESair(t.edtnatureza, QLatin1String(c.natureza), telasteste::Saida::Tab);
        EXPECT_EQ(t.edtnatureza->text(), c.aceita ? QLatin1String(c.natureza) : QString());
        EXPECT_EQ(d.shown().size(), c.aceita ? 0u : 1u);
    }

    t.edtcliente->setFocus();
    telasteste::digitar(t.edtcliente, "1");
    t.edtdata_emissao->setFocus();
    ASSERT_EQ(t.edtcomissao->text(), "5,00");
    // A nature that gives no commission clears the order's.
    telasteste::digitarESair(t.edtnatureza, QStringLiteral("6102"), telasteste::Saida::Tab);
    EXPECT_EQ(t.edtcomissao->text(), "0,00");
    t.RxDBGrid1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(t.itens.size(), 1u);

    // A reference first, then the text as a product code.
    struct CasoReferencia {
        const char* texto;
        int produto;
        const char* referencia;
    };
    for (const CasoReferencia& c : {CasoReferencia{"cam-1", 10, "CAM-1"}, {"20", 30, "20"}, {"10", 10, "CAM-1"},
                                    {"XYZ", 0, ""}, {"CAL-1", 20, "CAL-1"}}) {
        SCOPED_TRACE(c.texto);
        digitarItem(t, 0, T::ColProduto, QLatin1String(c.texto));
        EXPECT_EQ(t.itens[0].produto, c.produto);
        EXPECT_EQ(t.itens[0].referencia, QLatin1String(c.referencia));
    }
    EXPECT_EQ(t.itens[0].descricaoProduto, "CALCA");
    // Under that nature the item's commission is 0, and a typed one is refused.
    EXPECT_DOUBLE_EQ(t.itens[0].comissao, 0);
    {
        ScriptedDialogs d;
        d.answerOk();
        // Shift+Tab: back to the price, the row still being typed (Enter or
        // Tab would go on past the last column and store it).
        digitarItem(t, 0, T::ColComissao, "3", Qt::Key_Backtab);
        EXPECT_TRUE(d.lastText().startsWith("A CFOP 6102")) << d.lastText().toStdString();
    }
    EXPECT_DOUBLE_EQ(t.itens[0].comissao, 0);

    // Colours limited to the product's own, of this company (each left by
    // Tab: Enter in the colour goes on to the size step).
    digitarItem(t, 0, T::ColProduto, "CAM-1");
    {
        ScriptedDialogs d;
        d.answerOk();
        digitarItem(t, 0, T::ColCor, "2", Qt::Key_Tab);
        EXPECT_TRUE(d.lastText().endsWith("Impossível utilizar esta Cor. ")) << d.lastText().toStdString();
    }
    EXPECT_EQ(t.itens[0].cor, 0);
    digitarItem(t, 0, T::ColCor, "1", Qt::Key_Tab);
    EXPECT_EQ(t.itens[0].cor, 1);
    executar("UPDATE PARSIS SET UTILIZA_TABELA_CORES_PRODUTO = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    digitarItem(t, 0, T::ColCor, "2", Qt::Key_Tab);
    EXPECT_EQ(t.itens[0].cor, 2);
    EXPECT_EQ(t.RxDBGrid1->item(0, T::ColDescricaoCor)->text(), "VERDE");

    t.close();
}

// The header's amounts are read as typed: freight "12,50" and a discount of
// "10" % give 1,25. One that does not read is told naming the field as it is
// left (Tab, Enter, a click on Gravar), never taken as 0; the typing stays
// with the focus and the order is not stored.
struct CasoCabecalho {
    const char* campo;
    const char* digitado;
    telasteste::Saida saida;
    const char* mensagem; // null: taken
};

const CasoCabecalho kCabecalho[] = {
    {"edtpercentual_desconto", "10", telasteste::Saida::Enter, nullptr},
    {"edtfrete", "1,2,3", telasteste::Saida::Tab, "'1,2,3' não é um valor numérico válido para o campo Frete."},
    {"edtpercentual_desconto", "x", telasteste::Saida::Enter, "'x' não é um valor numérico válido para o campo Perc. Desc."},
    {"edtseguro", "abc", telasteste::Saida::Clique, "'abc' não é um valor numérico válido para o campo Seguro."},
    {"edtdespesa", "9-", telasteste::Saida::Tab, "'9-' não é um valor numérico válido para o campo Despesas."},
};

TEST_P(TelaPedidoFaccao, HeaderAmountsAreReadAsTypedAndAnUnreadableOneIsRefused)
{
    for (const CasoCabecalho& caso : kCabecalho) {
        SCOPED_TRACE(std::string(caso.campo) + " " + caso.digitado);
        Tfrmmov_pedido_venda_faccao t;
        mostrar(t);
        {
            ScriptedDialogs d;
            telasteste::entrar(t.edtfrete, "12,50");
        }
        ScriptedDialogs d;
        auto* campo = t.findChild<QLineEdit*>(QString::fromLatin1(caso.campo));
        ASSERT_NE(campo, nullptr);
        if (caso.mensagem)
            d.answerOk();
        telasteste::digitarESair(campo, QString::fromUtf8(caso.digitado), caso.saida, t.btnGravar);
        QApplication::processEvents();
        EXPECT_EQ(campo->text(), QString::fromUtf8(caso.digitado));
        if (!caso.mensagem) {
            EXPECT_TRUE(d.shown().empty());
            EXPECT_EQ(t.edtvalor_desconto->text(), "1,25");
        } else {
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_EQ(d.lastText(), QString::fromUtf8(caso.mensagem));
            EXPECT_EQ(QApplication::focusWidget(), campo);
            EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        }
        // The screen closes with what is typed mended.
        telasteste::digitarESair(campo, QString(), telasteste::Saida::Tab);
    }
}

// A representative, a freight modality, a price list, a nature, a carrier, a
// bank or a collection instruction typed that is not on file is refused as
// the field is left: told with the field's name and F3's line (F3 registers
// each there), the typing kept and the focus back; a click on Gravar then
// tells it again and stores nothing.
TEST_P(TelaPedidoFaccao, AHeaderCodeNotOnFileIsRefusedWithTheTypingKept)
{
    executar("UPDATE PARSIS SET UTILIZA_TABELA_PRECO_VENDA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    struct Caso {
        const char* campo;
        const char* rotulo;
    };
    const Caso casos[] = {{"edtrepresentante", "Representante"},
                          {"edtmodalidade_frete", "Modalidade Frete"},
                          {"edttabela_preco_venda", "Tabela Preço"},
                          {"edtnatureza", "Natureza"},
                          {"edttransportadora", "Transportadora"},
                          {"edtbanco", "Banco"},
                          {"edtinstrucao_cobranca", "Instrução"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.campo);
        Tfrmmov_pedido_venda_faccao t;
        mostrar(t);
        {
            ScriptedDialogs d;
            telasteste::digitarESair(t.edtcliente, QStringLiteral("1"), telasteste::Saida::Tab);
        }
        auto* campo = t.findChild<QLineEdit*>(QString::fromLatin1(caso.campo));
        ASSERT_NE(campo, nullptr);
        const QString esperado = QStringLiteral("O código 77 não está cadastrado em ") + QString::fromUtf8(caso.rotulo) +
                                 QStringLiteral(". Verifique...");
        {
            ScriptedDialogs d;
            d.answerOk();
            telasteste::digitarESair(campo, QStringLiteral("77"), telasteste::Saida::Tab);
            QApplication::processEvents();
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_TRUE(d.lastText().startsWith(esperado)) << d.lastText().toStdString();
            EXPECT_TRUE(d.lastText().contains(QStringLiteral("F3 - Abre tela de cadastro")));
            EXPECT_EQ(campo->text(), "77");
            EXPECT_EQ(QApplication::focusWidget(), campo);
        }
        {
            ScriptedDialogs d;
            d.answerOk();
            QTest::mouseClick(t.btnGravar, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_TRUE(d.lastText().startsWith(esperado)) << d.lastText().toStdString();
            EXPECT_EQ(campo->text(), "77");
            EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        }
        ScriptedDialogs d;
        telasteste::digitarESair(campo, QString(), telasteste::Saida::Tab);
    }
}

// A freight modality typed that is not on file, F3 straight after: the
// register opens without a word. Registered there under the code typed, its
// name is there as the register closes and the order stores it; closed with
// nothing done, leaving the field tells the refusal once and the save again,
// storing nothing.
TEST_P(TelaPedidoFaccao, AModalityTypedThenF3IsReadAgainAsTheRegisterCloses)
{
    RegistrarFormulario<Tfrmcad_modalidade_frete>(QStringLiteral("Tfrmcad_modalidade_frete"));
    concederAcesso({"frmcad_modalidade_frete", "frmmov_pedido_venda"});
    executar("UPDATE OR INSERT INTO INDICADOR_TIPO_FRETE (CADASTRO, DESCRICAO, INATIVO) "
             "VALUES (0, 'CONTA DO REMETENTE (CIF)', '1') MATCHING (CADASTRO)");
    // The register proposes the next code: the one typed.
    const QString codigo = ler("SELECT COALESCE(MAX(CADASTRO), -1) + 1 FROM MODALIDADE_FRETE");
    const QString recusa = QStringLiteral("O código ") + codigo +
                           QStringLiteral(" não está cadastrado em Modalidade Frete. Verifique...\r\n"
                                          "F3 - Abre tela de cadastro");
    for (const bool registra : {false, true}) {
        SCOPED_TRACE(registra ? "registered" : "register closed untouched");
        Tfrmmov_pedido_venda_faccao t;
        mostrar(t);
        ScriptedDialogs d;
        telasteste::digitarESair(t.edtcliente, QStringLiteral("1"), telasteste::Saida::Tab);
        d.clear();
        t.edtmodalidade_frete->setFocus(Qt::OtherFocusReason);
        telasteste::digitar(t.edtmodalidade_frete, codigo);
        bool abriu = false;
        telasteste::aoAbrirModal([&](QWidget* janela) {
            auto* cadastro = qobject_cast<Tfrmcad_modalidade_frete*>(janela);
            ASSERT_NE(cadastro, nullptr);
            abriu = true;
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            if (registra) {
                EXPECT_EQ(cadastro->edtCadastro->text(), codigo);
                cadastro->edtdescricao->setFocus(Qt::OtherFocusReason);
                telasteste::digitar(cadastro->edtdescricao, QStringLiteral("FRETE DA FACCAO"));
                telasteste::teclaNoCampo(cadastro->edtdescricao, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), cadastro->edtindicador_tipo_frete->codeEdit());
                telasteste::digitar(cadastro->edtindicador_tipo_frete->codeEdit(), QStringLiteral("0"));
                telasteste::teclaDeFuncao(cadastro, Qt::Key_F10);
            }
            telasteste::clicar(cadastro->btnSair);
        });
        telasteste::teclaNoCampo(t.edtmodalidade_frete, Qt::Key_F3);
        // The register closed, the order is the active window again (as the
        // window manager makes it), its field given the focus back.
        QApplication::setActiveWindow(&t);
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_TRUE(abriu);
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        EXPECT_EQ(t.edtmodalidade_frete->text(), codigo);
        if (registra) {
            ASSERT_EQ(ler("SELECT DESCRICAO FROM MODALIDADE_FRETE WHERE CADASTRO = :C", {{"C", codigo}}),
                      "FRETE DA FACCAO");
            EXPECT_EQ(t.edtdescricao_modalidade_frete->text(), "FRETE DA FACCAO");
            // Leaving the field and saving tell nothing; the order takes the modality.
            telasteste::teclaNoCampo(t.edtmodalidade_frete, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            d.answer(ui::Button::No); // no print
            telasteste::clicar(t.btnGravar);
            QApplication::processEvents();
            EXPECT_EQ(ler("SELECT MODALIDADE_FRETE FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                      codigo);
            for (const auto& aviso : d.shown())
                EXPECT_FALSE(aviso.text.contains(QStringLiteral("não está cadastrado"))) << aviso.text.toStdString();
            t.close();
            continue;
        }
        EXPECT_EQ(t.edtdescricao_modalidade_frete->text(), "");
        d.answerOk();
        telasteste::teclaNoCampo(t.edtmodalidade_frete, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), recusa);
        EXPECT_EQ(QApplication::focusWidget(), t.edtmodalidade_frete);
        d.answerOk();
        telasteste::clicar(t.btnGravar);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), recusa);
        EXPECT_EQ(t.edtmodalidade_frete->text(), codigo);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        t.close();
    }
    executar("DELETE FROM MODALIDADE_FRETE WHERE CADASTRO = :C", {{"C", codigo}});
}

KELMARIS_ON_BOTH_ENGINES(TelaPedidoFaccao);

} // namespace
