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
#include "platform/ui/window_fit.h"
#include "tests/support/modulo_teste.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Whatever a screen asks while it opens is answered as Esc and noted; the
// check is about the windows, not their questions.
class RespostasNeutras : public ui::DialogService {
public:
    RespostasNeutras() { ui::setDialogService(this); }
    ~RespostasNeutras() override { ui::setDialogService(nullptr); }
    ui::Button message(const ui::MessageRequest& pedido) override
    {
        textos << pedido.text;
        return pedido.escapeButton;
    }
    int execDialog(QDialog& dialogo) override
    {
        textos << dialogo.objectName();
        return QDialog::Rejected;
    }
    QStringList textos;
};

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
    return p;
}

class TelasCabem : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPrograma();
        // A screen that opens another modal one as it shows gets it closed.
        fechador.setInterval(5);
        QObject::connect(&fechador, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != emTeste && modal->isVisible())
                modal->close();
        });
        fechador.start();
    }
    void TearDown() override
    {
        fechador.stop();
        TesteComModulo::TearDown();
    }

    QTimer fechador;
    QPointer<QWidget> emTeste;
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
    for (const QString& classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        QWidget* tela = CriarFormulario(classe);
        emTeste = tela;
        tela->show();
        QApplication::processEvents();
        if (!emTeste)
            continue;
        const QStringList p = problemas(tela);
        EXPECT_TRUE(p.isEmpty()) << classe.toStdString() << ": " << p.join(QStringLiteral("; ")).toStdString();
        tela->close();
        delete emTeste.data();
        QApplication::processEvents();
        PermiteNovoCadastro = false;
    }
}

TEST_P(TelasCabem, MainWindowFitsWithItsToolBarsReadable)
{
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, :N)",
             {{"E", EmpresaAtual}, {"N", QStringLiteral("Indústria e Comércio de Artefatos de Teste Ltda")}});
    dm->AbrirParametrosEmpresa();
    NomeEmpresa = QStringLiteral("Indústria e Comércio de Artefatos de Teste Ltda - Matriz");
    LoginUsuario = QStringLiteral("ADMINISTRADOR");
    RespostasNeutras respostas;
    Tfrmkelmaris janela;
    emTeste = &janela;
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
    janela.close();
}

INSTANTIATE_TEST_SUITE_P(Embarcado, TelasCabem, ::testing::Values(testsupport::Engine::Embedded),
                         testsupport::engineName);

} // namespace
