// Modal loops in tests and screens: a window nobody answers fails the test
// at once (the guard every test process runs), and a screen that closes
// itself while it opens ends its modal opening.
#include "platform/ui/screen.h"
#include "tests/support/guarda_modais.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Seconds a modal loop took to come back; a hang would reach ctest's timeout.
// The guard's wait shortened while a test of the guard runs.
struct EsperaCurta {
    EsperaCurta() { testsupport::GuardaModais::definirEsperaMs(2000); }
    ~EsperaCurta() { testsupport::GuardaModais::definirEsperaMs(0); }
};

template <class F>
double segundos(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed() / 1000.0;
}

TEST(ModalLoops, AnUnansweredDialogFailsWithItsTitle)
{
    EsperaCurta curta;
    QDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Senha do Supervisor"));
    new QLabel(QStringLiteral("Informe a senha"), &dialogo);
    int resultado = -1;
    const double tempo = segundos([&] {
        EXPECT_NONFATAL_FAILURE(resultado = dialogo.exec(), "modal window left unanswered: QDialog [Senha do Supervisor]");
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_LT(tempo, 60);
}

// A handler at work inside the loop (a slow action of the test) is someone
// acting on the window, however long it takes; so is an answer given late.
TEST(ModalLoops, AWindowActedOnIsLeftAlone)
{
    QDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Atenção"));
    QTimer::singleShot(0, &dialogo, [&] {
        QTest::qWait(3000);
        QTimer::singleShot(1000, &dialogo, &QDialog::accept);
    });
    EXPECT_EQ(dialogo.exec(), QDialog::Accepted);
}

class TelaQueSeFecha : public ui::Screen {
public:
    explicit TelaQueSeFecha(std::function<void(ui::Screen&)> fechar)
        : ui::Screen(QStringLiteral("frmteste_fecha")), fechar_(std::move(fechar))
    {
        setWindowTitle(QStringLiteral("Histórico do Fornecedor"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Nenhum registro"), this));
    }
    int fechando = 0;

protected:
    void screenShown() override { fechar_(*this); }
    void screenClosing() override { ++fechando; }

private:
    std::function<void(ui::Screen&)> fechar_;
};

struct Fechamento {
    const char* nome;
    std::function<void(ui::Screen&)> fechar;
    int resultado;
    friend void PrintTo(const Fechamento& f, std::ostream* os) { *os << f.nome; }
};

class FechaAoAbrir : public ::testing::TestWithParam<Fechamento> {};

TEST_P(FechaAoAbrir, ModalOpeningEnds)
{
    TelaQueSeFecha tela(GetParam().fechar);
    int resultado = -1;
    const double tempo = segundos([&] { resultado = tela.exec(); });
    EXPECT_EQ(resultado, GetParam().resultado);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_LT(tempo, 60);
}

TEST_P(FechaAoAbrir, ModelessOpeningCloses)
{
    TelaQueSeFecha tela(GetParam().fechar);
    tela.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tela.isHidden(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenBase, FechaAoAbrir,
    ::testing::Values(Fechamento{"reject", [](ui::Screen& s) { s.reject(); }, QDialog::Rejected},
                      Fechamento{"accept", [](ui::Screen& s) { s.accept(); }, QDialog::Accepted},
                      Fechamento{"done", [](ui::Screen& s) { s.done(7); }, 7},
                      Fechamento{"close", [](ui::Screen& s) { s.close(); }, QDialog::Rejected}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ModalLoops, AScreenClosedWhileOpeningRunsItsClosingOnce)
{
    TelaQueSeFecha tela([](ui::Screen& s) { s.close(); });
    tela.exec();
    EXPECT_EQ(tela.fechando, 1);
}

// A window hidden before its loop starts leaves that loop with nothing on
// screen; the guard names it and ends it.
class DialogoQueSeEsconde : public QDialog {
protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        if (!escondido_) {
            escondido_ = true;
            reject();
        }
    }

private:
    bool escondido_ = false;
};

TEST(ModalLoops, AWindowClosedBeforeItsLoopFailsWithItsTitle)
{
    EsperaCurta curta;
    DialogoQueSeEsconde dialogo;
    dialogo.setWindowTitle(QStringLiteral("Gerar Lotes"));
    const double tempo = segundos([&] {
        EXPECT_NONFATAL_FAILURE(dialogo.exec(),
                                "closed during its opening left its loop waiting: QDialog [Gerar Lotes]");
    });
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_LT(tempo, 60);
}

} // namespace
