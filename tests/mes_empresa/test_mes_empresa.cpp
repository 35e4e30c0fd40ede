// A company's month from end to end, on each engine, each step by the rules
// its screens call: the registrations; a purchase order billed by the
// supplier's NF-e file, imported, matched and closed; a production order
// taking the sheet and entering the cabinets; a quote made into an order,
// invoiced with its due dates and authorised; boletos sent in a remittance
// batch and settled by the bank's return with its fees; the supplier paid by
// a cheque that clears. After every step the
// invariants that cross subsystems hold, and a second month in the same
// database keeps them.
#include "tests/support/mes_empresa/passos_mes.h"
#include "tests/support/mes_empresa/passos_relatorios.h"

#include "collection_engine/arquivo_banco.h"
#include "collection_engine/layout_cnab.h"
#include "collection_engine/layouts_remessa.h"
#include "frames/dialogos.h"
#include "invoice/chave_acesso.h"
#include "platform/mail/desktop_mail.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QTemporaryDir>

namespace mes_empresa_teste {

QByteArray Fixture(const QString& nome)
{
    return testearquivos::ler(qEnvironmentVariable("KELMARIS_SOURCE_DIR") + QStringLiteral("/tests/mes_empresa/") +
                              nome);
}

// The supplier's file of a later month: the same goods under the next
// invoice number (and its access key) for the next purchase order.
QByteArray FixtureDoMes(int mes)
{
    QByteArray x = Fixture(QStringLiteral("nfe_fornecedor.xml"));
    if (mes == 0)
        return x;
    const int nota = 4321 + mes;
    const QString chave = MontarChaveAcesso(42, QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                            QStringLiteral("55"), 1, nota, 1, 12345678);
    x.replace("42261211222333000181550010000043211123456780", chave.toLatin1());
    x.replace("<cDV>0</cDV>", "<cDV>" + chave.right(1).toLatin1() + "</cDV>");
    x.replace("<nNF>4321</nNF>", "<nNF>" + QByteArray::number(nota) + "</nNF>");
    x.replace("<nFat>4321</nFat>", "<nFat>" + QByteArray::number(nota) + "</nFat>");
    x.replace("<xPed>1</xPed>", "<xPed>" + QByteArray::number(mes + 1) + "</xPed>");
    return x;
}

} // namespace mes_empresa_teste

using namespace mes_empresa_teste;
namespace me = mes_empresa;

class MesEmpresa : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        PastaServidor = pasta.filePath(QStringLiteral("servidor"));
        QDir().mkpath(PastaServidor);
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 2), QTime(14, 0)); });
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        mail::setDesktopMailProgram({});
        PastaServidor.clear();
        TesteComModulo::TearDown();
    }
    // The electronic-invoice stand-in attaches on its own, which only the
    // server engine allows beside the test's connection: there it is started
    // on each invoice and authorises it; on the embedded engine no one is.
    bool servidor() const { return engine() == testsupport::Engine::Server; }
    std::function<int(int)> autorizador()
    {
        if (!servidor())
            return {};
        if (!nfe) {
            nfe = std::make_unique<CompanheiroTeste>(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine());
            nfe->escrever(QStringLiteral("NFe.autorizar"), QString());
        }
        return [this](int nota) { return nfe->gerar(nota); };
    }
    std::unique_ptr<CompanheiroTeste> nfe;
    // The user's mail program: a stand-in that takes what it is given.
    QString programaEmail()
    {
        const QString programa = pasta.filePath(QStringLiteral("xdg-email"));
        testearquivos::escrever(programa, "#!/bin/sh\nexit 0\n", true);
        return programa;
    }
    QTemporaryDir pasta;
    std::string valor(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toStdString(); }
    void invariantes(const char* passo)
    {
        const QStringList quebras = me::ConferirInvariantes(banco, EmpresaAtual);
        EXPECT_TRUE(quebras.isEmpty()) << passo << ":\n" << quebras.join('\n').toStdString();
    }
};

