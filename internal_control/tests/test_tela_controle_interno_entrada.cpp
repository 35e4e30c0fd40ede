// The entry internal control screen: the road from a purchase order through
// F12, the item's confirmation, a due date typed on its grid, "Fechar", a
// payment, "Reabrir" and the deletion that gives stock, costs and cash back;
// the header's duplicate document and refusals; the item editor's rules.
#include "internal_control/cabecalho_controle_interno_entrada.h"
#include "internal_control/editor_itens_controle_entrada.h"
#include "internal_control/fechamento_controle_interno_entrada.h"
#include "internal_control/itens_controle_interno_entrada.h"
#include "internal_control/telas_internal_control.h"
#include "internal_control/umov_controle_interno_entrada.h"

#include "frames/grade_detalhe.h"
#include "parties/ucons_fornecedor.h"
#include "treasury/baixa_pagar.h"
#include "purchase_invoice/custo_compra_entrada.h"
#include "services/lancamento_conta.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/grade_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/senha_prevencao_teste.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_pagar_teste.h"
#include "tests/support/tratador_programa.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using testsupport::ScriptedDialogs;

namespace {

const QDate HojeTela(2026, 3, 10);
constexpr int FornecedorTela = 62;
constexpr int MaterialTela = 801;
constexpr int CaixaTela = 1;
constexpr int DinheiroTela = 1;
const QString CnpjTela = QStringLiteral("11.222.333/0001-81");
const QString CompraTela = QStringLiteral("1.102");

// The supplier lookup: the supplier of the test chosen, with its CNPJ, as the
// lookup answers it.
class ConsultaFornecedorTela : public ConsultaRoteirizada {
protected:
    void showEvent(QShowEvent* e) override
    {
        ConsultaRoteirizada::showEvent(e);
        CnpjCpfSelecionado = CnpjTela;
    }
};

class TelaControleEntrada : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasInternalControl();
        concederAcesso({QStringLiteral("frmmov_controle_interno_entrada")});
        DefinirRelogioEstacao([] { return QDateTime(HojeTela, QTime(9, 30)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'CURITIBA', 'PR')", {{"C", 90000 + EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO, CIDADE, CNPJ_CPF) VALUES (:E, 62, 'ACME', "
                 "'1', :C, '11.222.333/0001-81')",
                 {{"E", EmpresaAtual}, {"C", 90000 + EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, GERA_DUPLICATA, GERA_CREDITO_DEBITO_PIS, MOVIMENTA_ESTOQUE) VALUES "
                 "(:E, '1.102', 'COMPRA', '2', '2', '2', '2', '2')",
                 e);
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '2.102', 'COMPRA FORA')", e);
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'UN', 0)", e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, "
                 "TIPO_MATERIA_PRIMA, INATIVO, COMPRA_QUANTIDADE, COMPRA_PRECO, COMPRA_ENTRADA, COMPRA_TIPO_ENTRADA, "
                 "COMPRA_ULTIMO_CUSTO, COMPRA_CUSTO_MEDIO) VALUES (:E, 801, 'CHAPA', 'UN', '2', 50, '2', '1', 5, 9, 3, "
                 "'NF', 9.5, 9.25)",
                 e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_MATERIA_PRIMA, INATIVO) VALUES "
                 "(:E, 1, 'DIVERSOS', 'UN', '2', '1')",
                 e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES "
                 "(:E, '02.01.01.01.001', 'COMPRAS', 'Analítico', 'Despesa')",
                 e);
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
                 "'Conta Corrente', 0)",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 e);
        Parsis& p = ParsisEmpresaAtual();
        p.definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Controle Interno"));
        p.definir(parsis::Coluna::ESTADO, QStringLiteral("PR"));
        p.definir(parsis::Coluna::ALIQUOTA_PIS, 1.65);
        db::Transaction tr(banco, db::readCommittedNoWait());
        LancarContaCorrente(tr, CaixaTela, "Abertura", "", "receita", "", "01/03/2026", 1000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    std::unique_ptr<Tfrmmov_controle_interno_entrada> abrir()
    {
        auto t = std::make_unique<Tfrmmov_controle_interno_entrada>();
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    }
    static void digitarESair(QLineEdit* campo, const QString& texto)
    {
        FocarNaPagina(campo);
        telasteste::digitar(campo, texto);
        QTest::keyClick(campo, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A header ready to save, typed field by field: the supplier by its
    // CNPJ, the invoice's number, series, dates, totals and account.
    void cabecalho(Tfrmmov_controle_interno_entrada& t, int nota, double total)
    {
        digitarESair(t.edtcnpj_cpf_fornecedor, QStringLiteral("11222333000181"));
        digitarESair(t.edtnota, QString::number(nota));
        digitarESair(t.edtserie, QStringLiteral("1"));
        digitarESair(t.edtemissao, QStringLiteral("05032026"));
        digitarESair(t.edtrecebimento, QStringLiteral("06032026"));
        const QString valor = QString::number(total, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        digitarESair(t.edttotal_produto, valor);
        digitarESair(t.edttotal, valor);
        digitarESair(t.edtplano_contas->codeEdit(), QStringLiteral("02010101001"));
        ASSERT_EQ(t.query1->field("NOTA").asInt(), nota);
        ASSERT_EQ(t.query1->field("EMISSAO").asDate(), QDate(2026, 3, 5));
        ASSERT_EQ(t.query1->field("RECEBIMENTO").asDate(), QDate(2026, 3, 6));
        ASSERT_DOUBLE_EQ(t.query1->field("TOTAL").asDouble(), total);
        ASSERT_EQ(t.query1->field("PLANO_CONTAS").asString().trimmed(), QStringLiteral("02.01.01.01.001"));
    }
    // The test's supplier chosen in its lookup: F4 in the CNPJ/CPF.
    static void fornecedorNaConsulta(Tfrmmov_controle_interno_entrada& t)
    {
        RegistrarFormulario<ConsultaFornecedorTela>(QStringLiteral("Tfrmcons_fornecedor"));
        ConsultaRoteirizada::escolher = FornecedorTela;
        FocarNaPagina(t.edtcnpj_cpf_fornecedor);
        telasteste::teclaNoCampo(t.edtcnpj_cpf_fornecedor, Qt::Key_F4);
        QApplication::processEvents();
        RegistrarFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr);
        QApplication::setActiveWindow(&t);
    }
    // A click on the tab of the document's page.
    static void clicarAba(Tfrmmov_controle_interno_entrada& t, QWidget* pagina)
    {
        QApplication::setActiveWindow(&t);
        QTabBar* abas = t.pgcnota_fiscal->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(t.pgcnota_fiscal->indexOf(pagina)).center());
        QApplication::processEvents();
        EXPECT_EQ(t.pgcnota_fiscal->currentWidget(), pagina);
    }
    // The header stored by a click on its "Gravar", then a click on the items tab.
    void cabecalhoGravadoNosItens(Tfrmmov_controle_interno_entrada& t, int nota, double total)
    {
        cabecalho(t, nota, total);
        telasteste::clicar(t.btnGravar);
        QApplication::processEvents();
        ASSERT_EQ(doc("NOTA"), QString::number(nota));
        clicarAba(t, t.tsitens);
    }
    // 50.00 paid in cash on the first "CE" title of document 123, by the
    // station on `estacao`.
    static void pagarPrimeiroTitulo(const db::Database& estacao)
    {
        testepagar::pagarEmDinheiro(estacao, {QStringLiteral("CE"), FornecedorTela, 123, QStringLiteral("1"), 1}, 50,
                                    HojeTela, CaixaTela, DinheiroTela, QStringLiteral("ACME"));
    }
    QString doc(const char* coluna, int numero = 1)
    {
        return ler(QStringLiteral("SELECT %1 FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N")
                       .arg(QLatin1String(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QMap<QString, QString> material()
    {
        QMap<QString, QString> m;
        for (const QString& c : custo_entrada::ColunasProduto() + QStringList{QStringLiteral("SALDO")})
            m.insert(c, ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(c),
                            {{"E", EmpresaAtual}, {"P", MaterialTela}}));
        return m;
    }
};

} // namespace

TEST_P(TelaControleEntrada, DoPedidoAoFechamentoReaberturaEExclusaoPelaTela)
{
    const auto antes = material();
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, VALOR_FRETE, DIAS_01) "
             "VALUES (:E, 20, 62, 'Pendente', 0, 30)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
             "NATUREZA_OPERACAO, STATUS, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, A_FATURAR) "
             "VALUES (:E, 20, 1, 801, 'CHAPA', 'UN', '1.102', 'Pendente', 10, 10, 0, 12.5, 10)",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    ScriptedDialogs d;
    t->solicitarSenha = [] { return true; };
    cabecalho(*t, 123, 125);
    EXPECT_EQ(t->lbnome_fornecedor->text(), QStringLiteral("ACME"));
    EXPECT_EQ(t->query1->field("CNPJ_CPF_FORNECEDOR").asString(), CnpjTela);

    // F12: the header is saved first, then the order item chosen comes in.
    QList<int> fornecedorDoPicker;
    t->escolherPedidos = [&](int fornecedor) -> std::optional<QList<pedidos_entrada::EscolhaPedido>> {
        fornecedorDoPicker << fornecedor;
        return QList<pedidos_entrada::EscolhaPedido>{{20, 1, 10}};
    };
    telasteste::tecla(t->edtcnpj_cpf_fornecedor, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(fornecedorDoPicker, QList<int>{FornecedorTela});
    EXPECT_EQ(doc("STATUS"), QStringLiteral("Pendente"));
    EXPECT_EQ(t->pgcnota_fiscal->currentWidget(), t->tsitens);
    EXPECT_DOUBLE_EQ(material().value("SALDO").toDouble(), 60);
    EXPECT_DOUBLE_EQ(doc("TOTAL_PRODUTO_LANCADO").toDouble(), 125);
    EXPECT_EQ(t->editorItens->edtmateria_prima_item->text(), QStringLiteral("801"));
    EXPECT_EQ(t->editorItens->seqAtual(), 1);

    // The imported line confirmed with the item's "Gravar"; no new item.
    d.answer(ui::Button::No);
    t->editorItens->btngravar_item->click();
    EXPECT_EQ(ler("SELECT ITEM_CONFERIDO FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("2"));

    // One due date typed on its grid: the days from the entry's issue date.
    // A click enters the grid on a new row's days; Enter goes on through the
    // due date to the value, and past it stores the row and opens a new one.
    clicarAba(*t, t->tsvencimentos);
    gradeteste::entrarNaGrade(t->dbvencimentos);
    ASSERT_EQ(gradeteste::colunaAtual(t->dbvencimentos), QStringLiteral("DIAS"));
    gradeteste::digitarCelula(QStringLiteral("30"));
    ASSERT_EQ(gradeteste::colunaAtual(t->dbvencimentos), QStringLiteral("VENCIMENTO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(gradeteste::colunaAtual(t->dbvencimentos), QStringLiteral("VALOR"));
    gradeteste::digitarCelula(QStringLiteral("125"));
    // The document column is hidden here (the company does not type it):
    // Enter in the value is past the last column the user sees.
    ASSERT_TRUE(t->dbvencimentos->isColumnHidden(5));
    EXPECT_FALSE(t->dbvencimentos->linhaDigitada());
    EXPECT_EQ(t->dbvencimentos->currentIndex().row(), 1) << "on to a new row";
    EXPECT_EQ(gradeteste::colunaAtual(t->dbvencimentos), QStringLiteral("DIAS"));
    EXPECT_EQ(ler("SELECT CAST(VENCIMENTO AS DATE) || ' ' || DOCUMENTO FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE "
                  "EMPRESA = :E AND NUMERO = 1 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("2026-04-04 CE"));

    // "Fechar": the question, the number typed again, one "CE" title.
    t->redigitarNumero = [] { return std::optional<QString>(QStringLiteral("00123")); };
    d.answer(ui::Button::Yes);
    telasteste::clicar(t->btnfechar);
    EXPECT_EQ(doc("STATUS"), QStringLiteral("Lançada"));
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || CAST(VALOR AS NUMERIC(15,2)) || ':' || REFERENCIA) FROM PAGAR WHERE "
                  "EMPRESA = :E AND DOCUMENTO = 'CE' AND FORNECEDOR = 62 AND NUMERO = 123",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("1:125.00:CE 123"));

    // A closed document cannot be saved.
    digitarESair(t->edtnumero, QStringLiteral("1"));
    d.answerOk();
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Nota Fiscal Lançada. Impossível alterar a referida Nota Fiscal..."));

    // A payment, then "Reabrir" keeps the title ("Aberto").
    pagarPrimeiroTitulo(banco);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaTela), 950);
    digitarESair(t->edtnumero, QStringLiteral("1"));
    d.answer(ui::Button::Yes);
    telasteste::clicar(t->btnreabrir);
    EXPECT_EQ(doc("STATUS"), QStringLiteral("Aberto"));
    EXPECT_EQ(t->edtstatus->text(), QStringLiteral("Aberto"));
    d.answerOk();
    telasteste::clicar(t->btnreabrir);
    EXPECT_EQ(d.lastText(), QStringLiteral("Nota Fiscal com Status \"Aberto\". Impossível Reabrir a Referida Nota Fiscal."));

    // The deletion with the stronger question, and the password deleting a
    // paid title asks, reverses the payment, stock and costs.
    administradorComSenha(QStringLiteral("CHEFE"));
    bool pediu = false;
    telasteste::responderSenhaPrevencao(&pediu, QStringLiteral("CHEFE"));
    d.answer(ui::Button::Yes);
    telasteste::clicar(t->btnExcluir);
    EXPECT_TRUE(pediu);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("A Referida Nota Fiscal de Entrada possui Títulos que já foram Pagos")))
        << d.lastText().toStdString();
    EXPECT_EQ(doc("COUNT(*)"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaTela), 1000);
    EXPECT_EQ(material(), antes);
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) || ' ' || STATUS FROM IT_PEDIDO_COMPRA WHERE "
                  "EMPRESA = :E AND NUMERO = 20 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0 Pendente"));
    EXPECT_EQ(t->ModoCadastro, 1);
}

