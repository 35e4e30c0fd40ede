// A supplier's title list: its order and days-late rules, and the screen on
// a real database offscreen: totals and the advance balance, marks that
// refuse a moved title and stay this screen's own, cash over the listed or
// marked titles, the invoice confirmation, today's payments handed to the
// receipt, and deleting a paid expense title with or without its expense.
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "hr/ucad_departamento.h"
#include "hr/ucad_funcionario.h"
#include "payables/globais_pagar.h"
#include "payables/lista_pagar.h"
#include "payables/telas_payables.h"
#include "treasury/titulos_pagar.h"
#include "treasury/telas_treasury.h"
#include "treasury/ucad_centro_custo.h"
#include "payables/umov_contas_pagar.h"
#include "payables/umov_contas_pagar_alteracao.h"
#include "payables/umov_contas_pagar_opcao_filtro.h"
#include "payables/umov_contas_pagar_baixa_titulo.h"
#include "payables/umov_contas_pagar_baixa_titulo_com_dinheiro.h"
#include "payables/uselecao_contas_pagar_valor_maior_saldo.h"
#include "payables/umov_recibo_fornecedor.h"
#include "payables/recibo_fornecedor.h"
#include "tests/support/numero_tomado.h"
#include "payables/umov_adiantamento_pagamento.h"
#include "tests/support/tela_modal_teste.h"
#include "services/lancamento_conta.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/grade_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_pagar_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <memory>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <string_view>

using testsupport::ScriptedDialogs;

namespace testelistapagar {

const QDate Hoje(2024, 6, 10);
constexpr int Fornecedor = 40;
constexpr int Caixa = 1;

TEST(ListaPagar, DiasDeAtrasoEOrdemDasColunas)
{
    const struct {
        const char* caso;
        QDate vencimento;
        double saldo;
        QDate pagamento;
        int dias;
    } atrasos[] = {
        {"vence hoje", Hoje, 100, {}, 0},
        {"vencido há 3 dias", Hoje.addDays(-3), 100, {}, 3},
        {"a vencer", Hoje.addDays(5), 100, {}, 0},
        {"pago antes do vencimento", Hoje.addDays(-1), 0, Hoje.addDays(-4), 0},
        {"pago no vencimento", Hoje.addDays(-1), 0, Hoje.addDays(-1), 0},
        {"pago 2 dias depois", Hoje.addDays(-6), 0, Hoje.addDays(-4), 2},
        {"saldo negativo conta até hoje", Hoje.addDays(-2), -5, Hoje.addDays(-9), 2},
    };
    for (const auto& a : atrasos) {
        TituloPagar t;
        t.vencimento = a.vencimento;
        t.saldo = a.saldo;
        t.dataPagamento = a.pagamento;
        EXPECT_EQ(DiasAtrasoPagar(t, Hoje), a.dias) << a.caso;
    }

    EXPECT_EQ(OrdemInicialPagar(QStringLiteral("Abertos Decrescente / Pagos Crescente")),
              QStringLiteral("ORDER BY VENCIMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ"));
    EXPECT_EQ(OrdemInicialPagar(QStringLiteral("Abertos Crescente / Pagos Decrescente")),
              QStringLiteral("ORDER BY VENCIMENTO, DOCUMENTO, NUMERO, SERIE, SEQ"));
    const struct {
        const char* coluna;
        const char* tipo;
        const char* ordem; // null: the column orders nothing
    } ordens[] = {
        {"SERIE", "", "ORDER BY EMPRESA, SERIE, DOCUMENTO, NUMERO, SEQ"},
        {"SEQ", "", "ORDER BY EMPRESA, SEQ, DOCUMENTO, NUMERO, SERIE"},
        {"EMISSAO", "Abertos Decrescente / Pagos Crescente",
         "ORDER BY EMPRESA, EMISSAO DESC, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"VENCIMENTO", "Abertos Crescente / Pagos Decrescente",
         "ORDER BY EMPRESA, VENCIMENTO, DOCUMENTO, NUMERO, SERIE, SEQ"},
        // The payment date goes the other way round from the due dates.
        {"DATA_PAGAMENTO", "Abertos Crescente / Pagos Decrescente",
         "ORDER BY EMPRESA, DATA_PAGAMENTO DESC, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"DATA_PAGAMENTO", "Abertos Decrescente / Pagos Crescente",
         "ORDER BY EMPRESA, DATA_PAGAMENTO, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"SALDO", "Decrescente", "ORDER BY EMPRESA, SALDO, DOCUMENTO, NUMERO, SERIE, SEQ"},
        {"FATURA", "", nullptr},
        {"ATRASO", "", nullptr},
        {"REFERENCIA; DROP TABLE PAGAR", "", nullptr},
    };
    for (const auto& o : ordens) {
        const auto r = OrdemColunaPagar(QString::fromLatin1(o.coluna), QString::fromLatin1(o.tipo));
        if (o.ordem)
            EXPECT_EQ(r.value_or(QString()), QString::fromLatin1(o.ordem)) << o.coluna << " " << o.tipo;
        else
            EXPECT_FALSE(r.has_value()) << o.coluna;
    }
}

class TelaListaPagar : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 0)); });
        RegistrarTelasPayables();
        RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
        concederAcesso({"frmmov_contas_pagar", "frmmov_contas_pagar_baixa_titulo_com_dinheiro", "frmmov_recibo_fornecedor"});
        for (const auto& [codigo, nome] : {std::pair{Fornecedor, "FORNECEDOR DA TELA"}, std::pair{41, "OUTRO"}})
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, :N)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
                 "'Caixa', 0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, "
                 "'DINHEIRO', 'Financeiro')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PARSIS (EMPRESA, USA_SENHA_ADMIN_BAIXA_TITULO) VALUES (:E, '1')", {{"E", EmpresaAtual}});
        // The screens read the user again when they open: an administrator is never asked the supervisor password.
        executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, INATIVO, "
                 "ADMINISTRADOR_SISTEMA) VALUES (:E, 1, 'ANA', 'ANA TESTE', '1', '2') MATCHING (EMPRESA, CADASTRO)",
                 {{"E", EmpresaAtual}});
        db::Transaction tr(banco);
        LancarContaCorrente(tr, Caixa, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
        ConsultaRoteirizada::escolher = Fornecedor;
        ConsultaRoteirizada::aberturas = 0;
    }
    void TearDown() override
    {
        ConsultaRoteirizada::escolher = 0;
        DefinirRelogioEstacao(nullptr);
        ReiniciarGlobaisPagar();
        TesteComModulo::TearDown();
    }
    ChaveTituloPagar titulo(const QString& documento, int numero, double valor, const QDate& vencimento,
                            int fornecedor = Fornecedor)
    {
        TituloPagarNovo t;
        t.empresa = EmpresaAtual;
        t.chave = {documento, fornecedor, numero, QStringLiteral("1"), 1};
        t.emissao = Hoje.addDays(-30);
        t.vencimento = vencimento;
        t.valor = valor;
        t.referencia = QStringLiteral("%1 %2").arg(documento).arg(numero);
        db::Transaction tr(banco);
        InserirTituloPagar(tr, t);
        tr.commit();
        return t.chave;
    }
    QString coluna(const QString& sql, int numero)
    {
        return ler(QStringLiteral("SELECT ") + sql + QStringLiteral(" FROM PAGAR WHERE EMPRESA = :E AND NUMERO = :N"),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // The one-title screen and the advance screen granted, and the
    // supplier's advance account (9).
    void telaComContaAdiantamento()
    {
        concederAcesso({"frmmov_contas_pagar_baixa_titulo", "frmmov_adiantamento_pagamento"});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, PESSOA) VALUES (:E, 9, "
                 "'ADIANTAMENTO', 'Adiantamento Fornecedor', 0, :P)",
                 {{"E", EmpresaAtual}, {"P", Fornecedor}});
    }
    // The title handed to the one-title screens, as the list hands it.
    static void entregar(const ChaveTituloPagar& chave)
    {
        TipoDocumento = chave.documento;
        FornecedorAtual = chave.fornecedor;
        NumeroDocumento = chave.numero;
        SerieDocumento = chave.serie;
        SequenciaDocumento = chave.seq;
    }
    // The title agrees with its items (the balances kept by differences).
    void conferirTitulo(int numero)
    {
        const QVariantMap k{{"E", EmpresaAtual}, {"N", numero}};
        const double pago = ler("SELECT SUM(VALOR) FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = :N", k).toDouble();
        const double desconto =
            ler("SELECT SUM(DESCONTO) FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = :N", k).toDouble();
        const double juro = ler("SELECT SUM(JURO) FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = :N", k).toDouble();
        EXPECT_DOUBLE_EQ(coluna("VALOR_PAGO", numero).toDouble(), pago) << numero;
        EXPECT_DOUBLE_EQ(coluna("JURO", numero).toDouble(), juro) << numero;
        EXPECT_DOUBLE_EQ(coluna("SALDO_LIQUIDO", numero).toDouble(),
                         os::roundMoney(coluna("VALOR", numero).toDouble() - pago - desconto))
            << numero;
        EXPECT_DOUBLE_EQ(coluna("SALDO", numero).toDouble(),
                         std::max(0.0, coluna("SALDO_LIQUIDO", numero).toDouble()))
            << numero;
    }
    int linhaDe(const TfrmListaContasPagar& lista, int numero)
    {
        for (int i = 0; i < lista.titulos().size(); ++i)
            if (lista.titulos().at(i).chave.numero == numero)
                return i;
        return -1;
    }
    // The cash dialog answered as a user would: account, form, date, amount.
    void responderDinheiro(ScriptedDialogs& d, const QString& valor, const QString& saldoMostrado)
    {
        d.onDialog([=](QDialog& dialogo) {
            auto& dinheiro = dynamic_cast<Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro&>(dialogo);
            dinheiro.show();
            EXPECT_EQ(dinheiro.edtsaldo->text(), saldoMostrado);
            dinheiro.edtconta->setText(QStringLiteral("1"));
            dinheiro.edtforma_pagamento->setText(QStringLiteral("1"));
            dinheiro.edtdata_baixa->setText(QStringLiteral("10/06/2024"));
            dinheiro.edtvalor_pago->setText(valor);
            dinheiro.baixar();
            return int(dinheiro.resultado() ? QDialog::Accepted : QDialog::Rejected);
        });
    }
};

