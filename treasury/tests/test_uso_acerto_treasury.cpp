// A code still named elsewhere is not deleted; the payment form's and the
// collection instruction's own rules; the bulk rewrite of account and
// cost-centre codes as one transaction.
#include "frames/cadastro_base.h"
#include "frames/uprogresso.h"
#include "tests/support/scripted_dialogs.h"
#include "treasury/acerto_codigos.h"
#include "treasury/tests/telas_treasury_teste.h"
#include "treasury/ucad_centro_custo.h"
#include "treasury/ucad_forma_pagamento.h"
#include "treasury/ucad_instrucao_cobranca.h"
#include "treasury/uso_cadastros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <memory>
#include <stdexcept>

using testsupport::ScriptedDialogs;

namespace {

// Runs the treasury registration screens and the use-check functions against a database, with
// dialog answers scripted in advance, and judges the outcome by the dialog text and by what the
// tables then hold. The first fixture reads the database's own catalogue so that it can insert a
// row into a table knowing just the one column that matters. The second builds on it, planting
// matching and non-matching rows for each rewrite statement and counting them before and after a
// run. An answer must be queued before the call that raises its dialog, and a test that opens a
// screen first grants or removes the rights it depends on where the screen checks them.
const QString codigoConta = QStringLiteral("01.02.01.01.001");

// Picks the kind of settlement from the list, as the user does.
void escolherTipoBaixa(Tfrmcad_forma_pagamento& t, const QString& tipo)
{
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand to run the screen's reaction. A text missing from the list gives -1, which
    // would clear the selection, so tipo must match an entry exactly, accents included.
    const int i = t.cbtipo_pagamento->findText(tipo);
    t.cbtipo_pagamento->setCurrentIndex(i);
    emit t.cbtipo_pagamento->activated(i);
}

} // namespace

// GoogleTest builds a new fixture object for each test, so the column cache and the number
// sequence start afresh in each one and cannot carry over from another database.
class UsoAcertoTreasury : public TelasTreasury {
protected:
    // A row of tabela whose required columns hold values of no meaning and
    // whose coluna holds valor (with extras besides); false when this
    // database has no such column.
    bool linhaQueNomeia(const QString& tabela, const QString& coluna, const QVariant& valor, int empresa,
                        const QVariantMap& extras = {})
    {
        // A table's columns are read once per test, however many of its
        // columns name codes.
        if (!colunasLidas_.contains(tabela))
            colunasLidas_.insert(tabela, linhas("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                                                "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF "
                                                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
                                                "RF.RDB$RELATION_NAME = :T",
                                                {{"T", tabela}}));
        // Each entry is one column as "name|type|required". The required flag is taken from the
        // column itself, then from its domain, and is 0 when neither sets it. A table the database
        // lacks gives an empty list and so ends in false below.
        const QStringList colunas = colunasLidas_.value(tabela);
        QVariantMap valores = extras;
        // Inserted after extras, so valor wins if extras names the same column.
        valores.insert(coluna, valor);
        bool temColuna = false;
        for (const QString& linha : colunas) {
            const QStringList c = linha.split(QLatin1Char('|'));
            // Tested before the skip below, because coluna is already in valores and its entry
            // would otherwise be passed over without being noticed.
            temColuna = temColuna || c[0] == coluna;
            // Only required columns without a value get filler; the nullable ones are left out of
            // the INSERT, so they cannot name a code by accident.
            if (valores.contains(c[0]) || c[2] != QLatin1String("1"))
                continue;
            // The numbers are Firebird's RDB$FIELD_TYPE codes. The first group takes the next
            // number of the sequence, so required keys differ from row to row; 12 and 35 take a
            // fixed date; any other type takes one digit as text, which fits even a column one
            // character wide. For example, sequence 900013 gives "3".
            const int tipo = c[1].toInt();
            if (c[0] == QLatin1String("EMPRESA"))
                valores.insert(c[0], empresa);
            else if (tipo == 7 || tipo == 8 || tipo == 16 || tipo == 10 || tipo == 27)
                valores.insert(c[0], ++sequencia_);
            else if (tipo == 12 || tipo == 35)
                valores.insert(c[0], QDate(2026, 1, 1));
            else
                valores.insert(c[0], QString::number(++sequencia_ % 10));
        }
        // Decided before any SQL runs, so a false return means that nothing was inserted.
        if (!temColuna)
            return false;
        // Table and column names cannot be bound, so they go into the SQL text, while the values
        // are bound as P1, P2 and so on. Name, marker and value are added in the same pass, which
        // keeps them paired: the size is read after the name is added, so the first marker is :P1.
        QStringList nomes, parametros;
        QVariantMap vinculos;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            nomes << it.key();
            parametros << QStringLiteral(":P%1").arg(nomes.size());
            vinculos.insert(QStringLiteral("P%1").arg(nomes.size()), it.value());
        }
        executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(tabela, nomes.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
                 vinculos);
        return true;
    }
    void apagarLinhas(const QString& tabela, const QString& coluna, const QVariant& valor)
    {
        // There is no company filter: rows of all companies with this value go, which is what lets
        // one call clear both the foreign row and the company's own.
        executar(QStringLiteral("DELETE FROM %1 WHERE %2 = :V").arg(tabela, coluna), {{"V", valor}});
    }
    template <typename Tela>
    std::unique_ptr<Tela> abrir(const char* classe)
    {
        // The returned pointer owns the screen, so closing the caller's block destroys it before
        // the next screen opens. Tela may be the common base when a test needs just the shared
        // fields and buttons.
        std::unique_ptr<Tela> t(qobject_cast<Tela*>(CriarFormulario(QString::fromLatin1(classe))));
        EXPECT_NE(t, nullptr);
        t->show();
        return t;
    }

    // Numbers handed out begin at 900001, far from the small codes the tests search for, so a
    // filler number is not mistaken for a reference to code 7.
    int sequencia_ = 900000;
    QHash<QString, QStringList> colunasLidas_;
};

