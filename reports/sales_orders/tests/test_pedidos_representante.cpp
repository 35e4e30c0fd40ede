// The orders by representative: the three blocks over a fixture of two
// companies (orders issued, billed, partly billed, without items, cancelled,
// with standing and cancelled invoices), the printed block totals against
// sums taken here, and the statements the blocks take whatever the number of
// billed orders.
#include "reports/sales_orders/telas_sales_orders.h"
#include "reports/sales_orders/regras_pedidos_detalhados.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_detalhado_representante.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_por_representante.h"

#include "platform/db/query.h"
#include "platform/report/format.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

TEST(RegrasPedidosDetalhados, ColumnsByStatusFreightAndAddress)
{
    using namespace pedidosdetalhados;
    // Ordered 10 at 3.00 (total 30), 4 billed or none.
    const struct {
        const char* status;
        QVariant faturada;
        double quantidade, valor;
    } casos[] = {{"Pendente", 4, 10, 30},   {"Programado", 4, 10, 30}, {"Em Produção", QVariant(), 10, 30},
                 {"Faturado", 4, 4, 12},    {"Faturado", QVariant(), 0, 0}, {"Cancelado", 4, 4, 12},
                 {"Cancelado", QVariant(), 0, 0}};
    for (const auto& c : casos) {
        const ColunasItem r = ColunasPorStatus(QString::fromUtf8(c.status), 10, c.faturada, 3, 30);
        EXPECT_DOUBLE_EQ(r.quantidade, c.quantidade) << c.status << " " << c.faturada.toString().toStdString();
        EXPECT_DOUBLE_EQ(r.valor, c.valor) << c.status;
    }
    EXPECT_DOUBLE_EQ(ColunasAFaturar(10, QVariant(), 3).quantidade, 10);
    EXPECT_DOUBLE_EQ(ColunasAFaturar(10, 4, 3).valor, 18);
    EXPECT_DOUBLE_EQ(ColunasAFaturar(10, 10, 3).quantidade, 0);
    EXPECT_DOUBLE_EQ(FreteItem(4, 2.5), 10);
    // A line's money is kept in cents, as printed.
    EXPECT_DOUBLE_EQ(ColunasAFaturar(3, QVariant(), 0.335).valor, 1.01);
    EXPECT_DOUBLE_EQ(ColunasPorStatus(QStringLiteral("Faturado"), 5, 3, 0.335, 0).valor, 1.01);
    EXPECT_DOUBLE_EQ(FreteItem(3, 0.335), 1.01);
    EXPECT_EQ(EnderecoEntrega("RUA X", "12", "CENTRO", "89000-000", "BLUMENAU", "SC"),
              "End. Entrega: RUA X, 12 - CENTRO - 89000-000 - BLUMENAU - SC");
    EXPECT_EQ(EnderecoEntrega("  ", "12", "CENTRO", "", "", ""), "");
}

