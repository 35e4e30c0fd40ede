// The general sales order screen: a new order with the customer's defaults,
// the save's checks in their order with their messages, the silent save of
// the instalment grid with its typed due dates, the delete, and the keyboard
// path from the number to the save.
#include "frames/consulta_base.h"
#include "platform/os/numbers.h"
#include "parties/telas_parties.h"
#include "printing/uimprimir_dos_cliente.h"
#include "sales/acoes_pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/telas_sales.h"
#include "sales/umov_pedido_venda_madereira.h"
#include "services/globais_vendas.h"
#include "services/numeracao.h"
#include "services/repeticao.h"
#include "services/relogio.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/recusa_banco.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <condition_variable>
#include <optional>
#include <mutex>
#include <thread>
#include <tuple>

using testsupport::ScriptedDialogs;

namespace {

const QString faltaPedido = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

class TelaPedidoVenda : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasSales();
        concederAcesso({QStringLiteral("frmmov_pedido_venda")});
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 1, 10), QTime(9, 0)); });
        AoImprimirDocumentoCliente = [this](const QString& botao) {
            impressoes << botao;
            return true;
        };
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO) VALUES (:E, 'SC')", e);
        executar("UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO) VALUES (1, 'EMITENTE') MATCHING (CADASTRO)");
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, INCIDE_ICMS, "
                 "CREDITO_DEBITO_ICMS) VALUES (:E, '5101', 'VENDA NO ESTADO', '2', '2', '1', '1')",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, INCIDE_ICMS, "
                 "CREDITO_DEBITO_ICMS) VALUES (:E, '6101', 'VENDA FORA', '1', '1', '1', '1')",
                 e);
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')", e);
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'TRANSPORTES RAPIDO')", e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) "
                 "VALUES (:E, 7, 'JOAO VENDAS', 5, '1')",
                 e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) "
                 "VALUES (:E, 8, 'PEDRO INATIVO', 4, '2')",
                 e);
        // A complete customer of the company's state with a delivery address.
        cliente(11, "1", 7);
        executar("UPDATE CLIENTE SET TRANSPORTADORA = 3, MODALIDADE_FRETE = 1, NATUREZA = '5101', "
                 "INSTRUCAO_COBRANCA = 2, ENDERECO_ENTREGA = 'RUA DA OBRA', CIDADE_ENTREGA = 'JOINVILLE', "
                 "ESTADO_ENTREGA = 'SC', OBSERVACAO_VENDA = 'ENTREGAR DE MANHA' WHERE EMPRESA = :E AND CADASTRO = 11",
                 e);
    }
    void TearDown() override
    {
        AoImprimirDocumentoCliente = nullptr;
        DefinirRelogioEstacao({});
        ReiniciarGlobaisVendas();
        TesteComModulo::TearDown();
    }
    void cliente(int codigo, const char* inativo, int vendedor)
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, INATIVO, BAIRRO, ESTADO, VENDEDOR, CONSUMIDOR_FINAL) "
                 "VALUES (:E, :C, :N, :I, 'CENTRO', 'SC', :V, '1')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QStringLiteral("CLIENTE %1").arg(codigo)}, {"I", inativo},
                  {"V", vendedor}});
    }
    void parametro(const QString& coluna, const QString& valor)
    {
        // coluna is one of the test's own constants.
        executar(QStringLiteral("UPDATE PARSIS SET %1 = :V WHERE EMPRESA = :E").arg(coluna),
                 {{"V", valor}, {"E", EmpresaAtual}});
    }
    void pedido(int numero, const QString& status)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, REPRESENTANTE, "
                 "NATUREZA_OPERACAO, COMISSAO, MODALIDADE_FRETE, TOTAL) "
                 "VALUES (:E, :N, 11, :S, '2024-01-05', 7, '5101', 5, 1, 100)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}});
    }
    QString coluna(const char* col, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N").arg(col),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString contar(const char* tabela, int numero)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(tabela),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    std::unique_ptr<Tfrmmov_pedido_venda_madereira> abrir()
    {
        auto t = std::make_unique<Tfrmmov_pedido_venda_madereira>();
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    }
    static void focar(Tfrmmov_pedido_venda_madereira& t, QWidget* campo)
    {
        FocarNaPagina(campo);
        QApplication::processEvents();
        EXPECT_EQ(t.focusWidget(), campo);
    }
    // Types into a field and leaves it with Tab, as the user does.
    static void digitarESair(Tfrmmov_pedido_venda_madereira& t, QLineEdit* campo, const QString& texto)
    {
        focar(t, campo);
        telasteste::digitar(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static QString campo(Tfrmmov_pedido_venda_madereira& t, const char* coluna)
    {
        const db::Field f = t.query1->field(QString::fromLatin1(coluna));
        return f.isNull() ? QStringLiteral("<null>") : f.asString().trimmed();
    }
    static ItemPedidoVenda itemDoPedido(int numero, int produto, const char* natureza, double quantidade)
    {
        ItemPedidoVenda i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.produto = produto;
        i.naturezaOperacao = QString::fromLatin1(natureza);
        i.quantidade = quantidade;
        return i;
    }
    // An item whose product is chosen as the item grid chooses it, for the
    // order's customer.
    ItemPedidoVenda itemEscolhido(int numero, int produto, const char* natureza, int cliente, double quantidade)
    {
        ItemPedidoVenda i = itemDoPedido(numero, produto, natureza, quantidade);
        db::Transaction tr(banco);
        tr.start();
        PedidoCamposItem pedido;
        pedido.cliente = cliente;
        PreencherProdutoItem(tr, i, pedido, ParametrosCamposItemAtual(), [](const QString&) { return true; });
        tr.commit();
        return i;
    }
    // A stored item of nature 5102 whose ICMS rate is not the customer's:
    // the header save corrects it.
    void itemComOutraAliquota(int numero, int produto, const char* descricao, double quantidade, double valor)
    {
        ItemPedidoVenda i = itemDoPedido(numero, produto, "5102", quantidade);
        i.descricaoProduto = QString::fromLatin1(descricao);
        i.tributo = "000";
        i.aliquotaIcms = 7;
        i.valor = valor;
        const ResultadoItemPedido r = GravarItemPedidoVenda(banco, i, ParametrosItemPedidoAtual());
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    }
    QStringList impressoes;
};

} // namespace

TEST_P(TelaPedidoVenda, NewOrderTakesTheCustomersDefaults)
{
    pedido(4, "Pendente");
    auto t = abrir();
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Pedido de Clientes..."));
    EXPECT_EQ(t->edtnumero->text().trimmed(), QStringLiteral("5"));
    // The proposed number is in the field, which has the focus.
    EXPECT_EQ(t->ModoCadastro, 2);
    EXPECT_EQ(campo(*t, "STATUS"), QStringLiteral("Pendente"));
    EXPECT_EQ(campo(*t, "TIPO_VENDA"), QStringLiteral("Direta"));
    EXPECT_EQ(t->query1->field(QStringLiteral("EMISSAO")).asDate(), QDate(2024, 1, 10));
    // Something already typed that a blank value of the customer keeps.
    t->query1->field(QStringLiteral("BANCO")).setInt(33);
    // The customer's nature is an export one: the export button comes with it.
    executar("UPDATE NATUREZA_OPERACAO SET NOTA_FISCAL_EXPORTACAO = '2' WHERE EMPRESA = :E AND CADASTRO = '5101'",
             {{"E", EmpresaAtual}});
    EXPECT_TRUE(t->btndocumento_exportacao->isHidden());

    ScriptedDialogs dialogos;
    digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("11"));
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(t->edtcliente->descriptionText(), QStringLiteral("CLIENTE 11"));
    EXPECT_FALSE(t->btndocumento_exportacao->isHidden());
    executar("UPDATE NATUREZA_OPERACAO SET NOTA_FISCAL_EXPORTACAO = '1' WHERE EMPRESA = :E AND CADASTRO = '5101'",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(campo(*t, "TRANSPORTADORA"), QStringLiteral("3"));
    EXPECT_EQ(campo(*t, "MODALIDADE_FRETE"), QStringLiteral("1"));
    EXPECT_EQ(campo(*t, "NATUREZA_OPERACAO"), QStringLiteral("5101"));
    EXPECT_EQ(campo(*t, "INSTRUCAO_COBRANCA"), QStringLiteral("2"));
    EXPECT_EQ(campo(*t, "BANCO"), QStringLiteral("33"));
    EXPECT_EQ(campo(*t, "REPRESENTANTE"), QStringLiteral("7"));
    EXPECT_EQ(campo(*t, "COMISSAO").toDouble(), 5.0);
    EXPECT_EQ(campo(*t, "ENDERECO_ENTREGA"), QStringLiteral("RUA DA OBRA"));
    EXPECT_EQ(campo(*t, "OBSERVACAO"), QStringLiteral("ENTREGAR DE MANHA"));
    EXPECT_EQ(t->edtnatureza->descriptionText(), QStringLiteral("VENDA NO ESTADO"));

    // A customer whose representative is inactive leaves none, commission 0;
    // an inactive customer is refused and clears what the customer brought.
    cliente(12, "1", 8);
    executar("UPDATE CLIENTE SET NATUREZA = '5101' WHERE EMPRESA = :E AND CADASTRO = 12", {{"E", EmpresaAtual}});
    digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("12"));
    EXPECT_EQ(campo(*t, "REPRESENTANTE"), QStringLiteral("<null>"));
    EXPECT_EQ(campo(*t, "COMISSAO").toDouble(), 0.0);
    // Its delivery address is blank: the order's is cleared.
    EXPECT_EQ(campo(*t, "ENDERECO_ENTREGA"), QStringLiteral("<null>"));

    cliente(13, "2", 7);
    dialogos.answerOk();
    digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("13"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Cliente CLIENTE 13\rEstá configurado como Inativo. Verifique..."));
    for (const char* c : {"CLIENTE", "NATUREZA_OPERACAO", "TRANSPORTADORA", "INSTRUCAO_COBRANCA", "BANCO"})
        EXPECT_EQ(campo(*t, c), QStringLiteral("<null>")) << c;

    // A nature that does not fit the customer's state is not taken.
    digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("11"));
    dialogos.answerOk();
    digitarESair(*t, t->edtnatureza->codeEdit(), QStringLiteral("6101"));
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Cliente CLIENTE 11 está cadastrado no estado de SC.")));
    EXPECT_EQ(campo(*t, "NATUREZA_OPERACAO"), QStringLiteral("<null>"));
}

