// The payables reports: each report's lines and totals against figures the
// test computes from its own titles.
#include "reports/titles/telas_titles.h"
#include "reports/titles/urel_mapa_contas_pagar_em_aberto_resumido.h"

#include "frames/formularios.h"
#include "platform/ui/edit_mask.h"
#include "tests/support/relatorios_teste.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

class RelatoriosPagar : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasTitles();
        permitir(QStringLiteral("frmrel_mapa_contas_pagar_em_aberto_resumido"), 38302);
        const int e = EmpresaAtual;
        sql(QStringLiteral("INSERT INTO TIPO_FORNECEDOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'INDUSTRIA')").arg(e));
        sql(QStringLiteral("INSERT INTO TIPO_FORNECEDOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 2, 'SERVICO')").arg(e));
        for (const auto& [codigo, nome, tipo] : {std::tuple{1, "ALFA", QVariant(1)}, std::tuple{2, "BETA", QVariant(2)},
                                                 std::tuple{3, "GAMA", QVariant()}, std::tuple{4, "ZETA", QVariant(1)}})
            executar(QStringLiteral("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, TIPO_FORNECEDOR) VALUES "
                                    "(:E, :C, :N, :T)"),
                     {{"E", e}, {"C", codigo}, {"N", QString::fromLatin1(nome)}, {"T", tipo}});
    }

    void titulo(int fornecedor, int numero, const QDate& vencimento, double valor, double saldo,
                const QString& plano = QString())
    {
        executar(QStringLiteral("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, EMISSAO, "
                                "VENCIMENTO, VALOR, SALDO, PLANO_CONTAS) VALUES (:E, 'NF', :F, :N, '1', 1, :EM, :V, "
                                ":VA, :S, :P)"),
                 {{"E", EmpresaAtual}, {"F", fornecedor}, {"N", numero}, {"EM", QDateTime(QDate(2024, 2, 1), QTime(9, 0))},
                  {"V", QDateTime(vencimento, QTime(18, 0))}, {"VA", valor}, {"S", saldo},
                  {"P", plano.isEmpty() ? QVariant() : QVariant(plano)}});
    }

    static QStringList linhas(db::RecordSet& rs)
    {
        QStringList r;
        for (rs.first(); !rs.eof(); rs.next())
            r << rs.field(QStringLiteral("CODIGO")).asString().trimmed() + QLatin1Char('|')
                     + rs.field(QStringLiteral("NOME")).asString() + QLatin1Char('|')
                     + rs.field(QStringLiteral("VALOR")).asString();
        return r;
    }
};

} // namespace

TEST_P(RelatoriosPagar, OpenSummaryPerSupplierOrAccountLargestFirst)
{
    const QString conta = QStringLiteral("01.01.01.01.001");
    titulo(1, 1, QDate(2024, 3, 10), 100, 100, conta);
    titulo(1, 2, QDate(2024, 3, 10), 50, 0, conta);    // settled
    titulo(2, 3, QDate(2024, 3, 31), 200, 200);        // last day, late in the day
    titulo(3, 4, QDate(2024, 3, 10), 500, 500);        // supplier without a type
    titulo(4, 5, QDate(2024, 3, 10), 200, 200);        // ties with BETA: by name
    titulo(4, 6, QDate(2024, 4, 1), 999, 999);         // after the period

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_contas_pagar_em_aberto_resumido r;
    r.show();
    EXPECT_EQ(r.cbfiltro->currentText(), QStringLiteral("Vencimento"));
    EXPECT_EQ(r.periodo.inicial->rotulo->text(), QStringLiteral("Vencto Inicial"));
    EXPECT_EQ(r.tipo_fornecedor.inicial->valor(), 1);
    EXPECT_EQ(r.tipo_fornecedor.final->valor(), 2);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(linhas(*r.query1), (QStringList{QStringLiteral("2|BETA|200"), QStringLiteral("4|ZETA|200"),
                                              QStringLiteral("1|ALFA|100")}));
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa das Contas a Pagar em Aberto Resumido dos Vencimentos ( Abertos ) "
                                              "de 01/03/2024 até 31/03/2024"));
    // The text layout, line by line.
    const QString texto = r.layoutRelatorio(QStringLiteral("qr_dos"))->relatorio.toText();
    const QStringList esperadas{QStringLiteral("\\s+Código\\s+Razão Social / Nome do Fornecedor\\s+Saldo"),
                                QStringLiteral("^\\s+2\\s+BETA\\s+200,00$"), QStringLiteral("^\\s+4\\s+ZETA\\s+200,00$"),
                                QStringLiteral("^\\s+1\\s+ALFA\\s+100,00$"),
                                QStringLiteral("^\\s*T\\.O\\.T\\.A\\.L    G\\.E\\.R\\.A\\.L\\.\\.\\.:\\s+500,00$")};
    const QStringList linhasTexto = texto.split(QLatin1Char('\n'));
    int desde = 0;
    for (const QString& e : esperadas) {
        const int i = linhasTexto.indexOf(QRegularExpression(e), desde);
        EXPECT_GE(i, desde) << e.toStdString() << "\n" << texto.toStdString();
        desde = std::max(desde, i + 1);
    }

    // Per account: titles without one gather on an empty code.
    r.cbplano_contas->setChecked(true);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(linhas(*r.query1), (QStringList{QStringLiteral("||400"), conta + QStringLiteral("||100")}));
    EXPECT_TRUE(textos(r.layoutRelatorio(QStringLiteral("qr_windows"))).contains(QStringLiteral("Plano de Contas")));

    // By issue date: every title issued in February, whatever its due date.
    r.cbplano_contas->setChecked(false);
    r.cbfiltro->setCurrentIndex(0);
    r.periodo.inicial->definir(QDate(2024, 2, 1));
    r.periodo.final->definir(QDate(2024, 2, 29));
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(linhas(*r.query1).first(), QStringLiteral("4|ZETA|1199"));
}

TEST_P(RelatoriosPagar, OpenSummaryPdfFromItsMenuEntry)
{
    titulo(1, 1, QDate(2024, 3, 10), 1234.5, 1234.5);
    QAction menu(QStringLiteral("4.4.1.2 - Contas a Pagar em Aberto ( Resumido )..."));
    QPointer<Tfrmrel_mapa_contas_pagar_em_aberto_resumido> r = qobject_cast<Tfrmrel_mapa_contas_pagar_em_aberto_resumido*>(
        AbrirFormulario(QStringLiteral("Tfrmrel_mapa_contas_pagar_em_aberto_resumido"), &menu, false));
    ASSERT_FALSE(r.isNull());
    ASSERT_TRUE(r->PrepararRelatorio());
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("pagar.pdf"));
    ASSERT_TRUE(r->layoutRelatorio(QStringLiteral("qr_windows"))->relatorio.savePdf(pdf));
    const QString texto = relatoriosteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Tela: 4.4.1.2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("1\\s+ALFA\\s+1\\.234,50"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("G\\.E\\.R\\.A\\.L\\.\\.\\.:\\s+1\\.234,50"))));
    r->close();
}

KELMARIS_ON_BOTH_ENGINES(RelatoriosPagar);
