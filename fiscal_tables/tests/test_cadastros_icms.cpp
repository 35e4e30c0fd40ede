// The ICMS registration screens on a real database: the ST grid of the NCM,
// the state rates, the nature of operation checks and rules, the CEST and
// the relief reasons with their situation codes.
#include "services/globais.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/telas_teste.h"
#include "services/numeracao.h"
#include "tests/support/modulo_teste.h"
#include "fiscal_tables/cadastros_icms.h"
#include "fiscal_tables/ucad_aliquota_estado.h"
#include "fiscal_tables/ucad_cest.h"
#include "fiscal_tables/ucad_classificacao_fiscal.h"
#include "fiscal_tables/ucad_motivo_desoneracao_icms.h"
#include "fiscal_tables/ucad_natureza_operacao.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

using telasteste::digitar;

// Types a code through the entry and exit handlers that the screen's code field has, in that
// order, because leaving the field is what makes the screen read the code. Callers look at
// ModoCadastro or fill other fields right after it returns. It does not itself move the keyboard
// focus, so a test that later sends real keys has to put the focus elsewhere first.
template <typename Tela>
void irParaCodigo(Tela& t, const QString& codigo)
{
    t.entrouCodigo();
    digitar(t.edtCadastro, codigo);
    t.saiuCodigo();
}

// Posts the grid's row; false when a rule refused it (its message was shown).
bool postar(db::RecordSet& r)
{
    // Only the silent abort counts as a refusal. Any other exception, such as a database error,
    // passes through and fails the test instead of being taken for a rule that said no.
    try {
        r.post();
        return true;
    } catch (const ui::SilentAbort&) {
        return false;
    }
}

// A lookup or registration screen standing in for the real one: records
// what the protocol handed over and answers the code in TextoPesquisa.
class TelaFalsa : public QDialog {
public:
    // Static, because the screen under test creates the dialog through the registered factory and
    // the test has no pointer to the instance. The values outlive a test, so the list of opened
    // screens is cleared before it is compared.
    static inline QString resposta;
    static inline QStringList abertas;
    static inline QString indiceRecebido, modoRecebido;

protected:
    void showEvent(QShowEvent* e) override
    {
        // The index and mode are read at show time, since the caller sets them in globals before
        // opening the lookup. The title is overwritten on purpose: a test can then see whether the
        // calling screen puts its own title back when the lookup closes.
        QDialog::showEvent(e);
        abertas << objectName();
        indiceRecebido = IndicePesquisaNome;
        modoRecebido = ModoPesquisa;
        TituloTelaAtiva = QStringLiteral("outra tela");
        TextoPesquisa = resposta;
        // Closing waits for the next turn of the event loop. Accepting inside the show event would
        // end the dialog before a modal call had started the loop that the acceptance is meant to
        // stop.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

void falsa(const char* classe)
{
    // Registers the fake under a real screen's class name, replacing whatever that name opened.
    // The registration is global and outlives the test, which is why the lookup names are set back
    // to a null factory at the end of the key tests. Each opening gets a fresh instance.
    RegistrarFormulario(QString::fromLatin1(classe), [] { return new TelaFalsa; });
}

// The screen active with the focus in the widget, as the user leaves it.
void focar(QWidget& tela, QWidget* campo)
{
    // A widget receives the focus only while its window is the active one, hence the order. The
    // events are processed before returning, so the exit handlers of the field left and the entry
    // handlers of the one reached have already run.
    QApplication::setActiveWindow(&tela);
    campo->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// A key pressed where the screen's focus is.
void tecla(QWidget& tela, Qt::Key k)
{
    // The focus is looked up again at every call, so a series of keys follows the focus as each
    // key moves it. With no focused widget the key goes to the screen itself.
    QTest::keyClick(tela.focusWidget() ? tela.focusWidget() : &tela, k);
}

} // namespace

// Fixture of the parameterised tests below. NCM and CEST codes are stored without a company, so
// the tests build theirs from EmpresaAtual: company 5 gives "5.01.01", and runs under different
// companies do not meet in the shared tables.
class CadastrosIcms : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        TelaAtual = 88;
        RegistrarCadastrosIcms();
        concederAcessoCadastros();
    }

    // Can be called again for a state that already exists, since it updates or inserts. The name
    // is made from the code, "ESTADO SP" for SP, and the grid tests look for exactly that text as
    // the state name fetched beside the code.
    void estado(int empresa, const QString& uf)
    {
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, :UF, :N, 18, 12)",
                 {{"E", empresa}, {"UF", uf}, {"N", QStringLiteral("ESTADO ") + uf}});
    }
};

// ---- NCM ---------------------------------------------------------------------------

TEST_P(CadastrosIcms, NcmTaxGridChecksEachRowAndContinuesTheSequenceOfAllCompanies)
{
    const QString ncm = QStringLiteral("%1.01.01").arg(EmpresaAtual);
    const int outra = proximaEmpresa();
    estado(EmpresaAtual, "SP");
    estado(EmpresaAtual, "MG");
    // Another company's row of the same NCM: the sequence goes on after it.
    executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST) "
             "VALUES (:E, :N, 7, 'SP', 30, 17)",
             {{"E", outra}, {"N", ncm}});

    ScriptedDialogs d;
    Tfrmcad_classificacao_fiscal t;
    t.show();
    irParaCodigo(t, ncm);
    digitar(t.edtdescricao, "parafusos");
    ASSERT_TRUE(t.entrarGrade()); // the NCM is stored before its first tax row
    // The description typed in lower case comes back in upper case, and the type is 0 although the
    // test sets none, so entering the grid stores a complete NCM with its defaults.
    EXPECT_EQ(linhas("SELECT DESCRICAO, TIPO_CLASSIFICACAO FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :N",
                     {{"N", ncm}}),
              QStringList{"PARAFUSOS|0"});

    struct Caso {
        const char* estado;
        double mva, icmsSt, carga;
        const char* mensagem; // nullptr: posted
    };
    // The order matters, because each case meets the rows posted before it. The first stores SP,
    // which makes the second a duplicate; MG is then refused twice for a missing rate and accepted
    // last. "XX" counts as posted since no rule refuses it, yet it leaves no row.
    const Caso casos[] = {
        {"sp", 0, 18, 5, nullptr}, // the average load stands in for the MVA
        {"SP", 40, 18, 0, "O Estado SP já possui alíquotas para este NCM. Verifique..."},
        {"MG", 0, 18, 0, "Percentual do MVA não Informado. Verifique..."},
        {"MG", 40, 0, 0, "Percentual do ICMS da Substituição Tributária não Informado. Verifique..."},
        {"XX", 0, 0, 0, nullptr}, // not a state of the company: emptied and dropped, no check
        {"MG", 40, 12, 0, nullptr},
    };
    auto& grade = t.dbimpostos->dados;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.estado).arg(c.mva).arg(c.icmsSt).toStdString());
        // A refused post leaves its row in edit, so it is dropped before the next case appends its
        // own. On the first pass it also removes an empty row that entering the grid may have
        // offered.
        t.dbimpostos->cancelar();
        grade.append();
        // The state is set as text so that it is read the way typing would be: "sp" becomes SP and
        // an unknown state is emptied. The rates need no such reading and are set as numbers.
        grade.field("ESTADO").setText(QString::fromUtf8(c.estado));
        grade.field("MVA").setDouble(c.mva);
        grade.field("ICMS_ST").setDouble(c.icmsSt);
        grade.field("PERCENTUAL_CARGA_TRIB_MEDIA").setDouble(c.carga);
        if (c.mensagem)
            d.answerOk();
        // The answer for a refusal must be queued before this call, because the message opens
        // inside the post and waits for its button.
        EXPECT_EQ(postar(grade), c.mensagem == nullptr);
        if (c.mensagem)
            EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
    }
    t.dbimpostos->cancelar();
    // The other company's row has 7, so the first accepted row gets 8 and the last 9. The refused
    // and dropped rows in between use up no number. The rates are cast to integers so the
    // comparison does not depend on how decimals are written as text.
    EXPECT_EQ(linhas("SELECT EMPRESA, SEQ, ESTADO, CAST(MVA AS INTEGER), CAST(ICMS_ST AS INTEGER) "
                     "FROM IMPOSTOS_CLASSIFICACAO_FISCAL "
                     "WHERE CLASSIFICACAO_FISCAL = :N ORDER BY SEQ",
                     {{"N", ncm}}),
              (QStringList{QStringLiteral("%1|7|SP|30|17").arg(outra), QStringLiteral("%1|8|SP|0|18").arg(EmpresaAtual),
                           QStringLiteral("%1|9|MG|40|12").arg(EmpresaAtual)}));
    // The grid shows the company's rows with the state's name.
    ASSERT_EQ(grade.recordCount(), 2);
    grade.first();
    EXPECT_EQ(grade.field("NOME_ESTADO").asString(), "ESTADO SP");
}