TEST_P(TelaPedidoVenda, TheSaveChecksInTheirOrder)
{
    struct Caso {
        const char* caso;
        std::function<void(Tfrmmov_pedido_venda_madereira&)> alterar;
        QString mensagem;
        std::function<QWidget*(Tfrmmov_pedido_venda_madereira&)> foco;
    };
    const auto definir = [](const char* c, const QVariant& v) {
        return [c, v](Tfrmmov_pedido_venda_madereira& t) { t.query1->field(QString::fromLatin1(c)).setValue(v); };
    };
    const Caso casos[] = {
        {"customer", definir("CLIENTE", QVariant()), QStringLiteral("Cliente do Pedido") + faltaPedido,
         [](auto& t) { return t.edtcliente->codeEdit(); }},
        {"issue date", definir("EMISSAO", QVariant()),
         QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."),
         [](auto& t) { return t.edtdata_emissao; }},
        {"representative", definir("REPRESENTANTE", QVariant()), QStringLiteral("Representante do Pedido") + faltaPedido,
         [](auto& t) { return t.edtrepresentante->codeEdit(); }},
        {"nature", definir("NATUREZA_OPERACAO", QVariant()), QStringLiteral("Natureza de Operação") + faltaPedido,
         [](auto& t) { return t.edtnatureza->codeEdit(); }},
        {"discount", definir("PERCENTUAL_DESCONTO", 100.0),
         QStringLiteral("Percentual de Desconto Inválido. Verifique..."),
         [](auto& t) { return t.edtpercentual_desconto; }},
        {"due day", definir("DIAS_01", QVariant()), QStringLiteral("Dia de Vencimento do Pedido") + faltaPedido,
         [](auto& t) { return t.edtdias.first(); }},
        {"instruction", definir("INSTRUCAO_COBRANCA", QVariant()), QStringLiteral("Instrução de Cobrança") + faltaPedido,
         [](auto& t) { return t.edtinstrucao_cobranca->codeEdit(); }},
        {"freight modality", definir("MODALIDADE_FRETE", QVariant()),
         QStringLiteral("Modalidade do Frete") + faltaPedido, [](auto& t) { return t.edtmodalidade_frete->codeEdit(); }},
    };
    auto t = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        t->limpar();
        for (const auto& [col, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"NATUREZA_OPERACAO", "5101"}, {"COMISSAO", 5.0},
                 {"DIAS_01", 30}, {"INSTRUCAO_COBRANCA", 2}, {"MODALIDADE_FRETE", 1}, {"NUMERO_PEDIDO", "OC-1"}})
            t->query1->field(QString::fromLatin1(col)).setValue(v);
        t->dsquery->reload();
        c.alterar(*t);
        t->dsquery->reload();
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_FALSE(t->gravarPedido(OrigemGravacaoPedido::Botao));
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), c.mensagem);
        QApplication::processEvents();
        EXPECT_EQ(t->focusWidget(), c.foco(*t));
        EXPECT_EQ(contar("PEDIDO_VENDA", t->codigoDigitado()), QStringLiteral("0"));
    }

    // All in place: the order is stored, the print question and the
    // transport quotation follow, and a new order comes.
    t->limpar();
    const int numero = t->codigoDigitado();
    for (const auto& [col, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"NATUREZA_OPERACAO", "5101"}, {"COMISSAO", 5.0},
             {"DIAS_01", 30}, {"INSTRUCAO_COBRANCA", 2}, {"MODALIDADE_FRETE", 1}, {"VALOR_FRETE", 12.5}})
        t->query1->field(QString::fromLatin1(col)).setValue(v);
    t->dsquery->reload();
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No);
    EXPECT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Botao));
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Número da Ordem de Compra não Informado. Deseja realmente "
                                                       "gravar o Pedido de Venda?"));
    EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "));
    EXPECT_EQ(impressoes, QStringList{QStringLiteral("btncotacao_transporte")});
    EXPECT_EQ(coluna("STATUS", numero), QStringLiteral("Pendente"));
    // The freight enters the total at the header post.
    EXPECT_EQ(coluna("TOTAL", numero).toDouble(), 12.5);
    EXPECT_EQ(t->codigoDigitado(), numero + 1);
    EXPECT_EQ(linhas("SELECT STATUS, REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC",
                     {{"E", EmpresaAtual}})
                  .value(0),
              QStringLiteral("Inclusão|Nr. Pedido %1").arg(numero));

    // A cancelled order is never saved.
    pedido(50, "Cancelado");
    t->carregar(50);
    dialogos.answerOk();
    EXPECT_FALSE(t->gravarPedido(OrigemGravacaoPedido::Botao));
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Pedido de Venda Cancelado. Impossível alterar o referido Pedido de Venda..."));
}

TEST_P(TelaPedidoVenda, TheInstalmentGridStoresTheOrderSilentlyFirst)
{
    parametro(QStringLiteral("USA_VENCIMENTO_PEDIDO_VENDA"), QStringLiteral("2"));
    auto t = abrir();
    EXPECT_FALSE(t->pc->isTabVisible(t->pc->indexOf(t->edtvalor_entrada->parentWidget())));
    ASSERT_TRUE(t->pc->isTabVisible(t->pc->indexOf(t->dbvencimento->parentWidget())));
    const int numero = t->codigoDigitado();
    for (const auto& [col, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"NATUREZA_OPERACAO", "5101"}})
        t->query1->field(QString::fromLatin1(col)).setValue(v);
    t->dsquery->reload();

    // No question of the save button: commission, terms, carrier, printing.
    ScriptedDialogs dialogos;
    focar(*t, t->dbvencimento);
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(coluna("CLIENTE", numero), QStringLiteral("11"));
    EXPECT_EQ(t->ModoCadastro, 0);
    EXPECT_EQ(t->codigoDigitado(), numero);
    EXPECT_TRUE(impressoes.isEmpty());

    auto& v = t->dbvencimento->dados;
    for (int i = 0; i < 3; ++i) {
        t->dbvencimento->novaLinha();
        EXPECT_EQ(v.field(QStringLiteral("EMISSAO")).asDate(), QDate(2024, 1, 10));
        v.field(QStringLiteral("DIAS")).setText(QStringLiteral("30"));
        EXPECT_EQ(v.field(QStringLiteral("VENCIMENTO")).asDate(), QDate(2024, 2, 9));
        v.field(QStringLiteral("VALOR")).setDouble(100);
        v.post();
        t->trquery1->commitRetaining();
    }
    // A typed due date gives the days; one before the issue date is refused.
    v.edit();
    v.field(QStringLiteral("VENCIMENTO")).setText(QStringLiteral("10/01/2024"));
    EXPECT_EQ(v.field(QStringLiteral("DIAS")).asInt(), 0);
    dialogos.answerOk();
    v.field(QStringLiteral("VENCIMENTO")).setText(QStringLiteral("09/01/2024"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Data de vencimento não pode ser menor que data de emissão. Verifique"));
    v.cancel();
    EXPECT_EQ(linhas("SELECT SEQ FROM IT_PEDIDO_VENDA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                     {{"E", EmpresaAtual}, {"N", numero}}),
              (QStringList{"1", "2", "3"}));
    // After deleting the second, a new one takes the highest stored plus one.
    v.first();
    v.next();
    dialogos.answer(ui::Button::Yes);
    t->dbvencimento->excluirLinha();
    v.field(QStringLiteral("DIAS")).setText(QStringLiteral("60"));
    v.post();
    t->trquery1->commitRetaining();
    EXPECT_EQ(linhas("SELECT SEQ, DIAS FROM IT_PEDIDO_VENDA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                     {{"E", EmpresaAtual}, {"N", numero}}),
              (QStringList{"1|30", "3|30", "4|60"}));
}

// The instalments of an order another station cancelled (or billed) since
// its grid was entered stay as stored: the row typed is refused as the
// order's save refuses it, and the order is shown again.
TEST_P(TelaPedidoVenda, AnInstalmentTypedWhileAnotherStationCancelledTheOrderIsNotWritten)
{
    parametro(QStringLiteral("USA_VENCIMENTO_PEDIDO_VENDA"), QStringLiteral("2"));
    pedido(20, "Pendente");
    executar("INSERT INTO IT_PEDIDO_VENDA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR) VALUES "
             "(:E, 20, 1, '2024-01-05', '2024-02-04', 30, 100)",
             {{"E", EmpresaAtual}});
    const auto parcelas = [this] {
        return linhas("SELECT SEQ, DIAS FROM IT_PEDIDO_VENDA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 20",
                      {{"E", EmpresaAtual}});
    };
    auto t = abrir();
    t->carregar(20);
    ScriptedDialogs dialogos;
    focar(*t, t->dbvencimento);
    ASSERT_TRUE(dialogos.shown().empty());
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Cancelado' WHERE EMPRESA = :E AND NUMERO = 20", {{"E", EmpresaAtual}});
    dialogos.answerOk();
    telasteste::digitarNaCelula(t->dbvencimento, t->dbvencimento->model()->index(0, 3), QStringLiteral("45"),
                                Qt::Key_Tab);
    QTest::mouseClick(t->edtnumero, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(parcelas(), QStringList{QStringLiteral("1|30")});
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Pedido de Venda Cancelado. Impossível alterar o referido Pedido de Venda..."));
    // Shown again as stored once the grid's step has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return campo(*t, "STATUS") == QStringLiteral("Cancelado"); }, 2000));
}

TEST_P(TelaPedidoVenda, DeleteTakesDueDatesItemsAndHeaderOrRefusesByStatus)
{
    pedido(20, "Pendente");
    pedido(21, "Programado");
    for (int seq : {1, 2})
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE) VALUES (:E, 20, :S, 1, 1)",
                 {{"E", EmpresaAtual}, {"S", seq}});
    executar("INSERT INTO IT_PEDIDO_VENDA_VENCIMENTO (EMPRESA, NUMERO, SEQ, VALOR) VALUES (:E, 20, 1, 10)",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    QList<int> itensExcluidos;
    t->aoExcluirItem = [&itensExcluidos](db::Transaction&, int seq) { itensExcluidos << seq; };

    ScriptedDialogs dialogos;
    dialogos.answerOk();
    t->excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));

    t->carregar(21);
    dialogos.answerOk();
    t->excluir();
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Pedido de Venda Programado. Impossível Excluir o referido Pedido de Venda..."));
    EXPECT_EQ(contar("PEDIDO_VENDA", 21), QStringLiteral("1"));

    t->carregar(20);
    EXPECT_EQ(t->pnstatus->text(), QStringLiteral("Pendente"));
    dialogos.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(itensExcluidos, (QList<int>{1, 2}));
    for (const char* tabela : {"PEDIDO_VENDA", "IT_PEDIDO_VENDA", "IT_PEDIDO_VENDA_VENCIMENTO"})
        EXPECT_EQ(contar(tabela, 20), QStringLiteral("0")) << tabela;
    EXPECT_EQ(linhas("SELECT STATUS, REFERENCIA, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC",
                     {{"E", EmpresaAtual}})
                  .value(0),
              QStringLiteral("Exclusão|Nr. Pedido 20|CLIENTE 11 ( 11 )"));
    EXPECT_EQ(t->ModoCadastro, 1);
}

TEST_P(TelaPedidoVenda, KeyboardFromTheNumberToTheSave)
{
    pedido(30, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NUMERO_PEDIDO = 'OC-30', DIAS_01 = 28, INSTRUCAO_COBRANCA = 2 "
             "WHERE EMPRESA = :E AND NUMERO = 30",
             {{"E", EmpresaAtual}});
    pedido(31, "Pendente");
    auto t = abrir();
    EXPECT_EQ(t->focusWidget(), t->edtnumero);
    // F7 steps back from the new order to the last stored one.
    QTest::keyClick(t->edtnumero, Qt::Key_F7);
    EXPECT_EQ(t->codigoDigitado(), 31);
    QTest::keyClick(t->edtnumero, Qt::Key_F7);
    EXPECT_EQ(t->codigoDigitado(), 30);
    EXPECT_EQ(t->ModoCadastro, 0);
    // Enter walks the header: the number, the dates, then the customer.
    QTest::keyClick(t->edtnumero, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t->focusWidget(), t->edtdata_emissao);
    // The order is changed and stored with F10: its number stays.
    focar(*t, t->edtcontato);
    telasteste::digitar(t->edtcontato, QStringLiteral("MARIA"));
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);
    QTest::keyClick(t->edtcontato, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "));
    EXPECT_EQ(coluna("CONTATO", 30), QStringLiteral("MARIA"));
    EXPECT_EQ(linhas("SELECT STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC", {{"E", EmpresaAtual}})
                  .value(0),
              QStringLiteral("Alteração"));
    EXPECT_EQ(t->codigoDigitado(), 32);

    // F12 on a stored order duplicates it under the next number.
    t->carregar(30);
    dialogos.answer(ui::Button::Yes).answerOk();
    QTest::keyClick(t->focusWidget(), Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Pedido Duplicado com sucesso."));
    EXPECT_EQ(coluna("NUMERO_PEDIDO", 32), QStringLiteral("OC-30"));
    // A copy its lot has no room for is refused with the duplication's
    // message; the screen keeps the order.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_LOTE) VALUES (:E, 90, 'PORTA', '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA) VALUES (:E, 9, 5, 5)", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, LOTE, QUANTIDADE) VALUES (:E, 31, 1, 90, 9, 3)",
             {{"E", EmpresaAtual}});
    t->carregar(31);
    dialogos.answer(ui::Button::Yes).answerOk();
    QTest::keyClick(t->focusWidget(), Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Não foi possível duplicar o registro, \rele está sendo utilizado por "
                                                  "outro usuário.\r Tente novamente."));
    EXPECT_EQ(t->codigoDigitado(), 31);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("3"));
    // Esc closes the screen.
    QTest::keyClick(t->focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(t->isVisible());
}

