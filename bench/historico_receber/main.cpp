// The receivable history's first screen in each of its six search modes and
// each state filter, and the first screen of the bordereau's title lookup,
// in a company of 200,000 titles against one of 2,000 (the same mix: one
// title in ten open, issue and due dates spread over three years, one
// customer per forty titles). The day and customer cycles (1,097 days,
// customers one more than a fortieth) share no factor with the ten of the
// open titles, so open titles fall on every day and every customer alike.
// Every window reads by an index of its order, so the large company should
// cost about what the small one does. Prints each window's times and ratio;
// exits with 1 when a ratio is above the target.
#include "receivables/historico_receber.h"
#include "receivables/ucons_titulo_receber_desconto_duplicata.h"
#include "frames/consulta_base.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_historico_receber.fdb"), QStringLiteral("200,000 and 2,000 receivable titles"),
        {{QStringLiteral("grande"), titulos(gEmpresa[1], 200000)},
                                                             {QStringLiteral("pequena"), titulos(gEmpresa[0], 2000)}});

    // Each window by itself, so a slow one shows by name.
    const char* nomesModo[] = {"number", "customer", "issue date", "due date", "value", "reference"};
    const char* nomesSituacao[] = {"pending", "paid", "all"};
    std::vector<benchsupport::CasoEmpresas> casos;
    for (int m = 0; m < 6; ++m)
        for (int s = 0; s < 3; ++s)
            casos.push_back({std::string(nomesModo[m]) + " / " + nomesSituacao[s], [&base, m, s](int qual) {
                                 EmpresaAtual = gEmpresa[qual];
                                 db::Transaction tr(base.banco);
                                 benchmark::DoNotOptimize(ListarHistoricoReceber(tr, static_cast<SituacaoHistorico>(s),
                                                                                 static_cast<ModoHistorico>(m),
                                                                                 QString(), true)
                                                              .size());
                                 tr.commit();
                             }});
    casos.push_back({"bordereau title lookup", [&base](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         JanelaConsulta janela(base.banco, Tfrmcons_titulo_receber_desconto_duplicata::declaracao());
                         janela.definirOrdem(0);
                         janela.listar(QString());
                         benchmark::DoNotOptimize(janela.rowCount());
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 titles", "200,000 titles", 5, 15,
                                                     benchsupport::LimiteJanelas);
    return dentro ? 0 : 1;
}