TEST_P(UsoAcertoTreasury, EachReferringColumnKeepsTheCodeFromBeingDeleted)
{
    // codigo is what gets written into the referring row and uso asks about the same code, so the
    // two must agree within an entry. When a table is added, its reference list and its use
    // function have to be entered together.
    const struct {
        const char* tabela;
        QList<ReferenciaUso> referencias;
        QVariant codigo;
        std::function<QStringList(db::Transaction&)> uso;
    } tabelas[] = {
        {"BANCO", ReferenciasBanco(), 7, [](db::Transaction& tr) { return UsoBanco(tr, 7); }},
        {"SITUACAO_TITULO", ReferenciasSituacaoTitulo(), 7, [](db::Transaction& tr) { return UsoSituacaoTitulo(tr, 7); }},
        {"INSTRUCAO_COBRANCA", ReferenciasInstrucaoCobranca(), 7,
         [](db::Transaction& tr) { return UsoInstrucaoCobranca(tr, 7); }},
        {"DESCRICAO_RECEITA_DESPESA", ReferenciasDescricaoReceitaDespesa(), 7,
         [](db::Transaction& tr) { return UsoDescricaoReceitaDespesa(tr, 7); }},
        {"FORMA_PAGAMENTO", ReferenciasFormaPagamento(), 7, [](db::Transaction& tr) { return UsoFormaPagamento(tr, 7); }},
        {"PLANO_CONTAS", ReferenciasPlanoContas(), codigoConta,
         [](db::Transaction& tr) { return UsoPlanoContas(tr, codigoConta); }},
        {"CENTRO_CUSTO", ReferenciasCentroCusto(), 7, [](db::Transaction& tr) { return UsoCentroCusto(tr, 7); }},
    };
    for (const auto& t : tabelas) {
        SCOPED_TRACE(t.tabela);
        int vistas = 0;
        for (const ReferenciaUso& r : t.referencias) {
            SCOPED_TRACE((r.tabela + QLatin1Char('.') + r.coluna).toStdString());
            // Shared tables are named from any company; the others only from
            // the company's own rows.
            const int outra = proximaEmpresa();
            // For a per-company reference the first row belongs to another company and must not
            // count as use; for a shared one a single row is enough. A column this database lacks
            // is skipped.
            if (!linhaQueNomeia(r.tabela, r.coluna, t.codigo, r.porEmpresa ? outra : EmpresaAtual))
                continue;
            ++vistas;
            {
                // The inner block ends this transaction before rows are deleted and inserted
                // below, so each check reads through a transaction opened after the change it is
                // checking.
                db::Transaction tr(banco);
                EXPECT_EQ(t.uso(tr), r.porEmpresa ? QStringList{} : QStringList{r.tabela});
            }
            if (r.porEmpresa) {
                // The foreign row is removed first, so that the result after the next insert can
                // come only from the company's own row.
                apagarLinhas(r.tabela, r.coluna, t.codigo);
                ASSERT_TRUE(linhaQueNomeia(r.tabela, r.coluna, t.codigo, EmpresaAtual));
                db::Transaction tr(banco);
                EXPECT_EQ(t.uso(tr), QStringList{r.tabela});
            }
            // Without this the row would still be there for the next reference, and the comparison
            // with a list of exactly one table would fail there.
            apagarLinhas(r.tabela, r.coluna, t.codigo);
            db::Transaction tr(banco);
            EXPECT_EQ(t.uso(tr), QStringList{});
        }
        // Missing columns are skipped silently, so a list whose columns were all absent would pass
        // without testing anything; this makes it fail instead.
        EXPECT_GT(vistas, 0);
    }
}

