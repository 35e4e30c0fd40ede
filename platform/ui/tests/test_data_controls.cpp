/*
 * Drives the bound form controls (line edit, check box, combo, radio group, code edit, memo) with
 * simulated keys and clicks, then checks both what they show and what the dataset field holds.
 * Controls are bound through a DataSource: moving the dataset loads them without starting an edit,
 * while user input puts the row in Edit state. Typed text stays pending until the control is left
 * or the row is posted, and only then reaches the field, its text setter and its rule. Expected
 * values therefore depend on focus order and on the row the dataset stands on. The last test needs
 * no dataset and covers the mouse wheel over value widgets.
 */
#include "platform/ui/data_controls.h"
#include "tests/support/scripted_dialogs.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QIntValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

using uitest::BoundWindow;

namespace {

// Controls made by these helpers are children of the fixture's window, which deletes them, so
// tests keep plain pointers and never free them. GoogleTest builds a new fixture object for each
// test, so nothing is carried from one to the next.
class DataControls : public BoundWindow {
protected:
    // Binding already shows the current row, so a test may read the text before the window is
    // shown. Formats, masks and case are set by the caller afterwards and must take effect on a
    // control that is already bound.
    ui::DataLineEdit* lineEdit(const QString& field)
    {
        auto* e = new ui::DataLineEdit(window.get());
        e->bind(source.get(), field);
        layout()->addWidget(e);
        return e;
    }
    // A QVBoxLayout constructed with a widget installs itself as that widget's layout, so the
    // result of new needs no keeping. The cast holds only while nothing else gives the window a
    // layout of another type.
    QVBoxLayout* layout()
    {
        if (!window->layout())
            new QVBoxLayout(window.get());
        return static_cast<QVBoxLayout*>(window->layout());
    }
    // A plain widget that takes the focus away.
    QLineEdit* elsewhere()
    {
        if (!other_) {
            other_ = new QLineEdit(window.get());
            layout()->addWidget(other_);
        }
        return other_;
    }
    // Null until elsewhere() is first called; later calls in the same test return the same edit.
    // The window owns it.
    QLineEdit* other_ = nullptr;
};

TEST_F(DataControls, MaskStoresLiteralsOrNotAsDeclared)
{
    table.setRecNo(3);
    auto* withLiterals = lineEdit("CNPJ");
    withLiterals->setEditMask("99.999.999/9999-99");
    auto* other = elsewhere();
    showWindow();
    withLiterals->setFocus();
    // With an input mask, typing fills positions from the cursor on, so the cursor goes to the
    // start first. The fourteen digits then fall between the literals: 12345678000195 becomes
    // 12.345.678/0001-95, stored with its punctuation because the mask has no second part.
    withLiterals->home(false);
    typeAndLeave(withLiterals, "12345678000195", other);
    EXPECT_EQ(table.field("CNPJ").asString(), "12.345.678/0001-95");

    // The 0 in the mask's second part keeps the literals out of the field: the screen still shows
    // punctuation but only the fourteen digits are stored. The value left by the first half is
    // deleted before typing.
    withLiterals->setEditMask("99.999.999/9999-99;0;_");
    withLiterals->setFocus();
    withLiterals->selectAll();
    withLiterals->del();
    withLiterals->home(false);
    typeAndLeave(withLiterals, "98765432000110", other);
    EXPECT_EQ(table.field("CNPJ").asString(), "98765432000110");
}

TEST_F(DataControls, CaseAndMaximumLengthFromTheColumn)
{
    auto* nome = lineEdit("NOME");
    auto* other = elsewhere();
    EXPECT_EQ(nome->maxLength(), 10); // VARCHAR(10)
    nome->setCharCase(ui::CharCase::Upper);
    showWindow();
    nome->setFocus();
    nome->selectAll();
    // Thirteen characters are typed into a column of ten. Spaces count, so the text stops after
    // "joao da si", and the upper case applies to what is stored, not just to what is shown.
    typeAndLeave(nome, "joao da silva", other);
    EXPECT_EQ(table.field("NOME").asString(), "JOAO DA SI");

    nome->setCharCase(ui::CharCase::Lower);
    nome->setFocus();
    nome->selectAll();
    typeAndLeave(nome, "MARIA", other);
    EXPECT_EQ(table.field("NOME").asString(), "maria");
}

TEST_F(DataControls, NumberShowsDisplayFormatAndEditsWithEditFormat)
{
    auto* valor = lineEdit("VALOR");
    valor->setDisplayFormat(",0.00");
    valor->setEditFormat("0.00");
    auto* other = elsewhere();
    // Without focus the display format applies, grouping included; on entry the edit format
    // replaces it, so 1.234,50 turns into 1234,50. Setting the formats after binding must refresh
    // the text for this to hold.
    EXPECT_EQ(valor->text(), "1.234,50");
    showWindow();
    valor->setFocus();
    EXPECT_EQ(valor->text(), "1234,50");
    valor->selectAll();
    // The dot is read as a thousands separator and the comma as the decimal one, giving 2500.755.
    // The field keeps the third decimal; only the text shown after leaving is rounded.
    typeAndLeave(valor, "2.500,755", other);
    EXPECT_DOUBLE_EQ(table.field("VALOR").asDouble(), 2500.755);
    EXPECT_EQ(valor->text(), "2.500,76"); // shown rounded half away, stored as typed

    table.post();
    table.next();
    // As a double, 2.675 lies slightly below the half, so rounding the binary value would give
    // 2,67. The display has to round the decimal digits to reach 2,68.
    EXPECT_EQ(valor->text(), "2,68"); // 2.675

    table.next();
    EXPECT_EQ(valor->text(), ""); // NULL
}

TEST_F(DataControls, BadNumberIsRefusedAndTheFieldKeepsItsValue)
{
    testsupport::ScriptedDialogs dialogs;
    // The answer is queued before typing because the message comes up inside typeAndLeave, when
    // the control hands its text over.
    dialogs.answerOk();
    auto* valor = lineEdit("VALOR");
    valor->setDisplayFormat(",0.00");
    auto* other = elsewhere();
    showWindow();
    valor->setFocus();
    valor->selectAll();
    // Digits and commas are characters a number field accepts, so the text can be typed in full.
    // It fails only when converted, on its second comma.
    typeAndLeave(valor, "12,5,1", other);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.lastText(), "'12,5,1' não é um valor numérico válido para o campo VALOR.");
    EXPECT_DOUBLE_EQ(table.field("VALOR").asDouble(), 1234.5);
    // A refused text stays pending instead of being dropped, while the field keeps 1234.5.
    // Cancelling the row discards it and shows the field's value again in the display format.
    EXPECT_TRUE(valor->hasPendingChange());
    table.cancel();
    EXPECT_FALSE(valor->hasPendingChange());
    EXPECT_EQ(valor->text(), "1.234,50");
}

