// The payable history and the supplier history: one window by each key on
// both sides of a typed value (texts bound, a quote included), the balance
// filters, the row keys the window moves from, the screen by keyboard with
// its title views, the supplier's ageing and days late, other companies'
// documents only with the user's privilege there, and the supplier's name
// brought to the titles of a database of the earlier layout.
#include "frames/formularios.h"
#include "frames/historico_titulos.h"
#include "frames/menu_principal.h"
#include "payables/atualizacao_pagar.h"
#include "payables/historico_pagar.h"
#include "payables/telas_payables.h"
#include "payables/ucons_historico_contas_pagar.h"
#include "payables/ucons_historico_fornecedor.h"
#include "platform/db/script.h"
#include "schema/schema_scripts.h"
#include "services/relogio.h"
#include "tests/support/senha_empresa_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/janelas_historico.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace testehistoricopagar {

const QDate Hoje(2024, 6, 10);

TEST(HistoricoPagar, CondicoesSoComParametrosEChavesDasLinhas)
{
    const ColunasHistorico& c = ColunasHistoricoPagar();
    const struct {
        ModoHistorico modo;
        const char* texto;
        bool crescente;
        const char* sql;
    } casos[] = {
        {ModoHistorico::Fornecedor, "*D'OESTE", true, " AND P.FORNECEDOR_NOME LIKE :TEXTO"},
        {ModoHistorico::Fornecedor, "MADEIRAS", false, " AND P.FORNECEDOR_NOME < :TEXTO"},
        {ModoHistorico::Referencia, "*'; DELETE FROM PAGAR --", false, " AND P.REFERENCIA LIKE :TEXTO"},
        {ModoHistorico::NumeroParcela, "123/2", false, " AND P.NUMERO = :NUMERO AND P.SEQ < :SEQ"},
        {ModoHistorico::NumeroParcela, "123", false, " AND P.NUMERO = :NUMERO"},
        {ModoHistorico::Valor, "1.234,50", true, " AND P.VALOR >= :VALOR"},
        {ModoHistorico::Vencimento, "01/01/0001", true, " AND P.VENCIMENTO >= :DATA"},
    };
    for (const auto& k : casos) {
        const CondicaoHistorico r = CondicaoPesquisaHistorico(c, k.modo, QString::fromUtf8(k.texto), k.crescente);
        EXPECT_EQ(r.sql, QString::fromUtf8(k.sql)) << k.texto;
        // No typed character reaches the statement's text.
        EXPECT_FALSE(r.sql.contains(QLatin1Char('\''))) << k.texto;
    }
    EXPECT_EQ(CondicaoPesquisaHistorico(c, ModoHistorico::Fornecedor, QStringLiteral("*D'OESTE"), true).valores.value("TEXTO"),
              QStringLiteral("%D'OESTE%"));
    EXPECT_DOUBLE_EQ(
        CondicaoPesquisaHistorico(c, ModoHistorico::Valor, QStringLiteral("1.234,50"), true).valores.value("VALOR").toDouble(),
        1234.5);

    TituloHistoricoPagar h;
    h.titulo.chave = {QStringLiteral("NF"), 7, 123, QStringLiteral("1"), 2};
    h.titulo.valor = 1234.5;
    h.titulo.emissao = QDate(2024, 5, 3);
    h.nomeFornecedor = QStringLiteral("MADEIRAS D'OESTE");
    const LinhaHistorico l = LinhaHistoricoPagar(h);
    EXPECT_EQ(ChavePesquisaHistorico(ModoHistorico::NumeroParcela, l), QStringLiteral("123/2"));
    EXPECT_EQ(ChavePesquisaHistorico(ModoHistorico::Fornecedor, l), QStringLiteral("MADEIRAS D'OESTE"));
    EXPECT_EQ(ChavePesquisaHistorico(ModoHistorico::Valor, l), QStringLiteral("1234,50"));
    EXPECT_EQ(ChavePesquisaHistorico(ModoHistorico::Emissao, l), QStringLiteral("03/05/2024"));
    EXPECT_EQ(ChavePesquisaHistorico(ModoHistorico::Vencimento, l), QStringLiteral("01/01/0001"));
}

