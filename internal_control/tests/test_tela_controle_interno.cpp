// The internal control screen: the save's checks by what started it, the
// customer's defaults, the due dates made by the button's save, items typed
// on the grid and the deletion refused while titles or an invoice hold it.
#include "internal_control/telas_internal_control.h"
#include "internal_control/umov_controle_interno.h"
#include "frames/menu_principal.h"
#include "parties/pesquisa_transportadora.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/grade_teste.h"
#include "tests/support/tratador_programa.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

using testsupport::ScriptedDialogs;

namespace {

// Follows the field's caption, hence the leading space: "Plano de Contas" + falta is the whole
// message expected when that field is empty.
const QString falta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Seeds one company with the least a document needs, and gives the tests their ways into the
// screen. The seeded values differ on purpose where two sources could supply the same field: the
// representative's commission is 5 and the product's is 3, so an expected number tells which one
// was taken. A test that needs other settings changes the rows with an UPDATE before it opens the
// screen.
class TelaControleInterno : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base comes first: the inserts below need its database and the company in
        // EmpresaAtual.
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasInternalControl();
        concederAcesso({QStringLiteral("frmmov_controle_interno")});
        // A fixed station clock keeps dates the same on every run. Tests leave EMISSAO unset and
        // the save still passes its date check, so the screen itself dates a new document.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, NOTA_SERIE, UTILIZA_COMISSAO_PRODUTO) VALUES (:E, 'SC', 1, '2')", e);
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'CARTEIRA')", e);
        // Commission 5 is what the header gets when customer 11 brings representative 7. Changing
        // it breaks the tests that tell it from the product's 3.
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_REPRESENTANTE) "
                 "VALUES (:E, 7, 'JOAO VENDAS', 5, 'REPRESENTANTE')",
                 e);
        // Two accounts that differ in TIPO: 001 is "Analítico" and passes the button's save, while
        // 002 is "Sintético" and is there to be refused by it.
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) "
                 "VALUES (:E, '01.01.01.01.001', 'VENDAS', 'Analítico', 'Receita')",
                 e);
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO) "
                 "VALUES (:E, '01.01.01.01.002', 'GRUPO', 'Sintético', 'Receita')",
                 e);
        // The customer starts blocked (BLOQUEAR_VENDA '2'), so typing code 11 shows a message.
        // Tests that type the code for another purpose first set the column to '1'. No carrier and
        // no street are given, and two tests rely on that.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, BAIRRO, CIDADE, ESTADO, VENDEDOR, INSTRUCAO_COBRANCA, "
                 "PLANO_CONTAS, CONTATO, BLOQUEAR_VENDA, MOTIVO_BLOQUEAR_VENDA) VALUES (:E, 11, 'LOJA AZUL', 'CENTRO', "
                 "'JOINVILLE', 'SC', 7, 2, '01.01.01.01.001', 'ANA', '2', 'ATRASO')",
                 e);
        // Price 25 is behind the totals checked below: a quantity of 4 gives 100. Commission 3 is
        // what an item takes when its product is typed by code.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_VENDA, "
                 "PERCENTUAL_COMISSAO_REPRES) VALUES (:E, 5, 'CAMISA', 'UN', '2', '1', 25, 3)",
                 e);
    }
    // The cell of a field on the item grid's current row.
    static QModelIndex celulaLinhaAtual(GradeDetalhe* grade, const char* campo)
    {
        // Walks the columns until the field matches, because column positions change with the
        // company's settings. A field that is not on the grid leaves c equal to the column count,
        // one past the last column.
        const auto* m = grade->modelo;
        int c = 0;
        while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
            ++c;
        // A negative current row, meaning none, is read as row 0. The index is good only for the
        // row current at the time of the call, so it must be asked for again after the grid moves.
        return m->index(std::max(0, m->currentRow()), c);
    }
    // The clock is put back before the base is torn down; otherwise the function set in SetUp
    // would go on serving the tests that follow.
    void TearDown() override
    {
        DefinirRelogioEstacao({});
        TesteComModulo::TearDown();
    }
    // A modal window closed takes the active window with it, offscreen.
    static void ativar(QWidget* tela)
    {
        // Focus changes take effect only in the active window, so a test that goes on with the
        // keyboard after a modal window calls this first. The events are processed at once so that
        // the next key finds the focus settled.
        QApplication::setActiveWindow(tela);
        QApplication::processEvents();
    }
    // Opens the screen shown and active, which the tests need because much of what they check
    // happens when a field gains or loses focus. The test owns the screen and it is destroyed at
    // the end of the test body, before TearDown. Settings and rows that the screen reads on
    // opening must be written before this call.
    std::unique_ptr<Tfrmmov_controle_interno> abrir()
    {
        auto t = std::make_unique<Tfrmmov_controle_interno>();
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    }
    // Writes the values straight into the header's record without going through the editors, so
    // the tests give the representative and the other defaults explicitly instead of counting on
    // customer 11 to bring them. A null QVariant empties a column.
    static void preencher(Tfrmmov_controle_interno& t,
                          std::initializer_list<std::pair<const char*, QVariant>> valores)
    {
        // A record already in edition is left in it, so several calls can add to the same unsaved
        // document.
        if (!t.query1->isEditing())
            t.query1->edit();
        for (const auto& [col, v] : valores)
            t.query1->field(QString::fromLatin1(col)).setValue(v);
        // One reload after the whole list, so that the controls follow values they did not type
        // themselves.
        t.dsquery->reload();
    }
    // Carrier 4: its default vehicle ABC1D23 driven by CARLOS (1), and XYZ9A99 by PEDRO (2).
    void transportadoraComVeiculos()
    {
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, PLACA) VALUES (:E, 4, 'TRANSP', 'ABC1D23')", e);
        // The sequence numbers 1 and 2 are the driver codes that the vehicles below point to in
        // MOTORISTA.
        for (const auto& [seq, nome] : {std::pair{1, "CARLOS"}, {2, "PEDRO"}})
            executar("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME) VALUES (:E, 4, :S, :N)",
                     {{"E", EmpresaAtual}, {"S", seq}, {"N", QString::fromLatin1(nome)}});
        // :M fills both CODIGO_INTERNO and MOTORISTA, so vehicle 1 belongs to driver 1 and vehicle
        // 2 to driver 2. Only ABC1D23 is also the carrier's own PLACA, which makes it the default.
        for (const auto& [placa, motorista] : {std::pair{"ABC1D23", 1}, {"XYZ9A99", 2}})
            executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, PLACA, MOTORISTA) "
                     "VALUES (:E, 4, :M, :P, :M)",
                     {{"E", EmpresaAtual}, {"P", QString::fromLatin1(placa)}, {"M", motorista}});
    }
    // Plate, driver and driver's name on the header.
    static QString veiculo(Tfrmmov_controle_interno& t)
    {
        // The three are joined so that one comparison shows a partial change: "XYZ9A99//" is a
        // plate kept with its driver emptied, and "//" is nothing at all.
        const auto texto = [&t](const char* c) { return t.query1->field(QString::fromLatin1(c)).asString(); };
        return texto("PLACA") + "/" + texto("MOTORISTA") + "/" + texto("NOME_MOTORISTA");
    }
    QString contar(const char* tabela, int numero)
    {
        // A table name cannot be a bound parameter, so it goes into the text; the company and the
        // number are bound. The count comes back as text, which is why the tests compare it with
        // "0" and "1".
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(tabela),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

// A lookup or picker of the test: runs its answer, then closes as accepted.
void RegistrarRespostaModal(const QString& classe, std::function<void()> resposta)
{
    // The answer is copied into the registered function, but what the answer captures by reference
    // is not. The test's variables must therefore live for as long as the screen may open that
    // form.
    RegistrarFormulario(classe, [resposta]() -> QWidget* {
        // Runs while the form is being created, before it is shown: the globals still hold what
        // the screen put there for the lookup, and the choice is in place by the time the dialog
        // is accepted.
        resposta();
        auto* d = new QDialog;
        // The zero timer fires once the modal loop is running and closes the dialog. Calling
        // accept here directly would come before the dialog is shown, and the test would then wait
        // on it.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
}

// Types as a user does, leaving with Tab, so that the checks and defaults tied to leaving the
// field run. preencher is the way to set a value without them.
void DigitarESair(QLineEdit* campo, const QString& texto)
{
    FocarNaPagina(campo);
    telasteste::digitar(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
    QApplication::processEvents();
}

} // namespace

// Typing the code of a blocked customer warns but does not refuse: the code stays and its defaults
// still come.
TEST_P(TelaControleInterno, ClienteTrazPadroesEAvisaDoBloqueio)
{
    auto t = abrir();
    ScriptedDialogs dialogos;
    // The answer is queued before the Tab because the message is modal and appears while the field
    // is being left.
    dialogos.answerOk();
    FocarNaPagina(t->edtcliente->codeEdit());
    telasteste::digitar(t->edtcliente->codeEdit(), QStringLiteral("11"));
    QTest::keyClick(t->edtcliente->codeEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Cliente Bloqueado. Motivo: \r\rATRASO"));
    EXPECT_EQ(t->query1->field(QStringLiteral("CLIENTE")).asInt(), 11) << "a blocked customer stays";
    EXPECT_EQ(t->query1->field(QStringLiteral("REPRESENTANTE")).asInt(), 7);
    // The customer's row has no commission of its own; 5 comes from representative 7, whom the
    // customer brought.
    EXPECT_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 5);
    EXPECT_EQ(t->query1->field(QStringLiteral("INSTRUCAO_COBRANCA")).asInt(), 2);
    EXPECT_EQ(t->query1->field(QStringLiteral("CONTATO")).asString(), QStringLiteral("ANA"));
    // The customer is stored without a street, so the text opens with the separator. Only the
    // beginning is compared, leaving what follows the state free.
    EXPECT_TRUE(t->lblendereco->text().startsWith(QStringLiteral(" - CENTRO - JOINVILLE - SC")));
}

// Entering the remarks must take the cursor to the end, and what is typed must become upper case,
// accents included.
TEST_P(TelaControleInterno, ObservacoesDigitadasEmMaiusculasAoFim)
{
    auto t = abrir();
    t->meobservacao->setPlainText(QStringLiteral("ENTREGA"));
    // The cursor is put at the start on purpose. If entering the field did not move it, the typed
    // text would land before "ENTREGA".
    t->meobservacao->moveCursor(QTextCursor::Start);
    // The focus is first taken elsewhere so that the next line is a real entry into the remarks.
    FocarNaPagina(t->edtcliente->codeEdit());
    FocarNaPagina(t->meobservacao);
    QApplication::processEvents();
    QTest::keyClicks(t->meobservacao, QStringLiteral(" r"));
    // The accented letter is sent as an event that has text but no known key, so the upper case
    // has to be made from the text and not from the key code.
    QKeyEvent acento(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("á"));
    QApplication::sendEvent(t->meobservacao, &acento);
    QTest::keyClicks(t->meobservacao, QStringLiteral("pida"));
    EXPECT_EQ(t->meobservacao->toPlainText(), QStringLiteral("ENTREGA RÁPIDA"));
}

// The save has two origins with different demands. The button's save wants the whole document,
// while the grid's save, which stores the header so that items can be added, asks only for
// customer, date and representative.
TEST_P(TelaControleInterno, ChecagensDaGravacaoPeloQueAIniciou)
{
    struct Caso {
        const char* caso;
        const char* coluna;
        QVariant valor;
        // True when only the button's save makes the check; the grid's save then stores the
        // document in spite of the value.
        bool soBotao;
        QString mensagem;
    };
    // Each case spoils a single column of a document that is otherwise complete, so the message
    // can only come from that column.
    const Caso casos[] = {
        {"cliente", "CLIENTE", QVariant(), false, QStringLiteral("Cliente do Controle Interno") + falta},
        {"emissao", "EMISSAO", QVariant(), false, QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique...")},
        {"representante", "REPRESENTANTE", QVariant(), false, QStringLiteral("Representante do Controle Interno") + falta},
        {"instrucao", "INSTRUCAO_COBRANCA", QVariant(), true, QStringLiteral("Instrução de Cobrança") + falta},
        {"plano", "PLANO_CONTAS", QVariant(), true, QStringLiteral("Plano de Contas") + falta},
        {"sintetico", "PLANO_CONTAS", QStringLiteral("01.01.01.01.002"), true,
         QStringLiteral("O Plano de Contas 01.01.01.01.002 GRUPO é do Tipo Sintético\rSomente é permitido lançar "
                        "Plano de Contas do Tipo Analítico. Verifique...")},
    };
    auto t = abrir();
    for (const Caso& c : casos) {
        // Both origins run for each case, on a new document each time, since a save that passes
        // would leave a stored one behind.
        for (bool botao : {true, false}) {
            SCOPED_TRACE(std::string(c.caso) + (botao ? " botao" : " grade"));
            t->limpar();
            // Read before the save, because the number on the screen may have moved on by the time
            // the table is checked.
            const int numero = t->codigoDigitado();
            // A complete document first. DIAS_01 is part of it so that the question about missing
            // due days does not come in place of the message under test.
            preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"INSTRUCAO_COBRANCA", 2},
                           {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}, {"DIAS_01", 30}});
            // Written over the complete document: this is the one value that is wrong.
            preencher(*t, {{c.coluna, c.valor}});
            ScriptedDialogs dialogos;
            // The button refuses in each case, the grid only where soBotao is false. For
            // "representante" from the grid this gives false || true, a refusal; for "instrucao"
            // from the grid it gives false || false, and the document is stored.
            const bool recusa = botao || !c.soBotao;
            if (recusa)
                dialogos.answerOk();
            if (botao)
                t->gravar(ui::Trigger::Button);
            else
                EXPECT_EQ(t->gravarPelaGrade(), !recusa);
            // With no refusal no message may appear at all, so the expected text is empty.
            EXPECT_EQ(dialogos.lastText(), recusa ? c.mensagem : QString());
            EXPECT_EQ(contar("CONTROLE_INTERNO", numero), recusa ? "0" : "1");
            // Leaving the field the refusal focused tells nothing more.
            dialogos.clear();
            t->edtnumero->setFocus();
            QApplication::processEvents();
            EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
        }
    }
}

// Follows one document through its life: saved without due dates, given an item, saved again with
// due dates, refused deletion while it has a title, and then deleted. Each stage works on what the
// one before stored, so their order matters.
TEST_P(TelaControleInterno, BotaoGravaVencimentosItensSomamEExclusaoRecusada)
{
    auto t = abrir();
    const int numero = t->codigoDigitado();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"INSTRUCAO_COBRANCA", 2},
                   {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}, {"VALOR_DESPESA", 10.0}});
    // Without due days the question comes; "Não" saves without them.
    {
        ScriptedDialogs dialogos;
        // The answers are used in the order of the questions: the first "Não" is for the due days,
        // the second for the printing.
        dialogos.answer(ui::Button::No).answer(ui::Button::No);
        t->gravar(ui::Trigger::Button);
        ASSERT_EQ(dialogos.shown().size(), 2u);
        EXPECT_EQ(dialogos.shown()[0].text,
                  QStringLiteral("Vencimentos do Controle Interno não Informado. Desejas Informar os Dias de Vencimento ?"));
        EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?"));
    }
    EXPECT_EQ(contar("CONTROLE_INTERNO", numero), "1");
    EXPECT_EQ(contar("IT_CONTROLE_INTERNO_VENCIMENTO", numero), "0");
    EXPECT_EQ(t->codigoDigitado(), numero + 1) << "the button's save starts a new document";

    // An item typed on the grid: the product's price and commission, the header summed.
    t->carregar(numero);
    // Items belong to a stored header, so the grid's save must succeed before a row is added.
    ASSERT_TRUE(t->gravarPelaGrade());
    auto& d = t->dbitens->dados;
    d.append();
    // Setting the text of the field is enough to bring the product's data; no cell editor is
    // needed.
    d.field(QStringLiteral("PRODUTO")).setText(QStringLiteral("5"));
    EXPECT_EQ(d.field(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("CAMISA"));
    // 3 is the product's own commission, not the 5 of the representative.
    EXPECT_EQ(d.field(QStringLiteral("PERCENTUAL_COMISSAO")).asDouble(), 3);
    d.field(QStringLiteral("QUANTIDADE")).setText(QStringLiteral("4"));
    d.post();
    QApplication::processEvents();
    // Read from the table and not from the screen: posting the item has already stored the new
    // header total. 4 x 25 = 100 for the product, plus the expense of 10, gives 110.
    EXPECT_EQ(ler("SELECT TOTAL FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}})
                  .toDouble(),
              110);
    // The product total leaves the expense out, so it is 100 where TOTAL is 110.
    EXPECT_EQ(t->query1->field(QStringLiteral("TOTAL_PRODUTO")).asDouble(), 100);
    ASSERT_GE(t->dbitens->modelo->rowCount(), 1) << "the stored item stays on the grid";
    // With the settings seeded here the first column is the product's code; when the company works
    // by reference it is another one.
    EXPECT_EQ(t->dbitens->modelo->data(t->dbitens->modelo->index(0, 0), Qt::EditRole).toInt(), 5);

    // The button's save with due days makes the due dates from the real total.
    preencher(*t, {{"DIAS_01", 30}, {"DIAS_02", 60}, {"DIAS_03", 90}, {"VALOR_DESCONTO", 10.0}});
    {
        ScriptedDialogs dialogos;
        // A single answer is enough now: with days filled in, the question about due days is not
        // asked.
        dialogos.answer(ui::Button::No);
        t->gravar(ui::Trigger::Button);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?"));
    }
    // The total is 100 + 10 of expense - 10 of discount = 100. Split in three it gives 33.33
    // twice, and the last instalment takes the odd cent, 33.34, so that the sum stays 100. The
    // inner ORDER BY gives LIST its rows in sequence.
    EXPECT_EQ(ler("SELECT LIST(CAST(VALOR AS NUMERIC(15,2)), ' ') FROM (SELECT VALOR FROM IT_CONTROLE_INTERNO_VENCIMENTO "
                  "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "33.33 33.33 33.34");
    // The document has one item, so that item bears the whole discount of 10.
    EXPECT_EQ(ler("SELECT CAST(VALOR_DESCONTO_RATEADO AS NUMERIC(15,3)) FROM IT_CONTROLE_INTERNO "
                  "WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "10");

    // Titles of the document hold it.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
             "VALUES (:E, 'CI', 11, :N, 1, 1, 100)",
             {{"E", EmpresaAtual}, {"N", numero}});
    // The button's save moved the screen to a new document, so the stored one has to be loaded
    // again before it can be deleted.
    t->carregar(numero);
    {
        ScriptedDialogs dialogos;
        // Only an OK is queued: the document is held by its title and there is nothing to confirm.
        dialogos.answerOk();
        t->excluir();
        EXPECT_EQ(dialogos.lastText(), MensagemTitulosControleInterno);
    }
    EXPECT_EQ(contar("CONTROLE_INTERNO", numero), "1");
    executar("DELETE FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Loaded again after the title is gone, so that the deletion starts from the document as it
    // now stands.
    t->carregar(numero);
    {
        ScriptedDialogs dialogos;
        // Without a title the deletion asks first; "Sim" carries it out.
        dialogos.answer(ui::Button::Yes);
        t->excluir();
    }
    // Deleting the header must take its items and due dates too, leaving no rows under a number
    // that no longer exists.
    for (const char* tabela : {"CONTROLE_INTERNO", "IT_CONTROLE_INTERNO", "IT_CONTROLE_INTERNO_VENCIMENTO"})
        EXPECT_EQ(contar(tabela, numero), "0") << tabela;
}

// A commission with a decimal comma on the header, and an item's
// fractional quantity, price with cents and commission typed in the grid's
// cells: each stored as typed; a negative quantity is refused naming it.
TEST_P(TelaControleInterno, NumerosDigitadosComVirgulaSaoGravadosComoDigitados)
{
    // '2' lets unit UN take fractions, which the quantity 2,5 below depends on. The statement
    // works whether or not the unit is already registered.
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_QUANTIDADE_FRACIONADO) "
             "VALUES (:E, 'UN', 'UNIDADE', '2')",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    const int numero = t->codigoDigitado();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"INSTRUCAO_COBRANCA", 2},
                   {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}});
    // Typed after the representative is set, so 2.5 is the user's figure and not the register's 5.
    DigitarESair(t->edtcomissao, QStringLiteral("2,5"));
    EXPECT_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 2.5);
    ScriptedDialogs dialogos;
    // The discount's percentage is no field of the record: one that does
    // not read is told and the discount stays as it was.
    preencher(*t, {{"VALOR_DESCONTO", 7.0}});
    dialogos.answerOk();
    DigitarESair(t->edtpercentual_desconto, QStringLiteral("1,2,3"));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("'1,2,3' não é um valor numérico válido para o campo % Desc."));
    // Still 7: text that does not read as a number must not be taken as zero, which would wipe the
    // discount.
    EXPECT_EQ(t->query1->field(QStringLiteral("VALOR_DESCONTO")).asDouble(), 7);
    // The header has to be stored before the grid can take an item.
    ASSERT_TRUE(t->gravarPelaGrade());
    auto* grade = t->dbitens;
    // The index is worked out at each call, since the current row and its columns are known only
    // at that moment.
    const auto celula = [grade](const char* campo) { return celulaLinhaAtual(grade, campo); };
    grade->novaLinha();
    // The product goes first because it brings a price and a commission of its own; typed later,
    // it could replace the figures entered below.
    telasteste::digitarNaCelula(grade, celula("PRODUTO"), QStringLiteral("5"));
    // fica is what the field must hold after the typing, whether accepted or refused; a null
    // recusa means that no message is expected.
    const struct {
        const char* campo;
        const char* digitado;
        double fica;
        const char* recusa;
    } casos[] = {{"QUANTIDADE", "2,5", 2.5, nullptr},
                 {"QUANTIDADE", "-1", 2.5, "O campo Quantidade não aceita número negativo. Verifique..."},
                 {"VALOR", "12,90", 12.9, nullptr},
                 {"PERCENTUAL_COMISSAO", "1,5", 1.5, nullptr}};
    // The rows run on the same item and in order: "-1" is typed over the 2.5 of the row before, so
    // the 2.5 expected after the refusal shows that the earlier value came back.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado);
        if (c.recusa)
            dialogos.answerOk();
        // The typed texts are plain ASCII, but the refusals have accents and are read as UTF-8;
        // the two conversions are not interchangeable.
        telasteste::digitarNaCelula(grade, celula(c.campo), QString::fromLatin1(c.digitado));
        if (c.recusa)
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.recusa));
        EXPECT_EQ(grade->dados.field(QLatin1String(c.campo)).asDouble(), c.fica);
    }
    grade->dados.post();
    QApplication::processEvents();
    // 2.5 x 12.90 = 32.25. The header's discount of 7 does not enter the item's total. The values
    // are joined inside the statement, so each keeps the decimals of its cast.
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE AS NUMERIC(15,3)) || ' ' || CAST(VALOR AS NUMERIC(15,3)) || ' ' || "
                  "CAST(PERCENTUAL_COMISSAO AS NUMERIC(15,2)) || ' ' || CAST(TOTAL AS NUMERIC(15,2)) "
                  "FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("2.500 12.900 1.50 32.25"));
}