TEST_P(TelaListaPagar, TotaisMarcasDinheiroEReciboDoDia)
{
    ScriptedDialogs d;
    titulo(QStringLiteral("NF"), 1, 100, Hoje.addDays(-3));
    titulo(QStringLiteral("NF"), 2, 50, Hoje.addDays(10));
    titulo(QStringLiteral("NF"), 9, 999, Hoje, 41);
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, PESSOA) VALUES (:E, 9, "
             "'ADIANTAMENTO', 'Adiantamento Fornecedor', 30, :P)",
             {{"E", EmpresaAtual}, {"P", Fornecedor}});
    Tfrmmov_contas_pagar lista;
    lista.show();
    ASSERT_EQ(lista.titulos().size(), 2);
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Contas a Pagar..: FORNECEDOR DA TELA ( 40 )"));
    EXPECT_EQ(lista.edtsaldo->text(), QStringLiteral("150,00"));
    EXPECT_EQ(lista.edtvalor->text(), QStringLiteral("150,00"));
    EXPECT_EQ(lista.edtsaldo_adiantamento->text(), QStringLiteral("30,00"));
    EXPECT_FALSE(lista.edtsaldo_adiantamento->isHidden());
    const int um = linhaDe(lista, 1), dois = linhaDe(lista, 2);
    EXPECT_EQ(lista.DBGrid1->item(um, 11)->text(), QStringLiteral("3"));
    EXPECT_EQ(lista.DBGrid1->item(dois, 11)->text(), QString());
    EXPECT_EQ(lista.DBGrid1->item(um, 0)->foreground().color(), QColor(Qt::red));

    // A title another station paid in part meanwhile is not marked.
    executar("UPDATE PAGAR SET SALDO = 40, SALDO_LIQUIDO = 40 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    lista.irParaLinha(um);
    d.answerOk();
    lista.selecionarRegistro();
    EXPECT_EQ(d.lastText(), QStringLiteral("Titulo Alterado por outro Usuário. Verifique..."));
    EXPECT_EQ(coluna("COALESCE(SELECIONA_REGISTRO, '')", 1), "");
    executar("UPDATE PAGAR SET SALDO = 100, SALDO_LIQUIDO = 100 WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    lista.FiltraTitulos();

    // Marked: the cash run pays the marked title only and clears the mark.
    lista.irParaLinha(linhaDe(lista, 2));
    lista.selecionarRegistro();
    EXPECT_EQ(coluna("SELECIONA_REGISTRO", 2), "2");
    EXPECT_EQ(lista.DBGrid1->item(linhaDe(lista, 2), 0)->foreground().color(), QColor(Qt::blue));
    responderDinheiro(d, QStringLiteral("30,00"), QStringLiteral("50,00"));
    lista.pagamentoDinheiro();
    EXPECT_EQ(coluna("SALDO", 2).toDouble(), 20.0);
    EXPECT_EQ(coluna("SALDO", 1).toDouble(), 100.0);
    EXPECT_EQ(coluna("COALESCE(SELECIONA_REGISTRO, '')", 2), "");
    EXPECT_EQ(lista.edtsaldo->text(), QStringLiteral("120,00"));

    // Nothing marked: the listed titles in order; 10 above their balance
    // becomes the interest of the first one covered whole.
    responderDinheiro(d, QStringLiteral("130,00"), QStringLiteral("120,00"));
    lista.pagamentoDinheiro();
    EXPECT_EQ(coluna("CAST(SALDO AS NUMERIC(10,2)) || ' ' || CAST(SALDO_LIQUIDO AS NUMERIC(10,2)) || ' ' || "
                     "CAST(JURO AS NUMERIC(10,2))",
                     1),
              "0.00 -10.00 10.00");
    EXPECT_EQ(coluna("SALDO", 2).toDouble(), 0.0);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "3");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 840);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Caixa));
    for (int numero : {1, 2})
        conferirTitulo(numero);
    // The pending view is empty now; the payment menus do nothing there.
    EXPECT_TRUE(lista.titulos().isEmpty());
    EXPECT_EQ(lista.edtsaldo->text(), QStringLiteral("0,00"));
    lista.pagamentoDinheiro();
    EXPECT_TRUE(d.dialogsShown().size() == 2u);

    // The receipt is made at once with what the supplier was paid today.
    d.answer(ui::Button::Yes);
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* recibo = qobject_cast<Tfrmmov_recibo_fornecedor*>(janela);
        EXPECT_NE(recibo, nullptr);
        if (recibo)
            EXPECT_EQ(recibo->edtnome_fornecedor->text(), QStringLiteral("FORNECEDOR DA TELA"));
        janela->close();
    });
    lista.imprimir();
    EXPECT_EQ(ler("SELECT NUMERO || ' ' || FORNECEDOR || ' ' || CAST(VALOR AS NUMERIC(10,2)) || ' ' || REFERENCIA || ' ' "
                  "|| CAST(EMISSAO AS DATE) FROM RECIBO_FORNECEDOR WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "1 40 160.00 NF 1-NF 2 2024-06-10");
    EXPECT_DOUBLE_EQ(ValorDocumento, 0);
    lista.close();
}

// A receipt typed by hand is refused, with its field's message and nothing
// stored, without the supplier's name, with a value of 0 or below, or
// without its reference; complete, it is stored.
// Other stations store receipts under the numbers this one is about to
// take, twice over: the receipt goes under the next free number instead of
// being refused as a duplicate.
TEST_P(TelaListaPagar, ReciboPassaPelosNumerosQueOutrasEstacoesTomaram)
{
    NumeroTomadoPorOutraEstacao outra(
        [this](int numero) {
            executar("INSERT INTO RECIBO_FORNECEDOR (EMPRESA, NUMERO, REFERENCIA) VALUES (:E, :N, 'OUTRA')",
                     {{"E", EmpresaAtual}, {"N", numero}});
        },
        2);
    db::Transaction tr(banco, db::readCommittedNoWait());
    const DadosReciboFornecedor r = CriarReciboFornecedor(tr, Fornecedor, 10, QStringLiteral("NF 1"), Hoje);
    tr.commit();
    EXPECT_EQ(outra.tomados(), (QList<int>{1, 2}));
    EXPECT_EQ(r.numero, 3);
    EXPECT_EQ(linhas("SELECT NUMERO, REFERENCIA FROM RECIBO_FORNECEDOR WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|OUTRA", "2|OUTRA", "3|NF 1"}));
}

TEST_P(TelaListaPagar, ReciboDigitadoRecusaOQueFalta)
{
    ScriptedDialogs d;
    FornecedorAtual = 0;
    Tfrmmov_recibo_fornecedor r;
    r.show();
    const struct {
        const char* nome;
        const char* valor;
        const char* referencia;
        QString mensagem;
    } casos[] = {
        {"", "10,00", "NF 1", MensagemCampoObrigatorio(QStringLiteral("Fornecedor do Recibo"))},
        {"FORNECEDOR", "0", "NF 1",
         QStringLiteral("Valor do Recibo não informado. Preencha o campo para poder salvar o registro...")},
        {"FORNECEDOR", "-5", "NF 1", QStringLiteral("Informe um Valor maior que Zero. Verifique...")},
        {"FORNECEDOR", "10,00", "", MensagemCampoObrigatorio(QStringLiteral("Referência do Recibo"))},
        {"FORNECEDOR", "10,00", "NF 1", QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Typed as a user does, over what the field held.
        for (auto [campo, texto] : {std::pair<QWidget*, const char*>{r.edtnome_fornecedor, c.nome},
                                    {r.edtemissao, "10062024"},
                                    {r.edtvalor, c.valor},
                                    {r.mmreferencia, c.referencia}}) {
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(campo, Qt::Key_Delete);
            QTest::keyClicks(campo, QString::fromLatin1(texto));
        }
        d.clear();
        if (!c.mensagem.isEmpty())
            d.answerOk();
        else // the stored receipt offers its printing
            telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
        r.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM RECIBO_FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  c.mensagem.isEmpty() ? "1" : "0");
    }
}

TEST_P(TelaListaPagar, ConfirmacaoDaFaturaEVisoes)
{
    ScriptedDialogs d;
    titulo(QStringLiteral("NF"), 1, 100, Hoje);
    titulo(QStringLiteral("NF"), 2, 50, Hoje);
    executar("UPDATE PAGAR SET SALDO = 0, SALDO_LIQUIDO = 0, VALOR_PAGO = 50, DATA_PAGAMENTO = :D WHERE EMPRESA = :E "
             "AND NUMERO = 2",
             {{"E", EmpresaAtual}, {"D", Hoje}});
    // A caller that sets the supplier after creating the list opens it
    // without the lookup (which would choose nobody here).
    FornecedorAtual = 41;
    Tfrmmov_contas_pagar lista;
    FornecedorAtual = Fornecedor;
    ConsultaRoteirizada::escolher = 0;
    lista.show();
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 0);
    ASSERT_EQ(lista.titulos().size(), 1);
    // Yes, yes, and a typed text that is no date: today.
    d.answer(ui::Button::Yes).answer(ui::Button::Yes);
    d.onDialog([](QDialog&) {
        TextoPesquisa = QStringLiteral("31/02/2024");
        return int(QDialog::Accepted);
    });
    lista.confirmacaoFatura();
    EXPECT_EQ(coluna("CONFIRMACAO_RECEBIMENTO_FATURA || ' ' || CAST(DATA_CONFIRMACAO_RECTO_FATURA AS DATE)", 1),
              "2 2024-06-10");
    EXPECT_EQ(lista.DBGrid1->item(0, 13)->text(), QStringLiteral("Sim"));
    // Cancelled: back to "1" without a date.
    d.answer(ui::Button::Yes);
    lista.confirmacaoFatura();
    EXPECT_EQ(coluna("CONFIRMACAO_RECEBIMENTO_FATURA || ' ' || COALESCE(DATA_CONFIRMACAO_RECTO_FATURA, 'sem data')", 1),
              "1 sem data");

    lista.rbpago->setChecked(true);
    ASSERT_EQ(lista.titulos().size(), 1);
    EXPECT_EQ(lista.titulos().first().chave.numero, 2);
    EXPECT_EQ(lista.edtsaldo->text(), QStringLiteral("0,00"));
    EXPECT_EQ(lista.edtvalor_pago->text(), QStringLiteral("50,00"));
    // A paid title is neither confirmed (silently) nor marked (told).
    lista.confirmacaoFatura();
    d.answerOk();
    lista.selecionarRegistro();
    EXPECT_EQ(d.lastText(), QStringLiteral("Titulo Alterado por outro Usuário. Verifique..."));
    EXPECT_EQ(coluna("COALESCE(SELECIONA_REGISTRO, '') || CONFIRMACAO_RECEBIMENTO_FATURA", 2), "1");
    lista.rbtodos->setChecked(true);
    EXPECT_EQ(lista.titulos().size(), 2);
    lista.close();
}