class HistoricoPagarBanco : public TesteComModulo {
protected:
    void fornecedor(int codigo, const char* nome, const char* cnpj = "", int empresa = 0)
    {
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (:E, :C, :N, :J)",
                 {{"E", empresa ? empresa : EmpresaAtual}, {"C", codigo}, {"N", QString::fromUtf8(nome)},
                  {"J", QString::fromLatin1(cnpj)}});
    }
    void titulo(int fornecedor, int numero, int seq, double valor, double saldo, const QDate& vencimento = Hoje,
                const char* referencia = "NF", const char* documento = "NF", int empresa = 0,
                const QDate& pagamento = {})
    {
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, REFERENCIA, DATA_PAGAMENTO) VALUES (:E, :D, :F, :N, '1', :S, '2024-06-01', :V, :VA, :SA, :R, :P)",
                 {{"E", empresa ? empresa : EmpresaAtual}, {"D", QString::fromLatin1(documento)}, {"F", fornecedor},
                  {"N", numero}, {"S", seq}, {"V", vencimento}, {"VA", valor}, {"SA", saldo},
                  {"R", QString::fromUtf8(referencia)}, {"P", pagamento.isValid() ? QVariant(pagamento) : QVariant()}});
    }
    QStringList listar(SituacaoHistorico s, ModoHistorico m, const QString& texto, bool crescente)
    {
        db::Transaction tr(banco);
        QStringList r;
        for (const TituloHistoricoPagar& t : ListarHistoricoPagar(tr, s, m, texto, crescente))
            r << QStringLiteral("%1/%2").arg(t.titulo.chave.numero).arg(t.titulo.chave.seq);
        tr.commit();
        return r;
    }
};

TEST_P(HistoricoPagarBanco, JanelasPorChaveESaldo)
{
    fornecedor(1, "MADEIRAS D'OESTE");
    fornecedor(2, "ZEBU AGRO");
    titulo(1, 123, 1, 100, 100, Hoje.addDays(5), "ABC PEDIDO");
    titulo(1, 123, 2, 150, 150, Hoje.addDays(-5), "XABCX");
    titulo(1, 123, 3, 200, 0, Hoje.addDays(1), "OUTRA");
    titulo(2, 124, 1, 150, 150, Hoje.addDays(2), "NADA");
    const auto P = SituacaoHistorico::Pendentes;
    const auto T = SituacaoHistorico::Todos;
    // At start: every title with a balance by document, number and instalment.
    EXPECT_EQ(listar(P, ModoHistorico::NumeroParcela, "", true), QStringList({"123/1", "123/2", "124/1"}));
    EXPECT_EQ(listar(T, ModoHistorico::NumeroParcela, "123/2", true), QStringList({"123/2", "123/3"}));
    // Above the first of them: instalment 1 of the same number.
    EXPECT_EQ(listar(T, ModoHistorico::NumeroParcela, "123/2", false), QStringList({"123/1"}));
    for (bool crescente : {true, false})
        EXPECT_EQ(listar(T, ModoHistorico::NumeroParcela, "123", crescente), QStringList({"123/1", "123/2", "123/3"}));
    EXPECT_EQ(listar(SituacaoHistorico::Pagos, ModoHistorico::NumeroParcela, "", true), QStringList({"123/3"}));
    EXPECT_EQ(listar(T, ModoHistorico::Referencia, "*ABC", true), QStringList({"123/1", "123/2"}));
    EXPECT_EQ(listar(P, ModoHistorico::Fornecedor, "*D'OES", true), QStringList({"123/1", "123/2"}));
    EXPECT_EQ(listar(P, ModoHistorico::Fornecedor, "ZEBU", false), QStringList({"123/1", "123/2"}));
    EXPECT_EQ(listar(P, ModoHistorico::Vencimento, "01/01/0001", true), QStringList({"123/2", "124/1", "123/1"}));
    EXPECT_EQ(listar(P, ModoHistorico::Valor, "150,00", true), QStringList({"123/2", "124/1"}));
    // A settlement moves a title to the paid ones, a reversal back; a title
    // without balance is in neither.
    executar("UPDATE PAGAR SET SALDO = 0 WHERE EMPRESA = :E AND NUMERO = 123 AND SEQ = 1", {{"E", EmpresaAtual}});
    executar("UPDATE PAGAR SET SALDO = 10 WHERE EMPRESA = :E AND NUMERO = 123 AND SEQ = 3", {{"E", EmpresaAtual}});
    executar("UPDATE PAGAR SET SALDO = NULL WHERE EMPRESA = :E AND NUMERO = 124", {{"E", EmpresaAtual}});
    EXPECT_EQ(listar(P, ModoHistorico::Vencimento, "01/01/0001", true), QStringList({"123/2", "123/3"}));
    EXPECT_EQ(listar(SituacaoHistorico::Pagos, ModoHistorico::Emissao, "01/01/0001", true), QStringList({"123/1"}));
    EXPECT_EQ(listar(P, ModoHistorico::NumeroParcela, "", true), QStringList({"123/2", "123/3"}));
    executar("UPDATE PAGAR SET SALDO = 150 WHERE EMPRESA = :E AND NUMERO = 124", {{"E", EmpresaAtual}});
    // A supplier renamed passes its name on to its titles' order.
    executar("UPDATE FORNECEDOR SET NOME = 'AAA MADEIRAS' WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    EXPECT_EQ(listar(P, ModoHistorico::Fornecedor, "", true), QStringList({"124/1", "123/2", "123/3"}));
}

// A window of a key read by the index of its order, from its bound: left
// to itself the engine also read every title of the company through the
// descending index of the issue date before the first row of the ascending
// window, at every window.
TEST_P(HistoricoPagarBanco, CadaJanelaAndaPeloIndiceDaSuaOrdem)
{
    db::Transaction tr(banco);
    testsupport::EsperarJanelasPeloIndiceDaOrdem(
        tr, QStringLiteral("P"),
        [](ModoHistorico m, const QString& texto, bool crescente) {
            return CondicaoPesquisaHistorico(ColunasHistoricoPagar(), m, texto, crescente);
        },
        [&tr](SituacaoHistorico s, ModoHistorico m, const CondicaoHistorico& c, bool crescente) {
            return SqlHistoricoPagar(tr.database(), s, m, c, crescente);
        });
    tr.commit();
}

KELMARIS_ON_BOTH_ENGINES(HistoricoPagarBanco);

class TelaHistoricoPagar : public HistoricoPagarBanco {
protected:
    void SetUp() override
    {
        HistoricoPagarBanco::SetUp();
        UsuarioAtual = 1;
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 0)); });
        RegistrarTelasPayables();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao({});
        HistoricoPagarBanco::TearDown();
    }
    static QString celula(QTableWidget* g, int linha, int coluna)
    {
        return g->item(linha, coluna) ? g->item(linha, coluna)->text() : QString();
    }
};

