// The operational cash-flow statement: account totals netted by their side,
// synthetic accounts over their subtree, the summary against the balances;
// and from end to end, titles settled through their rules with their account
// postings, the statement on the settlement basis balancing, mailed as PDF.
#include "reports/management/regras_fluxo_caixa_operacional.h"
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_demonstrativo_fluxo_caixa.h"

#include "payables/condicao_pagamento_pagar.h"
#include "platform/os/numbers.h"
#include "receivables/condicao_pagamento.h"
#include "services/lancamento_conta.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

using relatoriosteste::RelatorioTeste;

// Checks the two rules without a database: first the lines built from chart and totals, then the
// summary drawn from such lines.
TEST(FluxoCaixaOperacional, AccountTotalsAndTheSummary)
{
    // Codes are padded with blanks to the full mask, and the keys of the totals must be padded the
    // same way to match. DEVOLVIDAS has no type of its own but nets as revenue, like the accounts
    // above it; the 02 branch has no type at any level and nets as expense.
    const std::vector<ContaFluxoCaixa> contas{
        {QStringLiteral("01.  .  .  .   "), QStringLiteral("RECEITAS"), QStringLiteral("Sintético"), QStringLiteral("Receita")},
        {QStringLiteral("01.01.  .  .   "), QStringLiteral("VENDAS"), QStringLiteral("Sintético"), QStringLiteral("Receita")},
        {QStringLiteral("01.01.01.01.001"), QStringLiteral("A VISTA"), QStringLiteral("Analítico"), QStringLiteral("Receita")},
        {QStringLiteral("01.01.01.01.002"), QStringLiteral("DEVOLVIDAS"), QStringLiteral("Analítico"), QString()},
        {QStringLiteral("01.01.01.01.003"), QStringLiteral("SEM TITULOS"), QStringLiteral("Analítico"), QString()},
        {QStringLiteral("02.  .  .  .   "), QStringLiteral("DESPESAS"), QStringLiteral("Sintético"), QString()},
        {QStringLiteral("02.01.  .  .   "), QStringLiteral("PESSOAL"), QStringLiteral("Sintético"), QString()},
        {QStringLiteral("02.01.01.01.001"), QStringLiteral("SALARIOS"), QStringLiteral("Analítico"), QString()},
        {QStringLiteral("02.01.01.01.002"), QStringLiteral("REEMBOLSOS"), QStringLiteral("Analítico"), QString()},
    };
    // 300 received and 100 paid on one revenue account net to 200; a
    // synthetic account with titles of its own keeps them beside its
    // children's; 20 received on an expense account gives −20.
    const std::map<QString, TotaisContaFluxo> totais{
        {QStringLiteral("01.01.01.01.001"), {0, 10000}}, {QStringLiteral("01.01.01.01.002"), {100, 300}},
        {QStringLiteral("02.01.  .  .   "), {50, 0}},    {QStringLiteral("02.01.01.01.001"), {7000, 0}},
        {QStringLiteral("02.01.01.01.002"), {0, 20}}};
    QStringList linhas;
    // Each total is a pair of paid and received. Revenue is received less paid, so {100, 300}
    // gives 200; expense is paid less received, so {0, 20} gives -20. Account 02.01 adds its own
    // 50 to 7000 - 20 and shows 7030, which 02 repeats. SEM TITULOS has no totals and gets no
    // line.
    const auto fluxo = MontarFluxoCaixa(contas, totais);
    // The level is the number of filled segments less one: 0 for 01, 1 for 01.01 and 4 for a full
    // account. Trimming takes off the blanks at the end of the mask.
    for (const LinhaFluxoCaixa& l : fluxo)
        linhas << QStringLiteral("%1|%2|%3").arg(l.conta.planoContas.trimmed()).arg(l.nivel).arg(os::formatNumber(l.total, 2));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("01.  .  .  .|0|10.200,00"), QStringLiteral("01.01.  .  .|1|10.200,00"),
                                   QStringLiteral("01.01.01.01.001|4|10.000,00"), QStringLiteral("01.01.01.01.002|4|200,00"),
                                   QStringLiteral("02.  .  .  .|0|7.030,00"), QStringLiteral("02.01.  .  .|1|7.030,00"),
                                   QStringLiteral("02.01.01.01.001|4|7.000,00"),
                                   QStringLiteral("02.01.01.01.002|4|-20,00")}))
        << linhas.join(" / ").toStdString();

    // Receipts 10000, expenses 7000, balances 5000 and 7500.
    const std::vector<ContaFluxoCaixa> simples{
        {QStringLiteral("01.  .  .  .   "), QStringLiteral("RECEITAS"), QStringLiteral("Sintético"), QStringLiteral("Receita")},
        {QStringLiteral("01.01.01.01.001"), QStringLiteral("A VISTA"), QStringLiteral("Analítico"), QStringLiteral("Receita")},
        {QStringLiteral("02.  .  .  .   "), QStringLiteral("DESPESAS"), QStringLiteral("Sintético"), QStringLiteral("Despesa")},
        {QStringLiteral("02.01.01.01.001"), QStringLiteral("SALARIOS"), QStringLiteral("Analítico"), QStringLiteral("Despesa")}};
    // Both the synthetic line and its child carry the 10000, so the summary must count the amount
    // once. The chart also skips the levels between 01 and the full account, and the subtree still
    // adds up.
    const ResumoFluxoCaixa r = ResumirFluxoCaixa(
        MontarFluxoCaixa(simples, {{QStringLiteral("01.01.01.01.001"), {0, 10000}}, {QStringLiteral("02.01.01.01.001"), {7000, 0}}}),
        5000, 7500);
    EXPECT_DOUBLE_EQ(r.receitas, 10000);
    EXPECT_DOUBLE_EQ(r.despesas, 7000);
    // The balance is 10000 - 7000 = 3000, the change in the accounts 7500 - 5000 = 2500, and the
    // difference what one leaves unexplained by the other, 500.
    EXPECT_DOUBLE_EQ(r.saldo, 3000);
    EXPECT_DOUBLE_EQ(r.variacao, 2500);
    EXPECT_DOUBLE_EQ(r.diferenca, 500);
}