TEST_P(UsoAcertoTreasury, ARowInUseIsRefusedNamingItsTablesAndACentreTakesItsOwnLines)
{
    ScriptedDialogs d;
    const QString emUso = QStringLiteral("Exclusão não permitida. O registro está sendo utilizado em: %1. Verifique...");

    // A bank a cheque names stays; once no row names it, it goes.
    executar("DELETE FROM BANCO WHERE CADASTRO = 7");
    // Code 7 was cleared just before, because the database may already hold a bank with that code
    // and the insert would collide with it.
    executar("INSERT INTO BANCO (CADASTRO, NOME) VALUES (7, 'BANCO SETE')");
    // The cheque belongs to another company, yet it must block the deletion: banks are shared, so
    // a use in any company counts.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, BANCO) VALUES (:E, 1, 7)", {{"E", proximaEmpresa()}});
    {
        auto t = abrir<TfrmCadastroBase>("Tfrmcad_banco");
        telastreasury::digitarCodigo(*t, "7");
        // Just an OK is queued: the refusal is a plain message and comes without the yes/no
        // confirmation that the permitted deletion further down asks for.
        d.answerOk();
        t->excluir();
        // The message names the table by its readable label, not by CHEQUE_RECEBIDO.
        EXPECT_EQ(d.lastText(), emUso.arg("Cheques Recebidos"));
        EXPECT_EQ(ler("SELECT NOME FROM BANCO WHERE CADASTRO = 7"), "BANCO SETE");
        executar("DELETE FROM CHEQUE_RECEBIDO WHERE BANCO = 7");
        telastreasury::digitarCodigo(*t, "7");
        d.answer(ui::Button::Yes);
        t->excluir();
        // "<nenhum>" is what ler gives when the query finds no row, so this is the check that the
        // bank is gone.
        EXPECT_EQ(ler("SELECT NOME FROM BANCO WHERE CADASTRO = 7"), "<nenhum>");
    }

    // A centre named in another centre's auxiliary list is in use; its own
    // three lists go with it.
    centro(3, "MONTAGEM", "Auxiliar");
    centro(4, "PINTURA");
    // In this table CADASTRO is the centre that owns the line and CENTRO_CUSTO the one it names,
    // so the row makes centre 3 used by centre 4. In the two tables filled next, CENTRO_CUSTO is
    // the owner.
    executar("INSERT INTO IT_CENTRO_CUSTO_AUX (EMPRESA, CADASTRO, SEQ, CENTRO_CUSTO, PERCENTUAL_CENTRO_CUSTO) "
             "VALUES (:E, 4, 1, 3, 50)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CENTRO_CUSTO (EMPRESA, CENTRO_CUSTO, SEQ, FUNCIONARIO, CUSTO_HORA_MENSAL, "
             "PERCENTUAL_CUSTO_HORA_MENSAL) VALUES (:E, 4, 1, 1, 10, 100)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CENTRO_CUSTO_PLANO_CONTAS (EMPRESA, CENTRO_CUSTO, SEQ, PLANO_CONTAS, "
             "PERCENTUAL_PLANO_CONTAS) VALUES (:E, 4, 1, :C, 100)",
             {{"E", EmpresaAtual}, {"C", codigoConta}});
    {
        auto t = abrir<TfrmCadastroBase>("Tfrmcad_centro_custo");
        // Centre 3 has to be tried while centre 4 still exists: deleting 4 removes the auxiliary
        // line that makes 3 a used code.
        telastreasury::digitarCodigo(*t, "3");
        d.answerOk();
        t->excluir();
        EXPECT_EQ(d.lastText(), emUso.arg("Centro de Custo"));
        telastreasury::digitarCodigo(*t, "4");
        d.answer(ui::Button::Yes);
        t->excluir();
        const QVariantMap e{{"E", EmpresaAtual}};
        EXPECT_EQ(ler("SELECT COUNT(*) FROM CENTRO_CUSTO WHERE EMPRESA = :E AND CADASTRO = 4", e), "0");
        // Counting the whole company is enough, since centre 4 owned the only line in each of the
        // three lists.
        for (const char* sql : {"SELECT COUNT(*) FROM IT_CENTRO_CUSTO WHERE EMPRESA = :E",
                                "SELECT COUNT(*) FROM IT_CENTRO_CUSTO_PLANO_CONTAS WHERE EMPRESA = :E",
                                "SELECT COUNT(*) FROM IT_CENTRO_CUSTO_AUX WHERE EMPRESA = :E"})
            EXPECT_EQ(ler(QString::fromLatin1(sql), e), "0") << sql;
    }

    // An account with accounts below it stays; a leaf no row names goes.
    conta("01.02.  .  .   ", "BANCOS", "Sintético");
    // The leaf 01.02.01.01.001 shares the filled levels 01.02 of the account above it, and that is
    // what makes the first deletion below fail.
    conta(codigoConta, "BANCO DO POVO");
    {
        auto t = abrir<TfrmCadastroBase>("Tfrmcad_plano_contas");
        // Codes are typed as bare digits and the screen sets them in the layout: 0102 finds the
        // account whose lower levels are blank.
        telastreasury::digitarCodigo(*t, "0102");
        d.answerOk();
        t->excluir();
        EXPECT_EQ(d.lastText(), "Exclusão não permitida. Existem contas abaixo deste Plano de Contas. Verifique...");
        telastreasury::digitarCodigo(*t, "01020101001");
        d.answer(ui::Button::Yes);
        t->excluir();
        // The remaining account comes back without its trailing blanks, so the expected text is
        // shorter than the one stored above.
        EXPECT_EQ(linhas("SELECT CADASTRO FROM PLANO_CONTAS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
                  QStringList{"01.02.  .  ."});
    }
}

TEST_P(UsoAcertoTreasury, AccountCodeTypedOutOfTheLayoutIsRefused)
{
    ScriptedDialogs d;
    auto t = abrir<TfrmCadastroBase>("Tfrmcad_plano_contas");
    // Three digits fill the first level with 01 and leave the second with a lone 0, so the code
    // stops in the middle of a level.
    telastreasury::digitarCodigo(*t, "010");
    telasteste::digitar(t->edtdescricao, "fora do formato");
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Código do Plano de Contas inválido. Utilize o formato 99.99.99.99.999. Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PLANO_CONTAS WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
}

TEST_P(UsoAcertoTreasury, PaymentFormKindAndItsSettlements)
{
    ScriptedDialogs d;
    auto t = abrir<Tfrmcad_forma_pagamento>("Tfrmcad_forma_pagamento");
    telasteste::digitar(t->edtdescricao, "deposito");
    // Ticking the unidentified deposit on a "Financeiro" form asks; no
    // leaves it unticked.
    d.answer(ui::Button::No);
    // The click ticks the box and raises the question at once. A no must undo the tick and leave
    // the kind alone; a yes, tried next, keeps the tick and moves the kind to "Contábil" as well.
    t->cbdeposito_nao_identificado->click();
    EXPECT_TRUE(d.lastText().startsWith("Para a Forma de Pagamento ser do Tipo \"Depósito Não Identificado\"\n"));
    EXPECT_FALSE(t->cbdeposito_nao_identificado->isChecked());
    EXPECT_EQ(t->cbtipo_pagamento->currentText(), "Financeiro");
    d.answer(ui::Button::Yes);
    t->cbdeposito_nao_identificado->click();
    EXPECT_TRUE(t->cbdeposito_nao_identificado->isChecked());
    EXPECT_EQ(t->cbtipo_pagamento->currentText(), "Contábil");

    // An electronic form needs its intermediary.
    t->cbforma_pagamento_eletronica->click();
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Intermediador da Forma de Pagamento Eletrônica não informado. Preencha o campo para "
                            "poder salvar o registro...");
    // Unticked again so that the missing intermediary does not stop the next save before the
    // deposit rule is reached.
    t->cbforma_pagamento_eletronica->click();

    // Put back to "Financeiro" by hand, the deposit is refused at save.
    escolherTipoBaixa(*t, "Financeiro");
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_TRUE(d.lastText().endsWith("Verifique...")) << d.lastText().toStdString();
    // Covers both refusals so far: neither save left a row behind.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FORMA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    escolherTipoBaixa(*t, "Contábil");
    // No answer is queued, as this save is expected to go through without a dialog. The row then
    // shows that a ticked box is stored as 2; the last save of this test shows 1 for an unticked
    // one.
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT TIPO_BAIXA, DEPOSITO_NAO_IDENTIFICADO FROM FORMA_PAGAMENTO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"Contábil|2"});

    // A settlement made with the form fixes its kind; without one it changes.
    const QString mensagem = "A Forma de Pagamento já possui baixas lançadas. Impossível alterar o Tipo de Baixa.";
    // The form just saved is the company's first and so has code 1, which this settlement names.
    linhaQueNomeia("IT_RECEBER", "FORMA_PAGAMENTO", 1, EmpresaAtual);
    telastreasury::digitarCodigo(*t, "1");
    // The deposit is unticked first; left ticked, "Financeiro" would be refused by the deposit
    // rule and the rule about settlements would not be the one tested.
    t->cbdeposito_nao_identificado->click();
    escolherTipoBaixa(*t, "Financeiro");
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), mensagem);
    EXPECT_EQ(ler("SELECT TIPO_BAIXA FROM FORMA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "Contábil");
    // The bank-collection switch is fixed the same way.
    t->limpar();
    // The screen was cleared just before, so typing the code loads the stored row again and the
    // refused change of kind does not mix with the change of the switch.
    telastreasury::digitarCodigo(*t, "1");
    t->DBCheckBox1->click();
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), mensagem);

    // Deletes by company, so every settlement line of the company goes and the change refused
    // above is now allowed.
    apagarLinhas("IT_RECEBER", "EMPRESA", EmpresaAtual);
    t->limpar();
    telastreasury::digitarCodigo(*t, "1");
    t->cbdeposito_nao_identificado->click();
    escolherTipoBaixa(*t, "Financeiro");
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT TIPO_BAIXA, DEPOSITO_NAO_IDENTIFICADO FROM FORMA_PAGAMENTO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"Financeiro|1"});
}