// Two ways of colliding on the sequence: first with a row already committed by the other station,
// then with one that is still uncommitted and so cannot be seen from here. Both times the grid's
// row has to take the next free number without bothering the user.
TEST_P(CadastrosIcms, TwoStationsAddingTaxRowsToOneNcmNeverMeet)
{
    const QString ncm = QStringLiteral("%1.03.03").arg(EmpresaAtual);
    for (const char* uf : {"SP", "MG", "RJ", "PR"})
        estado(EmpresaAtual, QString::fromLatin1(uf));

    ScriptedDialogs d;
    Tfrmcad_classificacao_fiscal t;
    t.show();
    irParaCodigo(t, ncm);
    digitar(t.edtdescricao, "porcas");
    ASSERT_TRUE(t.entrarGrade());
    auto& grade = t.dbimpostos->dados;
    // Leaves the row in edit, unposted, so that the other station can store its own between the
    // typing and the post.
    const auto digitarLinha = [&](const char* uf) {
        grade.append();
        grade.field("ESTADO").setText(QString::fromLatin1(uf));
        grade.field("MVA").setDouble(40);
        grade.field("ICMS_ST").setDouble(18);
    };
    // The transaction comes from the caller, who decides whether the row is committed or left
    // hanging. Its MVA is 30 against the 40 typed in the grid, which tells in the final list who
    // wrote each row.
    const auto outraGrava = [&](db::Transaction& tr, int seq, const char* uf) {
        db::Query q(tr, "INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, "
                        "ICMS_ST) VALUES (:E, :N, :S, :UF, 30, 12)");
        q.setInt("E", EmpresaAtual);
        q.setString("N", ncm);
        q.setInt("S", seq);
        q.setString("UF", QString::fromLatin1(uf));
        q.execute();
    };

    // The other station stores its row while this one is typing.
    digitarLinha("SP");
    {
        // A transaction on the other station's connection, closed with this block, so the row with
        // number 1 is stored before the grid posts SP.
        db::Transaction tr(outraEstacao());
        outraGrava(tr, 1, "MG");
        tr.commit();
    }
    EXPECT_TRUE(postar(grade));
    // The other station still holds its row in an open transaction.
    db::Transaction pendente(outraEstacao());
    // Number 3 is now taken by a row that other transactions cannot read. Taking the highest
    // visible number plus one would give 2 + 1 = 3 again and run into it.
    outraGrava(pendente, 3, "RJ");
    digitarLinha("PR");
    // Must succeed while the other transaction is still open: the post may not wait for it to end.
    // It passes over 3 and stores PR as 4.
    EXPECT_TRUE(postar(grade));
    // Committed only after the grid's post, to show that both rows survive and that the other
    // station is not the one to meet the clash.
    pendente.commit();
    EXPECT_EQ(linhas("SELECT SEQ, ESTADO, CAST(MVA AS INTEGER) FROM IMPOSTOS_CLASSIFICACAO_FISCAL "
                     "WHERE CLASSIFICACAO_FISCAL = :N ORDER BY SEQ",
                     {{"N", ncm}}),
              (QStringList{"1|MG|30", "2|SP|40", "3|RJ|30", "4|PR|40"}));
    // No text means no dialog was shown: both collisions were settled without a message.
    EXPECT_EQ(d.lastText(), "");
}

// Another station stores the same state for the NCM after this one's check
// and before its row is written: the state's key refuses the row, told with
// the check's own words at once (no number is drawn again for it), and the
// row stays as typed.
TEST_P(CadastrosIcms, AStateAnotherStationStoresMeanwhileIsToldAsTheChecksRefusal)
{
    // The row is typed and posted with real keys here, so the focus was to be out of the code
    // field before the code was entered; otherwise moving to the grid would leave that field once
    // more and drop the new NCM.
    const QString ncm = QStringLiteral("%1.04.04").arg(EmpresaAtual);
    estado(EmpresaAtual, "SP");
    ScriptedDialogs d;
    Tfrmcad_classificacao_fiscal t;
    t.show();
    t.edtdescricao->setFocus();
    irParaCodigo(t, ncm);
    digitar(t.edtdescricao, "arruelas");
    auto* g = t.dbimpostos;
    focar(t, g);
    // The current cell is read at each call, so the three values below land in the state, the MVA
    // and the ICMS ST only because the grid moves on after each one and passes over the state's
    // name.
    const auto digitarCelula = [&](const char* texto) {
        telasteste::digitarNaCelula(g, g->currentIndex(), QString::fromLatin1(texto));
    };
    digitarCelula("SP");
    digitarCelula("40");
    digitarCelula("18");
    int tentativas = 0;
    // This hook runs just before a row is written with the number drawn for it, after the grid's
    // own check has passed. It plays the other station exactly in that gap. The counter makes it
    // insert only once and also records how many times the write was tried.
    AntesGravarNumeroLivre = [&](int) {
        if (tentativas++ > 0)
            return;
        // Stored with number 50, far from what a new NCM draws, so the sequence cannot be the
        // cause of the clash and only the key on the state can refuse the grid's row.
        executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST) "
                 "VALUES (:E, :N, 50, 'SP', 30, 12)",
                 {{"E", EmpresaAtual}, {"N", ncm}});
    };
    d.answerOk();
    // Past the last column: the row is stored.
    for (int i = 0; i < 6 && tentativas == 0; ++i)
        tecla(t, Qt::Key_Return);
    // The hook captures local variables by reference, so it must be removed before they go out of
    // scope and before another post can call it.
    AntesGravarNumeroLivre = nullptr;
    // One attempt shows that the refusal was not mistaken for a taken number, which would have
    // been answered by drawing the next one and trying again.
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(d.lastText().toStdString(), "O Estado SP já possui alíquotas para este NCM. Verifique...");
    // Only the other station's row is stored, recognised by its number 50 and its MVA of 30.
    EXPECT_EQ(linhas("SELECT SEQ, ESTADO, CAST(MVA AS INTEGER) FROM IMPOSTOS_CLASSIFICACAO_FISCAL "
                     "WHERE CLASSIFICACAO_FISCAL = :N ORDER BY SEQ",
                     {{"N", ncm}}),
              QStringList{"50|SP|30"});
    // The refusal costs the user nothing: the row is still being edited with the state and rate as
    // typed, ready to be corrected or cancelled.
    EXPECT_TRUE(g->dados.isEditing());
    EXPECT_EQ(g->dados.field("ESTADO").asString(), "SP");
    EXPECT_DOUBLE_EQ(g->dados.field("MVA").asDouble(), 40);
    // The refused row is still pending, so it is dropped before the screen is destroyed.
    t.dbimpostos->cancelar();
}

