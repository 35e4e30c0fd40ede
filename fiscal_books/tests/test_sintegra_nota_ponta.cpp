// The company's own invoice from end to end into the month's SINTEGRA file:
// saved as the invoice screen saves it (header, items through the item
// save, the full save), billed by the invoice's billing rule, then the month
// written, checked by the layout validator, and its records 50 and 54 read
// back against what the save stored.
#include "fiscal_books/sintegra.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/tests/nota_como_usuario.h"
#include "invoice/impressao_nota.h"
#include "platform/os/cp1252.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cmath>
#include <map>

namespace sintegra_nota_ponta {

using validador::CampoSintegra;

// A value of a SINTEGRA numeric field: digits with `casas` implied decimals.
double valorCampo(const QString& campo, int casas)
{
    return campo.toLongLong() / std::pow(10.0, casas);
}

class SintegraNotaPonta : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        PastaServidor = pasta.path();
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 4, 10), QTime(9, 0)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        for (const char* sql : kCadastrosNotaComoUsuario)
            executar(QString::fromUtf8(sql), e);
        executar("UPDATE NATUREZA_OPERACAO SET INCIDE_ICMS = '2' WHERE EMPRESA = :E AND CADASTRO = '5101'", e);
        // The header's ICMS rate: the customer's state, SC.
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, "
                 "ICMS_ORIGEM_ESTADO_CONS_FINAL) VALUES (:E, 'SC', 17, 12, 17)",
                 e);
        dm->AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        PastaProgramasCompanheiros.clear();
        DefinirRelogioEstacao(nullptr);
        FixtureSped::TearDown();
    }

    // March's file, checked by the layout validator; its records 50 and 54.
    QByteArray gerarMes(QStringList* r50, QStringList* r54)
    {
        OpcoesSintegra o;
        o.empresa = EmpresaAtual;
        o.inicial = QDate(2024, 3, 1);
        o.final_ = QDate(2024, 3, 31);
        o.pasta = pasta.path();
        QFile f(GerarArquivoSintegra(banco, o).arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray b = f.readAll();
        const auto achados = validador::ValidarSintegra(b);
        EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
        for (const QByteArray& l : b.split('\n')) {
            const QString t = os::fromCp1252(l.endsWith('\r') ? l.chopped(1) : l);
            if (t.startsWith(QLatin1String("50")))
                *r50 << t;
            else if (t.startsWith(QLatin1String("54")))
                *r54 << t;
        }
        return b;
    }
};

