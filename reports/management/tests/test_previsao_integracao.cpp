// The cash-flow forecast from end to end: a supplier's document paid partly
// in cash, partly by a company cheque and in instalments, a customer's
// document in instalments with a cash part, and a purchase order line, each
// stored through the rules their screens call; the forecast opened from its
// menu entry, generated, previewed and saved as PDF, the PDF read back.
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_previsao_fluxo_caixa.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "payables/condicao_pagamento_pagar.h"
#include "platform/os/numbers.h"
#include "purchasing/pedido_compra.h"
#include "receivables/condicao_pagamento.h"
#include "services/lancamento_conta.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

using relatoriosteste::RelatorioTeste;

namespace previsaointegracao {

// The master rows are stored under these codes, and the documents and the purchase order refer to
// them by the same constants, so a changed value moves on both sides.
constexpr int Banco = 1;
constexpr int FormaDinheiro = 1;
constexpr int FormaChequeEmitido = 2;
constexpr int Fornecedor = 5;
constexpr int Cliente = 6;
constexpr int Material = 40;

// Expected rows and amounts read from the screen both pass through this two-decimal formatter, so
// they are compared as the text a user sees and not on the last bits of a double.
QString dinheiro(double v) { return os::formatNumber(v, 2); }

// Adds to the report fixture the master data that the documents, the order and the parameters
// refer to. It stores no movement: the opening posting, the titles and the order come from the
// test itself.
class PrevisaoIntegracao : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_previsao_fluxo_caixa"), 39111);
        const QVariant e = EmpresaAtual;
        // SALDO starts at 0, so the bank's figure comes from postings alone. Whatever the name
        // NAO_LISTA_PREVISAO_FLUXO_CAIXA suggests, a bank stored with "1" is expected in the
        // forecast here: its balance opens the walk and its name is looked for in the PDF.
        inserir(QStringLiteral("CONTA"), {{"EMPRESA", e}, {"CADASTRO", Banco}, {"DESCRICAO", QStringLiteral("BANCO UM")},
                                          {"TIPO_CONTA", QStringLiteral("Conta Corrente")}, {"SALDO", 0},
                                          {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", QStringLiteral("1")}});
        // Naming std::pair in the first entry fixes the element type of the braced list, and the
        // second entry is converted to it. The two rows differ in their code alone; the parameters
        // set at the end tell cash from an issued cheque.
        for (const auto& [codigo, tipo] : {std::pair{FormaDinheiro, "Financeiro"}, {FormaChequeEmitido, "Financeiro"}})
            inserir(QStringLiteral("FORMA_PAGAMENTO"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", QStringLiteral("F")},
                                                        {"TIPO_BAIXA", QString::fromLatin1(tipo)}});
        inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", Fornecedor}, {"NOME", QStringLiteral("MALHAS SUL")}});
        inserir(QStringLiteral("CLIENTE"), {{"EMPRESA", e}, {"CADASTRO", Cliente}, {"NOME", QStringLiteral("LOJA NORTE")}});
        // The customer's document points at this row through situacaoTitulo = 1, and its
        // instalments are expected in the forecast with both flags at "1".
        inserir(QStringLiteral("SITUACAO_TITULO"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("NORMAL")},
                                                    {"NAO_LISTAR_REL_FINANCEIROS", QStringLiteral("1")},
                                                    {"NAO_LISTA_PREVISAO_FLUXO_CAIXA", QStringLiteral("1")}});
        // Both units are KG, so the 10 bought and the 10 consumed are the same quantity and the
        // expected amount needs no conversion.
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", e}, {"CADASTRO", Material}, {"DESCRICAO", QStringLiteral("FIO")},
                                            {"REFERENCIA", QStringLiteral("FIO40")}, {"UNIDADE", QStringLiteral("KG")},
                                            {"UNIDADE_COMPRA", QStringLiteral("KG")}});
        // Bound by reference, so the two codes are set in the current company's parameters and not
        // in a copy.
        auto& p = ParsisEmpresaAtual();
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiro);
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO, FormaChequeEmitido);
    }
};

} // namespace previsaointegracao

using namespace previsaointegracao;