// A fraction typed where the product's unit takes whole quantities is refused
// naming the unit and the cell stays to be typed again: "2,5" is never read
// as 25.
TEST_P(TelaControleInterno, FracaoDeUnidadeInteiraERecusadaNomeandoAUnidade)
{
    // '1' is the setting that makes UN a unit of whole quantities, the opposite of the test above.
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_QUANTIDADE_FRACIONADO) "
             "VALUES (:E, 'UN', 'UNIDADE', '1')",
             {{"E", EmpresaAtual}});
    auto t = abrir();
    const int numero = t->codigoDigitado();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"INSTRUCAO_COBRANCA", 2},
                   {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}});
    ASSERT_TRUE(t->gravarPelaGrade());
    auto* grade = t->dbitens;
    const auto celula = [grade](const char* campo) { return celulaLinhaAtual(grade, campo); };
    ScriptedDialogs dialogos;
    grade->novaLinha();
    telasteste::digitarNaCelula(grade, celula("PRODUTO"), QStringLiteral("5"));
    // Queued before the typing, since the refusal is modal and comes as the cell is left.
    dialogos.answerOk();
    telasteste::digitarNaCelula(grade, celula("QUANTIDADE"), QStringLiteral("2,5"));
    // The message repeats the quantity with three decimals, 2,500, so only its beginning up to
    // there is compared.
    EXPECT_TRUE(dialogos.lastText().startsWith(
        QStringLiteral("A Unidade de Medida \"UN\" não permite quantidade fracionada: 2,500 não é")))
        << dialogos.lastText().toStdString();
    // The cursor must still be on the quantity after the refusal, so that the user can correct it
    // at once.
    EXPECT_EQ(gradeteste::colunaAtual(grade), QStringLiteral("QUANTIDADE"));
    EXPECT_NE(grade->dados.field(QStringLiteral("QUANTIDADE")).asDouble(), 25);
    // A whole number in the same cell is accepted, which shows that the refusal left the row
    // usable.
    telasteste::digitarNaCelula(grade, celula("QUANTIDADE"), QStringLiteral("2"));
    grade->dados.post();
    QApplication::processEvents();
    // Read as a single number the value comes back without trailing zeros, "2" and not "2.000",
    // unlike values joined in the statement.
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE AS NUMERIC(15,3)) FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("2"));
}

