// Every screen of the program, and the main window, on a 1366x768 display:
// the window with its frame fits, and its buttons lie inside it, never in a
// scrolled part.
#include "app/paineis.h"
#include "app/telas_programa.h"
#include "app/ukelmaris.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/globais.h"
#include "services/modo_atualizacao.h"
#include "platform/ui/dialogs.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_model.h"
#include "platform/ui/window_fit.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/respostas_neutras.h"
#include "tests/support/telas_teste.h"

#include <QAbstractItemView>
#include <QMap>
#include <QKeySequence>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

bool dentroDeRolagem(const QWidget* w, const QWidget* janela)
{
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

bool emAbaEscondida(const QWidget* w, const QWidget* janela)
{
    for (const QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (auto* abas = qobject_cast<const QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            if (abas->indexOf(const_cast<QWidget*>(p)) >= 0 && abas->currentWidget() != p)
                return true;
    return false;
}

bool mostrado(const QWidget* w, const QWidget* janela)
{
    return w->isVisibleTo(janela) && !emAbaEscondida(w, janela) && !dentroDeRolagem(w, janela);
}

// Captions and combo texts narrower than what they show: the user reads a cut text.
QStringList textosCortados(QWidget* janela)
{
    QStringList p;
    for (QLabel* r : janela->findChildren<QLabel*>()) {
        if (!mostrado(r, janela) || r->wordWrap() || r->text().isEmpty() || r->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(r->text()) || r->inherits("ui::ElidedLabel"))
            continue;
        QString texto = r->text();
        texto.remove(QLatin1Char('&'));
        int largura = 0;
        for (const QString& linha : texto.split(QLatin1Char('\n')))
            largura = std::max(largura, r->fontMetrics().horizontalAdvance(linha));
        if (r->contentsRect().width() + 1 < largura)
            p << QStringLiteral("rótulo \"%1\" cortado").arg(texto);
    }
    for (QComboBox* c : janela->findChildren<QComboBox*>()) {
        if (!mostrado(c, janela) || c->currentText().isEmpty())
            continue;
        QStyleOptionComboBox opcao;
        opcao.initFrom(c);
        opcao.editable = c->isEditable();
        opcao.frame = c->hasFrame();
        const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, c);
        if (campo.width() < c->fontMetrics().horizontalAdvance(c->currentText()))
            p << QStringLiteral("caixa \"%1\" cortada").arg(c->currentText());
    }
    return p;
}

// A window that shows nothing to read or to work with.
bool vazia(QWidget* janela)
{
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(janela))
            continue;
        if (auto* r = qobject_cast<QLabel*>(w); r && !r->text().isEmpty())
            return false;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text().remove('&') != QLatin1String("Sair"))
            return false;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            return false;
    }
    return true;
}

// What does not fit: empty when the window fits the screen with its frame
// and every button shown lies inside it.
QStringList problemas(QWidget* janela)
{
    QStringList p;
    const QRect disponivel = janela->screen()->availableGeometry();
    const QRect util = ui::usableClientArea(janela);
    if (janela->width() > util.width() || janela->height() > util.height())
        p << QStringLiteral("%1x%2 maior que %3x%4")
                 .arg(janela->width())
                 .arg(janela->height())
                 .arg(util.width())
                 .arg(util.height());
    const QRect moldura(janela->pos(), janela->size() + QSize(ui::kFrameWidth, ui::kFrameHeight));
    if (!disponivel.contains(moldura))
        p << QStringLiteral("moldura fora da tela em (%1,%2)").arg(moldura.x()).arg(moldura.y());
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(janela) || emAbaEscondida(b, janela))
            continue;
        const bool principal = b->text() == QStringLiteral("&Gravar") || b->text() == QStringLiteral("&Sair");
        const bool rolado = dentroDeRolagem(b, janela);
        if (principal && rolado) {
            p << b->text() + QStringLiteral(" numa parte rolada");
            continue;
        }
        if (rolado || !qobject_cast<QPushButton*>(b))
            continue;
        const QRect r(b->mapTo(janela, QPoint(0, 0)), b->size());
        if (!janela->rect().contains(r))
            p << QStringLiteral("botão \"%1\" fora da janela").arg(b->text());
    }
    if (janela->width() < ui::titleWidth(janela))
        p << QStringLiteral("título \"%1\" mais largo que a janela (%2 < %3)")
                 .arg(janela->windowTitle())
                 .arg(janela->width())
                 .arg(ui::titleWidth(janela));
    p << textosCortados(janela);
    if (vazia(janela))
        p << QStringLiteral("tela vazia");
    return p;
}

