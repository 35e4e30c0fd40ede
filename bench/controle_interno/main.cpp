// The internal control lookup over a company of 200,000 documents against one
// of 2,000 in the same table: the first window of each search order (target
// 1.3); and the save of a document's 300th item against its 10th, the header
// summed again from the stored items (target 2). Prints the times and their
// ratios; exits with 1 when a ratio is above its target.
#include "internal_control/itens_controle_interno.h"
#include "internal_control/ucons_controle_interno.h"
#include "services/globais.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};

// Customers, documents over three years, and document 1 with `itens` items.
QString documentos(int empresa, int linhas, int itens)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PESO_BRUTO, PRECO_CUSTO) VALUES (%1, 5, 'PRODUTO', 0.5, 3);
  WHILE (I <= %2 / 10) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'CLIENTE ' || MOD(:I * 7919, %2) || ' LTDA');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE, EMISSAO, CONTATO, TOTAL)
    VALUES (%1, :I, 1 + MOD(:I * 31, %2 / 10), DATEADD(MOD(:I, 1000) DAY TO TIMESTAMP '2022-01-01'), 'CONTATO',
      :I * 1.5);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %3) DO BEGIN
    INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, QUANTIDADE, VALOR, TOTAL, VALOR_FRETE)
    VALUES (%1, 1, :I, 5, 'PRODUTO', 2, 10, 20, 0);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas).arg(itens);
}

void ConsultarDocumentos(const db::Database& banco, int qual, int ordem)
{
    EmpresaAtual = gEmpresa[qual];
    JanelaConsulta j(banco, Tfrmcons_controle_interno::declaracao());
    j.definirOrdem(ordem);
    j.listar(QString());
    benchmark::DoNotOptimize(j.rowCount());
}

// The document's last item saved again with another quantity.
void GravarUltimoItem(const db::Database& banco, int qual)
{
    EmpresaAtual = gEmpresa[qual];
    static int vez = 0;
    ItemControleInterno item;
    item.empresa = EmpresaAtual;
    item.numero = 1;
    item.seq = qual == 0 ? 10 : 300;
    item.produto = 5;
    item.descricao = QStringLiteral("PRODUTO");
    item.quantidade = 2 + (++vez % 3);
    item.valor = 10;
    const auto r = GravarItemControleInterno(banco, item, ParametrosItemControleInterno{});
    if (!r.gravado)
        std::fprintf(stderr, "item not saved: %s\n", qPrintable(r.mensagem));
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEmpresas base(
        QStringLiteral("bench_controle_interno.fdb"),
        QStringLiteral("200,000 and 2,000 documents"),
        {{QStringLiteral("grande"), documentos(gEmpresa[1], 200000, 300)},
         {QStringLiteral("pequena"), documentos(gEmpresa[0], 2000, 10)}});

    const char* nomes[3] = {"number", "issue date", "customer"};
    std::vector<benchsupport::CasoEmpresas> consultas;
    for (int ordem = 0; ordem < 3; ++ordem)
        consultas.push_back({nomes[ordem], [&base, ordem](int qual) { ConsultarDocumentos(base.banco, qual, ordem); }});
    const bool consultaOk = benchsupport::CompararCasos(consultas, "2,000 documents", "200,000 documents", 2, 15,
                                                        benchsupport::LimiteJanelas);
    const bool itemOk = benchsupport::CompararCasos(
        {{"item save", [&base](int qual) { GravarUltimoItem(base.banco, qual); }}}, "10th item", "300th item", 2, 15,
        2.0);
    return consultaOk && itemOk ? 0 : 1;
}