// Due dates are worked out from the total at the moment of the save, so a later item must change
// their values and not only the header's total.
TEST_P(TelaControleInterno, ImprimirGravaVencimentosQueSeguemOsItens)
{
    auto t = abrir();
    const int numero = t->codigoDigitado();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"INSTRUCAO_COBRANCA", 2},
                   {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}, {"VALOR_DESPESA", 10.0},
                   {"DIAS_01", 30}, {"DIAS_02", 60}});
    // Gives the instalments as "days:value" in sequence, read from the table at each call, so the
    // same check serves before and after the item is added.
    const auto parcelas = [&] {
        return ler("SELECT LIST(DIAS || ':' || CAST(VALOR AS NUMERIC(15,2)), ' ') FROM (SELECT DIAS, VALOR FROM "
                   "IT_CONTROLE_INTERNO_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    // "&Imprimir" stores a new document with its due dates, as "Gravar" does.
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::No);
        // "Não" refuses only the printing: the document and its due dates are stored all the same.
        // Unlike the button's save, this leaves the same document on the screen, and the item
        // below is added to it.
        t->imprimirControleInterno(true);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?"));
    }
    // There is no item yet, so the total is the expense alone: 10 in two parts of 5.00.
    EXPECT_EQ(parcelas(), "30:5.00 60:5.00");
    // An item raises the total: the next save makes the instalments again.
    ASSERT_TRUE(t->gravarPelaGrade());
    // A reference to the grid's own dataset: what is appended here goes through the same rules as
    // a row typed by the user.
    auto& d = t->dbitens->dados;
    d.append();
    d.field(QStringLiteral("PRODUTO")).setText(QStringLiteral("5"));
    d.field(QStringLiteral("QUANTIDADE")).setText(QStringLiteral("4"));
    d.post();
    QApplication::processEvents();
    {
        ScriptedDialogs dialogos;
        dialogos.answer(ui::Button::No);
        t->gravar(ui::Trigger::Button);
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Desejas imprimir o Controle Interno do Cliente ?"));
    }
    // 4 x 25 + 10 = 110, in two parts of 55.00. The two old rows were replaced, not added to.
    EXPECT_EQ(parcelas(), "30:55.00 60:55.00");
}

