// The representatives' sales summary over the invoice fixture: each
// invoice's base, rate and commission summed here from the fixture items,
// and the mailing of one PDF per representative of a company.
#include "reports/sales_analysis/tests/faturamento_teste.h"
#include "reports/sales_analysis/regras_faturamento.h"
#include "reports/sales_analysis/urel_mapa_venda_representante_resumido.h"
#include "platform/os/numbers.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>

#include <map>

using namespace faturamentoteste;

namespace {

class VendaRepresentanteResumido : public RelatoriosFaturamento {
protected:
    static bool comissao(const char* natureza)
    {
        return operacional(natureza) || QLatin1String(natureza) == QLatin1String("5949");
    }

    struct Esperado {
        double base = 0, comissao = 0;
    };
    // "empresa/serie/numero" of the invoices listed, with their rows computed from the fixture.
    std::map<QString, ComissaoRepresentanteNota> esperadas(bool outraEmpresa)
    {
        std::map<QString, Esperado> somas;
        std::map<QString, bool> temVenda;
        for (const Item& i : itens) {
            const Nota& n = notaDe(i);
            if (i.outraEmpresa != outraEmpresa || !emMarco(n) || !faturada(n) || !comissao(i.natureza))
                continue;
            const QString k = QStringLiteral("%1/%2/%3").arg(empresa(i.outraEmpresa)).arg(i.serie).arg(i.numero);
            const double desconto = (!i.outraEmpresa && i.serie == 1 && i.numero == 1 && i.seq == 2) ? 8 : 0;
            const double liquido = i.total - i.descontoIcms - desconto;
            if (operacional(i.natureza)) {
                somas[k].base += liquido;
                temVenda[k] = true;
            }
            somas[k].comissao += 0.05 * liquido;
        }
        std::map<QString, ComissaoRepresentanteNota> r;
        for (const auto& [k, s] : somas)
            if (temVenda[k]) {
                const Nota& n = notaDe(outraEmpresa, k.section('/', 1, 1).toInt(), k.section('/', 2, 2).toInt());
                r[k] = CalcularComissaoNota(s.base, s.comissao, n.instrucao == 1 ? std::optional<double>(10) : std::nullopt);
                // The amount printed: the items' commission after the abatement, to the cent.
                r[k].valor = os::roundMoney(s.comissao * (n.instrucao == 1 ? 0.9 : 1.0));
            }
        return r;
    }
};

} // namespace

TEST_P(VendaRepresentanteResumido, InvoiceBaseRateAndCommission)
{
    prepararComissao();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_venda_representante_resumido r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    const auto esperado = esperadas(false);
    const QStringList t = paginas(r, QStringLiteral("qr"));
    std::map<QString, ComissaoRepresentanteNota> lido;
    QString vencimentos;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        const auto f = [&r](const char* c) { return r.tbtemp->field(QString::fromLatin1(c)); };
        const QString k = QStringLiteral("%1/%2/%3").arg(f("EMPRESA").asInt()).arg(f("SERIE").asInt()).arg(f("NUMERO").asInt());
        lido[k] = {f("TOTAL").asDouble(), f("PERCENTUAL_ABATIMENTO").asDouble(), 0, f("COMISSAO").asDouble(),
                   f("VALOR_COMISSAO").asDouble()};
        if (f("SERIE").asInt() == 1 && f("NUMERO").asInt() == 1)
            vencimentos = f("VENCIMENTOS").asString();
    }
    ASSERT_EQ(lido.size(), esperado.size());
    std::map<int, std::pair<double, double>> porRepresentante;
    for (const auto& [k, e] : esperado) {
        ASSERT_TRUE(lido.count(k)) << k.toStdString();
        const ComissaoRepresentanteNota& l = lido.at(k);
        EXPECT_DOUBLE_EQ(l.base, e.base) << k.toStdString();
        EXPECT_DOUBLE_EQ(l.abatimento, e.abatimento) << k.toStdString();
        EXPECT_DOUBLE_EQ(l.taxa, e.taxa) << k.toStdString();
        EXPECT_DOUBLE_EQ(l.valor, e.valor) << k.toStdString();
        const Nota& n = notaDe(false, k.section('/', 1, 1).toInt(), k.section('/', 2, 2).toInt());
        porRepresentante[n.representante].first += e.base;
        porRepresentante[n.representante].second += e.valor;
    }
    // The commission-only invoice (no sales item) is not listed; the abatement applies to invoice 1/1.
    EXPECT_FALSE(lido.count(QStringLiteral("%1/1/2").arg(EmpresaAtual)));
    EXPECT_DOUBLE_EQ(lido.at(QStringLiteral("%1/1/1").arg(EmpresaAtual)).abatimento, 10.0);
    EXPECT_EQ(vencimentos, QStringLiteral("30/60 Dias"));
    // The pages: each representative's totals after "T.O.T.A.I.S. ==>", representative 1 first by name ("DOIS" < "UM").
    ASSERT_EQ(porRepresentante.size(), 2u);
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.I.S. ==>"), 2, 0),
              (QStringList{dinheiro(porRepresentante[2].first), dinheiro(porRepresentante[2].second)}));
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.I.S. ==>"), 2, 1),
              (QStringList{dinheiro(porRepresentante[1].first), dinheiro(porRepresentante[1].second)}));
}

