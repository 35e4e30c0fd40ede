// The general position, the cash-flow forecast, the average terms and the
// break-even point against figures the test works out from its own rows.
#include "reports/management/tela_gerencial.h"
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_ponto_equilibrio.h"
#include "reports/management/urel_mapa_posicao_geral.h"
#include "reports/management/urel_mapa_prazo_medio_compra_venda.h"
#include "reports/management/urel_mapa_previsao_fluxo_caixa.h"

#include "platform/os/numbers.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

QDateTime dt(int ano, int mes, int dia)
{
    return QDateTime(QDate(ano, mes, dia), QTime(0, 0));
}

QString n2(double v)
{
    return os::formatNumber(v, 2);
}

class RelatoriosGerenciais : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_posicao_geral"), 39101);
        permitir(QStringLiteral("frmrel_mapa_ponto_equilibrio"), 39102);
        permitir(QStringLiteral("frmrel_mapa_prazo_medio_compra_venda"), 39103);
        permitir(QStringLiteral("frmrel_mapa_previsao_fluxo_caixa"), 39104);
        const QVariant e = EmpresaAtual;
        for (const auto& [cadastro, gera] : {std::pair{"5102", "2"}, {"5949", "1"}, {"1102", "2"}})
            inserir(QStringLiteral("NATUREZA_OPERACAO"), {{"EMPRESA", e}, {"CADASTRO", QString::fromLatin1(cadastro)},
                                                          {"GERA_FATURAMENTO_OPERACIONAL", QString::fromLatin1(gera)}});
        inserir(QStringLiteral("CLIENTE"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", QStringLiteral("CLIENTE UM")}});
        inserir(QStringLiteral("TIPO_FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", 3}, {"DESCRICAO", QStringLiteral("SERVICOS")}});
        inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", e}, {"CADASTRO", 1}, {"NOME", QStringLiteral("FORNECEDOR UM")},
                                               {"TIPO_FORNECEDOR", 3}});
    }

    void receber(const QString& doc, int numero, int seq, const QDateTime& emissao, const QDateTime& vencimento,
                 double valor, double saldo, QVariant situacao = {})
    {
        inserir(QStringLiteral("RECEBER"),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", doc}, {"CLIENTE", 1}, {"NUMERO", numero}, {"SERIE", 1},
                 {"SEQ", seq}, {"EMISSAO", emissao}, {"VENCIMENTO", vencimento}, {"VALOR", valor}, {"SALDO", saldo},
                 {"SITUACAO_TITULO", situacao}});
    }
    void pagar(int numero, int seq, const QDateTime& emissao, const QDateTime& vencimento, double valor, double saldo,
               const QString& plano = QString())
    {
        inserir(QStringLiteral("PAGAR"),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"FORNECEDOR", 1}, {"NUMERO", numero},
                 {"SERIE", QStringLiteral("1")}, {"SEQ", seq}, {"EMISSAO", emissao}, {"VENCIMENTO", vencimento},
                 {"VALOR", valor}, {"SALDO", saldo}, {"PLANO_CONTAS", plano.isEmpty() ? QVariant() : QVariant(plano)}});
    }
    void nota(int numero, const QString& natureza, const QString& status, const QDateTime& emissao, double total,
              double comissao = 0, int frete = 1)
    {
        inserir(QStringLiteral("NOTA"), {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", numero},
                                         {"NATUREZA_OPERACAO", natureza}, {"STATUS", status}, {"EMISSAO", emissao},
                                         {"TOTAL_PRODUTO", total}, {"COMISSAO", comissao}, {"MODALIDADE_FRETE", frete}});
    }
    void itemNota(int numero, int seq, int produto, double quantidade, double total, double custo, double icms = 0,
                  double desconto = 0)
    {
        inserir(QStringLiteral("IT_NOTA"), {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", numero}, {"SEQ", seq},
                                            {"PRODUTO", produto}, {"QUANTIDADE", quantidade}, {"TOTAL", total},
                                            {"MARGEM_CONTRIBUICAO", custo}, {"VALOR_ICMS", icms},
                                            {"DESCONTO_ICMS", desconto}});
    }
    void produto(int cadastro, const QString& descricao, QVariant grupo = {}, const QString& estrutura = QString())
    {
        inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", cadastro}, {"DESCRICAO", descricao},
                                            {"REFERENCIA", QStringLiteral("R%1").arg(cadastro)}, {"GRUPO", grupo},
                                            {"ESTRUTURA", estrutura.isEmpty() ? QVariant() : QVariant(estrutura)}});
    }
    void orcamento(int seq, int ano, int gasto, int mes, double valor, double total = 0)
    {
        static const char* const meses[] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                            "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
        QVariantMap v{{"EMPRESA", EmpresaAtual}, {"NUMERO", ano}, {"SEQ", seq}, {"GASTO_FIXO_MENSAL", gasto},
                      {"TOTAL_PREVISTO", total}};
        if (mes > 0)
            v.insert(QStringLiteral("%1_PREVISTO").arg(QString::fromLatin1(meses[mes - 1])), valor);
        inserir(QStringLiteral("IT_ORCAMENTO_GASTO_FIXO_MENSAL"), v);
    }
    void gasto(int cadastro, const QString& descricao, const QString& tipo, int dia, const QString& rateia = "1")
    {
        inserir(QStringLiteral("GASTO_FIXO_MENSAL"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", cadastro}, {"DESCRICAO", descricao}, {"TIPO_GASTO_MENSAL", tipo},
                 {"DIA_VENCIMENTO", dia}, {"RATEIA_GASTO_MENSAL", rateia}, {"TIPO_FORNECEDOR", 3}});
    }

    static QStringList linhas(db::RecordSet& rs, const QStringList& nomes)
    {
        QStringList r;
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList l;
            for (const QString& n : nomes) {
                const db::Field f = rs.field(n);
                l << (f.isNull() ? QString()
                      : f.type() == db::FieldType::Double ? n2(f.asDouble())
                      : f.type() == db::FieldType::Date   ? f.asDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                          : f.asString().trimmed());
            }
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }
};