// A number field takes only what a number is typed with, and the literals of
// its formats; a letter, or an Alt key whose button is elsewhere, types nothing.
TEST_F(DataControls, NumberFieldTakesNoLetters)
{
    auto* valor = lineEdit("VALOR");
    valor->setDisplayFormat(",0.00");
    valor->setEditFormat("0.00");
    auto* codigo = lineEdit("CODIGO");
    codigo->setCharCase(ui::CharCase::Upper); // as screens add number fields through their text helper
    auto* nome = lineEdit("NOME");
    auto* other = elsewhere();
    showWindow();
    struct Caso {
        ui::DataLineEdit* campo;
        const char* digitado;
        const char* texto;
    };
    // Refused characters are skipped one by one and the rest still goes in: "g12a,5x" loses g, a
    // and x and leaves 12,5. Sign, dot and comma pass in "-1.234,5". The text field is the
    // contrast: it takes letters and digits alike. Both VALOR cases write the same field, so the
    // second one's -1234.5 is what remains.
    const Caso casos[] = {
        {valor, "g12a,5x", "12,5"}, {valor, "-1.234,5", "-1.234,5"}, {codigo, "7b8", "78"}, {nome, "ana1", "ANA1"}};
    nome->setCharCase(ui::CharCase::Upper);
    for (const Caso& c : casos) {
        c.campo->setFocus();
        c.campo->selectAll();
        QTest::keyClicks(c.campo, QString::fromUtf8(c.digitado));
        EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.texto)) << c.digitado;
    }
    // Each field left stored what it took.
    EXPECT_DOUBLE_EQ(table.field("VALOR").asDouble(), -1234.5);
    EXPECT_EQ(table.field("CODIGO").asInt(), 78);
    valor->setFocus();
    // Everything is selected so that a letter getting through would replace the whole number and
    // show at once.
    valor->selectAll();
    QTest::keyClick(valor, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(valor->text(), "-1234,50");
    EXPECT_FALSE(valor->hasPendingChange());

    // A format's own literals can be typed; a screen's own validator stays.
    auto* percentual = lineEdit("VALOR");
    percentual->setDisplayFormat("0.00 %");
    percentual->setFocus();
    percentual->selectAll();
    QTest::keyClicks(percentual, "12 %");
    EXPECT_EQ(percentual->text(), "12 %");
    auto* proprio = lineEdit("CLIENTE");
    auto* digitos = new QIntValidator(0, 99, proprio);
    proprio->setValidator(digitos);
    // load() shows the field again, a point where the control could put its own number validator
    // in place. Comparing pointers shows that the one set by the screen survives. Its parent is
    // the edit, which deletes it.
    proprio->load();
    EXPECT_EQ(proprio->validator(), digitos);
}

