// A month's commitment of representatives' commissions: 2,000 credited
// titles and settlements (a quarter of each commission mode, every title
// with one settlement) in a company that stores 200,000 titles over a
// hundred months, the older ones already committed, against one that stores
// only that month. The passes read RECEBER and IT_RECEBER through their
// commission indexes, so the large company should cost about what the small
// one does. Each run is undone afterwards (through the commitment-number
// indexes, in both companies alike) so that the next one finds the month
// credited again. Prints the passes' plans, the times and their ratio;
// exits with 1 when the ratio is above the target.
#include "commercial/empenho_comissao.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int gEmpresa[2] = {2, 1};

// Titles 1..n over `meses` months ending in November 2026, written month
// after month as a company writes them, each with one settlement of its
// whole value; those of November credited, the others committed long ago
// (number 1).
QString titulos(int empresa, int n, int meses)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE D DATE;
DECLARE T VARCHAR(30);
DECLARE S VARCHAR(20);
BEGIN
  INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'CLIENTE');
  WHILE (I <= 20) DO BEGIN
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (%1, :I, 'FORNECEDOR ' || :I, '03.01');
    INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, FORNECEDOR, INATIVO)
    VALUES (%1, :I, 'REPRESENTANTE ' || :I, MOD(:I, 10) + 1, '1');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    D = DATEADD((:I - 1) / (%2 / %3) - %3 + 1 MONTH TO DATE '2026-11-01') + MOD(:I, 28);
    T = CASE MOD(:I, 4) WHEN 0 THEN 'Fatura' WHEN 1 THEN 'Liquidação' WHEN 2 THEN 'Liquidação Integral'
        ELSE 'Liquidação 1ª Parcela' END;
    S = CASE WHEN D >= DATE '2026-11-01' THEN 'Creditado' ELSE 'Empenhado' END;
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, VENDEDOR,
      TIPO_COMISSAO, COMISSAO_REAL, VALOR_COMISSAO_FATURA, STATUS_COMISSAO_FATURA, EMPENHO)
    VALUES (%1, IIF(MOD(:I, 3) = 0, 'CI', 'NF'), 1, :I, 1, 1, :D, :D + 10, 100, 0, MOD(:I, 20) + 1, :T, 5, 5,
      IIF(:T = 'Fatura' OR :T = 'Liquidação 1ª Parcela', :S, NULL), IIF(:S = 'Empenhado', 1, NULL));
    INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, DESCONTO_CONCEDIDO,
      JUROS_RECEBIDO, VALOR_COMISSAO_LIQUIDACAO, STATUS_COMISSAO_LIQUIDACAO, EMPENHO)
    VALUES (%1, IIF(MOD(:I, 3) = 0, 'CI', 'NF'), 1, :I, 1, 1, 1, :D + 1, 100, 0, 0, 5,
      IIF(:T = 'Liquidação' OR :T = 'Liquidação Integral', :S, NULL), IIF(:S = 'Empenhado', 1, NULL));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(empresa)
        .arg(n)
        .arg(meses);
}

PedidoEmpenho pedido(int empresa)
{
    PedidoEmpenho p;
    p.empresa = empresa;
    p.numero = 0; // no header: every run commits under one number
    p.dataInicial = QDate(2026, 11, 1);
    p.dataFinal = QDate(2026, 11, 30);
    p.diaVencimento = 10;
    p.percentualIrpf = 1.5;
    p.valorMinimoIrpf = 10;
    p.hoje = QDate(2026, 12, 1);
    p.hora = QStringLiteral("08:00");
    return p;
}