TEST_P(VendaRepresentanteResumido, MailsOnePdfPerRepresentativeCode)
{
    prepararComissao();
    struct Mensagem {
        QString assunto, corpo;
        QStringList para, anexos;
    };
    QList<Mensagem> enviadas;
    DefinirEnvioEmailRelatorio([&enviadas](const QString& a, const QString& c, const QStringList& p,
                                           const QStringList& x) { enviadas << Mensagem{a, c, p, x}; });
    testsupport::ScriptedDialogs d;
    auto* r = new Tfrmrel_mapa_venda_representante_resumido;
    QPointer<Tfrmrel_mapa_venda_representante_resumido> vivo(r);
    r->setAttribute(Qt::WA_DeleteOnClose);
    r->show();
    r->periodo.inicial->definir(QDate(2024, 3, 1));
    r->periodo.final->definir(QDate(2024, 3, 31));
    digitar(r->edtempresa_b, QStringLiteral("0"));
    EXPECT_EQ(r->edtempresa_b->nome->text(), QStringLiteral("TODAS AS EMPRESAS..."));
    d.onDialog(relatoriosteste::destinoEmail());
    d.answerOk(); // representative 2 has no address
    r->Imprimir();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Representante REPRESENTANTE DOIS não Possuí E-mail Cadastrado. Verifique..."));
    // Code order: representative 1 once, with his invoices of both companies, to
    // the first of his addresses met; then representative 2.
    ASSERT_EQ(enviadas.size(), 2);
    const QStringList enderecos{QStringLiteral("rep1.empresa%1@exemplo.com").arg(EmpresaAtual),
                                QStringLiteral("rep1.empresa%1@exemplo.com").arg(outra)};
    ASSERT_EQ(enviadas[0].para.size(), 1);
    EXPECT_TRUE(enderecos.contains(enviadas[0].para[0])) << enviadas[0].para[0].toStdString();
    EXPECT_TRUE(enviadas[1].para.isEmpty());
    QSet<QString> anexos;
    const auto propria = esperadas(false), daOutra = esperadas(true);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(enviadas[i].assunto, QStringLiteral("Relatório das Vendas"));
        EXPECT_EQ(enviadas[i].corpo,
                  QStringLiteral("Segue em Anexo o Relatório das Vendas do período de 01/03/2024 à 31/03/2024.\r\n\n\n\n"));
        ASSERT_EQ(enviadas[i].anexos.size(), 1);
        anexos << enviadas[i].anexos[0];
        EXPECT_TRUE(enviadas[i].anexos[0].endsWith(QStringLiteral("Relatorio_Venda_Representante.pdf")));
    }
    EXPECT_EQ(anexos.size(), 2);
    // Each PDF holds its representative's invoices only, under one total.
    const auto totalDe = [](const std::map<QString, ComissaoRepresentanteNota>& notas, int representante, bool outraEmpresa) {
        double t = 0;
        for (const auto& [k, c] : notas)
            if (notaDe(outraEmpresa, k.section('/', 1, 1).toInt(), k.section('/', 2, 2).toInt()).representante ==
                representante)
                t += c.base;
        return t;
    };
    const double totais[] = {totalDe(propria, 1, false) + totalDe(daOutra, 1, true), totalDe(propria, 2, false)};
    for (int i = 0; i < 2; ++i) {
        const QString texto = relatoriosteste::textoPdf(enviadas[i].anexos[0]);
        EXPECT_EQ(texto.count(QStringLiteral("T.O.T.A.I.S. ==>")), 1) << i;
        EXPECT_TRUE(texto.contains(dinheiro(totais[i]))) << i << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("REPRESENTANTE DOIS")), i == 1) << i;
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull()); // the screen closed itself after the run
}

KELMARIS_ON_BOTH_ENGINES(VendaRepresentanteResumido);