TEST_F(DataControls, DatesAsDayMonthYear)
{
    testsupport::ScriptedDialogs dialogs;
    auto* emissao = lineEdit("EMISSAO");
    auto* other = elsewhere();
    // No mask is set here: the date field itself brings the day/month/year mask. A NULL date shows
    // as the blank mask, and showing it writes nothing to the field.
    EXPECT_EQ(emissao->text(), "31/01/2024");
    table.next();
    EXPECT_EQ(emissao->displayText(), "__/__/____");
    EXPECT_TRUE(table.field("EMISSAO").isNull());

    showWindow();
    emissao->setFocus();
    emissao->home(false);
    // Only digits are typed; the mask supplies the slashes, so 31122024 reads as 31/12/2024.
    typeAndLeave(emissao, "31122024", other);
    EXPECT_EQ(table.field("EMISSAO").asDate(), QDate(2024, 12, 31));

    dialogs.answerOk();
    emissao->setFocus();
    emissao->home(false);
    // 31/02/2024 fills the mask completely but is no calendar date. It is refused on leaving, and
    // the field keeps the date stored just before.
    typeAndLeave(emissao, "31022024", other);
    EXPECT_EQ(dialogs.lastText(), "'31/02/2024' não é uma data válida para o campo EMISSAO.");
    EXPECT_EQ(table.field("EMISSAO").asDate(), QDate(2024, 12, 31));

    // Clearing the date stores NULL.
    emissao->setFocus();
    emissao->selectAll();
    emissao->del();
    QTest::keyClick(emissao, Qt::Key_Backspace);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(table.field("EMISSAO").isNull());
}

TEST_F(DataControls, FlagCheckBoxStoresTwoForCheckedAndOneForUnchecked)
{
    auto* ativo = new ui::DataCheckBox("Ativo", window.get());
    ativo->bind(source.get(), "ATIVO");
    EXPECT_TRUE(ativo->isChecked()); // "2"
    table.next();
    EXPECT_FALSE(ativo->isChecked()); // "1"
    table.next();
    EXPECT_FALSE(ativo->isChecked()); // NULL
    EXPECT_EQ(table.state(), db::DatasetState::Browse);

    // The row holds NULL, which shows unchecked like "1" does. The first click stores "2" and the
    // second stores "1", so a clicked box does not go back to NULL.
    ativo->click();
    EXPECT_EQ(table.state(), db::DatasetState::Edit);
    EXPECT_EQ(table.field("ATIVO").asString(), "2");
    ativo->click();
    EXPECT_EQ(table.field("ATIVO").asString(), "1");
}

TEST_F(DataControls, ComboStoresTheCodeOrTheText)
{
    auto* tipo = new ui::DataComboBox(window.get());
    // In each pair the first text is shown and the second is stored. A field holding neither code,
    // such as the NULL on the third row, selects nothing, and showing it leaves the dataset in
    // Browse.
    tipo->setCodeItems({{"Física", "F"}, {"Jurídica", "J"}});
    tipo->bind(source.get(), "TIPO");
    EXPECT_EQ(tipo->currentText(), "Jurídica");
    table.next();
    EXPECT_EQ(tipo->currentText(), "Física");
    table.next();
    EXPECT_EQ(tipo->currentIndex(), -1);
    EXPECT_EQ(table.state(), db::DatasetState::Browse);

    tipo->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it by hand. That signal is what makes the combo write the field.
    emit tipo->activated(1); // the user's choice
    EXPECT_EQ(table.field("TIPO").asString(), "J");

    // The list is replaced while bound. From here the label itself is stored, so choosing the
    // first item writes "Física" and not "F".
    tipo->setTextItems({"Física", "Jurídica"});
    tipo->setCurrentIndex(0);
    emit tipo->activated(0);
    EXPECT_EQ(table.field("TIPO").asString(), "Física");
}

