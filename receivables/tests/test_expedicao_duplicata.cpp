// Trade bills and boletos of a shipped document: the titles listed by the
// printed mark, boleto numbers stored in capitals and only with an account,
// bills marked printed only when the hub printed them, and an invoice's
// series taken from its lookup.
#include "receivables/umov_expedicao_emissao_duplicata_boleto.h"

#include "frames/dialogos.h"
#include "frames/menu_principal.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

using testsupport::ScriptedDialogs;

// Runs one screen in its two variants, internal control and invoice, over titles that share the
// number 601. The path under test is the same in both: choose the document, filter its titles,
// edit boleto numbers in the grid, then print bills or boletos. Results are read back from
// RECEBER, because the print mark and the boleto number are stored there. The screen, its lookup
// and the boleto printing exchange the document through global variables such as SerieDocumento,
// so the tests set or read those globals at the moment each step runs.
class ExpedicaoDuplicata : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // The company's invoice series is 1 while the invoice seeded below is in series 2. The
        // invoice test depends on that difference.
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE) VALUES (:E, 1)", {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 40, 'CONSTRUTORA ALFA')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE) VALUES (:E, 601, 40)", {{"E", EmpresaAtual}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, NOME_CLIENTE) VALUES (:E, 2, 601, 40, "
                 "'CONSTRUTORA ALFA')",
                 {{"E", EmpresaAtual}});
        // The CI titles cover the three states of the print mark: "1" is listed by default, "2"
        // counts as printed, and NULL is unmarked. The two NF titles differ only in series, so a
        // filter that ignored the series would return both.
        const struct {
            const char* doc;
            int serie, seq;
            QVariant impressa;
            int conta;
        } titulos[] = {{"CI", 1, 1, "1", 0},   {"CI", 1, 2, "2", 0}, {"CI", 1, 3, QVariant(), 0},
                       {"CI", 1, 4, "1", 0},   {"NF", 2, 1, "1", 3}, {"NF", 1, 1, "1", 3}};
        for (const auto& t : titulos)
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, DIAS, "
                     "VALOR, SALDO, IMPRESSAO_DUPLICATA, CONTA) VALUES (:E, :D, 40, 601, :SERIE, :SEQ, '2024-01-10', "
                     "'2024-02-09', 30, 100, 100, :IMP, :CONTA)",
                     {{"E", EmpresaAtual}, {"D", t.doc}, {"SERIE", t.serie}, {"SEQ", t.seq}, {"IMP", t.impressa},
                      {"CONTA", t.conta > 0 ? QVariant(t.conta) : QVariant()}});
        concederAcesso({"frmmov_expedicao_emissao_duplicata_boleto_controle_interno",
                        "frmmov_expedicao_emissao_duplicata_boleto_nota_fiscal"});
    }
    // COALESCE matters here: joining NULL to a string gives NULL, and LIST skips it, so an
    // unmarked title would vanish from the result instead of showing as "3=-". Only SEQ is
    // printed, so the two NF titles both appear as "1=".
    QString marcas(const char* documento)
    {
        return ler("SELECT LIST(SEQ || '=' || COALESCE(IMPRESSAO_DUPLICATA, '-'), ' ') FROM (SELECT SEQ, "
                   "IMPRESSAO_DUPLICATA FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = :D ORDER BY SERIE, SEQ)",
                   {{"E", EmpresaAtual}, {"D", QString::fromLatin1(documento)}});
    }
    // Reads the titles the screen holds after filtering, as series/instalment, for example "2/1".
    static QStringList parcelas(const Tfrmmov_expedicao_emissao_duplicata_boleto& tela)
    {
        QStringList lista;
        for (const TituloExpedicao& t : tela.titulos())
            lista << QStringLiteral("%1/%2").arg(t.chave.serie).arg(t.chave.seq);
        return lista;
    }
};