namespace fluxocaixaoperacional {

// Code of the one bank account; the opening, the payment and the receipt are all posted to it.
constexpr int Banco = 1;
constexpr int FormaDinheiro = 1;
// Settlements in this form are of the accounting type, which the statement leaves out unless the
// screen's box is ticked.
constexpr int FormaContabil = 3;

// Seeds the registers that the settlement rules and the statement need: a bank account, two
// payment forms, a supplier, a customer, a small chart and a title situation.
class FluxoCaixaTela : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_demonstrativo_fluxo_caixa"), 39151);
        const QVariant e = EmpresaAtual;
        // The account starts at 0; its opening balance is posted by the test as an entry, so that
        // it has a date the statement can read.
        inserir(QStringLiteral("CONTA"), {{"EMPRESA", e}, {"CADASTRO", Banco}, {"DESCRICAO", QStringLiteral("BANCO UM")},
                                          {"TIPO_CONTA", QStringLiteral("Conta Corrente")}, {"SALDO", 0}});
        for (const auto& [codigo, tipo] : {std::pair{FormaDinheiro, "Financeiro"}, {FormaContabil, "Contábil"}})
            inserir(QStringLiteral("FORMA_PAGAMENTO"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", QStringLiteral("F")},
                                                        {"TIPO_BAIXA", QString::fromUtf8(tipo)}});
        inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", QStringLiteral("FORNECEDOR UM")}});
        inserir(QStringLiteral("CLIENTE"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", QStringLiteral("CLIENTE UM")}});
        // The account types carry accents and are read as UTF-8, while the other texts are plain
        // ASCII. DESPESAS and FORNECEDORES have an empty entry type and still count as expenses.
        for (const auto& [codigo, descricao, tipo, lancamento] :
             {std::tuple{"01.  .  .  .   ", "RECEITAS", "Sintético", "Receita"},
              {"01.01.01.01.001", "VENDAS", "Analítico", "Receita"},
              {"02.  .  .  .   ", "DESPESAS", "Sintético", ""},
              {"02.01.01.01.001", "FORNECEDORES", "Analítico", ""}})
            inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", e}, {"CADASTRO", QString::fromLatin1(codigo)},
                                                     {"DESCRICAO", QString::fromLatin1(descricao)},
                                                     {"TIPO", QString::fromUtf8(tipo)},
                                                     {"TIPO_LANCAMENTO_FINANCEIRO", QString::fromLatin1(lancamento)}});
        // The test's cash payment and receipt do not name a payment form, so this parameter ties
        // cash to the form of type Financeiro.
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiro);
        // Despite the column's name, the value 1 lets the titles into the statement; the test uses
        // 2 for the situation that keeps them out.
        inserir(QStringLiteral("SITUACAO_TITULO"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("NORMAL")},
                                                    {"NAO_LISTAR_REL_FINANCEIROS", QStringLiteral("1")}});
    }
};

using relatoriosteste::destinoEmail;

} // namespace fluxocaixaoperacional

using fluxocaixaoperacional::FluxoCaixaTela;

