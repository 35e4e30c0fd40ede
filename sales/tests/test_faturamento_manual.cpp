// Orders marked invoiced or given a status by hand: the pending list, what a
// write-off writes, the status table with its guards, a change lost to
// another station, the history row, and the two screens' main paths.
#include "frames/uconsulta.h"
#include "sales/faturamento_manual_pedido.h"
#include "sales/telas_sales.h"
#include "sales/ucons_historico_cliente_pedido_venda.h"
#include "sales/ucons_pedido_venda_acompanhamento.h"
#include "sales/umov_altera_status_pedido_venda.h"
#include "sales/umov_pedido_venda_baixa_manual.h"
#include "services/mensagem_programas.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"

#include "frames/menu_principal.h"

#include <QButtonGroup>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "frames/protocolo_pesquisa.h"

namespace {

using Acao = PlanoAlteracaoStatus::Acao;
using testsupport::ScriptedDialogs;

// The status dialog answered with the option chosen.
ScriptedDialogs::DialogHandler escolherStatus(int opcao)
{
    return [opcao](QDialog& dlg) {
        auto& s = dynamic_cast<Tfrmmov_altera_status_pedido_venda&>(dlg);
        s.show();
        s.opcoes->button(opcao)->click();
        s.btnokClick();
        return s.result();
    };
}

TEST(StatusManual, PlanForEachCurrentAndChosenStatus)
{
    struct Caso {
        const char* atual;
        const char* escolhido;
        int ordem;
        bool nota;
        Acao acao;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"Pendente", "Liberado", 0, false, Acao::SomenteStatus, ""},
        {"Liberado", "Programado", 0, false, Acao::SomenteStatus, ""},
        {"Pendente", "Faturado", 0, false, Acao::Faturar, ""},
        {"Programado", "Faturado", 0, false, Acao::Faturar, ""},
        {"Faturado", "Pendente", 0, false, Acao::DesfazerFaturamento, ""},
        {"Faturado", "Liberado", 0, false, Acao::DesfazerFaturamento, ""},
        {"Liberado", "Cancelado", 0, false, Acao::Cancelar, ""},
        {"Faturado", "Cancelado", 0, false, Acao::Cancelar, ""},
        {"Pendente", "Pendente", 0, false, Acao::Recusar, "O pedido 15 já se encontra Pendente"},
        {"Cancelado", "Pendente", 0, false, Acao::Recusar,
         "Pedido de Venda Cancelado. Impossível alterar o referido Pedido de Venda..."},
        {"Faturado", "Pendente", 0, true, Acao::Recusar,
         "Existem Notas Fiscais autorizadas para este Pedido de Venda. Verifique..."},
        {"Programado", "Liberado", 3, false, Acao::Recusar,
         "O Pedido de Venda 15 esta Programado na Ordem de Produção 3.\rPara alterar o Status do Pedido de Venda o "
         "mesmo devera ser excluido da Ordem de Produção."},
        {"Programado", "Liberado", 0, false, Acao::SomenteStatus, ""},
        {"Pendente", "Aprovado", 0, false, Acao::Recusar, "Status do Pedido de Venda não informado. Verifique..."},
        {"Pendente", "", 0, false, Acao::Recusar, "Status do Pedido de Venda não informado. Verifique..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.atual) + " -> " + c.escolhido);
        const PlanoAlteracaoStatus p = PlanejarAlteracaoStatus(15, QString::fromUtf8(c.atual),
                                                               QString::fromUtf8(c.escolhido), c.ordem, c.nota);
        EXPECT_EQ(p.acao, c.acao);
        EXPECT_EQ(p.mensagem, QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(ReferenciaAlteracaoStatus(15, "Pendente", "Liberado"),
              "Número 15, Status Anterior = Pendente, Status Novo = Liberado");
}

TEST(StatusManual, PromptAnswers)
{
    EXPECT_EQ(LerNumeroNotaFaturamento(""), 0);
    EXPECT_EQ(LerNumeroNotaFaturamento("123"), 123);
    EXPECT_EQ(LerDataFaturamento("29/02/2024"), QDate(2024, 2, 29));
    for (const char* invalida : {"", "  /  /    ", "31/02/2024", "1/2/2024", "12/12/24"})
        EXPECT_FALSE(LerDataFaturamento(QString::fromUtf8(invalida))) << invalida;
}

class FaturamentoManual_ : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        TelaAtual = 55;
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, NOTA_SERIE) VALUES (:E, 'EMPRESA', 3)",
                 {{"E", EmpresaAtual}});
        AbrirParametrosEmpresa();
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'ANA')", {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 2, 'BETO')", {{"E", EmpresaAtual}});
    }
    void pedido(int n, const char* status, int cliente = 1)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, TOTAL, EMISSAO, DATA_FATURAMENTO, "
                 "NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL) VALUES (:E, :N, :C, :S, 100, '2024-03-01', "
                 "'2024-03-02', 77, 1)",
                 {{"E", EmpresaAtual}, {"N", n}, {"C", cliente}, {"S", status}});
    }
    void item(int n, int seq, double quantidade, QVariant faturada)
    {
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA, VALOR, TOTAL, "
                 "A_FATURAR, LAST_A_FATURAR) VALUES (:E, :N, :S, :Q, :F, 2, :Q * 2, 1, 1)",
                 {{"E", EmpresaAtual}, {"N", n}, {"S", seq}, {"Q", quantidade}, {"F", faturada}});
    }
    QString cabecalho(int n)
    {
        return linhas("SELECT STATUS, CAST(DATA_FATURAMENTO AS DATE), NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL, "
                      "MOTIVO_CANCELAMENTO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", n}})
            .value(0);
    }
    QStringList itens(int n)
    {
        return linhas("SELECT QUANTIDADE_FATURADA, A_FATURAR, LAST_A_FATURAR FROM IT_PEDIDO_VENDA "
                      "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                      {{"E", EmpresaAtual}, {"N", n}});
    }
    QStringList historico()
    {
        return linhas("SELECT REFERENCIA, OBSERVACAO, STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO",
                      {{"E", EmpresaAtual}});
    }
    QList<PedidoPendenteBaixa> pendentes(int cliente = 0)
    {
        dm->trgeral->ensureActive();
        return ListarPedidosPendentesBaixa(*dm->trgeral, EmpresaAtual, cliente);
    }
};

