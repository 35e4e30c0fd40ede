// The bordereau screen offscreen: the header stored on entering the grid,
// titles linked as they come, the credit on "Gravar" and its reversal.
#include "receivables/ucons_titulo_receber_desconto_duplicata.h"
#include "receivables/umov_contas_receber_emissao_bordero.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include "platform/report/datasource.h"
#include "platform/report/document.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

class TelaBordero : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 8, 'CLIENTE TELA')", {{"E", EmpresaAtual}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO, BANCO_BOLETO) VALUES (:E, 2, "
                 "'BANCO DESCONTO', 'Conta Corrente', 0, 1)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'DESCONTADO')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
                 "VALUES (:E, 1, 'DESCONTA', '2')",
                 {{"E", EmpresaAtual}});
        for (int n : {11, 12})
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                     "SALDO, INSTRUCAO_COBRANCA) VALUES (:E, 'NF', 8, :N, 1, 1, '2024-05-01', '2024-06-01', :V, :V, 1)",
                     {{"E", EmpresaAtual}, {"N", n}, {"V", n * 10.0}});
    }
    // The header of a bordereau of the given kind on the company's account.
    static void cabecalho(Tfrmmov_contas_receber_emissao_bordero& tela, const QString& tipo)
    {
        for (const auto& [coluna, valor] :
             {std::pair{"SITUACAO_TITULO", QVariant(5)}, std::pair{"CONTA", QVariant(2)}, std::pair{"BANCO", QVariant(1)},
              std::pair{"EMISSAO", QVariant(QDate(2024, 5, 10))}, std::pair{"TIPO_BORDERO", QVariant(tipo)}})
            tela.query1->field(QLatin1String(coluna)).setValue(valor);
        tela.dsquery->reload();
    }
};

TEST_P(TelaBordero, GridEntryStoresTheHeaderAndGravarCreditsTheTitles)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_emissao_bordero"});
    Tfrmmov_contas_receber_emissao_bordero tela;
    QList<QString> impressos;
    tela.emitirResumo = [&](const QList<TituloBordero>& titulos, const CabecalhoBordero& b) {
        impressos << QStringLiteral("%1:%2").arg(b.numero).arg(titulos.size());
    };
    tela.show();
    ASSERT_TRUE(tela.accessGranted());
    EXPECT_EQ(tela.edtnumero->text(), QStringLiteral("1"));
    cabecalho(tela, BorderoDescontoDuplicata);
    ASSERT_TRUE(tela.entrarGrade());
    EXPECT_EQ(ler("SELECT TIPO_BORDERO || '/' || CONTA FROM BORDERO WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Desconto Duplicata/2"));

    // A title typed in the grid is checked and linked when "Cliente" is left.
    const int linha = tela.dbgrid->rowCount() - 1;
    const QStringList chave = {"N", "1", "11", "1", "8"};
    for (int c = 0; c < chave.size(); ++c)
        tela.dbgrid->setItem(linha, c, new QTableWidgetItem(chave[c]));
    EXPECT_EQ(tela.dbgrid->rowCount(), 2); // the typed title stays listed
    tela.adicionarTitulo({QStringLiteral("NF"), 8, 12, 1, 1});
    EXPECT_EQ(tela.dbgrid->rowCount(), 3);
    EXPECT_EQ(tela.edttotal->text(), QStringLiteral("230,00"));

    d.answerOk();
    tela.gravarBordero(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("O sistema irá creditar o valor de R$ 230,00\r na conta Corrente BANCO "
                                           "DESCONTO."));
    EXPECT_EQ(impressos, QList<QString>{QStringLiteral("1:2")});
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}}),
              QStringLiteral("230"));
    EXPECT_EQ(tela.edtnumero->text(), QStringLiteral("2")); // a new bordereau follows

    // Deleted: the titles are released and the credit reversed.
    tela.carregar(1);
    d.answer(ui::Button::Yes).answerOk();
    tela.excluirBordero();
    EXPECT_EQ(d.lastText(), QStringLiteral("O sistema irá estornar o valor de R$ 230,00\r na conta Corrente BANCO "
                                           "DESCONTO."));
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND NUMERO_BORDERO IS NOT NULL",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    tela.close();
}