TEST_P(TelaListaPagar, ExclusaoDeTituloPagoDeUmaDespesa)
{
    // Answered No and Yes to the expense question: the title and its payment
    // go in both cases, the expense only on Yes. The hub never asks it and
    // keeps the expense.
    concederAcesso({"frmmov_contas_pagar_filtro"});
    for (const auto& [excluirDespesa, central] : {std::pair{false, false}, {true, false}, {false, true}}) {
        ScriptedDialogs d;
        const int numero = excluirDespesa ? 8 : central ? 6 : 7;
        executar("INSERT INTO DESPESA (EMPRESA, NUMERO, FORNECEDOR, DESCRICAO, VALOR) VALUES (:E, :N, :F, 'LUZ', 80)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", Fornecedor}});
        executar("INSERT INTO IT_DESPESA_CENTRO_CUSTO (EMPRESA, NUMERO, SEQ, VALOR) VALUES (:E, :N, 1, 80)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        const ChaveTituloPagar chave = titulo(QStringLiteral("DS"), numero, 80, Hoje);
        {
            db::Transaction tr(banco);
            ItemPagar i;
            i.data = Hoje;
            i.hora = QStringLiteral("10:00");
            i.valor = 80;
            i.conta = Caixa;
            i.formaPagamento = 1;
            AdicionarItemPagar(tr, chave, i, {QStringLiteral("Pagamento"), QStringLiteral("FORNECEDOR")});
            tr.commit();
        }
        EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 920);
        std::unique_ptr<TfrmListaContasPagar> tela;
        if (central)
            tela = std::make_unique<Tfrmmov_contas_pagar_filtro>();
        else
            tela = std::make_unique<Tfrmmov_contas_pagar>();
        TfrmListaContasPagar& lista = *tela;
        lista.show();
        lista.rbtodos->setChecked(true);
        ASSERT_EQ(lista.titulos().size(), 1);
        d.answer(ui::Button::Yes);
        if (!central)
            d.answer(excluirDespesa ? ui::Button::Yes : ui::Button::No);
        lista.excluir();
        ASSERT_EQ(d.shown().size(), central ? 1u : 2u);
        EXPECT_EQ(d.shown()[0].text, QStringLiteral("Esse Título já foi Pago Parcialmente ou Integralmente.\rConfirma "
                                                     "a exclusão permanente do Título e seus Pagamentos ?"));
        if (!central)
            EXPECT_EQ(d.shown()[1].text,
                      QStringLiteral("A Despesa possuí somente um Título. Deseja Excluir o Lançamento da Despesa?"));
        EXPECT_TRUE(lista.titulos().isEmpty());
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        EXPECT_EQ(ler("SELECT COUNT(*) FROM DESPESA WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  excluirDespesa ? "0" : "1");
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  excluirDespesa ? "0" : "1");
        // The payment's money came back.
        EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 1000);
        EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Caixa));
        lista.close();
    }
}

// Another station pays the title while this one asks whether to delete it:
// the question counted no payment (the plain question), so the deletion is
// refused, naming the title; the title, the payment and its cash stay.
TEST_P(TelaListaPagar, UmTituloPagoPorOutraEstacaoDuranteAPerguntaNaoEExcluido)
{
    const ChaveTituloPagar chave = titulo(QStringLiteral("DP"), 9, 80, Hoje);
    ScriptedDialogs d;
    Tfrmmov_contas_pagar lista;
    telasteste::mostrar(lista);
    telasteste::clicar(lista.rbtodos);
    ASSERT_EQ(lista.titulos().size(), 1);
    const db::Database estacaoB = open();
    d.answer(ui::Button::Yes, [&] {
        testepagar::pagarEmDinheiro(estacaoB, chave, 30, Hoje, Caixa, 1, QStringLiteral("FORNECEDOR DA TELA"));
    });
    d.answerOk();
    telasteste::clicar(lista.btnexcluir);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u) << d.lastText().toStdString();
    EXPECT_EQ(d.shown()[0].text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(d.lastText(), QStringLiteral("O Título 9 Parc. 1 foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 970);
}

TEST_P(TelaListaPagar, UmTituloItemPorItem)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo"});
    const ChaveTituloPagar chave = titulo(QStringLiteral("NF"), 1, 100, Hoje);
    entregar(chave);
    Tfrmmov_contas_pagar_baixa_titulo tela;
    telasteste::mostrar(tela);
    EXPECT_EQ(tela.edtnome_fornecedor->text(), QStringLiteral("FORNECEDOR DA TELA"));
    EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("100,00"));
    const auto excessoComoJuros = [&d] {
        d.onDialog([](QDialog& dialogo) {
            auto& excesso = dynamic_cast<Tfrmselecao_contas_pagar_valor_maior_saldo&>(dialogo);
            EXPECT_TRUE(excesso.cbadiantamento->isEnabled());
            excesso.cbjuros->setChecked(true);
            excesso.voltar();
            return int(QDialog::Accepted);
        });
    };
    // The amount and the account typed and left; the form typed, the caret
    // left in it, where Enter stores the item.
    const auto digitar = [&tela](const QString& valor) {
        telasteste::digitarESair(tela.edtvalor, valor, telasteste::Saida::Tab);
        telasteste::digitarESair(tela.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
        tela.edtforma_pagamento->setFocus();
        telasteste::digitar(tela.edtforma_pagamento, QStringLiteral("1"));
    };
    const auto enterNaForma = [&tela] { telasteste::teclaNoCampo(tela.edtforma_pagamento, Qt::Key_Return); };
    // A click on the item's row of the grid takes it to change.
    const auto clicarItem = [&tela] {
        QTest::mouseClick(tela.dbpagar->viewport(), Qt::LeftButton, {},
                          tela.dbpagar->visualRect(tela.dbpagar->model()->index(0, 0)).center());
    };

    // 150 on a balance of 100, the excess as interest.
    excessoComoJuros();
    digitar(QStringLiteral("150"));
    EXPECT_EQ(tela.edtjuros->text(), QStringLiteral("50,00"));
    enterNaForma();
    ASSERT_EQ(tela.itens().size(), 1);
    EXPECT_EQ(coluna("CAST(SALDO AS NUMERIC(10,2)) || ' ' || CAST(SALDO_LIQUIDO AS NUMERIC(10,2)) || ' ' || "
                     "CAST(JURO AS NUMERIC(10,2))",
                     1),
              "0.00 -50.00 50.00");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 850);
    conferirTitulo(1);

    // Changed to 120: measured against the balance before the item, asked,
    // the stored posting reversed and the new one made.
    clicarItem();
    excessoComoJuros();
    telasteste::digitarESair(tela.edtvalor, QStringLiteral("120"), telasteste::Saida::Tab);
    EXPECT_EQ(tela.edtjuros->text(), QStringLiteral("20,00"));
    d.answer(ui::Button::Yes);
    enterNaForma();
    ASSERT_EQ(tela.itens().size(), 1);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Alterando o Valor do Título do Fornecedor")));
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 880);
    EXPECT_EQ(coluna("CAST(SALDO_LIQUIDO AS NUMERIC(10,2)) || ' ' || CAST(JURO AS NUMERIC(10,2))", 1), "-20.00 20.00");
    conferirTitulo(1);

    // A date after today is refused; nothing moves.
    clicarItem();
    telasteste::clicar(tela.btnlimpar);
    tela.edtdata->setFocus();
    telasteste::digitar(tela.edtdata, Hoje.addDays(1).toString(QStringLiteral("ddMMyyyy")));
    excessoComoJuros(); // the title is paid: all of it is above the balance
    digitar(QStringLiteral("10"));
    d.answerOk();
    enterNaForma();
    EXPECT_EQ(tela.itens().size(), 1);
    EXPECT_EQ(d.lastText(), QStringLiteral("A data de Pagamento não pode ser Maior que a data Atual. Verifique."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");

    // Reversed: the title whole again and the money back.
    clicarItem();
    d.answer(ui::Button::Yes).answer(ui::Button::Yes);
    telasteste::clicar(tela.btnEstorno);
    EXPECT_EQ(coluna("CAST(SALDO AS NUMERIC(10,2)) || ' ' || COALESCE(DATA_PAGAMENTO, 'sem data')", 1),
              "100.00 sem data");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 1000);
    EXPECT_TRUE(tela.itens().isEmpty());
    // With nothing chosen there is nothing to reverse.
    d.answerOk();
    telasteste::clicar(tela.btnEstorno);
    EXPECT_EQ(d.lastText(), QStringLiteral("Não existem vencimentos a serem estornados. Verifique..."));

    // A discount of 10 lowers the amount to 90 and closes the title.
    telasteste::digitarESair(tela.edtdesconto, QStringLiteral("10"), telasteste::Saida::Tab);
    EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("90,00"));
    telasteste::digitarESair(tela.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
    telasteste::entrar(tela.edtforma_pagamento, QStringLiteral("1"));
    ASSERT_EQ(tela.itens().size(), 1);
    EXPECT_EQ(coluna("CAST(SALDO AS NUMERIC(10,2)) || ' ' || CAST(DESCONTO AS NUMERIC(10,2))", 1), "0.00 10.00");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 910);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Caixa));
    conferirTitulo(1);
    // 5 more on the title now paid: all of it is above the balance, so asked.
    telasteste::clicar(tela.btnlimpar);
    excessoComoJuros();
    telasteste::digitarESair(tela.edtvalor, QStringLiteral("5"), telasteste::Saida::Tab);
    EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("5,00"));
    EXPECT_EQ(tela.edtjuros->text(), QStringLiteral("5,00"));
    telasteste::clicar(tela.btnlimpar);
    tela.edtobservacao->setFocus();
    telasteste::teclar(tela.edtobservacao, QStringLiteral("PAGO NO BALCAO"));
    telasteste::clicar(tela.btnGravar);
    EXPECT_EQ(coluna("OBSERVACAO", 1), "PAGO NO BALCAO");
}