TEST_P(FaturamentoManual_, PendingListAndTheWriteOffOfOneOrder)
{
    pedido(1, "Liberado");
    item(1, 1, 5, 2);
    item(1, 2, 3, 3);
    pedido(2, "Cancelado");
    item(2, 1, 5, 0);
    pedido(3, "Pendente");                 // no items
    pedido(4, "Programado", 2);
    item(4, 1, 5, QVariant());             // nothing invoiced recorded (an earlier system's): pending whole
    pedido(5, "Programado", 2);
    item(5, 1, 1.5, 0);
    QList<PedidoPendenteBaixa> l = pendentes();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].pedido, 1);
    EXPECT_EQ(l[0].nomeCliente, "ANA");
    EXPECT_EQ(l[0].quantidade, 3);          // only the item not fully invoiced
    EXPECT_EQ(l[0].totalPendente, 6);
    EXPECT_EQ(l[0].status, "Liberado");
    EXPECT_EQ(l[1].pedido, 4);
    EXPECT_EQ(l[1].quantidade, 5);
    EXPECT_EQ(l[1].totalPendente, 10);
    EXPECT_EQ(l[2].pedido, 5);
    EXPECT_EQ(pendentes(2).size(), 2);

    const ResultadoPedidoManual r =
        BaixarPedidoVendaManual(banco, EmpresaAtual, 1, "Liberado", {0, QDate(2024, 4, 9), 3});
    EXPECT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(cabecalho(1), "Faturado|09/04/2024|0|3|");
    // Every item, the one already fully invoiced included.
    EXPECT_EQ(itens(1), (QStringList{"5|0|0", "3|0|0"}));
    EXPECT_EQ(historico(), QStringList{"Número 1|Baixando Pedido de Venda Manualmente|Alteração"});

    // Changed by another station since it was listed: nothing written, no history.
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Liberado' WHERE EMPRESA = :E AND NUMERO = 5", {{"E", EmpresaAtual}});
    const ResultadoPedidoManual outro =
        BaixarPedidoVendaManual(banco, EmpresaAtual, 5, "Programado", {9, QDate(2024, 4, 9), 3});
    EXPECT_FALSE(outro.gravado);
    EXPECT_EQ(outro.mensagem, MensagemPedidoAlteradoOutroUsuario);
    EXPECT_EQ(itens(5), QStringList{"0|1|1"});
    EXPECT_EQ(historico().size(), 1);
}