class PedidosRepresentante : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasSalesOrders();
        // Screen codes of their own in this executable.
        int codigo = 38501;
        for (const char* f : {"frmrel_mapa_pedido_venda_por_representante",
                              "frmrel_mapa_pedido_venda_detalhado_representante"})
            permitir(QString::fromLatin1(f), codigo++);
        outra = relatoriosteste::novaEmpresa();
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    void representante(int empresa, int codigo, const char* nome, const char* fantasia)
    {
        inserir("REPRESENTANTE_VENDA", {{"EMPRESA", empresa}, {"CADASTRO", codigo}, {"NOME", nome},
                                        {"FANTASIA", fantasia}, {"ENDERECO", "RUA DO REP"}, {"BAIRRO", "CENTRO"},
                                        {"CEP", "89999-001"}, {"INATIVO", "1"}});
    }
    void pedido(int empresa, int numero, int representante, int cliente, const QDate& emissao, const QVariant& faturamento,
                double total, const char* status = "Pendente")
    {
        inserir("PEDIDO_VENDA", {{"EMPRESA", empresa}, {"NUMERO", numero}, {"REPRESENTANTE", representante},
                                 {"CLIENTE", cliente}, {"EMISSAO", emissao}, {"DATA_FATURAMENTO", faturamento},
                                 {"PREVISAO_ENTREGA", emissao.addDays(30)}, {"TOTAL", total}, {"STATUS", status},
                                 {"NUMERO_PEDIDO", QStringLiteral("OC%1").arg(numero)}});
    }
    void item(int empresa, int numero, int seq, double quantidade, const QVariant& faturada, double valor)
    {
        inserir("IT_PEDIDO_VENDA", {{"EMPRESA", empresa}, {"NUMERO", numero}, {"SEQ", seq}, {"PRODUTO", 1},
                                    {"QUANTIDADE", quantidade}, {"QUANTIDADE_FATURADA", faturada}, {"VALOR", valor},
                                    {"TOTAL", quantidade * valor}});
    }
    void nota(int empresa, int numero, int pedido, const char* status)
    {
        inserir("NOTA", {{"EMPRESA", empresa}, {"SERIE", 1}, {"NUMERO", numero}, {"STATUS", status}});
        inserir("IT_NOTA", {{"EMPRESA", empresa}, {"SERIE", 1}, {"NUMERO", numero}, {"SEQ", 1}, {"PEDIDO_NUMERO", pedido}});
    }

    void semear()
    {
        sql(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Outra %1')").arg(outra));
        permitirEmTodasAsEmpresas();
        executar(QStringLiteral("UPDATE OR INSERT INTO CEP (CADASTRO, CIDADE, ESTADO) VALUES ('89999-001', 'BLUMENAU', "
                                "'SC') MATCHING (CADASTRO)"),
                 {});
        representante(EmpresaAtual, 3, "CARLOS REPRESENTACOES LTDA", "CARLOS");
        representante(EmpresaAtual, 7, "ANA VENDAS", "  ");
        representante(outra, 3, "OUTRO CARLOS", "");
        inserir("CLIENTE", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1},
                            {"NOME", "CLIENTEUMDENOMEBEMLONGO LTDA"}, {"FANTASIA", " "}});
        inserir("CLIENTE", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 2}, {"NOME", "DOIS LTDA"}});
        const QDate marco(2024, 3, 5);
        // Issued and billed in the period, one item still open: every block.
        pedido(EmpresaAtual, 101, 3, 1, marco, QDate(2024, 3, 20), 200);
        item(EmpresaAtual, 101, 1, 10, 10, 10);
        item(EmpresaAtual, 101, 2, 5, 2, 20);
        nota(EmpresaAtual, 510, 101, "Faturada");
        nota(EmpresaAtual, 505, 101, "Faturada");
        nota(EmpresaAtual, 500, 101, "Cancelada");
        // Issued before the period, never billed: only still to bill.
        pedido(EmpresaAtual, 102, 3, 2, QDate(2024, 1, 10), QVariant(), 48);
        item(EmpresaAtual, 102, 1, 4, QVariant(), 12);
        // Cancelled: nowhere.
        pedido(EmpresaAtual, 103, 3, 2, marco, QDate(2024, 3, 6), 70, "Cancelado");
        item(EmpresaAtual, 103, 1, 7, QVariant(), 10);
        // Without items: issued, and to bill with nothing.
        pedido(EmpresaAtual, 104, 7, 2, QDate(2024, 3, 31), QVariant(), 0);
        // Billed in the period with its only invoice cancelled: invoice 0.
        pedido(EmpresaAtual, 105, 7, 1, QDate(2024, 2, 1), QDate(2024, 3, 1), 30);
        item(EmpresaAtual, 105, 1, 3, 3, 10);
        nota(EmpresaAtual, 520, 105, "Cancelada");
        // The other company's order under the same representative code.
        pedido(outra, 101, 3, 1, marco, QVariant(), 90);
        item(outra, 101, 1, 9, QVariant(), 10);
    }

    // (representative, block, order) -> quantity, total, invoice.
    using Linhas = std::map<std::tuple<int, int, int>, std::tuple<double, double, int>>;
    Linhas linhas(Tfrmrel_mapa_pedido_venda_por_representante& r)
    {
        Linhas l;
        for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
            const auto f = [&r](const char* n) { return r.tbtemp->field(QString::fromLatin1(n)); };
            l[{f("REPRESENTANTE").asInt(), f("NIVEL").asInt(), f("NUMERO").asInt()}] = {
                f("QUANTIDADE").asDouble(), f("TOTAL").asDouble(), f("NUMERO_NOTA_FISCAL").asInt()};
        }
        return l;
    }

    int outra = 0;
};

} // namespace