TEST_P(TelaControleEntrada, CabecalhoRecusasEDocumentoJaLancado)
{
    auto t = abrir();
    ScriptedDialogs d;
    // Nothing typed: the first required field, nothing stored.
    d.answerOk();
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Número da Nota Fiscal não informado. Preencha o campo para poder salvar o "
                                           "registro..."));
    EXPECT_EQ(doc("COUNT(*)"), QStringLiteral("0"));
    // Wrong check digits and a wrong count are refused as typed.
    struct Caso {
        const char* digitado;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"11222333000182", "C.N.P.J.  inválido.  Verifique..."},
                          Caso{"12345678901", "C.P.F.  inválido.  Verifique..."},
                          Caso{"123456789012", "C.N.P.J.  ou  C.P.F.  inválido. Verifique..."}}) {
        d.answerOk();
        digitarESair(t->edtcnpj_cpf_fornecedor, QString::fromLatin1(c.digitado));
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem)) << c.digitado;
        EXPECT_TRUE(t->query1->field("FORNECEDOR").isNull()) << c.digitado;
    }
    // "Limpar" asks about the CNPJ typed; "Não" drops it.
    d.answer(ui::Button::No);
    telasteste::clicar(t->btnlimpar);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
        << d.lastText().toStdString();
    EXPECT_TRUE(t->query1->field("CNPJ_CPF_FORNECEDOR").isNull());
    cabecalho(*t, 123, 100);
    telasteste::clicar(t->btnGravar);
    QApplication::processEvents();
    EXPECT_EQ(doc("NOTA"), QStringLiteral("123"));
    // A second document of the same supplier, number and series shows the first.
    telasteste::clicar(t->btnlimpar);
    digitarESair(t->edtcnpj_cpf_fornecedor, QStringLiteral("11222333000181"));
    digitarESair(t->edtserie, QStringLiteral("1"));
    d.answerOk();
    digitarESair(t->edtnota, QStringLiteral("123"));
    QApplication::processEvents();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("A Referida Nota Fiscal já se encontra Lançada no Sistema.")));
    EXPECT_EQ(t->edtnumero->text().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(t->ModoCadastro, 0);
    // An issue date after today is refused; the entry date before the issue too.
    d.answerOk();
    digitarESair(t->edtemissao, QStringLiteral("11032026"));
    EXPECT_EQ(d.lastText(), QStringLiteral("A Data da Emissão da Nota Fiscal não pode ser Maior que a Data Atual do "
                                           "Lançamento. Verifique..."));
    // The date typed again as it was: taken without a word.
    const size_t antesEmissao = d.shown().size();
    digitarESair(t->edtemissao, QStringLiteral("05032026"));
    EXPECT_EQ(d.shown().size(), antesEmissao) << d.lastText().toStdString();
    EXPECT_EQ(t->query1->field("EMISSAO").asDate(), QDate(2026, 3, 5));
    d.answerOk();
    digitarESair(t->edtrecebimento, QStringLiteral("04032026"));
    EXPECT_EQ(d.lastText(), QStringLiteral("A Data da Entrada da Nota Fiscal não pode ser Menor que a Data da Emissão. "
                                           "Verifique..."));
    EXPECT_EQ(t->query1->field("RECEBIMENTO").asDate(), QDate(2026, 3, 6));
    const size_t antesRecebimento = d.shown().size();
    digitarESair(t->edtrecebimento, QStringLiteral("06032026"));
    EXPECT_EQ(d.shown().size(), antesRecebimento) << d.lastText().toStdString();
    // "% Aprov. ICMS": hidden on the document read with no credit; the supplier under "Simples Federal"
    // chosen in the lookup (F4 in the CNPJ/CPF) shows it, and the city makes
    // room for it.
    EXPECT_TRUE(t->edtperc_aprov_credito_icms->isHidden());
    EXPECT_EQ(t->lbcidade_fornecedor->width(), 313);
    executar("UPDATE FORNECEDOR SET REGIME_TRIBUTACAO = 'Simples Federal' WHERE EMPRESA = :E AND CADASTRO = 62",
             {{"E", EmpresaAtual}});
    fornecedorNaConsulta(*t);
    EXPECT_EQ(t->edtnumero->text().trimmed(), QStringLiteral("1")) << "its own number and series pass";
    ASSERT_FALSE(t->edtperc_aprov_credito_icms->isHidden());
    EXPECT_EQ(t->lbcidade_fornecedor->width(), 221);
    // 0 to 100 is taken; past either end is refused as typed.
    for (const auto& [digitado, aceito] : {std::pair{"100,01", false}, std::pair{"-0,01", false},
                                           std::pair{"100", true}}) {
        const size_t antes = d.shown().size();
        if (!aceito)
            d.answerOk();
        digitarESair(t->edtperc_aprov_credito_icms, QString::fromLatin1(digitado));
        if (aceito) {
            EXPECT_EQ(d.shown().size(), antes) << digitado;
            EXPECT_DOUBLE_EQ(t->query1->field("PERC_APROV_CREDITO_ICMS").asDouble(), 100) << digitado;
        } else {
            ASSERT_EQ(d.shown().size(), antes + 1) << digitado;
            EXPECT_EQ(d.lastText(), QStringLiteral("Percentual Informado Inválido. Verifique...")) << digitado;
            EXPECT_DOUBLE_EQ(t->query1->field("PERC_APROV_CREDITO_ICMS").asDouble(), 0) << digitado;
        }
    }
    // A supplier under any other regime chosen: no credit, and the field hidden.
    executar("UPDATE FORNECEDOR SET REGIME_TRIBUTACAO = 'Lucro Real ou Presumido' WHERE EMPRESA = :E AND CADASTRO = 62",
             {{"E", EmpresaAtual}});
    fornecedorNaConsulta(*t);
    EXPECT_TRUE(t->edtperc_aprov_credito_icms->isHidden());
    EXPECT_EQ(t->lbcidade_fornecedor->width(), 313);
    EXPECT_DOUBLE_EQ(t->query1->field("PERC_APROV_CREDITO_ICMS").asDouble(), 0);
    // The CNPJ typed instead of chosen goes through the same rule: the
    // "Simples Federal" supplier shows the field; another supplier typed over
    // it hides it and drops the percentage typed for the first.
    executar("UPDATE FORNECEDOR SET REGIME_TRIBUTACAO = 'Simples Federal' WHERE EMPRESA = :E AND CADASTRO = 62",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO, CIDADE, CNPJ_CPF, REGIME_TRIBUTACAO) VALUES "
             "(:E, 63, 'OUTRO', '1', :C, '11.444.777/0001-61', 'Lucro Real ou Presumido')",
             {{"E", EmpresaAtual}, {"C", 90000 + EmpresaAtual}});
    digitarESair(t->edtcnpj_cpf_fornecedor, QStringLiteral("11222333000181"));
    EXPECT_EQ(t->query1->field("FORNECEDOR").asInt(), FornecedorTela);
    ASSERT_FALSE(t->edtperc_aprov_credito_icms->isHidden());
    EXPECT_EQ(t->lbcidade_fornecedor->width(), 221);
    digitarESair(t->edtperc_aprov_credito_icms, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(t->query1->field("PERC_APROV_CREDITO_ICMS").asDouble(), 20);
    digitarESair(t->edtcnpj_cpf_fornecedor, QStringLiteral("11444777000161"));
    EXPECT_EQ(t->query1->field("FORNECEDOR").asInt(), 63);
    EXPECT_TRUE(t->edtperc_aprov_credito_icms->isHidden());
    EXPECT_EQ(t->lbcidade_fornecedor->width(), 313);
    EXPECT_DOUBLE_EQ(t->query1->field("PERC_APROV_CREDITO_ICMS").asDouble(), 0);
}