TEST_P(FaturamentoManual_, StatusChangesWriteWhatTheirPlanSays)
{
    const auto aplicar = [this](int n, const char* atual, const char* escolhido, Acao acao,
                                std::optional<FaturamentoManual> nota = std::nullopt,
                                const QString& motivo = QStringLiteral("cliente desistiu")) {
        AlteracaoStatusPedido a;
        a.empresa = EmpresaAtual;
        a.pedido = n;
        a.atual = QString::fromUtf8(atual);
        a.escolhido = QString::fromUtf8(escolhido);
        a.acao = acao;
        a.nota = nota;
        a.motivo = motivo;
        return AplicarAlteracaoStatus(banco, a);
    };
    pedido(1, "Faturado");
    item(1, 1, 5, 5);
    EXPECT_TRUE(aplicar(1, "Faturado", "Pendente", Acao::DesfazerFaturamento).gravado);
    EXPECT_EQ(cabecalho(1), "Pendente||||");
    EXPECT_EQ(itens(1), QStringList{"0|1|1"});

    pedido(2, "Pendente");
    item(2, 1, 5, 1);
    EXPECT_TRUE(aplicar(2, "Pendente", "Faturado", Acao::Faturar).gravado);
    // Without the invoice data the header keeps its invoice.
    EXPECT_EQ(cabecalho(2), "Faturado|02/03/2024|77|1|");
    EXPECT_EQ(itens(2), QStringList{"5|0|0"});
    pedido(3, "Pendente");
    EXPECT_TRUE(aplicar(3, "Pendente", "Faturado", Acao::Faturar, FaturamentoManual{0, QDate(2024, 5, 1), 3}).gravado);
    EXPECT_EQ(cabecalho(3), "Faturado|01/05/2024|0|3|");

    // A cancellation gives the item's lot reservation back, as the order
    // screen's cancel does; otherwise it writes the status alone, unless the
    // order was invoiced: then its items and invoice data are undone too.
    pedido(4, "Liberado");
    item(4, 1, 5, 2);
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA) VALUES (:E, 31, 20, 5)", {{"E", EmpresaAtual}});
    executar("UPDATE IT_PEDIDO_VENDA SET LOTE = 31 WHERE EMPRESA = :E AND NUMERO = 4", {{"E", EmpresaAtual}});
    // Without a reason nothing is cancelled; the reason is stored in upper
    // case and the quote the order came from is open again.
    executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 40, 1, 'Vendido')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PEDIDO_VENDA SET NUMERO_ORCAMENTO = 40 WHERE EMPRESA = :E AND NUMERO = 4", {{"E", EmpresaAtual}});
    const ResultadoPedidoManual semMotivo =
        aplicar(4, "Liberado", "Cancelado", Acao::Cancelar, std::nullopt, QStringLiteral("  "));
    EXPECT_FALSE(semMotivo.gravado);
    EXPECT_EQ(semMotivo.mensagem, "Motivo do Cancelamento do Pedido de Venda não Informado");
    EXPECT_EQ(cabecalho(4), "Liberado|02/03/2024|77|1|");
    EXPECT_TRUE(aplicar(4, "Liberado", "Cancelado", Acao::Cancelar).gravado);
    EXPECT_EQ(cabecalho(4), "Cancelado|02/03/2024|77|1|CLIENTE DESISTIU");
    EXPECT_EQ(linhas("SELECT STATUS FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = 40", {{"E", EmpresaAtual}}),
              QStringList{"Pendente"});
    EXPECT_EQ(itens(4), QStringList{"2|1|1"});
    EXPECT_EQ(linhas("SELECT EMPENHADA FROM LOTE WHERE EMPRESA = :E AND NUMERO = 31", {{"E", EmpresaAtual}}),
              QStringList{"0"});
    pedido(8, "Faturado");
    item(8, 1, 5, 5);
    EXPECT_TRUE(aplicar(8, "Faturado", "Cancelado", Acao::Cancelar).gravado);
    EXPECT_EQ(cabecalho(8), "Cancelado||||CLIENTE DESISTIU");
    EXPECT_EQ(itens(8), QStringList{"0|1|1"});

    pedido(5, "Pendente");
    EXPECT_TRUE(aplicar(5, "Pendente", "Liberado", Acao::SomenteStatus).gravado);
    EXPECT_EQ(cabecalho(5).section('|', 0, 0), "Liberado");

    // Guards read again when writing: a production order, an authorised invoice.
    pedido(6, "Programado");
    executar("INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO) VALUES (:E, 8, 6)",
             {{"E", EmpresaAtual}});
    const ResultadoPedidoManual programado = aplicar(6, "Programado", "Liberado", Acao::SomenteStatus);
    EXPECT_FALSE(programado.gravado);
    EXPECT_TRUE(programado.mensagem.contains("Ordem de Produção 8."));
    pedido(7, "Faturado");
    item(7, 1, 5, 5);
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, 900, 'NFE Autorizada')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PEDIDO_NUMERO) VALUES (:E, 1, 900, 1, 7)",
             {{"E", EmpresaAtual}});
    EXPECT_FALSE(aplicar(7, "Faturado", "Pendente", Acao::DesfazerFaturamento).gravado);
    EXPECT_EQ(itens(7), QStringList{"5|1|1"});
    executar("UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E AND NUMERO = 900", {{"E", EmpresaAtual}});
    EXPECT_TRUE(aplicar(7, "Faturado", "Pendente", Acao::DesfazerFaturamento).gravado);

    // Lost to a second connection holding the order.
    pedido(9, "Pendente");
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "UPDATE PEDIDO_VENDA SET CONTATO = 'X' WHERE EMPRESA = :E AND NUMERO = 9");
        q.setInt("E", EmpresaAtual);
        q.execute();
        const ResultadoPedidoManual preso = aplicar(9, "Pendente", "Liberado", Acao::SomenteStatus);
        EXPECT_FALSE(preso.gravado);
        EXPECT_EQ(preso.mensagem, MensagemPedidoAlteradoOutroUsuario);
    }
    EXPECT_EQ(cabecalho(9).section('|', 0, 0), "Pendente");

    EXPECT_EQ(historico(),
              (QStringList{"Número 1, Status Anterior = Faturado, Status Novo = Pendente|Alteração do Status Pedido de "
                           "Venda Manualmente|Alteração",
                           "Número 2, Status Anterior = Pendente, Status Novo = Faturado|Alteração do Status Pedido de "
                           "Venda Manualmente|Alteração",
                           "Número 3, Status Anterior = Pendente, Status Novo = Faturado|Alteração do Status Pedido de "
                           "Venda Manualmente|Alteração",
                           "Número 4, Status Anterior = Liberado, Status Novo = Cancelado|Alteração do Status Pedido "
                           "de Venda Manualmente|Alteração",
                           "Número 8, Status Anterior = Faturado, Status Novo = Cancelado|Alteração do Status Pedido "
                           "de Venda Manualmente|Alteração",
                           "Número 5, Status Anterior = Pendente, Status Novo = Liberado|Alteração do Status Pedido de "
                           "Venda Manualmente|Alteração",
                           "Número 7, Status Anterior = Faturado, Status Novo = Pendente|Alteração do Status Pedido de "
                           "Venda Manualmente|Alteração"}));
}