TEST_P(CadastrosIcms, NcmUsedByAProductOfAnyCompanyIsNotDeleted)
{
    const QString ncm = QStringLiteral("%1.02.02").arg(EmpresaAtual);
    const int outra = proximaEmpresa();
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, INATIVO, TIPO_CLASSIFICACAO) "
             "VALUES (:N, 'PORCAS', '1', '0')",
             {{"N", ncm}});
    // Each company gets one tax row. The company number serves as the sequence because rows of one
    // NCM share their numbering across companies, and the same number twice could collide.
    for (int empresa : {EmpresaAtual, outra})
        executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST) "
                 "VALUES (:E, :N, :S, 'SP', 30, 17)",
                 {{"E", empresa}, {"N", ncm}, {"S", empresa}});
    // The product belongs to the other company, so the refusal below proves that the use of an NCM
    // is counted over all companies and not only the current one.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, TIPO_PRODUTO, CLASSIFICACAO_FISCAL) VALUES (:E, 1, '2', :N)",
             {{"E", outra}, {"N", ncm}});

    ScriptedDialogs d;
    Tfrmcad_classificacao_fiscal t;
    t.show();
    irParaCodigo(t, ncm);
    // Mode 0 means that the code was found and its row loaded. Without this the deletion would be
    // tried on a new record and the checks after it would prove nothing.
    ASSERT_EQ(t.ModoCadastro, 0);
    d.answerOk();
    // Only an OK is queued, so the refusal has to come before any question asking to confirm the
    // deletion.
    t.excluir();
    EXPECT_EQ(d.lastText(), "Existem 1 Produtos que estão Utilizando este NCM, Impossível Excluir este NCM.");
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :N", {{"N", ncm}}), QStringList{"1"});
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE CLASSIFICACAO_FISCAL = :N", {{"N", ncm}}),
              QStringList{"2"});

    // Once no product has it, it goes with the company's own tax rows only.
    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E", {{"E", outra}});
    // The code is entered again so that the deletion starts from a freshly loaded record. This
    // time the screen asks for confirmation, hence the Yes queued instead of an OK.
    irParaCodigo(t, ncm);
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :N", {{"N", ncm}}), QStringList{"0"});
    // The NCM itself is gone for everyone, while the other company's tax row stays behind.
    EXPECT_EQ(linhas("SELECT EMPRESA FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE CLASSIFICACAO_FISCAL = :N", {{"N", ncm}}),
              QStringList{QString::number(outra)});
}

// Both codes are visited on the same screen, one after the other, so the second visit also shows
// that fields switched off by the first are switched on again.
TEST_P(CadastrosIcms, NcmFieldsFollowTheImportedFlagAndTheReservedCode)
{
    const QString importada = QStringLiteral("%1.03.03").arg(EmpresaAtual);
    executar("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, CLASSIFICACAO_IMPORTADA) VALUES (:N, 'X', '2')",
             {{"N", importada}});
    // The reserved code may already be there from another test, so it is updated or inserted, with
    // its imported flag forced to 1 to contrast with the 2 of the code above.
    executar("UPDATE OR INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, CLASSIFICACAO_IMPORTADA) "
             "VALUES ('9999.99.99', 'OUTROS', '1') MATCHING (CADASTRO)");
    Tfrmcad_classificacao_fiscal t;
    t.show();
    irParaCodigo(t, importada);
    EXPECT_FALSE(t.edtaliquota_imposto_nacional->isEnabled());
    EXPECT_FALSE(t.edtaliquota_imposto_importacao->isEnabled());
    EXPECT_FALSE(t.edtexcessao_fiscal->isEnabled());
    EXPECT_TRUE(t.ckinativo->isEnabled());
    irParaCodigo(t, "9999.99.99");
    EXPECT_TRUE(t.edtaliquota_imposto_nacional->isEnabled());
    EXPECT_FALSE(t.ckinativo->isEnabled());
    // Clearing the screen must lift the lock, or the next NCM entered after the reserved one could
    // not be made inactive.
    t.limpar();
    EXPECT_TRUE(t.ckinativo->isEnabled());
}

// ---- State rates ---------------------------------------------------------------------

TEST_P(CadastrosIcms, StateRateRequiresBothRatesAndAValidStRegistration)
{
    struct Caso {
        double origem, destino;
        const char* inscricao;
        const char* mensagem; // nullptr: saved
    };
    // The cases reach the rules one by one: a missing origin rate, a missing destination rate,
    // then the registration. The two registrations differ only in their last digit, a check digit,
    // so 114 passes where 115 fails.
    const Caso casos[] = {
        {0, 12, "", "Icms de Origem não informado. Preencha o campo para poder salvar o registro..."},
        {18, 0, "", "Icms de Destino não informado. Preencha o campo para poder salvar o registro..."},
        {18, 12, "110.042.490.115", "Inscrição Estadual da S.T. Inválida. Vefique..."},
        {18, 12, "110.042.490.114", nullptr}, // checked without its punctuation
        {18, 12, "", nullptr},                // an empty one is not checked
    };
    ScriptedDialogs d;
    Tfrmcad_aliquota_estado t;
    t.show();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inscricao);
        // Starts each case from an empty screen, because a refused save leaves the values of the
        // case before it in the fields.
        t.limpar();
        irParaCodigo(t, "sp");
        digitar(t.edtdescricao, "são paulo");
        digitar(t.edticms_origem_estado, QString::number(c.origem));
        digitar(t.edticms_destino_estado, QString::number(c.destino));
        digitar(t.edtinscricao_estadual_st, QString::fromUtf8(c.inscricao));
        if (c.mensagem)
            d.answerOk();
        t.gravar();
        if (c.mensagem)
            EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
        // Read back under SP although "sp" was typed. The name is expected in upper case, accent
        // included, and the registration with its dots, so the punctuation is ignored for the
        // check but kept in the column.
        const QStringList gravado = linhas("SELECT NOME, INSCRICAO_ESTADUAL_ST FROM ALIQUOTA_ESTADO "
                                           "WHERE EMPRESA = :E AND ESTADO = 'SP'",
                                           {{"E", EmpresaAtual}});
        if (c.mensagem)
            EXPECT_TRUE(gravado.isEmpty());
        else
            EXPECT_EQ(gravado, QStringList{QStringLiteral("SÃO PAULO|") + QString::fromUtf8(c.inscricao)});
        // Removes the saved state, so the next case again enters a new one and an empty result
        // after a refusal really means that nothing was written.
        executar("DELETE FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    }
}

// The caption a user reads beside a field, and the group it sits in.
QString rotuloDoCampo(QWidget* campo)
{
    const auto rotulos = campo->window()->findChildren<QLabel*>();
    // Climbs from the focused widget because a lookup field is made of several: the focus is in
    // its inner line edit, while the label names the outer widget as its buddy. The nearest match
    // wins, the window itself is not examined, and a field without a label gives an empty text.
    for (QWidget* w = campo; w && w != campo->window(); w = w->parentWidget())
        for (QLabel* l : rotulos)
            if (l->buddy() == w)
                return l->text();
    return {};
}

// Title of the nearest enclosing group box. A field placed outside any group gives an empty text,
// which is what the first and last entries of the table below expect.
QString grupoDoCampo(QWidget* campo)
{
    for (QWidget* w = campo; w && w != campo->window(); w = w->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(w))
            return g->title();
    return {};
}

