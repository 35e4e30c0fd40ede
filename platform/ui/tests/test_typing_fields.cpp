// Date and amount fields take what a user types after entering them with a
// click or by the keyboard: an empty field stays empty until typed into, a
// field holding a value has it selected so the typing replaces it, dates
// typed as digits fill the mask from the left, amounts take the comma.
#include "platform/ui/data_controls.h"
#include "platform/ui/table_model.h"
#include "tests/support/scripted_dialogs.h"
#include "ui_fixture.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct CasoDigitacao {
    const char* nome;
    const char* campo;   // column typed into
    int linha;           // row of the fixture (0 holds values, 2 holds none)
    bool clique;         // entered by a click in the middle of the field, else by Tab
    const char* digitado;
    const char* mostrado; // what the field shows once left
};

const CasoDigitacao kCasos[] = {
    {"data vazia, clique", "EMISSAO", 2, true, "31122026", "31/12/2026"},
    {"data vazia, tab", "EMISSAO", 2, false, "31122026", "31/12/2026"},
    {"data preenchida, clique", "EMISSAO", 0, true, "15032025", "15/03/2025"},
    {"data preenchida, tab", "EMISSAO", 0, false, "15032025", "15/03/2025"},
    {"data e hora vazia", "REGISTRO", 2, true, "31122026", "31/12/2026"},
    {"data e hora preenchida", "REGISTRO", 0, true, "01022026", "01/02/2026"},
    {"valor vazio, clique", "VALOR", 2, true, "1234,5", "1.234,50"},
    {"valor vazio, tab", "VALOR", 2, false, "1234,5", "1.234,50"},
    {"valor preenchido, clique", "VALOR", 0, true, "99,9", "99,90"},
};

class CamposDigitados : public uitest::BoundWindow {
protected:
    void SetUp() override
    {
        BoundWindow::SetUp();
        // The fixture's columns and a date-and-time one.
        table.clearFields();
        table.addField("NOME", db::FieldType::VarChar, 10);
        table.addField("EMISSAO", db::FieldType::Date);
        table.addField("VALOR", db::FieldType::Double);
        table.addField("REGISTRO", db::FieldType::DateTime);
        table.open();
        table.appendRecord({"ANA", QDate(2024, 1, 31), 1234.5, QDateTime(QDate(2024, 1, 31), QTime(10, 30))});
        table.appendRecord({"BRUNO", QVariant(), 2.675, QVariant()});
        table.appendRecord({"CARLA", QVariant(), QVariant(), QVariant()});
        table.first();
    }
    // The row of the case, its field emptied again on the row without values.
    void irParaLinha(int linha, const char* campo)
    {
        table.first();
        for (int i = 0; i < linha; ++i)
            table.next();
        if (linha == 2) {
            table.edit();
            table.field(QString::fromLatin1(campo)).setValue(QVariant());
            table.post();
        }
    }
};

TEST_F(CamposDigitados, BoundFieldTakesWhatIsTyped)
{
    testsupport::ScriptedDialogs dialogos; // any refusal fails the test
    auto* layout = new QVBoxLayout(window.get());
    auto* antes = new QLineEdit(window.get());
    layout->addWidget(antes);
    QHash<QString, ui::DataLineEdit*> campos;
    for (const char* c : {"EMISSAO", "REGISTRO", "VALOR"}) {
        auto* e = new ui::DataLineEdit(window.get());
        e->bind(source.get(), QString::fromLatin1(c));
        layout->addWidget(e);
        campos.insert(QString::fromLatin1(c), e);
    }
    campos["VALOR"]->setDisplayFormat(",0.00");
    campos["VALOR"]->setEditFormat("0.00");
    auto* depois = new QLineEdit(window.get());
    layout->addWidget(depois);
    showWindow();
    for (const CasoDigitacao& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        irParaLinha(caso.linha, caso.campo);
        ui::DataLineEdit* e = campos[QString::fromLatin1(caso.campo)];
        // Looks empty or shows its value; entering never fills it.
        const QString antesDeEntrar = e->displayText();
        if (caso.clique) {
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() / 2, e->height() / 2));
        } else {
            // From the field before it, by Tab.
            QWidget* anterior = e->previousInFocusChain();
            anterior->setFocus();
            QTest::keyClick(anterior, Qt::Key_Tab);
        }
        QApplication::processEvents();
        ASSERT_TRUE(e->hasFocus());
        if (caso.linha == 2)
            EXPECT_EQ(e->displayText(), antesDeEntrar);
        QTest::keyClicks(e, QString::fromLatin1(caso.digitado));
        depois->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(e->text(), QString::fromUtf8(caso.mostrado));
        table.post();
        const db::Field f = table.field(QString::fromLatin1(caso.campo));
        if (QString::fromLatin1(caso.campo) == QLatin1String("VALOR"))
            EXPECT_DOUBLE_EQ(f.asDouble(), QString::fromUtf8(caso.mostrado).remove('.').replace(',', '.').toDouble());
        else
            EXPECT_EQ(f.asDate(), QDate::fromString(QString::fromLatin1(caso.mostrado), "dd/MM/yyyy"));
    }
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_F(CamposDigitados, SameDayTypedAgainKeepsTheStoredTime)
{
    auto* layout = new QVBoxLayout(window.get());
    auto* e = new ui::DataLineEdit(window.get());
    e->bind(source.get(), "REGISTRO");
    auto* depois = new QLineEdit(window.get());
    layout->addWidget(e);
    layout->addWidget(depois);
    showWindow();
    EXPECT_EQ(e->text(), "31/01/2024");
    e->setFocus();
    QTest::keyClicks(e, "31012024");
    depois->setFocus();
    QApplication::processEvents();
    table.post();
    EXPECT_EQ(table.field("REGISTRO").asDateTime(), QDateTime(QDate(2024, 1, 31), QTime(10, 30)));
}

TEST_F(CamposDigitados, GridCellTakesWhatIsTyped)
{
    testsupport::ScriptedDialogs dialogos;
    ui::DataTableModel modelo(table);
    modelo.setColumns({{"NOME", "Nome", 100}, {"EMISSAO", "Emissão", 90}, {"VALOR", "Valor", 90, {}, ",0.00", "0.00"}});
    modelo.setEditable(true);
    auto* layout = new QVBoxLayout(window.get());
    auto* grade = new QTableView(window.get());
    layout->addWidget(grade);
    modelo.setupView(grade);
    showWindow();
    for (const CasoDigitacao& caso : kCasos) {
        const QString campo = QString::fromLatin1(caso.campo);
        if (campo == QLatin1String("REGISTRO") || caso.clique)
            continue; // a cell is entered by the keyboard and shows dates of date columns
        SCOPED_TRACE(caso.nome);
        irParaLinha(caso.linha, caso.campo);
        const QModelIndex celula = modelo.index(caso.linha, campo == QLatin1String("VALOR") ? 2 : 1);
        grade->setFocus();
        grade->setCurrentIndex(celula);
        // The first key opens the cell's editor and is typed in it; the editor takes the rest.
        const QString digitado = QString::fromLatin1(caso.digitado);
        QTest::keyClicks(grade, digitado.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grade);
        QTest::keyClicks(editor, digitado.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        table.post();
        EXPECT_EQ(celula.data().toString(), QString::fromUtf8(caso.mostrado));
    }
    EXPECT_TRUE(dialogos.shown().empty());
}

} // namespace