// Another station changes the titles' situation of a bordereau this one has
// on its screen: this station's "Gravar" is refused naming the bordereau,
// and the change stays.
TEST_P(TelaBordero, AHeaderChangedByAnotherStationIsNotWrittenOver)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_emissao_bordero"});
    executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 6, 'EM CARTEIRA')",
             {{"E", EmpresaAtual}});
    Tfrmmov_contas_receber_emissao_bordero tela;
    tela.emitirResumo = [](const QList<TituloBordero>&, const CabecalhoBordero&) {};
    tela.show();
    ASSERT_TRUE(tela.accessGranted());
    cabecalho(tela, BorderoDescontoDuplicata);
    ASSERT_TRUE(tela.entrarGrade());
    tela.carregar(1);
    executar("UPDATE BORDERO SET SITUACAO_TITULO = 6 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    d.answerOk();
    telasteste::clicar(tela.btnGravar);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Registro foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique...\rBorderô 1"));
    EXPECT_EQ(ler("SELECT SITUACAO_TITULO FROM BORDERO WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}),
              QStringLiteral("6"));
    tela.close();
}

// A title another station paid with received cheques after it was listed is
// refused when "Gravar" links the list again: the credit told is what was
// posted without it.
TEST_P(TelaBordero, CreditToldIsTheOnePostedAfterATitleIsRefused)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_emissao_bordero"});
    Tfrmmov_contas_receber_emissao_bordero tela;
    tela.emitirResumo = [](const QList<TituloBordero>&, const CabecalhoBordero&) {};
    tela.show();
    cabecalho(tela, BorderoDescontoDuplicata);
    ASSERT_TRUE(tela.entrarGrade());
    tela.adicionarTitulo({QStringLiteral("NF"), 8, 11, 1, 1});
    tela.adicionarTitulo({QStringLiteral("NF"), 8, 12, 1, 1});
    ASSERT_EQ(tela.edttotal->text(), QStringLiteral("230,00"));
    executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "CHEQUE_RECEBIDO, VALOR) VALUES (:E, 'NF', 8, 12, 1, 1, 1, 77, 120)",
             {{"E", EmpresaAtual}});
    d.answerOk().answerOk();
    tela.gravarBordero(ui::Trigger::Button);
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[0].text, QStringLiteral("O sistema irá creditar o valor de R$ 110,00\r na conta Corrente BANCO "
                                                "DESCONTO."));
    EXPECT_TRUE(d.shown()[1].text.startsWith(QStringLiteral("O Título  12  Parc.  1 será pago com Cheques Recebidos")))
        << d.shown()[1].text.toStdString();
    EXPECT_EQ(ler("SELECT SALDO FROM CONTA WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}}),
              QStringLiteral("110"));
    tela.close();
}

TEST_P(TelaBordero, ClienteColumnLookupAndArrowKeysInTheGrid)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_emissao_bordero"});
    Tfrmmov_contas_receber_emissao_bordero tela;
    tela.escolherCliente = [] { return 8; };
    tela.show();
    ASSERT_TRUE(tela.accessGranted());
    cabecalho(tela, BorderoSimplesRemessa);
    ASSERT_TRUE(tela.entrarGrade());

    // F4 in "Cliente" fills the customer; the key is then complete and the title linked.
    const QStringList chave = {"NF", "1", "11", "1"};
    for (int c = 0; c < chave.size(); ++c)
        tela.dbgrid->setItem(0, c, new QTableWidgetItem(chave[c]));
    tela.dbgrid->setCurrentCell(0, Tfrmmov_contas_receber_emissao_bordero::CCliente);
    QTest::keyClick(tela.dbgrid, Qt::Key_F4);
    ASSERT_EQ(tela.dbgrid->rowCount(), 2);
    EXPECT_EQ(tela.dbgrid->item(0, Tfrmmov_contas_receber_emissao_bordero::CNome)->text(),
              QStringLiteral("CLIENTE TELA"));
    EXPECT_EQ(tela.edttotal->text(), QStringLiteral("110,00"));

    // Down: the next row's first column; on the blank last row it stays there.
    tela.dbgrid->setCurrentCell(0, Tfrmmov_contas_receber_emissao_bordero::CValor);
    QTest::keyClick(tela.dbgrid, Qt::Key_Down);
    EXPECT_EQ(tela.dbgrid->currentRow(), 1);
    EXPECT_EQ(tela.dbgrid->currentColumn(), 0);
    QTest::keyClick(tela.dbgrid, Qt::Key_Down);
    EXPECT_EQ(tela.dbgrid->rowCount(), 2);
    // Up from the first column of the first row leaves for "Tipo Borderô".
    QApplication::setActiveWindow(&tela);
    tela.dbgrid->setCurrentCell(0, 0);
    QTest::keyClick(tela.dbgrid, Qt::Key_Up);
    EXPECT_TRUE(tela.cbtipo_bordero->hasFocus());
    tela.close();
}

