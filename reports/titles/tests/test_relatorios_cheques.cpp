// The cheque reports: each report's rows and totals against figures the test
// computes from its own cheques.
#include "reports/titles/telas_titles.h"
#include "reports/titles/regras_relatorios_cheques.h"
#include "reports/titles/urel_mapa_cheque_emitido.h"

#include "frames/formularios.h"
#include "tests/support/relatorios_teste.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

class RelatoriosCheques : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasTitles();
        permitir(QStringLiteral("frmrel_mapa_cheque_emitido"), 38407);
        outraEmpresa = proximaEmpresa();
        for (const int e : {EmpresaAtual, outraEmpresa}) {
            for (const auto& [codigo, nome] : {std::pair{1, "ALFA"}, std::pair{2, "BETA"}})
                inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"NOME", QString::fromLatin1(nome)}});
            for (const auto& [codigo, nome] : {std::pair{1, "BANCO ZETA"}, std::pair{2, "CAIXA ALFA"}})
                inserir(QStringLiteral("CONTA"), {{"EMPRESA", e}, {"CADASTRO", codigo}, {"DESCRICAO", QString::fromLatin1(nome)}});
        }
    }

    struct Emitido {
        int numero, conta, fornecedor;
        QDate emissao, vencimento, baixa;
        double valor;
        QString status = QStringLiteral("Pendente");
        int empresa = 0;
    };
    void emitido(const Emitido& c)
    {
        inserir(QStringLiteral("CHEQUE_EMITIDO"),
                {{"EMPRESA", c.empresa ? c.empresa : EmpresaAtual}, {"NUMERO", c.numero}, {"NUMERO_CHEQUE", 1000 + c.numero},
                 {"CONTA", c.conta}, {"FORNECEDOR", c.fornecedor}, {"EMISSAO", QDateTime(c.emissao, QTime(9, 0))},
                 {"VENCIMENTO", QDateTime(c.vencimento, QTime(0, 0))},
                 {"DATA_BAIXA", c.baixa.isValid() ? QVariant(QDateTime(c.baixa, QTime(16, 0))) : QVariant()},
                 {"VALOR", c.valor}, {"STATUS", c.status}, {"OBSERVACAO", QStringLiteral("REF %1").arg(c.numero)}});
    }

    static QStringList numeros(db::RecordSet& rs)
    {
        QStringList r;
        for (rs.first(); !rs.eof(); rs.next())
            r << rs.field(QStringLiteral("CH_NUMERO")).asString();
        return r;
    }

    int outraEmpresa = 0;
};

} // namespace