// Answers the value prompt with a text, as typed.
ScriptedDialogs::DialogHandler responderConsulta(const QString& texto, QStringList* rotulos)
{
    return [texto, rotulos](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        if (rotulos)
            *rotulos << RotuloPesquisa;
        p.show();
        p.edtprocura->setText(texto);
        p.btnokClick();
        return p.result();
    };
}

TEST_P(FaturamentoManual_, WriteOffScreenAsksEachMarkedOrderInListOrder)
{
    concederAcesso({QStringLiteral("frmmov_pedido_venda_baixa_manual")});
    for (int n : {1, 2, 3}) {
        pedido(n, "Pendente");
        item(n, 1, 4, 1);
    }
    Tfrmmov_pedido_venda_baixa_manual t;
    t.show();
    ScriptedDialogs d;
    t.btnfiltrarClick();
    ASSERT_EQ(t.lista().size(), 3);
    for (int linha : {2, 0}) {
        t.RxDBGrid1->setCurrentCell(linha, 0);
        t.pm_seleciona_registroClick();
    }
    // Left in the third column goes back to the first; Down past the last
    // order opens one blank row, which marks nothing and is not written off.
    t.RxDBGrid1->setCurrentCell(1, 2);
    QTest::keyClick(t.RxDBGrid1, Qt::Key_Left);
    EXPECT_EQ(t.RxDBGrid1->currentColumn(), 0);
    t.RxDBGrid1->setCurrentCell(2, 0);
    QTest::keyClick(t.RxDBGrid1, Qt::Key_Down);
    QTest::keyClick(t.RxDBGrid1, Qt::Key_Down);
    ASSERT_EQ(t.lista().size(), 4);
    EXPECT_EQ(t.RxDBGrid1->currentRow(), 3);
    // Delete on the blank row asks nothing and the list stays as it is.
    const size_t perguntas = d.shown().size();
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Delete);
    EXPECT_EQ(d.shown().size(), perguntas);
    ASSERT_EQ(t.lista().size(), 4);
    EXPECT_EQ(t.RxDBGrid1->currentRow(), 3);
    d.answerOk();
    t.pm_seleciona_registroClick();
    EXPECT_EQ(d.lastText(), "Não Existem Pedidos a serem Selecionados. Verifique...");
    QStringList rotulos;
    d.answer(ui::Button::Yes)
        .onDialog(responderConsulta("", &rotulos))
        .onDialog(responderConsulta("10/04/2024", &rotulos))
        .onDialog(responderConsulta("55", &rotulos))
        .onDialog(responderConsulta("", &rotulos))
        .answerOk();
    t.btnGravarClick();
    EXPECT_EQ(rotulos, (QStringList{"Informe o Número da Nota Fiscal.", "Informe a Data do Faturamento.",
                                    "Informe o Número da Nota Fiscal.", "Informe a Data do Faturamento."}));
    // Order 1 first: empty number gives 0; order 3 without a date is left alone.
    EXPECT_EQ(cabecalho(1), "Faturado|10/04/2024|0|3|");
    EXPECT_EQ(cabecalho(3), "Pendente|02/03/2024|77|1|");
    EXPECT_EQ(itens(3), QStringList{"1|1|1"});
    EXPECT_EQ(cabecalho(2).section('|', 0, 0), "Pendente");
    EXPECT_EQ(d.lastText(), "Data do Faturamento não informada ou inválida. Verifique...");
    EXPECT_TRUE(t.lista().isEmpty());
    // Nothing listed: refused, the screen cleared.
    d.answerOk();
    t.btnGravarClick();
    EXPECT_EQ(d.lastText(), "Nenhum Pedido Informado. Verifique!");
}