// The document column takes letters only: a digit or a sign typed there is
// dropped, so "1n." types "N", read as "NF", and the title keyed in the row
// is linked when "Cliente" is left.
TEST_P(TelaBordero, TheDocumentColumnTakesOnlyLetters)
{
    ScriptedDialogs d;
    concederAcesso({"frmmov_contas_receber_emissao_bordero"});
    Tfrmmov_contas_receber_emissao_bordero tela;
    tela.show();
    ASSERT_TRUE(tela.accessGranted());
    cabecalho(tela, BorderoSimplesRemessa);
    ASSERT_TRUE(tela.entrarGrade());
    using T = Tfrmmov_contas_receber_emissao_bordero;
    auto* modelo = tela.dbgrid->model();
    telasteste::digitarNaCelula(tela.dbgrid, modelo->index(0, T::CDoc), QStringLiteral("1n."));
    EXPECT_EQ(tela.dbgrid->item(0, T::CDoc)->text(), QStringLiteral("n"));
    for (const auto& [coluna, texto] : {std::pair{T::CSerie, "1"}, std::pair{T::CNumero, "11"},
                                        std::pair{T::CParc, "1"}, std::pair{T::CCliente, "8"}})
        telasteste::digitarNaCelula(tela.dbgrid, modelo->index(0, coluna), QLatin1String(texto));
    ASSERT_EQ(tela.dbgrid->rowCount(), 2);
    EXPECT_EQ(tela.dbgrid->item(0, T::CDoc)->text(), QStringLiteral("NF"));
    EXPECT_EQ(tela.edttotal->text(), QStringLiteral("110,00"));
    tela.close();
}

KELMARIS_ON_BOTH_ENGINES(TelaBordero);

TEST(ResumoBordero, PageModelListsTheTitlesAndTheirTotal)
{
    ReiniciarGlobais();
    CabecalhoBordero b;
    b.numero = 7;
    b.emissao = QDate(2024, 5, 10);
    b.banco = 1;
    b.situacaoTitulo = 5;
    QList<TituloBordero> titulos;
    titulos.append({{QStringLiteral("NF"), 8, 11, 1, 1}, QStringLiteral("CLIENTE TELA"), QDate(2024, 5, 1),
                    QDate(2024, 6, 1), 110});
    titulos.append({{QStringLiteral("NF"), 8, 12, 1, 2}, QStringLiteral("CLIENTE TELA"), QDate(2024, 5, 1),
                    QDate(2024, 7, 1), 120.5});
    report::Report relatorio;
    report::MemoryDataSource fonte;
    MontarResumoBordero(relatorio, fonte, titulos, b, QStringLiteral("BANCO UM"), QStringLiteral("DESCONTADO"));
    const auto documento = relatorio.generate();
    ASSERT_EQ(documento->pageCount(), 1);
    QStringList textos;
    for (const auto& item : documento->pages[0].items)
        textos << item.text;
    for (const char* t : {"Resumo do Borderô", "Borderô..: 7", "Emissão.....: 10/05/2024", "Banco.....: 1 BANCO UM",
                          "Cobrança.: 5 DESCONTADO", "Razão Social / Nome do Cliente", "01/07/2024", "120,50",
                          "Duplicatas...:", "2", "Total..:", "230,50"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(relatorio.layout().font.styleHint(), QFont::TypeWriter); // fixed pitch
}

TEST_P(TelaBordero, TitleLookupListsDiscountableOpenTitlesAndAnswersTheKey)
{
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
             "VALUES (:E, 2, 'CARTEIRA', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, INSTRUCAO_COBRANCA) "
             "VALUES (:E, 'NF', 8, 13, 1, 1, 5, 5, 2)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, INSTRUCAO_COBRANCA) "
             "VALUES (:E, 'NF', 8, 11, 1, 2, 7, 7, 1)",
             {{"E", EmpresaAtual}});
    Tfrmcons_titulo_receber_desconto_duplicata consulta;
    consulta.janela().listar(QString());
    QStringList linhas;
    for (int i = 0; i < consulta.janela().rowCount(); ++i)
        linhas << QStringLiteral("%1/%2").arg(consulta.janela().value(i, consulta.janela().columnIndex("NUMERO")).toInt())
                      .arg(consulta.janela().value(i, consulta.janela().columnIndex("SEQ")).toInt());
    EXPECT_EQ(linhas, QStringList({"11/1", "11/2", "12/1"}));
    consulta.janela().setCurrentRow(1);
    consulta.escolher();
    EXPECT_EQ(TipoDocumento, QStringLiteral("NF"));
    EXPECT_EQ(NumeroDocumento, 11);
    EXPECT_EQ(SequenciaDocumento, 2);
    EXPECT_EQ(ClienteAtual, 8);
}