// Enter walks the fields in the order of entry; each rate reads under its
// group's caption ("Icms Destino" of "ICMS Venda" is the rate of a sale to
// that state) and stores in its own column.
TEST_P(CadastrosIcms, StateRateFieldsUnderTheirGroupCaptions)
{
    struct Campo {
        const char *grupo, *rotulo, *digitado, *coluna;
    };
    // The order of the table is the expected order of the Enter key. Every rate is different, so a
    // value stored in the wrong column cannot pass for the right one: 18 and 12 for a sale, 19, 20
    // and 17 for a final consumer. An empty typed text means that the field is only walked
    // through, and a null column that it is not read back.
    const Campo campos[] = {
        {"", "Nome do Estado", "PARANÁ", "NOME"},
        {"", "Alíquota FCP", "2", "ALIQUOTA_FCP"},
        {"", "Insc.Estadual da S.T.", "", nullptr},
        {"ICMS Venda", "Icms Origem", "18", "ICMS_ORIGEM_ESTADO"},
        {"ICMS Venda", "Icms Destino", "12", "ICMS_DESTINO_ESTADO"},
        {"Alíquota Diferenciada", "Icms", "7", "ALIQUOTA_DIFERENCIADA"},
        {"ICMS Venda Consumidor Final", "Icms Origem", "19", "ICMS_ORIGEM_ESTADO_CONS_FINAL"},
        {"ICMS Venda Consumidor Final", "Icms Origem Conv. 52/91", "20", "ICMS_ORIG_CONS_FINAL_CONV_5291"},
        {"ICMS Venda Consumidor Final", "Icms Destino", "17", "ICMS_DESTINO_ESTADO_CONS_FINAL"},
        {"Importação InterEstadual", "CST Icms", "", nullptr},
        {"Importação InterEstadual", "Icms Interestadual", "4", "ALIQ_ICMS_INTER_PROD_IMPORTADO"},
        {"Legislação", "Código", "", nullptr},
        {"", "Observação", "", nullptr},
    };
    ScriptedDialogs d;
    Tfrmcad_aliquota_estado t;
    t.show();
    // The groups still fit a 1366x768 station.
    EXPECT_LE(t.sizeHint().height(), 700);
    t.limpar();
    // Here the code is typed with the real focus in its field and left by Enter, because the walk
    // that follows depends on where that key puts the focus.
    focar(t, t.edtCadastro);
    digitar(t.edtCadastro, "PR");
    tecla(t, Qt::Key_Return);
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.rotulo);
        // The focus is read again at each step and compared with the next entry of the table, so a
        // field out of order shows up under the name of the caption that was expected.
        QWidget* foco = t.focusWidget();
        ASSERT_NE(foco, nullptr);
        EXPECT_EQ(grupoDoCampo(foco), QString::fromUtf8(c.grupo));
        EXPECT_EQ(rotuloDoCampo(foco), QString::fromUtf8(c.rotulo));
        // The walk ends here, without pressing Enter in the notes. The check after the loop is
        // still needed, because a walk that got stuck would run out of entries with the focus
        // somewhere else.
        if (foco == t.mmobservacao)
            break;
        if (auto* e = qobject_cast<QLineEdit*>(foco); e && *c.digitado)
            digitar(e, QString::fromUtf8(c.digitado));
        tecla(t, Qt::Key_Return);
    }
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.mmobservacao));
    telasteste::clicar(t.btnGravar);
    for (const Campo& c : campos) {
        if (!c.coluna)
            continue;
        SCOPED_TRACE(c.coluna);
        // The column name comes from the table above and cannot be a bound parameter, so it is put
        // into the statement. The state is saved once and each column is then compared with the
        // text typed for it.
        EXPECT_EQ(linhas(QStringLiteral("SELECT %1 FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E AND ESTADO = 'PR'")
                             .arg(QString::fromLatin1(c.coluna)),
                         {{"E", EmpresaAtual}}),
                  QStringList{QString::fromUtf8(c.digitado)});
    }
}

// A legal text typed in the state rate's legislation field is held to what
// its lookup lists, the sales texts: a purchase text typed is no text there,
// refused naming the field with the typing kept, whether the field is left by
// Tab or by a click on "&Gravar" (nothing stored); emptied, the rate is
// stored without it. A sales text typed is taken and stored.
TEST_P(CadastrosIcms, StateRateTakesATypedLegalTextOnlyAsItsLookupListsIt)
{
    // Two texts of the same company that differ in their type: 7 is for purchases and 8 for sales.
    // Both exist, so refusing 7 has to come from its type and not from a missing code.
    for (const auto& [codigo, descricao, tipo] :
         {std::tuple{7, "COMPRAS", "Compra"}, std::tuple{8, "VENDAS", "Venda"}})
        executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_LANCAMENTO) VALUES (:E, :C, :D, :T)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"T", tipo}});
    struct Caso {
        const char* digitado;
        telasteste::Saida saida;
        const char* descricao;
        const char* gravado;
    };
    // "<null>" is both the expected content of the column and the mark of a refused case. It
    // matches the text that the final query puts in place of a null.
    const Caso casos[] = {
        {"7", telasteste::Saida::Tab, "", "<null>"},
        {"7", telasteste::Saida::Clique, "", "<null>"},
        {"8", telasteste::Saida::Clique, "VENDAS", "8"},
    };
    ScriptedDialogs d;
    Tfrmcad_aliquota_estado t;
    telasteste::mostrar(t);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.digitado) + (c.saida == telasteste::Saida::Tab ? " Tab" : " Gravar"));
        // With the state removed first, each case registers a new one, and the count of 0 checked
        // after a refusal cannot be upset by the case before it.
        executar("DELETE FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        t.limpar();
        telasteste::digitarESair(t.edtCadastro, QStringLiteral("sp"), telasteste::Saida::Tab);
        telasteste::digitarESair(t.edtdescricao, QStringLiteral("SAO PAULO"), telasteste::Saida::Tab);
        telasteste::digitarESair(t.edticms_origem_estado, QStringLiteral("18"), telasteste::Saida::Tab);
        telasteste::digitarESair(t.edticms_destino_estado, QStringLiteral("12"), telasteste::Saida::Tab);
        const bool recusado = QLatin1String(c.gravado) == QLatin1String("<null>");
        // Forgets the dialogs of earlier cases and of the typing above, so that the number shown
        // can be counted for this field alone.
        d.clear();
        if (recusado)
            d.answerOk();
        // With a click, leaving the field and pressing the save button are one gesture: the exit
        // check has to stop the save already under way. With Tab no save is involved.
        telasteste::digitarESair(t.edtlegislacao->codeEdit(), QString::fromLatin1(c.digitado), c.saida, t.btnGravar);
        if (recusado) {
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 7 está cadastrado, mas não é aceito em ")))
                << d.lastText().toStdString();
            EXPECT_EQ(t.edtlegislacao->codeEdit()->text().trimmed(), "7");
            EXPECT_EQ(ler("SELECT COUNT(*) FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
            // Emptying the field must be accepted in silence. No answer is queued for it, and the
            // count of dialogs further down would reveal a second message.
            telasteste::digitarESair(t.edtlegislacao->codeEdit(), QString(), telasteste::Saida::Tab);
        }
        // After a refusal the rate still has to be saved, now without its legal text. For code 8
        // the click that left the field has already saved it, so it is not saved a second time.
        if (recusado || c.saida == telasteste::Saida::Tab) {
            EXPECT_EQ(t.edtlegislacao->descriptionText(), QString::fromLatin1(c.descricao));
            telasteste::clicar(t.btnGravar);
        }
        // Counted over the whole case: one message for the refused code and none for the emptying
        // and the save after it, or none at all when the code was accepted.
        EXPECT_EQ(d.shown().size(), recusado ? 1u : 0u) << d.lastText().toStdString();
        EXPECT_EQ(ler("SELECT COALESCE(CAST(LEGISLACAO AS VARCHAR(10)), '<null>') FROM ALIQUOTA_ESTADO "
                      "WHERE EMPRESA = :E AND ESTADO = 'SP'",
                      {{"E", EmpresaAtual}}),
                  QString::fromLatin1(c.gravado));
    }
    executar("DELETE FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
}

// ---- Natures of operation ---------------------------------------------------------------

class Naturezas : public CadastrosIcms {
protected:
    void SetUp() override
    {
        CadastrosIcms::SetUp();
        // The regime is written for the current company, so the base set-up comes first. With 3
        // the screen asks for the CST of the ICMS; the tests change it to 1 for the Simples
        // Nacional, which asks for the CSOSN.
        regime(3);
    }
    void regime(int r)
    {
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, ESTADO, REGIME_TRIBUTARIO) VALUES (:E, 'SP', :R) "
                 "MATCHING (EMPRESA)",
                 {{"E", EmpresaAtual}, {"R", r}});
        // The company's parameters are opened again after the write, so that the new regime is the
        // one in force for the screens.
        AbrirParametrosEmpresa();
    }
    // A nature ready to save but for the values of the case.
    void preencher(Tfrmcad_natureza_operacao& t, const QString& codigo)
    {
        // Clears first, so that nothing set by an earlier case remains, then types a new code. The
        // two values set on the row agree with each other: "000" with the ICMS switch at "2",
        // which means on. A case then changes only what it is about.
        t.limpar();
        irParaCodigo(t, codigo);
        digitar(t.edtdescricao, "venda");
        digitar(t.edtdescricao_nota_fiscal, "venda de mercadoria");
        t.query1->field("TRIBUTO").setString("000");
        t.query1->field("INCIDE_ICMS").setString("2");
    }
    // Looks for the row in the database and not in the screen, so a save that only seemed to work
    // is noticed.
    bool gravada(const QString& codigo)
    {
        return !linhas("SELECT 1 FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND CADASTRO = :C",
                       {{"E", EmpresaAtual}, {"C", codigo}})
                    .isEmpty();
    }
};

