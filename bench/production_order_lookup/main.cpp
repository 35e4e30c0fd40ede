// The production-order lookup over a company of 100,000 orders against one
// of 1,000 in the same table. Opening it reads the whole filtered list once,
// so its time is compared per order: one opening of the large company
// against 100 openings of the small one. A typed search works on the list
// already read and is compared as it is. Prints each case's times and ratio;
// exits with 1 when a ratio is above the target (1.3).
#include "production/ucons_ordem_producao.h"
#include "services/globais.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};
const int gOrdens[2] = {1000, 100000};

// Customers, sales orders and production orders: one item each, a third
// written off, one sales order linked to each order, shipping forecasts over
// three years.
QString ordens(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %2 / 10) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'CLIENTE ' || MOD(:I * 7919, %2) || ' LTDA');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, TOTAL) VALUES (%1, :I, 1 + MOD(:I * 31, %2 / 10), :I * 1.5);
    INSERT INTO ORDEM_PRODUCAO (EMPRESA, NUMERO, NUMERO_ORDEM_PRODUCAO, STATUS, EMISSAO, PREVISAO_EMBARQUE)
    VALUES (%1, :I, LPAD(MOD(:I * 7919, 100000), 6, '0'), IIF(MOD(:I, 5) = 0, 'Fechada', 'Pendente'),
      DATEADD(MOD(:I, 1000) DAY TO TIMESTAMP '2022-01-01'), DATEADD(MOD(:I * 13, 1000) DAY TO DATE '2022-01-01'));
    INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, QUANTIDADE_BAIXADA, PEDIDO_NUMERO)
    VALUES (%1, :I, 1, 5, 10, IIF(MOD(:I, 3) = 0, 10, 0), :I);
    INSERT INTO IT_ORDEM_PRODUCAO_PEDIDOS (EMPRESA, ORDEM_PRODUCAO, PEDIDO, SEQ) VALUES (%1, :I, :I, 1);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas);
}

// One lookup already open per company and order searched (6 orders).
std::unique_ptr<Tfrmcons_ordem_producao> gTela[2][6];

void Abrir(int qual)
{
    EmpresaAtual = gEmpresa[qual];
    // The small company opened as many times as the large one has orders per its own.
    const int vezes = qual == 0 ? gOrdens[1] / gOrdens[0] : 1;
    for (int i = 0; i < vezes; ++i) {
        Tfrmcons_ordem_producao c;
        c.rbtodos->setChecked(true);
        c.selecionarOrdenacao(0);
        c.CarregarOrdensProducao();
        benchmark::DoNotOptimize(c.tbtemp.recordCount());
    }
}

void Pesquisar(int qual, int ordenacao, const char* texto)
{
    Tfrmcons_ordem_producao& c = *gTela[qual][ordenacao];
    c.posicionar(QString::fromLatin1(texto));
    benchmark::DoNotOptimize(c.tbtemp.recNo());
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_production_order_lookup.fdb"), QStringLiteral("100,000 and 1,000 production orders"),
        {{QStringLiteral("grande"), ordens(gEmpresa[1], gOrdens[1])},
         {QStringLiteral("pequena"), ordens(gEmpresa[0], gOrdens[0])}});

    for (int qual : {0, 1})
        for (int ordenacao : {0, 1, 3, 5}) {
            EmpresaAtual = gEmpresa[qual];
            auto& c = gTela[qual][ordenacao];
            c = std::make_unique<Tfrmcons_ordem_producao>();
            c->rbtodos->setChecked(true);
            c->selecionarOrdenacao(ordenacao);
            c->CarregarOrdensProducao();
        }
    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"opening, per order (all orders)", [](int qual) { Abrir(qual); }});
    const struct {
        int ordenacao;
        const char* texto;
        const char* nome;
    } pesquisas[] = {{0, "05", "typed search / order number"},
                     {1, "500", "typed search / sales order"},
                     {3, "15/06/2023", "typed search / shipping forecast"},
                     {5, "CLIENTE 7", "typed search / customer name"}};
    for (const auto& p : pesquisas)
        casos.push_back({p.nome, [p](int qual) {
                             for (int i = 0; i < 50; ++i)
                                 Pesquisar(qual, p.ordenacao, p.texto);
                         }});
    const bool ok = benchsupport::CompararCasos(casos, "1,000 orders", "100,000 orders", 1, 7,
                                                  benchsupport::LimiteJanelas);
    for (auto& telas : gTela)
        for (auto& c : telas)
            c.reset();
    return ok ? 0 : 1;
}