// Plate and driver are valid only within the chosen carrier, and the plate decides the driver.
// Typing and F4 must lead to the same result.
TEST_P(TelaControleInterno, PlacaEMotoristaDaTransportadoraDigitadosOuEscolhidos)
{
    transportadoraComVeiculos();
    // Notes the carrier that each lookup finds in TransportadoraAtual when it opens. Declared
    // before the screen because the registered answers hold a reference to it.
    QList<int> transportadoras;
    // The plate lookup hands its choice back as text in TextoPesquisa; the driver's lookup hands
    // back a number in CodigoSelecionado.
    RegistrarRespostaModal(QStringLiteral("Tfrmcons_transportadora_placa"), [&transportadoras] {
        transportadoras << TransportadoraAtual;
        TextoPesquisa = QStringLiteral("XYZ9A99");
    });
    RegistrarRespostaModal(QStringLiteral("Tfrmcons_transportadora_motorista"), [&transportadoras] {
        transportadoras << TransportadoraAtual;
        CodigoSelecionado = 1;
    });
    auto t = abrir();
    const auto estado = [&t] { return veiculo(*t); };
    // With its customer and representative the header is stored on entering the items.
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}});
    // No answer is queued here: unknown plates and drivers are emptied without a message, and the
    // last line of the test checks that.
    ScriptedDialogs dialogos;
    // The carrier typed brings its default vehicle and that vehicle's driver.
    DigitarESair(t->edttransportadora->codeEdit(), QStringLiteral("4"));
    EXPECT_EQ(estado(), "ABC1D23/1/CARLOS");
    // Each row starts from what the row before left, so the order is part of the test. After
    // driver "9" is refused the plate XYZ9A99 remains, and it is that plate which "ZZZ0A00" then
    // takes away.
    const struct {
        QLineEdit* campo;
        const char* digitado;
        const char* esperado;
    } casos[] = {
        {t->edtplaca->codeEdit(), "XYZ9A99", "XYZ9A99/2/PEDRO"}, // another vehicle of the carrier: its driver
        {t->edtmotorista->codeEdit(), "1", "XYZ9A99/1/CARLOS"},  // a driver of the carrier
        {t->edtplaca->codeEdit(), "", "//"},                     // the plate cleared: no driver either
        {t->edtplaca->codeEdit(), "XYZ9A99", "XYZ9A99/2/PEDRO"},
        {t->edtmotorista->codeEdit(), "9", "XYZ9A99//"},         // no such driver: emptied
        {t->edtplaca->codeEdit(), "ZZZ0A00", "//"},              // not the carrier's plate: plate and driver emptied
    };
    for (const auto& c : casos) {
        DigitarESair(c.campo, QString::fromLatin1(c.digitado));
        EXPECT_EQ(estado(), c.esperado) << c.digitado;
    }
    // F4 on each: the carrier's lookups, their choice read like a typed value.
    FocarNaPagina(t->edtplaca->codeEdit());
    // The header is empty of plate and driver at this point, so what follows comes from the lookup
    // alone: the plate it chose, and that plate's driver.
    QTest::keyClick(t->edtplaca->codeEdit(), Qt::Key_F4);
    EXPECT_EQ(estado(), "XYZ9A99/2/PEDRO");
    ativar(t.get());
    FocarNaPagina(t->edtmotorista->codeEdit());
    QTest::keyClick(t->edtmotorista->codeEdit(), Qt::Key_F4);
    // Choosing a driver changes only the driver: the plate stays although its usual driver is 2.
    EXPECT_EQ(estado(), "XYZ9A99/1/CARLOS");
    // Two lookups, each opened once and each told carrier 4, so their lists could be limited to
    // it.
    EXPECT_EQ(transportadoras, QList<int>({4, 4}));
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