TEST_P(TelaHistoricoPagar, TeclasPaginasCoresEVistaDoConhecimento)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({QStringLiteral("frmcons_historico_contas_pagar")});
    fornecedor(1, "TRANSPORTES SUL");
    titulo(1, 123, 1, 100, 100, Hoje.addDays(-1));
    titulo(1, 123, 2, 100, 100, Hoje.addDays(3));
    titulo(1, 123, 3, 100, 0, Hoje.addDays(3));
    titulo(1, 500, 1, 80, 80, Hoje.addDays(9), "FRETES", "CF");
    executar("INSERT INTO CONHECIMENTO_FRETE (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO_TITULO, SERIE, SEQ, "
             "NUMERO_CONHEC_FRETE, EMISSAO, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, VALOR) VALUES (:E, 'CF', 1, 500, "
             "'1', 1, 'CTE-77', '2024-06-01', 12, 80, 9.6, 80)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) VALUES "
             "(:E, 'CF', 1, 500, '1', 1, 1, '2024-06-05', 20)",
             {{"E", EmpresaAtual}});

    Tfrmcons_historico_contas_pagar tela;
    tela.show();
    ASSERT_EQ(tela.grade->rowCount(), 3); // CF 500/1, NF 123/1, NF 123/2
    EXPECT_EQ(tela.grade->item(1, 0)->foreground().color(), QColor(Qt::red)); // due yesterday
    EXPECT_EQ(tela.grade->item(2, 0)->foreground().color(), QColor(Qt::black));
    QTest::keyClick(tela.grade, Qt::Key_F10);
    ASSERT_EQ(tela.grade->rowCount(), 4);
    EXPECT_EQ(tela.grade->item(3, 0)->foreground().color(), QColor(Qt::blue)); // paid

    // A digit typed: the number/instalment prompt with it; a bad instalment leaves the list.
    d.onDialog([](QDialog&) {
        EXPECT_EQ(TextoPesquisa, QStringLiteral("1"));
        EXPECT_EQ(RotuloPesquisa, QStringLiteral("Número / Parcela"));
        TextoPesquisa = QStringLiteral("123/x");
        return int(QDialog::Accepted);
    });
    d.answerOk();
    QTest::keyClick(tela.grade, Qt::Key_1);
    EXPECT_EQ(d.lastText(), QStringLiteral("Parcela do Título não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(tela.grade->rowCount(), 4);
    d.onDialog([](QDialog&) {
        TextoPesquisa = QStringLiteral("123/2");
        return int(QDialog::Accepted);
    });
    QTest::keyClick(tela.grade, Qt::Key_1);
    ASSERT_EQ(tela.grade->rowCount(), 2);
    EXPECT_EQ(celula(tela.grade, 0, 3), QStringLiteral("2"));
    // Up on the first row: the window before it.
    QTest::keyClick(tela.grade, Qt::Key_Up);
    EXPECT_FALSE(tela.crescente());
    ASSERT_EQ(tela.grade->rowCount(), 1);
    EXPECT_EQ(celula(tela.grade, 0, 3), QStringLiteral("1"));

    // The due-date key lists every title from the earliest; the freight
    // title opens with its freight bills.
    QTest::keyClick(tela.grade, Qt::Key_F5);
    ASSERT_EQ(tela.grade->rowCount(), 4);
    EXPECT_EQ(celula(tela.grade, 3, 0), QStringLiteral("CF"));
    tela.grade->setCurrentCell(3, 0);
    bool abriu = false;
    telasteste::aoAbrirModal([&abriu](QWidget* janela) {
        auto* vista = qobject_cast<Tfrmcons_historico_fornecedor_contas_pagar_conhecimento_frete*>(janela);
        EXPECT_NE(vista, nullptr);
        if (vista) {
            abriu = true;
            EXPECT_EQ(vista->campo(QStringLiteral("Razão Social / Nome do Fornecedor"))->text(),
                      QStringLiteral("TRANSPORTES SUL"));
            EXPECT_EQ(vista->dbit_pagar->model()->rowCount(), 1);
            ASSERT_NE(vista->dbconhecimento_frete, nullptr);
            ASSERT_EQ(vista->dbconhecimento_frete->model()->rowCount(), 1);
            EXPECT_EQ(vista->dbconhecimento_frete->model()->index(0, 1).data().toString(), QStringLiteral("CTE-77"));
        }
        janela->close();
    });
    QTest::keyClick(tela.grade, Qt::Key_Return);
    EXPECT_TRUE(abriu);
    EXPECT_EQ(TituloTelaAtiva, tela.windowTitle());
}

TEST_P(TelaHistoricoPagar, DescerAlemDaJanelaCheiaChegaAosTitulosSeguintes)
{
    concederAcesso({QStringLiteral("frmcons_historico_contas_pagar")});
    fornecedor(1, "TRANSPORTES SUL");
    for (int n = 1; n <= 205; ++n)
        titulo(1, n, 1, 10, 10, Hoje.addDays(n));
    Tfrmcons_historico_contas_pagar tela;
    tela.show();
    // The due-date key, from the earliest.
    QTest::keyClick(tela.grade, Qt::Key_F5);
    ASSERT_EQ(tela.grade->rowCount(), 200);
    // Down on the last row of a full window: the list reads on, and the
    // cursor goes to the title after the one it was on.
    tela.grade->setFocus();
    tela.grade->setCurrentCell(199, 0);
    QTest::keyClick(tela.grade, Qt::Key_Down);
    EXPECT_TRUE(tela.crescente());
    ASSERT_EQ(tela.grade->rowCount(), 205);
    EXPECT_EQ(tela.grade->currentRow(), 200);
    QStringList numeros;
    for (int i = 199; i < tela.grade->rowCount(); ++i)
        numeros << tela.grade->item(i, 1)->text();
    EXPECT_EQ(numeros, QStringList({"200", "201", "202", "203", "204", "205"}));
    // A list that is not full ends there: Down on its last row stays.
    tela.grade->setCurrentCell(204, 0);
    QTest::keyClick(tela.grade, Qt::Key_Down);
    EXPECT_EQ(tela.grade->rowCount(), 205);
}

TEST_P(TelaHistoricoPagar, IdadeDosSaldosAtrasoEOutrasEmpresasSoComPrivilegio)
{
    testsupport::ScriptedDialogs d;
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_fornecedor"));
    ConsultaRoteirizada::escolher = 7;
    concederAcesso({QStringLiteral("frmcons_historico_fornecedor")});
    executar("INSERT INTO PARSIS (EMPRESA, HISTORICO_FORNEC_MULTI_EMPRESA) VALUES (:E, '2')", {{"E", EmpresaAtual}});
    fornecedor(7, "FORNECEDOR SETE", "12.345.678/0001-95");
    titulo(7, 1, 1, 10, 10, Hoje);              // due today: 30 days
    titulo(7, 2, 1, 20, 20, Hoje.addDays(-1));  // overdue
    titulo(7, 3, 1, 40, 40, Hoje.addDays(30));  // 30 days
    titulo(7, 4, 1, 80, 80, Hoje.addDays(31));  // 60 days
    titulo(7, 5, 1, 160, 160, Hoje.addDays(60)); // 60 days
    titulo(7, 6, 1, 320, 320, Hoje.addDays(61)); // over 60
    titulo(7, 7, 1, 50, 0, Hoje.addDays(-10), "NF", "NF", 0, Hoje.addDays(-7)); // paid 3 days late
    titulo(7, 8, 1, 50, 0, Hoje.addDays(-10), "NF", "NF", 0, Hoje.addDays(-10)); // paid on time
    // Another company knows the supplier by its CNPJ under another code.
    const int outra = testsupport::novaEmpresa();
    fornecedor(3, "SETE FILIAL", "12.345.678/0001-95", outra);
    titulo(3, 90, 1, 1000, 1000, Hoje.addDays(100), "NF", "NF", outra);
    // Logged into his company; in the other his code is another person's, who
    // may use the history there.
    const int empresa = EmpresaAtual;
    EmpresaLogin = empresa;
    outraPessoaComOCodigo(outra,
                          {QStringLiteral("frmcons_historico_fornecedor"), QStringLiteral("frmmov_nota_fiscal_compra")});

    const auto abrir = [](Tfrmcons_historico_fornecedor& tela) {
        tela.show();
        QTest::qWait(1);
    };
    {
        Tfrmcons_historico_fornecedor tela;
        abrir(tela);
        ASSERT_EQ(tela.titulos().size(), 8); // no privilege in the other company
        EXPECT_EQ(tela.edttitulos_vencidos->text(), QStringLiteral("20,00"));
        EXPECT_EQ(tela.edtvencer_30->text(), QStringLiteral("50,00"));
        EXPECT_EQ(tela.edtvencer_60->text(), QStringLiteral("240,00"));
        EXPECT_EQ(tela.edtvencer_mais_60->text(), QStringLiteral("320,00"));
        EXPECT_EQ(tela.edttotal->text(), QStringLiteral("630,00"));
        // A supplier without purchases: empty purchase fields.
        EXPECT_EQ(tela.edtprimeira_compra->text(), QString());
        EXPECT_EQ(tela.edtvalor_ultima_compra->text(), QStringLiteral("0,00"));
        QMap<int, int> linhaDoNumero;
        for (int i = 0; i < tela.titulos().size(); ++i)
            linhaDoNumero[tela.titulos()[i].chave.numero] = i;
        EXPECT_EQ(celula(tela.dbcontas_pagar, linhaDoNumero[7], 7), QStringLiteral("3"));
        EXPECT_EQ(tela.dbcontas_pagar->item(linhaDoNumero[7], 7)->foreground().color(), QColor(128, 0, 128));
        EXPECT_EQ(celula(tela.dbcontas_pagar, linhaDoNumero[8], 7), QString());
        EXPECT_EQ(celula(tela.dbcontas_pagar, linhaDoNumero[2], 7), QStringLiteral("1"));
        // An empty list says so on a double click.
        d.answerOk();
        tela.abrirPedido();
        EXPECT_EQ(d.lastText(), QStringLiteral("Não Existem Pedidos a serem exibidos. Verifique..."));
    }
    // With his privilege there, its title is listed; the current company stays.
    concederAcessoEmpresa(outra, {QStringLiteral("frmcons_historico_fornecedor")});
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, EMISSAO, TOTAL) VALUES (:E, 500, 900, "
             "'1', 3, :D, 75)",
             {{"E", outra}, {"D", Hoje.addDays(-5)}});
    {
        Tfrmcons_historico_fornecedor tela;
        abrir(tela);
        ASSERT_EQ(tela.titulos().size(), 9);
        EXPECT_EQ(tela.titulos().last().empresa, outra);
        EXPECT_EQ(tela.titulos().last().chave.fornecedor, 3);
        EXPECT_EQ(tela.edtvencer_mais_60->text(), QStringLiteral("1.320,00"));
        EXPECT_EQ(EmpresaAtual, empresa);

        // Its purchase invoice opens in that company only for a user who may
        // use the invoice screen there; the company then stays current until
        // the history closes.
        ASSERT_EQ(tela.notas().size(), 1);
        tela.dbnota_fiscal->setCurrentCell(0, 0);
        RegistrarFormulario(QStringLiteral("Tfrmmov_nota_fiscal_compra"), [] { return new QDialog; });
        int abertaEm = 0, abertaNumero = 0, abertaPor = 0;
        const auto aoAbrir = [&] {
            telasteste::aoAbrirModal([&](QWidget* janela) {
                abertaEm = EmpresaAtual;
                abertaNumero = NumeroDocumento;
                abertaPor = UsuarioAtual;
                janela->close();
            });
        };
        d.answerOk();
        tela.abrirNota();
        EXPECT_EQ(d.lastText(),
                  QStringLiteral("Usuário sem Privilégio para Consultar os Documentos da Empresa %1. Verifique...").arg(outra));
        EXPECT_EQ(EmpresaAtual, empresa);
        concederAcessoEmpresa(outra, {QStringLiteral("frmmov_nota_fiscal_compra")});
        // It edits there: as his own user of that company, proven by its password.
        senhaDaPessoaEm(outra, QStringLiteral("FORNECE"));
        const int usuarioLogin = UsuarioAtual;
        aoAbrir();
        d.onDialog(testsupport::digitarSenhaEmpresa({QStringLiteral("fornece")}));
        tela.abrirNota();
        EXPECT_EQ(abertaEm, outra);
        EXPECT_EQ(abertaNumero, 500);
        EXPECT_EQ(abertaPor, usuarioDaPessoaEm(outra));
        EXPECT_EQ(UsuarioAtual, usuarioLogin);
        EXPECT_EQ(EmpresaAtual, outra);
        tela.close();
    }
    EXPECT_EQ(EmpresaAtual, empresa);
}