// Enter in the list goes along the row and on to the next one; in the
// selection column of the blank row Down opened it reaches "Baixar".
TEST_P(FaturamentoManual_, EnterInTheWriteOffListMovesAlongAndEndsOnBaixar)
{
    concederAcesso({QStringLiteral("frmmov_pedido_venda_baixa_manual")});
    for (int n : {1, 2}) {
        pedido(n, "Pendente");
        item(n, 1, 4, 1);
    }
    Tfrmmov_pedido_venda_baixa_manual t;
    t.show();
    ScriptedDialogs d;
    t.btnfiltrarClick();
    ASSERT_EQ(t.lista().size(), 2);
    const auto celula = [&t] { return std::pair{t.RxDBGrid1->currentRow(), t.RxDBGrid1->currentColumn()}; };
    t.RxDBGrid1->setCurrentCell(0, 3);
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
    EXPECT_EQ(celula(), std::pair(0, 4));
    EXPECT_TRUE(t.RxDBGrid1->hasFocus());
    t.RxDBGrid1->setCurrentCell(0, 7); // an order's selection column: on to the next row
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(celula(), std::pair(1, 0));
    t.RxDBGrid1->setCurrentCell(1, 7);
    QTest::keyClick(t.RxDBGrid1, Qt::Key_Down);
    ASSERT_EQ(t.lista().size(), 3);
    t.RxDBGrid1->setCurrentCell(2, 7);
    telasteste::teclaNoCampo(t.RxDBGrid1, Qt::Key_Return);
    EXPECT_TRUE(t.btnGravar->hasFocus());
    EXPECT_TRUE(d.shown().empty());
    t.hide();
}