TEST_F(DataControls, RadioGroupShowsTheStoredOptionAndStoresTheClickedOne)
{
    auto* tipo = new ui::DataRadioGroup(" Tipo ", window.get());
    tipo->setCodeItems({{"Física", "F"}, {"Jurídica", "J"}});
    tipo->bind(source.get(), "TIPO");
    int userChanges = 0;
    QObject::connect(tipo, &ui::DataRadioGroup::changedByUser, [&] { ++userChanges; });
    EXPECT_EQ(tipo->title(), " Tipo ");
    ASSERT_EQ(tipo->count(), 2);
    EXPECT_EQ(tipo->button(1)->text(), "Jurídica");

    EXPECT_EQ(tipo->currentText(), "Jurídica"); // "J"
    table.next();
    EXPECT_EQ(tipo->currentText(), "Física"); // "F"
    EXPECT_FALSE(tipo->button(1)->isChecked());
    table.next();
    // Moving from "F" to NULL is the delicate step: Qt does not let the checked button of an
    // exclusive group be unchecked directly. The buttons are therefore checked one by one besides
    // the index.
    EXPECT_EQ(tipo->currentIndex(), -1); // NULL: none checked
    EXPECT_FALSE(tipo->button(0)->isChecked());
    EXPECT_FALSE(tipo->button(1)->isChecked());
    EXPECT_EQ(table.state(), db::DatasetState::Browse);
    EXPECT_EQ(userChanges, 0);

    // The click is the first input by the user: it starts the edit, stores the code at once
    // without waiting for the group to lose focus, and emits changedByUser a single time.
    tipo->button(1)->click();
    EXPECT_EQ(table.state(), db::DatasetState::Edit);
    EXPECT_EQ(table.field("TIPO").asString(), "J");
    EXPECT_EQ(userChanges, 1);
    tipo->button(0)->click();
    EXPECT_EQ(table.field("TIPO").asString(), "F");
    EXPECT_EQ(tipo->currentValue(), "F");
    table.post();
    EXPECT_EQ(table.field("TIPO").asString(), "F");

    // Options stored by their text.
    auto* nome = new ui::DataRadioGroup(window.get());
    nome->setTextItems({"ANA", "BRUNO"});
    nome->bind(source.get(), "NOME");
    EXPECT_EQ(nome->currentIndex(), -1); // "CARLA" is no option
    nome->button(1)->click();
    EXPECT_EQ(table.field("NOME").asString(), "BRUNO");
    table.first();
    EXPECT_EQ(nome->currentText(), "ANA");
}

TEST_F(DataControls, RadioGroupWritesNothingWhileARowLoads)
{
    table.edit();
    table.field("TIPO").setString("X"); // a value no option stands for
    table.post();
    int ruleRuns = 0;
    source->setFieldRule("TIPO", [&](db::Field) { ++ruleRuns; });
    auto* tipo = new ui::DataRadioGroup(window.get());
    tipo->setCodeItems({{"Física", "F"}, {"Jurídica", "J"}});
    tipo->bind(source.get(), "TIPO");
    EXPECT_EQ(tipo->currentIndex(), -1);

    table.next();
    table.first();
    table.edit();
    {
        // While the guard lives, a change made by the program reaches the controls but does not
        // run the field's rule. Its scope ends before the checks, so later changes run the rule as
        // usual.
        ui::LoadingGuard loading(*source);
        table.field("TIPO").setString("F");
    }
    EXPECT_EQ(tipo->currentText(), "Física"); // shown, rule quiet
    EXPECT_EQ(ruleRuns, 0);
    table.cancel();
    EXPECT_EQ(tipo->currentIndex(), -1);
    table.edit();
    // Another field is changed so that there is something to post while the group has no option
    // checked. If the group handed over its empty choice before the post, the "X" would be lost.
    table.field("NOME").setString("OUTRO");
    table.post(); // pending changes are handed over before posting: none here
    EXPECT_EQ(table.field("TIPO").asString(), "X");
    EXPECT_EQ(ruleRuns, 0);

    tipo->button(0)->click();
    EXPECT_EQ(ruleRuns, 1);
    EXPECT_EQ(table.field("TIPO").asString(), "F");
}