bool fracionario(db::FieldType tipo)
{
    return tipo == db::FieldType::Double || tipo == db::FieldType::Float || tipo == db::FieldType::Numeric;
}

// Closes, through `timer`, the lookup a screen opens for its record as it
// shows (the customer, account, material or supplier lookup), as a user would.
void fecharConsultasAoAbrir(QTimer& timer)
{
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()
            && (modal->objectName() == QLatin1String("frmcons_cliente")
                || modal->objectName() == QLatin1String("frmcons_conta_corrente")
                || modal->objectName() == QLatin1String("frmcons_materia_prima")
                || modal->objectName() == QLatin1String("frmcons_fornecedor")))
            modal->close();
    });
    timer.start();
}

// The values a column of a dataset takes while it is watched: the typed
// text's among them (the row may be stored or dropped right after, and a
// new one filled).
class VigiaColuna {
public:
    VigiaColuna(db::RecordSet& dados, int coluna) : dados_(dados)
    {
        id_ = dados.addObserver([this, coluna](db::RecordSet& r, db::RecordSet::Event e, int c) {
            if (e == db::RecordSet::Event::FieldChanged && c == coluna)
                valores_ << r.field(coluna).value();
        });
    }
    ~VigiaColuna() { dados_.removeObserver(id_); }
    // What the column took, or a text saying it took nothing.
    QString recebido() const
    {
        QStringList v;
        for (const QVariant& x : valores_)
            v << (x.isNull() ? QStringLiteral("NULL") : x.toString());
        return v.isEmpty() ? QStringLiteral("nada") : v.join(QStringLiteral(", "));
    }
    // Only what the row held before, or nothing, was taken.
    bool manteve(const QVariant& anterior) const
    {
        return std::all_of(valores_.begin(), valores_.end(), [&anterior](const QVariant& x) { return x == anterior; });
    }
    bool recebeu(double esperado) const
    {
        return std::any_of(valores_.begin(), valores_.end(), [esperado](const QVariant& x) {
            return !x.isNull() && std::abs(x.toDouble() - esperado) < 1e-9;
        });
    }

private:
    db::RecordSet& dados_;
    int id_ = 0;
    QVariantList valores_;
};

const char* const kNumerosDigitados[] = {"12,90", "1.234,5"};

// The item price of these screens is taken only for a registered product:
// typed on a row without one it leaves the row as it was, without a word,
// as the items' rule says. Anything else it takes is still checked.
const char* const kPrecoSoComProduto[] = {"Tfrmmov_controle_interno dbitens.VALOR",
                                          "Tfrmmov_pedido_venda_madereira dbpedido_venda.VALOR"};