TEST_P(FaturamentoManual_, HistoryStepsThroughTheCustomersOrdersAndChangesStatus)
{
    RegistrarTelasSales();
    for (int n : {3, 5, 8})
        pedido(n, "Pendente");
    pedido(6, "Pendente", 2);
    item(5, 1, 2, 0);
    NumeroDocumento = 5;
    ClienteAtual = 1;
    Tfrmcons_historico_cliente_pedido_venda t;
    t.show();
    EXPECT_EQ(t.edtnumero->text(), "5");
    EXPECT_EQ(t.campo("NOME_CLIENTE")->text(), "ANA");
    EXPECT_EQ(t.dbit_pedido_venda->rowCount(), 1);
    t.btnProximoClick();
    EXPECT_EQ(t.pedidoAtual(), 8);  // 6 is another customer's
    t.btnProximoClick();
    EXPECT_EQ(t.pedidoAtual(), 8);
    t.btnAnteriorClick();
    t.btnAnteriorClick();
    EXPECT_EQ(t.pedidoAtual(), 3);
    t.btnAnteriorClick();
    EXPECT_EQ(t.pedidoAtual(), 3);

    ScriptedDialogs d;
    // Without the order screen's right nothing is asked or changed.
    concederAcesso({QStringLiteral("frmmov_pedido_venda")});
    executar("UPDATE PRIVILEGIO SET CONSULTAR = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    if (dm->trprivilegio->isActive())
        dm->trprivilegio->commit();
    d.answerOk();
    t.btnalterarClick();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith("Usuário sem Permissão"));
    EXPECT_EQ(TelaAtual, 55);

    concederAcesso({QStringLiteral("frmmov_pedido_venda")});
    d.clear();
    d.answer(ui::Button::Yes)
        .onDialog([](QDialog& dlg) {
            auto& s = dynamic_cast<Tfrmmov_altera_status_pedido_venda&>(dlg);
            s.show();
            s.btnokClick();  // nothing chosen: stays open
            EXPECT_FALSE(s.result() == QDialog::Accepted);
            s.opcoes->button(2)->click();  // "Liberado"
            s.btnokClick();
            return s.result();
        })
        .answer(ui::Button::Yes)
        .answerOk();
    t.btnalterarClick();
    EXPECT_EQ(d.lastText(), "Status pedido alterado com sucesso.");
    EXPECT_EQ(cabecalho(3).section('|', 0, 0), "Liberado");
    // Back to the order handed in.
    EXPECT_EQ(t.pedidoAtual(), 5);
    EXPECT_EQ(historico().value(0), "Número 3, Status Anterior = Pendente, Status Novo = Liberado|Alteração do Status "
                                    "Pedido de Venda Manualmente|Alteração");

    // Esc in the dialog changes nothing.
    d.clear();
    d.answer(ui::Button::Yes).onDialog([](QDialog& dlg) {
        dlg.reject();
        return int(QDialog::Rejected);
    });
    t.btnalterarClick();
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(cabecalho(5).section('|', 0, 0), "Pendente");
}

