// The product lookup of a company with 200,000 items (a third of them with a
// bar code) against one with 2,000, on the program's own schema: opening the
// list to its first screen in the description, code and bar-code modes. Each
// first window walks an index from the search key, so the large company
// should cost about what the small one does. Prints both and the ratio.
#include "products/ucons_produto.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

QString gPath;
double gMs[2] = {0, 0};

QString itens(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %2) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, INATIVO, TIPO_PRODUTO, TIPO_MATERIA_PRIMA,
      CLASSIFICACAO_PRODUTO, PRECO_CUSTO, PRECO_VENDA, SALDO)
    VALUES (%1, :I, 'ITEM ' || MOD(:I * 7919, %2) || ' DE LINHA', 'R' || MOD(:I, 500), IIF(MOD(:I, 10) = 0, '2', '1'),
      IIF(MOD(:I, 4) = 0, '1', '2'), IIF(MOD(:I, 4) = 0, '2', '1'), IIF(MOD(:I, 7) = 0, 'Componente', 'Acabado'),
      :I / 10.0, :I / 5.0, MOD(:I, 30));
    IF (MOD(:I, 3) = 0) THEN
      INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, SALDO)
      VALUES (%1, :I, 1, '789' || LPAD(:I, 9, '0'), 0);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

DeclaracaoConsulta declaracao(const std::shared_ptr<EstadoConsultaProduto>& estado)
{
    DeclaracaoConsulta d;
    d.tabela = QStringLiteral("PRODUTO");
    d.colunas = {{"CODIGO_BARRA", "Código Barra", 100}, {"CADASTRO", "Cadastro", 60},
                 {"DESCRICAO", "Descrição do Produto", 425}, {"REFERENCIA", "Referência", 85},
                 {"PRECO_CUSTO", "R$ Custo", 70}, {"PRECO_VENDA", "R$ Venda", 70}, {"SALDO", "Estoque", 75}};
    d.camposExtras = {QStringLiteral("INATIVO"), QStringLiteral("ESPESSURA_TECNICA")};
    OrdemConsulta codigoBarra{QStringLiteral("CODIGO_BARRA"), QString()};
    codigoBarra.desliza = false;
    OrdemConsulta referencia{QStringLiteral("REFERENCIA"), QString()};
    referencia.desempate = QStringLiteral("DESCRICAO");
    d.ordens = {{QStringLiteral("CADASTRO"), QString()}, {QStringLiteral("DESCRICAO"), QString()}, referencia,
                codigoBarra, {QStringLiteral("ESPESSURA_TECNICA"), QString()}};
    d.temInativo = true;
    d.tamanhoJanela = 60;
    estado->colunas.colunas = QStringLiteral("PR.CADASTRO, PR.DESCRICAO, PR.REFERENCIA, PR.PRECO_CUSTO, "
                                             "PR.PRECO_VENDA, PR.INATIVO, PR.SALDO, PR.ESPESSURA_TECNICA, I.CODIGO_BARRA");
    d.sentenca = [estado](const PedidoJanela& pedido) {
        return MontarConsultaItens(estado->colunas, ModoDaOrdemConsultaProduto(pedido.ordem), pedido, estado->filtros);
    };
    return d;
}

void BM_ProductLookup(benchmark::State& state)
{
    const int qual = static_cast<int>(state.range(0));
    const int empresa = qual ? 1 : 2;
    db::Database banco;
    banco.attach(gPath, {QStringLiteral("SYSDBA"), {}, {}});
    EmpresaAtual = empresa;
    auto estado = std::make_shared<EstadoConsultaProduto>();
    estado->filtros.empresa = empresa;
    const int meio = qual ? 100000 : 1000;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        JanelaConsulta j(banco, declaracao(estado));
        j.definirOrdem(Tfrmcons_produto::OrdemDescricao);
        j.listar(QStringLiteral("ITEM 5"));
        benchmark::DoNotOptimize(j.codigoAtual());
        j.definirOrdem(Tfrmcons_produto::OrdemCadastro);
        j.listar(QString::number(meio));
        benchmark::DoNotOptimize(j.codigoAtual());
        j.definirOrdem(Tfrmcons_produto::OrdemCodigoBarra);
        j.listar(QStringLiteral("789%1").arg(meio - meio % 3, 9, 10, QLatin1Char('0')));
        benchmark::DoNotOptimize(j.codigoAtual());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    gMs[qual] = total / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gPath = benchsupport::CriarBancoAnunciado(
        dir, QStringLiteral("bench_product_lookup.fdb"),
        QStringLiteral("the schema, 200,000 and 2,000 items"),
        {{QStringLiteral("grande"), itens(1, 200000)},
         {QStringLiteral("pequena"), itens(2, 2000)}});

    return benchsupport::CompararDuasEmpresas(argc, argv, "ProductLookup", BM_ProductLookup, 20, gMs, "2,000 items",
                                              "200,000 items")
               ? 0
               : 1;
}