// Another station enters the same supplier document after this one typed it
// and before it saves, its own save still open: this save waits for it,
// finds it where it stores, and the document is entered once.
TEST_P(TelaControleEntrada, OMesmoDocumentoDoFornecedorNuncaEntraDuasVezes)
{
    auto t = abrir();
    ScriptedDialogs d;
    const testsupport::TratadorDoPrograma tratador;
    cabecalho(*t, 123, 100);

    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    db::Query trava(trB, QStringLiteral("SELECT CADASTRO FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = 62 "
                                        "WITH LOCK"));
    trava.setInt(QStringLiteral("E"), EmpresaAtual);
    trava.open();
    ASSERT_EQ(cabecalho_entrada_ci::VerificarDocumentoLancado(trB, FornecedorTela, 123, QStringLiteral("1"), 50), 0);
    db::Query insB(trB, QStringLiteral("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, "
                                       "SERIE, STATUS) VALUES (:E, 50, 62, 123, '1', 'Pendente')"));
    insB.setInt(QStringLiteral("E"), EmpresaAtual);
    insB.execute();
    testsupport::ConfirmacaoAtrasada commitB(trB);
    d.answerOk();
    telasteste::clicar(t->btnGravar);
    QApplication::processEvents();
    commitB.esperar();
    EXPECT_EQ(d.lastText(), cabecalho_entrada_ci::MensagemDocumentoLancado(123, QStringLiteral("1"),
                                                                           QStringLiteral("ACME")));
    EXPECT_EQ(ler("SELECT LIST(NUMERO) FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NOTA = 123",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("50"));
}

TEST_P(TelaControleEntrada, ContaDigitadaSegueOCentroDeCusto)
{
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO, CODIGO_PLANO_CONTA_DESPESA) VALUES (:E, 5, "
             "'FABRICA', '02.01.01.01')",
             {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO, QStringLiteral("2"));
    auto t = abrir();
    ScriptedDialogs d;
    // Without a centre the account is taken as typed.
    digitarESair(t->edtplano_contas->codeEdit(), QStringLiteral("02010101001"));
    EXPECT_EQ(t->query1->field("PLANO_CONTAS").asString().trimmed(), QStringLiteral("02.01.01.01.001"));
    digitarESair(t->edtcentro_custo->codeEdit(), QStringLiteral("5"));
    EXPECT_EQ(t->PrefixoPlanoContasCentroCusto, QStringLiteral("02.01.01.01"));
    digitarESair(t->edtplano_contas->codeEdit(), QStringLiteral("001"));
    EXPECT_EQ(t->query1->field("PLANO_CONTAS").asString().trimmed(), QStringLiteral("02.01.01.01.001"));
    EXPECT_EQ(t->edtplano_contas->descriptionEdit()->text(), QStringLiteral("COMPRAS"));
    // An unknown centre is refused naming the field, the typing kept;
    // emptied, the prefix goes with it.
    const size_t antesCodigo = d.shown().size();
    d.answerOk();
    digitarESair(t->edtcentro_custo->codeEdit(), QStringLiteral("9"));
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 9 não está cadastrado em Centro")))
        << d.lastText().toStdString();
    EXPECT_EQ(t->edtcentro_custo->codeEdit()->text(), QStringLiteral("9"));
    digitarESair(t->edtcentro_custo->codeEdit(), QString());
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(t->PrefixoPlanoContasCentroCusto.isEmpty());
}

// A closed document is only shown: "Fechar" is disabled, and the header's
// cost-centre and title-situation lookups and the item's empty-unit refusal
// wait for a document that may still change.
TEST_P(TelaControleEntrada, DocumentoLancadoDesabilitaFecharEAsPesquisasDoCabecalho)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'FABRICA')", e);
    executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, STATUS, FORNECEDOR, NOTA, SERIE) VALUES "
             "(:E, 1, 'Lançada', 62, 500, '1')",
             e);
    ParsisEmpresaAtual().definir(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO, QStringLiteral("2"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_centro_custo"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_situacao_titulo"));
    ConsultaRoteirizada::aberturas = 0;
    ConsultaRoteirizada::escolher = 5;
    auto t = abrir();
    ScriptedDialogs d;
    EXPECT_TRUE(t->btnfechar->isEnabled()); // a new document

    digitarESair(t->edtnumero, QStringLiteral("1"));
    ASSERT_EQ(t->edtstatus->text(), QStringLiteral("Lançada"));
    EXPECT_FALSE(t->btnfechar->isEnabled());
    EXPECT_TRUE(t->btnreabrir->isEnabled());
    // F4 in the field, the screen active again after any lookup.
    const auto f4 = [&t](ui::DataCodeEdit* campo) {
        QApplication::setActiveWindow(t.get());
        FocarNaPagina(campo->codeEdit());
        EXPECT_EQ(QApplication::focusWidget(), campo->codeEdit()) << campo->objectName().toStdString();
        telasteste::teclaNoCampo(campo->codeEdit(), Qt::Key_F4);
        QApplication::processEvents();
    };
    f4(t->edtcentro_custo);
    f4(t->edtsituacao_titulo);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 0);
    EXPECT_TRUE(t->query1->field("CENTRO_CUSTO").isNull());
    // The unit emptied and left by Tab: no message.
    FocarNaPagina(t->editorItens->edtunidade_item);
    ASSERT_EQ(QApplication::focusWidget(), t->editorItens->edtunidade_item);
    digitarESair(t->editorItens->edtunidade_item, QString());

    // A new document again: both lookups open and the unit is required.
    telasteste::clicar(t->btnlimpar);
    EXPECT_TRUE(t->btnfechar->isEnabled());
    f4(t->edtcentro_custo);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 1);
    EXPECT_EQ(t->query1->field("CENTRO_CUSTO").asInt(), 5);
    f4(t->edtsituacao_titulo);
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 2);
    d.answerOk();
    QApplication::setActiveWindow(t.get());
    FocarNaPagina(t->editorItens->edtunidade_item);
    ASSERT_EQ(QApplication::focusWidget(), t->editorItens->edtunidade_item);
    digitarESair(t->editorItens->edtunidade_item, QString());
    EXPECT_EQ(d.lastText(), QStringLiteral("Unidade do Material não Informado ou Inexistente. Verifique..."));
}