TEST_F(DataControls, RadioGroupRefusedClickShowsWhatTheFieldHolds)
{
    // The validator's exception passes through the field write and out of click(). By then the
    // group must be back on "J" with nothing pending; otherwise it would show a value the field
    // does not hold.
    table.setValidator("TIPO", [](db::Field f) {
        if (f.asString() == "F")
            throw std::runtime_error("refused");
    });
    auto* tipo = new ui::DataRadioGroup(window.get());
    tipo->setCodeItems({{"Física", "F"}, {"Jurídica", "J"}});
    tipo->bind(source.get(), "TIPO");
    EXPECT_THROW(tipo->button(0)->click(), std::runtime_error);
    EXPECT_EQ(table.field("TIPO").asString(), "J");
    EXPECT_EQ(tipo->currentText(), "Jurídica");
    EXPECT_FALSE(tipo->hasPendingChange());
}

TEST_F(DataControls, LoadingARowFiresNoRuleAndLeavesBrowseStateButTypingEdits)
{
    int ruleRuns = 0;
    source->setFieldRule("NOME", [&](db::Field) { ++ruleRuns; });
    auto* nome = lineEdit("NOME");
    auto* ativo = new ui::DataCheckBox(window.get());
    ativo->bind(source.get(), "ATIVO");
    auto* tipo = new ui::DataComboBox(window.get());
    tipo->setCodeItems({{"Física", "F"}, {"Jurídica", "J"}});
    tipo->bind(source.get(), "TIPO");
    int userChanges = 0;
    QObject::connect(nome, &ui::DataLineEdit::changedByUser, [&] { ++userChanges; });
    QObject::connect(ativo, &ui::DataCheckBox::changedByUser, [&] { ++userChanges; });
    QObject::connect(tipo, &ui::DataComboBox::changedByUser, [&] { ++userChanges; });
    auto* other = elsewhere();

    // The scroll ends on the row it started from, having changed the text, box and list on the
    // way. None of these changes may count as the user's or run the rule.
    table.next();
    table.next();
    table.first();
    EXPECT_EQ(nome->text(), "ANA");
    EXPECT_EQ(table.state(), db::DatasetState::Browse);
    EXPECT_EQ(ruleRuns, 0);
    EXPECT_EQ(userChanges, 0);

    // Values the program sets while loading keep the rules quiet, and show.
    table.edit();
    {
        ui::LoadingGuard loading(*source);
        table.field("NOME").setString("PROGRAMA");
    }
    EXPECT_EQ(ruleRuns, 0);
    EXPECT_EQ(nome->text(), "PROGRAMA");
    table.cancel();
    EXPECT_EQ(nome->text(), "ANA");

    showWindow();
    nome->setFocus();
    nome->selectAll();
    // The first key already starts the edit. changedByUser is emitted once per key, four for
    // "ZECA", whereas the rule waits for the whole text and runs once when the control is left.
    QTest::keyClicks(nome, "ZECA");
    EXPECT_EQ(table.state(), db::DatasetState::Edit);
    EXPECT_EQ(userChanges, 4);
    EXPECT_EQ(ruleRuns, 0); // handed over when the field is left
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ruleRuns, 1);
    EXPECT_EQ(table.field("NOME").asString(), "ZECA");
}

TEST_F(DataControls, PendingTypingReachesTheFieldBeforePost)
{
    auto* nome = lineEdit("NOME");
    showWindow();
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, "DORA");
    // Focus is still in the edit, so nothing has handed the text over yet. The post itself must
    // collect it before the row is written, or "DORA" would be lost.
    table.post(); // without leaving the control
    EXPECT_EQ(table.field("NOME").asString(), "DORA");
    EXPECT_FALSE(nome->hasPendingChange());
}

TEST_F(DataControls, TextSetterOfTheFieldRunsOnWhatIsTyped)
{
    // The setter turns "ELI " into "ELI" and then "ELI!". The control must show the field's value
    // afterwards, not the typed text; a second run over that result would show up as "ELI!!".
    table.setTextSetter("NOME", [](db::Field, const QString& text) { return QVariant(text.trimmed() + "!"); });
    auto* nome = lineEdit("NOME");
    auto* other = elsewhere();
    showWindow();
    nome->setFocus();
    nome->selectAll();
    typeAndLeave(nome, "ELI ", other);
    EXPECT_EQ(table.field("NOME").asString(), "ELI!");
    EXPECT_EQ(nome->text(), "ELI!");
}