TEST_P(MesEmpresa, PurchaseProductionAndSaleKeepTheLedgersTogether)
{
    testsupport::ScriptedDialogs dialogos;
    // 1. Registrations.
    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    invariantes("registrations");

    // 2. Purchase: 100 kg of sheet at 5.00, the order billed by the entry.
    const me::Compra compra = me::Comprar(banco, EmpresaAtual, Fixture("nfe_fornecedor.xml"), 100, 5);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(compra.pedido, 1); // the file's xPed
    EXPECT_EQ(valor("SELECT STATUS || '|' || FORNECEDOR || '|' || NOTA || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM "
                    "ENTRADA WHERE EMPRESA = :E"),
              "Lançada|10|4321|500.00");
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,3)) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100"),
              "100");
    // Costs: the entry is the material's last purchase; its cost is the
    // price less the 12% ICMS credited (5.00 - 0.60).
    EXPECT_EQ(valor("SELECT CAST(COMPRA_PRECO AS NUMERIC(15,2)) || '|' || COMPRA_ENTRADA || '|' || "
                    "CAST(COMPRA_ULTIMO_CUSTO AS NUMERIC(15,4)) || '|' || CAST(COMPRA_CUSTO_MEDIO AS NUMERIC(15,4)) "
                    "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 100"),
              "5.00|" + std::to_string(compra.entrada) + "|4.4000|4.4000");
    EXPECT_EQ(valor("SELECT LIST(CAST(VALOR AS NUMERIC(15,2)) || '@' || CAST(VENCIMENTO AS DATE), ' ') FROM PAGAR "
                    "WHERE EMPRESA = :E AND FORNECEDOR = 10"),
              "500.00@2027-01-01");
    EXPECT_EQ(valor("SELECT CAST(QUANTIDADE_FATURADA AS NUMERIC(15,3)) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E"),
              "100");
    invariantes("purchase");

    // 3. Production: four cabinets, 12.5 kg of sheet each.
    const me::Producao producao = me::Produzir(banco, EmpresaAtual, 4);
    EXPECT_EQ(valor("SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM (SELECT CADASTRO, SALDO FROM "
                    "PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO)"),
              "100:50.000 200:4.000");
    // Both ways in the ledger: the sheet out by the requisition, the cabinets in by the write-off.
    EXPECT_EQ(valor("SELECT LIST(PRODUTO || ':' || CAST(COALESCE(ENTRADA, 0) AS NUMERIC(15,3)) || ':' || "
                    "CAST(COALESCE(SAIDA, 0) AS NUMERIC(15,3)), ' ') FROM (SELECT * FROM MOVIMENTACAO_ESTOQUE WHERE "
                    "EMPRESA = :E ORDER BY NUMERO)"),
              "100:100.000:0.000 100:0.000:50.000 200:4.000:0.000");
    EXPECT_EQ(valor("SELECT O.STATUS || '|' || (SELECT LIST(PRODUTO || ':' || CAST(COALESCE(QUANTIDADE_BAIXADA, 0) AS "
                    "NUMERIC(15,3)), ' ') FROM IT_ORDEM_PRODUCAO I WHERE I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO) "
                    "FROM ORDEM_PRODUCAO O WHERE O.EMPRESA = :E AND O.NUMERO = " + QString::number(producao.ordem)),
              "Fechada|200:4.000 100:50.000");
    invariantes("production");

    // 4. Sale: three cabinets at 450.00, quoted, ordered with the terms of
    // 28 and 56 days, invoiced whole and, on the server, authorised.
    const bool servidor = this->servidor();
    const me::Venda venda = me::Vender(banco, EmpresaAtual, 3, 450, autorizador());
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(valor("SELECT STATUS || '|' || CLIENTE || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM NOTA WHERE EMPRESA = :E"),
              (servidor ? "NFE Autorizada" : "Pendente") + std::string("|20|1350.00"));
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,3)) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 200"), "1");
    // Two instalments, each carrying the representative's 5% on the invoice.
    EXPECT_EQ(valor("SELECT LIST(DOCUMENTO || ':' || CAST(VENCIMENTO AS DATE) || ':' || CAST(VALOR AS NUMERIC(15,2)) || "
                    "':' || CAST(SALDO AS NUMERIC(15,2)) || ':' || CAST(COALESCE(VALOR_COMISSAO_FATURA, 0) AS "
                    "NUMERIC(15,2)), ' ') FROM (SELECT * FROM RECEBER WHERE EMPRESA = :E ORDER BY SEQ)"),
              "NF:2026-12-30:675.00:675.00:33.75 NF:2027-01-27:675.00:675.00:33.75");
    // The order billed once, by the items picked from it; authorised, it is "Faturado".
    EXPECT_EQ(valor("SELECT P.STATUS || '|' || CAST(I.QUANTIDADE_FATURADA AS NUMERIC(15,3)) FROM PEDIDO_VENDA P JOIN "
                    "IT_PEDIDO_VENDA I ON I.EMPRESA = P.EMPRESA AND I.NUMERO = P.NUMERO WHERE P.EMPRESA = :E AND "
                    "P.NUMERO = " + QString::number(venda.pedido)),
              (servidor ? "Faturado" : "Pendente") + std::string("|3.000"));
    invariantes("sale");

    // 5. Collection: boletos for the two titles, sent to the user's mail
    // program; the account's remittance batch read against the bank's
    // published layout; the bank's return pays both, each less a 1.50 fee.
    mail::setDesktopMailProgram(programaEmail());
    dialogos.onDialog([](QDialog& d) {
        auto& destino = dynamic_cast<TfrmDestino&>(d);
        d.show();
        destino.rbemail->click();
        destino.btnOk->click();
        return d.result();
    });
    const me::Remessa remessa = me::EnviarBoletos(banco, EmpresaAtual, venda.nota);
    mail::setDesktopMailProgram({});
    ASSERT_EQ(remessa.boletos.size(), 2);
    const QStringList linhas = LerArquivoBanco(remessa.arquivo);
    ASSERT_EQ(linhas.size(), 4); // header, two titles, trailer
    const layout_cnab::Layout* tabela = TabelaRemessa(QStringLiteral("237"), laCNAB400);
    ASSERT_NE(tabela, nullptr);
    for (const layout_cnab::Falha& f : layout_cnab::ValidarArquivo(*tabela, linhas))
        ADD_FAILURE() << f.Mensagem().toStdString();
    EXPECT_EQ(valor("SELECT LIST(BOLETO_STATUS || ':' || BOLETO_LOTE) FROM (SELECT * FROM RECEBER WHERE EMPRESA = :E "
                    "ORDER BY SEQ)"),
              "Enviado:1,Enviado:1");
    invariantes("remittance");
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 31), QTime(9, 0)); });
    const me::Baixa baixa = me::BaixarRetornoBanco(
        banco, me::RetornoBradesco({{remessa.boletos[0], 67500, 67500, 150}, {remessa.boletos[1], 67500, 67500, 150}},
                                   QDate(2026, 12, 30)));
    EXPECT_EQ(baixa.baixados, 2);
    EXPECT_DOUBLE_EQ(baixa.tarifas, 3.0);
    EXPECT_EQ(valor("SELECT LIST(CAST(SALDO AS NUMERIC(15,2)) || ':' || CAST(VALOR_RECEBIDO AS NUMERIC(15,2))) FROM "
                    "(SELECT * FROM RECEBER WHERE EMPRESA = :E ORDER BY SEQ)"),
              "0.00:675.00,0.00:675.00");
    // The fee, a paid payable of the bank; the account moved by what the bank credited.
    EXPECT_EQ(valor("SELECT LIST(DOCUMENTO || ':' || FORNECEDOR || ':' || CAST(VALOR AS NUMERIC(15,2)) || ':' || "
                    "CAST(SALDO AS NUMERIC(15,2))) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'TR'"),
              "TR:50:3.00:0.00");
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,2)) FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 2"), "1347");
    invariantes("return");
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 2), QTime(14, 0)); });

    // 6. The supplier's title paid by cheque (leaf 101), cleared ten days later.
    const int cheque = me::PagarComCheque(banco, EmpresaAtual, 101, 10);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(valor("SELECT CAST(SALDO AS NUMERIC(15,2)) || '|' || (SELECT LIST(CAST(I.VALOR AS NUMERIC(15,2)) || ':' || "
                    "I.FORMA_PAGAMENTO || ':' || I.CHEQUE_EMITIDO) FROM IT_PAGAR I WHERE I.EMPRESA = P.EMPRESA AND "
                    "I.NUMERO = P.NUMERO AND I.FORNECEDOR = P.FORNECEDOR) FROM PAGAR P WHERE P.EMPRESA = :E"),
              "0.00|500.00:7:" + std::to_string(cheque));
    EXPECT_EQ(valor("SELECT STATUS || '|' || CAST(TOTAL AS NUMERIC(15,2)) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND "
                    "NUMERO = " + QString::number(cheque)),
              "Baixado|500.00");
    // The account moved only when the bank paid the cheque.
    EXPECT_EQ(valor("SELECT CAST(C.SALDO AS NUMERIC(15,2)) || '|' || (SELECT LIST(CAST(I.DATA AS DATE) || ':' || "
                    "CAST(COALESCE(I.DEBITO, 0) AS NUMERIC(15,2))) FROM IT_CONTA I WHERE I.EMPRESA = C.EMPRESA AND "
                    "I.CONTA = C.CADASTRO) FROM CONTA C WHERE C.EMPRESA = :E AND C.CADASTRO = 1"),
              "-500.00|2026-12-12:500.00");
    invariantes("cheque");

    // 8. The month's reports: each total they print is the one the month's
    // rows give, and those are the figures of the month above.
    {
        concederAcesso(me::FormulariosRelatorios());
        const me::RelatoriosMes relatorios =
            me::ConferirRelatorios(banco, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31));
        EXPECT_TRUE(relatorios.Divergencias().isEmpty()) << relatorios.Divergencias().join('\n').toStdString();
        // The invoice is billed once authorised; until then no map lists it.
        const bool autorizada = valor("SELECT STATUS FROM NOTA WHERE EMPRESA = :E") == "NFE Autorizada";
        namespace f = me::figura;
        const std::pair<QString, QString> impressos[] = {
            {f::EstoqueInicial, "0,000"}, {f::EstoqueEntradas, "100,000"}, {f::EstoqueSaidas, "50,000"},
            {f::EstoqueFinal, "50,000"}, {f::EstoqueValor, "220,000"}, // at the last cost, 4.40
            {f::ProdutoPecas, "1,000"}, {f::ProdutoValor, "450,000"}, // 4 made, 3 sold, at the sale price
            {f::ReceberValor, "1.350,00"}, {f::ReceberRecebidoDosEmitidos, "1.350,00"}, {f::ReceberRecebido, "1.350,00"},
            {f::PagarValor, "503,00"}, {f::PagarSaldo, "0,00"}, {f::PagarPago, "503,00"}, // the sheet and the fees
            {f::FluxoReceitas, "1.350,00"}, {f::FluxoDespesas, "503,00"}, {f::FluxoSaldoInicial, "0,00"},
            {f::FluxoSaldoFinal, "847,00"}, {f::FluxoDiferenca, "0,00"},
            {f::VendasQuantidade, autorizada ? "3,000" : "sem dados"},
            {f::VendasTotal, autorizada ? "1.350,00" : "sem dados"},
            {f::ComprasQuantidade, "100,00"}, {f::ComprasTotal, "500,00"}};
        for (const auto& [nome, impresso] : impressos)
            EXPECT_EQ(relatorios.Impresso(nome), impresso) << nome.toStdString();
    }
}