// Settles titles through the payables and receivables rules, so titles and bank entries come from
// the same calls and the statement can be held against the balances. The later steps reuse the
// same screen, so their order matters.
TEST_P(FluxoCaixaTela, SettledTitlesBalanceTheStatementMailedAsPdf)
{
    using namespace fluxocaixaoperacional;
    const QDate hoje(2024, 3, 15);
    {
        // The block ends the transaction before the screen is opened.
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The bank's opening, in February.
        LancarContaCorrente(tr, Banco, "Abertura", "", "receita", "", "10/02/2024", 1000, 0);
        // The supplier paid 300 in cash from the bank, the customer 800.
        DocumentoTitulosPagar compra;
        compra.tipoDocumento = QStringLiteral("NF");
        compra.fornecedor = 1;
        compra.numero = 55;
        compra.serie = QStringLiteral("1");
        compra.valorDocumento = 300;
        compra.emissao = hoje;
        compra.planoContas = QStringLiteral("02.01.01.01.001");
        PedidoCondicaoPagar pagamento;
        pagamento.contaDinheiro = Banco;
        // Equal to the document's value, so the title is settled in full and the bank goes down by
        // 300.
        pagamento.valorDinheiro = 300;
        pagamento.dataPagamento = hoje;
        GravarCondicaoPagamentoPagar(tr, compra, pagamento);
        DocumentoTitulos venda;
        venda.tipoDocumento = QStringLiteral("RT");
        venda.cliente = 1;
        venda.numero = 66;
        venda.valorDocumento = 800;
        venda.emissao = hoje;
        // Puts the sale under the revenue branch, as the purchase went under 02; this is how the
        // two amounts reach opposite sides of the summary.
        venda.planoContas = QStringLiteral("01.01.01.01.001");
        venda.situacaoTitulo = 1;
        PedidoCondicaoPagamento recebimento;
        recebimento.tipo = TipoCondicaoPagamento::Dinheiro;
        recebimento.contaDinheiro = Banco;
        recebimento.valorDinheiro = 800;
        recebimento.dataRecebimento = hoje;
        // With this receipt the bank stands at 1000 - 300 + 800 = 1500, the closing balance
        // expected below.
        GravarCondicaoPagamento(tr, venda, recebimento);
        // Until the commit, other transactions do not see the titles or the entries.
        tr.commit();
    }
    // A title in a situation kept out of financial reports stays out of the statement, settled or not.
    inserir(QStringLiteral("SITUACAO_TITULO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 2}, {"DESCRICAO", QStringLiteral("FORA")},
                                                {"NAO_LISTAR_REL_FINANCEIROS", QStringLiteral("2")}});
    inserir(QStringLiteral("RECEBER"), {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("RT")}, {"CLIENTE", 1},
                                        {"NUMERO", 67}, {"SERIE", 1}, {"SEQ", 1}, {"EMISSAO", QDateTime(hoje, QTime())},
                                        {"VALOR", 60}, {"SALDO", 0}, {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")},
                                        {"SITUACAO_TITULO", 2}});
    // The settlement is inserted directly, without a bank entry. If the title were counted,
    // receipts would be 860 and the difference 60 instead of 0.
    inserir(QStringLiteral("IT_RECEBER"), {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("RT")}, {"CLIENTE", 1},
                                           {"NUMERO", 67}, {"SERIE", 1}, {"SEQ", 1}, {"ITEM", 1},
                                           {"FORMA_PAGAMENTO", FormaDinheiro}, {"DATA", QDateTime(hoje, QTime())},
                                           {"VALOR", 60}});

    // The software house whose credit line closes each page.
    sql(QStringLiteral("UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, FONE_01) "
                       "VALUES (1, 'SUPORTE SUL', '(47) 3030-4040') MATCHING (CADASTRO)"));
    // Reopened after the row above is written, so that the printed credit line can show it.
    dm->AbrirParametrosEmpresa();

    testsupport::ScriptedDialogs dialogos;
    Tfrmrel_mapa_demonstrativo_fluxo_caixa r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.cbano->currentText(), QStringLiteral("2024"));
    // The list of years runs to one past the current year.
    EXPECT_EQ(r.cbano->itemText(r.cbano->count() - 1), QStringLiteral("2025"));
    EXPECT_EQ(r.cbmes->currentText(), QStringLiteral("Março"));
    // Nothing generated yet: printing warns.
    dialogos.answerOk();
    // The dialog's answer is already queued, as the click waits for it to close.
    r.btnImprimir->click();
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);

    // Index 2 selects the basis of payment and receipt, the one named in the title, so amounts
    // count by the date they were settled.
    r.cbfiltro->setCurrentIndex(2);
    r.btngerar->click();
    EXPECT_EQ(TituloRelatorio,
              QStringLiteral("Mapa do Demonstrativo do Fluxo de Caixa Operacional do Ano de 2024 por Pagamento\\Recebimento."));
    EXPECT_EQ(r.dbgrid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Março"));
    EXPECT_DOUBLE_EQ(r.resumo().receitas, 800);
    EXPECT_DOUBLE_EQ(r.resumo().despesas, 300);
    // The February entry of 1000 comes before the month and makes the opening balance. Receipts
    // less expenses, 800 - 300, equal the change from 1000 to 1500, so the difference is 0.
    EXPECT_DOUBLE_EQ(r.resumo().saldoInicial, 1000);
    EXPECT_DOUBLE_EQ(r.resumo().saldoFinal, 1500);
    EXPECT_DOUBLE_EQ(r.resumo().diferenca, 0);
    // Chart, the two totals and the balances: the same statements at any size.
    EXPECT_EQ(r.consultas, 5);

    // An accounting settlement counts only when asked for.
    inserir(QStringLiteral("PAGAR"), {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"FORNECEDOR", 1},
                                      {"NUMERO", 56}, {"SERIE", QStringLiteral("1")}, {"SEQ", 1},
                                      {"EMISSAO", QDateTime(hoje, QTime())}, {"VALOR", 40}, {"SALDO", 0},
                                      {"PLANO_CONTAS", QStringLiteral("02.01.01.01.001")}, {"SITUACAO_TITULO", 1}});
    // Like the title above it, this one has no bank entry. Counting its 40 raises the expenses to
    // 340 without moving the balances.
    inserir(QStringLiteral("IT_PAGAR"), {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"FORNECEDOR", 1},
                                         {"NUMERO", 56}, {"SERIE", QStringLiteral("1")}, {"SEQ", 1}, {"ITEM", 1},
                                         {"FORMA_PAGAMENTO", FormaContabil}, {"DATA", QDateTime(hoje, QTime())},
                                         {"VALOR", 40}});
    // The figures change when the statement is generated, so each change of data or of the box is
    // followed by a new click.
    r.btngerar->click();
    EXPECT_DOUBLE_EQ(r.resumo().despesas, 300);
    r.cblistar_titulos_contabeis->setChecked(true);
    r.btngerar->click();
    EXPECT_DOUBLE_EQ(r.resumo().despesas, 340);
    // Taken back and generated again, because the PDF checked below must show a difference of
    // 0,00.
    r.cblistar_titulos_contabeis->setChecked(false);
    r.btngerar->click();

    // Mailed: the PDF of the statement with its summary, the subject of the
    // generated month even after another month is chosen.
    QString assunto;
    QStringList anexos, destinatarios;
    // Replaces the sending of mail with a function that keeps subject, recipients and attachments.
    // It writes to the locals declared above by reference, and they are read after the click.
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString&, const QStringList& d, const QStringList& x) {
        assunto = a;
        destinatarios = d;
        anexos = x;
    });
    // The month is changed without generating again, so the subject has to come from the generated
    // statement and not from the box.
    r.cbmes->setCurrentIndex(5);
    dialogos.onDialog(fluxocaixaoperacional::destinoEmail());
    r.btnImprimir->click();
    EXPECT_EQ(assunto, QStringLiteral("Demonstrativo do Fluxo de Caixa Operacional de Março 2024"));
    // No address was given, and the list then holds one empty entry instead of being empty.
    EXPECT_EQ(destinatarios, QStringList{QString()});
    // Stops here when nothing was attached, since the lines below index the first attachment.
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos[0].endsWith(QStringLiteral("Demonstrativo_Fluxo_Caixa_Operacional.pdf")));
    ASSERT_TRUE(QFile::exists(anexos[0]));
    // Reads the text back out of the PDF, so the checks cover what the recipient would see and not
    // the screen's grid.
    const QString texto = relatoriosteste::textoPdf(anexos[0]);
    EXPECT_TRUE(texto.contains(QStringLiteral("FORNECEDORES"))) << texto.toStdString();
    // The gap between label and value depends on the page layout, so the pattern accepts any run
    // of white space.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total Receitas\\s+800,00"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Variação Disponível\\s+500,00"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Diferença\\s+0,00"))));
    EXPECT_TRUE(texto.contains(QStringLiteral("Desenvolvido por SUPORTE SUL - (47) 3030-4040"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Rua das Flores")));
}

KELMARIS_ON_BOTH_ENGINES(FluxoCaixaTela);