TEST_F(DataControls, CodeFieldWithDescriptionAndLookupByButtonOrF4)
{
    auto* cliente = new ui::DataCodeEdit(window.get());
    cliente->bind(source.get(), "CLIENTE");
    cliente->bindDescription(source.get(), "NOME_CLIENTE");
    layout()->addWidget(cliente);
    auto* other = elsewhere();
    EXPECT_EQ(cliente->codeEdit()->text(), "7");
    EXPECT_EQ(cliente->descriptionText(), "ACME");
    EXPECT_FALSE(cliente->descriptionEdit()->isEnabled());

    std::vector<ui::Trigger> asked;
    // The lookup writes the dataset, not the control; code and description follow through their
    // bindings. It runs twice here, so the second edit() is called on a row already being edited.
    cliente->setLookup([&](ui::Trigger t) {
        asked.push_back(t);
        table.edit();
        table.field("CLIENTE").setInt(42);
        table.field("NOME_CLIENTE").setString("INDÚSTRIA");
    });
    showWindow();
    cliente->codeEdit()->setFocus();
    QTest::keyClick(cliente->codeEdit(), Qt::Key_F4);
    cliente->button()->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], ui::Trigger::Key);
    EXPECT_EQ(asked[1], ui::Trigger::Button);
    EXPECT_EQ(cliente->codeEdit()->text(), "42");
    EXPECT_EQ(cliente->descriptionText(), "INDÚSTRIA");
    // A description shows its start: a long one is cut at its end, not its
    // beginning, however it was set.
    EXPECT_EQ(cliente->descriptionEdit()->cursorPosition(), 0);
    cliente->setDescriptionText(QStringLiteral("VENDA DE PRODUCAO DO ESTABELECIMENTO DENTRO DO ESTADO"));
    EXPECT_EQ(cliente->descriptionEdit()->cursorPosition(), 0);

    // Leaving the code runs the screen's leave rule after the code is stored.
    int leftWith = 0;
    // The handler reads the field, not the control, so it gets 15 only if the code was stored
    // before the signal. Emitted too early, it would see the 42 left by the lookup.
    QObject::connect(cliente, &ui::DataCodeEdit::left, [&] { leftWith = table.field("CLIENTE").asInt(); });
    cliente->codeEdit()->setFocus();
    cliente->codeEdit()->selectAll();
    typeAndLeave(cliente->codeEdit(), "15", other);
    EXPECT_EQ(leftWith, 15);
}

// The lookup is where a refused code is mended: F4 and "..." open it over a
// typing the field refused, without telling the refusal again; nothing
// chosen keeps the typing, the row chosen replaces it.
TEST_F(DataControls, LookupOpensOverATypingTheFieldRefuses)
{
    testsupport::ScriptedDialogs dialogs;
    // refuseInput must not return normally: if it did, control would fall to the conversion below
    // and 99 would be stored.
    table.setTextSetter("CLIENTE", [](db::Field, const QString& text) -> QVariant {
        if (text.trimmed() == "99")
            ui::refuseInput("Cliente 99 recusado");
        return QVariant(text.trimmed().toInt());
    });
    auto* cliente = new ui::DataCodeEdit(window.get());
    cliente->bind(source.get(), "CLIENTE");
    layout()->addWidget(cliente);
    auto* other = elsewhere();
    int opened = 0;
    bool choose = false;
    cliente->setLookup([&](ui::Trigger) {
        ++opened;
        if (choose) {
            table.edit();
            table.field("CLIENTE").setInt(42);
        }
    });
    showWindow();
    cliente->codeEdit()->setFocus();
    cliente->codeEdit()->selectAll();
    dialogs.answerOk();
    typeAndLeave(cliente->codeEdit(), "99", other);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.lastText(), "Cliente 99 recusado");
    // The refused 99 is still in the edit and the field still holds 7. Opening the lookup by key
    // and by button must not hand 99 over again, which would add a second message to the one
    // already shown.
    cliente->codeEdit()->setFocus();
    QTest::keyClick(cliente->codeEdit(), Qt::Key_F4);
    QTest::mouseClick(cliente->button(), Qt::LeftButton);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(cliente->codeEdit()->text(), "99");
    EXPECT_EQ(table.field("CLIENTE").asInt(), 7);
    choose = true;
    // This time the lookup sets the field. The new value must replace the pending 99 in the
    // control; if the typing stayed pending, it could be handed over later on top of the chosen
    // 42.
    QTest::keyClick(cliente->codeEdit(), Qt::Key_F4);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(table.field("CLIENTE").asInt(), 42);
    EXPECT_EQ(cliente->codeEdit()->text(), "42");
}