// The supplier brings its own account, by CNPJ typed or chosen in the lookup;
// an account that is not analytic is refused as soon as it is typed or chosen.
// Importar (F12 e o rótulo) e "Fechar" gravam o cabeçalho: a conta sintética
// digitada e não deixada passa antes pela regra do campo, que a tira, e a
// gravação sem conta é recusada: o documento fica como estava.
TEST_P(TelaControleEntrada, ContaSinteticaDigitadaNaoEGravadaPorImportarOuFechar)
{
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES "
             "(:E, '02.01.00.00.000', 'CUSTOS', 'Sintético', 'Despesa')",
             {{"E", EmpresaAtual}});
    const struct {
        const char* nome;
        std::function<void(Tfrmmov_controle_interno_entrada&)> acionar;
    } caminhos[] = {
        {"F12", [](Tfrmmov_controle_interno_entrada& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F12); }},
        {"rótulo", [](Tfrmmov_controle_interno_entrada& t) { QTest::mouseClick(t.lbimportar_pedidos, Qt::LeftButton); }},
        {"Fechar", [](Tfrmmov_controle_interno_entrada& t) { telasteste::clicar(t.btnfechar); }},
    };
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        auto t = abrir();
        ScriptedDialogs d;
        t->escolherPedidos = [](int) { return std::optional<QList<pedidos_entrada::EscolhaPedido>>(); };
        t->redigitarNumero = [] { return std::optional<QString>(QStringLiteral("00123")); };
        cabecalho(*t, 123, 125);
        telasteste::clicar(t->btnGravar);
        QApplication::processEvents();
        ASSERT_EQ(doc("PLANO_CONTAS"), QStringLiteral("02.01.01.01.001"));
        QLineEdit* conta = t->edtplano_contas->codeEdit();
        FocarNaPagina(conta);
        telasteste::digitar(conta, QStringLiteral("02010000000"));
        d.answerOk().answerOk();
        c.acionar(*t);
        QTest::qWait(1);
        std::vector<QString> textos;
        for (const auto& m : d.shown())
            textos.push_back(m.text);
        EXPECT_EQ(textos, (std::vector<QString>{
                              QStringLiteral("O Plano de Contas 02.01.00.00.000 CUSTOS é do Tipo Sintético\rSomente é "
                                             "permitido lançar Plano de Contas do Tipo Analítico. Verifique..."),
                              QStringLiteral("Plano de Contas não informado. Preencha o campo para poder salvar o "
                                             "registro...")}));
        EXPECT_EQ(doc("PLANO_CONTAS"), QStringLiteral("02.01.01.01.001"));
        EXPECT_EQ(doc("STATUS"), QStringLiteral("Pendente"));
        t->close();
    }
}

TEST_P(TelaControleEntrada, FornecedorTrazSuaContaESoContaAnaliticaEntra)
{
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES "
             "(:E, '02.01.00.00.000', 'CUSTOS', 'Sintético', 'Despesa')",
             {{"E", EmpresaAtual}});
    executar("UPDATE FORNECEDOR SET PLANO_CONTAS = '02.01.01.01.001', REGIME_TRIBUTACAO = 'Simples Federal' "
             "WHERE EMPRESA = :E AND CADASTRO = 62",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    ScriptedDialogs d;
    digitarESair(t->edtcnpj_cpf_fornecedor, QStringLiteral("11222333000181"));
    EXPECT_EQ(t->query1->field("PLANO_CONTAS").asString().trimmed(), QStringLiteral("02.01.01.01.001"));
    EXPECT_EQ(t->edtplano_contas->descriptionEdit()->text(), QStringLiteral("COMPRAS"));
    // Emptying the CNPJ/CPF takes the supplier's account away with it.
    digitarESair(t->edtcnpj_cpf_fornecedor, QString());
    EXPECT_TRUE(t->query1->field("FORNECEDOR").isNull());
    EXPECT_TRUE(t->query1->field("PLANO_CONTAS").isNull());
    // Chosen in the lookup (F4 in the CNPJ/CPF).
    fornecedorNaConsulta(*t);
    EXPECT_EQ(t->query1->field("FORNECEDOR").asInt(), FornecedorTela);
    EXPECT_EQ(t->query1->field("PLANO_CONTAS").asString().trimmed(), QStringLiteral("02.01.01.01.001"));
    EXPECT_EQ(t->edtplano_contas->descriptionEdit()->text(), QStringLiteral("COMPRAS"));

    d.answerOk();
    digitarESair(t->edtplano_contas->codeEdit(), QStringLiteral("02010000000"));
    EXPECT_EQ(d.lastText(), QStringLiteral("O Plano de Contas 02.01.00.00.000 CUSTOS é do Tipo Sintético\rSomente é "
                                           "permitido lançar Plano de Contas do Tipo Analítico. Verifique..."));
    EXPECT_TRUE(t->query1->field("PLANO_CONTAS").isNull());
    EXPECT_TRUE(t->edtplano_contas->descriptionEdit()->text().isEmpty());
    digitarESair(t->edtplano_contas->codeEdit(), QStringLiteral("02010101001"));
    EXPECT_EQ(t->query1->field("PLANO_CONTAS").asString().trimmed(), QStringLiteral("02.01.01.01.001"));

    // The lookup lists expense accounts (and those of no kind): an income
    // account typed is no account there, refused naming the field with the
    // typing kept; emptied, it is left; one of no kind is taken.
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) VALUES "
             "(:E, '01.01.01.01.001', 'VENDAS', 'Analítico', 'Receita')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES "
             "(:E, '03.01.01.01.001', 'DIVERSOS', 'Analítico')",
             {{"E", EmpresaAtual}});
    const size_t antesConta = d.shown().size();
    d.answerOk();
    digitarESair(t->edtplano_contas->codeEdit(), QStringLiteral("01010101001"));
    ASSERT_EQ(d.shown().size(), antesConta + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 01.01.01.01.001 está cadastrado, mas não é aceito em ")))
        << d.lastText().toStdString();
    EXPECT_EQ(t->edtplano_contas->codeEdit()->displayText(), QStringLiteral("01.01.01.01.001"));
    EXPECT_TRUE(t->edtplano_contas->descriptionEdit()->text().isEmpty());
    digitarESair(t->edtplano_contas->codeEdit(), QString());
    EXPECT_EQ(d.shown().size(), antesConta + 1);
    digitarESair(t->edtplano_contas->codeEdit(), QStringLiteral("03010101001"));
    EXPECT_EQ(t->query1->field("PLANO_CONTAS").asString().trimmed(), QStringLiteral("03.01.01.01.001"));
    EXPECT_EQ(t->edtplano_contas->descriptionEdit()->text(), QStringLiteral("DIVERSOS"));
}