TEST_P(Naturezas, SaveChecksTheSituationCodesAgainstTheirSwitchesAndTheDeferral)
{
    struct Caso {
        const char* icms;
        const char* incideIcms;
        const char* ipi;
        const char* incideIpi;
        double diferimento;
        const char* mensagem; // nullptr: saved
    };
    const char* icmsExige = "A CST do ICMS \"020\" exige a incidência de ICMS. \n"
                            "Para gravar o registro, marque a opção abaixo \"Incide ICMS\".";
    const char* icmsProibe = "A CST do ICMS \"041\" exige a não incidência de ICMS. \n"
                             "Para gravar o registro, desmarque a opção abaixo \"Incide ICMS\".";
    const char* ipiExige = "A CST do IPI \"50\" exige a incidência de IPI. \n"
                           "Para gravar o registro, marque a opção abaixo \"Incide IPI\".";
    const char* ipiProibe52 = "A CST do IPI \"52\" exige a não incidência de IPI. \n"
                              "Para gravar o registro, desmarque a opção abaixo \"Incide IPI\".";
    const char* ipiProibe99 = "A CST do IPI \"99\" exige a não incidência de IPI. \n"
                              "Para gravar o registro, desmarque a opção abaixo \"Incide IPI\".";
    const char* diferimento = "Percentual de diferimento inválido.";
    // In the switches "2" is on and "1" is off. Thus "020" with "1" is told to turn the ICMS on
    // and passes with "2", "041" is the reverse, and "060" passes either way. For the IPI, "50"
    // needs the switch on while "52" and "99" need it off. The deferral goes up to 100 inclusive,
    // so 100.01 and -1 are refused.
    const Caso casos[] = {
        {"020", "1", "", "1", 0, icmsExige},
        {"020", "2", "", "1", 0, nullptr},
        {"041", "2", "", "1", 0, icmsProibe},
        {"041", "1", "", "1", 0, nullptr},
        {"060", "1", "", "1", 0, nullptr},
        {"060", "2", "", "1", 0, nullptr},
        {"000", "2", "50", "1", 0, ipiExige},
        {"000", "2", "50", "2", 0, nullptr},
        {"000", "2", "52", "2", 0, ipiProibe52},
        {"000", "2", "99", "2", 0, ipiProibe99},
        {"000", "2", "99", "1", 0, nullptr},
        {"000", "2", "5A", "2", 0, "A CST do IPI \"5A\" é inválida. Informe uma CST de dois dígitos."},
        {"000", "2", "", "1", 100, nullptr},
        {"000", "2", "", "1", 100.01, diferimento},
        {"000", "2", "", "1", -1, diferimento},
    };
    ScriptedDialogs d;
    Tfrmcad_natureza_operacao t;
    t.show();
    int n = 0;
    for (const Caso& c : casos) {
        // Each case has a code of its own, 5.102.01, 5.102.02 and so on, so whether it was saved
        // can be asked without being confused by the cases before it.
        const QString codigo = QStringLiteral("5.102.%1").arg(++n, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(codigo.toStdString());
        preencher(t, codigo);
        t.query1->field("TRIBUTO").setString(QString::fromUtf8(c.icms));
        t.query1->field("INCIDE_ICMS").setString(QString::fromUtf8(c.incideIcms));
        // Without an IPI code in the case the field is left as clearing the screen left it,
        // instead of being given an empty text.
        if (*c.ipi)
            t.query1->field("TRIBUTO_IPI").setString(QString::fromUtf8(c.ipi));
        t.query1->field("INCIDE_IPI").setString(QString::fromUtf8(c.incideIpi));
        t.query1->field("PERCENTUAL_DIFERIMENTO").setDouble(c.diferimento);
        if (c.mensagem)
            d.answerOk();
        t.gravar();
        if (c.mensagem)
            EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
        // A message alone is not enough: a refused case must also have left no row, and a case
        // without a message must have stored one.
        EXPECT_EQ(gravada(codigo), c.mensagem == nullptr);
    }
}

TEST_P(Naturezas, RequiredTextsPurchaseLegalTextAndCsosnUnderTheSimplesNacional)
{
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_LANCAMENTO) VALUES (:E, 1, 'COMPRAS', 'Compra')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_natureza_operacao t;
    t.show();

    // Each attempt fills the screen anew and then breaks one thing only, so the message that
    // appears can be traced to that one value.
    preencher(t, "5.102.01");
    digitar(t.edtdescricao_nota_fiscal, "");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(),
              "Descrição da Natureza na Nota Fiscal não informado. Preencha o campo para poder salvar o registro...");

    preencher(t, "5.102.01");
    // The legal text exists, but its type is purchase while the nature is a sale. The message is
    // expected to quote its description, so the refusal depends on the registered row.
    t.query1->field("LEGISLACAO").setInt(1);
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "A Legislação COMPRAS\nÉ Utilizado somente nos Lançamentos de Compra. Verifique...");

    preencher(t, "5.102.01");
    t.query1->field("TRIBUTO").setNull();
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "CST do ICMS não informado. Preencha o campo para poder salvar o registro...");

    // The regime changes while the screen stays open, and the next save already follows it. The
    // row still has its CST "000", yet the CSOSN is now what is missing.
    regime(1);
    preencher(t, "5.102.01");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(),
              "Empresa Optante pelo Simples Nacional. CSOSN não informado. Preencha o campo para poder salvar o "
              "registro...");
    // The four refused attempts used this same code, so its absence here covers all of them before
    // the save that succeeds.
    EXPECT_FALSE(gravada("5.102.01"));
    preencher(t, "5.102.01");
    t.query1->field("TRIBUTO_SIMPLES_NACIONAL").setString("102");
    t.gravar();
    EXPECT_TRUE(gravada("5.102.01"));
    // None of these columns was set by the test, so they show the defaults of a new nature. The
    // company filter is enough because this is its only row.
    EXPECT_EQ(linhas("SELECT TIPO, GERA_PARTILHA_ICMS, TIPO_OPERACAO_MERCADORIA, CAST(PERCENTUAL_DIFERIMENTO AS INTEGER) "
                     "FROM NATUREZA_OPERACAO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"Saída|1|1|0"});
}

TEST_P(Naturezas, CsosnTypedIsReadAsItReachesTheRow)
{
    // Only 102 is registered, so 999 is the unknown code for both fields.
    executar("INSERT INTO TRIBUTO_SIMPLES_NACIONAL (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '102', 'SEM CREDITO')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_natureza_operacao t;
    t.show();
    // Saved with F10 while the code is still in its field: an unknown code
    // never reaches the row (refused naming the field, the typing kept, the
    // save stopped; emptied, the row is saved without it), a registered one
    // does with its description.
    const struct {
        const char* coluna;
        const char* digitado;
        const char* gravado;
    } casos[] = {
        {"TRIBUTO_SIMPLES_NACIONAL", "999", "<null>"},
        {"TRIBUTO_SIMPLES_NACIONAL", "102", "102"},
        {"TRIBUTO_SIMPLES_CONSUMIDOR", "999", "<null>"},
        {"TRIBUTO_SIMPLES_CONSUMIDOR", "102", "102"},
    };
    int n = 0;
    for (const auto& c : casos) {
        const QString codigo = QStringLiteral("5.102.%1").arg(++n, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(codigo.toStdString());
        preencher(t, codigo);
        // Finds the lookup field by the column it writes. The test stops if there is none, since
        // everything below uses the pointer.
        ui::DataCodeEdit* campo = t.referencia(QString::fromLatin1(c.coluna));
        ASSERT_NE(campo, nullptr);
        // The focus is left in the field on purpose. The function key does not move it, so the
        // save itself has to take in the text still being typed.
        campo->codeEdit()->setFocus();
        digitar(campo->codeEdit(), QString::fromLatin1(c.digitado));
        if (QLatin1String(c.gravado) == QLatin1String("<null>")) {
            d.answerOk();
            telasteste::teclaDeFuncao(&t, Qt::Key_F10);
            EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 999 não está cadastrado em ")))
                << d.lastText().toStdString();
            EXPECT_FALSE(gravada(codigo));
            EXPECT_EQ(campo->codeEdit()->text(), QString::fromLatin1(c.digitado));
            // Emptying the field clears the way for the second save below, which then stores null
            // in the column. For the registered code that same key press is the first and only
            // save.
            digitar(campo->codeEdit(), QString());
        }
        telasteste::teclaDeFuncao(&t, Qt::Key_F10);
        EXPECT_TRUE(gravada(codigo));
        const QStringList gravado =
            linhas(QStringLiteral("SELECT COALESCE(%1, '<null>') FROM NATUREZA_OPERACAO WHERE EMPRESA = :E AND "
                                  "CADASTRO = :C")
                       .arg(QString::fromLatin1(c.coluna)),
                   {{"E", EmpresaAtual}, {"C", codigo}});
        EXPECT_EQ(gravado, QStringList{QString::fromLatin1(c.gravado)});
    }
}

TEST_P(Naturezas, SwitchRulesActOnTheUserNotOnALoadingRow)
{
    // The row breaks both rules at once: commission is on ("2") while the invoice switch is off
    // ("1"), and the SUFRAMA discount is on while its relief is off. If loading applied the rules,
    // one of each pair would change.
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, DESCRICAO_NOTA_FISCAL, TRIBUTO, "
             "GERA_COMISSAO, GERA_DUPLICATA, INCIDE_ICMS_SUFRAMA, DESCONTO_ICMS_SUFRAMA) "
             "VALUES (:E, '5.101.01', 'ANTIGA', 'ANTIGA', '060', '2', '1', '1', '2')",
             {{"E", EmpresaAtual}});
    Tfrmcad_natureza_operacao t;
    t.show();
    // Reads the value in the row behind the screen; the check boxes are examined apart, so the two
    // can be seen to agree.
    auto valor = [&t](const char* c) { return t.query1->field(QString::fromLatin1(c)).asString(); };

    // A stored row keeps what it has, even against the rules.
    irParaCodigo(t, "5.101.01");
    ASSERT_EQ(t.ModoCadastro, 0);
    EXPECT_EQ(valor("GERA_COMISSAO"), "2");
    EXPECT_EQ(valor("GERA_DUPLICATA"), "1");
    EXPECT_EQ(valor("DESCONTO_ICMS_SUFRAMA"), "2");
    EXPECT_TRUE(t.marcador("GERA_COMISSAO")->isChecked());

    // The user's changes follow them.
    t.limpar();
    // On a cleared screen both switches are off. Turning the commission on pulls the invoice
    // switch on with it, and turning the latter off below takes the commission away again.
    t.marcador("GERA_COMISSAO")->click();
    EXPECT_EQ(valor("GERA_COMISSAO"), "2");
    EXPECT_EQ(valor("GERA_DUPLICATA"), "2");
    EXPECT_TRUE(t.marcador("GERA_DUPLICATA")->isChecked());
    t.marcador("GERA_DUPLICATA")->click();
    EXPECT_EQ(valor("GERA_DUPLICATA"), "1");
    EXPECT_EQ(valor("GERA_COMISSAO"), "1");
    EXPECT_FALSE(t.marcador("GERA_COMISSAO")->isChecked());

    // The same rule for three pairs. Relief and discount are both turned on, then the relief is
    // turned off, which must turn the discount off too. Both end at "1", so one pair leaves
    // nothing behind for the next.
    for (const auto& [incide, desconto] : {std::pair{"INCIDE_ICMS_SUFRAMA", "DESCONTO_ICMS_SUFRAMA"},
                                           std::pair{"INCIDE_PIS_COFINS_SUFRAMA", "DESCONTO_PIS_COFINS_SUFRAMA"},
                                           std::pair{"INCIDE_IPI_SUFRAMA", "DESCONTO_IPI_SUFRAMA"}}) {
        SCOPED_TRACE(incide);
        t.marcador(incide)->click();
        t.marcador(desconto)->click();
        EXPECT_EQ(valor(desconto), "2");
        t.marcador(incide)->click();
        EXPECT_EQ(valor(incide), "1");
        EXPECT_EQ(valor(desconto), "1");
    }
    // A discount without its relief is not prevented.
    t.marcador("DESCONTO_IPI_SUFRAMA")->click();
    EXPECT_EQ(valor("DESCONTO_IPI_SUFRAMA"), "2");
}

TEST_P(Naturezas, ANatureInUseIsNotDeleted)
{
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, DESCRICAO_NOTA_FISCAL, TRIBUTO) "
             "VALUES (:E, '5.101.01', 'VENDA', 'VENDA', '000')",
             {{"E", EmpresaAtual}});
    // One product pointing to the nature is enough to count as use.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, TIPO_PRODUTO, NATUREZA_OPERACAO) VALUES (:E, 1, '2', '5.101.01')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_natureza_operacao t;
    t.show();
    irParaCodigo(t, "5.101.01");
    d.answerOk();
    t.excluir();
    EXPECT_EQ(d.lastText(), "Esta Natureza de Operação está sendo utilizada e não pode ser excluída. Verifique...");
    // The row has to be still there after the refusal, or the second part would be deleting
    // nothing.
    EXPECT_TRUE(gravada("5.101.01"));

    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    irParaCodigo(t, "5.101.01");
    // With the product gone the screen asks before deleting, so the queued answer is a Yes and not
    // an OK.
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_FALSE(gravada("5.101.01"));
}