TEST_P(SintegraNotaPonta, NotaGravadaEFaturadaChegaAosRegistros50e54)
{
    // Two rates on one invoice: 12% typed on the second item, the header's 17% on the others.
    const int numero = SalvarNotaComoUsuario(banco, EmpresaAtual, 1, {{10, 3.0, 45.5}, {30, 2.5, 12.0, 12.0}, {20, 4.0, 10.25}});
    ASSERT_GT(numero, 0);
    // A second invoice saved but never billed stays out of the month.
    const int pendente = SalvarNotaComoUsuario(banco, EmpresaAtual, 2, {{10, 1.0, 99.0}});
    ASSERT_GT(pendente, 0);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ASSERT_TRUE(impressao_nota::FaturarNota(tr, EmpresaAtual, 1, numero, QStringLiteral("Pendente")));
        tr.commit();
    }

    QStringList r50, r54;
    const QByteArray b = gerarMes(&r50, &r54);
    const QVariantMap chaveNota{{"E", EmpresaAtual}, {"N", numero}};
    const auto deNota = [&](const char* coluna) {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N")
                       .arg(QLatin1String(coluna)),
                   chaveNota);
    };
    ASSERT_EQ(deNota("STATUS"), QStringLiteral("Faturada"));

    // One record 50 per rate, in the document's header data as saved.
    ASSERT_EQ(r50.size(), 2) << b.constData();
    for (const QString& l : r50) {
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("CNPJ")), QStringLiteral("12345678000195"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("CNPJ")), deNota("CNPJ_CPF_CLIENTE").remove(QRegularExpression("\\D")));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("IE")).trimmed(), QStringLiteral("255001002"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("DATA")), QStringLiteral("20240312"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("UF")), deNota("ESTADO_CLIENTE"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("MODELO")), QStringLiteral("01"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("SERIE")).trimmed(), QStringLiteral("1"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("NUMERO")).toInt(), numero);
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("CFOP")), QStringLiteral("5101"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("EMITENTE")), QStringLiteral("P"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("SITUACAO")), QStringLiteral("N"));
    }
    // Each rate's amounts as the item save computed them: read back from the
    // stored items, and by hand (3 x 45.50 + 4 x 10.25 at 17%, 2.5 x 12.00 at 12%).
    struct Somas {
        double total = 0, base = 0, icms = 0;
    };
    std::map<int, Somas> porAliquota, doArquivo;
    std::map<int, std::tuple<QString, double, double, double, int>> itensGravados; // SEQ: product, qty, total, base, rate
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        db::Query q(tr, QStringLiteral("SELECT SEQ, PRODUTO, QUANTIDADE, TOTAL, BASE_ICMS, VALOR_ICMS, ALIQUOTA_ICMS "
                                       "FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.openForward();
        for (; !q.eof(); q.fetchNext()) {
            const int aliquota = static_cast<int>(std::lround(q.field(QStringLiteral("ALIQUOTA_ICMS")).asDouble() * 100));
            Somas& s = porAliquota[aliquota];
            s.total += q.field(QStringLiteral("TOTAL")).asDouble();
            s.base += q.field(QStringLiteral("BASE_ICMS")).asDouble();
            s.icms += q.field(QStringLiteral("VALOR_ICMS")).asDouble();
            itensGravados[q.field(QStringLiteral("SEQ")).asInt()] = {
                q.field(QStringLiteral("PRODUTO")).asString().trimmed(), q.field(QStringLiteral("QUANTIDADE")).asDouble(),
                q.field(QStringLiteral("TOTAL")).asDouble(), q.field(QStringLiteral("BASE_ICMS")).asDouble(), aliquota};
        }
    }
    for (const QString& l : r50) {
        Somas& s = doArquivo[CampoSintegra(l, QStringLiteral("ALIQUOTA")).toInt()];
        s.total = valorCampo(CampoSintegra(l, QStringLiteral("VALOR_TOTAL")), 2);
        s.base = valorCampo(CampoSintegra(l, QStringLiteral("BASE_ICMS")), 2);
        s.icms = valorCampo(CampoSintegra(l, QStringLiteral("VALOR_ICMS")), 2);
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("ISENTA_NAO_TRIBUTADA")).toLongLong(), 0);
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("OUTRAS")).toLongLong(), 0);
    }
    ASSERT_EQ(porAliquota.size(), 2u);
    for (const auto& [aliquota, esperado] : porAliquota) {
        SCOPED_TRACE(aliquota);
        ASSERT_EQ(doArquivo.count(aliquota), 1u);
        EXPECT_NEAR(doArquivo[aliquota].total, esperado.total, 0.005);
        EXPECT_NEAR(doArquivo[aliquota].base, esperado.base, 0.005);
        EXPECT_NEAR(doArquivo[aliquota].icms, esperado.icms, 0.005);
    }
    EXPECT_NEAR(doArquivo[1700].total, 177.50, 0.005);
    EXPECT_NEAR(doArquivo[1700].icms, 30.18, 0.005); // 23.21 + 6.97, rounded per item
    EXPECT_NEAR(doArquivo[1200].total, 30.00, 0.005);
    EXPECT_NEAR(doArquivo[1200].icms, 3.60, 0.005);
    // The records 50 add up to the header's totals.
    EXPECT_NEAR(doArquivo[1700].total + doArquivo[1200].total, deNota("TOTAL").toDouble(), 0.005);
    EXPECT_NEAR(doArquivo[1700].icms + doArquivo[1200].icms, deNota("VALOR_ICMS").toDouble(), 0.005);

    // One record 54 per stored item, in its order.
    ASSERT_EQ(r54.size(), static_cast<int>(itensGravados.size()));
    for (const QString& l : r54) {
        const int seq = CampoSintegra(l, QStringLiteral("NUMERO_ITEM")).toInt();
        SCOPED_TRACE(seq);
        ASSERT_EQ(itensGravados.count(seq), 1u);
        const auto& [produto, quantidade, total, base, aliquota] = itensGravados[seq];
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("NUMERO")).toInt(), numero);
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("CFOP")), QStringLiteral("5101"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("CST")), QStringLiteral("000"));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("CODIGO_PRODUTO")).trimmed(), produto);
        EXPECT_NEAR(valorCampo(CampoSintegra(l, QStringLiteral("QUANTIDADE")), 3), quantidade, 0.0005);
        EXPECT_NEAR(valorCampo(CampoSintegra(l, QStringLiteral("VALOR_PRODUTO")), 2), total, 0.005);
        EXPECT_NEAR(valorCampo(CampoSintegra(l, QStringLiteral("BASE_ICMS")), 2), base, 0.005);
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("ALIQUOTA_ICMS")).toInt(), aliquota);
    }
    EXPECT_TRUE(r54[1].contains(QStringLiteral("000001510100000230            00000002500000000003000")))
        << r54[1].toStdString();

    // The invoice never billed is not in the month.
    for (const QString& l : r50 + r54)
        EXPECT_NE(CampoSintegra(l, QStringLiteral("NUMERO")).toInt(), pendente);
}