TEST_P(TelaControleEntrada, EditorDoItemCalculaERecusaPelasRegras)
{
    auto t = abrir();
    ScriptedDialogs d;
    cabecalhoGravadoNosItens(*t, 77, 7);
    auto* e = t->editorItens;
    telasteste::clicar(e->btnnovo_item);
    EXPECT_EQ(e->edtplano_contas_item->text(), QStringLiteral("02.01.01.01.001"));
    EXPECT_EQ(QApplication::focusWidget(), e->edtmateria_prima_item);
    // Material 1 is never an entry's item: told as it is left, emptied, the
    // caret back in it.
    d.answerOk();
    digitarESair(e->edtmateria_prima_item, QStringLiteral("1"));
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("não pode ser Utilizado no Lançamento da Nota Fiscal.")));
    EXPECT_TRUE(e->edtmateria_prima_item->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), e->edtmateria_prima_item);
    const size_t antesMaterial = d.shown().size();
    digitarESair(e->edtmateria_prima_item, QStringLiteral("801"));
    EXPECT_EQ(d.shown().size(), antesMaterial) << d.lastText().toStdString();
    EXPECT_EQ(e->edtdescricao_materia_prima_item->text(), QStringLiteral("CHAPA"));
    EXPECT_EQ(e->edtunidade_item->text(), QStringLiteral("UN"));
    // 3 × 2.5 − 0.5 and PIS at 1.65 %.
    digitarESair(e->edtquantidade_item, QStringLiteral("3"));
    digitarESair(e->edtvalor_item, QStringLiteral("2,5"));
    digitarESair(e->edtvalor_desconto_item, QStringLiteral("0,5"));
    EXPECT_EQ(e->edttotal_item->text(), QStringLiteral("7,00"));
    EXPECT_EQ(e->edtvalor_pis_item->text(), QStringLiteral("0,12"));
    // A supplier in the company's state takes natures starting with 1 only.
    d.answerOk();
    digitarESair(e->edtnatureza_operacao_item, QStringLiteral("2.102"));
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("somente é Utilizada para Fornecedores que Residem Fora do Estado de")))
        << d.lastText().toStdString();
    EXPECT_TRUE(e->edtnatureza_operacao_item->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), e->edtnatureza_operacao_item);
    // A line without a nature is not stored.
    d.answerOk();
    telasteste::clicar(e->btngravar_item);
    EXPECT_EQ(d.lastText(), QStringLiteral("Natureza de Operação não Informado ou Inexistente. Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    const size_t antesNatureza = d.shown().size();
    digitarESair(e->edtnatureza_operacao_item, CompraTela);
    EXPECT_EQ(d.shown().size(), antesNatureza) << d.lastText().toStdString();
    EXPECT_EQ(e->edtdescricao_natureza_operacao_item->text(), QStringLiteral("COMPRA"));
    EXPECT_TRUE(e->edtvalor_pis_item->isEnabled());
    EXPECT_FALSE(e->edtvalor_cofins_item->isEnabled());
    d.answer(ui::Button::No);
    telasteste::clicar(e->btngravar_item);
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE AS NUMERIC(15,4)) || ' ' || CAST(TOTAL AS NUMERIC(15,2)) || ' ' || "
                  "CAST(VALOR_PIS AS NUMERIC(15,2)) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("3.0000 7.00 0.12"));
    EXPECT_EQ(t->lbtotal_produto_lancado->text(), QStringLiteral("Total dos Produtos ==>  7,00"));
    // Deleting the line gives the stock back.
    d.answer(ui::Button::Yes);
    telasteste::clicar(e->btnexcluir_item);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(material().value("SALDO").toDouble(), 50);
}

// Another station corrects the quantity of a line this station's item editor
// has loaded: this station's save of a discount is refused naming the line,
// the correction stays and the stored line comes back into the editor.
TEST_P(TelaControleEntrada, UmaLinhaMudadaPorOutraEstacaoNaoESobrescrita)
{
    auto t = abrir();
    ScriptedDialogs d;
    cabecalhoGravadoNosItens(*t, 77, 7);
    auto* e = t->editorItens;
    telasteste::clicar(e->btnnovo_item);
    digitarESair(e->edtmateria_prima_item, QStringLiteral("801"));
    digitarESair(e->edtquantidade_item, QStringLiteral("3"));
    digitarESair(e->edtvalor_item, QStringLiteral("2,5"));
    digitarESair(e->edtnatureza_operacao_item, CompraTela);
    d.answer(ui::Button::No);
    telasteste::clicar(e->btngravar_item);
    ASSERT_EQ(e->edtquantidade_item->text(), QStringLiteral("3,0000"));
    executar("UPDATE IT_CONTROLE_INTERNO_ENTRADA SET QUANTIDADE_COMPRA = 4, QUANTIDADE = 4, TOTAL = 10 WHERE EMPRESA = "
             ":E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    digitarESair(e->edtvalor_desconto_item, QStringLiteral("0,5"));
    d.answerOk();
    telasteste::clicar(e->btngravar_item);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item 1 do Controle Interno de Entrada 1 foi alterado por outro usuário. "
                                           "Verifique..."));
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE_COMPRA AS NUMERIC(15,4)) || ' ' || CAST(TOTAL AS NUMERIC(15,2)) FROM "
                  "IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("4.0000 10.00"));
    EXPECT_EQ(e->edtquantidade_item->text(), QStringLiteral("4,0000"));
}