TEST_P(RelatoriosCheques, IssuedChequesPerAccountWithTheirTotals)
{
    // Two accounts whose cheques alternate in time; a cancelled cheque; the
    // same number in another company.
    const std::vector<Emitido> cheques{
        {1, 1, 1, {2024, 3, 1}, {2024, 3, 10}, {}, 100},
        {2, 2, 2, {2024, 3, 2}, {2024, 3, 5}, {2024, 3, 6}, 200},
        {3, 1, 2, {2024, 3, 3}, {2024, 3, 20}, {2024, 3, 21}, 50.5},
        {4, 2, 1, {2024, 3, 4}, {2024, 3, 8}, {}, 300},
        {5, 1, 1, {2024, 3, 4}, {2024, 3, 8}, {}, 999, QStringLiteral("Cancelado")},
    };
    for (const Emitido& c : cheques)
        emitido(c);
    emitido({1, 1, 1, {2024, 3, 1}, {2024, 3, 10}, {}, 70, QStringLiteral("Pendente"), outraEmpresa});
    // The test's own sums, per account, of the cheques not cancelled.
    std::map<int, double> porConta;
    double total = 0;
    for (const Emitido& c : cheques)
        if (c.status != QStringLiteral("Cancelado")) {
            porConta[c.conta] += c.valor;
            total += c.valor;
        }

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_cheque_emitido r;
    r.show();
    EXPECT_TRUE(r.cblistar_todos->isChecked());
    EXPECT_TRUE(r.cbagrupar_fornecedor->isChecked());
    EXPECT_TRUE(r.cbordem_numerica->isChecked());
    r.cbfiltrar_empresa->setChecked(true);
    r.edtempresa->buscar(EmpresaAtual);

    // Every ordering of the screen runs on the engine.
    for (QCheckBox* agrupar : {r.cbagrupar_fornecedor, r.cbagrupar_data, static_cast<QCheckBox*>(nullptr)})
        for (QCheckBox* ordem : {r.cbordem_numerica, r.cbordem_alfabetica})
            for (int tipo = 0; tipo < 3; ++tipo) {
                r.cbagrupar_fornecedor->setChecked(agrupar == r.cbagrupar_fornecedor);
                r.cbagrupar_data->setChecked(agrupar == r.cbagrupar_data);
                ordem->setChecked(true);
                r.cbfiltro->setCurrentIndex(tipo);
                r.cblistar_todos->setEnabled(true);
                r.cblistar_todos->setChecked(true);
                ASSERT_TRUE(r.PrepararRelatorio()) << tipo;
                EXPECT_EQ(r.query1->recordCount(), 4);
            }

    // By date of good-for, numeric: each account's cheques together, by date.
    r.cbagrupar_data->setChecked(true);
    r.cbordem_numerica->setChecked(true);
    r.cbfiltro->setCurrentIndex(DataVencimentoCheque);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(numeros(*r.query1), (QStringList{"1", "3", "2", "4"}));
    EXPECT_EQ(r.escolherLayout()->nome, QStringLiteral("rl_data"));
    const QStringList t = textos(r.escolherLayout());
    EXPECT_EQ(t.count(QStringLiteral("T.O.T.A.L. C.O.N.T.A. ==>")), 2);
    EXPECT_EQ(t.count(QStringLiteral("T.O.T.A.L. D.A.T.A. ==>")), 4);
    EXPECT_TRUE(t.contains(QStringLiteral("1 - BANCO ZETA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Vencto: 08/03/2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("150,50")));
    EXPECT_TRUE(t.contains(QString::number(porConta[2], 'f', 2).replace('.', ',')));
    EXPECT_TRUE(t.contains(QStringLiteral("650,50")));
    EXPECT_DOUBLE_EQ(total, 650.5);
    EXPECT_TRUE(TituloRelatorio.startsWith(QStringLiteral("Mapa dos Cheques Emitidos dos Vencimentos ( Todos ) de ")))
        << TituloRelatorio.toStdString();

    // Open cheques: no settlement column, the name wider.
    r.cblistar_abertos->setChecked(true);
    r.cbagrupar_data->setChecked(false);
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(numeros(*r.query1), (QStringList{"1", "4"}));
    EXPECT_EQ(r.escolherLayout()->nome, QStringLiteral("rl_conta_abertos"));
    EXPECT_FALSE(textos(r.escolherLayout()).contains(QStringLiteral("Data Baixa")));

    // Settlement dates: only settled cheques may be listed.
    r.cbfiltro->setCurrentIndex(DataBaixaCheque);
    EXPECT_TRUE(r.cblistar_baixados->isChecked());
    EXPECT_FALSE(r.cblistar_todos->isEnabled());
    EXPECT_FALSE(r.cblistar_abertos->isEnabled());
    r.cbfiltrar_data->setChecked(true);
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    r.periodo.final->definir(QDate(2024, 3, 6));
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(numeros(*r.query1), (QStringList{"2"}));
    EXPECT_EQ(FiltroRelatorio1, QStringLiteral("Empresa ==>\rData da Baixa ==>\r"));
    r.cbfiltro->setCurrentIndex(DataEmissaoCheque);
    EXPECT_TRUE(r.cblistar_todos->isEnabled());
    EXPECT_TRUE(r.cblistar_baixados->isChecked());

    // Every company: the equal numbers of two companies stay two cheques.
    r.Limpar();
    ASSERT_TRUE(r.PrepararRelatorio());
    int nossos = 0;
    for (r.query1->first(); !r.query1->eof(); r.query1->next()) {
        const int e = r.query1->field(QStringLiteral("CH_EMPRESA")).asInt();
        if (e == EmpresaAtual || e == outraEmpresa)
            ++nossos;
    }
    EXPECT_EQ(nossos, 5);
}

TEST_P(RelatoriosCheques, IssuedChequesChecksAndPdf)
{
    emitido({7, 2, 2, {2024, 3, 2}, {2024, 3, 5}, {}, 1234.56});
    ScriptedDialogs dialogos;
    QAction menu(QStringLiteral("4.4.7 - Mapa dos Cheques Emitidos..."));
    QPointer<Tfrmrel_mapa_cheque_emitido> r = qobject_cast<Tfrmrel_mapa_cheque_emitido*>(
        AbrirFormulario(QStringLiteral("Tfrmrel_mapa_cheque_emitido"), &menu, false));
    ASSERT_FALSE(r.isNull());
    r->cbfiltrar_empresa->setChecked(true);
    r->cbfiltrar_fornecedor->setChecked(true);
    r->edtempresa->buscar(EmpresaAtual);
    r->edtfornecedor_inicial->buscar(1);
    r->edtfornecedor_final->edit->setText(QStringLiteral("9"));
    dialogos.answerOk();
    r->btnImprimir->click();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Fornecedor Final não Informado. Preencha o Campo para Continuar..."));
    r->edtfornecedor_final->buscar(2);
    ASSERT_TRUE(r->PrepararRelatorio());
    EXPECT_EQ(FiltroRelatorio2, QStringLiteral("%1\r1\r2\r").arg(EmpresaAtual));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("emitidos.pdf"));
    ASSERT_TRUE(r->escolherLayout()->relatorio.savePdf(pdf));
    const QString texto = relatoriosteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Tela: 4.4.7"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Fornecedor Final ==>\\s+2\\s+- BETA"))))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("T\\.O\\.T\\.A\\.L\\. G\\.E\\.R\\.A\\.L\\. ==>\\s+1\\.234,56"))))
        << texto.toStdString();
    r->close();
}

KELMARIS_ON_BOTH_ENGINES(RelatoriosCheques);