TEST_F(DataControls, MemoShowsAndStoresBlobText)
{
    auto* obs = new ui::DataMemo(window.get());
    obs->bind(source.get(), "OBS");
    layout()->addWidget(obs);
    auto* other = elsewhere();
    EXPECT_EQ(obs->toPlainText(), "primeira");
    EXPECT_EQ(table.state(), db::DatasetState::Browse);
    table.next();
    EXPECT_EQ(obs->toPlainText(), "");
    showWindow();
    obs->setFocus();
    // The second row's memo is empty, so typing needs no selection first. Return adds a line
    // break, stored as a single "\n", and the text reaches the field only when the memo is left.
    QTest::keyClicks(obs, "linha 1");
    QTest::keyClick(obs, Qt::Key_Return);
    QTest::keyClicks(obs, "linha 2");
    EXPECT_EQ(table.state(), db::DatasetState::Edit);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(table.field("OBS").asString(), "linha 1\nlinha 2");
}

} // namespace

// A handler reached while the controls show or store a row may drop another
// control of the screen, or the whole screen with its source (a queued close
// run by a nested event loop): the controls left go on, nothing is told to
// what is gone, and the row keeps what was typed.
TEST_F(DataControls, AControlOrTheScreenDestroyedWhileARowIsShownLeavesTheRestWorking)
{
    enum class Gone { Control, Screen };
    enum class Trigger { Scroll, RuleSetsTheField, PostWhileTyping };
    struct Case {
        const char* what;
        Gone gone;
        Trigger trigger;
    };
    const Case cases[] = {
        {"another control, at a scroll", Gone::Control, Trigger::Scroll},
        {"another control, when a rule sets the field", Gone::Control, Trigger::RuleSetsTheField},
        {"the screen, once the row is shown", Gone::Screen, Trigger::Scroll},
        {"the screen, at a post with typing pending", Gone::Screen, Trigger::PostWhileTyping},
    };
    showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one table and leave their names on its first row. The scroll cases land
        // on the second row, which no case changes, so BRUNO is expected both times.
        table.first();
        // The screen owns its controls and its source.
        QPointer<QWidget> screen = new QWidget(window.get());
        new QVBoxLayout(screen);
        layout()->addWidget(screen);
        QPointer<ui::DataSource> ds = new ui::DataSource(&table, screen);
        const auto control = [&](const QString& field) {
            auto* e = new ui::DataLineEdit(screen);
            e->bind(ds, field);
            screen->layout()->addWidget(e);
            return QPointer<ui::DataLineEdit>(e);
        };
        const QPointer<ui::DataLineEdit> nome = control("NOME");
        // Bound to the same field as nome, so one change concerns both edits. It is the control
        // that gets deleted, possibly from inside nome's own textChanged while the row is still
        // being shown.
        const QPointer<ui::DataLineEdit> copia = control("NOME");
        const QPointer<ui::DataLineEdit> codigo = control("CODIGO");
        screen->show();
        // Typing changes the text too: the post's own round is the one that destroys.
        bool armed = c.trigger != Trigger::PostWhileTyping;
        const auto destroy = [&] {
            if (!armed)
                return;
            // Cleared before deleting, because several signals lead here and deleting may set off
            // others. The deletion thus happens once per case.
            armed = false;
            if (c.gone == Gone::Control)
                delete copia.data();
            else
                delete screen.data();
        };
        // A control's own change signal may drop another control; the
        // source's signals, the whole screen.
        if (c.gone == Gone::Control)
            QObject::connect(nome, &QLineEdit::textChanged, destroy);
        QObject::connect(ds, &ui::DataSource::rowLoaded, destroy);
        QObject::connect(ds, &ui::DataSource::fieldChanged, destroy);

        switch (c.trigger) {
        case Trigger::Scroll:
            table.next();
            break;
        case Trigger::RuleSetsTheField:
            table.edit();
            table.field("NOME").setString("REGRA");
            table.post();
            break;
        case Trigger::PostWhileTyping:
            nome->setFocus();
            nome->selectAll();
            QTest::keyClicks(nome, "ZECA");
            // Armed only now, so that the typing above cannot trigger the deletion. The screen
            // goes while post() is running, and the row must still be written with "ZECA".
            armed = true;
            table.post();
            break;
        }
        QApplication::processEvents();
        // Shows that the deletion really ran; without this, a case whose signal never came would
        // pass without testing anything.
        EXPECT_FALSE(armed);
        const QString expected = c.trigger == Trigger::Scroll            ? QStringLiteral("BRUNO")
                                 : c.trigger == Trigger::RuleSetsTheField ? QStringLiteral("REGRA")
                                                                          : QStringLiteral("ZECA");
        EXPECT_EQ(table.field("NOME").asString(), expected);
        EXPECT_EQ(table.state(), db::DatasetState::Browse);
        if (c.gone == Gone::Screen) {
            EXPECT_TRUE(screen.isNull());
            EXPECT_TRUE(ds.isNull());
            // The dataset outlives the screen and tells nobody.
            table.next();
            // The source and the controls went with the screen, so the checks below would go
            // through null pointers.
            continue;
        }
        EXPECT_TRUE(copia.isNull());
        ASSERT_FALSE(ds.isNull());
        EXPECT_EQ(nome->text(), expected);
        EXPECT_EQ(codigo->text(), table.field("CODIGO").asString());
        // The controls left keep showing the rows.
        table.last();
        EXPECT_EQ(nome->text(), "CARLA");
        EXPECT_EQ(codigo->text(), "3");
        // The connected lambdas refer to locals of this loop turn. Deleting the screen destroys
        // the signals' senders, and the connections with them, before those locals end; in the
        // other cases the handler has already done it.
        delete screen.data();
    }
}