// ---- CEST ----------------------------------------------------------------------------

TEST_P(CadastrosIcms, CestDescriptionInUpperCaseAndTheReservedCodeStaysActive)
{
    // The CEST table is not split by company, so the code is made from the company number, 12
    // giving "12.001". It is deleted before the test, to be sure it is new, and again after it.
    const QString cest = QStringLiteral("%1.001").arg(EmpresaAtual).left(10);
    executar("DELETE FROM CEST WHERE CADASTRO = :C", {{"C", cest}});
    executar("UPDATE OR INSERT INTO CEST (CADASTRO, DESCRICAO, INATIVO) VALUES ('99.999.99', 'OUTROS', '1') "
             "MATCHING (CADASTRO)");
    Tfrmcad_cest t;
    t.show();
    irParaCodigo(t, cest);
    t.activateWindow();
    // Real focus is needed because the test looks at where the Enter key sends it.
    t.mmdescricao->setFocus();
    t.mmdescricao->insertPlainText(QStringLiteral("peças de veículos"));
    // Enter in the description moves on, without a line break.
    QTest::keyClick(t.mmdescricao, Qt::Key_Return);
    EXPECT_FALSE(t.mmdescricao->toPlainText().contains(QLatin1Char('\n')));
    EXPECT_EQ(t.focusWidget(), t.ckinativo);
    // The text inserted in lower case is stored in upper case, accents included, and the record
    // starts as active, with "1" in INATIVO.
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT DESCRICAO, INATIVO FROM CEST WHERE CADASTRO = :C", {{"C", cest}}),
              QStringList{"PEÇAS DE VEÍCULOS|1"});
    EXPECT_TRUE(t.ckinativo->isEnabled());
    irParaCodigo(t, "99.999.99");
    // The box that was enabled for the ordinary code is now locked, because the reserved code may
    // not be made inactive.
    EXPECT_FALSE(t.ckinativo->isEnabled());
    executar("DELETE FROM CEST WHERE CADASTRO = :C", {{"C", cest}});
}

