// The receivable history's first screen in each of its six search modes and
// each state filter, and the first screen of the bordereau's title lookup,
// in a company of 200,000 titles against one of 2,000 (the same mix: one
// title in ten open, issue and due dates spread over three years, one
// customer per forty titles). The day and customer cycles (1,097 days,
// customers one more than a fortieth) share no factor with the ten of the
// open titles, so open titles fall on every day and every customer alike. Every window reads by an index of its order,
// so the large company should cost about what the small one does. Prints
// both and the ratio.
#include "receivables/historico_receber.h"
#include "receivables/ucons_titulo_receber_desconto_duplicata.h"
#include "frames/consulta_base.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

QString gPath;
double gMs[2] = {0, 0};
const int gEmpresa[2] = {2, 1};

QString titulos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE C INTEGER;
BEGIN
  INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO)
  VALUES (%1, 1, 'DESCONTA', '2');
  WHILE (I <= %2 / 40 + 1) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'CLIENTE ' || MOD(:I * 7919, %2) || ' LTDA');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    C = MOD(:I, %2 / 40 + 1) + 1;
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      REFERENCIA, INSTRUCAO_COBRANCA, DATA_RECEBIMENTO)
    VALUES (%1, 'NF', :C, :I, 1, 1, DATEADD(-MOD(:I * 31, 1097) DAY TO CURRENT_DATE),
      DATEADD(30 - MOD(:I * 31, 1097) DAY TO CURRENT_DATE), 10 + MOD(:I, 1000), IIF(MOD(:I, 10) = 0, 10 + MOD(:I, 1000), 0),
      'REF ' || MOD(:I * 13, %2), 1, IIF(MOD(:I, 10) = 0, NULL, CURRENT_DATE));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

void BM_Historico(benchmark::State& state)
{
    const int qual = static_cast<int>(state.range(0));
    db::Database banco;
    banco.attach(gPath, {QStringLiteral("SYSDBA"), {}, {}});
    Tdm modulo(banco);
    dm = &modulo;
    EmpresaAtual = gEmpresa[qual];
    const ModoHistorico modos[] = {ModoHistorico::NumeroParcela, ModoHistorico::Cliente, ModoHistorico::Emissao,
                                   ModoHistorico::Vencimento,    ModoHistorico::Valor,   ModoHistorico::Referencia};
    const SituacaoHistorico situacoes[] = {SituacaoHistorico::Pendentes, SituacaoHistorico::Pagos,
                                           SituacaoHistorico::Todos};
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const ModoHistorico modo : modos)
            for (const SituacaoHistorico situacao : situacoes) {
                db::Transaction tr(banco);
                benchmark::DoNotOptimize(ListarHistoricoReceber(tr, situacao, modo, QString(), true).size());
                tr.commit();
            }
        JanelaConsulta janela(banco, Tfrmcons_titulo_receber_desconto_duplicata::declaracao());
        janela.listar(QString());
        benchmark::DoNotOptimize(janela.rowCount());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    gMs[qual] = total / static_cast<double>(state.iterations());
    dm = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("creating 200,000 and 2,000 receivable titles in %s ...\n", qPrintable(dir.path()));
    gPath = benchsupport::CriarBancoSistema(dir, QStringLiteral("bench_historico_receber.fdb"),
                                            {{QStringLiteral("grande"), titulos(gEmpresa[1], 200000)},
                                             {QStringLiteral("pequena"), titulos(gEmpresa[0], 2000)}});

    // Each window once per company, so a slow one shows by name.
    {
        const char* nomesModo[] = {"numero", "cliente", "emissao", "vencimento", "valor", "referencia"};
        const char* nomesSituacao[] = {"pendentes", "pagos", "todos"};
        db::Database banco;
        banco.attach(gPath, {QStringLiteral("SYSDBA"), {}, {}});
        Tdm modulo(banco);
        dm = &modulo;
        for (int m = 0; m < 6; ++m)
            for (int s = 0; s < 3; ++s) {
                double ms[2] = {0, 0};
                for (int qual = 0; qual < 2; ++qual) {
                    EmpresaAtual = gEmpresa[qual];
                    const auto t0 = std::chrono::steady_clock::now();
                    db::Transaction tr(banco);
                    ListarHistoricoReceber(tr, static_cast<SituacaoHistorico>(s), static_cast<ModoHistorico>(m),
                                           QString(), true);
                    tr.commit();
                    ms[qual] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                }
                std::printf("%-10s %-9s 2,000: %8.2f ms  200,000: %8.2f ms\n", nomesModo[m], nomesSituacao[s], ms[0],
                            ms[1]);
            }
        double ms[2] = {0, 0};
        for (int qual = 0; qual < 2; ++qual) {
            EmpresaAtual = gEmpresa[qual];
            const auto t0 = std::chrono::steady_clock::now();
            JanelaConsulta janela(banco, Tfrmcons_titulo_receber_desconto_duplicata::declaracao());
            janela.listar(QString());
            ms[qual] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        std::printf("%-20s 2,000: %8.2f ms  200,000: %8.2f ms\n", "bordereau lookup", ms[0], ms[1]);
        dm = nullptr;
    }

    benchsupport::CompararDuasEmpresas(argc, argv, "Historico", BM_Historico, 3,
                                       gMs, "2,000 titles", "200,000 titles");
    return 0;
}