// Types a number in Brazilian form into every bound edit and every grid
// column over a fractional-number field that the screen lets the user type
// into, and leaves it as a user does (Tab, Enter). The field must take the
// number its control showed when left (a column may refuse the separators
// as they are typed), or refuse it with a message: what did neither. The
// rows typed into are dropped again, so the screen closes as it opened.
QStringList numerosDigitados(QWidget* tela, const QString& classe, const QStringList& mensagens)
{
    QStringList falhas;
    QList<db::RecordSet*> tocados;
    const auto conferir = [&](const QString& onde, const char* digitado, const QString& mostrado,
                              const VigiaColuna& vigia, qsizetype antes, const QVariant& anterior) {
        bool ok = false;
        const double esperado = os::parseNumber(mostrado, &ok);
        if (mensagens.size() > antes || (ok && vigia.recebeu(esperado)))
            return;
        if (QStringList(std::begin(kPrecoSoComProduto), std::end(kPrecoSoComProduto)).contains(classe + QLatin1Char(' ') + onde) &&
            vigia.manteve(anterior))
            return;
        falhas << QStringLiteral("%1: \"%2\" digitado, \"%3\" mostrado, o campo recebeu %4 sem aviso")
                      .arg(onde, QLatin1String(digitado), mostrado, vigia.recebido());
    };
    for (ui::DataLineEdit* e : tela->findChildren<ui::DataLineEdit*>()) {
        const db::Field f = e->field();
        if (!mostrado(e, tela) || !e->isEnabled() || e->isReadOnly() || !f.isValid() || !fracionario(f.type()))
            continue;
        db::RecordSet* dados = e->dataSource()->dataSet();
        if (!dados->isEditing() && dados->isEmpty())
            continue; // no record to type into
        for (const char* digitado : kNumerosDigitados) {
            const qsizetype antes = mensagens.size();
            e->setFocus();
            QApplication::processEvents();
            if (!e->hasFocus())
                break;
            e->selectAll();
            telasteste::teclar(e, QLatin1String(digitado));
            const QString mostrado = e->text();
            const QVariant anterior = e->field().value();
            VigiaColuna vigia(*dados, f.index());
            QTest::keyClick(e, Qt::Key_Tab);
            QApplication::processEvents();
            if (!tocados.contains(dados))
                tocados << dados;
            conferir(e->fieldName(), digitado, mostrado, vigia, antes, anterior);
        }
    }
    for (QTableView* grade : tela->findChildren<QTableView*>()) {
        auto* modelo = qobject_cast<ui::DataTableModel*>(grade->model());
        auto* fonte = modelo ? dynamic_cast<ui::RecordSetRowSource*>(modelo->source()) : nullptr;
        db::RecordSet* dados = fonte ? fonte->dataSet() : nullptr;
        if (!dados || !dados->isActive() || !mostrado(grade, tela) || !grade->isEnabled())
            continue;
        for (int c = 0; c < modelo->columnCount(); ++c) {
            const int coluna = dados->fieldIndex(modelo->column(c).field);
            if (coluna < 0 || !fracionario(dados->fieldDef(coluna).type) || grade->isColumnHidden(c))
                continue;
            for (const char* digitado : kNumerosDigitados) {
                // Each number on the same row, untouched: the current one, or a new one.
                if (dados->isEditing())
                    dados->cancel();
                if (dados->isEmpty()) {
                    try {
                        dados->append();
                    } catch (...) {
                        break;
                    }
                }
                const QModelIndex celula = modelo->index(std::max(0, modelo->currentRow()), c);
                if (!(modelo->flags(celula) & Qt::ItemIsEditable))
                    break;
                // A column the cursor does not rest on is not typed into.
                grade->setCurrentIndex(celula);
                if (grade->currentIndex() != celula)
                    break;
                const qsizetype antes = mensagens.size();
                // The cell's editor opened as F2 opens it; the keys typed into it, then Enter.
                grade->edit(celula);
                QApplication::processEvents();
                // The grid may have moved on (a new row kept at the end): typed only
                // where the editor stands on the cell the cursor is on.
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (!editor || grade->indexWidget(grade->currentIndex()) != editor ||
                    grade->currentIndex() != celula)
                    break;
                editor->selectAll();
                telasteste::teclar(editor, QLatin1String(digitado));
                const QString mostrado = editor->text();
                const QVariant anterior = dados->field(coluna).value();
                VigiaColuna vigia(*dados, coluna);
                QTest::keyClick(editor, Qt::Key_Return);
                QApplication::processEvents();
                if (!tocados.contains(dados))
                    tocados << dados;
                conferir(grade->objectName() + QLatin1Char('.') + modelo->column(c).field, digitado, mostrado, vigia,
                         antes, anterior);

            }
        }
    }
    for (db::RecordSet* dados : tocados)
        if (dados->isEditing())
            dados->cancel();
    return falhas;
}

