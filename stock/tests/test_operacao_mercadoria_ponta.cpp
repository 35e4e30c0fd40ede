// Goods under control from end to end: a purchase item stored as the entry
// screen stores it, its goods registered; a sales invoice to the same party
// printed under a writing-off nature, written off on the screen the print
// opens; the consultation showing both; the sales register giving the
// write-off back and the purchase register releasing the goods.
#include "estoque_teste.h"

#include "invoice/impressao_nota.h"
#include "invoice/itens_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "printing/impressao_documentos.h"
#include "purchase_invoice/itens_entrada.h"
#include "stock/consulta_operacao_mercadoria.h"
#include "stock/umov_controle_operacao_mercadoria_baixa.h"
#include "stock/umov_registro_operacao_mercadoria.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

namespace {

// Stored on the supplier, the customer and the sales invoice alike, and expected again in the
// CNPJ_CPF column of the control row.
const QString CnpjPonta = QStringLiteral("11.222.333/0001-81");

// The print's document output, recorded.
class ImpressaoPonta : public ImpressaoDocumentos {
public:
    // Collects the action of each Imprimir call, so that the test can count the outputs; returning
    // true reports every one of them as successful.
    QStringList acoes;
    bool Imprimir(const QString& acao) override
    {
        acoes << acao;
        return true;
    }
};

class OperacaoMercadoriaPonta : public TesteEstoque {
protected:
    void SetUp() override
    {
        TesteEstoque::SetUp();
        parametro(QStringLiteral("NOTA_SERIE"), QStringLiteral("1"));
        parametro(QStringLiteral("FATURAMENTO_OPERACIONAL_ENTRADA"), QStringLiteral("Nota Fiscal"));
        // One party: supplier 7 and customer 9 under one CNPJ.
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO) VALUES "
                 "(:E, 7, 'INDUSTRIA PARCEIRA', :C, '1')",
                 {{"E", EmpresaAtual}, {"C", CnpjPonta}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, INATIVO, BAIRRO, NUMERO_ENDERECO, CNPJ_CPF) "
                 "VALUES (:E, 9, 'INDUSTRIA PARCEIRA', 'SC', '1', 'CENTRO', '1', :C)",
                 {{"E", EmpresaAtual}, {"C", CnpjPonta}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) VALUES (:E, 1, 'REP', 0, '1')",
                 {{"E", EmpresaAtual}});
        // Goods received for processing are registered; their return writes them off.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, TIPO_OPERACAO_MERCADORIA) VALUES (:E, '1.901', "
                 "'ENTRADA PARA INDUSTRIALIZACAO', '2', '2', '2')",
                 {{"E", EmpresaAtual}});
        // Kind '3' writes goods off, where the '2' of 1.901 above registers them. This is the
        // value that makes printing invoice 70 open the write-off screen.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, CONTROLA_ESTOQUE, "
                 "TIPO_OPERACAO_MERCADORIA) VALUES (:E, '5.902', 'RETORNO DE INDUSTRIALIZACAO', '1', '1', '3')",
                 {{"E", EmpresaAtual}});
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'UN', 0)",
                 {{"E", EmpresaAtual}});
        // The factor turns boxes into stock units: 2 CX at 12 become the 24 that the rest of the
        // test counts with. UPDATE OR INSERT also works where the unit is already there.
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'CX', 12)",
                 {{"E", EmpresaAtual}});
        // The item is stocked in UN while the purchase below comes in CX, so storing the purchase
        // item has to convert.
        item(30, QStringLiteral("CHAPA DE ACO"), "A", 0, {{"UNIDADE", "UN"}, {"TRIBUTO", "000"}});
    }
};

