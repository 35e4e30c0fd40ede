/*
 * Exercises a Qt item model laid over an in-memory dataset, or over another row source, together
 * with the view and delegate it sets up. The dataset tests start from a freshly filled table,
 * describe its columns, and then compare what the model answers with what the table holds. Edits
 * travel the other way: from a cell editor or setData through the column's rules into the field,
 * where they stay pending until post or cancel. Model rows count from 0 and record numbers from 1,
 * so row 2 is record 3. The last test swaps the table for a source of computed rows to show that
 * the model needs no dataset.
 */
#include "platform/ui/table_model.h"
#include "tests/support/scripted_dialogs.h"
#include "ui_fixture.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so edits, filters and indexes left on the table
// by one test don't reach the next.
class TableModel : public ::testing::Test {
protected:
    void SetUp() override { uitest::fillPeople(table); }
    // Returned by value, so a test can change its own copy before setColumns. Tests address cells
    // by position here: 1 is the name, 2 the amount, 3 the date, 4 the CNPJ.
    QList<ui::ColumnSpec> columns() const
    {
        // The amount carries two formats, the first for display with thousands dots and the second
        // for editing without them. The CNPJ mask adds punctuation on screen, while the field
        // stores bare digits.
        return {
            {"CODIGO", "Cadastro", 60},
            {"NOME", "Nome", 200},
            {"VALOR", "Valor", 90, {}, ",0.00", "0.00"},
            {"EMISSAO", "Emissão"},
            {"CNPJ", "CNPJ", 0, {}, {}, {}, "00.000.000/0000-00;0;_"},
        };
    }
    db::MemoryTable table;
};

TEST_F(TableModel, ReadsTheTableInPlace)
{
    // Codes start at 4 because the fixture already holds three rows; that makes 2000 in all, with
    // row i holding code i + 1. Values follow the table's field order, date before amount, unlike
    // columns(). The last row's amount is 2000 * 1.5 = 3000, shown as "3.000,00".
    for (int i = 4; i <= 2000; ++i)
        table.appendRecord({i, QStringLiteral("P%1").arg(i), QVariant(), i * 1.5});
    // Measured after the filling and before the model exists, so growth seen later could come only
    // from the model's setup or reads.
    const size_t before = table.memoryUsed();
    ui::DataTableModel model(table);
    model.setColumns(columns());
    EXPECT_EQ(model.rowCount(), 2000);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.index(1999, 1).data().toString(), "P2000");
    EXPECT_EQ(model.index(1999, 2).data().toString(), "3.000,00");
    EXPECT_EQ(table.memoryUsed(), before);

    // A new row and a changed row show at once: nothing was copied.
    table.appendRecord({2001, "NOVO"});
    EXPECT_EQ(model.rowCount(), 2001);
    EXPECT_EQ(model.index(2000, 1).data().toString(), "NOVO");
    table.first();
    table.edit();
    table.field("NOME").setString("ALTERADO");
    // The change is not posted yet: the model shows the pending value of the record being edited,
    // and cancel below brings the stored name back.
    EXPECT_EQ(model.index(0, 1).data().toString(), "ALTERADO");
    table.cancel();
    EXPECT_EQ(model.index(0, 1).data().toString(), "ANA");

    // Reading cells does not move the dataset's cursor.
    table.setRecNo(5);
    model.index(1500, 1).data();
    EXPECT_EQ(table.recNo(), 5);
}

TEST_F(TableModel, FollowsTheIndexOrderAndFilter)
{
    table.addIndex("NOME_DESC", "NOME", "NOME");
    ui::DataTableModel model(table);
    model.setColumns(columns());
    // The order is switched after the model was built, so the model has to follow the active index
    // at the time of reading and not one remembered from construction.
    table.setIndexName("NOME_DESC");
    EXPECT_EQ(model.index(0, 1).data().toString(), "CARLA");
    // Code 3 is CARLA, first in this order. Dropping it leaves BRUNO then ANA, which shows that
    // the filter and the index apply together.
    table.setFilter([](const db::RowRef& r) { return r.field("CODIGO").asInt() != 3; });
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 1).data().toString(), "BRUNO");
}