// The NF-e path: the invoice handed to the companion stand-in and
// authorised there is reported as model 55 with the amounts it was saved with.
TEST_P(SintegraNotaPonta, NfeAutorizadaPeloCompanheiroChegaComoModelo55)
{
    executar("UPDATE PARSIS SET UTILIZA_NFE = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    CompanheiroTeste companheiro(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine());
    PastaProgramasCompanheiros = companheiro.pasta.path();
    companheiro.escrever(QStringLiteral("NFe.autorizar"), QString());
    const int numero = SalvarNotaComoUsuario(banco, EmpresaAtual, 1, {{10, 2.0, 50.0}, {20, 5.0, 3.3}}, true);
    ASSERT_GT(numero, 0);
    const QVariantMap chaveNota{{"E", EmpresaAtual}, {"N", numero}};
    QString status;
    for (int i = 0; i < 200 && status != QLatin1String("NFE Autorizada"); ++i) {
        QThread::msleep(100);
        status = ler(QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"), chaveNota);
    }
    ASSERT_EQ(status.toStdString(), "NFE Autorizada");

    QStringList r50, r54;
    const QByteArray b = gerarMes(&r50, &r54);
    ASSERT_EQ(r50.size(), 1) << b.constData();
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("MODELO")), QStringLiteral("55"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("NUMERO")).toInt(), numero);
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("SITUACAO")), QStringLiteral("N"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("ALIQUOTA")), QStringLiteral("1700"));
    // 2 x 50.00 + 5 x 3.30 = 116.50 at 17%: 17.00 + 2.81 of ICMS, rounded per item.
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("VALOR_TOTAL")), QStringLiteral("0000000011650"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("BASE_ICMS")), QStringLiteral("0000000011650"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("VALOR_ICMS")), QStringLiteral("0000000001981"));
    EXPECT_NEAR(valorCampo(CampoSintegra(r50[0], QStringLiteral("VALOR_ICMS")), 2),
                ler(QStringLiteral("SELECT VALOR_ICMS FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"),
                    chaveNota).toDouble(),
                0.005);
    ASSERT_EQ(r54.size(), 2);
    for (const QString& l : r54)
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("MODELO")), QStringLiteral("55"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("CODIGO_PRODUTO")).trimmed(), QStringLiteral("20"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("QUANTIDADE")), QStringLiteral("00000005000"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("VALOR_PRODUTO")), QStringLiteral("000000001650"));
}

KELMARIS_ON_BOTH_ENGINES(SintegraNotaPonta);

} // namespace sintegra_nota_ponta