// A unit or an account typed in the item editor that is not on file is
// refused as it is left, the typing kept and the caret back in it; the
// item's "Gravar" meets the same refusal and stores nothing. The header's
// account refuses one the chart lacks the same way.
TEST_P(TelaControleEntrada, UnidadeEContaQueNaoExistemSaoRecusadasComADigitacaoMantida)
{
    // The item's account shows with the SPED, whose items need a type and an NCM.
    executar("UPDATE PRODUTO SET TIPO_ITEM_PRODUTO = 0, CLASSIFICACAO_FISCAL = '73089010' WHERE EMPRESA = :E AND "
             "CADASTRO = 801",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    ScriptedDialogs d;
    cabecalhoGravadoNosItens(*t, 78, 7);
    t.reset();
    ParsisEmpresaAtual().definir(parsis::Coluna::GERA_SPED_FISCAL, QStringLiteral("2"));
    d.answerOk(); // the pending document is told as the screen opens
    t = abrir();
    digitarESair(t->edtnumero, QStringLiteral("1"));
    ASSERT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
    auto* e = t->editorItens;
    telasteste::clicar(e->btnnovo_item);
    digitarESair(e->edtmateria_prima_item, QStringLiteral("801"));
    digitarESair(e->edtquantidade_item, QStringLiteral("3"));
    digitarESair(e->edtvalor_item, QStringLiteral("2,5"));
    digitarESair(e->edtnatureza_operacao_item, CompraTela);
    const auto itens = [this] {
        return ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                   {{"E", EmpresaAtual}});
    };
    const QString unidade = QStringLiteral("Unidade do Material não Informado ou Inexistente. Verifique...");
    const QString conta = QString::fromUtf8("O código 09.09.09.09.090 não está cadastrado em Plano Contas. "
                                            "Verifique...\r\nF3 - Abre tela de cadastro");
    const struct {
        QLineEdit* campo;
        QString digitado;
        QString mensagem;
        QString certo;
    } casos[] = {
        {e->edtunidade_item, QStringLiteral("XY"), unidade, QStringLiteral("UN")},
        {e->edtplano_contas_item, QStringLiteral("09.09.09.09.090"), conta, QStringLiteral("02.01.01.01.001")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        const size_t antes = d.shown().size();
        d.answerOk();
        digitarESair(c.campo, c.digitado);
        ASSERT_EQ(d.shown().size(), antes + 1);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(c.campo->text(), c.digitado);
        EXPECT_EQ(QApplication::focusWidget(), c.campo);
        d.answerOk();
        telasteste::clicar(e->btngravar_item);
        ASSERT_EQ(d.shown().size(), antes + 2);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(c.campo->text(), c.digitado);
        EXPECT_EQ(itens(), QStringLiteral("0"));
        digitarESair(c.campo, c.certo);
        EXPECT_EQ(d.shown().size(), antes + 2) << d.lastText().toStdString();
    }
    d.answer(ui::Button::No);
    telasteste::clicar(e->btngravar_item);
    EXPECT_EQ(ler("SELECT TRIM(UNIDADE) || ' ' || TRIM(PLANO_CONTAS) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE "
                  "EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("UN 02.01.01.01.001"));

    clicarAba(*t, t->tsnota_fiscal);
    const size_t antesCabecalho = d.shown().size();
    d.answerOk();
    digitarESair(t->edtplano_contas->codeEdit(), QStringLiteral("09090909090"));
    ASSERT_EQ(d.shown().size(), antesCabecalho + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 09.09.09.09.090 não está cadastrado em ")))
        << d.lastText().toStdString();
    EXPECT_EQ(t->edtplano_contas->codeEdit()->displayText(), QStringLiteral("09.09.09.09.090"));
}

// An item typed in the item editor and not stored with its own "Gravar" is
// stored first by the document's "&Gravar" (a click) or F10, the caret still
// in its last field, and the series typed in the header is stored with the
// document; an item refused stops the document's save, told, the item and
// the series still typed.
TEST_P(TelaControleEntrada, OGravarDoDocumentoGravaAntesOItemDigitadoNoEditor)
{
    auto t = abrir();
    ScriptedDialogs d;
    cabecalhoGravadoNosItens(*t, 79, 21);
    auto* e = t->editorItens;
    const auto itens = [this] {
        return ler("SELECT COUNT(*) || '|' || COALESCE(CAST(SUM(QUANTIDADE_COMPRA) AS INTEGER), 0) || '|' || "
                   "COALESCE(CAST(SUM(TOTAL) AS INTEGER), 0) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E "
                   "AND NUMERO = 1",
                   {{"E", EmpresaAtual}});
    };
    const auto item = [&](bool comNatureza) {
        clicarAba(*t, t->tsitens);
        telasteste::clicar(e->btnnovo_item);
        digitarESair(e->edtmateria_prima_item, QStringLiteral("801"));
        if (comNatureza)
            digitarESair(e->edtnatureza_operacao_item, CompraTela);
        digitarESair(e->edtquantidade_item, QStringLiteral("3"));
        // The value typed, the caret still in it.
        e->edtvalor_item->setFocus();
        telasteste::digitar(e->edtvalor_item, QStringLiteral("2"));
    };
    const struct {
        telasteste::Acionamento como;
        const char* serie;
        const char* depois;
    } casos[] = {{telasteste::Acionamento::Clique, "2", "1|3|6"}, {telasteste::Acionamento::Tecla, "3", "2|6|12"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(telasteste::nomeAcionamento(c.como));
        clicarAba(*t, t->tsnota_fiscal);
        digitarESair(t->edtserie, QString::fromLatin1(c.serie));
        item(true);
        telasteste::acionar(t->btnGravar, c.como, Qt::Key_F10);
        QApplication::processEvents();
        EXPECT_EQ(itens(), QString::fromLatin1(c.depois));
        EXPECT_EQ(doc("SERIE"), QString::fromLatin1(c.serie));
        EXPECT_EQ(doc("CAST(TOTAL_PRODUTO_LANCADO AS INTEGER)"), QString::fromLatin1(c.depois).section('|', 2));
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    }

    // No nature: the item is refused and told, nothing is stored, and the
    // series and the item stay as typed.
    clicarAba(*t, t->tsnota_fiscal);
    digitarESair(t->edtserie, QStringLiteral("4"));
    item(false);
    d.answerOk();
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Natureza de Operação não Informado ou Inexistente. Verifique..."));
    EXPECT_EQ(itens(), QStringLiteral("2|6|12"));
    EXPECT_EQ(doc("SERIE"), QStringLiteral("3"));
    EXPECT_EQ(t->edtserie->text(), QStringLiteral("4"));
    EXPECT_EQ(e->edtmateria_prima_item->text(), QStringLiteral("801"));
    EXPECT_EQ(e->edtvalor_item->text(), QStringLiteral("2"));
}

// An item typed in the editor alone is asked about on leaving, as typed
// header fields are: Esc and "Cancelar" keep it typed on screen; "Sim"
// stores it before the screen closes.
TEST_P(TelaControleEntrada, SairComOItemDigitadoNoEditorPerguntaAntes)
{
    auto t = abrir();
    ScriptedDialogs d;
    cabecalhoGravadoNosItens(*t, 79, 21);
    auto* e = t->editorItens;
    clicarAba(*t, t->tsitens);
    telasteste::clicar(e->btnnovo_item);
    digitarESair(e->edtmateria_prima_item, QStringLiteral("801"));
    digitarESair(e->edtnatureza_operacao_item, CompraTela);
    digitarESair(e->edtquantidade_item, QStringLiteral("3"));
    e->edtvalor_item->setFocus();
    telasteste::digitar(e->edtvalor_item, QStringLiteral("2"));
    const auto itens = [this] {
        return ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                   {{"E", EmpresaAtual}});
    };
    for (const ui::Button resposta : {ui::Button::Cancel, ui::Button::Yes}) {
        SCOPED_TRACE(int(resposta));
        d.answer(resposta);
        telasteste::teclaDeFuncao(t.get(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
            << d.lastText().toStdString();
        const bool fica = resposta == ui::Button::Cancel;
        EXPECT_EQ(t->isVisible(), fica);
        EXPECT_EQ(itens(), fica ? QStringLiteral("0") : QStringLiteral("1"));
        if (fica)
            EXPECT_EQ(e->edtmateria_prima_item->text(), QStringLiteral("801"));
    }
}

// A document not stored yet takes no item: its "&Gravar" with an item typed
// tells so, and neither the item nor the document typed is emptied or stored.
TEST_P(TelaControleEntrada, UmDocumentoNaoGravadoNaoRecebeOItemDigitadoNemOPerde)
{
    auto t = abrir();
    ScriptedDialogs d;
    digitarESair(t->edtserie, QStringLiteral("9"));
    auto* e = t->editorItens;
    e->edtmateria_prima_item->setFocus();
    telasteste::digitar(e->edtmateria_prima_item, QStringLiteral("801"));
    d.answerOk();
    telasteste::acionar(t->btnGravar, telasteste::Acionamento::Tecla, Qt::Key_F10);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item digitado não pode ser gravado antes da Nota Fiscal. Apague o Item "
                                           "digitado, grave a Nota Fiscal e lance o Item depois."));
    EXPECT_EQ(e->edtmateria_prima_item->text(), QStringLiteral("801"));
    EXPECT_EQ(t->edtserie->text(), QStringLiteral("9"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
}

// With the SPED, "Não" to a new item goes to the first line whose nature
// refers to another invoice, whose references come next.
TEST_P(TelaControleEntrada, SemNovoItemVaiParaALinhaDeNotaReferenciada)
{
    auto t = abrir();
    ScriptedDialogs d;
    cabecalhoGravadoNosItens(*t, 78, 20);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, USA_NOTA_FISCAL_REFERENCIADA) VALUES "
             "(:E, '1.202', 'DEVOLUCAO', '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, NATUREZA_OPERACAO, "
             "QUANTIDADE_COMPRA, VALOR, TOTAL, ITEM_CONFERIDO) VALUES (:E, 1, 1, 801, '1.202', 1, 5, 5, '2')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET TIPO_ITEM_PRODUTO = 0, CLASSIFICACAO_FISCAL = '73089010' WHERE EMPRESA = :E AND "
             "CADASTRO = 801",
             {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::GERA_SPED_FISCAL, QStringLiteral("2"));
    digitarESair(t->edtnumero, QStringLiteral("1"));
    auto* e = t->editorItens;
    telasteste::clicar(e->btnnovo_item);
    digitarESair(e->edtmateria_prima_item, QStringLiteral("801"));
    ASSERT_EQ(e->edtdescricao_materia_prima_item->text(), QStringLiteral("CHAPA"));
    digitarESair(e->edtquantidade_item, QStringLiteral("3"));
    digitarESair(e->edtvalor_item, QStringLiteral("5"));
    digitarESair(e->edtnatureza_operacao_item, CompraTela);
    ASSERT_EQ(e->edtdescricao_natureza_operacao_item->text(), QStringLiteral("COMPRA"));
    ASSERT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    d.answer(ui::Button::No);
    telasteste::clicar(e->btngravar_item);
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Incluir um Novo Item na Nota Fiscal ?"));
    EXPECT_EQ(e->seqAtual(), 1);
    EXPECT_EQ(t->dbitens->currentIndex().row(), 0);
}

TEST_P(TelaControleEntrada, AberturaAvisaDosDocumentosPendentes)
{
    executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO) VALUES (:E, 77, "
             "'OUTRA', 'OUTRA PESSOA')",
             {{"E", EmpresaAtual}});
    for (const auto& [numero, status] : {std::pair{4, "Pendente"}, {2, "Aberto"}, {3, "Lançada"}})
        executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, STATUS, USUARIO_SISTEMA) VALUES (:E, :N, :S, "
                 "77)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", QString::fromUtf8(status)}});
    ScriptedDialogs d;
    d.answerOk();
    auto t = abrir();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O Sistema Detectou que Existem 2 Notas Fiscais com o Status")));
    EXPECT_TRUE(d.lastText().endsWith(QStringLiteral("2, 4"))) << d.lastText().toStdString();
    // A new document takes the next number, provisionally.
    EXPECT_EQ(t->edtnumero->text().trimmed(), QStringLiteral("5"));
    EXPECT_EQ(t->edtstatus->text(), QStringLiteral("Pendente"));
    EXPECT_EQ(t->lbusuario->text(), QStringLiteral("Usuário: ") + NomeUsuario);
    // A stored document shows who saved it.
    digitarESair(t->edtnumero, QStringLiteral("2"));
    EXPECT_EQ(t->lbusuario->text(), QStringLiteral("Usuário: OUTRA PESSOA"));
}

// A supervisor password holds for the document it was given for: another
// document shown in between (the supplier's other note typed in, which shows
// the document that holds it) asks for it again.
TEST_P(TelaControleEntrada, ASenhaDadaServeSoAoDocumentoDeQueFoiPedida)
{
    for (const auto& [numero, nota] : {std::pair{1, 100}, std::pair{2, 200}}) {
        executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
                 "STATUS, PLANO_CONTAS, TOTAL_PRODUTO, TOTAL) VALUES (:E, :N, 62, :NOTA, '1', '2026-03-05', "
                 "'2026-03-06', 'Pendente', '02.01.01.01.001', 100, 100)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NOTA", nota}});
        executar("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, VALOR, TOTAL, "
                 "NUMERO_PEDIDO, SEQ_PEDIDO) VALUES (:E, :N, 1, 801, 10, 10, 100, 20, 1)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    ScriptedDialogs d;
    // Opening tells the documents still pending.
    d.answerOk();
    auto t = abrir();
    int senhas = 0;
    t->solicitarSenha = [&senhas] {
        ++senhas;
        return true;
    };
    // One day after the issue: a due date before today.
    const auto vencimentoPassado = [&] {
        d.answerOk();
        // Entering the grid stores the header and starts a due date.
        FocarNaPagina(t->dbvencimentos);
        QApplication::processEvents();
        ASSERT_EQ(t->dbvencimentos->model()->rowCount(), 1);
        telasteste::digitarNaCelula(t->dbvencimentos, t->dbvencimentos->model()->index(0, 2), QStringLiteral("1"),
                                    Qt::Key_Tab);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("A Data de Vencimento não pode ser Menor do que a Data Atual.")))
            << d.lastText().toStdString();
        telasteste::digitarNaCelula(t->dbvencimentos, t->dbvencimentos->model()->index(0, 4), QStringLiteral("100"),
                                    Qt::Key_Tab);
    };
    digitarESair(t->edtnumero, QStringLiteral("1"));
    ASSERT_EQ(t->query1->field("NOTA").asInt(), 100);
    vencimentoPassado();
    EXPECT_EQ(senhas, 1);

    // The supplier's other note typed on this document shows the document
    // that holds it.
    d.answerOk();
    digitarESair(t->edtnota, QStringLiteral("200"));
    QApplication::processEvents();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("A Referida Nota Fiscal já se encontra Lançada no Sistema.")));
    ASSERT_EQ(t->query1->field("NUMERO").asInt(), 2);
    vencimentoPassado();
    EXPECT_EQ(senhas, 2);
}

