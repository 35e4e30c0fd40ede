// Shipping data of an issued invoice: which statuses take it and which
// columns each writes, the carrier's data copied and cleared as its code is
// left, and a number without an invoice saving and logging nothing.
#include "invoice_flow/umov_nota_fiscal_venda_embarque.h"

#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

// Fixture for the shipping screen, working in series 2 with one registered carrier. Tests insert
// an invoice, load it by number, change it through the widgets or directly in the row, save, and
// then compare the stored columns and the number of history rows.
class EmbarqueNota : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        // With SerieDocumento empty, the screen works in the series given here, the same one
        // inserirNota and nota use.
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE) VALUES (:E, 2)", e);
        // The eight values differ from one another, so a column copied into the wrong place on the
        // invoice is noticed.
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, "
                 "CNPJ_CPF, IE_RG) VALUES (:E, 4, 'RAPIDO', 'RUA A', 'CENTRO', '88000-000', 'FLORIPA', 'SC', "
                 "'11.222.333/0001-81', '250000000')",
                 e);
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda_embarque")});
        // A series left by another test would take the place of the one configured above.
        SerieDocumento.clear();
    }
    void TearDown() override
    {
        SerieDocumento.clear();
        TesteComModulo::TearDown();
    }
    // The shipping values are the "before" state: carrier 9, VELHA, plate AAA1111, driver ZE.
    // Carrier 9 has no row of its own, and the driver's document stays null.
    void inserirNota(int numero, const QString& status)
    {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, NOME_CLIENTE, STATUS, TOTAL, DATA_SAIDA, "
                 "TRANSPORTADORA, NOME_TRANSPORTADORA, PLACA, NOME_MOTORISTA) VALUES (:E, 2, :N, 5, 'ANA', :S, 100, "
                 "'2024-03-01', 9, 'VELHA', 'AAA1111', 'ZE')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}});
    }
    QString nota(int numero, const QString& colunas)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 2 AND NUMERO = :N").arg(colunas),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Counts the company's whole history, not that of one invoice, so a test has to reckon with
    // every save it makes.
    QString logs()
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
    }
    // The code typed into the field, which is then left for the plate.
    static void deixar(Tfrmmov_nota_fiscal_venda_embarque& t, QLineEdit* campo, const QString& texto)
    {
        QApplication::setActiveWindow(&t);
        campo->setFocus();
        telasteste::digitar(campo, texto);
        // Moving the focus away ends the typing and triggers the check of the code; processEvents
        // then lets whatever is still queued run before the test looks at the result.
        t.edtplaca->setFocus();
        QApplication::processEvents();
    }
    // Writes straight into the row being edited, without typing or leaving a field. It enters edit
    // mode only when needed, so several calls build up one change that gravar then stores.
    static void definir(Tfrmmov_nota_fiscal_venda_embarque& t, const char* coluna, const QVariant& valor)
    {
        if (!t.query1->isEditing())
            t.query1->edit();
        t.query1->field(QLatin1String(coluna)).setValue(valor);
    }
};

// Plain rules that need no database. They have a suite of their own because GoogleTest does not
// accept TEST cases in a suite that uses a fixture class.
TEST(EmbarqueNotaRegras, StatusEColunasGravadas)
{
    EXPECT_TRUE(EmbarqueRecusado(QStringLiteral("Cancelada")));
    // Only the exact status "Cancelada" is refused. "NFE Cancelada" contains that word and is
    // still accepted, as is an empty status, so a substring test would be wrong here.
    for (const char* s : {"Pendente", "NFE Gerada", "NFE Pendente", "Faturada", "NFE Autorizada", "NFE Cancelada",
                          "NFE Inutilizada", "NFE Denegada", ""})
        EXPECT_FALSE(EmbarqueRecusado(QString::fromLatin1(s))) << s;
    const QStringList todas = ColunasGravadasEmbarque();
    // The count pins the whole list while the loop names only seven of its columns. Adding or
    // removing a column fails here even if those seven remain.
    EXPECT_EQ(todas.size(), 15);
    for (const char* c : {"DATA_SAIDA", "HORA_SAIDA", "TRANSPORTADORA", "IE_RG_TRANSPORTADORA", "PLACA", "UF_PLACA",
                          "DOCUMENTO_MOTORISTA"})
        EXPECT_TRUE(todas.contains(QString::fromLatin1(c))) << c;
}