// The same month run twice in one database: the second month's purchase,
// production and sale keep every invariant, and the balances carry on.
TEST_P(MesEmpresa, ASecondMonthInTheSameDatabaseKeepsTheInvariants)
{
    testsupport::ScriptedDialogs dialogos;
    me::Registrar(banco, EmpresaAtual);
    dm->AbrirParametrosEmpresa();
    for (int mes : {0, 1}) {
        SCOPED_TRACE(mes);
        DefinirRelogioEstacao([mes] { return QDateTime(QDate(2026, 12, 2).addMonths(mes), QTime(14, 0)); });
        const me::Compra compra = me::Comprar(banco, EmpresaAtual, FixtureDoMes(mes), 100, 5);
        EXPECT_EQ(compra.pedido, mes + 1);
        invariantes("purchase");
        me::Produzir(banco, EmpresaAtual, 4);
        invariantes("production");
        me::Vender(banco, EmpresaAtual, 3, 450, autorizador());
        invariantes("sale");
    }
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(valor("SELECT LIST(CADASTRO || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM (SELECT CADASTRO, SALDO FROM "
                    "PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO)"),
              "100:100.000 200:2.000");
    EXPECT_EQ(valor("SELECT (SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E) || '|' || (SELECT COUNT(*) FROM RECEBER "
                    "WHERE EMPRESA = :E) || '|' || (SELECT LIST(STATUS) FROM (SELECT STATUS FROM PEDIDO_COMPRA WHERE "
                    "EMPRESA = :E ORDER BY NUMERO)) FROM RDB$DATABASE"),
              "2|4|Faturado,Faturado");
    EXPECT_EQ(valor("SELECT LIST(STATUS) FROM (SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E ORDER BY NUMERO)"),
              servidor() ? "Faturado,Faturado" : "Pendente,Pendente");

    // 8. Each month's reports agree with its rows, the second one's opening
    // stock being what the first one left.
    {
        concederAcesso(me::FormulariosRelatorios());
        const me::RelatoriosMes dezembro =
            me::ConferirRelatorios(banco, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31));
        const me::RelatoriosMes janeiro = me::ConferirRelatorios(banco, EmpresaAtual, QDate(2027, 1, 1), QDate(2027, 1, 31));
        EXPECT_TRUE(dezembro.Divergencias().isEmpty()) << dezembro.Divergencias().join('\n').toStdString();
        EXPECT_TRUE(janeiro.Divergencias().isEmpty()) << janeiro.Divergencias().join('\n').toStdString();
        namespace f = me::figura;
        EXPECT_EQ(dezembro.Impresso(f::EstoqueFinal), "50,000");
        EXPECT_EQ(janeiro.Impresso(f::EstoqueInicial), "50,000");
        EXPECT_EQ(janeiro.Impresso(f::EstoqueFinal), "100,000");
        // The cabinets on each last day, on both engines alike: January's
        // production and sale undone at the end of December.
        EXPECT_EQ(dezembro.Impresso(f::ProdutoPecas), "1,000");
        EXPECT_EQ(janeiro.Impresso(f::ProdutoPecas), "2,000");
        EXPECT_EQ(dezembro.Impresso(f::ReceberValor), "1.350,00");
        EXPECT_EQ(janeiro.Impresso(f::ReceberValor), "1.350,00");
    }
}

KELMARIS_ON_BOTH_ENGINES(MesEmpresa);