// The payment order printed from the document passes its own access check;
// what the document writes afterwards to the system history is still under
// the document's screen.
TEST_P(TelaControleEntrada, AOrdemDePagamentoDevolveATelaDoDocumentoAoHistorico)
{
    executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
             "STATUS, PLANO_CONTAS, TOTAL_PRODUTO, TOTAL) VALUES (:E, 1, 62, 100, '1', '2026-03-05', '2026-03-06', "
             "'Pendente', '02.01.01.01.001', 100, 100)",
             {{"E", EmpresaAtual}});
    concederAcesso({QStringLiteral("frmmov_emissao_ordem_pagamento")});
    ParsisEmpresaAtual().definir(parsis::Coluna::UTILIZA_ORDEM_PAGAMENTO, QStringLiteral("2"));
    ScriptedDialogs d;
    d.answerOk();
    auto t = abrir();
    digitarESair(t->edtnumero, QStringLiteral("1"));
    const int telaDocumento = TelaAtual;
    ASSERT_GT(telaDocumento, 0);
    // The payment order's screen, closed by the user once it shows.
    int telaOrdem = 0;
    QTimer fechar;
    fechar.setInterval(5);
    QObject::connect(&fechar, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QStringLiteral("frmmov_emissao_ordem_pagamento") && modal->isVisible()) {
            telaOrdem = TelaAtual;
            modal->close();
        }
    });
    fechar.start();
    d.answer(ui::Button::Yes);
    telasteste::clicar(t->btnimprimir);
    QApplication::processEvents();
    fechar.stop();
    ASSERT_GT(telaOrdem, 0);
    ASSERT_NE(telaOrdem, telaDocumento);
    EXPECT_EQ(TelaAtual, telaDocumento);
    EXPECT_EQ(TituloTelaAtiva, t->windowTitle());
}

// The due dates are those the closing makes the payable titles from: a due
// date typed while another station is closing the document waits for that
// closing and is not written while it runs.
TEST_P(TelaControleEntrada, UmVencimentoDigitadoEnquantoOutraEstacaoFechaODocumentoNaoEGravado)
{
    executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
             "STATUS, PLANO_CONTAS, TOTAL_PRODUTO, TOTAL) VALUES (:E, 1, 62, 100, '1', '2026-03-05', '2026-03-06', "
             "'Pendente', '02.01.01.01.001', 100, 100)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA_VEN (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR) "
             "VALUES (:E, 1, 1, '2026-03-05', '2026-04-04', 30, 100)",
             {{"E", EmpresaAtual}});
    const auto vencimentos = [this] {
        return ler("SELECT LIST(SEQ || ':' || DIAS || ':' || CAST(VALOR AS INTEGER), ' ') FROM "
                   "IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND NUMERO = 1",
                   {{"E", EmpresaAtual}});
    };
    const int prazo = PrazoEsperaRegistroMs, primeira = PrimeiraEsperaRegistroMs;
    PrazoEsperaRegistroMs = 300;
    PrimeiraEsperaRegistroMs = 50;
    const auto restaurar = qScopeGuard([&] {
        PrazoEsperaRegistroMs = prazo;
        PrimeiraEsperaRegistroMs = primeira;
    });
    ScriptedDialogs d;
    d.answerOk(); // the pending documents
    auto t = abrir();
    digitarESair(t->edtnumero, QStringLiteral("1"));
    ASSERT_EQ(t->query1->field("NOTA").asInt(), 100);
    FocarNaPagina(t->dbvencimentos);
    QApplication::processEvents();
    ASSERT_TRUE(t->dbvencimentos->hasFocus());
    d.clear();

    const db::Database estacaoB = open();
    db::Transaction fechamento(estacaoB);
    db::Query trava(fechamento, QStringLiteral("UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = "
                                               ":E AND NUMERO = 1"));
    trava.setInt("E", EmpresaAtual);
    ASSERT_EQ(trava.execute(), 1);
    d.answerOk();
    telasteste::digitarNaCelula(t->dbvencimentos, t->dbvencimentos->model()->index(0, 4), QStringLiteral("60"),
                                Qt::Key_Tab);
    QTest::mouseClick(t->edtnumero, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(vencimentos(), QStringLiteral("1:30:100"));
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith(MensagemRegistroEmUso)) << d.lastText().toStdString();

    // The closing goes on with the due dates it read.
    fechamento.commit();
    EXPECT_EQ(vencimentos(), QStringLiteral("1:30:100"));
}