TEST_P(UsoAcertoTreasury, InstructionPercentageAndSituation)
{
    ScriptedDialogs d;
    executar("INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 2, 'EM CARTEIRA')",
             {{"E", EmpresaAtual}});
    auto t = abrir<Tfrmcad_instrucao_cobranca>("Tfrmcad_instrucao_cobranca");
    telasteste::digitar(t->edtdescricao, "carteira");
    // A situation the company does not have is refused naming the field,
    // the typing kept.
    telasteste::digitar(t->edtsituacao_titulo->codeEdit(), "9");
    // Kept so that leaving the field can be shown to raise exactly one dialog, not a repeated one.
    const size_t antesCodigo = d.shown().size();
    d.answerOk();
    // The lookup runs when the field is left. The test does not move the focus, so the signal is
    // emitted by hand.
    emit t->edtsituacao_titulo->left();
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 9 não está cadastrado em Situação")))
        << d.lastText().toStdString();
    EXPECT_EQ(t->edtsituacao_titulo->codeEdit()->text(), "9");
    EXPECT_TRUE(t->edtsituacao_titulo->descriptionText().isEmpty());
    telasteste::digitar(t->edtsituacao_titulo->codeEdit(), "2");
    emit t->edtsituacao_titulo->left();
    EXPECT_EQ(t->edtsituacao_titulo->descriptionText(), "EM CARTEIRA");

    // The reduction ticked wants its percentage; 0 is one.
    EXPECT_FALSE(t->edtpercentual_comissao_desconto->isVisibleTo(t.get()));
    t->cbdesconta_percentual_comissao->click();
    // isVisibleTo asks whether the field would show if the screen itself did, so the answer does
    // not depend on the window really being on display.
    EXPECT_TRUE(t->edtpercentual_comissao_desconto->isVisibleTo(t.get()));
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(),
              "Percentual da Comissão à descontar não informado. Preencha o campo para poder salvar o registro...");
    // An empty field was refused just above while a typed 0 is accepted: the rule asks whether a
    // value was entered, not whether it is above zero. The stored row is therefore 2|0|2, ticked,
    // 0 percent, situation 2.
    telasteste::digitar(t->edtpercentual_comissao_desconto, "0");
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT DESCONTA_PERCENTUAL_COMISSAO, PERCENTUAL_COMISSAO_DESCONTO, SITUACAO_TITULO "
                     "FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"2|0|2"});
}