TEST_F(TableModel, FormatsCaptionsAndAlignment)
{
    ui::DataTableModel model(table);
    model.setColumns(columns());
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Emissão");
    EXPECT_EQ(model.index(0, 2).data().toString(), "1.234,50");
    // The edit role leaves out the thousands dot, so an editor opens on "1234,50" where the cell
    // shows "1.234,50".
    EXPECT_EQ(model.index(0, 2).data(Qt::EditRole).toString(), "1234,50");
    EXPECT_EQ(model.index(1, 2).data().toString(), "2,68");
    EXPECT_EQ(model.index(0, 3).data().toString(), "31/01/2024");
    EXPECT_EQ(model.index(1, 3).data().toString(), "");
    // Tested with & because the role's value may also carry a vertical alignment flag, which an
    // equality check would trip over.
    EXPECT_TRUE(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
}

TEST_F(TableModel, InactiveRowsInRed)
{
    ui::DataTableModel model(table);
    model.setColumns(columns());
    // INATIVO is not among the model's columns, so the rule has to read it from the dataset's row.
    model.setRowForeground(model.colorWhen("INATIVO", "2"));
    // An invalid variant leaves the colour to the view, so an active row keeps the normal text
    // colour.
    EXPECT_FALSE(model.index(0, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(model.index(2, 1).data(Qt::ForegroundRole).isValid()); // NULL is not inactive
}

TEST_F(TableModel, EditableGridWritesThroughTheFieldsTextSetter)
{
    int setterRuns = 0;
    // The setter gets the text and returns the value to store. The counter shows whether a cell
    // edit goes through it, and how often.
    table.setTextSetter("NOME", [&](db::Field, const QString& t) {
        ++setterRuns;
        return QVariant(t);
    });
    ui::DataTableModel model(table);
    QList<ui::ColumnSpec> cols = columns();
    cols[0].readOnly = true;
    cols[1].charCase = ui::CharCase::Upper;
    model.setColumns(cols);
    // A model starts out read-only; setEditable opens its cells, and a column's own readOnly still
    // wins after that.
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    model.setEditable(true);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);

    // Writing to a cell first brings the dataset to that row and into edit state, as the next two
    // checks show: row 1 is record 2.
    EXPECT_TRUE(model.setData(model.index(1, 2), "1.234,56"));
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(table.state(), db::DatasetState::Edit);
    EXPECT_TRUE(model.setData(model.index(1, 1), "beto"));
    EXPECT_EQ(setterRuns, 1);
    EXPECT_EQ(model.index(1, 1).data().toString(), "BETO");
    EXPECT_TRUE(model.setData(model.index(1, 4), "12.345.678/0001-95"));
    // The three cells were written into one pending record, so a single post stores them together.
    table.post();
    EXPECT_DOUBLE_EQ(table.field("VALOR").asDouble(), 1234.56);
    EXPECT_EQ(table.field("CNPJ").asString(), "12345678000195");
    EXPECT_EQ(model.index(1, 4).data().toString(), "12.345.678/0001-95");

    testsupport::ScriptedDialogs dialogs;
    // The answer is queued first because the refusal opens its dialog inside setData. The
    // exception comes after the user has been told, and the message names the column by its
    // caption.
    dialogs.answerOk();
    EXPECT_THROW(model.setData(model.index(1, 3), "32/01/2024"), ui::SilentAbort);
    EXPECT_EQ(dialogs.lastText(), "'32/01/2024' não é uma data válida para o campo Emissão.");
}

TEST_F(TableModel, DateCellsTakeTheSharedDateMask)
{
    ui::DataTableModel model(table);
    model.setColumns(columns());
    model.setEditable(true);
    QTableView view;
    // Must come before itemDelegate() is asked for, so that the delegate under test is the one in
    // place after the model has set the view up.
    model.setupView(&view);
    view.show();
    const QModelIndex emissao = model.index(0, 3);
    QAbstractItemDelegate* delegado = view.itemDelegate();
    // The viewport is the editor's parent, yet the unique_ptr owns it. Being declared after the
    // view, it is destroyed first and detaches itself from the parent; the reverse order would
    // delete it twice.
    std::unique_ptr<QWidget> editor(delegado->createEditor(view.viewport(), {}, emissao));
    auto* linha = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->inputMask(), ui::EditMask(ui::kDateMask).qtInputMask());
    delegado->setEditorData(editor.get(), emissao);
    EXPECT_EQ(linha->displayText(), "31/01/2024");

    // Emptied: no date. Typed as digits: the date.
    linha->selectAll();
    QTest::keyClick(linha, Qt::Key_Delete);
    delegado->setModelData(editor.get(), &model, emissao);
    table.post();
    EXPECT_TRUE(table.field("EMISSAO").isNull());
    // The mask keeps its blank positions after the deletion, so typing has to start at the first
    // one. The digits 01022024 then fill it as 01/02/2024, day first: 1 February.
    linha->setCursorPosition(0);
    QTest::keyClicks(linha, "01022024");
    delegado->setModelData(editor.get(), &model, emissao);
    table.post();
    EXPECT_EQ(table.field("EMISSAO").asDate(), QDate(2024, 2, 1));
}

TEST_F(TableModel, ACellTurnedUpperCaseAsTypedIsStillStored)
{
    ui::DataTableModel model(table);
    QList<ui::ColumnSpec> cols = columns();
    cols[1].charCase = ui::CharCase::Upper;
    model.setColumns(cols);
    model.setEditable(true);
    QTableView view;
    model.setupView(&view);
    view.show();
    const QModelIndex nome = model.index(0, 1);
    QAbstractItemDelegate* delegado = view.itemDelegate();
    std::unique_ptr<QWidget> editor(delegado->createEditor(view.viewport(), {}, nome));
    auto* linha = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(linha, nullptr);
    delegado->setEditorData(editor.get(), nome);
    linha->selectAll();
    QTest::keyClicks(linha, "carla");
    // QLineEdit::setText clears the modified flag, so a delegate going by that flag alone could
    // mistake text replaced by its upper-case form for text left untouched. The write below has to
    // happen all the same.
    EXPECT_EQ(linha->text(), "CARLA");
    delegado->setModelData(editor.get(), &model, nome);
    table.post();
    EXPECT_EQ(table.field("NOME").asString(), "CARLA");
    // An editor left untouched writes nothing.
    std::unique_ptr<QWidget> outro(delegado->createEditor(view.viewport(), {}, nome));
    delegado->setEditorData(outro.get(), nome);
    table.edit();
    // The field now differs from the text the open editor was loaded with. Writing that text back
    // would undo this change, so the delegate must tell an untouched editor from an edited one.
    table.field("NOME").setString("DIRETO");
    delegado->setModelData(outro.get(), &model, nome);
    EXPECT_EQ(table.field("NOME").asString(), "DIRETO");
    table.cancel();
}

// A text typed into a cell stops at what its column holds (or at the
// column's own limit); a blob's text is not cut.
TEST_F(TableModel, ATextCellTakesNoMoreThanItsColumnHolds)
{
    ui::DataTableModel model(table);
    QList<ui::ColumnSpec> cols = columns();
    ui::ColumnSpec cliente{"NOME_CLIENTE", "Cliente", 100};
    cliente.maxLength = 5;
    // Added after the five usual columns, these two get positions 5 and 6, the numbers used in the
    // loop below.
    cols << cliente << ui::ColumnSpec{"OBS", "Observação", 100};
    model.setColumns(cols);
    model.setEditable(true);
    QTableView view;
    model.setupView(&view);
    view.show();
    const QString digitado = QStringLiteral("12345678901234567890");
    // Twenty digits are typed into each cell. NOME sets no limit in its column spec and keeps ten,
    // NOME_CLIENTE keeps the five set above, and OBS keeps all twenty.
    for (const auto& [coluna, campo, guardado] :
         {std::tuple{1, "NOME", "1234567890"}, std::tuple{5, "NOME_CLIENTE", "12345"},
          std::tuple{6, "OBS", "12345678901234567890"}}) {
        SCOPED_TRACE(campo);
        const QModelIndex celula = model.index(0, coluna);
        QAbstractItemDelegate* delegado = view.itemDelegate();
        std::unique_ptr<QWidget> editor(delegado->createEditor(view.viewport(), {}, celula));
        auto* linha = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(linha, nullptr);
        delegado->setEditorData(editor.get(), celula);
        linha->selectAll();
        QTest::keyClicks(linha, digitado);
        delegado->setModelData(editor.get(), &model, celula);
        table.post();
        EXPECT_EQ(table.field(QLatin1String(campo)).asString(), QLatin1String(guardado));
    }
}

TEST_F(TableModel, ColumnsDeclareAPickListOrAnEllipsisButton)
{
    int clickedRow = -1;
    ui::DataTableModel model(table);
    QList<ui::ColumnSpec> cols = columns();
    cols[1].pickList = {"ANA", "BRUNO"};
    cols[1].bold = true;
    cols[0].buttonClick = [&](int row) { clickedRow = row; };
    model.setColumns(cols);
    model.setEditable(true);
    QTableView view;
    model.setupView(&view);
    view.show();
    view.setFocus();
    EXPECT_TRUE(model.index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    // With no bold asked for, the role stays invalid and the view's own font applies.
    EXPECT_FALSE(model.index(0, 2).data(Qt::FontRole).isValid());

    // Pick list: the values offered, a chosen or typed one handed to the field.
    view.setCurrentIndex(model.index(1, 1));
    view.edit(view.currentIndex());
    auto* combo = qobject_cast<QComboBox*>(view.indexWidget(view.currentIndex()));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "BRUNO");
    combo->setCurrentIndex(0);
    // The second argument decides the outcome: true commits the editor's content to the field,
    // false discards it.
    ui::closeCellEditor(&view, true);
    EXPECT_EQ(view.indexWidget(view.currentIndex()), nullptr);
    EXPECT_EQ(table.field("NOME").asString(), "ANA");
    view.edit(view.currentIndex());
    qobject_cast<QComboBox*>(view.indexWidget(view.currentIndex()))->setEditText("OUTRO");
    ui::closeCellEditor(&view, false); // dropped
    EXPECT_EQ(table.field("NOME").asString(), "ANA");
    // Drops the pending name before the next part moves to another row.
    table.cancel();

    // Ellipsis: the typed text is dropped and the column's action runs on the row.
    view.setCurrentIndex(model.index(2, 0));
    view.edit(view.currentIndex());
    QWidget* editor = view.indexWidget(view.currentIndex());
    ASSERT_NE(editor, nullptr);
    // The editor here is a composite holding a line edit and a button, so the text part is looked
    // up among its children.
    auto* line = editor->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "3");
    line->setText("99");
    // setText clears the modified flag, so it is set by hand to make the text count as typed.
    // Without it, the unchanged code below would prove nothing about the button dropping the text.
    line->setModified(true);
    editor->findChild<QToolButton*>("ellipsis")->click();
    EXPECT_EQ(clickedRow, 2);
    EXPECT_EQ(view.indexWidget(view.currentIndex()), nullptr);
    EXPECT_EQ(table.field("CODIGO").asInt(), 3);
    // Its text part edits as any cell.
    view.edit(view.currentIndex());
    line = view.indexWidget(view.currentIndex())->findChild<QLineEdit*>();
    line->setText("30");
    line->setModified(true);
    ui::closeCellEditor(&view, true);
    EXPECT_EQ(table.field("CODIGO").asInt(), 30);
}