TEST_P(TelaListaPagar, AlteracaoDoTitulo)
{
    ScriptedDialogs d;
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.01', 'DESPESAS')",
             {{"E", EmpresaAtual}});
    const ChaveTituloPagar livre = titulo(QStringLiteral("NF"), 1, 100, Hoje);
    const ChaveTituloPagar pago = titulo(QStringLiteral("NF"), 2, 100, Hoje);
    {
        db::Transaction tr(banco);
        ItemPagar i;
        i.data = Hoje;
        i.valor = 40;
        i.conta = Caixa;
        i.formaPagamento = 1;
        AdicionarItemPagar(tr, pago, i, {QStringLiteral("Pagamento"), QStringLiteral("FORNECEDOR")});
        tr.commit();
    }
    for (const ChaveTituloPagar& chave : {livre, pago}) {
        entregar(chave);
        Tfrmmov_contas_pagar_alteracao tela;
        telasteste::mostrar(tela);
        const bool temPagamento = chave.numero == 2;
        EXPECT_EQ(tela.edtvalor->isEnabled(), !temPagamento) << chave.numero;
        // The chart of accounts is required.
        d.answerOk();
        telasteste::clicar(tela.btnGravar);
        EXPECT_EQ(d.lastText(),
                  QStringLiteral("Plano de Contas não informado. Preencha o campo para poder salvar o registro..."));
        EXPECT_TRUE(tela.isVisible());
        telasteste::digitarESair(tela.edtplano_contas, QStringLiteral("01.01"), telasteste::Saida::Tab);
        EXPECT_EQ(tela.edtdescricao_plano_contas->text(), QStringLiteral("DESPESAS"));
        // The value of a title with a payment cannot be typed (disabled).
        telasteste::digitarESair(tela.edtvalor, QStringLiteral("120,00"), telasteste::Saida::Tab);
        telasteste::digitarESair(tela.edtreferencia, QStringLiteral("NOVA REF"), telasteste::Saida::Tab);
        telasteste::clicar(tela.btnGravar);
        EXPECT_FALSE(tela.isVisible());
    }
    EXPECT_EQ(coluna("CAST(VALOR AS NUMERIC(10,2)) || ' ' || CAST(SALDO AS NUMERIC(10,2)) || ' ' || REFERENCIA", 1),
              "120.00 120.00 NOVA REF");
    // Paid in part: value and balances as they were.
    EXPECT_EQ(coluna("CAST(VALOR AS NUMERIC(10,2)) || ' ' || CAST(SALDO AS NUMERIC(10,2)) || ' ' || REFERENCIA", 2),
              "100.00 60.00 NOVA REF");
}

// A remark of the column's width (as an expense writes it) comes back whole
// from the alteration and from the settlement saved without touching it.
TEST_P(TelaListaPagar, ObservacaoLongaVoltaInteiraDaAlteracaoEDaBaixa)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo"});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.01', 'DESPESAS')",
             {{"E", EmpresaAtual}});
    const ChaveTituloPagar chave = titulo(QStringLiteral("NF"), 1, 100, Hoje);
    QString observacao;
    for (int i = 0; observacao.size() < 500; ++i)
        observacao += QStringLiteral("PARTE %1 DA OBSERVACAO ").arg(i);
    observacao = observacao.left(500);
    executar("UPDATE PAGAR SET OBSERVACAO = :O, PLANO_CONTAS = '01.01' WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}, {"O", observacao}});
    const auto guardada = [&] {
        return ler("SELECT OBSERVACAO FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    };
    {
        entregar(chave);
        Tfrmmov_contas_pagar_alteracao tela;
        telasteste::mostrar(tela);
        telasteste::digitarESair(tela.edtreferencia, QStringLiteral("NOVA REF"), telasteste::Saida::Tab);
        telasteste::clicar(tela.btnGravar);
        EXPECT_FALSE(tela.isVisible());
    }
    EXPECT_EQ(guardada(), observacao);
    {
        entregar(chave);
        Tfrmmov_contas_pagar_baixa_titulo tela;
        telasteste::mostrar(tela);
        EXPECT_EQ(tela.edtobservacao->text(), observacao);
        telasteste::clicar(tela.btnGravar);
    }
    EXPECT_EQ(guardada(), observacao);
}

// An account typed in the title alteration that the chart lacks is refused
// where it was typed, naming the field, with F3's hint: the typing stays,
// the focus comes back, and Gravar clicked from it stores nothing.
TEST_P(TelaListaPagar, AlteracaoDoTituloRecusaUmPlanoDeContasQueNaoExiste)
{
    ScriptedDialogs d;
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.01', 'DESPESAS')",
             {{"E", EmpresaAtual}});
    const ChaveTituloPagar chave = titulo(QStringLiteral("NF"), 1, 100, Hoje);
    entregar(chave);
    Tfrmmov_contas_pagar_alteracao tela;
    telasteste::mostrar(tela);
    const QString recusa =
        QString::fromUtf8("O código 09.09 não está cadastrado em Plano Contas. Verifique...\r\nF3 - Abre tela de cadastro");
    d.answerOk();
    telasteste::digitarESair(tela.edtplano_contas, QStringLiteral("09.09"), telasteste::Saida::Tab);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_EQ(QApplication::focusWidget(), tela.edtplano_contas);
    EXPECT_EQ(tela.edtplano_contas->text(), QStringLiteral("09.09"));
    EXPECT_EQ(tela.edtdescricao_plano_contas->text(), QString());
    const QString referencia = coluna("COALESCE(PLANO_CONTAS, '-')", 1);
    d.answerOk();
    telasteste::clicar(tela.btnGravar);
    QApplication::processEvents();
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), tela.edtplano_contas);
    EXPECT_EQ(tela.edtplano_contas->text(), QStringLiteral("09.09"));
    EXPECT_EQ(coluna("COALESCE(PLANO_CONTAS, '-')", 1), referencia);
    // Mended, it is taken and the title stored.
    telasteste::digitarESair(tela.edtplano_contas, QStringLiteral("01.01"), telasteste::Saida::Tab);
    EXPECT_EQ(tela.edtdescricao_plano_contas->text(), QStringLiteral("DESPESAS"));
    telasteste::clicar(tela.btnGravar);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(coluna("PLANO_CONTAS", 1), "01.01");
}

// A cost centre typed in the title alteration that is not on file is refused
// where it was typed, naming the field with F3's hint, the typing kept; one
// on file is named (the screen holds no transaction of its own for it) and
// stored.
TEST_P(TelaListaPagar, AlteracaoDoTituloRecusaUmCentroDeCustoQueNaoExiste)
{
    ScriptedDialogs d;
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.01', 'DESPESAS')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'FABRICA')",
             {{"E", EmpresaAtual}});
    const ChaveTituloPagar chave = titulo(QStringLiteral("NF"), 1, 100, Hoje);
    entregar(chave);
    Tfrmmov_contas_pagar_alteracao tela;
    telasteste::mostrar(tela);
    telasteste::digitarESair(tela.edtplano_contas, QStringLiteral("01.01"), telasteste::Saida::Tab);
    QLineEdit* centro = tela.centroCusto->edit;
    d.answerOk();
    telasteste::digitarESair(centro, QStringLiteral("77"), telasteste::Saida::Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(),
              QString::fromUtf8("O código 77 não está cadastrado em Centro Custo. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_EQ(centro->text(), QStringLiteral("77"));
    EXPECT_EQ(QApplication::focusWidget(), centro);
    telasteste::digitarESair(centro, QStringLiteral("5"), telasteste::Saida::Tab);
    EXPECT_EQ(tela.centroCusto->nome->text(), QStringLiteral("FABRICA"));
    telasteste::clicar(tela.btnGravar);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(coluna("CENTRO_CUSTO", 1), "5");
    EXPECT_EQ(d.shown().size(), 1u);
}

// A register opened from the title alteration may hand over a code of its
// own (the employee register reached through the cost centre's one, printing
// its record): Limpar still reloads, and Gravar stores, the title opened.
TEST_P(TelaListaPagar, TelaAbertaNaAlteracaoNaoTrocaOTitulo)
{
    RegistrarTelasTreasury();
    RegistrarTelasRH();
    concederAcesso({"frmcad_centro_custo", "frmcad_funcionario"});
    ScriptedDialogs d;
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.01', 'DESPESAS')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'FABRICA')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, CEP, DEPARTAMENTO, CARGO, HORARIO) "
             "VALUES (:E, 2, 'OPERADOR', '89.010-000', 1, 1, 1)",
             {{"E", EmpresaAtual}});
    const ChaveTituloPagar aberto = titulo(QStringLiteral("NF"), 1, 100, Hoje);
    titulo(QStringLiteral("NF"), 2, 200, Hoje);
    executar("UPDATE PAGAR SET PLANO_CONTAS = '01.01' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    entregar(aberto);
    Tfrmmov_contas_pagar_alteracao tela;
    telasteste::mostrar(tela);
    ASSERT_EQ(tela.edtnumero->text(), QStringLiteral("1"));
    bool impresso = false;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* centro = qobject_cast<Tfrmcad_centro_custo*>(janela);
        if (!centro) {
            ADD_FAILURE() << "not the cost centre register";
            janela->close();
            return;
        }
        telasteste::entrar(centro->edtCadastro, QStringLiteral("5"));
        gradeteste::entrarNaGrade(centro->RxDBGrid1);
        if (!telasteste::abrirCelula(centro->RxDBGrid1,
                                     gradeteste::celulaUltimaLinha(centro->RxDBGrid1, "FUNCIONARIO"))) {
            ADD_FAILURE() << "the employee cell did not open";
            centro->close();
            return;
        }
        telasteste::aoAbrirModal([&](QWidget* outra) {
            auto* f = qobject_cast<Tfrmcad_funcionario*>(outra);
            if (!f) {
                ADD_FAILURE() << "not the employee register";
                outra->close();
                return;
            }
            telasteste::entrar(f->edtCadastro, QStringLiteral("2"));
            d.answer(ui::Button::Yes);
            d.onDialog([&impresso](QDialog& dlg) {
                impresso = true;
                dlg.show();
                dlg.reject();
                return dlg.result();
            });
            telasteste::clicar(f->btnImprimir);
            telasteste::clicar(f->btnSair);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        telasteste::clicar(centro->btnSair);
        if (centro->isVisible())
            centro->close();
    });
    telasteste::teclaNoCampo(tela.centroCusto->edit, Qt::Key_F3);
    QApplication::setActiveWindow(&tela);
    QApplication::processEvents();
    ASSERT_TRUE(impresso);
    ASSERT_EQ(NumeroDocumento, 2);
    telasteste::clicar(tela.btnlimpar);
    EXPECT_EQ(tela.edtnumero->text(), QStringLiteral("1"));
    EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("100,00"));
    telasteste::digitarESair(tela.edtreferencia, QStringLiteral("CONFERIDO"), telasteste::Saida::Tab);
    telasteste::clicar(tela.btnGravar);
    EXPECT_EQ(coluna("REFERENCIA", 1), "CONFERIDO");
    EXPECT_EQ(coluna("REFERENCIA", 2), "NF 2");
}