// Expected rows are worked out from the same requests that are handed to the storing rules, not
// read back from the tables, so an amount lost on the way to the database, the screen or the PDF
// shows up as a difference.
TEST_P(PrevisaoIntegracao, DocumentsStoredByTheirRulesReachThePrintedForecast)
{
    // The station's date is 15/03/2024; the bank opens with 1000.
    const QDate hoje(2024, 3, 15);
    {
        // Committed before the documents are stored, so their cash parts move a bank that already
        // holds 1000.
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, Banco, "Abertura", "", "receita", "", "01/03/2024", 1000, 0);
        tr.commit();
    }

    // The supplier's document of 750: 100 in cash from the bank, a company
    // cheque of 150 for the 25th and two instalments of 250.
    DocumentoTitulosPagar compra;
    compra.tipoDocumento = QStringLiteral("NF");
    compra.fornecedor = Fornecedor;
    compra.numero = 321;
    compra.serie = QStringLiteral("1");
    // Equals the parts set below: 100 + 150 + 2 x 250 = 750. A change to one of them has to be
    // carried to the total.
    compra.valorDocumento = 750;
    compra.emissao = hoje;
    compra.nomeDocumento = QStringLiteral("NF 321");
    PedidoCondicaoPagar pagamento;
    pagamento.contaDinheiro = Banco;
    pagamento.valorDinheiro = 100;
    pagamento.dataPagamento = hoje;
    pagamento.chequesEmitidos =
        GerarChequesEmitidosPagar(Banco, QStringLiteral("BANCO UM"), 851, QDate(2024, 3, 25), 1, 150, QString());
    pagamento.dataBaixaEmpresa = hoje;
    pagamento.parcelas = GerarParcelasPagar(QDate(2024, 3, 28), 2, 250, hoje, false);
    // The customer's document of 650: 50 in cash to the bank, two instalments.
    DocumentoTitulos venda;
    venda.tipoDocumento = QStringLiteral("RT");
    venda.cliente = Cliente;
    venda.numero = 77;
    venda.valorDocumento = 650;
    venda.emissao = hoje;
    venda.referencia = QStringLiteral("RT 77");
    venda.situacaoTitulo = 1;
    PedidoCondicaoPagamento recebimento;
    recebimento.tipo = TipoCondicaoPagamento::APrazo;
    // Unlike the payable above, which carries its instalments ready made, this request gives a
    // count and a first due date. 650 less 50 in cash leaves 600 for the two instalments.
    recebimento.parcelas = 2;
    recebimento.primeiroVencimento = QDate(2024, 3, 20);
    recebimento.contaDinheiro = Banco;
    recebimento.valorDinheiro = 50;
    recebimento.dataRecebimento = hoje;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        GravarCondicaoPagamentoPagar(tr, compra, pagamento);
        GravarCondicaoPagamento(tr, venda, recebimento);
        tr.commit();
    }
    // A purchase order shipped on 10/03 at 30 days: 10 kg at 12 to pay on 09/04.
    inserir(QStringLiteral("PEDIDO_COMPRA"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", 900}, {"FORNECEDOR", Fornecedor},
                                              {"EMISSAO", QDateTime(QDate(2024, 3, 1), QTime())},
                                              {"DATA_EMBARQUE", QDateTime(QDate(2024, 3, 10), QTime())},
                                              {"STATUS", QStringLiteral("Pendente")}, {"DIAS_01", 30}});
    pedidocompra::Item item;
    item.empresa = EmpresaAtual;
    item.numero = 900;
    item.materiaPrima = Material;
    item.linha.quantidadeCompra = 10;
    item.linha.quantidadeConsumo = 10;
    item.linha.valor = 12;
    // The order's header went straight into its table, but the line passes through the rule. A
    // refusal comes back as a result with a message, so the test stops here and prints it instead
    // of failing later on a missing 09/04.
    const pedidocompra::ResultadoItem gravado = GravarItemPedidoCompra(banco, item, pedidocompra::ParametrosAtuais());
    ASSERT_TRUE(gravado.gravado) << gravado.mensagem.toStdString();

    // What the forecast should show, from the requests above: per day, what
    // is paid and what is received; the start is the bank's balance after
    // the two cash parts (the cheque falls after the reference date).
    std::map<QDate, std::pair<double, double>> porDia;
    // The map keeps the days in date order, which the running balance depends on, and adds up
    // movements falling on one day. A day met for the first time starts at 0 and 0.
    for (const ParcelaPagar& p : pagamento.parcelas)
        porDia[p.vencimento].first += p.valor;
    for (const ChequeEmitidoPagar& c : pagamento.chequesEmitidos)
        porDia[c.vencimento].first += c.valor;
    const QList<double> parcelasVenda = ParcelasCondicao(venda, recebimento.valorDinheiro, recebimento.parcelas);
    for (int i = 0; i < parcelasVenda.size(); ++i)
        porDia[recebimento.primeiroVencimento.addMonths(i)].second += parcelasVenda[i];
    // 10/03 plus 30 days is 21 days to the end of March and 9 more; 10 x 12 gives 120.
    porDia[QDate(2024, 4, 9)].first += item.linha.quantidadeConsumo * item.linha.valor;
    const double inicial = 1000 - pagamento.valorDinheiro + recebimento.valorDinheiro;
    // Checks the stored balance before the report opens: 1000 - 100 + 50 = 950. A failure here
    // points to the postings and not to the forecast.
    EXPECT_EQ(ler(QStringLiteral("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = :C"),
                  {{"E", EmpresaAtual}, {"C", Banco}})
                  .toDouble(),
              inicial);
    double totalPagar = 0, totalReceber = 0;
    QStringList dias;
    double saldo = inicial;
    // The balance runs from day to day: 950 + 600 to receive - 770 to pay (150 + 500 + 120) ends
    // at 780. The '|' between the fields is used again below to split each row for the PDF check.
    for (const auto& [dia, valores] : porDia) {
        totalPagar += valores.first;
        totalReceber += valores.second;
        saldo += valores.second - valores.first;
        dias << QStringLiteral("%1|%2|%3|%4").arg(dia.toString(QStringLiteral("dd/MM/yyyy")), dinheiro(valores.first),
                                                  dinheiro(valores.second), dinheiro(saldo));
    }
    // Receipts on 20/03 and a month later, the cheque on 25/03, two supplier instalments from
    // 28/03 and the order on 09/04 make six separate days.
    ASSERT_EQ(porDia.size(), 6u);

    testsupport::ScriptedDialogs dialogos;
    QMainWindow janela;
    // A QPointer turns null when the screen is deleted, which lets the test check it again before
    // closing it at the end.
    QPointer<Tfrmrel_mapa_previsao_fluxo_caixa> tela = relatoriosteste::abrirPeloMenu<Tfrmrel_mapa_previsao_fluxo_caixa>(
        janela, QStringLiteral("4.4.3 - Mapa da Previsão do Fluxo de Caixa..."));
    ASSERT_FALSE(tela.isNull());
    EXPECT_EQ(*tela->edtdata_referencia->data(), hoje);
    // Ticked before generating, since the expected rows include the cheque of 25/03 and the order
    // of 09/04.
    tela->cbcheques_emitidos->setChecked(true);
    tela->cbpedidos_compra_pendentes->setChecked(true);
    tela->btngerar->click();
    QStringList gerados;
    db::RecordSet& t = *tela->tbtemp;
    for (t.first(); !t.eof(); t.next())
        gerados << QStringLiteral("%1|%2|%3|%4").arg(t.field("VENCIMENTO").asDate().toString(QStringLiteral("dd/MM/yyyy")),
                                                     dinheiro(t.field("TOTAL_PAGAR").asDouble()),
                                                     dinheiro(t.field("TOTAL_RECEBER").asDouble()),
                                                     dinheiro(t.field("SALDO").asDouble()));
    EXPECT_EQ(gerados, dias);
    EXPECT_EQ(tela->edtsaldo_disponivel->text(), dinheiro(inicial));
    EXPECT_EQ(tela->edttotal_pagar->text(), dinheiro(totalPagar));
    EXPECT_EQ(tela->edttotal_receber->text(), dinheiro(totalReceber));
    EXPECT_EQ(tela->edtsaldo->text(), dinheiro(saldo));

    // "&Imprimir" to the preview, saved as PDF from there.
    QTemporaryDir pasta;
    // The folder is deleted with pasta at the end of the test, so the PDF has to be read before
    // then.
    const QString pdf = pasta.filePath(QStringLiteral("previsao_fluxo.pdf"));
    bool salvo = false;
    // Both answers are prepared before the click, which leads through the destination dialog to
    // the preview.
    dialogos.onDialog(relatoriosteste::destinoVideo());
    relatoriosteste::salvarPdfAoVisualizar(pdf, salvo);
    tela->btnImprimir->click();
    ASSERT_TRUE(salvo);
    if (tela)
        tela->close();

    const QString texto = relatoriosteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Mapa da Previsão do Fluxo de Caixa de 15/03/2024"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("SALDO INICIAL..: ") + dinheiro(inicial)));
    EXPECT_TRUE(texto.contains(QStringLiteral("BANCO UM")));
    for (const QString& d : dias) {
        const QStringList c = d.split(QLatin1Char('|'));
        // Spacing between columns in extracted text is not fixed, hence \s+. The fields are
        // escaped because a dot in an amount would otherwise match any character.
        EXPECT_TRUE(texto.contains(QRegularExpression(QRegularExpression::escape(c[0]) + QStringLiteral("\\s+")
                                                      + QRegularExpression::escape(c[1]) + QStringLiteral("\\s+")
                                                      + QRegularExpression::escape(c[2]) + QStringLiteral("\\s+")
                                                      + QRegularExpression::escape(c[3]))))
            << d.toStdString();
    }
}

// TEST_P declares a pattern without parameters; the test runs through the instances made here.
KELMARIS_ON_BOTH_ENGINES(PrevisaoIntegracao);