// Makes the same five changes to an invoice in each status and compares the stored row: a refused
// save leaves the inserted values, an accepted one replaces all five.
TEST_P(EmbarqueNota, CadaStatusGravaOQuePode)
{
    const struct {
        const char* status;
        bool recusada;
        // The refused case ends in a bar because the driver's document was never filled and
        // COALESCE turns its null into empty text.
        const char* gravado; // DATA_SAIDA|TRANSPORTADORA|PLACA|NOME_MOTORISTA|DOCUMENTO_MOTORISTA afterwards
    } casos[] = {
        {"Cancelada", true, "2024-03-01|9|AAA1111|ZE|"},
        // Goods ship on issued invoices whatever their NF-e state.
        {"NFE Cancelada", false, "2024-04-10|4|BBB2222|MARIO|123.456.789-09"},
        {"NFE Inutilizada", false, "2024-04-10|4|BBB2222|MARIO|123.456.789-09"},
        {"NFE Denegada", false, "2024-04-10|4|BBB2222|MARIO|123.456.789-09"},
        {"Pendente", false, "2024-04-10|4|BBB2222|MARIO|123.456.789-09"},
        {"NFE Autorizada", false, "2024-04-10|4|BBB2222|MARIO|123.456.789-09"},
    };
    int numero = 100;
    for (const auto& c : casos) {
        // Incremented before use, so the cases take numbers 101 to 106 and do not collide within
        // the series.
        ++numero;
        inserirNota(numero, QString::fromLatin1(c.status));
        ScriptedDialogs dialogos;
        Tfrmmov_nota_fiscal_venda_embarque t;
        t.show();
        t.carregar(QVariant(numero));
        EXPECT_EQ(t.lblstatus->text(), QString::fromLatin1(c.status));
        // Checked for the refused status as well: the fields stay open after loading, and the
        // refusal comes only when saving.
        EXPECT_TRUE(t.edtplaca->isEnabled());
        EXPECT_TRUE(t.edtdata_saida->isEnabled());
        definir(t, "DATA_SAIDA", QDateTime(QDate(2024, 4, 10), QTime(0, 0)));
        definir(t, "TRANSPORTADORA", 4);
        definir(t, "PLACA", QStringLiteral("BBB2222"));
        definir(t, "NOME_MOTORISTA", QStringLiteral("MARIO"));
        definir(t, "DOCUMENTO_MOTORISTA", QStringLiteral("123.456.789-09"));
        // Queued before gravar because the message opens during that call. Accepted statuses queue
        // nothing and must show nothing.
        if (c.recusada)
            dialogos.answerOk();
        t.gravar();
        if (c.recusada)
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nota Fiscal %1. Impossível alterar a referida Nota Fiscal...")
                                               .arg(QString::fromLatin1(c.status)));
        else
            EXPECT_TRUE(dialogos.shown().empty()) << c.status;
        // The cast drops the time of day, leaving a date text such as 2024-04-10 to compare.
        EXPECT_EQ(nota(numero, "CAST(DATA_SAIDA AS DATE) || '|' || TRANSPORTADORA || '|' || PLACA || '|' || "
                               "NOME_MOTORISTA || '|' || COALESCE(DOCUMENTO_MOTORISTA, '')"),
                  QString::fromLatin1(c.gravado))
            << c.status;
    }
    // One history row per save that went through.
    EXPECT_EQ(logs(), QStringLiteral("5"));
}