// Acts on the modal screen of this class once it shows (a progress window
// may come first).
template <class Tela>
void quandoAbrir(std::function<void(Tela&)> acao, int tentativas = 400)
{
    QTimer::singleShot(5, [acao, tentativas] {
        auto* tela = qobject_cast<Tela*>(QApplication::activeModalWidget());
        if (tela && tela->isVisible())
            acao(*tela);
        else if (tentativas > 0)
            quandoAbrir<Tela>(acao, tentativas - 1);
        else
            ADD_FAILURE() << "no " << Tela::staticMetaObject.className() << " appeared";
    });
}

// From the supplier's list to the deletion of a title, on one company: the
// excess of one title's payment as the supplier's advance (the money leaves
// once), cash over two marked titles one of which another station paid in
// part meanwhile, the day's receipt, an alteration and a deletion; the
// titles agree with their items and the account chains hold after each.
TEST_P(TelaListaPagar, DoFornecedorAteAExclusao)
{
    ScriptedDialogs d;
    constexpr int ContaAdiantamento = 9;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo", "frmmov_adiantamento_pagamento",
                    "frmmov_contas_pagar_alteracao"});
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, PESSOA) VALUES (:E, 9, "
             "'ADIANTAMENTO', 'Adiantamento Fornecedor', 0, :P)",
             {{"E", EmpresaAtual}, {"P", Fornecedor}});
    executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01.01', 'DESPESAS')",
             {{"E", EmpresaAtual}});
    titulo(QStringLiteral("NF"), 1, 100, Hoje);
    const ChaveTituloPagar nf2 = titulo(QStringLiteral("NF"), 2, 100, Hoje.addDays(5));
    titulo(QStringLiteral("NF"), 3, 50, Hoje.addDays(10));
    const auto conferirTudo = [&](double caixa, double adiantamento) {
        for (int numero : {1, 2, 3})
            if (coluna("COUNT(*)", numero) != QLatin1String("0"))
                conferirTitulo(numero);
        EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), caixa);
        EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaAdiantamento), adiantamento);
        for (int c : {Caixa, ContaAdiantamento})
            EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, c)) << c;
    };
    const QStringList tabelas = {QStringLiteral("PAGAR"), QStringLiteral("IT_PAGAR"), QStringLiteral("IT_CONTA"),
                                 QStringLiteral("CONTA"), QStringLiteral("ADIANTAMENTO_PAGAMENTO")};
    Tfrmmov_contas_pagar lista;
    lista.show();
    ASSERT_EQ(lista.titulos().size(), 3);
    EXPECT_EQ(lista.edtsaldo->text(), QStringLiteral("250,00"));

    // 130 on the title of 100, the excess as an advance. Closing the advance
    // screen without "Gravar" pays the balance only; a failure when the
    // advance is executed takes the item with it; then it is stored.
    lista.irParaLinha(linhaDe(lista, 1));
    quandoAbrir<Tfrmmov_contas_pagar_baixa_titulo>([&](Tfrmmov_contas_pagar_baixa_titulo& janela) {
        auto* tela = &janela;
        for (const char* passo : {"sem gravar", "falha", "gravado"}) {
            const bool gravar = std::string_view(passo) != "sem gravar";
            d.onDialog([](QDialog& dialogo) {
                auto& excesso = dynamic_cast<Tfrmselecao_contas_pagar_valor_maior_saldo&>(dialogo);
                EXPECT_TRUE(excesso.cbadiantamento->isEnabled());
                excesso.cbadiantamento->setChecked(true);
                excesso.voltar();
                return int(QDialog::Accepted);
            });
            quandoAbrir<Tfrmmov_adiantamento_pagamento>([gravar](Tfrmmov_adiantamento_pagamento& j) {
                auto* a = &j;
                EXPECT_EQ(a->fornecedor->valor(), Fornecedor);
                EXPECT_EQ(a->edthistorico->text(), QStringLiteral("ADIANTAMENTO REFERENTE PAGAMENTO Nº NF-1"));
                EXPECT_EQ(a->edtvalor->text(), QStringLiteral("30,00"));
                EXPECT_FALSE(a->contaDeposito.codigo->isEnabled());
                if (!gravar) {
                    a->close();
                    return;
                }
                a->edtdata->setText(QStringLiteral("10/06/2024"));
                telasteste::digitar(a->contaAdiantamento.codigo, QString::number(ContaAdiantamento));
                telasteste::teclaNoCampo(a->contaAdiantamento.codigo, Qt::Key_Tab);
                a->gravar();
            });
            // The amount typed and left; the account typed; Enter in "F.P."
            // stores the item.
            telasteste::digitarESair(tela->edtvalor, QStringLiteral("130"), telasteste::Saida::Tab);
            EXPECT_EQ(tela->edtvalor->text(), QStringLiteral("100,00")) << passo;
            EXPECT_EQ(tela->edtjuros->text(), QStringLiteral("0,00")) << passo;
            EXPECT_EQ(tela->adiantamento().has_value(), gravar) << passo;
            if (!gravar) {
                telasteste::clicar(tela->btnlimpar);
                continue;
            }
            telasteste::digitarESair(tela->edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
            if (std::string_view(passo) == "falha") {
                const QStringList antes = testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual);
                // The advance's second write is its "Executado".
                testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("ADIANTAMENTO_PAGAMENTO"), EmpresaAtual, 2);
                d.answerOk();
                telasteste::entrar(tela->edtforma_pagamento, QStringLiteral("1"));
                EXPECT_TRUE(tela->itens().isEmpty());
                EXPECT_EQ(testedinheiro::retratoEmpresa(banco, tabelas, EmpresaAtual), antes);
                continue;
            }
            telasteste::entrar(tela->edtforma_pagamento, QStringLiteral("1"));
            ASSERT_EQ(tela->itens().size(), 1);
        }
        tela->close();
    });
    lista.pagar();
    EXPECT_EQ(coluna("CAST(SALDO AS NUMERIC(10,2)) || ' ' || CAST(VALOR_PAGO AS NUMERIC(10,2)) || ' ' || "
                     "CAST(JURO AS NUMERIC(10,2))",
                     1),
              "0.00 100.00 0.00");
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10,2)) || ' ' || CONTA_ADIANTAMENTO || ' ' || CONTA_DEPOSITO || ' ' || "
                  "STATUS FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "30.00 9 1 Executado");
    // 130 left the cash once: 100 to the title, 30 to the supplier's advance.
    conferirTudo(870, 30);
    EXPECT_EQ(lista.edtsaldo_adiantamento->text(), QStringLiteral("30,00"));
    ASSERT_EQ(lista.titulos().size(), 2);

    // Both left marked; another station pays 10 of the second title first:
    // the run over what the list read is refused whole.
    for (int numero : {2, 3}) {
        lista.irParaLinha(linhaDe(lista, numero));
        lista.selecionarRegistro();
    }
    {
        db::Database& outra = outraEstacao();
        db::Transaction tr(outra);
        ItemPagar i;
        i.data = Hoje;
        i.hora = QStringLiteral("09:00");
        i.valor = 10;
        i.conta = Caixa;
        i.formaPagamento = 1;
        AdicionarItemPagar(tr, nf2, i, {QStringLiteral("Pagamento NF 2 Parc. 1"), QStringLiteral("FORNECEDOR")});
        tr.commit();
    }
    const QStringList movimento = {QStringLiteral("IT_PAGAR"), QStringLiteral("IT_CONTA"), QStringLiteral("CONTA")};
    const QStringList antesDaCorrida = testedinheiro::retratoEmpresa(banco, movimento, EmpresaAtual);
    responderDinheiro(d, QStringLiteral("160,00"), QStringLiteral("150,00"));
    d.answerOk();
    lista.pagamentoDinheiro();
    EXPECT_EQ(d.lastText(), MensagemTituloPagarAlterado(nf2));
    // Nothing was paid or posted; the list let its marks go, as after every run.
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, movimento, EmpresaAtual), antesDaCorrida);
    EXPECT_DOUBLE_EQ(coluna("SALDO", 2).toDouble(), 90);
    EXPECT_DOUBLE_EQ(coluna("SALDO", 3).toDouble(), 50);
    conferirTudo(860, 30);

    // Read and marked again: 150 over 90 and 50, the 10 above them as the
    // first one's interest.
    lista.FiltraTitulos();
    for (int numero : {2, 3}) {
        lista.irParaLinha(linhaDe(lista, numero));
        lista.selecionarRegistro();
    }
    responderDinheiro(d, QStringLiteral("150,00"), QStringLiteral("140,00"));
    lista.pagamentoDinheiro();
    EXPECT_EQ(coluna("CAST(SALDO_LIQUIDO AS NUMERIC(10,2)) || ' ' || CAST(VALOR_PAGO AS NUMERIC(10,2)) || ' ' || "
                     "CAST(JURO AS NUMERIC(10,2)) || ' ' || COALESCE(SELECIONA_REGISTRO, '')",
                     2),
              "-10.00 110.00 10.00 ");
    EXPECT_EQ(coluna("CAST(SALDO AS NUMERIC(10,2)) || ' ' || COALESCE(SELECIONA_REGISTRO, '')", 3), "0.00 ");
    conferirTudo(710, 30);

    // The day's receipt: everything the supplier was paid today.
    d.answer(ui::Button::Yes);
    quandoAbrir<Tfrmmov_recibo_fornecedor>([](Tfrmmov_recibo_fornecedor& recibo) { recibo.close(); });
    lista.imprimir();
    EXPECT_DOUBLE_EQ(ler("SELECT VALOR FROM RECIBO_FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toDouble(),
                     260);

    // Altered after payment: the reference changes, the value and balances stay.
    lista.rbtodos->setChecked(true);
    lista.irParaLinha(linhaDe(lista, 3));
    quandoAbrir<Tfrmmov_contas_pagar_alteracao>([](Tfrmmov_contas_pagar_alteracao& janela) {
        auto* tela = &janela;
        EXPECT_FALSE(tela->edtvalor->isEnabled());
        telasteste::digitarESair(tela->edtplano_contas, QStringLiteral("01.01"), telasteste::Saida::Tab);
        telasteste::digitarESair(tela->edtreferencia, QStringLiteral("NF 3 CONFERIDA"), telasteste::Saida::Tab);
        telasteste::clicar(tela->btnGravar);
        EXPECT_FALSE(tela->isVisible());
    });
    lista.alterar();
    EXPECT_EQ(coluna("CAST(VALOR AS NUMERIC(10,2)) || ' ' || CAST(SALDO AS NUMERIC(10,2)) || ' ' || REFERENCIA", 3),
              "50.00 0.00 NF 3 CONFERIDA");
    conferirTudo(710, 30);

    // The second title deleted with its two payments: 110 back on the cash.
    lista.irParaLinha(linhaDe(lista, 2));
    d.answer(ui::Button::Yes);
    lista.excluir();
    EXPECT_EQ(coluna("COUNT(*)", 2), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND NUMERO = 2", {{"E", EmpresaAtual}}), "0");
    conferirTudo(820, 30);
    lista.close();
}

// A payment on a title already paid is all above the balance: as change
// nothing is left to pay, and the user is told so; as the supplier's advance
// the whole amount becomes the advance typed, and the title keeps its items.
TEST_P(TelaListaPagar, PagamentoNumTituloJaPagoViraAdiantamentoOuERecusadoComoTroco)
{
    ScriptedDialogs d;
    constexpr int ContaAdiantamento = 9;
    telaComContaAdiantamento();
    entregar(titulo(QStringLiteral("NF"), 1, 100, Hoje));
    Tfrmmov_contas_pagar_baixa_titulo tela;
    telasteste::mostrar(tela);
    // The account typed and left, the form typed, and Enter in it stores the item.
    const auto contaEForma = [&tela] {
        telasteste::digitarESair(tela.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
        telasteste::entrar(tela.edtforma_pagamento, QStringLiteral("1"));
    };
    contaEForma();
    ASSERT_EQ(tela.itens().size(), 1);
    const QString pago = QStringLiteral("0.00 100.00 0.00");
    const QString situacao = QStringLiteral("CAST(SALDO AS NUMERIC(10,2)) || ' ' || CAST(VALOR_PAGO AS NUMERIC(10,2)) "
                                            "|| ' ' || CAST(JURO AS NUMERIC(10,2))");
    ASSERT_EQ(coluna(situacao, 1), pago);
    const auto excesso = [&d](QCheckBox* Tfrmselecao_contas_pagar_valor_maior_saldo::*caixa) {
        d.onDialog([caixa](QDialog& dialogo) {
            auto& e = dynamic_cast<Tfrmselecao_contas_pagar_valor_maior_saldo&>(dialogo);
            (e.*caixa)->setChecked(true);
            e.voltar();
            return int(QDialog::Accepted);
        });
    };
    const auto adiantamento = [](bool gravar) {
        quandoAbrir<Tfrmmov_adiantamento_pagamento>([gravar](Tfrmmov_adiantamento_pagamento& a) {
            EXPECT_EQ(a.edtvalor->text(), QStringLiteral("5,00"));
            if (gravar) {
                a.edtdata->setText(QStringLiteral("10/06/2024"));
                telasteste::digitar(a.contaAdiantamento.codigo, QString::number(ContaAdiantamento));
                telasteste::teclaNoCampo(a.contaAdiantamento.codigo, Qt::Key_Tab);
                a.gravar();
            } else {
                a.close();
            }
        });
    };
    const QString semTroco = QStringLiteral("O Título já se encontra pago: como troco, todo o valor informado seria "
                                            "devolvido e nada seria pago. Verifique...");

    // As change, or as an advance left untyped: refused at once, naming why;
    // the row starts again and nothing is stored.
    for (const bool comTelaAdiantamento : {false, true}) {
        telasteste::clicar(tela.btnlimpar);
        excesso(comTelaAdiantamento ? &Tfrmselecao_contas_pagar_valor_maior_saldo::cbadiantamento
                                    : &Tfrmselecao_contas_pagar_valor_maior_saldo::cbtroco);
        if (comTelaAdiantamento)
            adiantamento(false);
        d.answerOk();
        telasteste::digitarESair(tela.edtvalor, QStringLiteral("5"), telasteste::Saida::Tab);
        EXPECT_EQ(d.lastText(), semTroco) << comTelaAdiantamento;
        EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("0,00")) << comTelaAdiantamento;
        EXPECT_FALSE(tela.adiantamento().has_value());
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");

    // As an advance typed: the 5,00 leaves the cash once, as the advance.
    telasteste::clicar(tela.btnlimpar);
    excesso(&Tfrmselecao_contas_pagar_valor_maior_saldo::cbadiantamento);
    adiantamento(true);
    telasteste::digitarESair(tela.edtvalor, QStringLiteral("5"), telasteste::Saida::Tab);
    ASSERT_TRUE(tela.adiantamento().has_value());
    contaEForma();
    EXPECT_FALSE(tela.adiantamento().has_value()) << "the advance held is stored with the item";
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(10,2)) || ' ' || CONTA_ADIANTAMENTO || ' ' || CONTA_DEPOSITO || ' ' || "
                  "STATUS FROM ADIANTAMENTO_PAGAMENTO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "5.00 9 1 Executado");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    EXPECT_EQ(coluna(situacao, 1), pago);
    conferirTitulo(1);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 895);
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaAdiantamento), 5);
    for (int c : {Caixa, ContaAdiantamento})
        EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, c)) << c;
    tela.close();
}