TEST_P(PedidosRepresentante, ThreeBlocksPerRepresentant)
{
    semear();
    ScriptedDialogs d;
    Tfrmrel_mapa_pedido_venda_por_representante r;
    r.show();
    // Defaults: this month, the lowest and highest representative.
    EXPECT_EQ(r.periodo.inicial->texto(), "01/03/2024");
    EXPECT_EQ(r.periodo.final->texto(), "31/03/2024");
    EXPECT_EQ(r.representante.inicial->edit->text(), "3");
    EXPECT_EQ(r.representante.final->edit->text(), "7");
    EXPECT_EQ(r.edtempresa->edit->text(), QString::number(EmpresaAtual));

    ASSERT_TRUE(r.PrepararRelatorio());
    const Linhas esperado{
        {{3, 1, 101}, {15, 200, 0}},
        {{3, 2, 101}, {15, 200, 505}}, // the lowest standing invoice
        {{3, 3, 101}, {3, 60, 0}},     // only what is still to bill, at the item's price
        {{3, 3, 102}, {4, 48, 0}},     // no billed quantity: all of it
        {{7, 1, 104}, {0, 0, 0}},
        {{7, 3, 104}, {0, 0, 0}},
        {{7, 2, 105}, {3, 30, 0}},     // its only invoice cancelled
    };
    EXPECT_EQ(linhas(r), esperado);
    // Names: the trade name, or the name when it is blank; cut to 20.
    r.tbtemp->first();
    EXPECT_EQ(r.tbtemp->field("NOME_REPRESENTANTE").asString(), "ANA VENDAS"); // by name first
    EXPECT_EQ(r.tbtemp->field("CIDADE_REPRESENTANTE").asString(), "BLUMENAU - SC");
    EXPECT_EQ(r.tbtemp->field("ENDERECO_REPRESENTANTE").asString(), "RUA DO REP, CENTRO");

    // The pages: each block's total is the sum of its lines.
    const QStringList t = textos(r.layoutRelatorio("qr"));
    std::map<int, double> totalBloco;
    for (const auto& [chave, v] : esperado)
        if (std::get<0>(chave) == 3)
            totalBloco[std::get<1>(chave)] += std::get<1>(v);
    QStringList somas;
    for (int i = t.indexOf("T.O.T.A.L ==>"); i >= 0; i = t.indexOf("T.O.T.A.L ==>", i + 1))
        somas << t.value(i + 2);
    ASSERT_GE(somas.size(), 3) << t.join('|').toStdString();
    // CARLOS's page comes after ANA's: his three blocks are the last three totals.
    for (int nivel = 1; nivel <= 3; ++nivel)
        EXPECT_EQ(somas.at(somas.size() - 4 + nivel), report::formatNumber(totalBloco[nivel], ",0.00")) << nivel;
    EXPECT_TRUE(t.contains("Nota Fiscal"));
    EXPECT_TRUE(t.contains("Previsão Entrega"));
    EXPECT_TRUE(t.contains("Carteira a Faturar"));
    EXPECT_TRUE(t.contains("CLIENTEUMDENOMEBEMLO"));

    // Every company: the other company's order and its own representative's name.
    r.edtempresa->buscar(0);
    EXPECT_EQ(r.edtempresa->nome->text(), "TODAS EMPRESAS...");
    ASSERT_TRUE(r.PrepararRelatorio());
    bool outraEmpresa = false;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        if (r.tbtemp->field("NOME_REPRESENTANTE").asString() == "OUTRO CARLOS") {
            outraEmpresa = true;
            EXPECT_EQ(r.tbtemp->field("NUMERO").asInt(), 101);
            EXPECT_DOUBLE_EQ(r.tbtemp->field("QUANTIDADE").asDouble(), 9);
        }
    EXPECT_TRUE(outraEmpresa);

    // A blank representative code is refused; a period without orders prints nothing.
    r.edtempresa->buscar(EmpresaAtual);
    r.representante.final->edit->clear();
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "Representante Final não informado. Verifique...");
    r.representante.final->buscar(3);
    r.representante.inicial->buscar(7);
    d.answerOk();
    EXPECT_FALSE(r.PrepararRelatorio());
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
}