TEST_P(TelaPedidoVenda, TheButtonSaveChecksTheCreditLimitWithTheOrdersTotal)
{
    executar("UPDATE CLIENTE SET LIMITE_CREDITO = 100 WHERE EMPRESA = :E AND CADASTRO = 11", {{"E", EmpresaAtual}});
    auto t = abrir();
    struct Caso {
        double total;
        bool grava;
    };
    for (const Caso c : {Caso{100.00, true}, Caso{100.01, false}}) {
        SCOPED_TRACE(c.total);
        t->limpar();
        const int numero = t->codigoDigitado();
        for (const auto& [col, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"NATUREZA_OPERACAO", "5101"}, {"COMISSAO", 5.0},
                 {"DIAS_01", 30}, {"INSTRUCAO_COBRANCA", 2}, {"MODALIDADE_FRETE", 1}, {"NUMERO_PEDIDO", "OC-1"},
                 {"TOTAL", c.total}})
            t->query1->field(QString::fromLatin1(col)).setValue(v);
        t->dsquery->reload();
        ScriptedDialogs dialogos;
        if (c.grava) {
            dialogos.answer(ui::Button::No); // no printing
        } else {
            // The limit is told, and the supervisor password is refused.
            dialogos.answerOk();
            telasteste::aoAbrirModal([](QWidget* janela) { static_cast<QDialog*>(janela)->reject(); });
        }
        EXPECT_EQ(t->gravarPedido(OrigemGravacaoPedido::Botao), c.grava);
        EXPECT_EQ(contar("PEDIDO_VENDA", numero), c.grava ? QStringLiteral("1") : QStringLiteral("0"));
        if (!c.grava) {
            QApplication::processEvents();
            EXPECT_EQ(t->focusWidget(), t->edtcliente->codeEdit());
        }
    }
}

// The header's save takes its total from the stored items and the amounts
// as they stand, whatever total it held before.
TEST_P(TelaPedidoVenda, TheHeaderSaveTotalsTheStoredItemsWithTheDiscount)
{
    pedido(22, "Pendente");
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, TOTAL, VALOR_IPI) "
             "VALUES (:E, 22, 1, 1, 1, 333.33, 33.33)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, TOTAL, DESCONTO_ICMS_TOTAL) "
             "VALUES (:E, 22, 2, 1, 1, 100.01, 1.5)",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    t->carregar(22);
    // Items 465.17 and freight 10, less 7.5 % and then 33.33 %.
    for (const auto& [percentual, total] : {std::pair{7.5, "439.53"}, std::pair{33.33, "316.8"}, std::pair{0.0, "475.17"}}) {
        SCOPED_TRACE(percentual);
        if (!t->query1->isEditing())
            t->query1->edit();
        t->query1->field(QStringLiteral("VALOR_FRETE")).setValue(10.0);
        t->query1->field(QStringLiteral("PERCENTUAL_DESCONTO")).setValue(percentual);
        ScriptedDialogs dialogos;
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
        EXPECT_EQ(coluna("TOTAL", 22), QString::fromLatin1(total));
    }
    // Freight only shown: out of the total.
    parametro(QStringLiteral("CALCULO_FRETE_VENDA"),
              QStringLiteral("Destaca apenas o Frete, sem somar no Total dos Produtos"));
    dm->AbrirParametrosEmpresa();
    if (!t->query1->isEditing())
        t->query1->edit();
    t->query1->field(QStringLiteral("VALOR_FRETE")).setValue(25.0);
    ScriptedDialogs dialogos;
    ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
    EXPECT_EQ(coluna("TOTAL", 22), QStringLiteral("465.17"));
}

// A header save puts every item through its own save: the rate it gives the
// item is the rate the item's ICMS is computed with, the shares of freight,
// insurance and expenses reach the item's bases, and the order's figures are
// the sums of its items, the accessory amounts counted once.
TEST_P(TelaPedidoVenda, TheHeaderSaveRecomputesEveryItemWithTheRateAndSharesItStores)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
             "VALUES (:E, 'SC', 17, 17)",
             e);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, INCIDE_ICMS, "
             "CREDITO_DEBITO_ICMS, INCIDE_IPI, INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO) "
             "VALUES (:E, '5102', 'VENDA TRIBUTADA', '1', '1', '2', '2', '2', '1', '000')",
             e);
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, IPI, TRIBUTO, PESO_BRUTO) "
             "VALUES (:E, 40, 'CADEIRA', '2', '1', 10, '000', 2)",
             e);
    pedido(30, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NATUREZA_OPERACAO = '5102', TOTAL = 0 WHERE EMPRESA = :E AND NUMERO = 30", e);
    auto t = abrir();
    t->carregar(30);
    const auto salvarCabecalho = [&](double frete, double seguro, double despesa) {
        if (!t->query1->isEditing())
            t->query1->edit();
        t->query1->field(QStringLiteral("VALOR_FRETE")).setValue(frete);
        t->query1->field(QStringLiteral("VALOR_SEGURO")).setValue(seguro);
        t->query1->field(QStringLiteral("VALOR_DESPESA")).setValue(despesa);
        ScriptedDialogs dialogos;
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
    };
    const auto novoItem = [&](double quantidade, double valor) {
        itemComOutraAliquota(30, 40, "CADEIRA", quantidade, valor);
        t->carregar(30); // as the grid does after each item
    };
    salvarCabecalho(10, 5, 3);
    novoItem(3, 100);
    salvarCabecalho(10, 5, 3);
    novoItem(1, 50.5);
    salvarCabecalho(20, 6, 2.5);

    const auto soma = [&](const char* coluna) {
        return ler(QStringLiteral("SELECT SUM(%1) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 30").arg(coluna), e)
            .toDouble();
    };
    const auto cabecalho = [&](const char* c) { return coluna(c, 30).toDouble(); };
    EXPECT_NEAR(soma("VALOR_FRETE_RATEADO"), 20, 1e-9);
    EXPECT_NEAR(soma("VALOR_SEGURO_RATEADO"), 6, 1e-9);
    EXPECT_NEAR(soma("VALOR_DESPESA_RATEADO"), 2.5, 1e-9);
    for (int seq : {1, 2}) {
        SCOPED_TRACE(seq);
        const auto item = [&](const char* c) {
            return ler(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 30 AND SEQ = :S").arg(c),
                       {{"E", EmpresaAtual}, {"S", seq}})
                .toDouble();
        };
        const double acessorios = item("VALOR_FRETE_RATEADO") + item("VALOR_SEGURO_RATEADO") + item("VALOR_DESPESA_RATEADO");
        EXPECT_GT(acessorios, 0);
        EXPECT_DOUBLE_EQ(item("ALIQUOTA_ICMS"), 17);
        EXPECT_NEAR(item("BASE_ICMS"), item("TOTAL") + acessorios, 0.005);
        EXPECT_NEAR(item("VALOR_ICMS"), os::roundMoney(item("BASE_ICMS") * 17 / 100), 1e-9);
        EXPECT_NEAR(item("VALOR_IPI"), os::roundMoney(item("BASE_IPI") * 10 / 100), 1e-9);
        // The IPI takes the insurance and expenses by gross weight; freight
        // stays out while the company keeps it out of the products.
        EXPECT_NEAR(item("BASE_IPI"),
                    os::roundMoney(item("TOTAL") + (6 + 2.5) * item("PESO_BRUTO") / cabecalho("PESO_BRUTO")), 1e-9);
    }
    EXPECT_NEAR(cabecalho("TOTAL_PRODUTO"), 350.5, 1e-9);
    EXPECT_NEAR(cabecalho("BASE_ICMS"), soma("BASE_ICMS"), 0.005);
    EXPECT_NEAR(cabecalho("BASE_ICMS"), 350.5 + 20 + 6 + 2.5, 0.005);
    EXPECT_NEAR(cabecalho("VALOR_ICMS"), soma("VALOR_ICMS"), 0.005);
    EXPECT_NEAR(cabecalho("VALOR_IPI"), soma("VALOR_IPI"), 0.005);
    EXPECT_NEAR(cabecalho("TOTAL"), 350.5 + soma("VALOR_IPI") + 20 + 6 + 2.5, 0.005);
}

// The items' rates and shares go with the header in one save: an item that
// cannot take them leaves nothing of that save stored, and the order stays
// typed on screen to be stored again.
TEST_P(TelaPedidoVenda, AnItemThatCannotBeRecomputedLeavesNothingOfTheHeadersSave)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
             "VALUES (:E, 'SC', 17, 17)",
             e);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, INCIDE_ICMS, "
             "CREDITO_DEBITO_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO) "
             "VALUES (:E, '5102', 'VENDA TRIBUTADA', '1', '1', '2', '2', '1', '000')",
             e);
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, TRIBUTO) "
             "VALUES (:E, 40, 'CADEIRA', '2', '1', '000')",
             e);
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, TRIBUTO) "
             "VALUES (:E, 41, 'BANCO', '2', '1', '000')",
             e);
    pedido(30, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NATUREZA_OPERACAO = '5102', TOTAL = 0, NUMERO_PEDIDO = 'OC-30' "
             "WHERE EMPRESA = :E AND NUMERO = 30",
             e);
    itemComOutraAliquota(30, 40, "CADEIRA", 3, 100);
    itemComOutraAliquota(30, 41, "BANCO", 1, 50.5);
    const auto item = [&](int seq, const char* c) {
        return ler(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 30 AND SEQ = :S").arg(c),
                   {{"E", EmpresaAtual}, {"S", seq}})
            .toDouble();
    };
    const QString naoGravado = QStringLiteral("O Pedido de Venda não foi gravado: o Item %1 não pôde ser calculado "
                                              "com o pedido.\r\r");
    struct Caso {
        const char* caso;
        QString evento, condicao; // a refusal of the database; none: the item rules refuse
        const char* antes;        // set up before the save, undone after
        const char* depois;
        QString mensagem;
    };
    const Caso casos[] = {
        {"the second item's row is refused", QStringLiteral("FOR IT_PEDIDO_VENDA BEFORE UPDATE"),
         QStringLiteral("NEW.EMPRESA = %1 AND NEW.NUMERO = 30 AND NEW.SEQ = 2").arg(EmpresaAtual), nullptr, nullptr,
         naoGravado.arg(QStringLiteral("41 - BANCO"))},
        {"the items' nature now asks for ST none of them has", {}, {},
         "UPDATE NATUREZA_OPERACAO SET INCIDE_SUBSTITUICAO_TRIBUTARIA = '2' WHERE EMPRESA = :E AND CADASTRO = '5102'",
         "UPDATE NATUREZA_OPERACAO SET INCIDE_SUBSTITUICAO_TRIBUTARIA = '1' WHERE EMPRESA = :E AND CADASTRO = '5102'",
         naoGravado.arg(QStringLiteral("40 - CADEIRA")) +
             QStringLiteral("A Natureza de Operacão: 5102 exige a incidência de Subst. Tributária. Verifique...")},
    };
    auto t = abrir();
    digitarESair(*t, t->edtnumero, QStringLiteral("30"));
    ASSERT_EQ(campo(*t, "NUMERO"), QStringLiteral("30"));
    digitarESair(*t, t->edtfrete, QStringLiteral("20"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.antes)
            executar(c.antes, e);
        QStringList erros;
        {
            std::optional<testsupport::RecusaDoBanco> recusa;
            if (!c.evento.isEmpty())
                recusa.emplace([this](const QString& sql) { executar(sql); }, c.evento, c.condicao);
            else
                ui::Application::setExceptionHandler(
                    [&erros](const std::exception& x) { erros << QString::fromUtf8(x.what()); });
            ScriptedDialogs dialogos;
            QTest::keyClick(t->focusWidget(), Qt::Key_F10);
            QApplication::processEvents();
            if (recusa)
                erros = recusa->erros;
            else
                ui::Application::setExceptionHandler({});
            // Nothing asked after a save that did not happen.
            EXPECT_TRUE(dialogos.shown().empty());
        }
        if (c.depois)
            executar(c.depois, e);
        ASSERT_EQ(erros.size(), 1);
        EXPECT_TRUE(erros.first().startsWith(c.mensagem)) << erros.first().toStdString();
        // Neither the header nor any item took anything of that save.
        EXPECT_EQ(coluna("VALOR_FRETE", 30).toDouble(), 0);
        for (int seq : {1, 2}) {
            EXPECT_DOUBLE_EQ(item(seq, "ALIQUOTA_ICMS"), 7);
            EXPECT_DOUBLE_EQ(item(seq, "VALOR_FRETE_RATEADO"), 0);
        }
        // The order stays as typed.
        EXPECT_EQ(campo(*t, "NUMERO"), QStringLiteral("30"));
        EXPECT_EQ(campo(*t, "VALOR_FRETE").toDouble(), 20);
    }
    // Stored again once nothing refuses it: the header and every item.
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);
    QTest::mouseClick(t->btnGravar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "));
    EXPECT_EQ(coluna("VALOR_FRETE", 30).toDouble(), 20);
    for (int seq : {1, 2})
        EXPECT_DOUBLE_EQ(item(seq, "ALIQUOTA_ICMS"), 17);
    EXPECT_NEAR(item(1, "VALOR_FRETE_RATEADO") + item(2, "VALOR_FRETE_RATEADO"), 20, 1e-9);
}