// "Gravar" with a payment typed in the row but not entered with Enter: a
// whole one is paid as Enter pays it; one that lacks its account or form is
// named and the screen stays open with it; a refused one keeps the screen.
TEST_P(TelaListaPagar, GravarLancaOPagamentoDigitadoOuDizPorQueNao)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo"});
    titulo(QStringLiteral("NF"), 1, 100, Hoje);
    titulo(QStringLiteral("NF"), 2, 50, Hoje);
    const auto quantos = [this] { return ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}); };

    // The account and the form typed, the form's field left to "Gravar" itself.
    const auto contaFormaEGravar = [](Tfrmmov_contas_pagar_baixa_titulo& tela) {
        telasteste::digitarESair(tela.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
        tela.edtforma_pagamento->setFocus();
        telasteste::digitar(tela.edtforma_pagamento, QStringLiteral("1"));
        telasteste::clicar(tela.btnGravar);
    };

    // With the amount the balance proposed.
    entregar({QStringLiteral("NF"), Fornecedor, 1, QStringLiteral("1"), 1});
    {
        Tfrmmov_contas_pagar_baixa_titulo tela;
        telasteste::mostrar(tela);
        tela.edtobservacao->setFocus();
        telasteste::teclar(tela.edtobservacao, QStringLiteral("PAGO NO CAIXA"));
        contaFormaEGravar(tela);
        EXPECT_FALSE(tela.isVisible());
    }
    EXPECT_EQ(coluna("CAST(SALDO AS NUMERIC(10,2)) || ' ' || OBSERVACAO", 1), "0.00 PAGO NO CAIXA");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 900);
    conferirTitulo(1);

    entregar({QStringLiteral("NF"), Fornecedor, 2, QStringLiteral("1"), 1});
    Tfrmmov_contas_pagar_baixa_titulo tela;
    telasteste::mostrar(tela);
    // Only an amount typed, then the account too: named with what it lacks,
    // kept, nothing stored.
    telasteste::digitarESair(tela.edtvalor, QStringLiteral("30"), telasteste::Saida::Tab);
    for (const char* falta : {"Conta não Informado ou Inexistente. Verifique...",
                              "Forma de Pagamento não Informado ou Inexistente. Verifique..."}) {
        d.answerOk();
        telasteste::clicar(tela.btnGravar);
        EXPECT_EQ(d.lastText(), QStringLiteral("O Pagamento de R$ 30,00 do dia 10/06/2024 não foi lançado.\r") +
                                    QString::fromUtf8(falta));
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("30,00"));
        EXPECT_EQ(quantos(), "1");
        telasteste::digitarESair(tela.edtconta, QStringLiteral("1"), telasteste::Saida::Tab);
    }
    // A whole line the checks refuse: the refusal, and the screen stays.
    telasteste::digitarESair(tela.edtdata, Hoje.addDays(1).toString(QStringLiteral("ddMMyyyy")),
                             telasteste::Saida::Tab);
    tela.edtforma_pagamento->setFocus();
    telasteste::digitar(tela.edtforma_pagamento, QStringLiteral("1"));
    d.answerOk();
    telasteste::clicar(tela.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("A data de Pagamento não pode ser Maior que a data Atual. Verifique."));
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(quantos(), "1");
    // Typed again whole: paid in part, and closed.
    telasteste::digitarESair(tela.edtvalor, QStringLiteral("30"), telasteste::Saida::Tab);
    contaFormaEGravar(tela);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(coluna("'' || CAST(SALDO AS NUMERIC(10,2))", 2), "20.00");
    EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), 870);
    conferirTitulo(2);
}