// Closes the previews one after the other, keeping the texts of each.
void visualizarEmSequencia(QList<QStringList>& paginas, int quantas)
{
    telasteste::aoAbrirModal([&paginas, quantas](QWidget* janela) {
        QStringList t;
        if (auto* p = qobject_cast<report::PreviewDialog*>(janela))
            for (const auto& pagina : p->document().pages)
                for (const auto& item : pagina.items)
                    t << item.text;
        paginas << t;
        janela->close();
        if (quantas > 1)
            visualizarEmSequencia(paginas, quantas - 1);
    });
}

} // namespace

TEST_P(RelatoriosGerenciais, AverageTermsInNineBands)
{
    // Sales: an operational invoice in two instalments (30 and 60 days); a
    // non-operational one and an internal control title stay out.
    nota(10, QStringLiteral("5102"), QStringLiteral("Faturada"), dt(2024, 3, 1), 4000);
    nota(11, QStringLiteral("5949"), QStringLiteral("Faturada"), dt(2024, 3, 1), 500);
    receber(QStringLiteral("NF"), 10, 1, dt(2024, 3, 1), dt(2024, 3, 31), 1000, 1000);
    receber(QStringLiteral("NF"), 10, 2, dt(2024, 3, 1), dt(2024, 4, 30), 3000, 0);
    receber(QStringLiteral("NF"), 11, 1, dt(2024, 3, 1), dt(2024, 3, 31), 500, 500);
    receber(QStringLiteral("CI"), 12, 1, dt(2024, 3, 1), dt(2024, 3, 31), 700, 700);
    receber(QStringLiteral("NF"), 10, 3, dt(2024, 2, 28), dt(2024, 3, 31), 900, 900);  // issued before the period
    // Purchases: the supplier's invoice 77 entered twice still counts once;
    // a term of 0 in the first band, a negative term in the last.
    for (const int numero : {1, 2})
        inserir(QStringLiteral("ENTRADA"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"FORNECEDOR", 1},
                                            {"SERIE", QStringLiteral("1")}, {"NOTA", 77},
                                            {"NATUREZA", QStringLiteral("1102")}, {"RECEBIMENTO", dt(2024, 3, 5)},
                                            {"TOTAL", 300}});
    pagar(77, 1, dt(2024, 3, 5), dt(2024, 3, 5), 200, 200);
    pagar(77, 2, dt(2024, 3, 5), dt(2024, 3, 1), 100, 100);
    pagar(78, 1, dt(2024, 3, 5), dt(2024, 4, 5), 999, 999);  // no invoice behind it

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_prazo_medio_compra_venda r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(r.periodo.final->texto(), QStringLiteral("31/03/2024"));
    r.periodo.final->edit->setFocus();
    QTest::keyClick(r.periodo.final->edit, Qt::Key_F10);
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Prazo Médio das Compras / Vendas de 01/03/2024 à 31/03/2024"));
    const QStringList colunas{QStringLiteral("SEQ"), QStringLiteral("DIAS"), QStringLiteral("TOTAL_COMPRAS"),
                              QStringLiteral("PERCENTUAL_COMPRAS"), QStringLiteral("TOTAL_VENDAS"),
                              QStringLiteral("PERCENTUAL_VENDAS")};
    EXPECT_EQ(linhas(*r.tbtemp, colunas),
              (QStringList{QStringLiteral("1|01 à  15 Dias|200,00|66,67||0,00"),
                           QStringLiteral("2|16 à  30 Dias||0,00|1.000,00|25,00"),
                           QStringLiteral("3|31 à  45 Dias||0,00||0,00"),
                           QStringLiteral("4|46 à  60 Dias||0,00|3.000,00|75,00"),
                           QStringLiteral("5|61 à  75 Dias||0,00||0,00"),
                           QStringLiteral("6|76 à  90 Dias||0,00||0,00"),
                           QStringLiteral("7|91 à 105 Dias||0,00||0,00"),
                           QStringLiteral("8|106 à 120 Dias||0,00||0,00"),
                           QStringLiteral("9|Mais de 120 Dias|100,00|33,33||0,00")}));
    EXPECT_EQ(r.edttotal_vendas->text(), QStringLiteral("4.000,00"));
    EXPECT_EQ(r.edtprazo_medio_venda->text(), QStringLiteral("52,50"));
    EXPECT_EQ(r.edttotal_compras->text(), QStringLiteral("300,00"));
    // (0 × 200 − 4 × 100) / 300.
    EXPECT_EQ(r.edtprazo_medio_compra->text(), QStringLiteral("-1,33"));
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    const QString texto = t.join(QLatin1Char(' '));
    EXPECT_TRUE(t.contains(QStringLiteral("P.R.A.Z.O.  M.É.D.I.O..:"))) << texto.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("52,50")));
    EXPECT_TRUE(t.contains(QStringLiteral("-1,33")));
    EXPECT_TRUE(t.contains(QStringLiteral("4.000,00")));
    EXPECT_EQ(r.consultas, 2);

    // Company 0 takes every company; another company's instalment enters.
    const int outra = relatoriosteste::novaEmpresa();
    inserir(QStringLiteral("NATUREZA_OPERACAO"), {{"EMPRESA", outra}, {"CADASTRO", QStringLiteral("5102")},
                                                  {"GERA_FATURAMENTO_OPERACIONAL", QStringLiteral("2")}});
    inserir(QStringLiteral("NOTA"), {{"EMPRESA", outra}, {"SERIE", 1}, {"NUMERO", 10}, {"NATUREZA_OPERACAO", "5102"},
                                     {"STATUS", "Faturada"}, {"EMISSAO", dt(2024, 3, 1)}});
    inserir(QStringLiteral("RECEBER"), {{"EMPRESA", outra}, {"DOCUMENTO", "NF"}, {"CLIENTE", 1}, {"NUMERO", 10},
                                        {"SERIE", 1}, {"SEQ", 1}, {"EMISSAO", dt(2024, 3, 1)},
                                        {"VENCIMENTO", dt(2024, 3, 11)}, {"VALOR", 1000}, {"SALDO", 0}});
    r.edtempresa->buscar(0);
    r.Gerar();
    EXPECT_EQ(r.edttotal_vendas->text(), QStringLiteral("5.000,00"));
    // Limpar empties the table: printing warns.
    r.Limpar();
    dialogos.answerOk();
    r.Imprimir();
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
}