TEST_P(UsoAcertoTreasury, CostCentreListsCheckEachLineAndKeepTheAverage)
{
    ScriptedDialogs d;
    parametro("UTILIZA_FUNCIONAR_CENTRO_CUSTO", "2");
    // Hourly costs are ten times the employee's code, which makes it easy to tell whose cost
    // entered a result.
    for (const auto& [codigo, custo] : {std::pair{1, 10.0}, std::pair{2, 20.0}, std::pair{3, 30.0}})
        executar("INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, CUSTO_HORA_MENSAL) VALUES (:E, :C, 'F', :H)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"H", custo}});
    conta(codigoConta, "BANCO DO POVO");
    centro(5, "APOIO", "Auxiliar");
    centro(6, "DIRETO", "Direto");
    auto t = abrir<Tfrmcad_centro_custo>("Tfrmcad_centro_custo");
    // A list entered stores its centre first.
    telasteste::digitar(t->edtdescricao, "montagem");
    // The lines need a stored centre to belong to. It gets code 7, the next after 5 and 6, and its
    // description is stored in capitals.
    ASSERT_TRUE(t->entrarGrade());
    EXPECT_EQ(ler("SELECT DESCRICAO FROM CENTRO_CUSTO WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}}),
              "MONTAGEM");

    // A line: its code typed, then its value; a refused line stores nothing.
    const auto linha = [&d](GradeDetalhe* g, const char* coluna, const QString& codigo, const char* valor,
                            double numero, const QString& recusa = {}) {
        g->dados.append();
        g->dados.field(QString::fromLatin1(coluna)).setText(codigo);
        g->dados.field(QString::fromLatin1(valor)).setDouble(numero);
        if (!recusa.isEmpty())
            d.answerOk();
        try {
            // A refused line leaves post through SilentAbort after its message, and that is
            // swallowed so the test can go on. A line refused unexpectedly is swallowed too, so
            // the table checks after the calls are what show whether it was stored.
            g->dados.post();
        } catch (const ui::SilentAbort&) {
        }
        if (!recusa.isEmpty())
            EXPECT_EQ(d.lastText(), recusa);
    };
    const QVariantMap e{{"E", EmpresaAtual}};
    const auto custoMedio = [this, &e] {
        return ler("SELECT CUSTO_MEDIO_MAO_OBRA FROM CENTRO_CUSTO WHERE EMPRESA = :E AND CADASTRO = 7", e);
    };
    linha(t->RxDBGrid1, "FUNCIONARIO", "3", "PERCENTUAL_CUSTO_HORA_MENSAL", 50);
    // Employee 3 costs 30 an hour and counts for 50 percent, which gives 15. The centre's own row
    // is read, so posting a line must also update the stored average.
    EXPECT_EQ(custoMedio(), "15");
    linha(t->RxDBGrid1, "FUNCIONARIO", "1", "PERCENTUAL_CUSTO_HORA_MENSAL", 100);
    linha(t->RxDBGrid1, "FUNCIONARIO", "2", "PERCENTUAL_CUSTO_HORA_MENSAL", 100);
    EXPECT_EQ(custoMedio(), "30");
    // Here 0 counts as not informed, unlike the commission percentage of the collection
    // instruction, where 0 is a valid entry.
    linha(t->RxDBGrid1, "FUNCIONARIO", "1", "PERCENTUAL_CUSTO_HORA_MENSAL", 0,
          "% Perc. Custo Hora do Funcionário não Informado. Verifique...");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CENTRO_CUSTO WHERE EMPRESA = :E", e), "3");

    linha(t->RxDBGrid2, "PLANO_CONTAS", codigoConta, "PERCENTUAL_PLANO_CONTAS", 100);
    // The limit includes 100 itself: 100 was stored by the line before and 100.01 is refused. The
    // account is repeated as well, yet the message is the one about the percentage.
    linha(t->RxDBGrid2, "PLANO_CONTAS", codigoConta, "PERCENTUAL_PLANO_CONTAS", 100.01,
          "% Perc. Plano de Contas inválido. Verifique...");
    EXPECT_EQ(linhas("SELECT PLANO_CONTAS, PERCENTUAL_PLANO_CONTAS FROM IT_CENTRO_CUSTO_PLANO_CONTAS WHERE EMPRESA = :E",
                     e),
              QStringList{codigoConta + "|100"});

    // The OK is queued here because the next call passes no expected refusal; its message is
    // checked afterwards. Centre 6 is "Direto", and this list takes auxiliary centres.
    d.answerOk();
    linha(t->dbcentro_custo, "CENTRO_CUSTO", "6", "PERCENTUAL_CENTRO_CUSTO", 10);
    EXPECT_EQ(d.shown().at(d.shown().size() - 1).text, "Só é Permitido Informar Centro de Custo do Tipo Auxiliar");
    linha(t->dbcentro_custo, "CENTRO_CUSTO", "5", "PERCENTUAL_CENTRO_CUSTO", 40);
    linha(t->dbcentro_custo, "CENTRO_CUSTO", "5", "PERCENTUAL_CENTRO_CUSTO", 40,
          "Centro de Custo já foi Informado Anteriormente. Verifique...");
    // Of the three attempts, just the first line for centre 5 is stored, under its owner, centre
    // 7.
    EXPECT_EQ(linhas("SELECT CADASTRO, CENTRO_CUSTO, PERCENTUAL_CENTRO_CUSTO FROM IT_CENTRO_CUSTO_AUX WHERE EMPRESA = :E",
                     e),
              QStringList{"7|5|40"});
}

// ---- The bulk rewrite ---------------------------------------------------------------

class AcertoCodigosTreasury : public UsoAcertoTreasury {
protected:
    // For each statement: a row of the company with the old value, one with
    // another value and one of another company with the old value.
    void linhasDeCadaTabela(const QList<ComandoAcerto>& comandos, const QVariant& antigo, const QVariant& outro,
                            const QVariantMap& extras = {})
    {
        // contagem reads this member, so the rows must be planted before anything is counted, and
        // a second call makes it count the newer company.
        outraEmpresa = proximaEmpresa();
        for (const ComandoAcerto& c : comandos) {
            // A statement may choose its rows by one column and rewrite another. The planted value
            // belongs in the choosing column; when none is given, the rewritten column serves for
            // both.
            const QString selecao = c.colunaSelecao.isEmpty() ? c.coluna : c.colunaSelecao;
            ASSERT_TRUE(linhaQueNomeia(c.tabela, selecao, antigo, EmpresaAtual, extras)) << c.tabela.toStdString();
            linhaQueNomeia(c.tabela, selecao, outro, EmpresaAtual, extras);
            linhaQueNomeia(c.tabela, selecao, antigo, outraEmpresa, extras);
        }
    }
    // Per statement, "table: rows of the company holding valor in coluna /
    // rows of the other company holding it".
    QStringList contagem(const QList<ComandoAcerto>& comandos, const QVariant& valor)
    {
        QStringList r;
        // One own row and one foreign row holding the value give "1/1"; after a correct rewrite
        // the old value gives "0/1" and the new one "1/0".
        for (const ComandoAcerto& c : comandos)
            r << QStringLiteral("%1.%2: %3/%4")
                     .arg(c.tabela, c.coluna,
                          ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND %2 = :V")
                                  .arg(c.tabela, c.coluna),
                              {{"E", EmpresaAtual}, {"V", valor}}),
                          ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND %2 = :V")
                                  .arg(c.tabela, c.coluna),
                              {{"E", outraEmpresa}, {"V", valor}}));
        return r;
    }
    // Builds the expected list in the same format and order as contagem, so the two compare
    // directly however many statements there are.
    static QStringList todas(const QList<ComandoAcerto>& comandos, const QString& modelo)
    {
        QStringList r;
        for (const ComandoAcerto& c : comandos)
            r << QStringLiteral("%1.%2: %3").arg(c.tabela, c.coluna, modelo);
        return r;
    }
    void concederAcertos()
    {
        concederAcesso({"frmmov_acerto_plano_contas_contas_pagar", "frmmov_acerto_centro_custo",
                        "frmmov_acerto_plano_contas_contas_centro_custo"});
    }

    int outraEmpresa = 0;
};