// Imported goods sold to another state take the interstate rate for imported
// goods by the origin of their situation (1, 2, 3 and 8; never 6 or 7, which
// have no national similar, and never abroad). The header save gives every
// item the rate its product's choice gave it, however often it runs.
TEST_P(TelaPedidoVenda, TheHeaderSaveKeepsTheRateTheProductsChoiceGaveEachItem)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    for (const char* estado : {"PR", "EX"})
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, "
                 "ALIQ_ICMS_INTER_PROD_IMPORTADO, CST_ICMS_INTER_PROD_IMPORTADO) VALUES (:E, :U, 17, :D, 4, '000') "
                 "MATCHING (EMPRESA, ESTADO)",
                 {{"E", EmpresaAtual}, {"U", estado}, {"D", QByteArray(estado) == "PR" ? 12.0 : 0.0}});
    for (const char* natureza : {"6102", "7102"})
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, "
                 "INCIDE_ICMS, CREDITO_DEBITO_ICMS, INCIDE_IPI, INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO) "
                 "VALUES (:E, :N, 'VENDA', '1', '1', '2', '2', '1', '1', '000')",
                 {{"E", EmpresaAtual}, {"N", natureza}});
    for (const auto& [cliente, estado] : {std::pair{21, "PR"}, std::pair{22, "EX"}})
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, INATIVO, ESTADO, CONSUMIDOR_FINAL, TIPO_IE) "
                 "VALUES (:E, :C, 'CLIENTE', '1', :U, '1', 'Contribuinte')",
                 {{"E", EmpresaAtual}, {"C", cliente}, {"U", estado}});
    struct Caso {
        int pedido, cliente;
        const char* natureza;
        const char* tributo; // the product's situation, its origin first
        double aliquota;
    };
    const Caso casos[] = {
        {40, 21, "6102", "000", 12}, {40, 21, "6102", "100", 4}, {40, 21, "6102", "300", 4},
        {40, 21, "6102", "600", 12}, {40, 21, "6102", "700", 12}, {40, 21, "6102", "800", 4},
        // Abroad there is no interstate rate: the nature's rate for the customer.
        {41, 22, "7102", "100", 0},
    };
    for (const int numero : {40, 41})
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, REPRESENTANTE, NATUREZA_OPERACAO, "
                 "COMISSAO, MODALIDADE_FRETE, VENDA_A_CONSUMIDOR_FINAL) VALUES (:E, :N, :C, 'Pendente', '2024-01-05', 7, "
                 ":NAT, 0, 1, '1')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", numero == 40 ? 21 : 22},
                  {"NAT", numero == 40 ? "6102" : "7102"}});
    int produto = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tributo);
        ++produto;
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, TRIBUTO, PRECO_VENDA) "
                 "VALUES (:E, :P, 'MESA', '2', '1', :T, 100)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"T", c.tributo}});
        ItemPedidoVenda i = itemEscolhido(c.pedido, produto, c.natureza, c.cliente, 2);
        ASSERT_DOUBLE_EQ(i.aliquotaIcms, c.aliquota);
        const ResultadoItemPedido r = GravarItemPedidoVenda(banco, i, ParametrosItemPedidoAtual());
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    }
    auto t = abrir();
    for (const int numero : {40, 41}) {
        t->carregar(numero);
        for (int vez = 0; vez < 2; ++vez) {
            if (!t->query1->isEditing())
                t->query1->edit();
            ScriptedDialogs dialogos;
            ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
        }
    }
    produto = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tributo);
        const QVariantMap chave{{"E", EmpresaAtual}, {"N", c.pedido}, {"P", ++produto}};
        const auto item = [&](const char* coluna) {
            return ler(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = :P")
                           .arg(coluna),
                       chave)
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(item("ALIQUOTA_ICMS"), c.aliquota);
        EXPECT_DOUBLE_EQ(item("VALOR_ICMS"), os::roundMoney(item("BASE_ICMS") * c.aliquota / 100));
    }
}

