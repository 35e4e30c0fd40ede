#include "services/globais.h"
#include "admin/udados_programa.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

void criarArquivo(const QString& caminho, const QDateTime& data)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(data, QFileDevice::FileModificationTime));
}

TEST(DadosPrograma, NewestSchemaFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    EXPECT_TRUE(ArquivoEsquemaMaisRecente(pasta.path()).isEmpty()) << "no schemas folder";
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("schemas")));
    EXPECT_TRUE(ArquivoEsquemaMaisRecente(pasta.path()).isEmpty()) << "empty folder";
    const QString schemas = pasta.path() + QStringLiteral("/schemas/");
    ASSERT_TRUE(QDir(schemas).mkdir(QStringLiteral("subpasta")));
    criarArquivo(schemas + QStringLiteral("a.sql"), QDateTime(QDate(2023, 5, 2), QTime(10, 0, 0)));
    criarArquivo(schemas + QStringLiteral("b.sql"), QDateTime(QDate(2024, 1, 15), QTime(8, 30, 5)));
    criarArquivo(schemas + QStringLiteral("c.sql"), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 0)));
    EXPECT_EQ(ArquivoEsquemaMaisRecente(pasta.path()), QStringLiteral("15/01/2024 08:30:05 (arquivo mais recente)"));
}

TEST(DadosPrograma, ToggleFillsTheLabelsEachTimeItIsShown)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    PastaServidor = QStringLiteral("/srv/kelmaris/");
    QWidget janela;
    janela.resize(1000, 700);
    auto* favoritos = new QLabel(&janela);
    favoritos->setObjectName(QStringLiteral("lblfavoritos"));
    favoritos->setStyleSheet(QStringLiteral("color: blue;"));
    TPainelDadosPrograma painel(&janela);
    painel.pastaPrograma = pasta.path();
    janela.show();
    criarArquivo(pasta.path() + QStringLiteral("/NFe"), QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));

    painel.Alternar(janela.height(), janela.width(), 20, 41);
    EXPECT_TRUE(painel.isVisible());
    EXPECT_EQ(painel.lblservidor->text(), QStringLiteral("/srv/kelmaris/"));
    EXPECT_EQ(painel.lbldata_nfe->text(), QStringLiteral("01/03/2024 09:00:00"));
    EXPECT_TRUE(painel.lbldata_cte->text().isEmpty());
    EXPECT_TRUE(painel.lbldata_schemas->text().isEmpty());
    EXPECT_EQ(painel.x(), 1000 - 2 * 41 - painel.width() + 33);
    EXPECT_EQ(painel.y(), 700 - 2 * 20 - painel.height() - 36);

    painel.Alternar(janela.height(), janela.width(), 20, 41);
    EXPECT_FALSE(painel.isVisible());
    criarArquivo(pasta.path() + QStringLiteral("/CTe.exe"), QDateTime(QDate(2024, 4, 2), QTime(7, 0, 0)));
    painel.Alternar(janela.height(), janela.width(), 20, 41);
    EXPECT_TRUE(painel.isVisible());
    EXPECT_EQ(painel.lbldata_cte->text(), QStringLiteral("02/04/2024 07:00:00"));

    // The mouse over a folder turns it blue; a click opens it.
    QStringList abertas;
    painel.abrirPasta = [&abertas](const QString& p) { abertas << p; };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QTest::mouseMove(painel.lblservidor, painel.lblservidor->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(painel.lblservidor->styleSheet(), QStringLiteral("color: blue;"));
    QTest::mouseClick(painel.lbllocal, Qt::LeftButton, {}, painel.lbllocal->rect().center());
    QTest::mouseClick(painel.lblservidor, Qt::LeftButton, {}, painel.lblservidor->rect().center());
    EXPECT_EQ(abertas, (QStringList{painel.lbllocal->text(), QStringLiteral("/srv/kelmaris/")}));

    RestaurarCorRotulos(&janela);
    EXPECT_EQ(favoritos->styleSheet(), QStringLiteral("color: black;"));
    EXPECT_EQ(painel.lblservidor->styleSheet(), QStringLiteral("color: black;"));
    PastaServidor.clear();
}

} // namespace