// Passing through a customer or carrier field without typing keeps what the
// header holds: a save refused for want of a customer leaves the focus in an
// empty customer field, and leaving it must not empty the carrier typed.
TEST_P(TelaControleInterno, PassarPeloCampoSemDigitarNaoRefazOsPadroes)
{
    transportadoraComVeiculos();
    // Unblocked, so that the one message of this test is the refused save.
    executar("UPDATE CLIENTE SET BLOQUEAR_VENDA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    auto t = abrir();
    ScriptedDialogs dialogos;
    DigitarESair(t->edttransportadora->codeEdit(), QStringLiteral("4"));
    dialogos.answerOk();
    EXPECT_FALSE(t->gravarPelaGrade());
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Cliente do Controle Interno") + falta);
    // The rest of this step means something only if the refusal really left the focus in the
    // customer's field.
    ASSERT_EQ(QApplication::focusWidget(), t->edtcliente->codeEdit());
    QTest::keyClick(t->edtcliente->codeEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(t->query1->field(QStringLiteral("TRANSPORTADORA")).asInt(), 4);
    EXPECT_EQ(veiculo(*t), "ABC1D23/1/CARLOS");

    // The customer typed brings its defaults (it names no carrier); the
    // carrier and another vehicle typed after it stay when the user passes
    // through the customer and the carrier fields again.
    DigitarESair(t->edtcliente->codeEdit(), QStringLiteral("11"));
    EXPECT_EQ(t->query1->field(QStringLiteral("REPRESENTANTE")).asInt(), 7);
    // Null and not 4: a customer who is really typed resets the carrier along with the other
    // defaults, even when it has none to give.
    EXPECT_TRUE(t->query1->field(QStringLiteral("TRANSPORTADORA")).isNull());
    DigitarESair(t->edttransportadora->codeEdit(), QStringLiteral("4"));
    DigitarESair(t->edtplaca->codeEdit(), QStringLiteral("XYZ9A99"));
    // Driver 1 on XYZ9A99, commission 3 and contact BIA each differ from what the defaults would
    // give (2, 5 and ANA). If passing through a field ran the defaults again, one of the checks
    // below would show it.
    DigitarESair(t->edtmotorista->codeEdit(), QStringLiteral("1"));
    DigitarESair(t->edtcomissao, QStringLiteral("3"));
    preencher(*t, {{"CONTATO", QStringLiteral("BIA")}});
    // Enters and leaves each field without touching its text, which is the case that must change
    // nothing.
    for (ui::DataCodeEdit* campo : {t->edtcliente, t->edtrepresentante, t->edttransportadora, t->edtplaca}) {
        FocarNaPagina(campo->codeEdit());
        QTest::keyClick(campo->codeEdit(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(t->query1->field(QStringLiteral("TRANSPORTADORA")).asInt(), 4);
    EXPECT_EQ(veiculo(*t), "XYZ9A99/1/CARLOS");
    EXPECT_EQ(t->query1->field(QStringLiteral("CONTATO")).asString(), QStringLiteral("BIA"));
    EXPECT_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 3);
    // The one message is still the refusal from the beginning; passing through the fields added
    // none.
    EXPECT_EQ(dialogos.shown().size(), 1u) << dialogos.lastText().toStdString();
    ASSERT_TRUE(t->gravarPelaGrade());
    // The joined text would be null if one of the four columns were empty, so this also shows that
    // each was stored.
    EXPECT_EQ(ler("SELECT CLIENTE || '/' || TRANSPORTADORA || '/' || PLACA || '/' || MOTORISTA FROM CONTROLE_INTERNO "
                  "WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "11/4/XYZ9A99/1");
}

// A customer typed on one document and left behind by a step answered
// "Não" is no typing on the document the step shows: leaving the field
// there keeps what that document holds.
TEST_P(TelaControleInterno, UmClienteDigitadoNaoValeParaODocumentoMostradoPeloPasso)
{
    // Unblocked, so that the only question in this test is the one about leaving the typed
    // document.
    executar("UPDATE CLIENTE SET BLOQUEAR_VENDA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    auto t = abrir();
    ScriptedDialogs dialogos;
    DigitarESair(t->edtcliente->codeEdit(), QStringLiteral("11"));
    // ZECA is not the customer's contact, ANA; the last check uses the difference to see whether
    // the defaults ran again.
    preencher(*t, {{"CONTATO", QStringLiteral("ZECA")}});
    ASSERT_TRUE(t->gravarPelaGrade());
    const int numero = t->query1->field(QStringLiteral("NUMERO")).asInt();
    ASSERT_GT(numero, 0);
    // Leaves the stored document for a new one, which gives the step back somewhere to go.
    telasteste::clicar(t->btnlimpar);
    QApplication::processEvents();

    FocarNaPagina(t->edtcliente->codeEdit());
    // Typed but not left: the field still holds an edit that has not been dealt with when the step
    // changes the document under it.
    telasteste::digitar(t->edtcliente->codeEdit(), QStringLiteral("11"));
    dialogos.answer(ui::Button::No); // the typed document is not stored
    telasteste::clicar(t->btnAnterior);
    QApplication::processEvents();
    ASSERT_EQ(t->query1->field(QStringLiteral("NUMERO")).asInt(), numero);
    // The step must have left the focus in the customer's field; otherwise the Tab below would
    // leave some other field and prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), t->edtcliente->codeEdit());
    QTest::keyClick(t->edtcliente->codeEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    // ANA here would mean that the typing done on the abandoned document was applied to this one.
    EXPECT_EQ(t->query1->field(QStringLiteral("CONTATO")).asString(), QStringLiteral("ZECA"));
}

// Goes through the keys that do more than move on: F4 and Enter in the order's number, Enter in
// the due days and in the remarks. One screen serves the whole test, so each part starts where the
// last one ended.
TEST_P(TelaControleInterno, NumeroDoPedidoEDiasDeVencimentoPeloTeclado)
{
    // Order 70 is the only one inserted, which makes 71 the number that does not exist.
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (:E, 70, 11)", {{"E", EmpresaAtual}});
    executar("UPDATE CLIENTE SET BLOQUEAR_VENDA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // Notes the order number found in NumeroDocumento each time the picker opens, so the list
    // tells both how often it opened and for which order.
    QList<int> pickers;
    RegistrarRespostaModal(QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"),
                           [&pickers] { pickers << NumeroDocumento; });
    // Captured by reference, so the test can change the lookup's next answer without registering
    // it again.
    int escolhido = 70;
    RegistrarRespostaModal(QStringLiteral("Tfrmcons_pedido_venda"), [&escolhido] { CodigoSelecionado = escolhido; });
    auto t = abrir();
    ScriptedDialogs dialogos;
    QLineEdit* pedido = t->edtnumero_pedido->codeEdit();
    // F4: an order that exists is taken, one that does not empties the field.
    FocarNaPagina(pedido);
    QTest::keyClick(pedido, Qt::Key_F4);
    EXPECT_EQ(t->query1->field(QStringLiteral("NUMERO_PEDIDO")).asInt(), 70);
    escolhido = 71;
    QTest::keyClick(pedido, Qt::Key_F4);
    // A choice from the lookup is checked against the orders like a typed one: 71 is not there,
    // and the 70 taken before does not stay either.
    EXPECT_TRUE(t->query1->field(QStringLiteral("NUMERO_PEDIDO")).isNull());

    // Enter on a new document opens the picker on that order.
    ASSERT_EQ(t->ModoCadastro, 1);
    telasteste::digitar(pedido, QStringLiteral("70"));
    QTest::keyClick(pedido, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(pickers, QList<int>({70}));
    // The keypad's Enter does the same.
    FocarNaPagina(pedido);
    QTest::keyClick(pedido, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_EQ(pickers, QList<int>({70, 70}));
    // On a stored document Enter only moves on.
    t->limpar();
    const int numero = t->codigoDigitado();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}});
    ASSERT_TRUE(t->gravarPelaGrade());
    t->carregar(numero);
    // 0 is the mode of a stored document and 1, checked above, that of a new one. The picker
    // depends on it, so the mode is made sure of before the key.
    ASSERT_EQ(t->ModoCadastro, 0);
    FocarNaPagina(pedido);
    telasteste::digitar(pedido, QStringLiteral("70"));
    QTest::keyClick(pedido, Qt::Key_Return);
    QApplication::processEvents();
    // The list has not grown: the picker stayed closed this time.
    EXPECT_EQ(pickers, QList<int>({70, 70}));
    EXPECT_NE(QApplication::focusWidget(), pedido);
    ativar(t.get());

    // Enter in a due day: the next day field while days are typed, "Espécie"
    // from an empty one on.
    FocarNaPagina(t->edtdias[0]);
    telasteste::digitar(t->edtdias[0], QStringLiteral("30"));
    QTest::keyClick(t->edtdias[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t->edtdias[1]);
    telasteste::digitar(t->edtdias[1], QStringLiteral("60"));
    QTest::keyClick(t->edtdias[1], Qt::Key_Return);
    // The third day is empty, and that is what sends the next Enter to "Espécie" instead of to the
    // fourth day.
    EXPECT_EQ(QApplication::focusWidget(), t->edtdias[2]);
    QTest::keyClick(t->edtdias[2], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t->edtespecie);
    // The rule looks at the field where Enter is pressed, not at how many days came before; the
    // keypad's Enter follows it too.
    FocarNaPagina(t->edtdias[3]);
    QTest::keyClick(t->edtdias[3], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), t->edtespecie);
    // Leaving by Enter also puts the typed day in the record.
    EXPECT_EQ(t->query1->field(QStringLiteral("DIAS_02")).asInt(), 60);
    // The remarks take a line break at the first Enter and move on at the second.
    FocarNaPagina(t->meobservacao);
    QTest::keyClicks(t->meobservacao, QStringLiteral("A"));
    QTest::keyClick(t->meobservacao, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t->meobservacao);
    QTest::keyClick(t->meobservacao, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), t->meobservacao);
    // The line break of the first Enter is taken away when the second one leaves, so the remarks
    // end without an empty line.
    EXPECT_EQ(t->meobservacao->toPlainText(), QStringLiteral("A"));
}

// With the setting on, typing a customer opens that customer's history. The history works through
// globals, and the screen must put them back afterwards.
TEST_P(TelaControleInterno, ClienteEscolhidoAbreOHistoricoQuandoConfigurado)
{
    // Set before the screen is opened, so that it works with the history turned on.
    executar("UPDATE PARSIS SET CONSULTAR_HISTORICO_CLIENTE = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE CLIENTE SET BLOQUEAR_VENDA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    QList<int> historicos;
    RegistrarRespostaModal(QStringLiteral("Tfrmcons_historico_cliente"), [&historicos] { historicos << ClienteAtual; });
    auto t = abrir();
    // A value that is neither empty nor the customer typed, so that its return can be told from a
    // reset.
    ClienteAtual = 3;
    DigitarESair(t->edtcliente->codeEdit(), QStringLiteral("11"));
    // The history opened once and saw customer 11 in ClienteAtual, while the next line finds the
    // earlier 3 there again.
    EXPECT_EQ(historicos, QList<int>({11}));
    EXPECT_EQ(ClienteAtual, 3);
    // The title of the active screen is also back to this one after the modal window.
    EXPECT_EQ(TituloTelaAtiva, t->windowTitle());
}

// These settings change the grid itself: the reference becomes the first column, the lot can be
// asked for, and a last column shows the total with freight. The test goes from choosing the
// product to the effect of the item on the lot.
TEST_P(TelaControleInterno, ItensPorReferenciaComLoteEFreteUnitario)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    // Written before the screen is opened, because the columns checked below depend on them.
    executar("UPDATE PARSIS SET UTILIZA_REFERENCIA = '2', USA_LOTE_PRODUCAO_VENDA = '2', TIPO_LOTE = 'Lote Producao', "
             "UTILIZA_VALOR_FRETE_UNITARIO = '2' WHERE EMPRESA = :E",
             e);
    // Product 5 gets a reference to be found by and is marked to control lots ('2'), which is what
    // makes the grid ask for one.
    executar("UPDATE PRODUTO SET REFERENCIA = 'CAM-01', CONTROLA_LOTE = '2' WHERE EMPRESA = :E AND CADASTRO = 5", e);
    // TIPO_PRODUTO '1' makes this one a material, against the '2' of product 5; it exists only to
    // be refused.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO) "
             "VALUES (:E, 6, 'TECIDO', 'TEC-02', '1', '1')",
             e);
    // Lot 10 has the product's reference and lot 11 another, so one can be accepted and the other
    // refused.
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
             "VALUES (:E, 10, 'CAM-01', 100, 0, 0)",
             e);
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) "
             "VALUES (:E, 11, 'OUTRA', 100, 0, 0)",
             e);
    QStringList referenciasPesquisadas;
    RegistrarRespostaModal(QStringLiteral("Tfrmcons_lote_producao"), [&referenciasPesquisadas] {
        // Notes the text with which the lookup was opened, to check that it was limited to the
        // product's reference.
        referenciasPesquisadas << TextoPesquisa;
        CodigoSelecionado = 10;
    });
    auto t = abrir();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"COMISSAO", 5.0}});
    ASSERT_TRUE(t->gravarPelaGrade());
    auto& d = t->dbitens->dados;
    auto* m = t->dbitens->modelo;
    // Checked first because the rest of the test goes by position: column 0 is the reference and
    // the last one the total with freight.
    ASSERT_EQ(m->column(0).field, QStringLiteral("REFERENCIA"));
    ASSERT_EQ(m->column(m->columnCount() - 1).field, QStringLiteral("TOTAL_COM_FRETE"));
    ScriptedDialogs dialogos;
    // By reference, by a code typed in its place, and a material refused.
    const struct {
        // "cam-01" shows that case is ignored and the registered form is stored; "5" is no
        // reference and is then read as a code; "NADA" is neither, and empties the row without a
        // message.
        const char* digitado;
        QString referencia, produto, descricao;
        double comissao;
        QString mensagem;
    } casos[] = {
        {"cam-01", "CAM-01", "5", "CAMISA", 5, {}},
        {"5", "CAM-01", "5", "CAMISA", 5, {}},
        {"TEC-02", {}, {}, {}, 0,
         QStringLiteral("O Item  TECIDO\restá configurado somente como Material. Para utilizá-lo, configure-o para "
                        "Produto.")},
        {"NADA", {}, {}, {}, 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        d.append();
        if (!c.mensagem.isEmpty())
            dialogos.answerOk();
        d.field(QStringLiteral("REFERENCIA")).setText(QString::fromLatin1(c.digitado));
        EXPECT_EQ(d.field(QStringLiteral("REFERENCIA")).asString(), c.referencia);
        EXPECT_EQ(d.field(QStringLiteral("PRODUTO")).asString(), c.produto);
        EXPECT_EQ(d.field(QStringLiteral("DESCRICAO")).asString(), c.descricao);
        // By reference a representative's item takes the header's commission.
        EXPECT_EQ(d.field(QStringLiteral("PERCENTUAL_COMISSAO")).asDouble(), c.comissao);
        EXPECT_EQ(dialogos.lastText(), c.mensagem);
        dialogos.clear();
        // Drops the row so that the next case starts from an empty one and nothing from this table
        // is stored.
        d.cancel();
    }

    d.append();
    d.field(QStringLiteral("REFERENCIA")).setText(QStringLiteral("CAM-01"));
    // Leaving "Lote" empty asks for a lot: "Sim" keeps the cursor there.
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No);
    // False keeps the cursor in the column and true lets it go, so the same question answered
    // "Sim" and then "Não" gives both results.
    EXPECT_FALSE(t->dbitens->aoSairColuna(QStringLiteral("LOTE")));
    EXPECT_TRUE(t->dbitens->aoSairColuna(QStringLiteral("LOTE")));
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("O Produto CAMISA controla Lote.\rDesejas Informar um Lote a "
                                                       "este Produto ?"));
    dialogos.clear();
    // A lot of another reference is refused and the row's edit dropped.
    d.field(QStringLiteral("LOTE")).setValue(11);
    dialogos.answerOk();
    EXPECT_FALSE(t->dbitens->aoSairColuna(QStringLiteral("LOTE")));
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O Produto CAMISA possuí a referência CAM-01\rO Lote 11")))
        << dialogos.lastText().toStdString();
    EXPECT_FALSE(d.isEditing());
    dialogos.clear();

    // F4 in "Lote": the lots of the product's reference; the lot chosen taken.
    t->dbitens->setFocus();
    QApplication::processEvents();
    // The refusal above ended the row's edit, and taking the focus may or may not start a new one;
    // a row is added only if none is open.
    if (!d.isEditing())
        d.append();
    d.field(QStringLiteral("REFERENCIA")).setText(QStringLiteral("CAM-01"));
    // Finds the column by its field, since its position depends on the settings above.
    int colunaLote = 0;
    while (colunaLote < m->columnCount() && m->column(colunaLote).field != QLatin1String("LOTE"))
        ++colunaLote;
    // The row in edition is the last one of the grid, so the cursor goes there and not to the
    // first row.
    t->dbitens->setCurrentIndex(m->index(m->rowCount() - 1, colunaLote));
    QTest::keyClick(t->dbitens, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(referenciasPesquisadas, QStringList({"CAM-01"}));
    EXPECT_EQ(d.field(QStringLiteral("LOTE")).asInt(), 10);
    ativar(t.get());
    // Left from "Lote" back to the first column.
    t->dbitens->setCurrentIndex(m->index(m->rowCount() - 1, colunaLote));
    QTest::keyClick(t->dbitens, Qt::Key_Left);
    EXPECT_EQ(t->dbitens->currentIndex().column(), 0);

    // The freight per unit stays apart from the price; the last column adds it.
    d.field(QStringLiteral("QUANTIDADE")).setText(QStringLiteral("2"));
    d.field(QStringLiteral("VALOR_FRETE")).setText(QStringLiteral("1,5"));
    d.post();
    QApplication::processEvents();
    // With lot 10 filled in, posting the row asks nothing about the lot.
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    // One row only: the cancelled and refused rows left nothing on the grid.
    ASSERT_EQ(m->rowCount(), 1);
    // 50 + 2 x 1.5 = 53,00 on the screen, while the stored TOTAL checked next stays at 50.00.
    EXPECT_EQ(m->data(m->index(0, m->columnCount() - 1), Qt::DisplayRole).toString(), QStringLiteral("53,00"));
    EXPECT_EQ(ler("SELECT CAST(TOTAL AS NUMERIC(15,2)) || '/' || LOTE FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E",
                  e),
              "50.00/10");
    // Both columns of the lot started at 0 and each went up by the item's quantity of 2 when the
    // row was posted.
    EXPECT_EQ(ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = 10", e), "2/2");

    // Up on the first row's first column leaves for "Despesas".
    ativar(t.get());
    t->dbitens->setFocus();
    t->dbitens->setCurrentIndex(m->index(0, 0));
    QTest::keyClick(t->dbitens, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), t->edtdespesa);
}