// A column of no data shows its icon on a cleared cell, 3 pixels in from
// the left and 1 from the top, is never edited, and a click on it runs its
// action on the row clicked.
TEST_F(TableModel, AnIconColumnShowsItsIconAndAClickRunsItsAction)
{
    int clickedRow = -1;
    QPixmap vermelho(16, 16);
    vermelho.fill(Qt::red);
    ui::DataTableModel model(table);
    QList<ui::ColumnSpec> cols = columns();
    ui::ColumnSpec abrir{"ABRIR", "Abrir", 40};
    abrir.icon = QIcon(vermelho);
    abrir.iconClick = [&](int row) { clickedRow = row; };
    // Put in second place on purpose: the name moves from position 1 to 2, and the model must
    // still map each later position to its own field.
    cols.insert(1, abrir);
    model.setColumns(cols);
    model.setEditable(true);
    QTableView view;
    model.setupView(&view);
    view.resize(600, 300);
    view.show();
    // The pixel checks below need a window that is really laid out and painted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QModelIndex celula = model.index(1, 1);
    EXPECT_FALSE(celula.data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(celula.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.flags(celula) & Qt::ItemIsEditable);
    EXPECT_EQ(model.index(1, 2).data().toString(), "BRUNO"); // the columns after it keep their fields

    const QRect r = view.visualRect(celula);
    const QImage imagem = view.viewport()->grab().toImage();
    // The icon's first red pixel lies at (3, 1) of the cell. The two checks after it probe just
    // left of the icon and just above it, so a shift either way is caught.
    EXPECT_EQ(imagem.pixelColor(r.topLeft() + QPoint(3, 1)), QColor(Qt::red));
    EXPECT_NE(imagem.pixelColor(r.topLeft() + QPoint(1, 1)), QColor(Qt::red));
    EXPECT_NE(imagem.pixelColor(r.topLeft() + QPoint(3, 0)), QColor(Qt::red));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0, 2)).center());
    EXPECT_EQ(clickedRow, -1); // another column runs nothing
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(clickedRow, 1);
    // The click ran the action without opening an editor, even though the model is editable.
    EXPECT_EQ(view.indexWidget(celula), nullptr);
}