TEST_P(CadastrosIcms, NewNcmOrCestCodePassedOverAgainIsDropped)
{
    // Takes the common base class, so one sequence serves both screens. The code is new, which
    // gives mode 2. Going in and out of the field without typing then returns to mode 1, the blank
    // screen, with the code gone. The dots are removed before comparing because the field's mask
    // may leave them behind.
    const auto passarDeNovo = [](TfrmCadastroBase& t, const QString& codigo) {
        t.show();
        irParaCodigo(t, codigo);
        EXPECT_EQ(t.ModoCadastro, 2);
        t.entrouCodigo();
        t.saiuCodigo();
        EXPECT_EQ(t.ModoCadastro, 1);
        EXPECT_EQ(t.edtCadastro->text().remove('.').trimmed(), QString());
    };
    const QString ncm = QStringLiteral("%1.77.01").arg(EmpresaAtual);
    const QString cest = QStringLiteral("%1.002").arg(EmpresaAtual).left(10);
    // The codes must not exist beforehand: a stored one would load in mode 0 and there would be
    // nothing to drop.
    executar("DELETE FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :C", {{"C", ncm}});
    executar("DELETE FROM CEST WHERE CADASTRO = :C", {{"C", cest}});
    {
        SCOPED_TRACE("NCM");
        Tfrmcad_classificacao_fiscal t;
        passarDeNovo(t, ncm);
    }
    {
        SCOPED_TRACE("CEST");
        Tfrmcad_cest t;
        passarDeNovo(t, cest);
    }
}

// ---- Relief reasons ---------------------------------------------------------------------

TEST_P(CadastrosIcms, ReliefReasonKeepsItsSituationCodes)
{
    // The codes are registered with three digits, while the grid's rows hold them as numbers, so
    // reading them back has to find "020" from 20.
    for (const char* c : {"020", "040"})
        executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                 {{"E", EmpresaAtual}, {"C", c}, {"D", QStringLiteral("CST ") + c}});
    ScriptedDialogs d;
    Tfrmcad_motivo_desoneracao_icms t;
    t.show();
    // The screen proposes the number by itself when shown, so the test reads it instead of typing
    // one.
    const int codigo = t.edtCadastro->text().toInt();
    ASSERT_GT(codigo, 12);
    digitar(t.edtdescricao, "zona franca");
    ASSERT_TRUE(t.entrarGrade()); // the reason is stored before its first row
    // Nobody else took the number, so the reason is stored under the one that was shown.
    EXPECT_EQ(t.edtCadastro->text(), QString::number(codigo));

    auto& grade = t.dbtributo->dados;
    for (const char* tributo : {"040", "20", "99"}) { // "99" is no code of the company
        grade.append();
        grade.field("TRIBUTO_ICMS").setText(QString::fromLatin1(tributo));
        // The unknown "99" also passes: its cell is emptied and the row dropped without a message,
        // so a true result here does not mean that a row was written.
        ASSERT_TRUE(postar(grade));
    }
    // "040" and "20" are stored as 40 and 20 with the numbers 1 and 2, and there is no third row.
    EXPECT_EQ(linhas("SELECT SEQ, TRIBUTO_ICMS FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :C ORDER BY SEQ",
                     {{"C", codigo}}),
              (QStringList{"1|40", "2|20"}));

    // Read again with the descriptions of the company's codes.
    t.limpar();
    irParaCodigo(t, QString::number(codigo));
    ASSERT_EQ(grade.recordCount(), 2);
    grade.first();
    // The number 40 has found the code "040": the description depends on the leading zeros being
    // put back.
    EXPECT_EQ(grade.field("DESCRICAO_TRIBUTO_ICMS").asString(), "CST 040");
    grade.next();
    EXPECT_EQ(grade.field("DESCRICAO_TRIBUTO_ICMS").asString(), "CST 020");

    // The reason goes with its rows.
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :C", {{"C", codigo}}),
              QStringList{"0"});
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :C", {{"C", codigo}}),
              QStringList{"0"});
}

TEST_P(CadastrosIcms, ReliefReasonAndItsRowsTakenByAnotherStationGoToTheNextNumbers)
{
    executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '040', 'CST 040')",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_motivo_desoneracao_icms t;
    t.show();
    // Kept because the screen is expected to change its own code further down.
    const int proposto = t.edtCadastro->text().toInt();
    digitar(t.edtdescricao, "livre comercio");
    // Another station stores a reason under the code shown here.
    executar("INSERT INTO MOTIVO_DESONERACAO_ICMS (CADASTRO, DESCRICAO, INATIVO) VALUES (:C, 'OUTRA ESTACAO', '1')",
             {{"C", proposto}});
    // The duplicate is announced, but entering the grid still succeeds: after the OK the reason is
    // stored under another number instead of being refused.
    d.answerOk();
    ASSERT_TRUE(t.entrarGrade());
    EXPECT_EQ(d.lastText(), "Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique...");
    const int codigo = t.edtCadastro->text().toInt();
    // If 13 was proposed, 13 now belongs to the other station and 14 to this one. The expected
    // text is built from the proposed number plus one, so a jump to a later number would fail.
    EXPECT_EQ(linhas("SELECT CADASTRO, DESCRICAO FROM MOTIVO_DESONERACAO_ICMS WHERE CADASTRO IN (:A, :B) "
                     "ORDER BY CADASTRO",
                     {{"A", proposto}, {"B", codigo}}),
              (QStringList{QStringLiteral("%1|OUTRA ESTACAO").arg(proposto),
                           QStringLiteral("%1|LIVRE COMERCIO").arg(proposto + 1)}));

    // The other station stores a row of this reason while one is typed here.
    auto& grade = t.dbtributo->dados;
    grade.append();
    grade.field("TRIBUTO_ICMS").setText("40");
    // Takes number 1 of this reason while the grid's row is still unposted. The grid's row must
    // then go to 2, this time without a dialog, since no answer is queued.
    executar("INSERT INTO IT_MOTIVO_DESONERACAO_ICMS (CADASTRO, SEQ, TRIBUTO_ICMS) VALUES (:C, 1, 41)",
             {{"C", codigo}});
    EXPECT_TRUE(postar(grade));
    EXPECT_EQ(linhas("SELECT SEQ, TRIBUTO_ICMS FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :C ORDER BY SEQ",
                     {{"C", codigo}}),
              (QStringList{"1|41", "2|40"}));
    // The table is shared by every test: the lookups count its reasons.
    executar("DELETE FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO IN (:A, :B)", {{"A", proposto}, {"B", codigo}});
    executar("DELETE FROM MOTIVO_DESONERACAO_ICMS WHERE CADASTRO IN (:A, :B)", {{"A", proposto}, {"B", codigo}});
}