// Another station changes the due date of a stored instalment, or deletes
// it, after the grid read it; the user then changes its value, or deletes
// it: the act is refused with the stored row shown, a deleted instalment is
// not stored again.
TEST_P(TelaControleEntrada, ParcelaAlteradaOuExcluidaPorOutraEstacaoERecusada)
{
    testsupport::TratadorDoPrograma tratador;
    struct Caso {
        const char* nome;
        const char* outraEstacao;
        QStringList guardado; // VENCIMENTO|VALOR afterwards
        bool excluir = false;  // the user deletes the instalment instead
    };
    const Caso casos[] = {
        {"vencimento",
         "UPDATE IT_CONTROLE_INTERNO_ENTRADA_VEN SET VENCIMENTO = '2026-05-06' WHERE EMPRESA = :E AND NUMERO = :N",
         {"06/05/2026|100"}},
        {"excluída", "DELETE FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND NUMERO = :N", {}},
        {"vencimento, a parcela excluída",
         "UPDATE IT_CONTROLE_INTERNO_ENTRADA_VEN SET VENCIMENTO = '2026-05-06' WHERE EMPRESA = :E AND NUMERO = :N",
         {"06/05/2026|100"}, true},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
                 "STATUS, PLANO_CONTAS, TOTAL_PRODUTO, TOTAL) VALUES (:E, :N, 62, :NOTA, '1', '2026-03-05', "
                 "'2026-03-06', 'Pendente', '02.01.01.01.001', 100, 100)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NOTA", 100 + numero}});
        executar("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA_VEN (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, "
                 "DOCUMENTO) VALUES (:E, :N, 1, '2026-03-06', '2026-04-06', 31, 100, 'CE')",
                 {{"E", EmpresaAtual}, {"N", numero}});
        ScriptedDialogs d;
        d.answerOk(); // the documents still pending, told on opening
        auto t = abrir();
        digitarESair(t->edtnumero, QString::number(numero));
        ASSERT_EQ(t->query1->field("NUMERO").asInt(), numero);
        FocarNaPagina(t->dbvencimentos);
        QApplication::processEvents();
        gradeteste::naPrimeiraLinha(t->dbvencimentos, "VALOR");
        executar(QString::fromLatin1(c.outraEstacao), {{"E", EmpresaAtual}, {"N", numero}});
        d.clear();
        if (c.excluir) {
            gradeteste::mudarPrimeiraLinha(t->dbvencimentos, d, true, nullptr, QString(), nullptr);
        } else {
            d.answerOk();
            gradeteste::digitarEDescer(t->dbvencimentos, QStringLiteral("150"));
        }
        EXPECT_EQ(d.lastText(),
                  QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
        EXPECT_EQ(linhas("SELECT CAST(VENCIMENTO AS DATE), VALOR FROM IT_CONTROLE_INTERNO_ENTRADA_VEN "
                         "WHERE EMPRESA = :E AND NUMERO = :N",
                         {{"E", EmpresaAtual}, {"N", numero}}),
                  c.guardado);
        EXPECT_FALSE(t->dbvencimentos->dados.state() == db::DatasetState::Edit);
        t->dbvencimentos->cancelar();
        t->close();
    }
}

// Another station changes the document's freight and total while this one
// answers the closing's questions (here, typing the number again): what was
// checked no longer holds, so the closing is refused and nothing is closed,
// instead of titles made for a total the checks never saw.
TEST_P(TelaControleEntrada, DocumentoMudadoPorOutraEstacaoDuranteAsPerguntasNaoEFechado)
{
    executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
             "STATUS, PLANO_CONTAS, TOTAL_PRODUTO, TOTAL) VALUES (:E, 1, 62, 100, '1', '2026-03-05', '2026-03-06', "
             "'Pendente', '02.01.01.01.001', 100, 100)",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        itens_entrada_ci::GravarLinhaEntrada(tr, EmpresaAtual, 1,
                                             {{"MATERIA_PRIMA", MaterialTela},
                                              {"UNIDADE", QStringLiteral("UN")},
                                              {"QUANTIDADE_COMPRA", 1},
                                              {"TOTAL", 100},
                                              {"NATUREZA_OPERACAO", CompraTela},
                                              {"ITEM_CONFERIDO", QStringLiteral("2")}},
                                             itens_entrada_ci::ParametrosControleEntrada::daEmpresaAtual());
    }
    executar("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA_VEN (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, "
             "DOCUMENTO) VALUES (:E, 1, 1, '2026-03-05', '2026-04-04', 30, 100, 'CE')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    d.answerOk(); // the pending documents
    auto t = abrir();
    digitarESair(t->edtnumero, QStringLiteral("1"));
    ASSERT_EQ(t->query1->field("NOTA").asInt(), 100);
    d.clear();

    const db::Database estacaoB = open();
    t->redigitarNumero = [&] {
        db::Transaction trB(estacaoB, db::readCommittedNoWait());
        db::Query u(trB, QStringLiteral("UPDATE CONTROLE_INTERNO_ENTRADA SET VALOR_FRETE = 30, TOTAL = 130 WHERE "
                                        "EMPRESA = :E AND NUMERO = 1"));
        u.setInt("E", EmpresaAtual);
        u.execute();
        trB.commit();
        return std::optional<QString>(QStringLiteral("100"));
    };
    d.answer(ui::Button::Yes); // "Desejas Fechar o Lançamento da Nota Fiscal ?"
    d.answerOk();
    telasteste::clicar(t->btnfechar);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Nota Fiscal de Compra alterada por outro usuário. Verifique..."));
    EXPECT_EQ(doc("STATUS"), QStringLiteral("Pendente"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CE'", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
}

// Another station pays the document's title while this one's deletion
// question is open: the question counted no payment (no password, the plain
// question), so the deletion is refused, the payment and its cash stay.
TEST_P(TelaControleEntrada, TituloPagoPorOutraEstacaoDuranteAPerguntaNaoEExcluido)
{
    executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
             "STATUS, PLANO_CONTAS, TOTAL_PRODUTO, TOTAL) VALUES (:E, 1, 62, 123, '1', '2026-03-05', '2026-03-06', "
             "'Pendente', '02.01.01.01.001', 100, 100)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA_VEN (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, "
             "DOCUMENTO) VALUES (:E, 1, 1, '2026-03-05', '2026-04-04', 30, 100, 'CE')",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        fechamento_entrada_ci::OpcoesFechamento o;
        o.postagens = itens_entrada_ci::ParametrosControleEntrada::daEmpresaAtual();
        ASSERT_EQ(fechamento_entrada_ci::FecharControleEntrada(tr, 1, o), 1);
    }
    ScriptedDialogs d;
    auto t = abrir();
    digitarESair(t->edtnumero, QStringLiteral("1"));
    ASSERT_EQ(t->query1->field("NOTA").asInt(), 123);
    d.clear();

    const db::Database estacaoB = open();
    d.answer(ui::Button::Yes, [&] { pagarPrimeiroTitulo(estacaoB); });
    d.answerOk();
    telasteste::clicar(t->btnExcluir);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().front().text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(d.lastText(), QStringLiteral("Nota Fiscal de Compra alterada por outro usuário. Verifique..."));
    EXPECT_EQ(doc("STATUS"), QStringLiteral("Lançada"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CE'", {{"E", EmpresaAtual}}),
              QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaTela), 950);
}

KELMARIS_ON_BOTH_ENGINES(TelaControleEntrada);