// A customer or a nature left with another value on an order with stored
// items takes them at once to the taxes they now give: the rate of the
// customer's state, the ICMS on it and the order's totals, shown as soon as
// the field is left; the quantity, price and discount typed for each item
// stay, and the items of the order's former nature take its new one.
TEST_P(TelaPedidoVenda, ACustomerOrNatureLeftWithAnotherValueRetaxesTheItemsAtOnce)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    for (const auto& [estado, destino] : {std::pair{"SC", 17.0}, std::pair{"PR", 12.0}})
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, :U, 17, :D) MATCHING (EMPRESA, ESTADO)",
                 {{"E", EmpresaAtual}, {"U", estado}, {"D", destino}});
    // Sales in the state pay the representative's commission.
    for (const auto& [natureza, icms, comissao] :
         {std::tuple{"5102", "2", "2"}, std::tuple{"6102", "2", "1"}, std::tuple{"6949", "1", "1"}})
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO, GERA_DUPLICATA, "
                 "INCIDE_ICMS, CREDITO_DEBITO_ICMS, INCIDE_IPI, INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO) "
                 "VALUES (:E, :N, 'VENDA', :G, '1', :I, :I, '1', '1', '000')",
                 {{"E", EmpresaAtual}, {"N", natureza}, {"I", icms}, {"G", comissao}});
    for (const auto& [codigo, estado, natureza] : {std::tuple{31, "SC", "5102"}, std::tuple{32, "PR", "6102"}})
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, INATIVO, BAIRRO, ESTADO, VENDEDOR, CONSUMIDOR_FINAL, "
                 "TIPO_IE, IE_RG, TRANSPORTADORA, MODALIDADE_FRETE, INSTRUCAO_COBRANCA, NATUREZA) "
                 "VALUES (:E, :C, :N, '1', 'CENTRO', :U, 7, '1', 'Contribuinte', '123', 3, 1, 2, :NAT)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QStringLiteral("CLIENTE %1").arg(codigo)}, {"U", estado},
                  {"NAT", natureza}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, TRIBUTO, PRECO_VENDA) "
             "VALUES (:E, 40, 'CADEIRA', '2', '1', '000', 100)",
             e);
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, REPRESENTANTE, NATUREZA_OPERACAO, "
             "COMISSAO, MODALIDADE_FRETE, VENDA_A_CONSUMIDOR_FINAL, ALIQUOTA_ICMS) "
             "VALUES (:E, 50, 31, 'Pendente', '2024-01-05', 7, '5102', 0, 1, '1', 17)",
             e);
    {
        // The item as typed: two at 95,00 less 10 %.
        ItemPedidoVenda i = itemEscolhido(50, 40, "5102", 31, 2);
        i.comissao = 5;
        i.valor = 95;
        i.percentualDesconto01 = 10;
        const ResultadoItemPedido r = GravarItemPedidoVenda(banco, i, ParametrosItemPedidoAtual());
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    }
    auto t = abrir();
    ScriptedDialogs dialogos;
    digitarESair(*t, t->edtnumero, QStringLiteral("50"));
    ASSERT_EQ(t->ModoCadastro, 0);
    const auto* m = static_cast<const ui::DataTableModel*>(t->dbpedido_venda->model());
    const auto celula = [&](const char* coluna) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->column(c).field == QLatin1String(coluna))
                return m->data(m->index(0, c)).toString().trimmed();
        return QStringLiteral("<sem coluna>");
    };
    const auto guardado = [&](const char* coluna) {
        return ler(QStringLiteral("SELECT %1 FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 50").arg(coluna), e);
    };
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(celula("ALIQUOTA_ICMS"), QStringLiteral("17,00"));
    EXPECT_EQ(celula("VALOR_ICMS"), QStringLiteral("29,07"));
    ASSERT_DOUBLE_EQ(guardado("COMISSAO").toDouble(), 5);

    struct Passo {
        const char* campo; // "cliente" or "natureza"
        const char* digitado;
        const char* natureza, *aliquota, *valorIcms;
    };
    const Passo passos[] = {
        // Another state: its interstate rate, the customer's nature with it.
        {"cliente", "32", "6102", "12,00", "20,52"},
        // A nature without ICMS: the item follows it and takes none.
        {"natureza", "6949", "6949", "12,00", "0,00"},
        // Back in the company's state.
        {"cliente", "31", "5102", "17,00", "29,07"},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.digitado);
        QLineEdit* campo = QByteArray(p.campo) == "cliente" ? t->edtcliente->codeEdit() : t->edtnatureza->codeEdit();
        digitarESair(*t, campo, QString::fromLatin1(p.digitado));
        EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
        EXPECT_EQ(campo->text().trimmed(), QString::fromLatin1(p.digitado));
        EXPECT_EQ(celula("NATUREZA_OPERACAO"), QString::fromLatin1(p.natureza));
        EXPECT_EQ(celula("ALIQUOTA_ICMS"), QString::fromLatin1(p.aliquota));
        EXPECT_EQ(celula("VALOR_ICMS"), QString::fromLatin1(p.valorIcms));
        EXPECT_EQ(celula("QUANTIDADE"), QStringLiteral("2,000"));
        EXPECT_EQ(celula("TOTAL"), QStringLiteral("171,00"));
        EXPECT_EQ(t->edtvalor_icms->text().trimmed(), QString::fromLatin1(p.valorIcms));
        // What the screen shows is what the order holds.
        EXPECT_EQ(QString::number(guardado("VALOR_ICMS").toDouble(), 'f', 2).replace('.', ','),
                  QString::fromLatin1(p.valorIcms));
        EXPECT_EQ(QString::number(coluna("VALOR_ICMS", 50).toDouble(), 'f', 2).replace('.', ','),
                  QString::fromLatin1(p.valorIcms));
        EXPECT_DOUBLE_EQ(guardado("VALOR").toDouble(), 95);
        EXPECT_DOUBLE_EQ(guardado("PERCENTUAL_DESCONTO_01").toDouble(), 10);
        // The item's nature taken to one that pays no commission takes it away.
        EXPECT_DOUBLE_EQ(guardado("COMISSAO").toDouble(), 0);
    }
    // A customer whose credit limit is refused (the supervisor's password
    // refused) leaves the items and the stored order as they were.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, INATIVO, BAIRRO, ESTADO, VENDEDOR, CONSUMIDOR_FINAL, "
             "TIPO_IE, IE_RG, TRANSPORTADORA, MODALIDADE_FRETE, INSTRUCAO_COBRANCA, NATUREZA, LIMITE_CREDITO) "
             "VALUES (:E, 33, 'CLIENTE 33', '1', 'CENTRO', 'PR', 7, '1', 'Contribuinte', '123', 3, 1, 2, '6102', 10)",
             e);
    dialogos.answerOk();
    telasteste::aoAbrirModal([](QWidget* janela) { static_cast<QDialog*>(janela)->reject(); });
    digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("33"));
    EXPECT_EQ(t->focusWidget(), t->edtcliente->codeEdit());
    EXPECT_EQ(celula("ALIQUOTA_ICMS"), QStringLiteral("17,00"));
    EXPECT_EQ(celula("VALOR_ICMS"), QStringLiteral("29,07"));
    EXPECT_EQ(coluna("CLIENTE", 50), QStringLiteral("31"));
    EXPECT_DOUBLE_EQ(guardado("VALOR_ICMS").toDouble(), 29.07);
    // F10 straight after typing another customer: the order is stored with
    // its items at the new rate, and the button's save goes on to its print.
    focar(*t, t->edtcliente->codeEdit());
    telasteste::digitar(t->edtcliente->codeEdit(), QStringLiteral("32"));
    const std::size_t antes = dialogos.shown().size();
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No);
    QTest::keyClick(t->edtcliente->codeEdit(), Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), antes + 2);
    EXPECT_EQ(dialogos.shown()[antes].text, QStringLiteral("Número da Ordem de Compra não Informado. Deseja realmente "
                                                           "gravar o Pedido de Venda?"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "));
    EXPECT_EQ(coluna("CLIENTE", 50), QStringLiteral("32"));
    EXPECT_DOUBLE_EQ(guardado("VALOR_ICMS").toDouble(), 20.52);
    EXPECT_DOUBLE_EQ(coluna("VALOR_ICMS", 50).toDouble(), 20.52);
}

// With the copy into company 2 on, a copy that cannot be made (a lot of
// company 2 without room, company 2's order held by another station) leaves
// the order stored: the user is told so and why, and the save goes on with
// the export question, the print question and a new order.
TEST_P(TelaPedidoVenda, AButtonSaveWhoseCopyToCompanyTwoFailsSaysSoAndGoesOn)
{
    parametro(QStringLiteral("DUPLICA_PEDIDO_VENDA_EMPRESAS"), QStringLiteral("2"));
    dm->AbrirParametrosEmpresa();
    // The person may write orders in company 2 (his password there was typed
    // earlier in the run).
    concederAcessoEmpresa(2, {QStringLiteral("frmmov_pedido_venda")});
    pessoaComprovadaEm(2);
    executar("UPDATE NATUREZA_OPERACAO SET NOTA_FISCAL_EXPORTACAO = '2' WHERE EMPRESA = :E AND CADASTRO = '5101'",
             {{"E", EmpresaAtual}});
    // Numbers of this test's own in company 2, which every test shares.
    const int numero = 900000 + EmpresaAtual;
    executar("UPDATE OR INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_LOTE) VALUES (2, :P, 'PORTA', '2') "
             "MATCHING (EMPRESA, CADASTRO)",
             {{"P", numero}});
    executar("UPDATE OR INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA) VALUES (2, :L, 5, 5) "
             "MATCHING (EMPRESA, NUMERO)",
             {{"L", numero}});
    pedido(numero, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NUMERO_PEDIDO = 'OC-1', DIAS_01 = 30, INSTRUCAO_COBRANCA = 2 "
             "WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, LOTE, QUANTIDADE) VALUES (:E, :N, 1, :P, :P, 3)",
             {{"E", EmpresaAtual}, {"N", numero}, {"P", numero}});
    const QString copiaNaoFeita = QStringLiteral("O Pedido de Venda Nº %1 foi gravado, mas a cópia para a Empresa 2 não "
                                                 "foi feita:\r\r")
                                      .arg(numero);
    struct Caso {
        const char* caso;
        std::function<std::unique_ptr<db::Transaction>()> impedir;
        QString motivo;
    };
    const Caso casos[] = {
        {"lot without room", [] { return std::unique_ptr<db::Transaction>(); },
         QStringLiteral("Não é possível lançar um item de pedido com quantidade superior ao Lote Empenhado. Verifique... "
                        "\rLote Nrº %1\rQuantidade..: 5\rEmpenhada..: 5\rDiferença..: -3")
             .arg(numero)},
        {"company 2's order held by another station",
         [&] {
             // Company 2 already has the order, and another station holds it.
             executar("UPDATE LOTE SET EMPENHADA = 0 WHERE EMPRESA = 2 AND NUMERO = :L", {{"L", numero}});
             executar("UPDATE OR INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (2, :N, 'Pendente') "
                      "MATCHING (EMPRESA, NUMERO)",
                      {{"N", numero}});
             auto outra = std::make_unique<db::Transaction>(outraEstacao(), db::snapshotNoWait());
             outra->start();
             db::Query u(*outra, QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = 'Pendente' WHERE EMPRESA = 2 AND NUMERO = :N"));
             u.setInt(QStringLiteral("N"), numero);
             u.execute();
             return outra;
         },
         QStringLiteral("O registro está sendo utilizado por outro usuário na rede. Aguarde liberação do registro...")},
    };
    auto t = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto trava = c.impedir();
        t->carregar(numero);
        if (!t->query1->isEditing())
            t->query1->edit();
        t->query1->field(QStringLiteral("CONTATO")).setValue(QString::fromLatin1(c.caso).left(20).toUpper());
        ScriptedDialogs dialogos;
        dialogos.answerOk().answer(ui::Button::No).answer(ui::Button::No);
        EXPECT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Botao));
        ASSERT_EQ(dialogos.shown().size(), 3u);
        EXPECT_EQ(dialogos.shown()[0].text.toStdString(), (copiaNaoFeita + c.motivo).toStdString());
        EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Deseja informar os dados de exportação?"));
        EXPECT_EQ(dialogos.shown()[2].text, QStringLiteral("Desejas Imprimir o Pedido do Cliente ? "));
        // The order is stored, company 2 keeps what it had, and a new order is started.
        EXPECT_EQ(coluna("CONTATO", numero), QString::fromLatin1(c.caso).left(20).toUpper());
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = 2 AND NUMERO = :N", {{"N", numero}}),
                  QStringLiteral("0"));
        EXPECT_EQ(t->ModoCadastro, 1);
        EXPECT_NE(t->codigoDigitado(), numero);
        if (trava)
            trava->rollback();
    }
    executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = 2 AND NUMERO = :N", {{"N", numero}});
}

// The copy into company 2 writes there: only with the person's own right to
// the orders there, as his own user there, proven by his password. Without
// it the order is stored here, no copy is made, and the message says so and
// why.
TEST_P(TelaPedidoVenda, TheCopyToCompanyTwoIsMadeOnlyWithThePersonsOwnRightThere)
{
    parametro(QStringLiteral("DUPLICA_PEDIDO_VENDA_EMPRESAS"), QStringLiteral("2"));
    dm->AbrirParametrosEmpresa();
    // A number of this test's own in company 2, which every test shares.
    const int numero = 910000 + EmpresaAtual;
    pedido(numero, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NUMERO_PEDIDO = 'OC-2', DIAS_01 = 30, INSTRUCAO_COBRANCA = 2 "
             "WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    const QString naoFeita =
        QStringLiteral("O Pedido de Venda Nº %1 foi gravado, mas a cópia para a Empresa 2 não foi feita:\r\r").arg(numero);
    const QString semDireito = QStringLiteral("Usuário sem Permissão de Acesso ao Pedido de Venda na Empresa 2. "
                                              "Consulte o Administrador do Sistema.");
    struct Caso {
        const char* caso;
        std::function<void()> preparar;
        std::optional<QStringList> tentativas; // none: no password asked
        QString motivo;                        // empty: the copy is made
    };
    const Caso casos[] = {
        {"no user of his there", [] {}, std::nullopt, semDireito},
        {"his user there without the right", [&] { usuarioDaPessoaEm(2); }, std::nullopt, semDireito},
        {"the right there, his password not given",
         [&] {
             concederAcessoEmpresa(2, {QStringLiteral("frmmov_pedido_venda")});
             senhaDaPessoaEm(2, QStringLiteral("ESPELHO"));
         },
         QStringList{}, MensagemPessoaNaoComprovada(2)},
        {"his password there", [] {}, QStringList{QStringLiteral("espelho")}, QString()},
    };
    auto t = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        c.preparar();
        const QString contato = QString::fromLatin1(c.caso).left(20).toUpper();
        focar(*t, t->edtnumero);
        telasteste::digitar(t->edtnumero, QString::number(numero));
        QTest::keyClick(t->edtnumero, Qt::Key_Return);
        QApplication::processEvents();
        focar(*t, t->edtcontato);
        telasteste::digitar(t->edtcontato, contato);
        ScriptedDialogs dialogos;
        if (!c.motivo.isEmpty())
            dialogos.answerOk();
        if (c.tentativas)
            dialogos.onDialog(testsupport::digitarSenhaEmpresa(*c.tentativas));
        dialogos.answer(ui::Button::No);
        QTest::keyClick(t->edtcontato, Qt::Key_F10);
        QApplication::processEvents();
        QStringList mostradas;
        for (const auto& m : dialogos.shown())
            mostradas << m.text;
        QStringList esperadas{QStringLiteral("Desejas Imprimir o Pedido do Cliente ? ")};
        if (!c.motivo.isEmpty())
            esperadas.prepend(naoFeita + c.motivo);
        EXPECT_EQ(mostradas, esperadas);
        // Stored here in every case; in company 2 only with the right there.
        EXPECT_EQ(coluna("CONTATO", numero), contato);
        EXPECT_EQ(ler("SELECT CONTATO FROM PEDIDO_VENDA WHERE EMPRESA = 2 AND NUMERO = :N", {{"N", numero}}),
                  c.motivo.isEmpty() ? contato : QStringLiteral("<nenhum>"));
    }
    executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = 2 AND NUMERO = :N", {{"N", numero}});
}