TEST_P(PedidosRepresentante, StatementsDoNotGrowWithBilledOrders)
{
    semear();
    Tfrmrel_mapa_pedido_venda_por_representante r;
    r.show();
    const auto comandos = [&r]() {
        const qint64 antes = db::Query::executedStatements();
        EXPECT_TRUE(r.PrepararRelatorio());
        return db::Query::executedStatements() - antes;
    };
    const auto faturar = [this](int de, int ate) {
        executarEmLote([&] {
            for (int n = de; n <= ate; ++n) {
                pedido(EmpresaAtual, n, 3, 1, QDate(2024, 3, 2), QDate(2024, 3, 3), 10);
                item(EmpresaAtual, n, 1, 1, 1, 10);
                nota(EmpresaAtual, n, n, "Faturada");
            }
        });
    };
    faturar(1000, 1009);
    const qint64 com10 = comandos();
    EXPECT_EQ(r.tbtemp->recordCount(), 7 + 2 * 10);
    faturar(1010, 1999);
    const qint64 com1000 = comandos();
    EXPECT_EQ(r.tbtemp->recordCount(), 7 + 2 * 1000);
    EXPECT_EQ(com10, com1000);
    EXPECT_LE(com1000, 3);
}

namespace {

// The printed value that follows a label (its n-th occurrence), "<sem>" when absent.
QString aposRotulo(const QStringList& t, const QString& rotulo, int salto, int ocorrencia = 0)
{
    int i = -1;
    for (int k = 0; k <= ocorrencia; ++k)
        if ((i = t.indexOf(rotulo, i + 1)) < 0)
            return QStringLiteral("<sem>");
    return t.value(i + salto);
}

} // namespace