// Puts the month back as it was before the run.
void desfazer(db::Database& banco, int empresa)
{
    db::Transaction tr(banco);
    tr.start();
    for (const char* sql : {"UPDATE RECEBER SET STATUS_COMISSAO_FATURA = 'Creditado', EMPENHO = NULL, "
                            "DATA_COMISSAO_FATURA_EMPENHADA = NULL WHERE EMPRESA = :E AND EMPENHO = 0",
                            "UPDATE IT_RECEBER SET STATUS_COMISSAO_LIQUIDACAO = 'Creditado', EMPENHO = NULL, "
                            "DATA_COMISSAO_EMPENHADA = NULL WHERE EMPRESA = :E AND EMPENHO = 0",
                            "DELETE FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CR' AND NUMERO = 112026"}) {
        db::Query q(tr, QString::fromUtf8(sql));
        q.setInt(QStringLiteral("E"), empresa);
        q.execute();
    }
    tr.commit();
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("KELMARIS_BENCH_MANTER"))
        dir.setAutoRemove(false);
    std::printf("creating 200,000 and 2,000 titles with their settlements in %s ...\n", qPrintable(dir.path()));
    // KELMARIS_BENCH_BANCO: a database an earlier run kept (KELMARIS_BENCH_MANTER).
    const QString caminho = qEnvironmentVariableIsSet("KELMARIS_BENCH_BANCO")
                                ? qEnvironmentVariable("KELMARIS_BENCH_BANCO")
                                : benchsupport::CriarBancoSistema(
                                      dir, QStringLiteral("bench_empenho_comissao.fdb"),
                                      {{QStringLiteral("grande"), titulos(gEmpresa[1], 200000, 100)},
                                       {QStringLiteral("pequena"), titulos(gEmpresa[0], 2000, 1)}});
    db::Database banco;
    banco.attach(caminho, {QStringLiteral("SYSDBA"), {}, {}});
    Tdm modulo(banco);
    dm = &modulo;
    {
        // The indexes' statistics as a database in use has them (they were
        // taken while the tables were empty).
        benchsupport::AtualizarEstatisticasIndices(
            banco, {QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER"), QStringLiteral("PAGAR"),
                    QStringLiteral("IT_PAGAR"), QStringLiteral("REPRESENTANTE_VENDA"), QStringLiteral("FORNECEDOR"),
                    QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("CLIENTE")});
        db::Transaction tr(banco);
        tr.start();
        for (int n = 1; n <= 4; ++n) {
            db::Query p(tr, SqlPassoEmpenho(static_cast<PassoEmpenho>(n), false));
            std::printf("pass %d plan: %s\n", n, qPrintable(p.plan()));
        }
        db::Query m(tr, QStringLiteral("UPDATE RECEBER SET STATUS_COMISSAO_FATURA = :S, EMPENHO = :N WHERE EMPRESA = :EMPRESA "
                                       "AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND "
                                       "SERIE = :SERIE AND SEQ = :SEQ AND STATUS_COMISSAO_FATURA = :C"));
        std::printf("mark plan: %s\n", qPrintable(m.plan()));
        tr.commit();
    }
    // Where one run's time goes, in each company.
    for (int qual : {0, 1}) {
        QElapsedTimer relogio;
        relogio.start();
        QStringList partes;
        EmpenharComissoes(banco, pedido(gEmpresa[qual]), [&](PassoEmpenho p) {
            partes << QStringLiteral("before pass %1 %2 ms").arg(int(p)).arg(relogio.elapsed());
        });
        partes << QStringLiteral("run %1 ms").arg(relogio.elapsed());
        desfazer(banco, gEmpresa[qual]);
        partes << QStringLiteral("undone %1 ms").arg(relogio.elapsed());
        std::printf("%s: %s\n", qual ? "200,000 titles" : "2,000 titles", qPrintable(partes.join(QStringLiteral(", "))));
    }
    int linhas[2] = {0, 0};
    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"commitment of one month", [&banco, &linhas](int qual) {
                         const ResultadoEmpenho r = EmpenharComissoes(banco, pedido(gEmpresa[qual]));
                         linhas[qual] = r.totalLinhas();
                         benchmark::DoNotOptimize(r.titulos.size());
                         desfazer(banco, gEmpresa[qual]);
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 titles", "200,000 titles", 1, 7);
    std::printf("rows committed per run: %d (2,000 titles) and %d (200,000 titles)\n", linhas[0], linhas[1]);
    dm = nullptr;
    return dentro ? 0 : 1;
}