// The wheel over a list, spin box or date the user is not in scrolls the page
// that holds it and leaves the value; in the control, it steps the value.
TEST(WheelOverValues, OnlyTheControlWithTheFocusTakesTheWheel)
{
    QScrollArea janela;
    auto* pagina = new QWidget;
    auto* colunas = new QVBoxLayout(pagina);
    auto* campo = new QLineEdit;
    auto* lista = new QComboBox;
    lista->addItems({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")});
    // The middle item, so that a step of the wheel has room in either direction.
    lista->setCurrentIndex(1);
    auto* numero = new QSpinBox;
    numero->setValue(5);
    auto* data = new QDateEdit(QDate(2026, 3, 10));
    colunas->addWidget(campo);
    for (QWidget* w : std::initializer_list<QWidget*>{lista, numero, data}) {
        // The gaps are larger than the 200-pixel window, so the page has to scroll to reach each
        // control, leaving it room to scroll back up.
        colunas->addSpacing(400);
        colunas->addWidget(w);
    }
    // The scroll area takes ownership of the page, and the page owns the widgets its layout holds,
    // so they all go with the local variable.
    janela.setWidget(pagina);
    janela.resize(300, 200);
    janela.show();
    QCoreApplication::processEvents();

    const auto valor = [&](QWidget* w) -> QVariant {
        if (w == lista)
            return lista->currentIndex();
        if (w == numero)
            return numero->value();
        return data->date();
    };
    const auto rodar = [&](QWidget* sob) {
        const QPointF ponto(sob->rect().center());
        // An angle delta of 120 is one notch of an ordinary wheel, turned upwards. Over the page
        // it scrolls towards the top; over a focused control it steps the value.
        QWheelEvent roda(ponto, sob->mapToGlobal(ponto), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(sob, &roda);
        QCoreApplication::processEvents();
    };
    for (QWidget* w : std::initializer_list<QWidget*>{lista, numero, data}) {
        SCOPED_TRACE(w->metaObject()->className());
        janela.ensureWidgetVisible(w);
        QCoreApplication::processEvents();
        campo->setFocus(Qt::TabFocusReason);
        const QVariant antes = valor(w);
        const int rolagem = janela.verticalScrollBar()->value();
        // At the top an upward notch could not move the page, and the check that it scrolls would
        // prove nothing.
        ASSERT_GT(rolagem, 0);
        rodar(w);
        EXPECT_EQ(valor(w), antes);
        EXPECT_TRUE(campo->hasFocus());
        EXPECT_LT(janela.verticalScrollBar()->value(), rolagem) << "the page scrolls instead";

        // The notch before has scrolled the page, so the control is brought into view again before
        // it takes the focus.
        janela.ensureWidgetVisible(w);
        QCoreApplication::processEvents();
        w->setFocus(Qt::TabFocusReason);
        rodar(w);
        // Only a difference is checked, since the direction varies: the list goes up to index 0
        // while the number rises to 6.
        EXPECT_NE(valor(w), antes);
    }
}