// Tells when the window of that name shows.
class VigiaExibicao : public QObject {
public:
    VigiaExibicao(QString nome, std::function<void(QWidget*)> aoMostrar)
        : nome_(std::move(nome)), aoMostrar_(std::move(aoMostrar))
    {
        qApp->installEventFilter(this);
    }
    ~VigiaExibicao() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show && objeto->isWidgetType() && objeto->objectName() == nome_
            && static_cast<QWidget*>(objeto)->isWindow())
            aoMostrar_(static_cast<QWidget*>(objeto));
        return false;
    }

private:
    QString nome_;
    std::function<void(QWidget*)> aoMostrar_;
};

class TelasCabem : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPrograma();
    }

    // Opens a screen as a menu entry does: modal, through the form opener,
    // first with its own lookup when comConsulta (where "Novo" is chosen).
    // Any other window it opens is closed. Answers what did not fit the
    // display, or nothing when the screen never showed.
    std::optional<QStringList> abrirEVerificar(const QString& classe, bool comConsulta)
    {
        const QString nome = nomesTelas.value(classe, NomeFormulario(classe));
        std::optional<QStringList> achado;
        bool digitou = false;
        auto verificar = [&achado](QWidget* tela) {
            QStringList p = achado.value_or(QStringList());
            for (const QString& problema : problemas(tela))
                if (!p.contains(problema))
                    p << problema;
            achado = p;
        };
        // Checked as soon as it has shown (it may close itself right after)...
        VigiaExibicao vigia(nome, [&](QWidget* tela) {
            QPointer<QWidget> guarda(tela);
            QMetaObject::invokeMethod(
                tela, [guarda, &verificar] { if (guarda) verificar(guarda); }, Qt::QueuedConnection);
        });
        // ...and again while it is the window in use, after a lookup it
        // opened first; any other window is answered "Novo" or closed.
        QTimer agente;
        agente.setInterval(5);
        QObject::connect(&agente, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (modal->objectName() == nome) {
                verificar(modal);
                if (digitarNumeros && !digitou) {
                    digitou = true;
                    for (const QString& falha : numerosDigitados(modal, classe, respostasDigitadas->textos))
                        achadosNumeros << classe + QStringLiteral(": ") + falha;
                }
                modal->close();
                return;
            }
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Novo") && b->isVisible() && b->isEnabled()) {
                    b->click();
                    return;
                }
            modal->close();
        });
        agente.start();
        PermiteNovoCadastro = comConsulta;
        AbrirFormulario(classe, nullptr, true);
        PermiteNovoCadastro = false;
        QApplication::processEvents();
        return achado;
    }

    // Each registered screen created, shown and closed again; `ver` sees it
    // shown (null when it closed itself) with the size it was created at. A
    // screen that asks for its record first (the customer history, the lists
    // of an account's deposited cheques, a stock ledger, a supplier's titles)
    // opens that lookup as it shows: it is closed, as a user would.
    void mostrarCadaTela(const QStringList& classes, QStringList& formularios,
                         const std::function<void(const QString&, QWidget*, const QSize&)>& ver)
    {
        QTimer fechaConsultas;
        fecharConsultasAoAbrir(fechaConsultas);
        for (const QString& classe : classes) {
            std::unique_ptr<QWidget> tela(CriarFormulario(classe));
            if (!formularios.contains(tela->objectName())) {
                formularios << tela->objectName();
                concederAcesso({tela->objectName()});
            }
            nomesTelas.insert(classe, tela->objectName());
            const QSize criada = tela->size();
            QPointer<QWidget> guarda(tela.get());
            tela->show();
            QApplication::processEvents();
            ver(classe, guarda.data(), criada);
            if (guarda)
                tela->close();
            else
                tela.release();
            QApplication::processEvents();
        }
        fechaConsultas.stop();
    }

    // The name each screen goes by, where it is not its class's: screens
    // sharing one access entry (the variants of one menu item) share it.
    QHash<QString, QString> nomesTelas;
    // While set, each screen shown also gets numbers typed into its fields
    // (numerosDigitados); what went wrong is kept here.
    bool digitarNumeros = false;
    RespostasNeutras* respostasDigitadas = nullptr;
    QStringList achadosNumeros;
};

