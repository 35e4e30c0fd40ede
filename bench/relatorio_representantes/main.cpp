// The detailed orders by representative and the customers without movement
// over 200,000 order items and customers against a company of 2,000, in one
// database: the ratio of their times should stay near the ratio of their
// rows (at most 130 for 100 times the rows). Also prints the statements each
// run sends at both sizes (the same count: no query per row) and the plans,
// which must read the orders, their items, the invoices and the internal
// control documents through an index. Exits with 1 when a ratio is above the
// goal, the statement counts differ or a plan reads one of them naturally.
#include "reports/sales_orders/urel_mapa_cliente_sem_movimentacao.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_detalhado_representante.h"
#include "services/globais.h"
#include "services/udm.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const int gEmpresa[2] = {2, 1};
const int gLinhas[2] = {2000, 200000};

// As many customers as order items; orders of ten items over two years, one
// in four already "Faturado", a few under a production order; five
// representatives; an invoice every ten orders and an internal control
// document every twenty, each to a customer of its own.
QString dados(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE D DATE;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  WHILE (I <= 5) DO BEGIN
    INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (%1, :I, 'REPRESENTANTE ' || :I, '1');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, GRUPO, UNIDADE) VALUES (%1, :I, 'PRODUTO ' || :I, MOD(:I, 5) + 1, 'PC');
    INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, NUMERO_ORDEM_PRODUCAO) VALUES (%1, :I, 'OP' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, FANTASIA, VENDEDOR, INATIVO, DATA_CADASTRO)
    VALUES (%1, :I, 'CLIENTE ' || :I, 'CLI ' || :I, MOD(:I, 5) + 1, '1', DATE '2020-01-01');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    D = DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01');
    INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, REPRESENTANTE, EMISSAO, PREVISAO_ENTREGA, STATUS, TOTAL,
      NUMERO_PEDIDO, NUMERO_CARGA)
    VALUES (%1, :I, MOD(:I * 7, %2) + 1, MOD(:I, 5) + 1, :D, DATEADD(30 DAY TO :D),
      IIF(MOD(:I, 4) = 0, 'Faturado', 'Pendente'), 1000, 'OC' || :I, MOD(:I, 50));
    J = 1;
    WHILE (J <= 10) DO BEGIN
      INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, QUANTIDADE_FATURADA,
        VALOR_FRETE, EMBALADO)
      VALUES (%1, :I, :J, MOD(:I * 7 + :J, 100) + 1, 10, 10, 100, IIF(MOD(:J, 3) = 0, 4, NULL), 0.5,
        IIF(MOD(:J, 2) = 0, 'Sim', 'Nao'));
      J = J + 1;
    END
    IF (MOD(I, 100) = 0) THEN
      INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO) VALUES (%1, MOD(:I / 100, 100) + 1, :I);
    IF (MOD(I, 10) = 0) THEN
      INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, EMISSAO) VALUES (%1, 1, :I, MOD(:I * 3, %2) + 1,
        'Faturada', :D);
    IF (MOD(I, 20) = 0) THEN
      INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO) VALUES (%1, :I, MOD(:I * 11, %2) + 1, :D);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_relatorio_representantes.fdb"),
        QStringLiteral("200,000 and 2,000 order items and customers"),
        {{QStringLiteral("dados_grandes"), dados(gEmpresa[1], gLinhas[1])},
         {QStringLiteral("dados_pequenos"), dados(gEmpresa[0], gLinhas[0])}},
        {QStringLiteral("PEDIDO_VENDA"), QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("NOTA"),
         QStringLiteral("CONTROLE_INTERNO"), QStringLiteral("CLIENTE"), QStringLiteral("PRODUTO"),
         QStringLiteral("IT_ORDEM_PRODUCAO_PEDIDOS")});

    // One screen of each kind per company, as a user keeps it open between runs.
    std::unique_ptr<Tfrmrel_mapa_pedido_venda_detalhado_representante> detalhados[2];
    std::unique_ptr<Tfrmrel_mapa_cliente_sem_movimentacao> semMovimento[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        // The defaults: the company's pending orders by representative, every representative ticked.
        detalhados[qual] = std::make_unique<Tfrmrel_mapa_pedido_venda_detalhado_representante>();
        detalhados[qual]->edtempresa->buscar(gEmpresa[qual]);
        detalhados[qual]->cbfiltrar_representante->setChecked(true);
        detalhados[qual]->representante.inicial->buscar(1);
        detalhados[qual]->representante.final->buscar(5);
        // The company's customers without movement in a month, orders counted too.
        semMovimento[qual] = std::make_unique<Tfrmrel_mapa_cliente_sem_movimentacao>();
        semMovimento[qual]->cbfiltrar_empresa->setChecked(true);
        semMovimento[qual]->edtempresa->buscar(gEmpresa[qual]);
        semMovimento[qual]->cbfiltrar_data->setChecked(true);
        semMovimento[qual]->periodo.inicial->definir(QDate(2024, 1, 1));
        semMovimento[qual]->periodo.final->definir(QDate(2024, 1, 31));
        semMovimento[qual]->cbconsiderar_pedido_venda->setChecked(true);
    }
    // A run: the pages too, the report is what the user waits for.
    const std::vector<benchsupport::RelatorioEmpresas> relatorios = {
        {"detailed orders", benchsupport::RodadaEmpresa(gEmpresa, detalhados, [](TRelatorioBase& t) {
             return benchsupport::PaginasRelatorio(t, QStringLiteral("qr_referencia_windows"));
         }),
         detalhados[1].get()},
        {"without movement", benchsupport::RodadaEmpresa(gEmpresa, semMovimento, [](TRelatorioBase& t) {
             return benchsupport::PaginasRelatorio(t, QStringLiteral("qr_grupo"));
         }),
         semMovimento[1].get()}};

    bool bom = true;
    for (const auto& [nome, medir] :
         {std::pair<const char*, std::function<size_t(int)>>{relatorios[0].nome, relatorios[0].rodar},
          std::pair<const char*, std::function<size_t(int)>>{relatorios[1].nome, relatorios[1].rodar}}) {
        qint64 enviadas[2];
        size_t paginas[2];
        for (int qual = 0; qual < 2; ++qual) {
            const qint64 antes = db::Query::executedStatements();
            paginas[qual] = medir(qual);
            enviadas[qual] = db::Query::executedStatements() - antes;
        }
        std::printf("%-17s statements per run: %lld (%zu pages) and %lld (%zu pages)%s\n", nome,
                    static_cast<long long>(enviadas[0]), paginas[0], static_cast<long long>(enviadas[1]), paginas[1],
                    enviadas[0] == enviadas[1] ? "" : "  DIFFERENT");
        bom = bom && enviadas[0] == enviadas[1];
    }
    bom = benchsupport::PlanosRelatorios(relatorios, gEmpresa[1],
                                         {QStringLiteral("P"), QStringLiteral("I"), QStringLiteral("PEDIDO_VENDA"),
                                          QStringLiteral("IT_PEDIDO_VENDA"), QStringLiteral("NF"),
                                          QStringLiteral("NOTA"), QStringLiteral("CI"),
                                          QStringLiteral("CONTROLE_INTERNO"), QStringLiteral("PV")},
                                         "READS A DOCUMENT TABLE NATURALLY") &&
          bom;
    const bool dentro =
        benchsupport::CompararTemposRelatorios(relatorios, "2,000 rows", "200,000 rows", 130.0);
    for (int qual = 0; qual < 2; ++qual) {
        detalhados[qual].reset();
        semMovimento[qual].reset();
    }
    return dentro && bom ? 0 : 1;
}