KELMARIS_ON_BOTH_ENGINES(TelaHistoricoPagar);

// ---- a database of the earlier layout ------------------------------------------

namespace {

// The layout as it stood before the titles kept their supplier's name: what
// the history's block of the payables' file makes dropped again.
db::Database bancoAntesDoNome(testsupport::Engine engine)
{
    return testsupport::modeloSemTrecho(
        engine, testsupport::trechoEsquema(QStringLiteral("payables/schema.sql"),
                                           QStringLiteral("-- The payable history reads"),
                                           QStringLiteral("SET TERM ; ^")));
}

using testsupport::runSql;

} // namespace

class AtualizacaoNomePagar : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoNomePagar, TitulosAnterioresRecebemONomeEOsIndices)
{
    RegistrarAtualizacaoPayables();
    db::Database banco = bancoAntesDoNome(engine());
    testsupport::concluirPassosMenos(banco, PassoNomeFornecedorPagar().id);
    runSql(banco, QStringLiteral("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (1, 40, 'ANTIGO LTDA')"));
    runSql(banco, QStringLiteral("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                                 "VALUES (1, 'NF', 40, 1, '1', 1, 100, 100)"));
    runSql(banco, QStringLiteral("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) "
                                 "VALUES (1, 'NF', 41, 2, '1', 1, 100, 100)"));
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    EXPECT_GT(testsupport::executarAtualizacao(banco), 0);
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("SELECT NUMERO, FORNECEDOR_NOME, EM_ABERTO FROM PAGAR ORDER BY NUMERO"));
    q.open();
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("ANTIGO LTDA"));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("S"));
    q.next();
    EXPECT_TRUE(q.field(1).isNull()); // no such supplier
    db::Query i(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'PAGAR' AND "
                                   "RDB$INDEX_NAME IN ('IDXNOME_FORNECEDOR_PAGAR', 'IDXVALOR_PAGAR_DESC', "
                                   "'IDXREFERENCIA_PAGAR')"));
    i.open();
    EXPECT_EQ(i.field(0).asInt(), 3);
    // The triggers came with the layout: a supplier renamed reaches its titles.
    tr.commit();
    runSql(banco, QStringLiteral("UPDATE FORNECEDOR SET NOME = 'NOVO LTDA' WHERE EMPRESA = 1 AND CADASTRO = 40"));
    db::Transaction tr2(banco);
    db::Query n(tr2, QStringLiteral("SELECT FORNECEDOR_NOME FROM PAGAR WHERE NUMERO = 1"));
    n.open();
    EXPECT_EQ(n.field(0).asString(), QStringLiteral("NOVO LTDA"));
    tr2.commit();
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoNomePagar);

} // namespace testehistoricopagar