TEST_P(ExpedicaoDuplicata, ControleInternoListaImprimeEMarcaSoQuandoImpresso)
{
    ScriptedDialogs d;
    // Declared before the screen, so the folder is removed only after the screen has been
    // destroyed.
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    // The text printer as a preview, read as it is shown.
    PortaImpressora1 = QStringLiteral("duplicatas.TXT");
    testsupport::PreviasMostradas previas;
    QDir().mkpath(pasta.filePath(QStringLiteral("docs_cliente")));
    {
        // The inner block closes the template file before the screen is used. The fourth run is
        // ten characters wide, enough for "CI 601/1", which the count further down looks for.
        QFile modelo(pasta.filePath(QStringLiteral("docs_cliente/duplicata.kvp")));
        ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
        modelo.write("__________|__________|______|__________\r\n");
    }
    Tfrmmov_expedicao_emissao_duplicata_boleto tela(VarianteExpedicao::controleInterno());
    tela.show();
    ASSERT_TRUE(tela.accessGranted());
    EXPECT_TRUE(tela.rbduplicatas->isChecked());

    // No number: the document is missing.
    d.answerOk();
    tela.btnfiltrarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Número do Controle Interno não Informado ou Inexistente. Verifique..."));
    EXPECT_TRUE(tela.titulos().isEmpty());

    tela.edtnumero->setText(QStringLiteral("601"));
    // Leaving the number field is what looks up the client, so the handler has to be called after
    // the text is set.
    tela.edtnumeroExit();
    EXPECT_EQ(tela.edtnome_cliente->text(), QStringLiteral("CONSTRUTORA ALFA"));
    tela.btnfiltrarClick();
    EXPECT_EQ(parcelas(tela), QStringList({"1/1", "1/4"})); // printed and unmarked bills stay out
    tela.cblistar->setChecked(true);
    tela.btnfiltrarClick();
    EXPECT_EQ(parcelas(tela), QStringList({"1/1", "1/2", "1/3", "1/4"}));

    // A boleto number on a title without account is refused on leaving the row.
    tela.RxDBGrid1->setCurrentCell(0, 7);
    tela.RxDBGrid1->item(0, 7)->setText(QStringLiteral("ab12"));
    // The answer is queued before the move, since the message opens inside the setCurrentCell call
    // below.
    d.answerOk();
    tela.RxDBGrid1->setCurrentCell(1, 7);
    EXPECT_EQ(d.lastText(), QStringLiteral("Para informar o número do boleto, é necessário informar a conta. Verifique..."));
    EXPECT_EQ(ler("SELECT NUMERO_BOLETO FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'CI' AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("<null>"));
    // The refused text is also removed from the grid, so the cell again agrees with the NULL in
    // the table.
    EXPECT_TRUE(tela.RxDBGrid1->item(0, 7)->text().isEmpty());

    // The destination dialog cancelled: nothing marked.
    d.onDialog([](QDialog& dialogo) {
        dialogo.show();
        dialogo.reject();
        return dialogo.result();
    });
    d.answer(ui::Button::Yes);
    tela.btnimprimirClick();
    EXPECT_EQ(marcas("CI"), QStringLiteral("1=1 2=2 3=- 4=1"));
    // Printing must leave the global active title at this screen's own title, even when it was
    // cancelled.
    EXPECT_EQ(TituloTelaAtiva, tela.windowTitle());

    // Printed in text mode: every listed bill in the output, every listed title marked.
    d.answer(ui::Button::Yes);
    d.onDialog(relatoriosteste::destinoImpressoraTexto());
    // The list still shows all titles, so the already printed 1/2 and the unmarked 1/3 are printed
    // too, which gives four bills.
    tela.btnimprimirClick();
    QFile saida(ArquivoImpressora.previa());
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    // Value 4 of each bill: the kind, number and series of the document.
    EXPECT_EQ(QString::fromLatin1(saida.readAll()).count(QStringLiteral("|CI 601/")), 4);
    EXPECT_EQ(marcas("CI"), QStringLiteral("1=2 2=2 3=2 4=2"));
    tela.cblistar->setChecked(false);
    tela.btnfiltrarClick();
    // All four marks are now "2", so the default filter that found 1/1 and 1/4 earlier finds
    // nothing.
    EXPECT_TRUE(tela.titulos().isEmpty());

    // An empty list prints nothing.
    d.answerOk();
    tela.btnimprimirClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Não existem Títulos a serem Impressos. Verifique..."));
    tela.close();
}

TEST_P(ExpedicaoDuplicata, NotaFiscalNaSerieDaConsultaEBoletoEmMaiusculas)
{
    ScriptedDialogs d;
    // An empty dialog is registered under the lookup's class name. The screen can open it by name,
    // and the test supplies the answer itself.
    RegistrarFormulario(QStringLiteral("Tfrmcons_nota_fiscal_venda"), [] {
        auto* consulta = new QDialog;
        consulta->setObjectName(QStringLiteral("frmcons_nota_fiscal_venda"));
        return consulta;
    });
    Tfrmmov_expedicao_emissao_duplicata_boleto tela(VarianteExpedicao::notaFiscal());
    tela.show();
    // On opening, the series equals the company's NOTA_SERIE; the lookup below has to replace it.
    EXPECT_EQ(SerieDocumento, QStringLiteral("1"));
    // The lookup answers invoice 601 of series 2.
    QString indice;
    // Installed before the click because the modal lookup blocks until it closes. The callback
    // saves the index name while the lookup is open, as the screen clears it afterwards, then
    // leaves the chosen number and series in the globals and closes the window.
    telasteste::aoAbrirModal([&indice](QWidget* janela) {
        indice = IndicePesquisaNome;
        CodigoSelecionado = 601;
        SerieDocumento = QStringLiteral("2");
        janela->close();
    });
    tela.edtnumeroButtonClick();
    EXPECT_EQ(indice, QStringLiteral("IDXEMISSAO_NOTA_FISCAL"));
    EXPECT_TRUE(IndicePesquisaNome.isEmpty());
    EXPECT_EQ(tela.edtnumero->text(), QStringLiteral("601"));
    EXPECT_EQ(tela.edtnome_cliente->text(), QStringLiteral("CONSTRUTORA ALFA"));
    tela.btnfiltrarClick();
    // Only the title of series 2 is listed. Had the screen kept series 1, the result would be 1/1,
    // which also exists and is also marked "1".
    EXPECT_EQ(parcelas(tela), QStringList({"2/1"}));

    // Typed in lower case, stored in capitals before the boletos print.
    tela.RxDBGrid1->setCurrentCell(0, 7);
    // The current cell does not move after this edit, so the print click itself has to store the
    // pending number. Account 3 on this title lets it pass the check that refused "ab12" in the
    // other test.
    tela.RxDBGrid1->item(0, 7)->setText(QStringLiteral("bx-77"));
    QStringList chamadas;
    // Replaces the boleto printing with a recorder. It reads the globals when called, so the
    // expected "NF 40 601/2" shows that kind, client, number and series were all set before the
    // call.
    tela.imprimirBoletos = [&chamadas] {
        chamadas << QStringLiteral("%1 %2 %3/%4").arg(TipoDocumento).arg(ClienteAtual).arg(NumeroDocumento).arg(
            SerieDocumento);
    };
    tela.rbboletos->setChecked(true);
    d.answer(ui::Button::Yes);
    tela.btnimprimirClick();
    EXPECT_EQ(ler("SELECT NUMERO_BOLETO FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND SERIE = 2",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("BX-77"));
    EXPECT_EQ(chamadas, QStringList({"NF 40 601/2"}));
    // The boletos mark no bill.
    EXPECT_EQ(marcas("NF"), QStringLiteral("1=1 1=1"));
    tela.close();
}

// Instantiates the suite; without it, neither TEST_P above would run.
KELMARIS_ON_BOTH_ENGINES(ExpedicaoDuplicata);