// The driver: the lookup lists the drivers of every carrier and hands back
// the one chosen, after a typed search too, bringing his carrier along; a
// typed number is a driver of the order's carrier, whatever an earlier lookup
// left behind.
TEST_P(TelaPedidoVenda, TheDriverChosenOrTypedIsTheDriverTheOrderKeeps)
{
    RegistrarTelasParties();
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 4, 'TRANSPORTES LENTO')", e);
    for (const auto& [transportadora, seq, nome] :
         {std::tuple{3, 1, "ANA"}, std::tuple{3, 4, "DIEGO"}, std::tuple{4, 1, "CARLOS"}})
        executar("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME) VALUES (:E, :C, :S, :N)",
                 {{"E", EmpresaAtual}, {"C", transportadora}, {"S", seq}, {"N", nome}});
    pedido(30, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET TRANSPORTADORA = 3 WHERE EMPRESA = :E AND NUMERO = 30", e);
    auto t = abrir();
    t->carregar(30);
    ScriptedDialogs dialogos;
    const auto escolherNaPesquisa = [&](QChar inicio) {
        telasteste::aoAbrirModal([&dialogos, inicio](QWidget* janela) {
            auto& l = dynamic_cast<TfrmConsultaBase&>(*janela);
            dialogos.onDialog(consultasteste::digitarNoPrompt(QString()));
            l.pesquisaDigitada(inicio);
            l.btnVoltar->click();
        });
        focar(*t, t->edtmotorista->codeEdit());
        QTest::keyClick(t->edtmotorista->codeEdit(), Qt::Key_F4);
        QApplication::processEvents();
        QApplication::setActiveWindow(t.get());
    };
    escolherNaPesquisa(QLatin1Char('D'));
    EXPECT_EQ(campo(*t, "MOTORISTA"), QStringLiteral("4"));
    EXPECT_EQ(campo(*t, "TRANSPORTADORA"), QStringLiteral("3"));
    EXPECT_EQ(t->edtmotorista->descriptionText(), QStringLiteral("DIEGO"));
    // Another carrier's driver brings his carrier.
    escolherNaPesquisa(QLatin1Char('C'));
    EXPECT_EQ(campo(*t, "MOTORISTA"), QStringLiteral("1"));
    EXPECT_EQ(campo(*t, "TRANSPORTADORA"), QStringLiteral("4"));
    EXPECT_EQ(t->edttransportadora->descriptionText(), QStringLiteral("TRANSPORTES LENTO"));
    EXPECT_EQ(t->edtmotorista->descriptionText(), QStringLiteral("CARLOS"));

    // Typed, after a carrier lookup left carrier 4 and its vehicle 1 behind.
    t->query1->field(QStringLiteral("TRANSPORTADORA")).setValue(3);
    t->dsquery->reload();
    CodigoSelecionado = 4;
    TextoPesquisa = QStringLiteral("1");
    digitarESair(*t, t->edtmotorista->codeEdit(), QStringLiteral("4"));
    EXPECT_EQ(campo(*t, "MOTORISTA"), QStringLiteral("4"));
    EXPECT_EQ(campo(*t, "TRANSPORTADORA"), QStringLiteral("3"));
    EXPECT_EQ(t->edtmotorista->descriptionText(), QStringLiteral("DIEGO"));
    // A number the order's carrier has no driver for is emptied.
    digitarESair(*t, t->edtmotorista->codeEdit(), QStringLiteral("7"));
    EXPECT_EQ(campo(*t, "MOTORISTA"), QStringLiteral("<null>"));
    EXPECT_EQ(t->edtmotorista->descriptionText(), QString());
    EXPECT_TRUE(dialogos.shown().empty());
}

// Another carrier typed on the order takes the former carrier's driver away,
// and its plate too unless the new carrier has that vehicle; passing through
// the field keeps both.
TEST_P(TelaPedidoVenda, AnotherCarrierTakesTheFormerCarriersDriverAndPlate)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    for (const auto& [codigo, nome] : {std::pair{4, "TRANSPORTES LENTO"}, std::pair{5, "TRANSPORTES IRMAO"}})
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}});
    for (const int transportadora : {3, 5})
        executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, PLACA) "
                 "VALUES (:E, :C, 1, 'ABC1D23')",
                 {{"E", EmpresaAtual}, {"C", transportadora}});
    executar("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME) VALUES (:E, 3, 1, 'ANA')", e);
    pedido(30, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET TRANSPORTADORA = 3, TRANSPORTADORA_PLACA = 'ABC1D23', "
             "TRANSP_CODIGO_INTERNO_PLACA = 1, MOTORISTA = 1 WHERE EMPRESA = :E AND NUMERO = 30",
             e);
    ScriptedDialogs dialogos;
    auto t = abrir();
    digitarESair(*t, t->edtnumero, QStringLiteral("30"));
    const auto transporte = [&t] {
        return QStringList{campo(*t, "TRANSPORTADORA"), campo(*t, "TRANSPORTADORA_PLACA"),
                           campo(*t, "TRANSP_CODIGO_INTERNO_PLACA"), campo(*t, "MOTORISTA")}
            .join(QLatin1Char('|'));
    };
    ASSERT_EQ(transporte(), QStringLiteral("3|ABC1D23|1|1"));
    QLineEdit* transportadora = t->edttransportadora->codeEdit();
    focar(*t, transportadora);
    QTest::keyClick(transportadora, Qt::Key_Tab);
    EXPECT_EQ(transporte(), QStringLiteral("3|ABC1D23|1|1"));
    digitarESair(*t, transportadora, QStringLiteral("5"));
    EXPECT_EQ(transporte(), QStringLiteral("5|ABC1D23|1|<null>"));
    EXPECT_EQ(t->edtmotorista->descriptionText(), QString());
    digitarESair(*t, transportadora, QStringLiteral("4"));
    EXPECT_EQ(transporte(), QStringLiteral("4|<null>|<null>|<null>"));
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

// The next order shown by a step button with the caret in the carrier
// holds its own carrier there: leaving the field untouched keeps its driver
// and its plate.
TEST_P(TelaPedidoVenda, TheNextOrderShownWithTheCaretInTheCarrierKeepsItsDriver)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'TRANSPORTES IRMAO')", e);
    executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, PLACA) "
             "VALUES (:E, 5, 1, 'ABC1D23')",
             e);
    executar("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME) VALUES (:E, 5, 1, 'ANA')", e);
    pedido(30, "Pendente");
    pedido(31, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET TRANSPORTADORA = 3 WHERE EMPRESA = :E AND NUMERO = 30", e);
    executar("UPDATE PEDIDO_VENDA SET TRANSPORTADORA = 5, TRANSPORTADORA_PLACA = 'ABC1D23', "
             "TRANSP_CODIGO_INTERNO_PLACA = 1, MOTORISTA = 1 WHERE EMPRESA = :E AND NUMERO = 31",
             e);
    ScriptedDialogs dialogos;
    auto t = abrir();
    digitarESair(*t, t->edtnumero, QStringLiteral("30"));
    for (QLineEdit* campoFocado : std::initializer_list<QLineEdit*>{t->edttransportadora->codeEdit(), t->edtplaca}) {
        SCOPED_TRACE(campoFocado->objectName().toStdString());
        t->carregar(30);
        focar(*t, campoFocado);
        telasteste::clicar(t->btnProximo);
        QApplication::processEvents();
        ASSERT_EQ(campo(*t, "NUMERO"), QStringLiteral("31"));
        ASSERT_EQ(QApplication::focusWidget(), campoFocado);
        QTest::keyClick(campoFocado, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(QStringList({campo(*t, "TRANSPORTADORA"), campo(*t, "TRANSPORTADORA_PLACA"),
                               campo(*t, "TRANSP_CODIGO_INTERNO_PLACA"), campo(*t, "MOTORISTA")})
                      .join(QLatin1Char('|')),
                  QStringLiteral("5|ABC1D23|1|1"));
        t->query1->cancel();
    }
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

// Importing a quote (F11, its label) builds the order from what the header
// holds: a representative typed and not left is left first, so the order
// takes it with its own commission.
TEST_P(TelaPedidoVenda, ImportingAQuoteLeavesTheRepresentativeBeingTypedFirst)
{
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) "
             "VALUES (:E, 9, 'ANA VENDAS', 3, '1')",
             {{"E", EmpresaAtual}});
    // The quote lookup answers no quote.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_orcamento"));
    ConsultaRoteirizada::escolher = 0;
    ConsultaRoteirizada::aberturas = 0;
    ScriptedDialogs dialogos;
    auto t = abrir();
    digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("11"));
    ASSERT_EQ(campo(*t, "REPRESENTANTE"), QStringLiteral("7"));
    const struct {
        const char* nome;
        std::function<void()> acionar;
        const char* digitado;
        const char* comissao;
    } caminhos[] = {
        {"F11", [&t] { telasteste::teclaDeFuncao(t.get(), Qt::Key_F11); }, "9", "3"},
        {"the label",
         [&t] {
             QLabel* rotulo = t->lblimportar_orcamento;
             QTest::mouseClick(rotulo, Qt::LeftButton, {}, QPoint(10, rotulo->height() / 2));
         },
         "7", "5"},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        QLineEdit* representante = t->edtrepresentante->codeEdit();
        focar(*t, representante);
        telasteste::digitar(representante, QString::fromLatin1(c.digitado));
        c.acionar();
        QApplication::processEvents();
        EXPECT_EQ(ConsultaRoteirizada::aberturas, static_cast<int>(&c - caminhos) + 1);
        EXPECT_EQ(campo(*t, "REPRESENTANTE") + QLatin1Char('|') + campo(*t, "COMISSAO").left(1),
                  QString::fromLatin1(c.digitado) + QLatin1Char('|') + QString::fromLatin1(c.comissao));
    }
    RegistrarFormulario(QStringLiteral("Tfrmcons_orcamento"), nullptr);
    t->query1->cancel();
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

// The order's collection instruction typed with a code its table lacks:
// refused where it is typed, named, with F3's hint; the typing stays and the
// focus comes back. A registered one is taken with its description.
TEST_P(TelaPedidoVenda, ACollectionInstructionNotOnFileIsRefusedWithTheTypingKept)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'PROTESTAR')", e);
    pedido(32, "Pendente");
    auto t = abrir();
    t->carregar(32);
    ScriptedDialogs dialogos;
    QLineEdit* instrucao = t->edtinstrucao_cobranca->codeEdit();
    dialogos.answerOk();
    digitarESair(*t, instrucao, QStringLiteral("88"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QString::fromUtf8("O código 88 não está cadastrado em Instrução de Cobrança. "
                                                     "Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(QApplication::focusWidget(), instrucao);
    EXPECT_EQ(instrucao->text(), QStringLiteral("88"));
    EXPECT_EQ(t->edtinstrucao_cobranca->descriptionText(), QString());
    digitarESair(*t, instrucao, QStringLiteral("5"));
    EXPECT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(campo(*t, "INSTRUCAO_COBRANCA"), QStringLiteral("5"));
    EXPECT_EQ(t->edtinstrucao_cobranca->descriptionText(), QStringLiteral("PROTESTAR"));
    EXPECT_NE(QApplication::focusWidget(), instrucao);
}

// Items of a commission-bearing nature without commission: "Sim" to the
// question leads to the items, and what was typed in the header and its tabs
// is stored first, as entering the items stores it: the focus comes back to
// the window with the question's closing, which stores nothing, and the next
// item's save reads the header again.
TEST_P(TelaPedidoVenda, AnsweringTheItemsCommissionQuestionKeepsWhatWasTyped)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) "
             "VALUES (:E, 9, 'MARIA VENDAS', 3, '1')",
             e);
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'PROTESTAR')", e);
    executar("UPDATE OR INSERT INTO BANCO (CADASTRO, NOME) VALUES (41, 'BANCO DO SUL') MATCHING (CADASTRO)");
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, TRIBUTO) "
             "VALUES (:E, 77, 'CADEIRA', '2', '1', '000')",
             e);
    pedido(30, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NUMERO_PEDIDO = 'OC-30', DIAS_01 = 28, INSTRUCAO_COBRANCA = 2 "
             "WHERE EMPRESA = :E AND NUMERO = 30",
             e);
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, NATUREZA_OPERACAO, "
             "QUANTIDADE, VALOR, TOTAL, COMISSAO) VALUES (:E, 30, 1, 77, 'CADEIRA', '5101', 1, 10, 10, 0)",
             e);
    auto t = abrir();
    t->carregar(30);
    ScriptedDialogs dialogos;
    const std::initializer_list<std::pair<QLineEdit*, std::pair<const char*, double>>> digitados{
        {t->edtrepresentante->codeEdit(), {"REPRESENTANTE", 9}},
        {t->edtdias.first(), {"DIAS_01", 45}},
        {t->edtbanco->codeEdit(), {"BANCO", 41}},
        {t->edtinstrucao_cobranca->codeEdit(), {"INSTRUCAO_COBRANCA", 5}},
        {t->edtfrete, {"VALOR_FRETE", 35}},
    };
    for (const auto& [edit, valor] : digitados)
        digitarESair(*t, edit, QString::number(valor.second));
    ASSERT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();

    // The question's window takes the focus away from the screen.
    QApplication::setActiveWindow(nullptr);
    dialogos.answer(ui::Button::Yes);
    EXPECT_FALSE(t->gravarPedido(OrigemGravacaoPedido::Botao));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O sistema detectou que os seguintes produtos geram comissão mas a "
                                                  "mesma está zerada: \r\r77 - CADEIRA\r\rDeseja informar o percentual "
                                                  "da comissão?"));
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    EXPECT_EQ(t->pc->currentIndex(), 0);
    EXPECT_TRUE(t->dbpedido_venda->hasFocus() || t->dbpedido_venda->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(t->edtrepresentante->descriptionText(), QStringLiteral("MARIA VENDAS"));

    // The commission typed on the item, which is stored with it.
    auto& item = t->dbpedido_venda->dados;
    item.first();
    item.edit();
    item.field(QStringLiteral("COMISSAO")).setText(QStringLiteral("3"));
    ASSERT_TRUE(t->dbpedido_venda->gravarPendente());
    QApplication::processEvents();
    EXPECT_EQ(ler("SELECT COMISSAO FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 30", e).toDouble(), 3.0);
    EXPECT_EQ(t->codigoDigitado(), 30);
    for (const auto& [edit, valor] : digitados) {
        SCOPED_TRACE(valor.first);
        EXPECT_EQ(campo(*t, valor.first).toDouble(), valor.second);
        EXPECT_EQ(coluna(valor.first, 30).toDouble(), valor.second);
    }
    EXPECT_EQ(t->edtrepresentante->descriptionText(), QStringLiteral("MARIA VENDAS"));
    EXPECT_EQ(dialogos.shown().size(), 1u);
}

