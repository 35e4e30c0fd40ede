// A sales order billed in part through an internal control, as a user goes:
// F12 and the order picker with a smaller quantity to bill and its lot, an
// expense typed and the button's save with its due dates of the real total,
// the printed document, the invoice that bills the document, and the
// deletion the document then refuses.
#include "internal_control/telas_internal_control.h"
#include "internal_control/umov_controle_interno.h"
#include "invoice/importacao_nota.h"
#include "invoice_flow/importacao_controle_interno.h"
#include "invoice_flow/telas_invoice_flow.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "frames/dialogos.h"
#include "frames/relatorio_base.h"
#include "services/importacao_documentos.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

class PedidoAteNotaCI : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasInternalControl();
        RegistrarTelasInvoiceFlow();
        concederAcesso({QStringLiteral("frmmov_controle_interno"),
                        QStringLiteral("frmmov_nota_fiscal_venda_importacao_pedido_venda")});
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, NOTA_SERIE, INSTITUICAO, USA_LOTE_PRODUCAO_VENDA, TIPO_LOTE, "
                 "IMPRESSAO_DOS) VALUES (:E, 'SC', 1, 'MALHARIA TESTE', '2', 'Lote Producao', '1')",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '5102', 'VENDA')", e);
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')", e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_COMISSAO, INATIVO) "
                 "VALUES (:E, 7, 'JOAO VENDAS', 5, 'Fatura', '1')",
                 e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) "
                 "VALUES (:E, '01.01.01.01.001', 'VENDAS', 'Analítico', 'Receita')",
                 e);
        // The printed document is mailed to the purchasing address.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, CIDADE, INATIVO, NATUREZA, VENDEDOR, "
                 "INSTRUCAO_COBRANCA, PLANO_CONTAS, EMAIL_DEPTO_COMPRAS) VALUES (:E, 11, 'LOJA AZUL', 'SC', 'JOINVILLE', "
                 "'1', '5102', 7, 2, '01.01.01.01.001', 'compras@lojaazul.com.br')",
                 e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                 "CONTROLA_LOTE, PRECO_VENDA, PESO_BRUTO) VALUES (:E, 5, 'CAMISA POLO', 'UN', 'R1', '2', '1', '2', 10, 1)",
                 e);
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
                 "VALUES (:E, 10, 'R1', 8, 0, 0)",
                 e);
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, EMISSAO, STATUS, NATUREZA_OPERACAO, "
                 "REPRESENTANTE, COMISSAO, INSTRUCAO_COBRANCA, VALOR_FRETE, NUMERO_PEDIDO, DIAS_01, DIAS_02) "
                 "VALUES (:E, 70, 11, '2026-02-20', 'Pendente', '5102', 7, 5, 2, 12.5, 'OC-9', 30, 60)",
                 e);
        // 5 ordered at 10.00 less 10 %; the picker bills 3 of them from lot 10.
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, "
                 "REFERENCIA, LOTE, QUANTIDADE, QUANTIDADE_FATURADA, VALOR, PERCENTUAL_DESCONTO_01, NATUREZA_OPERACAO) "
                 "VALUES (:E, 70, 1, 5, 'CAMISA POLO', 'UN', 'R1', '10', 5, 0, 10, 10, '5102')",
                 e);
    }
    void TearDown() override
    {
        DefinirRelogioEstacao({});
        DefinirEnvioEmailRelatorio({});
        TesteComModulo::TearDown();
    }
    // Read as plain text, so a failure prints the value.
    std::string lerCI(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toStdString(); }
};

