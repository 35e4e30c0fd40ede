// Date and amount fields take what a user types after entering them with a
// click or by the keyboard: an empty field stays empty until typed into, a
// field holding a value has it selected so the typing replaces it, dates
// typed as digits fill the mask from the left, amounts take the comma.
#include "platform/ui/data_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "platform/ui/table_model.h"
#include "tests/support/scripted_dialogs.h"
#include "ui_fixture.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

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
    // Bound edits of the columns, in order, the amount with its formats.
    QHash<QString, ui::DataLineEdit*> vincular(QVBoxLayout* layout, std::initializer_list<const char*> colunas)
    {
        QHash<QString, ui::DataLineEdit*> campos;
        for (const char* c : colunas) {
            auto* e = new ui::DataLineEdit(window.get());
            e->bind(source.get(), QString::fromLatin1(c));
            layout->addWidget(e);
            campos.insert(QString::fromLatin1(c), e);
        }
        campos["VALOR"]->setDisplayFormat(",0.00");
        campos["VALOR"]->setEditFormat("0.00");
        return campos;
    }
    // An editable grid of the name, the date and the amount, in the window.
    QTableView* grade(ui::DataTableModel& modelo)
    {
        modelo.setColumns({{"NOME", "Nome", 100}, {"EMISSAO", "Emissão", 90}, {"VALOR", "Valor", 90, {}, ",0.00", "0.00"}});
        modelo.setEditable(true);
        auto* layout = new QVBoxLayout(window.get());
        auto* g = new QTableView(window.get());
        layout->addWidget(g);
        modelo.setupView(g);
        return g;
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
    QHash<QString, ui::DataLineEdit*> campos = vincular(layout, {"EMISSAO", "REGISTRO", "VALOR"});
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
    QTableView* grade = this->grade(modelo);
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

// A number or date typed in the program's form reaches the field as it reads,
// read once by the control: the stored value, and what a field's rule gets,
// are exactly what was typed, in a bound edit and in a grid cell alike.
struct CasoLido {
    const char* digitado;
    QVariant lido;
};

const CasoLido kLidos[] = {
    {"12,90", 12.9}, {"1.234,56", 1234.56}, {"-3", -3.0}, {"0,1", 0.1}, {"2,5", 2.5},
    {"15/03/2027", QDate(2027, 3, 15)},
};

class ValoresLidos : public CamposDigitados {
protected:
    // A rule on both fields: it notes what it receives and keeps it.
    void comRegra()
    {
        for (const char* campo : {"VALOR", "EMISSAO"})
            table.setValueSetter(QLatin1String(campo), [this](db::Field, const db::Typed& t) {
                recebidos.append(t);
                return t.value;
            });
    }
    static QString campoDo(const CasoLido& c)
    {
        return c.lido.typeId() == QMetaType::QDate ? QStringLiteral("EMISSAO") : QStringLiteral("VALOR");
    }
    void conferir(const CasoLido& caso, bool regra)
    {
        table.post();
        EXPECT_EQ(table.field(campoDo(caso)).value(), caso.lido);
        if (!regra)
            return;
        ASSERT_EQ(recebidos.size(), 1);
        EXPECT_EQ(recebidos.first().text.remove(QLatin1Char('_')), QString::fromLatin1(caso.digitado));
        EXPECT_EQ(recebidos.first().value, caso.lido);
        recebidos.clear();
    }
    QList<db::Typed> recebidos;
};

TEST_F(ValoresLidos, BoundEditStoresWhatIsTyped)
{
    for (const bool regra : {false, true}) {
        SCOPED_TRACE(regra ? "com regra" : "sem regra");
        testsupport::ScriptedDialogs dialogos; // any refusal fails the test
        window = std::make_unique<QWidget>();
        if (regra)
            comRegra();
        auto* layout = new QVBoxLayout(window.get());
        QHash<QString, ui::DataLineEdit*> campos = vincular(layout, {"VALOR", "EMISSAO"});
        auto* depois = new QLineEdit(window.get());
        layout->addWidget(depois);
        showWindow();
        for (const CasoLido& caso : kLidos) {
            SCOPED_TRACE(caso.digitado);
            table.first();
            // Entering selects what the field holds: the typing replaces it.
            ui::DataLineEdit* e = campos[campoDo(caso)];
            depois->setFocus();
            e->setFocus();
            QTest::keyClicks(e, QString::fromLatin1(caso.digitado));
            depois->setFocus();
            QApplication::processEvents();
            conferir(caso, regra);
        }
        EXPECT_TRUE(dialogos.shown().empty());
    }
}

TEST_F(ValoresLidos, GridCellStoresWhatIsTyped)
{
    for (const bool regra : {false, true}) {
        SCOPED_TRACE(regra ? "com regra" : "sem regra");
        testsupport::ScriptedDialogs dialogos;
        window = std::make_unique<QWidget>();
        if (regra)
            comRegra();
        ui::DataTableModel modelo(table);
        QTableView* grade = this->grade(modelo);
        showWindow();
        for (const CasoLido& caso : kLidos) {
            SCOPED_TRACE(caso.digitado);
            table.first();
            const QModelIndex celula = modelo.index(0, campoDo(caso) == QLatin1String("VALOR") ? 2 : 1);
            grade->setFocus();
            grade->setCurrentIndex(celula);
            QTest::keyClick(grade, Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_NE(editor, grade);
            auto* linha = qobject_cast<QLineEdit*>(editor);
            ASSERT_NE(linha, nullptr);
            linha->selectAll();
            QTest::keyClicks(editor, QString::fromLatin1(caso.digitado));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            conferir(caso, regra);
        }
        EXPECT_TRUE(dialogos.shown().empty());
    }
}

// A cell's text that does not read is told naming the column; the cell
// keeps its value, and the grid takes what is typed after.
TEST_F(ValoresLidos, ARefusedCellLeavesTheGridTakingWhatFollows)
{
    testsupport::ScriptedDialogs dialogos;
    ui::DataTableModel modelo(table);
    QTableView* grade = this->grade(modelo);
    showWindow();
    table.first();
    const auto digitar = [&](int coluna, const QString& texto) {
        grade->setFocus();
        grade->setCurrentIndex(modelo.index(0, coluna));
        QTest::keyClick(grade, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    dialogos.answerOk();
    digitar(2, "1,2,3");
    EXPECT_EQ(dialogos.lastText(), "'1,2,3' não é um valor numérico válido para o campo Valor.");
    EXPECT_EQ(table.field("VALOR").asDouble(), 1234.5);
    digitar(2, "7,5");
    EXPECT_EQ(table.field("VALOR").asDouble(), 7.5);
    digitar(1, "15032027");
    EXPECT_EQ(table.field("EMISSAO").asDate(), QDate(2027, 3, 15));
    EXPECT_EQ(dialogos.shown().size(), 1u);
}

// A value shown with its thousands dot, edited where it shows, reads back as shown.
TEST_F(ValoresLidos, FormattedValueEditedAgainReadsAsShown)
{
    testsupport::ScriptedDialogs dialogos;
    auto* layout = new QVBoxLayout(window.get());
    auto* e = new ui::DataLineEdit(window.get());
    e->bind(source.get(), "VALOR");
    e->setDisplayFormat(",0.00"); // no edit format: edited as shown
    layout->addWidget(e);
    ui::DataTableModel modelo(table);
    modelo.setColumns({{"VALOR", "Valor", 90, {}, ",0.00"}});
    modelo.setEditable(true);
    auto* grade = new QTableView(window.get());
    layout->addWidget(grade);
    modelo.setupView(grade);
    auto* depois = new QLineEdit(window.get());
    layout->addWidget(depois);
    showWindow();
    table.first();
    e->setFocus();
    EXPECT_EQ(e->text(), "1.234,50");
    e->end(false);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, "7");
    depois->setFocus();
    QApplication::processEvents();
    table.post();
    EXPECT_EQ(table.field("VALOR").asDouble(), 1234.57);

    grade->setFocus();
    grade->setCurrentIndex(modelo.index(0, 0));
    QTest::keyClick(grade, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1.234,57");
    editor->end(false);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "8");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    table.post();
    EXPECT_EQ(table.field("VALOR").asDouble(), 1234.58);
    EXPECT_TRUE(dialogos.shown().empty());
}

} // namespace

// A number typed into a plain edit of a screen's own reads as in a bound
// edit. What does not read is told naming the field as it is left (by Tab,
// by Enter, by a click on a button), or with the field's own message where
// it has one; the typing stays, the focus with it, and the button clicked is
// not pressed. Nothing is ever taken as 0 without a word.
enum class Saida { Tab, Enter, Botao };
struct CasoEditSimples {
    const char* digitado;
    bool proprio; // the edit with its own message
    Saida saida;
    std::optional<double> lido; // none: refused
    const char* mensagem;
};

const CasoEditSimples kEditsSimples[] = {
    {"12,90", false, Saida::Tab, 12.9, nullptr},
    {"1.234,56", false, Saida::Enter, 1234.56, nullptr},
    {"-3", false, Saida::Botao, -3.0, nullptr},
    {"", false, Saida::Tab, 0.0, nullptr},
    {"abc", false, Saida::Tab, std::nullopt, "'abc' não é um valor numérico válido para o campo Valor Pago."},
    {"1,2,3", false, Saida::Enter, std::nullopt, "'1,2,3' não é um valor numérico válido para o campo Valor Pago."},
    {"12x", false, Saida::Botao, std::nullopt, "'12x' não é um valor numérico válido para o campo Valor Pago."},
    {"0,5", true, Saida::Enter, 0.5, nullptr},
    {"x", true, Saida::Tab, std::nullopt, "Juros Inválidos: x. Verifique..."},
    {"--2", true, Saida::Botao, std::nullopt, "Juros Inválidos: --2. Verifique..."},
};

// A bound field laid out beside its label, without the label naming it as
// its buddy (a grid's cell to its left or above it, a form's row, a box
// before it, the field inside a composite, a row of fields after one label,
// a table of fields with a label on each row and a heading on each column, a
// titled box around fields without labels): a refusal names it by what the
// screen shows, never by the column's name.
TEST_F(CamposDigitados, ARefusalNamesAFieldByTheLabelLaidOutBeforeIt)
{
    enum class Arranjo { Grade, Formulario, Linha, SemRotulo, Acima, LinhaDeCampos, Tabela, Caixa, AcimaSemCabecalho };
    const struct {
        Arranjo arranjo;
        const char* nome;
    } casos[] = {{Arranjo::Grade, "Instrução Cobrança"}, {Arranjo::Formulario, "Valor do Frete"},
                 {Arranjo::Linha, "Desconto"}, {Arranjo::SemRotulo, "VALOR"},
                 {Arranjo::Acima, "Emissão"}, {Arranjo::LinhaDeCampos, "Vencimentos"},
                 {Arranjo::Tabela, "Horas Extras (Realizado)"}, {Arranjo::Caixa, "Tamanhos da Grade"},
                 // A label over another row's field is that field's, not a heading.
                 {Arranjo::AcimaSemCabecalho, "VALOR"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        window = std::make_unique<QWidget>();
        auto* e = new ui::DataLineEdit(window.get());
        e->bind(source.get(), QStringLiteral("VALOR"));
        auto* depois = new QLineEdit(window.get());
        auto* topo = new QVBoxLayout(window.get());
        switch (c.arranjo) {
        case Arranjo::Grade: {
            // The field inside a composite, in the grid cell right of its label.
            auto* grade = new QGridLayout;
            grade->addWidget(new QLabel(QStringLiteral("Instrução &Cobrança:"), window.get()), 0, 0);
            auto* composto = new QWidget(window.get());
            (new QHBoxLayout(composto))->addWidget(e);
            grade->addWidget(composto, 0, 1);
            topo->addLayout(grade);
            break;
        }
        case Arranjo::Formulario: {
            auto* formulario = new QFormLayout;
            formulario->addRow(QStringLiteral("Valor do Frete"), e);
            topo->addLayout(formulario);
            break;
        }
        case Arranjo::Linha: {
            auto* linha = new QHBoxLayout;
            linha->addWidget(new QLabel(QStringLiteral("Desconto"), window.get()));
            linha->addWidget(e);
            topo->addLayout(linha);
            break;
        }
        case Arranjo::SemRotulo:
            topo->addWidget(e);
            break;
        case Arranjo::Acima: {
            auto* grade = new QGridLayout;
            grade->addWidget(new QLabel(QStringLiteral("Número"), window.get()), 0, 0);
            grade->addWidget(new QLabel(QStringLiteral("Emissão"), window.get()), 0, 1);
            grade->addWidget(new QLineEdit(window.get()), 1, 0);
            grade->addWidget(e, 1, 1);
            topo->addLayout(grade);
            break;
        }
        case Arranjo::LinhaDeCampos: {
            auto* linha = new QHBoxLayout;
            linha->addWidget(new QLabel(QStringLiteral("Vencimentos"), window.get()));
            linha->addWidget(new QLineEdit(window.get()));
            linha->addWidget(new QLineEdit(window.get()));
            linha->addWidget(e);
            topo->addLayout(linha);
            break;
        }
        case Arranjo::Tabela: {
            auto* grade = new QGridLayout;
            grade->addWidget(new QLabel(QStringLiteral("Orçado"), window.get()), 0, 1);
            grade->addWidget(new QLabel(QStringLiteral("Realizado"), window.get()), 0, 2);
            grade->addWidget(new QLabel(QStringLiteral("Dias Úteis"), window.get()), 1, 0);
            grade->addWidget(new QLineEdit(window.get()), 1, 1);
            grade->addWidget(new QLineEdit(window.get()), 1, 2);
            grade->addWidget(new QLabel(QStringLiteral("Horas Extras"), window.get()), 2, 0);
            grade->addWidget(new QLineEdit(window.get()), 2, 1);
            grade->addWidget(e, 2, 2);
            topo->addLayout(grade);
            break;
        }
        case Arranjo::Caixa: {
            auto* caixa = new QGroupBox(QStringLiteral(" Tamanhos da Grade "), window.get());
            auto* grade = new QGridLayout(caixa);
            grade->addWidget(new QLineEdit(caixa), 0, 0);
            e->setParent(caixa);
            grade->addWidget(e, 0, 1);
            topo->addWidget(caixa);
            break;
        }
        case Arranjo::AcimaSemCabecalho: {
            auto* grade = new QGridLayout;
            grade->addWidget(new QLineEdit(window.get()), 0, 0);
            grade->addWidget(new QLabel(QStringLiteral("Descrição"), window.get()), 0, 1);
            grade->addWidget(new QLineEdit(window.get()), 0, 2);
            grade->addWidget(new QLineEdit(window.get()), 1, 0);
            grade->addWidget(e, 1, 1);
            topo->addLayout(grade);
            break;
        }
        }
        topo->addWidget(depois);
        showWindow();
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("1,2,3"));
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(dialogos.lastText(),
                  QStringLiteral("'1,2,3' não é um valor numérico válido para o campo %1.").arg(QString::fromUtf8(c.nome)));
        window->hide();
    }
}

TEST_F(CamposDigitados, PlainNumberEditRefusesWhatDoesNotReadAsItIsLeft)
{
    auto* layout = new QVBoxLayout(window.get());
    auto* rotulo = new QLabel(QStringLiteral("Valor &Pago:"), window.get());
    auto* valor = new QLineEdit(window.get());
    rotulo->setBuddy(valor);
    auto* juros = new QLineEdit(window.get());
    auto* gravar = new QPushButton(QStringLiteral("Gravar"), window.get());
    for (QWidget* w : std::initializer_list<QWidget*>{rotulo, valor, juros, gravar})
        layout->addWidget(w);
    ui::takesTypedNumber(valor);
    ui::takesTypedNumber(juros, QStringLiteral("Juros"), QStringLiteral("Juros Inválidos: %1. Verifique..."));
    ui::KeyFilter teclas(window.get());
    QList<double> gravados;
    QObject::connect(gravar, &QPushButton::clicked, [&] { gravados.append(ui::typedNumber(valor) + ui::typedNumber(juros)); });
    showWindow();
    for (const CasoEditSimples& caso : kEditsSimples) {
        SCOPED_TRACE(caso.digitado);
        testsupport::ScriptedDialogs dialogos;
        valor->clear();
        juros->clear();
        gravados.clear();
        QLineEdit* e = caso.proprio ? juros : valor;
        e->setFocus();
        QTest::keyClicks(e, QString::fromUtf8(caso.digitado));
        if (!caso.lido)
            dialogos.answerOk();
        switch (caso.saida) {
        case Saida::Tab: QTest::keyClick(e, Qt::Key_Tab); break;
        case Saida::Enter: QTest::keyClick(e, Qt::Key_Return); break;
        case Saida::Botao: QTest::mouseClick(gravar, Qt::LeftButton); break;
        }
        QApplication::processEvents();
        EXPECT_EQ(e->text(), QString::fromUtf8(caso.digitado));
        if (caso.lido) {
            EXPECT_TRUE(dialogos.shown().empty());
            EXPECT_NE(QApplication::focusWidget(), e);
            EXPECT_EQ(ui::typedNumber(e), *caso.lido);
            if (caso.saida == Saida::Botao)
                EXPECT_EQ(gravados, QList<double>{*caso.lido});
            continue;
        }
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(QApplication::focusWidget(), e);
        EXPECT_TRUE(gravados.isEmpty());
        // What wants the number while the text stays ends without telling again.
        EXPECT_THROW(ui::typedNumber(e), ui::SilentAbort);
        EXPECT_EQ(dialogos.shown().size(), 1u);
    }
    // A text not left yet is told by what wants the number.
    testsupport::ScriptedDialogs dialogos;
    juros->setFocus();
    juros->clear();
    QTest::keyClicks(juros, QStringLiteral("x"));
    dialogos.answerOk();
    EXPECT_THROW(ui::typedNumber(juros), ui::SilentAbort);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Juros Inválidos: x. Verifique..."));
    EXPECT_EQ(QApplication::focusWidget(), juros);
}
