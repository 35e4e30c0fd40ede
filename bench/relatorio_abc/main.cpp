// The sales ABC curves by customer and by product and the monthly sales by
// chart of accounts over 200,000 invoice items and 200,000 internal control
// items against a company of 2,000 of each, in one database: the ratio of
// their times should stay near the ratio of their rows (at most 130 for 100
// times the rows). Also prints the statements each run sends at both sizes
// (the same count: no query per line) and the plans, which must read the
// invoices, the internal control documents and their items through an
// index. Exits with 1 when a ratio is above the goal, the statement counts
// differ or a plan reads those tables naturally.
#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_cliente.h"
#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_produto.h"
#include "reports/sales_analysis/urel_mapa_venda_mensal_produto_por_plano_contas.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const int gEmpresa[2] = {2, 1};
const int gItens[2] = {2000, 200000};

// Invoices and internal control documents of ten items each, spread over two
// years, one invoice in ten cancelled; a hundred products in five groups
// under two revenue accounts of one branch, fifty customers.
QString vendas(int empresa, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE D DATE;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO, UTILIZA_NFE) VALUES (%1, 'EMPRESA %1', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '5101', 'VENDA', '2');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO)
  VALUES (%1, '03.  .  .  .   ', 'RECEITAS', 'Sintético', 'Receita');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO)
  VALUES (%1, '03.01.01.01.001', 'VENDAS A', 'Analítico', 'Receita');
  INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, TIPO_LANCAMENTO_FINANCEIRO)
  VALUES (%1, '03.01.01.01.002', 'VENDAS B', 'Analítico', 'Receita');
  WHILE (I <= 5) DO BEGIN
    INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, GRUPO, UNIDADE, CUBAGEM, PLANO_CONTAS)
    VALUES (%1, :I, 'PRODUTO ' || :I, MOD(:I, 5) + 1, 'PC', 0.1, IIF(MOD(:I, 2) = 0, '03.01.01.01.001', '03.01.01.01.002'));
    IF (I <= 50) THEN
      INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, RAMO_ATIVIDADE) VALUES (%1, :I, 'CLIENTE ' || :I, 'SC', 1);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    D = DATEADD(CAST(:I * 730 / (%2 / 10) AS INTEGER) DAY TO DATE '2023-01-01');
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, NATUREZA_OPERACAO, STATUS, FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, EMISSAO,
      CLIENTE, REPRESENTANTE, TOTAL_PRODUTO, TOTAL)
    VALUES (%1, 1, :I, '5101', IIF(MOD(:I, 10) = 0, 'NFE Cancelada', 'NFE Autorizada'), 'Normal', '1', :D,
      MOD(:I, 50) + 1, 1, 100, 100);
    INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, EMISSAO, CLIENTE, TOTAL) VALUES (%1, :I, :D, MOD(:I, 50) + 1, 100);
    J = 1;
    WHILE (J <= 10) DO BEGIN
      INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, TOTAL,
        NATUREZA_OPERACAO)
      VALUES (%1, 1, :I, :J, MOD(:I * 7 + :J, 100) + 1, 'ITEM', 'PC', :J, 10, 10 * :J, '5101');
      INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL, TOTAL_UNITARIO)
      VALUES (%1, :I, :J, MOD(:I * 3 + :J, 100) + 1, 'ITEM', 'PC', 1, 10, 10);
      J = J + 1;
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(itens);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoRelatorios aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_relatorio_abc.fdb"),
        QStringLiteral("200,000 and 2,000 invoice and internal control items"),
        {{QStringLiteral("vendas_grandes"), vendas(gEmpresa[1], gItens[1])},
         {QStringLiteral("vendas_pequenas"), vendas(gEmpresa[0], gItens[0])}},
        {QStringLiteral("NOTA"), QStringLiteral("IT_NOTA"), QStringLiteral("CONTROLE_INTERNO"),
         QStringLiteral("IT_CONTROLE_INTERNO"), QStringLiteral("PRODUTO"), QStringLiteral("CLIENTE")});
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });

    std::unique_ptr<Tfrmrel_mapa_curva_abc_venda_por_cliente> clientes[2];
    std::unique_ptr<Tfrmrel_mapa_curva_abc_venda_por_produto> produtos[2];
    std::unique_ptr<Tfrmrel_mapa_venda_mensal_produto_por_plano_contas> contas[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        // The whole two years of one company (the defaults set here: no screen is shown).
        clientes[qual] = std::make_unique<Tfrmrel_mapa_curva_abc_venda_por_cliente>();
        produtos[qual] = std::make_unique<Tfrmrel_mapa_curva_abc_venda_por_produto>();
        produtos[qual]->rgexibir.escolher(0);
        for (TCurvaAbcVendaBase* c : {static_cast<TCurvaAbcVendaBase*>(clientes[qual].get()),
                                      static_cast<TCurvaAbcVendaBase*>(produtos[qual].get())}) {
            c->periodo.inicial->definir(QDate(2023, 1, 1));
            c->periodo.final->definir(QDate(2024, 12, 31));
            c->edtempresa->buscar(gEmpresa[qual]);
        }
        contas[qual] = std::make_unique<Tfrmrel_mapa_venda_mensal_produto_por_plano_contas>();
        contas[qual]->cbmes->setCurrentIndex(11);
        contas[qual]->edtano->setText(QStringLiteral("2024"));
        contas[qual]->edtplano_contas->buscarTexto(QStringLiteral("03.  .  .  .   "));
    }
    const auto curva = [](TCurvaAbcVendaBase& tela) {
        tela.Gerar();
        return size_t(tela.tbtemp->recordCount());
    };
    const auto cliente = benchsupport::RodadaEmpresa(gEmpresa, clientes, [&](auto& t) { return curva(t); });
    const auto produto = benchsupport::RodadaEmpresa(gEmpresa, produtos, [&](auto& t) { return curva(t); });
    const auto conta = benchsupport::RodadaEmpresa(gEmpresa, contas, [&](auto& t) {
        if (!t.PrepararRelatorio())
            std::abort();
        return size_t(t.tbtemp->recordCount());
    });

    bool bom = benchsupport::CompararComandos(
        {{"customer curve", cliente}, {"product curve", produto}, {"monthly sales by account", conta}}, "lines");
    EmpresaAtual = gEmpresa[1];
    // By alias or by name.
    const QStringList vendasLidas{QStringLiteral("N"),       QStringLiteral("I"),
                                  QStringLiteral("C"),       QStringLiteral("NOTA"),
                                  QStringLiteral("IT_NOTA"), QStringLiteral("CONTROLE_INTERNO"),
                                  QStringLiteral("IT_CONTROLE_INTERNO")};
    const auto plano = [&](const char* nome, db::Query& consulta) {
        bom = benchsupport::PlanoPorIndice(nome, consulta.plan(), vendasLidas) && bom;
    };
    cliente(1);
    plano("customer curve", *clientes[1]->query1);
    // Each source of the product curve on its own.
    produtos[1]->rgexibir.escolher(1);
    produto(1);
    plano("product curve, invoices", *produtos[1]->query1);
    produtos[1]->rgexibir.escolher(2);
    produto(1);
    plano("product curve, internal control", *produtos[1]->query1);
    produtos[1]->rgexibir.escolher(0);
    conta(1);
    plano("monthly sales by account", *contas[1]->query1);
    plano("monthly sales by account, products of the month", *contas[1]->qrprodutos);

    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"customer curve", [&](int qual) { cliente(qual); }});
    casos.push_back({"product curve", [&](int qual) { produto(qual); }});
    casos.push_back({"monthly sales by account", [&](int qual) { conta(qual); }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 items", "200,000 items", 1, 3, 130.0);
    for (int qual = 0; qual < 2; ++qual) {
        clientes[qual].reset();
        produtos[qual].reset();
        contas[qual].reset();
    }
    DefinirRelogioEstacao(nullptr);
    return dentro && bom ? 0 : 1;
}