TEST_P(PedidoAteNotaCI, ImportadoGravadoImpressoFaturadoENaoExcluido)
{
    auto t = std::make_unique<Tfrmmov_controle_interno>();
    t->show();
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    ScriptedDialogs dialogos;

    // F12: the order listed by its number, 3 of its 5 to bill, imported.
    QString pickerAberto;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        pickerAberto = QString::fromLatin1(janela->metaObject()->className());
        auto* picker = qobject_cast<Tfrmmov_nota_fiscal_venda_importacao_pedido_venda*>(janela);
        if (!picker) {
            janela->close();
            return;
        }
        telasteste::digitar(picker->edtnumero_pedido, QStringLiteral("70"));
        picker->btnfiltrar_numero->click();
        ASSERT_EQ(picker->dbitens->rowCount(), 1);
        const int aFaturar = picker->dbitens->columnCount() - 2;
        ASSERT_EQ(picker->dbitens->horizontalHeaderItem(aFaturar)->text(), QStringLiteral("A Faturar"));
        picker->dbitens->item(0, aFaturar)->setText(QStringLiteral("3"));
        dialogos.answer(ui::Button::Yes);
        picker->btnImportar->click();
        if (picker->isVisible())
            picker->close();
    });
    FocarNaPagina(t->edtnumero);
    QTest::keyClick(t->edtnumero, Qt::Key_F12);
    QApplication::processEvents();
    ASSERT_EQ(pickerAberto, QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"));
    ASSERT_EQ(dialogos.shown().size(), 1u) << dialogos.lastText().toStdString();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Deseja realmente importar os itens selecionados?"));
    dialogos.clear();
    const int numero = t->codigoDigitado();
    ASSERT_EQ(numero, 1);
    EXPECT_EQ(t->ModoCadastro, 0);
    EXPECT_EQ(lerCI("SELECT PRODUTO || '/' || LOTE || '/' || CAST(QUANTIDADE AS NUMERIC(15,3)) || '/' || CAST(TOTAL AS NUMERIC(15,2)) || "
                    "'/' || PEDIDO_NUMERO || '/' || PEDIDO_SEQ FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E"),
              "5/10/3.000/30.00/70/1");
    EXPECT_EQ(lerCI("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E"), "3/3");
    // The discount the picker left (3 x 10.00 less 10 %) and the order's freight.
    EXPECT_EQ(lerCI("SELECT CAST(VALOR_DESCONTO AS NUMERIC(15,2)) || '/' || CAST(VALOR_FRETE AS NUMERIC(15,2)) || '/' "
                    "|| CAST(TOTAL AS NUMERIC(15,2)) || '/' || ORDEM_COMPRA FROM CONTROLE_INTERNO WHERE EMPRESA = :E"),
              "3.00/12.50/39.50/OC-9");
    ASSERT_EQ(t->dbitens->modelo->rowCount(), 1) << "the imported item on the grid";

    // An expense typed, then "Gravar": the due dates follow the new total.
    QApplication::setActiveWindow(t.get()); // offscreen, the closed picker took the activation
    FocarNaPagina(t->edtdespesa);
    telasteste::digitar(t->edtdespesa, QStringLiteral("10,01"));
    QTest::keyClick(t->edtdespesa, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(t->edttotal->text().toStdString(), "49,51");
    QStringList anexos;
    DefinirEnvioEmailRelatorio([&anexos](const QString&, const QString&, const QStringList&, const QStringList& a) {
        anexos = a;
    });
    dialogos.answer(ui::Button::Yes).onDialog([](QDialog& d) {
        auto& destino = dynamic_cast<TfrmDestino&>(d);
        d.show();
        destino.rbemail->click();
        destino.cbDOS->setChecked(false);
        destino.btnOk->click();
        return d.result();
    });
    t->pc->setCurrentIndex(1); // the days typed on "Informações Adicionais"
    t->gravar(ui::Trigger::Button);
    QApplication::processEvents();
    EXPECT_EQ(t->pc->currentIndex(), 0) << "the next document starts on its items";
    ASSERT_GE(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown().front().text, QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?"));
    EXPECT_EQ(dialogos.shown().size(), 1u) << dialogos.lastText().toStdString();
    EXPECT_EQ(t->codigoDigitado(), numero + 1) << "the button's save starts the next document";
    EXPECT_EQ(lerCI("SELECT LIST(DIAS || ' ' || CAST(VENCIMENTO AS DATE) || ' ' || CAST(VALOR AS NUMERIC(15,2)), '|') "
                    "FROM (SELECT DIAS, VENCIMENTO, VALOR FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E "
                    "ORDER BY SEQ)"),
              "30 2026-04-01 24.75|60 2026-05-01 24.76");
    EXPECT_EQ(lerCI("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E"), "3/3")
        << "the discount shares post the item again, not its lot";

    // The document printed: the e-mail destination hands its PDF over.
    ASSERT_EQ(anexos.size(), 1);
    const QString texto = pdfteste::textoPdf(anexos.first());
    for (const char* esperado : {"LOJA AZUL", "CAMISA POLO", "30,00", "49,51", "compras@lojaazul.com.br"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The instalments side by side in the due-date grid.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n1\\s+01/04/26\\s+24,75\\s+2\\s+01/05/26\\s+24,76\\n"))
                    .match(texto)
                    .hasMatch())
        << texto.toStdString();
    // Quantity, price, total and order apart on the item's line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("CAMISA POLO\\s+UN\\s+3,000\\s+10,00\\s+30,00\\s+70\\n")).match(texto).hasMatch())
        << texto.toStdString();
    QFile::remove(anexos.first());

    // The invoice's import of internal controls bills it.
    ConfiguracaoNota cfg;
    cfg.serieNota = 1;
    cfg.estado = QStringLiteral("SC");
    NotaFiscalVenda nota(banco, EmpresaAtual, cfg, 1);
    nota.Limpar();
    {
        ListaImportacaoControleInterno lista(banco, EmpresaAtual);
        ASSERT_EQ(lista.FiltrarPorNumero(numero), QString());
        importacao::IniciarSelecao();
        ASSERT_TRUE(lista.Importar());
        ParametrosImportacaoNota p;
        p.estado = QStringLiteral("SC");
        DialogosImportacaoNota d;
        d.confirmar = [](const QString&) { return true; };
        nota.EmImportacao = true;
        const bool importou = ImportaControleInterno(nota, *importacao::RegistrosEscolhidos(), p, d);
        nota.EmImportacao = false;
        ASSERT_TRUE(importou) << dialogos.lastText().toStdString();
    }
    EXPECT_EQ(lerCI("SELECT NUMERO_CONTROLE_INTERNO || '/' || SEQ_CONTROLE_INTERNO || '/' || CAST(QUANTIDADE AS NUMERIC(15,3)) "
                    "FROM IT_NOTA "
                    "WHERE EMPRESA = :E"),
              std::to_string(numero) + "/1/3.000");
    EXPECT_EQ(lerCI("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E"), "3/3")
        << "the document's item already counts its units in the lot";

    // Billed, the document refuses its deletion and leaves its lot as it is.
    dialogos.clear();
    t->carregar(numero);
    dialogos.answerOk();
    t->excluir();
    EXPECT_EQ(dialogos.lastText(), MensagemControleInternoFaturado);
    EXPECT_EQ(lerCI("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E"), "1");
    EXPECT_EQ(lerCI("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E"), "2");
    EXPECT_EQ(lerCI("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E"), "3/3");
}

} // namespace

// F12 on a stored document with an expense typed and not saved: once the
// order is picked, the question every way off a record asks; "Cancelar"
// keeps the document and the typing, "Não" drops it for the new document.
TEST_P(PedidoAteNotaCI, ImportarSobreDocumentoDigitadoPerguntaAntes)
{
    auto t = std::make_unique<Tfrmmov_controle_interno>();
    t->show();
    ScriptedDialogs dialogos;
    // The picker bills one unit of the order at a time.
    const auto importarUm = [&t] {
        telasteste::aoAbrirModal([](QWidget* janela) {
            auto* picker = qobject_cast<Tfrmmov_nota_fiscal_venda_importacao_pedido_venda*>(janela);
            ASSERT_NE(picker, nullptr);
            telasteste::digitar(picker->edtnumero_pedido, QStringLiteral("70"));
            picker->btnfiltrar_numero->click();
            ASSERT_EQ(picker->dbitens->rowCount(), 1);
            picker->dbitens->item(0, picker->dbitens->columnCount() - 2)->setText(QStringLiteral("1"));
            picker->btnImportar->click();
            if (picker->isVisible())
                picker->close();
        });
        telasteste::teclaDeFuncao(t.get(), Qt::Key_F12);
        QApplication::setActiveWindow(t.get());
    };
    dialogos.answer(ui::Button::Yes);
    FocarNaPagina(t->edtnumero);
    importarUm();
    ASSERT_EQ(t->codigoDigitado(), 1);
    ASSERT_EQ(t->ModoCadastro, 0);
    FocarNaPagina(t->edtdespesa);
    telasteste::digitar(t->edtdespesa, QStringLiteral("5,00"));

    dialogos.answer(ui::Button::Yes).answer(ui::Button::Yes).answer(ui::Button::Cancel);
    importarUm();
    EXPECT_EQ(dialogos.lastText(), telasteste::perguntaSairDoRegistro());
    EXPECT_EQ(t->codigoDigitado(), 1);
    EXPECT_EQ(t->edtdespesa->text(), QStringLiteral("5,00"));
    EXPECT_EQ(lerCI("SELECT COUNT(*) FROM CONTROLE_INTERNO WHERE EMPRESA = :E"), "1");

    dialogos.answer(ui::Button::Yes).answer(ui::Button::Yes).answer(ui::Button::No);
    importarUm();
    EXPECT_EQ(t->codigoDigitado(), 2);
    EXPECT_EQ(lerCI("SELECT COALESCE(VALOR_DESPESA, 0) FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = 1"), "0");
}

KELMARIS_ON_BOTH_ENGINES(PedidoAteNotaCI);