TEST_P(CadastrosIcms, NcmTaxGridKeys)
{
    const QString ncm = QStringLiteral("%1.02.02").arg(EmpresaAtual);
    estado(EmpresaAtual, "SP");
    falsa("Tfrmcons_aliquota_estado");
    falsa("Tfrmcad_aliquota_estado");
    // The list is static and may hold openings from an earlier test.
    TelaFalsa::abertas.clear();

    ScriptedDialogs d;
    Tfrmcad_classificacao_fiscal t;
    t.show();
    // The code is typed through the calls below: the real focus leaves its field first, or leaving it
    // again later would pass over the new code once more and drop it.
    t.edtdescricao->setFocus();
    irParaCodigo(t, ncm);
    digitar(t.edtdescricao, "porcas");
    auto* g = t.dbimpostos;
    focar(t, g); // stores the NCM and offers an empty row in "Estado"
    ASSERT_EQ(g->currentIndex().column(), 0);
    auto& dados = g->dados;
    // Names the current cell by its column heading, which keeps the checks readable and
    // independent of the position of columns that Enter passes over.
    auto celula = [&] { return g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString(); };

    // Up on the first row goes back to the description.
    tecla(t, Qt::Key_Up);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.edtdescricao));
    focar(t, g);
    g->setCurrentIndex(g->model()->index(0, 0));

    // F4 in "Estado": the state chosen, read as if typed; only codes of at
    // most two characters count, unknown states are emptied.
    struct Escolha {
        const char* resposta;
        const char* estado;
        const char* nome;
    };
    // Each choice starts from what the one before it left. "sp" gives SP; "SPX" is too long and an
    // empty answer is no choice, so SP stays; "XX" is short enough to be read but unknown, so both
    // cells are emptied; " sp " is trimmed and gives SP again.
    const Escolha escolhas[] = {{"sp", "SP", "ESTADO SP"}, {"SPX", "SP", "ESTADO SP"}, {"", "SP", "ESTADO SP"},
                                {"XX", "", ""}, {" sp ", "SP", "ESTADO SP"}};
    for (const Escolha& e : escolhas) {
        SCOPED_TRACE(e.resposta);
        TelaFalsa::resposta = QString::fromLatin1(e.resposta);
        tecla(t, Qt::Key_F4);
        EXPECT_EQ(dados.field("ESTADO").asString(), e.estado);
        EXPECT_EQ(dados.field("NOME_ESTADO").asString(), e.nome);
    }
    EXPECT_EQ(TelaFalsa::indiceRecebido, "IDXNOME_ESTADO");
    EXPECT_EQ(TelaFalsa::modoRecebido, "n");
    EXPECT_EQ(TituloTelaAtiva, t.windowTitle()); // the screen names itself again

    // F3 there opens the state rates' registration, the cell unchanged.
    TelaFalsa::abertas.clear();
    tecla(t, Qt::Key_F3);
    // The fake gives itself no object name, so this name was set when it was opened. It also shows
    // that F3 opened the registration and not the lookup.
    EXPECT_EQ(TelaFalsa::abertas, QStringList{"frmcad_aliquota_estado"});
    EXPECT_EQ(dados.field("ESTADO").asString(), "SP");
    EXPECT_EQ(TituloTelaAtiva, t.windowTitle());

    // Enter passes over the state's name to "MVA"; "." typed there is ","
    // and the value is read as one and a half.
    tecla(t, Qt::Key_Return);
    EXPECT_EQ(celula(), "MVA");
    for (const char* campo : {"MVA", "ICMS ST"}) {
        SCOPED_TRACE(campo);
        ASSERT_EQ(celula(), campo);
        // Opens the cell's editor explicitly and types into it key by key, because the exchange of
        // the point for a comma happens while typing and would not be seen by setting the value.
        g->edit(g->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        QTest::keyClicks(editor, "17.5");
        EXPECT_EQ(editor->text(), "17,5");
        tecla(t, Qt::Key_Return);
    }
    EXPECT_DOUBLE_EQ(dados.field("MVA").asDouble(), 17.5);
    EXPECT_DOUBLE_EQ(dados.field("ICMS_ST").asDouble(), 17.5);
    EXPECT_EQ(celula(), "% Red.ST");
    // Past the last column: the row is posted and a new one offered.
    tecla(t, Qt::Key_Return);
    tecla(t, Qt::Key_Return);
    // Multiplied by ten before the cast so that the decimal survives: 17.5 becomes 175, while a
    // plain cast to integer would hide a lost half.
    EXPECT_EQ(linhas("SELECT ESTADO, CAST(MVA * 10 AS INTEGER), CAST(ICMS_ST * 10 AS INTEGER) "
                     "FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE EMPRESA = :E AND CLASSIFICACAO_FISCAL = :N",
                     {{"E", EmpresaAtual}, {"N", ncm}}),
              QStringList{"SP|175|175"});
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(celula(), "Estado");

    // Enter on the row without a state: "MVA" is the way out to "&Gravar";
    // Up on a row other than the first stays in the grid.
    tecla(t, Qt::Key_Return);
    // Without a state the row will not be stored, so asking for its remaining rates would be
    // pointless; the next Enter leaves the grid.
    EXPECT_EQ(celula(), "MVA");
    tecla(t, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.btnGravar));
    focar(t, g);
    g->setCurrentIndex(g->model()->index(1, 0));
    tecla(t, Qt::Key_Up);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(g));
    // From row 1 the key only moves to row 0 and the focus stays in the grid, unlike at the start
    // of the test, where row 0 gave the focus back to the description.
    EXPECT_EQ(g->currentIndex().row(), 0);

    // Removes the fake lookup, so that later tests do not open it in place of the real screen.
    RegistrarFormulario("Tfrmcons_aliquota_estado", nullptr);
}

TEST_P(CadastrosIcms, ReliefReasonGridKeys)
{
    executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '040', 'CST 040')",
             {{"E", EmpresaAtual}});
    falsa("Tfrmcons_tributo");
    ScriptedDialogs d;
    Tfrmcad_motivo_desoneracao_icms t;
    t.show();
    // No code is typed: the screen already proposes one, and entering the grid stores the reason
    // under it and offers the first row.
    digitar(t.edtdescricao, "teste de teclas");
    auto* g = t.dbtributo;
    focar(t, g);
    auto& dados = g->dados;

    // F4 in "Tributo": a code of the company is taken, any other empties the cell.
    const std::pair<const char*, const char*> escolhas[] = {{"040", "CST 040"}, {"077", ""}, {"040", "CST 040"}};
    for (const auto& [resposta, descricao] : escolhas) {
        // Ends on the same valid code it began with, so the row can be stored afterwards. The
        // unknown one in the middle shows that a choice that fails also clears the earlier
        // description.
        SCOPED_TRACE(resposta);
        TelaFalsa::resposta = QString::fromLatin1(resposta);
        tecla(t, Qt::Key_F4);
        EXPECT_EQ(dados.field("DESCRICAO_TRIBUTO_ICMS").asString(), descricao);
    }
    EXPECT_EQ(dados.field("TRIBUTO_ICMS").asInt(), 40);
    EXPECT_EQ(TelaFalsa::indiceRecebido, "IDXDESCRICAO_TRIBUTO");
    // The index name given to the lookup is a global, so it has to be empty again afterwards or
    // the next lookup opened could inherit it.
    EXPECT_TRUE(IndicePesquisaNome.isEmpty());

    // Enter with a code goes on to the next column; past it a new row, where
    // Enter without a code leaves for "Inativo".
    tecla(t, Qt::Key_Return);
    // Column 1 is the description. The next Enter stores the row and opens row 1, and one more, on
    // a row without a code, leaves the grid.
    EXPECT_EQ(g->currentIndex().column(), 1);
    tecla(t, Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().row(), 1);
    tecla(t, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.ckinativo));
    // Only the row with a code was stored; the empty one offered after it left no trace.
    EXPECT_EQ(linhas("SELECT TRIBUTO_ICMS FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :C",
                     {{"C", t.edtCadastro->text().toInt()}}),
              QStringList{"40"});

    // Up on the first row of "Tributo" goes back to the description.
    focar(t, g);
    // The first row is chosen explicitly, because Up leaves the grid only from there.
    g->setCurrentIndex(g->model()->index(0, 0));
    tecla(t, Qt::Key_Up);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.edtdescricao));
    RegistrarFormulario("Tfrmcons_tributo", nullptr);

    // The reasons are shared by every company: this one goes.
    t.dbtributo->cancelar();
    const int motivo = t.edtCadastro->text().toInt();
    executar("DELETE FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :C", {{"C", motivo}});
    executar("DELETE FROM MOTIVO_DESONERACAO_ICMS WHERE CADASTRO = :C", {{"C", motivo}});
}

// Each fixture needs a line of its own: parameterised tests run only for the suites that are
// instantiated, and those of the derived fixture do not come along with its base.
KELMARIS_ON_BOTH_ENGINES(CadastrosIcms);
KELMARIS_ON_BOTH_ENGINES(Naturezas);