// A document whose representative's commission is committed keeps it: the
// representative typed again after an unknown code takes the stored
// percentage back, not what the register gives now.
TEST_P(TelaControleInterno, ComissaoEmpenhadaFicaComORepresentanteDigitadoDeNovo)
{
    executar("UPDATE PARSIS SET PERMITE_ALTERAR_COMIS_EMPENHADA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The setting is changed in the table and also in the company's settings held in memory, so
    // that the screen finds '1' whichever of the two it reads.
    ParsisEmpresaAtual().definir(parsis::Coluna::PERMITE_ALTERAR_COMIS_EMPENHADA, QStringLiteral("1"));
    auto t = abrir();
    const int numero = t->codigoDigitado();
    preencher(*t, {{"CLIENTE", 11}, {"REPRESENTANTE", 7}, {"COMISSAO", 5.0}, {"INSTRUCAO_COBRANCA", 2},
                   {"PLANO_CONTAS", QStringLiteral("01.01.01.01.001")}, {"DIAS_01", 30}});
    ASSERT_TRUE(t->gravarPelaGrade());
    // A title of this document with its commission marked "Empenhado" is what makes the commission
    // committed.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, STATUS_COMISSAO_FATURA) "
             "VALUES (:E, 'CI', 11, :N, 1, 1, 'Empenhado')",
             {{"E", EmpresaAtual}, {"N", numero}});
    // The register now says 3. From here on a 5 can only have come from the document itself.
    executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 3 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ScriptedDialogs dialogos;
    t->limpar();
    // The document is loaded as a user would do it, by typing its number, after the screen was
    // cleared.
    DigitarESair(t->edtCadastro, QString::number(numero));
    ASSERT_EQ(t->query1->field(QStringLiteral("REPRESENTANTE")).asInt(), 7);
    // The unknown code is refused naming the field; 7 is typed over it.
    dialogos.answerOk();
    // 99 takes the representative away before 7 is typed again, so the 7 counts as a change and
    // not as the value already there.
    for (const char* codigo : {"99", "7"})
        DigitarESair(t->edtrepresentante->codeEdit(), QString::fromLatin1(codigo));
    EXPECT_EQ(t->query1->field(QStringLiteral("REPRESENTANTE")).asInt(), 7);
    EXPECT_DOUBLE_EQ(t->query1->field(QStringLiteral("COMISSAO")).asDouble(), 5);
    // Only 99 was told; taking 7 back with the stored percentage needs no message.
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().startsWith(QString::fromUtf8("O código 99 não está cadastrado em Representante")))
        << dialogos.lastText().toStdString();
}