TEST_P(AcertoCodigosTreasury, AccountEverywhereInOneConfirmedRun)
{
    ScriptedDialogs d;
    concederAcertos();
    const QString novoCodigo = QStringLiteral("02.01.01.01.001");
    conta("01.02.  .  .   ", "BANCOS", "Sintético");
    conta(codigoConta, "BANCO DO POVO");
    conta(novoCodigo, "BANCO NOVO");
    conta("03.01.01.01.001", "OUTRA");
    const QList<ComandoAcerto> comandos = ComandosAcertoPlanoContas();
    linhasDeCadaTabela(comandos, codigoConta, QStringLiteral("03.01.01.01.001"));
    const QStringList antes = contagem(comandos, codigoConta);
    // Proves the planting before the run: without it, a table with no matching row could later
    // pass as correctly rewritten.
    EXPECT_EQ(antes, todas(comandos, "1/1"));

    std::unique_ptr<TfrmAcertoCodigos> t(
        qobject_cast<TfrmAcertoCodigos*>(CriarFormulario("Tfrmmov_acerto_plano_contas_contas_centro_custo")));
    t->show();
    // Lets pending events run before visibility is checked, since a screen refused for lack of
    // rights is hidden by then.
    QApplication::processEvents();
    ASSERT_TRUE(t->isVisible());

    // A synthetic account is refused before anything runs.
    t->atual->edit->setText("01.02.  .  .   ");
    t->novo->edit->setText(novoCodigo);
    d.answerOk();
    t->gravar();
    EXPECT_EQ(d.lastText(), "O Plano de Contas 01.02.  .  . BANCOS é do Tipo Sintético\nSomente é permitido "
                            "lançar Plano de Contas do Tipo Analítico. Verifique...");
    // The same account as current and new changes nothing; a yes makes it inactive.
    const QStringList outraAntes = contagem(comandos, QStringLiteral("03.01.01.01.001"));
    t->atual->edit->setText("03.01.01.01.001");
    t->novo->edit->setText("03.01.01.01.001");
    // Answers are used in the order queued: the yes is for making the account inactive, the OK for
    // the closing message.
    d.answer(ui::Button::Yes).answerOk();
    t->gravar();
    EXPECT_EQ(d.lastText(), "Alteração Concluído com Sucesso.");
    EXPECT_EQ(contagem(comandos, QStringLiteral("03.01.01.01.001")), outraAntes);
    EXPECT_EQ(ler("SELECT INATIVO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = '03.01.01.01.001'",
                  {{"E", EmpresaAtual}}),
              "2");
    // Both fields named the same account in the run above, so the new one is set again before the
    // failing run.
    t->novo->edit->setText(novoCodigo);

    // A failure at the fifth statement leaves every table as it was.
    t->atual->edit->setText(codigoConta);
    // The hook gets the statement's index counted from 0, so 4 is the fifth. Throwing there leaves
    // four statements already executed, and these have to be rolled back.
    t->antesDoComando = [](int i) {
        if (i == 4)
            throw std::runtime_error("falha provocada");
    };
    // Just an OK is queued, because the failure ends the run before the question about making the
    // account inactive is put.
    d.answerOk();
    t->gravar();
    EXPECT_TRUE(d.lastText().endsWith("Nenhum registro foi alterado.")) << d.lastText().toStdString();
    EXPECT_EQ(contagem(comandos, codigoConta), antes);
    // The progress window may not exist at all; if it does, a failed run must not leave it on the
    // screen.
    EXPECT_TRUE(!frmbarra_progresso || !frmbarra_progresso->isVisible());

    // Run at once, the old account made inactive in the same run; no history row.
    t->antesDoComando = {};
    t->atual->edit->setText(codigoConta);
    t->novo->edit->setText(novoCodigo);
    const size_t vistas = d.shown().size();
    d.answer(ui::Button::Yes).answerOk();
    t->gravar();
    // Stops the test if the count is wrong, since the next line reads the dialog at position
    // vistas. The two dialogs are the question and the closing message, in that order.
    ASSERT_EQ(d.shown().size(), vistas + 2);
    EXPECT_EQ(d.shown()[vistas].text, "Desejas Inativar o Plano de Contas Atual?");
    EXPECT_EQ(d.lastText(), "Alteração Concluído com Sucesso.");
    // The own row moved from the old code to the new one, while the other company's row kept the
    // old code.
    EXPECT_EQ(contagem(comandos, codigoConta), todas(comandos, "0/1"));
    EXPECT_EQ(contagem(comandos, novoCodigo), todas(comandos, "1/0"));
    EXPECT_EQ(ler("SELECT INATIVO FROM PLANO_CONTAS WHERE EMPRESA = :E AND CADASTRO = :C",
                  {{"E", EmpresaAtual}, {"C", codigoConta}}),
              "2");
    EXPECT_TRUE(historico().isEmpty());
}