TEST_P(PedidosRepresentante, DetailedListingGroupingsAndStatusColumns)
{
    semear();
    representante(EmpresaAtual, 8, "SEM PEDIDOS", "");
    representante(EmpresaAtual, 9, "INATIVO", "");
    executar("UPDATE REPRESENTANTE_VENDA SET INATIVO = '2' WHERE EMPRESA = :E AND CADASTRO = 9", {{"E", EmpresaAtual}});
    inserir("PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"DESCRICAO", "MESA"}, {"UNIDADE", "UN"}, {"GRUPO", 1}});
    inserir("PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 2}, {"DESCRICAO", "CADEIRA"}, {"UNIDADE", "UN"}, {"GRUPO", 2}});
    inserir("GRUPO_PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"DESCRICAO", "MOVEIS"}});
    inserir("GRUPO_PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 2}, {"DESCRICAO", "ASSENTOS"}});
    // Order 201: two items (one packed), freight per unit, two production
    // orders (linked in reverse of their numbers), a delivery address and an
    // assembly note; on load 5.
    pedido(EmpresaAtual, 201, 3, 2, QDate(2024, 3, 8), QVariant(), 0);
    executar("UPDATE PEDIDO_VENDA SET NUMERO_CARGA = 5, NUMERO_ORCAMENTO = 77, ENDERECO_ENTREGA = 'RUA ENTREGA', "
             "NUMERO_ENDERECO_ENTREGA = '9', OBSERVACAO_PRODUCAO = 'MONTAR NO LOCAL' WHERE EMPRESA = :E AND NUMERO = 201",
             {{"E", EmpresaAtual}});
    inserir("IT_PEDIDO_VENDA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 201}, {"SEQ", 1}, {"PRODUTO", 1}, {"QUANTIDADE", 4},
                                {"QUANTIDADE_FATURADA", 1}, {"VALOR", 25}, {"TOTAL", 100}, {"VALOR_FRETE", 2.5},
                                {"EMBALADO", "Sim"}});
    inserir("IT_PEDIDO_VENDA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 201}, {"SEQ", 2}, {"PRODUTO", 2}, {"QUANTIDADE", 6},
                                {"VALOR", 10}, {"TOTAL", 60}, {"VALOR_FRETE", 1}});
    for (const auto& [numero, impresso] : {std::pair{13, "OP-13"}, std::pair{12, "OP-12"}, std::pair{11, "OP-11"}}) {
        inserir("ORDEM_PRODUCAO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"NUMERO_ORDEM_PRODUCAO", impresso}});
        if (numero != 13)
            inserir("IT_ORDEM_PRODUCAO_PEDIDOS", {{"EMPRESA", EmpresaAtual}, {"ORDEM_PRODUCAO", numero}, {"PEDIDO", 201}});
    }
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Faturado' WHERE EMPRESA = :E AND NUMERO = 105", {{"E", EmpresaAtual}});

    ScriptedDialogs d;
    Tfrmrel_mapa_pedido_venda_detalhado_representante r;
    r.show();
    EXPECT_TRUE(r.cbfiltrar_empresa->isChecked());
    EXPECT_TRUE(r.cbfiltrar_status->isChecked());
    EXPECT_EQ(r.cbstatus->currentText(), "Pendente");
    EXPECT_FALSE(r.cbfiltrar_representante->isChecked());
    EXPECT_FALSE(r.cliente.inicial->edit->isVisible());

    // Pending orders of this company by representative: each item once,
    // whatever the number of production orders, with their numbers joined in
    // the orders' sequence.
    ASSERT_TRUE(r.PrepararRelatorio());
    double quantidade = 0, valor = 0, frete = 0;
    int itens201 = 0;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        quantidade += r.tbtemp->field("QTDE").asDouble();
        valor += r.tbtemp->field("VALOR").asDouble();
        frete += r.tbtemp->field("FRETE").asDouble();
        if (r.tbtemp->field("P_NUMERO").asInt() == 201) {
            ++itens201;
            EXPECT_EQ(r.tbtemp->field("NUMERO_ORDEM_PRODUCAO").asString().toStdString(), "OP-11, OP-12");
        }
    }
    EXPECT_EQ(itens201, 2);
    // 101 (15 ordered, 200), 102 (4, 48), 104 (no item), 201 (10, 160); freight 4 x 2.50 + 6 x 1.
    EXPECT_DOUBLE_EQ(quantidade, 15 + 4 + 10);
    EXPECT_DOUBLE_EQ(valor, 100 + 100 + 48 + 160);
    EXPECT_DOUBLE_EQ(frete, 16);
    EXPECT_EQ(r.pedidosListados(), 4);
    QStringList t = textos(r.layoutRelatorio("qr_referencia_windows"));
    EXPECT_EQ(aposRotulo(t, "T.O.T.A.L    G.E.R.A.L...:", 1), report::formatNumber(quantidade, ",0.000"));
    EXPECT_EQ(aposRotulo(t, "T.O.T.A.L    G.E.R.A.L...:", 2), report::formatNumber(frete, ",0.00"));
    EXPECT_EQ(aposRotulo(t, "T.O.T.A.L    G.E.R.A.L...:", 3), report::formatNumber(valor, ",0.00"));
    EXPECT_TRUE(t.contains("Quantidade Pedidos: 4"));
    EXPECT_TRUE(t.contains("MESA - EMBALADO"));
    EXPECT_TRUE(t.contains("MONTAR NO LOCAL"));
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const QString& s) { return s.startsWith("End. Entrega: RUA ENTREGA, 9 - "); }));
    // The text layout reads the same rows.
    const QStringList texto = textos(r.layoutRelatorio("qr_referencia_dos"));
    EXPECT_EQ(aposRotulo(texto, "T.O.T.A.L    G.E.R.A.L...:", 3), report::formatNumber(valor, ",0.00"));

    // A ticked range lists its active representatives without orders too.
    r.cbfiltrar_representante->setChecked(true);
    r.representante.inicial->buscar(8);
    r.representante.final->buscar(9);
    ASSERT_TRUE(r.PrepararRelatorio());
    QSet<int> representantes;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        representantes << r.tbtemp->field("P_REPRESENTANTE").asInt();
    EXPECT_EQ(representantes, QSet<int>{8});
    t = textos(r.layoutRelatorio("qr_referencia_windows"));
    EXPECT_EQ(aposRotulo(t, "T.O.T.A.L    R.E.P.R.E.S.E.N.T.A.N.T.E..:", 3), "0,00");
    r.cbfiltrar_representante->setChecked(false);

    // Billed orders: the billed quantity and its value.
    r.cbstatus->setCurrentText("Faturado");
    ASSERT_TRUE(r.PrepararRelatorio());
    r.tbtemp->first();
    EXPECT_EQ(r.tbtemp->field("P_NUMERO").asInt(), 105);
    EXPECT_DOUBLE_EQ(r.tbtemp->field("QTDE").asDouble(), 3);
    EXPECT_DOUBLE_EQ(r.tbtemp->field("VALOR").asDouble(), 30);

    // The production-order filter: an existence test on the order.
    r.cbstatus->setCurrentText("Pendente");
    r.cbfiltrar_ordem_producao->setChecked(true);
    r.edtordem_producao->buscar(12);
    EXPECT_EQ(r.edtordem_producao->nome->text(), "OP-12");
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.pedidosListados(), 1);
    EXPECT_EQ(r.tbtemp->recordCount(), 2);
    r.edtordem_producao->buscar(13);
    d.answerOk();
    EXPECT_FALSE(r.PrepararRelatorio());
    // Codes are digits only.
    r.edtordem_producao->edit->setText("1 OR 1=1");
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "Ordem de produção inválido. Informe somente números...");
    r.cbfiltrar_ordem_producao->setChecked(false);

    // By customer: names in order; each line the quantity still to bill and
    // its value (order 201's first item: 4 ordered, 1 billed, at 25).
    r.cbagrupar_cliente->setChecked(true);
    ASSERT_TRUE(r.PrepararRelatorio());
    QStringList clientes;
    double totalDois = 0;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        const QString nome = r.tbtemp->field("C_NOME").asString();
        if (clientes.isEmpty() || clientes.last() != nome)
            clientes << nome;
        const double aFaturar = r.tbtemp->field("I_QUANTIDADE").asDouble() - r.tbtemp->field("I_QUANTIDADE_FATURADA").asDouble();
        EXPECT_DOUBLE_EQ(r.tbtemp->field("QTDE").asDouble(), aFaturar);
        if (r.tbtemp->field("P_CLIENTE").asInt() == 2)
            totalDois += aFaturar * r.tbtemp->field("I_VALOR").asDouble();
        if (r.tbtemp->field("P_NUMERO").asInt() == 201 && r.tbtemp->field("I_SEQ").asInt() == 1)
            EXPECT_DOUBLE_EQ(r.tbtemp->field("VALOR").asDouble(), 75);
    }
    EXPECT_EQ(clientes, QStringList({"CLIENTEUMDENOMEBEMLONGO LTDA", "DOIS LTDA"}));
    t = textos(r.layoutRelatorio("qr_cliente_windows"));
    EXPECT_EQ(aposRotulo(t, "T.O.T.A.L    C.LI.E.N.T.E..:", 3, 1), report::formatNumber(totalDois, ",0.00"));

    // By load: the load of the order, the quantity still to deliver.
    r.cbagrupar_carga->setChecked(true);
    EXPECT_FALSE(r.cbagrupar_cliente->isChecked());
    ASSERT_TRUE(r.PrepararRelatorio());
    t = textos(r.layoutRelatorio("qr_carga"));
    EXPECT_TRUE(t.contains("Carga.: 5"));
    EXPECT_EQ(aposRotulo(t, "T.O.T.A.L    C.A.R.G.A..:", 1, 1), report::formatNumber(3 + 6, ",0.000"));
}

KELMARIS_ON_BOTH_ENGINES(PedidosRepresentante);