// Another station changes the price of a stored item, or deletes it, after
// the grid read it; the user then changes its quantity, or deletes it: the
// act is refused with the stored row shown, a deleted item is not stored
// again.
TEST_P(TelaControleInterno, ItemAlteradoOuExcluidoPorOutraEstacaoERecusado)
{
    // Nothing below names this object: it works by being alive, so it is created before the first
    // case and lasts until the end of the test.
    testsupport::TratadorDoPrograma tratador;
    // outraEstacao is the statement run behind the screen's back; nome only identifies the case in
    // a failure.
    struct Caso {
        const char* nome;
        const char* outraEstacao;
        // Taken straight from the table. In "4|30" the quantity is still the old 4 and the price
        // is the other station's 30, so nothing of the user's act got through; an empty list means
        // that the row is gone.
        QStringList guardado; // QUANTIDADE|VALOR afterwards
        bool excluir = false;  // the user deletes the item instead
    };
    const Caso casos[] = {
        {"preço", "UPDATE IT_CONTROLE_INTERNO SET VALOR = 30 WHERE EMPRESA = :E AND NUMERO = :N", {"4|30"}},
        {"excluído", "DELETE FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N", {}},
        {"preço, o item excluído", "UPDATE IT_CONTROLE_INTERNO SET VALOR = 30 WHERE EMPRESA = :E AND NUMERO = :N",
         {"4|30"}, true},
    };
    // Raised before use, so the three cases work on documents 81, 82 and 83 and do not see each
    // other's rows.
    int numero = 80;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        // Written directly with totals that agree with the item below, 4 x 25 = 100, so the only
        // disagreement is the one the case creates.
        executar("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO, PLANO_CONTAS, REPRESENTANTE, "
                 "INSTRUCAO_COBRANCA, TOTAL_PRODUTO, TOTAL) VALUES (:E, :N, 11, '2026-03-02', '01.01.01.01.001', 7, "
                 "2, 100, 100)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        executar("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, BONIFICADO, "
                 "QUANTIDADE, VALOR, TOTAL) VALUES (:E, :N, 1, 5, 'CAMISA', 'UN', 'Não', 4, 25, 100)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        auto t = abrir();
        t->carregar(numero);
        ScriptedDialogs dialogos;
        // The grid must have read the row before the next line changes it. In the other order the
        // screen would already know the new values and there would be nothing to refuse.
        gradeteste::naPrimeiraLinha(t->dbitens, "QUANTIDADE");
        executar(QString::fromLatin1(c.outraEstacao), {{"E", EmpresaAtual}, {"N", numero}});
        if (c.excluir) {
            gradeteste::mudarPrimeiraLinha(t->dbitens, dialogos, true, nullptr, QString(), nullptr);
        } else {
            dialogos.answerOk();
            // Moving down from the row is what stores it; typing 6 alone would not yet reach the
            // table.
            gradeteste::digitarEDescer(t->dbitens, QStringLiteral("6"));
        }
        EXPECT_EQ(dialogos.lastText(),
                  QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
        EXPECT_EQ(linhas("SELECT QUANTIDADE, VALOR FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N",
                         {{"E", EmpresaAtual}, {"N", numero}}),
                  c.guardado);
        // The row must not be left in edition with the old values, or the next move would try to
        // store them again.
        EXPECT_FALSE(t->dbitens->dados.state() == db::DatasetState::Edit);
        // Whatever is still pending on the grid is dropped before the window closes, so closing it
        // does not have to deal with a half-typed row.
        t->dbitens->cancelar();
        t->close();
    }
}

// A TEST_P runs only through an instantiation, and this one gives each test above both database
// engines. The SQL written in this file therefore has to be accepted by both.
KELMARIS_ON_BOTH_ENGINES(TelaControleInterno);