TEST_P(AcertoCodigosTreasury, CostCentreOfAPeriodBothEndsIncluded)
{
    ScriptedDialogs d;
    concederAcertos();
    centro(3, "VELHO");
    centro(4, "NOVO");
    const QList<ComandoAcerto> comandos = ComandosAcertoCentroCusto();
    // In the period: its first and its last day; out of it: the day after.
    linhasDeCadaTabela(comandos, 3, 5, {{"EMISSAO", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}});
    // Each call plants its own set, so every table ends up with three rows of this company at
    // centre 3: 1 March, 31 March and 1 April.
    linhasDeCadaTabela(comandos, 3, 5, {{"EMISSAO", QDateTime(QDate(2026, 3, 31), QTime(0, 0))}});
    linhasDeCadaTabela(comandos, 3, 5, {{"EMISSAO", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}});

    std::unique_ptr<TfrmAcertoCodigos> t(qobject_cast<TfrmAcertoCodigos*>(CriarFormulario("Tfrmmov_acerto_centro_custo")));
    t->show();
    QApplication::processEvents();
    // The dates are reversed on purpose, with the start after the end.
    t->edtdata_inicial->setText("31/03/2026");
    t->edtdata_final->setText("01/03/2026");
    t->atual->edit->setText("3");
    t->novo->edit->setText("4");
    // A period ending before it starts holds nothing: nothing changes, and the run ends as any other.
    d.answer(ui::Button::No).answerOk();
    t->gravar();
    EXPECT_EQ(d.lastText(), "Alteração concluída com sucesso!");
    // Inactive is stored as 2 and active as 1, so this confirms that the no was respected.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CENTRO_CUSTO WHERE EMPRESA = :E AND CADASTRO = 3 AND INATIVO = '1'",
                  {{"E", EmpresaAtual}}),
              "1");
    t->edtdata_inicial->setText("01/03/2026");
    t->edtdata_final->setText("31/03/2026");
    // The codes are filled in again for the second run, so it does not depend on what the first
    // left in the fields.
    t->atual->edit->setText("3");
    t->novo->edit->setText("4");
    // Answered no, the centre stays active; the rewrite is committed.
    d.answer(ui::Button::No).answerOk();
    t->gravar();
    EXPECT_EQ(d.lastText(), "Alteração concluída com sucesso!");
    QStringList velhos, novos;
    for (const ComandoAcerto& c : comandos) {
        const QVariantMap p{{"E", EmpresaAtual}};
        velhos << ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND CENTRO_CUSTO = 3").arg(c.tabela), p);
        novos << ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND CENTRO_CUSTO = 4").arg(c.tabela), p);
    }
    // Of the three rows at centre 3, those of 1 and 31 March moved to centre 4 and the one of 1
    // April stayed, which gives 1 and 2 in each table.
    EXPECT_EQ(velhos, QStringList(comandos.size(), "1")); // the day after the period
    EXPECT_EQ(novos, QStringList(comandos.size(), "2"));
    EXPECT_EQ(ler("SELECT INATIVO FROM CENTRO_CUSTO WHERE EMPRESA = :E AND CADASTRO = 3", {{"E", EmpresaAtual}}), "1");
}