TEST_P(EmbarqueNota, TransportadoraCopiadaELimpa)
{
    inserirNota(7, QStringLiteral("Pendente"));
    ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_embarque t;
    t.show();
    t.carregar(QVariant(7));
    // The invoice arrives with carrier 9 and VELHA, so RAPIDO and the address below can only come
    // from the row of carrier 4.
    deixar(t, t.edttransportadora->codeEdit(), QStringLiteral("4"));
    EXPECT_EQ(t.edttransportadora->descriptionText(), QStringLiteral("RAPIDO"));
    // One list serves both the check of the copy and that of the clearing. Its order is also the
    // order of the joined values expected below.
    const QString copiadas = QStringLiteral("NOME_TRANSPORTADORA, ENDERECO_TRANSPORTADORA, BAIRRO_TRANSPORTADORA, "
                                            "CEP_TRANSPORTADORA, CIDADE_TRANSPORTADORA, ESTADO_TRANSPORTADORA, "
                                            "CNPJ_CPF_TRANSPORTADORA, IE_RG_TRANSPORTADORA");
    QStringList valores;
    for (const QString& c : copiadas.split(QStringLiteral(", ")))
        valores << t.query1->field(c).asString().trimmed();
    EXPECT_EQ(valores.join(QLatin1Char('|')),
              QStringLiteral("RAPIDO|RUA A|CENTRO|88000-000|FLORIPA|SC|11.222.333/0001-81|250000000"));
    t.gravar();
    EXPECT_EQ(nota(7, "TRANSPORTADORA || '|' || NOME_TRANSPORTADORA || '|' || IE_RG_TRANSPORTADORA"),
              QStringLiteral("4|RAPIDO|250000000"));

    // An unknown code is refused naming the field, the typing kept; emptied,
    // the code and the eight columns go, and the save then asks for the
    // carrier and stores nothing.
    t.carregar(QVariant(7));
    // Dialogs are counted from here: the unknown code must add exactly one, and emptying the field
    // afterwards must add none.
    const size_t antesCodigo = dialogos.shown().size();
    dialogos.answerOk();
    deixar(t, t.edttransportadora->codeEdit(), QStringLiteral("55"));
    ASSERT_EQ(dialogos.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(dialogos.lastText().startsWith(QString::fromUtf8("O código 55 não está cadastrado em Transportadora")))
        << dialogos.lastText().toStdString();
    // The code stays in the field so the user can correct it; it is not erased as the unknown ship
    // is in the export dialog.
    EXPECT_EQ(t.edttransportadora->codeEdit()->text(), QStringLiteral("55"));
    deixar(t, t.edttransportadora->codeEdit(), QString());
    // An empty carrier is accepted while editing and is objected to only by the save.
    EXPECT_EQ(dialogos.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(t.query1->field(QStringLiteral("TRANSPORTADORA")).isNull());
    for (const QString& c : copiadas.split(QStringLiteral(", ")))
        EXPECT_TRUE(t.query1->field(c).isNull()) << c.toStdString();
    dialogos.answerOk();
    t.gravar();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Transportadora da Nota Fiscal não informado. Preencha o campo "
                                                  "para poder salvar o registro..."));
    // The row still has what the first save stored, so the rejected save did not write the cleared
    // columns.
    EXPECT_EQ(nota(7, "TRANSPORTADORA || '|' || NOME_TRANSPORTADORA"), QStringLiteral("4|RAPIDO"));
}

TEST_P(EmbarqueNota, NumeroSemNotaNaoGravaNemRegistra)
{
    // Invoice 7 is a neighbour of the missing 8; its values are compared at the end to show that
    // the save did not land on another row.
    inserirNota(7, QStringLiteral("Pendente"));
    ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_embarque t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.edtCadastro->setFocus();
    telasteste::digitar(t.edtCadastro, QStringLiteral("8"));
    // Leaving the number field is what makes the screen look for the invoice.
    t.edtdata_saida->setFocus();
    QApplication::processEvents();
    // The typed number is dropped: an empty row.
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QString());
    EXPECT_FALSE(t.registroExistente());
    definir(t, "DATA_SAIDA", QDateTime(QDate(2024, 4, 10), QTime(0, 0)));
    // The carrier is filled in so that the save does not stop at the message asking for one; what
    // is tested is the missing invoice alone.
    definir(t, "TRANSPORTADORA", 4);
    t.gravar();
    EXPECT_TRUE(dialogos.shown().empty());
    // Neither an insert of number 8 nor a change to 7 happened, and the save ended without a
    // message.
    EXPECT_EQ(nota(8, "COUNT(*)"), QStringLiteral("0"));
    EXPECT_EQ(nota(7, "CAST(DATA_SAIDA AS DATE) || '|' || TRANSPORTADORA"), QStringLiteral("2024-03-01|9"));
    EXPECT_EQ(logs(), QStringLiteral("0"));
}

TEST_P(EmbarqueNota, PassosNaSerieDeTrabalho)
{
    // Series 2 has 7 and 9, and number 8 exists only in series 3. A step that ignored the series
    // would stop at 8.
    inserirNota(7, QStringLiteral("Pendente"));
    inserirNota(9, QStringLiteral("Pendente"));
    // Another series' invoice between them is never reached.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 3, 8, 'Pendente')", {{"E", EmpresaAtual}});
    ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda_embarque t;
    t.show();
    t.carregar(QVariant(7));
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("9"));
    t.anterior();
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("7"));
    // The lookup's choice of series 3 moves the steps into it.
    SerieDocumento = QStringLiteral("3");
    t.carregar(QVariant(8));
    EXPECT_EQ(t.edtserie->text().trimmed(), QStringLiteral("3"));
    // Invoice 8 is the only one in series 3, so the step stays on it. Had the steps remained in
    // series 2, this would have reached 9.
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("8"));
}

} // namespace

// Runs the fixture's TEST_P cases; the plain TEST above is registered by itself and does not
// depend on this line.
KELMARIS_ON_BOTH_ENGINES(EmbarqueNota);