// A commission with a decimal comma typed on the header, the same one on an
// item (the order's 2,5 typed "2,50" is no different one), and the due
// dates typed on their grid: each taken as typed.
TEST_P(TelaPedidoVenda, CommissionsAndDueDatesTypedAreTakenAsTyped)
{
    parametro(QStringLiteral("USA_VENCIMENTO_PEDIDO_VENDA"), QStringLiteral("2"));
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, TRIBUTO) "
             "VALUES (:E, 77, 'CADEIRA', '2', '1', '000')",
             e);
    pedido(31, "Pendente");
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, NATUREZA_OPERACAO, "
             "QUANTIDADE, VALOR, TOTAL, COMISSAO) VALUES (:E, 31, 1, 77, 'CADEIRA', '5101', 1, 10, 10, 5)",
             e);
    auto t = abrir();
    t->carregar(31);
    ScriptedDialogs dialogos;
    digitarESair(*t, t->edtcomissao, QStringLiteral("2,5"));
    EXPECT_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 2.5);
    ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
    EXPECT_EQ(coluna("COMISSAO", 31).toDouble(), 2.5);

    const auto celula = [](GradeDetalhe* g, const char* campo) {
        const auto* m = g->modelo;
        int c = 0;
        while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
            ++c;
        return m->index(std::max(0, m->currentRow()), c);
    };
    GradeDetalhe* itens = t->dbpedido_venda;
    itens->dados.first();
    telasteste::digitarNaCelula(itens, celula(itens, "COMISSAO"), QStringLiteral("2,50"));
    EXPECT_EQ(itens->dados.field(QStringLiteral("COMISSAO")).asDouble(), 2.5);
    ASSERT_TRUE(itens->gravarPendente());
    EXPECT_EQ(ler("SELECT COMISSAO FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 31", e).toDouble(), 2.5);

    GradeDetalhe* vencimentos = t->dbvencimento;
    FocarNaPagina(vencimentos);
    vencimentos->novaLinha();
    auto& v = vencimentos->dados;
    telasteste::digitarNaCelula(vencimentos, celula(vencimentos, "VENCIMENTO"), QStringLiteral("15/03/2024"));
    EXPECT_EQ(v.field(QStringLiteral("VENCIMENTO")).asDate(), QDate(2024, 3, 15));
    EXPECT_EQ(v.field(QStringLiteral("DIAS")).asInt(), 65);
    telasteste::digitarNaCelula(vencimentos, celula(vencimentos, "EMISSAO"), QStringLiteral("12/01/2024"));
    EXPECT_EQ(v.field(QStringLiteral("EMISSAO")).asDate(), QDate(2024, 1, 12));
    dialogos.answerOk();
    telasteste::digitarNaCelula(vencimentos, celula(vencimentos, "VENCIMENTO"), QStringLiteral("31/02/2024"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Data não informada ou inválida. Verifique...31/02/2024"));
    EXPECT_EQ(v.field(QStringLiteral("VENCIMENTO")).asDate(), QDate(2024, 3, 15));
    EXPECT_EQ(dialogos.shown().size(), 1u);

    // A commission with a sign in front is no percentage: told, and 0.
    dialogos.answerOk();
    digitarESair(*t, t->edtcomissao, QStringLiteral("-3"));
    EXPECT_EQ(dialogos.lastText(), MensagemComissaoInvalida);
    EXPECT_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 0.0);
    ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
    EXPECT_EQ(coluna("COMISSAO", 31).toDouble(), 0.0);
    EXPECT_EQ(dialogos.shown().size(), 2u);
}

// The first save fixes the entry date and names the production order after
// the order; the quote the order names must be the customer's, is sold by
// the button save and goes back to pending when the order is cancelled.
TEST_P(TelaPedidoVenda, EntryDateProductionOrderAndTheQuoteTheOrderNames)
{
    cliente(12, "1", 7);
    for (const auto& [orcamento, dono] : {std::pair{70, 11}, std::pair{71, 12}})
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, :N, :C, 'Aprovado')",
                 {{"E", EmpresaAtual}, {"N", orcamento}, {"C", dono}});
    const auto statusOrcamento = [&](int orcamento) {
        return ler("SELECT STATUS FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", orcamento}});
    };
    auto t = abrir();
    t->limpar();
    const int numero = t->codigoDigitado();
    for (const auto& [col, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"NATUREZA_OPERACAO", "5101"}, {"COMISSAO", 5.0},
             {"DIAS_01", 30}, {"INSTRUCAO_COBRANCA", 2}, {"MODALIDADE_FRETE", 1}, {"NUMERO_PEDIDO", "OC-9"}})
        t->query1->field(QString::fromLatin1(col)).setValue(v);
    t->dsquery->reload();
    {
        ScriptedDialogs dialogos;
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
    }
    EXPECT_EQ(coluna("DATA_LANCAMENTO", numero).left(10), QStringLiteral("10/01/2024"));
    EXPECT_EQ(coluna("NUMERO_ORDEM_PRODUCAO", numero).trimmed(), QString::number(numero));

    // A later save keeps the entry date, whatever the field holds.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 2, 1), QTime(9, 0)); });
    t->query1->edit();
    t->query1->field(QStringLiteral("DATA_LANCAMENTO")).setValue(QDate(2024, 3, 5));
    {
        ScriptedDialogs dialogos;
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
    }
    EXPECT_EQ(coluna("DATA_LANCAMENTO", numero).left(10), QStringLiteral("10/01/2024"));

    // Typed quote numbers: unknown or another customer's are refused.
    for (const char* texto : {"99", "71"}) {
        SCOPED_TRACE(texto);
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        if (!t->query1->isEditing())
            t->query1->edit();
        EXPECT_THROW(t->query1->field(QStringLiteral("NUMERO_ORCAMENTO")).setText(QString::fromLatin1(texto)),
                     ui::SilentAbort);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Número do Orçamento Inválido. Verifique..."));
        EXPECT_TRUE(t->query1->field(QStringLiteral("NUMERO_ORCAMENTO")).isNull());
    }
    t->query1->field(QStringLiteral("NUMERO_ORCAMENTO")).setText(QStringLiteral("70"));
    t->dsquery->reload();
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::No);
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Botao));
    }
    EXPECT_EQ(statusOrcamento(70), QStringLiteral("Vendido"));
    EXPECT_EQ(statusOrcamento(71), QStringLiteral("Aprovado"));

    // The quote held by another station past the wait: the order stays
    // stored, the user reads that the quote was not marked, and saving the
    // order again marks it.
    executar("UPDATE ORCAMENTO SET STATUS = 'Aprovado' WHERE EMPRESA = :E AND NUMERO = 70", {{"E", EmpresaAtual}});
    PrazoEsperaRegistroMs = 300;
    t->carregar(numero);
    {
        db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
        db::Query u(segura, "UPDATE ORCAMENTO SET STATUS = STATUS WHERE EMPRESA = :E AND NUMERO = 70");
        u.setInt("E", EmpresaAtual);
        u.execute();
        ScriptedDialogs dialogos;
        dialogos.answerOk().answer(ui::Button::No);
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Botao));
        segura.rollback();
        ASSERT_FALSE(dialogos.shown().empty());
        EXPECT_TRUE(dialogos.shown().front().text.startsWith(
            QStringLiteral("O Pedido de Venda Nº %1 foi gravado, mas o orçamento dele não foi marcado como Vendido: ")
                .arg(numero)))
            << dialogos.shown().front().text.toStdString();
    }
    EXPECT_EQ(statusOrcamento(70), QStringLiteral("Aprovado"));
    t->carregar(numero);
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::No);
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Botao));
    }
    EXPECT_EQ(statusOrcamento(70), QStringLiteral("Vendido"));

    // An order naming another customer's quote (stored by another station)
    // never touches it.
    pedido(60, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NUMERO_ORCAMENTO = 71, NUMERO_PEDIDO = 'OC-2', DIAS_01 = 30, "
             "INSTRUCAO_COBRANCA = 2 WHERE EMPRESA = :E AND NUMERO = 60",
             {{"E", EmpresaAtual}});
    t->carregar(60);
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::No);
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Botao));
    }
    EXPECT_EQ(statusOrcamento(71), QStringLiteral("Aprovado"));

    DialogosAcaoPedido d;
    d.motivoCancelamento = [] { return std::optional<QString>(QStringLiteral("desistiu")); };
    ASSERT_TRUE(CancelarPedidoVenda(banco, EmpresaAtual, numero, d, LogAcaoPedido{1, 0}).alterado);
    EXPECT_EQ(statusOrcamento(70), QStringLiteral("Pendente"));
    ASSERT_TRUE(CancelarPedidoVenda(banco, EmpresaAtual, 60, d, LogAcaoPedido{1, 0}).alterado);
    EXPECT_EQ(statusOrcamento(71), QStringLiteral("Aprovado"));
}

// A new order takes its own number as its production order's in its save:
// when that write fails, nothing of the order is stored.
TEST_P(TelaPedidoVenda, ANewOrderIsStoredWithItsProductionOrderNumberOrNotAtAll)
{
    auto t = abrir();
    const int numero = t->codigoDigitado();
    testsupport::RecusaDoBanco recusa(
        [this](const QString& sql) { executar(sql); }, QStringLiteral("FOR PEDIDO_VENDA BEFORE UPDATE"),
        QStringLiteral("NEW.EMPRESA = %1 AND OLD.NUMERO_ORDEM_PRODUCAO IS NULL").arg(EmpresaAtual));
    ScriptedDialogs dialogos;
    digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("11"));
    digitarESair(*t, t->edtdias.at(0), QStringLiteral("30"));
    dialogos.answer(ui::Button::Yes); // saved without the customer's purchase order number
    QTest::keyClick(t->focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_FALSE(recusa.erros.isEmpty());
    EXPECT_EQ(contar("PEDIDO_VENDA", numero), QStringLiteral("0"));
    // The order stays as typed, to be stored again.
    EXPECT_EQ(campo(*t, "CLIENTE"), QStringLiteral("11"));
    dialogos.answer(ui::Button::No);
    t->close();
    EXPECT_EQ(dialogos.lastText(), telasteste::perguntaSairDaTela());
}