TEST_P(RelatoriosGerenciais, BreakEvenFromInvoicesAndFixedCosts)
{
    produto(1, QStringLiteral("CADEIRA"));
    produto(2, QStringLiteral("MESA"));
    produto(3, QStringLiteral("BANCO"));
    // Freight paid by the sender (mode 0), 5 % commission.
    nota(20, QStringLiteral("5102"), QStringLiteral("NFE Autorizada"), dt(2024, 3, 10), 1600, 5, 0);
    itemNota(20, 1, 1, 10, 1000, 400, 120);
    itemNota(20, 2, 2, 5, 500, 0);
    itemNota(20, 3, 3, 2, 100, 0);
    nota(21, QStringLiteral("5102"), QStringLiteral("Cancelada"), dt(2024, 3, 10), 999);
    itemNota(21, 1, 1, 1, 999, 1);
    gasto(1, QStringLiteral("ALUGUEL"), QStringLiteral("Custo Fixo"), 10);
    gasto(2, QStringLiteral("ENERGIA"), QStringLiteral("Custo Variável"), 10);
    gasto(3, QStringLiteral("SEGURO"), QStringLiteral("Custo Fixo"), 10, QStringLiteral("2"));
    gasto(4, QStringLiteral("NADA"), QStringLiteral("Custo Fixo"), 10);
    orcamento(1, 2024, 1, 3, 300);
    orcamento(2, 2024, 2, 3, 500);
    orcamento(3, 2024, 3, 0, 0, 1200);
    orcamento(4, 2024, 4, 4, 50);  // April: outside the period

    ScriptedDialogs dialogos;
    Tfrmrel_mapa_ponto_equilibrio r;
    r.show();
    QApplication::setActiveWindow(&r);
    EXPECT_EQ(r.edtpercentual_frete->text(), QStringLiteral("4,00"));
    EXPECT_EQ(r.edtpercentual_credito_icms->text(), QStringLiteral("14,00"));
    // A rate that is not a number stops the run.
    r.edtpercentual_pis_cofins->setText(QStringLiteral("abc"));
    dialogos.answerOk();
    r.btngerar->click();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Percentual de Pis / Cofins Inválido. Verifique..."));
    EXPECT_EQ(r.focusWidget(), r.edtpercentual_pis_cofins);
    r.edtpercentual_pis_cofins->setText(QStringLiteral("3,65"));
    r.btngerar->click();

    // CADEIRA: 1000 + 14 % of 400 − (400 + 4 % freight + 3,65 % + 2,5 % + ICMS
    // 120 + commission 50) = 384,50. The two products without cost in one line.
    const QStringList colunas{QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("QUANTIDADE"),
                              QStringLiteral("PRECO_MEDIO"), QStringLiteral("TOTAL_VENDA"),
                              QStringLiteral("TOTAL_FRETE_SOBRE_VENDA"), QStringLiteral("TOTAL_PIS_COFINS"),
                              QStringLiteral("MARGEM_CONTRIBUICAO"), QStringLiteral("PERCENTUAL_SOBRE_FATURAMENTO")};
    EXPECT_EQ(linhas(*r.tbtemp, colunas),
              (QStringList{QStringLiteral("|PRODUTO SEM CUSTO|7,00|85,71|600,00|24,00|21,90|509,10|84,85"),
                           QStringLiteral("1|CADEIRA|10,00|100,00|1.000,00|40,00|36,50|384,50|38,45")}));
    // Fixed costs: March's rent and a twelfth of the insurance.
    EXPECT_EQ(linhas(*r.tbgasto_fixo_mensal, {QStringLiteral("DESCRICAO"), QStringLiteral("TOTAL")}),
              (QStringList{QStringLiteral("ALUGUEL|300,00"), QStringLiteral("SEGURO|100,00")}));
    const QStringList posicao{QStringLiteral("1.600,00"), QStringLiteral("400,00"), QStringLiteral("306,40"),
                              QStringLiteral("893,60"),   QStringLiteral("55,85"),  QStringLiteral("400,00"),
                              QStringLiteral("493,60"),   QStringLiteral("30,85")};
    for (int i = 0; i < posicao.size(); ++i)
        EXPECT_EQ(r.posicaoAtual.at(i)->text(), posicao.at(i)) << i;
    EXPECT_EQ(r.edttotal_comissao->text(), QStringLiteral("80,00"));
    EXPECT_EQ(r.edtpercentual_debito_icms->text(), QStringLiteral("7,50"));
    // 56 steps down: 44 % of the figures.
    EXPECT_EQ(r.pontoEquilibrio.at(0)->text(), QStringLiteral("704,00"));
    EXPECT_EQ(r.pontoEquilibrio.at(2)->text(), QStringLiteral("134,82"));
    EXPECT_EQ(r.pontoEquilibrio.at(6)->text(), QStringLiteral("-6,82"));

    // Both layouts previewed in turn, each from its own table.
    dialogos.onDialog(relatoriosteste::destinoVideo());
    QList<QStringList> paginas;
    visualizarEmSequencia(paginas, 2);
    r.edtpercentual_frete->setFocus();
    QTest::keyClick(r.edtpercentual_frete, Qt::Key_F10);
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("CADEIRA")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Mapa do Ponto de Equilíbrio de 01/03/2024 à 31/03/2024")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("SEGURO")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Lucro Previsto ==>")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("493,60")));

    // A contribution of 0 or below: no search, the panel emptied.
    inserir(QStringLiteral("IT_NOTA"), {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 20}, {"SEQ", 4},
                                        {"PRODUTO", 1}, {"QUANTIDADE", 0}, {"TOTAL", 0}, {"MARGEM_CONTRIBUICAO", 5000}});
    dialogos.answerOk();
    r.btngerar->click();
    EXPECT_EQ(dialogos.lastText(), MensagemSemPontoEquilibrio);
    EXPECT_TRUE(r.pontoEquilibrio.at(0)->text().isEmpty());
}

KELMARIS_ON_BOTH_ENGINES(RelatoriosGerenciais);