TEST_F(TableModel, RowBeingAppendedShowsAsLastRow)
{
    ui::DataTableModel model(table);
    model.setColumns(columns());
    table.append();
    // The record being appended counts as a row before it is posted: three stored plus one. Cancel
    // takes it away again.
    EXPECT_EQ(model.rowCount(), 4);
    table.field("NOME").setString("NOVA");
    EXPECT_EQ(model.index(3, 1).data().toString(), "NOVA");
    EXPECT_EQ(model.currentRow(), 3);
    table.cancel();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(TableModel, GridAndDatasetShareTheCurrentRow)
{
    ui::DataTableModel model(table);
    model.setColumns(columns());
    QTableView view;
    model.setupView(&view);
    EXPECT_EQ(view.columnWidth(1), 200);
    // A title wider than its column's width widens the column to show it whole.
    const int titulo = view.horizontalHeader()->sectionSizeHint(0);
    // Guards the check further down: if the title fitted within 30 pixels, the narrow column would
    // have no reason to widen.
    ASSERT_GT(titulo, 30);
    QList<ui::ColumnSpec> estreitas = columns();
    estreitas[0].width = 30;
    ui::DataTableModel estreito(table);
    estreito.setColumns(estreitas);
    QTableView outra;
    estreito.setupView(&outra);
    EXPECT_EQ(outra.columnWidth(0), titulo);
    // The sharing is tested both ways: selecting a row in the view moves the dataset, then moving
    // the dataset moves the view's selection.
    view.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(table.recNo(), 3);
    table.first();
    EXPECT_EQ(view.currentIndex().row(), 0);
}

// A source that fetches its rows in windows, as a lookup over a large table.
class WindowedSource : public ui::RowSource {
public:
    int rowCount() const override { return 1000000; }
    int columnIndex(const QString& field) const override { return field == "CODIGO" ? 0 : -1; }
    db::FieldType columnType(int) const override { return db::FieldType::Integer; }
    QVariant value(int row, int) const override
    {
        // Rows come in windows of 100, and one window is held at a time. Rows 999999 and 999950
        // both fall in window 9999, so reading one after the other costs a single fetch; going
        // back and forth between windows would fetch each time.
        const int window = row / 100;
        if (window != loaded_) {
            loaded_ = window;
            ++fetches;
        }
        return row + 1;
    }
    mutable int fetches = 0;

private:
    // Starts at -1, which matches no window, so the first read counts as a fetch. It is mutable,
    // like the counter, because value() is const.
    mutable int loaded_ = -1;
};

TEST(TableModelSource, AnyRowSourceServesTheGrid)
{
    WindowedSource source;
    ui::DataTableModel model(&source);
    model.setColumns({{"CODIGO", "Cadastro"}});
    EXPECT_EQ(model.rowCount(), 1000000);
    EXPECT_EQ(model.index(999999, 0).data().toString(), "1000000");
    EXPECT_EQ(model.index(999950, 0).data().toString(), "999951");
    // Exactly one fetch also means that setting the columns and counting the rows read no cell
    // from another window, such as row 0.
    EXPECT_EQ(source.fetches, 1);
}

} // namespace