// The steps share one control row and must run in this order. Its quantity and balance go from
// 24/24 after registering to 24/14 after the print, back to 24/24 when the sale is released, and
// the row is gone at the end.
TEST_P(OperacaoMercadoriaPonta, PurchaseRegisteredWrittenOffBySaleSeenGivenBackAndReleased)
{
    testsupport::ScriptedDialogs dialogos;
    // The purchase: supplier's invoice 1001 series "U", two boxes of 12.
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, NATUREZA, STATUS, "
             "TIPO_NOTA_FISCAL, ENTRADA_OPERACIONAL, TOTAL_PRODUTO) VALUES (:E, 1, 7, 1001, 'U', '2024-03-01', "
             "'2024-03-02', '1.901', 'Pendente', 'Compra', '2', 200)",
             {{"E", EmpresaAtual}});
    {
        // Committed at the end of the block, because the query and the screens that follow read
        // through other transactions and would not see an uncommitted item.
        db::Transaction tr(banco, db::readCommittedNoWait());
        const QVariantMap i{{"MATERIA_PRIMA", 30},       {"UNIDADE", "CX"},       {"QUANTIDADE_COMPRA", 2.0},
                            {"TOTAL", 200.0},            {"DESCONTO", 0.0},       {"NATUREZA_OPERACAO", "1.901"},
                            {"DESCRICAO", "CHAPA DE ACO"}, {"VALOR_PIS", 0.0},    {"VALOR_COFINS", 0.0},
                            {"BASE_PIS", 0.0},           {"BASE_COFINS", 0.0}};
        itens_entrada::GravarItemEntrada(tr, EmpresaAtual, 1, i, itens_entrada::ParametrosItemEntrada::daEmpresaAtual());
        tr.commit();
    }
    // An ASSERT, since every later figure builds on this 24; with another quantity the remaining
    // checks would say nothing useful.
    ASSERT_EQ(ler("SELECT QUANTIDADE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}).toDouble(), 24);

    concederAcesso({"frmmov_nota_fiscal_compra_registro_operacao_mercadoria",
                    "frmmov_nota_fiscal_venda_registro_operacao_mercadoria"});
    // Queries afresh on each call, so the same lambda shows the state after every step. A row
    // becomes one text with its columns joined by '|', the last two being the quantity and the
    // balance; the casts keep decimals out of the comparison.
    const auto controles = [this] {
        return linhas("SELECT TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ, CNPJ_CPF, PRODUTO, "
                      "CAST(QUANTIDADE AS INTEGER), CAST(SALDO AS INTEGER) FROM CONTROLE_OPERACAO_MERCADORIA "
                      "WHERE EMPRESA = :E",
                      {{"E", EmpresaAtual}});
    };
    // NUMERO and SEQ point back to the purchase's control row, while NUMERO_NOTA_FISCAL and
    // SERIE_NOTA_FISCAL name the sales invoice that wrote it off.
    const auto baixas = [this] {
        return linhas("SELECT NUMERO, SEQ, ITEM, CAST(QUANTIDADE AS INTEGER), NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL, "
                      "CAST(DATA AS VARCHAR(10)) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E",
                      {{"E", EmpresaAtual}});
    };
    // 2.3.15 "Registrar": the stock unit's 24 under control.
    {
        Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria compra;
        compra.show();
        // The screen counts by the entry's own NUMERO, 1; the supplier's invoice number 1001 is
        // what goes into the control row.
        ASSERT_EQ(compra.numeroMostrado(), 1);
        // Queued before the click, because the question is asked and answered inside
        // btnRegistrarClick.
        dialogos.answer(ui::Button::Yes);
        compra.btnRegistrarClick();
    }
    EXPECT_EQ(controles(), (QStringList{"Compra/Entrada|1001|U|7|1|" + CnpjPonta + "|30|24|24"}));

    // The sales invoice returning 10 of them, printed: the write-off opens first.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, CNPJ_CPF_CLIENTE, "
             "ESTADO_CLIENTE, REPRESENTANTE, NATUREZA_OPERACAO, EMISSAO, FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, "
             "MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO, PLANO_CONTAS, TOTAL, TOTAL_PRODUTO, VALOR_DESCONTO, "
             "VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, COMISSAO) VALUES (:E, 1, 70, 'Pendente', 9, "
             "'INDUSTRIA PARCEIRA', :C, 'SC', 1, '5.902', CURRENT_DATE, 'Normal', '1', 9, 0, '1.1', 0, 0, 0, 0, 0, 0, 0)",
             {{"E", EmpresaAtual}, {"C", CnpjPonta}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        QVariantMap i{{"PRODUTO", 30},    {"DESCRICAO", "CHAPA DE ACO"}, {"QUANTIDADE", 10.0}, {"VALOR", 8.0},
                      {"NATUREZA_OPERACAO", "5.902"}, {"ALIQUOTA_ICMS", 0}, {"TRIBUTO", "000"}};
        // The callback accepts whatever it is asked, so storing the item cannot stop at a
        // question. A refusal would come back in r, whose text the ASSERT below prints.
        const auto r = itens_nota::GravarItemNota(tr, EmpresaAtual, 1, 70, i, itens_nota::ParametrosItemNota(),
                                                  [](const QString&) { return true; });
        tr.commit();
        ASSERT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
    }
    ConfiguracaoNota cfg;
    cfg.serieNota = 1;
    cfg.estado = QStringLiteral("SC");
    auto nota = std::make_unique<NotaFiscalVenda>(banco, EmpresaAtual, cfg, 1);
    // Pins the invoice's current day to the test clock, so that the outcome does not depend on the
    // day the test runs.
    nota->definirHoje(AgoraTeste.date());
    // Makes invoice 70 the current one; Imprimir below receives the object and no number.
    nota->Limpar(70);
    QStringList listadas;
    // Installed before Imprimir, which opens the write-off window itself and returns only after it
    // closes. The lambda therefore does all the operator's work, and the locals it captures by
    // reference are still alive when it runs.
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* t = qobject_cast<Tfrmmov_controle_operacao_mercadoria_baixa*>(janela);
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(t, nullptr);
        // The keys below go to QApplication::focusWidget(), which needs an active window to give a
        // widget.
        QApplication::setActiveWindow(t);
        EXPECT_TRUE(QTest::qWaitForWindowActive(t));
        // Record numbers start at 1. The rows are read before anything is typed, so the balance
        // listed is still the full 24.
        for (int r = 1; r <= t->tbtemp->recordCount(); ++r) {
            t->tbtemp->setRecNo(r);
            listadas << QStringLiteral("%1 %2 %3")
                            .arg(t->tbtemp->field("NUMERO").asInt())
                            .arg(t->tbtemp->field("DESCRICAO_MERCADORIA").asString())
                            .arg(t->tbtemp->field("SALDO").asDouble());
        }
        t->DBGrid1->setFocus();
        // Puts the typing on the first row's first cell, whichever record the loop above stopped
        // at.
        t->DBGrid1->setCurrentIndex(t->DBGrid1->model()->index(0, 0));
        QApplication::processEvents();
        // The focus widget is asked for again at each key, because the first digit can open a cell
        // editor that takes the focus and must receive the second.
        for (const char c : {'1', '0'})
            QTest::keyClick(QApplication::focusWidget(), c);
        // Return closes the entry of 10 and its events are processed before F10 confirms the
        // window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    });
    ImpressaoPonta impressao;
    dialogos.answer(ui::Button::Yes);
    impressao_nota::Imprimir(*nota, impressao);
    EXPECT_EQ(listadas, (QStringList{"1001 CHAPA DE ACO 24"}));
    EXPECT_EQ(impressao.acoes.size(), 1);
    EXPECT_EQ(ler("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND NUMERO = 70", {{"E", EmpresaAtual}}), "Faturada");
    // Writing off lowers the balance alone, 24 - 10 = 14; the registered quantity stays 24.
    EXPECT_EQ(controles(), (QStringList{"Compra/Entrada|1001|U|7|1|" + CnpjPonta + "|30|24|14"}));
    EXPECT_EQ(baixas(), (QStringList{"1001|1|1|10|70|1|2024-03-15"}));

    // 3.2.6: the supplier's purchase, its goods line and the write-off under it.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        FiltroConsultaOperacao f;
        f.empresa = EmpresaAtual;
        f.notasEntrada = true;
        f.parte = 7;
        // The purchase still counts as pending because 14 of its 24 are left.
        f.status = StatusConsultaOperacao::Pendentes;
        const QList<NotaConsultaOperacao> notas = ListarNotasOperacao(tr, f);
        ASSERT_EQ(notas.size(), 1);
        EXPECT_EQ(notas[0].numero, 1001);
        EXPECT_EQ(notas[0].nome, "INDUSTRIA PARCEIRA");
        // The date shown is the receipt's, 2 March, and not the supplier's issue date of 1 March.
        EXPECT_EQ(notas[0].emissao, QDate(2024, 3, 2));
        const QList<MercadoriaConsultaOperacao> m = ListarMercadoriasOperacao(tr, EmpresaAtual, notas[0], f.status);
        // One line for the goods and one for the write-off under them; the size is asserted before
        // either is indexed.
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m[0].descricao, "CHAPA DE ACO");
        EXPECT_DOUBLE_EQ(m[0].saldo, 14);
        EXPECT_TRUE(m[1].baixa);
        EXPECT_EQ(m[1].numero, 70);
        EXPECT_DOUBLE_EQ(m[1].quantidadeBaixada, 10);
        // For a write-off line the invoice to open is the sale that made it, hence the outgoing
        // screen and number 70 instead of 1001.
        const VisaoNotaOperacao v = VisaoDaMercadoriaOperacao(m[1]);
        EXPECT_EQ(v.tela, VisaoNotaOperacao::Tela::Saida);
        EXPECT_EQ(v.numero, 70);
    }

    // 3.3.12 "Excluir" of the billed sale gives the 10 back.
    {
        Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria venda;
        venda.show();
        ASSERT_EQ(venda.numeroMostrado(), 70);
        dialogos.answer(ui::Button::Yes);
        venda.btnExcluirClick();
    }
    // The 10 returns to the balance, 14 + 10 = 24, and the write-off row goes with it, so the
    // purchase is as it was before the print.
    EXPECT_EQ(controles(), (QStringList{"Compra/Entrada|1001|U|7|1|" + CnpjPonta + "|30|24|24"}));
    EXPECT_TRUE(baixas().isEmpty());

    // 2.3.15 "Excluir" releases the purchase's goods.
    {
        Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria compra;
        compra.show();
        dialogos.answer(ui::Button::Yes);
        compra.btnExcluirClick();
        EXPECT_EQ(dialogos.lastText(), "Confirma a exclusão dos Itens do Registro de Operação das Mercadorias ?");
    }
    EXPECT_TRUE(controles().isEmpty());
}

} // namespace

// TEST_P bodies run only once their fixture is instantiated, which happens here.
KELMARIS_ON_BOTH_ENGINES(OperacaoMercadoriaPonta);