TEST_P(TelasCabem, TheDisplayIs1366x768)
{
    // The other checks mean nothing on another size (ctest sets the display).
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
}

TEST_P(TelasCabem, EveryRegisteredScreenFitsWithItsButtons)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    const QStringList classes = FormulariosRegistrados();
    ASSERT_GT(classes.size(), 20);
    QStringList formularios;
    for (const QString& c : classes)
        formularios << NomeFormulario(c);
    concederAcesso(formularios);

    RespostasNeutras respostas;
    const QRect util = ui::usableClientArea(nullptr);
    // Created, before it shows: the native window is made at this size, and
    // a window system may give it back later whatever the layout says.
    mostrarCadaTela(classes, formularios, [&](const QString& classe, QWidget* tela, const QSize& criada) {
        EXPECT_LE(criada.width(), util.width()) << classe.toStdString();
        EXPECT_LE(criada.height(), util.height()) << classe.toStdString();
        if (tela && tela->isVisible())
            EXPECT_EQ(tela->size(), criada) << classe.toStdString();
    });
    // Registration screens open from the menu with their lookup first; the
    // window must still fit once the lookup has closed. Opened so, with a new
    // record to type into, each screen also takes a number typed in
    // Brazilian form into every field of a fractional number it lets the
    // user type: the record holds it, or the field refused it with a message.
    respostasDigitadas = &respostas;
    for (const bool comConsulta : {false, true}) {
        digitarNumeros = comConsulta;
        for (const QString& classe : classes) {
            SCOPED_TRACE(classe.toStdString() + (comConsulta ? " com consulta" : ""));
            const std::optional<QStringList> p = abrirEVerificar(classe, comConsulta);
            ASSERT_TRUE(p.has_value()) << "não abriu";
            EXPECT_TRUE(p->isEmpty()) << p->join(QStringLiteral("; ")).toStdString();
        }
    }
    digitarNumeros = false;
    EXPECT_TRUE(achadosNumeros.isEmpty()) << achadosNumeros.join(QLatin1Char('\n')).toStdString();
}

// No two buttons shown together on a screen share a mnemonic: Alt and the
// letter would only move the focus between them (Qt's rule for an ambiguous
// mnemonic) and press neither, so a save by Alt+G would save nothing and say
// nothing. A pair the screen's own layout gives one letter is listed here.
TEST_P(TelasCabem, NoTwoButtonsOfAScreenShareAMnemonic)
{
    const QStringList classes = FormulariosRegistrados();
    QStringList formularios;
    for (const QString& c : classes)
        formularios << NomeFormulario(c);
    concederAcesso(formularios);
    RespostasNeutras respostas;
    const QStringList dadas = {
        // "&Incluir" and "&Imprimir" of the envelope labels, as its layout has them.
        QStringLiteral("Tfrmmov_emissao_etiqueta_envelope: Alt+I")};
    QStringList repetidas;
    mostrarCadaTela(classes, formularios, [&](const QString& classe, QWidget* tela, const QSize&) {
        if (!tela)
            return;
        QMap<QString, QStringList> porTecla;
        for (QAbstractButton* b : tela->findChildren<QAbstractButton*>()) {
            const QKeySequence tecla = QKeySequence::mnemonic(b->text());
            if (b->isVisibleTo(tela) && !tecla.isEmpty())
                porTecla[tecla.toString()] << b->text();
        }
        for (auto it = porTecla.cbegin(); it != porTecla.cend(); ++it) {
            const QString onde = classe + QStringLiteral(": ") + it.key();
            if (it.value().size() > 1 && !dadas.contains(onde))
                repetidas << onde + QStringLiteral(" (") + it.value().join(QStringLiteral(" / ")) + QLatin1Char(')');
        }
    });
    EXPECT_TRUE(repetidas.isEmpty()) << repetidas.join(QLatin1Char('\n')).toStdString();
}