// "&Alterar Status" releases and cancels as the order screen's buttons do:
// the release password where only administrators release, the reason of a
// cancellation (stored) and the quote open again.
TEST_P(FaturamentoManual_, HistoryReleasesAndCancelsWithWhatTheOrderScreenAsks)
{
    RegistrarTelasSales();
    UsuarioAdministrador = false;
    executar("UPDATE PARSIS SET SOMENTE_ADM_LIBERA_PV = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    administradorComSenha(QStringLiteral("CHEFE"));
    concederAcesso({QStringLiteral("frmmov_pedido_venda")});
    pedido(3, "Pendente");
    executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 41, 1, 'Vendido')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PEDIDO_VENDA SET NUMERO_ORCAMENTO = 41 WHERE EMPRESA = :E AND NUMERO = 3", {{"E", EmpresaAtual}});
    NumeroDocumento = 3;
    ClienteAtual = 1;
    Tfrmcons_historico_cliente_pedido_venda t;
    telasteste::mostrar(t);
    ScriptedDialogs d;
    const int liberado = 2, cancelado = 0;

    // The password given up: the order stays pending.
    bool pediu = false;
    telasteste::responderSenhaPrevencao(&pediu);
    d.answer(ui::Button::Yes).onDialog(escolherStatus(liberado)).answer(ui::Button::Yes);
    telasteste::clicar(t.btnalterar);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(cabecalho(3).section('|', 0, 0), "Pendente");
    // Typed: released.
    pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    d.answer(ui::Button::Yes).onDialog(escolherStatus(liberado)).answer(ui::Button::Yes).answerOk();
    telasteste::clicar(t.btnalterar);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(cabecalho(3).section('|', 0, 0), "Liberado");

    // A blank reason cancels nothing; a reason typed is stored.
    QString rotulo;
    d.answer(ui::Button::Yes)
        .onDialog(escolherStatus(cancelado))
        .answer(ui::Button::Yes)
        .onDialog(consultasteste::digitarNoPrompt(QStringLiteral("   "), &rotulo))
        .answerOk();
    telasteste::clicar(t.btnalterar);
    EXPECT_EQ(rotulo, QStringLiteral("Digite o Motivo do Cancelamento do Pedido de Venda"));
    EXPECT_EQ(d.lastText(), QStringLiteral("Motivo do Cancelamento do Pedido de Venda não Informado"));
    EXPECT_EQ(cabecalho(3).section('|', 0, 0), "Liberado");
    d.answer(ui::Button::Yes)
        .onDialog(escolherStatus(cancelado))
        .answer(ui::Button::Yes)
        .onDialog(consultasteste::digitarNoPrompt(QStringLiteral("cliente desistiu")))
        .answerOk();
    telasteste::clicar(t.btnalterar);
    EXPECT_EQ(cabecalho(3), "Cancelado|02/03/2024|77|1|CLIENTE DESISTIU");
    EXPECT_EQ(linhas("SELECT STATUS FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = 41", {{"E", EmpresaAtual}}),
              QStringList{"Pendente"});
}

