// The receivables by customer with each customer's cheques, and the monthly
// map of every title, over a company of 200,000 titles against one of 2,000
// whose run is repeated a hundred times, so both sides handle as many titles:
// the ratio is the time per title (query, rows and page model), which should
// stay within 1.3 of the small company's. Also prints the statements each
// run sends at both sizes (the same count: no query per group or row).
// Exits with 1 when a ratio is above the target or the counts differ.
#include "reports/titles/urel_mapa_contas_receber_detalhado_por_cliente.h"
#include "reports/titles/urel_mapa_contas_receber_mensal.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const int gEmpresa[2] = {2, 1};
const int gTitulos[2] = {2000, 200000};
const int gRepeticoes[2] = {100, 1};

// One customer per twenty titles with one pending cheque each; titles due
// over the twelve months of 2024, a quarter of them partly received.
QString titulos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE C INTEGER;
DECLARE V TIMESTAMP;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO SITUACAO_TITULO (EMPRESA, CADASTRO, DESCRICAO, NAO_LISTAR_REL_FINANCEIROS) VALUES (%1, 1, 'NORMAL', '1');
  INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'CARTEIRA');
  INSERT INTO BANCO (CADASTRO, NOME) VALUES (%1, 'BANCO %1');
  WHILE (I <= %2 / 20) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FONE) VALUES (%1, :I, 'CLIENTE ' || :I, '4733331234');
    INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, CLIENTE, BANCO, NUMERO_CHEQUE, TITULAR, EMISSAO, VENCIMENTO, VALOR, STATUS)
    VALUES (%1, :I, :I, %1, :I, 'TITULAR ' || :I, '2024-01-01', DATEADD(MOD(:I, 360) DAY TO DATE '2024-01-02'), 50,
      'Pendente');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    C = MOD(:I, %2 / 20) + 1;
    V = DATEADD(MOD(:I, 360) DAY TO TIMESTAMP '2024-01-01 10:00:00');
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      VALOR_RECEBIDO, TAXA_JUROS_MENSAL, SITUACAO_TITULO, INSTRUCAO_COBRANCA, OBSERVACAO)
    VALUES (%1, 'NF', :C, :I, 1, 1, DATEADD(-10 DAY TO :V), :V, 100, IIF(MOD(:I, 4) = 0, 60, 100),
      IIF(MOD(:I, 4) = 0, 40, 0), 3, 1, 1, 'TITULO ' || :I);
    IF (MOD(I, 4) = 0) THEN
      INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR, JUROS_RECEBIDO,
        DESCONTO_CONCEDIDO)
      VALUES (%1, 'NF', :C, :I, 1, 1, 1, DATEADD(2 DAY TO :V), 40, 0, 0);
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
        QStringLiteral("bench_relatorios_receber.fdb"), QStringLiteral("200,000 and 2,000 receivable titles"),
        {{QStringLiteral("titulos_grandes"), titulos(gEmpresa[1], gTitulos[1])},
         {QStringLiteral("titulos_pequenos"), titulos(gEmpresa[0], gTitulos[0])}},
        {QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER"),
         QStringLiteral("CHEQUE_RECEBIDO"), QStringLiteral("CLIENTE")});

    // One screen of each report per company, as a user keeps it open between runs.
    std::unique_ptr<Tfrmrel_mapa_contas_receber_detalhado_por_cliente> cliente[2];
    std::unique_ptr<Tfrmrel_mapa_contas_receber_mensal> mensal[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        cliente[qual] = std::make_unique<Tfrmrel_mapa_contas_receber_detalhado_por_cliente>();
        cliente[qual]->cbfiltrar_empresa->setChecked(true);
        cliente[qual]->edtempresa->buscar(gEmpresa[qual]);
        cliente[qual]->cbagrupar->setChecked(true);
        mensal[qual] = std::make_unique<Tfrmrel_mapa_contas_receber_mensal>();
        mensal[qual]->edtempresa->buscar(gEmpresa[qual]);
        mensal[qual]->periodo.inicial->definir(QDate(2024, 1, 1));
        mensal[qual]->periodo.final->definir(QDate(2024, 12, 31));
        mensal[qual]->cliente.inicial->buscar(1);
        mensal[qual]->cliente.final->buscar(gTitulos[qual] / 20);
        mensal[qual]->rgexibir.escolher(Tfrmrel_mapa_contas_receber_mensal::Todos);
    }

    // A run: the rows read and the layout's page model built from them.
    const auto porCliente = benchsupport::RodadaEmpresa(gEmpresa, cliente, [&](auto& t) {
        return benchsupport::PaginasRelatorio(t, QStringLiteral("rl_cliente"));
    });
    const auto porMes = benchsupport::RodadaEmpresa(gEmpresa, mensal, [&](auto& t) {
        return benchsupport::PaginasRelatorio(t, QStringLiteral("rl"));
    });

    bool mesmas = benchsupport::CompararComandos({{"by customer", porCliente}, {"monthly map", porMes}}, "pages");
    EmpresaAtual = gEmpresa[1];
    std::printf("\nby customer:\n%s\n", qPrintable(cliente[1]->query1->plan()));
    std::printf("monthly map:\n%s\n", qPrintable(mensal[1]->query1->plan()));

    const bool dentro = benchsupport::CompararAcoes({{"by customer", porCliente}, {"monthly map", porMes}}, gRepeticoes,
                                                    "2,000 titles x 100", "200,000 titles", 3, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        cliente[qual].reset();
        mensal[qual].reset();
    }
    return dentro && mesmas ? 0 : 1;
}