// A button (a push button or a tool button) whose caption could either close
// the window or act on the document ("Sair", "Fechar", "Limpar", "Cancelar")
// and that a click leaves
// the field alone for is one declared to close the window (or clear it): any
// other takes the focus first, so the rule of the field being typed in runs
// before it acts, or is declared to act on the document, which leaves the
// field by every way it is pressed.
TEST_P(TelasCabem, EveryButtonThatLeavesTheFieldAloneClosesTheWindow)
{
    const QStringList classes = FormulariosRegistrados();
    QStringList formularios;
    RespostasNeutras respostas;
    static const QStringList legendas{QStringLiteral("Sair"), QStringLiteral("Fechar"), QStringLiteral("Limpar"),
                                      QStringLiteral("Cancelar")};
    QStringList semPapel;
    mostrarCadaTela(classes, formularios, [&](const QString& classe, QWidget* tela, const QSize&) {
        if (!tela)
            return;
        for (QAbstractButton* b : tela->findChildren<QAbstractButton*>())
            if (b->window() == tela && !b->isCheckable()
                && legendas.contains(QString(b->text()).remove(QLatin1Char('&')).trimmed())
                && !(b->focusPolicy() & Qt::ClickFocus)
                && ui::Screen::buttonRole(b) == ui::Screen::ButtonRole::Undeclared)
                semPapel << classe + QStringLiteral(": ") + b->text();
    });
    EXPECT_TRUE(semPapel.isEmpty()) << semPapel.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TelasCabem, EveryScreenOfTheMenuOpensFilledAndUncut)
{
    // The screens of the menu that are built are among the registered ones
    // checked above; the others open the notice that they are not available
    // yet, which must show whole too.
    const QStringList registradas = FormulariosRegistrados();
    QStringList classes;
    for (const EntradaMenu& e : EntradasMenu()) {
        const QString classe = ClasseFormularioEntrada(e);
        if (!classe.isEmpty() && !classes.contains(classe))
            classes << classe;
    }
    ASSERT_GT(classes.size(), 300);
    int construidas = 0;
    QString provisoria;
    for (const QString& classe : std::as_const(classes)) {
        if (registradas.contains(classe)) {
            ++construidas;
            continue;
        }
        if (provisoria.isEmpty())
            provisoria = classe;
    }
    EXPECT_GT(construidas, 100);
    if (provisoria.isEmpty())
        return;
    concederAcesso({NomeFormulario(provisoria)});
    RespostasNeutras respostas;
    SCOPED_TRACE(provisoria.toStdString());
    const std::optional<QStringList> p = abrirEVerificar(provisoria, false);
    ASSERT_TRUE(p.has_value()) << "não abriu";
    EXPECT_TRUE(p->isEmpty()) << p->join(QStringLiteral("; ")).toStdString();
}