TEST_P(AcertoCodigosTreasury, AccountOfPayablesByGroupAndTheRightToOpen)
{
    ScriptedDialogs d;
    // Without the right the account screen of the menu does not open: the
    // screen registered, the right taken away.
    const QList<int> tela = concederAcesso({"frmmov_acerto_plano_contas_contas_centro_custo"});
    // concederAcesso gives back the ids of the screens it registered, and the first one picks out
    // the privilege to remove.
    executar("DELETE FROM PRIVILEGIO WHERE EMPRESA = :E AND TELA = :T", {{"E", EmpresaAtual}, {"T", tela.value(0)}});
    {
        std::unique_ptr<QWidget> t(CriarFormulario("Tfrmmov_acerto_plano_contas_contas_centro_custo"));
        // The refusal is itself a message, so its OK must be queued before show.
        d.answerOk();
        t->show();
        QApplication::processEvents();
        EXPECT_FALSE(t->isVisible());
    }
    concederAcertos();
    conta(codigoConta, "FORNECEDORES");
    const QList<ComandoAcerto> comandos = ComandosAcertoPlanoContasContasPagar();
    // An empty group is group 0.
    linhasDeCadaTabela(comandos, 0, 5, {{"PLANO_CONTAS", QStringLiteral("09.09.09.09.009")}});
    std::unique_ptr<TfrmAcertoCodigos> t(
        qobject_cast<TfrmAcertoCodigos*>(CriarFormulario("Tfrmmov_acerto_plano_contas_contas_pagar")));
    t->show();
    QApplication::processEvents();
    // The current field is left empty and stands for group 0. The planted rows have groups 0 and
    // 5, both with account 09.09.09.09.009, so just the first should change.
    t->novo->edit->setText(codigoConta);
    t->gravar();
    QStringList r;
    for (const ComandoAcerto& c : comandos)
        r << ler(QStringLiteral("SELECT LIST(PLANO_CONTAS, ',') FROM (SELECT PLANO_CONTAS FROM %1 WHERE EMPRESA = :E "
                                "ORDER BY GRUPO_OBRIGACAO_ANTIGO)")
                     .arg(c.tabela),
                 {{"E", EmpresaAtual}});
    // The inner query sorts by group, so group 0 comes first with the new account and group 5
    // second with its old one. The other company's row is kept out by the filter.
    EXPECT_EQ(r, QStringList(comandos.size(), codigoConta + ",09.09.09.09.009"));
}

// A TEST_P does not run until its suite is instantiated. The derived fixture is a suite of its own
// and does not repeat the tests of its base, so each needs its own line.
KELMARIS_ON_BOTH_ENGINES(UsoAcertoTreasury);
KELMARIS_ON_BOTH_ENGINES(AcertoCodigosTreasury);