// A customer the register lacks, typed and refused on Tab, then the screen's
// button clicked at once: refused again where it was typed, and the button's
// work not done (the list the earlier run left stays, nothing printed).
// A history's drill-down leaves another company current: its order view
// changes an order there only as the person's own user there, proven by his
// password, and the change is logged under that user.
TEST_P(FaturamentoManual_, AnOrderOfAnotherCompanyChangesOnlyAsThePersonsProvenUserThere)
{
    RegistrarTelasSales();
    const int login = EmpresaAtual;
    const int outra = proximaEmpresa();
    EmpresaLogin = login;
    // There his code is another person's, who may change orders.
    outraPessoaComOCodigo(outra, {QStringLiteral("frmmov_pedido_venda")});
    concederAcessoEmpresa(outra, {QStringLiteral("frmmov_pedido_venda")});
    senhaDaPessoaEm(outra, QStringLiteral("FILIAL"));

    const int usuarioLogin = UsuarioAtual;
    const int usuarioOutra = usuarioDaPessoaEm(outra);
    ASSERT_NE(usuarioOutra, usuarioLogin);
    EmpresaAtual = outra;
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, NOTA_SERIE) VALUES (:E, 'FILIAL', 3)", {{"E", outra}});
    AbrirParametrosEmpresa();
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'ANA')", {{"E", outra}});
    pedido(8, "Pendente");
    NumeroDocumento = 8;
    ClienteAtual = 1;
    Tfrmcons_historico_cliente_pedido_venda t;
    telasteste::mostrar(t);
    const int programado = 4;
    {
        SCOPED_TRACE("his password there given up: nothing changes");
        ScriptedDialogs d;
        d.onDialog(testsupport::digitarSenhaEmpresa({})).answerOk();
        telasteste::clicar(t.btnalterar);
        EXPECT_EQ(d.lastText(), MensagemPessoaNaoComprovada(outra));
        EXPECT_EQ(cabecalho(8).section('|', 0, 0), "Pendente");
    }
    {
        SCOPED_TRACE("given: changed, and logged under his user there");
        ScriptedDialogs d;
        d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("filial")}))
            .answer(ui::Button::Yes)
            .onDialog(escolherStatus(programado))
            .answer(ui::Button::Yes)
            .answerOk();
        telasteste::clicar(t.btnalterar);
        EXPECT_EQ(cabecalho(8).section('|', 0, 0), "Programado");
        EXPECT_EQ(linhas("SELECT USUARIO FROM LOG_SISTEMA WHERE EMPRESA = :E", {{"E", outra}}),
                  QStringList{QString::number(usuarioOutra)});
    }
    EXPECT_EQ(UsuarioAtual, usuarioLogin);
    EXPECT_EQ(EmpresaLogin, login);
}

TEST_P(FaturamentoManual_, AButtonClickedOverARefusedCustomerDoesNothing)
{
    concederAcesso({QStringLiteral("frmmov_pedido_venda_baixa_manual"),
                    QStringLiteral("frmcons_pedido_venda_acompanhamento")});
    pedido(1, "Pendente");
    item(1, 1, 4, 1);
    const auto recusarEClicar = [](QWidget* tela, CampoCodigoRelatorio* cliente, QPushButton* botao) {
        QApplication::setActiveWindow(tela);
        cliente->edit->setFocus(Qt::OtherFocusReason);
        telasteste::digitar(cliente->edit, QStringLiteral("77"));
        const QString recusa = QStringLiteral("O código 77 não está cadastrado em Cliente. Verifique...");
        {
            ScriptedDialogs d;
            d.answerOk();
            QTest::keyClick(cliente->edit, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_TRUE(d.lastText().startsWith(recusa)) << d.lastText().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), cliente->edit);
        }
        ScriptedDialogs d;
        d.answerOk();
        QTest::mouseClick(botao, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(recusa)) << d.lastText().toStdString();
        EXPECT_TRUE(d.dialogsShown().empty());
        EXPECT_EQ(cliente->edit->text(), QStringLiteral("77"));
        EXPECT_EQ(QApplication::focusWidget(), cliente->edit);
    };
    {
        SCOPED_TRACE("Filtrar of the manual write-off");
        Tfrmmov_pedido_venda_baixa_manual t;
        t.show();
        QApplication::setActiveWindow(&t);
        QTest::mouseClick(t.btnfiltrar, Qt::LeftButton);
        ASSERT_EQ(t.lista().size(), 1);
        recusarEClicar(&t, t.cliente, t.btnfiltrar);
        EXPECT_EQ(t.lista().size(), 1);
    }
    {
        SCOPED_TRACE("Imprimir of the order follow-up");
        Tfrmcons_pedido_venda_acompanhamento t;
        t.show();
        QApplication::setActiveWindow(&t);
        QTest::mouseClick(t.btngerar, Qt::LeftButton);
        ASSERT_EQ(t.lista().size(), 1);
        recusarEClicar(&t, t.cliente, t.btnimprimir);
    }
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(FaturamentoManual_);