// A code typed in "Conta" or "F.P." that its table lacks is refused where it
// is typed, left by Tab or by Enter (which enters the line): told, with F3's
// hint, the typing kept and the focus back in the field; nothing entered.
TEST_P(TelaListaPagar, CodigoQueATabelaNaoTemERecusadoNoCampo)
{
    using Tela = Tfrmmov_contas_pagar_baixa_titulo;
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo"});
    titulo(QStringLiteral("NF"), 1, 100, Hoje);
    const struct {
        const char* nome;
        QLineEdit* Tela::*campo;
        QLineEdit* Tela::*descricao;
        const char* rotulo;
        Qt::Key saida;
    } casos[] = {
        {"Conta, Tab", &Tela::edtconta, &Tela::edtdescricao_conta, "Conta", Qt::Key_Tab},
        {"F.P., Tab", &Tela::edtforma_pagamento, &Tela::edtdescricao_forma_pagamento, "F.P.", Qt::Key_Tab},
        {"F.P., Enter", &Tela::edtforma_pagamento, &Tela::edtdescricao_forma_pagamento, "F.P.", Qt::Key_Return},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        d.clear();
        entregar({QStringLiteral("NF"), Fornecedor, 1, QStringLiteral("1"), 1});
        Tela tela;
        telasteste::mostrar(tela);
        // The other code of the line typed right.
        QLineEdit* outro = c.campo == &Tela::edtconta ? tela.edtforma_pagamento : tela.edtconta;
        telasteste::digitarESair(outro, QStringLiteral("1"), telasteste::Saida::Tab);
        QLineEdit* campo = tela.*c.campo;
        campo->setFocus(Qt::OtherFocusReason);
        telasteste::digitar(campo, QStringLiteral("99"));
        d.answerOk();
        telasteste::tecla(campo, c.saida);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), QStringLiteral("O código 99 não está cadastrado em ") + QString::fromUtf8(c.rotulo) +
                                    QStringLiteral("%1 Verifique...\r\nF3 - Abre tela de cadastro")
                                        .arg(c.campo == &Tela::edtconta ? QStringLiteral(".") : QString()));
        EXPECT_EQ(QApplication::focusWidget(), campo);
        EXPECT_EQ(campo->text(), QStringLiteral("99"));
        EXPECT_EQ((tela.*c.descricao)->text(), QString());
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
        // Emptied, it is left without a word.
        telasteste::digitarESair(campo, QString(), telasteste::Saida::Tab);
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_NE(QApplication::focusWidget(), campo);
        d.answer(ui::Button::No); // closing with the line typed: dropped
        tela.close();
    }
}

// Leaving the screen with a payment typed in the row and not entered, and a
// remark typed, by any way but "&Gravar" (F10, Esc, "&Sair", the close box):
// asked first; "Cancelar" keeps the screen with what was typed, "Sim" stores
// both as "&Gravar" does, "Não" drops them.
TEST_P(TelaListaPagar, FecharComPagamentoDigitadoPerguntaAntes)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_baixa_titulo"});
    const QString pergunta = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                            "Deseja gravar as alterações antes de sair da tela?");
    const struct {
        const char* caminho;
        std::function<void(Tfrmmov_contas_pagar_baixa_titulo&)> sair;
        ui::Button resposta;
    } casos[] = {
        {"F10", [](Tfrmmov_contas_pagar_baixa_titulo& t) { telasteste::teclaDeFuncao(&t, Qt::Key_F10); },
         ui::Button::Yes},
        {"Esc", [](Tfrmmov_contas_pagar_baixa_titulo& t) { telasteste::teclaDeFuncao(&t, Qt::Key_Escape); },
         ui::Button::Yes},
        {"Sair", [](Tfrmmov_contas_pagar_baixa_titulo& t) { telasteste::clicar(t.btnSair); }, ui::Button::Yes},
        {"close box", [](Tfrmmov_contas_pagar_baixa_titulo& t) { t.close(); }, ui::Button::Yes},
        {"Esc answered Não", [](Tfrmmov_contas_pagar_baixa_titulo& t) { telasteste::teclaDeFuncao(&t, Qt::Key_Escape); },
         ui::Button::No},
    };
    int numero = 0;
    double caixa = 1000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        entregar(titulo(QStringLiteral("NF"), ++numero, 100, Hoje));
        Tfrmmov_contas_pagar_baixa_titulo tela;
        telasteste::mostrar(tela);
        telasteste::entrar(tela.edtobservacao, QStringLiteral("PAGO NO CAIXA"));
        telasteste::entrar(tela.edtvalor, QStringLiteral("30"));
        telasteste::entrar(tela.edtconta, QStringLiteral("1"));
        // The form typed, the caret still in it (Enter there would post).
        tela.edtforma_pagamento->setFocus();
        telasteste::digitar(tela.edtforma_pagamento, QStringLiteral("1"));

        d.answer(ui::Button::Cancel);
        c.sair(tela);
        EXPECT_EQ(d.lastText(), pergunta);
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("30,00"));
        EXPECT_EQ(tela.edtforma_pagamento->text(), QStringLiteral("1"));
        EXPECT_EQ(coluna("'' || CAST(SALDO AS NUMERIC(10,2)) || ' ' || COALESCE(OBSERVACAO, '-')", numero),
                  "100.00 -");

        d.answer(c.resposta);
        c.sair(tela);
        EXPECT_FALSE(tela.isVisible());
        const bool gravou = c.resposta == ui::Button::Yes;
        EXPECT_EQ(coluna("'' || CAST(SALDO AS NUMERIC(10,2)) || ' ' || COALESCE(OBSERVACAO, '-')", numero),
                  gravou ? "70.00 PAGO NO CAIXA" : "100.00 -");
        caixa -= gravou ? 30 : 0;
        EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, Caixa), caixa);
        conferirTitulo(numero);
        EXPECT_EQ(d.shown().size(), 2u);
        d.clear();
    }
}

// An amount typed on a title already paid and answered as the supplier's
// advance leaves the row's amount at 0: "&Gravar" (a click, its mnemonic)
// still stores the advance, as Enter in "F.P." does, or says what it lacks.
TEST_P(TelaListaPagar, GravarGuardaOAdiantamentoDeUmTituloJaPago)
{
    ScriptedDialogs d;
    constexpr int ContaAdiantamento = 9;
    telaComContaAdiantamento();
    const QString adiantamentos = QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM ADIANTAMENTO_PAGAMENTO "
                                                 "WHERE EMPRESA = :E AND STATUS = 'Executado'");
    double esperado = 0;
    for (const auto como : {telasteste::Acionamento::Clique, telasteste::Acionamento::Mnemonico}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        const int numero = static_cast<int>(esperado) + 1;
        entregar(titulo(QStringLiteral("NF"), numero, 100, Hoje));
        Tfrmmov_contas_pagar_baixa_titulo tela;
        telasteste::mostrar(tela);
        // The title paid whole first.
        telasteste::entrar(tela.edtconta, QStringLiteral("1"));
        telasteste::entrar(tela.edtforma_pagamento, QStringLiteral("1"));
        ASSERT_EQ(coluna("'' || CAST(SALDO AS NUMERIC(10,2))", numero), "0.00");

        d.onDialog([](QDialog& dialogo) {
            auto& e = dynamic_cast<Tfrmselecao_contas_pagar_valor_maior_saldo&>(dialogo);
            e.cbadiantamento->setChecked(true);
            e.voltar();
            return int(QDialog::Accepted);
        });
        quandoAbrir<Tfrmmov_adiantamento_pagamento>([](Tfrmmov_adiantamento_pagamento& a) {
            a.edtdata->setText(QStringLiteral("10/06/2024"));
            telasteste::digitar(a.contaAdiantamento.codigo, QString::number(ContaAdiantamento));
            telasteste::teclaNoCampo(a.contaAdiantamento.codigo, Qt::Key_Tab);
            a.gravar();
        });
        telasteste::entrar(tela.edtvalor, QStringLiteral("5"));
        ASSERT_TRUE(tela.adiantamento().has_value());
        EXPECT_EQ(tela.edtvalor->text(), QStringLiteral("0,00"));

        // Without its form: named with the amount typed, and kept.
        telasteste::entrar(tela.edtconta, QStringLiteral("1"));
        tela.edtforma_pagamento->setFocus();
        telasteste::digitar(tela.edtforma_pagamento, QString());
        d.answerOk();
        telasteste::acionar(tela.btnGravar, como);
        EXPECT_EQ(d.lastText(), QStringLiteral("O Pagamento de R$ 5,00 do dia 10/06/2024 não foi lançado.\r") +
                                    MensagemFormaItemPagar);
        EXPECT_TRUE(tela.isVisible());
        EXPECT_DOUBLE_EQ(ler(adiantamentos, {{"E", EmpresaAtual}}).toDouble(), esperado);

        telasteste::digitar(tela.edtforma_pagamento, QStringLiteral("1"));
        telasteste::acionar(tela.btnGravar, como);
        EXPECT_FALSE(tela.isVisible());
        esperado += 5;
        EXPECT_DOUBLE_EQ(ler(adiantamentos, {{"E", EmpresaAtual}}).toDouble(), esperado);
        EXPECT_DOUBLE_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, ContaAdiantamento), esperado);
        EXPECT_EQ(coluna("'' || CAST(SALDO AS NUMERIC(10,2))", numero), "0.00");
    }
}

// A payment above the balance typed in "Valor" and saved from inside the
// field (a click on "&Gravar" or its mnemonic): the field's rule asks what
// the excess is before anything is stored, so the title never goes below 0.
TEST_P(TelaListaPagar, ValorAcimaDoSaldoDigitadoEGravadoDeDentroDoCampoPerguntaOExcedente)
{
    ScriptedDialogs d;
    telaComContaAdiantamento();
    int numero = 40;
    for (const auto como : {telasteste::Acionamento::Clique, telasteste::Acionamento::Mnemonico}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        entregar(titulo(QStringLiteral("NF"), numero, 100, Hoje));
        Tfrmmov_contas_pagar_baixa_titulo tela;
        telasteste::mostrar(tela);
        telasteste::entrar(tela.edtconta, QStringLiteral("1"));
        tela.edtforma_pagamento->setFocus();
        telasteste::digitar(tela.edtforma_pagamento, QStringLiteral("1"));
        tela.edtvalor->setFocus();
        telasteste::digitar(tela.edtvalor, QStringLiteral("150"));
        int perguntas = 0;
        d.onDialog([&perguntas](QDialog& dialogo) {
            auto& e = dynamic_cast<Tfrmselecao_contas_pagar_valor_maior_saldo&>(dialogo);
            ++perguntas;
            e.cbjuros->setChecked(true);
            e.voltar();
            return int(QDialog::Accepted);
        });
        telasteste::acionar(tela.btnGravar, como);
        EXPECT_EQ(perguntas, 1);
        EXPECT_FALSE(tela.isVisible());
        EXPECT_EQ(coluna("'' || CAST(SALDO AS NUMERIC(10,2))", numero), "0.00");
        ++numero;
    }
}