TEST_P(TelaPedidoVenda, RemarkLinesLoadDeliveryInvoicingDateAndWeightPerCubicMetreAreTypedAndStored)
{
    auto t = abrir();
    t->limpar();
    const int numero = t->codigoDigitado();
    // Entering the invoicing or the entry date of an order without an issue
    // date gives it today's.
    for (ui::DataLineEdit* data : {t->edtdata_faturamento, t->edtdata_lancamento}) {
        SCOPED_TRACE(data->objectName().toStdString());
        t->query1->field(QStringLiteral("EMISSAO")).setNull();
        t->dsquery->reload();
        focar(*t, data);
        EXPECT_EQ(t->query1->field(QStringLiteral("EMISSAO")).asDate(), QDate(2024, 1, 10));
    }
    for (const auto& [col, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"NATUREZA_OPERACAO", "5101"}, {"COMISSAO", 5.0},
             {"DIAS_01", 30}, {"INSTRUCAO_COBRANCA", 2}, {"MODALIDADE_FRETE", 1}, {"NUMERO_PEDIDO", "OC-9"}})
        t->query1->field(QString::fromLatin1(col)).setValue(v);
    t->dsquery->reload();
    const std::initializer_list<std::tuple<QLineEdit*, const char*, const char*, const char*>> campos{
        {t->edtobservacao_01, "OBSERVACAO_01", "Entregar no galpao 2", "ENTREGAR NO GALPAO 2"},
        {t->edtobservacao_02, "OBSERVACAO_02", "Frete por conta do cliente", "FRETE POR CONTA DO CLIENTE"},
        {t->edtobservacao_03, "OBSERVACAO_03", "Pedido urgente", "PEDIDO URGENTE"},
        {t->edtnumero_carga, "NUMERO_CARGA", "41", "41"},
        {t->edtnumero_entrega, "NUMERO_ENTREGA", "7", "7"},
        {t->edtdata_faturamento, "DATA_FATURAMENTO", "15012024", "15/01/2024"},
        {t->edtpeso_metro_cubico, "PESO_METRO_CUBICO", "12,5", "12.5"},
    };
    for (const auto& [edit, col, digitado, esperado] : campos) {
        SCOPED_TRACE(col);
        digitarESair(*t, edit, QString::fromUtf8(digitado));
    }
    {
        ScriptedDialogs dialogos;
        ASSERT_TRUE(t->gravarPedido(OrigemGravacaoPedido::Grade));
    }
    for (const auto& [edit, col, digitado, esperado] : campos) {
        SCOPED_TRACE(col);
        QString lido = coluna(col, numero);
        if (QByteArray(col) == "DATA_FATURAMENTO")
            lido = lido.left(10);
        if (QByteArray(col) == "PESO_METRO_CUBICO")
            lido = QString::number(lido.toDouble());
        EXPECT_EQ(lido, QString::fromUtf8(esperado));
    }
    // A stored order shows them again.
    t->limpar();
    t->carregar(numero);
    EXPECT_EQ(t->edtobservacao_03->text().trimmed(), QStringLiteral("PEDIDO URGENTE"));
    EXPECT_EQ(t->edtnumero_carga->text().trimmed(), QStringLiteral("41"));
    EXPECT_EQ(t->edtdata_faturamento->text(), QStringLiteral("15/01/2024"));
}

// The quote field's button and F4: the customer's quotes, the chosen one only
// recorded, nothing imported.
TEST_P(TelaPedidoVenda, TheQuoteLookupRecordsOneOfTheCustomersQuotes)
{
    cliente(12, "1", 7);
    for (const auto& [orcamento, dono] : {std::pair{70, 11}, std::pair{71, 12}})
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO) VALUES (:E, :N, :C, 'Aprovado', "
                 "'2024-01-02')",
                 {{"E", EmpresaAtual}, {"N", orcamento}, {"C", dono}});
    executar("INSERT INTO IT_ORCAMENTO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE, VALOR, TOTAL) "
             "VALUES (:E, 70, 1, 1, 'MESA', 1, 5, 5)",
             {{"E", EmpresaAtual}});
    parametro(QStringLiteral("UTILIZA_ORCAMENTO_PEDIDO_VENDA"), QStringLiteral("2"));
    auto t = abrir();
    t->limpar();
    t->query1->field(QStringLiteral("CLIENTE")).setValue(11);
    t->dsquery->reload();
    ASSERT_FALSE(t->edtnumero_orcamento->isReadOnly());
    int linhas = -1;
    telasteste::aoAbrirModal([&linhas](QWidget* janela) {
        auto& l = dynamic_cast<TfrmConsultaBase&>(*janela);
        linhas = l.janela().rowCount();
        l.grade->setCurrentIndex(l.modelo().index(0, 0));
        l.btnVoltar->click();
    });
    focar(*t, t->edtnumero_orcamento);
    QTest::keyClick(t->edtnumero_orcamento, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(campo(*t, "NUMERO_ORCAMENTO"), QStringLiteral("70"));
    EXPECT_EQ(t->dbpedido_venda->model()->rowCount(), 0);
}

// With one order sequence for every company, a station of another company
// stores an order while this screen saves one: (a) the other station has
// already stored the number this screen proposes; (b) it draws at the same
// moment, while this screen's order is written and not yet committed. The
// two orders never share a number, whatever company each is in.
TEST_P(TelaPedidoVenda, OneSequenceForEveryCompanyNeverGivesTwoCompaniesOneNumber)
{
    parametro(QStringLiteral("SEQUENCIAL_UNICO_PEDIDO_VENDA"), QStringLiteral("2"));
    dm->AbrirParametrosEmpresa();
    PrimeiraEsperaRegistroMs = 20;
    struct Ganchos {
        ~Ganchos()
        {
            AposGravarNumeroLivre = nullptr;
            AoEncontrarNumeracaoTravada = nullptr;
        }
    } ganchos;
    const int outra = testsupport::novaEmpresa();
    db::Database estacaoB = open();
    // Station B's order in its own company, numbered as every order path numbers it.
    const auto gravarNaOutra = [&estacaoB, outra] {
        db::Transaction tr(estacaoB, db::readCommittedNoWait());
        tr.start();
        const int n = InserirPedidoNumerado(tr, outra, true, 0, [&](int numero) {
            db::Query q(tr, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, :N, 'Pendente')"));
            q.setInt(QStringLiteral("E"), outra);
            q.setInt(QStringLiteral("N"), numero);
            q.execute();
        });
        tr.commit();
        return n;
    };
    const auto numerosDe = [&](int empresa) {
        return linhas("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E ORDER BY NUMERO", {{"E", empresa}});
    };
    auto t = abrir();
    for (const bool aoMesmoTempo : {false, true}) {
        SCOPED_TRACE(aoMesmoTempo ? "at the same moment" : "before the save");
        t->limpar();
        const int proposto = t->codigoDigitado();
        std::mutex m;
        std::condition_variable cv;
        bool esperando = false, feito = false;
        int numeroB = 0;
        std::thread estacao;
        const std::thread::id principal = std::this_thread::get_id();
        if (!aoMesmoTempo)
            numeroB = gravarNaOutra();
        else {
            AoEncontrarNumeracaoTravada = [&](const QString&) {
                std::lock_guard<std::mutex> g(m);
                esperando = true;
                cv.notify_all();
            };
            AposGravarNumeroLivre = [&](int) {
                if (std::this_thread::get_id() != principal || estacao.joinable())
                    return;
                estacao = std::thread([&] {
                    const int n = gravarNaOutra();
                    std::lock_guard<std::mutex> g(m);
                    numeroB = n;
                    feito = true;
                    cv.notify_all();
                });
                // Station B draws while this order is written, uncommitted.
                std::unique_lock<std::mutex> g(m);
                ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(60), [&] { return esperando || feito; }));
            };
        }
        digitarESair(*t, t->edtcliente->codeEdit(), QStringLiteral("11"));
        digitarESair(*t, t->edtdias.first(), QStringLiteral("30"));
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::Yes);
        if (!aoMesmoTempo)
            dialogos.answerOk();
        dialogos.answer(ui::Button::No);
        QTest::keyClick(t->focusWidget(), Qt::Key_F10);
        QApplication::processEvents();
        if (estacao.joinable())
            estacao.join();
        const QStringList deste = numerosDe(EmpresaAtual);
        ASSERT_FALSE(deste.isEmpty());
        const int numeroA = deste.last().toInt();
        EXPECT_NE(numeroA, numeroB);
        EXPECT_EQ(std::min(numeroA, numeroB), proposto);
        EXPECT_EQ(std::max(numeroA, numeroB), proposto + 1);
        EXPECT_EQ(numerosDe(outra).last().toInt(), numeroB);
        if (!aoMesmoTempo)
            // The proposed number went to the other company: the user is told.
            EXPECT_EQ(dialogos.shown().at(1).text,
                      QStringLiteral("O número %1 já estava em uso. O pedido foi gravado com o número %2.")
                          .arg(proposto)
                          .arg(numeroA));
    }
}


// An item's cell typed on a stored order, the screen closed and "Sim"
// answered: the order's own save refuses (no due day), so the screen stays
// with the focus on the field the refusal names, whatever way it was closed.
TEST_P(TelaPedidoVenda, ARefusedSaveOnClosingKeepsTheScreen)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, TRIBUTO) "
             "VALUES (:E, 77, 'CADEIRA', '2', '1', '000')",
             e);
    pedido(32, "Pendente");
    executar("UPDATE PEDIDO_VENDA SET NUMERO_PEDIDO = 'OC-32', INSTRUCAO_COBRANCA = 2 WHERE EMPRESA = :E AND NUMERO = 32",
             e);
    executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO_PRODUTO, NATUREZA_OPERACAO, "
             "QUANTIDADE, VALOR, TOTAL, COMISSAO) VALUES (:E, 32, 1, 77, 'CADEIRA', '5101', 1, 10, 10, 5)",
             e);
    auto t = abrir();
    t->carregar(32);
    GradeDetalhe* itens = t->dbpedido_venda;
    const auto* m = itens->modelo;
    int colMva = 0;
    while (colMva < m->columnCount() && m->column(colMva).field != QLatin1String("MVA_SUBSTITUICAO_TRIBUTARIA"))
        ++colMva;
    int mva = 30;
    for (const auto como : telasteste::SaidasTela) {
        SCOPED_TRACE(telasteste::nomeSaida(como));
        ScriptedDialogs dialogos;
        itens->dados.first();
        telasteste::digitarNaCelula(itens, m->index(0, colMva), QString::number(mva));
        ASSERT_TRUE(EntradaPendente(*t));
        dialogos.answer(ui::Button::Yes);
        dialogos.answerOk();
        telasteste::sairDaTela(*t, t->btnSair, como);
        ASSERT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.shown().front().text, telasteste::perguntaSairDaTela());
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Dia de Vencimento do Pedido") + faltaPedido);
        ASSERT_TRUE(t->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), t->edtdias.first());
        // The item typed is the one stored with the order.
        EXPECT_EQ(ler("SELECT MVA_SUBSTITUICAO_TRIBUTARIA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 32", e)
                      .toDouble(),
                  mva);
        ++mva;
    }
    // The due day typed, the order is saved and the screen closes.
    ScriptedDialogs dialogos;
    digitarESair(*t, t->edtdias.first(), QStringLiteral("30"));
    dialogos.answer(ui::Button::Yes);
    dialogos.answer(ui::Button::No); // no printing
    t->close();
    QApplication::processEvents();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(coluna("DIAS_01", 32).toInt(), 30);
}

KELMARIS_ON_BOTH_ENGINES(TelaPedidoVenda);