TEST_P(TelasCabem, MainWindowFitsWithItsToolBarsReadable)
{
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, :N)",
             {{"E", EmpresaAtual}, {"N", QStringLiteral("Indústria e Comércio de Artefatos de Teste Ltda")}});
    // Every button on the bars, the support chat's too.
    executar("UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, CELULAR) VALUES (1, 'Suporte', '(47) 99999-0000') "
             "MATCHING (CADASTRO)");
    dm->AbrirParametrosEmpresa();
    NomeEmpresa = QStringLiteral("Indústria e Comércio de Artefatos de Teste Ltda - Matriz");
    LoginUsuario = QStringLiteral("ADMINISTRADOR");
    RespostasNeutras respostas;
    // A screen the first show opens is closed at once.
    QTimer fechador;
    fecharConsultasAoAbrir(fechador);
    Tfrmkelmaris janela;
    const QRect util = ui::usableClientArea(&janela);

    // Maximized on the display, as the program shows it, with the panels filled.
    janela.setGeometry(util);
    janela.show();
    QApplication::processEvents();
    janela.Timer1Timer();
    QApplication::processEvents();
    EXPECT_EQ(janela.size(), util.size());
    ASSERT_GT(janela.TextoPainel(5).size(), 100); // the long support line

    // The smallest window that still works fits the display with its frame.
    const QSize minimo = janela.minimumSizeHint().expandedTo(janela.minimumSize());
    EXPECT_LE(minimo.width(), util.width());
    EXPECT_LE(minimo.height(), util.height());

    int botoes = 0;
    for (QToolBar* barra : {janela.CoolBar1, janela.CoolBar2}) {
        for (QToolButton* b : barra->findChildren<QToolButton*>()) {
            if (b->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            ++botoes;
            SCOPED_TRACE(b->objectName().toStdString());
            // Every button stays on its bar (none pushed to the bar's extension)...
            EXPECT_TRUE(b->isVisible());
            const QRect r(b->mapTo(&janela, QPoint(0, 0)), b->size());
            EXPECT_TRUE(janela.rect().contains(r));
            // ...with its icon and its whole caption beside it.
            EXPECT_FALSE(b->icon().isNull());
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + b->iconSize().width());
        }
    }
    EXPECT_EQ(botoes, static_cast<int>(BotoesFerramenta().size()));

    // The status panels lie inside the window; the long ones shortened, not cut off.
    for (auto* painel : janela.sb->findChildren<QLabel*>()) {
        const QRect r(painel->mapTo(&janela, QPoint(0, 0)), painel->size());
        EXPECT_TRUE(janela.rect().contains(r)) << painel->objectName().toStdString();
    }
    EXPECT_TRUE(janela.rect().contains(QRect(janela.menuBar()->mapTo(&janela, QPoint(0, 0)), janela.menuBar()->size())));
    // Closing the main window ends the program: here it is only recorded, so
    // the test run goes on and reports what failed.
    int encerramentos = 0;
    DefinirEncerramentoPrograma([&encerramentos](bool) { ++encerramentos; });
    janela.close();
    DefinirEncerramentoPrograma(nullptr);
    EXPECT_EQ(encerramentos, 1);
}

// A value refused in a bound field is told with the field's name as the
// screen shows it (its label, the label laid out before it, the heading of
// its column, the title of its box), never with the column's name. The
// fields the screen shows without any of them are listed with their reason
// in campos_sem_rotulo.txt; a line there that no field needs fails too.
TEST_P(TelasCabem, EveryBoundFieldIsNamedAsTheScreenShowsIt)
{
    const QStringList classes = FormulariosRegistrados();
    QStringList formularios;
    for (const QString& c : classes)
        formularios << NomeFormulario(c);
    concederAcesso(formularios);
    QFile arquivo(QDir(qEnvironmentVariable("KELMARIS_SOURCE_DIR")).filePath(
        QStringLiteral("app/tests/telas/campos_sem_rotulo.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) << arquivo.fileName().toStdString();
    QSet<QString> semRotulo;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'))) {
        const QString campo = linha.section(QLatin1Char('#'), 0, 0).trimmed();
        if (!campo.isEmpty()) {
            ASSERT_FALSE(linha.section(QLatin1Char('#'), 1).trimmed().isEmpty()) << "sem razão: " << linha.toStdString();
            semRotulo.insert(campo);
        }
    }
    RespostasNeutras respostas;
    QStringList pelaColuna;
    QSet<QString> usadas;
    mostrarCadaTela(classes, formularios, [&](const QString& classe, QWidget* tela, const QSize&) {
        if (!tela)
            return;
        for (ui::DataLineEdit* e : tela->findChildren<ui::DataLineEdit*>()) {
            if (e->fieldName().isEmpty() || !ui::captionOf(e, QString()).isEmpty())
                continue;
            const QString onde = classe + QStringLiteral(": ") + e->fieldName();
            if (semRotulo.contains(onde))
                usadas.insert(onde);
            else
                pelaColuna << onde;
        }
    });
    EXPECT_TRUE(pelaColuna.isEmpty()) << pelaColuna.join(QLatin1Char('\n')).toStdString();
    const QSet<QString> sobrando = semRotulo - usadas;
    EXPECT_TRUE(sobrando.isEmpty()) << QStringList(sobrando.begin(), sobrando.end()).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Embarcado, TelasCabem, ::testing::Values(testsupport::Engine::Embedded),
                         testsupport::engineName);

} // namespace