TEST(ReciboFornecedorPagina, DuasViasNaMesmaPagina)
{
    DadosReciboFornecedor r;
    r.numero = 7;
    r.nomeFornecedor = QStringLiteral("FORNECEDOR");
    r.emissao = Hoje;
    r.valor = 1234.5;
    r.referencia = QStringLiteral("NF 1");
    const auto contar = [](ReciboFornecedor& recibo, const QString& texto) {
        int n = 0;
        for (const report::Element& e : recibo.relatorio().layout().detail.elements)
            n += e.text == texto ? 1 : 0;
        return n;
    };
    for (const bool duas : {false, true}) {
        ReciboFornecedor recibo(r, duas);
        EXPECT_EQ(contar(recibo, QStringLiteral("RECIBO")), duas ? 2 : 1);
        EXPECT_EQ(contar(recibo, QStringLiteral("Nº 000007")), duas ? 2 : 1);
        EXPECT_EQ(contar(recibo, QStringLiteral("R$ 1.234,50")), duas ? 2 : 1);
        // One receipt names the payee under the signature and as issuer; two
        // receipts each name him as issuer only.
        EXPECT_EQ(contar(recibo, QStringLiteral("FORNECEDOR")), 2);
    }
}

// Marks made on the hub stay when it closes: the supplier's title screen
// shows them blue and its cash payment pays only them; closing the title
// screen clears the marks of the titles it listed.
TEST_P(TelaListaPagar, MarcasDaCentralFicamParaATelaDoFornecedor)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_filtro"});
    titulo(QStringLiteral("NF"), 1, 100, Hoje);
    titulo(QStringLiteral("NF"), 2, 50, Hoje.addDays(10));
    {
        Tfrmmov_contas_pagar_filtro central;
        central.show();
        ASSERT_EQ(central.titulos().size(), 2);
        central.irParaLinha(linhaDe(central, 2));
        central.selecionarRegistro();
        central.close();
    }
    EXPECT_EQ(coluna("SELECIONA_REGISTRO", 2), "2");
    {
        Tfrmmov_contas_pagar lista;
        lista.show();
        ASSERT_EQ(lista.titulos().size(), 2);
        EXPECT_EQ(lista.DBGrid1->item(linhaDe(lista, 2), 0)->foreground().color(), QColor(Qt::blue));
        // The marked balance is what the cash dialog shows and pays.
        responderDinheiro(d, QStringLiteral("30,00"), QStringLiteral("50,00"));
        lista.pagamentoDinheiro();
        EXPECT_EQ(coluna("SALDO", 2).toDouble(), 20.0);
        EXPECT_EQ(coluna("SALDO", 1).toDouble(), 100.0);
        // Marked again on the title screen, then the screen closes.
        lista.irParaLinha(linhaDe(lista, 2));
        lista.selecionarRegistro();
        EXPECT_EQ(coluna("SELECIONA_REGISTRO", 2), "2");
        lista.close();
    }
    EXPECT_EQ(coluna("COALESCE(SELECIONA_REGISTRO, '')", 2), "");
}

// The filter's supplier typed that is not on file is refused where it was
// typed (F3 registers it), the typing kept; "Filtrar" by click or F10 meets
// the same refusal once and filters nothing; a registered one filters.
TEST_P(TelaListaPagar, FiltroRecusaUmFornecedorQueNaoExiste)
{
    ScriptedDialogs d;
    const QString recusa = QString::fromUtf8(
        "O código 999 não está cadastrado em Fornecedor. Verifique...\r\nF3 - Abre tela de cadastro");
    Tfrmmov_contas_pagar_opcao_filtro opcoes;
    telasteste::mostrar(opcoes);
    d.answerOk();
    telasteste::digitarESair(opcoes.edtfornecedor, QStringLiteral("999"), telasteste::Saida::Tab);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_EQ(QApplication::focusWidget(), opcoes.edtfornecedor);
    EXPECT_EQ(opcoes.edtfornecedor->text(), QStringLiteral("999"));
    for (const auto como : {telasteste::Acionamento::Clique, telasteste::Acionamento::Tecla}) {
        SCOPED_TRACE(telasteste::nomeAcionamento(como));
        d.clear();
        d.answerOk();
        telasteste::acionar(opcoes.btnfiltrar, como, Qt::Key_F10);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), recusa);
        EXPECT_TRUE(opcoes.isVisible());
        EXPECT_TRUE(FiltroPesquisa.vazio());
        EXPECT_EQ(opcoes.edtfornecedor->text(), QStringLiteral("999"));
    }
    d.clear();
    telasteste::digitar(opcoes.edtfornecedor, QString::number(Fornecedor));
    telasteste::clicar(opcoes.btnfiltrar);
    QApplication::processEvents();
    EXPECT_TRUE(d.shown().empty());
    EXPECT_FALSE(opcoes.isVisible());
    EXPECT_FALSE(FiltroPesquisa.vazio());
    EXPECT_FALSE(opcoes.edtnome_fornecedor->text().isEmpty());
    FiltroPesquisa.limpar();
}

TEST_P(TelaListaPagar, CentralFiltraTodosOsFornecedoresEPagaEmDinheiro)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_pagar_filtro"});
    titulo(QStringLiteral("NF"), 1, 100, Hoje.addDays(-3));
    titulo(QStringLiteral("NF"), 9, 60, Hoje, 41);
    titulo(QStringLiteral("NF"), 12, 70, Hoje.addDays(3), 41);
    Tfrmmov_contas_pagar_filtro central;
    central.show();
    // No supplier asked: every supplier's pending titles.
    EXPECT_EQ(ConsultaRoteirizada::aberturas, 0);
    ASSERT_EQ(central.titulos().size(), 3);
    EXPECT_EQ(central.edtsaldo->text(), QStringLiteral("230,00"));
    // Two suppliers: the cheque runs are off, cash is not.
    EXPECT_FALSE(central.actChequesEmpresa->isEnabled());
    EXPECT_FALSE(central.actChequesTerceiros->isEnabled());
    EXPECT_TRUE(central.actDinheiro->isEnabled());

    // The filter dialog: the supplier's due dates from a first date alone (that day).
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* opcoes = qobject_cast<Tfrmmov_contas_pagar_opcao_filtro*>(janela);
        ASSERT_NE(opcoes, nullptr);
        opcoes->edtfornecedor->setText(QStringLiteral("41"));
        opcoes->edtdata_vencimento_inicial->setText(QStringLiteral("13/06/2024"));
        opcoes->filtrar();
    });
    central.opcoesFiltro();
    ASSERT_EQ(central.titulos().size(), 1);
    EXPECT_EQ(central.titulos().at(0).chave.numero, 12);
    EXPECT_TRUE(central.actChequesEmpresa->isEnabled());

    // "Sair" in the dialog lists without a filter again.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* opcoes = qobject_cast<Tfrmmov_contas_pagar_opcao_filtro*>(janela);
        ASSERT_NE(opcoes, nullptr);
        opcoes->btnsair->click();
    });
    ASSERT_NE(central.btnfiltrar, nullptr);
    EXPECT_EQ(central.btnfiltrar->text(), QStringLiteral("Filtrar (F11)"));
    central.btnfiltrar->click();
    ASSERT_EQ(central.titulos().size(), 3);

    // Each row says whose title it is; a click on that column orders by the
    // supplier's name, and the current row's supplier and status show below.
    executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'EM COBRANCA')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PAGAR SET SITUACAO_TITULO = 3 WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}});
    executar("UPDATE FORNECEDOR SET NOME = 'ZEBU' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", Fornecedor}});
    int colunaNome = -1;
    for (int c = 0; c < central.DBGrid1->columnCount(); ++c)
        if (central.DBGrid1->horizontalHeaderItem(c)->text() == QStringLiteral("Razão Social / Nome do Fornecedor"))
            colunaNome = c;
    ASSERT_GE(colunaNome, 0);
    central.DBGrid1->horizontalHeader()->sectionClicked(colunaNome);
    ASSERT_EQ(central.titulos().size(), 3);
    QStringList ordem;
    for (int r = 0; r < 3; ++r)
        ordem << central.DBGrid1->item(r, colunaNome)->text();
    EXPECT_EQ(ordem, QStringList({"OUTRO", "OUTRO", "ZEBU"}));
    central.DBGrid1->setCurrentCell(0, 0);
    EXPECT_EQ(central.edtfornecedor->text(), QStringLiteral("41"));
    EXPECT_EQ(central.edtnome_fornecedor_titulo->text(), QStringLiteral("OUTRO"));
    EXPECT_EQ(central.edtsituacao_titulo->text(), QStringLiteral("3"));
    EXPECT_EQ(central.edtdescricao_situacao_titulo->text(), QStringLiteral("EM COBRANCA"));
    executar("UPDATE FORNECEDOR SET NOME = 'FORNECEDOR DA TELA' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", Fornecedor}});
    for (int c = 0; c < central.DBGrid1->columnCount(); ++c)
        if (central.DBGrid1->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == QStringLiteral("VENCIMENTO"))
            central.DBGrid1->horizontalHeader()->sectionClicked(c);
    ASSERT_EQ(central.titulos().at(0).chave.numero, 1);

    // Cash over both suppliers' titles in list order, in the company's cash
    // form whatever form the dialog names; afterwards the filter is gone.
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 5, 'ESPECIE', "
             "'Financeiro')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PARSIS SET FORMA_PAGAMENTO_DINHEIRO = 5 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, 5);
    responderDinheiro(d, QStringLiteral("230,00"), QStringLiteral("230,00"));
    central.pagamentoDinheiro();
    EXPECT_EQ(ler("SELECT LIST(DISTINCT FORMA_PAGAMENTO) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              "5");
    for (int numero : {1, 9, 12}) {
        EXPECT_EQ(coluna("SALDO", numero).toDouble(), 0.0) << numero;
        conferirTitulo(numero);
    }
    EXPECT_EQ(ler("SELECT COUNT(DISTINCT FORNECEDOR) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
    EXPECT_TRUE(central.filtro().vazio());
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Caixa));
}

KELMARIS_ON_BOTH_ENGINES(TelaListaPagar);

} // namespace testelistapagar
